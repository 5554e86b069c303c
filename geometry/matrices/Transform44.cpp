/*
 * Builds, multiplies, applies and inverts 4x4 transforms, and converts rotations between matrices,
 * angles, axis turns, frames and quaternions. The rotation builders fill in a 3x3 block over an
 * identity, and composite transforms are then formed by matrix products. Inversion tries a quick
 * elimination first and falls back on the dense matrix class, so only the second route reports a
 * singular transform. The functions keep nothing between calls, so the only order that matters is
 * that of the factors in a product and of the components in a quaternion.
 */
#include "geometry/matrices/Transform44.h"

#include "geometry/matrices/Kv_decla_matrice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace {

// Smallest pivot magnitude accepted without row exchanges. It is tested on the diagonal of the
// input and again on each pivot during the elimination.
constexpr double kDiagonaleMinimale = 1e-9;

// Only the diagonal is written, so this relies on a default t_mat44 starting out as zeros.
t_mat44 identite() {
  t_mat44 m;
  for (int i = 0; i < 4; ++i) m[i][i] = 1.0f;
  return m;
}

// Identity with the 3x3 part given row after row.
t_mat44 rotation(const std::array<long double, 9>& r) {
  t_mat44 m = identite();
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) m[i][j] = static_cast<float>(r[static_cast<std::size_t>(3 * i + j)]);
  }
  return m;
}

// The factors are widened before multiplying, so the difference of two nearly equal products is
// rounded to float only once, at the end.
t_vect3 produitVectoriel(const t_vect3& a, const t_vect3& b) {
  const long double x = static_cast<long double>(a.y) * b.z - static_cast<long double>(a.z) * b.y;
  const long double y = static_cast<long double>(a.z) * b.x - static_cast<long double>(a.x) * b.z;
  const long double z = static_cast<long double>(a.x) * b.y - static_cast<long double>(a.y) * b.x;
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

bool finie(const t_mat44& m) {
  for (const auto& ligne : m.m) {
    if (!std::all_of(std::begin(ligne), std::end(ligne), [](float v) { return std::isfinite(v); })) return false;
  }
  return true;
}

// Gauss-Jordan in place without pivoting; no value when a pivot is too
// small for that to be sound.
std::optional<t_mat44> inverseSansPivot(const t_mat44& M) {
  double a[4][4];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) a[i][j] = M[i][j];
  }
  for (int i = 0; i < 4; ++i) {
    const double p = a[i][i];
    // Tested at every step because the elimination changes the later pivots: rows (1, 1) and (1,
    // 1) start with a good diagonal, but the second pivot becomes 0. Written as a negated >= so
    // that a NaN pivot is refused too.
    if (!(std::fabs(p) >= kDiagonaleMinimale)) return std::nullopt;
    // The inverse grows in the same array. Putting 1 in the pivot's place before dividing leaves
    // 1/p there (a pivot of 2 becomes 0.5), which is why p was copied first.
    a[i][i] = 1.0;
    for (double& v : a[i]) v /= p;
    for (int j = 0; j < 4; ++j) {
      if (j == i) continue;
      const double f = a[j][i];
      // Same device for the other rows: with the element saved in f and zeroed, the subtraction
      // leaves -f/p, the inverse's entry, in column i.
      a[j][i] = 0.0;
      for (int k = 0; k < 4; ++k) a[j][k] -= f * a[i][k];
    }
  }
  t_mat44 inverse;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) inverse[i][j] = static_cast<float>(a[i][j]);
  }
  if (!finie(inverse)) return std::nullopt;
  return inverse;
}

// Slower route with pivoting, for matrices the quick elimination refuses. This is where a failed
// inversion turns into an exception.
t_mat44 inverseDense(const t_mat44& M) {
  t_matrice dense;
  dense.remplir(4, 4, 0.0f);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) dense.SET_valeur(i, j, M[i][j]);
  }
  std::uint8_t erreur = 0;
  const t_matrice inverse = dense.Inverse(erreur);
  if (erreur != 0) throw EMat44NonInversible("4x4 transform is not invertible");
  t_mat44 resultat;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) resultat[i][j] = inverse.GET_valeur(i, j);
  }
  // The dense inverse works in double, so a finite element can still overflow when GET_valeur
  // rounds it to float.
  if (!finie(resultat)) throw EMat44NonInversible("4x4 transform inverse is out of range");
  return resultat;
}

// Products of a quaternion's components, each rounded to float before use.
struct Produits {
  float xx, yy, zz, xy, xz, yz, xw, yw, zw;
};

}  // namespace

t_mat44 matriceRotation3Angles(const t_vect3& angles) {
  const long double ca = std::cos(static_cast<long double>(angles.x));
  const long double sa = std::sin(static_cast<long double>(angles.x));
  const long double cb = std::cos(static_cast<long double>(angles.y));
  const long double sb = std::sin(static_cast<long double>(angles.y));
  const long double cc = std::cos(static_cast<long double>(angles.z));
  const long double sc = std::sin(static_cast<long double>(angles.z));
  const t_mat44 rx = rotation({1, 0, 0, 0, ca, -sa, 0, sa, ca});
  const t_mat44 ry = rotation({cb, 0, -sb, 0, 1, 0, sb, 0, cb});
  const t_mat44 rz = rotation({cc, -sc, 0, sc, cc, 0, 0, 0, 1});
  // Points are columns, so the turn about z acts first and the one about x last. In this order
  // element (0, 2) is -sin(angles.y), which anglesEulerDepuisMat44 relies on.
  return produitMat44(produitMat44(rx, ry), rz);
}

