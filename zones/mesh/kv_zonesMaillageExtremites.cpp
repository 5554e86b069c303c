// The panel mesher's second step: the ends of a panel beyond its first and
// last cross lines, and the seam-to-seam-plus records of its end strips.
#include "zones/mesh/kv_zonesMaillage.h"

#include "seams/devlists/kv_BandeEntrePolylignes.h"
#include "surface/triangles/UnitTriangleSurface.h"
#include "zones/mesh/kv_zonesMaillageInterne.h"
#include "zones/tree/kv_zones.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>

using namespace kv_maillage;

namespace {

constexpr float kAngleDroit = kPi / 2.0f;
// An end point turns off its line by more than a right angle only past this
// margin: a seam's end square to a straight edge lies at a right angle give
// or take the rounding of its coordinates, which must not decide whether it
// becomes a node (a saved tree reads such ends back a few float steps apart).
constexpr float kMargeAngleDroit = 1e-3f;

// One end's seam-to-seam-plus strip: its outline stretch and the two
// points its record is referred to.
struct t_bandeFin {
  t_polygone_3d troncon;
  t_vect3 P{}, Q{};
  t_vect3 finA{}, finB{};
  t_polygone_2d plat;
};

class t_extremites {
 public:
  t_extremites(t_arbre_zones& p_zone, t_3dAdevelopper& p_maillage, std::int32_t& pv_compteurExtremites,
               std::int32_t& pv_compteurCoutures)
      : f_zone(p_zone),
        f_maillage(p_maillage),
        f_compteurExtremites(pv_compteurExtremites),
        f_compteurCoutures(pv_compteurCoutures),
        f_plus(p_zone.MethodeMailleur() == t_methode_maillage::MAILLAGE_COUTURE_PLUS) {}

  bool fermer(const t_polygone_3d& p_coins3d, const t_polygone_3d& p_lattes,
              const t_polygone_3d& p_contour3d, std::int32_t p_debutCoutures, std::int32_t p_debutExtremites) {
    t_mat_infoPoint& lignes = f_maillage.Mailles_coutures();
    const int n = lignes.Count();
    if (n < 2 || lignes.ligne(n - 2).Count() < 2) return true;
    f_A = noeuds(lignes.ligne(n - 2));
    f_B = noeuds(lignes.ligne(n - 1));
    if (f_B.size() < 2) return true;
    for (const t_noeudMaille& x : f_A) f_polyA.ajouter(x.p);
    for (const t_noeudMaille& x : f_B) f_polyB.ajouter(x.p);
    const t_vect2 A0 = proj(f_A[0].p), B0 = proj(f_B[0].p);
    f_direct = distanceSigneePointDroite2d(proj(f_A[1].p), A0, B0) + distanceSigneePointDroite2d(proj(f_B[1].p), A0, B0) >
               0.0f;
    bool ok = true;
    std::array<t_bandeFin, 2> bandes;
    for (const bool debut : {true, false}) {
      t_bandeFin& bande = bandes[debut ? 0 : 1];
      t_liste_vect3 points;
      if (f_plus) {
        points = tronconFin(p_contour3d, debut);
        bande.troncon = t_polygone_3d(points);
      } else if (!pointsAuDela(p_coins3d, p_lattes, debut, points)) {
        ok = false;
      }
      fin(debut, points);
      bande.finA = debut ? f_A.front().p : f_A.back().p;
      bande.finB = debut ? f_B.front().p : f_B.back().p;
      if (f_plus) poserBande(bande, debut);
    }
    lignes.ligne(n - 2) = *ligneMaille(f_A);
    lignes.ligne(n - 1) = *ligneMaille(f_B);
    if (f_plus) {
      for (t_bandeFin& bande : bandes) enregistrer(bande, p_debutCoutures, p_debutExtremites);
    }
    return ok;
  }

 private:
  t_vect2 proj(const t_vect3& p) { return f_zone.Getcontour().Projeter_Point3d_Sur_PlanRef(p); }

  std::vector<t_noeudMaille> noeuds(const t_liste_Infopoint& p_ligne) const {
    std::vector<t_noeudMaille> r;
    for (const t_infoPoint& ref : p_ligne) r.push_back({ref.num, f_maillage.noeud(ref.num, kNoeudCouture)});
    return r;
  }

  // The outline between the end nodes of B and A, the way round that
  // avoids the other end of A; nearly coincident points merged.
  t_liste_vect3 tronconFin(const t_polygone_3d& p_contour3d, bool p_debut) const {
    t_liste_vect3 brut, r;
    if (p_debut) p_contour3d.FillPolyFragmentPoint(f_B.front().p, f_A.front().p, f_A.back().p, brut);
    else p_contour3d.FillPolyFragmentPoint(f_A.back().p, f_B.back().p, f_A.front().p, brut);
    for (const t_vect3& p : brut) {
      if (r.Count() == 0 || distance3dCarre(r.dernier(), p) >= 1e-6f) r.ajouter(p);
    }
    if (r.Count() == 1) r.vider();
    return r;
  }

