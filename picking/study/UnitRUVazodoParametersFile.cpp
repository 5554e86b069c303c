/*
 * Keeps the list of global parameter names in an XML file and matches it with the names and values
 * stored in a study. Loading tries the application's folder, then a fallback folder, then built-in
 * defaults, while saving goes to the application's folder. Names from a loaded study can be merged
 * into the list, which is then turned into editor rows, and an edit of one row rebuilds the
 * study's two parallel lists of names and values. Names are compared without regard to case, and
 * the first match counts.
 */
#include "picking/study/UnitRUVazodoParametersFile.h"
#include "platform/files/TextCase.h"

#include "geometry/text/TextTools.h"
#include "platform/files/SafeSave.h"
#include "platform/files/XmlText.h"
#include "settings/system/SystemTools.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* kRootName = "Tavoreth-Vision";
constexpr const char* kParamName = "Param";
constexpr const char* kNameAttribute = "ParameterName";
constexpr std::string_view kFallbackFolder = "Tavoreth-Vision";
// A list of names is a few hundred bytes; anything far bigger is not ours.
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

// Blanks and control characters off both ends.
std::string trimmed(std::string_view s) {
  // The cast matters where char is signed: the bytes of a UTF-8 letter such as "é" would be
  // negative there and be trimmed as blanks.
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return std::string(s);
}

// Index of the first name equal to `name` without regard to case.
std::optional<std::size_t> indexOfText(const std::vector<std::string>& names, std::string_view name) {
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (SameTextNoCase(names[k], name)) return k;
  }
  return std::nullopt;
}

std::string decimal(std::uintmax_t n) {
  // The largest 64-bit number has 20 digits, so the conversion fits.
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, n).ptr;
  return std::string(buffer, end);
}

fs::path documentsFolder() { return fs::path(GetSpecialFolderPath(5)); }

void createFolderOf(const fs::path& file) {
  std::error_code ignored;  // a failure shows when the file is read or written
  fs::create_directories(file.parent_path(), ignored);
}

bool isRegularFile(const fs::path& file) {
  std::error_code ec;
  return fs::is_regular_file(file, ec);
}

// The whole file, or an error text.
std::optional<std::string> readWholeFile(const fs::path& file, std::string& error) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(file, ec);
  if (ec) {
    error = ec.message();
    return std::nullopt;
  }
  // Checked before anything is read, so that an oversized file is not loaded into memory.
  if (size > kMaxFileBytes) {
    error = "the file is too large (" + decimal(size) + " bytes)";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "the file cannot be opened";
    return std::nullopt;
  }
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(size));
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "the file cannot be read";
    return std::nullopt;
  }
  return bytes;
}

}  // namespace

std::vector<std::string> DefaultGlobalParameterNames() { return {"TWS", "TWA", "BS"}; }

fs::path GlobalParametersFilePath(std::string_view p_applicationFolder) {
  std::string folder(p_applicationFolder);
  // Backslashes separate folders only on Windows; after this step "RUVazodo\\" names the folder
  // RUVazodo on other systems too.
  std::replace(folder.begin(), folder.end(), '\\', '/');
  const fs::path relative(folder);
  // Joining a rooted path with operator/ can discard the documents folder on the left, so such a
  // path is refused first.
  if (relative.has_root_path()) {
    throw std::invalid_argument("The application folder \"" + std::string(p_applicationFolder) +
                                "\" is not relative to the documents folder");
  }
  // Compared part by part, so a folder called "a..b" is accepted while "a/../b" is refused, even
  // though it would end up inside.
  for (const fs::path& part : relative) {
    if (part == "..") {
      throw std::invalid_argument("The application folder \"" + std::string(p_applicationFolder) +
                                  "\" leaves the documents folder");
    }
  }
  return (documentsFolder() / relative / kGlobalParametersFileName).lexically_normal();
}

fs::path GlobalParametersFallbackFilePath() {
  return documentsFolder() / kFallbackFolder / kGlobalParametersFileName;
}

// --- The file ---------------------------------------------------------------

