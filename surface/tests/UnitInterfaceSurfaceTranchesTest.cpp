#include "surface/patch/UnitInterfaceSurface.h"

#include "LignesMaillageEssai.h"
#include "SurfaceEssai.h"
#include "geometry/vectors/VectorMath.h"
#include "surface/ports/InterfaceCouture.h"
#include "surface/triangles/UnitTriangleSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace unit_interface_surface_tranches_test {

using namespace essai;

// The surface point at (S, T) with its triangle, found from above along the
// normal.
struct PointSurf {
  t_vect3 point;
  ptr_triangleSurface triangle = nullptr;
};

PointSurf poser(SurfaceEssai& s, double S, double T) {
  PointSurf p;
  const D3 Q = s.point(S, T), n = s.normale(S, T);
  bool dehors = true;
  p.point = s.Point_Surface(f3(Q + 0.5 * n), f3(-1.0 * n), dehors, p.triangle);
  EXPECT_FALSE(dehors) << S << "," << T;
  return p;
}

double longueur(const t_polygone_3d& p) { return p.longueur_dev(); }

TEST(t_surface_trov, SliceOfAPlaneIsItsStraightSegment) {
  // [0, 1] x [0, 1] at z = 0 in 2 x 3 patches of 5 x 5 points: cells 0.125
  // high and 1/12 wide.
  SurfaceEssai s(rectangle(1, 1), 2, 3, 5, 5);
  struct Cas {
    const char* quoi;
    double S0, T0, S1, T1;
  };
  const Cas cas[] = {
      {"across", 0.3, 0.05, 0.6, 0.95},
      {"backwards", 0.9, 0.8, 0.1, 0.15},
      {"along a row", 0.55, 0.1, 0.55, 0.9},
      // A cell diagonal through the mesh's corners (the triangles' other
      // diagonal): every second step leaves through a corner.
      {"through the corners", 0.1875, 0.125, 0.8125, 6.5 / 12},
  };
  for (const Cas& c : cas) {
    const PointSurf deb = poser(s, c.S0, c.T0), fin = poser(s, c.S1, c.T1);
    std::vector<ptr_triangleSurface> triangles;
    const auto tranche = s.getSlice(deb.point, fin.point, {0, 0, 1}, deb.triangle, fin.triangle, triangles);
    ASSERT_GE(tranche->Count(), 2) << c.quoi;
    ASSERT_EQ(triangles.size(), static_cast<std::size_t>(tranche->Count())) << c.quoi;
    EXPECT_EQ((*tranche)[0], deb.point) << c.quoi;
    EXPECT_EQ((*tranche)[tranche->Count() - 1], fin.point) << c.quoi;
    EXPECT_EQ(triangles.front(), deb.triangle) << c.quoi;
    EXPECT_EQ(triangles.back(), fin.triangle) << c.quoi << ": the walk arrives";
    EXPECT_NEAR(longueur(*tranche), distance3d(deb.point, fin.point), 1e-5) << c.quoi;
    EXPECT_GT(tranche->Count(), 3) << c.quoi << ": a point per edge crossed";
  }
}

// Slices whose plane holds a line of mesh edges: the walk runs along edges
// and through corners, and stops at the end whichever triangle holds it.
TEST(t_surface_trov, SlicesAlongMeshRowsColumnsAndDiagonals) {
  for (const essai_lignes::Ligne& l : essai_lignes::lignes(true)) {
    SurfaceEssai s(l.moule.f, 2, 2, 9, 9);
    const PointSurf deb = poser(s, l.S0, l.T0), fin = poser(s, l.S1, l.T1);
    // The plane through both ends that holds the surface normal halfway.
    const t_vect3 v = f3(s.normale(0.5 * (l.S0 + l.S1), 0.5 * (l.T0 + l.T1)));
    std::vector<ptr_triangleSurface> triangles;
    const auto tranche = s.getSlice(deb.point, fin.point, v, deb.triangle, fin.triangle, triangles);
    ASSERT_GE(tranche->Count(), 2) << l.quoi;
    EXPECT_EQ((*tranche)[0], deb.point) << l.quoi;
    EXPECT_EQ(tranche->dernier(), fin.point) << l.quoi;
    ASSERT_EQ(triangles.size(), static_cast<std::size_t>(tranche->Count())) << l.quoi;
    EXPECT_EQ(triangles.back(), fin.triangle) << l.quoi << ": the walk arrives";
    essai_lignes::verifier(l, *tranche, 1e-5);
  }
}

