#include "geometry/kv_polygones.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

constexpr t_vect3 kO{0, 0, 0};
constexpr t_vect3 kZ{0, 0, 1};

void attendrePoint(const t_vect3& a, const t_vect3& b, float tol = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Every point at distance r from C, in the plane z = C.z.
void attendreSurCercle(const t_polygone_3d& p, const t_vect3& C, float r) {
  for (int i = 0; i < p.Count(); ++i) {
    EXPECT_NEAR(std::hypot(p[i].x - C.x, p[i].y - C.y), r, 1e-4f) << i;
    EXPECT_NEAR(p[i].z, C.z, 1e-5f);
  }
}

TEST(ArcsEtCercles, ArcPointCountsAndEnds) {
  struct Cas {
    t_vect3 S, E, N;
    int points;
  };
  const Cas cas[] = {
      {{1, 0, 0}, {0, 1, 0}, kZ, 91},          // quarter turn counter-clockwise
      {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}, 271},  // the same ends clockwise: three quarters
      {{1, 0, 0}, {-1, 0.0001f, 0}, kZ, 181},  // just under a half turn
      {{1, 0, 0}, {0, -1, 0}, kZ, 271},         // more than a half turn keeps its length
      {{1, 0, 0}, {1, 0.01f, 0}, kZ, 5},        // under one step: 4 steps
      {{1, 0, 0}, {2, 0, 0}, kZ, 2},            // no sweep
  };
  for (const Cas& c : cas) {
    const auto arc = creerArc3d(kO, c.S, c.E, c.N);
    ASSERT_EQ(arc->Count(), c.points);
    attendrePoint((*arc)[0], c.S, 0.0f);
    attendrePoint((*arc)[arc->Count() - 1], c.E, 0.0f);
  }
  const auto trois = creerArc3d(kO, {1, 0, 0}, {0, -1, 0}, kZ);
  attendreSurCercle(*trois, kO, 1.0f);
  attendrePoint((*trois)[90], {0, 1, 0}, 1e-4f);
  attendrePoint((*trois)[180], {-1, 0, 0}, 1e-4f);  // goes through the far side
}

TEST(ArcsEtCercles, BulgeRunsFromP1ToP2) {
  const t_vect3 P1{1, 0, 0};
  const t_vect3 P2{0, 1, 0};
  const auto gauche = creerArcBulge3d(P1, P2, kZ, 0.41421356f);
  ASSERT_EQ(gauche->Count(), 91);
  attendreSurCercle(*gauche, kO, 1.0f);
  attendrePoint((*gauche)[45], {std::sqrt(0.5f), std::sqrt(0.5f), 0}, 1e-4f);
  const auto droite = creerArcBulge3d(P1, P2, kZ, -0.41421356f);
  ASSERT_EQ(droite->Count(), 91);
  attendreSurCercle(*droite, {1, 1, 0}, 1.0f);
  attendrePoint((*droite)[0], P1);
  attendrePoint((*droite)[90], P2);
  // A bulge of 2.414 (tangent of 67.5 degrees): three quarters of a circle.
  const auto long_ = creerArcBulge3d(P1, P2, kZ, 2.41421356f);
  ASSERT_EQ(long_->Count(), 271);
  attendreSurCercle(*long_, {1, 1, 0}, 1.0f);
  attendrePoint((*long_)[0], P1);
  attendrePoint((*long_)[270], P2);
  EXPECT_EQ(creerArcBulge3d(P1, P2, kZ, 0.0f)->Count(), 2);
  EXPECT_EQ(creerArcBulge3d(P1, P1, kZ, 1.0f)->Count(), 2);
}

TEST(ArcsEtCercles, CircleAndSegment) {
  const auto cercle = creerCercle3d({1, 2, 5}, {3, 2, 5}, {0, 0, 2});
  ASSERT_EQ(cercle->Count(), 361);
  attendreSurCercle(*cercle, {1, 2, 5}, 2.0f);
  attendrePoint((*cercle)[0], (*cercle)[360], 0.0f);
  attendrePoint((*cercle)[90], {1, 4, 5}, 1e-4f);
  const auto seg = creerSegment3d({1, 2, 3}, {4, 5, 6});
  ASSERT_EQ(seg->Count(), 2);
  attendrePoint((*seg)[1], {4, 5, 6}, 0.0f);
}

TEST(ArcsEtCercles, DegenerateInputRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_THROW((void)creerArc3d(kO, {1, 0, 0}, {0, 1, 0}, kO), std::invalid_argument);
  EXPECT_THROW((void)creerArc3d(kO, kO, {0, 1, 0}, kZ), std::invalid_argument);
  EXPECT_THROW((void)creerArc3d(kO, {nan, 0, 0}, {0, 1, 0}, kZ), std::invalid_argument);
  EXPECT_THROW((void)creerCercle3d(kO, {1, 0, 0}, kO), std::invalid_argument);
  EXPECT_THROW((void)creerArcBulge3d({1, 0, 0}, {0, 1, 0}, kZ, nan), std::invalid_argument);
}

}  // namespace
