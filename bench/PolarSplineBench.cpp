// The picking tool's refresh of its profiles: every profile spline is
// emptied, refitted, drawn as 50 points and measured; and the fit and solve
// alone, for profiles of 8 and of 200 points. Beside each, the anchor doing
// the same work with Eigen: the poles from the points, the smoothing system
// of the size the profile gives (known only at run time) solved by a dense
// partial-pivoting LU, then the same drawing and measuring for the refresh,
// one evaluation for the solve. Before timing, both curves are checked to
// agree at ten positions of every profile.

#include "bench/Comparaison.h"
#include "geometry/splines/UnitSpline.h"

#include <Eigen/Dense>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace PolarSplineBench {

constexpr int kProfils = 20;
constexpr int kPointsParProfil = 8;
constexpr int kPointsTrace = 50;
constexpr int kEchantillonsMesure = 101;

// Twenty digitized stripes: chords of different lengths and directions,
// cambers from 4 % to 16 % with the draft between 35 % and 55 %, and a
// little digitizing noise.
std::vector<t_liste_vect2> profils(int p_points = kPointsParProfil) {
  std::vector<t_liste_vect2> resultat(kProfils);
  for (int p = 0; p < kProfils; ++p) {
    const double corde = 2.0 + 0.4 * p;
    const double angle = 0.05 * p - 0.4;
    const double creux = 0.04 + 0.006 * p;
    const double draft = 0.35 + 0.01 * p;
    const double ox = 100.0 + 13.0 * p;
    const double oy = 50.0 - 7.0 * p;
    for (int i = 0; i < p_points; ++i) {
      const double t = static_cast<double>(i) / (p_points - 1);
      // Two parabolas meeting at the draft position.
      const double u = t < draft ? t / draft : (1.0 - t) / (1.0 - draft);
      const double bruit = (i == 0 || i == p_points - 1) ? 0.0 : 0.002 * std::sin(7.0 * i + p);
      const double c = creux * (2.0 * u - u * u) + bruit;
      const double x = t * corde, y = c * corde;
      resultat[static_cast<std::size_t>(p)].Ajouter(
          {static_cast<float>(ox + x * std::cos(angle) - y * std::sin(angle)),
           static_cast<float>(oy + x * std::sin(angle) + y * std::cos(angle))});
    }
  }
  return resultat;
}

// The anchor's spline of one profile: poles (t, c) with the chord as the
// frame, the system and its solution, in buffers kept between profiles.
struct SplineEigen {
  std::vector<double> t;
  std::vector<double> c;
  Eigen::MatrixXd m;
  Eigen::VectorXd r;
  Eigen::VectorXd a;
  Eigen::PartialPivLU<Eigen::MatrixXd> lu;
  double ax = 0, ay = 0, dx = 0, dy = 0;

  void ajuster(const t_liste_vect2& points) {
    const int n = points.Count();
    ax = points[0].x;
    ay = points[0].y;
    dx = points[n - 1].x - ax;
    dy = points[n - 1].y - ay;
    const double l2 = dx * dx + dy * dy;
    t.resize(static_cast<std::size_t>(n));
    c.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      const double px = points[i].x - ax, py = points[i].y - ay;
      t[static_cast<std::size_t>(i)] = (px * dx + py * dy) / l2;
      c[static_cast<std::size_t>(i)] = (dx * py - dy * px) / l2;
    }
    m.setZero(n + 2, n + 2);
    r.setZero(n + 2);
    for (int i = 0; i < n; ++i) {
      r(i) = c[static_cast<std::size_t>(i)];
      for (int j = 0; j < n; ++j) {
        if (j == i) continue;
        const double d = t[static_cast<std::size_t>(i)] - t[static_cast<std::size_t>(j)];
        const double s = d * d;
        m(i, j) = s >= 1e-10 ? s * std::log(s) : 0.0;
      }
      m(i, n) = m(n, i) = 1.0;
      m(i, n + 1) = m(n + 1, i) = t[static_cast<std::size_t>(i)];
    }
    lu.compute(m);
    a.noalias() = lu.solve(r);
  }

  double creux(double u) const {
    const int n = static_cast<int>(t.size());
    double v = a(n) + a(n + 1) * u;
    for (int i = 0; i < n; ++i) {
      const double d = t[static_cast<std::size_t>(i)] - u;
      if (d * d > 1e-10) v += a(i) * d * d * std::log(d * d);
    }
    return v;
  }

  void point(double u, double& x, double& y) const {
    const double v = creux(u);
    x = ax + u * dx - v * dy;
    y = ay + u * dy + v * dx;
  }
};

