/*
 * Checks a 3D polyline class and two free functions by building small shapes whose answers can be
 * worked out by hand. Tables of cases are common here: a loop builds or copies the polyline, calls
 * one method and compares the result within a small tolerance, while exact comparison is kept for
 * null vectors, untouched data and values that must match bit for bit. Degenerate input runs
 * through the groups: empty polylines, single points, repeated points, null axes and null plane
 * normals. Where a method refuses its input, several tests also confirm that the points, index or
 * files were left as before. The shapes are rebuilt by small factory functions, so a test that
 * modifies its polyline cannot disturb another.
 */
#include "geometry/polylines3d/kv_polygones3d.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace kv_polygones3d_test {

// Absolute tolerance for one coordinate, suited to shapes a few units in size; much larger
// coordinates would need a wider one, because float spacing grows with magnitude.
constexpr float kEps = 1e-5f;
// A value that no expected result contains, so an output argument the called function failed to
// write shows up as a mismatch.
constexpr float kSentinel = -12345.0f;
const t_vect3 kSentinel3{kSentinel, kSentinel, kSentinel};

// Points go in one by one through ajouter, in the order given. The tests on repeated points and
// closed outlines rely on duplicates being kept at this stage.
t_polygone_3d poly(std::initializer_list<t_vect3> points) {
  t_polygone_3d p;
  for (const t_vect3& v : points) p.ajouter(v);
  return p;
}

// Copies the points into a vector, which gives exact comparison with EXPECT_EQ and a snapshot that
// later changes to the polyline cannot affect.
std::vector<t_vect3> points(const t_liste_vect3& p) { return {p.begin(), p.end()}; }

void expectNear(const t_vect3& actual, const t_vect3& expected, float tol = kEps) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

// The count is asserted first because the loop indexes expected by the actual count. ASSERT_EQ
// leaves only this helper, so the calling test carries on after a mismatch.
void expectPoints(const t_liste_vect3& actual, const std::vector<t_vect3>& expected) {
  ASSERT_EQ(actual.Count(), static_cast<int>(expected.size()));
  for (int i = 0; i < actual.Count(); ++i) {
    // Adds the point index to failure messages, which would otherwise give only the helper's own
    // line.
    SCOPED_TRACE(i);
    expectNear(actual[i], expected[static_cast<std::size_t>(i)]);
  }
}

// Closed polygon of six points: five corners and the closing point.
t_polygone_3d pentagone() { return poly({{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 3, 0}, {-1, 1, 0}, {0, 0, 0}}); }

// Lengths 3 and 4.
t_polygone_3d equerre() { return poly({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}}); }

