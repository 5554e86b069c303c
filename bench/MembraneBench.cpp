// Positions on the sail of the grid points of a developed panel of 2,000
// triangles (a 5 by 2 panel, its vertices a little off a regular grid, laid
// on a cylinder of radius 3): every grid point of the panel's membrane mesh
// mapped through Point3dDepuisDeveloppe. Beside it the anchor: the same
// points located in a CGAL constrained triangulation of the same
// triangles, each from the face of the one before. Before timing, both must
// find the same triangle for every point (or, on a side two triangles
// share, triangles that both hold it).

#include "bench/Comparaison.h"
#include "bench/anchors/AncresCgal.h"
#include "sail/structure/kv_membraneVoile.h"

#include "geometry/polylists/kv_polygonesOperations.h"
#include "geometry/vectors/VectorMath.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kColonnes = 50;
constexpr int kRangees = 20;  // 2 x 50 x 20 = 2,000 triangles
constexpr float kLargeur = 5.0f;
constexpr float kHauteur = 2.0f;
constexpr float kRayon = 3.0f;
constexpr float kPas = 0.05f;

t_vect3 surCylindre(const t_vect2& q) {
  return {kRayon * std::sin(q.x / kRayon), q.y, kRayon * (1.0f - std::cos(q.x / kRayon))};
}

struct BancMembrane {
  BancMembrane() {
    // Inner vertices moved by up to a fifth of a cell, the border kept.
    const float dx = kLargeur / kColonnes, dy = kHauteur / kRangees;
    const auto sommet = [&](int i, int j) {
      t_vect2 q{dx * static_cast<float>(i), dy * static_cast<float>(j)};
      if (i > 0 && i < kColonnes && j > 0 && j < kRangees) {
        q.x += 0.2f * dx * std::sin(1.7f * static_cast<float>(i * 7 + j * 3));
        q.y += 0.2f * dy * std::cos(2.3f * static_cast<float>(i * 5 + j * 11));
      }
      return q;
    };
    const auto triangle = [&](const t_vect2& a, const t_vect2& b, const t_vect2& c) {
      for (const t_vect2& q : {a, b, c}) {
        d2.Ajouter(q);
        d3.ajouter(surCylindre(q));
      }
    };
    for (int j = 0; j < kRangees; ++j) {
      for (int i = 0; i < kColonnes; ++i) {
        triangle(sommet(i, j), sommet(i + 1, j), sommet(i + 1, j + 1));
        triangle(sommet(i, j), sommet(i + 1, j + 1), sommet(i, j + 1));
      }
    }
    t_polygone_2d contour;
    for (const t_vect2& q : {t_vect2{0, 0}, t_vect2{kLargeur, 0}, t_vect2{kLargeur, kHauteur}, t_vect2{0, kHauteur},
                             t_vect2{0, 0}}) {
      contour.Ajouter(q);
    }
    t_polygone_2d grille;
    grillePointsInterieurs(contour, grille, nullptr, PasGrillePanneau(contour, kPas));
    for (const t_vect2& q : grille) points.push_back(q);

    ancre::LocalisationTriangles cgal(d2);
    std::vector<int> leurs;
    cgal.localiser(points, leurs);
    for (std::size_t k = 0; k < points.size(); ++k) {
      const int n = TriangleDeveloppe(points[k], d2, d3.Count());
      if (n == leurs[k]) {
        ++memes;
      } else if (n >= 0 && leurs[k] >= 0 && tient(n, points[k]) && tient(leurs[k], points[k])) {
        ++partages;
      } else {
        std::fprintf(stderr, "point %zu: triangle %d against CGAL's %d\n", k, n, leurs[k]);
      }
    }
    accord = !points.empty() && memes + partages == static_cast<int>(points.size()) &&
             d2.Count() == 3 * 2 * kColonnes * kRangees;
  }
  bool tient(int i, const t_vect2& q) const {
    float d = 0.0f;
    return pointDansTriangle2d(q, d2[i], d2[i + 1], d2[i + 2], d, true);
  }

  t_polygone_2d d2;
  t_polygone_3d d3;
  std::vector<t_vect2> points;
  int memes = 0, partages = 0;
  bool accord = false;
};

void BM_Point3dDepuisDeveloppe(benchmark::State& state) {
  static BancMembrane b;
  if (!b.accord) {
    state.SkipWithError("the triangles found and CGAL's differ");
    return;
  }
  static const ancre::LocalisationTriangles cgal(b.d2);
  std::vector<t_vect3> positions(b.points.size());
  std::vector<int> leurs;
  banc::comparer(
      state, "CGAL Constrained_triangulation_2 locate in the same triangles",
      [&] {
        for (std::size_t k = 0; k < b.points.size(); ++k) positions[k] = *Point3dDepuisDeveloppe(b.points[k], b.d2, b.d3);
        benchmark::DoNotOptimize(positions.data());
      },
      [&] {
        cgal.localiser(b.points, leurs);
        benchmark::DoNotOptimize(leurs.data());
      },
      [](bool) {});
  state.counters["points"] = static_cast<double>(b.points.size());
  state.counters["triangles"] = static_cast<double>(b.d2.Count() / 3);
  state.counters["shared_sides"] = b.partages;
}

BENCHMARK(BM_Point3dDepuisDeveloppe)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
