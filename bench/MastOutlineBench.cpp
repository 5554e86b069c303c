// A mast section's drawn outline brought to the 36 points of a ring
// (`ContourSectionAjuste`, the outlines the mast does not resample by rays),
// at three sizes, beside the anchor: the same thinning scanning the whole
// outline for each point it removes (how the outline was thinned until its
// interior points were kept in order of their turn). Both keep the same
// points, bit for bit; checked before timing.
//
// The outline is a mast section of 16 by 10 centimetres drawn as a closed
// line: a rounded front, a flat back with two sharp corners, the points a
// little uneven, every fiftieth one drawn twice.

#include "bench/Comparaison.h"
#include "rig/mast/Unit_Mat.h"
#include "rig/tests/AmincissementTestSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace MastOutlineBench {

constexpr int kTailles[] = {1000, 4000, 16000};
constexpr int kPointsAnneau = 36;

// About n points, closed.
std::vector<t_vect2> contour(int n) {
  std::vector<t_vect2> p;
  std::uint32_t graine = 12345;
  const auto bruit = [&graine] {  // in [-1, 1)
    graine = graine * 1664525u + 1013904223u;
    return static_cast<float>(graine >> 8) / 8388608.0f - 1;
  };
  const int avant = n * 3 / 4;
  for (int k = 0; k < avant; ++k) {  // the front, a half ellipse from one back corner to the other
    const double a = -std::numbers::pi / 2 + std::numbers::pi * k / avant;
    p.push_back({static_cast<float>(0.08 * std::cos(a)) + 1e-5f * bruit(), static_cast<float>(0.05 * std::sin(a))});
    if (k % 50 == 0) p.push_back(p.back());
  }
  const int arriere = n - avant;
  for (int k = 0; k < arriere; ++k) {  // the back, straight
    const float y = 0.05f - 0.1f * static_cast<float>(k) / static_cast<float>(arriere);
    p.push_back({-0.02f + 1e-6f * bruit(), y});
  }
  p.push_back(p.front());
  return p;
}

void BM_MastDrawnOutline(benchmark::State& state) {
  const std::vector<t_vect2> P = contour(static_cast<int>(state.range(0)));
  std::int64_t virages = 0;
  const std::vector<t_vect2> gardes = ContourSectionAjuste(P, {}, kPointsAnneau, &virages);
  if (!banc::memesPoints(gardes, amincissement_test::amincirUnParUn(P, kPointsAnneau))) {
    state.SkipWithError("the points kept and the anchor's differ");
    return;
  }
  banc::comparer(
      state, "the whole outline scanned for each point removed",
      [&] { benchmark::DoNotOptimize(ContourSectionAjuste(P, {}, kPointsAnneau)); },
      [&] { benchmark::DoNotOptimize(amincissement_test::amincirUnParUn(P, kPointsAnneau)); });
  state.counters["turns"] = static_cast<double>(virages);
  banc::taille(state, static_cast<double>(P.size()));
}

BENCHMARK(BM_MastDrawnOutline)
    ->Arg(kTailles[0])
    ->Arg(kTailles[1])
    ->Arg(kTailles[2])
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace MastOutlineBench
