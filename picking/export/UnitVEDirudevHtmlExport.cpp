/*
 * Builds a temporary web page of a study's results, writes it beside a copy of the drawing and
 * opens it. ExportHtml calls WriteHtmlExport, which takes the page from HtmlExportLines and puts
 * both files on disk. The page is one flat vector of lines that the append helpers extend in
 * display order: picture, layers, parameters, results. Text from the study passes through
 * EscapeHtml as it is put into a line, so the fixed markup around it stays intact.
 * HtmlExportFolder stands apart and only computes a path.
 */
#include "picking/export/UnitVEDirudevHtmlExport.h"

#include "geometry/text/TextTools.h"
#include "platform/drawing/PictureFile.h"
#include "picking/study/UnitRUVazodoParametersFile.h"
#include "platform/files/SafeSave.h"
#include "settings/system/SystemTools.h"

#include <algorithm>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Opens a frame and a table inside it; each use must be matched by kBlockEnd, or the blocks after
// it nest inside this one.
constexpr std::string_view kBlockStart =
    "<div style=\"padding:2px;margin:10px;border:1px solid;float:left;height:50px;\"><table style=\"\">";
constexpr std::string_view kBlockEnd = "</table></div>";

void appendReference(std::string& out, std::uint32_t codePoint) {
  out += "&#" + entierVersChaine(static_cast<std::int32_t>(codePoint)) + ";";
}

// Length of the valid UTF-8 sequence at s[i] and its code point; 0 when the
// bytes there are not one.
std::size_t decodeUtf8(std::string_view s, std::size_t i, std::uint32_t& codePoint) {
  // Plain char may be signed, so bytes from 0x80 up would compare as negative without this cast.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  std::uint32_t minimum = 0;
  // The lead byte gives the length and the top bits. C3 A9, for example, starts with 3 and becomes
  // 3 * 64 + 0x29 = 0xE9. C0 and C1 are left out because they could only begin overlong forms of
  // ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) { length = 2; codePoint = lead & 0x1Fu; minimum = 0x80; }
  else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; codePoint = lead & 0x0Fu; minimum = 0x800; }
  else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; codePoint = lead & 0x07u; minimum = 0x10000; }
  else return 0;
  // A sequence cut off by the end of the text must be refused before its missing bytes are read.
  if (i + length > s.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (byte(i + k) & 0x3Fu);
  }
  // Refuses overlong forms, values past the Unicode range and surrogates: E0 80 80 has a valid
  // shape but decodes to 0, below the 0x800 that three bytes must reach.
  if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
  return length;
}

// The last part of a path, whichever separator the study used.
std::string fileNameOf(std::string path) {
  // Outside Windows a backslash is an ordinary character to std::filesystem, so a Windows path
  // would otherwise come back whole as the file name.
  std::replace(path.begin(), path.end(), '\\', '/');
  return fs::path(path).filename().string();
}

std::string pictureLine(const fs::path& imageFileName) {
  std::string folder = imageFileName.parent_path().string();
  // A bare file name keeps an empty folder, and a root folder does not get a second slash.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return "<div style=\"border:none;padding:10px;float:left;\"><span style=\"font-size:16px;text-decoration:underline;\">" +
         EscapeHtml(imageFileName.filename().string()) +
         "</span><span style=\"font-size:10px;\">&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;(" + EscapeHtml(folder) +
         ") </span><img src=\"" + std::string(kHtmlExportPicture) + "\" alt=\"\"></div>";
}

void appendRow(std::vector<std::string>& lines, std::string_view label, std::string_view value) {
  lines.emplace_back("<tr>");
  lines.push_back("<td>" + EscapeHtml(label) + "</td>");
  lines.push_back("<td align=\"right\">" + EscapeHtml(value) + "</td>");
  lines.emplace_back("</tr>");
}

void appendLayers(std::vector<std::string>& lines, const t_LayerBitmapList& layers) {
  if (layers.Count() == 0) return;
  lines.emplace_back(
      "<div style=\"border:1px solid;margin:10px;padding:2px;float:left;\"><p style=\"text-decoration:underline;\">"
      "Additional images :</p>");
  for (int i = 0; i < layers.Count(); ++i) {
    lines.push_back("<p style=\"\">" + EscapeHtml(fileNameOf(layers.GetLayer(i)->f_filename)) + "</p>");
  }
  lines.emplace_back("</div>");
}

void appendParameters(std::vector<std::string>& lines, const std::vector<std::string>& names,
                      const t_VIZProject& study) {
  if (names.empty()) return;
  lines.emplace_back(kBlockStart);
  lines.emplace_back(
      "<tr><td colspan=\"2\" style=\"font-size:16px;color:black;text-decoration:underline;\">Parameters</td></tr>");
  for (const t_ParameterRow& row : BuildParametersEditorRows(names, study)) appendRow(lines, row.name, row.value);
  lines.emplace_back(kBlockEnd);
}

