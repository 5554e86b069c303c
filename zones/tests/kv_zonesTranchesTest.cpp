// Slice flattening end to end on the real zone tree: the sail on a flat
// mould and on a cylinder about its luff's axis, sliced, developed strip by
// strip and chained; the edges and depth segments against the closed form.

#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "seams/plan/UnitCalcPincesAPlat.h"
#include "seams/plan/kv_PlanDeCoupe.h"
#include "zones/plan/kv_zonesTranches.h"
#include "surface/shape/kv_skeleton.h"
#include "zones/tests/VoileZonesEssai.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Unit_kv_zonesTranchesTest {

using essai_coutures::t_moule;
using essai_voile_zones::VoileZones;

struct t_resultat {
  std::unique_ptr<t_plan_de_coupe> plan;
  t_polygone_2d bord1, bord2;
  t_liste_polygone_2d coutures, contours, profondeurs1, profondeurs2;
};

class Tranches : public ::testing::Test {
 protected:
  t_resultat avant(VoileZones& v, bool p_horizontal, int n) {
    t_resultat r;
    calculerPlanDePinceBeforeBroadseaming(&v, v.fabrique, tranches, r.plan, r.bord1, p_horizontal, n, r.coutures,
                                          r.contours, r.profondeurs2, r.profondeurs1, r.bord2);
    return r;
  }
  // Every point of the edge within p_tol of its chord, which ends at p_fin.
  static void droit(const t_polygone_2d& p_bord, const t_vect2& p_fin, float p_tol) {
    ASSERT_GE(p_bord.Count(), 2);
    EXPECT_NEAR(p_bord.GET_element(0).x, 0.0f, 1e-6f);
    EXPECT_NEAR(p_bord.GET_element(0).y, 0.0f, 1e-6f);
    EXPECT_NEAR(p_bord.dernier().x, p_fin.x, p_tol);
    EXPECT_NEAR(p_bord.dernier().y, p_fin.y, p_tol);
    const t_vect2 d = unitaire(p_fin);
    for (int i = 0; i < p_bord.Count(); ++i) {
      EXPECT_NEAR(produitVectoriel2d(d, p_bord.GET_element(i)), 0.0f, p_tol) << "point " << i;
    }
  }
  // Depth segments, one a station, no deeper than p_tol.
  static void plats(const t_liste_polygone_2d& p_segments, int n, float p_tol) {
    ASSERT_EQ(p_segments.Count(), n - 1);
    for (int k = 0; k < p_segments.Count(); ++k) {
      ASSERT_EQ(p_segments.GET_element(k).Count(), 2);
      EXPECT_LT(p_segments.GET_element(k).longueur_dev(), p_tol) << "station " << k + 1;
    }
  }

  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  t_tranchesArbreZones tranches;
};

// The flat mould's sail, 3 wide and 2 high: its luff and leech come back
// straight, 2 long, with no depth; every strip is its 3 by 2/n rectangle.
TEST_F(Tranches, FlatMouldGivesTheSailsOwnEdges) {
  VoileZones v(t_moule::plan);
  for (const int n : {1, 4}) {
    SCOPED_TRACE(n);
    const t_resultat r = avant(v, true, n);
    ASSERT_TRUE(r.plan);
    ASSERT_EQ(r.contours.Count(), n + 2);
    ASSERT_EQ(r.coutures.Count(), 2 * n);
    for (int i = 0; i < r.coutures.Count(); ++i) {
      ASSERT_EQ(r.coutures.GET_element(i).Count(), 3);
      EXPECT_NEAR(r.coutures.GET_element(i).longueur_corde(), 3.0f, 2e-3f);
    }
    for (int i = 0; i < n; ++i) EXPECT_NEAR(r.contours.GET_element(i).surface(), 3.0f * 2.0f / n, 5e-3f);
    for (const t_polygone_2d* b : {&r.bord1, &r.bord2}) {
      droit(*b, {0, 2}, 2e-3f);
      EXPECT_NEAR(b->longueur_dev(), 2.0f, 2e-3f);
    }
    if (n == 1) {
      EXPECT_EQ(r.profondeurs1.Count(), 0);
      EXPECT_EQ(r.profondeurs2.Count(), 0);
    } else {
      plats(r.profondeurs1, n, 2e-3f);
      plats(r.profondeurs2, n, 2e-3f);
    }
  }
  EXPECT_TRUE(dialogues.calls().empty());
}

// Sliced vertically the flat sail gives its head and foot, 3 long, turned
// onto (-1, 0).
TEST_F(Tranches, FlatMouldSlicedVerticallyGivesHeadAndFoot) {
  VoileZones v(t_moule::plan);
  const t_resultat r = avant(v, false, 3);
  ASSERT_EQ(r.contours.Count(), 5);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.contours.GET_element(i).surface(), 2.0f, 5e-3f);
  for (const t_polygone_2d* b : {&r.bord1, &r.bord2}) {
    droit(*b, {-3, 0}, 2e-3f);
    EXPECT_NEAR(b->longueur_dev(), 3.0f, 2e-3f);
  }
  plats(r.profondeurs1, 3, 2e-3f);
  plats(r.profondeurs2, 3, 2e-3f);
}

