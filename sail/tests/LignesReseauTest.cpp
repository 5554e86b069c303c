// The lines of the structural network one at a time, on straight lines,
// circles and a plane: resampling, line ends put on lines, battens laid
// along lines, crossings, and merging.
#include "sail/structure/kv_lignesReseau.h"

#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/vectors/VectorMath.h"
#include "seams/outline/kv_contourzones.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace Unit_LignesReseauTest {

const t_vect3 kHaut{0, 0, 1};
// On a plane the normal does not depend on the point, so the argument is ignored; the signature is
// the one the line functions call for each point.
t_vect3 normalePlan(const t_vect3&) { return kHaut; }

// n counts segments, so n + 1 points come out, and n must be at least 1 or t is 0 / 0.
t_polygone_3d droite(const t_vect3& a, const t_vect3& b, int n) {
  t_polygone_3d p;
  for (int i = 0; i <= n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    p.ajouter({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)});
  }
  return p;
}

// n + 1 points of the arc of radius r from angle a0 to a1, about the origin.
t_polygone_3d arc(float r, float a0, float a1, int n) {
  t_polygone_3d p;
  for (int i = 0; i <= n; ++i) {
    const float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(n);
    p.ajouter({r * std::cos(a), r * std::sin(a), 0});
  }
  return p;
}

// A fresh line gets one normal per point and a junction flag at both ends, which is why the cases
// below that insert nothing still expect flags at 0 and 10.
t_ligneReseau ligne(t_polygone_3d p) { return ligneFraiche(std::move(p), normalePlan); }

std::vector<bool> jonctions(const t_ligneReseau& l) { return {l.jonctions.begin(), l.jonctions.end()}; }

// Looks for a vertex, not for a point of a segment: a line that passes through P without a vertex
// there gives false.
bool estSommet(const t_ligneReseau& l, const t_vect3& P, float tol = 1e-5f) {
  for (const t_vect3& q : l.points) {
    if (distance3d(q, P) < tol) return true;
  }
  return false;
}

// ---- Resampling

TEST(ReechantillonnerPolyligne, ShortStraightArcAndClosedLines) {
  const float r = 10.0f;
  struct Cas {
    const char* nom;
    t_polygone_3d ligne;
    float pas;
    int attendus;  // -1: checked on the arc below
  };
  const Cas cas[] = {
      {"shorter than the step: two points", droite({0, 0, 0}, {0.4f, 0.3f, 0}, 3), 1.0f, 2},
      {"straight, 10 long: 10 segments and nothing refined", droite({0, 0, 0}, {6, 8, 0}, 5), 1.0f, 11},
      {"straight, 2.5 steps: rounded to 2 (halves to even)", droite({0, 0, 0}, {2.5f, 0, 0}, 5), 1.0f, 3},
      {"straight, 3.5 steps: rounded to 4", droite({0, 0, 0}, {3.5f, 0, 0}, 7), 1.0f, 5},
      {"quarter circle", arc(r, 0, kPi / 2, 40), 2.0f, -1},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    // The resampling works in place, so the case's own line stays intact for the comparisons.
    t_polygone_3d p = c.ligne;
    ReechantillonnerPolyligne(p, c.pas);
    // Ends are compared exactly, without tolerance: lines meet at their ends, and a rounded end
    // would open a gap.
    EXPECT_EQ(p[0], c.ligne[0]);
    EXPECT_EQ(p[p.Count() - 1], c.ligne[c.ligne.Count() - 1]);
    if (c.attendus >= 0) {
      EXPECT_EQ(p.Count(), c.attendus);
      const t_vect3 d = difference3d(c.ligne[0], c.ligne[c.ligne.Count() - 1]);
      for (const t_vect3& q : p) EXPECT_LT(normeVect3(produitVectoriel3d(difference3d(c.ligne[0], q), d)), 1e-4f);
      continue;
    }
    // 8 steps, then each segment halved until its sagitta is within
    // chord / 300 of the arc's chord.
    EXPECT_GT(p.Count(), 9);
    // The chord of the quarter circle is 14.14, so the tolerance is 0.0471. The arc is 15.7 long
    // and the step 2, hence 8 segments, each with a sagitta of 0.0482: just too much, and one
    // halving brings it to about 0.012.
    const float tolerance = p.longueur_corde() / 300.0f;
    float pire = 0;
    for (int i = 0; i + 1 < p.Count(); ++i) {
      EXPECT_NEAR(normeVect3(p[i]), r, 0.02f) << i;
      // Rounding can bring the product of two unit vectors slightly above 1, where acos gives NaN;
      // the cap prevents it.
      const float angle = std::acos(std::fmin(1.0f, produitScalaire3d(unitaire(p[i]), unitaire(p[i + 1]))));
      pire = std::fmax(pire, r * (1 - std::cos(angle / 2)));
    }
    EXPECT_LT(pire, 1.3f * tolerance);
    // Not refined more than it needs: no segment's sagitta is far below.
    EXPECT_LT(p.Count(), 40);
  }
}

