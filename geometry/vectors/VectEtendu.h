#pragma once
// 2D and 3D vectors in long double for intermediate results: the
// differences and products of even the largest finite float coordinates
// stay finite, and the result is rounded to float once, at the end.
//
// Header only: small value types, copies are free. Aggregates whose
// coordinates start at zero.

#include "geometry/vectors/Kv_decla.h"

#include <cmath>

struct t_vect2_etendu {
  long double x = 0;
  long double y = 0;
};

struct t_vect3_etendu {
  long double x = 0;
  long double y = 0;
  long double z = 0;
};

inline t_vect2_etendu etendre(const t_vect2& v) { return {v.x, v.y}; }
inline t_vect3_etendu etendre(const t_vect3& v) { return {v.x, v.y, v.z}; }
// Each coordinate rounded to the nearest float.
inline t_vect2 reduire(const t_vect2_etendu& v) { return {static_cast<float>(v.x), static_cast<float>(v.y)}; }
inline t_vect3 reduire(const t_vect3_etendu& v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}
inline t_vect2 reduire(long double x, long double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

inline t_vect2_etendu operator-(const t_vect2_etendu& a, const t_vect2_etendu& b) { return {a.x - b.x, a.y - b.y}; }
inline t_vect2_etendu operator+(const t_vect2_etendu& a, const t_vect2_etendu& b) { return {a.x + b.x, a.y + b.y}; }
inline t_vect2_etendu operator-(const t_vect2_etendu& v) { return {-v.x, -v.y}; }
inline t_vect2_etendu operator*(long double k, const t_vect2_etendu& v) { return {k * v.x, k * v.y}; }

inline t_vect3_etendu operator-(const t_vect3_etendu& a, const t_vect3_etendu& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline t_vect3_etendu operator+(const t_vect3_etendu& a, const t_vect3_etendu& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline t_vect3_etendu operator*(long double k, const t_vect3_etendu& v) { return {k * v.x, k * v.y, k * v.z}; }

inline long double produitScalaireEtendu(const t_vect2_etendu& a, const t_vect2_etendu& b) {
  return a.x * b.x + a.y * b.y;
}
inline long double produitScalaireEtendu(const t_vect3_etendu& a, const t_vect3_etendu& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
// a.x * b.y - a.y * b.x.
inline long double produitVectorielEtendu(const t_vect2_etendu& a, const t_vect2_etendu& b) {
  return a.x * b.y - a.y * b.x;
}
// a x b, right-handed.
inline t_vect3_etendu produitVectorielEtendu(const t_vect3_etendu& a, const t_vect3_etendu& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline long double normeEtendue(const t_vect2_etendu& v) { return std::sqrt(produitScalaireEtendu(v, v)); }
inline long double normeEtendue(const t_vect3_etendu& v) { return std::sqrt(produitScalaireEtendu(v, v)); }
// v / |v|; a null vector stays null.
inline t_vect2_etendu normerEtendu(const t_vect2_etendu& v) {
  const long double n = normeEtendue(v);
  return n > 0 ? t_vect2_etendu{v.x / n, v.y / n} : v;
}
inline t_vect3_etendu normerEtendu(const t_vect3_etendu& v) {
  const long double n = normeEtendue(v);
  return n > 0 ? t_vect3_etendu{v.x / n, v.y / n, v.z / n} : v;
}

inline bool fini(const t_vect2_etendu& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
inline bool fini(const t_vect3_etendu& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// a + f (b - a), in long double and rounded once.
inline t_vect2 interpolerEtendu(const t_vect2& a, const t_vect2& b, long double f) {
  return reduire(etendre(a) + f * (etendre(b) - etendre(a)));
}
inline t_vect3 interpolerEtendu(const t_vect3& a, const t_vect3& b, long double f) {
  return reduire(etendre(a) + f * (etendre(b) - etendre(a)));
}
