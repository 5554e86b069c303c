#include "geometry/polylists/kv_polygones.h"

#include "geometry/vectors/VectorMath.h"

#include "geometry/tests/PolygonesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

using polytest::poly;

float distanceAuPoly(const t_polygone_2d& p, const t_vect2& X, bool ferme) {
  float best = 1e30f;
  const int nb = ferme ? p.Count() : p.Count() - 1;
  for (int i = 0; i < nb; ++i) {
    const t_vect2 A = p[i];
    const t_vect2 B = p[(i + 1) % p.Count()];
    best = std::min(best, std::sqrt(distancePointSegment2dCarre(X, A, B)));
  }
  return best;
}

// Every vertex of the margin keeps at least the margin from the source (no
// loop of the offset reaches back over the outline).
void attendreDegage(const t_polygone_2d& source, const t_polygone_2d& marge, float m, bool ferme) {
  for (int i = 0; i < marge.Count(); ++i) {
    EXPECT_GE(distanceAuPoly(source, marge[i], ferme), m - 1e-3f) << "vertex " << i;
    EXPECT_TRUE(std::isfinite(marge[i].x) && std::isfinite(marge[i].y));
  }
}

// The vertices of `marge`, closing point dropped, each near one expected
// point, and as many.
void attendreSommets(const t_polygone_2d& marge, const std::vector<t_vect2>& attendu) {
  ASSERT_GE(marge.Count(), 2);
  EXPECT_NEAR(marge[0].x, marge[marge.Count() - 1].x, 1e-4f);
  EXPECT_NEAR(marge[0].y, marge[marge.Count() - 1].y, 1e-4f);
  std::vector<t_vect2> sommets;
  for (int i = 0; i + 1 < marge.Count(); ++i) {
    const t_vect2 p = marge[i];
    const t_vect2 prev = marge[(i + marge.Count() - 2) % (marge.Count() - 1)];
    const t_vect2 next = marge[i + 1];
    if (std::fabs(angleVecteurs2d(difference2d(prev, p), difference2d(p, next))) > 1e-3f) sommets.push_back(p);
  }
  ASSERT_EQ(sommets.size(), attendu.size());
  for (const t_vect2& a : attendu) {
    bool trouve = false;
    for (const t_vect2& s : sommets) trouve = trouve || (std::fabs(s.x - a.x) < 1e-3f && std::fabs(s.y - a.y) < 1e-3f);
    EXPECT_TRUE(trouve) << "missing (" << a.x << ", " << a.y << ")";
  }
}

const t_polygone_2d kCarre = poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
// An L: one concave corner at (5, 5).
const t_polygone_2d kEquerre = poly({{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}, {0, 0}});

TEST(MargePolygone, SquareOutsideAndInsideBothOrientations) {
  t_polygone_2d horaire = kCarre;
  horaire.inverser();
  for (const t_polygone_2d* source : std::vector<const t_polygone_2d*>{&kCarre, &horaire}) {
    const auto dehors = source->get_polygone_marge(1.0f, false, true);
    attendreSommets(*dehors, {{-1, -1}, {11, -1}, {11, 11}, {-1, 11}});
    const auto dedans = source->get_polygone_marge(-1.0f, true, true);  // the sign of p_marge does not count
    attendreSommets(*dedans, {{1, 1}, {9, 1}, {9, 9}, {1, 9}});
  }
}

TEST(MargePolygone, ConcaveCornerBothSides) {
  const auto dehors = kEquerre.get_polygone_marge(1.0f, false, true);
  attendreSommets(*dehors, {{-1, -1}, {11, -1}, {11, 6}, {6, 6}, {6, 11}, {-1, 11}});
  attendreDegage(kEquerre, *dehors, 1.0f, true);
  const auto dedans = kEquerre.get_polygone_marge(1.0f, true, true);
  attendreSommets(*dedans, {{1, 1}, {9, 1}, {9, 4}, {4, 4}, {4, 9}, {1, 9}});
  attendreDegage(kEquerre, *dedans, 1.0f, true);
}

