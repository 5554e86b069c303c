#pragma once
// One sail as a whole: its shape definition, the mould built from it, the
// luff sleeve, the five cutting plans, the groups and the properties record,
// as a rig element. Changes drop cached data through the invalidation
// operations below, in a fixed order (the plans are rebuilt on the mould
// rebuilt before them).

#include "geometry/polylists/kv_polygonesListes.h"
#include "geometry/text/ResultatLecture.h"
#include "geometry/vectors/Kv_decla.h"
#include "sail/voile/kv_partiesVoileSk.h"
#include "sail/voile/kv_proprietesVoile.h"
#include "scene/objects/Unit_ElementRig.h"
#include "scene/objects/kv_triangu.h"
#include "settings/database/UnitTavorethDatabase.h"
#include "surface/blocks/kv_LstGrpLaize.h"
#include "surface/sailfile/kv_streamFlux.h"
#include "surface/patch/UnitInterfaceSurface.h"
#include "surface/ports/InterfaceVoile.h"
#include "zones/tree/kv_zones.h"

#include <array>
#include <initializer_list>
#include <utility>
#include <optional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class t_skeleton;
class t_definition_surface;
class t_interfaceDeveloppement;
class t_listeGroupTissu;
class t_ListeDescriptionsPanneaux;
class t_streamKV;

// What a whole-sail load takes from the file.
enum t_elementChargementVoile { OCV_ALL, OCV_Skeleton, OCV_Surface, OCV_Plans, OCV_None };

class t_OptionChargementVoile {
 public:
  t_OptionChargementVoile(std::initializer_list<t_elementChargementVoile> p_elements) {
    for (const t_elementChargementVoile e : p_elements) f_bits |= 1u << e;
  }
  bool contient(t_elementChargementVoile p_element) const { return (f_bits & (1u << p_element)) != 0; }

 private:
  unsigned f_bits = 0;
};

// What a sail-file load gives: the read result (why the file was refused
// and, when known, the byte of the file where), and whether the user has
// been told why already (the container's message on a file newer than this
// program), so that a caller showing the refusal does not tell it twice.
struct [[nodiscard]] t_resultatChargementVoile : t_resultatLecture {
  bool signale = false;
};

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

// The sail's flat lists, in the order of listesAPlat().
enum class t_listeAPlat {
  couturesDevBeforeHoriz,
  couturesDevBeforeVert,
  polyResultBeforeHoriz,
  polyResultBeforeVert,
  creuxChuteBefore,
  creuxGuindantBefore,
  creuxBordureBefore,
  creuxTetiereBefore,
  creuxChuteAfter,
  creuxGuindantAfter,
  creuxBordureAfter,
  creuxTetiereAfter,
};