TEST(t_surface_trov, SliceOfACylinderAcrossItsAxisIsAnArc) {
  const double R = 2, theta = 1.2, h = 3;
  SurfaceEssai s(cylindre(R, theta, h), 2, 3, 6, 6);
  const PointSurf deb = poser(s, 0.5, 0.05), fin = poser(s, 0.5, 0.95);
  std::vector<ptr_triangleSurface> triangles;
  const auto tranche = s.getSlice(deb.point, fin.point, {0, 0, 1}, deb.triangle, fin.triangle, triangles);
  EXPECT_EQ(triangles.back(), fin.triangle);
  // 15 cells across the angle: the chords fall short of R theta by the
  // chord error at most.
  const double arc = R * theta * 0.9;
  const double pas = theta / 15;
  EXPECT_LT(longueur(*tranche), arc + 1e-4);
  EXPECT_GT(longueur(*tranche), arc * std::sin(pas / 2) / (pas / 2) - 1e-4);
  for (const t_vect3& p : *tranche) {
    EXPECT_NEAR(p.y, 1.5f, 1e-5);
    EXPECT_NEAR(std::hypot(p.x, p.z), R, R * (1 - std::cos(pas / 2)) + 1e-5);
  }
}

TEST(t_surface_trov, SliceThatLeavesTheSurfaceStopsAtTheBorder) {
  SurfaceEssai s(rectangle(1, 1), 2, 2, 5, 5);
  const PointSurf deb = poser(s, 0.45, 0.2);
  // An end beyond the border t = 1 (with some triangle of its own): the walk
  // never meets it.
  const PointSurf ailleurs = poser(s, 0.1, 0.9);
  const t_vect3 fin{1.6f, 0.45f, 0};
  std::vector<ptr_triangleSurface> triangles;
  const auto tranche = s.getSlice(deb.point, fin, {0, 0, 1}, deb.triangle, ailleurs.triangle, triangles);
  EXPECT_EQ(triangles.back(), nullptr);
  EXPECT_EQ((*tranche)[tranche->Count() - 1], fin);
  // The point before Fin lies on the border t = 1.
  EXPECT_NEAR((*tranche)[tranche->Count() - 2].x, 1.0f, 1e-6);
}

// An end the walk meets in another triangle than the one given for it (on
// an edge, at a corner, or the caller's triangle is elsewhere): the walk
// stops there instead of running on to the border.
TEST(t_surface_trov, SliceStopsAtItsEndWhicheverTriangleHoldsIt) {
  SurfaceEssai s(rectangle(1, 1), 2, 2, 5, 5);
  const PointSurf deb = poser(s, 0.45, 0.2), fin = poser(s, 0.45, 0.6);
  const PointSurf ailleurs = poser(s, 0.1, 0.9);
  std::vector<ptr_triangleSurface> triangles;
  const auto tranche = s.getSlice(deb.point, fin.point, {0, 0, 1}, deb.triangle, ailleurs.triangle, triangles);
  EXPECT_EQ(triangles.back(), ailleurs.triangle);
  EXPECT_EQ(tranche->dernier(), fin.point);
  EXPECT_NEAR(longueur(*tranche), 0.4, 1e-6);
  for (const t_vect3& p : *tranche) EXPECT_LE(p.x, fin.point.x + 1e-6);
}

TEST(t_surface_trov, SliceWithinOneTriangle) {
  SurfaceEssai s(rectangle(1, 1), 1, 1, 3, 3);
  const PointSurf deb = poser(s, 0.1, 0.1), fin = poser(s, 0.15, 0.12);
  ASSERT_EQ(deb.triangle, fin.triangle);
  std::vector<ptr_triangleSurface> triangles;
  const auto tranche = s.getSlice(deb.point, fin.point, {0, 0, 1}, deb.triangle, fin.triangle, triangles);
  ASSERT_EQ(tranche->Count(), 2);
  EXPECT_EQ((*tranche)[0], deb.point);
  EXPECT_EQ((*tranche)[1], fin.point);
  EXPECT_EQ(triangles, (std::vector<ptr_triangleSurface>{deb.triangle, deb.triangle}));
}

