/*
 * Checks the geometry helpers for one surface triangle, the walk between triangles that share a
 * corner, and the ordering of loose points into a short path between two ends. Single-triangle
 * tests share TriangleEssai and walking tests share Eventail; both fixtures hold raw pointers into
 * their own members. The ordering tests mostly go through ordonner, which builds the list, checks
 * the return code and hands back a vector. Expected orders come from a full enumeration, from
 * points laid out in a known order, or from a path written in the test.
 */
#include "surface/triangles/UnitTriangleSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace unit_triangle_surface_test {

// The line is unbounded both ways: from P at height 3, u pointing up still finds the crossing at z
// = 0 behind P. A line in the plane or parallel to it is a miss, while a crossing on a corner or
// an edge is a hit. X sits between A and B in the arguments.
TEST(intersectionDroiteTriangle, LinesAgainstOneTriangle) {
  // The triangle (A, C, B) = ((0,0,0), (1,0,0), (0,1,0)) in the plane z = 0.
  const t_vect3 A{0, 0, 0}, B{0, 1, 0}, C{1, 0, 0};
  struct Cas {
    const char* quoi;
    t_vect3 P, u;
    bool touche;
    t_vect3 X;
  };
  const Cas cas[] = {
      {"through the middle, downwards", {0.25f, 0.25f, 3}, {0, 0, -1}, true, {0.25f, 0.25f, 0}},
      {"through the middle, upwards", {0.25f, 0.25f, 3}, {0, 0, 1}, true, {0.25f, 0.25f, 0}},
      {"slanted, the crossing behind P", {0.5f, 0.5f, 1}, {0.25f, 0.25f, 1}, true, {0.25f, 0.25f, 0}},
      {"slanted, crossing inside", {0, 0, -1}, {0.25f, 0.25f, 1}, true, {0.25f, 0.25f, 0}},
      {"through vertex A", {0, 0, 5}, {0, 0, 2}, true, {0, 0, 0}},
      {"through vertex C", {1, 0, 5}, {0, 0, 2}, true, {1, 0, 0}},
      {"on the hypotenuse", {0.5f, 0.5f, 1}, {0, 0, 1}, true, {0.5f, 0.5f, 0}},
      {"just outside the hypotenuse", {0.51f, 0.51f, 1}, {0, 0, 1}, false, {}},
      {"outside, beyond x = 0", {-0.1f, 0.5f, 1}, {0, 0, 1}, false, {}},
      {"in the plane of the triangle", {-1, 0.25f, 0}, {1, 0, 0}, false, {}},
      {"parallel above the plane", {-1, 0.25f, 1}, {1, 0, 0}, false, {}},
  };
  for (const Cas& c : cas) {
    // No row expects this value, so a write to X on a miss shows up.
    t_vect3 X{7, 7, 7};
    EXPECT_EQ(intersectionDroiteTriangle(c.P, c.u, A, X, B, C), c.touche) << c.quoi;
    if (c.touche) {
      EXPECT_NEAR(X.x, c.X.x, 1e-6) << c.quoi;
      EXPECT_NEAR(X.y, c.X.y, 1e-6) << c.quoi;
      EXPECT_NEAR(X.z, c.X.z, 1e-6) << c.quoi;
    } else {
      EXPECT_EQ(X, (t_vect3{7, 7, 7})) << c.quoi << ": X is left alone on a miss";
    }
  }
}

// Swapping B and C reverses the triangle's normal, yet the crossing must not change. The
// comparison is exact, not within a tolerance.
TEST(intersectionDroiteTriangle, EitherWindingOfTheCorners) {
  const t_vect3 P{0.2f, 0.3f, 1}, u{0, 0, -1};
  t_vect3 X1, X2;
  ASSERT_TRUE(intersectionDroiteTriangle(P, u, {0, 0, 0}, X1, {0, 1, 0}, {1, 0, 0}));
  ASSERT_TRUE(intersectionDroiteTriangle(P, u, {0, 0, 0}, X2, {1, 0, 0}, {0, 1, 0}));
  EXPECT_EQ(X1, X2);
}


