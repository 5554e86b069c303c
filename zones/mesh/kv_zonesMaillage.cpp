// The panel mesher's entry and its first step: seam nodes from the cross
// lines or along the bounding seams, pointed ends, and the corners and
// batten ends that fall inside cells.
#include "zones/mesh/kv_zonesMaillage.h"

#include "surface/triangles/UnitTriangleSurface.h"
#include "zones/mesh/kv_zonesMaillageInterne.h"
#include "zones/tree/kv_zones.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

using namespace kv_maillage;

namespace {

// Divisions of a panel at precision factor 1.
constexpr float kDivisionsParFacteur = 40.0f;

// These two methods build their nodes straight from the outline's stretches. Every other method
// goes through the list of cross lines.
bool estCoutureACouture(t_methode_maillage m) {
  return m == t_methode_maillage::MAILLAGE_COUTURE || m == t_methode_maillage::MAILLAGE_COUTURE_PLUS;
}

// The triple (i, is, r) names a place on an outline edge: r = 0 gives point i, r = 1 gives point
// is. It holds indices, not coordinates, so a cut found on the 2D outline can be read off the 3D
// one with point3d.
t_vect2 point2d(const t_polygone_2d& V, int i, int is, float r) {
  return V[i] + (V[is] - V[i]) * r;
}

t_vect3 point3d(const t_polygone_3d& V, int i, int is, float r) {
  return somme3d(V[i], multScalaire3d(difference3d(V[i], V[is]), r));
}

// The stretch of the closed outline from index a forward to index b, both
// included (the closing point stands for point 0).
t_polygone_3d troncon(const t_polygone_3d& V, int a, int b) {
  t_polygone_3d r;
  const int n = V.Count();
  // An index outside the outline gives an empty stretch, which polylignesCoutures then refuses
  // through its point counts.
  if (a < 0 || b < 0 || a >= n || b >= n) return r;
  if (a <= b) {
    for (int i = a; i <= b; ++i) r.ajouter(V[i]);
  } else {
    for (int i = a; i < n; ++i) r.ajouter(V[i]);
    // The wrap starts at 1 because the closing point n - 1 has just been added in place of point
    // 0; starting at 0 would double it. With n = 6, a = 4 and b = 2 the stretch is 4, 5, 1, 2.
    for (int i = 1; i <= b; ++i) r.ajouter(V[i]);
  }
  return r;
}

// The two seam polylines Q and R of the seam-to-seam methods. A side of
// zero length (two corners on one point, as at a sail's head) is a stretch
// of that one point: the panel ends in a point there.
bool polylignesCoutures(const t_polygone_3d& V, const t_liste_entiers& s, const t_liste_entiers& z, t_polygone_3d& Q,
                        t_polygone_3d& R) {
  // Real seam positions come first and virtual ones fill in what they lack. With four or more real
  // positions the first four are used, with none the first four virtual ones, with two the far
  // side must be deduced. One or three real positions are refused.
  const int dernier = V.Count() - 1;
  if (s.Count() >= 4) {
    Q = troncon(V, s[0], s[1]);
    R = troncon(V, s[2], s[3]);
  } else if (s.Count() == 0) {
    if (z.Count() < 4) return false;
    Q = troncon(V, z[0], z[1]);
    R = troncon(V, z[2], z[3]);
  } else if (s.Count() == 2) {
    Q = troncon(V, s[0], s[1]);
    if (z.Count() == 1) {
      const t_polygone_3d a = troncon(V, s[1], z[0]), b = troncon(V, z[0], dernier);
      // A single virtual position splits the rest of the outline in two. The longer part is taken
      // as the facing side, and a tie goes to the second part.
      R = a.longueur_dev() > b.longueur_dev() ? a : b;
    } else if (z.Count() >= 2) {
      R = troncon(V, z[0], z[z.Count() - 1]);
    } else {
      R = troncon(V, s[1] + 1, dernier);
    }
  } else {
    return false;
  }
  // One side may shrink to a point but not both: 1 + 1 points fail the last test, 1 + 2 pass it.
  return Q.Count() >= 1 && R.Count() >= 1 && Q.Count() + R.Count() >= 3;
}

// N points evenly spaced in developed length; a one-point stretch holds its
// point N times.
t_polygone_3d repartirTroncon(const t_polygone_3d& p_troncon, int N) {
  t_polygone_3d r;
  if (p_troncon.Count() == 1) {
    for (int i = 0; i < N; ++i) r.ajouter(p_troncon[0]);
  } else {
    p_troncon.ReEchantillonerSuivantLongueurDev(N, r);
  }
  return r;
}

// The mesher's working state for one panel.
class t_premiereEtape {
 public:
  // The references are kept, not copied, so every node made here advances the caller's counter and
  // the numbering carries on into the second step.
  t_premiereEtape(t_arbre_zones& p_zone, t_3dAdevelopper& p_maillage, std::int32_t& pv_compteur, int p_N)
      : f_zone(p_zone), f_maillage(p_maillage), f_compteur(pv_compteur), f_N(p_N) {}

