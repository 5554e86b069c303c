// The sail's flat values: the lazy flat data and its round descriptions,
// the corner angles on the mould, the completed material-group list and
// the panel descriptions.

#include "sail/voile/kv_voileSk.h"

#include "geometry/vectors/VectorMath.h"
#include "panels/list/qb_ListeLaizes.h"
#include "panels/panel/qb_liste_ImageBase.h"
#include "seams/plan/kv_PlanDeCoupe.h"
#include "seams/ports/InterfaceNoeudZone.h"
#include "seams/ports/InterfacePlanDeCoupe.h"
#include "surface/blocks/kv_infoPanneau.h"
#include "surface/patch/UnitInterfaceSurface.h"
#include "surface/shape/kv_elements_shape.h"
#include "surface/shape/kv_skeleton.h"
#include "surface/sleeve/kv_fourreau.h"
#include "zones/plan/kv_descriptionsPanneaux.h"
#include "zones/tree/kv_groupeTissu.h"
#include "zones/tree/kv_zones.h"

#include <cmath>
#include <cstdlib>

namespace {

// Used by all five corner getters as the distance walked along each edge before the angle is
// measured.
constexpr float kDistanceMesureAngle = 0.5f;
// 15 points make 14 intervals, so the angle is a sum of 14 terms. The spacing divides by this
// count less one, so it must stay at 2 or more.
constexpr int kEchantillonsAngle = 15;
// The colour of a group the sail adds for a name in use: red 89, green 89,
// blue 127.
constexpr std::int32_t kCouleurGroupeDefaut = 89 | (89 << 8) | (127 << 16);
constexpr std::size_t kLongueurNomGroupe = 255;

t_arbre_zones* arbreDuPlan(t_planVoile* p_plan) {
  return p_plan != nullptr ? racineArbreZones(p_plan->plan()) : nullptr;
}

// The point p_distance along p_poly from its first point (p_sens) or back
// from its last.
t_vect3 pointDepuisDebut(const t_polygone_3d& p_poly, bool p_sens, float p_distance) {
  // Walking back starts at the last index with step -1. An empty polygon would give index -1, so
  // calculerAngleAPlat checks both counts before calling.
  int indice = p_sens ? 0 : p_poly.Count() - 1;
  float parcouru = 0.0f;
  return p_poly.calculerPointIntermediaireSurPoly(indice, p_sens ? 1 : -1, p_distance, parcouru);
}

// kEchantillonsAngle points equally spaced by developed length, from the
// first point (p_sens) or from the last.
std::vector<t_vect3> echantillonner(const t_polygone_3d& p_poly, bool p_sens) {
  const float longueur = p_poly.longueur_dev();
  std::vector<t_vect3> points;
  for (int i = 0; i < kEchantillonsAngle; ++i) {
    // With a length of 28 the points lie at 0, 2, 4 and so on up to 28, both ends included.
    const float d = longueur * static_cast<float>(i) / (kEchantillonsAngle - 1);
    // Backwards, the distance is taken from the full length, so the first sample is the polygon's
    // last point.
    points.push_back(p_poly.PointaDev(p_sens ? d : longueur - d, true, true));
  }
  return points;
}

// The first p_max characters of a UTF-8 text.
std::string premiersCaracteres(const std::string& p_texte, std::size_t p_max) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < p_texte.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character and are not counted, so an accented letter
    // counts once.
    if ((static_cast<unsigned char>(p_texte[i]) & 0xC0) == 0x80) continue;
    // The cut falls on the first byte of the character after the limit, so no sequence is split.
    // For "aéb" and a limit of 2, the cut is at byte 3 and "aé" remains.
    if (n++ == p_max) return p_texte.substr(0, i);
  }
  return p_texte;
}

