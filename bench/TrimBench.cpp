// 500 fibre traces trimmed to a panel outline shrunk by a margin (the fine
// trimming of the panel curve view) beside the anchor: Clipper's offset of
// the outline and its clipping of open paths (integer coordinates scaled
// by 1e5). Before timing, both keep the same number of pieces of the same
// total length.

#include "bench/BenchMedianes.h"
#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "panels/curves/qb_laizes_bezier.h"

#include <benchmark/benchmark.h>
#include <polyclipping/clipper.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kTraces = 500;
constexpr float kMarge = 0.05f;
constexpr double kEchelle = 1e5;

// A rounded panel 10 by 3, counter-clockwise, closing point stored.
std::vector<t_vect2> contour() {
  std::vector<t_vect2> v;
  for (int i = 0; i < 96; ++i) {
    const double a = 2 * std::numbers::pi * i / 96;
    const double c = std::cos(a);
    const double s = std::sin(a);
    // A superellipse: flat sides, round ends.
    const double x = 5 + 5 * std::copysign(std::pow(std::fabs(c), 0.5), c);
    const double y = 1.5 + 1.5 * std::copysign(std::pow(std::fabs(s), 0.5), s);
    v.push_back({static_cast<float>(x), static_cast<float>(y)});
  }
  v.push_back(v.front());
  return v;
}

// Fibre traces across the panel, four points each, both ends outside.
std::vector<std::vector<t_vect2>> fibres() {
  std::vector<std::vector<t_vect2>> v;
  for (int i = 0; i < kTraces; ++i) {
    const float y0 = 0.1f + 2.8f * static_cast<float>(i) / kTraces;
    const float pente = 0.02f * std::sin(static_cast<float>(i));
    std::vector<t_vect2> f;
    for (int k = 0; k < 4; ++k) {
      const float x = -1 + 4 * static_cast<float>(k);
      f.push_back({x, y0 + pente * (x - 5)});
    }
    v.push_back(f);
  }
  return v;
}

t_ImageBase_canvas panneau() {
  t_ImageBase_canvas p;
  auto c = std::make_unique<t_bezier>();
  const std::vector<t_vect2> o = contour();
  for (std::size_t i = 0; i + 1 < o.size(); ++i) ajouterSegmentBezier(o[i], o[i + 1], *c);
  p.Setcontour(std::move(c));
  p.Setdecoupes_internes(std::make_unique<t_liste_bezier>());
  auto traces = std::make_unique<t_liste_bezier>();
  for (const auto& f : fibres()) {
    auto b = std::make_unique<t_bezier>();
    b->SetLayerIdent("yarn");
    for (std::size_t i = 0; i + 1 < f.size(); ++i) ajouterSegmentBezier(f[i], f[i + 1], *b);
    traces->ajouter_element(std::move(b));
  }
  p.Settraces_internes(std::move(traces));
  return p;
}

ClipperLib::Path chemin(const std::vector<t_vect2>& p, bool p_ferme) {
  ClipperLib::Path c;
  for (std::size_t i = 0; i + (p_ferme ? 1 : 0) < p.size(); ++i) {
    c.emplace_back(std::llrint(p[i].x * kEchelle), std::llrint(p[i].y * kEchelle));
  }
  return c;
}

// Clipper's pieces: the outline shrunk with mitred corners, then the open
// traces clipped to it.
ClipperLib::Paths clipper(const ClipperLib::Path& p_contour, const ClipperLib::Paths& p_traces) {
  ClipperLib::ClipperOffset o;
  o.AddPath(p_contour, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
  ClipperLib::Paths reduit;
  o.Execute(reduit, -kMarge * kEchelle);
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

Mesure mesurer(const ClipperLib::Paths& p) {
  Mesure m{static_cast<int>(p.size()), 0};
  for (const auto& c : p) {
    for (std::size_t i = 0; i + 1 < c.size(); ++i) {
      m.longueur += std::hypot(static_cast<double>(c[i + 1].X - c[i].X), static_cast<double>(c[i + 1].Y - c[i].Y)) /
                    kEchelle;
    }
  }
  return m;
}

// Both keep the same pieces: the same count, the total length within 1e-4.
const std::pair<Mesure, Mesure>& controle() {
  static const std::pair<Mesure, Mesure> c = [] {
    t_ImageBase_canvas p = panneau();
    p.LimiterTracesEtDecoupesAuContourFin(kMarge);
    ClipperLib::Paths traces;
    for (const auto& f : fibres()) traces.push_back(chemin(f, false));
    return std::make_pair(mesurer(*p.traces_internes()), mesurer(clipper(chemin(contour(), true), traces)));
  }();
  return c;
}

bool accord() {
  const auto& [nous, ancre] = controle();
  return nous.morceaux == ancre.morceaux && std::fabs(nous.longueur - ancre.longueur) <= 1e-4 * ancre.longueur;
}

struct Resume {
  Resume() {
    banc::temps();
    controle();
  }
  ~Resume() {
    const double nous = banc::mediane("ours");
    const double ancre = banc::mediane("clipper");
    if (nous <= 0 || ancre <= 0) return;
    const auto& [n, c] = controle();
    const std::string ligne = "summary: fine trimming of " + std::to_string(kTraces) + " fibre traces " +
                              formaterReelFixe(nous / 1e6, 3) + " ms, Clipper offset and open clipping " + formaterReelFixe(ancre / 1e6, 3) +
                              " ms, ours/Clipper " + formaterReelFixe(nous / ancre, 2) + " (medians; " +
                              std::to_string(n.morceaux) + " pieces, lengths " + formaterReelFixe(n.longueur, 4) + " and " +
                              formaterReelFixe(c.longueur, 4) + ")\n";
    std::fputs(ligne.c_str(), stdout);
  }
} g_resume;

void BM_ClipperTrim(benchmark::State& state) {
  const ClipperLib::Path c = chemin(contour(), true);
  ClipperLib::Paths traces;
  for (const auto& f : fibres()) traces.push_back(chemin(f, false));
  const auto debut = std::chrono::steady_clock::now();
  for (auto _ : state) {
    ClipperLib::Paths morceaux = clipper(c, traces);
    benchmark::DoNotOptimize(morceaux.data());
  }
  banc::noter("clipper", std::chrono::steady_clock::now() - debut, state.iterations());
}

void BM_FineTrim(benchmark::State& state) {
  if (!accord()) {
    state.SkipWithError("the trimmed traces differ from Clipper's");
    return;
  }
  const t_ImageBase_canvas source = panneau();
  std::chrono::steady_clock::duration duree{};
  for (auto _ : state) {
    // The copy is not timed: Clipper starts from its paths too.
    t_ImageBase_canvas p(source);
    const auto debut = std::chrono::steady_clock::now();
    p.LimiterTracesEtDecoupesAuContourFin(kMarge);
    duree += std::chrono::steady_clock::now() - debut;
    benchmark::DoNotOptimize(p.traces_internes());
  }
  const double ns = banc::noter("ours", duree, state.iterations());
  const double ancre = banc::mediane("clipper");
  if (ancre > 0) state.counters["over_clipper"] = ns / ancre;
}

BENCHMARK(BM_ClipperTrim)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FineTrim)->Unit(benchmark::kMillisecond);

}  // namespace