// On the cylinder about the luff's axis the horizontal seams are its
// circles: every strip between two seams develops into its R theta by H/n
// rectangle, and luff and leech run straight along them. The test shape's
// foot and head are straight chords across the mould, off it: the outer
// strips, between a chord and an arc, have no closed form beyond their
// chord side and are symmetric, so the edge's chord stays parallel to its
// straight middle and every station has the same depth.
TEST_F(Tranches, CylinderSlicedHorizontallyGivesRectangles) {
  using namespace essai_coutures;
  VoileZones v(t_moule::cylindre);
  const int n = 4;
  const t_resultat r = avant(v, true, n);
  const float arc = static_cast<float>(kCylR * kCylTheta), hauteur = static_cast<float>(kCylH);
  const float corde = static_cast<float>(2 * kCylR * std::sin(kCylTheta / 2));
  const float h = hauteur / n;
  constexpr float kTol = 5e-3f;
  ASSERT_EQ(r.contours.Count(), n + 2);
  ASSERT_EQ(r.coutures.Count(), 2 * n);
  EXPECT_NEAR(r.coutures.GET_element(1).longueur_corde(), corde, kTol);
  EXPECT_NEAR(r.coutures.GET_element(2 * n - 2).longueur_corde(), corde, kTol);
  for (int i = 1; i < n - 1; ++i) {
    SCOPED_TRACE(i);
    const t_polygone_2d haut = r.coutures.GET_element(2 * i), bas = r.coutures.GET_element(2 * i + 1);
    EXPECT_NEAR(haut.longueur_corde(), arc, kTol);
    EXPECT_NEAR(bas.longueur_corde(), arc, kTol);
    // Both seams parallel, a strip height apart, their middles aligned.
    const t_vect2 u = unitaire(difference2d(haut.GET_element(0), haut.GET_element(2)));
    for (int j : {0, 1, 2}) {
      EXPECT_NEAR(std::fabs(produitVectoriel2d(u, difference2d(haut.GET_element(j), bas.GET_element(j)))), h, kTol);
      EXPECT_NEAR(produitScalaire2d(u, difference2d(haut.GET_element(j), bas.GET_element(j))), 0.0f, kTol);
    }
    EXPECT_NEAR(r.contours.GET_element(i).surface(), arc * h, 2e-2f);
  }
  for (const t_polygone_2d* b : {&r.bord1, &r.bord2}) {
    ASSERT_GE(b->Count(), 2);
    EXPECT_NEAR(b->dernier().x, 0.0f, kTol);
    // The middle of the edge, along the inner strips: one vertical line.
    float xMin = 1e9f, xMax = -1e9f;
    for (int i = 0; i < b->Count(); ++i) {
      const t_vect2 p = b->GET_element(i);
      if (p.y < h + 0.02f || p.y > hauteur - h - 0.02f) continue;
      xMin = std::min(xMin, p.x);
      xMax = std::max(xMax, p.x);
    }
    EXPECT_LT(xMax - xMin, kTol);
  }
  for (const t_liste_polygone_2d* l : {&r.profondeurs1, &r.profondeurs2}) {
    ASSERT_EQ(l->Count(), n - 1);
    for (int k = 1; k < n - 1; ++k) {
      EXPECT_NEAR(l->GET_element(k).longueur_dev(), l->GET_element(0).longueur_dev(), kTol) << "station " << k + 1;
    }
  }
}

// A symmetric sail on the flat mould: edge 2 comes from the half beside
// the centre seam (1.5 wide strips), the outlines and seams stay those of
// the whole sail.
TEST_F(Tranches, SymmetricSailTakesEdgeTwoFromTheHalfBesideTheCentreSeam) {
  VoileZones v(t_moule::plan);
  v.skeleton()->SetSymetrique(true);
  const int n = 4;
  const t_resultat r = avant(v, true, n);
  ASSERT_EQ(r.contours.Count(), n + 2);
  ASSERT_EQ(r.coutures.Count(), 2 * n);
  for (int i = 0; i < n; ++i) EXPECT_NEAR(r.contours.GET_element(i).surface(), 3.0f * 2.0f / n, 5e-3f);
  for (const t_polygone_2d* b : {&r.bord1, &r.bord2}) {
    ASSERT_GE(b->Count(), 2);
    EXPECT_NEAR(b->dernier().x, 0.0f, 2e-3f);
    EXPECT_NEAR(b->dernier().y, 2.0f, 2e-3f);
    EXPECT_NEAR(b->longueur_dev(), 2.0f, 2e-3f);
  }
  plats(r.profondeurs2, n, 2e-3f);
  EXPECT_TRUE(dialogues.calls().empty());
}

// On the cylinder the half's outer strips end on the zone's own foot and
// head, arcs of the mould, where the whole sail's end on the shape's
// chords: edge 2 comes back straight with no depth, edge 1 (the leech, from
// the whole sail) keeps the depth of its outer strips.
TEST_F(Tranches, SymmetricSailOnTheCylinderTellsTheTwoPassesApart) {
  VoileZones v(t_moule::cylindre);
  v.skeleton()->SetSymetrique(true);
  const int n = 4;
  const t_resultat r = avant(v, true, n);
  plats(r.profondeurs2, n, 5e-3f);
  ASSERT_EQ(r.profondeurs1.Count(), n - 1);
  for (int k = 0; k < n - 1; ++k) EXPECT_GT(r.profondeurs1.GET_element(k).longueur_dev(), 0.05f);
  EXPECT_NEAR(r.bord2.longueur_dev(), static_cast<float>(essai_coutures::kCylH), 5e-3f);
}

TEST_F(Tranches, WithoutASailOnlyThePlanAndDepthsGo) {
  VoileZones v(t_moule::plan);
  t_resultat r = avant(v, true, 2);
  ASSERT_TRUE(r.plan);
  calculerPlanDePinceBeforeBroadseaming(nullptr, v.fabrique, tranches, r.plan, r.bord1, true, 2, r.coutures,
                                        r.contours, r.profondeurs2, r.profondeurs1, r.bord2);
  EXPECT_FALSE(r.plan);
  EXPECT_EQ(r.profondeurs1.Count(), 0);
  EXPECT_EQ(r.profondeurs2.Count(), 0);
  EXPECT_GT(r.bord1.Count(), 1);
}

}  // namespace Unit_kv_zonesTranchesTest
