#pragma once
// The mast (scene kind MAT): a tube bent along a parabolic bend curve, with
// elliptic or drawn cross-sections at several heights. It builds its wire
// mesh (rings and lengthwise lines with facets), a front-face line and the
// anchors other elements bind to: "Anc_0" at the foot, "Anc_1" at the top,
// then every named point. It may stand on a point of another element and
// may take its anchors from a computed, deformed rig.
//
// Local frame: y runs up the mast, the bend bows toward +x, z is the third
// axis. Heights are measured along the bend curve.

#include "geometry/curves/kv_CourbeParabole.h"
#include "geometry/polylines3d/kv_polygones3d.h"
#include "rig/mast/kv_cintreEspar.h"
#include "geometry/vectors/Kv_decla.h"
#include "scene/elements/kv_compiDecla.h"
#include "scene/objects/Unit_ElementRig.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Structural properties of the mast section from one height up.
struct t_sectionProperties {
  float Height = 0.0f;
  float Area = 0.0f;
  float I1 = 0.0f;
  float I2 = 0.0f;
  float I12 = 0.0f;
  float J = 0.0f;
  friend bool operator==(const t_sectionProperties&, const t_sectionProperties&) = default;
};

class t_listeSectionProperties {
 public:
  int Count() const { return static_cast<int>(f_liste.size()); }
  void ajouter(const t_sectionProperties& p_section) { f_liste.push_back(p_section); }
  // std::out_of_range outside the list.
  t_sectionProperties GetSectionProperties(int p_indice) const;
  void supprimer(int p_indice);
  void vider() { f_liste.clear(); }
  friend bool operator==(const t_listeSectionProperties&, const t_listeSectionProperties&) = default;

 private:
  std::vector<t_sectionProperties> f_liste;
};

// The most sections a mast may have; a SECTIONS list past it is refused
// (ErreurCompteDES) at its line.
inline constexpr std::int32_t kSectionsMatMax = 10000;

// MAT: CINTRE=(va %, po %), SECTIONS=(x, y, z[, ox[, oy]])...,
// SECTIONSCUSTOM=(n, x1, y1, ...)... and PROPSECTIONSCUSTOM=(b, i, j)...
// addressing the sections by index (so after SECTIONS),
// ANCRAGESINDUITS=(NAME, x, y, z)..., TAILLEANCRAGESINDUITS, DESCRIPTION.
// List keys go on in the next line after a "/".
class t_pMat : public t_pElt {
 public:
  t_pMat() = default;
  t_pMat(const t_pMat& p_pElt);
  void copie(const t_pElt& p_pElt) override;
  std::unique_ptr<t_pElt> get_copy() const override;
  // The values in the order of the writer. Section properties are read no
  // further than the line holds values, whatever count it gives.
  void DES_InitFromLigneDescription(std::string& p_ligne) override;
  bool LireParamValueFromLigneFichierDES(t_parametre p_param, std::string& p_ligne, bool& p_suiteSaisie) override;
  // The nodes and facets of the mast's mesh.
  std::int64_t borneMaillage() const;

  // The four section lists run in parallel by index.
  std::vector<t_vect3> f_sectionsTube;                  // semi-axes x, y; height z
  std::vector<std::vector<t_vect2>> f_listePolySections;  // drawn outline; empty: the ellipse
  std::vector<bool> f_listeRediscretiseSections;        // resample the drawn outline by rays
  std::vector<t_vect2> f_OffsetSectionsTube;            // section centre off the bend curve
  float f_vaCintre = 0.0f;  // bend depth, fraction of the chord
  float f_poCintre = 0.0f;  // position of the deepest point, fraction
  float diago = 0.01f;      // anchor marker size
  std::vector<t_vect3> listePoints;  // named points: offsets x, y, height z
  std::vector<std::string> listeNoms;  // their names, upper case
  bool f_SpecificLowerConnection = false;
  bool f_SpecificUpperConnection = false;
  t_vect3 f_LowerConnection;  // offsets x, y, height z
  t_vect3 f_UpperConnection;
  std::string f_SpecificLowerConnectionRef;  // named point giving the connection
  std::string f_SpecificUpperConnectionRef;
  std::int32_t f_StructureAttachmentMode = 0;
  std::int32_t f_StructureDeformationMode = 0;
  std::int32_t f_StructureTrackMode = 0;
  float f_StructureYoungCoeff = 1.0f;
  bool f_ExcludedFromTrimmingPreProcess = false;
  t_vect3 f_pt1;              // the reference point last found
  std::string f_RefPt1;       // element the mast stands on, upper case
  std::string f_RefInternePt1;  // that element's anchor, upper case
  t_listeSectionProperties f_sectionsProperties;
  float f_StructureYoungModulusGPa = 70.0f;
  float f_StructureShearModulusGPa = 25.5f;
  float f_StructurePoissonRatio = 0.34f;
  float f_StructureMassDensity = 2700.0f;
};

