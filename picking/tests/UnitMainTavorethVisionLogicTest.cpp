/*
 * Checks the logic behind the main window without opening one: captions and addresses, version
 * dates and page titles, stored settings, the picture named on the command line, and the hand-over
 * to a separate updater program. The hand-over tests share a fixture that lays out a documents
 * folder, a program and an updater folder under one temporary directory. Its handOver() builds a
 * valid request, which a test may then alter, and run() replaces the launch by a lambda that
 * records the path. Files, links and modes must be in place before run() is called; status,
 * recorded starts and hand-over file are examined afterwards.
 */
#include "picking/shell/UnitMainTavorethVisionLogic.h"

#include "platform/tests/TestSupport.h"
#include "settings/store/UnitKztIniFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Reads in binary so that "\r\n" reaches the comparisons unchanged. A file that is missing gives
// an empty string rather than an error, which the polling loop in the last test relies on.
std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Creates the parent folders and replaces existing content. The stream is a temporary, so the file
// is closed at the end of its statement, before the mode is set. Without a third argument the file
// is not executable.
void writeFile(const fs::path& file, const std::string& text, fs::perms perms = fs::perms::owner_read | fs::perms::owner_write) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
  fs::permissions(file, perms);
}

constexpr fs::perms kExecutable = fs::perms::owner_all;

}  // namespace

TEST(MainTavorethVisionLogicTest, CaptionAndAddressesAreBuiltFromTheConstants) {
  EXPECT_EQ(PickingCaption(), "Tavoreth-Vision - BrannvikSailsFR - v1.0");
  EXPECT_EQ(VersionCheckAddress("https://maker.example/tv", 42, "123456789"),
            "https://maker.example/tv/RUVazodoLatestVersion.php?alea=123456789&Infos=QXVis_42_v20121120");
  EXPECT_EQ(OnlinePageAddress("http://127.0.0.1:8080/", "000000001"),
            "http://127.0.0.1:8080/TavorethVisionOnline.php?alea=000000001");
  // An address that already ends in a slash gets no second one, while the one without it above
  // gains one. A negative tag keeps its sign.
  EXPECT_EQ(VersionCheckAddress("https://m.example/", -3, "1"), "https://m.example/RUVazodoLatestVersion.php?alea=1&Infos=QXVis_-3_v20121120");
  EXPECT_TRUE(IsWebAddress(t_TavorethVisionSettings{}.makerAddress));
  EXPECT_TRUE(t_TavorethVisionSettings{}.makerAddress.starts_with("https://"));
}

TEST(MainTavorethVisionLogicTest, AleaValuesHaveNineDigitsAndChange) {
  const std::string a = MakeAleaValue();
  const std::string b = MakeAleaValue();
  for (const std::string& alea : {a, b}) {
    // A smaller number has to be padded with zeros to pass, as in "000000001" above.
    ASSERT_EQ(alea.size(), 9u);
    EXPECT_EQ(alea.find_first_not_of("0123456789"), std::string::npos) << alea;
  }
  EXPECT_NE(a, b);
}

TEST(MainTavorethVisionLogicTest, OnlyHttpAddressesWithAHostAreWebAddresses) {
  struct t_case { const char* address; bool web; };
  for (const t_case& c : std::initializer_list<t_case>{
           {"https://maker.example/", true},
           {"HTTP://127.0.0.1:8080", true},
           {"http://host?x=1", true},
           {"https://", false},
           {"https:///page", false},
           {"ftp://maker.example/", false},
           {"file:///etc/passwd", false},
           {"maker.example", false},
           {"https://maker.example/a page", false},
           {"https://maker.example/\n", false},
           {"", false}}) {
    EXPECT_EQ(IsWebAddress(c.address), c.web) << c.address;
  }
}

