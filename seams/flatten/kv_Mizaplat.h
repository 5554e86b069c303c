#pragma once
// The flattening of panels: the three-dimensional mesh of one or more
// groups of panels (t_3dAdevelopper) with everything that dresses the flat
// panels, and the job (t_mizaplat) that lays each panel flat and dresses it.
//
// Mesh vocabulary. A node reference names a node by its index in one of
// three node lists; its kind says which: 0 seam node, 1 extremity node,
// 2 internal node. Seam mesh lines are stored zone after zone
// (f_info_zones gives each zone's line count); inside a zone each pair of
// consecutive lines (k, k + 1) bounds one panel, both lines running the same
// way. Panels are numbered p = 0, 1, ... over all zones; lists "per panel"
// are indexed by p, lists "per zone" by the zone. Extremity line 2p closes
// panel p at the start of its lines, line 2p + 1 at their end.
//
// Units: metres in 3D, metres in the flat panel frame; angles radians. All
// geometry is single precision. A flat position not yet found is
// (-999, -999).
//
// Ownership: the mesh owns every list and record by value; a job owns its
// mesh and its flat panels. Copies (the copy constructors are the `copie`
// operations) are deep.

#include "geometry/matrices/Kv_decla_matrice.h"
#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/polylines3d/kv_polygones3d.h"
#include "geometry/polylists/kv_polygonesListes.h"
#include "geometry/vectors/Kv_decla.h"
#include "panels/panel/qb_liste_ImageBase.h"
#include "surface/ports/InterfaceDeveloppement.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class t_3dAdevelopper;
class t_3dFilaire;
class t_elt3d_complexe;
class t_mizaplat;
struct t_panneauEnCours;

// Node kinds of every node reference of the flattening.
inline constexpr int kNoeudCouture = 0;
inline constexpr int kNoeudExtremite = 1;
inline constexpr int kNoeudInterne = 2;

// The flat position of a node that was not laid yet.
inline constexpr t_vect2 kPositionNonTrouvee{-999.0f, -999.0f};

// The angle threshold (radians, about 2 degrees) with which seam ends are
// found on developed outlines.
inline constexpr float kSeuilAngleExtremitesCoutures = 0.0349f;

// The prolongation factor of mark lines (traces of type 3, mode 1, in the
// default grey): below -9, never prolonged to the outline.
inline constexpr float kProlongationMarque = -10.0f;

// ---------------------------------------------------------------------------
// Node references and mesh lines

// One element of a mesh line. The default is the reference a line gives for
// an index outside it.
struct t_infoPoint {
  std::int32_t num = 0;       // index in the node list of the line's kind
  std::int32_t tipe = 1;      // point type of the developed flat point
  std::int32_t mode = 1;      // point mode of the developed flat point
  float ecartFibreAv = 0.0f;  // fibre spacing before the node (internal lines)
  float ecartFibreAp = 0.0f;  // fibre spacing after the node
  friend bool operator==(const t_infoPoint&, const t_infoPoint&) = default;
};

// A mesh line: node references in order.
class t_liste_Infopoint : public kv_detail::ListeValeurs<t_infoPoint> {
 public:
  t_liste_Infopoint() = default;
  t_liste_Infopoint(const t_liste_Infopoint&) = default;  // copie
  t_liste_Infopoint& operator=(const t_liste_Infopoint&) = default;
  virtual ~t_liste_Infopoint() = default;

  using ListeValeurs::vider;

  // The reference at an index; the default reference outside the line.
  t_infoPoint GetInfopoint(int p_indice) const;
  // Overwrites in range, appends past the end (std::out_of_range below 0).
  void SetInfopoint(int p_indice, const t_infoPoint& p_ref) { SET_element(p_indice, p_ref); }
  void Ajouter_element(std::int32_t p_num, std::int32_t p_tipe, std::int32_t p_mode, float p_ecartFibreAv,
                       float p_ecartFibreAp);
  // Inserts at p_indice (appends past the end; std::out_of_range below 0).
  void Inserer_element(int p_indice, std::int32_t p_num, std::int32_t p_tipe, std::int32_t p_mode,
                       float p_ecartFibreAv, float p_ecartFibreAp);
  // std::out_of_range outside the line.
  void Supprimer_element(int p_indice) { supprimer_element(p_indice); }

  // Appends to p_poly the seam nodes of the mesh that the line names, in
  // order; std::out_of_range for a reference past the seam nodes.
  void RemplirPolygoneNoeudsCoutures(const t_3dAdevelopper& p_maillage, t_polygone_3d& p_poly) const;
  // Writes the nodes of p_listeNoeuds that the line names as one polyline
  // through the geometry's DXF polyline writer (p_mode < 0: 3D; 0, 1, 2:
  // the plane views), replacing the file safely. Errors: those of the
  // writer, and std::out_of_range for a reference past the node list (the
  // file is then left alone).
  void EcrireDansFichierDXF(const std::filesystem::path& p_nomFichier, int p_mode,
                            const t_liste_vect3& p_listeNoeuds) const;
};