// The node heights of the structural chain: sorted, neighbours closer than
// 0.01 merged (the highest height always kept), then every gap wider than a
// sixth of the span (a tenth in the beam model) cut into about equal parts.
std::vector<float> HauteursNoeudsCST(std::vector<float> p_hauteurs, bool p_modelePoutres);
// a at ta to b at tb, linearly; a when ta and tb coincide.
float InterpolerDimensionsSection(float p_a, float p_ta, float p_b, float p_tb, float p_t);
// Section properties at height h between record A (at A.Height) and B (at
// B.Height), scaled by the section size S at h against the sizes SA and SB
// of the two sections; A below A's height, B above B's.
t_sectionProperties InterpolerProprietesSection(const t_sectionProperties& p_A, const t_sectionProperties& p_B,
                                                const t_vect2& p_S, const t_vect2& p_SA, const t_vect2& p_SB,
                                                float p_h);

// A drawn section outline moved by p_decalage and brought to p_n points:
// thinned, one point at a time, at the interior point where it turns least
// (the first of equal ones; the last point when no turn can be worked out),
// or filled at the middle of its longest segment (the first of equal ones).
// p_n below 0 throws std::invalid_argument. p_nbVirages, when given, adds
// the turns the thinning worked out: about three a point removed.
std::vector<t_vect2> ContourSectionAjuste(const std::vector<t_vect2>& p_contour, const t_vect2& p_decalage, int p_n,
                                          std::int64_t* p_nbVirages = nullptr);

class t_Mat : public t_ElementRig, public t_cintreConnexions {
 public:
  // Takes the record (not null: std::invalid_argument) and applies it.
  explicit t_Mat(std::unique_ptr<t_pMat> p_pMat);
  // copie: the record and the bend curve, the structural placement; no
  // deformed-rig objects, no front-face line.
  t_Mat(const t_Mat& p_elt);

  t_pMat& record() { return *f_pMat; }
  const t_pMat& record() const { return *f_pMat; }

  // ---- Slots, in order.
  void copie(const t_element3D& p_elt) override;
  t_pElt* get_pElt() override { return f_pMat.get(); }
  std::unique_ptr<t_element3D> get_copy() const override;
  void Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) override;
  void Ecrire_DansfichierDes(std::ostream& p_fichier) override;
  // Common parameters, the reference placement when in a scene, the
  // placement, then the bend curve from the first to the last section.
  void ReInitFromParams(bool p_recurse) override;
  // Also drops the front-face line.
  void invalider() override;
  // Sections, offsets, marker size, named and connection points, and the
  // position unless the mast is the fixed element, times the factor.
  void Scale(float p_facteur, t_element3D* p_elemPosFixe) override;
  void GetRefElementDependants(std::vector<std::string>& p_liste_refs, bool p_recurse) override;
  void GetRefInterneElementDependants(std::vector<std::string>& p_liste_refsInternes, bool p_recurse) override;
  // Index 0 renames the reference element.
  void SetNomRefElementDependant(int p_index, const std::string& p_nouveauNom) override;
  void setListeObjRigDeforme(t_elt3d_complexe* p_ListeObjRigDeforme, const t_mat44& p_MatMiseEnPlaceCST) override;
  void CalculerMaillage() override;
  // The mast as a chain of beams in the structural model, in the one pass
  // its flag names; nothing of its own without an export context or when
  // hidden. Unit_MatStructure.cpp.
  void CompleterListeElementCSTFile(const t_mat44& p_repere, t_suiviCST* p_suiviCST,
                                    t_elt3d_complexe* p_CurrentListeObj, bool p_forTrimmingPreProcess) override;
  // With a structural object list of a deformed rig that holds the point
  // "MAST - ANCHOR", the anchor goes where that point went.
  t_vect3 AjouterAncrageInduit(const std::string& p_nom, const t_vect3& p_ancrage,
                               const t_vect3& p_rotAncrage) override;

  // ---- Others.
  // The front-face line: per ring, its point furthest toward +x.
  const t_polygone_3d& Getpoly3dFaceAvant();
  // Stands the mast on the reference point: false when there is none (or
  // the mast is already placing itself, as a reference back to itself
  // would have it do without end).
  bool PositionnerSurReference();
  // p turned about z by the angle.
  static t_vect3 TournerVecteurZ(const t_vect3& p_vecteur, float p_angle);

  // ---- Geometry.
  // The bend-curve parameter at developed height h, in [0, 1].
  float ParametreCintreAHauteur(float p_hauteur) const;
  // The point at offsets (x, y) and height z; beyond the ends of the bend
  // curve along the end tangent when extrapolating, else at the end.
  t_vect3 PointSurMat(const t_vect3& p_point, bool p_extrapoler) const;
  // One 2D outline of p_n points per section.
  std::vector<std::vector<t_vect2>> CalculerSectionsTube(int p_n) const;
  // p - lower connection, turned about z by the mast's turn.
  t_vect3 RecalerPointMat(const t_vect3& p_point) const;

 private:
  void construireCintre();
  // The connection at one end (lower or upper): its reference point
  // (offset x, height) and its point on the mast.
  t_vect2 connexion(bool p_specifique, t_vect3& p_connexion, std::string& p_ref, const char* p_nomDefaut,
                    t_vect3& p_point, const t_vect3& p_bout);

  std::unique_ptr<t_pMat> f_pMat;
  t_elt3d_complexe* f_ListeObjRigDeforme = nullptr;  // not owned
  t_mat44 f_MatMiseEnPlaceCSTRigDeforme;
  std::unique_ptr<t_polygone_3d> f_poly3dFaceAvant;
  bool f_enConstruction = false;
  bool f_enPositionnement = false;
};
