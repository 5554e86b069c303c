#pragma once
// Chord-geometry placement (scene kind GEOCHORD): a sail's corner triangle
// from its own measures, the luff, leech and foot lengths, the head length,
// angle and twist, the margins between corners and the points they hang
// from, and a sheet direction. The triangle is built flat in the element's
// plane (tack anchor at the origin, clew anchor on the negative x axis,
// head above) and, when the element names a mast support
// (t_SupportTriangu), stood against it: a mainsail along the outline behind
// the mast, a genoa from the tack to the outline in front of it.
//
// Lengths are the model's units; angles are radians in memory and degrees
// in the text. Corner and anchor points are in the element's own frame;
// the mesh holds them placed in the scene.

#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/vectors/Kv_decla.h"
#include "rig/triangulation/kv_surSupport.h"
#include "scene/elements/kv_compiDecla.h"
#include "scene/objects/kv_triangu.h"

#include <memory>
#include <string>
#include <vector>

class t_SupportTriangu;

// GEOCHORD: DESCRIPTION=(luff, leech, foot, head length, head angle, head
// twist, foot angle, support, sail type, tack margin, halyard margin, clew
// margin, sheet direction, sheet twist, head convention), angles in degrees.
class t_ptri_cordes : public t_pElt {
 public:
  // Name "NewChordGeometry" and the defaults below.
  t_ptri_cordes();
  t_ptri_cordes(const t_ptri_cordes& p_pElt);
  void copie(const t_pElt& p_pElt) override;
  std::unique_ptr<t_pElt> get_copy() const override;
  // Missing numbers read 0; the two names are upper-cased.
  void DES_InitFromLigneDescription(std::string& p_ligne) override;

  float f_longueur_corne = 0.01f;  // head to peak
  float f_angle_corne = 0.0f;      // radians
  float f_twist_corne = 0.0f;      // radians
  float f_Gu = 10.0f;              // luff
  float f_Ch = 9.5f;               // leech
  float f_Bo = 3.4f;               // foot
  float f_marge_Amure = 0.0f;      // tack to tack anchor, along the luff
  float f_marge_Drisse = 0.0f;     // head to halyard anchor, along the luff
  float f_marge_Ecoute = 0.0f;     // clew to clew anchor
  float f_dirEcoute = 0.0f;        // where the sheet aims, a fraction of the luff from the tack
  float f_twistEcoute = 0.0f;      // radians; kept and written, not used here
  float f_incidence = 0.0f;        // foot angle: turn about the luff, radians
  std::string f_RefSupport;        // mast support element; empty for none
  std::string f_RefTypeVoile;      // "MAINSAIL" or "GENOA", any case
  // 0: head angle and twist in the older convention, converted (and this
  // set to 1) at the next computation; 1: the current convention.
  std::int32_t f_ModeCalculCorne = 1;
};

// The message that names the values a chord triangle could not be built
// from, numbers with five decimals.
std::string MessageErreurCordes(const t_ptri_cordes& p);

class t_tri_Cordes : public t_surSupport<t_triangulation, t_ptri_cordes> {
 public:
  // Takes the record (not null: std::invalid_argument) and applies it.
  explicit t_tri_Cordes(std::unique_ptr<t_ptri_cordes> p_pTri);
  t_tri_Cordes(const t_tri_Cordes& p_elt) = default;

  t_ptri_cordes& record() { return static_cast<t_ptri_cordes&>(*f_pTri); }
  const t_ptri_cordes& record() const { return static_cast<const t_ptri_cordes&>(*f_pTri); }

