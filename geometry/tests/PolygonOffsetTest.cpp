#include "geometry/offsets/PolygonOffset.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr float kEps = 1e-5f;
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kSentinel = -12345.0f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
const float kRac3Sur2 = std::sqrt(3.0f) / 2;  // half chord at half a radius from the line

using Seg = std::array<t_vect2, 2>;
using Coin = std::array<t_vect2, 3>;

t_vect2 miroir(const t_vect2& p) { return {p.x, -p.y}; }

// ---------------------------------------------------------------------------
// angleDirection2d

TEST(AngleDirection, AxesDiagonalsAndRange) {
  const float r = std::sqrt(0.5f);
  struct Cas {
    t_vect2 v;
    float angle;
  };
  for (const Cas& c : std::vector<Cas>{{{1, 0}, 0},
                                       {{0, 1}, kPi / 2},
                                       {{-1, 0}, kPi},
                                       {{0, -1}, 3 * kPi / 2},
                                       {{r, r}, kPi / 4},
                                       {{-r, r}, 3 * kPi / 4},
                                       {{-r, -r}, 5 * kPi / 4},
                                       {{r, -r}, 7 * kPi / 4},
                                       // Just below the x axis: 2 pi in float, folded to 0.
                                       {{1, -1e-9f}, 0},
                                       // Not unit: normalised, no NaN from arccos.
                                       {{3, 0}, 0},
                                       {{0, -0.5f}, 3 * kPi / 2},
                                       {{0, 0}, 0}}) {
    const float a = angleDirection2d(c.v);
    EXPECT_NEAR(a, c.angle, kEps) << c.v.x << ", " << c.v.y;
    EXPECT_GE(a, 0.0f);
    EXPECT_LT(a, 2 * kPi);
  }
}

TEST(AngleDirection, RefusesNonFiniteDirections) {
  EXPECT_THROW(angleDirection2d({kNaN, 0}), std::invalid_argument);
  EXPECT_THROW(angleDirection2d({0, kInf}), std::invalid_argument);
}

// ---------------------------------------------------------------------------
// contactCercleCoinSegment
//
// Corner at the origin: in from the west, out to the north (a left turn).
// With the side flag set the offset is on the right, outside the turn: the
// centre runs counter-clockwise from (0, -1) to (1, 0) about the corner.

const Coin kCoin{t_vect2{-10, 0}, t_vect2{0, 0}, t_vect2{0, 10}};

struct ResultatCoin {
  bool contact = false;
  bool intrusion = false;
  float angleCoin = kSentinel;
  float angleFin = kSentinel;
  float distance = kSentinel;
};

ResultatCoin coin(const Coin& c, const Seg& s, bool cote, float a0 = 0.0f, float r = 1.0f) {
  ResultatCoin res;
  res.contact = contactCercleCoinSegment(c, s, cote, a0, r, res.angleCoin, res.angleFin, res.distance, res.intrusion);
  return res;
}

struct CasCoin {
  const char* nom;
  Seg segment;
  float a0;
  bool contact;
  bool intrusion;
  float angleCoin;  // without contact: both angles untouched
  float angleFin;
  float distance;
};

