#include "geometry/vectors/kv_polygonesIntersections.h"

#include "geometry/segments/PolyIndexe.h"
#include "geometry/vectors/HxDroite2d.h"
#include "geometry/polylines/kv_polygones2d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace kv_polygones_intersections_test {

constexpr float kEps = 1e-5f;
constexpr float kSentinel = -12345.0f;
const t_vect2 kSentinel2{kSentinel, kSentinel};

t_liste_vect2 poly(std::initializer_list<t_vect2> points) {
  t_liste_vect2 p;
  for (const t_vect2& v : points) p.Ajouter(v);
  return p;
}

// Unit square stored closed, counter-clockwise: edges 0 bottom, 1 right,
// 2 top, 3 left.
t_liste_vect2 carre() { return poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}); }

void expectNear(const t_vect2& actual, const t_vect2& expected) {
  EXPECT_NEAR(actual.x, expected.x, kEps);
  EXPECT_NEAR(actual.y, expected.y, kEps);
}

// A result whose every field holds a value no function writes.
t_res_idpoly resSentinelle() {
  t_res_idpoly r;
  r.point = {kSentinel2, kSentinel2};
  r.indice = {-77, -77};
  r.nombre = -77;
  r.inter_Ok = true;
  r.position = kSentinel;
  return r;
}

// ---------------------------------------------------------------------------
// Segment frame

TEST(SegmentFrame, CoordinatesAndTheirInverse) {
  struct Cas {
    t_vect2 P;
    float a, b;
  };
  const t_vect2 A{1, 1}, B{3, 2};
  // B - A = (2, 1); its left normal is (-1, 2).
  for (const Cas& c : std::vector<Cas>{{{1, 1}, 0, 0}, {{3, 2}, 1, 0}, {{0, 3}, 0, 1}, {{2, 1.5f}, 0.5f, 0},
                                       {{4, 0}, 1, -1}, {{-1, 0}, -1, 0}}) {
    float a = kSentinel, b = kSentinel;
    coordonneesRelativesSegment(A, B, c.P, a, b);
    EXPECT_NEAR(a, c.a, kEps);
    EXPECT_NEAR(b, c.b, kEps);
    expectNear(pointDepuisCoordonneesRelatives(A, B, c.a, c.b), c.P);
  }
}

TEST(SegmentFrame, ZeroLengthSegmentIsRefusedOrGivesItsPoint) {
  float a = kSentinel, b = kSentinel;
  EXPECT_THROW(coordonneesRelativesSegment({2, 2}, {2, 2}, {3, 3}, a, b), std::domain_error);
  EXPECT_EQ(a, kSentinel);
  EXPECT_EQ(b, kSentinel);
  EXPECT_EQ(pointDepuisCoordonneesRelatives({2, 2}, {2, 2}, 5, -3), (t_vect2{2, 2}));
}

// ---------------------------------------------------------------------------
// Line against polyline

TEST(LineAgainstPolyline, SquareCrossedThroughItsMiddleFollowsD) {
  t_res_idpoly r = resSentinelle();
  intersectionDroitePoly(carre(), {0.5f, 0.5f}, {1, 0}, r);
  EXPECT_EQ(r.nombre, 2);
  EXPECT_TRUE(r.inter_Ok);
  EXPECT_EQ(r.position, 0.0f);
  expectNear(r.point[0], {0, 0.5f});
  expectNear(r.point[1], {1, 0.5f});
  EXPECT_EQ(r.indice[0], 3);
  EXPECT_EQ(r.indice[1], 1);

  intersectionDroitePolygone(carre(), {0.5f, 0.5f}, {-1, 0}, r);
  expectNear(r.point[0], {1, 0.5f});
  expectNear(r.point[1], {0, 0.5f});
  EXPECT_EQ(r.indice[0], 1);
  EXPECT_EQ(r.indice[1], 3);
}

