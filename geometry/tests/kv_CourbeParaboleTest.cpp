/*
 * Checks the parabolic curve through its public interface: depth along the chord, control points,
 * moves, reversal, stretching, copies and conversion. A curve is two ends, a depth direction
 * vectdir and the pair Va (depth of the top) and Po (its position along the chord), and the tests
 * change some of these and compare the rest with values worked out by hand. The tests build their
 * own curves, so they can run in any order; within a test, successive calls often continue from
 * the state left by the previous one.
 */
#include "geometry/curves/kv_CourbeParabole.h"

#include "geometry/tests/CourbeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Chord (0, 0, 0) -> (2, 0, 0), vectdir its plan perpendicular (0, 2, 0).
t_courbe_parabolik parabole(float va, float po) {
  // With a chord and a vectdir both 2 long, plan coordinates are twice the non-dimensional ones:
  // va 0.1 and po 0.3 put the top at (0.6, 0.2).
  t_courbe_parabolik c({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
  c.set_vapo(va, po);
  return c;
}

using courbetest::CourbeAutre;
using courbetest::expectNear;

// The conversions here start from a curve on a chord along +y.
CourbeAutre autreSurCordeY(t_type_courbe type, std::function<float(float)> c) {
  // vectdir is the plan perpendicular (-dy, dx) of the chord (0, 4), so a positive depth goes
  // towards -x.
  return {type, std::move(c), {1, 0, 0}, {1, 4, 0}, {-4, 0, 0}};
}

}  // namespace

TEST(CourbeParabolik, NewCurveLiesOnItsChord) {
  const t_courbe_parabolik c({1, 1, 0}, {3, 1, 0}, {0, 2, 0});
  EXPECT_EQ(c.Gettype_courbe(), t_type_courbe::parabolik);
  EXPECT_EQ(c.GetVa(), 0.0f);
  EXPECT_EQ(c.GetPo(), 0.5f);
  // Exact equality is meant: with Va at 0 the depth must be a true zero, not a rounding remainder.
  for (int i = 0; i <= 10; ++i) EXPECT_EQ(c.Creux_a(i / 10.0f), 0.0f);
  EXPECT_EQ(c.Creux_max(), (t_vect2{0.5f, 0.0f}));
  EXPECT_EQ(c.GetNbPointsControle(), 3);
}

TEST(CourbeParabolik, TwoParabolasMeetingAtTheTop) {
  const t_courbe_parabolik c = parabole(0.1f, 0.3f);
  EXPECT_NEAR(c.Creux_a(0.3f), 0.1f, 1e-7);
  // Halfway up the left parabola: 0.1 * (1 - (1 - 0.15 / 0.3)^2) = 0.1 * 0.75 = 0.075.
  EXPECT_NEAR(c.Creux_a(0.15f), 0.075f, 1e-7);
  EXPECT_NEAR(c.Creux_a(0.0f), 0.0f, 1e-7);
  EXPECT_NEAR(c.Creux_a(1.0f), 0.0f, 1e-7);
  // Zero slope on both sides of the top.
  const float h = 1e-3f;
  // The tolerance leaves room for the curvature: on the steeper left side the difference quotient
  // is about 0.1 * h / 0.3^2 = 1.1e-3, not exactly 0.
  EXPECT_NEAR((c.Creux_a(0.3f + h) - c.Creux_a(0.3f)) / h, 0.0f, 2e-3);
  EXPECT_NEAR((c.Creux_a(0.3f) - c.Creux_a(0.3f - h)) / h, 0.0f, 2e-3);
  // The 3D top point: chord point plus depth times vectdir.
  expectNear(c.Point_a(0.3f), {0.6f, 0.2f, 0}, 1e-6);
  const t_vect2 m = c.Creux_max();
  EXPECT_NEAR(m.x, 0.3f, 1e-6);
  EXPECT_NEAR(m.y, 0.1f, 1e-6);

  // A top position outside (0, 1) gives a straight curve.
  for (const float po : {0.0f, 1.0f, -0.5f, 1.5f}) {
    // At Po = 0 or 1 one of the two parabolas has no width, so its formula would divide by zero;
    // the flat result avoids that.
    const t_courbe_parabolik s = parabole(0.1f, po);
    for (int i = 0; i <= 10; ++i) EXPECT_EQ(s.Creux_a(i / 10.0f), 0.0f) << po;
  }
}

TEST(CourbeParabolik, ControlPointPositions) {
  t_courbe_parabolik c = parabole(0.1f, 0.3f);
  // Id 7 is the active point, which rides on the curve at this parameter. It is valid although
  // GetNbPointsControle counts just the three ids 0 to 2.
  c.Settemps_actif(0.5f);
  struct Cas {
    int id;
    t_vect2 adim, plan;
  };
  const Cas cas[] = {
      {0, {0, 0}, {0, 0}},
      {1, {0.3f, 0.1f}, {0.6f, 0.2f}},
      {2, {1, 0}, {2, 0}},
      {7, {0.5f, c.Creux_a(0.5f)}, {1.0f, 2 * c.Creux_a(0.5f)}},
  };
  for (const Cas& k : cas) {
    // The 9s are marks that no expected position contains, so an output left unwritten shows up.
    t_vect2 a{9, 9};
    t_vect2 p{9, 9};
    c.Posi_PointControle_adim(k.id, a);
    c.Posi_PointControle(k.id, p);
    EXPECT_NEAR(a.x, k.adim.x, 1e-6) << k.id;
    EXPECT_NEAR(a.y, k.adim.y, 1e-6) << k.id;
    EXPECT_NEAR(p.x, k.plan.x, 1e-6) << k.id;
    EXPECT_NEAR(p.y, k.plan.y, 1e-6) << k.id;
    EXPECT_TRUE(c.IsIdPointControleValide(k.id));
  }
  // Unknown ids leave the output as it was.
  for (const int id : {3, 4, 5, 6, 8, 10}) {
    t_vect2 a{9, 9};
    t_vect2 p{9, 9};
    c.Posi_PointControle_adim(id, a);
    c.Posi_PointControle(id, p);
    EXPECT_EQ(a, (t_vect2{9, 9}));
    EXPECT_EQ(p, (t_vect2{9, 9}));
    EXPECT_FALSE(c.IsIdPointControleValide(id));
  }
}

TEST(CourbeParabolik, NonDimensionalMoves) {
  struct Cas {
    int id;
    t_vect2 cible;
    float va, po, actif;
  };
  // The last three columns are the expected Va, Po and active time, starting from 0.1, 0.3 and
  // 0.15. Only the position is clamped, the depth is taken as given. Id 7 uses the x of its target
  // and drops the y, hence the 5. Id 0 has a position but does not move here, since the ends are
  // fixed at (0, 0) and (1, 0) in these coordinates.
  const Cas cas[] = {
      {1, {0.4f, 0.2f}, 0.2f, 0.4f, 0.15f},
      {1, {1.3f, 0.2f}, 0.2f, 1.0f, 0.15f},   // position clamped to 1
      {1, {-0.2f, -0.1f}, -0.1f, 0.0f, 0.15f}, // and to 0
      {7, {0.6f, 5.0f}, 0.1f, 0.3f, 0.6f},
      {3, {0.6f, 0.5f}, 0.1f, 0.3f, 0.15f},    // unknown: nothing
      {0, {0.6f, 0.5f}, 0.1f, 0.3f, 0.15f},
      {1, {NAN, 0.5f}, 0.1f, 0.3f, 0.15f},     // no position: nothing
  };
  for (const Cas& k : cas) {
    t_courbe_parabolik c = parabole(0.1f, 0.3f);
    c.Depl_PointControle_adim(k.id, k.cible);
    EXPECT_FLOAT_EQ(c.GetVa(), k.va) << k.id;
    EXPECT_FLOAT_EQ(c.GetPo(), k.po) << k.id;
    EXPECT_FLOAT_EQ(c.temps_actif(), k.actif) << k.id;
    EXPECT_EQ(c.Point1(), (t_vect3{0, 0, 0}));
  }
}

TEST(CourbeParabolik, PlanMoves) {
  // The top point follows a plan target in chord lengths, whatever the
  // length of vectdir; only its side counts.
  t_courbe_parabolik c({1, 1, 0}, {1, 5, 0}, {-1, 0, 0});
  // From (1, 1) the target is 1 along the 4-long chord and 1 to the side of vectdir: 1 / 4 = 0.25
  // for both. Dividing by the length of vectdir would give a depth of 1.
  c.Depl_PointControle(1, {0, 2});
  EXPECT_NEAR(c.GetPo(), 0.25f, 1e-6);
  EXPECT_NEAR(c.GetVa(), 0.25f, 1e-6);
  // Two along the chord gives 2 / 4 = 0.5; one to the side opposite vectdir gives -0.25.
  c.Depl_PointControle(1, {2, 3});
  EXPECT_NEAR(c.GetPo(), 0.5f, 1e-6);
  EXPECT_NEAR(c.GetVa(), -0.25f, 1e-6);

  // The picking tool's use: a straight auxiliary line and its active point.
  t_courbe_parabolik ligne({0, 0, 0}, {10, 0, 0}, {0, 10, 0});
  // The target is projected on the chord: 3 / 10 = 0.3, and its offset of 2 is lost. The line
  // keeps depth 0, so the active point is (3, 0, 0).
  ligne.Depl_PointControle(7, {3, 2});
  EXPECT_NEAR(ligne.temps_actif(), 0.3f, 1e-6);
  expectNear(ligne.Point_a(ligne.temps_actif()), {3, 0, 0}, 1e-5);

  // End points: moved to (x, y, 0), vectdir rebuilt as the plan perpendicular.
  t_courbe_parabolik e({0, 0, 5}, {2, 0, 5}, {0, 1, 0});
  // The new plan chord (0, 3) gives vectdir (-3, 0, 0); moving the first end to (0, 1) next
  // shortens it to (0, 2) and gives (-2, 0, 0). The moved ends lose their z of 5.
  e.Depl_PointControle(2, {0, 3});
  EXPECT_EQ(e.Point2(), (t_vect3{0, 3, 0}));
  EXPECT_EQ(e.vectdir(), (t_vect3{-3, 0, 0}));
  e.Depl_PointControle(0, {0, 1});
  EXPECT_EQ(e.Point1(), (t_vect3{0, 1, 0}));
  EXPECT_EQ(e.vectdir(), (t_vect3{-2, 0, 0}));
  EXPECT_FLOAT_EQ(e.GetLc(), 2.0f);
}

TEST(CourbeParabolik, PlanMovesIgnoredWithoutAFrame) {
  struct Cas {
    const char* nom;
    t_vect3 p1, p2, v;
  };
  // The frame is judged in plan: the first chord has length 3 but only along z, and the second
  // vectdir has a z part but no component across the chord. Without a side or a length, a target
  // cannot be turned into Va and Po.
  const Cas cas[] = {
      {"no plan chord", {1, 1, 0}, {1, 1, 3}, {0, 1, 0}},
      {"vectdir along the chord", {0, 0, 0}, {2, 0, 0}, {3, 0, 1}},
      {"null vectdir", {0, 0, 0}, {2, 0, 0}, {0, 0, 0}},
  };
  for (const Cas& k : cas) {
    t_courbe_parabolik c(k.p1, k.p2, k.v);
    c.set_vapo(0.1f, 0.3f);
    c.Depl_PointControle(1, {1, 1});
    c.Depl_PointControle(7, {1, 1});
    EXPECT_EQ(c.GetVa(), 0.1f) << k.nom;
    EXPECT_EQ(c.GetPo(), 0.3f) << k.nom;
    EXPECT_EQ(c.temps_actif(), 0.15f) << k.nom;
  }
}

TEST(CourbeParabolik, ReversalRunsTheSameCurveBackwards) {
  t_courbe_parabolik c({1, 2, 0}, {5, 4, 0}, {-2, 4, 0});
  c.set_vapo(0.12f, 0.3f);
  t_courbe_parabolik r(c);
  r.inverser();
  EXPECT_EQ(r.Point1(), c.Point2());
  EXPECT_EQ(r.Point2(), c.Point1());
  // Va and vectdir change sign together, so their product, the offset in space, stays the same:
  // -0.12 * (2, -4) = 0.12 * (-2, 4).
  EXPECT_FLOAT_EQ(r.GetVa(), -0.12f);
  EXPECT_FLOAT_EQ(r.GetPo(), 0.7f);
  // vectdir is again the plan perpendicular of the reversed chord.
  EXPECT_EQ(r.vectdir(), (t_vect3{2, -4, 0}));
  for (int i = 0; i <= 10; ++i) {
    const float t = i / 10.0f;
    expectNear(r.Point_a(t), c.Point_a(1 - t), 2e-6);
  }
  r.inverser();
  EXPECT_EQ(r.Point1(), c.Point1());
  EXPECT_EQ(r.Point2(), c.Point2());
  EXPECT_EQ(r.vectdir(), c.vectdir());
  EXPECT_FLOAT_EQ(r.GetVa(), c.GetVa());
  EXPECT_FLOAT_EQ(r.GetPo(), c.GetPo());

  // A position outside [0, 1] comes back clamped.
  t_courbe_parabolik h = parabole(0.1f, 1.4f);
  h.inverser();
  EXPECT_EQ(h.GetPo(), 0.0f);
}

TEST(CourbeParabolik, StretchKeepsAbsoluteDepthAndOrientation) {
  const t_courbe_parabolik c = parabole(0.1f, 0.4f);  // chord 2, top 0.2 above
  struct Cas {
    const char* nom;
    t_vect3 a, b;
    t_vect3 p1, p2;
  };
  // The new ends are matched to the direction of the old chord, not to argument order, so both
  // cases give the same curve instead of one turned upside down.
  const Cas cas[] = {
      {"same order", {0, 0, 0}, {4, 0, 0}, {0, 0, 0}, {4, 0, 0}},
      {"opposite order", {4, 0, 0}, {0, 0, 0}, {0, 0, 0}, {4, 0, 0}},
  };
  for (const Cas& k : cas) {
    t_courbe_parabolik e(c);
    e.etirer(k.a, k.b);
    EXPECT_EQ(e.Point1(), k.p1) << k.nom;
    EXPECT_EQ(e.Point2(), k.p2) << k.nom;
    // Va is scaled by old length over new, 0.1 * 2 / 4 = 0.05, while vectdir grows to 4: the top
    // stays 0.05 * 4 = 0.2 above the chord.
    EXPECT_FLOAT_EQ(e.GetVa(), 0.05f) << k.nom;
    EXPECT_EQ(e.vectdir(), (t_vect3{0, 4, 0})) << k.nom;
    expectNear(e.Point_a(0.4f), {1.6f, 0.2f, 0}, 1e-6, k.nom);
  }
  // Coincident new ends, or a curve without chord: no factor, depths kept.
  t_courbe_parabolik p(c);
  p.etirer({1, 1, 0}, {1, 1, 0});
  EXPECT_EQ(p.Point1(), (t_vect3{1, 1, 0}));
  EXPECT_EQ(p.Point2(), (t_vect3{1, 1, 0}));
  EXPECT_FLOAT_EQ(p.GetVa(), 0.1f);
  EXPECT_EQ(p.vectdir(), (t_vect3{0, 2, 0}));
  // This starts from the zero-length chord left by the previous call. The usual factor would be 0
  // / 3 = 0 and would flatten the curve for good; the call before would have divided by 0.
  p.etirer({0, 0, 0}, {3, 0, 0});
  EXPECT_FLOAT_EQ(p.GetVa(), 0.1f);
  EXPECT_TRUE(std::isfinite(p.Point_a(0.5f).y));
}

TEST(CourbeParabolik, SymmetryAndCopies) {
  t_courbe_parabolik c = parabole(0.1f, 0.3f);
  // The three calls build on each other: Va goes to -0.1 and stays there, Po goes from 0.3 to 0.7
  // and then to the middle.
  c.SymAxis();
  EXPECT_FLOAT_EQ(c.GetVa(), -0.1f);
  c.SymPerpAxis();
  EXPECT_FLOAT_EQ(c.GetPo(), 0.7f);
  c.SetSymmetrical();
  EXPECT_FLOAT_EQ(c.GetPo(), 0.5f);

  c.SetCourbeParametree(true);
  const auto copie = c.get_copy();
  // The cast to a reference throws if the copy is of another kind, so it also checks the copy's
  // type.
  const auto& p = dynamic_cast<const t_courbe_parabolik&>(*copie);
  EXPECT_FLOAT_EQ(p.GetVa(), -0.1f);
  EXPECT_FLOAT_EQ(p.GetPo(), 0.5f);
  EXPECT_TRUE(p.CourbeParametree());

  t_courbe_parabolik d = parabole(0, 0.5f);
  d.recopierValeurs(parabole(0.2f, 0.6f));
  EXPECT_FLOAT_EQ(d.GetVa(), 0.2f);
  EXPECT_FLOAT_EQ(d.GetPo(), 0.6f);
  // From another kind only the flag is taken.
  CourbeAutre autre = autreSurCordeY(t_type_courbe::bezier, [](float) { return 0.3f; });
  autre.SetCourbeParametree(true);
  d.recopierValeurs(autre);
  EXPECT_TRUE(d.CourbeParametree());
  EXPECT_FLOAT_EQ(d.GetVa(), 0.2f);

  // Nothing to delete, split or insert.
  d.suppression_point(1);
  d.diviser(0.5f);
  d.InsererPoint({1, 1}, 1);
  EXPECT_FLOAT_EQ(d.GetVa(), 0.2f);
  EXPECT_FLOAT_EQ(d.GetPo(), 0.6f);
}

TEST(CourbeParabolik, Conversions) {
  const t_courbe_parabolik source = parabole(0.1f, 0.3f);
  const auto copie = t_courbe_parabolik::convertir(source);
  EXPECT_FLOAT_EQ(copie->GetVa(), 0.1f);
  EXPECT_FLOAT_EQ(copie->GetPo(), 0.3f);

  for (const t_type_courbe type : {t_type_courbe::bezier, t_type_courbe::spolaire}) {
    // The depth is a spike of -0.2 within 1e-4 of 0.62, over a shallow curve reaching just -0.025
    // at mid-chord. The top is found only if the depth is evaluated inside the spike and compared
    // by size, as the values are negative or zero.
    const CourbeAutre autre =
        autreSurCordeY(type, [](float t) { return std::abs(t - 0.62f) < 1e-4f ? -0.2f : -0.1f * t * (1 - t); });
    const auto r = t_courbe_parabolik::convertir(autre);
    EXPECT_EQ(r->Point1(), autre.Point1());
    EXPECT_EQ(r->Point2(), autre.Point2());
    EXPECT_EQ(r->vectdir(), autre.vectdir());
    EXPECT_NEAR(r->GetPo(), 0.62f, 1e-6);
    EXPECT_NEAR(r->GetVa(), -0.2f, 1e-6);
  }
  for (const t_type_courbe type : {t_type_courbe::geodesique, t_type_courbe::polyline2}) {
    EXPECT_THROW(t_courbe_parabolik::convertir(autreSurCordeY(type, [](float) { return 0.0f; })),
                 std::invalid_argument);
  }
}

TEST(CourbeParabolik, SettersRefuseNonFiniteValues) {
  t_courbe_parabolik c = parabole(0.1f, 0.3f);
  EXPECT_THROW(c.SetVa(NAN), std::invalid_argument);
  EXPECT_THROW(c.SetPo(INFINITY), std::invalid_argument);
  // Both values must be checked before either is stored: otherwise the valid 0.2 would remain in
  // Va after the throw.
  EXPECT_THROW(c.set_vapo(0.2f, NAN), std::invalid_argument);
  EXPECT_FLOAT_EQ(c.GetVa(), 0.1f);
  EXPECT_FLOAT_EQ(c.GetPo(), 0.3f);
}
