// The grain line of a panel or internal patch: two points on the mould (and
// a complementary pair) from the panel's grain setting, recorded in the
// flattening mesh as the nodes nearest to them that keep its direction.
#include "geometry/vectors/VectorMath.h"
#include "geometry/vectors/kv_polygonesIntersections.h"
#include "seams/flatten/kv_Mizaplat.h"
#include "surface/shape/kv_skeleton.h"
#include "zones/mesh/kv_droitFil.h"
#include "zones/tree/kv_zones.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

// The outline walk of a layered zone's first panel: beyond this many
// points it gives up.
constexpr int kPasMaxContour = 2000;
// The outline turns enough there to end a side (30 degrees).
constexpr float kAngleCoinContour = kPi / 6.0f;

struct t_droitFil {
  std::array<t_vect3, 4> points{};  // grain 1, grain 2, complementary 1, complementary 2

  void grain(const t_vect3& a, const t_vect3& b) { points = {a, b, a, b}; }
  void complementaire(const t_vect3& a, const t_vect3& b) {
    points[2] = a;
    points[3] = b;
  }
};

t_vect3 surMoule(t_arbre_zones& z, const t_vect2& p) {
  bool dehors = false;
  return z.Point_PlanRef_To_Surface(p, dehors);
}

t_vect2 debutCouture(const t_couture& c) { return vect3VersVect2(c.Point_a_courbe(0.0f)); }
t_vect2 finCouture(const t_couture& c) { return vect3VersVect2(c.Point_a_courbe(1.0f)); }

// The cutting reference the zone's script gives its last block, for a
// zone without seams: the grain line's one call into the script's
// reference search.
std::optional<t_reference_decoupe> referenceDuScript(t_arbre_zones& z) { return z.Script_ReferenceDernierBloc(); }

// The longest side of the panel's 3D corners for both pairs; nothing for
// corners without a side of length.
void coteLePlusLong(t_arbre_zones& z, int p, t_droitFil& r) {
  const t_polygone_3d& coins = z.GetcoinsInternes3D(p);
  const std::vector<t_coteCoins> cotes = cotesParLongueur(coins);
  if (!cotes.empty()) r.grain(coins[cotes[0].debut], coins[cotes[0].fin]);
}

// The panel side most nearly along a chord of the sail's corner triangle.
// A direction that names no chord, a zone without a sail, or an outline of
// too few sides takes the longest side instead of leaving nothing.
void droitFilDirection(t_arbre_zones& z, int p, int p_direction, t_droitFil& r) {
  const t_interfaceVoile* voile = z.voile();
  const t_skeleton* squelette = voile != nullptr ? voile->skeleton() : nullptr;
  const auto coins = squelette != nullptr ? coinsDirectionDroitFil(squelette->triangle(), p_direction) : std::nullopt;
  if (!coins) return coteLePlusLong(z, p, r);
  t_contour_zone& plan = z.Getcontour();
  const t_vect2 d =
      difference2d(plan.Projeter_Point3d_Sur_PlanRef(coins->first), plan.Projeter_Point3d_Sur_PlanRef(coins->second));

  t_liste_polygone_2d cotes;
  z.GetcontoursInternes(p).RetrouveCotesPoly(cotes, 6, 1.0f, false);
  t_polygone_2d extremites;
  for (int i = 0; i < cotes.Count(); ++i) {
    if (cotes.GET_element(i).Count() > 0) extremites.Ajouter(cotes.GET_element(i)[0]);
  }
  if (extremites.Count() > 0) extremites.Ajouter(extremites[0]);
  if (extremites.Count() <= 2) return coteLePlusLong(z, p, r);
  const int i = extremites.IndiceCoteParallele(d);
  r.grain(surMoule(z, extremites[i]), surMoule(z, extremites[i + 1]));
}

