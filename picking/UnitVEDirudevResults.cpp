/*
 * Lists the measured values of a study as rows and maintains the names under which those values
 * are exported. BuildResultsRows flattens tools and profiles into rows that remember their list
 * and index; ApplyResultExportName uses that origin to write an edited name back to the tool. The
 * list of known names is kept trimmed, sorted and free of duplicates by AddExportName, and its
 * comparisons ignore case through nextFolded.
 */
#include "picking/UnitVEDirudevResults.h"

#include "geometry/TextTools.h"

#include <algorithm>

namespace {

// The next UTF-8 character of s at i (advancing i), folded to lower case for
// the letters of the western code page; a byte that starts no valid
// character stands for itself.
char32_t nextFolded(std::string_view s, std::size_t& i) {
  // The unsigned cast keeps bytes from 0x80 up positive, which the range tests below need.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  char32_t c = byte(i);
  std::size_t n = 1;
  // Bytes C3 89 give (3 << 6) | 9 = 0xC9, a capital E acute, which is folded to 0xE9 below. A lone
  // byte 0xC9 with no continuation byte after it folds to the same value.
  if (c >= 0xC0 && c < 0xE0 && i + 1 < s.size() && (byte(i + 1) & 0xC0) == 0x80) {
    c = ((c & 0x1F) << 6) | (byte(i + 1) & 0x3F);
    n = 2;
  } else if (c >= 0xE0 && c < 0xF0 && i + 2 < s.size() && (byte(i + 1) & 0xC0) == 0x80 &&
             (byte(i + 2) & 0xC0) == 0x80) {
    c = ((c & 0x0F) << 12) | ((byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F);
    n = 3;
  }
  i += n;
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  // 0xD7 is the multiplication sign, which sits among the capitals but has no lower case.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // Latin-1 capitals
  switch (c) {
    case 0x0152: return 0x0153;  // OE
    case 0x0160: return 0x0161;  // S caron
    case 0x017D: return 0x017E;  // Z caron
    case 0x0178: return 0x00FF;  // Y diaeresis
    default: return c;
  }
}

// Adds a title row for each tool, then a row for each of its valid values. The name list sets the
// count; the other lists run parallel to it and may be shorter.
void addRows(std::vector<t_resultRow>& rows, const t_outilMesureList& p_list, bool p_profile) {
  for (int i = 0; i < p_list.Count(); ++i) {
    const t_outilMesure& item = *p_list.GetOutil(i);
    rows.push_back({item.GetNomOutil(p_profile, i), "", "", true, p_profile, i});
    const std::size_t n = item.f_listeNomValeurs.size();
    for (std::size_t k = 0; k < n; ++k) {
      const int ik = static_cast<int>(k);
      // A value with no flag counts as not valid. Skipped values leave no row, so a row's position
      // says nothing of the value's index.
      if (ik >= item.f_listeValeursOk.Count() || !item.f_listeValeursOk.GET_element(ik)) continue;
      const float value = ik < item.f_listeValeurs.Count() ? item.f_listeValeurs.GET_element(ik) : 0.0f;
      const std::string unit = k < item.f_listeUnitValeurs.size() ? item.f_listeUnitValeurs[k] : std::string();
      const std::string exportAs = k < item.f_listeNomExport.size() ? item.f_listeNomExport[k] : std::string();
      rows.push_back({item.f_listeNomValeurs[k], formaterReelFixe(value, 2) + " " + unit, exportAs, false, p_profile, i});
    }
  }
}

}  // namespace

// Indices restart at 0 in the second list, so a row's tool is identified by profile and index
// together.
std::vector<t_resultRow> BuildResultsRows(const t_VIZProject& p_study) {
  std::vector<t_resultRow> rows;
  addRows(rows, p_study.f_liste_outils, false);
  addRows(rows, p_study.f_liste_profil, true);
  return rows;
}

// Orders by folded character code, and a text that is the start of another comes first: "ab"
// before "ABC". Accented letters sort after z.
int CompareTextNoCase(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const char32_t ca = nextFolded(a, i);
    const char32_t cb = nextFolded(b, j);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool SameTextNoCase(std::string_view a, std::string_view b) { return CompareTextNoCase(a, b) == 0; }

// Control characters count as blanks as well. The unsigned cast keeps the bytes of accented
// letters from being taken for blanks.
std::string TrimText(std::string_view p_text) {
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!p_text.empty() && blank(p_text.front())) p_text.remove_prefix(1);
  while (!p_text.empty() && blank(p_text.back())) p_text.remove_suffix(1);
  return std::string(p_text);
}

// True only when the name was added. When two names differ only in case, the spelling already in
// the list is kept.
bool AddExportName(std::vector<std::string>& p_names, std::string_view p_name) {
  std::string name = TrimText(p_name);
  if (name.empty()) return false;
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
  // The value is looked up by its caption, since the rows leave out invalid values; the first
  // match is taken.
  const auto found =
      std::find_if(names.begin(), names.end(), [&](const std::string& n) { return SameTextNoCase(n, p_row.caption); });
  if (found == names.end()) return false;
  const std::size_t k = static_cast<std::size_t>(found - names.begin());
  // Grows a short list to the number of values, the new entries being empty, so that index k
  // exists.
  if (item->f_listeNomExport.size() <= k) item->f_listeNomExport.resize(names.size());
  std::string text = TrimText(p_text);
  // An empty text is refused by the shared list but still stored below, which clears the value's
  // export name. The row itself keeps its old text.
  AddExportName(p_names, text);
  item->f_listeNomExport[k] = std::move(text);
  return true;
}
