/*
 * Computes crossings of 2D polylines with lines, segments and other polylines, and projects points
 * on polylines. Differences and cross products are formed in extended precision, and points are
 * narrowed to float on output. The line functions share one path: ajouterCroisementsDroite lists
 * the crossings in segment order, retenirCroisements cuts the list to two with a rule its caller
 * supplies, and ordonnerSelonDirection may then order the pair along D. The segment functions rest
 * on examinerSegment, and those that want every crossing restart the search one segment after the
 * last hit. No state is kept between calls.
 */
#include "geometry/vectors/kv_polygonesIntersections.h"

#include "geometry/vectors/HxDroite2d.h"
#include "geometry/vectors/VectEtendu.h"
#include "geometry/vectors/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using V2 = t_vect2_etendu;

// Both points are widened before the subtraction, so the difference is not first rounded to float.
V2 vers(const t_vect2& a, const t_vect2& b) { return etendre(b) - etendre(a); }
// Squared length; the thresholds compared with it are squared too, so 1e-12 stands for a length of
// 1e-6.
ext carre(const V2& v) { return produitScalaireEtendu(v, v); }

// Crossing rule of a segment whose ends give the cross products c1 and c2
// with the line: a vertex on the line counts with the segment ending at it.
bool croise(ext c1, ext c2) { return (c1 > 0 && c2 <= 0) || (c1 < 0 && c2 >= 0); }

// P + t*(Q - P), computed in long double; throws when it does not fit.
t_vect2 pointSurSegment(const t_vect2& P, const t_vect2& Q, ext t) {
  const t_vect2 X{static_cast<float>(P.x + t * (ext(Q.x) - P.x)),
                  static_cast<float>(P.y + t * (ext(Q.y) - P.y))};
  // Also catches a NaN, for instance from a t that is itself not finite, so no such point reaches
  // a result.
  if (!std::isfinite(X.x) || !std::isfinite(X.y)) throw Eintersection_droites_paralleles();
  return X;
}

using Croisement = t_croisementSegment;

// Crossings of the line (M, D) with the segments of poly, in segment order.
std::vector<Croisement> croisementsDroite(const t_liste_vect2& poly, const t_vect2& M, const t_vect2& D) {
  std::vector<Croisement> res;
  // An empty list gives fin = -1, so the loop there runs zero times and the result is empty.
  ajouterCroisementsDroite(poly, 0, poly.Count() - 1, M, D, res);
  return res;
}

void remplir(t_res_idpoly& res, int entree, const Croisement& c) {
  res.point[static_cast<std::size_t>(entree)] = c.point;
  res.indice[static_cast<std::size_t>(entree)] = c.segment;
}

// Fills res from the crossings of a line in segment order; `garderDeux`
// picks the two kept out of more than two.
template <class Choix>
void retenirCroisements(const std::vector<Croisement>& c, t_res_idpoly& res, Choix garderDeux) {
  // Callers see the full count only up to two; beyond that it is replaced by 2 once the pair is
  // chosen.
  res.nombre = static_cast<int>(c.size());
  res.position = 0.0f;
  if (c.size() > 2) {
    const auto [premier, second] = garderDeux(c);
    remplir(res, 0, premier);
    remplir(res, 1, second);
    res.nombre = 2;
  } else {
    // With fewer than two crossings the remaining entries of res keep their old content, so read
    // them only up to nombre.
    for (std::size_t k = 0; k < c.size(); ++k) remplir(res, static_cast<int>(k), c[k]);
  }
  res.inter_Ok = res.nombre == 2;
}

template <class Choix>
void intersectionDroitePolyAvec(const t_liste_vect2& poly, const t_vect2& M, const t_vect2& D, t_res_idpoly& res,
                                Choix garderDeux) {
  // Leaves before res is touched, so a caller that needs a defined result for a short list must
  // reset nombre and inter_Ok first.
  if (poly.Count() < 2) return;
  retenirCroisements(croisementsDroite(poly, M, D), res, garderDeux);
}

