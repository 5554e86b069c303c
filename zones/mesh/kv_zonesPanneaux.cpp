// The zone's panel drivers: every panel or internal patch of a leaf meshed
// into the zone's flattening mesh, then its grain line, seam information
// and name; a failed mesh stops the meshing but not the records, so every
// per-panel list of the mesh keeps one entry per panel.
#include "geometry/vectors/VectorMath.h"
#include "seams/flatten/kv_Mizaplat.h"
#include "seams/scripts/qb_decoupe.h"
#include "surface/shape/kv_skeleton.h"
#include "zones/mesh/kv_zonesMaillage.h"
#include "zones/tree/kv_zones.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace {

// Seam information below this overlap width looks for nodes near the seam
// by a fraction of its length instead.
constexpr float kRecouNul = 0.00001f;
// A sail corner whose nearest node is farther (squared) does not stand in
// for a missing seam.
constexpr float kEcartCoinCarre = 0.001f;
// Seams narrower give an internal patch no overlap.
constexpr float kLargeurPatchMin = 1e-4f;
// Clipping tolerance and end extension of seam lines on an internal patch.
constexpr float kToleranceLimitePatch = 0.001f;

struct t_noeud {
  std::int32_t indice = -1;
  std::int32_t type = -1;
};

// The panel's own nodes (seam nodes, then end nodes, from the starts).
struct t_noeudsPanneau {
  const t_3dAdevelopper& M;
  int debutCoutures;
  int debutExtremites;

  template <typename F>
  void pourChaque(F&& f) const {
    const t_liste_vect3& c = M.Noeuds_coutures();
    for (int i = std::max(debutCoutures, 0); i < c.Count(); ++i) f(c.GET_element(i), i, kNoeudCouture);
    const t_liste_vect3& e = M.noeuds_extremites();
    for (int i = std::max(debutExtremites, 0); i < e.Count(); ++i) f(e.GET_element(i), i, 1);
  }

  // The nearest node to p among those p_garder accepts (first wins a tie).
  template <typename G>
  t_noeud plusProche(const t_vect3& p, G&& p_garder) const {
    t_noeud r;
    float meilleur = std::numeric_limits<float>::max();
    pourChaque([&](const t_vect3& n, int i, int type) {
      if (!p_garder(n)) return;
      const float d = distance3dCarre(n, p);
      if (d < meilleur) {
        meilleur = d;
        r = {i, type};
      }
    });
    return r;
  }
  t_noeud plusProche(const t_vect3& p) const {
    return plusProche(p, [](const t_vect3&) { return true; });
  }
  t_vect3 position(const t_noeud& n) const {
    return n.type == kNoeudCouture ? M.Noeuds_coutures().GET_element(n.indice) : M.noeuds_extremites().GET_element(n.indice);
  }
};

struct t_coteInfo {
  t_noeud debut, fin, milieu;
};

void ecrire(t_infoCouture& r, int p_cote, const t_coteInfo& c) {
  if (p_cote == 1) {
    r.indiceDeb1 = c.debut.indice, r.typeDeb1 = c.debut.type, r.indiceFin1 = c.fin.indice, r.typeFin1 = c.fin.type;
    r.indiceMid1 = c.milieu.indice, r.typeMid1 = c.milieu.type;
  } else {
    r.indiceDeb2 = c.debut.indice, r.typeDeb2 = c.debut.type, r.indiceFin2 = c.fin.indice, r.typeFin2 = c.fin.type;
    r.indiceMid2 = c.milieu.indice, r.typeMid2 = c.milieu.type;
  }
}

// The panel's nodes near the seam line: within twice its overlap, or a
// fiftieth of its length for a seam without overlap.
template <typename F>
auto presDe(t_couture& c, F&& p_avec) {
  const t_polygone_3d& ligne = c.Getpolygone3d();
  const float w = c.Getrecouvrement();
  const float portee = w > kRecouNul ? 2.0f * w : ligne.longueur_dev() / 50.0f;
  return p_avec(ligne, [&ligne, portee](const t_vect3& n) { return ligne.calculerDistanceMinPtPoly(n) < portee; });
}

