// Margins of random simple polygons against Clipper's offset of the same
// polygons: jtMiter for the sharp margin, jtRound for the rounded one.

#include "geometry/polylists/kv_polygones.h"

#include "geometry/vectors/VectorMath.h"

#include <polyclipping/clipper.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace polygon_margin_clipper_test {

// Clipper works on integers: coordinates times this.
constexpr double kEchelle = 1e4;
constexpr double kRayon = 100.0;

struct Pt {
  double x;
  double y;
};
using Anneau = std::vector<Pt>;  // closed implicitly

// Star-shaped about the origin: a few random harmonics of the radius (bulges
// and hollows), and random radial noise of up to a tenth of the spacing of
// the points (a digitized outline: dense, it is jagged below the margin).
// Counter-clockwise, closing point stored.
t_polygone_2d etoile(int n, unsigned graine) {
  std::mt19937 gen(graine);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  double a[7] = {};
  double phi[7] = {};
  for (int k = 2; k <= 6; ++k) {
    a[k] = 0.25 * u(gen) / k;
    phi[k] = 2 * kPiDouble * u(gen);
  }
  const double bruit = std::min(0.15, 0.1 * 2 * kPiDouble / n);
  std::vector<t_vect2> pts;
  for (int i = 0; i < n; ++i) {
    const double th = 2 * kPiDouble * (i + 0.3 * (u(gen) - 0.5)) / n;
    double r = 1.0;
    for (int k = 2; k <= 6; ++k) r += a[k] * std::cos(k * th + phi[k]);
    r *= kRayon * (1.0 + bruit * (2 * u(gen) - 1));
    pts.push_back({static_cast<float>(r * std::cos(th)), static_cast<float>(r * std::sin(th))});
  }
  pts.push_back(pts.front());
  return t_polygone_2d(std::move(pts));
}

// Points of an ellipse at sorted random angles: convex, counter-clockwise.
t_polygone_2d convexe(int n, unsigned graine) {
  std::mt19937 gen(graine);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const double ax = kRayon * (0.6 + 0.4 * u(gen));
  const double ay = kRayon * (0.6 + 0.4 * u(gen));
  std::vector<double> angles;
  for (int i = 0; i < n; ++i) angles.push_back(2 * kPiDouble * u(gen));
  std::sort(angles.begin(), angles.end());
  std::vector<t_vect2> pts;
  for (const double th : angles) {
    pts.push_back({static_cast<float>(ax * std::cos(th)), static_cast<float>(ay * std::sin(th))});
  }
  pts.push_back(pts.front());
  return t_polygone_2d(std::move(pts));
}

Anneau anneau(const t_polygone_2d& p) {
  Anneau a;
  for (int i = 0; i < p.Count(); ++i) a.push_back({p[i].x, p[i].y});
  if (a.size() > 1 && a.front().x == a.back().x && a.front().y == a.back().y) a.pop_back();
  return a;
}

double surface(const Anneau& a) {
  double s = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const Pt& p = a[i];
    const Pt& q = a[(i + 1) % a.size()];
    s += p.x * q.y - q.x * p.y;
  }
  return s / 2;
}

// Clipper's offset; outer rings counter-clockwise, holes clockwise.
std::vector<Anneau> offsetClipper(const t_polygone_2d& source, double marge, ClipperLib::JoinType jointure,
                                  double limiteOnglet) {
  ClipperLib::Path chemin;
  for (const Pt& p : anneau(source)) {
    chemin.emplace_back(std::llrint(p.x * kEchelle), std::llrint(p.y * kEchelle));
  }
  ClipperLib::ClipperOffset offset(limiteOnglet);
  offset.AddPath(chemin, jointure, ClipperLib::etClosedPolygon);
  ClipperLib::Paths solution;
  offset.Execute(solution, marge * kEchelle);
  std::vector<Anneau> anneaux;
  for (const ClipperLib::Path& s : solution) {
    Anneau a;
    for (const ClipperLib::IntPoint& p : s) a.push_back({p.X / kEchelle, p.Y / kEchelle});
    anneaux.push_back(std::move(a));
  }
  return anneaux;
}

