/*
 * Checks a file lookup that ignores letter case, run on real files in a temporary folder, and the
 * lower-casing of a name's extension. FindFileNoCase takes a path in whatever spelling and must
 * return it as spelled on disk, or an empty path when no file matches.
 */
#include "platform/files/FileCase.h"

#include "platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class FileCase : public testsupport::WithTempFolder {};

TEST_F(FileCase, EveryComponentIsFoundWithoutRegardToCase) {
  testsupport::writeAll(dir / "Rig" / "Mast" / "boom.3dp", "1");
  testsupport::writeAll(dir / "Rig" / "Mast" / "BOOM.DAT", "2");
  testsupport::writeAll(dir / "Rig" / "mâts" / "été.txt", "3");
  struct Cas {
    std::filesystem::path demande;
    std::filesystem::path trouve;  // empty: none
  };
  const Cas cas[] = {
      {dir / "Rig" / "Mast" / "boom.3dp", dir / "Rig" / "Mast" / "boom.3dp"},
      {dir / "RIG" / "MAST" / "BOOM.3DP", dir / "Rig" / "Mast" / "boom.3dp"},
      {dir / "rig" / "mast" / "boom.dat", dir / "Rig" / "Mast" / "BOOM.DAT"},
      {dir / "RIG" / "MÂTS" / "ÉTÉ.TXT", dir / "Rig" / "mâts" / "été.txt"},  // Latin-1 letters fold too
      {dir / "RIG" / "MAST" / ".." / "MAST" / "BOOM.3DP", dir / "Rig" / "Mast" / ".." / "Mast" / "boom.3dp"},
      {dir / "RIG" / "MAST", {}},                       // a folder is no file
      {dir / "RIG" / "BOOM.3DP" / "X", {}},             // a file is no folder
      {dir / "RIG" / "SAIL" / "BOOM.3DP", {}},
      {dir / "RIG" / "MAST" / "BOOM.3DM", {}},
  };
  for (const Cas& c : cas) EXPECT_EQ(FindFileNoCase(c.demande), c.trouve) << c.demande;
}

TEST_F(FileCase, SeveralMatchesGiveTheFirstInNameOrderAndRelativePathsStayRelative) {
  // These are two files only where the file system tells case apart. "Sail.TXT" matches neither
  // exactly, and "S" sorts before "s", so SAIL.txt comes first.
  testsupport::writeAll(dir / "sail.txt", "a");
  testsupport::writeAll(dir / "SAIL.txt", "b");
  testsupport::writeAll(dir / "Sub" / "x.txt", "c");
  EXPECT_EQ(FindFileNoCase(dir / "Sail.TXT"), dir / "SAIL.txt");
  // The current folder belongs to the whole process, so it is put back at the end; EXPECT rather
  // than ASSERT lets a failed check still reach that line.
  const std::filesystem::path avant = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  EXPECT_EQ(FindFileNoCase("SUB/X.TXT"), std::filesystem::path("Sub/x.txt"));
  // An exact spelling wins over name order.
  EXPECT_EQ(FindFileNoCase("sail.txt"), std::filesystem::path("sail.txt"));
  EXPECT_EQ(FindFileNoCase("NONE.TXT"), std::filesystem::path());
  std::filesystem::current_path(avant);
}

TEST(LowerCaseExtension, OnlyAsciiLettersOfTheLastExtensionFold) {
  // Only the last dot of the last component counts, a leading dot starts no extension, and the
  // bytes of É stay as they are.
  const struct {
    const char* file;
    const char* extension;
  } cas[] = {
      {"photo.JPG", ".jpg"},        {"dir.X/study.Viz", ".viz"}, {"book.tar.GZ", ".gz"},
      {"README", ""},               {".hidden", ""},             {"plan.\xC3\x89T\xC3\x89", ".\xC3\x89t\xC3\x89"},
      {"/abs/path/Book.XLSX", ".xlsx"},
  };
  for (const auto& c : cas) EXPECT_EQ(lowerCaseExtension(c.file), c.extension) << c.file;
}

}  // namespace
