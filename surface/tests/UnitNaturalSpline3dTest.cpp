/*
 * Checks the cubic spline through 3D points against coefficients and points worked out by hand,
 * and against the plane spline for points with z = 0. Each test fills a spline from a list, then
 * reads it through Point_a, whose parameter runs from 0 at the first knot to 1 at the last, or
 * through the coefficients B, C and D. The remaining tests cover short or empty lists, parameters
 * outside the knots, a second fill of the same object and input that gets no coefficients. The two
 * helpers and the three-point arc kArc are shared by the tests.
 */
#include "surface/shape/UnitNaturalSpline3d.h"

#include "geometry/splines/UnitNaturalSpline2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Type = BoundaryNaturalSplineType;

// The tolerance is absolute and applies to each coordinate, not to the distance between the
// points.
void attendreProche(const t_vect3& a, const t_vect3& b, float tol, const std::string& quoi) {
  EXPECT_NEAR(a.x, b.x, tol) << quoi;
  EXPECT_NEAR(a.y, b.y, tol) << quoi;
  EXPECT_NEAR(a.z, b.z, tol) << quoi;
}

t_liste_vect3 liste(const std::vector<t_vect3>& v) {
  t_liste_vect3 l;
  for (const t_vect3& p : v) l.ajouter(p);
  return l;
}

// Symmetric about x = 1 with two equal chords, so the middle knot falls at t = 0.5 and the
// expected values can be worked out by hand.
const std::vector<t_vect3> kArc{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};

TEST(T_NaturalSpline3d, ThreePointsFreeAndClamped) {
  // On the first free segment y = 3t - 4t^3, so t = 0.25 gives 0.75 - 0.0625 = 0.6875. Clamped, y
  // = t + 8t^2 - 12t^3, which gives 0.25 + 0.5 - 0.1875 = 0.5625.
  struct {
    Type type;
    float t;
    t_vect3 attendu;
  } cas[] = {
      {Type::BT_FREE, 0.25f, {0.5f, 0.6875f, 0}},      {Type::BT_FREE, 0.5f, {1, 1, 0}},
      {Type::BT_FREE, 0.75f, {1.5f, 0.6875f, 0}},      {Type::BT_CLAMPED, 0.25f, {0.40625f, 0.5625f, 0}},
      {Type::BT_CLAMPED, 0.75f, {1.59375f, 0.5625f, 0}}, {Type::BT_CLAMPED, 0.5f, {1, 1, 0}},
  };
  for (const auto& c : cas) {
    T_NaturalSpline3d s(c.type);
    EXPECT_FALSE(s.EstOk());
    s.RemplirAvec(liste(kArc));
    EXPECT_TRUE(s.EstOk());
    attendreProche(s.Point_a(c.t), c.attendu, 1e-5f, "t = " + std::to_string(c.t));
  }
  T_NaturalSpline3d libre(Type::BT_FREE);
  libre.RemplirAvec(liste(kArc));
  // Coefficients are per unit of t, not per segment: x goes from 0 to 1 over half the range, hence
  // a slope of 2.
  attendreProche(libre.B(0), {2, 3, 0}, 1e-5f, "B0");
  attendreProche(libre.C(1), {0, -6, 0}, 1e-5f, "C1");
  attendreProche(libre.D(0), {0, -4, 0}, 1e-5f, "D0");
  // A free end has no curvature, so the first and last C are exactly zero.
  EXPECT_EQ(libre.C(0), (t_vect3{0, 0, 0}));
  EXPECT_EQ(libre.C(2), (t_vect3{0, 0, 0}));
  T_NaturalSpline3d encastree(Type::BT_CLAMPED);
  encastree.RemplirAvec(liste(kArc));
  attendreProche(encastree.B(0), {1, 1, 0}, 1e-6f, "clamped B0 is the first chord");
}

TEST(T_NaturalSpline3d, CollinearPointsGiveTheLine) {
  T_NaturalSpline3d s(Type::BT_FREE);
  s.RemplirAvec(liste({{0, 0, 0}, {1, 2, 3}, {2, 4, 6}}));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(s.D(i), (t_vect3{0, 0, 0}));
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s.C(i), (t_vect3{0, 0, 0}));
  for (const float t : {0.1f, 0.4f, 0.9f}) attendreProche(s.Point_a(t), {2 * t, 4 * t, 6 * t}, 1e-5f, "line");
}

TEST(T_NaturalSpline3d, ParameterOutsideTheKnots) {
  T_NaturalSpline3d s(Type::BT_FREE);
  s.RemplirAvec(liste({{0, 0, 0}, {1, 1, 0.5f}, {2, 0, 1}, {3, 2, 0}}));
  // With three knots or more the parameter is held to the range, and NaN counts as the end; two
  // points behave differently, as the next test shows.
  EXPECT_EQ(s.Point_a(-1), (t_vect3{0, 0, 0}));
  EXPECT_EQ(s.Point_a(1.5f), s.Point_a(1));
  EXPECT_EQ(s.Point_a(std::numeric_limits<float>::quiet_NaN()), s.Point_a(1));
  attendreProche(s.Point_a(1), {3, 2, 0}, 1e-5f, "end");
}