// Asks a plan for its panels without internal elements, and sets the flag
// back whatever the development gives.
class t_sansElementsInternes {
 public:
  explicit t_sansElementsInternes(t_plan_de_coupe& p_plan) : f_plan(p_plan) {
    f_plan.SetcalculPanneauSansElementsInternes(true);
  }
  ~t_sansElementsInternes() { f_plan.SetcalculPanneauSansElementsInternes(false); }
  t_sansElementsInternes(const t_sansElementsInternes&) = delete;
  t_sansElementsInternes& operator=(const t_sansElementsInternes&) = delete;

 private:
  t_plan_de_coupe& f_plan;
};

// Appends after the panels already in the list, since the target index is its current count.
// Calling it for one plan and then another keeps them in that order. A missing plan adds nothing.
void ajouterPanneauxDeveloppes(t_planVoile* p_plan, t_liste_ImageBase& p_panneaux) {
  t_plan_de_coupe* plan = p_plan ? p_plan->planDeCoupe() : nullptr;
  if (!plan) return;
  // Must be a named object: it holds the flag on during the development and the copy, and clears
  // it on each way out, exceptions included.
  const t_sansElementsInternes garde(*plan);
  const t_liste_ImageBase* developpes = plan->liste_panneaux_developpes();
  if (!developpes) return;
  for (int i = 0; i < developpes->Count(); ++i) p_panneaux.SetLaize(p_panneaux.Count(), *developpes->GetLaize(i));
}

}  // namespace

// ---------------------------------------------------------------------------
// Flat data

t_plansAPlat& t_VoileSk::aPlat() {
  // While the flag is set, the stored data is returned without any work. This method does not set
  // the flag itself.
  if (f_plans_a_plat_ok) return f_plansAPlat;
  try {
    calculerPlansAPlat();
  } catch (...) {
    // Part of the data may be in: the next read starts again from nothing.
    invaliderPlansAPlat();
    // Passed on so that the caller gets no reference to half-filled data.
    throw;
  }
  return f_plansAPlat;
}

// Gives one entry for each polygon of p_creux, in the same order: y is the signed depth and x that
// depth as a percentage of the chord of p_bord. A chord of 4 and a depth of 0.2 give x = 5 and y =
// 0.2.
void t_VoileSk::calculerDescriptionRond(const t_liste_polygone_2d& p_creux, const t_polygone_2d& p_bord, int p_signe,
                                        t_liste_vect2& p_sortie) {
  p_sortie.vider();
  const float corde = p_bord.Count() > 0 ? normeVect2(difference2d(p_bord.GET_element(0), p_bord.dernier())) : 0.0f;
  for (int k = 0; k < p_creux.Count(); ++k) {
    const t_polygone_2d& d = p_creux.GET_element(k);
    // An empty polygon still yields an entry, {0, 0}, so the output indices keep matching those of
    // p_creux.
    const t_vect2 direction = d.Count() > 0 ? difference2d(d.GET_element(0), d.dernier()) : t_vect2{0, 0};
    const float profondeur = normeVect2(direction);
    const float sens = static_cast<float>(p_signe) * direction.x;
    // The sign comes from the x component and p_signe: direction (0.3, 0.4) with p_signe -1 gives
    // -0.5. A zero x is handled apart because -1 times 0 is a negative zero, which copysign would
    // turn into a negative depth.
    const float y = sens == 0.0f ? profondeur : std::copysign(profondeur, sens);
    // An edge with no points or with coinciding ends has no usable chord, and its percentage is
    // set to 0 instead of dividing by it.
    const float x = std::fabs(corde) <= 1e-8f ? 0.0f : y * 100.0f / corde;
    p_sortie.Ajouter({x, y});
  }
}

// ---------------------------------------------------------------------------
// Corner angles

