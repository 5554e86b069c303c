#pragma once
// Genoa placement from its stay and its track (scene kind GEOGENOA): the
// stay length, the distances from the stay's deck anchor and mast point to
// both track ends, the margins at the tack and the halyard, the LP, the
// clew height above the track and the sheet aim on the stay. It works in
// the boat's centre plane (x toward the bow, y up, the stay's deck anchor
// at the origin), tells where the sheet crosses the track and the angles at
// the clew toward both track ends, and, when it names a mast support, turns
// its stay so that the mast point lies on the outline in front of the mast.

#include "rig/triangulation/kv_mesuresTriangu.h"
#include "rig/triangulation/kv_surSupport.h"

#include <memory>
#include <string>

// DESCRIPTION=(deck anchor to front track end, to aft track end, mast point
// to front track end, to aft track end, stay, clew height, LP, tack margin,
// halyard margin, deck anchor to shroud base, head length, head angle, head
// twist, foot angle (degrees), support, head convention (integer), sheet
// aim %, sheet-aim mode (integer)).
class t_ptri_genois3 : public t_ptri_mesures {
 public:
  // Name "NewGenoaGeometry" and the defaults below.
  t_ptri_genois3() = default;
  t_ptri_genois3(const t_ptri_genois3& p_pElt);
  void copie(const t_pElt& p_pElt) override;
  std::unique_ptr<t_pElt> get_copy() const override;
  // A missing sheet aim reads 40 %, every other missing item 0; the
  // support name is upper-cased.
  void DES_InitFromLigneDescription(std::string& p_ligne) override;

  float f_Amure_RailAvant = 3.3f;       // deck anchor to the front track end, along -x
  float f_Amure_RailArriere = 4.25f;    // deck anchor to the aft track end
  float f_capelage_RailAvant = 7.2f;    // mast point to the front track end
  float f_capelage_RailArriere = 7.42f; // mast point to the aft track end
  float f_longueur_etais = 7.4f;        // deck anchor to mast point
  float f_marge_Amure = 0.1f;           // deck anchor to tack point, along the stay
  float f_marge_Drisse = 0.1f;          // mast point to head point, along the stay
  float f_hauteur_ecoute = 0.25f;       // clew above the track, square to it
  float f_Lp = 3.43f;                   // stay to clew, square to the stay
  float f_Amure_BasHaubans = 2.1f;      // deck anchor to the shroud base, along -x
  float f_AngleTire = 0.4f;             // sheet aim, a fraction along the stay
  float f_incidence = 0.0f;             // foot angle, radians
  std::string f_RefSupport;             // mast support element; empty for none
  // 0: the aim a fraction of the stay from its deck anchor; other: of the
  // stretch between the tack and head points.
  std::int32_t f_angleTireMode = 1;
};

class t_tri_genois3 : public t_surSupport<t_tri_mesures, t_ptri_genois3> {
 public:
  // Takes the record (not null: std::invalid_argument) and applies it.
  explicit t_tri_genois3(std::unique_ptr<t_ptri_genois3> p_pTri);
  t_tri_genois3(const t_tri_genois3& p_elt) = default;

  t_ptri_genois3& record() { return static_cast<t_ptri_genois3&>(*f_pTri); }
  const t_ptri_genois3& record() const { return static_cast<const t_ptri_genois3&>(*f_pTri); }

  std::unique_ptr<t_element3D> get_copy() const override;
  // The foot angle from the record, then the base's.
  void ReInitFromParams(bool p_recurse) override;
  // The shared computation; then the shroud base and the clew angles, also
  // after an error.
  void calculer_triangulation() override;
  // 0 clew, 1 peak, 2 head, 3 tack, 4 mast point, 5 deck anchor, 6 aft and
  // 7 front track ends, 8 shroud base, 9 a step up the shroud, 10 sheet
  // lead, 11 sheet aim, 12 and 13 marks from the track ends toward the
  // clew, 14 deck mark; when the shroud base is off the deck anchor, 15 to
  // 33 its dashed line toward the mast point. Local coordinates.
  void CalculerMaillage() override;
  // The stay turned about its deck anchor so that its mast point lies on
  // the support's outline in front of the mast, then the sail about its
  // luff by the foot angle.
  bool PositionnerSurSupport() override;
  // The head twist (property 13), in degrees.
  void UpdateAngleTetiere(float p_AngleTetiereDegre) override;
  // The foot angle (property 14), in degrees.
  void UpdateAngleBordure(float p_AngleBordureDegre) override;

  // Singles: 1 Amure_RailAvant, 2 Amure_RailArriere, 3 Capelage_RailAvant,
  // 4 Capelage_RailArriere, 5 longueur_etais, 6 Lp, 7 hauteur_ecoute,
  // 8 Marge_amure, 9 Marge_drisse, 10 Amure_BasHaubans, 11 Longueur_corne,
  // 12 Angle_corne, 13 Twist_corne, 14 incidence, 15 AngleTire. Integer:
  // 16 angleTireMode; reading another index reads 0, writing stores, then
  // invalidates (another index only invalidates).
  std::int32_t GetParamIndiceEntier(int p_index) const;
  void SetParamIndiceEntier(int p_index, std::int32_t p_valeur);

  // Read-only, computing first when needed.
  t_vect2 rail_avant();
  t_vect2 rail_arriere();
  t_vect2 Capelage();
  t_vect2 AncEtai();
  float AngleChRav();
  float AngleChRar();
  float PosEcouteSurRail();

  // Computed plan points, valid after a computation.
  t_vect2 f_rail_avant;      // front track end
  t_vect2 f_rail_arriere;    // aft track end
  t_vect2 f_Capelage;        // stay mast point
  t_vect2 f_AncEtai;         // stay deck anchor
  t_vect2 f_cadenes;         // shroud base
  t_vect2 f_posClewSurRail;  // where the sheet crosses the track
  t_vect2 f_clewDirSurLuff;  // sheet aim on the stay
  float f_AnglChRar = 0.0f;  // leech to the line aft track end - clew, degrees
  float f_AnglChRav = 0.0f;  // leech to the line front track end - clew, degrees
  float f_PosEcouteSurRail = 0.0f;  // sheet lead along the track, a fraction

 protected:
  std::uint8_t codeType() const override { return 37; }
  std::string itemsDescription() const override;
  t_coinsMesures calculerPoints() override;
  bool remettreNonFinisAOrigine() override;
  bool conversionSurArete() const override { return false; }
  std::string messageErreur() const override { return "Genoa(3) geometry calculation error; invalid input."; }
  float* champIndice(int p_index) override;

 private:
  std::int32_t* champIndiceEntier(int p_index);
};