// Expected values for the side flag set; the mirror image across the x axis
// with the flag clear gives the same distances and opposite angles.
const std::vector<CasCoin> kCasCoin{
    // Ring points 1 from x = 1.5 are (0.5, -+sqrt(3)/2); (0.5, -sqrt(3)/2) is
    // 30 degrees round the arc.
    {"vertical segment ahead", {t_vect2{1.5f, -3}, t_vect2{1.5f, -0.5f}}, 0, true, false, -kPi / 6, 0,
     3 - kRac3Sur2},
    // Reversed, its first point A lies within 2r of the corner: the end
    // contact comes later round the arc than the interior one.
    {"reversed: interior before end A", {t_vect2{1.5f, -0.5f}, t_vect2{1.5f, -3}}, 0, true, false, -kPi / 6, 0,
     kRac3Sur2 - 0.5f},
    // Only the end point (1.2, -0.6) can be touched: the centre at distance 1
    // from both the corner and that point.
    {"end point A", {t_vect2{1.2f, -0.6f}, t_vect2{3, -0.6f}}, 0, true, false, -0.27166684f,
     -4.3405547f + 2 * kPi, 0},
    // A point-like segment is touched as its point.
    {"point-like segment", {t_vect2{1.2f, -0.6f}, t_vect2{1.2f, -0.6f}}, 0, true, false, -0.27166684f, 0, 0},
    // Through the corner along the incoming line: already tangent at the
    // arc's start.
    {"through the corner, along the incoming line", {t_vect2{-3, 0}, t_vect2{3, 0}}, 0, true, false, 0, 0, 3},
    // Starting beside the corner on that line: its end point is met 14.5
    // degrees round.
    {"end point on the incoming line", {t_vect2{0.5f, 0}, t_vect2{3, 0}}, 0, true, false, -0.25268026f,
     2.888912f, 0},
    {"within r of the arc's start", {t_vect2{-1, -1.5f}, t_vect2{1, -1.5f}}, 0, false, true, kSentinel, kSentinel,
     0},
    {"farther than 2r", {t_vect2{-1, -2.5f}, t_vect2{1, -2.5f}}, 0, false, false, kSentinel, kSentinel, 0},
    // Within 2r of the corner but beside the part of the ring the arc never
    // runs over.
    {"behind the arc", {t_vect2{-1.5f, -1}, t_vect2{-1.5f, 1}}, 0, false, false, kSentinel, kSentinel, 0},
    // A start angle shifts the start, not the origin of the corner angle.
    {"resumed before the contact", {t_vect2{1.5f, -3}, t_vect2{1.5f, -0.5f}}, 0.2f, true, false, -kPi / 6, 0,
     3 - kRac3Sur2},
    {"resumed past the contact", {t_vect2{1.5f, -3}, t_vect2{1.5f, -0.5f}}, 0.6f, false, false, kSentinel,
     kSentinel, 0},
    {"start angle taken unsigned", {t_vect2{1.5f, -3}, t_vect2{1.5f, -0.5f}}, -0.6f, false, false, kSentinel,
     kSentinel, 0},
};

void verifierCoin(const CasCoin& c, const ResultatCoin& r, float signe, const std::string& trace) {
  EXPECT_EQ(r.contact, c.contact) << trace;
  EXPECT_EQ(r.intrusion, c.intrusion) << trace;
  EXPECT_NEAR(r.distance, c.distance, 1e-4f) << trace;
  if (!c.contact) {
    // Both angles untouched.
    EXPECT_EQ(r.angleCoin, kSentinel) << trace;
    EXPECT_EQ(r.angleFin, kSentinel) << trace;
    return;
  }
  EXPECT_NEAR(r.angleCoin, signe * c.angleCoin, 1e-4f) << trace;
  EXPECT_NEAR(r.angleFin, signe * c.angleFin, 1e-4f) << trace;
}

TEST(ContactCoin, CasesOnBothSides) {
  for (const CasCoin& c : kCasCoin) {
    verifierCoin(c, coin(kCoin, c.segment, true, c.a0), 1.0f, std::string(c.nom) + " (right side)");
    // Mirror: in from the west, out to the south, offset on the left.
    const Coin coinMiroir{miroir(kCoin[0]), miroir(kCoin[1]), miroir(kCoin[2])};
    const Seg segMiroir{miroir(c.segment[0]), miroir(c.segment[1])};
    verifierCoin(c, coin(coinMiroir, segMiroir, false, c.a0), -1.0f, std::string(c.nom) + " (left side)");
  }
}

// The contact centre rebuilt from the corner angle lies at r from the point
// touched.
TEST(ContactCoin, CornerAngleGivesTheTouchingCentre) {
  const Seg s{t_vect2{1.2f, -0.6f}, t_vect2{3, -0.6f}};
  const ResultatCoin r = coin(kCoin, s, true, 0.0f, 1.0f);
  ASSERT_TRUE(r.contact);
  // Start radius (0, -1), turned counter-clockwise by -angleCoin.
  const float a = -kPi / 2 - r.angleCoin;
  const t_vect2 Q{std::cos(a), std::sin(a)};
  EXPECT_NEAR(std::hypot(Q.x - s[0].x, Q.y - s[0].y), 1.0f, 1e-5f);
}

