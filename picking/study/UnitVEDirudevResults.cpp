/*
 * Turns a study into the rows of the results list and carries an edited export name back into it.
 * Rows hold no pointer to their item, only the profile flag and the index, so an edit must find
 * the item again and then match the result by its caption. Names reach the sorted list through
 * AddExportName, both when a study is merged and when a row is edited.
 */
#include "picking/study/UnitVEDirudevResults.h"

#include "geometry/text/TextTools.h"

#include <algorithm>

namespace {

// Stops at the first set flag; an item without flags counts as having no valid result.
bool anyValid(const t_outilMesure& p_item) {
  for (int k = 0; k < p_item.f_listeValeursOk.Count(); ++k) {
    if (p_item.f_listeValeursOk.GET_element(k)) return true;
  }
  return false;
}

void addRows(std::vector<t_resultRow>& rows, const t_outilMesureList& p_list, bool p_profile) {
  for (int i = 0; i < p_list.Count(); ++i) {
    const t_outilMesure& item = *p_list.GetOutil(i);
    rows.push_back({item.GetNomOutil(p_profile, i), "", "", true, p_profile, i});
    if (p_profile) {
      std::string reason = ProfileUnmeasuredReason(item);
      if (!reason.empty()) rows.push_back({std::move(reason), "", "", false, true, i, true});
    }
    const std::size_t n = item.f_listeNomValeurs.size();
    for (std::size_t k = 0; k < n; ++k) {
      const int ik = static_cast<int>(k);
      // Skipped results leave no gap, so a row's place below its title does not give the result's
      // position k.
      if (ik >= item.f_listeValeursOk.Count() || !item.f_listeValeursOk.GET_element(ik)) continue;
      // The lists run parallel to the names but may be shorter: a missing value reads as 0 and a
      // missing unit leaves the text ending in a space. A value of 12.5 with unit "mm" gives
      // "12.50 mm".
      const float value = ik < item.f_listeValeurs.Count() ? item.f_listeValeurs.GET_element(ik) : 0.0f;
      const std::string unit = k < item.f_listeUnitValeurs.size() ? item.f_listeUnitValeurs[k] : std::string();
      const std::string exportAs = k < item.f_listeNomExport.size() ? item.f_listeNomExport[k] : std::string();
      rows.push_back({item.f_listeNomValeurs[k], formaterReelFixe(value, 2) + " " + unit, exportAs, false, p_profile, i});
    }
  }
}

}  // namespace

std::string ProfileUnmeasuredReason(const t_outilMesure& p_profile) {
  // Items of another type get no reason, so such a profile without results shows its title alone.
  if (p_profile.f_typeOutil != 1 || anyValid(p_profile)) return {};
  switch (ProfilePointsFault(p_profile.f_poly)) {
    case t_profilePointsFault::TooFew: return "Not measured: pick at least two points";
    case t_profilePointsFault::EndsAtOnePlace: return "Not measured: both ends at the same place";
    case t_profilePointsFault::TwoAtOnePlace: return "Not measured: two points at the same place";
    case t_profilePointsFault::TwoAtOneChordPosition: return "Not measured: two points at one chord position";
    case t_profilePointsFault::None: break;
  }
  return "Not measured: no curve fits its points";
}

std::vector<t_resultRow> BuildResultsRows(const t_VIZProject& p_study) {
  std::vector<t_resultRow> rows;
  addRows(rows, p_study.f_liste_outils, false);
  addRows(rows, p_study.f_liste_profil, true);
  return rows;
}

std::string TrimText(std::string_view p_text) {
  // Without the cast, accented letters (0x80 and up) would be negative where char is signed, and
  // would be trimmed as blanks.
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!p_text.empty() && blank(p_text.front())) p_text.remove_prefix(1);
  while (!p_text.empty() && blank(p_text.back())) p_text.remove_suffix(1);
  return std::string(p_text);
}

bool AddExportName(std::vector<std::string>& p_names, std::string_view p_name) {
  std::string name = TrimText(p_name);
  if (name.empty()) return false;
  // The spelling that came first stays: with "Span" listed, " SPAN " is refused.
  if (std::any_of(p_names.begin(), p_names.end(), [&](const std::string& n) { return SameTextNoCase(n, name); })) {
    return false;
  }
  p_names.push_back(std::move(name));
  std::stable_sort(p_names.begin(), p_names.end(),
                   [](const std::string& a, const std::string& b) { return CompareTextNoCase(a, b) < 0; });
  return true;
}

void MergeStudyExportNames(std::vector<std::string>& p_names, const t_VIZProject& p_study) {
  for (const t_outilMesureList* list : {&p_study.f_liste_outils, &p_study.f_liste_profil}) {
    for (int i = 0; i < list->Count(); ++i) {
      for (const std::string& name : list->GetOutil(i)->f_listeNomExport) AddExportName(p_names, name);
    }
  }
}

bool ApplyResultExportName(t_VIZProject& p_study, const t_resultRow& p_row, std::string_view p_text,
                           std::vector<std::string>& p_names) {
  if (p_row.title) return false;
  t_outilMesure* item = (p_row.profile ? p_study.f_liste_profil : p_study.f_liste_outils).GetOutil(p_row.index);
  if (item == nullptr) return false;
  const auto& names = item->f_listeNomValeurs;
  const auto found =
      std::find_if(names.begin(), names.end(), [&](const std::string& n) { return SameTextNoCase(n, p_row.caption); });
  if (found == names.end()) return false;
  const std::size_t k = static_cast<std::size_t>(found - names.begin());
  // Grows the list to one entry per result: with three names, one export name and k = 2, it goes
  // from one entry to three, the new ones empty.
  if (item->f_listeNomExport.size() <= k) item->f_listeNomExport.resize(names.size());
  std::string text = TrimText(p_text);
  // Must come before the move below, which gives the text away. An empty text is not listed but
  // still clears the result's export name.
  AddExportName(p_names, text);
  item->f_listeNomExport[k] = std::move(text);
  return true;
}
