#include "surface/moulds/UnitGeodesique.h"

#include "LignesMaillageEssai.h"
#include "SqueletteEssai.h"
#include "SurfaceEssai.h"
#include "ZoneEssai.h"
#include "surface/ports/InterfaceCouture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace essai;

struct Geodesique {
  std::unique_ptr<t_polygone_3d> ligne;
  std::vector<ptr_triangleSurface> triangles;
  int code = 99;
  std::string trace = "not cleared";
};

Geodesique tracer(SurfaceEssai& s, ZoneEssai& z, const D3& A, const D3& B, float precision, int nbIter = 20,
                  bool normaleLocale = false) {
  Geodesique g;
  g.ligne = s.geodesic(f3(A), f3(B), z, g.triangles, precision, nbIter, g.code, g.trace, normaleLocale, 0);
  return g;
}

// The reference plane square to the surface normal at (S, T), through that
// point.
std::unique_ptr<ZoneEssai> zoneTangente(SurfaceEssai& s, double S, double T) {
  const D3 n = s.normale(S, T);
  const D3 U = unit(cross(std::abs(n.z) > 0.9 ? D3{1, 0, 0} : D3{0, 0, 1}, n));
  return std::make_unique<ZoneEssai>(s, s.point(S, T), U, cross(n, U));
}

double distancePlan(ZoneEssai& z, const t_vect3& a, const t_vect3& b) {
  const t_vect2 p = z.contour().Projeter_Point3d_Sur_PlanRef(a), q = z.contour().Projeter_Point3d_Sur_PlanRef(b);
  return std::hypot(double(p.x) - q.x, double(p.y) - q.y);
}

// The straight line between two points of the plane, the helix on a
// cylinder and the unrolled line on a cone: lengths within the mesh's
// tolerance, landing on the target within the accepted miss.
TEST(geodesic, KnownLengths) {
  const double R = 5, theta = 1.2, h = 10;
  const double r0 = 6, r1 = 2, phi = 1.0, hc = 8;
  // The cone unrolled: distances from its apex and angles scaled by sin a.
  const double sinA = (r0 - r1) / std::hypot(r0 - r1, hc);
  const auto longueurCone = [&](double S0, double T0, double S1, double T1) {
    const double p0 = (r0 + S0 * (r1 - r0)) / sinA, p1 = (r0 + S1 * (r1 - r0)) / sinA;
    return std::sqrt(p0 * p0 + p1 * p1 - 2 * p0 * p1 * std::cos((T1 - T0) * phi * sinA));
  };
  struct Cas {
    const char* quoi;
    Fonction f;
    double S0, T0, S1, T1;
    double longueur;
    double tolerance;
  };
  const Cas cas[] = {
      {"plane", rectangle(10, 10), 0.1, 0.2, 0.9, 0.7, std::hypot(8.0, 5.0), 1e-4},
      {"plane, backwards", rectangle(10, 10), 0.85, 0.9, 0.05, 0.15, std::hypot(8.0, 7.5), 1e-4},
      {"cylinder", cylindre(R, theta, h), 0.15, 0.1, 0.85, 0.9, std::hypot(R * 0.8 * theta, 0.7 * h), 2e-3},
      {"cylinder, round the axis", cylindre(R, theta, h), 0.5, 0.1, 0.5, 0.9, R * 0.8 * theta, 2e-3},
      {"cone", cone(r0, r1, phi, hc), 0.2, 0.15, 0.8, 0.85, longueurCone(0.2, 0.15, 0.8, 0.85), 2e-3},
  };
  for (const Cas& c : cas) {
    for (bool normaleLocale : {false, true}) {
      SurfaceEssai s(c.f, 3, 3, 12, 12);
      auto z = zoneTangente(s, 0.5, 0.5);
      const D3 A = s.point(c.S0, c.T0), B = s.point(c.S1, c.T1);
      const float precision = 1e-3f;
      const Geodesique g = tracer(s, *z, A, B, precision, 20, normaleLocale);
      const std::string quoi = std::string(c.quoi) + (normaleLocale ? ", local normal" : "");
      ASSERT_NE(g.ligne, nullptr) << quoi;
      EXPECT_LE(g.code, 5) << quoi << ": found by shooting";
      EXPECT_EQ(g.triangles.size(), static_cast<std::size_t>(g.ligne->Count())) << quoi;
      for (ptr_triangleSurface t : g.triangles) EXPECT_NE(t, nullptr) << quoi;
      // The start on the mesh, below the point of the smooth surface.
      bool dehors = true;
      ptr_triangleSurface t = nullptr;
      const t_vect3 depart =
          normaleLocale ? z->Point3d_To_Surface_WithLocalNormalVect(f3(A), dehors, t)
                        : z->Point_PlanRef_To_Surface(z->contour().Projeter_Point3d_Sur_PlanRef(f3(A)), dehors);
      EXPECT_NEAR(norm(d3(g.ligne->premier()) - d3(depart)), 0, 1e-5) << quoi;
      EXPECT_LT(distancePlan(*z, g.ligne->dernier(), f3(B)), 4 * precision) << quoi;
      EXPECT_NEAR(g.ligne->longueur_dev(), c.longueur, c.tolerance * c.longueur) << quoi;
    }
  }
}