// A list of mesh lines.
class t_mat_infoPoint : public kv_detail::ListeListes<t_liste_Infopoint> {
 public:
  t_mat_infoPoint() = default;
  t_mat_infoPoint(const t_mat_infoPoint&) = default;  // copie (deep)
  t_mat_infoPoint& operator=(const t_mat_infoPoint&) = default;

  using ListeListes::vider;

  // Appends the line (not null: std::invalid_argument); its index.
  int Ajouter(std::unique_ptr<t_liste_Infopoint> p_ligne) { return ajouterListe(std::move(p_ligne)); }
  // Line i_lig (std::out_of_range outside the matrix).
  const t_liste_Infopoint& ligne(int i_lig) const { return liste(i_lig); }
  t_liste_Infopoint& ligne(int i_lig) { return liste(i_lig); }
  // Row and column must exist (std::out_of_range).
  t_infoPoint GetInfopoint(int i_lig, int i_col) const;
  // References in row i_lig; 0 for a row past the end or below 0.
  int GET_count(int i_lig) const;
  // Frees the row (std::out_of_range outside the matrix).
  void Supprimer(int p_indice) { supprimerListe(p_indice); }
};

// ---------------------------------------------------------------------------
// Per-panel and per-zone records

// An overlap to lay along a stretch of a panel's outline.
struct t_recouvrement {
  t_vect2 Vect2Debut = kPositionNonTrouvee;
  t_vect2 Vect2Milieu = kPositionNonTrouvee;
  t_vect2 Vect2Fin = kPositionNonTrouvee;
  std::int32_t indiceDebut = 0;
  std::int32_t indiceMilieu = 0;
  std::int32_t indiceFin = 0;
  float Valeur = 0.0f;  // overlap width
  std::int32_t TypeNoeudDebut = kNoeudCouture;
  std::int32_t TypeNoeudMilieu = kNoeudCouture;
  std::int32_t TypeNoeudFin = kNoeudCouture;
  friend bool operator==(const t_recouvrement&, const t_recouvrement&) = default;
};

// The seams of one panel: seam 1 its lower seam, seam 2 its upper seam.
struct t_infoCouture {
  std::int32_t indiceDeb1 = 0, typeDeb1 = 0, indiceFin1 = 0, typeFin1 = 0, indiceMid1 = 0, typeMid1 = 0;
  std::int32_t indiceDeb2 = 0, typeDeb2 = 0, indiceFin2 = 0, typeFin2 = 0, indiceMid2 = 0, typeMid2 = 0;
  bool couture1Presente = false;  // a real seam bounds the panel on that side
  bool couture2Presente = false;
  float recouvrement1 = 0.0f;  // overlap width of each seam
  float recouvrement2 = 0.0f;
  bool doubleRecou1 = false;
  bool doubleRecou2 = false;
  float doubleRecouLongueur = 0.0f;
  friend bool operator==(const t_infoCouture&, const t_infoCouture&) = default;
};

// What a post-modification does to the developed panel.
inline constexpr std::int32_t kActionOurletAvecTrace = 0;
inline constexpr std::int32_t kActionTraceContour = 1;
inline constexpr std::int32_t kActionMargeTraces = 2;   // 2 and 3: margins for the yarn traces
inline constexpr std::int32_t kActionMargeTraces2 = 3;
inline constexpr std::int32_t kActionOurletSansTrace = 4;

// A hem or trace to lay on a developed panel.
struct t_postModifPanneau {
  t_vect2 posDeb = kPositionNonTrouvee;
  t_vect2 posFin = kPositionNonTrouvee;
  t_vect2 posMid = kPositionNonTrouvee;
  std::int32_t indiceDeb = 0, typeDeb = 0, indiceFin = 0, typeFin = 0, indiceMid = 0, typeMid = 0;
  std::int32_t action = kActionOurletAvecTrace;
  float param1 = 0.0f;  // hem width, trace distance or margin
  friend bool operator==(const t_postModifPanneau&, const t_postModifPanneau&) = default;
};

// The ends of a seam prolonged beyond its reference seam, with the flat
// model polygon its end is adjusted to.
class t_info_seamToSeamPlus {
 public:
  t_info_seamToSeamPlus() = default;
  t_info_seamToSeamPlus(const t_info_seamToSeamPlus&) = default;  // copie
  t_info_seamToSeamPlus& operator=(const t_info_seamToSeamPlus&) = default;
  virtual ~t_info_seamToSeamPlus() = default;

