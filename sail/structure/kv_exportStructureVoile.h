#pragma once
// The working state of one structural export of a sail, shared by the
// sail's own points, its membrane triangles and its battens for the length
// of the call. Nothing here owns a model object: the model list does, and
// the lists below only borrow what was appended to it.

#include "geometry/matrices/Transform44.h"
#include "geometry/polylists/kv_polygonesListes.h"
#include "sail/structure/kv_reseauLignes.h"
#include "scene/elements/UnitCSTFile.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct t_exportStructureVoile {
  // The context's mode: 1 selects straight battens in pockets,
  // reinforcement triangles and ">" as the name separator.
  std::int32_t mode = 0;
  t_mat44 M = matriceTranslation(t_vect3{});     // sail frame to model
  t_mat44 Minv = matriceTranslation(t_vect3{});  // model to sail frame
  std::int32_t liberte = 1;                      // 0: every new point fixed
  float pas = 0.0f;                              // mesh step
  std::string ident;                             // the sail's identifier
  std::string sep = " ";                         // name separator
  std::filesystem::path cheminTemporaire;        // the triangulator's folder

  t_CST_listeObject* modele = nullptr;  // receives and owns every object

  // The line network in its combined order.
  t_sortieReseau reseau;
  // Entry (first point number of line k + j) is the structural point of
  // point j of line k; a shared point is listed once per line point.
  std::vector<t_CST_PTS*> indexPoints;
  std::vector<t_CST_PTS*> nouveauxPoints;    // made from the lines
  std::vector<t_CST_PTS*> pointsInterieurs;  // made inside panels
  std::vector<t_CST_T3L*> trianglesMembrane;
  // Per batten line, in line order: the sail's points along it.
  std::vector<std::vector<t_CST_PTS*>> pointsLattes;

  // Patch outlines for the fabric of each triangle, with their fabric
  // names and grain directions (zero when a patch has none).
  t_liste_polygone_3d contoursPatches;
  std::vector<std::string> tissusPatches;
  t_liste_vect3 droitFilPatches;
};
