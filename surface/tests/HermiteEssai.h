#pragma once
// Derivatives of Hermite patches for the tests, from their points alone.

#include "surface/moulds/UnitSurfaceHermite.h"

#include <functional>

namespace essai_hermite {

// Derivative at 0 of a polynomial of degree <= 4: Richardson's
// extrapolation of two central differences, exact for such polynomials.
inline t_vect3_extended derivee(const std::function<t_vect3_extended(long double)>& f) {
  const long double h = 0.1L;
  auto D = [&](long double k) { return (1 / (2 * k)) * (f(k) - f(-k)); };
  return (1.0L / 3) * (4.0L * D(h) - D(2 * h));
}

inline t_vect3_extended dQdt(const t_patch_hermite& p, long double s, long double t) {
  return derivee([&](long double h) { return p.SurfaceExtended(s, t + h); });
}
inline t_vect3_extended dQds(const t_patch_hermite& p, long double s, long double t) {
  return derivee([&](long double h) { return p.SurfaceExtended(s + h, t); });
}
inline t_vect3_extended d2Qdsdt(const t_patch_hermite& p, long double s, long double t) {
  return derivee([&](long double h) { return dQdt(p, s + h, t); });
}

}  // namespace essai_hermite
