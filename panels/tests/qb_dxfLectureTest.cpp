/*
 * Feeds short DXF texts to lireEntitesDxf and checks the entities that come out. The cases are
 * lists of groups: dxf turns them into file text, lire parses it, and decrire makes one string of
 * each entity, so input and expected result can both be read as strings. Those strings are rounded
 * to three decimals, which is why the last test looks at the coordinates of the t_element_dxf
 * itself. Line ends, text encoding and a file that does not open have their own checks.
 */
#include "panels/dxf/qb_dxf.h"

#include "geometry/text/TextTools.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// A DXF text of the groups, code and value alternating, lines ended by
// CR LF and codes right-aligned as drawing programs write them.
std::string dxf(const std::vector<std::string>& p_groupes) {
  // Whether an entry is a code or a value depends only on its position, even or odd, so one
  // missing entry would turn all the later values into codes.
  std::string s;
  for (std::size_t i = 0; i < p_groupes.size(); ++i) {
    const std::string& g = p_groupes[i];
    // Codes are padded to three characters, "0" to two spaces and "0", while values stay as given.
    // The size test comes before the subtraction because 3 - size() is unsigned and would wrap to
    // a huge count for a longer code.
    s += (i % 2 == 0 ? std::string(g.size() < 3 ? 3 - g.size() : 0, ' ') : std::string()) + g + "\r\n";
  }
  return s;
}

// Three decimals hide the rounding noise of computed centres and ends. A tiny negative such as
// -0.0000001 would still print as "-0.000", so its sign is dropped to keep the expected strings
// stable.
std::string nombre(float v) {
  std::string t = formaterReelFixe(v, 3);
  if (t == "-0.000") t = "0.000";
  return t;
}

std::string point(const t_vect2& p) { return "(" + nombre(p.x) + " " + nombre(p.y) + ")"; }

// One entity as a short text: its kind, points, layer and colour.
std::string decrire(const t_element_dxf& e) {
  // For an arc, pt1 is the centre and the arc runs counter-clockwise from pt2 to pt3. For a
  // circle, pt2 and pt3 are the left and right ends of its horizontal diameter: centre (5, 5) and
  // radius 2 give (3, 5) and (7, 5).
  switch (e.fonction) {
    case t_fonction::F_LINE:
      return "LINE " + point(e.pt1) + point(e.pt2) + " " + e.layer + "/" + e.couleur;
    case t_fonction::F_ARC:
      return "ARC c" + point(e.pt1) + point(e.pt2) + point(e.pt3) + " " + e.layer + "/" + e.couleur;
    case t_fonction::F_CIRCLE:
      return "CIRCLE c" + point(e.pt1) + point(e.pt2) + point(e.pt3) + " " + e.layer + "/" + e.couleur;
    case t_fonction::F_POINT:
      return "POINT " + point(e.pt1) + point(e.pt2) + " " + e.layer + "/" + e.couleur;
    case t_fonction::F_TEXT:
      return "TEXT " + point(e.pt1) + " [" + e.texte + "] h" + nombre(e.taille) + " a" + nombre(e.angle) + " " +
             e.layer + "/" + e.couleur;
  }
  return "?";
}

// Reads from memory, without a file, and keeps the reader's order. The element is declared inside
// the loop so that a field left unset for one entity cannot show the value of the one before.
std::vector<std::string> lire(const std::string& p_texte) {
  std::istringstream in(p_texte);
  const std::unique_ptr<t_liste_dxf> l = lireEntitesDxf(in);
  std::vector<std::string> r;
  for (int i = 0; i < l->Count(); ++i) {
    t_element_dxf e;
    l->GET_element(i, e);
    r.push_back(decrire(e));
  }
  return r;
}

struct t_cas {
  const char* nom;
  std::vector<std::string> groupes;
  std::vector<std::string> attendu;
};

