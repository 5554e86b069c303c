// The rounded-corner margin of t_polygone_2d.

#include "geometry/polylists/kv_polygones.h"

#include "geometry/vectors/VectorMath.h"

#include "geometry/tests/PolygonesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace polygon_margin2_test {

using polytest::poly;

float distanceAuContour(const t_polygone_2d& p, const t_vect2& X) {
  float best = 1e30f;
  for (int i = 0; i < p.Count(); ++i) {
    best = std::min(best, distancePointSegment2dCarre(X, p[i], p[(i + 1) % p.Count()]));
  }
  return std::sqrt(best);
}

// Fine arcs, no reductions.
std::unique_ptr<t_polygone_2d> marge(const t_polygone_2d& source, float m, bool dedans, bool ferme) {
  return source.get_polygone_marge2(m, dedans, ferme, false, false, 0.0f, 0.0f, 0.01f, 0.01f);
}

// Closed, finite, and every vertex at the margin from the outline (source
// closed by its chord), or farther where a mitred inner corner lies.
void attendreMarge(const t_polygone_2d& source, const t_polygone_2d& r, float m, float surfaceAttendue) {
  ASSERT_GE(r.Count(), 4);
  EXPECT_NEAR(r[0].x, r[r.Count() - 1].x, 1e-5f);
  EXPECT_NEAR(r[0].y, r[r.Count() - 1].y, 1e-5f);
  float dMin = 1e30f;
  for (int i = 0; i < r.Count(); ++i) {
    ASSERT_TRUE(std::isfinite(r[i].x) && std::isfinite(r[i].y));
    dMin = std::min(dMin, distanceAuContour(source, r[i]));
  }
  EXPECT_NEAR(dMin, m, 2e-3f);
  EXPECT_NEAR(r.surface(), surfaceAttendue, 0.02f * m * m + 1e-3f * surfaceAttendue);
}

bool aUnPoint(const t_polygone_2d& r, const t_vect2& p) {
  for (int i = 0; i < r.Count(); ++i) {
    if (std::fabs(r[i].x - p.x) < 1e-3f && std::fabs(r[i].y - p.y) < 1e-3f) return true;
  }
  return false;
}

const t_polygone_2d kCarre = poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
// An L: five convex corners and a concave one at (5, 5).
const t_polygone_2d kEquerre = poly({{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}, {0, 0}});

TEST(MargeArrondie, SquareBothSidesBothOrientations) {
  t_polygone_2d horaire = kCarre;
  horaire.inverser();
  for (const t_polygone_2d* source : std::vector<const t_polygone_2d*>{&kCarre, &horaire}) {
    // Outside: straight runs and quarter circles (Steiner's formula).
    const auto dehors = marge(*source, 1.0f, false, true);
    attendreMarge(*source, *dehors, 1.0f, 100.0f + 40.0f + kPi);
    EXPECT_TRUE(aUnPoint(*dehors, {-1, 5}) || aUnPoint(*dehors, {5, -1}));
    // Inside: the square's corners turn towards the margin and are mitred.
    // A negative margin is the same margin.
    const auto dedans = marge(*source, -1.0f, true, true);
    attendreMarge(*source, *dedans, 1.0f, 64.0f);
    for (const t_vect2& coin : {t_vect2{1, 1}, t_vect2{9, 1}, t_vect2{9, 9}, t_vect2{1, 9}}) {
      EXPECT_TRUE(aUnPoint(*dedans, coin));
    }
  }
}

TEST(MargeArrondie, ConcaveCornerMitredOutsideRoundedInside) {
  const auto dehors = marge(kEquerre, 1.0f, false, true);
  // Five quarter circles less the kite of the concave corner.
  attendreMarge(kEquerre, *dehors, 1.0f, 75.0f + 40.0f + 5.0f * kPi / 4.0f - 1.0f);
  EXPECT_TRUE(aUnPoint(*dehors, {6, 6}));
  const auto dedans = marge(kEquerre, 1.0f, true, true);
  // The inner L with its sharp corner (4, 4), and the square (4..5)^2 less
  // the quarter disc about (5, 5).
  attendreMarge(kEquerre, *dedans, 1.0f, 39.0f + (1.0f - kPi / 4.0f));
  EXPECT_TRUE(aUnPoint(*dedans, {9, 4}));
  // Rounded about (5, 5): nothing nearer the sharp corner (4, 4) than the arc.
  float versCoin = 1e30f;
  for (int i = 0; i < dedans->Count(); ++i) versCoin = std::min(versCoin, distance2d((*dedans)[i], {4, 4}));
  EXPECT_NEAR(versCoin, std::numbers::sqrt2_v<float> - 1.0f, 1e-3f);
}

