/*
 * Gathers the script variables of a sail's five plans into parallel lists sorted by name, and
 * passes renames and new values down to the same plans. Each of the three operations first obtains
 * the plans through cinqPlansExiges, which throws before any plan is touched when one is missing,
 * so an incomplete sail is refused as a whole.
 */
#include "sail/voile/kv_voileSk.h"

#include "platform/files/TextCase.h"

#include <algorithm>
#include <numeric>

// All five plans, or ErreurVoile naming the operation.
std::array<t_planVoile*, 5> t_VoileSk::cinqPlansExiges(const char* p_quoi) const {
  const std::array<t_planVoile*, 5> plans = cinqPlans();
  if (std::any_of(plans.begin(), plans.end(), [](const t_planVoile* p) { return p == nullptr; }))
    throw ErreurVoile(std::string(p_quoi) + ": the sail lacks one of its five plans");
  return plans;
}

void t_VoileSk::FillVariableList(std::vector<std::string>& p_variableList, t_liste_reels& p_defaultValues,
                                 std::vector<std::string>& p_defaultValuesText,
                                 std::vector<t_TypeMesure>& p_typeMesureList, std::vector<t_Unite>& p_uniteMesureList,
                                 t_liste_Boolean& p_UseLargeUnitList) {
  t_listesVariablesScript listes;
  for (t_planVoile* plan : cinqPlansExiges("FillVariableList")) plan->FillVariableList(listes);
  // The trees list each name once: the sorted order is a permutation of
  // their entries.
  std::vector<std::size_t> ordre(listes.noms.size());
  std::iota(ordre.begin(), ordre.end(), std::size_t{0});
  // Sorting indices instead of names lets one order serve all six lists: names {"b", "A", "c"}
  // give ordre {1, 0, 2}, which then picks the values, texts, types and units in step.
  std::stable_sort(ordre.begin(), ordre.end(), [&](std::size_t a, std::size_t b) {
    return CompareTextNoCase(listes.noms[a], listes.noms[b]) < 0;
  });
  p_variableList.clear();
  for (const std::size_t i : ordre) {
    p_variableList.push_back(listes.noms[i]);
    p_defaultValues.Ajouter(listes.valeurs[static_cast<int>(i)]);
    p_defaultValuesText.push_back(listes.textes[i]);
    p_typeMesureList.push_back(listes.types[i]);
    p_uniteMesureList.push_back(listes.unites[i]);
    p_UseLargeUnitList.ajouter(listes.grandesUnites[static_cast<int>(i)]);
  }
}

void t_VoileSk::RenameVariable(const std::string& p_oldName, const std::string& p_newName) {
  for (t_planVoile* plan : cinqPlansExiges("RenameVariable")) plan->RenameVariable(p_oldName, p_newName);
}

void t_VoileSk::UpdateVariables(const std::vector<std::string>& p_variableList, const t_liste_reels& p_variableValues,
                                const std::vector<std::string>& p_variableValuesText) {
  for (t_planVoile* plan : cinqPlansExiges("UpdateVariables"))
    plan->UpdateVariables(p_variableList, p_variableValues, p_variableValuesText);
  // Reached only once every plan has returned: an exception from one of them leaves the flag as it
  // was.
  f_voileModified = true;
}