// The first and the last crossing along D; the one on the lower segment
// first (on equal segments, the last along D).
std::pair<Croisement, Croisement> extremesLeLongDe(const std::vector<Croisement>& c, const t_vect2& D) {
  // D need not be a unit vector: its length scales every projection alike and leaves their order
  // unchanged. The list must not be empty, as c[0] is read at once.
  const V2 d = etendre(D);
  std::size_t iMin = 0, iMax = 0;
  ext aMin = produitScalaireEtendu(etendre(c[0].point), d), aMax = aMin;
  for (std::size_t k = 1; k < c.size(); ++k) {
    const ext a = produitScalaireEtendu(etendre(c[k].point), d);
    // Strict here but not for the maximum, so when all projections are equal the first and last
    // crossings are chosen, not the same one twice. Projections 5, 1, 3 on segments 0, 2, 4 give
    // iMin = 1 and iMax = 0, returned as segments 0 then 2.
    if (a < aMin) aMin = a, iMin = k;
    if (a >= aMax) aMax = a, iMax = k;
  }
  if (c[iMin].segment < c[iMax].segment) return {c[iMin], c[iMax]};
  return {c[iMax], c[iMin]};
}

// The lambda holds D by reference, so it must not outlive the vector passed in; the callers here
// use it within the same call.
auto extremesSelon(const t_vect2& D) {
  return [&D](const std::vector<Croisement>& c) { return extremesLeLongDe(c, D); };
}

// Index of the crossing nearest to M, leaving out `exclu`. Passing c.size() as `exclu` leaves none
// out, and c.size() comes back when there is no candidate.
std::size_t plusProche(const std::vector<Croisement>& c, const t_vect2& M, std::size_t exclu) {
  std::size_t meilleur = c.size();
  ext dMin = 0;
  for (std::size_t k = 0; k < c.size(); ++k) {
    if (k == exclu) continue;
    const ext d = carre(vers(M, c[k].point));
    // meilleur == c.size() means nothing has been chosen yet, so the first candidate is taken
    // whatever its distance; the strict test then keeps the earlier of equal ones.
    if (meilleur == c.size() || d < dMin) dMin = d, meilleur = k;
  }
  return meilleur;
}

// The two entries of a two-point result follow D; they count only when
// distinct.
void ordonnerSelonDirection(t_res_idpoly& res, const t_vect2& D) {
  if (res.nombre != 2) return;
  // A negative projection means entry 1 lies behind entry 0 along D. Points and indices are
  // swapped together so that each index stays with its point.
  if (produitScalaireEtendu(vers(res.point[0], res.point[1]), etendre(D)) < 0) {
    std::swap(res.point[0], res.point[1]);
    std::swap(res.indice[0], res.indice[1]);
  }
  // Replaces the flag set from the count alone: two coinciding points leave nombre at 2 but
  // inter_Ok false.
  res.inter_Ok = !egaliteTolerante2d(res.point[0], res.point[1], 1e-5f);
}

// Index of the next point at 1e-6 or more from point i; the last point when
// every later one is closer.
int suivantDistinct(const t_liste_vect2& poly, int i) {
  // i must be below the last index. The result is at least i + 1 and stays within the list.
  int k = i + 1;
  while (k < poly.Count() - 1 && carre(vers(poly[i], poly[k])) < 1e-12L) ++k;
  return k;
}

bool cadresSepares(const t_liste_vect2& a, const t_liste_vect2& b) {
  float ax0, ax1, ay0, ay1, bx0, bx1, by0, by1;
  a.GetRange(ax0, ax1, ay0, ay1);
  b.GetRange(bx0, bx1, by0, by1);
  // Strict comparisons, so frames that only touch go on to the exact tests.
  return ax1 < bx0 || bx1 < ax0 || ay1 < by0 || by1 < ay0;
}

