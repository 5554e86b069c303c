/*
 * Builds one panel's closed outline as a plane point list and a parallel 3D one, with positions
 * into both for corners, seams and virtual seams. calculerContourInterne picks the bounding seams,
 * lays the first at the head of a t_contourPiece, then walks the zone outline from its end,
 * through a second seam if there is one, back to its start. The outline without overlaps is copied
 * out before the overlaps change the piece; after that the virtual seams are shifted, re-attached
 * and snapped, in that order. Layers around a reference point go through calculerEtage, which
 * applies no overlaps.
 */
#include "zones/outlines/kv_contourInterne.h"

#include "geometry/vectors/VectorMath.h"

#include <numbers>
#include <stdexcept>
#include <string>

namespace {

t_vect2 bout2d(const t_couture& c, float t) { return vect3VersVect2(c.Point_a_courbe(t)); }

float longueur3d(const t_polygone_3d& P, int a, int b) {
  float l = 0.0f;
  for (int i = a; i < b; ++i) l += distance3d(P[i], P[i + 1]);
  return l;
}

// Steps forward from x to y round n vertices.
int ecart(int x, int y, int n) { return ((y - x) % n + n) % n; }

// The zone's own virtual seams: the two short sides of a four-cornered
// zone, else the closing side and the longest side (the first of equals).
void virtuellesZone(const t_liste_indice& c, const t_polygone_3d& P3, t_liste_entiers& v) {
  const int m = c.Count();
  // Five entries are four corners plus the closing one, so the pairs stored are (c[1], c[2]) and
  // (c[3], c[4]), two opposite sides.
  if (m == 5) {
    for (int k : {1, 2, 3, 4}) v.ajouter(c[k]);
    return;
  }
  if (m < 2) return;
  v.ajouter(c[m - 2]);
  v.ajouter(c[m - 1]);
  int meilleur = -1;
  float lmax = -1.0f;
  // Stopping at m - 3 leaves out the closing side stored just above: with m = 7 the sides tried
  // start at c[0] to c[4]. Starting lmax at -1 lets even a side of zero length be chosen.
  for (int i = 0; i <= m - 3; ++i) {
    const float l = longueur3d(P3, c[i], c[i + 1]);
    if (l > lmax) {
      lmax = l;
      meilleur = i;
    }
  }
  if (meilleur >= 0) {
    v.ajouter(c[meilleur]);
    v.ajouter(c[meilleur + 1]);
  }
}

void fermerSiOuvert(t_contourPiece& p) {
  if (p.contour2d.Count() > 1 && !memePoint2d(p.contour2d[0], p.contour2d[p.contour2d.Count() - 1])) {
    p.contour2d.fermer();
    p.contour3d.fermer();
  }
}

// Of a lone corner c met by the walk, the longer stretch beside it.
void virtuelleSeule(t_contourPiece& p) {
  if (p.virtuelles.Count() != 1) return;
  const int c = p.virtuelles[0];
  // The piece must already be closed and its first seam recorded in fins. With the seam ending at
  // 5, the corner at 14 and the closing point at 20, the 3D length from 14 to 20 is weighed
  // against that from 5 to 14; a tie keeps the stretch that starts at the seam's end.
  const int fermeture = p.contour3d.Count() - 1;
  const int finA = p.fins[0];
  p.virtuelles.vider();
  if (longueur3d(p.contour3d, c, fermeture) > longueur3d(p.contour3d, finA, c)) {
    p.virtuelles.ajouter(c);
    p.virtuelles.ajouter(fermeture);
  } else {
    p.virtuelles.ajouter(finA);
    p.virtuelles.ajouter(c);
  }
}

void marcher(const t_contourReference& z, int s, int e, bool d, t_contourPiece& p, bool p_virtuelles) {
  const t_liste_indice met = parcourirContour(z, s, e, d, p.contour2d, p.contour3d, p.coins, p.coinsRecou);
  if (!p_virtuelles) return;
  for (int k = 0; k < met.Count(); ++k) p.virtuelles.ajouter(met[k]);
}

// A virtual seam that ended at a bounding seam's end ends where that
// seam's overlap now meets the outline. Left at the seam's end, which the
// overlap took off the outline's corners, it went on to the nearest sharp
// point, or to the point turning most within reach: past the overlap's
// corner when the seam meets the edge at a slant, so that the virtual seam
// folded back along the overlap and the panel developed with spikes. The
// seams' positions and the virtual seams before the overlaps, on an outline
// of p_nb points.
void suivreRecouvrements(const t_liste_indice& p_debuts, const t_liste_indice& p_fins,
                         const t_liste_indice& p_virtuelles, int p_nb, t_contourPiece& p) {
  const int fermeture = p_nb - 1;
  for (int j = 0; j < p.virtuelles.Count(); ++j) {
    // Read in the numbering from before the overlaps, which p_debuts and p_fins share;
    // p.virtuelles has already been shifted by the caller and just receives the result.
    const int v = p_virtuelles[j];
    for (int s = 0; s < p.debuts.Count(); ++s) {
      if (p.debuts[s] == p_debuts[s] && p.fins[s] == p_fins[s]) continue;
      // Position 0 and the closing position name the same point, so a virtual seam ending at 20 on
      // a 21-point outline belongs to the seam that starts at 0.
      if (v == p_debuts[s] || (p_debuts[s] == 0 && v == fermeture)) {
        p.virtuelles.SET_element(j, p.debuts[s]);
      } else if (v == p_fins[s]) {
        p.virtuelles.SET_element(j, p.fins[s]);
      }
    }
  }
}

// Virtual seams end at sharp points of the outline, never past each other
// or past a corner of the whole sail.
void accrocherVirtuelles(t_contourPiece& p, const t_polygone_2d& p_coinsRacine) {
  t_liste_indice coinsVoile;
  for (int k = 0; k < p_coinsRacine.Count(); ++k) {
    const int i = p.contour2d.trouveIndicePointPlusProche(p_coinsRacine[k]);
    // A sail corner counts when an outline point lies within 1e-5 of it (1e-10 squared); otherwise
    // it is not on this panel and its nearest point must not become a stop.
    if (i >= 0 && distance2dCarre(p.contour2d[i], p_coinsRacine[k]) < 1e-10f) coinsVoile.ajouter(i);
  }
  // Each end is written back at once, so the ends handled later get the moved positions of the
  // earlier ones as stops, not the old ones.
  for (int j = 0; j < p.virtuelles.Count(); ++j) {
    t_liste_indice arret;
    for (int k = 0; k < p.virtuelles.Count(); ++k) {
      if (k != j) arret.ajouter(p.virtuelles[k]);
    }
    for (int k = 0; k < coinsVoile.Count(); ++k) arret.ajouter(coinsVoile[k]);
    const int v = p.contour2d.FindPositionPointAnguleuxPlusProche(p.virtuelles[j], std::numbers::pi_v<float> / 5.0f,
                                                                   0.05f, p.contour2d.Count(), false, true, true, -1,
                                                                   &arret);
    p.virtuelles.SET_element(j, v);
  }
}

void polygonesCoins(const t_contourPiece& p, const t_liste_indice& idx, t_polygone_2d& c2, t_polygone_3d& c3) {
  for (int k = 0; k < idx.Count(); ++k) {
    const int i = idx[k];
    if (i < 0 || i >= p.contour2d.Count()) continue;
    c2.Ajouter(p.contour2d[i]);
    c3.ajouter(p.contour3d[i]);
  }
  c2.fermer();
  c3.fermer();
}

t_liste_entiers entrelacer(const t_liste_indice& debuts, const t_liste_indice& fins) {
  t_liste_entiers l;
  for (int k = 0; k < debuts.Count(); ++k) {
    l.ajouter(debuts[k]);
    l.ajouter(fins[k]);
  }
  return l;
}

t_liste_entiers versEntiers(const t_liste_indice& l) {
  t_liste_entiers r;
  for (int k = 0; k < l.Count(); ++k) r.ajouter(l[k]);
  return r;
}

// The whole zone as one panel.
t_contourPiece zoneEntiere(t_zonePanneaux& z) {
  t_contourPiece p;
  const t_contourReference& Z = z.zone.contour;
  p.contour2d = Z.projete;
  p.contour3d = Z.polygone;
  p.coins = Z.coins;
  p.coinsRecou = Z.coinsRecou;
  return p;
}

t_panneauCalcule calculerEtage(int p, int t, t_zonePanneaux& z) {
  t_panneauCalcule r;
  t_contour_zone& plan = z.zone.plan;
  if (p == 0) {
    r.contour = r.contourSansRecou = z.zone.contour.projete;
    r.contour3d = r.contour3dSansRecou = z.zone.contour.polygone;
    r.coins = r.coinsRecou = plan.Getcoins_projete();
    r.coins3d = r.coinsRecou3d = plan.coins();
    virtuellesZone(plan.indices_coins(), z.zone.contour.polygone, r.virtuelles);
    return r;
  }
  t_couture& S = *z.coutures[static_cast<std::size_t>(p - 1)];
  t_contourPiece P;
  const t_polygone_3d& Q = S.Getpolygone3d();
  P.contour3d = Q;
  P.contour2d = plan.Projeter_Poly3d_Sur_PlanRef(Q);
  const int dernier = P.contour2d.Count() - 1;
  P.debuts.ajouter(0);
  P.fins.ajouter(dernier);
  for (t_liste_indice* l : {&P.coins, &P.coinsRecou}) {
    l->ajouter(0);
    l->ajouter(dernier);
  }
  // The walk runs from the seam's end back to its start; asking whether t lies between ip2 and ip1
  // picks the direction that goes past the reference point.
  const bool avant = z.zone.contour.projete.IsEntreIndice(t, S.ip2(), S.ip1(), true);
  marcher(z.zone.contour, S.ip2(), S.ip1(), avant, P, true);
  fermerSiOuvert(P);
  retirerPointsDoublesContour(P);
  P.coins.trierEtRetirerDoublon();
  P.coinsRecou.trierEtRetirerDoublon();
  polygonesCoins(P, P.coins, r.coins, r.coins3d);
  polygonesCoins(P, P.coinsRecou, r.coinsRecou, r.coinsRecou3d);
  for (t_polygone_2d* c : {&r.coins, &r.coinsRecou}) c->retirer_doublons(1e-5f);
  for (t_polygone_3d* c : {&r.coins3d, &r.coinsRecou3d}) c->retirer_doublons();
  r.contour = r.contourSansRecou = P.contour2d;
  r.contour3d = r.contour3dSansRecou = P.contour3d;
  r.positions = r.positionsSansRecou = entrelacer(P.debuts, P.fins);
  r.virtuelles = versEntiers(P.virtuelles);
  return r;
}

}  // namespace

