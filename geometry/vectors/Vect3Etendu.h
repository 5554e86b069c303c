#pragma once
// A 3D vector in long double for intermediate results: the differences and
// products of even the largest finite float coordinates stay finite.
//
// Header only: small value type, copies are free.

#include "geometry/vectors/Kv_decla.h"

#include <cmath>

struct t_vect3_etendu {
  long double x, y, z;
};

inline t_vect3_etendu etendre3d(const t_vect3& v) { return {v.x, v.y, v.z}; }

inline t_vect3_etendu operator-(const t_vect3_etendu& a, const t_vect3_etendu& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline t_vect3_etendu operator+(const t_vect3_etendu& a, const t_vect3_etendu& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline t_vect3_etendu operator*(long double k, const t_vect3_etendu& v) { return {k * v.x, k * v.y, k * v.z}; }

inline long double produitScalaireEtendu(const t_vect3_etendu& a, const t_vect3_etendu& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
// a x b, right-handed.
inline t_vect3_etendu produitVectorielEtendu(const t_vect3_etendu& a, const t_vect3_etendu& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline long double normeEtendue(const t_vect3_etendu& v) { return std::sqrt(produitScalaireEtendu(v, v)); }
// v / |v|; a null vector stays null.
inline t_vect3_etendu normerEtendu(const t_vect3_etendu& v) {
  const long double n = normeEtendue(v);
  return n > 0 ? (1 / n) * v : v;
}