// LWPOLYLINE groups: flags, then x y pairs with an optional bulge after a
// vertex (written as "b" followed by the value).
std::vector<std::string> lwpolyligne(const std::string& p_drapeaux, const std::vector<std::string>& p_sommets) {
  // Group 90, the vertex count, is 0 whatever follows, and the cases still expect all the
  // vertices: the reader must not rely on it.
  std::vector<std::string> g = {"0", "LWPOLYLINE", "8", "A", "90", "0", "70", p_drapeaux};
  for (std::size_t i = 0; i < p_sommets.size(); ++i) {
    // Group 42 follows the coordinates of its vertex, so the bulge belongs to the piece that
    // starts there. Both branches consume two entries, one by their own step and one by the
    // loop's, so a "b" without a value or an x without a y would read past the end.
    if (p_sommets[i] == "b") {
      g.insert(g.end(), {"42", p_sommets[++i]});
    } else {
      g.insert(g.end(), {"10", p_sommets[i], "20", p_sommets[i + 1]});
      ++i;
    }
  }
  return g;
}

std::vector<std::string> concat(std::vector<std::vector<std::string>> p_parties) {
  std::vector<std::string> r;
  for (auto& p : p_parties) r.insert(r.end(), p.begin(), p.end());
  return r;
}

// The frame put around the groups of a case, since entities are expected only from the ENTITIES
// section when a file has several. The empty-file case goes without it.
const std::vector<std::string> kDebut = {"0", "SECTION", "2", "ENTITIES"};
const std::vector<std::string> kFin = {"0", "ENDSEC", "0", "EOF"};

}  // namespace

