#pragma once
// The picking window's results: the rows of the list "Measurements" built
// from a study, the window's list of export names (the names under which
// results are exported as variables) and the edit of one result's export
// name. Headless; the window shows the rows and keeps the name list.
//
// The name list is kept sorted and without duplicates, both without regard
// to the case of letters (ASCII and the letters of the western code page),
// as the original's string lists compared texts.

#include "picking/study/UnitVEDirudevProject.h"
#include "platform/files/TextCase.h"

#include <string>
#include <string_view>
#include <vector>

// One row of the results list. A title row names a tool or a profile and
// has no value; each result row below it holds one valid result; a note
// row says why a profile has none.
struct t_resultRow {
  std::string caption;   // title: the item's name (GetNomOutil); result: the result's name; note: the reason
  std::string value;     // "%0.2f", a space and the unit; empty on title and note rows
  std::string exportAs;  // the result's export name; empty on title and note rows
  bool title = false;
  bool profile = false;  // the row's item is a profile, else a measuring tool
  int index = -1;        // the item's index in its list
  bool note = false;     // the row explains why the profile has no results
  bool operator==(const t_resultRow&) const = default;
};

// For each measuring tool in order, then each profile in order: a title
// row, then one row per result whose valid flag is set; a profile without
// any valid result gets instead a note row with the reason. Results are
// taken as they stand (the caller recomputes the study first).
std::vector<t_resultRow> BuildResultsRows(const t_VIZProject& p_study);

// Why a profile lists no result, judged from its picked points (fewer than
// two, ends at the same place, two points at the same place or at the same
// position along the chord); empty when it lists results.
std::string ProfileUnmeasuredReason(const t_outilMesure& p_profile);

// Equality and order of texts without regard to case: platform/files/TextCase.h.

// Blanks and control characters off both ends.
std::string TrimText(std::string_view p_text);

// Adds the name, trimmed, when it is not empty and not yet in the list, and
// sorts the list again. True when it was added.
bool AddExportName(std::vector<std::string>& p_names, std::string_view p_name);

// Adds every export name of the study's tools and profiles (the window's
// CollectExportNames and MergeStudyExportNames, which give the same list);
// never removes a name.
void MergeStudyExportNames(std::vector<std::string>& p_names, const t_VIZProject& p_study);

// The export name typed for a result row: the text, trimmed, becomes the
// export name of the result of the row's tool or profile whose name equals
// the row's caption without regard to case, and a new non-empty name joins
// p_names. False, nothing changed, for a title row or a row whose item or
// result no longer exists.
bool ApplyResultExportName(t_VIZProject& p_study, const t_resultRow& p_row, std::string_view p_text,
                           std::vector<std::string>& p_names);
