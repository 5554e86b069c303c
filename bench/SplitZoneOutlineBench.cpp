// A split zone's developed outline rid of its repeated points, at three
// sizes, beside the anchor: the same rule by comparing each point with every
// point kept before it (how the outline was read until the kept points were
// filed in cells). Both keep the same points in the same order; checked
// before timing.
//
// The outline is a panel of about 3 by 8 metres, its four sides each ending
// on the corner the next one starts from, every tenth point followed by a
// copy a few micrometres off, a trace along the leech going in and coming
// back over its own points, and the closing point on the first.

#include "bench/Comparaison.h"
#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/vectors/VectorMath.h"
#include "zones/mesh/kv_zonesRefendue.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace SplitZoneOutlineBench {

bool memesPoints(const t_polygone_2d& a, const t_polygone_2d& b) {
  return banc::memesPoints({a.begin(), a.end()}, {b.begin(), b.end()});
}

constexpr int kTailles[] = {2000, 8000, 32000};
constexpr float kTolerance = 1e-5f;

// The anchor: each point against every point kept before it.
t_polygone_2d ancre(const t_polygone_2d& F) {
  t_polygone_2d r;
  for (int i = 0; i < F.Count(); ++i) {
    bool double_ = false;
    for (int j = 0; j < r.Count() && !double_; ++j) double_ = distance2d(F[i], r[j]) < kTolerance;
    if (!double_) r.Ajouter(F[i]);
  }
  if (r.Count() > 0) r.Ajouter(r[0]);
  return r;
}

void ajouter(t_polygone_2d& P, t_vect2 p, int& k) {
  P.Ajouter(p);
  if (++k % 10 == 0) P.Ajouter({p.x + 4e-6f, p.y - 3e-6f});
}

// About n points: four sides of n / 4 points each, a slight round on the
// foot and the luff, a deep one on the leech.
t_polygone_2d contour(int n) {
  const int m = n / 4;
  const t_vect2 coins[4] = {{0.0f, 0.0f}, {3.0f, 0.0f}, {0.4f, 8.0f}, {0.0f, 0.0f}};
  const float rondeur[3] = {0.05f, 0.35f, 0.08f};
  t_polygone_2d P;
  int k = 0;
  for (int c = 0; c < 3; ++c) {
    const t_vect2 a = coins[c], b = coins[c + 1];
    const float lx = b.x - a.x, ly = b.y - a.y, l = std::hypot(lx, ly);
    const int pointsCote = c == 1 ? m * 2 : m;
    for (int i = 0; i <= pointsCote; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(pointsCote);
      const float bosse = rondeur[c] * 4.0f * t * (1.0f - t);
      const t_vect2 p{a.x + t * lx + bosse * ly / l, a.y + t * ly - bosse * lx / l};
      ajouter(P, p, k);
      // The trace half way up the leech: in, then back over its points.
      if (c == 1 && i == pointsCote / 2) {
        std::vector<t_vect2> trace;
        const int pointsTrace = m / 8;
        for (int j = 1; j <= pointsTrace; ++j) trace.push_back({p.x - 0.4f * j / pointsTrace, p.y});
        for (const t_vect2& q : trace) ajouter(P, q, k);
        for (auto q = trace.rbegin() + 1; q != trace.rend(); ++q) ajouter(P, *q, k);
        ajouter(P, p, k);
      }
    }
  }
  return P;
}

// Shapes that would make a filing by cells quadratic or miss a neighbour,
// checked but not timed: thousands of equal points, thousands within a few
// tolerances, a dense detail in scattered order, lines a little closer than
// the tolerance in 24 directions and back, points on cell edges, points that
// are not finite or lie beyond 2^24.
std::vector<t_polygone_2d> formesDifficiles() {
  std::uint32_t graine = 12345;
  const auto hasard = [&] {  // in [0, 1)
    graine = graine * 1664525u + 1013904223u;
    return static_cast<float>(graine >> 8) / 16777216.0f;
  };
  std::vector<t_polygone_2d> formes(5);
  for (int i = 0; i < 3000; ++i) formes[0].Ajouter({1.5f, 2.5f});
  for (int i = 0; i < 3000; ++i) formes[0].Ajouter({1.5f + 4e-5f * hasard(), 2.5f + 4e-5f * hasard()});
  for (int i = 0; i < 3600; ++i) formes[1].Ajouter({0.3f + 3.6e-4f * hasard(), -0.7f + 3.6e-4f * hasard()});
  for (int a = 0; a < 24; ++a) {
    const float angle = static_cast<float>(a) * kPi / 12.0f;
    const t_vect2 u{std::cos(angle), std::sin(angle)};
    for (int k = 0; k < 200; ++k) formes[2].Ajouter({0.9e-5f * k * u.x, 0.9e-5f * k * u.y});
    for (int k = 199; k >= 0; --k) formes[2].Ajouter({0.9e-5f * k * u.x + 3e-6f, 0.9e-5f * k * u.y - 2e-6f});
  }
  for (int k = -400; k < 400; ++k) {
    const float bord = 2.5e-5f * static_cast<float>(k);
    formes[3].Ajouter({bord, 0.0f});
    formes[3].Ajouter({std::nextafter(bord, -1.0f), 9.99e-6f});
    formes[3].Ajouter({std::nextafter(bord, 1.0f) - 9.99e-6f, 1.25e-5f});
  }
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const float grands[] = {16777216.0f, 16777215.0f, 16777218.0f, -16777216.0f, 1e30f, -3e38f, 8388608.5f};
  for (int k = 0; k < 100; ++k) {
    formes[4].Ajouter({grands[k % 7], grands[(k / 7) % 7]});
    if (k % 9 == 0) formes[4].Ajouter({nan, 1.0f});
    if (k % 11 == 0) formes[4].Ajouter({inf, -inf});
  }
  return formes;
}

void BM_SplitZoneOutline(benchmark::State& state) {
  banc::garderLeTas();
  const t_polygone_2d F = contour(static_cast<int>(state.range(0)));
  const t_polygone_2d nous = contourSansDoublons(F);
  static const bool difficilesEgaux = [] {
    for (const t_polygone_2d& forme : formesDifficiles()) {
      if (!memesPoints(contourSansDoublons(forme), ancre(forme))) return false;
    }
    return true;
  }();
  if (!memesPoints(nous, ancre(F)) || !difficilesEgaux) {
    state.SkipWithError("the outline and the anchor's differ");
    return;
  }
  banc::comparer(
      state, "each point against every point kept before it",
      [&] { benchmark::DoNotOptimize(contourSansDoublons(F)); }, [&] { benchmark::DoNotOptimize(ancre(F)); });
  state.counters["dropped"] = F.Count() + 1 - nous.Count();
  banc::taille(state, F.Count());
}

BENCHMARK(BM_SplitZoneOutline)
    ->Arg(kTailles[0])
    ->Arg(kTailles[1])
    ->Arg(kTailles[2])
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace SplitZoneOutlineBench
