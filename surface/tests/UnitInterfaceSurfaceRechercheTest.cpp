#include "surface/patch/UnitInterfaceSurface.h"

#include "PatchesEssai.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace unit_interface_surface_recherche_test {

using namespace essai;

const t_vect3 kEchec{-1, -1, -1};


// The point lies in the triangle, within 1e-5 of its plane and its edges.
bool dansTriangle(const t_triangleSurface& t, const t_vect3& X) {
  const D3 K0 = d3(*t.vertex[0]), e1 = d3(*t.vertex[1]) - K0, e2 = d3(*t.vertex[2]) - K0, p = d3(X) - K0;
  const D3 n = cross(e1, e2);
  if (std::abs(dot(p, n)) / norm(n) > 1e-5) return false;
  // Barycentric coordinates of p in (e1, e2).
  const double a = dot(cross(p, e2), n) / dot(n, n), b = dot(cross(e1, p), n) / dot(n, n);
  const double tol = 1e-5 / std::sqrt(std::max(dot(e1, e1), dot(e2, e2)));
  return a >= -tol && b >= -tol && a + b <= 1 + tol;
}

struct Recherche {
  t_vect3 point;
  bool erreur = false;
  int iterations = 0;
  ptr_triangleSurface triangle = nullptr;
};

Recherche marche(t_patch& p, const t_vect3& A, const t_vect3& u, ptr_triangleSurface depart = nullptr) {
  Recherche r;
  r.triangle = depart;
  r.point = p.intersectWithLine2(A, u, 0, r.erreur, r.iterations, r.triangle);
  return r;
}

Recherche exhaustive(t_patch& p, const t_vect3& A, const t_vect3& u, bool inverse = false) {
  Recherche r;
  r.point = inverse ? p.intersectWithLine2_all_inverse(A, u, 0, r.erreur, r.iterations, r.triangle)
                    : p.intersectWithLine2_all(A, u, 0, r.erreur, r.iterations, r.triangle);
  return r;
}

// Lines through a known surface point, from the middle probe: the walk lands
// on the line, within the mesh's chord error of the analytic point.
TEST(t_patch, WalkLandsOnTheAnalyticCrossing) {
  struct Cas {
    const char* quoi;
    Fonction f;
    double tolerance;
  };
  const Cas cas[] = {
      {"plane", plan({0, 0, 0}, {0, 2, 0.3}, {3, 0, 0}), 1e-5},
      // Chord errors of 10 cells: R (1 - cos(angle / 20)), doubled on the
      // sphere, over the slant of the line.
      {"cylinder R 2", cylindre(2, 1.2, 3), 4e-3},
      {"cone", cone(2, 1, 0.8, 2), 2e-3},
      {"sphere R 3", sphere(3, 0.8, 1.0), 8e-3},
  };
  // (0.5, 0.5) is a grid point: the line passes through a vertex.
  const double cibles[][2] = {{0.5, 0.5}, {0.13, 0.87}, {0.95, 0.05}, {0.02, 0.4}, {0.71, 0.99}};
  for (const Cas& c : cas) {
    auto p = patchMaille(c.f, 11, 11);
    for (const auto& st : cibles) {
      const std::string quoi = std::string(c.quoi) + " at " + std::to_string(st[0]) + "," + std::to_string(st[1]);
      const D3 Q = p->point(st[0], st[1]);
      // Along the surface normal, tilted a little.
      const D3 u = p->normale(st[0], st[1]) + D3{0.1, -0.05, 0};
      const D3 A = Q + 2.5 * u;
      float d2 = 1e30f;
      ASSERT_TRUE(p->ImAmTheNearestOfLine(f3(A), f3(u), d2)) << quoi;
      const Recherche r = marche(*p, f3(A), f3(u));
      ASSERT_FALSE(r.erreur) << quoi;
      EXPECT_GT(r.iterations, 0) << quoi;
      EXPECT_LE(r.iterations, 51) << quoi;
      ASSERT_NE(r.triangle, nullptr) << quoi;
      EXPECT_EQ(p->currentTriangle(), r.triangle) << quoi;
      EXPECT_LT(distanceDroite(d3(r.point), A, u), 1e-5) << quoi;
      EXPECT_LT(norm(d3(r.point) - Q), c.tolerance) << quoi;
      EXPECT_TRUE(dansTriangle(*r.triangle, r.point)) << quoi;
      // The exhaustive searches agree.
      const Recherche e = exhaustive(*p, f3(A), f3(u));
      ASSERT_FALSE(e.erreur) << quoi;
      EXPECT_LT(norm(d3(e.point) - d3(r.point)), 1e-5) << quoi;
      const Recherche i = exhaustive(*p, f3(A), f3(u), true);
      ASSERT_FALSE(i.erreur) << quoi;
      EXPECT_LT(norm(d3(i.point) - Q), c.tolerance) << quoi;
    }
  }
}

