/*
 * Each test builds its expected page by hand with a few small string helpers and compares it with
 * the export's result. HtmlExportLines turns a t_htmlExportInput into a list of strings, and the
 * file tests then have WriteHtmlExport put those lines and the drawing into a temporary folder and
 * read both back. The input holds plain pointers to the study and the drawing, so their owner must
 * outlive every call. The last tests cover a page that cannot be displayed and inputs that must
 * leave no page behind.
 */
#include "picking/export/UnitVEDirudevHtmlExport.h"

#include "platform/system/Dialogs.h"
#include "platform/drawing/PictureFile.h"
#include "platform/tests/TestSupport.h"
#include "settings/system/SystemTools.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace unit_ve_dirudev_html_export_test {

namespace {

// Leaves its table and div open, so each use needs a matching kBlockEnd. Lines are compared
// element by element, so splitting or joining these strings changes the result even where the
// markup would read the same.
const std::string kBlock =
    "<div style=\"padding:2px;margin:10px;border:1px solid;float:left;height:50px;\"><table style=\"\">";
const std::string kBlockEnd = "</table></div>";

// The caption goes in as it is; callers pass text that is already escaped.
std::string heading(const std::string& colour, const std::string& caption) {
  return "<tr><td colspan=\"2\" style=\"font-size:16px;color:" + colour + ";text-decoration:underline;\">" + caption +
         "</td></tr>";
}

std::vector<std::string> row(const std::string& label, const std::string& value) {
  return {"<tr>", "<td>" + label + "</td>", "<td align=\"right\">" + value + "</td>", "</tr>"};
}

void append(std::vector<std::string>& lines, const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
}

// The image source is a bare file name, so the page shows its drawing only while both lie in the
// same folder. The folder is expected with its trailing slash.
std::string pictureLine(const std::string& name, const std::string& folder) {
  return "<div style=\"border:none;padding:10px;float:left;\"><span style=\"font-size:16px;text-decoration:underline;\">" +
         name + "</span><span style=\"font-size:10px;\">&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;(" + folder +
         ") </span><img src=\"exportHtml_tmp.bmp\" alt=\"\"></div>";
}

// Binary mode keeps each CR LF as written, which the byte comparison needs. A file that cannot be
// opened gives an empty string.
std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Two profiles, a tool, a layer and global parameters, as the window shows them.
struct t_fullStudy {
  // The input points at members of this same object, so a copied t_fullStudy would still refer to
  // the study and drawing of its source. The tests build each one in place.
  t_VIZProject study;
  t_htmlExportInput input;
  TBitmap32 drawing{8, 5, Color32(10, 20, 30)};

  t_fullStudy() {
    auto layer = std::make_unique<t_LayerBitmap>(false);
    layer->f_filename = "/photos/layers/layer one.jpg";
    study.f_LayerBitmapList.ajouter(std::move(layer));
    // The names differ in case from the input's "TWS", yet the page must show 12 beside it. "Gust"
    // has no entry here and gets a row with an empty value.
    study.f_GlobalParameters = {"tws", "TWA"};
    study.f_GlobalParametersValues = {"12", "35"};
    input.imageFileName = "/photos/regatta/sail <&\">.jpg";
    input.study = &study;
    input.globalParameterNames = {"TWS", "TWA", "Gust"};
    // The flag marks a heading, which opens a new block. A filled last field replaces the label,
    // so "Camber" is exported as "Camber25".
    input.rows = {
        {"tool_1", true, "", ""},
        {"Length", false, "1.25 m", ""},
        {"stripe_25.0%", true, "", ""},
        {"Camber", false, "12.34 %", "Camber25"},
        {"Mainsail <&\">", true, "", ""},
        {"Twist", false, "3.10 \xc2\xb0", ""},
    };
    input.drawing = &drawing;
  }
};

}  // namespace