bool ajouterCoutureAuContour(t_couture& c, bool p_inverse, t_contourPiece& p, t_contour_zone& p_plan) {
  const t_polygone_3d& Q = c.Getpolygone3d();
  const int m = Q.Count();
  const t_vect2 entree2 = bout2d(c, p_inverse ? 1.0f : 0.0f);
  const t_vect2 sortie2 = bout2d(c, p_inverse ? 0.0f : 1.0f);
  const t_vect3 entree3 = m > 0 ? Q[p_inverse ? m - 1 : 0] : c.Point_a_courbe(p_inverse ? 1.0f : 0.0f);
  const t_vect3 sortie3 = m > 0 ? Q[p_inverse ? 0 : m - 1] : c.Point_a_courbe(p_inverse ? 0.0f : 1.0f);
  p.entrees.ajouter(p_inverse ? c.ip2() : c.ip1());
  p.sorties.ajouter(p_inverse ? c.ip1() : c.ip2());
  const int n = p.contour2d.Count();
  // After a walk the piece may already end where the seam begins. That point is then kept, not
  // added twice, and the caller is told so that it can place the seam's start one position
  // earlier.
  const bool fusion = n > 0 && memePoint2d(p.contour2d[n - 1], entree2);
  if (!fusion) {
    p.contour2d.Ajouter(entree2);
    p.contour3d.ajouter(entree3);
  }
  const int dernier = p.contour2d.Count() - 1;
  const bool dejaCoin = p.coins.Count() > 0 && p.coins[p.coins.Count() - 1] >= 0 &&
                        p.coins[p.coins.Count() - 1] <= dernier &&
                        memePoint2d(p.contour2d[p.coins[p.coins.Count() - 1]], p.contour2d[dernier]);
  if (!dejaCoin) {
    p.coins.ajouter(dernier);
    p.coinsRecou.ajouter(dernier);
  }
  // Both ends are handled apart, so this copies the inner points: reversed with m = 5 it reads
  // Q[3], Q[2], Q[1].
  for (int k = 1; k < m - 1; ++k) {
    const t_vect3& X = Q[p_inverse ? m - 1 - k : k];
    p.contour2d.Ajouter(p_plan.Projeter_Point3d_Sur_PlanRef(X));
    p.contour3d.ajouter(X);
  }
  p.contour2d.Ajouter(sortie2);
  p.contour3d.ajouter(sortie3);
  p.coins.ajouter(p.contour2d.Count() - 1);
  p.coinsRecou.ajouter(p.contour2d.Count() - 1);
  return fusion;
}