// The triangle K0 = (0,0,0), K1 = (1,0,0), K2 = (0,1,0) with its corners held
// beside it, as a patch grid holds them.
struct TriangleEssai {
  // The triangle keeps the addresses of these points, so a copied TriangleEssai would still point
  // at the coins of the original.
  std::array<t_vect3, 3> coins{t_vect3{0, 0, 0}, t_vect3{1, 0, 0}, t_vect3{0, 1, 0}};
  t_triangleSurface triangle;
  TriangleEssai() {
    for (int i = 0; i < 3; ++i) triangle.vertex[i] = &coins[i];
  }
};

TEST(sommetLePlusProcheTriangle, NearestCornerBelowTheBound) {
  const TriangleEssai t;
  struct Cas {
    const char* quoi;
    t_vect3 point;
    float borne;
    int attendu;
  };
  const Cas cas[] = {
      {"near K1", {0.9f, 0.1f, 0}, 1, 1},
      {"near K2, above the plane", {0, 0.8f, 0.1f}, 1, 2},
      {"on K0, the tightest bound", {0, 0, 0}, 1e-10f, 0},
      {"K1 and K2 at equal distance: the first", {0.6f, 0.6f, 0}, 1, 1},
      {"the bound below every distance", {0.5f, 0.5f, 1}, 1, -1},
      {"the distance equal to the bound", {0.5f, 0, 0}, 0.25f, -1},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(sommetLePlusProcheTriangle(t.triangle, c.point, c.borne), c.attendu) << c.quoi;
  }
}

// The result is squared and includes the height above the plane. Beyond K1, (2, -1, 1) differs
// from the corner by (1, -1, 1), which gives 3. Beside the hypotenuse, (1, 1, 0) is nearest to
// (0.5, 0.5, 0), which gives 0.25 + 0.25 = 0.5.
TEST(distanceCarrePointTriangle, EveryRegionAroundTheTriangle) {
  // K0 (0,0,0), K1 (1,0,0), K2 (0,1,0): the nearest point inside, on each
  // edge or at each corner.
  const TriangleEssai t;
  struct Cas {
    const char* quoi;
    t_vect3 point;
    double attendu;
  };
  const Cas cas[] = {
      {"inside, above", {0.2f, 0.3f, 0.5f}, 0.25},
      {"inside, in the plane", {0.2f, 0.3f, 0}, 0},
      {"on the hypotenuse", {0.5f, 0.5f, 0}, 0},
      {"on corner K2", {0, 1, 0}, 0},
      {"beyond K0", {-1, -2, 0}, 5},
      {"beyond K1", {2, -1, 1}, 3},
      {"beyond K2", {-1, 3, 0}, 5},
      {"beside edge K0K1", {0.5f, -2, 0}, 4},
      {"beside edge K2K0", {-3, 0.5f, 0}, 9},
      {"beside the hypotenuse", {1, 1, 0}, 0.5},
  };
  for (const Cas& c : cas) EXPECT_NEAR(distanceCarrePointTriangle(t.triangle, c.point), c.attendu, 1e-6) << c.quoi;
}

// Edge i runs from corner i to corner (i + 1) mod 3, and -1 means that no edge came under the
// bound. K0 lies on edges 0 and 2 alike, and the lower index is returned.
TEST(areteLaPlusProcheTriangle, NearestEdgeBelowTheBound) {
  const TriangleEssai t;
  struct Cas {
    const char* quoi;
    t_vect3 point;
    float borne;
    int attendu;
  };
  const Cas cas[] = {
      {"below edge 0 (K0 to K1)", {0.5f, -0.1f, 0}, 1, 0},
      {"beyond edge 1 (K1 to K2)", {0.6f, 0.6f, 0}, 1, 1},
      {"left of edge 2 (K2 to K0)", {-0.1f, 0.5f, 0}, 1, 2},
      {"on edge 1, the tightest bound", {0.5f, 0.5f, 0}, 1e-10f, 1},
      {"on K0, edges 0 and 2 at 0: the first", {0, 0, 0}, 1e-10f, 0},
      {"the bound below every distance", {0.5f, -0.1f, 0}, 1e-3f, -1},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(areteLaPlusProcheTriangle(t.triangle, c.point, c.borne), c.attendu) << c.quoi;
  }
}

