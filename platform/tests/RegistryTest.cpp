/*
 * Checks a tree of named keys and typed values that is kept in one XML file. Tests mostly write
 * through one Registry, let flush, closeKey or destruction save it, then read through a second
 * object on the same path, so that the file and not memory is what gets proved. Others stay within
 * one object to pin down path rules, name matching, deleting and moving. The rest hand it damaged,
 * unreadable or in-memory input. The list of unreadable files is shared by the Registry objects
 * and emptied by each takeUnreadableFiles call, so tests that count its entries drain it first.
 */
#include "platform/files/Registry.h"
#include "platform/files/XmlText.h"

#include <gtest/gtest.h>

#include "platform/tests/TestSupport.h"
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

using testsupport::readAll;
using testsupport::writeAll;

using testsupport::ScopedEnv;

// Sets an environment variable for the life of the object.
struct RegistryTest : testsupport::WithTempFolder {
  // Only the path is set here; no file exists until a test writes one. The folder and file names
  // match what currentUserFile adds to XDG_CONFIG_HOME, which lets a later test point that
  // variable at dir and expect this same path.
  fs::path file = dir / "RUVazodo" / "HKEY_CURRENT_USER.xml";
};

}  // namespace

// Strings as the file holds them: the control character XML refuses left
// out (see EveryByteGivesAFileXmllintTakes), the rest as written.
TEST_F(RegistryTest, EveryValueKindSurvivesTheFile) {
  // Blanks at both ends, tab, CR and LF are here because an XML parser turns raw ones inside an
  // attribute into plain spaces; they come back only if written as references. The space after
  // \x01 also ends that hex escape.
  const std::string awkward = std::string("  <a & \"b\" 'c'>\t\r\n\x01 \xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD ");
  // The lowest integer is written as a subtraction because 2147483648 does not fit an int before
  // the minus sign applies. The binary value starts and ends with 0x00, so code that treats a zero
  // byte as an end would lose data. Empty string and empty binary must each come back with their
  // own type.
  const RegValue values[] = {
      RegValue::ofString(awkward),
      RegValue::ofString(""),
      RegValue::ofExpandString("%HOME%/x"),
      RegValue::ofInteger(-2147483647 - 1),
      RegValue::ofInteger(2147483647),
      RegValue::ofBinary({0x00, 0xFF, 0x10, 0x00}),
      RegValue::ofBinary({}),
  };
  {
    Registry reg(file);
    for (std::size_t i = 0; i < std::size(values); ++i) {
      reg.writeValue("Software\\qtd", "v" + std::to_string(i), values[i]);
    }
    // An empty value name is a valid name of its own: it holds the key's default value.
    reg.writeValue("Software\\qtd", "", RegValue::ofString("default value"));
    reg.flush();
  }
  Registry again(file);
  for (std::size_t i = 0; i < std::size(values); ++i) {
    const auto v = again.readValue("Software\\qtd", "v" + std::to_string(i));
    ASSERT_TRUE(v) << i;
    // Only entry 0 changes on the way: it loses its 0x01 byte. The other entries must compare
    // equal in both type and content.
    EXPECT_EQ(*v, i == 0 ? RegValue::ofString(texteXmlPermis(awkward)) : values[i]) << i;
  }
  EXPECT_EQ(again.readValue("\\Software\\qtd", "")->text, "default value");
  EXPECT_FALSE(again.readValue("Software\\qtd", "missing"));
  EXPECT_FALSE(again.readValue("Software\\other", "v0"));
}

