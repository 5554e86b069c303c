#pragma once
// The genoa's measurement record: boat measurements (the tack and top
// reference points, the sheeting track, how the clew is placed) or the edges
// of an existing sail, and optionally the measurement-rule widths.

#include "sail/orders/UnitCommandeRJ.h"

#include <optional>

class t_GeKztRJ : public t_PriseCotesRJ {
 public:
  t_GeKztRJ();
  std::unique_ptr<t_PriseCotesRJ> create() const override { return std::make_unique<t_GeKztRJ>(); }
  bool get_adjustForTargetParameter() const override { return f_B_ClewDefMode == 2; }
  float GetTargetParameterValue() const override { return f_B_ClewDefMode == 2 ? f_B_ClewDefLP : 0.0f; }
  float GetTargetVarToModify() const override { return f_B_ClewDefDistanceRollerToRollerFwd; }
  void SetTargetVarToModify(float p_valeur) override { f_B_ClewDefDistanceRollerToRollerFwd = p_valeur; }
  std::int32_t GetTargetType() const override { return f_B_ClewDefMode == 2 ? 2 : 0; }
  void LoadFromNodeXML(const pugi::xml_node& p_Node) override;
  void SaveToNodeXML(pugi::xml_node p_Node) const override;
  std::string StrTypePC() const override { return "Ge kzt"; }
  // The forestay, the track and the attachment geometry on them (boat
  // measurements), or a forestay from I and J and a clew on the centre
  // line's side (sail measurements; nothing without I and J). Boat
  // measurements set the four computed points, and the solver's lines
  // when the clew is found from a foot length or an LP.
  void SaveToDES(const std::string& p_ident, std::vector<std::string>& p_stringList) override;
  void SaveInfoComplementaires(std::vector<std::string>& p_dest) const override;
  bool getIsBoatMeasurement() const override { return f_ISBOATMEASUREMENT == 1; }
  t_sailEdgesMeasurements getSailEdgesMeasurements() const override;
  // Keeps the rake, I and J and a copy of the front-face polyline.
  void MAJInfoPositionnementGeometry(float p_BAS, float p_MastRake, float p_I, float p_J, float p_MastWidth,
                                     float p_I2, float p_J2, const t_polygone_3d* p_poly3dFaceAvantMat) override;
  // The table fields to their defaults; the computed points stay.
  void raz() override;
  bool IsValid(std::string& p_errors) const override;
  void FillListeExcelVarsPriseCotes(std::vector<std::string>& p_stringList) const override;
  t_valeurVarRJ GetExcelVarsPriseCotesValue(int p_indexVar) const override;

  // The clew the attachment geometry gives with the traveller at p_x along
  // the track from its front end (past either end on the track's line), and
  // the clew margin that puts it the clew height off the track.
  t_vect3 CalculateClewForTraveler(float p_x, float& pv_margeEcoute) const;
  // The clew's distance to f_dichoP1, and to the line through f_dichoP1
  // along f_dichoNorm1.
  float FootForTraveler(float p_x) const;
  float LPForTraveler(float p_x) const;

  // Computed by the scene output, neither stored nor reset.
  t_vect3 f_AncAmure{}, f_AncDrisse{}, f_AncRailAv{}, f_AncRailArr{};
  t_vect3 f_dichoP1{}, f_dichoNorm1{}, f_dichoP2{}, f_dichoNorm2{};

  std::string f_COMMENT;
  std::int32_t f_ISBOATMEASUREMENT = 1;
  std::int32_t f_ISMEASUREDSAIL = 0;
  std::int32_t f_ModeIJPE = 0;
  float f_B_TopToTackRef = 0;
  float f_B_TackToForestayDeckInter = 0;
  float f_B_TOPROLLERFWD = 0;
  float f_B_TOPROLLERAFT = 0;
  float f_B_TACKROLLERFWD = 0;
  float f_B_TACKROLLERAFT = 0;
  float f_B_CENTERLINEROLLERFWD = 0;
  float f_B_CENTERLINEROLLERAFT = 0;
  float f_B_HOUNDTOPDISTANCE = 0;
  float f_B_TACKMARGIN = 0;
  float f_B_HEADMARGIN = 0;
  float f_B_ForestayDeckAttachmentHeight = 0;
  float f_B_SHEETINGANGLE = 0;
  std::int32_t f_B_ClewDefMode = 0;  // 0 traveller on the track, 1 foot length, 2 LP
  float f_B_ClewDefDistanceRollerToRollerFwd = 0;
  float f_B_ClewDefClewMargin = 0;
  float f_B_ClewDefFoot = -1;
  float f_B_ClewDefLP = 0;
  float f_B_ClewDefClewHeight = 0;
  float f_B_ClewDefSheetDir = 0.5f;
  float f_S_LUFF = 0;
  float f_S_LEECH = 0;
  float f_S_FOOT = 0;  // negative when the foot was not measured
  float f_S_LPSAIL = 0;
  float f_M_LUFF = 0;
  float f_M_LP = 0;
  float f_M_HEAD_88 = 0;
  float f_M_78 = 0;
  float f_M_34 = 0;
  float f_M_12 = 0;
  float f_M_14 = 0;

  // From MAJInfoPositionnementGeometry, not stored.
  float f_MastRake = 0;  // degrees
  float f_I = 0;
  float f_J = 0;
  std::optional<t_polygone_3d> f_poly3dFaceAvantMat;

 protected:
  const char* nomClasse() const override { return "t_GeKztRJ"; }
};
