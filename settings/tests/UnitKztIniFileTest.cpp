/*
 * Exercises the settings store through its two back ends, one keeping keys and values in an XML
 * file and one in the per-user registry, and then the conversion between floats and counts of
 * millionths. Cases that touch the disk share a fixture that makes a scratch directory and points
 * XDG_CONFIG_HOME at it, so the registry file lands there too. The usual path is to write through
 * one store object, save, and read through a second object, so that the values really come from
 * disk. The XML store works in memory between LoadData and SaveData, while the registry store
 * keeps its values without a call to SaveData. Several cases compare whole files byte for byte, so
 * layout, order and line ends are part of what is fixed here.
 */
#include "settings/store/UnitKztIniFile.h"

#include "platform/files/XmlText.h"
#include "platform/tests/TestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>

namespace fs = std::filesystem;

namespace unit_kzt_ini_file_test {

namespace {

using testsupport::readAll;

// Binary mode keeps the \r\n pairs and odd bytes as given. The stream is a temporary, closed at
// the end of the statement, so the file is complete when the function returns; an empty string
// still makes an empty file.
void writeAll(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// Gives a bare zlib stream. compressBound is an upper limit on the packed length, compress then
// overwrites size with the real one, and the resize cuts the unused tail, which would otherwise
// count as trailing bytes.
std::string pack(const std::string& text) {
  uLongf size = compressBound(text.size());
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()), text.size());
  out.resize(size);
  return out;
}

// The size must be at least the unpacked length, or uncompress answers Z_BUF_ERROR and the
// expectation fails. Shorter text is trimmed to what came out, so a comparison with the expected
// text still shows the difference.
std::string unpack(const std::string& packed, std::size_t size) {
  std::string out(size, '\0');
  uLongf outSize = size;
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &outSize,
                       reinterpret_cast<const Bytef*>(packed.data()), packed.size()),
            Z_OK);
  out.resize(outSize);
  return out;
}

// The process number in the directory name keeps test processes running side by side apart. Cases
// within one process reuse the same name, so each must leave it empty for the next.
struct SettingsTest : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("settings-" + std::to_string(::getpid()));
  // Empty means the variable was not set at all, which is not the same as set to an empty string.
  std::optional<std::string> oldXdg;

  void SetUp() override {
    fs::create_directories(dir);
    // The text is copied before setenv runs, because the pointer from getenv may no longer be
    // valid once the environment changes.
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldXdg = old;
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);  // the registry's file goes here
  }
  void TearDown() override {
    // Puts back exactly what was there: the old value, or no variable at all if there was none.
    if (oldXdg) ::setenv("XDG_CONFIG_HOME", oldXdg->c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(dir);
  }
  std::string path(const char* name) const { return (dir / name).string(); }
};

// What SaveData puts first in a file. The single-byte encoding it names is why é is later expected
// as the one byte \xE9.
const char* const declaration = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n";

// é, € and a CJK character, quotes, markup and controls.
const std::string awkwardText = std::string(" a<b & \"c\" 'd' \t\r\n\x01 \xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD \xC2\x85 ");

}  // namespace

// --- XML back end ------------------------------------------------------------

TEST_F(SettingsTest, XmlFileLayoutByteForByte) {
  // A store with nothing in it still saves a root element, in its self-closing form.
  t_KztXMLIniFile empty(path("empty.xml"));
  empty.SaveData();
  EXPECT_EQ(readAll(path("empty.xml")), std::string(declaration) + "<QXCnf/>\r\n");

  t_KztXMLIniFile ini(path("cnf.xml"));
  // With true, each missing level of the path is created, which gives the four nested Key elements
  // below.
  ASSERT_TRUE(ini.OpenKey("Software\\qtd\\Trov2K\\BroadseamsWindow", true));
  ini.WriteInteger("SlicesNumber", "Value", 8);
  // The XML store writes true as -1 and false as 0; the registry store writes 1 and 0 instead.
  ini.WriteBool("Flags", "On", true);
  ini.WriteBool("Flags", "Off", false);
  // An empty section means the open key itself, so Title becomes a sibling of the SlicesNumber and
  // Flags keys. The euro sign has no place in ISO-8859-1 and goes out as &#8364;. The tab becomes
  // &#9; because an XML reader turns a bare tab in an attribute into a space.
  ini.WriteString("", "Title", "a<b & \"c\" \xC3\xA9 \xE2\x82\xAC\t");
  ini.WriteInteger("SlicesNumber", "Value", -12);  // rewriting keeps one element
  ini.CloseKey();
  ini.SaveData();
  // Elements stand in the order of their first writing: SlicesNumber stays ahead of Flags although
  // its value was written again last.
  EXPECT_EQ(readAll(path("cnf.xml")),
            std::string(declaration) +
                "<QXCnf>\r\n"
                "  <Key Name=\"Software\">\r\n"
                "    <Key Name=\"qtd\">\r\n"
                "      <Key Name=\"Trov2K\">\r\n"
                "        <Key Name=\"BroadseamsWindow\">\r\n"
                "          <Key Name=\"SlicesNumber\">\r\n"
                "            <Value Name=\"Value\" Val=\"-12\"/>\r\n"
                "          </Key>\r\n"
                "          <Key Name=\"Flags\">\r\n"
                "            <Value Name=\"On\" Val=\"-1\"/>\r\n"
                "            <Value Name=\"Off\" Val=\"0\"/>\r\n"
                "          </Key>\r\n"
                "          <Value Name=\"Title\" Val=\"a&lt;b &amp; &quot;c&quot; \xE9 &#8364;&#9;\"/>\r\n"
                "        </Key>\r\n"
                "      </Key>\r\n"
                "    </Key>\r\n"
                "  </Key>\r\n"
                "</QXCnf>\r\n");
}

