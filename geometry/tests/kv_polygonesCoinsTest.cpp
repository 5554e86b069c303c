/*
 * Checks index walking, orientation, corner search, side splitting and tangents on 2D polygons,
 * plus the turning angle of 3D ones. The inputs are small shapes whose answers can be worked out
 * by hand, mainly a square of side 10, a square with subdivided sides and polylines built from a
 * list of turns. A closed polygon repeats point 0 as its last point, so many cases turn on whether
 * that closing index counts as a place of its own. Turns are in radians, positive
 * counter-clockwise, whereas the threshold for splitting a contour into sides is in degrees.
 */
#include "geometry/polylists/kv_polygones.h"

#include "geometry/tests/PolygonesTestSupport.h"
#include "geometry/vectors/VectorMath.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace kv_polygones_coins_test {

using polytest::poly;
using polytest::carreSubdivise;

// The polygon is taken by value, so reversing it leaves the caller's own untouched and one shape
// can serve both orientations.
t_polygone_2d inverse(t_polygone_2d p) {
  p.inverser();
  return p;
}

// Closed square of side 10, counter-clockwise from the origin.
t_polygone_2d carre() { return poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}); }

// Open polyline of unit steps from the origin along +x whose vertex i + 1
// turns by tours[i] (counter-clockwise positive).
t_polygone_2d parTours(const std::vector<float>& tours) {
  // The first segment has heading 0 and the headings add up from there, so n turns give n + 2
  // points. With tours = {0.3, -0.1} the segments head at 0, 0.3 and 0.2, and vertices 1 and 2
  // carry the turns. Coordinates and headings accumulate float rounding, hence the tolerances in
  // the tests that use it.
  std::vector<t_vect2> p{{0, 0}, {1, 0}};
  float cap = 0;
  for (const float t : tours) {
    cap += t;
    p.push_back({p.back().x + std::cos(cap), p.back().y + std::sin(cap)});
  }
  return poly(p);
}

// The fatal check on the count leaves this helper before any indexing when the sizes differ, so
// neither list is read past its end. It returns from the helper alone: the calling test carries on
// with its next line.
void attendrePoints(const t_liste_vect2& obtenu, const std::vector<t_vect2>& attendu, float tol = 1e-5f) {
  ASSERT_EQ(obtenu.Count(), static_cast<int>(attendu.size()));
  for (int i = 0; i < obtenu.Count(); ++i) {
    EXPECT_NEAR(obtenu[i].x, attendu[static_cast<std::size_t>(i)].x, tol) << "point " << i;
    EXPECT_NEAR(obtenu[i].y, attendu[static_cast<std::size_t>(i)].y, tol) << "point " << i;
  }
}

// ---------------------------------------------------------------------------
// Index arithmetic

TEST(IndiceDistantIncr, MatchesStepByStepWalk) {
  // The direct formula is compared with single steps, with and without skipping the closing point.
  // The starts from -3 to 7 go past both ends of the valid indices 0 to 4, and up to 12 steps make
  // several full turns. For k = 0 the inner loop does not run, so an index out of range must come
  // back unchanged.
  for (const bool sauteFin : {true, false}) {
    const t_polygone_2d p = carre();
    for (int id = -3; id <= 7; ++id) {
      for (int k = -12; k <= 12; ++k) {
        int attendu = id;
        for (int s = 0; s < std::abs(k); ++s) {
          attendu = k > 0 ? p.IndiceSuivant(attendu, sauteFin, true) : p.IndicePrecedent(attendu, sauteFin, true);
        }
        EXPECT_EQ(p.IndiceDistantIncr(id, k, sauteFin), attendu) << id << " " << k << " " << sauteFin;
      }
    }
  }
}

