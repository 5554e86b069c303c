// Geodesics on the mould: 200 lines from 4 points near the luff to 50
// points near the leech of a sail-sized surface (eleven rows of six
// analytic patches of 9, 13 or 17 points a side: 8 448, 19 008 or 33 792
// triangles, the lines the same length on each), each found by shooting.
// Beside it the anchor: CGAL's exact geodesic distances on the same triangles
// (Surface_mesh_shortest_path), one sequence tree per start point serving
// its 50 ends. Before timing, each of our lengths is checked against
// CGAL's within 1 %; the largest difference is a counter.
//
// The sizes stop where the anchor's memory does: its sequence trees take
// 1.7 GB at 33 792 triangles (50 s a call) and more than 16 GB at 135 168.

#include "bench/Comparaison.h"
#include "bench/anchors/AncresCgal.h"
#include "surface/patch/UnitInterfaceSurface.h"
#include "bench/VoileBanc.h"
#include "surface/tests/SurfaceEssai.h"
#include "surface/tests/ZoneEssai.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GeodesicBench {

constexpr int kDeparts = 4;
constexpr int kArrivees = 50;
constexpr float kPrecision = 1e-3f;

using banc::voile;

struct Banc {
  essai::SurfaceEssai surface;
  essai::ZoneEssai zone{surface, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  std::vector<t_vect3> departs, arrivees;
  std::unique_ptr<ancre::GeodesiquesExactes> exactes;
  double ecartMax = 0;
  bool accord = false;

  // p_cote points a side of each patch.
  explicit Banc(int p_cote) : surface(voile, 11, 6, p_cote, p_cote) {
    surface.construireSurface();
    for (int i = 0; i < kDeparts; ++i) departs.push_back(essai::f3(voile(0.1 + 0.7 * i / (kDeparts - 1), 0.06)));
    for (int j = 0; j < kArrivees; ++j) arrivees.push_back(essai::f3(voile(0.05 + 0.85 * j / (kArrivees - 1), 0.94)));
    // The patches' triangles, on shared vertices in the anchor: adjoining
    // patches repeat their border points exactly.
    std::vector<ancre::Triangle3> triangles;
    for (int i = 0; i < surface.nbPatchs(); ++i) {
      for (const t_triangleSurface& t : surface.GetPatch(i).triangles()) {
        triangles.push_back({*t.vertex[0], *t.vertex[1], *t.vertex[2]});
      }
    }
    exactes = std::make_unique<ancre::GeodesiquesExactes>(triangles);

    std::vector<double> nous, eux;
    geodesiques(nous);
    distancesCgal(eux);
    accord = nous.size() == eux.size();
    for (std::size_t k = 0; accord && k < nous.size(); ++k) {
      const double ecart = std::abs(nous[k] - eux[k]);
      ecartMax = std::max(ecartMax, ecart);
      if (!(ecart <= 0.01 * eux[k])) {
        std::fprintf(stderr, "geodesic %zu: shooting %g, CGAL %g\n", k, nous[k], eux[k]);
        accord = false;
      }
    }
  }

  void geodesiques(std::vector<double>& longueurs) {
    longueurs.clear();
    std::vector<ptr_triangleSurface> triangles;
    for (const t_vect3& a : departs) {
      for (const t_vect3& b : arrivees) {
        int code = 0;
        std::string trace;
        const auto ligne = surface.geodesic(a, b, zone, triangles, kPrecision, 20, code, trace, false, 0);
        longueurs.push_back(ligne != nullptr ? ligne->longueur_dev() : -1.0);
      }
    }
  }

  void distancesCgal(std::vector<double>& longueurs) { exactes->distances(departs, arrivees, longueurs); }
};

// Each size built and checked once, for all its repetitions.
Banc& leBanc(int p_cote) {
  static std::map<int, std::unique_ptr<Banc>> bancs;
  std::unique_ptr<Banc>& b = bancs[p_cote];
  if (!b) b = std::make_unique<Banc>(p_cote);
  return *b;
}

void BM_Geodesic(benchmark::State& state) {
  Banc& b = leBanc(static_cast<int>(state.range(0)));
  state.counters["largest_difference"] = b.ecartMax;
  if (!b.accord) {
    state.SkipWithError("the shooting and CGAL disagree");
    return;
  }
  std::vector<double> longueurs;
  banc::comparer(
      state, "CGAL Surface_mesh_shortest_path, exact distances",
      [&] {
        b.geodesiques(longueurs);
        benchmark::DoNotOptimize(longueurs.data());
      },
      [&] {
        b.distancesCgal(longueurs);
        benchmark::DoNotOptimize(longueurs.data());
      });
  state.counters["geodesics"] = static_cast<double>(longueurs.size());
  int triangles = 0;
  for (int i = 0; i < b.surface.nbPatchs(); ++i) triangles += static_cast<int>(b.surface.GetPatch(i).triangles().size());
  banc::taille(state, triangles);
}
// The tests' short pass: 5 points a patch side (2 112 triangles); at 9 the
// anchor takes 2.9 s a call in a Release build.
BENCHMARK(BM_Geodesic)->Arg(banc::fumee() ? 5 : 9)->Arg(13)->Arg(17)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace GeodesicBench