// Every byte from 0x01 to 0xFF in a key name, a value name and a value:
// the file is one xmllint takes, and each reads back by the rule of every
// XML file we write (texteXmlPermis: the control characters XML refuses
// left out, bytes that are not UTF-8 as U+FFFD). Names are compared so: the
// names as given still find what was written. A file of the form written
// before (references to the refused controls, bytes that are not UTF-8)
// reads as it did, and saved again is one xmllint takes.
TEST_F(RegistryTest, EveryByteGivesAFileXmllintTakesAndReadsBackByTheRule) {
  if (!fs::exists("/usr/bin/xmllint")) GTEST_SKIP() << "/usr/bin/xmllint is missing";
  const testsupport::OctetsNonNuls tous;
  const std::string& octets = tous.tous;
  // The key name has its own byte string because a backslash in it would split the path; the
  // listing below expects exactly one key under Software.
  const std::string cle = "k" + tous.pourUnNomDeCle;
  const std::string chemin = "Software\\" + cle;
  {
    Registry reg(file);
    reg.writeValue(chemin, "v" + octets, RegValue::ofString("s" + octets));
    reg.writeValue(chemin, "e" + octets, RegValue::ofExpandString("x" + octets));
    // Read before the flush: the rule already applies to the tree in memory, so a value reads the
    // same before and after saving.
    EXPECT_EQ(reg.readValue(chemin, "v" + octets)->text, texteXmlPermis("s" + octets));
    reg.flush();
  }
  EXPECT_EQ(testsupport::codeXmllint(file), 0) << readAll(file);
  Registry lu(file);
  EXPECT_EQ(lu.keyNames("Software"), std::vector<std::string>{texteXmlPermis(cle)});
  EXPECT_EQ(lu.valueNames(chemin), (std::vector<std::string>{texteXmlPermis("v" + octets), texteXmlPermis("e" + octets)}));
  EXPECT_EQ(lu.readValue(chemin, "v" + octets), RegValue::ofString(texteXmlPermis("s" + octets)));
  // The cleaned names find the same entry as the raw ones, since both sides of the comparison go
  // through the rule.
  EXPECT_EQ(lu.readValue("Software\\" + texteXmlPermis(cle), texteXmlPermis("e" + octets)),
            RegValue::ofExpandString(texteXmlPermis("x" + octets)));
  // Only what the file cannot hold: no name.
  EXPECT_FALSE(lu.keyExists("Software\\\x01\x02"));

  const std::string ancien =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Registry>\n  <Key Name=\"a&#01;b\">\n"
      "    <Value Name=\"v&#02;\" Type=\"String\" Data=\"x&#01;y\xE9\" />\n  </Key>\n</Registry>\n";
  writeAll(file, ancien);
  {
    Registry avant(file);
    // The literal is split because "\x01b" would be read as the single escape 0x1B.
    EXPECT_EQ(avant.keyNames(), std::vector<std::string>{"a\x01" "b"});
    EXPECT_EQ(avant.readValue("a\x01" "b", "v\x02")->text, "x\x01y\xE9");
    EXPECT_EQ(avant.readValue("ab", "v")->text, "x\x01y\xE9");
    // "AB" reaches the key read as "a\x01b": cleaning gives "ab" and case is ignored. The write
    // also gives the flush a change to save, which rewrites the old entries in the new form.
    avant.writeValue("AB", "w", RegValue::ofInteger(1));
    avant.flush();
  }
  EXPECT_EQ(testsupport::codeXmllint(file), 0) << readAll(file);
  const Registry apres(file);
  EXPECT_EQ(apres.keyNames(), std::vector<std::string>{"ab"});
  EXPECT_EQ(apres.valueNames("ab"), (std::vector<std::string>{"v", "w"}));
  // The 0x01 is gone and the lone 0xE9 has become U+FFFD, the bytes EF BF BD.
  EXPECT_EQ(apres.readValue("ab", "v")->text, "xy\xEF\xBF\xBD");
}

TEST_F(RegistryTest, StringsEndAtTheirFirstNul) {
  Registry reg(file);
  // The explicit length of 5 carries the NUL and "cd" into the string; without it the constructor
  // would stop at "ab" and the test would prove nothing.
  reg.writeValue("", "s", RegValue::ofString(std::string("ab\0cd", 5)));
  EXPECT_EQ(reg.readValue("", "s")->text, "ab");
}

