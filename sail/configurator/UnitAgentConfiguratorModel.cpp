/*
 * Keeps the configurator model consistent in memory: resets, lookups, the links between its
 * objects and the files tied to option combinations. Categories point to pages, parameters to
 * categories and rules to parameters; around a save or a load these pointers are turned into list
 * positions and back. A rule holds two parallel lists, combination texts and file names, which are
 * rebuilt from the options of its parameters and searched by a key made from chosen values. Copies
 * go through the stream form, which makes new objects and links them among themselves.
 */
#include "sail/configurator/UnitAgentConfiguratorModel.h"

#include "platform/files/TextCase.h"

#include <algorithm>
#include <sstream>
#include <unordered_map>

// ---- resets

void t_sailSpecCategory::RAZ() {
  f_Title.clear();
  // A negative index stands for no page; FillPageFromIndice turns it into a null pointer.
  f_IndicePageForLoadSave = -1;
  f_Page = nullptr;
}

void t_SailSpecParam::RAZ() {
  f_Name.clear();
  f_Title.clear();
  f_TypeParam = 0;
  f_RequiredValue = false;
  f_Options.clear();
  f_AssociatedVariable.clear();
  f_TypeMesureVariable = TM_SANSUNITE;
  f_UnitMesureVariable = TU_NOUNIT;
  f_Category = nullptr;
  f_Condition.clear();
  f_HintText.clear();
  f_HintImageFilename.clear();
  f_HintImage = TBitmap32();
  f_IndiceCategoryForLoadSave = -1;
}

void t_SailElemLoadingRule::RAZ() {
  f_typeImport = -3;
  f_listeSailSpecAssociated.Clear();
  f_listeIndiceSailSpecAssociatedForLoadSave.clear();
  f_listeFiles.clear();
  f_listeOptionsMixAssociatedToFile.clear();
}

void t_SailSpecExcelExport::RAZ() {
  f_ConfigName.clear();
  f_ExcelModelFileName.clear();
  f_ExcelModelMemoryStream.clear();
  f_listeExcelVarNames.clear();
  f_listeExcelVarCells.clear();
  f_BoatConfigToInclude.clear();
}

void t_SailSpec::RAZ() {
  f_TypeVoile.clear();
  f_displayMeasurementRules = false;
  f_EnableMaterialSelection = false;
  // Rules first: they point at parameters.
  f_listeSailElemLoadingRule.Clear();
  // Parameters point at categories and categories at pages, so the order goes on from what refers
  // to what is referred to.
  f_listeParams.Clear();
  f_listeCategories.Clear();
  f_listePages.Clear();
  f_ListeSailSpecExcelExport.Clear();
}

t_ListeSailSpec::t_ListeSailSpec(bool AOwnsObjects) : t_listeObjets(AOwnsObjects) {}

// ---- lookups

namespace {

template <class Liste, class Egal>
int indexSi(const Liste& p_liste, Egal&& p_egal) {
  // Gives the first match, so with duplicate names the earliest item in the list is found by all
  // the lookups below.
  for (int i = 0; i < p_liste.Count(); ++i)
    if (p_egal(*p_liste[i])) return i;
  return -1;
}

template <class Liste, class Egal>
auto* trouverSi(const Liste& p_liste, Egal&& p_egal) {
  const int i = indexSi(p_liste, p_egal);
  return i < 0 ? nullptr : p_liste[i];
}

// Each parameter's index, found at once for rules that name many of them.
std::unordered_map<const t_SailSpecParam*, int> indexParParametre(const t_ListeSailSpecParam& p_liste) {
  std::unordered_map<const t_SailSpecParam*, int> index;
  // Going backwards lets a lower position overwrite a higher one: a parameter present at 1 and 4
  // is first stored as 4, then as 1.
  for (int i = p_liste.Count() - 1; i >= 0; --i) index[p_liste[i]] = i;  // the first wins
  return index;
}

int indexSansCasse(const std::vector<std::string>& p_liste, const std::string& p_cle) {
  for (std::size_t i = 0; i < p_liste.size(); ++i)
    if (SameTextNoCase(p_liste[i], p_cle)) return static_cast<int>(i);
  return -1;
}

}  // namespace