// Each expected string ends with layer/colour; an entity without group 8 or 62 gets layer 0 and
// colour 1. For the closed flag only bit 1 of group 70 counts: 129 is 128 + 1 and closes, 128 does
// not.
TEST(qb_dxfLectureTest, EntitiesOfSmallDrawings) {
  // A bulge is the tangent of a quarter of the arc's angle, positive when it turns
  // counter-clockwise: 1 is a half circle, 0.41421356 a quarter. From (0, 0) to (2, 0) with bulge
  // 1, the centre is (1, 0). With bulge -1 the centre is the same but the two ends are swapped,
  // because the arcs read are always stored counter-clockwise.
  const std::vector<t_cas> cas = {
      {"positive bulge: counter-clockwise from the first vertex",
       concat({kDebut, lwpolyligne("0", {"0", "0", "b", "1", "2", "0"}), kFin}),
       {"ARC c(1.000 0.000)(0.000 0.000)(2.000 0.000) A/1"}},
      {"negative bulge: counter-clockwise from the second vertex",
       concat({kDebut, lwpolyligne("0", {"0", "0", "b", "-1", "2", "0"}), kFin}),
       {"ARC c(1.000 0.000)(2.000 0.000)(0.000 0.000) A/1"}},
      {"bulge of a quarter circle, centre on the left of the chord",
       concat({kDebut, lwpolyligne("0", {"1", "0", "b", "0.41421356", "0", "1"}), kFin}),
       {"ARC c(0.000 0.000)(1.000 0.000)(0.000 1.000) A/1"}},
      {"a bulge on a piece of no length is spent on it, not on the next",
       concat({kDebut, lwpolyligne("0", {"0", "0", "2", "0", "b", "1", "2", "0", "4", "0"}), kFin}),
       {"LINE (0.000 0.000)(2.000 0.000) A/1", "LINE (2.000 0.000)(2.000 0.000) A/1",
        "LINE (2.000 0.000)(4.000 0.000) A/1"}},
      {"a bulge that does not read draws a line",
       concat({kDebut, lwpolyligne("0", {"0", "0", "b", "x1", "2", "0"}), kFin}),
       {"LINE (0.000 0.000)(2.000 0.000) A/1"}},
      {"circle", concat({kDebut, {"0", "CIRCLE", "8", "C", "62", "5", "10", "5", "20", "5", "30", "0", "40", "2"}, kFin}),
       {"CIRCLE c(5.000 5.000)(3.000 5.000)(7.000 5.000) C/5"}},
      {"arc by its angles in degrees",
       concat({kDebut, {"0", "ARC", "10", "1", "20", "1", "40", "2", "50", "0", "51", "90"}, kFin}),
       {"ARC c(1.000 1.000)(3.000 1.000)(1.000 3.000) 0/1"}},
      {"closed, last vertex on the first: no closing line, the last end on the first",
       concat({kDebut, lwpolyligne("1", {"0", "0", "1", "0", "1", "1", "0", "1", "0.0000001", "0"}), kFin}),
       {"LINE (0.000 0.000)(1.000 0.000) A/1", "LINE (1.000 0.000)(1.000 1.000) A/1",
        "LINE (1.000 1.000)(0.000 1.000) A/1", "LINE (0.000 1.000)(0.000 0.000) A/1"}},
      {"closed with another flag bit set (129) still closes",
       concat({kDebut, lwpolyligne("129", {"0", "0", "1", "0", "1", "1"}), kFin}),
       {"LINE (0.000 0.000)(1.000 0.000) A/1", "LINE (1.000 0.000)(1.000 1.000) A/1",
        "LINE (1.000 1.000)(0.000 0.000) A/1"}},
      {"flag without the closed bit leaves it open",
       concat({kDebut, lwpolyligne("128", {"0", "0", "1", "0", "1", "1"}), kFin}),
       {"LINE (0.000 0.000)(1.000 0.000) A/1", "LINE (1.000 0.000)(1.000 1.000) A/1"}},
      {"closed by a bulge from the last vertex to the first",
       concat({kDebut, lwpolyligne("1", {"0", "0", "b", "0", "2", "0", "b", "1"}), kFin}),
       {"LINE (0.000 0.000)(2.000 0.000) A/1", "ARC c(1.000 0.000)(2.000 0.000)(0.000 0.000) A/1"}},
      {"closed, the last piece an arc of positive bulge ending on the first vertex: its end is snapped",
       concat({kDebut, lwpolyligne("1", {"0", "0", "2", "0", "b", "1", "0.0000001", "0"}), kFin}),
       {"LINE (0.000 0.000)(2.000 0.000) A/1", "ARC c(1.000 0.000)(2.000 0.000)(0.000 0.000) A/1"}},
      {"an LWPOLYLINE ends at the next entity",
       concat({kDebut, lwpolyligne("0", {"0", "0", "1", "0"}),
               {"0", "LINE", "8", "L", "10", "5", "20", "5", "30", "0", "11", "6", "21", "7", "31", "0"}, kFin}),
       {"LINE (0.000 0.000)(1.000 0.000) A/1", "LINE (5.000 5.000)(6.000 7.000) L/1"}},
      {"POLYLINE: the header point is no vertex, vertex flags do not close it",
       concat({kDebut,
               {"0", "POLYLINE", "8", "P", "66", "1", "10", "0", "20", "0", "70", "1", "0", "VERTEX", "10", "0", "20",
                "0", "70", "0", "0", "VERTEX", "10", "3", "20", "0", "42", "1", "0", "VERTEX", "10", "5", "20", "0", "0",
                "SEQEND"},
               {"0", "POINT", "10", "9", "20", "8"}, kFin}),
       {"LINE (0.000 0.000)(3.000 0.000) P/1", "ARC c(4.000 0.000)(3.000 0.000)(5.000 0.000) P/1",
        "LINE (5.000 0.000)(0.000 0.000) P/1", "POINT (9.000 8.000)(9.000 8.000) 0/1"}},
      {"a text keeps its whole line and does not swallow the next entity",
       concat({kDebut,
               {"0", "TEXT", "8", "T", "10", "1", "20", "2", "40", "0.5", "1", "Sail 7 top", "50", "30", "0", "LINE",
                "10", "0", "20", "0", "11", "1", "21", "0"},
               kFin}),
       {"TEXT (1.000 2.000) [Sail 7 top] h0.500 a30.000 T/1", "LINE (0.000 0.000)(1.000 0.000) 0/1"}},
      {"other entities and sections are skipped",
       concat({{"0", "SECTION", "2", "HEADER", "9", "$EXTMIN", "10", "0", "20", "0", "0", "ENDSEC"}, kDebut,
               {"0", "HATCH", "10", "4", "20", "4", "0", "POINT", "8", "Q", "10", "1", "20", "1"}, kFin}),
       {"POINT (1.000 1.000)(1.000 1.000) Q/1"}},
      {"an empty file", {}, {}},
  };
  for (const t_cas& c : cas) {
    SCOPED_TRACE(c.nom);
    // Compares whole lists, so a missing, extra or misplaced entity fails as well as a wrong one.
    EXPECT_EQ(lire(dxf(c.groupes)), c.attendu);
  }
}