TEST_F(RegistryTest, NamesIgnoreCaseButKeepIt) {
  Registry reg(file);
  ASSERT_TRUE(reg.openKey("Software\\Qtd\\\xC3\xA9t\xC3\xA9", true));  // "été"
  reg.writeValue("", "Width", RegValue::ofInteger(1));
  // Same value under another spelling: the number is replaced by 2, while the name stays "Width"
  // as first created.
  reg.writeValue("", "WIDTH", RegValue::ofInteger(2));
  reg.closeKey();

  // Case is ignored beyond ASCII too: C3 89 and C3 A9 are the two cases of one letter.
  EXPECT_TRUE(reg.keyExists("SOFTWARE\\qtd\\\xC3\x89T\xC3\x89"));  // "ÉTÉ"
  ASSERT_TRUE(reg.openKey("software\\QTD", false));
  // The path comes back in the spelling the keys were created with, not the one passed to openKey.
  EXPECT_EQ(reg.currentPath(), "Software\\Qtd");
  EXPECT_EQ(reg.keyNames(), std::vector<std::string>{"\xC3\xA9t\xC3\xA9"});
  EXPECT_EQ(reg.valueNames("\xC3\x89T\xC3\xA9"), std::vector<std::string>{"Width"});
  EXPECT_EQ(reg.readValue("\xC3\xA9T\xC3\xA9", "width")->integer, 2);
  // Accents still count: a plain "e" does not match the accented letter.
  EXPECT_FALSE(reg.keyExists("etE"));
}

TEST_F(RegistryTest, KeyPaths) {
  Registry reg(file);
  EXPECT_EQ(reg.currentPath(), "");
  ASSERT_TRUE(reg.openKey("A\\B\\", true));  // trailing backslash ignored
  EXPECT_EQ(reg.currentPath(), "A\\B");
  ASSERT_TRUE(reg.openKey("C", true));  // relative to the open key
  EXPECT_EQ(reg.currentPath(), "A\\B\\C");
  // Without the leading backslash, "A" would be looked for below A\B\C.
  ASSERT_TRUE(reg.openKey("\\A", false));  // absolute
  EXPECT_EQ(reg.currentPath(), "A");
  EXPECT_FALSE(reg.openKey("Missing", false));
  EXPECT_EQ(reg.currentPath(), "A");  // a failed open keeps the open key
  EXPECT_TRUE(reg.keyExists("B\\C"));
  // The empty path names the open key itself.
  EXPECT_TRUE(reg.keyExists(""));

  // Each path has an empty part: in the middle, at the end and at the start. One backslash at
  // either end is accepted, two are not. Queries and openKey answer false, but writeValue throws,
  // so a value cannot be dropped unnoticed.
  for (const char* invalid : {"A\\\\B", "A\\\\", "\\\\A"}) {
    EXPECT_FALSE(reg.openKey(invalid, true)) << invalid;
    EXPECT_FALSE(reg.keyExists(invalid)) << invalid;
    EXPECT_THROW(reg.writeValue(invalid, "v", RegValue::ofInteger(1)), std::invalid_argument) << invalid;
  }
  reg.closeKey();
  EXPECT_EQ(reg.keyNames(), std::vector<std::string>{"A"});

  std::string deep;
  // Builds 513 nested parts, which is too deep; the last backslash adds no part. Even with the
  // create flag, openKey answers false here, while writeValue throws.
  for (int i = 0; i < 513; ++i) deep += "k\\";
  EXPECT_FALSE(reg.openKey(deep, true));
  EXPECT_THROW(reg.writeValue(deep, "v", RegValue::ofInteger(1)), std::invalid_argument);
}

TEST_F(RegistryTest, KeysListInNameOrderValuesInCreationOrder) {
  Registry reg(file);
  for (const char* k : {"b", "C", "a"}) reg.writeValue(k, "x", RegValue::ofInteger(0));
  for (const char* v : {"z", "y", "Z"}) reg.writeValue("a", v, RegValue::ofInteger(0));
  // Order ignores case: by raw bytes "C" (0x43) would come before "a" (0x61).
  EXPECT_EQ(reg.keyNames(), (std::vector<std::string>{"a", "b", "C"}));
  // "Z" overwrote "z" in place, so it adds no entry and does not move to the end.
  EXPECT_EQ(reg.valueNames("a"), (std::vector<std::string>{"x", "z", "y"}));
  EXPECT_TRUE(reg.keyNames("missing").empty());
}