// Delimitation by seams: the lower line (seam before) and upper line (seam
// after); a first or last panel stands a side of its corners in for the
// seam it lacks.
void droitFilEntreCoutures(t_arbre_zones& z, int p, t_positionDroitFil p_position, t_droitFil& r) {
  const bool paires = z.TypeDelimitationPanneau() == 1;
  const int bas = paires ? 2 * p - 1 : p - 1;
  const int haut = paires ? 2 * p : p;
  const bool aBas = bas >= 0 && bas < z.NbCoutures();
  const bool aHaut = haut >= 0 && haut < z.NbCoutures();

  std::array<t_vect2, 2> ligneBas{}, ligneHaut{};
  if (aBas) ligneBas = {debutCouture(z.GetCouture(bas)), finCouture(z.GetCouture(bas))};
  if (aHaut) ligneHaut = {debutCouture(z.GetCouture(haut)), finCouture(z.GetCouture(haut))};
  const auto manquante = [&](const std::array<t_vect2, 2>& presente) {
    const t_polygone_2d& coins = z.GetcoinsInternes(p);
    const std::optional<t_coteCoins> cote = coteLigneManquante(coins, presente[0], presente[1]);
    if (!cote) return presente;
    return std::array<t_vect2, 2>{coins[cote->debut], coins[cote->fin]};
  };
  if (!aBas) ligneBas = manquante(ligneHaut);
  if (!aHaut) ligneHaut = manquante(ligneBas);

  const std::array<t_vect2, 2>& grain =
      droitFilSurLigneHaute(p_position, p == 0, p == z.NbPanneaux() - 1) ? ligneHaut : ligneBas;
  r.grain(surMoule(z, grain[0]), surMoule(z, grain[1]));
  r.complementaire(surMoule(z, ligneHaut[0]), surMoule(z, ligneHaut[1]));
}

// A cross-cut reference: the line along d through the middle of the
// panel's corners, when it crosses the panel outline at exactly two
// distinct points.
bool droitFilTraverseCrossCut(t_arbre_zones& z, int p, const t_vect2& d, t_droitFil& r) {
  const t_polygone_2d& coins = z.GetcoinsInternes(p);
  const int m = coins.Count() - 1;
  if (m < 1) return false;
  t_vect2 centre{0.0f, 0.0f};
  for (int i = 0; i < m; ++i) centre = somme2d(centre, coins[i]);
  centre = multScalaire2d(centre, 1.0f / static_cast<float>(m));
  t_liste_indice segments;
  t_liste_vect2 points;
  intersectionsDroitePoly(z.GetcontoursInternes(p), centre, d, segments, points);
  // A crossing through a vertex is met on both segments that share it.
  t_liste_vect2 distincts;
  for (const t_vect2& q : points) {
    bool vu = false;
    for (const t_vect2& e : distincts) vu = vu || egaliteTolerante2d(q, e, 1e-5f);
    if (!vu) distincts.Ajouter(q);
  }
  if (distincts.Count() != 2) return false;
  r.grain(surMoule(z, distincts[0]), surMoule(z, distincts[1]));
  return true;
}

// A zone without seams, along a cutting reference: the sides square to
// its direction.
void droitFilReference(t_arbre_zones& z, int p, t_positionDroitFil p_position, const t_reference_decoupe& R,
                       t_droitFil& r) {
  const t_vect2 d = difference2d(R.f_polygone[0], R.f_polygone[1]);
  const bool crossCut =
      R.f_blocScriptCorresp != nullptr && R.f_blocScriptCorresp->f_typeDecoupe == T_TypeDecoupe::TD_CrossCut;
  if (crossCut && droitFilTraverseCrossCut(z, p, d, r)) return;

  const t_polygone_2d& coins = z.GetcoinsInternes(p);
  const t_cotesEquerre cotes = cotesEquerre(coins, d);
  if (cotes.F.debut < 0) return coteLePlusLong(z, p, r);
  if (p_position == t_positionDroitFil::PDF_MILIEU) {
    r.grain(surMoule(z, milieu2d(coins[cotes.F.debut], coins[cotes.P.debut])),
            surMoule(z, milieu2d(coins[cotes.F.fin], coins[cotes.P.fin])));
    return;
  }
  const t_coteCoins& cote = estPositionFin(p_position) ? cotes.P : cotes.F;
  const t_polygone_3d& coins3d = z.GetcoinsInternes3D(p);
  if (cote.debut >= coins3d.Count() || cote.fin >= coins3d.Count()) return coteLePlusLong(z, p, r);
  r.grain(coins3d[cote.debut], coins3d[cote.fin]);
}

// A zone without seams and no reference: its longest and second longest
// 3D sides.
void droitFilSansReference(t_arbre_zones& z, int p, t_droitFil& r) {
  const t_polygone_3d& coins = z.GetcoinsInternes3D(p);
  const std::vector<t_coteCoins> cotes = cotesParLongueur(coins);
  if (cotes.empty()) return;
  r.grain(coins[cotes[0].debut], coins[cotes[0].fin]);
  if (cotes.size() > 1) r.complementaire(coins[cotes[1].debut], coins[cotes[1].fin]);
}

