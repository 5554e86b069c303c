#pragma once
// Fabric-structure kinds of the scene: the catenoid membrane (CATENOIDE), a
// tent-like surface pulled up to an apex ring and held down along a contour
// of profile splines between anchors of other rig elements.

#include "geometry/vectors/Kv_decla.h"
#include "scene/elements/kv_Elements_3D.h"
#include "scene/elements/kv_compiDecla.h"

#include <memory>
#include <string>
#include <vector>

// The position, in the scene's coordinates, of the named induced anchor of
// p_elem (names compared ignoring case). (0, 0, 0) for a null element, one
// the scene cannot place, an element that is not a rig element or a name it
// does not have. p_demandeur, the element asking, is never recomputed from
// here: an element that names itself would otherwise build without end.
t_vect3 PositionAncrageInduitDansRepere(t_element3D* p_scene, t_element3D* p_elem, const std::string& p_nom,
                                        const t_element3D* p_demandeur);

// One contour curve, from its corner to the next corner.
struct t_courbeProSpli {
  std::string NomAncra;         // element of the start corner
  std::string NomAncraInterne;  // its induced anchor
  float va = 0.0f;              // camber, percent of the chord
  float po = 0.0f;              // draft position, percent of the chord
  float angle = 0.0f;           // plane angle, radians
  float tav = 0.0f;             // entry fullness, percent
  float tar = 0.0f;             // exit fullness, percent
  friend bool operator==(const t_courbeProSpli&, const t_courbeProSpli&) = default;
};
using t_listeCourbeProSpli = std::vector<t_courbeProSpli>;

class t_pCatenoide : public t_pElt {
 public:
  t_pCatenoide() = default;
  t_pCatenoide(const t_pCatenoide& p_pElt) = default;
  void copie(const t_pElt& p_pElt) override;
  std::unique_ptr<t_pElt> get_copy() const override;
  // "description=(a, angleU in degrees, debV, Rsommet, nLong, NLarg, apex
  // element, apex anchor)"; names upper-cased.
  void DES_InitFromLigneDescription(std::string& p_ligne) override;
  // The common keys, then "sections" (meridian angles in degrees), "contour"
  // (records of two names and five numbers, the angle in degrees) and
  // "chargement" (three numbers). The two lists go on over lines ending
  // with "/".
  bool LireParamValueFromLigneFichierDES(t_parametre p_param, std::string& p_ligne, bool& p_suiteSaisie) override;

  std::string SommetRef;
  std::string SommetRefInterne;
  t_vect3 Chargement;  // stored only
  float a = 0.0f;       // catenary parameter
  float angleU = 0.0f;  // extent of the regular meridians, radians
  float debV = 0.0f;    // catenary variable at the apex ring
  float Rsommet = 0.0f;
  std::int32_t nLong = 0;  // 0: the explicit angles
  std::int32_t NLarg = 0;  // nodes per meridian
  t_listeCourbeProSpli LstInputContour;
  std::vector<float> LstAnglesCout;  // radians
  float SurfaceDev = 0.0f;
  float SurfaceExpo = 0.0f;
  float ResultChar = 0.0f;
  // Fixed when an element is built from the record.
  float translav = 0.0f;
  std::int32_t nPtsU = 0;
  std::int32_t nPtsV = 0;
};

class t_Catenoide : public t_3dFilaire {
 public:
  // Takes the record (not null: std::invalid_argument), applies it and fixes
  // translav, nPtsU and nPtsV from it.
  explicit t_Catenoide(std::unique_ptr<t_pCatenoide> p_pCatenoide);
  t_Catenoide(const t_Catenoide& p_elt);

  t_pCatenoide& record() { return *f_pCatenoide; }
  const t_pCatenoide& record() const { return *f_pCatenoide; }
  // The closed contour in scene coordinates, the mesh built first.
  const std::vector<t_vect3>& contour() {
    RecalculerSiNecessaire();
    return f_contour;
  }

  void copie(const t_element3D& p_elt) override;
  t_pElt* get_pElt() override { return f_pCatenoide.get(); }
  std::unique_ptr<t_element3D> get_copy() const override;
  // "[CATENOIDE", the common lines, placement, "description", "sections"
  // (when there are explicit angles), "contour" (when there are records),
  // "chargement", "]": what the record's reader reads back.
  void Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) override;
  void Ecrire_DansfichierDes(std::ostream& p_fichier) override;
  // The apex element, then the element of every contour record.
  void GetRefElementDependants(std::vector<std::string>& p_liste_refs, bool p_recurse) override;
  void GetRefInterneElementDependants(std::vector<std::string>& p_liste_refsInternes, bool p_recurse) override;
  void SetNomRefElementDependant(int p_index, const std::string& p_nouveauNom) override;
  void CalculerMaillage() override;

 private:
  std::unique_ptr<t_pCatenoide> f_pCatenoide;
  std::vector<t_vect3> f_contour;
  bool f_enCalcul = false;
};
