#pragma once
// The picking window's "Html export": a temporary web page with the picture as
// currently drawn, the study's picture layers, the global parameters and
// every row of the results list, opened with the desktop's usual program.
//
// Headless: the window gathers the inputs (its study, its list of global
// parameter names, the rows of its results list and its editor's drawing)
// and calls ExportHtml.
//
// The page is a sequence of lines without document head or body, written to
// "exportHtml_tmp.html" beside the drawing "exportHtml_tmp.bmp" in the
// folder Temp of the application folder. Every name, file name and value
// goes into the page HTML-escaped; characters beyond ASCII are written as
// character references, so the page reads the same whatever encoding the
// viewer assumes (it declares none).

#include "platform/drawing/Bitmap32.h"
#include "picking/study/UnitVEDirudevProject.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kHtmlExportPicture = "exportHtml_tmp.bmp";
inline constexpr std::string_view kHtmlExportPage = "exportHtml_tmp.html";

// One row of the results list as the window shows it: a heading row (a
// tool's or profile's display name, no sub-items) or a value row (the value
// name, its text "%0.2f" + " " + unit, and its export name).
struct t_htmlResultRow {
  std::string caption;
  bool heading = false;
  std::string valueText;   // value rows: the first sub-item
  std::string exportName;  // value rows: the second sub-item; may be empty
  bool operator==(const t_htmlResultRow&) const = default;
};

struct t_htmlExportInput {
  std::filesystem::path imageFileName;                // full path of the picture
  const t_VIZProject* study = nullptr;                // layers and parameter values; not owned
  std::vector<std::string> globalParameterNames;      // the window's list, in order
  std::vector<t_htmlResultRow> rows;                  // the results list, in order
  const TBitmap32* drawing = nullptr;                 // the editor's picture; not owned
};

// Text with &, <, >, " and ' as references, and every character beyond ASCII
// (or a byte that is not UTF-8, as U+FFFD) as a numeric reference.
std::string EscapeHtml(std::string_view p_text);

// <documents>/<application folder>/Temp. The application folder ("RUVazodo\"
// for this edition) is relative to the documents folder; "\" reads as "/".
// Throws std::invalid_argument when it is absolute or holds "..".
std::filesystem::path HtmlExportFolder(const std::filesystem::path& p_documents, std::string_view p_applicationFolder);

// The page's lines. Throws std::invalid_argument without a study.
std::vector<std::string> HtmlExportLines(const t_htmlExportInput& p_input);

// Creates p_folder with its parents, saves the drawing as 24-bit BMP, then
// the page (CR LF after every line) and returns the page's path. Throws
// std::invalid_argument without a study or drawing, or for an empty drawing,
// and std::runtime_error naming what failed when the folder or a file
// cannot be written.
std::filesystem::path WriteHtmlExport(const t_htmlExportInput& p_input, const std::filesystem::path& p_folder);

// WriteHtmlExport, then opens the page with the desktop's usual program;
// when no program takes it, a message says where the page is. True. Throws
// as WriteHtmlExport; the page is then not opened.
bool ExportHtml(const t_htmlExportInput& p_input, const std::filesystem::path& p_folder);