// The foot of the perpendicular is held within the edge. For (-1, 3, 0) on edge 1, which runs from
// (1, 0, 0) along (-1, 1, 0), the parameter is (2 + 3) / 2 = 2.5, past the end at 1, so the result
// is K2.
TEST(projeterSurAreteTriangle, NearestPointOfTheEdge) {
  const TriangleEssai t;
  struct Cas {
    const char* quoi;
    t_vect3 point;
    int arete;
    t_vect3 attendu;
  };
  const Cas cas[] = {
      {"square onto edge 0", {0.3f, -1, 2}, 0, {0.3f, 0, 0}},
      {"past K2 on edge 1: K2", {-1, 3, 0}, 1, {0, 1, 0}},
      {"square onto edge 2", {5, 0.4f, 0}, 2, {0, 0.4f, 0}},
  };
  for (const Cas& c : cas) {
    t_vect3 r;
    projeterSurAreteTriangle(t.triangle, c.point, c.arete, r);
    EXPECT_NEAR(r.x, c.attendu.x, 1e-6) << c.quoi;
    EXPECT_NEAR(r.y, c.attendu.y, 1e-6) << c.quoi;
    EXPECT_NEAR(r.z, c.attendu.z, 1e-6) << c.quoi;
  }
  t_vect3 r;
  // 3 and -1 are the first indices outside the three edges on either side.
  EXPECT_THROW(projeterSurAreteTriangle(t.triangle, {}, 3, r), std::out_of_range);
  EXPECT_THROW(projeterSurAreteTriangle(t.triangle, {}, -1, r), std::out_of_range);
}

// Six triangles around the corner C, as the patch mesher lays them round an
// inner grid point: triangle j holds C at index j mod 3, the neighbour across
// edge (j mod 3) is triangle j + 1 and a shared edge has the same index on
// both sides.
struct Eventail {
  // The count must be a multiple of three for the corner index to carry on where the ring closes:
  // triangle 5 holds the centre at 2 and triangle 0 at (2 + 1) mod 3 = 0. With five, the edge
  // shared by the last and the first would have two different indices.
  static constexpr int n = 6;
  t_vect3 centre{0, 0, 0};
  std::array<t_vect3, n> anneau{};
  std::array<t_triangleSurface, n> triangles{};

  Eventail() {
    for (int j = 0; j < n; ++j) {
      const float a = static_cast<float>(j) * std::numbers::pi_v<float> / 3;
      anneau[j] = {std::cos(a), std::sin(a), 0};
    }
    for (int j = 0; j < n; ++j) {
      t_triangleSurface& t = triangles[j];
      const int c = indiceCentre(j);
      // These pointers lead into this same object, so an Eventail must stay where it was built.
      // Triangle 1, for instance, gets the centre at index 1, ring point 2 at index 2 and ring
      // point 1 at index 0.
      t.vertex[c] = &centre;
      t.vertex[(c + 1) % 3] = &anneau[(j + 1) % n];
      t.vertex[(c + 2) % 3] = &anneau[j];
      // Edge c runs from the centre to ring point j + 1 and leads forward; edge c + 2 (mod 3)
      // comes back from ring point j and leads backward. The outer edge is given no neighbour.
      t.neighbours[c] = &triangles[(j + 1) % n];
      t.neighbours[(c + 2) % 3] = &triangles[(j + n - 1) % n];
      t.numero = j;
      t.isTriangleMarge = true;
    }
  }
  static int indiceCentre(int j) { return j % 3; }
};