TEST(MargePolygone, NarrowSlotIsBridgedNotLooped) {
  // A slot 1 wide: a margin of 1 outside cannot enter it.
  const t_polygone_2d fente =
      poly({{0, 0}, {10, 0}, {10, 10}, {6, 10}, {6, 2}, {5, 2}, {5, 10}, {0, 10}, {0, 0}});
  const auto dehors = fente.get_polygone_marge(1.0f, false, true);
  ASSERT_GT(dehors->Count(), 3);
  attendreDegage(fente, *dehors, 1.0f, true);
  for (int i = 0; i < dehors->Count(); ++i)
    EXPECT_FALSE((*dehors)[i].x > 4.0f && (*dehors)[i].x < 7.0f && (*dehors)[i].y < 10.5f && (*dehors)[i].y > 0.0f);
}

TEST(MargePolygone, ContactOnACornerJoinsTheOffsetItMeets) {
  // Clockwise, outside up: a gentle convex corner at (-39.5, 84.6), a dip,
  // then a segment nearly parallel to the one out of the corner. The circle
  // rounding the corner meets it; the join stays by the corner instead of
  // running off to where two nearly parallel offsets cross.
  const t_polygone_2d creux = poly({{-41.8123f, 84.6209f},
                                    {-39.5085f, 84.5506f},
                                    {-37.5187f, 84.2285f},
                                    {-36.0493f, 85.4174f},
                                    {-33.5436f, 85.082f},
                                    {-33.5436f, 40},
                                    {-41.8123f, 40},
                                    {-41.8123f, 84.6209f}});
  const auto dehors = creux.get_polygone_marge(5.0f, false, true);
  ASSERT_GT(dehors->Count(), 3);
  attendreDegage(creux, *dehors, 5.0f, true);
  for (int i = 0; i < dehors->Count(); ++i) {
    EXPECT_LT(distanceAuPoly(creux, (*dehors)[i], true), 5.0f * 1.5f) << "vertex " << i;
  }
}

TEST(MargePolygone, OpenPolylineSides) {
  // Open: positive margin on the right of travel, inside on the left.
  const t_polygone_2d ouvert = poly({{0, 0}, {10, 0}, {10, 10}});
  const auto droite = ouvert.get_polygone_marge(1.0f, false, false);
  ASSERT_GT(droite->Count(), 3);
  attendreDegage(ouvert, *droite, 1.0f, false);
  bool dessous = false;
  for (int i = 0; i < droite->Count(); ++i) dessous = dessous || std::fabs((*droite)[i].y + 1.0f) < 1e-4f;
  EXPECT_TRUE(dessous);
  const auto gauche = ouvert.get_polygone_marge(1.0f, true, false);
  ASSERT_GT(gauche->Count(), 3);
  bool dessus = false;
  for (int i = 0; i < gauche->Count(); ++i) dessus = dessus || std::fabs((*gauche)[i].y - 1.0f) < 1e-4f;
  EXPECT_TRUE(dessus);
}

TEST(MargePolygone, SourceUnchangedWhateverTheResult) {
  const t_polygone_2d petit = poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
  for (const t_polygone_2d& source : {kCarre, kEquerre, petit}) {
    for (const float m : {0.5f, 3.0f}) {
      for (const bool dedans : {false, true}) {
        const t_polygone_2d avant = source;
        const auto r = source.get_polygone_marge(m, dedans, true);
        ASSERT_EQ(source.Count(), avant.Count());
        for (int i = 0; i < source.Count(); ++i) {
          EXPECT_EQ(source[i].x, avant[i].x);
          EXPECT_EQ(source[i].y, avant[i].y);
        }
        for (int i = 0; i < r->Count(); ++i) EXPECT_TRUE(std::isfinite((*r)[i].x) && std::isfinite((*r)[i].y));
      }
    }
  }
}

