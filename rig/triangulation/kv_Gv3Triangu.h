#pragma once
// Mainsail placement from P, E and the leech (scene kind GEOMAIN): the mast
// rake, the masthead crane, the backstay base, the margins at the boom end
// and the halyard, a foot angle turning the boom about the luff, a sliders
// offset and a tack offset. It measures the roach's clearance under the
// backstay, offers its corners as induced anchors and, when it names a mast
// support, stands its luff against the outline behind the mast. Plan frame:
// x toward the bow (the boom at negative x), y up, the tack at the origin.

#include "rig/triangulation/kv_mesuresTriangu.h"
#include "rig/triangulation/kv_surSupport.h"

#include <memory>
#include <string>

// DESCRIPTION=(P, E, tack to backstay, crane length, crane height, leech,
// clew margin, halyard margin, rake, battens (integer), head length, head
// angle, head twist, boom at 90 degrees (whole), foot angle (degrees),
// support, head convention (integer), clearance luff fraction, clearance
// backstay fraction, halyard point to mast top, sliders offset, tack offset).
class t_ptri_gV3 : public t_ptri_mesures {
 public:
  // Name "NewMainsailGeometry" and the defaults below.
  t_ptri_gV3();
  t_ptri_gV3(const t_ptri_gV3& p_pElt);
  void copie(const t_pElt& p_pElt) override;
  std::unique_ptr<t_pElt> get_copy() const override;
  // Every missing item reads 0; the support name is upper-cased.
  void DES_InitFromLigneDescription(std::string& p_ligne) override;

  float f_P = 10.0f;                // tack to halyard point, along the luff
  float f_E = 3.8f;                 // tack to boom end
  float f_Dist_Amu_Pata = 4.3f;     // tack to the backstay base, along -x
  float f_Dist_PtoTopMast = 0.0f;   // halyard point to the mast top, along the luff
  float f_Long_potence = 0.15f;     // crane, square to the luff toward the boom
  float f_haut_potence = 0.0f;      // kept and written
  float f_long_chute = 10.7f;       // halyard point to boom end
  float f_marge_Ecoute = 0.1f;      // boom end to clew, toward the tack
  float f_marge_Drisse = 0.1f;      // halyard point to head point, down the luff
  float f_quete = 0.0f;             // mast rake, radians
  float f_bome90deg = 0.0f;         // kept and written, a whole number
  float f_incidence = 0.0f;         // foot angle: boom and sail turned about the luff
  float f_SlidersOffset = 0.0f;     // tack and head off the luff, toward the boom
  float f_TackVertOffset = 0.0f;    // tack moved up the luff
  std::int32_t f_NbLattes = 0;      // kept and written
  std::string f_RefSupport;         // mast support element; empty for none
  float f_LuffBackStayEval_LuffPercent = 0.0f;      // tack (0) to head point (1)
  float f_LuffBackStayEval_BackstayPercent = 0.0f;  // backstay base (0) to crane end (1)
};

class t_tri_gv3 : public t_surSupport<t_tri_mesures, t_ptri_gV3> {
 public:
  // Takes the record (not null: std::invalid_argument) and applies it; the
  // foot angle is then given to the base.
  explicit t_tri_gv3(std::unique_ptr<t_ptri_gV3> p_pTri);
  t_tri_gv3(const t_tri_gv3& p_elt) = default;

  t_ptri_gV3& record() { return static_cast<t_ptri_gV3&>(*f_pTri); }
  const t_ptri_gV3& record() const { return static_cast<const t_ptri_gV3&>(*f_pTri); }

  std::unique_ptr<t_element3D> get_copy() const override;
  // No turn for the base (the computation turns the boom), then the base's.
  void ReInitFromParams(bool p_recurse) override;
  // 0 clew, 1 head, 2 crane base, 3 crane end, 4 backstay base, 5 boom end,
  // 6 tack, 7 and 8 tack marks, 9 and 10 clearance points, 11 halyard
  // anchor, 12 halyard mark, 13 and 14 tack and head before the sliders
  // offset, 15 and 16 marks between them; the clearance line only when a
  // fraction exceeds 1e-4. Then the induced anchors "Clew", "Tack",
  // "HeadFwd", "HeadAft", "BackStayPt" when the computation succeeded.
  void CalculerMaillage() override;
  // The tack anchor at the developed length BAS of the support's outline
  // behind the mast, the halyard anchor on the same outline.
  bool PositionnerSurSupport() override;
  // The head twist (property 12), in degrees.
  void UpdateAngleTetiere(float p_AngleTetiereDegre) override;
  // The foot angle (property 14), in degrees; also given to the base.
  void UpdateAngleBordure(float p_AngleBordureDegre) override;

  // Singles 1 P, 2 E, 3 Dist_Amu_Pata, 4 Long_potence, 5 haut_potence,
  // 6 long_chute, 7 marge_Ecoute, 8 marge_Drisse, 9 quete, 10
  // Longueur_corne, 11 Angle_corne, 12 Twist_corne, 13 Bome90deg, 14
  // incidence, 15 LuffBackStayEval_LuffPercent, 16
  // LuffBackStayEval_BackstayPercent, 17 Dist_PtoTopMast, 18 SlidersOffset,
  // 19 TackVertOffset. Read-only, computing first:
  float DistLuffBackStay();
  t_vect3 AmureAvSlidersOffset();
  t_vect3 DrisseAvSlidersOffset();

  // Computed points, valid after a computation.
  t_vect2 f_basePotence;   // crane base
  t_vect2 f_extPotence;    // crane end
  t_vect2 f_basePataras;   // backstay base
  t_vect2 f_LuffPt;        // clearance point on the luff
  t_vect2 f_BackPt;        // clearance point on the backstay
  t_vect2 f_PMark;         // mark at the halyard point
  t_vect3 f_extBome3D;     // boom end
  t_vect3 f_AmureAvOffset;   // tack before the sliders offset
  t_vect3 f_DrisseAvOffset;  // head point before the sliders offset

 protected:
  std::uint8_t codeType() const override { return 34; }
  std::string itemsDescription() const override;
  t_coinsMesures calculerPoints() override;
  bool remettreNonFinisAOrigine() override;
  bool conversionSurArete() const override { return false; }
  std::string messageErreur() const override { return "Mainsail(3) geometry calculation error; invalid input."; }
  float* champIndice(int p_index) override;
};
