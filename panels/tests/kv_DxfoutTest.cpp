/*
 * Checks the DXF writer by comparing complete output files line by line. Expected files are put
 * together from a header, the lines of the entities and a fixed end. A writer takes its bounds
 * when constructed, then entity calls, and the file is completed by Close or by the destructor.
 * The last test covers refused values, calls after Close, an exception during writing and a path
 * that cannot be written.
 */
#include "panels/dxf/kv_Dxfout.h"

#include "platform/tests/TestSupport.h"

#include "panels/tests/PanelsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Lignes = std::vector<std::string>;

Lignes lignesFichier(const std::filesystem::path& p_fichier) {
  return lignesCRLF(testsupport::readAll(p_fichier));
}

// Lines go in pairs, a group code and then its value. The same two corners serve for the extents
// and the limits. The list ends with the ENTITIES section open, so entity lines can follow
// directly.
Lignes entete(const std::string& x0, const std::string& y0, const std::string& x1, const std::string& y1) {
  // The version and code page first: readers need them before the rest.
  return {"  0", "SECTION", "  2",     "HEADER", "  9", "$ACADVER", "  1", "AC1009", "  9", "$DWGCODEPAGE", "  3",
          "ANSI_1252", "  9", "$EXTMIN", " 10", x0,    " 20", y0,   "  9", "$EXTMAX",
          " 10", x1,        " 20",     y1,       "  9", "$LIMMIN", " 10", x0,    " 20", y0,   "  9", "$LIMMAX",
          " 10", x1,        " 20",     y1,       "  0", "ENDSEC",  "  0", "SECTION", "  2", "ENTITIES"};
}

// Closes the section that entete leaves open, so it must come last.
const Lignes kFin = {"  0", "ENDSEC", "  0", "EOF"};

}  // namespace

// Minus one half takes nine characters and one leading blank; a five-digit
// integer part makes the field twelve characters long.
TEST(kv_DxfoutTest, AnEmptyFileHoldsItsThirtyEightLines) {
  testsupport::TempFolder dossier;
  const auto nom = dossier.path() / "vide.dxf";
  TDXFwriter(nom.string(), -0.5, 0, 12345.5, 2).Close();
  Lignes attendues = entete(" -0.500000", "  0.000000", "12345.500000", "  2.000000");
  attendues.insert(attendues.end(), kFin.begin(), kFin.end());
  // 42 lines from entete and 4 from kFin. This checks the expected list itself, before it is used
  // to judge the writer.
  EXPECT_EQ(attendues.size(), 46u);
  EXPECT_EQ(lignesFichier(nom), attendues);
}