  std::int32_t IndiceMaille0Ext = 0, IndiceMaille1Ext = 0;
  std::int32_t TypeNoeudMaille0Ext = 0, TypeNoeudMaille1Ext = 0;
  std::int32_t IndiceMaille0Ref = 0, IndiceMaille1Ref = 0;
  std::int32_t TypeNoeudMaille0Ref = 0, TypeNoeudMaille1Ref = 0;
  t_polygone_2d PolyAPlat;
};

class t_liste_recouvrement : public kv_detail::ListeValeurs<t_recouvrement> {
 public:
  using ListeValeurs::vider;
  void ajouter(const t_recouvrement& p_recou) { ajouterValeur(p_recou); }
  // std::out_of_range outside the list.
  t_recouvrement GetRecouvrement(int p_indice) const { return GET_element(p_indice); }
  // Overwrites in range, appends past the end.
  void SetRecouvrement(int p_indice, const t_recouvrement& p_recou) { SET_element(p_indice, p_recou); }
  void Supprimer(int p_indice) { supprimer_element(p_indice); }
};

// One overlap list per zone.
class t_liste_liste_recouvrement : public kv_detail::ListeListes<t_liste_recouvrement> {
 public:
  t_liste_liste_recouvrement() = default;
  t_liste_liste_recouvrement(const t_liste_liste_recouvrement&) = default;  // copie (deep)
  t_liste_liste_recouvrement& operator=(const t_liste_liste_recouvrement&) = default;
  using ListeListes::vider;
  // std::out_of_range outside the list.
  t_liste_recouvrement& GetListeRecouvrement(int p_indice) { return liste(p_indice); }
  const t_liste_recouvrement& GetListeRecouvrement(int p_indice) const { return liste(p_indice); }
  // Past the end: appended. Inside: the list held there is freed and the new
  // one takes its place. A null list: std::invalid_argument.
  void SetListeRecouvrement(int p_indice, std::unique_ptr<t_liste_recouvrement> p_liste) {
    remplacerListe(p_indice, std::move(p_liste));
  }
  void Supprimer(int p_indice) { supprimerListe(p_indice); }
};

class t_liste_info_coutures : public kv_detail::ListeValeurs<t_infoCouture> {
 public:
  using ListeValeurs::vider;
  t_infoCouture GetInfoCouture(int p_indice) const { return GET_element(p_indice); }
  void SetInfoCouture(int p_indice, const t_infoCouture& p_info) { SET_element(p_indice, p_info); }
  // Appends a record with these twelve fields, the others cleared.
  void Ajouter(std::int32_t p_indiceDeb1, std::int32_t p_typeDeb1, std::int32_t p_indiceFin1, std::int32_t p_typeFin1,
               std::int32_t p_indiceMid1, std::int32_t p_typeMid1, std::int32_t p_indiceDeb2, std::int32_t p_typeDeb2,
               std::int32_t p_indiceFin2, std::int32_t p_typeFin2, std::int32_t p_indiceMid2, std::int32_t p_typeMid2);
  void supprimer(int p_indice) { supprimer_element(p_indice); }
};

class t_liste_postModifPanneau : public kv_detail::ListeValeurs<t_postModifPanneau> {
 public:
  using ListeValeurs::vider;
  t_postModifPanneau GetPostModif(int p_indice) const { return GET_element(p_indice); }
  void SetPostModif(int p_indice, const t_postModifPanneau& p_modif) { SET_element(p_indice, p_modif); }
  // Appends a record with these fields and its three positions not found.
  void Ajouter(std::int32_t p_indiceDeb, std::int32_t p_typeDeb, std::int32_t p_indiceFin, std::int32_t p_typeFin,
               std::int32_t p_indiceMid, std::int32_t p_typeMid, std::int32_t p_action, float p_param1);
  void supprimer(int p_indice) { supprimer_element(p_indice); }
};

// One post-modification list per zone.
class t_liste_liste_postModifPanneau : public kv_detail::ListeListes<t_liste_postModifPanneau> {
 public:
  t_liste_liste_postModifPanneau() = default;
  t_liste_liste_postModifPanneau(const t_liste_liste_postModifPanneau&) = default;  // copie (deep)
  t_liste_liste_postModifPanneau& operator=(const t_liste_liste_postModifPanneau&) = default;
  using ListeListes::vider;
  t_liste_postModifPanneau& GetListePostModif(int p_indice) { return liste(p_indice); }
  const t_liste_postModifPanneau& GetListePostModif(int p_indice) const { return liste(p_indice); }
  // Past the end: appended, null returned. Inside: the new list takes the
  // place of the old one, which goes back to the caller. A null list:
  // std::invalid_argument.
  std::unique_ptr<t_liste_postModifPanneau> SetListePostModif(int p_indice,
                                                              std::unique_ptr<t_liste_postModifPanneau> p_liste);
  void supprimer(int p_indice) { supprimerListe(p_indice); }
};

