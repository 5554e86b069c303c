// Projections onto the mould: 10 000 points along 50 seam-like lines put on
// a sail-sized surface (eleven rows of six analytic patches, 8 448
// triangles) along -z by the surface's nearest projection, one after the
// other as a seam lays them, and the same points shuffled. Beside it the
// anchor: the same rays cast with CGAL's AABB tree on the same triangles
// (the tree built once, outside the timing). Before timing, every projected
// point is checked to agree with CGAL's first hit within 1e-4.

#include "bench/Comparaison.h"
#include "bench/anchors/AncresCgal.h"
#include "surface/patch/UnitInterfaceSurface.h"
#include "bench/VoileBanc.h"
#include "surface/tests/SurfaceEssai.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace SurfaceProjectionBench {

constexpr int kLignes = 50;
constexpr int kPointsParLigne = 200;

using banc::voile;

std::unique_ptr<essai::SurfaceEssai> surface() {
  auto s = std::make_unique<essai::SurfaceEssai>(voile, 11, 6, 9, 9);
  s->construireSurface();
  return s;
}

// The points above the seam lines: each line runs luff to leech, slanting.
std::vector<t_vect3> points() {
  std::vector<t_vect3> p;
  for (int l = 0; l < kLignes; ++l) {
    for (int i = 0; i < kPointsParLigne; ++i) {
      const double T = 0.01 + 0.98 * i / (kPointsParLigne - 1);
      const double S = 0.02 + 0.9 * l / (kLignes - 1) + 0.05 * T;
      const essai::D3 q = voile(S, T);
      p.push_back({static_cast<float>(q.x), static_cast<float>(q.y), 10.0f});
    }
  }
  return p;
}

const t_vect3 kBas{0, 0, -1};

void projeterSurface(essai::SurfaceEssai& s, const std::vector<t_vect3>& p, std::vector<t_vect3>& r) {
  s.resetCurrentTriangle();
  for (std::size_t i = 0; i < p.size(); ++i) {
    bool dehors = true;
    r[i] = s.Point_SurfaceLePlusProche(p[i], kBas, dehors, s.seuilDistanceCarre());
  }
}

// The anchor: the surface's triangles in CGAL's AABB tree.
std::vector<ancre::Triangle3> triangles(const essai::SurfaceEssai& s) {
  std::vector<ancre::Triangle3> t;
  for (int i = 0; i < s.nbPatchs(); ++i) {
    for (const t_triangleSurface& u : s.GetPatch(i).triangles()) t.push_back({*u.vertex[0], *u.vertex[1], *u.vertex[2]});
  }
  return t;
}

void BM_Projection(benchmark::State& state) {
  auto s = surface();
  const ancre::RayonsAabb aabb(triangles(*s));
  std::vector<t_vect3> p = points();
  if (state.range(0) != 0) std::shuffle(p.begin(), p.end(), std::mt19937(11));
  std::vector<t_vect3> nous(p.size()), eux(p.size());
  projeterSurface(*s, p, nous);
  aabb.projeter(p, eux);
  for (std::size_t i = 0; i < p.size(); ++i) {
    const double ecart = std::hypot(nous[i].x - eux[i].x, nous[i].y - eux[i].y, nous[i].z - eux[i].z);
    if (!(ecart <= 1e-4) || eux[i].z < -0.5f) {
      std::fprintf(stderr, "point %zu: surface (%g %g %g), CGAL (%g %g %g)\n", i, nous[i].x, nous[i].y, nous[i].z,
                   eux[i].x, eux[i].y, eux[i].z);
      state.SkipWithError("the surface and CGAL disagree");
      return;
    }
  }
  banc::comparer(
      state, "CGAL AABB tree ray casts",
      [&] {
        projeterSurface(*s, p, nous);
        benchmark::DoNotOptimize(nous.data());
      },
      [&] {
        aabb.projeter(p, eux);
        benchmark::DoNotOptimize(eux.data());
      });
  state.counters["points"] = static_cast<double>(p.size());
  state.counters["triangles"] = static_cast<double>(aabb.nbTriangles());
}
BENCHMARK(BM_Projection)->ArgName("shuffled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace SurfaceProjectionBench
