/*
 * Builds a piece outline from stretches of a zone outline, adding points to the 2D and 3D polygons
 * in step so that one index serves both. The walk filters the corner lists into walking order,
 * then matches them as it goes. Removing repeated points shifts the stored indices too.
 */
#include "zones/outlines/kv_contourPiece.h"

#include "geometry/vectors/VectorMath.h"

#include <stdexcept>
#include <string>

bool memePoint2d(const t_vect2& a, const t_vect2& b) { return egaliteTolerante2d(a, b, 1e-5f); }

t_liste_indice filtrerIndicesSurParcours(const t_liste_indice& p_indices, int s, int e, bool d) {
  t_liste_indice l;
  for (int k = 0; k < p_indices.Count(); ++k) {
    const int v = p_indices[k];
    const int a = d ? s : e;
    const int b = d ? e : s;
    // A backward walk from s to e covers the same indices as a forward one from e to s, hence the
    // swap. When a > b the stretch wraps: with a = 8 and b = 2, 9 and 1 are kept, 5 is not.
    if (a <= b ? (a <= v && v <= b) : (v >= a || v <= b)) l.ajouter(v);
  }
  trierIndicesDepuis(l, s, d);
  return l;
}

t_liste_indice parcourirContour(const t_contourReference& p_zone, int s, int e, bool d, t_polygone_2d& p_2d,
                                t_polygone_3d& p_3d, t_liste_indice& p_coins, t_liste_indice& p_coinsRecou) {
  const t_polygone_2d& P2 = p_zone.projete;
  const t_polygone_3d& P3 = p_zone.polygone;
  const int n = P2.Count();
  if (s < 0 || s >= n || e < 0 || e >= n || P3.Count() != n) {
    throw std::out_of_range("Outline walk from " + std::to_string(s) + " to " + std::to_string(e) +
                            " on an outline of " + std::to_string(n) + " points");
  }
  t_liste_indice rencontres;
  if (s == e) return rencontres;
  const t_liste_indice coins = filtrerIndicesSurParcours(p_zone.coins, s, e, d);
  const t_liste_indice recou = filtrerIndicesSurParcours(p_zone.coinsRecou, s, e, d);
  int kc = 0;
  int kr = 0;
  // Runs after each append, so q is the new point's index. Testing only the next corner suffices
  // because both lists are in walking order.
  const auto noter = [&](int i) {
    const int q = p_2d.Count() - 1;
    if (kc < coins.Count() && coins[kc] == i) {
      p_coins.ajouter(q);
      rencontres.ajouter(q);
      ++kc;
    }
    if (kr < recou.Count() && recou[kr] == i) {
      p_coinsRecou.ajouter(q);
      ++kr;
    }
  };
  int i = s;
  if (d) {
    // The forward walk does not append s; a corner there would block the cursor and hide the later
    // ones.
    if (kc < coins.Count() && coins[kc] == s) ++kc;
    if (kr < recou.Count() && recou[kr] == s) ++kr;
    // The closing point is walked too; its repeat goes with the doubles.
    for (int pas = 0; pas <= n && i != e; ++pas) {
      int j = i;
      p_2d.Ajouter(P2.Point_suivant(i, false));
      p_3d.ajouter(P3.Point_suivant(j));
      noter(i);
    }
  } else {
    for (int pas = 0; pas <= n && i != e; ++pas) {
      p_2d.Ajouter(P2[i]);
      p_3d.ajouter(P3[i]);
      noter(i);
      int j = i;
      P2.Point_precedent(i, false);
      P3.Point_precedent(j);
    }
  }
  return rencontres;
}

namespace {

void abaisserAuDela(t_liste_indice& p_indices, int i) {
  for (int k = 0; k < p_indices.Count(); ++k) {
    // An index on the removed point moves to its equal before it: when point 4 goes, 4 becomes 3
    // and 7 becomes 6.
    if (p_indices[k] >= i) p_indices.SET_element(k, p_indices[k] - 1);
  }
}

}  // namespace

void retirerPointsDoublesContour(t_contourPiece& p) {
  for (int i = 1; i < p.contour2d.Count() - 1;) {
    if (!memePoint2d(p.contour2d[i], p.contour2d[i - 1])) {
      ++i;
      continue;
    }
    p.contour2d.supprimer_element(i);
    p.contour3d.supprimer_element(i);
    // The entrees and sorties lists are left alone because they number zone outline segments.
    for (t_liste_indice* l : {&p.coins, &p.coinsRecou, &p.debuts, &p.fins, &p.virtuelles}) abaisserAuDela(*l, i);
  }
}

void retirerPointsDoublesCoins(t_polygone_2d& p_2d, t_polygone_3d& p_3d) {
  for (int i = 1; i < p_2d.Count();) {
    if (!memePoint2d(p_2d[i], p_2d[i - 1])) {
      ++i;
      continue;
    }
    p_2d.supprimer_element(i);
    if (i < p_3d.Count()) p_3d.supprimer_element(i);
  }
}
