// The picking tool's refresh of its profiles: every profile spline is
// emptied, refitted, drawn as 50 points and measured. Beside it, the anchor:
// Eigen solving the same smoothing systems with a dense partial-pivoting LU.

#include "geometry/TextTools.h"
#include "geometry/UnitSpline.h"

#include <Eigen/Dense>
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kProfils = 20;
constexpr int kPointsParProfil = 8;
constexpr int kPointsTrace = 50;
constexpr int kTailleSysteme = kPointsParProfil + 2;

using Matrice = Eigen::Matrix<double, kTailleSysteme, kTailleSysteme>;
using Vecteur = Eigen::Matrix<double, kTailleSysteme, 1>;

// Twenty digitized stripes: chords of different lengths and directions,
// cambers from 4 % to 16 % with the draft between 35 % and 55 %, and a
// little digitizing noise.
std::vector<t_liste_vect2> profils() {
  std::vector<t_liste_vect2> resultat(kProfils);
  for (int p = 0; p < kProfils; ++p) {
    const double corde = 2.0 + 0.4 * p;
    const double angle = 0.05 * p - 0.4;
    const double creux = 0.04 + 0.006 * p;
    const double draft = 0.35 + 0.01 * p;
    const double ox = 100.0 + 13.0 * p;
    const double oy = 50.0 - 7.0 * p;
    for (int i = 0; i < kPointsParProfil; ++i) {
      const double t = static_cast<double>(i) / (kPointsParProfil - 1);
      // Two parabolas meeting at the draft position.
      const double u = t < draft ? t / draft : (1.0 - t) / (1.0 - draft);
      const double bruit = (i == 0 || i == kPointsParProfil - 1) ? 0.0 : 0.002 * std::sin(7.0 * i + p);
      const double c = creux * (2.0 * u - u * u) + bruit;
      const double x = t * corde, y = c * corde;
      resultat[static_cast<std::size_t>(p)].Ajouter(
          {static_cast<float>(ox + x * std::cos(angle) - y * std::sin(angle)),
           static_cast<float>(oy + x * std::sin(angle) + y * std::cos(angle))});
    }
  }
  return resultat;
}

// Poles (t, c) of a profile, the chord as the frame.
std::array<std::array<double, 2>, kPointsParProfil> poles(const t_liste_vect2& points) {
  const t_vect2 a = points[0];
  const t_vect2 b = points[kPointsParProfil - 1];
  const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
  std::array<std::array<double, 2>, kPointsParProfil> resultat{};
  for (int i = 0; i < kPointsParProfil; ++i) {
    const double px = points[i].x - a.x, py = points[i].y - a.y;
    resultat[static_cast<std::size_t>(i)] = {(px * dx + py * dy) / l2, (dx * py - dy * px) / l2};
  }
  return resultat;
}

void assembler(const std::array<std::array<double, 2>, kPointsParProfil>& p, double rho, Matrice& m, Vecteur& r) {
  constexpr int n = kPointsParProfil;
  m.setZero();
  r.setZero();
  for (int i = 0; i < n; ++i) {
    r(i) = p[static_cast<std::size_t>(i)][1];
    m(i, i) = rho;
    for (int j = 0; j < n; ++j) {
      if (j == i) continue;
      const double d = p[static_cast<std::size_t>(i)][0] - p[static_cast<std::size_t>(j)][0];
      const double s = d * d;
      m(i, j) = s >= 1e-10 ? s * std::log(s) : 0.0;
    }
    m(i, n) = m(n, i) = 1.0;
    m(i, n + 1) = m(n + 1, i) = p[static_cast<std::size_t>(i)][0];
  }
}

// Nanoseconds per refresh of the twenty profiles, from the last run of each
// benchmark, for the closing summary.
double g_nsRafraichir = 0;
double g_nsResoudre = 0;
double g_nsEigen = 0;

double nsParIteration(std::chrono::steady_clock::duration duree, benchmark::IterationCount n) {
  return std::chrono::duration<double, std::nano>(duree).count() / static_cast<double>(n);
}

std::string texte(double x, int decimales) { return formaterReelFixe(x, decimales); }

struct Resume {
  ~Resume() {
    if (g_nsRafraichir <= 0 || g_nsEigen <= 0) return;
    const std::string ligne =
        "summary: 20 profiles of 8 points, refresh " + texte(g_nsRafraichir / 1000.0, 2) + " us, spline solve " +
        texte(g_nsResoudre / 1000.0, 2) + " us, Eigen PartialPivLU " + texte(g_nsEigen / 1000.0, 2) +
        " us; refresh/Eigen " + texte(g_nsRafraichir / g_nsEigen, 1) + ", solve/Eigen " +
        texte(g_nsResoudre / g_nsEigen, 1) + "\n";
    std::fputs(ligne.c_str(), stdout);
  }
} g_resume;

