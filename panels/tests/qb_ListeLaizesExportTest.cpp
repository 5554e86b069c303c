/*
 * Builds small lists of panels, has the list write them as Plotmaker text or DXF drawings in a
 * temporary folder, and compares the result with expected lines, points or bytes. The Plotmaker
 * files are split into lines here and searched by title, while several drawings go through Python
 * scripts using ezdxf, and those tests are skipped when Python or ezdxf is absent. The reading
 * side starts from a parsed DXF document and checks the panels extracted from it. The round-trip
 * tests chain both sides, feeding each written file to the next reading, so that drift shows up as
 * a difference between saves. Numbering, lookup and layer counting are checked on the list in
 * memory.
 */
#include "panels/list/qb_ListeLaizes.h"

#include "geometry/dxf/qb_dxf2005.h"
#include "panels/tests/CourbesEssai.h"
#include "panels/tests/PanelsTestSupport.h"
#include "platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace qb_liste_laizes_export_test {

namespace {

using Lignes = std::vector<std::string>;

// The first corner is repeated at the end, which closes the outline with five points. For example
// (-300, 20, 1000, 500) runs from (-300, 20) to (700, 520).
std::vector<t_vect2> rectangle(float x, float y, float l, float h) {
  return {{x, y}, {x + l, y}, {x + l, y + h}, {x, y + h}, {x, y}};
}

std::unique_ptr<t_ImageBase_canvas> laize(const std::vector<t_vect2>& p_contour, const std::string& p_id = "") {
  auto l = std::make_unique<t_ImageBase_canvas>(panneauPolylignes(p_contour));
  l->Setidentificateur(p_id);
  return l;
}

// Text after the last line feed is dropped. A file that ends with a line feed therefore gives no
// empty last element, and back() is the last line written. Carriage returns would stay in the
// lines, so files with CRLF go through lignesCRLF instead.
Lignes lignesLF(const std::string& texte) {
  Lignes l;
  std::size_t debut = 0;
  for (std::size_t pos = texte.find('\n'); pos != std::string::npos; pos = texte.find('\n', debut)) {
    l.push_back(texte.substr(debut, pos - debut));
    debut = pos + 1;
  }
  return l;
}

// The point lines of the block that follows the first line equal to p_titre
// from p_debut on, without corner marks.
Lignes bloc(const Lignes& l, const std::string& p_titre, std::size_t p_debut = 0) {
  // p_debut must not exceed the number of lines, since the iterator is moved without a check.
  const auto it = std::find(l.begin() + static_cast<std::ptrdiff_t>(p_debut), l.end(), p_titre);
  // A missing title, or one on the very last line, gives an empty block, so the caller's
  // comparison fails instead of reading past the end.
  if (it == l.end() || it + 1 == l.end()) return {};
  // The line under the title holds the number of points, and that many lines must follow it.
  // std::stoi throws when the line does not start with a number.
  const int n = std::stoi(*(it + 1));
  Lignes points;
  for (int i = 0; i < n; ++i) {
    std::string t = *(it + 2 + i);
    // "0.0000    0.0000 P" becomes "0.0000    0.0000", so a point compares equal whether or not it
    // is marked.
    if (t.ends_with(" P")) t.resize(t.size() - 2);
    points.push_back(t);
  }
  return points;
}

struct qb_ListeLaizesExportTest : testsupport::WithTempFolder {
  std::string chemin(const char* nom) const { return (dir / nom).string(); }
};

}  // namespace

TEST(qb_ListeLaizesIdentifiants, EmptyIdentifiersTakeTheSmallestFreeNumbers) {
  // In the first case "0" is taken, so the three empty ones get 1, 2 and 3. In the second a lone
  // space counts as empty and gets 0, then 1 is the next number free beside "2". In the third " 1
  // " keeps its spaces but still occupies 1, so the empty one gets 2.
  const struct {
    std::vector<std::string> avant, apres;
  } cas[] = {
      {{"", "", "", "0"}, {"1", "2", "3", "0"}},
      {{" ", "2", "", "a"}, {"0", "2", "1", "a"}},
      {{" 1 ", "", "0"}, {" 1 ", "2", "0"}},
  };
  for (const auto& c : cas) {
    t_ListeImageBaseCanvas liste;
    for (const std::string& id : c.avant) liste.ajoute(laize(rectangle(0, 0, 1, 1), id));
    liste.CheckIdentificateurLaizesNonVides();
    for (int i = 0; i < liste.Count(); ++i) EXPECT_EQ(liste.get_laize(i).identificateur(), c.apres[i]) << i;
  }
}

TEST(qb_ListeLaizesIdentifiants, FindLaizeSelonIDMatchesExactly) {
  t_ListeImageBaseCanvas liste;
  liste.ajoute(laize(rectangle(0, 0, 1, 1), "Ab"));
  liste.ajoute(laize(rectangle(0, 0, 1, 1), "ab "));
  liste.ajoute(laize(rectangle(0, 0, 1, 1), "ab"));
  // The two near matches come earlier in the list, so a search that ignored case or trailing
  // spaces would stop at index 0 or 1. Comparing addresses shows which panel was found.
  EXPECT_EQ(liste.findLaizeSelonID("ab"), &liste.get_laize(2));
  EXPECT_EQ(liste.findLaizeSelonID("ab "), &liste.get_laize(1));
  EXPECT_EQ(liste.findLaizeSelonID("Ab"), &liste.get_laize(0));
  EXPECT_EQ(liste.findLaizeSelonID("AB"), nullptr);
}

