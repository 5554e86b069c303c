// Workbooks through LibreOffice Calc: made by LibreOffice, written by the
// export, read back by readers of our own choosing (xlrd, openpyxl, and
// LibreOffice's own conversion for .ods).
#include "picking/export/UnitTableur.h"
#include "picking/export/UnitTableurCalc.h"
#include "picking/export/UnitTableurZip.h"
#include "picking/export/UnitVEDirudevExcelExport.h"
#include "platform/system/Dialogs.h"
#include "platform/system/Shell.h"
#include "platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using testsupport::readAll;
using testsupport::writeAll;

std::unique_ptr<t_outilMesure> profile(float p_height, float p_camber) {
  auto outil = std::make_unique<t_outilMesure>();
  outil->f_typeOutil = 1;
  outil->AjouterValeur("Height", "%", p_height, true, "");
  outil->AjouterValeur("Camber", "%", p_camber, true, "");
  return outil;
}

// Camber 25 = 12.5 and Luff = 4.25; "Sail" has no column in the fixtures;
// the stripe at 90 % is not measured (its points give no profile).
t_VIZProject study() {
  t_VIZProject s;
  s.f_liste_profil.ajouter(profile(25.0f, 12.5f));
  auto unmeasured = std::make_unique<t_outilMesure>();
  unmeasured->f_typeOutil = 1;
  unmeasured->f_hauteur = 0.9f;
  unmeasured->MajOutils({1.0f, 0.0f}, 0.0f);
  s.f_liste_profil.ajouter(std::move(unmeasured));
  auto tool = std::make_unique<t_outilMesure>();
  tool->AjouterValeur("Length", "m", 4.25f, true, "Luff");
  s.f_liste_outils.ajouter(std::move(tool));
  s.f_GlobalParameters = {"Sail"};
  s.f_GlobalParametersValues = {"main"};
  return s;
}

std::string filterOf(const fs::path& file) {
  const std::string ext = file.extension().string();
  if (ext == ".xls") return "MS Excel 97";
  if (ext == ".xlsx") return "Calc MS Excel 2007 XML";
  return "calc8";
}

