#pragma once
// NOT YET: the answers of the design variables' sail interface that the
// sail cannot give yet. Each returns "no value", which the variables show as
// the empty text; t_variablesVoileSk hands these questions here until the
// sail's zone trees (broadseam splines) answer them. Remove an answer from
// here when it is built.

#include "settings/variables/InterfaceVariablesVoile.h"

class t_variablesVoilePasEncore {
 public:
  // The broadseam splines of the sail's horizontal broadseam plan before
  // broadseaming.
  const t_Spline* SplinePince(int) { return nullptr; }
};