t_GlobalParametersParse ParseGlobalParametersXml(std::string_view p_bytes) {
  t_GlobalParametersParse result;
  pugi::xml_document doc;
  // load_buffer copies the bytes, so the caller's text need not outlive the document.
  const pugi::xml_parse_result parsed = doc.load_buffer(p_bytes.data(), p_bytes.size());
  if (!parsed) {
    result.refuser(static_cast<std::int64_t>(parsed.offset),
                   std::string("not readable XML at byte ") + decimal(static_cast<std::uintmax_t>(parsed.offset)) +
                       " (" + parsed.description() + ")");
    return result;
  }
  const pugi::xml_node root = doc.document_element();
  if (!root) {
    result.refuser(0, "the document has no root element");
    return result;
  }
  // Neither the root's name nor the children's tags are checked: an element child counts whatever
  // it is called, and one without the attribute gives an empty name. Comments and text between the
  // elements are skipped. A root without children gives an empty list and no refusal.
  for (const pugi::xml_node child : root.children()) {
    if (child.type() != pugi::node_element) continue;
    // Held as a save writes it: a character XML refuses, which a lenient
    // parse lets through, would otherwise vanish from the name at the next save.
    result.names.push_back(texteXmlPermis(child.attribute(kNameAttribute).value()));
  }
  return result;
}

std::string GlobalParametersXml(const std::vector<std::string>& p_names) {
  pugi::xml_document doc;
  // The declaration is appended first because XML allows it nowhere but at the start of the
  // document.
  pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  pugi::xml_node root = doc.append_child(kRootName);
  for (const std::string& name : p_names) {
    root.append_child(kParamName).append_attribute(kNameAttribute) = name.c_str();
  }
  return texteXml(doc, "  ", pugi::format_default);
}

t_GlobalParametersLoad ReadGlobalParameterNamesFile(std::string_view p_applicationFolder) {
  const fs::path first = GlobalParametersFilePath(p_applicationFolder);
  createFolderOf(first);
  fs::path file = first;
  // The fallback is for reading only. Once a list has been saved to the first path, that file is
  // found first and the fallback is no longer consulted.
  if (!isRegularFile(file)) file = GlobalParametersFallbackFilePath();

  t_GlobalParametersLoad result;
  if (!isRegularFile(file)) {
    // Having no file is not an error: the defaults are returned, and result.file stays unset to
    // show that they came from none.
    result.names = DefaultGlobalParameterNames();
    return result;
  }
  result.file = file;
  std::string error;
  if (const std::optional<std::string> bytes = readWholeFile(file, error)) {
    t_GlobalParametersParse parsed = ParseGlobalParametersXml(*bytes);
    if (parsed) {
      result.names = std::move(parsed.names);
      return result;
    }
    error = parsed.description;
  }

  // Reached when the file could not be read as well as when its XML was refused; error holds the
  // reason in both cases.
  result.ok = false;
  result.names = DefaultGlobalParameterNames();
  result.description = "The global parameters file \"" + file.string() + "\" is unreadable: " + error + ".";
  // A file at the fallback path is left where it is, since a save does not write there.
  if (file == first) {
    // Saving the names would replace it: keep what the user had.
    try {
      result.keptAside = keepFileAside(file);
      result.description += " It was kept as \"" + result.keptAside.string() + "\".";
    } catch (const std::exception& e) {
      // A failure to keep the file aside is reported in the description, not thrown, so the caller
      // still gets a usable list.
      result.description += " It could not be kept aside (" + std::string(e.what()) + ") and will be replaced when the list is saved.";
    }
  }
  result.description += " The default parameters are used.";
  return result;
}

void WriteGlobalParameterNamesFile(const std::vector<std::string>& p_names, std::string_view p_applicationFolder) {
  // Throws std::invalid_argument for a folder outside the documents folder, before anything is
  // created or written.
  const fs::path file = GlobalParametersFilePath(p_applicationFolder);
  createFolderOf(file);
  saveFileSafely(file, GlobalParametersXml(p_names));
}

// --- The name-list dialog -----------------------------------------------------

std::string ParameterNamesToMemoText(const std::vector<std::string>& p_names) {
  std::string text;
  for (const std::string& name : p_names) {
    // Compares addresses, not texts, to recognise the first element, so a later name equal to the
    // first still gets its separator. The defaults give "TWS\nTWA\nBS", without a final line
    // break.
    if (&name != &p_names.front()) text += '\n';
    text += name;
  }
  return text;
}

