/*
 * Checks 4x4 transforms against known geometry: rotation, translation and frame builders, point
 * mapping, Euler angle extraction, inversion and quaternion conversion. Matrices are indexed row
 * first and act on column vectors, so a translation sits in the last column. Expected values are
 * hand-worked images of points, or come from sending a result back through the opposite function.
 * Exact equality is used where no rounding is expected, and an absolute tolerance per element
 * elsewhere.
 */
#include "geometry/matrices/Transform44.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Fills the matrix row by row, so a literal reads as it would on paper. Neither index is checked:
// callers must give at most four rows of four values.
t_mat44 lignes(std::initializer_list<std::initializer_list<float>> rows) {
  t_mat44 m;
  int i = 0;
  for (const auto& r : rows) {
    int j = 0;
    for (float v : r) m[i][j++] = v;
    ++i;
  }
  return m;
}

void attendreProche(const t_mat44& a, const t_mat44& b, float tolerance) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(a[i][j], b[i][j], tolerance) << "element (" << i << ", " << j << ")";
  }
}

void attendreProche(const t_vect3& a, const t_vect3& b, float tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

const t_mat44 kIdentite = lignes({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});

}  // namespace

// A quarter turn of Ry sends x to +z, where the right-hand rule followed by matriceRotationAxe
// sends it to -z. Swapping one builder for the other would flip the sign of the second angle, so
// both directions are pinned.
TEST(Transform44, RyTurnsXTowardsZUnlikeTheAxisRotation) {
  attendreProche(transformerPoint3d(matriceRotation3Angles({0, kPi / 2, 0}), {1, 0, 0}), {0, 0, 1}, 1e-6f);
  attendreProche(transformerPoint3d(matriceRotationAxe({0, 1, 0}, kPi / 2), {1, 0, 0}), {0, 0, -1}, 1e-6f);
  // Rx and Rz turn the right-handed way.
  attendreProche(transformerPoint3d(matriceRotation3Angles({kPi / 2, 0, 0}), {0, 1, 0}), {0, 0, 1}, 1e-6f);
  attendreProche(transformerPoint3d(matriceRotation3Angles({0, 0, kPi / 2}), {1, 0, 0}), {0, 1, 0}, 1e-6f);
}

TEST(Transform44, TranslationsAndFrames) {
  const t_mat44 translation = matriceTranslation({1, 2, 3});
  // Exact comparison works here because zero angles give sines of 0 and cosines of 1.
  EXPECT_EQ(matriceRotationEuler({0, 0, 0}, {1, 2, 3}), translation);
  EXPECT_EQ(translationDeMat44(translation), (t_vect3{1, 2, 3}));
  // The rotation must leave the last column alone, so the translation comes back without any
  // rounding.
  EXPECT_EQ(translationDeMat44(matriceRotationEuler({0.3f, 0.1f, -2}, {1, 2, 3})), (t_vect3{1, 2, 3}));
  EXPECT_EQ(matriceRepere({1, 2, 3}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}), translation);

  // An orthonormal right-handed frame gives its axes as columns.
  const t_mat44 r = matriceRotation3Angles({0.4f, -0.7f, 1.2f});
  const t_vect3 A{r[0][0], r[1][0], r[2][0]};
  const t_vect3 B{r[0][1], r[1][1], r[2][1]};
  const t_vect3 C{r[0][2], r[1][2], r[2][2]};
  attendreProche(matriceRepere({0, 0, 0}, A, B, C), r, 1e-6f);

  // Rotation first, then translation.
  attendreProche(transformerPoint3d(matriceRotationEuler({0, 0, kPi / 2}, {10, 0, 0}), {1, 0, 0}), {10, 1, 0}, 1e-6f);
  // The z offset of 3 has no effect in the plane: (5, 6) + (1, 2) = (6, 8).
  const t_vect2 p = transformerPoint2d(translation, {5, 6});
  EXPECT_EQ(p, (t_vect2{6, 8}));
}

TEST(Transform44, ProjectiveRowDividesByTheMappedW) {
  // The last row makes w equal to z. For (2, 4, 2) w is 2, and the division gives (1, 2, 1)
  // exactly, hence the zero tolerance.
  const t_mat44 projection = lignes({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}});
  attendreProche(transformerPoint3d(projection, {2, 4, 2}), {1, 2, 1}, 0);
}