TEST(MargeArrondie, OpenPolylineIsWalkedAsClosedByItsChord) {
  // The triangle (0,0) (10,0) (10,10) turns counter-clockwise: the right of
  // travel is its outside.
  const t_polygone_2d ouvert = poly({{0, 0}, {10, 0}, {10, 10}});
  const t_polygone_2d triangle = poly({{0, 0}, {10, 0}, {10, 10}, {0, 0}});
  const float perimetre = 20.0f + 10.0f * std::numbers::sqrt2_v<float>;
  const auto droite = marge(ouvert, 1.0f, false, false);
  attendreMarge(triangle, *droite, 1.0f, 50.0f + perimetre + kPi);
  EXPECT_TRUE(aUnPoint(*droite, {5, -1}));
  // Inside: the triangle shrunk by 1 (inradius 10 - 5 sqrt 2).
  const float k = 1.0f - 1.0f / (10.0f - 5.0f * std::numbers::sqrt2_v<float>);
  const auto gauche = marge(ouvert, 1.0f, true, false);
  attendreMarge(triangle, *gauche, 1.0f, 50.0f * k * k);
  // Reversed, the right of travel is the inside.
  t_polygone_2d retour = ouvert;
  retour.inverser();
  const auto droiteRetour = marge(retour, 1.0f, false, false);
  EXPECT_NEAR(droiteRetour->surface(), 50.0f * k * k, 0.05f);
}

TEST(MargeArrondie, SegmentGivesACapsuleOnEitherSide) {
  const t_polygone_2d segment = poly({{0, 0}, {10, 0}});
  for (const bool dedans : {false, true}) {
    const auto r = marge(segment, 1.0f, dedans, false);
    attendreMarge(segment, *r, 1.0f, 20.0f + kPi);
    EXPECT_TRUE(aUnPoint(*r, {-1, 0}));
    EXPECT_TRUE(aUnPoint(*r, {11, 0}));
  }
}

TEST(MargeArrondie, RotatedSquareKeepsItsMarginAtEveryStart) {
  // The start moves round the outline; the margin does not.
  const t_polygone_2d sommets = poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  for (int debut = 0; debut < 4; ++debut) {
    std::vector<t_vect2> pts;
    for (int i = 0; i <= 4; ++i) pts.push_back(sommets[(debut + i) % 4]);
    const auto r = marge(poly(pts), 2.0f, false, true);
    attendreMarge(poly(pts), *r, 2.0f, 100.0f + 80.0f + 4.0f * kPi);
  }
}

TEST(MargeArrondie, ArcStepsAreTheSmallerCountAndAtLeastOne) {
  // Each of the four quarter circles of the square's outside margin is drawn
  // in `pas` steps: the result holds 4 (pas + 1) points, the start and the
  // closing point.
  struct Cas {
    float parAngle;
    float parDistance;  // in quarter-circle lengths
    int pas;
  };
  const float quart = kPi / 2.0f;  // arc length for m = 1
  for (const Cas& c : {Cas{0.1f, 40.0f, 16}, Cas{0.01f, 40.0f, 40}, Cas{10.0f, 1000.0f, 1}, Cas{1.0f, 0.4f, 1}}) {
    const auto r = kCarre.get_polygone_marge2(1.0f, false, true, false, false, 0.0f, 0.0f, quart / c.parDistance,
                                              c.parAngle);
    EXPECT_EQ(r->Count(), 4 * (c.pas + 1) + 2) << c.parAngle << " " << c.parDistance;
  }
  // However fine the precision asked, an arc stays within its bound.
  const auto fin = kCarre.get_polygone_marge2(1.0f, false, true, false, false, 0.0f, 0.0f, 1e-30f, 1e-30f);
  EXPECT_EQ(fin->Count(), 4 * (100000 + 1) + 2);
}

TEST(MargeArrondie, WorksOnACopyWithoutRepeatedPoints) {
  const t_polygone_2d doubles = poly({{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 10}, {0, 0}});
  const t_polygone_2d avant = doubles;
  const auto r = marge(doubles, 1.0f, false, true);
  ASSERT_EQ(doubles.Count(), avant.Count());
  for (int i = 0; i < doubles.Count(); ++i) {
    EXPECT_EQ(doubles[i].x, avant[i].x);
    EXPECT_EQ(doubles[i].y, avant[i].y);
  }
  EXPECT_TRUE(r->IsSimilar(*marge(kCarre, 1.0f, false, true), 1e-5f));
  // Nor on a throw.
  EXPECT_THROW((void)doubles.get_polygone_marge2(1.0f, false, true, false, false, 0, 0, 0.0f, 0.1f),
               std::invalid_argument);
  EXPECT_EQ(doubles.Count(), avant.Count());
}