  void noeudsCoutureACouture(const t_polygone_3d& p_contour3d, const t_liste_entiers& p_positions,
                             const t_liste_entiers& p_virtuelles, bool p_plus) {
    t_polygone_3d Qs, Rs;
    // With no usable stretches both lines stay empty. The later cellules call then returns true at
    // once and terminer still appends the two empty lines.
    if (!polylignesCoutures(p_contour3d, p_positions, p_virtuelles, Qs, Rs)) return;
    const t_polygone_3d Q = repartirTroncon(Qs, f_N), R = repartirTroncon(Rs, f_N);
    const int N = f_N;
    const t_vect2 F = proj(Q[1]), G = proj(Q[2]), H = proj(R[N - 1]), I = proj(R[N - 2]);
    const bool direct = distanceSigneePointDroite2d(G, F, H) + distanceSigneePointDroite2d(I, F, H) > 0.0f;
    const int marge = p_plus ? 0 : 1;
    if (direct) {
      // Both stretches follow the outline's direction, so they run opposite ways and the facing
      // point is found by counting back from R's end. With N = 40 and a margin of 1, Q[1] meets
      // R[38] and 38 pairs result; with no margin the stretch ends are nodes too, giving 40.
      for (int i = marge; i <= N - 1 - marge; ++i) paire(Q[i], R[N - 1 - i]);
    } else {
      for (int i = N - 1 - marge; i >= marge; --i) paire(R[i], Q[N - 1 - i]);
    }
  }

  void noeudsTraverses(const std::deque<t_traverse>& p_traverses, const t_polygone_3d& V3) {
    // The order of the deque becomes the order of the nodes on both lines, so tip lines must
    // already be at their ends.
    for (const t_traverse& t : p_traverses) paire(point3d(V3, t.i0, t.i0s, t.r0), point3d(V3, t.i1, t.i1s, t.r1));
  }

