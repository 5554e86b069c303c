#include "geometry/kv_polygonesListes.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<t_polygone_2d> poly(std::vector<t_vect2> points) {
  return std::make_unique<t_polygone_2d>(std::move(points));
}

}  // namespace

TEST(ListePolygone2d, OwnsDeepCopiesAndChecksIndices) {
  t_liste_polygone_2d l;
  EXPECT_EQ(l.Ajouter(poly({{0, 0}, {1, 0}})), 0);
  EXPECT_EQ(l.Ajouter(poly({{2, 2}})), 1);
  t_liste_polygone_2d copie(l);
  l.GET_element(0).SET_element(1, {5, 5});
  EXPECT_EQ(copie.GET_element(0)[1], creerVect2(1, 0));
  EXPECT_THROW(l.GET_element(2), std::out_of_range);
  EXPECT_THROW(l.Ajouter(nullptr), std::invalid_argument);
  l.supprimer(0);
  EXPECT_EQ(l.Count(), 1);
  EXPECT_EQ(l.GET_element(0)[0], creerVect2(2, 2));
  l.vider();
  EXPECT_EQ(l.Count(), 0);
}

TEST(ListePolygone2d, CopyFromReusesItsPolylinesAndFollowsTheSourceCount) {
  t_liste_polygone_2d source;
  source.Ajouter(poly({{0, 0}, {4, 0}, {4, 3}, {0, 0}}));
  source.Ajouter(poly({{1, 1}}));
  t_liste_polygone_2d cible;
  cible.Ajouter(poly({{9, 9}}));
  const t_polygone_2d* garde = &cible.GET_element(0);
  cible.CopyFrom(source);
  ASSERT_EQ(cible.Count(), 2);
  EXPECT_EQ(&cible.GET_element(0), garde);
  EXPECT_TRUE(cible.GET_element(0).IsSimilar(source.GET_element(0), 1e-6f));
  EXPECT_FLOAT_EQ(cible.GET_element(0).surface(), 6);
  cible.CopyFrom(t_liste_polygone_2d());
  EXPECT_EQ(cible.Count(), 0);
}
