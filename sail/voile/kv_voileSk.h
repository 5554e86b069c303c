#pragma once
// One sail as a whole: its shape definition, the mould built from it, the
// luff sleeve, the five cutting plans, the groups and the properties record,
// as a rig element. Changes drop cached data through the invalidation
// operations below, in a fixed order (the plans are rebuilt on the mould
// rebuilt before them).

#include "geometry/polylines/kv_polygonesListes.h"
#include "geometry/vectors/Kv_decla.h"
#include "sail/voile/kv_partiesVoileSk.h"
#include "sail/voile/kv_proprietesVoile.h"
#include "scene/objects/Unit_ElementRig.h"
#include "scene/objects/kv_triangu.h"
#include "settings/database/UnitTavorethDatabase.h"
#include "surface/patch/UnitInterfaceSurface.h"
#include "surface/ports/InterfaceVoile.h"
#include "zones/tree/kv_zones.h"

#include <array>
#include <optional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class t_skeleton;
class t_definition_surface;
class t_interfaceDeveloppement;

// A caller's error: an operation that needs a shape definition, a plan or
// the sleeve on a sail without it, or InitPlans on a sail that has plans.
class ErreurVoile : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The outline edge a selected object's name denotes, as the outline's
// recompute message: 1 luff, 3 head, 0 leech, 2 foot, tested in that order
// (a name holding two keys gives the first); -1 for none.
int messageContourSelectionne(const std::string& p_objetSelect);

struct t_sailEdgesMeasurements {
  bool initialized = false;
  std::int32_t mode = 0;
  bool luffGeo = false;
  bool headGeo = false;
  std::int32_t footMode = 0;
  std::int32_t leechMode = 0;
  float luffLength = -1, leechLength = -1, footLength = -1, clewThroatLength = -1, headLength = -1;  // -1: not measured
  float headAngle = 0;
  float headTwist = 0;
  bool leechRoachCamberDefined = false;
  float leechRoachCamber = 0;
  float leechRoachCamberPosition = 0.5f;
  bool SymetricalSail = false;
  std::int32_t WidthAdjustementMode = 0;
  float WidthTarget = 0;
  friend bool operator==(const t_sailEdgesMeasurements&, const t_sailEdgesMeasurements&) = default;
};

class t_VoileSk : public t_ElementRig, public t_interfaceVoile {
 public:
  // create: an empty sail; its plans and sleeve will come from p_parties
  // (the real ones when null).
  explicit t_VoileSk(std::unique_ptr<t_fabriquePartiesVoile> p_parties = nullptr);
  ~t_VoileSk() override;
  t_VoileSk(const t_VoileSk&) = delete;
  t_VoileSk& operator=(const t_VoileSk&) = delete;

  // create, then adopts the shape definition and the sleeve (null: none);
  // no surface is built.
  static std::unique_ptr<t_VoileSk> createMoule(std::unique_ptr<t_skeleton> p_skeleton,
                                                std::unique_ptr<t_fourreauVoile> p_fourreau,
                                                std::unique_ptr<t_fabriquePartiesVoile> p_parties = nullptr);
  // A new sleeve and five empty plans: batten, panel, patch, cosmetic, trim;
  // the mould is built first when the sail has a shape definition and none.
  // ErreurVoile, nothing changed, on a sail that has a plan: it would drop it.
  void InitPlans();

  // ---- Invalidation
  void invaliderVSk(bool p_reconstruire, bool p_ForcerReconstructionPlanLattes);
  void invalider_suite_modif_plan_latte();
  void invalider_suite_modif_traces_internes();
  void invaliderRepresentation3d();
  void invaliderCouleurMaillageCheckPanel();

  // ---- Plan services
  void Raffraichir_identification_globale();
  void GarderUniquement(int p_param);
  t_arbre_zones* RechercheZonePanneau(const std::string& p_identLaize);
  void RecalculerContour(const std::string& p_objetSelect, bool p_RefreshVoileComplet);
  void SymetriseOutline();
  void SymetriseProfiles();
  bool IsBordureSousProfileBas();
  t_triangle GetTriangleRis(int p_idRis);
  void InitialiseLongueurLattesCalibrees(const std::string& p_filename);
  void InitialiseLongueurLattesCalibreesFromStringList(const std::vector<std::string>* p_stringList);
  void InitialiseRatioEtMaxFibreRepresentation(float p_ratio, int p_maxNumber);
  // With a source, the sail's file set (made when missing) becomes a deep
  // copy of it; with null, the sail has none.
  void CopyQXFileSetFrom(const t_QXFileSet* p_source);
  t_QXFileSet* QXFileSet() const { return f_QXFileSet.get(); }

