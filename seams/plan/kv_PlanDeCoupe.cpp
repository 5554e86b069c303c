/*
 * Lays a zone tree over a sail part's outline and keeps what is derived from it in step with the
 * sail. The constructors make the root; Setparent and SetuseOutlineWithNegatives store their
 * value, drop all derived data, then fit the tree to a new outline. Display groups are made when
 * read, some kept behind a flag until invalidation and others made anew each time. Invalidation
 * frees the groups and clears their flags together, so a pointer handed out earlier must not be
 * used after it.
 */
#include "seams/plan/kv_PlanDeCoupe.h"

#include "surface/sleeve/kv_fourreau.h"

#include <exception>
#include <utility>

namespace {

// The distance under which seam ends snap together after a rebuild.
constexpr float kSeuilAjustementCoutures = 0.0001f;

}  // namespace

// The mapping is neither continuous nor an offset: kind 3 gives 5 and kind 7 gives 12, while kinds
// 4, 5 and 6 reach the exception.
int TypeBlocPlanDeCoupe(int p_typePlan) {
  switch (p_typePlan) {
    case kPlanPanneaux: return 1;
    case kPlanLattes: return 2;
    case kPlanPatches: return 4;
    case kPlanKosmetik: return 5;
    case kPlanHabillage: return 12;
    default: break;
  }
  throw std::invalid_argument("No sail-file block holds cutting plans of kind " + std::to_string(p_typePlan));
}

// ---------------------------------------------------------------------------
// Creation and copy

t_plan_de_coupe::t_plan_de_coupe(t_interfaceVoile* p_parent, int p_type, t_interfaceFabriqueArbreZones& p_fabrique)
    : f_parent(p_parent), f_fabrique(&p_fabrique), f_type(p_type) {
  // The sail and the kind are already set by the initializer list, as the outline depends on both.
  t_contourRacine r = ConstruireContourRacine();
  // The maker receives a plan whose options hold their defaults but whose arbre_zones() is still
  // null until this call returns.
  f_arbre_zones = f_fabrique->creer(std::move(r.coins), std::move(r.indices), std::move(r.polygone), this);
  if (!f_arbre_zones) throw std::logic_error("The zone-tree maker made no root");
  f_arbre_zones->Setidentificateur("A");
}

t_plan_de_coupe::t_plan_de_coupe(const t_plan_de_coupe& p_source)
    : t_plan_de_coupe(p_source.f_parent, p_source.f_type, *p_source.f_fabrique) {
  // The delegated constructor has already made a root of its own. It stays in place until the copy
  // exists, and the assignment below then destroys it.
  std::unique_ptr<t_interfaceNoeudZone> copie = f_fabrique->copier(*p_source.f_arbre_zones, this);
  if (!copie) throw std::logic_error("The zone-tree maker made no copy");
  f_arbre_zones = std::move(copie);
  f_distMouldPanelMax = p_source.f_distMouldPanelMax;
  f_poseTraceRecouvrement = p_source.f_poseTraceRecouvrement;
  f_poseTraceSurPatch = p_source.f_poseTraceSurPatch;
  f_MarkToCross = p_source.f_MarkToCross;
  f_IncludeDetailMark = p_source.f_IncludeDetailMark;
  f_DoubleMarksForReefEyelets = p_source.f_DoubleMarksForReefEyelets;
  f_IntegrateBattenStripe = p_source.f_IntegrateBattenStripe;
  f_IntegrateReefStripe = p_source.f_IntegrateReefStripe;
  f_lissageYarns = p_source.f_lissageYarns;
  f_lissageYarnsHautePrecision = p_source.f_lissageYarnsHautePrecision;
  f_minimumYarnLength = p_source.f_minimumYarnLength;
  f_maxNodeSpacingOnPasses = p_source.f_maxNodeSpacingOnPasses;
  f_AllowFiberPathToStopInTheMiddleOfAPanel = p_source.f_AllowFiberPathToStopInTheMiddleOfAPanel;
  f_doubleNumerotation = p_source.f_doubleNumerotation;
  f_marquageLattes = p_source.f_marquageLattes;
  f_marquageKosmetiks = p_source.f_marquageKosmetiks;
  f_marquageDetails = p_source.f_marquageDetails;
  f_marquageContourPatchs = p_source.f_marquageContourPatchs;
  // Set directly, because SetuseOutlineWithNegatives would invalidate and rebuild the tree that
  // was just copied.
  f_useOutlineWithNegatives = p_source.f_useOutlineWithNegatives;
}

// The tree goes first: its nodes refer to the plan.
t_plan_de_coupe::~t_plan_de_coupe() { f_arbre_zones.reset(); }

// ---------------------------------------------------------------------------
// Invalidation and rebuild

