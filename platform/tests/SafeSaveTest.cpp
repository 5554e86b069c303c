#include "platform/files/SafeSave.h"

#include <gtest/gtest.h>

#include "platform/tests/TestSupport.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

using testsupport::readAll;

struct SafeSaveTest : testsupport::WithTempFolder {
};

}  // namespace

TEST_F(SafeSaveTest, ReplacesTheFileAndLeavesNoTemporary) {
  const fs::path file = dir / "study.viz";
  saveFileSafely(file, "old");
  saveFileSafely(file, std::string("new\0bytes", 9));
  EXPECT_EQ(readAll(file), std::string("new\0bytes", 9));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(SafeSaveTest, FailureKeepsTheOldFile) {
  const fs::path file = dir / "study.viz";
  saveFileSafely(file, "old");
  // A folder where the file should go: the rename cannot replace it.
  const fs::path blocked = dir / "blocked";
  fs::create_directories(blocked / "inside");
  EXPECT_THROW(saveFileSafely(blocked, "x"), std::runtime_error);
  EXPECT_THROW(saveFileSafely(dir / "missing" / "f.txt", "x"), std::runtime_error);
  EXPECT_EQ(readAll(file), "old");
  EXPECT_TRUE(fs::is_directory(blocked / "inside"));
}

namespace {

std::size_t entries(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Starts a save of `bytes` in a child process that the kernel kills in the
// middle of writing (its file size limit is `limit` bytes), as a save cut
// short by a crash or kill -9 would be.
void saveKilledMidway(const fs::path& file, const std::string& bytes, rlim_t limit) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const rlimit small{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &small);
    try {
      saveFileSafely(file, bytes);
    } catch (...) {
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the save was meant to be killed";
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
}

}  // namespace

TEST_F(SafeSaveTest, SymbolicLinksAreFollowedToTheFileTheyName) {
  // Links absolute, relative and chained, into another folder; a dangling
  // link gets its file made.
  const fs::path elsewhere = dir / "elsewhere";
  fs::create_directories(elsewhere);
  struct Case {
    const char* name;
    fs::path link;
    fs::path target;
    std::function<void()> make;
  };
  const fs::path target = elsewhere / "study.viz";
  const std::vector<Case> cases = {
      {"absolute", dir / "abs.viz", target, [&] { fs::create_symlink(target, dir / "abs.viz"); }},
      {"relative", dir / "rel.viz", target, [&] { fs::create_symlink("elsewhere/study.viz", dir / "rel.viz"); }},
      {"chain", dir / "chain.viz", target, [&] { fs::create_symlink("rel.viz", dir / "chain.viz"); }},
      {"dangling", dir / "new.viz", elsewhere / "new.viz",
       [&] { fs::create_symlink("elsewhere/new.viz", dir / "new.viz"); }},
  };
  saveFileSafely(target, "old");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    EXPECT_EQ(fs::weakly_canonical(saveTarget(c.link)), fs::weakly_canonical(c.target));
    saveFileSafely(c.link, std::string("new through ") + c.name);
    EXPECT_TRUE(fs::is_symlink(c.link));
    EXPECT_EQ(readAll(c.target), std::string("new through ") + c.name);
    EXPECT_EQ(fs::canonical(c.link), fs::canonical(c.target));
  }
  // Nothing left beside the links or the files.
  EXPECT_EQ(entries(dir), 5u);
  EXPECT_EQ(entries(elsewhere), 2u);
}

TEST_F(SafeSaveTest, RefusedFilesStayAsTheyWere) {
  const fs::path readOnly = dir / "read-only.viz";
  saveFileSafely(readOnly, "kept");
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const fs::path linked = dir / "linked.viz";
  saveFileSafely(linked, "kept");
  fs::create_hard_link(linked, dir / "other-name.viz");
  const fs::path loop = dir / "loop.viz";
  fs::create_symlink("loop.viz", loop);

  const struct {
    fs::path file;
    const char* reason;
  } cases[] = {
      {readOnly, "read-only"},
      {linked, "hard links"},
      {loop, "symbolic links"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.filename().string());
    try {
      saveFileSafely(c.file, "lost");
      ADD_FAILURE() << "saved";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.file.string()), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(readAll(readOnly), "kept");
  EXPECT_EQ(fs::status(readOnly).permissions(),
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(readAll(linked), "kept");
  EXPECT_EQ(readAll(dir / "other-name.viz"), "kept");
  EXPECT_EQ(fs::hard_link_count(linked), 2u);
  EXPECT_EQ(entries(dir), 4u);  // no temporary left
}

TEST_F(SafeSaveTest, TheNextSaveRemovesTheTemporaryOfAKilledSave) {
  const fs::path file = dir / "study.viz";
  const fs::path other = dir / "other.viz";
  saveFileSafely(file, "old");
  saveFileSafely(other, "other");
  saveKilledMidway(file, std::string(1 << 16, 'x'), 4096);
  saveKilledMidway(other, std::string(1 << 16, 'y'), 4096);
  EXPECT_EQ(readAll(file), "old");
  ASSERT_EQ(entries(dir), 4u);  // two files, two left-over temporaries

  saveFileSafely(file, "new");
  EXPECT_EQ(readAll(file), "new");
  EXPECT_EQ(entries(dir), 3u);  // the other file's temporary is its own business

  // A temporary that a running save holds is not touched.
  saveKilledMidway(file, std::string(1 << 16, 'x'), 4096);
  fs::path held;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.starts_with(".~") && readAll(e.path()).starts_with("x")) held = e.path();
  }
  ASSERT_FALSE(held.empty());
  const int fd = ::open(held.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  saveFileSafely(file, "newer");
  EXPECT_TRUE(fs::exists(held));
  ::close(fd);
  saveFileSafely(file, "newest");
  EXPECT_FALSE(fs::exists(held));
  EXPECT_EQ(readAll(file), "newest");
}

TEST_F(SafeSaveTest, NamesOfTheLongestLengthSaveAndGoAside) {
  // 255 bytes, the last characters two bytes each.
  std::string name(249, 'n');
  name += "\xC3\xA9\xC3\xA9\xC3\xA9";
  ASSERT_EQ(name.size(), 255u);
  const fs::path file = dir / name;
  saveFileSafely(file, "old");
  saveFileSafely(file, "new");
  EXPECT_EQ(readAll(file), "new");
  EXPECT_EQ(entries(dir), 1u);

  const fs::path aside = keepFileAside(file);
  EXPECT_EQ(readAll(aside), "new");
  EXPECT_LE(aside.filename().string().size(), 255u);
  EXPECT_TRUE(aside.filename().string().ends_with(".corrupt"));
  saveFileSafely(file, "again");
  const fs::path aside2 = keepFileAside(file);
  EXPECT_TRUE(aside2.filename().string().ends_with(".corrupt-2"));
  EXPECT_EQ(readAll(aside2), "again");
}

namespace {

// The message of what `save` threw; "" when it threw nothing.
std::string refusal(const std::function<void()>& save) {
  try {
    save();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

constexpr fs::perms kReadAndEnter = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;

}  // namespace

TEST_F(SafeSaveTest, AFolderThatTakesNoNewFileIsRefusedBeforeAnythingIsWritten) {
  // No write permission bit at all: refused even for root, whom the kernel
  // would let write there. A file in it, a new one, and a file reached
  // through a link from a folder that may be written: the message names
  // the folder where the temporary would go.
  const fs::path shut = dir / "shut";
  fs::create_directories(shut);
  saveFileSafely(shut / "study.viz", "kept");
  fs::create_symlink(shut / "study.viz", dir / "link.viz");
  fs::permissions(shut, kReadAndEnter);
  struct Reopen {
    fs::path folder;
    ~Reopen() { fs::permissions(folder, fs::perms::owner_all); }
  } reopen{shut};
  for (const fs::path& file : {shut / "study.viz", shut / "new.viz", dir / "link.viz"}) {
    SCOPED_TRACE(file.filename().string());
    const std::string said = "Cannot save \"" + file.string() + "\": its folder \"" + shut.string() + "\" is read-only";
    EXPECT_EQ(refusal([&] { checkFileSavable(file); }), said);
    EXPECT_EQ(refusal([&] { saveFileSafely(file, "lost"); }), said);
  }
  EXPECT_EQ(readAll(shut / "study.viz"), "kept");
  EXPECT_EQ(entries(shut), 1u);

  // Seen from an account that is not root, where the kernel's answer
  // decides: a folder of another account, with its write bit, that this one
  // may not write, and a folder of its own (made as root, which may hand a
  // folder to another account).
  if (::geteuid() != 0) return;
  fs::permissions(dir, fs::perms::owner_all | kReadAndEnter);
  const fs::path theirs = dir / "theirs";
  const fs::path own = dir / "own";
  fs::create_directories(theirs);
  fs::create_directories(own);
  fs::permissions(theirs, fs::perms::owner_all | kReadAndEnter);
  const std::string theirsSaid =
      "Cannot save \"" + (theirs / "new.viz").string() + "\": its folder \"" + theirs.string() + "\" is read-only";
  EXPECT_EQ(testsupport::runUnprivileged(own, [&] {
              return refusal([&] { checkFileSavable(own / "new.viz"); }) + "|" +
                     refusal([&] { checkFileSavable(theirs / "new.viz"); });
            }),
            "|" + theirsSaid);
}

namespace {

// A group other than this account's own that it may give a file: any for
// root, else one it is a member of; never `besides`.
std::optional<gid_t> anotherGroupToGive(gid_t besides) {
  const auto usable = [&](gid_t g) { return g != ::getegid() && g != besides; };
  if (::geteuid() != 0) {
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(static_cast<std::size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    for (const gid_t g : groups)
      if (usable(g)) return g;
    return std::nullopt;
  }
  std::optional<gid_t> found;
  ::setgrent();
  while (const group* g = ::getgrent()) {
    if (usable(g->gr_gid)) {
      found = g->gr_gid;
      break;
    }
  }
  ::endgrent();
  return found;
}

struct stat statOf(const fs::path& file) {
  struct stat st {};
  EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
  return st;
}

}  // namespace

TEST_F(SafeSaveTest, TheFileKeepsItsGroupWhereThisUserMayGiveIt) {
  // A workbook of the loft's group that the whole group may write.
  const passwd* account = ::getpwnam("nobody");
  const std::optional<std::pair<uid_t, gid_t>> nobody =
      account != nullptr ? std::optional(std::pair(account->pw_uid, account->pw_gid)) : std::nullopt;
  const std::optional<gid_t> loft = anotherGroupToGive(nobody ? nobody->second : ::getegid());
  if (!loft) GTEST_SKIP() << "this account belongs to no group but its own";
  const fs::path file = dir / "shared.xlsx";
  saveFileSafely(file, "old");
  ASSERT_EQ(::chown(file.c_str(), static_cast<uid_t>(-1), *loft), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
  saveFileSafely(file, "new");
  EXPECT_EQ(readAll(file), "new");
  EXPECT_EQ(statOf(file).st_gid, *loft);
  EXPECT_EQ(statOf(file).st_mode & 07777, 0664u);

  // Saved by an account that is no member of that group (as root only,
  // which may make one): it may not give the file that group, and saves all
  // the same, with its own.
  if (::geteuid() != 0 || !nobody) return;
  fs::permissions(dir, fs::perms::owner_all | kReadAndEnter);
  const fs::path loftFolder = dir / "loft";
  fs::create_directories(loftFolder);
  fs::permissions(loftFolder, fs::perms::all);
  const fs::path theirs = loftFolder / "theirs.xlsx";
  saveFileSafely(theirs, "old");
  ASSERT_EQ(::chown(theirs.c_str(), nobody->first, *loft), 0);
  ASSERT_EQ(::chmod(theirs.c_str(), 0664), 0);
  fs::create_directories(dir / "scratch");
  EXPECT_EQ(testsupport::runUnprivileged(dir / "scratch", [&] { return refusal([&] { saveFileSafely(theirs, "theirs"); }); }),
            "");
  EXPECT_EQ(readAll(theirs), "theirs");
  EXPECT_EQ(statOf(theirs).st_gid, nobody->second);
  EXPECT_EQ(statOf(theirs).st_mode & 07777, 0664u);
}

namespace {

using testsupport::AclEntry;
using testsupport::accessAcl;
using testsupport::aclBytes;
using testsupport::setAccessAcl;
constexpr auto kUserObj = AclEntry::kUserObj, kUser = AclEntry::kUser, kGroupObj = AclEntry::kGroupObj,
               kGroup = AclEntry::kGroup, kMask = AclEntry::kMask, kOther = AclEntry::kOther;
constexpr std::uint32_t kNoId = AclEntry::kNoId;
constexpr std::uint16_t kR = 4, kW = 2;
constexpr const char* kDefaultAcl = "system.posix_acl_default";

constexpr uid_t kNobody = 65534;

}  // namespace

TEST_F(SafeSaveTest, TheFileKeepsItsAccessList) {
  // A workbook that "nobody" may write and another group read, beyond its
  // permission bits (setfacl -m u:nobody:rw,g:<group>:r).
  const std::string shared = aclBytes({{kUserObj, kR | kW, kNoId},
                                       {kUser, kR | kW, kNobody},
                                       {kGroupObj, kR, kNoId},
                                       {kGroup, kR, 100},
                                       {kMask, kR | kW, kNoId},
                                       {kOther, kR, kNoId}});
  const fs::path file = dir / "shared.xlsx";
  saveFileSafely(file, "old");
  if (!setAccessAcl(file, shared)) GTEST_SKIP() << "this file system keeps no access lists";
  const mode_t mode = statOf(file).st_mode & 07777;
  saveFileSafely(file, "new");
  EXPECT_EQ(readAll(file), "new");
  EXPECT_EQ(accessAcl(file), shared);
  EXPECT_EQ(statOf(file).st_mode & 07777, mode);

  // In a folder whose default list new files take, a file that has none of
  // its own keeps having none.
  const fs::path folder = dir / "inherits";
  fs::create_directories(folder);
  const std::string inherited = aclBytes({{kUserObj, kR | kW | 1, kNoId},
                                          {kUser, kR, kNobody},
                                          {kGroupObj, kR | 1, kNoId},
                                          {kMask, kR | 1, kNoId},
                                          {kOther, kR | 1, kNoId}});
  ASSERT_TRUE(setAccessAcl(folder, inherited, kDefaultAcl));
  const fs::path plain = folder / "plain.xlsx";
  saveFileSafely(plain, "old");
  ASSERT_EQ(::removexattr(plain.c_str(), "system.posix_acl_access"), 0);
  ASSERT_EQ(::chmod(plain.c_str(), 0640), 0);
  saveFileSafely(plain, "new");
  EXPECT_EQ(readAll(plain), "new");
  EXPECT_EQ(accessAcl(plain), std::nullopt);
  EXPECT_EQ(statOf(plain).st_mode & 07777, 0640u);
}

TEST_F(SafeSaveTest, AnotherUsersFileInAStickyFolderIsWrittenInPlace) {
  // Shared folders with the sticky bit, as /tmp (1777) or a loft's share of
  // its group (3775), and a file of another user there that this one may
  // write but, by the folder's rule, not replace. Seen from "nobody": the
  // tests must run as root to hand files to two accounts.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make another user's file";
  fs::permissions(dir, fs::perms::owner_all | kReadAndEnter);
  const std::string longer(5000, 'n');
  const struct {
    const char* name;
    mode_t folderMode;
    gid_t folderGroup;
    mode_t fileMode;
    gid_t fileGroup;
  } cases[] = {{"tmp", 01777, 0, 0666, 0}, {"loft", 03775, kNobody, 0664, kNobody}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir / c.name;
    fs::create_directories(folder);
    ASSERT_EQ(::chown(folder.c_str(), 0, c.folderGroup), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    const fs::path file = folder / "theirs.xlsx";
    saveFileSafely(file, "the old content, longer than the new one");
    ASSERT_EQ(::chown(file.c_str(), 0, c.fileGroup), 0);
    ASSERT_EQ(::chmod(file.c_str(), c.fileMode), 0);
    const struct stat before = statOf(file);
    const fs::path scratch = dir / (std::string(c.name) + "-scratch");
    fs::create_directories(scratch);
    // Shorter, then longer than the old content; then a save that fails
    // while its temporary is written (the file size limit) leaves the file
    // as it was.
    EXPECT_EQ(testsupport::runUnprivileged(scratch,
                                           [&] {
                                             checkFileSavable(file);
                                             saveFileSafely(file, "new");
                                             if (readAll(file) != "new") return std::string("not shortened");
                                             saveFileSafely(file, longer);
                                             std::signal(SIGXFSZ, SIG_IGN);
                                             const rlimit small{4096, 4096};
                                             ::setrlimit(RLIMIT_FSIZE, &small);
                                             return refusal([&] { saveFileSafely(file, std::string(8192, 'x')); });
                                           }),
              "Cannot save \"" + file.string() + "\": write failed: File too large");
    EXPECT_EQ(readAll(file), longer);
    const struct stat after = statOf(file);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_EQ(after.st_gid, c.fileGroup);
    EXPECT_EQ(after.st_mode & 07777, c.fileMode);
    EXPECT_EQ(entries(folder), 1u);  // no temporary left
  }
}