// Turns the flat list into one block per heading: a heading closes the block before it and opens
// its own, and the last is closed after the loop. The list must therefore start with a heading,
// since value rows open no block.
void appendResults(std::vector<std::string>& lines, const std::vector<t_htmlResultRow>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const t_htmlResultRow& row = rows[i];
    if (row.heading) {
      if (i > 0) lines.emplace_back(kBlockEnd);
      lines.emplace_back(kBlockStart);
      // The match is case-sensitive and looks anywhere in the caption.
      const char* colour = row.caption.find("stripe") != std::string::npos ? "red" : "blue";
      lines.push_back("<tr><td colspan=\"2\" style=\"font-size:16px;color:" + std::string(colour) +
                      ";text-decoration:underline;\">" + EscapeHtml(row.caption) + "</td></tr>");
    } else {
      appendRow(lines, row.exportName.empty() ? row.caption : row.exportName, row.valueText);
    }
  }
  if (!rows.empty()) lines.emplace_back(kBlockEnd);
}

}  // namespace

std::string EscapeHtml(std::string_view p_text) {
  std::string out;
  out.reserve(p_text.size());
  std::size_t i = 0;
  // A single pass over the input, so the ampersands of references already written to the output
  // are never escaped again.
  while (i < p_text.size()) {
    const char c = p_text[i];
    switch (c) {
      case '&': out += "&amp;"; ++i; continue;
      case '<': out += "&lt;"; ++i; continue;
      case '>': out += "&gt;"; ++i; continue;
      case '"': out += "&quot;"; ++i; continue;
      case '\'': out += "&#39;"; ++i; continue;
      default: break;
    }
    if (static_cast<unsigned char>(c) < 0x80) {
      out += c;
      ++i;
      continue;
    }
    std::uint32_t codePoint = 0;
    const std::size_t length = decodeUtf8(p_text, i, codePoint);
    appendReference(out, length == 0 ? 0xFFFD : codePoint);
    // After a malformed byte only that byte is skipped, so a valid character right behind it
    // survives: C3 followed by "A" gives U+FFFD, then "A".
    i += length == 0 ? 1 : length;
  }
  return out;
}

fs::path HtmlExportFolder(const fs::path& p_documents, std::string_view p_applicationFolder) {
  std::string folder(p_applicationFolder);
  std::replace(folder.begin(), folder.end(), '\\', '/');
  const fs::path relative(folder);
  // Compares whole path components, so a folder merely named "a..b" is accepted.
  const bool climbs = std::any_of(relative.begin(), relative.end(), [](const fs::path& part) { return part == ".."; });
  // Joining an absolute path with the / operator would discard p_documents altogether.
  if (relative.is_absolute() || climbs) {
    throw std::invalid_argument("The application folder must lie inside the documents folder: " + folder);
  }
  return (p_documents / relative / "Temp").lexically_normal();
}

std::vector<std::string> HtmlExportLines(const t_htmlExportInput& p_input) {
  if (p_input.study == nullptr) throw std::invalid_argument("The HTML export needs a study");
  std::vector<std::string> lines;
  lines.push_back(pictureLine(p_input.imageFileName));
  appendLayers(lines, p_input.study->f_LayerBitmapList);
  appendParameters(lines, p_input.globalParameterNames, *p_input.study);
  appendResults(lines, p_input.rows);
  return lines;
}

fs::path WriteHtmlExport(const t_htmlExportInput& p_input, const fs::path& p_folder) {
  if (p_input.drawing == nullptr || p_input.drawing->empty()) {
    throw std::invalid_argument("The HTML export needs the drawing");
  }
  // Built before the disk is touched, so a missing study throws without leaving a folder or a
  // drawing behind.
  const std::vector<std::string> lines = HtmlExportLines(p_input);
  std::error_code ec;
  // A folder that already exists is no error here; the error code form lets the exception name the
  // folder.
  fs::create_directories(p_folder, ec);
  if (ec) throw std::runtime_error("Cannot create folder " + p_folder.string() + ": " + ec.message());
  // Saved ahead of the page, so a drawing that fails to save leaves no new page pointing at it.
  saveBmp(*p_input.drawing, p_folder / kHtmlExportPicture);
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  const fs::path page = p_folder / kHtmlExportPage;
  saveFileSafely(page, text);
  return page;
}

bool ExportHtml(const t_htmlExportInput& p_input, const fs::path& p_folder) {
  const fs::path page = WriteHtmlExport(p_input, p_folder);
  ShellOpenFileOrSayWhere(page, "The HTML export");
  return true;
}
