#include "geometry/vectors/VectorMath.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace vector_math_test {

constexpr float kEps = 1e-5f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A value no function computes, to see that an output was left alone.
constexpr float kSentinel = -12345.0f;
const t_vect2 kSentinel2{kSentinel, kSentinel};
const t_vect3 kSentinel3{kSentinel, kSentinel, kSentinel};

void expectNear(const t_vect2& actual, const t_vect2& expected, float tol = kEps) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
}

void expectNear(const t_vect3& actual, const t_vect3& expected, float tol = kEps) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

// ---------------------------------------------------------------------------
// Sign conventions

TEST(VectorMathConventions, TurnsCrossProductsAndSidesFollowYUpCounterClockwise) {
  // +90 degrees maps (x, y) to (-y, x); -90 degrees to (y, -x).
  EXPECT_EQ(perpendiculaire2d({3, 4}, true), (t_vect2{-4, 3}));
  EXPECT_EQ(perpendiculaire2d({3, 4}, false), (t_vect2{4, -3}));
  expectNear(rotation2d({3, 4}, kPi / 2), {-4, 3});
  expectNear(tournerVect2({1, 0}, kPi / 4), {std::sqrt(0.5f), std::sqrt(0.5f)});
  expectNear(rotation2dSens({1, 0}, true, kPi / 2), {0, -1});
  expectNear(rotation2dSens({1, 0}, false, kPi / 2), {0, 1});
  expectNear(rotation2dAutourPoint({1, 1}, {2, 1}, kPi / 2), {1, 2});

  // cross(x, y) is +1 in 2D and +z in 3D.
  EXPECT_EQ(produitVectoriel2d({1, 0}, {0, 1}), 1.0f);
  EXPECT_EQ(produitVectoriel3d({1, 0, 0}, {0, 1, 0}), (t_vect3{0, 0, 1}));
  EXPECT_EQ(produitVectoriel3d({0, 1, 0}, {0, 0, 1}), (t_vect3{1, 0, 0}));
  EXPECT_EQ(produitVectorielOriente3d({1, 0, 0}, {0, 1, 0}, true), (t_vect3{0, 0, -1}));
  EXPECT_EQ(produitVectorielOriente3d({1, 0, 0}, {0, 1, 0}, false), (t_vect3{0, 0, 1}));

  // Right-hand rule about +z: x goes to y.
  expectNear(rotationAutourAxe3d({0, 0, 0}, {0, 0, 1}, {1, 0, 5}, kPi / 2), {0, 1, 5});
  expectNear(rotationAutourAxe3d({1, 1, 0}, {1, 0, 0}, {1, 2, 0}, kPi / 2), {1, 1, 1});

  // Angles positive counter-clockwise.
  EXPECT_NEAR(angleVecteurs2d({1, 0}, {0, 1}), kPi / 2, kEps);
  EXPECT_NEAR(angleVecteurs2d({0, 1}, {1, 0}), -kPi / 2, kEps);

  // Signed distance positive on the right of A -> B.
  EXPECT_NEAR(distanceSigneePointDroite2d({0, -2}, {0, 0}, {5, 0}), 2.0f, kEps);
  EXPECT_NEAR(distanceSigneePointDroite2d({0, 2}, {0, 0}, {5, 0}), -2.0f, kEps);
  EXPECT_TRUE(pointADroite2d({0, 0}, {5, 0}, {1, -1}));
  EXPECT_TRUE(pointADroite2d({0, 0}, {5, 0}, {1, 0}));
  EXPECT_FALSE(pointADroite2d({0, 0}, {5, 0}, {1, 1}));

  // Turn at B positive to the left.
  EXPECT_NEAR(angleDeviation2d({0, 0}, {1, 0}, {1, 1}), kPi / 2, kEps);
  EXPECT_NEAR(angleDeviation2d({0, 0}, {1, 0}, {1, -1}), -kPi / 2, kEps);
}

TEST(VectorMathConventions, DifferencesTakeSecondMinusFirst) {
  EXPECT_EQ(difference2d({1, 2}, {4, 6}), (t_vect2{3, 4}));
  EXPECT_EQ(difference3d({1, 2, 3}, {4, 6, 8}), (t_vect3{3, 4, 5}));
  EXPECT_EQ(somme2d({1, 2}, {4, 6}), (t_vect2{5, 8}));
  EXPECT_EQ(milieu3d({0, 0, 0}, {2, 4, 6}), (t_vect3{1, 2, 3}));
  t_vect2 a{1, 1};
  ajouterVect2(a, {2, 3});
  EXPECT_EQ(a, (t_vect2{3, 4}));
}

TEST(VectorMathConventions, SecondNamesGiveTheSameResult) {
  const t_vect2 a{1.5f, -2.25f}, b{-0.75f, 3.5f};
  EXPECT_EQ(additionVect2(a, b), somme2d(a, b));
  EXPECT_EQ(multiplicationVect2(a, 3.0f), multScalaire2d(a, 3.0f));
  EXPECT_EQ(distanceEntrePoints2d(a, b), distance2d(a, b));
  EXPECT_EQ(carreDistance2d(a, b), distance2dCarre(a, b));
  EXPECT_EQ(pointsProches2d(a, b, 4.0f), egaliteTolerante2d(a, b, 4.0f));
  EXPECT_EQ(maximumReel(2.0f, 3.0f), maxReel(2.0f, 3.0f));
  EXPECT_EQ(tournerVect2(a, 0.3f), rotation2d(a, 0.3f));
}

// Operators against the functions they stand for, bit for bit: ordinary
// values, a sum that rounds, exponents far apart, overflow, subnormals and a
// spread of values from a fixed sequence.
TEST(VectorMathOperators, RoundExactlyAsTheFunctions) {
  constexpr float kMax = std::numeric_limits<float>::max();
  constexpr float kTiny = std::numeric_limits<float>::denorm_min();
  std::vector<std::array<float, 2>> paires = {
      {1.5f, -2.25f}, {0.1f, 0.2f}, {1e20f, 1e-20f}, {-1e-20f, 1e20f}, {kMax, kMax}, {-kMax, 2.0f},
      {kTiny, 3.0f * kTiny}, {std::numeric_limits<float>::min(), -0.5f}, {0.0f, -0.0f}, {16777216.0f, 1.0f}};
  std::uint32_t graine = 12345;
  const auto suivant = [&] {
    graine = graine * 1664525u + 1013904223u;
    return std::ldexp(static_cast<float>(graine >> 8) / 16777216.0f - 0.5f, static_cast<int>(graine % 60) - 30);
  };
  for (int i = 0; i < 2000; ++i) paires.push_back({suivant(), suivant()});
  const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
  const auto memes2 = [&](const t_vect2& a, const t_vect2& b) { return bits(a.x) == bits(b.x) && bits(a.y) == bits(b.y); };
  const auto memes3 = [&](const t_vect3& a, const t_vect3& b) {
    return bits(a.x) == bits(b.x) && bits(a.y) == bits(b.y) && bits(a.z) == bits(b.z);
  };
  for (const auto& [p, q] : paires) {
    SCOPED_TRACE(testing::Message() << p << ", " << q);
    const t_vect2 a{p, q}, b{q, -p};
    const t_vect3 c{p, q, -q}, d{q, p, p};
    EXPECT_TRUE(memes2(a + b, somme2d(a, b)));
    EXPECT_TRUE(memes2(a - b, difference2d(b, a)));
    EXPECT_TRUE(memes2(a * q, multScalaire2d(a, q)));
    EXPECT_TRUE(memes2(q * a, multScalaire2d(a, q)));
    EXPECT_TRUE(memes2(-a, multScalaire2d(a, -1.0f)));
    EXPECT_TRUE(memes3(c + d, somme3d(c, d)));
    EXPECT_TRUE(memes3(c - d, difference3d(d, c)));
    EXPECT_TRUE(memes3(c * p, multScalaire3d(c, p)));
    EXPECT_TRUE(memes3(p * c, multScalaire3d(c, p)));
    EXPECT_TRUE(memes3(-c, multScalaire3d(c, -1.0f)));
  }
}

