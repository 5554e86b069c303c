/*
 * Checks how polylines are prolonged to a contour, cut at it or filtered by it, in 2D and 3D,
 * along with the point tests and the interior grid that go with them. Most 2D cases use one
 * rectangle, so crossings fall on x = 2 or x = 8 and can be worked out from the slope of the end
 * segments. Prolonging adds points beyond an end, limiting may both prolong and cut, and the 3D
 * limit moves end points onto another polyline. These methods change the polygon they are called
 * on, which is why the tests build a new one for each case.
 */
#include "geometry/polylists/kv_polygones.h"

#include "geometry/tests/PolygonesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace kv_polygones_contour_test {

using polytest::poly;
using polytest::poly3;
using polytest::attendrePoints;

// The square contour x in [2, 8], y in [-1, 1], closed, counter-clockwise.
// Segment 1 is the side x = 8, segment 3 the side x = 2.
t_polygone_2d carre() { return poly({{2, -1}, {8, -1}, {8, 1}, {2, 1}, {2, -1}}); }

// ---------------------------------------------------------------------------
// Prolonging to the contour

TEST(ProlongerJusquAuContour, OnlyAheadOfTheEnd) {
  // The flag picks the end, true for the start. The line already passes both sides of the contour:
  // beyond (0, 0) towards negative x, and beyond (10, 0) towards positive x, there is nothing left
  // to meet.
  const std::vector<t_vect2> traversant{{0, 0}, {10, 0}};
  t_polygone_2d p = poly(traversant);
  p.ProlongerJusquAuContour(true, carre());
  p.ProlongerJusquAuContour(false, carre());
  attendrePoints(p, traversant);  // both crossings lie behind each end

  t_polygone_2d q = poly({{3, 0}, {4, 0.2f}, {5, 0}});
  q.ProlongerJusquAuContour(true, carre());
  // The start segment has slope 0.2 and is followed backwards by one unit in x: from (3, 0) to (2,
  // -0.2). The end slopes at -0.2 over three units, hence (8, -0.6) below. Without the flag both
  // ends are prolonged.
  attendrePoints(q, {{2, -0.2f}, {3, 0}, {4, 0.2f}, {5, 0}});
  t_polygone_2d r = poly({{3, 0}, {4, 0.2f}, {5, 0}});
  r.ProlongerJusquAuContour(carre());
  attendrePoints(r, {{2, -0.2f}, {3, 0}, {4, 0.2f}, {5, 0}, {8, -0.6f}});

  t_polygone_2d seul = poly({{5, 0}});
  // A single point gives no direction to follow and stays alone.
  seul.ProlongerJusquAuContour(true, carre());
  EXPECT_EQ(seul.Count(), 1);
  t_polygone_2d c = carre();
  c.ProlongerJusquAuContour(c);  // the contour itself: no crash, ends already on it
  EXPECT_EQ(c.Count(), 5);
}

// ---------------------------------------------------------------------------
// Limiting to the contour

TEST(LimiterAuContour, EndsAlreadyOnTheContourChangeNothing) {
  const std::vector<t_vect2> sur{{2, -1}, {5, 0}, {8, 1}};
  t_polygone_2d p = poly(sur);
  // The outputs start at -5, which is no valid index, so one left unwritten would show.
  int ip1 = -5, ip2 = -5;
  p.LimiterAuContour(carre(), ip1, ip2, false, true, true, true);
  attendrePoints(p, sur);
  EXPECT_EQ(ip1, 0);
  EXPECT_EQ(ip2, 2);
}

TEST(LimiterAuContour, ProlongsAnInsidePolylineAndCutsAtTheContour) {
  // The first flag makes no difference for this polyline, so both of its values must give the same
  // points.
  for (const bool extremes : {false, true}) {
    t_polygone_2d p = poly({{4, 0}, {5, 0}, {6, 0}});
    int ip1 = -5, ip2 = -5;
    // The straight prolongation adds points one unit apart up to the contour. The two indices name
    // the contour segments reached: 3 for the side x = 2 at the start, 1 for the side x = 8 at the
    // end.
    p.LimiterAuContour(carre(), ip1, ip2, extremes, false, false, false);
    attendrePoints(p, {{2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}});
    EXPECT_EQ(ip1, 3);
    EXPECT_EQ(ip2, 1);
  }
  // The former ends, left inside by the prolongation, dropped.
  t_polygone_2d p = poly({{4, 0}, {5, 0}, {6, 0}});
  int ip1 = -5, ip2 = -5;
  // With the last flag set, the old end points 4 and 6 disappear, while 5 and the points added by
  // the prolongation stay.
  p.LimiterAuContour(carre(), ip1, ip2, false, false, false, true);
  attendrePoints(p, {{2, 0}, {3, 0}, {5, 0}, {7, 0}, {8, 0}});
}

