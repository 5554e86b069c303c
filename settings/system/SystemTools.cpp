/*
 * Puts Linux system calls and the program's own dialogs, message pump and child processes behind
 * free functions. Writing a file's content follows one pattern: the output is built in memory or
 * in a temporary file and the target file is replaced last, so an exception on the way leaves it
 * as it was. Two things outlive a call: the random generator and the list of watched openers.
 * openOrSay adds to that list and PollShellOpenings removes from it, so an opener that fails after
 * starting is told only by a later poll. Loops that pump messages can be re-entered, which decides
 * the order of some steps.
 */
#include "settings/system/SystemTools.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <string_view>
#include <utility>

#include "geometry/text/TextTools.h"
#include "geometry/dxf/kv_dxfMinimal.h"
#include "platform/files/Codepage.h"
#include "platform/system/MessagePump.h"
#include "platform/files/SafeSave.h"
#include "platform/system/Shell.h"

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

namespace {

// Also the end-of-file test of CopyFileByBlocks: a block that comes back shorter than this is
// taken as the last one.
constexpr std::size_t kCopyBlock = 8192;
constexpr std::chrono::milliseconds kWaitStep{200};
// Short, so that ShellExecuteAndWait returns to the pending messages and to the termination check
// about every 10 ms.
constexpr std::chrono::milliseconds kShellPollStep{10};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string trimmed(std::string_view s) {
  const auto first = std::find_if_not(s.begin(), s.end(), isBlank);
  // base() of the reverse search points one past the last character that is not blank: " a " gives
  // first = 1 and last = 2. For a text of blanks alone first is the end and last the beginning, so
  // the comparison below yields an empty text instead of an inverted range.
  const auto last = std::find_if_not(s.rbegin(), s.rend(), isBlank).base();
  return first < last ? std::string(first, last) : std::string();
}

bool isFile(const fs::path& p) {
  std::error_code ec;
  const fs::file_status status = fs::status(p, ec);
  // Links are followed, and whatever exists without being a folder counts, a device or a pipe
  // included. A lookup that fails gives false, not an exception.
  return !ec && fs::exists(status) && !fs::is_directory(status);
}

// A file descriptor that closes itself.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now and says whether the close succeeded.
  bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_;
};

// The temporary file a copy goes to; removed unless it was renamed.
struct TemporaryTarget {
  std::string path;
  Fd fd;
  bool renamed = false;
  ~TemporaryTarget() {
    // Runs before fd is destroyed, so the name may go while the descriptor is still open, which
    // Unix allows. After a rename the name no longer belongs to this copy and must be left alone.
    if (!path.empty() && !renamed) ::unlink(path.c_str());
  }
};

// Reads until the block is full or the file ends; -1 on a read error.
ssize_t readBlock(int fd, char* block, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    // One read may deliver less than was asked without being at the end of the file. Going on
    // until the block is full is what lets the caller take a short block as the end.
    const ssize_t n = ::read(fd, block + got, size - got);
    if (n == 0) break;
    if (n < 0) {
      // A signal interrupted the call before any data came; the same position is read again.
      if (errno == EINTR) continue;
      return -1;
    }
    got += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write may take only a part: if 5000 of 8192 bytes are taken, the next round offers the
    // remaining 3192.
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool sameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  // Compares the files themselves, so links to one file are recognised. It cannot answer when a
  // file is missing; the resolved paths are compared then.
  if (fs::equivalent(a, b, ec)) return true;
  const fs::path ca = fs::weakly_canonical(a, ec);
  if (ec) return false;
  const fs::path cb = fs::weakly_canonical(b, ec);
  return !ec && ca == cb;
}

// The permissions a replacing copy keeps: those of the file it replaces, or
// the usual ones of a new file.
mode_t modeForTarget(const fs::path& target) {
  struct stat old {};
  // The mask keeps the permission bits with set-user, set-group and sticky, and drops the file
  // type that st_mode also holds.
  if (::stat(target.c_str(), &old) == 0) return old.st_mode & 07777;
  // The process mask can only be read by setting it, so it is put back at once. A mask of 022
  // gives a new file 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

Clock::time_point toTimePoint(const statx_timestamp& t) {
  return Clock::time_point(std::chrono::duration_cast<Clock::duration>(
      std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec)));
}