TEST(Transform44, EulerAnglesRoundTrip) {
  // The second angle stays within pi/2 of zero and the others within pi. Beyond these ranges
  // another triple describes the same rotation, so the original angles could not be expected back.
  const std::vector<t_vect3> angles = {
      {0.3f, -0.2f, 1.1f}, {0, 0, 0}, {-2.5f, 1.2f, 3.0f}, {3.1f, -1.5f, -3.1f}, {1e-4f, 0.5f, -1e-4f}};
  for (const t_vect3& a : angles) {
    SCOPED_TRACE(testing::Message() << a.x << ", " << a.y << ", " << a.z);
    attendreProche(anglesEulerDepuisMat44(matriceRotation3Angles(a)), a, 2e-5f);
    // The translation does not disturb the angles.
    attendreProche(anglesEulerDepuisMat44(matriceRotationEuler(a, {7, -8, 9})), a, 2e-5f);
  }
}

// With the second angle at pi/2, only the difference of the other two survives in the matrix. The
// extraction returns 0 for the first angle and puts the difference in the third: alpha 0.4 and
// gamma 1.0 come back as 0 and 0.6.
TEST(Transform44, EulerAnglesAtGimbalLock) {
  struct Cas {
    float alpha, gamma;
  };
  for (const Cas c : {Cas{0.4f, 1.0f}, Cas{-0.3f, 0.2f}, Cas{1.0f, 0.0f}}) {
    SCOPED_TRACE(testing::Message() << c.alpha << ", " << c.gamma);
    attendreProche(anglesEulerDepuisMat44(matriceRotation3Angles({c.alpha, kPi / 2, c.gamma})),
                   {0, kPi / 2, c.gamma - c.alpha}, 2e-5f);
  }
  // Rounding can leave m(0, 2) just beyond 1: the angles stay finite.
  t_mat44 m = matriceRotation3Angles({0, -kPi / 2, 0.5f});
  // The next float above 1 is outside the domain of asin, which would return NaN. This element is
  // minus the sine of the second angle, so the result must settle at -pi/2.
  m[0][2] = std::nextafter(1.0f, 2.0f);
  const t_vect3 a = anglesEulerDepuisMat44(m);
  EXPECT_TRUE(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z));
  EXPECT_NEAR(a.y, -kPi / 2, 1e-6f);
}