float t_VoileSk::calculerAngleAPlat(const t_polygone_3d& p_polygone1, const t_polygone_3d& p_polygone2,
                                    bool p_sensNormalPolygone1, bool p_sensNormalPolygone2,
                                    const t_polygone_3d* p_PolyRef, bool p_sensNormalPolyRef,
                                    float p_distancePourMesureAngleAPlat) {
  // Returned whenever the angle can't be measured; the corner getters return the same value when
  // there is no skeleton.
  constexpr float kSansAngle = -1.0f;
  t_interfacePlanDeCoupe* lattes = f_PlanDeLattes ? f_PlanDeLattes->plan() : nullptr;
  t_interfaceNoeudZone* arbre = lattes ? lattes->arbre_zones() : nullptr;
  if (!f_Surface || !arbre || p_polygone1.Count() == 0 || p_polygone2.Count() == 0) return kSansAngle;
  // A null reference is allowed and means a single corner point; an empty one is refused because
  // it can't be sampled.
  if (p_PolyRef && p_PolyRef->Count() == 0) return kSansAngle;
  const t_vect3 P1 = pointDepuisDebut(p_polygone1, p_sensNormalPolygone1, p_distancePourMesureAngleAPlat);
  const t_vect3 P2 = pointDepuisDebut(p_polygone2, p_sensNormalPolygone2, p_distancePourMesureAngleAPlat);
  std::vector<ptr_triangleSurface> triangles;
  int methode = 0;
  std::string trace;
  // The angle is measured across the mould, along the geodesic joining the two edge points, so
  // that the surface's curvature counts.
  const std::unique_ptr<t_polygone_3d> G =
      f_Surface->geodesic(P1, P2, *arbre, triangles, 0.001f, 30, methode, trace, true, -1);
  if (!G || G->Count() == 0) return kSansAngle;

  const std::vector<t_vect3> S = echantillonner(*G, true);
  std::vector<t_vect3> R;
  if (p_PolyRef) {
    R = echantillonner(*p_PolyRef, p_sensNormalPolyRef);
  } else {
    // Without a reference, all rays start from the end of polygon 1 chosen by its flag. The two
    // flags must therefore name the ends that meet at the corner.
    const t_vect3 coin = p_sensNormalPolygone1 ? p_polygone1.GET_element(0) : p_polygone1.dernier();
    R.assign(S.size(), coin);
  }
  float angle = 0.0f;
  // Adds the angles between neighbouring rays from R[i] to S[i]. The fan of narrow triangles is in
  // effect unrolled, which gives the flat angle rather than the angle in space between the two
  // edges.
  for (std::size_t i = 0; i + 1 < S.size(); ++i)
    angle += angleVecteurs3d(difference3d(R[i + 1], S[i + 1]), difference3d(R[i], S[i]));
  return angle;
}

float t_VoileSk::GetClewAngle() {
  if (!f_skeleton) return -1.0f;
  const t_Contour& c = f_skeleton->contour();
  // The flags pick the last point of the foot polygon and the first of the leech polygon. The
  // other getters rely on the same running directions, so reversing a contour polygon would move
  // the measured corner.
  return calculerAngleAPlat(c.Polygone_bordure(), c.Polygone_chute(), false, true, nullptr, true, kDistanceMesureAngle);
}

float t_VoileSk::GetHeadAftAngle() {
  if (!f_skeleton) return -1.0f;
  const t_Contour& c = f_skeleton->contour();
  return calculerAngleAPlat(c.Polygone_corne(), c.Polygone_chute(), false, false, nullptr, true, kDistanceMesureAngle);
}

float t_VoileSk::GetHeadAngle() {
  if (!f_skeleton) return -1.0f;
  const t_Contour& c = f_skeleton->contour();
  // Luff and leech are separated by the head, so they share no corner point. The ray origins slide
  // along the head polygon, from its first point to its last, while the targets go from luff to
  // leech.
  return calculerAngleAPlat(c.Polygone_guindant(), c.Polygone_chute(), false, false, &c.Polygone_corne(), true,
                            kDistanceMesureAngle);
}