TEST(MainTavorethVisionLogicTest, VersionDatesReadOnlyAsDayMonthNameYear) {
  // Spaces around the slashes are optional and the month's case is ignored. 29 February passes for
  // 2012, a leap year, and fails for 2013 below.
  EXPECT_EQ(ParseVersionDate("20 / November / 2012"), (t_versionDate{2012, 11, 20}));
  EXPECT_EQ(ParseVersionDate("1/march/2013"), (t_versionDate{2013, 3, 1}));
  EXPECT_EQ(ParseVersionDate("29 / February / 2012"), (t_versionDate{2012, 2, 29}));
  // The rest fail on one point each: day out of range, no slashes, a month that is not an English
  // name, a year without four digits, a fourth part, or a day that is not a number.
  for (const char* bad : {"29 / February / 2013", "32 / March / 2013", "0 / March / 2013", "15 March 2013",
                          "15 / Mars / 2013", "15 / 3 / 2013", "15 / March / 13", "15 / March / 2013 / 1",
                          "x5 / March / 2013", "", "soon"}) {
    EXPECT_FALSE(ParseVersionDate(bad).has_value()) << bad;
  }
}

TEST(MainTavorethVisionLogicTest, OnlyALaterVersionInTheTitleIsAnnounced) {
  struct t_case {
    const char* title;
    bool recognised;
    std::optional<std::string> newer;
  };
  // Recognition depends on the opening words alone, in their exact case; the date then decides
  // whether there is news. So "soon" is recognised but announces nothing, while the lower-case
  // title is not recognised despite its later date. The build's own date is 20 November 2012: the
  // same day gives nothing and the 21st is announced, returned without the spaces around it.
  for (const t_case& c : std::initializer_list<t_case>{
           {"Tavoreth-Vision Online 15 / March / 2013", true, "15 / March / 2013"},
           {"Tavoreth-Vision Online   21 / November / 2012  ", true, "21 / November / 2012"},
           {"Tavoreth-Vision Online:15 / March / 2013", true, "15 / March / 2013"},
           {"Tavoreth-Vision Online 20 / November / 2012", true, std::nullopt},   // this build
           {"Tavoreth-Vision Online 20 / november / 2012", true, std::nullopt},
           {"Tavoreth-Vision Online 1 / January / 2010", true, std::nullopt},     // older
           {"Tavoreth-Vision Online soon", true, std::nullopt},                   // malformed
           {"Tavoreth-Vision Online", true, std::nullopt},
           {"Tavoreth-Vision Online ", true, std::nullopt},
           {"404 Not Found", false, std::nullopt},
           {"tavoreth-vision online 15 / March / 2013", false, std::nullopt},
           {"", false, std::nullopt}}) {
    const t_versionTitle version = ReadVersionTitle(c.title);
    EXPECT_EQ(version.recognised, c.recognised) << c.title;
    EXPECT_EQ(version.newerVersion, c.newer) << c.title;
  }
}

TEST(MainTavorethVisionLogicTest, EditionSettingsComeFromThePickingWindowsKeyWithDefaults) {
  testsupport::TempFolder folder;
  t_KztXMLIniFile store((folder.path() / "cnf.xml").string());
  const t_TavorethVisionSettings defaults;

  // Nothing has been written to the store yet, so these values are the fallbacks.
  const t_TavorethVisionSettings none = ReadTavorethVisionSettings(store, "Software\\qtd\\Trov2K\\");
  EXPECT_EQ(none.makerAddress, defaults.makerAddress);
  EXPECT_EQ(none.studyTag, defaults.studyTag);
  EXPECT_EQ(none.updaterFolder, "");

  // This is the root passed to the reader plus "VEDirudev\Edition". The path here starts with a
  // backslash and the reader's root does not, yet both must lead to the same key.
  ASSERT_TRUE(store.OpenKey("\\Software\\qtd\\Trov2K\\VEDirudev\\Edition", true));
  store.WriteString("", "MakerWebAddress", "http://127.0.0.1:1/");
  store.WriteInteger("", "StudyTag", 77);
  store.WriteString("", "UpdaterFolder", "/opt/updater");
  // The reader below works on the same store object, so the key opened for writing is closed
  // first.
  store.CloseKey();

  const t_TavorethVisionSettings read = ReadTavorethVisionSettings(store, "Software\\qtd\\Trov2K\\");
  EXPECT_EQ(read.makerAddress, "http://127.0.0.1:1/");
  EXPECT_EQ(read.studyTag, 77);
  EXPECT_EQ(read.updaterFolder, "/opt/updater");
  // Defaults apply value by value: a key that holds some settings does not blank the ones it
  // lacks.
  EXPECT_EQ(read.editionWebAddress, defaults.editionWebAddress);
  EXPECT_EQ(read.installerAddress, defaults.installerAddress);
}