TEST(IndiceDistantIncr, CasesAndHugeSteps) {
  const t_polygone_2d p = carre();
  struct Cas {
    int id, incr;
    bool sauteFin;
    int attendu;
  };
  // Skipping the closing point leaves four places, so one step back from 0 gives 3; without
  // skipping there are five and it gives 4. Index 4 stepped forward gives 0, not 1: the closing
  // point does not first count as point 0. The extreme steps must be reduced without overflowing:
  // INT_MIN is a multiple of 4, so 2 stays 2.
  for (const Cas& c : std::vector<Cas>{{0, -1, true, 3},
                                       {4, 1, true, 0},
                                       {0, -1, false, 4},
                                       {2, 0, true, 2},
                                       {2, INT_MAX, true, 1},  // 2 + (2^31 - 1) = 1 mod 4
                                       {2, INT_MIN, true, 2}}) {
    EXPECT_EQ(p.IndiceDistantIncr(c.id, c.incr, c.sauteFin), c.attendu) << c.id << " " << c.incr;
  }
  // An empty polygon has nowhere to step to, and neither has a single point once the closing one
  // is skipped. A step of zero is answered before that matters, and returns the index even with no
  // points.
  EXPECT_THROW(t_polygone_2d().IndiceDistantIncr(0, 1, false), std::invalid_argument);
  EXPECT_THROW(poly({{0, 0}}).IndiceDistantIncr(0, 1, true), std::invalid_argument);
  EXPECT_EQ(t_polygone_2d().IndiceDistantIncr(3, 0, true), 3);
}

TEST(IndicesCycliques, CountsDirectionsAndIntervals) {
  // Six points with the last equal to the first make five distinct places, 0 to 4.
  const t_polygone_2d six = poly({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 0}});
  // Both ends are left out. From 3 up to 1 the walk meets 4, 5 and 0: that is 2 points when the
  // closing index 5 is passed over and 3 when it is counted.
  EXPECT_EQ(six.NbPointsEntreIndices(3, 1, false), 2);
  EXPECT_EQ(six.NbPointsEntreIndices(3, 1, true), 3);
  EXPECT_EQ(six.NbPointsEntreIndices(1, 4, false), 2);

  struct Sens {
    int d, m, f;
    bool croissant;
  };
  // The question is which way round from d to f passes through m. From 4 to 1, point 0 is met
  // going up and point 2 going down. When m equals d both ways contain it, and the way with fewer
  // points between the ends wins, as the last two rows show.
  for (const Sens& s : std::vector<Sens>{{1, 2, 3, true},
                                         {3, 2, 1, false},
                                         {4, 0, 1, true},
                                         {4, 2, 1, false},
                                         {2, 4, 2, true},
                                         {0, 0, 1, true},     // 0 between vs 3 the other way
                                         {0, 0, 4, false}}) {  // 3 between vs 0 the other way
    EXPECT_EQ(six.SensParcoursIsIndicesCroissant(s.d, s.m, s.f), s.croissant) << s.d << s.m << s.f;
  }

  // Tests the first index against the walk from the second to the third, upwards when the flag is
  // true. From 4 up to 1 the walk is 4, 0, 1, which holds 0 but not 2. The ends belong to the
  // interval, and index 5 is treated as point 0, hence found on the way down from 1 to 4.
  EXPECT_TRUE(six.IsEntreIndice(0, 4, 1, true));
  EXPECT_FALSE(six.IsEntreIndice(2, 4, 1, true));
  EXPECT_TRUE(six.IsEntreIndice(2, 4, 1, false));
  EXPECT_TRUE(six.IsEntreIndice(4, 1, 4, true));
  EXPECT_FALSE(six.IsEntreIndice(2, 1, 4, false));
  EXPECT_TRUE(six.IsEntreIndice(5, 1, 4, false));

  struct Cyc {
    int a, b, c;
    bool attendu;
  };
  // The order of the first two arguments matters. With 5 then 2, the value 3 is accepted but both
  // bounds are refused; with 2 then 5, the value 3 is refused while 2 and 6 are accepted. Three
  // equal values give false.
  for (const Cyc& c : std::vector<Cyc>{{5, 2, 3, true}, {5, 2, 2, false}, {5, 2, 5, false}, {2, 5, 2, true},
                                       {2, 5, 3, false}, {2, 5, 6, true}, {3, 3, 3, false}}) {
    EXPECT_EQ(indiceDansIntervalleCyclique(c.a, c.b, c.c), c.attendu) << c.a << c.b << c.c;
  }
}

