#pragma once
// The cutting plan of one part of a sail (panels, battens, patches, cosmetic
// seams or trim): the root of a zone tree laid over the part's outline, the
// display groups of the tree, its developed panels, the options the
// flattening and the marking of flat panels read, and the identities of the
// panels of an earlier layout. Apart from its options, the tree and those
// identities, everything it holds is derived from the sail: built on first
// request, dropped by invalidation.
//
// The root outline. Corners: clew, peak, head, tack, clew again, from the
// sail's corner triangle; with the luff sleeve's cam line in use, its ends
// (head side, tack side) stand for head and tack. Outline: without batten
// negatives it is the mould's outline (with the cam line, its luff replaced
// by the cam line); with batten negatives it is the battens plan's root
// outline as bent between the battens (the mould's when the sail has no
// battens plan). A battens plan always takes the outline without, and so
// does every plan whose useOutlineWithNegatives is false.
//
// The record (the payload of the plan's sail-file block): the flag
// useOutlineWithNegatives (one byte, when the version is later than
// kDateUseOutlineWithNegatives), the zone tree record, the previous panel
// identities. Nothing else is stored.
//
// Ownership: the plan owns its root (through the zone node, made by the
// zone-tree maker its owner gives it), its flat panels, display groups,
// outline caches and identities; it borrows its sail and the maker. A group
// handed out by a maillage_ read stays the plan's and lives until the next
// invalidation (the groups rebuilt at every read: until the next read).
// Copies run create again and take a deep copy of the tree and some options
// (see the copy constructor). Not assignable.

#include "geometry/polylines3d/kv_polygones3d.h"
#include "geometry/text/ErreurDonnees.h"
#include "geometry/vectors/Kv_decla.h"
#include "panels/panel/qb_liste_ImageBase.h"
#include "scene/elements/kv_Elements_3D.h"
#include "seams/devlists/kv_ListesADevelopper.h"
#include "seams/flatten/kv_Mizaplat.h"
#include "seams/plan/kv_InfopanneauxOld.h"
#include "seams/ports/InterfaceFabriqueArbreZones.h"
#include "seams/ports/InterfaceNoeudZone.h"
#include "seams/ports/InterfacePlanDeCoupe.h"
#include "surface/ports/InterfaceBlocsVoile.h"
#include "surface/ports/InterfaceVoile.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

class t_cams;

// Records of this date or older hold no useOutlineWithNegatives flag.
inline constexpr std::string_view kDateUseOutlineWithNegatives = "09042007";

// The sail lacks what the plan needs of it (its mould, its shape
// definition, the zone tree of its battens plan): the sail's fault, not
// the plan's.
class ErreurPlanDeCoupe : public ErreurDonneesDe<std::logic_error> {
 public:
  using ErreurDonneesDe<std::logic_error>::ErreurDonneesDe;
};

// A plan record that cannot be read or written: why, and the byte of the
// record where reading stopped (-1 when unknown or writing).
class ErreurBlocPlanDeCoupe : public ErreurDonneesDe<std::runtime_error> {
 public:
  ErreurBlocPlanDeCoupe(const std::string& p_message, std::int64_t p_position)
      : ErreurDonneesDe<std::runtime_error>(p_message), position(p_position) {}
  std::int64_t position;
  std::int64_t lieu() const noexcept override { return position; }
};

// The sail-file block type that holds the plans of kind p_typePlan (1, 2,
// 4, 5, 12 for the kinds 0, 1, 2, 3, 7); std::invalid_argument for another
// kind.
int TypeBlocPlanDeCoupe(int p_typePlan);

