#pragma once
// Seam settings bound to named design variables. A binding is a text field
// of the seam holding a variable's name or a formula ("=[X]*2"); the zone
// tree lists the variables its seams use, pushes new values into them and
// renames them. Nine bindings, in this order:
//
//   overlap variable         -> the overlap width (mm)
//   VariablePosP1 / P2       -> the position value of each end, by its mode:
//                               1, 2: its developed length (m, large unit);
//                               5 to 12: its ratio (%);
//                               0: the other end's fixed angle (rad) when
//                               the other end has one, else its ratio (%);
//                               3, 4 and others: nothing
//   printed text variable    -> the custom printed text (a text)
//   cut-away AB, BC, AD, DC  -> the four cut-away dimensions (mm)
//   patch quantity variable  -> the internal-patch quantity, rounded half to
//                               even
//
// Formulas are worked out by the settings' evaluator: they run no code.

#include "geometry/text/UnitConversionUnite.h"
#include "geometry/vectors/Kv_decla.h"
#include "seams/seam/kv_couture.h"

#include <cstdint>
#include <string>
#include <vector>

// Each binding evaluated against the variables (names, values and texts in
// the same order): a setting whose binding gives a value takes it, the
// printed text takes the text. A binding that is empty, unknown, a formula
// the evaluator refuses, or gives a value that is not finite (or a
// quantity beyond the integers) leaves its setting unchanged. Nothing is
// rebuilt or invalidated.
void UpdateVariables(t_couture& p_couture, const std::vector<std::string>& p_variableList,
                     const t_liste_reels& p_variableValues, const std::vector<std::string>& p_variableValuesText);

// Appends each non-empty binding the seam uses to the six parallel lists
// (name, current value of its setting, default text, measure type, unit,
// large-unit flag), unless the name is already listed (without regard to
// case).
void FillVariableList(const t_couture& p_couture, std::vector<std::string>& p_variableList,
                      t_liste_reels& p_defaultValues, std::vector<std::string>& p_defaultValuesText,
                      std::vector<t_TypeMesure>& p_typeMesureList, std::vector<t_Unite>& p_uniteMesureList,
                      t_liste_Boolean& p_UseLargeUnitList);

// Renames the variable in the nine bindings, plain names and the bracketed
// references of formulas alike.
void RenameVariable(t_couture& p_couture, const std::string& p_oldName, const std::string& p_newName);

// The nearest integer to a bound value, a half going to the even one, into
// an Integer setting; false, the setting unchanged, when the value has none
// among the stored integers (NaN and infinities included).
bool arrondiEntier(float p_valeur, std::int32_t& p_entier);