TEST(t_patch, ALineParallelToAPlaneMisses) {
  auto p = patchMaille(rectangle(1, 1), 5, 5);
  float d2 = 1e30f;
  ASSERT_TRUE(p->ImAmTheNearestOfLine({0.5f, 0.5f, 0.2f}, {1, 0, 0}, d2));
  const Recherche r = marche(*p, {0.5f, 0.5f, 0.2f}, {1, 0, 0});
  EXPECT_TRUE(r.erreur);
  EXPECT_EQ(r.triangle, nullptr);
  EXPECT_EQ(r.point, kEchec);
  const Recherche e = exhaustive(*p, {0.5f, 0.5f, 0.2f}, {1, 0, 0});
  EXPECT_TRUE(e.erreur);
  EXPECT_EQ(e.triangle, nullptr);
  EXPECT_EQ(e.point, kEchec);
  EXPECT_EQ(e.iterations, 32);
}

// One row of 119 cells: the walk from the first triangle reaches 51
// triangles and stops; the exhaustive search finds the far crossing.
TEST(t_patch, AWalkCrossesItsGridAndTheExhaustiveSearchFindsTheFirstHit) {
  // The cap of a walk: 51 on a coarse grid, twice the rows and columns on a
  // finer one, enough to cross the patch.
  EXPECT_EQ(patchMaille(rectangle(1, 1), 9, 9)->pasMarcheMax(), 51);
  auto p = patchMaille(rectangle(1, 119), 2, 120);
  EXPECT_EQ(p->pasMarcheMax(), 244);
  const t_vect3 u{0, 0, -1};
  for (const float x : {12.5f, 25.4f, 90.5f, 118.5f}) {
    const t_vect3 A{x, 0.3f, 1};
    const Recherche r = marche(*p, A, u, &p->triangles()[0]);
    ASSERT_FALSE(r.erreur) << x;
    EXPECT_NEAR(r.point.x, x, 1e-4) << x;
    EXPECT_NEAR(r.point.z, 0, 1e-6) << x;
    EXPECT_LE(r.iterations, p->pasMarcheMax()) << x;
    const Recherche e = exhaustive(*p, A, u);
    ASSERT_FALSE(e.erreur) << x;
    EXPECT_NEAR(e.point.x, x, 1e-4) << x;
    EXPECT_EQ(e.iterations, e.triangle->numero + 1) << x;
    EXPECT_EQ(p->currentTriangle(), e.triangle) << x;
  }
}

TEST(t_patch, ExhaustiveSearchOverTheOtherDiagonal) {
  auto p = patchMaille(rectangle(1, 1), 3, 3);
  const Recherche r = exhaustive(*p, {0.7f, 0.2f, 1}, {0, 0, 1}, true);
  ASSERT_FALSE(r.erreur);
  EXPECT_NEAR(r.point.x, 0.7f, 1e-6);
  EXPECT_NEAR(r.point.y, 0.2f, 1e-6);
  ASSERT_NE(r.triangle, nullptr);
  EXPECT_GE(r.triangle, &p->trianglesInverse().front());
  EXPECT_LE(r.triangle, &p->trianglesInverse().back());
  EXPECT_EQ(r.triangle->normal, (t_vect3{})) << "only corners and margin flags";
}

