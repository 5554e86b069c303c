/*
 * Exercises a driver that meshes contours with a separate generator program. A test loads contours
 * with InitialiseListePoint and calls Trianguler, which writes input.poly into a work folder, runs
 * the generator found in the program folder, and turns the resulting input.1.node and input.1.ele
 * into nodes and triangles. Some tests run the generator from the configured program folder;
 * others put a shell script in its place to force chosen output, delays or failures. The program
 * folder, dialogs and message pump are global hooks, so each test installs what it needs before
 * the run. The list tests at the end work on the containers without running the generator.
 */
#include "scene/exchange/UnitDelaunay.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <thread>

#include "geometry/text/TextTools.h"
#include "platform/system/Dialogs.h"
#include "platform/system/MessagePump.h"
#include "platform/system/Shell.h"
#include "platform/tests/TestSupport.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

t_liste_vect2 points(std::initializer_list<t_vect2> list) {
  t_liste_vect2 l;
  for (const t_vect2& p : list) l.Ajouter(p);
  return l;
}

// Corners run counter-clockwise, which gives a positive signed area. The tests rely on the sizes:
// kCarre4 covers 16, kTrou2 covers 4 and lies strictly inside it, so the meshed region is 12.
const std::initializer_list<t_vect2> kCarre1{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const std::initializer_list<t_vect2> kCarre4{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
const std::initializer_list<t_vect2> kTrou2{{1, 1}, {3, 1}, {3, 3}, {1, 3}};

struct Trace {
  std::string kind;
  int x1, y1, x2, y2;
  TColor color;
  friend bool operator==(const Trace&, const Trace&) = default;
};

// Stores the drawing calls in order with their integer coordinates, so a test can compare the
// whole sequence at once, including the order of the lines.
class CanvasEnregistreur final : public t_canvasDelaunay {
 public:
  void Ellipse(int x1, int y1, int x2, int y2, TColor color) override {
    traces.push_back({"ellipse", x1, y1, x2, y2, color});
  }
  void Line(int x1, int y1, int x2, int y2, TColor color) override { traces.push_back({"line", x1, y1, x2, y2, color}); }
  std::vector<Trace> traces;
};

// Keeps the texts of message dialogs and drops calls of other kinds, so an empty result means that
// no message was shown, not that no dialog was used.
std::vector<std::string> messages(const ScriptedDialogs& d) {
  std::vector<std::string> texts;
  for (const auto& c : d.calls()) {
    if (c.kind == ScriptedDialogs::Kind::Message) texts.push_back(c.text);
  }
  return texts;
}

// Returns borrowed pointers in list order. They stay usable while the driver keeps its triangles,
// so don't hold them across Reset.
std::vector<const TNoeudTriang*> triangles(const t_delaunay_ext& d) {
  std::vector<const TNoeudTriang*> list;
  for (const TNoeudTriang* t = d.ListeTriang.LireTete(); t != nullptr; t = t->LireSuivant()) list.push_back(t);
  return list;
}

// Signed area from the cross product of two sides, positive for counter-clockwise corners. For (0,
// 0), (1, 0), (1, 1) it is 0.5 * (1 * 1 - 1 * 0) = 0.5. A triangle turned the wrong way counts
// negative and shows up as a wrong total. The casts make the subtractions run in double.
double aire(const TNoeudTriang& t) {
  const t_vect2 a = *t.LireTriP1()->NLirePtrPoint();
  const t_vect2 b = *t.LireTriP2()->NLirePtrPoint();
  const t_vect2 c = *t.LireTriP3()->NLirePtrPoint();
  return 0.5 * ((double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y));
}

double aireTotale(const t_delaunay_ext& d) {
  double sum = 0.0;
  for (const TNoeudTriang* t : triangles(d)) sum += aire(*t);
  return sum;
}

// Every node of the contours, in order.
std::vector<const TNoeudPoint*> noeuds(const TListeListePoint& contours) {
  std::vector<const TNoeudPoint*> list;
  for (int c = 0; c < contours.Count(); ++c) {
    for (const TNoeudPoint* n = contours.Items(c).LireTete(); n != nullptr; n = n->LireSuivant()) list.push_back(n);
  }
  return list;
}

// The generator is started as a program, so the script needs both the interpreter line and the
// owner's execute permission.
void ecrireScript(const fs::path& file, const std::string& body) {
  testsupport::writeAll(file, "#!/bin/sh\n" + body + "\n");
  fs::permissions(file, fs::perms::owner_all);
}

// A generator stand-in that writes the given node and element files.
std::string scriptFichiers(const std::string& node, const std::string& ele) {
  // The script receives the switches as $1 and the path of input.poly as $2, and puts its results
  // beside that file. Quoting 'FIN' stops the shell from expanding the text. Both texts must end
  // with a line feed, or the closing FIN would not stand on its own line.
  return "dir=$(dirname \"$2\")\ncat > \"$dir/input.1.node\" <<'FIN'\n" + node + "FIN\ncat > \"$dir/input.1.ele\" <<'FIN'\n" +
         ele + "FIN\n";
}

// The header gives 4 nodes, 2 coordinates, 1 attribute and 1 marker. Each line is then number, x,
// y, attribute, marker; the attribute carries the index of the contour node it came from, which is
// how results are matched to the input.
const std::string kNoeudsCarre = "4 2 1 1\n0 0 0 0 2\n1 1 0 1 2\n2 1 1 2 2\n3 0 1 3 2\n";
// Two triangles of three corners, no attributes. Corners refer to the node numbers in the first
// column of the node file.
const std::string kTrianglesCarre = "2 3 0\n0 0 1 2\n1 0 2 3\n";

// dialogues must be declared before installes, which holds it while the fixture lives. The space
// in the work folder's name makes a run fail if the path is ever split into words.
struct DelaunayTest : testsupport::WithTempFolder {
  ScriptedDialogs dialogues;
  ScopedDialogs installes{dialogues};
  t_delaunay_ext d;
  fs::path travail = dir / "work folder";

  // Selects the real generator. Tests that use a script call setProgramFolder again afterwards,
  // and TearDown clears the setting so that it doesn't carry over into the next test.
  void SetUp() override { setProgramFolder(SAIL_PROGRAM_DIR); }
  void TearDown() override { setProgramFolder({}); }

  // Runs without a canvas, at scale 1 and offset 0, for tests that look at the mesh and not at the
  // drawing.
  bool trianguler(bool steiner = true, float surface = 0.0f, bool conforme = false,
                  std::chrono::milliseconds delai = kDelaiTriangulation) {
    return d.Trianguler(nullptr, travail, steiner, 1.0f, 0.0f, 0.0f, conforme, surface, delai);
  }
};

}  // namespace

// --- The input file --------------------------------------------------------------

TEST_F(DelaunayTest, ASquareAndAHoleGiveTheseLines) {
  // The hole starts at index 4 because the square takes 0 to 3. Node lines end with the index as
  // attribute and a marker, 2 for the polygon and 3 for the hole. Segment numbers run on across
  // contours, and the last segment of a closed one returns to its first node. The hole point lies
  // just inside the first side: its middle (1.5, 1) moved by 0.01.
  d.InitialiseListePoint(points(kCarre4), 0, TListepoint::kPolygoneFerme);
  d.InitialiseListePoint(points({{1, 1}, {2, 1}, {1.5f, 2}}), 4, TListepoint::kTrouFerme);
  const std::vector<std::string> expected{
      "# input.poly", "# les polys", "7 2 1 1",
      "# Closed Poly",
      "0 0.0000000 0.0000000 0 2", "1 4.0000000 0.0000000 1 2", "2 4.0000000 4.0000000 2 2",
      "3 0.0000000 4.0000000 3 2",
      "# Closed Hole",
      "4 1.0000000 1.0000000 4 3", "5 2.0000000 1.0000000 5 3", "6 1.5000000 2.0000000 6 3",
      "", "# segments", "7 1",
      "# Closed Poly", "0 0 1 2", "1 1 2 2", "2 2 3 2", "3 3 0 2",
      "# Closed Hole", "4 4 5 3", "5 5 6 3", "6 6 4 3",
      "", "# holes", "1",
      "0 1.5000000 1.0100000"};
  EXPECT_EQ(lignesFichierPoly(d.ListeListePoints), expected);

  // The same lines reach the file, with CR LF line ends.
  EXPECT_TRUE(trianguler());
  EXPECT_EQ(testsupport::readAll(travail / "input.poly"), texteLignesCRLF(expected));
}

// Three nodes give two segments in an open polyline and three in a closed contour; inner points
// give none. For the clockwise hole the first side runs from (1, 1) to (1, 3), so the point starts
// at its middle (1, 2) and moves to x = 1.02, the inner side for that direction. The shift is a
// hundredth of the side's length, here 2.
TEST_F(DelaunayTest, SegmentsAndHolesOfEachKindOfContour) {
  const struct {
    const char* name;
    std::vector<t_vect2> contour;
    std::int32_t type;
    std::vector<std::string> segments;  // between "# segments" and "# holes"
    std::vector<std::string> holes;     // after "# holes"
  } cases[] = {
      {"open polyline", {{0, 0}, {1, 0}, {2, 1}}, TListepoint::kPolyligneOuverte,
       {"2 1", "# Open Poly", "0 0 1 2", "1 1 2 2", ""}, {"0"}},
      {"inner points", {{0, 0}, {1, 0}}, TListepoint::kPointsInternes, {"0 1", "# Internal Pts", ""}, {"0"}},
      {"closed contour of one node", {{5, 5}}, TListepoint::kPolygoneFerme, {"1 1", "# Closed Poly", "0 0 0 2", ""}, {"0"}},
      // Mended: a hole of two nodes, or one without a point found inside,
      // gets no hole point (one at (0, 0) would remove the region there).
      {"hole of two nodes", {{1, 1}, {2, 2}}, TListepoint::kTrouFerme, {"2 1", "# Closed Hole", "0 0 1 2", "1 1 0 2", ""}, {"0"}},
      {"flat hole", {{1, 1}, {2, 1}, {3, 1}}, TListepoint::kTrouFerme,
       {"3 1", "# Closed Hole", "0 0 1 2", "1 1 2 2", "2 2 0 2", ""}, {"0"}},
      {"clockwise hole", {{1, 1}, {1, 3}, {3, 3}, {3, 1}}, TListepoint::kTrouFerme,
       {"4 1", "# Closed Hole", "0 0 1 2", "1 1 2 2", "2 2 3 2", "3 3 0 2", ""}, {"1", "0 1.0200000 2.0000000"}},
  };
  for (const auto& c : cases) {
    t_delaunay_ext driver;
    t_liste_vect2 source;
    for (const t_vect2& p : c.contour) source.Ajouter(p);
    driver.InitialiseListePoint(source, 0, c.type);
    const std::vector<std::string> lines = lignesFichierPoly(driver.ListeListePoints);
    const auto segments = std::find(lines.begin(), lines.end(), "# segments");
    const auto holes = std::find(lines.begin(), lines.end(), "# holes");
    // Must stop the test here: the ranges below start one past these iterators, which would be
    // invalid if a heading were absent.
    ASSERT_TRUE(segments != lines.end() && holes != lines.end()) << c.name;
    // The range runs up to the "# holes" heading, so the expected lists include the blank line
    // before it.
    EXPECT_EQ(std::vector<std::string>(segments + 1, holes), c.segments) << c.name;
    EXPECT_EQ(std::vector<std::string>(holes + 1, lines.end()), c.holes) << c.name;
  }
  // An empty source adds no contour.
  d.InitialiseListePoint(t_liste_vect2(), 0, TListepoint::kPolygoneFerme);
  EXPECT_EQ(d.ListeListePoints.Count(), 0);
}

// The generator's file format writes coordinates on its own; they must stay
// the texts the design core's number formatting gives.
TEST_F(DelaunayTest, PolyCoordinatesAreTheDesignCoresFixedTexts) {
  // A fixed seed and wrapping 32-bit arithmetic give the same sequence on each run, so a failing
  // index can be reproduced.
  std::uint32_t graine = 12345;
  const auto hasard = [&graine] {
    graine = graine * 1664525u + 1013904223u;
    return graine;
  };
  t_liste_vect2 source;
  for (int i = 0; i < 2000; ++i) {
    // The exponent runs from -30 to 9, so the scale goes from about 1e-9, which vanishes at seven
    // decimals, up to 512.
    const float echelle = std::ldexp(1.0f, static_cast<int>(hasard() % 40) - 30);
    const float x = (static_cast<float>(hasard() % 2000001) - 1e6f) * 1e-6f * echelle;
    // Exact halves at the eighth decimal among them.
    const float y = static_cast<float>(static_cast<int>(hasard() % 512) - 256) / 256.0f * std::ldexp(1.0f, -8);
    // The exact half arises when the draw for y is 0: -256 / 256 * 2^-8 = -0.00390625, midway
    // between two seven-decimal values. There the two formatters differ if they round ties
    // differently.
    source.Ajouter({x, y});
  }
  d.InitialiseListePoint(source, 0, TListepoint::kPointsInternes);
  const std::vector<std::string> lignes = lignesFichierPoly(d.ListeListePoints);
  for (int i = 0; i < source.Count(); ++i) {
    const std::string indice = entierVersChaine(i);
    // Node lines start at position 4, after two comment lines, the count line and the contour's
    // heading. The final 0 is the marker of inner points.
    EXPECT_EQ(lignes[static_cast<std::size_t>(4 + i)], indice + " " + formaterReelFixe(source[i].x, 7) + " " +
                                                           formaterReelFixe(source[i].y, 7) + " " + indice + " 0")
        << i;
  }
}

// The parts come in a fixed order: -p, then D for conforme, then qYY when steiner is false, then
// the area with six decimals. The area is written for a positive finite value; zero, negative, NaN
// and infinite values leave it out.
TEST(SwitchesGenerateurTest, SwitchesFollowTheOptions) {
  const struct {
    bool steiner, conforme;
    float surface;
    const char* expected;
  } cases[] = {
      {true, false, 0.0f, "-p"},
      {false, false, 0.5f, "-pqYYa0.500000"},
      {false, true, 0.0f, "-pDqYY"},
      {true, true, 2.0f, "-pDa2.000000"},
      {true, false, -1.0f, "-p"},
      {true, false, NAN, "-p"},
      {true, false, INFINITY, "-p"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(switchesGenerateur(c.steiner, c.conforme, c.surface), c.expected) << c.expected;
  }
}

// --- Round trips through the generator ----------------------------------------------

TEST_F(DelaunayTest, AUnitSquareMeshesToAreaOneAndEveryNodeGetsItsNumber) {
  // With no area bound, a square needs only its four corners and two triangles. Each node then
  // comes back under its own index, so indiceExport equals indice.
  d.InitialiseListePoint(points(kCarre1), 0, TListepoint::kPolygoneFerme);
  ASSERT_TRUE(trianguler());
  EXPECT_TRUE(messages(dialogues).empty());
  EXPECT_EQ(triangles(d).size(), 2u);
  EXPECT_NEAR(aireTotale(d), 1.0, 1e-12);
  EXPECT_EQ(d.ListeListePoints.Count(), 1) << "no node was added";
  for (const TNoeudPoint* n : noeuds(d.ListeListePoints)) EXPECT_EQ(n->indiceExport, n->indice);
}

TEST_F(DelaunayTest, AHoleIsLeftEmptyAndItsAreaTakenOff) {
  d.InitialiseListePoint(points(kCarre4), 0, TListepoint::kPolygoneFerme);
  d.InitialiseListePoint(points(kTrou2), 4, TListepoint::kTrouFerme);
  ASSERT_TRUE(trianguler());
  EXPECT_NEAR(aireTotale(d), 12.0, 1e-9);
  for (const TNoeudTriang* t : triangles(d)) {
    const t_vect2 a = *t->LireTriP1()->NLirePtrPoint();
    const t_vect2 b = *t->LireTriP2()->NLirePtrPoint();
    const t_vect2 c = *t->LireTriP3()->NLirePtrPoint();
    // The total area alone would not show which region was left out, so the centre of each
    // triangle is checked too. Corners may lie on the hole's edge, but a centre may not fall
    // strictly inside it.
    const float gx = (a.x + b.x + c.x) / 3, gy = (a.y + b.y + c.y) / 3;
    EXPECT_FALSE(gx > 1 && gx < 3 && gy > 1 && gy < 3) << "a triangle inside the hole";
  }
}

TEST_F(DelaunayTest, AnAreaBoundHoldsAndAddedNodesFormOneMoreContour) {
  for (const bool steiner : {false, true}) {
    // Both passes share one driver. Without Reset the second would add its contours and triangles
    // to those of the first, and the counts below would be wrong.
    d.Reset();
    d.InitialiseListePoint(points(kCarre4), 1, TListepoint::kPolygoneFerme);
    d.InitialiseListePoint(points(kTrou2), 5, TListepoint::kTrouFerme);
    ASSERT_TRUE(trianguler(steiner, 0.25f)) << steiner;
    EXPECT_NEAR(aireTotale(d), 12.0, 1e-5);
    // An area of 12 split into pieces of at most 0.25 needs at least 12 / 0.25 = 48 triangles.
    EXPECT_GE(triangles(d).size(), 48u);
    for (const TNoeudTriang* t : triangles(d)) EXPECT_LE(aire(*t), 0.25 + 1e-6);

    // 1-based input stays 1-based; the added nodes are numbered after it.
    ASSERT_EQ(d.ListeListePoints.Count(), 3);
    for (int c = 0; c < 2; ++c) {
      for (const TNoeudPoint* n = d.ListeListePoints.Items(c).LireTete(); n != nullptr; n = n->LireSuivant()) {
        EXPECT_EQ(n->indiceExport, n->indice);
      }
    }
    const TListepoint& ajoutes = d.ListeListePoints.Items(2);
    EXPECT_EQ(ajoutes.typeListe, TListepoint::kPointsInternes);
    EXPECT_GT(ajoutes.RetourneNBPoints(), 0);
    for (const TNoeudPoint* n = ajoutes.LireTete(); n != nullptr; n = n->LireSuivant()) {
      // An indice of -1 marks a node that didn't come from the input; it has just the generator's
      // number. The input uses 1 to 8, so added nodes start above 8.
      EXPECT_EQ(n->indice, -1);
      EXPECT_GT(n->indiceExport, 8);
    }
    EXPECT_TRUE(messages(dialogues).empty());
  }
}

TEST_F(DelaunayTest, TrianglesAreDrawnInWhiteWithScaleAndOffset) {
  d.InitialiseListePoint(points({{0, 0}, {2, 0}, {0, 2}}), 0, TListepoint::kPolygoneFerme);
  CanvasEnregistreur canvas;
  ASSERT_TRUE(d.Trianguler(&canvas, travail, true, 10.0f, 5.5f, -3.0f, false, 0.0f));
  ASSERT_EQ(triangles(d).size(), 1u);
  const TNoeudTriang& t = *triangles(d).front();
  // Scale first, then offset, then truncation: x = 2 gives 2 * 10 + 5.5 = 25.5, so 25, and x = 0
  // gives 5. The expected lines are built from the triangle's own corners because the generator
  // may start at a different one.
  const auto ecran = [](const TNoeudPoint* n) {
    return std::pair{static_cast<int>(n->NLirePtrPoint()->x * 10 + 5.5f), static_cast<int>(n->NLirePtrPoint()->y * 10 - 3)};
  };
  const auto [x1, y1] = ecran(t.LireTriP1());
  const auto [x2, y2] = ecran(t.LireTriP2());
  const auto [x3, y3] = ecran(t.LireTriP3());
  const std::vector<Trace> expected{{"line", x1, y1, x2, y2, 0xFFFFFF},
                                    {"line", x2, y2, x3, y3, 0xFFFFFF},
                                    {"line", x3, y3, x1, y1, 0xFFFFFF}};
  EXPECT_EQ(canvas.traces, expected);
  EXPECT_EQ(std::set<int>({x1, x2, x3}), std::set<int>({5, 25}));

  canvas.traces.clear();
  TNoeudPoint point({2.7f, -1.5f}, 0);
  // The box runs from the truncated point to the point plus one: 2.7 gives 2 and 3, and -1.5 gives
  // -1 and 0 because truncation goes toward zero. The next call has no canvas and must add no
  // trace.
  point.Afficher(0x0000FF, &canvas);
  point.Afficher(0x0000FF, nullptr);
  EXPECT_EQ(canvas.traces, (std::vector<Trace>{{"ellipse", 2, -1, 3, 0, 0x0000FF}}));
  // Coordinates no pixel can hold stop at the canvas's ends instead of
  // converting out of range.
  canvas.traces.clear();
  // NaN becomes 0 at both corners of the box, and the extremes stay at kMin or kMax at both. The
  // one is therefore added before the conversion; added to a converted kMax, it would overflow.
  TNoeudPoint(t_vect2{NAN, -1e20f}, 0).Afficher(0, &canvas);
  TNoeudPoint(t_vect2{3e9f, INFINITY}, 0).Afficher(0, &canvas);
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  EXPECT_EQ(canvas.traces, (std::vector<Trace>{{"ellipse", 0, kMin, 0, kMin, 0}, {"ellipse", kMax, kMax, kMax, kMax, 0}}));
}

// Again without Reset: the region is meshed anew with the nodes the first
// run added as inner points, and the new triangles go in front of the old.
TEST_F(DelaunayTest, ASecondRunWithoutResetAddsItsTrianglesInFront) {
  d.InitialiseListePoint(points(kCarre4), 0, TListepoint::kPolygoneFerme);
  ASSERT_TRUE(trianguler(true, 1.0f));
  ASSERT_EQ(d.ListeListePoints.Count(), 2);
  // These pointers are compared again after the second run, so that run must keep the old triangle
  // objects and not rebuild them.
  const std::vector<const TNoeudTriang*> anciens = triangles(d);
  const int ajoutes = d.ListeListePoints.Items(1).RetourneNBPoints();
  ASSERT_GT(ajoutes, 0);

  ASSERT_TRUE(trianguler(true, 1.0f));
  EXPECT_TRUE(messages(dialogues).empty());
  const std::vector<const TNoeudTriang*> tous = triangles(d);
  ASSERT_GT(tous.size(), anciens.size());
  // Splits the list by length: whatever precedes the last anciens.size() entries is new, and the
  // tail must be the very same old objects in the same order.
  const std::vector<const TNoeudTriang*> nouveaux(tous.begin(), tous.end() - static_cast<std::ptrdiff_t>(anciens.size()));
  EXPECT_EQ(std::vector<const TNoeudTriang*>(tous.end() - static_cast<std::ptrdiff_t>(anciens.size()), tous.end()), anciens);
  double aireNouveaux = 0.0;
  for (const TNoeudTriang* t : nouveaux) {
    aireNouveaux += aire(*t);
    EXPECT_LE(aire(*t), 1.0 + 1e-6);
  }
  EXPECT_NEAR(aireNouveaux, 16.0, 1e-5) << "the square meshed once more";
  // Every corner, old or new, is a node of the contours.
  std::set<const TNoeudPoint*> tousLesNoeuds;
  for (const TNoeudPoint* n : noeuds(d.ListeListePoints)) tousLesNoeuds.insert(n);
  for (const TNoeudTriang* t : tous) {
    for (const TNoeudPoint* n : {t->LireTriP1(), t->LireTriP2(), t->LireTriP3()}) EXPECT_TRUE(tousLesNoeuds.contains(n));
  }
  // The first run's added nodes, numbered after the square's, are corners of
  // the new mesh.
  const TListepoint& premiers = d.ListeListePoints.Items(1);
  EXPECT_EQ(premiers.typeListe, TListepoint::kPointsInternes);
  std::set<std::int32_t> indices;
  // After the first run these nodes had indice -1. The second run has to number them to write them
  // as input, and continues after the square's 0 to 3: from 4 to 3 + ajoutes. The set's size shows
  // that no number is used twice.
  for (const TNoeudPoint* n = premiers.LireTete(); n != nullptr; n = n->LireSuivant()) indices.insert(n->indice);
  EXPECT_EQ(indices.size(), static_cast<std::size_t>(ajoutes));
  EXPECT_EQ(*indices.begin(), 4);
  EXPECT_EQ(*indices.rbegin(), 3 + ajoutes);
  std::set<const TNoeudPoint*> coinsNouveaux;
  for (const TNoeudTriang* t : nouveaux) coinsNouveaux.insert({t->LireTriP1(), t->LireTriP2(), t->LireTriP3()});
  for (const TNoeudPoint* n = premiers.LireTete(); n != nullptr; n = n->LireSuivant()) {
    EXPECT_TRUE(coinsNouveaux.contains(n)) << n->indice;
  }
}

// --- Failures -------------------------------------------------------------------------

TEST_F(DelaunayTest, FailedRunsLeaveEverythingAsItWas) {
  const fs::path programme = dir / "program";
  const fs::path pidFichier = dir / "pid";
  const struct {
    const char* name;
    std::string script;  // empty: no generator at all
    std::chrono::milliseconds delai;
  } cases[] = {
      {"no generator", "", kDelaiTriangulation},
      {"error exit", scriptFichiers(kNoeudsCarre, kTrianglesCarre) + "exit 1", kDelaiTriangulation},
      {"no output files", "exit 0", kDelaiTriangulation},
      {"only a node file", scriptFichiers(kNoeudsCarre, kTrianglesCarre) + "rm \"$(dirname \"$2\")/input.1.ele\"",
       kDelaiTriangulation},
      {"past the limit", "echo $$ > '" + pidFichier.string() + "'\nsleep 30 & wait", 400ms},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the script of the previous case; "no generator" depends on an empty folder.
    fs::remove_all(programme);
    fs::create_directories(programme);
    if (!c.script.empty()) ecrireScript(programme / "TriCalc", c.script);
    setProgramFolder(programme);
    ScriptedDialogs seen;
    ScopedDialogs installed(seen);

    t_delaunay_ext driver;
    driver.InitialiseListePoint(points(kCarre1), 0, TListepoint::kPolygoneFerme);
    TNoeudPoint* tete = driver.ListeListePoints.Items(0).LireTete();
    // A triangle that exists before the run, so the test can tell a list left alone from one
    // emptied on failure.
    driver.ListeTriang.Inserer(std::make_unique<TNoeudTriang>(tete, tete->LireSuivant(), tete->LireSuivant()->LireSuivant()));
    // Numbers a run would change: a node numbered by an earlier run, one
    // without an index.
    tete->indiceExport = 7;
    // Writing the input would number this node and reading results would change the 7 above.
    // Comparing the pairs before and after shows that a failed run undoes or avoids both.
    tete->LireSuivant()->indice = -1;
    std::vector<std::pair<std::int32_t, std::int32_t>> numeros;
    for (const TNoeudPoint* n : noeuds(driver.ListeListePoints)) numeros.emplace_back(n->indice, n->indiceExport);
    // Results of an earlier run are never taken for this one's.
    testsupport::writeAll(travail / "input.1.node", kNoeudsCarre);
    // Valid leftovers: if the driver read them after a script that wrote nothing, the run would
    // wrongly succeed with two triangles.
    testsupport::writeAll(travail / "input.1.ele", kTrianglesCarre);

    const auto debut = std::chrono::steady_clock::now();
    EXPECT_FALSE(driver.Trianguler(nullptr, travail, true, 1, 0, 0, false, 0, c.delai));
    // Well under the script's 30 seconds, so waiting for it to end by itself fails here, while a
    // slow machine still has room.
    EXPECT_LT(std::chrono::steady_clock::now() - debut, 10s);
    EXPECT_EQ(messages(seen), std::vector<std::string>{"Triangulation error"});
    EXPECT_EQ(triangles(driver).size(), 1u);
    EXPECT_EQ(driver.ListeListePoints.Count(), 1);
    std::vector<std::pair<std::int32_t, std::int32_t>> apres;
    for (const TNoeudPoint* n : noeuds(driver.ListeListePoints)) apres.emplace_back(n->indice, n->indiceExport);
    EXPECT_EQ(apres, numeros);
  }
  // The generator past its limit was stopped.
  std::ifstream in(pidFichier);
  // Stays 0 if the file can't be read, and the check below then stops the test before kill is
  // called with 0, which would address the whole process group.
  pid_t pid = 0;
  in >> pid;
  ASSERT_GT(pid, 0);
  // Signal 0 sends nothing and just asks whether the process exists. An ended child that nobody
  // has waited for still exists, so this also needs the driver to have collected it.
  EXPECT_NE(::kill(pid, 0), 0);
}

TEST_F(DelaunayTest, TheGeneratorIsStartedFromTheProgramsFolderWithArguments) {
  const fs::path programme = dir / "program";
  const fs::path arguments = dir / "arguments";
  // No TriCalc: the other name is taken. Another TriCalc in the working
  // folder or on PATH is never used.
  ecrireScript(programme / "Triangle", "printf '%s\\n' \"$0\" \"$@\" > '" + arguments.string() + "'\nsleep 0.5\n" +
                                           scriptFichiers(kNoeudsCarre, kTrianglesCarre));
  // A decoy placed first on PATH. It exits with an error, so the run would fail if the driver
  // looked there.
  ecrireScript(dir / "bin" / "TriCalc", "exit 1");
  const char* oldPath = std::getenv("PATH");
  testsupport::ScopedEnv path("PATH", (dir / "bin").string() + ":" + (oldPath != nullptr ? oldPath : ""));
  setProgramFolder(programme);
  d.InitialiseListePoint(points(kCarre1), 0, TListepoint::kPolygoneFerme);
  // Window messages go on while the generator runs, in steps of 200 ms.
  int pompages = 0;
  setMessagePump([&pompages] { ++pompages; });
  const bool fait = d.Trianguler(nullptr, travail, false, 1, 0, 0, true, 0.5f);
  // The pump holds a reference to the local counter, so it is removed before the assertion below,
  // which can leave the function early.
  setMessagePump({});
  ASSERT_TRUE(fait);
  // The script sleeps half a second, which spans two full steps of 200 ms.
  EXPECT_GE(pompages, 2);
  // The script printed $0 and then each argument on its own line, so the work folder's name with
  // its space must appear unbroken on one line.
  EXPECT_EQ(testsupport::readAll(arguments),
            (programme / "Triangle").string() + "\n-pDqYYa0.500000\n" + (travail / "input.poly").string() + "\n");
  EXPECT_EQ(triangles(d).size(), 2u);
}

// Damaged results still make Trianguler return true: usable triangles stay and the problems are
// joined into one message. The count in the header limits how many lines are read, so a surplus
// triangle is ignored without a message, while a file that ends early gives a single "Error" even
// with two missing. A corner with no matching node names all three corners, as in 0,2,9.
TEST_F(DelaunayTest, BrokenResultFilesReportOnceAndKeepTheGoodTriangles) {
  const struct {
    const char* name;
    std::string node, ele;
    std::size_t triangles;
    std::string message;  // "" when none is shown
  } cases[] = {
      {"good files with comments", "# nodes\n" + kNoeudsCarre + "\n# the end\n", "2 3 0\n\n0 0 1 2 # first\n1 0 2 3\n",
       2, ""},
      {"fewer triangles than counted", kNoeudsCarre, "4 3 0\n0 0 1 2\n1 0 2 3\n", 2, "Error(s): \nError"},
      {"more triangles than counted", kNoeudsCarre, "1 3 0\n0 0 1 2\n1 0 2 3\n", 1, ""},
      {"non-integers", kNoeudsCarre, "4 3 0\n0 0 1 2\n1 0 x 3\n2 0 2 3.5\n3 0 2 3\n", 2,
       "Error(s): \nError\nError"},
      {"dangling corners", kNoeudsCarre, "3 3 0\n0 0 1 2\n1 0 2 9\n2 0 2 3\n", 2, "Error(s): \nTriangle error: 0,2,9"},
      {"unreadable node count", "many 2 1 1\n0 0 0 0 2\n", kTrianglesCarre, 0,
       "Error(s): \nTriangle error: 0,1,2\nTriangle error: 0,2,3"},
      // A non-integer attribute is a node of the generator's, even where
      // one of ours lies; a repeated number is skipped.
      {"added and repeated nodes", "6 2 1 1\n0 0 0 0 2\n1 1 0 1 2\n2 1 1 2.4 2\n3 0 1 3 2\n3 9 9 3 2\n4 1 1 2 0\n",
       kTrianglesCarre, 2, ""},
      // A line without its marker is no node of the count.
      {"node line without marker", "4 2 1 1\n0 0 0 0 2\n1 1 0 1\n1 1 0 1 2\n2 1 1 2 2\n3 0 1 3 2\n", kTrianglesCarre, 2,
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path programme = dir / "program";
    fs::remove_all(programme);
    ecrireScript(programme / "TriCalc", scriptFichiers(c.node, c.ele));
    setProgramFolder(programme);
    ScriptedDialogs seen;
    ScopedDialogs installed(seen);
    t_delaunay_ext driver;
    driver.InitialiseListePoint(points(kCarre1), 0, TListepoint::kPolygoneFerme);
    // True in all cases: these files exist and the script exits normally, which sets them apart
    // from the failed runs above.
    EXPECT_TRUE(driver.Trianguler(nullptr, travail, true, 1, 0, 0, false, 0));
    EXPECT_EQ(triangles(driver).size(), c.triangles);
    EXPECT_EQ(messages(seen), c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
  }
}

TEST_F(DelaunayTest, NodesOfTheGeneratorAreMappedOrAdded) {
  const fs::path programme = dir / "program";
  ecrireScript(programme / "TriCalc",
               scriptFichiers("6 2 1 1\n0 0 0 0 2\n1 1 0 1 2\n2 1 1 2.4 2\n3 0 1 3 2\n3 9 9 3 2\n4 0.5 0.5 1.75 0\n",
                              kTrianglesCarre));
  setProgramFolder(programme);
  d.InitialiseListePoint(points(kCarre1), 0, TListepoint::kPolygoneFerme);
  ASSERT_TRUE(trianguler());
  const std::vector<const TNoeudPoint*> ours = noeuds(d.ListeListePoints);
  ASSERT_EQ(ours.size(), 6u);
  // Nodes 0, 1 and 3 have whole attributes and map to ours. Number 2 has attribute 2.4, so our
  // third node keeps -1 and a new node at (1, 1) takes the 2. The second line numbered 3 is
  // skipped, and number 4 with attribute 1.75 is added. That makes four nodes plus two.
  const std::int32_t exports[] = {0, 1, -1, 3, 2, 4};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(ours[i]->indiceExport, exports[i]) << i;
  const TNoeudPoint* added = d.ListeListePoints.Items(1).LireTete();
  EXPECT_EQ(*added->NLirePtrPoint(), (t_vect2{1, 1}));
  EXPECT_EQ(added->indice, -1);
  // The triangle on number 2 takes the added node.
  bool found = false;
  // Number 2 is the third corner of one triangle and the second of the other. Turning a triangle
  // swaps just those two places, so checking both works for either orientation.
  for (const TNoeudTriang* t : triangles(d)) found = found || t->LireTriP3() == added || t->LireTriP2() == added;
  EXPECT_TRUE(found);
}

// --- Lists -----------------------------------------------------------------------------

TEST(TListepointTest, SearchesOverOneContourAndAll) {
  // The second and third arguments of Insere are the index and the export number. The entries
  // include a shared export number, two nodes at one position and one index of -1, to show which
  // node wins.
  TListepoint l;
  l.Insere({0, 0}, 10, -1);
  l.Insere({2, 0}, 11, 7);
  l.Insere({1, 0}, -1, 7);
  l.Insere({1, 0}, 13, 8);
  EXPECT_EQ(l.RetourneNBPoints(), 4);
  EXPECT_EQ(l.RechercheNoeudParIndice(13)->NLirePtrPoint()->x, 1.0f);
  EXPECT_EQ(l.RechercheNoeudParIndice(99), nullptr);

  TNoeudPoint* found = nullptr;
  l.RechercheNoeudParIndiceExp(7, found);
  EXPECT_EQ(found->indice, 11) << "the first of equal numbers";
  TNoeudPoint* preset = l.LireTete();
  l.RechercheNoeudParIndiceExp(8, preset);
  EXPECT_EQ(preset, l.LireTete()) << "a node already given stays";

  float d = 0;
  // Both nodes at (1, 0) are at distance 1. Without the flag the earlier one wins, although its
  // index is -1; with the flag such nodes are passed over and 13 is found.
  EXPECT_EQ(l.RechercheNoeudPlusProche({1, 1}, d, false)->indice, -1) << "the first of equal distances";
  EXPECT_FLOAT_EQ(d, 1.0f);
  EXPECT_EQ(l.RechercheNoeudPlusProche({1, 1}, d, true)->indice, 13);
  l.ResetIndices();
  EXPECT_EQ(l.RechercheNoeudPlusProche({1, 1}, d, true), nullptr);
  // When no node qualifies, the distance holds the starting limit 1e10, so a caller must test the
  // pointer and not the distance.
  EXPECT_EQ(d, 1e10f);
  TListepoint far;
  far.Insere({1e6f, 0}, 0, -1);
  // The points are 2e6 apart, well below 1e10, yet nothing is found: the compared value is the
  // squared distance, here 4e12.
  EXPECT_EQ(far.RechercheNoeudPlusProche({-1e6f, 0}, d, false), nullptr) << "nothing nearer than 1e10";

  t_polygone_2d poly;
  poly.Ajouter({5, 5});
  l.FillPoly(poly);
  // Four and not five: FillPoly replaces what the polygon held, so the point (5, 5) is gone.
  EXPECT_EQ(poly.Count(), 4);
  EXPECT_EQ(poly[1], (t_vect2{2, 0}));

  TListeListePoint all;
  for (const std::int32_t base : {0, 100}) {
    auto c = std::make_unique<TListepoint>();
    // Export number 1 occurs three times, on indices 0, 1 and 101, so the lookup below depends on
    // the search order across contours.
    c->Insere({float(base), 0}, base, base + 1);
    c->Insere({float(base), 5}, base + 1, 1);
    all.Add(std::move(c));
  }
  EXPECT_EQ(all.RetourneNBPoints(), 4);
  EXPECT_EQ(all.RechercheNoeudParIndice(101)->NLirePtrPoint()->y, 5.0f);
  TNoeudPoint* one = nullptr;
  all.RechercheNoeudParIndiceExp(1, one);
  EXPECT_EQ(one->indice, 0) << "contours are searched in order";
  // (100, 5) is the nearest, one away in x and in y. It lies in the second contour, so the search
  // must compare the results of all contours and not stop at the first.
  EXPECT_EQ(all.RechercheNoeudPlusProche({99, 4}, false)->indice, 101);
  all.ResetIndices();
  EXPECT_EQ(all.RechercheNoeudPlusProche({99, 4}, true), nullptr);
  EXPECT_THROW(all.Items(2), std::out_of_range);
  all.vider();
  EXPECT_EQ(all.Count(), 0);
}

TEST(TListeTriangTest, InsertedInFrontAndTurned) {
  // The triangles only point at these nodes, so the nodes are declared before the list and outlive
  // it.
  TNoeudPoint a({0, 0}, 0), b({1, 0}, 1), c({0, 1}, 2);
  TListeTriang l;
  l.Inserer(std::make_unique<TNoeudTriang>(&a, &b, &c));
  l.Inserer(std::make_unique<TNoeudTriang>(&c, &a, &b));
  TNoeudTriang* first = l.LireTete();
  EXPECT_EQ(first->LireTriP1(), &c) << "the last inserted comes first";
  EXPECT_EQ(first->LireSuivant()->LireTriP1(), &a);
  TNoeudTriang voisin(&a, &a, &a);
  first->DefT12(&voisin);
  // Turning swaps the second and third corners and keeps the first. The side from corner 1 to 2
  // thereby becomes the side from 1 to 3, so the neighbour stored for it must move from T12 to
  // T13.
  l.InverserTriangles();
  EXPECT_EQ(first->LireTriP2(), &b);
  EXPECT_EQ(first->LireTriP3(), &a);
  EXPECT_EQ(first->LireT12(), nullptr);
  EXPECT_EQ(first->LireT13(), &voisin);
  EXPECT_EQ(first->LireSuivant()->LireTriP2(), &c);
  EXPECT_THROW(l.Inserer(nullptr), std::invalid_argument);
}

TEST(TListepointTest, LongChainsAreFreedWithoutDeepRecursion) {
  // Freeing link by link: a recursive teardown of this many links would
  // overflow the stack.
  t_delaunay_ext d;
  t_liste_vect2 many;
  for (int i = 0; i < 400000; ++i) many.Ajouter({float(i), 0});
  d.InitialiseListePoint(many, 0, TListepoint::kPolygoneFerme);
  EXPECT_EQ(d.ListeListePoints.RetourneNBPoints(), 400000);
  TNoeudPoint* n = d.ListeListePoints.Items(0).LireTete();
  for (int i = 0; i < 400000; ++i) {
    // All triangles may share one node, since just the length of the chain matters here.
    d.ListeTriang.Inserer(std::make_unique<TNoeudTriang>(n, n, n));
  }
  // Frees both chains of 400000 links inside the test body; if either were torn down recursively,
  // the program would crash here.
  d.Reset();
  EXPECT_EQ(d.ListeListePoints.Count(), 0);
  EXPECT_EQ(d.ListeTriang.LireTete(), nullptr);
}
