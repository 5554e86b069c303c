#pragma once
// NOT YET: the answers of the design variables' sail interface that the
// sail cannot give yet. Each returns "no value", which the variables show as
// the empty text; t_variablesVoileSk hands these questions here until the
// sail's zone trees (seam totals, string-sail scripts, broadseam splines)
// answer them. Remove an answer from here when it is built.

#include "settings/variables/InterfaceVariablesVoile.h"

class t_variablesVoilePasEncore {
 public:
  // The zone tree's developed seam totals.
  std::optional<float> LongueurTotaleCoutures(t_planVariables, bool, bool) { return std::nullopt; }
  // The zone tree's string-sail scripts and their output values.
  std::optional<std::int32_t> NbScriptsStringSail() { return std::nullopt; }
  std::optional<t_scriptStringSailVariables> ScriptStringSail(int) { return std::nullopt; }
  void CalculerSortiesStringSail() {}
  // The broadseam splines of the sail's horizontal broadseam plan before
  // broadseaming.
  const t_Spline* SplinePince(int) { return nullptr; }
};
