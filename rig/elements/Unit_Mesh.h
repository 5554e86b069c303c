#pragma once
// The mesh elements: a ready-made wire mesh whose nodes, cells and facets
// are written out in full in its scene-description block (MESH), or read
// from a DXF file named after the element (DXFMESH).

#include "geometry/polylines3d/kv_polygones3d.h"
#include "geometry/vectors/Kv_decla.h"
#include "scene/elements/kv_Elements_3D.h"
#include "scene/elements/kv_compiDecla.h"
#include "scene/objects/kv_objetsBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// MESH: description=(nodes, cells, facets)/ then, one continued line each,
// "(x, y, z)/" per node, "(k, i1, ..., ik)/" per cell and per facet, and a
// closing "(end)".
class t_pMesh : public t_pElt {
 public:
  t_pMesh() = default;
  t_pMesh(const t_pMesh& p_pElt) = default;
  void copie(const t_pElt& p_pElt) override;
  std::unique_ptr<t_pElt> get_copy() const override;
  // "(end)" is ignored. The counts first, then nodes, cells and facets in
  // that order, as many of each as announced; later lines are ignored. A
  // row reads at most the values its line holds, whatever its own count
  // says, and nothing is reserved ahead of what is read. A cell naming a
  // node outside those read (in its first kIndicesParMaille) throws
  // ErreurCompteDES: the reader refuses the description at that line.
  void DES_InitFromLigneDescription(std::string& p_ligne) override;
  // What building the element from the record costs, in nodes and facets
  // of a generated mesh: its nodes, cells and facets, twice (see the .cpp).
  std::int64_t borneMaillage() const;

  bool f_initok = false;
  std::int32_t f_NbNoeud = 0;
  std::int32_t f_nbMailles = 0;
  std::int32_t f_nbFacettes = 0;
  t_liste_vect3 f_pNoeuds;
  t_Mat_entiers f_pMailles;
  t_Mat_entiers f_pFacettes;
};

class t_Mesh : public t_elementAvecRecord<t_pMesh, t_3dFilaire> {
 public:
  // Longest cell kept; the rest of a longer one is dropped.
  static constexpr int kIndicesParMaille = 9999;

  // Takes the record (not null, and no cell naming a node it lacks:
  // std::invalid_argument) and builds the mesh
  // from it once: the nodes, each cell cut to its first 9,999 indices, each
  // facet of three or more indices as the triangle of its first three (a
  // triangle with an index outside the nodes or without area is skipped).
  // Invalidations keep that mesh.
  explicit t_Mesh(std::unique_ptr<t_pMesh> p_pMesh);
  t_Mesh(const t_Mesh& p_elt) = default;

  std::unique_ptr<t_element3D> get_copy() const override;
  // "[MESH", the common lines, placement, "distorsion=(", the counts of the
  // current mesh, one line per node, cell and facet (node indices only),
  // "(end)", "]".
  void Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) override;
  // The mesh exists from the constructor on: only marks it built.
  void CalculerMaillage() override;
  // Copies of the nodes in order.
  std::unique_ptr<t_polygone_3d> GetPolyNoeuds();
};

// DXFMESH: the folder of the DXF file in "chemin" (as the reader stores it:
// upper case, "\" separators).
class t_pDXFMesh : public t_pElt {
 public:
  t_pDXFMesh() = default;
  t_pDXFMesh(const t_pDXFMesh& p_pElt) = default;
  void copie(const t_pElt& p_pElt) override;
  std::unique_ptr<t_pElt> get_copy() const override;

  std::string chemin;
};

class t_DXFMesh : public t_elementAvecRecord<t_pDXFMesh, t_3dFilaire> {
 public:
  // Longest cell made from one polyline; its further points stay nodes.
  static constexpr int kIndicesParPolyligne = 50000;

  explicit t_DXFMesh(std::unique_ptr<t_pDXFMesh> p_pDXFMesh);
  t_DXFMesh(const t_DXFMesh& p_elt) = default;

  std::unique_ptr<t_element3D> get_copy() const override;
  // "[DXFMESH", the common lines, "chemin=", placement, "dossier=(",
  // "distorsion=(", "]".
  void Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) override;
  // Reads "<chemin>/<name without extension>.dxf" (case-insensitive), else
  // the same name in the file-system root; "chemin" is kept either way.
  // The polylines' points become nodes, each plain polyline one cell, each
  // four-node face two triangles in its colour. A name with a separator or
  // ".." reads nothing; so does a file that is missing or does not read.
  void CalculerMaillage() override;
};