TEST(LineAgainstPolyline, VertexOnTheLineCountsOnce) {
  // Diamond; the line y = 1 runs through the vertices (2, 1) and (0, 1).
  const t_liste_vect2 losange = poly({{1, 0}, {2, 1}, {1, 2}, {0, 1}, {1, 0}});
  t_liste_indice indices;
  t_liste_vect2 points;
  intersectionsDroitePoly(losange, {5, 1}, {1, 0}, indices, points);
  ASSERT_EQ(points.Count(), 2);
  expectNear(points[0], {2, 1});
  expectNear(points[1], {0, 1});
  EXPECT_EQ(indices[0], 0);  // with the segment that ends at the vertex
  EXPECT_EQ(indices[1], 2);

  // Touching the top vertex from outside: one crossing, not usable.
  t_res_idpoly r = resSentinelle();
  intersectionDroitePoly(losange, {0, 2}, {1, 0}, r);
  EXPECT_EQ(r.nombre, 1);
  EXPECT_FALSE(r.inter_Ok);
  expectNear(r.point[0], {1, 2});
  EXPECT_EQ(r.indice[0], 1);
  EXPECT_EQ(r.point[1], kSentinel2);  // not filled
}

TEST(LineAgainstPolyline, ListsAreEmptiedAndShortInputGivesNothing) {
  t_liste_indice indices;
  indices.ajouter(9);
  t_liste_vect2 points = poly({{9, 9}});
  intersectionsDroitePoly(poly({{0, -1}}), {0, 0}, {1, 0}, indices, points);
  EXPECT_EQ(indices.Count(), 0);
  EXPECT_EQ(points.Count(), 0);

  // A null direction crosses nothing.
  intersectionsDroitePoly(carre(), {0.5f, 0.5f}, {0, 0}, indices, points);
  EXPECT_EQ(points.Count(), 0);

  // Below two points the extremes leave the result untouched, the full
  // function reports nothing.
  t_res_idpoly r = resSentinelle();
  intersectionDroitePolyExtremes(poly({{0, 0}}), {0, 0}, {1, 0}, r);
  EXPECT_EQ(r.nombre, -77);
  intersectionDroitePoly(poly({{0, 0}}), {0, 0}, {1, 0}, r);
  EXPECT_EQ(r.nombre, 0);
  EXPECT_FALSE(r.inter_Ok);
  EXPECT_EQ(r.position, kSentinel);
}

// Zigzag crossed four times by y = 1, at x = 0.5, 1.5, 2.5, 3.5 (segments
// 0 to 3).
t_liste_vect2 zigzag() { return poly({{0, 0}, {1, 2}, {2, 0}, {3, 2}, {4, 0}}); }

TEST(LineAgainstPolyline, ExtremesKeepTheOutermostCrossings) {
  for (const t_vect2 D : {t_vect2{1, 0}, t_vect2{-1, 0}}) {
    t_res_idpoly r = resSentinelle();
    intersectionDroitePolyExtremes(zigzag(), {2, 1}, D, r);
    EXPECT_EQ(r.nombre, 2);
    EXPECT_TRUE(r.inter_Ok);
    expectNear(r.point[0], {0.5f, 1});  // lower segment first
    expectNear(r.point[1], {3.5f, 1});
    EXPECT_EQ(r.indice[0], 0);
    EXPECT_EQ(r.indice[1], 3);
  }
  t_res_idpoly r;
  intersectionDroitePoly(zigzag(), {2, 1}, {-1, 0}, r);
  expectNear(r.point[0], {3.5f, 1});
  EXPECT_EQ(r.indice[0], 3);
}

TEST(LineAgainstPolyline, ExtremesHoldWhenTheFirstTwoCrossingsCoincide) {
  // The line y = 0 is crossed at (0, 0) by segments 0 and 2, then at (-2, 0)
  // and (3, 0): ordering along the first two crossings would find no
  // direction.
  const t_liste_vect2 p = poly({{-1, -1}, {1, 1}, {-1, 1}, {1, -1}, {-2, -1}, {-2, 1}, {3, 1}, {3, -1}});
  t_res_idpoly r;
  intersectionDroitePolyExtremes(p, {0, 0}, {1, 0}, r);
  EXPECT_EQ(r.nombre, 2);
  expectNear(r.point[0], {-2, 0});
  expectNear(r.point[1], {3, 0});
  EXPECT_EQ(r.indice[0], 4);
  EXPECT_EQ(r.indice[1], 6);
}

TEST(LineAgainstPolyline, NearestCrossingsToThePoint) {
  t_res_idpoly r;
  intersectionDroitePolyPlusProchesPoint(zigzag(), {2.2f, 1}, {1, 0}, r);
  EXPECT_EQ(r.nombre, 2);
  expectNear(r.point[0], {1.5f, 1});  // segment order
  expectNear(r.point[1], {2.5f, 1});
  EXPECT_EQ(r.indice[0], 1);
  EXPECT_EQ(r.indice[1], 2);

  intersectionDroitePolyPlusProches(zigzag(), {2.2f, 1}, {-1, 0}, r);
  EXPECT_TRUE(r.inter_Ok);
  expectNear(r.point[0], {2.5f, 1});  // along D
  EXPECT_EQ(r.indice[0], 2);
}