  // Corners and batten ends strictly inside a cell become nodes between
  // its two nodes on the line they face; the other line repeats its node.
  bool cellules(const t_polygone_3d& p_coinsEntree, t_polygone_3d& pv_lattes) {
    if (f_ligne1.size() < 2 || f_ligne2.size() < 2) return true;
    // The corners not yet taken, each projected once for all the cells.
    struct t_coinRestant {
      t_vect3 p;
      t_vect2 q;
    };
    std::vector<t_coinRestant> restants;
    // The last corner is skipped because it repeats the first to close the list.
    for (int k = 0; k + 1 < p_coinsEntree.Count(); ++k) restants.push_back({p_coinsEntree[k], proj(p_coinsEntree[k])});
    // Each node's projection, kept beside its line: every node serves up
    // to four cells.
    std::vector<t_vect2> q1, q2;
    for (const t_noeudMaille& x : f_ligne1) q1.push_back(proj(x.p));
    for (const t_noeudMaille& x : f_ligne2) q2.push_back(proj(x.p));
    const t_vect2 F = q1[0], G = q1[1], H = q2[0], I = q2[1];
    // The orientation is measured on the first cell only and serves for all of them, so the lines
    // must not cross over along the panel.
    const bool direct = distanceSigneePointDroite2d(G, F, H) + distanceSigneePointDroite2d(I, F, H) > 0.0f;
    bool ok = true;
    for (const bool premiere : {true, false}) {
      std::vector<t_noeudMaille>& L = premiere ? f_ligne1 : f_ligne2;
      std::vector<t_noeudMaille>& O = premiere ? f_ligne2 : f_ligne1;
      std::vector<t_vect2>& qL = premiere ? q1 : q2;
      std::vector<t_vect2>& qO = premiere ? q2 : q1;
      // The size is read again at each turn because insertions lengthen the lines. The cells
      // created by an insertion are visited next, and both lines keep the same length throughout.
      for (std::size_t i = 0; i + 1 < L.size(); ++i) {
        const t_cellule c{q1[i], q1[i + 1], q2[i], q2[i + 1], premiere, direct};
        t_liste_vect3 pris;
        for (auto it = restants.begin(); it != restants.end();) {
          const t_vect2 q = it->q;
          // The side tests alone leave the cell open outward, so a corner from a distant part of
          // the outline could pass them. The distance to the centre rules it out. For a unit
          // square cell the limit is 2: a corner 0.5 beyond the middle of the side has a squared
          // distance of 1 and is taken, one 1.5 beyond has 4 and is not.
          if (c.contient(q) && distance2dCarre(q, c.centre()) < c.taille()) {
            pris.ajouter(it->p);
            it = restants.erase(it);
          } else {
            ++it;
          }
        }
        for (int j = 0; j < pv_lattes.Count();) {
          if (c.contient(proj(pv_lattes[j]))) {
            pris.ajouter(pv_lattes[j]);
            // The batten end is removed from the caller's own list, so the second step will not
            // meet it again. The index stays put since the next element has moved into its place.
            pv_lattes.supprimer_element(j);
          } else {
            ++j;
          }
        }
        if (pris.Count() == 0) continue;
        // A failed ordering is only reported: the points are still inserted, in the order the list
        // then holds.
        if (pris.Count() >= 2 && ordonnerPointsPlusCourtChemin(L[i].p, L[i + 1].p, pris, true) == 0) ok = false;
        // Held by value, since the insertions below may move the vector's storage. On the first
        // pass the facing line repeats its node i + 1, on the second its node i.
        const t_vect3 repete = premiere ? O[i + 1].p : O[i].p;
        for (int j = 0; j < pris.Count(); ++j) {
          // Successive slots keep the path order. With i = 4 and two points, they go to 5 and 6
          // and the former node 5 ends at 7. Each projection list gets the same insertion, or
          // later cells would be tested with the wrong points.
          const auto pos = static_cast<std::ptrdiff_t>(i) + 1 + j;
          L.insert(L.begin() + pos, nouveau(pris[j]));
          qL.insert(qL.begin() + pos, proj(pris[j]));
          O.insert(O.begin() + pos, nouveau(repete));
          qO.insert(qO.begin() + pos, proj(repete));
        }
      }
    }
    return ok;
  }

  void terminer() {
    f_maillage.Ajouter_Maille_coutures(ligneMaille(f_ligne1));
    f_maillage.Ajouter_Maille_coutures(ligneMaille(f_ligne2));
    f_maillage.ajout_infozones(2);
    t_liste_reels recou;
    recou.Ajouter(0.0f);
    recou.Ajouter(0.0f);
    f_maillage.ajout_infoRecou(recou);
  }

  t_vect2 proj(const t_vect3& p) { return f_zone.Getcontour().Projeter_Point3d_Sur_PlanRef(p); }

 private:
  // The inside tests of one cell, strict: a point on a side is outside.
  struct t_cellule {
    t_vect2 F, G, H, I;
    bool premiere, direct;
    float taille() const {
      // The largest squared length among the two seam edges and the two diagonals.
      return std::max({distance2dCarre(F, G), distance2dCarre(H, I), distance2dCarre(F, I), distance2dCarre(G, H)});
    }
    t_vect2 centre() const { return (F + G + (H + I)) * 0.25f; }
    bool contient(const t_vect2& Q) const {
      const float s = direct ? 1.0f : -1.0f;
      const float dFH = s * distanceSigneePointDroite2d(Q, F, H), dGI = s * distanceSigneePointDroite2d(Q, G, I);
      if (premiere) return s * distanceSigneePointDroite2d(Q, F, G) > 0.0f && dFH > 0.0f && dGI < 0.0f;
      return s * distanceSigneePointDroite2d(Q, H, I) < 0.0f && dGI < 0.0f && dFH > 0.0f;
    }
  };

  t_noeudMaille nouveau(const t_vect3& p) { return nouveauNoeudCouture(f_maillage, f_compteur, p); }
  void paire(const t_vect3& a, const t_vect3& b) {
    f_ligne1.push_back(nouveau(a));
    f_ligne2.push_back(nouveau(b));
  }

  t_arbre_zones& f_zone;
  t_3dAdevelopper& f_maillage;
  std::int32_t& f_compteur;
  const int f_N;
  std::vector<t_noeudMaille> f_ligne1, f_ligne2;
};

// A rounded or pointed end beyond the first or last cross line gets three
// more lines towards its tip, and the tip becomes a corner for the ends.
class t_pointes {
 public:
  t_pointes(t_premiereEtape& p_etape, const t_polygone_2d& p_contour, std::deque<t_traverse>& pv_traverses)
      : f_etape(p_etape), f_contour(p_contour), f_traverses(pv_traverses) {}

