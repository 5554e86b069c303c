/*
 * Writes a spinnaker's measurements as scene text and as plain information lines, and supplies its
 * sail edges. SaveToDES works from the distances on the boat, rebuilding the corner triangle and
 * passing the anchors to the shared block writers, while getSailEdgesMeasurements chooses between
 * default edges and the measured ones.
 */
#include "sail/orders/UnitSpiGenRJ.h"

#include "geometry/vectors/VectorMath.h"
#include "sail/orders/ChampsRJ.h"
#include "sail/rigtext/BlocsDES.h"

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

void t_SpiGenRJ::SaveToDES(const std::string&, std::vector<std::string>& p_stringList) {
  t_lignesDES& l = p_stringList;
  const float TH = f_Spigen_distamuredrisse;
  const float dB = f_Spigen_distpoulieamure;
  const float h = hauteurTriangle(TH, dB, f_Spigen_distpouliedrisse, dB);
  // The head's offset aft is the leg left once the height is known: with h = 4 and TH = 5 it is 3,
  // which puts the head at (-3, 4, 0).
  const float a = catheteDES(h, TH);
  ouvrirRepereDES(l, "REF_Spigen");
  ouvrirRepereDES(l, "REF_Spigen_elements");
  ancrageDES(l, "Tack", {0, 0, 0});
  ancrageDES(l, "Head", {-a, h, 0});
  ancrageDES(l, "Clew", {-dB, 0, 0});
  fermerRepereDES(l);
  fermerRepereDES(l);
  trianguDES(l, "TRIANCRAGES_SpiGEN",
             descriptionTrianguDES("Tack, Head, Clew, ", {f_Spigen_TetiereLongueur, f_Spigen_TetiereAngle,
                                                          f_Spigen_TetiereTwist, f_Spigen_MargeAmure,
                                                          f_Spigen_MargeDrisse, f_Spigen_MargeEcoute, 0.5f, 30}));
}