// The same steps run for a plain and a packed name. The mixed case of ZiP also shows that the
// extension is compared without regard to case.
TEST_F(SettingsTest, XmlRoundTripsEveryValueKindPlainAndPacked) {
  for (const char* name : {"cnf.xml", "cnf.ZiP"}) {
    SCOPED_TRACE(name);
    {
      t_KztXMLIniFile ini(path(name));
      // The backslashes at both ends are ignored: the second store opens the same key without
      // them.
      ASSERT_TRUE(ini.OpenKey("\\Software\\qtd\\Trov2K\\", true));
      ini.WriteBool("B", "t", true);
      ini.WriteBool("B", "f", false);
      // The two ends of the 32-bit range. The minimum is the delicate one: 2147483648 without its
      // sign does not fit, so reading the digits first and negating afterwards would overflow.
      ini.WriteInteger("I", "min", std::numeric_limits<std::int32_t>::min());
      ini.WriteInteger("I", "max", std::numeric_limits<std::int32_t>::max());
      ini.WriteInteger("I", "zero", 0);
      ini.WriteString("S", "awkward", awkwardText);
      ini.WriteString("S", "empty", "");
      // An empty value name is a name like others, kept apart from "empty", whose value is the
      // empty string.
      ini.WriteString("S", "", "nameless");
      ini.SaveData();
    }
    t_KztXMLIniFile ini(path(name));
    ASSERT_TRUE(ini.LoadData());
    ASSERT_TRUE(ini.OpenKey("Software\\qtd\\Trov2K", false));
    // Each default differs from the stored value, here false against true, so a read that found
    // nothing could not pass.
    EXPECT_TRUE(ini.ReadBool("B", "t", false));
    EXPECT_FALSE(ini.ReadBool("B", "f", true));
    EXPECT_EQ(ini.ReadInteger("I", "min", 1), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(ini.ReadInteger("I", "max", 1), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(ini.ReadInteger("I", "zero", 1), 0);
    EXPECT_EQ(ini.ReadString("S", "awkward", "x"), texteXmlPermis(awkwardText));  // its \x01 left out
    // A stored empty string is returned as such; only a missing value would give "x".
    EXPECT_EQ(ini.ReadString("S", "empty", "x"), "");
    EXPECT_EQ(ini.ReadString("S", "", "x"), "nameless");
  }
  // Packing changes nothing in the text.
  const std::string plain = readAll(path("cnf.xml"));
  const std::string packed = readAll(path("cnf.ZiP"));
  // 0x78 is the usual first byte of a zlib stream. Despite its extension the file is no zip
  // archive, which would begin with "PK".
  EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x78);
  EXPECT_EQ(unpack(packed, plain.size()), plain);
}

// Every byte from 0x01 to 0xFF in a key name, a value name and a value:
// the file is one xmllint takes, and each reads back by the rule of every
// XML file we write (texteXmlPermis: the control characters XML refuses
// left out, bytes that are not UTF-8 as U+FFFD). Names are compared so:
// the names as given still find what was written. A file of the form
// written before, with references to the refused controls, reads as it
// did, and saved again is one xmllint takes.
TEST_F(SettingsTest, XmlEveryByteGivesAFileXmllintTakesAndReadsBackByTheRule) {
  // Without the tool the case is skipped before it has written anything, rather than passed.
  if (!fs::exists("/usr/bin/xmllint")) GTEST_SKIP() << "/usr/bin/xmllint is missing";
  const testsupport::OctetsNonNuls tous;
  const std::string& octets = tous.tous;
  // In a path a backslash separates levels, so a key name cannot hold one. That is why the key has
  // its own set of bytes, while the value name and the value take the full set.
  const std::string cle = "k" + tous.pourUnNomDeCle;
  const std::string chemin = "Software\\" + cle;
  {
    t_KztXMLIniFile ini(path("cnf.xml"));
    ASSERT_TRUE(ini.OpenKey(chemin, true));
    ini.WriteString("", "v" + octets, "s" + octets);
    ini.SaveData();
  }
  EXPECT_EQ(testsupport::codeXmllint(path("cnf.xml")), 0) << readAll(path("cnf.xml"));
  t_KztXMLIniFile lu(path("cnf.xml"));
  ASSERT_TRUE(lu.LoadData());
  ASSERT_TRUE(lu.OpenKey("Software", false));
  std::vector<std::string> noms;
  lu.GetKeyNames(noms);
  // Exactly one name under Software shows that no byte split the key into two levels or made a
  // second key.
  EXPECT_EQ(noms, std::vector<std::string>{texteXmlPermis(cle)});
  ASSERT_TRUE(lu.OpenKey(chemin, false));
  noms.clear();
  lu.GetValueNames(noms);
  EXPECT_EQ(noms, std::vector<std::string>{texteXmlPermis("v" + octets)});
  // The lookup is tried with the raw name and with the cleaned one. Both must reach the same
  // value, since a caller may hold either form.
  EXPECT_EQ(lu.ReadString("", "v" + octets, ""), texteXmlPermis("s" + octets));
  EXPECT_EQ(lu.ReadString("", texteXmlPermis("v" + octets), ""), texteXmlPermis("s" + octets));

  writeAll(path("cnf.xml"), std::string(declaration) +
                                "<QXCnf>\r\n  <Key Name=\"a&#1;b\">\r\n"
                                "    <Value Name=\"v\" Val=\"ctl&#1;&#2;&#31; end\"/>\r\n  </Key>\r\n</QXCnf>\r\n");
  {
    t_KztXMLIniFile avant(path("cnf.xml"));
    ASSERT_TRUE(avant.LoadData());
    // The literal is split because \x01b would be read as the single character 0x1B. Loading keeps
    // the controls of the value in memory, and the key answers to its name with or without its
    // \x01.
    EXPECT_EQ(avant.ReadString("a\x01" "b", "v", ""), "ctl\x01\x02\x1F end");
    EXPECT_EQ(avant.ReadString("ab", "v", ""), "ctl\x01\x02\x1F end");
    // The controls go when the file is written: "ctl\x01\x02\x1F end" in memory comes back as "ctl
    // end" from the saved file.
    avant.SaveData();
  }
  EXPECT_EQ(testsupport::codeXmllint(path("cnf.xml")), 0) << readAll(path("cnf.xml"));
  t_KztXMLIniFile apres(path("cnf.xml"));
  ASSERT_TRUE(apres.LoadData());
  EXPECT_EQ(apres.ReadString("ab", "v", ""), "ctl end");
}

TEST_F(SettingsTest, OnlyZipExtensionsArePacked) {
  // The last extension decides, so a.zip.xml is plain. The name ".zip" counts as packed, although
  // std::filesystem sees it as a stem without extension; a check resting on extension() alone
  // would miss it.
  const std::pair<const char*, bool> cases[] = {
      {"cnf.xml", false}, {"zip.xml", false}, {"a.zip.xml", false}, {"CNF.ZIP", true}, {"cnf.zip", true},
      {".zip", true},
  };
  for (const auto& [name, packed] : cases) {
    t_KztXMLIniFile ini(path(name));
    ini.WriteInteger("K", "v", 1);
    ini.SaveData();
    // rfind with position 0 can match only at the start, so the result is 0 for plain XML and npos
    // for a packed stream.
    EXPECT_EQ(readAll(path(name)).rfind("<?xml", 0) != 0, packed) << name;
    t_KztXMLIniFile back(path(name));
    ASSERT_TRUE(back.LoadData()) << name;
    EXPECT_EQ(back.ReadInteger("K", "v", 0), 1) << name;
  }
}

TEST_F(SettingsTest, XmlValueConversionsOnReading) {
  // Written by hand with another indent and several values on a line, to show that reading does
  // not depend on the layout that SaveData produces.
  writeAll(path("cnf.xml"), std::string(declaration) +
                                "<QXCnf>\r\n <Key Name=\"K\">\r\n"
                                "  <Value Name=\"one\" Val=\"1\"/><Value Name=\"minus\" Val=\"-1\"/>\r\n"
                                "  <Value Name=\"TRUE\" Val=\"TRUE\"/><Value Name=\"tRuE\" Val=\"tRuE\"/>\r\n"
                                "  <Value Name=\"false\" Val=\"False\"/><Value Name=\"half\" Val=\"0.5\"/>\r\n"
                                "  <Value Name=\"zero\" Val=\"0\"/><Value Name=\"word\" Val=\"abc\"/>\r\n"
                                "  <Value Name=\"empty\" Val=\"\"/><Value Name=\"noVal\"/>\r\n"
                                "  <Value Name=\"huge\" Val=\"99999999999\"/><Value Name=\"plus\" Val=\"+7\"/>\r\n"
                                " </Key>\r\n</QXCnf>\r\n");
  t_KztXMLIniFile ini(path("cnf.xml"));
  ASSERT_TRUE(ini.LoadData());
  struct Case { const char* name; bool b; std::int32_t i; const char* s; };
  // A value that is present but no whole 32-bit number reads as -1, not as the default:
  // 99999999999 is above 2147483647, and 0.5 is not whole. As booleans, nonzero numbers and "true"
  // in any case are true, other text is false. A Value without Val reads as 0, false and "". The
  // defaults show up just for the missing name.
  const Case cases[] = {
      {"one", true, 1, "1"},          {"minus", true, -1, "-1"},     {"TRUE", true, -1, "TRUE"},
      {"tRuE", true, -1, "tRuE"},     {"false", false, -1, "False"}, {"half", true, -1, "0.5"},
      {"zero", false, 0, "0"},        {"word", false, -1, "abc"},    {"empty", false, -1, ""},
      {"noVal", false, 0, ""},        {"huge", true, -1, "99999999999"}, {"plus", true, 7, "+7"},
      {"missing", true, 42, "default"},
  };
  for (const Case& c : cases) {
    // The default is true, so each false in the table comes from the file and not from a failed
    // lookup.
    EXPECT_EQ(ini.ReadBool("K", c.name, true), c.b) << c.name;
    EXPECT_EQ(ini.ReadInteger("K", c.name, 42), c.i) << c.name;
    EXPECT_EQ(ini.ReadString("K", c.name, "default"), c.s) << c.name;
  }
  EXPECT_EQ(ini.ReadInteger("Missing", "one", 42), 42);
}

TEST_F(SettingsTest, XmlKeyPathsAreExactAndFollowTheCurrentKey) {
  t_KztXMLIniFile ini(path("cnf.xml"));
  // Key names differing only in case are two keys, and value names are exact as well: "V" finds
  // nothing and gives the default 0. The registry store ignores case in both.
  ini.WriteInteger("Software", "v", 1);
  ini.WriteInteger("software", "v", 2);
  EXPECT_EQ(ini.ReadInteger("Software", "v", 0), 1);
  EXPECT_EQ(ini.ReadInteger("software", "v", 0), 2);
  EXPECT_EQ(ini.ReadInteger("Software", "V", 0), 0);

  // From here a section without a leading backslash is taken below A\B, so "C\\" means A\B\C.
  ASSERT_TRUE(ini.OpenKey("A\\B\\", true));
  ini.WriteInteger("C\\", "v", 3);
  EXPECT_EQ(ini.ReadInteger("\\A\\B\\C", "v", 0), 3);  // absolute
  // KeyExists follows the same rule: Software sits at the root, so with A\B open it is found with
  // the leading backslash and not without it.
  EXPECT_TRUE(ini.KeyExists("C"));
  EXPECT_TRUE(ini.KeyExists("\\Software"));
  EXPECT_FALSE(ini.KeyExists("Software"));
  ASSERT_TRUE(ini.OpenKey("Software", false));  // always from the root
  EXPECT_EQ(ini.ReadInteger("", "v", 0), 1);

  // An OpenKey that finds nothing leaves no current key: paths start at the root.
  EXPECT_FALSE(ini.OpenKey("A\\Missing", false));
  // The failed OpenKey did not create the key it looked for.
  EXPECT_FALSE(ini.KeyExists("A\\Missing"));
  // This path would fail if Software were still the current key, as it was before the failed
  // OpenKey.
  EXPECT_EQ(ini.ReadInteger("A\\B\\C", "v", 0), 3);

  // The XML store adds its names to the list and leaves the earlier entries, so a caller reusing a
  // vector must clear it first. The registry store replaces the contents.
  std::vector<std::string> names{"kept"};
  ini.CloseKey();
  ini.GetKeyNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"kept", "Software", "software", "A"}));
  ASSERT_TRUE(ini.OpenKey("A\\B\\C", false));
  names.clear();
  ini.GetValueNames(names);
  EXPECT_EQ(names, std::vector<std::string>{"v"});
}