// The closed outline's point farthest from point p_reference.
int indicePlusLoin(const t_polygone_3d& C, int p_reference) {
  int plusLoin = p_reference;
  for (int i = 0; i + 1 < C.Count(); ++i) {
    if (distance3dCarre(C[p_reference], C[i]) > distance3dCarre(C[p_reference], C[plusLoin])) plusLoin = i;
  }
  return plusLoin;
}

// The first outline point, walking from the reference point, where the
// outline turns by more than 30 degrees beyond a fifth of the largest
// distance from the reference; the farthest point when none.
t_vect3 coinContourDepuisReference(const t_polygone_3d& C, int p_reference, bool p_enArriere) {
  const int m = C.Count() - 1;
  const t_vect3& O = C[p_reference];
  const int plusLoin = indicePlusLoin(C, p_reference);
  const float R = distance3d(O, C[plusLoin]);
  const int pas = p_enArriere ? m - 1 : 1;
  int k = (p_reference + pas) % m;
  for (int n = 0; n < kPasMaxContour && k != p_reference; ++n, k = (k + pas) % m) {
    const t_vect3 entrant = difference3d(C[(k + m - 1) % m], C[k]);
    const t_vect3 sortant = difference3d(C[k], C[(k + 1) % m]);
    if (normeVect3Carre(entrant) <= 0.0f || normeVect3Carre(sortant) <= 0.0f) continue;
    if (std::fabs(angleVecteurs3d(entrant, sortant)) > kAngleCoinContour && distance3d(O, C[k]) > R / 5.0f) {
      return C[k];
    }
  }
  return C[plusLoin];
}

// Delimitation type 2, layers around a reference point of the outline: the
// grain runs from that point.
void droitFilAutourReference(t_arbre_zones& z, int p, t_positionDroitFil p_position, t_droitFil& r) {
  const t_polygone_3d& C = z.Getcontour().polygone();
  const int reference = z.IndicePointDansContourProjetePourReferencePanneau();
  if (C.Count() < 2 || reference < 0 || reference >= C.Count() - 1) return coteLePlusLong(z, p, r);
  const t_vect3 O = C[reference];
  const bool fin = estPositionFin(p_position);

  if (p > 0) {
    const t_couture& c = z.GetCouture(p - 1);
    return r.grain(O, surMoule(z, fin ? finCouture(c) : debutCouture(c)));
  }
  if (z.NbPanneaux() <= 1) {
    if (p_position == t_positionDroitFil::PDF_MILIEU) return r.grain(O, C[indicePlusLoin(C, reference)]);
    return r.grain(O, coinContourDepuisReference(C, reference, fin));
  }
  // Towards the zone corner beside the one at the reference that lies
  // nearer the first seam's chosen end.
  const t_couture& c = z.GetCouture(0);
  const t_vect3 S = surMoule(z, fin ? finCouture(c) : debutCouture(c));
  const t_polygone_3d& K = z.Getcontour().coins();
  const int m = K.Count() - 1;
  if (m < 1) return coteLePlusLong(z, p, r);
  int coin = 0;
  for (int i = 1; i < m; ++i) {
    if (distance3dCarre(O, K[i]) < distance3dCarre(O, K[coin])) coin = i;
  }
  const t_vect3& avant = K[(coin + m - 1) % m];
  const t_vect3& apres = K[(coin + 1) % m];
  r.grain(O, distance3dCarre(S, apres) < distance3dCarre(S, avant) ? apres : avant);
}

t_droitFil calculerDroitFil(t_arbre_zones& z, int p, const t_reference_decoupe* p_reference) {
  if (p < 0 || p >= z.NbPanneaux()) {
    throw std::out_of_range("Grain line of panel " + std::to_string(p) + " of zone \"" + z.identificateur() +
                            "\" with " + std::to_string(z.NbPanneaux()) + " panels");
  }
  const t_listeInfoPanneau& infos = z.panneaux().f_liste_infosPanneaux;
  const t_positionDroitFil position =
      p < infos.Count() ? infos.GetInfo(p).f_positionDroitFil : t_positionDroitFil::PDF_DEBUT;
  t_droitFil r;
  if (position == t_positionDroitFil::PDF_DIRECTION) {
    droitFilDirection(z, p, infos.GetInfo(p).f_directionDroitFil, r);
  } else if (z.TypeDelimitationPanneau() == 2) {
    droitFilAutourReference(z, p, position, r);
  } else if (z.NbCoutures() > 0) {
    droitFilEntreCoutures(z, p, position, r);
  } else {
    std::optional<t_reference_decoupe> reference;
    if (p_reference != nullptr && p_reference->f_polygone.Count() > 1) {
      reference = *p_reference;
    } else {
      reference = referenceDuScript(z);
    }
    if (reference && reference->f_polygone.Count() > 1) {
      droitFilReference(z, p, position, *reference, r);
    } else {
      droitFilSansReference(z, p, r);
    }
  }
  return r;
}

