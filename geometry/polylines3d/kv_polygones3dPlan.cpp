// Segments, arcs and circles as 3D polylines; copies between 2D and 3D
// polylines, projections on a plane, mean plane and mean normal.

#include "geometry/polylines3d/kv_polygones3d.h"

#include "geometry/vectors/VectorMath.h"
#include "geometry/polylines/kv_polygones2d.h"

#include <cmath>
#include <numbers>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One step per this angle, about a degree.
constexpr float kPasAngulaire = 0.017453f;
constexpr float kDeuxPi = 2.0f * std::numbers::pi_v<float>;

void exigerFinis(std::initializer_list<t_vect3> points, const char* operation) {
  for (const t_vect3& p : points)
    if (!fini(p)) throw std::invalid_argument(std::string(operation) + ": coordinates must be finite");
}

// N is taken by value, so the caller's vector keeps its length. normerVect3 returns the length
// before normalising, which is how a null axis is noticed.
t_vect3 axeUnitaire(t_vect3 N, const char* operation) {
  if (normerVect3(N) <= 0.0f) throw std::invalid_argument(std::string(operation) + ": the axis is null");
  return N;
}

t_vect3 ecart(const t_vect3& a, const t_vect3& b) { return t_vect3{b.x - a.x, b.y - a.y, b.z - a.z}; }

// Normalises v in place; false (v meaningless) when it has no direction.
bool normerFini(t_vect3& v) { return normerVect3(v) > 0.0f && fini(v); }

void exigerPointsFinis(const t_liste_vect3& points, const char* operation) {
  for (int i = 0; i < points.Count(); ++i)
    if (!fini(points[i]))
      throw std::invalid_argument(std::string(operation) + ": point " + std::to_string(i) + " is not finite");
}

// A plane frame: the plane through O with unit normal N, axes U and V.
struct Repere {
  t_vect3 O, U, V, N;
  // Q is dropped onto the plane first, then measured from O along U and V. The dot products give
  // true lengths only if U and V are unit vectors lying in the plane.
  t_vect2 coordonnees(const t_vect3& Q) const {
    const t_vect3 d = ecart(O, projectionPointPlan(O, N, Q));
    return t_vect2{produitScalaire3d(d, U), produitScalaire3d(d, V)};
  }
};

std::unique_ptr<t_polygone_2d> polygoneDansRepere(const Repere& r, const t_liste_vect3& points) {
  auto p = std::make_unique<t_polygone_2d>();
  for (int i = 0; i < points.Count(); ++i) p->Ajouter(r.coordonnees(points[i]));
  return p;
}