TEST(MainTavorethVisionLogicTest, TheFirstArgumentOpensOnlyWhenItIsAnExistingFile) {
  testsupport::TempFolder folder;
  const fs::path picture = folder.path() / "sail 1.jpg";
  // Four letters are enough because the content is not judged here; what counts is that the path
  // names an existing file. A folder exists too, but is turned down below.
  writeFile(picture, "jpeg");
  EXPECT_EQ(CommandLinePicture({picture.string(), "ignored"}), picture);
  EXPECT_FALSE(CommandLinePicture({(folder.path() / "missing.jpg").string()}));
  EXPECT_FALSE(CommandLinePicture({folder.path().string()}));
  EXPECT_FALSE(CommandLinePicture({""}));
  EXPECT_FALSE(CommandLinePicture({}));

  // Started in the photograph's folder with its bare name: the path comes
  // back absolute, so that its folder is known.
  const fs::path before = fs::current_path();
  // The current folder belongs to the whole process, so it is put back before the comparisons.
  // Otherwise later relative paths would resolve inside this temporary folder.
  fs::current_path(folder.path());
  const std::optional<fs::path> bare = CommandLinePicture({"sail 1.jpg"});
  const std::optional<fs::path> dotted = CommandLinePicture({"./sail 1.jpg"});
  // The system can walk "sub/.." only if "sub" exists, so without this folder the picture would
  // not be found.
  fs::create_directories("sub");
  const std::optional<fs::path> up = CommandLinePicture({"sub/../sail 1.jpg"});
  fs::current_path(before);
  EXPECT_EQ(bare, picture);
  EXPECT_EQ(dotted, picture);
  // Path comparison goes by the text of the parts, so "./" must have been dropped above while ".."
  // has to stay. If "sub" were a link, removing "sub/.." by text could name a different folder.
  EXPECT_EQ(up, folder.path() / "sub" / ".." / "sail 1.jpg");
}

// --- Updater hand-over -------------------------------------------------------

class UpdaterHandOverTest : public testsupport::WithTempFolder {
 protected:
  // The documents folder lies apart from the program and updater folders, so the default layout
  // breaks no rule. SetUp does not create the updater folder: a test that writes nothing there has
  // no updater.
  fs::path documents = dir / "home" / "Documents";
  fs::path program = dir / "opt" / "tv" / "TavorethVision";
  fs::path installed = dir / "opt" / "updater";
  // Paths handed to the replacement launcher, in order; empty means that no start was attempted.
  std::vector<fs::path> started;

  void SetUp() override {
    fs::create_directories(documents);
    writeFile(program, "program", kExecutable);
  }

  // Gives a request that is complete and valid once an updater exists, so a test that changes one
  // field shows the effect of that field. An empty updaterFolder stands for the program's own
  // folder.
  t_updaterHandOver handOver(const fs::path& updaterFolder) const {
    t_updaterHandOver h;
    h.executable = program;
    h.documentsFolder = documents;
    h.updaterFolder = updaterFolder;
    h.installerAddress = "https://maker.example/setup/";
    h.latestVersion = "15 / March / 2013";
    return h;
  }

  // Nothing is launched. The lambda notes the path before it answers, so a start that is made to
  // fail with startWorks set to false is recorded as well.
  t_handOverResult run(const t_updaterHandOver& h, bool startWorks = true) {
    return RunUpdaterHandOver(h, [&](const fs::path& p) {
      started.push_back(p);
      return startWorks;
    });
  }

  // SetUp does not make the "KztUpdate" folder, so the hand-over has to create it when it writes
  // here.
  fs::path handOverFile() const { return documents / "KztUpdate" / "data.dat"; }
};

