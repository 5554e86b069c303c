#pragma once
// Internal to surface/: a double-precision 3D vector for the mesh searches,
// whose determinants and squared distances must not lose the float
// coordinates' digits. Header only.

#include "geometry/vectors/Kv_decla.h"

#include <algorithm>
#include <cmath>

namespace vd {

struct V3 {
  double x = 0, y = 0, z = 0;
};

inline V3 d3(const t_vect3& v) { return {v.x, v.y, v.z}; }
inline t_vect3 f3(const V3& v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}
inline V3 operator-(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator+(const V3& a, const V3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator*(double k, const V3& v) { return {k * v.x, k * v.y, k * v.z}; }
inline double dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 cross(const V3& a, const V3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double norm2(const V3& v) { return dot(v, v); }
inline double norm(const V3& v) { return std::sqrt(dot(v, v)); }
// v / |v|; a null vector stays null.
inline V3 unit(const V3& v) {
  const double n = norm(v);
  return n > 0 ? (1 / n) * v : v;
}
// The parameter in [0, 1] of segment AB's point nearest to X; 0 for a
// segment of no length.
inline double plusProcheSurSegment(const V3& X, const V3& A, const V3& B) {
  const V3 AB = B - A;
  const double ab = norm2(AB);
  return ab > 0 ? std::clamp(dot(X - A, AB) / ab, 0.0, 1.0) : 0.0;
}
// Squared distance from G to the line A + l u; |G - A|^2 for a null u.
inline double distanceDroiteCarre(const V3& G, const V3& A, const V3& u) {
  const double uu = norm2(u);
  if (uu == 0) return norm2(G - A);
  return norm2(cross(G - A, u)) / uu;
}

}  // namespace vd
