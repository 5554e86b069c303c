#include "picking/export/UnitVEDirudevExcelExport.h"

#include "geometry/text/TextTools.h"
#include "picking/export/UnitTableur.h"
#include "picking/export/UnitTableurCalc.h"
#include "picking/study/UnitVEDirudevResults.h"
#include "platform/system/Dialogs.h"
#include "platform/files/SafeSave.h"
#include "settings/system/SystemTools.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <map>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Titles of a new workbook: B to IU of row 1, where the search finds them;
// column A stays the user's.
constexpr int kFirstTitleColumn = 2;
constexpr int kLastTitleColumn = 255;

void addValue(std::vector<t_excelExportValue>& p_values, std::string p_title, std::string p_text,
              const std::string& p_source) {
  if (p_title.empty() || p_text.empty()) return;
  p_values.push_back({std::move(p_title), std::move(p_text), p_source});
}

std::size_t valueCount(const t_outilMesure& p_outil) {
  return static_cast<std::size_t>(p_outil.f_listeValeurs.Count());
}

float valueAt(const t_outilMesure& p_outil, std::size_t p_i) {
  return p_outil.f_listeValeurs.GET_element(static_cast<int>(p_i));
}

// A value without its flag is taken for one that is not valid.
bool validAt(const t_outilMesure& p_outil, std::size_t p_i) {
  const int i = static_cast<int>(p_i);
  return i < p_outil.f_listeValeursOk.Count() && p_outil.f_listeValeursOk.GET_element(i);
}

// The profile's "Height" value (the last one), when it has one.
std::optional<float> profileHeight(const t_outilMesure& p_profil) {
  std::optional<float> height;
  for (std::size_t i = 0; i < p_profil.f_listeNomValeurs.size(); ++i)
    if (p_profil.f_listeNomValeurs[i] == "Height" && i < valueCount(p_profil)) height = valueAt(p_profil, i);
  return height;
}

void addProfile(std::vector<t_excelExportValue>& p_values, const t_outilMesure& p_profil, const std::string& p_name) {
  const std::optional<float> height = profileHeight(p_profil);
  const std::string heightText = height ? ExcelValueText(*height) : std::string();
  for (std::size_t i = 0; i < p_profil.f_listeNomValeurs.size() && i < valueCount(p_profil); ++i) {
    const std::string& name = p_profil.f_listeNomValeurs[i];
    if (name.empty() || name == "Height" || !validAt(p_profil, i)) continue;
    addValue(p_values, AngleToTwist(name) + " " + heightText, ExcelValueText(valueAt(p_profil, i)), p_name);
  }
}

void addTool(std::vector<t_excelExportValue>& p_values, const t_outilMesure& p_outil, const std::string& p_name) {
  for (std::size_t i = 0; i < p_outil.f_listeNomExport.size() && i < valueCount(p_outil); ++i)
    if (validAt(p_outil, i)) addValue(p_values, p_outil.f_listeNomExport[i], ExcelValueText(valueAt(p_outil, i)), p_name);
}

// The items joined by ", ", the last two by p_last: with " and ", "a, b and c".
std::string joinTexts(const std::vector<std::string>& p_items, std::string_view p_last = ", ") {
  std::string text;
  for (std::size_t i = 0; i < p_items.size(); ++i) {
    if (i > 0) text += i + 1 == p_items.size() ? p_last : ", ";
    text += p_items[i];
  }
  return text;
}

std::string quoted(const std::string& p_text) { return "\"" + p_text + "\""; }

std::string quotedTitles(const std::vector<t_excelExportValue>& p_values, std::size_t p_most) {
  std::vector<std::string> titles;
  for (std::size_t i = 0; i < p_values.size() && i < p_most; ++i) titles.push_back(quoted(p_values[i].title));
  const std::string text = joinTexts(titles);
  return p_values.size() > p_most ? text + " …" : text;
}