timespec toTimespec(Clock::time_point t) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch());
  // Rounds down rather than towards zero because tv_nsec must lie from 0 to 999999999. A time 0.25
  // s before the epoch becomes -1 s and 750000000 ns; truncating would give a negative nanosecond
  // part.
  const auto s = std::chrono::floor<std::chrono::seconds>(ns);
  timespec out{};
  out.tv_sec = static_cast<time_t>(s.count());
  out.tv_nsec = static_cast<long>((ns - s).count());
  return out;
}

std::string unquoted(const std::string& program) {
  // The length check keeps a lone quote, which is both first and last character, from making
  // size() - 2 wrap around.
  if (program.size() >= 2 && program.front() == '"' && program.back() == '"') {
    return program.substr(1, program.size() - 2);
  }
  return program;
}

}  // namespace

void EcrirePolylignesDXF(const t_liste_polygone_2d& polylignes, const std::vector<std::string>* noms,
                         const fs::path& fileName) {
  const int count = polylignes.Count();
  // Surplus names are accepted and stay unused; only a shortage is refused.
  if (noms != nullptr && static_cast<std::size_t>(count) > noms->size()) {
    throw std::invalid_argument("EcrirePolylignesDXF: " + std::to_string(noms->size()) + " names for " +
                                std::to_string(count) + " polylines: no DXF file written");
  }
  // The whole document grows in this object. Nothing reaches the disk before saveFileSafely, so
  // the exceptions thrown in the loop cost no existing file.
  t_dxfMinimal dxf(false);
  for (int i = 0; i < count; ++i) {
    const std::string layer = std::to_string(i);
    std::string name = layer;
    if (noms != nullptr) {
      const std::string& n = (*noms)[static_cast<std::size_t>(i)];
      if (n.find_first_of("\r\n") != std::string::npos) {
        throw std::invalid_argument("EcrirePolylignesDXF: name " + layer +
                                    " holds a line break: no DXF file written");
      }
      name += "-" + utf8ToWindows1252(n);
    }
    dxf.debutPolyligne(layer, {"  2", name});
    const t_polygone_2d& poly = polylignes.GET_element(i);
    for (int k = 0; k < poly.Count(); ++k) {
      dxf.sommet(layer, coordonneeDxfVerifiee(poly[k].x, i, k), coordonneeDxfVerifiee(poly[k].y, i, k),
                 zeroDxf());
    }
    dxf.finPolyligne();
  }
  saveFileSafely(fileName, dxf.terminer());
}

bool IsInternetConnected(std::uint32_t& flags) {
  flags = 0;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return false;
  bool connected = false;
  for (const ifaddrs* i = list; i != nullptr && !connected; i = i->ifa_next) {
    // getifaddrs also lists interfaces that have no address, with a null pointer here.
    if (i->ifa_addr == nullptr) continue;
    const int family = i->ifa_addr->sa_family;
    // Linux lists link-level entries beside the IP ones, so the address family has to be checked
    // as well as the flags.
    connected = (family == AF_INET || family == AF_INET6) && (i->ifa_flags & IFF_UP) != 0 &&
                (i->ifa_flags & IFF_LOOPBACK) == 0;
  }
  ::freeifaddrs(list);
  return connected;
}

ModalResult MessageDlgWithButtons(const std::string& message, MsgDlgType type,
                                  const MsgDlgButtons& buttons, const std::vector<int>& widths,
                                  const std::vector<std::string>& captions) {
  return dialogs().messageDialog(MessageDialogRequest{message, type, buttons, widths, captions});
}

std::string RandomDigits(int n) {
  // One generator serves all calls, so successive calls continue a single sequence instead of
  // starting again from a new seed.
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<int> digit(0, 9);
  std::string digits;
  for (int i = 0; i < n; ++i) digits += static_cast<char>('0' + digit(generator));
  return digits;
}

std::string GetSpecialFolderPath(int folder) {
  switch (folder) {
    case 0: return xdgUserDir("DESKTOP", "Desktop").string();
    case 5: return xdgUserDir("DOCUMENTS", "Documents").string();
    default: return {};
  }
}

