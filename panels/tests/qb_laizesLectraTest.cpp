#include "panels/panel/qb_laizes.h"

#include "panels/tests/PanelsTestSupport.h"
#include "platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Point = t_pointAttendu;

// The file's words as signed 16-bit values.
std::vector<int> mots(const std::string& octets) {
  std::vector<int> m;
  for (std::size_t i = 0; i + 1 < octets.size(); i += 2) {
    m.push_back(static_cast<std::int16_t>((static_cast<unsigned char>(octets[i]) << 8) |
                                          static_cast<unsigned char>(octets[i + 1])));
  }
  return m;
}

std::string fli(t_ImageBase& p, const std::string& nom = "panneau.fli") {
  std::ostringstream out;
  p.EcrireFluxLectraFLI(out, nom);
  return out.str();
}

std::string forme(const t_ImageBase& p, const std::string& nom = "panneau.for") {
  std::ostringstream out;
  p.EcrireFluxLectraFOR(out, nom);
  return out.str();
}

// An outline with an arc, a mark, a trace with an arc, a cut and a mark of
// the second kind, in the order the FOR file keeps.
std::vector<Point> panneauComplet() {
  return {{1, 4, 0, 0},     {5, 1, 1, -0.2f},  {1, 1, 2, 0},      {1, 1, 2, 1},      {1, 1, 0, 1},
          {4, 1, 0.5f, 0.5f}, {3, 4, 0.2f, 0.2f}, {6, 1, 0.3f, 0.3f}, {3, 5, 0.4f, 0.2f}, {8, 1, 1.2f, 0.2f},
          {8, 5, 1.6f, 0.2f}, {7, 1, 1.5f, 0.8f}};
}

// A triangle of outline vertices, then the internal points.
std::vector<Point> avecTriangle(const std::vector<Point>& internes) {
  std::vector<Point> v = {{1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}};
  v.insert(v.end(), internes.begin(), internes.end());
  return v;
}

}  // namespace

// A triangle and one mark, worked out by hand: unit 1, three outline
// entries and one internal, the ring of the table in bytes, records of six
// bytes.
TEST(qb_laizesLectraTest, FliWordsOfASmallPanel) {
  t_ImageBase p = panneauPoints({{1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 0, 0.5f}, {4, 1, 0.25f, 0.25f}});
  const std::vector<int> m = mots(fli(p, "C:\\voiles\\a/GRANDVOIL.fli"));
  std::vector<int> attendus(37, 0);
  attendus[0] = 134;
  attendus[1] = 104;
  // G R A, N D V, O I L: the name without its folder.
  for (int k : {3, 6}) {
    attendus[k] = 1600 * 7 + 40 * 18 + 1;
    attendus[k + 1] = 1600 * 14 + 40 * 4 + 22;
    attendus[k + 2] = 1600 * 15 + 40 * 9 + 12;
  }
  attendus[28] = 1;
  attendus[35] = 3;
  attendus[36] = 1;
  attendus.insert(attendus.end(), {24, 8, 256, 256, -8, 8, 256, 256, -8, 8, 256, 256, -8, -24, 1024, 256});
  attendus.insert(attendus.end(), {0, 0, 6, 0, 0, 6, 10000, 0, 6, 0, 5000, 6, 2500, 2500});
  attendus.insert(attendus.end(), {0, 0, 0, 0, 0});
  EXPECT_EQ(m, attendus);
  EXPECT_EQ(p.unite(), 1);
}

// The same panel as a FOR file: the name cut at its extension and padded
// with blanks, the half extents as 32-bit values, one group for the outline
// and one for the mark, each with its trailer.
TEST(qb_laizesLectraTest, ForWordsOfASmallPanel) {
  const t_ImageBase p = panneauPoints({{1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 0, 0.5f}, {4, 1, 0.25f, 0.25f}});
  const std::vector<int> m = mots(forme(p, "/tmp/x.y/PAN2.for"));
  std::vector<int> attendus(71, 0);
  attendus[0] = 276;
  attendus[1] = 140;
  for (int k : {2, 5}) {
    attendus[k] = 1600 * 16 + 40 * 1 + 14;  // P A N
    attendus[k + 1] = 1600 * 32 - 65536;     // 2 and two blanks
  }
  // -5000, -2500, 5000, 2500, high word first.
  const int bas[] = {-5000 & 0xFFFF, -2500 & 0xFFFF};
  attendus[28] = -1;
  attendus[29] = static_cast<std::int16_t>(bas[0]);
  attendus[30] = -1;
  attendus[31] = static_cast<std::int16_t>(bas[1]);
  attendus[33] = 5000;
  attendus[35] = 2500;
  const int s = 8481;  // points 33, 33
  const int f = -32768;
  attendus.insert(attendus.end(), {48, 0, 1, 0, -5000, -2500, s, f, f, 5000, -2500, s, f, f, -5000, 2500, s, f, f,
                                   0, 0, 4369, 0, 0, 28, -48, 1, 3, 0, 142, 0, 0, 0, 0, 1, 1, 1, 1});
  attendus.insert(attendus.end(), {28, -28, 4104, 0, -2500, 0, s, f, f, 0, 0, 0, 0, 0,
                                   28, -28, 1, 3, 0, 218, 0, 0, 0, 0, 1, 1, 1, 1});
  attendus.insert(attendus.end(), {0, -28});
  EXPECT_EQ(m, attendus);
}