// One profile's titles, as the title warning sees them.
struct t_profileTitles {
  std::string name;
  std::string height;  // the text its titles end in
  bool heightSet = false;
  std::vector<t_excelExportValue> values;
};

std::string clashLine(const std::vector<const t_profileTitles*>& p_group) {
  const t_profileTitles& first = *p_group.front();
  const std::string examples = quotedTitles(first.values, 2);
  if (p_group.size() == 1) {
    return "- " + first.name + " has no height set: its results would go under titles that name no height on the sail (" +
           examples + ").";
  }
  std::vector<std::string> names;
  for (const t_profileTitles* profile : p_group) names.push_back(profile->name);
  const std::string why = first.heightSet ? " have the same height (" + first.height + " %)" : " have no height set";
  return "- " + joinTexts(names, " and ") + why + ": their results would go under the same titles (" + examples +
         "), each profile's over the one before, and only those of " + p_group.back()->name + " would stay.";
}

struct t_columnValue {
  std::string letters;
  std::size_t value = 0;  // index in the study's values
};

// Fields of a lock file in LibreOffice's form, up to its ";".
std::vector<std::string> lockFields(std::string_view p_text) {
  std::vector<std::string> fields(1);
  for (std::size_t i = 0; i < p_text.size(); ++i) {
    const char c = p_text[i];
    if (c == '\\' && i + 1 < p_text.size()) {
      fields.back() += p_text[++i];
    } else if (c == ',') {
      fields.emplace_back();
    } else if (c == ';') {
      return fields;
    } else {
      fields.back() += c;
    }
  }
  return {};  // no end: not a lock of that form
}

// Machine names compare whole: ws1.loft-a.lan and ws1.loft-b.lan are two
// machines.
bool sameHostName(std::string_view p_a, std::string_view p_b) { return majusculesAscii(p_a) == majusculesAscii(p_b); }

bool isOfficeProgram(std::string_view p_comm) {
  return p_comm == "soffice.bin" || p_comm == "soffice" || p_comm == "oosplash";
}

// Whether an office program of the user runs on this machine, the
// export's own LibreOffice left out. A user unknown here counts as one
// whose office program runs.
bool officeRunsFor(const std::string& p_user) {
  std::vector<char> buffer(16384);
  passwd account{};
  passwd* found = nullptr;
  if (::getpwnam_r(p_user.c_str(), &account, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
    return true;
  return OfficeProgramRunsFor("/proc", found->pw_uid, t_SessionCalc::groupeEnCours());
}

// A lock's owner in a sentence: "root on vm since 15.12.2026 06:41".
std::string ownerText(const t_workbookLockOwner& p_owner) {
  std::string text = p_owner.user.empty() ? std::string("a user") : p_owner.user;
  if (!p_owner.host.empty()) text += " on " + p_owner.host;
  if (!p_owner.since.empty()) text += " since " + p_owner.since;
  return text;
}

}  // namespace

std::string ExcelValueText(float p_value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(p_value),
                                    std::chars_format::general, 15);
  return std::string(buffer, result.ptr);
}

std::string ExcelExportUnmeasuredReport(const t_VIZProject& p_study) {
  std::vector<std::string> lines;
  for (int i = 0; i < p_study.f_liste_profil.Count(); ++i) {
    // Empty for a profile with any valid value; else "Not measured: " and why.
    const t_outilMesure& profile = *p_study.f_liste_profil.GetOutil(i);
    std::string reason = ProfileUnmeasuredReason(profile);
    if (reason.empty()) continue;
    constexpr std::string_view kSaid = "Not measured: ";
    if (reason.starts_with(kSaid)) reason.erase(0, kSaid.size());
    lines.push_back("- " + profile.GetNomOutil(true, i) + ": " + reason + "\n");
  }
  if (lines.empty()) return {};
  std::string text = lines.size() == 1 ? "1 profile is not measured, and none of its values was written:\n"
                                       : std::to_string(lines.size()) +
                                             " profiles are not measured, and none of their values was written:\n";
  for (const std::string& line : lines) text += line;
  return text;
}