// Binary mode keeps the "\r\n" endings untranslated on Windows, where text mode would hide them
// from the comparison. A file that cannot be opened reads as an empty string.
std::string lire(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives a test its own directory under the system's temporary one. The test name is part of the
// path, so tests using this fixture do not see one another's files.
class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("poly3d_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted earlier run may have left; a stale file would upset the checks
    // that an export created nothing.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

// ---------------------------------------------------------------------------
// Construction and barycentres

TEST(Polygone3dBarycentre, AreaCentreOfTheFan) {
  // The centre is weighted by area, not by points: the plain mean of these four points would be
  // (0.75, 0.75, 1). The closing point only adds a flat triangle of no weight.
  expectNear(poly({{0, 0, 1}, {3, 0, 1}, {0, 3, 1}, {0, 0, 1}}).BaryCentre(), {1, 1, 1});
  // Seen as a fan from point 0, the triangles have centres (4/3, 2/3, 2/3) and (2/3, 4/3, 4/3) and
  // equal areas, which gives (1, 1, 1).
  expectNear(poly({{0, 0, 0}, {2, 0, 0}, {2, 2, 2}, {0, 2, 2}, {0, 0, 0}}).BaryCentre(), {1, 1, 1});
  // Flat triangles only, or too few points: the null vector.
  EXPECT_EQ(poly({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}).BaryCentre(), (t_vect3{}));
  EXPECT_EQ(poly({{1, 1, 1}, {2, 2, 2}}).BaryCentre(), (t_vect3{}));
  // Nearly collinear points whose Heron product rounds below zero: no NaN.
  EXPECT_EQ(poly({{-2.09358454f, 7.07426834f, 9.594944f},
                  {1.80010891f, -9.12677383f, -8.27019787f},
                  {0.332928419f, -3.02206802f, -1.53844357f}})
                .BaryCentre(),
            (t_vect3{}));
}

// BaryCentre remembers its first result, and ajouter does not discard it. Code that needs the
// centre after adding points must ask a copy, since copying, building from the list and assigning
// all lead to a fresh computation.
TEST(Polygone3dBarycentre, CacheIsKeptUntilACopyIsMade) {
  t_polygone_3d p = poly({{0, 0, 0}, {3, 0, 0}, {0, 3, 0}});
  const t_vect3 premier = p.BaryCentre();
  expectNear(premier, {1, 1, 0});
  // Adds a triangle of area 45 centred on (10, 11, 0) to the one of area 4.5 centred on (1, 1, 0).
  // The true centre moves to about (9.18, 10.09, 0), far enough to tell a remembered value from a
  // new one.
  p.ajouter({30, 30, 0});
  EXPECT_EQ(p.BaryCentre(), premier);

  const t_polygone_3d copie(p);
  EXPECT_NE(copie.BaryCentre(), premier);
  // The cast selects construction from the base list instead of the copy constructor, so both
  // routes are covered.
  const t_polygone_3d depuisListe(static_cast<const t_liste_vect3&>(p));
  EXPECT_EQ(depuisListe.BaryCentre(), copie.BaryCentre());
  t_polygone_3d affecte;
  // Called for its side effect: if the target kept a centre remembered from before the assignment,
  // the comparison below would fail.
  affecte.BaryCentre();
  affecte = p;
  EXPECT_EQ(affecte.BaryCentre(), copie.BaryCentre());
  EXPECT_EQ(points(affecte), points(p));
}

TEST(Polygone3dBarycentre, MeanOfThePoints) {
  EXPECT_EQ(t_polygone_3d().BaryPoints(), (t_vect3{}));
  expectNear(poly({{0, 0, 0}, {2, 4, 6}, {4, 2, 0}}).BaryPoints(), {2, 2, 2});
}

// ---------------------------------------------------------------------------
// Lengths

TEST(Polygone3dLengths, DevelopedAndChord) {
  // 3 + 4 along the segments, against sqrt(9 + 16) = 5 straight from the first point to the last.
  EXPECT_FLOAT_EQ(equerre().longueur_dev(), 7.0f);
  EXPECT_FLOAT_EQ(equerre().longueur_corde(), 5.0f);
  EXPECT_EQ(poly({{1, 2, 3}}).longueur_dev(), 0.0f);
  EXPECT_EQ(poly({{1, 2, 3}}).longueur_corde(), 0.0f);
  EXPECT_EQ(t_polygone_3d().longueur_corde(), 0.0f);
}

// The point is projected on the polyline near its closest vertex, and the length from the start to
// that foot is returned. The result is not limited to the polyline: {3, 5, 0} lies one unit past
// the end and gives 3 + 5 = 8, while {-1, 0, 0} lies before the start and gives -1.
TEST(Polygone3dLengths, DevelopedLengthUpToAPoint) {
  struct Cas {
    t_vect3 P;
    float longueur;
  };
  const t_polygone_3d p = equerre();
  for (const Cas& c : std::vector<Cas>{{{1, 0.2f, 0}, 1},
                                       {{2.9f, -0.1f, 0}, 2.9f},  // before point 1, on the segment after it
                                       {{3.1f, 3.9f, 0}, 6.9f},   // nearest is the last point
                                       {{3, 5, 0}, 8},
                                       {{-1, 0, 0}, -1}}) {
    EXPECT_NEAR(p.Longueur_Dev_jusqua_Point(c.P), c.longueur, kEps);
  }
  // With a single point there is no segment to project on, so the length is zero wherever the
  // target lies.
  EXPECT_EQ(poly({{1, 1, 1}}).Longueur_Dev_jusqua_Point({5, 5, 5}), 0.0f);
  // A zero-length segment after the nearest point adds nothing for the foot.
  EXPECT_NEAR(poly({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}}).Longueur_Dev_jusqua_Point({1.2f, 0.1f, 0}), 1.0f,
              kEps);
}

// Returns the index of the point farthest from the chord joining the two ends. In the first case
// the distances are 1, 3 and 1, hence index 2. Index 0 also stands for "none", when the points lie
// on the chord or there are only the two ends.
TEST(Polygone3dLengths, DeepestPoint) {
  EXPECT_EQ(poly({{0, 0, 0}, {1, 1, 0}, {2, 3, 0}, {3, 1, 0}, {4, 0, 0}}).iPointCreuxMax(), 2);
  EXPECT_EQ(poly({{0, 0, 0}, {1, 2, 0}, {3, 0, 2}, {4, 0, 0}}).iPointCreuxMax(), 1);  // equal: the first
  EXPECT_EQ(poly({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}).iPointCreuxMax(), 0);
  EXPECT_EQ(poly({{0, 0, 0}, {1, 1, 1}}).iPointCreuxMax(), 0);
}

// ---------------------------------------------------------------------------
// Positions

TEST(Polygone3dPositions, PointAtChordPosition) {
  // A position is measured along the chord, and the answer is the point of the polyline that
  // projects there. With relative set, pos is a fraction of the chord length; otherwise it is a
  // distance. On the chord of length 4, 0.5 means 2 units in the first case and 0.5 unit in the
  // second.
  struct Cas {
    t_polygone_3d p;
    float pos;
    bool relative;
    t_vect3 point;
  };
  // The chord runs along x, so the expected x is the position itself. For 1.5 relative, x is 6,
  // two units past the end, and the last segment's slope of -1 takes y and z to -2.
  const t_polygone_3d p = poly({{0, 0, 0}, {1, 1, 1}, {3, 1, 1}, {4, 0, 0}});
  for (const Cas& c : std::vector<Cas>{
           {p, 0, true, {0, 0, 0}},
           {p, 1, true, {4, 0, 0}},
           {p, 0.5f, true, {2, 1, 1}},
           {p, 1.5f, true, {6, -2, -2}},  // extrapolated along the last segment
           {p, 0.5f, false, {0.5f, 0.5f, 0.5f}},
           {p, -1, false, {-1, -1, -1}},
           // A repeated last point: the end and beyond use the last segment
           // that advances.
           {poly({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 0, 0}}), 1, true, {2, 0, 0}},
           {poly({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 0, 0}}), 1.5f, true, {3, -1, 0}},
           // A repeated first point: before the start, the first segment that
           // advances.
           {poly({{0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {2, 0, 0}}), -0.5f, true, {-1, -1, 0}},
           // A segment across the chord at the end.
           {poly({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 0, 0}}), 1.25f, true, {2.5f, 0, 0}},
           {poly({{0, 0, 0}, {1, 1, 0}, {0, 0, 0}}), 0.5f, true, {0, 0, 0}},  // no chord: point 0
           {poly({{7, 8, 9}}), 3, false, {7, 8, 9}},
           {t_polygone_3d(), 3, false, {0, 0, 0}}}) {
    expectNear(c.p.PointaPos(c.pos, c.relative), c.point);
  }
}