// A step forward moves the shared corner up by one index, a step back by two, both mod 3. Back
// from triangle 0, with the corner at 0, lies triangle 5, with the corner at 2. The returned index
// belongs to the returned triangle, so both can feed the next step.
TEST(triangleVoisin, StepsAroundTheCornerBothWays) {
  Eventail e;
  for (int j = 0; j < Eventail::n; ++j) {
    const int c = Eventail::indiceCentre(j);
    int suivant = -1;
    ptr_triangleSurface voisin = nullptr;
    triangleVoisin(e.triangles[j], c, true, suivant, voisin);
    ASSERT_EQ(voisin, &e.triangles[(j + 1) % Eventail::n]) << j;
    EXPECT_EQ(suivant, (c + 1) % 3) << j;
    EXPECT_EQ(voisin->vertex[suivant], &e.centre) << j << ": the same corner in the neighbour";

    triangleVoisin(e.triangles[j], c, false, suivant, voisin);
    ASSERT_EQ(voisin, &e.triangles[(j + Eventail::n - 1) % Eventail::n]) << j;
    EXPECT_EQ(suivant, (c + 2) % 3) << j;
    EXPECT_EQ(voisin->vertex[suivant], &e.centre) << j;
  }
  int suivant = 0;
  ptr_triangleSurface voisin = nullptr;
  EXPECT_THROW(triangleVoisin(e.triangles[0], 3, true, suivant, voisin), std::out_of_range);
}

// The walk goes forward and stops at the first triangle with isTriangleMarge false, the starting
// one included. If the ring closes or a border comes first, the start is returned with trouve
// false. With 4 outside the margins and the forward edge of 2 cut, the walk does not turn back to
// reach 4.
TEST(triangleNonMargeAutourSommet, FirstTriangleOutsideTheMargins) {
  struct Cas {
    const char* quoi;
    std::vector<int> horsMarge;  // triangles of the sail proper
    int sansVoisin;              // triangle whose forward edge is a border, -1 none
    int attendu;                 // triangle returned
    bool trouve;
  };
  const Cas cas[] = {
      {"a closed ring of margin triangles", {}, -1, 0, false},
      {"the next but two outside the margins", {3}, -1, 3, true},
      {"the nearest of two going forward", {5, 2}, -1, 2, true},
      {"the next one", {1, 4}, -1, 1, true},
      {"the border before any", {4}, 2, 0, false},
      {"the start alone outside the margins", {0}, -1, 0, true},
  };
  for (const Cas& c : cas) {
    Eventail e;
    for (int j : c.horsMarge) e.triangles[j].isTriangleMarge = false;
    if (c.sansVoisin >= 0) {
      const int j = c.sansVoisin;
      // This cuts the way forward from triangle j alone; triangle j + 1 keeps its link back.
      e.triangles[j].neighbours[Eventail::indiceCentre(j)] = nullptr;
    }
    const t_triangleAutourSommet r = triangleNonMargeAutourSommet(&e.triangles[0], Eventail::indiceCentre(0));
    EXPECT_EQ(r.triangle, &e.triangles[c.attendu]) << c.quoi;
    EXPECT_EQ(r.trouve, c.trouve) << c.quoi;
  }
  EXPECT_THROW(triangleNonMargeAutourSommet(nullptr, 0), std::invalid_argument);
}

// ---- Point ordering

t_liste_vect3 liste(const std::vector<t_vect3>& points) {
  t_liste_vect3 l;
  for (const t_vect3& p : points) l.ajouter(p);
  return l;
}

std::vector<t_vect3> vecteur(const t_liste_vect3& l) { return {l.begin(), l.end()}; }