TEST(ReechantillonnerPolyligne, AClosedLoopGetsABoundedCount) {
  // Chord 0: measured against the chord alone, every segment would be
  // halved 25 times.
  t_polygone_3d boucle = arc(1.0f, 0, 2 * kPi, 40);
  // The cosine and sine of a float 2 pi do not quite return to the start, so the first point is
  // copied over the last to make the chord exactly zero.
  boucle.SET_element(40, boucle[0]);
  ReechantillonnerPolyligne(boucle, 0.2f);
  // The loop is about 6.28 long, and 6.28 / 0.2 rounds to 31 segments, so 32 points is the count
  // before any refining.
  EXPECT_GE(boucle.Count(), 32);
  EXPECT_LT(boucle.Count(), 200);
  EXPECT_EQ(boucle[0], boucle[boucle.Count() - 1]);
  for (const t_vect3& q : boucle) EXPECT_NEAR(normeVect3(q), 1.0f, 0.01f);
}

TEST(ReechantillonnerPolyligne, FewerThanTwoPointsStayAsTheyAre) {
  t_polygone_3d un;
  un.ajouter({1, 2, 3});
  ReechantillonnerPolyligne(un, 1.0f);
  EXPECT_EQ(un.Count(), 1);
  t_polygone_3d vide;
  ReechantillonnerPolyligne(vide, 1.0f);
  EXPECT_EQ(vide.Count(), 0);
}

// ---- Junctions, battens and merging on a leech of 11 points, 1 apart.

t_polygone_3d chute() { return droite({0, 0, 0}, {0, 10, 0}, 10); }

// The plane z = 0 over the square [-1, 11] x [-1, 11].
t_contour_zone contourPlan() {
  t_polygone_3d coins, poly;
  // The corners run counterclockwise. The outline and the corner list are the same here, so the
  // indices that tie corners to outline points are simply 0 to 4, the closing point included.
  for (const t_vect3& p : {t_vect3{-1, -1, 0}, t_vect3{11, -1, 0}, t_vect3{11, 11, 0}, t_vect3{-1, 11, 0}}) {
    coins.ajouter(p);
    poly.ajouter(p);
  }
  coins.ajouter(coins[0]);
  poly.ajouter(poly[0]);
  t_liste_indice indices;
  for (int i = 0; i < 5; ++i) indices.ajouter(i);
  return t_contour_zone(coins, poly, indices);
}

// One row of the table: faire acts on a fresh leech, and may fill p_autres with lines of its own.
// The points and drapeaux are then compared with the leech, so both must have the same length.
struct CasJonction {
  const char* nom;
  std::function<void(t_ligneReseau& p_ligne, std::vector<t_ligneReseau>& p_autres)> faire;
  std::vector<t_vect3> points;  // the line afterwards
  std::vector<bool> drapeaux;
};

std::vector<t_vect3> colonne(std::initializer_list<float> ys, float x = 0) {
  std::vector<t_vect3> r;
  for (float y : ys) r.push_back({x, y, 0});
  return r;
}

std::vector<bool> drapeauxAux(int n, std::initializer_list<int> vrais) {
  std::vector<bool> r(static_cast<std::size_t>(n), false);
  for (int i : vrais) r[static_cast<std::size_t>(i)] = true;
  return r;
}

