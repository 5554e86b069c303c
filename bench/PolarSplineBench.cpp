// The picking tool's refresh of its profiles: every profile spline is
// emptied, refitted, drawn as 50 points and measured; and the fit and solve
// alone. Then the study's own refresh of long profiles (200 points), which
// keeps each fit while its points stay, beside the anchor fitting them anew
// as every refresh once did. Beside each, the anchor doing the same work with Eigen: the poles
// from the points, the smoothing system of the size the profile gives (known
// only at run time) solved by a dense partial-pivoting LU, then the same
// drawing and measuring for the refresh, one evaluation for the solve.

#include "bench/BenchMedianes.h"
#include "geometry/text/TextTools.h"
#include "geometry/splines/UnitSpline.h"
#include "picking/study/UnitVEDirudevProject.h"

#include <Eigen/Dense>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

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

std::string texte(double x, int decimales) { return formaterReelFixe(x, decimales); }

struct Resume {
  Resume() { banc::temps(); }
  ~Resume() {
    const double etude = banc::mediane("studyRefresh"), eigenLong = banc::mediane("eigenRefreshLong");
    if (etude > 0 && eigenLong > 0) {
      const std::string ligne = "summary: 20 profiles of 200 points (medians): study refresh with kept fits " +
                                texte(etude / 1000.0, 2) + " us, Eigen refit " + texte(eigenLong / 1000.0, 2) +
                                " us, study/Eigen " + texte(etude / eigenLong, 4) + "\n";
      std::fputs(ligne.c_str(), stdout);
    }
    const double rafraichir = banc::mediane("refresh"), resoudre = banc::mediane("solve");
    const double eigenRafraichir = banc::mediane("eigenRefresh"), eigenResoudre = banc::mediane("eigenSolve");
    if (rafraichir <= 0 || resoudre <= 0 || eigenRafraichir <= 0 || eigenResoudre <= 0) return;
    const std::string ligne = "summary: 20 profiles of 8 points (medians): refresh " + texte(rafraichir / 1000.0, 2) +
                              " us, Eigen refresh " + texte(eigenRafraichir / 1000.0, 2) + " us, refresh/Eigen " +
                              texte(rafraichir / eigenRafraichir, 2) + "; solve " + texte(resoudre / 1000.0, 2) +
                              " us, Eigen solve " + texte(eigenResoudre / 1000.0, 2) + " us, solve/Eigen " +
                              texte(resoudre / eigenResoudre, 2) + "\n";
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
  const double ns = banc::noter("refresh", std::chrono::steady_clock::now() - debut, state.iterations());
  if (!tousMesures) state.SkipWithError("a profile could not be measured");
  state.counters["ns_per_profile"] = ns / kProfils;
}
BENCHMARK(BM_PolarSplineRefresh);

// The fit and the solve alone: the smoothing system built and inverted
// through t_matrice::Inverse, the coefficients as inverse times r, then one
// evaluation.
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
  const double ns = banc::noter("solve", std::chrono::steady_clock::now() - debut, state.iterations());
  state.counters["ns_per_profile"] = ns / kProfils;
}
BENCHMARK(BM_PolarSplineSolve);

// The anchor must solve the same systems: its curve against ours.
double ecartAvecNotreCourbe(const std::vector<t_liste_vect2>& points) {
  double ecartMax = 0;
  SplineEigen e;
  for (const t_liste_vect2& p : points) {
    e.ajuster(p);
    T_Spolaire s;
    s.RemplirAvec(p);
    for (double u = 0.05; u < 1.0; u += 0.1) ecartMax = std::max(ecartMax, std::fabs(e.creux(u) - s.Creux_a(static_cast<float>(u))));
  }
  return ecartMax;
}

// Eigen refits and draws every profile on each iteration; the time of one
// iteration, noted under p_nom.
double refaireAvecEigen(benchmark::State& state, const std::vector<t_liste_vect2>& points, const char* p_nom) {
  SplineEigen s;
  std::vector<double> trace;
  const auto debut = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (const t_liste_vect2& p : points) {
      s.ajuster(p);
      benchmark::DoNotOptimize(tracerEtMesurer(s, trace));
    }
  }
  return banc::noter(p_nom, std::chrono::steady_clock::now() - debut, state.iterations());
}

void BM_EigenRefresh(benchmark::State& state) {
  const std::vector<t_liste_vect2> points = profils();
  state.counters["max_offset_gap"] = ecartAvecNotreCourbe(points);
  const double ns = refaireAvecEigen(state, points, "eigenRefresh");
  state.counters["ns_per_profile"] = ns / kProfils;
  if (banc::mediane("refresh") > 0) state.counters["refresh_over_eigen"] = banc::mediane("refresh") / ns;
}
BENCHMARK(BM_EigenRefresh);

void BM_EigenSolve(benchmark::State& state) {
  const std::vector<t_liste_vect2> points = profils();
  SplineEigen s;
  const auto debut = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (const t_liste_vect2& p : points) {
      s.ajuster(p);
      benchmark::DoNotOptimize(s.creux(0.5));
    }
  }
  const double ns = banc::noter("eigenSolve", std::chrono::steady_clock::now() - debut, state.iterations());
  state.counters["ns_per_profile"] = ns / kProfils;
  if (banc::mediane("solve") > 0) state.counters["solve_over_eigen"] = banc::mediane("solve") / ns;
}
BENCHMARK(BM_EigenSolve);

// Long profiles: the study refreshes them as the window does on every
// redraw, after the first refresh has fitted them.
constexpr int kPointsLongs = 200;

t_VIZProject etudeLongue(const std::vector<t_liste_vect2>& points) {
  t_VIZProject etude;
  for (const t_liste_vect2& p : points) {
    auto profil = std::make_unique<t_outilMesure>();
    profil->f_typeOutil = 1;
    profil->f_hauteur = 0.5f;
    for (const t_vect2& v : p) profil->f_poly.Ajouter(v);
    etude.f_liste_profil.ajouter(std::move(profil));
  }
  return etude;
}

void BM_StudyRefreshLongProfiles(benchmark::State& state) {
  const std::vector<t_liste_vect2> points = profils(kPointsLongs);
  t_VIZProject etude = etudeLongue(points);
  etude.UpdateAllTools();
  const auto debut = std::chrono::steady_clock::now();
  for (auto _ : state) {
    etude.UpdateAllTools();
    benchmark::DoNotOptimize(etude.f_liste_profil.GetOutil(0)->f_listeValeurs[0]);
  }
  const double ns = banc::noter("studyRefresh", std::chrono::steady_clock::now() - debut, state.iterations());
  // A kept fit gives what a new one gives.
  t_VIZProject neuve = etudeLongue(points);
  neuve.UpdateAllTools();
  if (!neuve.IsSimilar(etude)) state.SkipWithError("kept fits differ from new ones");
  state.counters["max_offset_gap"] = ecartAvecNotreCourbe(points);
  state.counters["ns_per_profile"] = ns / kProfils;
}
BENCHMARK(BM_StudyRefreshLongProfiles);

void BM_EigenRefreshLongProfiles(benchmark::State& state) {
  const std::vector<t_liste_vect2> points = profils(kPointsLongs);
  const double ns = refaireAvecEigen(state, points, "eigenRefreshLong");
  state.counters["ns_per_profile"] = ns / kProfils;
  if (banc::mediane("studyRefresh") > 0) state.counters["study_refresh_over_eigen"] = banc::mediane("studyRefresh") / ns;
}
BENCHMARK(BM_EigenRefreshLongProfiles);

}  // namespace
