/*
 * Starts programs directly from an argument list, waits for or stops them, and locates the
 * program's and the user's folders. ChildProcess::start() spawns the child in its own process
 * group; waitFor(), terminate() and release() all collect it through collect(), and pid_ drops to
 * 0 so that an ID the system may reuse is not signalled later. runAndWait() builds on these,
 * alternating short waits with message pumping. The folder functions consult process-wide
 * overrides, which are plain statics without locking.
 */
#include "platform/system/Shell.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <utility>

#include "platform/system/MessagePump.h"

extern char** environ;

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
// Used for trimming configuration lines, where it also drops the "\r" of a CRLF ending. Command
// parameters split on isBlank() only, so a line break there stays inside its argument.
bool isSpace(char c) { return isBlank(c) || c == '\r' || c == '\n'; }

// Polling step of a wait: short enough that an ended program is noticed at
// once, long enough not to spin.
constexpr std::chrono::milliseconds kPollStep{10};
// What a program past its time limit gets to end by itself.
constexpr std::chrono::milliseconds kTerminateGrace{1000};

// Collects an ended child. True when it has ended (or is no longer ours);
// status then holds its exit status when it ended through exit.
bool collect(pid_t pid, bool block, std::optional<int>* status = nullptr) {
  for (;;) {
    int raw = 0;
    const pid_t r = ::waitpid(pid, &raw, block ? 0 : WNOHANG);
    if (r == pid) {
      if (status != nullptr && WIFEXITED(raw)) *status = WEXITSTATUS(raw);
      return true;
    }
    // waitpid gives 0 only with WNOHANG, when the child is still running; a blocking call
    // interrupted by a signal is retried below.
    if (r == 0) return false;
    if (errno == EINTR) continue;
    return true;  // ECHILD: someone else collected it
  }
}

// True once the child has ended, without collecting it: its process ID (and
// so its group's) stays ours until it is collected.
bool endedWithoutCollecting(pid_t pid) {
  // Zeroed first because waitid succeeds with WNOHANG even when nothing has ended, and si_pid must
  // then read 0 rather than leftover bytes. Errors other than EINTR count as ended, so a caller's
  // polling loop does not sit out its whole time.
  siginfo_t info{};
  if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return errno != EINTR;
  return info.si_pid == pid;
}

std::filesystem::path& programFolderOverride() {
  static std::filesystem::path folder;
  return folder;
}

// Ties the two spawn objects to a scope, so that each early return in start() destroys them.
// Copying is off because a copy would destroy the same objects twice.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// Both ends of a pipe, closed unless released.
struct Pipe {
  int ends[2] = {-1, -1};
  bool open() { return ::pipe2(ends, O_CLOEXEC) == 0; }
  // Hands one end to the caller and leaves -1 behind, which the destructor skips.
  int release(int end) { return std::exchange(ends[end], -1); }
  ~Pipe() {
    for (const int fd : ends)
      if (fd >= 0) ::close(fd);
  }
};

std::filesystem::path& accountHomeOverride() {
  static std::filesystem::path folder;
  return folder;
}

std::string homeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (!accountHomeOverride().empty()) return accountHomeOverride().string();
  if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr) {
    return user->pw_dir;
  }
  return "/";
}

std::string trimmed(std::string_view s) {
  // For a text of whitespace only, first is the end and last is the beginning, so the comparison
  // below gives an empty string instead of a reversed range.
  const auto first = std::find_if_not(s.begin(), s.end(), isSpace);
  const auto last = std::find_if_not(s.rbegin(), s.rend(), isSpace).base();
  return first < last ? std::string(first, last) : std::string();
}

// The value of one user-dirs.dirs line: "$HOME/..." or an absolute path,
// double-quoted, with backslash escapes. Nothing when it is neither.
std::optional<std::string> userDirValue(std::string_view quoted, const std::string& home) {
  if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return std::nullopt;
  quoted = quoted.substr(1, quoted.size() - 2);
  std::string value;
  for (std::size_t i = 0; i < quoted.size(); ++i) {
    if (quoted[i] == '\\' && i + 1 < quoted.size()) ++i;
    value += quoted[i];
  }
  if (value == "$HOME") return home;
  // substr(5) drops "$HOME" but keeps the slash: with home "/home/u", "$HOME/Docs" becomes
  // "/home/u/Docs".
  if (value.starts_with("$HOME/")) return home + value.substr(5);
  if (value.starts_with("/")) return value;
  return std::nullopt;
}

