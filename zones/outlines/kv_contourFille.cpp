/*
 * Builds a child zone's outline in two passes. The first walks the parent's closed polygon
 * backwards between the two seam ends and records, for corners and overlap corners alike,
 * positions in the new polygon rather than in the parent's. The second reads that child back,
 * replaces its straight closing edge with the seam's points, optionally applies the half overlap,
 * then writes everything back. Index lists are settled first and the corner polygons read from
 * them, so each change of the polygon's length has to be followed by a new closing index.
 */
#include "zones/outlines/kv_contourFille.h"

#include "geometry/vectors/VectorMath.h"
#include "geometry/vectors/kv_polygonesIntersections.h"

#include <utility>

#include <stdexcept>
#include <string>

namespace {

bool memePoint(const t_vect3& a, const t_vect3& b) { return egaliteTolerante3d(a, b, 1e-5f); }

// The indices without their closing entry, in the order the backward walk
// from s meets them: descending, starting at the first one not above s.
t_liste_indice ordreDeMarche(const t_liste_indice& p_indices, int s) {
  // The walk runs over 0 to Count() - 2 and never visits the closing index. Left in, that entry
  // would hold up the matching cursor: with 5 points and s = 1 the order would be 1, 0, 4, 3, 2,
  // and corners 3 and 2 would be missed.
  t_liste_indice l = p_indices;
  if (l.Count() > 0) l.supprimer_element(l.Count() - 1);
  trierIndicesDepuis(l, s, false);
  return l;
}

// 0 first and the last index last, then the closing index.
void fermerIndices(t_liste_indice& p_indices, int p_dernier) {
  // Called before the closing point is added, so p_dernier + 1 names a point still to come. With
  // p_dernier = 4, {1, 3} becomes {0, 1, 3, 4, 5}.
  if (p_indices.Count() == 0 || p_indices[0] != 0) p_indices.inserer(0, 0);
  if (p_indices[p_indices.Count() - 1] != p_dernier) p_indices.ajouter(p_dernier);
  p_indices.ajouter(p_dernier + 1);
}

t_polygone_3d pointsAux(const t_polygone_3d& p_polygone, const t_liste_indice& p_indices) {
  t_polygone_3d points;
  for (const int i : p_indices) points.ajouter(p_polygone[i]);
  return points;
}

}  // namespace

t_contourFille construireContourFille(const t_polygone_3d& P, const t_liste_indice& C, const t_liste_indice& R,
                                      const t_vect3& S, const t_vect3& E, int s, int e) {
  const int dernier = P.Count() - 2;  // the last point before the closing one
  if (s < 0 || s > dernier || e < 0 || e > dernier) {
    throw std::out_of_range("Zone seam ends on outline segments " + std::to_string(s) + " and " + std::to_string(e) +
                            " of an outline of " + std::to_string(P.Count()) + " points");
  }
  const t_liste_indice coins = ordreDeMarche(C, s);
  const t_liste_indice recou = ordreDeMarche(R, s);
  int kc = 0;
  int kr = 0;
  t_contourFille f;
  if (!memePoint(S, P[s])) f.polygone.ajouter(S);
  // When s equals e the loop takes nothing, and E is then compared with P[e], the vertex that
  // starts its own segment.
  int precedent = e;  // the last outline point taken: P[e] while none is
  // Point e is excluded because E lies after it on its segment. With dernier = 3, s = 1 and e = 2,
  // the walk takes 1, 0, 3.
  for (int c = s; c != e; c = c == 0 ? dernier : c - 1) {
    f.polygone.ajouter(P[c]);
    precedent = c;
    const int q = f.polygone.Count() - 1;
    // The cursor advances only on a match, which works because the list is in the walk's own
    // order.
    if (kc < coins.Count() && coins[kc] == c) {
      f.indices_coins.ajouter(q);
      ++kc;
    }
    if (kr < recou.Count() && recou[kr] == c) {
      f.indices_coinsAvecRecou.ajouter(q);
      ++kr;
    }
  }
  if (!memePoint(E, P[precedent])) f.polygone.ajouter(E);
  if (f.polygone.Count() == 0) {
    throw std::invalid_argument("A zone seam whose two ends lie on one outline vertex encloses no zone");
  }
  const int q = f.polygone.Count() - 1;
  // Both lists must be closed before the first point is repeated, as q is the last distinct point;
  // pointsAux comes after, since it reads index q + 1.
  fermerIndices(f.indices_coins, q);
  fermerIndices(f.indices_coinsAvecRecou, q);
  f.polygone.ajouter(f.polygone[0]);
  f.coins = pointsAux(f.polygone, f.indices_coins);
  f.coinsAvecRecou = pointsAux(f.polygone, f.indices_coinsAvecRecou);
  return f;
}