// Two per panel: entries 2p and 2p + 1.
class t_liste_info_seamToSeamPlus : public kv_detail::ListeListes<t_info_seamToSeamPlus> {
 public:
  t_liste_info_seamToSeamPlus() = default;
  t_liste_info_seamToSeamPlus(const t_liste_info_seamToSeamPlus&) = default;  // copie (deep)
  t_liste_info_seamToSeamPlus& operator=(const t_liste_info_seamToSeamPlus&) = default;
  using ListeListes::vider;
  // std::out_of_range outside the list.
  const t_info_seamToSeamPlus& GetInfo(int p_indice) const { return liste(p_indice); }
  t_info_seamToSeamPlus& GetInfo(int p_indice) { return liste(p_indice); }
  // Takes the object (not null: std::invalid_argument).
  void Ajouter(std::unique_ptr<t_info_seamToSeamPlus> p_info) { ajouterListe(std::move(p_info)); }
  // Creates one with an empty polygon and appends it.
  void Ajouter(std::int32_t p_IndiceMaille0Ext, std::int32_t p_TypeNoeudMaille0Ext, std::int32_t p_IndiceMaille1Ext,
               std::int32_t p_TypeNoeudMaille1Ext, std::int32_t p_IndiceMaille0Ref, std::int32_t p_TypeNoeudMaille0Ref,
               std::int32_t p_IndiceMaille1Ref, std::int32_t p_TypeNoeudMaille1Ref);
  void supprimer(int p_indice) { supprimerListe(p_indice); }
};

// ---------------------------------------------------------------------------
// The mesh to develop

// Called after each developed panel with the job as sender.
using t_ProgressEvent = std::function<void(t_mizaplat&)>;

class t_3dAdevelopper : public t_interfaceMaillageADevelopper {
 public:
  // create: empty lists and the option defaults below.
  t_3dAdevelopper() = default;
  // copie: every list and option, the split-zone reference and the progress
  // event included.
  t_3dAdevelopper(const t_3dAdevelopper&) = default;
  t_3dAdevelopper& operator=(const t_3dAdevelopper&) = delete;

  // ---- Filling
  void ajout_infozones(std::int32_t p_nombre) { f_info_zones.ajouter(p_nombre); }
  // Appends a row of overlap values (a longer row widens the matrix, a
  // shorter one is padded with zeros).
  void ajout_infoRecou(const t_liste_reels& p_liste_valeurs);
  // Each returns the index of the new node or line.
  int Ajouter_Noeud_coutures(const t_vect3& p_Noeud) { return ajouterA(f_Noeuds_coutures, p_Noeud); }
  int Ajouter_Noeud_extremites(const t_vect3& p_Noeud) { return ajouterA(f_noeuds_extremites, p_Noeud); }
  int Ajouter_Maille_coutures(std::unique_ptr<t_liste_Infopoint> p_Maille) {
    return f_Mailles_coutures.Ajouter(std::move(p_Maille));
  }
  int Ajouter_Maille_extremites(std::unique_ptr<t_liste_Infopoint> p_Maille) {
    return f_mailles_extremites.Ajouter(std::move(p_Maille));
  }
  int Ajouter_Maille_seamToSeamPlus(std::unique_ptr<t_liste_Infopoint> p_Maille) {
    return f_mailles_seamToSeamPlus.Ajouter(std::move(p_Maille));
  }
  // An internal line and, at the same index, its prolongation factor,
  // width, layer identifier and colour.
  void Ajouter_Maille_Interne(std::unique_ptr<t_liste_Infopoint> p_Maille, float p_factProlongation,
                              const std::string& p_layerIdent, float p_width, const t_coulRGB& p_couleur);
  // Empties the internal lines with their attributes, the internal nodes and
  // their normals; the seam mesh stays.
  void ViderElementsInternes();

  // ---- As the luff sleeve fills it (its port)
  // An internal node and its normal; its index.
  int Ajouter_Noeud_interne(const t_vect3& p_point, const t_vect3& p_normale) override;
  // An internal line through the referenced internal nodes.
  void Ajouter_Maille_interne(const std::vector<t_refNoeudInterne>& p_noeuds, const std::string& p_calque,
                              const t_coulRGB& p_couleur, float p_largeur, float p_prolongation) override;
  // With p_IncludeDetailMark and at least two points: two internal nodes at
  // 0.01 and 0.02 from the first point towards the second (normal
  // p_normale) and a line between them named p_nom, of point type 3, mode
  // 1, prolongation -10, width 0, grey. Otherwise nothing.
  void Ajouter_MailleMarquage(const t_polygone_3d& p_polygone, const t_vect3& p_normale, const std::string& p_nom,
                              bool p_IncludeDetailMark) override;

