#pragma once
// Lines that run exactly along the mesh of an analytic mould: rows,
// columns and the triangles' diagonals of a mould cut into 2 x 2 patches of
// 9 x 9 points (16 cells each way), from corner to corner or from the
// middle of an edge to the middle of another. Each line is straight in
// (S, T), so the analytic curve is the mould's point function along it, and
// its length is known in closed form (a plane, the arcs, generators and
// helices of a cylinder, great circles of a sphere).

#include "SurfaceEssai.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace essai_lignes {

using essai::D3;
using essai::Fonction;

inline constexpr int kCellules = 16;  // cells each way over the whole mould

struct Moule {
  const char* nom;
  Fonction f;
  // The length of the curve S = S0 + u dS, T = T0 + u dT for u in [0, 1].
  std::function<double(double S0, double T0, double dS, double dT)> longueur;
  // The angle one cell turns along S and along T (0 on a plane), for the
  // chords' shortfall and sagitta.
  double angleS, angleT;
};

inline Moule plan() {
  return {"plane", essai::rectangle(10, 10),
          [](double, double, double dS, double dT) { return std::hypot(10 * dS, 10 * dT); }, 0, 0};
}
// Radius 5 about the y axis, 1.2 rad around, 10 high.
inline Moule cylindre() {
  return {"cylinder", essai::cylindre(5, 1.2, 10),
          [](double, double, double dS, double dT) { return std::hypot(10 * dS, 5 * 1.2 * dT); }, 0,
          1.2 / kCellules};
}
// Radius 5, 1.2 rad of latitude and of longitude; only its middle row (the
// equator) and its middle column (a meridian) are great circles.
inline Moule sphere() {
  return {"sphere", essai::sphere(5, 1.2, 1.2),
          [](double S0, double, double dS, double dT) {
            EXPECT_TRUE(dS == 0 ? S0 == 0.5 : dT == 0) << "not a great circle";
            return 5 * 1.2 * std::hypot(dS, dT);
          },
          1.2 / kCellules, 1.2 / kCellules};
}

struct Ligne {
  std::string quoi;
  Moule moule;
  double S0, T0, S1, T1;
};

// From cell corner (i0, j0) to (i1, j1) in (S, T); with milieux, from the
// middle of the first edge along the line to the middle of the last one.
inline Ligne ligne(const Moule& m, const char* quoi, int i0, int j0, int i1, int j1, bool milieux) {
  const int n = std::max(std::abs(i1 - i0), std::abs(j1 - j0));
  const double dS = double(i1 - i0) / n / kCellules, dT = double(j1 - j0) / n / kCellules;
  const double k = milieux ? 0.5 : 0.0;
  return {std::string(m.nom) + ", " + quoi + (milieux ? ", edge to edge" : ", vertex to vertex"), m,
          double(i0) / kCellules + k * dS, double(j0) / kCellules + k * dT,
          double(i1) / kCellules - k * dS, double(j1) / kCellules - k * dT};
}

// Rows (T runs), columns (S runs) and diagonals (S falls as T grows, as the
// triangles' diagonals do) both ways, on the plane and the cylinder; the
// equator and the middle meridian of the sphere. p_plans: only the lines
// that lie in a plane (for slices).
inline std::vector<Ligne> lignes(bool p_plans) {
  std::vector<Ligne> r;
  for (bool milieux : {false, true}) {
    const Moule p = plan(), c = cylindre(), s = sphere();
    r.push_back(ligne(p, "row", 6, 2, 6, 6, milieux));
    r.push_back(ligne(p, "row backwards", 6, 13, 6, 3, milieux));
    r.push_back(ligne(p, "column", 2, 9, 14, 9, milieux));
    r.push_back(ligne(p, "diagonal", 12, 3, 4, 11, milieux));
    r.push_back(ligne(p, "diagonal backwards", 3, 12, 13, 2, milieux));
    r.push_back(ligne(c, "row (arc)", 5, 2, 5, 14, milieux));
    r.push_back(ligne(c, "column (generator)", 2, 8, 14, 8, milieux));
    r.push_back(ligne(c, "column backwards", 13, 11, 3, 11, milieux));
    if (!p_plans) r.push_back(ligne(c, "diagonal (helix)", 13, 3, 3, 13, milieux));
    r.push_back(ligne(s, "equator", 8, 2, 8, 14, milieux));
    r.push_back(ligne(s, "middle meridian", 13, 8, 3, 8, milieux));
  }
  return r;
}

inline D3 point(const Ligne& l, double u) { return l.moule.f(l.S0 + u * (l.S1 - l.S0), l.T0 + u * (l.T1 - l.T0)); }
inline double longueur(const Ligne& l) { return l.moule.longueur(l.S0, l.T0, l.S1 - l.S0, l.T1 - l.T0); }

// What a chord of one cell loses against its arc, over the whole line, and
// how far a chord lies from its arc.
inline double erreurCorde(const Ligne& l) {
  const double a = std::max(l.moule.angleS, l.moule.angleT);
  return a == 0 ? 0 : longueur(l) * (1 - std::sin(a / 2) / (a / 2));
}
inline double fleche(const Ligne& l) {
  const double a = std::max(l.moule.angleS, l.moule.angleT);
  return 5 * (1 - std::cos(a / 2));
}

// The polyline found for the line: its length within the chords' shortfall
// of the analytic one (plus p_marge), every point within a sagitta of the
// analytic curve, and every step forward of the one before.
inline void verifier(const Ligne& l, const t_polygone_3d& p, double p_marge) {
  SCOPED_TRACE(l.quoi);
  const double attendu = longueur(l);
  EXPECT_NEAR(p.longueur_dev(), attendu, erreurCorde(l) + p_marge) << p.Count() << " points";
  constexpr int kEchantillons = 4000;
  for (int i = 0; i < p.Count(); ++i) {
    const D3 q = essai::d3(p[i]);
    double d = 1e300;
    for (int k = 0; k <= kEchantillons; ++k) d = std::min(d, essai::norm(q - point(l, double(k) / kEchantillons)));
    EXPECT_LT(d, fleche(l) + attendu / kEchantillons + 1e-4) << "point " << i << " strays from the line";
  }
  for (int i = 2; i < p.Count(); ++i) {
    const D3 a = essai::d3(p[i - 2]), b = essai::d3(p[i - 1]), c = essai::d3(p[i]);
    EXPECT_GT(essai::dot(c - b, b - a), 0) << "the polyline turns back at point " << i - 1;
  }
}

}  // namespace essai_lignes