void t_plan_de_coupe::invaliderResultats(bool p_seulement3d, bool p_propager) {
  // A 3D-only invalidation keeps the outlines, since they do not depend on the displays. invalider
  // passes false and true and so drops everything; invaliderRepresentation3d(false) passes true
  // and false and leaves both outlines and tree alone.
  if (!p_seulement3d) {
    f_IndicesCoinsContourAvecNegatifLatte.reset();
    f_IndicesCoinsContourSansNegatifLatte.reset();
    f_PolygoneContourAvecNegatifLatte.reset();
    f_PolygoneContourSansNegatifLatte.reset();
    // Goes with the outline caches: the next outline build may report an unusable cam line again.
    f_camsInutilisablesSignalees = false;
  }
  if (p_propager) {
    if (p_seulement3d) {
      f_arbre_zones->invaliderRepresentation3d();
    } else {
      f_arbre_zones->invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_ALL);
    }
  }
  // From here on the work is the same for every kind of invalidation. The result of the last
  // development and the identities of the earlier layout are not touched.
  f_liste_panneaux_aplat.reset();
  f_liste_panneaux_3d_calculee = false;
  f_liste_panneaux_aplat_ok = false;
  f_renumerotation_ok = false;
  f_maillage_check_panel_calcule = false;
  f_maillage_panneaux.reset();
  f_maillage_patchesInternes.reset();
  f_maillage_normales.reset();
  f_maillage_coutures.reset();
  f_maillage_couturesFilles.reset();
  f_maillage_outline.reset();
  f_maillage_check_panel.reset();
  f_maillage_coutures_ok = false;
  f_maillage_couturesFilles_ok = false;
}

void t_plan_de_coupe::invalider() { invaliderResultats(false, true); }

void t_plan_de_coupe::invaliderRepresentation3d(bool p_invalider_childs) {
  invaliderResultats(true, p_invalider_childs);
}

void t_plan_de_coupe::invaliderCouleurMaillageCheckPanel() {
  // The flag must be cleared along with the group, because maillage_check_panel tests only the
  // flag and would otherwise return null for good.
  f_maillage_check_panel_calcule = false;
  f_maillage_check_panel.reset();
}

void t_plan_de_coupe::reconstruire() {
  // Built before the root is touched, so an error from the sail leaves the old contour whole.
  // Corners, outline and indices come from one build and are replaced together, as the indices
  // point into that outline.
  t_contourRacine r = ConstruireContourRacine();
  t_contour_zone& contour = f_arbre_zones->Getcontour();
  contour.Setcoins(std::move(r.coins));
  contour.Setpolygone(std::move(r.polygone));
  contour.Setindices_coins(std::move(r.indices));
  // The part outline changed: the seams are fitted to it again.
  f_arbre_zones->reconstruireZone(t_type_invalidation::INVALIDE_ALL, true, t_mode_reconstruction::MR_ALL, nullptr);
  // Comes after the rebuild, which fits the seams whose ends are snapped here.
  f_arbre_zones->AdjustSeamLimitsRecurse(false, kSeuilAjustementCoutures, nullptr);
}

void t_plan_de_coupe::Setparent(t_interfaceVoile* p_parent) {
  if (p_parent == nullptr) throw ErreurPlanDeCoupe("A cutting plan cannot be given a null sail");
  f_parent = p_parent;
  // The cached outlines belong to the former sail and must go before reconstruire asks for an
  // outline.
  invalider();
  reconstruire();
}

void t_plan_de_coupe::SetuseOutlineWithNegatives(bool p_valeur) {
  f_useOutlineWithNegatives = p_valeur;
  invalider();
  reconstruire();
}

void t_plan_de_coupe::Raffraichir_identification_globale(int& p_indicePanneau, int& p_indiceZone) {
  // The order of the calls decides the numbers, since each one continues the counters where the
  // previous one left them: if the tree leaves the panel counter at 12, the sleeve goes on from
  // 12.
  f_arbre_zones->Raffraichir_identification_globale_Coutures(p_indicePanneau, p_indiceZone);
  if (f_type == kPlanPanneaux) {
    // Without a sleeve the counters pass unchanged to the internal patches.
    if (t_fourreau* fourreau = voileVerifiee().fourreau()) {
      fourreau->Raffraichir_identification_globale(p_indicePanneau, p_indiceZone);
    }
  }
  f_arbre_zones->Raffraichir_identification_globale_PatchesInternes(p_indicePanneau, p_indiceZone);
}

// ---------------------------------------------------------------------------
// Display groups

void t_plan_de_coupe::calculerMaillages3D() {
  try {
    f_maillage_panneaux.reset();
    f_maillage_patchesInternes.reset();
    // Both groups are made in locals and stored together, with the flag set last. If either is
    // null or throws, both fields stay null and the flag stays false.
    std::unique_ptr<t_elt3d_complexe> panneaux = f_arbre_zones->Getelt3d_complexe_panneaux();
    std::unique_ptr<t_elt3d_complexe> patches = f_arbre_zones->elt3d_complexe_patchesInternes();
    if (!panneaux || !patches) return;
    panneaux->set_identificateur("MaillagePanneaux");
    patches->set_identificateur("MaillagePatchesInternes");
    // Only in a panels plan are the panels themselves the primary drawing.
    if (f_type != kPlanPanneaux) panneaux->set_DessinGroupeIsElemSecondaire(true);
    f_maillage_panneaux = std::move(panneaux);
    f_maillage_patchesInternes = std::move(patches);
    f_liste_panneaux_3d_calculee = true;
  } catch (const std::exception&) {
    // Left invalid: the next read tries again.
  }
}