TEST(kv_DxfoutTest, EntityRecordsLineForLine) {
  struct Cas {
    const char* nom;
    std::function<void(TDXFwriter&)> ecrire;
    Lignes lignes;
  };
  t_liste_vect2 deux;
  deux.Ajouter({1, 2});
  deux.Ajouter({-3, 4.25f});
  // Ends on the code 70 without its value; poly adds that next, "   1" for closed or "   0" for
  // open.
  const Lignes polyTete = {"  0", "POLYLINE", "  8", "0", " 66", "   1", " 10", "0.0", " 20", "0.0", " 70"};
  const Lignes sommets = {"  0", "VERTEX", "  8", "0", " 10", "  1.000000", " 20", "  2.000000",
                          "  0", "VERTEX", "  8", "0", " 10", " -3.000000", " 20", "  4.250000"};
  const Lignes seqend = {"  0", "SEQEND", "  8", "0"};
  const auto poly = [&](const std::string& drapeau, const Lignes& corps) {
    Lignes l = polyTete;
    l.push_back(drapeau);
    l.insert(l.end(), corps.begin(), corps.end());
    l.insert(l.end(), seqend.begin(), seqend.end());
    return l;
  };
  const auto ligne = [](const std::string& x0, const std::string& y0, const std::string& x1, const std::string& y1) {
    return Lignes{"  0", "LINE", "  8", "0", " 10", x0, " 20", y0, " 11", x1, " 21", y1};
  };
  // The sides run (0,0), (0,1), (2,1), (2,0) and back, each starting where the one before ended.
  Lignes rectangle;
  for (const Lignes& l : {ligne("  0.000000", "  0.000000", "  0.000000", "  1.000000"),
                          ligne("  0.000000", "  1.000000", "  2.000000", "  1.000000"),
                          ligne("  2.000000", "  1.000000", "  2.000000", "  0.000000"),
                          ligne("  2.000000", "  0.000000", "  0.000000", "  0.000000")}) {
    rectangle.insert(rectangle.end(), l.begin(), l.end());
  }
  // Numbers are rounded to six decimals and padded on the left to ten characters: 0.0000004
  // becomes "  0.000000", and -12.5 fills the field as "-12.500000". In texts, the two UTF-8 bytes
  // of an accented letter become one byte. CR and LF each become a blank, because a real line
  // break would upset the pairing of codes and values.
  const Cas cas[] = {
      {"line", [](TDXFwriter& w) { w.Line(1, -2, 1000, 0.0000004); },
       ligne("  1.000000", " -2.000000", "1000.000000", "  0.000000")},
      {"point", [](TDXFwriter& w) { w.Point(0.1234567, -12.5); },
       {"  0", "POINT", "  8", "0", " 10", "  0.123457", " 20", "-12.500000"}},
      {"circle, no layer", [](TDXFwriter& w) { w.Circle(1, 2, 3); },
       {"  0", "CIRCLE", " 10", "  1.000000", " 20", "  2.000000", " 40", "  3.000000"}},
      {"arc, angles as given", [](TDXFwriter& w) { w.Arc(1, 2, 3, 90, 270); },
       {"  0", "ARC", " 10", "  1.000000", " 20", "  2.000000", " 40", "  3.000000", " 50", " 90.000000", " 51",
        "270.000000"}},
      {"rectangle: four lines round it", [](TDXFwriter& w) { w.Rectangle(0, 0, 2, 1); }, rectangle},
      {"closed polygon", [&](TDXFwriter& w) { w.Polygon(deux); }, poly("   1", sommets)},
      {"open polyline", [&](TDXFwriter& w) { w.Polyline(deux); }, poly("   0", sommets)},
      {"text, no layer, Windows-1252", [](TDXFwriter& w) { w.Text(1, 2, 0.5, "Voile \xC3\xA9t\xC3\xA9"); },
       {"  0", "TEXT", " 10", "  1.000000", " 20", "  2.000000", " 40", "  0.500000", "  1", "Voile \xE9t\xE9"}},
      {"a line break in a text", [](TDXFwriter& w) { w.Text(0, 0, 1, "a\r\nb"); },
       {"  0", "TEXT", " 10", "  0.000000", " 20", "  0.000000", " 40", "  1.000000", "  1", "a  b"}},
  };
  testsupport::TempFolder dossier;
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    // The name is the same for every case, so each writer also has to replace the file of the one
    // before.
    const auto nom = dossier.path() / "e.dxf";
    {
      TDXFwriter w(nom.string(), 0, 0, 1, 1);
      c.ecrire(w);
    }  // completed by the destructor
    Lignes attendues = entete("  0.000000", "  0.000000", "  1.000000", "  1.000000");
    attendues.insert(attendues.end(), c.lignes.begin(), c.lignes.end());
    attendues.insert(attendues.end(), kFin.begin(), kFin.end());
    EXPECT_EQ(lignesFichier(nom), attendues);
  }
}

TEST(kv_DxfoutTest, TheOlderFileStaysWholeUntilAWriteSucceeds) {
  testsupport::TempFolder dossier;
  const auto nom = dossier.path() / "p.dxf";
  testsupport::writeAll(nom, "older");
  {
    TDXFwriter w(nom.string(), 0, 0, 1, 1);
    w.Point(0, 0);
    // The writer is open and already holds a point, yet the old content must still be there.
    EXPECT_EQ(testsupport::readAll(nom), "older");
    // A value that would not read back is refused before any of its lines.
    EXPECT_THROW(w.Line(0, 0, std::nan(""), 1), std::invalid_argument);
    // A polyline without a vertex, which readers refuse, likewise.
    EXPECT_THROW(w.Polygon(t_liste_vect2()), std::invalid_argument);
    EXPECT_THROW(w.Polyline(t_liste_vect2()), std::invalid_argument);
    w.Close();
    EXPECT_THROW(w.Point(1, 1), std::logic_error);
  }
  // Only the point written before the refused calls may appear, which shows that they left no
  // partial lines.
  Lignes attendues = entete("  0.000000", "  0.000000", "  1.000000", "  1.000000");
  attendues.insert(attendues.end(), {"  0", "POINT", "  8", "0", " 10", "  0.000000", " 20", "  0.000000"});
  attendues.insert(attendues.end(), kFin.begin(), kFin.end());
  EXPECT_EQ(lignesFichier(nom), attendues);

  // A write abandoned by an exception leaves the file as it was.
  testsupport::writeAll(nom, "older");
  // The destructor also runs while the exception unwinds, and there it must not complete the file
  // as it does at a normal end of scope.
  try {
    TDXFwriter w(nom.string(), 0, 0, 1, 1);
    w.Point(0, 0);
    throw std::runtime_error("stop");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(testsupport::readAll(nom), "older");

  // A file that cannot be written is reported by Close.
  TDXFwriter w((dossier.path() / "absent" / "p.dxf").string(), 0, 0, 1, 1);
  // The folder does not exist, yet construction passes and the error comes only here. The
  // destructor still runs at the end of the test and must not throw, since that would end the
  // program.
  EXPECT_THROW(w.Close(), std::runtime_error);
}
