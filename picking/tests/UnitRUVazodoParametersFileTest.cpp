/*
 * Checks the list of global parameter names from its file on disk to its use in a study. The file
 * tests redirect the home and configuration folders into a temporary folder, then write, read and
 * damage files there. The other tests need no files: they turn memo text into names and back,
 * merge a study's names into the list, and build editor rows whose edits are stored back into the
 * study. Names and values of a study are parallel lists, so the tests compare both after an edit.
 */
#include "picking/study/UnitRUVazodoParametersFile.h"

#include "platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

using testsupport::readAll;
using testsupport::writeAll;

const std::vector<std::string> kDefaults = {"TWS", "TWA", "BS"};
constexpr const char* kAppFolder = "RUVazodo\\";

// A value belongs to the name at the same index. The lists may differ in length, which one editor
// test uses to leave a name without its value.
t_VIZProject studyWith(std::vector<std::string> names, std::vector<std::string> values) {
  t_VIZProject study;
  study.f_GlobalParameters = std::move(names);
  study.f_GlobalParametersValues = std::move(values);
  return study;
}

// A home of the test's own: the documents folder is <dir>/Documents.
struct GlobalParametersTest : testsupport::WithTempFolder {
  // The environment is changed while the fixture is built, before a test body asks for a path, so
  // the code under test resolves its folders under dir.
  testsupport::ScopedEnv home{"HOME", dir.string()};
  testsupport::ScopedEnv config{"XDG_CONFIG_HOME", (dir / ".config").string()};
  const fs::path documents = dir / "Documents";
  // Reads try this place first and turn to the fallback only when it has no file; writes go here
  // alone.
  const fs::path first = documents / "RUVazodo" / "GlobalParameters.xml";
  const fs::path fallback = documents / "Tavoreth-Vision" / "GlobalParameters.xml";
};

}  // namespace

// ---------------------------------------------------------------------------
// Places

