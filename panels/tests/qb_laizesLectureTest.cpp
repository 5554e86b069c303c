/*
 * Feeds text in four panel formats (Dorvan, NTV, DXF and 3DP) to the readers of t_ImageBase and
 * compares the points, codes, names and texts that come out with expected ones. Texts usually go
 * through lire(), which wraps a string in a stream and picks the reader; tests that need the
 * reader's output arguments or several reads on one stream call it directly. A read that fails
 * must return a false result with a description and a position and leave the panel untouched,
 * while a file that cannot be opened must throw. One test uses no reader and checks how the
 * coordinate unit is chosen.
 */
#include "panels/panel/qb_laizes.h"

#include "panels/tests/PanelsTestSupport.h"
#include "platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
// The Dorvan expectations use an inch one micrometre shorter than the NTV ones: 100 inches come to
// 2.5399 m here and to 2.54 m with kPouce, a gap of 0.1 mm. Keep the two constants apart, or the
// expected points move.
constexpr double kPouceDorvan = 0.025399;
constexpr double kPouce = 0.0254;

using Point = t_pointAttendu;

// The readers on a text, as the program calls them.
enum class Format { Dorvan, DorvanContour, Ntv, NtvCroix, DXF, P3DP };

// The sign given to LireLaizeDorvan selects the whole panel (1) or the outline points of the last
// line alone (-1). The angle and position it returns through a, x and y are dropped here. In this
// switch the end flag goes to the NTV reader only, so for the other formats fin comes back false.
t_resultatLectureLaize lire(t_ImageBase& p, Format f, const std::string& texte, bool* fin = nullptr) {
  std::istringstream in(texte);
  float a = 0;
  float x = 0;
  float y = 0;
  bool finFichier = false;
  t_resultatLectureLaize r;
  switch (f) {
    case Format::Dorvan:
    case Format::DorvanContour:
      r = p.LireLaizeDorvan(in, f == Format::Dorvan ? 1 : -1, a, x, y);
      break;
    case Format::Ntv:
    case Format::NtvCroix:
      r = p.lire_Laizes_ntv(in, 0, f == Format::NtvCroix, finFichier, false);
      break;
    case Format::DXF:
      r = p.LireFluxDXF(in);
      break;
    case Format::P3DP:
      r = p.LireFlux3DP(in);
      break;
  }
  if (fin != nullptr) *fin = finFichier;
  return r;
}

// A Dorvan panel in inches: an arc of four points and a line on the
// outline, an arc and a line inside, one mark, and the outline points alone
// on the last line.
const std::string kDorvan =
    "PANEL DORVAN\n"
    "POSITION (X=100,Y=50) 90\n"
    "NB OF OUTLINE = 2\n"
    "1 ARC N=4 (X=0,Y=0) (X=50,Y=-20) (X=100,Y=0) (X=100,Y=50)\n"
    "0 LINE N=2 (X=100,Y=100) (X=0,Y=100)\n"
    "NB OF LINES = 2\n"
    "1 ARC PEN N=3 (X=10,Y=10) (X=20,Y=20) (X=30,Y=10)\n"
    "0 LINE PEN N=2 (X=10,Y=50) (X=30,Y=50)\n"
    "NB OF MARK POINTS = 1\n"
    "M1 (X=50,Y=50)\n"
    "NB OF OUTLINE POINTS = 3 (X=0,Y=0) (X=100,Y=0) (X=100,Y=100)\n";