class t_plan_de_coupe : public t_interfacePlanDeCoupe, public t_partieVoile {
 public:
  // create: the kind p_type, the defaults, the root outline of the sail
  // p_parent, and over it a new root "A" made by p_fabrique (borrowed; it
  // must outlive the plan and its copies). ErreurPlanDeCoupe when the sail
  // is null or lacks its mould or shape definition, or (when the outline
  // needs it) its battens plan's tree.
  t_plan_de_coupe(t_interfaceVoile* p_parent, int p_type, t_interfaceFabriqueArbreZones& p_fabrique);
  // LoadFromStream: create, then the record of version p_version. When the
  // flag is present and false, the plan is rebuilt on the outline without
  // negatives before the tree is read. A damaged record throws
  // ErreurBlocPlanDeCoupe (the tree's own errors pass as they are); a
  // seekable stream is then put back where the record started.
  static std::unique_ptr<t_plan_de_coupe> LoadFromStream(t_interfaceVoile* p_parent, int p_type,
                                                         std::istream& p_stream, const t_chaine8& p_version,
                                                         t_interfaceFabriqueArbreZones& p_fabrique);
  // copie: create with the source's sail, kind and maker, the root replaced
  // by a deep copy of the source's (referring to this plan), and the
  // source's distMouldPanelMax, useOutlineWithNegatives and marking and
  // yarn options but for CrossSize, the two smoothing coefficients and the
  // five yarn extensions, which keep their defaults as do calculs_2D,
  // calculPanneauSansElementsInternes, the progress event and the
  // identities. No cache is copied.
  t_plan_de_coupe(const t_plan_de_coupe& p_source);
  t_plan_de_coupe& operator=(const t_plan_de_coupe&) = delete;
  ~t_plan_de_coupe() override;

  // The record for p_version: the flag only when p_version is later than
  // kDateUseOutlineWithNegatives, the tree, the identities. Throws
  // ErreurBlocPlanDeCoupe when the version is not a date or the stream
  // fails.
  void ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const override;

  // ---- The plan as its zones see it
  int Type_Plan() const override { return f_type; }
  t_interfaceVoile* voile() const override { return f_parent; }
  t_interfaceNoeudZone* arbre_zones() const override { return f_arbre_zones.get(); }
  bool useOutlineWithNegatives() const override { return f_useOutlineWithNegatives; }

  // ---- Invalidation and rebuild
  // Everything derived: outline caches, the whole tree, flat panels, groups.
  void invalider();
  // Display groups and flat panels; with p_invalider_childs the tree's
  // displays too. Outline caches and the tree's geometry stay.
  void invaliderRepresentation3d(bool p_invalider_childs) override;
  // The check group is coloured again on its next read.
  void invaliderCouleurMaillageCheckPanel();
  // The root outline built again and given to the root, the whole tree
  // rebuilt, the seam ends snapped.
  void reconstruire();
  // Numbers the panels and zones of the plan within the sail from the two
  // running counters: the tree, then in a panels plan the luff sleeve, then
  // the tree's internal patches.
  void Raffraichir_identification_globale(int& p_indicePanneau, int& p_indiceZone);

  // ---- Properties
  t_interfaceVoile* parent() const { return f_parent; }
  // Stores the sail, then invalider and reconstruire; the tree stays.
  // ErreurPlanDeCoupe, nothing changed, for a null sail.
  void Setparent(t_interfaceVoile* p_parent);
  // Stores the value, then invalider and reconstruire, even when unchanged.
  void SetuseOutlineWithNegatives(bool p_valeur);
  // Full-scale distance of the check colouring; setting it drops nothing
  // (invaliderCouleurMaillageCheckPanel recolours).
  float distMouldPanelMax() const override { return f_distMouldPanelMax; }
  void SetdistMouldPanelMax(float p_valeur) { f_distMouldPanelMax = p_valeur; }

  bool renumerotation() const { return f_renumerotation_ok; }
  void Setrenumerotation(bool p_valeur) { f_renumerotation_ok = p_valeur; }
  bool calculs_2D() const { return f_calculs_2D; }
  void Setcalculs_2D(bool p_valeur) { f_calculs_2D = p_valeur; }
  bool calculPanneauSansElementsInternes() const { return f_calculPanneauSansElementsInternes; }
  void SetcalculPanneauSansElementsInternes(bool p_valeur) { f_calculPanneauSansElementsInternes = p_valeur; }
  // The progress callback the panel meshes of a panels plan are given.
  const t_ProgressEvent& ProgressEvent() const { return f_ProgressEvent; }
  void SetProgressEvent(t_ProgressEvent p_valeur) { f_ProgressEvent = std::move(p_valeur); }
  bool Liste_panneaux_aplat_ok() const { return f_liste_panneaux_aplat_ok; }
  void SetListe_panneaux_aplat_ok(bool p_valeur) { f_liste_panneaux_aplat_ok = p_valeur; }