bool intervallesSepares(float a0, float a1, float b0, float b1) {
  // The ends come in segment order, not sorted, hence the min and max on each side.
  return std::max(a0, a1) < std::min(b0, b1) || std::max(b0, b1) < std::min(a0, a1);
}

}  // namespace

// ---------------------------------------------------------------------------
// Segment frame

void coordonneesRelativesSegment(const t_vect2& A, const t_vect2& B, const t_vect2& P, float& a, float& b) {
  const V2 u = vers(A, B);
  const ext L2 = carre(u);
  // Written as a negation so that a NaN length is refused as well as a zero one.
  if (!(L2 > 0)) throw std::domain_error("coordonneesRelativesSegment: the segment has no length");
  const V2 w = vers(A, P);
  // Projection and cross product, both over the squared length. With A (0,0), B (2,0) and P (1,1),
  // u is (2,0) and L2 is 4, so a = 2/4 = 0.5 and b = 2/4 = 0.5.
  const float ra = static_cast<float>(produitScalaireEtendu(u, w) / L2);
  const float rb = static_cast<float>(produitVectorielEtendu(u, w) / L2);
  if (!std::isfinite(ra) || !std::isfinite(rb)) {
    throw std::domain_error("coordonneesRelativesSegment: the coordinates do not fit a float");
  }
  // Assigned only after both checks, so a throw leaves the caller's a and b unchanged.
  a = ra;
  b = rb;
}

t_vect2 pointDepuisCoordonneesRelatives(const t_vect2& A, const t_vect2& B, float a, float b) {
  const V2 u = vers(A, B);
  // Adds a times u and b times u turned a quarter to the left, (-u.y, u.x). For A (0,0), B (2,0)
  // and a = b = 0.5 this gives (1,1).
  return {static_cast<float>(A.x + a * u.x - b * u.y), static_cast<float>(A.y + a * u.y + b * u.x)};
}

// ---------------------------------------------------------------------------
// Line against polyline

void ajouterCroisementsDroite(const t_liste_vect2& poly, int debut, int fin, const t_vect2& M, const t_vect2& D,
                              std::vector<t_croisementSegment>& croisements) {
  const V2 d = etendre(D);
  // i is the end of the segment, so the segment reported is i - 1. The caller must keep debut at 0
  // or more and fin at most the last point index.
  for (int i = debut + 1; i <= fin; ++i) {
    const t_vect2& P0 = poly[i - 1];
    const t_vect2& P1 = poly[i];
    // The sign tells on which side of the line the point lies. A null D makes both products zero,
    // which croise rejects.
    const ext c0 = produitVectorielEtendu(vers(M, P0), d);
    const ext c1 = produitVectorielEtendu(vers(M, P1), d);
    if (!croise(c0, c1)) continue;
    if (carre(vers(P0, P1)) < 1e-12L) continue;
    // From the same cross products as the test: c0 - c1 is not zero when
    // they straddle the line, so t stays within [0, 1].
    const ext t = c0 / (c0 - c1);
    croisements.push_back({pointSurSegment(P0, P1, t), i - 1});
  }
}

void intersectionsDroitePoly(const t_liste_vect2& poly, const t_vect2& M, const t_vect2& D, t_liste_indice& indices,
                             t_liste_vect2& points) {
  // Emptied before poly is read, so `points` must not be the same list as `poly`.
  indices.vider();
  points.vider();
  if (poly.Count() < 2) return;
  for (const Croisement& c : croisementsDroite(poly, M, D)) {
    // Both lists grow together: entry k of each describes the same crossing.
    points.Ajouter(c.point);
    indices.ajouter(c.segment);
  }
}

void intersectionDroitePolyExtremes(const t_liste_vect2& poly, const t_vect2& M, const t_vect2& D, t_res_idpoly& res) {
  intersectionDroitePolyAvec(poly, M, D, res, extremesSelon(D));
}

