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
// The row: the one under the last row of the sheet that holds anything, in
// any column (t_Tableur::lastUsedRow: a formula counts, even one whose
// result the file does not keep), row 2 at the least. A row holding only
// another sail's values, in columns of its own, is that sail's record.
#include "picking/export/UnitTableur.h"
#include "picking/study/UnitVEDirudevProject.h"
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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

// One value to write: the title its column bears, its text, and the name
// of the tool or profile it comes from (empty for a global parameter).
struct t_excelExportValue {
  std::string title;
  std::string text;
  std::string source;
  bool operator==(const t_excelExportValue&) const = default;
};

// The titles and texts of the study, in order: profiles (value name with
// "Angle" as "Twist", a blank and the profile's "Height" text; "Height"
// itself skipped), measuring tools (export names), then the study's global
// parameters. Empty names and texts are left out, and so is every value
// whose valid flag is off: a profile that is not measured gives none.
std::vector<t_excelExportValue> ExcelExportValues(const t_VIZProject& p_study);

// The profiles that are not measured (no valid value, so nothing of them
// is written), each with why, in plain words; empty when there is none.
std::string ExcelExportUnmeasuredReport(const t_VIZProject& p_study);

// Profiles whose results go under the same titles (the same height text,
// notably every profile without a height) fill the same columns, each over
// the one before; a profile without a height gets titles that name no
// height. Says so in plain words, with what "Custom height" does about it;
// empty when every profile has a height of its own.
std::string ExcelExportTitleWarning(const t_VIZProject& p_study);

// A value of the study that is not in the written row: no title matched
// its own (takenBy empty), or a later value of the study, from takenBy,
// went into its column.
struct t_excelExportMiss {
  t_excelExportValue value;
  std::string takenBy;
};

// What writing a row did: the row (1-based; 0 when no title matched and
// nothing was written) and the values that are not in it.
struct t_excelExportRow {
  int row = 0;
  std::vector<t_excelExportMiss> missed;
};

// Writes the study's values into the first worksheet of p_sheet (see the
// row rule above); titles not found are skipped, and of values whose
// titles share a column the later one stays. Throws ErreurTableur, writing
// nothing, when the sheet's last row holds something.
t_excelExportRow WriteExcelExportValues(t_Tableur& p_sheet, const t_VIZProject& p_study);
// The row written, as above.
int WriteExcelExportRow(t_Tableur& p_sheet, const t_VIZProject& p_study);

// The values a row lacks, in plain words, grouped by where they come from;
// empty when every value was written.
std::string ExcelExportMissReport(const std::vector<t_excelExportMiss>& p_missed);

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

// Who holds a lock file in LibreOffice's form (".~lock.<name>#": author,
// system user, machine, time and profile, separated by commas, a backslash
// escaping a comma, a semicolon or itself, ending in ";"); nothing for
// another form or an unreadable file.
struct t_workbookLockOwner {
  std::string user;
  std::string host;
  std::string since;
};
std::optional<t_workbookLockOwner> ReadWorkbookLockOwner(const std::filesystem::path& p_lock);
// The same from the lock file's text.
std::optional<t_workbookLockOwner> ParseWorkbookLockOwner(std::string_view p_text);

// This account's system user name, as an office program writes it into
// its locks; empty when the account has none.
std::string ThisAccount();

// The machine and account a lock is judged from: the machine's name as an
// office program writes it into its locks (the whole name the system
// gives, not looked up), whether an office program (LibreOffice or
// OpenOffice) of a given system user runs there, the export's own
// LibreOffice left out, and the account.
struct t_lockMachine {
  std::string host;
  std::function<bool(const std::string& p_user)> officeRunsFor;
  std::string user = ThisAccount();
};
t_lockMachine ThisMachine();

// Whether a process table laid out as /proc lists an office program of
// the user id p_uid that is not in the process group p_ownGroup (the
// export's own LibreOffice). A table that cannot be read counts as one
// that lists one.
bool OfficeProgramRunsFor(const std::filesystem::path& p_processTable, unsigned p_uid,
                          std::optional<int> p_ownGroup);

// A lock is stale when this account wrote it on this machine (its machine
// name the same as a whole, without regard to case) and no office program
// of the account runs here any more but the export's own: what a program
// that crashed or failed to start leaves behind. A lock of another
// machine, of another user, or in another form never is: that user may
// have the workbook open where this account cannot see it.
bool WorkbookLockStale(const std::filesystem::path& p_lock, const t_lockMachine& p_machine = ThisMachine());

// The command: first, when profiles would share their titles
// (ExcelExportTitleWarning), asks whether to go on (any answer but "Go on",
// Escape and closing included, does nothing and returns false); asks for
// the workbook (cancelled: asks where to make a new one, starting in
// p_newWorkbookFolder, or in p_initialFolder when that is empty; cancelled
// again: nothing is done and false is returned) and writes the row, the
// workbook held by ExcelExportServer(file, p_throughCalc); after writing,
// says which values are not in it (ExcelExportMissReport) and which profiles
// are not measured (ExcelExportUnmeasuredReport). A workbook made
// here first gets the study's titles (WriteExcelExportTitles), so its row
// lands under them. When no title of an
// existing workbook matches, nothing is written and false is returned with a
// message saying so (a study without any value makes and opens an empty new
// workbook and says so too). When another program has the workbook open
// (its lock file is there and not stale on p_machine), the user is asked
// before it is written; any answer but Yes (Escape and closing included)
// writes nothing. A stale lock is set aside (removed) and the user told so. Then
// the workbook is saved and opened. A protected workbook asks for its
// password (cancelled: nothing is written). Errors of the workbook
// (unreadable, read-only, password wrong, LibreOffice missing when it is
// needed) leave the file as it was and end the export with their message
// and false; one that its save would refuse (read-only, or in a read-only
// folder, as saveFileSafely judges it) is refused before it is read, on
// every route alike. A workbook marked to be opened read-only (read-only
// recommended, marked as final) is written as any other and keeps its mark.
bool ExportExcelOneSail(const t_VIZProject& p_study, const std::filesystem::path& p_initialFolder,
                        const std::filesystem::path& p_newWorkbookFolder = {}, bool p_throughCalc = false,
                        const t_lockMachine& p_machine = ThisMachine());
