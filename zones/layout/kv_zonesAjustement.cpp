// Seam ends snapped to the corners and seam ends of neighbouring zones, the
// seams of 3DL groups, emptying a zone, and the hem settings.
#include "geometry/vectors/VectorMath.h"
#include "zones/tree/kv_parcoursArbre.h"
#include "zones/tree/kv_zones.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// A point an end may snap to: on the mould, and on the reference zone's
// plane.
struct t_cible {
  t_vect3 point3d;
  t_vect2 point2d;
};

bool contient(const std::vector<int>& p_liste, int p_valeur) {
  return std::find(p_liste.begin(), p_liste.end(), p_valeur) != p_liste.end();
}

void ajouterSiAbsent(std::vector<int>& p_liste, int p_valeur) {
  if (!contient(p_liste, p_valeur)) p_liste.push_back(p_valeur);
}

t_arbre_zones& racineDe(t_arbre_zones& p_zone) {
  t_arbre_zones* racine = racineArbreZones(p_zone.parent());
  return racine != nullptr ? *racine : p_zone;
}

void ajouterExtremites(t_couture& p_couture, t_contour_zone& p_plan, std::vector<t_cible>& p_cibles) {
  const t_polygone_3d& p = p_couture.Getpolygone3d();
  if (p.Count() == 0) return;
  for (const t_vect3& q : {p[0], p[p.Count() - 1]}) p_cibles.push_back({q, p_plan.Projeter_Point3d_Sur_PlanRef(q)});
}

// Corners of every zone of the tree, and the ends of the seams of every
// zone but R (R's own too when p_avecR).
std::vector<t_cible> ciblesCoutures(t_arbre_zones& R, bool p_avecR) {
  std::vector<t_cible> cibles;
  t_contour_zone& plan = R.Getcontour();
  parcourirArbre(racineDe(R), [&](t_arbre_zones& z) {
    const t_polygone_3d& coins = z.contour_Non_Flat_zone().coinsAvecRecou();
    for (int i = 0; i < coins.Count(); ++i) cibles.push_back({coins[i], plan.Projeter_Point3d_Sur_PlanRef(coins[i])});
    if (&z == &R && !p_avecR) return;
    for (int k = 0; k < z.NbCoutures(); ++k) ajouterExtremites(z.GetCouture(k), plan, cibles);
  });
  return cibles;
}

// The ends of the zone seams and seams of every zone but R.
std::vector<t_cible> ciblesCoutureFille(t_arbre_zones& R) {
  std::vector<t_cible> cibles;
  t_contour_zone& plan = R.Getcontour();
  parcourirArbre(racineDe(R), [&](t_arbre_zones& z) {
    if (&z == &R) return;
    if (t_couture* f = z.couture_fille()) ajouterExtremites(*f, plan, cibles);
    for (int k = 0; k < z.NbCoutures(); ++k) ajouterExtremites(z.GetCouture(k), plan, cibles);
  });
  return cibles;
}

// The nearest target within the box of half-size t on each axis.
std::optional<int> ciblePlusProche(const std::vector<t_cible>& p_cibles, const t_vect3& P, float t) {
  std::optional<int> meilleure;
  float d = 1000000.0f;
  for (std::size_t i = 0; i < p_cibles.size(); ++i) {
    const t_vect3& Q = p_cibles[i].point3d;
    if (!(std::fabs(Q.x - P.x) < t && std::fabs(Q.y - P.y) < t && std::fabs(Q.z - P.z) < t)) continue;
    const float di = distance3dCarre(P, Q);
    if (di < d) {
      d = di;
      meilleure = static_cast<int>(i);
    }
  }
  return meilleure;
}