// The product in double rounds once: not the product of the rounded factor.
TEST(VectorMathOperators, MultDoubleRoundsTheDoubleProduct) {
  const t_vect2 v{0.4f, -0.4f};
  EXPECT_EQ(multDouble2d(v, 0.152), (t_vect2{0.060800001f, -0.060800001f}));
  EXPECT_NE(multDouble2d(v, 0.152), v * static_cast<float>(0.152));
}

// ---------------------------------------------------------------------------
// Scalar helpers

TEST(VectorMathScalars, TroncatureToleranteSnapsOnlyWithin1e10) {
  struct Case {
    double x;
    std::int64_t expected;
  };
  const Case cases[] = {{3.0 - 1e-11, 3}, {2.5, 2}, {-2.7, -2}, {2.99, 2},
                        {-3.0 + 1e-11, -3}, {3.0 - 1e-9, 2}, {7.0, 7}, {-0.4, 0}};
  for (const Case& c : cases) EXPECT_EQ(troncatureTolerante(c.x), c.expected) << c.x;
  EXPECT_THROW(troncatureTolerante(std::nan("")), std::domain_error);
  EXPECT_THROW(troncatureTolerante(1e19), std::domain_error);
}

TEST(VectorMathScalars, SmallFormulas) {
  EXPECT_NEAR(cosHyperbolique(0.0f), 1.0f, kEps);
  EXPECT_NEAR(cosHyperbolique(1.0f), 1.5430806f, kEps);
  EXPECT_NEAR(argCosHyperbolique(cosHyperbolique(1.5f)), 1.5f, 1e-4f);
  EXPECT_EQ(argCosHyperbolique(1.0f), 0.0f);
  EXPECT_EQ(argCosHyperbolique(0.5f), 0.0f);
  EXPECT_NEAR(puissanceReelle(2.0f, 10.0f), 1024.0f, 1e-2f);
  EXPECT_EQ(puissanceReelle(0.0f, 2.0f), 0.0f);
  EXPECT_EQ(puissanceReelle(-8.0f, 1.0f / 3.0f), 0.0f);
  EXPECT_EQ(max4Reels(1, 7, -2, 3), 7.0f);
  EXPECT_EQ(minimumReel(1, -2), -2.0f);
  EXPECT_EQ(minEntier(3, -4), -4);
  EXPECT_EQ(maxEntier(3, -4), 3);
  EXPECT_EQ(signeReel(0.0f), 1);
  EXPECT_EQ(signeReel(-0.1f), -1);
  EXPECT_TRUE(reelsEgaux(1.0f, 1.0f + 5e-6f));
  EXPECT_FALSE(reelsEgaux(1.0f, 1.0f + 2e-5f));
  EXPECT_TRUE(pointDansCarre(1.0f, 1.0f, 0.0f, 0.0f, 1.5f));
  EXPECT_FALSE(pointDansCarre(1.5f, 0.0f, 0.0f, 0.0f, 1.5f));
  EXPECT_EQ(cathete(3, 5), 4.0f);
  EXPECT_EQ(cathete(5, 3), 0.0f);
  EXPECT_EQ(cathete(5, 5), 0.0f);

  std::int32_t i = 1, j = 2;
  echangerEntiers(i, j);
  EXPECT_EQ(i, 2);
  t_vect3 p{1, 2, 3}, q{4, 5, 6};
  echangerVect3(p, q);
  EXPECT_EQ(p, (t_vect3{4, 5, 6}));
}

TEST(VectorMathScalars, RacinesTrinome) {
  float x1 = kSentinel, x2 = kSentinel;
  ASSERT_TRUE(racinesTrinome(1, -3, 2, x1, x2));
  EXPECT_NEAR(x1, 1.0f, kEps);
  EXPECT_NEAR(x2, 2.0f, kEps);
  ASSERT_TRUE(racinesTrinome(1, -2, 1, x1, x2));  // double root
  EXPECT_NEAR(x1, 1.0f, kEps);
  EXPECT_NEAR(x2, 1.0f, kEps);

  // No real root, and no quadratic at all: outputs untouched.
  x1 = x2 = kSentinel;
  EXPECT_FALSE(racinesTrinome(1, 0, 1, x1, x2));
  EXPECT_FALSE(racinesTrinome(0, 2, 1, x1, x2));
  EXPECT_EQ(x1, kSentinel);
  EXPECT_EQ(x2, kSentinel);
}

TEST(VectorMathScalars, TriangleHelpers) {
  EXPECT_NEAR(hauteurTriangle(3, 4, 5, 5), 2.4f, kEps);
  EXPECT_NEAR(hauteurTriangle(3, 4, 5, 3), 4.0f, kEps);
  float height = kSentinel, foot = kSentinel, rest = kSentinel;
  hauteurEtPiedTriangle(5, 3, 4, height, foot, rest);
  EXPECT_NEAR(height, 2.4f, kEps);
  EXPECT_NEAR(foot, 1.8f, kEps);
  EXPECT_NEAR(rest, 3.2f, kEps);

  // Sides that form no triangle and zero bases give 0, never NaN.
  EXPECT_EQ(hauteurTriangle(1, 1, 5, 5), 0.0f);
  EXPECT_EQ(hauteurTriangle(3, 4, 5, 0), 0.0f);
  hauteurEtPiedTriangle(0, 3, 4, height, foot, rest);
  EXPECT_EQ(height, 0.0f);
  EXPECT_EQ(foot, 0.0f);
  EXPECT_EQ(rest, 0.0f);
}

// ---------------------------------------------------------------------------
// Lengths and null vectors

TEST(VectorMathLengths, NormsAndNormalizers) {
  EXPECT_EQ(normeVect2({3, 4}), 5.0f);
  EXPECT_EQ(normeVect2Carre({3, 4}), 25.0f);
  EXPECT_EQ(normeVect3({2, 3, 6}), 7.0f);
  EXPECT_EQ(normeVect3Carre({2, 3, 6}), 49.0f);
  EXPECT_EQ(distance3d({1, 1, 1}, {3, 4, 7}), 7.0f);
  EXPECT_EQ(distance3dCarre({1, 1, 1}, {3, 4, 7}), 49.0f);

  t_vect2 v{3, 4};
  EXPECT_EQ(normerVect2(v), 5.0f);
  expectNear(v, {0.6f, 0.8f});
  t_vect3 w{0, 0, -2};
  EXPECT_EQ(normerVect3(w), 2.0f);
  EXPECT_EQ(w, (t_vect3{0, 0, -1}));

  // A null vector stays null and reports length 0.
  t_vect2 nul2{};
  EXPECT_EQ(normerVect2(nul2), 0.0f);
  EXPECT_EQ(nul2, (t_vect2{0, 0}));
  t_vect3 nul3{};
  EXPECT_EQ(normerVect3(nul3), 0.0f);
  EXPECT_EQ(nul3, (t_vect3{0, 0, 0}));

  // A subnormal vector still comes out unit length, not infinite.
  t_vect2 tiny{1e-45f, 0.0f};
  normerVect2(tiny);
  EXPECT_EQ(tiny, (t_vect2{1, 0}));
}

