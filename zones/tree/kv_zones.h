#pragma once
// A node of the zone tree that divides one part of a sail (a cutting plan)
// into zones and panels, and the owned list of a node's layers.
//
// A node is a leaf or an inner node cut by its zone seam into branches A
// and B. In a leaf, seams divide the zone into panels (NbPanneaux) and
// closed patch seams cut internal patches out of them. Any node may carry
// layers: further trees over the same outline, each with its own seams.
// Every node of a tree, branches and layers alike, refers to the same plan.
//
// Invariants kept by the editing operations (for plan kinds 0, 1 and 2):
// every per-panel list holds one entry per panel, every dart list one entry
// per seam unless the delimitation type is 1, every per-patch list one entry
// per patch seam, and the patch settings the sum of the per-seam counts.
//
// Ownership: the node owns its outline, zone seam, branches, seams, patch
// seams, string-sail curves, 3DL groups, scripts, outline modifications,
// layers and caches; it borrows its plan, its layer owner and its split
// ancestor. A copy is deep (see the copy constructor). Not assignable.
//
// Caches: the geometry later computations keep per panel and per patch sub
// is held here with its validity flags; invalider clears the flags its
// kind names and the computing operation rebuilds on the next read.
// Lengths in metres, angles in radians.

#include "geometry/splines/UnitSpline.h"
#include "geometry/text/ErreurDonnees.h"
#include "geometry/text/LecteurBloc.h"
#include "platform/system/Dialogs.h"
#include "geometry/polylists/kv_polygonesListes.h"
#include "scene/elements/kv_Elements_3D.h"
#include "seams/devlists/kv_ListesADevelopper.h"
#include "seams/lists/kv_couture3DL.h"
#include "seams/lists/kv_coutureListe.h"
#include "seams/outline/kv_contourzones.h"
#include "seams/ports/InterfaceNoeudZone.h"
#include "seams/ports/InterfacePlanDeCoupe.h"
#include "seams/scripts/UnitScriptSliders.h"
#include "seams/scripts/qb_StringSail.h"
#include "seams/scripts/qb_decoupe.h"
#include "seams/outline/qb_modifContour.h"
#include "seams/seam/UnitThreadDensityEvaluation.h"
#include "surface/blocks/kv_infoPanneau.h"
#include "zones/outlines/kv_contourFille.h"
#include "zones/outlines/kv_contourInterne.h"
#include "zones/outlines/kv_contourPatch.h"
#include "zones/outlines/kv_noeudsModifContour.h"
#include "zones/outlines/kv_reglesPose.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The kinds and reaches of an invalidation and the modes of a rebuild are
// the zone node's (seams/ports/InterfaceNoeudZone.h): the cutting plan asks
// for them too. The outline-node modes are the node list's
// (zones/outlines/kv_noeudsModifContour.h).
enum class t_methode_maillage : std::uint8_t {
  MAILLAGE_ORTHOGONAL,
  MAILLAGE_PARALLELE,
  MAILLAGE_COUTURE,
  MAILLAGE_AUTO,
  MAILLAGE_COUTURE_PLUS,
};

// An editing operation was given a seam, group or curve the node does not
// hold, or a position outside its list, or would nest the tree deeper than
// its bound. The node is left as it was.
class ErreurArbreZones : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// A zone tree record that cannot be read or written: why, and the byte of
// the record where reading stopped (-1 when unknown or writing).
class ErreurFluxArbreZones : public ErreurDonneesDe<std::runtime_error> {
 public:
  ErreurFluxArbreZones(const std::string& p_message, std::int64_t p_position)
      : ErreurDonneesDe<std::runtime_error>(p_message), position(p_position) {}
  std::int64_t position;
  std::int64_t lieu() const noexcept override { return position; }
};

// A cutting script refused at the bound of a tree's script seams
// (t_arbre_zones::kNbCouturesScriptsMax): its zone, the seams it asks for
// (counted no further than the bound: more than that past it) and the
// script seams of the rest of the tree, or, while a record is read, of the
// zones read before it.
struct t_refusBorneScripts {
  std::string zone;  // its identifier
  std::int64_t demandees = 0;
  std::int64_t autres = 0;
  bool autresAvant = false;  // autres counts the zones read before it only

  // What was refused and why, in numbers, as a clause: "the cutting script of zone
  // "A_B" asks for 190 seams and the other zones of the layout hold 228:
  // 418 in all, more than the 400 a layout holds".
  std::string texte() const;
  // The message telling it: texte() as a sentence, then p_suite (what
  // became of the zone and what to change).
  std::string message(const std::string& p_suite) const;
};

// A tree record whose cutting scripts, laid as it is read, ask for more
// seams than a layout holds: the record is refused, though nothing in it is
// damaged. Its message gives the numbers, not the byte (lieu() has it).
class ErreurBorneArbreZones : public ErreurFluxArbreZones {
 public:
  ErreurBorneArbreZones(t_refusBorneScripts p_refus, std::int64_t p_position);
  t_refusBorneScripts refus;
};

class t_arbre_zones;

// An edit of a zone tree from outside its rooms. When the outermost edit
// ends, the zone it edited (a node of a cutting plan's tree, and all below
// it) is laid again from its record, the way a reader of the whole tree
// lays it, so that what is held is what a save reads back: the reader is
// the one path that lays a layout. The rest of the tree, which reads back
// as it is held, is what the zone's reading finds around it (where a split
// zone stands above or below the zone, the whole tree is read again). An
// edit whose zone would then not read back (a reader's bound passed, a seam the
// reader cannot place) is undone and refused with ErreurArbreZones, the
// editing calls included (a cut, a script laid, a hem set); a rebuild the
// tree did not choose (its mould or part outline changed) keeps what it
// laid, says so, and the tree's record is refused with the reason until a
// later edit reads back (t_arbre_zones::nonRelisible). A tree without
// anything a reader lays again (cutting or string-sail scripts) is held as
// its edits left it; so is a tree no plan holds (a copy). One laying an
// edit: within an edit that reads its zone back, the scripts its own steps
// would replay there are left to that reading. A value the zones are laid
// by lays nothing when set: the next edit, rebuild or save of the tree lays
// it, whole, once. A cut of a zone not cut before, or a join, leaves what
// was laid as it was (it reads back so) and snaps the ends as a reading
// does. What the outermost edit tells, however many times its zones are
// laid, is said once each when it ends (GatheredMessages). Defined in
// zones/rebuild/kv_zonesRelecture.cpp.
class t_editionArbre {
 public:
  enum class t_sorte : std::uint8_t {
    edition,         // asked for: undone and refused when it would not read back
    reconstruction,  // forced from outside the tree: kept, the record refused
    lecture,         // a whole tree read from its record: the reader is the path
    sansRelecture,   // what every reading does at its end: nothing laid again
    pose,            // a zone laid from its scripts: the reading back lays it
    reglage,         // a value the zones are laid by: laid later, once (see above)
    coupe,           // a zone cut or joined: what was laid kept, the ends snapped
  };
  t_editionArbre(t_arbre_zones& p_zone, t_sorte p_sorte);
  ~t_editionArbre();
  t_editionArbre(const t_editionArbre&) = delete;
  t_editionArbre& operator=(const t_editionArbre&) = delete;
  // Ends the edit; the outermost lays its tree again (see above).
  void finir();
  // Whether p_zone's script replay is left to the reading back of the edit
  // under way (see above); p_recup as poserScript's.
  static bool laisserALaRelecture(t_arbre_zones& p_zone, bool p_recup);
  // The laying a value set before owes p_sommet's tree, made now.
  static void poserDue(t_arbre_zones& p_sommet);
  // While the outermost edit under way is a rebuild forced from outside
  // that reads p_zone's tree back: what a laying refuses there, the
  // read-back refuses again, and the rebuild tells it with what it means.
  static bool reconstructionRelue(const t_arbre_zones& p_zone);

 private:
  static void relire(t_arbre_zones& p_zone, t_arbre_zones& p_sommet, const std::string& p_record, bool p_muet);
  static std::string recordDe(const t_arbre_zones& p_zone);
  void echouer(const std::string& p_raison, std::optional<t_refusBorneScripts> p_borne);
  GatheredMessages f_messages;  // first made, last gone: finir's message too
  std::size_t f_dits = 0;       // the messages of the action told before the edit
  // A zone whose script replay was left to the reading back: how it was
  // asked for, and the settings of its panels before.
  struct t_laissee {
    t_arbre_zones* zone;
    bool recup;
    t_listeInfoPanneau anciennes;
  };
  void relireLaissees(t_arbre_zones& p_zone, t_arbre_zones& p_sommet);
  std::vector<t_laissee> f_laissees;
  t_arbre_zones* f_sommet = nullptr;  // the top of the outermost edit's tree
  t_arbre_zones* f_zone = nullptr;    // the zone it edits, and below it
  t_sorte f_sorte;
  std::optional<std::string> f_avant;  // the zone's record before the edit
  bool f_compte = true;
  bool f_laisse = false;  // a laying was left to the reading back (owed, or a replay)
  // The outermost edit, until it ends: the scripts its steps would replay
  // are left to its reading back.
  bool f_laissant = false;
};

// p_edition run as one edit of p_zone's tree (t_editionArbre).
template <class F>
void editerArbre(t_arbre_zones& p_zone, t_editionArbre::t_sorte p_sorte, F&& p_edition) {
  t_editionArbre e(p_zone, p_sorte);
  p_edition();
  e.finir();
}

// The two branches of a cut zone.
enum class t_branche : std::uint8_t {
  A,  // f_branche_a: from the seam's start back along the outline to its end
  B,  // f_branche_b: the rest
};

// Result of the search of a seam by its number in the tree.
struct t_resultat_recherche_couture_par_nom {
  bool est_coupure_de_zone = false;  // the number names a zone seam
  t_arbre_zones* zone = nullptr;
  int indice_couture = -1;  // index in the zone's seams; only for a seam
};

// The ordered layers of one node; owns them.
class t_Liste_arbre_zones {
 public:
  // p_proprietaire: the node whose layers these are (none: a plain list).
  explicit t_Liste_arbre_zones(t_arbre_zones* p_proprietaire = nullptr) : f_proprietaire(p_proprietaire) {}
  t_Liste_arbre_zones(const t_Liste_arbre_zones&) = delete;
  t_Liste_arbre_zones& operator=(const t_Liste_arbre_zones&) = delete;
  ~t_Liste_arbre_zones() { vider(); }

  int Count() const { return static_cast<int>(f_layers.size()); }
  // std::out_of_range outside the list.
  t_arbre_zones& GetArbre(int p_index) const;
  // Appends and takes ownership; std::invalid_argument for null. In a
  // node's list the layer refers to that node; ErreurArbreZones, the list
  // and the layer as they were, when the layer's tree would nest deeper
  // than t_arbre_zones::kProfondeurMax there.
  void ajouter(std::unique_ptr<t_arbre_zones> p_layer);
  // Inserts before p_index when below the count, appends otherwise; as
  // ajouter.
  void inserer(std::unique_ptr<t_arbre_zones> p_layer, int p_index);
  // Frees and removes; std::out_of_range outside the list.
  void supprimer(int p_indice);
  // Removes and hands over (from a node's list, referring to no node);
  // std::out_of_range outside the list.
  std::unique_ptr<t_arbre_zones> supprimerSansDetruire(int p_indice);
  // Frees every layer, last first.
  void vider();
  void echanger(t_Liste_arbre_zones& p_autre) noexcept { f_layers.swap(p_autre.f_layers); }

 private:
  void verifier(int p_index) const;
  void accueillir(t_arbre_zones& p_layer) const;
  t_arbre_zones* f_proprietaire;
  std::vector<std::unique_ptr<t_arbre_zones>> f_layers;
};

// The per-panel caches: one entry per panel of the zone, in panel order.
// The panel-outline computation fills an entry and sets its flag; the node
// adds, removes and invalidates entries as seams come and go.
struct t_donneesPanneaux {
  t_liste_polygone_2d f_contoursInternes, f_contoursInternesSansRecou, f_coinsInternes, f_coinsInternesAvecRecou;
  t_liste_polygone_3d f_contoursInternes3D, f_contoursInternes3DSansRecou, f_coinsInternes3D,
      f_coinsInternes3DAvecRecou;
  t_Mat_entiers f_indicesPositionsCoutureSurContourInterne, f_indicesPositionsCoutureSurContourInterneSansRecou,
      f_indicesPositionCoutureVirtuelleSurContourInterne;
  t_liste_Boolean f_contoursEtCoinsInternes_ok;
  t_listeInfoPanneau f_liste_infosPanneaux;

  int NbCases() const { return f_contoursEtCoinsInternes_ok.Count(); }
  // An empty slot (invalid) at the end; the setting at p_indiceInfo.
  void ajouterCase(int p_indiceInfo, const t_infoPanneau& p_info);
  void supprimerCase(int p_indice);
  void invaliderCase(int p_indice) { f_contoursEtCoinsInternes_ok.SET_element(p_indice, false); }
  void invaliderTout();
};

// The per-patch data: one entry per patch seam, each holding its
// sub-patches; the settings hold one entry per induced patch.
struct t_donneesPatches {
  t_listeInfoPanneau f_liste_infosPatchesInternes;
  t_liste_indice f_liste_nbInfosPatch_par_CoutPatchInterne;
  t_liste_liste_polygone_2d f_contoursPatchesInternes, f_coinsPatchesInternes;
  t_liste_liste_polygone_3d f_contoursPatchesInternes3D, f_coinsPatchesInternes3D;
  t_liste_liste_Boolean f_contoursEtCoinsPatchesInternes_ok;
  t_liste_Mat_entiers f_indicesPositionsCoutureSurPatchInterne, f_indicesPositionCoutureVirtuelleSurPatchInterne;
  t_liste_liste_indice f_indicesPanneauxSupport;

  // The entry of a new patch seam: one empty sub-patch, support -1, one
  // setting, count 1.
  void ajouterCase();
  // Removes entry j (not its settings).
  void supprimerCase(int p_indice);
  void invaliderTout();
};

// The dart splines of the seams (before, after and the dart itself) with
// one validity flag per seam.
struct t_pinces {
  T_ListeSpline f_listeSplinePinceAvant, f_listeSplinePinceApres, f_listeSplinePince;
  t_liste_Boolean f_pince_ok;