TEST_F(GlobalParametersTest, FileLivesInTheApplicationFolderOfTheDocuments) {
  // The trailing backslash makes no difference to the path, and an empty folder name puts the file
  // directly into the documents folder.
  EXPECT_EQ(GlobalParametersFilePath(kAppFolder), first);
  EXPECT_EQ(GlobalParametersFilePath("RUVazodo"), first);
  EXPECT_EQ(GlobalParametersFilePath(""), documents / "GlobalParameters.xml");
  EXPECT_EQ(GlobalParametersFallbackFilePath(), fallback);

  // The documents folder named in the user's folder settings.
  writeAll(dir / ".config" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  // The same call gave another folder before the settings file was written, so the setting must be
  // looked up at each call and not remembered.
  EXPECT_EQ(GlobalParametersFilePath(kAppFolder), dir / "Dokumente" / "RUVazodo" / "GlobalParameters.xml");
}

TEST_F(GlobalParametersTest, ApplicationFolderMustStayInsideTheDocuments) {
  // Absolute paths are refused with either kind of slash, and so are paths that climb out:
  // "RUVazodo\..\..\x" goes down one level and up two, which ends above the documents.
  for (const char* folder : {"/etc", "\\etc\\", "..\\", "RUVazodo\\..\\..\\x", "a/../.."}) {
    EXPECT_THROW(GlobalParametersFilePath(folder), std::invalid_argument) << folder;
    EXPECT_THROW(ReadGlobalParameterNamesFile(folder), std::invalid_argument) << folder;
    EXPECT_THROW(WriteGlobalParameterNamesFile(kDefaults, folder), std::invalid_argument) << folder;
  }
  // The name is checked before any folder is made, so a refused call leaves no trace on disk.
  EXPECT_FALSE(fs::exists(documents));
}

// ---------------------------------------------------------------------------
// Reading and writing

TEST_F(GlobalParametersTest, FirstStartGivesTheDefaultsAndWritesNothing) {
  const t_GlobalParametersLoad load = ReadGlobalParameterNamesFile(kAppFolder);
  // Having no file at all is a success and not an error; the empty file path tells the caller that
  // the names are the built-in defaults.
  EXPECT_TRUE(load);
  EXPECT_EQ(load.names, kDefaults);
  EXPECT_TRUE(load.file.empty());
  EXPECT_TRUE(load.description.empty());
  // The folder is made ready, the file is not written.
  EXPECT_TRUE(fs::is_directory(first.parent_path()));
  EXPECT_FALSE(fs::exists(first));
}

TEST_F(GlobalParametersTest, WrittenFileHasTheRootAndOneParamPerName) {
  WriteGlobalParameterNamesFile({"TWS", "Heel"}, kAppFolder);
  const std::string text = readAll(first);
  EXPECT_EQ(text,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<Tavoreth-Vision>\n"
            "  <Param ParameterName=\"TWS\" />\n"
            "  <Param ParameterName=\"Heel\" />\n"
            "</Tavoreth-Vision>\n");
}

TEST_F(GlobalParametersTest, NamesSurviveAWriteAndARead) {
  // The file layer keeps names exactly: duplicates, empty names, outer blanks and "=" all survive,
  // unlike in the memo text. Markup characters and the tab need escaping, since an XML reader
  // turns a literal tab in an attribute into a space.
  const std::vector<std::string> cases[] = {
      {"TWS", "TWA", "BS"},
      {"Gîte", "Vent réel", "<a & \"b\">", "it's", "a=b", "  spaced  ", "tab\there", "", "TWS", "TWS"},
      {},
  };
  for (const auto& names : cases) {
    WriteGlobalParameterNamesFile(names, kAppFolder);
    const t_GlobalParametersLoad load = ReadGlobalParameterNamesFile(kAppFolder);
    EXPECT_TRUE(load) << load.description;
    EXPECT_EQ(load.file, first);
    // For the last case this means that a file with no names gives an empty list, not the
    // defaults.
    EXPECT_EQ(load.names, names);
  }
}

TEST_F(GlobalParametersTest, ReaderTakesEveryChildElementOfTheRoot) {
  // Only direct children of the root count, whatever they and the root are called. A child without
  // the attribute still gives an empty name, a nested one gives nothing, and a forbidden control
  // character is dropped, so "T\x17S" reads as "TS".
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> names;
  } cases[] = {
      {"other element names and root name",
       "<List><Param ParameterName=\"A\"/><Other ParameterName=\"B\" x=\"1\"/></List>", {"A", "B"}},
      {"element without the attribute", "<Tavoreth-Vision><Param/><Param ParameterName=\"C\"/></Tavoreth-Vision>",
       {"", "C"}},
      {"comments, text and nested elements",
       "<?xml version=\"1.0\"?>\r\n<!-- names -->\r\n<Tavoreth-Vision>\r\n  text<!-- c -->\r\n"
       "  <Param ParameterName=\"D\"><Param ParameterName=\"inner\"/></Param>\r\n</Tavoreth-Vision>\r\n",
       {"D"}},
      {"no names", "<Tavoreth-Vision/>", {}},
      {"UTF-8 byte-order mark", "\xEF\xBB\xBF<Tavoreth-Vision><Param ParameterName=\"G\xC3\xAEte\"/></Tavoreth-Vision>",
       {"Gîte"}},
      {"declared Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><R><Param ParameterName=\"G\xEEte\"/></R>",
       {"Gîte"}},
      {"control character XML refuses, as a save writes it",
       "<Tavoreth-Vision><Param ParameterName=\"T\x17S\"/><Param ParameterName=\"B\x01\"/></Tavoreth-Vision>",
       {"TS", "B"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The bytes are parsed directly first and then through a file, so a failure shows whether the
    // parser or the file handling is at fault.
    const t_GlobalParametersParse parsed = ParseGlobalParametersXml(c.bytes);
    ASSERT_TRUE(parsed) << parsed.description;
    EXPECT_EQ(parsed.names, c.names);

    writeAll(first, c.bytes);
    const t_GlobalParametersLoad load = ReadGlobalParameterNamesFile(kAppFolder);
    EXPECT_TRUE(load);
    EXPECT_EQ(load.names, c.names);
  }
}

TEST_F(GlobalParametersTest, FallbackIsReadOnlyWhileTheFirstPlaceHasNoFile) {
  writeAll(fallback, "<Tavoreth-Vision><Param ParameterName=\"Old\"/></Tavoreth-Vision>");
  t_GlobalParametersLoad load = ReadGlobalParameterNamesFile(kAppFolder);
  // The load reports which of the two places the names came from.
  EXPECT_EQ(load.file, fallback);
  EXPECT_EQ(load.names, std::vector<std::string>{"Old"});

  // Saving goes to the first place; the fallback is left alone and no longer read.
  WriteGlobalParameterNamesFile({"Old", "New"}, kAppFolder);
  EXPECT_EQ(readAll(fallback), "<Tavoreth-Vision><Param ParameterName=\"Old\"/></Tavoreth-Vision>");
  load = ReadGlobalParameterNamesFile(kAppFolder);
  EXPECT_EQ(load.file, first);
  EXPECT_EQ(load.names, (std::vector<std::string>{"Old", "New"}));
}

TEST_F(GlobalParametersTest, UnreadableFileIsKeptAsideAndTheDefaultsAreUsed) {
  // An empty file is an error, whereas a lone root element is a valid empty list. The binary case
  // gives its length because it contains zero bytes, which would otherwise end the string early.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"not XML", "TWS\r\nTWA\r\nBS\r\n"},
      {"cut short", "<?xml version=\"1.0\"?>\n<Tavoreth-Vision>\n  <Param ParameterName=\"TW"},
      {"no root element", "<?xml version=\"1.0\"?>\n<!-- nothing -->\n"},
      {"binary", std::string("\x00\xFF\x13<\x00", 5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeAll(first, c.bytes);
    const t_GlobalParametersLoad load = ReadGlobalParameterNamesFile(kAppFolder);
    // The load is false yet still carries usable names, so a caller can report the problem and go
    // on with the defaults.
    EXPECT_FALSE(load);
    EXPECT_EQ(load.names, kDefaults);
    EXPECT_EQ(load.file, first);
    // The message has to name both the damaged file and the place where it was kept, so that the
    // user can find the old list.
    EXPECT_NE(load.description.find(first.string()), std::string::npos) << load.description;
    ASSERT_FALSE(load.keptAside.empty());
    EXPECT_NE(load.description.find(load.keptAside.string()), std::string::npos) << load.description;
    EXPECT_EQ(readAll(load.keptAside), c.bytes);
    // The file was moved, not copied, which leaves the first place free for the next save.
    EXPECT_FALSE(fs::exists(first));

    // Saving the list later does not touch what was kept.
    WriteGlobalParameterNamesFile(load.names, kAppFolder);
    EXPECT_EQ(readAll(load.keptAside), c.bytes);
    EXPECT_TRUE(ReadGlobalParameterNamesFile(kAppFolder));
    fs::remove(first);
  }
}

TEST_F(GlobalParametersTest, OversizedFileIsNotLoaded) {
  writeAll(first, "<Tavoreth-Vision>");
  // 17 << 20 is 17,825,792 bytes. The added zeros would not parse either, so the "too large" text
  // below is what shows that the size was the reason.
  fs::resize_file(first, std::uintmax_t{17} << 20);  // sparse: cheap to make
  const t_GlobalParametersLoad load = ReadGlobalParameterNamesFile(kAppFolder);
  EXPECT_FALSE(load);
  EXPECT_EQ(load.names, kDefaults);
  EXPECT_NE(load.description.find("too large"), std::string::npos) << load.description;
  EXPECT_FALSE(load.keptAside.empty());
}

TEST_F(GlobalParametersTest, UnreadableFallbackIsReportedButNotMoved) {
  writeAll(fallback, "garbage");
  const t_GlobalParametersLoad load = ReadGlobalParameterNamesFile(kAppFolder);
  EXPECT_FALSE(load);
  EXPECT_EQ(load.names, kDefaults);
  EXPECT_EQ(load.file, fallback);
  // Only a damaged file in the first place is moved. The fallback is reported through file and
  // description and stays where it is.
  EXPECT_TRUE(load.keptAside.empty());
  EXPECT_EQ(readAll(fallback), "garbage");
}

TEST_F(GlobalParametersTest, FailedWriteThrows) {
  // The application folder's name is taken by a file.
  writeAll(documents / "Blocked", "a file");
  // A folder that cannot be made is a runtime_error, distinct from the invalid_argument for a name
  // that is not allowed.
  EXPECT_THROW(WriteGlobalParameterNamesFile({"x"}, "Blocked\\"), std::runtime_error);
  EXPECT_EQ(readAll(documents / "Blocked"), "a file");
}

// ---------------------------------------------------------------------------
// The dialog's text

TEST(GlobalParameterMemo, LinesBecomeCleanNames) {
  // Each "=" becomes one "_", so "a==b" gives "a__b". CR LF, a lone CR and LF all end a line,
  // outer blanks are trimmed and blank lines vanish, but duplicates stay.
  const struct {
    const char* text;
    std::vector<std::string> names;
  } cases[] = {
      {"Wind = 12", {"Wind _ 12"}},
      {"a==b\n=\n = x = ", {"a__b", "_", "_ x _"}},
      {"TWS\n\n   \n\t\nBS", {"TWS", "BS"}},
      {"  TWS  \r\nTWA\rBS\n", {"TWS", "TWA", "BS"}},
      {"\r\n\r\n", {}},
      {"", {}},
      {"Gîte\nTWS\nTWS", {"Gîte", "TWS", "TWS"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParameterNamesFromMemoText(c.text), c.names) << c.text;
  }
}

TEST(GlobalParameterMemo, NamesGoOnePerLine) {
  // The separator stands between names only, so there is no line end after the last one.
  EXPECT_EQ(ParameterNamesToMemoText(kDefaults), "TWS\nTWA\nBS");
  EXPECT_EQ(ParameterNamesToMemoText({}), "");
  EXPECT_EQ(ParameterNamesFromMemoText(ParameterNamesToMemoText(kDefaults)), kDefaults);
}

// ---------------------------------------------------------------------------
// A loaded study's names

TEST(GlobalParameterMerge, NewNamesOfAStudyJoinTheListOnce) {
  std::vector<std::string> names = kDefaults;
  // Names are compared trimmed and without regard to case, accented letters included: "tws"
  // matches TWS, "HEEL" repeats Heel and "GÎTE" repeats Gîte. Two of the seven are new, so three
  // names become five, in the trimmed spelling met first.
  const t_VIZProject study = studyWith({"tws", " Heel ", "", "  ", "HEEL", "Gîte", "GÎTE"}, {"1", "2", "3", "4", "5", "6", "7"});
  EXPECT_TRUE(MergeStudyParameterNames(names, study));
  EXPECT_EQ(names, (std::vector<std::string>{"TWS", "TWA", "BS", "Heel", "Gîte"}));
  // The return value says whether the list grew; a second merge of the same study adds nothing, so
  // there is nothing to save.
  EXPECT_FALSE(MergeStudyParameterNames(names, study));
  EXPECT_EQ(names.size(), 5u);
  EXPECT_FALSE(MergeStudyParameterNames(names, t_VIZProject{}));
}

TEST_F(GlobalParametersTest, LoadingAStudyWithANewNameSavesTheList) {
  std::vector<std::string> names = ReadGlobalParameterNamesFile(kAppFolder).names;
  const t_VIZProject study = studyWith({"Heel"}, {"12"});
  // As the picking window does after loading a study.
  if (MergeStudyParameterNames(names, study)) WriteGlobalParameterNamesFile(names, kAppFolder);
  EXPECT_EQ(ReadGlobalParameterNamesFile(kAppFolder).names, (std::vector<std::string>{"TWS", "TWA", "BS", "Heel"}));

  const auto written = fs::last_write_time(first);
  // Setting the time back an hour makes a rewrite visible, since a write would bring it to the
  // present.
  fs::last_write_time(first, written - std::chrono::hours(1));
  EXPECT_FALSE(MergeStudyParameterNames(names, study));
  EXPECT_EQ(fs::last_write_time(first), written - std::chrono::hours(1));
}

// ---------------------------------------------------------------------------
// The parameters editor

TEST(ParametersEditor, RowsShowTheStudysValueForEachGlobalName) {
  const t_VIZProject study = studyWith({"tws", "BS", "Heel", "bs", "GÎTE"}, {"12", "6.5", "5", "7", "3"});
  // Rows follow the global list, repeats included, and match without regard to case. The study's
  // first match wins, so BS shows 6.5 and not the 7 of "bs"; Heel is not in the list and gets no
  // row.
  const std::vector<t_ParameterRow> rows = BuildParametersEditorRows({"TWS", "TWA", "BS", "Gîte", "TWS"}, study);
  EXPECT_EQ(rows, (std::vector<t_ParameterRow>{{"TWS", "12"}, {"TWA", ""}, {"BS", "6.5"}, {"Gîte", "3"}, {"TWS", "12"}}));

  // First start: the default names with empty values.
  EXPECT_EQ(BuildParametersEditorRows(kDefaults, t_VIZProject{}),
            (std::vector<t_ParameterRow>{{"TWS", ""}, {"TWA", ""}, {"BS", ""}}));
  // A name whose value is missing from a short value list shows empty.
  EXPECT_EQ(BuildParametersEditorRows({"A"}, studyWith({"A"}, {})), (std::vector<t_ParameterRow>{{"A", ""}}));
}

TEST(ParametersEditor, EditingAValueKeepsOnlyTheRowsWithAValue) {
  t_VIZProject study = studyWith({"Heel"}, {"5"});  // Heel is not shown in the editor
  const std::vector<std::string> names = kDefaults;

  // Heel left the global list: its value stays in the study, after the rows.
  ValidateParametersEditorEdit(study, BuildParametersEditorRows(names, study), 0, " 12 ");
  EXPECT_EQ(study.f_GlobalParameters, (std::vector<std::string>{"TWS", "Heel"}));
  EXPECT_EQ(study.f_GlobalParametersValues, (std::vector<std::string>{"12", "5"}));

  // The rows are rebuilt from the updated study before this edit; stale rows would show TWS as
  // empty and drop its 12.
  ValidateParametersEditorEdit(study, BuildParametersEditorRows(names, study), 2, "6.5");
  EXPECT_EQ(study.f_GlobalParameters, (std::vector<std::string>{"TWS", "BS", "Heel"}));
  EXPECT_EQ(study.f_GlobalParametersValues, (std::vector<std::string>{"12", "6.5", "5"}));

  // The edited text wins over the row's former text; trimmed.
  std::vector<t_ParameterRow> rows = BuildParametersEditorRows(names, study);
  ValidateParametersEditorEdit(study, rows, 2, "\t7 ");
  EXPECT_EQ(study.f_GlobalParametersValues, (std::vector<std::string>{"12", "7", "5"}));

  // A cleared value leaves the study even while the row still shows the old one.
  rows = BuildParametersEditorRows(names, study);
  // Blanks trim to an empty value, which removes the name and its value together and keeps the two
  // lists in step.
  ValidateParametersEditorEdit(study, rows, 0, "   ");
  EXPECT_EQ(study.f_GlobalParameters, (std::vector<std::string>{"BS", "Heel"}));
  EXPECT_EQ(study.f_GlobalParametersValues, (std::vector<std::string>{"7", "5"}));
}

TEST(ParametersEditor, ANameShownTwiceIsStoredOnceWithTheEditedValue) {
  t_VIZProject study = studyWith({"TWS"}, {"12"});
  const std::vector<t_ParameterRow> rows = BuildParametersEditorRows({"TWS", "BS", "tws"}, study);
  // Rows 0 and 2 are the same name in different case. The edited row wins, so its spelling "tws"
  // and its value 14 replace TWS and 12.
  ValidateParametersEditorEdit(study, rows, 2, "14");
  EXPECT_EQ(study.f_GlobalParameters, std::vector<std::string>{"tws"});
  EXPECT_EQ(study.f_GlobalParametersValues, std::vector<std::string>{"14"});
  // Row 2 still shows 14 here, but clearing one row of a repeated name must remove the name
  // altogether.
  ValidateParametersEditorEdit(study, BuildParametersEditorRows({"TWS", "BS", "tws"}, study), 0, "");
  EXPECT_TRUE(study.f_GlobalParameters.empty());
}

TEST(ParametersEditor, EditOfARowThatDoesNotExistChangesNothing) {
  t_VIZProject study = studyWith({"TWS"}, {"12"});
  const std::vector<t_ParameterRow> rows = BuildParametersEditorRows(kDefaults, study);
  // The three default rows have indexes 0 to 2, so 3 is the first one past the end.
  for (const int row : {-1, 3, 1000}) {
    EXPECT_THROW(ValidateParametersEditorEdit(study, rows, row, "1"), std::out_of_range) << row;
  }
  EXPECT_THROW(ValidateParametersEditorEdit(study, {}, 0, "1"), std::out_of_range);
  // The row is checked before the study is changed, so a refused edit leaves both lists whole.
  EXPECT_EQ(study.f_GlobalParameters, std::vector<std::string>{"TWS"});
  EXPECT_EQ(study.f_GlobalParametersValues, std::vector<std::string>{"12"});
}