TEST_F(RegistryTest, DeletingKeysAndValues) {
  Registry reg(file);
  reg.writeValue("P\\configs\\one", "v", RegValue::ofInteger(1));
  reg.writeValue("P\\keep", "v", RegValue::ofInteger(2));
  // Removes the whole branch, "one" included, and matches without regard to case.
  EXPECT_TRUE(reg.deleteKey("P\\CONFIGS"));
  EXPECT_FALSE(reg.deleteKey("P\\configs"));
  // The empty path is refused, so the root cannot be deleted.
  EXPECT_FALSE(reg.deleteKey(""));
  EXPECT_EQ(reg.keyNames("P"), std::vector<std::string>{"keep"});
  EXPECT_TRUE(reg.deleteValue("P\\keep", "V"));
  EXPECT_FALSE(reg.deleteValue("P\\keep", "v"));
  EXPECT_FALSE(reg.deleteValue("P\\none", "v"));
}

TEST_F(RegistryTest, MoveKey) {
  Registry reg(file);
  reg.writeValue("A\\sub", "v", RegValue::ofString("x"));
  reg.writeValue("A", "w", RegValue::ofInteger(3));

  // With false as last argument the source stays, which makes this a copy of the whole branch; the
  // missing parent B is created on the way.
  EXPECT_TRUE(reg.moveKey("A", "B\\A2", false));
  EXPECT_EQ(reg.readValue("B\\A2\\sub", "v")->text, "x");
  EXPECT_EQ(reg.readValue("B\\A2", "w")->integer, 3);
  EXPECT_TRUE(reg.keyExists("A"));

  EXPECT_FALSE(reg.moveKey("A", "B\\a2", true));     // the new key exists
  EXPECT_FALSE(reg.moveKey("A", "A\\inner", true));  // into itself
  EXPECT_FALSE(reg.moveKey("Missing", "C", true));
  // The refused moves asked for the source to be removed, yet it must still be whole.
  EXPECT_TRUE(reg.keyExists("A\\sub"));

  EXPECT_TRUE(reg.moveKey("A", "C", true));
  EXPECT_FALSE(reg.keyExists("A"));
  EXPECT_EQ(reg.readValue("C\\sub", "v")->text, "x");
}

TEST_F(RegistryTest, ChangesAreWrittenOnCloseAndSeenByOthers) {
  Registry writer(file);
  Registry reader(file);
  ASSERT_TRUE(writer.openKey("Software", true));
  writer.writeValue("", "n", RegValue::ofInteger(5));
  EXPECT_FALSE(reader.readValue("Software", "n"));  // not written yet
  writer.closeKey();
  // The reader already looked at the file's state once, so this passes only if it notices that the
  // file has changed since.
  EXPECT_EQ(reader.readValue("Software", "n")->integer, 5);

  reader.writeValue("Software", "m", RegValue::ofInteger(6));
  reader.flush();
  EXPECT_EQ(writer.readValue("Software", "m")->integer, 6);
  // The reader's save must keep "n" beside its own "m", not write back a tree that lacks it.
  EXPECT_EQ(writer.readValue("Software", "n")->integer, 5);
}

TEST_F(RegistryTest, ReadingWritesNothingAndDestructionWritesChanges) {
  {
    Registry reg(file);
    EXPECT_FALSE(reg.openKey("Software", false));
    EXPECT_FALSE(reg.readValue("Software", "x"));
  }
  // Failed lookups are not changes, so the destructor had nothing to save.
  EXPECT_FALSE(fs::exists(file));
  { Registry(file).writeValue("Software", "x", RegValue::ofInteger(1)); }
  EXPECT_EQ(Registry(file).readValue("Software", "x")->integer, 1);
}