  // Corners and batten ends beyond the end's cross line, each once, in the
  // order of the shortest path between the end nodes.
  bool pointsAuDela(const t_polygone_3d& p_coins3d, const t_polygone_3d& p_lattes, bool p_debut,
                    t_liste_vect3& pv_points) {
    const t_vect2 A = proj(p_debut ? f_A.front().p : f_A.back().p);
    const t_vect2 B = proj(p_debut ? f_B.front().p : f_B.back().p);
    const auto prendre = [&](const t_vect3& q) {
      const bool aDroite = pointADroite2d(A, B, proj(q));
      const bool auDela = (p_debut ? !aDroite : aDroite) == f_direct;
      if (!auDela) return;
      for (const t_vect3& x : pv_points) {
        if (egaliteTolerante3d(x, q, toleranceGeometrique)) return;
      }
      pv_points.ajouter(q);
    };
    for (int i = 0; i + 1 < p_coins3d.Count(); ++i) prendre(p_coins3d[i]);
    for (const t_vect3& q : p_lattes) prendre(q);
    if (pv_points.Count() < 2) return true;
    const t_vect3 a = p_debut ? f_A.front().p : f_A.back().p;
    const t_vect3 b = p_debut ? f_B.front().p : f_B.back().p;
    return ordonnerPointsPlusCourtChemin(a, b, pv_points, !p_debut) != 0;
  }

  void ajouter(std::vector<t_noeudMaille>& L, bool p_debut, const t_vect3& p) {
    const t_noeudMaille x = nouveauNoeudCouture(f_maillage, f_compteurCoutures, p);
    if (p_debut) L.insert(L.begin(), x);
    else L.push_back(x);
  }

  // The angle at a line's end node between its first edge and the way to q.
  static float angle(const std::vector<t_noeudMaille>& L, bool p_debut, const t_vect3& q) {
    const t_vect3& bout = p_debut ? L.front().p : L.back().p;
    const t_vect3& voisin = p_debut ? L[1].p : L[L.size() - 2].p;
    return angleVecteurs3d(difference3d(bout, voisin), difference3d(bout, q));
  }

  // Pairs of end points become nodes of both lines, then the middle point
  // an extremity node or the lines close on a shared node.
  void fin(bool p_debut, const t_liste_vect3& p) {
    const int c = p.Count(), m = c / 2;
    for (int i = 0; i < m; ++i) {
      const t_vect3 candA = p_debut ? p[c - 1 - i] : p[i];
      const t_vect3 candB = p_debut ? p[i] : p[c - 1 - i];
      const bool a = angle(f_A, p_debut, candA) > kAngleDroit + kMargeAngleDroit;
      const bool b = angle(f_B, p_debut, candB) > kAngleDroit + kMargeAngleDroit;
      if (!a && !b) continue;
      const t_vect3 finA = p_debut ? f_A.front().p : f_A.back().p;
      const t_vect3 finB = p_debut ? f_B.front().p : f_B.back().p;
      ajouter(f_A, p_debut, a ? candA : finA);
      ajouter(f_B, p_debut, b ? candB : finB);
    }
    auto ligne = std::make_unique<t_liste_Infopoint>();
    if (c % 2 == 1) {
      f_maillage.Ajouter_Noeud_extremites(p[m]);
      ligne->Ajouter_element(f_compteurExtremites++, 1, 1, 0.0f, 0.0f);
    } else {
      const t_vect3 milieu = milieu3d(p_debut ? f_A.front().p : f_A.back().p, p_debut ? f_B.front().p : f_B.back().p);
      ajouter(f_A, p_debut, milieu);
      ajouter(f_B, p_debut, milieu);
    }
    f_maillage.Ajouter_Maille_extremites(std::move(ligne));
  }

  // The segment P Q clears the stretch: every stretch point on the side of
  // its first point, and a quarter of the smaller end gap away.
  bool degage(const t_polygone_3d& p_troncon, const t_vect3& P3, const t_vect3& Q3) {
    if (p_troncon.Count() == 0) return true;
    const t_vect2 P = proj(P3), Q = proj(Q3);
    const t_vect2 premier = proj(p_troncon[0]), dernier = proj(p_troncon[p_troncon.Count() - 1]);
    const float ecart = 0.25f * std::min(distance2d(premier, P), distance2d(dernier, Q));
    const float d0 = distanceSigneePointDroite2d(premier, P, Q);
    for (const t_vect3& x : p_troncon) {
      const float d = distanceSigneePointDroite2d(proj(x), P, Q);
      if ((d > 0.0f) != (d0 > 0.0f) || std::fabs(d) < ecart) return false;
    }
    return true;
  }