  // ---- Exchange with the wire meshes of the 3D scene
  // A mesh whose seam nodes are the wire mesh's nodes and whose seam lines
  // are its rows (references of point type 1, mode 1, no spacing), zones
  // of the given line counts; nothing else, every option at its default.
  static std::unique_ptr<t_3dAdevelopper> importer_depuis_3dFilaire(t_3dFilaire& p_elt,
                                                                    const std::vector<int>& p_infosZones);
  // One wire mesh, built: the seam nodes and, as its inner points, the
  // internal nodes; a row per seam line with facets between each row and
  // the one before (across zones too); inside each zone a two-node row
  // from each node of a line's successor to the node at the same position
  // of the line; and every internal node lying between two lines of a zone
  // (seen from above) as a new node joined by a three-node row to the
  // nearest node of the nearer line and its neighbour there.
  std::unique_ptr<t_3dFilaire> export_3dFilaire() const;
  // A group of one wire mesh per zone, named after the zone, built, its
  // facets not drawn completely: a drawn row per seam line of the zone with
  // facets between successive lines, and for every panel of the zone whose
  // extremity line has nodes, a drawn row closing its start (end) through
  // those nodes and an undrawn row straight across, facets between the two.
  // Zones are meant to hold one panel (two lines); a zone of more lines
  // gives each of its panels its closing rows, one of fewer gives its rows
  // alone.
  std::unique_ptr<t_elt3d_complexe> export_3dComplexe() const;

  // ---- Searches
  // The position in seam line p_imaille of the node nearest to p_point and,
  // in pv_dist, its distance; a later node wins only when strictly nearer.
  // -1 (pv_dist 0) for an empty line; std::out_of_range for a missing line
  // or a reference past the seam nodes.
  int iNoeud_plus_proche(const t_vect3& p_point, int p_imaille, float& pv_dist) const;
  // The node nearest to p_Point among the enabled lists, each searched from
  // its start index (a negative start counts as 0), seam, extremity then
  // internal nodes; a later node wins only when strictly nearer. Returns its
  // position and gives its index and kind; index 0, kind 0 and the origin
  // when nothing is searched.
  t_vect3 RechercheNoeudLePlusProche(const t_vect3& p_Point, bool p_rechercheNoeudsCoutures,
                                     bool p_rechercheNoeudsExtremites, bool p_rechercheNoeudsInternes,
                                     int p_indiceNoeudCoutureDeb, int p_indiceNoeudExtremiteDeb,
                                     int p_indiceNoeudInterneDeb, int& p_indiceNoeud, int& p_typeNoeud) const;
  // p_p lies inside the strip between seam lines i_maille1 and i_maille2:
  // the polygon of the first line's nodes in order, then the second line's
  // nodes backwards (both lines run the same way, so this closes the strip
  // without crossing itself), p_p and the polygon seen in the strip's own
  // plane (from above when it lies horizontal: only X and Y count).
  // std::out_of_range as iNoeud_plus_proche.
  bool PtEntreLesMailles(const t_vect3& p_p, int i_maille1, int i_maille2) const;

  // A node by index and kind (0 seam, 1 extremity, 2 internal);
  // std::out_of_range for an index or kind that names no node.
  const t_vect3& noeud(int p_indice, int p_type) const;

  // ---- Lists (read)
  const t_liste_vect3& Noeuds_coutures() const { return f_Noeuds_coutures; }
  const t_liste_vect3& noeuds_extremites() const { return f_noeuds_extremites; }
  const t_liste_vect3& noeuds_internes() const { return f_noeuds_internes; }
  const t_liste_vect3& normales_noeuds_internes() const { return f_normales_noeuds_internes; }
  int Getnoeuds_internes_count() const { return f_noeuds_internes.Count(); }
  int noeuds_internes_count() const { return Getnoeuds_internes_count(); }
  const t_mat_infoPoint& Mailles_coutures() const { return f_Mailles_coutures; }
  // The panel mesher closes a panel's ends on the lines it just added.
  t_mat_infoPoint& Mailles_coutures() { return f_Mailles_coutures; }
  const t_mat_infoPoint& mailles_extremites() const { return f_mailles_extremites; }
  const t_mat_infoPoint& mailles_internes() const { return f_mailles_internes; }
  const t_mat_infoPoint& mailles_seamToSeamPlus() const { return f_mailles_seamToSeamPlus; }
  const t_liste_reels& prolonge_mailles_internes() const { return f_prolonge_mailles_internes; }
  const t_liste_reels& width_mailles_internes() const { return f_width_mailles_internes; }
  const std::vector<std::string>& Ident_Mailles_internes() const { return f_Ident_Mailles_internes; }
  const t_liste_CoulRGB& couleur_mailles_internes() const { return f_couleur_mailles_internes; }
  const t_matrice& info_recouvrement() const { return f_info_recouvrement; }

