// Slice flattening end to end on the real zone tree: the sail on a flat
// mould and on a cylinder about its luff's axis, sliced, developed strip by
// strip and chained; the edges and depth segments against the closed form.

#include "geometry/curves/kv_CourbeCubik.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "seams/plan/UnitCalcPincesAPlat.h"
#include "seams/plan/kv_PlanDeCoupe.h"
#include "zones/plan/kv_zonesTranches.h"
#include "surface/shape/kv_elements_shape.h"
#include "surface/shape/kv_skeleton.h"
#include "zones/tests/VoileZonesEssai.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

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

// ---- After broadseaming

struct t_resultatApres {
  std::unique_ptr<t_plan_de_coupe> plan;
  // Leech, luff, foot, head.
  std::array<t_polygone_2d, 4> bords;
  std::array<t_liste_polygone_2d, 4> profondeurs;
};

struct t_fractions {
  float tetiere = 0.1f, bordure = 0.1f, chute = 0.1f, guindant = 0.1f;
};

class Apres : public Tranches {
 protected:
  t_resultatApres apres(VoileZones& v, bool p_modeBandeParallele, int n, const t_fractions& f = {}) {
    t_resultatApres r;
    r.plan = std::make_unique<t_plan_de_coupe>(&v, kPlanPanneaux, v.fabrique);  // the old plan, replaced
    calculerPlanDePinceAfterBroadseaming(&v, v.fabrique, tranches, r.plan, r.bords[0], p_modeBandeParallele,
                                         f.tetiere, f.bordure, f.chute, f.guindant, n, r.profondeurs[3],
                                         r.profondeurs[2], r.profondeurs[1], r.profondeurs[0], r.bords[3],
                                         r.bords[2], r.bords[1]);
    return r;
  }
  static int nbCoutures(const t_resultatApres& r) {
    return racineArbreZones(*r.plan).NbCoutures();
  }
};

// The flat sail, 3 wide and 2 high, with straight edges: luff and leech
// come back 2 long on (0, 1), foot and head 3 long on (1, 0), every station
// with a zero depth, whether the side lines are geodesics or fitted splines.
TEST_F(Apres, FlatMouldGivesTheEdgesTheirMouldLengths) {
  VoileZones v(t_moule::plan);
  const int n = 4;
  for (const bool parallele : {false, true}) {
    SCOPED_TRACE(parallele);
    const t_resultatApres r = apres(v, parallele, n);
    ASSERT_TRUE(r.plan);
    EXPECT_EQ(nbCoutures(r), 4);
    const std::array<t_vect2, 4> fins{t_vect2{0, 2}, t_vect2{0, 2}, t_vect2{3, 0}, t_vect2{3, 0}};
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      droit(r.bords[i], fins[i], 2e-3f);
      EXPECT_NEAR(r.bords[i].longueur_dev(), distance2d({0, 0}, fins[i]), 2e-3f);
      plats(r.profondeurs[i], n, 2e-3f);
    }
  }
  EXPECT_TRUE(dialogues.calls().empty());
}

// The flat sail with round luff and leech: each edge comes back as itself,
// its depth at every station the distance of the shape's edge from its
// chord there.
TEST_F(Apres, FlatMouldDepthsAreTheEdgeRounds) {
  VoileZones v(t_moule::plan);
  t_Contour& contour = v.skeleton()->contour();
  for (t_bicourbe* b : {&contour.guindant(), &contour.chute()}) {
    auto& rond = dynamic_cast<t_courbe_cubik&>(b->rond());
    rond.set_VaPoC1C2TavTarPotavPotar(0.08f, 0.45f, 0.7f, 0.8f, 1.1f, 1.3f, 0.9f, 1.05f);
  }
  contour.re_calculer(-1);
  const int n = 5;
  const t_resultatApres r = apres(v, false, n);
  // The depth of a planar edge at chord fraction u, from a dense sampling.
  const auto profondeur = [](auto p_point, float u) {
    const t_vect3 A = p_point(0.0f), B = p_point(1.0f);
    const float L = distance3d(A, B);
    const t_vect3 e = multScalaire3d(difference3d(A, B), 1.0f / L);
    t_vect3 avant = A;
    for (int i = 1; i <= 4000; ++i) {
      const t_vect3 P = p_point(static_cast<float>(i) / 4000.0f);
      const float s = produitScalaire3d(difference3d(A, P), e) / L;
      if (s >= u) {
        const float sa = produitScalaire3d(difference3d(A, avant), e) / L;
        const t_vect3 Q = somme3d(avant, multScalaire3d(difference3d(avant, P), (u - sa) / (s - sa)));
        const t_vect3 d = difference3d(A, Q);
        return normeVect3(difference3d(multScalaire3d(e, produitScalaire3d(d, e)), d));
      }
      avant = P;
    }
    return -1.0f;
  };
  const std::array<std::function<t_vect3(float)>, 2> points{[&](float t) { return contour.Pt_Chute_a(t); },
                                                            [&](float t) { return contour.Pt_Guindant_a(t); }};
  float plusProfond = 0;
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    const float L = distance3d(points[i](0.0f), points[i](1.0f));
    EXPECT_NEAR(r.bords[i].dernier().y, L, 2e-3f);
    EXPECT_NEAR(r.bords[i].dernier().x, 0.0f, 2e-3f);
    ASSERT_EQ(r.profondeurs[i].Count(), n - 1);
    for (int k = 1; k < n; ++k) {
      const float attendu = profondeur(points[i], static_cast<float>(k) / n);
      EXPECT_NEAR(r.profondeurs[i].GET_element(k - 1).longueur_dev(), attendu, 2e-3f) << "station " << k;
      plusProfond = std::max(plusProfond, attendu);
    }
  }
  EXPECT_GT(plusProfond, 0.05f);
}