t_mat44 matriceRotationEuler(const t_vect3& angles, const t_vect3& translation) {
  // With the translation on the left, the rotation does not turn it and column 3 holds it
  // unchanged.
  return produitMat44(matriceTranslation(translation), matriceRotation3Angles(angles));
}

t_mat44 matriceRotationAxe(const t_vect3& axe, float angle) {
  const long double x = axe.x;
  const long double y = axe.y;
  const long double z = axe.z;
  const long double co = std::cos(static_cast<long double>(angle));
  const long double si = std::sin(static_cast<long double>(angle));
  const long double k = 1.0L - co;
  return rotation({x * x + co * (1 - x * x), k * x * y - si * z, k * x * z + si * y,
                   k * x * y + si * z, y * y + co * (1 - y * y), k * y * z - si * x,
                   k * x * z - si * y, k * y * z + si * x, z * z + co * (1 - z * z)});
}

t_mat44 matriceTranslation(const t_vect3& t) {
  t_mat44 m = identite();
  m[0][3] = t.x;
  m[1][3] = t.y;
  m[2][3] = t.z;
  return m;
}

t_mat44 matriceRepere(const t_vect3& origine, const t_vect3& A, const t_vect3& B, const t_vect3& C) {
  // The lengths multiply: three perpendicular axes of length 2 give columns of length 4, so only
  // unit axes keep the scale.
  const t_vect3 colonnes[3] = {produitVectoriel(B, C), produitVectoriel(C, A), produitVectoriel(A, B)};
  t_mat44 m = matriceTranslation(origine);
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) m[i][j] = colonnes[j][i];
  }
  return m;
}

t_mat44 produitMat44(const t_mat44& A, const t_mat44& B) {
  // The result is built apart from the operands, so A and B may be the same matrix.
  t_mat44 produit;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      long double somme = 0.0L;
      for (int k = 0; k < 4; ++k) somme += static_cast<long double>(A[i][k]) * B[k][j];
      produit[i][j] = static_cast<float>(somme);
    }
  }
  return produit;
}

t_vect3 transformerPoint3d(const t_mat44& M, const t_vect3& p) {
  long double r[4];
  for (int i = 0; i < 4; ++i) {
    r[i] = static_cast<long double>(M[i][0]) * p.x + static_cast<long double>(M[i][1]) * p.y +
           static_cast<long double>(M[i][2]) * p.z + M[i][3];
  }
  return {static_cast<float>(r[0] / r[3]), static_cast<float>(r[1] / r[3]), static_cast<float>(r[2] / r[3])};
}

t_vect2 transformerPoint2d(const t_mat44& M, const t_vect2& p) {
  const t_vect3 q = transformerPoint3d(M, {p.x, p.y, 0.0f});
  return {q.x, q.y};
}

t_mat44 inverserMat44(const t_mat44& M) {
  bool diagonaleFaible = false;
  // A weak diagonal does not mean a singular matrix: a quarter turn about z has zeros at (0, 0)
  // and (1, 1), yet the dense route inverts it. The negated test sends NaN there as well.
  for (int i = 0; i < 4; ++i) diagonaleFaible = diagonaleFaible || !(std::fabs(M[i][i]) >= kDiagonaleMinimale);
  if (!diagonaleFaible) {
    if (const auto inverse = inverseSansPivot(M)) return *inverse;
  }
  return inverseDense(M);
}

t_vect3 anglesEulerDepuisMat44(const t_mat44& M) {
  // Rounding can put |m(0, 2)| a hair above 1, where asin has no value.
  const long double s = std::clamp(static_cast<long double>(M[0][2]), -1.0L, 1.0L);
  const long double beta = -std::asin(s);
  // beta lies in [-pi/2, pi/2], so k is not negative and dividing by it below keeps the quadrant
  // atan2 sees.
  const float k = static_cast<float>(std::cos(beta));
  long double alpha = 0.0L;
  long double gamma = 0.0L;
  // Within about 0.29 degrees of a quarter turn, the elements used in the other branch all carry
  // the factor cos(beta) and are too small to give angles. With alpha set to 0, (1, 0) and (1, 1)
  // are sin(gamma) and cos(gamma).
  if (std::fabs(k) <= 0.005f) {
    gamma = std::atan2(static_cast<long double>(M[1][0]), static_cast<long double>(M[1][1]));
  } else {
    alpha = std::atan2(-static_cast<long double>(M[1][2]) / k, static_cast<long double>(M[2][2]) / k);
    gamma = std::atan2(-static_cast<long double>(M[0][1]) / k, static_cast<long double>(M[0][0]) / k);
  }
  return {static_cast<float>(alpha), static_cast<float>(beta), static_cast<float>(gamma)};
}

