#include "sail/voile/kv_refElement3D.h"

#include "geometry/matrices/Transform44.h"

t_refElement3D::t_refElement3D(t_element3D& p_cible) : f_cible(&p_cible) {
  // Its lookups answer for its target.
  f_rechercheSimple = false;
  set_identificateur(p_cible.identificateur());
  set_DessinGroupeIsElemSecondaire(p_cible.DessinGroupeIsElemSecondaire());
}

bool t_refElement3D::trouve_chgt_repere(const std::string& p_ident, const t_mat44& p_repere, t_mat44& p_resultat) {
  return f_cible->trouve_chgt_repere(p_ident, place(p_repere), p_resultat);
}

void t_refElement3D::trouve_elements_genre(const std::string& p_genre, t_liste_refs_elements_3d& p_liste) {
  f_cible->trouve_elements_genre(p_genre, p_liste);
}

void t_refElement3D::trouve_elements_identContientString(const std::string& p_String,
                                                          t_liste_refs_elements_3d& p_liste) {
  f_cible->trouve_elements_identContientString(p_String, p_liste);
}

t_element3D* t_refElement3D::trouve_element(const std::string& p_ident) { return f_cible->trouve_element(p_ident); }

bool t_refElement3D::trouve_chgt_repere_elem(const t_element3D* p_elem, const t_mat44& p_repere,
                                             t_mat44& p_resultat) {
  return f_cible->trouve_chgt_repere_elem(p_elem, place(p_repere), p_resultat);
}

std::unique_ptr<t_element3D> t_refElement3D::get_copy() const { return std::make_unique<t_refElement3D>(*f_cible); }

t_mat44 t_refElement3D::place(const t_mat44& p_repere) const { return produitMat44(p_repere, f_position); }

void t_refElement3D::glDessiner3d_Mailles(const t_mat44& p_repere, bool p_parentUnlocked) {
  if (f_aDessiner) f_cible->glDessiner3d_Mailles(place(p_repere), p_parentUnlocked);
}

void t_refElement3D::glDessiner3d_Facettes(const t_mat44& p_repere, bool p_parentUnlocked, bool p_UseTexture,
                                           int p_TextureMode) {
  if (f_aDessiner) f_cible->glDessiner3d_Facettes(place(p_repere), p_parentUnlocked, p_UseTexture, p_TextureMode);
}

void t_refElement3D::glDessiner3d_FacettesFilaire(const t_mat44& p_repere, bool p_parentUnlocked) {
  if (f_aDessiner) f_cible->glDessiner3d_FacettesFilaire(place(p_repere), p_parentUnlocked);
}

void t_refElement3D::glDessiner3d_Points(const t_mat44& p_repere, bool p_parentUnlocked) {
  if (f_aDessiner) f_cible->glDessiner3d_Points(place(p_repere), p_parentUnlocked);
}

void t_refElement3D::glDessiner3d_Normales(const t_mat44& p_repere, bool p_parentUnlocked) {
  if (f_aDessiner) f_cible->glDessiner3d_Normales(place(p_repere), p_parentUnlocked);
}

void t_refElement3D::glDessiner3d_Shadow(const t_mat44& p_repere, const t_vect3& p_dirShadow,
                                         const t_vect3& p_dirShadowDec) {
  if (f_aDessiner) f_cible->glDessiner3d_Shadow(place(p_repere), p_dirShadow, p_dirShadowDec);
}

void t_refElement3D::glDessiner3d_Tout(const t_mat44& p_repere, t_ensemble_a_dessiner p_ensembleADessiner,
                                       bool p_dessinFilaire, bool p_DessinNormales, bool p_DessinVolume,
                                       bool p_DessinMailles, bool p_DessinPoints, bool p_parentUnlocked,
                                       bool p_UseTexture, int p_TextureMode) {
  if (!f_aDessiner) return;
  f_cible->glDessiner3d_Tout(place(p_repere), p_ensembleADessiner, p_dessinFilaire, p_DessinNormales, p_DessinVolume,
                             p_DessinMailles, p_DessinPoints, p_parentUnlocked, p_UseTexture, p_TextureMode);
}

void t_refElement3D::EcrireDAT3D(std::ostream& p_stream, bool p_parent) { f_cible->EcrireDAT3D(p_stream, p_parent); }

void t_refElement3D::EcrireDXF3D(std::ostream& p_stream, bool p_parent) { f_cible->EcrireDXF3D(p_stream, p_parent); }

void t_refElement3D::EcrireIGS3D(std::ostream& p_stream, bool p_parent, t_liste_polygone_3d& p_listeCourbes,
                                 const std::string& p_nom) {
  f_cible->EcrireIGS3D(p_stream, p_parent, p_listeCourbes, p_nom);
}

void t_refElement3D::FillListePoly(t_liste_polygone_3d& p_listePoly, t_liste_Color* p_liste_couleurs,
                                   const t_mat44& p_repere) {
  f_cible->FillListePoly(p_listePoly, p_liste_couleurs, place(p_repere));
}

void t_refElement3D::CompleterListeElementDXF2005(const t_mat44& p_repere, t_blocDxf2005& p_liste,
                                                  bool p_onlyVisibleElems) {
  if (p_onlyVisibleElems && !f_aDessiner) return;
  f_cible->CompleterListeElementDXF2005(place(p_repere), p_liste, p_onlyVisibleElems);
}
