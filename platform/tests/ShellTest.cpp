/*
 * Starts real programs and judges them by what they leave behind: files made, text on pipes, exit
 * codes and their state in /proc. Other tests cover the splitting of a command text and the search
 * for user folders, which goes from the environment to the XDG file and then to a fallback.
 * Environment, working folder, account home and program folder belong to the whole process, so a
 * test that changes one resets it before later checks depend on it.
 */
#include "platform/system/Shell.h"

#include <gtest/gtest.h>

#include "platform/tests/TestSupport.h"
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using testsupport::ScopedEnv;

struct ShellTest : testsupport::WithTempFolder {
};

}  // namespace

TEST(SplitCommandParametersTest, BlanksAndQuotes) {
  using Args = std::vector<std::string>;
  // Quotes group and vanish, and do not by themselves end an argument: "a b"c becomes the single
  // argument a bc. An empty pair still yields an empty argument, an unclosed quote runs to the end
  // of the text, and nothing is expanded as a shell would do, so $HOME and *.txt stay as typed.
  const struct {
    const char* text;
    Args expected;
  } cases[] = {
      {"", {}},
      {"  \t ", {}},
      {"-pqYYa0.500000 \"/tmp/my folder/input.poly\"", {"-pqYYa0.500000", "/tmp/my folder/input.poly"}},
      {" a   b\tc ", {"a", "b", "c"}},
      {"\"a b\"c", {"a bc"}},
      {"x \"\" y", {"x", "", "y"}},
      {"\"open end", {"open end"}},
      {"$HOME *.txt C:\\dir\\f `x`", {"$HOME", "*.txt", "C:\\dir\\f", "`x`"}},
  };
  for (const auto& c : cases) EXPECT_EQ(splitCommandParameters(c.text), c.expected) << c.text;
}

TEST_F(ShellTest, ChildRunsInItsFolderWithArgumentsUntouched) {
  // A shell would run the substitution and cut the text at the semicolon. A file with exactly this
  // name can only appear if the argument reached touch as one untouched word.
  const std::string odd = "$(echo no) *; name";
  auto child = ChildProcess::start("touch", {odd}, dir);
  ASSERT_TRUE(child);
  EXPECT_TRUE(child->waitFor(5s));
  EXPECT_TRUE(child->ended());
  EXPECT_TRUE(fs::exists(dir / odd));
}

