#include "sail/voile/kv_voileSk.h"

#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "settings/formulas/UnitFormulaEvaluatorCourbes.h"
#include "surface/moulds/UnitConstructeurSurface.h"
#include "surface/moulds/UnitSurfaceCoons.h"
#include "surface/shape/kv_skeleton.h"
#include "surface/triangles/UnitTriangleSurface.h"
#include "seams/flatten/kv_DeveloppementBande.h"
#include "seams/plan/UnitCalcPincesAPlat.h"
#include "seams/plan/kv_PlanDeCoupe.h"
#include "seams/ports/InterfaceNoeudZone.h"
#include "seams/ports/InterfacePlanDeCoupe.h"
#include "surface/blocks/kv_infoPanneau.h"
#include "surface/sleeve/kv_fourreau.h"
#include "zones/plan/kv_zonesTranches.h"
#include "zones/tree/kv_zonesFabrique.h"
#include "zones/tree/kv_groupeTissu.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>

t_VoileSk::t_VoileSk(std::unique_ptr<t_fabriquePartiesVoile> p_parties)
    : f_parties(p_parties ? std::move(p_parties) : partiesVoileReelles()),
      f_developpement(std::make_unique<t_developpementBande>()),
      f_ProprietesVoile(std::make_unique<t_proprietesVoile>()),
      f_listeGroupeTissu(std::make_unique<t_listeGroupTissu>()) {}

// The surface and its definition refer to the shape definition: they go
// before it; the plans refer to all three and go first.
t_VoileSk::~t_VoileSk() {
  f_plansAPlat = t_plansAPlat();
  f_PlanHabillage.reset();
  f_PlanKosmetik.reset();
  f_PlanDePatches.reset();
  f_PlanDeCoupe.reset();
  f_PlanDeLattes.reset();
  f_fourreau.reset();
  f_Surface.reset();
  f_defSurf.reset();
  f_skeleton.reset();
}

std::unique_ptr<t_VoileSk> t_VoileSk::createMoule(std::unique_ptr<t_skeleton> p_skeleton,
                                                  std::unique_ptr<t_fourreauVoile> p_fourreau,
                                                  std::unique_ptr<t_fabriquePartiesVoile> p_parties) {
  auto voile = std::make_unique<t_VoileSk>(std::move(p_parties));
  voile->f_skeleton = std::move(p_skeleton);
  if (voile->f_skeleton) voile->f_skeleton->setParent(voile.get());
  voile->f_fourreau = std::move(p_fourreau);
  return voile;
}

void t_VoileSk::InitPlans() {
  if (f_PlanDeLattes || f_PlanDeCoupe || f_PlanDePatches || f_PlanKosmetik || f_PlanHabillage) {
    throw ErreurVoile("InitPlans: the sail has plans already");
  }
  // A plan lays its root zone over the mould: a sail that has a shape
  // definition but no mould yet (createMoule) gets it first.
  if (f_skeleton && !f_Surface) reconstruireSurface();
  f_fourreau = f_parties->creerFourreau(this);
  f_PlanDeLattes = f_parties->creerPlan(this, kPlanLattes);
  f_PlanDeCoupe = f_parties->creerPlan(this, kPlanPanneaux);
  f_PlanDePatches = f_parties->creerPlan(this, kPlanPatches);
  f_PlanKosmetik = f_parties->creerPlan(this, kPlanKosmetik);
  f_PlanHabillage = f_parties->creerPlan(this, kPlanHabillage);
}

t_skeleton& t_VoileSk::skeletonExige(const char* p_quoi) const {
  if (!f_skeleton) throw ErreurVoile(std::string(p_quoi) + ": the sail has no shape definition");
  return *f_skeleton;
}

t_fourreauVoile& t_VoileSk::fourreauExige(const char* p_quoi) const {
  if (!f_fourreau) throw ErreurVoile(std::string(p_quoi) + ": the sail has no luff sleeve");
  return *f_fourreau;
}

t_planVoile& t_VoileSk::planExige(const std::unique_ptr<t_planVoile>& p_plan, const char* p_quoi) const {
  if (!p_plan) throw ErreurVoile(std::string(p_quoi) + ": the sail lacks a cutting plan");
  return *p_plan;
}

std::array<t_planVoile*, 5> t_VoileSk::cinqPlans() const {
  return {f_PlanDeLattes.get(), f_PlanDeCoupe.get(), f_PlanDePatches.get(), f_PlanKosmetik.get(),
          f_PlanHabillage.get()};
}

