#pragma once
// The parametric hull (scene kind COQUE): a wire outline drawn from a few
// main dimensions. It is built with x from the stem (x = 0) aft, y up and z
// across, then turned half a turn about y and moved by the reference point,
// so that in the element's own frame the hull runs towards negative x.

#include "rig/bodies/Unit_CoqueAdv.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// Main dimensions; lengths in the scene's unit, rakes in degrees.
struct t_cotesCoque {
  float Long_tot = 9.12f;
  float Larg_bas_Tab_arr = 0.4f;
  float Larg_haut_Tab_arr = 0.92f;
  float Pos_Larg_max = 5.4f;
  float Larg_max = 2.0f;
  float Pos_Pont_max = 4.0f;
  float Pont_max = 0.82f;
  float H_bas_Tab_arr = 0.1f;
  float H_haut_Tab_arr = 0.68f;
  float alpha_Tab = 21.5f;
  float H_bas_Etrave = -0.3f;
  float H_haut_Etrave = 0.91f;
  float alpha_Etrave = 12.0f;
  float InternalPointRefX = 0.0f;
  float InternalPointRefY = 0.0f;
  float InternalPointRefZ = 0.0f;
  // 1: anchor records in the turned frame; 0 (old descriptions): converted
  // when the description line is read.
  std::int32_t NewRefMode = 1;
  friend bool operator==(const t_cotesCoque&, const t_cotesCoque&) = default;
};

// Four values kept with the block; the geometry does not use them.
using t_param_section = std::array<float, 4>;

class t_liste_param_section {
 public:
  int Count() const { return static_cast<int>(f_params.size()); }
  // std::out_of_range outside the list.
  t_param_section GetParam(int p_index) const;
  // Past the last index: appends; otherwise overwrites.
  void SetParam(int p_index, const t_param_section& p_param);
  void supprimer_param(int p_indice);
  void vider() { f_params.clear(); }
  friend bool operator==(const t_liste_param_section&, const t_liste_param_section&) = default;

 private:
  std::vector<t_param_section> f_params;
};

// COQUE: LONGUEUR, SECTIONS=(a, b, c, d)..., ANCRAGESINDUITS as for the hull
// from sections, TAILLEANCRAGESINDUITS, DESCRIPTION=(sixteen dimensions,
// NewRefMode).
class t_pCoque : public t_pElt {
 public:
  t_pCoque() = default;
  t_pCoque(const t_pCoque& p_pElt);
  void copie(const t_pElt& p_pElt) override;
  std::unique_ptr<t_pElt> get_copy() const override;
  // NewRefMode 0 turns the anchor records read so far into the turned frame
  // (x and z negated) and becomes 1.
  void DES_InitFromLigneDescription(std::string& p_ligne) override;
  bool LireParamValueFromLigneFichierDES(t_parametre p_param, std::string& p_ligne, bool& p_suiteSaisie) override;
  // The nodes and facets of the hull's mesh.
  std::int64_t borneMaillage() const;

  t_liste_param_section f_listeParams;
  float f_Longueur = 1.0f;
  float diago = 0.01f;
  t_liste_param_ancrage_induit listeParamsAncragesInduits;
  t_cotesCoque cotes;
};

class t_Coque : public t_ElementRig {
 public:
  // Takes the record (not null: std::invalid_argument) and applies it.
  explicit t_Coque(std::unique_ptr<t_pCoque> p_pCoque);
  t_Coque(const t_Coque& p_elt);

  t_pCoque& record() { return *f_pCoque; }

  void copie(const t_element3D& p_elt) override;
  t_pElt* get_pElt() override { return f_pCoque.get(); }
  std::unique_ptr<t_element3D> get_copy() const override;
  void Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) override;
  // Every length of the record times the factor; the rakes stay.
  void Scale(float p_facteur, t_element3D* p_elemPosFixe) override;
  void CompleterListeElementCSTFile(const t_mat44& p_repere, t_suiviCST* p_suiviCST,
                                    t_elt3d_complexe* p_CurrentListeObj, bool p_forTrimmingPreProcess) override;
  // Sheer and both deck edges of 51 stations, the stem and the four
  // transom edges (8 polylines, no facets), then distortion, the half turn
  // and the anchors.
  void CalculerMaillage() override;

  // Deck length at the stern: the overall length less the transom's rake.
  static float LongueurPontArriere(const t_cotesCoque& p_cotes);

 private:
  std::unique_ptr<t_pCoque> f_pCoque;
};