TEST(VectorMathLengths, ShorteningAndPointsOnLines) {
  expectNear(raccourcirVect2({3, 4}, 2.5f), {1.5f, 2.0f});
  EXPECT_EQ(raccourcirVect2({0, 0}, 2.5f), (t_vect2{0, 0}));
  expectNear(pointSurDroite2d({1, 1}, {2, 0}, 1.5f), {4, 1});  // D not normalized
  expectNear(pointSurDroite3d({1, 1, 1}, {0, 0, 5}, 2.0f), {1, 1, 3});  // D normalized
  EXPECT_EQ(pointSurDroite3d({1, 1, 1}, {0, 0, 0}, 2.0f), (t_vect3{1, 1, 1}));
  EXPECT_EQ(vect3VersVect2({1, 2, 3}), (t_vect2{1, 2}));
  EXPECT_EQ(vect2VersVect3({1, 2}, 7), (t_vect3{1, 2, 7}));
  expectNear(divScalaire2d({3, 6}, 3.0f), {1, 2});
  EXPECT_THROW(divScalaire2d({3, 6}, 0.0f), std::domain_error);
}

TEST(VectorMathLengths, TolerantEquality) {
  EXPECT_TRUE(egaliteTolerante2d({1, 1}, {1.05f, 0.95f}, 0.1f));
  EXPECT_FALSE(egaliteTolerante2d({1, 1}, {1.2f, 1}, 0.1f));
  EXPECT_TRUE(egaliteVect3({1, 2, 3}, {1, 2, 3.000005f}));
  EXPECT_FALSE(egaliteVect3({1, 2, 3}, {1, 2, 3.0001f}));
  EXPECT_FALSE(egaliteTolerante3d({0, 0, 0}, {0, 0, 0.1f}, 0.1f));
}

TEST(VectorMathLengths, RotationZWritesOnlyXAndY) {
  t_vect3 out{0, 0, 42};
  rotationZVect3({1, 0, 7}, kPi / 2, out);
  expectNear(out, {0, 1, 42});
}

// ---------------------------------------------------------------------------
// Angles

TEST(VectorMathAngles, AngleVecteurs2d) {
  struct Case {
    t_vect2 a, b;
    float expected;
  };
  const Case cases[] = {
      {{1, 0}, {-1, 0}, kPi},            // opposite: +pi
      {{0, 1}, {0, -1}, kPi},
      {{1, 0}, {0, 1}, kPi / 2},
      {{1, 0}, {1, 1}, kPi / 4},
      {{1, 0}, {-1, -1}, -3 * kPi / 4},  // obtuse clockwise
      {{1, 0}, {-1, 1}, 3 * kPi / 4},
      {{0, 0}, {1, 0}, 0},               // null vector
      {{1, 0}, {1e-13f, -1e-13f}, 0},    // below 1e-12 counts as null
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(angleVecteurs2d(c.a, c.b), c.expected, kEps) << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
  }
}

TEST(VectorMathAngles, AnglePolaireInZeroToTwoPi) {
  struct Case {
    float x, y, expected;
  };
  const Case cases[] = {
      {0, 0, kPi},  {1, 0, 0},           {0, -1, 3 * kPi / 2}, {1, -1, 7 * kPi / 4},
      {0, 1, kPi / 2}, {-1, 0, kPi},     {-1, 1, 3 * kPi / 4}, {-1, -1, 5 * kPi / 4},
  };
  for (const Case& c : cases) EXPECT_NEAR(anglePolaire(c.x, c.y), c.expected, kEps) << c.x << "," << c.y;

  EXPECT_NEAR(angleEntreDirections2d(1, 0, 0, 1), kPi / 2, kEps);
  EXPECT_NEAR(angleEntreDirections2d(0, 1, 1, 0), 3 * kPi / 2, kEps);
  EXPECT_NEAR(angleEntreDirections2d(1, 1, 1, 1), 0.0f, kEps);
}

TEST(VectorMathAngles, ThreeDimensionalAngles) {
  EXPECT_NEAR(angleVecteurs3d({1, 0, 0}, {0, 1, 0}), kPi / 2, kEps);
  EXPECT_NEAR(angleVecteurs3d({1, 0, 0}, {-1, 1, 0}), 3 * kPi / 4, kEps);
  EXPECT_NEAR(angleVecteurs3d({1, 0, 0}, {-1, 0, 0}), kPi, kEps);
  EXPECT_NEAR(angleVecteurs3d({1, 0, 0}, {1, 0, 0}), 0.0f, kEps);
  EXPECT_NEAR(angleVecteurs3dSigne({1, 0, 0}, {0, 1, 0}, {0, 0, 1}), kPi / 2, kEps);
  EXPECT_NEAR(angleVecteurs3dSigne({1, 0, 0}, {0, 1, 0}, {0, 0, -1}), -kPi / 2, kEps);
  EXPECT_NEAR(angleNonOrienteVecteurs3d({1, 0, 0}, {-1, 1, 0}), 3 * kPi / 4, kEps);
  EXPECT_EQ(angleNonOrienteVecteurs3d({0, 0, 0}, {1, 0, 0}), 3.14f);
  EXPECT_NEAR(angleVecteursProduit3d({1, 0, 0}, {-1, 0, 0}, {0, 0, 0}), kPi, kEps);

  // Seen from +z, x to y is +90 degrees; the z parts are projected away.
  const t_vect3 N{0, 0, 1}, U{1, 0, 0}, V{0, 1, 0};
  EXPECT_NEAR(angleProjeteDansPlan(N, U, V, {1, 0, 3}, {0, 2, -4}), kPi / 2, kEps);
  EXPECT_NEAR(angleProjeteDansPlan(N, U, V, {0, 2, -4}, {1, 0, 3}), -kPi / 2, kEps);
}

// ---------------------------------------------------------------------------
// Distances and projections

TEST(VectorMathDistances, ProjectionsOnLines) {
  expectNear(projectionPointDroite2d({2, 3}, {0, 1}, {4, 0}), {2, 1});
  expectNear(projectionPointDroite3d({2, 3, 4}, {0, 0, 0}, {0, 0, 2}), {0, 0, 4});
  EXPECT_NEAR(abscisseProjetee2d({2, 3}, {0, 1}, {4, 1}), 2.0f, kEps);
  expectNear(piedPerpendiculaire2d({0, 2}, {0, 0}, {2, 2}), {1, 1});
  EXPECT_EQ(piedPerpendiculaire2d({5, 2}, {1, 0}, {1, 3}), (t_vect2{1, 2}));
  EXPECT_NEAR(distancePointDroite3d({0, 3, 4}, {-1, 0, 0}, {1, 0, 0}), 5.0f, kEps);
  EXPECT_NEAR(distancePointDroiteAngles2d({0, 0}, {4, 0}, {3, -3}), 3.0f, 1e-4f);
  expectNear(projectionPointPlan({0, 0, 2}, {0, 0, 1}, {3, 4, 7}), {3, 4, 2});
  EXPECT_EQ(projectionPointPlan({0, 0, 2}, {0, 0, 1}, {3, 4, 2}), (t_vect3{3, 4, 2}));
}

TEST(VectorMathDistances, DegenerateLinesGiveDefinedValues) {
  // A null direction or a line through one point: no NaN.
  EXPECT_EQ(projectionPointDroite2d({2, 3}, {1, 1}, {0, 0}), (t_vect2{1, 1}));
  EXPECT_EQ(projectionPointDroite3d({2, 3, 4}, {1, 1, 1}, {0, 0, 0}), (t_vect3{1, 1, 1}));
  EXPECT_EQ(distanceSigneePointDroite2d({2, 3}, {1, 1}, {1, 1}), 0.0f);
  EXPECT_EQ(abscisseProjetee2d({2, 3}, {1, 1}, {1, 1}), 0.0f);
  EXPECT_NEAR(distancePointDroite3d({4, 5, 1}, {1, 1, 1}, {1, 1, 1}), 5.0f, kEps);
  EXPECT_EQ(piedPerpendiculaire2d({5, 2}, {1, 1}, {1, 1}), (t_vect2{1, 2}));
}