  // The marking and yarn options. A new value that differs from the stored
  // one is stored and makes the flat panels stale (Liste_panneaux_aplat_ok
  // cleared, nothing freed); the same value changes nothing.
  bool PoseTraceRecouvrement() const { return f_poseTraceRecouvrement; }
  void SetPoseTraceRecouvrement(bool p_v) { changerOption(f_poseTraceRecouvrement, p_v); }
  bool PoseTraceSurPatch() const { return f_poseTraceSurPatch; }
  void SetPoseTraceSurPatch(bool p_v) { changerOption(f_poseTraceSurPatch, p_v); }
  bool IntegrateBattenStripe() const { return f_IntegrateBattenStripe; }
  void SetIntegrateBattenStripe(bool p_v) { changerOption(f_IntegrateBattenStripe, p_v); }
  bool IntegrateReefStripe() const { return f_IntegrateReefStripe; }
  void SetIntegrateReefStripe(bool p_v) { changerOption(f_IntegrateReefStripe, p_v); }
  bool DoubleMarksForReefEyelets() const { return f_DoubleMarksForReefEyelets; }
  void SetDoubleMarksForReefEyelets(bool p_v) { changerOption(f_DoubleMarksForReefEyelets, p_v); }
  bool MarkToCross() const { return f_MarkToCross; }
  void SetMarkToCross(bool p_v) { changerOption(f_MarkToCross, p_v); }
  bool IncludeDetailMark() const { return f_IncludeDetailMark; }
  void SetIncludeDetailMark(bool p_v) { changerOption(f_IncludeDetailMark, p_v); }
  float CrossSize() const { return f_crossSize; }
  void SetCrossSize(float p_v) { changerOption(f_crossSize, p_v); }
  bool lissageYarns() const { return f_lissageYarns; }
  void SetlissageYarns(bool p_v) { changerOption(f_lissageYarns, p_v); }
  bool lissageYarnsHautePrecision() const { return f_lissageYarnsHautePrecision; }
  void SetlissageYarnsHautePrecision(bool p_v) { changerOption(f_lissageYarnsHautePrecision, p_v); }
  float coeffLissageYarns1() const { return f_coeffLissageYarns1; }
  void SetcoeffLissageYarns1(float p_v) { changerOption(f_coeffLissageYarns1, p_v); }
  float coeffLissageYarns2() const { return f_coeffLissageYarns2; }
  void SetcoeffLissageYarns2(float p_v) { changerOption(f_coeffLissageYarns2, p_v); }
  float minimumYarnLength() const { return f_minimumYarnLength; }
  void SetminimumYarnLength(float p_v) { changerOption(f_minimumYarnLength, p_v); }
  float maxNodeSpacingOnPasses() const { return f_maxNodeSpacingOnPasses; }
  void SetmaxNodeSpacingOnPasses(float p_v) { changerOption(f_maxNodeSpacingOnPasses, p_v); }
  bool AllowFiberPathToStopInTheMiddleOfAPanel() const { return f_AllowFiberPathToStopInTheMiddleOfAPanel; }
  void SetAllowFiberPathToStopInTheMiddleOfAPanel(bool p_v) {
    changerOption(f_AllowFiberPathToStopInTheMiddleOfAPanel, p_v);
  }
  float YarnsExtFoot() const override { return f_YarnsExtFoot; }
  void SetYarnsExtFoot(float p_v) { changerOption(f_YarnsExtFoot, p_v); }
  float YarnsExtLeech() const override { return f_YarnsExtLeech; }
  void SetYarnsExtLeech(float p_v) { changerOption(f_YarnsExtLeech, p_v); }
  float YarnsExtHead() const override { return f_YarnsExtHead; }
  void SetYarnsExtHead(float p_v) { changerOption(f_YarnsExtHead, p_v); }
  float YarnsExtLuff() const override { return f_YarnsExtLuff; }
  void SetYarnsExtLuff(float p_v) { changerOption(f_YarnsExtLuff, p_v); }
  float YarnsExtSeams() const override { return f_YarnsExtSeams; }
  void SetYarnsExtSeams(float p_v) { changerOption(f_YarnsExtSeams, p_v); }
  bool DoubleNumerotation() const { return f_doubleNumerotation; }
  void SetDoubleNumerotation(bool p_v) { changerOption(f_doubleNumerotation, p_v); }
  bool marquageLattes() const { return f_marquageLattes; }
  void SetmarquageLattes(bool p_v) { changerOption(f_marquageLattes, p_v); }
  bool marquageKosmetiks() const { return f_marquageKosmetiks; }
  void SetmarquageKosmetiks(bool p_v) { changerOption(f_marquageKosmetiks, p_v); }
  bool marquageDetails() const { return f_marquageDetails; }
  void SetmarquageDetails(bool p_v) { changerOption(f_marquageDetails, p_v); }
  bool marquageContourPatchs() const { return f_marquageContourPatchs; }
  void SetmarquageContourPatchs(bool p_v) { changerOption(f_marquageContourPatchs, p_v); }