// Drawing and measuring, as the refresh does: 50 points of the curve, then
// 101 samples and the deepest of them.
double tracerEtMesurer(const SplineEigen& s, std::vector<double>& trace) {
  trace.resize(2 * kPointsTrace);
  for (int k = 0; k < kPointsTrace; ++k) {
    s.point(static_cast<double>(k) / (kPointsTrace - 1), trace[2 * static_cast<std::size_t>(k)],
            trace[2 * static_cast<std::size_t>(k) + 1]);
  }
  double creux = 0, position = 0;
  for (int k = 0; k < kEchantillonsMesure; ++k) {
    const double u = static_cast<double>(k) / (kEchantillonsMesure - 1);
    const double v = s.creux(u);
    if (std::fabs(v) > std::fabs(creux)) {
      creux = v;
      position = u;
    }
  }
  return creux + position;
}

// The anchor must solve the same systems: the largest gap between its
// offsets and ours, in chord lengths.
double ecartAvecNotreCourbe(const std::vector<t_liste_vect2>& points) {
  double ecartMax = 0;
  SplineEigen e;
  for (const t_liste_vect2& p : points) {
    e.ajuster(p);
    T_Spolaire s;
    s.RemplirAvec(p);
    for (double u = 0.05; u < 1.0; u += 0.1) {
      ecartMax = std::max(ecartMax, std::fabs(e.creux(u) - s.Creux_a(static_cast<float>(u))));
    }
  }
  return ecartMax;
}

// Our single-precision curve keeps to the anchor's double one within this,
// in chord lengths, short profiles (inverted) and long ones (solved) alike.
double toleranceEcart(int /*p_points*/) { return 1e-5; }

bool courbesEgales(benchmark::State& state, const std::vector<t_liste_vect2>& points, int p_points) {
  const double ecart = ecartAvecNotreCourbe(points);
  state.counters["max_offset_gap"] = ecart;
  if (ecart <= toleranceEcart(p_points)) return true;
  state.SkipWithError("our curves differ from Eigen's");
  return false;
}

void BM_SplineRefresh(benchmark::State& state) {
  const std::vector<t_liste_vect2> points = profils();
  if (!courbesEgales(state, points, kPointsParProfil)) return;
  std::vector<T_Spolaire> splines(kProfils);
  std::vector<t_polygone_2d> traces(kProfils);
  SplineEigen e;
  std::vector<double> trace;
  bool tousMesures = true;
  banc::comparer(
      state, "Eigen PartialPivLU fit, drawing and measuring",
      [&] {
        for (int p = 0; p < kProfils; ++p) {
          T_Spolaire& s = splines[static_cast<std::size_t>(p)];
          s.vider();
          s.RemplirAvec(points[static_cast<std::size_t>(p)]);
          s.FillPolyCourbe(kPointsTrace, traces[static_cast<std::size_t>(p)]);
          const auto m = s.Mesurer();
          tousMesures &= m.has_value();
          benchmark::DoNotOptimize(m);
        }
      },
      [&] {
        for (const t_liste_vect2& p : points) {
          e.ajuster(p);
          benchmark::DoNotOptimize(tracerEtMesurer(e, trace));
        }
      });
  if (!tousMesures) state.SkipWithError("a profile could not be measured");
  banc::taille(state, kPointsParProfil);
}
BENCHMARK(BM_SplineRefresh)->UseManualTime();

// The fit and the solve alone: the poles, the smoothing system built and
// inverted, the coefficients, then one evaluation.
void BM_SplineSolve(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<t_liste_vect2> points = profils(n);
  if (!courbesEgales(state, points, n)) return;
  std::vector<T_Spolaire> splines(kProfils);
  SplineEigen e;
  banc::comparer(
      state, "Eigen PartialPivLU solve",
      [&] {
        for (int p = 0; p < kProfils; ++p) {
          T_Spolaire& s = splines[static_cast<std::size_t>(p)];
          s.vider();
          s.RemplirAvec(points[static_cast<std::size_t>(p)]);
          benchmark::DoNotOptimize(s.Creux_a(0.5f));
        }
      },
      [&] {
        for (const t_liste_vect2& p : points) {
          e.ajuster(p);
          benchmark::DoNotOptimize(e.creux(0.5));
        }
      });
  banc::taille(state, n);
}
BENCHMARK(BM_SplineSolve)->Arg(kPointsParProfil)->Arg(200)->UseManualTime();

}  // namespace PolarSplineBench
