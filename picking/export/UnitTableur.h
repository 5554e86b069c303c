#pragma once
// The spreadsheet that the picking window writes its results into.
//
// t_Tableur keeps the vocabulary of a spreadsheet program driven by
// automation (open or create a document, select sheets, read and write cells
// by their A1 reference, search a cell by its text, a few sheet operations)
// over one of two servers:
// - the workbook file itself (the default), held in memory, read from and
//   saved to an Office Open XML (.xlsx) or OpenDocument (.ods) file. Saving
//   rewrites only the parts that changed; every other sheet, cell, style and
//   part of the user's workbook is kept as it was;
// - LibreOffice Calc, started headless for us and driven over its
//   automation bridge (UnitTableurCalc), for what the file server does not
//   take: old binary .xls workbooks, password-protected ones (the password
//   is asked through the installed dialogs) and workbooks too large for
//   memory. The document is stored back in its own format, with its
//   password.
// Either way the save goes through a temporary file beside the target, so
// a failed save leaves the old file whole.
//
// The server kind stays: kind 0 behaves as the Excel object model (a text
// written that reads as a number becomes a number, as typing it would;
// reads give the value as text; failures show a message), kind 1 as the
// Calc one (writes put the text as it is; reads give the shown text;
// failures reach the caller as ErreurTableur). The file form does not depend
// on the kind: an existing workbook is read as what its contents are, a new
// one takes the form of its file name's extension (.xlsx, .ods, and .xls in
// Calc), else .xlsx for kind 0 and .ods for kind 1.
//
// What the automation needed and no server here does is gone: the
// application, service manager and desktop handles, the visible window,
// closing the program's other windows, VariantIsEmpty and
// EmptyPropertyArray. Unlike the program it stands for, nothing is left open
// for the user to save: changes reach the file only through save() or
// saveAs(); destroying the object drops unsaved changes (and stops
// LibreOffice once no workbook uses it).
//
// Messages go through the installed platform dialogs (platform/system/Dialogs.h).
// Sheet indexes given by callers are one-based, as in the automation calls.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class t_Classeur;

// A workbook that cannot be opened or saved, or a call that cannot be
// carried out, with a message saying why.
class ErreurTableur : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A cell by zero-based column and row.
struct t_PositionCellule {
  std::int32_t colonne = 0;
  std::int32_t ligne = 0;
  friend bool operator==(const t_PositionCellule&, const t_PositionCellule&) = default;
};

// Which program holds the workbook.
enum class t_ServeurTableur {
  Fichier,  // the workbook file, in memory (.xlsx, .ods)
  Calc,     // LibreOffice Calc (.xls, .xlsx, .ods, protected or large)
};

// True when the file server cannot take the workbook but LibreOffice may:
// a name other than .xlsx and .ods (.xls), a password-protected workbook,
// or one whose parts pass the limits of memory (UnitTableurZip). False for
// an .xlsx or .ods that does not exist yet or cannot be read.
bool ClasseurPourCalc(const std::filesystem::path& fichier);

class t_Tableur {
 public:
  // Opens the workbook `fileName` when it names an existing file, else
  // starts a new workbook of one sheet, "Sheet1", to be saved there. With
  // exportIntoOpenDocument the export goes into the document already open
  // in the spreadsheet program; none ever is here, so a new workbook is
  // started. A kind other than 0 and 1 shows "err" and leaves the object
  // without a document. Throws ErreurTableur when the file cannot be read
  // or is no workbook of either form (the file is not touched); with Calc
  // also when LibreOffice is missing (ErreurCalcAbsent, which says what
  // still works) and when a password is not given or wrong.
  t_Tableur(const std::string& fileName, std::int32_t kind, bool exportIntoOpenDocument,
            t_ServeurTableur serveur = t_ServeurTableur::Fichier);
  // Drops unsaved changes.
  ~t_Tableur();
  t_Tableur(const t_Tableur&) = delete;
  t_Tableur& operator=(const t_Tableur&) = delete;

  // --- Sheets. Failures of selections, deletions and the rename show
  // "Error worksheet selection" and change nothing. Chart sheets count in
  // GetSheetsCount and the deletions, not in the selections.
  void selectWorksheetByIndex(std::int32_t index);
  // Excel matches the name without regard to case, Calc exactly.
  void selectWorksheetByName(const std::string& name);
  // Shows "err : getting sheet name." and gives "" when no sheet is active.
  std::string GetActiveSheetName();
  // Refused for a name taken or invalid (1 to 31 characters, none of
  // : \ / ? * [ ]) and while formulas or names elsewhere in the workbook
  // refer to the sheet, which a file edit could not follow.
  void RenameActiveWorksheet(const std::string& newName);
  // Throws ErreurTableur when there is no document (unknown kind).
  std::int32_t GetSheetsCount() const;
  // Sheet names compared without regard to case. Throws as GetSheetsCount.
  bool SheetNameExists(const std::string& name) const;
  // name, else name_1, name_2, ... the first that no sheet bears.
  std::string FindUniqueSheetName(const std::string& name) const;
  // Selects the sheet, deletes it and leaves no sheet active. Refused for
  // the last sheet, the last visible one, and a sheet that formulas or names
  // elsewhere refer to.
  void DeleteSheetByIndex(std::int32_t index);
  // Deletes the first sheet while more than one remains (so the last one
  // stays); stops at the first refusal.
  void DeleteAllSheetsExceptFirst();
  // Copies the values of the first sheet of another workbook (.xlsx, .ods,
  // or through LibreOffice an .xls, protected or large one, asking for its
  // password) into a new sheet after the last, named after it
  // (FindUniqueSheetName); formulas come as their last computed values,
  // styles are not copied. Throws ErreurTableur when that file cannot be
  // read or its password is not given.
  void ImportFirstSheetFromOtherFile(const std::string& fileName);
  // Does nothing.
  void addWorksheet(const std::string& name);

