#include "surface/UnitTriangleSurface.h"

#include <gtest/gtest.h>

namespace {

TEST(intersectionDroiteTriangle, LinesAgainstOneTriangle) {
  // The triangle (A, C, B) = ((0,0,0), (1,0,0), (0,1,0)) in the plane z = 0.
  const t_vect3 A{0, 0, 0}, B{0, 1, 0}, C{1, 0, 0};
  struct Cas {
    const char* quoi;
    t_vect3 P, u;
    bool touche;
    t_vect3 X;
  };
  const Cas cas[] = {
      {"through the middle, downwards", {0.25f, 0.25f, 3}, {0, 0, -1}, true, {0.25f, 0.25f, 0}},
      {"through the middle, upwards", {0.25f, 0.25f, 3}, {0, 0, 1}, true, {0.25f, 0.25f, 0}},
      {"slanted, the crossing behind P", {0.5f, 0.5f, 1}, {0.25f, 0.25f, 1}, true, {0.25f, 0.25f, 0}},
      {"slanted, crossing inside", {0, 0, -1}, {0.25f, 0.25f, 1}, true, {0.25f, 0.25f, 0}},
      {"through vertex A", {0, 0, 5}, {0, 0, 2}, true, {0, 0, 0}},
      {"through vertex C", {1, 0, 5}, {0, 0, 2}, true, {1, 0, 0}},
      {"on the hypotenuse", {0.5f, 0.5f, 1}, {0, 0, 1}, true, {0.5f, 0.5f, 0}},
      {"just outside the hypotenuse", {0.51f, 0.51f, 1}, {0, 0, 1}, false, {}},
      {"outside, beyond x = 0", {-0.1f, 0.5f, 1}, {0, 0, 1}, false, {}},
      {"in the plane of the triangle", {-1, 0.25f, 0}, {1, 0, 0}, false, {}},
      {"parallel above the plane", {-1, 0.25f, 1}, {1, 0, 0}, false, {}},
  };
  for (const Cas& c : cas) {
    t_vect3 X{7, 7, 7};
    EXPECT_EQ(intersectionDroiteTriangle(c.P, c.u, A, X, B, C), c.touche) << c.quoi;
    if (c.touche) {
      EXPECT_NEAR(X.x, c.X.x, 1e-6) << c.quoi;
      EXPECT_NEAR(X.y, c.X.y, 1e-6) << c.quoi;
      EXPECT_NEAR(X.z, c.X.z, 1e-6) << c.quoi;
    } else {
      EXPECT_EQ(X, (t_vect3{7, 7, 7})) << c.quoi << ": X is left alone on a miss";
    }
  }
}

TEST(intersectionDroiteTriangle, EitherWindingOfTheCorners) {
  const t_vect3 P{0.2f, 0.3f, 1}, u{0, 0, -1};
  t_vect3 X1, X2;
  ASSERT_TRUE(intersectionDroiteTriangle(P, u, {0, 0, 0}, X1, {0, 1, 0}, {1, 0, 0}));
  ASSERT_TRUE(intersectionDroiteTriangle(P, u, {0, 0, 0}, X2, {1, 0, 0}, {0, 1, 0}));
  EXPECT_EQ(X1, X2);
}

}  // namespace
