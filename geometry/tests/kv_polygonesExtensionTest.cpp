/*
 * These tests drive the polyline operations that reshape points: lengthening, joining, fitting
 * onto a segment, offsetting, projecting onto a model, transforming and restarting a closed
 * outline. Most cases build a new polyline from literal points, change it in place and compare the
 * full point list with one worked out by hand. Refused input is expected to throw, and several
 * tests then compare the points again to show that the refusal changed nothing.
 */
#include "geometry/polylists/kv_polygones.h"

#include "geometry/tests/PolygonesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace kv_polygones_extension_test {

using polytest::poly;
using polytest::poly3;
using polytest::attendrePoints;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// ---------------------------------------------------------------------------
// Lengthening and shortening

TEST(prolongerDe, LengthensAndCutsBackEnds) {
  // Two segments of length 2, so 4 in all: a cut of 3 has to pass the corner, and a cut of 10
  // exceeds the whole.
  const std::vector<t_vect2> l{{0, 0}, {2, 0}, {2, 2}};
  struct Cas {
    std::vector<t_vect2> points;
    // Positive lengthens and negative shortens, at each end whose flag is set.
    float d;
    bool debut, fin;
    std::vector<t_vect2> attendu;
  };
  // A cut is measured along the line and drops the points it passes. For l and -3 from the start,
  // the first segment uses up 2 and the remaining 1 is taken from the second, leaving {2, 1}, {2,
  // 2}. A cut that lands exactly on a vertex keeps that vertex once. When both ends are cut by
  // more than the whole length, the result is that of the start cut.
  for (const Cas& c : std::vector<Cas>{
           {{{0, 0}, {10, 0}}, 5, true, true, {{-5, 0}, {15, 0}}},
           {{{0, 0}, {1, 0}, {2, 0}, {2, 2}}, -2, true, false, {{2, 0}, {2, 2}}},  // half the length
           {l, 0, true, true, l},                                                  // 0 cuts nothing
           {l, -1, false, true, {{0, 0}, {2, 0}, {2, 1}}},
           {l, -1, true, true, {{1, 0}, {2, 0}, {2, 1}}},
           {l, -3, true, false, {{2, 1}, {2, 2}}},
           {l, -10, true, false, {{2, 2}}},   // the whole length from the start: the last point
           {l, -10, false, true, {{0, 0}}},   // from the end: the first point, nothing beyond it
           {l, -10, true, true, {{2, 2}}},
           {{{3, 3}}, 5, true, true, {{3, 3}}},
       }) {
    t_polygone_2d p = poly(c.points);
    p.prolongerDe(c.d, c.debut, c.fin);
    attendrePoints(p, c.attendu);
  }
  t_polygone_2d p = poly(l);
  EXPECT_THROW(p.prolongerDe(kNaN, true, true), std::invalid_argument);
  EXPECT_THROW(p.prolongerDe(std::numeric_limits<float>::infinity(), true, true), std::invalid_argument);
  attendrePoints(p, l);
}