TEST_F(RegistryTest, UnreadableFileIsKeptAsideAndTheTreeStartsEmpty) {
  const std::string good = "<?xml version=\"1.0\"?>\n<Registry><Key Name=\"A\"><Value Name=\"v\" Type=\"Integer\" "
                           "Data=\"1\"/></Key></Registry>\n";
  // Covers broken syntax, a cut file, an empty one and a wrong root, then well-formed XML with bad
  // content: names that differ only in case, a key without a name, an unknown type, 99999999999
  // (beyond 32 bits) and "0g", which is not hexadecimal.
  const std::string cases[] = {
      "not xml at all",
      good.substr(0, good.size() / 2),
      "",
      "<Other/>",
      "<Registry><Key Name=\"A\"/><Key Name=\"a\"/></Registry>",
      "<Registry><Key/></Registry>",
      "<Registry><Value Name=\"v\" Type=\"Float\" Data=\"1\"/></Registry>",
      "<Registry><Value Name=\"v\" Type=\"Integer\" Data=\"99999999999\"/></Registry>",
      "<Registry><Value Name=\"v\" Type=\"Binary\" Data=\"0g\"/></Registry>",
      "<Registry><Value Name=\"v\" Type=\"String\"/><Value Name=\"V\" Type=\"String\"/></Registry>",
  };
  (void)Registry::takeUnreadableFiles();
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes);
    writeAll(file, bytes);
    Registry reg(file);
    ASSERT_EQ(reg.keptAside(), fs::path(file.string() + ".corrupt"));
    EXPECT_EQ(readAll(reg.keptAside()), bytes);
    // Listed once, for the program to tell the user.
    const std::vector<Registry::UnreadableFile> told = Registry::takeUnreadableFiles();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].file, file);
    EXPECT_EQ(told[0].aside, reg.keptAside());
    EXPECT_FALSE(told[0].reason.empty());
    EXPECT_TRUE(Registry::takeUnreadableFiles().empty());
    // The bad file was moved, not copied, which leaves its path free for the save below.
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(reg.keyNames().empty());
    reg.writeValue("A", "v", RegValue::ofInteger(2));
    reg.flush();
    EXPECT_EQ(Registry(file).readValue("A", "v")->integer, 2);
    // Otherwise the next case would be set aside as ".corrupt-2" and fail the name check above.
    fs::remove(reg.keptAside());
  }

  writeAll(file, good);
  EXPECT_EQ(Registry(file).readValue("A", "v")->integer, 1);
}

TEST_F(RegistryTest, EarlierSetAsideCopiesAreNeverOverwritten) {
  writeAll(file, "first");
  EXPECT_EQ(Registry(file).keptAside(), fs::path(file.string() + ".corrupt"));
  writeAll(file, "second");
  EXPECT_EQ(Registry(file).keptAside(), fs::path(file.string() + ".corrupt-2"));
  EXPECT_EQ(readAll(file.string() + ".corrupt"), "first");
  EXPECT_EQ(readAll(file.string() + ".corrupt-2"), "second");
}