TEST(geodesic, StraightSegmentOnAPlaneIsTheFirstShot) {
  SurfaceEssai s(rectangle(10, 10), 2, 2, 9, 9);
  ZoneEssai z(s, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const Geodesique g = tracer(s, z, {1, 2, 0}, {8, 7, 0}, 1e-4f);
  ASSERT_NE(g.ligne, nullptr);
  EXPECT_EQ(g.code, -1);
  EXPECT_EQ(g.trace, "");
  for (int i = 0; i < g.ligne->Count(); ++i) {
    const t_vect3 p = (*g.ligne)[i];
    // On the chord y - 2 = 5/7 (x - 1).
    EXPECT_NEAR(p.y - 2, 5.0 / 7 * (p.x - 1), 1e-4) << i;
    EXPECT_NEAR(p.z, 0, 1e-6) << i;
  }
  EXPECT_NEAR(g.ligne->dernier().x, 8, 1e-4);
}

// Lines exactly along the mesh's edges: the march meets corners and edges
// lying in its section plane at every step, and must still go forward to
// the end.
TEST(geodesic, AlongMeshRowsColumnsAndDiagonals) {
  for (const essai_lignes::Ligne& l : essai_lignes::lignes(false)) {
    SurfaceEssai s(l.moule.f, 2, 2, 9, 9);
    auto z = zoneTangente(s, 0.5, 0.5);
    const D3 A = essai_lignes::point(l, 0), B = essai_lignes::point(l, 1);
    const float precision = 1e-4f;
    // Placed along the local normal, the middle of an edge is its chord's.
    const Geodesique g = tracer(s, *z, A, B, precision, 20, true);
    ASSERT_NE(g.ligne, nullptr) << l.quoi;
    EXPECT_LE(g.code, 5) << l.quoi << ": found by shooting " << g.trace;
    // Where the mesh is curved across the line (the sphere's equator and
    // meridian, the helix), the first shot need not run exactly along the
    // edges; elsewhere it does.
    if (l.moule.angleS == 0 && (l.T0 == l.T1 || l.S0 == l.S1)) {
      EXPECT_EQ(g.code, -1) << l.quoi << " " << g.trace;
    }
    bool dehors = true;
    ptr_triangleSurface t = nullptr;
    const t_vect3 fin = z->Point3d_To_Surface_WithLocalNormalVect(f3(B), dehors, t);
    EXPECT_LT(distancePlan(*z, g.ligne->dernier(), fin), 4 * precision) << l.quoi;
    EXPECT_EQ(g.triangles.size(), static_cast<std::size_t>(g.ligne->Count())) << l.quoi;
    essai_lignes::verifier(l, *g.ligne, 4 * precision);
  }
}

// The march alone, from a corner along a row of a flat mesh: straight on
// to the target plane, every point on the row.
TEST(marcherGeodesique, AlongARowOfEdgesGoesStraightOn) {
  SurfaceEssai s(rectangle(10, 10), 2, 2, 9, 9);
  for (const float sens : {1.0f, -1.0f}) {
    bool dehors = true;
    ptr_triangleSurface depart = nullptr;
    const t_vect3 P = s.Point_Surface({5, 3.75f, 1}, {0, 0, -1}, dehors, depart);
    ASSERT_FALSE(dehors);
    std::vector<ptr_triangleSurface> triangles;
    // Target plane x = 5 + 2.5 sens, kept on the start's side.
    const auto ligne = marcherGeodesique(P, {sens, 0, 0}, triangles, {0, 0, 1}, -sens, 0, 0, 5 * sens + 2.5f, depart);
    ASSERT_GE(ligne->Count(), 2) << sens;
    EXPECT_NEAR(ligne->dernier().x, 5 + 2.5f * sens, 1e-4) << sens;
    EXPECT_LE(ligne->Count(), 10) << sens << ": one point per vertex passed";
    for (int i = 0; i < ligne->Count(); ++i) {
      EXPECT_NEAR((*ligne)[i].y, 3.75, 1e-5) << sens << " " << i;
      if (i > 0) {
        EXPECT_GT(sens * ((*ligne)[i].x - (*ligne)[i - 1].x), 0) << sens << " " << i;
      }
    }
  }
}

// The same seam ends give the same line through both entries.
class CoutureEssai : public t_interfaceCouture {
 public:
  CoutureEssai(t_vect3 a, t_vect3 b, t_vect2 pa, t_vect2 pb) : f_a(a), f_b(b), f_pa(pa), f_pb(pb) {}
  const t_polygone_3d& Getpolygone3d() override { return f_poly; }
  float Getrecouvrement() const override { return 0; }
  ptr_triangleSurface refTriangleSurface(int) const override { return nullptr; }
  t_vect3 GetPDebut() override { return f_a; }
  t_vect3 GetPFin() override { return f_b; }
  t_vect3 Point_a_courbe(float t) const override {
    const t_vect2& p = t < 0.5f ? f_pa : f_pb;
    return {p.x, p.y, 0};
  }

 private:
  t_vect3 f_a, f_b;
  t_vect2 f_pa, f_pb;
  t_polygone_3d f_poly;
};

TEST(geodesic, SeamEndsGiveTheLineBetweenThem) {
  SurfaceEssai s(cylindre(5, 1.2, 10), 2, 2, 12, 12);
  auto z = zoneTangente(s, 0.5, 0.5);
  const t_vect3 A = f3(s.point(0.2, 0.2)), B = f3(s.point(0.8, 0.7));
  CoutureEssai couture(A, B, z->contour().Projeter_Point3d_Sur_PlanRef(A),
                       z->contour().Projeter_Point3d_Sur_PlanRef(B));
  const Geodesique parPoints = tracer(s, *z, d3(A), d3(B), 1e-3f);
  Geodesique parCouture;
  parCouture.ligne = s.geodesic(couture, *z, parCouture.triangles, 1e-3f, 20, parCouture.code, parCouture.trace,
                                false, 0);
  ASSERT_NE(parPoints.ligne, nullptr);
  ASSERT_NE(parCouture.ligne, nullptr);
  ASSERT_EQ(parCouture.ligne->Count(), parPoints.ligne->Count());
  for (int i = 0; i < parPoints.ligne->Count(); ++i) EXPECT_EQ((*parCouture.ligne)[i], (*parPoints.ligne)[i]) << i;
  EXPECT_EQ(parCouture.triangles, parPoints.triangles);
  EXPECT_EQ(parCouture.code, parPoints.code);
}

TEST(geodesic, EndsThatCannotBePlacedGiveNothing) {
  SurfaceEssai s(rectangle(10, 10), 1, 1, 5, 5);
  ZoneEssai z(s, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  for (bool departDehors : {true, false}) {
    const D3 dedans{5, 5, 0}, dehors{15, 5, 0};
    const Geodesique g = tracer(s, z, departDehors ? dehors : dedans, departDehors ? dedans : dehors, 1e-3f);
    EXPECT_EQ(g.ligne, nullptr) << departDehors;
  }
}

// Points above and below the same plane point: the two surface points, no
// shot.
TEST(geodesic, EndsCoincidingInThePlaneGiveTwoPoints) {
  SurfaceEssai s(rectangle(10, 10), 1, 1, 5, 5);
  ZoneEssai z(s, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const Geodesique g = tracer(s, z, {3, 4, 1}, {3, 4, -1}, 1e-3f);
  ASSERT_NE(g.ligne, nullptr);
  ASSERT_EQ(g.ligne->Count(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(norm(d3((*g.ligne)[i]) - D3{3, 4, 0}), 0, 1e-5) << i;
  EXPECT_EQ(g.code, -1);
  EXPECT_EQ(g.trace, "");
  ASSERT_EQ(g.triangles.size(), 2u);
  EXPECT_NE(g.triangles[0], nullptr);
}

// A precision no shot can reach (below zero: even a landing on the target
// misses it): the shooting hands back its nearest shot (its landing is the
// miss it reports) and the driver falls back on the slice that reaches the
// end.
TEST(geodesic, UnreachablePrecisionKeepsTheBestShotAndFallsBackOnASlice) {
  SurfaceEssai s(cone(6, 2, 1.0, 8), 3, 3, 8, 8);
  auto z = zoneTangente(s, 0.5, 0.5);
  const D3 A = s.point(0.2, 0.15), B = s.point(0.8, 0.85);
  const t_vect2 a = z->contour().Projeter_Point3d_Sur_PlanRef(f3(A)), b = z->contour().Projeter_Point3d_Sur_PlanRef(f3(B));
  const float precision = -1;

  std::vector<ptr_triangleSurface> triangles;
  int code = 99;
  std::string trace;
  float ecart = -1;
  const auto tir = geodesiqueParTir(s, a, b, *z, triangles, precision, 6, code, trace, false, f3(A), f3(B), ecart);
  ASSERT_NE(tir, nullptr);
  EXPECT_EQ(code, 5);
  EXPECT_EQ(trace.substr(0, 4), "_7_x") << trace;
  EXPECT_GE(ecart, 0);
  EXPECT_NEAR(distancePlan(*z, tir->dernier(), f3(B)), ecart, 1e-6) << "the polyline is that of the best shot";
  EXPECT_EQ(triangles.size(), static_cast<std::size_t>(tir->Count()));

  const Geodesique g = tracer(s, *z, A, B, precision, 6);
  ASSERT_NE(g.ligne, nullptr);
  EXPECT_EQ(g.code, 6);
  EXPECT_EQ(g.trace.find('*'), std::string::npos);
  EXPECT_NEAR(norm(d3(g.ligne->dernier()) - B), 0, 1e-3);
  ASSERT_FALSE(g.triangles.empty());
  EXPECT_NE(g.triangles.back(), nullptr) << "the slice reaches the end's triangle";
  EXPECT_LT(g.ligne->longueur_dev(), 1.01 * (tir->longueur_dev() + ecart));
}

// A precision the shooting reaches only within four times: accepted, and
// marked.
TEST(geodesic, MissBelowFourTimesThePrecisionIsAccepted) {
  SurfaceEssai s(cone(6, 2, 1.0, 8), 3, 3, 8, 8);
  auto z = zoneTangente(s, 0.5, 0.5);
  const D3 A = s.point(0.2, 0.15), B = s.point(0.8, 0.85);
  // The first shot's miss, then a precision it exceeds by half.
  const Geodesique large = tracer(s, *z, A, B, 1e3f);
  ASSERT_NE(large.ligne, nullptr);
  ASSERT_EQ(large.code, -1);
  const double premier = distancePlan(*z, large.ligne->dernier(), f3(B));
  ASSERT_GT(premier, 1e-4) << "the mesh bends the first shot";
  // With no correction shot allowed beyond the first, no phase reaches it.
  const float precision = static_cast<float>(premier / 1.5);
  const Geodesique g = tracer(s, *z, A, B, precision, 0);
  ASSERT_NE(g.ligne, nullptr);
  // The first shot alone is within four times the precision: the shooting
  // is accepted whatever the later phases find, marked when its best miss
  // (the line returned) exceeds the precision.
  const double miss = distancePlan(*z, g.ligne->dernier(), f3(B));
  EXPECT_NE(g.code, 6) << g.trace;
  EXPECT_LT(miss, 4 * precision);
  EXPECT_EQ(!g.trace.empty() && g.trace.back() == '*', miss > precision) << g.trace << " " << miss;
}

// ---- Symmetric sail: foot middle to head middle is the slice through the
// zone normal.

TEST(geodesic, SymmetricSailFootToHeadIsTheSlice) {
  using namespace essai_squelette;
  auto squelette = essai_squelette::squelette(kRectangle, kPlat, kPlat);
  squelette->SetSymetrique(true);
  // A mould over the 4 x 10 rectangle with depth along y, symmetric about
  // x = 2.
  SurfaceEssai s([](double S, double T) { return D3{4 * T, 0.6 * std::sin(3.14159265358979 * T), 10 * S}; }, 2, 2,
                 10, 10);
  VoileSquelette voile(&s, squelette.get());
  t_definition_surface definition;
  definition.setParent(&voile);
  s.setDefinition_surface(&definition);
  ZoneEssai z(s, {0, 0, 0}, {1, 0, 0}, {0, 0, 1});

  const D3 pied = d3(squelette->contour().bordure().Point_a(0.5f));
  const D3 tete = d3(squelette->contour().corne().Point_a(0.5f));
  for (bool montant : {true, false}) {
    const Geodesique g = tracer(s, z, montant ? pied : tete, montant ? tete : pied, 1e-3f);
    ASSERT_NE(g.ligne, nullptr) << montant;
    EXPECT_EQ(g.code, 7) << montant;
    EXPECT_EQ(g.trace, "") << montant;
    EXPECT_NEAR(g.ligne->premier().z, montant ? 0 : 10, 1e-4) << montant;
    EXPECT_NEAR(g.ligne->dernier().z, montant ? 10 : 0, 1e-4) << montant;
    for (int i = 0; i < g.ligne->Count(); ++i) EXPECT_NEAR((*g.ligne)[i].x, 2, 1e-4) << montant << " " << i;
    EXPECT_EQ(g.triangles.size(), static_cast<std::size_t>(g.ligne->Count())) << montant;
    EXPECT_NE(g.triangles.back(), nullptr) << montant;
  }
  // Not symmetric: the same points go through the shooting, whose first
  // shot runs straight up the mesh's middle column.
  squelette->SetSymetrique(false);
  const Geodesique g = tracer(s, z, pied, tete, 1e-3f);
  ASSERT_NE(g.ligne, nullptr);
  EXPECT_EQ(g.code, -1);
  for (int i = 0; i < g.ligne->Count(); ++i) EXPECT_NEAR((*g.ligne)[i].x, 2, 1e-4) << i;
  EXPECT_NEAR(g.ligne->dernier().z, 10, 1e-4);
}

// ---- The march.

TEST(marcherGeodesique, StopsOnTheTargetPlaneOrAtTheBorder) {
  SurfaceEssai s(rectangle(10, 10), 2, 2, 6, 6);
  bool dehors = true;
  ptr_triangleSurface depart = nullptr;
  const t_vect3 P = s.Point_Surface({2, 3.3f, 1}, {0, 0, -1}, dehors, depart);
  ASSERT_FALSE(dehors);
  struct Cas {
    const char* quoi;
    float d;  // the target plane 7 - x... : -x + d
    double xFin;
  };
  const Cas cas[] = {{"target plane inside", 7, 7}, {"target plane beyond the border", 100, 10}};
  for (const Cas& c : cas) {
    std::vector<ptr_triangleSurface> triangles;
    const auto ligne = marcherGeodesique(P, {1, 0, 0}, triangles, {0, 0, 1}, -1, 0, 0, c.d, depart);
    ASSERT_GE(ligne->Count(), 2) << c.quoi;
    EXPECT_NEAR(ligne->dernier().x, c.xFin, 1e-4) << c.quoi;
    for (int i = 0; i < ligne->Count(); ++i) EXPECT_NEAR((*ligne)[i].y, 3.3, 1e-5) << c.quoi << " " << i;
    ASSERT_EQ(triangles.size(), static_cast<std::size_t>(ligne->Count())) << c.quoi;
    EXPECT_EQ(triangles.front(), depart) << c.quoi;
    for (ptr_triangleSurface t : triangles) EXPECT_NE(t, nullptr) << c.quoi;
  }
}

// ---- Aim correction rules.

TEST(t_correctionVisee, StepGrowsOnOneSideUpToSixteenNinths) {
  t_correctionVisee c(5, 1, 0.5f);
  const float attendus[] = {1.0f, 4.0f / 3, 16.0f / 9, 16.0f / 9, 16.0f / 9};
  for (float attendu : attendus) {
    c.tir(1, 5, 1);
    EXPECT_NEAR(c.pas(), attendu, 1e-6) << c.k();
  }
}

TEST(t_correctionVisee, SixSideChangesShrinkTheStep) {
  t_correctionVisee c(5, 1, 0.5f);
  for (int i = 1; i <= 6; ++i) {
    // Sizes that never bring an earlier aim back.
    c.tir(1, 5, (i % 2 == 0 ? 1.0f : -1.0f) * (0.5f + 0.1f * static_cast<float>(i)));
    EXPECT_FLOAT_EQ(c.pas(), i < 6 ? 0.75f : 0.5625f) << i;
    EXPECT_EQ(c.changements(), i % 6) << i;
  }
}

TEST(t_correctionVisee, StagnationAfterTwelveShotsWithoutABetterOne) {
  t_correctionVisee c(5, 1, 0.5f);
  c.tir(2, 5, 1);
  c.tir(3, 5, 1);
  c.tir(0.25f, 5, 1);  // a new best: the step falls back to 3/4
  EXPECT_FLOAT_EQ(c.pas(), 0.75f);
  EXPECT_EQ(c.derniereAmelioration(), 3);
  EXPECT_FLOAT_EQ(c.best(), 0.25f);
  for (int i = 1; i <= 13; ++i) {
    c.tir(1, 5, 1);
    EXPECT_EQ(c.stagnation(), i > 12) << i;
  }
}

// A landing square on the target line keeps the aim where it was: the
// repeated direction shrinks the step instead of growing it.
TEST(t_correctionVisee, RepeatedAimShrinksTheStep) {
  t_correctionVisee c(1, 0, 0.1f);
  c.tir(1, 1, 0);
  EXPECT_FLOAT_EQ(c.pas(), 0.75f);
  EXPECT_EQ(c.changements(), 0);
  const t_vect2 v = c.visee();
  EXPECT_FLOAT_EQ(v.x, 1);
  EXPECT_FLOAT_EQ(v.y, 0);
}

}  // namespace