// What the independent reader sees, one line per cell, after a line that
// says whether the file is encrypted. "marked" reads .ods without
// LibreOffice and says second whether the author marked the workbook to be
// opened read-only.
std::vector<std::string> readBack(const fs::path& file, const fs::path& scratch, const std::string& password = {},
                                  const char* how = "dump") {
  const fs::path out = scratch / (file.filename().string() + ".cells");
  std::vector<std::string> args = {std::string(SAIL_TEST_DATA_DIR) + "/tableur_calc_check.py", how, file.string(),
                                   out.string()};
  if (!password.empty()) args.push_back(password);
  const ProgramRun run = runAndWait("/usr/bin/python3", args, {}, std::chrono::minutes(5), false);
  EXPECT_TRUE(run.ended && run.exitCode == 0)
      << "the reader failed on " << file << " (scripts/setup installs python3-xlrd, python3-openpyxl, "
      << "python3-msoffcrypto-tool and LibreOffice)";
  std::vector<std::string> lines;
  std::istringstream in(readAll(out));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The independent reader fails on `file` with this password.
bool readerRefuses(const fs::path& file, const fs::path& scratch, const std::string& password) {
  const ProgramRun run = runAndWait("/usr/bin/python3",
                                    {std::string(SAIL_TEST_DATA_DIR) + "/tableur_calc_check.py", "dump", file.string(),
                                     (scratch / "refused.cells").string(), password},
                                    {}, std::chrono::minutes(5), false);
  return run.ended && run.exitCode != 0;
}

// Runs the export of study() into `file`, answering the file dialog and,
// when given, the password question; returns its result.
struct Export {
  bool result = false;
  std::vector<std::string> messages;
  std::vector<InputRequest> questions;
};

Export exportInto(const fs::path& file, std::optional<std::optional<std::string>> password = std::nullopt,
                  bool throughCalc = false, const t_VIZProject& exported = study()) {
  ScriptedDialogs scripted;
  ScopedDialogs installed(scripted);
  scripted.answerFile(file);
  if (password) scripted.answerInput(*password);
  Export e;
  e.result = ExportExcelOneSail(exported, file.parent_path(), {}, throughCalc);
  for (const ScriptedDialogs::Call& c : scripted.calls()) {
    if (c.kind == ScriptedDialogs::Kind::Message) e.messages.push_back(c.text);
    if (c.kind == ScriptedDialogs::Kind::Input) e.questions.push_back(c.input);
  }
  EXPECT_EQ(scripted.pendingAnswers(), 0u);
  return e;
}

// The export into `file` fails with one message naming the file and leaves
// the file as it was; gives the message.
std::string expectRefused(const fs::path& file, std::optional<std::optional<std::string>> password = std::nullopt,
                          bool throughCalc = false) {
  const std::string before = readAll(file);
  const Export e = exportInto(file, password, throughCalc);
  EXPECT_FALSE(e.result);
  EXPECT_EQ(readAll(file), before);
  EXPECT_EQ(e.messages.size(), 1u);
  const std::string message = e.messages.empty() ? "" : e.messages[0];
  EXPECT_NE(message.find(file.string()), std::string::npos) << message;
  return message;
}

// A copy of a workbook of the tests' data, which the user may write.
fs::path copyOfData(const char* name, const fs::path& folder) {
  const fs::path file = folder / name;
  fs::create_directories(folder);
  fs::copy_file(fs::path(SAIL_TEST_DATA_DIR) / name, file);
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  return file;
}

// The lines with `added` put in after the line `after`.
std::vector<std::string> linesWith(std::vector<std::string> lines, const std::string& after,
                                   const std::vector<std::string>& added) {
  const auto at = std::find(lines.begin(), lines.end(), after);
  EXPECT_NE(at, lines.end()) << after;
  lines.insert(at == lines.end() ? at : at + 1, added.begin(), added.end());
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// Runs the workbook fixtures' script (tableur_fixtures.py).
testing::AssertionResult fixtures(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {std::string(SAIL_TEST_DATA_DIR) + "/tableur_fixtures.py"};
  argv.insert(argv.end(), args.begin(), args.end());
  const ProgramRun run = runAndWait("/usr/bin/python3", argv, {}, std::chrono::minutes(2), false);
  if (run.ended && run.exitCode == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "tableur_fixtures.py " << args.at(0) << " failed";
}

// The formulas of the first sheet, cell to formula, as zipfile and a strict
// XML parser read them.
std::map<std::string, std::string> formulasOf(const fs::path& file, const fs::path& scratch) {
  const fs::path out = scratch / (file.filename().string() + ".formulas");
  EXPECT_TRUE(fixtures({"formulas", file.string(), out.string()}));
  std::map<std::string, std::string> formulas;
  std::istringstream in(readAll(out));
  for (std::string line; std::getline(in, line);) {
    const std::size_t tab = line.find('\t');
    if (tab != std::string::npos) formulas[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return formulas;
}

// Workbooks whose cells hold content with no value stored beside it, one
// kind a row under the titles (formulas without a result, with an empty
// text as result, shared and array formulas, inline rich text; see
// tableur_fixtures.py), as programs that do not compute write them, and
// "next sail" in column A below them.
struct Unstored {
  const char* name;
  int nextSail;         // the row of "next sail"
  const char* text;     // a cell of text only, and its text
  const char* textIs;
};
constexpr Unstored kUnstored[] = {{"unstored.xlsx", 10, "B9", "rich"}, {"unstored.ods", 7, "C6", "note"}};

// The study's row goes under "next sail", over none of that content, and
// every formula is kept.
void expectRowUnderUnstoredContent(const fs::path& dir, bool throughCalc) {
  for (const Unstored& c : kUnstored) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir / c.name;
    ASSERT_TRUE(fixtures({"make-unstored", file.string()}));
    const std::map<std::string, std::string> before = formulasOf(file, dir);
    ASSERT_GE(before.size(), 5u);
    const Export e = exportInto(file, std::nullopt, throughCalc);
    EXPECT_TRUE(e.result) << joined(e.messages);
    const std::string row = std::to_string(c.nextSail + 1);
    // "Sail" has no column and a stripe is not measured: the export says so,
    // and where it wrote.
    ASSERT_EQ(e.messages.size(), 1u) << joined(e.messages);
    EXPECT_NE(e.messages[0].find("Written into row " + row + " of"), std::string::npos) << e.messages[0];

    t_Tableur back(file.string(), 0, false);
    EXPECT_EQ(back.getValue("B" + row), "12.5");
    EXPECT_EQ(back.getValue("C" + row), "4.25");
    EXPECT_EQ(back.getValue("A" + std::to_string(c.nextSail)), "next sail");
    EXPECT_EQ(back.getValue(c.text), c.textIs);
    const std::map<std::string, std::string> after = formulasOf(file, dir);
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [cell, formula] : before) {
      ASSERT_TRUE(after.count(cell)) << cell << " lost its formula " << formula;
      // LibreOffice writes each cell of a shared formula out in full.
      if (!throughCalc || !formula.starts_with("shared:")) {
        EXPECT_EQ(after.at(cell), formula) << cell;
      }
    }
  }
}

// A stand-in for the desktop's opener first on PATH, so that no test opens
// a real program.
struct WithQuietOpener : testsupport::WithTempFolder {
  fs::path bin = dir / "bin";
  std::optional<testsupport::ScopedEnv> path;
  void SetUp() override {
    writeAll(bin / "xdg-open", "#!/bin/sh\nexit 0\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    path.emplace("PATH", bin.string() + ":" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"));
  }
};

}  // namespace

namespace unit_tableur_calc_test {

// Export names of a measuring tool with a control character pasted in:
// each of U+0001 to U+001F (tab, line feed and carriage return among
// them), a CR LF, blanks beside a character .ods cannot hold, and a tab
// in a text of two lines (which LibreOffice, reading a sheet whole, gives
// as a mark of its own). "Tnn" starts each, so its column is told by its
// title.
std::vector<std::string> controlTitles() {
  std::vector<std::string> names;
  const auto named = [&](const std::string& rest) {
    names.push_back("T" + std::to_string(10 + names.size()) + " " + rest);
  };
  for (char c = 1; c < 0x20; ++c) named("a" + std::string(1, c) + "b");
  named("a\r\nb");
  named("a \x0b b");
  named("a\tb\nc");
  return names;
}

// One tool measuring 1, 2, 3 ... (`first`, `first` + 1 ...) under those names.
t_VIZProject studyWithControlTitles(int first) {
  t_VIZProject s;
  auto tool = std::make_unique<t_outilMesure>();
  for (const std::string& name : controlTitles())
    tool->AjouterValeur("Length", "m", static_cast<float>(first++), true, name);
  s.f_liste_outils.ajouter(std::move(tool));
  return s;
}

// Two exports into a new workbook: each value lands, without a word, under
// the column the first one titled for it (in the study's order, from B),
// in rows 2 and 3, as the workbook reads back on `readBy`.
void expectEachValueUnderItsTitle(const fs::path& file, bool throughCalc, t_ServeurTableur readBy) {
  for (const int first : {1, 101}) {
    const Export e = exportInto(file, std::nullopt, throughCalc, studyWithControlTitles(first));
    EXPECT_TRUE(e.result) << joined(e.messages);
    EXPECT_TRUE(e.messages.empty()) << joined(e.messages);
  }
  const std::vector<std::string> names = controlTitles();
  t_Tableur back(file.string(), 0, false, readBy);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string column = ColumnName(static_cast<std::int32_t>(i) + 2);
    const std::string title = back.getValue(column + "1");
    SCOPED_TRACE(testing::PrintToString(names[i]) + " under " + testing::PrintToString(title));
    EXPECT_TRUE(title.starts_with(names[i].substr(0, 4)));
    EXPECT_EQ(back.getValue(column + "2"), std::to_string(i + 1));
    EXPECT_EQ(back.getValue(column + "3"), std::to_string(i + 101));
  }
  EXPECT_EQ(back.getValue(ColumnName(static_cast<std::int32_t>(names.size()) + 2) + "1"), "");
}

}  // namespace unit_tableur_calc_test

// ---------------------------------------------------------------------------
// Which server takes a workbook, and LibreOffice missing (no office started)

using CalcChoice = WithQuietOpener;