TEST(t_surface_trov, SlicesByParallelPlanes) {
  SurfaceEssai s(rectangle(1, 1), 2, 2, 5, 5);
  t_definition_surface_coons definition;
  VoileEssai voile({0, 0, 0}, {1, 0, 0});
  definition.setParent(&voile);
  s.setDefinition_surface(&definition);
  t_liste_reels repartition;
  for (float f : {0.0f, 0.25f, 0.5f, 1.0f}) repartition.Ajouter(f);
  // Planes y = -0.7, -0.2, 0.3, 0.8, 1.3: only two cross the square.
  const auto tranches = s.getSlices({0, -0.7f, 0}, {0, 1.3f, 0}, {0, 1, 0}, repartition, 5);
  ASSERT_EQ(tranches->Count(), 5);
  const float ys[] = {-0.7f, -0.2f, 0.3f, 0.8f, 1.3f};
  for (int i = 0; i < 5; ++i) {
    const t_polygone_3d& t = tranches->GET_element(i);
    if (ys[i] < 0 || ys[i] > 1) {
      EXPECT_EQ(t.Count(), 0) << i;
      continue;
    }
    ASSERT_EQ(t.Count(), 4) << i;
    // From the luff to the leech (tack to clew), at the fractions asked.
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(t[k].x, repartition[k], 1e-5) << i << " point " << k;
      EXPECT_NEAR(t[k].y, ys[i], 1e-5) << i << " point " << k;
      EXPECT_NEAR(t[k].z, 0, 1e-6) << i << " point " << k;
    }
  }
  EXPECT_THROW(s.getSlices({}, {0, 1, 0}, {0, 1, 0}, repartition, 1), std::invalid_argument);
  SurfaceEssai sansVoile(rectangle(1, 1), 1, 1, 3, 3);
  EXPECT_THROW(sansVoile.getSlices({}, {0, 1, 0}, {0, 1, 0}, repartition, 3), std::logic_error);
}

// Walks: from (S, T), along the surface in the direction given.
TEST(t_surface_trov, WalksOfAGivenLength) {
  struct Cas {
    const char* quoi;
    Fonction f;
    double S, T;
    D3 direction;
    float L;
    bool bord;  // stopped at the border
  };
  const Cas cas[] = {
      {"plane along x", rectangle(1, 1), 0.5, 0.2, {1, 0, 0}, 0.37f, false},
      {"plane, slanted", rectangle(1, 1), 0.2, 0.3, {1, 1, 0}, 0.5f, false},
      {"plane through the corners", rectangle(1, 1), 0.125, 0.125, {1, 1, 0}, 0.6f, false},
      {"plane to the border", rectangle(1, 1), 0.5, 0.2, {1, 0, 0}, 5.0f, true},
      {"cylinder around its axis", cylindre(2, 1.2, 3), 0.4, 0.1, {1, 0, 0}, 1.5f, false},
  };
  for (const Cas& c : cas) {
    SurfaceEssai s(c.f, 2, 2, 5, 5);
    const PointSurf deb = poser(s, c.S, c.T);
    const t_vect3 n = deb.triangle->normal;
    ptr_triangleSurface fin = nullptr;
    t_vect3 arrivee;
    ASSERT_TRUE(s.decalerPolygoneSurSurface(deb.triangle, deb.point, fin, arrivee, n, f3(c.direction), c.L))
        << c.quoi;
    ASSERT_NE(fin, nullptr) << c.quoi;
    const D3 a = d3(arrivee), d = d3(deb.point);
    if (c.bord) {
      EXPECT_NEAR(a.x, 1, 1e-5) << c.quoi;
      EXPECT_NEAR(a.y, d.y, 1e-5) << c.quoi;
    } else if (std::string(c.quoi).rfind("plane", 0) == 0) {
      const D3 attendu = d + static_cast<double>(c.L) * unit(c.direction);
      EXPECT_LT(norm(a - attendu), 1e-5) << c.quoi;
    } else {
      // The arc about the y axis: the angle grows by L / R within the
      // chords' shortfall.
      const double a0 = std::atan2(d.x, d.z), a1 = std::atan2(a.x, a.z);
      EXPECT_NEAR(a1 - a0, c.L / 2.0, 2e-3) << c.quoi;
      EXPECT_NEAR(a.y, d.y, 1e-5) << c.quoi;
      // Within the chords' sagitta, 2 (1 - cos(0.075)).
      EXPECT_NEAR(std::hypot(a.x, a.z), 2, 6e-3) << c.quoi;
    }
  }
}