  // ---- Per-zone and per-panel information (read and filled in place)
  t_liste_entiers& info_zones() { return f_info_zones; }
  const t_liste_entiers& info_zones() const { return f_info_zones; }
  t_liste_indice& info_indiceNoeudDroitFil() { return f_info_indiceNoeudDroitFil; }
  const t_liste_indice& info_indiceNoeudDroitFil() const { return f_info_indiceNoeudDroitFil; }
  t_liste_indice& info_indiceNoeudDroitFilComplementaire() { return f_info_indiceNoeudDroitFilComplementaire; }
  const t_liste_indice& info_indiceNoeudDroitFilComplementaire() const {
    return f_info_indiceNoeudDroitFilComplementaire;
  }
  t_liste_indice& info_typeNoeudDroitFil() { return f_info_typeNoeudDroitFil; }
  const t_liste_indice& info_typeNoeudDroitFil() const { return f_info_typeNoeudDroitFil; }
  t_liste_indice& info_typeNoeudDroitFilComplementaire() { return f_info_typeNoeudDroitFilComplementaire; }
  const t_liste_indice& info_typeNoeudDroitFilComplementaire() const {
    return f_info_typeNoeudDroitFilComplementaire;
  }
  t_liste_indice& info_categorieDroitFil() { return f_info_categorieDroitFil; }
  const t_liste_indice& info_categorieDroitFil() const { return f_info_categorieDroitFil; }
  t_liste_indice& info_directionDroitFil() { return f_info_directionDroitFil; }
  const t_liste_indice& info_directionDroitFil() const { return f_info_directionDroitFil; }
  t_liste_reels& info_OffsetAngleDroitFil() { return f_info_OffsetAngleDroitFil; }
  const t_liste_reels& info_OffsetAngleDroitFil() const { return f_info_OffsetAngleDroitFil; }
  t_liste_info_seamToSeamPlus& info_SeamToSeamPlus() { return f_info_SeamToSeamPlus; }
  const t_liste_info_seamToSeamPlus& info_SeamToSeamPlus() const { return f_info_SeamToSeamPlus; }
  t_liste_Boolean& info_flipPanel() { return f_info_flipPanel; }
  const t_liste_Boolean& info_flipPanel() const { return f_info_flipPanel; }
  t_liste_info_coutures& info_coutures() { return f_info_coutures; }
  const t_liste_info_coutures& info_coutures() const { return f_info_coutures; }
  std::vector<std::string>& info_Panneaux() { return f_info_Panneaux; }
  const std::vector<std::string>& info_Panneaux() const { return f_info_Panneaux; }
  t_liste_liste_recouvrement& liste_liste_recouvrement() { return f_liste_liste_recouvrement; }
  const t_liste_liste_recouvrement& liste_liste_recouvrement() const { return f_liste_liste_recouvrement; }
  t_liste_liste_postModifPanneau& liste_liste_PostModifPanneau() { return f_liste_liste_PostModifPanneau; }
  const t_liste_liste_postModifPanneau& liste_liste_PostModifPanneau() const {
    return f_liste_liste_PostModifPanneau;
  }

  // ---- Options
  bool poseRecouvrement() const { return f_poseRecouvrement; }
  void SetposeRecouvrement(bool v) { f_poseRecouvrement = v; }
  bool MarkToCross() const { return f_MarkToCross; }
  void SetMarkToCross(bool v) { f_MarkToCross = v; }
  float CrossSize() const { return f_CrossSize; }
  void SetCrossSize(float v) { f_CrossSize = v; }
  bool lissageYarns() const { return f_lissageYarns; }
  void SetlissageYarns(bool v) { f_lissageYarns = v; }
  bool lissageYarnsHautePrecision() const { return f_lissageYarnsHautePrecision; }
  void SetlissageYarnsHautePrecision(bool v) { f_lissageYarnsHautePrecision = v; }
  float coeffLissage1() const { return f_coeffLissage1; }
  void SetcoeffLissage1(float v) { f_coeffLissage1 = v; }
  float coeffLissage2() const { return f_coeffLissage2; }
  void SetcoeffLissage2(float v) { f_coeffLissage2 = v; }
  float minimumYarnLength() const { return f_minimumYarnLength; }
  void SetminimumYarnLength(float v) { f_minimumYarnLength = v; }
  float maxNodeSpacingOnPasses() const { return f_maxNodeSpacingOnPasses; }
  void SetmaxNodeSpacingOnPasses(float v) { f_maxNodeSpacingOnPasses = v; }
  bool AllowFiberPathToStopInTheMiddleOfAPanel() const { return f_AllowFiberPathToStopInTheMiddleOfAPanel; }
  void SetAllowFiberPathToStopInTheMiddleOfAPanel(bool v) { f_AllowFiberPathToStopInTheMiddleOfAPanel = v; }
  bool doubleNumerotation() const { return f_doubleNumerotation; }
  void SetdoubleNumerotation(bool v) { f_doubleNumerotation = v; }
  bool ZoneRefendue() const { return f_ZoneRefendue; }
  void SetZoneRefendue(bool v) { f_ZoneRefendue = v; }
  // The split zone the panels belong to; not owned.
  const void* RefZoneRefendue() const { return f_RefZoneRefendue; }
  void SetRefZoneRefendue(const void* v) { f_RefZoneRefendue = v; }
  bool RemoveBroadseams() const { return f_RemoveBroadseams; }
  void SetRemoveBroadseams(bool v) { f_RemoveBroadseams = v; }
  const t_ProgressEvent& ProgressEvent() const { return f_ProgressEvent; }
  void SetProgressEvent(t_ProgressEvent v) { f_ProgressEvent = std::move(v); }
  bool ForceUtilisationContourAvecMarge() const { return f_forceUtilisationContourAvecMarge; }
  void SetForceUtilisationContourAvecMarge(bool v) { f_forceUtilisationContourAvecMarge = v; }
  bool ModeExportCST() const { return f_modeExportCST; }
  void SetModeExportCST(bool v) { f_modeExportCST = v; }