TEST(ContactCoin, LargerRadiusScalesTheContact) {
  // Everything doubled: same angle, distance doubled.
  const Coin c{t_vect2{-20, 0}, t_vect2{0, 0}, t_vect2{0, 20}};
  const ResultatCoin r = coin(c, {t_vect2{3, -6}, t_vect2{3, -1}}, true, 0.0f, 2.0f);
  ASSERT_TRUE(r.contact);
  EXPECT_NEAR(r.angleCoin, -kPi / 6, 1e-5f);
  EXPECT_NEAR(r.distance, 2 * (3 - kRac3Sur2), 1e-4f);
}

TEST(ContactCoin, CornerWithoutArcGivesNoContact) {
  const Seg s{t_vect2{1.5f, -3}, t_vect2{1.5f, -0.5f}};
  for (const Coin& c : {Coin{t_vect2{0, 0}, t_vect2{0, 0}, t_vect2{0, 10}},
                        Coin{t_vect2{-10, 0}, t_vect2{0, 0}, t_vect2{0, 0}}}) {
    const ResultatCoin r = coin(c, s, true);
    EXPECT_FALSE(r.contact);
    EXPECT_FALSE(r.intrusion);
    EXPECT_EQ(r.angleCoin, kSentinel);
    EXPECT_EQ(r.distance, 0.0f);
  }
}

// ---------------------------------------------------------------------------
// contactCercleSegmentSegment
//
// S1 runs from (0, 0) to (10, 0); radius 1. With the side flag set the
// offset line is y = 1.

const Seg kS1{t_vect2{0, 0}, t_vect2{10, 0}};

struct ResultatSeg {
  bool contact = false;
  bool horsLimites = true;
  float p = kSentinel;
  float d = kSentinel;
};

ResultatSeg segSeg(const Seg& s1, const Seg& s2, float g, bool cote, bool correction, float r = 1.0f) {
  ResultatSeg res;
  res.contact = contactCercleSegmentSegment(s1, s2, g, r, cote, correction, res.p, res.d, res.horsLimites);
  return res;
}

