#include "zones/outlines/kv_contourFille.h"

#include "geometry/vectors/VectorMath.h"

#include <stdexcept>
#include <string>

namespace {

bool memePoint(const t_vect3& a, const t_vect3& b) { return egaliteTolerante3d(a, b, 1e-5f); }

// The indices without their closing entry, in the order the backward walk
// from s meets them: descending, starting at the first one not above s.
t_liste_indice ordreDeMarche(const t_liste_indice& p_indices, int s) {
  t_liste_indice l = p_indices;
  if (l.Count() > 0) l.supprimer_element(l.Count() - 1);
  trierIndicesDepuis(l, s, false);
  return l;
}

// 0 first and the last index last, then the closing index.
void fermerIndices(t_liste_indice& p_indices, int p_dernier) {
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
  int precedent = e;  // the last outline point taken: P[e] while none is
  for (int c = s; c != e; c = c == 0 ? dernier : c - 1) {
    f.polygone.ajouter(P[c]);
    precedent = c;
    const int q = f.polygone.Count() - 1;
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
  fermerIndices(f.indices_coins, q);
  fermerIndices(f.indices_coinsAvecRecou, q);
  f.polygone.ajouter(f.polygone[0]);
  f.coins = pointsAux(f.polygone, f.indices_coins);
  f.coinsAvecRecou = pointsAux(f.polygone, f.indices_coinsAvecRecou);
  return f;
}

void completerContourEnfant(t_contour_zone& p_enfant, t_couture& p_coutureZone,
                            [[maybe_unused]] t_interfaceNoeudZone& p_parent, [[maybe_unused]] float p_demiRecou) {
  t_polygone_3d polygone = p_enfant.polygone();
  if (polygone.Count() < 2) return;
  polygone.supprimer_element(polygone.Count() - 1);
  const t_polygone_3d& couture = p_coutureZone.Getpolygone3d();
  const int m = couture.Count();
  if (m > 2) {
    const t_vect3& premier = couture[0];
    const bool avant = distance3d(polygone[polygone.Count() - 1], premier) < distance3d(polygone[0], premier);
    for (int k = 1; k < m - 1; ++k) polygone.ajouter(couture[avant ? k : m - 1 - k]);
  }
  polygone.ajouter(polygone[0]);
  const int fermeture = polygone.Count() - 1;
  // The child's half of the seam overlap is laid beyond the seam by the
  // seam overlaps of panel and child outlines, built with them.

  t_liste_indice coins = p_enfant.indices_coins();
  if (coins.Count() > 0) coins.supprimer_element(coins.Count() - 1);
  coins.ajouter(fermeture);
  coins.trierEtRetirerDoublon();
  // The old closing entry would name the seam's first inner point.
  t_liste_indice recou = p_enfant.indices_coinsAvecRecou();
  if (recou.Count() > 0) recou.supprimer_element(recou.Count() - 1);
  recou.trierEtRetirerDoublon();
  recou.ajouter(fermeture);

  p_enfant.Setcoins(pointsAux(polygone, coins));
  p_enfant.SetcoinsAvecRecou(pointsAux(polygone, recou));
  p_enfant.Setpolygone(std::move(polygone));
  p_enfant.Setindices_coins(std::move(coins));
  p_enfant.Setindices_coinsAvecRecou(std::move(recou));
  p_enfant.invalider();
}