namespace {

// The parent outline segment a zone seam end lies on: where the line
// through that end along the seam's first (last) distinct direction meets
// the outline nearest to the end; p_repli when it meets none.
int segmentAuBout(const t_polygone_2d& Q, bool p_debut, const t_polygone_2d& p_contour, int p_repli) {
  const int m = Q.Count();
  const int bout = p_debut ? 0 : m - 1;
  const int pas = p_debut ? 1 : -1;
  for (int j = bout + pas; j >= 0 && j < m; j += pas) {
    // A point coinciding with the end would give a null direction, so the search moves inward; if
    // all coincide, the fallback is returned.
    if (egaliteTolerante2d(Q[j], Q[bout], 1e-5f)) continue;
    const t_vect2 D = p_debut ? t_vect2{Q[j].x - Q[bout].x, Q[j].y - Q[bout].y}
                              : t_vect2{Q[bout].x - Q[j].x, Q[bout].y - Q[j].y};
    t_liste_indice indices;
    t_liste_vect2 points;
    intersectionsDroitePoly(p_contour, Q[bout], D, indices, points);
    int meilleur = p_repli;
    float dmin = 0.0f;
    for (int k = 0; k < points.Count(); ++k) {
      const float d = distance2dCarre(points[k], Q[bout]);
      if (k == 0 || d < dmin) {
        dmin = d;
        meilleur = indices[k];
      }
    }
    return meilleur;
  }
  return p_repli;
}

}  // namespace

void completerContourEnfant(t_contour_zone& p_enfant, t_couture& p_coutureZone, t_zoneRecou& p_parent,
                            float p_demiRecou) {
  t_polygone_3d polygone = p_enfant.polygone();
  if (polygone.Count() < 2) return;
  polygone.supprimer_element(polygone.Count() - 1);
  const t_polygone_3d& couture = p_coutureZone.Getpolygone3d();
  const int m = couture.Count();
  const int debut = polygone.Count() - 1;
  bool avant = true;
  if (m > 0) {
    const t_vect3& premier = couture[0];
    // Tells which way the seam continues from the child's last point; a tie counts as reversed.
    avant = distance3d(polygone[polygone.Count() - 1], premier) < distance3d(polygone[0], premier);
    // The seam's two ends are already in the child, so only inner points are added. With m = 4 and
    // a reversed seam, these are points 2, then 1.
    for (int k = 1; k < m - 1; ++k) polygone.ajouter(couture[avant ? k : m - 1 - k]);
  }
  polygone.ajouter(polygone[0]);
  const int fermeture = polygone.Count() - 1;

  t_liste_indice coins = p_enfant.indices_coins();
  if (coins.Count() > 0) coins.supprimer_element(coins.Count() - 1);
  coins.ajouter(fermeture);
  coins.trierEtRetirerDoublon();
  // The old closing entry would name the seam's first inner point.
  t_liste_indice recou = p_enfant.indices_coinsAvecRecou();
  if (recou.Count() > 0) recou.supprimer_element(recou.Count() - 1);
  // Copied before the overlap is applied, so corners added there reach the corner polygon but not
  // this list; only its closing entry changes later.
  t_liste_indice indicesCoins = coins;

  if (p_demiRecou > 0.0f && m >= 2) {
    t_contourPiece P;
    P.contour3d = polygone;
    P.contour2d = p_parent.plan.Projeter_Poly3d_Sur_PlanRef(polygone);
    P.coins = coins;
    P.coinsRecou = recou;
    P.debuts.ajouter(debut);
    P.fins.ajouter(fermeture);
    const t_polygone_2d Q = p_parent.plan.Projeter_Poly3d_Sur_PlanRef(couture);
    int entree = segmentAuBout(Q, true, p_parent.contour.projete, p_coutureZone.ip1());
    int sortie = segmentAuBout(Q, false, p_parent.contour.projete, p_coutureZone.ip2());
    // The entry segment goes with debut, where the child's outline meets the seam, so a reversed
    // seam exchanges the two.
    if (!avant) std::swap(entree, sortie);
    P.entrees.ajouter(entree);
    P.sorties.ajouter(sortie);
    appliquerRecouvrementsCoutures(P, false, {{&p_coutureZone, avant}}, p_parent);
    polygone = std::move(P.contour3d);
    coins = std::move(P.coins);
    recou = std::move(P.coinsRecou);
    coins.trierEtRetirerDoublon();
  }
  recou.trierEtRetirerDoublon();
  // The overlap may have changed the number of points, so the closing index is taken again from
  // the final polygon.
  const int dernier = polygone.Count() - 1;
  if (recou.Count() == 0 || recou[recou.Count() - 1] != dernier) recou.ajouter(dernier);
  coins.SET_element(coins.Count() - 1, dernier);
  indicesCoins.SET_element(indicesCoins.Count() - 1, dernier);

  polygone.SET_element(dernier, polygone[0]);
  t_polygone_3d coinsPoly = pointsAux(polygone, coins);
  t_polygone_3d recouPoly = pointsAux(polygone, recou);
  // The closing index already repeats polygon point 0; this also closes the corner polygon when
  // its first corner is another point.
  coinsPoly.SET_element(coinsPoly.Count() - 1, coinsPoly[0]);
  recouPoly.SET_element(recouPoly.Count() - 1, recouPoly[0]);
  p_enfant.Setcoins(std::move(coinsPoly));
  p_enfant.SetcoinsAvecRecou(std::move(recouPoly));
  p_enfant.Setpolygone(std::move(polygone));
  p_enfant.Setindices_coins(std::move(indicesCoins));
  p_enfant.Setindices_coinsAvecRecou(std::move(recou));
  p_enfant.invalider();
}