// Lines ended by LF alone read the same; layers and texts are Windows-1252.
TEST(qb_dxfLectureTest, LfLineEndsAndWindows1252Texts) {
  // The bytes E9 and B0 must come back as the UTF-8 pairs C3 A9 and C2 B0. The text has no SECTION
  // header, height or angle: the entity is still expected, with both numbers at 0.
  const std::string texte = "  0\nTEXT\n  8\nCalque\xE9\n 10\n0\n 20\n0\n  1\nN\xB0 7\n  0\nEOF\n";
  EXPECT_EQ(lire(texte), std::vector<std::string>{"TEXT (0.000 0.000) [N\xC2\xB0 7] h0.000 a0.000 Calque\xC3\xA9/1"});
}

TEST(qb_dxfLectureTest, AFileThatCannotBeOpenedThrows) {
  // The explicit std::string selects the overload that takes a path, not the one that reads a
  // stream.
  EXPECT_THROW((void)lireEntitesDxf(std::string("/nonexistent/folder/a.dxf")), std::runtime_error);
}

// A closed polyline whose last vertex stands a hair from its first: the
// piece ending there ends exactly on the first vertex (a line by its end,
// an arc of positive bulge by its end too).
TEST(qb_dxfLectureTest, ClosingSnapsThePieceThatEndsAtTheLastVertex) {
  struct t_fermeture {
    const char* nom;
    std::vector<std::string> sommets;
    bool arc;
  };
  // The last vertex is off by 3e-7 and 2e-7, which the three-decimal strings of the other tests
  // would show as 0.000 whether it was snapped or not.
  for (const t_fermeture& c : std::vector<t_fermeture>{
           {"line", {"0", "0", "1", "0", "0.0000003", "0.0000002"}, false},
           {"arc", {"0", "0", "2", "0", "b", "1", "0.0000003", "0.0000002"}, true},
       }) {
    SCOPED_TRACE(c.nom);
    std::istringstream in(dxf(concat({kDebut, lwpolyligne("1", c.sommets), kFin})));
    const std::unique_ptr<t_liste_dxf> l = lireEntitesDxf(in);
    // Two pieces and no third: the last vertex counts as the first, so no closing line is added
    // between them.
    ASSERT_EQ(l->Count(), 2);
    t_element_dxf e;
    l->GET_element(1, e);
    // An arc of positive bulge keeps its direction, so the end of the piece is pt3; a negative
    // bulge would swap the ends and put it in pt2.
    const t_vect2 fin = c.arc ? e.pt3 : e.pt2;
    // Exact equality is the point of the test: an end left at 0.0000003 must fail.
    EXPECT_EQ(fin.x, 0.0f);
    EXPECT_EQ(fin.y, 0.0f);
    if (c.arc) {
      // The start must still be the second vertex, which shows that the snapping moved only the
      // end.
      EXPECT_EQ(e.pt2.x, 2.0f) << "the start of the arc stays";
    }
  }
}
