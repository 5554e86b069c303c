#include "geometry/splines/qb_bezier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

void attendrePoint(const t_vect2& obtenu, const t_vect2& attendu, float tol = 1e-5f) {
  EXPECT_NEAR(obtenu.x, attendu.x, tol);
  EXPECT_NEAR(obtenu.y, attendu.y, tol);
}

float distance(const t_vect2& a, const t_vect2& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Consecutive elements share their junction exactly.
void attendreJoint(const t_bezier& b) {
  for (int i = 1; i < b.Count(); ++i) {
    const t_vect2 fin = b.GET_element(i - 1)->GetPoint(3);
    const t_vect2 debut = b.GET_element(i)->GetPoint(0);
    EXPECT_EQ(fin.x, debut.x) << i;
    EXPECT_EQ(fin.y, debut.y) << i;
  }
}

// Every sample of the path lies at distance R from C.
void attendreSurCercle(const t_bezier& b, const t_vect2& C, float R, float tol) {
  for (const t_vect2& p : b.Polygone()) {
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_NEAR(distance(p, C), R, tol);
  }
}

TEST(BezierConstruction, SegmentsAndPolylines) {
  t_bezier b;
  ajouterSegmentBezier({0, 0}, {3, 0}, b, 1, 2, 3, 4);
  ASSERT_EQ(b.Count(), 1);
  const t_element_bezier& e = *b.GET_element(0);
  EXPECT_TRUE(e.Segment());
  attendrePoint(e.GetPoint(1), {1.5f, 0});
  attendrePoint(e.GetPoint(2), {1.5f, 0});
  EXPECT_EQ(e.DensiteP0Av(), 1);
  EXPECT_EQ(e.DensiteP0Ap(), 2);
  EXPECT_EQ(e.DensiteP3Av(), 3);
  EXPECT_EQ(e.DensiteP3Ap(), 4);

  ajouterPolygoneBezier(t_polygone_2d({{3, 0}, {3, 1}, {0, 1}}), b);
  ASSERT_EQ(b.Count(), 3);
  attendreJoint(b);
  attendrePoint(b.GetPoint(1), {0, 1});
  EXPECT_EQ(b.GET_element(2)->DensiteP0Av(), 0);

  ajouterPolygoneBezier(t_polygone_2d({{5, 5}}), b);
  EXPECT_EQ(b.Count(), 3);
  EXPECT_THROW(ajouterPolygoneBezier(t_polygone_2d({{0, 1}, {1, 1}, {kNaN, 0}}), b), std::invalid_argument);
  EXPECT_EQ(b.Count(), 3);
  EXPECT_THROW(ajouterSegmentBezier({0, 0}, {kNaN, 0}, b), std::invalid_argument);
  EXPECT_EQ(b.Count(), 3);
}

TEST(BezierConstruction, ArcPiecesSpanAtMostOneThirtySecondOfATurn) {
  struct Cas {
    t_vect2 A;
    t_vect2 B;
    int pieces;
  };
  // Counter-clockwise sweeps about (1, 1) of a quarter and a half (a float
  // pi is just over pi: one piece more), and of nearly a whole turn.
  const t_vect2 C{1, 1};
  const Cas cas[] = {{{2, 1}, {1, 2}, 9},
                     {{2, 1}, {0, 1}, 17},
                     {{2, 1}, {1 + std::cos(-0.01f), 1 + std::sin(-0.01f)}, 32}};
  for (const Cas& c : cas) {
    for (const bool sens : {true, false}) {
      t_bezier b;
      ASSERT_TRUE(ajouterArcBezier(C, c.A, c.B, sens, true, b));
      ASSERT_EQ(b.Count(), c.pieces);
      attendreJoint(b);
      attendrePoint(b.GetPoint(0), sens ? c.A : c.B, 0.0f);
      attendrePoint(b.GetPoint(1), sens ? c.B : c.A, 0.0f);
      // Handles scale with the sweep, not with its tangent: within a few
      // 1e-4 of the true circle.
      attendreSurCercle(b, C, 1.0f, 4e-4f);
      for (int i = 0; i < b.Count(); ++i) {
        const t_element_bezier& e = *b.GET_element(i);
        const t_vect2 u = {e.GetPoint(0).x - C.x, e.GetPoint(0).y - C.y};
        const t_vect2 v = {e.GetPoint(3).x - C.x, e.GetPoint(3).y - C.y};
        const float balayage = std::acos(std::clamp(u.x * v.x + u.y * v.y, -1.0f, 1.0f));
        EXPECT_LE(balayage, 2 * kPi / 32 + 1e-5f);
        // The handle leaves along the sense of travel.
        const t_vect2 h = {e.GetPoint(1).x - e.GetPoint(0).x, e.GetPoint(1).y - e.GetPoint(0).y};
        EXPECT_GT((u.x * h.y - u.y * h.x) * (sens ? 1 : -1), 0.0f);
      }
    }
  }
}

TEST(BezierConstruction, ArcBeforeThePathAndArcsOfUnequalRadii) {
  t_bezier b;
  ajouterSegmentBezier({0, 1}, {0, 2}, b);
  // The quarter from (1, 0) to (0, 1), run from B to A, put first.
  ASSERT_TRUE(ajouterArcBezier({0, 0}, {1, 0}, {0, 1}, false, false, b));
  ASSERT_EQ(b.Count(), 10);
  attendrePoint(b.GetPoint(0), {0, 1}, 0.0f);
  attendrePoint(b.GET_element(8)->GetPoint(3), {1, 0}, 0.0f);
  EXPECT_TRUE(b.GET_element(9)->Segment());

  // B a little off A's radius: the pieces still join, the last ends on B.
  t_bezier c;
  ASSERT_TRUE(ajouterArcBezier({0, 0}, {1, 0}, {-1.01f, 0}, true, true, c));
  attendreJoint(c);
  attendrePoint(c.GetPoint(1), {-1.01f, 0}, 0.0f);
}

TEST(BezierConstruction, DegenerateArcsAndCircles) {
  t_bezier b;
  ajouterSegmentBezier({0, 0}, {1, 0}, b);
  // No radius: refused, the path as it was.
  EXPECT_FALSE(ajouterArcBezier({1, 1}, {1, 1}, {2, 1}, true, true, b));
  EXPECT_FALSE(ajouterArcBezier({1, 1}, {2, 1}, {1, 1}, true, true, b));
  EXPECT_FALSE(ajouterCercleBezier({1, 1}, {1, 1}, b));
  EXPECT_EQ(b.Count(), 1);
  EXPECT_THROW(ajouterArcBezier({0, 0}, {1, kNaN}, {0, 1}, true, true, b), std::invalid_argument);
  EXPECT_THROW(ajouterCercleBezier({kNaN, 0}, {0, 1}, b), std::invalid_argument);
  EXPECT_EQ(b.Count(), 1);

  // A and B in the same direction from C: one element, handles of no length.
  t_bezier c;
  ASSERT_TRUE(ajouterArcBezier({0, 0}, {1, 0}, {2, 0}, true, true, c));
  ASSERT_EQ(c.Count(), 1);
  const t_element_bezier& e = *c.GET_element(0);
  attendrePoint(e.GetPoint(1), e.GetPoint(0), 0.0f);
  attendrePoint(e.GetPoint(2), e.GetPoint(3), 0.0f);
  attendrePoint(e.GetPoint(3), {2, 0}, 0.0f);
}

TEST(BezierConstruction, CircleOfFourQuarters) {
  t_bezier b;
  b.SetFerme(false);
  ASSERT_TRUE(ajouterCercleBezier({2, 3}, {2 + 0.6f, 3 + 0.8f}, b));
  ASSERT_EQ(b.Count(), 4);
  EXPECT_FALSE(b.ferme());
  // Whatever the given point, the circle starts on its leftmost point and
  // turns clockwise.
  attendrePoint(b.GetPoint(0), {1, 3});
  attendrePoint(b.GET_element(0)->GetPoint(3), {2, 4});
  attendrePoint(b.GET_element(1)->GetPoint(3), {3, 3});
  attendrePoint(b.GET_element(2)->GetPoint(3), {2, 2});
  attendrePoint(b.GetPoint(1), {1, 3});
  attendreJoint(b);
  EXPECT_EQ(b.Polygone().Count(), 4 * 50 + 1);
  // The four-handle circle is within 3e-4 of the true one.
  attendreSurCercle(b, {2, 3}, 1.0f, 3e-4f);
  EXPECT_NEAR(b.surface(), kPi, 2e-3f);
}

TEST(BezierConstruction, ThreePointArcs) {
  // M on either side of the chord: two arcs through M on the circle of
  // centre (1, 0).
  for (const t_vect2 M : {t_vect2{1, -1}, t_vect2{1, 1}}) {
    t_bezier b;
    ajouterArc3PointsBezier({0, 0}, {2, 0}, M, b);
    ASSERT_GT(b.Count(), 2);
    attendreJoint(b);
    attendrePoint(b.GetPoint(0), {0, 0}, 0.0f);
    attendrePoint(b.GetPoint(1), {2, 0}, 1e-6f);
    attendreSurCercle(b, {1, 0}, 1.0f, 4e-4f);
    bool passeParM = false;
    for (int i = 0; i < b.Count(); ++i) passeParM = passeParM || distance(b.GET_element(i)->GetPoint(3), M) < 1e-5f;
    EXPECT_TRUE(passeParM);
  }
  // M right above B: the quotient of the straightness test is undefined; the
  // arcs are still built, and finite.
  t_bezier b;
  ajouterArc3PointsBezier({0, 0}, {2, 0}, {2, 1}, b);
  ASSERT_GT(b.Count(), 1);
  attendreJoint(b);
  attendrePoint(b.GetPoint(1), {2, 0}, 1e-5f);
  for (const t_vect2& p : b.Polygone()) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST(BezierConstruction, ThreePointArcOfAlignedPointsIsOneStraightElement) {
  struct Cas {
    t_vect2 A;
    t_vect2 B;
    t_vect2 M;
  };
  const Cas cas[] = {
      {{0, 0}, {2, 0}, {1, 0}},         // M between
      {{0, 0}, {2, 2}, {3, 3}},         // M beyond B
      {{0, 0}, {2, 0}, {1, 1e-6f}},     // within 1e-5 of the chord's length
      {{1, 1}, {1, 1}, {2, 2}},         // A and B together
  };
  for (const Cas& c : cas) {
    t_bezier b;
    ajouterArc3PointsBezier(c.A, c.B, c.M, b);
    ASSERT_EQ(b.Count(), 1);
    EXPECT_TRUE(b.GET_element(0)->Segment());
    attendrePoint(b.GetPoint(0), c.A, 0.0f);
    attendrePoint(b.GetPoint(1), c.B, 0.0f);
  }
}

TEST(BezierConstruction, TangentElementLeavesAlongTheLastHandle) {
  t_bezier b;
  ajouterSegmentBezier({0, 0}, {1, 0}, b);
  ajouterElementTangentBezier({2, 1}, b);
  ASSERT_EQ(b.Count(), 2);
  const t_element_bezier& e = *b.GET_element(1);
  EXPECT_FALSE(e.Segment());
  attendrePoint(e.GetPoint(0), {1, 0});
  // Along +x for a third of the distance to Q.
  attendrePoint(e.GetPoint(1), {1 + std::sqrt(2.0f) / 3, 0});
  attendrePoint(e.GetPoint(3), {2, 1});
  // P2 = E + 2/3 (Q - E) + (P1 - foot of P1 on E Q).
  const float s = std::sqrt(2.0f) / 3;
  attendrePoint(e.GetPoint(2), {1 + 2.0f / 3 + s / 2, 2.0f / 3 - s / 2});

  // From an empty path: from (0, 0), with no direction to follow.
  t_bezier vide;
  ajouterElementTangentBezier({3, 0}, vide);
  ASSERT_EQ(vide.Count(), 1);
  attendrePoint(vide.GetPoint(0), {0, 0});
  attendrePoint(vide.GET_element(0)->GetPoint(1), {0, 0});
  attendrePoint(vide.GET_element(0)->GetPoint(2), {2, 0});
  EXPECT_THROW(ajouterElementTangentBezier({kNaN, 0}, vide), std::invalid_argument);
  EXPECT_EQ(vide.Count(), 1);
}

}  // namespace