// Distances to the edges of a set of rings, through a grid of cells.
class IndexSegments {
 public:
  IndexSegments(const std::vector<Anneau>& anneaux, double cellule) : h_(cellule) {
    for (const Anneau& a : anneaux) {
      for (std::size_t i = 0; i < a.size(); ++i) {
        const Pt p = a[i];
        const Pt q = a[(i + 1) % a.size()];
        const int id = static_cast<int>(segments_.size());
        segments_.push_back({p, q});
        for (long cx = cle(std::min(p.x, q.x)); cx <= cle(std::max(p.x, q.x)); ++cx) {
          for (long cy = cle(std::min(p.y, q.y)); cy <= cle(std::max(p.y, q.y)); ++cy) {
            grille_[code(cx, cy)].push_back(id);
          }
        }
      }
    }
  }

  // The nearest distance from the segment pq to the edges, or `plafond`
  // when that is less; 0 when it crosses one.
  double ecartSegment(const Pt& p, const Pt& q, double plafond) const {
    double best = plafond;
    std::vector<int> vus;
    for (long cx = cle(std::min(p.x, q.x) - plafond); cx <= cle(std::max(p.x, q.x) + plafond); ++cx) {
      for (long cy = cle(std::min(p.y, q.y) - plafond); cy <= cle(std::max(p.y, q.y) + plafond); ++cy) {
        const auto it = grille_.find(code(cx, cy));
        if (it == grille_.end()) continue;
        for (const int id : it->second) {
          if (std::find(vus.begin(), vus.end(), id) != vus.end()) continue;
          vus.push_back(id);
          best = std::min(best, entreSegments(p, q, segments_[static_cast<std::size_t>(id)]));
        }
      }
    }
    return best;
  }

  // Distance from X to the nearest edge, or `plafond` when that is less.
  double distance(const Pt& X, double plafond) const {
    double best = plafond;
    const long cx = cle(X.x), cy = cle(X.y);
    for (long k = 0; (k - 1) * h_ < plafond; ++k) {
      // Cells of ring k are at least (k - 1) h from X.
      if (k > 0 && best <= (k - 1) * h_) break;
      for (long i = -k; i <= k; ++i) {
        for (long j = -k; j <= k; ++j) {
          if (std::max(std::labs(i), std::labs(j)) != k) continue;
          const auto it = grille_.find(code(cx + i, cy + j));
          if (it == grille_.end()) continue;
          for (const int id : it->second) best = std::min(best, distanceSegment(X, segments_[id]));
        }
      }
    }
    return best;
  }

 private:
  struct Seg {
    Pt a;
    Pt b;
  };
  long cle(double v) const { return static_cast<long>(std::floor(v / h_)); }
  static long long code(long cx, long cy) { return (static_cast<long long>(cx) << 32) ^ (cy & 0xffffffffLL); }
  static double cote(const Pt& o, const Pt& a, const Pt& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  }
  static double entreSegments(const Pt& p, const Pt& q, const Seg& s) {
    if ((cote(s.a, s.b, p) > 0) != (cote(s.a, s.b, q) > 0) && (cote(p, q, s.a) > 0) != (cote(p, q, s.b) > 0)) {
      return 0;
    }
    return std::min({distanceSegment(p, s), distanceSegment(q, s), distanceSegment(s.a, {p, q}),
                     distanceSegment(s.b, {p, q})});
  }
  static double distanceSegment(const Pt& X, const Seg& s) {
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const double L2 = dx * dx + dy * dy;
    double t = L2 > 0 ? ((X.x - s.a.x) * dx + (X.y - s.a.y) * dy) / L2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(X.x - (s.a.x + t * dx), X.y - (s.a.y + t * dy));
  }