TEST(T_NaturalSpline3d, FewPoints) {
  T_NaturalSpline3d s(Type::BT_FREE);
  s.RemplirAvec(liste({{1, 2, 3}, {2, 4, 7}}));
  // 1 + 2 * 1 = 3, 2 + 2 * 2 = 6 and 3 + 2 * 4 = 11.
  EXPECT_EQ(s.Point_a(2), (t_vect3{3, 6, 11}));  // the line goes on past t = 1
  EXPECT_EQ(s.Point_a(-1), (t_vect3{0, 0, -1}));
  s.RemplirAvec(liste({{1, 2, 3}}));
  // A single point is a valid fit: a constant curve, whatever the parameter.
  EXPECT_TRUE(s.EstOk());
  for (const float t : {-1.0f, 0.0f, 0.7f, 3.0f}) EXPECT_EQ(s.Point_a(t), (t_vect3{1, 2, 3}));
  s.RemplirAvec(liste({}));
  EXPECT_FALSE(s.EstOk());
  EXPECT_EQ(s.nbNoeuds(), 0);
  EXPECT_THROW(s.B(0), std::out_of_range);
  for (const float t : {-1.0f, 0.5f, 2.0f}) EXPECT_EQ(s.Point_a(t), (t_vect3{0, 0, 0}));
}

TEST(T_NaturalSpline3d, PlaneFillEqualsSpaceFillAndThePlaneSpline) {
  const std::vector<t_vect2> pts{{0, 0}, {1, 3}, {2, -1}, {4, 0}, {5, 2}};
  for (const Type type : {Type::BT_FREE, Type::BT_CLAMPED}) {
    t_liste_vect2 l2;
    t_liste_vect3 l3;
    for (const t_vect2& p : pts) {
      l2.Ajouter(p);
      l3.ajouter({p.x, p.y, 0});
    }
    T_NaturalSpline3d de2(type), de3(type);
    de2.RemplirAvec(l2);
    de3.RemplirAvec(l3);
    T_NaturalSpline2d plan(type == Type::BT_FREE ? BoundaryNaturalSplineType2::BT2_FREE
                                                 : BoundaryNaturalSplineType2::BT2_CLAMPED);
    plan.RemplirAvec(l2);
    for (int k = 0; k <= 40; ++k) {
      const float t = static_cast<float>(k) / 40;
      // Exact equality: both fills must go through the same arithmetic, not merely agree closely.
      EXPECT_EQ(de2.Point_a(t), de3.Point_a(t)) << t;
      if (k < 40) {  // the plane spline lands on the end point itself
        const t_vect2 p = plan.Point_a(t);
        EXPECT_EQ(de3.Point_a(t), (t_vect3{p.x, p.y, 0})) << t;
      }
    }
  }
}

TEST(T_NaturalSpline3d, RefillLeavesNothingOfThePreviousFit) {
  T_NaturalSpline3d s(Type::BT_FREE);
  s.RemplirAvec(liste({{0, 0, 0}, {1, 5, 0}, {2, -3, 1}, {3, 0, 0}, {4, 4, 4}}));
  const t_polygone_3d& avant = s.GetPolygone3d();
  EXPECT_NEAR(avant.dernier().z, 4, 1e-5f);
  s.RemplirAvec(liste(kArc));
  EXPECT_EQ(s.nbNoeuds(), 3);
  EXPECT_EQ(s.nbSegments(), 2);
  // B has one entry per segment and C one per knot, so the valid indices now end at 1 and 2; the
  // five-point fit had accepted both of these.
  EXPECT_THROW(s.B(2), std::out_of_range);
  EXPECT_THROW(s.C(3), std::out_of_range);
  T_NaturalSpline3d neuf(Type::BT_FREE);
  neuf.RemplirAvec(liste(kArc));
  for (const float t : {0.0f, 0.3f, 0.5f, 0.8f, 1.0f}) EXPECT_EQ(s.Point_a(t), neuf.Point_a(t));
  // The base curve's cached polygon follows the refill.
  EXPECT_NEAR(s.GetPolygone3d().dernier().x, 2, 1e-5f);
  EXPECT_NEAR(s.GetPolygone3d().dernier().z, 0, 1e-5f);
}

TEST(T_NaturalSpline3d, RefusedInput) {
  EXPECT_THROW(T_NaturalSpline3d(Type::BT_CLOSED), std::invalid_argument);
  // A point that is not finite: no coefficients, EstOk false, the knots
  // still evaluate as a polyline instead of spreading NaN over the curve.
  T_NaturalSpline3d s(Type::BT_FREE);
  s.RemplirAvec(liste({{0, 0, 0}, {1, std::numeric_limits<float>::infinity(), 0}, {2, 0, 0}, {3, 0, 0}}));
  EXPECT_FALSE(s.EstOk());
  EXPECT_THROW(s.B(0), std::out_of_range);
  // The four knots lie at 0, 1/3, 2/3 and 1, so 5/6 is halfway along the last segment, between x =
  // 2 and x = 3, clear of the infinite point.
  attendreProche(s.Point_a(5.0f / 6), {2.5f, 0, 0}, 1e-5f, "polyline");
}

}  // namespace