  void ajouter();
  void supprimer(int p_indice);
  void invaliderTout();
};

// Validity of the node's meshes, display groups and information lists,
// whose computations come with their own parts. Invalidation clears them.
struct t_validitesCaches {
  bool f_liste_3dAdevelopperCoutures_ok = false;
  bool f_3dAdevelopperCoutures_ok = false;
  bool f_elt3d_complexe_panneaux_finaux_ok = false;
  bool f_elt3d_complexe_diff_moule_panneaux_finaux_ok = false;
  bool f_elt3d_complexe_patchesInternes_finaux_ok = false;
  bool f_elt3d_complexe_coutures_ok = false;
  bool f_elt3d_complexe_ContoursInternesLoc_ok = false;
  bool f_liste_3dAdevelopperPatchesInternes_ok = false;
  bool f_3dAdevelopperPatchesInternes_ok = false;
  bool f_ListeNoeudPourModifContour_ok = false;
  bool f_Polygone_Contour_modifie_ok = false;
  bool f_ListeInfosLatte_ok = false;
  bool f_ListeInfosRis_ok = false;
  bool f_ListeInfosBandeVisu_ok = false;
  bool f_RealStringSailsPathsValid = false;
  bool f_RecurseRealStringSailsPathsValid = false;
  friend bool operator==(const t_validitesCaches&, const t_validitesCaches&) = default;
};

// The node's settings that are plain stored values: read and written as
// they stand, copied and stored whole. Defaults are those of a new node.
struct t_reglagesZone {
  std::string f_alias_utilisateur;  // the user's name for the zone; at most 255 characters stored
  float f_orientation = 0.5235988f;  // 30 degrees
  float f_LeechHemming = 0, f_HeadHemming = 0, f_LuffHemming = 0, f_FootHemming = 0;
  bool f_MarkFootHemming = true, f_MarkLuffHemming = true, f_MarkHeadHemming = true, f_MarkLeechHemming = true;
  float f_HemmingsMinimumPanelEdgeLength = 0.01f;
  std::int32_t f_HemmingsMinimumPanelEdgeLengthUnit = 1;
  bool f_adjustSeamEnd = false, f_adjustSeamStart = false;
  float f_SeamAdjustementThreshold = 0.1f;
  float f_LeechEdgeDrawingSize = 0, f_HeadEdgeDrawingSize = 0, f_LuffEdgeDrawingSize = 0, f_FootEdgeDrawingSize = 0;
  float f_facteur_precision_maillage = 1.0f;  // see facteurPrecisionMaillageValide
  bool f_couturesHautePrecision = false;
  bool f_InvertNumberPos = false;
  std::int32_t f_idMaillageUtilisePourCalculPince = 0;  // mesh the darts are computed on
  friend bool operator==(const t_reglagesZone&, const t_reglagesZone&) = default;
};

// The largest precision factor a zone accepts, in size: 4000 divisions a
// panel. A larger or non-finite factor would ask for an unbounded mesh.
inline constexpr float kFacteurPrecisionMaillageMax = 100.0f;
// The factor is finite and at most kFacteurPrecisionMaillageMax in size;
// the mesher refuses any other, and so must whatever sets or reads it.
bool facteurPrecisionMaillageValide(float p_facteur);

// The information on one batten, reef or visual band of a zone: twelve
// 4-byte values. Angles in degrees (0 to 180) between the seam's chord and
// the sail's edges; positions are developed distances along the edge its
// end lies on (-1 for none).
struct t_infoLatte {
  float longueurMesuree = 0;
  float angleGuindant = 0;  // with tack to head
  float angleBordure = 0;   // with tack to clew
  float angleChute = 0;     // with clew to peak
  float angleTetiere = 0;   // with head to peak
  float posGuindant = -1;   // from the tack
  float posChute = -1;      // from the clew
  float posTetiere = -1;    // from the peak
  float posBordure = -1;    // from the tack
  std::int32_t nbOeilletsRis = 0;
  float offsetOeilletRis = 0;
  std::int32_t indiceCouture = 0;  // the seam's index in its zone
  friend bool operator==(const t_infoLatte&, const t_infoLatte&) = default;
};

// An ordered list of information records, held by value.
class t_liste_infosLatte {
 public:
  int Count() const { return static_cast<int>(f_infos.size()); }
  // std::out_of_range outside the list.
  t_infoLatte GetInfo(int p_index) const { return f_infos.at(static_cast<std::size_t>(p_index)); }
  // Overwrites the record at the index, or appends past the last one;
  // std::out_of_range for a negative index.
  void SetInfo(int p_index, const t_infoLatte& p_info);
  // std::out_of_range outside the list.
  void supprimer(int p_indice);
  void vider() { f_infos.clear(); }

 private:
  std::vector<t_infoLatte> f_infos;
};


class t_ImageBase;
class t_liste_recouvrement;
class t_liste_postModifPanneau;

// A seam on a zone's plane for the post-processing: its lengthened
// polyline, overlap width and overlap side.
struct t_coutureProjetee {
  t_polygone_2d polygone;
  float largeur = 0.0f;
  bool aDroite = true;
};

// A copied portion of a tree: a cut zone's seam, and its branches' seams
// and cutting scripts (ExporteCopiePortionArbre). Owns them; each null
// until filled.
struct t_bufferCopiePortionArbre {
  std::unique_ptr<t_couture> f_couture_fille;
  std::unique_ptr<t_liste_coutures> f_coutures_branche_a;
  std::unique_ptr<t_liste_coutures> f_coutures_branche_b;
  std::unique_ptr<T_ScriptDecoupe> f_script_branche_a;
  std::unique_ptr<T_ScriptDecoupe> f_script_branche_b;
};

class t_arbre_zones : public t_interfaceNoeudZone {
 public:
  // Branches and layers nest no deeper than this below the top of a tree
  // (the plan's root): a real tree is cut a few dozen times at most, and a
  // sail file's reader refuses a deeper one. Cuts and layers past it are
  // refused where they are asked for, so what is built is read back.
  static constexpr int kProfondeurMax = 200;
  // The cutting scripts of a tree lay no more seams than this in all
  // (every seam of its zones whose script has blocks): a sail's plan
  // holds a few hundred panels at the most, and every seam a script lays
  // is measured, often developed flat, at each rebuild and each reading.
  // A script whose seams would take its tree past it is laid whole or not
  // at all, whatever order the zones are laid in: the zone stays as it
  // was (Script_reconstruire_selon_script), a record is refused whole.
  static constexpr int kNbCouturesScriptsMax = 400;
  // What the zone's seams count towards that bound: all of them where its
  // script has blocks, none otherwise.
  std::int64_t NbCouturesScript() const { return f_scriptDecoupe.Count() > 0 ? NbCoutures() : 0; }

  // create: a leaf over the outline the arguments make (without overlap
  // corners, copies of the corners and their indices), owned by the plan
  // p_parent (may be null), with one panel slot whose setting puts the
  // grain line at PDF_DEBUT, four parabolic outline modifications in a
  // battens plan, and the default mesher seam.
  t_arbre_zones(t_polygone_3d p_coins, t_liste_indice p_indices_coins, t_polygone_3d p_poly_contour,
                t_interfacePlanDeCoupe* p_parent, std::optional<t_polygone_3d> p_coinsAvecRecou = std::nullopt,
                std::optional<t_liste_indice> p_indices_coinsAvecRecou = std::nullopt);
  // copie: a deep copy of the node, its branches and its layers: every
  // stored field, the seams of every list (each through its get_copie, the
  // zone seam too), the per-panel and per-patch data and the dart lists.
  // Every seam of the copy belongs to the copy, its layers refer to it, and
  // a split ancestor inside the copied tree is its copy. Global numbers and
  // display caches start as after create. Same plan.
  t_arbre_zones(const t_arbre_zones& p_arbre);
  t_arbre_zones& operator=(const t_arbre_zones&) = delete;
  ~t_arbre_zones() override;

  // ---- Failures told to the user. Meshing, developing and placing seams
  // go on past a failure with what they have (a fallback width, a panel
  // left out) and tell the user; signalerEchec shows p_message and keeps it
  // on the node, followed by the reason of p_cause when there is one, so a
  // caller learns why without reading the dialog. A copy starts without one.
  void signalerEchec(const std::string& p_message, const std::exception* p_cause = nullptr);
  // The last failure told since the node was made or oublierEchec: ok when
  // none, else its message and, from a data error, the place it names.
  const t_resultatLecture& dernierEchec() const { return f_dernierEchec; }
  void oublierEchec() { f_dernierEchec = {}; }

  // ---- Counts and identification
  int NbCoutures() const { return f_coutures.Count(); }
  int NbPatchesInternes() const { return f_patchesInternes.Count(); }
  int NbCourbeStringSail() const { return f_courbesStringSail.Count(); }
  int NbCoutures3DL() const { return f_coutures3DL.Count(); }
  // Outline modifications a zone needs: 0 unless in a battens plan; there
  // 4, plus one a batten, full batten or slide that bends the outline, plus
  // one more a full batten.
  int NbModifsContour() const;
  // Sum of the sub-patch counts of the patch seams.
  int NbPatchesInternesInduits();
  // Sub-patches of patch seam j, its outlines computed first when its first
  // sub-patch is not valid (so a patch of none is computed on every call).
  int GetNbSousPatchesInternes(int p_indice);
  // The owning plan's kind; -1 without a plan.
  int Type_Plan() const;
  // Without script blocks the delimitation type for placing seams;
  // otherwise the last star or finger block gives 1, the last patch-block
  // block 2, other blocks change nothing (starting from 0).
  int TypeDelimitationPanneau() const;
  // NbCoutures div 2 + 1 with delimitation 1, else NbCoutures + 1.
  int NbPanneaux() const;
  // "Z" and the global zone number in a panels plan, "P" and it in a patches
  // plan; "-" without a number or in another plan kind.
  std::string identificateurZoneGlobal() const;

  // ---- Seams (std::out_of_range outside the list)
  t_couture& GetCouture(int p_index) const { return f_coutures.GetCouture(p_index); }
  t_couture& GetPatchInterne(int p_index) const { return f_patchesInternes.GetCouture(p_index); }
  t_couture& GetCourbeStringSail(int p_index) const { return f_courbesStringSail.GetCouture(p_index); }
  const t_liste_coutures& coutures() const { return f_coutures; }
  const t_liste_coutures& patchesInternes() const { return f_patchesInternes; }
  const t_liste_coutures& courbesStringSail() const { return f_courbesStringSail; }
  const t_liste_coutures3DL& coutures3DL() const { return f_coutures3DL; }

  // ---- Induced patches: number n over all sub-patches of all patch seams
  // in order. The patch seam and sub-patch of n; both -1 beyond the last.
  void IndicesCorrespondantPatchInterneInduit(int p_idPatchInterneInduit, int& p_idCouturePatchInterne,
                                               int& p_idSousPatch);
  int Get_IndicePatchInterneInduit_With_IndiceCoutPatch_IndiceSousPatch(int p_indiceCoutPatch,
                                                                         int p_indiceSousPatch);

  // ---- Editing. The node takes the seam it is given; a seam, group or
  // curve to remove must be the node's (ErreurArbreZones otherwise, the
  // node unchanged).
  void ajouter_couture(std::unique_ptr<t_couture> p_couture);
  // ErreurArbreZones for a position outside 0 .. NbCoutures.
  void inserer_couture(std::unique_ptr<t_couture> p_couture, int p_pos);
  // The seam comes out of the node; it is freed with p_DestroyCouture,
  // handed back otherwise.
  std::unique_ptr<t_couture> retirer_couture(t_couture* p_couture, bool p_DestroyCouture);
  void ajouter_couture_patchInterne(std::unique_ptr<t_couture> p_couture);
  // Frees the patch seam and its settings.
  void retirer_couture_patchInterne(t_couture* p_couture);
  void ajouter_couture3DL(std::unique_ptr<t_couture3DL> p_couture3DL);
  void retirer_couture3DL(t_couture3DL* p_couture3DL);
  void ajouter_courbeStringSail(std::unique_ptr<t_couture> p_courbeStringSail);
  void retirer_courbeStringSail(t_couture* p_courbeStringSail);

  // ---- Cut, merge and rebuild
  // The zone seam p_couture (the node takes it; null: ErreurArbreZones)
  // cuts the zone into branches A and B, or gives the branches it has new
  // outlines (they keep their seams, scripts and settings). The seam's
  // overlap and the zone outline's become p_recou. Branch A runs from the
  // seam's start back along the outline to its end, branch B the other way;
  // each is named after this zone ("_A", "_B"), knows its split ancestor,
  // and is invalidated and rebuilt whole. A seam whose ends lie on no
  // outline segment (std::out_of_range) or enclose nothing
  // (std::invalid_argument) throws, the zone as it was; so does a first cut
  // of a zone kProfondeurMax levels deep, or one that leaves a branch no
  // mesher seam (ErreurArbreZones).
  void Couper_Zone(std::unique_ptr<t_couture> p_couture, float p_recou);
  // True when p_couture, as it lies, would cut the zone into two branches
  // (its ends on segments of the outline, enclosing a zone either way).
  bool coupeLaZone(const t_couture& p_couture);
  // Frees both branches and the zone seam; the zone is a leaf again.
  void Coller_Zones();
  // In order: a first-level layer of the root takes the plan's part outline
  // again; the mesher seam, the seams (or the script's), patch seams, 3DL
  // groups and string-sail curves are re-fitted to the outline
  // (p_IsZoneModified) or placed again from their constraints; the zone
  // seam likewise, then the zone is cut again by it; with MR_ALL every layer
  // takes this zone's outline and is rebuilt the same way. Without a mesher
  // seam to place, "Be careful, can not create mesh seam (Err code:MSE_Z"
  // and the identifier are shown and the rebuild goes on. It replays the
  // layout's scripts and is defined in zones/rebuild/: the rooms below call
  // it through the zone node port only.
  void reconstruireZone(t_type_invalidation p_typeInvalidation, bool p_IsZoneModified,
                        t_mode_reconstruction p_ModeReconstruction, const t_couture* p_elementModifie) override;