std::filesystem::path withoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::vector<std::string> splitCommandParameters(std::string_view parameters) {
  std::vector<std::string> arguments;
  std::string current;
  // Tells an empty argument from no argument: a quote sets it without adding a character, so "" is
  // still pushed, while a run of blanks pushes nothing. For example, a "b c"d "" gives three
  // arguments: a, then b cd, then an empty one.
  bool inArgument = false;
  bool quoted = false;
  for (const char c : parameters) {
    if (c == '"') {
      quoted = !quoted;
      inArgument = true;
    } else if (isBlank(c) && !quoted) {
      if (inArgument) arguments.push_back(std::move(current));
      // Gives the moved-from string a known empty state before it collects the next argument.
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (inArgument) arguments.push_back(std::move(current));
  return arguments;
}

std::optional<ChildProcess> ChildProcess::start(const std::string& program,
                                                const std::vector<std::string>& arguments,
                                                const std::filesystem::path& workingFolder,
                                                ChildPipes* pipes) {
  if (program.empty()) return std::nullopt;
  std::string file = program;
  if (!workingFolder.empty() && file.find('/') != std::string::npos && file.front() != '/') {
    std::error_code ec;
    // The child changes folder before the program is executed, which would give a relative path a
    // new meaning. Resolving it here keeps it tied to our folder: "bin/tool" started from /work
    // becomes /work/bin/tool whatever the working folder is.
    file = std::filesystem::absolute(file, ec).string();
    if (ec) return std::nullopt;
  }

  SpawnSetup setup;
  if (!workingFolder.empty() &&
      posix_spawn_file_actions_addchdir_np(&setup.actions, workingFolder.c_str()) != 0) {
    return std::nullopt;
  }
  // File actions run in the order they were added, so the pipe ends reach descriptors 0 and 1
  // before the closing of everything from 3 up. Both pipes are closed by their destructors on each
  // return, apart from the ends released to the caller after a successful start.
  Pipe input;
  Pipe output;
  if (pipes != nullptr &&
      (!input.open() || !output.open() ||
       posix_spawn_file_actions_adddup2(&setup.actions, input.ends[0], STDIN_FILENO) != 0 ||
       posix_spawn_file_actions_adddup2(&setup.actions, output.ends[1], STDOUT_FILENO) != 0)) {
    return std::nullopt;
  }
  // Only the standard streams go to the child.
  if (posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3) != 0) return std::nullopt;
  // A clean signal state: nothing blocked, broken pipes fatal as usual.
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&setup.attributes, &none);
  posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
  // A process group of its own: stopping the program reaches what it started.
  posix_spawnattr_setpgroup(&setup.attributes, 0);
  posix_spawnattr_setflags(&setup.attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  std::vector<char*> argv;
  // Two extra places: the program name in front and the null pointer that ends the list. The
  // entries point into file and arguments, which must stay unchanged until the spawn call returns.
  argv.reserve(arguments.size() + 2);
  argv.push_back(const_cast<char*>(file.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  if (posix_spawnp(&pid, file.c_str(), &setup.actions, &setup.attributes, argv.data(), environ) != 0) {
    return std::nullopt;
  }
  if (pipes != nullptr) {
    // Only our ends leave this function. The child's ends close here on return; if our copy of its
    // output's write end stayed open, reading fromChild would never reach end of file.
    pipes->toChild = input.release(1);
    pipes->fromChild = output.release(0);
  }
  return ChildProcess(pid);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, 0)), exitCode_(std::exchange(other.exitCode_, std::nullopt)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    release();
    pid_ = std::exchange(other.pid_, 0);
    exitCode_ = std::exchange(other.exitCode_, std::nullopt);
  }
  return *this;
}

ChildProcess::~ChildProcess() { release(); }

void ChildProcess::release() noexcept {
  if (pid_ <= 0) return;
  // pid_ is cleared first, so the object is already detached whatever happens next. A child that
  // has ended is collected at once; otherwise the thread takes a copy of the ID, since this object
  // may be gone long before the program ends.
  const pid_t pid = std::exchange(pid_, 0);
  if (collect(pid, false)) return;
  try {
    std::thread([pid] { collect(pid, true); }).detach();
  } catch (...) {
    // No thread to spare: the ended program stays a zombie until we exit.
  }
}

bool ChildProcess::waitFor(std::chrono::milliseconds timeout) {
  if (ended()) return true;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Looking comes before the deadline check, so a timeout of 0 still notices a program that has
    // ended.
    if (collect(pid_, false, &exitCode_)) {
      pid_ = 0;
      return true;
    }
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return false;
    // The last sleep is cut to the time left: a timeout of 25 ms sleeps about 10, 10 and 5 ms.
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, kPollStep));
  }
}