TEST_F(CalcChoice, WorkbooksTheFileServerDoesNotTakeGoToCalc) {
  // A plain workbook of each form, made by the file server.
  for (const char* name : {"plain.xlsx", "plain.ods"}) {
    t_Tableur t((dir / name).string(), 0, false);
    t.setValue("B1", "Luff");
    t.save();
  }
  // An encrypted Office Open XML workbook is an OLE compound file.
  writeAll(dir / "locked.xlsx", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0'));
  // OpenDocument encryption is told by the manifest.
  writeAll(dir / "locked.ods",
           ecrireArchive({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", true},
                          {"META-INF/manifest.xml", "<manifest:file-entry><manifest:encryption-data/></manifest:file-entry>"},
                          {"content.xml", "\x01\x02"}}));
  // A part larger than memory takes, compressed to almost nothing.
  writeAll(dir / "large.xlsx", ecrireArchive({{"xl/worksheets/sheet1.xml", std::string(kTailleMaxEntreeArchive + 1, ' ')}}));
  const struct {
    const char* name;
    bool throughCalc;
    t_ServeurTableur expected;
  } cases[] = {
      {"plain.xlsx", false, t_ServeurTableur::Fichier}, {"plain.ods", false, t_ServeurTableur::Fichier},
      {"new.xlsx", false, t_ServeurTableur::Fichier},   {"new.ods", false, t_ServeurTableur::Fichier},
      {"new.xls", false, t_ServeurTableur::Calc},       {"old.XLS", false, t_ServeurTableur::Calc},
      {"locked.xlsx", false, t_ServeurTableur::Calc},   {"locked.ods", false, t_ServeurTableur::Calc},
      {"large.xlsx", false, t_ServeurTableur::Calc},    {"plain.xlsx", true, t_ServeurTableur::Calc},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExcelExportServer(dir / c.name, c.throughCalc), c.expected) << c.name << " " << c.throughCalc;
}

TEST_F(CalcChoice, WithoutLibreOfficeTheExportSaysWhatIsMissingAndWhatStillWorks) {
  const fs::path file = dir / "old.xls";
  writeAll(file, "an old workbook");
  const testsupport::ScopedEnv noOffice("PATH", bin.string());
  const Export e = exportInto(file);
  EXPECT_FALSE(e.result);
  ASSERT_EQ(e.messages.size(), 1u);
  EXPECT_NE(e.messages[0].find("LibreOffice is not installed"), std::string::npos) << e.messages[0];
  EXPECT_NE(e.messages[0].find(".xlsx and .ods workbooks can still be exported"), std::string::npos) << e.messages[0];
  EXPECT_EQ(readAll(file), "an old workbook");
}

TEST_F(CalcChoice, AReadOnlyWorkbookIsRefusedWithItsMessage) {
  const fs::path file = dir / "results.xlsx";
  {
    t_Tableur t(file.string(), 0, false);
    t.setValue("C1", "Luff");
    t.save();
  }
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  expectRefused(file);
}

// ---------------------------------------------------------------------------
// The export held in memory, and what every route decides before LibreOffice
// would start

using ExportWithoutOffice = WithQuietOpener;

TEST_F(ExportWithoutOffice, ARowGoesUnderFormulasWhoseResultsAreNotStored) {
  expectRowUnderUnstoredContent(dir, false);
}

TEST_F(ExportWithoutOffice, ATitleWithAControlCharacterTakesItsValueInANewWorkbookAndAfter) {
  // .xlsx keeps such a character in its "_xHHHH_" form; .ods has none and
  // leaves it out, and its titles are matched as it keeps them.
  for (const char* name : {"new.xlsx", "new.ods"}) {
    SCOPED_TRACE(name);
    unit_tableur_calc_test::expectEachValueUnderItsTitle(dir / name, false, t_ServeurTableur::Fichier);
  }
}

namespace {

// Workbooks of every route (.xlsx and .ods in memory, an old .xls and a
// protected .xlsx through LibreOffice), each made unsavable by `protect`
// and then refused on both settings with the message `said` gives for it,
// before LibreOffice would start: it is not along PATH, so a route that went
// as far as starting it would say that it is missing. Nothing is left
// beside them.
void expectRefusedOnEveryRouteBeforeLibreOfficeStarts(const fs::path& dir, const fs::path& bin,
                                                      const std::function<void(const fs::path&)>& protect,
                                                      const std::function<std::string(const fs::path&)>& said) {
  {
    t_Tableur xlsx((dir / "plain.xlsx").string(), 0, false);
    xlsx.setValue("B1", "Camber 25");
    xlsx.save();
    t_Tableur ods((dir / "plain.ods").string(), 0, false);
    ods.setValue("B1", "Camber 25");
    ods.save();
  }
  writeAll(dir / "old.xls", "an old workbook");
  // A password-protected Office Open XML workbook is an OLE compound file.
  writeAll(dir / "protected.xlsx", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0'));
  const testsupport::ScopedEnv noOffice("PATH", bin.string());
  for (const char* name : {"plain.xlsx", "plain.ods", "old.xls", "protected.xlsx"}) {
    const fs::path file = dir / name;
    protect(file);
    for (const bool throughCalc : {false, true}) {
      SCOPED_TRACE(std::string(name) + (throughCalc ? " through LibreOffice" : ""));
      EXPECT_EQ(expectRefused(file, std::nullopt, throughCalc), said(file));
    }
  }
  EXPECT_FALSE(t_SessionCalc::groupeEnCours());
  std::set<std::string> left;
  for (const fs::directory_entry& f : fs::directory_iterator(dir)) left.insert(f.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{"bin", "plain.xlsx", "plain.ods", "old.xls", "protected.xlsx"}));
}

}  // namespace

TEST_F(ExportWithoutOffice, AReadOnlyWorkbookIsRefusedAlikeOnEveryRouteBeforeLibreOfficeStarts) {
  expectRefusedOnEveryRouteBeforeLibreOfficeStarts(
      dir, bin,
      // As copied off a read-only medium; the tests run as root too, whom
      // the kernel would let write all the same.
      [](const fs::path& file) {
        fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
      },
      [](const fs::path& file) { return "Cannot save \"" + file.string() + "\": the file is read-only"; });
}

TEST_F(ExportWithoutOffice, AWorkbookInAReadOnlyFolderIsRefusedAlikeOnEveryRouteBeforeLibreOfficeStarts) {
  // Writable workbooks in a folder that takes no new file, where the save
  // would make its temporary; the bits decide for root too.
  struct Reopen {
    fs::path dir;
    ~Reopen() { fs::permissions(dir, fs::perms::owner_all); }
  } reopen{dir};
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
  const std::string folderSaid = "\": its folder \"" + dir.string() + "\" is read-only";
  expectRefusedOnEveryRouteBeforeLibreOfficeStarts(
      dir, bin, [&](const fs::path&) { fs::permissions(dir, readOnly); },
      [&](const fs::path& file) { return "Cannot save \"" + file.string() + folderSaid; });

  // A new workbook there, which LibreOffice would make: refused alike.
  const testsupport::ScopedEnv noOffice("PATH", bin.string());
  ScriptedDialogs scripted;
  ScopedDialogs installed(scripted);
  const fs::path fresh = dir / "new.xls";
  scripted.answerFile(std::nullopt);
  scripted.answerFile(fresh);
  EXPECT_FALSE(ExportExcelOneSail(study(), dir));
  ASSERT_EQ(scripted.calls().back().kind, ScriptedDialogs::Kind::Message);
  EXPECT_EQ(scripted.calls().back().text, "Cannot save \"" + fresh.string() + folderSaid);
  EXPECT_FALSE(fs::exists(fresh));
}

// ---------------------------------------------------------------------------
// Shared folders: another user's workbook, access lists

using SharedFolder = WithQuietOpener;

TEST_F(SharedFolder, AnotherUsersWorkbookInAStickyFolderIsWrittenOnEveryRoute) {
  // A loft's share with the sticky bit, as /tmp: the workbook is another
  // user's, which this one may write but, by the folder's rule, not
  // replace. Exported by "nobody" in memory, then through LibreOffice
  // (started for that user); the tests must run as root to hand files to
  // two accounts.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make another user's file";
  const fs::perms open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                         fs::perms::others_read | fs::perms::others_exec;
  fs::permissions(dir, open);
  fs::permissions(bin, open);
  fs::permissions(bin / "xdg-open", open);
  const fs::path share = dir / "share";
  fs::create_directories(share);
  fs::permissions(share, fs::perms::all | fs::perms::sticky_bit);
  const fs::path file = share / "season.xlsx";
  {
    t_Tableur t(file.string(), 0, false);
    t.setValue("B1", "Camber 25");
    t.setValue("C1", "Luff");
    t.save();
  }
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  const fs::path scratch = dir / "scratch";
  fs::create_directories(scratch);
  const testsupport::ScopedEnv tmpdir("TMPDIR", scratch.string());
  EXPECT_EQ(testsupport::runUnprivileged(scratch,
                                         [&] {
                                           std::string said;
                                           for (const bool throughCalc : {false, true}) {
                                             const Export e = exportInto(file, std::nullopt, throughCalc);
                                             if (!e.result) said += joined(e.messages);
                                           }
                                           return said;
                                         }),
            "");
  const std::vector<std::string> cells = readBack(file, dir);
  for (const char* cell : {"Sheet1\tB2\tnumber\t12.5", "Sheet1\tC2\tnumber\t4.25", "Sheet1\tB3\tnumber\t12.5",
                           "Sheet1\tC3\tnumber\t4.25"})
    EXPECT_NE(std::find(cells.begin(), cells.end(), cell), cells.end()) << cell << "\n" << joined(cells);
  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_uid, 0u);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(std::distance(fs::directory_iterator(share), fs::directory_iterator()), 1);
}