  // ---- Fields
  void setFilename(const std::string& p_v) { f_filename = p_v; }
  t_proprietesVoile& ProprietesVoile() { return *f_ProprietesVoile; }
  const t_proprietesVoile& ProprietesVoile() const { return *f_ProprietesVoile; }
  t_type_surface type_surface() const { return f_type_surface; }
  t_definition_surface* defSurf() const { return f_defSurf.get(); }
  bool VoileModified() const { return f_voileModified; }
  void SetVoileModified(bool p_v) { f_voileModified = p_v; }
  bool initOk() const { return f_initOk; }
  bool plans_a_plat_ok() const { return f_plans_a_plat_ok; }
  bool maillage_3D_actif() const { return f_maillage_3D_actif; }
  void Setmaillage_3D_actif(bool p_v) { f_maillage_3D_actif = p_v; }
  t_methode_maillage MethodeMailleurDefaultSeamLayoutMethode() const { return f_MethodeMailleurDefaultSeamLayout; }
  t_methode_maillage MethodeMailleurDefaultPatchLayoutMethode() const { return f_MethodeMailleurDefaultPatchLayout; }
  void SetMethodeMailleurDefaultSeamLayout(t_methode_maillage p_v) { f_MethodeMailleurDefaultSeamLayout = p_v; }
  void SetMethodeMailleurDefaultPatchLayout(t_methode_maillage p_v) { f_MethodeMailleurDefaultPatchLayout = p_v; }
  t_sailEdgesMeasurements& LastSailEdgesMeasurements() { return f_LastSailEdgesMeasurements; }
  t_liste_reels& listeLongueurLatteCalibreeModifiable() { return f_listeLongueurLatteCalibree; }
  float amplitude_ecla() const { return f_amplitude_ecla; }
  void Setamplitude_ecla(float p_v) { f_amplitude_ecla = p_v; }
  const t_vect3& direction_eclatement() const { return f_direction_eclatement; }
  int slicesNumber() const { return f_slicesNumber; }
  float scaleGu() const { return f_scaleGu; }
  float scaleCh() const { return f_scaleCh; }
  float scaleBo() const { return f_scaleBo; }
  float scaleTe() const { return f_scaleTe; }
  bool modePliBandeParallele() const { return f_modePliBandeParallele; }
  // Setters that drop the flat data.
  void SetscaleGu(float p_v) { f_scaleGu = p_v; invaliderPlansAPlat(); }
  void SetscaleCh(float p_v) { f_scaleCh = p_v; invaliderPlansAPlat(); }
  void SetscaleBo(float p_v) { f_scaleBo = p_v; invaliderPlansAPlat(); }
  void SetscaleTe(float p_v) { f_scaleTe = p_v; invaliderPlansAPlat(); }
  void SetmodePliBandeParallele(bool p_v) { f_modePliBandeParallele = p_v; invaliderPlansAPlat(); }
  void SetslicesNumber(int p_v) { f_slicesNumber = p_v; invaliderPlansAPlat(); }
  // The cached flat polyline lists (before and after broadseaming).
  std::array<t_liste_polygone_2d, 12>& listesAPlat() { return f_listesAPlat; }
  void SetPlansAPlatOk() { f_plans_a_plat_ok = true; }

  // The parts as the sail calls them (null while missing).
  t_planVoile* planLattes() const { return f_PlanDeLattes.get(); }
  t_planVoile* planCoupe() const { return f_PlanDeCoupe.get(); }
  t_planVoile* planPatches() const { return f_PlanDePatches.get(); }
  t_planVoile* planKosmetik() const { return f_PlanKosmetik.get(); }
  t_planVoile* planHabillage() const { return f_PlanHabillage.get(); }
  t_fourreauVoile* fourreauVoile() const { return f_fourreau.get(); }

