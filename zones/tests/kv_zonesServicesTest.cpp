// The zone services: settings that invalidate, elements by kind, reef and
// slide lists, the bulk changes of seams and scripts over a tree, and the
// copy buffer. Trees on the plane sail's plans: 3 along x by 2 along y,
// tack at the origin, clew (3, 0), head (0, 2).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "VoileZonesEssai.h"
#include "ZoneEssai.h"
#include "geometry/vectors/VectorMath.h"
#include "seams/geodesic/kv_coutureGeo.h"
#include "seams/scripts/qb_StringSail.h"
#include "seams/scripts/qb_decoupe.h"
#include "zones/tree/kv_zones.h"

namespace Unit_kv_zonesServicesTest {

using essai_coutures::t_moule;
using essai_voile_zones::VoileZones;

// Gives each test a sail of its own and the root zone of its tree, with helpers that take 3D
// points on the sail and lay seams between them. gtest builds a new fixture for every TEST_F, so a
// test may cut, fill or convert the tree without touching the next one.
class Services : public ::testing::Test {
 protected:
  // The plan is a parameter so that a derived fixture can use the same helpers on another plan.
  explicit Services(int p_plan = kPlanPanneaux) : voile(t_moule::plan), z(voile.racine(p_plan)) {}
  // Seams are laid in the reference plane of an outline, so the projection goes through the
  // contour of the zone that will hold the seam, not through the root's.
  static t_vect2 plan(t_arbre_zones& p_zone, const t_vect3& p) {
    return p_zone.Getcontour().Projeter_Point3d_Sur_PlanRef(p);
  }
  // A seam of p_zone from the outline crossing near a to the one near b.
  static t_couture& ajouter(t_arbre_zones& p_zone, const t_vect3& a, const t_vect3& b,
                            t_TypeCouture p_type = t_TypeCouture::H_Null, float p_recou = 0.02f) {
    // The seam passes through a; b only enters through the direction, so the two points need not
    // lie exactly on the outline.
    auto c = essai_voile_zones::coutureLe(p_zone, plan(p_zone, a), difference2d(plan(p_zone, a), plan(p_zone, b)),
                                          p_recou);
    c->SetTypeCouture(p_type);
    // Taken before the move, since c gives no access to the seam afterwards. Tests compare this
    // address with what the zone returns.
    t_couture& r = *c;
    p_zone.ajouter_couture(std::move(c));
    return r;
  }
  t_couture& ajouter(const t_vect3& a, const t_vect3& b, t_TypeCouture p_type = t_TypeCouture::H_Null) {
    return ajouter(z, a, b, p_type);
  }
  // The root cut by a vertical zone seam at x = 1.5 (A and B its halves).
  void couper() {
    // The cut passes through the middle of the 3 wide sail. Its direction (0, 1) is given in plane
    // coordinates as it stands, without a projection.
    z.Couper_Zone(essai_voile_zones::coutureLe(z, plan(z, {1.5f, 1.0f, 0.0f}), {0.0f, 1.0f}), 0.02f);
  }
  // Must stay declared before z: members are initialised in declaration order, and z is bound to a
  // zone obtained from voile.
  VoileZones voile;
  t_arbre_zones& z;
};

// ---------------------------------------------------------------------------
// Elements by kind

TEST_F(Services, ElementsByKindCountAndIndexAmongTheirKindOnly) {
  ajouter({0, 0.3f, 0}, {3, 0.3f, 0}, t_TypeCouture::H_Ris);
  t_couture& latte = ajouter({0, 0.6f, 0}, {3, 0.6f, 0}, t_TypeCouture::H_Batten);
  ajouter({0, 0.9f, 0}, {3, 0.9f, 0}, t_TypeCouture::H_Null);
  t_couture& pleine = ajouter({0, 1.2f, 0}, {3, 1.2f, 0}, t_TypeCouture::H_FullBatten);

  // The battens were added second and fourth of four seams, yet answer to indexes 0 and 1, because
  // only seams of the asked kinds are counted. 2 and -1 lie just outside that range and give null.
  EXPECT_EQ(z.RetourneNbElems(kTypesLattes), 2);
  EXPECT_EQ(z.RetourneElem(0, kTypesLattes), &latte);
  EXPECT_EQ(z.RetourneElem(1, kTypesLattes), &pleine);
  EXPECT_EQ(z.RetourneElem(2, kTypesLattes), nullptr);
  EXPECT_EQ(z.RetourneElem(-1, kTypesLattes), nullptr);
  // With no seam of the kind, index 0 is already out of range.
  EXPECT_EQ(z.RetourneNbElems({t_TypeCouture::H_Slide}), 0);
  EXPECT_EQ(z.RetourneElem(0, {t_TypeCouture::H_Slide}), nullptr);
}

TEST_F(Services, TheReefListIsSortedByHeightWithThoseAlreadyThere) {
  // The higher reef is added first, so that the order of insertion differs from the order by
  // height.
  t_couture& haut = ajouter({0, 1.5f, 0}, {3, 1.5f, 0}, t_TypeCouture::H_Ris);
  ajouter({0, 1.0f, 0}, {3, 1.0f, 0}, t_TypeCouture::H_Batten);
  t_couture& bas = ajouter({0, 0.5f, 0}, {3, 0.5f, 0}, t_TypeCouture::H_Ris);
  // A reef of another zone already in the list, between the two.
  VoileZones autre(t_moule::plan);
  t_couture& milieu = ajouter(autre.racine(kPlanPanneaux), {0, 1.0f, 0}, {3, 1.0f, 0}, t_TypeCouture::H_Ris);

  // The list arrives with one reef in it. Appending alone would give 1.0, 1.5, 0.5; the expected
  // order is 0.5, 1.0, 1.5, so the sort has to cover the reef already there. The batten at 1.0
  // must stay out.
  std::vector<t_couture*> ris{&milieu};
  z.FillReefList(ris);
  EXPECT_EQ(ris, (std::vector<t_couture*>{&bas, &milieu, &haut}));
}

TEST_F(Services, SlidesAreListedByTheEdgeTheyStartOn) {
  // Luff (x = 0) is edge 0, head edge (y = 2) edge 1, foot (y = 0) edge 2.
  t_couture& guindant = ajouter({0, 1.0f, 0}, {1, 1.0f, 0}, t_TypeCouture::H_Slide);
  t_couture& tetiere = ajouter({1.0f, 2, 0}, {1.0f, 1, 0}, t_TypeCouture::H_Slide);
  t_couture& bordure = ajouter({2.0f, 0, 0}, {2.0f, 1, 0}, t_TypeCouture::H_Slide);
  // Starts on the luff like the first slide, so edge 0 would list two seams if the kind were not
  // checked.
  ajouter({0, 1.5f, 0}, {1, 1.5f, 0}, t_TypeCouture::H_Batten);

  struct Cas {
    int edge;
    std::vector<t_couture*> attendu;
  };
  // No slide starts on edge 3 and -1 names no edge: both must leave the list empty rather than
  // fail.
  for (const Cas& cas : {Cas{0, {&guindant}}, Cas{1, {&tetiere}}, Cas{2, {&bordure}}, Cas{3, {}}, Cas{-1, {}}}) {
    std::vector<t_couture*> liste;
    z.RemplirListeSlideOnEdge(liste, cas.edge);
    EXPECT_EQ(liste, cas.attendu) << "edge " << cas.edge;
  }
}

TEST_F(Services, IsEmptyUntilTheZoneHoldsSomething) {
  EXPECT_TRUE(z.GetIsEmpty());
  ajouter({0, 1.0f, 0}, {3, 1.0f, 0});
  EXPECT_FALSE(z.GetIsEmpty());

  // A second sail, because z now holds a seam and could not show what a layer or a cut does by
  // itself.
  VoileZones v(t_moule::plan);
  t_arbre_zones& r = v.racine(kPlanPanneaux);
  r.CreateNewLayer();
  EXPECT_FALSE(r.GetIsEmpty());
  // Deleting the only layer must bring the zone back to empty, which also leaves the cut below as
  // its only content.
  r.DeleteLayer(0, false);
  EXPECT_TRUE(r.GetIsEmpty());
  r.Couper_Zone(essai_voile_zones::coutureLe(r, plan(r, {1.5f, 1.0f, 0.0f}), {0.0f, 1.0f}), 0.02f);
  EXPECT_FALSE(r.GetIsEmpty());
  // The cut counts as content of the parent, while a fresh half holds nothing yet.
  EXPECT_TRUE(r.branche_a()->GetIsEmpty());
}

// ---------------------------------------------------------------------------
// Branch names and subtree tests

TEST_F(Services, BranchNamesAndTheZoneIsItsOwnChild) {
  z.Setidentificateur("Z1");
  // The names are built from the parent's identifier, and can be asked for before any cut: z has
  // no branches here.
  EXPECT_EQ(z.IdentificateurBranche(t_branche::A), "Z1_A");
  EXPECT_EQ(z.IdentificateurBranche(t_branche::B), "Z1_B");
  for (const bool couches : {false, true}) EXPECT_TRUE(z.ArbreIsChild(&z, couches));
}

// ---------------------------------------------------------------------------
// Settings that invalidate

TEST_F(Services, PrecisionAndNumberPositionInvalidateOnlyOnAChange) {
  // The flag is raised by hand as a probe, so a setter that invalidates shows by lowering it.
  z.validites().f_ListeInfosLatte_ok = true;
  // 1.0 and false are the values a new zone already has, so neither call may lower the flag.
  z.Setfacteur_precision_maillage(1.0f);
  z.SetInvertNumberPos(false);
  EXPECT_TRUE(z.validites().f_ListeInfosLatte_ok);

  z.Setfacteur_precision_maillage(2.0f);
  EXPECT_FLOAT_EQ(z.reglages().f_facteur_precision_maillage, 2.0f);
  EXPECT_FALSE(z.validites().f_ListeInfosLatte_ok);

  // Raised again because the last change lowered it; otherwise the check after the next setter
  // would pass whatever that setter did.
  z.validites().f_ListeInfosLatte_ok = true;
  z.SetInvertNumberPos(true);
  EXPECT_TRUE(z.InvertNumberPos());
  EXPECT_FALSE(z.validites().f_ListeInfosLatte_ok);

  z.validites().f_ListeInfosLatte_ok = true;
  // The current value is read back instead of written out, so the test holds for either default:
  // this call changes nothing, the negated one below always does.
  z.SetuseOutlineWithNegatives(z.useOutlineWithNegatives());
  EXPECT_TRUE(z.validites().f_ListeInfosLatte_ok);
  z.SetuseOutlineWithNegatives(!z.useOutlineWithNegatives());
  EXPECT_FALSE(z.validites().f_ListeInfosLatte_ok);
}

TEST_F(Services, APrecisionFactorTheMesherRefusesIsNotStored) {
  // The refusal must come before the write, so the factor is still 1.0 after each throw. NaN needs
  // its own case: it compares false with everything, so a plain test against an upper limit would
  // let it pass.
  for (const float f : {1000.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_THROW(z.Setfacteur_precision_maillage(f), ErreurArbreZones) << f;
    EXPECT_FLOAT_EQ(z.reglages().f_facteur_precision_maillage, 1.0f);
  }
}

TEST_F(Services, HighPrecisionReachesTheGeodesicSeamsDownTheTree) {
  couper();
  t_arbre_zones& a = *z.branche_a();
  auto geo = a.CreerCoutureVide(true, false);
  // Stops the test if the empty seam is not geodesic, since the static_cast below relies on it.
  ASSERT_NE(dynamic_cast<t_couture_Geo*>(geo.get()), nullptr);
  auto* g = static_cast<t_couture_Geo*>(geo.get());
  a.ajouter_couture(std::move(geo));
  // One geodesic seam sits in branch A and one in a layer of branch B, none in the root, so the
  // setting has to go down through branches and layers alike.
  t_arbre_zones& couche = z.branche_b()->CreateNewLayer();
  auto geoCouche = couche.CreerCoutureVide(true, false);
  auto* gc = static_cast<t_couture_Geo*>(geoCouche.get());
  couche.ajouter_couture(std::move(geoCouche));

  z.SetCouturesHautePrecision(true);
  EXPECT_TRUE(g->CoutureHautePrecision());
  EXPECT_TRUE(gc->CoutureHautePrecision());
  EXPECT_TRUE(a.CouturesHautePrecision());
  EXPECT_TRUE(couche.CouturesHautePrecision());
  z.SetCouturesHautePrecision(false);
  EXPECT_FALSE(g->CoutureHautePrecision());
}

TEST_F(Services, GroupFromScriptIsSetOnEveryPanel) {
  ajouter({0, 1.0f, 0}, {3, 1.0f, 0});
  z.SetGroupeTissuFromScript(true);
  const t_listeInfoPanneau& infos = z.panneaux().f_liste_infosPanneaux;
  // One seam across the sail makes two panels. The count is asserted first because the loop would
  // pass on an empty list.
  ASSERT_EQ(infos.Count(), 2);
  for (int i = 0; i < infos.Count(); ++i) EXPECT_TRUE(infos.GetInfo(i).f_GroupeTissuFromScript);
}

// ---------------------------------------------------------------------------
// Bulk changes over the tree

TEST_F(Services, SeamWidthTo0ReachesEverySeamAndSnapsTheEnds) {
  couper();
  for (t_arbre_zones* b : {z.branche_a(), z.branche_b()}) {
    ajouter(*b, {0, 0.7f, 0}, {3, 0.7f, 0});
    ajouter(*b, {0, 1.3f, 0}, {3, 1.3f, 0});
    // Set on the branches only; the ends of the layer's seam are not checked below.
    b->reglages().f_adjustSeamStart = true;
    b->reglages().f_adjustSeamEnd = true;
  }
  t_arbre_zones& couche = z.CreateNewLayer();
  ajouter(couche, {0, 1.0f, 0}, {3, 1.0f, 0});

  z.SetSeamWidthTo0(true, true, true);
  // The seam of the cut is reached through couture_fille(), apart from the seam lists walked
  // below.
  EXPECT_FLOAT_EQ(z.couture_fille()->Getrecouvrement(), 0.0f);
  for (t_arbre_zones* b : {z.branche_a(), z.branche_b(), &couche}) {
    // The helper gave these seams a width of 0.02. The assertion keeps the loop from passing with
    // nothing to check.
    ASSERT_GT(b->NbCoutures(), 0);
    for (int i = 0; i < b->NbCoutures(); ++i) {
      EXPECT_FLOAT_EQ(b->GetCouture(i).Getrecouvrement(), 0.0f) << b->identificateur() << " " << i;
    }
  }
  // Each branch seam ends on the zone seam (x = 1.5) or on the sail's edge.
  for (t_arbre_zones* b : {z.branche_a(), z.branche_b()}) {
    for (int i = 0; i < b->NbCoutures(); ++i) {
      const t_polygone_3d& p = b->GetCouture(i).Getpolygone3d();
      // The seams are horizontal, so x alone tells where an end lies: 0 or 3 on the sail's edge,
      // 1.5 on the cut.
      for (const t_vect3& e : {p[0], p[p.Count() - 1]}) {
        const bool surBord = std::fabs(e.x) < 1e-3f || std::fabs(e.x - 3.0f) < 1e-3f;
        EXPECT_TRUE(surBord || std::fabs(e.x - 1.5f) < 1e-3f) << b->identificateur() << " " << e.x;
      }
    }
  }
}

// The seams a script laid stay where they are, as hand seams: each branch
// and the root's layer laid by a script of parallel panels.
TEST_F(Services, AllScriptsToManualKeepsTheSeamsAndForgetsTheScripts) {
  couper();
  t_arbre_zones& couche = z.CreateNewLayer();
  const std::vector<t_arbre_zones*> zones{z.branche_a(), z.branche_b(), &couche};
  // For zone k, laids[k] holds the two ends of seam i at positions 2i and 2i + 1.
  std::vector<std::vector<t_vect3>> laids;
  for (t_arbre_zones* b : zones) {
    auto bloc = std::make_unique<T_BlocScriptDecoupe>();
    bloc->f_typeDecoupe = T_TypeDecoupe::TD_VerticalGD;
    // 0.5 is well below both the 1.5 width and the 2 height of a half, so seams are needed
    // whichever way the panels run.
    bloc->f_largeurPanneau = 0.5f;
    b->scriptDecoupe().Ajouter(std::move(bloc));
    b->Script_reconstruire_selon_script(false);
    ASSERT_GT(b->NbCoutures(), 0) << b->identificateur();
    std::vector<t_vect3> bouts;
    for (int i = 0; i < b->NbCoutures(); ++i) {
      EXPECT_TRUE(b->GetCouture(i).CreeFromScript());
      bouts.push_back(b->GetCouture(i).pointDeb());
      bouts.push_back(b->GetCouture(i).pointFin());
    }
    laids.push_back(bouts);
  }

  // Without recursion only the root changes.
  z.SetAllScriptsToManual(false, true, false);
  // Branch A keeps its script and its marked seams, so the recursive call below still has
  // something to convert.
  EXPECT_TRUE(z.branche_a()->GetCouture(0).CreeFromScript());
  EXPECT_GT(z.branche_a()->scriptDecoupe().Count(), 0);

  z.SetAllScriptsToManual(true, true, true);
  for (std::size_t k = 0; k < zones.size(); ++k) {
    t_arbre_zones* b = zones[k];
    // Two ends were stored per seam. A different count stops the test before laids[k] is read past
    // its end.
    ASSERT_EQ(2 * b->NbCoutures(), static_cast<int>(laids[k].size())) << b->identificateur();
    for (int i = 0; i < b->NbCoutures(); ++i) {
      EXPECT_FALSE(b->GetCouture(i).CreeFromScript());
      // Ends are compared at the same index, so a seam that moved, changed place in the list or
      // was reversed would fail.
      EXPECT_LT(distance3d(b->GetCouture(i).pointDeb(), laids[k][2 * i]), 1e-4f);
      EXPECT_LT(distance3d(b->GetCouture(i).pointFin(), laids[k][2 * i + 1]), 1e-4f);
    }
    EXPECT_EQ(b->scriptDecoupe().Count(), 0);
    const t_listeInfoPanneau& infos = b->panneaux().f_liste_infosPanneaux;
    for (int i = 0; i < infos.Count(); ++i) EXPECT_FALSE(infos.GetInfo(i).f_GroupeTissuFromScript);
  }
}

// The same helpers on another plan, for the string-sail script list.
class ServicesStringSail : public Services {
 protected:
  ServicesStringSail() : Services(kPlanKosmetik) {}
};

TEST_F(ServicesStringSail, AllScriptsToManualEmptiesTheStringSailScripts) {
  // Marked by hand as laid by a script, so there is a seam to convert without running one.
  ajouter({0, 1.0f, 0}, {3, 1.0f, 0}).SetCreeFromScript(true);
  z.SetGroupeTissuFromScript(true);
  // A default script is enough, as only the count of the list is looked at.
  z.ListeScriptStringSail().ajouter(std::make_unique<t_ScriptStringSail>());

  z.SetAllScriptsToManual(true, true, true);
  EXPECT_EQ(z.ListeScriptStringSail().Count(), 0);
  ASSERT_EQ(z.NbCoutures(), 1);
  EXPECT_FALSE(z.GetCouture(0).CreeFromScript());
  const t_listeInfoPanneau& infos = z.panneaux().f_liste_infosPanneaux;
  for (int i = 0; i < infos.Count(); ++i) EXPECT_FALSE(infos.GetInfo(i).f_GroupeTissuFromScript);
}

// ---------------------------------------------------------------------------
// Copy buffer

TEST_F(Services, TheCopyBufferCopiesACutZoneAndRefusesALeaf) {
  // Before the cut there is no zone seam and there are no branches to copy, so the export throws.
  EXPECT_THROW(z.ExporteCopiePortionArbre(), ErreurArbreZones);
  couper();
  // One seam in A against two in B, so swapped branches would show in the counts.
  ajouter(*z.branche_a(), {0, 1.0f, 0}, {3, 1.0f, 0});
  ajouter(*z.branche_b(), {0, 0.5f, 0}, {3, 0.5f, 0});
  ajouter(*z.branche_b(), {0, 1.5f, 0}, {3, 1.5f, 0});

  const auto buffer = z.ExporteCopiePortionArbre();
  ASSERT_NE(buffer->f_couture_fille, nullptr);
  // A different address with the same number of points: the buffer holds a copy, not the tree's
  // own seam.
  EXPECT_NE(buffer->f_couture_fille.get(), z.couture_fille());
  EXPECT_EQ(buffer->f_couture_fille->Getpolygone3d().Count(), z.couture_fille()->Getpolygone3d().Count());
  EXPECT_EQ(buffer->f_coutures_branche_a->Count(), 1);
  EXPECT_EQ(buffer->f_coutures_branche_b->Count(), 2);
  EXPECT_NE(&buffer->f_coutures_branche_b->GetCouture(0), &z.branche_b()->GetCouture(0));
  EXPECT_EQ(buffer->f_script_branche_a->Count(), 0);
  EXPECT_EQ(buffer->f_script_branche_b->Count(), 0);
  // Applying it back changes nothing.
  z.AdapteCopiePortionArbre(*buffer);
  // Still two and not four: the copies must not be added on top of the seams already there.
  EXPECT_EQ(z.branche_b()->NbCoutures(), 2);
}

}  // namespace Unit_kv_zonesServicesTest