TEST_F(SettingsTest, XmlDeletions) {
  t_KztXMLIniFile ini(path("cnf.xml"));
  ini.WriteInteger("PanelExport\\configs\\one", "v", 1);
  ini.WriteInteger("PanelExport\\other", "v", 2);
  ini.WriteInteger("PanelExport", "w", 3);
  // Takes the key with everything below it, here configs and its sub-key one. The sibling other
  // and the value w of the parent must stay.
  ini.EraseSection("PanelExport\\configs");
  EXPECT_FALSE(ini.KeyExists("PanelExport\\configs"));
  EXPECT_EQ(ini.ReadInteger("PanelExport\\other", "v", 0), 2);
  EXPECT_EQ(ini.ReadInteger("PanelExport", "w", 0), 3);
  ini.EraseSection("");  // names nothing
  // A lone backslash is the root, which cannot be erased this way; otherwise the whole store would
  // be emptied.
  ini.EraseSection("\\");
  EXPECT_TRUE(ini.KeyExists("PanelExport"));

  ASSERT_TRUE(ini.OpenKey("PanelExport", false));
  // DeleteValue acts on the open key and tells whether there was something to remove, hence false
  // the second time.
  EXPECT_TRUE(ini.DeleteValue("w"));
  EXPECT_FALSE(ini.DeleteValue("w"));
  // The second argument names a sub-key of the section, and an empty section stands for the open
  // key.
  ini.DeleteKey("", "other");
  EXPECT_FALSE(ini.KeyExists("other"));
  ini.CloseKey();
  ini.WriteInteger("X\\Y\\Z", "v", 1);
  // Y goes together with its sub-key Z, while X stays even though it is now empty.
  ini.DeleteKey("X", "Y");
  EXPECT_TRUE(ini.KeyExists("X"));
  EXPECT_FALSE(ini.KeyExists("X\\Y"));
}

