#include "scene/kv_triangu.h"

#include <cmath>
#include <initializer_list>
#include <stdexcept>

namespace {

using ext = long double;

constexpr ext kPi = 3.1415926535897932385L;

// Worked in long double so that even the largest finite coordinates give
// finite differences.
struct V3 {
  ext x, y, z;
};

V3 e(const t_vect3& v) { return {v.x, v.y, v.z}; }
V3 operator-(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator+(const V3& a, const V3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(ext k, const V3& v) { return {k * v.x, k * v.y, k * v.z}; }
ext dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(const V3& a, const V3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
ext norm(const V3& v) { return std::sqrt(dot(v, v)); }

// A null vector stays null.
V3 unit(const V3& v) {
  const ext n = norm(v);
  return n > 0 ? (1 / n) * v : v;
}

// Angle between a and b in [0, pi] from the arctangent of |a x b| over a.b
// (pi/2 when a.b is 0, a null vector included), negative when (a x b).r < 0.
ext angleSigne(const V3& a, const V3& b, const V3& r) {
  const ext c = dot(a, b);
  const V3 k = cross(a, b);
  ext v = c != 0 ? std::atan(norm(k) / c) : kPi / 2;
  if (c < 0) v += kPi;
  return dot(k, r) < 0 ? -v : v;
}

// p turned by theta about the unit axis a through the origin (right-hand
// rule): cos(theta) I + (1 - cos(theta)) a a^T + sin(theta) [a]x.
V3 tourner(const V3& p, const V3& a, ext theta) {
  const ext c = std::cos(theta), s = std::sin(theta);
  return c * p + s * cross(a, p) + ((1 - c) * dot(a, p)) * a;
}

bool fini(const t_vect3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void MesurerAnglesPointCoin(const t_vect3& A, const t_vect3& B, const t_vect3& C, const t_vect3& X,
                            const t_vect3& Q, float& p_alpha, float& p_tau) {
  for (const t_vect3* p : {&A, &B, &C, &X, &Q}) {
    if (!fini(*p)) throw std::invalid_argument("MesurerAnglesPointCoin: a point has a coordinate that is not finite");
  }
  const V3 u = unit(e(B) - e(A));
  const V3 n = unit(cross(u, unit(e(C) - e(A))));
  const V3 w = unit(cross(n, u));

  // Q's offset from the edge line through X, square to the edge.
  const V3 QX = e(Q) - e(X);
  const V3 ecart = QX - dot(QX, u) * u;
  const ext tau = angleSigne(w, ecart, u);

  const V3 dansLePlan = tourner(e(Q) - e(B), u, -tau);
  const ext alpha = angleSigne(w, dansLePlan, n);

  p_alpha = static_cast<float>(alpha);
  p_tau = static_cast<float>(tau);
}
