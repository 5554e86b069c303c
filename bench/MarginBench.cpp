// Margins of panel outlines of 1 000 and 10 000 points, sharp and rounded,
// beside the anchor: Clipper's offset of the same outlines (jtMiter and
// jtRound, integer coordinates scaled by 1e4, arcs as fine as ours).

#include "geometry/TextTools.h"
#include "geometry/kv_polygones2d.h"

#include <benchmark/benchmark.h>
#include <polyclipping/clipper.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kRayon = 100.0;
constexpr float kMarge = 2.0f;
constexpr double kEchelle = 1e4;
// Arc steps of 0.02 radian: chords within 5e-5 of the margin.
constexpr float kPasAngle = 0.02f;
constexpr float kPasDistance = 0.01f;

// A closed outline with bulges and hollows (three harmonics of the radius),
// counter-clockwise, closing point stored.
t_polygone_2d contour(int n) {
  std::vector<t_vect2> pts;
  for (int i = 0; i < n; ++i) {
    const double th = 2 * std::numbers::pi * i / n;
    const double r = kRayon * (1 + 0.15 * std::cos(3 * th) + 0.1 * std::sin(5 * th) + 0.05 * std::cos(7 * th));
    pts.push_back({static_cast<float>(r * std::cos(th)), static_cast<float>(r * std::sin(th))});
  }
  pts.push_back(pts.front());
  return t_polygone_2d(std::move(pts));
}

ClipperLib::Path chemin(const t_polygone_2d& p) {
  ClipperLib::Path c;
  for (int i = 0; i + 1 < p.Count(); ++i) {
    c.emplace_back(std::llrint(p[i].x * kEchelle), std::llrint(p[i].y * kEchelle));
  }
  return c;
}

enum class Genre { Vif, Rond };

// Nanoseconds per margin, by kind and point count, for the ratios.
std::map<std::pair<Genre, int>, double> g_nsNous;
std::map<std::pair<Genre, int>, double> g_nsClipper;

double nsParIteration(std::chrono::steady_clock::duration duree, benchmark::IterationCount n) {
  return std::chrono::duration<double, std::nano>(duree).count() / static_cast<double>(n);
}

std::string texte(double x, int decimales) { return formaterReelFixe(x, decimales); }

struct Resume {
  ~Resume() {
    for (const auto& [cle, nous] : g_nsNous) {
      const auto it = g_nsClipper.find(cle);
      if (it == g_nsClipper.end() || it->second <= 0) continue;
      const std::string ligne = std::string("summary: ") + (cle.first == Genre::Vif ? "sharp" : "rounded") +
                                " margin of " + std::to_string(cle.second) + " points " +
                                texte(nous / 1e6, 3) + " ms, Clipper " + texte(it->second / 1e6, 3) +
                                " ms, ours/Clipper " + texte(nous / it->second, 2) + "\n";
      std::fputs(ligne.c_str(), stdout);
    }
  }
} g_resume;

void clipper(benchmark::State& state, Genre genre) {
  const int n = static_cast<int>(state.range(0));
  const ClipperLib::Path source = chemin(contour(n));
  const double delta = kMarge * kEchelle;
  ClipperLib::Paths solution;
  const auto debut = std::chrono::steady_clock::now();
  for (auto _ : state) {
    ClipperLib::ClipperOffset offset(100.0, delta * 5e-5);
    offset.AddPath(source, genre == Genre::Vif ? ClipperLib::jtMiter : ClipperLib::jtRound,
                   ClipperLib::etClosedPolygon);
    offset.Execute(solution, delta);
    benchmark::DoNotOptimize(solution.data());
  }
  g_nsClipper[{genre, n}] = nsParIteration(std::chrono::steady_clock::now() - debut, state.iterations());
  state.counters["points"] = solution.empty() ? 0.0 : static_cast<double>(solution.front().size());
}

void nous(benchmark::State& state, Genre genre) {
  const int n = static_cast<int>(state.range(0));
  const t_polygone_2d source = contour(n);
  int points = 0;
  const auto debut = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const auto marge = genre == Genre::Vif ? source.get_polygone_marge(kMarge, false, true)
                                           : source.get_polygone_marge2(kMarge, false, true, false, false, 0.0f,
                                                                        0.0f, kPasDistance, kPasAngle);
    points = marge->Count();
    benchmark::DoNotOptimize(marge.get());
  }
  const double ns = nsParIteration(std::chrono::steady_clock::now() - debut, state.iterations());
  g_nsNous[{genre, n}] = ns;
  state.counters["points"] = points;
  const auto it = g_nsClipper.find({genre, n});
  if (it != g_nsClipper.end() && it->second > 0) state.counters["over_clipper"] = ns / it->second;
}

void BM_ClipperMiter(benchmark::State& state) { clipper(state, Genre::Vif); }
void BM_ClipperRound(benchmark::State& state) { clipper(state, Genre::Rond); }
void BM_SharpMargin(benchmark::State& state) { nous(state, Genre::Vif); }
void BM_RoundedMargin(benchmark::State& state) { nous(state, Genre::Rond); }

// The anchors first: our runs then report their ratio to them.
BENCHMARK(BM_ClipperMiter)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClipperRound)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SharpMargin)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundedMargin)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
