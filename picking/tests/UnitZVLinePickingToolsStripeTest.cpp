#include "picking/picture/UnitZVLinePickingToolsStripe.h"

#include "picking/picture/UnitZVLinePickingTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

t_liste_vect2 listOf(std::initializer_list<t_vect2> points) {
  t_liste_vect2 l;
  for (const t_vect2& p : points) l.Ajouter(p);
  return l;
}

std::vector<t_vect2> pointsOf(const t_liste_vect2& l) { return {l.begin(), l.end()}; }

TBitmap32 noisePicture(int w, int h, unsigned seed) {
  std::mt19937 gen(seed);
  TBitmap32 p(w, h);
  for (TColor32& c : p.pixels()) c = gen();
  return p;
}

// A dark band across a light sail. Its upper edge is the curve
// y = a + b (x - centre) + c (x - centre)^2 (picture coordinates, y up), its
// lower edge lies `thickness` below; pixels are shaded by how much of their
// height the band covers, lit by a gradient from left to right, with
// deterministic noise of +-noise on each channel. Further bands, as on a
// sail with several stripes, may run parallel to it.
struct StripeScene {
  int width = 800;
  int height = 400;
  double a = 200, b = 0, c = 0;
  double centre = 400;
  double thickness = 8;
  std::vector<double> otherBands;  // offsets of parallel bands
  int light = 200;
  int dark = 60;
  int noise = 20;
  unsigned seed = 1;

  double upper(double x) const { return a + b * (x - centre) + c * (x - centre) * (x - centre); }
  double lower(double x) const { return upper(x) - thickness; }

  double cover(double x, double yc, double offset) const {
    const double top = std::min(yc + 0.5, upper(x) + offset), bottom = std::max(yc - 0.5, lower(x) + offset);
    return std::clamp(top - bottom, 0.0, 1.0);
  }

  TBitmap32 picture() const {
    TBitmap32 p(width, height);
    std::mt19937 gen(seed);
    for (int r = 0; r < height; ++r) {
      TColor32* row = p.row(r);
      const double yc = height - r;  // the centre of row r
      for (int x = 0; x < width; ++x) {
        double covered = cover(x, yc, 0);
        for (double offset : otherBands) covered = std::max(covered, cover(x, yc, offset));
        const double base = (light - 30.0 * x / width) * (1 - covered) + dark * covered;
        const auto ch = [&](int tint) {
          const int n = static_cast<int>(gen() % static_cast<unsigned>(2 * noise + 1)) - noise;
          return std::clamp(static_cast<int>(std::lround(base)) + tint + n, 0, 255);
        };
        row[x] = Color32(ch(4), ch(0), ch(-6));
      }
    }
    return p;
  }
};

// Largest distance from the points to a curve y(x), measured to the nearest
// of its points sampled every 0.01 pixel within 5 pixels to either side.
template <class Curve>
double worstDistance(const std::vector<t_vect2>& points, Curve curve) {
  double worst = 0;
  for (const t_vect2& p : points) {
    double nearest = 1e30;
    for (double x = p.x - 5; x <= p.x + 5; x += 0.01) nearest = std::min(nearest, std::hypot(x - p.x, curve(x) - p.y));
    worst = std::max(worst, nearest);
  }
  return worst;
}

}  // namespace

// ---------------------------------------------------------------------------
// Filtering

TEST(StripeFilter, EdgeKernelFollowsTheOrder) {
  EXPECT_EQ(StripeEdgeFilterKind(t_stripeOrder::WhiteAboveBlackUnder), 6);
  EXPECT_EQ(StripeEdgeFilterKind(t_stripeOrder::BlackAboveWhiteUnder), 7);

  // White above a boundary, black below: only white-above lights the edge.
  TBitmap32 p(6, 10, Color32(0, 0, 0));
  for (int r = 0; r < 5; ++r) std::fill_n(p.row(r), 6, Color32(255, 255, 255));
  TBitmap32 whiteAbove = p, blackAbove = p;
  FilterPictureForStripe(whiteAbove, t_stripeOrder::WhiteAboveBlackUnder);
  FilterPictureForStripe(blackAbove, t_stripeOrder::BlackAboveWhiteUnder);
  EXPECT_GT(RedOf(whiteAbove.pixel(3, 4)), 200);
  EXPECT_EQ(RedOf(blackAbove.pixel(3, 4)), 0);
  EXPECT_EQ(RedOf(whiteAbove.pixel(3, 0)), 0);
}