 private:
  static int ajouterA(t_liste_vect3& p_liste, const t_vect3& p_noeud) {
    p_liste.ajouter(p_noeud);
    return p_liste.Count() - 1;
  }

  t_liste_vect3 f_Noeuds_coutures;
  t_liste_vect3 f_noeuds_extremites;
  t_liste_vect3 f_noeuds_internes;
  t_liste_vect3 f_normales_noeuds_internes;
  t_mat_infoPoint f_Mailles_coutures;
  t_mat_infoPoint f_mailles_extremites;
  t_mat_infoPoint f_mailles_internes;
  t_mat_infoPoint f_mailles_seamToSeamPlus;
  t_liste_entiers f_info_zones;
  t_liste_indice f_info_indiceNoeudDroitFil;
  t_liste_indice f_info_indiceNoeudDroitFilComplementaire;
  t_liste_indice f_info_typeNoeudDroitFil;
  t_liste_indice f_info_typeNoeudDroitFilComplementaire;
  t_liste_indice f_info_categorieDroitFil;
  t_liste_indice f_info_directionDroitFil;
  t_liste_reels f_info_OffsetAngleDroitFil;
  t_liste_info_seamToSeamPlus f_info_SeamToSeamPlus;
  t_liste_Boolean f_info_flipPanel;
  t_matrice f_info_recouvrement;
  t_liste_info_coutures f_info_coutures;
  std::vector<std::string> f_info_Panneaux;
  t_liste_reels f_prolonge_mailles_internes;
  t_liste_reels f_width_mailles_internes;
  std::vector<std::string> f_Ident_Mailles_internes;
  t_liste_CoulRGB f_couleur_mailles_internes;
  t_liste_liste_recouvrement f_liste_liste_recouvrement;
  t_liste_liste_postModifPanneau f_liste_liste_PostModifPanneau;
  bool f_poseRecouvrement = true;
  bool f_MarkToCross = false;
  float f_CrossSize = 0.005f;
  bool f_lissageYarns = false;
  bool f_lissageYarnsHautePrecision = false;
  float f_coeffLissage1 = 0.05f;
  float f_coeffLissage2 = 0.025f;
  float f_minimumYarnLength = -1.0f;
  float f_maxNodeSpacingOnPasses = -1.0f;
  bool f_AllowFiberPathToStopInTheMiddleOfAPanel = false;
  bool f_doubleNumerotation = false;
  bool f_ZoneRefendue = false;
  const void* f_RefZoneRefendue = nullptr;
  bool f_RemoveBroadseams = false;
  t_ProgressEvent f_ProgressEvent;
  bool f_forceUtilisationContourAvecMarge = false;
  bool f_modeExportCST = false;
};

// ---------------------------------------------------------------------------
// The development job

// One point of a panel's outline while it is developed.
struct t_pointContourDeveloppe {
  std::int32_t indice = 0;  // node index
  std::int32_t type = kNoeudCouture;  // node kind: 0 seam, 1 extremity
  t_vect3 coord3d;        // on the mould
  t_vect2 coordProjete;   // projected position (the development leaves (0, 0))
  t_vect2 coordAplat;     // developed flat position
  friend bool operator==(const t_pointContourDeveloppe&, const t_pointContourDeveloppe&) = default;
};

