// Both margin builders keep their width from the outline: on outlines far
// from the origin, and on short runs of segments that turn back and forth,
// where the offset of one segment passes within the margin of another.

#include "geometry/polylists/kv_polygones.h"

#include "geometry/tests/PolygonesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using polytest::ecartMargeContour;
using polytest::poly;

// Arcs in steps of 0.01 radian: chords within 1.3e-5 of the margin.
std::unique_ptr<t_polygone_2d> margeRonde(const t_polygone_2d& p, float m, bool dedans) {
  return p.get_polygone_marge2(m, dedans, true, false, false, 0.0f, 0.0f, 0.01f, 0.01f);
}

TEST(MargeDistance, SharpMarginTakesItsSideFromTheOrientationFarFromTheOrigin) {
  // A 300 x 200 rectangle turned 30 degrees, placed ever farther from the
  // origin, walked from each corner in both directions: a margin of 10
  // outside has the area 320 x 220, inside 280 x 180.
  const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
  const double coins[4][2] = {{0, 0}, {300, 0}, {300, 200}, {0, 200}};
  for (const double x0 : {0.0, 500.0, 2000.0, 5000.0}) {
    for (int debut = 0; debut < 4; ++debut) {
      for (const bool horaire : {false, true}) {
        std::vector<t_vect2> pts;
        for (int k = 0; k <= 4; ++k) {
          const double* q = coins[horaire ? (debut + 4 - k) % 4 : (debut + k) % 4];
          pts.push_back({static_cast<float>(x0 + q[0] * c - q[1] * s), static_cast<float>(q[0] * s + q[1] * c)});
        }
        const t_polygone_2d rectangle = poly(pts);
        const std::string cas = "x0=" + std::to_string(x0) + " start " + std::to_string(debut) +
                                (horaire ? " clockwise" : " counter-clockwise");
        EXPECT_NEAR(rectangle.get_polygone_marge(10.0f, false, true)->surface(), 70400.0f, 1.0f) << cas;
        EXPECT_NEAR(rectangle.get_polygone_marge(10.0f, true, true)->surface(), 50400.0f, 1.0f) << cas;
      }
    }
  }
}

struct Contour {
  const char* nom;
  std::vector<t_vect2> points;  // closed implicitly
  float marge;
};

// Outlines of 8 to 14 points with blunt corners, where one builder or the
// other once came within part of the margin of the outline (down to
// crossing it), outside or inside.
const std::vector<Contour> kContours = {
    {"spike met from behind",
     {{111, -9}, {75, 30}, {48, 51}, {14, 93}, {-26, 126}, {-83, 109}, {-121, 61}, {-129, 7}, {-95, -44},
      {-60, -88}, {-32, -133}, {16, -67}, {46, -51}, {45, -23}},
     39},
    {"narrow arm turned about its root",
     {{96, 0}, {104, 61}, {82, 124}, {38, 131}, {-13, 55}, {-64, 72}, {-49, 22}, {-148, -1}, {-54, -21},
      {-97, -111}, {-17, -119}, {24, -85}, {52, -75}, {89, -52}},
     36},
    {"only the last segment clear inside",
     {{68, -11}, {94, 107}, {-19, 47}, {-127, 63}, {-68, -41}, {-35, -144}, {51, -66}},
     39},
    {"no middle clear inside",
     {{50, 4}, {102, 50}, {35, 41}, {29, 115}, {-15, 51}, {-66, 89}, {-70, 36}, {-140, -3}, {-49, -29},
      {-86, -109}, {-20, -118}, {37, -122}, {43, -56}, {110, -56}},
     40},
    {"eight blunt corners",
     {{54, -2}, {40, 47}, {-2, 93}, {-77, 73}, {-62, 3}, {-100, -93}, {-6, -55}, {85, -113}},
     49},
    {"ten blunt corners, a",
     {{67, 6}, {83, 53}, {14, 60}, {-28, 99}, {-51, 33}, {-105, -7}, {-71, -52}, {-49, -130}, {29, -61}, {89, -75}},
     41},
    {"ten blunt corners, b",
     {{91, -3}, {72, 54}, {55, 120}, {-35, 80}, {-64, 43}, {-59, 3}, {-112, -70}, {-23, -50}, {30, -98}, {44, -30}},
     42},
    {"ten blunt corners, c",
     {{62, 3}, {98, 85}, {22, 108}, {-29, 68}, {-77, 67}, {-69, -7}, {-122, -73}, {-19, -78}, {42, -137},
      {109, -87}},
     47},
    {"ten blunt corners, d",
     {{77, -5}, {51, 35}, {37, 111}, {-26, 62}, {-105, 68}, {-62, -3}, {-88, -75}, {-26, -58}, {21, -46},
      {107, -62}},
     43},
    {"ten blunt corners, e",
     {{78, 5}, {73, 64}, {23, 52}, {-44, 124}, {-49, 44}, {-125, -2}, {-53, -29}, {-33, -77}, {23, -83}, {110, -64}},
     50},
    {"ten blunt corners, f",
     {{122, 14}, {55, 39}, {11, 55}, {-23, 107}, {-71, 42}, {-51, 3}, {-43, -33}, {-37, -79}, {20, -67}, {100, -68}},
     49},
};

// What float rounding and arc chords may take off the margin.
constexpr double kManqueAdmis = 1e-3;

TEST(MargeDistance, BothBuildersKeepTheMarginOnShortRunsOfBluntCorners) {
  for (const Contour& c : kContours) {
    std::vector<t_vect2> pts = c.points;
    pts.push_back(pts.front());
    for (const bool horaire : {false, true}) {
      t_polygone_2d source = poly(pts);
      if (horaire) source.inverser();
      for (const bool dedans : {false, true}) {
        const std::string cas =
            std::string(c.nom) + (horaire ? " reversed" : "") + (dedans ? " inside" : " outside");
        const auto vive = source.get_polygone_marge(c.marge, dedans, true);
        const auto ronde = margeRonde(source, c.marge, dedans);
        for (const auto* r : {vive.get(), ronde.get()}) {
          const std::string genre = r == vive.get() ? "sharp, " : "rounded, ";
          if (r->Count() < 4) {
            ADD_FAILURE() << genre << cas << ": no margin";
            continue;
          }
          EXPECT_GE(ecartMargeContour(source, *r), c.marge * (1 - kManqueAdmis)) << genre << cas;
        }
      }
    }
  }
}

}  // namespace