TEST(StripeFilter, TilesEqualTheWholeFilteredPicture) {
  struct Case {
    int w, h;
    t_stripeOrder order;
  };
  const Case cases[] = {
      {1, 1, t_stripeOrder::WhiteAboveBlackUnder},   {2, 5, t_stripeOrder::BlackAboveWhiteUnder},
      {3, 70, t_stripeOrder::WhiteAboveBlackUnder},  {64, 64, t_stripeOrder::BlackAboveWhiteUnder},
      {65, 129, t_stripeOrder::WhiteAboveBlackUnder}, {200, 131, t_stripeOrder::BlackAboveWhiteUnder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    const TBitmap32 source = noisePicture(c.w, c.h, static_cast<unsigned>(c.w * 1000 + c.h));
    TBitmap32 whole = source;
    FilterPictureForStripe(whole, c.order);
    const t_stripeEdgePicture tiles(source, c.order);
    ASSERT_EQ(tiles.width(), c.w);
    ASSERT_EQ(tiles.height(), c.h);
    int mismatches = 0;
    // Read bottom-up so that tiles are built out of order.
    for (int r = c.h - 1; r >= 0; --r)
      for (int x = 0; x < c.w; ++x) mismatches += tiles.pixel(x, r) != whole.pixel(x, r);
    EXPECT_EQ(mismatches, 0);
  }
  const TBitmap32 small = noisePicture(4, 4, 3);
  const t_stripeEdgePicture tiles(small, t_stripeOrder::WhiteAboveBlackUnder);
  EXPECT_THROW(tiles.pixel(4, 0), std::out_of_range);
  EXPECT_THROW(tiles.pixel(0, -1), std::out_of_range);
}

// ---------------------------------------------------------------------------
// Tracking pieces

TEST(StripeColumns, SampleColumnRoundsAndClamps) {
  // Pixel (x, row) holds x in red and row in green.
  TBitmap32 p(5, 10);
  for (int r = 0; r < 10; ++r)
    for (int x = 0; x < 5; ++x) p.setPixel(x, r, Color32(x, r, 0));
  struct Case {
    t_vect2 point;
    int x;
    std::vector<int> rows;
  };
  const Case cases[] = {
      {{2.0f, 5.0f}, 2, {4, 5, 6}},        // row = H - y = 5
      {{2.5f, 5.5f}, 2, {3, 4, 5}},        // halves to even: x 2, row 4.5 -> 4
      {{3.5f, 4.5f}, 4, {5, 6, 7}},        // x 4, row 5.5 -> 6
      {{1.0f, 10.0f}, 1, {0, 0, 1}},       // above the top: rows clamped
      {{1.0f, 0.0f}, 1, {9, 9, 9}},        // row 10, below the bottom
      {{-7.0f, 5.0f}, 0, {4, 5, 6}},       // left of the picture: first column
      {{40.0f, 5.0f}, 4, {4, 5, 6}},       // right of it: last column
      {{1e30f, -1e30f}, 4, {9, 9, 9}},     // far away stays defined
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.point.x) + ", " + std::to_string(c.point.y));
    std::array<TColor32, 3> column{};
    SampleColumn(p, c.point, column);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(RedOf(column[i]), c.x);
      EXPECT_EQ(GreenOf(column[i]), c.rows[i]);
    }
  }
  std::array<TColor32, 4> even{};
  std::array<TColor32, 3> odd{};
  EXPECT_THROW(SampleColumn(p, {1, 1}, even), std::invalid_argument);
  EXPECT_THROW(SampleColumn(TBitmap32(), {1, 1}, odd), std::invalid_argument);
  EXPECT_THROW(SampleColumn(p, {std::numeric_limits<float>::quiet_NaN(), 1}, odd), std::domain_error);
}

