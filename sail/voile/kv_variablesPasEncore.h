#pragma once
// NOT YET: the answers of the design variables' sail interface that the
// sail cannot give yet. Each returns "no value", which the variables show as
// the empty text; t_variablesVoileSk hands these questions here until the
// sail (its flat outlines, corner angles, material groups and panel
// descriptions) and its zone trees (broadseam splines) answer them. Remove
// an answer from here when it is built.

#include "settings/variables/InterfaceVariablesVoile.h"

class t_variablesVoilePasEncore {
 public:
  // The sail's panel descriptions.
  std::optional<float> SurfacePanneaux() { return std::nullopt; }
  std::optional<std::pair<std::int32_t, float>> NbEtSurfaceTissu(const std::string&) { return std::nullopt; }
  // The sail's flat corner angles.
  std::optional<float> AngleCoin(t_coinVariables) { return std::nullopt; }
  // The sail's material groups (completed with the plans' default groups).
  std::optional<std::vector<t_groupeTissuVariables>> GroupesTissu() { return std::nullopt; }
  // The sail's flat edges and hollow polylines before and after
  // broadseaming, and the broadseam splines of its horizontal broadseam
  // plan before broadseaming.
  const t_polygone_2d* BordAPlat(t_bordAPlatVariables) { return nullptr; }
  const t_polygone_2d* PolyCreux(t_bordAPlatVariables, int) { return nullptr; }
  const t_Spline* SplinePince(int) { return nullptr; }
};