// Squares and sum are taken in double, so that paths can be compared to 1e-9. Both ends count:
// with no points between them the result is the distance from debut to fin.
double longueurChemin(const t_vect3& debut, const std::vector<t_vect3>& points, const t_vect3& fin) {
  double l = 0;
  t_vect3 p = debut;
  auto pas = [&l, &p](const t_vect3& q) {
    l += std::sqrt(double(q.x - p.x) * (q.x - p.x) + double(q.y - p.y) * (q.y - p.y) +
                   double(q.z - p.z) * (q.z - p.z));
    p = q;
  };
  for (const t_vect3& q : points) pas(q);
  pas(fin);
  return l;
}

// The points come back in the same direction or in the reverse one.
std::vector<t_vect3> ordonner(const t_vect3& debut, const t_vect3& fin, const std::vector<t_vect3>& points,
                              bool sensDirect) {
  t_liste_vect3 l = liste(points);
  // A return of 1 means success, for an empty list too. An ASSERT would not compile here, since it
  // returns without a value.
  EXPECT_EQ(ordonnerPointsPlusCourtChemin(debut, fin, l, sensDirect), 1);
  return vecteur(l);
}

std::vector<t_vect3> inverse(std::vector<t_vect3> v) {
  std::reverse(v.begin(), v.end());
  return v;
}

TEST(ordonnerPointsPlusCourtChemin, NoPointAndOnePoint) {
  EXPECT_TRUE(ordonner({0, 0, 0}, {1, 0, 0}, {}, true).empty());
  EXPECT_EQ(ordonner({0, 0, 0}, {1, 0, 0}, {{5, 5, 5}}, true), (std::vector<t_vect3>{{5, 5, 5}}));
  EXPECT_EQ(ordonner({0, 0, 0}, {1, 0, 0}, {{5, 5, 5}}, false), (std::vector<t_vect3>{{5, 5, 5}}));
}

TEST(ordonnerPointsPlusCourtChemin, EightRandomPointsInTheShortestOrder) {
  std::mt19937 alea(20261213);
  std::uniform_real_distribution<float> u(-1, 1);
  auto tirer = [&] { return t_vect3{u(alea), u(alea), u(alea)}; };
  for (int essai = 0; essai < 5; ++essai) {
    const t_vect3 debut = tirer(), fin = tirer();
    std::vector<t_vect3> points;
    for (int i = 0; i < 8; ++i) points.push_back(tirer());

    // Every order, by our own enumeration.
    std::vector<int> ordre{0, 1, 2, 3, 4, 5, 6, 7};
    double meilleure = 1e300;
    std::vector<t_vect3> meilleurChemin;
    // next_permutation stops after the last order in lexical sequence, so ordre has to start
    // sorted for the loop to visit all 8! = 40320 orders.
    do {
      std::vector<t_vect3> chemin;
      for (int i : ordre) chemin.push_back(points[i]);
      const double l = longueurChemin(debut, chemin, fin);
      if (l < meilleure) {
        meilleure = l;
        meilleurChemin = chemin;
      }
    } while (std::next_permutation(ordre.begin(), ordre.end()));

    const std::vector<t_vect3> avant = ordonner(debut, fin, points, true);
    EXPECT_NEAR(longueurChemin(debut, avant, fin), meilleure, 1e-9) << essai;
    EXPECT_EQ(avant, meilleurChemin) << essai;
    EXPECT_EQ(ordonner(debut, fin, points, false), inverse(avant)) << essai;
  }
}

