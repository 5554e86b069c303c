/*
 * Checks the queries that locate things on 2D and 3D polylines: nearest and extreme vertices,
 * points at a given length or covered area, relative coordinates, frames, and pieces between two
 * points. The polylines are short literals, so the expected values can be worked out by hand.
 * Several queries take an index and a running total by reference; the tests read them back after
 * the call and in places pass them on, so that a second call resumes the walk. Refusals differ by
 * query: some return -1 or a default point for an empty polyline, others throw on a bad index or
 * too few points.
 */
#include "geometry/polylists/kv_polygones.h"

#include "geometry/tests/PolygonesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace kv_polygones_positions_test {

using polytest::poly;
using polytest::poly3;

void attendrePoint(const t_vect2& obtenu, const t_vect2& attendu, float tol = 1e-5f) {
  EXPECT_NEAR(obtenu.x, attendu.x, tol);
  EXPECT_NEAR(obtenu.y, attendu.y, tol);
}

void attendrePoint3(const t_vect3& obtenu, const t_vect3& attendu, float tol = 1e-5f) {
  EXPECT_NEAR(obtenu.x, attendu.x, tol);
  EXPECT_NEAR(obtenu.y, attendu.y, tol);
  EXPECT_NEAR(obtenu.z, attendu.z, tol);
}

// ---------------------------------------------------------------------------
// Nearest, farthest, leftmost

TEST(PointsExtremes, NearestFarthestLeftmost) {
  const t_polygone_2d vide;
  EXPECT_EQ(vide.trouveIndicePointPlusProche({0, 0}), -1);
  EXPECT_EQ(vide.trouveIndicePointPlusLoin({0, 0}), -1);
  EXPECT_EQ(vide.trouveIndicePointPlusAGauche(), -1);

  // Holds ties on purpose: points 0 and 1 coincide, 2 and 4 coincide, and 3 and 5 share the
  // smallest x. The lowest index is expected in each tie, so the leftmost is 3 and not 5.
  const t_polygone_2d p = poly({{1, 1}, {1, 1}, {3, 0}, {-2, 5}, {3, 0}, {-2, 1}});
  EXPECT_EQ(p.trouveIndicePointPlusProche({1.1f, 1}), 0);  // two coincident: the first
  EXPECT_EQ(p.trouveIndicePointPlusProche({2.5f, 0}), 2);
  EXPECT_EQ(p.trouveIndicePointPlusLoin({3, 0}), 3);
  EXPECT_EQ(p.trouveIndicePointPlusAGauche(), 3);
  // When all the points sit on the query point no distance is above zero, so no farthest point
  // exists and the result is -1, as for an empty polyline.
  EXPECT_EQ(poly({{2, 2}, {2, 2}}).trouveIndicePointPlusLoin({2, 2}), -1);

  const t_polygone_3d q = poly3({{0, 0, 1}, {0, 0, 1}, {4, 0, 0}, {0, 0, -3}});
  EXPECT_EQ(q.trouveIndicePointPlusProche({0, 0, 0.9f}), 0);
  EXPECT_EQ(q.trouveIndicePointPlusLoin({0, 0, 1}), 2);
  EXPECT_EQ(t_polygone_3d().trouveIndicePointPlusProche({0, 0, 0}), -1);
  EXPECT_EQ(poly3({{1, 1, 1}}).trouveIndicePointPlusLoin({1, 1, 1}), -1);
}

// ---------------------------------------------------------------------------
// Positions along the developed length

