// Sharp margins of closed outlines that cross themselves or run back over
// themselves. Outside, every point of the outline lies inside the margin at
// the margin's distance, and the margin is the union of the margins of the
// outline's simple pieces, as Clipper's offset of those pieces gives it.
// Inside, the margin keeps that distance from the whole outline and lies
// inside it, or the outline is refused (no polygon).

#include "geometry/polylists/kv_polygones.h"

#include "geometry/tests/PolygonesTestSupport.h"

#include <polyclipping/clipper.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace polygon_margin_loops_test {

using polytest::poly;

struct Pt {
  double x;
  double y;
};

double distanceSegment(const Pt& p, const Pt& a, const Pt& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
  const double t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

std::vector<Pt> anneau(const t_polygone_2d& p) {
  std::vector<Pt> a;
  for (int i = 0; i < p.Count(); ++i) a.push_back({p[i].x, p[i].y});
  return a;
}

// Crossing number of a closed ring (closing point stored).
bool dedans(const std::vector<Pt>& r, const Pt& p) {
  bool in = false;
  for (std::size_t i = 0; i + 1 < r.size(); ++i) {
    const Pt& a = r[i];
    const Pt& b = r[i + 1];
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y)) in = !in;
  }
  return in;
}

double distanceAnneau(const std::vector<Pt>& r, const Pt& p) {
  double d = 1e300;
  for (std::size_t i = 0; i + 1 < r.size(); ++i) d = std::min(d, distanceSegment(p, r[i], r[i + 1]));
  return d;
}

// Points every 5 mm along the closed outline, its vertices among them.
std::vector<Pt> echantillons(const t_polygone_2d& contour) {
  const std::vector<Pt> c = anneau(contour);
  std::vector<Pt> e;
  for (std::size_t i = 0; i + 1 < c.size(); ++i) {
    const Pt& a = c[i];
    const Pt& b = c[i + 1];
    const int n = std::max(1, static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / 0.005)));
    for (int k = 0; k < n; ++k) e.push_back({a.x + (b.x - a.x) * k / n, a.y + (b.y - a.y) * k / n});
  }
  return e;
}

// What float rounding may take off the margin.
constexpr double kManqueAdmis = 1e-3;

// Clipper's integer coordinates: metres times this.
constexpr double kEchelle = 1e8;

ClipperLib::Path chemin(const std::vector<Pt>& points) {
  ClipperLib::Path c;
  for (const Pt& p : points) c.emplace_back(std::llrint(p.x * kEchelle), std::llrint(p.y * kEchelle));
  return c;
}

// The area of the union of the mitred margins (limit past every corner
// here) of simple closed pieces, each turned counter-clockwise so that
// each grows outwards, and of open pieces with square ends.
double aireReunionClipper(const std::vector<std::vector<Pt>>& fermes, const std::vector<std::vector<Pt>>& ouverts,
                          double m) {
  ClipperLib::ClipperOffset offset(100.0);
  for (const std::vector<Pt>& f : fermes) {
    ClipperLib::Path c = chemin(f);
    if (!ClipperLib::Orientation(c)) ClipperLib::ReversePath(c);
    offset.AddPath(c, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
  }
  for (const std::vector<Pt>& o : ouverts) offset.AddPath(chemin(o), ClipperLib::jtMiter, ClipperLib::etOpenSquare);
  ClipperLib::Paths solution;
  offset.Execute(solution, m * kEchelle);
  double aire = 0;
  for (const ClipperLib::Path& s : solution) aire += ClipperLib::Area(s);
  return aire / (kEchelle * kEchelle);
}

struct Contour {
  const char* nom;
  std::vector<t_vect2> points;  // closing point stored
  // Its simple pieces: closed loops, and spikes out and back as open lines.
  std::vector<std::vector<Pt>> boucles;
  std::vector<std::vector<Pt>> traits;
};

// Where the segment AB crosses the line CD.
Pt croisement(Pt a, Pt b, Pt c, Pt d) {
  const double t = ((c.x - a.x) * (d.y - c.y) - (c.y - a.y) * (d.x - c.x)) /
                   ((b.x - a.x) * (d.y - c.y) - (b.y - a.y) * (d.x - c.x));
  return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

const std::vector<Pt> kRectangle = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};

// In metres, as a panel's outline.
std::vector<Contour> lesContours() {
  const Pt X = croisement({0, 0}, {3, 1.2f}, {3, 0}, {0, 1});
  return {
      {"rectangle", {{0, 0}, {2, 0}, {2, 1}, {0, 1}, {0, 0}}, {kRectangle}, {}},
      // Two lobes of unequal size, turning opposite ways.
      {"figure-8", {{0, 0}, {3, 1.2f}, {3, 0}, {0, 1}, {0, 0}}, {{{0, 0}, X, {0, 1}}, {X, {3, 1.2f}, {3, 0}}}, {}},
      // 0.4 m out from the middle of the top side and back.
      {"rectangle with a spike out and back",
       {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 1.4f}, {1, 1}, {0, 1}, {0, 0}},
       {kRectangle},
       {{{1, 1}, {1, 1.4f}}}},
      // The same spike drawn with a point halfway, out and back.
      {"rectangle with a spike of two steps out and back",
       {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 1.2f}, {1, 1.4f}, {1, 1.2f}, {1, 1}, {0, 1}, {0, 0}},
       {kRectangle},
       {{{1, 1}, {1, 1.4f}}}},
      // The right side runs 5 cm past the corner and comes back to it.
      {"rectangle whose side runs back past a corner",
       {{0, 0}, {2, 0}, {2, 1.05f}, {2, 1}, {0, 1}, {0, 0}},
       {kRectangle},
       {{{2, 1}, {2, 1.05f}}}},
      // Both sides at the top right corner run 2 cm past it, joined by a
      // diagonal: a small loop turning the other way.
      {"fishtail loop at a corner",
       {{0, 0}, {2, 0}, {2, 1.02f}, {2.02f, 1}, {0, 1}, {0, 0}},
       {kRectangle, {{2, 1}, {2, 1.02f}, {2.02f, 1}}},
       {}},
  };
}