TEST_F(SharedFolder, AWorkbookKeepsItsAccessList) {
  // setfacl -m u:nobody:rw,g:<a group>:r on a workbook of the loft's
  // share; the export saves it as every route does.
  using testsupport::AclEntry;
  const fs::path file = dir / "season.xlsx";
  {
    t_Tableur t(file.string(), 0, false);
    t.setValue("B1", "Camber 25");
    t.save();
  }
  const std::string acl = testsupport::aclBytes({{AclEntry::kUserObj, 6, AclEntry::kNoId},
                                                 {AclEntry::kUser, 6, 65534},
                                                 {AclEntry::kGroupObj, 4, AclEntry::kNoId},
                                                 {AclEntry::kGroup, 4, 100},
                                                 {AclEntry::kMask, 6, AclEntry::kNoId},
                                                 {AclEntry::kOther, 4, AclEntry::kNoId}});
  if (!testsupport::setAccessAcl(file, acl)) GTEST_SKIP() << "this file system keeps no access lists";
  const Export e = exportInto(file);
  EXPECT_TRUE(e.result) << joined(e.messages);
  EXPECT_EQ(testsupport::accessAcl(file), acl);
  const std::vector<std::string> cells = readBack(file, dir);
  EXPECT_NE(std::find(cells.begin(), cells.end(), "Sheet1\tB2\tnumber\t12.5"), cells.end()) << joined(cells);
}

// ---------------------------------------------------------------------------
// An office that never answers (a stand-in first on PATH, no office started)

namespace {

// Whether the process still runs: one that has ended and waits for its
// parent to collect it does not.
bool runs(const std::string& pid) {
  const std::optional<t_EtatProcessus> p = lireEtatProcessus(fs::path("/proc") / pid);
  return p && p->etat != 'Z' && p->etat != 'X';
}

// The session's waits for one scope.
struct ScopedCalcWaits {
  t_AttentesCalc before = attentesCalc();
  explicit ScopedCalcWaits(const t_AttentesCalc& waits) { reglerAttentesCalc(waits); }
  ~ScopedCalcWaits() { reglerAttentesCalc(before); }
};

}  // namespace

using OfficeNotAnswering = WithQuietOpener;

TEST_F(OfficeNotAnswering, EveryProcessTheExportStartedEndsAndItsFolderGoes) {
  // As on a machine too busy for the office to answer in time: its launcher
  // starts the office, which never answers the bridge and would outlive the
  // launcher, ignoring a request to end. Each writes its process id down.
  const fs::path pids = dir / "pids";
  writeAll(bin / "soffice", "#!/bin/sh\necho $$ >> '" + pids.string() +
                                "'\nsh -c 'trap \"\" TERM; echo $$ >> \"$0\"; exec sleep 600' '" + pids.string() +
                                "' &\nexec sleep 600\n");
  fs::permissions(bin / "soffice", fs::perms::owner_all);
  const fs::path temporary = dir / "tmp";
  fs::create_directories(temporary);
  const testsupport::ScopedEnv tmpdir("TMPDIR", temporary.string());
  t_AttentesCalc waits;
  waits.demarrage = std::chrono::seconds(1);
  waits.fin = std::chrono::milliseconds(500);
  const ScopedCalcWaits shortly(waits);

  const fs::path file = dir / "old.xls";
  writeAll(file, "an old workbook");
  const Export e = exportInto(file);
  EXPECT_FALSE(e.result);
  ASSERT_EQ(e.messages.size(), 1u);
  if (e.messages[0].find("python3-uno") != std::string::npos) GTEST_SKIP() << e.messages[0];
  EXPECT_NE(e.messages[0].find("LibreOffice cannot be started"), std::string::npos) << e.messages[0];
  EXPECT_EQ(readAll(file), "an old workbook");

  std::istringstream started(readAll(pids));
  std::vector<std::string> left;
  std::size_t count = 0;
  for (std::string pid; started >> pid; ++count)
    if (runs(pid)) left.push_back(pid);
  EXPECT_EQ(count, 2u) << "the stand-in did not run";
  EXPECT_TRUE(left.empty()) << "still running: " << joined(left);
  EXPECT_FALSE(t_SessionCalc::groupeEnCours());
  EXPECT_TRUE(fs::is_empty(temporary)) << "the session's folder is left";
}

