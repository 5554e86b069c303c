#include "picking/export/UnitVEDirudevExcelExport.h"

#include "picking/export/UnitTableur.h"
#include "platform/system/Dialogs.h"
#include "platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

namespace {

using ExcelExportFile = testsupport::WithTempFolder;

std::unique_ptr<t_outilMesure> profile(float p_height, float p_camber, float p_angle) {
  auto outil = std::make_unique<t_outilMesure>();
  outil->f_typeOutil = 1;
  outil->AjouterValeur("Height", "%", p_height, true, "");
  outil->AjouterValeur("Camber", "%", p_camber, true, "");
  outil->AjouterValeur("Angle", "deg", p_angle, false, "");
  return outil;
}

t_VIZProject study(float p_camber, float p_length, const std::string& p_sail) {
  t_VIZProject s;
  s.f_liste_profil.ajouter(profile(25.0f, p_camber, 3.5f));
  auto tool = std::make_unique<t_outilMesure>();
  tool->AjouterValeur("Length", "m", p_length, true, "Luff");
  tool->AjouterValeur("Angle", "deg", 90.0f, true, "");  // no export name: not exported
  s.f_liste_outils.ajouter(std::move(tool));
  s.f_GlobalParameters = {"Sail", "Wind"};
  s.f_GlobalParametersValues = {p_sail, ""};
  return s;
}

// A workbook whose titles sit in row 1 and whose column A stays empty.
void makeWorkbook(const std::filesystem::path& p_file) {
  t_Tableur sheet(p_file.string(), 0, false);
  sheet.setValue("B1", "camber 25");
  sheet.setValue("C1", "Twist 25");
  sheet.setValue("D1", "LUFF");
  sheet.setValue("E1", "Sail");
  sheet.setValue("F1", "Unrelated");
  sheet.saveAs(p_file);
}

}  // namespace

TEST(VEDirudevExcelExportTest, ValueTextsAreGeneralWithFifteenDigits) {
  EXPECT_EQ(ExcelValueText(25.0f), "25");
  EXPECT_EQ(ExcelValueText(12.5f), "12.5");
  EXPECT_EQ(ExcelValueText(0.1f), "0.100000001490116");
  EXPECT_EQ(ExcelValueText(-3.0f), "-3");
}

TEST(VEDirudevExcelExportTest, ValuesTakeProfileHeightTwistNamesAndSkipEmptyOnes) {
  const std::vector<t_excelExportValue> expected = {
      {"Camber 25", "12.5"}, {"Twist 25", "3.5"}, {"Luff", "4.25"}, {"Sail", "main"}};
  EXPECT_EQ(ExcelExportValues(study(12.5f, 4.25f, "main")), expected);

  t_VIZProject noHeight;
  auto outil = std::make_unique<t_outilMesure>();
  outil->AjouterValeur("Camber", "%", 10.0f, true, "");
  noHeight.f_liste_profil.ajouter(std::move(outil));
  EXPECT_EQ(ExcelExportValues(noHeight), (std::vector<t_excelExportValue>{{"Camber ", "10"}}));
}

TEST_F(ExcelExportFile, OfTwoStudiesKeepsBothRows) {
  const std::filesystem::path file = dir / "results.xlsx";
  makeWorkbook(file);
  ScriptedDialogs scripted;
  ScopedDialogs installed(scripted);
  for (const auto& [camber, luff, sail] : {std::tuple{12.5f, 4.25f, "main"}, std::tuple{8.0f, 6.5f, "jib"}}) {
    t_Tableur sheet(file.string(), 0, false);
    EXPECT_GT(WriteExcelExportRow(sheet, study(camber, luff, sail)), 0);
    sheet.save();
  }

  t_Tableur back(file.string(), 0, false);
  EXPECT_EQ(back.getValue("A2"), "");
  EXPECT_EQ(back.getValue("B2"), "12.5");
  EXPECT_EQ(back.getValue("C2"), "3.5");
  EXPECT_EQ(back.getValue("D2"), "4.25");
  EXPECT_EQ(back.getValue("E2"), "main");
  EXPECT_EQ(back.getValue("F2"), "");
  EXPECT_EQ(back.getValue("B3"), "8");
  EXPECT_EQ(back.getValue("D3"), "6.5");
  EXPECT_EQ(back.getValue("E3"), "jib");
  EXPECT_EQ(back.getValue("B4"), "");
  EXPECT_TRUE(scripted.calls().empty());
}

