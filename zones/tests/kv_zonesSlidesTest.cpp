// Slides from slider scripts: the count rule and the positions along a
// side, then slide seams on the luff of the plane sail's battens plan.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "VoileZonesEssai.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "zones/layout/kv_zonesSlides.h"
#include "zones/tree/kv_zones.h"

namespace Unit_kv_zonesSlidesTest {

using essai_coutures::t_moule;
using essai_voile_zones::VoileZones;

TEST(NbSlidesIntervalle, CountsAndSpacings) {
  struct Cas {
    int valeur, mode;
    double D;
    t_intervalleSlides intervalle;
    int attendu;
  };
  const Cas cas[] = {
      {3, 0, 2.0, t_intervalleSlides::extremite, 3},     // a count stands as it is
      {500, 1, 2.02, t_intervalleSlides::extremite, 5},  // 4.04 is beyond 0.01 of 4
      {500, 1, 2.002, t_intervalleSlides::extremite, 4},  // 4.004 is within it
      {500, 1, 2.0, t_intervalleSlides::extremite, 4},    // exact
      {500, 1, 2.02, t_intervalleSlides::entreLattes, 4},  // 3.04, both battens excluded
      {500, 1, 2.0, t_intervalleSlides::total, 5},         // 5, both ends included
      {0, 1, 2.0, t_intervalleSlides::extremite, 0},       // no spacing: no slide (no division by 0)
      {-250, 1, 2.0, t_intervalleSlides::total, 0},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(nbSlidesIntervalle(c.valeur, c.mode, c.D, c.intervalle), c.attendu) << c.valeur << " over " << c.D;
  }
}

T_ScriptSliders script(int p_haut, int p_entre, int p_bas) {
  T_ScriptSliders s;
  s.f_NbSlidersOverTopFullBatten = p_haut;
  s.f_NbSlidersBetweenFullBattens = p_entre;
  s.f_NbSlidersBelowLowerFullBatten = p_bas;
  return s;
}

TEST(PositionsSlidesCote, PerIntervalAndTotal) {
  T_ScriptSliders total;
  total.f_mode_Repartition = 1;
  total.f_TotalNbSliders = 5;
  T_ScriptSliders fractions = script(2, 0, 0);
  fractions.f_paramDistance_Start_TopSlider = 1;  // a tenth of the side
  T_ScriptSliders espacement = script(500, 0, 0);
  espacement.f_NbSlidersOverTopFullBattenMode = 1;
  T_ScriptSliders espacementNul = script(0, 0, 0);
  espacementNul.f_NbSlidersOverTopFullBattenMode = 1;
  struct Cas {
    const char* nom;
    T_ScriptSliders s;
    double L;
    std::vector<double> lattes, attendu;
  };
  const Cas cas[] = {
      // One batten: no pair to fill between; above from the first slide
      // down, below from the last one up.
      {"one batten", script(3, 2, 2), 10.0, {4.0}, {0.1, 1.4, 2.7, 9.9, 6.95}},
      {"two battens", script(1, 2, 1), 10.0, {4.0, 7.0}, {0.1, 9.9, 5.0, 6.0}},
      {"total count", total, 10.0, {4.0}, {0.1, 9.9, 2.55, 5.0, 7.45}},
      {"total count without battens", total, 10.0, {}, {0.1, 9.9, 2.55, 5.0, 7.45}},
      {"start as a fraction", fractions, 10.0, {5.0}, {1.0, 3.0}},
      // 2.02 at 500 mm: 5 intervals, the first slide and four more.
      {"spacing", espacement, 10.0, {2.12}, {0.1, 0.504, 0.908, 1.312, 1.716}},
      {"zero spacing", espacementNul, 10.0, {2.12}, {}},
      // Mode 0 has no interval to count on a side without battens.
      {"no battens", script(3, 2, 2), 10.0, {}, {}},
      {"empty script", script(0, 0, 0), 10.0, {4.0}, {}},
  };
  for (const Cas& c : cas) {
    const std::vector<double> p = positionsSlidesCote(c.s, c.L, c.lattes);
    ASSERT_EQ(p.size(), c.attendu.size()) << c.nom;
    for (std::size_t i = 0; i < p.size(); ++i) EXPECT_NEAR(p[i], c.attendu[i], 1e-5) << c.nom << " slide " << i;
  }
}

// A damaged script asked a 4 m side for 1,111,638,594 slides and filled the
// memory: no more than one a millimetre of the interval and of the side.
TEST(PositionsSlidesCote, CountsBeyondOneAMillimetreAreCut) {
  T_ScriptSliders total;
  total.f_mode_Repartition = 1;
  total.f_TotalNbSliders = 1111638594;
  T_ScriptSliders loin = total;
  loin.f_distance_End_LowerSlider = -1e30f;  // the last slide far past the side
  struct Cas {
    const char* nom;
    T_ScriptSliders s;
    std::vector<double> lattes;
    std::size_t attendu;
  };
  const Cas cas[] = {
      {"total", total, {}, 3800},                        // 3.8 m from 0.1 to 3.9, in Singles
      {"total past the side", loin, {}, 4001},           // the side's 4 m
      {"between battens", script(0, 2000000000, 0), {1.0, 1.5}, 501},
      {"above and below", script(2000000000, 0, 2000000000), {1.0, 3.0}, 900 + 900},
      {"a count that fits", script(0, 499, 0), {1.0, 1.5}, 499},
  };
  for (const Cas& c : cas) EXPECT_EQ(positionsSlidesCote(c.s, 4.0, c.lattes).size(), c.attendu) << c.nom;
  EXPECT_EQ(nbSlidesIntervalle(1, 1, 1e30, t_intervalleSlides::total), std::numeric_limits<int>::max());
}

// The plane sail's battens plan: the luff runs from the head (0, 2, 0) down
// to the tack (0, 0, 0), 2 long; a full batten across at height 1.
class SlidesLuff : public ::testing::Test {
 protected:
  SlidesLuff() : voile(t_moule::plan), z(voile.racine(kPlanLattes)) {
    t_contour_zone& c = z.Getcontour();
    const t_vect2 luff = c.Projeter_Point3d_Sur_PlanRef({0.0f, 1.0f, 0.0f});
    const t_vect2 leech = c.Projeter_Point3d_Sur_PlanRef({3.0f, 1.0f, 0.0f});
    auto latte = essai_voile_zones::coutureLe(z, luff, difference2d(luff, leech), 0.0f);
    latte->SetTypeCouture(t_TypeCouture::H_FullBatten);
    z.ajouter_couture(std::move(latte));
    z.SetScriptSlidersActifs(true);
  }
  void reconstruire() {
    z.reconstruireZone(t_type_invalidation::INVALIDE_ALL, false, t_mode_reconstruction::MR_ALL, nullptr);
  }
  std::vector<t_couture*> slides() const {
    std::vector<t_couture*> s;
    for (int k = 0; k < z.NbCoutures(); ++k) {
      if (z.GetCouture(k).TypeCouture() == t_TypeCouture::H_Slide) s.push_back(&z.GetCouture(k));
    }
    return s;
  }
  VoileZones voile;
  t_arbre_zones& z;
};

TEST_F(SlidesLuff, SlidesAboveAndBelowTheBattenCrossTheSail) {
  T_ScriptSliders& s = z.ScriptSlidersLuff();
  s = script(2, 3, 2);
  s.f_OffSet = 0.03f;
  s.f_OffSetMode = 1;
  reconstruire();
  // Down the luff from the head: 0.1 and 0.55 above the batten, 1.9 and
  // 1.45 below it.
  const float hauteurs[] = {1.9f, 1.45f, 0.1f, 0.55f};
  const std::vector<t_couture*> l = slides();
  ASSERT_EQ(l.size(), 4u);
  for (std::size_t i = 0; i < l.size(); ++i) {
    const t_polygone_3d& p = l[i]->Getpolygone3d();
    ASSERT_GT(p.Count(), 1);
    EXPECT_LT(distance3d(p[0], {0.0f, hauteurs[i], 0.0f}), 2e-3f) << i;
    // Square to the luff, across to the leech.
    EXPECT_LT(distance3d(p[p.Count() - 1], {3.0f, hauteurs[i], 0.0f}), 2e-3f) << i;
    EXPECT_TRUE(l[i]->CreeFromScript());
    EXPECT_TRUE(l[i]->DispoContraintes().AngleCstP1);
    EXPECT_FALSE(l[i]->DispoContraintes().AngleCstP2);
    EXPECT_EQ(l[i]->courbe().Gettype_courbe(), t_type_courbe::parabolik);
    EXPECT_FLOAT_EQ(l[i]->reglages().f_ParamLongueurLatte, 0.03f);
    EXPECT_EQ(l[i]->reglages().f_TypeParamLongueurLatte, 1);
  }
  EXPECT_EQ(z.GetCouture(0).TypeCouture(), t_TypeCouture::H_FullBatten);
  EXPECT_EQ(z.RetourneIdLastBatten(), 0);

  z.TrierSlides();
  EXPECT_EQ(z.GetCouture(0).TypeCouture(), t_TypeCouture::H_FullBatten);
  for (int k = 2; k < z.NbCoutures(); ++k) EXPECT_LE(z.GetCouture(k - 1).ip1(), z.GetCouture(k).ip1());
}

TEST_F(SlidesLuff, RebuildKeepsTheSlidesAndEmptyScriptsRemoveThem) {
  z.ScriptSlidersLuff() = script(2, 0, 2);
  reconstruire();
  const std::vector<t_couture*> avant = slides();
  ASSERT_EQ(avant.size(), 4u);
  reconstruire();
  EXPECT_EQ(slides(), avant);

  // One fewer: the first three are kept, the last freed.
  z.ScriptSlidersLuff() = script(2, 0, 1);
  reconstruire();
  const std::vector<t_couture*> moins = slides();
  ASSERT_EQ(moins.size(), 3u);
  EXPECT_EQ(moins, std::vector<t_couture*>(avant.begin(), avant.begin() + 3));

  z.ScriptSlidersLuff() = script(0, 0, 0);
  reconstruire();
  EXPECT_TRUE(slides().empty());
  EXPECT_EQ(z.NbCoutures(), 1);
}

// Each slide is a seam of its zone. Scripts asking the tree for more than
// a sail holds (a damaged count, cut to one a millimetre, still left
// thousands) place none, free the zone's slides and say why; a slide of
// another zone of the tree counts, whether it was placed by a script or by
// hand.
TEST_F(SlidesLuff, SlidesBeyondWhatASailHoldsAreNotPlaced) {
  ScriptedDialogs dialogues;
  ScopedDialogs installes(dialogues);
  z.ScriptSlidersLuff() = script(2, 0, 2);
  reconstruire();
  ASSERT_EQ(slides().size(), 4u);
  T_ScriptSliders total;
  total.f_mode_Repartition = 1;
  total.f_TotalNbSliders = kNbSlidesMax + 1;
  z.ScriptSlidersLuff() = total;
  reconstruire();
  EXPECT_TRUE(slides().empty());
  EXPECT_EQ(z.NbCoutures(), 1);
  EXPECT_NE(z.dernierEchec().description.find("a sail holds"), std::string::npos) << z.dernierEchec().description;

  t_arbre_zones& L = z.CreateNewLayer();
  const t_vect2 M = L.Getcontour().Projeter_Point3d_Sur_PlanRef({1.0f, 1.5f, 0.0f});
  auto slide = essai_voile_zones::coutureLe(L, M, {1.0f, 0.0f}, 0.0f);
  slide->SetTypeCouture(t_TypeCouture::H_Slide);
  L.ajouter_couture(std::move(slide));
  z.oublierEchec();
  z.ScriptSlidersLuff().f_TotalNbSliders = kNbSlidesMax;
  z.Script_reconstruire_Sliders();
  EXPECT_TRUE(slides().empty());
  EXPECT_NE(z.dernierEchec().description.find("the other zones hold 1"), std::string::npos)
      << z.dernierEchec().description;
}

TEST_F(SlidesLuff, AMissedLineUsesUpNoSlide) {
  z.ScriptSlidersLuff() = script(1, 0, 0);
  reconstruire();
  const std::vector<int> indices{1};
  const int nb = z.NbCoutures();
  // Far outside the sail, square to an edge that points past it.
  int iSlide = 0;
  EXPECT_EQ(z.NouvelleCoutureSlide(t_vect2{100.0f, 50.0f}, t_vect2{101.0f, 50.0f}, iSlide, 1, indices, 0.0f, 0),
            nullptr);
  EXPECT_EQ(iSlide, 0);
  EXPECT_EQ(z.NbCoutures(), nb);
  // A hit reuses the existing slide.
  t_contour_zone& c = z.Getcontour();
  const t_vect2 a = c.Projeter_Point3d_Sur_PlanRef({0.0f, 0.3f, 0.0f});
  const t_vect2 b = c.Projeter_Point3d_Sur_PlanRef({0.0f, 0.2f, 0.0f});
  EXPECT_EQ(z.NouvelleCoutureSlide(a, b, iSlide, 1, indices, 0.0f, 0), &z.GetCouture(1));
  EXPECT_EQ(iSlide, 1);
  EXPECT_EQ(z.NbCoutures(), nb);
}

// A zone of the battens plan over the sail outline whose fourth corner is
// not the tack: the luff has no end node and is skipped, the head is not.
TEST(SlidesCoinManquant, ASideWithoutItsCornerNodeIsSkipped) {
  VoileZones voile(t_moule::plan);
  const int k = voile.k;
  t_polygone_3d contour = essai_voile_zones::contourVoile(voile.F, k);
  t_liste_indice indices;
  t_polygone_3d coins;
  for (const int i : {0, k, 2 * k, 3 * k + 2, 4 * k}) {
    indices.ajouter(i);
    coins.ajouter(contour[i]);
  }
  for (const bool luff : {true, false}) {
    t_arbre_zones z(coins, indices, contour, &voile.plan(kPlanLattes));
    z.Setidentificateur("A");
    T_ScriptSliders s;
    s.f_mode_Repartition = 1;
    s.f_TotalNbSliders = 3;
    (luff ? z.ScriptSlidersLuff() : z.ScriptSlidersHead()) = s;
    z.Script_reconstruire_Sliders();
    EXPECT_EQ(z.NbCoutures(), luff ? 0 : 3) << (luff ? "luff" : "head");
  }
}

}  // namespace Unit_kv_zonesSlidesTest