  void poser(bool p_planPatches, t_polygone_2d& pv_coins2d, t_polygone_3d& pv_coins3d,
             const t_polygone_3d& p_contour3d) {
    // Each end needs its neighbouring cross line to tell the panel's inner side from its outer
    // side.
    if (f_traverses.size() < 2) return;
    bool debut = true, fin = true;
    if (!p_planPatches) {
      const auto [E0, X0] = extremites(f_traverses.front());
      const auto [En, Xn] = extremites(f_traverses.back());
      for (int i = 0; i + 1 < pv_coins3d.Count(); ++i) {
        const t_vect2 q = f_etape.proj(pv_coins3d[i]);
        // An end gets a tip only when no corner lies beyond it, the lines being taken to advance
        // towards the positive side. A corner exactly on the first line already rules out the
        // start, while one exactly on the last line does not rule out the end.
        if (!(distanceSigneePointDroite2d(q, E0, X0) > 0.0f)) debut = false;
        if (distanceSigneePointDroite2d(q, En, Xn) > 0.0f) fin = false;
      }
    }
    if (debut) pointe(true, pv_coins2d, pv_coins3d, p_contour3d);
    if (fin) pointe(false, pv_coins2d, pv_coins3d, p_contour3d);
  }

 private:
  std::array<t_vect2, 2> extremites(const t_traverse& t) const {
    return {point2d(f_contour, t.i0, t.i0s, t.r0), point2d(f_contour, t.i1, t.i1s, t.r1)};
  }

  void pointe(bool p_debut, t_polygone_2d& pv_coins2d, t_polygone_3d& pv_coins3d, const t_polygone_3d& p_contour3d) {
    const std::size_t n = f_traverses.size();
    const auto [E, X] = extremites(p_debut ? f_traverses[0] : f_traverses[n - 1]);
    const auto [Ev, Xv] = extremites(p_debut ? f_traverses[1] : f_traverses[n - 2]);
    const float cote = distanceSigneePointDroite2d(Ev, E, X) + distanceSigneePointDroite2d(Xv, E, X);
    // The neighbouring line shows where the panel continues; the sign is turned so that distances
    // away from it count as positive.
    const float loin = cote > 0.0f ? -1.0f : 1.0f;
    int iT = -1;
    float dMax = -1.0f;
    for (int i = 0; i + 1 < f_contour.Count(); ++i) {
      const float d = loin * distanceSigneePointDroite2d(f_contour[i], E, X);
      // The strict comparison keeps the first of several equally distant points.
      if (d > dMax) {
        dMax = d;
        iT = i;
      }
    }
    if (iT < 0) return;
    const t_vect2 T = f_contour[iT];
    const t_vect2 D = unitaire(X - E);
    const t_vect2 F = projectionPointDroite2d(T, E, D);
    // Each fraction halves what is left to the tip: for a tip 80 away the lines lie at 40, 60 and
    // 70. Going from near to far also leaves the line closest to the tip outermost in the deque,
    // at either end.
    for (const float f : {0.5f, 0.75f, 0.875f}) {
      const auto c = couper(f_contour, F + (T - F) * f, D);
      if (!c) continue;
      if (p_debut) f_traverses.push_front(c->traverse);
      else f_traverses.push_back(c->traverse);
    }
    for (int i = 0; i + 1 < pv_coins2d.Count(); ++i) {
      // A tip that is already a corner is not added twice. Otherwise both lists grow together, as
      // the second step requires equal counts.
      if (egaliteTolerante2d(pv_coins2d[i], T, toleranceGeometrique)) return;
    }
    pv_coins3d.ajouter(p_contour3d[iT]);
    pv_coins2d.Ajouter(T);
  }

  t_premiereEtape& f_etape;
  const t_polygone_2d& f_contour;
  std::deque<t_traverse>& f_traverses;
};

}  // namespace

std::optional<int> NbDivisionsMaillage(float p_facteur) {
  if (!facteurPrecisionMaillageValide(p_facteur)) return std::nullopt;
  // The default rounding mode rounds halves to even.
  int n = static_cast<int>(std::nearbyint(std::fabs(p_facteur) * kDivisionsParFacteur));
  if (n <= 10) n = 10;
  if (n % 2 != 0) ++n;
  return n;
}

