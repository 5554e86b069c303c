#pragma once
// An element that stands in a group for an element owned elsewhere: the
// sail's display group refers to meshes that its shape definition, mould,
// sleeve and plans own, and must not free them when it is emptied. The
// stand-in draws, lists and writes its target with its own placement in
// front; freeing it leaves the target alone. The target must outlive it.

#include <memory>

#include "scene/elements/kv_Elements_3D.h"

class t_refElement3D final : public t_element3D {
 public:
  // Takes the target's secondary-drawing flag, so that a group drawn as one
  // block treats it as it would the target.
  explicit t_refElement3D(t_element3D& p_cible);

  t_element3D& cible() const { return *f_cible; }

  // Searches find the target, placed by the stand-in's parent.
  bool trouve_chgt_repere(const std::string& p_ident, const t_mat44& p_repere, t_mat44& p_resultat) override;
  void trouve_elements_genre(const std::string& p_genre, t_liste_refs_elements_3d& p_liste) override;
  void trouve_elements_identContientString(const std::string& p_String, t_liste_refs_elements_3d& p_liste) override;
  t_element3D* trouve_element(const std::string& p_ident) override;
  bool trouve_chgt_repere_elem(const t_element3D* p_elem, const t_mat44& p_repere, t_mat44& p_resultat) override;
  // A second stand-in for the same target.
  std::unique_ptr<t_element3D> get_copy() const override;
  void glDessiner3d_Mailles(const t_mat44& p_repere, bool p_parentUnlocked) override;
  void glDessiner3d_Facettes(const t_mat44& p_repere, bool p_parentUnlocked, bool p_UseTexture,
                             int p_TextureMode) override;
  void glDessiner3d_FacettesFilaire(const t_mat44& p_repere, bool p_parentUnlocked) override;
  void glDessiner3d_Points(const t_mat44& p_repere, bool p_parentUnlocked) override;
  void glDessiner3d_Normales(const t_mat44& p_repere, bool p_parentUnlocked) override;
  void glDessiner3d_Shadow(const t_mat44& p_repere, const t_vect3& p_dirShadow, const t_vect3& p_dirShadowDec) override;
  void glDessiner3d_Tout(const t_mat44& p_repere, t_ensemble_a_dessiner p_ensembleADessiner, bool p_dessinFilaire,
                         bool p_DessinNormales, bool p_DessinVolume, bool p_DessinMailles, bool p_DessinPoints,
                         bool p_parentUnlocked, bool p_UseTexture, int p_TextureMode) override;
  void EcrireDAT3D(std::ostream& p_stream, bool p_parent) override;
  void EcrireDXF3D(std::ostream& p_stream, bool p_parent) override;
  void EcrireIGS3D(std::ostream& p_stream, bool p_parent, t_liste_polygone_3d& p_listeCourbes,
                   const std::string& p_nom) override;
  void FillListePoly(t_liste_polygone_3d& p_listePoly, t_liste_Color* p_liste_couleurs,
                     const t_mat44& p_repere) override;
  void CompleterListeElementDXF2005(const t_mat44& p_repere, t_blocDxf2005& p_liste, bool p_onlyVisibleElems) override;

 private:
  t_mat44 place(const t_mat44& p_repere) const;

  t_element3D* f_cible;  // not owned
};