TEST_F(SettingsTest, XmlRemovingTheCurrentKeyLeavesNoneInstead) {
  t_KztXMLIniFile ini(path("cnf.xml"));
  ASSERT_TRUE(ini.OpenKey("A\\B", true));
  // Erasing A also destroys A\B, the open key. The store has to forget it, or the next write would
  // go into an element that is no longer in the tree.
  ini.EraseSection("\\A");
  ini.WriteInteger("", "v", 1);  // no current key: the root
  EXPECT_EQ(ini.ReadInteger("\\", "v", 0), 1);
  EXPECT_FALSE(ini.KeyExists("\\A"));
}

TEST_F(SettingsTest, XmlMoveKey) {
  t_KztXMLIniFile ini(path("cnf.xml"));
  ini.WriteString("A\\sub", "v", "x");
  ini.WriteInteger("A", "w", 3);

  // With false the old key stays, so this is a copy of the whole subtree. The missing parent B is
  // created on the way.
  ini.MoveKey("A", "B\\A2", false);
  EXPECT_EQ(ini.ReadString("B\\A2\\sub", "v", ""), "x");
  EXPECT_EQ(ini.ReadInteger("B\\A2", "w", 0), 3);
  EXPECT_TRUE(ini.KeyExists("A"));

  ini.MoveKey("A", "B\\A2", true);     // would hide the copy behind the existing key
  ini.MoveKey("A", "A\\inner", true);  // would go with the old key
  // Both moves above were refused as a whole: A keeps its contents and no part of the target was
  // made.
  EXPECT_TRUE(ini.KeyExists("A\\sub"));
  EXPECT_FALSE(ini.KeyExists("A\\inner"));

  // With true the old key is removed once its subtree is at the new place.
  ini.MoveKey("A", "C", true);
  EXPECT_FALSE(ini.KeyExists("A"));
  EXPECT_EQ(ini.ReadString("C\\sub", "v", ""), "x");
}