t_SailSpec* t_ListeSailSpec::FindSailSpec(const std::string& p_TypeVoile) const {
  // Sail types, parameters, option lists and categories are matched with exact case; export
  // configurations are the exception and ignore it.
  return trouverSi(*this, [&](const t_SailSpec& s) { return s.f_TypeVoile == p_TypeVoile; });
}

t_SailSpecParam* t_ListeSailSpecParam::FindParamByName(const std::string& p_paramName) const {
  return trouverSi(*this, [&](const t_SailSpecParam& p) { return p.f_Name == p_paramName; });
}

int t_ListeSailSpecParam::FindIndexParamByName(const std::string& p_paramName) const {
  return indexSi(*this, [&](const t_SailSpecParam& p) { return p.f_Name == p_paramName; });
}

t_SailSpecListeOptions* t_ListeSailSpecListeOptions::FindListeOptionsByName(const std::string& p_Name) const {
  return trouverSi(*this, [&](const t_SailSpecListeOptions& o) { return o.f_Name == p_Name; });
}

t_sailSpecCategory* t_ListeSailSpecCategory::FindCategoryByName(const std::string& p_name) const {
  return trouverSi(*this, [&](const t_sailSpecCategory& c) { return c.f_Title == p_name; });
}

t_SailSpecExcelExport* t_ListeSailSpecExcelExport::ReturnExcelConfigName(const std::string& p_configName) const {
  const int i = ReturnIndexExcelConfigName(p_configName);
  return i < 0 ? nullptr : (*this)[i];
}

int t_ListeSailSpecExcelExport::ReturnIndexExcelConfigName(const std::string& p_configName) const {
  return indexSi(*this, [&](const t_SailSpecExcelExport& e) { return SameTextNoCase(e.f_ConfigName, p_configName); });
}

t_SailElemLoadingRule* t_ListeSailElemLoadingRule::FindSailElemLoadingRuleFromTypeImport(
    std::int32_t p_typeImport) const {
  return trouverSi(*this, [&](const t_SailElemLoadingRule& r) { return r.f_typeImport == p_typeImport; });
}

bool t_ListeSailElemLoadingRule::IsSailSpecParamUsedInRule(const t_SailSpecParam* p_SailSpecParam) const {
  // Compares object identity and not names: a copy of a parameter does not count as used.
  return indexSi(*this, [&](const t_SailElemLoadingRule& r) {
           return r.f_listeSailSpecAssociated.IndexOf(p_SailSpecParam) >= 0;
         }) >= 0;
}

// ---- index bookkeeping

void t_sailSpecCategory::FillIndicePageForLoadSave(const t_ListeSailSpecPage& p_listePages) {
  // The index is right only until the page list changes, so it is computed just before writing.
  f_IndicePageForLoadSave = p_listePages.IndexOf(f_Page);
}

void t_sailSpecCategory::FillPageFromIndice(const t_ListeSailSpecPage& p_listePages) {
  // The index may come from a file, so it is checked at both ends; outside the list the category
  // simply has no page.
  const int i = f_IndicePageForLoadSave;
  f_Page = i >= 0 && i < p_listePages.Count() ? p_listePages[i] : nullptr;
}

void t_SailSpecParam::FillIndiceCategoryForLoadSave(const t_ListeSailSpecCategory& p_listeCategories) {
  f_IndiceCategoryForLoadSave = p_listeCategories.IndexOf(f_Category);
}

void t_SailSpecParam::FillCategoryFromIndice(const t_ListeSailSpecCategory& p_listeCategories) {
  const int i = f_IndiceCategoryForLoadSave;
  f_Category = i >= 0 && i < p_listeCategories.Count() ? p_listeCategories[i] : nullptr;
}

