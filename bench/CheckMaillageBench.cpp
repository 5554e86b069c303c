// The structural model's mesh check (edges no second triangle shares) on a
// membrane of 10 000, 100 000 and 1 000 000 triangles, beside the anchor:
// CGAL building a Surface_mesh from the same triangle soup (points and
// index triples: where it pairs the edges), then its border-edge search.
// Every point is interior, so the check keeps every open edge, as CGAL
// does; the two edge sets are checked equal.

#include "bench/Comparaison.h"
#include "bench/anchors/AncresCgal.h"
#include "geometry/matrices/Transform44.h"
#include "scene/elements/UnitCSTFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace CheckMaillageBench {

using Arete = std::pair<int, int>;

// A grid of nx by ny cells, two triangles each, as point indices.
struct Grille {
  int nx = 0;
  int ny = 0;
  std::vector<std::array<int, 3>> triangles;
  int indice(int i, int j) const { return j * (nx + 1) + i; }
};

Grille grille(int nx, int ny) {
  Grille g{nx, ny, {}};
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      g.triangles.push_back({g.indice(i, j), g.indice(i + 1, j), g.indice(i + 1, j + 1)});
      g.triangles.push_back({g.indice(i, j), g.indice(i + 1, j + 1), g.indice(i, j + 1)});
    }
  }
  return g;
}

// The same grid as a structural model: points at (i, j, 0), the triangles
// in a nested group of their own.
std::unique_ptr<t_CST_listeObject> modele(const Grille& g) {
  auto m = std::make_unique<t_CST_listeObject>();
  std::vector<t_CST_PTS*> points;
  for (int j = 0; j <= g.ny; ++j) {
    for (int i = 0; i <= g.nx; ++i) {
      auto p = std::make_unique<t_CST_PTS>();
      p->Pos = {static_cast<float>(i), static_cast<float>(j), 0};
      points.push_back(p.get());
      m->AjouterCST(std::move(p));
    }
  }
  auto membrane = std::make_unique<t_CST_listeObject>();
  for (const auto& t : g.triangles) {
    auto tri = std::make_unique<t_CST_T3L>();
    tri->lienP1 = points[static_cast<std::size_t>(t[0])];
    tri->lienP2 = points[static_cast<std::size_t>(t[1])];
    tri->lienP3 = points[static_cast<std::size_t>(t[2])];
    membrane->AjouterCST(std::move(tri));
  }
  m->AjouterCST(std::move(membrane));
  return m;
}

// The triangle soup CGAL starts from: the points and the index triples.
ancre::BordsSoupe soupe(const Grille& g) {
  std::vector<std::array<double, 3>> points;
  std::vector<std::array<std::size_t, 3>> triangles;
  for (int j = 0; j <= g.ny; ++j) {
    for (int i = 0; i <= g.nx; ++i) points.push_back({double(i), double(j), 0});
  }
  for (const auto& t : g.triangles) {
    triangles.push_back({static_cast<std::size_t>(t[0]), static_cast<std::size_t>(t[1]),
                         static_cast<std::size_t>(t[2])});
  }
  return ancre::BordsSoupe(points, triangles);
}

Arete ordonnee(int a, int b) { return a < b ? Arete{a, b} : Arete{b, a}; }

std::vector<Arete> aretesModele(t_CST_listeObject& m, const Grille& g) {
  std::int32_t n = 0;
  std::string details;
  t_liste_polygone_3d polys;
  m.CheckMaillage(n, details, polys, matriceTranslation({}));
  std::vector<Arete> a;
  for (int k = 0; k < polys.Count(); ++k) {
    const t_vect3 p = polys.GET_element(k)[0];
    const t_vect3 q = polys.GET_element(k)[1];
    a.push_back(ordonnee(g.indice(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))),
                         g.indice(static_cast<int>(std::lround(q.x)), static_cast<int>(std::lround(q.y)))));
  }
  std::sort(a.begin(), a.end());
  return a;
}

void BM_CheckMaillage(benchmark::State& state) {
  const int nx = static_cast<int>(state.range(0));
  const Grille g = grille(nx, nx * 4 / 5);
  auto m = modele(g);
  const ancre::BordsSoupe s = soupe(g);
  if (aretesModele(*m, g) != s.aretes()) {
    state.SkipWithError("the edge sets differ");
    return;
  }
  banc::comparer(
      state, "CGAL Surface_mesh from the soup, then border_halfedges",
      [&] {
        std::int32_t n = 0;
        std::string details;
        t_liste_polygone_3d polys;
        m->CheckMaillage(n, details, polys, matriceTranslation({}));
        benchmark::DoNotOptimize(n);
      },
      [&] { benchmark::DoNotOptimize(s.compter()); });
  banc::taille(state, static_cast<double>(g.triangles.size()));
}
// 9 954, 100 000 and 999 824 triangles: nx by 4/5 nx cells, two triangles each.
BENCHMARK(BM_CheckMaillage)->Arg(79)->Arg(250)->Arg(791)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace CheckMaillageBench
