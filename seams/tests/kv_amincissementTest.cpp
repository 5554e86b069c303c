#include "seams/geodesic/kv_amincissement.h"

#include "geometry/vectors/VectorMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace kv_amincissement_test {

namespace {

TEST(Amincissement, AdaptiveThinningKeepsTheShapeAndTheTriangles) {
  // 101 points along x; the triangles are stand-ins told apart by address.
  std::vector<t_triangleSurface> faux(101);
  const auto ligne = [&] {
    t_polygone_3d p;
    std::vector<ptr_triangleSurface> t;
    for (int i = 0; i <= 100; ++i) {
      p.ajouter({0.01f * i, 0, 0});
      t.push_back(&faux[static_cast<std::size_t>(i)]);
    }
    return std::pair{p, t};
  };
  const auto indices = [&](const std::vector<ptr_triangleSurface>& t) {
    std::vector<int> r;
    for (const ptr_triangleSurface x : t) r.push_back(static_cast<int>(x - faux.data()));
    return r;
  };

  // Straight: nine points, the middles rounded half to even (12.5 -> 12).
  auto [p, t] = ligne();
  sousEchantillonnerSelonCourbure(p, t, 0.0f, 0.0008f);
  EXPECT_EQ(indices(t), (std::vector<int>{0, 12, 25, 38, 50, 62, 75, 88, 100}));
  for (int i = 0; i < p.Count(); ++i) EXPECT_FLOAT_EQ(p[i].x, 0.01f * indices(t)[static_cast<std::size_t>(i)]);

  // A peak at 50 is kept, and so are its neighbours either side: the gaps
  // around it are split until nothing is left to split.
  t_polygone_3d tente;
  std::vector<ptr_triangleSurface> u;
  for (int i = 0; i <= 100; ++i) {
    tente.ajouter({0.01f * i, 0.1f - 0.002f * std::abs(i - 50), 0});
    u.push_back(&faux[static_cast<std::size_t>(i)]);
  }
  sousEchantillonnerSelonCourbure(tente, u, 0.0f, 0.0008f);
  const std::vector<int> k = indices(u);
  EXPECT_NE(std::find(k.begin(), k.end(), 49), k.end());
  EXPECT_NE(std::find(k.begin(), k.end(), 50), k.end());
  EXPECT_NE(std::find(k.begin(), k.end(), 51), k.end());
  EXPECT_TRUE(std::is_sorted(k.begin(), k.end()));
  EXPECT_EQ(k.front(), 0);
  EXPECT_EQ(k.back(), 100);

  // A spacing limit splits the long gaps.
  auto [r, v] = ligne();
  sousEchantillonnerSelonCourbure(r, v, 0.05f, 0.0008f);
  for (int i = 1; i < r.Count(); ++i) EXPECT_LE(distance3d(r[i - 1], r[i]), 0.05f + 1e-6f);

  // Points closer than the tolerance: the next one goes, or the one before
  // the last.
  t_polygone_3d serres;
  std::vector<ptr_triangleSurface> w;
  for (const float x : {0.0f, 0.1f, 0.1003f, 0.2f, 0.3f, 0.4f, 0.5f, 0.4997f}) {
    serres.ajouter({x, 0, 0});
    w.push_back(&faux[w.size()]);
  }
  sousEchantillonnerSelonCourbure(serres, w, 0.0f, 0.0008f);
  EXPECT_EQ(indices(w), (std::vector<int>{0, 1, 3, 4, 5, 7}));

  // Too few points to thin.
  t_polygone_3d deux;
  deux.ajouter({0, 0, 0});
  deux.ajouter({1, 0, 0});
  std::vector<ptr_triangleSurface> aucun;
  sousEchantillonnerSelonCourbure(deux, aucun, 0.0f, 0.0008f);
  EXPECT_EQ(deux.Count(), 2);
}

TEST(Amincissement, PointsTooCloseToTheOneBeforeGoWithTheirTriangles) {
  std::vector<t_triangleSurface> faux(5);
  t_polygone_3d p;
  for (const float x : {0.0f, 0.000005f, 0.000008f, 0.5f, 0.500001f}) p.ajouter({x, 0, 0});
  // Fewer triangles than points: thinned as far as they go.
  std::vector<ptr_triangleSurface> t{&faux[0], &faux[1], &faux[2], &faux[3]};
  supprimerPointsTropProches(p, t, 0.00001f);
  ASSERT_EQ(p.Count(), 2);
  EXPECT_FLOAT_EQ(p[1].x, 0.5f);
  EXPECT_EQ(t, (std::vector<ptr_triangleSurface>{&faux[0], &faux[3]}));
}

}  // namespace

}  // namespace kv_amincissement_test
