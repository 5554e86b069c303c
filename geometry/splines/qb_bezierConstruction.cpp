// Building paths from segments, polylines, circular arcs and circles.

#include "geometry/splines/qb_bezier.h"

#include "geometry/vectors/VectEtendu.h"
#include "geometry/vectors/VectorMath.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace {

// Length of the handles of a quarter circle of radius 1.
constexpr ext kPoigneeQuart = ext(4) / 3 * (std::numbers::sqrt2_v<ext> - 1);
// An arc is cut into pieces of at most 2 pi / kPiecesTour.
constexpr int kPiecesTour = 32;

void exigerFini(const t_vect2& p, const char* operation) {
  if (!fini(p)) throw std::invalid_argument(std::string(operation) + ": point is not finite");
}

// P + k v
t_vect2 plusFois(const t_vect2& P, const t_vect2& v, ext k) { return reduire(P.x + k * v.x, P.y + k * v.y); }

std::unique_ptr<t_element_bezier> elementCourbe(const t_4_points& P) {
  auto e = std::make_unique<t_element_bezier>();
  for (int i = 0; i < 4; ++i) e->SetPoint(i, P[static_cast<std::size_t>(i)]);
  return e;
}

// Smallest s in 1 .. kPiecesTour - 1 with s 2 pi / kPiecesTour > a, else
// kPiecesTour.
int nombrePieces(ext a) {
  // The test is strict, so an angle of exactly s steps takes s + 1 pieces. One radian gives 6,
  // because 5 steps reach only 0.98 and 6 reach 1.18. An angle of 0 gives 1, so the caller can
  // divide by the result.
  const ext piece = 2 * std::numbers::pi_v<ext> / kPiecesTour;
  for (int s = 1; s < kPiecesTour; ++s) {
    if (s * piece > a) return s;
  }
  return kPiecesTour;
}

}  // namespace

void ajouterSegmentBezier(const t_vect2& A, const t_vect2& B, t_bezier& p_bezier, float DensiteP0Av,
                          float DensiteP0Ap, float DensiteP3Av, float DensiteP3Ap) {
  auto e = std::make_unique<t_element_bezier>();
  e->SetSegment(true);
  e->SetPoint(0, A);
  e->SetPoint(3, B);
  e->SetDensites(DensiteP0Av, DensiteP0Ap, DensiteP3Av, DensiteP3Ap);
  p_bezier.ajoute(std::move(e));
}

void ajouterPolygoneBezier(const t_liste_vect2& p_polygone, t_bezier& p_bezier) {
  // The whole list is checked before the first segment is added, so a bad point throws while the
  // path is still unchanged.
  for (const t_vect2& p : p_polygone) exigerFini(p, "ajouterPolygoneBezier");
  // Consecutive points are joined and the outline is not closed here; a list of zero or one point
  // adds nothing.
  for (int i = 0; i + 1 < p_polygone.Count(); ++i) ajouterSegmentBezier(p_polygone[i], p_polygone[i + 1], p_bezier);
}

bool ajouterArcBezier(const t_vect2& C, const t_vect2& A, const t_vect2& B, bool sens, bool ajout,
                      t_bezier& p_bezier) {
  exigerFini(C, "ajouterArcBezier");
  exigerFini(A, "ajouterArcBezier");
  exigerFini(B, "ajouterArcBezier");
  const t_vect2 vA = difference2d(C, A);
  const t_vect2 vB = difference2d(C, B);
  const ext R = distance2d(C, A);
  if (!(R > 0) || !(distance2d(C, B) > 0)) return false;

  ext a = angleVecteurs2d(vA, vB);
  // The sweep from A to B is brought into one positive turn. If A and B lie in the same direction
  // from C, it is 0 and yields a single piece with handles of length 0, not a full circle.
  if (a < 0) a += 2 * std::numbers::pi_v<ext>;
  const int n = nombrePieces(a);
  const ext pas = a / n;
  // The quarter-circle handle is scaled by the share of a quarter turn that one piece covers. With
  // R = 2 and a sweep of 1 radian, pas is 1/6 and h about 0.117.
  const ext h = kPoigneeQuart * R * pas / (std::numbers::pi_v<ext> / 2);

  // Every junction is vA turned, so consecutive pieces share it exactly;
  // only the far end of the last piece is B itself.
  auto rayon = [&](int pasDepuisA) { return tournerVect2(vA, static_cast<float>(pasDepuisA * pas)); };
  t_bezier arc;
  for (int i = 0; i < n; ++i) {
    t_vect2 u1;
    t_vect2 u2;
    // Both branches cover the same arc. With sens it is walked from A to B, otherwise from B back
    // to A, so sens decides which point the new elements start on.
    if (sens) {
      u1 = rayon(i);
      // B may lie at another distance from C than A does; the piece touching B absorbs the
      // difference.
      u2 = i == n - 1 ? vB : rayon(i + 1);
    } else {
      u1 = i == 0 ? vB : rayon(n - i);
      u2 = rayon(n - 1 - i);
    }
    const t_vect2 P0 = somme2d(C, u1);
    const t_vect2 P3 = somme2d(C, u2);
    // The handles are perpendicular to the radii at their ends. The opposite flags make P1 point
    // forwards and P2 backwards, both into the piece.
    const t_vect2 P1 = plusFois(P0, perpendiculaire2d(unitaire(u1), sens), h);
    const t_vect2 P2 = plusFois(P3, perpendiculaire2d(unitaire(u2), !sens), h);
    arc.ajoute(elementCourbe({P0, P1, P2, P3}));
  }
  if (ajout) {
    p_bezier.AjouteBezier(arc);
  } else {
    p_bezier.InsereBezierAuDebut(arc);
  }
  return true;
}