TEST(ContactSegmentSegment, Cases) {
  const float r2 = std::sqrt(2.0f);
  struct Cas {
    const char* nom;
    Seg s1;
    Seg s2;
    float g;
    bool cote;
    bool correction;
    bool contact;
    bool horsLimites;
    float p;  // kSentinel: left untouched
    float d;
  };
  const std::vector<Cas> cas{
      // Circle rolling along y = 1 meets x = 6 when its centre is at x = 5.
      {"perpendicular", kS1, {t_vect2{6, -1}, t_vect2{6, 5}}, 0, true, false, true, false, 5, 2},
      {"perpendicular, later start", kS1, {t_vect2{6, -1}, t_vect2{6, 5}}, 2, true, false, true, false, 5, 2},
      // x + y = 6 crosses y = 1 at x = 5; the centre stops sqrt(2) before.
      {"oblique", kS1, {t_vect2{8, -2}, t_vect2{4, 2}}, 0, true, false, true, false, 5 - r2, (6 + r2) / r2},
      // Offset on the right (y = -1).
      {"right side", kS1, {t_vect2{6, -1}, t_vect2{6, 5}}, 0, false, false, true, false, 5, 0},
      // S2 starts above the offset line: the line is touched at (6, 1),
      // outside S2; with the end correction its end (6, 1.5) is touched.
      {"line touched outside S2", kS1, {t_vect2{6, 1.5f}, t_vect2{6, 5}}, 0, true, false, true, false, 5, -0.5f},
      {"end A touched", kS1, {t_vect2{6, 1.5f}, t_vect2{6, 5}}, 0, true, true, true, false, 6 - kRac3Sur2, -0.5f},
      {"end B touched", kS1, {t_vect2{6, 5}, t_vect2{6, 1.5f}}, 0, true, true, true, false, 6 - kRac3Sur2, 4},
      // Parallel S2 half a radius above the offset line: its nearer end.
      {"parallel", kS1, {t_vect2{7, 1.5f}, t_vect2{9, 1.5f}}, 0, true, false, true, false, 7 - kRac3Sur2,
       -kRac3Sur2},
      {"parallel reversed", kS1, {t_vect2{9, 1.5f}, t_vect2{7, 1.5f}}, 0, true, false, true, false, 7 - kRac3Sur2,
       2 + kRac3Sur2},
      // Run towards -x (offset on the right is y = 1): the end met first is
      // the one with the larger x.
      {"parallel, run towards -x", {t_vect2{10, 0}, t_vect2{0, 0}}, {t_vect2{1.5f, 1.5f}, t_vect2{3.5f, 1.5f}}, 0,
       false, false, true, false, 6.5f - kRac3Sur2, 2 + kRac3Sur2},
      // Already overlapping at the start: the contact lies behind it.
      {"parallel across the start", kS1, {t_vect2{-2, 1.5f}, t_vect2{3, 1.5f}}, 0, true, false, false, true,
       -2 - kRac3Sur2, kSentinel},
      {"contact below the start", kS1, {t_vect2{6, -1}, t_vect2{6, 5}}, 5.5f, true, false, false, true, 5, kSentinel},
      {"beyond the end by more than r", kS1, {t_vect2{11.5f, -1}, t_vect2{11.5f, 3}}, 0, true, false, false, false,
       kSentinel, kSentinel},
      // Within r past the end: still touched before the end of the run.
      {"within r past the end", kS1, {t_vect2{10.5f, -1}, t_vect2{10.5f, 3}}, 0, true, false, true, false, 9.5f, 2},
      // Its line is touched at 10.45 - sqrt(5) / 2, but its touching point is
      // outside S2; the end (10.9, 1.9) is touched only past the run's end.
      {"line touched before the end", kS1, {t_vect2{10.9f, 1.9f}, t_vect2{11.9f, 3.9f}}, 0, true, false, true, false,
       9.331966f, -1.506231f},
      {"end touched past the end", kS1, {t_vect2{10.9f, 1.9f}, t_vect2{11.9f, 3.9f}}, 0, true, true, false, true,
       10.9f - std::sqrt(0.19f), kSentinel},
      {"beside S1, outside the band", kS1, {t_vect2{2, 2.5f}, t_vect2{8, 2.5f}}, 0, true, false, false, false,
       kSentinel, kSentinel},
      {"shared end turning away", kS1, {t_vect2{10, 0}, t_vect2{15, -5}}, 0, true, false, false, false, kSentinel,
       kSentinel},
      {"shared end turning towards", kS1, {t_vect2{10, 0}, t_vect2{10, 5}}, 0, true, false, true, false, 9, 1},
      {"shared end, S2 ending there", kS1, {t_vect2{10, 5}, t_vect2{10, 0}}, 0, true, false, true, false, 9, 4},
      {"shared end away, S2 ending there", kS1, {t_vect2{15, -5}, t_vect2{10, 0}}, 0, true, false, false, false,
       kSentinel, kSentinel},
      {"point-like S2", kS1, {t_vect2{6, 1}, t_vect2{6, 1}}, 0, true, true, false, false, kSentinel, kSentinel},
      {"point-like S1", {t_vect2{3, 3}, t_vect2{3, 3}}, {t_vect2{6, -1}, t_vect2{6, 5}}, 0, true, true, false,
       false, kSentinel, kSentinel},
  };
  for (const Cas& c : cas) {
    const ResultatSeg r = segSeg(c.s1, c.s2, c.g, c.cote, c.correction);
    EXPECT_EQ(r.contact, c.contact) << c.nom;
    EXPECT_EQ(r.horsLimites, c.horsLimites) << c.nom;
    if (c.p == kSentinel) {
      EXPECT_EQ(r.p, kSentinel) << c.nom;
    } else {
      EXPECT_NEAR(r.p, c.p, 1e-4f) << c.nom;
    }
    if (c.d == kSentinel) {
      EXPECT_EQ(r.d, kSentinel) << c.nom;
    } else {
      EXPECT_NEAR(r.d, c.d, 1e-4f) << c.nom;
    }
  }
}