TEST(prolongerDe3d, MovesEndsAlongTheirSegments) {
  // The start moves back along the first segment, from x = 0 to -2, and the end moves on along the
  // last, from y = 1 to 3; the middle point stays.
  t_polygone_3d p = poly3({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  p.prolongerDe(2, true, true);
  EXPECT_EQ(p.Count(), 3);
  EXPECT_NEAR(p[0].x, -2, 1e-6f);
  EXPECT_NEAR(p[2].y, 3, 1e-6f);
  t_polygone_3d q = poly3({{0, 0, 0}, {1, 0, 0}});
  // Unlike the 2D version, no point is dropped: cutting 1.5 from a segment of length 1 carries the
  // start beyond its neighbour, to x = 1.5.
  q.prolongerDe(-1.5f, true, false);  // past the neighbouring point
  EXPECT_NEAR(q[0].x, 1.5f, 1e-6f);
  // Coincident points give no direction to move in, so both ends must stay put rather than become
  // NaN.
  t_polygone_3d nul = poly3({{1, 1, 1}, {1, 1, 1}});
  nul.prolongerDe(3, true, true);
  EXPECT_EQ(nul[0], (t_vect3{1, 1, 1}));
  EXPECT_EQ(nul[1], (t_vect3{1, 1, 1}));
  EXPECT_THROW(nul.prolongerDe(kNaN, true, false), std::invalid_argument);
}

// ---------------------------------------------------------------------------
// Joining

TEST(AjouterPolySiJointif, JoinsAtTheFirstMatchingPairOfEnds) {
  const std::vector<t_vect2> P{{0, 0}, {1, 0}};
  struct Cas {
    std::vector<t_vect2> q;
    bool joint;
    std::vector<t_vect2> attendu;
  };
  // The first four cases cover the four pairs of ends. Touching P's start puts q in front,
  // reversed if it touches by its own start; touching P's end puts q behind, reversed if it
  // touches by its own end. The shared point is kept once. An empty q counts as joined and adds
  // nothing.
  for (const Cas& c : std::vector<Cas>{
           {{{0, 0}, {0, 1}}, true, {{0, 1}, {0, 0}, {1, 0}}},
           {{{0, 2}, {0, 1}, {0, 0}}, true, {{0, 2}, {0, 1}, {0, 0}, {1, 0}}},
           {{{1, 0}, {2, 0}, {3, 0}}, true, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
           {{{2, 0}, {1, 0}}, true, {{0, 0}, {1, 0}, {2, 0}}},
           {{{5, 5}, {6, 6}}, false, P},
           {{}, true, P},
       }) {
    t_polygone_2d p = poly(P);
    EXPECT_EQ(p.AjouterPolySiJointif(poly(c.q)), c.joint);
    attendrePoints(p, c.attendu);
  }
  t_polygone_2d vide;
  EXPECT_TRUE(vide.AjouterPolySiJointif(poly(P)));
  attendrePoints(vide, P);
  // Two single points do not join, even at the same place.
  t_polygone_2d seul = poly({{1, 1}});
  EXPECT_FALSE(seul.AjouterPolySiJointif(poly({{1, 1}})));

  // The tolerance: a ten-thousandth of the longer chord.
  t_polygone_2d dix = poly({{0, 0}, {10, 0}});
  // The longer chord is 10, so the tolerance is 0.001: a gap of 0.01 is refused and one of 0.0005
  // accepted.
  EXPECT_FALSE(dix.AjouterPolySiJointif(poly({{10.01f, 0}, {12, 0}})));
  EXPECT_TRUE(dix.AjouterPolySiJointif(poly({{10.0005f, 0}, {12, 0}})));
  EXPECT_EQ(dix.Count(), 3);

  t_polygone_2d soi = poly({{0, 0}, {1, 0}, {1, 1}});
  // The argument is the polyline being changed, so its points must be read before they are
  // overwritten. Start meets start, which puts a reversed copy in front: 3 + 3 - 1 = 5 points.
  // AjouterPoly below merges nothing, hence 5 + 5 = 10.
  EXPECT_TRUE(soi.AjouterPolySiJointif(soi));
  attendrePoints(soi, {{1, 1}, {1, 0}, {0, 0}, {1, 0}, {1, 1}});
  EXPECT_TRUE(soi.AjouterPoly(soi));
  EXPECT_EQ(soi.Count(), 10);
}

// ---------------------------------------------------------------------------
// Fitting, parallel line, reshaping

TEST(AccrochePolyOuvertSurPoints, MapsTheChordOntoTheSegment) {
  // A chord of 2 goes onto a segment of 4 turned a quarter to the left: {1, 1} doubles to {2, 2},
  // then turns to {-2, 2}.
  t_polygone_2d p = poly({{0, 0}, {1, 1}, {2, 0}});
  p.AccrochePolyOuvertSurPoints({0, 0}, {0, 4});
  attendrePoints(p, {{0, 0}, {-2, 2}, {0, 4}});
  t_polygone_2d q = poly({{5, 5}, {6, 6}, {7, 5}});
  q.AccrochePolyOuvertSurPoints({1, 1}, {3, 1});
  attendrePoints(q, {{1, 1}, {2, 2}, {3, 1}});
  t_polygone_2d r = poly({{0, 0}, {1, 1}, {2, 0}});
  r.AccrochePolyOuvertSurPoints({4, 4}, {4, 4});
  attendrePoints(r, {{4, 4}, {4, 4}, {4, 4}});

  // The ends of a closed polyline coincide, so its chord has no length to scale from.
  const std::vector<t_vect2> ferme{{0, 0}, {1, 0}, {1, 1}, {0, 0}};
  t_polygone_2d f = poly(ferme);
  EXPECT_THROW(f.AccrochePolyOuvertSurPoints({0, 0}, {1, 0}), std::invalid_argument);
  attendrePoints(f, ferme);
  EXPECT_THROW(poly({{0, 0}}).AccrochePolyOuvertSurPoints({0, 0}, {1, 0}), std::invalid_argument);
  EXPECT_THROW(q.AccrochePolyOuvertSurPoints({kNaN, 0}, {1, 0}), std::invalid_argument);
}

TEST(RecupererPolyRecouvrement, ParallelLineOnEitherSide) {
  const t_polygone_2d p = poly({{0, 0}, {1, 0}, {1, 1}});
  // The point already here must be gone afterwards: the output is replaced, not extended.
  t_polygone_2d gauche = poly({{9, 9}});
  p.RecupererPolyRecouvrement(0.1f, true, &gauche);
  attendrePoints(gauche, {{0, 0.1f}, {0.9f, 0.1f}, {0.9f, 1}});
  t_polygone_2d droite;
  p.RecupererPolyRecouvrement(0.1f, false, &droite);
  attendrePoints(droite, {{0, -0.1f}, {1.1f, -0.1f}, {1.1f, 1}});

  // The repeated point yields a repeated offset corner, so the point count is kept. Source and
  // destination are the same object here, which the call must allow.
  t_polygone_2d double_ = poly({{0, 0}, {1, 0}, {1, 0}, {1, 1}});
  double_.RecupererPolyRecouvrement(0.1f, true, &double_);
  attendrePoints(double_, {{0, 0.1f}, {0.9f, 0.1f}, {0.9f, 0.1f}, {0.9f, 1}});

  t_polygone_2d un;
  poly({{3, 4}}).RecupererPolyRecouvrement(0.1f, true, &un);
  attendrePoints(un, {{3, 4}});
  p.RecupererPolyRecouvrement(0.1f, true, nullptr);
}

TEST(ProjetePolySurModele, ProjectsOrMatchesCorners) {
  t_polygone_2d droit = poly({{0, 0}, {1, 0.2f}, {2, -0.1f}, {3, 0}});
  droit.ProjetePolySurModele(0, 3, poly({{0, 0}, {3, 0}}), 0, 1);
  attendrePoints(droit, {{0, 0}, {1, 0}, {2, 0}, {3, 0}});

  // Both turn left by a quarter turn, one index apart: this corner moves
  // onto the model's.
  t_polygone_2d coude = poly({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 4}});
  const t_polygone_2d modele = poly({{0, 0}, {2, 0}, {4, 0}, {4, 2}, {4, 4}});
  // The indices are inclusive ranges. Corner 3 goes to model corner 2, and the run before it
  // stretches from 3 to 4, so x = 1 becomes 4/3. The last point stays at {3, 4} although the model
  // ends at {4, 4}.
  coude.ProjetePolySurModele(0, 6, modele, 0, 4);
  attendrePoints(coude, {{0, 0}, {4.0f / 3, 0}, {8.0f / 3, 0}, {4, 0}, {4, 1}, {4, 2}, {3, 4}});

  // Opposite turns: no corner match, a plain projection.
  t_polygone_2d autre = poly({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, -1}, {3, -2}, {3, -4}});
  autre.ProjetePolySurModele(0, 6, modele, 0, 4);
  attendrePoints(autre, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 0}, {3, 0}, {3, -4}});

  EXPECT_THROW(autre.ProjetePolySurModele(0, 7, modele, 0, 4), std::out_of_range);
  EXPECT_THROW(autre.ProjetePolySurModele(0, 6, modele, 0, 5), std::out_of_range);
}

