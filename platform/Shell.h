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

// A program running beside us. Move-only. Dropping one that still runs
// leaves it running; a background thread then collects it when it ends, so
// it never stays behind as a zombie.
class ChildProcess {
 public:
  // Starts program with arguments (argv[0] is the program itself) in
  // workingFolder, or in our current folder when it is empty. A program name
  // without "/" is looked up along PATH; a relative one with "/" is taken
  // from our current folder, not the working folder. The child gets our
  // environment and standard streams, and no other open file. Nothing when
  // the program cannot be started (missing, not executable, working folder
  // missing).
  static std::optional<ChildProcess> start(const std::string& program,
                                           const std::vector<std::string>& arguments,
                                           const std::filesystem::path& workingFolder = {});

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  // Waits at most timeout (0: only looks); true once the program has ended.
  bool waitFor(std::chrono::milliseconds timeout);
  bool ended() const { return pid_ <= 0; }
  // The exit code once waitFor has seen the program end by itself; nothing
  // while it runs, or when it was killed or collected elsewhere.
  std::optional<int> exitCode() const { return exitCode_; }
  // Asks the program to end (SIGTERM), kills it when it is still running
  // after `grace`, and collects it.
  void terminate(std::chrono::milliseconds grace);

 private:
  explicit ChildProcess(pid_t pid) : pid_(pid) {}
  void release() noexcept;

  pid_t pid_;  // 0 once the program has ended and been collected
  std::optional<int> exitCode_;
};

// The XDG user folder `XDG_<name>_DIR` ("DOCUMENTS", "DESKTOP") from
// user-dirs.dirs in $XDG_CONFIG_HOME (default ~/.config); when it is not
// listed there, the home folder joined with fallback ("Documents"). No
// trailing "/". The folder is not created.
std::filesystem::path xdgUserDir(std::string_view name, std::string_view fallback);
