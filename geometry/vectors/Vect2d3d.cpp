/*
 * Gives a second set of names to vector operations, most of them forwarded to the VectorMath
 * functions, and adds its own angle, determinant and normalising code. Angles go through one
 * extended-precision arctangent, which takes x before y and relies on estNul to avoid dividing by
 * a null x. The oriented angle feeds it a dot product as x and an unrounded determinant as y, so
 * rounding to float happens once, on the result.
 */
#include "geometry/vectors/Vect2d3d.h"

#include "geometry/vectors/VectorMath.h"

#include <cmath>
#include <numbers>

namespace {

ext arcTangente2Etendu(ext x, ext y) {
  if (estNul(x)) {
    if (estNul(y)) return 0;
    return y > 0 ? kPiEtendu / 2 : -kPiEtendu / 2;
  }
  const ext a = std::atan(y / x);
  if (x > 0) return a;
  // atan covers only the right half-plane, so a negative x needs a half turn: (-1, 1) gives -pi/4
  // + pi = 3pi/4. A zero y takes the minus branch, which keeps +pi out of the range before
  // rounding.
  return y > 0 ? a + kPiEtendu : a - kPiEtendu;
}

}  // namespace

bool estNul(long double x) { return std::abs(x) < 1e-30L; }

float arcTangente2(float x, float y) { return static_cast<float>(arcTangente2Etendu(x, y)); }

// For a = (1,0) and b = (0,1) the dot product is 0 and the determinant 1, giving pi/2.
float angleOrienteVecteurs2d(const t_vect2& a, const t_vect2& b) {
  const ext dot = ext(a.x) * b.x + ext(a.y) * b.y;
  return static_cast<float>(arcTangente2Etendu(dot, determinant2dEtendu(a, b)));
}

t_vect2 vecteur2d(const t_vect2& A, const t_vect2& B) { return difference2d(A, B); }
t_vect3 vecteur3d(const t_vect3& A, const t_vect3& B) { return difference3d(A, B); }
// The arguments are swapped because difference2d(A, B) is B - A.
t_vect2 soustraireVecteurs2d(const t_vect2& a, const t_vect2& b) { return difference2d(b, a); }
t_vect3 soustraireVecteurs3d(const t_vect3& a, const t_vect3& b) { return difference3d(b, a); }
t_vect2 milieuSegment2d(const t_vect2& a, const t_vect2& b) { return milieu2d(a, b); }
t_vect3 milieuSegment3d(const t_vect3& a, const t_vect3& b) { return milieu3d(a, b); }
float produitScalaireVecteurs2d(const t_vect2& a, const t_vect2& b) { return produitScalaire2d(a, b); }
float produitScalaireVecteurs3d(const t_vect3& a, const t_vect3& b) { return produitScalaire3d(a, b); }
t_vect3 produitVectorielVecteurs3d(const t_vect3& a, const t_vect3& b) { return produitVectoriel3d(a, b); }
float determinant2d(const t_vect2& a, const t_vect2& b) { return produitVectoriel2d(a, b); }

long double determinant2dEtendu(const t_vect2& a, const t_vect2& b) {
  return ext(a.x) * b.y - ext(a.y) * b.x;
}

float normeVecteur2d(const t_vect2& v) { return normeVect2(v); }
float normeVecteur3d(const t_vect3& v) { return normeVect3(v); }
float normeCarreVecteur2d(const t_vect2& v) { return normeVect2Carre(v); }
float normeCarreVecteur3d(const t_vect3& v) { return normeVect3Carre(v); }

t_vect2 normerVecteur2d(const t_vect2& v) {
  const ext n = std::sqrt(ext(v.x) * v.x + ext(v.y) * v.y);
  // Tests exact zero rather than estNul, so a tiny non-null vector is still normalised.
  if (n == 0) return v;
  return {static_cast<float>(v.x / n), static_cast<float>(v.y / n)};
}

float distancePoints2d(const t_vect2& a, const t_vect2& b) { return distance2d(a, b); }
float distanceCarreePoints2d(const t_vect2& a, const t_vect2& b) { return distance2dCarre(a, b); }