TEST_F(RegistryTest, AFileThatCannotBeReadIsNeverWrittenOverAndSaysWhy) {
  // A folder where the file should be, and a file without read permission
  // (mode 000) read by its owner: both stay as they are, every attempt to
  // write names the file and the reason, and the program hears of each once
  // however many trees meet it.
  struct Case {
    const char* name;
    bool folder;
    // Text expected both at the end of the exception message and as the whole reason in the list.
    const char* reason;
  };
  const Case cases[] = {
      {"a folder", true, "it is not a file"},
      {"mode 000", false, "it cannot be read: Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir / "RUVazodo");
    if (c.folder) {
      fs::create_directories(file);
    } else {
      writeAll(file, "<Registry/>");
      fs::permissions(file, fs::perms::none);
    }
    (void)Registry::takeUnreadableFiles();
    // Root can read a file whatever its mode, so the second case needs an ordinary account. The
    // lambda returns the first mismatch as text, and an empty string when all holds.
    const std::string failure = testsupport::runUnprivileged(dir, [&]() -> std::string {
      const std::string expected = "Cannot write the registry file \"" + file.string() + "\": " + c.reason;
      // Two trees meet the same file in turn, while the list below must hold one entry.
      for (int i = 0; i < 2; ++i) {
        Registry reg(file);
        if (!reg.keptAside().empty()) return "kept aside";
        if (!reg.keyNames().empty()) return "a tree was read";
        const auto thrown = [&](const std::function<void()>& write) -> std::string {
          try {
            write();
          } catch (const std::runtime_error& e) {
            return e.what();
          }
          return "nothing thrown";
        };
        // Creating a key needs a write, so it throws at once; the plain open that follows only
        // reports that the key is missing.
        if (const std::string m = thrown([&] { reg.openKey("Software", true); }); m != expected) return m;
        if (reg.openKey("Software", false)) return "a missing key opened";
        if (const std::string m = thrown([&] { reg.writeValue("Software", "x", RegValue::ofInteger(1)); });
            m != expected)
          return m;
      }
      const std::vector<Registry::UnreadableFile> told = Registry::takeUnreadableFiles();
      if (told.size() != 1) return "told " + std::to_string(told.size()) + " times";
      if (told[0].file != file || !told[0].aside.empty() || told[0].reason != c.reason)
        return "told " + told[0].file.string() + ": " + told[0].reason;
      if (!Registry::takeUnreadableFiles().empty()) return "told again";
      return {};
    });
    EXPECT_EQ(failure, "");
    EXPECT_EQ(fs::is_directory(file), c.folder);
    if (!c.folder) {
      EXPECT_EQ(fs::status(file).permissions(), fs::perms::none);
      // Read permission has to come back before the content can be compared.
      fs::permissions(file, fs::perms::owner_read);
      EXPECT_EQ(readAll(file), "<Registry/>");
    }
  }
}

TEST_F(RegistryTest, TheCurrentUserFileFollowsXdgConfigHome) {
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", dir.c_str());
    EXPECT_EQ(Registry::currentUserFile(), file);
    // The default constructor uses currentUserFile, and the temporary saves when it is destroyed
    // at the end of the statement.
    Registry().writeValue("Software", "x", RegValue::ofInteger(1));
    EXPECT_TRUE(fs::exists(file));
  }
  ScopedEnv home("HOME", dir.c_str());
  // No value, an empty one and a relative path all fall back to .config under HOME.
  for (const std::optional<std::string>& unusable :
       {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>("relative/folder")}) {
    ScopedEnv xdg("XDG_CONFIG_HOME", unusable);
    EXPECT_EQ(Registry::currentUserFile(), dir / ".config" / "RUVazodo" / "HKEY_CURRENT_USER.xml");
  }
}

TEST_F(RegistryTest, ATreeReadFromBytesIsTheFilesTreeAndIsNeverWritten) {
  {
    Registry reg(file);
    reg.writeValue("Software\\qtd", "Path", RegValue::ofString("/home/sails"));
    reg.writeValue("Software\\qtd\\Export", "Count", RegValue::ofInteger(3));
    reg.flush();
  }
  std::string error;
  const std::unique_ptr<Registry> held = Registry::fromBytes(readAll(file), error);
  ASSERT_TRUE(held) << error;
  EXPECT_EQ(held->readValue("SOFTWARE\\qtd", "path")->text, "/home/sails");
  EXPECT_EQ(held->readValue("Software\\qtd\\Export", "Count")->integer, 3);
  // A tree held in memory only refuses changes, so none can be lost on a flush.
  EXPECT_THROW(held->writeValue("Software\\qtd", "Path", RegValue::ofString("changed")), std::runtime_error);
  EXPECT_EQ(held->readValue("Software\\qtd", "Path")->text, "/home/sails");
  // The refused write left no pending change, so flushing has nothing to do and must not throw.
  EXPECT_NO_THROW(held->flush());
  EXPECT_EQ(Registry(file).readValue("Software\\qtd", "Path")->text, "/home/sails");

  for (const std::string bad : {"", "not xml", "<Other/>", "<Registry><Bogus/></Registry>"}) {
    // Cleared each time so that a message left by an earlier case cannot satisfy the check below.
    error.clear();
    EXPECT_FALSE(Registry::fromBytes(bad, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}
