/*
 * Checks what t_ImageBase computes from its list of points (area, centroid, widths, lengths, dart
 * profiles) and the operations that rewrite that list: circle crossings, splitting and the removal
 * of repeated points. Panels come from panneau() as simple outline points with an optional shift;
 * traces and marks are appended afterwards, because the outline is the run that starts the list.
 * Expected values follow by hand from simple shapes. Tests that change a panel also check what has
 * to survive: the other points, their codes and the indexes that refer to them.
 */
#include "panels/panel/qb_laizes.h"

#include "geometry/vectors/VectorMath.h"
#include "panels/tests/PanelsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace qb_laizes_mesures_test {

namespace {

// Known shapes with their area and centroid about the origin.
struct Forme {
  const char* nom;
  std::vector<t_vect2> points;
  // Positive whichever way the outline turns: the clockwise triangle expects 6, not -6.
  double aire;
  t_vect2 centroide;
};

// Corners run counter-clockwise from (r, 0). They are computed in double and then rounded to
// float, and the first corner is not repeated at the end.
std::vector<t_vect2> polygoneRegulier(int n, float r) {
  std::vector<t_vect2> p;
  for (int k = 0; k < n; ++k) {
    p.push_back({static_cast<float>(r * std::cos(2 * kPiDouble * k / n)),
                 static_cast<float>(r * std::sin(2 * kPiDouble * k / n))});
  }
  return p;
}

std::vector<Forme> formes() {
  // A regular polygon of n corners and radius r has the area n / 2 * r * r * sin(2 pi / n), here
  // 144 * sin(5 degrees), about 12.55, against 12.57 for the circle. Repeating the first point of
  // the square adds an edge of no length, so its area and centroid stay the same.
  return {
      {"unit square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1, {0.5f, 0.5f}},
      {"unit square with its first point again", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 1, {0.5f, 0.5f}},
      {"right triangle, clockwise", {{0, 0}, {0, 4}, {3, 0}}, 6, {1, 4.0f / 3}},
      {"regular 72-gon", polygoneRegulier(72, 2), 0.5 * 72 * 4 * std::sin(2 * kPiDouble / 72), {0, 0}},
  };
}

t_ImageBase panneau(const std::vector<t_vect2>& p_points, t_vect2 p_decalage = {0, 0}) {
  t_ImageBase p;
  for (const t_vect2& q : p_points) p.Ajoute(kTipeContour, kModeSimple, q.x + p_decalage.x, q.y + p_decalage.y);
  return p;
}

}  // namespace

TEST(qb_laizesMesuresTest, AreaAndCentroidOfKnownShapesWhereverTheyLie) {
  // Near 50000 neighbouring floats are 1/256 apart, which moves the corners of the 72-gon; the
  // other shapes have whole coordinates and stay exact. Products of the shifted coordinates reach
  // 1.5e9, where floats are 128 apart, so an area of 1 would be lost if those products were summed
  // in float.
  const t_vect2 decalages[] = {{0, 0}, {1000, -2000}, {-30000, 50000}};
  for (const Forme& f : formes()) {
    for (const t_vect2 d : decalages) {
      SCOPED_TRACE(testing::Message() << f.nom << " at " << d.x << ", " << d.y);
      // Away from the origin the 72-gon's corners themselves are rounded.
      const double tol = f.points.size() > 10 && d.x != 0 ? 0.02 : 1e-4;
      t_ImageBase p = panneau(f.points, d);
      p.Ajoute(kTipeTrace, kModeSimple, d.x + 50, d.y + 50);  // lines after the outline do not count
      p.Ajoute(kTipeTrace, kModeFinLigne, d.x + 60, d.y + 50);
      EXPECT_NEAR(p.CalcSurface(), f.aire, tol * f.aire);
      EXPECT_NEAR(p.Surface(), f.aire, tol * f.aire);
      const t_vect2 g = p.Barycentre();
      EXPECT_NEAR(g.x, f.centroide.x + d.x, tol);
      EXPECT_NEAR(g.y, f.centroide.y + d.y, tol);
    }
  }
}

TEST(qb_laizesMesuresTest, AreaCountsOnlyTheOutlineRunThatStartsTheList) {
  t_ImageBase trace;
  trace.Ajoute(kTipeTrace, kModeSimple, 0, 0);
  for (const t_vect2 q : {t_vect2{1, 0}, t_vect2{1, 1}, t_vect2{0, 1}}) trace.Ajoute(kTipeContour, kModeSimple, q.x, q.y);
  EXPECT_EQ(trace.CalcSurface(), 0) << "the first point is a trace point";

  // An arc point is an outline point; the run stops at the first other one.
  t_ImageBase arc = panneau({{0, 0}, {2, 0}});
  arc.Ajoute(kTipeArcContour, kModeSimple, 2, 2);
  arc.Ajoute(kTipeContour2, kModeSimple, 0, 2);
  arc.Ajoute(kTipeMarque, kModeSimple, 9, 9);
  arc.Ajoute(kTipeContour, kModeSimple, 9, -9);
  // The run is (0, 0), (2, 0), (2, 2), (0, 2), a square of side 2. The mark ends it, so the
  // outline point at (9, -9) does not count although its Tipe would fit.
  EXPECT_FLOAT_EQ(arc.CalcSurface(), 4);

  EXPECT_EQ(t_ImageBase().CalcSurface(), 0);
  EXPECT_EQ(panneau({{3, 3}}).CalcSurface(), 0);
}

TEST(qb_laizesMesuresTest, CentroidWithoutAreaIsTheMeanOfTheOutlineVertices) {
  struct Cas {
    const char* nom;
    std::vector<t_vect2> points;
    t_vect2 attendu;
  };
  // These shapes enclose no area, and dividing by it would fail, so the mean takes over: on the
  // line, (0 + 1 + 3) / 3 = 4/3. An empty panel has no mean either and gives (0, 0).
  const Cas cas[] = {
      {"empty", {}, {0, 0}},
      {"one point", {{3, 4}}, {3, 4}},
      {"two points", {{0, 0}, {2, 4}}, {1, 2}},
      {"on a line", {{0, 0}, {1, 1}, {3, 3}}, {4.0f / 3, 4.0f / 3}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    const t_vect2 g = panneau(c.points).Barycentre();
    EXPECT_NEAR(g.x, c.attendu.x, 1e-6);
    EXPECT_NEAR(g.y, c.attendu.y, 1e-6);
  }
}

TEST(qb_laizesMesuresTest, WidthsAcrossTheGrainLineAndLargestExtent) {
  t_ImageBase p = panneau({{0, 0}, {10, 0}, {10, 2}, {0, 2}}, {100, 200});
  // Until it is set, the grain line runs from point 0 to point 1, here along the side of 10, which
  // leaves 2 across. The pair 1, 2 follows the short side and leaves 10.
  EXPECT_NEAR(p.LargeurDroitFil(), 2, 1e-5) << "grain along the length";
  EXPECT_NEAR(p.LargeurDroitFil_WithIndices(1, 2), 10, 1e-5) << "grain across";
  p.SetOffsetAngleDroitFil(static_cast<float>(kPiDouble / 2));
  EXPECT_NEAR(p.LargeurDroitFil(), 10, 1e-4) << "turned a quarter";
  EXPECT_NEAR(p.MaxLargeur(), std::sqrt(104.0), 1e-4) << "the diagonal";
  // A lone point gives sqrt(1e-10) = 1e-5 and not 0, so a comparison with zero would miss this
  // case.
  EXPECT_NEAR(panneau({{5, 5}}).MaxLargeur(), 1e-5, 1e-9) << "from 1e-10 squared";

  t_ImageBase rayons = panneau({{0, 0}, {1, 0}, {0, 1}});
  // Seen from (0, 0), the step from (1, 0) to (0, 1) spans 90 degrees between two rays of length
  // 1: the sine of the angle times the mean ray length is 1 * 1 = 1. Seen from (0, 1) below, the
  // rays are 1 and sqrt(2) long and 45 degrees apart, which gives about 0.854.
  EXPECT_NEAR(rayons.LargeurPourRadial(), 1, 1e-6);
  rayons.SetIdDroitFil1(2);
  // From (0, 1): only the first step counts, the second ends on a ray of
  // no length.
  EXPECT_NEAR(rayons.LargeurPourRadial(), std::sin(kPiDouble / 4) * (1 + std::sqrt(2.0)) / 2, 1e-5);
  EXPECT_EQ(panneau({{1, 1}}).LargeurPourRadial(), 0);

  t_ImageBase double_ = panneau({{1, 1}, {1, 1}, {2, 2}});
  // Points 0 and 1 coincide, so the grain line has no direction to measure across. An index beyond
  // the three points is reported as a different error.
  EXPECT_THROW(double_.LargeurDroitFil(), std::invalid_argument);
  double_.SetIdDroitFil2(7);
  EXPECT_THROW(double_.LargeurDroitFil(), std::out_of_range);
}

TEST(qb_laizesMesuresTest, DevelopedLengthForwardAndRoundTheStart) {
  const t_ImageBase p = panneau({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  struct Cas {
    int i1, i2;
    float longueur;
  };
  // The length follows the list forward and passes over the closing edge when i2 lies before i1:
  // from 2 to 1 it goes through 3 and 0, three sides of 1. Equal indexes give 0, not the full turn
  // of 4.
  for (const Cas c : {Cas{0, 2, 2}, Cas{1, 1, 0}, Cas{2, 1, 3}, Cas{3, 0, 1}}) {
    EXPECT_NEAR(p.CalcLdev(c.i1, c.i2), c.longueur, 1e-6) << c.i1 << " -> " << c.i2;
  }
  EXPECT_THROW((void)p.CalcLdev(0, 4), std::out_of_range);
}

TEST(qb_laizesMesuresTest, TheFirstArcCountsItsIntermediatePoints) {
  t_ImageBase p;
  p.Ajoute(kTipeContour, kModeDebutArc, 0, 0);
  p.Ajoute(kTipeArcContour, kModeSimple, 1, 1);
  p.Ajoute(kTipeArcContour, kModeSimple, 2, 1);
  p.Ajoute(kTipeContour, kModeSimple, 3, 0);
  p.Ajoute(kTipeContour, kModeSimple, 3, -1);
  // The arc opens at the point with kModeDebutArc. Its two ends are plain outline points, so just
  // the two kTipeArcContour points between them count.
  EXPECT_EQ(p.Npi_Dessus(), 2);
  EXPECT_THROW((void)panneau({{0, 0}}).Npi_Dessus(), std::out_of_range);
}

TEST(qb_laizesMesuresTest, DartProfileRoundTripsAndClosesWhenFlattened) {
  // An outline with a dart between points 1 and 3; point 6 a trace.
  const std::vector<t_vect2> contour = {{0, 0}, {1, 0}, {2, -1}, {3, 0}, {4, 0}, {4, 3}, {0, 3}};
  t_ImageBase p = panneau(contour, {7, -3});
  p.set_tipe(2, kTipeArcContour);
  // The profile is expressed in the frame of the chord: point 1 becomes the origin and x runs
  // towards point 3. The shift (7, -3) therefore drops out, and the dart tip (2, -1) becomes (1,
  // -1).
  t_liste_vect2 pince = p.CalculPince(1, 3);
  ASSERT_EQ(pince.Count(), 3);
  EXPECT_EQ(pince.GET_element(0), (t_vect2{0, 0}));
  EXPECT_NEAR(pince.GET_element(1).x, 1, 1e-5);
  EXPECT_NEAR(pince.GET_element(1).y, -1, 1e-5) << "below the chord: on its right";
  EXPECT_NEAR(pince.GET_element(2).x, 2, 1e-5);
  EXPECT_NEAR(pince.GET_element(2).y, 0, 1e-5);

  t_ImageBase pareil = panneau(contour, {7, -3});
  // The profile is computed before the call changes the panel. Putting a panel's own profile back
  // has to reproduce its positions.
  pareil.RetrouveLaize(1, 3, false, pareil.CalculPince(1, 3));
  attendrePositions(pareil, positions(panneau(contour, {7, -3})));

  // Flattened to no depth: the dart point joins the chord as a vertex.
  t_liste_vect2 plate;
  for (const t_vect2& e : pince) plate.Ajouter({e.x, 0});
  // With y set to 0 the tip moves from (9, -4) to (9, -3), on the chord. The point was made an arc
  // point above, so the Tipe checked below shows that this call also turns it back into a plain
  // vertex.
  p.RetrouveLaize(1, 3, true, plate);
  EXPECT_NEAR(p.get_XY(2).x, 9, 1e-5);
  EXPECT_NEAR(p.get_XY(2).y, -3, 1e-5);
  EXPECT_EQ(p.get_point(2).Tipe, kTipeContour);
  EXPECT_EQ(p.get_point(2).Mode, kModeSimple);

  // To point 0: the stretch runs to the end of the outline and closes there.
  t_ImageBase q = panneau({{0, 0}, {4, 0}, {4, 4}, {2, 5}, {0, 4}});
  q.Ajoute(kTipeTrace, kModeFinLigne, 1, 1);
  const t_liste_vect2 fin = q.CalculPince(2, 0);
  // Points 2, 3 and 4 and then point 0 again; the trace at the end of the list is not part of the
  // stretch. The chord from (4, 4) to (0, 0) measures sqrt(32).
  ASSERT_EQ(fin.Count(), 4);
  EXPECT_NEAR(fin.GET_element(3).x, std::sqrt(32.0), 1e-5);
  EXPECT_EQ(fin.GET_element(3).y, 0);
  const std::vector<t_vect2> avant = positions(q);
  q.RetrouveLaize(2, 0, false, fin);
  attendrePositions(q, avant);

  EXPECT_THROW((void)panneau({{1, 1}, {1, 1}}).CalculPince(0, 1), std::invalid_argument);
  t_liste_vect2 courte;
  courte.Ajouter({0, 0});
  const std::vector<t_vect2> avantCourte = positions(q);
  // One profile point for a stretch of three. The length has to be checked before any point moves,
  // as the positions compared next show.
  EXPECT_THROW(q.RetrouveLaize(1, 3, false, courte), std::invalid_argument);
  attendrePositions(q, avantCourte);
}

TEST(qb_laizesMesuresTest, CircleCrossingsAreInsertedOnTheOutlineClosingEdgeIncluded) {
  struct Cas {
    const char* nom;
    t_vect2 centre;
    float rayon;
    int position;  // where the crossing goes; -1: none
  };
  const Cas cas[] = {
      {"the closing edge", {0, 5}, 2, 4},
      {"the second edge", {10, 5}, 2, 2},
      {"no crossing", {5, 5}, 1, -1},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_ImageBase p = panneau({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    p.Ajoute(kTipeTrace, kModeSimple, 0, 5);  // a trace through the circle is left alone
    p.Ajoute(kTipeTrace, kModeFinLigne, 10, 5);
    // The circle around (0, 5) with radius 2 cuts the closing edge at (0, 7) and (0, 3), yet one
    // point is inserted, not two. It goes after the first point of its edge, so on the closing
    // edge it lands at index 4, behind the last outline point, and the traces move up by one.
    p.InterCercle(c.centre, c.rayon);
    if (c.position < 0) {
      EXPECT_EQ(p.Count(), 6);
      continue;
    }
    ASSERT_EQ(p.Count(), 7);
    const t_pointKov x = p.get_point(c.position);
    EXPECT_EQ(x.Tipe, kTipeContour);
    EXPECT_EQ(x.Mode, kModeSimple);
    EXPECT_NEAR(std::hypot(x.X - c.centre.x, x.Y - c.centre.y), c.rayon, 0.01);
    EXPECT_NEAR(x.X, c.centre.x, 1e-4) << "on the edge";
    EXPECT_EQ(p.get_point(5).Tipe, kTipeTrace);
    EXPECT_EQ(p.get_point(6).Tipe, kTipeTrace);
  }
}

TEST(qb_laizesMesuresTest, SplittingAlongTheLastTraceKeepsTheRightSide) {
  struct Cas {
    const char* nom;
    std::vector<t_vect2> contour;  // clockwise
    std::vector<t_vect2> attendu;
  };
  const Cas cas[] = {
      {"point 0 on the left", {{0, 0}, {0, 10}, {10, 10}, {10, 0}},
       {{10, 10}, {10, 0}, {5, 0}, {5, 5}, {5, 10}, {8, 5}}},
      {"point 0 on the right", {{10, 0}, {0, 0}, {0, 10}, {10, 10}},
       {{10, 0}, {5, 0}, {5, 5}, {5, 10}, {10, 10}, {8, 5}}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_ImageBase p = panneau(c.contour);
    p.Ajoute(kTipeMarque, kModeSimple, 2, 5);  // left: goes
    p.Ajoute(kTipeMarque, kModeSimple, 8, 5);  // right: stays
    p.Ajoute(kTipeTrace, kModeSimple, 5, 0);
    p.Ajoute(kTipeTrace, kModeSimple, 5, 5);
    p.Ajoute(kTipeTrace, kModeFinLigne, 5, 10);
    // The trace runs upwards from (5, 0) to (5, 10), so its right side is x > 5. Its three points
    // become the new edge of the outline, and the separate trace disappears. Where the kept
    // outline starts depends on the side of point 0, hence the two cases.
    p.Cission();
    attendrePositions(p, c.attendu);
    for (int i = 0; i + 1 < p.Count(); ++i) {
      EXPECT_EQ(p.get_point(i).Tipe, kTipeContour) << i;
      EXPECT_EQ(p.get_point(i).Mode, kModeSimple) << i;
    }
    EXPECT_EQ(p.get_point(p.Count() - 1).Tipe, kTipeMarque);
  }
}

TEST(qb_laizesMesuresTest, SplittingWithoutATraceOrACrossingLeavesThePanel) {
  struct Cas {
    const char* nom;
    std::vector<t_vect2> trace;
  };
  // The direction of the trace decides the side: upwards at x = 20 the panel lies on the left,
  // downwards on the right. Neither may empty the panel, since the line does not cross the
  // outline. A closed trace begins and ends at the same place and so gives no line from one end to
  // the other.
  const Cas cas[] = {
      {"no trace", {}},
      {"a trace of one point", {{5, 5}}},
      {"the whole outline on the left of the line", {{20, 0}, {20, 10}}},
      {"the whole outline on the right of the line", {{20, 10}, {20, 0}}},
      {"a closed trace", {{5, 5}, {6, 6}, {5, 5}}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_ImageBase p = panneau({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    for (std::size_t i = 0; i < c.trace.size(); ++i) {
      p.Ajoute(kTipeTrace, i + 1 == c.trace.size() ? kModeFinLigne : kModeSimple, c.trace[i].x, c.trace[i].y);
    }
    const std::vector<t_vect2> avant = positions(p);
    p.Cission();
    attendrePositions(p, avant);
  }
}

TEST(qb_laizesMesuresTest, RepeatedPointsGoAndEveryIndexFollowsItsPoint) {
  t_ImageBase p;
  p.Ajoute(kTipeTrace, kModeFinLigne, 1, 1);
  p.Ajoute(kTipeTrace, kModeSimple, 1.000005f, 1);
  p.Ajoute(kTipeTrace, kModeFinLigne, 2, 2);
  p.Setpoints_coutures({2, 1, 0, 2, 2, 0});
  p.SetindicePosMarquage(2);
  p.SetIdDroitFil2(2);
  t_liste_indice suivis;
  suivis.ajouter(2);
  suivis.ajouter(0);
  // Points 0 and 1 are 0.000005 apart and merge, so old indexes 0, 1, 2 become 0, 0, 1. The same
  // mapping has to reach the seam points, the marking, the grain line and the caller's list; the
  // unset marking direction stays at -1.
  p.SuppDoublons(&suivis);
  ASSERT_EQ(p.Count(), 2);
  // The point kept takes the Mode of the one removed: its own line end would otherwise still
  // separate the two traces.
  EXPECT_EQ(p.get_point(0).Mode, kModeSimple) << "the two traces are one";
  EXPECT_EQ(p.get_point(1).Mode, kModeFinLigne);
  EXPECT_EQ(p.points_coutures(), (t_indice_points_coutures{1, 0, 0, 1, 1, 0}));
  EXPECT_EQ(p.indicePosMarquage(), 1);
  EXPECT_EQ(p.indiceDirMarquage(), -1);
  EXPECT_EQ(p.IdDroitFil2(), 1);
  EXPECT_EQ(std::vector<int>(suivis.begin(), suivis.end()), (std::vector<int>{1, 0}));

  // A run collapses onto its first point; another Tipe at the same place
  // stays.
  t_ImageBase q;
  for (int i = 0; i < 3; ++i) q.Ajoute(kTipeContour, kModeSimple, 0, 0);
  q.Ajoute(kTipeMarque, kModeSimple, 0, 0);
  q.Ajoute(kTipeContour, kModeSimple, 1, 0);
  q.SuppDoublons(nullptr);
  // What is left is the outline point, the mark at the same place and the point at (1, 0). Passing
  // nullptr means that the caller has no indexes of its own to update.
  EXPECT_EQ(q.Count(), 3);
  EXPECT_EQ(q.get_point(1).Tipe, kTipeMarque);

  // A line ending on a repeated point keeps its end: a cut, which the code
  // repair does not mend, and a line end followed by a lone point there.
  t_ImageBase r;
  r.Ajoute(kTipeDecoupe, kModeSimple, 0, 0);
  r.Ajoute(kTipeDecoupe, kModeSimple, 1, 0);
  r.Ajoute(kTipeDecoupe, kModeFinLigne, 1, 0);
  r.Ajoute(kTipeTrace, kModeFinLigne, 2, 0);
  r.Ajoute(kTipeTrace, kModeFinLigne, 2, 0);
  r.SuppDoublons(nullptr);
  // Here the removed points carry the line ends. Losing the one at (1, 0) would let the cut run on
  // into the trace point at (2, 0).
  ASSERT_EQ(r.Count(), 3);
  EXPECT_EQ(r.get_point(1).Mode, kModeFinLigne);
  EXPECT_EQ(r.get_point(2).Mode, kModeFinLigne);
}

}  // namespace qb_laizes_mesures_test