TEST(SensParcoursPlusCourtIsIndicesCroissant, ComparesDevelopedLengths) {
  // Perimeter 22, with long sides of 10 and short ones of 1, so the shorter way is not always the
  // one with fewer points.
  const t_polygone_2d bande = poly({{0, 0}, {10, 0}, {10, 1}, {0, 1}, {0, 0}});
  EXPECT_TRUE(bande.SensParcoursPlusCourtIsIndicesCroissant(0, 1));   // 10 against 12
  EXPECT_FALSE(bande.SensParcoursPlusCourtIsIndicesCroissant(1, 0));  // 12 against 10
  EXPECT_FALSE(bande.SensParcoursPlusCourtIsIndicesCroissant(0, 2));  // 11 against 11: not strictly
  EXPECT_FALSE(bande.SensParcoursPlusCourtIsIndicesCroissant(1, 4));  // the closing point is point 0
  EXPECT_TRUE(bande.SensParcoursPlusCourtIsIndicesCroissant(0, 4));
  // A negative index gives true and is not wrapped round: read as the closing point it would
  // compare 11 with 11, read as point 3 it would compare 12 with 10, and both would be false. An
  // index too large throws instead.
  EXPECT_TRUE(bande.SensParcoursPlusCourtIsIndicesCroissant(-1, 2));
  EXPECT_TRUE(bande.SensParcoursPlusCourtIsIndicesCroissant(3, 3));
  EXPECT_THROW(bande.SensParcoursPlusCourtIsIndicesCroissant(0, 7), std::out_of_range);
}

// ---------------------------------------------------------------------------
// Orientation

TEST(SensRotationIsTrigo, SquaresCirclesAndLines) {
  // Only a counter-clockwise contour gives true. Points in a line, or fewer than three, enclose
  // nothing and give false, the same answer as a clockwise contour, so false alone does not prove
  // a clockwise one.
  EXPECT_TRUE(carre().SensRotationIsTrigo());
  EXPECT_FALSE(inverse(carre()).SensRotationIsTrigo());
  EXPECT_FALSE(poly({{0, 0}, {1, 1}, {2, 2}}).SensRotationIsTrigo());
  EXPECT_FALSE(poly({{0, 0}, {1, 1}}).SensRotationIsTrigo());
  // From 21 points on, every fourth point.
  std::vector<t_vect2> cercle;
  // 41 points at 9 degree steps, the last closing the circle. Taking one in four leaves 36 degrees
  // between samples, still fine enough to tell the orientation.
  for (int i = 0; i <= 40; ++i) cercle.push_back({std::cos(i * kPi / 20), std::sin(i * kPi / 20)});
  EXPECT_TRUE(poly(cercle).SensRotationIsTrigo());
  EXPECT_FALSE(inverse(poly(cercle)).SensRotationIsTrigo());
  // Repeated points carry no direction and do not spoil the sum.
  EXPECT_TRUE(poly({{0, 0}, {0, 0}, {10, 0}, {10, 10}, {10, 10}, {0, 10}, {0, 0}}).SensRotationIsTrigo());
}

// ---------------------------------------------------------------------------
// Corner searches

TEST(FindPositionPointAnguleuxPlusProche, FindsNearestCorner) {
  const t_polygone_2d p = carreSubdivise();
  struct Cas {
    int idIni, nbIncr;
    bool rapprochant, avant, apres;
    float seuil, distance;
    int attendu;
  };
  // The corners near these starts are 0 and 4. From 3, corner 4 is one step away and 0 three steps
  // away. A distance of -1 sets no limit, while 1.5 keeps out corners two units from point 2. A
  // right angle is about 1.57, so a threshold of 3 is out of reach and the largest turn seen is
  // returned instead. When nothing turns at all, the start index comes back.
  for (const Cas& c : std::vector<Cas>{
           {2, -1, false, true, true, 0.5f, -1, 2},   // no step at all
           {3, 3, false, true, true, 0.5f, -1, 4},    // the nearer corner, after
           {1, 3, false, true, true, 0.5f, -1, 0},    // before
           {2, 3, false, true, true, 0.5f, -1, 0},    // tie at the same step: before first
           {3, 3, true, true, true, 0.5f, -1, 0},     // steps from the far end: 0 is met at step 3
           {3, 3, false, true, false, 0.5f, -1, 0},   // before only
           {2, 3, false, true, true, 0.5f, 1.5f, 2},  // corners out of reach: nothing turns
           {2, 2, false, true, true, 3.0f, -1, 0},    // none above the threshold: the largest, first
           {2, INT_MAX, false, true, true, 0.5f, -1, 0},
           {0, 2, false, true, true, 0.5f, -1, 0},    // the start itself is a corner
       }) {
    // The last two arguments are the stop index and the list of stops, both switched off here.
    EXPECT_EQ(p.FindPositionPointAnguleuxPlusProche(c.idIni, c.seuil, c.distance, c.nbIncr, c.rapprochant, c.avant,
                                                     c.apres, -1, nullptr),
              c.attendu)
        << "from " << c.idIni << " steps " << c.nbIncr;
  }
}