class t_ContourDeveloppe : public kv_detail::ListeValeurs<t_pointContourDeveloppe> {
 public:
  using ListeValeurs::vider;
  // Room for p_nombre points, allocated once.
  void reserver(int p_nombre) { items_.reserve(static_cast<std::size_t>(std::max(p_nombre, 0))); }
  void Ajoute(std::int32_t p_indice, std::int32_t p_type, const t_vect3& p_coord3d, const t_vect2& p_coordProjete,
              const t_vect2& p_coordAplat);
  // Inserts at p_position (appends past the end).
  void Insere(int p_position, std::int32_t p_indice, std::int32_t p_type, const t_vect3& p_coord3d,
              const t_vect2& p_coordProjete, const t_vect2& p_coordAplat);
  t_pointContourDeveloppe GetPoint(int p_indice) const { return GET_element(p_indice); }
  void SetPoint(int p_indice, const t_pointContourDeveloppe& p_point) { SET_element(p_indice, p_point); }
  void supprimer(int p_indice) { supprimer_element(p_indice); }
  // The flat positions in order.
  t_polygone_2d Get_poly2dContourAPlat() const;
};

// A development job: a mesh (owned) and, after Developpe, its flat panels
// (owned), in development order.
class t_mizaplat {
 public:
  // create: takes the mesh (not null: std::invalid_argument).
  explicit t_mizaplat(std::unique_ptr<t_3dAdevelopper> p_maillage);
  // copie: a job on a deep copy of the source's mesh with deep copies of its
  // flat panels; the development polygons are not copied.
  t_mizaplat(const t_mizaplat& p_source);
  t_mizaplat& operator=(const t_mizaplat&) = delete;

  // Develops every panel of the mesh, appending to the panels already
  // there. p_seuilAngleRechercheExtCoutures is the angle threshold
  // (radians) with which the seam ends are found on the developed outline.
  //
  // The mesh must hold what it promises: every zone's lines, the two lines
  // of a panel of one length of at least two references, every reference
  // of a seam, extremity or internal line and every grain-line node naming
  // a node. A mesh that does not throws std::invalid_argument naming the
  // fault, before any panel is developed. Faults that do not stop the
  // development (an overlap or hem node never laid) are shown through the
  // platform's message dialog and the panel goes on.
  //
  // When the mesh has internal nodes, each panel also receives the parts of
  // the internal lines that lie in it, placed through its strip, as traces
  // (yarns: identifiers holding "yarn" in any case, tested against the
  // outline grown by the zone's yarn margins; "mark_" identifiers: their
  // text), and its isolated internal nodes as points or crosses. A node
  // whose projection lies in no triangle of the strip and that no triangle
  // is fit to carry (every edge and height long enough, heights positive on
  // the right of their edges seen along the node's normal) ends its line's
  // run there, unplaced.
  void Developpe(float p_seuilAngleRechercheExtCoutures);

  // The developed panel at an index; null outside the list.
  t_ImageBase* GetLaize(int p_indice) const { return f_Laizes.GetLaize(p_indice); }
  int GetNb_laizes() const { return f_Laizes.Count(); }
  int Nb_laizes() const { return GetNb_laizes(); }
  const t_liste_ImageBase& liste_laizes() const { return f_Laizes; }
  // Appends the panel itself (null is ignored).
  void AjouterLaize(std::unique_ptr<t_ImageBase> p_laize) { f_Laizes.AjouterSansCopier(std::move(p_laize)); }
  // Appends a copy of the panel.
  void importer_laize(const t_ImageBase& p_laize) { f_Laizes.AjouterSansCopier(std::make_unique<t_ImageBase>(p_laize)); }

  // Per developed panel when CreePolyDev was set: the flat positions of the
  // strip's nodes in laying order (turned with the panel) and their 3D
  // positions. Null outside the list.
  const t_polygone_2d* GetPolyDeveloppement(int p_indice) const;
  const t_polygone_3d* GetPolyDeveloppement3D(int p_indice) const;
  int NbPolyDeveloppement() const { return f_ListPolyDeveloppement.Count(); }

  bool CreePolyDev() const { return f_creePolyDev; }
  void SetCreePolyDev(bool v) { f_creePolyDev = v; }

  t_3dAdevelopper& maillage() { return *f_maillage; }
  const t_3dAdevelopper& maillage() const { return *f_maillage; }

  // Draws nothing.
  void glDessiner_maillage() const {}

 private:
  void verifierMaillage() const;
  void developperPanneau(t_panneauEnCours& p_pan, float p_seuilAngle);

  std::unique_ptr<t_3dAdevelopper> f_maillage;
  t_liste_ImageBase f_Laizes;
  t_liste_polygone_2d f_ListPolyDeveloppement;
  t_liste_polygone_3d f_ListPolyDeveloppement3D;
  bool f_creePolyDev = false;
};
