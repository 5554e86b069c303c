/*
 * Evaluates, projects onto, intersects and compares 2D lines held as an origin and a direction.
 * Nothing is kept between calls. Products go through ext and are rounded to float at the end, and
 * the by-value intersection delegates to the one that fills a reference.
 */
#include "geometry/vectors/HxDroite2d.h"

#include "geometry/vectors/Vect2d3d.h"
#include "geometry/vectors/VectorMath.h"

#include <cmath>

Eintersection_droites_paralleles::Eintersection_droites_paralleles()
    : std::runtime_error("droite : intersection de droites paralleles") {}

t_vect2 pointDeDroite2d(const t_vect2& O, const t_vect2& U, float t) { return pointSurDroite2d(O, U, t); }

t_vect2 projeterPointSurDroite2d(const t_vect2& O, const t_vect2& U, const t_vect2& P) {
  // k measures the way along U only because U has length 1: O (0, 0), U (1, 0), P (3, 4) give k =
  // 3 and the foot (3, 0).
  const ext k = ext(U.x) * (ext(P.x) - O.x) + ext(U.y) * (ext(P.y) - O.y);
  return {static_cast<float>(O.x + k * U.x), static_cast<float>(O.y + k * U.y)};
}

void intersecterDroites2d(const t_vect2& O1, const t_vect2& U1, const t_vect2& O2, const t_vect2& U2,
                          t_vect2& point) {
  const ext den = determinant2dEtendu(U2, U1);
  if (den != 0) {
    const ext s = determinant2dEtendu(U1, difference2d(O1, O2)) / den;
    const t_vect2 p{static_cast<float>(O2.x + s * U2.x), static_cast<float>(O2.y + s * U2.y)};
    // A tiny den can push the crossing beyond float range; this test sends it to the parallel
    // failure.
    if (std::isfinite(p.x) && std::isfinite(p.y)) {
      point = p;
      return;
    }
  }
  point = {0.0f, 0.0f};
  throw Eintersection_droites_paralleles();
}

t_vect2 intersecterDroites2d(const t_vect2& O1, const t_vect2& U1, const t_vect2& O2,
                             const t_vect2& U2) {
  t_vect2 point;
  intersecterDroites2d(O1, U1, O2, U2, point);
  return point;
}

bool droitesConfondues2d(const t_vect2& P1, const t_vect2& U, const t_vect2& P2, const t_vect2& V) {
  constexpr float kTol = 1e-5f;
  const t_vect2 u = normerVecteur2d(U);
  const t_vect2 v = normerVecteur2d(V);
  if (!egaliteTolerante2d(u, v, kTol) && !egaliteTolerante2d(u, {-v.x, -v.y}, kTol)) return false;
  if (egaliteTolerante2d(u, {0.0f, 0.0f}, kTol)) return true;
  // Dividing by the larger component keeps h away from a near-zero divisor.
  if (std::abs(u.x) >= std::abs(u.y)) {
    const ext h = (ext(P2.x) - P1.x) / u.x;
    return std::abs(P1.y + h * u.y - P2.y) < toleranceGeometrique;
  }
  const ext h = (ext(P2.y) - P1.y) / u.y;
  return std::abs(P1.x + h * u.x - P2.x) < toleranceGeometrique;
}