TEST_F(qb_ListeLaizesExportTest, ExportToFileLeavesNoFile) {
  t_ListeImageBaseCanvas liste;
  liste.ajoute(laize(rectangle(0, 0, 1, 1), "1"));
  liste.ExportToFile(chemin("x.dxf"), false, t_config_export{}, 0.1f, nullptr, nullptr, -1, "d");
  // The whole folder is checked, not just x.dxf, so a file left under another name would fail as
  // well.
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

// Panels 1000 x 500 and 800 x 400 lie side by side with a gap of a tenth
// of the first one's threshold (75 / 10).
TEST_F(qb_ListeLaizesExportTest, PlotmakerPanelsSideBySide) {
  t_ListeImageBaseCanvas liste;
  liste.ajoute(laize(rectangle(-300, 20, 1000, 500), "A"));
  liste.ajoute(laize(rectangle(50, -10, 800, 400), ""));
  std::vector<std::string> noms;
  // The second argument true gives lines ending in LF, hence lignesLF below; the test of the
  // circle passes false and gets CRLF. The index -1 chooses no single panel, so both are written.
  liste.EcrirePlotmakerASCII(chemin("p.txt"), true, t_config_export{}, 0.1f, -1, "", nullptr, nullptr, false, &noms,
                             false);
  // Each written file is reported with its companion right after it, which has the same name
  // prefixed by "._".
  EXPECT_EQ(noms, (std::vector<std::string>{chemin("p.txt"), chemin("._p.txt")}));
  const Lignes l = lignesLF(testsupport::readAll(dir / "p.txt"));
  // The iterators begin() + 4 and begin() + 5 below are valid only once this length is assured.
  ASSERT_GE(l.size(), 6u);
  EXPECT_EQ(Lignes(l.begin(), l.begin() + 5),
            (Lignes{"ASCII Panel File", "Number of Panels", "2", "-------- Panel number --------", "A"}));
  // The first panel title stands at index 3, so a search from index 4 finds the title of the
  // second panel.
  const auto second = std::find(l.begin() + 4, l.end(), "-------- Panel number --------");
  ASSERT_NE(second, l.end());
  EXPECT_EQ(*(second + 1), "0");  // an empty identifier
  const std::size_t debut = static_cast<std::size_t>(second - l.begin());
  Lignes env = bloc(l, "Envelope", debut);
  // Sorting and dropping duplicates removes the repeated closing point and makes the check
  // independent of the starting corner and the direction of the outline.
  std::sort(env.begin(), env.end());
  env.erase(std::unique(env.begin(), env.end()), env.end());
  // The first panel is moved to start at 0 and ends at 1000. The gap of 7.5 puts the second at
  // 1007.5, and its width of 800 ends it at 1807.5. Its lower side, drawn at -10, is moved to 0.
  EXPECT_EQ(env, (Lignes{"1007.5000    0.0000", "1007.5000    400.0000", "1807.5000    0.0000",
                         "1807.5000    400.0000"}));
  EXPECT_EQ(l.back(), "0");
  EXPECT_EQ(l[l.size() - 2], "Number of Battens ( 2 lines per Batten )");
}

TEST_F(qb_ListeLaizesExportTest, PlotmakerOutlineWithoutCornersHasOneEdge) {
  std::vector<t_vect2> cercle;
  for (int k = 0; k <= 100; ++k) {
    // The remainder makes point 100 use the same angle as point 0, so the last point equals the
    // first exactly. With the full angle the sine would differ slightly from zero and leave the
    // circle open by a rounding error.
    const double a = 2 * std::numbers::pi * (k % 100) / 100;
    cercle.push_back({static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))});
  }
  t_ListeImageBaseCanvas liste;
  liste.ajoute(laize(cercle, "C"));
  // Index 0 chooses the only panel, and a null list of names is accepted when the caller does not
  // want them.
  liste.EcrirePlotmakerASCII(chemin("c.txt"), false, t_config_export{}, 0.1f, 0, "", nullptr, nullptr, false, nullptr,
                             false);
  const std::string texte = testsupport::readAll(dir / "c.txt");
  EXPECT_NE(texte.find("\r\n"), std::string::npos);
  const Lignes l = lignesCRLF(texte);
  const auto it = std::find(l.begin(), l.end(), "Number of Panel Edges");
  ASSERT_NE(it, l.end());
  EXPECT_EQ(*(it + 1), "1");
  // With no corner to divide the outline, the whole of it is the single edge, written under the
  // leech title, and no head edge appears.
  EXPECT_EQ(*(it + 2), "Leech points");
  EXPECT_EQ(std::find(l.begin(), l.end(), "Head points"), l.end());
  EXPECT_EQ(std::find(l.begin(), l.end(), "Number of Plotted Shapes")[1], "0");
}