void intersectionDroiteDepuisCroisements(const std::vector<t_croisementSegment>& croisements, const t_vect2& D,
                                         t_res_idpoly& res) {
  // An empty list gives nombre 0 and inter_Ok false, and the ordering step then does nothing.
  retenirCroisements(croisements, res, extremesSelon(D));
  ordonnerSelonDirection(res, D);
}

void intersectionDroitePolyPlusProchesPoint(const t_liste_vect2& poly, const t_vect2& M, const t_vect2& D,
                                            t_res_idpoly& res) {
  intersectionDroitePolyAvec(poly, M, D, res, [&M](const std::vector<Croisement>& c) {
    // The first search excludes nothing, the second excludes the winner. This rule is called only
    // for more than two crossings, so both indices are valid.
    const std::size_t k0 = plusProche(c, M, c.size());
    const std::size_t k1 = plusProche(c, M, k0);
    if (c[k1].segment < c[k0].segment) return std::pair{c[k1], c[k0]};
    return std::pair{c[k0], c[k1]};
  });
}

void intersectionDroitePoly(const t_liste_vect2& poly, const t_vect2& M, const t_vect2& D, t_res_idpoly& res) {
  // Needed because the early return below skips the code that fills res; position and the entries
  // keep their old values in that case.
  res.nombre = 0;
  res.inter_Ok = false;
  if (poly.Count() < 2) return;
  intersectionDroiteDepuisCroisements(croisementsDroite(poly, M, D), D, res);
}

void intersectionDroitePolygone(const t_liste_vect2& poly, const t_vect2& M, const t_vect2& D, t_res_idpoly& res) {
  intersectionDroitePoly(poly, M, D, res);
}

void intersectionDroitePolyPlusProches(const t_liste_vect2& poly, const t_vect2& M, const t_vect2& D,
                                       t_res_idpoly& res) {
  res.nombre = 0;
  res.inter_Ok = false;
  if (poly.Count() < 2) return;
  intersectionDroitePolyPlusProchesPoint(poly, M, D, res);
  ordonnerSelonDirection(res, D);
}

void choisirIntersectionPlusProche(const t_vect2& R, const t_res_idpoly& res, t_vect2& plusProche,
                                   int& indicePlusProche, t_vect2& autre, int& indiceAutre, bool& trouve) {
  // Not a sign that the outputs were written: a single line crossing fills them while inter_Ok is
  // false.
  trouve = res.inter_Ok;
  if (res.nombre == 1) {
    plusProche = autre = res.point[0];
    indicePlusProche = indiceAutre = res.indice[0];
  } else if (res.nombre == 2) {
    const std::size_t p = carre(vers(R, res.point[0])) < carre(vers(R, res.point[1])) ? 0 : 1;
    plusProche = res.point[p];
    indicePlusProche = res.indice[p];
    autre = res.point[1 - p];
    indiceAutre = res.indice[1 - p];
  }
}

// ---------------------------------------------------------------------------
// Polyline against polyline

