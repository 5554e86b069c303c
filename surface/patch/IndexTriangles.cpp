/*
 * Builds a tree of boxes over the triangles of a list of patches, then answers which triangles a
 * line or a cube may touch. The constructor boxes each triangle with a margin, lets the recursive
 * build reorder those boxes in place, and keeps the reordered patch and triangle numbers as the
 * entries the leaves refer to. Searches walk the nodes from the root with a box test and return
 * candidates only, so the exact test is left to the caller. The tree is not updated after
 * construction: aJour has to be asked before a search whenever the patches may have been meshed
 * again.
 */
#include "surface/patch/IndexTriangles.h"

#include "surface/patch/UnitInterfaceSurface.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr std::uint32_t kFeuille = 4;

// The line tests accept a crossing up to 1e-9 beyond each edge in their
// unnormalised coordinates, whose scale stays above 1e-7: up to 1 % of the
// triangle beyond an edge. The boxes take twice that, and a little more
// for rounding.
constexpr float kMargeRelative = 0.02f;
constexpr float kMargeAbsolue = 1e-6f;

}  // namespace

t_indexTriangles::t_indexTriangles(const std::vector<std::unique_ptr<t_patch>>& p_patchs) {
  std::vector<t_element> elements;
  for (std::size_t p = 0; p < p_patchs.size(); ++p) {
    const t_patch& patch = *p_patchs[p];
    f_patchs.push_back(&patch);
    f_generations.push_back(patch.generation());
    const std::vector<t_triangleSurface>& triangles = patch.triangles();
    for (std::size_t k = 0; k < triangles.size(); ++k) {
      t_boite b{};
      float etendue = 0.0f;
      float grandeur = 0.0f;
      for (int a = 0; a < 3; ++a) {
        const auto c = [&](int s) {
          const t_vect3& v = *triangles[k].vertex[static_cast<std::size_t>(s)];
          return a == 0 ? v.x : (a == 1 ? v.y : v.z);
        };
        b.min[a] = std::min({c(0), c(1), c(2)});
        b.max[a] = std::max({c(0), c(1), c(2)});
        etendue = std::max(etendue, b.max[a] - b.min[a]);
        grandeur = std::max({grandeur, std::fabs(b.min[a]), std::fabs(b.max[a])});
      }
      // The margin follows the longest side of the box, so a triangle lying flat in one axis gets
      // thickness there too. With a side of 10 and coordinates up to 100 it is 0.02 * 10 + 1e-6 *
      // 101, about 0.2001.
      const float marge = kMargeRelative * etendue + kMargeAbsolue * (1.0f + grandeur);
      for (int a = 0; a < 3; ++a) {
        b.min[a] -= marge;
        b.max[a] += marge;
      }
      elements.push_back({b, {static_cast<int>(p), static_cast<int>(k)}});
    }
  }
  // construire reads its first element unconditionally, so an empty list must stop here; the
  // patches are already recorded, and aJour still works.
  if (elements.empty()) return;
  construire(0, static_cast<std::uint32_t>(elements.size()), elements);
  // Copied only after construire, whose reordering decides which entries each leaf's range covers.
  f_entrees.reserve(elements.size());
  for (const t_element& e : elements) f_entrees.push_back(e.entree);
}

bool t_indexTriangles::aJour(const std::vector<std::unique_ptr<t_patch>>& p_patchs) const {
  if (p_patchs.size() != f_patchs.size()) return false;
  for (std::size_t p = 0; p < p_patchs.size(); ++p) {
    // The recorded pointer is compared, not followed. Generations come from one counter shared by
    // the patches, so a new patch meshed at the address of a destroyed one still differs.
    if (p_patchs[p].get() != f_patchs[p] || p_patchs[p]->generation() != f_generations[p]) return false;
  }
  return true;
}

