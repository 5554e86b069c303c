#pragma once
// The global parameters of the picking tool: named conditions of a photograph
// (wind, boat speed...) whose names every study of the user shares, kept in
// GlobalParameters.xml, while each study keeps only the names that have a
// value in it (t_VIZProject::f_GlobalParameters / f_GlobalParametersValues).
//
// Headless: the file, the rules of the name-list dialog, the rows of the
// parameters editor and the update of a study when a row is edited. The
// picking window holds the name list (a plain vector, in file order,
// duplicates possible) and calls these.
//
// The file: root element "Tavoreth-Vision", one element "Param" per name in
// list order with the attribute "ParameterName". It lives in
// <documents>/<application folder>/GlobalParameters.xml; when no file is
// there, <documents>/Tavoreth-Vision/GlobalParameters.xml is read instead.
// Writing always goes to the first place.

#include "geometry/text/ResultatLecture.h"
#include "picking/study/UnitVEDirudevProject.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kGlobalParametersFileName = "GlobalParameters.xml";

// "TWS", "TWA", "BS": the names used while there is no file.
std::vector<std::string> DefaultGlobalParameterNames();

// <documents>/<p_applicationFolder>/GlobalParameters.xml. The application
// folder (the picking window's, "RUVazodo\" here) is relative to the
// documents folder; "\" in it is read as "/". Throws std::invalid_argument
// when it is absolute or holds a ".." part. Creates nothing.
std::filesystem::path GlobalParametersFilePath(std::string_view p_applicationFolder);

// <documents>/Tavoreth-Vision/GlobalParameters.xml, read when the first
// place holds no file.
std::filesystem::path GlobalParametersFallbackFilePath();

// --- The file ---------------------------------------------------------------

// The names held by a document's text: the "ParameterName" attribute of every
// child element of the root element, whatever the elements are named, in
// order; an element without the attribute gives an empty name.
// When not ok, position is the byte where the text went wrong (0 when no
// byte is to blame) and description says what is wrong and at which byte.
struct t_GlobalParametersParse : t_resultatLecture {
  std::vector<std::string> names;
};
t_GlobalParametersParse ParseGlobalParametersXml(std::string_view p_bytes);

// The document for the names (UTF-8, with an XML declaration, indented).
std::string GlobalParametersXml(const std::vector<std::string>& p_names);

// What reading the names found. names is always usable: the file's names, or
// the default names when there is no file or it cannot be read. Not ok: a
// file was there but could not be read; description is then a text for the
// user, position is unused.
struct t_GlobalParametersLoad : t_resultatLecture {
  std::vector<std::string> names;
  std::filesystem::path file;     // the file read; empty when none was found
  // An unreadable file in the first place is moved aside (see keepFileAside
  // of platform/files/SafeSave.h) so that saving the names later cannot overwrite
  // it; this is where it went (empty when it was not moved).
  std::filesystem::path keptAside;
};

// Reads the names from the first place (creating its folder when missing),
// else from the fallback place, else gives the default names without writing
// anything. Never throws for a missing, unreadable or malformed file; throws
// std::invalid_argument for a bad application folder (see
// GlobalParametersFilePath).
t_GlobalParametersLoad ReadGlobalParameterNamesFile(std::string_view p_applicationFolder);

// Writes the names to the first place, creating its folder, through
// saveFileSafely: a failed save leaves the old file as it was. Throws
// std::runtime_error naming the file when the save fails.
void WriteGlobalParameterNamesFile(const std::vector<std::string>& p_names, std::string_view p_applicationFolder);

// --- The name-list dialog -----------------------------------------------------

// The dialog's text: the names joined by line breaks (no line break after
// the last).
std::string ParameterNamesToMemoText(const std::vector<std::string>& p_names);

// The names a confirmed dialog gives: the text's lines (split at CR LF, CR or
// LF), each with every "=" replaced by "_" and then trimmed of blanks and
// control characters at both ends; lines that become empty are dropped, the
// others keep their order. "Wind = 12" gives "Wind _ 12".
std::vector<std::string> ParameterNamesFromMemoText(std::string_view p_text);

// --- Names of a loaded study --------------------------------------------------

// Appends each of the study's names, trimmed, that is not empty and not yet
// in the list (compared without regard to case). True when at least one was
// appended: the caller then saves the list.
bool MergeStudyParameterNames(std::vector<std::string>& p_names, const t_VIZProject& p_study);

// --- The parameters editor ----------------------------------------------------

// One row of the editor: a global name and the study's value for it. Name and
// value are kept apart, so a name holding "=" does not split differently
// from what the user sees.
struct t_ParameterRow {
  std::string name;
  std::string value;
  bool operator==(const t_ParameterRow&) const = default;
};

// One row per global name, in order; the value is the study's value for the
// first of the study's names equal to it without regard to case, or empty.
std::vector<t_ParameterRow> BuildParametersEditorRows(const std::vector<std::string>& p_names,
                                                      const t_VIZProject& p_study);

// The study after the user left an edited cell: p_rows are the editor's rows,
// p_editedRow the index in p_rows of the edited row (the window's title row
// not counted) and p_editedValue the cell's text, which replaces that row's
// value. The study's names and values become, in row order, the rows whose
// value, trimmed, is not empty, with the trimmed value (a name shown on two
// rows is kept once, the edited row's text winning): rows without a value
// are not kept, and a value the user cleared leaves the study. The study's
// names that no row shows (names that left the global list) follow with
// their values, so editing one row never loses them. Throws
// std::out_of_range, changing nothing, when p_editedRow is not a row.
void ValidateParametersEditorEdit(t_VIZProject& p_study, const std::vector<t_ParameterRow>& p_rows,
                                  int p_editedRow, std::string_view p_editedValue);