t_elt3d_complexe* t_plan_de_coupe::maillage_panneaux() {
  // One flag covers panels and internal patches, so reading either group builds both.
  if (!f_liste_panneaux_3d_calculee) calculerMaillages3D();
  return f_maillage_panneaux.get();
}

t_elt3d_complexe* t_plan_de_coupe::maillage_patchesInternes() {
  if (!f_liste_panneaux_3d_calculee) calculerMaillages3D();
  // calculerMaillages3D does not set this mark on the patches, so it is set at each read; the
  // group is null when the build failed.
  if (f_maillage_patchesInternes) f_maillage_patchesInternes->set_DessinGroupeIsElemSecondaire(true);
  return f_maillage_patchesInternes.get();
}

t_elt3d_complexe* t_plan_de_coupe::groupeCoutures(std::unique_ptr<t_elt3d_complexe>& p_groupe, bool& p_ok,
                                                   const char* p_nom, t_remplirCoutures p_remplir) {
  // p_groupe and p_ok refer to the plan's own fields. They are cleared first and set last, so an
  // exception from the tree leaves a null group and a false flag, not a half-filled group.
  p_groupe.reset();
  p_ok = false;
  auto groupe = std::make_unique<t_elt3d_complexe>();
  groupe->set_identificateur(p_nom);
  (f_arbre_zones.get()->*p_remplir)(*groupe, f_type);
  groupe->set_DessinGroupeIsElemSecondaire(true);
  p_groupe = std::move(groupe);
  p_ok = true;
  return p_groupe.get();
}

t_elt3d_complexe* t_plan_de_coupe::maillage_coutures() {
  return groupeCoutures(f_maillage_coutures, f_maillage_coutures_ok,
                        f_type == kPlanLattes ? "MaillageLattes" : "MaillageCoutures",
                        &t_interfaceNoeudZone::calculer_maillage_coutures);
}

t_elt3d_complexe* t_plan_de_coupe::maillage_couturesFilles() {
  return groupeCoutures(f_maillage_couturesFilles, f_maillage_couturesFilles_ok, "MaillageCouturesFilles",
                        &t_interfaceNoeudZone::calculer_maillage_couturesFilles);
}

t_elt3d_complexe* t_plan_de_coupe::maillage_normales() {
  // Frees the group of the previous read before the new one is filled, so the plan holds none if
  // the tree throws.
  f_maillage_normales.reset();
  auto groupe = std::make_unique<t_elt3d_complexe>();
  f_arbre_zones->calculer_maillage_normales(*groupe);
  f_maillage_normales = std::move(groupe);
  return f_maillage_normales.get();
}

t_elt3d_complexe* t_plan_de_coupe::maillage_outline() {
  f_maillage_outline.reset();
  auto groupe = std::make_unique<t_elt3d_complexe>();
  groupe->set_identificateur("MaillageOutline");
  f_arbre_zones->calculer_maillage_outline(*groupe);
  f_maillage_outline = std::move(groupe);
  return f_maillage_outline.get();
}

t_elt3d_complexe* t_plan_de_coupe::maillage_check_panel() {
  // The flag, not the pointer, tells whether the work was done: a null group from the tree is kept
  // as the answer until invalidation, whereas an exception leaves the flag false and the next read
  // tries again.
  if (!f_maillage_check_panel_calcule) {
    f_maillage_check_panel.reset();
    f_maillage_check_panel = f_arbre_zones->Getelt3d_complexe_diff_moule_panneaux();
    f_maillage_check_panel_calcule = true;
  }
  return f_maillage_check_panel.get();
}

// ---------------------------------------------------------------------------
// Sail-file blocks

std::unique_ptr<t_partieVoile> t_blocsPlansDeCoupe::creerPlanDeCoupe(t_interfaceVoile* p_parent, int p_type) {
  // The plan keeps a pointer to the maker, which must therefore outlive the plan even when this
  // object is gone.
  return std::make_unique<t_plan_de_coupe>(p_parent, p_type, f_fabrique);
}

std::unique_ptr<t_partieVoile> t_blocsPlansDeCoupe::LoadPlanDeCoupe(t_interfaceVoile* p_parent, int p_type,
                                                                    std::istream& p_stream,
                                                                    const t_chaine8& p_version) {
  return t_plan_de_coupe::LoadFromStream(p_parent, p_type, p_stream, p_version, f_fabrique);
}