TEST_F(SettingsTest, XmlWriteToTextFile) {
  t_KztXMLIniFile ini(path("cnf.xml"));
  ini.WriteInteger("Software\\qtd", "v", 8);
  ini.WriteString("Software", "s", "\xC3\xA9 <x>");
  ini.WriteToTextFile(path("tree.txt"));
  // The number is the depth in the tree and the indent grows by three spaces a level: s belongs to
  // Software and so stands at depth 2, below the deeper v. The text is Latin-1 as in the XML file,
  // but markup such as <x> is not escaped, so this is a listing and not a file to load.
  EXPECT_EQ(readAll(path("tree.txt")),
            "0   QXCnf\r\n"
            "1      Key Name=Software\r\n"
            "2         Key Name=qtd\r\n"
            "3            Value Name=v Val=8\r\n"
            "2         Value Name=s Val=\xE9 <x>\r\n");
}

TEST_F(SettingsTest, XmlReadsTheDeclaredEncoding) {
  struct Case { const char* what; std::string bytes; };
  // All three must give the same UTF-8 text. In the first, \xE9 is é, \x80 is taken as the euro
  // sign, and &#20013; is 0x4E2D, the CJK character that the other two spell as \xE4\xB8\xAD.
  // Without a declaration the bytes are taken as UTF-8.
  const Case cases[] = {
      // Single-byte text as older settings files hold it: 0x80 is the euro sign there.
      {"latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><QXCnf><Value Name=\"s\" Val=\"\xE9\x80&#20013;\"/></QXCnf>"},
      {"utf-8 with mark", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><QXCnf><Value Name=\"s\" "
                          "Val=\"\xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD\"/></QXCnf>"},
      {"no declaration", "<QXCnf><Value Name=\"s\" Val=\"\xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD\"/></QXCnf>"},
  };
  for (const Case& c : cases) {
    writeAll(path("cnf.xml"), c.bytes);
    t_KztXMLIniFile ini(path("cnf.xml"));
    ASSERT_TRUE(ini.LoadData()) << c.what;
    EXPECT_EQ(ini.ReadString("", "s", ""), "\xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD") << c.what;
  }
}

