#include "platform/files/SafeSave.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

// The longest name a folder entry may have on the usual file systems.
constexpr std::size_t kNameMax = 255;

[[noreturn]] void refuse(const std::filesystem::path& file, const std::string& why) {
  throw std::runtime_error("Cannot save \"" + file.string() + "\": " + why);
}

[[noreturn]] void fail(const std::filesystem::path& file, const char* what, int err) {
  refuse(file, std::string(what) + ": " + std::strerror(err));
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

// ".~" + 8 hex digits of the file's name + ".": every temporary of one file
// starts so, whatever the length of its name.
std::string temporaryPrefix(const std::filesystem::path& target) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (const char c : target.filename().string()) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(hash));
  return std::string(".~") + hex + ".";
}

constexpr std::size_t kRandomPart = 6;  // mkstemp's XXXXXX

// Removes the temporaries of earlier saves of the file that nobody holds
// any more: a save keeps a lock on its temporary until it is renamed, so a
// temporary that can be locked was left by a save that died.
void removeStaleTemporaries(const std::filesystem::path& folder, const std::string& prefix) {
  DIR* d = ::opendir(folder.c_str());
  if (d == nullptr) return;
  const int dirFd = ::dirfd(d);
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name.size() != prefix.size() + kRandomPart || !name.starts_with(prefix)) continue;
    const int fd = ::openat(dirFd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(dirFd, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == held.st_ino &&
        named.st_dev == held.st_dev) {
      ::unlinkat(dirFd, e->d_name, 0);
    }
    ::close(fd);
  }
  ::closedir(d);
}

// A new temporary file in the folder, locked; its path goes to `path`.
int createTemporary(const std::filesystem::path& file, const std::filesystem::path& folder,
                    const std::string& prefix, std::string& path) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    path = (folder / (prefix + std::string(kRandomPart, 'X'))).string();
    const int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) fail(file, "cannot create a temporary file", errno);
    struct stat st {};
    // Another save's clean-up may have taken it between its creation and
    // the lock: then it has no name any more, and another one is made.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
    ::close(fd);
  }
  refuse(file, "cannot create a temporary file");
}

std::string decimal(std::uintmax_t n) {
  char digits[24];
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

// Refuses an existing target that may not be replaced; false when there is
// none. The permission bits decide "read-only" even for an account the
// kernel would let write (root).
bool checkTarget(const std::filesystem::path& file, const std::filesystem::path& target, struct stat& old) {
  if (::stat(target.c_str(), &old) != 0) return false;
  if (!S_ISREG(old.st_mode)) refuse(file, "it is not a regular file");
  if (old.st_nlink > 1) {
    refuse(file, "it has " + decimal(old.st_nlink) +
                     " names (hard links), which saving would separate; save it under another name");
  }
  if ((old.st_mode & 0222) == 0 || (::access(target.c_str(), W_OK) != 0 && errno != ENOENT)) {
    refuse(file, "the file is read-only");
  }
  return true;
}

// Refuses a folder in which the temporary cannot be made, by the same rule
// as a read-only file. Any other trouble with the folder is the save's to
// report.
void checkFolder(const std::filesystem::path& file, const std::filesystem::path& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
  const bool denied =
      ::access(folder.c_str(), W_OK | X_OK) != 0 && (errno == EACCES || errno == EPERM || errno == EROFS);
  if ((st.st_mode & 0222) == 0 || denied) {
    std::error_code ec;
    const std::filesystem::path shown = std::filesystem::absolute(folder, ec);
    refuse(file, "its folder \"" + (ec ? folder : shown).string() + "\" is read-only");
  }
}

std::filesystem::path folderOf(const std::filesystem::path& target) {
  return target.has_parent_path() ? target.parent_path() : ".";
}

// Both checks a save makes before it writes; false when there is no file yet.
bool checkSavable(const std::filesystem::path& file, const std::filesystem::path& target, struct stat& old) {
  const bool exists = checkTarget(file, target, old);
  checkFolder(file, folderOf(target));
  return exists;
}

// Whether the folder lets this user put another file in the place of the
// existing one. A sticky folder (a shared one such as /tmp, mode 1777)
// lets only the file's owner and the folder's owner replace or remove a
// file, whoever may write it. Root, whom the kernel lets replace it all
// the same, writes it in place too, so that it stays its owner's.
bool mayReplace(const std::filesystem::path& folder, const struct stat& old) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || (st.st_mode & S_ISVTX) == 0) return true;
  const uid_t me = ::geteuid();
  return old.st_uid == me || st.st_uid == me;
}

// The file's access list (ACL), as the kernel stores it; nothing when the
// file has none beyond its permission bits or the file system keeps none.
constexpr const char* kAccessAcl = "system.posix_acl_access";

std::optional<std::string> accessAclOf(const std::filesystem::path& target) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    const ssize_t size = ::getxattr(target.c_str(), kAccessAcl, nullptr, 0);
    if (size < 0) return std::nullopt;
    std::string acl(static_cast<std::size_t>(size), '\0');
    const ssize_t n = ::getxattr(target.c_str(), kAccessAcl, acl.data(), acl.size());
    if (n >= 0) return acl.substr(0, static_cast<std::size_t>(n));
    if (errno != ERANGE) return std::nullopt;  // ERANGE: it grew meanwhile
  }
  return std::nullopt;
}

// Gives the new file the old one's access list, or none when it had none
// (the temporary may have taken the folder's default one). A file system
// without access lists, or one that does not let this user set them, keeps
// the permission bits alone; false with errno on any other failure.
bool keepAccessAcl(int fd, const std::optional<std::string>& acl) {
  const int done = acl ? ::fsetxattr(fd, kAccessAcl, acl->data(), acl->size(), 0) : ::fremovexattr(fd, kAccessAcl);
  return done == 0 || errno == ENODATA || errno == EOPNOTSUPP || errno == ENOTSUP || errno == EPERM;
}