  // ---- Slots, in the order of the kind.
  std::unique_ptr<t_element3D> get_copy() const override;
  void Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) override;
  // The same block in a text file, as the ready-made kinds write theirs.
  void Ecrire_DansfichierDes(std::ostream& p_fichier) override;
  // The foot angle from the record, then the base's (which places the
  // element on its support, or from its own parameters in a scene).
  void ReInitFromParams(bool p_recurse) override;
  // The corners dropped; outside an update bracket the element re-places
  // itself at once.
  void invalider() override;
  // Nodes 0 clew, 1 peak, 2 head, 3 tack, 4 tack anchor, 5 halyard anchor,
  // 6 clew anchor in scene coordinates; the outline and the three margin
  // lines. No anchors of its own.
  void CalculerMaillage() override;
  void EndUpdate() override;
  // Lengths that close no triangle, a foot of no length or a point that is
  // not finite show the computation-error message through the platform's
  // dialogs and keep the previous corners; the element counts as computed.
  void calculer_triangulation() override;
  bool PositionnerSurSupport() override;
  // Names "LONGUEUR_CORNE", "ANGLE_CORNE", "TWIST_CORNE", "GU", "CH", "BO",
  // "INCIDENCE", exactly; 0 / nothing for any other. No invalidation.
  float valeurParam(const std::string& p_param) override;
  void modifParam(const std::string& p_param, float p_val) override;
  // The head twist, in degrees.
  void UpdateAngleTetiere(float p_AngleTetiereDegre) override;
  // The foot angle, in degrees.
  void UpdateAngleBordure(float p_AngleBordureDegre) override;
  void GetInfosTetieres(float& pv_longueurCorne, float& pv_angleCorne, float& pv_twistCorne) override;

  // Indexed fields: 1 CordeGu, 2 CordeCh, 3 CordeBo, 4 Longueur_corne,
  // 5 Angle_corne, 6 Twist_corne, 7 Incidence. Reading outside reads 0;
  // writing invalidates (outside 1..7, only that).
  float GetParamIndice(int p_index) const;
  void SetParamIndice(int p_index, float p_valeur);
  float CordeGu() const { return GetParamIndice(1); }
  float CordeCh() const { return GetParamIndice(2); }
  float CordeBo() const { return GetParamIndice(3); }
  float Longueur_corne() const { return GetParamIndice(4); }
  float Angle_corne() const { return GetParamIndice(5); }
  float Twist_corne() const { return GetParamIndice(6); }
  float Incidence() const { return GetParamIndice(7); }

  // Luff, leech, foot, head length, head angle, head twist, foot angle;
  // then invalidates.
  void SetParams(float p_Gu, float p_Ch, float p_Bo, float p_longueurCorne, float p_angleCorne, float p_twistCorne,
                 float p_incidence);
  // The measures of a sail triangle (tack, head, clew, peak), the head
  // angle and twist measured at the head, and a foot angle of 0.
  void Adapte(const t_triangle& p_triangle);

 private:
  float* champIndice(int p_index);
  // The support this element names, when it is one; null otherwise.
  t_SupportTriangu* support();
};

// The support p_elt depends on first, recomputed when needed; null when it
// has none, is no mast support or cannot give its own change of frame.
t_SupportTriangu* SupportQualifie(t_element3D& p_elt);

// Placement of a sail's anchors on a mast support, for every kind that
// stands a triangle on one. p_A and p_H are the tack and halyard anchors
// in the plane of the element. Each returns the placement in the scene
// before the turn about the luff by the foot angle.
// A mainsail: the tack anchor at the developed length BAS of the outline
// behind the mast, the halyard anchor where the circle of the anchors'
// distance meets that outline (its last point when it does not).
t_mat44 PlacementGrandVoileSurSupport(t_SupportTriangu& p_support, const t_mat44& p_repereSupport, const t_vect2& p_A,
                                      const t_vect2& p_H);
// A genoa: turned about the tack anchor so that the halyard anchor, at
// p_longueur from it, meets the outline in front of the mast (or, when it
// does not, the raked mast line J behind the tack).
t_mat44 PlacementGenoisSurSupport(t_SupportTriangu& p_support, const t_mat44& p_repereSupport, const t_vect2& p_A,
                                  const t_vect2& p_H, float p_longueur);
