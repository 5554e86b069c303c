/*
 * Reads, writes, describes and edits measurement adjustments and the ordered lists that own them.
 * Saving turns each adjustment into seven text lines behind a short list header, and loading walks
 * the same lines in the same order, so the two sides must change together. Both directions work on
 * temporary copies first, which leaves an adjustment, a list or the output lines as they were when
 * something is refused. Loading a list also renames outdated parameters before the adjustments
 * join it.
 */
#include "sail/gauge/UnitMRulesAjustement.h"

#include "geometry/text/TextTools.h"
#include "sail/gauge/LignesGauge.h"
#include "sail/gauge/UnitGaugeParameters.h"
#include "settings/config/UnitZovuzareDediroru.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

// Lines an adjustment takes in the text form.
constexpr std::size_t kLignesAjustement = 7;

// std::from_chars takes no leading plus sign, so one is stripped first. The whole trimmed text
// must be consumed: " +42 " gives 42, while "42mm" stops early and gives nullopt, as do a lone "+"
// and a value too large for T.
template <class T>
std::optional<T> lireEntier(std::string_view p_texte) {
  const std::string_view t = trimmer(p_texte);
  if (t.empty()) return std::nullopt;
  std::string_view chiffres = t;
  if (chiffres.front() == '+') chiffres.remove_prefix(1);
  T valeur{};
  const auto [fin, ec] = std::from_chars(chiffres.data(), chiffres.data() + chiffres.size(), valeur);
  if (ec != std::errc() || fin != chiffres.data() + chiffres.size()) return std::nullopt;
  return valeur;
}

bool commencePar(const std::string& s, std::string_view debut) { return s.rfind(debut, 0) == 0; }

}  // namespace

std::optional<std::int32_t> lireEntier32(std::string_view p_texte) { return lireEntier<std::int32_t>(p_texte); }
std::optional<std::int64_t> lireEntier64(std::string_view p_texte) { return lireEntier<std::int64_t>(p_texte); }

// ---------------------------------------------------------------------------
// t_MRulesAjustement

std::int64_t t_MRulesAjustement::cibleEnMillioniemes(float p_valeur) {
  // 2^63 is exact in a double; the product of a float and 1e6 rounds once.
  const double m = std::nearbyint(static_cast<double>(p_valeur) * 1e6);
  // The upper bound is excluded because the largest 64-bit integer is 2^63 - 1, while -2^63 itself
  // fits. The test must come before the cast, since converting a double outside the range is
  // undefined behaviour. A target of 12.5 passes and becomes 12500000.
  if (!std::isfinite(m) || m >= 9223372036854775808.0 || m < -9223372036854775808.0) {
    throw ErreurAjustement("The adjustment target " + formaterReelGeneral(p_valeur) +
                           " cannot be stored: it must lie within +/-9.2e12");
  }
  return static_cast<std::int64_t>(m);
}

std::string t_MRulesAjustement::toString(const t_gaugeParameters* p_gauge,
                                         const t_ZovuzareDediroru& p_application) const {
  // Length is the fallback type. It is replaced only when the gauge lists the target among its
  // curves, and that lookup is made for the type alone: the measured value and its unit are
  // dropped, since the text shows the target value.
  t_TypeMesure type = TM_LONGUEUR;
  if (p_gauge != nullptr && !f_targetParam.empty()) {
    const auto& noms = p_gauge->nomsPolygoneUsedForGauge();
    if (std::find(noms.begin(), noms.end(), f_targetParam) != noms.end()) {
      float valeur = 0;
      std::string unite;
      (void)p_gauge->RetourneValeurGauge(nullptr, f_targetParam, valeur, type, unite);
    }
  }
  const t_Unite affichage = p_application.GetUnit(type, true);
  std::string texte = f_targetParam + " = " +
                      valeurVersTexteUnite(uniteInterneTypeMesure(type), affichage, type, f_targetValue, 3) +
                      abreviationUnite(affichage, type) + " Adjusting: " + f_param1;
  if (!f_param2.empty()) texte += "/" + f_param2;
  if (f_symetricalModification && f_mode == 0) texte += " [Symetrical mod.]";
  return texte;
}

