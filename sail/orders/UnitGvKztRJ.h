#pragma once
// The mainsail's measurement record: P, E and the head on the boat, or the
// edges, head and leech roach of an existing sail, and optionally the
// measurement-rule widths.

#include "sail/orders/UnitCommandeRJ.h"

class t_GvKztRJ : public t_PriseCotesRJ {
 public:
  t_GvKztRJ();
  std::unique_ptr<t_PriseCotesRJ> create() const override { return std::make_unique<t_GvKztRJ>(); }
  void LoadFromNodeXML(const pugi::xml_node& p_Node) override;
  void SaveToNodeXML(pugi::xml_node p_Node) const override;
  std::string StrTypePC() const override { return "Gv kzt"; }
  // The corners' anchors, the masthead crane and the backstay (boat
  // measurements; the corners only for sail measurements) and the
  // attachment geometry on them.
  void SaveToDES(const std::string& p_ident, std::vector<std::string>& p_stringList) override;
  // Tack, head and clew, crane foot and end, backstay foot: the tack on the
  // mast's aft face at boom height, the luff up the raked mast, the clew from
  // the triangle of the edges (turned out by the sheeting angle for boat
  // measurements). Degenerate edges give a flat triangle, never a value
  // that is not finite.
  void CalculateAncPoints(t_vect3& p_AncAmure, t_vect3& p_AncDrisse, t_vect3& p_AncEcoute, t_vect3& p_BasePotence,
                          t_vect3& p_Extpotence, t_vect3& p_BasePataras) const;
  void SaveInfoComplementaires(std::vector<std::string>& p_dest) const override;
  bool getIsBoatMeasurement() const override { return f_ISBOATMEASUREMENT == 1; }
  t_sailEdgesMeasurements getSailEdgesMeasurements() const override;
  // Keeps the boom height, rake and mast width.
  void MAJInfoPositionnementGeometry(float p_BAS, float p_MastRake, float p_I, float p_J, float p_MastWidth,
                                     float p_I2, float p_J2, const t_polygone_3d* p_poly3dFaceAvantMat) override;
  void raz() override;
  bool IsValid(std::string& p_errors) const override;
  void FillListeExcelVarsPriseCotes(std::vector<std::string>& p_stringList) const override;
  t_valeurVarRJ GetExcelVarsPriseCotesValue(int p_indexVar) const override;

  std::string f_COMMENT;
  std::int32_t f_ISBOATMEASUREMENT = 1;
  std::int32_t f_ISMEASUREDSAIL = 0;
  std::int32_t f_ModeIJPE = 0;
  float f_B_P = 0;
  float f_B_E = 0;
  float f_B_MAXLEECH = -1;  // at or below -0.5: computed from the boom angle
  float f_B_BOOMANGLE = 90;  // degrees
  float f_B_CLEWMARGIN = 0;
  float f_B_HEADMARGIN = 0;
  float f_B_CRANE = 0;
  float f_B_TACKBACKSTAY = 0;
  float f_B_DISTPTOTOPMAST = 0;
  float f_B_HEAD = 0;
  float f_B_SHEETINGANGLE = 0;  // degrees
  float f_S_LUFF = 0;
  float f_S_LEECH = 0;
  float f_S_FOOT = 0;
  float f_S_HEAD = 0;
  float f_S_LEECHROACHCAMBER = 0;
  float f_S_LEECHROACHCAMBERPOS = 0;
  std::string f_NomJauge;
  float f_M_88 = 0;
  float f_M_78 = 0;
  float f_M_34 = 0;
  float f_M_12 = 0;
  float f_M_14 = 0;

  // From MAJInfoPositionnementGeometry, not stored.
  float f_BAS = 0;
  float f_MastRake = 0;  // degrees
  float f_MastWidth = 0;

 protected:
  const char* nomClasse() const override { return "t_GvKztRJ"; }
};