TEST(LineAgainstPolyline, ChoosingTheNearestCrossing) {
  t_res_idpoly r;
  r.point = {t_vect2{0, 0}, t_vect2{2, 0}};
  r.indice = {4, 7};
  r.inter_Ok = true;
  struct Cas {
    int nombre;
    t_vect2 R;
    t_vect2 proche, autre;
    int iProche, iAutre;
  };
  for (const Cas& c : std::vector<Cas>{{2, {0.5f, 0}, {0, 0}, {2, 0}, 4, 7},
                                       {2, {1, 5}, {2, 0}, {0, 0}, 7, 4},  // equidistant: entry 1
                                       {1, {5, 5}, {0, 0}, {0, 0}, 4, 4},
                                       {0, {5, 5}, kSentinel2, kSentinel2, -1, -1}}) {
    r.nombre = c.nombre;
    t_vect2 proche = kSentinel2, autre = kSentinel2;
    int iProche = -1, iAutre = -1;
    bool trouve = false;
    choisirIntersectionPlusProche(c.R, r, proche, iProche, autre, iAutre, trouve);
    EXPECT_EQ(proche, c.proche);
    EXPECT_EQ(autre, c.autre);
    EXPECT_EQ(iProche, c.iProche);
    EXPECT_EQ(iAutre, c.iAutre);
    EXPECT_TRUE(trouve);  // the flag is always res.inter_Ok
  }
}

// ---------------------------------------------------------------------------
// Polyline against polyline

TEST(PolylineAgainstPolyline, PolygonCrossedByAPolyline) {
  t_res_idpoly r = resSentinelle();
  intersectionPolyPoly(carre(), poly({{-1, 0.5f}, {2, 0.5f}}), r);
  EXPECT_EQ(r.nombre, 2);
  EXPECT_TRUE(r.inter_Ok);
  EXPECT_EQ(r.position, -1.0f);
  expectNear(r.point[0], {1, 0.5f});  // edge 1 is met first
  expectNear(r.point[1], {0, 0.5f});
  EXPECT_EQ(r.indice[0], 1);
  EXPECT_EQ(r.indice[1], 3);

  intersectionPolyPoly(carre(), poly({{0.5f, 0.5f}, {2, 0.5f}}), r);
  EXPECT_EQ(r.nombre, 1);
  EXPECT_FALSE(r.inter_Ok);
  expectNear(r.point[0], {1, 0.5f});
  EXPECT_EQ(r.indice[0], 1);
  EXPECT_EQ(r.point[1], (t_vect2{0, 0}));
  EXPECT_EQ(r.indice[1], -1);

  intersectionPolyPoly(carre(), poly({{0.2f, 0.2f}, {0.8f, 0.8f}}), r);
  EXPECT_EQ(r.nombre, 0);
  EXPECT_EQ(r.point[0], (t_vect2{0, 0}));
  EXPECT_EQ(r.indice[0], -1);
  EXPECT_EQ(r.indice[1], -1);
}

TEST(PolylineAgainstPolyline, SharedEdgeIsSkippedButTheOtherEdgesCross) {
  const t_liste_vect2 voisin = poly({{1, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 0}});
  t_res_idpoly r;
  intersectionPolyPoly(carre(), voisin, r);
  EXPECT_EQ(r.nombre, 2);
  expectNear(r.point[0], {1, 0});
  expectNear(r.point[1], {1, 1});
  EXPECT_EQ(r.indice[0], 0);
  EXPECT_EQ(r.indice[1], 1);
}

TEST(PolylineAgainstPolyline, RefusalsLeavePointsAndIndices) {
  struct Cas {
    t_liste_vect2 C, Q;
  };
  for (const Cas& c : std::vector<Cas>{{poly({{0, 0}, {1, 0}}), poly({{0, -1}, {0, 1}})},  // C too short
                                       {carre(), poly({{0.5f, 0.5f}})},                   // Q too short
                                       {carre(), poly({{3, 3}, {4, 5}})}}) {              // frames apart
    t_res_idpoly r = resSentinelle();
    intersectionPolyPoly(c.C, c.Q, r);
    EXPECT_EQ(r.nombre, 0);
    EXPECT_FALSE(r.inter_Ok);
    EXPECT_EQ(r.position, -1.0f);
    EXPECT_EQ(r.point[0], kSentinel2);
    EXPECT_EQ(r.indice[0], -77);
  }
}