  // ---- Caches
  // Drops what depends on a change of kind p_typeInvalidation (p_elementModifie:
  // the seam that changed, or null for all), then on the branches and
  // layers as the propagation says.
  void invalider(t_type_invalidation p_typeInvalidation, const t_couture* p_elementModifie,
                 t_propagation_invalidation p_propagationInvalidation) override;
  // The same after a change of the zone's own seams (placed, moved or
  // removed) and of nothing else: a split zone keeps its flat outline, which
  // is developed from the zone's outline, mesher seam and method, the root's
  // hems and the mould, none of them its seams. A zone with outline
  // modifications, which may follow its seams, keeps nothing.
  void invaliderApresCoutures(t_type_invalidation p_typeInvalidation,
                              t_propagation_invalidation p_propagationInvalidation);
  // The mesh and display flags of the node, its branches and its layers;
  // outlines, darts, information lists and seams stay valid.
  void invaliderRepresentation3d() override;
  // Every dart flag of the node.
  void invaliderPinces();
  // Marks the tree-wide fibre paths stale in every zone of the plan's tree
  // (of this node's tree when it has no plan).
  void InvaliderRecurseRealStringSails();

  // ---- String-sail passes (defined in zones/layout/, above the tree)
  // Lays the fibre passes of every valid script (construction lines only
  // with p_UseAlsoConstructionLineScripts) as seams on this zone's outline.
  // In representation mode a share of the passes (the sail's ratio, at
  // least 1, capped by its maximum) become the zone's seams; otherwise every
  // pass is a temporary seam at precision 150, given its marks on
  // p_liste_maillage when given, and freed. Each list given gets, per pass
  // laid, a copy of its 3D polyline, its layer name and its script. A pass
  // whose seam cannot be rebuilt is dropped.
  void PoserCoutures_StringSail(bool p_modeRepresentation, t_liste_3dAdevelopper* p_liste_maillage,
                                bool p_calculs2d, int p_type, bool p_IntegrateBattenStripe,
                                bool p_IntegrateReefStripe, bool p_DoubleMarksForReefEyelets, bool p_MarkToCross,
                                float p_CrossSize, t_liste_polygone_3d* p_listePoly3dExport,
                                std::vector<std::string>* p_listeLayerIdent,
                                t_liste_ScriptStringSail* p_listeRefScript, bool p_UseAlsoConstructionLineScripts);
  // With scripts: every seam of the zone freed, the passes drawn again.
  void Reconstruire_StringSail();
  // f_NbPassesReel of every script times p_Coeff, rounded half to even;
  // with p_recurse in the branches and layers too; each zone treated is
  // invalidated whole.
  void AppliquerCoeffSurDensiteScript_StringSail(float p_Coeff, bool p_recurse);
  // "Yarn_" + identifier + "_layout" + index.
  std::string GetIdentScriptForLayers(int p_idScriptDansZone) const;
  // The layer names of this zone's scripts, then of branch A's, branch B's
  // and every layer's, recursively.
  void FillList_IdentScriptForLayers(std::vector<std::string>& p_stringList) const;
  // The zone's real passes (computed when stale) appended to the lists
  // given (the polylines themselves), then those of the branches and
  // layers.
  void Recuperer_poly3d_strings(std::vector<const t_polygone_3d*>* p_listePoly3dExport,
                                std::vector<std::string>* p_listeLayerIdent,
                                t_liste_ScriptStringSail* p_listeRefScript, bool p_modeRepresentation);
  // The real passes of this zone, its branches and layers, computed when
  // stale. The polylines stay the zones'; any invalidation in the plan
  // makes them stale.
  void CalculerRecurseRealStringSails();
  const std::vector<const t_polygone_3d*>& GetRecurseRealStringSailsPaths();
  const std::vector<std::string>& GetRecurseRealStringSailsId();
  const t_liste_ScriptStringSail& GetRecurseRealStringSailsRefScript();
  const t_liste_polygone_2d& GetRecurseRealStringSailsPathsProjeteZoneMere();
  // The tree whose real passes script blocks follow: the sail's cosmetic
  // plan's; while that plan's tree is being read, the tree read so far
  // (the plan still holds the old one). Null without a cosmetic plan.
  t_arbre_zones* arbreFibresVoile();
  // The root of this zone's tree, whose settings (hems) its panels take:
  // the plan's; while the plan's tree is being read, the tree read so far
  // (the plan still holds the old one).
  t_arbre_zones* racineArbre() const;
  // The zone whose scripts hold p_script: this one, its layers, branch A,
  // branch B; null when none.
  t_arbre_zones* rechercher_arbre_Qui_Contient_StringSailScript(const t_ScriptStringSail* p_script);
  // A new seam of this zone (not added to it) from (0, 0) to (1, 0) on
  // outline segment 0: geodesic, or a parametrised polar-spline seam.
  std::unique_ptr<t_couture> CreerCoutureVide(bool p_geod, bool p_AncragePossibleSurContourEtendu);
  // The curve's ends on the list's ends and, but for a geodesic seam, its
  // inner points as poles.
  static void InitialiserCoutureAvecListePoints(t_couture& p_couture, const t_liste_vect2& p_liste_points);
  // A seam across the zone along the line through p_point along p_dir (or
  // along the last seam, from the last panel's centre, with
  // p_adapteOrientationPourEviterIntersection): a copy of
  // p_coutureReference (mirrored with p_coutureReferenceSymAxis) or a new
  // seam of the curve type. Null when the line does not cross the outline
  // at two distinct points.
  std::unique_ptr<t_couture> CreerCouture(float p_recou, t_type_courbe p_type_courbe, t_vect2 p_point, t_vect2 p_dir,
                                          const t_couture* p_coutureReference,
                                          bool p_adapteOrientationPourEviterIntersection,
                                          bool p_coutureReferenceSymAxis, int p_precision_polygone_specifique);

  // ---- Cutting reference of a script block (zones/reference/kv_zonesReference.cpp)
  // Sets p_reference for the next seam of p_BlocScript: its point, its line
  // (two points, or the outline stretch of a patch block) and its unit
  // direction into the part of the zone left to divide, taken from the
  // zone's corners (or, for the custom and cross-cut kinds, two chosen
  // corners or a chord of the sail's corner triangle) at the start of a
  // block and from the last seam inside it. Also sets the block's
  // f_CentreReference (the point on the mould), a custom block's start
  // corners when they lie outside the zone's corners (written back), the
  // fan polygon of a cross-cut from a sail edge, and the zone's delimitation
  // type and reference point for placing panels. False, with "Cas non géré"
  // shown and the reference unchanged, for a kind above 40 and for a
  // cross-cut without a chord (an index outside 0 to 15, or no corner
  // triangle); false also for a working polygon of fewer than two points.
  bool Script_RechercherReference(t_reference_decoupe& p_reference, T_BlocScriptDecoupe& p_BlocScript);
  // The reference of a zone whose panel has no seam to lean on: a fresh
  // reference searched for the script's last block; none without blocks or
  // when that search fails.
  std::optional<t_reference_decoupe> Script_ReferenceDernierBloc();

  // ---- Seam placement from the cutting script (zones/layout/kv_zonesPlacement.cpp)
  // Every seam of the zone destroyed, then the script's blocks run in
  // order, each placing seams until its stop condition holds and, when it
  // asks, evened out so that its last panel is not much narrower than the
  // others. With p_recupManual_GroupTissu the material groups typed by hand
  // stay on their panels (a panel past the old ones takes the old last
  // panel's group typed by hand). A script whose seams would take the
  // tree's past kNbCouturesScriptsMax is refused: the placing stops there,
  // the zone is put back as it was before the call (its seams, panel
  // settings and the script they were laid from, which callers edit in
  // place before calling) and says so.
  void Script_reconstruire_selon_script(bool p_recupManual_GroupTissu);
  // Places the next seam (a pair for stars and fingers) of p_BlocScript
  // from p_reference; with division by width the seam moves until the panel
  // it closes is within 0.001 of its target and never wider. Counts the
  // seams it adds in p_NbCouturesPoseesDansBloc; p_out 0 when a seam (or a
  // second seam of a pair) was placed, 1 when none, 3 for the closing seam
  // of a custom block; p_NbIterations the attempts made. False only for a
  // finger block divided by number of panels, which places its whole block
  // in one call.
  bool Script_PoserCoutureSuivantReferenceEtScript(t_reference_decoupe& p_reference,
                                                   T_BlocScriptDecoupe& p_BlocScript,
                                                   int& p_NbCouturesPoseesDansBloc, int& p_out,
                                                   int& p_NbIterations);
  // True when the block is finished after that placement: its shape
  // curves used up, its closed panels cover the share of the zone it asks,
  // it made its maximum of panels, the next panel would be narrower than
  // its limit, nothing was placed, it made the number of panels it divides
  // the zone into, its edge divisions are used up, or 100 seams.
  bool Script_ConditionArretBlocScriptRemplie(T_BlocScriptDecoupe& p_BlocScript, int p_NbCouturesPoseesDansBloc,
                                              int p_outputPoseCouture, int p_NbIterationsPoseCouture);
  // A finished block divided by width whose last panel is narrower than
  // its threshold share of the target is placed again from
  // p_ReferenceDebutBloc with an even width (seams in pairs: narrowed
  // until one more panel would come) on a copy of the block; the panels'
  // settings still name the script's block. True, with the new seam count,
  // when it placed the block again.
  bool Script_ReaffinerLargeurDernierBloc(int& p_NbCouturesPoseesDansDernierBloc,
                                          const t_reference_decoupe& p_ReferenceDebutBloc,
                                          const t_reference_decoupe& p_LastReferenceUsed,
                                          T_BlocScriptDecoupe& p_DernierBloc, bool p_EnCours);
  // The block's grain line, material group (marked as from the script),
  // film values (only a sailmaker cross-cut block has them), source block
  // and quantity, into a panel's settings.
  static void RemplirInfoPanneauDepuisBloc(t_infoPanneau& p_info, T_BlocScriptDecoupe& p_BlocScript);

  // ---- Seam searches of the layout kinds (zones/layout/kv_zonesRecherchesCoutures.cpp).
  // Each returns the next seam of p_BlocScript, placed from p_reference
  // moved by p_correction, after p_NbCouturesPoseesDansBloc seams of the
  // block, in the panel left (its outline and corners in the zone plane):
  // a geodesic seam with the block's overlap, grain flags and overlap
  // variable, not added to the zone; null when the line misses the panel
  // left or the zone, or the block's division says no seam is due.
  // Radial seams from the reference point (kinds 0 to 3, 8 to 11).
  std::unique_ptr<t_couture> Script_RechercherCoutureRadiale(const t_reference_decoupe& p_reference,
                                                             const t_correction_decoupe& p_correction,
                                                             T_BlocScriptDecoupe& p_BlocScript,
                                                             int p_NbCouturesPoseesDansBloc,
                                                             const t_polygone_2d& p_contourInterneRestant,
                                                             const t_polygone_2d& p_coinsInterneRestant);
  // Seams parallel to the reference line, the first turned by the block's
  // offset, later ones by its angle between seams (kinds 4 to 7, 31 to 35).
  std::unique_ptr<t_couture> Script_RechercherCoutureParallele(const t_reference_decoupe& p_reference,
                                                               const t_correction_decoupe& p_correction,
                                                               T_BlocScriptDecoupe& p_BlocScript,
                                                               int p_NbCouturesPoseesDansBloc,
                                                               const t_polygone_2d& p_contourInterneRestant,
                                                               const t_polygone_2d& p_coinsInterneRestant);
  // Seams joining two opposite sides at equal fractions of their lengths
  // (kinds 20 to 23, 36 to 39).
  std::unique_ptr<t_couture> Script_RechercherCoutureRepartie(const t_reference_decoupe& p_reference,
                                                              const t_correction_decoupe& p_correction,
                                                              T_BlocScriptDecoupe& p_BlocScript,
                                                              int p_NbCouturesPoseesDansBloc,
                                                              const t_polygone_2d& p_contourInterneRestant,
                                                              const t_polygone_2d& p_coinsInterneRestant);
  // Cross-cut seams, square to a sail edge with a fan (kind 29, and kind 30
  // after its first pair).
  std::unique_ptr<t_couture> Script_RechercherCoutureCrossCut(const t_reference_decoupe& p_reference,
                                                              const t_correction_decoupe& p_correction,
                                                              T_BlocScriptDecoupe& p_BlocScript,
                                                              int p_NbCouturesPoseesDansBloc,
                                                              const t_polygone_2d& p_contourInterneRestant,
                                                              const t_polygone_2d& p_coinsInterneRestant);
  // Seams between the block's two corner guides (kind 28); with
  // p_poseDerniereCouture the seam joining the guides' ends.
  std::unique_ptr<t_couture> Script_RechercherCoutureCustom(const t_reference_decoupe& p_reference,
                                                            const t_correction_decoupe& p_correction,
                                                            T_BlocScriptDecoupe& p_BlocScript,
                                                            int p_NbCouturesPoseesDansBloc,
                                                            const t_polygone_2d& p_contourInterneRestant,
                                                            const t_polygone_2d& p_coinsInterneRestant,
                                                            bool p_poseDerniereCouture);
  // The first two seams of an advanced cross-cut (kind 30): p_cout2 the
  // cross-cut seam, p_cout1 the seam midway between it and the two lower
  // corners, the cross-cut's distance narrowed (up to 71 attempts) until
  // the two panels they close, one turned half round, nest within the
  // block's width; a block with a negative width coefficient remembers the
  // width that nests as its coefficient. The trial seams are always taken
  // out of the zone again.
  void Script_RechercherCouturesAdvancedCrossCut(const t_reference_decoupe& p_reference,
                                                 const t_correction_decoupe& p_correction,
                                                 T_BlocScriptDecoupe& p_BlocScript, int p_NbCouturesPoseesDansBloc,
                                                 std::unique_ptr<t_couture>& p_cout1,
                                                 std::unique_ptr<t_couture>& p_cout2);
  // A finger (kinds 24 to 27): its two sides around the layout centre,
  // parallel with a ratio of 1, meeting at the centre with 0; the zone's
  // first seam alone, in p_cout2. Neither is added to the zone.
  void Script_RechercherCouturesDoigts(const t_reference_decoupe& p_reference,
                                       const t_correction_decoupe& p_correction, T_BlocScriptDecoupe& p_BlocScript,
                                       int p_NbCouturesPoseesDansBloc, std::unique_ptr<t_couture>& p_cout1,
                                       std::unique_ptr<t_couture>& p_cout2);
  // A star's wedge (kinds 12 to 15): two seams meeting on the outline at a
  // ray 22.5 degrees on from the reference line; the zone's first seam
  // alone, in p_cout2. Neither is added to the zone.
  void Script_RechercherCouturesEtoiles(const t_reference_decoupe& p_reference,
                                        const t_correction_decoupe& p_correction, T_BlocScriptDecoupe& p_BlocScript,
                                        int p_NbCouturesPoseesDansBloc, std::unique_ptr<t_couture>& p_cout1,
                                        std::unique_ptr<t_couture>& p_cout2);
  // A seam along the next fibre path of the block's string-sail scripts
  // (kind 40, division mode 0 only) that crosses the zone from side to
  // side, from the block's shape-curve cursor on; the cursor moves past
  // the path tried last, or to -1 (the block ends) when none gives a seam
  // or the division mode is not 0.
  std::unique_ptr<t_couture> Script_RechercherCoutureShapeCurve(const t_reference_decoupe& p_reference,
                                                                const t_correction_decoupe& p_correction,
                                                                T_BlocScriptDecoupe& p_BlocScript,
                                                                int p_NbCouturesPoseesDansBloc,
                                                                const t_polygone_2d& p_contourInterneRestant,
                                                                const t_polygone_2d& p_coinsInterneRestant);
  // For a block's first seam with two edge divisions or more: appends to
  // the block's edge list of side p_cote (1 before the reference line's
  // first point, 2 past its second) the points dividing that edge of
  // p_contour, by developed length on the mould, equally or growing by the
  // block's evolution; with the edge's first and last points when the
  // block asks. An edge runs from its nearest angular point to the next
  // corner sharper than 30 degrees, and at most once round the outline.
  void FindPtsExtremitesCouturesModeEdgeDivision(const t_reference_decoupe& p_reference,
                                                 T_BlocScriptDecoupe& p_BlocScript, const t_polygone_2d& p_contour,
                                                 int p_NbCouturesPoseesDansBloc, int p_cote);
  // ---- Finger fitting and patch blocks (zones/layout/kv_zonesDoigtsPatchBlocs.cpp)
  // Fits the block's number of fingers into the zone (division by number of
  // panels): fingers placed from a copy of p_reference at equal widths, the
  // width widened or narrowed between bounds until the count is right and
  // the last finger near the others' width, at most 100 tries; the zone's
  // seams are replaced on each try. The width found stays in the block's
  // f_largeurPanneau; its grain line and division mode are restored and the
  // grain line given to every panel. 0 when the last pass still gave a
  // second side, else 1; nothing placed for fewer than two fingers.
  int Script_PoserCouturesDoigtsReparties(const t_reference_decoupe& p_reference,
                                          T_BlocScriptDecoupe& p_BlocScript, int p_NbCouturesPoseesDansBloc);
  // A patch block's next seam (kinds 16 to 19): the reference's outline
  // stretch shrunk toward the block's centre (by the progression
  // coefficient, over the zone's seam count), its ends set on the outline,
  // smooth when the stretch turns by at most 0.39 rad at each point and a
  // polyline otherwise. An ordinary seam with no overlap, not added to the
  // zone; null for a block of one panel or when an end misses the outline.
  std::unique_ptr<t_couture> Script_RechercherCouturePatchBloc(const t_reference_decoupe& p_reference,
                                                               const t_correction_decoupe& p_correction,
                                                               T_BlocScriptDecoupe& p_BlocScript,
                                                               int p_NbCouturesPoseesDansBloc);