// Whatever a load accepts, a save writes back so that it loads the same;
// what a save could not write back, the load refuses with its reason.
TEST_F(SettingsTest, XmlLoadsOnlyWhatItCanSaveBack) {
  const std::string decl = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>";
  // The name in the first entry is split after \xE9 because the following d is a hex digit and
  // would be drawn into the escape.
  const std::string accepted[] = {
      // A foreign element with Latin-1 letters in its names, controls and
      // 0x80-0x9F in its values.
      decl + "<QXCnf><Fr\xE9" "d \xE9t\xE9=\"\x80&#133;&#9;\x7F\"/><Value Name=\"v\" Val=\"&#13;\"/></QXCnf>",
      "<QXCnf><Caf\xC3\xA9 Val=\"\xE4\xB8\xAD\"/></QXCnf>",
  };
  for (const std::string& bytes : accepted) {
    SCOPED_TRACE(bytes);
    t_KztXMLIniFile first(path("first.xml"));
    // LoadBytes answers with the reason for a refusal, so an empty string is success. The second
    // argument says whether the bytes are packed.
    ASSERT_EQ(first.LoadBytes(bytes, false), "");
    first.SaveData();
    t_KztXMLIniFile second(path("second.xml"));
    ASSERT_EQ(second.LoadBytes(readAll(path("first.xml")), false), "");
    second.SaveData();
    // The two saved files are compared with each other and not with the input, whose declaration
    // and layout need not be those of SaveData.
    EXPECT_EQ(readAll(path("second.xml")), readAll(path("first.xml")));
  }

  struct Refused { const char* what; std::string bytes; const char* reason; };
  // A value can carry a character outside ISO-8859-1 as a numeric reference, but XML allows no
  // references in element names. Such names could not be saved again, so they are refused, while
  // the CJK value above is accepted.
  const Refused refused[] = {
      {"a byte that is no UTF-8 in a name, no declaration", "<\xbf/>", "not valid text"},
      {"a euro sign in a name, declared iso-8859-1", decl + "<QXCnf><K\x80y/></QXCnf>", "beyond ISO-8859-1"},
      {"a C1 control in a name, declared iso-8859-1", decl + "<QXCnf><K\x81y/></QXCnf>", "beyond ISO-8859-1"},
      {"a CJK name in UTF-8", "<QXCnf><\xE4\xB8\xAD/></QXCnf>", "beyond ISO-8859-1"},
      {"Latin-1 in a value, no declaration", "<QXCnf><Value Name=\"s\" Val=\"caf\xE9\"/></QXCnf>", "not valid text"},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.what);
    t_KztXMLIniFile ini(path("cnf.xml"));
    // Something to lose: a refused load must leave the store with what it held before.
    ini.WriteInteger("Before", "v", 5);
    const std::string why = ini.LoadBytes(r.bytes, false);
    EXPECT_NE(why.find(r.reason), std::string::npos) << why;
    EXPECT_EQ(ini.ReadInteger("Before", "v", 0), 5);
  }
}

TEST_F(SettingsTest, LoadingAMissingFileChangesNothing) {
  t_KztXMLIniFile ini(path("none.xml"));
  const t_KztLoadResult loaded = ini.LoadData();
  // A missing file is no error, as on a first run. The store stays empty, reads give their
  // defaults, and no file is created by looking.
  EXPECT_TRUE(loaded);
  EXPECT_EQ(ini.ReadInteger("SlicesNumber", "Value", 8), 8);
  EXPECT_FALSE(ini.KeyExists("Software"));
  EXPECT_FALSE(fs::exists(path("none.xml")));
}

TEST_F(SettingsTest, UnreadableFilesAreReportedAndKeptAside) {
  const std::string good = std::string(declaration) + "<QXCnf>\r\n  <Key Name=\"Software\">\r\n"
                                                      "    <Value Name=\"v\" Val=\"1\"/>\r\n  </Key>\r\n</QXCnf>\r\n";
  // A complete stream with one byte too many. Inflating alone would succeed, so the loader has to
  // check that the input ends where the stream does.
  std::string packedWithTail = pack(good);
  packedWithTail += 'x';
  struct Case { const char* name; std::string bytes; };
  // The name decides how the bytes are read and the contents are not used to guess: packed bytes
  // under .xml and plain XML under .zip both count as damage.
  const Case cases[] = {
      {"cnf.xml", "hello, this is no XML"},
      {"cnf.xml", good.substr(0, good.size() / 2)},
      {"cnf.xml", ""},
      {"cnf.xml", pack(good)},  // packed under a plain name
      {"cnf.zip", "\x78\x9C garbage that inflates to nothing"},
      {"cnf.zip", pack(good).substr(0, pack(good).size() / 2)},
      {"cnf.zip", packedWithTail},
      {"cnf.zip", pack("not XML either")},
      {"cnf.zip", good},  // plain under a packed name
  };
  for (const Case& c : cases) {
    // The distance from the start of the array is the index of the case, needed because several
    // cases share a file name.
    SCOPED_TRACE(std::string(c.name) + ": " + std::to_string(&c - cases));
    writeAll(path(c.name), c.bytes);
    t_KztXMLIniFile ini(path(c.name));
    ini.WriteInteger("Before", "v", 5);
    ASSERT_TRUE(ini.OpenKey("Before", false));

    const t_KztLoadResult loaded = ini.LoadData();
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(loaded.description.empty());
    // The damaged file is renamed, not copied: its bytes are found under the name with .corrupt
    // added and the original name is free. This must hold before going on, as the lines below read
    // and remove that path.
    ASSERT_EQ(loaded.keptAside, fs::path(path(c.name) + ".corrupt"));
    EXPECT_EQ(readAll(loaded.keptAside), c.bytes);
    EXPECT_FALSE(fs::exists(path(c.name)));
    // The store is as it was, current key included.
    EXPECT_EQ(ini.ReadInteger("", "v", 0), 5);

    // Saving now writes a new file under the original name and must not touch the copy kept aside.
    ini.SaveData();
    EXPECT_EQ(readAll(loaded.keptAside), c.bytes);
    // The next case with the same name expects the same .corrupt path, so it must be free again.
    fs::remove(loaded.keptAside);
  }
}