// The start, end and middle of a seam with their nearest nodes among the
// panel's nodes lying near the seam line.
t_coteInfo coteCouture(t_arbre_zones& z, t_couture& c, const t_noeudsPanneau& N) {
  const auto surMoule = [&](float t) {
    bool dehors = false;
    return z.Point_PlanRef_To_Surface(vect3VersVect2(c.Point_a_courbe(t)), dehors);
  };
  return presDe(c, [&](const t_polygone_3d&, const auto& pres) {
    return t_coteInfo{N.plusProche(surMoule(0.0f), pres), N.plusProche(surMoule(1.0f), pres),
                      N.plusProche(surMoule(0.5f), pres)};
  });
}

// The same from the seam's own 3D polyline: its first, last and middle
// points.
t_coteInfo coteCoutureSeule(t_couture& c, const t_noeudsPanneau& N) {
  return presDe(c, [&](const t_polygone_3d& ligne, const auto& pres) {
    const int n = ligne.Count();
    if (n == 0) return t_coteInfo{};
    const int milieu = std::min(n - 1, static_cast<int>(std::lround(n / 2.0)));
    return t_coteInfo{N.plusProche(ligne[0], pres), N.plusProche(ligne[n - 1], pres),
                      N.plusProche(ligne[milieu], pres)};
  });
}

// The double-overlap length of a seam: metres, or with unit 1 a fraction
// of its developed length (a whole one covers both sides, twice the length).
float longueurDoubleRecou(t_couture& c) {
  if (c.reglages().f_doubleRecouLongueurUnit == 0) return c.reglages().f_doubleRecouLongueur;
  if (c.reglages().f_doubleRecouLongueurUnit != 1) return 0.0f;
  const float L = c.Getpolygone3d().longueur_dev();
  return c.reglages().f_doubleRecouLongueur >= 0.9999f ? 2.0f * L * c.reglages().f_doubleRecouLongueur : L * c.reglages().f_doubleRecouLongueur;
}

// The longest side met walking the panel's overlap corners the long way
// round from the corner nearest the seam's start to the one nearest its
// end (the earlier of equal sides), as (second point, first point).
std::optional<std::pair<t_vect2, t_vect2>> coteLongDuContour(t_arbre_zones& z, int p, const t_couture& c) {
  const t_polygone_2d& Q = z.GetcoinsInternesAvecRecou(p);
  const int n = Q.Count() - 1;
  if (n < 2) return std::nullopt;
  const int a = Q.trouveIndicePointPlusProche(vect3VersVect2(c.Point_a_courbe(0.0f))) % n;
  const int b = Q.trouveIndicePointPlusProche(vect3VersVect2(c.Point_a_courbe(1.0f))) % n;
  const auto marche = [&](int pas) {
    std::vector<int> r{a};
    for (int i = a; i != b || r.size() == 1;) {
      i = (i + pas + n) % n;
      r.push_back(i);
      if (i == b || static_cast<int>(r.size()) > n) break;
    }
    return r;
  };
  const auto longueur = [&](const std::vector<int>& w) {
    float L = 0.0f;
    for (std::size_t i = 0; i + 1 < w.size(); ++i) L += distance2d(Q[w[i]], Q[w[i + 1]]);
    return L;
  };
  const std::vector<int> avant = marche(1), arriere = marche(-1);
  const std::vector<int>& w = longueur(avant) >= longueur(arriere) ? avant : arriere;
  std::size_t meilleur = 0;
  float L = -1.0f;
  for (std::size_t i = 0; i + 1 < w.size(); ++i) {
    const float l = distance2d(Q[w[i]], Q[w[i + 1]]);
    if (l > L) L = l, meilleur = i;
  }
  if (L <= 0.0f) return std::nullopt;
  return std::make_pair(Q[w[meilleur + 1]], Q[w[meilleur]]);
}