TEST(t_patch, NearestEdgeToALineThatMisses) {
  // [0, 1] x [0, 1] at z = 0: s along y, t along x; 10 cells each way.
  auto p = patchMaille(rectangle(1, 1), 11, 11);
  struct Cas {
    const char* quoi;
    t_vect3 A, u;
    float distance;
    float xMin, xMax, yMin, yMax;  // the edge lies in this box
  };
  const Cas cas[] = {
      {"beside the right side", {1.05f, 0.53f, 1}, {0, 0, -1}, 0.05f, 1, 1, 0.5f, 0.6f},
      {"below the foot", {0.31f, -0.04f, -2}, {0, 0, 1}, 0.04f, 0.3f, 0.4f, 0, 0},
      {"slanted past the right side", {1.2f, 0.25f, 2}, {0, 0.1f, -1}, 0.2f, 1, 1, 0.4f, 0.5f},
  };
  for (const Cas& c : cas) {
    ASSERT_TRUE(exhaustive(*p, c.A, c.u).erreur) << c.quoi;
    float d = 1e9f;
    ptr_triangleSurface t = nullptr;
    p->findNearestTriangle(c.A, c.u, d, t);
    ASSERT_NE(t, nullptr) << c.quoi;
    EXPECT_NEAR(d, c.distance, 1e-5) << c.quoi;
    // One edge of that triangle lies in the box.
    bool arete = false;
    for (int k = 0; k < 3; ++k) {
      const t_vect3& a = *t->vertex[k];
      const t_vect3& b = *t->vertex[(k + 1) % 3];
      const auto dans = [&](const t_vect3& v) {
        return v.x >= c.xMin - 1e-5f && v.x <= c.xMax + 1e-5f && v.y >= c.yMin - 1e-5f && v.y <= c.yMax + 1e-5f;
      };
      arete = arete || (dans(a) && dans(b));
    }
    EXPECT_TRUE(arete) << c.quoi;
    // A starting distance below every edge's changes nothing.
    float proche = c.distance / 2;
    ptr_triangleSurface rien = nullptr;
    p->findNearestTriangle(c.A, c.u, proche, rien);
    EXPECT_EQ(rien, nullptr) << c.quoi;
    EXPECT_EQ(proche, c.distance / 2) << c.quoi;
  }
}

TEST(t_patch, ProbesStartAtTheMiddleTriangle) {
  struct Cas {
    int nS, nT;
    int milieu;
  };
  const Cas cas[] = {{2, 2, 1}, {3, 2, 2}, {4, 5, 12}, {2, 3, 2}};
  for (const Cas& c : cas) {
    auto p = patchMaille(rectangle(1, 1), c.nS, c.nT);
    const t_triangleSurface& milieu = p->triangles()[c.milieu];
    const t_vect3 K0 = *milieu.vertex[0];
    // A vertical line 0.5 away from the probe's first corner.
    const t_vect3 A{K0.x + 0.3f, K0.y + 0.4f, 5};
    const t_vect3 u{0, 0, 2};
    float d2 = 1.0f;
    EXPECT_TRUE(p->ImAmTheNearestOfLine(A, u, d2));
    EXPECT_EQ(p->currentTriangle(), &milieu);
    EXPECT_NEAR(d2, 0.25f, 1e-6);
    EXPECT_FALSE(p->ImAmTheNearestOfLine(A, u, d2)) << "not strictly nearer";
    EXPECT_NEAR(d2, 0.25f, 1e-6);
    float dl = 1.0f;
    EXPECT_FALSE(p->ImAmTheNearestOfLineAndPoint(A, u, dl, 25.0f)) << "the point is 5.02 away";
    EXPECT_EQ(dl, 1.0f);
    EXPECT_TRUE(p->ImAmTheNearestOfLineAndPoint(A, u, dl, 26.0f));
    EXPECT_NEAR(dl, 0.25f, 1e-6);
  }
  // No mesh: the probes fail and set nothing.
  PatchAnalytique vide(0, rectangle(1, 1));
  float d2 = 1;
  EXPECT_FALSE(vide.ImAmTheNearestOfLine({}, {0, 0, 1}, d2));
  EXPECT_FALSE(vide.ImAmTheNearestOfLineAndPoint({}, {0, 0, 1}, d2, 1e9f));
  EXPECT_EQ(vide.currentTriangle(), nullptr);
  EXPECT_TRUE(exhaustive(vide, {}, {0, 0, 1}).erreur);
  EXPECT_EQ(vide.superficie(true), 0.0f);
}

TEST(t_patch, AreaOfAFlatRectangleWithAndWithoutMargins) {
  struct Cas {
    float wB, wH, wG, wD;
  };
  const Cas cas[] = {{0, 0, 0, 0}, {0.1f, 0, 0, 0}, {0, 0.2f, 0.3f, 0}, {0.1f, 0.2f, 0.3f, 0.4f}};
  for (const Cas& c : cas) {
    PatchAnalytique p(0, rectangle(2, 3));
    p.genererMaillage(5, 4, marge(c.wB > 0, c.wB), marge(c.wH > 0, c.wH), marge(c.wG > 0, c.wG),
                      marge(c.wD > 0, c.wD), false, {});
    EXPECT_NEAR(p.superficie(false), 6.0f, 1e-5);
    EXPECT_NEAR(p.superficie(true), (2 + c.wB + c.wH) * (3 + c.wG + c.wD), 1e-5);
  }
}