void intersectionPolyPoly(const t_liste_vect2& C, const t_liste_vect2& Q, t_res_idpoly& res) {
  res.position = -1.0f;
  res.inter_Ok = false;
  res.nombre = 0;
  if (C.Count() < 3 || Q.Count() < 2 || cadresSepares(C, Q)) return;

  std::vector<Croisement> trouves;
  for (int p = 0; p < C.Count() - 1; ++p) {
    const t_vect2& A = C[p];
    // When close points follow p, the segment stretches to the first distinct one, but the index
    // reported stays p.
    const t_vect2& B = C[suivantDistinct(C, p)];
    const V2 ab = vers(A, B);
    for (int j = 0; j < Q.Count() - 1; ++j) {
      const t_vect2& E = Q[j];
      const t_vect2& F = Q[suivantDistinct(Q, j)];
      const V2 ef = vers(E, F);
      // Cross product of ab and ef, near zero for parallel segments. With A (0,0), B (2,0), E
      // (1,-1), F (1,1) it is 4, and ua = ub = 2/4 = 0.5, giving the point (1,0).
      const ext den = ef.y * ab.x - ef.x * ab.y;
      if (std::abs(den) <= 1e-12L) continue;
      // A cheap test on the coordinate ranges that spares the divisions for segments far apart.
      if (intervallesSepares(A.x, B.x, E.x, F.x) || intervallesSepares(A.y, B.y, E.y, F.y)) continue;
      const V2 ea = vers(E, A);
      const ext ua = (ef.x * ea.y - ef.y * ea.x) / den;
      const ext ub = (ab.x * ea.y - ab.y * ea.x) / den;
      // Both ends are included, so a crossing at a shared vertex can turn up on both neighbouring
      // segments.
      if (ua < 0 || ua > 1 || ub < 0 || ub > 1) continue;
      const t_vect2 X = pointSurSegment(A, B, ua);
      // Compared with the first crossing only. Repeats of a later one may be stored, but they
      // cannot raise the greatest distance sought below.
      if (trouves.empty() || carre(vers(trouves.front().point, X)) > 1e-14L) trouves.push_back({X, p});
    }
  }

  if (trouves.empty()) {
    res.point = {};
    res.indice = {-1, -1};
    return;
  }
  if (trouves.size() == 1) {
    remplir(res, 0, trouves[0]);
    res.point[1] = {};
    res.indice[1] = -1;
    res.nombre = 1;
    return;
  }
  // The pair farthest apart; the first on ties.
  std::size_t i0 = 0, i1 = 1;
  // Every crossing stored after the first is more than 1e-7 away from it, so the pair (0, 1)
  // already beats this starting value.
  ext meilleure = 1e-20L;
  for (std::size_t i = 0; i < trouves.size(); ++i) {
    for (std::size_t j = i + 1; j < trouves.size(); ++j) {
      const ext d = carre(vers(trouves[i].point, trouves[j].point));
      if (d > meilleure) meilleure = d, i0 = i, i1 = j;
    }
  }
  remplir(res, 0, trouves[i0]);
  remplir(res, 1, trouves[i1]);
  res.nombre = 2;
  res.inter_Ok = true;
}

void premiereIntersectionPolyPoly(const t_liste_vect2& A, const t_liste_vect2& B, t_res_idpoly& res) {
  res.position = -1.0f;
  res.inter_Ok = false;
  res.nombre = 0;
  const int nB = B.Count();
  // nombre is tested here and not in the inner loop, so the whole of A is examined for the segment
  // of B that hits, and later crossings overwrite earlier ones.
  for (int i = 0; i < nB - 1 && res.nombre == 0; ++i) {
    int fin = i + 1;
    while (fin < nB - 1 && carre(vers(B[i], B[fin])) < 1e-10L) ++fin;
    const V2 S = vers(B[i], B[fin]);
    for (int j = 1; j < A.Count(); ++j) {
      const V2 T = vers(A[j - 1], A[j]);
      const ext T2 = carre(T);
      if (!(T2 > 1e-8L)) continue;
      // Both tests are needed: this one puts the ends of A's segment on either side of B's line,
      // the next one puts the ends of B's segment on either side of A's line.
      if (!croise(produitVectorielEtendu(vers(B[i], A[j - 1]), S), produitVectorielEtendu(vers(B[i], A[j]), S)))
        continue;
      if (!croise(produitVectorielEtendu(vers(A[j - 1], B[i]), T), produitVectorielEtendu(vers(A[j - 1], B[fin]), T)))
        continue;
      const t_vect2 X = intersecterDroites2d(B[i], reduire(S), A[j - 1], reduire(T));
      res.point[0] = X;
      // Projection of X on T over the squared length: 0 at A[j - 1], 1 at A[j].
      res.position = static_cast<float>(produitScalaireEtendu(vers(A[j - 1], X), T) / T2);
      // Both indices belong to the single point[0]: the first is a segment of A, the second a
      // point of B.
      res.indice = {j - 1, i};
      ++res.nombre;
      res.inter_Ok = true;
    }
  }
}