TEST(PolylineAgainstPolyline, CoincidentPointsArePassedOver) {
  // A repeated corner and a repeated polyline start change nothing.
  const t_liste_vect2 C = poly({{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
  t_res_idpoly r;
  intersectionPolyPoly(C, poly({{-1, 0.5f}, {-1, 0.5f}, {2, 0.5f}}), r);
  EXPECT_EQ(r.nombre, 2);
  expectNear(r.point[0], {1, 0.5f});
  expectNear(r.point[1], {0, 0.5f});
}

TEST(PolylineAgainstPolyline, FirstCrossingOfTheFirstSegmentThatCrosses) {
  struct Cas {
    t_liste_vect2 B;
    int nombre;
    t_vect2 point;
    int iA, iB;
    float position;
  };
  for (const Cas& c : std::vector<Cas>{
           {poly({{-1, 0.25f}, {0.5f, 0.25f}, {2, 0.25f}}), 1, {0, 0.25f}, 3, 0, 0.75f},
           // Both crossings on B's first segment: the last in A's order.
           {poly({{-1, 0.5f}, {2, 0.5f}}), 2, {0, 0.5f}, 3, 0, 0.5f},
           // A repeated start is passed over; i stays the start's index.
           {poly({{-1, 0.5f}, {-1, 0.5f}, {0.5f, 0.5f}}), 1, {0, 0.5f}, 3, 0, 0.5f},
           // The first segment misses; the second crosses the bottom edge.
           {poly({{-2, -1}, {-1, -1}, {0.5f, 0.2f}}), 1, {0.25f, 0}, 0, 1, 0.25f}}) {
    t_res_idpoly r = resSentinelle();
    premiereIntersectionPolyPoly(carre(), c.B, r);
    EXPECT_EQ(r.nombre, c.nombre);
    EXPECT_TRUE(r.inter_Ok);
    expectNear(r.point[0], c.point);
    EXPECT_EQ(r.indice[0], c.iA);
    EXPECT_EQ(r.indice[1], c.iB);
    EXPECT_NEAR(r.position, c.position, kEps);
  }
  t_res_idpoly r = resSentinelle();
  premiereIntersectionPolyPoly(carre(), poly({{3, 3}, {4, 4}}), r);
  EXPECT_EQ(r.nombre, 0);
  EXPECT_FALSE(r.inter_Ok);
  EXPECT_EQ(r.position, -1.0f);
  EXPECT_EQ(r.point[0], kSentinel2);
}

TEST(PolylineAgainstPolyline, AllCrossingsInOrderAlongB) {
  t_liste_indice iA, iB;
  iA.ajouter(5);
  t_liste_vect2 points = poly({{9, 9}});
  // Segment 0 of B meets the right edge, then the left one, in A's order;
  // they are listed by distance from B's start. Segment 1 meets the right
  // edge again.
  intersectionsPolyPolyListes(carre(), poly({{-1, 0.5f}, {2, 0.5f}, {0.5f, 0.25f}}), iA, points, iB);
  ASSERT_EQ(points.Count(), 3);
  ASSERT_EQ(iA.Count(), 3);
  ASSERT_EQ(iB.Count(), 3);
  expectNear(points[0], {0, 0.5f});
  expectNear(points[1], {1, 0.5f});
  expectNear(points[2], {1, 1.0f / 3});
  EXPECT_EQ(iA[0], 3);
  EXPECT_EQ(iA[1], 1);
  EXPECT_EQ(iA[2], 1);
  EXPECT_EQ(iB[0], 0);
  EXPECT_EQ(iB[1], 0);
  EXPECT_EQ(iB[2], 1);
}

// ---------------------------------------------------------------------------
// Segment against polyline

TEST(SegmentAgainstPolyline, SearchFromAStartSegment) {
  const t_liste_vect2 p = poly({{0, 0}, {2, 0}, {2, 2}});
  struct Cas {
    t_vect2 A, B;
    int debut;
    bool trouve;
    t_vect2 point;
    int indice;
  };
  for (const Cas& c : std::vector<Cas>{
           {{1, -1}, {1, 1}, 0, true, {1, 0}, 0},
           {{1, -1}, {1, 0}, 0, true, {1, 0}, 0},        // an end on the polyline counts
           {{1, -1}, {1, -0.5f}, 0, false, {1, 0}, 0},   // stops short: line crossing written
           {{1, -1}, {1, 1}, 1, false, kSentinel2, -1},  // nothing examined from segment 1
           {{1, 1}, {3, 1}, 0, true, {2, 1}, 1},
           {{1, 1}, {1, 1}, 0, false, kSentinel2, -1}}) {  // a null segment meets nothing
    bool trouve = !c.trouve;
    t_vect2 point = kSentinel2;
    int indice = -1;
    intersectionSegmentPolyDepuis(p, c.A, c.B, 0.0f, c.debut, trouve, point, indice);
    EXPECT_EQ(trouve, c.trouve);
    expectNear(point, c.point);
    EXPECT_EQ(indice, c.indice);
  }
  bool trouve = false;
  t_vect2 point;
  int indice = 0;
  intersectionSegmentPoly(p, {3, 1}, {1, 1}, trouve, point, indice);
  EXPECT_TRUE(trouve);
  expectNear(point, {2, 1});
  EXPECT_THROW(intersectionSegmentPolyDepuis(p, {0, 0}, {1, 1}, 0.0f, -1, trouve, point, indice),
               std::invalid_argument);
}

// ---------------------------------------------------------------------------
// Projection

TEST(Projection, NearestPointOfThePolyline) {
  const t_liste_vect2 p = poly({{0, 0}, {2, 0}, {2, 2}});
  struct Cas {
    t_liste_vect2 poly;
    t_vect2 M;
    int indice;
    t_vect2 point;
  };
  for (const Cas& c : std::vector<Cas>{{p, {1, 1}, 0, {1, 0}},  // equal distances: the lower segment
                                       {p, {3, 1.5f}, 1, {2, 1.5f}},
                                       {p, {-1, -1}, 0, {0, 0}},
                                       {p, {1e5f, 0}, -1, {1e5f, 0}},  // 1e4 or farther: none
                                       {poly({{4, 4}}), {1, 2}, -1, {1, 2}}}) {
    int indice = 99;
    t_vect2 point = kSentinel2;
    projectionPointSurPolyIndice(c.M, c.poly, indice, point);
    EXPECT_EQ(indice, c.indice);
    expectNear(point, c.point);
    t_vect2 seul = kSentinel2;
    projectionPointSurPoly(c.M, c.poly, seul);
    EXPECT_EQ(seul, point);
  }
}

// croisementsSegment of the index is croisementsSegmentPoly with a
// tolerance of 0, throw for throw.
void attendreCroisementsSegment(const t_polygone_2d& T, const t_polyIndexe& index, const t_vect2& M,
                                const t_vect2& N) {
  std::vector<t_croisementSegment> plain;
  try {
    plain = croisementsSegmentPoly(T, M, N, 0.0f);
  } catch (const Eintersection_droites_paralleles&) {
    EXPECT_THROW(index.croisementsSegment(M, N), Eintersection_droites_paralleles);
    return;
  }
  const std::vector<t_croisementSegment> indexe = index.croisementsSegment(M, N);
  ASSERT_EQ(indexe.size(), plain.size());
  for (std::size_t c = 0; c < plain.size(); ++c) {
    EXPECT_EQ(indexe[c].segment, plain[c].segment);
    EXPECT_EQ(indexe[c].point, plain[c].point);
  }
}

// The indexed outline answers as the plain functions do, crossing for
// crossing and point for point: on a wavy closed outline, for segments and
// points spread over it and beyond, vertices and edges included, on an
// open one, and on one holding a point that is not a number.
TEST(t_polyIndexe, AnswersAsThePlainFunctions) {
  std::vector<t_polygone_2d> contours;
  {
    t_polygone_2d c;
    for (int i = 0; i < 400; ++i) {
      const double a = 2 * 3.14159265358979 * i / 400;
      const double r = 10 * (1 + 0.3 * std::sin(7 * a));
      c.Ajouter({static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a))});
    }
    c.Ajouter(c[0]);
    contours.push_back(c);
    t_polygone_2d ouvert;
    for (int i = 0; i < 200; ++i) ouvert.Ajouter(c[i]);
    contours.push_back(ouvert);
    t_polygone_2d nan = c;
    nan.SET_element(17, {std::numeric_limits<float>::quiet_NaN(), 1});
    contours.push_back(nan);
  }
  std::uint32_t graine = 7;
  const auto hasard = [&graine](float a, float b) {
    graine = graine * 1103515245u + 12345u;
    return a + (b - a) * static_cast<float>(graine >> 8) / static_cast<float>(1u << 24);
  };
  for (std::size_t k = 0; k < contours.size(); ++k) {
    SCOPED_TRACE(k);
    const t_polygone_2d& T = contours[k];
    const t_polyIndexe index(T);
    std::vector<t_vect2> essais;
    for (int i = 0; i < 300; ++i) essais.push_back({hasard(-15, 15), hasard(-15, 15)});
    for (int i = 0; i + 1 < T.Count(); i += 13) {
      essais.push_back(T[i]);
      essais.push_back({(T[i].x + T[i + 1].x) / 2, (T[i].y + T[i + 1].y) / 2});
    }
    // Segments lying exactly along the outline's edges, either way, and
    // from one vertex to a vertex three edges on.
    for (int i = 0; i + 3 < T.Count(); i += 13) {
      SCOPED_TRACE(i);
      attendreCroisementsSegment(T, index, T[i], T[i + 1]);
      attendreCroisementsSegment(T, index, T[i + 1], T[i]);
      attendreCroisementsSegment(T, index, T[i], T[i + 3]);
    }
    // Ends that are not finite, on a line that no segment comes near: no
    // cell holds them, and the plain functions meet every segment with them
    // (and throw from an infinite start).
    for (const float x : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
      SCOPED_TRACE(x);
      attendreCroisementsSegment(T, index, {x, 50.0f}, {0.5f, 50.0f});
      attendreCroisementsSegment(T, index, {0.5f, 50.0f}, {-x, 50.0f});
      EXPECT_EQ(index.est_interieur({x, 0.5f}), T.est_interieur({x, 0.5f}));
    }
    for (std::size_t i = 0; i < essais.size(); ++i) {
      const t_vect2& M = essais[i];
      ASSERT_EQ(index.est_interieur(M), T.est_interieur(M)) << i;
      ASSERT_EQ(index.est_interieur_eps(M, 1e-5f), T.est_interieur_eps(M, 1e-5f)) << i;
      const t_vect2& N = essais[(i * 7 + 3) % essais.size()];
      attendreCroisementsSegment(T, index, M, N);
      t_liste_vect2 segment;
      segment.Ajouter(M);
      segment.Ajouter(N);
      t_liste_indice indicesT;
      t_liste_vect2 points;
      t_liste_indice indicesSegment;
      std::vector<int> indices;
      std::vector<t_vect2> croisements;
      // A crossing that cannot be computed throws, from both alike.
      bool jete = false;
      try {
        intersectionsPolyPolyListes(T, segment, indicesT, points, indicesSegment);
      } catch (const Eintersection_droites_paralleles&) {
        jete = true;
      }
      if (jete) {
        EXPECT_THROW(index.croisements(M, N, indices, croisements), Eintersection_droites_paralleles) << i;
        continue;
      }
      index.croisements(M, N, indices, croisements);
      ASSERT_EQ(static_cast<int>(indices.size()), indicesT.Count()) << i;
      for (int c = 0; c < indicesT.Count(); ++c) {
        EXPECT_EQ(indices[static_cast<std::size_t>(c)], indicesT[c]) << i;
        EXPECT_EQ(croisements[static_cast<std::size_t>(c)], points[c]) << i;
      }
    }
  }
}

// Every crossing of two polylines through the index of the first, list
// for list as the plain walk of every pair gives them: a wavy outline
// against a wandering line, against a copy of itself moved by less than a
// wave (many crossings, edges nearly along each other), against itself
// (edges lying on edges), against a short line (the plain walk), and with a
// point that is not a number on either side.
TEST(t_polyIndexe, PolylineCrossingsAsThePlainWalk) {
  t_polygone_2d onde;
  for (int i = 0; i <= 300; ++i) {
    const double a = 2 * 3.14159265358979 * i / 300;
    const double r = 10 * (1 + 0.3 * std::sin(7 * a));
    onde.Ajouter({static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a))});
  }
  t_polygone_2d errante;
  std::uint32_t graine = 11;
  t_vect2 p{-12, -12};
  for (int i = 0; i < 250; ++i) {
    graine = graine * 1103515245u + 12345u;
    const float a = static_cast<float>(graine >> 8) / static_cast<float>(1u << 24) * 6.2831853f;
    p = {std::clamp(p.x + 2.5f * std::cos(a), -14.0f, 14.0f), std::clamp(p.y + 2.5f * std::sin(a), -14.0f, 14.0f)};
    errante.Ajouter(p);
  }
  t_polygone_2d decalee = onde;
  decalee.Deplacer({0.37f, -0.21f});
  t_polygone_2d courte;
  courte.Ajouter({-20, 0.1f});
  courte.Ajouter({20, 0.3f});
  t_polygone_2d ondeNan = onde;
  ondeNan.SET_element(40, {std::numeric_limits<float>::quiet_NaN(), 1});
  t_polygone_2d erranteNan = errante;
  erranteNan.SET_element(100, {2, std::numeric_limits<float>::quiet_NaN()});
  struct Cas {
    const char* nom;
    const t_polygone_2d& A;
    const t_polygone_2d& B;
  };
  for (const Cas& c : {Cas{"wandering", onde, errante}, Cas{"moved", onde, decalee}, Cas{"itself", onde, onde},
                       Cas{"short", onde, courte}, Cas{"moved, the other way", decalee, onde},
                       Cas{"not a number in A", ondeNan, errante}, Cas{"not a number in B", onde, erranteNan}}) {
    SCOPED_TRACE(c.nom);
    t_liste_indice iA, iB, jA, jB;
    t_liste_vect2 X, Y;
    bool jete = false;
    try {
      intersectionsPolyPolyListes(c.A, c.B, iA, X, iB);
    } catch (const Eintersection_droites_paralleles&) {
      jete = true;
    }
    if (jete) {
      EXPECT_THROW(intersectionsPolyPolyIndexees(c.A, c.B, jA, Y, jB), Eintersection_droites_paralleles);
      continue;
    }
    intersectionsPolyPolyIndexees(c.A, c.B, jA, Y, jB);
    ASSERT_EQ(jA.Count(), iA.Count());
    for (int k = 0; k < iA.Count(); ++k) {
      EXPECT_EQ(jA[k], iA[k]) << k;
      EXPECT_EQ(jB[k], iB[k]) << k;
      EXPECT_EQ(Y[k], X[k]) << k;
    }
  }
}