TEST(LignesReseau, JunctionBattenAndMergeCases) {
  // P is captured by value because the action runs long after the call that made it has returned.
  const auto inserer = [](t_vect3 P) {
    return [P](t_ligneReseau& l, std::vector<t_ligneReseau>&) { InsererPointSurLigne(l, kHaut, P); };
  };
  const auto toutes = colonne({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  // The merge takes a squared distance. With l = 1 the limit is 0.04, points closer than 0.2; with
  // l = 6 it is 1.44, closer than 1.2, so of points 1 apart every second one goes, while the
  // flagged end stays.
  const auto fusion = [](float l) { return (l / 5) * (l / 5); };
  const CasJonction cas[] = {
      {"an end on an inner vertex: a flagged duplicate before it",
       inserer({0, 5, 0}),
       colonne({0, 1, 2, 3, 4, 5, 5, 6, 7, 8, 9, 10}),
       drapeauxAux(12, {0, 5, 11})},
      {"then merging keeps the flagged one alone",
       [&](t_ligneReseau& l, std::vector<t_ligneReseau>&) {
         InsererPointSurLigne(l, kHaut, {0, 5, 0});
         // Of two points at one place the flagged one is kept, whatever the order, since a
         // junction lost here would detach the line that ends on it.
         FusionnerPointsProches(l, fusion(1.0f));
       },
       toutes,
       drapeauxAux(11, {0, 5, 10})},
      {"an end on the first vertex: nothing behind index 0", inserer({0, 0, 0}), toutes, drapeauxAux(11, {0, 10})},
      {"an end on the last vertex: a duplicate behind it, which merging takes back",
       [&](t_ligneReseau& l, std::vector<t_ligneReseau>&) {
         // The insertion reports success although the place is already a vertex; the duplicate it
         // makes is then removed by the merge, and the flagged end remains.
         EXPECT_TRUE(InsererPointSurLigne(l, kHaut, {0, 10, 0}));
         FusionnerPointsProches(l, fusion(1.0f));
       },
       toutes,
       drapeauxAux(11, {0, 10})},
      {"past the last vertex: nothing", inserer({0, 10.5f, 0}), toutes, drapeauxAux(11, {0, 10})},
      {"within chord / 300 of a segment: inserted in it",
       inserer({0.02f, 3.4f, 0}),
       [] {
         auto r = colonne({0, 1, 2, 3, 3.4f, 4, 5, 6, 7, 8, 9, 10});
         // The line takes the given point itself, not its foot on the segment, so it bends by 0.02
         // to meet it. The limit is 10 / 300 = 0.033, which lets 0.02 in and keeps 0.05 out.
         r[4].x = 0.02f;
         return r;
       }(),
       drapeauxAux(12, {0, 4, 11})},
      {"farther than chord / 300: nothing", inserer({0.05f, 3.4f, 0}), toutes, drapeauxAux(11, {0, 10})},
      {"a batten along the line takes its points between its ends",
       [](t_ligneReseau& l, std::vector<t_ligneReseau>& autres) {
         autres.push_back(ligne(droite({0.0004f, 2.5f, 0}, {0, 7.5f, 0}, 3)));
         // The result is an index into the list given, or -1. The tolerance is 10 / 2500 = 0.004,
         // ten times the offset of 0.0004 here and just below the 0.005 of the refused batten
         // further down.
         ASSERT_EQ(TrouverLigneSupportLatte(autres[0].points, {l}, 10.0f / 2500), 0);
         ReporterLatteSurLigne(l, autres[0], normalePlan);
         // The batten gives up its own inner points for those of the line: 2.5, 3, 4, 5, 6, 7 and
         // 7.5. Both lines then have the same vertices between the batten's ends.
         EXPECT_EQ(autres[0].points.Count(), 7);
         EXPECT_EQ(jonctions(autres[0]), drapeauxAux(7, {0, 6}));
         EXPECT_EQ(autres[0].points[0].x, 0.0004f);
         EXPECT_EQ(autres[0].points[6], (t_vect3{0, 7.5f, 0}));
       },
       [] {
         auto r = colonne({0, 1, 2, 2.5f, 3, 4, 5, 6, 7, 7.5f, 8, 9, 10});
         r[3].x = 0.0004f;
         return r;
       }(),
       drapeauxAux(13, {0, 3, 9, 12})},
      {"a batten laid backwards walks the line down",
       [](t_ligneReseau& l, std::vector<t_ligneReseau>& autres) {
         // The far end misses the vertex at 3 by less than a millionth. It is moved onto it, so
         // the line gets no sliver of a segment, and no new point or flag either.
         autres.push_back(ligne(droite({0, 6, 0}, {0, 3.0000005f, 0}, 2)));
         ReporterLatteSurLigne(l, autres[0], normalePlan);
         EXPECT_EQ(autres[0].points.Count(), 4);
         EXPECT_EQ(autres[0].points[0], (t_vect3{0, 6, 0}));
         EXPECT_EQ(autres[0].points[3], (t_vect3{0, 3, 0}));  // moved onto the vertex
       },
       toutes,
       drapeauxAux(11, {0, 10})},
      {"a batten farther than the tolerance is carried by no line",
       [](t_ligneReseau& l, std::vector<t_ligneReseau>& autres) {
         autres.push_back(ligne(droite({0.005f, 2.5f, 0}, {0, 7.5f, 0}, 3)));
         EXPECT_EQ(TrouverLigneSupportLatte(autres[0].points, {l}, 10.0f / 2500), -1);
       },
       toutes,
       drapeauxAux(11, {0, 10})},
      {"a batten across two seams gets two flagged crossings",
       [](t_ligneReseau& l, std::vector<t_ligneReseau>& autres) {
         t_ligneReseau latte = ligne(droite({-0.5f, 3.5f, 0}, {4, 3.5f, 0}, 3));
         t_ligneReseau seconde = ligne(droite({2.2f, 0, 0}, {2.2f, 8, 0}, 4));
         t_contour_zone contour = contourPlan();
         EXPECT_EQ(InsererCroisements(l, latte, contour, normalePlan), 1);
         EXPECT_EQ(InsererCroisements(seconde, latte, contour, normalePlan), 1);
         // The batten starts with points at x = -0.5, 1, 2.5 and 4. The crossings at 0 and 2.2
         // fall in its first two segments, which gives -0.5, 0, 1, 2.2, 2.5, 4 and puts the new
         // flags at 1 and 3.
         EXPECT_EQ(latte.points.Count(), 6);
         EXPECT_EQ(jonctions(latte), drapeauxAux(6, {0, 1, 3, 5}));
         EXPECT_TRUE(estSommet(latte, {0, 3.5f, 0}));
         EXPECT_TRUE(estSommet(latte, {2.2f, 3.5f, 0}));
         EXPECT_TRUE(estSommet(seconde, {2.2f, 3.5f, 0}));
         autres.push_back(latte);
       },
       colonne({0, 1, 2, 3, 3.5f, 4, 5, 6, 7, 8, 9, 10}),
       drapeauxAux(12, {0, 4, 11})},
      {"a crossing at a line's end is not one",
       [](t_ligneReseau& l, std::vector<t_ligneReseau>&) {
         // The batten starts exactly on the leech. Such a meeting is an end to be put on a line,
         // the work of InsererPointSurLigne, so it must not be counted again as a crossing.
         t_ligneReseau latte = ligne(droite({0, 3.5f, 0}, {4, 3.5f, 0}, 3));
         t_contour_zone contour = contourPlan();
         EXPECT_EQ(InsererCroisements(l, latte, contour, normalePlan), 0);
       },
       toutes,
       drapeauxAux(11, {0, 10})},
      {"two flagged points closer than l / 5 both stay",
       [&](t_ligneReseau& l, std::vector<t_ligneReseau>&) {
         InsererPointSurLigne(l, kHaut, {0, 4.3f, 0});
         InsererPointSurLigne(l, kHaut, {0, 4.4f, 0});
         // The two junctions are 0.1 apart, under the limit of 0.2, yet neither may go, because
         // each may be the end of a different line.
         FusionnerPointsProches(l, fusion(1.0f));
       },
       colonne({0, 1, 2, 3, 4, 4.3f, 4.4f, 5, 6, 7, 8, 9, 10}),
       drapeauxAux(13, {0, 5, 6, 12})},
      {"unless within sqrt(1e-7)",
       [&](t_ligneReseau& l, std::vector<t_ligneReseau>&) {
         InsererPointSurLigne(l, kHaut, {0, 4.3f, 0});
         // At 0.0001 apart the points are within sqrt(1e-7) = 0.000316 and count as one junction;
         // the first is kept.
         InsererPointSurLigne(l, kHaut, {0, 4.3001f, 0});
         FusionnerPointsProches(l, fusion(1.0f));
       },
       colonne({0, 1, 2, 3, 4, 4.3f, 5, 6, 7, 8, 9, 10}),
       drapeauxAux(12, {0, 5, 11})},
      {"unflagged neighbours: the second goes",
       [&](t_ligneReseau& l, std::vector<t_ligneReseau>&) { FusionnerPointsProches(l, fusion(6.0f)); },
       colonne({0, 2, 4, 6, 8, 10}),
       drapeauxAux(6, {0, 5})},
  };
  for (const CasJonction& c : cas) {
    SCOPED_TRACE(c.nom);
    t_ligneReseau l = ligne(chute());
    std::vector<t_ligneReseau> autres;
    c.faire(l, autres);
    // Must stop the case on a wrong count, as the loop below indexes both lists together.
    ASSERT_EQ(l.points.Count(), static_cast<int>(c.points.size()));
    // Points, normals and flags are parallel lists: each insertion or merge has to change all
    // three at the same index.
    ASSERT_EQ(l.normales.Count(), l.points.Count());
    for (int i = 0; i < l.points.Count(); ++i) {
      EXPECT_NEAR(l.points[i].x, c.points[static_cast<std::size_t>(i)].x, 1e-6f) << i;
      EXPECT_NEAR(l.points[i].y, c.points[static_cast<std::size_t>(i)].y, 1e-5f) << i;
    }
    EXPECT_EQ(jonctions(l), c.drapeaux);
  }
}

TEST(LignesReseau, ALineOfTwoPointsIsNeverMergedBelowTwo) {
  t_ligneReseau l = ligne(droite({0, 0, 0}, {0, 0.01f, 0}, 1));
  // The limit is far beyond the line's length, so only the rule that both ends stay prevents it
  // from shrinking to one point. With three points, the middle one goes.
  FusionnerPointsProches(l, 1.0f);
  EXPECT_EQ(l.points.Count(), 2);
  t_ligneReseau trois = ligne(droite({0, 0, 0}, {0, 0.01f, 0}, 2));
  FusionnerPointsProches(trois, 1.0f);
  EXPECT_EQ(trois.points.Count(), 2);
  EXPECT_EQ(jonctions(trois), (std::vector<bool>{true, true}));
}

// Two zigzags crossing each other several times, some crossings on one
// segment of A: every crossing becomes one vertex of both, in order along
// each line, at one 3D point.
TEST(InsererCroisements, SeveralCrossingsOnOneSegmentStayInOrder) {
  t_ligneReseau A = ligne(droite({0, 5, 0}, {10, 5, 0}, 1));  // one long segment
  t_polygone_3d zig;
  // The zigzag goes between y = 3 and y = 7 and steps 1 in x from 0.5, so it crosses y = 5 at the
  // middle of each segment, at x = 1 to 8.
  for (int i = 0; i <= 8; ++i) zig.ajouter({0.5f + static_cast<float>(i), i % 2 ? 7.0f : 3.0f, 1.0f});
  t_ligneReseau B = ligne(zig);
  t_contour_zone contour = contourPlan();
  EXPECT_EQ(InsererCroisements(A, B, contour, normalePlan), 8);
  ASSERT_EQ(A.points.Count(), 10);
  for (int i = 0; i + 1 < A.points.Count(); ++i) EXPECT_LT(A.points[i].x, A.points[i + 1].x) << i;
  // A lies at z = 0 and B at z = 1, so each common point is at 0.5. If a later crossing were
  // computed on segments already bent by the earlier ones, its height would drift away from 0.5.
  EXPECT_NEAR(A.points[1].z, 0.5f, 1e-5f);  // halfway, on the segments as they were
  for (int i = 1; i <= 8; ++i) {
    EXPECT_NEAR(A.points[i].x, static_cast<float>(i), 1e-5f);
    // Both lines must hold the same 3D point, not merely meet in the plane, or they would part in
    // height.
    EXPECT_TRUE(estSommet(B, A.points[i])) << i;
    EXPECT_TRUE(A.jonctions[i]);
  }
  // The 9 points of the zigzag plus one per crossing; A goes likewise from 2 points to 10.
  EXPECT_EQ(B.points.Count(), 17);
}

TEST(PointCroisement3d, ASegmentOfNoLengthInThePlaneGivesTheOthersPoint) {
  t_polygone_3d A = droite({0, 0, 0}, {2, 0, 0}, 1);
  t_polygone_3d B;
  B.ajouter({1, 0, 1});
  // Both ends project to (1, 0), so the position of the crossing along this segment cannot be
  // found by dividing by its length in the plane, which is zero.
  B.ajouter({1, 0, 3});  // vertical: a point in the plane
  t_polygone_2d A2, B2;
  A2.Ajouter({0, 0});
  A2.Ajouter({2, 0});
  B2.Ajouter({1, 0});
  B2.Ajouter({1, 0});
  // Only A can be measured here: (1, 0) is halfway along it, giving (1, 0, 0). An average with a
  // point of B would have lifted z off 0.
  const t_vect3 P = PointCroisement3d(A, A2, 0, B, B2, 0, {1, 0});
  EXPECT_EQ(P, (t_vect3{1, 0, 0}));
  // When neither segment has a length in the plane, the start of the first one is returned, here
  // (1, 0, 1), and still no division by zero takes place.
  const t_vect3 Q = PointCroisement3d(B, B2, 0, B, B2, 0, {1, 0});
  EXPECT_EQ(Q, (t_vect3{1, 0, 1}));
}

}  // namespace Unit_LignesReseauTest