TEST(VectorMathDistances, PointToSegment2d) {
  struct Case {
    t_vect2 P, A, B, nearest;
  };
  const Case cases[] = {
      {{2, 3}, {0, 0}, {4, 0}, {2, 0}},    // foot inside
      {{-3, 4}, {0, 0}, {4, 0}, {0, 0}},   // before A
      {{7, -4}, {0, 0}, {4, 0}, {4, 0}},   // past B
      {{0, 0}, {0, 0}, {4, 0}, {0, 0}},    // on A: the foot itself
      {{1, 1}, {2, 2}, {2, 2}, {2, 2}},    // degenerate segment
  };
  for (const Case& c : cases) {
    expectNear(pointLePlusProcheSegment2d(c.P, c.A, c.B), c.nearest);
    EXPECT_NEAR(distancePointSegment2d(c.P, c.A, c.B), distance2d(c.P, c.nearest), kEps);
    EXPECT_NEAR(distancePointSegment2dCarre(c.P, c.A, c.B), distance2dCarre(c.P, c.nearest), kEps);
  }
}

TEST(VectorMathDistances, PointToSegment3d) {
  struct Case {
    t_vect3 P, A, B, nearest;
  };
  const Case cases[] = {
      {{2, 3, 0}, {0, 0, 0}, {4, 0, 0}, {2, 0, 0}},
      {{-3, 4, 0}, {0, 0, 0}, {4, 0, 0}, {0, 0, 0}},
      {{7, 0, 4}, {0, 0, 0}, {4, 0, 0}, {4, 0, 0}},
      {{1, 1, 1}, {2, 2, 2}, {2, 2, 2}, {2, 2, 2}},
  };
  for (const Case& c : cases) {
    expectNear(pointLePlusProcheSegment3d(c.P, c.A, c.B), c.nearest);
    EXPECT_NEAR(distancePointSegment3d(c.P, c.A, c.B), distance3d(c.P, c.nearest), kEps);
    EXPECT_NEAR(distancePointSegment3dCarre(c.P, c.A, c.B), distance3dCarre(c.P, c.nearest), kEps);
  }
}

TEST(VectorMathDistances, DistanceDroites3dCarre) {
  // Skew lines: x axis and the line z = 2 along y.
  EXPECT_NEAR(distanceDroites3dCarre({0, 0, 0}, {1, 0, 0}, {5, 5, 2}, {0, 1, 0}), 4.0f, kEps);
  // Parallel directions: squared distance between the given points.
  EXPECT_NEAR(distanceDroites3dCarre({0, 0, 0}, {1, 0, 0}, {3, 4, 0}, {2, 0, 0}), 25.0f, kEps);
}

TEST(VectorMathDistances, SegmentProcheDuPoint2d) {
  struct Case {
    t_vect2 P;
    float limit, margin;
    bool expected;
  };
  const t_vect2 A{0, 0}, B{10, 0};
  const Case cases[] = {
      {{5, 1}, 2, 0, true},      // foot inside, close
      {{5, 1}, 2, 1, false},     // margin pushes it out
      {{5, 3}, 2, 0, false},     // too far from the line
      {{-1, 0.5f}, 2, 0, true},  // foot outside, near A
      {{-3, 0.5f}, 2, 0, false}, // foot outside, far from both ends
      {{11, 0}, 2, 0, true},     // beyond B but within limit of it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(segmentProcheDuPoint2d(c.P, A, B, c.limit, c.margin), c.expected) << c.P.x << "," << c.P.y;
  }
}

TEST(VectorMathDistances, PointDansTriangle2dBothOrientations) {
  struct Case {
    t_vect2 P;
    bool inside;
  };
  const t_vect2 A{0, 0}, B{4, 0}, C{0, 4};
  const Case cases[] = {
      {{1, 1}, true}, {{2, 0}, true}, {{2, 2}, true}, {{0, 0}, true},
      {{4, 0}, true}, {{3, 3}, false}, {{-1, 1}, false},
  };
  for (const Case& c : cases) {
    float d1 = kSentinel, d2 = kSentinel;
    EXPECT_EQ(pointDansTriangle2d(c.P, A, B, C, d1, false), c.inside) << c.P.x << "," << c.P.y;
    EXPECT_EQ(pointDansTriangle2d(c.P, A, C, B, d2, false), c.inside) << c.P.x << "," << c.P.y;
    EXPECT_NEAR(d1, d2, kEps);
  }

  float dist2 = kSentinel;
  EXPECT_FALSE(pointDansTriangle2d({3, 3}, A, B, C, dist2, true));
  EXPECT_NEAR(dist2, 2.0f, kEps);  // to the hypotenuse, sqrt(2) away
  dist2 = kSentinel;
  EXPECT_TRUE(pointDansTriangle2d({1, 1}, A, B, C, dist2, true));
  EXPECT_EQ(dist2, kSentinel);  // skipped
  EXPECT_TRUE(pointDansTriangle2d({1, 1}, A, B, C, dist2, false));
  EXPECT_NEAR(dist2, 1.0f, kEps);

  // A degenerate edge: false, distance still given.
  EXPECT_FALSE(pointDansTriangle2d({0, 0}, A, A, C, dist2, true));
  EXPECT_NEAR(dist2, 0.0f, kEps);
}

TEST(VectorMathDistances, InterpolationsAndDevelopedPoints) {
  const t_vect2 Q00{0, 0}, Q10{10, 0}, Q01{0, 20}, Q11{10, 30};
  expectNear(interpolationBilineaire2d({1, 1}, {1, 1}, {2, 2}, Q00, Q10, Q01, Q11), Q00);
  expectNear(interpolationBilineaire2d({3, 3}, {1, 1}, {2, 2}, Q00, Q10, Q01, Q11), Q11);
  expectNear(interpolationBilineaire2d({2, 2}, {1, 1}, {2, 2}, Q00, Q10, Q01, Q11), {5, 12.5f});
  // A zero-width cell: P sits at its start on that axis.
  expectNear(interpolationBilineaire2d({2, 2}, {1, 1}, {0, 2}, Q00, Q10, Q01, Q11), {0, 10});

  expectNear(interpolerSegment3dSelon2d({0, 0}, {4, 0}, {1, 0}, {0, 0, 0}, {0, 0, 8}), {0, 0, 2});
  expectNear(interpolerSegment3dSelon2d({0, 0}, {0, 4}, {0, 3}, {0, 0, 0}, {0, 0, 8}), {0, 0, 6});
  expectNear(interpolerSegment3dSelon2d({0, 0}, {0, 0}, {3, 3}, {1, 2, 3}, {0, 0, 8}), {1, 2, 3});
  // d = (0, -4): y, the axis it runs along, though its component is negative.
  expectNear(interpolerSegment3dSelon2d({0, 0}, {0, -4}, {0, -1}, {0, 0, 0}, {0, 0, 8}), {0, 0, 2});

  // Axis O -> A along +x in 3D, laid on O2 -> A2 along +y in 2D.
  t_vect2 point;
  float dist = kSentinel;
  placerPointDeveloppe({0, 0, 0}, {1, 0, 0}, {2, 0, 3}, {1, 1}, {1, 5}, point, dist, false);
  EXPECT_NEAR(dist, 3.0f, kEps);
  expectNear(point, {4, 3});  // to the right of +y
  placerPointDeveloppe({0, 0, 0}, {1, 0, 0}, {2, 0, 3}, {1, 1}, {1, 5}, point, dist, true);
  expectNear(point, {-2, 3});
}

// ---------------------------------------------------------------------------
// Intersections