TEST(FindPositionPointAnguleuxPlusProche, StopsAtStopIndicesInBothStepOrders) {
  const t_polygone_2d p = carreSubdivise();
  // From 3 the corner 4 is the nearest, but as a stop it is not returned and it ends the walk on
  // that side, so the search goes on to corner 0 on the other side. The list acts in the same way,
  // and its stops need not be sorted.
  EXPECT_EQ(p.FindPositionPointAnguleuxPlusProche(3, 0.5f, -1, 3, false, true, true, 4, nullptr), 0);
  t_liste_indice arrets;
  arrets.ajouter(9);
  arrets.ajouter(4);
  EXPECT_EQ(p.FindPositionPointAnguleuxPlusProche(3, 0.5f, -1, 3, false, true, true, -1, &arrets), 0);
  // Walking towards the start from the far end, the corner 4 lies beyond
  // the stop 5 and stays out of reach.
  EXPECT_EQ(p.FindPositionPointAnguleuxPlusProche(6, 0.5f, -1, 3, true, true, false, 5, nullptr), 6);
  // The same call without a stop does reach corner 4, which shows that the stop alone hid it
  // above.
  EXPECT_EQ(p.FindPositionPointAnguleuxPlusProche(6, 0.5f, -1, 3, true, true, false, -1, nullptr), 4);
}

TEST(FindPositionPointAnguleuxPlusProche, TurnsKeptBetweenSearchesFollowTheirPoints) {
  // Searches keep the turns they work out for the next search of the same
  // points: a point moved in place, or other points searched between, must
  // give the answer of the points as they stand.
  t_polygone_2d p = carreSubdivise();
  // Copied before the edits, so it holds the unmoved points and can be searched between two
  // searches of p.
  const t_polygone_2d carre = p;
  // The polygon is taken by reference so that the very object being edited is searched; a copy
  // would not exercise turns remembered for that object.
  const auto chercher = [](const t_polygone_2d& q) {
    return q.FindPositionPointAnguleuxPlusProche(3, 0.5f, -1, 3, false, true, true, -1, nullptr);
  };
  EXPECT_EQ(chercher(p), 4);
  // The corner cut at 45 degrees: the start itself now turns.
  p.SET_element(4, {3.5f, 0.5f});
  // Point 3 now turns from heading 0 to 45 degrees, about 0.785, which is above the threshold of
  // 0.5. The turn remembered from the search before was 0 and would have given 4 again.
  EXPECT_EQ(chercher(p), 3);
  EXPECT_EQ(p.FindPositionPointAnguleuxPlusProche_methode_comparative(2, 0.5f, -1, 3, false, false, true), 3);
  EXPECT_EQ(chercher(carre), 4);
  EXPECT_EQ(chercher(p), 3);
  p.SET_element(4, {4.0f, 0.0f});
  EXPECT_EQ(chercher(p), 4);
}

TEST(FindPositionPointAnguleuxPlusProche, ComparativeMethodWantsAStandOutTurn) {
  // Turns 0, 0.05, 0.1, 0.4, 2.1 at vertices 1 to 5.
  const t_polygone_2d p = parTours({0, 0.05f, 0.1f, 0.4f, 2.1f, 0});
  // From vertex 1 going up, the plain search stops at the first turn above 0.25, the 0.4 of vertex
  // 4. The comparative one passes over it, as the 2.1 that follows dwarfs it, and returns 5. A
  // step count of -1 leaves it at its start.
  EXPECT_EQ(p.FindPositionPointAnguleuxPlusProche(1, 0.25f, -1, 4, false, false, true, -1, nullptr), 4);
  EXPECT_EQ(p.FindPositionPointAnguleuxPlusProche_methode_comparative(1, 0.25f, -1, 4, false, false, true), 5);
  EXPECT_EQ(p.FindPositionPointAnguleuxPlusProche_methode_comparative(1, 0.25f, -1, -1, false, false, true), 1);
  // Nothing qualifies within three steps: the largest turn seen.
  EXPECT_EQ(p.FindPositionPointAnguleuxPlusProche_methode_comparative(1, 0.25f, -1, 3, false, false, true), 4);
}

