/*
 * Exercises the t_courbe base class through small derived kinds, then the list that owns curves
 * and the smoothing spline functions. A test kind overrides one or a few virtual methods, and the
 * base builds polygons, mesh, angles and symmetries from them. A point is Point1 plus t times the
 * chord plus the depth times vectdir, so expected values can be worked out by hand. The base keeps
 * its results in caches that the setters drop, so the cache tests must read a result once before
 * changing the function behind it. The spline functions pad the lists they are given, which
 * dictates which list may be passed on to evaluation.
 */
#include "geometry/curves/kv_Courbe.h"

#include "geometry/vectors/VectorMath.h"

#include "platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A kind whose depth is any function of t; the function can be swapped
// without invalidation, which shows when a cache is (or is not) rebuilt.
class CourbeFonction : public t_courbe {
 public:
  // With the default frame, a depth c at t lands on (2t, 2c, 0), because both the chord and
  // vectdir have length 2.
  explicit CourbeFonction(std::function<float(float)> c, t_vect3 p1 = {0, 0, 0}, t_vect3 p2 = {2, 0, 0},
                          t_vect3 v = {0, 2, 0})
      : t_courbe(p1, p2, v), f_c(std::move(c)) {}
  // Delegates to the base copy, so only what the base chooses to copy reaches the new curve; the
  // depth function is added by hand.
  CourbeFonction(const CourbeFonction& s) : t_courbe(s), f_c(s.f_c) {}
  float Creux_a(float t) const override { return f_c(t); }
  std::unique_ptr<t_courbe> get_copy() const override { return std::make_unique<CourbeFonction>(*this); }
  // Public so that a test can replace it behind the base's back; no setter runs, hence nothing is
  // invalidated.
  std::function<float(float)> f_c;
};

// A kind of other subsystems: only Point_a (a half circle above the chord
// from (0, 0, 0) to (2, 0, 0)).
class CourbePoints : public t_courbe {
 public:
  CourbePoints() : t_courbe({0, 0, 0}, {2, 0, 0}, {0, 2, 0}) {}
  // The angle falls from pi to 0 as t grows, so the path starts at (0, 0), peaks at (1, 1) for t =
  // 0.5 and ends at (2, 0). Equal steps of t are not equal steps along the chord: t = 0.25 gives x
  // of about 0.29, not 0.5.
  t_vect3 Point_a(float t) const override {
    const double a = M_PI * (1.0 - t);
    return {static_cast<float>(1.0 + std::cos(a)), static_cast<float>(std::sin(a)), 0.0f};
  }
};