bool sensParcoursCote(const t_polygone_2d& Z, const t_vect2& S, const t_vect2& E, int p_ip1, int p_ip2) {
  const int n = Z.Count() - 1;
  const t_vect2 D{E.x - S.x, E.y - S.y};
  int loin = -1;
  float dmax = -1.0f;
  float signe = 0.0f;
  // The vertex farthest from the line S-E, the one with the largest cross product, decides which
  // side is which; the vertices p_ip1 and p_ip2 are left out. A positive product puts it on the
  // left of S to E.
  for (int v = 0; v < n; ++v) {
    if (v == p_ip1 || v == p_ip2) continue;
    const float x = produitVectoriel2d(D, {Z[v].x - S.x, Z[v].y - S.y});
    if (std::fabs(x) > dmax) {
      dmax = std::fabs(x);
      loin = v;
      signe = x;
    }
  }
  if (loin < 0 || n <= 0) return true;
  // f says whether the forward walk from p_ip2 to p_ip1 passes the far vertex. With n = 10, p_ip2
  // = 7, p_ip1 = 2 and loin = 9, e is 2 out of 5 steps, so f is true: a far vertex on the left
  // then gives true, and one on the right gives false.
  const int e = ecart(p_ip2, loin, n);
  const bool f = e > 0 && e < ecart(p_ip2, p_ip1, n);
  const bool aDroite = signe <= 0.0f;
  return aDroite ? !f : f;
}