TEST(VEDirudevHtmlExportTest, ThePageHoldsThePictureLayersParametersAndResults) {
  const t_fullStudy full;
  // The layer's path is cut down to its file name, while the picture line shows name and folder
  // separately.
  std::vector<std::string> expected = {
      pictureLine("sail &lt;&amp;&quot;&gt;.jpg", "/photos/regatta/"),
      "<div style=\"border:1px solid;margin:10px;padding:2px;float:left;\"><p style=\"text-decoration:underline;\">"
      "Additional images :</p>",
      "<p style=\"\">layer one.jpg</p>",
      "</div>",
      kBlock,
      "<tr><td colspan=\"2\" style=\"font-size:16px;color:black;text-decoration:underline;\">Parameters</td></tr>"};
  append(expected, row("TWS", "12"));
  append(expected, row("TWA", "35"));
  append(expected, row("Gust", ""));
  expected.push_back(kBlockEnd);
  expected.push_back(kBlock);
  expected.push_back(heading("blue", "tool_1"));
  append(expected, row("Length", "1.25 m"));
  expected.push_back(kBlockEnd);
  expected.push_back(kBlock);
  expected.push_back(heading("red", "stripe_25.0%"));
  append(expected, row("Camber25", "12.34 %"));
  expected.push_back(kBlockEnd);
  expected.push_back(kBlock);
  expected.push_back(heading("blue", "Mainsail &lt;&amp;&quot;&gt;"));
  // The two bytes C2 B0 are one character, U+00B0, hence the single entity 176.
  append(expected, row("Twist", "3.10 &#176;"));
  expected.push_back(kBlockEnd);

  EXPECT_EQ(HtmlExportLines(full.input), expected);
}

TEST(VEDirudevHtmlExportTest, BlocksAppearOnlyWithContent) {
  t_VIZProject study;
  t_htmlExportInput input;
  input.imageFileName = "/p/a.jpg";
  input.study = &study;
  // Without layers, parameter names or rows, no block is opened, so the picture line stands alone.
  EXPECT_EQ(HtmlExportLines(input), std::vector<std::string>{pictureLine("a.jpg", "/p/")});

  // Parameters without results: only the parameters block's own closing line.
  input.globalParameterNames = {"TWS"};
  std::vector<std::string> expected = {pictureLine("a.jpg", "/p/"), kBlock,
      "<tr><td colspan=\"2\" style=\"font-size:16px;color:black;text-decoration:underline;\">Parameters</td></tr>"};
  append(expected, row("TWS", ""));
  expected.push_back(kBlockEnd);
  EXPECT_EQ(HtmlExportLines(input), expected);

  // Only "stripe" in lower case makes a heading red.
  input.globalParameterNames.clear();
  // The first heading has no rows, yet its block must be closed before the second one opens.
  input.rows = {{"stripe25.0%", true, "", ""}, {"Stripe_2", true, "", ""}};
  EXPECT_EQ(HtmlExportLines(input),
            (std::vector<std::string>{pictureLine("a.jpg", "/p/"), kBlock, heading("red", "stripe25.0%"), kBlockEnd,
                                      kBlock, heading("blue", "Stripe_2"), kBlockEnd}));

  input.study = nullptr;
  EXPECT_THROW(HtmlExportLines(input), std::invalid_argument);
}

TEST(VEDirudevHtmlExportTest, EscapingCoversMarkupAndCharactersBeyondAscii) {
  EXPECT_EQ(EscapeHtml("a<b>&\"'c"), "a&lt;b&gt;&amp;&quot;&#39;c");
  // The entity number is the decoded code point: C3 A9 gives 3 * 64 + 41 = 233.
  EXPECT_EQ(EscapeHtml("Vent \xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"), "Vent &#233; &#8364; &#128512;");
  // FF cannot start a character and C3 lacks its second byte, so each is replaced separately and
  // the space after C3 survives.
  EXPECT_EQ(EscapeHtml("bad \xff\xc3 end"), "bad &#65533;&#65533; end");
  EXPECT_EQ(EscapeHtml("\xed\xa0\x80"), "&#65533;&#65533;&#65533;");  // a surrogate is no character
}

