// Geodesics on the mould: 200 lines from 4 points near the luff to 50
// points near the leech of a sail-sized surface (eleven rows of six
// analytic patches, 8 448 triangles), each found by shooting. Beside it the
// anchor: CGAL's exact geodesic distances on the same triangles
// (Surface_mesh_shortest_path), one sequence tree per start point serving
// its 50 ends. Before
// timing, each of our lengths is checked against CGAL's within 1 %; the
// summary gives both medians, their ratio and the largest difference.

#include "bench/BenchMedianes.h"
#include "geometry/text/TextTools.h"
#include "surface/patch/UnitInterfaceSurface.h"
#include "bench/VoileBanc.h"
#include "surface/tests/SurfaceEssai.h"
#include "surface/tests/ZoneEssai.h"

#include <CGAL/AABB_face_graph_triangle_primitive.h>
#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/Surface_mesh_shortest_path.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Maillage = CGAL::Surface_mesh<K::Point_3>;
using Traits = CGAL::Surface_mesh_shortest_path_traits<K, Maillage>;
using Chemins = CGAL::Surface_mesh_shortest_path<Traits>;
using Primitive = CGAL::AABB_face_graph_triangle_primitive<Maillage>;
using ArbreAabb = CGAL::AABB_tree<CGAL::AABB_traits<K, Primitive>>;

constexpr int kDeparts = 4;
constexpr int kArrivees = 50;
constexpr float kPrecision = 1e-3f;

using banc::voile;

struct Banc {
  essai::SurfaceEssai surface{voile, 11, 6, 9, 9};
  essai::ZoneEssai zone{surface, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  std::vector<t_vect3> departs, arrivees;
  Maillage maillage;
  std::unique_ptr<Chemins> chemins;
  ArbreAabb arbre;
  double ecartMax = 0;
  bool accord = false;

  Banc() {
    surface.construireSurface();
    for (int i = 0; i < kDeparts; ++i) departs.push_back(essai::f3(voile(0.1 + 0.7 * i / (kDeparts - 1), 0.06)));
    for (int j = 0; j < kArrivees; ++j) arrivees.push_back(essai::f3(voile(0.05 + 0.85 * j / (kArrivees - 1), 0.94)));
    // The patches' triangles on shared vertices: adjoining patches repeat
    // their border points exactly.
    std::map<std::array<float, 3>, Maillage::Vertex_index> sommets;
    const auto sommet = [&](const t_vect3& p) {
      const std::array<float, 3> cle{p.x, p.y, p.z};
      const auto it = sommets.find(cle);
      if (it != sommets.end()) return it->second;
      return sommets[cle] = maillage.add_vertex(K::Point_3(p.x, p.y, p.z));
    };
    for (int i = 0; i < surface.nbPatchs(); ++i) {
      for (const t_triangleSurface& t : surface.GetPatch(i).triangles()) {
        maillage.add_face(sommet(*t.vertex[0]), sommet(*t.vertex[1]), sommet(*t.vertex[2]));
      }
    }
    chemins = std::make_unique<Chemins>(maillage);
    chemins->build_aabb_tree(arbre);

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

  void distancesCgal(std::vector<double>& longueurs) {
    longueurs.clear();
    for (const t_vect3& a : departs) {
      chemins->remove_all_source_points();
      const auto source = chemins->locate(K::Point_3(a.x, a.y, a.z), arbre);
      chemins->add_source_point(source.first, source.second);
      for (const t_vect3& b : arrivees) {
        const auto cible = chemins->locate(K::Point_3(b.x, b.y, b.z), arbre);
        longueurs.push_back(chemins->shortest_distance_to_source_points(cible.first, cible.second).first);
      }
    }
  }
};

Banc& leBanc() {
  static Banc b;
  return b;
}

// Set by the checks; read at exit, when the bench itself is gone.
double g_ecartMax = 0;

struct Resume {
  // The times outlive the summary: their store is built first.
  Resume() { banc::temps(); }
  ~Resume() {
    const double nous = banc::mediane("shooting"), eux = banc::mediane("CGAL");
    if (nous <= 0 || eux <= 0) return;
    const std::string ligne = "summary: 200 geodesics on 8448 triangles, shooting " + formaterReelFixe(nous / 1e6, 3) +
                              " ms, CGAL exact " + formaterReelFixe(eux / 1e6, 3) + " ms (medians), ratio " +
                              formaterReelFixe(nous / eux, 3) + ", largest length difference " +
                              formaterReelFixe(g_ecartMax, 5) + "\n";
    std::fputs(ligne.c_str(), stdout);
  }
} g_resume;

void mesurer(benchmark::State& state, bool tir) {
  Banc& b = leBanc();
  g_ecartMax = b.ecartMax;
  if (!b.accord) {
    state.SkipWithError("the shooting and CGAL disagree");
    return;
  }
  std::vector<double> longueurs;
  for (auto _ : state) {
    const auto debut = std::chrono::steady_clock::now();
    if (tir) b.geodesiques(longueurs);
    else b.distancesCgal(longueurs);
    benchmark::DoNotOptimize(longueurs.data());
    banc::noter(tir ? "shooting" : "CGAL", std::chrono::steady_clock::now() - debut, 1);
  }
  state.counters["geodesics"] = static_cast<double>(longueurs.size());
  state.counters["largest_difference"] = b.ecartMax;
}

void BM_GeodesicShooting(benchmark::State& state) { mesurer(state, true); }
void BM_GeodesicCgalExact(benchmark::State& state) { mesurer(state, false); }

BENCHMARK(BM_GeodesicShooting)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_GeodesicCgalExact)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace
