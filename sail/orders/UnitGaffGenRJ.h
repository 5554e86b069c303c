#pragma once
// The gaff mainsail's measurement record. It reads its project document but
// has no writer, reset or check of its own: those stay abstract.

#include "sail/orders/UnitCommandeRJ.h"

class t_GaffGenRJ : public t_PriseCotesRJ {
 public:
  t_GaffGenRJ() = default;  // every length 0, no sail-type key
  std::unique_ptr<t_PriseCotesRJ> create() const override { return std::make_unique<t_GaffGenRJ>(); }
  // Known keys set their fields; other names are ignored.
  void LoadFromNodeXML(const pugi::xml_node& p_Node) override;
  std::string StrTypePC() const override { return "Gaff/Gen"; }
  // Boat measurements only: the corners on an upright mast with the tack at
  // the origin, the crane and the backstay, and the attachment geometry.
  void SaveToDES(const std::string& p_ident, std::vector<std::string>& p_stringList) override;
  void SaveInfoComplementaires(std::vector<std::string>& p_dest) const override;
  bool getIsBoatMeasurement() const override { return f_ISBOATMEASUREMENT == 1; }
  t_sailEdgesMeasurements getSailEdgesMeasurements() const override;

  std::string f_COMMENT;
  std::int32_t f_ISBOATMEASUREMENT = 0;
  std::int32_t f_ISMEASUREDSAIL = 0;
  float f_B_P = 0;
  float f_B_E = 0;
  float f_B_MAXLEECH = 0;
  float f_B_CLEWMARGIN = 0;
  float f_B_HEADMARGIN = 0;
  float f_B_CRANE = 0;
  float f_B_TACKBACKSTAY = 0;
  float f_B_DISTPTOTOPMAST = 0;
  float f_S_LUFF = 0;
  float f_S_LEECH = 0;
  float f_S_FOOT = 0;
  float f_S_HEAD = 0;
  float f_M_88 = 0;
  float f_M_78 = 0;
  float f_M_34 = 0;
  float f_M_12 = 0;
  float f_M_14 = 0;

 protected:
  const char* nomClasse() const override { return "t_GaffGenRJ"; }
};
