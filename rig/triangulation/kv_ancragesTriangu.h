#pragma once
// Attachment-geometry placement (scene kind GEOATTACH): a sail's corners
// from the rig points it hangs from. Tack, halyard and clew anchors (and a
// peak anchor for a gaff) are named anchors of other elements; margins
// (shackles, lashings, sheets), forestay turns and twists, a sheet
// direction and twist and a sliders offset turn them into tack, head, clew
// and peak. The element also trims the clew from chords, solves margins
// for wanted chords, measures margins back from points, and puts its
// trimmer cables into a structural model.
//
// Lengths are the model's units; angles are radians in memory and degrees
// in the text. After a computation the element's placement is the sail
// frame (clew at the origin, x toward the tack, z square to the sail) and
// its corners and anchors are stored in that frame; its mesh and its
// anchors "Clew", "Tack", "HeadFwd", "HeadAft" are in scene coordinates.

#include "geometry/vectors/Kv_decla.h"
#include "scene/elements/kv_compiDecla.h"
#include "scene/objects/kv_triangu.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

class t_CST_listeObject;
class t_suiviCST;

// GEOATTACH: DESCRIPTION=(tack, head and clew elements, head length, angle
// and twist, tack, halyard and clew margins, sheet direction, sheet twist,
// tack, head and clew anchor names, support, foot angle, forestay top angle
// and twist, bottom angle and twist, peak element, peak anchor name, peak
// margin, its angle and twist, sliders offset), angles in degrees.
class t_ptri_ancrages : public t_pElt {
 public:
  // Name "NewAnchorageGeometry" and the defaults below.
  t_ptri_ancrages();
  t_ptri_ancrages(const t_ptri_ancrages& p_pElt);
  void copie(const t_pElt& p_pElt) override;
  std::unique_ptr<t_pElt> get_copy() const override;
  // The 26 items from the first "(": texts upper-cased, missing items empty
  // or 0.
  void DES_InitFromLigneDescription(std::string& p_ligne) override;
  // The 26 items as written, without the parentheses.
  std::string GetLigneDescription() const;

  std::string f_RefEc;  // element holding the clew anchor
  std::string f_RefDr;  // halyard
  std::string f_RefAm;  // tack
  std::string f_RefCo;  // peak; empty for a sail without one
  std::string f_RefInterneEc;  // anchor names within those elements
  std::string f_RefInterneDr;
  std::string f_RefInterneAm;
  std::string f_RefInterneCo;
  float f_longueur_corne = 0.01f;  // head to peak without a peak anchor
  float f_angle_corne = 0.0f;
  float f_twist_corne = 0.0f;
  float f_marge_Amure = 0.0f;   // tack anchor to tack, along the luff
  float f_marge_Drisse = 0.0f;  // halyard anchor to head, along the luff
  float f_marge_Ecoute = 0.0f;  // clew anchor to clew
  float f_dirEcoute = 0.5f;     // where the sheet aims: 0 the tack, 1 the head
  float f_twistEcoute = 0.0f;   // sheet turned about the luff direction
  float f_marge_Corne = 0.0f;   // peak anchor to peak
  float f_angle_marge_corne = 0.0f;
  float f_twist_marge_corne = 0.0f;
  std::string f_RefSupport;  // kept and written only
  float f_incidence = 0.0f;  // foot angle
  float f_SlidersOffset = 0.0f;  // luff points off the luff line, toward the clew
  float f_ForestayTopAngle = 0.0f;
  float f_ForestayTopTwist = 0.0f;
  float f_ForestayBottomAngle = 0.0f;
  float f_ForestayBottomTwist = 0.0f;
};

// ---- The corner routines, also used by the records that write this kind.

// Tack and head before the sliders offset (p_drisseAvant, p_amureAvant), the
// luff direction u = unit(H - A), and both after the offset and the head
// twist, from the anchors A (tack), H (halyard), C (clew), K (peak).
void CalculerPointsGuindantAncrages(const t_vect3& A, const t_vect3& H, const t_vect3& C, const t_vect3& K,
                                    const t_ptri_ancrages& p, t_vect3& pv_drisseAvant, t_vect3& pv_amureAvant,
                                    t_vect3& pv_u, t_vect3& pv_drisse, t_vect3& pv_amure);
