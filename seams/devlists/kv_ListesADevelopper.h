#pragma once
// Lists around the flattening: the meshes of a cutting plan's panels,
// decorated with marks and internal lines all at once, and the development
// jobs made from them, developed together and written as one NTV cutting
// file.
//
// t_liste_3dAdevelopper holds meshes by reference: it never frees them
// (their owner, the zone tree, outlives the list). Internal nodes and lines
// added through the list go to every mesh. t_liste_mizaplat owns its jobs,
// each on its own deep copy of a mesh.

#include "seams/flatten/kv_Mizaplat.h"
#include "surface/ports/InterfaceDeveloppement.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class t_liste_3dAdevelopper : public t_interfaceMaillageADevelopper {
 public:
  t_liste_3dAdevelopper() = default;
  t_liste_3dAdevelopper(const t_liste_3dAdevelopper&) = default;
  t_liste_3dAdevelopper& operator=(const t_liste_3dAdevelopper&) = default;

  int Count() const { return static_cast<int>(f_maillages.size()); }
  // The mesh at an index (std::out_of_range outside the list).
  t_3dAdevelopper& GetMaillage(int p_indice) const;
  // Appends a mesh, not owned (not null: std::invalid_argument).
  void Ajouter(t_3dAdevelopper* p_maillage);
  // Appends every mesh of another list.
  void AjouterElementsListe(const t_liste_3dAdevelopper& p_liste);
  // Removes every mesh, freeing none.
  void ViderSansDetruire();

  // ---- Internal nodes and lines, for every mesh
  // A copy of the node and its normal goes to every mesh. The number given
  // back counts the nodes added through this list since its internal
  // elements were last emptied; a line of the sleeve's port names nodes by
  // it.
  int Ajouter_Noeud_interne(const t_vect3& p_Noeud, const t_vect3& p_normale) override;
  // For every mesh, a copy of the line with every node index raised by the
  // mesh's internal node count less the line's length, so that a line
  // written 0 ... n - 1 names the last n internal nodes of each mesh, added
  // with the given attributes. Callers add the nodes first, then the line.
  // A mesh with fewer internal nodes than the line has references is the
  // caller's error: std::invalid_argument, nothing added to any mesh. A
  // null line: std::invalid_argument.
  void Ajouter_Maille_interne(std::unique_ptr<t_liste_Infopoint> p_Maille, float p_factProlongation,
                              const std::string& p_layerIdent, float p_width, const t_coulRGB& p_couleur);
  // The sleeve's port: the references name nodes by the numbers
  // Ajouter_Noeud_interne gave (std::invalid_argument, nothing added, for a
  // number it did not give or whose nodes were emptied since).
  void Ajouter_Maille_interne(const std::vector<t_refNoeudInterne>& p_noeuds, const std::string& p_calque,
                              const t_coulRGB& p_couleur, float p_largeur, float p_prolongation) override;
  // The mark builders: their lines hold references of point type 3 and
  // mode 1 without spacings, no prolongation (kProlongationMarque), no
  // width, grey.
  // Two internal nodes (each with its normal) and the mark line between
  // them.
  void Ajouter_Segment(const t_vect3& p_deb, const t_vect3& p_fin, const t_vect3& p_normaleDeb,
                       const t_vect3& p_normaleFin, const std::string& p_layerIdent);
  // The segment p_pos -/+ p_demitaille along the unit axis, both normals
  // p_NormaleLocale.
  void Ajouter_SegmentCentre(const t_vect3& p_pos, const t_vect3& p_NormaleLocale, float p_demitaille,
                             const t_vect3& p_axeNorme, const std::string& p_layerIdent);
  // A centred segment along the axis, then one along the perpendicular.
  void Ajouter_Croix(const t_vect3& p_pos, const t_vect3& p_NormaleLocale, float p_demitaille,
                     const t_vect3& p_axeNorme, const t_vect3& p_perpNorme, const std::string& p_layerIdent);
  // A segment from p_pos along the axis, then a centred one along the
  // perpendicular.
  void Ajouter_DemiCroix(const t_vect3& p_pos, const t_vect3& p_NormaleLocale, float p_demitaille,
                         const t_vect3& p_axeNorme, const t_vect3& p_perpNorme, const std::string& p_layerIdent);
  // With p_IncludeDetailMark and at least two points: in every mesh, two
  // internal nodes 0.01 and 0.02 from the first point towards the second
  // and the mark line p_ident between them. Otherwise nothing.
  void Ajouter_MailleMarquage(const t_polygone_3d& p_poly, const t_vect3& p_normaleLocale,
                              const std::string& p_ident, bool p_IncludeDetailMark) override;

  // Empties the internal elements of every mesh, or only of those of a
  // split zone.
  void ViderElementsInternes();
  void ViderElementsInternesPanneauxDansZoneRefendue();
  void SetProgressEvent(const t_ProgressEvent& p_ProgressEvent);

 private:
  std::vector<t_3dAdevelopper*> f_maillages;
  // Per mesh, the index there of each node added through the list.
  std::vector<std::vector<int>> f_indicesNoeuds;
};

class t_liste_mizaplat {
 public:
  // One job per mesh of the list, each on a deep copy of the mesh.
  explicit t_liste_mizaplat(const t_liste_3dAdevelopper& p_liste_3dAdevelopper);
  t_liste_mizaplat(const t_liste_mizaplat&) = delete;
  t_liste_mizaplat& operator=(const t_liste_mizaplat&) = delete;

  int Count() const { return static_cast<int>(f_jobs.size()); }
  // The job at an index (std::out_of_range outside the list).
  t_mizaplat& GetMizaplat(int p_indice) const;
  // Frees and removes the job at an index (std::out_of_range outside).
  void supprimerElement(int p_indice);
  // Frees every job, the last first.
  void vider();

  // Develops every job with the usual seam-end angle threshold; a mesh that
  // cannot be developed throws as Developpe.
  void developpe();
  // Every developed panel of every job, in order, written as one NTV
  // cutting file (sizes 5.0 and 2.0), saved safely: a failed save throws
  // std::runtime_error and leaves an existing file as it was.
  void ExportNTV(const std::filesystem::path& p_filename) const;

 private:
  std::vector<std::unique_ptr<t_mizaplat>> f_jobs;
};
