/*
 * These tests check the polyline lists against files: XYZ text written and read, a minimal DXF,
 * and a fuller DXF read back through t_fichierDxf2005. Writers are compared with exact expected
 * text, line ends included, inside the fixture's temporary folder. Readers are fed byte strings
 * directly, so that encodings and line ends can be chosen freely. Refusal tests first plant old
 * content or an extra polyline, then check that it survives the failed call.
 */
#include "geometry/polylists/kv_polygones.h"
#include "geometry/dxf/qb_dxf2005.h"

#include "platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace kv_polygones_fichiers_test {

using Fichiers = testsupport::WithTempFolder;

// Binary mode keeps CR LF as two characters on every platform; in text mode Windows would turn
// them into LF and the exact comparisons would fail.
std::string lire(const std::filesystem::path& f) {
  std::ifstream in(f, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ecrire(const std::filesystem::path& f, const std::string& octets) {
  std::ofstream out(f, std::ios::binary);
  out << octets;
}

// The lines of a DXF text; every line must end with CR LF.
std::vector<std::string> lignesCRLF(const std::string& texte) {
  std::vector<std::string> lignes;
  std::size_t debut = 0;
  while (debut < texte.size()) {
    // Only the full CR LF pair ends a line. A lone LF stays inside the line's text and shows up as
    // a mismatch in the caller's comparison.
    const std::size_t fin = texte.find("\r\n", debut);
    EXPECT_NE(fin, std::string::npos) << "last line without CR LF";
    // Without this exit npos would be used as a length and debut would wrap around, so the loop
    // could go on after the failure is recorded.
    if (fin == std::string::npos) break;
    lignes.push_back(texte.substr(debut, fin - debut));
    debut = fin + 2;
  }
  return lignes;
}

// Returns an owning pointer because the lists take over the polylines handed to them.
std::unique_ptr<t_polygone_2d> poly2(std::vector<t_vect2> points) {
  return std::make_unique<t_polygone_2d>(std::move(points));
}

std::unique_ptr<t_polygone_3d> poly3(std::initializer_list<t_vect3> points) {
  auto p = std::make_unique<t_polygone_3d>();
  for (const t_vect3& q : points) p->ajouter(q);
  return p;
}

// DXF text alternates a group code line and a value line. The codes are padded to three
// characters, and the comparison is exact, so the blanks count.
const std::vector<std::string> kVersionDxf = {"  9", "$ACADVER", "  1", "AC1009", "  9", "$DWGCODEPAGE", "  3",
                                              "ANSI_1252"};

// The header: version, code page and the extents of the vertices.
std::vector<std::string> debutDxf(const std::vector<std::string>& p_min, const std::vector<std::string>& p_max) {
  // Both arguments need three entries, x, y and z, already formatted as the file shows them.
  std::vector<std::string> d = {"  0", "SECTION", "  2", "HEADER"};
  d.insert(d.end(), kVersionDxf.begin(), kVersionDxf.end());
  d.insert(d.end(), {"  9", "$EXTMIN", " 10", p_min[0], " 20", p_min[1], " 30", p_min[2]});
  d.insert(d.end(), {"  9", "$EXTMAX", " 10", p_max[0], " 20", p_max[1], " 30", p_max[2]});
  d.insert(d.end(), {"  0", "ENDSEC", "  0", "SECTION", "  2", "ENTITIES"});
  return d;
}

std::vector<std::string> joindre(std::initializer_list<std::vector<std::string>> morceaux) {
  std::vector<std::string> tout;
  for (const auto& m : morceaux) tout.insert(tout.end(), m.begin(), m.end());
  return tout;
}

TEST_F(Fichiers, XyzFilesOf2dAnd3dLists) {
  t_liste_polygone_2d l2;
  l2.Ajouter(poly2({{1.5f, -0.25f}, {2, 3}}));
  // An empty polyline still writes its own two blank lines, which gives four in a row after the
  // first polyline.
  l2.Ajouter(poly2({}));
  // With eight decimals 1e-9 comes out as 0.00000000.
  l2.Ajouter(poly2({{-1, 1e-9f}, {1234.5f, 0}}));
  l2.SaveToXYZFile(dir / "a.xyz");
  EXPECT_EQ(lire(dir / "a.xyz"),
            "1.50000000\t-0.25000000\t0.0\r\n2.00000000\t3.00000000\t0.0\r\n\r\n\r\n"
            "\r\n\r\n"
            "-1.00000000\t0.00000000\t0.0\r\n1234.50000000\t0.00000000\t0.0\r\n\r\n\r\n");

  // The 3D form writes the real z and ends each polyline with one blank line, where the 2D form
  // writes a fixed 0.0 and two blank lines.
  t_liste_polygone_3d l3;
  l3.ajouter(poly3({{1, 2, 3.125f}}));
  l3.ajouter(poly3({{-4, 0, 0.5f}, {0, 0, -7}}));
  l3.SaveToXYZFile(dir / "b.xyz");
  EXPECT_EQ(lire(dir / "b.xyz"),
            "1.00000000\t2.00000000\t3.12500000\r\n\r\n"
            "-4.00000000\t0.00000000\t0.50000000\r\n0.00000000\t0.00000000\t-7.00000000\r\n\r\n");

  t_liste_polygone_2d().SaveToXYZFile(dir / "vide.xyz");
  t_liste_polygone_3d().SaveToXYZFile(dir / "vide3.xyz");
  EXPECT_EQ(lire(dir / "vide.xyz"), "");
  EXPECT_EQ(lire(dir / "vide3.xyz"), "");

  // The count header form, appended to what the caller has.
  std::vector<std::string> liste = {"avant"};
  // The count includes the empty polyline, hence 3. The text passed as second argument appears
  // nowhere in the expected lines.
  l2.SaveToStringList(liste, "01012010");
  const std::vector<std::string> attendu = {"avant", "#Nb element", "3", "1.50000000\t-0.25000000\t0.0",
                                            "2.00000000\t3.00000000\t0.0", "", "", "", "",
                                            "-1.00000000\t0.00000000\t0.0", "1234.50000000\t0.00000000\t0.0", "",
                                            ""};
  EXPECT_EQ(liste, attendu);
}

TEST_F(Fichiers, XyzWritersRefuseNonFiniteValuesAndKeepTheOldFile) {
  ecrire(dir / "a.xyz", "old");
  t_liste_polygone_2d l2;
  l2.Ajouter(poly2({{0, 0}}));
  // The bad value sits in the second polyline, so a writer that opened the file and wrote as it
  // went would already have destroyed the old content.
  l2.Ajouter(poly2({{std::numeric_limits<float>::quiet_NaN(), 0}}));
  EXPECT_THROW(l2.SaveToXYZFile(dir / "a.xyz"), std::invalid_argument);
  std::vector<std::string> liste = {"avant"};
  EXPECT_THROW(l2.SaveToStringList(liste, ""), std::invalid_argument);
  EXPECT_EQ(liste, std::vector<std::string>{"avant"});
  t_liste_polygone_3d l3;
  l3.ajouter(poly3({{0, 0, std::numeric_limits<float>::infinity()}}));
  EXPECT_THROW(l3.SaveToXYZFile(dir / "a.xyz"), std::invalid_argument);
  EXPECT_EQ(lire(dir / "a.xyz"), "old");
}

TEST_F(Fichiers, XyzRoundTripAppendsToTheList) {
  t_liste_polygone_2d source;
  // One third has no exact decimal form, so this value tests that eight decimals are enough to
  // come back within the 1e-7 allowed below.
  source.Ajouter(poly2({{1.0f / 3.0f, -2.75f}, {1e5f, 0.125f}, {-0.5f, 7}}));
  source.Ajouter(poly2({{4, 4}}));
  source.SaveToXYZFile(dir / "a.xyz");

  t_liste_polygone_2d lu;
  // This polyline must keep index 0; the two read from the file follow at 1 and 2, hence the i + 1
  // below.
  lu.Ajouter(poly2({{9, 9}}));
  const t_lectureXYZ r = lu.LoadFromXYZFile(dir / "a.xyz");
  ASSERT_TRUE(r) << r.description;
  EXPECT_EQ(r.polylignes, 2);
  ASSERT_EQ(lu.Count(), 3);
  EXPECT_EQ(lu.GET_element(0)[0], (t_vect2{9, 9}));
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(lu.GET_element(i + 1).IsSimilar(source.GET_element(i), 1e-7f)) << i;

  // A path that cannot be read, be it absent or a folder, throws. Malformed content is instead
  // reported through the returned result.
  EXPECT_THROW((void)lu.LoadFromXYZFile(dir / "absent.xyz"), std::runtime_error);
  EXPECT_THROW((void)lu.LoadFromXYZFile(dir), std::runtime_error);
  EXPECT_EQ(lu.Count(), 3);
}

TEST(LectureXYZ, LinesAndPolylines) {
  struct Cas {
    const char* nom;
    std::string octets;
    std::vector<std::vector<t_vect2>> polys;
  };
  // Only the first two fields are parsed, so "z?" does no harm. A run of blank lines separates
  // once: three of them between two points give two polylines, with no empty one in between. The
  // UTF-16 text needs its explicit length of 8 because it holds zero bytes, and its literals are
  // split so that a hex escape does not swallow the digit after it.
  const Cas cas[] = {
      {"empty file", "", {}},
      {"only blank lines", "\r\n \t\r\n", {}},
      {"leading tab trimmed", "\t5\t6\r\n", {{{5, 6}}}},
      {"z and beyond ignored", "1\t2\tz?\textra\n3\t4\t5", {{{1, 2}, {3, 4}}}},
      {"blanks around fields", "  1.5 \t -2 \t0.0\r\n", {{{1.5f, -2}}}},
      {"exponents", "1e2\t-3.5E-1\t0.0\r\n", {{{100, -0.35f}}}},
      {"blank runs split once", "1\t1\r\n\r\n\r\n  \r\n2\t2\r\n3\t3\r\n\r\n", {{{1, 1}}, {{2, 2}, {3, 3}}}},
      {"CR and LF line ends", "1\t1\r2\t2\n\n3\t3", {{{1, 1}, {2, 2}}, {{3, 3}}}},
      {"UTF-8 byte-order mark", "\xEF\xBB\xBF" "1\t2\r\n", {{{1, 2}}}},
      {"UTF-16 byte-order mark", std::string("\xFF\xFE" "1\0\t\0" "2\0", 8), {{{1, 2}}}},
  };
  for (const Cas& c : cas) {
    t_liste_polygone_2d l;
    const t_lectureXYZ r = l.LoadFromXYZ(c.octets);
    ASSERT_TRUE(r) << c.nom << ": " << r.description;
    EXPECT_EQ(r.polylignes, static_cast<int>(c.polys.size())) << c.nom;
    // Fatal on a mismatch, because the loop below indexes c.polys by the list's count.
    ASSERT_EQ(l.Count(), static_cast<int>(c.polys.size())) << c.nom;
    for (int i = 0; i < l.Count(); ++i) {
      ASSERT_EQ(l.GET_element(i).Count(), static_cast<int>(c.polys[i].size())) << c.nom;
      for (int k = 0; k < l.GET_element(i).Count(); ++k) {
        EXPECT_NEAR(l.GET_element(i)[k].x, c.polys[i][k].x, 1e-6f) << c.nom;
        EXPECT_NEAR(l.GET_element(i)[k].y, c.polys[i][k].y, 1e-6f) << c.nom;
      }
    }
  }
}

TEST(LectureXYZ, MalformedLinesRefuseTheFileAndLeaveTheList) {
  struct Cas {
    const char* nom;
    std::string octets;
    int ligne;
    const char* motif;
  };
  // An empty field between two tabs counts as a missing y; the 3 after it is not taken instead.
  // 1e39 is a well-formed number but exceeds the largest float, about 3.4e38. The "count header"
  // case shows that the form SaveToStringList produces is not accepted here.
  const Cas cas[] = {
      {"x alone", "5\r\n", 1, "no y value"},
      {"words", "1\t2\r\na\tb\r\n", 2, "x value \"a\""},
      {"count header", "#Nb element\r\n1\r\n1\t2\t0.0\r\n", 1, "x value \"#Nb element\""},
      {"empty y", "\r\n\r\n1\t\t3\r\n", 3, "no y value"},
      {"number with text after", "1\t2mm\r\n", 1, "y value \"2mm\""},
      {"beyond float", "1e39\t0\r\n", 1, "x value \"1e39\""},
      {"comma decimal", "1,5\t2\r\n", 1, "x value \"1,5\""},
  };
  for (const Cas& c : cas) {
    t_liste_polygone_2d l;
    l.Ajouter(poly2({{9, 9}}));
    const t_lectureXYZ r = l.LoadFromXYZ(c.octets);
    EXPECT_FALSE(r) << c.nom;
    EXPECT_EQ(r.position, c.ligne) << c.nom;
    EXPECT_NE(r.description.find(c.motif), std::string::npos) << c.nom << ": " << r.description;
    EXPECT_NE(r.description.find("Line " + std::to_string(c.ligne)), std::string::npos) << r.description;
    // Zero even for "words", whose first line is valid: points read before the bad line are not
    // counted or added.
    EXPECT_EQ(r.polylignes, 0);
    ASSERT_EQ(l.Count(), 1) << c.nom;
    EXPECT_EQ(l.GET_element(0).Count(), 1);
  }
}

TEST_F(Fichiers, MinimalDxfOf2dList) {
  t_liste_polygone_2d l;
  // These points set the header's extents: x from 12.5 to 123456.75 and y from -3 to 0.
  // Coordinates are padded to ten characters with six decimals, and a longer one such as
  // 123456.750000 simply runs over.
  l.Ajouter(poly2({{12.5f, -3}, {123456.75f, 0}}));
  l.Ajouter(poly2({}));
  l.EcrireDansFichierDXF(dir / "a.dxf");
  // The 2D writer gives each vertex's z in this exponent form, unlike its x and y.
  const std::string zero = " 0.00000000000000E+0000";
  const std::vector<std::string> attendu = joindre({
      debutDxf({" 12.500000", " -3.000000", "  0.000000"}, {"123456.750000", "  0.000000", "  0.000000"}),
      {"  0", "POLYLINE", "  8", "test0", " 66", "     1", " 10", "0.0", " 20", "0.0", " 30", "0.0", " 70", "     0"},
      {"  0", "VERTEX", "  8", "test", " 10", " 12.500000", " 20", " -3.000000", " 30", zero},
      {"  0", "VERTEX", "  8", "test", " 10", "123456.750000", " 20", "  0.000000", " 30", zero},
      {"  0", "SEQEND"},
      // The empty polyline is left out: readers refuse a POLYLINE without
      // VERTEX.
      {"  0", "ENDSEC", "  0", "EOF"},
  });
  EXPECT_EQ(lignesCRLF(lire(dir / "a.dxf")), attendu);

  // Nothing drawn: the unit box, so that readers which frame the extents
  // open it.
  t_liste_polygone_2d().EcrireDansFichierDXF(dir / "vide.dxf");
  EXPECT_EQ(lignesCRLF(lire(dir / "vide.dxf")),
            joindre({debutDxf({"  0.000000", "  0.000000", "  0.000000"}, {"  1.000000", "  1.000000", "  1.000000"}),
                     {"  0", "ENDSEC", "  0", "EOF"}}));
}

TEST_F(Fichiers, MinimalDxfOf3dList) {
  t_liste_polygone_3d l;
  // The empty polyline is left out of the file but keeps its number: the one after it is on layer
  // "test1", not "test0".
  l.ajouter(poly3({}));
  l.ajouter(poly3({{1, -2, 3.5f}}));
  l.EcrireDansFichierDXF(dir / "a.dxf");
  // A single point has extents of no width, so the header widens x and y by 0.5 on either side: 1
  // becomes 0.5 to 1.5 and -2 becomes -2.5 to -1.5. The z extents stay at 3.5.
  const std::vector<std::string> attendu = joindre({
      debutDxf({"  0.500000", " -2.500000", "  3.500000"}, {"  1.500000", " -1.500000", "  3.500000"}),
      {"  0", "POLYLINE", "  8", "test1", "100", "AcDb3dPolyline", " 66", "     1", " 10", "0.0", " 20", "0.0",
       " 30", "0.0", " 70", "     8"},
      {"  0", "VERTEX", "  8", "test", "100", "AcDb3dPolylineVertex", " 10", "  1.000000", " 20", " -2.000000",
       " 30", "  3.500000"},
      {"  0", "SEQEND"},
      {"  0", "ENDSEC", "  0", "EOF"},
  });
  EXPECT_EQ(lignesCRLF(lire(dir / "a.dxf")), attendu);

  ecrire(dir / "a.dxf", "old");
  // The NaN becomes point 1 of polyline 1, both counted from 0, which is how the message must name
  // it.
  l.GET_element(1).ajouter({0, std::numeric_limits<float>::quiet_NaN(), 0});
  // Caught by hand rather than with EXPECT_THROW so that the message can be examined.
  try {
    l.EcrireDansFichierDXF(dir / "a.dxf");
    ADD_FAILURE() << "a NaN coordinate was written";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("Point 1 of polyline 1"), std::string::npos) << e.what();
  }
  EXPECT_EQ(lire(dir / "a.dxf"), "old");
}

TEST_F(Fichiers, Dxf2005FileOf3dListLeavesTheListAlone) {
  t_liste_polygone_3d l;
  l.ajouter(poly3({{1, 2, 3}, {4, 5, 6.5f}}));
  l.ajouter(poly3({{-7, 0, 0}, {0, 8, 0}, {0, 0, 9}}));
  // Comparing this address after the save shows that the first polyline was neither replaced nor
  // moved, beyond having equal values.
  const t_polygone_3d* premier = &l.GET_element(0);
  l.SaveToDXFFile(dir / "a.dxf");

  ASSERT_EQ(l.Count(), 2);
  EXPECT_EQ(&l.GET_element(0), premier);
  EXPECT_EQ(l.GET_element(1).Count(), 3);
  EXPECT_EQ(l.GET_element(0)[1], (t_vect3{4, 5, 6.5f}));

  // One 3D polyline on layer "0" per polyline, with its vertices.
  const std::vector<std::string> lignes = lignesCRLF(lire(dir / "a.dxf"));
  int polylignes = 0;
  int sommets = 0;
  // The bound allows for the look ahead to i + 5: from the "  0" line, i + 3 is the layer and i +
  // 5 the subclass name.
  for (std::size_t i = 0; i + 5 < lignes.size(); ++i) {
    // The padding matters: the layer's value is a bare "0", so it is not mistaken for the group
    // code that opens an entity.
    if (lignes[i] != "  0") continue;
    if (lignes[i + 1] == "POLYLINE") {
      ++polylignes;
      EXPECT_EQ(lignes[i + 3], "0");
      EXPECT_EQ(lignes[i + 5], "AcDb3dPolyline");
    }
    if (lignes[i + 1] == "VERTEX") ++sommets;
  }
  EXPECT_EQ(polylignes, 2);
  EXPECT_EQ(sommets, 5);
  // Fatal, since back() on an empty vector is undefined.
  ASSERT_FALSE(lignes.empty());
  EXPECT_EQ(lignes.back(), "EOF");

  // Read back: the same polylines.
  t_fichierDxf2005 relu;
  const t_resultatLectureDxf r = relu.LireDXFFromFile(dir / "a.dxf");
  ASSERT_TRUE(r) << r.description;
  t_liste_polygone_3d polys;
  t_liste_CoulRGB couleurs, couleursFaces;
  t_liste_facette faces;
  // Polylines and faces come out in separate lists, so the check on faces below shows that no
  // polyline was read as a facet.
  relu.ExtraireListePolyLines3DEtListeFacettes(polys, couleurs, faces, couleursFaces, nullptr);
  ASSERT_EQ(polys.Count(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(polys.GET_element(i).IsSimilar(l.GET_element(i), 1e-5f)) << i;
  EXPECT_EQ(faces.Count(), 0);

  ecrire(dir / "a.dxf", "old");
  l.GET_element(1).ajouter({std::numeric_limits<float>::quiet_NaN(), 0, 0});
  EXPECT_THROW(l.SaveToDXFFile(dir / "a.dxf"), std::invalid_argument);
  EXPECT_EQ(lire(dir / "a.dxf"), "old");
  // Three points plus the NaN one: the refused save does not remove the offending point from the
  // list.
  EXPECT_EQ(l.GET_element(1).Count(), 4);
}

}  // namespace kv_polygones_fichiers_test
