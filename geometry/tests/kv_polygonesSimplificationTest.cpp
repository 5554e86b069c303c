/*
 * Runs the simplification and cleaning operations of t_polygone_2d, plus a few free functions, on
 * small hand-made polylines. Expected points are worked out by hand and compared through
 * attendrePoints. Nearly every operation edits its polyline in place, so each check starts from a
 * fresh one. Degenerate input recurs throughout: zero tolerances, two-point polylines and runs of
 * identical points, which have no direction or length to measure.
 */
#include "geometry/polylists/kv_polygones.h"

#include "geometry/tests/PolygonesTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace kv_polygones_simplification_test {

using polytest::poly;
using polytest::attendrePoints;
using polytest::carreSubdivise;

// Serves where the final coordinates are not predicted, only that no division by a vanishing
// length leaked a NaN or an infinity. An empty polyline counts as finite.
bool toutFini(const t_liste_vect2& p) {
  for (const t_vect2& v : p) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Douglas-Peucker

TEST(SimplifierDouglasPeucker, KeepsPointsOffTheirChord) {
  std::vector<t_vect2> droite;
  for (int i = 0; i < 10; ++i) droite.push_back({float(i), 0.5f * float(i)});
  struct Cas {
    std::vector<t_vect2> points;
    float tolerance;
    std::vector<t_vect2> attendu;
  };
  // The chord runs from (0, 0) to (4, 2), length 4.47. Point (2, 0) is 4 / 4.47 = 0.894 away from
  // it, so it survives a tolerance of 0.5 and falls at 1.
  const std::vector<t_vect2> coude{{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 2}};
  const std::vector<t_vect2> carre{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  for (const Cas& c : std::vector<Cas>{
           {droite, 0.01f, {{0, 0}, {9, 4.5f}}},
           {coude, 0, {{0, 0}, {2, 0}, {4, 2}}},  // any offset keeps a point; aligned ones go
           {coude, 0.5f, {{0, 0}, {2, 0}, {4, 2}}},
           {coude, 1, {{0, 0}, {4, 2}}},
           {carre, 0.1f, carre},  // ends that meet: distances to that point
       }) {
    // The expected points are the same for the three angles: on these polylines the last argument
    // has no effect on the result.
    for (const float angle : {0.0f, 1.0f, -7.0f}) {
      // The destination starts with a stray point, which shows that the result replaces its
      // content and is not appended to it.
      t_polygone_2d dest = poly({{9, 9}});
      const int n = poly(c.points).SimplifierDouglasPeucker(dest, c.tolerance, angle);
      attendrePoints(dest, c.attendu);
      EXPECT_EQ(n, static_cast<int>(c.attendu.size()));
    }
  }
}

TEST(SimplifierDouglasPeucker, ShortPolylinesAliasingAndRefusal) {
  t_polygone_2d dest = poly({{9, 9}, {8, 8}, {7, 7}});
  // With two points there is nothing to simplify: the return value is 0, yet the destination still
  // receives both points. A caller must not read 0 as an empty result.
  EXPECT_EQ(poly({{0, 0}, {1, 1}}).SimplifierDouglasPeucker(dest, 0.1f, 0), 0);
  attendrePoints(dest, {{0, 0}, {1, 1}});

  // Source and destination are one object. Point (2, 0) is farthest from the full chord, at 0.63,
  // and splits it; (1, 0.001) is then only 0.001 from the chord (0, 0)-(2, 0) and goes.
  t_polygone_2d p = poly({{0, 0}, {1, 0.001f}, {2, 0}, {3, 1}});
  EXPECT_EQ(p.SimplifierDouglasPeucker(p, 0.01f, 0), 3);
  attendrePoints(p, {{0, 0}, {2, 0}, {3, 1}});

  t_polygone_2d q = poly({{0, 0}, {1, 0.001f}, {2, 0}, {3, 1}});
  q.OptimiserNombrePtsMethodeDouglasPeuckers(0.01f, 0);
  attendrePoints(q, {{0, 0}, {2, 0}, {3, 1}});

  EXPECT_THROW(q.SimplifierDouglasPeucker(dest, std::numeric_limits<float>::quiet_NaN(), 0), std::invalid_argument);
}

// ---------------------------------------------------------------------------
// Reduction to a number of points

TEST(reduireNbPoints, DropsTheFlattestAndKeepsTheEnds) {
  t_polygone_2d c = carreSubdivise();
  c.reduireNbPoints(5);
  attendrePoints(c, {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}});

  // Requests below two, negative ones included, end at the two end points.
  for (const int nb : {2, 1, 0, -3}) {
    t_polygone_2d p = poly({{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}});
    p.reduireNbPoints(nb);
    attendrePoints(p, {{0, 0}, {4, 0}});
  }
  t_polygone_2d inchange = poly({{0, 0}, {1, 1}, {2, 0}});
  inchange.reduireNbPoints(3);
  EXPECT_EQ(inchange.Count(), 3);

  // Every interior turn is a quarter turn; an open polyline is not weighed
  // against its first point (which lies straight ahead of the last corner),
  // so the first of the equal turns goes.
  t_polygone_2d u = poly({{5, 0}, {5, -3}, {2, -3}, {2, 0}, {3, 0}, {3, 1}});
  // Were (5, 0) taken as the neighbour after (3, 0), the path (2, 0), (3, 0), (5, 0) would look
  // straight and (3, 0) would be dropped instead of (5, -3).
  u.reduireNbPoints(5);
  attendrePoints(u, {{5, 0}, {2, -3}, {2, 0}, {3, 0}, {3, 1}});
}

// ---------------------------------------------------------------------------
// Points too close to the ends

TEST(RetirerPointsTropProchesLimites, BothMethods) {
  // The second and fourth points lie 0.1 from the ends. They go with an argument of 0.05, so that
  // argument is not a plain distance.
  const std::vector<t_vect2> serre{{0, 0}, {0.1f, 0}, {5, 1}, {9.9f, 0}, {10, 0}};
  t_polygone_2d p = poly(serre);
  p.RetirerPointsTropProchesLimites(0.05f);
  attendrePoints(p, {{0, 0}, {5, 1}, {10, 0}});
  t_polygone_2d zero = poly(serre);
  zero.RetirerPointsTropProchesLimites(0);
  EXPECT_EQ(zero.Count(), 5);
  // Two points are the ends themselves; however close they are, both stay.
  t_polygone_2d court = poly({{0, 0}, {0.1f, 0}});
  court.RetirerPointsTropProchesLimites(0.5f);
  EXPECT_EQ(court.Count(), 2);

  t_polygone_2d m = poly({{0, 0}, {0.1f, 0}, {5, 0}, {10, 0}});
  m.RetirerPointsTropProchesLimitesMethode2(0.1f);  // 0.49 > 0.1: point 1 goes, then too few
  attendrePoints(m, {{0, 0}, {5, 0}, {10, 0}});
  t_polygone_2d m2 = poly(serre);
  m2.RetirerPointsTropProchesLimitesMethode2(0.1f);
  attendrePoints(m2, {{0, 0}, {5, 1}, {10, 0}});
}

// ---------------------------------------------------------------------------
// Spikes

TEST(retirerPointesSansSupprimerPoints, MovesTheSpikeKeepsCountAndClosure) {
  // The tip (2, 9) stands on a base from (2.1, 4) to (1.9, 4). It is moved to the middle of that
  // base, (2, 4), instead of being erased, so indices held by a caller remain valid.
  t_polygone_2d p = poly({{0, 0}, {4, 0}, {4, 4}, {2.1f, 4}, {2, 9}, {1.9f, 4}, {0, 4}, {0, 0}});
  p.retirerPointesSansSupprimerPoints(0.2f);
  ASSERT_EQ(p.Count(), 8);
  EXPECT_NEAR(p[4].x, 2, 1e-5f);
  EXPECT_NEAR(p[4].y, 4, 1e-5f);
  // Exact equality matters here: a closed polyline repeats its first point at the end, and a
  // rounding difference would open it.
  EXPECT_EQ(p[0], p[7]);

  // Every point alike: no arm, no spike, and the walk ends.
  t_polygone_2d meme = poly({{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}});
  meme.retirerPointesSansSupprimerPoints(0.5f);
  EXPECT_EQ(meme.Count(), 5);
  // A zigzag of needles: each move makes another; the passes are bounded.
  std::vector<t_vect2> z;
  // The abscissa alternates between 0 and 1 while the ordinate climbs by 0.001, so each interior
  // point is the tip of a needle about 1 long and 0.002 wide.
  for (int i = 0; i < 200; ++i) z.push_back({float(i % 2), 0.001f * float(i)});
  t_polygone_2d zz(z);
  zz.retirerPointesSansSupprimerPoints(0.5f);
  EXPECT_EQ(zz.Count(), 200);
  EXPECT_TRUE(toutFini(zz));
}

TEST(retirerPointesSansSupprimerPointsV2, CollapsesSpikeOntoItsFlanks) {
  // The spike's right corner (6, 5) is nearer its tip than the left one
  // (3, 4): the top edge prolonged from (6, 5) meets the left flank.
  t_polygone_2d p = poly({{0, 0}, {10, 0}, {10, 5}, {6, 5}, {5.2f, 8}, {5, 12}, {4.8f, 8}, {3, 4}, {0, 4}, {0, 0}});
  // The tip is 7.07 from (6, 5) and 8.25 from (3, 4). The edge y = 5 meets the left flank (3,
  // 4)-(4.8, 8) at x = 3 + 1.8 / 4 = 3.45, and the three spike points all land there, so the count
  // stays at ten.
  p.retirerPointesSansSupprimerPointsV2(0.3f);
  attendrePoints(p, {{0, 0}, {10, 0}, {10, 5}, {6, 5}, {3.45f, 5}, {3.45f, 5}, {3.45f, 5}, {3, 4}, {0, 4}, {0, 0}});

  // Flank corners at the same distance: nothing to choose, nothing done.
  const std::vector<t_vect2> sym{{0, 0}, {10, 0}, {10, 5}, {6, 5}, {5.2f, 8}, {5, 12}, {4.8f, 8}, {4, 5}, {0, 5}, {0, 0}};
  t_polygone_2d s = poly(sym);
  s.retirerPointesSansSupprimerPointsV2(0.3f);
  attendrePoints(s, sym);

  t_polygone_2d meme = poly({{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}});
  meme.retirerPointesSansSupprimerPointsV2(0.5f);
  EXPECT_EQ(meme.Count(), 5);
}

TEST(SegmentIntersectePortionPoly, ExaminesOneMoreSegmentThanAsked) {
  const t_polygone_2d c = poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
  // The second argument is a displacement, not an end point: the segment runs from (-1, 0.5) to
  // (0.2, 0.5) and crosses only the left side, segment 3, at (0, 0.5).
  const t_vect2 A{-1, 0.5f}, u{1.2f, 0};
  t_vect2 X{7, 7};
  EXPECT_EQ(c.SegmentIntersectePortionPoly(A, u, 3, 0, true, X), 3);
  EXPECT_NEAR(X.x, 0, 1e-6f);
  EXPECT_NEAR(X.y, 0.5f, 1e-6f);
  // From segment 0, a count of 0 looks at segment 0 alone and a count of 2 at segments 0 to 2.
  // Only a count of 3 reaches the left side.
  EXPECT_EQ(c.SegmentIntersectePortionPoly(A, u, 0, 0, true, X), -1);
  EXPECT_EQ(c.SegmentIntersectePortionPoly(A, u, 0, 2, true, X), -1);
  EXPECT_EQ(c.SegmentIntersectePortionPoly(A, u, 0, 3, true, X), 3);
  // The largest int must neither overflow when added to the start index nor carry the walk past
  // the last segment.
  EXPECT_EQ(c.SegmentIntersectePortionPoly(A, u, 1, INT_MAX, true, X), 3);
  EXPECT_EQ(c.SegmentIntersectePortionPoly(A, u, 3, -1, true, X), -1);
  EXPECT_THROW(c.SegmentIntersectePortionPoly(A, u, 5, 1, true, X), std::out_of_range);
}

// ---------------------------------------------------------------------------
// Loops

TEST(retirerBouclesSansSupprimerPoints, CollapsesTheLoopOntoItsCrossing) {
  // The edge (7, 10)-(3, 10) is crossed by (5, 12)-(5, 8) at (5, 10). The three points between
  // these edges move to the crossing, which flattens the loop without changing the count.
  t_polygone_2d p =
      poly({{0, 0}, {10, 0}, {10, 10}, {7, 10}, {3, 10}, {3, 12}, {5, 12}, {5, 8}, {0, 8}, {0, 0}});
  p.retirerBouclesSansSupprimerPoints();
  attendrePoints(p, {{0, 0}, {10, 0}, {10, 10}, {7, 10}, {5, 10}, {5, 10}, {5, 10}, {5, 8}, {0, 8}, {0, 0}});

  // First and last edges touch at the closing point; that contact must not be taken for a loop.
  const std::vector<t_vect2> simple{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}};
  t_polygone_2d s = poly(simple);
  s.retirerBouclesSansSupprimerPoints();
  attendrePoints(s, simple);

  t_polygone_2d meme = poly({{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}});
  meme.retirerBouclesSansSupprimerPoints();
  EXPECT_EQ(meme.Count(), 5);
}

