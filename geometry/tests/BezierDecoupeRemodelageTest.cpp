/*
 * Tests the edits that change which elements a t_bezier holds or where it starts: merging aligned
 * segments, dropping collapsed elements, restarting a closed path on a corner or a given element,
 * and thinning points by Douglas-Peucker. Paths are built by polyligne or courbe, edited in place,
 * then read back through their element count and points. Empty, open or refused inputs are
 * expected to leave the path as it was.
 */
#include "geometry/splines/qb_bezier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

// n points give n - 1 straight elements, so two equal points still give one element, of no length.
t_bezier polyligne(const std::vector<t_vect2>& points) {
  t_bezier b;
  b.initialise_from_poly(t_polygone_2d(points));
  return b;
}

std::unique_ptr<t_element_bezier> courbe(const t_4_points& p) {
  auto e = std::make_unique<t_element_bezier>();
  for (int i = 0; i < 4; ++i) e->SetPoint(i, p[static_cast<std::size_t>(i)]);
  return e;
}

// A tolerance of 0 demands the exact coordinates of an input point, which shows that a junction
// was carried over and not recomputed.
void attendrePoint(const t_vect2& obtenu, const t_vect2& attendu, float tol = 1e-5f) {
  EXPECT_NEAR(obtenu.x, attendu.x, tol);
  EXPECT_NEAR(obtenu.y, attendu.y, tol);
}

// ---------------------------------------------------------------------------
// simplifier