// ---------------------------------------------------------------------------
// Invalidation

std::pair<std::unique_ptr<t_definition_surface>, std::unique_ptr<t_surface_trov>> t_VoileSk::construireSurface(
    t_skeleton& p_skeleton, const t_surface_trov* p_ancienne) {
  const t_liste_reels* repartition = nullptr;
  float amplitude = 1.0f;
  bool volume = true;
  int mode = -1;
  if (p_ancienne) {
    p_ancienne->GetProprietesVerticales(repartition, amplitude, volume);
    mode = p_ancienne->SurfaceMode();
  }
  auto definition = creerDefinitionSurfaceCoons(p_skeleton);
  definition->setParent(this);
  auto surface = std::make_unique<t_surface_coons>();
  surface->setDefinition_surface(definition.get());
  surface->setParent(this);
  surface->SetProprietesVerticales(repartition, amplitude, volume);
  if (mode >= 0) surface->setSurfaceMode(mode);
  surface->toutInvalider();
  return {std::move(definition), std::move(surface)};
}

void t_VoileSk::reconstruireSurface() {
  auto [definition, surface] = construireSurface(skeletonExige("the mould rebuild"), f_Surface.get());
  // The old surface goes before its definition; the distribution list it
  // refers to belongs to neither.
  f_Surface.reset();
  f_defSurf.reset();
  f_type_surface = t_type_surface::SURFACE_COONS;
  f_defSurf = std::move(definition);
  f_Surface = std::move(surface);
}

void t_VoileSk::invaliderPlansAPlat() {
  for (t_liste_polygone_2d& l : f_listesAPlat) l.vider();
  f_plansAPlat = t_plansAPlat();
  f_plans_a_plat_ok = false;
}

void t_VoileSk::invaliderVSk(bool p_reconstruire, bool p_ForcerReconstructionPlanLattes) {
  // Every plan rebuilt: one action, each thing said once.
  const GatheredMessages messages;
  skeletonExige("invaliderVSk").invalider();
  reconstruireSurface();
  invaliderPlansAPlat();
  if (p_reconstruire) {
    reposerPlans();
  } else if (p_ForcerReconstructionPlanLattes && f_PlanDeLattes) {
    f_PlanDeLattes->invalider();
    f_PlanDeLattes->reconstruire();
  }
  f_voileModified = true;
}

// Each plan's rebuild lays its tree again from its record and flags it
// when that does not read back (t_editionArbre): this is the one place a
// change of shape ends.
void t_VoileSk::reposerPlans() {
  if (f_fourreau) f_fourreau->invalider();
  for (t_planVoile* plan : cinqPlans()) {
    if (plan) plan->invalider();
  }
  for (t_planVoile* plan : cinqPlans()) {
    if (plan) plan->reconstruire();
  }
  Raffraichir_identification_globale();
  f_voileModified = true;
}

std::vector<std::string> t_VoileSk::plansNonRelisibles() const {
  std::vector<std::string> raisons;
  for (t_planVoile* plan : cinqPlans()) {
    const t_arbre_zones* arbre = plan != nullptr ? racineArbreZones(plan->plan()) : nullptr;
    if (arbre == nullptr || arbre->nonRelisible().empty()) continue;
    if (std::find(raisons.begin(), raisons.end(), arbre->nonRelisible()) == raisons.end()) {
      raisons.push_back(arbre->nonRelisible());
    }
  }
  return raisons;
}

void t_VoileSk::invalider_suite_modif_plan_latte() {
  const GatheredMessages messages;
  t_fourreauVoile& fourreau = fourreauExige("invalider_suite_modif_plan_latte");
  const std::array<t_planVoile*, 4> plans{&planExige(f_PlanDeCoupe, "invalider_suite_modif_plan_latte"),
                                          &planExige(f_PlanDePatches, "invalider_suite_modif_plan_latte"),
                                          &planExige(f_PlanKosmetik, "invalider_suite_modif_plan_latte"),
                                          &planExige(f_PlanHabillage, "invalider_suite_modif_plan_latte")};
  fourreau.invalider();
  for (t_planVoile* plan : plans) plan->invalider();
  for (t_planVoile* plan : plans) plan->reconstruire();
  Raffraichir_identification_globale();
  f_voileModified = true;
}

void t_VoileSk::invalider_suite_modif_traces_internes() {
  planExige(f_PlanDeCoupe, "invalider_suite_modif_traces_internes").invaliderRepresentation3d(false);
  f_voileModified = true;
}