TEST(VectorMathIntersections, DroiteSegmentCodesAroundTheWindow) {
  // Segment B C along x from 0 to 10; a vertical line at x = 10*s.
  struct Case {
    float x;
    int code;
  };
  const Case cases[] = {
      {5.0f, kCodeSurSegment},      {10.00005f, kCodeSurSegment},  // s in (1, 1.00001]
      {10.001f, kCodeApresSegment}, {-0.00005f, kCodeSurSegment},  // s in [-1e-5, 0)
      {-0.001f, kCodeAvantSegment}, {0.0f, kCodeSurSegment},
  };
  for (const Case& c : cases) {
    t_vect2 point;
    int code = -1;
    float t = 0.0f, s = 0.0f;
    intersectionDroiteSegment2d({c.x, 5}, {0, 0}, {10, 0}, {0, -1}, point, code, t, s);
    EXPECT_EQ(code, c.code) << c.x;
    EXPECT_NEAR(t, 5.0f, kEps);
    EXPECT_NEAR(s, c.x / 10, 1e-6f);
    expectNear(point, {c.x, 0});
  }

  // Exactly parallel: code 3, everything else untouched.
  t_vect2 point = kSentinel2;
  int code = -1;
  float t = kSentinel, s = kSentinel;
  intersectionDroiteSegment2d({0, 5}, {0, 0}, {10, 0}, {1, 0}, point, code, t, s);
  EXPECT_EQ(code, kCodeParallele);
  EXPECT_EQ(point, kSentinel2);
  EXPECT_EQ(t, kSentinel);
  EXPECT_EQ(s, kSentinel);
}

TEST(VectorMathIntersections, SegmentCercleReturnsFirstChordFromAngleZero) {
  t_vect2 point = kSentinel2;
  // Crosses the unit circle near 17 and 163 degrees; the chord at 17 degrees
  // comes first although the other crossing is nearer A.
  ASSERT_TRUE(intersectionSegmentCercle2d({-2, 0.3f}, {2, 0.3f}, {0, 0}, 1.0f, point));
  EXPECT_GT(point.x, 0.9f);
  EXPECT_NEAR(point.y, 0.3f, kEps);
  EXPECT_NEAR(normeVect2(point), 1.0f, 0.01f);

  // Shifted centre and radius.
  ASSERT_TRUE(intersectionSegmentCercle2d({5, 5}, {5, 20}, {5, 5}, 3.0f, point));
  expectNear(point, {5, 8}, 0.01f);

  // Outside the circle, or stopping short of it: not found, point untouched.
  point = kSentinel2;
  EXPECT_FALSE(intersectionSegmentCercle2d({-2, 3}, {2, 3}, {0, 0}, 1.0f, point));
  EXPECT_FALSE(intersectionSegmentCercle2d({-2, 0}, {-1.5f, 0}, {0, 0}, 1.0f, point));
  EXPECT_EQ(point, kSentinel2);
}