t_vect3 translationDeMat44(const t_mat44& M) { return {M[0][3], M[1][3], M[2][3]}; }

std::array<float, 4> quaternionDepuisRepere(const t_vect3& U, const t_vect3& V, const t_vect3& W) {
  return mat33VersQuaternion({U.x, V.x, W.x, U.y, V.y, W.y, U.z, V.z, W.z});
}

// Each magnitude comes from the diagonal, as 4w² = 1 + m00 + m11 + m22 and likewise for x, y and
// z; the signs come from the off-diagonal elements. Values under 1e-15, including slightly
// negative ones from rounding, count as 0 so that the roots exist.
std::array<float, 4> mat33VersQuaternion(const std::array<float, 9>& m) {
  const auto e = [&m](int r, int c) { return static_cast<long double>(m[static_cast<std::size_t>(3 * r + c)]); };
  const auto trace = [](long double v) {
    const float f = static_cast<float>(v);
    return f < 1e-15f ? 0.0f : f;
  };
  const float tw = trace(1 + e(0, 0) + e(1, 1) + e(2, 2));
  const float tx = trace(1 + e(0, 0) - e(1, 1) - e(2, 2));
  const float ty = trace(1 + e(1, 1) - e(2, 2) - e(0, 0));
  const float tz = trace(1 + e(2, 2) - e(0, 0) - e(1, 1));
  const float w = static_cast<float>(std::sqrt(static_cast<long double>(tw)) / 2);
  float x = static_cast<float>(std::sqrt(static_cast<long double>(tx)) / 2);
  float y = static_cast<float>(std::sqrt(static_cast<long double>(ty)) / 2);
  float z = static_cast<float>(std::sqrt(static_cast<long double>(tz)) / 2);
  // q and -q are the same rotation, so the first non-zero component is kept positive and the
  // others get their signs relative to it. With w = 0, a half turn, the differences vanish and the
  // sums are used instead.
  if (w > 0) {
    x = signeDe(x, static_cast<float>((e(2, 1) - e(1, 2)) / (4 * w)));
    y = signeDe(y, static_cast<float>((e(0, 2) - e(2, 0)) / (4 * w)));
    z = signeDe(z, static_cast<float>((e(1, 0) - e(0, 1)) / (4 * w)));
  } else if (x > 0) {
    y = signeDe(y, static_cast<float>((e(0, 1) + e(1, 0)) / (4 * x)));
    z = signeDe(z, static_cast<float>((e(2, 0) + e(0, 2)) / (4 * x)));
  } else {
    // For a half turn about z, y is 0 too and the quotient is NaN; signeDe then gives z = -1,
    // which is the same rotation as z = 1.
    z = signeDe(z, static_cast<float>((e(2, 1) + e(1, 2)) / (4 * y)));
  }
  // One Newton step towards 1/sqrt(n), n being the squared length: n = 1.02 gives 0.99 against an
  // exact 0.9901. It normalises only when n is already close to 1.
  const long double g = 1.5L - (static_cast<long double>(w) * w + static_cast<long double>(x) * x +
                                static_cast<long double>(y) * y + static_cast<long double>(z) * z) / 2;
  return {static_cast<float>(w * g), static_cast<float>(x * g), static_cast<float>(y * g), static_cast<float>(z * g)};
}

// The scalar part comes last here but first in the result of mat33VersQuaternion, so that result
// must be reordered before it is passed in. The quaternion is not normalised, and other lengths do
// not give a rotation.
t_mat44 quaternionVersMat44(const std::array<float, 4>& q) {
  const float x = q[0];
  const float y = q[1];
  const float z = q[2];
  const float w = q[3];
  const Produits p{x * x, y * y, z * z, x * y, x * z, y * z, x * w, y * w, z * w};
  const auto un = [](float a, float b) { return 1.0L - 2.0L * (static_cast<long double>(a) + b); };
  const auto deux = [](float a, float b) { return 2.0L * (static_cast<long double>(a) + b); };
  return rotation({un(p.yy, p.zz), deux(p.xy, -p.zw), deux(p.xz, p.yw),
                   deux(p.xy, p.zw), un(p.zz, p.xx), deux(p.yz, -p.xw),
                   deux(p.xz, -p.yw), deux(p.yz, p.xw), un(p.xx, p.yy)});
}

// The root is never negative, so a quaternion with negative w must have had all its components
// negated before w was dropped, or another rotation comes back.
std::array<float, 4> completerQuaternion(const std::array<float, 4>& q) {
  const long double reste = 1.0L - static_cast<long double>(q[0]) * q[0] - static_cast<long double>(q[1]) * q[1] -
                            static_cast<long double>(q[2]) * q[2];
  return {q[0], q[1], q[2], static_cast<float>(std::sqrt(std::max(reste, 0.0L)))};
}

// A NaN in b fails the comparison and gives -|a|, while -0.0 counts as positive.
float signeDe(float a, float b) { return b >= 0 ? std::fabs(a) : -std::fabs(a); }