TEST(PointaAbs, WalksSegmentsAndStaysFiniteOnZeroLengthOnes) {
  // The developed lengths at the vertices are 0, 1, 1 and 3. A target of 1 stops at the end of
  // segment 0, so the index stays 0; a target of 2 passes the segment of no length and lands
  // halfway along segment 2, at (1, 1). Beyond the end the last point and its index come back,
  // while a negative target extends the first segment backwards.
  const t_polygone_2d p = poly({{0, 0}, {1, 0}, {1, 0}, {1, 2}});
  struct Cas {
    float s;
    t_vect2 point;
    int indice;
  };
  for (const Cas& c : std::vector<Cas>{{0, {0, 0}, 0},
                                       {0.5f, {0.5f, 0}, 0},
                                       {1, {1, 0}, 0},
                                       {2, {1, 1}, 2},
                                       {10, {1, 2}, 3},
                                       {-1, {-1, 0}, 0}}) {
    // No case expects -5, so a call that failed to write the index would show up here.
    int k = -5;
    attendrePoint(p.PointaAbs(c.s, k), c.point);
    EXPECT_EQ(k, c.indice) << "at " << c.s;
  }
  // The target on a first segment of no length: its point, not NaN.
  const t_polygone_2d nul = poly({{3, 3}, {3, 3}, {5, 3}});
  int k = -5;
  attendrePoint(nul.PointaAbs(-1, k), {3, 3});
  EXPECT_EQ(k, 0);
  EXPECT_THROW(poly({{1, 1}}).PointaAbs(0, k), std::invalid_argument);
}

TEST(trouvePtDistantPtEnLongueurDev, WalksBothWaysAndFlagsShortPolylines) {
  bool court = false;
  // The line is 1 long and 5 is asked for: the walk stops at the last point and raises the flag.
  // The third argument set to true makes the walk stop at the ends; the fourth gives the
  // direction, true towards higher indices.
  attendrePoint(poly({{0, 0}, {1, 0}}).trouvePtDistantPtEnLongueurDev(0, 5, true, true, court), {1, 0});
  EXPECT_TRUE(court);

  const t_polygone_2d p = poly({{0, 0}, {1, 0}, {3, 0}});
  attendrePoint(p.trouvePtDistantPtEnLongueurDev(0, 2, true, true, court), {2, 0});
  EXPECT_FALSE(court);
  attendrePoint(p.trouvePtDistantPtEnLongueurDev(2, 2.5f, true, false, court), {0.5f, 0});
  EXPECT_FALSE(court);
  attendrePoint(p.trouvePtDistantPtEnLongueurDev(2, 4, true, false, court), {0, 0});
  EXPECT_TRUE(court);

  // Round a closed square: the jump over the closing point adds nothing.
  const t_polygone_2d carre = poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
  // From (0, 1), a length of 1 reaches the closing point (0, 0); the remaining 0.5 is walked on
  // the first segment, giving (0.5, 0).
  attendrePoint(carre.trouvePtDistantPtEnLongueurDev(3, 1.5f, false, true, court), {0.5f, 0});
  EXPECT_FALSE(court);
  // Twice round is the most the walk goes.
  carre.trouvePtDistantPtEnLongueurDev(0, 100, false, true, court);
  // The perimeter is 4, so two rounds cover 8, short of the 100 asked for.
  EXPECT_TRUE(court);

  attendrePoint(poly({{1, 1}, {1, 1}, {2, 1}}).trouvePtDistantPtEnLongueurDev(0, 0, true, true, court), {1, 1});
  EXPECT_FALSE(court);
  attendrePoint(t_polygone_2d().trouvePtDistantPtEnLongueurDev(0, 1, true, true, court), {0, 0});
  EXPECT_TRUE(court);
  EXPECT_THROW(p.trouvePtDistantPtEnLongueurDev(3, 1, true, true, court), std::out_of_range);
}

