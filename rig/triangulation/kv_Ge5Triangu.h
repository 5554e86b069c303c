#pragma once
// Genoa placement from 25 boat measurements (scene kind GEOGENOA5): the
// forestay base, chainplates, highest head position, track ends, mast foot
// and backstay base found from tape measures, then the sail's tack, head
// and clew, and a wire sketch of it all. Local frame: x toward the bow,
// y up, z across the boat on the side the off-centre offsets are measured;
// the origin lies below the forestay base.

#include "rig/triangulation/kv_mesuresTriangu.h"

#include <memory>
#include <string>

// DESCRIPTION=(c1 .. c21, luff reduction %, track position, sheet aim %,
// sheet turn (degrees), head length, head angle, head twist (degrees),
// head convention, luff tape offset).
class t_ptri_genois5 : public t_ptri_mesures {
 public:
  // Name "NewGenoaGeometry" and the defaults below.
  t_ptri_genois5() = default;
  t_ptri_genois5(const t_ptri_genois5& p_pElt);
  void copie(const t_pElt& p_pElt) override;
  std::unique_ptr<t_pElt> get_copy() const override;
  // Missing items read 0 (an older record: head convention 0).
  void DES_InitFromLigneDescription(std::string& p_ligne) override;

  float c1_MaxHoist = 9.2f;                       // tack to the highest head position, along the forestay
  float c2_MaxHoistToFrontGenoaTrack = 9.0f;
  float c3_MaxHoistToAftGenoaTrack = 9.2f;
  float c4_MaxHoistToChainplatesAtDeckLevel = 8.95f;
  float c5_Spreader1ToChainplatesAtDeckLevel = 2.0f;  // c5 to c8 kept and written, not used
  float c6_Spreader2ToChainplatesAtDeckLevel = 4.0f;
  float c7_Spreader3ToChainplatesAtDeckLevel = 6.0f;
  float c8_Spreader4ToChainplatesAtDeckLevel = 0.0f;
  float c9_ForedeckLength = 3.0f;                 // forestay base to the mast foot, along x
  float c10_ForestayToChainplates = 3.7f;
  float c11_ForestayToFrontGenoaTrack = 4.0f;
  float c12_ForestayToAftGenoaTrack = 5.0f;
  float c13_ForestayToBackstayAtDeckLevel = 10.0f;  // along x
  float c14_ChainplatesOffCenterLine = 0.9f;
  float c15_FrontGenoaTrackOffCenterLine = 0.93f;
  float c16_AftGenoaTrackOffCenterLine = 0.93f;
  float c17_TackOffset = 0.3f;                    // forestay base to the tack, along the forestay
  float c18_ClewHeightAboveDeck = 0.1f;           // clew above the track, square to it
  float c19_SheerAtBow = 0.7f;                    // height of the forestay base
  float c20_SheerAtMast = 0.6f;                   // height of the chainplates
  float c21_SheerAtAftTrack = 0.6f;               // height of the backstay base
  float c22_LuffReduc = 0.015f;                   // fraction of the highest head position to the tack
  float c23_TrackPos = 0.1f;                      // sheet lead, from the front track end
  float c24_SheetDirVert = 0.4f;                  // sheet aim, a fraction of the luff from the tack
  float c25_SheetDirLat = 0.2617994f;             // sheet turn about the vertical, radians
};

class t_tri_genois5 : public t_tri_mesures {
 public:
  // Takes the record (not null: std::invalid_argument) and applies it.
  explicit t_tri_genois5(std::unique_ptr<t_ptri_genois5> p_pTri);
  t_tri_genois5(const t_tri_genois5& p_elt) = default;

  t_ptri_genois5& record() { return static_cast<t_ptri_genois5&>(*f_pTri); }
  const t_ptri_genois5& record() const { return static_cast<const t_ptri_genois5&>(*f_pTri); }

  std::unique_ptr<t_element3D> get_copy() const override;
  // 22 nodes: 0 clew, 1 peak, 2 head, 3 tack, 4 origin, 5 mast foot,
  // 6 highest head position, 7 forestay base, 8 and 9 track ends, 10 sheet
  // lead, 11 to 14 corner marks, 15 the level below the backstay base,
  // 16 backstay base, 17 chainplates, 18 and 19 the chainplates and the
  // aft track end on the centre line, 20 and 21 tack and head before the
  // luff tape offset. Local coordinates.
  void CalculerMaillage() override;
  // The head twist (property 28), in degrees.
  void UpdateAngleTetiere(float p_AngleTetiereDegre) override;
  // No foot-angle parameter: only the foot angle itself, in degrees.
  void UpdateAngleBordure(float p_AngleBordureDegre) override;

  // Properties 1 to 25 are c1 to c25, 26 Longueur_corne, 27 Angle_corne,
  // 28 Twist_corne, 29 LuffTapeOffset.
  static constexpr int kNbProprietes = 29;

  // Computed points (local frame), valid after a computation.
  t_vect3 f_origine;
  t_vect3 f_TrackPos;        // sheet lead on the track
  t_vect3 f_BackStayBase;
  t_vect3 f_MastFoot;
  t_vect3 f_FrontGenoaTrack;
  t_vect3 f_AftGenoaTrack;
  t_vect3 f_MaxHoistPos;     // highest head position
  t_vect3 f_ChainPlates;
  t_vect3 f_BottomForestay;  // forestay base
  t_vect3 f_AmureAvantLuffTapeOffset;
  t_vect3 f_DrisseAvantLuffTapeOffset;  // before the luff tape offset and the twist

 protected:
  std::uint8_t codeType() const override { return 71; }
  std::string itemsDescription() const override;
  t_coinsMesures calculerPoints() override;
  bool remettreNonFinisAOrigine() override;
  bool conversionSurArete() const override { return true; }
  std::string messageErreur() const override { return "Genoa(5) geometry calculation error; invalid input."; }
  float* champIndice(int p_index) override;
};
