// Positions on the sail of the grid points of a developed panel of 2,000,
// 8,000 and 32,000 triangles (a 5 by 2 panel, its vertices a little off a
// regular grid, laid on a cylinder of radius 3; the larger ones 2 and 4
// times as wide and high, with as many grid points a square metre): the
// development's index built, then every grid point of the panel's membrane
// mesh mapped through Point3dDepuisDeveloppe, as a panel's export does.
// Beside it the anchor: a CGAL constrained triangulation of the same
// triangles built, then the same points located in it, each from the face
// of the one before. Before timing, both must find the same triangle for
// every point (or, on a side two triangles share, triangles that both hold
// it), and at the smallest size the index the triangle the scan of every
// triangle in order finds.

#include "bench/Comparaison.h"
#include "bench/anchors/AncresCgal.h"
#include "sail/structure/kv_membraneVoile.h"

#include "geometry/polylists/kv_polygonesOperations.h"
#include "geometry/vectors/VectorMath.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace MembraneBench {

constexpr int kColonnes = 50;
constexpr int kRangees = 20;  // 2 x 50 x 20 = 2,000 triangles at scale 1
constexpr float kLargeur = 5.0f;
constexpr float kHauteur = 2.0f;
constexpr float kRayon = 3.0f;
constexpr float kPas = 0.05f;

struct BancMembrane {
  explicit BancMembrane(int p_echelle)
      : colonnes(kColonnes * p_echelle),
        rangees(kRangees * p_echelle),
        largeur(kLargeur * static_cast<float>(p_echelle)),
        hauteur(kHauteur * static_cast<float>(p_echelle)) {
    const auto surCylindre = [&](const t_vect2& q) {
      const float r = kRayon * static_cast<float>(p_echelle);
      return t_vect3{r * std::sin(q.x / r), q.y, r * (1.0f - std::cos(q.x / r))};
    };
    // Inner vertices moved by up to a fifth of a cell, the border kept.
    const float dx = largeur / colonnes, dy = hauteur / rangees;
    const auto sommet = [&](int i, int j) {
      t_vect2 q{dx * static_cast<float>(i), dy * static_cast<float>(j)};
      if (i > 0 && i < colonnes && j > 0 && j < rangees) {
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
    for (int j = 0; j < rangees; ++j) {
      for (int i = 0; i < colonnes; ++i) {
        triangle(sommet(i, j), sommet(i + 1, j), sommet(i + 1, j + 1));
        triangle(sommet(i, j), sommet(i + 1, j + 1), sommet(i, j + 1));
      }
    }
    t_polygone_2d contour;
    for (const t_vect2& q : {t_vect2{0, 0}, t_vect2{largeur, 0}, t_vect2{largeur, hauteur}, t_vect2{0, hauteur},
                             t_vect2{0, 0}}) {
      contour.Ajouter(q);
    }
    t_polygone_2d grille;
    // The grid step of the smallest panel at every size.
    const float pas = (std::min(kLargeur, kHauteur) / 20.0f + kPas) / 2.0f;
    grillePointsInterieurs(contour, grille, nullptr, pas);
    for (const t_vect2& q : grille) points.push_back(q);

    ancre::LocalisationTriangles cgal(d2);
    std::vector<int> leurs;
    cgal.localiser(points, leurs);
    const t_indexDeveloppe index(d2, d3.Count());
    for (std::size_t k = 0; k < points.size(); ++k) {
      const int n = index.triangle(points[k]);
      if (p_echelle == 1 && n != TriangleDeveloppe(points[k], d2, d3.Count())) {
        std::fprintf(stderr, "point %zu: the index gives %d, the scan %d\n", k, n,
                     TriangleDeveloppe(points[k], d2, d3.Count()));
        return;
      }
      if (n == leurs[k]) {
        ++memes;
      } else if (n >= 0 && leurs[k] >= 0 && tient(n, points[k]) && tient(leurs[k], points[k])) {
        ++partages;
      } else {
        std::fprintf(stderr, "point %zu: triangle %d against CGAL's %d\n", k, n, leurs[k]);
      }
    }
    accord = !points.empty() && memes + partages == static_cast<int>(points.size()) &&
             d2.Count() == 3 * 2 * colonnes * rangees;
  }
  bool tient(int i, const t_vect2& q) const {
    float d = 0.0f;
    return pointDansTriangle2d(q, d2[i], d2[i + 1], d2[i + 2], d, true);
  }

  const int colonnes, rangees;
  const float largeur, hauteur;
  t_polygone_2d d2;
  t_polygone_3d d3;
  std::vector<t_vect2> points;
  int memes = 0, partages = 0;
  bool accord = false;
};

void BM_Point3dDepuisDeveloppe(benchmark::State& state) {
  const int echelle = static_cast<int>(state.range(0));
  const BancMembrane b(echelle);
  if (!b.accord) {
    state.SkipWithError("the triangles found and CGAL's differ");
    return;
  }
  std::vector<t_vect3> positions(b.points.size());
  std::vector<int> leurs;
  banc::comparer(
      state, "CGAL Constrained_triangulation_2 built on the same triangles, then locate",
      [&] {
        const t_indexDeveloppe index(b.d2, b.d3.Count());
        for (std::size_t k = 0; k < b.points.size(); ++k) {
          positions[k] = *Point3dDepuisDeveloppe(b.points[k], index, b.d2, b.d3);
        }
        benchmark::DoNotOptimize(positions.data());
      },
      [&] {
        const ancre::LocalisationTriangles cgal(b.d2);
        cgal.localiser(b.points, leurs);
        benchmark::DoNotOptimize(leurs.data());
      });
  banc::taille(state, static_cast<double>(b.d2.Count() / 3));
  state.counters["points"] = static_cast<double>(b.points.size());
  state.counters["shared_sides"] = b.partages;
}

BENCHMARK(BM_Point3dDepuisDeveloppe)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace MembraneBench
