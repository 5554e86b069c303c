#pragma once
// The symmetric spinnaker's measurement record. Its document reader reads
// nothing; it has no writer, reset or check of its own (they stay abstract).

#include "sail/orders/UnitCommandeRJ.h"

class t_SpiGenRJ : public t_PriseCotesRJ {
 public:
  t_SpiGenRJ() = default;  // the three edges 0, no sail-type key
  std::unique_ptr<t_PriseCotesRJ> create() const override { return std::make_unique<t_SpiGenRJ>(); }
  void LoadFromNodeXML(const pugi::xml_node&) override {}
  std::string StrTypePC() const override { return "Spi/Gen"; }
  // The corners from the three measured distances, whatever the kind of
  // measurement, under a fixed attachment-geometry name.
  void SaveToDES(const std::string& p_ident, std::vector<std::string>& p_stringList) override;
  void SaveInfoComplementaires(std::vector<std::string>& p_dest) const override;
  bool getIsBoatMeasurement() const override { return f_ISBOATMEASUREMENT == 1; }
  t_sailEdgesMeasurements getSailEdgesMeasurements() const override;

  float f_Spigen_distamuredrisse = 0;
  float f_Spigen_distpouliedrisse = 0;
  float f_Spigen_distpoulieamure = 0;
  std::string f_Spigen_marqueenmagasineur;
  std::string f_Spigen_model;
  float f_Spigen_TetiereLongueur = 0;
  float f_Spigen_TetiereAngle = 0;  // degrees
  float f_Spigen_TetiereTwist = 0;  // degrees
  std::string f_Spigen_Commentaire;
  float f_Spigen_MargeAmure = 0;
  float f_Spigen_MargeDrisse = 0;
  float f_Spigen_MargeEcoute = 0;
  float f_S_LUFF = 0;
  float f_S_LEECH = 0;
  float f_S_FOOT = 0;
  std::int32_t f_ISBOATMEASUREMENT = 0;
  std::int32_t f_ISMEASUREDSAIL = 0;

 protected:
  const char* nomClasse() const override { return "t_SpiGenRJ"; }
};
