#pragma once
// A boat: the rig scene read from scene-description text and the list of
// sails, each placed on one of the rig's corner triangulations. The
// triangulations are found in the rig in a fixed order of kinds, and a
// sail refers to its triangulation by its index in that list; every scene
// change finds them again and keeps each sail on the triangulation it was
// on, or drops the association when that triangulation is gone.
//
// The boat stream and the scene text are read aside: a stream cut short,
// inconsistent, or whose scene does not read is refused with its reason
// and the boat stays as it was.

#include "geometry/text/ResultatLecture.h"
#include "geometry/vectors/Kv_decla.h"
#include "sail/boat/kv_listeVoiles.h"
#include "scene/elements/kv_Elements_3D.h"
#include "scene/objects/kv_triangu.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class t_triangulation;
class t_VoileSk;

// The first line of the project-list text.
inline constexpr const char* kEnteteListeProjet = "//03032008";
inline constexpr const char* kMessageGeometrieInvalide = "Warning: Sail associated to an invalid geometry!";
// A fitting whose sail's layout cannot be laid again on the new shape
// (p_avant: the corners it had), with why (t_VoileSk::plansNonRelisibles):
// the sizes, the reasons, what is kept and what to change.
std::string messageLayoutsNonReposes(const t_VoileSk& p_voile, const t_triangle& p_avant,
                                     const std::vector<std::string>& p_raisons);
// After the name of an element another element of the rig built.
inline constexpr const char* kMessageElementConstruit =
    " is built by another element of the rig and would come back with it: remove that element instead.";

class t_bateau {
 public:
  t_bateau();
  ~t_bateau();
  t_bateau(const t_bateau&) = delete;
  t_bateau& operator=(const t_bateau&) = delete;

  // Copies of the sails and of the scene; triangulations found again.
  static std::unique_ptr<t_bateau> copie(const t_bateau& p_source);

  const t_liste_voiles& liste_voiles() const { return *f_liste_voiles; }
  t_liste_voiles& liste_voiles() { return *f_liste_voiles; }
  const std::vector<t_triangulation*>& liste_triangu() const { return f_liste_triangu; }
  const std::vector<t_element3D*>& listePtrRig() const { return f_listePtrRig; }
  // The rig scene. It keeps the budget of the text a save writes of it
  // (budgetTexteDES): an edit that would take that text past the budget
  // (an element added or copied in, whatever made it, an element made a
  // copy of another, a record edited in place and applied) is refused when
  // made (ErreurBudgetDES, the reader's message), the rig unchanged, and
  // so is one whose block the reader would refuse at a key line (a count
  // past its kind's bound: ErreurCompteDES), so that what a save writes
  // reads back.
  t_elt3d_complexe& Rig() const { return *f_rig; }
  t_Chercheur_voileSk& chercheurVoileSk() const { return *f_chercheurVoileSk; }
  bool recalculerAvantDessin() const { return f_recalculerAvantDessin; }
  void set_recalculerAvantDessin(bool p_v) { f_recalculerAvantDessin = p_v; }

  int AjouterVoile(std::unique_ptr<t_elt_listeVoiles> p_elt);
  void SupprimerVoile(int p_indice);
  void ViderVoiles();

  // Replaces the scene by the one the lines describe (identifier
  // p_identificateur, relative element files from p_filename's folder) when
  // the list is given and not empty; triangulations are found again in any
  // case. Lines that do not read leave the scene as it was.
  t_resultatLecture InitialiserWithStringList(const std::vector<std::string>* p_stringList,
                                              const std::string& p_identificateur, const std::string& p_filename);
  // The lines of a stream (none when null); identifier: p_identificateur's
  // file name without extension.
  t_resultatLecture InitialiserWithStreamDES(std::istream* p_StreamDES, const std::string& p_identificateur);
  // Only an existing file with the extension ".des" (any case) is read.
  t_resultatLecture InitialiserWithFichierDES(const std::string& p_FichierDES);
  // An empty scene named "ROOT"; the sails stay.
  void ResetBateau();

  // Removes and frees p_element from the rig (not the root itself), with
  // what it built (a cone's anchors and mirror); sails on a triangulation
  // it held, itself or inside it, lose their association. The group that
  // held it; null when none. An element another built is not removed alone
  // (its builder's block writes it again): a message says so, the rig
  // stays as it was and the answer is null.
  t_element3D* RemoveElementFromRigAndReturnParent(t_element3D* p_element);

  // Sorted names of the rig elements, anchors and sails.
  const std::vector<std::string>& GetListeNomAncrages();
  // Identifiers of the triangulation supports, depth first.
  const std::vector<std::string>& GetListeSupportTriangu();

  // Takes copies of the source's sails, scene and lists.
  void ToutTransfererDepuisAutreBateau(const t_bateau& p_source);

