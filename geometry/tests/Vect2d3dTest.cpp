/*
 * Checks the 2D and 3D vector helpers of this unit: null test, angles, determinant, differences
 * and normalization. Many also exist under another name in VectorMath, so the tests compare the
 * two, exactly where they must agree and by value where they differ, as for opposite vectors or
 * very short ones.
 */
#include "geometry/vectors/Vect2d3d.h"

#include "geometry/vectors/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kEps = 1e-5f;

TEST(Vect2d3d, EstNulUses1e30) {
  EXPECT_TRUE(estNul(0.0L));
  EXPECT_TRUE(estNul(1e-31L));
  EXPECT_TRUE(estNul(-1e-31L));
  EXPECT_FALSE(estNul(1e-29L));
  EXPECT_FALSE(estNul(1e-12L));  // null for angleVecteurs2d, not here
}

// The arguments are x then y, the reverse of std::atan2. The result lies in [-pi, pi), an x below
// 1e-30 counts as lying on the y axis, and the null vector gives 0.
TEST(Vect2d3d, ArcTangente2InMinusPiToPi) {
  struct Case {
    float x, y, expected;
  };
  const Case cases[] = {
      {-1, 0, -kPi},          // the negative x axis gives -pi
      {0, 0, 0},              {1e-31f, 2, kPi / 2}, {1e-31f, -2, -kPi / 2},
      {1, 1, kPi / 4},        {-1, 1, 3 * kPi / 4}, {-1, -1, -3 * kPi / 4},
      {1, -1, -kPi / 4},      {1, 0, 0},
  };
  for (const Case& c : cases) EXPECT_NEAR(arcTangente2(c.x, c.y), c.expected, kEps) << c.x << "," << c.y;
}

TEST(Vect2d3d, OrientedAngleDiffersFromAngleVecteurs2dOnlyWhereDocumented) {
  // The angle runs from the first vector to the second, counter-clockwise positive, so swapping
  // them changes its sign.
  EXPECT_NEAR(angleOrienteVecteurs2d({1, 0}, {0, 1}), kPi / 2, kEps);
  EXPECT_NEAR(angleOrienteVecteurs2d({0, 1}, {1, 0}), -kPi / 2, kEps);
  EXPECT_NEAR(angleOrienteVecteurs2d({1, 0}, {-1, 1}), 3 * kPi / 4, kEps);
  // Opposite vectors: -pi here, +pi for angleVecteurs2d.
  EXPECT_NEAR(angleOrienteVecteurs2d({1, 0}, {-1, 0}), -kPi, kEps);
  EXPECT_NEAR(angleVecteurs2d({1, 0}, {-1, 0}), kPi, kEps);
  EXPECT_EQ(angleOrienteVecteurs2d({0, 0}, {1, 0}), 0.0f);
  // Below 1e-12 but above 1e-30: still a direction here.
  EXPECT_NEAR(angleOrienteVecteurs2d({1e-13f, 0}, {0, 1e-13f}), kPi / 2, kEps);
}

TEST(Vect2d3d, DeterminantRoundedAndExtended) {
  // This is the next float above 1, so its square needs 47 significant bits, more than the 24 of a
  // float.
  const float a = 1.0f + std::ldexp(1.0f, -23);
  const t_vect2 u{a, 0}, v{0, a};
  // a*a = 1 + 2^-22 + 2^-46: the extended value keeps the last term.
  EXPECT_EQ(determinant2dEtendu(u, v) - (1.0L + std::ldexp(1.0L, -22)), std::ldexp(1.0L, -46));
  // Rounding to float drops the 2^-46 term, far below the float spacing of 2^-23 near 1.
  EXPECT_EQ(determinant2d(u, v), 1.0f + std::ldexp(1.0f, -22));
  EXPECT_EQ(determinant2d(u, v), produitVectoriel2d(u, v));
  EXPECT_EQ(determinant2d({1, 0}, {0, 1}), 1.0f);  // counter-clockwise positive
}

TEST(Vect2d3d, DifferencesAndSubtractionOrder) {
  EXPECT_EQ(vecteur2d({1, 2}, {4, 6}), (t_vect2{3, 4}));               // B - A
  EXPECT_EQ(soustraireVecteurs2d({1, 2}, {4, 6}), (t_vect2{-3, -4}));  // a - b
  EXPECT_EQ(vecteur3d({1, 2, 3}, {4, 6, 8}), (t_vect3{3, 4, 5}));
  EXPECT_EQ(soustraireVecteurs3d({1, 2, 3}, {4, 6, 8}), (t_vect3{-3, -4, -5}));
}

// The comparisons are exact, so both names must also round alike; a tolerance would hide a
// different order of operations.
TEST(Vect2d3d, NamesSharedWithTheMainUnitAgree) {
  const t_vect2 a{1.5f, -2.25f}, b{-0.75f, 3.5f};
  const t_vect3 p{1, -2, 3}, q{0.5f, 4, -1};
  EXPECT_EQ(milieuSegment2d(a, b), milieu2d(a, b));
  EXPECT_EQ(milieuSegment3d(p, q), milieu3d(p, q));
  EXPECT_EQ(produitScalaireVecteurs2d(a, b), produitScalaire2d(a, b));
  EXPECT_EQ(produitScalaireVecteurs3d(p, q), produitScalaire3d(p, q));
  EXPECT_EQ(produitVectorielVecteurs3d(p, q), produitVectoriel3d(p, q));
  EXPECT_EQ(normeVecteur2d(a), normeVect2(a));
  EXPECT_EQ(normeVecteur3d(p), normeVect3(p));
  EXPECT_EQ(normeCarreVecteur2d(a), normeVect2Carre(a));
  EXPECT_EQ(normeCarreVecteur3d(p), normeVect3Carre(p));
  EXPECT_EQ(distancePoints2d(a, b), distance2d(a, b));
  EXPECT_EQ(distanceCarreePoints2d(a, b), distance2dCarre(a, b));
}

TEST(Vect2d3d, NormerVecteur2dKeepsNullVectors) {
  const t_vect2 u = normerVecteur2d({3, -4});
  EXPECT_NEAR(u.x, 0.6f, kEps);
  EXPECT_NEAR(u.y, -0.8f, kEps);
  // A null vector has no direction and comes back null instead of being divided by its zero
  // length.
  EXPECT_EQ(normerVecteur2d({0, 0}), (t_vect2{0, 0}));
}

}  // namespace
