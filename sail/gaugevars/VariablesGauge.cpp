/*
 * Passes each request straight to the borrowed gauge and keeps no copy, so answers follow the
 * gauge's current state.
 */
#include "sail/gaugevars/VariablesGauge.h"

#include "sail/gauge/UnitGaugeParameters.h"

std::vector<std::string> t_variablesGauge::NomsPolygones() { return f_gauge.nomsPolygoneUsedForGauge(); }

std::optional<float> t_variablesGauge::ValeurGauge(const std::string& p_nom) {
  float valeur = 0;
  // The gauge call needs places for the measure type and unit, but only the number is handed on.
  t_TypeMesure type = TM_SANSUNITE;
  std::string unite;
  if (!f_gauge.RetourneValeurGauge(nullptr, p_nom, valeur, type, unite)) return std::nullopt;
  return valeur;
}