  // ---- Slides, seam ends, 3DL groups, emptying, hems and batten
  // information (slides and seam ends in zones/layout/, the information
  // lists in kv_zonesInfosLatte.cpp).
  // The slides of the three slider scripts (head: peak to head, luff: head
  // to tack, foot: tack to clew), spread between the battens that meet
  // each side. Existing slides are reused in list order, those left over
  // freed; then every seam is snapped to the outline and the zone
  // invalidated. A side whose start or end corner has no node is skipped.
  // Scripts asking for more slides than the tree's other zones leave of
  // kNbSlidesMax (zones/layout/kv_zonesSlides.h) place none and tell the
  // user (signalerEchec); the existing slides are freed.
  void Script_reconstruire_Sliders();
  // The slides of one side, at p_positions along the outline from vertex
  // p_debut to vertex p_fin, numbered on from p_iSlide.
  void Script_reconstruire_Sliders_OneSide(const T_ScriptSliders& p_ScriptSliders, int p_debut, int p_fin,
                                           const std::vector<double>& p_positions, int& p_iSlide,
                                           int p_nbSlidesIni, const std::vector<int>& p_listeIndicesSlides);
  // One slide at p_point3d, the edge running along p_tgte3d (both taken on
  // the zone plane).
  t_couture* NouvelleCoutureSlide(const t_vect3& p_point3d, const t_vect3& p_tgte3d, int& p_iSlide,
                                  int p_nbSlidesIni, const std::vector<int>& p_listeIndicesSlides, float p_offSet,
                                  int p_OffsetMode);
  // One slide across the zone from p_point2d1, square to the edge towards
  // p_point2d2 and turned towards the plane origin: the existing slide
  // p_listeIndicesSlides[p_iSlide] moved there while p_iSlide <
  // p_nbSlidesIni, else a new one added. Null, p_iSlide unchanged, when the
  // line does not cross the outline at two distinct points.
  t_couture* NouvelleCoutureSlide(const t_vect2& p_point2d1, const t_vect2& p_point2d2, int& p_iSlide,
                                  int p_nbSlidesIni, const std::vector<int>& p_listeIndicesSlides, float p_offSet,
                                  int p_OffsetMode);
  // The seams after the last batten, ordered by their outline start index
  // in the same list positions; the zone invalidated.
  void TrierSlides();
  // Index of the last batten or full batten in the seams; -1 for none.
  int RetourneIdLastBatten() const;
  // Snaps the ends of the zone's seams (the ends its flags name, or both
  // with p_forced and a box of p_forcedThreshold) onto the outline at the
  // nearest corner or other zone's seam end of the plan's tree, when it
  // lies within the box on each axis and within 45 degrees ahead of the
  // seam. A script seam whose end takes a target already taken, or that
  // shrinks to nothing, is freed (the panels left keep their settings by
  // position). The zone seam snaps to other zones' seams and zone seams,
  // then the zone is rebuilt. Nothing without flags unless forced.
  void AdjustSeamLimits(bool p_forced, float p_forcedThreshold, t_arbre_zones* p_arbreRef);
  // The same on the zone, its branches and its layers, recursively.
  void AdjustSeamLimitsRecurse(bool p_forced, float p_forcedThreshold, t_interfaceNoeudZone* p_arbreRef) override;
  // With 3DL groups: every seam freed, then per group n + 1 seams
  // interpolated between its guides, pole by pole.
  void OLD_reconstruire_3DL();
  // Frees the seams, empties the cutting script, merges the branches,
  // frees the 3DL groups, string-sail scripts and curves and the layers;
  // with p_invalidateAndRebuild the zone is then rebuilt and its seam ends
  // adjusted.
  void viderTout(bool p_invalidateAndRebuild);
  // Each stores the value and invalidates the zone's seams.
  void SetLeechHemming(float p_value);
  void SetHeadHemming(float p_value);
  void SetLuffHemming(float p_value);
  void SetFootHemming(float p_value);
  void SetMarkFootHemming(bool p_value);
  void SetMarkLuffHemming(bool p_value);
  void SetMarkHeadHemming(bool p_value);
  void SetMarkLeechHemming(bool p_value);
  void SetHemmingsMinimumPanelEdgeLength(float p_value);
  void SetHemmingsMinimumPanelEdgeLengthUnit(std::int32_t p_value);
  // The batten, reef and visual-band records of the zone's seams (battens
  // plan and trim plan only; empty elsewhere), leech ends first from the
  // clew up, then the others in list order; computed when stale, kept by
  // the zone.
  const t_liste_infosLatte& ListeInfosLatte();
  const t_liste_infosLatte& ListeInfoRis();
  const t_liste_infosLatte& ListeInfoBandeVisu();

  // ---- Searches
  // The seam of number p_nom in depth-first order (a cut node's zone seam,
  // then branch A's, then branch B's; a leaf's seams in order), layers
  // excluded. pv_nom is the running counter (0 at the first call).
  void rechercher_couture_par_nom(int p_nom, int& pv_nom, bool& pv_ok,
                                  t_resultat_recherche_couture_par_nom& pv_resultat);
  // The node whose identifier or global zone identifier is p_identificateur:
  // this node, its layers (each searched in turn), branch A, branch B.
  bool rechercher_arbre_par_identificateur(const std::string& p_identificateur, t_arbre_zones*& pv_arbre);
  // The node of which p_arbre is a branch, and the layer when it was found
  // inside one; false for a root.
  bool rechercher_parent_arbre(const t_arbre_zones* p_arbre, t_arbre_zones*& pv_arbreParent,
                               t_arbre_zones*& pv_Layer);
  bool rechercher_parent_arbre_par_identificateur(const std::string& p_identificateur,
                                                  t_arbre_zones*& pv_arbreParent, t_arbre_zones*& pv_Layer);

  // ---- Branches, layers and split ancestors
  // This zone's identifier followed by "_A" or "_B".
  std::string IdentificateurBranche(t_branche p_branche) const;
  // p_arbre is this zone or lies below it: in a branch (searched with its
  // own layers), or with pTestFirstLayers in one of this zone's layers.
  bool ArbreIsChild(const t_arbre_zones* p_arbre, bool pTestFirstLayers) const;
  // The root of the plan's tree when this zone lies in it outside its
  // layers, else the first layer of the root that holds it; null without
  // plan or when no tree of the plan holds it.
  t_arbre_zones* GetTopLayerReference();
  // The split ancestor for a zone below one, else the zone itself.
  t_arbre_zones* GetRefZoneRefendue();
  // A new flat panel: this zone developed as one panel, with seam overlaps
  // and hems, through a layer kept out of its list; null when it does not
  // develop.
  std::unique_ptr<t_ImageBase> CalculerPanneauZoneRefendue(bool p_AddElementsInternes);

  // ---- Zone services (kv_zonesServices.cpp; the bulk changes of seams and
  // scripts in zones/layout/kv_zonesEnMasse.cpp).
  // A new value invalidates the whole zone. ErreurArbreZones, the zone
  // unchanged, for a factor facteurPrecisionMaillageValide refuses.
  void Setfacteur_precision_maillage(float p_value);
  // A new value invalidates the whole zone.
  bool InvertNumberPos() const { return f_reglages.f_InvertNumberPos; }
  void SetInvertNumberPos(bool p_value);
  // Stored here and given to every geodesic seam of the zone, its zone
  // seam when geodesic, its branches and its layers; the zone is
  // invalidated whole, changed or not.
  bool CouturesHautePrecision() const { return f_reglages.f_couturesHautePrecision; }
  void SetCouturesHautePrecision(bool p_value);
  // In a panels or patches plan every seam is marked as placed by hand, the
  // cutting script emptied and every panel's group-from-script flag
  // cleared; in a cosmetic plan the same with the string-sail scripts. In
  // every plan the seams are then invalidated and the current layer rebuilt
  // as modified. With p_recurse the branches and layers the same (not as
  // root). At the root with p_invalideEtReconstruit the seam ends of the
  // tree are then snapped (threshold 1e-4).
  void SetAllScriptsToManual(bool p_recurse, bool p_root, bool p_invalideEtReconstruit);
  // Every seam's overlap and the zone seam's set to 0, then as above.
  void SetSeamWidthTo0(bool p_recurse, bool p_root, bool p_invalideEtReconstruit);
  // Every panel setting's group-from-script flag.
  void SetGroupeTissuFromScript(bool p_value);
  // No layer, script block, zone seam, string-sail script, seam,
  // string-sail curve nor internal patch.
  bool GetIsEmpty() const;
  // The number of the zone's seams of a kind in the set, and the
  // p_idElem-th of them from 0 (null when there are not so many).
  int RetourneNbElems(const t_setTypeCouture& p_typeElem) const;
  t_couture* RetourneElem(int p_idElem, const t_setTypeCouture& p_typeElem) const;
  // Appends the zone's reefs and sorts the whole list by the height of the
  // middle of each seam's projected chord (equal heights keep their order).
  // The list refers to seams the zones keep.
  void FillReefList(std::vector<t_couture*>& p_listeReef) const;
  // Appends the slides starting on an edge of Getcontour: edge 0 from
  // corner 2 to corner 3, edge 1 from corner 1 to corner 2, edge 2 from
  // corner 3 to corner 4 (start segment in [first, second) corner index).
  // Nothing for another edge or an outline without those corners.
  void RemplirListeSlideOnEdge(std::vector<t_couture*>& p_listeSlide, int p_edge);
  // The seam-placement scripts' cache of projected polylines for parallel
  // seam searches; null when not built.
  std::unique_ptr<t_liste_polygone_2d>& listepolyProjetePourRechercheCoutureParallele() {
    return f_listepolyProjetePourRechercheCoutureParallele;
  }
  // Frees that cache before a script places its seams.
  void Script_PreparerPoseCoutureScript() { f_listepolyProjetePourRechercheCoutureParallele.reset(); }
  // A copy of the zone seam, of both branches' seams and of their cutting
  // scripts. ErreurArbreZones for a leaf (no zone seam to copy).
  std::unique_ptr<t_bufferCopiePortionArbre> ExporteCopiePortionArbre() const;
  // The counterpart of ExporteCopiePortionArbre: changes nothing (how a
  // copied portion goes back into a tree is open).
  void AdapteCopiePortionArbre(const t_bufferCopiePortionArbre& /*p_buffer*/) {}
  // The layout of p_brancheOpposee mirrored onto this zone across the plane
  // through p_PtAxeSym with unit normal p_normalePlanSym
  // (zones/layout/kv_zonesSymetrie.cpp): its mesher method and mesher seam;
  // then its zone seam as a new cut of this zone, this zone's branch A
  // copied from its branch B and B from A; or, for a leaf, its seams added
  // here with the settings of the panels both zones have. A seam whose
  // mirror does not cross this zone's outline at two points is left out.
  // ErreurArbreZones, nothing changed, when p_brancheOpposee is this zone,
  // holds it or lies in it, or when its cuts would nest this zone's tree
  // deeper than kProfondeurMax.
  void ReproduireSymetriquement(t_arbre_zones& p_brancheOpposee, const t_vect3& p_PtAxeSym,
                                const t_vect3& p_normalePlanSym);

