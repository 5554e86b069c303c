#include "platform/files/SafeSave.h"

#include <gtest/gtest.h>

#include "platform/tests/TestSupport.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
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
