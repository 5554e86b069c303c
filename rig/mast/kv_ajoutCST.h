#pragma once
// Entries of one element in the structural model, shared by the mast and
// the spreader: points, points placed relative to others, beams between
// them, and the element's named anchors hung on its nearest node.

#include "geometry/vectors/Kv_decla.h"
#include "scene/elements/UnitCSTFile.h"

#include <string>
#include <vector>

// The frames of an element's entries: `element` places its own coordinates
// (the model's placement, the enclosing frame, the element's position),
// `points` its points (the model's placement alone when the element's
// coordinates are already global).
struct t_reperesCST {
  t_mat44 element;
  t_mat44 points;
};
t_reperesCST reperesCST(const t_suiviCST& p_suivi, const t_mat44& p_repere, const t_mat44& p_position,
                        bool p_positionnementGlobal);

// Adds entries to p_liste, each with p_source as its source; the pointers
// returned stay owned by the list.
class t_ajoutCST {
 public:
  t_ajoutCST(t_CST_listeObject& p_liste, std::string p_source) : f_liste(p_liste), f_source(std::move(p_source)) {}

  t_CST_PTS* point(const std::string& p_nom, int p_nature, const t_vect3& p_pos, bool p_libre);
  // A point at p_decalage from p_base, turning with p_rot.
  t_CST_PTD* relatif(const std::string& p_nom, t_element3D* p_base, const t_vect3& p_decalage, t_CST_PTS* p_rot);
  // The empty entry that separates elements.
  void vide();
  // A beam from p_a to p_b (positions of p_p1 and p_p2, each with its
  // rotation point), its frame the beam's axis with p_travers as the
  // direction across it, between the sections p_s1 and p_s2.
  t_CST_PRL& poutre(const std::string& p_nom, const t_vect3& p_a, const t_vect3& p_b, const t_vect3& p_travers,
                    t_element3D* p_p1, t_element3D* p_r1, t_element3D* p_p2, t_element3D* p_r2, t_CST_SCM* p_s1,
                    t_CST_SCM* p_s2);
  // The point p_pos (in the model) relative to the nearest node of
  // p_noeuds, which holds nodes and their rotation points in pairs; null
  // (nothing added) without nodes.
  t_CST_PTD* relatifAuPlusProche(const std::string& p_nom, const t_vect3& p_pos,
                                 const std::vector<t_element3D*>& p_noeuds);
  // Each named anchor (placed by p_points) so.
  void rattacherAncrages(const t_liste_vect3& p_ancrages, const std::vector<std::string>& p_noms,
                         const t_mat44& p_points, const std::vector<t_element3D*>& p_noeuds);

 private:
  t_CST_listeObject& f_liste;
  std::string f_source;
};