void BM_PolarSplineRefresh(benchmark::State& state) {
  const std::vector<t_liste_vect2> points = profils();
  std::vector<T_Spolaire> splines(kProfils);
  std::vector<t_polygone_2d> traces(kProfils);
  float front, draft, camber, back, entry, exit, camber50;
  bool tousMesures = true;
  const auto debut = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (int p = 0; p < kProfils; ++p) {
      T_Spolaire& s = splines[static_cast<std::size_t>(p)];
      s.vider();
      s.RemplirAvec(points[static_cast<std::size_t>(p)]);
      s.FillPolyCourbe(kPointsTrace, traces[static_cast<std::size_t>(p)]);
      tousMesures &= s.SortirValeur(front, draft, camber, back, entry, exit, camber50);
      benchmark::DoNotOptimize(camber);
      benchmark::DoNotOptimize(draft);
    }
  }
  g_nsRafraichir = nsParIteration(std::chrono::steady_clock::now() - debut, state.iterations());
  if (!tousMesures) state.SkipWithError("a profile could not be measured");
  state.counters["profiles"] = kProfils;
  state.counters["ns_per_profile"] = g_nsRafraichir / kProfils;
}
BENCHMARK(BM_PolarSplineRefresh);

// The fit and the solve alone: the smoothing system built and inverted
// through t_matrice::Inverse, then one evaluation.
void BM_PolarSplineSolve(benchmark::State& state) {
  const std::vector<t_liste_vect2> points = profils();
  std::vector<T_Spolaire> splines(kProfils);
  const auto debut = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (int p = 0; p < kProfils; ++p) {
      T_Spolaire& s = splines[static_cast<std::size_t>(p)];
      s.vider();
      s.RemplirAvec(points[static_cast<std::size_t>(p)]);
      benchmark::DoNotOptimize(s.Creux_a(0.5f));
    }
  }
  g_nsResoudre = nsParIteration(std::chrono::steady_clock::now() - debut, state.iterations());
  state.counters["ns_per_profile"] = g_nsResoudre / kProfils;
}
BENCHMARK(BM_PolarSplineSolve);

void BM_EigenPartialPivLU(benchmark::State& state) {
  const std::vector<t_liste_vect2> points = profils();
  std::vector<std::array<std::array<double, 2>, kPointsParProfil>> lesPoles;
  for (const t_liste_vect2& p : points) lesPoles.push_back(poles(p));

  // The anchor must solve the same systems: compare its curve with ours.
  double ecartMax = 0;
  for (int p = 0; p < kProfils; ++p) {
    Matrice m;
    Vecteur r;
    assembler(lesPoles[static_cast<std::size_t>(p)], 0.0, m, r);
    const Vecteur a = m.partialPivLu().solve(r);
    T_Spolaire s;
    s.RemplirAvec(points[static_cast<std::size_t>(p)]);
    for (double t = 0.05; t < 1.0; t += 0.1) {
      double c = a(kPointsParProfil) + a(kPointsParProfil + 1) * t;
      for (int i = 0; i < kPointsParProfil; ++i) {
        const double d = lesPoles[static_cast<std::size_t>(p)][static_cast<std::size_t>(i)][0] - t;
        if (d * d > 1e-10) c += a(i) * d * d * std::log(d * d);
      }
      ecartMax = std::max(ecartMax, std::fabs(c - s.Creux_a(static_cast<float>(t))));
    }
  }

  Matrice m;
  Vecteur r;
  Vecteur x;
  Eigen::PartialPivLU<Matrice> lu;
  const auto debut = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (int p = 0; p < kProfils; ++p) {
      assembler(lesPoles[static_cast<std::size_t>(p)], 0.0, m, r);
      lu.compute(m);
      x.noalias() = lu.solve(r);
      benchmark::DoNotOptimize(x.data());
    }
  }
  g_nsEigen = nsParIteration(std::chrono::steady_clock::now() - debut, state.iterations());
  state.counters["ns_per_profile"] = g_nsEigen / kProfils;
  state.counters["max_offset_gap"] = ecartMax;
  if (g_nsRafraichir > 0) state.counters["refresh_over_eigen"] = g_nsRafraichir / g_nsEigen;
  if (g_nsResoudre > 0) state.counters["solve_over_eigen"] = g_nsResoudre / g_nsEigen;
}
BENCHMARK(BM_EigenPartialPivLU);

}  // namespace