  double h_;
  std::vector<Seg> segments_;
  std::unordered_map<long long, std::vector<int>> grille_;
};

// The largest distance, up to `plafond`, from a point of the edges of `de`
// (sampled every `pas`) to the edges of `vers`.
double hausdorffDirige(const std::vector<Anneau>& de, const IndexSegments& vers, double pas, double plafond) {
  double pire = 0;
  for (const Anneau& a : de) {
    for (std::size_t i = 0; i < a.size(); ++i) {
      const Pt p = a[i];
      const Pt q = a[(i + 1) % a.size()];
      const int n = std::max(1, static_cast<int>(std::ceil(std::hypot(q.x - p.x, q.y - p.y) / pas)));
      for (int k = 0; k < n; ++k) {
        const double t = static_cast<double>(k) / n;
        pire = std::max(pire, vers.distance({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)}, plafond));
      }
    }
  }
  return pire;
}

double hausdorff(const std::vector<Anneau>& a, const std::vector<Anneau>& b, double pas, double plafond) {
  const IndexSegments ia(a, plafond / 2), ib(b, plafond / 2);
  return std::max(hausdorffDirige(a, ib, pas, plafond), hausdorffDirige(b, ia, pas, plafond));
}

struct Ecart {
  double surfaceRelative;   // |ours - Clipper's| / Clipper's
  double hausdorffRelatif;  // in margins, at most 1
  double manqueRelatif;     // how much nearer than the margin ours comes to the outline, in margins
};

// The nearest distance from the edges of `de` to those of `vers`, up to
// `plafond`.
double ecartMinimal(const Anneau& de, const IndexSegments& vers, double plafond) {
  double ecart = plafond;
  for (std::size_t i = 0; i < de.size(); ++i) ecart = std::min(ecart, vers.ecartSegment(de[i], de[(i + 1) % de.size()], plafond));
  return ecart;
}

Ecart comparer(const t_polygone_2d& source, const t_polygone_2d& notre, const std::vector<Anneau>& clipper, double m) {
  double aClipper = 0;
  for (const Anneau& a : clipper) aClipper += surface(a);
  const std::vector<Anneau> nous{anneau(notre)};
  const IndexSegments contour({anneau(source)}, m / 2);
  return {std::fabs(std::fabs(surface(nous[0])) - aClipper) / aClipper, hausdorff(nous, clipper, m / 40, m) / m,
          (m - ecartMinimal(nous[0], contour, m)) / m};
}

// Star-shaped about the origin with radial noise of 15 % to 30 % of the
// radius on 20 to 60 points: runs of short segments that turn back and
// forth, a few of them nearer each other than the margin.
t_polygone_2d dentele(int n, unsigned graine) {
  std::mt19937 gen(graine);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const double bruit = 0.15 + 0.15 * u(gen);
  std::vector<t_vect2> pts;
  for (int i = 0; i < n; ++i) {
    const double th = 2 * kPiDouble * (i + 0.3 * (u(gen) - 0.5)) / n;
    const double r = kRayon * (1.0 + bruit * (2 * u(gen) - 1));
    pts.push_back({static_cast<float>(r * std::cos(th)), static_cast<float>(r * std::sin(th))});
  }
  pts.push_back(pts.front());
  return t_polygone_2d(std::move(pts));
}

enum class Forme { Etoile, Convexe, Dentelee };

struct Cas {
  Forme forme;
  int n;
  unsigned graine;
  double x0 = 0;  // where the outline is moved to
  double y0 = 0;
};