// ---------------------------------------------------------------------------
// Transforms and restart

TEST(Transformations, ScaleTranslateRotateRestart) {
  t_polygone_2d p = poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
  // Asking for the area first fills the cache; without this call the check after Scale could not
  // catch a stale value.
  EXPECT_FLOAT_EQ(p.surface(), 1);
  p.Scale({2, 3});
  EXPECT_FLOAT_EQ(p.surface(), 6);  // the cached area follows the points
  attendrePoints(p, {{0, 0}, {2, 0}, {2, 3}, {0, 3}, {0, 0}});
  p.Translate({1, -1});
  attendrePoints(p, {{1, -1}, {3, -1}, {3, 2}, {1, 2}, {1, -1}});
  // The turn is counter-clockwise about the given centre: {3, -1} lies at offset {2, 0}, which
  // becomes {0, 2} and lands on {1, 1}.
  p.Rotate({1, -1}, std::numbers::pi_v<float> / 2);
  attendrePoints(p, {{1, -1}, {1, 1}, {-2, 1}, {-2, -1}, {1, -1}});

  const std::vector<t_vect2> carre{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  t_polygone_2d c = poly(carre);
  c.StartPolyFermeAtIndice(2);
  attendrePoints(c, {{1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}});
  // Indices 0 and 4 are the same corner, already the start; -1 and 9 are out of range and are
  // ignored without a throw.
  for (const int k : {0, 4, -1, 9}) {
    t_polygone_2d d = poly(carre);
    d.StartPolyFermeAtIndice(k);
    attendrePoints(d, carre);
  }
}

}  // namespace kv_polygones_extension_test