namespace {

// The paths of the Unix sockets that the processes of a group hold open
// (those they listen on included), as the kernel names them.
std::set<fs::path> socketsOfGroup(int group) {
  std::set<std::string> inodes;
  std::error_code ec;
  for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
    const std::optional<t_EtatProcessus> p = lireEtatProcessus(it->path());
    if (!p || p->groupe != group) continue;
    std::error_code e;
    for (fs::directory_iterator fd(it->path() / "fd", e), fin; !e && fd != fin; fd.increment(e)) {
      std::error_code l;
      const std::string target = fs::read_symlink(fd->path(), l).string();
      if (!l && target.starts_with("socket:[")) inodes.insert(target.substr(8, target.size() - 9));
    }
  }
  std::set<fs::path> paths;
  std::istringstream table(readAll("/proc/net/unix"));
  std::string line;
  std::getline(table, line);  // the titles
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string num, refs, protocol, flags, type, state, inode, path;
    if (fields >> num >> refs >> protocol >> flags >> type >> state >> inode >> path && inodes.count(inode) &&
        path.starts_with("/"))
      paths.insert(path);
  }
  return paths;
}

// A socket file at `path`, as a program listening there leaves it; false
// when one cannot be made there.
bool makeSocket(const fs::path& path) {
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (s < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string name = path.string();
  if (name.size() >= sizeof address.sun_path) return false;
  std::copy(name.begin(), name.end(), address.sun_path);
  const bool made = ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(s);
  return made;
}

}  // namespace

TEST_F(OfficeNotAnswering, AnOfficeThatStopsAnsweringLeavesNeitherItsPipesNorItsFolder) {
  // A real LibreOffice, started and then frozen, as one that hangs: the
  // export waits for its answer, gives up, and ends it. The sockets it
  // listened on, in /tmp whatever TMPDIR says, go with it; those of other
  // users and other offices stay.
  const fs::path temporary = dir / "tmp";
  fs::create_directories(temporary);
  const testsupport::ScopedEnv tmpdir("TMPDIR", temporary.string());
  t_AttentesCalc waits;
  waits.requete = std::chrono::seconds(3);
  waits.arret = std::chrono::seconds(1);
  waits.fin = std::chrono::milliseconds(500);
  const ScopedCalcWaits shortly(waits);
  std::shared_ptr<t_SessionCalc> session;
  try {
    session = t_SessionCalc::partagee();
  } catch (const ErreurCalcAbsent& e) {
    GTEST_SKIP() << e.what();
  }
  const std::optional<int> group = t_SessionCalc::groupeEnCours();
  ASSERT_TRUE(group);
  const std::set<fs::path> sockets = socketsOfGroup(*group);
  const auto bridge = std::find_if(sockets.begin(), sockets.end(), [](const fs::path& p) {
    return p.filename().string().find("_sailcalc") != std::string::npos;
  });
  ASSERT_NE(bridge, sockets.end()) << "the office's pipe was not found";
  std::string ours;
  for (const fs::path& p : sockets) ours += p.string() + " ";
  const std::string uid = std::to_string(::getuid());
  const std::string tube = bridge->filename().string().substr(std::string("OSL_PIPE__").size() + uid.size());
  const std::vector<fs::path> others = {
      bridge->parent_path() / ("OSL_PIPE_" + std::to_string(::getuid() + 1) + "_" + tube),
      bridge->parent_path() / ("OSL_PIPE_" + uid + "_" + tube + "0"),
      bridge->parent_path() / ("OSL_PIPE_" + uid + "_SingleOfficeIPC_0123456789abcdef")};
  std::vector<fs::path> made;
  for (const fs::path& p : others)
    if (!fs::exists(fs::symlink_status(p)) && makeSocket(p)) made.push_back(p);

  ::kill(-*group, SIGSTOP);
  const fs::path file = dir / "old.xls";
  writeAll(file, "an old workbook");
  const Export e = exportInto(file);
  session.reset();
  EXPECT_FALSE(e.result);
  ASSERT_EQ(e.messages.size(), 1u);
  EXPECT_NE(e.messages[0].find("LibreOffice stopped answering"), std::string::npos) << e.messages[0];
  EXPECT_EQ(readAll(file), "an old workbook");
  EXPECT_FALSE(t_SessionCalc::groupeEnCours());

  for (const fs::path& p : sockets) {
    EXPECT_FALSE(fs::exists(fs::symlink_status(p))) << p << " is left (the office's: " << ours << ")";
    std::error_code ec;
    fs::remove(p, ec);
  }
  for (const fs::path& p : made) {
    EXPECT_TRUE(fs::exists(fs::symlink_status(p))) << p << ", which is not the export's, was removed";
    std::error_code ec;
    fs::remove(p, ec);
  }
  std::string left;
  for (const fs::directory_entry& f : fs::directory_iterator(temporary)) left += f.path().filename().string() + " ";
  EXPECT_EQ(left, "") << "left in the temporary folder";
}

// ---------------------------------------------------------------------------
// Through LibreOffice: one office for the whole suite

class CalcWorkbooks : public WithQuietOpener {
 protected:
  static void SetUpTestSuite() { session = t_SessionCalc::partagee(); }
  // The office ends with the session, with all it started, and its folder goes.
  static void TearDownTestSuite() {
    const std::optional<int> group = t_SessionCalc::groupeEnCours();
    const fs::path folder = session->dossier();
    session.reset();
    EXPECT_TRUE(group);
    std::error_code ec;
    for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
      const std::optional<t_EtatProcessus> p = lireEtatProcessus(it->path());
      EXPECT_FALSE(p && group && p->groupe == *group && runs(it->path().filename().string())) << it->path();
    }
    EXPECT_FALSE(fs::exists(folder)) << folder;
  }

  // A workbook made by LibreOffice: titles in row 1 (column D has none of
  // the study, column E that of the stripe not measured), row 2 used in
  // column A and row 3 in column D only, so the export takes row 4, and a
  // second sheet that must stay as it is.
  static void makeWorkbook(const fs::path& file, const std::string& password = {}) {
    const std::string id = session->demander({"new", filterOf(file)}).at(0);
    session->demander({"write", id, "0", "0", "0", "text", "Name", "0", "1", "0", "text", "Camber 25",
                       "0", "2", "0", "text", "luff", "0", "3", "0", "text", "Notes",
                       "0", "4", "0", "text", "Camber 90", "0", "0", "1", "text", "first sail",
                       "0", "1", "1", "number", "10", "0", "3", "2", "text", "kept"});
    session->demander({"insert", id, "Data"});
    session->demander({"write", id, "1", "1", "1", "number", "42", "1", "2", "4", "text", "other"});
    session->demander({"store", id, file.string(), filterOf(file), password});
    session->demander({"close", id});
  }

  static std::shared_ptr<t_SessionCalc> session;
};