TEST(VectorMathIntersections, DroiteCercleAndSphere) {
  t_vect2 a = kSentinel2, b = kSentinel2;
  ASSERT_TRUE(intersectionDroiteCercle2d({0, 0}, {-5, 0}, {1, 0}, 2.0f, a, b));
  expectNear(a, {-2, 0});
  expectNear(b, {2, 0});
  // Tangent: a hit with two equal points.
  ASSERT_TRUE(intersectionDroiteCercle2d({0, 0}, {-5, 2}, {1, 0}, 2.0f, a, b));
  expectNear(a, {0, 2});
  expectNear(b, {0, 2});
  // Miss, and a null direction: false, untouched.
  a = b = kSentinel2;
  EXPECT_FALSE(intersectionDroiteCercle2d({0, 0}, {-5, 3}, {1, 0}, 2.0f, a, b));
  EXPECT_FALSE(intersectionDroiteCercle2d({0, 0}, {0, 1}, {0, 0}, 2.0f, a, b));
  EXPECT_EQ(a, kSentinel2);
  EXPECT_EQ(b, kSentinel2);

  t_vect3 p = kSentinel3, q = kSentinel3;
  ASSERT_TRUE(intersectionDroiteSphere({0, 0, -5}, {0, 0, 2}, {0, 0, 0}, 1.0f, p, q));
  expectNear(p, {0, 0, -1});
  expectNear(q, {0, 0, 1});
  // Tangent: not a crossing for the sphere; untouched.
  p = q = kSentinel3;
  EXPECT_FALSE(intersectionDroiteSphere({1, 0, -5}, {0, 0, 1}, {0, 0, 0}, 1.0f, p, q));
  EXPECT_FALSE(intersectionDroiteSphere({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 1.0f, p, q));
  EXPECT_EQ(p, kSentinel3);
  EXPECT_EQ(q, kSentinel3);
}

TEST(VectorMathIntersections, Segments2d) {
  struct Case {
    t_vect2 A, U, B, V;
    bool found;
    t_vect2 point;
  };
  const Case cases[] = {
      {{0, 0}, {2, 2}, {0, 2}, {2, -2}, true, {1, 1}},    // crossing
      {{0, 0}, {2, 0}, {1, 0}, {0, 3}, true, {1, 0}},     // T on the first
      {{0, 0}, {2, 0}, {2, 0}, {0, 3}, true, {2, 0}},     // shared end, bounds included
      {{0, 0}, {2, 0}, {3, -1}, {0, 3}, false, {}},       // beyond the end
      {{0, 0}, {2, 0}, {2, 0}, {3, 0}, true, {2, 0}},     // collinear, B = A + U
      {{0, 0}, {2, 0}, {-3, 0}, {3, 0}, true, {0, 0}},    // collinear, A = B + V
      {{0, 0}, {2, 0}, {0, 0}, {-1, 0}, true, {0, 0}},    // collinear, A = B
      {{0, 0}, {4, 0}, {1, 0}, {2, 0}, false, {}},        // overlap, no shared end
      {{0, 0}, {4, 0}, {0, 1}, {4, 0}, false, {}},        // parallel apart
  };
  for (const Case& c : cases) {
    t_vect2 point = kSentinel2;
    EXPECT_EQ(intersectionSegments2d(c.A, c.U, c.B, c.V, point), c.found) << c.B.x << "," << c.B.y;
    expectNear(point, c.found ? c.point : kSentinel2);
  }
}

TEST(VectorMathIntersections, Droites2d) {
  t_vect2 point = kSentinel2;
  ASSERT_TRUE(intersectionDroites2d({0, 0}, {1, 0}, {5, 5}, {0, 1}, point));
  expectNear(point, {5, 0});
  // Lines cross outside the unit parameter range: still a hit for lines.
  ASSERT_TRUE(intersectionDroites2d({0, 0}, {1, 1}, {10, 0}, {0, 1}, point));
  expectNear(point, {10, 10});

  // Equal directions: false even for the same line.
  point = kSentinel2;
  EXPECT_FALSE(intersectionDroites2d({0, 0}, {1, 0}, {0, 0}, {1, 0}, point));
  EXPECT_EQ(point, kSentinel2);
  // U = 2V: the end-point rule.
  ASSERT_TRUE(intersectionDroites2d({0, 0}, {2, 0}, {2, 0}, {1, 0}, point));
  EXPECT_EQ(point, (t_vect2{2, 0}));
  EXPECT_FALSE(intersectionDroites2d({0, 0}, {2, 0}, {5, 0}, {1, 0}, point));
}

TEST(VectorMathIntersections, SlopeFormLinesAndSegments) {
  struct Case {
    t_vect2 P1, P2, P3, P4;
    bool line;
    bool segment;
    t_vect2 point;  // where the line version puts it
  };
  const Case cases[] = {
      // Crossing inside both segments.
      {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true, true, {1, 1}},
      // Crossing outside the second segment.
      {{0, 0}, {2, 2}, {3, 0}, {4, -1}, true, false, {1.5f, 1.5f}},
      // Collinear horizontal segments overlapping on [2, 4]: the y ranges are
      // equal, so the segments are said not to meet.
      {{0, 0}, {4, 0}, {2, 0}, {6, 0}, true, false, {3, 0}},
      // Collinear sloped segments overlapping on x in [1, 2].
      {{0, 0}, {2, 2}, {1, 1}, {3, 3}, true, true, {1.5f, 1.5f}},
      // Parallel, different intercepts.
      {{0, 0}, {2, 2}, {0, 1}, {2, 3}, false, false, {0, 0}},
      // First vertical.
      {{1, -1}, {1, 1}, {0, 0}, {2, 2}, true, true, {1, 1}},
      {{1, 2}, {1, 3}, {0, 0}, {2, 2}, true, false, {1, 1}},
      // Second vertical.
      {{0, 0}, {2, 2}, {1, -1}, {1, 1}, true, true, {1, 1}},
      // Both vertical, same x, overlapping on y in [1, 2].
      {{0, 0}, {0, 2}, {0, 1}, {0, 3}, true, true, {0, 1.5f}},
      // Both vertical, apart.
      {{0, 0}, {0, 2}, {1, 1}, {1, 3}, false, false, {0, 0}},
  };
  for (const Case& c : cases) {
    t_vect2 point = kSentinel2;
    EXPECT_EQ(intersectionDroitesPentes2d(c.P1, c.P2, c.P3, c.P4, point), c.line) << c.P3.x << "," << c.P3.y;
    expectNear(point, c.point);
    EXPECT_EQ(intersectionSegmentsPentes2d(c.P1, c.P2, c.P3, c.P4, point), c.segment) << c.P3.x << "," << c.P3.y;
  }

  // The collinear horizontal case gives (0, 0) when the segments "do not meet".
  t_vect2 point = kSentinel2;
  intersectionSegmentsPentes2d({0, 0}, {4, 0}, {2, 0}, {6, 0}, point);
  EXPECT_EQ(point, (t_vect2{0, 0}));
}

TEST(VectorMathIntersections, DroitePolygone3dSeenFromAbove) {
  // Open polyline: a square of side 2 without its closing edge.
  const std::vector<t_vect3> polygon{{0, 0, 0}, {2, 0, 2}, {2, 2, 4}, {0, 2, 6}};
  t_vect3 first = kSentinel3, second = kSentinel3;

  EXPECT_EQ(intersectionDroitePolygone3d(polygon, {0, 1}, {1, -5}, first, second), 2);
  expectNear(first, {1, 0, 1});
  expectNear(second, {1, 2, 5});
  // Reversed direction: the order follows D.
  EXPECT_EQ(intersectionDroitePolygone3d(polygon, {0, -1}, {1, -5}, first, second), 2);
  expectNear(first, {1, 2, 5});
  expectNear(second, {1, 0, 1});

  // Through the shared vertex (2, 0): counted once, then the next crossing.
  EXPECT_EQ(intersectionDroitePolygone3d(polygon, {1, -1}, {0, 2}, first, second), 2);
  expectNear(first, {0, 2, 6}, 1e-4f);
  expectNear(second, {2, 0, 2}, 1e-4f);

  // The closing edge x = 0 is not tested: only one crossing.
  first = second = kSentinel3;
  EXPECT_EQ(intersectionDroitePolygone3d(polygon, {1, 0}, {-5, 1}, first, second), 1);
  expectNear(first, {2, 1, 3});
  EXPECT_EQ(second, kSentinel3);

  // Fewer than two vertices: nothing found, nothing written.
  first = kSentinel3;
  EXPECT_EQ(intersectionDroitePolygone3d(std::span(polygon).first(1), {0, 1}, {1, -5}, first, second), 0);
  EXPECT_EQ(intersectionDroitePolygone3d(std::span<const t_vect3>{}, {0, 1}, {1, -5}, first, second), 0);
  EXPECT_EQ(first, kSentinel3);
}

TEST(VectorMathIntersections, LinesAgainstPlanes) {
  t_vect3 point;
  float t = kSentinel;
  ASSERT_TRUE(intersectionDroitePlan({0, 0, 2}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 1, 4}, point, t));
  expectNear(point, {1, 1, 2});
  EXPECT_NEAR(t, 0.5f, kEps);
  EXPECT_FALSE(intersectionDroitePlan({0, 0, 2}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {5, 1, 0}, point, t));
  EXPECT_EQ(point, (t_vect3{0, 0, 0}));
  EXPECT_EQ(t, 0.0f);

  // Plane z = 3: 0x + 0y + 1z - 3 = 0.
  bool parallel = false;
  point = kSentinel3;
  intersectionDroitePlanEquation({1, 2, 0}, {0, 0, 2}, 0, 0, 1, -3, parallel, point);
  EXPECT_FALSE(parallel);
  expectNear(point, {1, 2, 3});
  intersectionDroite2PointsPlanEquation({0, 0, 1}, {2, 2, 5}, 0, 0, 1, -3, parallel, point);
  EXPECT_FALSE(parallel);
  expectNear(point, {1, 1, 3});
  point = kSentinel3;
  intersectionDroitePlanEquation({1, 2, 0}, {1, 0, 0}, 0, 0, 1, -3, parallel, point);
  EXPECT_TRUE(parallel);
  EXPECT_EQ(point, kSentinel3);

  bool degenerate = true;
  intersectionDroitePlanVecteurs({1, 1, 0}, {1, 1, 4}, {0, 0, 2}, {1, 0, 0}, {0, 1, 0}, degenerate, point);
  EXPECT_FALSE(degenerate);
  expectNear(point, {1, 1, 2});
  // U and V along one line, or null: no plane.
  point = kSentinel3;
  intersectionDroitePlanVecteurs({1, 1, 0}, {1, 1, 4}, {0, 0, 2}, {1, 0, 0}, {2, 0, 0}, degenerate, point);
  EXPECT_TRUE(degenerate);
  intersectionDroitePlanVecteurs({1, 1, 0}, {1, 1, 4}, {0, 0, 2}, {0, 0, 0}, {0, 1, 0}, degenerate, point);
  EXPECT_TRUE(degenerate);
  EXPECT_EQ(point, kSentinel3);
}