// The reported centre is at r from S2 and no point of the run before it is.
TEST(ContactSegmentSegment, ContactCentreTouchesS2) {
  const Seg s2{t_vect2{8, -2}, t_vect2{4, 2}};
  const ResultatSeg r = segSeg(kS1, s2, 0, true, true, 0.5f);
  ASSERT_TRUE(r.contact);
  const auto distance = [&](float x) { return std::abs(x + 0.5f - 6) / std::sqrt(2.0f); };
  EXPECT_NEAR(distance(r.p), 0.5f, 1e-5f);
  EXPECT_GT(distance(r.p - 0.01f), 0.5f);
}

// ---------------------------------------------------------------------------
// contactCercleSegmentSegmentV2

struct ResultatV2 {
  bool contact = false;
  float parcours = kSentinel;
  float position = kSentinel;
  int type = -1;
};

ResultatV2 v2(const Seg& s1, const Seg& s2, float g, bool cote, float c = 1.0f) {
  ResultatV2 res;
  res.contact = contactCercleSegmentSegmentV2(s1, s2, g, c, cote, res.parcours, res.position, res.type);
  return res;
}

TEST(ContactSegmentSegmentV2, Cases) {
  struct Cas {
    const char* nom;
    Seg s1;
    Seg s2;
    float g;
    bool cote;
    bool contact;
    int type;
    float parcours;
    float position;
  };
  const std::vector<Cas> cas{
      // The left offset of x = 6 (x = 5) crosses the run first.
      {"perpendicular", kS1, {t_vect2{6, -1}, t_vect2{6, 5}}, 0, true, true, kContactInterieur, 5, 2},
      {"perpendicular, reversed", kS1, {t_vect2{6, 5}, t_vect2{6, -1}}, 0, true, true, kContactInterieur, 5, 4},
      // Travel counts from abscissa 0, whatever the start.
      {"later start", kS1, {t_vect2{6, -1}, t_vect2{6, 5}}, 2, true, true, kContactInterieur, 5, 2},
      {"right side", kS1, {t_vect2{6, -3}, t_vect2{6, 5}}, 0, false, true, kContactInterieur, 5, 2},
      // Parallel S2 on the offset line, ahead of the start: its first end.
      {"parallel ahead", kS1, {t_vect2{4, 1}, t_vect2{8, 1}}, 0, true, true, kContactDebutSegment, 3, 0},
      {"parallel ahead, reversed", kS1, {t_vect2{8, 1}, t_vect2{4, 1}}, 0, true, true, kContactFinSegment, 3, 4},
      // Tangent: parallel at 2c from S1, its first end just reached.
      {"parallel, tangent", kS1, {t_vect2{4, 2}, t_vect2{8, 2}}, 0, true, true, kContactDebutSegment, 4, 0},
      // Starting just past the end, within c of the run's last centre.
      {"end near the last centre", kS1, {t_vect2{10.5f, 1.5f}, t_vect2{15, 1.5f}}, 0, true, true,
       kContactDebutSegment, 10.5f - kRac3Sur2, 0},
      {"far away", kS1, {t_vect2{20, 5}, t_vect2{25, 5}}, 0, true, false, kContactAucun, 10, 0},
      // Within c of the last centre: touched just before it.
      {"beside the last centre", kS1, {t_vect2{10.9f, -1}, t_vect2{10.9f, 3}}, 0, true, true, kContactInterieur,
       9.9f, 2},
      {"just out of reach", kS1, {t_vect2{11.05f, -1}, t_vect2{11.05f, 3}}, 0, true, false, kContactAucun, 10, 0},
      {"point-like S2", kS1, {t_vect2{6, 1.5f}, t_vect2{6, 1.5f}}, 0, true, true, kContactDebutSegment,
       6 - kRac3Sur2, 0},
      {"point-like S1", {t_vect2{3, 3}, t_vect2{3, 3}}, {t_vect2{6, -1}, t_vect2{6, 5}}, 0, true, false,
       kContactAucun, 0, 0},
  };
  for (const Cas& c : cas) {
    const ResultatV2 r = v2(c.s1, c.s2, c.g, c.cote);
    EXPECT_EQ(r.contact, c.contact) << c.nom;
    EXPECT_EQ(r.type, c.type) << c.nom;
    EXPECT_NEAR(r.parcours, c.parcours, 1e-4f) << c.nom;
    EXPECT_NEAR(r.position, c.position, 1e-4f) << c.nom;
  }
}