TEST_F(ExcelExportFile, SkipsRowsUsedInColumnAAndWritesNothingWithoutTitles) {
  const std::filesystem::path file = dir / "results.ods";
  {
    t_Tableur sheet(file.string(), 0, false);
    sheet.setValue("A1", "Name");
    sheet.setValue("B1", "Luff");
    sheet.setValue("A2", "first");
    EXPECT_EQ(WriteExcelExportRow(sheet, study(1.0f, 2.0f, "x")), 3);
    EXPECT_EQ(sheet.getValue("B3"), "2");
  }
  t_Tableur empty((dir / "new.xlsx").string(), 0, false);
  EXPECT_EQ(WriteExcelExportRow(empty, study(1.0f, 2.0f, "x")), 0);
  EXPECT_EQ(empty.getValue("B2"), "");
}

TEST_F(ExcelExportFile, CancelledTwiceDoesNothing) {
  ScriptedDialogs scripted;
  ScopedDialogs installed(scripted);
  scripted.answerFile(std::nullopt);
  scripted.answerFile(std::nullopt);
  EXPECT_FALSE(ExportExcelOneSail(study(1.0f, 2.0f, "x"), dir));
  ASSERT_EQ(scripted.calls().size(), 2u);
  EXPECT_EQ(scripted.calls()[0].file.filter, kExcelExportFilter);
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

namespace {

// A stand-in for the desktop's opener, first on PATH, that writes down
// what it was asked to open.
struct WithOpener : testsupport::WithTempFolder {
  std::filesystem::path bin = dir / "bin";
  std::filesystem::path opened = bin / "opened.txt";
  std::optional<testsupport::ScopedEnv> path;
  ScriptedDialogs scripted;
  ScopedDialogs installed{scripted};

  void SetUp() override {
    testsupport::writeAll(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$(dirname \"$0\")/opened.txt\"\n");
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    path.emplace("PATH", bin.string() + ":" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"));
  }
  // The openers run on their own; give them the time to write `lines` lines.
  std::string openedFiles(std::size_t lines) const {
    std::string text;
    for (int i = 0; i < 200; ++i) {
      text = testsupport::readAll(opened);
      if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return text;
  }
};

using ExcelExportCommand = WithOpener;

}  // namespace

TEST_F(ExcelExportCommand, AWorkbookAnotherProgramHasOpenIsWrittenOnlyWithConsent) {
  struct Case {
    const char* lock;
    std::optional<ModalResult> answer;  // nothing: no question expected
    bool written;
  };
  const Case cases[] = {
      // No is also what Escape answers; closing the box answers Cancel,
      // which writes nothing either.
      {".~lock.results.xlsx#", ModalResult::No, false},
      {"~$results.xlsx", ModalResult::No, false},
      {".~lock.results.xlsx#", ModalResult::Yes, true},
      {nullptr, std::nullopt, true},
  };
  const std::filesystem::path file = dir / "results.xlsx";
  // The same workbook chosen through a link from another folder, as a
  // spreadsheet program that follows the link has it open: its lock lies
  // beside the real file.
  const std::filesystem::path link = dir / "shortcuts" / "this season.xlsx";
  std::filesystem::create_directories(link.parent_path());
  std::filesystem::create_symlink(file, link);
  for (const bool throughLink : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.lock ? c.lock : "no lock") + (throughLink ? " through a link" : ""));
      std::filesystem::remove(file);
      makeWorkbook(file);
      const std::string before = testsupport::readAll(file);
      if (c.lock) testsupport::writeAll(dir / c.lock, "someone,host,1234;");
      scripted.answerFile(throughLink ? link : file);
      if (c.answer) scripted.answerMessage(*c.answer);

      EXPECT_EQ(ExportExcelOneSail(study(12.5f, 4.25f, "main"), dir), c.written);
      EXPECT_EQ(scripted.pendingAnswers(), 0u);
      if (c.answer) {
        const ScriptedDialogs::Call& asked = scripted.calls().back();
        ASSERT_EQ(asked.kind, ScriptedDialogs::Kind::MessageDialog);
        EXPECT_NE(asked.message.text.find(c.lock), std::string::npos) << asked.message.text;
        EXPECT_EQ(asked.message.buttons, (MsgDlgButtons{MsgDlgBtn::Yes, MsgDlgBtn::No}));
      }
      if (c.written) {
        EXPECT_EQ(t_Tableur(file.string(), 0, false).getValue("D2"), "4.25");
      } else {
        EXPECT_EQ(testsupport::readAll(file), before);
      }
      if (c.lock) std::filesystem::remove(dir / c.lock);
    }
  }
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  // The openers run side by side: their lines come in any order.
  std::vector<std::string> opened;
  std::istringstream lines(openedFiles(4));
  for (std::string line; std::getline(lines, line);) opened.push_back(line);
  std::sort(opened.begin(), opened.end());
  std::vector<std::string> expected = {file.string(), file.string(), link.string(), link.string()};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(opened, expected);
}

TEST_F(ExcelExportCommand, NoMatchingTitleIsAFailureWithItsReason) {
  // An existing workbook without the study's titles is left as it was and
  // not opened; a new one for a study without any value is made empty and
  // opened, for the titles to be typed.
  const std::filesystem::path file = dir / "other.xlsx";
  {
    t_Tableur sheet(file.string(), 0, false);
    sheet.setValue("B1", "Something else");
    sheet.save();
  }
  const std::string before = testsupport::readAll(file);
  const std::filesystem::path fresh = dir / "new.xlsx";
  scripted.answerFile(file);
  scripted.answerFile(std::nullopt);
  scripted.answerFile(fresh);
  EXPECT_FALSE(ExportExcelOneSail(study(1.0f, 2.0f, "x"), dir));
  EXPECT_FALSE(ExportExcelOneSail(t_VIZProject(), dir));
  EXPECT_EQ(testsupport::readAll(file), before);
  EXPECT_TRUE(std::filesystem::exists(fresh));
  std::vector<std::string> shown;
  for (const ScriptedDialogs::Call& c : scripted.calls())
    if (c.kind == ScriptedDialogs::Kind::Message) shown.push_back(c.text);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[0].find("Nothing was exported"), std::string::npos) << shown[0];
  EXPECT_NE(shown[0].find(file.string()), std::string::npos) << shown[0];
  EXPECT_NE(shown[1].find(fresh.string()), std::string::npos) << shown[1];
  EXPECT_EQ(openedFiles(1), fresh.string() + "\n");
}

