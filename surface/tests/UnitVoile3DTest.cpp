/*
 * Checks a set of 3D curves: two ways of resampling them, access by index, and copying of the
 * whole set. resampleCurve places new points along a spline, while resampleAllCurves2 keeps a
 * selection of the existing ones. Both leave a curve as it is when the request cannot be met.
 */
#include "surface/moulds/UnitVoile3D.h"

#include "geometry/splines/UnitSpline.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// Points k = 0 .. n - 1 of a shallow arc, x from 0 to 9, rising in z.
t_liste_vect3_extended arc(int n) {
  // n must be at least 2, as x divides by n - 1. For n = 6 the points are 1.8 apart in x.
  t_liste_vect3_extended c;
  for (int k = 0; k < n; ++k) {
    const long double x = 9.0L * k / (n - 1);
    c.ajouter({x, 0.1L * x * (9 - x), 2 + 0.5L * k});
  }
  return c;
}

TEST(t_voile3D, ResampleCurveFollowsThePolarSplineFlatAtTheFirstHeight) {
  t_voile3D v;
  v.add3DCurve(arc(6));
  v.resampleCurve(0, 11);
  const t_liste_vect3_extended& c = v.getCurve(0);
  ASSERT_EQ(c.Count(), 11);
  t_liste_vect2 plan;
  // The reference spline gets x and y only, as floats. The input climbs from z = 2 to 4.5, but the
  // resampled curve is expected at 2 throughout.
  for (const t_vect3_extended& P : arc(6)) plan.Ajouter({float(P.x), float(P.y)});
  T_Spolaire spline;
  spline.RemplirAvec(plan);
  for (int k = 0; k < 11; ++k) {
    const t_vect2 attendu = spline.Point_a(float(k) / 10);
    EXPECT_FLOAT_EQ(float(c.GET_element(k).x), attendu.x) << k;
    EXPECT_FLOAT_EQ(float(c.GET_element(k).y), attendu.y) << k;
    EXPECT_EQ(c.GET_element(k).z, 2) << k;
  }
  EXPECT_NEAR(c.GET_element(0).x, 0, 1e-6);
  EXPECT_NEAR(c.GET_element(10).x, 9, 1e-5);
}

TEST(t_voile3D, ResampleCurveLeavesCurvesItCannotFitOrCount) {
  // All points at one (x, y): no chord for the spline.
  t_liste_vect3_extended verticale;
  for (int k = 0; k < 4; ++k) verticale.ajouter({1, 1, static_cast<long double>(k)});
  t_voile3D v;
  v.add3DCurve(verticale);
  v.add3DCurve(arc(5));
  v.resampleCurve(0, 8);
  EXPECT_EQ(v.getCurve(0).Count(), 4);
  EXPECT_EQ(v.getCurve(0).GET_element(3).z, 3);
  // One point would sit at the parameter 0 / 0.
  for (int n : {1, 0, -3}) {
    v.resampleCurve(1, n);
    EXPECT_EQ(v.getCurve(1).Count(), 5) << n;
  }
  // The vertical curve is passed over without stopping the others: the second one still gets its 7
  // points.
  v.resampleAllCurves(7);
  EXPECT_EQ(v.getCurve(0).Count(), 4);
  EXPECT_EQ(v.getCurve(1).Count(), 7);
}

TEST(t_voile3D, ResampleCurve2PicksPoints) {
  struct Cas {
    int n;
    std::vector<int> gardes;
  };
  // For n = 3, 4, 9 and 10 the kept indices advance by 8 / (n - 2), cut to a whole number, and
  // then end on 9. With n = 9 the step is 8 / 7, cut to 1, which gives 0 to 7 and skips 8. The two
  // ends stay even for n = 1.
  const Cas cas[] = {
      {4, {0, 4, 8, 9}},
      {3, {0, 8, 9}},
      {9, {0, 1, 2, 3, 4, 5, 6, 7, 9}},
      {2, {0, 9}},
      {1, {0, 9}},
      {10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const Cas& c : cas) {
    t_liste_vect3_extended dix;
    // Each x equals the point's index, so the result shows which points were kept.
    for (int k = 0; k < 10; ++k) dix.ajouter({static_cast<long double>(k), 0, 0});
    t_voile3D v;
    v.add3DCurve(dix);
    v.add3DCurve(dix);
    v.resampleAllCurves2(c.n);
    for (int courbe : {0, 1}) {
      const t_liste_vect3_extended& r = v.getCurve(courbe);
      ASSERT_EQ(r.Count(), int(c.gardes.size())) << c.n;
      for (int k = 0; k < r.Count(); ++k) EXPECT_EQ(r.GET_element(k).x, c.gardes[std::size_t(k)]) << c.n;
    }
  }
}

TEST(t_voile3D, CurvesAreSharedByTheSetAndCopiedWithIt) {
  t_voile3D v;
  v.add3DCurve(arc(3));
  t_liste_vect3_extended tangente;
  tangente.ajouter({-1, 0, 0});
  tangente.ajouter({10, 0, 0});
  v.add3DTangenteListe(tangente);
  // getCurve hands out the stored curve itself, so a write through it is seen by the next call. A
  // copied set has curves of its own and keeps the 7.
  v.getCurve(0).SET_element(1, {7, 7, 7});
  EXPECT_EQ(v.getCurve(0).GET_element(1).y, 7);
  const t_voile3D copie(v);
  v.getCurve(0).SET_element(1, {8, 8, 8});
  EXPECT_EQ(copie.getCurve(0).GET_element(1).y, 7);
  EXPECT_EQ(copie.getTangenteCurve(0).GET_element(1).x, 10);
  EXPECT_THROW(v.getCurve(1), std::out_of_range);
  EXPECT_THROW(v.getTangenteCurve(-1), std::out_of_range);
}

}  // namespace