TEST_F(UpdaterHandOverTest, WritesTheSixLinesAndStartsTheInstalledUpdater) {
  writeFile(installed / "Updater.exe", "updater", kExecutable);
  // A data.dat beside the program is a leftover that must be gone after the run; the new one goes
  // under the documents folder.
  writeFile(program.parent_path() / "data.dat", "old hand-over");

  const t_handOverResult result = run(handOver(installed));

  EXPECT_EQ(result.status, t_handOverStatus::Started) << result.message;
  EXPECT_EQ(result.handOverFile, handOverFile());
  // The order is: "0", program name, program folder with a closing slash, installer address, this
  // build's date, latest date. Every line ends in "\r\n", the sixth included.
  EXPECT_EQ(readFile(handOverFile()), "0\r\nTavorethVision\r\n" + program.parent_path().string() +
                                          "/\r\nhttps://maker.example/setup/\r\n20 / November / 2012\r\n"
                                          "15 / March / 2013\r\n");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], installed / "Updater.exe");
  EXPECT_TRUE(started[0].is_absolute());
  EXPECT_FALSE(fs::exists(program.parent_path() / "data.dat"));
}

TEST_F(UpdaterHandOverTest, TheReplacementNextToTheProgramReplacesTheUpdaterFirst) {
  // Written without execute permission, so the check of owner_exec below can pass only if the
  // replacement brought its mode or the mode was set after copying.
  writeFile(installed / "Updater.exe", "old updater", fs::perms::owner_read | fs::perms::owner_write);
  writeFile(program.parent_path() / "UpdaterUpdate.exe", "new updater", kExecutable);

  const t_handOverResult result = run(handOver(installed));

  EXPECT_EQ(result.status, t_handOverStatus::Started) << result.message;
  EXPECT_EQ(readFile(installed / "Updater.exe"), "new updater");
  EXPECT_NE(fs::status(installed / "Updater.exe").permissions() & fs::perms::owner_exec, fs::perms::none);
  EXPECT_EQ(started.size(), 1u);
}

TEST_F(UpdaterHandOverTest, WithoutUpdaterNothingIsWrittenOrStarted) {
  const t_handOverResult result = run(handOver(installed));
  EXPECT_EQ(result.status, t_handOverStatus::UpdaterMissing);
  // The updater is looked for before anything is written, so a failed search leaves no file
  // behind.
  EXPECT_FALSE(fs::exists(handOverFile()));
  EXPECT_TRUE(started.empty());
}

TEST_F(UpdaterHandOverTest, AnUpdaterThatAUserFileCouldReplaceIsRefused) {
  // Updaters inside the documents folder: directly, through a link, or the
  // default folder (the program's) when the program itself lies there.
  const fs::path inDocuments = documents / "KztUpdate";
  writeFile(inDocuments / "Updater.exe", "copied updater", kExecutable);
  fs::create_directory_symlink(inDocuments, dir / "link");
  const fs::path programInDocuments = documents / "tv" / "TavorethVision";
  writeFile(programInDocuments, "program", kExecutable);
  writeFile(programInDocuments.parent_path() / "Updater.exe", "updater", kExecutable);

  t_updaterHandOver viaDocuments = handOver(inDocuments);
  t_updaterHandOver viaLink = handOver(dir / "link");
  // Two steps up from opt/updater reach the temporary directory, and the rest leads to the
  // documents folder. The updater folder does not exist in this test, so the system could not walk
  // this path as it stands; the answer must still be refused, not missing.
  t_updaterHandOver viaDots = handOver(installed / ".." / ".." / "home" / "Documents" / "KztUpdate");
  // A relative folder would depend on the current folder at the time, so it is refused whatever it
  // points to.
  t_updaterHandOver relative = handOver("opt/updater");
  // With no folder given, the search falls to the program's folder, which the next line moves into
  // the documents folder, where an Updater.exe lies ready.
  t_updaterHandOver besideProgram = handOver({});
  besideProgram.executable = programInDocuments;

  for (const t_updaterHandOver& h : {viaDocuments, viaLink, viaDots, relative, besideProgram}) {
    const t_handOverResult result = run(h);
    EXPECT_EQ(result.status, t_handOverStatus::UpdaterRefused) << h.updaterFolder;
    EXPECT_FALSE(result.message.empty());
  }
  EXPECT_TRUE(started.empty());
  EXPECT_FALSE(fs::exists(handOverFile()));
}

