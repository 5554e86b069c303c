#pragma once
// The picking window's "Excel export": the study's results written into one
// row of a spreadsheet, each value under the column whose title (row 1 or 2)
// matches it.
//
// The workbook (.xlsx, .ods or .xls) is asked through the installed
// dialogs, read by t_Tableur, written back safely and then opened with the
// desktop's usual program. t_Tableur holds .xlsx and .ods files itself and
// drives LibreOffice Calc for the rest (ExcelExportServer).
//
// The row: the first from row 2 down where column A and every column that
// receives a value are empty. A study exported after another therefore gets
// the next row even though nothing is ever written into column A.
#include "picking/export/UnitTableur.h"
#include "picking/study/UnitVEDirudevProject.h"
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kExcelExportFilter = "Spreadsheet file (*.xls;*.xlsx;*.ods)|*.xls;*.xlsx;*.ods";

// Where the export's workbook is held: in LibreOffice Calc when the user's
// settings ask for it (p_throughCalc), for an existing workbook that the file
// server does not take (ClasseurPourCalc: .xls, protected, too large) and
// for a new one of another name than .xlsx or .ods; else the file itself.
t_ServeurTableur ExcelExportServer(const std::filesystem::path& p_workbook, bool p_throughCalc);

// A single-precision value widened and written with up to 15 significant
// digits, "." as separator: 25, 12.5, 0.100000001490116.
std::string ExcelValueText(float p_value);

// One value to write: the title its column bears and its text.
struct t_excelExportValue {
  std::string title;
  std::string text;
  bool operator==(const t_excelExportValue&) const = default;
};

// The titles and texts of the study, in order: profiles (value name with
// "Angle" as "Twist", a blank and the profile's "Height" text; "Height"
// itself skipped), measuring tools (export names), then the study's global
// parameters. Empty names and texts are left out.
std::vector<t_excelExportValue> ExcelExportValues(const t_VIZProject& p_study);

// Writes the study's values into the first worksheet of p_sheet (see the
// row rule above); titles not found are skipped. Returns the row written
// (1-based), or 0 when no title matched and nothing was written.
int WriteExcelExportRow(t_Tableur& p_sheet, const t_VIZProject& p_study);

// Writes the study's titles into row 1 of a new workbook's first sheet,
// from column B on, one column per title (titles equal without regard to
// case share one), as far as column IU, the last the row search looks at.
// Returns how many titles were written.
int WriteExcelExportTitles(t_Tableur& p_sheet, const t_VIZProject& p_study);

// The lock file that a spreadsheet program keeps beside a workbook it has
// open (".~lock.<name>#" of LibreOffice and OpenOffice, "~$<name>" of
// Excel), looked for beside the path given and, when that is a symbolic
// link, beside the file it leads to, under that file's name; nothing when
// there is none.
std::optional<std::filesystem::path> WorkbookLockFile(const std::filesystem::path& p_workbook);

// The command: asks for the workbook (cancelled: asks where to make a new
// one; cancelled again: nothing is done and false is returned) and writes
// the row. A workbook made here first gets the study's titles
// (WriteExcelExportTitles), so its row lands under them. When no title of an
// existing workbook matches, nothing is written and false is returned with a
// message saying so (a study without any value makes and opens an empty new
// workbook and says so too). When another program has the workbook open
// (its lock file is there), the user is asked before it is written; any
// answer but Yes (Escape and closing included) writes nothing. Then the
// workbook is saved and opened. A protected workbook asks for its password
// (cancelled: nothing is written). Errors of the workbook (unreadable,
// read-only, password wrong, LibreOffice missing when it is needed) leave the
// file as it was and end the export with their message and false.
bool ExportExcelOneSail(const t_VIZProject& p_study, const std::filesystem::path& p_initialFolder,
                        bool p_throughCalc = false);