  // ---- The part outline, each pair built on the first read of either.
  // ErreurPlanDeCoupe as create when the sail lacks what they need.
  const t_polygone_3d& PolygoneContourAvecNegatifLatte() override;
  const t_liste_indice& IndicesCoinsContourAvecNegatifLatte() override;
  const t_polygone_3d& PolygoneContourSansNegatifLatte() override;
  const t_liste_indice& IndicesCoinsContourSansNegatifLatte() override;

  // ---- Display groups, owned by the plan.
  // The 3D groups of the final panels and internal patches: built on
  // demand; a failure leaves panneaux_calcules_3d false and the groups
  // null, and the next read tries again.
  bool panneaux_calcules_3d() const { return f_liste_panneaux_3d_calculee; }
  t_elt3d_complexe* maillage_panneaux();
  // Flagged as a secondary element of drawing.
  t_elt3d_complexe* maillage_patchesInternes();
  // New groups filled by the tree at every read: the seams ("MaillageLattes"
  // in a battens plan, "MaillageCoutures" otherwise), the zone seams
  // ("MaillageCouturesFilles"), both secondary; the normals (no name); the
  // outline ("MaillageOutline").
  t_elt3d_complexe* maillage_coutures();
  t_elt3d_complexe* maillage_couturesFilles();
  t_elt3d_complexe* maillage_normales();
  t_elt3d_complexe* maillage_outline();
  // Set when the seam groups were last built; cleared by invalidation.
  bool maillage_coutures_ok() const { return f_maillage_coutures_ok; }
  bool maillage_couturesFilles_ok() const { return f_maillage_couturesFilles_ok; }
  // Panels coloured by their distance to the mould: built once until
  // invalidated.
  t_elt3d_complexe* maillage_check_panel();
  bool maillage_check_panel_calcule() const { return f_maillage_check_panel_calcule; }

  // ---- Flat panels and previous identities
  // The developed panels as they stand; null until developed, after an
  // invalidation and after a failed development.
  const t_liste_ImageBase* liste_panneaux_aplat() const { return f_liste_panneaux_aplat.get(); }
  // The developed panels, developed first when not valid (with the marks
  // and internal lines unless calculPanneauSansElementsInternes). A
  // development that fails is shown once through the platform's message
  // dialog and hands out no panels (null): a cutting file is never written
  // from part of them. The next read tries again.
  //
  // The panels plan develops its tree's panel meshes, then the luff
  // sleeve's fairing panel when the fairing is in use, then its internal
  // patches (flagged as patches; marked only with PoseTraceSurPatch). Every
  // other plan develops its panels and internal patches together, every
  // piece flagged as a patch and its place in the sail's frame moved right
  // by 1.5 times the width of the root zone's projected corners, beside the
  // sail's own panels.
  const t_liste_ImageBase* liste_panneaux_developpes();
  // How the last development ended: ok, or refused with the reason the
  // dialog gave (the place in the data when the error knows one), so that
  // a caller learns why without reading the dialog. Ok before any run.
  const t_resultatLecture& resultatDeveloppement() const { return f_resultatDeveloppement; }
  // The identities as the plan keeps them.
  t_liste_InfopanneauxOld& infoPanneauxOld() { return f_liste_infoPanneauxOld; }
  const t_liste_InfopanneauxOld& infoPanneauxOld() const { return f_liste_infoPanneauxOld; }
  // The identities, once the flat panels (with their internal items) and
  // the 3D groups are computed.
  t_liste_InfopanneauxOld& liste_infoPanneauxOld();

