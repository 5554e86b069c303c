/*
 * Creates the structural model entries of one element and hands them to the model's list. Each
 * entry is stamped with the element's source, and the list takes ownership, so callers hold plain
 * pointers only to link later entries to earlier ones. Nodes and their rotation points therefore
 * come first, then the beams and the anchors that refer to them.
 */
#include "rig/mast/kv_ajoutCST.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/vectors/Vect2d3d.h"
#include "geometry/vectors/VectorMath.h"

#include <cmath>
#include <limits>
#include <memory>

t_reperesCST reperesCST(const t_suiviCST& p_suivi, const t_mat44& p_repere, const t_mat44& p_position,
                        bool p_positionnementGlobal) {
  const t_mat44 B = produitMat44(produitMat44(p_suivi.placement, p_repere), p_position);
  return {B, p_positionnementGlobal ? p_suivi.placement : B};
}

t_CST_PTS* t_ajoutCST::point(const std::string& p_nom, int p_nature, const t_vect3& p_pos, bool p_libre) {
  auto p = std::make_unique<t_CST_PTS>();
  p->source = f_source;
  p->nom = p_nom;
  p->Nature = p_nature;
  p->Pos = p_pos;
  p->Liberte = p_libre ? 1 : 0;
  // Taken before the move, which leaves p null.
  t_CST_PTS* brut = p.get();
  f_liste.AjouterCST(std::move(p));
  return brut;
}

t_CST_PTD* t_ajoutCST::relatif(const std::string& p_nom, t_element3D* p_base, const t_vect3& p_decalage,
                               t_CST_PTS* p_rot) {
  auto p = std::make_unique<t_CST_PTD>();
  p->source = f_source;
  p->nom = p_nom;
  p->lienP = p_base;
  p->lienPr = p_rot;
  p->Pos = p_decalage;
  t_CST_PTD* brut = p.get();
  f_liste.AjouterCST(std::move(p));
  return brut;
}

void t_ajoutCST::vide() {
  auto v = std::make_unique<t_CST_NUL>();
  v->source = f_source;
  f_liste.AjouterCST(std::move(v));
}

t_CST_PRL& t_ajoutCST::poutre(const std::string& p_nom, const t_vect3& p_a, const t_vect3& p_b,
                              const t_vect3& p_travers, t_element3D* p_p1, t_element3D* p_r1, t_element3D* p_p2,
                              t_element3D* p_r2, t_CST_SCM* p_s1, t_CST_SCM* p_s2) {
  // For a beam from (0,0,0) to (0,2,0) with p_travers (1,0,0), T is (0,1,0), N1 is (0,0,-1) and N2
  // is (1,0,0). The second product makes N2 the part of p_travers square to the beam, so p_travers
  // need not be perpendicular, but it must not be parallel to it.
  const t_vect3 T = unitaire(p_b - p_a);
  const t_vect3 N1 = unitaire(produitVectorielVecteurs3d(T, p_travers));
  const t_vect3 N2 = unitaire(produitVectorielVecteurs3d(N1, T));
  auto p = std::make_unique<t_CST_PRL>();
  p->source = f_source;
  p->nom = p_nom;
  p->longueurNaturelle = normeVecteur3d(p_b - p_a);
  const auto q = quaternionDepuisRepere(T, N2, N1);  // (w, x, y, z)
  // The model stores the scalar part last, so (1,0,0,0) becomes (0,0,0,1). A first component that
  // is not finite gives that same unturned quaternion.
  p->quaternion = std::isfinite(q[0]) ? t_vect4{q[1], q[2], q[3], q[0]} : t_vect4{0, 0, 0, 1};
  p->lienP1 = p_p1;
  // A rotation node that is not a t_CST_PTS gives a null link here, without an error.
  p->lienPR1 = dynamic_cast<t_CST_PTS*>(p_r1);
  p->lienP2 = p_p2;
  p->lienPR2 = dynamic_cast<t_CST_PTS*>(p_r2);
  p->lienSec1 = p_s1;
  p->lienSec2 = p_s2;
  t_CST_PRL& brut = *p;
  f_liste.AjouterCST(std::move(p));
  return brut;
}

t_CST_PTD* t_ajoutCST::relatifAuPlusProche(const std::string& p_nom, const t_vect3& p_pos,
                                           const std::vector<t_element3D*>& p_noeuds) {
  if (p_noeuds.size() < 2) return nullptr;
  std::size_t meilleur = 0;
  float dMin = std::numeric_limits<float>::max();
  // Steps over node and rotation point together; an unpaired last entry is ignored.
  for (std::size_t i = 0; i + 1 < p_noeuds.size(); i += 2) {
    const t_vect3 d = p_pos - PositionAbsoluePointCST(p_noeuds[i]);
    const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
    // Squared distances are enough to compare. The strict test keeps the first of two equally near
    // nodes.
    if (d2 < dMin) {
      dMin = d2;
      meilleur = i;
    }
  }
  return relatif(p_nom, p_noeuds[meilleur], p_pos - PositionAbsoluePointCST(p_noeuds[meilleur]),
                 dynamic_cast<t_CST_PTS*>(p_noeuds[meilleur + 1]));
}

void t_ajoutCST::rattacherAncrages(const t_liste_vect3& p_ancrages, const std::vector<std::string>& p_noms,
                                   const t_mat44& p_points, const std::vector<t_element3D*>& p_noeuds) {
  // Stops at the shorter list, so an anchor without a name is not added.
  for (int a = 0; a < p_ancrages.Count() && static_cast<std::size_t>(a) < p_noms.size(); ++a) {
    if (!relatifAuPlusProche(NomPointCST(f_source, p_noms[static_cast<std::size_t>(a)]),
                             transformerPoint3d(p_points, p_ancrages[a]), p_noeuds)) {
      // Null means there is no node pair, which holds for the remaining anchors too.
      return;
    }
  }
}
