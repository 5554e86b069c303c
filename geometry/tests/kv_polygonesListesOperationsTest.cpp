/*
 * Checks the results a list computes over its polylines: point counts, nearest point, leftmost
 * polyline, common frame, inside test and similarity, plus the box of a 3D list. Each test builds
 * its own lists from squares or a few placed points and compares with values worked out by hand.
 * Empty lists are queried as well, since they must still give a definite answer, such as -1 or a
 * zero width.
 */
#include "geometry/polylists/kv_polygones.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The first corner is repeated to close the outline, so one square counts five points.
std::unique_ptr<t_polygone_2d> carre(float x0, float cote) {
  return std::make_unique<t_polygone_2d>(
      std::vector<t_vect2>{{x0, 0}, {x0 + cote, 0}, {x0 + cote, cote}, {x0, cote}, {x0, 0}});
}

TEST(ListePolygonesOperations, CountsNearestLeftmostAndFrame) {
  t_liste_polygone_2d l;
  EXPECT_EQ(l.ReturnTotalNumberOfPoints(), 0);
  EXPECT_EQ(l.IndicePolyAvecLePlusDePoints(), -1);
  EXPECT_EQ(l.RetournePolyPlusAGauche(), -1);
  int k = 0;
  int j = 0;
  l.RetournePolyEtPtPlusProche({0, 0}, k, j);
  EXPECT_EQ(k, -1);
  EXPECT_EQ(j, -1);
  EXPECT_EQ(l.cadre().largeur, 0.0f);
  l.Ajouter(carre(10, 2));
  l.Ajouter(carre(-5, 2));
  EXPECT_EQ(l.ReturnTotalNumberOfPoints(), 10);
  EXPECT_EQ(l.IndicePolyAvecLePlusDePoints(), 0);  // ties: the first
  EXPECT_EQ(l.RetournePolyPlusAGauche(), 1);
  // The nearest corner is (12, 2): polyline 0, point 2.
  l.RetournePolyEtPtPlusProche({12.5f, 2.5f}, k, j);
  EXPECT_EQ(k, 0);
  EXPECT_EQ(j, 2);
  const t_cadre c = l.cadre();
  EXPECT_NEAR(c.minX, -5.0f, 1e-6f);
  EXPECT_NEAR(c.MaxX, 12.0f, 1e-6f);
  EXPECT_NEAR(c.largeur, 17.0f, 1e-5f);
}

TEST(ListePolygonesOperations, EmptyAndUnreachablePolylinesAreSkipped) {
  t_liste_polygone_2d l;
  l.Ajouter(std::make_unique<t_polygone_2d>());
  EXPECT_EQ(l.cadre().largeur, 0.0f);
  l.Ajouter(carre(10, 2));
  // The empty polyline has no frame: the common one stays on the square.
  const t_cadre c = l.cadre();
  EXPECT_NEAR(c.minX, 10.0f, 1e-6f);
  EXPECT_NEAR(c.minY, 0.0f, 1e-6f);
  EXPECT_NEAR(c.largeur, 2.0f, 1e-6f);
  // Points too far to compare, or a point that is not a number: no index.
  l.Ajouter(std::make_unique<t_polygone_2d>(std::vector<t_vect2>{{3e20f, 0}, {4e20f, 0}}));
  int k = 0;
  int j = 0;
  // The query sits exactly on a stored point, at distance 0; the square of 3e20 itself exceeds the
  // float range.
  l.RetournePolyEtPtPlusProche({3e20f, 0}, k, j);
  EXPECT_EQ(k, 2);
  l.RetournePolyEtPtPlusProche({std::nanf(""), 0}, k, j);
  EXPECT_EQ(k, -1);
  EXPECT_EQ(j, -1);
  t_liste_polygone_2d loin;
  loin.Ajouter(std::make_unique<t_polygone_2d>(std::vector<t_vect2>{{3e20f, 0}}));
  EXPECT_EQ(loin.RetournePolyPlusAGauche(), -1);
}

TEST(ListePolygonesOperations, InsideWithFilterAndSimilarity) {
  t_liste_polygone_2d l;
  l.Ajouter(carre(0, 4));
  l.Ajouter(carre(1, 2));
  EXPECT_TRUE(l.est_interieur({2, 1}, nullptr));
  EXPECT_FALSE(l.est_interieur({20, 1}, nullptr));
  t_liste_Boolean filtre;
  filtre.ajouter(false);
  filtre.ajouter(false);
  EXPECT_FALSE(l.est_interieur({2, 1}, &filtre));
  // Entry i of the filter admits polyline i. (2, 1) lies in both squares, so admitting the second
  // alone is enough.
  filtre.SET_element(1, true);
  EXPECT_TRUE(l.est_interieur({2, 1}, &filtre));
  EXPECT_TRUE(t_liste_polygone_2d().IsSimilar(t_liste_polygone_2d(), 0.0f));
  t_liste_polygone_2d autre = l;
  EXPECT_TRUE(l.IsSimilar(autre, 1e-6f));
  autre.Scale({2, 2});
  EXPECT_FALSE(l.IsSimilar(autre, 1e-3f));
  // With one polyline fewer the lists differ at any tolerance.
  autre.supprimer(1);
  EXPECT_FALSE(l.IsSimilar(autre, 1e9f));
}

TEST(ListePolygonesOperations, BoxOf3dList) {
  t_liste_polygone_3d l;
  t_vect3 mn{};
  t_vect3 mx{};
  // An empty list leaves an inverted box, its minimum above its maximum.
  l.GetCadre(mn, mx);
  EXPECT_EQ(mn.x, 1e10f);
  EXPECT_EQ(mx.z, -1e10f);
  auto p = std::make_unique<t_polygone_3d>();
  p->ajouter({1, -2, 3});
  p->ajouter({-1, 4, 0});
  EXPECT_EQ(l.ajouter(std::move(p)), 0);
  l.GetCadre(mn, mx);
  // The extremes come from different points: x from the second, y minimum from the first.
  EXPECT_EQ(mn.x, -1.0f);
  EXPECT_EQ(mn.y, -2.0f);
  EXPECT_EQ(mx.y, 4.0f);
  EXPECT_EQ(mx.z, 3.0f);
}

}  // namespace