// Walks the given length along the segments and also reports the segment reached. A length of 5
// uses up the first segment of 3 and goes 2 into the next, giving {3, 2, 0} on segment 1. A length
// that ends exactly on a vertex belongs to the segment before it, so 3 reports index 0.
TEST(Polygone3dPositions, PointAtDevelopedLength) {
  struct Cas {
    t_polygone_3d p;
    float dist;
    bool limitMin, limitMax;
    t_vect3 point;
    int indice;
  };
  const t_polygone_3d p = equerre();
  // The two flags act separately on the two ends: with the flag the result stops at the end point,
  // without it the end segment is prolonged. A last segment of zero length has no direction, so a
  // length of 2 stays on {1, 0, 0}.
  for (const Cas& c : std::vector<Cas>{
           {p, 1.5f, false, false, {1.5f, 0, 0}, 0},
           {p, 3, false, false, {3, 0, 0}, 0},
           {p, 5, false, false, {3, 2, 0}, 1},
           {p, -1, true, false, {0, 0, 0}, 0},
           {p, -1, false, false, {-1, 0, 0}, 0},
           {p, 8, false, true, {3, 4, 0}, 1},
           {p, 8, false, false, {3, 5, 0}, 1},
           {poly({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}), 0, false, false, {0, 0, 0}, 0},
           {poly({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}}), 2, false, false, {1, 0, 0}, 1},
           {poly({{2, 2, 2}}), 5, false, false, {2, 2, 2}, 0},
           {t_polygone_3d(), 5, false, false, {0, 0, 0}, 0}}) {
    // Starts at an index no case expects, so a call that left the argument unwritten would fail,
    // also in the empty case.
    int indice = -9;
    expectNear(c.p.PointaDev(c.dist, indice, c.limitMin, c.limitMax), c.point);
    EXPECT_EQ(indice, c.indice);
    // The overload without an index must give the same point.
    expectNear(c.p.PointaDev(c.dist, c.limitMin, c.limitMax), c.point);
  }
}

// The fraction applies to the developed length: 0.5 of 7 is 3.5, which is 0.5 into the second
// segment. The ends behave differently: 1.2 stops at the last point and reports that point's
// index, 2, while -0.1 goes on backwards to -0.7. Fewer than two points report index -1.
TEST(Polygone3dPositions, PointAtFractionOfTheDevelopedLength) {
  struct Cas {
    t_polygone_3d p;
    float fraction;
    t_vect3 point;
    int indice;
  };
  const t_polygone_3d p = equerre();
  for (const Cas& c : std::vector<Cas>{{p, 0.5f, {3, 0.5f, 0}, 1},
                                       {p, 0, {0, 0, 0}, 0},
                                       {p, 1, {3, 4, 0}, 1},
                                       {p, 1.2f, {3, 4, 0}, 2},
                                       {p, -0.1f, {-0.7f, 0, 0}, 0},
                                       {poly({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}), 0, {0, 0, 0}, 0},
                                       {poly({{0, 0, 0}, {0, 0, 0}}), 0.5f, {0, 0, 0}, 0},
                                       {poly({{2, 2, 2}}), 0.5f, {2, 2, 2}, -1},
                                       {t_polygone_3d(), 0.5f, {0, 0, 0}, -1}}) {
    int indice = -9;
    expectNear(c.p.PointaRel(c.fraction, indice), c.point);
    EXPECT_EQ(indice, c.indice);
    expectNear(c.p.PointaRel(c.fraction), c.point);
  }
}

