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
  std::vector<t_boite> boites;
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
      const float marge = kMargeRelative * etendue + kMargeAbsolue * (1.0f + grandeur);
      for (int a = 0; a < 3; ++a) {
        b.min[a] -= marge;
        b.max[a] += marge;
      }
      boites.push_back(b);
      f_entrees.push_back({static_cast<int>(p), static_cast<int>(k)});
    }
  }
  if (!f_entrees.empty()) construire(0, static_cast<std::uint32_t>(f_entrees.size()), boites);
}

bool t_indexTriangles::aJour(const std::vector<std::unique_ptr<t_patch>>& p_patchs) const {
  if (p_patchs.size() != f_patchs.size()) return false;
  for (std::size_t p = 0; p < p_patchs.size(); ++p) {
    if (p_patchs[p].get() != f_patchs[p] || p_patchs[p]->generation() != f_generations[p]) return false;
  }
  return true;
}

// The node of entries [p_debut, p_fin), then its children, depth first:
// the first child follows its parent. Returns the node's index.
std::uint32_t t_indexTriangles::construire(std::uint32_t p_debut, std::uint32_t p_fin,
                                           std::vector<t_boite>& p_boites) {
  t_boite boite = p_boites[p_debut];
  t_boite centres{};
  for (int a = 0; a < 3; ++a) {
    centres.min[a] = std::numeric_limits<float>::max();
    centres.max[a] = std::numeric_limits<float>::lowest();
  }
  for (std::uint32_t i = p_debut; i < p_fin; ++i) {
    for (int a = 0; a < 3; ++a) {
      boite.min[a] = std::min(boite.min[a], p_boites[i].min[a]);
      boite.max[a] = std::max(boite.max[a], p_boites[i].max[a]);
      const float c = p_boites[i].min[a] + p_boites[i].max[a];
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
  std::vector<std::uint32_t> ordre(p_fin - p_debut);
  for (std::uint32_t i = 0; i < ordre.size(); ++i) ordre[i] = p_debut + i;
  const auto milieu = ordre.begin() + static_cast<std::ptrdiff_t>(ordre.size() / 2);
  std::nth_element(ordre.begin(), milieu, ordre.end(), [&](std::uint32_t x, std::uint32_t y) {
    return p_boites[x].min[axe] + p_boites[x].max[axe] < p_boites[y].min[axe] + p_boites[y].max[axe];
  });
  std::vector<t_boite> boites(ordre.size());
  std::vector<t_entree> entrees(ordre.size());
  for (std::size_t i = 0; i < ordre.size(); ++i) {
    boites[i] = p_boites[ordre[i]];
    entrees[i] = f_entrees[ordre[i]];
  }
  std::copy(boites.begin(), boites.end(), p_boites.begin() + p_debut);
  std::copy(entrees.begin(), entrees.end(), f_entrees.begin() + p_debut);

  const std::uint32_t coupe = p_debut + static_cast<std::uint32_t>(ordre.size() / 2);
  construire(p_debut, coupe, p_boites);
  const std::uint32_t second = construire(coupe, p_fin, p_boites);
  f_noeuds[indice].premier = second;
  f_noeuds[indice].nombre = 0;
  return indice;
}

void t_indexTriangles::chercherLigne(const t_vect3& p_A, const t_vect3& p_u,
                                     std::vector<t_entree>& pv_triangles) const {
  pv_triangles.clear();
  if (f_noeuds.empty()) return;
  const double A[3] = {p_A.x, p_A.y, p_A.z};
  const double u[3] = {p_u.x, p_u.y, p_u.z};
  const auto traverse = [&](const t_boite& b) {
    double tMin = -std::numeric_limits<double>::infinity();
    double tMax = std::numeric_limits<double>::infinity();
    for (int a = 0; a < 3; ++a) {
      if (u[a] == 0.0) {
        if (A[a] < b.min[a] || A[a] > b.max[a]) return false;
        continue;
      }
      const double t1 = (b.min[a] - A[a]) / u[a];
      const double t2 = (b.max[a] - A[a]) / u[a];
      tMin = std::max(tMin, std::min(t1, t2));
      tMax = std::min(tMax, std::max(t1, t2));
    }
    // A line that is not finite meets nothing for sure: every box is
    // looked at.
    return !(tMin > tMax);
  };
  parcourir(traverse, pv_triangles);
}

void t_indexTriangles::chercherBoite(const t_vect3& p_P, float p_rayon, std::vector<t_entree>& pv_triangles) const {
  pv_triangles.clear();
  if (f_noeuds.empty()) return;
  const float P[3] = {p_P.x, p_P.y, p_P.z};
  parcourir(
      [&](const t_boite& b) {
        for (int a = 0; a < 3; ++a) {
          if (P[a] + p_rayon < b.min[a] || P[a] - p_rayon > b.max[a]) return false;
        }
        return true;
      },
      pv_triangles);
}