void intersectionsPolyPolyListes(const t_liste_vect2& A, const t_liste_vect2& B, t_liste_indice& indicesA,
                                 t_liste_vect2& points, t_liste_indice& indicesB) {
  indicesA.vider();
  points.vider();
  indicesB.vider();
  for (int i = 0; i < B.Count() - 1; ++i) {
    const t_vect2& debut = B[i];
    int s = 0;
    for (;;) {
      bool trouve = false;
      t_vect2 X;
      int k = s;
      intersectionSegmentPolyDepuis(A, debut, B[i + 1], 0.0f, s, trouve, X, k);
      if (!trouve) break;
      indicesA.ajouter(k);
      points.Ajouter(X);
      indicesB.ajouter(i);
      // Within one segment of B, crossings follow their distance from its start.
      for (int pos = points.Count() - 1;
           pos > 0 && indicesB[pos - 1] == i && carre(vers(debut, points[pos - 1])) > carre(vers(debut, points[pos]));
           --pos) {
        // Swaps the new crossing back past a farther one: squared distances 1, 9, 4 become 1, 4,
        // 9. indicesB needs no swap, since both entries hold i.
        const t_vect2 p = points[pos];
        points.SET_element(pos, points[pos - 1]);
        points.SET_element(pos - 1, p);
        const std::int32_t a = indicesA[pos];
        indicesA.SET_element(pos, indicesA[pos - 1]);
        indicesA.SET_element(pos - 1, a);
      }
      s = k + 1;  // k >= s, so the search always moves on
    }
  }
}

// ---------------------------------------------------------------------------
// Segment against polyline

namespace {

// Three outcomes rather than a bool, so that the search can tell a segment whose point was
// computed from one that left it untouched.
enum class Examen { Ecarte, Examine, Croise };

// One segment P0 P1 of a polyline against the segment A B (D = B - A):
// apart, too short or parallel (point untouched); examined, point then the
// crossing of the two lines; or crossing there.
Examen examinerSegment(const t_vect2& P0, const t_vect2& P1, const t_vect2& A, const t_vect2& B, const V2& D,
                       float tol, t_vect2& point) {
  const V2 a = vers(A, P0);
  const ext e1 = produitVectorielEtendu(a, D);
  const ext e2 = produitVectorielEtendu(vers(A, P1), D);
  // For a tol of 0 or more this is true only when e1 and e2 are both above tol or both below -tol.
  // The products scale with the length of A B: with a length of 10, a tol of 0.5 allows a distance
  // of 0.05.
  if ((e1 < -tol || e2 > tol) && (e1 > tol || e2 < -tol)) return Examen::Ecarte;
  const V2 seg = vers(P0, P1);
  if (carre(seg) < 1e-15L) return Examen::Ecarte;
  const ext den = produitVectorielEtendu(seg, D);
  // Segments lying on the same line stop here too, so an overlap is not reported as a crossing.
  if (std::abs(den) < 1e-15L) return Examen::Ecarte;
  try {
    // Solves (a + t * seg) x D = 0 for t, the place along P0 P1 where it meets the line A B.
    point = pointSurSegment(P0, P1, produitVectorielEtendu(D, a) / den);
  } catch (const Eintersection_droites_paralleles&) {
    point = {0.0f, 0.0f};
    throw;
  }
  float dA = distanceSigneePointDroite2d(A, P0, P1);
  float dB = distanceSigneePointDroite2d(B, P0, P1);
  // Distances under 1e-6 become zero, so an end that touches the segment within rounding is not
  // rejected by the sign test below.
  if (std::abs(dA) < 1e-6f) dA = 0.0f;
  if (std::abs(dB) < 1e-6f) dB = 0.0f;
  if (dA * dB > 0.0f) return Examen::Examine;
  // The point is on both lines, so a dot product of zero or less means it lies between the two
  // ends. With ends at 0 and 4, a point at 1 gives -1 * 3 = -3, and one at 5 gives -5 * -1 = 5.
  const bool croise =
      produitScalaireEtendu(vers(point, A), vers(point, B)) <= 0 && produitScalaireEtendu(vers(point, P0), vers(point, P1)) <= 0;
  return croise ? Examen::Croise : Examen::Examine;
}

}  // namespace