TEST_F(SettingsTest, AFileThatCannotBeOpenedIsReportedAndLeftInPlace) {
  // A directory under the file's name can't be read as a file. That says nothing about damaged
  // contents, so nothing is moved and keptAside stays empty.
  fs::create_directories(path("folder.xml"));
  t_KztXMLIniFile ini(path("folder.xml"));
  const t_KztLoadResult loaded = ini.LoadData();
  EXPECT_FALSE(loaded);
  EXPECT_TRUE(loaded.keptAside.empty());
  EXPECT_TRUE(fs::is_directory(path("folder.xml")));
  EXPECT_THROW(ini.SaveData(), std::runtime_error);
  // SaveData does not create missing parent directories; it throws.
  EXPECT_THROW(t_KztXMLIniFile(path("missing/cnf.xml")).SaveData(), std::runtime_error);
}

// --- Registry back end --------------------------------------------------------

TEST_F(SettingsTest, RegistryRoundTripsEveryValueKind) {
  {
    t_KztRegistryIniFile ini;
    EXPECT_EQ(ini.f_param, "");
    ASSERT_TRUE(ini.OpenKey("Software\\qtd\\Trov2K\\", true));
    ini.WriteBool("B", "t", true);
    ini.WriteBool("B", "f", false);
    ini.WriteInteger("I", "min", std::numeric_limits<std::int32_t>::min());
    ini.WriteInteger("I", "max", std::numeric_limits<std::int32_t>::max());
    ini.WriteString("S", "awkward", awkwardText);
    ini.WriteString("", "own", "in the open key");
    ini.CloseKey();
  }
  // The file is there although SaveData was never called.
  EXPECT_TRUE(fs::exists(dir / "RUVazodo" / "HKEY_CURRENT_USER.xml"));

  // Every value is stored as a string; booleans as "1" and "0".
  Registry reg;
  // Read through Registry itself, to fix the stored form and not just what the store makes of it.
  EXPECT_EQ(reg.readValue("Software\\qtd\\Trov2K\\B", "t"), RegValue::ofString("1"));
  EXPECT_EQ(reg.readValue("Software\\qtd\\Trov2K\\B", "f"), RegValue::ofString("0"));
  EXPECT_EQ(reg.readValue("Software\\qtd\\Trov2K\\I", "min"), RegValue::ofString("-2147483648"));

  t_KztRegistryIniFile ini;
  ASSERT_TRUE(ini.OpenKey("software\\QTD\\trov2k", false));  // not case-sensitive
  EXPECT_TRUE(ini.ReadBool("b", "T", false));
  EXPECT_FALSE(ini.ReadBool("B", "f", true));
  EXPECT_EQ(ini.ReadInteger("I", "min", 0), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(ini.ReadInteger("I", "max", 0), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(ini.ReadString("S", "awkward", ""), texteXmlPermis(awkwardText));  // its \x01 left out
  EXPECT_EQ(ini.ReadString("", "OWN", ""), "in the open key");
}

TEST_F(SettingsTest, RegistryReadsGiveTheirDefaults) {
  {
    // Written directly, to get an integer and a binary value beside the strings that the store
    // itself writes.
    Registry reg;
    reg.writeValue("K", "word", RegValue::ofString("abc"));
    reg.writeValue("K", "minus", RegValue::ofString("-1"));
    reg.writeValue("K", "dword", RegValue::ofInteger(7));
    reg.writeValue("K", "bytes", RegValue::ofBinary({1, 2}));
  }
  t_KztRegistryIniFile ini;
  // Text that is no number gives the default here, where the XML store gives -1.
  EXPECT_EQ(ini.ReadInteger("K", "word", 42), 42);
  EXPECT_TRUE(ini.ReadBool("K", "word", true));
  EXPECT_TRUE(ini.ReadBool("K", "minus", false));
  // A registry integer is accepted by both reads, as 7 and as "7". Binary data converts to
  // neither, so the default comes back.
  EXPECT_EQ(ini.ReadInteger("K", "dword", 42), 7);
  EXPECT_EQ(ini.ReadString("K", "dword", ""), "7");
  EXPECT_EQ(ini.ReadInteger("K", "bytes", 42), 42);
  EXPECT_EQ(ini.ReadString("K", "bytes", "d"), "d");
  EXPECT_EQ(ini.ReadString("Missing", "x", "d"), "d");
  ASSERT_TRUE(ini.OpenKey("K", false));
  EXPECT_EQ(ini.ReadString("", "missing", "d"), "d");
}

TEST_F(SettingsTest, RegistryKeysAndDeletions) {
  t_KztRegistryIniFile ini;
  ini.WriteInteger("PanelExport\\configs\\one", "v", 1);
  ini.WriteInteger("PanelExport\\other", "v", 2);
  ini.WriteInteger("PanelExport", "w", 3);
  ASSERT_TRUE(ini.OpenKey("PanelExport", false));
  // With PanelExport open this means PanelExport\other. The next call therefore looks for
  // PanelExport below that and fails, until a leading backslash starts from the root. The XML
  // store's OpenKey starts at the root either way.
  ASSERT_TRUE(ini.OpenKey("other", false));  // relative to the open key
  EXPECT_FALSE(ini.OpenKey("PanelExport", false));
  ASSERT_TRUE(ini.OpenKey("\\PanelExport", false));

  // The entry must vanish: the registry store replaces the contents of the list, and the second
  // call likewise drops the key names of the first.
  std::vector<std::string> names{"dropped"};
  ini.GetKeyNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"configs", "other"}));
  ini.GetValueNames(names);
  EXPECT_EQ(names, std::vector<std::string>{"w"});

  ini.EraseSection("CONFIGS");
  EXPECT_FALSE(ini.KeyExists("configs"));
  EXPECT_TRUE(ini.KeyExists("other"));
  ini.DeleteKey("other", "v");  // with a section: a value
  EXPECT_TRUE(ini.KeyExists("other"));
  // The stored value was 2, so the default 0 shows that it is gone while its key remains.
  EXPECT_EQ(ini.ReadInteger("other", "v", 0), 0);
  ini.DeleteKey("", "other");  // without: a sub-key
  EXPECT_FALSE(ini.KeyExists("other"));
  EXPECT_TRUE(ini.DeleteValue("W"));
  EXPECT_FALSE(ini.DeleteValue("w"));
  ini.CloseKey();
  EXPECT_TRUE(ini.KeyExists("PanelExport"));

  // Nothing of the XML file's business.
  EXPECT_TRUE(ini.LoadData());
  // Saving and writing the text tree are accepted and do nothing, so code can call them without
  // knowing which back end it holds.
  ini.SaveData();
  ini.WriteToTextFile(path("tree.txt"));
  EXPECT_FALSE(fs::exists(path("tree.txt")));
}