TEST_F(UpdaterHandOverTest, WhatStartsIsExactlyThePathThatWasChecked) {
  // Through a link to the folder and a link to the program: the resolved
  // file starts, never the path through the links.
  writeFile(installed / "Updater-1.2", "updater", kExecutable);
  // The link's target is relative and so resolves against the folder that holds the link.
  fs::create_symlink("Updater-1.2", installed / "Updater.exe");
  fs::create_directory_symlink(installed, dir / "updater-link");
  const t_handOverResult result = run(handOver(dir / "updater-link"));
  EXPECT_EQ(result.status, t_handOverStatus::Started) << result.message;
  ASSERT_EQ(started.size(), 1u);
  // canonical() also resolves links in the path of the temporary directory itself, which a plain
  // comparison would trip over.
  EXPECT_EQ(started[0], fs::canonical(installed / "Updater-1.2"));
  EXPECT_EQ(result.updater, started[0]);

  // A link out of a sound folder into the documents folder is refused.
  fs::remove(installed / "Updater.exe");
  writeFile(documents / "Updater.exe", "user file", kExecutable);
  fs::create_symlink(documents / "Updater.exe", installed / "Updater.exe");
  EXPECT_EQ(run(handOver(installed)).status, t_handOverStatus::UpdaterRefused);
  // Still the one start from the first half.
  EXPECT_EQ(started.size(), 1u);
}

TEST_F(UpdaterHandOverTest, FoldersThatOthersMayWriteToAreRefused) {
  using fs::perms;
  // Mode 0755, writable by the owner alone, so in the two cases that use it the owner is the sole
  // ground for refusal.
  const perms usual = perms::owner_all | perms::group_read | perms::group_exec | perms::others_read | perms::others_exec;
  struct Case {
    const char* name;
    fs::path path;
    perms mode;
    bool otherOwner;  // given to another user (only root can)
  };
  const Case cases[] = {
      {"world-writable folder", installed, perms::all, false},
      {"world-writable folder, sticky", installed, perms::all | perms::sticky_bit, false},
      {"world-writable parent", installed.parent_path(), perms::all, false},
      {"world-writable updater", installed / "Updater.exe", perms::all, false},
      {"folder of another user", installed, usual, true},
      {"updater of another user", installed / "Updater.exe", usual, true},
  };
  writeFile(installed / "Updater.exe", "updater", kExecutable);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Giving a file away takes root, so for an ordinary user these cases are skipped and the
    // others still run.
    if (c.otherOwner && ::geteuid() != 0) continue;
    const fs::perms before = fs::status(c.path).permissions();
    fs::permissions(c.path, c.mode);
    if (c.otherOwner) {
      // 65534 serves only as an id that differs from root, under which this branch runs.
      ASSERT_EQ(::chown(c.path.c_str(), 65534, 65534), 0);
    }
    const t_handOverResult result = run(handOver(installed));
    EXPECT_EQ(result.status, t_handOverStatus::UpdaterRefused) << result.message;
    // The wording is checked so that a refusal for another reason, such as the documents folder,
    // does not pass for this one.
    EXPECT_NE(result.message.find("other users"), std::string::npos) << result.message;
    // Mode and owner go back before the next case; a leftover would cause the next refusal by
    // itself and hide what that case tests.
    fs::permissions(c.path, before);
    if (c.otherOwner) {
      ASSERT_EQ(::chown(c.path.c_str(), ::geteuid(), ::getegid()), 0);
    }
  }
  EXPECT_TRUE(started.empty());
  EXPECT_FALSE(fs::exists(handOverFile()));
  // A sticky world-writable folder above (as /tmp is) does not matter.
  fs::permissions(installed.parent_path(), perms::all | perms::sticky_bit);
  EXPECT_EQ(run(handOver(installed)).status, t_handOverStatus::Started);
}