  // Prepares meshes of the tree for development: their internal elements
  // emptied (marks of an earlier run are replaced, not added to), with
  // p_ajoutElemInternes the marks the sail's plans draw on them, and this
  // plan's marking and yarn options copied onto each (not the yarn
  // extensions). The marks of a panels plan: the battens plan's (with
  // marquageLattes), the cosmetic plan's (marquageKosmetiks), the trim
  // plan's and its outline trace (marquageDetails), the sleeve's fairing
  // when in use, then the patches plan's and the panels plan's internal
  // patches (marquageContourPatchs); a patches plan with PoseTraceSurPatch
  // takes the battens, cosmetic and trim marks alone; other plans none.
  // ErreurPlanDeCoupe when a plan whose marks are asked for is missing
  // from the sail.
  void ConfigurerListeMaillagePourTracesInternes(t_liste_3dAdevelopper& p_liste_maillage,
                                                 bool p_ajoutElemInternes) override;

 private:
  // The five corners, the outline and its corner indices of the root.
  struct t_contourRacine {
    t_polygone_3d coins;
    t_polygone_3d polygone;
    t_liste_indice indices;
  };

  template <class T>
  void changerOption(T& p_champ, T p_valeur) {
    if (p_champ == p_valeur) return;
    p_champ = p_valeur;
    f_liste_panneaux_aplat_ok = false;
  }

  t_interfaceVoile& voileVerifiee() const;
  t_surface_trov& surfaceVerifiee() const;
  // The sleeve's cam line when in use and usable; null otherwise. A cam
  // line in use whose ends are missing or out of luff order is reported
  // once per outline build and left out.
  t_cams* camsUtilisees();
  t_contourRacine ConstruireContourRacine();
  // Each pair of outline caches built when either is missing.
  void assurerContourAvecNegatifLatte();
  void assurerContourSansNegatifLatte();
  void calculerContourAvecNegatifLatte();
  void calculerContourSansNegatifLatte();
  void ConstruireContourAvecCams(t_cams& p_cams);
  void invaliderResultats(bool p_seulement3d, bool p_propager);
  void calculerMaillages3D();
  void calculerSiNecessaire(bool p_3d, bool p_aplat, bool p_avecElementsInternes);
  void calculerPanneauxAplat(bool p_avecElementsInternes);
  void developperPanneaux(bool p_avecElementsInternes);
  void developperPieces(bool p_avecElementsInternes);
  void collecterPointsMarquage(t_liste_3dAdevelopper& p_liste, bool p_lattes, bool p_kosmetiks, bool p_details,
                               bool p_contourPatchs);
  // A seam group made anew, named p_nom, filled by the root's p_remplir.
  using t_remplirCoutures = void (t_interfaceNoeudZone::*)(t_elt3d_complexe&, int);
  t_elt3d_complexe* groupeCoutures(std::unique_ptr<t_elt3d_complexe>& p_groupe, bool& p_ok, const char* p_nom,
                                   t_remplirCoutures p_remplir);
  void lireEnregistrement(std::istream& p_stream, const t_chaine8& p_version);