TEST(TestLimitPosition, TakesOrKeepsTheLargest) {
  const t_polygone_2d p;
  float aMax = 0.2f;
  int id = 1;
  // The last two arguments carry the best turn and its index from one call to the next. A larger
  // turn replaces them even below the threshold, a smaller one changes nothing, and the result is
  // true once the threshold is passed, which lets a search stop there. The polygon itself can be
  // empty.
  EXPECT_FALSE(p.TestLimitPosition(5, 0.5f, 0.3f, aMax, id));
  EXPECT_EQ(id, 5);
  EXPECT_FLOAT_EQ(aMax, 0.3f);
  EXPECT_FALSE(p.TestLimitPosition(6, 0.5f, 0.1f, aMax, id));
  EXPECT_EQ(id, 5);
  EXPECT_TRUE(p.TestLimitPosition(7, 0.5f, 0.6f, aMax, id));
  EXPECT_EQ(id, 7);
  EXPECT_FLOAT_EQ(aMax, 0.6f);
}

// ---------------------------------------------------------------------------
// Smallest and largest turns

TEST(TournantsExtremes, SmallestLargestAndRunningSums) {
  const t_polygone_2d p = parTours({0.3f, -0.1f, 0.05f, -2.1f, 0.4f});
  // Turns are compared by size without their sign: 0.05 at vertex 3 is the weakest, although -2.1
  // is the lowest value.
  EXPECT_EQ(p.trouveIndicePointAnglePlusFaible(), 3);
  EXPECT_EQ(poly({{0, 0}, {1, 0}}).trouveIndicePointAnglePlusFaible(), 0);

  int k = -1;
  // The bounds -1 and -1 take in the whole polyline. The result keeps its sign, but the choice is
  // made on the size.
  EXPECT_NEAR(p.AngleAuPointMax(k, -1, -1, false), -2.1f, 1e-5f);
  EXPECT_EQ(k, 4);
  // The upper bound is left out: vertex 4 holds the -2.1, yet 0.3 at vertex 1 wins. Between 2 and
  // 3 no vertex is left, which gives a turn of 0 and index 0.
  EXPECT_NEAR(p.AngleAuPointMax(k, 0, 4, false), 0.3f, 1e-5f);
  EXPECT_EQ(k, 1);
  EXPECT_EQ(p.AngleAuPointMax(k, 2, 3, false), 0.0f);
  EXPECT_EQ(k, 0);
  EXPECT_NEAR(p.AngleAuPointMax(false), -2.1f, 1e-5f);
  EXPECT_THROW(p.AngleAuPointMax(k, 0, 40, false), std::out_of_range);

  // Start values on the wrong side of the expected results, so an output left unwritten would fail
  // the checks.
  float mini = 1, maxi = -1;
  // Three right angles, not four: the turn at the closing point is not added. The two outputs hold
  // the lowest and highest running sum, starting from 0.
  EXPECT_NEAR(carre().GetChgtAngle(mini, maxi), 3 * kPi / 2, 1e-5f);
  EXPECT_NEAR(mini, 0, 1e-6f);
  EXPECT_NEAR(maxi, 3 * kPi / 2, 1e-5f);
  // The running sums are 0.5, 1.0 and -0.5, so the highest is passed on the way and the lowest is
  // also the total.
  EXPECT_NEAR(parTours({0.5f, 0.5f, -1.5f}).GetChgtAngle(mini, maxi), -0.5f, 1e-5f);
  EXPECT_NEAR(mini, -0.5f, 1e-5f);
  EXPECT_NEAR(maxi, 1.0f, 1e-5f);
  EXPECT_EQ(poly({{0, 0}, {1, 0}}).GetChgtAngle(mini, maxi), 0.0f);
  EXPECT_EQ(mini, 0.0f);
  EXPECT_EQ(maxi, 0.0f);
}

// ---------------------------------------------------------------------------
// Sides of a contour