// The hand-over file has one value per line and is told apart by position. An address with "\r\n"
// inside would make seven lines out of six and push the dates down by one.
TEST_F(UpdaterHandOverTest, ALineBreakInAValueIsNeverWritten) {
  writeFile(installed / "Updater.exe", "updater", kExecutable);
  // File names on Unix may contain line breaks, so the program's folder can carry one into the
  // third line.
  const fs::path brokenFolder = dir / "opt" / "tv\n0\r\nevil" / "TavorethVision";
  writeFile(brokenFolder, "program", kExecutable);
  std::vector<t_updaterHandOver> cases(3, handOver(installed));
  cases[0].installerAddress = "https://maker.example/setup/\r\nhttps://elsewhere.example/";
  cases[1].latestVersion = "15 / March / 2013\n";
  cases[2].executable = brokenFolder;
  for (const t_updaterHandOver& h : cases) {
    const t_handOverResult result = run(h);
    EXPECT_EQ(result.status, t_handOverStatus::Failed);
    EXPECT_NE(result.message.find("line break"), std::string::npos) << result.message;
  }
  EXPECT_TRUE(started.empty());
  EXPECT_FALSE(fs::exists(handOverFile()));
}

// The replacement is executable and lies where one is normally picked up, beside the program, but
// here that is inside the documents folder. It is passed over without an error: the installed
// updater stays as it was and is started.
TEST_F(UpdaterHandOverTest, AReplacementInsideTheDocumentsFolderIsNotCopied) {
  const fs::path programInDocuments = documents / "tv" / "TavorethVision";
  writeFile(programInDocuments, "program", kExecutable);
  writeFile(programInDocuments.parent_path() / "UpdaterUpdate.exe", "user file", kExecutable);
  writeFile(installed / "Updater.exe", "installed updater", kExecutable);
  t_updaterHandOver h = handOver(installed);
  h.executable = programInDocuments;

  EXPECT_EQ(run(h).status, t_handOverStatus::Started);
  EXPECT_EQ(readFile(installed / "Updater.exe"), "installed updater");
}

TEST_F(UpdaterHandOverTest, FailuresAreReportedNotThrown) {
  writeFile(installed / "Updater.exe", "updater", kExecutable);
  const t_handOverResult notStarted = run(handOver(installed), false);
  EXPECT_EQ(notStarted.status, t_handOverStatus::Failed);
  EXPECT_NE(notStarted.message.find("Updater.exe"), std::string::npos);

  // A folder name the updater's code page cannot hold would reach it altered.
  const fs::path wideProgram = dir / "opt" / "\xe7\xa8\x8b\xe5\xba\x8f" / "TavorethVision";
  writeFile(wideProgram, "program", kExecutable);
  t_updaterHandOver wide = handOver(installed);
  wide.executable = wideProgram;
  // Clears whatever the run above may have left, so the check below speaks for the next run alone.
  // remove() does not mind a missing file.
  fs::remove(handOverFile());
  EXPECT_EQ(run(wide).status, t_handOverStatus::Failed);
  EXPECT_FALSE(fs::exists(handOverFile()));

  t_updaterHandOver noDocuments = handOver(installed);
  noDocuments.documentsFolder.clear();
  EXPECT_EQ(run(noDocuments).status, t_handOverStatus::Failed);

  t_updaterHandOver relativeProgram = handOver(installed);
  relativeProgram.executable = "TavorethVision";
  // A relative program path counts as a mistake by the caller and throws, whereas the troubles
  // above come back as Failed with the result.
  EXPECT_THROW(run(relativeProgram), std::invalid_argument);
}

TEST_F(UpdaterHandOverTest, TheUpdaterRunsByItsAbsolutePath) {
  const fs::path marker = dir / "ran";
  // The script writes $0, the path it was started by, and $#, its number of arguments. The
  // expected text ends in " 0" because the updater gets none.
  writeFile(installed / "Updater.exe", "#!/bin/sh\necho \"$0 $#\" > '" + marker.string() + "'\n", kExecutable);

  // No launcher is passed here, so the default one really starts the script.
  const t_handOverResult result = RunUpdaterHandOver(handOver(installed));
  ASSERT_EQ(result.status, t_handOverStatus::Started) << result.message;

  // The script runs in its own time, so the marker is polled up to 100 times at 50 ms, about five
  // seconds. The shell creates the file empty before echo fills it, hence the wait for content and
  // not for existence.
  for (int i = 0; i < 100 && readFile(marker).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(readFile(marker), (installed / "Updater.exe").string() + " 0\n");
}