void t_MRulesAjustement::SaveToStringList(std::vector<std::string>& p_stringList) const {
  // Converted ahead of the first push_back because it can throw, and the caller's lines must then
  // be untouched.
  const std::int64_t cible = cibleEnMillioniemes(f_targetValue);
  // Each text takes exactly one line, so an embedded line break would shift every line after it
  // when the file is read back.
  for (const std::string* texte : {&f_targetParam, &f_param1, &f_param2}) {
    if (texte->find_first_of("\r\n") != std::string::npos) {
      throw ErreurAjustement("An adjustment text cannot hold a line break: " + *texte);
    }
  }
  p_stringList.push_back("#Adjustment");
  p_stringList.push_back(entierVersChaine(f_mode));
  p_stringList.push_back(f_targetParam);
  p_stringList.push_back(std::to_string(cible));
  p_stringList.push_back(f_param1);
  p_stringList.push_back(f_param2);
  p_stringList.push_back(booleenVersChaine(f_symetricalModification));
}

t_resultatLecture t_MRulesAjustement::LoadFromStringList(const std::vector<std::string>& p_stringList,
                                                         std::size_t& p_pos) {
  t_resultatLecture r;
  lignes_gauge::t_lignes l(p_stringList, p_pos);
  // Fields are read into a copy that replaces this adjustment only after the last line is
  // accepted, so a refusal halfway cannot leave a mix of old and new values.
  t_MRulesAjustement lu = *this;
  try {
    // The marker line is consumed without its text being compared; position alone decides what a
    // line means.
    l.exiger("the adjustment");  // "#Adjustment"
    const std::string& mode = l.exiger("the adjustment mode");
    lu.f_mode = l.entier32(mode, "adjustment mode");
    lu.f_targetParam = l.exiger("the adjustment target name");
    const std::string& cible = l.exiger("the adjustment target");
    // The division is done in double and narrowed once at the end: 12500000 gives 12.5.
    lu.f_targetValue = static_cast<float>(
        static_cast<double>(l.entier64(cible, "adjustment target (millionths, a 64-bit integer)")) / 1e6);
    lu.f_param1 = l.exiger("the adjusted object");
    lu.f_param2 = l.exiger("the adjusted parameter");
    // Any text other than "1" reads as false and is not refused.
    lu.f_symetricalModification = (l.exiger("the symmetrical flag") == "1");
  } catch (const lignes_gauge::Refus& e) {
    r.refuser(e.ligne, e.what());
    return r;
  }
  *this = lu;
  return r;
}

// Applies to objects whose name begins with [Luff] or [Leech], and compares the whole parameter
// name. It returns after the first replacement, so a new name is not run through the table again.
// Loading a list calls it on each adjustment; loading a single adjustment does not.
void t_MRulesAjustement::CheckParams() {
  if (!commencePar(f_param1, "[Luff]") && !commencePar(f_param1, "[Leech]")) return;
  static const std::pair<const char*, const char*> kRemplacements[] = {
      {kGaugeFront, kGaugeBottomCamber},
      {kGaugeBack, kGaugeUpperCamber},
      {kGaugeFwdTgt, kGaugeBottomTgt},
      {kGaugeAftTgt, kGaugeUpperTgt},
  };
  for (const auto& [ancien, nouveau] : kRemplacements) {
    if (f_param2 == ancien) {
      f_param2 = nouveau;
      return;
    }
  }
}

// ---------------------------------------------------------------------------
// t_MRulesAjustementList

t_MRulesAjustement& t_MRulesAjustementList::GET_element(int p_index) {
  // A negative index is turned into the list size, which at() rejects with std::out_of_range.
  return *f_items.at(static_cast<std::size_t>(p_index < 0 ? f_items.size() : p_index));
}

const t_MRulesAjustement& t_MRulesAjustementList::GET_element(int p_index) const {
  return *f_items.at(static_cast<std::size_t>(p_index < 0 ? f_items.size() : p_index));
}

void t_MRulesAjustementList::SET_element(int p_index, std::unique_ptr<t_MRulesAjustement> p_element) {
  if (!p_element) throw std::invalid_argument("A null adjustment cannot be put in a list");
  // Any index past the end appends right after the last element: index 7 in a list of 3 stores at
  // 3. Negative indexes go on to at() below and throw.
  if (p_index >= Count()) {
    f_items.push_back(std::move(p_element));
    return;
  }
  f_items.at(static_cast<std::size_t>(p_index < 0 ? f_items.size() : p_index)) = std::move(p_element);
}

void t_MRulesAjustementList::ajouter(std::unique_ptr<t_MRulesAjustement> p_element) {
  if (!p_element) throw std::invalid_argument("A null adjustment cannot be put in a list");
  f_items.push_back(std::move(p_element));
}

void t_MRulesAjustementList::supprimer(int p_index) {
  // Checked by hand because erase() on an iterator outside the vector is undefined behaviour.
  if (p_index < 0 || p_index >= Count()) throw std::out_of_range("No adjustment at index " + std::to_string(p_index));
  f_items.erase(f_items.begin() + p_index);
}

