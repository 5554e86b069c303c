#pragma once
// The design variables' view of a gauge: the names of the curves it
// publishes and their values. Borrows the gauge: it must not outlive it.

#include "settings/variables/InterfaceVariablesVoile.h"

class t_gaugeParameters;

class t_variablesGauge final : public t_gaugeVariables {
 public:
  explicit t_variablesGauge(const t_gaugeParameters& p_gauge) : f_gauge(p_gauge) {}

  std::vector<std::string> NomsPolygones() override;
  // The value as the gauge returns it, with no unit conversion; nullopt
  // for a name that matches nothing or a formula that did not evaluate.
  std::optional<float> ValeurGauge(const std::string& p_nom) override;

 private:
  const t_gaugeParameters& f_gauge;
};
