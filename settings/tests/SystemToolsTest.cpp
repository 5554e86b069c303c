/*
 * Exercises the system functions on real files, processes and environment variables in a temporary
 * folder, `dir`. Global state is replaced for a scope and then put back: PATH and HOME through
 * ScopedEnv, the dialogs through ScopedDialogs, the message pump through CountingPump. Small shell
 * scripts named xdg-open stand in for the desktop's opener, so its exit code and duration are
 * under control. Several tests compare elapsed time, with upper bounds well above the expected
 * value. Many also count the folder's entries or read the old target again, to show that a refused
 * or failed call left nothing behind.
 */
#include "settings/system/SystemTools.h"

#include <gtest/gtest.h>

#include "platform/tests/TestSupport.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/system/MessagePump.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

namespace {

using testsupport::readAll;
using testsupport::ScopedEnv;

// Counts pump runs for one scope.
struct CountingPump {
  int runs = 0;
  // The installed function holds this object's address, so the destructor must remove it before
  // the counter goes away.
  CountingPump() { setMessagePump([this] { ++runs; }); }
  ~CountingPump() { setMessagePump({}); }
};

void writeFile(const fs::path& p, const std::string& bytes) {
  // The stream is a temporary: it is flushed and closed at the end of this statement, so the bytes
  // can be read at once.
  std::ofstream(p, std::ios::binary) << bytes;
}

void writeScript(const fs::path& p, const std::string& body) {
  writeFile(p, "#!/bin/sh\n" + body + "\n");
  // A script needs the execute right to be started by name, and a newly written file does not have
  // it.
  fs::permissions(p, fs::perms::owner_all);
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct SystemToolsTest : testsupport::WithTempFolder {
};

}  // namespace

// --- ExecuteAndWait ------------------------------------------------------------

TEST_F(SystemToolsTest, ExecuteAndWaitGivesUpAfterTheLimitAndStopsTheProgram) {
  const fs::path pidFile = dir / "pid";
  const auto start = std::chrono::steady_clock::now();
  // The text after -c sees the next argument as $0, here the path of the pid file. exec turns the
  // shell into sleep under the same process number, so the number written is that of the program
  // that must be stopped.
  EXPECT_FALSE(ExecuteAndWait("sh", {"-c", "echo $$ > \"$0\"; exec sleep 5", pidFile.string()}, 0, 500, true,
                              false, ""));
  const double waited = secondsSince(start);
  EXPECT_GE(waited, 0.5);
  // Stopping may take one second more if SIGTERM is not enough, which makes about 1.5 s. The bound
  // leaves room above that and stays well below the 5 s of an unstopped sleep.
  EXPECT_LT(waited, 2.5);
  std::ifstream in(pidFile);
  pid_t pid = 0;
  in >> pid;
  ASSERT_GT(pid, 0);
  // Signal 0 sends nothing and only asks whether the process exists. A child that ended but was
  // not collected would still exist, so this also shows that it was collected.
  EXPECT_NE(::kill(pid, 0), 0) << "the program outlived its time limit";
}

TEST_F(SystemToolsTest, ExecuteAndWaitWithoutTheLimitWaitsForTheEnd) {
  const auto start = std::chrono::steady_clock::now();
  // The limit of 100 ms is far shorter than the program and must have no effect, because
  // useTimeLimit is false.
  EXPECT_TRUE(ExecuteAndWait("sleep", {"0.7"}, 0, 100, false, false, ""));
  EXPECT_GE(secondsSince(start), 0.7);
  // A limit the program stays within.
  EXPECT_TRUE(ExecuteAndWait("\"true\"", {}, 0, 5000, true, false, ""));
}

TEST_F(SystemToolsTest, ExecuteAndWaitFailsWhenTheProgramCannotStart) {
  EXPECT_FALSE(ExecuteAndWait("no-such-program-here", {}, 0, 1000, true, false, ""));
  // Here the program exists and the working folder does not; that alone must prevent the start.
  EXPECT_FALSE(ExecuteAndWait("true", {}, 0, 1000, true, false, (dir / "missing").string()));
}

TEST_F(SystemToolsTest, ExecuteAndWaitRunsInTheWorkingFolderAndPumpsWhenAsked) {
  {
    CountingPump pump;
    // The file name holds a space: it must arrive as one argument and make one file, found below
    // in the working folder.
    EXPECT_TRUE(ExecuteAndWait("touch", {"a file"}, 0, 5000, true, true, dir.string()));
    EXPECT_GE(pump.runs, 1);
  }
  EXPECT_TRUE(fs::exists(dir / "a file"));
  {
    // About 0.5 s in steps of 200 ms: a pump after each step.
    CountingPump pump;
    // The steps end at about 200, 400 and 500 ms, hence at least three runs. The limit of 0 would
    // be over at once if it were looked at.
    EXPECT_TRUE(ExecuteAndWait("sleep", {"0.5"}, 0, 0, false, true, ""));
    EXPECT_GE(pump.runs, 3);
  }
  // The same kind of wait with pumpMessages false: the installed pump must not run at all.
  CountingPump quiet;
  EXPECT_TRUE(ExecuteAndWait("sleep", {"0.3"}, 0, 0, false, false, ""));
  EXPECT_EQ(quiet.runs, 0);
}

// --- FileExistsInPath -------------------------------------------------------------

TEST_F(SystemToolsTest, FileExistsInPathSearchesEachFolderOfPath) {
  fs::create_directories(dir / "one");
  fs::create_directories(dir / "two" / "sub");
  // The file lies only in the second folder, so finding it proves that the search goes past the
  // first one.
  writeFile(dir / "two" / "TriCalc", "");
  writeFile(dir / "two" / "sub" / "deep", "");
  const std::string one = (dir / "one").string();
  const std::string two = (dir / "two").string();

  // Each row is a PATH, a name and the expected answer. The rows vary one thing at a time: a slash
  // after a folder, blanks around it, an empty part, a name with a subfolder, a backslash, a
  // folder in place of a file, and a PATH without the file.
  const struct {
    std::string path;
    const char* name;
    bool found;
  } cases[] = {
      {one + ":" + two, "TriCalc", true},
      {one + "/:" + two + "/", "TriCalc", true},
      {"  " + one + " :  " + two + "  ", "TriCalc", true},
      {one + "::" + two, "TriCalc", true},
      {one + ":" + two, "sub/deep", true},
      {one + ":" + two, "sub\\deep", true},
      {one + ":" + two, "sub", false},  // a folder is no file
      {one, "TriCalc", false},
      {"", "TriCalc", false},
  };
  for (const auto& c : cases) {
    // Lives for one round, so each row starts from the original PATH.
    ScopedEnv path("PATH", c.path);
    EXPECT_EQ(FileExistsInPath(c.name), c.found) << c.path << " / " << c.name;
  }
  // This PATH leaves out the folder that holds the file, so the two hits below can come only from
  // the absolute name and from the current folder.
  ScopedEnv path("PATH", one);
  EXPECT_TRUE(FileExistsInPath((dir / "two" / "TriCalc").string()));  // absolute, as given
  EXPECT_FALSE(FileExistsInPath(""));
  const fs::path here = fs::current_path();
  fs::current_path(dir / "two");
  EXPECT_TRUE(FileExistsInPath("TriCalc"));  // relative to the current folder
  // The current folder belongs to the whole process and has to be put back for the tests that
  // follow.
  fs::current_path(here);
}

// --- CopyFileByBlocks --------------------------------------------------------------

TEST_F(SystemToolsTest, CopyFileByBlocksCopiesEveryByteAroundTheBlockSize) {
  CountingPump pump;
  // The sizes lie on both sides of the block limit, where a loop that judges the end by a short
  // block could lose or repeat data. The last one is three full blocks and 5 bytes.
  for (const std::size_t size : {0u, 1u, 8191u, 8192u, 8193u, 3u * 8192u + 5u}) {
    std::string bytes(size, '\0');
    // The values repeat only after 256 bytes, since 7 and 256 have no common factor, so a byte
    // lost or doubled inside the content shifts the rest and shows in the comparison.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + 3);
    const fs::path source = dir / "source.bin";
    // The folders do not exist in the first round, so the copy has to create them. Each size gets
    // its own target, which the count at the end relies on.
    const fs::path target = dir / "new" / "folder" / ("copy" + std::to_string(size));
    writeFile(source, bytes);
    // Counts this copy alone. 0 bytes take 2 runs, 8193 bytes take 3, and 24581 bytes take 5.
    pump.runs = 0;
    EXPECT_EQ(CopyFileByBlocks(source, target), static_cast<std::int64_t>(size));
    EXPECT_EQ(readAll(target), bytes) << size;
    // One pump before starting and one before each read: 8192 bytes take two reads.
    EXPECT_EQ(pump.runs, static_cast<int>(1 + size / 8192 + 1)) << size;
  }
  // Only the copies: no temporary file left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "new" / "folder"), fs::directory_iterator()), 6);
}

TEST_F(SystemToolsTest, CopyFileByBlocksOntoItselfCopiesNothing) {
  fs::create_directories(dir / "sub");
  const fs::path file = dir / "sub" / "study.viz";
  writeFile(file, "measurements");
  // The link and its file have different paths, so only a comparison of the files themselves can
  // tell that they are one.
  fs::create_symlink(file, dir / "link.viz");
  const fs::path here = fs::current_path();
  // The relative target below is resolved against the current folder, which therefore has to be
  // the temporary one for that call.
  fs::current_path(dir);
  EXPECT_EQ(CopyFileByBlocks(file, "sub/../sub/./study.viz"), 0);
  fs::current_path(here);
  EXPECT_EQ(CopyFileByBlocks(file, dir / "link.viz"), 0);
  EXPECT_EQ(CopyFileByBlocks(dir / "link.viz", file), 0);
  EXPECT_EQ(readAll(file), "measurements");
  // A copy that had gone ahead would have renamed a plain file over the link.
  EXPECT_TRUE(fs::is_symlink(dir / "link.viz"));
}

TEST_F(SystemToolsTest, CopyFileByBlocksReplacesTheTargetAndKeepsItsPermissions) {
  writeFile(dir / "a", "new content");
  writeFile(dir / "b", "old");
  // This is 0640, which is neither the 0600 of a fresh temporary file nor the 0644 of a new file
  // under the common mask 022, so finding it again points to the replaced file as its source.
  fs::permissions(dir / "b", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(CopyFileByBlocks(dir / "a", dir / "b"), 11);
  EXPECT_EQ(readAll(dir / "b"), "new content");
  EXPECT_EQ(fs::status(dir / "b").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(SystemToolsTest, CopyFileByBlocksFailuresNameTheFileAndKeepTheTarget) {
  writeFile(dir / "target", "keep me");
  // Returns the text of the error so that a whole message can be compared. A copy that
  // unexpectedly succeeds gives "no error", and an exception of another type passes through and
  // fails the test.
  const auto message = [](const fs::path& from, const fs::path& to) {
    try {
      CopyFileByBlocks(from, to);
    } catch (const CopyFileError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message(dir / "missing", dir / "target"), "Cannot open file " + (dir / "missing").string());
  fs::create_directories(dir / "folder");
  // A folder can be opened for reading, so this case reaches the check of the file type rather
  // than failing at the open.
  EXPECT_EQ(message(dir / "folder", dir / "target"), "Cannot open file " + (dir / "folder").string());
  EXPECT_EQ(readAll(dir / "target"), "keep me");

  // A target that is a folder, or under a plain file, cannot be created.
  fs::create_directories(dir / "occupied" / "inside");
  // Here the copy runs to its end and only the rename onto the folder fails, so the temporary file
  // exists by then and must be removed.
  EXPECT_EQ(message(dir / "target", dir / "occupied"), "Cannot create file " + (dir / "occupied").string());
  EXPECT_TRUE(fs::exists(dir / "occupied" / "inside"));
  // The parent of this target is a plain file: no folder can be made there, and creating the
  // temporary file fails.
  EXPECT_EQ(message(dir / "target", dir / "target" / "x"), "Cannot create file " + (dir / "target" / "x").string());
  // The three are target, folder and occupied; a temporary file left by one of the failures would
  // make a fourth.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
}

// --- File times ----------------------------------------------------------------------

TEST_F(SystemToolsTest, GetFileDateTimeOfAMissingFileIsFalseWithZero) {
  // Starts at the present time, so the epoch found afterwards must have been written by the
  // failing call.
  Clock::time_point t = Clock::now();
  EXPECT_FALSE(GetFileDateTime(dir / "missing.jpg", t, 1));
  EXPECT_EQ(t, Clock::time_point{});
  writeFile(dir / "photo.jpg", "x");
  t = Clock::now();
  // The file exists this time; only the selector is wrong, and the result must be the same.
  EXPECT_FALSE(GetFileDateTime(dir / "photo.jpg", t, 3));
  EXPECT_EQ(t, Clock::time_point{});
}

TEST_F(SystemToolsTest, SetThenGetFileDateTimeRoundTrips) {
  const fs::path photo = dir / "photo.jpg";
  const fs::path study = dir / "photo.viz";
  writeFile(photo, "jpeg");
  writeFile(study, "study");
  // 2012-11-20 10:31:07.123456789 UTC.
  const Clock::time_point taken{std::chrono::duration_cast<Clock::duration>(
      std::chrono::nanoseconds(1353407467123456789LL))};
  // The time has nine decimals of a second, so a rounding to a coarser unit in either direction
  // would break the equality below. The file system has to keep nanoseconds for this.
  ASSERT_TRUE(SetFileDateTime(photo, 1, taken));

  // The picking window gives the study the photograph's time.
  Clock::time_point written;
  ASSERT_TRUE(GetFileDateTime(photo, written, 1));
  EXPECT_EQ(written, taken);
  // Passes on the value just read, not the original one, so the chain of read and write is tested
  // as a whole.
  ASSERT_TRUE(SetFileDateTime(study, 1, written));
  Clock::time_point copied;
  ASSERT_TRUE(GetFileDateTime(study, copied, 1));
  EXPECT_EQ(copied, taken);

  // Access time alone; the write time stays.
  const Clock::time_point read = taken + 24h;
  ASSERT_TRUE(SetFileDateTime(study, 2, read));
  Clock::time_point t;
  ASSERT_TRUE(GetFileDateTime(study, t, 2));
  EXPECT_EQ(t, read);
  // Setting the access time must not have written the other entry, neither with zero nor with the
  // present time.
  ASSERT_TRUE(GetFileDateTime(study, t, 1));
  EXPECT_EQ(t, taken);

  // Creation can be read but not set; unknown selectors change nothing.
  EXPECT_TRUE(GetFileDateTime(study, t, 0));
  // The creation time depends on when the test runs, so all that can be asked is that some time
  // was filled in.
  EXPECT_NE(t, Clock::time_point{});
  EXPECT_FALSE(SetFileDateTime(study, 0, read));
  EXPECT_FALSE(SetFileDateTime(study, 7, read));
  EXPECT_FALSE(SetFileDateTime(dir / "missing", 1, read));
  // The refused calls above carried another time, so an unchanged value shows that none of them
  // reached this file.
  ASSERT_TRUE(GetFileDateTime(study, t, 1));
  EXPECT_EQ(t, taken);
}

// --- Folders, environment, digits -------------------------------------------------------

TEST_F(SystemToolsTest, SpecialFoldersFollowTheXdgUserFolders) {
  const fs::path home = dir / "home";
  fs::create_directories(dir / "config");
  // Both variables point into the temporary folder, so the settings of the user who runs the test
  // play no part.
  ScopedEnv setHome("HOME", home.string());
  ScopedEnv setConfig("XDG_CONFIG_HOME", (dir / "config").string());
  // The home folder was not created: the path is built without asking whether it exists.
  EXPECT_EQ(GetSpecialFolderPath(5), (home / "Documents").string());
  EXPECT_EQ(GetSpecialFolderPath(0), (home / "Desktop").string());
  // Written after the first calls, so the next one must read it anew. It also has to replace $HOME
  // and drop the slash at the end.
  writeFile(dir / "config" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente/\"\n");
  EXPECT_EQ(GetSpecialFolderPath(5), (home / "Dokumente").string());
  for (const int unknown : {-1, 8, 17, 18, 9999}) EXPECT_EQ(GetSpecialFolderPath(unknown), "") << unknown;
}

TEST_F(SystemToolsTest, EnvironmentDigitsAndConnection) {
  {
    // The inner block ends the variable's life, which makes the check after it one of an unset
    // variable.
    ScopedEnv set("SAIL_TEST_VARIABLE", "a value");
    EXPECT_EQ(GetEnvVar("SAIL_TEST_VARIABLE"), "a value");
  }
  EXPECT_EQ(GetEnvVar("SAIL_TEST_VARIABLE"), "");

  EXPECT_EQ(RandomDigits(0), "");
  EXPECT_EQ(RandomDigits(-3), "");
  const std::string digits = RandomDigits(200);
  ASSERT_EQ(digits.size(), 200u);
  EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos);
  // Looks for a digit that differs from the first. With 200 random digits the chance that all are
  // equal is 1 in 10 to the 199th, so the test does not fail by bad luck.
  EXPECT_NE(digits.find_first_not_of(digits[0]), std::string::npos);

  // All bits are set beforehand, so the zero must come from the call. The answer itself is not
  // checked, because it depends on the machine's network.
  std::uint32_t flags = 0xFFFFFFFFu;
  IsInternetConnected(flags);
  EXPECT_EQ(flags, 0u);
}

// --- Dialog and shell open ---------------------------------------------------------------

TEST_F(SystemToolsTest, MessageDlgWithButtonsAsksTheInstalledDialogs) {
  ScriptedDialogs script;
  // The answer has to be prepared before the call, since no user is there to press a button.
  script.answerMessage(ModalResult::Yes);
  ScopedDialogs installed(script);
  const ModalResult answer = MessageDlgWithButtons(
      "Closing image... Do you want to save the associated measurements?", MsgDlgType::Confirmation,
      {MsgDlgBtn::No, MsgDlgBtn::Yes}, {80, 150}, {"Save", "Close without saving"});
  EXPECT_EQ(answer, ModalResult::Yes);
  ASSERT_EQ(script.calls().size(), 1u);
  const MessageDialogRequest& asked = script.calls()[0].message;
  EXPECT_EQ(asked.type, MsgDlgType::Confirmation);
  // The call lists No before Yes and the comparison Yes before No: the order in which the buttons
  // are written carries no meaning. Widths and captions do keep their order.
  EXPECT_EQ(asked.buttons, (MsgDlgButtons{MsgDlgBtn::Yes, MsgDlgBtn::No}));
  EXPECT_EQ(asked.widths, (std::vector<int>{80, 150}));
  EXPECT_EQ(asked.captions, (std::vector<std::string>{"Save", "Close without saving"}));
}

TEST_F(SystemToolsTest, ShellExecuteAndWaitHandsTheNameToTheOpener) {
  // A stand-in opener first on PATH: it records its arguments after a pause.
  writeScript(dir / "xdg-open", "sleep 0.3; printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/opened.txt\"");
  // The folder with the script goes first so that it wins over an installed opener. The rest of
  // PATH stays because the script itself needs sleep and dirname.
  ScopedEnv path("PATH", dir.string() + ":" + GetEnvVar("PATH"));
  // A shell would split this name at the blanks and try to run x. It has to reach the opener
  // unchanged and as a single argument.
  const std::string name = (dir / "Sail $(x) manual.pdf").string();

  // The second argument must not show up among the recorded arguments, which hold the file name
  // alone.
  ShellExecuteAndWait(name, "--ignored", true);
  EXPECT_EQ(readAll(dir / "opened.txt"), name + "\n");

  fs::remove(dir / "opened.txt");
  // The leading "-" would make this an option, so the opener is expected to receive "./-v.pdf".
  ShellExecuteAndWait("-v.pdf", "", false);
  EXPECT_FALSE(fs::exists(dir / "opened.txt"));  // not waited for
  // Waits up to 2 s for the opener that was left running.
  for (int i = 0; i < 100 && !fs::exists(dir / "opened.txt"); ++i) std::this_thread::sleep_for(20ms);
  // The shell creates the file before printf fills it, so its existence alone does not mean that
  // the text is there.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(readAll(dir / "opened.txt"), "./-v.pdf\n");
}

TEST_F(SystemToolsTest, ShellExecuteAndWaitStopsWaitingWhenTheApplicationTerminates) {
  writeScript(dir / "xdg-open", "sleep 3");
  ScopedEnv path("PATH", dir.string() + ":" + GetEnvVar("PATH"));
  // The first pump run sets the flag, so the loop must leave at its next check, long before the 3
  // s of the opener are over.
  setMessagePump([] { setApplicationTerminating(true); });
  const auto start = std::chrono::steady_clock::now();
  ShellExecuteAndWait("manual.pdf", "", true);
  EXPECT_LT(secondsSince(start), 2.0);
  // The pump is removed before the flag is cleared, so that it cannot set it again. Both are
  // shared by the whole process and would disturb later tests.
  setMessagePump({});
  setApplicationTerminating(false);
}

// Watches the openers until none is left; false after `limit`.
bool settleOpenings(std::chrono::milliseconds limit = 10s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The poll itself shows the messages, so once it returns 0 the failures of all ended openers
  // have been told. The time is checked only after a poll that left something, so an opener that
  // ended just before the limit still counts.
  while (PollShellOpenings() > 0) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// When nothing could show a file or a web address, the user is told where
// it is: what the help, the exports and the web item need.
TEST_F(SystemToolsTest, AFileOrAnAddressNothingCouldShowIsNamedToTheUser) {
  ScriptedDialogs script;
  ScopedDialogs installed(script);
  const fs::path page = dir / "page.html";
  writeFile(page, "<html></html>");
  const std::string address = "http://www.example.org";
  // Each way of opening is combined with each behaviour of the opener below, ten runs in all.
  // `open` starts it and `noProgram` is the full message expected on failure.
  const struct {
    const char* name;
    std::function<void()> open;
    std::string noProgram;
  } openings[] = {
      {"a file", [&] { ShellOpenFileOrSayWhere(page, "The HTML export"); },
       "The HTML export could not be shown: no program opened it. The file is " + page.string()},
      {"an address", [&] { ShellOpenAddressOrSayWhere(address, "The web page"); },
       "The web page could not be shown: no program opened it. The address is " + address},
  };
  const struct {
    const char* opener;  // the stand-in xdg-open's body; null: none on PATH
    bool told;
  } cases[] = {
      {"exit 0", false},
      {"exit 3", true},                  // no program for that kind of file
      {"/bin/sleep 0.3; exit 4", true},  // a slow failure is told too
      {"/bin/sleep 2; exit 4", true},    // however long it took
      {nullptr, true},                   // no opener at all
  };
  for (const auto& opening : openings) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(opening.name) + ", " + (c.opener != nullptr ? c.opener : "(none)"));
      // A run without an opener uses a second folder, which stays empty, because the first one
      // still holds the script of the round before.
      const fs::path bin = dir / (c.opener != nullptr ? "bin" : "empty");
      fs::create_directories(bin);
      if (c.opener != nullptr) writeScript(bin / "xdg-open", c.opener);
      // PATH is this folder alone, so an opener installed on the machine cannot be found. That is
      // why the scripts call sleep by its full path.
      ScopedEnv path("PATH", bin.string());
      // The recorded calls add up over all rounds, so only the difference to this number belongs
      // to the present one.
      const std::size_t before = script.calls().size();
      opening.open();
      EXPECT_TRUE(settleOpenings());
      // Checks silence as well: an opener that ends with 0 must add no message.
      ASSERT_EQ(script.calls().size(), before + (c.told ? 1 : 0));
      if (c.told) {
        EXPECT_EQ(script.calls().back().text, opening.noProgram);
      }
    }
  }
  ShellOpenFileOrSayWhere(dir / "missing.pdf", "The help");
  EXPECT_EQ(script.calls().back().text,
            "The help could not be shown: the file " + (dir / "missing.pdf").string() + " does not exist.");
  // The missing file was reported at once and must not have been put on the list of openings to
  // watch.
  EXPECT_EQ(PollShellOpenings(), 0);
}

// --- EcrirePolylignesDXF ------------------------------------------------------

namespace {

std::string crlf(std::initializer_list<const char*> lines) {
  std::string s;
  // The last line gets its CRLF too, as the written file ends with one after EOF.
  for (const char* l : lines) s += std::string(l) + "\r\n";
  return s;
}

void ajouterPolyligne(t_liste_polygone_2d& list, std::vector<t_vect2> points) {
  // Setting the element at position Count() appends. The list takes over the polygon through the
  // unique_ptr.
  list.SET_element(list.Count(), std::make_unique<t_polygone_2d>(std::move(points)));
}

}  // namespace

// Nothing drawn: the unit box, which readers that frame the extents open.
TEST_F(SystemToolsTest, EcrirePolylignesDXFOfAnEmptyListHasTheSectionsAndTheUnitBox) {
  const fs::path file = dir / "vide.dxf";
  EcrirePolylignesDXF(t_liste_polygone_2d(), nullptr, file);
  EXPECT_EQ(readAll(file),
            crlf({"  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", "AC1009", "  9", "$DWGCODEPAGE", "  3",
                  "ANSI_1252", "  9", "$EXTMIN", " 10", "  0.000000", " 20", "  0.000000", " 30", "  0.000000", "  9",
                  "$EXTMAX", " 10", "  1.000000", " 20", "  1.000000", " 30", "  1.000000", "  0", "ENDSEC", "  0",
                  "SECTION", "  2", "ENTITIES", "  0", "ENDSEC", "  0", "EOF"}));
}

TEST_F(SystemToolsTest, EcrirePolylignesDXFWritesEveryPolylineWithItsNameAndLayer) {
  t_liste_polygone_2d list;
  // The coordinates can be held exactly as float, so their six decimals are known without
  // rounding.
  ajouterPolyligne(list, {{1.5f, -0.25f}, {12345.5f, 0.0f}});
  // A polyline without points in the middle shows that the next one keeps number 2 instead of
  // moving up to 1.
  ajouterPolyligne(list, {});
  ajouterPolyligne(list, {{2, 0}});
  // There is one name more than polylines, which is allowed. The third holds an accented letter as
  // the two UTF-8 bytes c3 a9, expected below as the single byte e9.
  const std::vector<std::string> names = {"luff", "empty", "caf\xc3\xa9", "unused"};
  const fs::path file = dir / "polylines.dxf";
  // A file with other contents is already there, so the call has to replace it and not add to it.
  writeFile(file, "old contents");
  EcrirePolylignesDXF(list, &names, file);
  // Coordinates are padded to ten characters, as in "  1.500000", and longer ones such as
  // 12345.500000 are not cut. The smallest x and y come from the first point and the largest from
  // the second; the point of polyline 2 lies between them.
  const std::string expected =
      crlf({"  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", "AC1009", "  9", "$DWGCODEPAGE", "  3",
            "ANSI_1252",
            // The extents are those of the points written, flat in z.
            "  9", "$EXTMIN", " 10", "  1.500000", " 20", " -0.250000", " 30", "  0.000000", "  9", "$EXTMAX", " 10",
            "12345.500000", " 20", "  0.000000", " 30", "  0.000000",
            "  0", "ENDSEC", "  0", "SECTION", "  2", "ENTITIES",
            // Polyline 0 on layer 0.
            "  0", "POLYLINE", "  8", "0", " 66", "     1", " 10", "0.0", " 20", "0.0", " 30", "0.0", "  2", "0-luff",
            " 70", "     0",
            "  0", "VERTEX", "  8", "0", " 10", "  1.500000", " 20", " -0.250000", " 30", " 0.00000000000000E+0000",
            "  0", "VERTEX", "  8", "0", " 10", "12345.500000", " 20", "  0.000000", " 30",
            " 0.00000000000000E+0000", "  0", "SEQEND",
            // Polyline 1, without points, is left out: readers refuse a
            // POLYLINE without VERTEX. Polyline 2 keeps its number, its
            // name in the ANSI code page.
            "  0", "POLYLINE", "  8", "2", " 66", "     1", " 10", "0.0", " 20", "0.0", " 30", "0.0", "  2",
            "2-caf\xe9", " 70", "     0",
            "  0", "VERTEX", "  8", "2", " 10", "  2.000000", " 20", "  0.000000", " 30", " 0.00000000000000E+0000",
            "  0", "SEQEND",
            "  0", "ENDSEC", "  0", "EOF"});
  EXPECT_EQ(readAll(file), expected);

  // Without names each polyline is named by its position.
  EcrirePolylignesDXF(list, nullptr, file);
  const std::string text = readAll(file);
  // The text " 70" directly after the value ties each search to the name of a POLYLINE, so a 0 or
  // 2 elsewhere does not match. Name 1 must be absent because that polyline has no points.
  EXPECT_NE(text.find("  2\r\n0\r\n 70\r\n"), std::string::npos);
  EXPECT_EQ(text.find("  2\r\n1\r\n 70\r\n"), std::string::npos);
  EXPECT_NE(text.find("  2\r\n2\r\n 70\r\n"), std::string::npos);
}

TEST_F(SystemToolsTest, EcrirePolylignesDXFRefusesBeforeWritingAnything) {
  t_liste_polygone_2d list;
  ajouterPolyligne(list, {{0, 0}, {1, 1}});
  ajouterPolyligne(list, {{2, 2}});
  const fs::path file = dir / "kept.dxf";
  writeFile(file, "old contents");

  // One name for two polylines.
  const std::vector<std::string> tooFew = {"only one"};
  EXPECT_THROW(EcrirePolylignesDXF(list, &tooFew, file), std::invalid_argument);
  // Written as it stands, the second name would end its value and add an end-of-file entry in the
  // middle of the drawing.
  const std::vector<std::string> lineBreak = {"a", "b\r\n  0\r\nEOF"};
  EXPECT_THROW(EcrirePolylignesDXF(list, &lineBreak, file), std::invalid_argument);
  // Added only now, so that the two refusals above cannot be due to the coordinate. The call below
  // gives no names, which leaves the coordinate as its only cause.
  ajouterPolyligne(list, {{3, std::numeric_limits<float>::infinity()}});
  EXPECT_THROW(EcrirePolylignesDXF(list, nullptr, file), std::invalid_argument);
  EXPECT_EQ(readAll(file), "old contents");
  // The old file is the only entry: none of the refused calls left a temporary file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

  // The empty list is valid, so the error comes from saving: a missing folder is not created here,
  // unlike in CopyFileByBlocks.
  EXPECT_THROW(EcrirePolylignesDXF(t_liste_polygone_2d(), nullptr, dir / "missing" / "x.dxf"), std::runtime_error);
}