void t_SailElemLoadingRule::FillListeIndiceSailSpecAssociatedForLoadSave(const t_ListeSailSpecParam& p_listeParams) {
  const auto index = indexParParametre(p_listeParams);
  f_listeIndiceSailSpecAssociatedForLoadSave.clear();
  for (const auto& p : f_listeSailSpecAssociated) {
    const auto i = index.find(p.get());
    // A linked parameter that is not in the list is stored as -1, an index that
    // FillListeSailSpecParamFromIndices refuses. Every parameter a rule names must therefore
    // belong to the list given here.
    f_listeIndiceSailSpecAssociatedForLoadSave.push_back(i == index.end() ? -1 : i->second);
  }
}

void t_SailElemLoadingRule::FillListeSailSpecParamFromIndices(const t_ListeSailSpecParam& p_listeParams) {
  // All indices are checked before the old links are cleared, so a refusal leaves the rule's
  // parameters as they were.
  for (const std::int32_t i : f_listeIndiceSailSpecAssociatedForLoadSave) {
    if (i < 0 || i >= p_listeParams.Count()) {
      throw ErreurConfigurateur("loading rule " + std::to_string(f_typeImport) + ": parameter index " +
                                    std::to_string(i) + " outside the " + std::to_string(p_listeParams.Count()) +
                                    " parameters",
                                -1);
    }
  }
  f_listeSailSpecAssociated.Clear();
  for (const std::int32_t i : f_listeIndiceSailSpecAssociatedForLoadSave) f_listeSailSpecAssociated.Add(p_listeParams[i]);
}

// ---- combinations

std::string t_SailElemLoadingRule::GetFilenameFromValues(const t_ListeSailSpecParam& p_listeParams,
                                                         const std::vector<std::string>& p_listeValues) const {
  // A rule without parameters depends on no value: its single file is the answer, and any other
  // number of files gives none.
  if (f_listeSailSpecAssociated.Count() == 0) return f_listeFiles.size() == 1 ? f_listeFiles.front() : std::string();
  // Values are looked up by a parameter's position in p_listeParams, not by its position in the
  // rule. With the values "A" and "B" and a rule naming the second parameter, then the first, the
  // key is "[B][A]".
  const auto index = indexParParametre(p_listeParams);
  std::string cle;
  for (const auto& p : f_listeSailSpecAssociated) {
    const auto i = index.find(p.get());
    // A value missing for a parameter finds no file.
    if (i == index.end() || static_cast<std::size_t>(i->second) >= p_listeValues.size()) return {};
    cle += "[" + p_listeValues[static_cast<std::size_t>(i->second)] + "]";
  }
  // The key must have the same form as the texts built by enumerer. The texts exist once
  // UpdateFromListeSailSpecParam has run; a rule fresh from its record has none.
  const int trouve = indexSansCasse(f_listeOptionsMixAssociatedToFile, cle);
  if (trouve < 0 || static_cast<std::size_t>(trouve) >= f_listeFiles.size()) return {};
  return f_listeFiles[static_cast<std::size_t>(trouve)];
}

std::int64_t t_SailElemLoadingRule::NombreCombinaisons() const {
  if (f_listeSailSpecAssociated.Count() == 0) return 1;
  std::int64_t n = 1;
  for (const auto& p : f_listeSailSpecAssociated) {
    const auto k = static_cast<std::int64_t>(p->f_Options.size());
    if (k == 0) return 1;  // "[Default]" alone
    // Capped one above the limit, which is enough to tell that there are too many and keeps the
    // product from growing without bound. The loop still goes on, as a later parameter without
    // options brings the answer back to 1.
    n = std::min(n * k, kMaxCombinaisons + 1);
  }
  return n;
}