// A rectangle marked near its lower left corner along x: the head edge is
// the bottom side, the leech the right side.
TEST_F(qb_ListeLaizesExportTest, PlotmakerEdgesFollowTheMarking) {
  t_ListeImageBaseCanvas liste;
  auto l0 = laize(rectangle(0, 0, 1000, 500), "R");
  l0->SetposMarquage({10, 10});
  l0->SetdirMarquage({1, 0});
  l0->traces_internes()->ajouter_element(segments({{100, 100}, {200, 100}}));
  // The spaces around the name are there to be trimmed: the file is expected to hold the line
  // "Plot pen".
  l0->traces_internes()->GET_element(0)->SetLayerIdent(" pen ");
  liste.ajoute(std::move(l0));
  liste.EcrirePlotmakerASCII(chemin("r.txt"), true, t_config_export{}, 0.1f, -1, "", nullptr, nullptr, false, nullptr,
                             false);
  const Lignes l = lignesLF(testsupport::readAll(dir / "r.txt"));
  const auto it = std::find(l.begin(), l.end(), "Number of Panel Edges");
  ASSERT_NE(it, l.end());
  EXPECT_EQ(*(it + 1), "4");
  // The argument is taken by value so that a temporary block can be sorted. The order is that of
  // text, not of numbers, and it hides the direction in which an edge was written.
  auto trie = [](Lignes b) {
    std::sort(b.begin(), b.end());
    return b;
  };
  EXPECT_EQ(trie(bloc(l, "Head points")), (Lignes{"0.0000    0.0000", "1000.0000    0.0000"}));
  EXPECT_EQ(trie(bloc(l, "Leech points")), (Lignes{"1000.0000    0.0000", "1000.0000    500.0000"}));
  // Going round from the bottom head edge and the right leech, the luff is the left side and the
  // foot the top one. Neighbouring edges share their corner, so each of the four blocks holds two
  // points.
  EXPECT_EQ(trie(bloc(l, "Luff points")), (Lignes{"0.0000    0.0000", "0.0000    500.0000"}));
  EXPECT_EQ(trie(bloc(l, "Foot points")), (Lignes{"0.0000    500.0000", "1000.0000    500.0000"}));
  EXPECT_NE(std::find(l.begin(), l.end(), "Plot pen"), l.end());
}

TEST_F(qb_ListeLaizesExportTest, PlotmakerCompanionFileIsAppleDouble) {
  t_ListeImageBaseCanvas liste;
  liste.ajoute(laize(rectangle(0, 0, 1, 1), "1"));
  liste.EcrirePlotmakerASCII(chemin("s.txt"), true, t_config_export{}, 0.1f, -1, "", nullptr, nullptr, false, nullptr,
                             false);
  const unsigned char attendu[82] = {0x00, 0x05, 0x16, 0x07, 0x00, 0x02, 0x00, 0x00, 0,    0,    0,    0,
                                     0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                                     0x00, 0x02, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x32, 0x00, 0x00,
                                     0x00, 0x20, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x52, 0x00, 0x00,
                                     0x00, 0x00, 'T',  'E',  'X',  'T',  'S',  'S',  '0',  '2'};
  // The length is given explicitly because the expected bytes contain zeros, the first one
  // included. Built from the pointer alone, the string would be empty.
  EXPECT_EQ(testsupport::readAll(dir / "._s.txt"), std::string(reinterpret_cast<const char*>(attendu), 82));
}

TEST_F(qb_ListeLaizesExportTest, PlotmakerOneFilePerMaterial) {
  t_ListeImageBaseCanvas liste;
  for (const char* id : {"1", "2", "3"}) liste.ajoute(laize(rectangle(0, 0, 1, 1), id));
  const std::vector<std::string> tissus{"Dacron", "a/b", "vide"};
  t_liste_indice indices;
  // Panels 1 and 3 are on material 0 and panel 2 is on material 1. Material 2, "vide", has no
  // panel, so no file is expected for it.
  for (int t : {0, 1, 0}) indices.ajouter(t);
  std::vector<std::string> noms;
  liste.EcrirePlotmakerASCII(chemin("voile.txt"), true, t_config_export{}, 0.1f, -1, "", &tissus, &indices, true,
                             &noms, false);
  // The material is added before the extension, and the slash of "a/b" becomes "#", since it would
  // otherwise be read as a folder separator.
  EXPECT_EQ(noms, (std::vector<std::string>{chemin("voile_Dacron.txt"), chemin("._voile_Dacron.txt"),
                                            chemin("voile_a#b.txt"), chemin("._voile_a#b.txt")}));
  const Lignes l = lignesLF(testsupport::readAll(dir / "voile_Dacron.txt"));
  ASSERT_GE(l.size(), 3u);
  // The third line is the number of panels. The Dacron file counts its own two, not the three of
  // the list, and the search below shows that panel "3" is one of them.
  EXPECT_EQ(l[2], "2");
  EXPECT_NE(std::find(l.begin(), l.end(), "3"), l.end());
  // The name passed in serves only as a pattern here; no file is written under it.
  EXPECT_FALSE(std::filesystem::exists(dir / "voile.txt"));
}

// The chosen panel is an index of the whole list, also with one file per
// material: only its material's file is written, holding only it.
TEST_F(qb_ListeLaizesExportTest, PlotmakerOneFilePerMaterialWithAChosenPanel) {
  t_ListeImageBaseCanvas liste;
  for (const char* id : {"1", "2", "3"}) liste.ajoute(laize(rectangle(0, 0, 1, 1), id));
  const std::vector<std::string> tissus{"Dacron", "Mylar"};
  t_liste_indice indices;
  for (int t : {0, 1, 0}) indices.ajouter(t);
  // Index 2 is the third panel of the list but only the second on Dacron. An index counted within
  // the material would therefore miss it, which is what this pair brings out.
  for (const auto& [choisi, tissu] : {std::pair{2, "Dacron"}, std::pair{1, "Mylar"}}) {
    SCOPED_TRACE(choisi);
    std::filesystem::remove_all(dir);
    // remove_all deletes the folder itself as well, so it has to be made again before the next
    // export can write into it.
    std::filesystem::create_directories(dir);
    std::vector<std::string> noms;
    liste.EcrirePlotmakerASCII(chemin("voile.txt"), true, t_config_export{}, 0.1f, choisi, "", &tissus, &indices,
                               true, &noms, false);
    const std::string nom = std::string("voile_") + tissu + ".txt";
    EXPECT_EQ(noms, (std::vector<std::string>{chemin(nom.c_str()), chemin(("._" + nom).c_str())}));
    const Lignes l = lignesLF(testsupport::readAll(dir / nom));
    ASSERT_GE(l.size(), 5u);
    EXPECT_EQ(l[2], "1");
    // The identifiers start at 1 and the indices at 0: index 2 must give panel "3", and index 1
    // panel "2".
    EXPECT_EQ(l[4], std::to_string(choisi + 1));
  }
}

