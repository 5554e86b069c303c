/*
 * Checks 2D line arithmetic on small hand-computed cases, within 1e-5 where results are rounded.
 * Lines are given as a point and a direction. The crossing function comes in two forms, one
 * filling an argument and one returning the point, and both must refuse the same inputs with the
 * same exception type.
 */
#include "geometry/vectors/HxDroite2d.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr float kEps = 1e-5f;

TEST(HxDroite2d, PointsOnALineAndFeet) {
  const t_vect2 p = pointDeDroite2d({1, 1}, {2, -1}, 3.0f);
  EXPECT_NEAR(p.x, 7.0f, kEps);
  EXPECT_NEAR(p.y, -2.0f, kEps);
  // The direction has length 1, so the dot product of (0, 5) with it, 4, is the distance along the
  // line to the foot (3.4, 4.2).
  const t_vect2 f = projeterPointSurDroite2d({1, 1}, {0.6f, 0.8f}, {1, 6});
  EXPECT_NEAR(f.x, 1 + 4 * 0.6f, kEps);
  EXPECT_NEAR(f.y, 1 + 4 * 0.8f, kEps);
}

TEST(HxDroite2d, IntersecterDroites2d) {
  t_vect2 point{-1, -1};
  intersecterDroites2d({0, 0}, {1, 1}, {4, 0}, {0, 3}, point);
  EXPECT_NEAR(point.x, 4.0f, kEps);
  EXPECT_NEAR(point.y, 4.0f, kEps);
  const t_vect2 q = intersecterDroites2d({0, 1}, {1, 0}, {3, -2}, {-1, 1});
  EXPECT_NEAR(q.x, 0.0f, kEps);
  EXPECT_NEAR(q.y, 1.0f, kEps);
}

TEST(HxDroite2d, ParallelLinesRaiseWithTheirMessageAndZeroThePoint) {
  struct Case {
    t_vect2 O1, U1, O2, U2;
  };
  // In the last case y falls by 1e-38 per unit of x from 1e10, so the crossing lies near x =
  // -1e48, which a float cannot hold.
  const Case cases[] = {
      {{0, 0}, {1, 0}, {0, 1}, {2, 0}},        // parallel
      {{0, 0}, {1, 0}, {5, 0}, {-3, 0}},       // the same line, reversed
      {{0, 0}, {0, 0}, {1, 1}, {1, 2}},        // a null direction
      {{0, 0}, {1, 0}, {0, 1e10f}, {1, 1e-38f}},  // crossing beyond float range
  };
  for (const Case& c : cases) {
    // Starting from {7, 7} shows that the point is really zeroed before the exception leaves.
    t_vect2 point{7, 7};
    try {
      intersecterDroites2d(c.O1, c.U1, c.O2, c.U2, point);
      ADD_FAILURE() << "no exception for " << c.U2.x << "," << c.U2.y;
    } catch (const Eintersection_droites_paralleles& e) {
      EXPECT_EQ(std::string(e.what()), "droite : intersection de droites paralleles");
    }
    EXPECT_EQ(point, (t_vect2{0, 0}));
    EXPECT_THROW(intersecterDroites2d(c.O1, c.U1, c.O2, c.U2), Eintersection_droites_paralleles);
  }
  // It is a standard runtime error for callers that catch broadly.
  EXPECT_THROW(intersecterDroites2d({0, 0}, {1, 0}, {0, 1}, {1, 0}), std::runtime_error);
}

TEST(HxDroite2d, DroitesConfondues2d) {
  struct Case {
    t_vect2 P1, U, P2, V;
    bool same;
  };
  const Case cases[] = {
      {{0, 0}, {1, 1}, {3, 3}, {2, 2}, true},        // other point, longer direction
      {{0, 0}, {1, 1}, {-2, -2}, {-1, -1}, true},    // opposite direction
      {{0, 1}, {1, 0.5f}, {4, 3}, {2, 1}, true},     // x-dominant direction
      {{1, 0}, {0.5f, 3}, {2, 6}, {-1, -6}, true},   // y-dominant direction
      {{0, 0}, {1, 1}, {0, 1}, {1, 1}, false},       // parallel, offset
      {{0, 0}, {1, 1}, {0, 0}, {1, 2}, false},       // crossing
      {{0, 0}, {0, 0}, {5, 5}, {0, 0}, true},        // two null directions
      {{0, 0}, {0, 0}, {0, 0}, {1, 0}, false},       // one null direction
  };
  for (const Case& c : cases) {
    EXPECT_EQ(droitesConfondues2d(c.P1, c.U, c.P2, c.V), c.same)
        << c.P2.x << "," << c.P2.y << " dir " << c.V.x << "," << c.V.y;
  }
}

}  // namespace