TEST(LimiterAuContour, LineThroughTheContourIsCutAtBothEnds) {
  t_polygone_2d p = poly({{0, 0}, {10, 0}});
  int ip1 = -5, ip2 = -5;
  // Both points lie outside and are replaced by the crossings, so nothing outside the contour
  // remains.
  p.LimiterAuContour(carre(), ip1, ip2, false, false, false, false);
  attendrePoints(p, {{2, 0}, {8, 0}});
  EXPECT_EQ(ip1, 3);
  EXPECT_EQ(ip2, 1);
  // Through several segments, from outside to outside.
  t_polygone_2d q = poly({{0, 0.5f}, {4, 0}, {6, 0}, {10, -0.5f}});
  q.LimiterAuContour(carre(), ip1, ip2, true, false, false, false);
  // The crossings lie part way along the slanted segments: half way from (0, 0.5) to (4, 0) gives
  // 0.25, and half way from (6, 0) to (10, -0.5) gives -0.25.
  attendrePoints(q, {{2, 0.25f}, {4, 0}, {6, 0}, {8, -0.25f}});
}

TEST(LimiterAuContour, BendingProlongationFollowsTheCurve) {
  // An arc of radius 3 about the origin, from 60 to 120 degrees, inside
  // the square of side 10 about the origin.
  std::vector<t_vect2> arc;
  for (int i = 0; i <= 6; ++i) {
    // Seven points at 10 degree steps, symmetrical about the y axis, so both ends behave alike and
    // the same margin of 0.1 serves for each.
    const float a = std::numbers::pi_v<float> * (60.0f + 10.0f * float(i)) / 180.0f;
    arc.push_back({3 * std::cos(a), 3 * std::sin(a)});
  }
  const t_polygone_2d grand = poly({{-5, -5}, {5, -5}, {5, 5}, {-5, 5}, {-5, -5}});
  t_polygone_2d droit = poly(arc);
  t_polygone_2d courbe = poly(arc);
  int ip1 = 0, ip2 = 0;
  // The two calls differ only in the fifth and sixth arguments: false prolongs along a straight
  // line, true keeps bending with the arc. The straight one leaves (1.5, 2.6) along the last
  // chord, 25 degrees below the horizontal, and meets x = 5 at about y = 0.97.
  droit.LimiterAuContour(grand, ip1, ip2, false, false, false, false);
  courbe.LimiterAuContour(grand, ip1, ip2, false, true, true, false);
  for (const t_polygone_2d* p : {&droit, &courbe}) {
    ASSERT_GT(p->Count(), static_cast<int>(arc.size()));
    EXPECT_TRUE(grand.PointIsOnPolygone((*p)[0], 1e-3f));
    EXPECT_TRUE(grand.PointIsOnPolygone((*p)[p->Count() - 1], 1e-3f));
  }
  // Bending on, the start comes down lower than along the straight line.
  EXPECT_LT(courbe[0].y, droit[0].y - 0.1f);
  EXPECT_LT(courbe[courbe.Count() - 1].y, droit[droit.Count() - 1].y - 0.1f);
}

TEST(LimiterAuContour, NoCrossingOrNoContourLeavesThePolyline) {
  const std::vector<t_vect2> loin{{100, 100}, {101, 100}, {102, 101}};
  t_polygone_2d p = poly(loin);
  int ip1 = -5, ip2 = -5;
  // Prolonged, the start runs along y = 100 and the end climbs away diagonally, so neither meets
  // the contour and the points must be left as they were.
  p.LimiterAuContour(carre(), ip1, ip2, false, true, true, true);
  attendrePoints(p, loin);
  t_polygone_2d q = poly(loin);
  // Two points enclose no area, so this is not a contour to limit to, and both indices end up at
  // 0.
  q.LimiterAuContour(poly({{0, 0}, {1, 0}}), ip1, ip2, false, false, false, false);
  attendrePoints(q, loin);
  EXPECT_EQ(ip1, 0);
  EXPECT_EQ(ip2, 0);
  // Every point alike: no direction to prolong along, nothing added.
  t_polygone_2d meme = poly({{5, 0}, {5, 0}, {5, 0}});
  meme.LimiterAuContour(carre(), ip1, ip2, false, false, false, false);
  EXPECT_EQ(meme.Count(), 3);
}

// ---------------------------------------------------------------------------
// Cutting without prolonging

