/*
 * Replaces files without leaving half-written ones, and sets unreadable ones aside. saveFileSafely
 * writes a hidden temporary, gives it permissions, flushes it to disk and only then renames it
 * over the target; once the temporary exists, each failure path removes it before fail throws.
 * keepFileAside tries numbered names until renameWithoutReplacing finds a free one, with errno
 * telling a taken name from a real failure.
 */
#include "platform/SafeSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void fail(const std::filesystem::path& file, const char* what, int err) {
  throw std::runtime_error("Cannot save \"" + file.string() + "\": " + what + ": " + std::strerror(err));
}

// Renames without ever replacing an existing file; false with errno EEXIST
// when `to` is taken.
bool renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without no-replace renames: a hard link fails on a taken name.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

}  // namespace

void saveFileSafely(const std::filesystem::path& file, std::string_view bytes) {
  // A bare name has no parent path, so "." stands in. The temporary must share the target's folder
  // because rename cannot cross file systems.
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  std::string hidden = ".";
  hidden += file.filename().string();
  hidden += ".XXXXXX";
  std::string pattern = (folder / hidden).string();
  // mkstemp fills in the X's in place, so pattern holds the real name from here on.
  const int fd = mkstemp(pattern.data());
  if (fd < 0) fail(file, "cannot create a temporary file", errno);

  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved first, since close and unlink may overwrite errno.
      const int err = errno;
      ::close(fd);
      ::unlink(pattern.c_str());
      fail(file, "write failed", err);
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  // Keep the permissions of the file being replaced; a new file gets the
  // usual ones, not mkstemp's 0600.
  struct stat old {};
  if (::stat(file.c_str(), &old) == 0) {
    ::fchmod(fd, old.st_mode & 07777);
  } else {
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives
    // 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  const bool synced = ::fsync(fd) == 0;
  // Kept because close runs even after a failed fsync and may change errno.
  const int syncErr = errno;
  const bool closed = ::close(fd) == 0;
  if (!synced || !closed) {
    const int err = synced ? errno : syncErr;
    ::unlink(pattern.c_str());
    fail(file, "write failed", err);
  }
  if (std::rename(pattern.c_str(), file.c_str()) != 0) {
    const int err = errno;
    ::unlink(pattern.c_str());
    fail(file, "cannot replace the file", err);
  }
}

std::filesystem::path keepFileAside(const std::filesystem::path& file) {
  constexpr int maxTries = 1000;
  for (int n = 1; n <= maxTries; ++n) {
    std::string suffix = ".corrupt";
    // The first try has no number, the second is ".corrupt-2", the last ".corrupt-1000".
    if (n > 1) {
      char digits[16];
      suffix += '-';
      suffix.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
    }
    std::filesystem::path aside = file;
    aside += suffix;
    if (renameWithoutReplacing(file, aside)) return aside;
    if (errno != EEXIST) {
      const int err = errno;
      throw std::runtime_error("Cannot keep \"" + file.string() + "\" aside: " + std::strerror(err));
    }
  }
  throw std::runtime_error("Cannot keep \"" + file.string() + "\" aside: too many set-aside copies");
}