// A side without a seam: the ends of a given polyline, else two sail
// corners, each with its nearest panel node; when a corner's node lies off
// the corner, the longest side facing the present seam.
std::optional<t_coteInfo> coteSansCouture(t_arbre_zones& z, int p, const t_polygone_3d* p_poly, bool p_bas,
                                          const t_couture* p_presente, const t_noeudsPanneau& N) {
  t_vect3 a{}, b{};
  if (p_poly != nullptr && p_poly->Count() > 0) {
    a = (*p_poly)[0];
    b = (*p_poly)[p_poly->Count() - 1];
  } else {
    const t_interfaceVoile* voile = z.voile();
    const t_skeleton* s = voile != nullptr ? voile->skeleton() : nullptr;
    if (s == nullptr) return std::nullopt;
    const t_triangle T = s->triangle();
    a = p_bas ? T.ecoute : T.corne;
    b = p_bas ? T.amure : T.drisse;
    const auto loin = [&](const t_vect3& q) {
      const t_noeud k = N.plusProche(q);
      return k.indice < 0 || distance3dCarre(N.position(k), q) > kEcartCoinCarre;
    };
    if (p_presente != nullptr && (loin(a) || loin(b))) {
      if (const auto cote = coteLongDuContour(z, p, *p_presente)) {
        bool dehors = false;
        a = z.Point_PlanRef_To_Surface(cote->first, dehors);
        b = z.Point_PlanRef_To_Surface(cote->second, dehors);
      }
    }
  }
  t_coteInfo r{N.plusProche(a), N.plusProche(b), {}};
  r.milieu = N.plusProche(milieu3d(a, b));
  return r;
}

}  // namespace

void t_arbre_zones::AjouterNomPanneau(t_3dAdevelopper& p_maillage, int p, bool p_patch, int p_sousPatch) {
  p_maillage.info_Panneaux().push_back(GetNomPanneau(p, p_sousPatch, p_patch));
}

void t_arbre_zones::InfoCouturesPanneau(t_3dAdevelopper& p_maillage, int p, const t_polygone_3d* p_polyAvant,
                                        const t_polygone_3d* p_polyApres, int p_debutNoeudsExtremites,
                                        int p_debutNoeudsCoutures) {
  const t_noeudsPanneau N{p_maillage, p_debutNoeudsCoutures, p_debutNoeudsExtremites};
  const bool paires = TypeDelimitationPanneau() == 1;
  const int bas = paires ? 2 * p - 1 : p - 1;
  const int haut = paires ? 2 * p : p;
  const auto existe = [&](int i) { return i >= 0 && i < NbCoutures(); };

  t_infoCouture r;
  if (existe(bas)) {
    t_couture& c = GetCouture(bas);
    r.couture1Presente = true;
    r.recouvrement1 = c.Getrecouvrement();
    ecrire(r, 1, coteCouture(*this, c, N));
  } else if (const auto s = coteSansCouture(*this, p, p_polyAvant, true, existe(haut) ? &GetCouture(haut) : nullptr, N)) {
    ecrire(r, 1, *s);
  }
  if (existe(haut)) {
    t_couture& c = GetCouture(haut);
    r.couture2Presente = true;
    r.recouvrement2 = c.Getrecouvrement();
    r.doubleRecou2 = c.reglages().f_doubleRecou;
    r.doubleRecouLongueur = longueurDoubleRecou(c);
    ecrire(r, 2, coteCouture(*this, c, N));
  } else if (const auto s = coteSansCouture(*this, p, p_polyApres, false, existe(bas) ? &GetCouture(bas) : nullptr, N)) {
    ecrire(r, 2, *s);
  }
  p_maillage.info_coutures().SetInfoCouture(p_maillage.info_coutures().Count(), r);
}

void t_arbre_zones::InfoCouturesSeam(t_3dAdevelopper& p_maillage, t_couture& p_couture, int p_debutNoeudsExtremites,
                                     int p_debutNoeudsCoutures) {
  const t_noeudsPanneau N{p_maillage, p_debutNoeudsCoutures, p_debutNoeudsExtremites};
  t_infoCouture r;
  r.couture1Presente = true;
  r.recouvrement1 = p_couture.Getrecouvrement();
  ecrire(r, 1, coteCoutureSeule(p_couture, N));
  p_maillage.info_coutures().SetInfoCouture(p_maillage.info_coutures().Count(), r);
}