// The straightest line over the mesh: on the plane the straight line, cut
// at the border; on the cylinder at 45 degrees to its axis the helix, a
// straight line unrolled (within the chords' shortfall), where a normal
// section walk of the same length bends off it by centimetres.
TEST(t_surface_trov, TheStraightestLineUnrollsStraight) {
  SurfaceEssai plan(rectangle(1, 1), 2, 2, 5, 5);
  const PointSurf p0 = poser(plan, 0.2, 0.3);
  const t_polygone_3d droite = plan.prolongerSurSurface(p0.triangle, p0.point, {1, 1, 0}, 0.5f);
  ASSERT_GE(droite.Count(), 2);
  const D3 attendu = d3(p0.point) + 0.5 * unit(D3{1, 1, 0});
  EXPECT_LT(norm(d3(droite[droite.Count() - 1]) - attendu), 1e-5);
  for (int i = 0; i < droite.Count(); ++i) EXPECT_NEAR(droite[i].y - droite[i].x, p0.point.y - p0.point.x, 1e-5) << i;
  const t_polygone_3d auBord = plan.prolongerSurSurface(p0.triangle, p0.point, {1, 0, 0}, 5.0f);
  EXPECT_NEAR(auBord[auBord.Count() - 1].x, 1, 1e-5);

  const double R = 2;
  SurfaceEssai cyl(cylindre(R, 1.2, 3), 2, 2, 5, 5);
  const PointSurf c0 = poser(cyl, 0.1, 0.1);
  const D3 d = d3(c0.point);
  const double th0 = std::atan2(d.x, d.z);
  const D3 direction = unit(D3{std::cos(th0), 1, -std::sin(th0)});
  const auto ecart = [&](const t_vect3& q) {  // from the unrolled line u = y
    const double u = R * (std::atan2(q.x, q.z) - th0), y = q.y - d.y;
    return std::fabs(u - y) / std::sqrt(2.0);
  };
  const t_polygone_3d helice = cyl.prolongerSurSurface(c0.triangle, c0.point, f3(direction), 1.2f);
  ASSERT_GE(helice.Count(), 5);
  for (int i = 0; i < helice.Count(); ++i) EXPECT_LT(ecart(helice[i]), 1e-3) << i;
  ptr_triangleSurface fin = nullptr;
  t_vect3 section;
  ASSERT_TRUE(cyl.decalerPolygoneSurSurface(c0.triangle, c0.point, fin, section, c0.triangle->normal, f3(direction),
                                            1.2f));
  EXPECT_GT(ecart(section), 5e-3);
  // The walk carried over the edges as the straightest line stays on it.
  ASSERT_TRUE(cyl.decalerPolygoneSurSurface(c0.triangle, c0.point, fin, section, c0.triangle->normal, f3(direction),
                                            1.2f, true));
  EXPECT_LT(ecart(section), 1e-3);
  EXPECT_NEAR(std::hypot(R * (std::atan2(section.x, section.z) - th0), section.y - d.y), 1.2, 1e-3);

  EXPECT_EQ(cyl.prolongerSurSurface(nullptr, c0.point, f3(direction), 1.0f).Count(), 0);
}