TEST(RetrouveCotesPoly, SplitsClosedRectangleAtItsCorners) {
  const t_polygone_2d r = poly({{0, 0}, {4, 0}, {4, 2}, {0, 2}, {0, 0}});
  t_liste_polygone_2d cotes;
  // The second argument caps the number of sides, with 0 and -1 setting no cap; the third is the
  // corner threshold in degrees. Neighbouring sides share their corner point, so each side is a
  // complete polyline.
  r.RetrouveCotesPoly(cotes, 0, 45, false);
  ASSERT_EQ(cotes.Count(), 4);
  attendrePoints(cotes.GET_element(0), {{0, 0}, {4, 0}});
  attendrePoints(cotes.GET_element(3), {{0, 2}, {0, 0}});

  t_liste_polygone_2d deux;
  // Once the cap is reached the last side takes all the remaining points, corners included.
  r.RetrouveCotesPoly(deux, 2, 45, false);
  ASSERT_EQ(deux.Count(), 2);
  attendrePoints(deux.GET_element(0), {{0, 0}, {4, 0}});
  attendrePoints(deux.GET_element(1), {{4, 0}, {4, 2}, {0, 2}, {0, 0}});

  t_liste_polygone_2d un;
  r.RetrouveCotesPoly(un, 1, 45, false);
  ASSERT_EQ(un.Count(), 1);
  attendrePoints(un.GET_element(0), {{0, 0}, {4, 0}, {4, 2}, {0, 2}, {0, 0}});
}

TEST(RetrouveCotesPoly, OpenPolylinesAndMildCorners) {
  t_liste_polygone_2d cotes;
  poly({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}).RetrouveCotesPoly(cotes, -1, 45, false);
  ASSERT_EQ(cotes.Count(), 2);
  attendrePoints(cotes.GET_element(0), {{0, 0}, {1, 0}, {2, 0}});
  attendrePoints(cotes.GET_element(1), {{2, 0}, {2, 1}, {2, 2}});

  // A smooth bend of three equal mild turns: corners alone, none with the
  // advanced detection.
  const t_polygone_2d arc = parTours({0, 0.12f, 0.12f, 0.12f, 0});
  t_liste_polygone_2d simple, avance;
  // Each turn of 0.12 is about 6.9 degrees, above the threshold of 5, so three cuts give four
  // sides. The advanced detection needs a turn that differs from its neighbours and returns the
  // arc whole.
  arc.RetrouveCotesPoly(simple, -1, 5, false);
  arc.RetrouveCotesPoly(avance, -1, 5, true);
  EXPECT_EQ(simple.Count(), 4);
  ASSERT_EQ(avance.Count(), 1);
  EXPECT_EQ(avance.GET_element(0).Count(), arc.Count());
  // A lone mild corner stands out and stays.
  t_liste_polygone_2d seul;
  parTours({0, 0, 0.12f, 0, 0}).RetrouveCotesPoly(seul, -1, 5, true);
  EXPECT_EQ(seul.Count(), 2);

  t_liste_polygone_2d vide;
  t_polygone_2d().RetrouveCotesPoly(vide, -1, 5, false);
  // An empty contour still yields one side, itself empty, so a caller can read element 0.
  ASSERT_EQ(vide.Count(), 1);
  EXPECT_EQ(vide.GET_element(0).Count(), 0);
}

TEST(IndiceCoteParallele, SkipsSegmentsWithoutLength) {
  const t_polygone_2d p = poly({{0, 0}, {0, 0}, {1, 1}, {3, 1.1f}, {3, 3}});
  // Segment 2, from (1, 1) to (3, 1.1), is the closest to horizontal, and the sign of the
  // direction does not matter. Segment 0 has no direction to compare and must be passed over. With
  // a single point there is no segment and 0 comes back.
  EXPECT_EQ(p.IndiceCoteParallele({1, 0}), 2);
  EXPECT_EQ(p.IndiceCoteParallele({-1, 0}), 2);
  EXPECT_EQ(p.IndiceCoteParallele({0, -1}), 3);
  EXPECT_EQ(poly({{1, 1}}).IndiceCoteParallele({1, 0}), 0);
}

// ---------------------------------------------------------------------------
// Tangents and bisector