std::vector<t_excelExportValue> ExcelExportValues(const t_VIZProject& p_study) {
  std::vector<t_excelExportValue> values;
  for (int i = 0; i < p_study.f_liste_profil.Count(); ++i) {
    const t_outilMesure& profile = *p_study.f_liste_profil.GetOutil(i);
    addProfile(values, profile, profile.GetNomOutil(true, i));
  }
  for (int i = 0; i < p_study.f_liste_outils.Count(); ++i) {
    const t_outilMesure& tool = *p_study.f_liste_outils.GetOutil(i);
    addTool(values, tool, tool.GetNomOutil(false, i));
  }
  for (std::size_t i = 0; i < p_study.f_GlobalParameters.size() && i < p_study.f_GlobalParametersValues.size(); ++i)
    addValue(values, p_study.f_GlobalParameters[i], p_study.f_GlobalParametersValues[i], "");
  return values;
}

namespace {

// The profiles that give any value, with their titles.
std::vector<t_profileTitles> profilesWithTitles(const t_VIZProject& p_study) {
  std::vector<t_profileTitles> profiles;
  for (int i = 0; i < p_study.f_liste_profil.Count(); ++i) {
    const t_outilMesure& profile = *p_study.f_liste_profil.GetOutil(i);
    t_profileTitles titles;
    titles.name = profile.GetNomOutil(true, i);
    const std::optional<float> height = profileHeight(profile);
    titles.height = height ? ExcelValueText(*height) : std::string();
    titles.heightSet = height && *height >= 0.0f;
    addProfile(titles.values, profile, titles.name);
    if (!titles.values.empty()) profiles.push_back(std::move(titles));
  }
  return profiles;
}

// Profiles grouped by the text their titles end in, in the study's order:
// those of one group fill the same columns.
std::vector<std::vector<const t_profileTitles*>> groupedByHeight(const std::vector<t_profileTitles>& p_profiles) {
  std::vector<std::vector<const t_profileTitles*>> groups;
  std::map<std::string, std::size_t> groupOf;
  for (const t_profileTitles& profile : p_profiles) {
    const auto [it, added] = groupOf.try_emplace(profile.height, groups.size());
    if (added) groups.emplace_back();
    groups[it->second].push_back(&profile);
  }
  return groups;
}

}  // namespace

std::string ExcelExportTitleWarning(const t_VIZProject& p_study) {
  const std::vector<t_profileTitles> profiles = profilesWithTitles(p_study);
  std::string lines;
  for (const std::vector<const t_profileTitles*>& group : groupedByHeight(profiles)) {
    if (group.size() > 1 || !group.front()->heightSet) lines += clashLine(group) + "\n";
  }
  if (lines.empty()) return {};
  return "Each profile's results go into the columns titled with the value and the profile's height on the sail "
         "(\"Camber 25\" for the camber of the profile at 25 %). Some results would not find columns of their own:\n" +
         lines +
         "Give each profile its height with \"Custom height\" (right-click the profile) so that each has columns of "
         "its own.";
}