// The way from a point of the cylinder's mesh to another, as the mesh's
// straightest line through both leaves it: that line passes the other
// point, where the chord between them taken onto the first facet misses it
// by millimetres over facets of 0.2 radian, half a metre away. Towards
// itself, no way.
TEST(t_surface_trov, TheWayToAPointOverTheFacetsReachesIt) {
  SurfaceEssai cyl(cylindre(2, 1.2, 3), 2, 2, 5, 5);
  const PointSurf a = poser(cyl, 0.1, 0.1);
  const auto rate = [&](const t_vect3& p_voie, const t_vect3& p_cible) {
    // How far the line from a along p_voie passes from p_cible.
    const t_polygone_3d l = cyl.prolongerSurSurface(a.triangle, a.point, p_voie, 3.0f);
    double d = 1e9;
    for (int i = 0; i + 1 < l.Count(); ++i) {
      d = std::min(d, static_cast<double>(std::sqrt(distancePointSegment3dCarre(p_cible, l[i], l[i + 1]))));
    }
    return d;
  };
  for (const auto& [S, T] : {std::pair{0.2, 0.4}, std::pair{0.35, 0.45}, std::pair{0.25, 0.3}}) {
    const PointSurf b = poser(cyl, S, T);
    const t_vect3 voie = cyl.voieSurSurface(a.triangle, a.point, b.point);
    EXPECT_NEAR(produitScalaire3d(voie, a.triangle->normal), 0.0f, 1e-6f);
    EXPECT_LT(rate(voie, b.point), 1e-5) << S << "," << T;
    EXPECT_GT(rate(difference3d(a.point, b.point), b.point), 1e-3) << S << "," << T;
  }
  const t_vect3 nulle = cyl.voieSurSurface(a.triangle, a.point, a.point);
  EXPECT_EQ(normeVect3Carre(nulle), 0.0f);
}

// A walk from a point a step off its triangle (a seam's point given the
// triangle beside it) starts from the triangle's point nearest to it: a
// thousandth of the way on to the triangle's centre moved the normal
// section's walk by tens of micrometres, and a seam's overlap corner at a
// shallow recut by half a millimetre.
TEST(t_surface_trov, AWalkFromJustOffItsTriangleStartsNextToIt) {
  SurfaceEssai s(rectangle(1, 1), 2, 2, 5, 5);
  const PointSurf p0 = poser(s, 0.3, 0.4);
  const t_triangleSurface& T = *p0.triangle;
  const D3 A = d3(*T.vertex[0]), B = d3(*T.vertex[1]), C = d3(*T.vertex[2]);
  // Just outside edge AB, the walk along it.
  D3 dehors = unit(cross(B - A, d3(T.normal)));
  if (dot(dehors, C - A) > 0) dehors = -1.0 * dehors;
  const D3 Q = 0.5 * (A + B);
  const D3 u = unit(B - A);
  for (const bool droite : {false, true}) {
    ptr_triangleSurface fin = nullptr;
    t_vect3 bout;
    ASSERT_TRUE(s.decalerPolygoneSurSurface(p0.triangle, f3(Q + 2e-5 * dehors), fin, bout, T.normal, f3(u), 0.05f,
                                            droite));
    const double e = norm(d3(bout) - (Q + 0.05 * u));
    if (droite) EXPECT_LT(e, 3e-6);
    else EXPECT_GT(e, 1e-5) << "the normal section's walk as it was";
  }
}

// The mesh's smooth normal on a cylinder: where two facets meet it is the
// radius, which neither facet's normal is; inside a facet it turns with
// the radius, within a small part of the facets' angle.
TEST(t_surface_trov, TheSmoothNormalOfACylinderMeshIsItsRadius) {
  SurfaceEssai cyl(cylindre(2, 1.2, 3), 2, 2, 5, 5);
  const PointSurf c0 = poser(cyl, 0.4, 0.4);
  const t_triangleSurface& T = *c0.triangle;
  const auto rayon = [](const D3& q) { return unit(D3{q.x, 0, q.z}); };
  const auto angle = [](const D3& a, const D3& b) { return std::acos(std::min(1.0, std::fabs(dot(unit(a), unit(b))))); };
  for (int k = 0; k < 3; ++k) {
    const D3 A = d3(*T.vertex[k]), B = d3(*T.vertex[(k + 1) % 3]);
    for (const double f : {0.0, 0.5}) {
      const D3 q = A + f * (B - A);
      const D3 n = d3(normaleLissee(T, f3(q)));
      EXPECT_NEAR(norm(n), 1, 1e-6);
      EXPECT_GT(dot(n, d3(T.normal)), 0) << "turned as the triangle's";
      EXPECT_LE(angle(n, rayon(q)), 0.5 * angle(d3(T.normal), rayon(q)) + 1e-4) << k << " " << f;
    }
  }
  const D3 G = (1.0 / 3) * (d3(*T.vertex[0]) + d3(*T.vertex[1]) + d3(*T.vertex[2]));
  EXPECT_LT(angle(d3(normaleLissee(T, f3(G))), rayon(G)), 0.01);
}

