#include "platform/SafeSave.h"

#include <gtest/gtest.h>

#include "platform/tests/TestSupport.h"
#include <unistd.h>

#include <fstream>
#include <sstream>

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