  void RetrouverTrianguFromRig();
  // Entries whose index runs past the triangulations lose it and are
  // refitted on their native triangulation.
  void CheckAssociationsVoilesTriangu();
  // The same for the entries on that triangulation.
  void RemoveAssociationsVoileTriangu(int p_indexTriangu);
  // The sail's boat triangulation, its native one without association,
  // null when the sail is not in the boat.
  t_triangulation* GetSupportVoile(const t_VoileSk* p_voile) const;

  // The native triangulation takes the sail's current triangle (out of
  // range or not in the boat: nothing).
  void UpdateNativeSupportOfSail(const t_VoileSk* p_voile);
  void UpdateNativeSupportOfSail(int p_idVoile);
  // The native triangulation takes the boat triangulation's triangle and
  // placement, so that the sail stands there on its own; nothing without a
  // boat triangulation.
  void SetCurrentTrianguAsDefaultTriangu(const t_VoileSk* p_voile);
  void SetCurrentTrianguAsDefaultTriangu(int p_indexVoile);

  // ---- Fitting (kv_bateauAjustement.cpp). A sail gets the corner triangle
  // and display placement of its triangulation (its native one without
  // association), as its attachment mode says, then the layouts it had
  // just before, read back on the new shape. A boat triangulation that is
  // not valid, or attachments that give no placement (codes outside 0 to
  // 3, fixed corner equal to the orientation corner, coincident corners, a
  // reef of no height), leave the sail as it was, after kMessageGeometrieInvalide.
  // The plans not read back (those not asked for, or all of them when the
  // reading is refused) end as a rebuild ends (t_VoileSk::reposerPlans): a
  // layout that cannot be laid again on the new shape is kept flagged, so
  // that neither the sail nor the boat is saved with it, and is told once
  // (messageLayoutsNonReposes).
  // Nothing for an index out of range, a sail not in the boat or an entry
  // whose sail failed to load.
  void AjusterVoileSurTriangu(int p_indice, bool p_reloadLayouts, bool p_reloadBattenLayout);
  void AjusterVoileSurTriangu(const t_VoileSk* p_voile, bool p_reloadLayouts, bool p_reloadBattenLayout);
  // Every sail in list order, layouts and battens reloaded.
  void AjusterToutesVoilesSurPropreTriangu();
  // Every sail on p_elem, as boat or as native triangulation; each index
  // once into the list when given. Whether one was refitted.
  bool AjusterToutesVoilesSurPropreTriangu(const t_element3D* p_elem, t_liste_indice* p_listeIndiceVoilesModifiees);

  // Entries whose sail failed to load are not written. A record of the rig
  // edited in place and not applied that would take its text past the
  // budget, or that the reader would refuse, is refused first
  // (ErreurBudgetDES, ErreurCompteDES; nothing written), put back as it was
  // last applied (t_elt3d_complexe::verifierRecordsBudget). A sail whose
  // part's writer throws stops it with that error, nothing written.
  void WriteToStream(std::ostream& p_stream, const t_chaine8& p_version, const std::string& p_destPath);
  // Reads everything aside, then replaces the sails and the scene (named
  // "Rig", relative files from p_SourceFilename). A refused stream leaves
  // the boat unchanged and a seekable stream where it was.
  t_resultatLecture LoadBoatFromStream(std::istream& p_stream, const t_chaine8& p_version,
                                       const std::vector<std::string>* p_lattesCalibrees,
                                       const std::string& p_SourceFilename);

  // The project-list text: the heading, then three lines a sail.
  void FillQxpStringList(std::vector<std::string>& p_stringList, bool p_QXDB, const std::string& p_DirProject) const;

 private:
  struct t_sceneLue;
  t_resultatLecture lireScene(const std::vector<std::string>& p_lignes, const std::string& p_filename,
                              t_sceneLue& p_lue) const;
  void adopterScene(t_sceneLue& p_lue, const std::string& p_identificateur);
  void rattacherScene();
  // The boat triangulation at p_k; null outside the list or for an entry
  // being removed.
  t_triangulation* triangulationBateau(int p_k) const;
  // The placement of a boat triangulation in the boat's scene.
  t_mat44 placementTriangulation(t_triangulation& p_B) const;

  std::unique_ptr<t_liste_voiles> f_liste_voiles;
  std::vector<t_triangulation*> f_liste_triangu;  // not owned
  std::vector<t_element3D*> f_listePtrRig;        // not owned
  std::unique_ptr<t_elt3d_complexe> f_rig;
  std::vector<std::string> f_listeNomAncrages;
  std::vector<std::string> f_listeSupportTriangu;
  bool f_recalculerAvantDessin = true;
  std::unique_ptr<t_Chercheur_voileSk> f_chercheurVoileSk;
};
