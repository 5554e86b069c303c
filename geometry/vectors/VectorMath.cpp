/*
 * Implements geometry on float points and vectors in 2D and 3D: arithmetic, lengths, angles,
 * projections, intersections, rotations and offsets, plus a two-parabola profile curve, a 7x7
 * linear solver and a one-variable root search. The usual path widens the float inputs with
 * etendre, computes in ext and rounds back to float at the end with reduire or a cast. Where one
 * function is built on another, the value passed between them is a float again, so rounding also
 * happens at that boundary. Nothing is kept between calls, and the functions can be called in any
 * order. Failures come back as a bool, a code, a flag or an empty optional, except in
 * troncatureTolerante and divScalaire2d, which throw.
 */
#include "geometry/vectors/VectorMath.h"

#include "geometry/vectors/VectEtendu.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <utility>

namespace {

constexpr ext kDemiPi = kPiEtendu / 2;
constexpr ext kDeuxPi = 2 * kPiEtendu;

using E2 = t_vect2_etendu;
using E3 = t_vect3_etendu;

// Multiplies by the float reciprocal of the length, as the normalizers always
// have; divides instead when that reciprocal overflows (subnormal vectors).
template <int Dimension, typename V>
float normerEnPlace(V& v, ext length) {
  // A null vector, or one whose length is NaN, is left as it is. The caller can recognise the null
  // case by the returned 0.
  if (length > 0) {
    // For a length of 1e-40 the reciprocal is 1e40, beyond the float maximum of about 3.4e38, so
    // inv is infinite and the division in ext is used instead.
    const float inv = static_cast<float>(1 / length);
    for (int i = 0; i < Dimension; ++i) {
      v[i] = std::isfinite(inv) ? v[i] * inv : static_cast<float>(v[i] / length);
    }
  }
  // This is the length before normalizing, so one call gives both the direction and the distance.
  return static_cast<float>(length);
}

// Twice the Heron area of the triangle with these sides; sides that form no
// triangle count as a flat one.
ext doubleAireHeron(ext a, ext b, ext c) {
  // Sides 3, 4, 5 give s = 6 and a product of 6 * 3 * 2 * 1 = 36, hence 2 * 6 = 12, which is base
  // times height.
  const ext s = (a + b + c) / 2;
  const ext product = s * (s - a) * (s - b) * (s - c);
  // Rounding can push the product of a flat triangle just below zero; the test keeps that, and a
  // NaN, away from the square root.
  return product > 0 ? 2 * std::sqrt(product) : 0;
}

// The end-point rule for (near) parallel segments A..A+U and B..B+V.
bool pointCommunExtremites(const t_vect2& A, const t_vect2& U, const t_vect2& B, const t_vect2& V,
                           t_vect2& point) {
  // Compared with a squared distance, so two points count as the same when they are less than
  // 1e-10 apart.
  constexpr ext kConfondus = 1e-20L;
  const E2 a = etendre(A);
  const E2 b = etendre(B);
  const auto proches = [&](const E2& p, const E2& q) { return produitScalaireEtendu(p - q, p - q) < kConfondus; };
  // A is tried before B, so it is the point reported when both would qualify. When no tested pair
  // matches, point keeps the caller's value.
  if (proches(a, b) || proches(a, b + etendre(V))) {
    point = A;
    return true;
  }
  if (proches(b, a + etendre(U))) {
    point = B;
    return true;
  }
  return false;
}

// Coefficient of the coordinate i of a normal.
ext composante(const t_vect3& v, int i) { return v[i]; }

// Solves the two plane equations with coordinate `zero` set to 0. Fails when
// that leaves a singular system.
bool pointCommunPlans(const t_vect3& N1, ext d1, const t_vect3& N2, ext d2, int zero, E3& out) {
  // i and j are the two coordinates that remain: 1 and 2 when zero is 0, 0 and 2 when it is 1, 0
  // and 1 when it is 2.
  const int i = zero == 0 ? 1 : 0;
  const int j = zero == 2 ? 1 : 2;
  const ext a1 = composante(N1, i), b1 = composante(N1, j);
  const ext a2 = composante(N2, i), b2 = composante(N2, j);
  // The planes are given as N.X + d = 0, so d changes sign when it moves to the right-hand side.
  const ext c1 = -d1, c2 = -d2;
  const ext det = a1 * b2 - a2 * b1;
  // Only an exactly null determinant is refused here. A nearly singular system goes on, and the
  // finiteness test at the end rejects it if the quotients overflow.
  if (det == 0) return false;
  const ext xi = (c1 * b2 - c2 * b1) / det;
  // The second unknown comes back from the equation with its larger
  // coefficient rather than from Cramer's rule.
  const ext xj = std::abs(b1) > std::abs(b2) ? (c1 - a1 * xi) / b1 : (c2 - a2 * xi) / b2;
  ext coords[3] = {0, 0, 0};
  coords[i] = xi;
  coords[j] = xj;
  out = {coords[0], coords[1], coords[2]};
  return std::isfinite(xi) && std::isfinite(xj);
}

// The bounds may come in either order and both belong to the interval.
bool dansIntervalle(float v, float a, float b) { return v >= std::min(a, b) && v <= std::max(a, b); }

// Lines or segments P1 P2 and P3 P4 in slope-intercept form.
bool intersectionPentes(const t_vect2& P1, const t_vect2& P2, const t_vect2& P3, const t_vect2& P4,
                        t_vect2& point, bool segments) {
  // One threshold serves three tests: a horizontal extent too small for a slope, two slopes taken
  // as equal, and two intercepts taken as equal.
  constexpr ext kVertical = 1e-8L;
  // After a false result, point holds either this origin or the crossing of the two lines that the
  // segment ranges then rejected, so callers must look at the return value first.
  point = {0.0f, 0.0f};
  const ext dx1 = ext(P2.x) - P1.x;
  const ext dx2 = ext(P4.x) - P3.x;
  const bool vertical1 = std::abs(dx1) < kVertical;
  const bool vertical2 = std::abs(dx2) < kVertical;
  // A vertical line gets slope 0 to avoid dividing by a tiny dx1. Its m and q are placeholders
  // that the branches below do not read.
  const ext m1 = vertical1 ? 0 : (ext(P2.y) - P1.y) / dx1;
  const ext q1 = P1.y - m1 * P1.x;
  const ext m2 = vertical2 ? 0 : (ext(P4.y) - P3.y) / dx2;
  const ext q2 = P3.y - m2 * P3.x;
  const ext minY1 = std::min(P1.y, P2.y), maxY1 = std::max(P1.y, P2.y);
  const ext minY2 = std::min(P3.y, P4.y), maxY2 = std::max(P3.y, P4.y);
  const bool yRecouvrement = maxY1 > minY2 && maxY2 > minY1;

  if (!vertical1 && !vertical2) {
    if (std::abs(m1 - m2) >= kVertical) {
      // Comes from q1 + m1 x = q2 + m2 x. For y = x and y = 2 - x this is (0 - 2) / (-1 - 1) = 1.
      const ext x = (q1 - q2) / (m2 - m1);
      point = reduire(E2{x, q1 + m1 * x});
      // Checking x is enough here, since neither line is vertical and the point lies on both, so
      // its x fixes its place along each segment.
      return !segments || (dansIntervalle(point.x, P1.x, P2.x) && dansIntervalle(point.x, P3.x, P4.x));
    }
    if (std::abs(q1 - q2) >= kVertical) return false;
    // Collinear case: x is the middle of the shared range. Ranges 0..4 and 2..6 give (4 + 2) / 2 =
    // 3. For ranges that do not meet, it is the middle of the gap.
    const ext x = (std::min(std::max(P1.x, P2.x), std::max(P3.x, P4.x)) +
                   std::max(std::min(P1.x, P2.x), std::min(P3.x, P4.x))) / 2;
    if (segments && !yRecouvrement) return false;
    point = reduire(E2{x, q1 + m1 * x});
    return true;
  }
  if (vertical1 && !vertical2) {
    point = reduire(E2{P1.x, q2 + m2 * P1.x});
    // The vertical segment has no useful x range, so it is tested on y and the other segment on x.
    return !segments || (dansIntervalle(point.x, P3.x, P4.x) && dansIntervalle(point.y, P1.y, P2.y));
  }
  if (!vertical1 && vertical2) {
    point = reduire(E2{P3.x, q1 + m1 * P3.x});
    return !segments || (dansIntervalle(point.x, P1.x, P2.x) && dansIntervalle(point.y, P3.y, P4.y));
  }
  if (std::abs(ext(P1.x) - P3.x) < kVertical && yRecouvrement) {
    // The middle of the shared y range: 0..4 and 2..6 give (4 + 2) / 2 = 3.
    point = reduire(E2{P1.x, (std::min(maxY1, maxY2) + std::max(minY1, minY2)) / 2});
    return true;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Scalar helpers

std::int64_t troncatureTolerante(double x) {
  constexpr double kLimite = 9223372036854775808.0;  // 2^63
  // Written as a negated comparison so that NaN is refused too. The bound is strict on both sides,
  // so -2^63 is refused although the integer type could hold it.
  if (!(std::abs(x) < kLimite)) throw std::domain_error("troncatureTolerante: value out of range");
  const double proche = std::nearbyint(x);
  // A value within 1e-10 of an integer is taken as that integer, which hides the rounding of
  // earlier computations: 2.99999999995 gives 3. Anything else is cut toward zero: 2.7 gives 2 and
  // -2.7 gives -2.
  const double choisi = std::abs(proche - x) <= 1e-10 ? proche : std::trunc(x);
  // nearbyint may reach 2^63 exactly at the very top of the range.
  if (!(std::abs(choisi) < kLimite)) throw std::domain_error("troncatureTolerante: value out of range");
  return static_cast<std::int64_t>(choisi);
}

float cosHyperbolique(float x) {
  const ext v = x;
  return static_cast<float>((std::exp(v) + std::exp(-v)) / 2);
}

// Uses log(x + sqrt(x^2 - 1)); for 1.25 the root is 0.75 and the result is log 2. Values up to 1,
// and NaN, give 0, so the root never sees a negative number.
float argCosHyperbolique(float x) {
  if (!(x > 1.0f)) return 0.0f;
  const ext v = x;
  return static_cast<float>(std::log(v + std::sqrt(v * v - 1)));
}

// Computed as exp(exponent * log(base)), which needs a positive base. A zero, negative or NaN base
// gives 0 whatever the exponent, even 0.
float puissanceReelle(float base, float exponent) {
  if (!(base > 0.0f)) return 0.0f;
  return static_cast<float>(std::exp(std::log(ext(base)) * exponent));
}

float maxReel(float a, float b) { return a > b ? a : b; }
float maximumReel(float a, float b) { return maxReel(a, b); }
float minimumReel(float a, float b) { return a < b ? a : b; }
float max4Reels(float a, float b, float c, float d) { return maxReel(maxReel(a, b), maxReel(c, d)); }
std::int32_t minEntier(std::int32_t a, std::int32_t b) { return a < b ? a : b; }
std::int32_t maxEntier(std::int32_t a, std::int32_t b) { return a > b ? a : b; }
// Zero counts as positive, so the result is never 0 and can be used directly as a factor.
int signeReel(float x) { return x >= 0.0f ? 1 : -1; }
// The comparison is strict, and the difference is taken in ext so that large values of opposite
// sign do not overflow.
bool reelsEgaux(float a, float b) { return std::abs(ext(b) - a) < toleranceGeometrique; }

// Real roots of A x^2 + B x + C. x1 takes the minus sign of the root, so it is the smaller one
// when A > 0 and the larger when A < 0. For 1, -3, 2 the discriminant is 1 and the roots are 1 and
// 2. A null A is refused rather than solved as a linear equation.
bool racinesTrinome(float A, float B, float C, float& x1, float& x2) {
  const ext q = ext(B) * B - 4 * ext(A) * C;
  if (q < 0 || A == 0.0f) return false;
  const ext r = std::sqrt(q);
  const float a1 = static_cast<float>((-B - r) / (2 * ext(A)));
  const float a2 = static_cast<float>((r - B) / (2 * ext(A)));
  // The roots are checked as floats before being stored, so x1 and x2 keep their old values on
  // every false return.
  if (!std::isfinite(a1) || !std::isfinite(a2)) return false;
  x1 = a1;
  x2 = a2;
  return true;
}

// The height on the side whose length is base: twice the area divided by that side. Sides 3, 4, 5
// on base 5 give 12 / 5 = 2.4.
float hauteurTriangle(float a, float b, float c, float base) {
  if (base == 0.0f) return 0.0f;
  return static_cast<float>(doubleAireHeron(a, b, c) / base);
}

void hauteurEtPiedTriangle(float base, float b, float c, float& height, float& foot, float& rest) {
  if (base == 0.0f) {
    height = foot = rest = 0.0f;
    return;
  }
  const ext B = base;
  height = static_cast<float>(doubleAireHeron(base, b, c) / B);
  // The law of cosines places the foot, measured from the vertex shared by base and b. With base
  // 5, b = 3 and c = 4 it is (25 + 9 - 16) / 10 = 1.8, leaving a rest of 3.2. With an obtuse angle
  // on the base, foot or rest is negative.
  const ext pied = (B * B + ext(b) * b - ext(c) * c) / (2 * B);
  foot = static_cast<float>(pied);
  rest = static_cast<float>(B - pied);
}

// The other leg by Pythagoras: 3 and 5 give 4. A hypotenuse no longer than the leg gives 0, which
// also keeps the root real.
float cathete(float leg, float hypotenuse) {
  if (!(hypotenuse > leg)) return 0.0f;
  return static_cast<float>(std::sqrt(ext(hypotenuse) * hypotenuse - ext(leg) * leg));
}

// h is half the side of the square centred on (cx, cy), and the border itself is outside.
bool pointDansCarre(float x, float y, float cx, float cy, float h) {
  return std::abs(ext(x) - cx) < h && std::abs(ext(y) - cy) < h;
}

void echangerEntiers(std::int32_t& a, std::int32_t& b) { std::swap(a, b); }
void echangerVect2(t_vect2& a, t_vect2& b) { std::swap(a, b); }
void echangerVect3(t_vect3& a, t_vect3& b) { std::swap(a, b); }

// ---------------------------------------------------------------------------
// 2D arithmetic and lengths

t_vect2 difference2d(const t_vect2& a, const t_vect2& b) { return reduire(etendre(b) - etendre(a)); }
t_vect2 somme2d(const t_vect2& a, const t_vect2& b) { return reduire(etendre(a) + etendre(b)); }
t_vect2 additionVect2(const t_vect2& a, const t_vect2& b) { return somme2d(a, b); }
void ajouterVect2(t_vect2& a, const t_vect2& b) { a = somme2d(a, b); }
t_vect2 multScalaire2d(const t_vect2& v, float k) { return reduire(ext(k) * etendre(v)); }
t_vect2 multiplicationVect2(const t_vect2& v, float k) { return multScalaire2d(v, k); }

// A null divisor throws instead of producing infinities. The normalizing functions differ: they
// let a null vector through unchanged.
t_vect2 divScalaire2d(const t_vect2& v, float k) {
  if (k == 0.0f) throw std::domain_error("divScalaire2d: division by zero");
  return reduire(E2{v.x / ext(k), v.y / ext(k)});
}

t_vect2 milieu2d(const t_vect2& a, const t_vect2& b) { return reduire(0.5L * (etendre(a) + etendre(b))); }
float produitScalaire2d(const t_vect2& a, const t_vect2& b) {
  return static_cast<float>(produitScalaireEtendu(etendre(a), etendre(b)));
}
// Positive when b lies counter-clockwise from a: (1, 0) and (0, 1) give 1. The side and
// orientation tests below rest on this sign.
float produitVectoriel2d(const t_vect2& a, const t_vect2& b) {
  return static_cast<float>(produitVectorielEtendu(etendre(a), etendre(b)));
}
float normeVect2(const t_vect2& v) { return static_cast<float>(normeEtendue(etendre(v))); }
float normeVect2Carre(const t_vect2& v) { return static_cast<float>(produitScalaireEtendu(etendre(v), etendre(v))); }
// Changes v in place and returns the length it had before.
float normerVect2(t_vect2& v) { return normerEnPlace<2>(v, normeEtendue(etendre(v))); }
float distance2d(const t_vect2& a, const t_vect2& b) {
  return static_cast<float>(normeEtendue(etendre(b) - etendre(a)));
}
float distanceEntrePoints2d(const t_vect2& a, const t_vect2& b) { return distance2d(a, b); }

float distance2dCarre(const t_vect2& a, const t_vect2& b) {
  // The difference passes through float here, so the result can differ in its last digits from the
  // square of distance2d, which subtracts in ext.
  const E2 d = etendre(difference2d(a, b));
  return static_cast<float>(produitScalaireEtendu(d, d));
}
float carreDistance2d(const t_vect2& a, const t_vect2& b) { return distance2dCarre(a, b); }

// A quarter turn without trigonometry: (1, 0) becomes (0, 1) when plus90 is set and (0, -1)
// otherwise.
t_vect2 perpendiculaire2d(const t_vect2& v, bool plus90) {
  return plus90 ? t_vect2{-v.y, v.x} : t_vect2{v.y, -v.x};
}

// Takes len off along the vector's own direction: (3, 4) shortened by 1 is (2.4, 3.2), of length
// 4. A len greater than the length reverses the vector, a negative one lengthens it, and a null
// vector stays null.
t_vect2 raccourcirVect2(const t_vect2& v, float len) {
  return reduire(etendre(v) - ext(len) * normerEtendu(etendre(v)));
}
// D is used as given, so t counts multiples of D. pointSurDroite3d normalizes D, and there t is a
// distance; the two are not interchangeable.
t_vect2 pointSurDroite2d(const t_vect2& P, const t_vect2& D, float t) {
  return reduire(etendre(P) + ext(t) * etendre(D));
}

// Each coordinate is compared on its own, so the accepted zone is a square of half side tol, not a
// disc. The test is strict: a tol of 0 matches nothing, not even equal points.
bool egaliteTolerante2d(const t_vect2& a, const t_vect2& b, float tol) {
  return std::abs(ext(a.x) - b.x) < tol && std::abs(ext(a.y) - b.y) < tol;
}
bool pointsProches2d(const t_vect2& a, const t_vect2& b, float tol) { return egaliteTolerante2d(a, b, tol); }
t_vect2 vect3VersVect2(const t_vect3& a) { return {a.x, a.y}; }
t_vect3 vect2VersVect3(const t_vect2& a, float z) { return {a.x, a.y, z}; }

// ---------------------------------------------------------------------------
// 3D arithmetic and lengths

t_vect3 difference3d(const t_vect3& a, const t_vect3& b) { return reduire(etendre(b) - etendre(a)); }
t_vect3 somme3d(const t_vect3& a, const t_vect3& b) { return reduire(etendre(a) + etendre(b)); }
t_vect3 multScalaire3d(const t_vect3& v, float k) { return reduire(ext(k) * etendre(v)); }
t_vect3 milieu3d(const t_vect3& a, const t_vect3& b) { return reduire(0.5L * (etendre(a) + etendre(b))); }
float produitScalaire3d(const t_vect3& a, const t_vect3& b) {
  return static_cast<float>(produitScalaireEtendu(etendre(a), etendre(b)));
}
t_vect3 produitVectoriel3d(const t_vect3& a, const t_vect3& b) {
  return reduire(produitVectorielEtendu(etendre(a), etendre(b)));
}
// Exchanging the operands reverses the product, which flips a normal without negating it
// afterwards.
t_vect3 produitVectorielOriente3d(const t_vect3& a, const t_vect3& b, bool swap) {
  return swap ? produitVectoriel3d(b, a) : produitVectoriel3d(a, b);
}
float normeVect3(const t_vect3& v) { return static_cast<float>(normeEtendue(etendre(v))); }
float normeVect3Carre(const t_vect3& v) { return static_cast<float>(produitScalaireEtendu(etendre(v), etendre(v))); }
float normerVect3(t_vect3& v) { return normerEnPlace<3>(v, normeEtendue(etendre(v))); }

// Works on its own copy, so the caller's vector is unchanged, unlike with normerVect2.
t_vect2 unitaire(t_vect2 v) {
  normerVect2(v);
  return v;
}
t_vect3 unitaire(t_vect3 v) {
  normerVect3(v);
  return v;
}
float distance3d(const t_vect3& a, const t_vect3& b) {
  return static_cast<float>(normeEtendue(etendre(b) - etendre(a)));
}

float distance3dCarre(const t_vect3& a, const t_vect3& b) {
  const E3 d = etendre(difference3d(a, b));
  return static_cast<float>(produitScalaireEtendu(d, d));
}

// t is a distance from P, since D is normalized first. A null D gives P itself.
t_vect3 pointSurDroite3d(const t_vect3& P, const t_vect3& D, float t) {
  return reduire(etendre(P) + ext(t) * normerEtendu(etendre(D)));
}

bool egaliteVect3(const t_vect3& a, const t_vect3& b) { return egaliteTolerante3d(a, b, toleranceGeometrique); }

bool egaliteTolerante3d(const t_vect3& a, const t_vect3& b, float tol) {
  return std::abs(ext(a.x) - b.x) < tol && std::abs(ext(a.y) - b.y) < tol &&
         std::abs(ext(a.z) - b.z) < tol;
}

// out.z is not written and keeps the caller's value. The rotated pair is complete before out is
// touched, so out may be the same object as v.
void rotationZVect3(const t_vect3& v, float angle, t_vect3& out) {
  const t_vect2 r = rotation2d({v.x, v.y}, angle);
  out.x = r.x;
  out.y = r.y;
}

// ---------------------------------------------------------------------------
// Angles

float angleVecteurs2d(const t_vect2& a, const t_vect2& b) {
  constexpr ext kNul = 1e-12L;
  const auto nul = [](const t_vect2& v) { return std::abs(v.x) < kNul && std::abs(v.y) < kNul; };
  // A null vector has no direction, and the angle is then given as 0.
  if (nul(a) || nul(b)) return 0.0f;
  const ext c = produitScalaireEtendu(etendre(a), etendre(b));
  const ext s = produitVectorielEtendu(etendre(a), etendre(b));
  // atan covers a half turn only, so the sign of c decides the correction that follows. From (1,
  // 0) to (-1, 1), c = -1 and s = 1, atan gives -45 degrees, and adding pi gives 135. Exactly
  // opposite vectors come out as +pi.
  const ext v = c != 0 ? std::atan(s / c) : (s > 0 ? kDemiPi : -kDemiPi);
  if (c >= 0) return static_cast<float>(v);
  return static_cast<float>(v > 0 ? v - kPiEtendu : v + kPiEtendu);
}

// The change of heading at B on the way from A to C: 0 straight ahead, positive for a left turn,
// negative for a right turn.
float angleDeviation2d(const t_vect2& A, const t_vect2& B, const t_vect2& C) {
  return angleVecteurs2d(difference2d(A, B), difference2d(B, C));
}

float anglePolaire(float x, float y) {
  // The axes are settled first, which avoids dividing by a null x. The null vector lands here as
  // well and gives pi.
  if (y == 0.0f) return static_cast<float>(x > 0.0f ? 0 : kPiEtendu);
  if (x == 0.0f) return static_cast<float>(y > 0.0f ? kDemiPi : 3 * kDemiPi);
  const ext a = std::atan(ext(y) / x);
  if (x > 0.0f) return static_cast<float>(y < 0.0f ? a + kDeuxPi : a);
  // For x < 0, atan gives the direction of the opposite point, half a turn away: (-1, -1) gives 45
  // degrees, then 225.
  return static_cast<float>(a + kPiEtendu);
}

float angleEntreDirections2d(float x1, float y1, float x2, float y2) {
  const ext a1 = anglePolaire(x1, y1);
  const ext a2 = anglePolaire(x2, y2);
  // The counter-clockwise sweep from the first direction to the second, kept non-negative. From
  // 350 to 10 degrees it is 10 + 360 - 350 = 20.
  return static_cast<float>(a1 <= a2 ? a2 - a1 : a2 + kDeuxPi - a1);
}

// n must be the cross product of a and b; it is passed in so that a caller who already has it need
// not compute it twice. Its length alone is used, so the angle is unsigned, from 0 to pi.
// Perpendicular vectors give a quarter turn, and so does a null one, since c is 0 in both cases.
float angleVecteursProduit3d(const t_vect3& a, const t_vect3& b, const t_vect3& n) {
  const ext c = produitScalaireEtendu(etendre(a), etendre(b));
  const ext v = c != 0 ? std::atan(normeEtendue(etendre(n)) / c) : kDemiPi;
  if (c >= 0) return static_cast<float>(v);
  return static_cast<float>(v > 0 ? v - kPiEtendu : v + kPiEtendu);
}

float angleVecteurs3d(const t_vect3& a, const t_vect3& b) {
  return angleVecteursProduit3d(a, b, produitVectoriel3d(a, b));
}

float angleVecteurs3dSigne(const t_vect3& a, const t_vect3& b, const t_vect3& ref) {
  const float angle = angleVecteurs3d(a, b);
  // The sign tells on which side of the plane of a and b the vector ref lies. When ref lies in
  // that plane the product is 0 and the angle stays positive.
  return produitScalaireEtendu(produitVectorielEtendu(etendre(a), etendre(b)), etendre(ref)) < 0 ? -angle : angle;
}

float angleNonOrienteVecteurs3d(const t_vect3& a, const t_vect3& b) {
  const ext L = normeEtendue(etendre(a)) * normeEtendue(etendre(b));
  if (L == 0) return 3.14f;
  // atan2 on the sine and cosine stays accurate near 0 and pi, where an arc cosine would lose
  // digits.
  return static_cast<float>(std::atan2(normeEtendue(produitVectorielEtendu(etendre(a), etendre(b))) / L,
                                       produitScalaireEtendu(etendre(a), etendre(b)) / L));
}

// Both vectors are projected onto the plane through the origin with normal N, then read in the
// axes U and V. N must have unit length for the projection to be right, and U and V must be unit
// and perpendicular for the angle to be the true one. Its sign runs from U toward V.
float angleProjeteDansPlan(const t_vect3& N, const t_vect3& U, const t_vect3& V, const t_vect3& W1,
                           const t_vect3& W2) {
  const t_vect3 origine{};
  const auto dansPlan = [&](const t_vect3& W) {
    const t_vect3 p = projectionPointPlan(origine, N, W);
    return t_vect2{produitScalaire3d(U, p), produitScalaire3d(V, p)};
  };
  return angleVecteurs2d(dansPlan(W1), dansPlan(W2));
}

// ---------------------------------------------------------------------------
// Distances, projections and tests

float distanceSigneePointDroite2d(const t_vect2& P, const t_vect2& A, const t_vect2& B) {
  // The unit direction makes the cross product a true distance. P is to the right of A to B when
  // it is positive: with A (0, 0), B (1, 0) and P (0, -1) the result is +1. Coincident A and B
  // give 0.
  return static_cast<float>(produitVectorielEtendu(etendre(P) - etendre(A), normerEtendu(etendre(B) - etendre(A))));
}

bool pointADroite2d(const t_vect2& A, const t_vect2& B, const t_vect2& P) {
  // Points on the line itself count as being on the right.
  return distanceSigneePointDroite2d(P, A, B) >= 0.0f;
}

// The position of the foot of P along the line, as a length measured from A. It is negative before
// A and exceeds the length AB beyond B.
float abscisseProjetee2d(const t_vect2& P, const t_vect2& A, const t_vect2& B) {
  return static_cast<float>(produitScalaireEtendu(etendre(P) - etendre(A), normerEtendu(etendre(B) - etendre(A))));
}

t_vect2 projectionPointDroite2d(const t_vect2& P, const t_vect2& A, const t_vect2& D) {
  // Dividing by D.D lets D have any length. A null D defines no line, and the projection is then
  // A.
  const ext dd = produitScalaireEtendu(etendre(D), etendre(D));
  if (dd == 0) return A;
  return reduire(etendre(A) + (produitScalaireEtendu(etendre(P) - etendre(A), etendre(D)) / dd) * etendre(D));
}

t_vect3 projectionPointDroite3d(const t_vect3& P, const t_vect3& A, const t_vect3& D) {
  const ext dd = produitScalaireEtendu(etendre(D), etendre(D));
  if (dd == 0) return A;
  return reduire(etendre(A) + (produitScalaireEtendu(etendre(P) - etendre(A), etendre(D)) / dd) * etendre(D));
}

t_vect2 piedPerpendiculaire2d(const t_vect2& P, const t_vect2& A, const t_vect2& B) {
  // A vertical line has no slope, but its foot is plain: the x of the line and the y of P.
  if (A.x == B.x) return {A.x, P.y};
  const ext m = (ext(B.y) - A.y) / (ext(B.x) - A.x);
  // The foot is where y = m x + q meets the perpendicular through P. For A (0, 0), B (1, 1) and P
  // (2, 0), m = 1 and h = 2, which gives (1, 1).
  const ext h = m * m + 1;
  const ext x = (m * (P.y - A.y + A.x * m) + P.x) / h;
  const ext y = (A.y - m * (A.x - P.x - m * P.y)) / h;
  return reduire(E2{x, y});
}

float distancePointDroite3d(const t_vect3& P, const t_vect3& A, const t_vect3& B) {
  const E3 u = normerEtendu(etendre(B) - etendre(A));
  // u stays null when A and B coincide. The cross product would then give 0 for every P, so the
  // distance to the point A is used.
  if (produitScalaireEtendu(u, u) == 0) return distance3d(P, A);
  return static_cast<float>(normeEtendue(produitVectorielEtendu(u, etendre(P) - etendre(A))));
}

float distancePointDroiteAngles2d(const t_vect2& A, const t_vect2& B, const t_vect2& P) {
  const t_vect2 ab = difference2d(A, B);
  const t_vect2 ap = difference2d(A, P);
  const ext angle = angleEntreDirections2d(ab.x, ab.y, ap.x, ap.y);
  // The distance is AP times the sine of the angle at A. It passes through angles rounded to
  // float, so it can differ slightly from the distances built on cross products.
  return static_cast<float>(std::abs(std::sin(angle)) * distance2d(A, P));
}

t_vect3 pointLePlusProcheSegment3d(const t_vect3& P, const t_vect3& A, const t_vect3& B) {
  constexpr ext kCourt = 1e-10L;
  const E3 ab = etendre(B) - etendre(A);
  // A segment shorter than this on all axes has no usable direction and is reduced to A.
  if (std::abs(ab.x) < kCourt && std::abs(ab.y) < kCourt && std::abs(ab.z) < kCourt) return A;
  const E3 u = normerEtendu(ab);
  const ext s = produitScalaireEtendu(etendre(P) - etendre(A), u);
  // s is the length along the segment where P projects, so it is clamped by its ends. From (0, 0,
  // 0) to (4, 0, 0), a point (6, 1, 0) has s = 6, beyond 4, and B is nearest.
  if (s > normeEtendue(ab)) return B;
  if (s >= 0) return reduire(etendre(A) + s * u);
  return A;
}

float distancePointSegment3d(const t_vect3& P, const t_vect3& A, const t_vect3& B) {
  return distance3d(P, pointLePlusProcheSegment3d(P, A, B));
}

float distancePointSegment3dCarre(const t_vect3& P, const t_vect3& A, const t_vect3& B) {
  return distance3dCarre(P, pointLePlusProcheSegment3d(P, A, B));
}

t_vect2 pointLePlusProcheSegment2d(const t_vect2& P, const t_vect2& A, const t_vect2& B) {
  constexpr ext kCourt = 1e-10L;
  const E2 ab = etendre(B) - etendre(A);
  if (std::abs(ab.x) < kCourt && std::abs(ab.y) < kCourt) return A;
  const t_vect2 F = projectionPointDroite2d(P, A, reduire(ab));
  // With the foot F outside the segment, both ends lie on the same side of it and the product is
  // positive: ends at 0 and 4 with F at 6 give (-6)(-2) = 12. The nearer end is then chosen on
  // squared distances. A foot exactly on an end gives 0 and is kept.
  if (produitScalaireEtendu(etendre(A) - etendre(F), etendre(B) - etendre(F)) > 0) {
    return produitScalaireEtendu(etendre(P) - etendre(A), etendre(P) - etendre(A)) <
                   produitScalaireEtendu(etendre(P) - etendre(B), etendre(P) - etendre(B))
               ? A
               : B;
  }
  return F;
}

float distancePointSegment2d(const t_vect2& P, const t_vect2& A, const t_vect2& B) {
  return distance2d(P, pointLePlusProcheSegment2d(P, A, B));
}

float distancePointSegment2dCarre(const t_vect2& P, const t_vect2& A, const t_vect2& B) {
  return distance2dCarre(P, pointLePlusProcheSegment2d(P, A, B));
}

float distanceDroites3dCarre(const t_vect3& P1, const t_vect3& U, const t_vect3& P2, const t_vect3& V) {
  const E3 N = produitVectorielEtendu(etendre(U), etendre(V));
  const ext nn = produitScalaireEtendu(N, N);
  if (nn == 0) return distance3dCarre(P1, P2);
  // d is the gap between the lines multiplied by the length of their common normal N, so d^2 / N.N
  // is the squared gap. U and V need not be unit vectors.
  const ext d = produitScalaireEtendu(etendre(P2) - etendre(P1), N);
  return static_cast<float>(d * d / nn);
}

bool segmentProcheDuPoint2d(const t_vect2& P, const t_vect2& A, const t_vect2& B, float limit,
                            float margin) {
  const ext distance = std::abs(ext(distanceSigneePointDroite2d(P, A, B)));
  // Cheap rejection on the infinite line. margin is counted in this test alone; the end tests
  // below use limit by itself.
  if (distance + margin >= limit) return false;
  const t_vect2 F = projectionPointDroite2d(P, A, difference2d(A, B));
  // A negative product means the foot is strictly between the ends, and the line distance is then
  // the segment distance. Otherwise an end must be within limit. A segment of zero length passes
  // the first test with distance 0, projects onto A and is decided by its ends.
  if (produitScalaireEtendu(etendre(A) - etendre(F), etendre(B) - etendre(F)) < 0) return true;
  const ext limite2 = ext(limit) * limit;
  return produitScalaireEtendu(etendre(P) - etendre(A), etendre(P) - etendre(A)) < limite2 ||
         produitScalaireEtendu(etendre(P) - etendre(B), etendre(P) - etendre(B)) < limite2;
}

void placerPointDeveloppe(const t_vect3& O, const t_vect3& A, const t_vect3& P, const t_vect2& O2,
                          const t_vect2& A2, t_vect2& point, float& dist, bool left) {
  const E3 u = normerEtendu(etendre(A) - etendre(O));
  const E3 op = etendre(P) - etendre(O);
  // P is reduced to two measures relative to the axis OA: its position along it and its distance
  // from it. Rebuilding them along O2A2 keeps both, as when a face is turned flat around OA. For O
  // (0, 0, 0), A (1, 0, 0) and P (2, 0, 3) they are 2 and 3; with O2 (0, 0) and A2 (1, 0) the
  // point to the left is (2, 3).
  const ext abscisse = produitScalaireEtendu(op, u);
  const ext distance = normeEtendue(produitVectorielEtendu(op, u));
  const E2 d2 = normerEtendu(etendre(A2) - etendre(O2));
  const ext g = left ? -distance : distance;
  dist = static_cast<float>(distance);
  // (d2.y, -d2.x) points to the right of O2A2, hence the negative g for the left side. The length
  // of O2A2 has no effect, as d2 is normalized.
  point = reduire(etendre(O2) + abscisse * d2 + g * E2{d2.y, -d2.x});
}

bool pointDansTriangle2d(const t_vect2& P, const t_vect2& A, const t_vect2& B, const t_vect2& C,
                         float& dist2, bool skipDistance) {
  constexpr ext kCourt = 1e-10L;
  const auto court = [](const E2& v) { return std::abs(v.x) < kCourt && std::abs(v.y) < kCourt; };
  const E2 ab = etendre(B) - etendre(A), bc = etendre(C) - etendre(B), ca = etendre(A) - etendre(C);
  bool dedans = false;
  // A triangle with a side of almost no length contains nothing, though its distance is still
  // computed below.
  if (!court(ab) && !court(bc) && !court(ca)) {
    const ext c1 = produitVectorielEtendu(ab, etendre(P) - etendre(A));
    const ext c2 = produitVectorielEtendu(bc, etendre(P) - etendre(B));
    const ext c3 = produitVectorielEtendu(ca, etendre(P) - etendre(C));
    // P is inside when it is on the same side of all three edges. Accepting both signs makes the
    // order of the corners irrelevant, and the zeros include the edges.
    dedans = (c1 <= 0 && c2 <= 0 && c3 <= 0) || (c1 >= 0 && c2 >= 0 && c3 >= 0);
  }
  // dist2 is left untouched when P is inside and skipDistance is set. Otherwise it is the squared
  // distance to the nearest side, which is not zero for a point well inside.
  if (!(dedans && skipDistance)) {
    dist2 = std::min({distancePointSegment2dCarre(P, A, B), distancePointSegment2dCarre(P, A, C),
                      distancePointSegment2dCarre(P, C, B)});
  }
  return dedans;
}

t_vect2 interpolationBilineaire2d(const t_vect2& P, const t_vect2& origin, const t_vect2& size,
                                  const t_vect2& Q00, const t_vect2& Q10, const t_vect2& Q01,
                                  const t_vect2& Q11) {
  // u and v are the fractions across the cell and are not clamped, so a point outside
  // extrapolates. A cell with no extent on an axis uses 0 there and stays on its first edge. At
  // the centre both are 0.5 and the result is the mean of the four corners.
  const ext u = size.x != 0.0f ? (ext(P.x) - origin.x) / size.x : 0;
  const ext v = size.y != 0.0f ? (ext(P.y) - origin.y) / size.y : 0;
  const E2 R0 = etendre(Q00) + u * (etendre(Q10) - etendre(Q00));
  const E2 R1 = etendre(Q01) + u * (etendre(Q11) - etendre(Q01));
  return reduire(R0 + v * (R1 - R0));
}

t_vect3 interpolerSegment3dSelon2d(const t_vect2& A2, const t_vect2& B2, const t_vect2& P2,
                                   const t_vect3& A3, const t_vect3& B3) {
  const t_vect2 d = difference2d(A2, B2);
  ext position = 0;
  // Measured along the axis the segment runs most along, whichever way it
  // runs: along the other, a segment along one axis whose other coordinate
  // differs only by rounding would give a ratio of that rounding.
  if (std::fabs(d.x) >= std::fabs(d.y) && d.x != 0.0f) {
    // From A2 (0, 0) to B2 (4, 1), a P2 with x = 1 gives 0.25, a quarter of the way from A3 to B3.
    // The ratio is not clamped, and it stays 0, giving A3, when A2 and B2 coincide.
    position = (ext(P2.x) - A2.x) / d.x;
  } else if (d.y != 0.0f) {
    position = (ext(P2.y) - A2.y) / d.y;
  }
  return reduire(etendre(A3) + position * (etendre(B3) - etendre(A3)));
}

t_vect3 projectionPointPlan(const t_vect3& Q, const t_vect3& N, const t_vect3& P) {
  // Projects P onto the plane through Q with normal N. k is not divided by N.N, so N must have
  // unit length for the result to lie in that plane.
  const ext k = produitScalaireEtendu(etendre(Q) - etendre(P), etendre(N));
  if (k == 0) return P;
  return reduire(etendre(P) + k * etendre(N));
}

// ---------------------------------------------------------------------------
// Intersections

void intersectionDroiteSegment2d(const t_vect2& A, const t_vect2& B, const t_vect2& C,
                                 const t_vect2& D, t_vect2& point, int& code, float& t, float& s) {
  // Solves A + t D = B + s (C - B). Crossing both sides with bc removes s and leaves t.
  const E2 bc = etendre(C) - etendre(B);
  const ext det = produitVectorielEtendu(etendre(D), bc);
  // Parallel directions end here, and so does a segment with B equal to C. Only code is written:
  // point, t and s keep the caller's values.
  if (det == 0) {
    code = kCodeParallele;
    return;
  }
  const ext tt = produitVectorielEtendu(bc, etendre(A) - etendre(B)) / det;
  point = reduire(etendre(A) + tt * etendre(D));
  const ext longueur = normeEtendue(bc);
  // s is 0 at B and 1 at C. It is measured on the rounded point, hence on the one the caller
  // receives.
  const ext ss = produitScalaireEtendu(bc, etendre(point) - etendre(B)) / longueur / longueur;
  t = static_cast<float>(tt);
  s = static_cast<float>(ss);
  // The tolerance is relative to the length of the segment and keeps crossings at a vertex from
  // slipping between two neighbouring edges. A returned s may therefore lie slightly outside 0..1.
  if (ss >= -1e-5L && ss <= 1.00001L) {
    code = kCodeSurSegment;
  } else {
    code = ss > 1 ? kCodeApresSegment : kCodeAvantSegment;
  }
}

bool intersectionSegmentCercle2d(const t_vect2& A, const t_vect2& B, const t_vect2& centre,
                                 float radius, t_vect2& point) {
  // The circle is replaced by 72 chords of 5 degrees, so the point found lies on a chord, at most
  // about 0.001 radius inside the true circle. The result is the first hit in order of angle from
  // the +x direction, not the one nearest A.
  constexpr int kCordes = 72;
  const t_vect2 D = difference2d(A, B);
  const auto sommet = [&](int i) {
    const ext angle = kDeuxPi * i / kCordes;
    return reduire(etendre(centre) + ext(radius) * E2{std::cos(angle), std::sin(angle)});
  };
  t_vect2 Vi = sommet(0);
  for (int i = 0; i < kCordes; ++i) {
    const t_vect2 Vj = sommet(i + 1);
    t_vect2 p;
    int code = kCodeParallele;
    float t = 0.0f, s = 0.0f;
    intersectionDroiteSegment2d(A, Vi, Vj, D, p, code, t, s);
    // t runs along A to B, so this limits the line to the segment, with A included and B left out.
    // A segment lying wholly inside the circle gives false.
    if (code == kCodeSurSegment && t >= 0.0f && t < 1.0f) {
      point = p;
      return true;
    }
    Vi = Vj;
  }
  return false;
}

bool intersectionDroiteCercle2d(const t_vect2& C, const t_vect2& P, const t_vect2& D, float r,
                                t_vect2& first, t_vect2& second) {
  // Puts P + t D into the circle equation, which gives a second-degree equation in t. Since a > 0,
  // first has the smaller t. With C at the origin, P (-5, 0), D (1, 0) and r = 3, q is 36, t is 2
  // and 8, and the points are (-3, 0) and (3, 0).
  const E2 W = etendre(P) - etendre(C);
  const ext a = produitScalaireEtendu(etendre(D), etendre(D));
  const ext b = 2 * produitScalaireEtendu(W, etendre(D));
  const ext c = produitScalaireEtendu(W, W) - ext(r) * r;
  const ext q = b * b - 4 * a * c;
  // A tangent line has q = 0 and is accepted, with both points equal.
  if (q < 0 || a == 0) return false;
  const ext racine = std::sqrt(q);
  const t_vect2 p1 = reduire(etendre(P) + ((-b - racine) / (2 * a)) * etendre(D));
  const t_vect2 p2 = reduire(etendre(P) + ((racine - b) / (2 * a)) * etendre(D));
  // The outputs are stored after this test, so a failed call leaves them untouched.
  if (!fini(p1) || !fini(p2)) return false;
  first = p1;
  second = p2;
  return true;
}

bool intersectionDroiteSphere(const t_vect3& P, const t_vect3& D, const t_vect3& C, float r,
                              t_vect3& first, t_vect3& second) {
  const E3 W = etendre(P) - etendre(C);
  const ext a = produitScalaireEtendu(etendre(D), etendre(D));
  const ext b = 2 * produitScalaireEtendu(W, etendre(D));
  const ext c = produitScalaireEtendu(W, W) - ext(r) * r;
  const ext q = b * b - 4 * a * c;
  // Unlike the circle version, a tangent line is refused here; the negated comparison refuses a
  // NaN as well.
  if (!(q > 0) || a == 0) return false;
  const ext racine = std::sqrt(q);
  const t_vect3 p1 = reduire(etendre(P) + ((-b - racine) / (2 * a)) * etendre(D));
  const t_vect3 p2 = reduire(etendre(P) + ((racine - b) / (2 * a)) * etendre(D));
  if (!fini(p1) || !fini(p2)) return false;
  first = p1;
  second = p2;
  return true;
}

bool intersectionDroites2d(const t_vect2& A, const t_vect2& U, const t_vect2& B, const t_vect2& V,
                           t_vect2& point) {
  // Directions equal to within 1e-5 on each coordinate are reported as not meeting, before the
  // end-point rule is reached.
  if (egaliteTolerante2d(U, V, 1e-5f)) return false;
  const ext c = produitVectorielEtendu(etendre(U), etendre(V));
  // The cross product grows with the lengths of U and V, so this limit is on that product and not
  // on the angle alone. t is not bounded afterwards, since these are whole lines.
  if (std::abs(c) > 1e-8L) {
    const ext t = produitVectorielEtendu(etendre(B) - etendre(A), etendre(V)) / c;
    point = reduire(etendre(A) + t * etendre(U));
    return true;
  }
  return pointCommunExtremites(A, U, B, V, point);
}

bool intersectionSegments2d(const t_vect2& A, const t_vect2& U, const t_vect2& B, const t_vect2& V,
                            t_vect2& point) {
  const ext c = produitVectorielEtendu(etendre(U), etendre(V));
  if (std::abs(c) <= 1e-8L) return pointCommunExtremites(A, U, B, V, point);
  const ext t = produitVectorielEtendu(etendre(B) - etendre(A), etendre(V)) / c;
  const ext s = produitVectorielEtendu(etendre(B) - etendre(A), etendre(U)) / c;
  // Here U and V run from each start to its end, so 0..1 covers a segment, with both ends
  // included.
  if (t < 0 || t > 1 || s < 0 || s > 1) return false;
  point = reduire(etendre(A) + t * etendre(U));
  return true;
}

bool intersectionDroitesPentes2d(const t_vect2& P1, const t_vect2& P2, const t_vect2& P3,
                                 const t_vect2& P4, t_vect2& point) {
  return intersectionPentes(P1, P2, P3, P4, point, false);
}

bool intersectionSegmentsPentes2d(const t_vect2& P1, const t_vect2& P2, const t_vect2& P3,
                                  const t_vect2& P4, t_vect2& point) {
  return intersectionPentes(P1, P2, P3, P4, point, true);
}

double aireSignee2d(std::span<const t_vect2> anneau) {
  if (anneau.size() < 3) return 0.0;
  // Sums triangles fanned out from the first vertex. Working relative to it keeps the products
  // small for a ring far from the origin. The area is positive for a counter-clockwise ring: the
  // unit square gives 1 + 1 = 2, then 1. Repeating the first vertex at the end adds nothing.
  const E2 o = etendre(anneau[0]);
  ext s = 0;
  for (std::size_t i = 1; i + 1 < anneau.size(); ++i)
    s += produitVectorielEtendu(etendre(anneau[i]) - o, etendre(anneau[i + 1]) - o);
  return static_cast<double>(s / 2);
}

int intersectionDroitePolygone3d(std::span<const t_vect3> polygon, const t_vect2& D,
                                 const t_vect2& A, t_vect3& first, t_vect3& second) {
  int trouves = 0;
  t_vect3 points[2];
  // The edge from the last vertex back to the first is not formed, so a closed outline must repeat
  // its first vertex. The search stops at two crossings.
  for (std::size_t j = 0; j + 1 < polygon.size() && trouves < 2; ++j) {
    const t_vect3& a = polygon[j];
    const t_vect3& b = polygon[j + 1];
    t_vect2 p;
    int code = kCodeParallele;
    float t = 0.0f, s = 0.0f;
    intersectionDroiteSegment2d(A, vect3VersVect2(a), vect3VersVect2(b), D, p, code, t, s);
    if (code != kCodeSurSegment) continue;
    // The crossing is found in the xy plane; s then gives the height along the edge.
    const t_vect3 croisement{p.x, p.y, static_cast<float>(a.z + ext(s) * (ext(b.z) - a.z))};
    // A line through a vertex meets both edges that share it. Without this test the same point
    // would fill both places and hide the real second crossing.
    if (trouves == 1 && egaliteTolerante2d(p, vect3VersVect2(points[0]), 1e-5f)) continue;
    points[trouves++] = croisement;
  }
  // Puts the two points in the direction of D, so the result does not depend on where the outline
  // starts.
  if (trouves == 2 &&
      produitScalaireEtendu(etendre(vect3VersVect2(points[1])) - etendre(vect3VersVect2(points[0])), etendre(D)) < 0) {
    std::swap(points[0], points[1]);
  }
  // Outputs beyond the returned count are not written.
  if (trouves >= 1) first = points[0];
  if (trouves == 2) second = points[1];
  return trouves;
}

bool intersectionDroitePlan(const t_vect3& Q, const t_vect3& U, const t_vect3& V, const t_vect3& L1,
                            const t_vect3& L2, t_vect3& point, float& t) {
  const E3 N = produitVectorielEtendu(etendre(U), etendre(V));
  const E3 L = etendre(L2) - etendre(L1);
  const ext den = produitScalaireEtendu(N, L);
  if (den != 0) {
    // Solves N.(L1 + t L - Q) = 0. t is 0 at L1 and 1 at L2, and it is not limited to that range.
    const ext tt = -produitScalaireEtendu(N, etendre(L1) - etendre(Q)) / den;
    const t_vect3 p = reduire(etendre(L1) + tt * L);
    if (fini(p)) {
      t = static_cast<float>(tt);
      point = p;
      return true;
    }
  }
  // Unlike most of the intersections here, a failure clears the outputs instead of leaving them
  // alone.
  t = 0.0f;
  point = {};
  return false;
}

void intersectionDroitePlanEquation(const t_vect3& P, const t_vect3& D, float a, float b, float c,
                                    float d, bool& parallel, t_vect3& point) {
  const E3 n{a, b, c};
  const ext den = produitScalaireEtendu(n, etendre(D));
  // Set in advance so that both early returns report it. parallel therefore also covers a point
  // too far away for a float, and point is unchanged in either case.
  parallel = true;
  if (den == 0) return;
  // For the plane z = 5, given as 0, 0, 1, -5, with P at z = 1 and D (0, 0, 2), the factor is -(1
  // - 5) / 2 = 2, which brings z to 5.
  const t_vect3 p = reduire(etendre(P) + (-(produitScalaireEtendu(n, etendre(P)) + d) / den) * etendre(D));
  if (!fini(p)) return;
  parallel = false;
  point = p;
}

void intersectionDroite2PointsPlanEquation(const t_vect3& P1, const t_vect3& P2, float a, float b,
                                           float c, float d, bool& parallel, t_vect3& point) {
  intersectionDroitePlanEquation(P1, difference3d(P1, P2), a, b, c, d, parallel, point);
}

void intersectionDroitePlanVecteurs(const t_vect3& L1, const t_vect3& L2, const t_vect3& Q,
                                    const t_vect3& U, const t_vect3& V, bool& degenerate,
                                    t_vect3& point) {
  const ext tol2 = ext(toleranceGeometrique) * toleranceGeometrique;
  // The plane needs two directions that are neither parallel nor almost null. Without this, N
  // would be close to zero and the division by it meaningless.
  if (std::abs(std::sin(ext(angleVecteurs3d(U, V)))) < toleranceGeometrique ||
      produitScalaireEtendu(etendre(U), etendre(U)) < tol2 || produitScalaireEtendu(etendre(V), etendre(V)) < tol2) {
    degenerate = true;
    return;
  }
  const t_vect3 N = produitVectoriel3d(U, V);
  const float d = static_cast<float>(-produitScalaireEtendu(etendre(N), etendre(Q)));
  // Once the plane is accepted, degenerate takes the parallel flag of this call, so it also
  // reports a line that does not cross the plane.
  intersectionDroite2PointsPlanEquation(L1, L2, N.x, N.y, N.z, d, degenerate, point);
}

bool intersectionPlans(const t_vect3& P1, const t_vect3& N1, const t_vect3& P2, const t_vect3& N2,
                       t_vect3& point, t_vect3& direction) {
  constexpr ext kNul = 1e-8L;
  const E3 dir = produitVectorielEtendu(etendre(N1), etendre(N2));
  // Not normalized, and written even when the function then returns false.
  direction = reduire(dir);
  const ext d1 = -produitScalaireEtendu(etendre(N1), etendre(P1));
  const ext d2 = -produitScalaireEtendu(etendre(N2), etendre(P2));
  const auto petits = [&](int i) { return std::abs(N1[i]) < kNul && std::abs(N2[i]) < kNul; };
  // A coordinate absent from both normals is free along the common line, so it can be set to 0.
  // Normals (0, 0, 1) and (1, 0, 0) both lack y, and y is chosen. With no such coordinate, x is
  // tried.
  const int choix = petits(0) ? 0 : (petits(1) ? 1 : (petits(2) ? 2 : 0));
  E3 p;
  if (!pointCommunPlans(N1, d1, N2, d2, choix, p)) {
    // The usual choice can leave a singular system for planes that do meet:
    // set to 0 the coordinate along which the common line runs most.
    const ext m[3] = {std::abs(dir.x), std::abs(dir.y), std::abs(dir.z)};
    // Normals (1, 1, 1) and (0, 1, 1) show the need: with x = 0 both equations have the same
    // coefficients, while dir is (0, -1, 1), so y is set to 0 and the system has determinant 1.
    const int axe = static_cast<int>(std::max_element(m, m + 3) - m);
    if (m[axe] == 0 || !pointCommunPlans(N1, d1, N2, d2, axe, p)) return false;
  }
  const t_vect3 resultat = reduire(p);
  if (!fini(resultat)) return false;
  point = resultat;
  return true;
}

bool intersectionCerclePlan(const t_vect3& C, const t_vect3& N, const t_vect3& Q, float r,
                            const t_vect3& M, t_vect3& first, t_vect3& second) {
  t_vect3 E, T;
  if (!intersectionPlans(C, N, Q, M, E, T)) return false;
  // f and g are unit axes in the plane of the circle, f across the common line and g along it. o
  // is then the signed distance from the centre to that line.
  const E3 f = normerEtendu(produitVectorielEtendu(etendre(T), etendre(N)));
  const E3 g = normerEtendu(produitVectorielEtendu(etendre(N), f));
  const ext o = produitScalaireEtendu(f, etendre(E) - etendre(C));
  if (std::abs(o) > r) return false;
  // Half the chord by Pythagoras: r = 5 and o = 3 give 4. The maximum absorbs a rounding just
  // below zero; a tangent line gives two equal points.
  const ext u = std::sqrt(std::max<ext>(ext(r) * r - o * o, 0));
  first = reduire(etendre(C) + o * f + u * g);
  second = reduire(etendre(C) + o * f - u * g);
  return true;
}

bool intersectionSpheres(const t_vect3& C1, const t_vect3& C2, float r1, float r2, t_vect3& centre,
                         t_vect3& axis, float& radius) {
  const E3 c1c2 = etendre(C2) - etendre(C1);
  const ext d = normeEtendue(c1c2);
  // Refuses spheres too far apart, spheres with the same centre and a sphere inside the other.
  // Touching spheres pass and give a circle of radius 0.
  if (ext(r1) + r2 < d || d == 0 || d < std::abs(ext(r1) - r2)) return false;
  const E3 u = normerEtendu(c1c2);
  // A point of the circle and the two centres form a triangle with sides r1, r2 and d; its height
  // on d is the circle's radius. For 3, 4 and 5 it is 2.4.
  const float rayon = hauteurTriangle(r1, r2, static_cast<float>(d), static_cast<float>(d));
  const ext rr = ext(rayon) * rayon;
  // The centre is placed from the larger sphere, because from there it lies toward the other
  // sphere. Seen from the smaller one it can lie on the far side, which a square root cannot tell.
  // With 3, 4 and 5 it is sqrt(16 - 5.76) = 3.2 from C2.
  const t_vect3 c = r1 > r2 ? reduire(etendre(C1) + std::sqrt(std::max<ext>(ext(r1) * r1 - rr, 0)) * u)
                            : reduire(etendre(C2) - std::sqrt(std::max<ext>(ext(r2) * r2 - rr, 0)) * u);
  centre = c;
  axis = reduire(u);
  radius = rayon;
  return true;
}

// ---------------------------------------------------------------------------
// Rotations, arcs, ellipses and offsets

t_vect2 rotation2d(const t_vect2& v, float angle) {
  const ext c = std::cos(ext(angle));
  const ext s = std::sin(ext(angle));
  return reduire(E2{c * v.x - s * v.y, s * v.x + c * v.y});
}

t_vect2 tournerVect2(const t_vect2& v, float angle) { return rotation2d(v, angle); }

t_vect2 rotation2dSens(const t_vect2& v, bool clockwise, float angle) {
  return rotation2d(v, clockwise ? -angle : angle);
}

t_vect2 rotation2dAutourPoint(const t_vect2& centre, const t_vect2& P, float angle) {
  return somme2d(centre, rotation2d(difference2d(centre, P), angle));
}

// Builds the axis-angle rotation matrix row by row and applies it to P relative to C. u must have
// unit length, otherwise the result is also stretched. The turn is counter-clockwise when u points
// toward the viewer.
t_vect3 rotationAutourAxe3d(const t_vect3& C, const t_vect3& u, const t_vect3& P, float angle) {
  const ext c = std::cos(ext(angle)), s = std::sin(ext(angle)), k = 1 - c;
  const ext ux = u.x, uy = u.y, uz = u.z;
  const E3 p = etendre(P) - etendre(C);
  const E3 r0{c + ux * ux * k, ux * uy * k - uz * s, ux * uz * k + uy * s};
  const E3 r1{uy * ux * k + uz * s, c + uy * uy * k, uy * uz * k - ux * s};
  const E3 r2{uz * ux * k - uy * s, uz * uy * k + ux * s, c + uz * uz * k};
  return reduire(etendre(C) +
                 E3{produitScalaireEtendu(r0, p), produitScalaireEtendu(r1, p), produitScalaireEtendu(r2, p)});
}

t_vect2 pointSurArc2d(const t_vect2& P1, const t_vect2& P2, int n, float r, int k,
                      bool counterClockwise) {
  if (n == 0) return P1;
  const ext h = ext(distance2d(P1, P2)) / 2;
  const ext R = std::abs(r);
  // Distance from the middle of the chord to the centre. When the radius is too small to span the
  // chord it is 0, and the arc becomes a half circle with the chord as its diameter.
  const ext ecart = (h != 0 && R > h) ? std::sqrt(R * R - h * h) : 0;
  const t_vect2 u = reduire(normerEtendu(etendre(P2) - etendre(P1)));
  // The sign of r picks the side of the centre: right of P1 to P2 when positive, left when
  // negative.
  const t_vect2 w = perpendiculaire2d(u, r < 0.0f);
  const t_vect2 C = reduire(etendre(P1) + h * etendre(u) + ecart * etendre(w));
  ext theta = angleVecteurs2d(difference2d(C, P1), difference2d(C, P2));
  if (std::abs(theta - kPiEtendu) < toleranceGeometrique) {
    // Half circle: the sign of r alone picks the sense. Deciding it before the
    // sense flag keeps counter-clockwise travel with r > 0 from running
    // one and a half turns.
    theta = signeReel(r) * theta;
  } else if (counterClockwise && r > 0.0f) {
    // With r > 0 the centre is on the right and the short way round is clockwise, a negative
    // theta. Counter-clockwise travel needs the rest of the circle: -90 degrees becomes 270.
    theta += kDeuxPi;
  } else if (!counterClockwise && r < 0.0f) {
    // The mirror case: the short way is counter-clockwise, and a clockwise arc takes the
    // remainder, so 90 degrees becomes -270.
    theta -= kDeuxPi;
  }
  // The turn is shared out evenly, so k = 0 gives P1 and k = n gives P2, up to rounding.
  return somme2d(C, rotation2d(difference2d(C, P1), static_cast<float>(theta * k / n)));
}

t_vect3 pointEllipse(float a, float b, float angle) {
  const ext c = std::cos(ext(angle)), s = std::sin(ext(angle));
  ext r = 0;
  // The general formula can become 0 / 0 with a null semi-axis, so the other one is then used as
  // the radius of a circle.
  if (a == 0.0f) {
    r = b;
  } else if (b == 0.0f) {
    r = a;
  } else {
    const ext bc = b * c, as = a * s;
    // angle is the true polar angle of the point, not the ellipse parameter. At 0 this gives a,
    // and at a quarter turn it gives b, for positive semi-axes.
    r = ext(a) * b / std::sqrt(bc * bc + as * as);
  }
  return reduire(E3{r * c, r * s, 0});
}

t_vect2 pointDecale2d(const t_vect2& A, const t_vect2& B, const t_vect2& C, bool left, bool useBC,
                      bool useAB, float dist) {
  const auto carre = [&](const t_vect2& d) {
    return reduire(etendre(B) + ext(dist) * etendre(perpendiculaire2d(d, left)));
  };
  // A forced direction moves B square to a single segment. BC takes precedence when both flags are
  // set.
  if (useBC || useAB) return carre(reduire(normerEtendu(useBC ? etendre(C) - etendre(B) : etendre(B) - etendre(A))));
  const ext theta = angleVecteurs2d(difference2d(A, B), difference2d(B, C));
  const t_vect2 u = reduire(normerEtendu(etendre(C) - etendre(B)));
  // A full reversal has no mitre: offset square to the outgoing segment.
  if (std::abs(kPiEtendu - std::abs(theta)) < toleranceGeometrique) return carre(u);
  // The offset lines meet at a distance dist * tan(theta / 2) along the outgoing segment. For a
  // left turn of 90 degrees at B (1, 0), heading up to (1, 1), the left offset by 0.1 is (0.9,
  // 0.1), which is 0.1 from both segments.
  const ext m = std::tan(theta / 2) * dist;
  return reduire(etendre(B) + ext(dist) * etendre(perpendiculaire2d(u, left)) + (left ? m : -m) * etendre(u));
}

// ---------------------------------------------------------------------------
// Profile curve, sampling step, solvers

float evaluerProfilDeuxParaboles(const t_vect5& coefficients, float x) {
  const ext p = coefficients[0], k1 = coefficients[2], k2 = coefficients[3], k3 = coefficients[4];
  const ext X = x;
  // The k3 term starts at p with value and slope both 0, so the two parabolas join there without a
  // step or a kink.
  const ext apres = std::max<ext>(X - p, 0);
  return static_cast<float>(k2 * X * X + k1 * X + k3 * apres * apres);
}

float creuxProfilDeuxParaboles(float x, float d, float p) {
  if (!(p > 0.0f && p < 1.0f)) return 0.0f;
  const ext P = p, D = d;
  // k1 and k2 make the first parabola reach d at p with a flat tangent, and k3 brings the curve
  // back to 0 at x = 1. For d = 0.02 and p = 0.4 they are 0.1, -0.125 and about 0.0694: the value
  // at 0.4 is 0.04 - 0.02 = 0.02, and at 1 it is 0.1 - 0.125 + 0.025 = 0.
  const ext k1 = 2 * D / P;
  const ext k2 = -D / (P * P);
  const ext k3 = -(k1 + k2) / ((1 - P) * (1 - P));
  const t_vect5 coefficients{p, d, static_cast<float>(k1), static_cast<float>(k2),
                             static_cast<float>(k3)};
  return evaluerProfilDeuxParaboles(coefficients, x);
}

float pasRepartition(float x) {
  const ext X = x;
  // r climbs from 0 at x = 0 to 1 at x = 0.4 and falls back to 0 at x = 1. Since u * exp(1 - u)
  // peaks at 1 for u = 1, the step goes from 0.01 at both ends to 0.09 at 0.4.
  const ext r = X < 0.4L ? X / 0.4L : (1 - X) / 0.6L;
  const float u = static_cast<float>(r * r);
  return static_cast<float>(0.08L * u * std::exp(1 - ext(u)) + 0.01L);
}

std::optional<t_vect7> resoudreSysteme7x7(std::span<const float, 49> Mspan, const t_vect7& bIn) {
  constexpr int n = 7;
  // Elimination works on this copy, read row by row, and on a copy of the right-hand side, so the
  // caller's data stays intact.
  float M[n][n];
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) M[i][j] = Mspan[static_cast<std::size_t>(i * n + j)];
  }
  t_vect7 b = bIn;
  for (int k = 0; k < n - 1; ++k) {
    int p = k;
    for (int i = k + 1; i < n; ++i) {
      // Picks the largest pivot left in the column, which keeps the factors f at most 1 in size.
      // Among equal candidates the last row wins, and changing that would change the rounding of
      // the result.
      if (std::abs(M[i][k]) >= std::abs(M[p][k])) p = i;
    }
    std::swap(M[p], M[k]);
    std::swap(b[p], b[k]);
    if (M[k][k] == 0.0f) return std::nullopt;
    for (int i = k + 1; i < n; ++i) {
      const ext f = ext(M[i][k]) / M[k][k];
      b[i] = static_cast<float>(b[i] - f * b[k]);
      // The column below the pivot is not set to zero, because nothing reads it again: later steps
      // and the back substitution look to the right of it.
      for (int j = k + 1; j < n; ++j) M[i][j] = static_cast<float>(M[i][j] - f * M[k][j]);
    }
  }
  // The elimination loop stops one row early, so the last pivot needs its own test.
  if (M[n - 1][n - 1] == 0.0f) return std::nullopt;
  t_vect7 x{};
  // Runs upward from the last row, since each unknown needs those after it. The finiteness test
  // also catches NaN inputs, which the comparisons with 0 let through.
  for (int i = n - 1; i >= 0; --i) {
    ext somme = b[i];
    for (int j = i + 1; j < n; ++j) somme -= ext(M[i][j]) * x[j];
    x[i] = static_cast<float>(somme / M[i][i]);
    if (!std::isfinite(x[i])) return std::nullopt;
  }
  return x;
}

// Looks for x with f(x) = target in two stages: find two points whose values enclose the target,
// then narrow them by halving or by linear interpolation. pumpMessages runs between evaluations
// and may be empty; abort may be null.
t_resultatZeroFonction rechercherZeroFonction(bool bracketGiven, bool regulaFalsi, int maxIterations,
                                              const std::function<float(float)>& f, float target,
                                              float tolerance, float x0, float step,
                                              const std::uint8_t* abort,
                                              const std::function<void()>& pumpMessages,
                                              bool stopOnTurn) {
  const auto pomper = [&] {
    if (pumpMessages) pumpMessages();
  };
  const ext cible = target;
  const auto encadre = [&](float fa, float fb) { return (fa - cible) * (fb - cible) <= 0; };

  float a = x0, b = 0.0f, fa = 0.0f, fb = 0.0f;
  if (bracketGiven) {
    // With bracketGiven, step is the other end of the interval itself, not an increment.
    b = step;
    fa = f(a);
    fb = f(b);
  } else {
    b = x0 + step;
    fa = f(a);
    fb = f(b);
    float direction = 1.0f;
    // Chooses the side on which f moves toward the target. With f(x) = x, target 0, x0 = 4 and
    // step = 1, going up to 5 moves away, so the walk goes down from 3. a stays at x0 while b
    // advances.
    if (!((ext(fb) - fa) * (cible - fa) > 0)) {
      direction = -1.0f;
      b = x0 - step;
      fb = f(b);
    }
    const ext d0 = ext(fb) - fa;
    float fPrecedent = fb;
    bool interrompu = false, retour = false;
    for (int pas = 0; !encadre(fa, fb) && pas < maxIterations && !interrompu && !retour; ++pas) {
      b = b + direction * step;
      fb = f(b);
      pomper();
      if (abort != nullptr && *abort != 0) interrompu = true;
      // With stopOnTurn, the walk gives up once f reverses its first trend, that is, when it has
      // passed an extremum without reaching the target.
      if (stopOnTurn && (ext(fb) - fPrecedent) * d0 < 0) retour = true;
      fPrecedent = fb;
    }
    // An interruption counts as a failure even if that very step enclosed the target. The result
    // then falls back to x0 and its value.
    if (!encadre(fa, fb) || interrompu) {
      t_resultatZeroFonction echec;
      echec.x = x0;
      echec.fValue = f(x0);
      return echec;
    }
  }

  t_resultatZeroFonction r;
  bool fini = false, echec = false;
  float x = a, fx = fa;
  int iterations = 0;
  while (!fini) {
    pomper();
    ++iterations;
    // Interpolation takes the point where the chord meets the target: a = 0, b = 4 with values -1
    // and 3 and target 0 give 1, where halving would give 2.
    x = regulaFalsi ? static_cast<float>(a + (ext(b) - a) / (ext(fb) - fa) * (cible - fa))
                    : static_cast<float>((ext(a) + b) / 2);
    fx = f(x);
    pomper();
    // Positive when a and x are on the same side of the target, and a then moves to x; negative
    // when the target lies between them, and b moves instead. The enclosure is kept either way.
    const ext p = (cible - fa) * (cible - fx);
    if (p == 0) {
      // An exact hit. When it is a that meets the target (the bracket's own
      // end), the midpoint is no root: report a itself.
      fini = true;
      if (ext(fx) != cible) {
        x = a;
        fx = fa;
      }
    } else if (p < 0) {
      // If x equals the end it is to replace, the interval can no longer shrink in float, and the
      // loop would repeat itself without end.
      if (b == x) fini = echec = true;
      b = x;
      fb = fx;
    } else if (p > 0) {
      if (a == x) fini = echec = true;
      a = x;
      fa = fx;
    }
    if (fini) break;
    // The tolerance applies to the value of f, not to x.
    if (std::abs(cible - fx) < tolerance) break;
    // Also ends the search when f gives NaN, which no test above catches.
    if (iterations >= maxIterations || a == b) {
      echec = true;
      break;
    }
    pomper();
    // Checked after the convergence tests, so a root found in this same round is still reported as
    // a success.
    if (abort != nullptr && *abort == 1) {
      echec = true;
      break;
    }
  }
  r.x = x;
  r.fValue = fx;
  r.iterations = iterations;
  // A result that is not finite counts as a failure, whichever way the loop ended.
  r.failed = echec || !std::isfinite(x) || !std::isfinite(fx);
  return r;
}

t_resultatZero rechercherZero(bool bracketGiven, bool regulaFalsi, int maxIterations,
                              const std::function<float(float)>& f, float target, float tolerance,
                              float x0, float step, const std::uint8_t* abort,
                              const std::function<void()>& pumpMessages, bool stopOnTurn) {
  return rechercherZeroFonction(bracketGiven, regulaFalsi, maxIterations, f, target, tolerance, x0,
                                step, abort, pumpMessages, stopOnTurn);
}