// The node of entries [p_debut, p_fin), then its children, depth first:
// the first child follows its parent. Returns the node's index. Each node
// halves its entries in place.
std::uint32_t t_indexTriangles::construire(std::uint32_t p_debut, std::uint32_t p_fin,
                                           std::vector<t_element>& p_elements) {
  t_boite boite = p_elements[p_debut].boite;
  t_boite centres{};
  for (int a = 0; a < 3; ++a) {
    centres.min[a] = std::numeric_limits<float>::max();
    centres.max[a] = std::numeric_limits<float>::lowest();
  }
  for (std::uint32_t i = p_debut; i < p_fin; ++i) {
    const t_boite& b = p_elements[i].boite;
    for (int a = 0; a < 3; ++a) {
      boite.min[a] = std::min(boite.min[a], b.min[a]);
      boite.max[a] = std::max(boite.max[a], b.max[a]);
      // Twice the centre; the factor changes no comparison, and the split below orders by the same
      // sum.
      const float c = b.min[a] + b.max[a];
      centres.min[a] = std::min(centres.min[a], c);
      centres.max[a] = std::max(centres.max[a], c);
    }
  }
  const auto indice = static_cast<std::uint32_t>(f_noeuds.size());
  f_noeuds.push_back({boite, p_debut, p_fin - p_debut});
  if (p_fin - p_debut <= kFeuille) return indice;

  // Halves by the median centre along the longest spread of centres.
  int axe = 0;
  for (int a = 1; a < 3; ++a) {
    if (centres.max[a] - centres.min[a] > centres.max[axe] - centres.min[axe]) axe = a;
  }
  const auto debut = p_elements.begin() + static_cast<std::ptrdiff_t>(p_debut);
  const auto fin = p_elements.begin() + static_cast<std::ptrdiff_t>(p_fin);
  // The cut is by position, not by value, so triangles with equal centres are still divided and
  // the recursion ends: 10 entries give 5 and 5, then each 5 gives 2 and 3.
  const std::uint32_t coupe = p_debut + (p_fin - p_debut) / 2;
  std::nth_element(debut, p_elements.begin() + static_cast<std::ptrdiff_t>(coupe), fin,
                   [axe](const t_element& x, const t_element& y) {
                     return x.boite.min[axe] + x.boite.max[axe] < y.boite.min[axe] + y.boite.max[axe];
                   });
  // This child lands at indice + 1, which parcourir counts on; only the second child's index needs
  // storing.
  construire(p_debut, coupe, p_elements);
  const std::uint32_t second = construire(coupe, p_fin, p_elements);
  // Reached by index, since the recursive calls append to f_noeuds and may move its storage.
  f_noeuds[indice].premier = second;
  f_noeuds[indice].nombre = 0;
  return indice;
}

void t_indexTriangles::chercherPresDeLigne(const t_vect3& p_A, const t_vect3& p_u, double p_marge,
                                           std::vector<t_entree>& pv_triangles) const {
  pv_triangles.clear();
  if (f_noeuds.empty()) return;
  const double A[3] = {p_A.x, p_A.y, p_A.z};
  const double u[3] = {p_u.x, p_u.y, p_u.z};
  // Clips the line's parameter to the box's interval on each axis; the box is met if a common
  // stretch remains. For a box from 0 to 1, A = -1 and u = 1 give the stretch 1 to 2. The length
  // of u does not matter.
  const auto traverse = [&](const t_boite& b) {
    double tMin = -std::numeric_limits<double>::infinity();
    double tMax = std::numeric_limits<double>::infinity();
    for (int a = 0; a < 3; ++a) {
      const double bas = b.min[a] - p_marge, haut = b.max[a] + p_marge;
      // A line parallel to this pair of faces has no crossing parameter: it is either between them
      // or misses the box.
      if (u[a] == 0.0) {
        if (A[a] < bas || A[a] > haut) return false;
        continue;
      }
      const double t1 = (bas - A[a]) / u[a];
      const double t2 = (haut - A[a]) / u[a];
      tMin = std::max(tMin, std::min(t1, t2));
      tMax = std::min(tMax, std::max(t1, t2));
    }
    // A line that is not finite meets nothing for sure: every box is
    // looked at.
    return !(tMin > tMax);
  };
  parcourir(traverse, pv_triangles);
}

// Node 0 is the root, so this measures the box around everything, triangle margins included.
double t_indexTriangles::diagonale() const {
  if (f_noeuds.empty()) return 0.0;
  double carre = 0.0;
  for (int a = 0; a < 3; ++a) {
    const double cote = static_cast<double>(f_noeuds[0].boite.max[a]) - f_noeuds[0].boite.min[a];
    carre += cote * cote;
  }
  return std::sqrt(carre);
}

void t_indexTriangles::chercherBoite(const t_vect3& p_P, float p_rayon, std::vector<t_entree>& pv_triangles) const {
  pv_triangles.clear();
  if (f_noeuds.empty()) return;
  const float P[3] = {p_P.x, p_P.y, p_P.z};
  parcourir(
      [&](const t_boite& b) {
        for (int a = 0; a < 3; ++a) {
          // Strict comparisons: a cube that just touches a box counts as meeting it.
          if (P[a] + p_rayon < b.min[a] || P[a] - p_rayon > b.max[a]) return false;
        }
        return true;
      },
      pv_triangles);
}