void t_VoileSk::invaliderRepresentation3d() {
  for (t_planVoile* plan : cinqPlans()) {
    if (!plan) throw ErreurVoile("invaliderRepresentation3d: the sail lacks a cutting plan");
  }
  Raffraichir_identification_globale();
  f_PlanDeLattes->invaliderRepresentation3d(true);
  f_PlanDeCoupe->invaliderRepresentation3d(true);
  if (f_fourreau && f_fourreau->carenageUtilise()) f_fourreau->invaliderCarenage();
  f_PlanDePatches->invaliderRepresentation3d(true);
  f_PlanKosmetik->invaliderRepresentation3d(true);
  f_PlanHabillage->invaliderRepresentation3d(true);
  f_voileModified = true;
}

void t_VoileSk::invaliderCouleurMaillageCheckPanel() {
  planExige(f_PlanDeCoupe, "invaliderCouleurMaillageCheckPanel").invaliderCouleurMaillageCheckPanel();
}

// ---------------------------------------------------------------------------
// Plan services

void t_VoileSk::Raffraichir_identification_globale() {
  int panneau = 1;
  int zone = 1;
  if (f_PlanDeCoupe) f_PlanDeCoupe->Raffraichir_identification_globale(panneau, zone);
  if (f_PlanDePatches) f_PlanDePatches->Raffraichir_identification_globale(panneau, zone);
}

void t_VoileSk::GarderUniquement(int p_param) {
  if (p_param < -1 || p_param > 4) return;
  const auto plans = cinqPlans();
  for (int i = 0; i < 5; ++i) {
    if (i != p_param && plans[static_cast<std::size_t>(i)]) plans[static_cast<std::size_t>(i)]->viderArbre(true);
  }
}

t_arbre_zones* t_VoileSk::RechercheZonePanneau(const std::string& p_identLaize) {
  t_planVoile& coupe = planExige(f_PlanDeCoupe, "RechercheZonePanneau");
  t_planVoile& patches = planExige(f_PlanDePatches, "RechercheZonePanneau");
  t_fourreauVoile& fourreau = fourreauExige("RechercheZonePanneau");
  for (t_planVoile* plan : {&coupe, &patches}) {
    if (t_arbre_zones* arbre = racineArbreZones(plan->plan())) {
      if (t_infoPanneau* info = arbre->RechercheInfoPanneauOuPatchInterne(p_identLaize)) return info->f_zoneSource;
    }
  }
  if (fourreau.carenageUtilise() && fourreau.fourreau()) {
    if (t_infoPanneau* info = fourreau.fourreau()->RechercheInfoPanneauOuPatchInterne(p_identLaize)) {
      return info->f_zoneSource;
    }
  }
  return nullptr;
}

int messageContourSelectionne(const std::string& p_objetSelect) {
  const auto contient = [&](const char* p_nom) { return p_objetSelect.find(p_nom) != std::string::npos; };
  if (contient("M_Guindant")) return 1;
  if (contient("M_Corne")) return 3;
  if (contient("M_Chute")) return 0;
  if (contient("M_Bordure")) return 2;
  return -1;
}

void t_VoileSk::RecalculerContour(const std::string& p_objetSelect, bool p_RefreshVoileComplet) {
  t_skeleton& squelette = skeletonExige("RecalculerContour");
  const int message = messageContourSelectionne(p_objetSelect);
  if (message >= 0) squelette.contour().re_calculer(message);
  invaliderVSk(p_RefreshVoileComplet, false);
}

void t_VoileSk::SymetriseOutline() {
  t_Contour& contour = skeletonExige("SymetriseOutline").contour();
  CopierParametresCourbeCubik(contour.guindant().rond(), contour.chute().rond());
  InitialiserCourbeCubik(contour.chute().devers());
  SymetriserCourbeCubik(contour.corne().rond());
  SymetriserCourbeCubik(contour.corne().devers());
  SymetriserCourbeCubik(contour.bordure().rond());
  SymetriserCourbeCubik(contour.bordure().devers());
}

void t_VoileSk::SymetriseProfiles() {
  t_skeleton& squelette = skeletonExige("SymetriseProfiles");
  SymetriserCourbeCubik(squelette.contour().bordure().devers());
  for (int i = 0; i < squelette.NbSectionsDeControle(); ++i) {
    if (t_Profil* section = squelette.RetourneSectionDeControle(i)) SymetriserCourbeCubik(*section);
  }
  SymetriserCourbeCubik(squelette.contour().corne().devers());
}

