/*
 * Cuts a patch out of a panel or a zone along a curve given in the plane and in 3D. Both entry
 * points lay the curve first in a t_contourPiece, so its ends are the first two corners, then walk
 * the surrounding outline from the curve's end back to its start. terminer closes and tidies the
 * piece, and resultat turns it into a t_sousPatch. The seam and virtual-seam stretches are then
 * chosen by the rank of the corners, which is why the curve has to come first.
 */
#include "zones/outlines/kv_contourPatch.h"

#include "geometry/segments/PolyIndexe.h"
#include "geometry/vectors/VectorMath.h"
#include "geometry/vectors/kv_polygonesIntersections.h"
#include "zones/outlines/kv_contourInterne.h"

#include <vector>

namespace {

float longueur3d(const t_polygone_3d& P, int a, int b) {
  float l = 0.0f;
  for (int i = a; i < b && i + 1 < P.Count(); ++i) l += distance3d(P[i], P[i + 1]);
  return l;
}

void paire(t_liste_entiers& l, int a, int b) {
  l.ajouter(a);
  l.ajouter(b);
}

// The pair (c[t], c[t + 1]) of the longest 3D stretch for t in [t0, t1]
// (the first of equals).
void paireLaPlusLongue(t_liste_entiers& l, const t_liste_indice& c, const t_polygone_3d& P, int t0, int t1) {
  int meilleur = -1;
  float lmax = -1.0f;
  for (int t = t0; t <= t1 && t + 1 < c.Count(); ++t) {
    const float x = longueur3d(P, c[t], c[t + 1]);
    if (x > lmax) {
      lmax = x;
      meilleur = t;
    }
  }
  if (meilleur >= 0) paire(l, c[meilleur], c[meilleur + 1]);
}

// Closes the piece, drops its repeated points and corners, and ends the
// corner list with the closing point.
void terminer(t_contourPiece& p) {
  if (p.contour2d.Count() > 1 && !memePoint2d(p.contour2d[0], p.contour2d[p.contour2d.Count() - 1])) {
    p.contour2d.fermer();
    p.contour3d.fermer();
  }
  retirerPointsDoublesContour(p);
  p.coins.trierEtRetirerDoublon();
  const int fermeture = p.contour2d.Count() - 1;
  // The stretch rules count corners from both ends of the list, so its last entry has to be the
  // closing point even when the walk did not record it.
  if (fermeture > 0 && (p.coins.Count() == 0 || p.coins[p.coins.Count() - 1] != fermeture)) {
    p.coins.ajouter(fermeture);
  }
}

t_sousPatch resultat(t_contourPiece&& p) {
  // Corners are copied out by position first, because the outlines they index are moved away
  // below.
  t_sousPatch s;
  for (int k = 0; k < p.coins.Count(); ++k) {
    s.coins.Ajouter(p.contour2d[p.coins[k]]);
    s.coins3d.ajouter(p.contour3d[p.coins[k]]);
  }
  s.contour = std::move(p.contour2d);
  s.contour3d = std::move(p.contour3d);
  return s;
}

// The seam and virtual-seam stretches of a sub-patch from its corners c (n
// entries, the last the closing point) and the panel's seam row of r
// entries.
void tronconsDansPanneau(int r, const t_liste_indice& c, const t_polygone_3d& P, t_sousPatch& s) {
  const int n = c.Count();
  if (n < 2) return;
  // The row holds two entries per seam, so 4 means a panel between two seams. Four corners,
  // closing one included, leave two sides beside the curve: the curve counts as the seam and the
  // longer side as virtual, the closing side on a tie. With five or more, the sides next to the
  // curve at both its ends are the seams.
  if (r == 4) {
    if (n == 4) {
      paire(s.positions, c[0], c[1]);
      if (longueur3d(P, c[2], c[3]) >= longueur3d(P, c[1], c[2])) {
        paire(s.virtuelles, c[2], c[3]);
      } else {
        paire(s.virtuelles, c[1], c[2]);
      }
    } else if (n < 4) {
      paire(s.positions, c[0], c[1]);
    } else {
      paire(s.positions, c[1], c[2]);
      paire(s.positions, c[n - 2], c[n - 1]);
    }
  } else if (r == 2) {
    if (n >= 3) paire(s.positions, c[1], c[2]);
    paire(s.virtuelles, c[n - 2], c[n - 1]);
  } else if (r == 0) {
    if (n == 5) {
      paire(s.virtuelles, c[1], c[2]);
      paire(s.virtuelles, c[3], c[4]);
    } else {
      paire(s.virtuelles, c[n - 2], c[n - 1]);
      // Ending at n - 3 keeps the closing side, already stored, from being picked a second time.
      paireLaPlusLongue(s.virtuelles, c, P, 0, n - 3);
    }
  }
}

void ajouterPoint(t_contourPiece& p, const t_vect2& a, const t_vect3& b) {
  p.contour2d.Ajouter(a);
  p.contour3d.ajouter(b);
}

}  // namespace