t_excelExportRow WriteExcelExportValues(t_Tableur& p_sheet, const t_VIZProject& p_study) {
  const std::vector<t_excelExportValue> values = ExcelExportValues(p_study);
  t_excelExportRow result;
  // Of values whose titles share a column the later one is written, as a
  // cell written twice keeps its second text.
  std::map<std::string, std::size_t> lastOfColumn;
  std::vector<t_columnValue> targets;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string found = p_sheet.searchValue(values[i].title);
    if (!IsCellReference(found)) {
      result.missed.push_back({values[i], ""});
      continue;
    }
    const std::string letters = CellReferenceLetters(found);
    targets.push_back({letters, i});
    lastOfColumn[letters] = i;
  }
  if (targets.empty()) return result;
  // A row holding anything, in any column, is another record.
  // Each file format has its own last row: an old .xls stops at 65536.
  const int row = std::max(2, p_sheet.lastUsedRow() + 1);
  if (row > p_sheet.lastRow())
    throw ErreurTableur("The first sheet of the workbook \"" + p_sheet.NomFichier() +
                        "\" holds something in its last row (" + std::to_string(p_sheet.lastRow()) +
                        "): no row is left under it for the study, and nothing was written.");
  const std::string rowText = std::to_string(row);
  for (const t_columnValue& target : targets) {
    const std::size_t last = lastOfColumn.at(target.letters);
    if (target.value == last) {
      p_sheet.setValue(target.letters + rowText, values[target.value].text);
    } else {
      result.missed.push_back({values[target.value], values[last].source.empty() ? "the global parameters" : values[last].source});
    }
  }
  result.row = row;
  return result;
}

int WriteExcelExportRow(t_Tableur& p_sheet, const t_VIZProject& p_study) {
  return WriteExcelExportValues(p_sheet, p_study).row;
}

namespace {

// The titles one source misses for one reason.
struct t_missLine {
  std::string source;
  std::string takenBy;
  std::vector<std::string> titles;
};

// One line per source and reason, in the order they first come.
std::vector<t_missLine> missLines(const std::vector<t_excelExportMiss>& p_missed) {
  std::vector<t_missLine> lines;
  for (const t_excelExportMiss& miss : p_missed) {
    auto it = std::find_if(lines.begin(), lines.end(), [&](const t_missLine& line) {
      return line.source == miss.value.source && line.takenBy == miss.takenBy;
    });
    if (it == lines.end()) it = lines.insert(lines.end(), {miss.value.source, miss.takenBy, {}});
    it->titles.push_back(quoted(miss.value.title));
  }
  return lines;
}

}  // namespace

std::string ExcelExportMissReport(const std::vector<t_excelExportMiss>& p_missed) {
  if (p_missed.empty()) return {};
  std::string text = std::to_string(p_missed.size()) + (p_missed.size() == 1 ? " value is" : " values are") +
                     " not in the workbook:\n";
  for (const t_missLine& line : missLines(p_missed)) {
    text += "- " + (line.source.empty() ? std::string("global parameters") : line.source) + ": " +
            joinTexts(line.titles);
    text += line.takenBy.empty() ? " (no column of rows 1 and 2 has this title)"
                                 : " (the column holds the value of " + line.takenBy + ")";
    text += "\n";
  }
  return text;
}

int WriteExcelExportTitles(t_Tableur& p_sheet, const t_VIZProject& p_study) {
  int column = kFirstTitleColumn;
  for (const t_excelExportValue& value : ExcelExportValues(p_study)) {
    if (column > kLastTitleColumn) break;
    // Titles are matched without regard to case: one column per title.
    if (IsCellReference(p_sheet.searchValue(value.title))) continue;
    p_sheet.setValue(ColumnName(column) + "1", value.title);
    ++column;
  }
  return column - kFirstTitleColumn;
}