TEST(qb_laizesLectraTest, FliRoundTripGivesThePointsAndCodesBack) {
  struct Cas {
    const char* nom;
    std::vector<Point> panneau;
    std::vector<Point> lus;
  };
  std::vector<Point> complet = panneauComplet();
  // Cuts come back as traces; marks of the second kind stay out; internal
  // points come in table order.
  std::vector<Point> completLu(complet.begin(), complet.begin() + 9);
  completLu.push_back({3, 1, 1.2f, 0.2f});
  completLu.push_back({3, 5, 1.6f, 0.2f});
  const Cas cas[] = {
      {"outline with an arc, a mark, a trace with an arc, a cut, a second-kind mark", complet, completLu},
      {"internal points before the outline",
       {{3, 1, 0.1f, 0.1f}, {3, 5, 0.2f, 0.1f}, {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}},
       {{1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}, {3, 1, 0.1f, 0.1f}, {3, 5, 0.2f, 0.1f}}},
      {"a cut arc, whose start keeps Mode 1",
       {{1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}, {8, 1, 0.2f, 0.2f}, {9, 1, 0.3f, 0.3f}, {8, 5, 0.4f, 0.2f}},
       {{1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}, {3, 4, 0.2f, 0.2f}, {6, 1, 0.3f, 0.3f}, {3, 5, 0.4f, 0.2f}}},
      {"far from the origin, in a unit of 4",
       {{1, 1, -10, 0}, {1, 1, -9, 1}, {1, 1, -9, 0}},
       {{1, 1, -10, 0}, {1, 1, -9, 1}, {1, 1, -9, 0}}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_ImageBase source = panneauPoints(c.panneau);
    const std::string octets = fli(source);
    t_ImageBase lu;
    const t_resultatLectureLaize r = lu.LireOctetsLectra(octets, true);
    ASSERT_TRUE(r) << r.description;
    EXPECT_EQ(lu.unite(), source.unite());
    attendrePoints(lu, c.lus, 1e-4 * source.unite());
  }
}

TEST(qb_laizesLectraTest, ForRoundTripKeepsCutsAndBothKindsOfMarksAboutTheFrameCentre) {
  // Moved away from the origin: the file holds the points about the
  // centre of the frame, and the panel itself stays where it is.
  std::vector<Point> points = panneauComplet();
  for (Point& q : points) {
    q.x += 100;
    q.y -= 50;
  }
  const t_ImageBase source = panneauPoints(points);
  const std::vector<t_pointKov> avant(source.begin(), source.end());
  const std::string octets = forme(source);
  EXPECT_EQ(std::vector<t_pointKov>(source.begin(), source.end()), avant);

  t_ImageBase lu;
  const t_resultatLectureLaize r = lu.LireOctetsLectra(octets, false);
  ASSERT_TRUE(r) << r.description;
  std::vector<Point> attendus = panneauComplet();
  for (Point& q : attendus) {
    q.x -= 1;     // centre of the frame, x from 0 to 2
    q.y -= 0.4f;  // y from -0.2 to 1
  }
  attendrePoints(lu, attendus, 1e-4);
}

// A panel read, written and read again is the panel first read: the code
// repair and the removal of repeated points are finished on the first read.
TEST(qb_laizesLectraTest, APanelReadWritesBackAsItWasRead) {
  struct Cas {
    const char* nom;
    std::vector<Point> panneau;
    std::vector<Point> lus;  // FLI and FOR alike, before the FOR's centring
    bool forSeul = false;    // the FLI writes cuts as traces, in its own order
  };
  const Cas cas[] = {
      {"a trace arc point on the trace's last vertex: merged with it",
       {{1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}, {3, 1, 0.2f, 0.2f}, {3, 1, 0.4f, 0.2f}, {6, 5, 0.4f, 0.2f}},
       {{1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}, {3, 1, 0.2f, 0.2f}, {3, 5, 0.4f, 0.2f}}},
      {"a lone trace point after a trace: joined to it",
       {{1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}, {3, 1, 0.2f, 0.2f}, {3, 5, 0.4f, 0.2f}, {3, 5, 0.6f, 0.2f}},
       {{1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}, {3, 1, 0.2f, 0.2f}, {3, 1, 0.4f, 0.2f}, {3, 5, 0.6f, 0.2f}}},
      // The trace's group opens on its arc point: read, it starts the trace
      // and leaves the cut before it its end.
      {"a trace opening on an arc point right after a cut",
       {{1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}, {8, 1, 0.2f, 0.2f}, {8, 5, 0.4f, 0.2f}, {6, 1, 0.5f, 0.5f},
        {3, 1, 0.6f, 0.6f}, {3, 5, 0.8f, 0.6f}},
       {{1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}, {8, 1, 0.2f, 0.2f}, {8, 5, 0.4f, 0.2f}, {3, 1, 0.5f, 0.5f},
        {3, 1, 0.6f, 0.6f}, {3, 5, 0.8f, 0.6f}},
       true},
      // Marks go in their own group, before the lines: the cut keeps both
      // of its points.
      {"a cut of its arc point alone",
       {{1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}, {9, 5, 0.5f, 0.5f}},
       {{1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}, {9, 5, 0.5f, 0.5f}},
       true},
      {"a mark between the points of a cut",
       {{1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}, {8, 1, 0.2f, 0.2f}, {4, 1, 0.5f, 0.5f}, {8, 5, 0.4f, 0.2f}},
       {{1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}, {4, 1, 0.5f, 0.5f}, {8, 1, 0.2f, 0.2f}, {8, 5, 0.4f, 0.2f}},
       true},
  };
  for (const bool avecFli : {true, false}) {
    for (const Cas& c : cas) {
      if (c.forSeul && avecFli) continue;
      SCOPED_TRACE(std::string(avecFli ? "FLI: " : "FOR: ") + c.nom);
      t_ImageBase source = panneauPoints(c.panneau);
      t_ImageBase lu;
      ASSERT_TRUE(lu.LireOctetsLectra(avecFli ? fli(source) : forme(source), avecFli));
      std::vector<Point> attendus = c.lus;
      for (Point& q : attendus) {
        if (avecFli) continue;
        q.x -= 0.5;  // about the centre of the frame, from (0, 0) to (1, 1)
        q.y -= 0.5;
      }
      attendrePoints(lu, attendus, 1e-4);
      t_ImageBase relu;
      ASSERT_TRUE(relu.LireOctetsLectra(avecFli ? fli(lu) : forme(lu), avecFli));
      attendrePoints(relu, attendus, 1e-4);
    }
  }
}

// A FOR file gives a line's kind to all the points of its group and ends
// the line with it: line points after the last line end are written as a
// last group, and a cut with no end is not written into the next trace.
TEST(qb_laizesLectraTest, ForWritesEveryLinePointWithItsKind) {
  struct Cas {
    const char* nom;
    std::vector<Point> panneau;
    std::vector<Point> lus;
  };
  const Cas cas[] = {
      {"cut points after the last line end",
       avecTriangle({{3, 1, 0.2f, 0.2f}, {3, 5, 0.4f, 0.2f}, {8, 1, 0.2f, 0.6f}, {8, 1, 0.4f, 0.6f}}),
       avecTriangle({{3, 1, 0.2f, 0.2f}, {3, 5, 0.4f, 0.2f}, {8, 1, 0.2f, 0.6f}, {8, 5, 0.4f, 0.6f}})},
      {"a panel whose only line is a cut with no end",
       avecTriangle({{8, 1, 0.2f, 0.6f}, {9, 1, 0.3f, 0.7f}, {8, 1, 0.4f, 0.6f}}),
       avecTriangle({{8, 1, 0.2f, 0.6f}, {9, 1, 0.3f, 0.7f}, {8, 5, 0.4f, 0.6f}})},
      {"a cut with no end before a trace",
       avecTriangle({{8, 1, 0.2f, 0.6f}, {8, 1, 0.4f, 0.6f}, {3, 1, 0.2f, 0.2f}, {3, 5, 0.4f, 0.2f}}),
       avecTriangle({{8, 1, 0.2f, 0.6f}, {8, 5, 0.4f, 0.6f}, {3, 1, 0.2f, 0.2f}, {3, 5, 0.4f, 0.2f}})},
      {"a trace with no end before a cut",
       avecTriangle({{3, 1, 0.2f, 0.2f}, {3, 1, 0.4f, 0.2f}, {8, 1, 0.2f, 0.6f}, {8, 5, 0.4f, 0.6f}}),
       avecTriangle({{3, 1, 0.2f, 0.2f}, {3, 5, 0.4f, 0.2f}, {8, 1, 0.2f, 0.6f}, {8, 5, 0.4f, 0.6f}})},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    std::vector<Point> attendus = c.lus;
    for (Point& q : attendus) {
      q.x -= 0.5;  // about the centre of the frame, from (0, 0) to (1, 1)
      q.y -= 0.5;
    }
    t_ImageBase lu;
    ASSERT_TRUE(lu.LireOctetsLectra(forme(panneauPoints(c.panneau)), false));
    attendrePoints(lu, attendus, 1e-4);
    t_ImageBase relu;
    ASSERT_TRUE(relu.LireOctetsLectra(forme(lu), false));
    attendrePoints(relu, attendus, 1e-4);
  }

  // A file whose cut group has no scale record after it: read, the cut has
  // no end (nor scale); saved, it stays a cut before the trace.
  std::string octets = forme(panneauPoints(cas[2].lus));
  const std::size_t echelleCoupe = 2 * (71 + 4 + 3 * 5 + 5 + 14 + 4 + 2 * 5 + 5);
  ASSERT_EQ(mots(octets.substr(echelleCoupe, 8)), (std::vector<int>{28, -38, 1, 3}));
  octets.erase(echelleCoupe, 28);
  const int total = mots(octets)[0] - 28;
  octets[0] = static_cast<char>(total >> 8);
  octets[1] = static_cast<char>(total & 0xFF);
  t_ImageBase lu;
  ASSERT_TRUE(lu.LireOctetsLectra(octets, false));
  const auto codes = [](const t_ImageBase& p) {
    std::vector<std::pair<int, int>> v;
    for (int i = 0; i < p.Count(); ++i) v.emplace_back(p.get_point(i).Tipe, p.get_point(i).Mode);
    return v;
  };
  const std::vector<std::pair<int, int>> coupeSansFin = {{1, 1}, {1, 1}, {1, 1}, {8, 1}, {8, 1}, {3, 1}, {3, 5}};
  ASSERT_EQ(codes(lu), coupeSansFin);
  t_ImageBase relu;
  ASSERT_TRUE(relu.LireOctetsLectra(forme(lu), false));
  const std::vector<std::pair<int, int>> coupeFinie = {{1, 1}, {1, 1}, {1, 1}, {8, 1}, {8, 5}, {3, 1}, {3, 5}};
  EXPECT_EQ(codes(relu), coupeFinie);
}

// The further points of a mark's or a cut's FLI record are of its kind.
// Read as outline arc points, the repair made them outline vertices among
// the internal points; the writer moved them into the outline, where they
// changed its shape and merged with an outline point at the same place.
TEST(qb_laizesLectraTest, FliRecordPointsAfterAMarkOrACutKeepItsKind) {
  // The Tipe word of the fourth table entry (header of 37 words, then
  // links, Tipe, Mode).
  const auto tipeQuatrieme = [](std::string o, char tipe) {
    o[2 * (37 + 4 * 3 + 2)] = tipe;
    return o;
  };
  // A mark followed by an arc point of a cut: the writer puts both in the
  // mark's record.
  t_ImageBase marque = panneauPoints(avecTriangle({{4, 1, 0.5f, 0.5f}, {9, 1, 0.6f, 0.6f}}));
  t_ImageBase trace = panneauPoints(avecTriangle({{3, 4, 0.2f, 0.2f}, {6, 1, 0.3f, 0.3f}, {3, 5, 0.4f, 0.2f}}));
  struct Cas {
    const char* nom;
    std::string octets;
    std::vector<Point> lus;
  };
  const Cas cas[] = {
      {"a mark", fli(marque), avecTriangle({{4, 1, 0.5f, 0.5f}, {4, 1, 0.6f, 0.6f}})},
      {"a mark of the second kind", tipeQuatrieme(fli(marque), '\x07'),
       avecTriangle({{7, 1, 0.5f, 0.5f}, {7, 1, 0.6f, 0.6f}})},
      {"a cut", tipeQuatrieme(fli(trace), '\x08'),
       avecTriangle({{8, 1, 0.2f, 0.2f}, {9, 1, 0.3f, 0.3f}, {3, 5, 0.4f, 0.2f}})},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_ImageBase lu;
    ASSERT_TRUE(lu.LireOctetsLectra(c.octets, true));
    attendrePoints(lu, c.lus, 1e-4);
  }
  // Read, written and read again: the same panel.
  t_ImageBase lu;
  ASSERT_TRUE(lu.LireOctetsLectra(cas[0].octets, true));
  t_ImageBase relu;
  ASSERT_TRUE(relu.LireOctetsLectra(fli(lu), true));
  attendrePoints(relu, cas[0].lus, 1e-4);
}

// A panel read from a file of the largest unit (FLI) or factor (FOR), its
// points rounded to the file's step, frames a little wider than the panel
// written: its words still fit with that largest unit, and it writes back.
// Larger panels are refused.
TEST(qb_laizesLectraTest, PanelsAtTheLargestUnitWriteBackAsTheyWereRead) {
  for (const bool avecFli : {true, false}) {
    SCOPED_TRACE(avecFli ? "FLI" : "FOR");
    const float x0 = avecFli ? -37448.7f : -107146.45f;
    const float x1 = avecFli ? 69895.29f : 107146.45f;
    t_ImageBase source = panneauPoints({{1, 1, x0, 0}, {1, 1, x1, 0}, {1, 1, 0, 1}});
    t_ImageBase lu;
    ASSERT_TRUE(lu.LireOctetsLectra(avecFli ? fli(source) : forme(source), avecFli));
    // The unit or factor computed for the panel read is past the largest.
    const t_cadre c = lu.Getcadre();
    if (avecFli) {
      t_ImageBase copie(lu);
      copie.Calcul_Unite();
      EXPECT_GT(copie.unite(), 32767);
    } else {
      EXPECT_GT(std::nearbyint((c.MaxX - c.minX) / 2 / 3.27) + 1, 32767);
    }
    std::string octets;
    ASSERT_NO_THROW(octets = avecFli ? fli(lu) : forme(lu));
    t_ImageBase relu;
    ASSERT_TRUE(relu.LireOctetsLectra(octets, avecFli));
    ASSERT_EQ(relu.Count(), lu.Count());
    for (int i = 0; i < lu.Count(); ++i) {
      EXPECT_EQ(relu.get_point(i).X, lu.get_point(i).X) << i;
      EXPECT_EQ(relu.get_point(i).Y, lu.get_point(i).Y) << i;
    }
    t_ImageBase grand = panneauPoints({{1, 1, -200000, 0}, {1, 1, 200000, 0}, {1, 1, 0, 1}});
    EXPECT_THROW((void)(avecFli ? fli(grand) : forme(grand)), std::invalid_argument);
  }
}

// A code word whose second byte is not 0 reads as a code above 255 (as the
// cutting systems' own reader took it): written back, it reads the same.
TEST(qb_laizesLectraTest, FliCodesAbove255ReadBackAsTheyWereRead) {
  t_ImageBase source = panneauPoints({{1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}});
  std::string octets = fli(source);
  // The Mode word of the first table entry (header of 37 words, then
  // links, Tipe, Mode).
  octets[2 * (37 + 3)] = '\x01';
  octets[2 * (37 + 3) + 1] = '\x02';
  t_ImageBase lu;
  ASSERT_TRUE(lu.LireOctetsLectra(octets, true));
  EXPECT_EQ(lu.get_point(0).Mode, 257);
  t_ImageBase relu;
  ASSERT_TRUE(relu.LireOctetsLectra(fli(lu), true));
  EXPECT_EQ(relu.get_point(0).Mode, 257);
}

TEST(qb_laizesLectraTest, FliOfMoreThan801WordsIsRefusedBeforeAnythingIsWritten) {
  testsupport::TempFolder dossier;
  const std::string nom = (dossier.path() / "grand.fli").string();
  std::vector<Point> table;  // 201 points: a table of 804 words
  for (int k = 0; k < 201; ++k) table.push_back({1, 1, static_cast<float>(k), static_cast<float>(k % 2)});
  std::vector<Point> arcs = {{1, 4, 0, 0}};  // one record of 3 + 2 x 400 words
  for (int k = 0; k < 400; ++k) arcs.push_back({5, 1, static_cast<float>(k) / 400, 1});
  arcs.push_back({1, 1, 1, 0});
  for (const auto& points : {table, arcs}) {
    t_ImageBase p = panneauPoints(points);
    EXPECT_THROW(p.EcrireLectraFLI(nom), std::invalid_argument);
    EXPECT_FALSE(std::filesystem::exists(nom));
    EXPECT_EQ(p.unite(), 10);
  }
  t_ImageBase p = panneauPoints({{1, 1, 0, 0}, {1, 1, std::nanf(""), 0}});
  EXPECT_THROW(p.EcrireLectraFLI(nom), std::invalid_argument);
  EXPECT_THROW(p.EcrireLectraFOR(nom), std::invalid_argument);
  EXPECT_FALSE(std::filesystem::exists(nom));
}

TEST(qb_laizesLectraTest, LireLectraChoosesFliByTheExtensionInAnyCase) {
  testsupport::TempFolder dossier;
  t_ImageBase source = panneauPoints({{1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}});
  const std::string nomFli = (dossier.path() / "p.fli").string();
  const std::string nomFor = (dossier.path() / "p.for").string();
  source.EcrireLectraFLI(nomFli);
  source.EcrireLectraFOR(nomFor);
  // An FLI file read as FOR holds no group: nothing comes of it.
  struct Cas {
    std::string nom;
    std::string ext;
    int points;
  };
  const Cas cas[] = {{nomFli, ".fli", 3}, {nomFli, ".Fli", 3}, {nomFor, ".for", 3}, {nomFor, ".xyz", 3},
                     {nomFli, ".for", 0}, {nomFli, ".fl\xC3\xAF", 0}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.ext);
    t_ImageBase p;
    ASSERT_TRUE(p.LireLectra(c.nom, c.ext));
    EXPECT_EQ(p.Count(), c.points);
  }
  t_ImageBase p;
  EXPECT_THROW((void)p.LireLectra((dossier.path() / "absent.fli").string(), ".FLI"), std::runtime_error);
}