// The cutting plans the sail is sliced on to lay its edges flat, and the
// flat edges.
struct t_plansAPlat {
  std::unique_ptr<t_plan_de_coupe> planHorizBefore, planVertBefore, planAfter;
  t_polygone_2d chuteBefore, guindantBefore, bordureBefore, tetiereBefore;
  t_polygone_2d chuteAfter, guindantAfter, bordureAfter, tetiereAfter;
  // Per edge, one point per depth polyline: (depth as a percentage of the
  // edge's chord, signed depth).
  t_liste_vect2 rondChuteBefore, rondGuindantBefore, rondBordureBefore, rondTetiereBefore;
  t_liste_vect2 rondChuteAfter, rondGuindantAfter, rondBordureAfter, rondTetiereAfter;
  t_plansAPlat();
  ~t_plansAPlat();
  t_plansAPlat(t_plansAPlat&&) noexcept;
  t_plansAPlat& operator=(t_plansAPlat&&) noexcept;
};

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

  // ---- Sail file (kv_voileSkFichier.cpp). Every loader reads what it
  // takes into objects of its own (the shape, mould and plans go in place
  // as they are read, so that each plan reads against those before it, and
  // come back out when the reading stops): a load that is refused, or
  // throws, leaves the sail as it was (f_voileModified included). Loaders
  // refuse a file newer than kVersionProgrammeKV (the container shows its
  // message once: signale) and a damaged one, with the reason of the reader
  // that refused it (a part's reader refusing its block: the block named,
  // at its byte of the file). p_UseTempStream: the loader reads a copy of
  // the whole stream.
  // Refused also for a file without shape definition when the shape is
  // selected, and for the plans selected on a sail that has no shape
  // definition, neither before nor from the file.
  t_resultatChargementVoile Charger_Voile(t_fluxKV& p_stream, const t_OptionChargementVoile& p_option,
                                          bool p_UseTempStream, bool p_fourreauActif,
                                          bool p_chargementPlanKosmetikAutorise, bool p_resetIdTexture);
  // Refused, nothing changed, when this sail or the file has no shape.
  t_resultatChargementVoile Charger_MouldElements(t_fluxKV& p_stream, bool p_UseTempStream, bool p_LoadMouldGeometry,
                                                  bool p_LoadMouldOutlineCurves, bool p_LoadMouldProfiles);
  // p_type_plan: 0 panel, 1 batten, 2 patch, 3 cosmetic, 7 trim; another
  // value changes no plan. Without replacement, patches and cosmetic come
  // as new layers of the existing plan (empty ones removed) and trim is
  // read into the existing tree. Material groups merged in get new names
  // where they clash; the new plan's panels follow the new names. Refused,
  // nothing changed, on a sail without shape definition.
  t_resultatChargementVoile Charger_SLplans(t_fluxKV& p_stream, int p_type_plan, bool p_remplaceLayoutExistant,
                                            bool p_UseTempStream, bool p_chargementPlanKosmetikAutorise,
                                            bool p_purgerTissuInitiaux, bool p_reconstruireApresInvalidation);
  // The sleeve, the five plans and both group lists; shape and surface
  // stay. Refused, nothing changed, on a sail without shape definition.
  t_resultatChargementVoile Charger_plans(t_fluxKV& p_stream, bool p_UseTempStream, bool p_fourreauActif,
                                          bool p_chargementPlanKosmetikAutorise);
  // The texture projection (texture id -1) and the logo.
  t_resultatChargementVoile Charger_imageMapping(t_fluxKV& p_stream, bool p_UseTempStream);
  // Merges the file's material groups; no name in the plans changes.
  t_resultatChargementVoile Charger_materials(t_fluxKV& p_stream, bool p_UseTempStream);
  // Writes the sail file (p_filename, else f_filename) at the current
  // version through the platform's safe save: a save that fails leaves the
  // old file as it was and throws, a part whose writer refuses it with that
  // writer's error (before the file is touched). Nothing without shape
  // definition or name. f_filename and f_voileModified stay.
  void Ecrire_Voile(const std::string& p_filename);
  // The sail's blocks into the container over p_stream at p_version
  // (empty: the current one). A part's writer that throws stops it with
  // its error, the block it was writing left out.
  void Ecrire_StreamVoile(t_fluxKV& p_stream, const std::string& p_version) const;
  // copie: a new sail loaded from the source's sail file, with the source's
  // rig element, texture settings, identifier, file name, modified flag,
  // file set and last edge measurements. A file the source writes and its
  // load refuses throws ErreurFichierVoile with the reason.
  static std::unique_ptr<t_VoileSk> copie(const t_VoileSk& p_source);

  // ---- Groups (material groups: kv_voileSkFichier.cpp)
  t_liste_GroupeLaize& ListeGroupeLaize() { return f_ListeGroupeLaize; }
  t_listeGroupTissu& listeGroupeTissu() { return *f_listeGroupeTissu; }
  const t_listeGroupTissu& listeGroupeTissu() const { return *f_listeGroupeTissu; }
  // The upper-cased names of the material groups the panel plan, the patch
  // plan and (fairing in use) the sleeve use, each once.
  std::vector<std::string> GroupesTissuUtilises() const;
  // Deletes groups no panel uses: all of them from index 1 on (then group 0
  // when others are left) for a negative index, else the one at the index.
  bool PurgerListeGroupTissu(int p_idTissuToDelete);
  // Appends the groups of p_liste the sail lacks; a group whose name is
  // taken by a different group comes under a unique new name, listed in
  // p_newNames beside its old one in p_oldNames.
  void MergeListeGroupTissu(const t_listeGroupTissu& p_liste, std::vector<std::string>& p_oldNames,
                            std::vector<std::string>& p_newNames);

  // ---- Invalidation
  // The shape definition and the mould built again; with p_reconstruire
  // the plans too (reposerPlans).
  void invaliderVSk(bool p_reconstruire, bool p_ForcerReconstructionPlanLattes);
  // How every change of the sail's shape ends (a rebuild, a fitting): the
  // sleeve and the five plans laid again on the mould as it is now, each
  // tree laid again from its own record as a reading lays it, so that what
  // is held reads back. A layout that cannot be laid again there (a
  // reader's bound passed) keeps what it laid and is flagged: every save
  // holding it, the sail file or a boat, is refused with the reason, the
  // file untouched, until a later change lays it again. The trees tell
  // the user themselves. The sail is modified.
  void reposerPlans();
  // Why the plans' layouts would not read back as they are held, in plan
  // order (batten, panel, patch, cosmetic, trim), each once; empty when
  // every one does.
  std::vector<std::string> plansNonRelisibles() const;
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
  // ---- Script variables of the five plans' zone trees, visited batten,
  // panel, patch, cosmetic, trim (kv_voileSkVariables.cpp). Each throws
  // ErreurVoile, nothing changed, on a sail without one of the five plans.
  // p_variableList becomes the names of all five trees, each once (case
  // ignored, the first tree's entry kept), sorted without regard to case;
  // the other five lists get, in that order, each name's default value,
  // text, measure type, unit and large-unit flag appended.
  void FillVariableList(std::vector<std::string>& p_variableList, t_liste_reels& p_defaultValues,
                        std::vector<std::string>& p_defaultValuesText, std::vector<t_TypeMesure>& p_typeMesureList,
                        std::vector<t_Unite>& p_uniteMesureList, t_liste_Boolean& p_UseLargeUnitList);
  void RenameVariable(const std::string& p_oldName, const std::string& p_newName);
  // Every tree takes the values and is rebuilt with its plan; the sail is
  // then modified.
  void UpdateVariables(const std::vector<std::string>& p_variableList, const t_liste_reels& p_variableValues,
                       const std::vector<std::string>& p_variableValuesText);

  // With a source, the sail's file set (made when missing) becomes a deep
  // copy of it; with null, the sail has none.
  void CopyQXFileSetFrom(const t_QXFileSet* p_source);
  t_QXFileSet* QXFileSet() const { return f_QXFileSet.get(); }

  // ---- Scene representation (kv_voileSkDessin.cpp)
  // The display switches; each setter only stores the value.
  bool visu_maillage_moule() const { return f_visu_maillage_moule; }
  void Setvisu_maillage_moule(bool p_v) { f_visu_maillage_moule = p_v; }
  bool visu_maillage_triangle() const { return f_visu_maillage_triangle; }
  void Setvisu_maillage_triangle(bool p_v) { f_visu_maillage_triangle = p_v; }
  bool visu_maillage_Squelette() const { return f_visu_maillage_Squelette; }
  void Setvisu_maillage_Squelette(bool p_v) { f_visu_maillage_Squelette = p_v; }
  bool visu_maillage_SqueletteCMax() const { return f_visu_maillage_SqueletteCMax; }
  void Setvisu_maillage_SqueletteCMax(bool p_v) { f_visu_maillage_SqueletteCMax = p_v; }
  bool visu_maillage_verticales() const { return f_visu_maillage_verticales; }
  void Setvisu_maillage_verticales(bool p_v) { f_visu_maillage_verticales = p_v; }
  bool visu_maillage_ContourVoile() const { return f_visu_maillage_ContourVoile; }
  void Setvisu_maillage_ContourVoile(bool p_v) { f_visu_maillage_ContourVoile = p_v; }
  bool visu_maillage_mat() const { return f_visu_maillage_mat; }
  void Setvisu_maillage_mat(bool p_v) { f_visu_maillage_mat = p_v; }
  bool visu_maillage_fourreau() const { return f_visu_maillage_fourreau; }
  void Setvisu_maillage_fourreau(bool p_v) { f_visu_maillage_fourreau = p_v; }
  bool visu_maillage_ligneCams() const { return f_visu_maillage_ligneCams; }
  void Setvisu_maillage_ligneCams(bool p_v) { f_visu_maillage_ligneCams = p_v; }
  bool visu_maillage_contour_aPlat() const { return f_visu_maillage_contour_aPlat; }
  void Setvisu_maillage_contour_aPlat(bool p_v) { f_visu_maillage_contour_aPlat = p_v; }
  bool visu_maillage_lattes() const { return f_visu_maillage_lattes; }
  void Setvisu_maillage_lattes(bool p_v) { f_visu_maillage_lattes = p_v; }
  bool visu_maillage_coutures() const { return f_visu_maillage_coutures; }
  void Setvisu_maillage_coutures(bool p_v) { f_visu_maillage_coutures = p_v; }
  bool visu_maillage_panneaux() const { return f_visu_maillage_panneaux; }
  void Setvisu_maillage_panneaux(bool p_v) { f_visu_maillage_panneaux = p_v; }
  bool visu_maillage_patches() const { return f_visu_maillage_patches; }
  void Setvisu_maillage_patches(bool p_v) { f_visu_maillage_patches = p_v; }
  bool visu_maillage_kosmetik() const { return f_visu_maillage_kosmetik; }
  void Setvisu_maillage_kosmetik(bool p_v) { f_visu_maillage_kosmetik = p_v; }
  bool visu_maillage_habillage() const { return f_visu_maillage_habillage; }
  void Setvisu_maillage_habillage(bool p_v) { f_visu_maillage_habillage = p_v; }
  bool visu_maillage_axe() const { return f_visu_maillage_axe; }
  void Setvisu_maillage_axe(bool p_v) { f_visu_maillage_axe = p_v; }
  bool visu_maillage_courbure_principales() const { return f_visu_maillage_courbures_principales; }
  void Setvisu_maillage_courbure_principales(bool p_v) { f_visu_maillage_courbures_principales = p_v; }
  bool visu_maillage_coupes() const { return f_visu_maillage_coupes; }
  void Setvisu_maillage_coupes(bool p_v) { f_visu_maillage_coupes = p_v; }
  bool visu_maillage_panel_check() const { return f_visu_maillage_panel_check; }
  void Setvisu_maillage_panel_check(bool p_v) { f_visu_maillage_panel_check = p_v; }
  // The display group, refreshed at every read: emptied (the meshes it
  // referred to stay their owners'), given the sail's colour, material and
  // name "Voile", the texture projection's vectors refreshed from the panel
  // plan's root outline; then, when the group is active, a stand-in for
  // each mesh whose switch is on, in a fixed order. The owners rebuild
  // some meshes at their next read: draw the group from a fresh read.
  t_elt3d_complexe& Maillage_3D();
  // The axis: a wire from the tack's x to the clew's x on the x axis, built
  // again whenever the corner triangle differs from the one it was built
  // on. Null without a shape definition.
  t_3dFilaire* Maillage_axe();
  // Stores the direction as a unit vector (a zero vector stays zero).
  void Setdirection_eclatement(const t_vect3& p_direction);
  // Places the display group without filling it: the next read of
  // Maillage_3D fills it at its new place.
  void SetPositionMaillage_3D_sansLeCalculer(const t_mat44& p_position);
  // Takes the texture picture, ratio, offset and bitmap size; the rest of
  // the projection stays.
  void SetTextureProp(const t_projectionTexture& p_Texture);
  // The named anchors, refilled at every call: the corners "Clew", "Tack",
  // "HeadFwd", "HeadAft"; the ends of each batten of the batten plan; the
  // ends of each shape stripe, then of each reef, of the trim plan. Their
  // positions are placed by the display group's placement. None without a
  // shape definition.
  const t_liste_vect3& get_AncragesInduits() override;
  const t_nomsAncragesInduits& NomsAncragesInduits() override;
  // The rig element's entities: nothing of a mesh (the sail has none of
  // its own), then a point per anchor as the two lists above were last
  // filled (none when never filled, nor when only one of them was).
  void CompleterListeElementDXF2005(const t_mat44& p_repere, t_blocDxf2005& p_liste,
                                    bool p_onlyVisibleElems) override;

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
  // The cached flat polyline lists (before and after broadseaming), in the
  // order of t_listeAPlat.
  std::array<t_liste_polygone_2d, 12>& listesAPlat() { return f_listesAPlat; }
  const t_liste_polygone_2d& listeAPlat(t_listeAPlat p_liste) const {
    return f_listesAPlat[static_cast<std::size_t>(p_liste)];
  }
  void SetPlansAPlatOk() { f_plans_a_plat_ok = true; }

  // ---- Flat edges (the sail sliced and laid flat on cutting plans of its
  // own, kept until the flat data is dropped)
  // The luff-leech slicing (leech, luff, their depths, its flat seams and
  // strips) and the head-foot slicing (head, foot, ...), slicesNumber
  // slices each.
  void calculerPlansBeforeBroadseaming();
  // The four edges after broadseaming, from the edge scales, the fold mode
  // and slicesNumber.
  void calculerPlansAfterBroadseaming();
  // Both, after broadseaming first; the flat data is then valid.
  void calculerPlansAPlat();
  const t_plansAPlat& plansAPlat() const { return f_plansAPlat; }
  // The round of one flat edge p_bord from its depth polylines: per
  // polyline (depth as a percentage of the chord, depth signed by p_signe
  // times the polyline's x direction), x 0 on an edge of no chord. Replaces
  // p_sortie.
  static void calculerDescriptionRond(const t_liste_polygone_2d& p_creux, const t_polygone_2d& p_bord, int p_signe,
                                      t_liste_vect2& p_sortie);

  // The flat data, each computed with all the others at the first read and
  // kept until it is dropped (a change of shape, scales, fold mode or slice
  // count). The plans are null when the sail cannot be sliced.
  t_plan_de_coupe* GetplanDePinceHorizBeforeBroadseaming() { return aPlat().planHorizBefore.get(); }
  t_plan_de_coupe* GetplanDePinceVertBeforeBroadseaming() { return aPlat().planVertBefore.get(); }
  const t_liste_polygone_2d& Getliste_couturesDevBeforeHoriz() { return aPlat(t_listeAPlat::couturesDevBeforeHoriz); }
  const t_liste_polygone_2d& Getliste_couturesDevBeforeVert() { return aPlat(t_listeAPlat::couturesDevBeforeVert); }
  const t_liste_polygone_2d& Getliste_polyResultBeforeHoriz() { return aPlat(t_listeAPlat::polyResultBeforeHoriz); }
  const t_liste_polygone_2d& Getliste_polyResultBeforeVert() { return aPlat(t_listeAPlat::polyResultBeforeVert); }
  const t_liste_polygone_2d& GetlistePolyCreuxChuteBefore() { return aPlat(t_listeAPlat::creuxChuteBefore); }
  const t_liste_polygone_2d& GetlistePolyCreuxGuindantBefore() { return aPlat(t_listeAPlat::creuxGuindantBefore); }
  const t_liste_polygone_2d& GetlistePolyCreuxBordureBefore() { return aPlat(t_listeAPlat::creuxBordureBefore); }
  const t_liste_polygone_2d& GetlistePolyCreuxTetiereBefore() { return aPlat(t_listeAPlat::creuxTetiereBefore); }
  const t_polygone_2d& GetchuteBeforeBroadseaming() { return aPlat().chuteBefore; }
  const t_polygone_2d& GetguindantBeforeBroadSeaming() { return aPlat().guindantBefore; }
  const t_polygone_2d& GetBordureBeforeBroadseaming() { return aPlat().bordureBefore; }
  const t_polygone_2d& GetTetiereBeforeBroadseaming() { return aPlat().tetiereBefore; }
  const t_liste_vect2& GetDescriptionRondChuteBeforeBroadseaming() { return aPlat().rondChuteBefore; }
  const t_liste_vect2& GetDescriptionRondGuindantBeforeBroadseaming() { return aPlat().rondGuindantBefore; }
  const t_liste_vect2& GetDescriptionRondBordureBeforeBroadseaming() { return aPlat().rondBordureBefore; }
  const t_liste_vect2& GetDescriptionRondTetiereBeforeBroadseaming() { return aPlat().rondTetiereBefore; }
  t_plan_de_coupe* GetplanDePinceAfterBroadseaming() { return aPlat().planAfter.get(); }
  const t_liste_polygone_2d& GetlistePolyCreuxChuteAfter() { return aPlat(t_listeAPlat::creuxChuteAfter); }
  const t_liste_polygone_2d& GetlistePolyCreuxGuindantAfter() { return aPlat(t_listeAPlat::creuxGuindantAfter); }
  const t_liste_polygone_2d& GetlistePolyCreuxBordureAfter() { return aPlat(t_listeAPlat::creuxBordureAfter); }
  const t_liste_polygone_2d& GetlistePolyCreuxTetiereAfter() { return aPlat(t_listeAPlat::creuxTetiereAfter); }
  const t_polygone_2d& GetChuteAfterBroadseaming() { return aPlat().chuteAfter; }
  const t_polygone_2d& GetGuindantAfterBroadseaming() { return aPlat().guindantAfter; }
  const t_polygone_2d& GetBordureAfterBroadseaming() { return aPlat().bordureAfter; }
  const t_polygone_2d& GetTetiereAfterBroadseaming() { return aPlat().tetiereAfter; }
  const t_liste_vect2& GetDescriptionRondChuteAfterBroadseaming() { return aPlat().rondChuteAfter; }
  const t_liste_vect2& GetDescriptionRondGuindantAfterBroadseaming() { return aPlat().rondGuindantAfter; }
  const t_liste_vect2& GetDescriptionRondBordureAfterBroadseaming() { return aPlat().rondBordureAfter; }
  const t_liste_vect2& GetDescriptionRondTetiereAfterBroadseaming() { return aPlat().rondTetiereAfter; }

  // ---- Flat corner angles (kv_voileSkAPlat.cpp), radians: the angle the
  // corner subtends on the mould, measured along a geodesic between the
  // two edges 0.5 from the corner; -1 when no geodesic is found (or the
  // sail has no shape, mould or batten plan).
  float GetClewAngle();
  float GetHeadAftAngle();
  // The angle between luff and leech, measured across the head.
  float GetHeadAngle();
  float GetHeadFwdAngle();
  float GetTackAngle();
  // The angle at the start (p_sensNormal true: first point, walking
  // forward; false: last point, walking backward) of p_polygone1 between it
  // and p_polygone2, over the geodesic between their points
  // p_distancePourMesureAngleAPlat from their starts. With p_PolyRef, the
  // turn of the vector from p_PolyRef to the geodesic, both walked in step.
  float calculerAngleAPlat(const t_polygone_3d& p_polygone1, const t_polygone_3d& p_polygone2,
                           bool p_sensNormalPolygone1, bool p_sensNormalPolygone2, const t_polygone_3d* p_PolyRef,
                           bool p_sensNormalPolyRef, float p_distancePourMesureAngleAPlat);

  // ---- Material groups and panel descriptions (kv_voileSkAPlat.cpp)
  // The group list completed with a default group for every name in use it
  // lacks (ignoring case), in the order GroupesTissuUtilises gives them.
  t_listeGroupTissu& GetListeGroupeTissu();
  // The developed panels of the panel and patch plans, described, built
  // again at every read. A list handed out stays its holder's: the next
  // read builds a new one. Empty when the panels cannot be developed.
  std::shared_ptr<const t_ListeDescriptionsPanneaux> GetListeDescriptionsPanneaux();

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
  // The colour of the sail's material group of that name (case ignored).
  std::optional<t_coulRGB> couleurGroupeTissu(const std::string& p_nom) const override;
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

  // A sail is copied through its sail file (copie).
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
  // The same, or ErreurVoile naming p_quoi when one is missing.
  std::array<t_planVoile*, 5> cinqPlansExiges(const char* p_quoi) const;
  void reconstruireSurface();
  // The mould of p_skeleton, keeping the vertical properties and mode of
  // p_ancienne (when given): definition first, surface second.
  std::pair<std::unique_ptr<t_definition_surface>, std::unique_ptr<t_surface_trov>> construireSurface(
      t_skeleton& p_skeleton, const t_surface_trov* p_ancienne);
  // Empties the display group: its stand-ins refer to parts about to go.
  void viderGroupeAffichage();
  struct t_contenuFichier;
  // Exchanges the file-backed fields given by p_quoi with p_contenu's.
  void echanger(t_contenuFichier& p_contenu, unsigned p_quoi);
  // Reads the sleeve and the five plans in the file's order, each put in
  // place as soon as read (its bit added to p_enPlace), so that a plan
  // reads against those before it; the old ones wait in p_contenu.
  void lirePlansEnPlace(t_streamKV& p_kv, t_contenuFichier& p_contenu, unsigned& p_enPlace, bool p_fourreauActif,
                        bool p_chargementPlanKosmetikAutorise);
  void invaliderPlansAPlat();
  // The flat data, computed first when dropped.
  t_plansAPlat& aPlat();
  const t_liste_polygone_2d& aPlat(t_listeAPlat p_liste) {
    aPlat();
    return listeAPlat(p_liste);
  }
  // The stand-in for p_element (when not null) at the end of the group.
  void ajouterAuGroupe(t_element3D* p_element);
  void ajouterMaillages();
  void rafraichirProjectionTexture();
  // The named anchors after the four corners, in order.
  std::vector<std::pair<std::string, t_vect3>> ancragesApresCoins();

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
  t_liste_GroupeLaize f_ListeGroupeLaize;
  std::unique_ptr<t_listeGroupTissu> f_listeGroupeTissu;
  std::shared_ptr<const t_ListeDescriptionsPanneaux> f_listeDescriptionsPanneaux;
  std::array<t_liste_polygone_2d, 12> f_listesAPlat;
  // After the five plans: its plans' trees read the batten plan.
  t_plansAPlat f_plansAPlat;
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
  bool f_visu_maillage_moule = false, f_visu_maillage_triangle = false, f_visu_maillage_Squelette = false,
      f_visu_maillage_SqueletteCMax = false, f_visu_maillage_verticales = false,
      f_visu_maillage_ContourVoile = false, f_visu_maillage_mat = false, f_visu_maillage_fourreau = false,
      f_visu_maillage_ligneCams = false, f_visu_maillage_contour_aPlat = false, f_visu_maillage_lattes = false,
      f_visu_maillage_coutures = false, f_visu_maillage_panneaux = false, f_visu_maillage_patches = false,
      f_visu_maillage_kosmetik = false, f_visu_maillage_habillage = false, f_visu_maillage_axe = false,
      f_visu_maillage_courbures_principales = false, f_visu_maillage_coupes = false,
      f_visu_maillage_panel_check = false;
  // The display group does not own the meshes: its children are stand-ins.
  std::unique_ptr<t_elt3d_complexe> f_maillage_3D = std::make_unique<t_elt3d_complexe>();
  std::unique_ptr<t_3dFilaire> f_maillage_axe;
  bool f_maillage_axe_ok = false;
  // The corner triangle the axis was built on.
  t_triangle f_triangleAxe;
};
