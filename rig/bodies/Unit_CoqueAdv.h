#pragma once
// The hull drawn through cross-sections along its length (scene kind
// COQUEADV). A section is a closed 2D outline (x across, y up) at a
// longitudinal position p; its point (x, y) is the node (p, y, x) of the
// element's own frame. Between the control sections the hull interpolates
// induced sections with polar splines running along it, then builds one
// polyline per section, triangle strips between neighbours and a cap over
// the first section.

#include "geometry/vectors/Kv_decla.h"
#include "scene/elements/kv_compiDecla.h"
#include "scene/objects/Unit_ElementRig.h"

#include <memory>
#include <string>
#include <vector>

class t_suiviCST;

// One section; the three lists run in parallel.
class t_sectionCoque {
 public:
  void AjouterPoint(const t_vect2& p_point, bool p_EstLisse, bool p_EstNeutre);
  // Appends when p_pos is past the end (or negative).
  void InsererPoint(const t_vect2& p_point, bool p_EstLisse, bool p_EstNeutre, int p_pos);
  // std::out_of_range outside the points.
  void DeletePoint(int p_idPoint);
  void ScaleX(float p_coef);
  void ScaleY(float p_coef);
  void ScaleZ(float p_coef) { f_posLongitudinale *= p_coef; }
  void DepY(float p_dist);
  // Points n-1-i become point i mirrored in x = 0 (with its flags); an odd
  // middle point goes onto x = 0.
  void Symetrise();
  int Count() const { return static_cast<int>(f_listePoints.size()); }
  friend bool operator==(const t_sectionCoque&, const t_sectionCoque&) = default;

  std::vector<t_vect2> f_listePoints;
  std::vector<bool> f_listePointEstLisse;  // the hull runs smoothly through the point lengthwise
  std::vector<bool> f_listePointEstNeutre;  // kept only
  float f_posLongitudinale = 0.0f;
};

// The sections in their order along the hull (ascending or descending).
class t_listeSectionsCoque {
 public:
  int Count() const { return static_cast<int>(f_sections.size()); }
  // std::out_of_range outside the list.
  const t_sectionCoque& GetSection(int p_index) const;
  t_sectionCoque& GetSection(int p_index);
  // Past the last index: appends; otherwise replaces.
  void SetSection(int p_index, const t_sectionCoque& p_section);
  void ajouter(const t_sectionCoque& p_section) { f_sections.push_back(p_section); }
  // Clamped into 0..Count.
  void inserer_section(const t_sectionCoque& p_section, int p_indice);
  void supprimer_section(int p_indice);
  void vider() { f_sections.clear(); }
  void Symetrise();
  void Scale(float p_facteur);
  // Removes the point from every section that has it.
  void DeletePoint(int p_idPoint);
  // Inserts p_posDesiree into section p_idSection after the nearest segment
  // start i (smooth, neutral), and into every other section the midpoint
  // of its points i and i+1 (smooth, not neutral); returns i + 1. A section
  // with fewer than two points (or no such section) changes nothing: 0.
  int AddPoint(int p_idSection, const t_vect2& p_posDesiree);
  // The index at which a section at p_pos goes: i+1 for the last pair
  // (i, i+1) that holds it, else 0.
  void GetIndiceNouvelleSectionAtPos(float p_pos, int& p_indice) const;
  // A copy of section 0 moved to p_pos whose points follow the polar
  // splines through the chains of smooth points along the hull. A point
  // whose chain does not reach the plane keeps section 0's value and is
  // counted in p_nbErreurs. Needs at least one section.
  t_sectionCoque GetNouvelleSectionAtPos(float p_pos, int& p_indice, int* p_nbErreurs = nullptr) const;
  friend bool operator==(const t_listeSectionsCoque&, const t_listeSectionsCoque&) = default;

 private:
  std::vector<t_sectionCoque> f_sections;
};

// The counts a hull's description gives, at most: a description past one is
// refused (ErreurCompteDES) at its line.
inline constexpr std::int32_t kPrecisionMax = 1000;         // induced sections
inline constexpr std::int32_t kAncragesParRailMax = 1000;   // anchors one record spreads along its rail
// Control sections. A hull line is fitted through every section its point
// runs smoothly along, in a time growing as the cube of their number and a
// memory as its square: at this bound a text at the mesh budget fits its
// lines in seconds, at twice it in half a minute.
inline constexpr std::int32_t kSectionsCoqueMax = 200;