// One end of a seam snapped when its target lies within 45 degrees ahead of
// the seam: the curve's control point p_id moves to the outline point
// nearest the target. The target index, or none.
std::optional<int> ajusterExtremite(t_couture& c, t_contour_zone& p_contour, const std::vector<t_cible>& p_cibles,
                                    float p_seuil, bool p_debut, const t_vect2& S, const t_vect2& E) {
  const t_polygone_3d& p = c.Getpolygone3d();
  if (p.Count() == 0) return std::nullopt;
  const t_vect3 P = p_debut ? p[0] : p[p.Count() - 1];
  const std::optional<int> T = ciblePlusProche(p_cibles, P, p_seuil);
  if (!T) return std::nullopt;
  const t_vect2& T2 = p_cibles[static_cast<std::size_t>(*T)].point2d;
  const t_vect2 corde = difference2d(S, E);
  const t_vect2 versCible = p_debut ? difference2d(T2, E) : difference2d(S, T2);
  if (!(angleVecteurs2d(corde, versCible) < kPi / 4.0f)) return std::nullopt;
  t_vect2 surContour;
  projectionPointSurPoly(T2, p_contour.Getpolygone_projete(), surContour);
  c.courbe().Depl_PointControle(p_debut ? 0 : 2, surContour);
  c.invalider();
  return T;
}

}  // namespace

void t_arbre_zones::AdjustSeamLimits(bool p_forced, float p_forcedThreshold, t_arbre_zones* p_arbreRef) {
  const bool debut = p_forced || f_reglages.f_adjustSeamStart;
  const bool fin = p_forced || f_reglages.f_adjustSeamEnd;
  if (!debut && !fin) return;
  const float seuil = p_forced ? p_forcedThreshold : f_reglages.f_SeamAdjustementThreshold;
  t_contour_zone& contour = Getcontour();

  const std::vector<t_cible> cibles = ciblesCoutures(p_arbreRef != nullptr ? *p_arbreRef : *this, p_arbreRef != nullptr);
  std::vector<int> utilisees;
  std::vector<int> aRetirer;
  for (int k = 0; k < NbCoutures(); ++k) {
    t_couture& c = GetCouture(k);
    t_vect2 S;
    t_vect2 E;
    c.courbe().Posi_PointControle(0, S);
    c.courbe().Posi_PointControle(2, E);
    const auto noter = [&](std::optional<int> T) {
      if (!T) return;
      if (contient(utilisees, *T)) {
        ajouterSiAbsent(aRetirer, k);
      } else {
        utilisees.push_back(*T);
      }
    };
    if (debut) noter(ajusterExtremite(c, contour, cibles, seuil, true, S, E));
    if (fin) noter(ajusterExtremite(c, contour, cibles, seuil, false, S, E));
    t_vect2 S2;
    t_vect2 E2;
    c.courbe().Posi_PointControle(0, S2);
    c.courbe().Posi_PointControle(2, E2);
    if (distance2dCarre(S2, E2) < 1e-6f) ajouterSiAbsent(aRetirer, k);
  }

  if (f_couture_fille) {
    const std::vector<t_cible> ciblesZone = ciblesCoutureFille(*this);
    t_couture& Z = *f_couture_fille;
    t_vect2 S;
    t_vect2 E;
    Z.courbe().Posi_PointControle(0, S);
    Z.courbe().Posi_PointControle(2, E);
    if (debut) (void)ajusterExtremite(Z, contour, ciblesZone, seuil, true, S, E);
    if (fin) (void)ajusterExtremite(Z, contour, ciblesZone, seuil, false, S, E);
    Z.reconstruire(contour);
    // A zone seam short beside the threshold may snap both its ends onto
    // one point and cut no zone any more: it keeps its place.
    if (!coupeLaZone(Z)) {
      Z.courbe().Depl_PointControle(0, S);
      Z.courbe().Depl_PointControle(2, E);
      Z.invalider();
      Z.reconstruire(contour);
    }
    invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_ALL);
    reconstruireZone(t_type_invalidation::INVALIDE_ALL, true, t_mode_reconstruction::MR_ALL, &Z);
  }

  if (!aRetirer.empty()) {
    const t_listeInfoPanneau avant = f_panneaux.f_liste_infosPanneaux;
    std::sort(aRetirer.begin(), aRetirer.end());
    for (auto it = aRetirer.rbegin(); it != aRetirer.rend(); ++it) {
      // Only seams a script made come and go with the adjustment. A zone
      // rebuilt above may hold fewer seams than were listed.
      if (*it < NbCoutures() && GetCouture(*it).CreeFromScript()) retirer_couture(&GetCouture(*it), true);
    }
    t_listeInfoPanneau& infos = f_panneaux.f_liste_infosPanneaux;
    for (int i = 0; i < infos.Count() && i < avant.Count(); ++i) infos.GetInfo(i).CopyFromPartiel(avant.GetInfo(i));
  }
  f_coutures.reconstruire(Getcontour());
  invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_ALL);
}