namespace {

// Asked before anything is chosen or written; true to go on.
bool goOnDespite(const std::string& p_warning) {
  MessageDialogRequest question;
  question.type = MsgDlgType::Warning;
  question.buttons = {MsgDlgBtn::Yes, MsgDlgBtn::Cancel};
  question.captions = {"Go on", "Cancel"};
  question.text = p_warning + "\n\nGo on with the export all the same?";
  return dialogs().messageDialog(question) == ModalResult::Yes;
}

// When another program seems to hold the workbook: false when the user
// keeps it from being written. A stale lock is set aside, and `notes` say so.
bool mayWriteBeside(const std::filesystem::path& p_file, const t_lockMachine& p_machine, std::string& p_notes) {
  const std::optional<std::filesystem::path> lock = WorkbookLockFile(p_file);
  if (!lock) return true;
  if (WorkbookLockStale(*lock, p_machine)) {
    const std::optional<t_workbookLockOwner> owner = ReadWorkbookLockOwner(*lock);
    std::error_code ec;
    // A lock that cannot be removed stays in the way of the office
    // program: ask as for a live one rather than say it was set aside.
    std::filesystem::remove(*lock, ec);
    if (!std::filesystem::exists(*lock, ec) && !ec) {
      p_notes += "The lock file " + lock->string() + " was left by an office program of " +
                 ownerText(owner.value_or(t_workbookLockOwner{})) +
                 " that no longer runs on this machine: the workbook is not open, and the lock was set aside.\n";
      return true;
    }
  }
  MessageDialogRequest question;
  question.type = MsgDlgType::Warning;
  question.buttons = {MsgDlgBtn::Yes, MsgDlgBtn::No};
  question.text = "The workbook " + p_file.string() + " seems to be open in another program (" +
                  lock->filename().string() +
                  " is beside it). What that program saves later would replace the exported row. "
                  "Write into the workbook all the same?";
  return dialogs().messageDialog(question) == ModalResult::Yes;
}

// An existing workbook, or where to make a new one when that is cancelled;
// nothing when both are.
std::optional<std::filesystem::path> chosenWorkbook(const std::filesystem::path& p_initialFolder,
                                                    const std::filesystem::path& p_newWorkbookFolder) {
  FileDialogRequest request;
  request.initialFolder = p_initialFolder;
  request.filter = kExcelExportFilter;
  request.title = "Excel export: choose a workbook, or Cancel to make a new one";
  if (std::optional<std::filesystem::path> file = dialogs().openFile(request)) return file;
  request.title = "New workbook";
  request.fileName = "export.xlsx";
  if (!p_newWorkbookFolder.empty()) request.initialFolder = p_newWorkbookFolder;
  return dialogs().saveFile(request);
}

// A workbook that its save would refuse (read-only, ...) is refused before it
// is read, and before LibreOffice starts for it, with the save's message.
void refuseUnsavable(const std::filesystem::path& p_file) {
  try {
    checkFileSavable(p_file);
  } catch (const std::runtime_error& e) {
    throw ErreurTableur(e.what());
  }
}

}  // namespace

// Errors of the workbook (unreadable, read-only, password not given or
// wrong, LibreOffice missing) end the export with their message.
bool ExportExcelOneSail(const t_VIZProject& p_study, const std::filesystem::path& p_initialFolder,
                        const std::filesystem::path& p_newWorkbookFolder, bool p_throughCalc,
                        const t_lockMachine& p_machine) try {
  const std::string warning = ExcelExportTitleWarning(p_study);
  if (!warning.empty() && !goOnDespite(warning)) return false;
  const std::optional<std::filesystem::path> file = chosenWorkbook(p_initialFolder, p_newWorkbookFolder);
  if (!file) return false;
  refuseUnsavable(*file);
  std::error_code ec;
  const bool existed = std::filesystem::exists(*file, ec);
  t_Tableur sheet(file->string(), 0, false, ExcelExportServer(*file, p_throughCalc));
  if (!existed) WriteExcelExportTitles(sheet, p_study);
  const t_excelExportRow written = WriteExcelExportValues(sheet, p_study);
  const std::string unmeasured = ExcelExportUnmeasuredReport(p_study);
  if (written.row == 0) {
    std::string why = "Nothing was exported: no title in rows 1 and 2 (columns A to IU) of the first sheet of " +
                      file->string() + " matches a value of the study.";
    if (!unmeasured.empty()) why += "\n" + unmeasured;
    if (!existed) {
      sheet.save();
      ShellOpenFileOrSayWhere(*file, "The workbook");
    }
    dialogs().showMessage(why);
    return false;
  }
  std::string notes;
  if (!mayWriteBeside(*file, p_machine, notes)) return false;
  sheet.save();
  const std::string missed = ExcelExportMissReport(written.missed);
  if (!missed.empty() || !unmeasured.empty())
    notes += "Written into row " + std::to_string(written.row) + " of " + file->string() + ". " + missed + unmeasured;
  if (!notes.empty()) dialogs().showMessage(notes);
  ShellOpenFileOrSayWhere(*file, "The workbook");
  return true;
} catch (const ErreurTableur& e) {
  dialogs().showMessage(e.what());
  return false;
}