// A kind with poles (t, c) on ids 10k, in the manner of the pole kinds, to
// exercise the base symmetry and the control-point list.
class CourbePoles : public t_courbe {
 public:
  // The unit chord and unit vectdir make plan and non-dimensional coordinates coincide, so poles
  // can be compared directly with plan positions.
  explicit CourbePoles(std::vector<t_vect2> poles) : t_courbe({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), f_poles(std::move(poles)) {}
  int GetNbPointsControle() const override { return static_cast<int>(f_poles.size()); }
  // An id that is not a multiple of 10, or lies past the last pole, leaves p as the caller set it.
  void Posi_PointControle_adim(int id, t_vect2& p) const override {
    if (id % 10 == 0 && id / 10 < GetNbPointsControle()) p = f_poles[static_cast<std::size_t>(id / 10)];
  }
  void Depl_PointControle_adim(int id, const t_vect2& p) override {
    if (id % 10 == 0 && id / 10 < GetNbPointsControle()) f_poles[static_cast<std::size_t>(id / 10)] = p;
  }
  // Id 2 stands for the end point, so the last pole is not reachable by its own 10k id. With four
  // poles, ids 0, 20 and 2 write p, while 10 and 30 leave it untouched. Skipping id 10 is
  // deliberate: FillPolyPtsControles is tested on that gap.
  void Posi_PointControle(int id, t_vect2& p) const override {
    if (id == 2) {
      p = {Point2().x, Point2().y};
    } else if (id % 10 == 0 && id / 10 < GetNbPointsControle() - 1 && id != 10) {
      p = AdimVersPlan(f_poles[static_cast<std::size_t>(id / 10)]);
    }
  }
  std::vector<t_vect2> f_poles;
};

// Records its destruction in a shared log.
class CourbeJournal : public t_courbe {
 public:
  CourbeJournal(int n, std::vector<int>& log) : t_courbe({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), f_n(n), f_log(log) {}
  // The log is held by reference and written here, so it has to outlive the curve.
  ~CourbeJournal() override { f_log.push_back(f_n); }
  int f_n;
  std::vector<int>& f_log;
};

float plat(float) { return 0.0f; }
// Zero at t = 0 and 0.1 at t = 0.5. At t = 1 the rounded value of pi leaves a tiny remainder, so
// that end is compared with a tolerance.
float bosse(float t) { return 0.1f * std::sin(static_cast<float>(M_PI) * t); }

// Binary mode keeps line ends as written, so two files can be compared byte for byte. A file that
// cannot be opened yields an empty string.
std::string lireTout(const std::filesystem::path& f) {
  std::ifstream in(f, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction, caches and invalidation

TEST(Courbe, NewCurveSamplesFiftyIntervals) {
  // The chord is 4 long along x and vectdir is 4 along y, so t = 0.5 with depth 0.1 must give (3,
  // 2.4, 3).
  const CourbeFonction c(bosse, {1, 2, 3}, {5, 2, 3}, {0, 4, 0});
  EXPECT_EQ(c.precision(), 50);
  EXPECT_FLOAT_EQ(c.temps_actif(), 0.15f);
  EXPECT_FALSE(c.CourbeParametree());
  const t_polygone_3d& p3 = c.GetPolygone3d();
  const t_polygone_2d& p2 = c.GetPolygone2d();
  const t_polygone_2d& pa = c.GetPolygone2d_adim();
  // Fifty intervals need 51 points, both ends included.
  ASSERT_EQ(p3.Count(), 51);
  ASSERT_EQ(p2.Count(), 51);
  ASSERT_EQ(pa.Count(), 51);
  for (int i = 0; i <= 50; ++i) {
    const float t = i / 50.0f;
    EXPECT_NEAR(pa[i].x, t, 1e-7);
    EXPECT_NEAR(pa[i].y, bosse(t), 1e-7);
    EXPECT_NEAR(p3[i].x, 1 + 4 * t, 1e-5);
    EXPECT_NEAR(p3[i].y, 2 + 4 * bosse(t), 1e-5);
    EXPECT_EQ(p3[i].z, 3.0f);
    // Exact equality holds because the plan polygon is the 3D one without its z.
    EXPECT_EQ(p2[i], (t_vect2{p3[i].x, p3[i].y}));
  }
  // Zero depth at both ends: the polygon runs from Point1 to Point2.
  EXPECT_EQ(p3[0], c.Point1());
  EXPECT_NEAR(p3[50].x, c.Point2().x, 1e-6);
  EXPECT_NEAR(p3[50].y, c.Point2().y, 1e-6);
}

TEST(Courbe, DefiningChangesRebuildTheCaches) {
  CourbeFonction c(plat);
  // Index 25 of 50 intervals is t = 0.5, the top of the bump. The getter is called anew each time,
  // since a rebuild shows only when the polygon is asked for again.
  const auto depthAtMiddle = [&] { return c.GetPolygone2d_adim()[25].y; };
  EXPECT_EQ(depthAtMiddle(), 0.0f);
  // Reads the mesh while the depth is flat, so that it is already cached; otherwise the positive
  // value found later would not prove a rebuild.
  EXPECT_EQ(c.GetMaillage_Gauss()[10].start.y, 0.0f);

  c.f_c = bosse;  // not a defining change: the caches stay
  EXPECT_EQ(depthAtMiddle(), 0.0f);
  // Setting the flag to its current value does not invalidate ...
  c.SetCourbeParametree(false);
  EXPECT_EQ(depthAtMiddle(), 0.0f);
  // ... setting the precision to its current value does.
  c.Setprecision(50);
  EXPECT_NEAR(depthAtMiddle(), 0.1f, 1e-6);
  EXPECT_GT(c.GetMaillage_Gauss()[10].start.y, 0.0f);

  c.f_c = plat;
  // The flag really changes from false to true here, so the caches are dropped and the depth falls
  // from 0.1 back to 0.
  c.SetCourbeParametree(true);
  EXPECT_EQ(depthAtMiddle(), 0.0f);

  // Every setter of the frame invalidates the chord and the polygons.
  c.SetPoint2({4, 0, 0});
  EXPECT_FLOAT_EQ(c.GetLc(), 4.0f);
  EXPECT_FLOAT_EQ(c.GetPolygone3d()[50].x, 4.0f);
  c.SetPoint1({1, 0, 0});
  EXPECT_FLOAT_EQ(c.GetLc(), 3.0f);
  // Changes all three at once: the chord (0, 5, 0) has length 5 and unit direction (0, 1, 0).
  c.set_p1p2vectDir({0, 0, 0}, {0, 5, 0}, {-5, 0, 0});
  EXPECT_FLOAT_EQ(c.GetLc(), 5.0f);
  EXPECT_EQ(c.GetVectCordeAdim(), (t_vect3{0, 1, 0}));
  c.f_c = bosse;
  c.Setvectdir({-10, 0, 0});
  // Point1 and the chord have x = 0, so x comes from the depth alone: 0.1 times -10 is -1.
  EXPECT_NEAR(c.GetPolygone3d()[25].x, -1.0f, 1e-6);

  c.Setprecision(4);
  EXPECT_EQ(c.GetPolygone3d().Count(), 5);
  EXPECT_EQ(c.GetPolygone2d().Count(), 5);
  // Four intervals put sample 1 at t = 1/4.
  EXPECT_NEAR(c.GetPolygone2d_adim()[1].x, 0.25f, 1e-7);
}

TEST(Courbe, RefusesUnusableValues) {
  CourbeFonction c(bosse);
  EXPECT_THROW(c.Setprecision(0), std::invalid_argument);
  EXPECT_THROW(c.Setprecision(-3), std::invalid_argument);
  EXPECT_EQ(c.precision(), 50);
  const float nan = std::nanf("");
  const float inf = INFINITY;
  EXPECT_THROW(c.SetPoint1({nan, 0, 0}), std::invalid_argument);
  EXPECT_THROW(c.SetPoint2({0, inf, 0}), std::invalid_argument);
  EXPECT_THROW(c.Setvectdir({0, 0, nan}), std::invalid_argument);
  // Only the last vector is bad, yet the valid end points must not be stored either: Point2 is
  // still (2, 0, 0) below, not (1, 0, 0). The check has to come before the first assignment.
  EXPECT_THROW(c.set_p1p2vectDir({0, 0, 0}, {1, 0, 0}, {nan, 0, 0}), std::invalid_argument);
  EXPECT_EQ(c.Point1(), (t_vect3{0, 0, 0}));
  EXPECT_EQ(c.Point2(), (t_vect3{2, 0, 0}));
  EXPECT_EQ(c.vectdir(), (t_vect3{0, 2, 0}));
  EXPECT_THROW(CourbeFonction(bosse, {nan, 0, 0}), std::invalid_argument);
}

TEST(Courbe, CopyTakesFrameAndFlagOnly) {
  CourbeFonction c(bosse, {1, 1, 1}, {3, 1, 1}, {0, 2, 0});
  c.SetCourbeParametree(true);
  // Precision and active time are moved off their defaults, so finding 50 and 0.15 in the copy
  // shows that they restart instead of being carried over.
  c.Setprecision(7);
  c.Settemps_actif(0.4f);
  const auto copie = c.get_copy();
  EXPECT_EQ(copie->Point1(), c.Point1());
  EXPECT_EQ(copie->Point2(), c.Point2());
  EXPECT_EQ(copie->vectdir(), c.vectdir());
  EXPECT_TRUE(copie->CourbeParametree());
  EXPECT_EQ(copie->precision(), 50);
  EXPECT_FLOAT_EQ(copie->temps_actif(), 0.15f);

  // Starts with the flag false, so a true value can only have come from the source curve.
  CourbeFonction autre(plat);
  autre.recopierValeurs(c);
  EXPECT_TRUE(autre.CourbeParametree());
}

TEST(Courbe, CoincidentEndPointsGiveANullChord) {
  const CourbeFonction c(bosse, {1, 1, 0}, {1, 1, 0}, {0, 0, 0});
  EXPECT_EQ(c.GetLc(), 0.0f);
  // A zero length must give a zero direction, not the NaN that dividing by the length would
  // produce.
  EXPECT_EQ(c.GetVectCordeAdim(), (t_vect3{}));
  // With chord and vectdir both null, the depth has nothing to act on and every sample collapses
  // onto Point1.
  for (int i = 0; i <= 50; ++i) EXPECT_EQ(c.GetPolygone3d()[i], (t_vect3{1, 1, 0}));
  EXPECT_FALSE(c.PlanVersAdim({1, 1}).has_value());
}

// ---------------------------------------------------------------------------
// Chord frame

TEST(Courbe, PlanVersAdimInvertsAdimVersPlan) {
  struct Cas {
    t_vect3 p1, p2, v;
  };
  const Cas cas[] = {
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},     // unit chord, plan perpendicular
      {{2, -1, 5}, {-3, 4, 0}, {-5, -5, 0}}, // perpendicular of a slanted chord
      {{0, 0, 0}, {3, 1, 0}, {1, 2, 7}},     // skew direction, any z
      {{0, 0, 0}, {0, 2, 0}, {3, 0, 0}},     // vectdir mostly along x
  };
  // The frame is linear, so the inverse must also hold for t outside 0 to 1, as in the last point.
  const t_vect2 points[] = {{0, 0}, {1, 0}, {0.3f, 0.1f}, {0.7f, -0.25f}, {-0.5f, 2}};
  for (const Cas& k : cas) {
    const CourbeFonction c(plat, k.p1, k.p2, k.v);
    for (const t_vect2& tc : points) {
      // In the skew case, (0.3, 0.1) maps to x = 0.3 * 3 + 0.1 * 1 = 1 and y = 0.3 * 1 + 0.1 * 2 =
      // 0.5, and (1, 0.5) must lead back to (0.3, 0.1).
      const auto r = c.PlanVersAdim(c.AdimVersPlan(tc));
      ASSERT_TRUE(r.has_value());
      EXPECT_NEAR(r->x, tc.x, 1e-5);
      EXPECT_NEAR(r->y, tc.y, 1e-5);
    }
  }
  // A direction along the chord has no inverse.
  const CourbeFonction le_long(plat, {0, 0, 0}, {2, 0, 0}, {4, 0, 1});
  // In the plan, vectdir (4, 0) is parallel to the chord (2, 0), so t and depth cannot be told
  // apart. Its z of 1 does not help, as z plays no part in the plan.
  EXPECT_FALSE(le_long.PlanVersAdim({1, 1}).has_value());
}

TEST(Courbe, CreuxToPoint) {
  const CourbeFonction c(plat, {1, 2, 3}, {3, 2, 5}, {0, 1, 1});
  // The chord's middle is (2, 2, 4); adding twice (0, 1, 1) gives (2, 4, 6). The plan version
  // gives the same point without z.
  EXPECT_EQ(c.Creux_to_point(0.5f, 2.0f), (t_vect3{2, 4, 6}));
  EXPECT_EQ(c.AdimVersPlan({0.5f, 2.0f}), (t_vect2{2, 4}));
}

// ---------------------------------------------------------------------------
// Measures

TEST(Courbe, CreuxMax) {
  // The expected pair is the position t and the signed depth there. When the extreme lies at an
  // end of the curve, the answer falls back to (0.5, 0), as for a flat curve.
  struct Cas {
    const char* nom;
    std::function<float(float)> c;
    t_vect2 attendu;
  };
  // The spikes at 0.3 and 0.7 fall on samples 15 and 35 of the default grid. The 1e-4 window
  // absorbs rounding in t and is far narrower than the 0.02 spacing, so one sample is hit per
  // spike.
  const Cas cas[] = {
      {"flat", plat, {0.5f, 0}},
      {"bump", bosse, {0.5f, 0.1f}},
      {"negative", [](float t) { return -0.2f * std::sin(static_cast<float>(M_PI) * t); }, {0.5f, -0.2f}},
      {"deepest at t = 0", [](float t) { return 1 - t; }, {0.5f, 0}},
      {"deepest at t = 1", [](float t) { return t; }, {0.5f, 0}},
      {"tie keeps the first", [](float t) { return std::abs(t - 0.3f) < 1e-4f || std::abs(t - 0.7f) < 1e-4f ? 0.2f : 0.0f; },
       {0.3f, 0.2f}},
      {"larger negative wins", [](float t) { return std::abs(t - 0.25f) < 1e-4f ? 0.1f : (std::abs(t - 0.6f) < 1e-4f ? -0.3f : 0.0f); },
       {0.6f, -0.3f}},
  };
  for (const Cas& k : cas) {
    const t_vect2 r = CourbeFonction(k.c).Creux_max();
    // The depth is the raw value of the function, not scaled by vectdir: the bump gives 0.1,
    // although the 3D point rises by 0.2.
    EXPECT_NEAR(r.x, k.attendu.x, 1e-6) << k.nom;
    EXPECT_NEAR(r.y, k.attendu.y, 1e-6) << k.nom;
  }
}

TEST(Courbe, EntryAndExitAngles) {
  EXPECT_EQ(CourbeFonction(plat).AngleTgAv(), 0.0f);
  EXPECT_EQ(CourbeFonction(plat).AngleTgArr(), 0.0f);
  // The expected slopes are the depth over a t distance of 0.1: 0.05 / 0.1 = 0.5 at entry and 0.02
  // / 0.1 = 0.2 at exit. They are taken from the chord ends, as differences along this locally
  // constant function would be zero. The exit sign is negative because the curve comes down to the
  // chord.
  const CourbeFonction c([](float t) { return t < 0.5f ? 0.05f : 0.02f; });
  EXPECT_NEAR(c.AngleTgAv(), std::atan(0.5), 1e-6);
  EXPECT_NEAR(c.AngleTgArr(), -std::atan(0.2), 1e-6);
}

TEST(Courbe, SegmentMesh) {
  const CourbeFonction c(bosse);
  const t_liste_segments& m = c.GetMaillage_Gauss();
  ASSERT_GT(m.Count(), 10);
  const int n = m.Count() - 1;  // intervals; the last record prolongs

  // The abscissas before scaling: 0, 0.01, ... up to the first above 1.
  std::vector<float> x{0.0f};
  while (!(x.back() > 1.0f)) x.push_back(x.back() + pasRepartition(x.back()));
  ASSERT_EQ(static_cast<int>(x.size()) - 1, n);
  // The raw abscissas overshoot 1, so all are divided by the last one. That shrinks the first step
  // of 0.01 slightly and brings the last end to exactly 1.
  EXPECT_NEAR(m[0].end.x, 0.01f / x.back(), 1e-7);

  EXPECT_EQ(m[0].start.x, 0.0f);
  EXPECT_EQ(m[n - 1].end.x, 1.0f);
  for (int i = 0; i < n; ++i) {
    const t_segmentProfil& s = m[i];
    if (i > 0) {
      // Neighbours share their common point exactly, so the mesh has neither gap nor overlap.
      EXPECT_EQ(s.start, m[i - 1].end);
    }
    EXPECT_NEAR(s.start.y, bosse(s.start.x), 1e-7);
    EXPECT_NEAR(s.midpoint.x, (s.start.x + s.end.x) / 2, 1e-7);
    EXPECT_NEAR(s.length, std::hypot(s.end.x - s.start.x, s.end.y - s.start.y), 1e-7);
    // Unit normal, the segment turned by +90 degrees.
    EXPECT_NEAR(std::hypot(s.normal.x, s.normal.y), 1.0f, 1e-6);
    EXPECT_NEAR(s.normal.x * (s.end.x - s.start.x) + s.normal.y * (s.end.y - s.start.y), 0.0f, 1e-7);
    // Two unit vectors are square to the segment; since x grows along the mesh, a +90 degree turn
    // is the one with positive y.
    EXPECT_GT(s.normal.y, 0.0f);
  }
  const t_segmentProfil& der = m[n - 1];
  const t_segmentProfil& plus = m[n];
  EXPECT_EQ(plus.start, der.end);
  // The extra record continues the last interval by a tenth of its length, so it ends beyond t = 1
  // while keeping the same direction and normal.
  EXPECT_NEAR(plus.end.x, der.end.x + 0.1f * (der.end.x - der.start.x), 1e-7);
  EXPECT_NEAR(plus.end.y, der.end.y + 0.1f * (der.end.y - der.start.y), 1e-7);
  EXPECT_NEAR(plus.length, 0.1f * der.length, 1e-8);
  EXPECT_EQ(plus.normal, der.normal);
  EXPECT_NEAR(plus.midpoint.x, (plus.start.x + plus.end.x) / 2, 1e-7);
}

// ---------------------------------------------------------------------------
// Kinds that define Point_a only

TEST(Courbe, PointOnlyKindUsesTheBaseOperations) {
  CourbePoints c;
  EXPECT_FLOAT_EQ(c.GetLc(), 2.0f);
  EXPECT_NEAR(c.GetPolygone3d()[25].y, 1.0f, 1e-6);
  EXPECT_NEAR(c.GetPolygone2d()[25].x, 1.0f, 1e-6);
  EXPECT_FALSE(c.GetIsPolyline());
  c.SetIsPolyline(true);
  // The base ignores the request: being a polyline is up to the derived kind.
  EXPECT_FALSE(c.GetIsPolyline());
  EXPECT_EQ(c.GetNbPointsControle(), 0);
  EXPECT_FALSE(c.IsIdPointControleValide(0));
  // Does nothing on a kind without control points, and must not throw, unlike the operations
  // below.
  c.InsererPoint({0, 0}, 1);

  t_vect2 p{7, 7};
  EXPECT_THROW(c.Gettype_courbe(), ECourbeOperationAbstraite);
  EXPECT_THROW(c.Creux_a(0.5f), ECourbeOperationAbstraite);
  // This polygon needs Creux_a and so throws, while the 3D and plan polygons above work from
  // Point_a alone.
  EXPECT_THROW(c.GetPolygone2d_adim(), ECourbeOperationAbstraite);
  EXPECT_THROW(c.Posi_PointControle(1, p), ECourbeOperationAbstraite);
  EXPECT_THROW(c.Posi_PointControle_adim(1, p), ECourbeOperationAbstraite);
  EXPECT_THROW(c.Depl_PointControle(1, p), ECourbeOperationAbstraite);
  EXPECT_THROW(c.Depl_PointControle_adim(1, p), ECourbeOperationAbstraite);
  EXPECT_THROW(c.get_copy(), ECourbeOperationAbstraite);
  EXPECT_THROW(c.suppression_point(10), ECourbeOperationAbstraite);
  EXPECT_THROW(c.diviser(0.5f), ECourbeOperationAbstraite);
  EXPECT_THROW(c.etirer({0, 0, 0}, {1, 0, 0}), ECourbeOperationAbstraite);
  EXPECT_THROW(c.inverser(), ECourbeOperationAbstraite);
}

TEST(Courbe, PointAtChordPosition) {
  CourbePoints c;
  // Not parametrised: Point_a itself.
  const auto a = c.Point_a_pos(0.5f);
  ASSERT_TRUE(a.has_value());
  EXPECT_NEAR(a->y, 1.0f, 1e-6);

  // Parametrised: the polygon crossed square to the chord at x = 0.5.
  c.SetCourbeParametree(true);
  // Position 0.25 on a chord of 2 is x = 0.5, where the unit circle around (1, 0) has y = sqrt(1 -
  // 0.25). Point_a(0.25) would give x of about 0.29 instead.
  const auto b = c.Point_a_pos(0.25f);
  ASSERT_TRUE(b.has_value());
  EXPECT_NEAR(b->x, 0.5f, 1e-5);
  EXPECT_NEAR(b->y, std::sqrt(0.75f), 2e-3);  // on a chord of the sampled circle
  // A plane beyond the polygon gives no point.
  EXPECT_FALSE(c.Point_a_pos(1.5f).has_value());

  // Vectdir is kept valid, so the missing point is due to the null chord, which gives no direction
  // for the cutting plane.
  CourbeFonction nul(bosse, {1, 1, 1}, {1, 1, 1}, {0, 1, 0});
  nul.SetCourbeParametree(true);
  EXPECT_FALSE(nul.Point_a_pos(0.5f).has_value());
}

// ---------------------------------------------------------------------------
// Symmetry and control points of pole kinds

TEST(Courbe, BaseSymmetryOnPoles) {
  const std::vector<t_vect2> quatre{{0, 0}, {0.2f, 0.1f}, {0.6f, 0.3f}, {1, 0}};
  const std::vector<t_vect2> cinq{{0, 0}, {0.2f, 0.1f}, {0.4f, 0.2f}, {0.7f, 0.05f}, {1, 0}};
  struct Cas {
    const char* nom;
    std::vector<t_vect2> poles;
    void (t_courbe::*op)();
    std::vector<t_vect2> attendu;
  };
  // SymAxis negates the depths. SymPerpAxis reverses the order and turns t into 1 - t, so (0.6,
  // 0.3) becomes (0.4, 0.3) in second place. SetSymmetrical mirrors the front half onto the rear:
  // (0.2, 0.1) yields (0.8, 0.1). With five poles the middle one moves to t = 0.5 and keeps its
  // depth.
  const Cas cas[] = {
      {"SymAxis 4", quatre, &t_courbe::SymAxis, {{0, 0}, {0.2f, -0.1f}, {0.6f, -0.3f}, {1, 0}}},
      {"SymPerpAxis 4", quatre, &t_courbe::SymPerpAxis, {{0, 0}, {0.4f, 0.3f}, {0.8f, 0.1f}, {1, 0}}},
      {"SymPerpAxis 5", cinq, &t_courbe::SymPerpAxis, {{0, 0}, {0.3f, 0.05f}, {0.6f, 0.2f}, {0.8f, 0.1f}, {1, 0}}},
      {"SetSymmetrical 4", quatre, &t_courbe::SetSymmetrical, {{0, 0}, {0.2f, 0.1f}, {0.8f, 0.1f}, {1, 0}}},
      {"SetSymmetrical 5", cinq, &t_courbe::SetSymmetrical, {{0, 0}, {0.2f, 0.1f}, {0.5f, 0.2f}, {0.8f, 0.1f}, {1, 0}}},
      {"SymAxis 2", {{0, 0}, {1, 0}}, &t_courbe::SymAxis, {{0, 0}, {1, 0}}},
  };
  for (const Cas& k : cas) {
    // The operations belong to the base and reach the poles through the virtual non-dimensional
    // accessors; a fresh curve per case keeps results from mixing.
    CourbePoles c(k.poles);
    (c.*k.op)();
    ASSERT_EQ(c.f_poles.size(), k.attendu.size());
    for (std::size_t i = 0; i < k.attendu.size(); ++i) {
      EXPECT_NEAR(c.f_poles[i].x, k.attendu[i].x, 1e-6) << k.nom << " pole " << i;
      EXPECT_NEAR(c.f_poles[i].y, k.attendu[i].y, 1e-6) << k.nom << " pole " << i;
    }
  }
}

TEST(Courbe, FillPolyPtsControles) {
  // Id 10 is unknown to this kind's plan positions: the point before it is
  // repeated.
  const CourbePoles c({{0.1f, 0.05f}, {0.2f, 0.1f}, {0.6f, 0.3f}, {1, 0}});
  // Starts with a stray point that the fill must discard, not append to.
  t_polygone_2d p({{9, 9}});
  c.FillPolyPtsControles(p);
  ASSERT_EQ(p.Count(), 4);
  EXPECT_EQ(p[0], (t_vect2{0.1f, 0.05f}));
  EXPECT_EQ(p[1], (t_vect2{0.1f, 0.05f}));
  EXPECT_EQ(p[2], (t_vect2{0.6f, 0.3f}));
  // The last point comes from id 2, which this kind answers with Point2.
  EXPECT_EQ(p[3], (t_vect2{1, 0}));
  // Position3DPointControle goes through the non-dimensional position.
  EXPECT_EQ(c.Position3DPointControle(20), (t_vect3{0.6f, 0.3f, 0}));
}

// ---------------------------------------------------------------------------
// DXF output

struct CourbeFichiers : testsupport::WithTempFolder {};

TEST_F(CourbeFichiers, DxfOfThePolygon3d) {
  CourbeFonction c(plat, {0, 0, 1}, {2, 0, 1}, {0, 2, 0});
  // Two intervals give vertices at x = 0, 1 and 2.
  c.Setprecision(2);
  const auto f = dir / "c.dxf";
  c.EcrireDansFichierDXF(f, -1);
  const std::string texte = lireTout(f);
  // Three vertices with six decimals, the z kept.
  for (const char* attendu : {"  0.000000", "  1.000000", "  2.000000"}) {
    EXPECT_NE(texte.find(attendu), std::string::npos) << attendu;
  }
  // The reference is written by the polygon itself with the same mode, so the curve must add or
  // change nothing.
  EXPECT_EQ(texte, [&] {
    c.GetPolygone3d().EcrireDansFichierDXF(dir / "ref.dxf", -1, false);
    return lireTout(dir / "ref.dxf");
  }());
  // A plan mode goes to the 2D writer.
  c.EcrireDansFichierDXF(f, 0);
  // The same file is written again, so the comparison relies on the earlier text having been read
  // beforehand.
  EXPECT_NE(lireTout(f), texte);
  EXPECT_THROW(c.EcrireDansFichierDXF(dir / "absent" / "c.dxf", -1), std::runtime_error);
}

// ---------------------------------------------------------------------------
// Curve list

TEST(ListeCourbes, OwnsAndFreesItsCurves) {
  // Declared outside the block because the curves still write to it when the list is destroyed.
  std::vector<int> log;
  {
    t_ListeCourbes l;
    for (int i = 0; i < 4; ++i) l.ajouter(std::make_unique<CourbeJournal>(i, log));
    EXPECT_EQ(l.Count(), 4);
    EXPECT_EQ(static_cast<CourbeJournal&>(l.GET_element(2)).f_n, 2);
    EXPECT_THROW(l.GET_element(4), std::out_of_range);
    EXPECT_THROW(l.GET_element(-1), std::out_of_range);
    EXPECT_THROW(l.supprimer(4), std::out_of_range);
    EXPECT_THROW(l.ajouter(nullptr), std::invalid_argument);

    l.supprimer(1);
    // The exact content also shows that the refused supprimer(4) freed nothing.
    EXPECT_EQ(log, (std::vector<int>{1}));
    // Removal closes the gap, so curve 2 moves from index 2 to index 1.
    EXPECT_EQ(static_cast<CourbeJournal&>(l.GET_element(1)).f_n, 2);
    l.vider();
    // Emptying frees from the last curve to the first: 3, 2, 0.
    EXPECT_EQ(log, (std::vector<int>{1, 3, 2, 0}));
    EXPECT_EQ(l.Count(), 0);
    // The list stays usable after being emptied. These two are freed by its destructor, again last
    // first, hence 8 before 7.
    l.ajouter(std::make_unique<CourbeJournal>(7, log));
    l.ajouter(std::make_unique<CourbeJournal>(8, log));
  }
  EXPECT_EQ(log, (std::vector<int>{1, 3, 2, 0, 8, 7}));
}

// ---------------------------------------------------------------------------
// Smoothing spline

TEST(SplineLissage, InterpolatesWithoutSmoothing) {
  t_liste_reels xs;
  t_liste_reels ys;
  const float px[] = {0, 0.2f, 0.5f, 0.8f, 1};
  const float py[] = {0, 0.08f, 0.1f, 0.05f, 0};
  for (int i = 0; i < 5; ++i) {
    xs.Ajouter(px[i]);
    ys.Ajouter(py[i]);
  }
  const t_liste_reels coefs = coefficientsSplineLissage(xs, ys, 0.0f);
  // Five points give seven coefficients, two more than the points.
  EXPECT_EQ(coefs.Count(), 7);
  // The caller's lists are padded with zeros.
  ASSERT_EQ(xs.Count(), 7);
  ASSERT_EQ(ys.Count(), 7);
  EXPECT_EQ(xs[5], 0.0f);
  EXPECT_EQ(ys[6], 0.0f);

  // Evaluation needs the five unpadded abscissas, which xs no longer holds; a copy of this list
  // goes into the second fit for the same reason.
  t_liste_reels abscisses;
  for (const float x : px) abscisses.Ajouter(x);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(valeurSplineLissage(abscisses, coefs, px[i]), py[i], 1e-5);

  // Smoothing pulls the curve off its points.
  t_liste_reels xs2 = abscisses;
  t_liste_reels ys2;
  for (const float y : py) ys2.Ajouter(y);
  const t_liste_reels lisse = coefficientsSplineLissage(xs2, ys2, 0.5f);
  EXPECT_GT(std::abs(valeurSplineLissage(abscisses, lisse, 0.5f) - 0.1f), 1e-3);
}

TEST(SplineLissage, SingularSystemGivesZeros) {
  t_liste_reels xs;
  t_liste_reels ys;
  // The abscissa 0.4 appears twice with different ordinates, 0.1 and 0.2, so no interpolating
  // curve exists and all six coefficients must be zero.
  for (const float x : {0.0f, 0.4f, 0.4f, 1.0f}) xs.Ajouter(x);
  for (const float y : {0.0f, 0.1f, 0.2f, 0.0f}) ys.Ajouter(y);
  const t_liste_reels coefs = coefficientsSplineLissage(xs, ys, 0.0f);
  ASSERT_EQ(coefs.Count(), 6);
  for (const float c : coefs) EXPECT_EQ(c, 0.0f);

  t_liste_reels vide;
  t_liste_reels vide2;
  const t_liste_reels deux = coefficientsSplineLissage(vide, vide2, 0.0f);
  // No points still leaves the two extra coefficients, and evaluating them with an empty abscissa
  // list gives 0.
  EXPECT_EQ(deux.Count(), 2);
  EXPECT_EQ(valeurSplineLissage(t_liste_reels(), deux, 0.3f), 0.0f);
}

TEST(SplineLissage, RefusesMismatchedLists) {
  t_liste_reels xs;
  t_liste_reels ys;
  xs.Ajouter(0);
  xs.Ajouter(1);
  ys.Ajouter(0);
  EXPECT_THROW(coefficientsSplineLissage(xs, ys, 0), std::invalid_argument);
  // The sizes are compared before any padding, so a refused call leaves the list at two entries,
  // not four.
  EXPECT_EQ(xs.Count(), 2);
  t_liste_reels coefs;
  for (int i = 0; i < 3; ++i) coefs.Ajouter(0);
  // Two abscissas call for four coefficients; three are refused.
  EXPECT_THROW(valeurSplineLissage(xs, coefs, 0.5f), std::invalid_argument);
}