void t_arbre_zones::InfoCouturesPatchInterne(t_3dAdevelopper& p_maillage, int q, int p_debutNoeudsExtremites,
                                             int p_debutNoeudsCoutures, int s) {
  const t_noeudsPanneau N{p_maillage, p_debutNoeudsCoutures, p_debutNoeudsExtremites};
  const t_polygone_3d& C = GetcontoursPatchesInternes3D(q, s);
  // The longest segment, and the one that was longest before it in the scan.
  int plusLong = -1, precedent = -1;
  float L = -1.0f;
  for (int i = 0; i + 1 < C.Count(); ++i) {
    const float l = distance3d(C[i], C[i + 1]);
    if (l > L) {
      precedent = plusLong;
      plusLong = i;
      L = l;
    }
  }
  t_infoCouture r;
  const auto cote = [&](int i) {
    return t_coteInfo{N.plusProche(C[i]), N.plusProche(C[i + 1]), N.plusProche(milieu3d(C[i], C[i + 1]))};
  };
  if (plusLong >= 0) ecrire(r, 1, cote(plusLong));
  if (precedent >= 0) ecrire(r, 2, cote(precedent));
  p_maillage.info_coutures().SetInfoCouture(p_maillage.info_coutures().Count(), r);
}

bool t_arbre_zones::MaillerEtEnregistrerPanneau(t_3dAdevelopper& pv_maillage, std::int32_t& pv_iNoeud,
                                                std::int32_t& pv_iExt, int i, bool p_mailler, std::int32_t& s,
                                                std::int32_t& e) {
  s = pv_iNoeud;
  e = pv_iExt;
  const std::unique_ptr<t_polygone_3d> lattes = ExtremitesLattesSurContourInterne(i);
  bool ok = true;
  if (p_mailler) {
    ok = MaillerPanneau(*this, pv_maillage, pv_iExt, pv_iNoeud, GetcontoursInternes(i), GetcoinsInternesAvecRecou(i),
                        GetcontoursInternes3D(i), GetcoinsInternes3DAvecRecou(i),
                        GetindicesPositionsCoutureSurContourInterne(i),
                        GetindicesPositionCoutureVirtuelleSurContourInterne(i), *lattes);
  }
  EnregistrerDroitFilPanneau(pv_maillage, i, nullptr, e, s);
  InfoCouturesPanneau(pv_maillage, i, nullptr, nullptr, e, s);
  AjouterNomPanneau(pv_maillage, i, false, -1);
  return ok;
}

void t_arbre_zones::EnregistrerZoneMaillage(t_3dAdevelopper& pv_maillage) {
  pv_maillage.SetZoneRefendue(estPlate());
  pv_maillage.SetRefZoneRefendue(GetRefZoneRefendue());
  pv_maillage.SetRemoveBroadseams(f_RemoveBroadseams);
}

void t_arbre_zones::calculer_panneaux(t_3dAdevelopper& pv_maillage, std::int32_t& pv_iNoeud, std::int32_t& pv_iExt,
                                      std::int32_t& pv_NumPano, bool /*p_calculs2d*/) {
  if (Type_Plan() == kPlanPatches) {
    calculer_panneauxPlanPatches(pv_maillage, pv_iNoeud, pv_iExt, pv_NumPano);
    return;
  }
  if (couture_fille() != nullptr) return;
  std::vector<t_coutureProjetee> Z;
  collecterCouturesFilles(Z);
  const t_liste_polygone_2d E = DecouperContourVoileEnCotes();
  bool ok = true;
  const int n = panneaux().NbCases();
  for (int i = 0; i < n; ++i) {
    std::int32_t s = 0, e = 0;
    ok = MaillerEtEnregistrerPanneau(pv_maillage, pv_iNoeud, pv_iExt, i, ok, s, e) && ok;
    t_liste_recouvrement recous;
    RecouvrementsCoutures(GetcontoursInternes(i), Z, true, recous);
    std::vector<t_coutureProjetee> P;
    collecterCouturesPanneau(i, P, false);
    RecouvrementsCoutures(GetcontoursInternes(i), P, true, recous);
    TransfererRecouvrements(pv_maillage, i, -1, -1, false, e, s, recous);

    struct t_etape {
      int type;
      bool vider;
      bool longueurMin;
    };
    for (const t_etape k : {t_etape{0, true, true}, t_etape{1, false, true}, t_etape{2, false, false}}) {
      t_liste_postModifPanneau modifs;
      PostModifsCotesVoile(i, E, k.longueurMin, k.type, modifs);
      TransfererPostModifs(pv_maillage, i, k.vider, false, e, s, modifs);
    }
    for (const std::vector<t_coutureProjetee>* coutures : {&Z, &P}) {
      t_liste_postModifPanneau modifs;
      PostModifsYarnsCoutures(i, *coutures, 3, modifs);
      TransfererPostModifs(pv_maillage, i, false, false, e, s, modifs);
    }
    ++pv_NumPano;
  }
  EnregistrerZoneMaillage(pv_maillage);
  if (!ok) signalerEchec("Panel calc. error. (-0)");
}