t_ServeurTableur ExcelExportServer(const std::filesystem::path& p_workbook, bool p_throughCalc) {
  return p_throughCalc || ClasseurPourCalc(p_workbook) ? t_ServeurTableur::Calc : t_ServeurTableur::Fichier;
}

std::optional<std::filesystem::path> WorkbookLockFile(const std::filesystem::path& p_workbook) {
  // LibreOffice follows a link to the file itself and keeps its lock beside
  // that file, under its name: a workbook chosen through a link is looked
  // up there too.
  std::vector<std::filesystem::path> names = {p_workbook};
  try {
    std::filesystem::path real = saveTarget(p_workbook);
    if (real != p_workbook) names.push_back(std::move(real));
  } catch (const std::runtime_error&) {
    // A loop of links: the save refuses it anyway.
  }
  for (const std::filesystem::path& workbook : names) {
    const std::string name = workbook.filename().string();
    for (const std::string& lock : {".~lock." + name + "#", "~$" + name}) {
      const std::filesystem::path candidate = workbook.parent_path() / lock;
      std::error_code ec;
      if (std::filesystem::exists(std::filesystem::symlink_status(candidate, ec))) return candidate;
    }
  }
  return std::nullopt;
}

std::optional<t_workbookLockOwner> ReadWorkbookLockOwner(const std::filesystem::path& p_lock) {
  if (!p_lock.filename().string().starts_with(".~lock.")) return std::nullopt;
  std::ifstream in(p_lock, std::ios::binary);
  std::string text(4096, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return ParseWorkbookLockOwner(text);
}

std::optional<t_workbookLockOwner> ParseWorkbookLockOwner(std::string_view p_text) {
  const std::vector<std::string> fields = lockFields(p_text);
  if (fields.size() < 4) return std::nullopt;
  return t_workbookLockOwner{fields[1], fields[2], fields[3]};
}

std::string ThisAccount() {
  std::vector<char> buffer(16384);
  passwd account{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &account, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return {};
  return found->pw_name;
}

t_lockMachine ThisMachine() {
  // LibreOffice writes the name as the system gives it, not looked up.
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) name[0] = '\0';
  return {name, officeRunsFor, ThisAccount()};
}

bool OfficeProgramRunsFor(const std::filesystem::path& p_processTable, unsigned p_uid,
                          std::optional<int> p_ownGroup) {
  std::error_code ec;
  std::filesystem::directory_iterator it(p_processTable, ec);
  if (ec) return true;
  for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
    const std::string pid = it->path().filename().string();
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream commFile(it->path() / "comm");
    std::string comm;
    if (!std::getline(commFile, comm) || !isOfficeProgram(comm)) continue;
    struct stat info {};
    if (::stat(it->path().c_str(), &info) != 0 || info.st_uid != p_uid) continue;  // ended meanwhile, or another's
    if (p_ownGroup) {
      const std::optional<t_EtatProcessus> process = lireEtatProcessus(it->path());
      if (process && process->groupe == *p_ownGroup) continue;
    }
    return true;
  }
  return false;
}

bool WorkbookLockStale(const std::filesystem::path& p_lock, const t_lockMachine& p_machine) {
  const std::optional<t_workbookLockOwner> owner = ReadWorkbookLockOwner(p_lock);
  if (!owner || owner->host.empty() || p_machine.user.empty()) return false;
  if (!sameHostName(owner->host, p_machine.host) || owner->user != p_machine.user) return false;
  return !p_machine.officeRunsFor(owner->user);
}