// --- Millionths ------------------------------------------------------------

TEST(Millionths, RoundHalfToEvenAndClampOutOfRange) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case { float value; std::int32_t count; t_MillionthsFit fit; };
  // The 32-bit limit 2147483647 stands for 2147.483647, so 2147 fits and 2148 is clamped. The two
  // halves are exact ties because 1/128 and 3/128 have exact float forms: 0.0078125 gives 7812.5
  // and goes down to 7812, 0.0234375 gives 23437.5 and goes up to 23438.
  const Case cases[] = {
      {0.75f, 750000, t_MillionthsFit::InRange},
      {-0.75f, -750000, t_MillionthsFit::InRange},
      {1.0f / 128, 7812, t_MillionthsFit::InRange},  // 7812.5: halves go to even
      {3.0f / 128, 23438, t_MillionthsFit::InRange},  // 23437.5
      {2147.0f, 2147000000, t_MillionthsFit::InRange},
      {2148.0f, std::numeric_limits<std::int32_t>::max(), t_MillionthsFit::Clamped},
      {-1e9f, std::numeric_limits<std::int32_t>::min(), t_MillionthsFit::Clamped},
      {inf, std::numeric_limits<std::int32_t>::max(), t_MillionthsFit::Clamped},
      {-inf, std::numeric_limits<std::int32_t>::min(), t_MillionthsFit::Clamped},
  };
  for (const Case& c : cases) {
    const t_Millionths m = millionthsFromSingle(c.value);
    EXPECT_EQ(m.count, c.count) << c.value;
    EXPECT_EQ(m.fit, c.fit) << c.value;
  }
  // Just the fit is checked for a value that is not a number; nothing here fixes its count, so a
  // caller must look at fit first.
  EXPECT_EQ(millionthsFromSingle(std::nanf("")).fit, t_MillionthsFit::NotANumber);
  EXPECT_FLOAT_EQ(singleFromMillionths(750000), 0.75f);
  // Floats near 2147 lie about 0.00024 apart, so the result can't be exact; the tolerance allows a
  // few such steps.
  EXPECT_NEAR(singleFromMillionths(std::numeric_limits<std::int32_t>::min()), -2147.483648f, 1e-3f);
}

TEST(SettingsBytes, LoadBytesReadsWhatLoadDataReadsAndRefusesDamageChangingNothing) {
  // The name is never opened here: LoadBytes works on the bytes alone, so this case needs no
  // fixture or directory.
  t_KztXMLIniFile store("in-memory.xml");
  const std::string file =
      "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<QXCnf>\r\n  <Key Name=\"Export\">\r\n"
      "    <Value Name=\"Name\" Val=\"\xC9t\xE9\"/>\r\n  </Key>\r\n</QXCnf>\r\n";
  ASSERT_EQ(store.LoadBytes(file, false), "");
  EXPECT_EQ(store.ReadString("Export", "Name", ""), "\xC3\x89t\xC3\xA9");

  // A cut-off document, an empty one, plain text announced as packed, and a broken stream. After
  // each the store must still answer with the value of the first load.
  for (const auto& [bytes, packed] : {std::pair<std::string, bool>{"<QXCnf><Key", false},
                                      {"", false},
                                      {file, true},
                                      {"\x78\x9c garbage", true}}) {
    EXPECT_NE(store.LoadBytes(bytes, packed), "") << bytes;
    EXPECT_EQ(store.ReadString("Export", "Name", ""), "\xC3\x89t\xC3\xA9") << bytes;
  }
}

}  // namespace unit_kzt_ini_file_test
