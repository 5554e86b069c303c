#pragma once
// The design variables a zone tree is bound to: its seams' and patch
// seams' bindings (seams/variables/kv_coutureVariables.h) and the nine
// bindings of each cutting-script block, a variable's name or a formula
// ("=[X]*2") beside the value it drives:
//
//   overlap variable              -> overlap (length, mm)
//   offset variable               -> offset (length, mm, for the radial
//                                    kinds 0 to 3 and 8 to 11; else angle,
//                                    degrees)
//   angle-between-seams variable  -> angle between seams (angle, degrees)
//   panel width variable          -> panel width (length, m, large unit)
//   panel count variable          -> panels in the zone (count)
//   edge division variable        -> edge divisions (count)
//   cut quantity variable         -> cut quantity (count)
//   vertical, horizontal offset   -> the layout centre's offsets (length, mm)
//
// Each walks the zone's seams, patch seams and blocks, then (for a cut
// zone) its zone seam, then branch A, branch B and the layers. Formulas
// are worked out by the settings' evaluator: they run no code.

#include "geometry/text/UnitConversionUnite.h"
#include "zones/tree/kv_zones.h"

#include <string>
#include <vector>

// Appends each non-empty binding to the six parallel lists (name, current
// value, empty default text, measure type, unit, large-unit flag) unless
// its name is listed already (without regard to case).
void FillVariableList(t_arbre_zones& p_zone, std::vector<std::string>& p_variableList,
                      t_liste_reels& p_defaultValues, std::vector<std::string>& p_defaultValuesText,
                      std::vector<t_TypeMesure>& p_typeMesureList, std::vector<t_Unite>& p_uniteMesureList,
                      t_liste_Boolean& p_UseLargeUnitList);
// Renames the variable in every binding, plain names and the bracketed
// references of formulas alike.
void RenameVariable(t_arbre_zones& p_zone, const std::string& p_oldName, const std::string& p_newName);
// Every binding evaluated against the variables (names, values and texts
// in the same order): a value that is finite drives its field, a count
// rounded to the nearest integer (halves to even) when it fits one. An
// empty, unknown or refused binding leaves its field as it was. Nothing is
// rebuilt or invalidated.
void UpdateVariables(t_arbre_zones& p_zone, const std::vector<std::string>& p_variableList,
                     const t_liste_reels& p_variableValues, const std::vector<std::string>& p_variableValuesText);