// S, then S turned about (C, N) by k * pas for k = 1 .. n - 1.
void ajouterArc(t_polygone_3d& p, const t_vect3& C, const t_vect3& N, const t_vect3& S, int n, float pas) {
  p.ajouter(S);
  // Each point is turned from S rather than from the previous point, so rounding does not build up
  // along the arc. The end point is left for the caller to add.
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

// Runs counter-clockwise about N from S to E. E is added exactly as given, even if its distance
// from C differs from the radius set by S. A quarter turn gives n = 90, hence 91 points: S, 89
// turned points and E.
std::unique_ptr<t_polygone_3d> creerArc3d(const t_vect3& C, const t_vect3& S, const t_vect3& E, const t_vect3& N) {
  exigerFinis({C, S, E, N}, "creerArc3d");
  const t_vect3 axe = axeUnitaire(N, "creerArc3d");
  const t_vect3 rS = ecart(C, S);
  if (normeVect3(rS) <= 0.0f) throw std::invalid_argument("creerArc3d: the start point is the centre");
  // The counter-clockwise sweep about the axis: a clockwise reading of the
  // angle between the radii means the long way round.
  float w = angleVecteurs3dSigne(rS, ecart(C, E), axe);
  // A signed angle of -pi/2 becomes 3 pi/2, the long way round.
  if (w < 0.0f) w += kDeuxPi;
  auto p = std::make_unique<t_polygone_3d>();
  // S and E in the same direction from C give a plain segment, not a full circle.
  if (!(w > 0.0f)) {
    p->ajouter(S);
    p->ajouter(E);
    return p;
  }
  int n = static_cast<int>(std::nearbyint(w / kPasAngulaire));
  // A sweep under about a degree and a half rounds to 0 or 1 step. Four steps avoid a division by
  // zero and keep some points between the ends.
  if (n <= 1) n = 4;
  ajouterArc(*p, C, axe, S, n, w / static_cast<float>(n));
  p->ajouter(E);
  return p;
}

// The bulge b is the tangent of a quarter of the sweep, so h is half the sweep. For b = 1, h is
// pi/2, R is c / 2 and the centre falls on the middle of the chord: a half circle. Beyond 1,
// cos(h) turns negative and puts the centre on the other side of the chord.
std::unique_ptr<t_polygone_3d> creerArcBulge3d(const t_vect3& P1, const t_vect3& P2, const t_vect3& N, float b) {
  exigerFinis({P1, P2, N}, "creerArcBulge3d");
  if (!std::isfinite(b)) throw std::invalid_argument("creerArcBulge3d: the bulge must be finite");
  const t_vect3 axe = axeUnitaire(N, "creerArcBulge3d");
  t_vect3 u = ecart(P1, P2);
  const float c = normerVect3(u);
  const float h = 2.0f * std::atan(b);
  // Coincident ends or a zero bulge would divide by a null sine or leave no chord direction, so
  // they give the segment.
  if (!(c > 0.0f) || !(std::fabs(std::sin(h)) > 0.0f)) return creerSegment3d(P1, P2);
  const float R = std::fabs(c / 2.0f / std::sin(h));
  const float m = std::cos(h) * R;
  const t_vect3 w = produitVectorielOriente3d(axe, u, b <= 0.0f);
  const t_vect3 K{P1.x + u.x * (c / 2.0f) + w.x * m, P1.y + u.y * (c / 2.0f) + w.y * m,
                  P1.z + u.z * (c / 2.0f) + w.z * m};
  // creerArc3d only turns counter-clockwise. A negative bulge is therefore built from P2 to P1 and
  // then reversed, so that the result still starts at P1.
  if (b > 0.0f) return creerArc3d(K, P1, P2, axe);
  auto p = creerArc3d(K, P2, P1, axe);
  p->inverser();
  return p;
}

std::unique_ptr<t_polygone_3d> creerCercle3d(const t_vect3& C, const t_vect3& S, const t_vect3& N) {
  exigerFinis({C, S, N}, "creerCercle3d");
  const t_vect3 axe = axeUnitaire(N, "creerCercle3d");
  constexpr int n = 360;
  auto p = std::make_unique<t_polygone_3d>();
  // 360 points one degree apart, then S once more: 361 points, the last exactly equal to the
  // first, so the circle closes without rounding error.
  ajouterArc(*p, C, axe, S, n, kDeuxPi / static_cast<float>(n));
  p->ajouter(S);
  return p;
}

// ---------------------------------------------------------------------------
// Copies and projections

void t_polygone_2d::CopyFromPoly3D(const t_polygone_3d& p_poly3D) {
  vider();
  for (int i = 0; i < p_poly3D.Count(); ++i) Ajouter(vect3VersVect2(p_poly3D[i]));
}

void t_polygone_3d::CopyFromPoly2D(const t_polygone_2d& p_poly2D) {
  vider();
  for (int i = 0; i < p_poly2D.Count(); ++i) ajouter(vect2VersVect3(p_poly2D[i], 0.0f));
  // The stored barycentre belonged to the former points, so it is dropped whenever they are
  // replaced or moved.
  f_Barycentre = {};
  f_Barycentre_ok = false;
}

void t_polygone_3d::ProjetePoly_Ortho_Sur_Plan(const t_vect3& p_P0, const t_vect3& p_norm) {
  exigerFinis({p_P0, p_norm}, "ProjetePoly_Ortho_Sur_Plan");
  const t_vect3 N = axeUnitaire(p_norm, "ProjetePoly_Ortho_Sur_Plan");
  for (t_vect3& p : items_) p = projectionPointPlan(p_P0, N, p);
  f_Barycentre = {};
  f_Barycentre_ok = false;
}

std::unique_ptr<t_polygone_2d> t_polygone_3d::ProjetePoly_Ortho_Sur_Plan_Retourne2D(const t_vect3& p_P0,
                                                                                    const t_vect3& p_norm,
                                                                                    const t_vect3& p_u) const {
  const char* operation = "ProjetePoly_Ortho_Sur_Plan_Retourne2D";
  exigerFinis({p_P0, p_norm, p_u}, operation);
  exigerPointsFinis(*this, operation);
  // V is normal x p_u, so a p_u along the normal gives a null V, caught below. p_u is normalised
  // but not brought into the plane: it has to be perpendicular to p_norm for true lengths. With O
  // at the origin, normal (0,0,1) and p_u (1,0,0), point (3,4,5) becomes (3,4).
  Repere r{p_P0, p_u, produitVectoriel3d(p_norm, p_u), axeUnitaire(p_norm, operation)};
  if (!normerFini(r.U)) throw std::invalid_argument(std::string(operation) + ": the first axis is null");
  if (!normerFini(r.V)) throw std::invalid_argument(std::string(operation) + ": the first axis is along the normal");
  return polygoneDansRepere(r, *this);
}

void projeterPointsDansRepere2d(const t_vect3& O, const t_vect3& U, const t_vect3& V, const t_vect3& N,
                                const t_liste_vect3& p_points, t_liste_vect2& p_out) {
  // The whole projection is built before p_out is touched, so a rejected point leaves it
  // unchanged. Results are appended after whatever p_out already holds.
  const auto plan = creerPolygone2dDansPlan(p_points, O, U, V, N);
  for (int i = 0; i < plan->Count(); ++i) p_out.Ajouter((*plan)[i]);
}

std::unique_ptr<t_polygone_2d> creerPolygone2dDansPlan(const t_liste_vect3& p_points, const t_vect3& O,
                                                       const t_vect3& U, const t_vect3& V, const t_vect3& N) {
  const char* operation = "creerPolygone2dDansPlan";
  exigerFinis({O, U, V, N}, operation);
  exigerPointsFinis(p_points, operation);
  // Only N is normalised. U and V are used as given, so their lengths scale the coordinates.
  return polygoneDansRepere(Repere{O, U, V, axeUnitaire(N, operation)}, p_points);
}

// ---------------------------------------------------------------------------
// Mean plane and mean normal

bool t_polygone_3d::GetPlanMoyen(t_vect3& p_bary, t_vect3& p_refU, t_vect3& p_refV, t_vect3& p_refNorm) const {
  // The barycentre is handed back even when the method returns false; the three axes are then null
  // vectors.
  const t_vect3 G = BaryPoints();
  p_bary = G;
  p_refU = p_refV = p_refNorm = t_vect3{};
  t_vect3 N{};
  // Size of the terms, against which a sum that is only rounding noise
  // (points on one line) is recognised.
  float echelle = 0.0f;
  // Sums the cross products of consecutive points seen from G. No term joins the last point to the
  // first, so a closed outline has to repeat its first point for its last side to count.
  for (int i = 0; i + 1 < Count(); ++i) {
    const t_vect3 a = ecart(G, items_[i]);
    const t_vect3 b = ecart(G, items_[i + 1]);
    const t_vect3 terme = produitVectoriel3d(a, b);
    if (normeVect3Carre(terme) <= 1e-15f) continue;
    N = somme3d(N, terme);
    echelle += normeVect3(a) * normeVect3(b);
  }
  // With no term kept, both sides are 0 and the strict comparison fails, which also covers an
  // empty polyline.
  if (!(normeVect3(N) > 1e-6f * echelle) || !normerFini(N)) return false;
  const int f = trouveIndicePointPlusLoin(G);
  if (f < 0) return false;
  t_vect3 U = ecart(G, items_[f]);
  if (!normerFini(U)) return false;
  t_vect3 V = produitVectoriel3d(N, U);
  if (!normerFini(V)) return false;
  // The farthest point may lie off the mean plane, so U is recomputed from V and N to make the
  // three axes perpendicular to one another.
  U = produitVectoriel3d(V, N);
  if (!normerFini(U)) return false;
  p_refU = U;
  p_refV = V;
  p_refNorm = N;
  return true;
}

// Averages the unit normals of many point triples, so a large triangle weighs no more than a small
// one. Fewer than 4 points, or only aligned ones, give the null vector.
t_vect3 t_polygone_3d::GetNormaleMoyenne() const {
  const int n = Count();
  std::vector<t_vect3> normales;
  const auto collecter = [&](int i, int j, int k) {
    t_vect3 m = produitVectoriel3d(ecart(items_[i], items_[j]), ecart(items_[i], items_[k]));
    if (normerFini(m)) normales.push_back(m);
  };
  if (n >= 20) {
    // From 20 points on, testing each triple would cost too much, so one triple per point is
    // taken, about a third of the outline apart. With n = 31, c is 10 and i = 25 gives 25, 35 and
    // 45, brought back to 25, 5 and 15.
    const int c = static_cast<int>(std::nearbyint(n / 3.0));
    const auto ramener = [n](int d) { return d >= n - 1 ? d - (n - 1) : d; };
    for (int i = 0; i <= n - 2; ++i) collecter(i, ramener(i + c), ramener(i + 2 * c));
  } else if (n >= 4) {
    // The last point, possibly the closing one, is never used.
    for (int i = 0; i <= n - 4; ++i)
      for (int j = i + 1; j <= n - 3; ++j)
        for (int k = j + 1; k <= n - 2; ++k) collecter(i, j, k);
  }
  if (normales.empty()) return t_vect3{};
  t_vect3 somme{};
  for (const t_vect3& m : normales)
    somme = somme3d(somme, produitScalaire3d(m, normales.front()) < 0.0f ? multScalaire3d(m, -1.0f) : m);
  // Every term agrees with the first, so the sum cannot cancel.
  if (!normerFini(somme)) return t_vect3{};
  // The sign depends on the first triple, so the result is turned to have z >= 0.
  return somme.z < 0.0f ? multScalaire3d(somme, -1.0f) : somme;
}