// One NTV panel as the cutting-file writer lays it out, in inches: a
// closed outline in two records that join, a trace arc, a cut, a mark, a
// text with blanks and brackets, and records that add nothing.
const std::string kNtv =
    "1A 5 Foc 1 (39.37008,0.00000) 90.000 0 0 0 0 0\r\n"
    "1A P 1 C 0 0 0\r\n"
    "A 3  (0.00000,0.00000) (39.37008,0.00000) (39.37008,39.37008) 0 0\r\n"
    "1A P 1 C 0 0 0\r\n"
    "A 2  (39.37008,39.37008) (0.00000,0.00000) 0 0\r\n"
    "1A S 1 P 0 0 0\r\n"
    "A 3  (3.93701,3.93701) (7.87402,7.87402) (11.81102,3.93701) 0 0\r\n"
    "\r\n"
    "1A P 0 C 0 0 0\r\n"
    "A 2  (3.93701,19.68504) (7.87402,19.68504) 0 0\r\n"
    "1A A 0 P 0 0 0\r\n"
    "A whatever\r\n"
    "1A 9\r\n"
    "1A + 0 P 0 0 0\r\n"
    "A  .. (3.93701,1.96850) 0.09843 0.000 0 0\r\n"
    "1A T 0 P 0 0 0\r\n"
    "A 9 Foc (2) a  (0.00000,3.93701) 3.93701 0.00000 90.000 90.000 0 0\r\n"
    "0\r\n";

// DXF alternates a line holding a group code with a line holding its value, so a well-formed list
// reads in pairs: "62", "7" sets the colour, and "10" and "20" introduce the x and y of a point.
std::string dxf(const std::vector<std::string>& lignes) {
  std::string t;
  for (const std::string& l : lignes) t += l + "\n";
  return t;
}

const std::string kDxfLigne7 = dxf({"0", "LINE", "8", "0", "62", "7", "10", "0.0", "20", "0.0", "30", "0.0", "11",
                                    "1.0", "21", "0.5", "31", "0.0", "0", "EOF"});

// The text cut after each of its lines.
std::vector<std::string> coupuresAuxLignes(const std::string& texte) {
  // Element k holds the first k + 1 lines, newlines included, and the last element is the whole
  // text when that ends in a newline. The loops of the truncation test choose their bounds on
  // these two facts.
  std::vector<std::string> v;
  for (std::size_t pos = texte.find('\n'); pos != std::string::npos; pos = texte.find('\n', pos + 1)) {
    v.push_back(texte.substr(0, pos + 1));
  }
  return v;
}

// A panel that already holds one point, to see that a failed read leaves
// it alone.
t_ImageBase panneauTemoin() {
  t_ImageBase p;
  p.Ajoute(kTipeContour, kModeSimple, 7, 7);
  p.Setidentificateur("avant");
  return p;
}

void attendreTemoin(const t_ImageBase& p) {
  attendrePoints(p, {{kTipeContour, kModeSimple, 7, 7}});
  EXPECT_EQ(p.identificateur(), "avant");
  // A text parsed before the failure must not stay behind either.
  EXPECT_EQ(p.liste_ecriture().Count(), 0);
}

}  // namespace