  // ---- Layers
  // A new layer of this node, appended to its layers, every identifier
  // below renewed; the node owns it. ErreurArbreZones, nothing changed, in
  // a node kProfondeurMax levels deep.
  t_arbre_zones& CreateNewLayer();
  // The same layer handed to the caller instead of appended (a working
  // zone, or one for a list that checks its depth): over a copy of this
  // node's outline, referring to this node, with a copy of its mesher
  // seam, its offset angle and method (and in the plan's root the plan's
  // outline-with-negatives flag).
  std::unique_ptr<t_arbre_zones> CreateNewLayerHorsListe();
  // Levels above this node: 0 for the top of a tree, one more for each cut
  // zone or layer owner it lies under.
  int Profondeur() const;
  // Levels below this node in its own tree: 0 for a leaf without layers;
  // without p_layers, levels of cuts only.
  int HauteurSousArbre(bool p_layers = true) const;
  // Frees layer p_idLayer; its sub-layers move into this node's list right
  // after it when p_keepSubLayers, and go with it otherwise; the plan's
  // tree caches of fibre paths go stale. Nothing for an index outside the
  // list.
  void DeleteLayer(int p_idLayer, bool p_keepSubLayers);
  // Layer count of this node plus that of the branches below it (layers of
  // layers are not counted).
  int GetNbSubLayers() const;

  // ---- Global numbering and names (kv_zonesCouches.cpp). The plan numbers
  // its tree's zones and panels, then the patches, with one panel counter.
  // Walk: the node, branch A, branch B, then (zones and panels only) its
  // layers. A leaf of a patches plan without seams, script or patches gets
  // no number; a node gets its panels numbered when it has seams or script
  // blocks (a leaf outside a patches plan always).
  void Raffraichir_identification_globale_Coutures(int& p_indicePanneau, int& p_indiceZone) override;
  void Raffraichir_identification_globale_PatchesInternes(int& p_indicePanneau, int& p_indiceZone) override;
  int GetNumeroPanneauDansVoile(int p_indiceLocal) const { return p_indiceLocal + f_indicePanneau0DansVoile; }
  int GetNumeroPatchInterneDansVoile(int p_indiceLocal) const {
    return p_indiceLocal + f_indicePatchInterne0DansVoile;
  }
  // "Z3_2" for panel 2 of zone Z3; "PZ3_1" for patch seam 1, "PZ3_1_0" for
  // its sub-patch 0 (a negative sub-patch: none).
  std::string GetNomPanneau(int p_idPanneauInterne, int p_idSousPatch, bool p_patchInterne) const;
  // The panel or sub-patch of that exact name in this tree (node, panels,
  // patches, branch A, branch B, layers): a kind-0 patch is named without
  // its sub-patch, any other kind with it.
  bool FindPanneauByName(const std::string& p_name, t_arbre_zones*& p_arbre, int& p_idPanneauInterne,
                         int& p_idSousPatch, bool& p_patchInterne);
  // The setting of the panel or sub-patch of that name, case ignored: a
  // patch is named with its sub-patch only when it has two or more. The
  // setting found names this zone as its source. Null when none.
  t_infoPanneau* RechercheInfoPanneauOuPatchInterne(const std::string& p_nom);
  // Appends, for every panel of the tree's contributing zones (not
  // p_exclude), its label point on p_contourRef's plane, its global number
  // and its label (the alias, "_" when the alias ends with a digit, the
  // panel's rank from 1). In a patches plan a zone with seams or script
  // contributes, elsewhere a leaf.
  void AjouteNumeroPanneauDansVoileDansListe(t_liste_vect2& p_liste_pos, t_liste_entiers& p_listeNumeros,
                                             const t_arbre_zones* p_exclude, t_contour_zone& p_contourRef,
                                             std::vector<std::string>& p_listePanelIds);
  // The same for every sub-patch (its mean 3D point projected; label
  // alias, patch rank, "_", sub-patch rank).
  void AjouteNumeroPatchInterneDansVoileDansListe(t_liste_vect2& p_liste_pos, t_liste_entiers& p_listeNumeros,
                                                  const t_arbre_zones* p_exclude, t_contour_zone& p_contourRef,
                                                  std::vector<std::string>& p_listePanelIds);
  // The 3D polylines of the tree's seams (slides left out) and zone seams
  // (slides kept) projected on p_contourRef's plane; an empty kind set
  // takes every kind.
  void AjouteProjectionCouturesDansListe(t_liste_polygone_2d& p_listePoly2d, const t_arbre_zones* p_exclude,
                                         t_contour_zone& p_contourRef, const t_setTypeCouture& p_typeCouture);
  void AjouteProjectionPatchInterneDansListe(t_liste_polygone_2d& p_listePoly2d, const t_arbre_zones* p_exclude,
                                             t_contour_zone& p_contourRef);
  // Darts have no projection: adds nothing.
  void AjouteProjectionPinceDansListe(t_liste_polygone_2d& /*p_liste_Poly2d*/, const t_arbre_zones* /*p_exclude*/,
                                      t_contour_zone& /*p_contourRef*/) {}
  // Branches named by this identifier and "_A" or "_B", layer k by it and
  // k, recursively.
  void MAJIdentificateurs();
  t_Liste_arbre_zones& Layers() { return f_layers; }
  const t_Liste_arbre_zones& Layers() const { return f_layers; }
  t_arbre_zones* LayerReference() const { return f_LayerReference; }

  // ---- Panel outlines (kv_zonesContoursInternes.cpp). Each getter
  // computes panel p first when its entry is not valid, with the zone's
  // delimitation type and reference point; the objects stay the zone's.
  // A panel index outside the panels throws std::out_of_range.
  const t_polygone_2d& GetcontoursInternes(int p);
  const t_polygone_2d& GetcontoursInternesSansRecou(int p);
  const t_polygone_2d& GetcoinsInternes(int p);
  const t_polygone_2d& GetcoinsInternesAvecRecou(int p);
  const t_polygone_3d& GetcontoursInternes3D(int p);
  const t_polygone_3d& GetcontoursInternes3DSansRecou(int p);
  const t_polygone_3d& GetcoinsInternes3D(int p);
  const t_polygone_3d& GetcoinsInternes3DAvecRecou(int p);
  // (start, end) outline positions of each bounding seam, with overlaps.
  const t_liste_entiers& GetindicesPositionsCoutureSurContourInterne(int p);
  const t_liste_entiers& GetindicesPositionsCoutureSurContourInterneSansRecou(int p);
  // Pairs of positions of the outline stretches that stand in for seams.
  const t_liste_entiers& GetindicesPositionCoutureVirtuelleSurContourInterne(int p);
  // Computes and stores every entry of panel p. Crossing seams are mended
  // first by moving an end of one of them onto the other.
  void calculer_contoursInternes(int p, int p_type, int p_reference);
  // A new polyline of the batten ends (both ends of every seam of the
  // battens plan's root) that lie on the 3D outline of panel p, in outline
  // order; the zone outline for a negative p.
  std::unique_ptr<t_polygone_3d> ExtremitesLattesSurContourInterne(int p);
  // The zone as the reference of its seams' overlaps.
  t_zoneRecou zoneRecou();

  // ---- Internal-patch outlines (kv_zonesPatchesInternes.cpp). Each getter
  // of sub-patch s of patch q computes patch q first when s is beyond its
  // computed sub-patches or not valid; the objects stay the zone's. A patch
  // index outside the patch seams, or a sub-patch the patch does not have,
  // throws std::out_of_range.
  const t_polygone_2d& GetcontoursPatchesInternes(int q, int s);
  const t_polygone_2d& GetcoinsPatchesInternes(int q, int s);
  const t_polygone_3d& GetcontoursPatchesInternes3D(int q, int s);
  const t_polygone_3d& GetcoinsPatchesInternes3D(int q, int s);
  // Computes every sub-patch of patch q: kind 0 cut from the zone by its
  // curve, other kinds one sub-patch per panel right of the curve, in panel
  // order. Its settings follow the count (a growth copies the last
  // sub-patch's, or takes defaults from none; a shrink drops the surplus),
  // each with the patch seam's quantity.
  void calculer_contoursPatchesInternes(int q);
  // The batten ends on the 3D outline of sub-patch s of patch q.
  std::unique_ptr<t_polygone_3d> ExtremitesLattesSurContourPatchInterne(int q, int s);
  // The induced number of the first sub-patch whose outline holds p_u (the
  // zone's plane); -1 for none.
  int Get_Id_PatchInterneInduit(const t_vect2& p_u);

  // ---- Grain line (zones/mesh/kv_zonesDroitFil.cpp)
  // The grain line of panel p on the mould (two points) and its
  // complementary pair, from the panel's grain setting (PDF_DEBUT for a
  // panel without one) and its outline. Where no complementary line is
  // defined the grain points are repeated; a grain direction outside 0 to
  // 11, or an outline of too few sides, takes the longest side of the 3D
  // corners. p_reference: a cutting reference for a zone without seams, or
  // null (its script's reference is then searched). std::out_of_range for a
  // panel outside the zone's panels.
  void CalculerDroitFilPanneau(int p, const t_reference_decoupe* p_reference, t_vect3& pv_droitFil1,
                               t_vect3& pv_droitFil2, t_vect3& pv_complementaire1, t_vect3& pv_complementaire2);
  // Appends to the mesh's grain lists the nodes nearest the four points of
  // panel p (seam and extremity nodes from the panel's starts), then its
  // setting: position, direction, angle offset and flip; -1, -1, 0 and
  // false for a panel without a setting.
  void EnregistrerDroitFilPanneau(t_3dAdevelopper& p_maillage, int p, const t_reference_decoupe* p_reference,
                                  int p_debutNoeudsExtremites, int p_debutNoeudsCoutures);
  // The same for sub-patch s of patch q: the side of its 3D outline most
  // nearly along its supporting panel's grain (a patch of a non-zero kind
  // with a support), else its longest side; position 0, no offset, no
  // flip; no complementary points and no direction.
  void EnregistrerDroitFilPatchInterne(t_3dAdevelopper& p_maillage, int q, int p_debutNoeudsExtremites,
                                       int p_debutNoeudsCoutures, int s);

  // ---- Panel drivers (zones/mesh/kv_zonesPanneaux.cpp)
  // Appends the zone's panels to its flattening mesh: in a patches plan
  // (leaf or inner node) the patches-plan panels; otherwise, in a leaf only,
  // every panel meshed while the meshes succeed, and for every panel, even
  // after a failure, its grain line, seam information and name, so each
  // per-panel list of the mesh holds one entry per panel. pv_iNoeud and
  // pv_iExt are the mesh's running seam-node and end-node counts, advanced
  // by the mesher; pv_NumPano counts the panels added. A failed mesh shows
  // "Panel calc. error. (-0)" once.
  void calculer_panneaux(t_3dAdevelopper& pv_maillage, std::int32_t& pv_iNoeud, std::int32_t& pv_iExt,
                         std::int32_t& pv_NumPano, bool p_calculs2d);
  // The same for every sub-patch of every patch seam; named with its
  // sub-patch when the patch's kind is non-zero. "Panel calc. error. (-1)".
  void calculer_patchInterne(t_3dAdevelopper& pv_maillage, std::int32_t& pv_iNoeud, std::int32_t& pv_iExt,
                             std::int32_t& pv_NumPano, bool p_calculs2d);
  // Appends the name of panel p (or patch p, sub-patch p_sousPatch) to the
  // mesh's panel names.
  void AjouterNomPanneau(t_3dAdevelopper& p_maillage, int p, bool p_patch, int p_sousPatch);
  // Appends panel p's seam information: its lower and upper seams with
  // their widths and the panel nodes (from the starts) nearest to their
  // start, end and middle; a side without a seam takes the ends of the
  // given polyline, else the sail's foot (lower) or head edge (upper).
  void InfoCouturesPanneau(t_3dAdevelopper& p_maillage, int p, const t_polygone_3d* p_polyAvant,
                           const t_polygone_3d* p_polyApres, int p_debutNoeudsExtremites, int p_debutNoeudsCoutures);
  // Sub-patch s of patch q: its longest outline side and the one longest
  // before it in the scan, no seam present.
  void InfoCouturesPatchInterne(t_3dAdevelopper& p_maillage, int q, int p_debutNoeudsExtremites,
                                int p_debutNoeudsCoutures, int s);

  // Appends the seam information of one seam (the reference seam of a
  // single-panel development): seam 1 present with its overlap, nodes
  // nearest its 3D polyline's first, last and middle points; seam 2 absent.
  void InfoCouturesSeam(t_3dAdevelopper& p_maillage, t_couture& p_couture, int p_debutNoeudsExtremites,
                        int p_debutNoeudsCoutures);