TEST(IndicesADistance, DevelopedAndStraightDistances) {
  const t_polygone_2d p = poly({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  // The result is the first vertex at or past the distance, with no interpolation: 1.5 falls
  // between lengths 1 and 2 and gives index 2. Too long a distance gives the end vertex, and a
  // distance of 0 gives the start itself.
  EXPECT_EQ(p.trouveIndicePtDistantPtEnLongueurDev(0, 1.5f, true), 2);
  EXPECT_EQ(p.trouveIndicePtDistantPtEnLongueurDev(0, 10, true), 3);
  EXPECT_EQ(p.trouveIndicePtDistantPtEnLongueurDev(1, 0, true), 1);
  EXPECT_EQ(p.trouveIndicePtDistantPtEnLongueurDev(3, 1, false), 2);
  EXPECT_EQ(p.trouveIndicePtDistantPtEnLongueurDev(3, 10, false), 0);
  EXPECT_EQ(t_polygone_2d().trouveIndicePtDistantPtEnLongueurDev(0, 1, true), -1);

  const t_polygone_2d carre = poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  // Here the distance is straight, from the given point: the vertices lie at 0, 10, 14.14, 10 and
  // 0 from the origin. A threshold of 12 therefore gives index 2 in both directions, 9 going
  // backwards gives 3, and 20 is never reached.
  EXPECT_EQ(carre.trouveIndicePtDistantPt(0, {0, 0}, 12, true), 2);
  EXPECT_EQ(carre.trouveIndicePtDistantPt(0, {0, 0}, 12, false), 2);
  EXPECT_EQ(carre.trouveIndicePtDistantPt(0, {0, 0}, 9, false), 3);
  EXPECT_EQ(carre.trouveIndicePtDistantPt(0, {0, 0}, 20, true), -1);
  // Unlike the developed version, a distance of 0 does not give back the start index.
  EXPECT_EQ(carre.trouveIndicePtDistantPt(1, {10, 0}, 0, true), 2);
  EXPECT_EQ(t_polygone_2d().trouveIndicePtDistantPt(0, {0, 0}, 1, true), -1);
}

// ---------------------------------------------------------------------------
// Relative coordinates and areas

TEST(PosAdim, SegmentFrame) {
  // Coordinates are relative to AB with its length as the unit, the second axis to the left of AB.
  // Point 3 is (3, -2) away from A and AB is 2 long, hence (1.5, -1). A segment of no length, or a
  // polyline of one point, gives (0, 0).
  const t_polygone_2d p = poly({{2, 1}, {4, 1}, {2, 3}, {5, -1}});
  const t_vect2 A{2, 1}, B{4, 1};
  attendrePoint(p.PosAdim(1, A, B), {1, 0});
  attendrePoint(p.PosAdim(2, A, B), {0, 1});
  attendrePoint(p.PosAdim(3, A, B), {1.5f, -1});
  attendrePoint(p.PosAdim(3, A, A), {0, 0});
  attendrePoint(poly({{7, 7}}).PosAdim(0, A, B), {0, 0});
  EXPECT_THROW(p.PosAdim(4, A, B), std::out_of_range);
}

TEST(Surfaces, SignedAreaUnderPolyline) {
  // The area lies between the polyline and the x axis, and its sign follows the direction of
  // travel in x.
  EXPECT_FLOAT_EQ(poly({{0, 1}, {2, 1}}).SurfaceOrigine(), 2);
  EXPECT_FLOAT_EQ(poly({{2, 1}, {0, 1}}).SurfaceOrigine(), -2);
  EXPECT_FLOAT_EQ(poly({{2, 1}}).SurfaceOrigine(), 0);
}

TEST(PointASurf, FindsAreaAndCarriesTheWalk) {
  struct Cas {
    std::vector<t_vect2> points;
    float S;
    t_vect2 attendu;
    int indice;
    // Area of the whole segments before the index, leaving out the part walked in the current one.
    // That is why it stays at 2 even for a target past the end.
    float couvert;
  };
  // On the segment from (2, 1) with slope 1, an advance d covers d + d²/2. With 2 already covered,
  // a target of 3 leaves 1, so d = √3 - 1; a target of 5 leaves 3, so d = √7 - 1.
  const float r3 = std::sqrt(3.0f) - 1, r7 = std::sqrt(7.0f) - 1;
  for (const Cas& c : std::vector<Cas>{
           {{{0, 0}, {2, 2}}, 0.5f, {1, 1}, 0, 0},            // roots -1 and 1: the second
           {{{0, 1}, {2, 1}, {4, 3}}, 1, {1, 1}, 0, 0},       // no slope: linear
           {{{0, 1}, {2, 1}, {4, 3}}, 3, {2 + r3, 1 + r3}, 1, 2},
           {{{0, 1}, {2, 1}, {4, 3}}, 100, {4, 3}, 1, 2},     // past the end
           {{{0, 1}, {0, 3}, {2, 3}}, 3, {1, 3}, 1, 0},       // a vertical segment adds nothing
       }) {
    const t_polygone_2d p = poly(c.points);
    int i = 0;
    float couvert = 0;
    attendrePoint(p.PointASurf(c.S, i, couvert), c.attendu);
    EXPECT_EQ(i, c.indice) << "area " << c.S;
    EXPECT_FLOAT_EQ(couvert, c.couvert);
  }
  // A second call goes on from where the first stopped.
  const t_polygone_2d p = poly({{0, 1}, {2, 1}, {4, 3}});
  int i = 0;
  float couvert = 0;
  p.PointASurf(3, i, couvert);
  // The target is still counted from the start of the polyline, not from the previous result; the
  // carried index and area only spare the segments already passed.
  attendrePoint(p.PointASurf(5, i, couvert), {2 + r7, 1 + r7});
  // The assignment yields i itself, so it resets the index and still binds to the reference
  // parameter. Index 2 is the last point and starts no segment.
  EXPECT_THROW(p.PointASurf(5, i = 2, couvert), std::out_of_range);
  EXPECT_THROW(poly({{0, 0}}).PointASurf(5, i = 0, couvert), std::invalid_argument);
}

// ---------------------------------------------------------------------------
// Shape tests and frames

TEST(FormeEtCadres, ShapeTestsAndFrames) {
  // The longest segment, not the spread of the points: the two ends are about 5.83 apart.
  EXPECT_FLOAT_EQ(poly({{0, 0}, {3, 4}, {3, 5}}).DistPointsMax(), 5);
  EXPECT_FLOAT_EQ(poly({{0, 0}}).DistPointsMax(), 0);

  EXPECT_TRUE(poly({{0, 0}, {1, 1}, {2, -1}, {3, 0}}).estBijectif());
  EXPECT_FALSE(poly({{0, 0}, {1, 1}, {-0.1f, 1}, {3, 0}}).estBijectif());
  EXPECT_FALSE(poly({{0, 0}, {3.5f, 1}, {3, 0}}).estBijectif());
  EXPECT_TRUE(poly({{0, 0}, {9, 9}}).estBijectif());

  EXPECT_TRUE(poly({{0, 0}, {1, 0}, {0, 0.05f}}).IsFerme(0.1f));
  // The gap between the ends must be strictly below the tolerance, yet a single point counts as
  // closed even with a tolerance of 0.
  EXPECT_FALSE(poly({{0, 0}, {1, 0}, {0, 0.05f}}).IsFerme(0.05f));
  EXPECT_TRUE(poly({{4, 4}}).IsFerme(0));

  t_cadre f{0, 0, 1, 1, 1, 1};
  // The frame is widened, not replaced: minY stays 0 although the lowest point is at 0.5. Width
  // and height are then recomputed from the new bounds.
  poly({{-1, 0.5f}, {3, 2}}).UpdateCadre(f);
  EXPECT_EQ(f.minX, -1);
  EXPECT_EQ(f.minY, 0);
  EXPECT_EQ(f.MaxX, 3);
  EXPECT_EQ(f.MaxY, 2);
  EXPECT_EQ(f.largeur, 4);
  EXPECT_EQ(f.hauteur, 2);
  t_cadre loin{5, 5, 6, 6, 1, 1};
  t_polygone_2d().UpdateCadre(loin);
  EXPECT_EQ(loin.minX, 5);
  EXPECT_EQ(loin.minY, 5);

  const t_cadre a{0, 0, 1, 1, 1, 1};
  EXPECT_TRUE(cadresSeChevauchent(a, {1, 1, 2, 2, 1, 1}));  // touching corners
  EXPECT_TRUE(cadresSeChevauchent(a, {0.2f, 0.2f, 0.5f, 0.5f, 0.3f, 0.3f}));
  EXPECT_FALSE(cadresSeChevauchent(a, {1.01f, 0, 2, 1, 1, 1}));
  EXPECT_FALSE(cadresSeChevauchent(a, {0, -2, 1, -0.5f, 1.5f, 1}));

  t_vect3 mini{1e10f, 1e10f, 1e10f}, maxi{-1e10f, -1e10f, -1e10f};
  poly3({{1, -2, 3}, {-1, 5, 0}}).GetCadre(mini, maxi);
  attendrePoint3(mini, {-1, -2, 0});
  attendrePoint3(maxi, {1, 5, 3});
}

// ---------------------------------------------------------------------------
// 3D positions and distances

TEST(TrouvePointAPos, BetweenTwoIndices) {
  const t_polygone_3d p = poly3({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {1, 2, 2}});
  struct Cas {
    float s;
    int debut, fin;
    t_vect3 attendu;
    int indice;
  };
  // The distance is measured from the first index, not from the start of the polyline: 1 from
  // index 1 gives (1, 1, 0). Past the second index, that vertex is returned.
  for (const Cas& c : std::vector<Cas>{{2, 0, 3, {1, 1, 0}, 1},
                                       {10, 0, 3, {1, 2, 2}, 3},
                                       {5, 0, 1, {1, 0, 0}, 1},
                                       {1, 1, 3, {1, 1, 0}, 1},
                                       {0, 2, 3, {1, 2, 0}, 2}}) {
    int k = -1;
    attendrePoint3(p.TrouvePointAPos(c.s, c.debut, c.fin, k), c.attendu);
    EXPECT_EQ(k, c.indice) << c.s << " from " << c.debut;
  }
  int k = 0;
  EXPECT_THROW(p.TrouvePointAPos(1, 0, 4, k), std::out_of_range);
}

TEST(TrouveTgteAtIndice, ForwardThenBackward) {
  const t_polygone_3d p = poly3({{0, 0, 0}, {0.5f, 0, 0}, {2, 0, 0}, {2, 1.5f, 0}});
  // The tangent is a chord, not a unit vector: point 1 is only 0.5 away, so point 2 is used. From
  // the last index the search goes backwards, but the chord still points along the travel.
  attendrePoint3(p.TrouveTgteAtIndice(0, 1), {2, 0, 0});
  attendrePoint3(p.TrouveTgteAtIndice(3, 1), {0, 1.5f, 0});  // the previous point is farther than e
  attendrePoint3(p.TrouveTgteAtIndice(3, 2), {1.5f, 1.5f, 0});
  attendrePoint3(p.TrouveTgteAtIndice(1, 10), {2, 1.5f, 0});  // nothing that far: end to end
  attendrePoint3(poly3({{4, 4, 4}}).TrouveTgteAtIndice(0, 1), {1, 0, 0});
  EXPECT_THROW(p.TrouveTgteAtIndice(-1, 1), std::out_of_range);
}

TEST(calculerPointIntermediaireSurPoly, CarriesTheWalkAndStopsAtTheEnds) {
  const t_polygone_3d p = poly3({{0, 0, 0}, {1, 0, 0}, {3, 0, 0}});
  int i = 0;
  float L = 0;
  attendrePoint3(p.calculerPointIntermediaireSurPoly(i, 1, 2, L), {2, 0, 0});
  EXPECT_EQ(i, 1);
  EXPECT_FLOAT_EQ(L, 1);
  // The target counts from where the walk began. With 1 already covered at index 1, the remaining
  // 1.5 leads to x = 2.5.
  attendrePoint3(p.calculerPointIntermediaireSurPoly(i, 1, 2.5f, L), {2.5f, 0, 0});
  i = 2;
  L = 0;
  attendrePoint3(p.calculerPointIntermediaireSurPoly(i, -1, 0.5f, L), {2.5f, 0, 0});
  attendrePoint3(p.calculerPointIntermediaireSurPoly(i = 0, 1, 3, L = 0), {3, 0, 0});
  attendrePoint3(p.calculerPointIntermediaireSurPoly(i = 2, -1, 5, L = 0), {0, 0, 0});
  // A distance carried in that does not match the walk: it ends at the end.
  attendrePoint3(p.calculerPointIntermediaireSurPoly(i = 0, 1, 1, L = -100), {3, 0, 0});
  EXPECT_EQ(i, 2);
  // A segment of no length on the way gives its point, not NaN.
  const t_polygone_3d nul = poly3({{0, 0, 0}, {0, 0, 0}, {2, 0, 0}});
  attendrePoint3(nul.calculerPointIntermediaireSurPoly(i = 0, 1, 0, L = 0), {0, 0, 0});
  EXPECT_THROW(p.calculerPointIntermediaireSurPoly(i = 0, 2, 1, L), std::invalid_argument);
  EXPECT_THROW(t_polygone_3d().calculerPointIntermediaireSurPoly(i = 0, 1, 1, L), std::invalid_argument);
  EXPECT_THROW(p.calculerPointIntermediaireSurPoly(i = 5, 1, 1, L), std::out_of_range);
}

TEST(calculerDistanceMinPtPoly, NearestSegment) {
  EXPECT_FLOAT_EQ(poly3({{0, 0, 0}, {2, 0, 0}, {2, 5, 0}}).calculerDistanceMinPtPoly({1, 1, 0}), 1);
  // One point makes no segment, so the large default distance comes back.
  EXPECT_FLOAT_EQ(poly3({{0, 0, 0}}).calculerDistanceMinPtPoly({1, 1, 0}), 1e10f);
}

// ---------------------------------------------------------------------------
// Pieces between two points

t_polygone_3d carre3() { return poly3({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}); }

TEST(fragmentPoint, BetweenNearestPoints) {
  const t_polygone_3d c = carre3();
  EXPECT_EQ(c.fragmentPoint({1.1f, 0, 0}, {0, 0.9f, 0}).Count(), 3);
  // Both ends are nearest to point 0; the end is then taken as the closing point, which gives all
  // 5 points instead of one.
  EXPECT_EQ(c.fragmentPoint({0, 0, 0}, {0, 0, 0}).Count(), 5);  // end on point 0: the whole loop
  EXPECT_EQ(t_polygone_3d().fragmentPoint({0, 0, 0}, {1, 1, 1}).Count(), 0);
}

TEST(FillPolyFragmentPoint, AvoidsThePointNearestTheGivenOne) {
  const t_polygone_3d c = carre3();
  const t_vect3 A{1, 0, 0.1f}, B{0, 1, 0.1f};
  t_liste_vect3 arriere;
  c.FillPolyFragmentPoint(A, B, {1, 1, 0}, arriere);
  // A and B are nearest to points 1 and 3. Going forward would pass point 2, the one to avoid, so
  // the piece runs 1, 0, 3 and holds the closing corner once.
  ASSERT_EQ(arriere.Count(), 3);
  attendrePoint3(arriere[1], {0, 0, 0});
  t_liste_vect3 avant;
  c.FillPolyFragmentPoint(A, B, {0, 0, 0}, avant);
  ASSERT_EQ(avant.Count(), 3);
  attendrePoint3(avant[1], {1, 1, 0});
  t_liste_vect3 meme;
  c.FillPolyFragmentPoint(A, A, {0, 0, 0}, meme);
  EXPECT_EQ(meme.Count(), 2);
  // Filling the polyline itself.
  t_polygone_3d soi = carre3();
  soi.FillPolyFragmentPoint(A, B, {0, 0, 0}, soi);
  // The piece is appended: 5 points of its own plus 3 make 8.
  EXPECT_EQ(soi.Count(), 8);
}

}  // namespace kv_polygones_positions_test