TEST(Polygone3dPositions, WalkingAndTangents) {
  const t_polygone_3d p = equerre();
  // The index is an in-out argument: the step is made first, wrapping at either end, and the point
  // at the new index is returned.
  int i = 2;
  EXPECT_EQ(p.Point_suivant(i), (t_vect3{0, 0, 0}));
  EXPECT_EQ(i, 0);
  EXPECT_EQ(p.Point_precedent(i), (t_vect3{3, 4, 0}));
  EXPECT_EQ(i, 2);
  EXPECT_EQ(p.Point_precedent(i), (t_vect3{3, 0, 0}));
  EXPECT_EQ(i, 1);
  i = 0;
  // On an empty polyline there is no point to step to, so both calls throw, and the check below
  // confirms that the index keeps its value.
  EXPECT_THROW(t_polygone_3d().Point_suivant(i), std::out_of_range);
  EXPECT_THROW(t_polygone_3d().Point_precedent(i), std::out_of_range);
  EXPECT_EQ(i, 0);

  // Tangents are differences of points and are not normalised. An inner point uses its two
  // neighbours, {3, 4, 0} - {0, 0, 0} at index 1; an end point uses its only segment.
  EXPECT_EQ(p.calculTengente(0), (t_vect3{3, 0, 0}));
  EXPECT_EQ(p.calculTengente(1), (t_vect3{3, 4, 0}));
  EXPECT_EQ(p.calculTengente(2), (t_vect3{0, 4, 0}));
  EXPECT_EQ(poly({{1, 1, 1}}).calculTengente(0), (t_vect3{}));
  EXPECT_THROW(p.calculTengente(3), std::out_of_range);
  EXPECT_THROW(p.calculTengente(-1), std::out_of_range);
}

// ---------------------------------------------------------------------------
// Inside test

TEST(Polygone3dInside, EvenOddInPlanView) {
  // The corner heights differ and the first tested point sits at z = 100, so the expected answers
  // hold only if z is ignored.
  const t_polygone_3d p = poly({{0, 0, 5}, {4, 0, -5}, {4, 4, 5}, {0, 4, 0}});  // closed implicitly
  struct Cas {
    t_vect3 M;
    bool dedans;
  };
  for (const Cas& c : std::vector<Cas>{{{2, 2, 100}, true},
                                       {{5, 2, 0}, false},
                                       {{-1, 2, 0}, false},
                                       {{2, 5, 0}, false},
                                       {{2, -1, 0}, false},
                                       {{0.001f, 3.999f, 0}, true}}) {
    EXPECT_EQ(p.est_interieur(c.M), c.dedans);
  }
  // A concave outline: the notch is outside.
  const t_polygone_3d u = poly({{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {2, 3, 0}, {2, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}});
  // A ray from here towards +x crosses the edges x = 2 and x = 3, an even number, so the point is
  // outside. From x = 0.5 it also crosses x = 1, which makes three.
  EXPECT_FALSE(u.est_interieur({1.5f, 2, 0}));
  EXPECT_TRUE(u.est_interieur({0.5f, 2, 0}));
  EXPECT_FALSE(t_polygone_3d().est_interieur({0, 0, 0}));
}

// ---------------------------------------------------------------------------
// Cleaning and closing

TEST(Polygone3dCleaning, DuplicatesAndThreshold) {
  // The repeats are not neighbours, so a point has to be compared with the earlier ones and not
  // just the previous one. The copy that is 0.000001 off in z still counts as a duplicate.
  t_polygone_3d p = poly({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 0, 0.000001f}, {3, 0, 0}, {2, 0, 0}, {0, 0, 0}});
  p.retirer_doublons();
  expectPoints(p, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 0, 0}});  // the closing point stays

  t_polygone_3d q = poly({{0, 0, 0}, {0.01f, 0, 0}, {0.02f, 0, 0}, {1, 0, 0}, {1, 0.05f, 0}});
  // The threshold is a squared distance. Points 0.01 and 0.02 away from the first fall within 0.03
  // and go, while the last is 0.05 from its neighbour and stays.
  q.retirer_doublons_seuil(0.03f * 0.03f);
  expectPoints(q, {{0, 0, 0}, {1, 0, 0}, {1, 0.05f, 0}});

  // A single point passes through the cleaning calls and fermer without change, whatever the
  // threshold.
  t_polygone_3d un = poly({{1, 1, 1}});
  un.retirer_doublons();
  un.retirer_doublons_seuil(10);
  un.fermer();
  EXPECT_EQ(un.Count(), 1);
  t_polygone_3d ferme = poly({{0, 0, 0}, {1, 0, 0}, {0, 0, 0}});
  // fermer appends the first point without looking whether the outline is already closed, so a
  // second call to it lengthens the polyline again.
  ferme.fermer();
  expectPoints(ferme, {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}});
}

