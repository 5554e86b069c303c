/*
 * Runs the 3dm export against stub libraries and checks what reaches them through the shared
 * memory block. A test picks a stub by setting the program folder, exports, then reads the
 * key=value record that the stub left in the temporary folder; an environment variable tells the
 * stub where to write it. Scripted dialogs collect the error texts for comparison. Tests that must
 * know the block's name pass their own to exporterListePolygones3dmParBloc, then look for it in
 * /dev/shm.
 */
#include "scene/exchange/UnitExport3dm.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <map>
#include <regex>

#include "platform/system/Dialogs.h"
#include "platform/system/SharedMemory.h"
#include "platform/system/Shell.h"
#include "platform/tests/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Starts with a line break because it is appended straight to the first sentence of a load error.
const std::string kSupport = "\nPlease contact your sail software's support to obtain an up-to-date library.";

std::unique_ptr<t_polygone_3d> polyligne(std::initializer_list<t_vect3> points) {
  auto p = std::make_unique<t_polygone_3d>();
  for (const t_vect3& v : points) p->ajouter(v);
  return p;
}

std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  // The bytes must be unsigned: a signed 0xE9 would be negative and index before the digits. Here
  // it gives "E9".
  for (const unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// A name of this test process only, so that parallel runs never meet.
std::string nomBloc(const char* what) { return std::string("sail-test-3dm-") + what + "-" + std::to_string(::getpid()); }

// Linux shows POSIX shared memory objects as files in /dev/shm, so a plain file test tells whether
// a block is left over.
bool blocExiste(const std::string& name) { return fs::exists("/dev/shm/" + name); }

struct Export3dmTest : testsupport::WithTempFolder {
  // Declaration order matters: the dialogs must exist before they are installed and outlive the
  // installation, and the record path must be set before it goes into the environment.
  ScriptedDialogs dialogues;
  ScopedDialogs installes{dialogues};
  fs::path enregistrement = dir / "record";
  testsupport::ScopedEnv record{"SAIL_STUB_3DM_RECORD", enregistrement.string()};

  // The program folder outlives the fixture, so it is reset here or the next test would start with
  // this one's stub.
  void TearDown() override { setProgramFolder({}); }

  void bibliotheque(const char* variant) { setProgramFolder(fs::path(SAIL_STUB_3DM_DIR) / variant); }

  // What the stand-in library received, by key.
  std::map<std::string, std::string> recu() const {
    // Splits at the first '=', so a value may contain more of them. Without a record the map is
    // empty and at() throws, which fails the test.
    std::map<std::string, std::string> values;
    std::ifstream in(enregistrement);
    for (std::string line; std::getline(in, line);) {
      const std::size_t equals = line.find('=');
      if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
  }

  std::vector<std::string> messages() const {
    std::vector<std::string> texts;
    for (const auto& c : dialogues.calls()) texts.push_back(c.text);
    return texts;
  }
};

}  // namespace

TEST_F(Export3dmTest, FourPointsGoAsFourteenDoublesInA512ByteBlock) {
  bibliotheque("good");
  t_liste_polygone_3d polygones;
  polygones.ajouter(polyligne({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {-1, 0.5f, 0}}));
  t_liste_entiers entiers;
  entiers.ajouter(0);
  EXPECT_TRUE(exporterListePolygones3dm("/out/voile.3dm", polygones, {"Grand-voile é", "b"}, {"second"}, entiers));
  EXPECT_TRUE(messages().empty());

  const auto r = recu();
  EXPECT_TRUE(std::regex_match(r.at("block"), std::regex("SM_ZEZE_ZODAZ_[0-9]{1,5}"))) << r.at("block");
  EXPECT_FALSE(blocExiste(r.at("block"))) << "the block is removed after the export";
  EXPECT_EQ(r.at("file"), "/out/voile.3dm");
  // After the leading 3 come the number of polylines and the total number of points.
  EXPECT_EQ(r.at("args"), "3 1 4");
  // One point count, one integer, 12 coordinates and 50 further doubles: (1 + 1 + 12 + 50) x 8 =
  // 512.
  EXPECT_EQ(r.at("size"), "512");
  // Point counts come first, then the integers, then the coordinates: 4, 0, then x, y, z of each
  // point.
  EXPECT_EQ(r.at("doubles"), "4 0 1 2 3 4 5 6 7 8 9 -1 0.5 0");
  // The second name list goes first; names in the Windows-1252 code page.
  EXPECT_EQ(r.at("second"), hex("second\r\n"));
  EXPECT_EQ(r.at("first"), hex("Grand-voile \xE9\r\nb\r\n"));
}

TEST_F(Export3dmTest, OnePolylineIsNamedAfterItsFile) {
  bibliotheque("good");
  const auto p = polyligne({{0, 0, 0}, {1, 1, 1}});
  EXPECT_TRUE(exporterPolygone3dm("/data/boats/jib.v2.3dm", *p));
  const auto r = recu();
  EXPECT_EQ(r.at("args"), "3 1 2");
  EXPECT_EQ(r.at("doubles"), "2 0 0 0 0 1 1 1");
  // Only the folder and the last extension are dropped, so the inner dot of "jib.v2" stays. Both
  // name lists carry this one name.
  EXPECT_EQ(r.at("first"), hex("jib.v2\r\n"));
  EXPECT_EQ(r.at("second"), r.at("first"));
  EXPECT_EQ(r.at("size"), std::to_string(8 * (6 + 2 + 50)));
}

TEST_F(Export3dmTest, ExactlyOneIntegerPerPolylineIsSent) {
  bibliotheque("good");
  // With two polylines the layout is two counts, two integers, then three coordinates. Missing
  // integers are filled with 0 and surplus ones dropped: {7} gives "1 0 7 0 ...", {7, 8, 9, 10}
  // gives "1 0 7 8 ...".
  const struct {
    std::vector<int> integers;
    std::string doubles;
  } cases[] = {
      // A polyline of one point, then an empty one.
      {{}, "1 0 0 0 0 0 0"},
      {{7}, "1 0 7 0 0 0 0"},
      {{7, 8, 9, 10}, "1 0 7 8 0 0 0"},  // more would run past the block
  };
  // All four exports share this name. A block left behind by one would make the next fail, since a
  // name in use is refused.
  const std::string name = nomBloc("integers");
  // An empty list: no doubles, a block of 400 bytes, and the library is
  // still called.
  {
    const t_liste_polygone_3d none;
    EXPECT_TRUE(exporterListePolygones3dmParBloc(name, "/f.3dm", none, {}, {}, t_liste_entiers()));
    const auto r = recu();
    EXPECT_EQ(r.at("args"), "3 0 0");
    EXPECT_EQ(r.at("size"), "400");
    EXPECT_EQ(r.at("doubles"), "");
    EXPECT_EQ(r.at("first"), "");
  }
  for (const auto& c : cases) {
    t_liste_polygone_3d polygones;
    polygones.ajouter(polyligne({{0, 0, 0}}));
    polygones.ajouter(std::make_unique<t_polygone_3d>());
    t_liste_entiers entiers;
    for (const int v : c.integers) entiers.ajouter(v);
    EXPECT_TRUE(exporterListePolygones3dmParBloc(name, "/f.3dm", polygones, {}, {}, entiers));
    EXPECT_EQ(recu().at("doubles"), c.doubles);
    EXPECT_EQ(recu().at("size"), std::to_string(8 * (3 + 4 + 50)));
  }
  EXPECT_FALSE(blocExiste(name));
}

TEST_F(Export3dmTest, MissingOrUnfitLibrariesAreReportedAndNothingIsExported) {
  // The stubs fail at successive stages: no library to load, an unsuitable version, a missing
  // procedure, and last a procedure that is called but reports failure. That last case returns
  // false without a message.
  const struct {
    const char* variant;
    std::string message;  // "" when none is shown
  } cases[] = {
      {"none", "Problem loading library: vodarArudeToolsDLL.so" + kSupport},
      {"old", "Library vodarArudeToolsDLL.so is not found or it is out of date." + kSupport},
      {"noversion", "Library vodarArudeToolsDLL.so is not found or it is out of date." + kSupport},
      {"noexport", "Library vodarArudeToolsDLL.so found but procedure ExportListePolygonesTo3dmFile not found." +
                       kSupport},
      {"failing", ""},
  };
  t_liste_polygone_3d polygones;
  polygones.ajouter(polyligne({{1, 2, 3}}));
  t_liste_entiers entiers;
  entiers.ajouter(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variant);
    bibliotheque(c.variant);
    // Fresh dialogs for each case, so that texts from earlier cases do not count.
    ScriptedDialogs seen;
    ScopedDialogs installed(seen);
    const std::string name = nomBloc(c.variant);
    EXPECT_FALSE(exporterListePolygones3dmParBloc(name, "/f.3dm", polygones, {"a"}, {"b"}, entiers));
    std::vector<std::string> texts;
    for (const auto& call : seen.calls()) texts.push_back(call.text);
    EXPECT_EQ(texts, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    EXPECT_FALSE(blocExiste(name));
    // Only "failing" gets as far as the call that writes the record. It must stay last, because
    // the record is not deleted between cases and would upset the check of any case after it.
    EXPECT_EQ(fs::exists(enregistrement), std::string(c.variant) == "failing");
  }
}

TEST_F(Export3dmTest, ABlockNameInUseIsNeitherSharedNorRemoved) {
  bibliotheque("good");
  const std::string name = nomBloc("taken");
  // Holds the name until the end of the test, so the block can only be gone at the last check if
  // the export removed it.
  TSmTools owner(64, name);
  ASSERT_TRUE(owner.SM_is_Ok());
  t_liste_polygone_3d polygones;
  polygones.ajouter(polyligne({{1, 2, 3}}));
  EXPECT_FALSE(exporterListePolygones3dmParBloc(name, "/f.3dm", polygones, {}, {}, t_liste_entiers()));
  EXPECT_FALSE(fs::exists(enregistrement)) << "the library is not called";
  EXPECT_TRUE(blocExiste(name));
}
