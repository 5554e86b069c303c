/*
 * Pins down the DXF writers to the exact line. Each case writes one section or one entity into a
 * string stream, and verifier compares the split text with a complete list of lines, where group
 * codes and their values alternate. Small builders put together the parts that recur, and the
 * lists are joined with a local operator+. Padding, number format and order all count, so a change
 * to a writer's output has to be repeated here. The last test covers a stream that has already
 * failed.
 */
#include "panels/dxf/qb_dxf.h"

#include "panels/tests/PanelsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Lignes = std::vector<std::string>;

// The left list is taken by value, so appending never alters the caller's copy. Both operands must
// already be Lignes: a bare brace list cannot stand beside +, which is why the lists below spell
// out the type.
Lignes operator+(Lignes a, const Lignes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The Z of lines, points and polyline vertices when a Z is asked for but no values are given. The
// comparison is textual, so this is not interchangeable with the "  0.000000" of texts or the
// "0.0" of polyline heads.
const std::string kZeroS = " 0.00000000000000E+0000";

// One writer call and its whole expected output. The call is wrapped in a std::function because
// the writers have different signatures.
struct Cas {
  const char* nom;
  std::function<void(std::ostream&)> ecrire;
  Lignes lignes;
};

// Each case gets a fresh stream, so no output carries over to the next. A mismatch is recorded and
// the loop goes on, but an exception from a writer ends the whole test.
void verifier(const std::vector<Cas>& cas) {
  for (const Cas& c : cas) {
    // All cases fail on the same EXPECT_EQ; the trace tells which one it was.
    SCOPED_TRACE(c.nom);
    std::ostringstream out;
    c.ecrire(out);
    EXPECT_EQ(lignesCRLF(out.str()), c.lignes);
  }
}

// A line type record of the extended tables. An empty description still takes up its line after
// code 3, otherwise codes and values would fall out of step. The handle comes before the name
// here, while tableEtendue takes the name first; swapped strings would still compile.
Lignes typeLigne(const std::string& handle, const std::string& nom, const std::string& description) {
  return {"  0", "LTYPE", "  5",    handle,     "100", "AcDbSymbolTableRecord", "100", "AcDbLinetypeTableRecord",
          "  2", nom,     " 70",    "     0",   "  3", description, " 72", "    65", " 73", "     0", " 40", "0.0"};
}

// Only the head of a table: the caller appends the records and the ENDTAB. compte is the literal
// text, padded to six characters, and is not computed from the records that follow.
Lignes tableEtendue(const std::string& nom, const std::string& handle, const std::string& compte) {
  return {"  0", "TABLE", "  2", nom, "  5", handle, "100", "AcDbSymbolTable", " 70", compte};
}

// The record expected for a name passed by the caller. It has no code 5 line, unlike the two
// standard records, which carry the handles 1F and 1B.
Lignes blocRecord(const std::string& nom) {
  return {"  0", "BLOCK_RECORD", "100", "AcDbSymbolTableRecord", "100", "AcDbBlockTableRecord", "  2", nom};
}

}  // namespace