// ---------------------------------------------------------------------------
// Fragments

TEST(Polygone3dFragments, ForwardAndRoundTheClosedPolygon) {
  // Index 5 is the closing point, a copy of point 0. When the start is not after the end, both
  // bounds are included. Otherwise the walk goes round by way of point 4, then point 0, and leaves
  // the end out.
  const t_polygone_3d p = pentagone();
  struct Cas {
    int deb, fin;
    std::vector<int> indices;
  };
  // A start on or beyond the closing point counts as point 0: {5, 2} gives points 0 and 1, and {9,
  // 0} gives one full turn.
  for (const Cas& c : std::vector<Cas>{{1, 3, {1, 2, 3}},
                                       {2, 2, {2}},
                                       {0, 5, {0, 1, 2, 3, 4, 5}},
                                       {4, 1, {4, 0}},  // never the closing point, stops before 1
                                       {3, 0, {3, 4}},
                                       {5, 2, {0, 1}},
                                       {9, 0, {0, 1, 2, 3, 4}}}) {
    SCOPED_TRACE(c.deb);
    std::vector<t_vect3> attendus;
    for (const int i : c.indices) attendus.push_back(p[i]);
    expectPoints(p.fragment(c.deb, c.fin), attendus);
  }
  // Negative indices are refused, as is an end equal to the count of 6. The end 5 is accepted
  // going forward from 0 but refused with start 6.
  for (const auto& [deb, fin] : std::vector<std::pair<int, int>>{{-1, 2}, {2, 6}, {6, 5}, {4, -1}, {-2, -3}}) {
    EXPECT_THROW(p.fragment(deb, fin), std::out_of_range) << deb << " " << fin;
  }
}