// The clew: the sheet from C aims at the luff point at p_dirEcoute of the
// luff from T, takes p_marge, and turns by -p_twistEcoute about u.
t_vect3 CalculerPointEcouteAncrages(const t_vect3& C, const t_vect3& T, const t_vect3& Hd, float p_twistEcoute,
                                    float p_marge, float p_dirEcoute, const t_vect3& u);
// The anchor p_nomAncrage of the element p_nomElement, placed by the change
// of frame to that element times p_repere; the zero vector for an empty
// element name; the element's origin when it has no such anchor.
t_vect3 PointAncrageElement(const std::string& p_nomElement, const std::string& p_nomAncrage, t_element3D* p_scene,
                            const t_mat44& p_repere);
// Tack and head moved by the offset square to the luff toward the clew
// anchor (toward the peak anchor for the head, when there is one; otherwise
// turned by the head twist about the luff).
void DecalerSlidersAncrages(const t_vect3& p_amure, const t_vect3& p_drisse, const t_vect3& C, const t_vect3& K,
                            float p_offset, float p_twistCorne, const std::string& p_refCorne, t_vect3& pv_amure,
                            t_vect3& pv_drisse);
// The inverse of CalculerPointEcouteAncrages: margin, sheet direction and
// sheet twist that put the clew at Q.
void MesurerPointEcoute(const t_vect3& T, const t_vect3& Hd, const t_vect3& Q, const t_vect3& C, const t_vect3& u,
                        float& pv_marge, float& pv_dirEcoute, float& pv_twistEcoute);

// The computation's messages.
inline constexpr const char* kMessageErreurAncrages = "Anchorage geometry calculation error; invalid input.";
inline constexpr const char* kMessageErreurReglageAncrages = "Anchorage geometry trimming error; invalid input.";

class t_tri_ancrages : public t_triangulation {
 public:
  // Takes the record (not null: std::invalid_argument) and applies it.
  explicit t_tri_ancrages(std::unique_ptr<t_ptri_ancrages> p_pTri);
  t_tri_ancrages(const t_tri_ancrages& p_elt) = default;

  t_ptri_ancrages& record() { return static_cast<t_ptri_ancrages&>(*f_pTri); }
  const t_ptri_ancrages& record() const { return static_cast<const t_ptri_ancrages&>(*f_pTri); }

  // Tack and head before the sliders offset, in the element's frame.
  t_vect3 f_AmureAvantSlidersOffset;
  t_vect3 f_DrisseAvantSlidersOffset;