bool sensParcoursCoteCouture(t_couture& c, t_contour_zone& p_plan) {
  return sensParcoursCote(p_plan.Getpolygone_projete(), bout2d(c, 0.0f), bout2d(c, 1.0f), c.ip1(), c.ip2());
}

void sensParcoursEntreCoutures(t_couture& A, t_couture& B, t_contour_zone& p_plan, bool& d, bool& s) {
  const t_polygone_2d& Z = p_plan.Getpolygone_projete();
  const int n = Z.Count() - 1;
  t_vect2 Bs = bout2d(B, 0.0f);
  t_vect2 Be = bout2d(B, 1.0f);
  const int b1 = B.ip1();
  const int b2 = B.ip2();
  for (int essai = 0; essai < 2; ++essai) {
    const int a1 = A.ip1();
    const int a2 = A.ip2();
    const t_vect2 As = bout2d(A, 0.0f);
    const t_vect2 Ae = bout2d(A, 1.0f);
    const float dA1 = distance2dCarre(Z[a1], As);
    const float dA2 = distance2dCarre(Z[a2], Ae);
    // Both seams run between the same two segments, B's ends met at a1 and
    // a2 as given. Undecided: the seams cross, and B's end at a1 (a local
    // copy) takes A's start for the second pass.
    const auto memesSegments = [&](t_vect2& Ba1, const t_vect2& Ba2) {
      const float dB1 = distance2dCarre(Z[a1], Ba1);
      const float dB2 = distance2dCarre(Z[a2], Ba2);
      // Distances from the vertex that opens a segment order the seam ends lying on it. Here B
      // comes after A's end on one segment and before A's start on the other, so it lies ahead.
      if (dA1 >= dB1 && dA2 <= dB2) {
        d = true;
        return true;
      }
      if (dA1 <= dB1 && dA2 >= dB2) {
        d = false;
        return true;
      }
      Ba1 = As;
      return false;
    };
    if (b1 == a1 && b2 == a2) {
      s = false;
      if (memesSegments(Bs, Be)) return;
      // On the second pass the two distances at a1 are equal, so those at a2 alone decide.
      continue;
    }
    if (b2 == a1 && b1 == a2) {
      s = true;
      if (memesSegments(Be, Bs)) return;
      continue;
    }
    const auto ordre = [n](int x, int y1, int y2, int y3) {
      return ecart(x, y1, n) <= ecart(x, y2, n) && ecart(x, y2, n) <= ecart(x, y3, n);
    };
    // With n = 10, a2 = 3, b2 = 4, b1 = 7 and a1 = 9 the steps are 1, 4 and 6: B lies ahead and
    // its end is met first, so s is false.
    if (ordre(a2, b2, b1, a1)) { d = true; s = false; return; }
    if (ordre(a2, b1, b2, a1)) { d = true; s = true; return; }
    if (ordre(a1, b1, b2, a2)) { d = false; s = false; return; }
    if (ordre(a1, b2, b1, a2)) { d = false; s = true; return; }
    if (essai == 1) break;
    // The seams cross: A's end nearest an end of B is moved onto it.
    const float dist[4] = {distance2dCarre(As, Bs), distance2dCarre(As, Be), distance2dCarre(Ae, Bs),
                           distance2dCarre(Ae, Be)};
    float mini = dist[0];
    for (float x : dist) mini = std::min(mini, x);
    int k = 0;
    while (dist[k] > mini + 1e-10f) ++k;
    // The chosen end of A takes both the point and the outline position of B's end, while its
    // other end stays. Distances {4, 9, 1, 16} give k = 2: A's end moves to B's start, with
    // position b1.
    switch (k) {
      case 0: A.set_p1_p2(Bs, Ae, b1, a2); break;
      case 1: A.set_p1_p2(Be, Ae, b2, a2); break;
      case 2: A.set_p1_p2(As, Bs, a1, b1); break;
      default: A.set_p1_p2(As, Be, a1, b2); break;
    }
  }
  // Still crossing: B taken as lying ahead of A's end, entered at its start.
  d = true;
  s = false;
}