void t_arbre_zones::AdjustSeamLimitsRecurse(bool p_forced, float p_forcedThreshold, t_interfaceNoeudZone* p_arbreRef) {
  // Not forced, the zones snap their ends as every reading of their record
  // ends; forced, the tree is laid again from its record as after an edit.
  const t_editionArbre::t_sorte sorte =
      p_forced ? t_editionArbre::t_sorte::edition : t_editionArbre::t_sorte::sansRelecture;
  editerArbre(*this, sorte, [&] {
    t_arbre_zones* reference = arbreZones(p_arbreRef);
    AdjustSeamLimits(p_forced, p_forcedThreshold, reference);
    if (estDivisee()) {
      f_brancheA->AdjustSeamLimitsRecurse(p_forced, p_forcedThreshold, p_arbreRef);
      f_brancheB->AdjustSeamLimitsRecurse(p_forced, p_forcedThreshold, p_arbreRef);
    }
    for (int k = 0; k < f_layers.Count(); ++k) {
      f_layers.GetArbre(k).AdjustSeamLimitsRecurse(p_forced, p_forcedThreshold, p_arbreRef);
    }
  });
}

// ---------------------------------------------------------------------------
// 3DL groups

void t_arbre_zones::OLD_reconstruire_3DL() {
  if (f_coutures3DL.Count() == 0) return;
  while (NbCoutures() > 0) retirer_couture(&GetCouture(NbCoutures() - 1), true);
  for (int g = 0; g < f_coutures3DL.Count(); ++g) {
    const t_couture3DL& groupe = f_coutures3DL.GetCouture3DL(g);
    const t_courbe& G1 = groupe.Couture1().courbe();
    const t_courbe& G2 = groupe.Couture2().courbe();
    const int n = groupe.NbCouturesEntre();
    if (n <= 0) continue;
    t_vect2 S1, S2, E1, E2;
    G1.Posi_PointControle(0, S1);
    G2.Posi_PointControle(0, S2);
    G1.Posi_PointControle(2, E1);
    G2.Posi_PointControle(2, E2);
    const float inv = 1.0f / static_cast<float>(n);
    const t_vect2 dS = multScalaire2d(difference2d(S1, S2), inv);
    const t_vect2 dE = multScalaire2d(difference2d(E1, E2), inv);
    // The inner poles both guides have.
    const int nbInternes = std::min(G1.GetNbPointsControle(), G2.GetNbPointsControle()) - 2;
    std::vector<t_vect2> P, d;
    for (int k = 1; k <= nbInternes; ++k) {
      t_vect2 a, b;
      G1.Posi_PointControle(10 * k, a);
      G2.Posi_PointControle(10 * k, b);
      P.push_back(a);
      d.push_back(multScalaire2d(difference2d(a, b), inv));
    }
    for (int i = 0; i <= n; ++i) {
      std::unique_ptr<t_couture> c = CreerCoutureVide(false, false);
      t_courbe& courbe = c->courbe();
      courbe.Depl_PointControle(0, somme2d(S1, multScalaire2d(dS, static_cast<float>(i))));
      courbe.Depl_PointControle(2, somme2d(E1, multScalaire2d(dE, static_cast<float>(i))));
      for (std::size_t k = 0; k < P.size(); ++k) {
        const t_vect2 Q = somme2d(P[k], multScalaire2d(d[k], static_cast<float>(i)));
        courbe.Depl_PointControle(1, Q);
        courbe.diviser(courbe.temps_actif());
        courbe.Depl_PointControle(10 * static_cast<int>(k + 1), Q);
      }
      c->invalider();
      t_couture* pose = c.get();
      ajouter_couture(std::move(c));
      pose->reconstruire(Getcontour());
    }
  }
}