TEST(MargeArrondie, ReductionsOfSourceAndResult) {
  // A square whose sides carry many aligned points: reduced first, it walks
  // like the plain square.
  std::vector<t_vect2> pts;
  for (int i = 0; i < 10; ++i) pts.push_back({static_cast<float>(i), 0});
  for (int i = 0; i < 10; ++i) pts.push_back({10, static_cast<float>(i)});
  for (int i = 0; i < 10; ++i) pts.push_back({static_cast<float>(10 - i), 10});
  for (int i = 0; i <= 10; ++i) pts.push_back({0, static_cast<float>(10 - i)});
  const t_polygone_2d dense = poly(pts);
  const auto reduit = dense.get_polygone_marge2(1.0f, false, true, true, false, 1e-3f, 0.0f, 0.01f, 0.01f);
  attendreMarge(kCarre, *reduit, 1.0f, 140.0f + kPi);
  const auto brut = marge(dense, 1.0f, false, true);
  attendreMarge(kCarre, *brut, 1.0f, 140.0f + kPi);
  const auto marqueReduite = dense.get_polygone_marge2(1.0f, false, true, false, true, 1e-3f, 0.0f, 0.01f, 0.01f);
  EXPECT_LT(marqueReduite->Count(), brut->Count());
  EXPECT_NEAR(marqueReduite->surface(), brut->surface(), 0.01f);
}

TEST(MargeArrondie, NarrowNotchIsBridgedOutside) {
  // A notch 3 wide and 8 deep: a margin of 1 outside goes down into it and
  // turns round its bottom; one of 2 cannot enter and bridges it.
  const t_polygone_2d encoche =
      poly({{0, 0}, {10, 0}, {10, 10}, {6.5f, 10}, {6.5f, 2}, {3.5f, 2}, {3.5f, 10}, {0, 10}, {0, 0}});
  const auto etroite = marge(encoche, 1.0f, false, true);
  ASSERT_GT(etroite->Count(), 4);
  EXPECT_TRUE(aUnPoint(*etroite, {4.5f, 3}) && aUnPoint(*etroite, {5.5f, 3}));
  const auto large = marge(encoche, 2.0f, false, true);
  for (int i = 0; i < large->Count(); ++i) {
    EXPECT_GE(distanceAuContour(encoche, (*large)[i]), 2.0f - 2e-3f) << i;
  }
}

TEST(MargeArrondie, DegenerateInputAndCallerErrors) {
  EXPECT_EQ(marge(t_polygone_2d(), 1.0f, false, true)->Count(), 0);
  EXPECT_EQ(marge(poly({{1, 1}}), 1.0f, false, true)->Count(), 0);
  EXPECT_EQ(marge(poly({{1, 1}, {1, 1}, {1, 1}}), 1.0f, false, true)->Count(), 0);
  const auto zero = marge(kCarre, 0.0f, false, true);
  EXPECT_TRUE(zero->IsSimilar(kCarre, 1e-9f));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_THROW((void)kCarre.get_polygone_marge2(nan, false, true, false, false, 0, 0, 0.1f, 0.1f),
               std::invalid_argument);
  EXPECT_THROW((void)kCarre.get_polygone_marge2(inf, false, true, false, false, 0, 0, 0.1f, 0.1f),
               std::invalid_argument);
  EXPECT_THROW((void)kCarre.get_polygone_marge2(1, false, true, false, false, 0, 0, -0.1f, 0.1f),
               std::invalid_argument);
  EXPECT_THROW((void)kCarre.get_polygone_marge2(1, false, true, false, false, 0, 0, 0.1f, nan),
               std::invalid_argument);
  EXPECT_THROW((void)kCarre.get_polygone_marge2(1, false, true, true, false, nan, 0, 0.1f, 0.1f),
               std::invalid_argument);
  EXPECT_THROW((void)poly({{0, 0}, {nan, 1}, {1, 1}, {0, 0}}).get_polygone_marge2(1, false, true, false, false, 0, 0,
                                                                                  0.1f, 0.1f),
               std::invalid_argument);
}

}  // namespace polygon_margin2_test
