// The symmetric copy of a layout on the plane sail's panels plan (3 along x
// by 2 along y, tack at the origin): the root cut at x = 1.5, the left half
// laid out and mirrored onto the right half across the plane x = 1.5.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "VoileZonesEssai.h"
#include "geometry/vectors/VectorMath.h"
#include "zones/tree/kv_zones.h"

namespace Unit_kv_zonesSymetrieTest {

using essai_coutures::t_moule;
using essai_voile_zones::VoileZones;

t_vect3 miroir(const t_vect3& p) { return {3.0f - p.x, p.y, p.z}; }

// A seam of p_zone through the 3D point a towards b (outline to outline).
t_couture& ajouter(t_arbre_zones& p_zone, const t_vect3& a, const t_vect3& b) {
  t_contour_zone& c = p_zone.Getcontour();
  const t_vect2 pa = c.Projeter_Point3d_Sur_PlanRef(a);
  auto s = essai_voile_zones::coutureLe(p_zone, pa, difference2d(pa, c.Projeter_Point3d_Sur_PlanRef(b)), 0.0f);
  t_couture& r = *s;
  p_zone.ajouter_couture(std::move(s));
  return r;
}

// The overlap of the cuts: each branch takes half of it beyond the seam.
constexpr float kRecou = 0.02f;

void couper(t_arbre_zones& p_zone, const t_vect3& a, const t_vect3& b) {
  t_contour_zone& c = p_zone.Getcontour();
  const t_vect2 pa = c.Projeter_Point3d_Sur_PlanRef(a);
  p_zone.Couper_Zone(essai_voile_zones::coutureLe(p_zone, pa, difference2d(pa, c.Projeter_Point3d_Sur_PlanRef(b))),
                     kRecou);
}

float yMoyen(t_arbre_zones& p_zone) {
  const t_polygone_3d& p = p_zone.contour_Non_Flat_zone().polygone();
  float y = 0;
  for (int i = 0; i + 1 < p.Count(); ++i) y += p[i].y;
  return y / static_cast<float>(p.Count() - 1);
}

// The seam runs between the mirror images of the other's ends, either way.
void expectMiroir(t_couture& p_copie, t_couture& p_source, const std::string& p_quoi) {
  const t_polygone_3d& c = p_copie.Getpolygone3d();
  const t_polygone_3d& s = p_source.Getpolygone3d();
  const t_vect3 c0 = c[0], c1 = c[c.Count() - 1];
  const t_vect3 m0 = miroir(s[0]), m1 = miroir(s[s.Count() - 1]);
  const float direct = std::max(distance3d(c0, m0), distance3d(c1, m1));
  const float inverse = std::max(distance3d(c0, m1), distance3d(c1, m0));
  EXPECT_LT(std::min(direct, inverse), 2e-3f) << p_quoi;
}

// The plane sail's panels plan cut at x = 1.5: its left and right halves.
struct t_moities {
  t_arbre_zones& L;
  t_arbre_zones& R;
};
t_moities moities(VoileZones& p_voile) {
  t_arbre_zones& racine = p_voile.racine(kPlanPanneaux);
  couper(racine, {1.5f, 1.0f, 0.0f}, {1.5f, 0.0f, 0.0f});
  const bool aGauche = racine.branche_a()->contour_Non_Flat_zone().polygone()[0].x < 1.5f;
  if (aGauche) return {*racine.branche_a(), *racine.branche_b()};
  return {*racine.branche_b(), *racine.branche_a()};
}

TEST(Symetrie, ACutBranchIsMirroredWithItsChildrenSwapped) {
  VoileZones voile(t_moule::plan);
  const auto [L, R] = moities(voile);

  couper(L, {0.75f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
  for (t_arbre_zones* enfant : {L.branche_a(), L.branche_b()}) {
    const float y = yMoyen(*enfant);
    ajouter(*enfant, {0.5f, y, 0.0f}, {0.5f, 0.0f, 0.0f});
    ajouter(*enfant, {1.0f, y, 0.0f}, {1.1f, 0.0f, 0.0f});
  }

  R.ReproduireSymetriquement(L, {1.5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});

  ASSERT_NE(R.couture_fille(), nullptr);
  expectMiroir(*R.couture_fille(), *L.couture_fille(), "zone seam");
  struct Paire {
    t_arbre_zones* copie;
    t_arbre_zones* source;
  };
  for (const Paire p : {Paire{R.branche_a(), L.branche_b()}, Paire{R.branche_b(), L.branche_a()}}) {
    // The swapped children face each other across the mirror.
    EXPECT_NEAR(yMoyen(*p.copie), yMoyen(*p.source), 0.05f) << p.copie->identificateur();
    ASSERT_EQ(p.copie->NbCoutures(), 2) << p.copie->identificateur();
    for (int i = 0; i < 2; ++i) {
      expectMiroir(p.copie->GetCouture(i), p.source->GetCouture(i), p.copie->identificateur() + " seam " +
                                                                        std::to_string(i));
    }
  }
  EXPECT_EQ(R.MethodeMailleur(), L.MethodeMailleur());
}

TEST(Symetrie, ALeafTakesTheMirroredSeamsAndThePanelSettings) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& racine = voile.racine(kPlanPanneaux);
  couper(racine, {1.5f, 1.0f, 0.0f}, {1.5f, 0.0f, 0.0f});
  t_arbre_zones& a = *racine.branche_a();
  t_arbre_zones& b = *racine.branche_b();
  const float x = a.contour_Non_Flat_zone().polygone()[0].x < 1.5f ? 0.7f : 2.3f;
  ajouter(a, {x, 1.0f, 0.0f}, {x + 0.2f, 0.0f, 0.0f});
  a.panneaux().f_liste_infosPanneaux.GetInfo(1).f_QtyPanel = 3;

  b.ReproduireSymetriquement(a, {1.5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
  ASSERT_EQ(b.NbCoutures(), 1);
  expectMiroir(b.GetCouture(0), a.GetCouture(0), "seam");
  EXPECT_EQ(b.panneaux().f_liste_infosPanneaux.GetInfo(1).f_QtyPanel, 3);
}

TEST(Symetrie, TheMesherSeamAndMethodAreMirroredOntoTheOutline) {
  VoileZones voile(t_moule::plan);
  const auto [L, R] = moities(voile);
  // A slanted mesher seam across the left half, from the luff to the cut.
  t_contour_zone& c = L.Getcontour();
  const t_vect2 pa = c.Projeter_Point3d_Sur_PlanRef({0.0f, 0.4f, 0.0f});
  const t_vect2 pb = c.Projeter_Point3d_Sur_PlanRef({1.5f, 1.3f, 0.0f});
  L.Setcouture_mailleur(essai_voile_zones::coutureLe(L, pa, difference2d(pa, pb), 0.0f));
  L.SetMethodeMailleur(t_methode_maillage::MAILLAGE_PARALLELE);
  ASSERT_NE(R.MethodeMailleur(), t_methode_maillage::MAILLAGE_PARALLELE);

  R.ReproduireSymetriquement(L, {1.5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});

  EXPECT_EQ(R.MethodeMailleur(), t_methode_maillage::MAILLAGE_PARALLELE);
  ASSERT_NE(R.couture_mailleur(), nullptr);
  ASSERT_NE(R.couture_mailleur(), L.couture_mailleur());
  EXPECT_EQ(R.couture_mailleur()->Parent(), &R);
  // Its ends lie on the right half's outline, at the mirror images of the
  // left one's: (3, 0.4) on the leech, and on the cut the mirror of where
  // the line from (0, 0.4) through (1.5, 1.3) meets the left half's
  // overlap, at x = 1.5 + r / 2.
  expectMiroir(*R.couture_mailleur(), *L.couture_mailleur(), "mesher seam");
  const float xRecou = 1.5f + kRecou / 2.0f;
  const t_vect2 coupe{3.0f - xRecou, 0.4f + 0.9f * xRecou / 1.5f};
  const t_polygone_3d& m = R.couture_mailleur()->Getpolygone3d();
  const t_vect3 bouts[2] = {m[0], m[m.Count() - 1]};
  for (const t_vect3& e : bouts) {
    const bool surBord = std::fabs(e.x - 3.0f) < 2e-3f && std::fabs(e.y - 0.4f) < 2e-3f;
    const bool surCoupe = std::fabs(e.x - coupe.x) < 2e-3f && std::fabs(e.y - coupe.y) < 2e-3f;
    EXPECT_TRUE(surBord || surCoupe) << e.x << " " << e.y;
  }
}

}  // namespace Unit_kv_zonesSymetrieTest