// ---------------------------------------------------------------------------
// Free cleaning operations

TEST(supprimerPointsAlignes, DropsAlignedPointsOnShortSegments) {
  const std::vector<t_vect2> l{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {5, 5}};
  t_polygone_2d p = poly(l);
  // The first segment has length 1, so (1, 0) goes; it then measures 2, above 1.41, and (2, 0)
  // stays. The same happens with (3, 0) and (4, 0).
  supprimerPointsAlignes(p, 5);
  // A run ends when its first segment has grown past a fifth of the
  // diagonal (1.41 here).
  attendrePoints(p, {{0, 0}, {2, 0}, {4, 0}, {5, 0}, {5, 5}});
  t_polygone_2d zero = poly(l);
  supprimerPointsAlignes(zero, 0);
  EXPECT_EQ(zero.Count(), 7);
  t_polygone_2d deux = poly({{0, 0}, {1, 0}});
  supprimerPointsAlignes(deux, 5);
  EXPECT_EQ(deux.Count(), 2);
}

TEST(supprimerPointes, DropsStraightPointsBetweenCloseNeighbours) {
  t_polygone_2d p = poly({{0, 0}, {5, 0}, {5.1f, 0}, {5.2f, 0}, {10, 0}, {10, 10}});
  // Point (5.1, 0) has neighbours only 0.2 apart and goes. Point (5, 0) is just as straight, but
  // its neighbours are 5.1 apart, so it stays.
  supprimerPointes(p, 5);
  attendrePoints(p, {{0, 0}, {5, 0}, {5.2f, 0}, {10, 0}, {10, 10}});
  // The last interior point of an open polyline is judged by its real
  // neighbours, not by point 0.
  t_polygone_2d q = poly({{0, 0}, {10, 0}, {10, 10}, {5, 10}, {5.1f, 10}, {5.2f, 10}});
  supprimerPointes(q, 5);
  attendrePoints(q, {{0, 0}, {10, 0}, {10, 10}, {5, 10}, {5.2f, 10}});
  t_polygone_2d zero = poly({{0, 0}, {5, 0}, {5.1f, 0}, {5.2f, 0}, {10, 0}, {10, 10}});
  supprimerPointes(zero, 0);
  EXPECT_EQ(zero.Count(), 6);
}

}  // namespace kv_polygones_simplification_test