std::vector<std::string> ParameterNamesFromMemoText(std::string_view p_text) {
  std::vector<std::string> names;
  std::size_t from = 0;
  while (from < p_text.size()) {
    // Stops at either line-break character, and the two tests at the end of the loop step over
    // "\r\n" as one break. "TWS\r\n\r\nA=B" gives "TWS" and "A_B": the empty line between them is
    // dropped. Repeated names are kept.
    std::size_t end = p_text.find_first_of("\r\n", from);
    if (end == std::string_view::npos) end = p_text.size();
    std::string line(p_text.substr(from, end - from));
    std::replace(line.begin(), line.end(), '=', '_');
    line = trimmed(line);
    if (!line.empty()) names.push_back(std::move(line));
    from = end;
    if (from < p_text.size() && p_text[from] == '\r') ++from;
    if (from < p_text.size() && p_text[from] == '\n') ++from;
  }
  return names;
}

// --- Names of a loaded study --------------------------------------------------

bool MergeStudyParameterNames(std::vector<std::string>& p_names, const t_VIZProject& p_study) {
  bool appended = false;
  for (const std::string& studyName : p_study.f_GlobalParameters) {
    // Trimmed before the comparison, so that surrounding blanks do not make a known name look new.
    std::string name = trimmed(studyName);
    // The search covers names appended earlier in this loop. With the list "TWS" and the study
    // names " tws ", "AWA" and "awa", only "AWA" is appended.
    if (name.empty() || indexOfText(p_names, name)) continue;
    p_names.push_back(std::move(name));
    appended = true;
  }
  return appended;
}

// --- The parameters editor ----------------------------------------------------

std::vector<t_ParameterRow> BuildParametersEditorRows(const std::vector<std::string>& p_names,
                                                      const t_VIZProject& p_study) {
  std::vector<t_ParameterRow> rows;
  rows.reserve(p_names.size());
  // One row per name in the same order, so a row's index is also the index of its name in p_names.
  for (const std::string& name : p_names) {
    t_ParameterRow row{name, {}};
    // The study's value list may be shorter than its name list; a name without a value gets an
    // empty cell.
    if (const auto k = indexOfText(p_study.f_GlobalParameters, name); k && *k < p_study.f_GlobalParametersValues.size()) {
      row.value = p_study.f_GlobalParametersValues[*k];
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

void ValidateParametersEditorEdit(t_VIZProject& p_study, const std::vector<t_ParameterRow>& p_rows,
                                  int p_editedRow, std::string_view p_editedValue) {
  // The sign is tested before the cast, which would turn -1 into a huge index. The check comes
  // before any change to the study.
  if (p_editedRow < 0 || static_cast<std::size_t>(p_editedRow) >= p_rows.size()) {
    throw std::out_of_range("The edited parameter row " + entierVersChaine(p_editedRow) + " is not a row of the " +
                            decimal(p_rows.size()) + " rows");
  }
  // The new lists are built apart because the second loop still reads the study's old ones. With
  // rows TWS = 5, TWA empty and BS = 3, and an unshown study name Old = 7, editing row 1 to " 12 "
  // stores TWS, TWA, BS, Old with 5, 12, 3, 7.
  std::vector<std::string> names;
  std::vector<std::string> values;
  const std::string& editedName = p_rows[static_cast<std::size_t>(p_editedRow)].name;
  for (std::size_t k = 0; k < p_rows.size(); ++k) {
    const bool edited = k == static_cast<std::size_t>(p_editedRow);
    // A name shown on two rows is stored once; the edited row speaks for it.
    if (!edited && (SameTextNoCase(p_rows[k].name, editedName) || indexOfText(names, p_rows[k].name))) continue;
    std::string value = trimmed(edited ? p_editedValue : p_rows[k].value);
    // Clearing a cell removes the name from the study instead of storing an empty value.
    if (value.empty()) continue;
    names.push_back(p_rows[k].name);
    values.push_back(std::move(value));
  }
  // Values of names that are not shown (they left the global list) stay in
  // the study: editing another row must not lose them.
  for (std::size_t k = 0; k < p_study.f_GlobalParameters.size(); ++k) {
    const std::string& name = p_study.f_GlobalParameters[k];
    // Testing the new list alone would not do: a shown name whose cell was cleared is missing from
    // it, and its old value would come back here.
    const bool shown = std::any_of(p_rows.begin(), p_rows.end(),
                                   [&](const t_ParameterRow& row) { return SameTextNoCase(row.name, name); });
    if (shown || indexOfText(names, name)) continue;
    names.push_back(name);
    // A missing value is stored as an empty text, so that both lists keep the same length and
    // index k means the same parameter in each.
    values.push_back(k < p_study.f_GlobalParametersValues.size() ? p_study.f_GlobalParametersValues[k] : std::string());
  }
  p_study.f_GlobalParameters = std::move(names);
  p_study.f_GlobalParametersValues = std::move(values);
}