// Star-shaped and convex polygons of 10 to 1000 points, the same of up to
// 300 points moved far from the origin, and jagged outlines near it and far
// from it; an even seed walks the polygon clockwise.
std::vector<Cas> lesCas() {
  std::vector<Cas> cas;
  unsigned graine = 1234;
  for (const int n : {10, 30, 100, 300, 1000}) {
    for (int k = 0; k < (n < 1000 ? 2 : 1); ++k) {
      cas.push_back({Forme::Etoile, n, graine++});
      cas.push_back({Forme::Convexe, n, graine++});
    }
  }
  for (const int n : {10, 30, 100, 300}) {
    cas.push_back({Forme::Etoile, n, graine++, 5000, -3000});
    cas.push_back({Forme::Convexe, n, graine++, -2000, 4000});
  }
  for (const int n : {20, 30, 40, 50, 60}) {
    for (int k = 0; k < 4; ++k) {
      const bool loin = k >= 2;
      cas.push_back({Forme::Dentelee, n, graine++, loin ? 3000.0 : 0.0, loin ? 2500.0 : 0.0});
    }
  }
  return cas;
}

t_polygone_2d source(const Cas& c) {
  t_polygone_2d p = c.forme == Forme::Etoile    ? etoile(c.n, c.graine)
                    : c.forme == Forme::Convexe ? convexe(c.n, c.graine)
                                                : dentele(c.n, c.graine);
  if (c.graine % 2 == 0) p.inverser();
  if (c.x0 != 0 || c.y0 != 0) {
    std::vector<t_vect2> pts;
    for (int i = 0; i < p.Count(); ++i) {
      pts.push_back({static_cast<float>(p[i].x + c.x0), static_cast<float>(p[i].y + c.y0)});
    }
    p = t_polygone_2d(std::move(pts));
  }
  return p;
}

std::string nom(const Cas& c, bool dedans) {
  const char* forme = c.forme == Forme::Etoile ? "star" : c.forme == Forme::Convexe ? "convex" : "jagged";
  return std::string(forme) + " n=" + std::to_string(c.n) + " seed=" + std::to_string(c.graine) + " at (" +
         std::to_string(c.x0) + ", " + std::to_string(c.y0) + ")" + (dedans ? " inside" : " outside");
}

// Bounds that a correct margin keeps. Clipper rounds to 1e-4 and our points
// are floats near 100, so the two agree to about 1e-4 of the margin; a
// margin 5 % too wide or narrow, on the wrong side, or with a corner drawn
// the other way (sharp for round, or a chord) is off by 5 % of the margin
// or more, and the area by more than 1e-4. Whatever the outline, no point
// of a margin comes nearer to it than the margin, less float rounding and
// the chords of the arcs.
struct Tolerance {
  double surface;
  double hausdorff;
  double manque;
};
constexpr Tolerance kStricte{1e-5, 0.005, 1e-3};
// Far from the origin our points are rounded to 5e-4: the area of a
// hundred-unit outline moves by a few parts in 1e5.
constexpr Tolerance kLoin{5e-5, 0.005, 1e-3};

Tolerance tolerance(const Cas& c) { return c.x0 != 0 || c.y0 != 0 ? kLoin : kStricte; }

bool dansTolerance(const Ecart& e, const Tolerance& t) {
  return e.surfaceRelative <= t.surface && e.hausdorffRelatif <= t.hausdorff && e.manqueRelatif <= t.manque;
}

std::string ecrire(const Ecart& e) {
  return ": area " + std::to_string(e.surfaceRelative) + ", Hausdorff " + std::to_string(e.hausdorffRelatif) +
         ", short by " + std::to_string(e.manqueRelatif);
}

// Outside 5 % of the radius, inside 3 %.
constexpr double kMargeDehors = 0.05 * kRayon;
constexpr double kMargeDedans = 0.03 * kRayon;
// Past every corner of these polygons: Clipper mitres them all, as the sharp
// margin does.
constexpr double kLimiteOnglet = 100.0;

std::unique_ptr<t_polygone_2d> margeVive(const t_polygone_2d& p, double m, bool dedans) {
  return p.get_polygone_marge(static_cast<float>(m), dedans, true);
}

// Arcs in steps of 0.02 radian: chords within 5e-5 of the margin.
std::unique_ptr<t_polygone_2d> margeRonde(const t_polygone_2d& p, double m, bool dedans) {
  return p.get_polygone_marge2(static_cast<float>(m), dedans, true, false, false, 0.0f, 0.0f, 0.01f, 0.02f);
}