TEST(Polygone3dFragments, BetweenFractionsWithoutRepeats) {
  const t_polygone_3d p = poly({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  // The ends are interpolated at 0.1 and 0.9 of the length 3, that is 0.3 and 2.7, and the
  // vertices strictly between them are kept.
  expectPoints(p.fragmentPourcentage(0.1f, 0.9f), {{0.3f, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2.7f, 0, 0}});
  expectPoints(p.fragmentPourcentage(0, 1), {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  // Both fractions fall on vertices, which must appear once and not again as interpolated ends.
  expectPoints(p.fragmentPourcentage(1.0f / 3, 2.0f / 3), {{1, 0, 0}, {2, 0, 0}});
  // An end fraction above 1 stops at the last point.
  expectPoints(p.fragmentPourcentage(0.5f, 1.5f), {{1.5f, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  expectPoints(poly({{4, 4, 4}}).fragmentPourcentage(0, 1), {{4, 4, 4}});
  EXPECT_EQ(t_polygone_3d().fragmentPourcentage(0, 1).Count(), 0);
}

// ---------------------------------------------------------------------------
// Transforms

TEST(Polygone3dTransforms, TranslateAndRotate) {
  t_polygone_3d p = poly({{1, 0, 0}, {0, 2, 3}});
  p.translate({1, 1, 1});
  expectPoints(p, {{2, 1, 1}, {1, 3, 4}});
  // The quarter turn about z through the origin sends (x, y) to (-y, x), so {2, 1, 1} becomes {-1,
  // 2, 1}. An axis used at its length of 5 would distort the shape.
  p.rotate(std::numbers::pi_v<float> / 2, {0, 0, 5});  // the axis is normalised
  expectPoints(p, {{-1, 2, 1}, {-3, 1, 4}});

  // Taken before the failing calls, to show that a null axis or a NaN angle is refused before a
  // point is modified.
  const std::vector<t_vect3> avant = points(p);
  EXPECT_THROW(p.rotate(1, {0, 0, 0}), std::invalid_argument);
  EXPECT_THROW(p.rotate(std::numeric_limits<float>::quiet_NaN(), {0, 0, 1}), std::invalid_argument);
  EXPECT_EQ(points(p), avant);
}

TEST(Polygone3dTransforms, QuarterTurnsAboutTheChord) {
  t_polygone_3d p = poly({{0, 0, 0}, {1, 0, 1}, {0, 0, 2}});
  // The axis runs from the first point to the last, here +z, so both ends stay put. True turns
  // counter-clockwise seen from the tip of that axis, taking {1, 0, 1} to {0, 1, 1}; false turns
  // the other way.
  p.rotation_90(true);
  expectPoints(p, {{0, 0, 0}, {0, 1, 1}, {0, 0, 2}});
  p.rotation_90(false);
  p.rotation_90(false);
  expectPoints(p, {{0, 0, 0}, {0, -1, 1}, {0, 0, 2}});

  t_polygone_3d ferme = pentagone();
  // In a closed polygon the first and last points coincide, so the chord has no direction to turn
  // about.
  EXPECT_THROW(ferme.rotation_90(true), std::invalid_argument);
  EXPECT_EQ(points(ferme), points(pentagone()));
  EXPECT_THROW(t_polygone_3d().rotation_90(true), std::invalid_argument);
}

// ---------------------------------------------------------------------------
// Side files

TEST_F(TempDir, ExportsThe3dpAnd3dmFiles) {
  // The path carries no extension; the export adds .3dp and .3dm to it.
  const auto racine = dir_ / "seam";
  poly({{1.5f, -2, 0}, {0.25f, 1e-5f, -1234.5f}, {0, 0, 0}}).exportTo3dp3dmFiles(racine);
  // A row holds one point: tab-separated values with a space in place of a plus sign, 15
  // significant digits, a four-digit exponent and a CRLF ending. The coordinate 1e-5f appears as
  // 9.99999974737875E-0006 because the digits are those of the stored float.
  EXPECT_EQ(lire(dir_ / "seam.3dp"),
            " 1.50000000000000E+0000\t-2.00000000000000E+0000\t 0.00000000000000E+0000\r\n"
            " 2.50000000000000E-0001\t 9.99999974737875E-0006\t-1.23450000000000E+0003\r\n"
            " 0.00000000000000E+0000\t 0.00000000000000E+0000\t 0.00000000000000E+0000\r\n");
  // The second file lists the point numbers, counted from 1 and separated by spaces, with no line
  // ending.
  EXPECT_EQ(lire(dir_ / "seam.3dm"), "1 2 3");

  // Replacing, and an empty polyline.
  t_polygone_3d().exportTo3dp3dmFiles(racine);
  EXPECT_EQ(lire(dir_ / "seam.3dp"), "");
  EXPECT_EQ(lire(dir_ / "seam.3dm"), "");
}

TEST_F(TempDir, ExportRefusesNonFiniteCoordinates) {
  const auto racine = dir_ / "bad";
  // The bad coordinate is in the second point, so a plain write-as-you-go export would already
  // have produced a row; neither file may be left behind.
  EXPECT_THROW(poly({{0, 0, 0}, {std::numeric_limits<float>::infinity(), 0, 0}}).exportTo3dp3dmFiles(racine),
               std::invalid_argument);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "bad.3dp"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "bad.3dm"));
  // The parent directory is not created on demand, and its absence is reported as an error.
  EXPECT_THROW(poly({{0, 0, 0}}).exportTo3dp3dmFiles(dir_ / "missing" / "x"), std::runtime_error);
}

// ---------------------------------------------------------------------------
// Resampling

t_liste_reels fractions(const std::vector<float>& valeurs) {
  t_liste_reels r;
  for (const float v : valeurs) r.Ajouter(v);
  return r;
}

// Replaces the points with one for each fraction of the chord, in the order given. Without etendre
// a fraction outside 0 to 1 stops at the nearer end; with it, 1.2 on a chord of length 2 gives x =
// 2.4. No fractions leave an empty polyline, and a single point is repeated once per fraction.
TEST(Polygone3dResampling, AlongTheChord) {
  struct Cas {
    t_polygone_3d p;
    std::vector<float> fractions;
    bool etendre;
    std::vector<t_vect3> points;
  };
  const t_polygone_3d droite = poly({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  for (const Cas& c : std::vector<Cas>{
           {droite, {0, 0.5f, 1}, false, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}},
           {droite, {1.2f}, false, {{2, 0, 0}}},
           {droite, {1.2f}, true, {{2.4f, 0, 0}}},
           {droite, {-0.25f}, false, {{0, 0, 0}}},
           {droite, {-0.25f}, true, {{-0.5f, 0, 0}}},
           {droite, {0.1f, 0.2f, 0.3f, 0.9f}, false, {{0.2f, 0, 0}, {0.4f, 0, 0}, {0.6f, 0, 0}, {1.8f, 0, 0}}},
           {poly({{0, 0, 0}, {1, 1, 1}, {2, 0, 0}}), {0.25f, 0.75f}, false, {{0.5f, 0.5f, 0.5f}, {1.5f, 0.5f, 0.5f}}},
           {droite, {}, false, {}},
           {poly({{3, 3, 3}}), {0, 1}, false, {{3, 3, 3}, {3, 3, 3}}},
           {t_polygone_3d(), {0, 1}, false, {}}}) {
    t_polygone_3d p = c.p;
    p.ReEchantillonerSuivantCorde(fractions(c.fractions), c.etendre);
    expectPoints(p, c.points);
  }
  t_polygone_3d p = droite;
  // The NaN comes after a valid fraction, so the exact comparison below also catches a polyline
  // that was partly rewritten.
  EXPECT_THROW(p.ReEchantillonerSuivantCorde(fractions({0, std::numeric_limits<float>::quiet_NaN()}), false),
               std::invalid_argument);
  EXPECT_EQ(points(p), points(droite));
}

TEST(Polygone3dResampling, AlongTheDevelopedLength) {
  t_polygone_3d dest = poly({{9, 9, 9}});
  // Three points leave two equal steps of 7 / 2 = 3.5, so the middle one lies 0.5 up the second
  // segment.
  equerre().ReEchantillonerSuivantLongueurDev(3, dest);
  expectPoints(dest, {{9, 9, 9}, {0, 0, 0}, {3, 0.5f, 0}, {3, 4, 0}});  // not emptied first

  t_polygone_3d un;
  // One requested point gives the start alone, with no step to divide the length by.
  equerre().ReEchantillonerSuivantLongueurDev(1, un);
  expectPoints(un, {{0, 0, 0}});
  poly({{1, 1, 1}}).ReEchantillonerSuivantLongueurDev(4, un);
  EXPECT_EQ(un.Count(), 1);

  // Into itself.
  t_polygone_3d p = equerre();
  // Source and destination are the same object. The length and the sampled points must come from
  // the three original points, because the ones being appended would lengthen the polyline during
  // the walk.
  p.ReEchantillonerSuivantLongueurDev(2, p);
  expectPoints(p, {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}, {0, 0, 0}, {3, 4, 0}});
}

// Spreads n points evenly over the developed length, ends included: 8 points on a length of 7 are
// one unit apart, and the corner is kept only because a step falls on it. Asking for 1 still
// yields both ends, unlike ReEchantillonerSuivantLongueurDev.
TEST(Polygone3dResampling, RedistributeInPlace) {
  struct Cas {
    t_polygone_3d p;
    int n;
    std::vector<t_vect3> points;
  };
  for (const Cas& c : std::vector<Cas>{
           {equerre(), 3, {{0, 0, 0}, {3, 0.5f, 0}, {3, 4, 0}}},
           {equerre(), 8, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {3, 2, 0}, {3, 3, 0}, {3, 4, 0}}},
           {equerre(), 1, {{0, 0, 0}, {3, 4, 0}}},
           {poly({{1, 2, 3}}), 3, {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}},
           {t_polygone_3d(), 3, {}}}) {
    t_polygone_3d p = c.p;
    p.RepartirPoints(c.n);
    expectPoints(p, c.points);
  }
}

// ---------------------------------------------------------------------------
// Plane intersections

// Closed square in the plane z = 0: segments 0 bottom, 1 right, 2 top, 3 left.
t_polygone_3d carre() { return poly({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}}); }

TEST(Polygone3dPlanes, SquareCutByAPlaneIsOrderedAlongTheReference) {
  // The plane is given as ax + by + cz + d = 0 and the first argument is the reference direction.
  // The two crossings are ordered along it, and indice holds the segment on which each one lies.
  t_res_idpoly3d r;
  EXPECT_TRUE(carre().IntersectionPlan({0, 1, 0}, r, 1, 0, 0, -1));  // x = 1
  EXPECT_EQ(r.nombre, 2);
  EXPECT_TRUE(r.inter_Ok);
  EXPECT_EQ(r.position, 0.0f);
  expectNear(r.point[0], {1, 0, 0});
  expectNear(r.point[1], {1, 2, 0});
  EXPECT_EQ(r.indice[0], 0);
  EXPECT_EQ(r.indice[1], 2);

  // Reversing the reference must swap the points and their segment indices together.
  EXPECT_TRUE(carre().IntersectionPlan({0, -1, 0}, r, 1, 0, 0, -1));
  expectNear(r.point[0], {1, 2, 0});
  EXPECT_EQ(r.indice[0], 2);
  EXPECT_EQ(r.indice[1], 0);
}

TEST(Polygone3dPlanes, VertexOnThePlaneIsFoundOnce) {
  t_res_idpoly3d r;
  // The plane passes through two corners, each shared by two segments. Each corner is reported
  // once, with the segment that ends there.
  EXPECT_TRUE(carre().IntersectionPlan({-1, 0, 0}, r, 1, 1, 0, -2));  // x + y = 2
  expectNear(r.point[0], {2, 0, 0});
  expectNear(r.point[1], {0, 2, 0});
  EXPECT_EQ(r.indice[0], 0);
  EXPECT_EQ(r.indice[1], 2);
}

// Success needs two crossings. A single one is still counted in nombre but returns false, and a
// null normal or a polyline of one point gives none, even if that point is on the plane.
TEST(Polygone3dPlanes, FailuresReportNotUsable) {
  struct Cas {
    t_polygone_3d p;
    float a, b, c, d;
    int nombre;
  };
  for (const Cas& c : std::vector<Cas>{{carre(), 0, 0, 1, -1, 0},  // parallel, apart
                                       {carre(), 0, 0, 1, 0, 0},   // the square's own plane
                                       {poly({{0, 0, 0}, {2, 0, 0}}), 1, 0, 0, -1, 1},
                                       {poly({{0, 0, 0}}), 1, 0, 0, 0, 0},
                                       {carre(), 0, 0, 0, 0, 0}}) {  // no plane
    t_res_idpoly3d r;
    // Set to true beforehand so that the call has to clear it, as it would when a result object is
    // reused.
    r.inter_Ok = true;
    EXPECT_FALSE(c.p.IntersectionPlan({1, 0, 0}, r, c.a, c.b, c.c, c.d));
    EXPECT_EQ(r.nombre, c.nombre);
    EXPECT_FALSE(r.inter_Ok);
  }
}

TEST(Polygone3dPlanes, PlaneBySpanningVectorsOrByNormal) {
  t_res_idpoly3d r;
  // The cross product of the two vectors is (-6, 0, 0), hence the plane x = 1 through the given
  // point, which need not be near the polygon. The first vector also serves as the ordering
  // reference.
  EXPECT_TRUE(carre().IntersectionPlanVecteurs({1, 7, 7}, {0, -2, 0}, {0, 0, 3}, r));  // x = 1, along -y
  expectNear(r.point[0], {1, 2, 0});
  expectNear(r.point[1], {1, 0, 0});
  // Parallel vectors span no plane.
  EXPECT_FALSE(carre().IntersectionPlanVecteurs({1, 0, 0}, {0, 1, 0}, {0, 2, 0}, r));

  // A square standing in the plane y = 0, cut by x = 1: ordered along +z.
  const t_polygone_3d debout = poly({{0, 0, 2}, {2, 0, 2}, {2, 0, 0}, {0, 0, 0}, {0, 0, 2}});
  // The normal need not have unit length. No reference is passed here, so the order of the
  // crossings comes from the method itself.
  EXPECT_TRUE(debout.IntersectionPlanNormale({1, 5, 5}, {4, 0, 0}, r));
  expectNear(r.point[0], {1, 0, 0});
  expectNear(r.point[1], {1, 0, 2});
  EXPECT_EQ(r.indice[0], 2);
  EXPECT_EQ(r.indice[1], 0);
  EXPECT_FALSE(debout.IntersectionPlanNormale({1, 5, 5}, {0, 0, 0}, r));
}

TEST(Polygone3dPlanes, ExtremePointsAlongAPlane) {
  const t_polygone_3d p = poly({{0, 0, 0}, {0, 0, 5}, {7, 7, -3}, {1, 1, 5}});
  t_vect3 ptMin = kSentinel3, ptMax = kSentinel3;
  // The extremes are in-out arguments, so they start far outside the distances expected here;
  // otherwise no point could replace them.
  float mini = 1e10f, maxi = -1e10f;
  // Distances are signed and divided by the length of the normal: at z = 5, (2 * 5 - 2) / 2 = 4,
  // and at z = -3 the result is -4.
  pointsExtremesSelonPlan(p, ptMin, ptMax, maxi, mini, 0, 0, 2, -2);  // z = 1
  EXPECT_FLOAT_EQ(mini, -4);
  EXPECT_FLOAT_EQ(maxi, 4);
  EXPECT_EQ(ptMin, (t_vect3{7, 7, -3}));
  EXPECT_EQ(ptMax, (t_vect3{0, 0, 5}));  // the first of equal maxima

  // The running values are the caller's.
  pointsExtremesSelonPlan(p, ptMin, ptMax, maxi = 10, mini = -10, 0, 0, 1, 0);
  // With limits of 10 and -10 already held, the distances 0, 5, -3 and 5 beat neither, so the
  // points found earlier remain.
  EXPECT_EQ(ptMin, (t_vect3{7, 7, -3}));
  EXPECT_EQ(maxi, 10);
  EXPECT_THROW(pointsExtremesSelonPlan(p, ptMin, ptMax, maxi, mini, 0, 0, 0, 1), std::invalid_argument);
}

TEST(Polygone3dPlanes, LineAgainstThePolygonSeenFromAbove) {
  const t_polygone_3d p = poly({{0, 0, 0}, {2, 0, 1}, {2, 2, 1}, {0, 2, 0}, {0, 0, 0}});
  t_vect3 first = kSentinel3, second = kSentinel3;
  // The first pair is the direction and the second a point on the line, here y = 1. Heights come
  // from the edges crossed, 0 on the left and 1 on the right. The left crossing comes first,
  // following the direction, although its edge is the last one of the outline.
  EXPECT_EQ(intersectionDroitePolygone3d(p, {1, 0}, {1, 1}, first, second), 2);
  expectNear(first, {0, 1, 0});
  expectNear(second, {2, 1, 1});
}

}  // namespace kv_polygones3d_test