TEST(MargeBoucles, EveryPointOfTheOutlineLiesInsideTheMarginAtItsDistance) {
  for (const Contour& c : lesContours()) {
    for (const bool inverse : {false, true}) {
      t_polygone_2d source = poly(c.points);
      if (inverse) source.inverser();
      for (const double m : {0.01, 0.02}) {
        const std::string cas = std::string(c.nom) + (inverse ? " reversed" : "") + ", margin " + std::to_string(m);
        const auto r = source.get_polygone_marge(static_cast<float>(m), false, true);
        ASSERT_GE(r->Count(), 4) << cas;
        const std::vector<Pt> marge = anneau(*r);
        int dehors = 0;
        int tropPres = 0;
        double pire = m;
        for (const Pt& p : echantillons(source)) {
          const bool d = dedans(marge, p);
          const double e = distanceAnneau(marge, p);
          dehors += d ? 0 : 1;
          tropPres += d && e < m * (1 - kManqueAdmis) ? 1 : 0;
          pire = std::min(pire, d ? e : -e);
        }
        EXPECT_EQ(dehors, 0) << cas << ": nearest signed distance " << pire;
        EXPECT_EQ(tropPres, 0) << cas << ": nearest signed distance " << pire;
        // No more than the union of the pieces' margins either.
        const double attendue = aireReunionClipper(c.boucles, c.traits, m);
        EXPECT_NEAR(std::fabs(r->surface()), attendue, 1e-6 * attendue) << cas;
      }
    }
  }
}

TEST(MargeBoucles, InsideTheMarginKeepsItsDistanceOrTheOutlineIsRefused) {
  struct Attendu {
    const char* nom;
    std::vector<t_vect2> points;
    bool refuse;
  };
  const std::vector<Contour> contours = lesContours();
  const std::vector<Attendu> cas = {
      {"rectangle", contours[0].points, false},
      // Each lobe has an inside of its own: no one outline holds both.
      {"figure-8", contours[1].points, true},
      {"rectangle with a spike out and back", contours[2].points, false},
      // A slit 0.4 m into the panel: the margin goes round it.
      {"rectangle with a slit in and back", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 0.6f}, {1, 1}, {0, 1}, {0, 0}}, false},
      {"rectangle whose side runs back past a corner", contours[4].points, false},
      // The loop is too small to hold a margin of its own.
      {"fishtail loop at a corner", contours[5].points, false},
  };
  for (const Attendu& a : cas) {
    for (const bool inverse : {false, true}) {
      t_polygone_2d source = poly(a.points);
      if (inverse) source.inverser();
      const std::vector<Pt> outline = anneau(source);
      for (const double m : {0.01, 0.02}) {
        const std::string nom = std::string(a.nom) + (inverse ? " reversed" : "") + ", margin " + std::to_string(m);
        const auto r = source.get_polygone_marge(static_cast<float>(m), true, true);
        if (a.refuse) {
          EXPECT_EQ(r->Count(), 0) << nom;
          continue;
        }
        ASSERT_GE(r->Count(), 4) << nom;
        EXPECT_GE(polytest::ecartMargeContour(source, *r), m * (1 - kManqueAdmis)) << nom;
        for (int i = 0; i < r->Count(); ++i) {
          EXPECT_TRUE(dedans(outline, {(*r)[i].x, (*r)[i].y})) << nom << ", vertex " << i;
        }
      }
    }
  }
}

}  // namespace polygon_margin_loops_test
