#pragma once
// The asymmetric spinnaker's measurement record: distances between the tack
// point, the halyard and the sheet block on the boat, the head and margins,
// how the clew is found (by sail area or foot length), or the edges of an
// existing sail.

#include "sail/orders/UnitCommandeRJ.h"

#include <optional>

class t_AsyKztRJ : public t_PriseCotesRJ {
 public:
  t_AsyKztRJ();
  std::unique_ptr<t_PriseCotesRJ> create() const override { return std::make_unique<t_AsyKztRJ>(); }
  // The outer adjustment varies the clew margin until the sail area (mode 0)
  // or the foot length (mode 1) is reached.
  bool get_adjustForTargetParameter() const override { return true; }
  float GetTargetParameterValue() const override;
  float GetTargetVarToModify() const override { return f_MargeEcoute; }
  void SetTargetVarToModify(float p_valeur) override { f_MargeEcoute = p_valeur; }
  std::int32_t GetTargetType() const override { return f_ClewDefinitionMode == 1 ? 1 : 0; }
  float GetTargetSeuil() const override { return f_ClewDefinitionMode == 0 ? 0.01f : 0.001f; }
  void LoadFromNodeXML(const pugi::xml_node& p_Node) override;
  void SaveToNodeXML(pugi::xml_node p_Node) const override;
  std::string StrTypePC() const override { return "Asy/Gen"; }
  // Tack, head and clew anchors from the distances between the tack point,
  // the halyard and the sheet block (boat measurements) or from the rig's
  // spinnaker dimensions (sail measurements: nothing without them), a
  // bowsprit from the stem to the tack point, and the attachment geometry.
  void SaveToDES(const std::string& p_ident, std::vector<std::string>& p_stringList) override;
  void SaveInfoComplementaires(std::vector<std::string>& p_dest) const override;
  bool getIsBoatMeasurement() const override { return f_ISBOATMEASUREMENT == 1; }
  t_sailEdgesMeasurements getSailEdgesMeasurements() const override;
  // Keeps the rake, mast width, J, the spinnaker hoist and tack distance
  // (I and J stand in when those are not given) and a copy of the
  // front-face polyline.
  void MAJInfoPositionnementGeometry(float p_BAS, float p_MastRake, float p_I, float p_J, float p_MastWidth,
                                     float p_I2, float p_J2, const t_polygone_3d* p_poly3dFaceAvantMat) override;
  void raz() override;
  bool IsValid(std::string& p_errors) const override;
  void FillListeExcelVarsPriseCotes(std::vector<std::string>& p_stringList) const override;
  t_valeurVarRJ GetExcelVarsPriseCotesValue(int p_indexVar) const override;

  float f_distamuredrisse = 0;
  float f_distpouliedrisse = 0;
  float f_distpoulieamure = 0;
  float f_distpoulieBoatCenterLine = 0;
  float f_TetiereLongueur = 0.03f;
  float f_TetiereAngle = 0;  // degrees
  float f_TetiereTwist = 0;  // degrees
  float f_MargeAmure = 0;
  float f_MargeDrisse = 0;
  float f_MargeEcoute = 3.8f;
  std::int32_t f_ClewDefinitionMode = 0;  // 0 by sail area, 1 by foot length
  float f_ClewDefinitionSurface = 0;
  float f_ClewDefinitionFootLength = 0;
  float f_directionEcoute = 0.5f;
  float f_angleEcoute = 0.5235988f;  // radians
  float f_S_LUFF = 0;
  float f_S_LEECH = 0;
  float f_S_FOOT = 0;
  std::string f_COMMENT;
  std::int32_t f_ISBOATMEASUREMENT = 1;
  std::int32_t f_ISMEASUREDSAIL = 1;
  std::int32_t f_ModeIJPE = 0;

  // From MAJInfoPositionnementGeometry, not stored.
  float f_MastRake = 0;  // degrees
  float f_MastWidth = 0;
  float f_J = 0;   // mast to stem
  float f_I2 = 0;  // hoist of the spinnaker halyard
  float f_J2 = 0;  // mast to the tack point
  std::optional<t_polygone_3d> f_poly3dFaceAvantMat;

 protected:
  const char* nomClasse() const override { return "t_AsyKztRJ"; }
};