TEST_F(ExcelExportCommand, ANewWorkbookGetsTheTitlesOfTheResultsItHolds) {
  for (const char* name : {"new.xlsx", "new.ods"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path fresh = dir / name;
    // Cancelled: "cancel to make a new one".
    scripted.answerFile(std::nullopt);
    scripted.answerFile(fresh);
    EXPECT_TRUE(ExportExcelOneSail(study(12.5f, 4.25f, "main"), dir));
    // Once made, it is an existing workbook: the next study takes the next row.
    scripted.answerFile(fresh);
    EXPECT_TRUE(ExportExcelOneSail(study(8.0f, 6.5f, "jib"), dir));

    t_Tableur back(fresh.string(), 0, false);
    const std::vector<std::pair<const char*, const char*>> cells = {
        {"A1", ""},          {"B1", "Camber 25"}, {"C1", "Twist 25"}, {"D1", "Luff"}, {"E1", "Sail"}, {"F1", ""},
        {"A2", ""},          {"B2", "12.5"},      {"C2", "3.5"},      {"D2", "4.25"}, {"E2", "main"},
        {"B3", "8"},         {"D3", "6.5"},       {"E3", "jib"},      {"B4", ""},
    };
    for (const auto& [cell, text] : cells) EXPECT_EQ(back.getValue(cell), text) << cell;
  }
  for (const ScriptedDialogs::Call& c : scripted.calls()) EXPECT_NE(c.kind, ScriptedDialogs::Kind::Message) << c.text;
  // Each written workbook was opened.
  const std::string opened = openedFiles(4);
  EXPECT_EQ(std::count(opened.begin(), opened.end(), '\n'), 4) << opened;
}

TEST(VEDirudevExcelExportTest, ANewWorkbookHasOneColumnPerTitleUpToTheLastSearchedOne) {
  // Titles equal without regard to case share a column; none goes past IU.
  t_VIZProject many;
  auto tool = std::make_unique<t_outilMesure>();
  tool->AjouterValeur("Length", "m", 1.0f, true, "Luff");
  tool->AjouterValeur("Pos", "m", 2.0f, true, "LUFF");
  for (int i = 0; i < 300; ++i) tool->AjouterValeur("Length", "m", 3.0f, true, "t" + std::to_string(i));
  many.f_liste_outils.ajouter(std::move(tool));
  testsupport::TempFolder folder;
  t_Tableur sheet((folder.path() / "many.xlsx").string(), 0, false);
  EXPECT_EQ(WriteExcelExportTitles(sheet, many), 254);
  EXPECT_EQ(sheet.getValue("B1"), "Luff");
  EXPECT_EQ(sheet.getValue("C1"), "t0");
  EXPECT_EQ(sheet.getValue("IU1"), "t252");
  EXPECT_EQ(sheet.getValue("IV1"), "");
  EXPECT_EQ(WriteExcelExportRow(sheet, many), 2);
  EXPECT_EQ(sheet.getValue("B2"), "2");  // the later value of the shared title
}

TEST(VEDirudevExcelExportTest, LockFilesOfSpreadsheetPrograms) {
  testsupport::TempFolder folder;
  const std::filesystem::path book = folder.path() / "book.ods";
  EXPECT_FALSE(WorkbookLockFile(book));
  testsupport::writeAll(folder.path() / ".~lock.book.ods#", "x");
  EXPECT_EQ(WorkbookLockFile(book), folder.path() / ".~lock.book.ods#");
  testsupport::writeAll(folder.path() / ".~lock.other.ods#", "x");
  EXPECT_FALSE(WorkbookLockFile(folder.path() / "other2.ods"));

  // Through links (a link of a link, in another folder, under another
  // name): the lock lies beside the real file and bears its name.
  const std::filesystem::path real = folder.path() / "real" / "season.xlsx";
  testsupport::writeAll(real, "x");
  std::filesystem::create_directories(folder.path() / "links");
  const std::filesystem::path middle = folder.path() / "links" / "middle.xlsx";
  const std::filesystem::path link = folder.path() / "links" / "mine.xlsx";
  std::filesystem::create_symlink("../real/season.xlsx", middle);
  std::filesystem::create_symlink("middle.xlsx", link);
  EXPECT_FALSE(WorkbookLockFile(link));
  testsupport::writeAll(folder.path() / "real" / ".~lock.season.xlsx#", "x");
  const std::optional<std::filesystem::path> lock = WorkbookLockFile(link);
  ASSERT_TRUE(lock);
  EXPECT_EQ(lock->filename(), ".~lock.season.xlsx#");
  EXPECT_TRUE(std::filesystem::equivalent(*lock, folder.path() / "real" / ".~lock.season.xlsx#"));
  // A loop of links has no real file: only the link's own folder counts.
  std::filesystem::create_symlink("loop.xlsx", folder.path() / "loop.xlsx");
  EXPECT_FALSE(WorkbookLockFile(folder.path() / "loop.xlsx"));
}
