#pragma once
// The boat and order record: the customer, the agent and the delivery of an
// order, and the boat's rig (mast bend and stiffness, spreaders, chain
// plates, runners, forestay, measurement rule, rig dimensions). It has no
// rig output and no edge measurements: those stay abstract.

#include "sail/orders/UnitCommandeRJ.h"

#include <array>

class t_BoatGenRJ : public t_PriseCotesRJ {
 public:
  t_BoatGenRJ();
  std::unique_ptr<t_PriseCotesRJ> create() const override { return std::make_unique<t_BoatGenRJ>(); }
  // Reads the table's keys and "MASTBDFANGLE" (a spreader angle in degrees);
  // without a chain-plate distance, the chain plates are derived from the
  // first spreaders and that angle. Other keys are ignored.
  void LoadFromNodeXML(const pugi::xml_node& p_Node) override;
  void SaveToNodeXML(pugi::xml_node p_Node) const override;
  std::string StrTypePC() const override { return "Boat"; }
  void SaveInfoComplementaires(std::vector<std::string>& p_dest) const override;
  bool getIsBoatMeasurement() const override { return f_ISBOATMEASUREMENT == 1; }
  // Every field to its default, the delivery date to today. Reachable
  // through the base too.
  void raz() override;
  bool IsValid(std::string&) const override { return true; }
  void FillListeExcelVarsPriseCotes(std::vector<std::string>& p_stringList) const override;
  t_valeurVarRJ GetExcelVarsPriseCotesValue(int p_indexVar) const override;

  // The same boat: names, type, rig and comment, the rig descriptions and
  // every rig number exactly; customer, order and delivery data not looked at.
  bool isIdentique(const t_BoatGenRJ& p_PCBoat) const;

  // The option texts offered for the mast and spreaders; stored texts are
  // not checked against them.
  static constexpr std::array<const char*, 6> kOptions{"Measured", "Straight", "Bent",
                                                       "Straight", "Swept",    "Swept Boomerang"};

  std::string f_customerName;
  std::string f_customerAddress1;
  std::string f_customerAddress2;
  std::string f_customerAddress3;
  std::string f_customerCity;
  std::string f_customerZipCode;
  std::string f_customerState;
  std::string f_customerCountry;
  std::string f_customerEmail;
  std::string f_customerPhone;
  std::string f_AgentName;
  std::string f_OrderRef;
  std::string f_OrderState;
  std::string f_OrderComment;
  double f_RequiredDeliveryDate = 0;  // date value (days since 30/12/1899)
  std::string f_nomBateau;
  std::string f_type;
  std::string f_greement;
  float f_mast_CintreMaxUnloadedMast = 0;
  float f_mast_CintreMaxPosUnloadedMast = 0;
  float f_mast_CintreMaxLoadedMast = 0;
  float f_mast_CintreMaxPosLoadedMast = 0;
  std::string f_mast_MastStiffness;
  std::string f_mast_MastBend;
  std::string f_mast_MastStep;
  std::int32_t f_mast_NbBdf = 0;
  std::string f_mast_TypeBdf;
  float f_ChainPlatesDistance = 0;        // across the boat
  float f_ChainPlatesPosVsBackMast = 0;   // aft of the mast's back face
  std::string f_bastaques;
  std::string f_guignol;
  float f_etai_CintreMax = 0;
  float f_etai_CintreMaxPos = 0;
  std::string f_etai_Description;
  std::string f_jauge;
  float f_I = 0;
  float f_J = 0;
  float f_P = 0;
  float f_E = 0;
  float f_LP = 0;
  float f_I1 = 0;
  float f_J1 = 0;
  float f_LP1 = 0;
  float f_I2 = 0;
  float f_J2 = 0;
  float f_BAS = 0;
  float f_MastRake = 0;  // degrees
  float f_MastWidth = 0;
  float f_Spreader1height = 0, f_Spreader2height = 0, f_Spreader3height = 0;
  float f_Spreader4height = 0, f_Spreader5height = 0, f_Spreader6height = 0;
  float f_Spreader1Length = 0, f_Spreader2Length = 0, f_Spreader3Length = 0;
  float f_Spreader4Length = 0, f_Spreader5Length = 0, f_Spreader6Length = 0;
  std::string f_COMMENT;
  std::int32_t f_ISBOATMEASUREMENT = 1;
  std::int32_t f_ModeIJPE = -1;

 protected:
  const char* nomClasse() const override { return "t_BoatGenRJ"; }
};
