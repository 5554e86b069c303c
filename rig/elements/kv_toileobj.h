#pragma once
// Fabric-structure kinds of the scene: the four-corner surface (SURF4P), a
// doubly curved panel stretched between anchors of four rig elements, and
// the catenoid membrane (CATENOIDE), a tent-like surface pulled up to an
// apex ring and held down along a contour of profile splines between
// anchors of other rig elements.

#include "geometry/curves/kv_CourbeParabole.h"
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

// The counts a description gives these meshes, at most: a description
// past one is refused (ErreurCompteDES) at its line.
inline constexpr std::int32_t kRangsMax = 1000;           // surface rows
inline constexpr std::int32_t kPointsCourbeMax = 501;     // surface nodes per curve
inline constexpr std::int32_t kMeridiensMax = 720;        // catenoid meridians
inline constexpr std::int32_t kNoeudsMeridienMax = 501;   // catenoid nodes per meridian

// One edge of the four-corner surface: depth and its position as fractions
// of the chord, and the angle (radians) of the curve's plane.
struct t_courbeSxP {
  float va = 0.0f;
  float po = 0.5f;
  float angle = 0.0f;
  friend bool operator==(const t_courbeSxP&, const t_courbeSxP&) = default;
};

class t_pSurf4P : public t_pElt {
 public:
  t_pSurf4P() = default;
  t_pSurf4P(const t_pSurf4P& p_pElt) = default;
  void copie(const t_pElt& p_pElt) override;
  std::unique_ptr<t_pElt> get_copy() const override;
  // "description=(" for Ha, Ba, C1, C2, Ge depth %, position %, angle in
  // degrees, then PoGeHa %, PoGeBa %, nb_cout, nb_point ")". A nb_point of
  // 1 or less reads as 11.
  void DES_InitFromLigneDescription(std::string& p_ligne) override;
  // The common keys, then "installation" (the eight corner names, as
  // written).
  bool LireParamValueFromLigneFichierDES(t_parametre p_param, std::string& p_ligne, bool& p_suiteSaisie) override;
  // The nodes and facets of the surface's mesh, at most.
  std::int64_t borneMaillage() const;

  std::int32_t nb_cout = 8;    // rows between base and top, at most kRangsMax
  std::int32_t nb_point = 11;  // nodes per curve, at most kPointsCourbeMax
  t_courbeSxP Ha, Ba, C1, C2, Ge;
  float PoGeHa = 0.5f;  // the generatrix starts there on the top edge
  float PoGeBa = 0.5f;  // and ends there on the base edge
  std::string NomH1, NomH2, NomB1, NomB2;
  std::string NomH1Interne, NomH2Interne, NomB1Interne, NomB2Interne;
};

class t_Surf4P : public t_3dFilaire {
 public:
  // Takes the record (not null: std::invalid_argument).
  explicit t_Surf4P(std::unique_ptr<t_pSurf4P> p_pSurf4P);
  t_Surf4P(const t_Surf4P& p_elt);

  t_pSurf4P& record() { return *f_pSurf4P; }
  const t_pSurf4P& record() const { return *f_pSurf4P; }

  void copie(const t_element3D& p_elt) override;
  t_pElt* get_pElt() override { return f_pSurf4P.get(); }
  std::unique_ptr<t_element3D> get_copy() const override;
  // "[SURF4P", the common lines, placement, "description", "installation",
  // "]".
  void Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) override;
  void Ecrire_DansfichierDes(std::ostream& p_fichier) override;
  // NomH1, NomH2, NomB1, NomB2 and their anchors, in this order.
  void GetRefElementDependants(std::vector<std::string>& p_liste_refs, bool p_recurse) override;
  void GetRefInterneElementDependants(std::vector<std::string>& p_liste_refsInternes, bool p_recurse) override;
  void SetNomRefElementDependant(int p_index, const std::string& p_nouveauNom) override;
  // Cells: generatrix, first side, second side, base, the rows from the base
  // up, top; strips from the base to the top.
  void CalculerMaillage() override;

  // The corners of the last computation, (0, 0, 0) before.
  t_vect3 H1, H2, B1, B2;

 private:
  std::unique_ptr<t_pSurf4P> f_pSurf4P;
  // The edges of the last computation; null before.
  std::unique_ptr<t_courbe_parabolik> f_Haut, f_Base, f_Cote1, f_Cote2, f_Generatrice;
  bool f_enCalcul = false;
};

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
  // The nodes and facets of the membrane's mesh, at most.
  std::int64_t borneMaillage() const;

  std::string SommetRef;
  std::string SommetRefInterne;
  t_vect3 Chargement;  // stored only
  float a = 0.0f;       // catenary parameter
  float angleU = 0.0f;  // extent of the regular meridians, radians
  float debV = 0.0f;    // catenary variable at the apex ring
  float Rsommet = 0.0f;
  std::int32_t nLong = 0;  // 0: the explicit angles; at most kMeridiensMax
  std::int32_t NLarg = 0;  // nodes per meridian, at most kNoeudsMeridienMax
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