TEST_F(ShellTest, AChildTalkedToOverPipesGetsNoOtherOfOurFiles) {
  // The pipe of a first child is closed on exec: a second child started
  // meanwhile does not hold it, so the first one sees the end of its input.
  ChildPipes pipes;
  // cat keeps the shell busy until its input ends, so "end" is printed only once no process holds
  // the writing side of the pipe any more.
  auto child = ChildProcess::start("sh", {"-c", "read line; echo \"got $line\"; cat >/dev/null; echo end"}, {}, &pipes);
  ASSERT_TRUE(child);
  ASSERT_GE(pipes.toChild, 0);
  ASSERT_GE(pipes.fromChild, 0);
  auto other = ChildProcess::start("sleep", {"5"});
  ASSERT_TRUE(other);
  ASSERT_EQ(::write(pipes.toChild, "hello\n", 6), 6);
  ::close(pipes.toChild);
  std::string out;
  char buffer[64];
  // One read may bring only part of the output, so the pieces are gathered until read gives 0,
  // when the child's side is closed.
  for (ssize_t n; (n = ::read(pipes.fromChild, buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
  ::close(pipes.fromChild);
  EXPECT_EQ(out, "got hello\nend\n");
  EXPECT_TRUE(child->waitFor(5s));
  other->terminate(1s);

  ChildPipes none;
  // After a failed start both descriptors stay -1, so the caller has nothing to close.
  EXPECT_FALSE(ChildProcess::start("/nonexistent/program", {}, {}, &none));
  EXPECT_EQ(none.toChild, -1);
  EXPECT_EQ(none.fromChild, -1);
}

TEST_F(ShellTest, AnEndedChildTellsItsExitCode) {
  const struct {
    const char* program;
    std::optional<int> code;
  } cases[] = {{"true", 0}, {"false", 1}};
  for (const auto& c : cases) {
    auto child = ChildProcess::start(c.program, {});
    ASSERT_TRUE(child);
    EXPECT_TRUE(child->waitFor(5s));
    EXPECT_EQ(child->exitCode(), c.code) << c.program;
  }
  auto running = ChildProcess::start("sleep", {"5"});
  ASSERT_TRUE(running);
  // No exit code means either still running or ended by a signal; exitCode() alone does not tell
  // the two apart.
  EXPECT_EQ(running->exitCode(), std::nullopt);
  running->terminate(1s);
  EXPECT_EQ(running->exitCode(), std::nullopt) << "killed, no code of its own";
}

TEST_F(ShellTest, RelativeProgramIsTakenFromOurFolderNotTheWorkingOne) {
  fs::create_directories(dir / "bin");
  fs::create_directories(dir / "work");
  // The copy's name is not one found on the PATH, so the program can only be reached through its
  // relative path.
  fs::copy_file("/usr/bin/touch", dir / "bin" / "mytouch");
  const fs::path here = fs::current_path();
  fs::current_path(dir);
  auto child = ChildProcess::start("bin/mytouch", {"made"}, dir / "work");
  // Put back before the first ASSERT can leave the test; otherwise later tests would run from a
  // temporary folder that has been removed.
  fs::current_path(here);
  ASSERT_TRUE(child);
  EXPECT_TRUE(child->waitFor(5s));
  // The relative argument lands in work, although the program itself was found from dir: the two
  // paths are resolved against different folders.
  EXPECT_TRUE(fs::exists(dir / "work" / "made"));
}

TEST_F(ShellTest, ProgramsThatCannotStart) {
  EXPECT_FALSE(ChildProcess::start("", {}));
  EXPECT_FALSE(ChildProcess::start("no-such-program-here", {}));
  EXPECT_FALSE(ChildProcess::start((dir / "missing").string(), {}));
  EXPECT_FALSE(ChildProcess::start("true", {}, dir / "no-folder"));
  std::ofstream(dir / "plain.txt") << "not a program";
  // The file exists but is created without execute permission, so the system refuses to run it and
  // start must report that too.
  EXPECT_FALSE(ChildProcess::start((dir / "plain.txt").string(), {}));
}

TEST_F(ShellTest, DroppedRunningChildIsCollectedWhenItEnds) {
  {
    auto child = ChildProcess::start("sleep", {"0.3"});
    ASSERT_TRUE(child);
    EXPECT_FALSE(child->waitFor(0ms));
  }
  // Peek (without collecting) until we have no child left at all; a zombie
  // that nobody collects would stay listed.
  const auto deadline = std::chrono::steady_clock::now() + 3s;
  bool gone = false;
  while (!gone && std::chrono::steady_clock::now() < deadline) {
    siginfo_t info{};
    // WNOWAIT leaves an ended child uncollected and WNOHANG returns at once, so the loop only
    // watches. The call fails with ECHILD when the process has no children at all; P_ALL counts
    // those of other tests too, so none may be left over from them.
    gone = ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == -1 && errno == ECHILD;
    if (!gone) std::this_thread::sleep_for(20ms);
  }
  EXPECT_TRUE(gone);
}

TEST_F(ShellTest, UserFoldersFromTheXdgFile) {
  const fs::path home = dir / "home";
  const fs::path config = dir / "config";
  fs::create_directories(config);
  ScopedEnv setHome("HOME", home.string());
  ScopedEnv setConfig("XDG_CONFIG_HOME", config.string());

  // No file: the fallback under home.
  EXPECT_EQ(xdgUserDir("DOCUMENTS", "Documents"), home / "Documents");

  // One file mixes the forms a value can take: under $HOME, absolute and relative, with and
  // without a closing slash. Some lines end in \r\n, and the \r must not become part of a folder
  // name.
  std::ofstream(config / "user-dirs.dirs")
      << "# written by hand\r\n"
      << "XDG_DESKTOP_DIR=\"$HOME/\"\r\n"
      << "XDG_DOCUMENTS_DIR=\"$HOME/Mes documents/\"\r\n"
      << "XDG_MUSIC_DIR=\"/srv/music\"\n"
      << "XDG_VIDEOS_DIR=\"relative/not/allowed\"\n";
  EXPECT_EQ(xdgUserDir("DOCUMENTS", "Documents"), home / "Mes documents");
  EXPECT_EQ(xdgUserDir("DESKTOP", "Desktop"), home);
  EXPECT_EQ(xdgUserDir("MUSIC", "Music"), fs::path("/srv/music"));
  // The relative value is dropped, which gives the same fallback as PICTURES, for which the file
  // has no line.
  EXPECT_EQ(xdgUserDir("VIDEOS", "Videos"), home / "Videos");
  EXPECT_EQ(xdgUserDir("PICTURES", "Pictures"), home / "Pictures");

  // A relative XDG_CONFIG_HOME is ignored in favour of ~/.config.
  ScopedEnv relative("XDG_CONFIG_HOME", "config");
  // Getting "Documents" and not "Mes documents" shows that the file written above was not
  // consulted.
  EXPECT_EQ(xdgUserDir("DOCUMENTS", "Documents"), home / "Documents");
}

TEST_F(ShellTest, WithoutHomeTheAccountsHomeIsTakenOrWhatStandsForIt) {
  ScopedEnv noHome("HOME", "");
  ScopedEnv noConfig("XDG_CONFIG_HOME", std::nullopt);
  setAccountHomeFolder(dir / "account");
  EXPECT_EQ(xdgUserDir("DOCUMENTS", "Documents"), dir / "account" / "Documents");
  // An empty path clears the replacement, so the home in the user database counts again.
  setAccountHomeFolder({});
  const passwd* user = ::getpwuid(::getuid());
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(xdgUserDir("DOCUMENTS", "Documents"), fs::path(user->pw_dir) / "Documents");
}

// Every test program runs each test in a home of its own (cmake/tests): the
// suite never reads the settings of the account that runs it, even where
// the program has been used. The next test finds nothing of this one.
TEST(TestHomeTest, EveryTestRunsInAnEmptyHomeOfItsOwn) {
  ASSERT_NE(std::getenv("HOME"), nullptr);
  const fs::path home = std::getenv("HOME");
  EXPECT_TRUE(fs::is_empty(home));
  EXPECT_EQ(std::getenv("XDG_CONFIG_HOME"), nullptr);
  const passwd* user = ::getpwuid(::getuid());
  ASSERT_NE(user, nullptr);
  EXPECT_FALSE(fs::equivalent(home, user->pw_dir));
  {
    // Emptied by a test, HOME does not lead to the account's own folder.
    ScopedEnv noHome("HOME", "");
    EXPECT_NE(xdgUserDir("DOCUMENTS", "Documents"), fs::path(user->pw_dir) / "Documents");
    // Two steps up from the documents folder, past "Documents" and the replacement home, lies the
    // folder that also holds this test's home: the two homes are neighbours.
    EXPECT_EQ(xdgUserDir("DOCUMENTS", "Documents").parent_path().parent_path(), home.parent_path());
  }
  // Left behind on purpose: the next test proves something only if it runs after this one and
  // finds the file gone.
  testsupport::writeAll(home / "Documents" / "RUVazodo" / "cnfRUVazodo.xml", "x");
}

TEST(TestHomeTest, TheNextTestFindsAnEmptyHomeAgain) {
  const char* home = std::getenv("HOME");
  ASSERT_NE(home, nullptr);
  EXPECT_TRUE(fs::is_empty(home));
}

namespace {

// True while the process exists and is not a zombie waiting to be collected.
bool processRunning(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return false;
  // The command name stands in parentheses and may itself hold blanks or a ")", so the last one is
  // taken. In "812 (sh) S 1" it is at index 7 and the state letter at 9.
  const std::size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

// Gives 0 when the file is missing or holds no number; callers must reject that before using it as
// a process id.
pid_t readPid(const fs::path& file) {
  std::ifstream in(file);
  pid_t pid = 0;
  in >> pid;
  return pid;
}

}  // namespace

TEST_F(ShellTest, RunAndWaitReportsHowTheProgramEnded) {
  const struct {
    const char* script;
    bool ended;
    std::optional<int> exitCode;
  } cases[] = {
      {"exit 0", true, 0},
      {"exit 3", true, 3},
      {"kill -9 $$", true, std::nullopt},  // ended by a signal: no exit status
  };
  for (const auto& c : cases) {
    const ProgramRun run = runAndWait("/bin/sh", {"-c", c.script}, {}, 5s, false);
    EXPECT_TRUE(run.started) << c.script;
    EXPECT_EQ(run.ended, c.ended) << c.script;
    EXPECT_EQ(run.exitCode, c.exitCode) << c.script;
  }
  // A program that did not start is not reported as ended either, which keeps it apart from one
  // that ended without an exit code.
  const ProgramRun missing = runAndWait((dir / "missing").string(), {}, {}, 5s, false);
  EXPECT_FALSE(missing.started);
  EXPECT_FALSE(missing.ended);
}

TEST_F(ShellTest, AProgramPastItsLimitIsStoppedWithWhatItStarted) {
  // The shell starts a helper of its own and would outlive the limit.
  const fs::path helperPid = dir / "helper";
  const fs::path shellPid = dir / "shell";
  const auto start = std::chrono::steady_clock::now();
  // Arguments after the script become $0 and $1, so the shell writes the helper's id ($!) to the
  // first file and its own ($$) to the second, well before the 300 ms are over.
  const ProgramRun run = runAndWait(
      "/bin/sh", {"-c", "sleep 30 & echo $! > \"$0\"; echo $$ > \"$1\"; sleep 30", helperPid.string(), shellPid.string()},
      {}, 300ms, false, 50ms);
  EXPECT_TRUE(run.started);
  EXPECT_FALSE(run.ended);
  EXPECT_FALSE(run.exitCode);
  // Both sleeps last 30 s, so staying under 10 s means the run was cut short and not waited out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  for (const fs::path& file : {helperPid, shellPid}) {
    const pid_t pid = readPid(file);
    ASSERT_GT(pid, 0) << file;
    // The helper is collected by whoever adopted it: allow it a moment.
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    while (processRunning(pid) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(processRunning(pid)) << file << " still runs";
  }
}

TEST_F(ShellTest, ProgramFolderIsTheExecutablesUnlessPointedElsewhere) {
  const fs::path own = programFolder();
  EXPECT_EQ(own, fs::read_symlink("/proc/self/exe").parent_path());
  // The closing slash is dropped from the answer, and an empty path brings back the executable's
  // own folder.
  setProgramFolder(dir.string() + "/");
  EXPECT_EQ(programFolder(), dir);
  setProgramFolder({});
  EXPECT_EQ(programFolder(), own);
}