TEST(StripeColumns, MatchColumnOffsetFindsTheShift) {
  // A 25-pixel search column with one bright pixel; a 15-pixel template with
  // the bright pixel at its centre matches when the pixel lies `offset` rows
  // below the search column's centre.
  for (int offset = -5; offset <= 5; ++offset) {
    std::array<TColor32, 25> search;
    search.fill(Color32(10, 10, 10));
    search[static_cast<std::size_t>(12 + offset)] = Color32(250, 240, 230);
    std::array<TColor32, 15> templ;
    templ.fill(Color32(10, 10, 10));
    templ[7] = Color32(250, 240, 230);
    EXPECT_EQ(MatchColumnOffset(templ, search), offset);
  }
  // Ties keep the first shift; uniform columns give -5.
  std::array<TColor32, 25> flat;
  flat.fill(Color32(9, 9, 9));
  std::array<TColor32, 15> flatTemplate;
  flatTemplate.fill(Color32(9, 9, 9));
  EXPECT_EQ(MatchColumnOffset(flatTemplate, flat), -5);
  // Only red, green and blue count.
  std::array<TColor32, 15> alpha = flatTemplate;
  alpha[3] = Color32(9, 9, 9, 0);
  EXPECT_EQ(MatchColumnOffset(alpha, flat), -5);
  // A search column shorter than the template: shift 0, round(-(b-1)/2 + (a-1)/2).
  std::array<TColor32, 5> shorter;
  shorter.fill(Color32(1, 2, 3));
  EXPECT_EQ(MatchColumnOffset(flatTemplate, shorter), 5);
  // Halves go to even: a = 4, b = 3 gives round(0.5) = 0.
  EXPECT_EQ(MatchColumnOffset(std::span<const TColor32>(flatTemplate).first(4), std::span<const TColor32>(shorter).first(3)), 0);
}

TEST(StripeColumns, ContrastUsesIntegerLuminance) {
  const std::array<TColor32, 3> column = {Color32(255, 255, 255), Color32(0, 0, 0), Color32(100, 0, 0)};
  // (61 + 174 + 21) * 255 / 256 = 255 for white, 0 for black.
  EXPECT_EQ(ColumnContrast(column), 255);
  const std::array<TColor32, 2> greens = {Color32(0, 100, 0), Color32(0, 0, 100)};
  EXPECT_EQ(ColumnContrast(greens), (174 * 100 >> 8) - (21 * 100 >> 8));
  EXPECT_EQ(ColumnContrast(std::span<const TColor32>()), 0);
}