struct t_noeudTrouve {
  int indice = 0, type = 0;
  t_vect3 p{};
};

// The node nearest to p among the seam and extremity nodes from the
// panel's starts.
t_noeudTrouve plusProche(const t_3dAdevelopper& M, const t_vect3& p, int p_debutExtremites, int p_debutCoutures) {
  t_noeudTrouve n;
  n.p = M.RechercheNoeudLePlusProche(p, true, true, false, p_debutCoutures, p_debutExtremites, 0, n.indice, n.type);
  return n;
}

// A turn of the recorded line below this is rounding.
constexpr float kTourneNegligeable = 1e-6f;

// Among the seam and extremity nodes from the panel's starts within
// p_rayon of q, the one nearest to the line through o along the unit d
// (the nearest to q of equals); none when no node is that near.
std::optional<t_noeudTrouve> surLaLigne(const t_3dAdevelopper& M, const t_vect3& q, float p_rayon, const t_vect3& o,
                                        const t_vect3& d, int p_debutExtremites, int p_debutCoutures) {
  std::optional<t_noeudTrouve> r;
  float ecartMin = 0.0f, d2Min = 0.0f;
  const auto chercher = [&](const t_liste_vect3& p_noeuds, int p_debut, int p_type) {
    for (int i = std::max(p_debut, 0); i < p_noeuds.Count(); ++i) {
      const float d2 = distance3dCarre(q, p_noeuds[i]);
      if (d2 > p_rayon * p_rayon) continue;
      const float ecart = normeVect3(produitVectoriel3d(difference3d(o, p_noeuds[i]), d));
      if (!r || ecart < ecartMin || (ecart == ecartMin && d2 < d2Min)) {
        r = t_noeudTrouve{i, p_type, p_noeuds[i]};
        ecartMin = ecart;
        d2Min = d2;
      }
    }
  };
  chercher(M.Noeuds_coutures(), p_debutCoutures, kNoeudCouture);
  chercher(M.noeuds_extremites(), p_debutExtremites, kNoeudExtremite);
  return r;
}

// The line a b recorded as two nodes, appended to the index and kind
// lists: each end's nearest node, unless a node near one end that keeps
// the other end's step aside of the line turns it less. A panel end square
// to its seam has no node at the seam's end, only the overlap's corner
// beside it, where a slanted end has one: the line between them would turn
// by the overlap over the panel's length, and the width across it grow by
// as much.
void enregistrerLigne(const t_3dAdevelopper& M, const t_vect3& a, const t_vect3& b, int p_debutExtremites,
                      int p_debutCoutures, t_liste_indice& p_indices, t_liste_indice& p_types) {
  t_noeudTrouve na = plusProche(M, a, p_debutExtremites, p_debutCoutures);
  t_noeudTrouve nb = plusProche(M, b, p_debutExtremites, p_debutCoutures);
  const t_vect3 ab = difference3d(a, b);
  const auto tour = [&](const t_noeudTrouve& x, const t_noeudTrouve& y) {
    const t_vect3 xy = difference3d(x.p, y.p);
    return normeVect3Carre(xy) > 0.0f ? angleVecteurs3d(ab, xy) : kPi;
  };
  if (normeVect3Carre(ab) > 0.0f) {
    const t_vect3 d = multScalaire3d(ab, 1.0f / normeVect3(ab));
    const float rayon = 2.0f * std::max(distance3d(a, na.p), distance3d(b, nb.p));
    if (rayon > 0.0f) {
      const std::optional<t_noeudTrouve> nb2 = surLaLigne(M, b, rayon, na.p, d, p_debutExtremites, p_debutCoutures);
      const std::optional<t_noeudTrouve> na2 = surLaLigne(M, a, rayon, nb.p, d, p_debutExtremites, p_debutCoutures);
      float meilleur = tour(na, nb);
      if (nb2 && tour(na, *nb2) < meilleur - kTourneNegligeable) {
        meilleur = tour(na, *nb2);
        nb = *nb2;
      }
      if (na2 && tour(*na2, nb) < meilleur - kTourneNegligeable) na = *na2;
    }
  }
  for (const t_noeudTrouve& n : {na, nb}) {
    p_indices.ajouter(n.indice);
    p_types.ajouter(n.type);
  }
}

}  // namespace