  // The strip between the end stretch and a line across the panel that
  // clears it, developed flat.
  void poserBande(t_bandeFin& pv_bande, bool p_debut) {
    float f = 0.05f;
    const auto prendre = [&] {
      pv_bande.P = f_polyA.PointaRel(p_debut ? f : 1.0f - f);
      pv_bande.Q = f_polyB.PointaRel(p_debut ? f : 1.0f - f);
    };
    prendre();
    while (f < 0.6f && !degage(pv_bande.troncon, pv_bande.P, pv_bande.Q)) {
      f += 0.01f;
      prendre();
    }
    const int n = pv_bande.troncon.Count();
    if (n < 2) return;
    t_polygone_3d ligne;
    for (int j = 0; j < n; ++j) {
      const float t = static_cast<float>(j) / static_cast<float>(n - 1);
      const t_vect3 x = somme3d(pv_bande.P, multScalaire3d(difference3d(pv_bande.P, pv_bande.Q), t));
      bool rate = false;
      ptr_triangleSurface triangle = nullptr;
      const t_vect3 surMoule = f_zone.Point3d_To_Surface_WithLocalNormalVect(x, rate, triangle);
      ligne.ajouter(rate ? x : surMoule);
    }
    t_polygone_3d troncon(pv_bande.troncon);
    if (p_debut) troncon.inverser();
    developperBandeEntreDeuxPolylignes(troncon, ligne, pv_bande.plat, !p_debut);
  }

  void enregistrer(const t_bandeFin& p_bande, std::int32_t p_debutCoutures, std::int32_t p_debutExtremites) {
    auto info = std::make_unique<t_info_seamToSeamPlus>();
    const auto chercher = [&](const t_vect3& p, std::int32_t& indice, std::int32_t& type) {
      int i = 0, t = 0;
      f_maillage.RechercheNoeudLePlusProche(p, true, true, false, p_debutCoutures, p_debutExtremites, 0, i, t);
      indice = i;
      type = t;
    };
    chercher(p_bande.finA, info->IndiceMaille0Ext, info->TypeNoeudMaille0Ext);
    chercher(p_bande.finB, info->IndiceMaille1Ext, info->TypeNoeudMaille1Ext);
    chercher(p_bande.P, info->IndiceMaille0Ref, info->TypeNoeudMaille0Ref);
    chercher(p_bande.Q, info->IndiceMaille1Ref, info->TypeNoeudMaille1Ref);
    info->PolyAPlat = p_bande.plat;
    f_maillage.info_SeamToSeamPlus().Ajouter(std::move(info));
  }

  t_arbre_zones& f_zone;
  t_3dAdevelopper& f_maillage;
  std::int32_t& f_compteurExtremites;
  std::int32_t& f_compteurCoutures;
  const bool f_plus;
  bool f_direct = true;
  std::vector<t_noeudMaille> f_A, f_B;
  t_polygone_3d f_polyA, f_polyB;
};

bool coinsFermes(const t_polygone_2d& p_coins2d) {
  return egaliteTolerante2d(p_coins2d[0], p_coins2d[p_coins2d.Count() - 1], toleranceGeometrique);
}

}  // namespace

namespace kv_maillage {

t_noeudMaille nouveauNoeudCouture(t_3dAdevelopper& p_maillage, std::int32_t& pv_compteur, const t_vect3& p) {
  p_maillage.Ajouter_Noeud_coutures(p);
  return {pv_compteur++, p};
}

std::unique_ptr<t_liste_Infopoint> ligneMaille(const std::vector<t_noeudMaille>& p_noeuds) {
  auto ligne = std::make_unique<t_liste_Infopoint>();
  for (const t_noeudMaille& x : p_noeuds) ligne->Ajouter_element(x.num, 1, 1, 0.0f, 0.0f);
  return ligne;
}

}  // namespace kv_maillage

bool MaillerPanneau_Extremites(t_arbre_zones& p_zone, t_3dAdevelopper& p_maillage,
                               std::int32_t& pv_compteurExtremites, std::int32_t& pv_compteurCoutures,
                               t_polygone_2d& p_coins2d, t_polygone_3d& p_coins3d,
                               const t_polygone_3d& p_extremitesLattes, const t_polygone_3d& p_contour3d,
                               std::int32_t p_debutCoutures, std::int32_t p_debutExtremites) {
  if (p_coins2d.Count() != p_coins3d.Count()) {
    throw std::invalid_argument("A panel's 2D and 3D corners must match point for point");
  }
  // Tip corners were appended after the closing corner; the loops skip the
  // last corner, so it is repeated once.
  if (p_coins2d.Count() > 0 && !coinsFermes(p_coins2d)) {
    p_coins2d.Ajouter(p_coins2d[p_coins2d.Count() - 1]);
    p_coins3d.ajouter(p_coins3d[p_coins3d.Count() - 1]);
  }
  const bool ok = t_extremites(p_zone, p_maillage, pv_compteurExtremites, pv_compteurCoutures)
                      .fermer(p_coins3d, p_extremitesLattes, p_contour3d, p_debutCoutures, p_debutExtremites);
  while (p_coins2d.Count() > 1 && !coinsFermes(p_coins2d)) {
    p_coins2d.supprimer_element(p_coins2d.Count() - 1);
    p_coins3d.supprimer_element(p_coins3d.Count() - 1);
  }
  return ok;
}