std::string GetEnvVar(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  // A std::string must not be built from a null pointer. An unset variable and one set to nothing
  // look the same to the caller.
  return value != nullptr ? value : std::string();
}

bool FileExistsInPath(const std::string& fileName) {
  std::string name = fileName;
  std::replace(name.begin(), name.end(), '\\', '/');
  if (name.empty()) return false;
  if (isFile(name)) return true;
  if (name.front() == '/') return false;
  const std::string path = trimmed(GetEnvVar("PATH"));
  std::size_t from = 0;
  // For "a:b" the parts end at 1 and 3. After the last part find() returns npos, min() turns it
  // into the size, and from becomes size + 1, which ends the loop.
  while (from <= path.size()) {
    const std::size_t to = std::min(path.find(':', from), path.size());
    std::string folder = trimmed(std::string_view(path).substr(from, to - from));
    from = to + 1;
    if (folder.empty()) continue;
    if (folder.back() != '/') folder += '/';
    if (isFile(folder + name)) return true;
  }
  return false;
}

bool ExecuteAndWait(const std::string& program, const std::vector<std::string>& parameters,
                    int /*showMode*/, int timeLimitMs, bool useTimeLimit, bool pumpMessages,
                    const std::string& workingFolder) {
  // Left empty, it means no limit, and timeLimitMs is then not looked at.
  std::optional<std::chrono::milliseconds> limit;
  if (useTimeLimit) limit = std::chrono::milliseconds(timeLimitMs);
  return runAndWait(unquoted(program), parameters, workingFolder, limit, pumpMessages, kWaitStep).ended;
}

std::int64_t CopyFileByBlocks(const fs::path& source, const fs::path& target) {
  processPendingMessages();
  std::error_code ec;
  // Made absolute first, so that a bare name gets a parent folder and the later rename does not
  // depend on the current folder, which pumped events could change.
  const fs::path full = fs::absolute(target, ec);
  if (ec) throw CopyFileError("Cannot create file " + target.string());
  if (sameFile(source, full)) return 0;
  fs::create_directories(full.parent_path(), ec);  // a failure shows when creating the file

  Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  struct stat sourceStatus {};
  // Opening a folder for reading succeeds on Linux, so it has to be refused by its type.
  if (!in.valid() || ::fstat(in.get(), &sourceStatus) != 0 || S_ISDIR(sourceStatus.st_mode)) {
    throw CopyFileError("Cannot open file " + source.string());
  }

  // The temporary file lies in the target's own folder because rename does not cross file systems.
  // mkostemp needs the six X at the end and overwrites them in pattern with the name it chose.
  std::string pattern = (full.parent_path() / ("." + full.filename().string() + ".XXXXXX")).string();
  const int outFd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (outFd < 0) throw CopyFileError("Cannot create file " + target.string());
  // From here on an exception removes the temporary file. mkostemp creates it readable and
  // writable by the owner alone, so its mode is set before the content comes.
  TemporaryTarget out{pattern, Fd(outFd)};
  ::fchmod(out.fd.get(), modeForTarget(full));

  std::vector<char> block(kCopyBlock);
  std::int64_t total = 0;
  for (;;) {
    processPendingMessages();
    const ssize_t n = readBlock(in.get(), block.data(), block.size());
    if (n < 0) throw CopyFileError("Cannot read file " + source.string());
    total += n;
    if (!writeAll(out.fd.get(), block.data(), static_cast<std::size_t>(n))) {
      throw CopyFileError("Cannot write file " + target.string());
    }
    // A source of exactly 8192 bytes needs a second round, which reads and writes 0 bytes and ends
    // here.
    if (static_cast<std::size_t>(n) < kCopyBlock) break;
  }
  // Write errors may show up only at fsync or close, so both are checked, and the close happens
  // even after a failed fsync. Both come before the rename, so the target is not replaced by
  // content that failed to reach the disk.
  const bool synced = ::fsync(out.fd.get()) == 0;
  if (!out.fd.close() || !synced) throw CopyFileError("Cannot write file " + target.string());
  if (::rename(out.path.c_str(), full.c_str()) != 0) {
    throw CopyFileError("Cannot create file " + target.string());
  }
  out.renamed = true;
  return total;
}