TEST(t_surface_trov, WalkAlongTheNormalIsRefused) {
  SurfaceEssai s(rectangle(1, 1), 1, 1, 3, 3);
  const PointSurf deb = poser(s, 0.5, 0.5);
  ptr_triangleSurface fin = nullptr;
  t_vect3 arrivee;
  EXPECT_FALSE(s.decalerPolygoneSurSurface(deb.triangle, deb.point, fin, arrivee, {0, 0, 1}, {0, 0, 2}, 0.1f));
}

// A seam: its points on the surface and their triangles.
class CoutureEssai : public t_interfaceCouture {
 public:
  CoutureEssai(SurfaceEssai& s, const std::vector<std::pair<double, double>>& p_st, float p_recouvrement)
      : f_recouvrement(p_recouvrement) {
    for (const auto& [S, T] : p_st) {
      const PointSurf p = poser(s, S, T);
      f_poly.ajouter(p.point);
      f_triangles.push_back(p.triangle);
    }
  }
  const t_polygone_3d& Getpolygone3d() override { return f_poly; }
  float Getrecouvrement() const override { return f_recouvrement; }
  ptr_triangleSurface refTriangleSurface(int p_indice) const override {
    return p_indice < static_cast<int>(f_triangles.size()) ? f_triangles[static_cast<std::size_t>(p_indice)] : nullptr;
  }
  // The overlap line reads none of these.
  t_vect3 GetPDebut() override { return f_poly.premier(); }
  t_vect3 GetPFin() override { return f_poly.dernier(); }
  t_vect3 Point_a_courbe(float) const override { return {}; }

 private:
  t_polygone_3d f_poly;
  std::vector<ptr_triangleSurface> f_triangles;
  float f_recouvrement;
};

TEST(t_surface_trov, OverlapLineOfAStraightSeam) {
  SurfaceEssai s(rectangle(1, 1), 2, 2, 5, 5);
  // Along x at y = 0.5 (s = 0.5), overlap 0.2.
  CoutureEssai couture(s, {{0.5, 0.1}, {0.5, 0.3}, {0.5, 0.55}, {0.5, 0.9}}, 0.2f);
  const float xs[] = {0.1f, 0.3f, 0.55f, 0.9f};
  struct Cas {
    bool sensNormal, sensParcours;
    float y;
  };
  // The rectangle's normal is -z: tangent x normal points to +y.
  const Cas cas[] = {{true, true, 0.6f}, {false, true, 0.4f}, {true, false, 0.6f}, {false, false, 0.4f}};
  for (const Cas& c : cas) {
    const auto ligne = s.PoserRecouvrementCouture(couture, c.sensNormal, c.sensParcours);
    ASSERT_EQ(ligne->Count(), 4);
    for (int i = 0; i < 4; ++i) {
      const int j = c.sensParcours ? i : 3 - i;
      EXPECT_NEAR((*ligne)[i].x, xs[j], 1e-5) << i;
      EXPECT_NEAR((*ligne)[i].y, c.y, 1e-5) << i;
      EXPECT_NEAR((*ligne)[i].z, 0, 1e-6) << i;
    }
  }
  // Near the border the walk stops there: closer than half the overlap.
  CoutureEssai auBord(s, {{0.95, 0.2}, {0.95, 0.8}}, 0.2f);
  const auto ligne = s.PoserRecouvrementCouture(auBord, true, true);
  ASSERT_EQ(ligne->Count(), 2);
  EXPECT_NEAR((*ligne)[0].y, 1.0f, 1e-5);
  // One point has no direction.
  CoutureEssai seul(s, {{0.5, 0.5}}, 0.2f);
  EXPECT_EQ(s.PoserRecouvrementCouture(seul, true, true)->Count(), 0);
}

}  // namespace unit_interface_surface_tranches_test
