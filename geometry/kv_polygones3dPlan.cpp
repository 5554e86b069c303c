// Segments, arcs and circles as 3D polylines.

#include "geometry/kv_polygones3d.h"

#include "geometry/VectorMath.h"

#include <cmath>
#include <numbers>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace {

// One step per this angle, about a degree.
constexpr float kPasAngulaire = 0.017453f;
constexpr float kDeuxPi = 2.0f * std::numbers::pi_v<float>;

bool fini(const t_vect3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// NaN and infinities are refused before any geometry is computed, and the message names the
// calling operation.
void exigerFinis(std::initializer_list<t_vect3> points, const char* operation) {
  for (const t_vect3& p : points)
    if (!fini(p)) throw std::invalid_argument(std::string(operation) + ": coordinates must be finite");
}

// N is taken by value, so the caller's axis keeps its length. The length test is what lets the
// rotations assume a unit axis.
t_vect3 axeUnitaire(t_vect3 N, const char* operation) {
  if (normerVect3(N) <= 0.0f) throw std::invalid_argument(std::string(operation) + ": the axis is null");
  return N;
}

t_vect3 ecart(const t_vect3& a, const t_vect3& b) { return t_vect3{b.x - a.x, b.y - a.y, b.z - a.z}; }

// S, then S turned about (C, N) by k * pas for k = 1 .. n - 1.
void ajouterArc(t_polygone_3d& p, const t_vect3& C, const t_vect3& N, const t_vect3& S, int n, float pas) {
  p.ajouter(S);
  // Each point is turned from S itself, not from the previous point, so rounding does not build
  // up. The end point is left to the caller.
  for (int k = 1; k < n; ++k) p.ajouter(rotationAutourAxe3d(C, N, S, static_cast<float>(k) * pas));
}

}  // namespace

std::unique_ptr<t_polygone_3d> creerSegment3d(const t_vect3& A, const t_vect3& B) {
  exigerFinis({A, B}, "creerSegment3d");
  auto p = std::make_unique<t_polygone_3d>();
  p->ajouter(A);
  p->ajouter(B);
  return p;
}

std::unique_ptr<t_polygone_3d> creerArc3d(const t_vect3& C, const t_vect3& S, const t_vect3& E, const t_vect3& N) {
  exigerFinis({C, S, E, N}, "creerArc3d");
  const t_vect3 axe = axeUnitaire(N, "creerArc3d");
  const t_vect3 rS = ecart(C, S);
  if (normeVect3(rS) <= 0.0f) throw std::invalid_argument("creerArc3d: the start point is the centre");
  // The counter-clockwise sweep about the axis: a clockwise reading of the
  // angle between the radii means the long way round.
  float w = angleVecteurs3dSigne(rS, ecart(C, E), axe);
  // A signed angle of -pi/2, for example, becomes a sweep of 3 pi/2.
  if (w < 0.0f) w += kDeuxPi;
  auto p = std::make_unique<t_polygone_3d>();
  // With no sweep the result is just S and E, not a full circle.
  if (!(w > 0.0f)) {
    p->ajouter(S);
    p->ajouter(E);
    return p;
  }
  int n = static_cast<int>(std::nearbyint(w / kPasAngulaire));
  // A quarter turn gives 90 steps, while a sweep that rounds to 0 or 1 step is cut in four.
  if (n <= 1) n = 4;
  ajouterArc(*p, C, axe, S, n, w / static_cast<float>(n));
  // E is added as given, so the polyline ends exactly there, whatever the rounding of the
  // rotations.
  p->ajouter(E);
  return p;
}

std::unique_ptr<t_polygone_3d> creerArcBulge3d(const t_vect3& P1, const t_vect3& P2, const t_vect3& N, float b) {
  exigerFinis({P1, P2, N}, "creerArcBulge3d");
  if (!std::isfinite(b)) throw std::invalid_argument("creerArcBulge3d: the bulge must be finite");
  const t_vect3 axe = axeUnitaire(N, "creerArcBulge3d");
  t_vect3 u = ecart(P1, P2);
  const float c = normerVect3(u);
  // The bulge is the tangent of a quarter of the swept angle, so h is half the sweep. With b = 1,
  // h is pi/2 and R is c / 2: a half circle.
  const float h = 2.0f * std::atan(b);
  // Coincident ends or a zero bulge leave no circle to compute, and sin(h) divides just below.
  if (!(c > 0.0f) || !(std::fabs(std::sin(h)) > 0.0f)) return creerSegment3d(P1, P2);
  const float R = std::fabs(c / 2.0f / std::sin(h));
  // Signed distance from the chord's middle to the centre: past a half circle (|b| > 1) the cosine
  // is negative and the centre crosses the chord.
  const float m = std::cos(h) * R;
  const t_vect3 w = produitVectorielOriente3d(axe, u, b <= 0.0f);
  const t_vect3 K{P1.x + u.x * (c / 2.0f) + w.x * m, P1.y + u.y * (c / 2.0f) + w.y * m,
                  P1.z + u.z * (c / 2.0f) + w.z * m};
  if (b > 0.0f) return creerArc3d(K, P1, P2, axe);
  // creerArc3d turns only counter-clockwise, so a negative bulge is built from P2 to P1 and then
  // reversed to run from P1 to P2.
  auto p = creerArc3d(K, P2, P1, axe);
  p->inverser();
  return p;
}

std::unique_ptr<t_polygone_3d> creerCercle3d(const t_vect3& C, const t_vect3& S, const t_vect3& N) {
  exigerFinis({C, S, N}, "creerCercle3d");
  const t_vect3 axe = axeUnitaire(N, "creerCercle3d");
  constexpr int n = 360;
  auto p = std::make_unique<t_polygone_3d>();
  ajouterArc(*p, C, axe, S, n, kDeuxPi / static_cast<float>(n));
  // The start is repeated to close the circle, which makes 361 points.
  p->ajouter(S);
  return p;
}
