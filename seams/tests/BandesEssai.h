#pragma once
// Flattening meshes on analytic moulds, with their closed-form truth: lines
// on a plane, cross-sections of a cylinder, parallels of a cone, and lines
// on a paraboloid (not developable). The benchmark uses them too.

#include "seams/flatten/kv_Mizaplat.h"

#include <cmath>
#include <memory>
#include <vector>

namespace essai_bandes {

using Ligne = std::vector<t_vect3>;

// A mesh of the given zones, each a list of seam lines: every node a new
// seam node, referenced with point type 1 and mode 1.
inline std::unique_ptr<t_3dAdevelopper> maillage(const std::vector<std::vector<Ligne>>& p_zones) {
  auto m = std::make_unique<t_3dAdevelopper>();
  for (const std::vector<Ligne>& zone : p_zones) {
    for (const Ligne& l : zone) {
      auto ligne = std::make_unique<t_liste_Infopoint>();
      for (const t_vect3& p : l) ligne->Ajouter_element(m->Ajouter_Noeud_coutures(p), 1, 1, 0.0f, 0.0f);
      m->Ajouter_Maille_coutures(std::move(ligne));
    }
    m->ajout_infozones(static_cast<int>(zone.size()));
  }
  return m;
}

// n points from a to b.
inline Ligne segment(const t_vect3& a, const t_vect3& b, int n) {
  Ligne l;
  for (int j = 0; j < n; ++j) {
    const float t = static_cast<float>(j) / static_cast<float>(n - 1);
    l.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)});
  }
  return l;
}

// The cross-section at height z of the cylinder of radius R about the z
// axis, n points from angle t0 to t1.
inline Ligne sectionCylindre(float R, float z, float t0, float t1, int n) {
  Ligne l;
  for (int j = 0; j < n; ++j) {
    const float t = t0 + (t1 - t0) * static_cast<float>(j) / static_cast<float>(n - 1);
    l.push_back({R * std::cos(t), R * std::sin(t), z});
  }
  return l;
}

// The parallel at slant distance s from the apex (the origin) of the cone
// about the z axis of half-angle alpha, n points from angle t0 to t1.
inline Ligne parallelCone(float alpha, float s, float t0, float t1, int n) {
  Ligne l;
  const float r = s * std::sin(alpha);
  for (int j = 0; j < n; ++j) {
    const float t = t0 + (t1 - t0) * static_cast<float>(j) / static_cast<float>(n - 1);
    l.push_back({r * std::cos(t), r * std::sin(t), s * std::cos(alpha)});
  }
  return l;
}

// A line across the paraboloid z = k (x^2 + y^2): x from x0 to x1 at
// height y, n points.
inline Ligne ligneParaboloide(float k, float y, float x0, float x1, int n) {
  Ligne l;
  for (int j = 0; j < n; ++j) {
    const float x = x0 + (x1 - x0) * static_cast<float>(j) / static_cast<float>(n - 1);
    l.push_back({x, y, k * (x * x + y * y)});
  }
  return l;
}

// Length of the polyline.
inline float longueur(const Ligne& l) {
  float s = 0.0f;
  for (std::size_t j = 1; j < l.size(); ++j) {
    s += std::sqrt((l[j].x - l[j - 1].x) * (l[j].x - l[j - 1].x) + (l[j].y - l[j - 1].y) * (l[j].y - l[j - 1].y) +
                   (l[j].z - l[j - 1].z) * (l[j].z - l[j - 1].z));
  }
  return s;
}

}  // namespace essai_bandes
