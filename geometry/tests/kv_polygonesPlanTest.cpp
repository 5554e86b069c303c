#include "geometry/polylists/kv_polygones.h"

#include "geometry/vectors/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace kv_polygones_plan_test {

constexpr t_vect3 kO{0, 0, 0};
constexpr t_vect3 kZ{0, 0, 1};

void attendrePoint(const t_vect3& a, const t_vect3& b, float tol = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Every point at distance r from C, in the plane z = C.z.
void attendreSurCercle(const t_polygone_3d& p, const t_vect3& C, float r) {
  for (int i = 0; i < p.Count(); ++i) {
    EXPECT_NEAR(std::hypot(p[i].x - C.x, p[i].y - C.y), r, 1e-4f) << i;
    EXPECT_NEAR(p[i].z, C.z, 1e-5f);
  }
}

TEST(ArcsEtCercles, ArcPointCountsAndEnds) {
  struct Cas {
    t_vect3 S, E, N;
    int points;
  };
  const Cas cas[] = {
      {{1, 0, 0}, {0, 1, 0}, kZ, 91},          // quarter turn counter-clockwise
      {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}, 271},  // the same ends clockwise: three quarters
      {{1, 0, 0}, {-1, 0.0001f, 0}, kZ, 181},  // just under a half turn
      {{1, 0, 0}, {0, -1, 0}, kZ, 271},         // more than a half turn keeps its length
      {{1, 0, 0}, {1, 0.01f, 0}, kZ, 5},        // under one step: 4 steps
      {{1, 0, 0}, {2, 0, 0}, kZ, 2},            // no sweep
  };
  for (const Cas& c : cas) {
    const auto arc = creerArc3d(kO, c.S, c.E, c.N);
    ASSERT_EQ(arc->Count(), c.points);
    attendrePoint((*arc)[0], c.S, 0.0f);
    attendrePoint((*arc)[arc->Count() - 1], c.E, 0.0f);
  }
  const auto trois = creerArc3d(kO, {1, 0, 0}, {0, -1, 0}, kZ);
  attendreSurCercle(*trois, kO, 1.0f);
  attendrePoint((*trois)[90], {0, 1, 0}, 1e-4f);
  attendrePoint((*trois)[180], {-1, 0, 0}, 1e-4f);  // goes through the far side
}

TEST(ArcsEtCercles, BulgeRunsFromP1ToP2) {
  const t_vect3 P1{1, 0, 0};
  const t_vect3 P2{0, 1, 0};
  const auto gauche = creerArcBulge3d(P1, P2, kZ, 0.41421356f);
  ASSERT_EQ(gauche->Count(), 91);
  attendreSurCercle(*gauche, kO, 1.0f);
  attendrePoint((*gauche)[45], {std::sqrt(0.5f), std::sqrt(0.5f), 0}, 1e-4f);
  const auto droite = creerArcBulge3d(P1, P2, kZ, -0.41421356f);
  ASSERT_EQ(droite->Count(), 91);
  attendreSurCercle(*droite, {1, 1, 0}, 1.0f);
  attendrePoint((*droite)[0], P1);
  attendrePoint((*droite)[90], P2);
  // A bulge of 2.414 (tangent of 67.5 degrees): three quarters of a circle.
  const auto long_ = creerArcBulge3d(P1, P2, kZ, 2.41421356f);
  ASSERT_EQ(long_->Count(), 271);
  attendreSurCercle(*long_, {1, 1, 0}, 1.0f);
  attendrePoint((*long_)[0], P1);
  attendrePoint((*long_)[270], P2);
  EXPECT_EQ(creerArcBulge3d(P1, P2, kZ, 0.0f)->Count(), 2);
  EXPECT_EQ(creerArcBulge3d(P1, P1, kZ, 1.0f)->Count(), 2);
}

TEST(ArcsEtCercles, CircleAndSegment) {
  const auto cercle = creerCercle3d({1, 2, 5}, {3, 2, 5}, {0, 0, 2});
  ASSERT_EQ(cercle->Count(), 361);
  attendreSurCercle(*cercle, {1, 2, 5}, 2.0f);
  attendrePoint((*cercle)[0], (*cercle)[360], 0.0f);
  attendrePoint((*cercle)[90], {1, 4, 5}, 1e-4f);
  const auto seg = creerSegment3d({1, 2, 3}, {4, 5, 6});
  ASSERT_EQ(seg->Count(), 2);
  attendrePoint((*seg)[1], {4, 5, 6}, 0.0f);
}