  // ---- Single panels developed on request (zones/mesh/kv_zonesDeveloppement.cpp).
  // Each builds its own mesh and job and frees them; the flat panel and the
  // development polygons returned are copies the caller owns. Null when the
  // development gives no flat panel or more than one, with "Error : no
  // developed panel" shown (a panel or patch index outside the zone's too).
  //
  // Panel p_indicePanneau as it will be cut: grain line from p_reference
  // (may be null), seam information when p_suiviExtremitesCoutures (of
  // p_coutureRef alone when given), its name, overlap traces, hems (panels
  // plan), internal polylines as red "OUTLINE" lines, the plan's internal
  // traces with p_AddElementsInternes. The development polygons go to
  // p_polyDev and p_polyDev3D with p_exportePolyDev; both are null
  // otherwise. p_avecRecouvrementCouture has no effect. A mesher failure
  // shows "Panel calc. error. (-13)" after the development. Internal
  // polylines are taken when p_listePoly, p_listeTypePoly and
  // p_listeIndicePremierPtPoly are all given; a normal list shorter than a
  // polyline, or type or first-point lists shorter than the polylines,
  // throw ErreurArbreZones before anything is built.
  std::unique_ptr<t_ImageBase> PanneauDeveloppe(
      int p_indicePanneau, std::unique_ptr<t_polygone_2d>& p_polyDev, std::unique_ptr<t_polygone_3d>& p_polyDev3D,
      bool p_exportePolyDev, bool p_suiviExtremitesCoutures, bool p_avecRecouvrementCouture, bool p_avecOurlets,
      const t_reference_decoupe* p_reference, const t_liste_polygone_3d* p_listePoly,
      const t_liste_polygone_3d* p_listePolyNormales, const t_liste_reels* p_listeTypePoly,
      const t_liste_reels* p_listeIndicePremierPtPoly, bool p_AddElementsInternes, t_couture* p_coutureRef,
      float p_seuilAngleRechercheExtCoutures, bool p_AvecTracesRecouvrements);
  // Sub-patch p_indiceSousPatch of internal patch p_indicePatch with its
  // grain line and name; "Panel calc. error. (-12)" for a mesher failure.
  // p_suiviExtremitesCoutures has no effect.
  std::unique_ptr<t_ImageBase> PatchInterneDeveloppe(int p_indicePatch, int p_indiceSousPatch,
                                                     std::unique_ptr<t_polygone_2d>& p_polyDev,
                                                     bool p_exportePolyDev, bool p_suiviExtremitesCoutures);
  // The strip between panel p_indicePanneau's two seams only, each
  // resampled to 50 points by developed length, so that its two long edges
  // are the developed seams (the grain along the upper one). A missing seam
  // is p_polyAv (below) or p_polyAp (above) when given, else the sail's
  // foot or head edge. "Error : no developped panel" and null otherwise, an
  // index outside 0 .. NbCoutures included.
  std::unique_ptr<t_ImageBase> PanneauDeveloppeSelonCoutures(int p_indicePanneau, bool p_suiviExtremitesCoutures,
                                                             const t_polygone_3d* p_polyAv,
                                                             const t_polygone_3d* p_polyAp);
  // Width of developed panel p_indicePanneau (hems on): p_mode 0 across
  // its grain line, 1 the largest distance between two of its points, 2
  // the width for radial layouts, any other 0. With a file name the flat
  // panel is also written there as DXF (a failure is shown, the width
  // kept). 0 with "Error : no developed panel" when nothing develops.
  float LargeurPanneau(int p_indicePanneau, const t_reference_decoupe* p_reference, int p_mode,
                       const std::string& p_debugOutputFile);

  // ---- Broadseams (zones/mesh/kv_zonesPinces.cpp). A broadseam profile
  // runs along its seam's flat length (x from 0) with the signed gap
  // between the two panels' flat edges as y.
  // The broadseam spline of seam p_indiceCouture, every seam's computed
  // first when its flag is down. std::out_of_range outside the seams, and
  // with seams in pairs (they have no splines).
  t_Spline& GetSplinePince(int p_indiceCouture);
  // For every panel in order: developed, its lower seam edge and its upper
  // one give the splines before and after each seam and the profile of
  // the seam between them. Nothing with seams in pairs (delimitation 1).
  void calculerSplinesPince();
  // The zone seam's profile, computed again at every read: exact from the
  // panels on both sides, or from strips about the seam when a seam of a
  // branch ends inside it (then GetSplinePinceCoutureFilleIsApprox). Empty
  // for a leaf, or when a strip does not develop.
  const t_Spline& GetSplinePinceCoutureFille();
  bool GetSplinePinceCoutureFilleIsApprox() const { return f_splinePinceCoutureFilleIsApprox; }
  // The flat edge of seam p_indiceCouture, normalised (first point at the
  // origin, last on +x), as the upper edge of the panel before it
  // (p_panneauAvant) or the lower edge of the panel after it: fills
  // p_spline and moves its points into p_splinePoles. Nothing with seams in
  // pairs, or when the panel does not develop.
  void CalcSplinePincePourRedressementCouture(int p_indiceCouture, t_Spline& p_spline, t_liste_vect2& p_splinePoles,
                                              bool p_panneauAvant);

  // ---- Seam-list helpers (kv_zonesCoutures.cpp)
  // Appends the first and last points of every seam's 3D polyline, then
  // of the zone seam and of branches A and B (recursively), then of every
  // layer.
  void FillListeExtremitesCoutures(t_liste_vect3& p_liste);
  // std::out_of_range outside the list.
  t_couture3DL& GetCouture3DL(int p_index) const { return f_coutures3DL.GetCouture3DL(p_index); }
  // The new seam (patch seam) takes the old one's place; the old one goes
  // back to the caller alive. ErreurArbreZones, the zone unchanged, for an
  // old item the zone does not hold or a null new one.
  std::unique_ptr<t_couture> RemplacerCouture(const t_couture* p_OldCouture, std::unique_ptr<t_couture> p_NewCouture);
  std::unique_ptr<t_couture> RemplacerPatchInterne(const t_couture* p_OldPatch,
                                                   std::unique_ptr<t_couture> p_NewPatch);
  // By index nothing is replaced: the new item comes back to the caller
  // as it went. ErreurArbreZones for an index outside the list.
  std::unique_ptr<t_couture> RemplacerCouture(int p_indice, std::unique_ptr<t_couture> p_NewCouture);
  std::unique_ptr<t_couture> RemplacerPatchInterne(int p_indice, std::unique_ptr<t_couture> p_NewPatch);

  // ---- Panel post-processing (zones/mesh/kv_zonesPostTraitement.cpp)
  // The zone seams of the plan's whole tree (depth first) on this zone's
  // plane, both ends lengthened by a tenth of their end segment.
  void collecterCouturesFilles(std::vector<t_coutureProjetee>& pv_coutures);
  // The zone's seams bounding panel p (seam p - 1 unless p_seule, then seam
  // p); none in a patches plan delimited otherwise than by seams.
  void collecterCouturesPanneau(int p, std::vector<t_coutureProjetee>& pv_coutures, bool p_seule);
  // The sail's leech, head edge, luff and foot on this zone's plane, cut
  // from the battens plan's modified outline at the peak, head and tack (an
  // edge is empty when they come out of order or without a battens plan).
  t_liste_polygone_2d DecouperContourVoileEnCotes();
  // The overlaps of the seams wider than 0.0001 across outline P, each only
  // when the outline's reference point lies on the seam's overlap side (its
  // own side with p_avecCotes, else the right).
  void RecouvrementsCoutures(const t_polygone_2d& P, const std::vector<t_coutureProjetee>& p_coutures,
                             bool p_avecCotes, t_liste_recouvrement& pv_liste);
  // Hems (kind 0, 4 unmarked), edge drawing sizes (1) and edge yarn
  // extensions (2) of panel p's sides on the sail edges.
  void PostModifsCotesVoile(int p, const t_liste_polygone_2d& p_cotes, bool p_longueurMin, int p_type,
                            t_liste_postModifPanneau& pv_liste);
  // The plan's seam yarn extension across panel p at each seam.
  void PostModifsYarnsCoutures(int p, const std::vector<t_coutureProjetee>& p_coutures, int p_type,
                               t_liste_postModifPanneau& pv_liste);
  // The records into the mesh's list of panel p, as references to the
  // panel's own nodes (from the starts): overlaps of panel p, or of patch q
  // sub-patch s when q >= 0.
  void TransfererRecouvrements(t_3dAdevelopper& p_maillage, int p, int s, int q, bool p_nouvelle,
                               int p_debutNoeudsExtremites, int p_debutNoeudsCoutures,
                               const t_liste_recouvrement& p_liste);
  void TransfererPostModifs(t_3dAdevelopper& p_maillage, int p, bool p_vider, bool p_nouvelle,
                            int p_debutNoeudsExtremites, int p_debutNoeudsCoutures,
                            const t_liste_postModifPanneau& p_liste);

  // ---- Panel and zone under a point (kv_zonesRecherches.cpp)
  // Index in the projected outline of the layered patches' reference point:
  // the stored index when set; else the outline point nearest the reference
  // point (stored), or in a split zone's layered patches the outline point
  // beyond the first seam seen from the middle of the zone seam that cut
  // the zone (not stored).
  int IndicePointDansContourProjetePourReferencePanneau();
  void SetIndicePointDansContourProjetePourReferencePanneauPourPose(int p_indice) {
    f_IndicePointDansContourProjetePourReferencePanneauPourPose = p_indice;
  }
  // Identifier of the zone under p_u (this zone's plane) among its
  // branches; with p_selectFinalChildZone the search goes down to a zone
  // with content; with both flags it starts again from the plan's root when
  // nothing was found. '' when none.
  std::string Get_Ident_Zone(const t_vect2& p_u, bool p_selectFinalChildZone, bool p_startFromTopIfNotFound);
  // The panel whose outline holds p_u, tested from the last; with
  // p_arbreProjection its 3D outline projected on that zone's plane. -1 for
  // none or a split zone.
  int Get_Id_Panneau(const t_vect2& p_u, t_arbre_zones* p_arbreProjection);

  // ---- Mesher seam
  // The method by the sail's defaults (patch layouts in a patches plan,
  // seam layouts otherwise; without a sail automatic for patches, along
  // the seams otherwise), the straight seam at angle 0 and offset 0.
  void creerCoutureMailleurDefaut();
  // A cubic seam across the projected outline through the plane origin
  // (the corner barycentre) at the angle from the plane's first axis. When
  // that line does not cross the outline at two distinct points (a zone
  // whose only corners are its zone seam's ends has its origin on that
  // seam, and a line along it grazes the outline), the line at that angle
  // through the middle of the outline's extent across it, then through
  // other heights across it; none when no such line crosses it (an outline
  // of no width across that angle).
  void creerCoutureMailleurDroite(float p_angleRad);
  t_couture* couture_mailleur() const { return f_couture_mailleur.get(); }
  void Setcouture_mailleur(std::unique_ptr<t_couture> p_couture);
  float angle_decalage_generatrice() const { return f_angle_decalage_generatrice; }
  void Setangle_decalage_generatrice(float p_angle) { f_angle_decalage_generatrice = p_angle; }
  t_methode_maillage MethodeMailleur() const { return f_methodeMailleur; }
  // A new value invalidates the whole zone.
  void SetMethodeMailleur(t_methode_maillage p_methode);

  // ---- Properties
  t_interfacePlanDeCoupe* parent() const override { return f_parent; }
  // The plan of this node only (a tree's nodes all need the same plan).
  void Setparent(t_interfacePlanDeCoupe* p_parent) { f_parent = p_parent; }
  bool estRacine() const override;
  const std::string& identificateur() const override { return f_identificateur; }
  void Setidentificateur(const std::string& p_identificateur) override { f_identificateur = p_identificateur; }
  t_reglagesZone& reglages() { return f_reglages; }
  const t_reglagesZone& reglages() const { return f_reglages; }
  t_arbre_zones* branche_a() const { return f_brancheA.get(); }
  t_arbre_zones* branche_b() const { return f_brancheB.get(); }
  t_couture* couture_fille() const { return f_couture_fille.get(); }
  T_ScriptDecoupe& scriptDecoupe() { return f_scriptDecoupe; }
  const T_ScriptDecoupe& scriptDecoupe() const { return f_scriptDecoupe; }
  t_liste_modifContour& coutures_modifs_contour() { return f_coutures_modifs_contour; }
  const t_liste_modifContour& coutures_modifs_contour() const { return f_coutures_modifs_contour; }
  t_liste_ScriptStringSail& ListeScriptStringSail() { return f_ListeScriptStringSail; }
  t_listeTools& listeDPITools() { return f_listeDPITools; }
  const t_listeTools& listeDPITools() const { return f_listeDPITools; }
  bool ScriptSlidersActifs() const { return f_scriptSlidersActifs; }
  void SetScriptSlidersActifs(bool p_value) { f_scriptSlidersActifs = p_value; }
  T_ScriptSliders& ScriptSlidersHead() { return f_scriptSlidersHead; }
  T_ScriptSliders& ScriptSlidersLuff() { return f_scriptSlidersLuff; }
  T_ScriptSliders& ScriptSlidersFoot() { return f_scriptSlidersFoot; }
  const T_ScriptSliders& ScriptSlidersHead() const { return f_scriptSlidersHead; }
  const T_ScriptSliders& ScriptSlidersLuff() const { return f_scriptSlidersLuff; }
  const T_ScriptSliders& ScriptSlidersFoot() const { return f_scriptSlidersFoot; }
  t_mode_modif_contour mode_modif_contour() const { return f_mode_modif_contour; }
  void Setmode_modif_contour(t_mode_modif_contour p_mode) { f_mode_modif_contour = p_mode; }
  int TypeDelimitationPanneauPourPose() const { return f_TypeDelimitationPanneauPourPose; }
  void SetTypeDelimitationPanneauPourPose(int p_type) { f_TypeDelimitationPanneauPourPose = p_type; }
  int IndicePointDansContourProjetePourReferencePanneauPourPose() const {
    return f_IndicePointDansContourProjetePourReferencePanneauPourPose;
  }
  const t_vect2& PointDansContourProjetePourReferencePanneauPourPose() const {
    return f_PointDansContourProjetePourReferencePanneauPourPose;
  }
  void SetPointDansContourProjetePourReferencePanneauPourPose(const t_vect2& p_point) {
    f_PointDansContourProjetePourReferencePanneauPourPose = p_point;
  }
  int indiceZoneDansVoile() const { return f_indiceZoneDansVoile; }
  int indicePanneau0DansVoile() const { return f_indicePanneau0DansVoile; }
  int indicePatchInterne0DansVoile() const { return f_indicePatchInterne0DansVoile; }
  int NbPanneauxProduits() const { return f_nbPanneauxProduits; }
  int NbPatchesInternesProduits() const { return f_nbPatchesInternesProduits; }
  float LastdistMouldPanelMax() const { return f_LastdistMouldPanelMax; }

  // Each stores the value and invalidates the zone's seams, whether or not
  // it changed.
  bool ZoneRefendue() const { return f_ZoneRefendue; }
  void SetZoneRefendue(bool p_value);
  bool ParentZoneRefendue() const { return f_ParentZoneRefendue; }
  void SetParentZoneRefendue(bool p_value);
  t_arbre_zones* RefParentZoneRefendue() const { return f_RefParentZoneRefendue; }
  void SetRefParentZoneRefendue(t_arbre_zones* p_zone);
  bool RemoveBroadseams() const { return f_RemoveBroadseams; }
  void SetRemoveBroadseams(bool p_value);
  // A new value invalidates the whole zone.
  bool useOutlineWithNegatives() const { return f_useOutlineWithNegatives; }
  void SetuseOutlineWithNegatives(bool p_value);