// Points of an arc of a circle in a slanted plane, from the start end to the
// other end, both ends left out.
std::vector<t_vect3> arc(int n, t_vect3& debut, t_vect3& fin, float echelle = 1) {
  std::vector<t_vect3> points;
  const t_vect3 centre{0.3f * echelle, -0.2f * echelle, 0.5f * echelle};
  const t_vect3 U{0.8f, 0.6f, 0}, V{-0.36f, 0.48f, 0.8f};  // square and unit
  auto point = [&](float a) {
    const float r = 2.5f * echelle;
    return t_vect3{centre.x + r * (std::cos(a) * U.x + std::sin(a) * V.x),
                   centre.y + r * (std::cos(a) * U.y + std::sin(a) * V.y),
                   centre.z + r * (std::cos(a) * U.z + std::sin(a) * V.z)};
  };
  // The sweep of 3 radians stays under half a turn, so the straight distance between two points
  // grows with the arc between them and the arc order is also the shortest path.
  const float a0 = -1.1f, a1 = 1.9f;
  for (int i = 0; i <= n + 1; ++i) {
    const t_vect3 p = point(a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(n + 1));
    if (i == 0) {
      debut = p;
    } else if (i == n + 1) {
      fin = p;
    } else {
      points.push_back(p);
    }
  }
  return points;
}

TEST(ordonnerPointsPlusCourtChemin, ShuffledPointsOfAnArcComeBackInArcOrder) {
  // 10 by the exact search, 11 and more by the insertion.
  for (int n : {2, 7, 10, 11, 12, 30}) {
    t_vect3 debut, fin;
    const std::vector<t_vect3> dansLOrdre = arc(n, debut, fin);
    std::vector<t_vect3> melange = dansLOrdre;
    std::mt19937 alea(static_cast<unsigned>(n));
    std::shuffle(melange.begin(), melange.end(), alea);
    // A shuffle that left the points in order would let the checks below pass without any ordering
    // being done.
    ASSERT_NE(melange, dansLOrdre) << n;
    EXPECT_EQ(ordonner(debut, fin, melange, true), dansLOrdre) << n;
    EXPECT_EQ(ordonner(debut, fin, melange, false), inverse(dansLOrdre)) << n;
  }
}

// At 1e-30 the square of a coordinate vanishes to 0 in a float, and from 1e30 up it becomes
// infinite, so float squares could not rank the distances. At 1e37 the coordinates themselves
// still fit a float.
TEST(ordonnerPointsPlusCourtChemin, AnyScale) {
  // Far points once lost their nearest path point and a point went before
  // the start, out of the list.
  for (float echelle : {1e-30f, 1e-6f, 1e6f, 1e12f, 1e30f, 1e37f}) {
    for (int n : {8, 12, 20}) {
      t_vect3 debut, fin;
      const std::vector<t_vect3> dansLOrdre = arc(n, debut, fin, echelle);
      std::vector<t_vect3> melange = dansLOrdre;
      std::mt19937 alea(static_cast<unsigned>(n));
      std::shuffle(melange.begin(), melange.end(), alea);
      EXPECT_EQ(ordonner(debut, fin, melange, true), dansLOrdre) << echelle << " " << n;
    }
  }
}

TEST(ordonnerPointsPlusCourtChemin, APointJoinsOnlyASegmentItSees) {
  // Left free, (19, 20) would join the segment (10, 1)-(4, 7) square on
  // across the path, for a path of 111.85 instead of 83.26.
  const t_vect3 debut{0, 0, 0}, fin{20, 0, 0};
  const std::vector<t_vect3> points{{4, 1, 0},  {18, 17, 0}, {4, 7, 0},  {19, 20, 0}, {10, 1, 0}, {12, 8, 0},
                                    {16, 7, 0}, {10, 10, 0}, {6, 20, 0}, {3, 16, 0},  {1, 13, 0}};
  const std::vector<t_vect3> attendu{{4, 1, 0},  {10, 1, 0}, {4, 7, 0},   {10, 10, 0}, {12, 8, 0}, {1, 13, 0},
                                     {3, 16, 0}, {6, 20, 0}, {19, 20, 0}, {18, 17, 0}, {16, 7, 0}};
  const std::vector<t_vect3> avant = ordonner(debut, fin, points, true);
  EXPECT_EQ(avant, attendu);
  // The twelve legs are 4.12 + 6 + 8.49 + 6.71 + 2.83 + 12.08 + 3.61 + 5 + 13 + 3.16 + 10.20 +
  // 8.06.
  EXPECT_NEAR(longueurChemin(debut, avant, fin), 83.26, 0.01);
}