TEST(Transform44, InverseOfInvertibleTransforms) {
  const std::vector<t_mat44> cas = {
      kIdentite,
      // Exchanges x and y: zero diagonal.
      lignes({{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}),
      // Diagonal of about -4.4e-8, above the threshold of the in-place way.
      matriceRotationAxe({0, 0, 1}, kPi / 2),
      matriceRotationEuler({0.3f, -1.2f, 2.0f}, {10, -20, 5}),
      produitMat44(matriceTranslation({1, 2, 3}), lignes({{2, 0, 0, 0}, {0, 0.5f, 0, 0}, {0, 0, 4, 0}, {0, 0, 0, 1}})),
      // Non-zero diagonal, but elimination without row exchanges meets a zero pivot.
      lignes({{1, 1, 0, 0}, {1, 1, 1, 0}, {0, 1, 1, 0}, {0, 0, 0, 1}}),
  };
  for (std::size_t k = 0; k < cas.size(); ++k) {
    SCOPED_TRACE(testing::Message() << "case " << k);
    const t_mat44 inverse = inverserMat44(cas[k]);
    // Rounding affects the two products differently, so each side is checked.
    attendreProche(produitMat44(cas[k], inverse), kIdentite, 1e-5f);
    attendreProche(produitMat44(inverse, cas[k]), kIdentite, 1e-5f);
  }
  EXPECT_EQ(inverserMat44(kIdentite), kIdentite);
}

TEST(Transform44, SingularTransformHasNoInverse) {
  // Comparisons with NaN are false, so a pivot test that only asks whether the value is too small
  // would let such a matrix through.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<t_mat44> cas = {
      t_mat44{},
      lignes({{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}),
      // Rank 3 with a diagonal of ones.
      lignes({{1, 1, 0, 0}, {1, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}),
      lignes({{1, 0, 0, 0}, {0, nan, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}),
  };
  for (std::size_t k = 0; k < cas.size(); ++k) {
    SCOPED_TRACE(testing::Message() << "case " << k);
    EXPECT_THROW(inverserMat44(cas[k]), EMat44NonInversible);
  }
}

TEST(Transform44, QuaternionsOfKnownRotations) {
  // mat33VersQuaternion returns w first, while completerQuaternion and quaternionVersMat44 take w
  // last.
  const std::array<float, 4> unite = mat33VersQuaternion({1, 0, 0, 0, 1, 0, 0, 0, 1});
  EXPECT_EQ(unite, (std::array<float, 4>{1, 0, 0, 0}));
  EXPECT_EQ(quaternionDepuisRepere({1, 0, 0}, {0, 1, 0}, {0, 0, 1}), unite);
  // The incoming w is ignored and recomputed from the vector part, so even 0 or -3 leads to the
  // identity.
  for (float w : {1.0f, -3.0f, 0.0f}) {
    EXPECT_EQ(quaternionVersMat44(completerQuaternion({0, 0, 0, w})), kIdentite);
  }
  // The 9 is replaced by sqrt(1 - 0.36) = 0.8.
  const std::array<float, 4> complet = completerQuaternion({0.6f, 0, 0, 9});
  EXPECT_EQ(complet[0], 0.6f);
  EXPECT_NEAR(complet[3], 0.8f, 1e-7f);
  // A vector part a hair too long gives w = 0, not NaN.
  EXPECT_EQ(completerQuaternion({1.0000001f, 0, 0, 0})[3], 0.0f);

  // The quaternion of an axis rotation is (axis sin(a/2), cos(a/2)).
  const t_vect3 axe{0.48f, 0.6f, 0.64f};
  const float a = 1.3f;
  const float s = std::sin(a / 2);
  attendreProche(quaternionVersMat44({axe.x * s, axe.y * s, axe.z * s, std::cos(a / 2)}), matriceRotationAxe(axe, a),
                 1e-6f);
}

TEST(Transform44, QuaternionRoundTripThroughEveryBranch) {
  struct Cas {
    t_mat44 rotation;
    float tolerance;
  };
  // Near a half turn the square roots of the rounded traces lose half the
  // digits: the scalar part is the root of a rounding residue.
  const std::vector<Cas> cas = {
      {matriceRotation3Angles({0.3f, -0.2f, 1.1f}), 5e-6f},
      {matriceRotationAxe({0.48f, 0.6f, 0.64f}, -2.0f), 5e-6f},
      // Half turns: w = 0, then x = 0, then x = y = 0.
      {matriceRotationAxe({1, 0, 0}, kPi), 5e-4f},
      {matriceRotationAxe({0.6f, 0.8f, 0}, kPi), 5e-4f},
      {matriceRotationAxe({0, 0.6f, -0.8f}, kPi), 5e-4f},
      {matriceRotationAxe({0, 0, 1}, kPi), 5e-4f},
  };
  for (std::size_t k = 0; k < cas.size(); ++k) {
    SCOPED_TRACE(testing::Message() << "rotation " << k);
    const t_mat44& r = cas[k].rotation;
    const std::array<float, 4> wxyz =
        mat33VersQuaternion({r[0][0], r[0][1], r[0][2], r[1][0], r[1][1], r[1][2], r[2][0], r[2][1], r[2][2]});
    EXPECT_NEAR(wxyz[0] * wxyz[0] + wxyz[1] * wxyz[1] + wxyz[2] * wxyz[2] + wxyz[3] * wxyz[3], 1.0f, 1e-6f);
    // Moves w to the end for the opposite conversion. Comparing matrices avoids a choice of sign,
    // as q and -q describe the same rotation.
    attendreProche(quaternionVersMat44({wxyz[1], wxyz[2], wxyz[3], wxyz[0]}), r, cas[k].tolerance);
  }
}

// Takes the magnitude of the first argument and the sign of the second. A zero second argument
// counts as positive, so (-2, 0) gives 2.
TEST(Transform44, SigneDe) {
  EXPECT_EQ(signeDe(-2, 0), 2);
  EXPECT_EQ(signeDe(2, -0.5f), -2);
  EXPECT_EQ(signeDe(-2, 3), 2);
}