TEST(VEDirudevHtmlExportTest, TheFolderIsTempOfTheApplicationFolder) {
  EXPECT_EQ(HtmlExportFolder("/home/u/Documents", "RUVazodo\\"), fs::path("/home/u/Documents/RUVazodo/Temp"));
  EXPECT_EQ(HtmlExportFolder("/home/u/Documents", "RUVazodo"), fs::path("/home/u/Documents/RUVazodo/Temp"));
  // Joining a path with an absolute one discards the left side, so "/etc" would leave the
  // documents folder altogether.
  EXPECT_THROW(HtmlExportFolder("/home/u/Documents", "/etc"), std::invalid_argument);
  // Backslashes count as separators on every platform here, which makes this a climb out of the
  // folder.
  EXPECT_THROW(HtmlExportFolder("/home/u/Documents", "..\\..\\etc"), std::invalid_argument);
}

class VEDirudevHtmlExportFileTest : public testsupport::WithTempFolder {};

TEST_F(VEDirudevHtmlExportFileTest, WritesThePageWithCrLfBesideTheDrawing) {
  const t_fullStudy full;
  const fs::path folder = HtmlExportFolder(dir, "RUVazodo\\");
  const fs::path page = WriteHtmlExport(full.input, folder);

  EXPECT_EQ(page, folder / "exportHtml_tmp.html");
  std::string text;
  // The last line ends in CR LF too.
  for (const std::string& line : HtmlExportLines(full.input)) text += line + "\r\n";
  EXPECT_EQ(readFile(page), text);
  const t_pictureResult drawing = loadPicture(folder / "exportHtml_tmp.bmp");
  ASSERT_TRUE(drawing) << drawing.error;
  EXPECT_EQ(drawing.bitmap, full.drawing);

  // A second export overwrites both.
  t_fullStudy other;
  other.input.rows.clear();
  // Assigning to the member keeps its address, so the input's pointer now sees the 3 by 2 picture.
  other.drawing = TBitmap32(3, 2, Color32(1, 2, 3));
  WriteHtmlExport(other.input, folder);
  EXPECT_EQ(loadPicture(folder / "exportHtml_tmp.bmp").bitmap.width(), 3);
  EXPECT_EQ(readFile(page).find("tool_1"), std::string::npos);
}

TEST_F(VEDirudevHtmlExportFileTest, APageNoProgramShowsIsNamedToTheUser) {
  fs::create_directories(dir / "bin");
  std::ofstream(dir / "bin" / "xdg-open") << "#!/bin/sh\nexit 3\n";  // no program for web pages
  fs::permissions(dir / "bin" / "xdg-open", fs::perms::owner_all);
  // With only this folder in PATH the script stands in for the real opener. Its interpreter is
  // given by absolute path and is still found.
  testsupport::ScopedEnv path("PATH", (dir / "bin").string());
  ScriptedDialogs script;
  ScopedDialogs installed(script);
  t_fullStudy full;
  // Success here means that the files were written and the opening was started; the opener's
  // failure arrives later, through PollShellOpenings.
  EXPECT_TRUE(ExportHtml(full.input, dir / "Temp"));
  // Waits for at most 500 sleeps of 20 ms, about 10 seconds, so a hanging opener cannot block the
  // test run.
  for (int k = 0; k < 500 && PollShellOpenings() > 0; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(script.calls().size(), 1u);
  EXPECT_EQ(script.calls()[0].text, "The HTML export could not be shown: no program opened it. The file is " +
                                        (dir / "Temp" / "exportHtml_tmp.html").string());
}

TEST_F(VEDirudevHtmlExportFileTest, FailuresWriteNoPage) {
  t_fullStudy full;
  // A regular file cannot contain a folder, so creation fails whatever rights the test runs with.
  std::ofstream(dir / "blocked") << "a file where the folder should be";
  EXPECT_THROW(WriteHtmlExport(full.input, dir / "blocked" / "Temp"), std::runtime_error);

  const TBitmap32 empty;
  full.input.drawing = &empty;
  EXPECT_THROW(WriteHtmlExport(full.input, dir / "Temp"), std::invalid_argument);
  full.input.drawing = nullptr;
  EXPECT_THROW(WriteHtmlExport(full.input, dir / "Temp"), std::invalid_argument);
  // Both refusals must come before the page is written, or a page without its picture would
  // remain.
  EXPECT_FALSE(fs::exists(dir / "Temp" / "exportHtml_tmp.html"));
}

}  // namespace unit_ve_dirudev_html_export_test