// A refused factor shows up here as 0, a value the division count itself can never take.
int t_arbre_zones::NbDivisionsMaillageCouture() const {
  return NbDivisionsMaillage(f_reglages.f_facteur_precision_maillage).value_or(0);
}

bool MaillerPanneau_Coutures(t_arbre_zones& p_zone, t_3dAdevelopper& p_maillage, std::int32_t& pv_compteurCoutures,
                             const t_polygone_2d& p_contour2d, t_polygone_2d& p_coins2d,
                             const t_polygone_3d& p_contour3d, t_polygone_3d& p_coins3d,
                             const t_liste_entiers& p_positionsCoutures, const t_liste_entiers& p_positionsVirtuelles,
                             t_polygone_3d& p_extremitesLattes) {
  // Cuts and tips are found by index on the 2D lists and read from the 3D ones, so unequal counts
  // would pair the wrong points. The check comes before anything is added to the mesh.
  if (p_contour2d.Count() != p_contour3d.Count() || p_coins2d.Count() != p_coins3d.Count()) {
    throw std::invalid_argument("A panel's 2D and 3D outlines (and corners) must match point for point");
  }
  const std::optional<int> N = NbDivisionsMaillage(p_zone.reglages().f_facteur_precision_maillage);
  if (!N) return false;
  const t_methode_maillage methode = p_zone.MethodeMailleur();
  // Copied before the tips are added, so the cells are offered only the corners passed in and
  // never a tip corner.
  const t_polygone_3d coinsEntree(p_coins3d);
  t_premiereEtape etape(p_zone, p_maillage, pv_compteurCoutures, *N);
  if (estCoutureACouture(methode)) {
    etape.noeudsCoutureACouture(p_contour3d, p_positionsCoutures, p_positionsVirtuelles,
                                methode == t_methode_maillage::MAILLAGE_COUTURE_PLUS);
  } else {
    std::deque<t_traverse> traverses;
    const t_panneau panneau{p_zone, p_contour2d, *N};
    if (methode == t_methode_maillage::MAILLAGE_ORTHOGONAL) {
      if (!traversesOrthogonales(panneau, traverses)) return false;
    } else if (methode == t_methode_maillage::MAILLAGE_PARALLELE) {
      if (!traversesParalleles(panneau, traverses)) return false;
    } else {
      traversesAuto(panneau, p_coins2d, p_positionsCoutures, traverses);
    }
    // This comes after the cross lines are laid and before nodes are made from them, because nodes
    // are numbered in the order of the list.
    t_pointes(etape, p_contour2d, traverses).poser(p_zone.Type_Plan() == kPlanPatches, p_coins2d, p_coins3d, p_contour3d);
    etape.noeudsTraverses(traverses, p_contour3d);
  }
  const bool ok = etape.cellules(coinsEntree, p_extremitesLattes);
  // The lines are appended even after a failed ordering, so the mesh keeps two lines that match
  // the nodes already made.
  etape.terminer();
  return ok;
}

bool MaillerPanneau(t_arbre_zones& p_zone, t_3dAdevelopper& p_maillage, std::int32_t& pv_compteurExtremites,
                    std::int32_t& pv_compteurCoutures, const t_polygone_2d& p_contour2d, const t_polygone_2d& p_coins2d,
                    const t_polygone_3d& p_contour3d, const t_polygone_3d& p_coins3d,
                    const t_liste_entiers& p_positionsCoutures, const t_liste_entiers& p_positionsVirtuelles,
                    t_polygone_3d& p_extremitesLattes) {
  // Copies, so that tip corners never reach the caller's lists, even when
  // the first step fails.
  t_polygone_2d coins2d(p_coins2d);
  t_polygone_3d coins3d(p_coins3d);
  // The start values are taken before any node is made; they let the second step search from this
  // panel's first nodes when the mesh already holds others.
  const std::int32_t debutExtremites = pv_compteurExtremites;
  const std::int32_t debutCoutures = pv_compteurCoutures;
  if (!MaillerPanneau_Coutures(p_zone, p_maillage, pv_compteurCoutures, p_contour2d, coins2d, p_contour3d, coins3d,
                               p_positionsCoutures, p_positionsVirtuelles, p_extremitesLattes)) {
    // The second step is skipped, but nodes already added stay in the mesh and the counter stays
    // advanced to match them.
    return false;
  }
  return MaillerPanneau_Extremites(p_zone, p_maillage, pv_compteurExtremites, pv_compteurCoutures, coins2d, coins3d,
                                   p_extremitesLattes, p_contour3d, debutCoutures, debutExtremites);
}
