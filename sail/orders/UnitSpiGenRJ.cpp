#include "sail/orders/UnitSpiGenRJ.h"

#include "sail/orders/ChampsRJ.h"

void t_SpiGenRJ::SaveInfoComplementaires(std::vector<std::string>& p_dest) const {
  p_dest.clear();
  p_dest.push_back("Commentaire : " + f_Spigen_Commentaire);
  p_dest.push_back("ISBOATMEASUREMENT : " + entierVersChaine(f_ISBOATMEASUREMENT));
  p_dest.push_back("ISMEASUREDSAIL : " + entierVersChaine(f_ISMEASUREDSAIL));
}

t_sailEdgesMeasurements t_SpiGenRJ::getSailEdgesMeasurements() const {
  if (f_ISBOATMEASUREMENT != 0) return aretesParDefautRJ();
  return aretesMesureesRJ(f_S_LUFF, f_S_LEECH, f_S_FOOT);
}