// ---------------------------------------------------------------------------
// Refusals

TEST(OffsetEngine, RefusesBadRadiusAndNonFiniteInput) {
  float a = kSentinel, b = kSentinel, d = kSentinel;
  bool flag = false;
  int kind = -1;
  const Seg s2{t_vect2{6, -1}, t_vect2{6, 5}};
  const Seg sNaN{t_vect2{6, kNaN}, t_vect2{6, 5}};
  const Coin coinNaN{t_vect2{-10, 0}, t_vect2{kInf, 0}, t_vect2{0, 10}};
  for (const float r : {0.0f, -1.0f, kNaN, kInf}) {
    EXPECT_THROW(contactCercleCoinSegment(kCoin, s2, true, 0, r, a, b, d, flag), std::invalid_argument) << r;
    EXPECT_THROW(contactCercleSegmentSegment(kS1, s2, 0, r, true, true, a, b, flag), std::invalid_argument) << r;
    EXPECT_THROW(contactCercleSegmentSegmentV2(kS1, s2, 0, r, true, a, b, kind), std::invalid_argument) << r;
  }
  EXPECT_THROW(contactCercleCoinSegment(kCoin, sNaN, true, 0, 1, a, b, d, flag), std::invalid_argument);
  EXPECT_THROW(contactCercleCoinSegment(coinNaN, s2, true, 0, 1, a, b, d, flag), std::invalid_argument);
  EXPECT_THROW(contactCercleCoinSegment(kCoin, s2, true, kNaN, 1, a, b, d, flag), std::invalid_argument);
  EXPECT_THROW(contactCercleSegmentSegment(kS1, sNaN, 0, 1, true, true, a, b, flag), std::invalid_argument);
  EXPECT_THROW(contactCercleSegmentSegment(kS1, s2, kNaN, 1, true, true, a, b, flag), std::invalid_argument);
  EXPECT_THROW(contactCercleSegmentSegmentV2(kS1, sNaN, 0, 1, true, a, b, kind), std::invalid_argument);
  EXPECT_THROW(contactCercleSegmentSegmentV2(kS1, s2, kInf, 1, true, a, b, kind), std::invalid_argument);
  // Outputs untouched by a refusal.
  EXPECT_EQ(a, kSentinel);
  EXPECT_EQ(b, kSentinel);
  EXPECT_EQ(d, kSentinel);
  EXPECT_FALSE(flag);
  EXPECT_EQ(kind, -1);
}

}  // namespace

// ---------------------------------------------------------------------------
// Quick rejections: never a segment that the contact test would touch.

