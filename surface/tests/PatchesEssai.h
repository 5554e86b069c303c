#pragma once
// Analytic patches for the surface tests: a point function of (s, t) in
// double precision, its normal by central differences, corner contours.

#include "surface/patch/UnitInterfaceSurface.h"
#include "surface/triangles/VecteursDouble.h"

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

namespace essai {

// The folder's own double vector.
using D3 = vd::V3;
using vd::cross;
using vd::d3;
using vd::dot;
using vd::f3;
using vd::norm;
using vd::unit;

// Distance from P to the line A + l u.
inline double distanceDroite(const D3& P, const D3& A, const D3& u) { return norm(cross(P - A, u)) / norm(u); }

using Fonction = std::function<D3(double s, double t)>;

// A patch given by its point function.
class PatchAnalytique : public t_patch {
 public:
  PatchAnalytique(int p_id, Fonction p_f) : t_patch(p_id), f(std::move(p_f)) {}

  void construireCoinsContour() override {
    // Corners at 0, 2, 4, 6, mid-points of the sides between them.
    const double st[8][2] = {{0, 0}, {0, 0.5}, {0, 1}, {0.5, 1}, {1, 1}, {1, 0.5}, {1, 0}, {0.5, 0}};
    for (const auto& p : st) f_CoinsContour->ajouter(f3(f(p[0], p[1])));
  }
  void construireContour() override {
    for (int i = 0; i <= 10; ++i) f_Contour->ajouter(f3(f(0, i / 10.0)));
    for (int i = 1; i <= 10; ++i) f_Contour->ajouter(f3(f(i / 10.0, 1)));
    for (int i = 9; i >= 0; --i) f_Contour->ajouter(f3(f(1, i / 10.0)));
    for (int i = 9; i >= 0; --i) f_Contour->ajouter(f3(f(i / 10.0, 0)));
  }
  t_vect3 Surface(long double s, long double t) const override {
    return f3(f(static_cast<double>(s), static_cast<double>(t)));
  }
  t_vect3Dbl SurfaceDbl(long double s, long double t) const override { return Surface(s, t); }
  // unit(dS/ds x dS/dt).
  t_vect3 calculNormale(float p_s, float p_t) const override { return f3(normale(p_s, p_t)); }

  D3 point(double s, double t) const { return f(s, t); }
  D3 normale(double s, double t) const {
    const double h = 1e-6;
    const D3 ds = f(s + h, t) - f(s - h, t);
    const D3 dt = f(s, t + h) - f(s, t - h);
    return unit(cross(ds, dt));
  }

  // Test access to the protected state.
  using t_patch::f_currentTriangle;

 private:
  Fonction f;
};

// O + s U + t V.
inline Fonction plan(D3 O, D3 U, D3 V) {
  return [=](double s, double t) { return O + s * U + t * V; };
}
// The unit-free rectangle [0, b] x [0, a] at z = z0: s along y, t along x.
inline Fonction rectangle(double a, double b, double z0 = 0) { return plan({0, 0, z0}, {0, a, 0}, {b, 0, 0}); }
// A piece of the cylinder of radius R about the y axis: s along the axis
// (height h), t along the arc of angle theta centred on +z.
inline Fonction cylindre(double R, double theta, double h) {
  return [=](double s, double t) {
    const double a = (t - 0.5) * theta;
    return D3{R * std::sin(a), s * h, R * std::cos(a)};
  };
}
// A piece of the cone about the z axis: radius r0 at the foot (s = 0, z =
// 0), r1 at the head (z = h), t along the angle theta from the x axis.
inline Fonction cone(double r0, double r1, double theta, double h) {
  return [=](double s, double t) {
    const double r = r0 + s * (r1 - r0);
    return D3{r * std::cos(t * theta), r * std::sin(t * theta), s * h};
  };
}
// A piece of the sphere of radius R centred at the origin, around +z: s
// turns the latitude about the x axis, t the longitude about the y axis.
inline Fonction sphere(double R, double dPhi, double dLambda) {
  return [=](double s, double t) {
    const double phi = (s - 0.5) * dPhi, lambda = (t - 0.5) * dLambda;
    return D3{R * std::cos(phi) * std::sin(lambda), R * std::sin(phi), R * std::cos(phi) * std::cos(lambda)};
  };
}

inline t_info_recouvrement_patch marge(bool p_applique, float p_largeur = 0.0f) { return {p_applique, p_largeur}; }
inline const t_info_recouvrement_patch kSansMarge{};

// A patch meshed without margins.
inline std::unique_ptr<PatchAnalytique> patchMaille(Fonction f, int nS, int nT, int id = 0) {
  auto p = std::make_unique<PatchAnalytique>(id, std::move(f));
  p->genererMaillage(nS, nT, kSansMarge, kSansMarge, kSansMarge, kSansMarge, false, {});
  return p;
}

}  // namespace essai
