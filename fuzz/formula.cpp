// Formulas and parameter texts as the user types them, over three named
// variables.
#include "fuzz/FuzzInput.h"
#include "settings/formulas/UnitFormulaEvaluator.h"

#include <stdexcept>

// Sends the same input text through parameter evaluation, variable replacement followed by
// evaluation, and a renaming. No result is checked, so a run fails by crashing, hanging or letting
// an exception escape.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzInput in(data, size);
  const std::string text(in.rest());
  // Names, texts and values correspond by index: the third variable is [Max depth], typed 10% and
  // worth 0.1.
  const std::vector<std::string> names{"Luff", "Foot", "[Max depth]"};
  const std::vector<std::string> texts{"12.5", "4", "10%"};
  t_liste_reels values;
  values.Ajouter(12.5f);
  values.Ajouter(4.0f);
  values.Ajouter(0.1f);

  std::string valueText;
  float value = 0.0f;
  (void)EvaluerParametre(text, names, values, valueText, value, texts);

  t_VariableFormulaEvaluator evaluator;
  evaluator.FFormula = text;
  evaluator.ReplaceVariables(names, values);
  (void)evaluator.Evaluate();

  std::string renamed;
  RenommerVariableDansFormule(text, "Luff", "Leech", renamed);
  return 0;
}
