// The formula kind: the gauge's values put into the text, then the design
// parameters' expression evaluator (no script engine runs a gauge file's
// text).
#include "geometry/text/TextTools.h"
#include "sail/gaugecalc/UnitGaugeCalculs.h"
#include "sail/gaugecalc/UnitGaugeConventions.h"
#include "settings/formulas/UnitFormulaEvaluator.h"

#include <algorithm>
#include <cctype>

namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// accented characters can give where char is signed.
char minuscule(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::size_t trouverSansCasse(const std::string& p_texte, const std::string& p_motif, std::size_t p_depuis) {
  // An empty pattern would match at every position, and a replacement loop built on it might never
  // end. p_depuis must not exceed the text's length.
  if (p_motif.empty()) return std::string::npos;
  const auto it = std::search(p_texte.begin() + static_cast<std::ptrdiff_t>(p_depuis), p_texte.end(),
                              p_motif.begin(), p_motif.end(), [](char a, char b) { return minuscule(a) == minuscule(b); });
  return it == p_texte.end() ? std::string::npos : static_cast<std::size_t>(it - p_texte.begin());
}

// Replaces every occurrence of the tag, in any case; false when none.
bool remplacerSansCasse(std::string& p_texte, const std::string& p_tag, const std::string& p_valeur) {
  std::size_t pos = trouverSansCasse(p_texte, p_tag, 0);
  if (pos == std::string::npos) return false;
  while (pos != std::string::npos) {
    p_texte.replace(pos, p_tag.size(), p_valeur);
    // The search resumes after the inserted value, so a value is never scanned again and the loop
    // ends even if it contained the tag.
    pos = trouverSansCasse(p_texte, p_tag, pos + p_valeur.size());
  }
  return true;
}

}  // namespace

// Works on a copy of the formula and puts in the area and the ratio first, then each curve's value
// in stored order. On false, p_expression may be partly substituted and must not be evaluated.
bool substituerValeursFormule(const t_gaugeParameters& g, const std::string& p_formule, std::string& p_expression) {
  p_expression = p_formule;
  auto substituer = [&](const t_markageCourbe* c, const std::string& nom) {
    // A name that already opens with a bracket is its own tag; any other is wrapped, so a curve
    // named Foot is written [Foot] in a formula.
    const std::string tag = !nom.empty() && nom.front() == '[' ? nom : "[" + nom + "]";
    // A measurement the text does not use is passed over before its value is asked for, so one
    // without a value cannot refuse a formula that never names it.
    if (trouverSansCasse(p_expression, tag, 0) == std::string::npos) return true;
    float valeur = 0;
    t_TypeMesure type{};
    std::string unite;
    // A value that is none (a formula that failed) must not pass on as 0.
    if (!g.RetourneValeurGauge(c, nom, valeur, type, unite)) return false;
    remplacerSansCasse(p_expression, tag, formaterReelFixe(valeur, 8));
    return true;
  };
  if (!substituer(nullptr, kGaugeArea) || !substituer(nullptr, kGaugeRatio)) return false;
  const t_liste_markagesCourbes& courbes = g.markagesCourbes();
  for (int i = 0; i < courbes.Count(); ++i) {
    const t_markageCourbe c = courbes.GET_element(i);
    if (!substituer(&c, c.Nom)) return false;
  }
  return true;
}

std::string nomVariableFormule(const std::string& p_expression) {
  // The name must not occur in the expression, in any case of letters. If the text contains
  // tempformulaname, the result is TempFormulaName0; each added zero lengthens the name, so the
  // loop ends at the latest when it is longer than the text.
  std::string nom = "TempFormulaName";
  while (trouverSansCasse(p_expression, nom, 0) != std::string::npos) nom += "0";
  return nom;
}

// Records the formula as a curve without a polyline, even when it fails: the value is then marked
// in error with a warning, so the action and its text are kept.
void t_calculsGaugeMoule::AjouterFormule(t_gaugeParameters& g, const std::string& p_nomFormule,
                                         const std::string& p_formule, const std::string& p_outputUnit,
                                         int p_idActionToUpdate) {
  t_markageCourbe c;
  c.Nom = p_nomFormule;
  c.NomsPointsAssocies = std::make_shared<std::vector<std::string>>();
  c.FormulaUnit = p_outputUnit;
  c.FormulaTypeMesure = TM_SANSUNITE;
  // The text as typed, tags included, is kept rather than the substituted expression, which holds
  // only the values of this moment.
  c.Comment = p_formule;
  c.Dessiner = false;
  c.AfficherNomCourbe = false;
  c.Color = kGaugeBleu;
  std::string expression;
  if (substituerValeursFormule(g, p_formule, expression)) {
    // The name is chosen after the substitution, because it has to be absent from the text that is
    // really evaluated.
    g.FCurrentVariableName = nomVariableFormule(expression);
    t_VariableFormulaEvaluator evaluateur;
    evaluateur.FFormula = expression;
    const t_ResultatFormule r = evaluateur.Evaluate();
    c.FormulaValue = r.ok ? r.valeur : 0.0f;
    c.FormulaErreur = !r.ok;
    if (!r.ok) c.Warning = "The formula cannot be evaluated: " + r.message;
  } else {
    c.FormulaErreur = true;
    c.Warning = "The formula uses a measurement that has no value.";
  }
  t_marquesCalcul m;
  m.courbes.push_back(std::move(c));
  // Output 0 names the curve, hence the position list {0}; output 1 is the unit and names no
  // record.
  enregistrerCalcul(g, FORMULA, {p_formule}, {p_nomFormule, p_outputUnit}, m, {}, {0}, p_idActionToUpdate);
}