TEST(ArcsEtCercles, DegenerateInputRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_THROW((void)creerArc3d(kO, {1, 0, 0}, {0, 1, 0}, kO), std::invalid_argument);
  EXPECT_THROW((void)creerArc3d(kO, kO, {0, 1, 0}, kZ), std::invalid_argument);
  EXPECT_THROW((void)creerArc3d(kO, {nan, 0, 0}, {0, 1, 0}, kZ), std::invalid_argument);
  EXPECT_THROW((void)creerCercle3d(kO, {1, 0, 0}, kO), std::invalid_argument);
  EXPECT_THROW((void)creerArcBulge3d({1, 0, 0}, {0, 1, 0}, kZ, nan), std::invalid_argument);
}

// ---------------------------------------------------------------------------
// Copies, projections, mean plane and mean normal

t_polygone_3d poly3(std::initializer_list<t_vect3> points) {
  t_polygone_3d p;
  for (const t_vect3& q : points) p.ajouter(q);
  return p;
}

float produitScalaire(const t_vect3& a, const t_vect3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

t_vect3 produitVectoriel(const t_vect3& a, const t_vect3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// n points on the circle of radius r about (0, 0, z), counter-clockwise
// unless reversed, the first point repeated at the end.
t_polygone_3d cercleFerme(int n, float r, float z, bool inverse) {
  t_polygone_3d p;
  for (int k = 0; k <= n; ++k) {
    const float a = (inverse ? -1.0f : 1.0f) * 6.2831853f * static_cast<float>(k % n) / static_cast<float>(n);
    p.ajouter({r * std::cos(a), r * std::sin(a), z});
  }
  return p;
}

TEST(PolygonesDansUnPlan, CopiesBetween2dAnd3dDropCaches) {
  t_polygone_3d p3 = poly3({{1, 2, 3}, {4, 5, 6}, {7, 9, -1}});
  t_polygone_2d p2(std::vector<t_vect2>{{0, 0}, {1, 0}, {1, 1}, {0, 0}});
  EXPECT_NEAR(p2.surface(), 0.5f, 1e-6f);  // cached now
  p2.CopyFromPoly3D(p3);
  ASSERT_EQ(p2.Count(), 3);
  EXPECT_NEAR(p2[2].x, 7.0f, 0.0f);
  EXPECT_NEAR(p2[2].y, 9.0f, 0.0f);
  EXPECT_NEAR(p2.surface(), t_polygone_2d(p2).surface(), 0.0f);  // the new points, not the cached value
  EXPECT_GT(std::fabs(p2.surface() - 0.5f), 0.1f);

  attendrePoint(p3.BaryCentre(), p3.BaryCentre());  // cached now
  const t_vect3 ancien = p3.BaryCentre();
  p3.CopyFromPoly2D(t_polygone_2d(std::vector<t_vect2>{{0, 0}, {3, 0}, {0, 3}}));
  ASSERT_EQ(p3.Count(), 3);
  attendrePoint(p3[1], {3, 0, 0}, 0.0f);
  attendrePoint(p3.BaryCentre(), {1, 1, 0});
  EXPECT_NE(ancien.z, p3.BaryCentre().z);

  // There and back: the same plane points with z = 0.
  t_polygone_3d retour;
  retour.CopyFromPoly2D(p2);
  ASSERT_EQ(retour.Count(), 3);
  attendrePoint(retour[1], {4, 5, 0}, 0.0f);
  retour.CopyFromPoly2D(t_polygone_2d());
  EXPECT_EQ(retour.Count(), 0);
}

TEST(PolygonesDansUnPlan, ProjectionInPlaceAndInAPlaneFrame) {
  const t_polygone_3d p = poly3({{1, 2, 3}, {4, 5, 6}});
  const auto plat = p.ProjetePoly_Ortho_Sur_Plan_Retourne2D(kO, kZ, {1, 0, 0});
  ASSERT_EQ(plat->Count(), 2);
  EXPECT_NEAR((*plat)[0].x, 1.0f, 1e-6f);
  EXPECT_NEAR((*plat)[0].y, 2.0f, 1e-6f);
  EXPECT_NEAR((*plat)[1].x, 4.0f, 1e-6f);
  EXPECT_NEAR((*plat)[1].y, 5.0f, 1e-6f);
  attendrePoint(p[1], {4, 5, 6}, 0.0f);  // the 3D polyline is left alone

  // A normal and an axis that are not unit: the frame is still unit, so
  // lengths in the plane are kept; the second axis is N x u.
  const auto incline = p.ProjetePoly_Ortho_Sur_Plan_Retourne2D({0, 0, 7}, {2, 0, 0}, {0, 0, 3});
  ASSERT_EQ(incline->Count(), 2);
  EXPECT_NEAR((*incline)[0].x, 3.0f - 7.0f, 1e-5f);  // along z
  EXPECT_NEAR((*incline)[0].y, -2.0f, 1e-5f);        // along x * z = -y
  EXPECT_NEAR((*incline)[1].y, -5.0f, 1e-5f);

  t_polygone_3d q = poly3({{1, 2, 3}, {4, 5, 6}, {-2, 0, 1}});
  const t_vect3 P0{1, 1, 1};
  q.ProjetePoly_Ortho_Sur_Plan(P0, {1, 1, 1});  // not unit
  const t_vect3 n{0.57735027f, 0.57735027f, 0.57735027f};
  for (int i = 0; i < q.Count(); ++i)
    EXPECT_NEAR(produitScalaire({q[i].x - P0.x, q[i].y - P0.y, q[i].z - P0.z}, n), 0.0f, 1e-5f) << i;
  attendrePoint(q[0], {0, 1, 2}, 1e-5f);  // moved along the normal only
  attendrePoint(q.BaryCentre(), t_polygone_3d(q).BaryCentre(), 0.0f);  // not the one cached before

  struct Refus {
    t_vect3 N, u;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Refus& r : {Refus{kO, {1, 0, 0}}, Refus{kZ, kO}, Refus{kZ, {0, 0, -2}}, Refus{{nan, 0, 1}, {1, 0, 0}}}) {
    EXPECT_THROW((void)p.ProjetePoly_Ortho_Sur_Plan_Retourne2D(kO, r.N, r.u), std::invalid_argument);
  }
  t_polygone_3d intact = p;
  EXPECT_THROW(intact.ProjetePoly_Ortho_Sur_Plan(kO, kO), std::invalid_argument);
  attendrePoint(intact[0], {1, 2, 3}, 0.0f);
}

TEST(PolygonesDansUnPlan, PointsInAFrameKeepTheScaleOfTheAxes) {
  t_liste_vect3 points;
  points.ajouter({1, 2, 9});
  points.ajouter({-1, 4, -3});
  t_liste_vect2 sortie;
  sortie.Ajouter({42, 42});
  projeterPointsDansRepere2d({1, 0, 5}, {2, 0, 0}, {0, 3, 0}, {0, 0, 4}, points, sortie);
  ASSERT_EQ(sortie.Count(), 3);  // appended after what was there
  EXPECT_NEAR(sortie[0].x, 42.0f, 0.0f);
  EXPECT_NEAR(sortie[1].x, 0.0f, 1e-6f);
  EXPECT_NEAR(sortie[1].y, 6.0f, 1e-6f);
  EXPECT_NEAR(sortie[2].x, -4.0f, 1e-6f);
  EXPECT_NEAR(sortie[2].y, 12.0f, 1e-6f);

  const auto poly = creerPolygone2dDansPlan(points, {1, 0, 5}, {2, 0, 0}, {0, 3, 0}, {0, 0, 4});
  ASSERT_EQ(poly->Count(), 2);
  EXPECT_NEAR((*poly)[1].y, 12.0f, 1e-6f);
  EXPECT_EQ(creerPolygone2dDansPlan(t_liste_vect3(), kO, {1, 0, 0}, {0, 1, 0}, kZ)->Count(), 0);

  points.ajouter({std::numeric_limits<float>::infinity(), 0, 0});
  EXPECT_THROW(projeterPointsDansRepere2d(kO, {1, 0, 0}, {0, 1, 0}, kZ, points, sortie), std::invalid_argument);
  EXPECT_EQ(sortie.Count(), 3);  // nothing appended
  EXPECT_THROW((void)creerPolygone2dDansPlan(points, kO, {1, 0, 0}, {0, 1, 0}, kO), std::invalid_argument);
}

TEST(PolygonesDansUnPlan, MeanPlaneOfATiltedPolygon) {
  // A square in the plane x = z, counter-clockwise seen from (1, 0, -1).
  const t_polygone_3d carre = poly3({{0, 0, 0}, {0, 2, 0}, {2, 2, 2}, {2, 0, 2}, {0, 0, 0}});
  t_vect3 G, U, V, N;
  ASSERT_TRUE(carre.GetPlanMoyen(G, U, V, N));
  attendrePoint(G, {0.8f, 0.8f, 0.8f});  // mean of the five points, the closing one included
  const float h = std::sqrt(0.5f);
  attendrePoint(N, {h, 0, -h});
  // U towards the farthest point (2, 2, 2), made square to N.
  const t_vect3 vers{1.2f, 1.2f, 1.2f};
  EXPECT_GT(produitScalaire(U, vers), 0.0f);
  EXPECT_NEAR(produitScalaire(U, N), 0.0f, 1e-6f);
  attendrePoint(V, produitVectoriel(N, U), 1e-6f);
  attendrePoint(produitVectoriel(U, V), N, 1e-6f);  // right-handed
  for (const t_vect3& axe : {U, V, N}) EXPECT_NEAR(produitScalaire(axe, axe), 1.0f, 1e-6f);
}

TEST(PolygonesDansUnPlan, MeanPlaneOfDegeneratePolylinesIsRefusedWithoutNaN) {
  const struct {
    const char* nom;
    t_polygone_3d poly;
    t_vect3 G;
  } cas[] = {
      {"empty", t_polygone_3d(), kO},
      {"one point", poly3({{1, 2, 3}}), {1, 2, 3}},
      {"two points", poly3({{0, 0, 0}, {2, 2, 2}}), {1, 1, 1}},
      {"one point repeated", poly3({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}), {1, 1, 1}},
      {"on a line", poly3({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {4, 4, 4}}), {1.75f, 1.75f, 1.75f}},
  };
  for (const auto& c : cas) {
    t_vect3 G{9, 9, 9}, U{9, 9, 9}, V{9, 9, 9}, N{9, 9, 9};
    EXPECT_FALSE(c.poly.GetPlanMoyen(G, U, V, N)) << c.nom;
    attendrePoint(G, c.G, 1e-3f);
    for (const t_vect3& axe : {U, V, N}) attendrePoint(axe, kO, 0.0f);
  }
  // Points on a line only up to float rounding: any frame given holds the
  // line (U along it, N square to it).
  const t_polygone_3d presque = poly3({{1000.1f, 2000.3f, 0.7f}, {1000.2f, 2000.6f, 0.9f},
                                       {1000.3f, 2000.9f, 1.1f}, {1000.7f, 2002.1f, 1.9f}});
  t_vect3 G, U, V, N;
  if (presque.GetPlanMoyen(G, U, V, N)) {
    const t_vect3 dir{0.26726124f, 0.80178373f, 0.53452248f};
    EXPECT_NEAR(std::fabs(produitScalaire(U, dir)), 1.0f, 1e-3f);
    EXPECT_NEAR(produitScalaire(N, dir), 0.0f, 1e-3f);
    EXPECT_NEAR(produitScalaire(N, N), 1.0f, 1e-5f);
  }
}

TEST(PolygonesDansUnPlan, MeanNormalPointsTowardsPositiveZ) {
  // Few points (every triple) and many (the thirds), both ways round.
  const t_polygone_3d polys[] = {
      poly3({{0, 0, 5}, {4, 0, 5}, {4, 3, 5}, {0, 3, 5}, {0, 0, 5}}),
      poly3({{0, 0, 5}, {0, 3, 5}, {4, 3, 5}, {4, 0, 5}, {0, 0, 5}}),
      // The first triple is flat: the sign still comes from the others.
      poly3({{0, 0, 5}, {1, 0, 5}, {2, 0, 5}, {2, 1, 5}, {0, 1, 5}, {0, 0, 5}}),
      cercleFerme(36, 2.0f, 5.0f, false),
      cercleFerme(36, 2.0f, 5.0f, true),
  };
  for (const t_polygone_3d& p : polys) attendrePoint(p.GetNormaleMoyenne(), kZ, 1e-5f);

  // A tilted circle of 24 points: the normal of its plane, up.
  t_polygone_3d incline = cercleFerme(24, 1.0f, 0.0f, true);
  incline.rotate(0.5f, {1, 0, 0});
  attendrePoint(incline.GetNormaleMoyenne(), {0, -std::sin(0.5f), std::cos(0.5f)}, 1e-5f);

  // No triangle with an area: the null vector, never NaN.
  const t_polygone_3d sansNormale[] = {
      t_polygone_3d(),
      poly3({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
      poly3({{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {9, 1, 0}}),  // the last point is never used
  };
  for (const t_polygone_3d& p : sansNormale) {
    const t_vect3 n = p.GetNormaleMoyenne();
    EXPECT_TRUE(fini(n));
    attendrePoint(n, kO, 0.0f);
  }
}

}  // namespace kv_polygones_plan_test