TEST(qb_laizesLectureTest, ReaderCases) {
  struct Cas {
    const char* nom;
    Format format;
    std::string texte;
    std::vector<Point> points;  // when empty: only the count below
    // No count equals -1, so a case that gives neither points nor a number fails instead of
    // passing unnoticed.
    int nombre = -1;
  };
  const double i = kPouce;
  // Points are written as Tipe, Mode, x, y with raw codes: Tipe 1 is outline, 3 trace and 8 a cut;
  // Mode 1 is a simple point and 5 ends a line. The circle radii sit just past their limits: 2 pi
  // x 3.14 x 0.0254 is about 0.5011 m, and 2 pi x 0.25 x 0.0254 about 0.0399 m. The cross of size
  // 2 around (10,10) has arms from 9 to 11 inches.
  const Cas cas[] = {
      {"NTV panel line 0: the file's end, no record read", Format::Ntv, "0\r\n1A P 1 C 0 0 0\r\nA 1  (1,1) 0 0\r\n",
       {}, 0},
      {"NTV circle of 0.5 m circumference or more: 251 points", Format::Ntv,
       "1A 0  (0,0) 0\n1A C 1 C 0 0 0\nA  (0,0) 3.14\n0\n", {}, 251},
      {"NTV circle of 40 mm circumference or less: 21 points", Format::Ntv,
       "1A 0  (0,0) 0\n1A C 1 C 0 0 0\nA  (0,0) 0.25\n0\n", {}, 21},
      {"NTV outline that starts where the last one ended: the joint once", Format::Ntv,
       "1A 0  (0,0) 0\n1A P 1 C 0 0 0\nA 2  (0,0) (10,0) 0 0\n1A P 1 C 0 0 0\nA 2  (10,0) (10,10) 0 0\n0\n",
       {{1, 1, 0, 0}, {1, 1, 10 * i, 0}, {1, 1, 10 * i, 10 * i}}},
      {"NTV mark drawn as a cross on a cut", Format::NtvCroix, "1A 0  (0,0) 0\n1A + 0 C 0 0 0\nA  .. (10,10) 2\n0\n",
       {{8, 1, 9 * i, 10 * i}, {8, 5, 11 * i, 10 * i}, {8, 1, 10 * i, 9 * i}, {8, 5, 10 * i, 11 * i}}},
      {"Dorvan with a negative selector: the outline points alone, not turned", Format::DorvanContour, kDorvan,
       {{1, 1, 0, 0}, {1, 1, 100 * kPouceDorvan, 0}, {1, 1, 100 * kPouceDorvan, 100 * kPouceDorvan}}},
      {"DXF LINE on colour 7: two trace points, the second ends the line", Format::DXF, kDxfLigne7,
       {{3, 1, 0, 0}, {3, 5, 1, 0.5}}},
      {"3DP: x and y from the first two words; a line without numbers is the origin", Format::P3DP,
       "1.5 2.5 0\n\n-1 3 9\nx y z\n", {{1, 1, 1.5, 2.5}, {1, 1, 0, 0}, {1, 1, -1, 3}, {1, 1, 0, 0}}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_ImageBase p;
    // The second read runs only when the first has failed, because GoogleTest evaluates the
    // streamed message on failure alone. It repeats the read just to obtain the description.
    ASSERT_TRUE(lire(p, c.format, c.texte)) << lire(p, c.format, c.texte).description;
    if (c.points.empty()) {
      EXPECT_EQ(p.Count(), c.nombre);
    } else {
      attendrePoints(p, c.points);
    }
  }
}

TEST(qb_laizesLectureTest, NtvCircleRunsCounterClockwiseFromItsRightSideAndBack) {
  t_ImageBase p;
  ASSERT_TRUE(lire(p, Format::Ntv, "1A 0  (0,0) 0\n1A C 0 P 0 0 0\nA  (10,20) 0.25\n0\n"));
  ASSERT_EQ(p.Count(), 21);
  // Twenty steps of 18 degrees make 21 points: j = 5 is the top, at (10, 20.25) inches, j = 10 the
  // left side, and j = 20 falls back on j = 0. The line end belongs to that closing point alone.
  for (int j = 0; j <= 20; ++j) {
    const double a = 2 * kPi * j / 20;
    EXPECT_NEAR(p.get_XY(j).x, (10 + 0.25 * std::cos(a)) * kPouce, 1e-6) << j;
    EXPECT_NEAR(p.get_XY(j).y, (20 + 0.25 * std::sin(a)) * kPouce, 1e-6) << j;
    EXPECT_EQ(p.get_point(j).Tipe, kTipeTrace);
    EXPECT_EQ(p.get_point(j).Mode, j == 20 ? kModeFinLigne : kModeSimple);
  }
}

TEST(qb_laizesLectureTest, NtvPanelWithEveryRecord) {
  t_ImageBase p;
  // Starts as true so that the false checked below has to come from the read: meeting the 0 that
  // closes a panel is not the end of the file.
  bool fin = true;
  const t_resultatLectureLaize r = lire(p, Format::Ntv, kNtv, &fin);
  ASSERT_TRUE(r) << r.description;
  EXPECT_FALSE(fin);
  EXPECT_EQ(p.identificateur(), "Foc 1");
  EXPECT_NEAR(p.origine_RepVoile().x, 1, 1e-6);
  EXPECT_NEAR(p.origine_RepVoile().y, 0, 1e-6);
  EXPECT_NEAR(p.angle_RepVoile(), kPi / 2, 1e-6);
  // 39.37008 inches make 1 m and 3.93701 make 0.1 m, hence the round numbers. The joint (1, 1) of
  // the two outline records is listed once, while the closing (0, 0) stays. In the trace arc the
  // middle point has Tipe 6 and both ends have Tipe 3.
  attendrePoints(p, {{1, 1, 0, 0},
                     {1, 1, 1, 0},
                     {1, 1, 1, 1},
                     {1, 1, 0, 0},
                     {3, 1, 0.1, 0.1},
                     {6, 1, 0.2, 0.2},
                     {3, 5, 0.3, 0.1},
                     {8, 1, 0.1, 0.5},
                     {8, 5, 0.2, 0.5},
                     {4, 1, 0.1, 0.05}});
  // The text is counted: its blanks and brackets belong to it.
  const t_marquage& m = p.marquage();
  EXPECT_EQ(m.texte, "Foc (2) a");
  EXPECT_NEAR(m.posiTexte.y, 0.1, 1e-6);
  EXPECT_NEAR(m.widthTexte, 0.05, 1e-6);
  EXPECT_FLOAT_EQ(m.textrot, 0);
  EXPECT_FLOAT_EQ(m.car_rota, 90);
  ASSERT_EQ(p.liste_ecriture().Count(), 1);
  const t_ecriture e = p.liste_ecriture().GET_element(0);
  EXPECT_EQ(e.texte, "Foc (2) a");
  // The marking keeps the 90 in degrees, but the text list holds it in radians, so the two fields
  // cannot be compared directly.
  EXPECT_NEAR(e.angleRad, kPi / 2, 1e-6);
  EXPECT_NEAR(e.hauteur, 0.1, 1e-6);
  EXPECT_FLOAT_EQ(e.facteur_largeur, 1);
}

TEST(qb_laizesLectureTest, NtvFileOfTwoPanelsReadsPanelByPanelToTheEndRecord) {
  const std::string fichier =
      "1A 1 A (0,0) 0\n1A L 0 P 0 0 0\nA  (1,0) (2,0)\n0\n"
      "1A 1 B (0,0) 0\n1A T 0 P 0 0 0\nA 4 \xE9t\xE9 (0,0) 1 0 0 0\n0\n"
      "0\n";
  std::istringstream in(fichier);
  std::vector<std::string> noms;
  // The reads share one stream, and each goes on where the one before stopped. The lone 0 after
  // the second panel's own 0 is what sets fin on the third pass. Leaving before the name is stored
  // keeps that pass out of noms, so an end record that went unnoticed would show up as a failed
  // read or a third name.
  for (int k = 0; k < 3; ++k) {
    t_ImageBase p;
    bool fin = false;
    ASSERT_TRUE(p.lire_Laizes_ntv(in, 0, false, fin, false));
    if (fin) break;
    noms.push_back(p.identificateur());
    if (k == 1) {
      // The count of 4 covers three letters and the blank after them. The file holds the accented
      // letter as the single byte E9 and the panel holds it as the UTF-8 pair C3 A9, so the count
      // applies to the bytes of the file, before conversion.
      EXPECT_EQ(p.marquage().texte, "\xC3\xA9t\xC3\xA9 ");
    }
  }
  EXPECT_EQ(noms, (std::vector<std::string>{"A", "B"}));
}

TEST(qb_laizesLectureTest, DorvanPanelWithArcsLinesAndMarksIsTurnedByItsAngle) {
  t_ImageBase p;
  std::istringstream in(kDorvan);
  float angle = 0;
  float x = 0;
  float y = 0;
  // Called directly, because lire() drops the angle and position that are checked here.
  const t_resultatLectureLaize r = p.LireLaizeDorvan(in, 1, angle, x, y);
  ASSERT_TRUE(r) << r.description;
  EXPECT_FLOAT_EQ(angle, 90);
  EXPECT_NEAR(x, 100 * kPouceDorvan, 1e-6);
  EXPECT_NEAR(y, 50 * kPouceDorvan, 1e-6);
  // A quarter turn clockwise: (x, y) becomes (y, -x).
  const auto q = [](std::int32_t t, std::int32_t m, double x, double y) {
    // The file's (100, 50), for example, is expected at (50, -100) inches. The panel position
    // comes back through x and y and is not added to the points.
    return Point{t, m, y * kPouceDorvan, -x * kPouceDorvan};
  };
  attendrePoints(p, {q(1, 4, 0, 0), q(5, 1, 50, -20), q(1, 1, 100, 0), q(1, 1, 100, 50), q(1, 1, 100, 100),
                     q(1, 1, 0, 100), q(3, 4, 10, 10), q(6, 1, 20, 20), q(3, 5, 30, 10), q(3, 1, 10, 50),
                     q(3, 5, 30, 50), q(4, 1, 50, 50)});
  // The outline listed above has six points, one of them an arc point, yet 5 is expected here, so
  // this value must not be taken as the size of the outline.
  EXPECT_EQ(p.NpointsContour(), 5);
  EXPECT_EQ(p.NpointsInterne(), 5);
}

TEST(qb_laizesLectureTest, DxfPolylineArcAndCircle) {
  const std::string texte =
      dxf({"0",      "POLYLINE", "8",   "0",   "62",  "11",  "66",  "1",     "10",  "0.0",  "20",
           "0.0",    "30",       "0.0", "70",  "1",   "0",   "VERTEX", "8",  "0",   "10",   "0.0",
           "20",     "0.0",      "0",   "VERTEX", "10", "2.0", "20", "0.0",  "0",   "VERTEX", "10",
           "2.0",    "20",       "1.0", "0",   "SEQEND", "0", "ARC", "10",   "1.0", "20",   "1.0",
           "40",     "1.0",      "50",  "0.0", "51",  "90.0", "0",  "CIRCLE", "10", "5.0",  "20",
           "5.0",    "40",       "2.0", "0",   "EOF"});
  t_ImageBase p;
  const t_resultatLectureLaize r = lire(p, Format::DXF, texte);
  ASSERT_TRUE(r) << r.description;
  // Indexes 0 to 2 are the polyline: its closing flag, code 70 with value 1, adds no fourth point.
  // Indexes 3 to 7 are the arc in five steps of 18 degrees, and 8 to 17 the circle in ten steps of
  // 36 degrees; neither repeats its start.
  ASSERT_EQ(p.Count(), 3 + 5 + 10);
  // The polyline on colour 11 is outline.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(p.get_point(k).Tipe, kTipeContour);
  EXPECT_NEAR(p.get_XY(1).x, 2, 1e-6);
  // The arc, counter-clockwise from 0 to 90 degrees without its start.
  for (int j = 1; j <= 5; ++j) {
    const double a = kPi / 2 * j / 5;
    const t_pointKov q = p.get_point(2 + j);
    EXPECT_NEAR(q.X, 1 + std::cos(a), 1e-6) << j;
    EXPECT_NEAR(q.Y, 1 + std::sin(a), 1e-6) << j;
    EXPECT_EQ(q.Tipe, j == 1 || j == 5 ? kTipeContour : kTipeArcContour) << j;
  }
  // The circle: a trace from its top round its left side and back.
  EXPECT_NEAR(p.get_XY(8).x, 5 + 2 * std::cos(kPi / 2 + kPi / 5), 1e-5);
  EXPECT_NEAR(p.get_XY(12).y, 3, 1e-5);
  // The closing point is expected 0.00002 to the right of the top, not at x = 5 exactly, and the
  // tolerance of 1e-6 is tight enough to tell the two apart.
  EXPECT_NEAR(p.get_XY(17).x, 5 + 2 * 0.00001, 1e-6);
  EXPECT_NEAR(p.get_XY(17).y, 7, 1e-5);
  EXPECT_EQ(p.get_point(8).Tipe, kTipeTrace);
  EXPECT_EQ(p.get_point(17).Tipe, kTipeTrace);
  EXPECT_EQ(p.get_point(17).Mode, kModeFinLigne);
  for (int k = 9; k < 17; ++k) EXPECT_EQ(p.get_point(k).Tipe, kTipeArcTrace) << k;
}

TEST(qb_laizesLectureTest, CalculUniteKeepsEveryCoordinateWithinSixteenBitWords) {
  struct Cas {
    const char* nom;
    std::vector<t_vect2> points;
    std::int32_t unite;
  };
  // The expected units fit the whole part of (largest absolute coordinate / 3.276) plus 1: 4 /
  // 3.276 = 1.22 gives 2, 3.276 / 3.276 = 1 gives 2, and 10 / 3.276 = 3.05 gives 4. The fourth
  // panel is 1 m wide, so it is the distance from the origin that counts, not the size.
  const Cas cas[] = {
      {"4 m wide, less high, within 4 m of the origin", {{0, 0}, {4, 0}, {4, 1}}, 2},
      {"small", {{0, 0}, {1, 0.5f}}, 1},
      {"3.276 exactly: one unit more", {{0, 0}, {3.276f, 0}}, 2},
      {"far from the origin", {{-10, 0}, {-9, 1}}, 4},
      {"empty", {}, 1},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_ImageBase p;
    ajouterContour(p, c.points);
    p.Calcul_Unite();
    EXPECT_EQ(p.unite(), c.unite);
  }
  // Refused, the unit unchanged: a point not finite, frames too large for
  // a 32-bit unit, up to the largest float.
  const std::vector<std::vector<t_vect2>> refuses = {{{0, 0}, {std::nanf(""), 1}},
                                                     {{0, 0}, {1e10f, 1}},
                                                     {{0, 0}, {1e38f, 1}},
                                                     {{-3e38f, 0}, {3e38f, 1}}};
  // 1e10 / 3.276 is about 3.05e9, above the 2147483647 that a signed 32-bit unit can hold. In the
  // last case both x values are valid floats, but their difference of 6e38 passes the largest
  // float, about 3.4e38, and would be infinite if taken in float.
  for (const auto& points : refuses) {
    t_ImageBase p;
    ajouterContour(p, points);
    EXPECT_THROW(p.Calcul_Unite(), std::invalid_argument) << points[1].x;
    // 10 is the unit of a panel on which Calcul_Unite() has not yet succeeded, so a refused call
    // must store nothing.
    EXPECT_EQ(p.unite(), 10);
  }
}

// Files cut after any line before their end, and files whose counts run
// past what they hold, are refused and leave the panel as it was.
TEST(qb_laizesLectureTest, TruncatedAndInconsistentFilesAreRefused) {
  struct Cas {
    const char* nom;
    Format format;
    std::string texte;
  };
  std::vector<Cas> cas;
  const std::vector<std::string> dorvan = coupuresAuxLignes(kDorvan);
  // Only a read of the outline alone needs the last line.
  for (std::size_t k = 0; k + 1 < dorvan.size(); ++k) {
    // The text has 11 lines, so k = 9 lacks the last one and nothing else. A whole read needs no
    // more than that and would succeed, which is why it gets the cuts up to k = 8.
    if (k + 2 < dorvan.size()) cas.push_back({"Dorvan cut", Format::Dorvan, dorvan[k]});
    cas.push_back({"Dorvan cut, outline only", Format::DorvanContour, dorvan[k]});
  }
  for (const std::string& t : coupuresAuxLignes(kNtv)) {
    if (t.size() < kNtv.size()) cas.push_back({"NTV cut", Format::Ntv, t});
  }
  const std::string dxfPoly = dxf({"0", "POLYLINE", "0", "VERTEX", "10", "1", "20", "2", "0", "SEQEND", "0", "EOF"});
  const std::vector<std::string> poly = coupuresAuxLignes(dxfPoly);
  // Cut k holds k + 1 lines: k = 1 stops after POLYLINE, and k = 8 stops on the 0 that announces
  // SEQEND, before the word itself.
  for (std::size_t k = 1; k < 9; ++k) cas.push_back({"DXF cut inside a polyline", Format::DXF, poly[k]});
  const std::vector<std::string> ligne7 = coupuresAuxLignes(kDxfLigne7);
  // k = 14 ends on code 21, without its value. From k = 15 on, the end point has both x and y, so
  // those cuts are not listed as refusals.
  for (std::size_t k = 1; k < 15; ++k) cas.push_back({"DXF cut inside a line", Format::DXF, ligne7[k]});
  // Counts such as 2147483647 and 1000000000 face a text that holds a single point. The read has
  // to stop where the data ends; a buffer sized from the count alone would ask for gigabytes.
  cas.insert(cas.end(), {
      {"Dorvan outline line with fewer groups than counted", Format::Dorvan,
       "x\n(X=0,Y=0) 0\nNB OF OUTLINE = 1\n0 LINE N=3 (X=1,Y=1) (X=2,Y=2)\nNB OF LINES = 0\nNB OF MARK POINTS = 0\n"},
      {"Dorvan outline count beyond the file", Format::Dorvan,
       "x\n(X=0,Y=0) 0\nNB OF OUTLINE = 2147483647\n0 LINE N=1 (X=1,Y=1)\n"},
      {"Dorvan outline-point count beyond its line", Format::DorvanContour,
       "x\n(X=0,Y=0) 0\nNB OF OUTLINE = 0\nNB OF LINES = 0\nNB OF MARK POINTS = 0\nNB OF OUTLINE POINTS = 9 (X=1,Y=1)\n"},
      {"NTV polyline count beyond the file", Format::Ntv, "1A 0  (0,0) 0\n1A P 1 C 0 0 0\nA 1000000000  (1,1)\n0\n"},
      {"NTV arc count beyond its line", Format::Ntv, "1A 0  (0,0) 0\n1A S 0 P 0 0 0\nA 3  (1,1) (2,2)\n0\n"},
      {"NTV text count beyond its line", Format::Ntv, "1A 0  (0,0) 0\n1A T 0 P 0 0 0\nA 99 abc\n0\n"},
      {"NTV negative text count", Format::Ntv, "1A 0  (0,0) 0\n1A T 0 P 0 0 0\nA -1 abc\n0\n"},
      {"NTV empty file", Format::Ntv, ""},
      {"DXF code 66 near the end", Format::DXF, dxf({"CIRCLE", "66", "1", "2"})},
  });
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.nom << ": \"" << c.texte << "\"");
    // A new witness for each case keeps the trace of one failed read from showing up in the next.
    t_ImageBase p = panneauTemoin();
    const t_resultatLectureLaize r = lire(p, c.format, c.texte);
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.description.empty());
    // This holds for the empty NTV text too: a refusal at the very start still gives a position
    // above 0.
    EXPECT_GT(r.position, 0);
    attendreTemoin(p);
  }
}

TEST(qb_laizesLectureTest, FileWrappersReadTheNamedFileAndThrowWhenItCannotBeOpened) {
  testsupport::TempFolder dossier;
  const std::string nom = (dossier.path() / "p.3dp").string();
  testsupport::writeAll(nom, "0 0 0\r\n1 0 0\r\n1 1 0\r\n");
  t_ImageBase p;
  ASSERT_TRUE(p.LireFic3DP(nom));
  EXPECT_EQ(p.Count(), 3);
  const std::string nomDxf = (dossier.path() / "p.dxf").string();
  testsupport::writeAll(nomDxf, kDxfLigne7);
  ASSERT_TRUE(p.LireFicDXF(nomDxf, false, false));
  // Reading adds to the panel instead of replacing it: three points from the 3DP file and two from
  // the DXF line make 5.
  EXPECT_EQ(p.Count(), 5);
  const std::string absent = (dossier.path() / "absent.dxf").string();
  EXPECT_THROW((void)p.LireFicDXF(absent, false, false), std::runtime_error);
  EXPECT_THROW((void)p.LireFic3DP(absent), std::runtime_error);
  EXPECT_EQ(p.Count(), 5);
}