TEST(VectorMathIntersections, PlanesCirclesAndSpheres) {
  t_vect3 point = kSentinel3, direction;
  // x = 1 and z = 2 meet along y.
  ASSERT_TRUE(intersectionPlans({1, 0, 0}, {1, 0, 0}, {0, 0, 2}, {0, 0, 1}, point, direction));
  EXPECT_EQ(point.x, 1.0f);
  EXPECT_EQ(point.z, 2.0f);
  EXPECT_EQ(direction, (t_vect3{0, -1, 0}));

  // Planes whose common line has no x component: setting x to 0 would leave a
  // singular system, so another coordinate is used.
  const t_vect3 N1{1, 1, 1}, N2{2, 1, 1}, P1{1, 0, 0}, P2{0, 3, 0};
  ASSERT_TRUE(intersectionPlans(P1, N1, P2, N2, point, direction));
  EXPECT_NEAR(produitScalaire3d(N1, difference3d(P1, point)), 0.0f, 1e-4f);
  EXPECT_NEAR(produitScalaire3d(N2, difference3d(P2, point)), 0.0f, 1e-4f);

  // Parallel planes: false, point untouched, direction null.
  point = kSentinel3;
  EXPECT_FALSE(intersectionPlans({0, 0, 0}, {0, 0, 1}, {0, 0, 5}, {0, 0, 2}, point, direction));
  EXPECT_EQ(point, kSentinel3);
  EXPECT_EQ(direction, (t_vect3{0, 0, 0}));

  // Unit circle in z = 0 against the plane x = 0.5.
  t_vect3 first = kSentinel3, second = kSentinel3;
  ASSERT_TRUE(intersectionCerclePlan({0, 0, 0}, {0, 0, 1}, {0.5f, 0, 0}, 1.0f, {1, 0, 0}, first, second));
  EXPECT_NEAR(first.x, 0.5f, kEps);
  EXPECT_NEAR(second.x, 0.5f, kEps);
  EXPECT_NEAR(std::abs(first.y), std::sqrt(0.75f), kEps);
  EXPECT_NEAR(first.y, -second.y, kEps);
  EXPECT_NEAR(first.z, 0.0f, kEps);
  first = second = kSentinel3;
  EXPECT_FALSE(intersectionCerclePlan({0, 0, 0}, {0, 0, 1}, {2, 0, 0}, 1.0f, {1, 0, 0}, first, second));
  EXPECT_FALSE(intersectionCerclePlan({0, 0, 0}, {0, 0, 1}, {0, 0, 2}, 1.0f, {0, 0, 1}, first, second));
  EXPECT_EQ(first, kSentinel3);

  t_vect3 centre = kSentinel3, axis = kSentinel3;
  float radius = kSentinel;
  ASSERT_TRUE(intersectionSpheres({0, 0, 0}, {2, 0, 0}, std::sqrt(2.0f), std::sqrt(2.0f), centre, axis, radius));
  expectNear(centre, {1, 0, 0});
  expectNear(axis, {1, 0, 0});
  EXPECT_NEAR(radius, 1.0f, kEps);
  ASSERT_TRUE(intersectionSpheres({0, 0, 0}, {0, 2, 0}, 2.0f, 1.0f, centre, axis, radius));
  expectNear(centre, {0, 1.75f, 0});
  EXPECT_NEAR(radius, std::sqrt(4.0f - 1.75f * 1.75f), kEps);
  ASSERT_TRUE(intersectionSpheres({0, 0, 0}, {0, 2, 0}, 1.0f, 2.0f, centre, axis, radius));
  expectNear(centre, {0, 0.25f, 0});

  // Apart, one inside the other, concentric: false, untouched.
  centre = axis = kSentinel3;
  radius = kSentinel;
  EXPECT_FALSE(intersectionSpheres({0, 0, 0}, {5, 0, 0}, 1.0f, 1.0f, centre, axis, radius));
  EXPECT_FALSE(intersectionSpheres({0, 0, 0}, {0.5f, 0, 0}, 3.0f, 1.0f, centre, axis, radius));
  EXPECT_FALSE(intersectionSpheres({0, 0, 0}, {0, 0, 0}, 1.0f, 1.0f, centre, axis, radius));
  EXPECT_EQ(centre, kSentinel3);
  EXPECT_EQ(axis, kSentinel3);
  EXPECT_EQ(radius, kSentinel);
}

// ---------------------------------------------------------------------------
// Arcs, ellipses, offsets

TEST(VectorMathArcs, PointSurArc2dEndsAndSense) {
  const t_vect2 P1{1, 0}, P2{0, 1};
  const float h = std::sqrt(0.5f);
  struct Case {
    float r;
    bool counterClockwise;
    t_vect2 middle;
  };
  const Case cases[] = {
      {-1, true, {h, h}},     // centre at the origin, short way counter-clockwise
      {-1, false, {-h, -h}},  // same centre, long way clockwise
      {1, false, {1 - h, 1 - h}},     // centre at (1, 1), short way clockwise
      {1, true, {1 + h, 1 + h}},      // same centre, long way counter-clockwise
  };
  for (const Case& c : cases) {
    expectNear(pointSurArc2d(P1, P2, 4, c.r, 0, c.counterClockwise), P1);
    expectNear(pointSurArc2d(P1, P2, 4, c.r, 4, c.counterClockwise), P2);
    expectNear(pointSurArc2d(P1, P2, 4, c.r, 2, c.counterClockwise), c.middle);
  }
  EXPECT_EQ(pointSurArc2d(P1, P2, 0, 1.0f, 0, true), P1);
}

TEST(VectorMathArcs, HalfCircleSenseFollowsTheSignOfR) {
  const t_vect2 P1{1, 0}, P2{-1, 0};
  for (const bool ccw : {true, false}) {
    // r > 0: counter-clockwise through (0, 1); r < 0: clockwise through (0, -1).
    expectNear(pointSurArc2d(P1, P2, 2, 1.0f, 1, ccw), {0, 1});
    expectNear(pointSurArc2d(P1, P2, 2, -1.0f, 1, ccw), {0, -1});
    // Every station stays on the half circle: no extra turn.
    for (int k = 0; k <= 6; ++k) EXPECT_GE(pointSurArc2d(P1, P2, 6, 1.0f, k, ccw).y, -kEps) << k;
    expectNear(pointSurArc2d(P1, P2, 6, 1.0f, 6, ccw), P2);
  }
}

TEST(VectorMathArcs, EllipseAndOffsets) {
  expectNear(pointEllipse(2, 1, 0), {2, 0, 0});
  expectNear(pointEllipse(2, 1, kPi / 2), {0, 1, 0});
  expectNear(pointEllipse(0, 3, kPi), {-3, 0, 0});
  expectNear(pointEllipse(3, 0, kPi / 2), {0, 3, 0});

  const t_vect2 A{0, 0}, B{1, 0}, C{1, 1};  // left turn at B
  expectNear(pointDecale2d(A, B, C, true, false, false, 0.1f), {0.9f, 0.1f});   // inside mitre
  expectNear(pointDecale2d(A, B, C, false, false, false, 0.1f), {1.1f, -0.1f}); // outside mitre
  expectNear(pointDecale2d(A, B, C, true, true, false, 0.1f), {0.9f, 0});       // square to B C
  expectNear(pointDecale2d(A, B, C, true, false, true, 0.1f), {1, 0.1f});       // square to A B
  // Straight on: plain offset.
  expectNear(pointDecale2d(A, B, {2, 0}, true, false, false, 0.5f), {1, 0.5f});
  // Full reversal: square to the way back, finite.
  expectNear(pointDecale2d(A, B, A, true, false, false, 0.5f), {1, -0.5f});
}

// ---------------------------------------------------------------------------
// Profile, sampling, solvers

TEST(VectorMathProfile, TwoParabolaCamber) {
  for (const float p : {0.0f, -0.2f, 1.0f, 1.5f}) EXPECT_EQ(creuxProfilDeuxParaboles(0.3f, 0.1f, p), 0.0f);
  for (const float p : {0.3f, 0.45f, 0.6f}) {
    EXPECT_NEAR(creuxProfilDeuxParaboles(p, 0.1f, p), 0.1f, 1e-6f) << p;
    EXPECT_NEAR(creuxProfilDeuxParaboles(0.0f, 0.1f, p), 0.0f, 1e-6f) << p;
    EXPECT_NEAR(creuxProfilDeuxParaboles(1.0f, 0.1f, p), 0.0f, 1e-6f) << p;
    EXPECT_LT(creuxProfilDeuxParaboles(p - 0.01f, 0.1f, p), 0.1f);
    EXPECT_LT(creuxProfilDeuxParaboles(p + 0.01f, 0.1f, p), 0.1f);
  }
  const t_vect5 coefficients{0.5f, 0, 1, 2, 3};
  EXPECT_NEAR(evaluerProfilDeuxParaboles(coefficients, 0.25f), 2 * 0.0625f + 0.25f, 1e-6f);
  EXPECT_NEAR(evaluerProfilDeuxParaboles(coefficients, 1.0f), 2 + 1 + 3 * 0.25f, 1e-6f);
}

TEST(VectorMathProfile, PasRepartition) {
  EXPECT_NEAR(pasRepartition(0.0f), 0.01f, 1e-7f);
  EXPECT_NEAR(pasRepartition(0.4f), 0.09f, 1e-7f);
  EXPECT_NEAR(pasRepartition(1.0f), 0.01f, 1e-7f);
  EXPECT_LT(pasRepartition(0.2f), pasRepartition(0.4f));
  EXPECT_LT(pasRepartition(0.7f), pasRepartition(0.4f));
}