bool t_VoileSk::IsBordureSousProfileBas() {
  t_skeleton& squelette = skeletonExige("IsBordureSousProfileBas");
  if (!squelette.ProfileBasEnDessousBordure()) return false;
  if (!f_Surface) throw ErreurVoile("IsBordureSousProfileBas: the sail has no mould");
  for (int i = 1; i <= 99; ++i) {
    const t_vect3 point = squelette.contour().Pt_Bordure_a(static_cast<float>(i) / 100.0f);
    const t_vect3 normale = f_Surface->CalculNormaleLocaleApprox(point);
    bool dehors = false;
    ptr_triangleSurface triangle = nullptr;
    f_Surface->Point_SurfaceLePlusProche(point, normale, dehors, f_Surface->seuilDistanceCarre(), triangle);
    if (dehors || triangle == nullptr || triangle->isTriangleMarge) return true;
  }
  return false;
}

t_triangle t_VoileSk::GetTriangleRis(int p_idRis) {
  t_triangle t = skeletonExige("GetTriangleRis").triangle();
  if (!f_PlanHabillage || p_idRis < 0) return t;
  const auto ris = f_PlanHabillage->ris();
  if (static_cast<std::size_t>(p_idRis) >= ris.size()) return t;
  const auto& [p0, p1] = ris[static_cast<std::size_t>(p_idRis)];
  if (produitScalaire3d(difference3d(p0, p1), difference3d(t.amure, t.ecoute)) > 0) {
    t.amure = p0;
    t.ecoute = p1;
  } else {
    t.amure = p1;
    t.ecoute = p0;
  }
  return t;
}