void intersectionSegmentPolyDepuis(const t_liste_vect2& poly, const t_vect2& A, const t_vect2& B, float tol, int debut,
                                   bool& trouve, t_vect2& point, int& indice) {
  // Checked before any output is written. A start past the last segment is accepted and finds
  // nothing.
  if (debut < 0) throw std::invalid_argument("intersectionSegmentPolyDepuis: negative start segment " + std::to_string(debut));
  trouve = false;
  const V2 D = vers(A, B);
  for (int j = debut; j < poly.Count() - 1 && !trouve; ++j) {
    const Examen e = examinerSegment(poly[j], poly[j + 1], A, B, D, tol, point);
    if (e == Examen::Ecarte) continue;
    // Set before the outcome is known, so indice follows the point just computed even when the
    // segment does not cross.
    indice = j;
    trouve = e == Examen::Croise;
  }
}

bool croisementDeuxSegments(const t_vect2& P0, const t_vect2& P1, const t_vect2& A, const t_vect2& B,
                            t_vect2& point) {
  // Works on a copy, because examinerSegment may write its point without a crossing, or before it
  // throws.
  t_vect2 X = point;
  if (examinerSegment(P0, P1, A, B, vers(A, B), 0.0f, X) != Examen::Croise) return false;
  point = X;
  return true;
}

void intersectionSegmentPoly(const t_liste_vect2& poly, const t_vect2& A, const t_vect2& B, bool& trouve,
                             t_vect2& point, int& indice) {
  intersectionSegmentPolyDepuis(poly, A, B, 0.0f, 0, trouve, point, indice);
}

std::vector<t_croisementSegment> croisementsSegmentPoly(const t_liste_vect2& poly, const t_vect2& A,
                                                        const t_vect2& B, float tol) {
  std::vector<t_croisementSegment> res;
  for (int s = 0; s < poly.Count() - 1;) {
    bool trouve = false;
    t_vect2 X;
    int j = s;
    intersectionSegmentPolyDepuis(poly, A, B, tol, s, trouve, X, j);
    if (!trouve) break;
    res.push_back({X, j});
    s = j + 1;  // j >= s: the search moves on
  }
  // The search yields polyline order; the stable sort reorders by distance from A and keeps that
  // order on ties.
  std::stable_sort(res.begin(), res.end(), [&A](const t_croisementSegment& a, const t_croisementSegment& b) {
    return distance2dCarre(a.point, A) < distance2dCarre(b.point, A);
  });
  return res;
}

// ---------------------------------------------------------------------------
// Projection

void projectionPointSurPolyIndice(const t_vect2& M, const t_liste_vect2& poly, int& indice, t_vect2& point) {
  // A squared distance: 1e8 is a distance of 1e4, beyond which no segment is accepted.
  float meilleure = 1e8f;
  indice = -1;
  point = M;
  for (int i = 0; i < poly.Count() - 1; ++i) {
    const t_vect2 Y = pointLePlusProcheSegment2d(M, poly[i], poly[i + 1]);
    const float d = distance2dCarre(Y, M);
    // Strict, so at a vertex shared by two segments the lower index is kept.
    if (d < meilleure) {
      meilleure = d;
      indice = i;
      point = Y;
    }
  }
}

// A failed search returns M itself; callers that must detect this need the variant with the index.
void projectionPointSurPoly(const t_vect2& M, const t_liste_vect2& poly, t_vect2& point) {
  int indice = -1;
  projectionPointSurPolyIndice(M, poly, indice, point);
}