void t_arbre_zones::CalculerDroitFilPanneau(int p, const t_reference_decoupe* p_reference, t_vect3& pv_droitFil1,
                                            t_vect3& pv_droitFil2, t_vect3& pv_complementaire1,
                                            t_vect3& pv_complementaire2) {
  const t_droitFil r = calculerDroitFil(*this, p, p_reference);
  pv_droitFil1 = r.points[0];
  pv_droitFil2 = r.points[1];
  pv_complementaire1 = r.points[2];
  pv_complementaire2 = r.points[3];
}

void t_arbre_zones::EnregistrerDroitFilPanneau(t_3dAdevelopper& M, int p, const t_reference_decoupe* p_reference,
                                               int p_debutNoeudsExtremites, int p_debutNoeudsCoutures) {
  const t_droitFil r = calculerDroitFil(*this, p, p_reference);
  enregistrerLigne(M, r.points[0], r.points[1], p_debutNoeudsExtremites, p_debutNoeudsCoutures,
                   M.info_indiceNoeudDroitFil(), M.info_typeNoeudDroitFil());
  enregistrerLigne(M, r.points[2], r.points[3], p_debutNoeudsExtremites, p_debutNoeudsCoutures,
                   M.info_indiceNoeudDroitFilComplementaire(), M.info_typeNoeudDroitFilComplementaire());
  const t_listeInfoPanneau& infos = f_panneaux.f_liste_infosPanneaux;
  if (p < infos.Count()) {
    const t_infoPanneau& info = infos.GetInfo(p);
    M.info_categorieDroitFil().ajouter(static_cast<std::int32_t>(info.f_positionDroitFil));
    M.info_directionDroitFil().ajouter(info.f_directionDroitFil);
    M.info_OffsetAngleDroitFil().Ajouter(info.f_offsetAngleDroitFil);
    M.info_flipPanel().ajouter(info.f_FlipPanel);
  } else {
    M.info_categorieDroitFil().ajouter(-1);
    M.info_directionDroitFil().ajouter(-1);
    M.info_OffsetAngleDroitFil().Ajouter(0.0f);
    M.info_flipPanel().ajouter(false);
  }
}

void t_arbre_zones::EnregistrerDroitFilPatchInterne(t_3dAdevelopper& M, int q, int p_debutNoeudsExtremites,
                                                    int p_debutNoeudsCoutures, int s) {
  const t_polygone_3d& C = GetcontoursPatchesInternes3D(q, s);
  const int support = f_patches.f_indicesPanneauxSupport.GET_liste(q).GET_element(s);
  int cote = -1;
  if (GetPatchInterne(q).reglages().f_type_couture_patch_interne != 0 && support >= 0 && support < NbPanneaux()) {
    const t_droitFil r = calculerDroitFil(*this, support, nullptr);
    const t_vect3 d = difference3d(r.points[0], r.points[1]);
    if (normeVect3Carre(d) > 0.0f) {
      float meilleur = 1e10f;
      for (int i = 0; i + 1 < C.Count(); ++i) {
        t_vect3 u = difference3d(C[i], C[i + 1]);
        if (normeVect3Carre(u) <= 0.0f) continue;
        if (produitScalaire3d(u, d) < 0.0f) u = multScalaire3d(u, -1.0f);
        const float a = std::fabs(angleVecteurs3d(u, d));
        if (a < meilleur) {
          meilleur = a;
          cote = i;
        }
      }
    }
  }
  if (cote < 0) {
    float plusLong = -1.0f;
    for (int i = 0; i + 1 < C.Count(); ++i) {
      if (distance3dCarre(C[i], C[i + 1]) > plusLong) {
        plusLong = distance3dCarre(C[i], C[i + 1]);
        cote = i;
      }
    }
  }
  const t_vect3 a = cote >= 0 ? C[cote] : t_vect3{}, b = cote >= 0 ? C[cote + 1] : t_vect3{};
  enregistrerLigne(M, a, b, p_debutNoeudsExtremites, p_debutNoeudsCoutures, M.info_indiceNoeudDroitFil(),
                   M.info_typeNoeudDroitFil());
  M.info_categorieDroitFil().ajouter(0);
  M.info_OffsetAngleDroitFil().Ajouter(0.0f);
  M.info_flipPanel().ajouter(false);
}
