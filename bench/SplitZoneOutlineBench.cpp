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
#include <vector>

namespace SplitZoneOutlineBench {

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

bool egaux(const t_polygone_2d& a, const t_polygone_2d& b) {
  if (a.Count() != b.Count()) return false;
  for (int i = 0; i < a.Count(); ++i) {
    if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
  }
  return true;
}

void BM_SplitZoneOutline(benchmark::State& state) {
  banc::garderLeTas();
  const t_polygone_2d F = contour(static_cast<int>(state.range(0)));
  const t_polygone_2d nous = contourSansDoublons(F);
  const t_polygone_2d attendu = ancre(F);
  if (!egaux(nous, attendu)) {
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
