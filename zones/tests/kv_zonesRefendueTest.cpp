// A split zone's flat outline: the zone developed and given its corners,
// on the plane and cylinder sails (the cylinder's outline unrolls), and the
// copy of its outline a zone keeps when it does not develop.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "ZoneEssai.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "zones/tests/VoileZonesEssai.h"
#include "zones/tree/kv_zones.h"

namespace Unit_kv_zonesRefendueTest {

using essai_coutures::t_moule;
using essai_voile_zones::VoileZones;

// Length of the outline from index i to index j.
float longueur(const t_polygone_3d& p, int i, int j) {
  float l = 0;
  for (int k = i; k < j; ++k) l += distance3d(p[k], p[k + 1]);
  return l;
}

class Refendue : public ::testing::TestWithParam<t_moule> {
 protected:
  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
};

// Each stretch between two corners keeps its length (the development is
// an isometry), and on the plane each corner-to-corner chord too, corner
// for corner in the same order.
TEST_P(Refendue, TheFlatOutlineIsTheZoneLaidFlatCornerForCorner) {
  VoileZones voile(GetParam());
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  const t_contour_zone moule(z.contour_Non_Flat_zone());
  z.SetZoneRefendue(true);
  t_contour_zone& plat = z.Getcontour();
  ASSERT_NE(&plat, &z.contour_Non_Flat_zone());

  const t_liste_indice& im = moule.indices_coins();
  const t_liste_indice& ip = plat.indices_coins();
  ASSERT_EQ(ip.Count(), im.Count());
  EXPECT_EQ(ip[0], 0);
  EXPECT_EQ(ip[ip.Count() - 1], plat.polygone().Count() - 1);
  const float tol = GetParam() == t_moule::plan ? 2e-3f : 1e-2f;
  // The flat outline may start at any corner of the zone's: find which.
  int decal = -1;
  const int n = im.Count() - 1;
  for (int d = 0; d < n && decal < 0; ++d) {
    bool ok = true;
    for (int k = 0; k < n && ok; ++k) {
      const int a = (k + d) % n;
      ok = std::fabs(longueur(plat.polygone(), ip[k], ip[k + 1]) - longueur(moule.polygone(), im[a], im[a + 1])) <
           tol;
    }
    if (ok) decal = d;
  }
  ASSERT_GE(decal, 0) << "no corner order keeps the side lengths";
  if (GetParam() == t_moule::plan) {
    for (int k = 0; k < n; ++k) {
      for (int l = k + 1; l < n; ++l) {
        const float dp = distance3d(plat.coins()[k], plat.coins()[l]);
        const float dm = distance3d(moule.coins()[(k + decal) % n], moule.coins()[(l + decal) % n]);
        EXPECT_NEAR(dp, dm, tol) << k << " " << l;
      }
    }
  }
  for (const t_vect3& p : plat.polygone()) EXPECT_EQ(p.z, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Moules, Refendue, ::testing::Values(t_moule::plan, t_moule::cylindre));

TEST(RefendueSansDeveloppement, AZoneThatDoesNotDevelopKeepsACopyOfItsOutline) {
  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  essai_zones::PlanEssai plan(kPlanPanneaux);
  auto z = essai_zones::rectangle(&plan);
  plan.racine = z.get();
  z->SetZoneRefendue(true);
  t_contour_zone& plat = z->Getcontour();
  ASSERT_NE(&plat, &z->contour_Non_Flat_zone());
  EXPECT_EQ(plat.polygone().Count(), z->contour_Non_Flat_zone().polygone().Count());
  for (int i = 0; i < plat.polygone().Count(); ++i) {
    EXPECT_EQ(plat.polygone()[i], z->contour_Non_Flat_zone().polygone()[i]);
  }
}

// The area of a polygon's x and y: the plane of a flat outline.
float aireXY(const t_polygone_3d& p) {
  std::vector<t_vect2> points;
  for (const t_vect3& q : p) points.push_back({q.x, q.y});
  return t_polygone_2d(std::move(points)).surface();
}

// On the cylinder the unrolled zone is 6% larger than its projection: the
// children of a split zone, and the panels of a child, share the unrolled
// area, so they were cut from the flat outline.
TEST(RefendueEnfants, ChildrenAndTheirPanelsAreLaidOnTheFlatOutline) {
  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  VoileZones voile(t_moule::cylindre);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  const float aireProjetee = z.contour_Non_Flat_zone().Getpolygone_projete().surface();
  z.SetZoneRefendue(true);
  t_contour_zone& plat = z.Getcontour();
  const float airePlate = aireXY(plat.polygone());
  ASSERT_GT(airePlate - aireProjetee, 0.3f);

  const t_vect2 centre = plat.Getpolygone_projete().BaryCentre();
  z.Couper_Zone(essai_voile_zones::coutureLe(z, centre, {1.0f, 0.0f}, 0.0f), 0.0f);
  ASSERT_TRUE(z.estDivisee());
  float aireEnfants = 0;
  for (t_arbre_zones* enfant : {z.branche_a(), z.branche_b()}) {
    EXPECT_EQ(enfant->GetRefZoneRefendue(), &z);
    // A child works on its own outline, a piece of the flat one.
    EXPECT_EQ(&enfant->Getcontour(), &enfant->contour_Non_Flat_zone());
    for (const t_vect3& p : enfant->Getcontour().polygone()) EXPECT_NEAR(p.z, 0.0f, 1e-5f);
    aireEnfants += aireXY(enfant->Getcontour().polygone());
  }
  EXPECT_NEAR(aireEnfants, airePlate, 1e-2f * airePlate);

  t_arbre_zones& a = *z.branche_a();
  const t_vect2 milieu = a.Getcontour().Getpolygone_projete().BaryCentre();
  a.ajouter_couture(essai_voile_zones::coutureLe(a, milieu, {0.0f, 1.0f}, 0.0f));
  ASSERT_EQ(a.NbPanneaux(), 2);
  const float aireA = a.Getcontour().Getpolygone_projete().surface();
  const float airePanneaux = a.GetcontoursInternes(0).surface() + a.GetcontoursInternes(1).surface();
  EXPECT_NEAR(airePanneaux, aireA, 1e-2f * aireA);
}

}  // namespace Unit_kv_zonesRefendueTest