TEST(qb_dxfTest, SectionsInBothForms) {
  const Lignes finTable = {"  0", "ENDTAB"};
  // Stops after the *PAPER_SPACE record with the BLOCK_RECORD table still open, so that a case can
  // put further records in before finTables closes the table and the section.
  const Lignes tablesEtendues =
      Lignes{"  0", "SECTION", "  2", "TABLES"} + tableEtendue("VPORT", "8", "     5") + finTable +
      tableEtendue("LTYPE", "5", "     1") + typeLigne("14", "BYBLOCK", "") + typeLigne("15", "BYLAYER", "") +
      typeLigne("16", "CONTINUOUS", "Solid line") + finTable + tableEtendue("LAYER", "2", "     1") +
      Lignes{"  0", "LAYER", "  5", "10", "100", "AcDbSymbolTableRecord", "100", "AcDbLayerTableRecord", "  2", "0",
             " 70", "     0", " 62", "     7", "  6", "CONTINUOUS"} +
      finTable + tableEtendue("STYLE", "3", "     1") +
      Lignes{"  0", "STYLE", "  5", "11", "100", "AcDbSymbolTableRecord", "100", "AcDbTextStyleTableRecord", "  2",
             "STANDARD", " 70", "     0"} +
      finTable + tableEtendue("VIEW", "6", "     0") + finTable + tableEtendue("UCS", "7", "     0") + finTable +
      tableEtendue("APPID", "9", "     1") +
      Lignes{"  0", "APPID", "  5", "12", "100", "AcDbSymbolTableRecord", "100", "AcDbRegAppTableRecord", "  2",
             "ACAD", " 70", "     0"} +
      finTable + tableEtendue("DIMSTYLE", "A", "     1") +
      Lignes{"  0", "DIMSTYLE", "105", "27", "100", "AcDbSymbolTableRecord", "100", "AcDbDimStyleTableRecord", "  2",
             "STANDARD", " 70", "     0"} +
      finTable + tableEtendue("BLOCK_RECORD", "1", "     1") +
      Lignes{"  0", "BLOCK_RECORD", "  5", "1F", "100", "AcDbSymbolTableRecord", "100", "AcDbBlockTableRecord", "  2",
             "*MODEL_SPACE", "  0", "BLOCK_RECORD", "  5", "1B", "100", "AcDbSymbolTableRecord", "100",
             "AcDbBlockTableRecord", "  2", "*PAPER_SPACE"};
  const Lignes finTables = {"  0", "ENDTAB", "  0", "ENDSEC"};

  // The plain form has neither handles nor code 100 lines. The list breaks off inside the LAYER
  // table, whose count of 5 matches the five layers added by the loop below.
  Lignes tablesSimples = {"  0", "SECTION", "  2", "TABLES", "  0", "TABLE", "  2", "VPORT", " 70", "     2",
                          "  0", "ENDTAB", "  0", "TABLE", "  2", "LTYPE", " 70", "     1", "  0", "LTYPE",
                          "  2", "CONTINUOUS", " 70", "     0", "  3", "Solid line", " 72", "    65", " 73",
                          "     0", " 40", "0.0", "  0", "ENDTAB", "  0", "TABLE", "  2", "LAYER", " 70", "     5"};
  // A vector of pairs keeps this order, 0, 1, 19, 8, 11, which the comparison needs; a sorted map
  // would rearrange the layers.
  for (const auto& [nom, couleur] : std::vector<std::pair<std::string, std::string>>{
           {"0", "    12"}, {"1", "    10"}, {"19", "    70"}, {"8", "    50"}, {"11", "    20"}}) {
    tablesSimples = tablesSimples + Lignes{"  0", "LAYER", "  2", nom, " 70", "     0", " 62", couleur, "  6",
                                           "CONTINUOUS"};
  }
  tablesSimples = tablesSimples + Lignes{"  0", "ENDTAB"};
  // In the plain form these tables are a head and an ENDTAB with no records between them, whatever
  // the count.
  for (const auto& [nom, compte] : std::vector<std::pair<std::string, std::string>>{
           {"STYLE", "     1"}, {"VIEW", "     0"}, {"UCS", "     0"}, {"APPID", "     1"}, {"DIMSTYLE", "     1"}}) {
    tablesSimples = tablesSimples + Lignes{"  0", "TABLE", "  2", nom, " 70", compte, "  0", "ENDTAB"};
  }
  tablesSimples = tablesSimples + Lignes{"  0", "ENDSEC"};

  // The Z pair belongs right after the code 20 pair of both blocks, so one flag switches both.
  // Code 67 marks the paper space block on its BLOCK and again on its ENDBLK.
  const auto blocs = [](bool z) {
    const Lignes z30 = z ? Lignes{" 30", "0.0"} : Lignes{};
    return Lignes{"  0", "BLOCK", "  8", "0", "  2", "$MODEL_SPACE", " 70", "     0", " 10", "0.0", " 20", "0.0"} +
           z30 + Lignes{"  3", "$MODEL_SPACE", "  1", "", "  0", "ENDBLK", "  5", "20", "  8", "0"} +
           Lignes{"  0", "BLOCK", " 67", "     1", "  8", "0", "  2", "$PAPER_SPACE", " 70", "     0", " 10", "0.0",
                  " 20", "0.0"} +
           z30 + Lignes{"  3", "$PAPER_SPACE", "  1", "", "  0", "ENDBLK", "  5", "1C", " 67", "     1", "  8", "0"};
  };
  // The second name is UTF-8, two bytes for each accented letter; the file is expected to hold the
  // single byte E9 instead, as in Latin-1.
  const std::vector<std::string> noms = {"P1", "Voile \xC3\xA9t\xC3\xA9"};

  // The author text "Kzt" is passed in both forms but shows up only in the plain one, under code
  // 4. Lambdas that capture noms by reference are fine because verifier runs them before
  // returning.
  verifier({
      {"objects, extended",
       [](std::ostream& o) { ecrireSectionObjetsDXF(o, true, "Kzt"); },
       {"  0", "SECTION", "  2", "OBJECTS", "  0", "DICTIONARY", "  5", "C", "100", "AcDbDictionary", "  3",
        "ACAD_GROUP", "350", "D", "  3", "ACAD_LAYOUT", "350", "1A", "  3", "ACAD_MLINESTYLE", "350", "17", "  3",
        "ACAD_PLOTSETTINGS", "350", "19", "  0", "DICTIONARY", "  5", "D", "100", "AcDbDictionary", "  0",
        "DICTIONARY", "  5", "1A", "100", "AcDbDictionary", "  0", "DICTIONARY", "  5", "17", "100", "AcDbDictionary",
        "  3", "STANDARD", "350", "18", "  0", "DICTIONARY", "  5", "19", "100", "AcDbDictionary", "  0",
        "MLINESTYLE", "  5", "18", "100", "AcDbMlineStyle", "  2", "STANDARD", " 62", "   256", " 71", "     2",
        " 49", "0.5", " 62", "   256", " 49", "-0.5", " 62", "   256", "  0", "ENDSEC"}},
      {"objects, plain: the author suffix right after the prefix",
       [](std::ostream& o) { ecrireSectionObjetsDXF(o, false, "Kzt"); },
       {"  0", "SECTION", "  2", "OBJECTS", "  0", "DICTIONARY", "  5", "C", "100", "AcDbDictionary", "  3", "DWGPROPS",
        "350", "D", "  0", "XRECORD", "  5", "D", "102", "{ACAD_REACTORS", "330", "C", "102", "}", "330", "C", "100",
        "AcDbXrecord", "280", "     1", "  1", "DWGPROPS COOKIE", "  2", "Tavoreth _ Title", "  3",
        "Tavoreth _ DXF AAMA Export", "  4", "Tavoreth _ AU _ Kzt", "  6", "Tavoreth _^M^JComments", "  7",
        "Tavoreth _ Keywords", "  8", "Tavoreth _ User", "  9", "", "  0", "ENDSEC"}},
      {"blocks", [](std::ostream& o) { ecrireSectionBlocsDXF(o, false); }, blocs(false)},
      {"blocks with Z", [](std::ostream& o) { ecrireSectionBlocsDXF(o, true); }, blocs(true)},
      {"tables, extended, without names", [](std::ostream& o) { ecrireSectionTablesDXF(o, true, nullptr); },
       tablesEtendues + finTables},
      {"tables, extended, names after the two standard records, without handles",
       [&](std::ostream& o) { ecrireSectionTablesDXF(o, true, &noms); },
       tablesEtendues + blocRecord("P1") + blocRecord("Voile \xE9t\xE9") + finTables},
      {"tables, plain: names not used", [&](std::ostream& o) { ecrireSectionTablesDXF(o, false, &noms); },
       tablesSimples},
  });
}