bool GetFileDateTime(const fs::path& fileName, Clock::time_point& dateTime, int selector) {
  dateTime = Clock::time_point{};
  struct statx info {};
  const unsigned wanted = STATX_BTIME | STATX_CTIME | STATX_MTIME | STATX_ATIME;
  if (::statx(AT_FDCWD, fileName.c_str(), AT_STATX_SYNC_AS_STAT, wanted, &info) != 0) return false;
  switch (selector) {
    case 0:
      // statx marks in stx_mask the fields it filled; the birth time counts only when its bit is
      // there.
      dateTime = toTimePoint((info.stx_mask & STATX_BTIME) != 0 ? info.stx_btime : info.stx_ctime);
      return true;
    case 1: dateTime = toTimePoint(info.stx_mtime); return true;
    case 2: dateTime = toTimePoint(info.stx_atime); return true;
    default: return false;
  }
}

bool SetFileDateTime(const fs::path& fileName, int selector, Clock::time_point dateTime) {
  // O_NONBLOCK keeps the open from hanging on a pipe that nobody reads.
  Fd file(::open(fileName.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!file.valid()) return false;
  // UTIME_OMIT tells futimens to leave that time unchanged, so only the entry filled by the switch
  // takes effect.
  timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};  // access, write
  switch (selector) {
    case 1: times[1] = toTimespec(dateTime); break;
    case 2: times[0] = toTimespec(dateTime); break;
    default: return false;
  }
  return ::futimens(file.get(), times) == 0;
}

namespace {

std::optional<ChildProcess> startOpener(const std::string& fileName) {
  if (fileName.empty()) return std::nullopt;
  // A name starting with "-" would be read as an option of the opener.
  const std::string argument = fileName.front() == '-' ? "./" + fileName : fileName;
  return ChildProcess::start("xdg-open", {argument});
}

}  // namespace

void ShellExecuteAndWait(const std::string& fileName, const std::string& /*parameters*/, bool wait) {
  std::optional<ChildProcess> opener = startOpener(fileName);
  if (!opener || !wait) return;
  // Events run before each wait, so an event that ends the application is noticed after at most
  // one further step of 10 ms. The opener may then still be running.
  while (!applicationTerminating()) {
    processPendingMessages();
    if (opener->waitFor(kShellPollStep)) return;
  }
}

namespace {

// An opener started by ShellOpenFileOrSayWhere or ShellOpenAddressOrSayWhere,
// watched until it ends; `failure` is what the user hears when no program
// opened the file or the address.
struct t_watchedOpening {
  ChildProcess opener;
  std::string failure;
};

std::vector<t_watchedOpening>& watchedOpenings() {
  static std::vector<t_watchedOpening> openings;
  return openings;
}

void openOrSay(const std::string& target, std::string failure) {
  std::optional<ChildProcess> opener = startOpener(target);
  if (!opener) {
    dialogs().showMessage(failure);
    return;
  }
  watchedOpenings().push_back({std::move(*opener), std::move(failure)});
}

}  // namespace

void ShellOpenFileOrSayWhere(const std::filesystem::path& file, const std::string& what) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    dialogs().showMessage(what + " could not be shown: the file " + file.string() + " does not exist.");
    return;
  }
  openOrSay(file.string(), what + " could not be shown: no program opened it. The file is " + file.string());
}

void ShellOpenAddressOrSayWhere(const std::string& address, const std::string& what) {
  openOrSay(address, what + " could not be shown: no program opened it. The address is " + address);
}

int PollShellOpenings() {
  std::vector<t_watchedOpening>& openings = watchedOpenings();
  // The texts are copied out first because showing a message can run events that call this
  // function again or add an opener, which would invalidate the iterator over the list.
  std::vector<std::string> failures;
  for (auto it = openings.begin(); it != openings.end();) {
    if (it->opener.waitFor(std::chrono::milliseconds(0))) {
      // An opener that ended without giving an exit code is not reported.
      if (it->opener.exitCode().value_or(0) != 0) failures.push_back(it->failure);
      it = openings.erase(it);
    } else {
      ++it;
    }
  }
  const int left = static_cast<int>(openings.size());
  // The list is settled before a message runs the window's events again.
  for (const std::string& failure : failures) dialogs().showMessage(failure);
  return left;
}