  // --- Cells. An empty sheet name addresses the active sheet, the first
  // worksheet when none is active yet; a named sheet is selected first, and
  // when it cannot be, nothing is read or written.
  //
  // Kind 0: a reference that is no cell, or a cell holding a formula that
  // other cells share, shows "setValueExcel Error: field "<reference>" not
  // found." and writes nothing. Kind 1: the text is written as it is; a
  // reference that is no cell goes through ParseCellReference and, inside
  // the sheet, receives the value as a number; anything else throws
  // ErreurTableur or ErreurConversion. Through LibreOffice, either kind,
  // the writes reach it together later: one it refuses throws ErreurTableur
  // from that later call (a read, a sheet operation, the save).
  void setValue(const std::string& reference, const std::string& value, const std::string& sheetName = {});
  // Kind 0 shows "Error: field "<reference>" not found." for a reference
  // that is no cell and gives "".
  std::string getValue(const std::string& reference, const std::string& sheetName = {});
  // True when the cell of the active sheet holds nothing: no formula, and
  // no value but an empty text. A formula counts even when the file keeps
  // no result of it (as programs that do not compute write them) or its
  // result is an empty text, and so does every cell of an array formula.
  // Reads as getValue with an empty sheet name.
  bool cellIsEmpty(const std::string& reference);
  // The number (1-based) of the active sheet's last row with a cell that
  // holds anything, in any column, as cellIsEmpty judges a cell (a formula
  // and every cell of an array formula count); 0 when none does or there is
  // no worksheet.
  std::int32_t lastUsedRow();
  // The number of the last row a sheet holds in the workbook's file format:
  // 65536 for an old .xls, 1048576 for .xlsx and .ods; 0 when there is no
  // document.
  std::int32_t lastRow() const;
  // setValue of each pair in order. Throws std::invalid_argument when there
  // are fewer values than references.
  void addListeValue(const std::vector<std::string>& references, const std::vector<std::string>& values,
                     const std::string& sheetName = {});
  // The first cell of rows 1 and 2, columns A to IU, whose text equals the
  // value without regard to case, both as the workbook's format keeps a
  // text (tableur_detail::texteAComparer: a title written with a character
  // the format cannot hold still matches); "" when none does.
  std::string searchValue(const std::string& value, const std::string& sheetName = {});
  // Kind 0: the definition of the workbook name (=Sheet1!$B$3); kind 1: the
  // top-left cell of the range or name (B3). The field itself otherwise.
  std::string FindCorrespondingField(const std::string& field);
  // Does nothing and gives "".
  std::string getLastUsedCell();

  // --- The file.
  // Saves to the file name given at creation. Throws ErreurTableur when
  // there is none or the save fails (the old file is then left whole).
  void save();
  // Saves to `file`, which becomes the document's file name.
  void saveAs(const std::filesystem::path& file);

  const std::string& NomFichier() const { return f_NomFichier; }
  std::int32_t typeFichier() const { return f_typeFichier; }

 private:
  bool excel() const { return f_typeFichier == 0; }
  bool selectWorksheet(const std::string& sheetName);
  std::optional<std::size_t> feuilleParIndex(std::int32_t index) const;
  void supprimerFeuille(std::size_t feuille);
  std::string lireTexte(t_PositionCellule p);
  std::string getValueExcel(const std::string& reference);
  std::string getValueOpenOffice(const std::string& reference);
  void setValueExcel(const std::string& reference, const std::string& value);
  void setValueOpenOffice(const std::string& reference, const std::string& value);

  std::string f_NomFichier;
  std::int32_t f_typeFichier = 0;
  std::unique_ptr<t_Classeur> f_document;  // none for an unknown kind
  std::optional<std::size_t> f_ActiveSheet;  // zero-based among all sheets
};

// "A" .. "Z" for 0 .. 25; "" for other indexes.
std::string ColumnLetter(std::int32_t index);
// Bijective base 26: 1 "A", 26 "Z", 27 "AA", 703 "AAA"; "" for 0 or less.
std::string ColumnName(std::int32_t n);
// The inverse of ColumnName, case ignored; a character other than a letter
// is worth 255. Saturates at INT32_MAX.
std::int32_t ColumnNumber(std::string_view letters);
// Digits go to the row, every other character to the column: C12 gives
// column 2, row 11 (both zero-based). Throws ErreurConversion when the
// digits are missing or do not fit an integer.
t_PositionCellule ParseCellReference(std::string_view reference);
std::string CellReferenceLetters(std::string_view text);
std::string CellReferenceDigits(std::string_view text);
// At least one digit and one other character.
bool IsCellReference(std::string_view text);
// Every "Angle" becomes "Twist" (case-sensitive).
std::string AngleToTwist(std::string_view name);
// "file:///" + the name with "\" turned into "/", unless it starts with
// "file:///" in any case already.
std::string FileNameToURL(std::string_view fileName);