  // ---- t_interfaceVoile
  t_vect3 amure() const override;
  t_vect3 ecoute() const override;
  t_surface_trov* surface() const override { return f_Surface.get(); }
  std::optional<t_vect3> BarycentreCoinsPlanDeLattes() const override;
  // The strip flattening the sleeve develops with.
  t_interfaceDeveloppement* developpement() const override { return f_developpement.get(); }
  t_skeleton* skeleton() const override { return f_skeleton.get(); }
  t_fourreau* fourreau() const override { return f_fourreau ? f_fourreau->fourreau() : nullptr; }
  std::string filename() const override { return f_filename; }
  const t_liste_reels* listeLongueurLatteCalibree() const override { return &f_listeLongueurLatteCalibree; }
  int MethodeMailleurDefaultSeamLayout() const override { return static_cast<int>(f_MethodeMailleurDefaultSeamLayout); }
  int MethodeMailleurDefaultPatchLayout() const override {
    return static_cast<int>(f_MethodeMailleurDefaultPatchLayout);
  }
  float ratio_fibreRepresentation() const override { return f_ratio_fibreRepresentation; }
  int maxNumberDisplayedPasses() const override { return f_maxNumberDisplayedPasses; }
  t_interfacePlanDeCoupe* PlanDeLattes() const override { return planOuNul(f_PlanDeLattes); }
  t_interfacePlanDeCoupe* PlanDeCoupe() const override { return planOuNul(f_PlanDeCoupe); }
  t_interfacePlanDeCoupe* PlanDePatches() const override { return planOuNul(f_PlanDePatches); }
  t_interfacePlanDeCoupe* PlanKosmetik() const override { return planOuNul(f_PlanKosmetik); }
  t_interfacePlanDeCoupe* PlanHabillage() const override { return planOuNul(f_PlanHabillage); }

  // A sail is copied through its sail file, not as a plain rig element:
  // throws ErreurVoile rather than give a cut-down copy.
  std::unique_ptr<t_element3D> get_copy() const override;

 private:
  static t_interfacePlanDeCoupe* planOuNul(const std::unique_ptr<t_planVoile>& p) {
    return p ? p->plan() : nullptr;
  }
  t_skeleton& skeletonExige(const char* p_quoi) const;
  t_fourreauVoile& fourreauExige(const char* p_quoi) const;
  t_planVoile& planExige(const std::unique_ptr<t_planVoile>& p_plan, const char* p_quoi) const;
  // The five plans in the order batten, panel, patch, cosmetic, trim.
  std::array<t_planVoile*, 5> cinqPlans() const;
  void reconstruireSurface();
  void invaliderPlansAPlat();

  std::unique_ptr<t_fabriquePartiesVoile> f_parties;
  std::unique_ptr<t_interfaceDeveloppement> f_developpement;
  std::string f_filename;
  std::unique_ptr<t_proprietesVoile> f_ProprietesVoile;
  std::unique_ptr<t_QXFileSet> f_QXFileSet;
  std::unique_ptr<t_skeleton> f_skeleton;
  t_type_surface f_type_surface = t_type_surface::SURFACE_COONS;
  // The surface refers to its definition: it goes first.
  std::unique_ptr<t_definition_surface> f_defSurf;
  std::unique_ptr<t_surface_trov> f_Surface;
  std::unique_ptr<t_fourreauVoile> f_fourreau;
  std::unique_ptr<t_planVoile> f_PlanDeCoupe;
  std::unique_ptr<t_planVoile> f_PlanDeLattes;
  std::unique_ptr<t_planVoile> f_PlanDePatches;
  std::unique_ptr<t_planVoile> f_PlanKosmetik;
  std::unique_ptr<t_planVoile> f_PlanHabillage;
  std::array<t_liste_polygone_2d, 12> f_listesAPlat;
  bool f_plans_a_plat_ok = false;
  int f_slicesNumber = 8;
  float f_scaleGu = 0.1f, f_scaleCh = 0.1f, f_scaleBo = 0.1f, f_scaleTe = 0.1f;
  bool f_modePliBandeParallele = true;
  t_liste_reels f_listeLongueurLatteCalibree;
  t_vect3 f_direction_eclatement{0, 0, 1};
  float f_amplitude_ecla = 0.05f;
  float f_ratio_fibreRepresentation = 100;
  int f_maxNumberDisplayedPasses = -1;
  bool f_initOk = false;
  bool f_maillage_3D_actif = true;
  bool f_voileModified = true;
  t_methode_maillage f_MethodeMailleurDefaultSeamLayout = t_methode_maillage::MAILLAGE_COUTURE;
  t_methode_maillage f_MethodeMailleurDefaultPatchLayout = t_methode_maillage::MAILLAGE_AUTO;
  t_sailEdgesMeasurements f_LastSailEdgesMeasurements;
};