  // ---- Caches that later computations fill (the node keeps their sizes
  // and flags in step).
  t_donneesPanneaux& panneaux() { return f_panneaux; }
  const t_donneesPanneaux& panneaux() const { return f_panneaux; }
  t_donneesPatches& patches() { return f_patches; }
  const t_donneesPatches& patches() const { return f_patches; }
  t_pinces& pinces() { return f_pinces; }
  const t_pinces& pinces() const { return f_pinces; }
  t_validitesCaches& validites() { return f_validites; }
  const t_validitesCaches& validites() const { return f_validites; }
  const t_Spline& SplinePinceCoutureFille() const { return *f_splinePinceCoutureFille; }
  bool SplinePinceCoutureFilleIsApprox() const { return f_splinePinceCoutureFilleIsApprox; }
  // The split outline, built by the split-zone outline; null until then.
  const t_contour_zone* contour_zone_refendue() const { return f_contour_zone_refendue.get(); }
  // A leaf's panel-outline display group (zones/outputs/), rebuilt when
  // f_elt3d_complexe_ContoursInternesLoc_ok is down; null until built.
  std::unique_ptr<t_elt3d_complexe>& elt3d_complexe_ContoursInternesLoc() {
    return f_elt3d_complexe_ContoursInternesLoc;
  }

  // ---- Outline modifications (battens plan): the nodes of the outline and
  // the outline bent between them.
  // Empties p_liste and fills it in this zone's mode: with p_lattes the
  // starts of its battens and both ends of its full battens, with p_slides
  // the starts of its slides (those not flagged to leave the outline alone);
  // or the ends of the zone seams of this zone and its branches that lie on
  // its projected outline. With p_coins the corners too (the closing one
  // included). Sorted.
  void RemplirListeNoeudPourModifContour(t_liste_NoeudModifContour& p_liste, bool p_lattes, bool p_slides,
                                         bool p_coins);
  // The nodes with battens, slides and corners, built when invalid.
  const t_liste_NoeudModifContour& ListeNoeudPourModifContour();
  // std::out_of_range outside the list.
  t_modifContour& GetModifContour(int p_index) { return f_coutures_modifs_contour.GetModifContour(p_index); }
  // A new polygon: the projected outline as the modifications bend it; the
  // plain projected outline for a zone without seams.
  t_polygone_2d Get_Polygone_Contour_projete_modifie();
  // A copy of the modified outline carried onto the mould (cached until
  // invalidated); a vertex off the mould falls back on the unmodified
  // vertex carried onto it, then on the outline's own. The plain outline for
  // a zone without seams.
  std::unique_ptr<t_polygone_3d> Get_Polygone_Contour_modifie() override;

  // ---- Zone node: outline, mould and plan
  t_contour_zone& contour_Non_Flat_zone() override { return *f_contour_zone; }
  // The zone's own outline, or for a split zone its flat outline (built
  // on first use, dropped by invalidation). Defined with the split outline
  // in zones/mesh/: the rooms below call it through the zone node port.
  t_contour_zone& Getcontour() override;
  t_vect3 Point3d_To_Surface(const t_vect3& p_Point, bool& p_out, ptr_triangleSurface& p_triangle) override;
  t_vect3 CalculNormaleLocaleApprox(const t_vect3& p_pointProcheSurface) override;
  // The mesher's divisions at the zone's precision factor (zones/mesh/).
  int NbDivisionsMaillageCouture() const override;
  std::unique_ptr<t_polygone_3d> geodesic(t_interfaceCouture& p_couture, std::vector<ptr_triangleSurface>& p_refTriangle,
                                          float p_precision, int p_nbIterationMax, int& p_methodUsed,
                                          std::string& p_DebugInfoCalc, bool p_useLocalNormalVect,
                                          int p_debugParam) override;
  bool estDivisee() const override { return f_couture_fille != nullptr; }
  t_interfaceArbreZones* f_branche_a() override { return f_brancheA.get(); }
  t_interfaceArbreZones* f_branche_b() override { return f_brancheB.get(); }
  bool f_elt3d_complexe_panneaux_finaux_ok() const override {
    return f_validites.f_elt3d_complexe_panneaux_finaux_ok;
  }
  // A new group of the tree's final panels (elt3d_complexe_panneaux).
  std::unique_ptr<t_elt3d_complexe> Getelt3d_complexe_panneaux() override;
  // Carried along the plane normal, then from there along the normal of
  // the triangle hit; a result on a margin triangle snaps to its vertex
  // within 1e-5 (the triangle becomes the first non-margin one around it)
  // or to its edge within 1e-10 when the triangle beyond is no margin one.
  t_vect3 Point3d_To_Surface_WithLocalNormalVect(const t_vect3& p_Point, bool& pv_out,
                                                 ptr_triangleSurface& p_triangle) override;
  t_vect3 Point_PlanRef_To_Surface(const t_vect2& p_Point, bool& p_out, ptr_triangleSurface& p_triangle) override;
  using t_interfaceArbreZones::Point_PlanRef_To_Surface;

  // The sail of the owning plan; null without plan or sail.
  t_interfaceVoile* voile() const;
  // The zone lies on a flat outline (it is split or below a split zone):
  // its plane points stay in the plane.
  bool estPlate() const { return f_ZoneRefendue || f_ParentZoneRefendue; }
  // The rules the zone is laid by (kv_reglesPose.h): those of the record it
  // was read from, else those of the day it was made; a copy keeps them.
  t_reglesPose reglesPose() const { return f_reglesPose; }
  // Why the tree's record would not read back as the tree is held, when a
  // rebuild the tree did not choose left it so (t_editionArbre), as a save
  // refuses it ("This layout cannot be saved: " and this); empty otherwise.
  // Kept on the top of the tree.
  const std::string& nonRelisible() const { return sommetArbre().f_nonRelisible; }
  // The node at the top of the tree: up through cut zones and layer owners.
  t_arbre_zones& sommetArbre();
  const t_arbre_zones& sommetArbre() const;

  // ---- Flattening meshes and 3D display groups (zones/display/)
  // The node's panel mesh and patch mesh, filled by the panel drivers when
  // invalid (counters from 0, no 2D calculations); owned by the node. A
  // split node's mesh stays empty.
  t_3dAdevelopper& M3dAdevelopperCoutures();
  t_3dAdevelopper& M3dAdevelopperPatchesInternes();
  // Built anew at every read: this node's mesh, then (cut node) branch A's
  // and branch B's lists, then (panels only) each layer's. The meshes stay
  // the nodes'; the list lives until the next read of the same property.
  t_liste_3dAdevelopper& liste_3dAdevelopperCoutures();
  t_liste_3dAdevelopper& liste_3dAdevelopperPatchesInternes();
  t_liste_3dAdevelopper& Getliste_3dAdevelopperCoutures() override { return liste_3dAdevelopperCoutures(); }
  t_liste_3dAdevelopper& Getliste_3dAdevelopperPatchesInternes() override {
    return liste_3dAdevelopperPatchesInternes();
  }
  // The node's own groups (owned by it, built when invalid): one element
  // per panel, "Panel_" + identifier, sunk by the plan kind, in its
  // material group's colour; one per patch, "Patch_" + identifier.
  t_elt3d_complexe& elt3d_complexe_panneaux_finaux();
  t_elt3d_complexe& elt3d_complexe_patchesInternes_finaux();
  // New groups owned by the caller: a copy of the node's group, then the
  // branches' subtree groups, then (panels only) the layers'.
  std::unique_ptr<t_elt3d_complexe> elt3d_complexe_panneaux();
  std::unique_ptr<t_elt3d_complexe> elt3d_complexe_patchesInternes() override;
  // The zone keeps no seam group: marked valid, nil.
  t_elt3d_complexe* elt3d_complexe_coutures();

  // ---- Marks for the flat panels (p_type: the marking code, 8 panels, 1
  // battens, 2 patches, 3 cosmetic seams, 7 trim).
  void Ajouter_points_marquage(t_liste_3dAdevelopper& pv_liste_maillage, bool p_calculs2d, int p_type,
                               bool p_IntegrateBattenStripe, bool p_IntegrateReefStripe,
                               bool p_DoubleMarksForReefEyelets, bool p_MarkToCross, bool p_IncludeDetailMark,
                               float p_CrossSize) override;
  // The crossings of the tree's seams with a polyline (layers not visited).
  void Ajouter_interCoutPoly(const t_polygone_3d& p_poly, t_3dAdevelopper& pv_maillage, bool p_calculs2d);
  // Adds nothing.
  void Ajouter_trace_contour_voile(t_liste_3dAdevelopper& pv_liste_maillage) override;

  // ---- Display wires, appended to the caller's group.
  void calculer_maillage_normales(t_elt3d_complexe& pv_maillage) override;
  void calculer_maillage_coutures(t_elt3d_complexe& pv_maillage, int p_type) override;
  void calculer_maillage_couturesFilles(t_elt3d_complexe& pv_maillage, int p_type) override;
  void calculer_maillage_outline(t_elt3d_complexe& pv_maillage) override;

  // ---- Distance of the final panels to the mould
  // The zone's own display ("DiffPanel_" + identifier, owned by the zone):
  // computed when invalid, recoloured only when the plan's full scale
  // changed since.
  t_elt3d_complexe& elt3d_complexe_diff_moule_panneaux_finaux();
  // A new group: the branches' groups for a cut node, a copy of the zone's
  // display for a leaf (layers not visited).
  std::unique_ptr<t_elt3d_complexe> Getelt3d_complexe_diff_moule_panneaux() override;
  // Per final panel wire, per facet: its distance to the mould along its
  // normal, -1 without a hit.
  const std::vector<std::vector<float>>& tabDistancesPanelsMould() const { return f_tabDistancesPanelsMould; }

  // ---- Zone tree record and material groups (kv_zonesFlux.cpp; the reader
  // in zones/rebuild/kv_zonesLecture.cpp)
  // Reads one node record, its branches and layers, into a new node made
  // like this one; this node takes the content only once the whole record
  // was read (layers on p_arbreParentPourAjoutLayers when given). Branches
  // come from the cut by the zone seam read, layers from CreateNewLayer,
  // script seams from the script. The root then snaps its seam ends.
  // Throws ErreurFluxArbreZones, the node unchanged and a seekable stream
  // put back, for a cut record, a count beyond the bytes left, nesting
  // deeper than kProfondeurMax levels below the top of the tree the record
  // joins (read into a layer, counted from that layer's depth; its layers
  // put on p_arbreParentPourAjoutLayers, from that node's), a mesher method
  // outside its enumeration, a sub-record its reader refuses or a tag that
  // is not a date; and for
  // string-sail passes or seams between 3DL guides beyond what a sail holds
  // (kNbPassesReelMax, t_couture3DL::kNbCouturesEntreMax) over the whole
  // tree the record joins: its own zones and the rest of this node's tree.
  void Lire_Stream(std::istream& p_stream, const t_chaine8& p_version,
                   t_interfaceNoeudZone* p_arbreParentPourAjoutLayers) override;
  // Writes the node record, recursively. Throws ErreurFluxArbreZones, with
  // nothing written, for a version that is not writable (versionEcrivable)
  // or a sub-record its writer refuses.
  void ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const override;
  // Later than 16/01/2007: the node record and every record inside it read
  // back field for field (seams need later than 25/06/2006, the string-sail
  // script list every node holds later than 16/01/2007).
  static bool versionEcrivable(const t_chaine8& p_version);
  // Appends the upper-cased groups of the panels and patches of the tree
  // that the list does not hold (ignoring case); nothing without a list.
  void RemplirListeMaterialGroups(std::vector<std::string>* p_stringList) const;
  // Gives p_new to every group equal to p_old (upper case) once trimmed and
  // upper-cased, or to every group with p_all: panel settings with
  // p_Panels, patch settings with p_InternalPatches (panels and patches
  // plans), script blocks with p_Panels; over the layers and branches.
  void RemplacerMaterialGroups(const std::string& p_old, const std::string& p_new, bool p_all, bool p_Panels,
                               bool p_InternalPatches);

 private:
  // Zone tree record (kv_zonesFlux.cpp). Its reader's steps replay the
  // scripts and cut zones: they are the friend below, defined only in
  // zones/rebuild/kv_zonesLecture.cpp.
  friend class t_lectureArbreZones;
  // Lays a tree again from its record after an edit (zones/rebuild/).
  friend class t_editionArbre;
  friend class t_relectureArbre;
  // A layer list takes its layers through the node that owns it.
  friend class t_Liste_arbre_zones;
  void accueillirLayer(t_arbre_zones& p_layer);
  // ErreurArbreZones when p_niveaux more levels below this node would nest
  // its tree deeper than kProfondeurMax; p_quoi, what asked for them,
  // starts the message.
  void verifierProfondeur(int p_niveaux, const std::string& p_quoi) const;
  void reproduireSymetriquement(t_arbre_zones& p_brancheOpposee, const t_vect3& p_PtAxeSym,
                                const t_vect3& p_normalePlanSym);
  // viderTout within its edit.
  void viderZone(bool p_invalidateAndRebuild);
  // The node above: the zone it is a branch of, else the node it is a
  // layer of; none at the top of a tree.
  t_arbre_zones* auDessus() const { return f_zoneMere != nullptr ? f_zoneMere : f_LayerReference; }
  void fusionnerReglagesLus(const t_listeInfoPanneau& P, const t_listeInfoPanneau& Q);
  // The bound of the scripts' seams (zones/layout/kv_zonesPlacement.cpp).
  // Script_reconstruire_selon_script, the rest of the tree holding p_hors
  // script seams: the refusal when refused, without a word (the reader
  // refuses the record), the script laid on past the bound only to count
  // what it asks.
  std::optional<t_refusBorneScripts> poserScript(bool p_recupManual_GroupTissu, std::int64_t p_hors);
  // The material groups typed by hand in p_anciennes (the panels' settings
  // before a script was laid again) put back on the panels of the same
  // rank, as a reading of the record merges them.
  void reprendreGroupesTapes(const t_listeInfoPanneau& p_anciennes);
  // The script seams of the zone's tree; while its script is laid, those
  // the rest of the tree held when it started and the zone's own.
  std::int64_t couturesScriptsArbre();
  // The laying stops: past the tree's bound, or, counting what a refused
  // script asks, past the bound for the zone alone.
  bool poseBornee();
  void ecrireNoeud(std::string& o, const t_chaine8& p_version) const;
  void ecrire_sur_stream_ContenuZone(std::string& o, const t_chaine8& p_version) const;
  std::unique_ptr<t_arbre_zones> nouveauNoeudComme() const;
  void prendreContenu(t_arbre_zones& p_source);
  // What prendreContenu swaps but the branches and layers: a node's own
  // content, its seams and settings told whose they are now.
  void echangerContenu(t_arbre_zones& p_source);
  // The tree's record p_record read (as Lire_Stream reads a plan's whole
  // tree) and its content taken into this tree's own nodes, so that no
  // node a caller holds goes (zones/rebuild/). Throws as Lire_Stream.
  void relireEnPlace(const std::string& p_record, const t_chaine8& p_version);
  // Whether a reader lays part of the tree again from a script: cutting or
  // string-sail scripts (slides and 3DL seams are read as they were saved).
  bool contientPoseRejouee();
  static void remplacerReference(t_arbre_zones& p_zone, const t_arbre_zones* p_ancien, t_arbre_zones* p_nouveau);
  // Panel drivers' steps (zones/mesh/kv_zonesPanneaux.cpp): one panel meshed
  // when p_mailler, then its records; the mesh result (true when not meshed).
  bool MaillerEtEnregistrerPanneau(t_3dAdevelopper& pv_maillage, std::int32_t& pv_iNoeud, std::int32_t& pv_iExt,
                                   int i, bool p_mailler, std::int32_t& pv_debutCoutures,
                                   std::int32_t& pv_debutExtremites);
  void calculer_panneauxPlanPatches(t_3dAdevelopper& pv_maillage, std::int32_t& pv_iNoeud, std::int32_t& pv_iExt,
                                    std::int32_t& pv_NumPano);
  // The 3D outline of panel p, or of patch q sub-patch s when q >= 0.
  const t_polygone_3d& contour3dPiece(int p, int q, int s);
  // The mesh's split-zone and broadseam records.
  void EnregistrerZoneMaillage(t_3dAdevelopper& pv_maillage);