TEST(Tangentes, AheadLocalAndTurningBack) {
  const t_polygone_2d c = carre();
  // Vectors are wrapped in a polygon so that the point comparison can check them. The tangent
  // ahead of point 1 follows the next side, while the local one is the unit mean of both sides,
  // (1, 0) and (0, 1).
  attendrePoints(poly({c.GetTangenteAp(1), c.GetTangenteLocale(1), c.GetTangenteAp(3)}),
                 {{0, 1}, {std::sqrt(0.5f), std::sqrt(0.5f)}, {0, -1}});
  // The path turns back: the incoming way turned by +90 degrees.
  const t_polygone_2d retour = poly({{0, 0}, {2, 0}, {1, 0}});
  // The two directions cancel out, so their mean has no length to normalise and another rule has
  // to supply the answer.
  attendrePoints(poly({retour.GetTangenteLocale(1)}), {{0, 1}});
  // Every point alike: no direction.
  attendrePoints(poly({poly({{1, 1}, {1, 1}}).GetTangenteAp(0)}), {{0, 0}});
  EXPECT_THROW(c.GetTangenteAp(5), std::out_of_range);
}

TEST(GetVecteurBissectriceExterieur, PointsOutOfThePolygonInBothOrientations) {
  for (const t_polygone_2d& p : {carreSubdivise(), inverse(carreSubdivise())}) {
    // The closing point repeats point 0 and is left out. The square is centred on (2, 2), so a
    // positive dot product with the vector from that centre means pointing outwards; reversing the
    // order of the points must not flip it.
    for (int i = 0; i < p.Count() - 1; ++i) {
      const t_vect2 w = p.GetVecteurBissectriceExterieur(i);
      EXPECT_NEAR(std::hypot(w.x, w.y), 1.0f, 1e-5f);
      const t_vect2 versExterieur{p[i].x - 2, p[i].y - 2};
      EXPECT_GT(w.x * versExterieur.x + w.y * versExterieur.y, 0.0f) << "point " << i;
    }
  }
  const t_polygone_2d c = carreSubdivise();
  attendrePoints(poly({c.GetVecteurBissectriceExterieur(2), c.GetVecteurBissectriceExterieur(4)}),
                 {{0, -1}, {std::sqrt(0.5f), -std::sqrt(0.5f)}});
  // At a point where the path turns straight back, the bisector points beyond the tip, away from
  // both segments.
  attendrePoints(poly({poly({{0, 0}, {2, 0}, {1, 0}}).GetVecteurBissectriceExterieur(1)}), {{1, 0}});
}

// ---------------------------------------------------------------------------
// 3D turning angle

TEST(AngleAuPoint3d, TurnsAndClosingPoint) {
  t_polygone_3d coude;
  for (const t_vect3& p : {t_vect3{0, 0, 0}, t_vect3{1, 0, 0}, t_vect3{1, 0, 1}, t_vect3{2, 0, 2}, t_vect3{3, 0, 3}}) {
    coude.ajouter(p);
  }
  // The direction goes from x to z, a right angle, then from z to the diagonal, 45 degrees, then
  // straight on.
  EXPECT_NEAR(coude.AngleAuPoint(1), kPi / 2, 1e-5f);
  EXPECT_NEAR(coude.AngleAuPoint(2), kPi / 4, 1e-5f);
  EXPECT_NEAR(coude.AngleAuPoint(3), 0, 1e-5f);
  EXPECT_THROW(coude.AngleAuPoint(5), std::out_of_range);

  t_polygone_3d carre3;
  for (const t_vect3& p : {t_vect3{0, 0, 1}, t_vect3{1, 0, 1}, t_vect3{1, 1, 1}, t_vect3{0, 1, 1}}) carre3.ajouter(p);
  carre3.fermer();
  // The closing point coincides with point 0: the neighbours are 1 and 3.
  EXPECT_NEAR(carre3.AngleAuPoint(0), kPi / 2, 1e-5f);
  EXPECT_NEAR(carre3.AngleAuPoint(4), kPi / 2, 1e-5f);

  t_polygone_3d confondus;
  confondus.ajouter({1, 1, 1});
  confondus.ajouter({1, 1, 1});
  // With no segment of any length there is no angle to measure, and the result is exactly 0.
  EXPECT_EQ(confondus.AngleAuPoint(0), 0.0f);
}

}  // namespace kv_polygones_coins_test