void ChildProcess::terminate(std::chrono::milliseconds grace) {
  if (ended()) return;
  // The program is not collected before the group is killed, so its ID
  // cannot have passed to another process meanwhile.
  ::kill(-pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + grace;
  // Ends early once the program itself has ended, but other members of its group may live on,
  // which is why the SIGKILL below is sent in either case.
  while (!endedWithoutCollecting(pid_) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kPollStep);
  }
  ::kill(-pid_, SIGKILL);
  // Blocking is acceptable here because the program has just been sent SIGKILL or has already
  // ended. Clearing pid_ makes ended() true.
  collect(std::exchange(pid_, 0), true);
  exitCode_.reset();
}

ProgramRun runAndWait(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& workingFolder,
                      std::optional<std::chrono::milliseconds> timeLimit, bool pumpMessages,
                      std::chrono::milliseconds step) {
  ProgramRun run;
  std::optional<ChildProcess> child = ChildProcess::start(program, arguments, workingFolder);
  if (!child) return run;
  run.started = true;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    // Returns before the step is over when the program ends. The result is acted on only after the
    // pump has run, so messages are processed at least once even for a very short program.
    const bool ended = child->waitFor(step);
    if (pumpMessages) processPendingMessages();
    if (ended) {
      run.ended = true;
      run.exitCode = child->exitCode();
      return run;
    }
    // Tested only between steps and after the ended check, so a run can exceed its limit: with 200
    // ms steps and a limit of 500 ms, the program is stopped at about 600 ms, and one that ends
    // during that last step still counts as ended. Time spent in the pump counts too.
    if (timeLimit && std::chrono::steady_clock::now() - start > *timeLimit) {
      child->terminate(kTerminateGrace);
      return run;
    }
  }
}

std::filesystem::path programFolder() {
  if (!programFolderOverride().empty()) return programFolderOverride();
  std::error_code ec;
  // On Linux this link names the running executable, so the result does not depend on the working
  // folder or on how the program was called.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return exe.parent_path();
  return std::filesystem::current_path(ec);
}

void setProgramFolder(const std::filesystem::path& folder) {
  std::string text = folder.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  programFolderOverride() = text;
}

void setAccountHomeFolder(const std::filesystem::path& folder) { accountHomeOverride() = folder; }

std::filesystem::path xdgUserDir(std::string_view name, std::string_view fallback) {
  const std::string home = homeFolder();
  // A relative XDG_CONFIG_HOME is invalid and ignored.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const std::filesystem::path config =
      xdg != nullptr && xdg[0] == '/' ? std::filesystem::path(xdg) : std::filesystem::path(home) / ".config";
  const std::string key = "XDG_" + std::string(name) + "_DIR";
  std::optional<std::string> found;
  std::ifstream in(config / "user-dirs.dirs");
  for (std::string line; std::getline(in, line);) {
    const std::string entry = trimmed(line);
    const std::size_t equals = entry.find('=');
    if (entry.empty() || entry.front() == '#' || equals == std::string::npos) continue;
    // Spaces around the key are trimmed before comparing, and the match is exact and
    // case-sensitive: name "DESKTOP" finds only XDG_DESKTOP_DIR.
    if (trimmed(std::string_view(entry).substr(0, equals)) != key) continue;
    // The last valid line for a key wins, as when the file is sourced.
    if (auto value = userDirValue(trimmed(std::string_view(entry).substr(equals + 1)), home)) {
      found = std::move(value);
    }
  }
  // Reached when the file is missing or unreadable too, since the loop then reads no line, and
  // when each entry for the key was rejected by userDirValue().
  if (!found) found = (std::filesystem::path(home) / fallback).string();
  return withoutTrailingSlash(*found);
}