std::shared_ptr<t_SessionCalc> CalcWorkbooks::session;

TEST_F(CalcWorkbooks, TheRowLandsUnderItsTitlesAndNothingElseChanges) {
  const struct {
    const char* name;
    const char* password;
  } cases[] = {{"results.xls", ""},
               {"results.xlsx", ""},
               {"results.ods", ""},
               {"protected.xls", "s3cret"},
               {"protected.xlsx", "s3cret"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir / c.name;
    makeWorkbook(file, c.password);
    const std::vector<std::string> before = readBack(file, dir, c.password);
    const bool protectedOne = *c.password != '\0';
    const std::map<std::string, std::size_t> asked = session->requetesFaites();
    const Export e = protectedOne ? exportInto(file, std::optional<std::string>(c.password)) : exportInto(file);
    EXPECT_TRUE(e.result) << joined(e.messages);
    // Through LibreOffice (the plain .xlsx and .ods are held in memory),
    // the sheet is read whole in one request and the row written in one,
    // however many cells the titles' search and the row's look at.
    if (ExcelExportServer(file, false) == t_ServeurTableur::Calc) {
      std::map<std::string, std::size_t> requests = session->requetesFaites();
      std::size_t total = 0;
      for (auto& [kind, count] : requests) {
        if (asked.count(kind)) count -= asked.at(kind);
        total += count;
      }
      EXPECT_EQ(requests["cells"], 1u);
      EXPECT_EQ(requests["write"], 1u);
      EXPECT_LE(total, protectedOne ? 8u : 6u);  // with opening, storing and closing
    }
    EXPECT_EQ(e.questions.size(), protectedOne ? 1u : 0u);
    if (protectedOne && !e.questions.empty()) {
      EXPECT_TRUE(e.questions[0].password);
    }

    const std::vector<std::string> expected =
        linesWith(before, "Sheet1\tD3\ttext\tkept", {"Sheet1\tB4\tnumber\t12.5", "Sheet1\tC4\tnumber\t4.25"});
    EXPECT_EQ(joined(readBack(file, dir, c.password)), joined(expected));
    EXPECT_EQ(expected.at(0), protectedOne ? "encrypted\tyes" : "encrypted\tno");
    if (protectedOne) {
      EXPECT_TRUE(readerRefuses(file, dir, "wrong")) << "the workbook lost its password";
    }
  }
  // LibreOffice worked on copies of its own: no lock file was left beside them.
  for (const fs::directory_entry& f : fs::directory_iterator(dir))
    EXPECT_FALSE(f.path().filename().string().starts_with(".~lock")) << f.path();
}

TEST_F(CalcWorkbooks, ARowGoesUnderFormulasWhoseResultsAreNotStored) {
  expectRowUnderUnstoredContent(dir, true);
}

TEST_F(CalcWorkbooks, ATitleWithAControlCharacterTakesItsValueOnEveryRoute) {
  // A new .xls, and an .ods through LibreOffice by the setting, which
  // reads no tab back from it; the .ods made in memory is opened by
  // LibreOffice too. Each is read back through LibreOffice.
  const struct {
    const char* name;
    bool throughCalc;
  } routes[] = {{"new.xls", false}, {"calc.ods", true}, {"memory.ods", false}};
  for (const auto& r : routes) {
    SCOPED_TRACE(r.name);
    unit_tableur_calc_test::expectEachValueUnderItsTitle(dir / r.name, r.throughCalc, t_ServeurTableur::Calc);
  }
}

TEST_F(CalcWorkbooks, AStudyGoesUnderTheLastRowThatHoldsAnythingOnEveryRoute) {
  // Titles for 25, 50, 75 and 90 %; row 2 holds only another sail, a genoa
  // measured at 90 % with its name in N, in columns of its own.
  t_VIZProject measured;
  for (const float height : {25.0f, 50.0f, 75.0f}) measured.f_liste_profil.ajouter(profile(height, height / 2));
  for (const bool throughCalc : {false, true}) {
    SCOPED_TRACE(throughCalc ? "through LibreOffice" : "in memory");
    const fs::path file = copyOfData("another_sail_in_row_2.xlsx", dir / (throughCalc ? "calc" : "memory"));
    const std::vector<std::string> before = readBack(file, dir);
    const Export e = exportInto(file, std::nullopt, throughCalc, measured);
    EXPECT_TRUE(e.result) << joined(e.messages);
    EXPECT_TRUE(e.messages.empty()) << joined(e.messages);
    const std::vector<std::string> expected = linesWith(
        before, "Results\tN2\ttext\tgenoa #2",
        {"Results\tB3\tnumber\t12.5", "Results\tE3\tnumber\t25", "Results\tG3\tnumber\t37.5"});
    EXPECT_EQ(joined(readBack(file, dir)), joined(expected));
  }
}

TEST_F(CalcWorkbooks, AnOldWorkbookUsedDownToItsLastRowIsRefusedAndLeftAsItWas) {
  // An old .xls holds 65,536 rows, and this one holds a value in A65536.
  const fs::path full = copyOfData("xls_with_its_last_row_used.xls", dir);
  const std::string message = expectRefused(full);
  EXPECT_NE(message.find("holds something in its last row (65536)"), std::string::npos) << message;
  // A workbook of a newer format used down to the same row has rows left.
  const fs::path xlsx = dir / "long.xlsx";
  const std::string id = session->demander({"new", filterOf(xlsx)}).at(0);
  session->demander({"write", id, "0", "1", "0", "text", "Camber 25", "0", "0", "65535", "text", "old"});
  session->demander({"store", id, xlsx.string(), filterOf(xlsx), ""});
  session->demander({"close", id});
  const Export e = exportInto(xlsx, std::nullopt, true);
  EXPECT_TRUE(e.result) << joined(e.messages);
  ASSERT_EQ(e.messages.size(), 1u);
  EXPECT_NE(e.messages[0].find("Written into row 65537 of"), std::string::npos) << e.messages[0];
  const std::vector<std::string> cells = readBack(xlsx, dir);
  EXPECT_NE(std::find(cells.begin(), cells.end(), "Sheet1\tB65537\tnumber\t12.5"), cells.end()) << joined(cells);
}

TEST_F(CalcWorkbooks, AWorkbookMarkedToBeOpenedReadOnlyIsWrittenAndKeepsItsMark) {
  // As their authors left them, each file writable: read-only recommended
  // (.xls), marked as final and protected by a password (.xlsx), to be
  // loaded read-only (.ods, sent through LibreOffice by the setting).
  const struct {
    const char* name;
    const char* password;
  } cases[] = {{"read_only_recommended.xls", ""},
               {"marked_final_password_s3cret.xlsx", "s3cret"},
               {"open_read_only_flag.ods", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = copyOfData(c.name, dir);
    const std::vector<std::string> before = readBack(file, dir, c.password, "marked");
    ASSERT_GE(before.size(), 2u);
    ASSERT_EQ(before[1], "read-only mark\tyes");
    const bool protectedOne = *c.password != '\0';
    const Export e = protectedOne ? exportInto(file, std::optional<std::string>(c.password), true)
                                  : exportInto(file, std::nullopt, true);
    EXPECT_TRUE(e.result) << joined(e.messages);
    EXPECT_EQ(e.questions.size(), protectedOne ? 1u : 0u);
    ASSERT_EQ(e.messages.size(), 1u);  // the stripe not measured
    EXPECT_NE(e.messages[0].find("Written into row 4 of"), std::string::npos) << e.messages[0];
    // Under "keep me" in J3; column A's title is "Sail". Encrypted as it
    // was, and marked as it was.
    const std::vector<std::string> expected =
        linesWith(before, "Results\tJ3\ttext\tkeep me",
                  {"Results\tA4\ttext\tmain", "Results\tB4\tnumber\t12.5", "Results\tK4\tnumber\t4.25"});
    EXPECT_EQ(joined(readBack(file, dir, c.password, "marked")), joined(expected));
  }
}

TEST_F(CalcWorkbooks, ALinkStaysALinkAndAWorkbookOpenElsewhereIsAskedAboutFirst) {
  const fs::path file = dir / "results.xls";
  const fs::path link = dir / "season.xls";
  makeWorkbook(file);
  fs::create_symlink(file, link);
  writeAll(dir / ".~lock.results.xls#", "someone,host,1234;");
  const std::string before = readAll(file);
  for (const ModalResult answer : {ModalResult::No, ModalResult::Yes}) {
    ScriptedDialogs scripted;
    ScopedDialogs installed(scripted);
    scripted.answerFile(link);
    scripted.answerMessage(answer);
    EXPECT_EQ(ExportExcelOneSail(study(), dir), answer == ModalResult::Yes);
    EXPECT_EQ(scripted.pendingAnswers(), 0u);
    if (answer == ModalResult::No) {
      EXPECT_EQ(readAll(file), before);
    }
  }
  EXPECT_TRUE(fs::is_symlink(link));
  const std::vector<std::string> cells = readBack(file, dir);
  EXPECT_NE(std::find(cells.begin(), cells.end(), "Sheet1\tB4\tnumber\t12.5"), cells.end()) << joined(cells);
}

namespace {

// Whether an office program of this account runs that is not the session's
// own LibreOffice (whose command line names the session's folder).
bool otherOfficeRuns(const t_SessionCalc& session) {
  std::error_code ec;
  for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string comm = readAll(it->path() / "comm");
    if (comm != "soffice.bin\n" && comm != "oosplash\n" && comm != "soffice\n") continue;
    struct stat info {};
    if (::stat(it->path().c_str(), &info) != 0 || info.st_uid != ::getuid()) continue;
    if (readAll(it->path() / "cmdline").find(session.dossier().string()) == std::string::npos) return true;
  }
  return false;
}

}  // namespace

TEST_F(CalcWorkbooks, AStaleLockOfThisAccountIsSetAsideWhileTheExportsOwnLibreOfficeRuns) {
  // The export's LibreOffice holds a copy of the workbook while the lock
  // beside the workbook is judged: it is not what left the lock.
  char host[256] = {};
  ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
  const passwd* account = ::getpwuid(::getuid());
  ASSERT_NE(account, nullptr);
  const fs::path file = dir / "results.xls";
  makeWorkbook(file);
  const fs::path lock = dir / ".~lock.results.xls#";
  writeAll(lock, std::string(",") + account->pw_name + "," + host + ",15.12.2026 06:41,file:///nonexistent;");
  // The session's own processes alone in a process table (linked from
  // /proc): its LibreOffice is there, and left out as the export's own.
  const fs::path table = dir / "proc";
  fs::create_directories(table);
  std::error_code ec;
  for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
    if (readAll(it->path() / "cmdline").find(session->dossier().string()) != std::string::npos)
      fs::create_directory_symlink(it->path(), table / it->path().filename(), ec);
  }
  EXPECT_TRUE(OfficeProgramRunsFor(table, ::getuid(), std::nullopt));
  EXPECT_FALSE(OfficeProgramRunsFor(table, ::getuid(), t_SessionCalc::groupeEnCours()));

  // Another LibreOffice of this account (another test program's) is
  // rightly taken for the lock's owner: the export asks then.
  const bool othersBefore = otherOfficeRuns(*session);
  ScriptedDialogs scripted;
  ScopedDialogs installed(scripted);
  scripted.answerFile(file);
  scripted.answerMessage(ModalResult::No);
  const bool written = ExportExcelOneSail(study(), dir);
  const bool others = othersBefore || otherOfficeRuns(*session);
  const bool asked = scripted.pendingAnswers() == 0;
  EXPECT_EQ(written, !asked);
  std::cout << (others ? "another office program of this account runs: " : "no other office program runs: ")
            << (asked ? "asked" : "set aside") << "\n";
  if (!others) {
    EXPECT_FALSE(asked);
    EXPECT_FALSE(fs::exists(lock));
    ASSERT_EQ(scripted.calls().back().kind, ScriptedDialogs::Kind::Message);
    EXPECT_NE(scripted.calls().back().text.find("set aside"), std::string::npos) << scripted.calls().back().text;
    const std::vector<std::string> cells = readBack(file, dir);
    EXPECT_NE(std::find(cells.begin(), cells.end(), "Sheet1\tB4\tnumber\t12.5"), cells.end()) << joined(cells);
  }
}

