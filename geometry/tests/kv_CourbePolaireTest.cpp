/*
 * Pins down the behaviour of t_courbe_spolaire, a smoothed spline through poles, from construction
 * and conversion to evaluation, editing and OpenGL drawing. A node is a pair (t, c): t is the
 * fraction of the chord and c a multiple of vectdir, so the same nodes follow the end points when
 * these move. Control points are addressed by id, 0 and 2 for the ends, 1 for the active point and
 * 10k for the node of pole k. Coefficients and polygons are cached, so many tests read a value
 * before an edit and again after it to show that the cache was dropped.
 */
#include "geometry/curves/kv_CourbePolaire.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/curves/kv_CourbeCubik.h"
#include "geometry/curves/kv_CourbeParabole.h"
#include "geometry/tests/CourbeTestSupport.h"
#include "geometry/tests/GLDessinTestSupport.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/drawing/GLContext.h"

namespace {

using courbetest::expectNear;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A pole is six floats: P[0], P[1] the incoming handle, P[2], P[3] the node, P[4], P[5] the
// outgoing handle. Here all three points lie on the node.
t_pole poleEn(t_vect2 p) { return {{p.x, p.y, p.x, p.y, p.x, p.y}}; }

std::vector<t_pole> poles(std::initializer_list<t_vect2> noeuds) {
  std::vector<t_pole> r;
  for (const t_vect2& n : noeuds) r.push_back(poleEn(n));
  return r;
}

// Reads the nodes alone, P[2] and P[3], so a change to a handle does not show here; tests on
// handles look at ListePoles directly.
std::vector<t_vect2> noeuds(const t_courbe_spolaire& c) {
  std::vector<t_vect2> r;
  for (const t_pole& p : c.ListePoles()) r.push_back({p.P[2], p.P[3]});
  return r;
}

// Chord (0, 0, 0) -> (2, 0, 0), vectdir its plan perpendicular (0, 2, 0):
// the plan point of (t, c) is (2t, 2c).
t_courbe_spolaire courbe(std::initializer_list<t_vect2> n = {{0, 0}, {1, 0}}) {
  t_courbe_spolaire c({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
  c.SetListePoles(poles(n));
  return c;
}

// Four poles: (0, 0), (0.2, 0.1), (0.7, -0.05), (1, 0).
t_courbe_spolaire quatrePoles() { return courbe({{0, 0}, {0.2f, 0.1f}, {0.7f, -0.05f}, {1, 0}}); }

// A curve of another kind: a depth function and, for the Bezier kind, the
// nodes that its ids 10k give.
class CourbeAutre : public t_courbe {
 public:
  // The chord runs 4 units along y and vectdir is its plan perpendicular (-dy, dx) = (-4, 0), of
  // the same length.
  CourbeAutre(t_type_courbe type, std::function<float(float)> c, std::vector<t_vect2> n = {})
      : t_courbe({1, 0, 0}, {1, 4, 0}, {-4, 0, 0}), f_type(type), f_c(std::move(c)), f_noeuds(std::move(n)) {}
  t_type_courbe Gettype_courbe() const override { return f_type; }
  float Creux_a(float t) const override { return f_c(t); }
  // The count comes from the nodes given, so a curve built without them reports 0 control points.
  int GetNbPointsControle() const override { return static_cast<int>(f_noeuds.size()); }
  void Posi_PointControle_adim(int id, t_vect2& p) const override {
    if (id % 10 == 0 && id / 10 < GetNbPointsControle()) p = f_noeuds[static_cast<std::size_t>(id / 10)];
  }
  t_type_courbe f_type;
  std::function<float(float)> f_c;
  std::vector<t_vect2> f_noeuds;
};

}  // namespace

// ---------------------------------------------------------------------------
// Construction, conversion, copies

TEST(CourbeSpolaire, NewCurveIsFlatWithTwoPoles) {
  t_courbe_spolaire c({1, 2, 3}, {5, 2, 3}, {0, 4, 0});
  EXPECT_EQ(c.Gettype_courbe(), t_type_courbe::spolaire);
  EXPECT_EQ(c.GetNbPointsControle(), 2);
  EXPECT_EQ(c.ListePoles()[0], (t_pole{{0, 0, 0, 0, 0, 0}}));
  EXPECT_EQ(c.ListePoles()[1], (t_pole{{1, 0, 1, 0, 1, 0}}));
  EXPECT_EQ(c.Rho(), 0.0f);
  // One object is switched between the two settings, as each evaluates its own spline and both
  // have to be flat.
  for (const bool parametree : {false, true}) {
    c.SetCourbeParametree(parametree);
    for (int i = 0; i <= 10; ++i) EXPECT_EQ(c.Creux_a(i / 10.0f), 0.0f) << parametree << " " << i;
    const t_polygone_3d& poly = c.GetPolygone3d();
    // The polygon has 51 points for 50 equal steps, point i being at i / 50. Later tests rely on
    // this: index 10 is t = 0.2 and index 25 is t = 0.5.
    ASSERT_EQ(poly.Count(), 51);
    expectNear(poly[0], c.Point1(), 1e-6f);
    expectNear(poly[50], c.Point2(), 1e-6f);
  }
  // With every depth equal there is no real maximum, and the answer is the middle of the chord.
  EXPECT_EQ(c.Creux_max(), (t_vect2{0.5f, 0.0f}));
}

TEST(CourbeSpolaire, ConvertedFromTheKindsWithATopPoint) {
  t_courbe_parabolik p({1, 0, 0}, {1, 4, 0}, {-4, 0, 0});
  // set_vapo takes the depth first and then the abscissa, while the node expected below, (0.3,
  // 0.1), has the abscissa first.
  p.set_vapo(0.1f, 0.3f);
  t_courbe_cubik k({1, 0, 0}, {1, 4, 0}, {-4, 0, 0});
  k.set_vapo(-0.05f, 0.6f);
  // The second top point has a negative depth, which must keep its sign through the conversion.
  const std::pair<const t_courbe*, t_vect2> cas[] = {{&p, {0.3f, 0.1f}}, {&k, {0.6f, -0.05f}}};
  for (const auto& [source, sommet] : cas) {
    const auto c = t_courbe_spolaire::convertir(*source);
    EXPECT_EQ(c->Point1(), source->Point1());
    EXPECT_EQ(c->Point2(), source->Point2());
    EXPECT_EQ(c->vectdir(), source->vectdir());
    ASSERT_EQ(c->GetNbPointsControle(), 3);
    EXPECT_EQ(c->ListePoles()[1], poleEn(sommet));
    // Rho 0 interpolates: the curve passes through the top and the ends.
    EXPECT_NEAR(c->Creux_a(sommet.x), sommet.y, 1e-6);
    EXPECT_NEAR(c->Creux_a(0), 0.0f, 1e-6);
    EXPECT_NEAR(c->Creux_a(1), 0.0f, 1e-6);
  }
}

TEST(CourbeSpolaire, ConvertedFromBezierAndCopiedFromItsOwnKind) {
  // Fewer than three poles: one inner pole at the greatest depth.
  const CourbeAutre bezier2(
      t_type_courbe::bezier, [](float t) { return 0.4f * t * (1 - t); }, {{0, 0}, {1, 0}});
  // The depth 0.4 t (1 - t) is greatest at t = 0.5, where it is 0.4 * 0.25 = 0.1, hence the inner
  // pole (0.5, 0.1).
  auto c = t_courbe_spolaire::convertir(bezier2);
  EXPECT_EQ(noeuds(*c), (std::vector<t_vect2>{{0, 0}, {0.5f, 0.1f}, {1, 0}}));
  EXPECT_EQ(c->ListePoles()[1], poleEn({0.5f, 0.1f}));

  // More: the inner nodes, all three points of each pole on them.
  const CourbeAutre bezier4(
      t_type_courbe::bezier, [](float) { return 0.0f; }, {{0, 0}, {0.25f, 0.1f}, {0.6f, 0.05f}, {1, 0}});
  // The depth function of this source is 0 everywhere, so depths of 0.1 and 0.05 can only have
  // come from its control points, not from sampling it.
  c = t_courbe_spolaire::convertir(bezier4);
  EXPECT_EQ(noeuds(*c), bezier4.f_noeuds);
  EXPECT_EQ(c->ListePoles()[2], poleEn({0.6f, 0.05f}));

  t_courbe_spolaire s = quatrePoles();
  s.SetRho(0.25f);
  s.SetCourbeParametree(true);
  // From its own kind the conversion is a full copy, Rho included. recopierValeurs differs: it
  // leaves the Rho of the target alone.
  c = t_courbe_spolaire::convertir(s);
  EXPECT_EQ(c->ListePoles(), s.ListePoles());
  EXPECT_EQ(c->Rho(), 0.25f);
  EXPECT_TRUE(c->CourbeParametree());

  // A kind with no conversion raises an exception rather than giving back a null pointer or a flat
  // curve.
  EXPECT_THROW(t_courbe_spolaire::convertir(CourbeAutre(t_type_courbe::polyline, [](float) { return 0.0f; })),
               std::invalid_argument);
}

TEST(CourbeSpolaire, CopiesAreIndependent) {
  t_courbe_spolaire a = quatrePoles();
  a.SetRho(0.1f);
  const float avant = a.Creux_a(0.4f);  // coefficients built before the copy
  const t_courbe_spolaire b(a);
  const std::unique_ptr<t_courbe> g = a.get_copy();
  // Node 1 of the original moves once both copies exist. If poles or coefficients were shared, the
  // depths of b or g at 0.4 would move with it.
  a.Posi_Indep_adim(1, 1, 0.3f, 0.3f);
  EXPECT_EQ(b.Rho(), 0.1f);
  EXPECT_EQ(b.Creux_a(0.4f), avant);
  EXPECT_EQ(g->Creux_a(0.4f), avant);
  EXPECT_NE(a.Creux_a(0.4f), avant);
  // get_copy returns a base class pointer, so the kind is asked for to show that the whole derived
  // object was copied.
  EXPECT_EQ(g->Gettype_courbe(), t_type_courbe::spolaire);
}

TEST(CourbeSpolaire, PoleListsAreCheckedOnTheWayIn) {
  t_courbe_spolaire c = quatrePoles();
  // Refused calls must change nothing. The poles and Rho are compared once, after the whole series
  // of throwing calls.
  const auto avant = c.ListePoles();
  EXPECT_THROW(c.SetListePoles(poles({{0, 0}})), std::invalid_argument);
  EXPECT_THROW(c.SetListePoles(poles({{0, 0}, {0.5f, kNaN}, {1, 0}})), std::invalid_argument);
  EXPECT_THROW(c.Creer_pole(poleEn({kNaN, 0})), std::invalid_argument);
  EXPECT_THROW(c.Insert_pole(5), std::out_of_range);
  EXPECT_THROW(c.Insert_pole(-1), std::out_of_range);
  // Four poles have ranks 0 to 3, so 4 is the first rank that cannot be removed.
  EXPECT_THROW(c.Supprimer_pole(4), std::out_of_range);
  EXPECT_THROW(c.SetRho(std::numeric_limits<float>::infinity()), std::invalid_argument);
  EXPECT_EQ(c.ListePoles(), avant);
  EXPECT_EQ(c.Rho(), 0.0f);

  t_courbe_spolaire d = courbe();
  // Rank 0 does exist, so the refusal is invalid_argument and not out_of_range: it is the count of
  // two that may not shrink.
  EXPECT_THROW(d.Supprimer_pole(0), std::invalid_argument);  // two poles stay
  d.Creer_pole();
  EXPECT_EQ(d.ListePoles().back(), t_pole{});
}

// ---------------------------------------------------------------------------
// Evaluation

TEST(CourbeSpolaire, SmoothingTermLetsTheCurveMissTheNodes) {
  t_courbe_spolaire c = quatrePoles();
  for (const t_vect2& n : noeuds(c)) EXPECT_NEAR(c.Creux_a(n.x), n.y, 2e-6) << n.x;
  // This read fills the polygon cache with the unsmoothed curve. Without it the comparison after
  // SetRho could not reveal a stale polygon.
  const float avant = c.GetPolygone2d_adim()[10].y;

  c.SetRho(0.5f);
  EXPECT_NE(c.GetPolygone2d_adim()[10].y, avant);  // the cache was dropped
  float ecart = 0;
  for (const t_vect2& n : noeuds(c)) {
    const float v = c.Creux_a(n.x);
    ASSERT_TRUE(std::isfinite(v));
    ecart = std::max(ecart, std::abs(v - n.y));
  }
  // The bound is far above the 2e-6 allowed without smoothing, so rounding alone cannot pass for a
  // smoothed curve that misses its nodes.
  EXPECT_GT(ecart, 1e-3f);
  // Four poles give six coefficients, two more than there are poles.
  ASSERT_EQ(c.ListeCoefs().Count(), 6);
}

TEST(CourbeSpolaire, EqualAbscissasWithoutSmoothingGiveAFlatCurve) {
  // The system is singular: every coefficient is 0, no NaN comes out.
  t_courbe_spolaire c = courbe({{0, 0}, {0.5f, 0.1f}, {0.5f, 0.2f}, {1, 0}});
  for (int i = 0; i <= 10; ++i) EXPECT_EQ(c.Creux_a(i / 10.0f), 0.0f) << i;
  for (const float v : c.ListeCoefs()) EXPECT_EQ(v, 0.0f);
  c.SetRho(0.1f);  // smoothing makes it solvable again
  for (int i = 0; i <= 10; ++i) EXPECT_TRUE(std::isfinite(c.Creux_a(i / 10.0f))) << i;
  // SetRho has to drop the zero coefficients of the singular system, otherwise this depth would
  // still be 0.
  EXPECT_NE(c.Creux_a(0.5f), 0.0f);
}

TEST(CourbeSpolaire, ParametrisedCurveRunsThroughTheNodesAtEqualSteps) {
  t_courbe_spolaire c = courbe({{0, 0}, {0.2f, 0.1f}, {1, 0}});
  // The nodes now get the parameters 0, 0.5 and 1 whatever their abscissas, so parameter 0.5 falls
  // on the middle node (0.2, 0.1).
  c.SetCourbeParametree(true);
  expectNear(c.Point_a_adim(0.5f), {0.2f, 0.1f}, 1e-6f);
  EXPECT_NEAR(c.Pos_a(0.5f), 0.2f, 1e-6);
  EXPECT_NEAR(c.Creux_a(0.5f), 0.1f, 1e-6);  // the depth at parameter 0.5, abscissa 0.2
  expectNear(c.Point_a(0.5f), {0.4f, 0.2f, 0}, 1e-6f);
  // The tolerance is 0: the end of the curve has to be exact, not merely close.
  expectNear(c.Point_a_adim(1.0f), {1, 0}, 0);
  const t_polygone_2d& adim = c.GetPolygone2d_adim();
  // Index 25 is parameter 0.5, so the depth is that of the node at abscissa 0.2, not the depth
  // above the middle of the chord.
  EXPECT_NEAR(adim[25].y, 0.1f, 1e-6);  // (t, Creux_a(t)) mixes abscissa and parameter

  c.SetCourbeParametree(false);
  EXPECT_EQ(c.Pos_a(0.5f), 0.5f);
  EXPECT_EQ(c.Point_a_adim(0.5f), (t_vect2{0.5f, c.Creux_a(0.5f)}));
  // The depth 0.1 that parameter 0.5 gave a moment ago now needs abscissa 0.2, because the
  // argument is read as a position along the chord again.
  EXPECT_NEAR(c.Creux_a(0.2f), 0.1f, 1e-6);
  // Both splines can be read whatever the setting.
  expectNear(c.SPolaire_Admin2(0.5f), {0.2f, 0.1f}, 1e-6f);
  // SPolaire_Admin takes an abscissa and gives a depth; SPolaire_Admin2 takes a parameter and
  // gives a point.
  EXPECT_EQ(c.SPolaire_Admin(0.3f), c.Creux_a(0.3f));
}

// ---------------------------------------------------------------------------
// Control points

TEST(CourbeSpolaire, ControlPointPositions) {
  t_courbe_spolaire c = quatrePoles();
  c.Settemps_actif(0.5f);
  const float c05 = c.Creux_a(0.5f);
  // Each case holds the position of an id in (t, c) and in the plan, the second being twice the
  // first for this chord and vectdir. With four poles, ids 2 and 30 name the same place.
  struct Cas {
    int id;
    t_vect2 adim, plan;
  };
  const Cas cas[] = {
      {0, {0, 0}, {0, 0}},          {1, {0.5f, c05}, {1, 2 * c05}},      {2, {1, 0}, {2, 0}},
      {10, {0.2f, 0.1f}, {0.4f, 0.2f}}, {20, {0.7f, -0.05f}, {1.4f, -0.1f}}, {30, {1, 0}, {2, 0}},
  };
  for (const Cas& k : cas) {
    // No case expects (-9, -9), so a call that fails to write its result is noticed.
    t_vect2 p{-9, -9};
    c.Posi_PointControle_adim(k.id, p);
    expectNear(p, k.adim, 1e-6f, "adim " + std::to_string(k.id));
    // Put back to the marker so that the plan check cannot pass on what the first call left
    // behind.
    p = {-9, -9};
    c.Posi_PointControle(k.id, p);
    expectNear(p, k.plan, 1e-6f, "plan " + std::to_string(k.id));
    EXPECT_TRUE(c.IsIdPointControleValide(k.id)) << k.id;
    expectNear(c.Position3DPointControle(k.id), {k.plan.x, k.plan.y, 0}, 1e-6f);
  }
  // Unknown ids are of three sorts: not a multiple of ten and above 2, past the last pole (40 with
  // four poles), and negative. Both position functions must leave the caller's point as it was.
  for (const int id : {3, 5, 11, 15, 40, -10, 7}) {
    t_vect2 p{-9, -9};
    c.Posi_PointControle_adim(id, p);
    c.Posi_PointControle(id, p);
    EXPECT_EQ(p, (t_vect2{-9, -9})) << id;
    EXPECT_FALSE(c.IsIdPointControleValide(id)) << id;
  }
  // The base's list of pole positions: ids 0, 10, 20, then 2.
  t_polygone_2d poly;
  c.FillPolyPtsControles(poly);
  ASSERT_EQ(poly.Count(), 4);
  expectNear(poly[1], {0.4f, 0.2f}, 1e-6f);
  expectNear(poly[3], {2, 0}, 0);
}

TEST(CourbeSpolaire, PlanMovesOfTheEndsRebuildTheFrame) {
  t_courbe_spolaire c({0, 0, 0.5f}, {2, 0, 0.5f}, {0, 0, 1});
  c.Depl_PointControle(0, {0, 1});
  // A plan move carries no z, so the moved end drops from z = 0.5 to 0.
  EXPECT_EQ(c.Point1(), (t_vect3{0, 1, 0}));
  EXPECT_EQ(c.vectdir(), (t_vect3{1, 2, 0}));  // the plan perpendicular of (2, -1)
  // The first and last nodes move the end points too.
  c.Depl_PointControle(10, {4, 1});
  // With two poles, id 10 is the last node and therefore Point2. The chord becomes (4, 0), whose
  // perpendicular is (0, 4).
  EXPECT_EQ(c.Point2(), (t_vect3{4, 1, 0}));
  EXPECT_EQ(c.vectdir(), (t_vect3{0, 4, 0}));
  // The second argument picks the point of the pole: 0 the incoming handle, 1 the node, 2 the
  // outgoing handle. The node of pole 0 is the start of the chord, so Point1 moves.
  c.Posi_Indep(0, 1, 0, 0);
  EXPECT_EQ(c.Point1(), (t_vect3{0, 0, 0}));
  EXPECT_EQ(noeuds(c), (std::vector<t_vect2>{{0, 0}, {1, 0}}));  // the nodes stay
  // Non-dimensional moves of the ends do nothing.
  c.Depl_PointControle_adim(0, {0.5f, 0.5f});
  c.Depl_PointControle_adim(2, {0.5f, 0.5f});
  c.Depl_PointControle_adim(10, {0.5f, 0.5f});
  c.Posi_Indep_adim(0, 1, 0.5f, 0.5f);
  EXPECT_EQ(noeuds(c), (std::vector<t_vect2>{{0, 0}, {1, 0}}));
  EXPECT_EQ(c.Point1(), (t_vect3{0, 0, 0}));
}

TEST(CourbeSpolaire, NodeMovesChangeTheNodeOnlyAndInvalidate) {
  t_courbe_spolaire c = quatrePoles();
  const float avant = c.GetPolygone2d_adim()[25].y;
  c.Depl_PointControle(10, {1, 0.4f});  // plan (1, 0.4) is (0.5, 0.2)
  EXPECT_EQ(noeuds(c)[1], (t_vect2{0.5f, 0.2f}));
  // Both handles keep the values of the old node (0.2, 0.1), although the node itself has gone to
  // (0.5, 0.2).
  EXPECT_EQ(c.ListePoles()[1].P[0], 0.2f);  // handles untouched
  EXPECT_EQ(c.ListePoles()[1].P[5], 0.1f);
  // Index 25 is t = 0.5, right on the moved node, and with Rho 0 the curve passes through it.
  EXPECT_NEAR(c.GetPolygone2d_adim()[25].y, 0.2f, 1e-6);
  EXPECT_NE(c.GetPolygone2d_adim()[25].y, avant);

  c.Depl_PointControle_adim(20, {0.8f, 0.1f});
  EXPECT_EQ(noeuds(c)[2], (t_vect2{0.8f, 0.1f}));
  // Depl_Indep_adim adds to the node, (0.8, 0.1) + (0.1, -0.2) = (0.9, -0.1), whereas
  // Depl_PointControle_adim above takes the new position itself.
  c.Depl_Indep_adim(2, 1, 0.1f, -0.2f);
  expectNear(noeuds(c)[2], {0.9f, -0.1f}, 1e-6f);
  c.Depl_Dep(1, 1, 0.2f, 0.2f);  // plan displacement: (0.1, 0.1) in (t, c)
  expectNear(noeuds(c)[1], {0.6f, 0.3f}, 1e-6f);
  // A handle moves alone, in either plane.
  c.Posi_Indep(1, 0, 0.2f, 0.2f);
  // The plan value 0.2 is divided by the length 2 of the chord and of vectdir, which gives 0.1 for
  // both coordinates.
  EXPECT_EQ(c.ListePoles()[1].P[0], 0.1f);
  EXPECT_EQ(c.ListePoles()[1].P[1], 0.1f);
  c.Posi_Dep_adim(0, 2, 0.3f, 0.05f);  // the first pole's outgoing handle
  EXPECT_EQ(c.ListePoles()[0].P[4], 0.3f);

  // Pole ranks run from 0 to 3 and point numbers from 0 to 2. Outside them these calls throw,
  // unlike the moves by id, which ignore an id they do not know.
  EXPECT_THROW(c.Posi_Indep_adim(4, 1, 0, 0), std::out_of_range);
  EXPECT_THROW(c.Depl_Indep(1, 3, 0, 0), std::out_of_range);
  EXPECT_THROW(c.Posi_Dep(-1, 1, 0, 0), std::out_of_range);
}

TEST(CourbeSpolaire, ActivePointMoves) {
  t_courbe_spolaire c = quatrePoles();
  c.Depl_PointControle(1, {0.5f, 7});  // chord abscissa 0.25, the height does not count
  EXPECT_EQ(c.temps_actif(), 0.25f);
  // In the curve's own frame the first coordinate is already the chord abscissa, so 0.6 is taken
  // as it is and the height 3 is dropped.
  c.Depl_PointControle_adim(1, {0.6f, 3});
  EXPECT_EQ(c.temps_actif(), 0.6f);
}

TEST(CourbeSpolaire, MovesWithoutADefinedResultAreIgnored) {
  t_courbe_spolaire c = quatrePoles();
  // Moves and insertions ignore values that SetListePoles would refuse with an exception. A single
  // snapshot is compared after all of these calls.
  const auto avant = c.ListePoles();
  // Non-finite positions.
  for (const t_vect2 p : {t_vect2{kNaN, 0}, t_vect2{0, std::numeric_limits<float>::infinity()}}) {
    for (const int id : {0, 1, 2, 10}) {
      c.Depl_PointControle(id, p);
      c.Depl_PointControle_adim(id, p);
    }
    c.Posi_Indep(1, 1, p.x, p.y);
    c.Posi_Indep_adim(1, 1, p.x, p.y);
    c.InsererPoint(p, 1);
  }
  c.diviser(kNaN);
  // Ids the curve does not know.
  for (const int id : {3, 15, 40, -10}) {
    c.Depl_PointControle(id, {1, 1});
    c.Depl_PointControle_adim(id, {0.5f, 0.5f});
  }
  EXPECT_EQ(c.ListePoles(), avant);
  EXPECT_EQ(c.Point1(), (t_vect3{0, 0, 0}));
  EXPECT_EQ(c.Point2(), (t_vect3{2, 0, 0}));
  // Nothing in this test sets the active time, so 0.15 is the value a curve has from its creation.
  EXPECT_EQ(c.temps_actif(), 0.15f);

  // vectdir along the chord: a plan point has no (t, c).
  t_courbe_spolaire d({0, 0, 0}, {2, 0, 0}, {1, 0, 0});
  d.SetListePoles(avant);
  d.Depl_PointControle(10, {1, 1});
  d.InsererPoint({1, 1}, 1);
  EXPECT_EQ(d.ListePoles(), avant);

  // A chord of no length in the plan: no chord abscissa.
  t_courbe_spolaire e({1, 1, 0}, {1, 1, 5}, {0, 1, 0});
  // This chord is 5 long in z but a single point in the plan, so projecting (3, 3) on it would
  // divide by zero. The active time has to stay.
  e.Depl_PointControle(1, {3, 3});
  EXPECT_EQ(e.temps_actif(), 0.15f);
}

// ---------------------------------------------------------------------------
// Editing

TEST(CourbeSpolaire, SuppressionOfInnerNodesOnly) {
  struct Cas {
    int id;
    std::vector<t_vect2> reste;
  };
  const std::vector<t_vect2> tous{{0, 0}, {0.2f, 0.1f}, {0.7f, -0.05f}, {1, 0}};
  const Cas cas[] = {
      {0, tous},   {15, tous},  {11, tous}, {30, tous}, {40, tous}, {-10, tous}, {2, tous},
      {10, {{0, 0}, {0.7f, -0.05f}, {1, 0}}}, {20, {{0, 0}, {0.2f, 0.1f}, {1, 0}}},
  };
  for (const Cas& k : cas) {
    t_courbe_spolaire c = quatrePoles();
    // Besides giving the value to compare, this read fills the cache that a removal must drop.
    const float avant = c.GetPolygone2d_adim()[25].y;
    c.suppression_point(k.id);
    EXPECT_EQ(noeuds(c), k.reste) << k.id;
    // The polygon has to change exactly when a node was removed: a refused id leaves the curve
    // alone, and an accepted one must not leave the old polygon in place.
    EXPECT_EQ(c.GetPolygone2d_adim()[25].y == avant, k.reste.size() == tous.size()) << k.id;
  }
  t_courbe_spolaire d = courbe();
  d.suppression_point(10);  // pole 1 is the last one
  EXPECT_EQ(d.GetNbPointsControle(), 2);
}

TEST(CourbeSpolaire, DivisionInsertsAPoleOnTheCurve) {
  // rang is where the new pole lands. Abscissa 0.5 lies between the nodes 0.2 and 0.7 and takes
  // rank 2. The end poles keep their places, so -0.2 still goes to rank 1 and 1.5 to rank 3.
  struct Cas {
    float t;
    int rang;
  };
  // Beyond every inner node: just before the last pole; past the end too.
  const Cas cas[] = {{0.1f, 1}, {0.5f, 2}, {0.8f, 3}, {1.5f, 3}, {-0.2f, 1}};
  for (const Cas& k : cas) {
    t_courbe_spolaire c = quatrePoles();
    // Read before the split, because diviser changes the poles and the curve is then fitted again.
    const float creux = c.Creux_a(k.t);
    c.diviser(k.t);
    ASSERT_EQ(c.GetNbPointsControle(), 5) << k.t;
    EXPECT_EQ(c.ListePoles()[static_cast<std::size_t>(k.rang)], poleEn({k.t, creux})) << k.t;
    // Without smoothing the refitted curve passes through it.
    EXPECT_NEAR(c.Creux_a(k.t), creux, 1e-5) << k.t;
  }
}

TEST(CourbeSpolaire, InsertionAtAPlanPoint) {
  t_courbe_spolaire c = quatrePoles();
  const auto avant = c.ListePoles();
  // Rank 0 or below would put a pole ahead of the start, and such a call does nothing. A rank
  // beyond the last pole throws instead, as checked further down.
  c.InsererPoint({1, 1}, 0);
  c.InsererPoint({1, 1}, -3);
  EXPECT_EQ(c.ListePoles(), avant);

  // The plan point (0.2, 0.1) is (0.1, 0.05) in (t, c), as chord and vectdir are both 2 long.
  c.InsererPoint({0.2f, 0.1f}, 1);
  ASSERT_EQ(c.GetNbPointsControle(), 5);
  const t_pole& p = c.ListePoles()[1];
  // The handles of an inserted pole start on its node, so all three points are compared with the
  // same pair.
  for (int j = 0; j < 3; ++j) {
    EXPECT_NEAR(p.P[2 * j], 0.1f, 1e-7);
    EXPECT_NEAR(p.P[2 * j + 1], 0.05f, 1e-7);
  }
  // Not after the last pole.
  EXPECT_THROW(c.InsererPoint({1, 1}, 5), std::out_of_range);
  EXPECT_EQ(c.GetNbPointsControle(), 5);
  // Rank 4 is that of the last of five poles: the new one goes in front of it and the end moves on
  // to rank 5.
  c.InsererPoint({1.9f, 0}, 4);
  EXPECT_NEAR(noeuds(c)[4].x, 0.95f, 1e-6);
  EXPECT_EQ(noeuds(c)[5], (t_vect2{1, 0}));
}

TEST(CourbeSpolaire, StretchingKeepsTheAbsoluteDepthAndTheOrientation) {
  // a and b are the ends passed to etirer, p1 and p2 the ends expected afterwards.
  struct Cas {
    t_vect3 a, b;
    t_vect3 p1, p2;
  };
  const Cas cas[] = {
      {{0, 0, 0}, {4, 0, 0}, {0, 0, 0}, {4, 0, 0}},
      {{4, 0, 0}, {0, 0, 0}, {0, 0, 0}, {4, 0, 0}},  // against the chord: taken the other way
  };
  for (const Cas& k : cas) {
    t_courbe_spolaire c = quatrePoles();
    const t_vect3 haut = c.Point_a(0.2f);  // depth 0.2 above the chord
    c.etirer(k.a, k.b);
    EXPECT_EQ(c.Point1(), k.p1);
    EXPECT_EQ(c.Point2(), k.p2);
    EXPECT_EQ(c.vectdir(), (t_vect3{0, 4, 0}));
    // The chord grows from 2 to 4, so stored depths are multiplied by 2 / 4 and 0.1 becomes 0.05,
    // handles included. With the new vectdir of length 4 the height is 0.05 * 4 = 0.2, as before.
    EXPECT_EQ(c.ListePoles()[1], poleEn({0.2f, 0.05f}));
    EXPECT_NEAR(c.Point_a(0.2f).y, haut.y, 1e-6);
  }
  // A chord of no length gives no factor: the depths stay.
  t_courbe_spolaire d({1, 1, 0}, {1, 1, 0}, {0, 1, 0});
  d.SetListePoles(quatrePoles().ListePoles());
  d.etirer({0, 0, 0}, {3, 0, 0});
  EXPECT_EQ(d.ListePoles(), quatrePoles().ListePoles());
  // The ends are still moved when the old chord has no length; only the scaling of the depths is
  // left out.
  EXPECT_EQ(d.Point2(), (t_vect3{3, 0, 0}));
  EXPECT_THROW(d.etirer({kNaN, 0, 0}, {1, 0, 0}), std::invalid_argument);
  EXPECT_EQ(d.ListePoles(), quatrePoles().ListePoles());
}

TEST(CourbeSpolaire, ReversalRunsTheSameCurveTheOtherWay) {
  t_courbe_spolaire c({0, 0, 1}, {2, 0, 3}, {0, 2, 0});
  std::vector<t_pole> p = poles({{0, 0}, {0.2f, 0.1f}, {0.7f, -0.05f}, {1, 0}});
  p[1] = {{-0.2f, 0.05f, 0.2f, 0.1f, 0.3f, 0.12f}};  // handles apart from the node
  c.SetListePoles(p);
  const t_courbe_spolaire avant(c);

  c.inverser();
  EXPECT_EQ(c.Point1(), (t_vect3{2, 0, 3}));  // the ends keep their z
  EXPECT_EQ(c.Point2(), (t_vect3{0, 0, 1}));
  EXPECT_EQ(c.vectdir(), (t_vect3{0, -2, 0}));
  // Old node 2 at (0.7, -0.05) becomes node 1 at (1 - 0.7, 0.05). The depth changes sign because
  // vectdir does, which keeps the plan point in place: -0.05 * 2 = 0.05 * -2.
  expectNear(noeuds(c)[1], {0.3f, 0.05f}, 1e-6f);
  // Point by point, not exchanged; t clamped to [0, 1].
  const t_pole& m = c.ListePoles()[2];
  // These are the points of old pole 1 under (t, c) -> (1 - t, -c). Its incoming handle at t =
  // -0.2 would land on 1.2 and is clamped to 1; it stays in P[0], P[1] although the direction has
  // changed.
  const std::array<float, 6> attendu{1.0f, -0.05f, 0.8f, -0.1f, 0.7f, -0.12f};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(m.P[i], attendu[i], 1e-6) << i;
  for (int i = 0; i <= 10; ++i) {
    const float t = i / 10.0f;
    expectNear(c.Point_a(1 - t), avant.Point_a(t), 1e-5f, std::to_string(t));
  }

  c.inverser();
  EXPECT_EQ(c.Point1(), avant.Point1());
  EXPECT_EQ(c.Point2(), avant.Point2());
  EXPECT_EQ(c.vectdir(), avant.vectdir());
  for (std::size_t k = 0; k < 4; ++k) {
    for (std::size_t i = 0; i < 6; ++i) {
      // The clamp loses information: -0.2 became 1 instead of 1.2, and reversing again gives 1 - 1
      // = 0. Every other value comes back.
      const float attendu2 = k == 1 && i == 0 ? 0.0f : avant.ListePoles()[k].P[i];  // the clamped handle
      EXPECT_NEAR(c.ListePoles()[k].P[i], attendu2, 1e-6) << k << " " << i;
    }
  }
}

TEST(CourbeSpolaire, SymmetriesOnTheNodes) {
  struct Cas {
    const char* nom;
    std::function<void(t_courbe&)> op;
    std::vector<t_vect2> depart, attendu;
  };
  // SymPerpAxis takes (t, c) to (1 - t, c) and reverses the order so that abscissas still
  // increase: (0.7, -0.05) becomes node 1 at (0.3, -0.05).
  const std::vector<t_vect2> quatre{{0, 0}, {0.2f, 0.1f}, {0.7f, -0.05f}, {1, 0}};
  // An odd count has a middle node. SymPerpAxis mirrors it from 0.4 to 0.6, while SetSymmetrical
  // puts it on 0.5, keeps the front half and replaces (0.7, -0.05) by (0.8, 0.1), the mirror of
  // (0.2, 0.1).
  const std::vector<t_vect2> cinq{{0, 0}, {0.2f, 0.1f}, {0.4f, 0.2f}, {0.7f, -0.05f}, {1, 0}};
  const Cas cas[] = {
      {"SymAxis", [](t_courbe& c) { c.SymAxis(); }, quatre, {{0, 0}, {0.2f, -0.1f}, {0.7f, 0.05f}, {1, 0}}},
      {"SymPerpAxis", [](t_courbe& c) { c.SymPerpAxis(); }, quatre, {{0, 0}, {0.3f, -0.05f}, {0.8f, 0.1f}, {1, 0}}},
      {"SymPerpAxis odd", [](t_courbe& c) { c.SymPerpAxis(); }, cinq,
       {{0, 0}, {0.3f, -0.05f}, {0.6f, 0.2f}, {0.8f, 0.1f}, {1, 0}}},
      {"SetSymmetrical odd", [](t_courbe& c) { c.SetSymmetrical(); }, cinq,
       {{0, 0}, {0.2f, 0.1f}, {0.5f, 0.2f}, {0.8f, 0.1f}, {1, 0}}},
      {"SetSymmetrical two poles", [](t_courbe& c) { c.SetSymmetrical(); }, {{0, 0}, {1, 0}}, {{0, 0}, {1, 0}}},
  };
  for (const Cas& k : cas) {
    t_courbe_spolaire c({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
    std::vector<t_pole> p;
    for (const t_vect2& n : k.depart) p.push_back(poleEn(n));
    c.SetListePoles(p);
    k.op(c);
    const std::vector<t_vect2> n = noeuds(c);
    // The sizes must agree before the loop, which indexes both lists with the same i.
    ASSERT_EQ(n.size(), k.attendu.size()) << k.nom;
    for (std::size_t i = 0; i < n.size(); ++i) expectNear(n[i], k.attendu[i], 1e-6f, k.nom);
    EXPECT_EQ(c.ListePoles()[1].P[0], k.depart[1].x) << k.nom;  // handles stay
  }
}

TEST(CourbeSpolaire, PolesTooCloseToTheEndsMoveOntoTheCurve) {
  // Three poles or fewer: nothing, however close.
  t_courbe_spolaire trois = courbe({{0, 0}, {0.01f, 0.01f}, {1, 0}});
  trois.AjusterPointsTropProchesLimites(0.2f);
  EXPECT_EQ(noeuds(trois)[1], (t_vect2{0.01f, 0.01f}));

  // Returns a new curve at each call, so the state before the adjustment can be asked for again
  // after c has changed.
  const auto quatre = [] { return courbe({{0, 0}, {0.02f, 0.01f}, {0.5f, 0.1f}, {1, 0}}); };
  // Far enough for this factor: nothing.
  t_courbe_spolaire c = quatre();
  // Node 1 projects at (0.02 * 0.5 + 0.01 * 0.1) / 0.26, about 0.04 of the way from the start to
  // node 2. That is beyond a factor of 0.01 but short of the 0.1 used next.
  c.AjusterPointsTropProchesLimites(0.01f);
  EXPECT_EQ(noeuds(c), noeuds(quatre()));

  c.AjusterPointsTropProchesLimites(0.1f);
  const std::vector<t_vect2> n = noeuds(c);
  EXPECT_EQ(n[2], (t_vect2{0.5f, 0.1f}));  // the back pole is far from Point2
  // Node 1 lies on the line square to Point1 -> node 2 at a tenth of it...
  t_vect2 q, r, s;
  // Plan positions are compared because a right angle in (t, c) is one in the plan only when chord
  // and vectdir have the same scale.
  c.Posi_PointControle(0, q);
  c.Posi_PointControle(10, r);
  c.Posi_PointControle(20, s);
  const t_vect2 D{s.x - q.x, s.y - q.y};
  EXPECT_NEAR(((r.x - q.x) * D.x + (r.y - q.y) * D.y) / (D.x * D.x + D.y * D.y), 0.1f, 1e-4);
  // ... and on the curve as it was.
  EXPECT_NEAR(n[1].y, quatre().Creux_a(n[1].x), 2e-4);
  // A tenth of the way to node 2 at 0.5 is about 0.05, so node 1 has left 0.02 for a place between
  // these bounds.
  EXPECT_GT(n[1].x, 0.04f);
  EXPECT_LT(n[1].x, 0.06f);

  // The back end the same way.
  t_courbe_spolaire b = courbe({{0, 0}, {0.5f, 0.1f}, {0.99f, 0.01f}, {1, 0}});
  b.AjusterPointsTropProchesLimites(0.1f);
  EXPECT_EQ(noeuds(b)[1], (t_vect2{0.5f, 0.1f}));
  // Seen from the end, node 1 is 0.5 away and a tenth of that is 0.05, which puts node 2 near 0.95
  // instead of 0.99.
  EXPECT_GT(noeuds(b)[2].x, 0.94f);
  EXPECT_LT(noeuds(b)[2].x, 0.96f);
}

TEST(CourbeSpolaire, ValuesCopiedFromAnotherCurve) {
  t_courbe_spolaire c = courbe();
  c.SetRho(0.2f);
  const float avant = c.GetPolygone2d_adim()[10].y;
  t_courbe_spolaire source = quatrePoles();
  source.SetRho(0.7f);
  source.SetCourbeParametree(true);
  c.recopierValeurs(source);
  EXPECT_EQ(c.ListePoles(), source.ListePoles());
  EXPECT_TRUE(c.CourbeParametree());
  // Rho is not among the values copied: c keeps its own 0.2, not the 0.7 of the source.
  EXPECT_EQ(c.Rho(), 0.2f);
  EXPECT_NE(c.GetPolygone2d_adim()[10].y, avant);

  // The same poles again, CourbeParametree unchanged: the caches still follow.
  t_courbe_spolaire d = quatrePoles();
  const float plat = courbe().Creux_a(0.2f);
  t_courbe_spolaire e = courbe();
  // This read fills the cache. CourbeParametree is false on both curves, so the new poles alone
  // must cause the polygon to be rebuilt.
  EXPECT_EQ(e.GetPolygone2d_adim()[10].y, plat);
  e.recopierValeurs(d);
  EXPECT_NEAR(e.GetPolygone2d_adim()[10].y, 0.1f, 1e-6);

  // From itself: nothing lost.
  d.recopierValeurs(d);
  // A copy that emptied its own list before reading the source would lose the poles here.
  EXPECT_EQ(d.ListePoles(), quatrePoles().ListePoles());

  // From another kind: only CourbeParametree.
  t_courbe_parabolik p({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
  p.SetCourbeParametree(true);
  d.recopierValeurs(p);
  EXPECT_TRUE(d.CourbeParametree());
  EXPECT_EQ(d.ListePoles(), quatrePoles().ListePoles());
}

// ---------------------------------------------------------------------------
// Drawing of the control points (offscreen OpenGL)

namespace {

using namespace gltest;

Rgba pixel(const GLPixels& px, int x, int y) { return gltest::pixel(px, {x, y}); }

// The last name of a hit is the innermost one on the OpenGL name stack, the one of the point
// itself. Hits without names are skipped because back() needs a non-empty list.
std::vector<unsigned int> noms(const std::vector<GLSelectionHit>& hits) {
  std::vector<unsigned int> r;
  for (const GLSelectionHit& h : hits)
    if (!h.names.empty()) r.push_back(h.names.back());
  return r;
}

t_mat44 identite() { return matriceTranslation({0, 0, 0}); }

struct CourbeSpolaireDessin : ::testing::Test {
  CourbeSpolaireDessin() {
    // One unit is one pixel, so plan coordinates can be read as pixel positions.
    gl.setOrthographic(0, kTaille, 0, kTaille);
    gl.clear(0, 0, 0);
  }
  // Chord from pixel (8, 8) to pixel (56, 8), 48 pixels; node 1 on pixel
  // (32, 32), node 2 on pixel (44, 20).
  static t_courbe_spolaire courbePixels() {
    // The half units aim at pixel centres. Node 1 is at 8.5 + 0.5 * 48 = 32.5 on both axes, pixel
    // 32; node 2 is at 8.5 + 36 = 44.5 and 8.5 + 12 = 20.5.
    t_courbe_spolaire c({8.5f, 8.5f, 0}, {56.5f, 8.5f, 0}, {0, 48, 0});
    c.SetListePoles(poles({{0, 0}, {0.5f, 0.5f}, {0.75f, 0.25f}, {1, 0}}));
    return c;
  }
  // Members are built before the constructor body runs, so the context exists when the body makes
  // its first calls on it.
  OffscreenGLContext gl{kTaille, kTaille};
};

}  // namespace

TEST_F(CourbeSpolaireDessin, PlanPointsColoursAndPlaces) {
  const t_courbe_spolaire c = courbePixels();
  // Names are the base 100 plus the id, so the selected name 110 is node 1.
  c.glDessinerPoints_vuePlan(identite(), 100, t_dessin::tout, 110);
  GLPixels px = gl.readPixels();
  EXPECT_EQ(pixel(px, 8, 8), kBlanc);
  EXPECT_EQ(pixel(px, 56, 8), kBleu);
  EXPECT_EQ(pixel(px, 32, 32), kCyan);  // selected
  EXPECT_EQ(pixel(px, 44, 20), kBleu);
  EXPECT_EQ(compterCouleur(px, kNoir), kTaille * kTaille - 4);  // points only, no lines
  // OpenGL keeps the current colour until it is changed, so what the drawing leaves behind, blue,
  // carries over to whatever is drawn next.
  GLfloat couleur[4] = {};
  glGetFloatv(GL_CURRENT_COLOR, couleur);
  EXPECT_EQ(couleur[0], 0.0f);
  EXPECT_EQ(couleur[1], 0.0f);
  EXPECT_EQ(couleur[2], 1.0f);

  gl.clear(0, 0, 0);
  // The matrix lifts everything by 10 pixels, row 32 to row 42. The selected name -1 matches no
  // point, so node 1 is blue this time.
  c.glDessinerPoints_vuePlan(matriceTranslation({0, 10, 0}), 100, t_dessin::tout, -1);
  px = gl.readPixels();
  EXPECT_EQ(pixel(px, 32, 42), kBleu);
  EXPECT_EQ(pixel(px, 8, 18), kBlanc);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CourbeSpolaireDessin, NamesInTheirOrderForEachChoice) {
  const t_courbe_spolaire c = courbePixels();
  // The last node goes by the name of the end, 102, so 130 does not occur. pas_ext leaves out both
  // ends and pas_ext_2 only the second one.
  struct Cas {
    t_dessin dessin;
    std::vector<unsigned int> attendus;
  };
  const Cas cas[] = {
      {t_dessin::tout, {100, 102, 110, 120}},           {t_dessin::que_les_autres, {100, 102, 110, 120}},
      {t_dessin::pas_les_autres, {100, 102, 110, 120}}, {t_dessin::pas_ext, {110, 120}},
      {t_dessin::pas_ext_2, {100, 110, 120}},           {t_dessin::pas_points, {}},
  };
  for (const Cas& k : cas) {
    EXPECT_EQ(noms(gl.selectNames([&] { c.glDessinerPoints_vuePlan(identite(), 100, k.dessin, -1); })), k.attendus)
        << static_cast<int>(k.dessin);
    // Non-dimensional points lie within one unit of the window's corner, still inside the view, so
    // selection finds the same names.
    EXPECT_EQ(noms(gl.selectNames([&] { c.glDessinerPoints_vuePlan_adim(100, k.dessin, -1); })), k.attendus)
        << static_cast<int>(k.dessin);
  }
}

TEST_F(CourbeSpolaireDessin, NonDimensionalPointsUntransformed) {
  // Depth 0 on the middle of row 32, whatever the rounding of c(0).
  gl.setOrthographic(0, 1, -0.5 - 0.5 / kTaille, 0.5 - 0.5 / kTaille);
  t_courbe_spolaire c = courbePixels();
  c.SetListePoles(poles({{0, 0}, {0.5f, 0.25f}, {1, 0}}));
  c.glDessinerPoints_vuePlan_adim(0, t_dessin::tout, 10);
  const GLPixels px = gl.readPixels();
  // The view is 1 high over 64 rows with depth 0 on row 32, so depth 0.25 is 16 rows higher, on
  // row 48.
  EXPECT_EQ(pixel(px, 32, 48), kCyan);
  EXPECT_EQ(pixel(px, 0, 32), kBlanc);
  EXPECT_EQ(compterCouleur(px, kNoir), kTaille * kTaille - 2);  // (1, 0) lies on the right edge
}