namespace rejets {

t_vect2 decale(const t_vect2& p, const t_vect2& u, float r, bool gauche, float a) {
  const t_vect2 n = gauche ? t_vect2{-u.y, u.x} : t_vect2{u.y, -u.x};
  return {p.x + a * u.x + r * n.x, p.y + a * u.y + r * n.y};
}

TEST(RejetsRapides, KeepEverySegmentTheContactTestsTouch) {
  std::mt19937 gen(17);
  std::uniform_real_distribution<float> coord(-20.0f, 20.0f);
  std::uniform_real_distribution<float> unite(0.0f, 1.0f);
  int contactsDroits = 0;
  int contactsV2 = 0;
  int contactsCoin = 0;
  int rejets = 0;
  for (int k = 0; k < 20000; ++k) {
    // Far from the origin now and then: the slack must cover the rounding.
    const t_vect2 o = k % 3 == 0 ? t_vect2{4000.0f, -2500.0f} : t_vect2{0, 0};
    const auto point = [&]() { return t_vect2{o.x + coord(gen), o.y + coord(gen)}; };
    const Seg s1{point(), point()};
    const Seg s2{point(), point()};
    const float r = 0.5f + 8.0f * unite(gen);
    const bool cote = unite(gen) < 0.5f;
    const float L = std::hypot(s1[1].x - s1[0].x, s1[1].y - s1[0].y);
    if (L < 1e-3f) continue;
    const t_vect2 u{(s1[1].x - s1[0].x) / L, (s1[1].y - s1[0].y) / L};
    const float g = unite(gen) < 0.3f ? 0.0f : L * unite(gen);
    const float jeu = jeuContact(r, 4100.0f);

    // Straight runs: the centres from abscissa g to the end.
    const t_trajetDroit trajet(decale(s1[0], u, r, cote, g), decale(s1[0], u, r, cote, L), r, jeu);
    const bool garde = trajet.peutToucher(s2[0], s2[1]);
    rejets += garde ? 0 : 1;
    // Without the end correction the line may be touched beside S2: only a
    // touching point on S2 is a contact with it (as the mitred walk takes
    // it).
    const float L2s = std::hypot(s2[1].x - s2[0].x, s2[1].y - s2[0].y);
    for (const bool correction : {false, true}) {
      float p = 0, d = 0;
      bool hors = false;
      if (contactCercleSegmentSegment(s1, s2, g, r, cote, correction, p, d, hors) &&
          (correction || (d >= 0 && d <= L2s))) {
        ++contactsDroits;
        EXPECT_TRUE(garde) << "straight run " << k << (correction ? ", end correction" : "");
      }
    }
    float t = 0, position = 0;
    int genre = 0;
    if (contactCercleSegmentSegmentV2(s1, s2, g, r, cote, t, position, genre)) {
      ++contactsV2;
      EXPECT_TRUE(garde) << "rounded run " << k;
    }

    // Corners: the arc from the end of the incoming offset to the start of
    // the outgoing one, turning counter-clockwise on the right side.
    const Coin coin{s1[0], s1[1], point()};
    const float L2 = std::hypot(coin[2].x - coin[1].x, coin[2].y - coin[1].y);
    if (L2 < 1e-3f) continue;
    const t_vect2 u2{(coin[2].x - coin[1].x) / L2, (coin[2].y - coin[1].y) / L2};
    const t_trajetArc arc(coin[1], decale(coin[1], u, r, !cote, 0), decale(coin[1], u2, r, !cote, 0), cote, r, jeu);
    float angleCoin = 0, angleFin = 0, distance = 0;
    bool intrusion = false;
    if (contactCercleCoinSegment(coin, s2, cote, 0.0f, r, angleCoin, angleFin, distance, intrusion)) {
      ++contactsCoin;
      EXPECT_TRUE(arc.peutToucher(s2[0], s2[1])) << "corner " << k;
    }
  }
  // The draw meets all three kinds of contact, and many segments are let go.
  EXPECT_GT(contactsDroits, 1000);
  EXPECT_GT(contactsV2, 1000);
  EXPECT_GT(contactsCoin, 1000);
  EXPECT_GT(rejets, 1000);
}

TEST(RejetsRapides, LetGoWhatLiesBeyondTheRadius) {
  // Centres from (0, 1) to (10, 1), radius 1.
  const t_trajetDroit trajet({0, 1}, {10, 1}, 1.0f, 1e-4f);
  EXPECT_TRUE(trajet.peutToucher({5, 1.9f}, {6, 5}));
  EXPECT_FALSE(trajet.peutToucher({5, 2.1f}, {6, 5}));
  EXPECT_FALSE(trajet.peutToucher({11.8f, 1}, {13, 0}));  // past the end, in the box
  EXPECT_TRUE(trajet.peutToucher({-3, -3}, {13, 5}));      // across
  // A quarter turn of radius 1 about the origin, from (1, 0) to (0, 1): the
  // chord is 0.29 inside the arc.
  const t_trajetArc quart({0, 0}, {1, 0}, {0, 1}, true, 1.0f, 1e-4f);
  EXPECT_TRUE(quart.peutToucher({1.4f, 1.4f}, {3, 1.4f}));   // 1.98 from the origin
  EXPECT_FALSE(quart.peutToucher({1.8f, 1.8f}, {3, 1.8f}));  // 2.55 from it
  // The three quarters the other way round hold the segment below.
  const t_trajetArc troisQuarts({0, 0}, {1, 0}, {0, 1}, false, 1.0f, 1e-4f);
  EXPECT_TRUE(troisQuarts.peutToucher({-1, -1.9f}, {1, -1.9f}));
  EXPECT_FALSE(quart.peutToucher({-1, -1.9f}, {1, -1.9f}));
}

}  // namespace rejets