// Every cut of a written file short of the last word it counts is refused,
// the panel as it was; so are files whose counts disagree with their bytes.
TEST(qb_laizesLectraTest, TruncatedAndInconsistentFilesAreRefused) {
  t_ImageBase source = panneauPoints(panneauComplet());
  struct Fichier {
    bool fli;
    std::string octets;
  };
  std::vector<Fichier> fichiers = {{true, fli(source)}, {false, forme(source)}};
  struct Cas {
    const char* nom;
    bool fli;
    std::string octets;
  };
  std::vector<Cas> cas;
  for (const Fichier& f : fichiers) {
    const std::size_t total = static_cast<std::uint16_t>(mots(f.octets)[0]);
    for (std::size_t n = 0; n < total + 2; ++n) cas.push_back({"cut", f.fli, f.octets.substr(0, n)});
  }
  const auto modifie = [](std::string o, std::size_t mot, int valeur) {
    o[2 * mot] = static_cast<char>((valeur >> 8) & 0xFF);
    o[2 * mot + 1] = static_cast<char>(valeur & 0xFF);
    return o;
  };
  const std::string& f = fichiers[0].octets;
  const std::string& g = fichiers[1].octets;
  cas.insert(cas.end(), {
      {"FLI table ending after the data", true, modifie(f, 1, static_cast<int>(f.size()))},
      {"FLI table ending inside the header", true, modifie(f, 1, 40)},
      {"FLI total beyond the file", true, modifie(f, 0, 0xFFFE)},
      {"FOR group longer than what remains", false, modifie(g, 71, 0x7FFE)},
      {"FOR group shorter than its header", false, modifie(g, 71, 6)},
      {"FOR point group too short for its end record", false, modifie(g, 71, 16)},
      {"FOR scale record too short", false, modifie(g, 71 + 4 + 5 * 5 + 5, 20)},
  });
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.nom << (c.fli ? " FLI" : " FOR") << " of " << c.octets.size() << " bytes");
    t_ImageBase p;
    p.Ajoute(kTipeContour, kModeSimple, 7, 7);
    const t_resultatLectureLaize r = p.LireOctetsLectra(c.octets, c.fli);
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.description.empty());
    attendrePoints(p, {{kTipeContour, kModeSimple, 7, 7}}, 0);
    EXPECT_EQ(p.unite(), 10);
  }
}