  t_interfaceVoile* f_parent;  // not owned
  t_interfaceFabriqueArbreZones* f_fabrique;  // not owned
  std::unique_ptr<t_interfaceNoeudZone> f_arbre_zones;
  int f_type;
  bool f_calculs_2D = false;
  bool f_renumerotation_ok = false;
  bool f_liste_panneaux_3d_calculee = false;
  std::unique_ptr<t_liste_ImageBase> f_liste_panneaux_aplat;
  bool f_liste_panneaux_aplat_ok = false;
  t_resultatLecture f_resultatDeveloppement;
  t_liste_InfopanneauxOld f_liste_infoPanneauxOld;
  std::unique_ptr<t_elt3d_complexe> f_maillage_panneaux;
  std::unique_ptr<t_elt3d_complexe> f_maillage_patchesInternes;
  std::unique_ptr<t_elt3d_complexe> f_maillage_normales;
  std::unique_ptr<t_elt3d_complexe> f_maillage_coutures;
  bool f_maillage_coutures_ok = false;
  std::unique_ptr<t_elt3d_complexe> f_maillage_couturesFilles;
  bool f_maillage_couturesFilles_ok = false;
  std::unique_ptr<t_elt3d_complexe> f_maillage_outline;
  std::unique_ptr<t_elt3d_complexe> f_maillage_check_panel;
  bool f_maillage_check_panel_calcule = false;
  float f_distMouldPanelMax = -1.0f;
  bool f_poseTraceRecouvrement = true;
  bool f_MarkToCross = false;
  bool f_poseTraceSurPatch = false;
  bool f_DoubleMarksForReefEyelets = false;
  bool f_IntegrateBattenStripe = true;
  bool f_IntegrateReefStripe = false;
  bool f_IncludeDetailMark = false;
  float f_crossSize = 0.0f;
  bool f_lissageYarns = false;
  bool f_lissageYarnsHautePrecision = false;
  float f_coeffLissageYarns1 = 0.0f;
  float f_coeffLissageYarns2 = 0.0f;
  float f_minimumYarnLength = -1.0f;
  float f_maxNodeSpacingOnPasses = -1.0f;
  bool f_AllowFiberPathToStopInTheMiddleOfAPanel = false;
  float f_YarnsExtFoot = 0.0f;
  float f_YarnsExtLeech = 0.0f;
  float f_YarnsExtHead = 0.0f;
  float f_YarnsExtLuff = 0.0f;
  float f_YarnsExtSeams = 0.0f;
  bool f_doubleNumerotation = true;
  bool f_marquageLattes = true;
  bool f_marquageKosmetiks = true;
  bool f_marquageDetails = true;
  bool f_marquageContourPatchs = false;
  bool f_calculPanneauSansElementsInternes = false;
  bool f_useOutlineWithNegatives = true;
  t_ProgressEvent f_ProgressEvent;
  std::unique_ptr<t_liste_indice> f_IndicesCoinsContourAvecNegatifLatte;
  std::unique_ptr<t_liste_indice> f_IndicesCoinsContourSansNegatifLatte;
  std::unique_ptr<t_polygone_3d> f_PolygoneContourAvecNegatifLatte;
  std::unique_ptr<t_polygone_3d> f_PolygoneContourSansNegatifLatte;
  // The unusable cam line was reported since the outline caches were last
  // dropped.
  bool f_camsInutilisablesSignalees = false;
};

// The cutting-plan half of the sail file's block owners: new plans and
// plans read from their block, on the zone trees of the maker given
// (borrowed). The sail object completes it with its other parts.
class t_blocsPlansDeCoupe : public t_interfaceBlocsVoile {
 public:
  explicit t_blocsPlansDeCoupe(t_interfaceFabriqueArbreZones& p_fabrique) : f_fabrique(p_fabrique) {}

  std::unique_ptr<t_partieVoile> creerPlanDeCoupe(t_interfaceVoile* p_parent, int p_type) override;
  std::unique_ptr<t_partieVoile> LoadPlanDeCoupe(t_interfaceVoile* p_parent, int p_type, std::istream& p_stream,
                                                 const t_chaine8& p_version) override;

 private:
  t_interfaceFabriqueArbreZones& f_fabrique;
};
