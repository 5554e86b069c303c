// The child outline on a 2 by 2 square with mid-side points: P0 (0, 0),
// P1 (1, 0), P2 (2, 0), P3 (2, 1), P4 (2, 2), P5 (1, 2), P6 (0, 2), P7 (0, 1),
// closed by P8 = P0; corners at 0, 2, 4, 6, 8, overlap corners at 0, 4, 8.
#include "zones/outlines/kv_contourFille.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace kv_contour_fille_test {

namespace {

const std::vector<t_vect3> kP{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0},
                              {1, 2, 0}, {0, 2, 0}, {0, 1, 0}, {0, 0, 0}};

t_polygone_3d carre() {
  t_polygone_3d p;
  for (const t_vect3& v : kP) p.ajouter(v);
  return p;
}

t_liste_indice liste(std::initializer_list<int> l) {
  t_liste_indice r;
  for (const int i : l) r.ajouter(i);
  return r;
}

std::vector<t_vect3> points(const t_polygone_3d& p) { return {p.begin(), p.end()}; }
std::vector<int> indices(const t_liste_indice& l) { return {l.begin(), l.end()}; }

TEST(construireContourFille, WalksBackFromTheStartToTheEndWithBothEndsAsCorners) {
  const t_vect3 droite{2, 0.5f, 0}, gauche{0, 0.5f, 0}, bas{0.5f, 0, 0}, haut{0.5f, 2, 0};
  struct Cas {
    std::string quoi;
    t_vect3 S, E;
    int s, e;
    std::vector<t_vect3> polygone;
    std::vector<int> coins, recou;
  } cas[] = {
      {"across, branch A", droite, gauche, 2, 7,
       {droite, kP[2], kP[1], kP[0], gauche, droite}, {0, 1, 3, 4, 5}, {0, 3, 4, 5}},
      {"across, branch B", gauche, droite, 7, 2,
       {gauche, kP[7], kP[6], kP[5], kP[4], kP[3], droite, gauche}, {0, 2, 4, 6, 7}, {0, 4, 6, 7}},
      {"wrapping past the first point", bas, haut, 0, 5,
       {bas, kP[0], kP[7], kP[6], haut, bas}, {0, 1, 3, 4, 5}, {0, 1, 4, 5}},
      // The start on the first point of its segment is not taken twice.
      {"start on a vertex", kP[2], gauche, 2, 7, {kP[2], kP[1], kP[0], gauche, kP[2]}, {0, 2, 3, 4}, {0, 2, 3, 4}},
      // Nor is the end on the last point of its segment.
      {"end on a vertex", gauche, kP[3], 7, 2,
       {gauche, kP[7], kP[6], kP[5], kP[4], kP[3], gauche}, {0, 2, 4, 5, 6}, {0, 4, 5, 6}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.quoi);
    const t_contourFille f =
        construireContourFille(carre(), liste({0, 2, 4, 6, 8}), liste({0, 4, 8}), c.S, c.E, c.s, c.e);
    EXPECT_EQ(points(f.polygone), c.polygone);
    EXPECT_EQ(indices(f.indices_coins), c.coins);
    EXPECT_EQ(indices(f.indices_coinsAvecRecou), c.recou);
    ASSERT_EQ(f.coins.Count(), static_cast<int>(c.coins.size()));
    for (int k = 0; k < f.coins.Count(); ++k) EXPECT_EQ(f.coins[k], f.polygone[c.coins[static_cast<std::size_t>(k)]]);
    ASSERT_EQ(f.coinsAvecRecou.Count(), static_cast<int>(c.recou.size()));
    EXPECT_EQ(f.coinsAvecRecou[1], f.polygone[c.recou[1]]);
  }
}

TEST(construireContourFille, SegmentsOutsideTheOutlineAndEmptyBranchesAreRefused) {
  const t_polygone_3d P = carre();
  const t_liste_indice C = liste({0, 2, 4, 6, 8});
  EXPECT_THROW(construireContourFille(P, C, C, kP[1], kP[5], 8, 4), std::out_of_range);
  EXPECT_THROW(construireContourFille(P, C, C, kP[1], kP[5], 1, -1), std::out_of_range);
  // Both ends on one vertex: nothing lies between them.
  EXPECT_THROW(construireContourFille(P, C, C, kP[3], kP[3], 3, 3), std::invalid_argument);
}

}  // namespace

}  // namespace kv_contour_fille_test