TEST(VectorMathSolvers, Systeme7x7) {
  // Regular matrix with a zero in M[0][0]: row pivoting handles it.
  std::array<float, 49> M{};
  for (int i = 0; i < 7; ++i) {
    for (int j = 0; j < 7; ++j) M[i * 7 + j] = (i == j) ? 4.0f : 1.0f / static_cast<float>(1 + i + j);
  }
  M[0] = 0.0f;
  const t_vect7 expected{1, -2, 3, 0.5f, -1, 2, 4};
  t_vect7 b{};
  for (int i = 0; i < 7; ++i) {
    for (int j = 0; j < 7; ++j) b[i] += M[i * 7 + j] * expected[j];
  }
  const std::optional<t_vect7> x = resoudreSysteme7x7(M, b);
  ASSERT_TRUE(x.has_value());
  for (int i = 0; i < 7; ++i) EXPECT_NEAR((*x)[i], expected[i], 1e-4f) << i;

  // Singular: two equal rows. Reported as no solution, not NaN.
  std::array<float, 49> S = M;
  for (int j = 0; j < 7; ++j) S[3 * 7 + j] = S[1 * 7 + j];
  EXPECT_FALSE(resoudreSysteme7x7(S, b).has_value());
  const std::array<float, 49> zero{};
  EXPECT_FALSE(resoudreSysteme7x7(zero, b).has_value());
}

TEST(VectorMathSolvers, RootFinderSucceeds) {
  // f(x) = x, target 2, from 0 by steps of 1: the bracket search stops at
  // b = 2 where f(b) - target = 0, and the refinement succeeds.
  int evaluations = 0;
  const auto identite = [&](float x) {
    ++evaluations;
    return x;
  };
  t_resultatZeroFonction r = rechercherZeroFonction(false, false, 100, identite, 2.0f, 1e-4f, 0.0f, 1.0f);
  EXPECT_FALSE(r.failed);
  EXPECT_NEAR(r.x, 2.0f, 1e-4f);
  EXPECT_NEAR(r.fValue, r.x, 0.0f);
  EXPECT_GT(r.iterations, 0);

  // Searching backwards, regula falsi, and a given bracket.
  const auto carre = [](float x) { return x * x; };
  r = rechercherZeroFonction(false, true, 100, carre, 2.0f, 1e-5f, -0.5f, 0.5f);
  EXPECT_FALSE(r.failed);
  EXPECT_NEAR(std::abs(r.x), std::sqrt(2.0f), 1e-4f);
  r = rechercherZeroFonction(true, false, 100, carre, 2.0f, 1e-5f, 1.0f, 2.0f);
  EXPECT_FALSE(r.failed);
  EXPECT_NEAR(r.x, std::sqrt(2.0f), 1e-4f);

  // The target met at x0 itself: x0 is the root, not the bracket's middle.
  r = rechercherZeroFonction(true, false, 100, identite, 0.0f, 1e-4f, 0.0f, 1.0f);
  EXPECT_FALSE(r.failed);
  EXPECT_EQ(r.x, 0.0f);
  EXPECT_EQ(r.fValue, 0.0f);
  r = rechercherZeroFonction(false, false, 100, identite, 0.0f, 1e-4f, 0.0f, 1.0f);
  EXPECT_FALSE(r.failed);
  EXPECT_EQ(r.x, 0.0f);

  const t_resultatZero z = rechercherZero(true, true, 100, carre, 9.0f, 1e-4f, 0.0f, 5.0f);
  EXPECT_FALSE(z.failed);
  EXPECT_NEAR(z.x, 3.0f, 1e-4f);
}

TEST(VectorMathSolvers, RootFinderFailures) {
  // No bracket: x0 comes back with f(x0), zero iterations.
  const auto auDessus = [](float x) { return x * x + 1.0f; };
  t_resultatZeroFonction r = rechercherZeroFonction(false, false, 20, auDessus, 0.0f, 1e-5f, 0.5f, 1.0f);
  EXPECT_TRUE(r.failed);
  EXPECT_EQ(r.x, 0.5f);
  EXPECT_EQ(r.fValue, 1.25f);
  EXPECT_EQ(r.iterations, 0);

  // f gives NaN: a failure that ends, never a success.
  const auto nan = [](float) { return kNaN; };
  r = rechercherZeroFonction(true, false, 50, nan, 1.0f, 1e-5f, 0.0f, 1.0f);
  EXPECT_TRUE(r.failed);
  r = rechercherZeroFonction(false, true, 50, nan, 1.0f, 1e-5f, 0.0f, 1.0f);
  EXPECT_TRUE(r.failed);

  // Too few iterations, and none at all.
  const auto identite = [](float x) { return x; };
  r = rechercherZeroFonction(true, false, 3, identite, 0.3f, 1e-6f, 0.0f, 1.0f);
  EXPECT_TRUE(r.failed);
  EXPECT_EQ(r.iterations, 3);
  r = rechercherZeroFonction(true, false, 0, identite, 0.3f, 1e-6f, 0.0f, 1.0f);
  EXPECT_TRUE(r.failed);

  // Regula falsi with a flat function: the division by zero ends in failure.
  const auto plat = [](float) { return 1.0f; };
  r = rechercherZeroFonction(true, true, 50, plat, 0.0f, 1e-5f, 0.0f, 1.0f);
  EXPECT_TRUE(r.failed);
}

TEST(VectorMathSolvers, RootFinderPumpAbortAndTurn) {
  // The pump runs during the bracket search and the refinement; a handler
  // that sets the abort byte stops the search.
  std::uint8_t abort = 0;
  int pumps = 0;
  const auto pompe = [&] {
    if (++pumps == 3) abort = 1;
  };
  const auto identite = [](float x) { return x; };
  t_resultatZeroFonction r =
      rechercherZeroFonction(false, false, 100, identite, 50.0f, 1e-4f, 0.0f, 1.0f, &abort, pompe);
  EXPECT_TRUE(r.failed);
  EXPECT_EQ(r.x, 0.0f);
  EXPECT_EQ(pumps, 3);

  // In the refinement only the value 1 aborts.
  abort = 0;
  pumps = 0;
  const auto pompe2 = [&] {
    if (++pumps == 2) abort = 2;
  };
  r = rechercherZeroFonction(true, false, 100, identite, 0.3f, 1e-4f, 0.0f, 1.0f, &abort, pompe2);
  EXPECT_FALSE(r.failed);
  EXPECT_NEAR(r.x, 0.3f, 1e-4f);
  abort = 1;
  r = rechercherZeroFonction(true, false, 100, identite, 0.3f, 1e-4f, 0.0f, 1.0f, &abort, [] {});
  EXPECT_TRUE(r.failed);
  EXPECT_EQ(r.iterations, 1);

  // A hump that never reaches the target: stopOnTurn ends the bracket search
  // where f turns back instead of walking maxIterations steps.
  int evaluations = 0;
  const auto bosse = [&](float x) {
    ++evaluations;
    return -(x - 3.0f) * (x - 3.0f);
  };
  r = rechercherZeroFonction(false, false, 1000, bosse, 1.0f, 1e-4f, 0.0f, 1.0f, nullptr, {}, true);
  EXPECT_TRUE(r.failed);
  EXPECT_LT(evaluations, 10);
  evaluations = 0;
  r = rechercherZeroFonction(false, false, 1000, bosse, 1.0f, 1e-4f, 0.0f, 1.0f);
  EXPECT_TRUE(r.failed);
  EXPECT_GT(evaluations, 1000);
}

}  // namespace vector_math_test