TEST(LimiterAuContourSansProlonger, KeepsTheInsidePart) {
  struct Cas {
    std::vector<t_vect2> points;
    float seuil;
    std::vector<t_vect2> attendu;
  };
  // In the third case the line leaves at (8, 0) and comes back at (8, 0.5): the two inside parts
  // are joined into one polyline through both crossings. In the fourth, 1.995 is 0.005 from the
  // side x = 2, under the tolerance of 0.01, so that end stands for the crossing itself. A line
  // wholly outside ends up empty.
  for (const Cas& c : std::vector<Cas>{
           // A line through the contour keeps both its crossings.
           {{{0, 0}, {10, 0}}, 0.01f, {{2, 0}, {8, 0}}},
           {{{5, 0}, {10, 0}, {10, 5}}, 0.01f, {{5, 0}, {8, 0}}},
           {{{0, 0}, {10, 0}, {10, 0.5f}, {0, 0.5f}}, 0.01f, {{2, 0}, {8, 0}, {8, 0.5f}, {2, 0.5f}}},
           // A crossing within the tolerance of an end is not added.
           {{{1.995f, 0}, {5, 0}}, 0.01f, {{1.995f, 0}, {5, 0}}},
           {{{20, 0}, {30, 0}}, 0.01f, {}},
       }) {
    t_polygone_2d p = poly(c.points);
    p.LimiterAuContourSansProlonger(carre(), c.seuil);
    attendrePoints(p, c.attendu);
  }
  t_polygone_2d vide;
  vide.LimiterAuContourSansProlonger(carre(), 0.01f);
  EXPECT_EQ(vide.Count(), 0);
}

// ---------------------------------------------------------------------------
// Point tests

TEST(PointsSurPolygone, OnSegmentsAndOnNodes) {
  const t_polygone_2d c = carre();
  // The distances to the side y = -1 are 0.05 and 0.2 against a tolerance of 0.1. A polygon of one
  // point has no segment, so even that very point is not on it.
  EXPECT_TRUE(c.PointIsOnPolygone({5, -1.05f}, 0.1f));
  EXPECT_FALSE(c.PointIsOnPolygone({5, -1.2f}, 0.1f));
  EXPECT_FALSE(poly({{0, 0}}).PointIsOnPolygone({0, 0}, 1));
  int k = 7;
  EXPECT_TRUE(c.PointIsPolygoneNode({8.01f, 1}, 0.1f, k));
  EXPECT_EQ(k, 2);
  EXPECT_TRUE(c.PointIsPolygoneNode({2, -1}, 0.1f, k));
  EXPECT_EQ(k, 0);  // the first of point 0 and the closing point
  // The distance must be strictly below the tolerance: with 0, even an exact match is refused. On
  // failure the index becomes -1 instead of keeping the last one found.
  EXPECT_FALSE(c.PointIsPolygoneNode({2, -1}, 0, k));
  EXPECT_EQ(k, -1);
}

// ---------------------------------------------------------------------------
// 3D limit

t_polygone_3d ligne3() {
  std::vector<t_vect3> p;
  for (int i = 0; i <= 8; ++i) p.push_back({float(i), 0, 0});
  return poly3(p);
}