void t_MRulesAjustementList::copyfrom(const t_MRulesAjustementList& p_source) {
  // Each adjustment is cloned, so the two lists share none. Filling a separate vector first also
  // keeps the call correct when the source is this very list.
  std::vector<std::unique_ptr<t_MRulesAjustement>> copie;
  for (const auto& a : p_source.f_items) copie.push_back(std::make_unique<t_MRulesAjustement>(*a));
  f_items = std::move(copie);
  f_nom = p_source.f_nom;
  f_NbLoops = p_source.f_NbLoops;
}

void t_MRulesAjustementList::SaveToStringList(std::vector<std::string>& p_stringList) const {
  if (f_nom.find_first_of("\r\n") != std::string::npos) {
    throw ErreurAjustement("A configuration name cannot hold a line break: " + f_nom);
  }
  // Everything is gathered in a local vector, so an adjustment that throws leaves the caller's
  // lines unchanged. The header takes seven lines, so two adjustments make 7 + 2 * 7 = 21.
  std::vector<std::string> lignes{"#ConfigName", f_nom,          "#NbLoops",     entierVersChaine(f_NbLoops),
                                  "#AdjustementsCount", entierVersChaine(Count()), "#Adjustements"};
  for (const auto& a : f_items) a->SaveToStringList(lignes);
  p_stringList.insert(p_stringList.end(), lignes.begin(), lignes.end());
}

t_resultatLecture t_MRulesAjustementList::LoadFromStringList(const std::vector<std::string>& p_stringList,
                                                             std::size_t& p_pos) {
  t_resultatLecture r;
  // A local position, copied back on success only, so a refused text leaves the caller's position
  // where it was.
  std::size_t pos = p_pos;
  lignes_gauge::t_lignes l(p_stringList, pos);
  std::string nom;
  std::int32_t boucles = 0;
  std::vector<std::unique_ptr<t_MRulesAjustement>> lus;
  try {
    l.exiger("the adjustments");  // "#ConfigName"
    nom = l.exiger("the configuration name");
    l.exiger("the number of loops");  // "#NbLoops"
    boucles = l.entier32(l.exiger("the number of loops"), "number of loops");
    l.exiger("the number of adjustments");  // "#AdjustementsCount"
    const std::int32_t n = l.entier32(l.exiger("the number of adjustments"), "number of adjustments");
    // Taken before the next line is read, so that a count too large for the text is reported with
    // the line number noted here.
    const std::int64_t ligneNombre = l.numero();
    l.exiger("the adjustments");  // "#Adjustements"
    l.exigerPlace(n, kLignesAjustement, "adjustments", ligneNombre);
    for (std::int32_t k = 0; k < n; ++k) {
      auto a = std::make_unique<t_MRulesAjustement>();
      r = a->LoadFromStringList(p_stringList, pos);
      // The adjustment's own refusal, with its line, is passed on; those already read are
      // discarded with the local vector.
      if (!r) return r;
      a->CheckParams();
      lus.push_back(std::move(a));
    }
  } catch (const lignes_gauge::Refus& e) {
    r.refuser(e.ligne, e.what());
    return r;
  }
  f_nom = std::move(nom);
  f_NbLoops = boucles;
  // Appends to what is present: a list of 2 that reads 3 ends with 5. Call vider() first to
  // replace the content.
  for (auto& a : lus) f_items.push_back(std::move(a));
  p_pos = pos;
  return r;
}

void t_MRulesAjustementList::MoveUp(int p_index) {
  // The first element and indexes outside the list are ignored. Only the owning pointers are
  // swapped, so references to the adjustments stay valid.
  if (p_index > 0 && p_index < Count()) std::swap(f_items[p_index], f_items[p_index - 1]);
}

void t_MRulesAjustementList::MoveDown(int p_index) {
  // Count() is signed, so an empty list gives the bound -1 and no index passes.
  if (p_index >= 0 && p_index < Count() - 1) std::swap(f_items[p_index], f_items[p_index + 1]);
}

bool t_MRulesAjustementList::ContainsGeometryModification() const {
  for (const auto& a : f_items)
    if (a->f_mode == 1) return true;
  return false;
}

int t_MRulesAjustementList::GetIndexMeasurement(const std::string& p_Measurement) const {
  // The comparison is exact, and the first match wins when several adjustments aim at the same
  // measurement.
  for (int i = 0; i < Count(); ++i)
    if (f_items[i]->f_targetParam == p_Measurement) return i;
  return -1;
}
