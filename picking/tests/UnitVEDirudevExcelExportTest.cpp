#include "picking/export/UnitVEDirudevExcelExport.h"

#include "picking/export/UnitTableur.h"
#include "platform/system/Dialogs.h"
#include "platform/tests/TestSupport.h"
#include "settings/system/SystemTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <unistd.h>
#include <pwd.h>
#include <thread>

namespace {

using ExcelExportFile = testsupport::WithTempFolder;

std::unique_ptr<t_outilMesure> profile(float p_height, float p_camber, float p_angle) {
  auto outil = std::make_unique<t_outilMesure>();
  outil->f_typeOutil = 1;
  outil->AjouterValeur("Height", "%", p_height, true, "");
  outil->AjouterValeur("Camber", "%", p_camber, true, "");
  outil->AjouterValeur("Angle", "deg", p_angle, true, "");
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
      {"Camber 25", "12.5", "stripe_1"}, {"Twist 25", "3.5", "stripe_1"}, {"Luff", "4.25", "tool_1"}, {"Sail", "main", ""}};
  EXPECT_EQ(ExcelExportValues(study(12.5f, 4.25f, "main")), expected);

  t_VIZProject noHeight;
  auto outil = std::make_unique<t_outilMesure>();
  outil->AjouterValeur("Camber", "%", 10.0f, true, "");
  noHeight.f_liste_profil.ajouter(std::move(outil));
  EXPECT_EQ(ExcelExportValues(noHeight), (std::vector<t_excelExportValue>{{"Camber ", "10", "stripe_1"}}));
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

TEST_F(ExcelExportFile, TheRowGoesUnderTheLastRowThatHoldsAnything) {
  const struct {
    std::vector<std::pair<const char*, const char*>> cells;  // besides the title in B1
    int row;  // 0: no row is left
  } cases[] = {
      {{}, 2},
      {{{"XFD5", "another sail"}}, 6},  // in the sheet's last column
      {{{"A2", "first"}, {"C9", "7"}}, 10},
      {{{"C4", ""}}, 2},  // an empty text holds nothing
      {{{"IV1048575", "x"}}, 1048576},
      {{{"B1048576", "total"}}, 0},
  };
  for (const char* name : {"results.xlsx", "results.ods"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(name) + " " + (c.cells.empty() ? "titles only" : c.cells.back().first));
      t_Tableur sheet((dir / name).string(), 0, false);
      sheet.setValue("B1", "Camber 25");
      for (const auto& [cell, text] : c.cells) sheet.setValue(cell, text);
      if (c.row == 0) {
        EXPECT_THROW(WriteExcelExportRow(sheet, study(12.5f, 4.25f, "main")), ErreurTableur);
        continue;
      }
      EXPECT_EQ(WriteExcelExportRow(sheet, study(12.5f, 4.25f, "main")), c.row);
      EXPECT_EQ(sheet.getValue("B" + std::to_string(c.row)), "12.5");
    }
  }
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
  // An opener still at work when the folder goes would fail and be told
  // to whichever test polls next.
  void TearDown() override {
    for (int i = 0; i < 500 && PollShellOpenings() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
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

namespace {

// Profiles as the picking window leaves them: a height of -50 when none
// was set, and every value named.
t_VIZProject studyOfHeights(const std::vector<float>& p_heights) {
  t_VIZProject s;
  float camber = 1.0f;
  for (const float height : p_heights) {
    auto outil = std::make_unique<t_outilMesure>();
    outil->f_typeOutil = 1;
    outil->AjouterValeur("Camber", "%", camber++, true, "");
    outil->AjouterValeur("Draft", "%", 40.0f + camber, true, "");
    outil->AjouterValeur("Height", "%", height, true, "");
    s.f_liste_profil.ajouter(std::move(outil));
  }
  return s;
}

}  // namespace

TEST(VEDirudevExcelExportTest, ProfilesSharingTitlesOrWithoutHeightAreWarnedOf) {
  const struct {
    std::vector<float> heights;
    std::vector<std::string> said;  // empty: no warning
  } cases[] = {
      {{25.0f, 50.0f, 75.0f}, {}},
      {{}, {}},
      {{25.0f, 25.0f, 50.0f},
       {"stripe_1 and stripe_2 have the same height (25 %)", "\"Camber 25\", \"Draft 25\"", "only those of stripe_2"}},
      {{-50.0f}, {"- stripe_1 has no height set", "\"Camber -50\""}},
      {{-50.0f, 30.0f, -50.0f, -50.0f},
       {"stripe_1, stripe_3 and stripe_4 have no height set", "only those of stripe_4", "Custom height"}},
  };
  // A profile with a height of its own is not named.
  EXPECT_EQ(ExcelExportTitleWarning(studyOfHeights({-50.0f, 30.0f, -50.0f})).find("stripe_2"), std::string::npos);
  for (const auto& c : cases) {
    const std::string warning = ExcelExportTitleWarning(studyOfHeights(c.heights));
    SCOPED_TRACE(warning);
    EXPECT_EQ(warning.empty(), c.said.empty());
    for (const std::string& part : c.said) EXPECT_NE(warning.find(part), std::string::npos) << part;
  }
}

TEST_F(ExcelExportCommand, ProfilesWithoutHeightsAreToldOfBeforeAndAfterWriting) {
  // Three stripes without heights into a new workbook: their titles are
  // one set, so only the last stripe's values can land.
  t_VIZProject s = studyOfHeights({-50.0f, -50.0f, -50.0f});
  s.f_GlobalParameters = {"Sail"};
  s.f_GlobalParametersValues = {"main"};
  const std::filesystem::path fresh = dir / "export.xlsx";
  const std::filesystem::path beside = dir / "photos";

  // Cancel (or Escape, or closing the box): nothing chosen, nothing made.
  scripted.answerMessage(ModalResult::Cancel);
  EXPECT_FALSE(ExportExcelOneSail(s, dir, beside));
  ASSERT_EQ(scripted.calls().size(), 1u);
  const MessageDialogRequest& asked = scripted.calls()[0].message;
  EXPECT_EQ(asked.buttons, (MsgDlgButtons{MsgDlgBtn::Yes, MsgDlgBtn::Cancel}));
  EXPECT_EQ(asked.captions, (std::vector<std::string>{"Go on", "Cancel"}));
  EXPECT_NE(asked.text.find("stripe_1, stripe_2 and stripe_3 have no height set"), std::string::npos) << asked.text;
  EXPECT_NE(asked.text.find("\"Custom height\""), std::string::npos) << asked.text;

  // Go on, then Cancel in the workbook dialog: a new workbook beside the photograph.
  scripted.answerMessage(ModalResult::Yes);
  scripted.answerFile(std::nullopt);
  scripted.answerFile(fresh);
  EXPECT_TRUE(ExportExcelOneSail(s, dir, beside));
  const auto& calls = scripted.calls();
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_NE(calls[2].file.title.find("Cancel to make a new one"), std::string::npos) << calls[2].file.title;
  EXPECT_EQ(calls[2].file.initialFolder, dir);
  EXPECT_EQ(calls[3].kind, ScriptedDialogs::Kind::SaveFile);
  EXPECT_EQ(calls[3].file.initialFolder, beside);
  ASSERT_EQ(calls[4].kind, ScriptedDialogs::Kind::Message);
  const std::string& told = calls[4].text;
  EXPECT_NE(told.find("Written into row 2 of " + fresh.string()), std::string::npos) << told;
  EXPECT_NE(told.find("4 values are not in the workbook"), std::string::npos) << told;

  // What the message names is exactly what did not land.
  t_Tableur back(fresh.string(), 0, false);
  for (const t_excelExportValue& value : ExcelExportValues(s)) {
    SCOPED_TRACE(value.title + " of " + value.source);
    const std::string column = CellReferenceLetters(back.searchValue(value.title));
    const bool landed = back.getValue(column + "2") == value.text;
    const std::string line = "- " + value.source + ": \"Camber -50\", \"Draft -50\" (the column holds the value of stripe_3)";
    EXPECT_EQ(landed, value.source == "stripe_3" || value.source.empty());
    EXPECT_EQ(told.find(line) != std::string::npos, !landed) << told;
  }
  EXPECT_EQ(back.getValue("D2"), "main");
  EXPECT_EQ(openedFiles(1), fresh.string() + "\n");
}

TEST_F(ExcelExportCommand, ValuesWithoutATitleInTheWorkbookAreNamedAfterWriting) {
  const std::filesystem::path file = dir / "results.xlsx";
  {
    t_Tableur sheet(file.string(), 0, false);
    sheet.setValue("B1", "Camber 25");
    sheet.saveAs(file);
  }
  scripted.answerFile(file);
  EXPECT_TRUE(ExportExcelOneSail(study(12.5f, 4.25f, "main"), dir));
  ASSERT_EQ(scripted.calls().back().kind, ScriptedDialogs::Kind::Message);
  EXPECT_EQ(scripted.calls().back().text,
            "Written into row 2 of " + file.string() +
                ". 3 values are not in the workbook:\n"
                "- stripe_1: \"Twist 25\" (no column of rows 1 and 2 has this title)\n"
                "- tool_1: \"Luff\" (no column of rows 1 and 2 has this title)\n"
                "- global parameters: \"Sail\" (no column of rows 1 and 2 has this title)\n");
  EXPECT_EQ(t_Tableur(file.string(), 0, false).getValue("B2"), "12.5");
  EXPECT_EQ(openedFiles(1), file.string() + "\n");
}

namespace {

// The system user this test runs as, as a lock names it.
std::string thisAccount() {
  const passwd* account = ::getpwuid(::getuid());
  return account != nullptr ? account->pw_name : "";
}

}  // namespace

TEST(VEDirudevExcelExportTest, ALockIsStaleOnlyWhenThisAccountWroteItOnThisMachineAndItsOfficeProgramIsGone) {
  testsupport::TempFolder folder;
  const std::string me = thisAccount();
  ASSERT_FALSE(me.empty());
  const std::string other = me == "jane" ? "john" : "jane";
  std::vector<std::string> askedFor;
  const auto machine = [&](const char* p_host, bool p_running) {
    return t_lockMachine{p_host, [&askedFor, p_running](const std::string& p_user) {
                           askedFor.push_back(p_user);
                           return p_running;
                         }};
  };
  const auto owned = [](const std::string& p_user, const std::string& p_host) {
    return "," + p_user + "," + p_host + ",15.12.2026 06:41,file:///home/x/.config/libreoffice/4;";
  };
  const struct {
    const char* name;
    std::string text;
    const char* host;
    bool running;  // an office program of the account runs here, not the export's own
    bool stale;
  } cases[] = {
      // What a LibreOffice that failed to start left behind.
      {".~lock.a.xlsx#", owned(me, "vm"), "vm", false, true},
      {".~lock.a.xlsx#", owned(me, "vm"), "vm", true, false},
      {".~lock.a.xlsx#", owned(me, "VM"), "vm", false, true},
      {".~lock.a.xlsx#", owned(me, "WS1.Loft-A.lan"), "ws1.loft-a.lan", false, true},
      // Machines of one name in other domains, as on a shared network folder.
      {".~lock.a.xlsx#", owned(me, "debian.loft-a.lan"), "debian.loft-b.lan", false, false},
      {".~lock.a.xlsx#", owned(me, "ws1.loft-a.lan"), "ws1.loft-b.lan", false, false},
      {".~lock.a.xlsx#", owned(me, "VM.example.org"), "vm", false, false},
      {".~lock.a.xlsx#", owned(me, "vm"), "vm.example.org", false, false},
      {".~lock.a.xlsx#", owned(me, "other"), "vm", false, false},
      // Another user of this machine, whose office programs this account
      // may not see (/proc mounted hidepid).
      {".~lock.a.xlsx#", owned(other, "vm"), "vm", false, false},
      {".~lock.a.xlsx#", owned("", "vm"), "vm", false, false},
      {".~lock.a.xlsx#", "Doe\\, Jane," + me + ",vm,15.12.2026 06:41,x;", "vm", false, true},
      {".~lock.a.xlsx#", "," + me + ",vm,15.12.2026 06:41,x", "vm", false, false},  // cut short
      {".~lock.a.xlsx#", "someone,host,1234;", "host", false, false},
      {".~lock.a.xlsx#", "", "vm", false, false},
      {"~$a.xlsx", owned(me, "vm"), "vm", false, false},  // Excel's, another form
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.text + " on " + c.host);
    const std::filesystem::path lock = folder.path() / c.name;
    testsupport::writeAll(lock, c.text);
    EXPECT_EQ(WorkbookLockStale(lock, machine(c.host, c.running)), c.stale);
    std::filesystem::remove(lock);
  }
  for (const std::string& user : askedFor) EXPECT_EQ(user, me);

  const std::filesystem::path lock = folder.path() / ".~lock.b.ods#";
  testsupport::writeAll(lock, "Doe\\, Jane,jane,vm,15.12.2026 06:41,file:///home/jane;");
  const std::optional<t_workbookLockOwner> owner = ReadWorkbookLockOwner(lock);
  ASSERT_TRUE(owner);
  EXPECT_EQ(owner->user, "jane");
  EXPECT_EQ(owner->host, "vm");
  EXPECT_EQ(owner->since, "15.12.2026 06:41");
  EXPECT_FALSE(ReadWorkbookLockOwner(folder.path() / ".~lock.none#"));
}

TEST_F(ExcelExportCommand, AStaleLockOfThisAccountIsSetAsideAndSaidSoAnotherUsersIsAskedAbout) {
  // No office program of the account runs: its lock on this machine is
  // what a failed opener leaves. Another user of this machine may have the
  // workbook open where this account cannot see it.
  char host[256] = {};
  ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
  const t_lockMachine machine{host, [](const std::string&) { return false; }};
  const std::string me = thisAccount();
  const std::filesystem::path file = dir / "results.xlsx";
  const std::filesystem::path lock = dir / ".~lock.results.xlsx#";
  makeWorkbook(file);
  const std::string before = testsupport::readAll(file);
  const std::string other = me == "nobody" ? "jane" : "nobody";
  testsupport::writeAll(lock, "," + other + "," + host + ",15.12.2026 06:41,file:///nonexistent;");
  scripted.answerFile(file);
  scripted.answerMessage(ModalResult::No);
  EXPECT_FALSE(ExportExcelOneSail(study(12.5f, 4.25f, "main"), dir, {}, false, machine));
  EXPECT_EQ(scripted.pendingAnswers(), 0u);
  EXPECT_NE(scripted.calls().back().message.text.find("seems to be open in another program"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(lock));
  EXPECT_EQ(testsupport::readAll(file), before);

  testsupport::writeAll(lock, "," + me + "," + host + ",15.12.2026 06:41,file:///nonexistent;");
  const std::size_t asked = scripted.calls().size();
  scripted.answerFile(file);
  EXPECT_TRUE(ExportExcelOneSail(study(12.5f, 4.25f, "main"), dir, {}, false, machine));
  EXPECT_FALSE(std::filesystem::exists(lock));
  for (std::size_t i = asked; i < scripted.calls().size(); ++i)
    EXPECT_NE(scripted.calls()[i].kind, ScriptedDialogs::Kind::MessageDialog);
  ASSERT_EQ(scripted.calls().back().kind, ScriptedDialogs::Kind::Message);
  const std::string& told = scripted.calls().back().text;
  EXPECT_NE(told.find(lock.string()), std::string::npos) << told;
  EXPECT_NE(told.find(me + " on " + std::string(host) + " since 15.12.2026 06:41"), std::string::npos) << told;
  EXPECT_NE(told.find("set aside"), std::string::npos) << told;
  EXPECT_EQ(t_Tableur(file.string(), 0, false).getValue("D2"), "4.25");
  EXPECT_EQ(openedFiles(1), file.string() + "\n");
}

TEST(VEDirudevExcelExportTest, OnlyTheExportsOwnLibreOfficeIsLeftOutOfTheAccountsOfficePrograms) {
  // A process table as /proc lays it out: the export's LibreOffice in
  // process group 700, another headless one of the account in group 900.
  testsupport::TempFolder folder;
  const std::filesystem::path table = folder.path() / "proc";
  const auto process = [&](const char* p_pid, const char* p_comm, const std::string& p_stat) {
    testsupport::writeAll(table / p_pid / "comm", std::string(p_comm) + "\n");
    testsupport::writeAll(table / p_pid / "stat", std::string(p_pid) + " (" + p_comm + ") " + p_stat + "\n");
  };
  process("700", "python3", "S 1 700 700 0");
  process("701", "oosplash", "S 700 700 700 0");
  process("702", "soffice.bin", "S 701 700 700 0");
  process("750", "bash", "S 1 750 750 0");
  const unsigned me = ::getuid();
  EXPECT_FALSE(OfficeProgramRunsFor(table, me, 700));
  EXPECT_TRUE(OfficeProgramRunsFor(table, me, std::nullopt));
  EXPECT_FALSE(OfficeProgramRunsFor(table, me + 1, std::nullopt));  // another user's
  process("901", "soffice.bin", "S 900 900 900 0");
  EXPECT_TRUE(OfficeProgramRunsFor(table, me, 700));
  EXPECT_TRUE(OfficeProgramRunsFor(folder.path() / "none", me, 700));  // cannot tell
}

namespace {

// A profile as the window leaves it: its picked points (none when it is
// not measured) at a height on the sail (-0.5: none set). The study
// computes its values, as the window does before every redraw.
void addPickedProfile(t_VIZProject& p_study, float p_height, bool p_measured) {
  auto outil = std::make_unique<t_outilMesure>();
  outil->f_typeOutil = 1;
  outil->f_hauteur = p_height;
  if (p_measured) {
    for (const t_vect2& p : {t_vect2{0, 100}, t_vect2{50, 112}, t_vect2{100, 100}}) outil->f_poly.Ajouter(p);
  }
  p_study.f_liste_profil.ajouter(std::move(outil));
}

std::vector<std::string> sourcesOf(const std::vector<t_excelExportValue>& p_values) {
  std::vector<std::string> sources;
  for (const t_excelExportValue& value : p_values) sources.push_back(value.source + " " + value.title);
  return sources;
}

}  // namespace

TEST(VEDirudevExcelExportTest, ValuesNotValidAreNeverExported) {
  t_VIZProject s;
  addPickedProfile(s, 0.25f, true);
  addPickedProfile(s, 0.90f, false);
  s.UpdateAllTools();
  // A tool's value stored as not valid, as a study file may hold it.
  auto tool = std::make_unique<t_outilMesure>();
  tool->AjouterValeur("Length", "%", 3.0f, false, "Luff");
  tool->AjouterValeur("Pos", "%", 4.0f, true, "Foot");
  s.f_liste_outils.ajouter(std::move(tool));
  ASSERT_EQ(s.f_liste_profil.GetOutil(1)->f_listeValeurs.Count(), 8);

  const std::vector<std::string> expected = {
      "stripe_25.0% Camber 25", "stripe_25.0% Draft 25", "stripe_25.0% Twist 25", "stripe_25.0% Front 25",
      "stripe_25.0% Back 25",   "stripe_25.0% Entry 25", "stripe_25.0% Exit 25",  "tool_1 Foot"};
  EXPECT_EQ(sourcesOf(ExcelExportValues(s)), expected);
  // A profile without any value to export shares no title with another.
  EXPECT_EQ(ExcelExportTitleWarning(s), "");
}

TEST_F(ExcelExportCommand, AProfileNotMeasuredLeavesItsColumnsEmptyAndIsNamedAfterWriting) {
  // Three measured stripes and a fourth at 90 % whose points give no
  // profile; the workbook has columns for all four.
  t_VIZProject s;
  for (const float height : {0.25f, 0.50f, 0.75f}) addPickedProfile(s, height, true);
  addPickedProfile(s, 0.90f, false);
  s.UpdateAllTools();
  const char* titles[] = {"Camber 25", "Camber 50", "Camber 75", "Camber 90", "Draft 90", "Twist 90", "Exit 90"};
  for (const char* name : {"results.xlsx", "results.ods"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path file = dir / name;
    {
      t_Tableur sheet(file.string(), 0, false);
      int column = 2;
      for (const char* title : titles) sheet.setValue(ColumnName(column++) + "1", title);
      sheet.saveAs(file);
    }
    scripted.answerFile(file);
    EXPECT_TRUE(ExportExcelOneSail(s, dir));

    t_Tableur back(file.string(), 0, false);
    EXPECT_EQ(back.getValue("B2"), ExcelExportValues(s).at(0).text);  // Camber 25
    EXPECT_NE(back.getValue("D2"), "");                                // Camber 75
    for (const char* cell : {"E2", "F2", "G2", "H2"}) EXPECT_EQ(back.getValue(cell), "") << cell;
    ASSERT_EQ(scripted.calls().back().kind, ScriptedDialogs::Kind::Message);
    const std::string& told = scripted.calls().back().text;
    EXPECT_NE(told.find("Written into row 2 of " + file.string()), std::string::npos) << told;
    EXPECT_NE(told.find("1 profile is not measured"), std::string::npos) << told;
    EXPECT_NE(told.find("- stripe_90.0%: pick at least two points"), std::string::npos) << told;
    EXPECT_EQ(told.find("\"Camber 90\""), std::string::npos) << told;
  }
}

TEST_F(ExcelExportCommand, ProfilesNotMeasuredTakeNoColumnFromAMeasuredOne) {
  // As in the window: stripe_3 measured without a height, stripe_4 and
  // stripe_5 neither measured nor given a height.
  t_VIZProject s;
  addPickedProfile(s, 0.25f, true);
  addPickedProfile(s, 0.50f, true);
  addPickedProfile(s, -0.5f, true);
  addPickedProfile(s, -0.5f, false);
  addPickedProfile(s, -0.5f, false);
  s.UpdateAllTools();
  const std::filesystem::path fresh = dir / "export.xlsx";
  scripted.answerMessage(ModalResult::Yes);  // stripe_3 has no height of its own
  scripted.answerFile(std::nullopt);
  scripted.answerFile(fresh);
  EXPECT_TRUE(ExportExcelOneSail(s, dir));

  const auto& calls = scripted.calls();
  ASSERT_EQ(calls.size(), 4u);
  const std::string& warned = calls[0].message.text;
  EXPECT_NE(warned.find("- stripe_3 has no height set"), std::string::npos) << warned;
  EXPECT_EQ(warned.find("stripe_4"), std::string::npos) << warned;
  EXPECT_EQ(warned.find("stripe_5"), std::string::npos) << warned;
  ASSERT_EQ(calls[3].kind, ScriptedDialogs::Kind::Message);
  const std::string& told = calls[3].text;
  EXPECT_NE(told.find("2 profiles are not measured"), std::string::npos) << told;
  EXPECT_NE(told.find("- stripe_4: pick at least two points\n- stripe_5: pick at least two points\n"),
            std::string::npos)
      << told;
  EXPECT_EQ(told.find("the column holds"), std::string::npos) << told;

  // Every value of the measured stripes is in the row, stripe_3's included.
  t_Tableur back(fresh.string(), 0, false);
  const std::vector<t_excelExportValue> values = ExcelExportValues(s);
  EXPECT_EQ(values.size(), 21u);
  for (const t_excelExportValue& value : values) {
    const std::string column = CellReferenceLetters(back.searchValue(value.title));
    EXPECT_EQ(back.getValue(column + "2"), value.text) << value.title << " of " << value.source;
  }
  EXPECT_EQ(back.getValue("W1"), "");  // no column for the profiles not measured
}