  // ---- Slots, in the order of the kind.
  std::unique_ptr<t_element3D> get_copy() const override;
  void Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) override;
  void Ecrire_DansfichierDes(std::ostream& p_fichier) override;
  // Tack, halyard, clew elements, then the peak's when there is one.
  void GetRefElementDependants(std::vector<std::string>& p_liste_refs, bool p_recurse) override;
  // The four anchor names, always.
  void GetRefInterneElementDependants(std::vector<std::string>& p_liste_refsInternes, bool p_recurse) override;
  // 0 tack, 1 halyard, 2 clew, 3 peak element; other indexes change nothing.
  void SetNomRefElementDependant(int p_index, const std::string& p_nouveauNom) override;
  // Nodes in scene coordinates: 0 clew, 1 peak, 2 head, 3 tack, 4 clew
  // anchor, 5 halyard anchor, 6 tack anchor, 7 and 8 tack and head before
  // the offset, then the corner marks; the four corner anchors. Nothing for
  // an invalid placement.
  void CalculerMaillage() override;
  // Anchors that coincide make the placement invalid, silently. A point
  // that comes out not finite (or a sail frame that cannot be inverted)
  // shows the computation-error message through the platform's dialogs and
  // keeps the former points, placement and record; the element then stays
  // uncomputed. Without a clew, tack or halyard element: nothing.
  void calculer_triangulation() override;
  bool PositionnerSurSupport() override { return false; }
  void UpdateAngleTetiere(float p_AngleTetiereDegre) override;
  void UpdateAngleBordure(float p_AngleBordureDegre) override;
  // The record's head measures without a peak anchor; otherwise measured
  // on the computed corners.
  void GetInfosTetieres(float& pv_longueurCorne, float& pv_angleCorne, float& pv_twistCorne) override;

  // Indexed properties 1 to 16 (Longueur_corne, Angle_corne, Twist_corne,
  // marge_Amure, marge_Drisse, marge_Ecoute, dirEcoute, twistEcoute,
  // ForestayTopAngle, ForestayTopTwist, ForestayBottomAngle,
  // ForestayBottomTwist, marge_Corne, angle_marge_Corne, twist_marge_Corne,
  // SlidersOffset). Reading outside reads 0; writing stores, then
  // invalidates (outside, only invalidates).
  float GetParamIndice(int p_index) const;
  void SetParamIndice(int p_index, float p_valeur);

  // Trimming: the clew set from the foot chord and a sheeting angle about
  // the luff made square to the boat's fore-and-aft axis, optionally on the
  // leech chord from the peak; clew mode -1 turns the boom frame
  // p_nom_BOOM_REF, 1 and 2 measure the sheet from the clew, 3 first takes
  // the clew anchor p_ClewPoint_Elem / p_ClewPoint_PtInterne. A clew that is
  // not finite shows the trimming-error message and changes nothing.
  void RegleTriangulation(const t_vect3& p_axeBateauAvAr, const t_vect3& p_axeBateauVertical, float p_FootChord,
                          bool p_adjustTwistCorne, float p_twistCorne, bool p_adjustLongueurCorne,
                          float p_LongueurCorne, int p_modeAjustementEcoute, const std::string& p_nom_BOOM_REF,
                          const std::string& p_ClewPoint_Elem, const std::string& p_ClewPoint_PtInterne,
                          float p_sheetingAngle, float p_LeechChord, bool p_adjustClewHeightWithLeechChord);
  // Halyard margin, clew margin, sheet direction and twist that give the
  // wanted chords on the stored anchors (up to 11 sheet twists, each 0.9 of
  // the last). Halyard and clew margins below 1e-6 first become 0.001. No
  // value that is not finite is ever stored.
  void UpdateMargeDrisseEtEcoutePourObtenirTriangu(float p_FootChord, float p_LuffChord, float p_LeechChord,
                                                   float p_twistCorne);
  // Margins, forestay angles and twists, sheet and peak values that put the
  // corners at the given points; written straight into the record, without
  // invalidating.
  void CalculateMargins(const t_vect3& A, const t_vect3& H, const t_vect3& K, const t_vect3& C, const t_vect3& T,
                        const t_vect3& Hd, const t_vect3& P, const t_vect3& Q);

  // ---- Trimmer cables in a structural model (kv_ancragesTrianguCST.cpp).
  // Each corner to its anchor, in p_CurrentListeObj; the sail's points come
  // from p_ListeObjAncrage (codes -5 tack, -2 head, -4 clew, 2 luff). The
  // luff cable named by the context for the slot gets the sail's luff
  // points. Margins below 1e-6 bring a warning; the objects are written all
  // the same.
  void CompleterListeElementCSTFile2(const t_mat44& p_repere, t_suiviCST& p_suiviCST,
                                     t_CST_listeObject& p_CurrentListeObj, t_CST_listeObject& p_ListeObjAncrage,
                                     bool p_isGenoa);
  // The same trimmers in the boat's model, attached to the sail through a
  // segment list and a slider in the sail's model.
  void CompleterListeElementCSTFileQuorin(const t_mat44& p_repere, t_suiviCST& p_suiviCSTBoat,
                                          t_CST_listeObject& p_CurrentListeObjBoat,
                                          t_CST_listeObject& p_ListeObjAncrage, bool p_isGenoa,
                                          t_suiviCST& p_suiviCSTVoile, t_CST_listeObject& p_CurrentListeObjVoile);
  // The boat's half: a rig attachment point and its segment list per corner.
  void CompleterListeElementCSTFileQuorin_M2A(const t_mat44& p_repere, t_suiviCST& p_suiviCSTBoat,
                                              t_CST_listeObject& p_CurrentListeObjBoat);
  // The sail's half: per corner whose segment list the boat's half made, a
  // trimmer from the sail's corner to an attachment sliding on it.
  void CompleterListeElementCSTFileQuorin_M2B(const t_mat44& p_repere, t_suiviCST& p_suiviCSTVoile,
                                              t_CST_listeObject& p_CurrentListeObjVoile,
                                              t_CST_listeObject& p_ListeObjAncrage, bool p_isGenoa,
                                              t_suiviCST& p_suiviCSTBoat, t_CST_listeObject& p_CurrentListeObjBoat);

 private:
  float* champIndice(int p_index);
  // Clew, tack, halyard anchors (in the scene) after the placement from the
  // record; the peak anchor with it.
  void LirePointsAncrages(t_vect3& C, t_vect3& A, t_vect3& H, t_vect3& K);
  bool f_enCalcul = false;  // a computation under way
};
