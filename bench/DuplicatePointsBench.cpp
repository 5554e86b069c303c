// A polyline rid of the points that repeat one kept before it
// (`retirer_doublons`, its points filed in cells), at three sizes, beside the
// anchor: the same rule comparing every pair (how the points were compared
// until they were filed). Both keep the same points in the same order;
// checked before timing.
//
// The polyline is a hem line along a panel's outline of about 3 by 8
// metres: every tenth point followed by a copy a few micrometres off, and
// its last stretch coming back over its own points.

#include "bench/Comparaison.h"
#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/vectors/VectorMath.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace DuplicatePointsBench {

constexpr int kTailles[] = {2000, 8000, 32000};
constexpr float kSeuil = 1e-5f;

// The anchor: each point but the last against every point kept before it.
std::vector<t_vect2> ancre(const std::vector<t_vect2>& P) {
  std::vector<t_vect2> gardes;
  for (std::size_t i = 0; i < P.size(); ++i) {
    bool double_ = false;
    for (std::size_t j = 0; j < gardes.size() && i + 1 < P.size() && !double_; ++j) {
      double_ = egaliteTolerante2d(P[i], gardes[j], kSeuil);
    }
    if (!double_) gardes.push_back(P[i]);
  }
  return gardes;
}

std::vector<t_vect2> nous(const std::vector<t_vect2>& P) {
  t_polygone_2d p(P);
  p.retirer_doublons(kSeuil);
  return {p.begin(), p.end()};
}

// About n points along three sides of the panel, then back over the last
// tenth of them.
std::vector<t_vect2> ligne(int n) {
  const t_vect2 coins[4] = {{0.0f, 0.0f}, {3.0f, 0.0f}, {0.4f, 8.0f}, {0.0f, 0.0f}};
  std::vector<t_vect2> P;
  const int parCote = n / 3;
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < parCote; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(parCote);
      const t_vect2 p{coins[c].x + t * (coins[c + 1].x - coins[c].x), coins[c].y + t * (coins[c + 1].y - coins[c].y)};
      P.push_back(p);
      if (P.size() % 10 == 0) P.push_back({p.x + 4e-6f, p.y - 3e-6f});
    }
  }
  const std::size_t retour = P.size() / 10;
  for (std::size_t k = 0; k < retour; ++k) P.push_back(P[P.size() - 2 - 2 * k]);
  return P;
}

void BM_DuplicatePoints(benchmark::State& state) {
  banc::garderLeTas();
  const std::vector<t_vect2> P = ligne(static_cast<int>(state.range(0)));
  const std::vector<t_vect2> gardes = nous(P);
  if (!banc::memesPoints(gardes, ancre(P))) {
    state.SkipWithError("the points kept and the anchor's differ");
    return;
  }
  banc::comparer(
      state, "each point against every point kept before it", [&] { benchmark::DoNotOptimize(nous(P)); },
      [&] { benchmark::DoNotOptimize(ancre(P)); });
  state.counters["dropped"] = static_cast<double>(P.size() - gardes.size());
  banc::taille(state, static_cast<double>(P.size()));
}

BENCHMARK(BM_DuplicatePoints)
    ->Arg(kTailles[0])
    ->Arg(kTailles[1])
    ->Arg(kTailles[2])
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace DuplicatePointsBench