TEST(BezierRemodelageSimplifier, MergesAlignedStraightElements) {
  struct Cas {
    std::vector<t_vect2> points;
    int elements;
  };
  const Cas cas[] = {
      // Three aligned: the first two merge, the junction before the last stays.
      {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 2},
      // Two aligned: merged.
      {{{0, 0}, {1, 0}, {2, 0}}, 1},
      // A corner stays.
      {{{0, 0}, {1, 0}, {1, 1}}, 2},
      // Each turn is below the limit, but the run would drift past it from
      // its first chord: 0, 0.06, 0.12 radians.
      {{{0, 0},
        {1, 0},
        {1 + std::cos(0.06f), std::sin(0.06f)},
        {1 + std::cos(0.06f) + std::cos(0.12f), std::sin(0.06f) + std::sin(0.12f)},
        {1 + std::cos(0.06f) + 2 * std::cos(0.12f), std::sin(0.06f) + 2 * std::sin(0.12f)}},
       3},
  };
  for (const Cas& c : cas) {
    t_bezier b = polyligne(c.points);
    b.simplifier(0.1f);
    ASSERT_EQ(b.Count(), c.elements);
    // On a path, GetPoint(0) and GetPoint(1) are its start and end; on an element, 0 to 3 are the
    // control points. In the drifting case four elements become three: the last two share the
    // direction 0.12, yet only one junction goes.
    attendrePoint(b.GetPoint(0), c.points.front());
    attendrePoint(b.GetPoint(1), c.points.back());
    for (int i = 0; i < b.Count(); ++i) EXPECT_TRUE(b.GET_element(i)->Segment());
  }
  t_bezier b = polyligne({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  b.simplifier(0.1f);
  // The count of 2 would also fit a split at (1, 0); this pins the surviving junction to the last
  // one.
  attendrePoint(b.GET_element(0)->GetPoint(3), {2, 0});
}

TEST(BezierRemodelageSimplifier, NeverMergesACurvedElement) {
  t_bezier b;
  // The control points are evenly spaced on the x axis, so the curve traces a straight line in the
  // direction of the next segment. It must still stay apart, because it was not built as a
  // segment.
  b.ajoute(courbe({{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}));
  ajouterSegmentBezier({3, 0}, {4, 0}, b);
  b.simplifier(0.1f);
  EXPECT_EQ(b.Count(), 2);
  t_bezier vide;
  vide.simplifier(0.1f);
  EXPECT_EQ(vide.Count(), 0);
}

// ---------------------------------------------------------------------------
// SupprimerDoublons

TEST(BezierRemodelageDoublons, CollapsedElementsGoTheChainStaysJoined) {
  // Square with a collapsed element after its second side and one at its end.
  t_bezier b = polyligne({{0, 0}, {1, 0}, {1, 1}, {1, 1.000001f}, {0, 1}, {0, 0}, {0, 0.0000001f}});
  // Seven points make six elements; the third, about 1e-6 long, and the sixth, 1e-7 long, go,
  // which leaves four.
  b.SupprimerDoublons();
  ASSERT_EQ(b.Count(), 4);
  for (int i = 1; i < b.Count(); ++i) {
    attendrePoint(b.GET_element(i)->GetPoint(0), b.GET_element(i - 1)->GetPoint(3), 0.0f);
  }
  // A collapsed last element hands its end point to the element before it, so the path's end does
  // not move. In the middle it is the following element that gives way: its start moves from (1,
  // 1.000001) back to (1, 1).
  attendrePoint(b.GetPoint(1), {0, 0.0000001f}, 0.0f);
  attendrePoint(b.GET_element(2)->GetPoint(0), {1, 1}, 0.0f);
}

TEST(BezierRemodelageDoublons, CurvedNeighboursKeepTheirHandles) {
  t_bezier b;
  b.ajoute(courbe({{{0, 0}, {0, 1}, {1, 1}, {1, 0}}}));
  ajouterSegmentBezier({1, 0}, {1, 0.000001f}, b);
  b.ajoute(courbe({{{1, 0.000001f}, {1, -1}, {2, -1}, {2, 0}}}));
  ajouterSegmentBezier({2, 0}, {2.000001f, 0}, b);
  // Curve, tiny segment, curve, tiny segment: only the curves remain. The second takes its start
  // from the first curve's end and its end from the last segment, while its two handles keep their
  // coordinates.
  b.SupprimerDoublons();
  ASSERT_EQ(b.Count(), 2);
  const t_element_bezier& premier = *b.GET_element(0);
  const t_element_bezier& second = *b.GET_element(1);
  attendrePoint(premier.GetPoint(2), {1, 1}, 0.0f);
  attendrePoint(second.GetPoint(0), {1, 0}, 0.0f);
  attendrePoint(second.GetPoint(1), {1, -1}, 0.0f);
  attendrePoint(second.GetPoint(2), {2, -1}, 0.0f);
  attendrePoint(second.GetPoint(3), {2.000001f, 0}, 0.0f);
  EXPECT_FALSE(second.Segment());
}

TEST(BezierRemodelageDoublons, OneElementStays) {
  // The only element stays even with no length, so a path that has an element is not emptied.
  t_bezier b = polyligne({{0, 0}, {0, 0}});
  b.SupprimerDoublons();
  EXPECT_EQ(b.Count(), 1);
  t_bezier vide;
  vide.SupprimerDoublons();
  EXPECT_EQ(vide.Count(), 0);
}

// ---------------------------------------------------------------------------
// Start on a corner

TEST(BezierRemodelageCoin, ClosedRectangleRestartsOnACorner) {
  // The path starts in the middle of the bottom side, which is therefore two elements, five in
  // all. Of the four corners, the expected start is (0, 0), the last one met along the path.
  t_bezier b = polyligne({{2, 0}, {4, 0}, {4, 2}, {0, 2}, {0, 0}, {2, 0}});
  b.StartBezierOnCorner();
  ASSERT_EQ(b.Count(), 5);
  attendrePoint(b.GetPoint(0), {0, 0}, 0.0f);
  attendrePoint(b.GetPoint(1), {0, 0}, 0.0f);
  // The old seam at (2, 0) is now an inner junction and must join as exactly as the others.
  for (int i = 1; i < b.Count(); ++i) {
    attendrePoint(b.GET_element(i)->GetPoint(0), b.GET_element(i - 1)->GetPoint(3), 0.0f);
  }
}

TEST(BezierRemodelageCoin, TinyElementsAreLookedThrough) {
  // A collapsed element just after the corner (0, 0): the turn is measured
  // from the side before it, and the element after it becomes the first.
  t_bezier b = polyligne({{2, 0}, {4, 0}, {4, 2}, {0, 2}, {0, 0}, {0.00001f, 0}, {2, 0}});
  b.StartBezierOnCorner();
  attendrePoint(b.GetPoint(0), {0.00001f, 0}, 0.0f);
  // The collapsed element now comes last, so the path closes on that element's end and not on (0,
  // 0).
  attendrePoint(b.GetPoint(1), {0.00001f, 0}, 0.0f);
}

TEST(BezierRemodelageCoin, OpenAndEmptyPathsStayAsTheyAre) {
  // There are corners at (4, 0) and (4, 2), but the end (0, 2) is not the start, so the path may
  // not be rotated.
  t_bezier b = polyligne({{2, 0}, {4, 0}, {4, 2}, {0, 2}});
  b.StartBezierOnCorner();
  attendrePoint(b.GetPoint(0), {2, 0}, 0.0f);
  t_bezier vide;
  vide.StartBezierOnCorner();
  EXPECT_EQ(vide.Count(), 0);
}

TEST(BezierRemodelageCoin, StartWithElementRotatesTheOrder) {
  struct Cas {
    int id;
    t_vect2 debut;
  };
  // The square has four elements, so 4 wraps to 0 and 5 to 1. A negative id is not wrapped: -3
  // would become 1 and start at (1, 0), but the start stays at (0, 0).
  for (const Cas& c : {Cas{0, {0, 0}}, Cas{1, {1, 0}}, Cas{5, {1, 0}}, Cas{-3, {0, 0}}, Cas{4, {0, 0}}}) {
    t_bezier b = polyligne({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
    b.StartBezierWithElem(c.id);
    attendrePoint(b.GetPoint(0), c.debut, 0.0f);
  }
}

// ---------------------------------------------------------------------------
// Douglas-Peucker rebuild

TEST(BezierRemodelageDouglasPeucker, RunsOfEqualPropertiesReduceApart) {
  const std::vector<t_vect2> points{{0, 0}, {1, 0.001f}, {2, 0}, {3, 0.001f}, {4, 0}};
  t_bezier b = polyligne(points);
  t_liste_indice proprietes;
  // One value per point, not per element. The change from 1 to 2 separates points 0 to 2 from
  // points 3 and 4.
  for (const int v : {1, 1, 1, 2, 2}) proprietes.ajouter(v);
  b.OptimiserNombrePtsMethodeDouglasPeuckers(0.01f, 0.0f, &proprietes);
  // In the first run the middle point is only 0.001 off the chord, below 0.01, and goes; the
  // second run is just its two ends. Four points remain, hence three elements, and the list loses
  // the entry of the dropped point.
  ASSERT_EQ(b.Count(), 3);
  attendrePoint(b.GET_element(0)->GetPoint(3), {2, 0}, 0.0f);
  attendrePoint(b.GET_element(1)->GetPoint(3), {3, 0.001f}, 0.0f);
  ASSERT_EQ(proprietes.Count(), 4);
  EXPECT_EQ(proprietes[0], 1);
  EXPECT_EQ(proprietes[1], 1);
  EXPECT_EQ(proprietes[2], 2);
  EXPECT_EQ(proprietes[3], 2);
}

TEST(BezierRemodelageDouglasPeucker, ListOfAnotherLengthIsIgnoredAndAllBecomesStraight) {
  t_bezier b;
  b.ajoute(courbe({{{0, 0}, {0, 1}, {1, 1}, {1, 0}}}));
  t_liste_indice proprietes;
  for (const int v : {7, 8}) proprietes.ajouter(v);
  b.OptimiserNombrePtsMethodeDouglasPeuckers(0.01f, 0.0f, &proprietes);
  // The curve rises to y = 0.75 at its middle, far more than 0.01 from its chord, so several
  // segments are needed to follow it.
  EXPECT_GT(b.Count(), 2);
  for (int i = 0; i < b.Count(); ++i) EXPECT_TRUE(b.GET_element(i)->Segment());
  EXPECT_EQ(proprietes.Count(), 2);
  attendrePoint(b.GetPoint(0), {0, 0}, 0.0f);
  attendrePoint(b.GetPoint(1), {1, 0}, 0.0f);

  // Without properties the same zigzag is a single run, and all its inner points go.
  t_bezier droit = polyligne({{0, 0}, {1, 0.001f}, {2, 0}, {3, 0.001f}, {4, 0}});
  droit.OptimiserNombrePtsMethodeDouglasPeuckers(0.01f, 0.0f, nullptr);
  EXPECT_EQ(droit.Count(), 1);

  t_bezier refuse = polyligne({{0, 0}, {1, 0.001f}, {2, 0}});
  EXPECT_THROW(refuse.OptimiserNombrePtsMethodeDouglasPeuckers(std::numeric_limits<float>::quiet_NaN(), 0.0f, nullptr),
               std::invalid_argument);
  // The refusal comes before any change: both elements are still there.
  EXPECT_EQ(refuse.Count(), 2);
}

}  // namespace
