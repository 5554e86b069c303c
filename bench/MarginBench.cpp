// Margins of panel outlines of 1 000 to 100 000 points, sharp and rounded,
// beside the anchor: Clipper's offset of the same outlines (jtMiter and
// jtRound, integer coordinates scaled by 1e4, arcs as fine as ours). Before
// timing, each margin is checked against Clipper's: the same area and a
// Hausdorff distance of a small part of the margin.

#include "bench/BenchMedianes.h"
#include "geometry/offsets/GrilleSegments.h"
#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "geometry/polylines/kv_polygones2d.h"

#include <benchmark/benchmark.h>
#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <span>
#include <string>
#include <vector>

namespace {

constexpr double kRayon = 100.0;
constexpr float kMarge = 2.0f;
constexpr double kEchelle = 1e4;
// Arc steps of 0.02 radian: chords within 5e-5 of the margin.
constexpr float kPasAngle = 0.02f;
constexpr float kPasDistance = 0.01f;
// What the check lets pass: areas within 1e-4 of each other, no point of
// either margin farther than 1 % of the margin from the other.
constexpr double kEcartSurface = 1e-4;
constexpr double kEcartHausdorff = 0.01;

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

const char* nomGenre(Genre g) { return g == Genre::Vif ? "sharp" : "rounded"; }
std::string cle(const char* qui, Genre g, int n) { return std::string(qui) + nomGenre(g) + std::to_string(n); }

void offsetClipper(const ClipperLib::Path& source, Genre genre, ClipperLib::Paths& solution) {
  const double delta = kMarge * kEchelle;
  ClipperLib::ClipperOffset offset(100.0, delta * 5e-5);
  offset.AddPath(source, genre == Genre::Vif ? ClipperLib::jtMiter : ClipperLib::jtRound, ClipperLib::etClosedPolygon);
  offset.Execute(solution, delta);
}

std::unique_ptr<t_polygone_2d> notreMarge(const t_polygone_2d& source, Genre genre) {
  return genre == Genre::Vif ? source.get_polygone_marge(kMarge, false, true)
                             : source.get_polygone_marge2(kMarge, false, true, false, false, 0.0f, 0.0f, kPasDistance,
                                                          kPasAngle);
}

// A closed ring of points (closing point stored).
std::vector<t_vect2> anneau(const ClipperLib::Path& p) {
  std::vector<t_vect2> a;
  for (const ClipperLib::IntPoint& q : p) {
    a.push_back({static_cast<float>(q.X / kEchelle), static_cast<float>(q.Y / kEchelle)});
  }
  if (!a.empty()) a.push_back(a.front());
  return a;
}

double surface(std::span<const t_vect2> a) { return std::fabs(aireSignee2d(a)); }

// The largest distance, up to `plafond`, from the points of the ring `de`
// (vertices and points every `pas` along its edges) to the ring `vers`.
double ecartDirige(std::span<const t_vect2> de, std::span<const t_vect2> vers, double pas, double plafond) {
  const t_grilleSegments grille(vers, static_cast<float>(plafond));
  std::vector<int> proches;
  double pire = 0;
  for (std::size_t i = 0; i + 1 < de.size(); ++i) {
    const t_vect2 p = de[i];
    const t_vect2 q = de[i + 1];
    const int n = std::max(1, static_cast<int>(std::ceil(distance2d(p, q) / pas)));
    for (int k = 0; k < n; ++k) {
      const float t = static_cast<float>(k) / n;
      const t_vect2 X{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
      grille.chercher(boiteSegment(X, X, static_cast<float>(plafond)), proches);
      double d2 = plafond * plafond;
      for (const int j : proches) {
        d2 = std::min(d2, double(distancePointSegment2dCarre(X, vers[static_cast<std::size_t>(j)],
                                                             vers[static_cast<std::size_t>(j) + 1])));
      }
      pire = std::max(pire, std::sqrt(d2));
    }
  }
  return pire;
}

struct Controle {
  bool fait = false;
  double surface = 0;    // relative
  double hausdorff = 0;  // in margins
  bool bon() const { return surface <= kEcartSurface && hausdorff <= kEcartHausdorff; }
};

std::map<std::pair<Genre, int>, Controle>& controles() {
  static std::map<std::pair<Genre, int>, Controle> c;
  return c;
}

// Our margin beside Clipper's, once per kind and size.
const Controle& controle(Genre genre, int n) {
  Controle& c = controles()[{genre, n}];
  if (c.fait) return c;
  c.fait = true;
  const t_polygone_2d source = contour(n);
  const auto nous = notreMarge(source, genre);
  ClipperLib::Paths solution;
  offsetClipper(chemin(source), genre, solution);
  if (solution.size() != 1 || nous->Count() < 4) {
    c.surface = c.hausdorff = 1e9;
    return c;
  }
  const std::vector<t_vect2> leur = anneau(solution.front());
  const std::span<const t_vect2> notre(nous->begin(), nous->end());
  const double aireLeur = surface(leur);
  c.surface = std::fabs(surface(notre) - aireLeur) / aireLeur;
  const double pas = kMarge / 20.0;
  c.hausdorff = std::max(ecartDirige(notre, leur, pas, kMarge), ecartDirige(leur, notre, pas, kMarge)) / kMarge;
  return c;
}

std::string texte(double x, int decimales) { return formaterReelFixe(x, decimales); }

// Printed once every benchmark has run (the tables it reads are made
// first, so that they are still there).
struct Resume {
  Resume() {
    banc::temps();
    controles();
  }
  ~Resume() {
    for (const Genre g : {Genre::Vif, Genre::Rond}) {
      for (const int n : {1000, 10000, 100000}) {
        const double nous = banc::mediane(cle("ours", g, n));
        const double clipper = banc::mediane(cle("clipper", g, n));
        if (nous <= 0 || clipper <= 0) continue;
        const Controle& c = controle(g, n);
        const std::string ligne = std::string("summary: ") + nomGenre(g) + " margin of " + std::to_string(n) +
                                  " points " + texte(nous / 1e6, 3) + " ms, Clipper " + texte(clipper / 1e6, 3) +
                                  " ms, ours/Clipper " + texte(nous / clipper, 2) + " (medians; area gap " +
                                  texte(c.surface * 1e6, 3) + " ppm" + ", Hausdorff " +
                                  texte(100 * c.hausdorff, 3) + " % of the margin)\n";
        std::fputs(ligne.c_str(), stdout);
      }
    }
  }
} g_resume;

void clipper(benchmark::State& state, Genre genre) {
  const int n = static_cast<int>(state.range(0));
  const ClipperLib::Path source = chemin(contour(n));
  ClipperLib::Paths solution;
  const auto debut = std::chrono::steady_clock::now();
  for (auto _ : state) {
    offsetClipper(source, genre, solution);
    benchmark::DoNotOptimize(solution.data());
  }
  banc::noter(cle("clipper", genre, n), std::chrono::steady_clock::now() - debut, state.iterations());
  state.counters["points"] = solution.empty() ? 0.0 : static_cast<double>(solution.front().size());
}

void nous(benchmark::State& state, Genre genre) {
  const int n = static_cast<int>(state.range(0));
  const Controle& c = controle(genre, n);
  state.counters["area_gap"] = c.surface;
  state.counters["hausdorff_over_margin"] = c.hausdorff;
  if (!c.bon()) {
    state.SkipWithError("the margin differs from Clipper's");
    return;
  }
  const t_polygone_2d source = contour(n);
  int points = 0;
  const auto debut = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const auto marge = notreMarge(source, genre);
    points = marge->Count();
    benchmark::DoNotOptimize(marge.get());
  }
  const double ns = banc::noter(cle("ours", genre, n), std::chrono::steady_clock::now() - debut, state.iterations());
  state.counters["points"] = points;
  // Against the median of the anchor's repetitions.
  const double ancre = banc::mediane(cle("clipper", genre, n));
  if (ancre > 0) state.counters["over_clipper"] = ns / ancre;
}

void BM_ClipperMiter(benchmark::State& state) { clipper(state, Genre::Vif); }
void BM_ClipperRound(benchmark::State& state) { clipper(state, Genre::Rond); }
void BM_SharpMargin(benchmark::State& state) { nous(state, Genre::Vif); }
void BM_RoundedMargin(benchmark::State& state) { nous(state, Genre::Rond); }

// The anchors first: our runs then report their ratio to them. The rounded
// margin also at 100 000 points, where a quadratic walk would show.
BENCHMARK(BM_ClipperMiter)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClipperRound)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClipperRound)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SharpMargin)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundedMargin)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundedMargin)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