TEST(t_patch, AreaOfACylinderPieceWithinTheChordError) {
  const double R = 2, theta = 1.2, h = 3;
  for (int nT : {3, 5, 17}) {
    auto p = patchMaille(cylindre(R, theta, h), 4, nT);
    // Every cell is a flat rectangle under one chord.
    const double cordes = h * (nT - 1) * 2 * R * std::sin(theta / (2 * (nT - 1)));
    EXPECT_NEAR(p->superficie(false), cordes, 1e-5 * cordes) << nT;
    EXPECT_LT(p->superficie(false), R * theta * h) << nT;
    EXPECT_LE(R * theta * h - p->superficie(false), R * theta * h - cordes + 1e-4) << nT;
  }
}

TEST(t_patch, AreaAboveAFootLine) {
  // [0, 3] x [0, 2]: rows every 0.25 in y. The foot line runs along y =
  // 0.5 with its tangents2 pointing down.
  t_polygone_3d bordure, tangentes2, vide;
  for (int i = 0; i <= 50; ++i) {
    bordure.ajouter({-1 + 5 * i / 50.0f, 0.5f, 0});
    tangentes2.ajouter({0, -1, 0});
  }
  for (bool marges : {false, true}) {
    PatchAnalytique p(0, rectangle(2, 3));
    const auto m = marge(marges, 0.2f);
    p.genererMaillage(9, 7, m, m, m, m, false, {});
    EXPECT_NEAR(p.superficieAuDessusDe(bordure, vide, vide, tangentes2), 1.5f * 3, 1e-5) << marges;
  }
  // Reversed tangents keep what lies below.
  for (int i = 0; i < tangentes2.Count(); ++i) tangentes2.SET_element(i, {0, 1, 0});
  auto p = patchMaille(rectangle(2, 3), 9, 7);
  EXPECT_NEAR(p->superficieAuDessusDe(bordure, vide, vide, tangentes2), 0.5f * 3, 1e-5);
  EXPECT_THROW(p->superficieAuDessusDe(vide, vide, vide, tangentes2), std::out_of_range);
}

TEST(parametreAretePlusProche, PositionOfTheNearestPointOnTheEdge) {
  struct Cas {
    const char* quoi;
    t_vect3 v, e, A, u;
    float d;
    float lambda;
  };
  // The line passes beside the edge's line at distance d, on either side of
  // e x u.
  const Cas cas[] = {
      {"vertical line, edge along x", {0, 0, 0}, {2, 0, 0}, {0.5f, -0.5f, 3}, {0, 0, 1}, 0.5f, 0.25f},
      {"the same on the other side", {0, 0, 0}, {2, 0, 0}, {0.5f, 0.5f, 3}, {0, 0, 1}, 0.5f, 0.25f},
      {"line along x, edge along y", {1, 0, 0}, {0, 4, 0}, {-5, 3, -0.5f}, {2, 0, 0}, 0.5f, 0.75f},
      {"the same on the other side", {1, 0, 0}, {0, 4, 0}, {-5, 3, 0.5f}, {2, 0, 0}, 0.5f, 0.75f},
      {"line along y, edge along z", {0, 0, 1}, {0, 0, -2}, {-0.5f, 7, 0}, {0, -1, 0}, 0.5f, 0.5f},
      {"beyond the edge's end", {0, 0, 0}, {2, 0, 0}, {3, -0.5f, 3}, {0, 0, 1}, 0.5f, 1.5f},
      // A mesh diagonal seen from below its foot: the nearest point lies
      // before the edge's start.
      {"diagonal, off its segment", {0.3f, 0, 0}, {-0.1f, 0.1f, 0}, {0.31f, -0.04f, -2}, {0, 0, 1},
       0.0212132f, -0.25f},
  };
  for (const Cas& c : cas) {
    EXPECT_NEAR(parametreAretePlusProche(c.v, c.e, c.A, c.d, c.u), c.lambda, 2e-5) << c.quoi;
  }
}

}  // namespace unit_interface_surface_recherche_test