// Writes the bytes from the file's start; 0, or the errno of the failure.
int writeFromStart(int fd, std::string_view bytes) {
  off_t at = 0;
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    at += n;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

}  // namespace

std::filesystem::path saveTarget(const std::filesystem::path& file) {
  constexpr int maxLinks = 40;  // as the kernel allows
  std::filesystem::path p = file;
  for (int n = 0; n <= maxLinks; ++n) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t len = ::readlink(p.c_str(), target.data(), target.size());
    if (len < 0) return p;
    target.resize(static_cast<std::size_t>(len));
    const std::filesystem::path next(target);
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  throw std::runtime_error("Cannot save \"" + file.string() + "\": too many levels of symbolic links");
}

void checkFileSavable(const std::filesystem::path& file) {
  const std::filesystem::path target = saveTarget(file);
  struct stat old {};
  checkSavable(file, target, old);
}

namespace {

// What went wrong when writing into the file itself; `touched` once the
// file had begun to change.
struct InPlaceFailure {
  const char* what;
  int err;
  bool touched;
};

// Writes the new content into the file itself, for a folder that lets this
// user write the file but not replace it. The caller has the content whole
// on disk in the temporary first, and the file's room is taken before it
// changes where the file system allows, so that a failure before leaves
// the file as it was. The file keeps its owner, group, permissions and
// access list, being the same file.
std::optional<InPlaceFailure> writeInPlace(const std::filesystem::path& target, const struct stat& old,
                                           std::string_view bytes) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return InPlaceFailure{"cannot write the file", errno, false};
  const auto failed = [&](const char* what, int err, bool touched) {
    ::close(fd);
    return InPlaceFailure{what, err, touched};
  };
  struct stat now {};
  if (::fstat(fd, &now) != 0) return failed("cannot write the file", errno, false);
  if (now.st_dev != old.st_dev || now.st_ino != old.st_ino || now.st_nlink > 1)
    return failed("another file took its name while it was being saved", EBUSY, false);
  if (!bytes.empty() && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS) {
    return failed("write failed", errno, false);
  }
  if (const int err = writeFromStart(fd, bytes); err != 0) return failed("write failed", err, true);
  if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) return failed("write failed", errno, true);
  if (::fsync(fd) != 0) return failed("write failed", errno, true);
  ::close(fd);
  return std::nullopt;
}

}  // namespace

void saveFileSafely(const std::filesystem::path& file, std::string_view bytes) {
  const std::filesystem::path target = saveTarget(file);
  const std::filesystem::path folder = folderOf(target);

  struct stat old {};
  const bool exists = checkSavable(file, target, old);
  const bool inPlace = exists && !mayReplace(folder, old);
  const std::optional<std::string> acl = exists && !inPlace ? accessAclOf(target) : std::nullopt;

  const std::string prefix = temporaryPrefix(target);
  removeStaleTemporaries(folder, prefix);
  std::string temporary;
  const int fd = createTemporary(file, folder, prefix, temporary);
  const auto abandon = [&](const char* what, int err) {
    ::unlink(temporary.c_str());
    ::close(fd);
    fail(file, what, err);
  };

  if (const int err = writeFromStart(fd, bytes); err != 0) abandon("write failed", err);
  if (inPlace) {
    if (::fsync(fd) != 0) abandon("write failed", errno);
    const std::optional<InPlaceFailure> failure = writeInPlace(target, old, bytes);
    if (failure && failure->touched) {
      // The temporary keeps the whole new content for the user.
      ::close(fd);
      refuse(file, std::string(failure->what) + ": " + std::strerror(failure->err) +
                       "; the file may be incomplete, and its new content is in \"" + temporary + "\"");
    }
    if (failure) abandon(failure->what, failure->err);
    ::unlink(temporary.c_str());
    ::close(fd);
    return;
  }
  // Keep the group, permissions and access list of the file being
  // replaced; a new file gets the usual ones, not mkstemp's 0600. The group
  // goes first, as a change of group may clear the set-group-ID bit.
  if (exists) {
    if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
      // Not a group this user may give: the file keeps the user's own.
    }
    ::fchmod(fd, old.st_mode & 07777);
    if (!keepAccessAcl(fd, acl)) abandon("cannot keep its access list (ACL)", errno);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  if (::fsync(fd) != 0) abandon("write failed", errno);
  // The lock is held until the temporary has its final name.
  if (std::rename(temporary.c_str(), target.c_str()) != 0) abandon("cannot replace the file", errno);
  ::close(fd);
  // The new name itself reaches the disk with its folder.
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

std::filesystem::path keepFileAside(const std::filesystem::path& file) {
  constexpr int maxTries = 1000;
  for (int n = 1; n <= maxTries; ++n) {
    std::string suffix = ".corrupt";
    if (n > 1) suffix += "-" + decimal(static_cast<std::uintmax_t>(n));
    // A name at the length limit is shortened (at a character boundary) so
    // that the suffix fits.
    std::string name = file.filename().string();
    if (name.size() + suffix.size() > kNameMax) {
      std::size_t keep = kNameMax - suffix.size();
      while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
      name.resize(keep);
    }
    const std::filesystem::path aside = file.parent_path() / (name + suffix);
    if (renameWithoutReplacing(file, aside)) return aside;
    if (errno != EEXIST) {
      const int err = errno;
      throw std::runtime_error("Cannot keep \"" + file.string() + "\" aside: " + std::strerror(err));
    }
  }
  throw std::runtime_error("Cannot keep \"" + file.string() + "\" aside: too many set-aside copies");
}