std::vector<Anneau> clipperVif(const t_polygone_2d& p, double m, bool dedans) {
  return offsetClipper(p, dedans ? -m : m, ClipperLib::jtMiter, kLimiteOnglet);
}

std::vector<Anneau> clipperRond(const t_polygone_2d& p, double m, bool dedans) {
  return offsetClipper(p, dedans ? -m : m, ClipperLib::jtRound, kLimiteOnglet);
}

TEST(MargeContreClipper, SharpMarginMatchesMitredOffset) {
  for (const Cas& c : lesCas()) {
    const t_polygone_2d p = source(c);
    for (const bool dedans : {false, true}) {
      const double m = dedans ? kMargeDedans : kMargeDehors;
      const auto ref = clipperVif(p, m, dedans);
      ASSERT_EQ(ref.size(), 1u) << nom(c, dedans);
      const Ecart e = comparer(p, *margeVive(p, m, dedans), ref, m);
      EXPECT_TRUE(dansTolerance(e, tolerance(c))) << nom(c, dedans) << ecrire(e);
    }
  }
}

TEST(MargeContreClipper, RoundedMarginMatchesRoundOffset) {
  for (const Cas& c : lesCas()) {
    const t_polygone_2d p = source(c);
    for (const bool dedans : {false, true}) {
      const double m = dedans ? kMargeDedans : kMargeDehors;
      const auto ref = clipperRond(p, m, dedans);
      ASSERT_EQ(ref.size(), 1u) << nom(c, dedans);
      const Ecart e = comparer(p, *margeRonde(p, m, dedans), ref, m);
      EXPECT_TRUE(dansTolerance(e, tolerance(c))) << nom(c, dedans) << ecrire(e);
    }
  }
}

TEST(MargeContreClipper, BoundsFlagAWrongMargin) {
  // The comparison itself: a margin off by 5 %, on the wrong side, or with
  // the other kind of corner fails it.
  const Cas c{Forme::Etoile, 10, 1234};
  const t_polygone_2d p = source(c);
  const double m = kMargeDehors;
  EXPECT_FALSE(dansTolerance(comparer(p, *margeVive(p, 1.05 * m, false), clipperVif(p, m, false), m), kStricte));
  EXPECT_FALSE(dansTolerance(comparer(p, *margeRonde(p, 0.95 * m, false), clipperRond(p, m, false), m), kStricte));
  EXPECT_FALSE(dansTolerance(comparer(p, *margeVive(p, m, true), clipperVif(p, m, false), m), kStricte));
  EXPECT_FALSE(dansTolerance(comparer(p, *margeRonde(p, m, false), clipperVif(p, m, false), m), kStricte));
  EXPECT_FALSE(dansTolerance(comparer(p, *margeVive(p, m, false), clipperRond(p, m, false), m), kStricte));
  // Both builders, each against its own kind, pass.
  EXPECT_TRUE(dansTolerance(comparer(p, *margeVive(p, m, false), clipperVif(p, m, false), m), kStricte));
  EXPECT_TRUE(dansTolerance(comparer(p, *margeRonde(p, m, false), clipperRond(p, m, false), m), kStricte));
  // A margin that cuts a corner by a tenth of the margin fails on the
  // shortfall alone.
  const auto ronde = margeRonde(p, m, false);
  std::vector<t_vect2> coupee;
  for (int i = 0; i < ronde->Count(); ++i) coupee.push_back((*ronde)[i]);
  const t_vect2 a = coupee[coupee.size() / 3];
  coupee[coupee.size() / 3] = {a.x * 0.999f, a.y * 0.999f};
  const Ecart e = comparer(p, t_polygone_2d(coupee), clipperRond(p, m, false), m);
  EXPECT_GT(e.manqueRelatif, 0.01);
}

}  // namespace polygon_margin_clipper_test