TEST_F(CalcWorkbooks, ACancelledOrWrongPasswordWritesNothing) {
  const fs::path file = dir / "protected.ods";
  makeWorkbook(file, "s3cret");
  const struct {
    std::optional<std::string> answer;  // nothing: Escape
    const char* says;
  } cases[] = {{std::nullopt, "No password was given"}, {"wrong", "is wrong"}};
  for (const auto& c : cases) {
    const std::string message = expectRefused(file, c.answer);
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
  }
}

TEST_F(CalcWorkbooks, ReadOnlyOrUnreadableWorkbooksAreLeftAsTheyWere) {
  const fs::path readOnly = dir / "readonly.xls";
  makeWorkbook(readOnly);
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Text under a workbook's name: LibreOffice would import it, and storing
  // it back would replace the file with another kind of file.
  const fs::path text = dir / "notes.xls";
  writeAll(text, "Name;Camber 25\nfirst;10\n");
  const fs::path damaged = dir / "damaged.xls";
  writeAll(damaged, std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(100, 'x'));
  for (const fs::path& file : {readOnly, text, damaged}) {
    SCOPED_TRACE(file.filename().string());
    expectRefused(file);
  }
}

TEST_F(CalcWorkbooks, SheetsAndCellsThroughCalc) {
  // Kind 1 through Calc: texts as they are; sheet operations; the stored
  // .ods is read back by the file server.
  const fs::path file = dir / "made.ods";
  {
    ScriptedDialogs scripted;
    ScopedDialogs installed(scripted);
    t_Tableur t(file.string(), 1, false, t_ServeurTableur::Calc);
    EXPECT_EQ(t.GetSheetsCount(), 1);
    t.setValue("B2", "12.50");
    t.setValue("IU1", "Last");
    EXPECT_EQ(t.getValue("B2"), "12.50");
    EXPECT_EQ(t.searchValue("last"), "IU1");
    t.ImportFirstSheetFromOtherFile([&] {
      const fs::path other = dir / "other.xlsx";
      t_Tableur o(other.string(), 0, false);
      o.setValue("A1", "7");
      o.save();
      return other.string();
    }());
    EXPECT_EQ(t.GetSheetsCount(), 2);
    EXPECT_EQ(t.FindUniqueSheetName("SHEET1"), "SHEET1_2");  // the import took Sheet1_1
    t.selectWorksheetByIndex(2);
    t.RenameActiveWorksheet("Imported");
    EXPECT_EQ(t.GetActiveSheetName(), "Imported");
    EXPECT_EQ(t.getValue("A1"), "7");
    t.selectWorksheetByIndex(1);
    t.RenameActiveWorksheet("Imported");  // taken
    EXPECT_EQ(t.GetActiveSheetName(), "Sheet1");
    t.save();
    ASSERT_EQ(scripted.calls().size(), 1u);
    EXPECT_EQ(scripted.calls()[0].text, "Error worksheet selection");
  }
  t_Tableur back(file.string(), 1, false);
  EXPECT_EQ(back.GetSheetsCount(), 2);
  EXPECT_EQ(back.getValue("B2", "Sheet1"), "12.50");
  EXPECT_EQ(back.getValue("IU1"), "Last");
  EXPECT_EQ(back.getValue("A1", "Imported"), "7");

  // Numbers as LibreOffice shows them for kind 1, by value for kind 0; a
  // number written here reads as shown too.
  const fs::path formatted = dir / "formatted.xlsx";
  const ProgramRun made = runAndWait(
      "/usr/bin/python3",
      {"-c",
       "import openpyxl, sys\n"
       "b = openpyxl.Workbook(); s = b.active\n"
       "s['A1'] = 'Name'; s['D1'] = 'Notes'; s['A3'] = '=1/0'\n"
       "s['B2'] = 0.125; s['B2'].number_format = '0.00%'\n"
       "s['C3'] = 3.5; s['C3'].number_format = '0.000'\n"
       "b.save(sys.argv[1])\n",
       formatted.string()},
      {}, std::chrono::minutes(2), false);
  ASSERT_TRUE(made.ended && made.exitCode == 0) << "python3-openpyxl is missing";
  ScriptedDialogs scripted;
  ScopedDialogs installed(scripted);
  t_Tableur calc(formatted.string(), 1, false, t_ServeurTableur::Calc);
  EXPECT_EQ(calc.getValue("B2"), "12.50%");
  EXPECT_EQ(calc.getValue("C3"), "3.500");
  EXPECT_EQ(calc.getValue("A3"), "#DIV/0!");
  EXPECT_EQ(calc.getValue("D1"), "Notes");
  calc.setValue("2B", "0.5");  // not a cell reference: written as a number
  EXPECT_EQ(calc.getValue("B2"), "50.00%");
  t_Tableur excel(formatted.string(), 0, false, t_ServeurTableur::Calc);
  EXPECT_EQ(excel.getValue("B2"), "0.125");
  EXPECT_TRUE(scripted.calls().empty());
}

