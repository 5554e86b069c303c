// The plane geometry of string-sail passes: density spacing, support curves,
// the outer pair pushed apart, the section search and the pass polylines.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/vectors/VectorMath.h"
#include "zones/layout/kv_zonesStringSail.h"

namespace kv_zones_string_sail_test {

namespace {

t_liste_vect2 points(std::initializer_list<t_vect2> p_points) {
  t_liste_vect2 l;
  for (const t_vect2& p : p_points) l.Ajouter(p);
  return l;
}

// Two points are enough for a support curve here: CreerCourbeSupport resamples whatever polyline
// it gets, so a straight segment ends up with the same number of control points as a longer one.
t_polygone_2d droite(t_vect2 a, t_vect2 b) {
  t_polygone_2d p;
  p.Ajouter(a);
  p.Ajouter(b);
  return p;
}

// Drops the middle point, which CreerCourbeSupport insists on writing; the tests that check the
// middle call it directly.
std::unique_ptr<t_courbe_spolaire> support(t_vect2 a, t_vect2 b) {
  t_vect2 milieu;
  return CreerCourbeSupport(droite(a, b), milieu);
}

// Copies the pass positions into a std::vector so that they compare and print easily. The return
// value of RecupereFonctionDensite goes to p_lisse when the caller asks for it: true for a density
// curve read as it stands, false for one that folds back.
std::vector<float> positions(const t_liste_vect2& p_densite, int p_N, bool* p_lisse = nullptr) {
  t_liste_reels l;
  const bool lisse = RecupereFonctionDensite(p_densite, p_N, l);
  if (p_lisse != nullptr) *p_lisse = lisse;
  std::vector<float> v;
  for (int i = 0; i < l.Count(); ++i) v.push_back(l[i]);
  return v;
}

TEST(StringSailDensite, ConstantCurveSpacesEvenly) {
  bool lisse = false;
  const std::vector<float> p = positions(points({{0, 1}, {1, 1}}), 4, &lisse);
  ASSERT_EQ(p.size(), 5u);
  for (int j = 0; j <= 4; ++j) EXPECT_NEAR(p[j], j * 0.25f, 1e-5f) << j;
  EXPECT_TRUE(lisse);
  // Zero intervals still give both ends, 0 and 1, rather than an empty list or a division by zero.
  EXPECT_EQ(positions(points({{0, 1}, {1, 1}}), 0), (std::vector<float>{0.0f, 1.0f}));
  // A curve without points, which a record may hold, reads as uniform.
  const std::vector<float> vide = positions(t_liste_vect2(), 4, &lisse);
  ASSERT_EQ(vide.size(), 5u);
  for (int j = 0; j <= 4; ++j) EXPECT_NEAR(vide[j], j * 0.25f, 1e-5f) << j;
  EXPECT_TRUE(lisse);
}

TEST(StringSailDensite, DenserTowardsTheEndPacksThePassesThere) {
  // The density rises from 1 at the start to 3 at the end, so the ten gaps must shrink all along.
  const std::vector<float> p = positions(points({{0, 1}, {1, 3}}), 10);
  ASSERT_EQ(p.size(), 11u);
  // Both ends are compared exactly: the first and last pass have to sit on the borders, without
  // rounding left over from summing the gaps.
  EXPECT_EQ(p.front(), 0.0f);
  EXPECT_EQ(p.back(), 1.0f);
  // Starts at 2 because two neighbouring gaps are compared: j = 2 sets p[2] - p[1] against p[1] -
  // p[0].
  for (int j = 2; j <= 10; ++j) EXPECT_LT(p[j] - p[j - 1], p[j - 1] - p[j - 2]) << j;
}

TEST(StringSailDensite, DensitiesAtOrBelowTheFloorCountAsTheFloor) {
  // Every slot floored alike spaces the passes evenly, with finite widths
  // where a zero or negative density would divide by nothing or go back.
  for (const float d : {0.01f, 0.005f, 0.0f, -1.0f}) {
    // A constant curve spaces evenly whatever its height, so all four densities must give 0, 0.25,
    // 0.5, 0.75 and 1.
    const std::vector<float> p = positions(points({{0, d}, {1, d}}), 4);
    ASSERT_EQ(p.size(), 5u);
    for (int j = 0; j <= 4; ++j) EXPECT_NEAR(p[j], j * 0.25f, 1e-4f) << d << " " << j;
  }
}

TEST(StringSailDensite, ACurveThatFoldsBackIsReportedAndReadAsOne) {
  // The spline's x runs back below 0: the vertical at 0 crosses it thrice.
  bool lisse = true;
  const std::vector<float> p = positions(points({{0, 0}, {-0.1f, 11}, {1, 10}}), 10, &lisse);
  // The fold is reported through the flag alone. The positions must still be complete, finite and
  // strictly increasing, so a caller that ignores the flag gets passes in order.
  EXPECT_FALSE(lisse);
  ASSERT_EQ(p.size(), 11u);
  for (int j = 1; j <= 10; ++j) {
    EXPECT_TRUE(std::isfinite(p[j]));
    EXPECT_GT(p[j], p[j - 1]);
  }
}

TEST(StringSailSupport, ResampledAtTwentyEqualSteps) {
  t_polygone_2d poly;
  poly.Ajouter({0, 0});
  poly.Ajouter({4, 0});
  poly.Ajouter({4, 6});  // an L of length 10
  t_vect2 milieu;
  t_polygone_2d r;
  // The third argument receives the resampled polyline, which is checked beside the control points
  // of the curve built from it.
  const auto c = CreerCourbeSupport(poly, milieu, &r);
  // Half of the length 10 is 5: 4 along the first leg and 1 up the second, hence (4, 1).
  EXPECT_NEAR(milieu.x, 4, 1e-5f);
  EXPECT_NEAR(milieu.y, 1, 1e-5f);
  EXPECT_TRUE(c->CourbeParametree());
  const t_polygone_2d ctrl = PointsControleSupport(*c);
  ASSERT_EQ(ctrl.Count(), SupportCurveIntervals + 1);
  for (int i = 0; i <= SupportCurveIntervals; ++i) {
    // Twenty steps over a length of 10 are 0.5 each. Point 8 falls on the corner at l = 4, and
    // point 13, at l = 6.5, lies on the second leg at (4, 2.5).
    const float l = 0.5f * i;
    const t_vect2 attendu = l <= 4 ? t_vect2{l, 0} : t_vect2{4, l - 4};
    EXPECT_NEAR(ctrl[i].x, attendu.x, 1e-4f) << i;
    EXPECT_NEAR(ctrl[i].y, attendu.y, 1e-4f) << i;
    EXPECT_NEAR(r[i].x, attendu.x, 1e-4f) << i;
  }
}

TEST(StringSailSupport, AZeroLengthPolylinePutsEveryPoleOnItsFirstPoint) {
  t_vect2 milieu;
  // Both ends coincide, so the length to share out is 0; a division by it would show up as NaN in
  // the control points.
  const auto c = CreerCourbeSupport(droite({2, 3}, {2, 3}), milieu);
  const t_polygone_2d ctrl = PointsControleSupport(*c);
  ASSERT_EQ(ctrl.Count(), SupportCurveIntervals + 1);
  for (int i = 0; i < ctrl.Count(); ++i) {
    EXPECT_NEAR(ctrl[i].x, 2, 1e-6f);
    EXPECT_NEAR(ctrl[i].y, 3, 1e-6f);
  }
  EXPECT_EQ(milieu, (t_vect2{2, 3}));
}

TEST(StringSailSupport, CrossingOuterCurvesAreUncrossedAboutTheirMiddles) {
  t_courbesSupport l;
  l.push_back(support({-1, 0}, {1, 10}));
  l.push_back(support({0, 0}, {0, 10}));  // inner: never moved
  l.push_back(support({1, 0}, {-1, 10}));
  // Taken before any adjustment, because the adjusting function changes the curves of the list in
  // place.
  const t_polygone_2d P0 = PointsControleSupport(*l[0]), Q0 = PointsControleSupport(*l[2]);
  const t_polygone_2d inner0 = PointsControleSupport(*l[1]);

  t_courbesSupport inchange;
  // Deep copies, so that the call with -1 cannot disturb the curves that the next call has to
  // uncross.
  for (const auto& c : l) inchange.push_back(std::make_unique<t_courbe_spolaire>(*c));
  // A negative minimum width switches the adjustment off: even crossed curves stay as they are.
  AdjustCourbesSupportTropProchesOuCroises_StringSail(inchange, -1);
  EXPECT_TRUE(PointsControleSupport(*inchange[0]).IsSimilar(P0, 1e-6f));
  EXPECT_TRUE(PointsControleSupport(*inchange[2]).IsSimilar(Q0, 1e-6f));

  // With a minimum of 0 nothing is widened, only uncrossed. At the top the pair goes from x = 1
  // and -1 to x = -1 and 1, with the same middle 0 and the same width 2.
  AdjustCourbesSupportTropProchesOuCroises_StringSail(l, 0);
  const t_polygone_2d P = PointsControleSupport(*l[0]), Q = PointsControleSupport(*l[2]);
  for (int i = 0; i < P.Count(); ++i) {
    // Same middle and width; C1 stays on the left, where it starts.
    EXPECT_NEAR((P[i].x + Q[i].x) / 2, (P0[i].x + Q0[i].x) / 2, 1e-4f) << i;
    EXPECT_NEAR((P[i].y + Q[i].y) / 2, (P0[i].y + Q0[i].y) / 2, 1e-4f) << i;
    EXPECT_NEAR(distance2d(P[i], Q[i]), distance2d(P0[i], Q0[i]), 1e-4f) << i;
    // The slack is needed at point 10, where both curves meet at (0, 5) and rounding may put
    // either one slightly to the left.
    EXPECT_LE(P[i].x, Q[i].x + 1e-5f) << i;
  }
  EXPECT_TRUE(PointsControleSupport(*l[1]).IsSimilar(inner0, 1e-6f));
}

TEST(StringSailSupport, OuterCurvesCloserThanTheMinimumWidthArePushedApart) {
  t_courbesSupport l;
  l.push_back(support({0, 0}, {0, 10}));
  l.push_back(support({1, 0}, {1, 10}));
  // The curves are 1 apart and 3 is asked for, so the missing 2 is shared equally about the middle
  // x = 0.5: they move to x = -1 and x = 2.
  AdjustCourbesSupportTropProchesOuCroises_StringSail(l, 3);
  const t_polygone_2d P = PointsControleSupport(*l[0]), Q = PointsControleSupport(*l[1]);
  for (int i = 0; i < P.Count(); ++i) {
    EXPECT_NEAR(P[i].x, -1, 1e-4f) << i;
    EXPECT_NEAR(Q[i].x, 2, 1e-4f) << i;
    EXPECT_NEAR(P[i].y, Q[i].y, 1e-4f) << i;
  }
}

TEST(StringSailPasses, SectionSearch) {
  // Three support curves whose middles sit at reference lengths 0, 4, 10.
  t_liste_reels ldev;
  // Entry i holds the reference length 0.2 * i. The poles are indices into this list, so 0, 20 and
  // 50 stand for the lengths 0, 4 and 10.
  for (int i = 0; i <= 50; ++i) ldev.Ajouter(0.2f * i);
  t_liste_indice poles;
  for (const int i : {0, 20, 50}) poles.ajouter(i);
  struct Cas {
    float L;
    int section;
    float local;
  };
  // A length on an inner pole opens the next section: 4 gives section 1 at 0. Length 7 gives (7 -
  // 4) / 6 = 0.5. The last pole stays in the last section at 1, and 12 is extrapolated there to 8
  // / 6 rather than clamped.
  for (const Cas c :
       {Cas{0, 0, 0}, Cas{2, 0, 0.5f}, Cas{4, 1, 0}, Cas{7, 1, 0.5f}, Cas{10, 1, 1}, Cas{12, 1, 4.0f / 3}}) {
    int s = -1;
    float t = -1;
    RechercheSectionEtPositionCourbe_StringSail(c.L, 3, ldev, poles, s, t);
    EXPECT_EQ(s, c.section) << c.L;
    EXPECT_NEAR(t, c.local, 1e-5f) << c.L;
  }
  int s = -1;
  float t = -1;
  // A single support curve has no section to search, so the answer is section 0 at position 0
  // whatever the length.
  RechercheSectionEtPositionCourbe_StringSail(5, 1, ldev, poles, s, t);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(t, 0.0f);
}

TEST(StringSailPasses, InterpolatedBetweenTwoSupportCurves) {
  t_courbesSupport l;
  l.push_back(support({0, 0}, {0, 2}));
  l.push_back(support({4, 0}, {4, 2}));
  bool debut = false, fin = false;
  // A quarter of the way between x = 0 and x = 4 gives x = 1; the twenty steps over a height of 2
  // give 0.1 each in y.
  const t_polygone_2d p = RechercherCouture_StringSail(l, 0, 0.25f, debut, fin);
  ASSERT_EQ(p.Count(), SupportCurveIntervals + 1);
  for (int i = 0; i < p.Count(); ++i) {
    EXPECT_NEAR(p[i].x, 1, 1e-5f);
    EXPECT_NEAR(p[i].y, 0.1f * i, 1e-4f);
  }
  // Ends 4 apart against chords of 2: the pass goes on to the outline.
  EXPECT_TRUE(debut);
  EXPECT_TRUE(fin);
  // Now the ends are 1 apart against chords of 2, close enough for the pass to stop at the support
  // curves, so both flags must be cleared again.
  l[1] = support({1, 0}, {1, 2});
  RechercherCouture_StringSail(l, 0, 0.5f, debut, fin);
  EXPECT_FALSE(debut);
  EXPECT_FALSE(fin);
}

TEST(StringSailPasses, MultiDensityWithEqualCurvesMatchesTheSingleDensity) {
  t_courbesSupport l;
  l.push_back(support({0, 0}, {0, 2}));
  l.push_back(support({4, 0}, {4, 2}));
  t_liste_liste_reels listes;
  t_liste_reels pos;
  // Three density curves stand at the start, middle and end of the pass. Being equal, they must
  // give a straight pass: position j * 0.25 over a gap of 4 is x = j.
  for (const float x : {0.0f, 0.5f, 1.0f}) {
    auto p = std::make_unique<t_liste_reels>();
    RecupereFonctionDensite(points({{0, 1}, {1, 1}}), 4, *p);
    listes.ajouter(std::move(p));
    pos.Ajouter(x);
  }
  for (int j = 0; j <= 4; ++j) {
    // The error flag starts true so that the call has to clear it itself.
    bool debut = false, fin = false, erreur = true;
    const t_polygone_2d p = RechercherCoutureMultiDensityCurvesMode_StringSail(l, j, listes, pos, debut, fin, erreur);
    EXPECT_FALSE(erreur);
    ASSERT_EQ(p.Count(), SupportCurveIntervals + 1);
    for (int i = 0; i < p.Count(); ++i) EXPECT_NEAR(p[i].x, j, 1e-4f) << j << " " << i;
  }
}

TEST(StringSailPasses, GeneratorCurvesJoinMatchingControlPoints) {
  t_courbesSupport l;
  l.push_back(support({0, 0}, {0, 2}));
  l.push_back(support({4, 0}, {4, 2}));
  t_courbesGeneratrices g;
  // Builds one generator for each control point index, running across the support curves; a pass
  // is then read off all of them at one common position.
  RechercherCourbesGeneratrices(g, l, 0);
  ASSERT_EQ(g.size(), static_cast<std::size_t>(SupportCurveIntervals + 1));
  // Positions 0 and 1 must give back the first and last support curves, otherwise passes at the
  // borders would drift off them.
  const t_polygone_2d a = RechercherCoutureAvecGeneratrices_StringSail(g, 0);
  const t_polygone_2d b = RechercherCoutureAvecGeneratrices_StringSail(g, 1);
  EXPECT_TRUE(a.IsSimilar(PointsControleSupport(*l[0]), 1e-4f));
  EXPECT_TRUE(b.IsSimilar(PointsControleSupport(*l[1]), 1e-4f));
  // Between parallel straight curves the generators are straight across.
  const t_polygone_2d m = RechercherCoutureAvecGeneratrices_StringSail(g, 0.5f);
  for (int i = 0; i < m.Count(); ++i) EXPECT_NEAR(m[i].y, 0.1f * i, 1e-4f) << i;
}

TEST(StringSailFormes, LimitedToTheOutlineKeepsTheFirstPointOutsideEachSide) {
  t_polygone_2d carre;
  for (const t_vect2 p : {t_vect2{0, 0}, t_vect2{10, 0}, t_vect2{10, 10}, t_vect2{0, 10}, t_vect2{0, 0}})
    carre.Ajouter(p);
  t_polygone_2d p;
  // Seventeen points from x = -2.5 to 13.5. Ten of them, 0.5 to 9.5, lie inside the square; with
  // one neighbour kept on either side, -0.5 and 10.5, twelve remain.
  for (int x = -3; x <= 13; ++x) p.Ajouter({x + 0.5f, 5});
  LimitShapeCurvePolyToZoneOutline(carre, p);
  ASSERT_EQ(p.Count(), 12);
  EXPECT_EQ(p[0].x, -0.5f);
  EXPECT_EQ(p[p.Count() - 1].x, 10.5f);

  // A polyline that never enters the outline keeps its points instead of becoming empty.
  t_polygone_2d dehors = droite({20, 20}, {30, 30});
  LimitShapeCurvePolyToZoneOutline(carre, dehors);
  EXPECT_EQ(dehors.Count(), 2);
}

}  // namespace

}  // namespace kv_zones_string_sail_test