// COQUEADV: SECTIONS=(n, p, x, y, smooth, neutral, ...)..., ANCRAGESINDUITS=
// (name, mode, nb, rail1 xyz, rail2 xyz[, inter xyz[, traveller]])...,
// both continued after a "/"; TAILLEANCRAGESINDUITS; DESCRIPTION=(precision).
class t_pCoqueAdv : public t_pElt {
 public:
  t_pCoqueAdv() = default;
  t_pCoqueAdv(const t_pCoqueAdv& p_pElt);
  void copie(const t_pElt& p_pElt) override;
  std::unique_ptr<t_pElt> get_copy() const override;
  void DES_InitFromLigneDescription(std::string& p_ligne) override;
  bool LireParamValueFromLigneFichierDES(t_parametre p_param, std::string& p_ligne, bool& p_suiteSaisie) override;

  // The nodes and facets of the hull's mesh, at most (see the .cpp).
  std::int64_t borneMaillage() const;
  // Both section lists, the anchor records, diago and precision; the
  // common fields stay.
  void TransfertFrom(const t_pCoqueAdv& p_pCoqueAdv);
  // Appends the three default sections and greys the tint.
  void CreerCoqueParDefaut();

  t_listeSectionsCoque f_listeSectionsCoque;
  t_listeSectionsCoque f_listeSectionsCoqueInduites;  // derived, never read
  float diago = 0.01f;
  t_liste_param_ancrage_induit listeParamsAncragesInduits;
  std::int32_t f_PrecisionNbSectionsInduites = 10;
};

// The parameters both hulls read alike: ANCRAGESINDUITS groups (name
// upper-cased, mode, nb, two rail points, then optionally the middle point
// and the traveller) into p_liste, TAILLEANCRAGESINDUITS into p_diago.
// False for any other parameter.
bool LireParamAncragesHull(t_parametre p_param, std::string& p_ligne, bool& p_suiteSaisie,
                           t_liste_param_ancrage_induit& p_liste, float& p_diago);
// The "tailleancragesinduits=" line, then the "ancragesinduits=" line when
// there is a record.
void lignesAncragesHull(const t_liste_param_ancrage_induit& p_liste, float p_diago,
                        std::vector<std::string>& p_lignes);
// The nodes and facets of the markers ConstruireAncragesHull puts.
std::int64_t MaillageAncragesHull(const t_liste_param_ancrage_induit& p_liste);
// The anchors of the records with their markers of size p_diago;
// p_pointsInterieurs also adds each as an interior point. A rail spreads at
// most 1000 anchors whatever its count says.
void ConstruireAncragesHull(t_ElementRig& p_elt, const t_liste_param_ancrage_induit& p_liste, float p_diago,
                            bool p_pointsInterieurs);
// What every rig element adds (t_ElementRig), then two linked points at the
// origin and one relative point per anchor, in the trimming pass only, when
// the element is drawn and a context is given. p_CurrentListeObj must then
// be a structural-model group (std::invalid_argument otherwise).
void CompleterCSTHull(t_ElementRig& p_elt, const t_mat44& p_repere, t_suiviCST* p_suiviCST,
                      t_elt3d_complexe* p_CurrentListeObj, bool p_forTrimmingPreProcess);
// Every node times the distortion, axis by axis.
void DistordreNoeuds(t_liste_vect3& p_noeuds, const t_vect3& p_distorsion);
// What both hulls scale alike: the markers' size p_diago, every rail point
// and traveller of p_liste and, when p_deplacer, the record's position.
void ScaleAncragesHull(t_pElt& p_record, float& p_diago, t_liste_param_ancrage_induit& p_liste, float p_facteur,
                       bool p_deplacer);

class t_CoqueAdv : public t_ElementRig {
 public:
  // Takes the record (not null: std::invalid_argument) and applies it.
  explicit t_CoqueAdv(std::unique_ptr<t_pCoqueAdv> p_pCoqueAdv);
  t_CoqueAdv(const t_CoqueAdv& p_elt);

  t_pCoqueAdv& record() { return *f_pCoqueAdv; }

  void copie(const t_element3D& p_elt) override;
  t_pElt* get_pElt() override { return f_pCoqueAdv.get(); }
  std::unique_ptr<t_element3D> get_copy() const override;
  void Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) override;
  void Scale(float p_facteur, t_element3D* p_elemPosFixe) override;
  void CompleterListeElementCSTFile(const t_mat44& p_repere, t_suiviCST* p_suiviCST,
                                    t_elt3d_complexe* p_CurrentListeObj, bool p_forTrimmingPreProcess) override;
  void CalculerMaillage() override;

  void TransfertFrom(const t_CoqueAdv& p_CoqueAdv);
  // Recomputes the induced sections; "erreur" once per point that could
  // not be placed. Returns how many hull lines it fitted: one a point of
  // the first section for each chain of smooth points an induced section
  // falls in.
  int RecupererSectionsInduites();

  bool f_creerFacettes = true;
  bool f_representeSkeleton = false;

 private:
  std::unique_ptr<t_pCoqueAdv> f_pCoqueAdv;
};
