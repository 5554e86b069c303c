// Crossing a triangle by a plane, and the way on, for the walks along a
// plane (the geodesic march, the slices).
#include "surface/triangles/UnitTriangleSurface.h"

#include <algorithm>
#include <cmath>
#include <utility>

using vd::V3;

namespace {

bool egaux(const V3& a, const V3& b, double p_tol) {
  return std::abs(a.x - b.x) <= p_tol && std::abs(a.y - b.y) <= p_tol && std::abs(a.z - b.z) <= p_tol;
}

}  // namespace

int t_coupeTriangle::coin(int i) const {
  const auto k = static_cast<std::size_t>(i);
  return std::abs(tau[k]) >= std::abs(1 - tau[k]) ? (arete[k] + 1) % 3 : arete[k];
}

t_coupeTriangle couperTriangle(const t_triangleSurface& p_triangle, const V3& m, double w, const V3& r,
                               const t_tolerancesCoupe& p_tolerances) {
  std::array<V3, 3> V;
  std::array<double, 3> s{};
  std::array<bool, 3> surPlan{};
  const double seuil = p_tolerances.surPlan * vd::norm(m);
  for (std::size_t k = 0; k < 3; ++k) {
    V[k] = vd::d3(*p_triangle.vertex[k]);
    s[k] = vd::dot(m, V[k]) + w;
    surPlan[k] = std::abs(s[k]) <= seuil;
  }
  t_coupeTriangle c;
  const auto ajouter = [&c](const V3& p, int k, double tau) {
    const auto n = static_cast<std::size_t>(c.nombre++);
    c.point[n] = p;
    c.arete[n] = k;
    c.tau[n] = tau;
  };
  for (std::size_t k = 0; k < 3 && c.nombre < 2; ++k) {
    const std::size_t k1 = (k + 1) % 3;
    if (surPlan[k1]) {
      // A corner on the plane, once: on the edge that ends there. An edge
      // lying in the plane so gives both its ends.
      ajouter(V[k1], static_cast<int>(k), 1.0);
    } else if (!surPlan[k] && (s[k] < 0) != (s[k1] < 0)) {
      const double tau = s[k] / (s[k] - s[k1]);
      ajouter(V[k] + tau * (V[k1] - V[k]), static_cast<int>(k), tau);
    }
  }
  if (c.nombre == 2 && egaux(c.point[0], c.point[1], p_tolerances.egaux)) {
    c.point[0] = c.point[1];
    c.arete[0] = c.arete[1];
    c.tau[0] = c.tau[1];
    c.nombre = 1;
  }
  if (c.nombre == 0) {
    // The plane misses the triangle: the crossing of the edge line nearest
    // its segment.
    double meilleur = 1e11;
    for (std::size_t k = 0; k < 3; ++k) {
      const V3 E = V[(k + 1) % 3] - V[k];
      const double me = vd::dot(m, E);
      if (std::abs(me) <= p_tolerances.parallele) continue;
      const double tau = -s[k] / me;
      const double ecart = std::min(std::abs(tau), std::abs(1 - tau));
      if (ecart < meilleur) {
        meilleur = ecart;
        c.point[0] = V[k] + tau * E;
        c.arete[0] = static_cast<int>(k);
        c.tau[0] = tau;
        c.nombre = 1;
      }
    }
  }
  if (c.nombre == 2 && vd::dot(c.point[1] - c.point[0], r) < 0) {
    std::swap(c.point[0], c.point[1]);
    std::swap(c.arete[0], c.arete[1]);
    std::swap(c.tau[0], c.tau[1]);
  }
  return c;
}

t_suiteMarche suiteMarche(const t_triangleSurface& p_triangle, const t_coupeTriangle& p_coupe, const V3& P,
                          const V3& p_avant, int p_areteEntree, double p_egal) {
  using t_genre = t_suiteMarche::t_genre;
  const auto devant = [&](int i) {
    const V3& X = p_coupe.point[static_cast<std::size_t>(i)];
    return !egaux(X, P, p_egal) && vd::dot(X - P, p_avant) > 0;
  };
  const auto enP = [&](int i) { return egaux(p_coupe.point[static_cast<std::size_t>(i)], P, p_egal); };
  if (p_coupe.nombre == 2) {
    // The crossing ahead, unless it lies on the entry edge; but whichever
    // of the two goes forward.
    int i = p_coupe.arete[1] == p_areteEntree ? 0 : 1;
    if (!devant(i)) i = devant(1 - i) ? 1 - i : -1;
    if (i >= 0) return {t_genre::Arete, i, p_coupe.arete[static_cast<std::size_t>(i)], -1, true};
    // Nothing ahead: where the walk stands, it passes the corner or the
    // edge it stands on, never back across the entry edge.
    for (int j = 0; j < 2; ++j) {
      if (!enP(j)) continue;
      const int coin = p_coupe.coin(j);
      if (egaux(vd::d3(*p_triangle.vertex[static_cast<std::size_t>(coin)]), P, p_egal)) {
        return {t_genre::Coin, j, -1, coin, false};
      }
      const int arete = p_coupe.arete[static_cast<std::size_t>(j)];
      if (arete != p_areteEntree) return {t_genre::Arete, j, arete, -1, false};
    }
    return {};
  }
  // One crossing: the walk passes its nearest corner, from there when it
  // lies ahead, from where it stands when it is there.
  if (p_coupe.nombre == 1 && (devant(0) || enP(0))) return {t_genre::Coin, 0, -1, p_coupe.coin(0), devant(0)};
  return {};
}
