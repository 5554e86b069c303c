// 500 fibre traces trimmed to a panel outline shrunk by a margin (the fine
// trimming of the panel curve view) beside the anchor: Clipper's offset of
// the outline and its clipping of open paths (integer coordinates scaled
// to about 1e9). The outline has 1 000 to 100 000 points on a panel of fixed
// size (the points closer as they grow in number), and 1 000 to 100 000
// at constant point spacing (the panel and its traces grow with them).
// Before timing, both keep the same number of pieces of the same total
// length.

#include "bench/Comparaison.h"
#include "geometry/vectors/VectorMath.h"
#include "panels/curves/qb_laizes_bezier.h"

#include <benchmark/benchmark.h>
#include <polyclipping/clipper.hpp>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace TrimBench {

constexpr int kTraces = 500;
constexpr float kMarge = 0.05f;
// Clipper's integer coordinates: the panel scaled to about 1e9, as fine as
// its fast arithmetic goes.
double echelleClipper(float k) { return 8e7 / k; }

// The size of the panel: 10 by 3 at fixed size, grown with the points at
// constant spacing (that of 1 000 points on the fixed panel).
constexpr int kPointsTailleFixe = 1000;

float echelle(int n, bool p_espacementConstant) {
  return p_espacementConstant ? static_cast<float>(n) / kPointsTailleFixe : 1.0f;
}

// A rounded panel of n points, 10 by 3 times the scale, counter-clockwise,
// closing point stored.
std::vector<t_vect2> contour(int n, float k) {
  std::vector<t_vect2> v;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n;
    const double c = std::cos(a);
    const double s = std::sin(a);
    // A superellipse: flat sides, round ends.
    const double x = 5 + 5 * std::copysign(std::pow(std::fabs(c), 0.5), c);
    const double y = 1.5 + 1.5 * std::copysign(std::pow(std::fabs(s), 0.5), s);
    v.push_back({static_cast<float>(k * x), static_cast<float>(k * y)});
  }
  v.push_back(v.front());
  return v;
}

// Fibre traces across the panel, four points each, both ends outside.
std::vector<std::vector<t_vect2>> fibres(float k) {
  std::vector<std::vector<t_vect2>> v;
  for (int i = 0; i < kTraces; ++i) {
    const float y0 = 0.1f + 2.8f * static_cast<float>(i) / kTraces;
    const float pente = 0.02f * std::sin(static_cast<float>(i));
    std::vector<t_vect2> f;
    for (int j = 0; j < 4; ++j) {
      const float x = -1 + 4 * static_cast<float>(j);
      f.push_back({k * x, k * (y0 + pente * (x - 5))});
    }
    v.push_back(f);
  }
  return v;
}

t_ImageBase_canvas panneau(int n, float k) {
  t_ImageBase_canvas p;
  auto c = std::make_unique<t_bezier>();
  const std::vector<t_vect2> o = contour(n, k);
  for (std::size_t i = 0; i + 1 < o.size(); ++i) ajouterSegmentBezier(o[i], o[i + 1], *c);
  p.Setcontour(std::move(c));
  p.Setdecoupes_internes(std::make_unique<t_liste_bezier>());
  auto traces = std::make_unique<t_liste_bezier>();
  for (const auto& f : fibres(k)) {
    auto b = std::make_unique<t_bezier>();
    b->SetLayerIdent("yarn");
    for (std::size_t i = 0; i + 1 < f.size(); ++i) ajouterSegmentBezier(f[i], f[i + 1], *b);
    traces->ajouter_element(std::move(b));
  }
  p.Settraces_internes(std::move(traces));
  return p;
}

ClipperLib::Path chemin(const std::vector<t_vect2>& p, bool p_ferme, double e) {
  ClipperLib::Path c;
  for (std::size_t i = 0; i + (p_ferme ? 1 : 0) < p.size(); ++i) {
    c.emplace_back(std::llrint(p[i].x * e), std::llrint(p[i].y * e));
  }
  return c;
}