float t_VoileSk::GetHeadFwdAngle() {
  if (!f_skeleton) return -1.0f;
  const t_Contour& c = f_skeleton->contour();
  return calculerAngleAPlat(c.Polygone_guindant(), c.Polygone_corne(), false, true, nullptr, true,
                            kDistanceMesureAngle);
}

float t_VoileSk::GetTackAngle() {
  if (!f_skeleton) return -1.0f;
  const t_Contour& c = f_skeleton->contour();
  return calculerAngleAPlat(c.Polygone_bordure(), c.Polygone_guindant(), true, true, nullptr, true,
                            kDistanceMesureAngle);
}

// ---------------------------------------------------------------------------
// Groups and descriptions

t_listeGroupTissu& t_VoileSk::GetListeGroupeTissu() {
  // Works on the sail's own list and returns it: groups already present keep their settings, and
  // only names in use that aren't found are added.
  t_listeGroupTissu& liste = *f_listeGroupeTissu;
  for (const std::string& nom : GroupesTissuUtilises()) {
    if (liste.indexGroupe(nom) >= 0) continue;
    liste.Ajouter({premiersCaracteres(nom, kLongueurNomGroupe), "Default", "", kCouleurGroupeDefaut});
  }
  return liste;
}

// Builds a new list at each call, with the cutting plan's panels first and the patch plan's after
// them. A caller still holding an earlier list keeps it unchanged.
std::shared_ptr<const t_ListeDescriptionsPanneaux> t_VoileSk::GetListeDescriptionsPanneaux() {
  auto descriptions = std::make_shared<t_ListeDescriptionsPanneaux>();
  t_liste_ImageBase panneaux;
  ajouterPanneauxDeveloppes(f_PlanDeCoupe.get(), panneaux);
  ajouterPanneauxDeveloppes(f_PlanDePatches.get(), panneaux);
  const std::unique_ptr<t_ListeImageBaseCanvas> courbes = panneaux.creerListeImageBaseCanvas();
  t_arbre_zones* arbreCoupe = arbreDuPlan(f_PlanDeCoupe.get());
  t_arbre_zones* arbrePatches = arbreDuPlan(f_PlanDePatches.get());
  // The sleeve's panel data is consulted only when its fairing is in use.
  t_fourreau* fourreauCarene =
      f_fourreau && f_fourreau->carenageUtilise() ? f_fourreau->fourreau() : nullptr;
  for (int i = 0; i < courbes->Count(); ++i) {
    const t_ImageBase_canvas& panneau = courbes->get_laize(i);
    const std::string& nom = panneau.identificateur();
    // The first source that knows the name wins: cutting plan, then patch plan, then sleeve.
    const t_infoPanneau* info = arbreCoupe ? arbreCoupe->RechercheInfoPanneauOuPatchInterne(nom) : nullptr;
    if (!info && arbrePatches) info = arbrePatches->RechercheInfoPanneauOuPatchInterne(nom);
    if (!info && fourreauCarene) info = fourreauCarene->RechercheInfoPanneauOuPatchInterne(nom);
    auto d = std::make_unique<t_descriptionPanneau>();
    d->nomPanneau = nom;
    // A panel with no information is still listed, with the default group, flip and quantity of a
    // new description.
    if (info) {
      d->groupTissu = info->f_GroupeTissu;
      d->flip = info->f_FlipPanel;
      d->quantite = info->f_QtyPanel;
    }
    if (panneau.contour()) {
      d->Surface = panneau.GetSurface();
      const t_cadre cadre = panneau.Getcadre();
      d->Hauteur = cadre.hauteur;
      d->Largeur = cadre.largeur;
      d->DefinirGeometrie(panneau.contour()->Polygone());
    }
    descriptions->SetDescription(descriptions->Count(), std::move(d));
  }
  // Stored only once complete, so an exception during the loop leaves the previous list in place.
  f_listeDescriptionsPanneaux = descriptions;
  return descriptions;
}