TEST(ordonnerPointsPlusCourtChemin, PointsOnOneLine) {
  // Eleven points and more span no mean plane; the two beyond the ends go
  // next to the end they are nearest.
  std::vector<t_vect3> attendu;
  // Point i lies at i times (0.5, 0.25, -1). The start is at i = 0 and the end at i = 12, so -1
  // lies before the start and 13 past the end.
  for (int i : {-1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13}) {
    attendu.push_back({0.5f * static_cast<float>(i), 0.25f * static_cast<float>(i), -1.0f * static_cast<float>(i)});
  }
  const t_vect3 debut{0, 0, 0}, fin{6, 3, -12};
  std::vector<t_vect3> melange = attendu;
  std::mt19937 alea(7);
  std::shuffle(melange.begin(), melange.end(), alea);
  EXPECT_EQ(ordonner(debut, fin, melange, true), attendu);
  EXPECT_EQ(ordonner(debut, fin, melange, false), inverse(attendu));
}

TEST(ordonnerPointsPlusCourtChemin, RandomSetsKeepEveryPointAndReverseExactly) {
  std::mt19937 alea(99);
  std::uniform_real_distribution<float> u(-10, 10);
  for (int essai = 0; essai < 40; ++essai) {
    // The sets hold 11 to 50 points, beyond the reach of the exact search.
    const int n = 11 + essai;
    std::vector<t_vect3> points;
    for (int i = 0; i < n; ++i) {
      // Some in the plane z = 0, some doubled, the rest anywhere.
      if (i % 7 == 3 && i > 0) {
        points.push_back(points[static_cast<std::size_t>(i - 1)]);
      } else {
        points.push_back({u(alea), u(alea), essai % 2 == 0 ? 0.0f : u(alea)});
      }
    }
    const t_vect3 debut{u(alea), u(alea), 0}, fin{u(alea), u(alea), 0};
    const std::vector<t_vect3> avant = ordonner(debut, fin, points, true);
    // Sorting both lists compares them with repeats counted: a doubled point that came back once
    // would show.
    auto trie = [](std::vector<t_vect3> v) {
      std::sort(v.begin(), v.end(), [](const t_vect3& a, const t_vect3& b) {
        return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
      });
      return v;
    };
    EXPECT_EQ(trie(avant), trie(points)) << essai;
    EXPECT_EQ(ordonner(debut, fin, points, false), inverse(avant)) << essai;
  }
}

TEST(ordonnerPointsPlusCourtChemin, NonFiniteCoordinatesLeaveTheListAlone) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<t_vect3> points{{1, 0, 0}, {0, 1, 0}, {2, 2, 0}};
  struct Cas {
    const char* quoi;
    t_vect3 debut, fin;
    std::vector<t_vect3> points;
  };
  const Cas cas[] = {
      {"start", {nan, 0, 0}, {3, 3, 0}, points},
      {"end", {0, 0, 0}, {3, inf, 0}, points},
      {"a point", {0, 0, 0}, {3, 3, 0}, {{1, 0, 0}, {0, 1, nan}, {2, 2, 0}}},
  };
  for (const Cas& c : cas) {
    t_liste_vect3 l = liste(c.points);
    EXPECT_EQ(ordonnerPointsPlusCourtChemin(c.debut, c.fin, l, true), 0) << c.quoi;
    ASSERT_EQ(l.Count(), 3) << c.quoi;
    // The middle point is not compared: in the last row it holds a NaN, which is unequal even to
    // itself.
    EXPECT_EQ(l[0], c.points[0]) << c.quoi;
    EXPECT_EQ(l[2], c.points[2]) << c.quoi;
  }
}

}  // namespace unit_triangle_surface_test