// On the cylinder about the luff's axis the luff and leech strips lie
// between generators: both edges come back straight, the mould's height
// long, with no depth. So does a symmetric sail's luff, from the
// generator of its centre line.
TEST_F(Apres, CylinderGivesStraightLuffAndLeech) {
  VoileZones v(t_moule::cylindre);
  const int n = 4;
  const float hauteur = static_cast<float>(essai_coutures::kCylH);
  for (const auto& [parallele, symetrique] : {std::pair{false, false}, std::pair{true, false}, std::pair{true, true}}) {
    SCOPED_TRACE(testing::Message() << parallele << symetrique);
    v.skeleton()->SetSymetrique(symetrique);
    const t_resultatApres r = apres(v, parallele, n);
    for (int i : {0, 1}) {
      SCOPED_TRACE(i);
      droit(r.bords[i], {0, hauteur}, 5e-3f);
      EXPECT_NEAR(r.bords[i].longueur_dev(), hauteur, 5e-3f);
      plats(r.profondeurs[i], n, 5e-3f);
    }
  }
}

// A symmetric sail's luff strip runs from its centre line: the flat sail
// gives it straight and 2 long, and its plan holds the centre seam too.
TEST_F(Apres, SymmetricSailTakesTheLuffFromTheCentreLine) {
  VoileZones v(t_moule::plan);
  v.skeleton()->SetSymetrique(true);
  const int n = 4;
  const t_resultatApres r = apres(v, true, n);
  EXPECT_EQ(nbCoutures(r), 5);
  droit(r.bords[1], {0, 2}, 2e-3f);
  plats(r.profondeurs[1], n, 2e-3f);
  droit(r.bords[0], {0, 2}, 2e-3f);
  EXPECT_TRUE(dialogues.calls().empty());
}

// A foot line below the sail crosses nothing: the foot and its depths come
// back empty and the user is told, the other edges are still computed.
TEST_F(Apres, AnEdgeWithoutItsLineComesBackEmptyAndTheOthersStill) {
  VoileZones v(t_moule::plan);
  t_fractions f;
  f.bordure = -0.5f;
  const int n = 4;
  const t_resultatApres r = apres(v, false, n, f);
  EXPECT_EQ(r.bords[2].Count(), 0);
  EXPECT_EQ(r.profondeurs[2].Count(), 0);
  ASSERT_EQ(dialogues.calls().size(), 1u);
  EXPECT_NE(dialogues.calls()[0].text.find("foot"), std::string::npos) << dialogues.calls()[0].text;
  EXPECT_EQ(nbCoutures(r), 3);
  for (int i : {0, 1, 3}) {
    SCOPED_TRACE(i);
    EXPECT_GE(r.bords[i].Count(), 2);
    plats(r.profondeurs[i], n, 2e-3f);
  }
}

TEST_F(Apres, WithoutASailEverythingIsEmptied) {
  VoileZones v(t_moule::plan);
  t_resultatApres r = apres(v, false, 3);
  ASSERT_GE(r.bords[0].Count(), 2);
  calculerPlanDePinceAfterBroadseaming(nullptr, v.fabrique, tranches, r.plan, r.bords[0], false, 0.1f, 0.1f, 0.1f,
                                       0.1f, 3, r.profondeurs[3], r.profondeurs[2], r.profondeurs[1],
                                       r.profondeurs[0], r.bords[3], r.bords[2], r.bords[1]);
  EXPECT_FALSE(r.plan);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(r.bords[i].Count(), 0);
    EXPECT_EQ(r.profondeurs[i].Count(), 0);
  }
}

}  // namespace Unit_kv_zonesTranchesTest