void t_VoileSk::InitialiseLongueurLattesCalibrees(const std::string& p_filename) {
  std::vector<std::string> lignes;
  std::error_code ec;
  if (std::filesystem::is_regular_file(p_filename, ec)) {
    std::ifstream in(p_filename, std::ios::binary);
    const std::string texte{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    lignes = decouperLignes(decoderTexte(texte));
  }
  InitialiseLongueurLattesCalibreesFromStringList(&lignes);
}

void t_VoileSk::InitialiseLongueurLattesCalibreesFromStringList(const std::vector<std::string>* p_stringList) {
  f_listeLongueurLatteCalibree.vider();
  if (p_stringList == nullptr) return;
  for (const std::string& ligne : *p_stringList) {
    float v = 0;
    const char* fin = ligne.data() + ligne.size();
    const auto r = std::from_chars(ligne.data(), fin, v);
    if (r.ec == std::errc() && r.ptr == fin && !ligne.empty()) f_listeLongueurLatteCalibree.Ajouter(v);
  }
}

void t_VoileSk::InitialiseRatioEtMaxFibreRepresentation(float p_ratio, int p_maxNumber) {
  f_ratio_fibreRepresentation = p_ratio;
  f_maxNumberDisplayedPasses = p_maxNumber;
}

void t_VoileSk::CopyQXFileSetFrom(const t_QXFileSet* p_source) {
  if (p_source == nullptr) {
    f_QXFileSet.reset();
    return;
  }
  if (!f_QXFileSet) f_QXFileSet = std::make_unique<t_QXFileSet>();
  f_QXFileSet->CopyFrom(*p_source);
}

t_vect3 t_VoileSk::amure() const { return skeletonExige("amure").triangle().amure; }
t_vect3 t_VoileSk::ecoute() const { return skeletonExige("ecoute").triangle().ecoute; }

std::optional<t_vect3> t_VoileSk::BarycentreCoinsPlanDeLattes() const {
  t_interfacePlanDeCoupe* plan = planOuNul(f_PlanDeLattes);
  t_interfaceNoeudZone* racine = plan ? plan->arbre_zones() : nullptr;
  if (racine == nullptr) return std::nullopt;
  const t_polygone_3d& coins = racine->Getcontour().coins();
  if (coins.Count() == 0) return std::nullopt;
  t_vect3 somme{0, 0, 0};
  for (const t_vect3& c : coins) somme = {somme.x + c.x, somme.y + c.y, somme.z + c.z};
  const float n = static_cast<float>(coins.Count());
  return t_vect3{somme.x / n, somme.y / n, somme.z / n};
}

std::optional<t_coulRGB> t_VoileSk::couleurGroupeTissu(const std::string& p_nom) const {
  const int i = f_listeGroupeTissu->indexGroupe(p_nom);
  if (i < 0) return std::nullopt;
  return couleurVersRGB(f_listeGroupeTissu->GetGroupe(i).couleur);
}

std::unique_ptr<t_element3D> t_VoileSk::get_copy() const { return copie(*this); }

// ---------------------------------------------------------------------------
// Flat edges

t_plansAPlat::t_plansAPlat() = default;
t_plansAPlat::~t_plansAPlat() = default;
t_plansAPlat::t_plansAPlat(t_plansAPlat&&) noexcept = default;
t_plansAPlat& t_plansAPlat::operator=(t_plansAPlat&&) noexcept = default;

void t_VoileSk::calculerPlansBeforeBroadseaming() {
  t_tranchesArbreZones tranches;
  auto liste = [&](t_listeAPlat l) -> t_liste_polygone_2d& { return f_listesAPlat[static_cast<std::size_t>(l)]; };
  t_plansAPlat& p = f_plansAPlat;
  calculerPlanDePinceBeforeBroadseaming(this, fabriqueArbres(), tranches, p.planHorizBefore, p.chuteBefore, true,
                                        f_slicesNumber, liste(t_listeAPlat::couturesDevBeforeHoriz),
                                        liste(t_listeAPlat::polyResultBeforeHoriz),
                                        liste(t_listeAPlat::creuxGuindantBefore),
                                        liste(t_listeAPlat::creuxChuteBefore), p.guindantBefore);
  calculerPlanDePinceBeforeBroadseaming(this, fabriqueArbres(), tranches, p.planVertBefore, p.tetiereBefore, false,
                                        f_slicesNumber, liste(t_listeAPlat::couturesDevBeforeVert),
                                        liste(t_listeAPlat::polyResultBeforeVert),
                                        liste(t_listeAPlat::creuxBordureBefore),
                                        liste(t_listeAPlat::creuxTetiereBefore), p.bordureBefore);
  calculerDescriptionRond(liste(t_listeAPlat::creuxGuindantBefore), p.guindantBefore, 1, p.rondGuindantBefore);
  calculerDescriptionRond(liste(t_listeAPlat::creuxChuteBefore), p.chuteBefore, -1, p.rondChuteBefore);
  calculerDescriptionRond(liste(t_listeAPlat::creuxBordureBefore), p.bordureBefore, 1, p.rondBordureBefore);
  calculerDescriptionRond(liste(t_listeAPlat::creuxTetiereBefore), p.tetiereBefore, -1, p.rondTetiereBefore);
}

void t_VoileSk::calculerPlansAfterBroadseaming() {
  t_tranchesArbreZones tranches;
  auto liste = [&](t_listeAPlat l) -> t_liste_polygone_2d& { return f_listesAPlat[static_cast<std::size_t>(l)]; };
  t_plansAPlat& p = f_plansAPlat;
  calculerPlanDePinceAfterBroadseaming(this, fabriqueArbres(), tranches, p.planAfter, p.chuteAfter,
                                       f_modePliBandeParallele, f_scaleTe, f_scaleBo, f_scaleCh, f_scaleGu,
                                       f_slicesNumber, liste(t_listeAPlat::creuxTetiereAfter),
                                       liste(t_listeAPlat::creuxBordureAfter),
                                       liste(t_listeAPlat::creuxGuindantAfter),
                                       liste(t_listeAPlat::creuxChuteAfter), p.tetiereAfter, p.bordureAfter,
                                       p.guindantAfter);
  // Laid out the other way round: foot and head take the opposite signs.
  calculerDescriptionRond(liste(t_listeAPlat::creuxGuindantAfter), p.guindantAfter, 1, p.rondGuindantAfter);
  calculerDescriptionRond(liste(t_listeAPlat::creuxChuteAfter), p.chuteAfter, -1, p.rondChuteAfter);
  calculerDescriptionRond(liste(t_listeAPlat::creuxBordureAfter), p.bordureAfter, -1, p.rondBordureAfter);
  calculerDescriptionRond(liste(t_listeAPlat::creuxTetiereAfter), p.tetiereAfter, 1, p.rondTetiereAfter);
}

void t_VoileSk::calculerPlansAPlat() {
  calculerPlansAfterBroadseaming();
  calculerPlansBeforeBroadseaming();
  f_plans_a_plat_ok = true;
}