  // The list of meshes and the group of copies of the subtree, of panels
  // or of patches (zones/display/kv_zonesMaillages.cpp).
  t_liste_3dAdevelopper& listeMaillages(bool p_patches);
  std::unique_ptr<t_elt3d_complexe> groupeSousArbre(bool p_patches);
  // Distance display steps (zones/display/kv_zonesDistances.cpp).
  void calculerDistancesMoule();
  void recolorerDistancesMoule();

  // The copy's seams, layers and split ancestors refer to the copy.
  void rattacherCopie(const t_arbre_zones& p_source, t_arbre_zones& p_copie);
  void rattacherCoutures();
  int indicePremierInduit(int p_indiceCoutPatch);
  // The first induced number of patch q by the settings counts as they
  // stand (no computation).
  int premierInfoPatch(int q) const;
  void stockerSousPatches(int q, std::vector<t_sousPatch>& p_sous);
  void synchroniserInfosPatch(int q, int p_nb);
  std::unique_ptr<t_polygone_3d> extremitesLattesSur(const t_polygone_3d& p_contour);
  // The modifications kept in step with the battens plan's nodes after a
  // seam came (its nodes missing from p_reference; none when it made no
  // node) or before one goes (the node indices of its ends).
  void ajusterModifsApresAjout(const std::optional<t_liste_NoeudModifContour>& p_reference);
  // The seam makes nodes of the outline (ListeNoeudPourModifContour): a
  // batten or a slide that bends the outline, between battens. Any other
  // seam coming or going leaves the nodes as they were, so they need not be
  // listed again for it: a zone of thousands of string-sail passes would
  // list them all at each pass laid.
  bool faitNoeudsModifContour(const t_couture& p_couture) const;
  // In a battens plan, a copy of the nodes before a seam that makes nodes
  // (p_noeuds) comes; the node list marked stale in every plan.
  std::optional<t_liste_NoeudModifContour> noeudsAvantAjout(bool p_noeuds);
  void ajusterModifsAvantRetrait(int p_noeudA, int p_noeudB);
  // Cut, merge and the rebuild's outline steps (kv_zonesCoupe.cpp). The
  // rebuild's content step replays the scripts: it is the friend below,
  // defined only in zones/rebuild/kv_zonesReconstruction.cpp.
  friend class t_reconstructionZone;
  // Couper_Zone; the record's reader, whose branches each read their own
  // mesher seam, does not ask new branches for one (p_mailleursExiges).
  void couperPar(std::unique_ptr<t_couture> p_couture, float p_recou, bool p_mailleursExiges);
  // Throws ErreurArbreZones when a new branch of this outline, cut by the
  // zone seam p_coutureZone, would get no mesher seam: its save would have
  // none to write. Nothing changes.
  void verifierMailleurBranche(const t_contourFille& p_contour, t_couture& p_coutureZone, t_branche p_branche);
  void couper(float p_recou);
  void poserBranche(std::unique_ptr<t_arbre_zones>& p_branche, t_contourFille p_contour);
  void reinitialiserContourLayer();
  void copierContourZone(t_arbre_zones& p_layer) const;
  // The split zone's flat outline develops the zone: it is the friend
  // below, defined only in zones/mesh/kv_zonesRefendue.cpp.
  friend class t_zoneRefendue;
  bool gerePanneaux() const;
  void ajouterCasePanneau(int p_indiceInfo, const t_infoPanneau& p_info);
  void invaliderCaches3d();
  void invaliderLocal(t_type_invalidation p_type, const t_couture* p_element);
  // invalider without the walk of the whole tree that clears its tree-wide
  // fibre paths.
  void invaliderNoeuds(t_type_invalidation p_typeInvalidation, const t_couture* p_elementModifie,
                       t_propagation_invalidation p_propagationInvalidation);
  bool rechercherParentDansLayers(const t_arbre_zones* p_arbre, const std::string* p_identificateur,
                                  t_arbre_zones*& pv_arbreParent, t_arbre_zones*& pv_Layer);
  bool rechercherParent(const t_arbre_zones* p_arbre, const std::string* p_identificateur,
                        t_arbre_zones*& pv_arbreParent, t_arbre_zones*& pv_Layer);
  bool estBrancheCherchee(const t_arbre_zones* p_branche, const t_arbre_zones* p_arbre,
                          const std::string* p_identificateur) const;
  // DecouperContourVoileEnCotes, computed once while one seam's width
  // search keeps it (p_calcul holds it otherwise).
  const t_liste_polygone_2d& cotesVoile(std::optional<t_liste_polygone_2d>& p_calcul);

  t_interfacePlanDeCoupe* f_parent;
  // The sail's sides kept through one seam's width search: trial seams of
  // this zone move neither the battens outline nor this zone's plane.
  struct t_cotesVoileGardes {
    bool actif = false;
    std::optional<t_liste_polygone_2d> cotes;
  } f_cotesVoileGardes;
  std::unique_ptr<t_contour_zone> f_contour_zone;
  std::unique_ptr<t_contour_zone> f_contour_zone_refendue;
  std::unique_ptr<t_couture> f_couture_fille;
  std::unique_ptr<t_arbre_zones> f_brancheA;
  std::unique_ptr<t_arbre_zones> f_brancheB;
  t_liste_coutures f_coutures;
  t_liste_coutures f_patchesInternes;
  T_ScriptDecoupe f_scriptDecoupe;
  // The script the zone's seams were last laid from whole, and where its
  // blocks stood then (their panels' f_scriptSource), put back by a
  // laying refused at the bound; empty when the seams are no script's.
  struct t_scriptPose {
    T_ScriptDecoupe script;
    std::vector<const void*> blocs;
  } f_scriptPose;
  // While the zone's script is laid: the script seams of the rest of its
  // tree, and whether it is laid on past the bound to count what it asks.
  std::optional<std::int64_t> f_couturesScriptsHors;
  bool f_compterDemande = false;
  t_Liste_arbre_zones f_layers{this};
  t_arbre_zones* f_LayerReference = nullptr;
  // The cut zone whose branch this is; not owned.
  t_arbre_zones* f_zoneMere = nullptr;
  t_liste_coutures3DL f_coutures3DL;
  t_liste_coutures f_courbesStringSail;
  t_liste_ScriptStringSail f_ListeScriptStringSail;
  t_liste_modifContour f_coutures_modifs_contour;
  std::unique_ptr<t_polygone_3d> f_polygone_contour_modifie;
  t_liste_NoeudModifContour f_ListeNoeudPourModifContour;
  std::string f_identificateur;
  t_resultatLecture f_dernierEchec;
  std::int32_t f_indiceZoneDansVoile = -1;
  std::int32_t f_indicePanneau0DansVoile = -1;
  std::int32_t f_indicePatchInterne0DansVoile = -1;
  std::unique_ptr<t_couture> f_couture_mailleur;
  float f_angle_decalage_generatrice = 0.0f;
  t_methode_maillage f_methodeMailleur = t_methode_maillage::MAILLAGE_COUTURE;
  bool f_ZoneRefendue = false;
  bool f_ParentZoneRefendue = false;
  t_arbre_zones* f_RefParentZoneRefendue = nullptr;
  bool f_RemoveBroadseams = false;
  t_donneesPanneaux f_panneaux;
  t_donneesPatches f_patches;
  std::int32_t f_TypeDelimitationPanneauPourPose = 0;
  std::int32_t f_IndicePointDansContourProjetePourReferencePanneauPourPose = -1;
  t_vect2 f_PointDansContourProjetePourReferencePanneauPourPose{};
  t_validitesCaches f_validites;
  // Real fibre paths of the zone's scripts (owned), and of its whole
  // subtree (the zones' polylines, borrowed; stale with any invalidation
  // in the plan, see InvaliderRecurseRealStringSails).
  t_liste_polygone_3d f_RealStringSailsPaths;
  t_liste_polygone_2d f_RealStringSailsPathsProjeteZoneMere;
  std::vector<std::string> f_RealStringSailsId;
  t_liste_ScriptStringSail f_RealStringSailsRefScript{t_liste_ScriptStringSail::t_sorte::references};
  std::vector<const t_polygone_3d*> f_RecurseRealStringSailsPaths;
  t_liste_polygone_2d f_RecurseRealStringSailsPathsProjeteZoneMere;
  std::vector<std::string> f_RecurseRealStringSailsId;
  t_liste_ScriptStringSail f_RecurseRealStringSailsRefScript{t_liste_ScriptStringSail::t_sorte::references};
  t_mode_modif_contour f_mode_modif_contour = t_mode_modif_contour::MODIF_CONTOUR_ENTRE_LATTES;
  t_pinces f_pinces;
  std::unique_ptr<t_Spline> f_splinePinceCoutureFille;
  bool f_splinePinceCoutureFilleIsApprox = true;
  float f_LastdistMouldPanelMax = -1.0f;
  // Flattening meshes, their lists and the display groups (their flags in
  // f_validites); a copy starts without them.
  std::unique_ptr<t_3dAdevelopper> f_3dAdevelopperCoutures;
  std::unique_ptr<t_3dAdevelopper> f_3dAdevelopperPatchesInternes;
  std::unique_ptr<t_liste_3dAdevelopper> f_liste_3dAdevelopperCoutures;
  std::unique_ptr<t_liste_3dAdevelopper> f_liste_3dAdevelopperPatchesInternes;
  std::unique_ptr<t_elt3d_complexe> f_elt3d_complexe_panneaux_finaux;
  std::unique_ptr<t_elt3d_complexe> f_elt3d_complexe_patchesInternes_finaux;
  std::unique_ptr<t_elt3d_complexe> f_elt3d_complexe_diff_moule_panneaux_finaux;
  std::vector<std::vector<float>> f_tabDistancesPanelsMould;
  bool f_scriptSlidersActifs = false;
  T_ScriptSliders f_scriptSlidersHead;
  T_ScriptSliders f_scriptSlidersLuff;
  T_ScriptSliders f_scriptSlidersFoot;
  std::int32_t f_nbPanneauxProduits = 0;
  std::int32_t f_nbPatchesInternesProduits = 0;
  t_listeTools f_listeDPITools;
  bool f_useOutlineWithNegatives = true;
  t_reglagesZone f_reglages;
  // Batten, reef and visual-band information (kv_zonesInfosLatte.cpp).
  void calculer_ListesInfosLatte(bool p_lattes, bool p_ris, bool p_bandesVisu);
  t_liste_infosLatte f_ListeInfosLatte;
  t_liste_infosLatte f_ListeInfosRis;
  t_liste_infosLatte f_ListeInfosBandeVisu;
  std::unique_ptr<t_liste_polygone_2d> f_listepolyProjetePourRechercheCoutureParallele;
  // The root of the plan's record being read into this zone's tree; null
  // once read (see arbreFibresVoile).
  t_arbre_zones* f_racineEnLecture = nullptr;
  // The rules this zone was laid by: its record's, else those of its making.
  t_reglesPose f_reglesPose = kReglesPoseCourantes;
  // The projected outline's index, for its panels' overlap lines (a copy
  // makes its own).
  std::shared_ptr<t_indexContour> f_indexContour;
  // See nonRelisible (the top of a tree only).
  std::string f_nonRelisible;
  // A value the zones are laid by was set since the tree was last laid
  // (t_editionArbre; the top of a tree only).
  bool f_poseDue = false;
  std::unique_ptr<t_elt3d_complexe> f_elt3d_complexe_ContoursInternesLoc;
};

// The zone tree node behind a zone node, and the root of a cutting plan's
// tree as one. The plan holds its root through the zone node port (the
// seams' tests give it fakes), so this room, which makes the real nodes, is
// the one place that tells them apart: null for null, for a plan without a
// tree and for a node this room did not make. The reference forms throw
// std::logic_error instead.
t_arbre_zones* arbreZones(t_interfaceNoeudZone* p_noeud);
const t_arbre_zones* arbreZones(const t_interfaceNoeudZone* p_noeud);
t_arbre_zones* racineArbreZones(const t_interfacePlanDeCoupe* p_plan);
t_arbre_zones& arbreZones(t_interfaceNoeudZone& p_noeud);
t_arbre_zones& racineArbreZones(const t_interfacePlanDeCoupe& p_plan);