t_liste_indice indicesCoinsSurContour(const t_polygone_2d& p_contour, const t_polygone_2d& p_coins) {
  std::vector<t_vect2> restants;
  for (int k = 0; k + 1 < p_coins.Count(); ++k) restants.push_back(p_coins[k]);
  t_liste_indice r;
  for (int i = 0; i + 1 < p_contour.Count(); ++i) {
    for (auto it = restants.begin(); it != restants.end(); ++it) {
      if (memePoint2d(p_contour[i], *it)) {
        r.ajouter(i);
        // A matched corner is used up, so a second outline point at the same place does not list
        // it again; the loop must stop here because erase invalidates the iterator.
        restants.erase(it);
        break;
      }
    }
  }
  return r;
}

std::optional<t_sousPatch> sousPatchDansPanneau(const t_polygone_2d& C2, const t_polygone_3d& C3,
                                                const t_panneauPourPatch& F) {
  if (C2.Count() < 2 || C3.Count() != C2.Count() || F.contour.Count() < 3) return std::nullopt;
  t_polygone_2d prolongee = C2;
  // Lengthening the curve by 1e-5 lets one that stops right on the panel's outline still cross it.
  prolongee.prolongerDe(1e-5f, true, true);
  t_liste_indice ia;
  t_liste_indice ib;
  t_liste_vect2 points;
  intersectionsPolyPolyIndexees(F.contour, prolongee, ia, points, ib);

  if (points.Count() < 2) {
    // The curve does not cut through the panel, so the patch takes the panel whole or not at all:
    // whole when the centre of its corners lies on the curve's right.
    if (F.coinsRecou.Count() == 0 || !prolongee.EstADroite(F.coinsRecou.BaryPoints())) return std::nullopt;
    t_sousPatch s;
    s.contour = F.contour;
    s.contour3d = F.contour3d;
    s.coins = F.coinsRecou;
    s.coins3d = F.coinsRecou3d;
    s.positions = F.positions;
    s.virtuelles = F.virtuelles;
    return s;
  }

  const int dernier = points.Count() - 1;
  const int a0 = ia[0];
  const int a1 = ia[dernier];
  const int c0 = ib[0];
  const int c1 = ib[dernier];
  const t_vect2 X0 = points[0];
  const t_vect2 X1 = points[dernier];
  // A crossing's 3D point lies on the patch's own segment (not the
  // prolonged one) at the same ratio.
  const auto en3d = [&](const t_vect2& X, int c) {
    return interpolerSegment3dSelon2d(C2[c], C2[c + 1], X, C3[c], C3[c + 1]);
  };

  t_contourPiece P;
  // The crossing is left out when it coincides with the first curve vertex kept, which would
  // double the point. With c0 = 2 and c1 = 5, vertices 3, 4 and 5 stand between the crossings;
  // with c0 = c1 there are none and both crossings share a segment.
  if (c0 + 1 > c1 || !memePoint2d(C2[c0 + 1], X0)) ajouterPoint(P, X0, en3d(X0, c0));
  for (int i = c0 + 1; i <= c1; ++i) ajouterPoint(P, C2[i], C3[i]);
  if (!memePoint2d(P.contour2d[P.contour2d.Count() - 1], X1)) ajouterPoint(P, X1, en3d(X1, c1));
  P.coins.ajouter(0);
  P.coins.ajouter(P.contour2d.Count() - 1);

  const t_contourReference panneau{F.contour, F.contour3d, indicesCoinsSurContour(F.contour, F.coinsRecou), {}};
  // The walk that would leave the piece on the curve's left, reversed.
  const bool d = !sensParcoursCote(F.contour, P.contour2d[0], P.contour2d[P.contour2d.Count() - 1], a0, a1);
  parcourirContour(panneau, a1, a0, d, P.contour2d, P.contour3d, P.coins, P.coinsRecou);
  terminer(P);

  const t_liste_indice coins = P.coins;
  t_sousPatch s = resultat(std::move(P));
  tronconsDansPanneau(F.positions.Count(), coins, s.contour3d, s);
  return s;
}

t_sousPatch patchDansZone(const t_polygone_2d& C2, const t_polygone_3d& C3, int p_ip1, int p_ip2,
                          const t_contourReference& Z, const t_vect2& p_origine) {
  t_contourPiece P;
  // The first pass walks forward and is kept if p_origine falls outside the patch; otherwise the
  // piece is rebuilt from nothing with the backward walk, and that result stands whichever side
  // the origin is on.
  for (int passe = 0; passe < 2; ++passe) {
    P = t_contourPiece{};
    for (int i = 0; i < C2.Count() && i < C3.Count(); ++i) ajouterPoint(P, C2[i], C3[i]);
    if (P.contour2d.Count() == 0) return t_sousPatch{};
    P.coins.ajouter(0);
    P.coins.ajouter(P.contour2d.Count() - 1);
    parcourirContour(Z, p_ip2, p_ip1, passe == 0, P.contour2d, P.contour3d, P.coins, P.coinsRecou);
    terminer(P);
    retirerPointsDoublesContour(P);
    if (!P.contour2d.est_interieur(p_origine)) break;
  }
  const t_liste_indice c = P.coins;
  t_sousPatch s = resultat(std::move(P));
  if (c.Count() >= 2) paire(s.positions, c[0], c[1]);
  // Starting at 1 skips the curve itself, and the closing side is included. With three corners the
  // outline gives a single side and no virtual seam is stored.
  if (c.Count() >= 4) paireLaPlusLongue(s.virtuelles, c, s.contour3d, 1, c.Count() - 2);
  return s;
}