TEST_F(CalcWorkbooks, TheFirstSheetOfAnOldOrProtectedWorkbookIsImported) {
  // The sources are read through LibreOffice, whatever server holds the
  // workbook they go into.
  makeWorkbook(dir / "source.xls");
  makeWorkbook(dir / "locked.xlsx", "s3cret");
  const struct {
    const char* into;
    t_ServeurTableur server;
    const char* source;
    bool asksPassword;
  } cases[] = {{"into.xlsx", t_ServeurTableur::Fichier, "source.xls", false},
               {"into.ods", t_ServeurTableur::Calc, "source.xls", false},
               {"into2.xlsx", t_ServeurTableur::Fichier, "locked.xlsx", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.into) + " from " + c.source);
    ScriptedDialogs scripted;
    ScopedDialogs installed(scripted);
    if (c.asksPassword) scripted.answerInput(std::optional<std::string>("s3cret"));
    t_Tableur t((dir / c.into).string(), 0, false, c.server);
    t.setValue("A1", "mine");
    t.ImportFirstSheetFromOtherFile((dir / c.source).string());
    EXPECT_EQ(scripted.pendingAnswers(), 0u);
    ASSERT_EQ(t.GetSheetsCount(), 2);
    EXPECT_EQ(t.getValue("A1", "Sheet1"), "mine");
    EXPECT_EQ(t.getValue("A1", "Sheet1_1"), "Name");
    EXPECT_EQ(t.getValue("B2", "Sheet1_1"), "10");
    EXPECT_EQ(t.getValue("D3", "Sheet1_1"), "kept");
  }
  // Escape at the password: nothing imported.
  ScriptedDialogs scripted;
  ScopedDialogs installed(scripted);
  scripted.answerInput(std::nullopt);
  t_Tableur t((dir / "into3.xlsx").string(), 0, false);
  EXPECT_THROW(t.ImportFirstSheetFromOtherFile((dir / "locked.xlsx").string()), ErreurMotDePasseAbsent);
  EXPECT_EQ(t.GetSheetsCount(), 1);
}