// Every field of a line's result, bits of the points included.
std::vector<std::uint64_t> champs(const t_res_idpoly& r) {
  std::vector<std::uint64_t> c;
  for (const t_vect2& p : r.point) {
    c.push_back(std::bit_cast<std::uint32_t>(p.x));
    c.push_back(std::bit_cast<std::uint32_t>(p.y));
  }
  for (const int i : r.indice) c.push_back(static_cast<std::uint64_t>(static_cast<std::int64_t>(i)));
  c.push_back(static_cast<std::uint64_t>(r.nombre));
  c.push_back(r.inter_Ok ? 1 : 0);
  c.push_back(std::bit_cast<std::uint32_t>(r.position));
  return c;
}

// An outline of a few thousand points: a wavy rectangle whose straight
// sides carry a float step of noise across them, a spike and a stretch
// walked back along itself, as split outlines and fuzzed ones have.
t_polygone_2d contourBruite() {
  t_polygone_2d p;
  const float pas = std::nextafter(1.0f, 2.0f) - 1.0f;
  for (int i = 0; i < 800; ++i) p.Ajouter({4.0f * static_cast<float>(i) / 800.0f, i % 2 == 0 ? 0.0f : pas});
  for (int i = 0; i < 600; ++i) {
    const float y = 3.0f * static_cast<float>(i) / 600.0f;
    p.Ajouter({4.0f + 0.05f * std::sin(7.0f * y), y});
  }
  p.Ajouter({2.5f, 6.0f});  // a spike
  for (int i = 0; i < 800; ++i) p.Ajouter({4.0f - 4.0f * static_cast<float>(i) / 800.0f, 3.0f + (i % 2 == 0 ? 0.0f : pas)});
  for (int i = 0; i < 100; ++i) p.Ajouter({0.0f, 3.0f - 0.01f * static_cast<float>(i)});
  for (int i = 0; i < 100; ++i) p.Ajouter({0.0f, 2.0f + 0.01f * static_cast<float>(i)});  // back along itself
  for (int i = 0; i < 300; ++i) p.Ajouter({0.0f, 3.0f - 0.01f * static_cast<float>(i)});
  p.Ajouter(p[0]);
  return p;
}

