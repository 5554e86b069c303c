#pragma once
// The table of action kinds: what each kind needs of its recorded texts, the
// roles of its inputs and outputs for the dependency walks, and how replay
// calls its computation. Internal to the gauge unit.

#include "sail/gauge/UnitGaugeParameters.h"

#include <vector>

struct t_ligneTypeAction {
  int nbInputs;   // inputs the kind needs (more may follow)
  int nbOutputs;  // outputs the kind needs
  // 0-based positions: points produced (outputs), points used (inputs),
  // curves produced (outputs), curves used (inputs). The SMW and the formula
  // name theirs from the gauge instead.
  std::vector<int> pointsProduits;
  std::vector<int> pointsUtilises;
  std::vector<int> courbesProduites;
  std::vector<int> courbesUtilisees;
  void (*executer)(t_calculsGauge& c, t_gaugeParameters& g, const t_actionGauge& a);
};

// The row of a kind; the kind must be 0 to 8.
const t_ligneTypeAction& ligneTypeAction(t_typeActionGauge p_type);
