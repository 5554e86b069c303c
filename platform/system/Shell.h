#pragma once
// The operating system's process and user-folder services as this system
// uses them: programs run from an argument vector (never through a shell),
// and the XDG user folders.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Splits a one-string parameter list into arguments: blanks (space, tab)
// separate arguments; a double-quoted stretch keeps its blanks and loses its
// quotes ("a b"c is one argument a bc; "" is an empty argument); an
// unclosed quote runs to the end. Nothing else is special: no variables, no
// wildcards, backslashes are plain characters.
std::vector<std::string> splitCommandParameters(std::string_view parameters);

// Our ends of the pipes to a child's standard input and output; -1 for a
// stream the child shares with us. Each end is closed on exec, so no other
// program we start inherits it; the caller closes them.
struct ChildPipes {
  int toChild = -1;    // write end: the child's standard input
  int fromChild = -1;  // read end: the child's standard output
};

// A program running beside us. Move-only. Dropping one that still runs
// leaves it running; a background thread then collects it when it ends, so
// it never stays behind as a zombie. The program leads a process group of
// its own, so that stopping it also stops whatever it started.
class ChildProcess {
 public:
  // Starts program with arguments (argv[0] is the program itself) in
  // workingFolder, or in our current folder when it is empty. A program name
  // without "/" is looked up along PATH; a relative one with "/" is taken
  // from our current folder, not the working folder. The child gets our
  // environment and standard streams, and no other open file. Nothing when
  // the program cannot be started (missing, not executable, working folder
  // missing). With `pipes`, the child's standard input and output are pipes
  // whose other ends are put there (left at -1 when the start fails).
  static std::optional<ChildProcess> start(const std::string& program,
                                           const std::vector<std::string>& arguments,
                                           const std::filesystem::path& workingFolder = {},
                                           ChildPipes* pipes = nullptr);

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  // Waits at most timeout (0: only looks); true once the program has ended.
  bool waitFor(std::chrono::milliseconds timeout);
  bool ended() const { return pid_ <= 0; }
  // The program's process id, which is also its process group's; 0 once it
  // has ended and been collected.
  pid_t pid() const { return pid_; }
  // The program's exit status once it has ended by itself through exit;
  // nothing while it runs, when a signal ended it, or after terminate().
  std::optional<int> exitCode() const { return exitCode_; }
  // Asks the program and its process group to end (SIGTERM), kills what is
  // left of the group after `grace` (SIGKILL), and collects the program.
  void terminate(std::chrono::milliseconds grace);

 private:
  explicit ChildProcess(pid_t pid) : pid_(pid) {}
  void release() noexcept;

  pid_t pid_;  // 0 once the program has ended and been collected
  std::optional<int> exitCode_;
};

// How a run of runAndWait went.
struct ProgramRun {
  bool started = false;
  bool ended = false;               // ended within the time limit
  std::optional<int> exitCode;      // as ChildProcess::exitCode, once ended
};

// Starts program (as ChildProcess::start) and waits for it in steps of
// `step`, running processPendingMessages() after each step when
// pumpMessages is set. With a time limit, a program still running once more
// than the limit has passed is stopped with terminate() (a second of grace):
// nothing started here runs on unseen.
ProgramRun runAndWait(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& workingFolder,
                      std::optional<std::chrono::milliseconds> timeLimit, bool pumpMessages,
                      std::chrono::milliseconds step = std::chrono::milliseconds(200));

// The folder of the running program's executable (the working folder when
// it cannot be found), without a trailing "/". The helper programs and
// libraries the program starts or loads by absolute path lie there.
std::filesystem::path programFolder();
// Points programFolder() at another folder (tests, an installed layout);
// an empty path goes back to the executable's folder.
void setProgramFolder(const std::filesystem::path& folder);

// The XDG user folder `XDG_<name>_DIR` ("DOCUMENTS", "DESKTOP") from
// user-dirs.dirs in $XDG_CONFIG_HOME (default ~/.config); when it is not
// listed there, the home folder joined with fallback ("Documents"). No
// trailing "/". The folder is not created. The home folder is $HOME, or the
// account's (its password-file entry) when HOME is unset or empty.
std::filesystem::path xdgUserDir(std::string_view name, std::string_view fallback);
// Stands in for the account's home folder of the password file (tests, so
// that no test reaches the files of the account that runs it); an empty
// path goes back to the password file.
void setAccountHomeFolder(const std::filesystem::path& folder);