TEST(MargePolygone, SelfCrossingOutlineGivesFinitePoints) {
  // A contact test here crosses a line with a segment it only grazes: the
  // crossing must come out on the segment, not as a parallel-lines error.
  const t_polygone_2d croise = poly({{1, 2}, {0, 4}, {0, 3}, {1, 4}, {6, 5}, {0, 3}, {1, 2}});
  const auto r = croise.get_polygone_marge(0.99143743515014648f, false, true);
  ASSERT_GT(r->Count(), 2);
  for (int i = 0; i < r->Count(); ++i) EXPECT_TRUE(std::isfinite((*r)[i].x) && std::isfinite((*r)[i].y));
}

TEST(MargePolygone, OutlinesOnASmallGridGiveFinitePointsWithBothBuilders) {
  // Random outlines of a few points on a 7 x 7 grid: repeated points,
  // reversals, collinear runs and self-crossings, closed or open. Neither
  // builder may throw or give a point that is not finite.
  std::mt19937 gen(7);
  std::uniform_int_distribution<int> nombre(1, 12);
  std::uniform_int_distribution<int> coord(0, 6);
  std::uniform_real_distribution<float> marge(0.05f, 3.0f);
  for (int cas = 0; cas < 2000; ++cas) {
    std::vector<t_vect2> pts;
    for (int i = nombre(gen); i > 0; --i) pts.push_back({float(coord(gen)), float(coord(gen))});
    const bool ferme = cas % 2 == 0;
    if (ferme) pts.push_back(pts.front());
    const t_polygone_2d source(pts);
    const float m = marge(gen);
    const bool dedans = cas % 3 == 0;
    const auto vive = source.get_polygone_marge(m, dedans, ferme);
    const auto ronde = source.get_polygone_marge2(m, dedans, ferme, cas % 5 == 0, cas % 7 == 0, 0.01f, 0.01f, 0.05f,
                                                  0.1f);
    for (const t_polygone_2d* r : {vive.get(), ronde.get()}) {
      for (int i = 0; i < r->Count(); ++i) {
        ASSERT_TRUE(std::isfinite((*r)[i].x) && std::isfinite((*r)[i].y)) << "case " << cas;
      }
    }
  }
}

TEST(MargePolygone, NoClearMiddleGivesEmpty) {
  // Inside a 1 x 1 square, a margin of 3 comes near every other side.
  const t_polygone_2d petit = poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
  EXPECT_EQ(petit.get_polygone_marge(3.0f, true, true)->Count(), 0);
}

TEST(MargePolygone, DegenerateInput) {
  EXPECT_EQ(t_polygone_2d().get_polygone_marge(1.0f, false, true)->Count(), 0);
  EXPECT_EQ(poly({{1, 1}}).get_polygone_marge(1.0f, false, true)->Count(), 0);
  EXPECT_EQ(poly({{1, 1}, {1, 1}, {1, 1}, {1, 1}}).get_polygone_marge(1.0f, false, true)->Count(), 0);
  const auto zero = kCarre.get_polygone_marge(0.0f, false, true);
  ASSERT_EQ(zero->Count(), kCarre.Count());
  EXPECT_EQ((*zero)[2].x, 10.0f);
  EXPECT_THROW((void)kCarre.get_polygone_marge(std::numeric_limits<float>::quiet_NaN(), false, true),
               std::invalid_argument);
  EXPECT_THROW((void)kCarre.get_polygone_marge(std::numeric_limits<float>::infinity(), false, true),
               std::invalid_argument);
  // A point that is not finite is refused whatever the walk would meet first.
  for (const float mauvais : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    for (int k = 0; k < 4; ++k) {
      t_polygone_2d source = kCarre;
      source.SET_element(k, {5.0f, mauvais});
      for (const bool ferme : {false, true})
        EXPECT_THROW((void)source.get_polygone_marge(1.0f, false, ferme), std::invalid_argument) << k;
    }
  }
}

}  // namespace