void t_arbre_zones::calculer_panneauxPlanPatches(t_3dAdevelopper& pv_maillage, std::int32_t& pv_iNoeud,
                                                 std::int32_t& pv_iExt, std::int32_t& pv_NumPano) {
  const int n = panneaux().NbCases();
  if (n <= 1 && (TypeDelimitationPanneau() > 2 || scriptDecoupe().Count() == 0)) return;
  bool ok = true;
  for (int i = 0; i < n; ++i) {
    std::int32_t s = 0, e = 0;
    ok = MaillerEtEnregistrerPanneau(pv_maillage, pv_iNoeud, pv_iExt, i, ok, s, e) && ok;
    std::vector<t_coutureProjetee> P;
    collecterCouturesPanneau(i, P, false);
    t_liste_recouvrement recous;
    RecouvrementsCoutures(GetcontoursInternes(i), P, true, recous);
    TransfererRecouvrements(pv_maillage, i, -1, -1, false, e, s, recous);
    ++pv_NumPano;
  }
  EnregistrerZoneMaillage(pv_maillage);
  if (!ok) signalerEchec("Panel calc. error. (-0)");
}

void t_arbre_zones::calculer_patchInterne(t_3dAdevelopper& pv_maillage, std::int32_t& pv_iNoeud,
                                          std::int32_t& pv_iExt, std::int32_t& pv_NumPano, bool /*p_calculs2d*/) {
  bool ok = true;
  int n = 0;
  for (int j = 0; j < NbPatchesInternes(); ++j) {
    const bool sousPatchNomme = GetPatchInterne(j).reglages().f_type_couture_patch_interne != 0;
    const int nbSous = GetNbSousPatchesInternes(j);
    for (int k = 0; k < nbSous; ++k) {
      const std::int32_t s = pv_iNoeud;
      const std::int32_t e = pv_iExt;
      const std::unique_ptr<t_polygone_3d> lattes = ExtremitesLattesSurContourPatchInterne(j, k);
      if (ok) {
        // The outline getter computes the patch; the positions are read after it.
        const t_polygone_2d& contour = GetcontoursPatchesInternes(j, k);
        const t_donneesPatches& d = patches();
        ok = MaillerPanneau(*this, pv_maillage, pv_iExt, pv_iNoeud, contour, GetcoinsPatchesInternes(j, k),
                            GetcontoursPatchesInternes3D(j, k), GetcoinsPatchesInternes3D(j, k),
                            d.f_indicesPositionsCoutureSurPatchInterne.GET_matrice(j).GET_liste(k),
                            d.f_indicesPositionCoutureVirtuelleSurPatchInterne.GET_matrice(j).GET_liste(k), *lattes);
      }
      EnregistrerDroitFilPatchInterne(pv_maillage, j, e, s, k);
      InfoCouturesPatchInterne(pv_maillage, j, e, s, k);
      AjouterNomPanneau(pv_maillage, j, true, sousPatchNomme ? k : -1);
      if (sousPatchNomme) {
        const t_polygone_2d& contour = GetcontoursPatchesInternes(j, k);
        std::vector<t_coutureProjetee> coutures;
        for (int c = 0; c < NbCoutures(); ++c) collecterCouturesPanneau(c, coutures, true);
        std::vector<t_coutureProjetee> limitees;
        for (t_coutureProjetee& c : coutures) {
          if (c.largeur < kLargeurPatchMin) continue;
          c.polygone.LimiterAuContourSansProlonger(contour, kToleranceLimitePatch);
          if (c.polygone.Count() < 2) continue;
          c.polygone.prolongerDe(kToleranceLimitePatch, true, true);
          limitees.push_back(std::move(c));
        }
        t_liste_recouvrement recous;
        RecouvrementsCoutures(contour, limitees, true, recous);
        TransfererRecouvrements(pv_maillage, n, k, j, false, e, s, recous);
      }
      ++n;
      ++pv_NumPano;
    }
  }
  if (!ok) signalerEchec("Panel calc. error. (-1)");
}