bool t_SailElemLoadingRule::CombinaisonsAdmises() const {
  const std::int64_t n = NombreCombinaisons();
  if (n > kMaxCombinaisons) return false;
  // Every combination text holds one option of each parameter: parameter d
  // contributes, over all combinations, n / k_d times the sum of its
  // options' "[o]" lengths.
  double octets = 0;
  // With the options "a", "bb" for one parameter and "x" for another, n is 2: the first gives 2/2
  // * (3 + 4) = 7 and the second 2/1 * 3 = 6. The total of 13 is the length of "[a][x]" plus
  // "[bb][x]". A double holds the sum without integer overflow.
  for (const auto& p : f_listeSailSpecAssociated) {
    // One parameter without options leaves "[Default]" as the only text, whatever the others hold.
    if (p->f_Options.empty()) return true;
    double somme = 0;
    for (const auto& o : p->f_Options) somme += static_cast<double>(o.size() + 2);
    octets += static_cast<double>(n) / static_cast<double>(p->f_Options.size()) * somme;
  }
  return octets <= static_cast<double>(kMaxOctetsCombinaisons);
}

namespace {

// Every combination, the first parameter varying slowest. Counted like an
// odometer rather than by recursion: a rule may name very many parameters.
std::vector<std::string> enumerer(const t_ListeSailSpecParam& p_params) {
  const int n = p_params.Count();
  std::vector<std::string> mix;
  if (n == 0) return mix;
  for (const auto& p : p_params)
    if (p->f_Options.empty()) return mix;  // no combination at all
  // One digit per parameter, each the rank of its current option. The product of the option counts
  // decides the size of the result, so callers check CombinaisonsAdmises first.
  std::vector<std::size_t> rang(static_cast<std::size_t>(n), 0);
  while (true) {
    std::string cle;
    for (int d = 0; d < n; ++d) cle += "[" + p_params[d]->f_Options[rang[static_cast<std::size_t>(d)]] + "]";
    mix.push_back(std::move(cle));
    // Advances the last digit and carries to the left. With 2 and 3 options, (0,2) becomes (1,0);
    // from (1,2) both digits return to 0, d falls to -1 and the six texts are complete.
    int d = n - 1;
    while (d >= 0 && ++rang[static_cast<std::size_t>(d)] == p_params[d]->f_Options.size()) rang[static_cast<std::size_t>(d--)] = 0;
    if (d < 0) return mix;
  }
}

}  // namespace

void t_SailElemLoadingRule::UpdateFromListeSailSpecParam(const t_ListeSailSpecParam&) {
  // Checked before anything is moved out, so a rule that is refused keeps its files and texts.
  if (!CombinaisonsAdmises()) {
    throw std::length_error("loading rule " + std::to_string(f_typeImport) + ": more than " +
                            std::to_string(kMaxCombinaisons) + " option combinations");
  }
  const std::vector<std::string> anciensFichiers = std::move(f_listeFiles);
  const std::vector<std::string> anciensMix = std::move(f_listeOptionsMixAssociatedToFile);
  std::vector<std::string> mix = enumerer(f_listeSailSpecAssociated);
  // Keeps one entry for a rule with no parameters or with a parameter lacking options, so that
  // such a rule can still hold a file.
  if (mix.empty()) mix.emplace_back("[Default]");
  std::vector<std::string> fichiers(mix.size());
  for (std::size_t i = 0; i < mix.size(); ++i) {
    // A file follows its combination text first, which survives reordered or added options.
    // Failing that, equal list sizes let it keep its position: this serves a renamed option, and a
    // rule just read, whose files come without texts. Otherwise the new combination starts with no
    // file.
    const int ancien = indexSansCasse(anciensMix, mix[i]);
    if (ancien >= 0 && static_cast<std::size_t>(ancien) < anciensFichiers.size())
      fichiers[i] = anciensFichiers[static_cast<std::size_t>(ancien)];
    else if (anciensFichiers.size() == mix.size())
      fichiers[i] = anciensFichiers[i];
  }
  f_listeFiles = std::move(fichiers);
  f_listeOptionsMixAssociatedToFile = std::move(mix);
}