// Clipper's pieces: the outline shrunk with mitred corners, then the open
// traces clipped to it.
ClipperLib::Paths clipper(const ClipperLib::Path& p_contour, const ClipperLib::Paths& p_traces, double e) {
  ClipperLib::ClipperOffset o;
  o.AddPath(p_contour, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
  ClipperLib::Paths reduit;
  o.Execute(reduit, -kMarge * e);
  ClipperLib::Clipper c;
  c.AddPaths(p_traces, ClipperLib::ptSubject, false);
  c.AddPaths(reduit, ClipperLib::ptClip, true);
  ClipperLib::PolyTree arbre;
  c.Execute(ClipperLib::ctIntersection, arbre);
  ClipperLib::Paths morceaux;
  ClipperLib::OpenPathsFromPolyTree(arbre, morceaux);
  return morceaux;
}

struct Mesure {
  int morceaux = 0;
  double longueur = 0;
};

Mesure mesurer(const t_liste_bezier& l) {
  Mesure m{l.Count(), 0};
  for (int i = 0; i < l.Count(); ++i) m.longueur += l.GET_element(i)->Polygone().longueur_dev();
  return m;
}

// Clipper may cut a trace where it only touches the shrunk outline: two
// pieces end to end there count as one, as ours keeps them.
Mesure mesurer(const ClipperLib::Paths& p, double e) {
  Mesure m{static_cast<int>(p.size()), 0};
  const auto joint = [](const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b) {
    return std::llabs(a.X - b.X) <= 2 && std::llabs(a.Y - b.Y) <= 2;
  };
  for (std::size_t i = 0; i < p.size(); ++i) {
    for (std::size_t j = 0; j < p.size(); ++j) {
      if (i != j && !p[i].empty() && !p[j].empty() && joint(p[i].back(), p[j].front())) --m.morceaux;
    }
  }
  for (const auto& c : p) {
    for (std::size_t i = 0; i + 1 < c.size(); ++i) {
      m.longueur += std::hypot(static_cast<double>(c[i + 1].X - c[i].X), static_cast<double>(c[i + 1].Y - c[i].Y)) /
                    e;
    }
  }
  return m;
}

// Both keep the same pieces: the same count, the total length within 1e-4.
bool accord(const Mesure& nous, const Mesure& ancre) {
  return nous.morceaux == ancre.morceaux && std::fabs(nous.longueur - ancre.longueur) <= 1e-4 * ancre.longueur;
}

void BM_FineTrim(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool espacementConstant = state.range(1) != 0;
  const float k = echelle(n, espacementConstant);
  const t_ImageBase_canvas source = panneau(n, k);
  const double e = echelleClipper(k);
  const ClipperLib::Path c = chemin(contour(n, k), true, e);
  ClipperLib::Paths traces;
  for (const auto& f : fibres(k)) traces.push_back(chemin(f, false, e));
  {
    t_ImageBase_canvas p(source);
    p.LimiterTracesEtDecoupesAuContourFin(kMarge);
    const Mesure nous = mesurer(*p.traces_internes());
    const Mesure ancre = mesurer(clipper(c, traces, e), e);
    state.counters["pieces"] = nous.morceaux;
    state.counters["length_gap"] = std::fabs(nous.longueur - ancre.longueur) / ancre.longueur;
    if (!accord(nous, ancre)) {
      std::fprintf(stderr, "trim of %d points: ours %d pieces of %.6f, Clipper %d pieces of %.6f\n", n, nous.morceaux,
                   nous.longueur, ancre.morceaux, ancre.longueur);
      state.SkipWithError("the trimmed traces differ from Clipper's");
      return;
    }
  }
  // A fresh copy of the panel before each of our runs, not timed: Clipper
  // starts from its paths too.
  std::optional<t_ImageBase_canvas> p;
  banc::comparer(
      state, "Clipper offset and open-path clipping",
      [&] {
        p->LimiterTracesEtDecoupesAuContourFin(kMarge);
        benchmark::DoNotOptimize(p->traces_internes());
      },
      [&] {
        ClipperLib::Paths morceaux = clipper(c, traces, e);
        benchmark::DoNotOptimize(morceaux.data());
      },
      [&](bool nous) {
        if (nous) p.emplace(source);
      });
  banc::taille(state, n);
}

// The sizes stop at 100 000 points: between 10 000 and 100 000 points
// Clipper's offset and clipping grow as n^1.5 to n^1.9 (28 s a call at
// 100 000 points on the fixed panel), which would put a million at half an
// hour a call, hours a benchmark.
void tailles(benchmark::internal::Benchmark* b) {
  for (const int n : {1000, 10000, 100000}) b->Args({n, 0});
  for (const int n : {1000, 10000, 100000}) b->Args({n, 1});
  b->ArgNames({"", "constant_spacing"});
}
BENCHMARK(BM_FineTrim)->Apply(tailles)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace TrimBench