bool ajouterCercleBezier(const t_vect2& C, const t_vect2& Q, t_bezier& p_bezier) {
  exigerFini(C, "ajouterCercleBezier");
  exigerFini(Q, "ajouterCercleBezier");
  const ext R = distance2d(C, Q);
  if (!(R > 0)) return false;
  const ext k = kPoigneeQuart * R;
  auto p = [&](ext dx, ext dy) { return reduire(C.x + dx, C.y + dy); };
  t_bezier cercle;
  // Q supplies only the radius. The outline starts at the leftmost point whatever Q is, then
  // passes through (0, R), (R, 0) and (0, -R) relative to C.
  cercle.ajoute(elementCourbe({p(-R, 0), p(-R, k), p(-k, R), p(0, R)}));
  cercle.ajoute(elementCourbe({p(0, R), p(k, R), p(R, k), p(R, 0)}));
  cercle.ajoute(elementCourbe({p(R, 0), p(R, -k), p(k, -R), p(0, -R)}));
  cercle.ajoute(elementCourbe({p(0, -R), p(-k, -R), p(-R, -k), p(-R, 0)}));
  p_bezier.AjouteBezier(cercle);
  return true;
}

void ajouterArc3PointsBezier(const t_vect2& A, const t_vect2& B, const t_vect2& M, t_bezier& p_bezier) {
  exigerFini(A, "ajouterArc3PointsBezier");
  exigerFini(B, "ajouterArc3PointsBezier");
  exigerFini(M, "ajouterArc3PointsBezier");
  const ext l = distance2d(A, B);
  const t_vect2 c = unitaire(difference2d(A, B));
  const ext o = abscisseProjetee2d(M, A, B);
  const t_vect2 F = plusFois(A, c, o);
  const ext u = distance2d(M, F);
  // The length test comes first so that u is not divided by a vanishing chord. For a chord of 10,
  // M closer than 0.0001 to the line gives a plain segment.
  if (l <= 1e-10L || u / l < 1e-5L) {
    ajouterSegmentBezier(A, B, p_bezier);
    return;
  }
  // m points from M towards the chord. A centre at distance r along it is equally far from A and M
  // when r = (o² + u²) / 2u. With l = 10, o = 4 and u = 2 the radii are 5 and 10.
  const t_vect2 m = unitaire(difference2d(M, F));
  // Centres of the arcs A -> M and M -> B whose tangent at M is parallel to
  // the chord.
  const t_vect2 E1 = plusFois(M, m, (o * o + u * u) / (2 * u));
  const t_vect2 E2 = plusFois(M, m, ((l - o) * (l - o) + u * u) / (2 * u));
  const ext d = distanceSigneePointDroite2d(M, A, B);
  // M right above B (o = l) leaves the quotient undefined: that is no
  // straight line, the arcs follow.
  const ext reste = l - o;
  if (reste != 0 && std::fabs(d / reste) < 1e-8L) {
    ajouterSegmentBezier(A, B, p_bezier);
    return;
  }
  t_bezier arcs;
  // ajouterArcBezier sweeps in one rotational direction only. For the other side of the chord, the
  // ends are swapped and sens is false, which walks each arc backwards, so the path still runs A,
  // M, B.
  const bool construits = d >= 0 ? ajouterArcBezier(E1, A, M, true, true, arcs) && ajouterArcBezier(E2, M, B, true, true, arcs)
                                 : ajouterArcBezier(E1, M, A, false, true, arcs) &&
                                       ajouterArcBezier(E2, B, M, false, true, arcs);
  // The arcs are collected apart, so if the second fails the first does not remain in the path
  // beside the fallback segment.
  if (construits) {
    p_bezier.AjouteBezier(arcs);
  } else {
    ajouterSegmentBezier(A, B, p_bezier);
  }
}

void ajouterElementTangentBezier(const t_vect2& Q, t_bezier& p_bezier) {
  exigerFini(Q, "ajouterElementTangentBezier");
  const t_vect2 E = p_bezier.GetPoint(1);
  const t_vect2 t = unitaire(difference2d(p_bezier.GetPoint(4), E));
  const ext L = distance2d(E, Q);
  const t_vect2 P1 = plusFois(E, t, L / 3);
  const t_vect2 F = piedPerpendiculaire2d(P1, E, Q);
  // P2 sits two thirds along the chord, raised by the same offset as P1. From E = (0, 0) heading
  // along +y to Q = (9, 0), P1 is (0, 3) and P2 is (6, 3).
  const t_vect2 P2 =
      reduire(E.x + (ext(Q.x) - E.x) * 2 / 3 + (ext(P1.x) - F.x), E.y + (ext(Q.y) - E.y) * 2 / 3 + (ext(P1.y) - F.y));
  p_bezier.ajoute(elementCourbe({E, P1, P2, Q}));
}
