#pragma once
// Design parameters given as text. A parameter text is either the name of a
// design variable, whose value is looked up, or a formula beginning with
// "=", in which bracketed variable names ("[Luff]") are replaced by their
// values before the arithmetic is evaluated.
//
// A formula is evaluated by our own expression evaluator, never by a script
// engine: it is one arithmetic expression and nothing else. Accepted:
// - integer literals ("12"), hexadecimal integers ("$1F"), real literals
//   ("1.5", "2E-3", "1.5e+2"; a digit on both sides of the point);
// - + - * / and the words div and mod; unary signs ("2*-3");
// - parentheses;
// - the functions Sin, Cos, Sqrt, Abs, Round, Trunc and Int of one argument,
//   and the constant Pi ("Pi" or "Pi()"), names in any letter case;
// - blanks (every character up to the space) between tokens, and one
//   optional ";" at the end.
// Anything else (statements, assignments, comments, strings, unknown names,
// a second statement after ";") is refused.
//
// Values are integers (64-bit) or reals (long double): "+ - *" of two
// integers give an integer, "/" always gives a real, div and mod take
// integers only (so "4.00000000 div 2" is refused), Round and Trunc give
// integers (Round takes halves to the even neighbour), Int a real, Abs keeps
// its argument's kind. Integer overflow and integer division by zero are
// failures; a real division by zero gives an infinity, and a result that is
// not a finite single is a failure. The result is a single (float).
//
// Formulas are at most kLongueurMaxFormule bytes and nest parentheses,
// signs and function calls at most kProfondeurMaxFormule deep.
//
// Names of variables are compared without regard to the case of ASCII
// letters. Variable tables are parallel: name i has value i and display
// text i.

#include "geometry/vectors/Kv_decla.h"

#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kLongueurMaxFormule = 8192;
inline constexpr int kProfondeurMaxFormule = 64;

// What evaluating a formula gave. On failure the value is 0 and the message
// says what was refused and where (1-based byte position in the formula).
struct [[nodiscard]] t_ResultatFormule {
  bool ok = false;
  float valeur = 0.0f;
  std::string message;
  explicit operator bool() const { return ok; }
};

// One formula's evaluation. Holds only the formula text and the name of the
// result; cheap to create for each formula.
class t_VariableFormulaEvaluator {
 public:
  // The name the result would have as a variable: "QXVarFormula" followed
  // by as many "0" as it takes not to occur in the formula (case-sensitive).
  // Set by Evaluate (unless the formula is too long to evaluate).
  std::string FCurrentVariableName;
  // The formula without its leading "=".
  std::string FFormula;

  // Replaces in FFormula every occurrence, in any ASCII letter case, of
  // each name of p_variableList wrapped in "[" and "]" (a name that already
  // begins with "[" is taken as it is) by its value written with
  // formaterReelDecimales(8, false, value): "10.00000000", "123.46",
  // "1234.5", "12346". Names are processed in list order; a later name can
  // match text that an earlier replacement produced.
  // Throws std::invalid_argument when a name that occurs has no value.
  void ReplaceVariables(const std::vector<std::string>& p_variableList, const t_liste_reels& p_variableValues);

  // Evaluates FFormula as described at the top of this file.
  t_ResultatFormule Evaluate();
};

// t = p_texte trimmed of blanks and control characters at both ends.
// - t empty: false; outputs unchanged.
// - t begins with "=": the rest is evaluated with the variables replaced;
//   on success p_valeur is the result, p_valeurTexte empty, and true is
//   returned. A formula that is refused gives false with the outputs
//   unchanged (the caller keeps its own value, as for an unknown name).
// - otherwise p_texte itself (untrimmed) is compared with every name without
//   regard to ASCII letter case; every match sets p_valeur and
//   p_valeurTexte from its index (the last match wins); gives whether any
//   name matched; p_valeurTexte is emptied when none did.
// Throws std::invalid_argument when a matching name has no value or no
// value text.
bool EvaluerParametre(const std::string& p_texte, const std::vector<std::string>& p_variableList,
                      const t_liste_reels& p_variableValues, std::string& p_valeurTexte, float& p_valeur,
                      const std::vector<std::string>& p_variableValuesText);

// True when the text, trimmed of blanks and control characters, is not
// empty and begins with "=".
bool EstFormule(std::string_view p_texte);

// Renames a variable inside a parameter text. A text equal to p_ancienNom
// becomes p_nouveauNom. Otherwise every occurrence of "[" p_ancienNom "]"
// (any ASCII letter case; no brackets added to a name that begins with "[")
// is replaced by the new name wrapped the same way; a text without one is
// given back unchanged.
void RenommerVariableDansFormule(const std::string& p_texte, const std::string& p_ancienNom,
                                 const std::string& p_nouveauNom, std::string& p_resultat);