TEST(StripeColumns, RefineMiddlePointMovesSidewaysOnly) {
  // Columns with a dark pixel in the middle row have contrast; their
  // strength per column is given, and the point sits at x = 10.
  struct Case {
    std::string name;
    std::vector<std::pair<int, int>> darkColumns;  // column, darkness
    float expectedX;
  };
  const Case cases[] = {
      {"uniform stays", {}, 10.0f},
      {"strongest wins", {{9, 50}, {12, 90}, {11, 70}}, 12.0f},
      {"first of equals", {{9, 80}, {11, 80}}, 9.0f},
      {"earlier beats the centre on a tie", {{8, 80}, {10, 80}}, 8.0f},
      {"beyond two is not seen", {{13, 200}, {7, 200}, {11, 10}}, 11.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap32 p(20, 40, Color32(200, 200, 200));
    for (const auto& [x, dark] : c.darkColumns) p.setPixel(x, 20, Color32(200 - dark, 200 - dark, 200 - dark));
    const t_vect2 refined = RefineMiddlePoint(p, {10.0f, 20.3f});
    EXPECT_EQ(refined.x, c.expectedX);
    EXPECT_EQ(refined.y, 20.3f);
  }
}

TEST(StripeColumns, StepAlongChordWithinElevenAndAHalfDegrees) {
  const t_vect2 start{0, 0}, end{100, 0}, p{50, 10};
  const auto along = [&](float degrees) {
    const float rad = degrees * 3.14159265f / 180.0f;
    return IsStepAlongChord({p.x + 10 * std::cos(rad), p.y + 10 * std::sin(rad)}, p, start, end);
  };
  EXPECT_TRUE(along(0));
  EXPECT_TRUE(along(11));
  EXPECT_TRUE(along(-11));
  EXPECT_FALSE(along(12));
  EXPECT_FALSE(along(-12));
  EXPECT_TRUE(along(180));  // either sense
  EXPECT_TRUE(along(191));
  EXPECT_FALSE(along(90));
  EXPECT_TRUE(IsStepAlongChord(p, p, start, end));  // a null step
  // A tilted chord: the step is measured against it, not against x.
  EXPECT_TRUE(IsStepAlongChord({10, 10.5f}, {0, 0}, {0, 0}, {100, 100}));
  EXPECT_FALSE(IsStepAlongChord({10, 0}, {0, 0}, {0, 0}, {100, 100}));
  EXPECT_THROW(IsStepAlongChord({1, 1}, p, start, start), std::invalid_argument);
}

TEST(StripeColumns, CandidateChoiceTable) {
  const t_vect2 q{50, 77};
  const auto at = [](float x, float y, bool ok = true) { return t_stepCandidate{{x, y}, ok}; };
  struct Case {
    std::string name;
    std::array<t_stepCandidate, 3> candidates;
    t_vect2 expected;
  };
  const Case cases[] = {
      {"none accepted: the unmoved step", {at(49, 100, false), at(50, 101, false), at(51, 104, false)}, q},
      {"only the left", {at(49, 100), at(50, 101, false), at(51, 104, false)}, {49, 100}},
      {"only the right", {at(49, 100, false), at(50, 101, false), at(51, 104)}, {51, 104}},
      {"two: left and right", {at(49, 100), at(50, 101, false), at(51, 104)}, {50, 102}},
      {"two: middle and right", {at(49, 100, false), at(50, 101), at(51, 104)}, {50.5f, 102.5f}},
      {"100 101 104: left-middle", {at(49, 100), at(50, 101), at(51, 104)}, {49.5f, 100.5f}},
      {"d1 = d2 < d3: middle-right", {at(49, 100), at(50, 101), at(51, 102)}, {50.5f, 101.5f}},
      {"d1 < d2, d3 smallest: left-right", {at(49, 100), at(50, 102), at(51, 99)}, {50, 99.5f}},
      {"d1 > d2, d3 smallest: left-right", {at(49, 100), at(50, 104), at(51, 101)}, {50, 100.5f}},
      {"d1 > d2, d2 smallest: middle-right", {at(49, 100), at(50, 104), at(51, 105)}, {50.5f, 104.5f}},
      {"d1 = d3 < d2: left-right", {at(49, 100), at(50, 101), at(51, 99)}, {50, 99.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const t_vect2 n = ChooseStepPoint(c.candidates, q);
    EXPECT_FLOAT_EQ(n.x, c.expected.x);
    EXPECT_FLOAT_EQ(n.y, c.expected.y);
  }
}

// ---------------------------------------------------------------------------
// Tracking

// The error budget of the tracking: half a row where the middle column is
// centred, half a row where each candidate's column is, and the middle
// point's sideways refinement (up to 2 pixels without a change of height,
// so 2 x slope off the edge). Stripes within 0.2 of level and bent by up to
// about 4 % of their chord stay well inside 1.5 pixels.
TEST(StripeTracking, KeyPointsFollowTheDrawnEdge) {
  struct Case {
    std::string name;
    double b, c;  // slope and bend of the edges
    t_stripeOrder order;
  };
  const Case cases[] = {
      {"level, sagging, upper edge", 0, 0.00025, t_stripeOrder::WhiteAboveBlackUnder},
      {"level, sagging, lower edge", 0, 0.00025, t_stripeOrder::BlackAboveWhiteUnder},
      {"rising, bulging, upper edge", 0.1, -0.00025, t_stripeOrder::WhiteAboveBlackUnder},
      {"rising, bulging, lower edge", 0.1, -0.00025, t_stripeOrder::BlackAboveWhiteUnder},
      {"falling, sagging, upper edge", -0.2, 0.0001, t_stripeOrder::WhiteAboveBlackUnder},
      {"falling, sagging, lower edge", -0.2, 0.0001, t_stripeOrder::BlackAboveWhiteUnder},
      {"rising more, bulging, lower edge", 0.2, -0.0001, t_stripeOrder::BlackAboveWhiteUnder},
      {"falling, bulging, upper edge", -0.1, -0.00025, t_stripeOrder::WhiteAboveBlackUnder},
  };
  unsigned seed = 11;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StripeScene scene;
    scene.b = c.b;
    scene.c = c.c;
    scene.a = 200 + c.c * 350 * 350 / 2;  // keeps the band inside the picture
    scene.seed = seed++;
    const auto edge = [&](double x) {
      return c.order == t_stripeOrder::WhiteAboveBlackUnder ? scene.upper(x) : scene.lower(x);
    };
    const TBitmap32 picture = scene.picture();
    const auto on = [&](double x) { return t_vect2{static_cast<float>(x), static_cast<float>(edge(x))}; };
    const t_liste_vect2 picked = listOf({on(50), on(410), on(750)});

    TBitmap32 filtered = picture;
    FilterPictureForStripe(filtered, c.order);
    t_liste_vect2 tracked;
    ASSERT_TRUE(TrackStripe(filtered, picked, tracked));
    const std::vector<t_vect2> points = pointsOf(tracked);
    ASSERT_GE(points.size(), 60u);
    EXPECT_EQ(points.front(), picked[0]);
    EXPECT_EQ(points.back(), picked[2]);
    EXPECT_LT(worstDistance(points, edge), 2.0);
    // Points advance along the stripe.
    for (std::size_t i = 1; i < points.size(); ++i) EXPECT_GT(points[i].x, points[i - 1].x);

    t_liste_vect2 keys = tracked;
    ASSERT_TRUE(ReduceToKeyPoints(keys));
    ASSERT_EQ(keys.Count(), 6);
    EXPECT_LT(worstDistance(pointsOf(keys), edge), 1.5);

    // The tiled filtering tracks exactly the same points.
    t_liste_vect2 lazily;
    ASSERT_TRUE(TrackStripe(t_stripeEdgePicture(picture, c.order), picked, lazily));
    EXPECT_EQ(pointsOf(lazily), points);
  }
}

TEST(StripeTracking, ProfileFitOnALargeNoisyPicture) {
  // A long stripe across a 3000 x 1200 picture, with two more stripes and
  // heavier noise: the profile's three picked points become six key points
  // on the edge and the spline runs from start to end.
  StripeScene scene;
  scene.width = 3000;
  scene.height = 1200;
  scene.centre = 1500;
  scene.thickness = 14;
  scene.otherBands = {-250, 230};
  scene.noise = 30;
  scene.seed = 99;
  scene.b = 0.05;
  scene.c = -0.00004;  // 80 pixels deep over a 2800-pixel chord
  scene.a = 600;
  const TBitmap32 picture = scene.picture();
  const auto upper = [&](double x) { return scene.upper(x); };
  const auto on = [&](double x) { return t_vect2{static_cast<float>(x), static_cast<float>(scene.upper(x))}; };

  t_polygone_2d poly(std::vector<t_vect2>{on(100), on(1480), on(2900)});
  T_Spolaire spline;
  t_polygone_2d polySpline;
  FitSelectedProfile(picture, t_stripeOrder::WhiteAboveBlackUnder, true, poly, spline, polySpline);
  ASSERT_EQ(poly.Count(), 6);
  EXPECT_LT(worstDistance(pointsOf(poly), upper), 1.5);
  EXPECT_TRUE(spline.EstOk());
  ASSERT_EQ(polySpline.Count(), kStripeSplineDrawingPoints);
  EXPECT_NEAR(polySpline[0].x, 100, 1e-3);
  EXPECT_NEAR(polySpline[49].x, 2900, 1e-3);
}

TEST(StripeTracking, SameListInAndOutAndEndsKept) {
  StripeScene scene;
  const TBitmap32 picture = scene.picture();
  TBitmap32 filtered = picture;
  FilterPictureForStripe(filtered, t_stripeOrder::WhiteAboveBlackUnder);
  const t_liste_vect2 picked = listOf({{60, 200.4f}, {400, 200}, {740, 199.6f}});
  t_liste_vect2 separate;
  ASSERT_TRUE(TrackStripe(filtered, picked, separate));
  t_polygone_2d same(pointsOf(picked));
  ASSERT_TRUE(TrackStripe(filtered, same, same));
  EXPECT_EQ(pointsOf(same), pointsOf(separate));
  // Straight edge: the reduction keeps only start and end.
  ASSERT_TRUE(ReduceToKeyPoints(same));
  EXPECT_EQ(pointsOf(same), (std::vector<t_vect2>{{60, 200.4f}, {740, 199.6f}}));
}

TEST(StripeTracking, RefusalsLeaveTheOutputAlone) {
  const TBitmap32 picture(50, 50, Color32(120, 120, 120));
  const t_liste_vect2 before = listOf({{1, 1}, {2, 2}});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    std::string name;
    t_liste_vect2 input;
  };
  const Case cases[] = {
      {"two points", listOf({{0, 10}, {300, 10}})},
      {"four points", listOf({{0, 10}, {100, 10}, {200, 10}, {300, 10}})},
      {"start equals end", listOf({{10, 10}, {100, 30}, {10, 10}})},
      {"not finite", listOf({{0, 10}, {nan, 10}, {300, 10}})},
      {"infinite end", listOf({{0, 10}, {100, 10}, {std::numeric_limits<float>::infinity(), 10}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t_liste_vect2 out = before;
    EXPECT_FALSE(TrackStripe(picture, c.input, out));
    EXPECT_EQ(pointsOf(out), pointsOf(before));
  }
  t_liste_vect2 out = before;
  EXPECT_FALSE(TrackStripe(TBitmap32(), listOf({{0, 10}, {100, 10}, {300, 10}}), out));
  EXPECT_EQ(pointsOf(out), pointsOf(before));
}

TEST(StripeTracking, ShortProfileKeepsOnlyItsPoints) {
  // Middle within 40 pixels of both ends: start, refined middle, end.
  TBitmap32 picture(100, 100, Color32(100, 100, 100));
  picture.setPixel(52, 100 - 55 + 3, Color32(250, 250, 250));  // in the column around y = 55
  t_liste_vect2 out;
  ASSERT_TRUE(TrackStripe(picture, listOf({{20, 50}, {50.2f, 55}, {85, 50}}), out));
  EXPECT_EQ(pointsOf(out), (std::vector<t_vect2>{{20, 50}, {52.2f, 55}, {85, 50}}));
}

TEST(StripeTracking, PassesStopAfterThreeHundredSteps) {
  // Targets 4000 pixels away: each pass takes its 300 steps, then the
  // target is still added. Columns outside the small picture are clamped.
  const TBitmap32 picture(60, 60, Color32(90, 90, 90));
  t_liste_vect2 out;
  ASSERT_TRUE(TrackStripe(picture, listOf({{-4000, 30}, {30, 30}, {4000, 30}}), out));
  ASSERT_EQ(out.Count(), 1 + 300 + 1 + 300 + 1);
  EXPECT_EQ(out[0], (t_vect2{-4000, 30}));
  EXPECT_EQ(out[602], (t_vect2{4000, 30}));
  for (const t_vect2& p : out) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  // Nothing to match: steps are not along the chord after the first, so the
  // passes go towards their targets, 10 pixels a step.
  EXPECT_EQ(out[301], (t_vect2{30, 30}));
  EXPECT_NEAR(out[300].x, 30.0f - 10.0f, 1.5f);
  EXPECT_NEAR(out[1].x, 30.0f - 300 * 10.0f, 300.0f);
  EXPECT_NEAR(out[303].x, 30.0f + 2 * 10.0f, 3.0f);
}

// ---------------------------------------------------------------------------
// Key points and refit

TEST(StripeKeyPoints, ReductionTable) {
  struct Case {
    std::string name;
    std::vector<t_vect2> in;
    std::vector<t_vect2> expected;
    bool reduced;
  };
  const Case cases[] = {
      {"empty", {}, {}, false},
      {"one point", {{3, 4}}, {{3, 4}}, false},
      {"two points", {{0, 0}, {5, 1}}, {{0, 0}, {5, 1}}, true},
      {"straight", {{0, 0}, {1, 1}, {2, 2}, {4, 4}}, {{0, 0}, {4, 4}}, true},
      {"within tolerance", {{0, 0}, {50, 0.0004f}, {100, 0}}, {{0, 0}, {100, 0}}, true},
      {"tent", {{0, 0}, {1, 1}, {2, 2}, {3, 1}, {4, 0}}, {{0, 0}, {0.5f, 0.5f}, {1, 1}, {2, 2}, {3, 1}, {4, 0}}, true},
      {"first deepest of equals",
       {{0, 0}, {1, -1}, {2, 0}, {3, 1}, {4, 0}},
       {{0, 0}, {0.25f, -0.25f}, {0.5f, -0.5f}, {1, -1}, {2.5f, 0.5f}, {4, 0}},
       true},
      {"closed: no chord", {{0, 0}, {1, 1}, {2, 0}, {0, 0}}, {{0, 0}, {1, 1}, {2, 0}, {0, 0}}, false},
      {"not finite",
       {{0, 0}, {1, std::numeric_limits<float>::quiet_NaN()}, {2, 0}},
       {{0, 0}, {1, std::numeric_limits<float>::quiet_NaN()}, {2, 0}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t_polygone_2d poly(c.in);
    EXPECT_EQ(ReduceToKeyPoints(poly), c.reduced);
    ASSERT_EQ(poly.Count(), static_cast<int>(c.expected.size()));
    for (int i = 0; i < poly.Count(); ++i) {
      if (std::isnan(c.expected[static_cast<std::size_t>(i)].y)) continue;
      EXPECT_NEAR(poly[i].x, c.expected[static_cast<std::size_t>(i)].x, 1e-5);
      EXPECT_NEAR(poly[i].y, c.expected[static_cast<std::size_t>(i)].y, 1e-5);
    }
  }
}

TEST(StripeKeyPoints, KeyPointsReducedAgainStaySix) {
  std::vector<t_vect2> arc;
  for (int i = 0; i <= 40; ++i) arc.push_back({i * 10.0f, 0.05f * i * (40 - i)});
  t_polygone_2d poly(arc);
  ASSERT_TRUE(ReduceToKeyPoints(poly));
  ASSERT_EQ(poly.Count(), 6);
  EXPECT_NEAR(poly[3].x, 200.0f, 1e-4);  // the deepest point
  EXPECT_NEAR(poly[3].y, 20.0f, 1e-4);
  ASSERT_TRUE(ReduceToKeyPoints(poly));
  EXPECT_EQ(poly.Count(), 6);
}

TEST(StripeRefit, SplineThroughThePointsAndFiftyDrawingPoints) {
  t_polygone_2d poly(std::vector<t_vect2>{{10, 20}, {60, 35}, {110, 20}});
  T_Spolaire spline;
  t_polygone_2d polySpline(std::vector<t_vect2>{{1, 1}});
  RefitProfile(poly, spline, polySpline);
  EXPECT_TRUE(spline.EstOk());
  EXPECT_EQ(spline.nbPoles(), 3);
  ASSERT_EQ(polySpline.Count(), kStripeSplineDrawingPoints);
  EXPECT_NEAR(polySpline[0].x, 10, 1e-4);
  EXPECT_NEAR(polySpline[0].y, 20, 1e-4);
  EXPECT_NEAR(polySpline[49].x, 110, 1e-4);
  EXPECT_NEAR(polySpline[49].y, 20, 1e-4);
  const t_vect2 top = spline.Point_a(0.5f);
  EXPECT_NEAR(top.x, 60, 1e-3);
  EXPECT_NEAR(top.y, 35, 1e-3);

  // Refilling replaces the old poles.
  FillPolarSpline(listOf({{0, 0}, {10, 0}}), spline);
  EXPECT_EQ(spline.nbPoles(), 2);
}

TEST(StripeRefit, FitSelectedProfileTracksOnlyWhenAsked) {
  StripeScene scene;
  scene.c = 0.0002;
  const TBitmap32 picture = scene.picture();
  const auto on = [&](double x) { return t_vect2{static_cast<float>(x), static_cast<float>(scene.upper(x))}; };
  const std::vector<t_vect2> picked = {on(40), on(400), on(760)};

  struct Case {
    std::string name;
    const TBitmap32* picture;
    bool findStripe;
    std::vector<t_vect2> points;
    int expectedCount;
  };
  const TBitmap32 empty;
  const std::vector<t_vect2> four = {{0, 0}, {10, 5}, {20, 5}, {30, 0}};
  const Case cases[] = {
      {"refit only", &picture, false, picked, 3},
      {"empty picture: refit only", &empty, true, picked, 3},
      {"three points: tracked and reduced", &picture, true, picked, 6},
      {"four points: reduced, not tracked", &picture, true, four, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t_polygone_2d poly(c.points);
    T_Spolaire spline;
    t_polygone_2d polySpline;
    FitSelectedProfile(*c.picture, t_stripeOrder::WhiteAboveBlackUnder, c.findStripe, poly, spline, polySpline);
    EXPECT_EQ(poly.Count(), c.expectedCount);
    EXPECT_EQ(polySpline.Count(), kStripeSplineDrawingPoints);
    EXPECT_EQ(spline.nbPoles(), c.expectedCount);
  }

  // The tiled filtering inside gives what the whole filtered copy gives.
  t_polygone_2d poly(picked);
  T_Spolaire spline;
  t_polygone_2d polySpline;
  FitSelectedProfile(picture, t_stripeOrder::WhiteAboveBlackUnder, true, poly, spline, polySpline);
  TBitmap32 filtered = picture;
  FilterPictureForStripe(filtered, t_stripeOrder::WhiteAboveBlackUnder);
  t_polygone_2d expected(picked);
  ASSERT_TRUE(TrackStripe(filtered, expected, expected));
  ASSERT_TRUE(ReduceToKeyPoints(expected));
  EXPECT_EQ(pointsOf(poly), pointsOf(expected));
}