// ---------------------------------------------------------------------------
// Emptying a zone

void t_arbre_zones::viderTout(bool p_invalidateAndRebuild) {
  t_editionArbre edition(*this, t_editionArbre::t_sorte::edition);
  viderZone(p_invalidateAndRebuild);
  edition.finir();
}

void t_arbre_zones::viderZone(bool p_invalidateAndRebuild) {
  while (NbCoutures() > 0) retirer_couture(&GetCouture(NbCoutures() - 1), true);
  f_scriptDecoupe.Vider();
  f_scriptPose = {};
  f_TypeDelimitationPanneauPourPose = 0;
  Coller_Zones();
  f_coutures3DL.vider();
  f_ListeScriptStringSail.vider();
  f_courbesStringSail.vider();
  f_layers.vider();
  if (!p_invalidateAndRebuild) return;
  invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_ALL);
  reconstruireZone(t_type_invalidation::INVALIDE_ALL, true, t_mode_reconstruction::MR_ALL, nullptr);
  AdjustSeamLimitsRecurse(false, 0.0001f, nullptr);
}

// ---------------------------------------------------------------------------
// Hems: the panels' post-processing reads them through the seams.

namespace {

template <class T>
void poserReglage(t_arbre_zones& p_zone, T& p_champ, T p_valeur) {
  p_champ = p_valeur;
  p_zone.invalider(t_type_invalidation::INVALIDE_COUTURES, nullptr, t_propagation_invalidation::PI_ALL);
}

// A setting the scripts lay their panels by: the tree owes a laying, which
// the next rebuild (or edit, or save) makes.
template <class T>
void poserReglageDePose(t_arbre_zones& p_zone, T& p_champ, T p_valeur) {
  editerArbre(p_zone, t_editionArbre::t_sorte::reglage, [&] { poserReglage(p_zone, p_champ, p_valeur); });
}

}  // namespace

void t_arbre_zones::SetLeechHemming(float p_value) { poserReglageDePose(*this, f_reglages.f_LeechHemming, p_value); }
void t_arbre_zones::SetHeadHemming(float p_value) { poserReglageDePose(*this, f_reglages.f_HeadHemming, p_value); }
void t_arbre_zones::SetLuffHemming(float p_value) { poserReglageDePose(*this, f_reglages.f_LuffHemming, p_value); }
void t_arbre_zones::SetFootHemming(float p_value) { poserReglageDePose(*this, f_reglages.f_FootHemming, p_value); }
void t_arbre_zones::SetMarkFootHemming(bool p_value) { poserReglage(*this, f_reglages.f_MarkFootHemming, p_value); }
void t_arbre_zones::SetMarkLuffHemming(bool p_value) { poserReglage(*this, f_reglages.f_MarkLuffHemming, p_value); }
void t_arbre_zones::SetMarkHeadHemming(bool p_value) { poserReglage(*this, f_reglages.f_MarkHeadHemming, p_value); }
void t_arbre_zones::SetMarkLeechHemming(bool p_value) {
  poserReglage(*this, f_reglages.f_MarkLeechHemming, p_value);
}
void t_arbre_zones::SetHemmingsMinimumPanelEdgeLength(float p_value) {
  poserReglageDePose(*this, f_reglages.f_HemmingsMinimumPanelEdgeLength, p_value);
}
void t_arbre_zones::SetHemmingsMinimumPanelEdgeLengthUnit(std::int32_t p_value) {
  poserReglageDePose(*this, f_reglages.f_HemmingsMinimumPanelEdgeLengthUnit, p_value);
}