t_panneauCalcule calculerContourInterne(int p, int p_type, int p_reference, t_zonePanneaux& z) {
  const int n = static_cast<int>(z.coutures.size());
  // Four seams make 3 panels when they go in pairs and 5 for the other types; five seams make 3
  // and 6.
  const int nbPanneaux = p_type == 1 ? n / 2 + 1 : n + 1;
  if (p < 0 || p >= nbPanneaux) {
    throw std::out_of_range("Panel " + std::to_string(p) + " of a zone of " + std::to_string(nbPanneaux) + " panels");
  }
  if (p_type == 2) return calculerEtage(p, p_reference, z);
  t_contour_zone& plan = z.zone.plan;
  const t_contourReference& Z = z.zone.contour;

  t_contourPiece P;
  bool d = true;
  std::vector<t_coutureBordante> bordantes;
  if (n == 0) {
    P = zoneEntiere(z);
    virtuellesZone(plan.indices_coins(), Z.polygone, P.virtuelles);
  } else if (n == 1) {
    t_couture& S = *z.coutures[0];
    ajouterCoutureAuContour(S, false, P, plan);
    P.debuts.ajouter(0);
    P.fins.ajouter(P.contour2d.Count() - 1);
    d = sensParcoursCoteCouture(S, plan);
    if (p == 1) d = !d;
    marcher(Z, S.ip2(), S.ip1(), d, P, true);
    bordantes.push_back({&S, true});
    fermerSiOuvert(P);
    virtuelleSeule(P);
  } else {
    // A opens the outline, B is the seam it faces, and bord marks an edge panel bounded by A
    // alone. With 4 seams, type 0 gives (A, B) = (0, 1), (1, 0), (2, 1), (3, 2), (3, 2) and type 1
    // gives (0, 1), (2, 1), (3, 2); in both the first and last are edge panels.
    int a = p;
    int b = p - 1;
    bool bord = false;
    if (p == 0) {
      a = 0, b = 1, bord = true;
    } else if (p_type == 0 && p == n) {
      a = n - 1, b = n - 2, bord = true;
    } else if (p_type == 1 && n % 2 == 0 && p == n / 2) {
      a = 2 * p - 1, b = 2 * p - 2, bord = true;
    } else if (p_type == 1) {
      a = 2 * p, b = 2 * p - 1;
    }
    t_couture& A = *z.coutures[static_cast<std::size_t>(a)];
    t_couture& B = *z.coutures[static_cast<std::size_t>(b)];
    bool s = false;
    // This has to come before A is added to the piece, since it may move an end of A.
    sensParcoursEntreCoutures(A, B, plan, d, s);
    ajouterCoutureAuContour(A, false, P, plan);
    P.debuts.ajouter(0);
    P.fins.ajouter(P.contour2d.Count() - 1);
    bordantes.push_back({&A, true});
    if (bord) {
      // d leads from A towards its neighbour B, while an edge panel of type 0 lies on A's other
      // side. In pairs the edge panel lies on B's side and keeps d.
      if (p_type == 0) d = !d;
      marcher(Z, A.ip2(), A.ip1(), d, P, true);
      fermerSiOuvert(P);
      virtuelleSeule(P);
    } else {
      marcher(Z, A.ip2(), s ? B.ip1() : B.ip2(), d, P, false);
      // B's first point will take the next free position, 12 after twelve points, or the last one
      // used, 11, when it merges with the end of the walk.
      int debutB = P.contour2d.Count();
      if (ajouterCoutureAuContour(B, !s, P, plan)) --debutB;
      P.debuts.ajouter(debutB);
      P.fins.ajouter(P.contour2d.Count() - 1);
      // The flag is true for a seam laid from its start to its end, as A is, and as B is when s is
      // true.
      bordantes.push_back({&B, s});
      marcher(Z, s ? B.ip2() : B.ip1(), A.ip1(), d, P, false);
    }
  }
  fermerSiOuvert(P);
  retirerPointsDoublesContour(P);

  t_panneauCalcule r;
  r.contourSansRecou = P.contour2d;
  r.contour3dSansRecou = P.contour3d;
  r.positionsSansRecou = entrelacer(P.debuts, P.fins);

  const int avant = P.contour2d.Count();
  const t_liste_indice debuts = P.debuts, fins = P.fins, virtuelles = P.virtuelles;
  if (n > 0) appliquerRecouvrementsCoutures(P, d, bordantes, z.zone);
  // The overlaps may have moved the first point, and the closing point has to repeat it.
  if (P.contour2d.Count() > 1) P.contour2d.SET_element(P.contour2d.Count() - 1, P.contour2d[0]);
  // A panel with virtual seams has at most one bounding seam, and that seam opens the outline, so
  // points added there push the later positions on: with 21 points before and 24 after, 14 becomes
  // 17.
  const int k = P.contour2d.Count() - avant;
  if (k != 0) {
    for (int j = 0; j < P.virtuelles.Count(); ++j) P.virtuelles.SET_element(j, P.virtuelles[j] + k);
  }
  if (z.zone.regles != t_reglesPose::premieres) suivreRecouvrements(debuts, fins, virtuelles, avant, P);
  if (P.contour2d.Count() >= 2) accrocherVirtuelles(P, z.coinsRacine);

  P.coins.trierEtRetirerDoublon();
  P.coinsRecou.trierEtRetirerDoublon();
  polygonesCoins(P, P.coins, r.coins, r.coins3d);
  polygonesCoins(P, P.coinsRecou, r.coinsRecou, r.coinsRecou3d);
  retirerPointsDoublesContour(P);
  retirerPointsDoublesCoins(r.coins, r.coins3d);

  r.contour = std::move(P.contour2d);
  r.contour3d = std::move(P.contour3d);
  r.positions = entrelacer(P.debuts, P.fins);
  r.virtuelles = versEntiers(P.virtuelles);
  return r;
}
