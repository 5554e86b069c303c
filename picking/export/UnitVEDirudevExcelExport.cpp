#include "picking/export/UnitVEDirudevExcelExport.h"

#include "picking/export/UnitTableur.h"
#include "platform/system/Dialogs.h"
#include "platform/files/SafeSave.h"
#include "settings/system/SystemTools.h"

#include <charconv>
#include <cstdint>
#include <set>

namespace {

// The largest row of either workbook form; bounds the search for a free row.
constexpr int kLastRow = 1048576;
// Titles of a new workbook: B to IU of row 1, where the search finds them;
// column A stays the user's.
constexpr int kFirstTitleColumn = 2;
constexpr int kLastTitleColumn = 255;

void addValue(std::vector<t_excelExportValue>& p_values, std::string p_title, std::string p_text) {
  if (p_title.empty() || p_text.empty()) return;
  p_values.push_back({std::move(p_title), std::move(p_text)});
}

std::size_t valueCount(const t_outilMesure& p_outil) {
  return static_cast<std::size_t>(p_outil.f_listeValeurs.Count());
}

float valueAt(const t_outilMesure& p_outil, std::size_t p_i) {
  return p_outil.f_listeValeurs.GET_element(static_cast<int>(p_i));
}

void addProfile(std::vector<t_excelExportValue>& p_values, const t_outilMesure& p_profil) {
  std::string height;
  for (std::size_t i = 0; i < p_profil.f_listeNomValeurs.size(); ++i)
    if (p_profil.f_listeNomValeurs[i] == "Height" && i < valueCount(p_profil))
      height = ExcelValueText(valueAt(p_profil, i));
  for (std::size_t i = 0; i < p_profil.f_listeNomValeurs.size() && i < valueCount(p_profil); ++i) {
    const std::string& name = p_profil.f_listeNomValeurs[i];
    if (name.empty() || name == "Height") continue;
    addValue(p_values, AngleToTwist(name) + " " + height, ExcelValueText(valueAt(p_profil, i)));
  }
}

void addTool(std::vector<t_excelExportValue>& p_values, const t_outilMesure& p_outil) {
  for (std::size_t i = 0; i < p_outil.f_listeNomExport.size() && i < valueCount(p_outil); ++i)
    addValue(p_values, p_outil.f_listeNomExport[i], ExcelValueText(valueAt(p_outil, i)));
}

struct t_columnValue {
  std::string letters;
  std::string text;
};

bool rowUsed(t_Tableur& p_sheet, int p_row, const std::set<std::string>& p_columns) {
  const std::string row = std::to_string(p_row);
  if (!p_sheet.getValue("A" + row).empty()) return true;
  for (const std::string& letters : p_columns)
    if (!p_sheet.getValue(letters + row).empty()) return true;
  return false;
}

}  // namespace

std::string ExcelValueText(float p_value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(p_value),
                                    std::chars_format::general, 15);
  return std::string(buffer, result.ptr);
}

std::vector<t_excelExportValue> ExcelExportValues(const t_VIZProject& p_study) {
  std::vector<t_excelExportValue> values;
  for (int i = 0; i < p_study.f_liste_profil.Count(); ++i)
    addProfile(values, *p_study.f_liste_profil.GetOutil(i));
  for (int i = 0; i < p_study.f_liste_outils.Count(); ++i) addTool(values, *p_study.f_liste_outils.GetOutil(i));
  for (std::size_t i = 0; i < p_study.f_GlobalParameters.size() && i < p_study.f_GlobalParametersValues.size(); ++i)
    addValue(values, p_study.f_GlobalParameters[i], p_study.f_GlobalParametersValues[i]);
  return values;
}

int WriteExcelExportRow(t_Tableur& p_sheet, const t_VIZProject& p_study) {
  std::vector<t_columnValue> targets;
  std::set<std::string> columns;
  for (const t_excelExportValue& value : ExcelExportValues(p_study)) {
    const std::string found = p_sheet.searchValue(value.title);
    if (!IsCellReference(found)) continue;
    const std::string letters = CellReferenceLetters(found);
    targets.push_back({letters, value.text});
    columns.insert(letters);
  }
  if (targets.empty()) return 0;
  int row = 2;
  while (row < kLastRow && rowUsed(p_sheet, row, columns)) ++row;
  const std::string rowText = std::to_string(row);
  for (const t_columnValue& target : targets) p_sheet.setValue(target.letters + rowText, target.text);
  return row;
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

// Errors of the workbook (unreadable, read-only, password not given or
// wrong, LibreOffice missing) end the export with their message.
bool ExportExcelOneSail(const t_VIZProject& p_study, const std::filesystem::path& p_initialFolder,
                        bool p_throughCalc) try {
  FileDialogRequest request;
  request.initialFolder = p_initialFolder;
  request.filter = kExcelExportFilter;
  std::optional<std::filesystem::path> file = dialogs().openFile(request);
  if (!file) {
    request.title = "New workbook";
    request.fileName = "export.xlsx";
    file = dialogs().saveFile(request);
    if (!file) return false;
  }
  std::error_code ec;
  const bool existed = std::filesystem::exists(*file, ec);
  t_Tableur sheet(file->string(), 0, false, ExcelExportServer(*file, p_throughCalc));
  if (!existed) WriteExcelExportTitles(sheet, p_study);
  if (WriteExcelExportRow(sheet, p_study) == 0) {
    const std::string why = "Nothing was exported: no title in rows 1 and 2 (columns A to IU) of the first sheet of " +
                            file->string() + " matches a value of the study.";
    if (!existed) {
      sheet.save();
      ShellOpenFileOrSayWhere(*file, "The workbook");
    }
    dialogs().showMessage(why);
    return false;
  }
  if (const std::optional<std::filesystem::path> lock = WorkbookLockFile(*file)) {
    MessageDialogRequest question;
    question.type = MsgDlgType::Warning;
    question.buttons = {MsgDlgBtn::Yes, MsgDlgBtn::No};
    question.text = "The workbook " + file->string() + " seems to be open in another program (" +
                    lock->filename().string() +
                    " is beside it). What that program saves later would replace the exported row. "
                    "Write into the workbook all the same?";
    if (dialogs().messageDialog(question) != ModalResult::Yes) return false;
  }
  sheet.save();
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