TEST(qb_dxfTest, EntitiesWithTheirScalesAndThirdCoordinates) {
  const t_vect2 un{1, 1};
  // Unequal factors reveal a swapped axis: the line (1, 2) to (3, 4) becomes (2, 6) to (6, 12).
  // The text height 0.5 becomes 1.0, so it follows the x factor; y would give 1.5. The angle 0.5
  // is in radians and comes out as 28.647890 degrees.
  const t_vect2 echelle{2, 3};
  t_liste_vect2 points;
  points.Ajouter({1, 2});
  points.Ajouter({3, 4});
  // One value for two points: the first vertex gets 5, the second must get 0 without a read beyond
  // the list.
  t_liste_reels z;
  z.Ajouter(5);
  // Split after the start point because its Z, code 30, goes between the two halves, while code 31
  // follows the second.
  const Lignes ligneTete = {"  0", "LINE", "  8", "L", " 62", "5", " 10", "  2.000000", " 20", "  6.000000"};
  const Lignes ligneFin = {" 11", "  6.000000", " 21", " 12.000000"};
  // Of the two flags before the Z arguments, the first asks for a zero Z and the second for the
  // given values, which win when both are set. With neither, the 7 and 8 passed to the line must
  // not appear.
  verifier({
      {"text with Z: fixed zero, scaled height, degrees",
       [&](std::ostream& o) { ecrireTexteDXF(o, "Foc", echelle, 1, 1, 0.5f, 0.5f, "T", true); },
       {"  0", "TEXT", "100", "AcDbEntity", "  8", "T", "  6", "Continuous", "100", "AcDbText", " 10", "  2.000000",
        " 20", "  3.000000", " 30", "  0.000000", " 40", "  1.000000", "  1", "Foc", " 50", " 28.647890"}},
      {"text without Z",
       [&](std::ostream& o) { ecrireTexteDXF(o, "Foc", un, 1, 1, 0, 0.5f, "T", false); },
       {"  0", "TEXT", "100", "AcDbEntity", "  8", "T", "  6", "Continuous", "100", "AcDbText", " 10", "  1.000000",
        " 20", "  1.000000", " 40", "  0.500000", "  1", "Foc", " 50", "  0.000000"}},
      {"line without Z", [&](std::ostream& o) { ecrireLigneDXF(o, echelle, "L", 1, 2, 3, 4, 5, false, false, 7, 8); },
       ligneTete + ligneFin},
      {"line with Z: the scientific zero",
       [&](std::ostream& o) { ecrireLigneDXF(o, echelle, "L", 1, 2, 3, 4, 5, true, false, 7, 8); },
       ligneTete + Lignes{" 30", kZeroS} + ligneFin + Lignes{" 31", kZeroS}},
      {"line with Z values, not scaled",
       [&](std::ostream& o) { ecrireLigneDXF(o, echelle, "L", 1, 2, 3, 4, 5, true, true, 7, 8); },
       ligneTete + Lignes{" 30", "  7.000000"} + ligneFin + Lignes{" 31", "  8.000000"}},
      {"point with Z", [&](std::ostream& o) { ecrirePointDXF(o, un, "M", -1, 2, 256, true, false, 3); },
       {"  0", "POINT", "  8", "M", " 62", "256", " 10", " -1.000000", " 20", "  2.000000", " 30", kZeroS}},
      {"point with its Z value", [&](std::ostream& o) { ecrirePointDXF(o, un, "M", -1, 2, 1, false, true, 3); },
       {"  0", "POINT", "  8", "M", " 62", "1", " 10", " -1.000000", " 20", "  2.000000", " 30", "  3.000000"}},
      {"extended closed polyline with a short z list: 0 past its end",
       [&](std::ostream& o) { ecrirePolyligneDXF(o, true, points, un, "P", true, 3, false, true, &z); },
       {"  0", "POLYLINE", "100", "AcDbEntity", "  8", "P", "100", "AcDb3dPolyline", " 62", "3", " 66", "     1",
        " 10", "0.0", " 20", "0.0", " 70", "     1", "  0", "VERTEX", "100", "AcDbEntity", "  8", "P", "100",
        "AcDbVertex", "100", "AcDb3dVertex", " 10", "  1.000000", " 20", "  2.000000", " 30", "  5.000000", "  0",
        "VERTEX", "100", "AcDbEntity", "  8", "P", "100", "AcDbVertex", "100", "AcDb3dVertex", " 10", "  3.000000",
        " 20", "  4.000000", " 30", "  0.000000", "  0", "SEQEND", "100", "AcDbEntity", "  8", "P"}},
      {"extended plane polyline",
       [&](std::ostream& o) { ecrirePolyligneDXF(o, true, points, echelle, "P", false, 3, false, false, nullptr); },
       {"  0", "POLYLINE", "100", "AcDbEntity", "  8", "P", "100", "AcDb2dPolyline", " 62", "3", " 66", "     1",
        " 10", "0.0", " 20", "0.0", " 70", "     0", "  0", "VERTEX", "100", "AcDbEntity", "  8", "P", "100",
        "AcDbVertex", "100", "AcDb2dVertex", " 10", "  2.000000", " 20", "  6.000000", "  0", "VERTEX", "100",
        "AcDbEntity", "  8", "P", "100", "AcDbVertex", "100", "AcDb2dVertex", " 10", "  6.000000", " 20",
        " 12.000000", "  0", "SEQEND", "100", "AcDbEntity", "  8", "P"}},
      {"plain polyline with Z, one vertex",
       [&](std::ostream& o) {
         // A closed polyline is marked by the 1 under code 70 alone; the first vertex is not
         // written again at the end.
         t_liste_vect2 un_point;
         un_point.Ajouter({1, 2});
         ecrirePolyligneDXF(o, false, un_point, un, "P", true, 3, true, false, nullptr);
       },
       {"  0", "POLYLINE", "  8", "P", " 62", "3", " 66", "     1", " 10", "0.0", " 20", "0.0", " 30", "0.0", " 70",
        "     1", "  0", "VERTEX", "  8", "P", " 10", "  1.000000", " 20", "  2.000000", " 30", kZeroS, "  0",
        "SEQEND", "  8", "P"}},
      {"empty polyline: head, then SEQEND",
       [&](std::ostream& o) { ecrirePolyligneDXF(o, false, t_liste_vect2(), un, "P", false, 3, false, false, nullptr); },
       {"  0", "POLYLINE", "  8", "P", " 62", "3", " 66", "     1", " 10", "0.0", " 20", "0.0", " 70", "     0", "  0",
        "SEQEND", "  8", "P"}},
  });
}

TEST(qb_dxfTest, AFailingStreamIsReported) {
  std::ostringstream out;
  // A new stream has no exception mask, so this sets the flag without throwing. The flag stays set
  // for both calls below, and the exception has to come from the writers checking the stream.
  out.setstate(std::ios::badbit);
  EXPECT_THROW(ecrireSectionBlocsDXF(out, false), std::runtime_error);
  EXPECT_THROW(ecrirePointDXF(out, {1, 1}, "0", 0, 0, 7, false, false, 0), std::runtime_error);
}
