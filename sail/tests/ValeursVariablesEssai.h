#pragma once
// Reading the design variables of the selected sail in the sail tests: a
// value by its name, and a value as the kind it should be (a test failure
// otherwise).

#include "settings/config/UnitZovuzareDediroru.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>

namespace essai_variables {

inline t_valeurVariable valeurDe(t_ZovuzareDediroru& p_app, const std::string& p_nom) {
  for (int i = 0; i < p_app.GetVariablesNumber(); ++i)
    if (p_app.GetVariableName(i) == p_nom) return p_app.GetVariableValue(i);
  ADD_FAILURE() << "no variable " << p_nom;
  return std::string{};
}

inline std::string texte(const t_valeurVariable& v) {
  const auto* s = std::get_if<std::string>(&v);
  return s ? *s : "<not a text>";
}

inline double reelDe(const t_valeurVariable& v) {
  if (const auto* d = std::get_if<double>(&v)) return *d;
  ADD_FAILURE() << "not a real";
  return -1e30;
}

inline std::int32_t entierDe(const t_valeurVariable& v) {
  if (const auto* i = std::get_if<std::int32_t>(&v)) return *i;
  ADD_FAILURE() << "not an integer";
  return -99999;
}

}  // namespace essai_variables