void t_ListeSailElemLoadingRule::UpdateFromListeSailSpecParam(const t_ListeSailSpecParam& p_ListeSailSpecParam) {
  // All or nothing: no rule changes when one of them has too many combinations.
  for (const auto& r : *this)
    if (!r->CombinaisonsAdmises()) r->UpdateFromListeSailSpecParam(p_ListeSailSpecParam);
  // Every rule is within the limits by now. In the pass above, the update is called on a rule
  // beyond them only for the exception it throws, which comes before any change.
  for (const auto& r : *this) r->UpdateFromListeSailSpecParam(p_ListeSailSpecParam);
}

// ---- sail type

void t_SailSpec::FillListeExcelVars(std::vector<std::string>& p_stringList) const {
  // Appends to the caller's list without clearing it.
  for (const auto& p : f_listeParams) p_stringList.push_back(p->f_Name);
}

int t_SailSpec::CheckNbUtilisationDansCondition(const std::string& p_string, std::string& p_params) const {
  int n = 0;
  p_params.clear();
  for (const auto& p : f_listeParams) {
    // A plain search for the text, case included: looking for "Luff" also counts a condition that
    // mentions "LuffRound". Each parameter counts once, however often the text occurs in its
    // condition.
    if (p->f_Condition.find(p_string) == std::string::npos) continue;
    if (n > 0) p_params += ", ";
    p_params += p->f_Name;
    ++n;
  }
  return n;
}

// Exchanges every field, lists included, so that pointers between pages, categories, parameters
// and rules stay with the objects they refer to. A new field of the sail type must be added here,
// as loading and copying both end with this call.
void t_SailSpec::echanger(t_SailSpec& autre) noexcept {
  std::swap(f_TypeVoile, autre.f_TypeVoile);
  std::swap(f_displayMeasurementRules, autre.f_displayMeasurementRules);
  std::swap(f_EnableMaterialSelection, autre.f_EnableMaterialSelection);
  f_listeParams.echangerObjets(autre.f_listeParams);
  f_listeSailElemLoadingRule.echangerObjets(autre.f_listeSailElemLoadingRule);
  f_listeCategories.echangerObjets(autre.f_listeCategories);
  f_listePages.echangerObjets(autre.f_listePages);
  f_ListeSailSpecExcelExport.echangerObjets(autre.f_ListeSailSpecExcelExport);
}

void t_SailSpec::CopySailSpecFrom(const t_SailSpec& p_sourceSailSpec) {
  // Through the stream form, pictures from memory; the writer's reload of
  // workbooks happens only for files, so the source is not changed.
  const t_chaine8 version = t_chaine8::depuis(t_ListeSailSpec::kVersionCourante);
  std::string octets;
  const_cast<t_SailSpec&>(p_sourceSailSpec).SaveToStream(octets, version, true, std::string());
  std::istringstream flux(octets);
  t_SailSpec copie;
  // The copy passes through all that reading does: links are rebuilt among the new objects, and a
  // source without export configurations yields a copy with one named "Default".
  copie.LoadFromStream(flux, version);
  echanger(copie);
}

void t_ListeSailSpec::CopyListeSailSpecFrom(const t_ListeSailSpec& p_sourceListeSailSpec) {
  std::ostringstream sortie;
  const_cast<t_ListeSailSpec&>(p_sourceListeSailSpec)
      .SaveListeSailSpecToStream(sortie, t_chaine8::depuis(kVersionCourante), true, std::string(), 0);
  std::istringstream flux(sortie.str());
  const t_resultatLecture r = LoadListeSailSpecFromStream(flux);
  // The loader reports failure by its result and leaves this model unchanged; here it becomes an
  // exception, since the method returns nothing a caller could test.
  if (!r.ok) throw ErreurConfigurateur("copy of the configurator model: " + r.description, r.position);
}
