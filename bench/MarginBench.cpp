// Margins of panel outlines of 1 000 to 100 000 points, sharp and
// rounded, beside the anchor: Clipper's offset of the same outlines (jtMiter
// and jtRound, integer coordinates scaled to about 1e9, arcs as fine as ours).
// Each size comes twice: on an outline of fixed radius (the points closer
// as they grow in number) and at constant point spacing (the outline grows
// with them). Before timing, each margin is checked against Clipper's: the
// same area and a Hausdorff distance of a small part of the margin.
//
// The sizes stop at 100 000 points: between 10 000 and 100 000 points
// Clipper's sharp offset grows as n^2.1 to n^2.2 on these outlines (3.9 s a
// call at 100 000 points on the fixed radius, 0.77 s at constant spacing),
// which would put a million at about ten minutes a call.

#include "bench/Comparaison.h"
#include "geometry/offsets/GrilleSegments.h"
#include "geometry/vectors/VectorMath.h"
#include "geometry/polylines/kv_polygones2d.h"

#include <benchmark/benchmark.h>
#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <span>
#include <string>
#include <vector>

namespace MarginBench {

constexpr double kRayon = 100.0;
// The spacing of the points at constant spacing: that of 1 000 points on
// the fixed radius.
constexpr int kPointsRayonFixe = 1000;
constexpr float kMarge = 2.0f;
// Clipper's integer coordinates: the outline scaled to about 1e9, as fine
// as its fast arithmetic goes (a fixed scale would leave a million points
// on the fixed radius a few integer steps apart).
double echelle(const t_polygone_2d& p) {
  float plus = 1.0f;
  for (const t_vect2& v : p) plus = std::max({plus, std::fabs(v.x), std::fabs(v.y)});
  return 1e9 / plus;
}
// Arc steps of 0.02 radian: chords within 5e-5 of the margin.
constexpr float kPasAngle = 0.02f;
constexpr float kPasDistance = 0.01f;
// What the check lets pass: areas within 1e-4 of each other, no point of
// either margin farther than 1 % of the margin from the other.
constexpr double kEcartSurface = 1e-4;
constexpr double kEcartHausdorff = 0.01;

enum class Espacement { RayonFixe, Constant };

const char* nomEspacement(Espacement e) { return e == Espacement::RayonFixe ? "fixed_radius" : "constant_spacing"; }

// A closed outline of n points with bulges and hollows (three harmonics of
// the radius), counter-clockwise, closing point stored.
t_polygone_2d contour(int n, Espacement p_espacement) {
  const double rayon = p_espacement == Espacement::RayonFixe ? kRayon : kRayon * n / kPointsRayonFixe;
  std::vector<t_vect2> pts;
  for (int i = 0; i < n; ++i) {
    const double th = 2 * std::numbers::pi * i / n;
    const double r = rayon * (1 + 0.15 * std::cos(3 * th) + 0.1 * std::sin(5 * th) + 0.05 * std::cos(7 * th));
    pts.push_back({static_cast<float>(r * std::cos(th)), static_cast<float>(r * std::sin(th))});
  }
  pts.push_back(pts.front());
  return t_polygone_2d(std::move(pts));
}

ClipperLib::Path chemin(const t_polygone_2d& p, double k) {
  ClipperLib::Path c;
  for (int i = 0; i + 1 < p.Count(); ++i) c.emplace_back(std::llrint(p[i].x * k), std::llrint(p[i].y * k));
  return c;
}

enum class Genre { Vif, Rond };


void offsetClipper(const ClipperLib::Path& source, Genre genre, double k, ClipperLib::Paths& solution) {
  const double delta = kMarge * k;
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
std::vector<t_vect2> anneau(const ClipperLib::Path& p, double k) {
  std::vector<t_vect2> a;
  for (const ClipperLib::IntPoint& q : p) a.push_back({static_cast<float>(q.X / k), static_cast<float>(q.Y / k)});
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
  double surface = 0;    // relative
  double hausdorff = 0;  // in margins
  bool bon() const { return surface <= kEcartSurface && hausdorff <= kEcartHausdorff; }
};

// Our margin beside Clipper's.
Controle controle(Genre genre, const t_polygone_2d& source) {
  Controle c;
  const auto nous = notreMarge(source, genre);
  ClipperLib::Paths solution;
  const double k = echelle(source);
  offsetClipper(chemin(source, k), genre, k, solution);
  if (solution.size() != 1 || nous->Count() < 4) {
    c.surface = c.hausdorff = 1e9;
    return c;
  }
  const std::vector<t_vect2> leur = anneau(solution.front(), k);
  const std::span<const t_vect2> notre(nous->begin(), nous->end());
  const double aireLeur = surface(leur);
  c.surface = std::fabs(surface(notre) - aireLeur) / aireLeur;
  const double pas = kMarge / 20.0;
  c.hausdorff = std::max(ecartDirige(notre, leur, pas, kMarge), ecartDirige(leur, notre, pas, kMarge)) / kMarge;
  return c;
}

void mesurer(benchmark::State& state, Genre genre, Espacement espacement, int n) {
  const t_polygone_2d source = contour(n, espacement);
  const Controle c = controle(genre, source);
  state.counters["area_gap"] = c.surface;
  state.counters["hausdorff_over_margin"] = c.hausdorff;
  if (!c.bon()) {
    std::fprintf(stderr, "margin of %d points: area gap %g, Hausdorff %g of the margin\n", n, c.surface, c.hausdorff);
    state.SkipWithError("the margin differs from Clipper's");
    return;
  }
  const double k = echelle(source);
  const ClipperLib::Path chemins = chemin(source, k);
  ClipperLib::Paths solution;
  banc::comparer(
      state, genre == Genre::Vif ? "Clipper offset, jtMiter" : "Clipper offset, jtRound",
      [&] {
        const auto marge = notreMarge(source, genre);
        benchmark::DoNotOptimize(marge.get());
      },
      [&] {
        offsetClipper(chemins, genre, k, solution);
        benchmark::DoNotOptimize(solution.data());
      });
  banc::taille(state, n);
}

const bool g_inscrits = [] {
  for (const Genre g : {Genre::Vif, Genre::Rond}) {
    for (const Espacement e : {Espacement::RayonFixe, Espacement::Constant}) {
      for (const int n : {1000, 10000, 100000}) {
        const std::string nom = std::string(g == Genre::Vif ? "BM_SharpMargin/" : "BM_RoundedMargin/") +
                                nomEspacement(e) + "/" + std::to_string(n);
        benchmark::RegisterBenchmark(nom.c_str(), [g, e, n](benchmark::State& s) { mesurer(s, g, e, n); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
      }
    }
  }
  return true;
}();

}  // namespace MarginBench