// The index's line is intersectionDroitePoly's, field for field, from the
// same result before (a throw for a throw).
void memeReponse(const t_polyIndexe& index, const t_polygone_2d& p, const t_vect2& M, const t_vect2& D,
                 const std::string& p_quoi) {
  SCOPED_TRACE(p_quoi + " M (" + std::to_string(M.x) + ", " + std::to_string(M.y) + ") D (" + std::to_string(D.x) +
               ", " + std::to_string(D.y) + ")");
  t_res_idpoly attendu = resSentinelle(), obtenu = resSentinelle();
  try {
    intersectionDroitePoly(p, M, D, attendu);
  } catch (const Eintersection_droites_paralleles&) {
    EXPECT_THROW(index.intersectionDroite(M, D, obtenu), Eintersection_droites_paralleles);
    return;
  }
  index.intersectionDroite(M, D, obtenu);
  EXPECT_EQ(champs(obtenu), champs(attendu));
}

// Lines in every direction through points inside, outside and on the
// outline, through its vertices, along its sides and its spike, of no
// direction, and through or along what is not finite.
TEST(t_polyIndexe, EveryLineIsAnsweredAsTheWholeOutlineAnswersIt) {
  const t_polygone_2d p = contourBruite();
  const t_polyIndexe index(p);
  std::uint32_t graine = 11;
  const auto hasard = [&graine](float a, float b) {
    graine = graine * 1664525u + 1013904223u;
    return a + (b - a) * static_cast<float>(graine >> 8) / 16777216.0f;
  };
  for (int k = 0; k < 400; ++k) {
    const t_vect2 M{hasard(-1.0f, 5.0f), hasard(-1.0f, 7.0f)};
    const float a = hasard(0.0f, 6.2831853f);
    memeReponse(index, p, M, {std::cos(a), std::sin(a)}, "anywhere");
  }
  for (int i = 0; i + 1 < p.Count(); i += 7) {
    const t_vect2 cote{p[i + 1].x - p[i].x, p[i + 1].y - p[i].y};
    memeReponse(index, p, p[i], cote, "along a side from its vertex");
    memeReponse(index, p, p[i], {-cote.y, cote.x}, "square to a side at its vertex");
    memeReponse(index, p, p[i], {1.0f, 0.0f}, "along x through a vertex");
    memeReponse(index, p, p[i], {0.0f, -1.0f}, "along -y through a vertex");
  }
  memeReponse(index, p, {2.0f, 1.0f}, {0.0f, 0.0f}, "no direction");
  memeReponse(index, p, {2.0f, 0.0f}, {-1.0f, 0.0f}, "along the noisy foot");
  memeReponse(index, p, {0.0f, 2.5f}, {0.0f, 1.0f}, "along the side walked back");
  memeReponse(index, p, {1e30f, 0.0f}, {1.0f, 1e-30f}, "far away");
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const float x : {inf, -inf, nan}) {
    memeReponse(index, p, {x, 1.0f}, {1.0f, 0.0f}, "through a point not finite");
    memeReponse(index, p, {2.0f, 1.0f}, {x, 1.0f}, "along a direction not finite");
  }
}

// Outlines too small for a run, and one with a point that is not finite,
// answer as the whole outline does.
TEST(t_polyIndexe, SmallAndNotFiniteOutlinesAnswerAsTheWholeOutline) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const std::vector<t_vect2>& points :
       {std::vector<t_vect2>{}, std::vector<t_vect2>{{0, 0}}, std::vector<t_vect2>{{0, 0}, {1, 0}, {1, 1}, {0, 0}},
        std::vector<t_vect2>{{0, 0}, {1, 0}, {nan, 1}, {0, 1}, {0, 0}}}) {
    t_polygone_2d p;
    for (const t_vect2& q : points) p.Ajouter(q);
    const t_polyIndexe index(p);
    for (const t_vect2& D : {t_vect2{1, 0}, t_vect2{0, 1}, t_vect2{1, 1}}) {
      memeReponse(index, p, {0.5f, 0.25f}, D, std::to_string(points.size()) + " points");
    }
  }
}

}  // namespace kv_polygones_intersections_test