TEST(LimiterPolyALimite, CutsBothEndsOnTheLimit) {
  t_polygone_3d p = ligne3();
  // Two crossing segments (the one near the end passing 0.05 above) and a
  // parallel one between them.
  const t_polygone_3d limite = poly3({{0.5f, -1, 0}, {0.5f, 1, 0}, {7.5f, 1, 0.05f}, {7.5f, -1, 0.05f}});
  // The first and last points move to the crossings and the others stay, so the count is still 9.
  // The middle segment of the limit runs beside the line at a distance of 1, beyond the tolerance
  // of 0.1.
  p.LimiterPolyALimite(limite, 0.1f);
  ASSERT_EQ(p.Count(), 9);
  EXPECT_NEAR(p[0].x, 0.5f, 1e-5f);
  EXPECT_NEAR(p[8].x, 7.5f, 1e-5f);
  EXPECT_NEAR(p[8].z, 0.05f, 1e-5f);  // the point kept lies on the limit
  EXPECT_NEAR(p[1].x, 1, 1e-6f);

  t_polygone_3d q = ligne3();
  // The gap of 0.05 in height is now above the tolerance, so the end stays at 8. The two ends are
  // handled independently, and the start is still cut.
  q.LimiterPolyALimite(limite, 0.01f);  // the end's limit passes too high
  EXPECT_EQ(q.Count(), 9);
  EXPECT_NEAR(q[0].x, 0.5f, 1e-5f);
  EXPECT_NEAR(q[8].x, 8, 1e-6f);

  t_polygone_3d parallele = ligne3();
  // A limit within the tolerance along the whole length but parallel has no crossing point, so
  // neither end may move.
  parallele.LimiterPolyALimite(poly3({{0, 0.05f, 0}, {8, 0.05f, 0}}), 0.1f);
  EXPECT_NEAR(parallele[0].x, 0, 1e-6f);
  EXPECT_NEAR(parallele[8].x, 8, 1e-6f);

  t_polygone_3d court = poly3({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
  court.LimiterPolyALimite(poly3({{3.5f, -1, 0}, {3.5f, 1, 0}}), 0.1f);
  EXPECT_EQ(court.Count(), 5);

  t_polygone_3d soi = ligne3();
  // The limit is the very polyline being changed, so reading and writing share the same points;
  // the count must survive that.
  soi.LimiterPolyALimite(soi, 0.1f);
  EXPECT_EQ(soi.Count(), 9);
}

TEST(LimiterPolygones, ListsLimitEachOther) {
  t_liste_polygone_3d l;
  // The list receives ownership of its polygons through the unique_ptr, so they are read back from
  // the list afterwards.
  l.SET_element(0, std::make_unique<t_polygone_3d>(poly3({{7.5f, -1, 0}, {7.5f, 1, 0}})));
  l.SET_element(1, std::make_unique<t_polygone_3d>(ligne3()));
  // Called without a second list, the polygons of the list serve as limits for one another: the
  // line, at index 1, is cut at 7.5 by the short segment at index 0.
  l.LimiterPolygones(0.1f);
  ASSERT_EQ(l.GET_element(1).Count(), 9);
  EXPECT_NEAR(l.GET_element(1)[8].x, 7.5f, 1e-5f);
  EXPECT_EQ(l.GET_element(0).Count(), 2);

  t_liste_polygone_3d a;
  a.SET_element(0, std::make_unique<t_polygone_3d>(ligne3()));
  t_liste_polygone_3d limites;
  limites.SET_element(0, std::make_unique<t_polygone_3d>(poly3({{0.5f, -1, 0}, {0.5f, 1, 0}})));
  // Here the limits come from a separate list, and the start of the line moves to 0.5.
  a.LimiterPolygones(limites, 0.1f);
  EXPECT_NEAR(a.GET_element(0)[0].x, 0.5f, 1e-5f);
}

// ---------------------------------------------------------------------------
// Interior grid

TEST(grillePointsInterieurs, GridClearOfTheContourAndOfPolylinesToAvoid) {
  const t_polygone_2d c = poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  t_polygone_2d grille;
  grillePointsInterieurs(c, grille, nullptr, 1);
  // A step of 1 inside a side of 10 leaves the coordinates 1 to 9 each way, so 9 x 9 = 81; points
  // on the contour itself are excluded.
  ASSERT_EQ(grille.Count(), 81);
  for (const t_vect2& p : grille) {
    EXPECT_NEAR(p.x, std::nearbyint(p.x), 1e-4f);
    EXPECT_NEAR(p.y, std::nearbyint(p.y), 1e-4f);
    EXPECT_FALSE(c.PointIsOnPolygone(p, 0.5f));
  }
  t_liste_polygone_2d eviter;
  eviter.Ajouter(std::make_unique<t_polygone_2d>(poly({{0, 5}, {10, 5}})));
  t_polygone_2d troue;
  grillePointsInterieurs(c, troue, &eviter, 1);
  // The line to avoid removes the row y = 5, nine points, and 81 - 9 = 72. The rows at 4 and 6,
  // one step away, stay.
  EXPECT_EQ(troue.Count(), 72);

  EXPECT_THROW(grillePointsInterieurs(c, grille, nullptr, 0), std::invalid_argument);
  // A tiny step is refused like zero: here it would mean about a million positions each way.
  EXPECT_THROW(grillePointsInterieurs(c, grille, nullptr, 1e-5f), std::invalid_argument);
  t_polygone_2d rien;
  grillePointsInterieurs(poly({{0, 0}, {1, 1}}), rien, nullptr, 0.1f);
  EXPECT_EQ(rien.Count(), 0);
}

TEST(pointsYExtremes, LowestAndHighestFirstOnTies) {
  t_vect2 bas{9, 9}, haut{9, 9};
  // The lowest value -2 occurs at x = 1 and x = 3 and the highest at x = 2 and x = 4; the first of
  // each is kept.
  pointsYExtremes(poly({{0, 1}, {1, -2}, {2, 3}, {3, -2}, {4, 3}}), bas, haut);
  EXPECT_EQ(bas, (t_vect2{1, -2}));
  EXPECT_EQ(haut, (t_vect2{2, 3}));
  // Two different start values, so that outputs written or swapped for an empty polygon would be
  // noticed.
  t_vect2 b2{9, 9}, h2{8, 8};
  pointsYExtremes(t_polygone_2d(), b2, h2);
  EXPECT_EQ(b2, (t_vect2{9, 9}));
  EXPECT_EQ(h2, (t_vect2{8, 8}));
}

}  // namespace kv_polygones_contour_test
