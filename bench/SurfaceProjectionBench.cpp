// Projections onto the mould: 10 000 points along 50 seam-like lines put on
// a sail-sized surface (eleven rows of six analytic patches, 8 448
// triangles) along -z by the surface's nearest projection, one after the
// other as a seam lays them, and the same points shuffled. Beside it the
// anchor: the same rays cast with CGAL's AABB tree on the same triangles
// (the tree built once, outside the timing). Before timing, every projected
// point is checked to agree with CGAL's first hit within 1e-4.

#include "bench/Comparaison.h"
#include "surface/patch/UnitInterfaceSurface.h"
#include "bench/VoileBanc.h"
#include "surface/tests/SurfaceEssai.h"

#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/AABB_triangle_primitive.h>
#include <CGAL/Simple_cartesian.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using KC = CGAL::Simple_cartesian<double>;
using Triangles = std::vector<KC::Triangle_3>;
using Primitive = CGAL::AABB_triangle_primitive<KC, Triangles::const_iterator>;
using Arbre = CGAL::AABB_tree<CGAL::AABB_traits<KC, Primitive>>;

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

struct Anchor {
  Triangles triangles;
  Arbre arbre;
  explicit Anchor(const essai::SurfaceEssai& s) {
    for (int i = 0; i < s.nbPatchs(); ++i) {
      for (const t_triangleSurface& t : s.GetPatch(i).triangles()) {
        const auto P = [&t](int k) { return KC::Point_3(t.vertex[k]->x, t.vertex[k]->y, t.vertex[k]->z); };
        triangles.emplace_back(P(0), P(1), P(2));
      }
    }
    arbre.insert(triangles.begin(), triangles.end());
    arbre.build();
  }
  void projeter(const std::vector<t_vect3>& p, std::vector<t_vect3>& r) const {
    for (std::size_t i = 0; i < p.size(); ++i) {
      const KC::Ray_3 rayon(KC::Point_3(p[i].x, p[i].y, p[i].z), KC::Direction_3(0, 0, -1));
      const auto impact = arbre.first_intersection(rayon);
      const KC::Point_3* q = impact ? boost::get<KC::Point_3>(&impact->first) : nullptr;
      r[i] = q != nullptr ? t_vect3{static_cast<float>(q->x()), static_cast<float>(q->y()), static_cast<float>(q->z())}
                          : t_vect3{-1, -1, -1};
    }
  }
};

void BM_Projection(benchmark::State& state) {
  auto s = surface();
  const Anchor ancre(*s);
  std::vector<t_vect3> p = points();
  if (state.range(0) != 0) std::shuffle(p.begin(), p.end(), std::mt19937(11));
  std::vector<t_vect3> nous(p.size()), eux(p.size());
  projeterSurface(*s, p, nous);
  ancre.projeter(p, eux);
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
        ancre.projeter(p, eux);
        benchmark::DoNotOptimize(eux.data());
      });
  state.counters["points"] = static_cast<double>(p.size());
  state.counters["triangles"] = static_cast<double>(ancre.triangles.size());
}
BENCHMARK(BM_Projection)->ArgName("shuffled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