// Two materials whose names clean to one file name would overwrite each
// other's file: refused before anything is written.
TEST_F(qb_ListeLaizesExportTest, MaterialsWritingToOneFileAreRefused) {
  t_ListeImageBaseCanvas liste;
  for (const char* id : {"1", "2"}) liste.ajoute(laize(rectangle(0, 0, 1, 1), id));
  // Each name contains a different character that cannot stay in a file name, and both become the
  // same one.
  const std::vector<std::string> tissus{"a/b", "a:b"};
  t_liste_indice indices;
  for (int t : {0, 1}) indices.ajouter(t);
  // Both exports share this list, so finding it empty at the end shows that neither reported a
  // file before throwing.
  std::vector<std::string> noms;
  EXPECT_THROW(liste.EcrirePlotmakerASCII(chemin("v.txt"), true, t_config_export{}, 0.1f, -1, "", &tissus,
                                          &indices, true, &noms, false),
               std::invalid_argument);
  EXPECT_THROW(liste.EcrireEnsembleDXFAAMA(chemin("v.dxf"), false, t_config_export{}, 0.1f, &tissus, &indices, "v",
                                           true, &noms, nullptr, false, false, nullptr),
               std::invalid_argument);
  EXPECT_TRUE(noms.empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

// Names with accents are written in the cutting files' code page, in the
// blocks and inserts of a drawing as in its entities.
TEST_F(qb_ListeLaizesExportTest, NamesAreWrittenInWindows1252) {
  t_ListeImageBaseCanvas liste;
  liste.ajoute(laize(rectangle(0, 0, 1, 1), "Têtière"));
  liste.EcrirePlotmakerASCII(chemin("p.txt"), true, t_config_export{}, 0.1f, -1, "", nullptr, nullptr, false,
                             nullptr, false);
  const std::string texte = testsupport::readAll(dir / "p.txt");
  // In UTF-8 the two accented letters are C3 AA and C3 A8, while in Windows-1252 they are the
  // single bytes EA and E8. Finding no C3 byte shows that no letter was left unconverted.
  EXPECT_NE(texte.find("T\xEAti\xE8re"), std::string::npos);
  EXPECT_EQ(texte.find('\xC3'), std::string::npos);

  const std::vector<std::string> tissus{"Mylar®"};
  t_liste_indice indices;
  indices.ajouter(0);
  liste.EcrireEnsembleDXFAAMA(chemin("a.dxf"), false, t_config_export{}, 0.1f, &tissus, &indices, "v", false,
                              nullptr, nullptr, false, false, nullptr);
  const Lignes l = lignesCRLF(testsupport::readAll(dir / "a.dxf"));
  EXPECT_EQ(std::count(l.begin(), l.end(), "T\xEAti\xE8re"), 3);  // block 2 and 3, insert
  // The sign ® is C2 AE in UTF-8, which the search for C3 below would not notice. Comparing whole
  // lines does, since a leftover C2 byte would make the line differ.
  EXPECT_EQ(std::count(l.begin(), l.end(), "Mylar\xAE"), 3);  // block, end of block, insert
  for (const std::string& ligne : l) EXPECT_EQ(ligne.find('\xC3'), std::string::npos) << ligne;
}

TEST_F(qb_ListeLaizesExportTest, PlotmakerPanelIndexOutsideTheListWritesNothing) {
  t_ListeImageBaseCanvas liste;
  liste.ajoute(laize(rectangle(0, 0, 1, 1), "1"));
  // The list has one panel, so 0 is its only valid index and 1 is the first one beyond it. The
  // exception must come before the file is created, as the empty folder shows.
  EXPECT_THROW(liste.EcrirePlotmakerASCII(chemin("o.txt"), true, t_config_export{}, 0.1f, 1, "", nullptr, nullptr,
                                          false, nullptr, false),
               std::out_of_range);
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

namespace {

// The Python script reads the drawing and leaves a report in p_dossier, whose lines are returned.
// The first line is NOEZDXF when the module is missing, so callers look at it before comparing
// anything.
Lignes lignesAAMA(const std::filesystem::path& p_dxf, const std::filesystem::path& p_dossier) {
  return testsupport::lignesRapportPython(std::filesystem::path(SAIL_TEST_DATA_DIR) / "check_aama_dxf.py", p_dxf,
                                          p_dossier / "rapport_aama.txt");
}

// The outline stays 2 by 1 at its own origin. The place and the angle, in radians, are kept beside
// it and reach the drawing only through the panel's insert.
std::unique_ptr<t_ImageBase_canvas> laizePlacee(const std::string& p_id, t_vect2 p_origine, float p_angle) {
  auto l = laize(rectangle(0, 0, 2, 1), p_id);
  l->Setorigine_RepVoile(p_origine);
  l->Setangle_RepVoile(p_angle);
  return l;
}

}  // namespace

TEST_F(qb_ListeLaizesExportTest, AamaInsertLinesAreExact) {
  t_ListeImageBaseCanvas liste;
  liste.ajoute(laizePlacee("P1", {100, 50}, 0));
  t_config_export config;
  // Without null Z coordinates the insert goes straight from group 20 to group 50, which the exact
  // lines below rely on.
  config.IntegrerCoordZNulle = false;
  liste.EcrireEnsembleDXFAAMA(chemin("s.dxf"), false, config, 0.1f, nullptr, nullptr, "v", false, nullptr, nullptr,
                              false, false, nullptr);
  const Lignes l = lignesCRLF(testsupport::readAll(dir / "s.dxf"));
  ASSERT_GE(l.size(), 6u);
  EXPECT_EQ(Lignes(l.begin(), l.begin() + 12), (Lignes{"  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", "AC1009", "  9", "$DWGCODEPAGE", "  3", "ANSI_1252"}));
  const auto it = std::find(l.begin(), l.end(), "INSERT");
  ASSERT_NE(it, l.end());
  // The slice starts one line early to include the group code before INSERT. Numbers have six
  // decimals and are padded to ten characters, as in " 50.000000". The closing "  0" opens the
  // next record, which shows that no further group follows the angle.
  EXPECT_EQ(Lignes(it - 1, it + 12), (Lignes{"  0", "INSERT", "  2", "P1", "  8", "0", " 10", "100.000000", " 20",
                                             " 50.000000", " 50", "  0.000000", "  0"}));
  EXPECT_EQ(l.back(), "EOF");
}

// Three panels on materials 0, 1, 0, read back by ezdxf: one block per
// panel on its material layer, each insert at its panel's place and angle.
TEST_F(qb_ListeLaizesExportTest, AamaOneFilePerMaterialReadsInEzdxf) {
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "/usr/bin/python3 is missing";
  t_ListeImageBaseCanvas liste;
  liste.ajoute(laizePlacee("A", {1, 2}, 0));
  liste.ajoute(laizePlacee("", {3, 4}, 0.5f));
  liste.ajoute(laizePlacee("C", {5, 6}, static_cast<float>(std::numbers::pi / 2)));
  const std::vector<std::string> tissus{"Dacron", "Mylar"};
  t_liste_indice indices;
  for (int t : {0, 1, 0}) indices.ajouter(t);
  std::vector<std::string> noms;
  liste.EcrireEnsembleDXFAAMA(chemin("voile.dxf"), false, t_config_export{}, 0.1f, &tissus, &indices, "v", true,
                              &noms, nullptr, false, false, nullptr);
  EXPECT_EQ(noms, (std::vector<std::string>{chemin("voile_Dacron.dxf"), chemin("voile_Mylar.dxf")}));
  // Writing gave the unnamed panel its number in the list itself, not just in the file, so the
  // identifier stays after the export.
  EXPECT_EQ(liste.get_laize(1).identificateur(), "0");

  const Lignes r = lignesAAMA(dir / "voile_Dacron.dxf", dir);
  if (!r.empty() && r[0] == "NOEZDXF") GTEST_SKIP() << "ezdxf is missing";
  // The report gives the kind of entity, closed or open, its number of points and, after the @,
  // its layer.
  const std::string contour = "POLYLINE/closed/5@1";  // the end point repeats the start
  EXPECT_EQ(r, (Lignes{"AUDIT\t0", "BLOCK\tA\tDacron\t" + contour, "BLOCK\tC\tDacron\t" + contour,
                       "INSERT\tA\tDacron\t1.000\t2.000\t0.000", "INSERT\tC\tDacron\t5.000\t6.000\t90.000"}));
  const Lignes r2 = lignesAAMA(dir / "voile_Mylar.dxf", dir);
  // Angles are in radians in the panel and in degrees in the drawing: 0.5 x 180 / pi = 28.648. The
  // number 0 given to the unnamed panel serves as the name of its block.
  EXPECT_EQ(r2, (Lignes{"AUDIT\t0", "BLOCK\t0\tMylar\t" + contour, "INSERT\t0\tMylar\t3.000\t4.000\t28.648"}));
}

// Kinds of path and their entities: the layers by tool, by fibre list or
// by the path's own name, marks as points or crosses, corners split.
TEST_F(qb_ListeLaizesExportTest, AamaEntitiesOfABlock) {
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "/usr/bin/python3 is missing";
  // The list takes ownership of each panel, so every case needs a newly built one.
  auto panneau = [] {
    auto l = laize(rectangle(0, 0, 2, 1), "P");
    l->contour()->SetLayerIdent("bord");
    l->decoupes_internes()->ajouter_element(segments({{0.5f, 0.5f}, {1.5f, 0.5f}}));
    l->decoupes_internes()->GET_element(0)->SetLayerIdent("coupe");
    // Two equal points make a path without length, which is written as one POINT, or as two LINEs
    // when marks are turned into crosses.
    l->traces_internes()->ajouter_element(segments({{1, 0.2f}, {1, 0.2f}}));  // a mark
    l->traces_internes()->GET_element(0)->SetLayerIdent("mark");
    l->traces_internes()->ajouter_element(segments({{0.1f, 0.1f}, {0.2f, 0.1f}, {0.2f, 0.3f}}));
    l->traces_internes()->GET_element(1)->SetLayerIdent("Yarn 2");
    return l;
  };
  t_config_export config;
  config.outilContour = 3;
  config.outilDecoupe = 4;
  config.outilTrace = 5;
  // "Yarn 2" ends up at position 4 of the fibre list, after x, bord, coupe and mark, and its layer
  // is 10 + 4 = 14. The mark is a trace too but stays on the trace tool, 5.
  config.outilFibre1 = 10;
  const struct {
    bool croix, eclater, original;
    std::string attendu;
  } cas[] = {
      {false, false, false, "POLYLINE/closed/5@3 LINE@4 POINT@5 POLYLINE/open/3@14"},
      {true, false, false, "POLYLINE/closed/5@3 LINE@4 LINE@5 LINE@5 POLYLINE/open/3@14"},
      {false, true, false,
       "POLYLINE/open/2@3 POLYLINE/open/2@3 POLYLINE/open/2@3 POLYLINE/open/2@3 LINE@4 POINT@5 "
       "POLYLINE/open/2@14 POLYLINE/open/2@14"},
      {false, false, true, "POLYLINE/closed/5@bord LINE@coupe POINT@mark POLYLINE/open/3@Yarn 2"},
  };
  for (const auto& c : cas) {
    t_ListeImageBaseCanvas liste;
    liste.ajoute(panneau());
    config.PointsDeMarquagesTransformesEnCroix = c.croix;
    // The list is made anew for each case, starting with an entry of its own. That entry must stay
    // first, with the names of the outline, the cut and the traces added behind it in that order.
    std::vector<std::string> fibres{"x"};
    liste.EcrireEnsembleDXFAAMA(chemin("e.dxf"), false, config, 0.1f, nullptr, nullptr, "v", false, nullptr, &fibres,
                                c.original, c.eclater, nullptr);
    EXPECT_EQ(fibres, (std::vector<std::string>{"x", "bord", "coupe", "mark", "Yarn 2"}));
    const Lignes r = lignesAAMA(dir / "e.dxf", dir);
    if (!r.empty() && r[0] == "NOEZDXF") GTEST_SKIP() << "ezdxf is missing";
    // One audit line, one block and one insert are expected; the check comes first because r[0]
    // and r[1] are read next.
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0], "AUDIT\t0");
    EXPECT_EQ(r[1], "BLOCK\tP\t0\t" + c.attendu) << c.croix << c.eclater << c.original;
  }
}

namespace {

// A drawing made by ezdxf (tests/data/make_dxf2005.py), read into a
// document; false when ezdxf is missing.
bool documentEzdxf(const std::filesystem::path& p_dossier, const std::string& p_nom, const std::string& p_mode,
                   t_fichierDxf2005& p_doc) {
  const std::filesystem::path dxf = p_dossier / p_nom;
  auto enfant = ChildProcess::start(
      "/usr/bin/python3", {(std::filesystem::path(SAIL_TEST_DATA_DIR) / "make_dxf2005.py").string(), dxf.string(),
                           (p_dossier / "rapport.txt").string(), p_mode});
  if (!enfant || !enfant->waitFor(std::chrono::seconds(120))) {
    ADD_FAILURE() << "make_dxf2005.py did not run";
    return false;
  }
  // Only the exact report "OK" with its line feed counts as success; any other content makes the
  // callers skip their test.
  if (testsupport::readAll(p_dossier / "rapport.txt") != "OK\n") return false;
  const t_resultatLectureDxf r = p_doc.LireDXFFromFile(dxf);
  EXPECT_TRUE(r.ok);
  return true;
}

}  // namespace

// One insert turned by 90 degrees of a block whose outline is four LINEs on
// layer 1: one closed panel named after the file, back in the block's axes.
TEST_F(qb_ListeLaizesExportTest, Dxf2005BlockBecomesAPanel) {
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "/usr/bin/python3 is missing";
  t_fichierDxf2005 doc;
  if (!documentEzdxf(dir, "grand voile.dxf", "outline", doc)) GTEST_SKIP() << "ezdxf is missing";
  t_ListeImageBaseCanvas liste;
  liste.ExtractFromFichierDXF2005(doc, (dir / "grand voile.dxf").string());
  ASSERT_EQ(liste.Count(), 1);
  const t_ImageBase_canvas& l = liste.get_laize(0);
  // The identifier is the file name without folder and extension; the space inside it is kept.
  EXPECT_EQ(l.identificateur(), "grand voile");
  EXPECT_NEAR(l.angle_RepVoile(), std::numbers::pi / 2, 1e-6);
  const t_polygone_2d& contour = l.contour()->GetPolygone();
  EXPECT_EQ(l.contour()->Count(), 4);
  EXPECT_EQ(l.contour()->LayerIdent(), "1");
  EXPECT_TRUE(contour.IsFerme(1e-4f));
  float MinX, MaxX, MinY, MaxY;
  l.InitCadre(MinX, MaxX, MinY, MaxY);
  // The frame is 2 wide and 1 high as in the block. Had the quarter turn of the insert been
  // applied to the points, the two sizes would be exchanged.
  EXPECT_NEAR(MaxX - MinX, 2, 1e-4);
  EXPECT_NEAR(MaxY - MinY, 1, 1e-4);
  ASSERT_EQ(l.decoupes_internes()->Count(), 1);
  EXPECT_EQ(l.decoupes_internes()->GET_element(0)->LayerIdent(), "11");
  ASSERT_EQ(l.traces_internes()->Count(), 1);
  EXPECT_EQ(l.traces_internes()->GET_element(0)->LayerIdent(), "7");
  EXPECT_EQ(l.traces_internes()->GET_element(0)->GetPolygone().Count(), 3);
  ASSERT_EQ(l.liste_ecriture().Count(), 1);
  const t_ecriture t = l.liste_ecriture().GET_element(0);
  EXPECT_EQ(t.texte, "Voile");
  EXPECT_NEAR(t.hauteur, 0.1, 1e-6);
  EXPECT_NEAR(t.facteur_largeur, 0.5, 1e-6);
  // The position is measured from the lower left corner of the panel's frame, so the check holds
  // wherever the block's origin lies.
  EXPECT_NEAR(t.position.x - MinX, 0.5, 1e-4);
  EXPECT_NEAR(t.position.y - MinY, 0.5, 1e-4);
}

TEST_F(qb_ListeLaizesExportTest, Dxf2005WithoutOutlineOrWithTwoInserts) {
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "/usr/bin/python3 is missing";
  t_fichierDxf2005 vide;
  if (!documentEzdxf(dir, "a.dxf", "none", vide)) GTEST_SKIP() << "ezdxf is missing";
  t_ListeImageBaseCanvas liste;
  liste.ExtractFromFichierDXF2005(vide, "a.dxf");
  // A drawing without an outline adds nothing and raises no error. The same list is then reused,
  // so the count of 2 below comes from the second drawing alone.
  EXPECT_EQ(liste.Count(), 0);
  t_fichierDxf2005 deux;
  // The first call has already shown that ezdxf is present, so a failure here is a real one and is
  // asserted instead of skipped.
  ASSERT_TRUE(documentEzdxf(dir, "b.dxf", "two", deux));
  liste.ExtractFromFichierDXF2005(deux, "b.dxf");
  ASSERT_EQ(liste.Count(), 2);
  EXPECT_TRUE(texteEgalSansCasse(liste.get_laize(0).identificateur(), "Panneau"));
  EXPECT_EQ(liste.get_laize(1).angle_RepVoile(), 0.0f);
}

// An outline of one line with a point on its end (all on the outline's
// tool, as the default tools put them) reads as one path, closed as its
// closed polyline reads: written and read again, it is the same outline.
TEST_F(qb_ListeLaizesExportTest, Dxf2005OutlineOfLoosePiecesReadsClosedLikeItsPolyline) {
  // The list is held by pointer so that each round can replace it with the one read from the file
  // just written.
  auto liste = std::make_unique<t_ListeImageBaseCanvas>();
  auto l = laize({{3.5f, 0}, {0, 0}}, "plan");
  // The trace has two equal points at (0, 0), the end of the outline's only line, and is therefore
  // written as a point there.
  l->traces_internes()->ajouter_element(segments({{0, 0}, {0, 0}}));
  liste->ajoute(std::move(l));
  std::vector<int> elements;
  std::vector<bool> fermes;
  // The first round reads the loose line and point, and the later ones read what was written from
  // that result. Equal values in all three rounds mean that the outline no longer changes after
  // the first reading.
  for (int tour = 0; tour < 3; ++tour) {
    const std::string f = (dir / ("plan" + std::to_string(tour) + ".dxf")).string();
    liste->EcrireEnsembleDXFAAMA(f, false, t_config_export{}, 0, nullptr, nullptr, "v", false, nullptr, nullptr,
                                 false, false, nullptr);
    t_fichierDxf2005 doc;
    ASSERT_TRUE(doc.LireDXFFromFile(f).ok);
    liste = std::make_unique<t_ListeImageBaseCanvas>();
    liste->ExtractFromFichierDXF2005(doc, f);
    ASSERT_EQ(liste->Count(), 1);
    elements.push_back(liste->get_laize(0).contour()->Count());
    fermes.push_back(liste->get_laize(0).contour()->GetPolygone().IsFerme(1e-6f));
  }
  EXPECT_EQ(elements, (std::vector<int>{3, 3, 3}));
  EXPECT_EQ(fermes, (std::vector<bool>{true, true, true}));
}

// A block turned and placed by its insert reads in its own axes, and so
// does our file of it: the points are the block's, and a second save writes
// the same bytes (2100 degrees once turned them by a float step per save,
// a place far out moved them by the float steps there).
TEST_F(qb_ListeLaizesExportTest, Dxf2005InsertTurnedOrFarAwayChangesNothingOnSaving) {
  // 2100 degrees is five full turns plus 300, the second case lies thousands of units away from
  // the origin, and the third turns backwards.
  const struct {
    const char* x;
    const char* y;
    const char* degres;
  } cas[] = {{"10.0", "0.0", "2100"}, {"4000.5", "-7000.25", "33.3"}, {"0.0", "0.0", "-90"}};
  for (const auto& c : cas) {
    // The drawing is one block P with a closed polyline of three vertices on layer 1, and one
    // insert of it. Coordinates such as -0.000003 use the sixth decimal, the last one our files
    // write, so even a tiny shift would change the text.
    const std::string dxf = std::string("  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  8\n0\n  2\nP\n 70\n0\n 10\n0.0\n") +
                            " 20\n0.0\n  0\nPOLYLINE\n  8\n1\n 66\n1\n 70\n1\n" +
                            "  0\nVERTEX\n  8\n1\n 10\n1.0\n 20\n-0.000003\n" +
                            "  0\nVERTEX\n  8\n1\n 10\n3.000002\n 20\n0.599988\n" +
                            "  0\nVERTEX\n  8\n1\n 10\n1.5\n 20\n1.25\n  0\nSEQEND\n  0\nENDBLK\n  0\nENDSEC\n" +
                            "  0\nSECTION\n  2\nENTITIES\n  0\nINSERT\n  8\n0\n  2\nP\n 10\n" + c.x + "\n 20\n" +
                            c.y + "\n 50\n" + c.degres + "\n  0\nENDSEC\n  0\nEOF\n";
    std::vector<std::string> fichiers;
    // This holds the drawing to read next: the handwritten one in the first round, then the file
    // written by the round before.
    std::string texte = dxf;
    for (int tour = 0; tour < 3; ++tour) {
      t_fichierDxf2005 doc;
      ASSERT_TRUE(doc.LireDXFFromOctets(texte).ok) << c.degres;
      t_ListeImageBaseCanvas liste;
      liste.ExtractFromFichierDXF2005(doc, "plan.dxf");
      ASSERT_EQ(liste.Count(), 1) << c.degres;
      const t_polygone_2d contour = liste.get_laize(0).contour()->GetPolygone();
      ASSERT_GE(contour.Count(), 3) << c.degres;
      // The comparison is exact, without tolerance, because a shift of a single float step could
      // add up from save to save.
      EXPECT_EQ(contour.GET_element(0), (t_vect2{1.0f, -0.000003f})) << c.degres << " save " << tour;
      EXPECT_EQ(contour.GET_element(1), (t_vect2{3.000002f, 0.599988f})) << c.degres << " save " << tour;
      const std::string f = (dir / ("plan" + std::to_string(tour) + ".dxf")).string();
      liste.EcrireEnsembleDXFAAMA(f, false, t_config_export{}, 0, nullptr, nullptr, "v", false, nullptr, nullptr,
                                  false, false, nullptr);
      texte = testsupport::readAll(f);
      fichiers.push_back(texte);
    }
    // The handwritten text is laid out differently from our files, so the saves are compared with
    // the first save and not with it.
    EXPECT_EQ(fichiers[1], fichiers[0]) << c.degres;
    EXPECT_EQ(fichiers[2], fichiers[0]) << c.degres;
  }
}

TEST(qb_ListeLaizesIdentifiants, RetourneNbElemsLayerSumsThePanels) {
  t_ListeImageBaseCanvas liste;
  for (int k = 0; k < 2; ++k) {
    auto l = laize(rectangle(0, 0, 2, 1), "");
    l->traces_internes()->ajouter_element(segments({{0.1f, 0.1f}, {0.2f, 0.1f}}));
    l->traces_internes()->GET_element(0)->SetLayerIdent("Window");
    l->decoupes_internes()->ajouter_element(segments({{0.1f, 0.5f}, {0.2f, 0.5f}}));
    l->decoupes_internes()->GET_element(0)->SetLayerIdent(k == 0 ? "Window" : "window");
    liste.ajoute(std::move(l));
  }
  // Both traces and the cut of the first panel match, which makes 3. The second cut is named
  // "window" and is not counted, so case matters; ignoring it would give 4.
  EXPECT_EQ(liste.RetourneNbElemsLayer("Window"), 3);
  EXPECT_EQ(liste.RetourneNbElemsLayer("Door"), 0);
}

// A trace with Z properties keeps one polyline with its Z values, even when
// polylines are split at corners; the end point takes the last value.
TEST_F(qb_ListeLaizesExportTest, AamaTraceWithZProperties) {
  t_ListeImageBaseCanvas liste;
  auto l = laize(rectangle(0, 0, 2, 1), "P");
  l->traces_internes()->ajouter_element(segments({{0.1f, 0.1f}, {0.5f, 0.1f}, {0.5f, 0.5f}}));
  liste.ajoute(std::move(l));
  // One entry for the only panel holds one list for its only trace, with one value for each of its
  // two segments: 7, then 9.
  std::vector<t_liste_liste_indice> z(1);
  auto valeurs = std::make_unique<t_liste_indice>();
  valeurs->ajouter(7);
  valeurs->ajouter(9);
  z[0].ajouter(std::move(valeurs));
  t_config_export config;
  config.IntegrerCoordZNulle = false;
  liste.EcrireEnsembleDXFAAMA(chemin("z.dxf"), false, config, 0.1f, nullptr, nullptr, "v", false, nullptr, nullptr,
                              false, true, &z);
  const Lignes l2 = lignesCRLF(testsupport::readAll(dir / "z.dxf"));
  // The Z values of the trace, the last POLYLINE record.
  auto it = std::find(l2.rbegin(), l2.rend(), "POLYLINE").base();
  // base() of a reverse iterator points one past the element found, here the line after POLYLINE.
  // It equals begin() when nothing was found.
  ASSERT_NE(it, l2.begin());
  Lignes zs;
  // The loop ends at SEQEND, so only the header and the vertices of this polyline are read, and it
  // stops before the last line because each step also looks at the following one.
  for (; it + 1 != l2.end() && *it != "SEQEND"; ++it)
    if (*it == " 30" && *(it + 1) != "  0.000000") zs.push_back(*(it + 1));
  EXPECT_EQ(zs, (Lignes{"0.0", "  7.000000", "  9.000000", "  9.000000"}));  // the header, then each vertex
}

}  // namespace qb_liste_laizes_export_test
