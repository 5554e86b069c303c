#pragma once
// Genoa placement from I, J and LP (scene kind GEOGENOA4): the classic rig
// measures (I, J, the mast rake), the luff available on the forestay with
// its margins, a track given by its distances from the luff's ends, the LP,
// the clew height above the track and the sheet aim. It works in the boat's
// centre plane (x toward the bow, y up, the forestay's deck point at the
// origin) and tells where the sheet crosses the track.

#include "rig/triangulation/kv_mesuresTriangu.h"
#include "rig/triangulation/kv_surSupport.h"

#include <memory>
#include <string>

// DESCRIPTION=(I, J, luff max, luff margin %, strap, strop, tack set, R1,
// R2, D1, D2, clew height, LP, sheet aim %, rake, head length, head angle,
// head twist, foot angle (degrees), support, sheer difference, track from
// the deck (integer), track extension, sheet-aim mode (integer), head
// convention (integer), luff tape offset).
class t_ptri_genois4 : public t_ptri_mesures {
 public:
  // Name "NewGenoaGeometry" and the defaults below.
  t_ptri_genois4() = default;
  t_ptri_genois4(const t_ptri_genois4& p_pElt);
  void copie(const t_pElt& p_pElt) override;
  std::unique_ptr<t_pElt> get_copy() const override;
  // Every missing item reads 0; the support name is upper-cased.
  void DES_InitFromLigneDescription(std::string& p_ligne) override;

  float f_I = 11.8f;                   // forestay's mast point above the mast foot
  float f_J = 4.0f;                    // forestay deck point to the mast foot, along x
  float f_SheerlineHeightDiff = 0.15f; // forestay deck point above the mast foot
  float f_LuffMax = 12.0f;             // luff available above the raw tack
  float f_MargeLuff = 0.012f;          // fraction of the maximum luff left free at the top
  float f_Sangle = 0.04f;              // strap at the tack and at the head
  float f_Estrope = 0.0f;              // tack strop
  float f_TackSet = 0.3f;              // deck point to the raw tack, along the forestay
  float f_R1 = 5.0f;                   // track reference point to the front track point
  float f_R2 = 7.0f;                   // track reference point to the aft track point
  float f_D1 = 11.3f;                  // top of the maximum luff to the front track point
  float f_D2 = 11.6f;                  // top of the maximum luff to the aft track point
  float f_HeightClewPt = 0.4f;         // clew above the track, square to it
  float f_LP = 5.6f;                   // luff line to the clew, square to it
  float f_AngleTire = 0.4f;            // sheet aim, a fraction along the luff
  float f_Quete = 0.0f;                // mast rake, radians
  float f_incidence = 0.0f;            // foot angle, radians
  std::string f_RefSupport;            // named, never stood on
  // 0: the aim a fraction of the maximum luff from the raw tack; other: of
  // the sail's luff between its tack and head points.
  std::int32_t f_angleTireMode = 1;
  // 0: R1 and R2 from the raw tack; other: from the forestay deck point.
  std::int32_t f_refMesureTrackIsDeck = 0;
  float f_trackExt = 0.0f;             // track beyond the aft track point
};

class t_tri_genois4 : public t_surSupport<t_tri_mesures, t_ptri_genois4> {
 public:
  // Takes the record (not null: std::invalid_argument) and applies it.
  explicit t_tri_genois4(std::unique_ptr<t_ptri_genois4> p_pTri);
  t_tri_genois4(const t_tri_genois4& p_elt) = default;

  t_ptri_genois4& record() { return static_cast<t_ptri_genois4&>(*f_pTri); }
  const t_ptri_genois4& record() const { return static_cast<const t_ptri_genois4&>(*f_pTri); }

  std::unique_ptr<t_element3D> get_copy() const override;
  // The foot angle from the record, then the base's.
  void ReInitFromParams(bool p_recurse) override;
  // 0 clew, 1 peak, 2 head, 3 tack, 4 origin, 5 mast foot, 6 mast head,
  // 7 raw tack, 8 top of the maximum luff, 9 top less the margin, 10 and 11
  // track points, 12 sheet lead, 13 sheet aim, 14 to 17 corner marks,
  // 18 and 19 water line, 20 and 21 tack and head before the luff tape
  // offset; with a track extension, 22 and 23 a stop across the aft track
  // point and 24 the extension's end. Local coordinates.
  void CalculerMaillage() override;
  // The head twist (property 18), in degrees.
  void UpdateAngleTetiere(float p_AngleTetiereDegre) override;
  // The foot angle (property 19), in degrees.
  void UpdateAngleBordure(float p_AngleBordureDegre) override;

  // Singles: 1 I, 2 J, 3 LuffMax, 4 MargeLuff, 5 Sangle, 6 Estrope,
  // 7 TackSet, 8 R1, 9 R2, 10 D1, 11 D2, 12 HeightClewPt, 13 LP,
  // 14 AngleTire, 15 Quete, 16 Longueur_corne, 17 Angle_corne,
  // 18 Twist_corne, 19 incidence, 20 SheerlineHeightDiff, 22 trackExt,
  // 24 LuffTapeOffset. Integers: 21 refMesureTrackIsDeck, 23
  // angleTireMode; reading another index reads 0, writing stores, then
  // invalidates (another index only invalidates).
  std::int32_t GetParamIndiceEntier(int p_index) const;
  void SetParamIndiceEntier(int p_index, std::int32_t p_valeur);
  // The sheet lead along the track, a fraction of the track and its
  // extension; computes first when needed.
  float PosEcouteSurRail();

  // Computed plan points, valid after a computation.
  t_vect2 f_origine;
  t_vect2 f_MastFoot;
  t_vect2 f_MastHead;
  t_vect2 f_amureBrute;      // raw tack on the forestay
  t_vect2 f_DrisseBrute;     // top of the maximum luff
  t_vect2 f_DrisseNet;       // top of the luff less the margin
  t_vect2 f_posRav;          // front track point
  t_vect2 f_posRap;          // aft track point
  t_vect2 f_posClewSurRail;  // where the sheet crosses the track
  t_vect2 f_clewDirSurLuff;  // sheet aim on the luff
  t_vect2 f_AmureAvantLuffTapeOffset;
  t_vect2 f_DrisseAvantLuffTapeOffset;
  t_vect2 f_WaterLineBack;
  t_vect2 f_WaterLineFront;
  float f_PosEcouteSurRail = 0.0f;

 protected:
  std::uint8_t codeType() const override { return 67; }
  std::string itemsDescription() const override;
  t_coinsMesures calculerPoints() override;
  bool remettreNonFinisAOrigine() override;
  bool conversionSurArete() const override { return false; }
  std::string messageErreur() const override { return "Genoa(4) geometry calculation error; invalid input."; }
  float* champIndice(int p_index) override;

 private:
  std::int32_t* champIndiceEntier(int p_index);
};
