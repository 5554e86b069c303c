/*
 * Runs the panel operations that reshape a stretch of outline or draw a line beside it, and
 * compares the resulting points with positions worked out by hand or with distances to the former
 * edges. A test builds a panel from plain coordinates, names the stretch by outline indices, calls
 * the operation and reads the points back. Outline points come first in the list and traces
 * follow, so checks on traces start at the outline's size. Several shapes are tried turning both
 * ways, because the side an offset falls on depends on the sense. The last test gives up exact
 * positions and asks random outlines for finite coordinates.
 */
#include "panels/panel/qb_laizes.h"

#include "geometry/vectors/VectorMath.h"
#include "panels/tests/PanelsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

t_ImageBase panneau(const std::vector<t_vect2>& p_contour) {
  t_ImageBase p;
  ajouterContour(p, p_contour);
  return p;
}

// Vertex 0 lies at (r, 0) and the others follow at equal angles. With p_trigo false y is negated,
// so indices keep their meaning while the sense reverses: for n = 12 and r = 100, vertex 3 is (0,
// 100) one way and (0, -100) the other.
std::vector<t_vect2> polygoneRegulier(int n, float r, bool p_trigo) {
  std::vector<t_vect2> p;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * kPi * k / n;
    p.push_back({static_cast<float>(r * std::cos(a)), static_cast<float>((p_trigo ? 1 : -1) * r * std::sin(a))});
  }
  return p;
}

// Mirror image about the x axis: the same shape turning the other way.
std::vector<t_vect2> miroir(std::vector<t_vect2> p) {
  for (t_vect2& q : p) q.y = -q.y;
  return p;
}

// Distance from P to the line through A and B.
float distanceDroite(const t_vect2& P, const t_vect2& A, const t_vect2& B) {
  // The line has no ends, so a point beyond A or B still measures zero when it is in line with
  // them. Dropping the sign also drops the side, which is why callers check inside or outside
  // separately.
  return std::fabs(distanceSigneePointDroite2d(P, A, B));
}

// An operation on the stretch i1 -> i2 (through idMid) of an outline and
// the positions expected after it.
struct CasTroncon {
  const char* nom;
  std::vector<t_vect2> contour;
  int i1;
  int i2;
  // Tells which of the two ways round joins i1 to i2. It may equal an end when no vertex lies
  // between them, as in 0 -> 1 through 0.
  int idMid;
  std::vector<t_vect2> attendu;
};

// The expected outline is reflected like the input, so a clockwise case needs no positions of its
// own: the operation has to commute with the mirror.
std::vector<t_vect2> miroirAttendu(std::vector<t_vect2> p) { return miroir(std::move(p)); }

}  // namespace

// ---------------------------------------------------------------------------
// Hems

TEST(qb_laizesOurletsTest, AHemMovesOneEdgeOfARectangleOutAndKeepsTheFoldLine) {
  // The rectangle turning either way; the hem goes on its bottom edge, out
  // of the panel (y < 0) in both cases.
  const CasTroncon cas[] = {
      {"counter-clockwise",
       {{0, 0}, {100, 0}, {100, 50}, {0, 50}},
       0,
       1,
       0,
       {{0, 0}, {0, -5}, {100, -5}, {100, 0}, {100, 50}, {0, 50}}},
      {"clockwise, across the start of the list",
       {{0, 0}, {0, 50}, {100, 50}, {100, 0}},
       3,
       0,
       3,
       {{0, -5}, {0, 0}, {0, 50}, {100, 50}, {100, 0}, {100, -5}}},
  };
  for (const CasTroncon& c : cas) {
    // The outline must come out the same with or without the fold line, which is added after it
    // and shifts no outline index.
    for (const bool avecTrace : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.nom << (avecTrace ? ", with the fold line" : ""));
      t_ImageBase p = panneau(c.contour);
      p.PoserOurlet(5, c.i1, c.i2, c.idMid, nullptr, "ourlet", avecTrace);
      std::vector<t_pointAttendu> attendu;
      for (const t_vect2& q : c.attendu) attendu.push_back(pointContour(q.x, q.y));
      if (avecTrace) {
        const t_vect2 a = c.contour[static_cast<std::size_t>(c.i1)];
        const t_vect2 b = c.contour[static_cast<std::size_t>(c.i2)];
        // The fold line joins the former places of i1 and i2, read from the outline as it was
        // before the hem. The flag on the second point marks the end of the line.
        attendu.push_back(pointTrace(a.x, a.y));
        attendu.push_back(pointTrace(b.x, b.y, true));
      }
      attendrePoints(p, 0, attendu);
      if (avecTrace) {
        EXPECT_EQ(p.get_point(7).ElemIdent.texte(), "ourlet");
      }
    }
  }
}

TEST(qb_laizesOurletsTest, AHemKeepsEveryStoredIndexOnItsPoint) {
  // Counter-clockwise rectangle with a trace after it; the hem on the edge
  // 1 -> 2 inserts S at 2 and F at 3.
  t_ImageBase p = panneau({{0, 0}, {100, 0}, {100, 50}, {0, 50}});
  p.Ajoute(kTipeTrace, kModeSimple, 10, 10);
  p.Ajoute(kTipeTrace, kModeFinLigne, 20, 10);
  // Two points go in after index 1, so an outline index up to 1 stays and one from 2 on gains 2.
  // The corners 1, 2, 3, 0 must become 1, 4, 5, 0.
  t_indice_points_coutures c;
  c.point1_bas = 1;
  c.point2_bas = 2;
  c.point1_haut = 3;
  c.point2_haut = 0;
  c.pointmid_bas = 2;
  c.pointmid_haut = 3;
  p.Setpoints_coutures(c);
  p.SetIdDroitFil1(0);
  p.SetIdDroitFil2(2);
  p.SetIdDroitFil3(4);  // a trace point: past the enlarged outline, it goes to 0
  // -1 stands for no point and must pass through unshifted.
  p.SetIdDroitFil4(-1);
  p.SetindicePosMarquage(3);
  p.SetindiceDirMarquage(1);
  p.ind_pt_select().ajouter(2);
  p.ind_pt_select().ajouter(0);
  // The caller's own list is rewritten in place, entry by entry. It is filled in descending order
  // to show that the order is kept: 3, 2, 1, 0 becomes 5, 4, 1, 0.
  t_liste_indice suivis;
  for (const int i : {3, 2, 1, 0}) suivis.ajouter(i);

  p.PoserOurlet(5, 1, 2, 1, &suivis, "", false);

  // The hem moves the right edge from x = 100 to x = 105. Its former corners stay in the outline
  // on either side of S and F, and the trace keeps its coordinates while its indices go from 4 and
  // 5 to 6 and 7.
  attendrePositions(p, {{0, 0}, {100, 0}, {105, 0}, {105, 50}, {100, 50}, {0, 50}, {10, 10}, {20, 10}});
  const t_indice_points_coutures& r = p.points_coutures();
  EXPECT_EQ(r.point1_bas, 1);
  EXPECT_EQ(r.point2_bas, 4);
  EXPECT_EQ(r.point1_haut, 5);
  EXPECT_EQ(r.point2_haut, 0);
  EXPECT_EQ(r.pointmid_bas, 4);
  EXPECT_EQ(r.pointmid_haut, 5);
  EXPECT_EQ(p.IdDroitFil1(), 0);
  EXPECT_EQ(p.IdDroitFil2(), 4);
  EXPECT_EQ(p.IdDroitFil3(), 0);
  EXPECT_EQ(p.IdDroitFil4(), -1);
  EXPECT_EQ(p.indicePosMarquage(), 5);
  EXPECT_EQ(p.indiceDirMarquage(), 1);
  EXPECT_EQ(p.indicePosMarquage2(), -1);
  EXPECT_EQ(p.ind_pt_select().GET_element(0), 4);
  EXPECT_EQ(p.ind_pt_select().GET_element(1), 0);
  const int attendus[] = {5, 4, 1, 0};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(suivis.GET_element(k), attendus[k]) << k;
}

TEST(qb_laizesOurletsTest, AHemAlongThreeEdgesOfARegularPolygonKeepsItsWidthFromEveryFormerEdge) {
  constexpr float w = 5;
  for (const bool trigo : {true, false}) {
    SCOPED_TRACE(trigo ? "counter-clockwise" : "clockwise");
    const std::vector<t_vect2> P = polygoneRegulier(12, 100, trigo);
    t_ImageBase p = panneau(P);
    // The stretch covers edges 2-3, 3-4 and 4-5. Its ends stay and gain S and F, while the inner
    // vertices 3 and 4 are moved rather than doubled, so 12 points become 14.
    p.PoserOurlet(w, 2, 5, 3, nullptr, "", false);
    // 0 1 2 S 3' 4' F 5 .. 11
    ASSERT_EQ(p.Count(), 14);
    const t_vect2 S = p.get_XY(3);
    const t_vect2 F = p.get_XY(6);
    // The former outline, closed so that the inside test has its last edge. It is built from P
    // because the panel no longer holds that shape.
    t_polygone_2d avant(P);
    avant.fermer();
    EXPECT_FALSE(avant.est_interieur(S)) << "out of the panel";
    EXPECT_FALSE(avant.est_interieur(F));
    // Former vertices outside the hem must not move: 0 to 2 keep their index, and 5 to 11 are
    // found two places further on.
    for (int k = 0; k <= 2; ++k) EXPECT_NEAR(distance2d(p.get_XY(k), P[k]), 0, 1e-4) << k;
    for (int k = 5; k < 12; ++k) EXPECT_NEAR(distance2d(p.get_XY(k + 2), P[k]), 0, 1e-4) << k;
    // S is where the line through 1 and 2 meets the line w outside edge 2-3. The two edges turn by
    // 30 degrees, so S lies 5 / sin(30) = 10 beyond vertex 2.
    EXPECT_NEAR(distanceDroite(S, P[1], P[2]), 0, 1e-3) << "S on the edge before the hem";
    EXPECT_NEAR(distanceDroite(S, P[2], P[3]), w, 1e-3);
    EXPECT_NEAR(distanceDroite(F, P[5], P[6]), 0, 1e-3) << "F on the edge after the hem";
    EXPECT_NEAR(distanceDroite(F, P[4], P[5]), w, 1e-3);
    // An inner vertex goes to the crossing of its two shifted edges, about 5 / cos(15) = 5.18 from
    // its old place. Moving it by just w would leave the hem too narrow along both edges.
    for (int k = 3; k <= 4; ++k) {
      const t_vect2 q = p.get_XY(k + 1);
      EXPECT_NEAR(distanceDroite(q, P[k - 1], P[k]), w, 1e-3) << k;
      EXPECT_NEAR(distanceDroite(q, P[k], P[k + 1]), w, 1e-3) << k;
      EXPECT_FALSE(avant.est_interieur(q)) << "out of the panel";
    }
  }
}

TEST(qb_laizesOurletsTest, AHemWhoseEndsLieOnStraightRunsStillGoesOut) {
  // The hem's ends are vertices where the outline runs straight on, so they
  // move square to the edge; the second panel's hem is short beside its long
  // neighbouring edges, which it runs in line with.
  const std::vector<t_vect2> milieu = {{0, 0}, {30, 0}, {70, 0}, {100, 0}, {100, 50}, {0, 50}};
  // The neighbouring edges are parallel to the shifted hem line and never cross it, so S and F
  // cannot come from an intersection. They sit straight below their ends, at (30, -5) and (70,
  // -5).
  const std::vector<t_vect2> milieuHem = {{0, 0}, {30, 0}, {30, -5}, {70, -5}, {70, 0}, {100, 0}, {100, 50}, {0, 50}};
  // A hem 10 long between edges of 100 and 90. Its direction must still come from the hem's own
  // edge, however small that is beside the others.
  const std::vector<t_vect2> court = {{0, 0}, {100, 0}, {110, 0}, {200, 0}, {200, 50}, {0, 50}};
  const std::vector<t_vect2> courtHem = {{0, 0},   {100, 0}, {100, -5}, {110, -5},
                                         {110, 0}, {200, 0}, {200, 50}, {0, 50}};
  const CasTroncon cas[] = {
      {"middle of an edge, counter-clockwise", milieu, 1, 2, 1, milieuHem},
      {"middle of an edge, clockwise", miroir(milieu), 1, 2, 1, miroirAttendu(milieuHem)},
      {"short hem in line with its neighbours", court, 1, 2, 1, courtHem},
      {"short hem in line with its neighbours, clockwise", miroir(court), 1, 2, 1, miroirAttendu(courtHem)},
  };
  for (const CasTroncon& c : cas) {
    SCOPED_TRACE(c.nom);
    t_ImageBase p = panneau(c.contour);
    p.PoserOurlet(5, c.i1, c.i2, c.idMid, nullptr, "", false);
    attendrePositions(p, c.attendu);
  }
}

TEST(qb_laizesOurletsTest, ADegenerateHemOrContourTraceChangesNothingAndABadIndexThrows) {
  const std::vector<t_vect2> rectangle = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
  {
    t_ImageBase p = panneau(rectangle);
    // Equal ends leave a stretch without length. Even with the fold line asked for, no point is
    // added.
    p.PoserOurlet(5, 2, 2, 2, nullptr, "", true);
    p.PoserTraceContour(5, 1, 1, 1, nullptr, "");
    attendrePositions(p, rectangle);
  }
  {
    t_ImageBase vide;
    t_liste_indice suivis;
    suivis.ajouter(3);
    // On an empty panel the calls return quietly instead of throwing, although 0 and 1 are no
    // valid indices there, and the followed index keeps its value.
    vide.PoserOurlet(5, 0, 1, 0, &suivis, "", true);
    vide.PoserTraceContour(5, 0, 1, 0, nullptr, "");
    EXPECT_EQ(vide.Count(), 0);
    EXPECT_EQ(suivis.GET_element(0), 3);
  }
  // -1 lies below the range, 4 is a point of the panel but belongs to the trace, and 7 is beyond
  // its six points.
  for (const int mauvais : {-1, 4, 7}) {
    SCOPED_TRACE(mauvais);
    t_ImageBase p = panneau(rectangle);
    p.Ajoute(kTipeTrace, kModeSimple, 10, 10);  // not an outline index either
    p.Ajoute(kTipeTrace, kModeFinLigne, 20, 10);
    EXPECT_THROW(p.PoserOurlet(5, 0, mauvais, 0, nullptr, "", true), std::out_of_range);
    EXPECT_THROW(p.PoserOurlet(5, 0, 1, mauvais, nullptr, "", true), std::out_of_range);
    EXPECT_THROW(p.PoserTraceContour(5, mauvais, 1, 0, nullptr, ""), std::out_of_range);
    EXPECT_THROW(p.PoserRecou(5, 0, mauvais, false, 0, false, false), std::out_of_range);
    // The overlap trace also takes the outline's closing index, 4.
    EXPECT_THROW(p.PoserTraceRecouSpeciale(5, mauvais == 4 ? 5 : mauvais, 1, false, 0, "", false), std::out_of_range);
    // Indices are checked before anything is inserted: after five refused calls the same panel
    // still has its four corners and two trace points.
    EXPECT_EQ(p.Count(), 6);
    attendrePositions(p, {{0, 0}, {100, 0}, {100, 50}, {0, 50}, {10, 10}, {20, 10}});
  }
}

// ---------------------------------------------------------------------------
// Contour traces

TEST(qb_laizesOurletsTest, AContourTraceRunsInsideTheStretchAndStopsAtTheOutline) {
  const std::vector<t_vect2> trigo = {{0, 0}, {1000, 0}, {1000, 500}, {0, 500}};
  // The trace lies 10 inside the stretch, and its ends run on to the neighbouring edges at x = 0
  // and x = 1000. With two edges the shifted lines meet at (990, 10). Giving the edge as 1 -> 0
  // yields the same points in the same order, so the direction of the arguments does not reverse
  // the trace.
  const CasTroncon cas[] = {
      {"one edge", trigo, 0, 1, 0, {{0, 10}, {1000, 10}}},
      {"one edge given from its end", trigo, 1, 0, 1, {{0, 10}, {1000, 10}}},
      {"two edges", trigo, 0, 2, 1, {{0, 10}, {990, 10}, {990, 500}}},
      {"one edge, clockwise", miroir(trigo), 0, 1, 0, {{0, -10}, {1000, -10}}},
      {"two edges, clockwise", miroir(trigo), 0, 2, 1, {{0, -10}, {990, -10}, {990, -500}}},
  };
  for (const CasTroncon& c : cas) {
    SCOPED_TRACE(c.nom);
    t_ImageBase p = panneau(c.contour);
    p.PoserTraceContour(10, c.i1, c.i2, c.idMid, nullptr, "contour");
    std::vector<t_pointAttendu> attendu;
    for (std::size_t k = 0; k < c.attendu.size(); ++k) {
      // The last point alone carries the end-of-line mode; without it a trace added later would
      // join this one.
      attendu.push_back(pointTrace(c.attendu[k].x, c.attendu[k].y, k + 1 == c.attendu.size()));
    }
    attendrePoints(p, 4, attendu, 1e-3f);
    EXPECT_EQ(p.get_point(4).ElemIdent.texte(), "contour");
  }
}

// ---------------------------------------------------------------------------
// Overlaps

TEST(qb_laizesOurletsTest, AnOverlapMovesTheStretchAlongItsNeighbouringEdges) {
  const std::vector<t_vect2> rectangle = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
  // The same rectangle with its first corner repeated at index 4, so 0 and 4 are two indices for
  // one place.
  const std::vector<t_vect2> ferme = {{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}};
  struct Cas {
    const char* nom;
    std::vector<t_vect2> contour;
    int i1;
    int i2;
    // When true the former end points stay in the outline and the moved stretch goes between them,
    // so the outline grows by two points; otherwise the ends themselves are moved.
    bool coins;
    std::vector<t_pointAttendu> attendu;
  };
  // A positive width moves the stretch to the left of the way from i1 to i2. Going down the right
  // edge, left is +x and 100 becomes 105. In the last case the way up gives 95 and the way back
  // down 105; these two lines are parallel, so the point (100, 50) between them has no crossing to
  // go to and stays.
  const Cas cas[] = {
      {"right edge, travelled downwards",
       rectangle,
       2,
       1,
       false,
       {pointContour(0, 0), pointContour(105, 0), pointContour(105, 50), pointContour(0, 50), pointTrace(100, 0),
        pointTrace(100, 50, true)}},
      {"with corners",
       rectangle,
       2,
       1,
       true,
       {pointContour(0, 0),
        pointContour(100, 0),
        {kTipeContour, kModeDebutArc, 105, 0},
        pointContour(105, 50),
        pointContour(100, 50),
        pointContour(0, 50),
        pointTrace(100, 0),
        pointTrace(100, 50, true)}},
      {"two edges, the last outline point moving square",
       rectangle,
       3,
       1,
       false,
       {pointContour(0, 0), pointContour(105, 0), pointContour(105, 55), pointContour(0, 55), pointTrace(100, 0),
        pointTrace(100, 50), pointTrace(0, 50, true)}},
      {"ending on 0 that repeats the last point",
       ferme,
       3,
       0,
       false,
       {pointContour(0, 0), pointContour(100, 0), pointContour(100, 50), pointContour(5, 50), pointContour(5, 0),
        pointTrace(0, 50), pointTrace(0, 0, true)}},
      {"an inner point where the outline turns back stays",
       {{0, 0}, {100, 0}, {100, 50}, {100, 20}, {0, 20}},
       1,
       3,
       false,
       {pointContour(0, 0), pointContour(95, 0), pointContour(100, 50), pointContour(105, 20), pointContour(0, 20),
        pointTrace(100, 0), pointTrace(100, 50), pointTrace(100, 20, true)}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_ImageBase p = panneau(c.contour);
    p.PoserRecou(5, c.i1, c.i2, c.coins, 0, true, true);
    // The trace keeps the stretch's former places and follows increasing outline indices,
    // whichever way the stretch was travelled: 2 -> 1 still lists (100, 0) before (100, 50).
    attendrePoints(p, 0, c.attendu);
  }
}

TEST(qb_laizesOurletsTest, AnOverlapWithEqualEndsChangesNothing) {
  const std::vector<t_vect2> ferme = {{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}};
  // 4 and 0 differ as numbers but name the same place on this outline, so that stretch counts as
  // empty just like 2 -> 2.
  for (const auto& [i1, i2] : {std::pair{2, 2}, std::pair{4, 0}}) {
    SCOPED_TRACE(testing::Message() << i1 << " -> " << i2);
    t_ImageBase p = panneau(ferme);
    p.PoserRecou(5, i1, i2, true, 0, true, true);
    p.PoserTraceRecouSpeciale(5, i1, i1, false, i1, "", true);
    attendrePositions(p, ferme);
  }
  t_ImageBase p = panneau(ferme);
  // The stretch is a real one here; it is the width, too small to set a line apart from the
  // outline, that makes the call add nothing.
  p.PoserTraceRecouSpeciale(1e-9f, 0, 2, false, 1, "", true);
  attendrePositions(p, ferme);
}

TEST(qb_laizesOurletsTest, AnOverlapTraceKeepsItsWidthInsideTheStretchAndReachesTheOutline) {
  constexpr float R = 5;
  const std::vector<t_vect2> P = polygoneRegulier(16, 100, true);
  struct Cas {
    const char* nom;
    int i1;
    int i2;
    // An index strictly between the ends selects the way that holds it. When it equals an end the
    // shorter way is taken: from 6 to 2 that is four edges rather than twelve.
    int param;
    std::vector<int> sommets;  // the stretch, in travel order
  };
  const Cas cas[] = {
      {"the way holding the middle", 2, 6, 4, {2, 3, 4, 5, 6}},
      {"the other way round", 2, 6, 10, {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2}},
      {"from an end, the shorter way", 6, 2, 6, {2, 3, 4, 5, 6}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_ImageBase p = panneau(P);
    const t_polygone_2d C = p.GetPolyContourType1Mode1(nullptr);
    p.PoserTraceRecouSpeciale(R, c.i1, c.i2, false, c.param, "recou", false);
    // The first case has five vertices and gives 16 + 5 + 2 = 23 points; the long way round has
    // thirteen and gives 31.
    const int n = static_cast<int>(c.sommets.size());
    // The offsets of the stretch's points and one outline point at each end.
    ASSERT_EQ(p.Count(), 16 + n + 2);
    for (int k = 16; k < p.Count(); ++k) {
      EXPECT_EQ(p.get_point(k).Tipe, kTipeTrace);
      EXPECT_EQ(p.get_point(k).Mode, k + 1 == p.Count() ? kModeFinLigne : kModeSimple);
    }
    EXPECT_TRUE(C.PointIsOnPolygone(p.get_XY(16), 1e-3f));
    EXPECT_TRUE(C.PointIsOnPolygone(p.get_XY(p.Count() - 1), 1e-3f));
    for (int j = 0; j < n; ++j) {
      // Index 16 holds the point where the trace reaches the outline, so the offset of the
      // stretch's first vertex is at 17.
      const t_vect2 q = p.get_XY(17 + j);
      const t_vect2 A = P[static_cast<std::size_t>(c.sommets[static_cast<std::size_t>(j)])];
      // At the stretch's ends only one edge belongs to it, so the width is not checked against the
      // edge outside.
      if (j > 0) {
        const t_vect2 B = P[static_cast<std::size_t>(c.sommets[static_cast<std::size_t>(j - 1)])];
        EXPECT_NEAR(distanceDroite(q, A, B), R, 1e-3) << j;
      }
      if (j + 1 < n) {
        const t_vect2 B = P[static_cast<std::size_t>(c.sommets[static_cast<std::size_t>(j + 1)])];
        EXPECT_NEAR(distanceDroite(q, A, B), R, 1e-3) << j;
      }
      // The distances above would also accept an offset on the outer side. An inner vertex goes to
      // a radius of 100 - 5 / cos(11.25), about 94.9, against 105.1 outside.
      EXPECT_LT(normeVect2(q), 100) << "inside";
    }
  }
}

TEST(qb_laizesOurletsTest, AnOverlapTraceStopsAtASharpCornerAndStaysInsideANotch) {
  {
    // The stretch turns up the right edge: the trace stops at that corner.
    t_ImageBase p = panneau({{0, 0}, {50, 0}, {100, 0}, {150, 0}, {200, 0}, {200, 50}, {0, 80}});
    p.PoserTraceRecouSpeciale(5, 1, 5, false, 3, "", false);
    // The start runs back past vertex 1 to the left edge at (0, 5). At the corner (200, 0) the
    // shifted edges meet at (195, 5), and the trace then goes straight on to the right edge
    // instead of climbing along x = 195 to vertex 5.
    attendrePoints(p, 7,
                   {pointTrace(0, 5), pointTrace(50, 5), pointTrace(100, 5), pointTrace(150, 5), pointTrace(195, 5),
                    pointTrace(200, 5, true)},
                   1e-3f);
  }
  {
    // A V notch comes down to (100, 3): the offset point (100, 5) falls in
    // it and is replaced by points just inside on both sides, and the trace
    // is cut in two there.
    t_ImageBase p = panneau({{0, 0},
                             {25, 0},
                             {50, 0},
                             {75, 0},
                             {100, 0},
                             {125, 0},
                             {150, 0},
                             {175, 0},
                             {200, 0},
                             {200, 30},
                             {110, 30},
                             {100, 3},
                             {90, 30},
                             {0, 30}});
    p.PoserTraceRecouSpeciale(5, 1, 7, false, 4, "", false);
    // The notch's left side rises 27 over a width of 10, so at y = 5, which is 2 above its tip, it
    // is at 100 - 20 / 27 = 99.259. The replacement point lies 95 percent of the way from (75, 5)
    // to there, at about 98.046; the right side is its mirror about x = 100.
    const float x = 75 + 0.95f * (100 - 10.0f * 2 / 27 - 75);
    // Each half ends where it meets the notch, so the first line closes at 99.259 and the second
    // opens at 100.741, leaving the notch uncrossed.
    attendrePoints(p, 14,
                   {pointTrace(25, 5), pointTrace(50, 5), pointTrace(75, 5), pointTrace(x, 5),
                    pointTrace(99.259f, 5, true), pointTrace(100.741f, 5), pointTrace(200 - x, 5), pointTrace(125, 5),
                    pointTrace(150, 5), pointTrace(175, 5, true)},
                   1e-3f);
  }
}

// ---------------------------------------------------------------------------
// Seam-to-seam adjustment

TEST(qb_laizesOurletsTest, TheSeamToSeamAdjustmentLaysTheStretchOnTheModel) {
  // The bottom edge in five points, reshaped after an arc through its ends
  // that bulges a tenth of its chord to the left of the way it runs.
  const std::vector<t_vect2> contourInitial = {{0, 0}, {25, 0}, {50, 0}, {75, 0}, {100, 0}, {100, 50}, {0, 50}};
  t_polygone_2d modele;
  for (int k = 0; k <= 40; ++k) {
    // The angles sweep an arc of radius 1.3 about (0.5, -1.2), from (0, 0) over (0.5, 0.1) to (1,
    // 0). The model has a chord of one unit, so the adjustment must scale it by 100 to fit the
    // edge.
    const double a = -std::asin(0.5 / 1.3) + 2 * std::asin(0.5 / 1.3) * k / 40;
    modele.Ajouter({static_cast<float>(1.3 * std::sin(a) + 0.5), static_cast<float>(1.3 * std::cos(a) - 1.2)});
  }
  struct Cas {
    const char* nom;
    // The ends are given one unit off the corners in both directions; the stretch still has to
    // start and stop on outline points.
    t_vect2 ext0;
    t_vect2 ext1;
    std::vector<int> troncon;
    t_vect2 centre;  // of the arc after the adjustment, radius 130
  };
  // The bulge stays on the left of travel, so going backwards turns it below the edge and puts the
  // arc's centre at y = 120 instead of -120.
  const Cas cas[] = {
      {"forwards", {-1, 1}, {101, 1}, {0, 1, 2, 3, 4}, {50, -120}},
      {"backwards", {101, 1}, {-1, 1}, {4, 3, 2, 1, 0}, {50, 120}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_ImageBase p = panneau(contourInitial);
    t_liste_vect2 avant;
    t_liste_vect2 apres;
    p.AjustementContourSeamToSeamPlus(c.ext0, c.ext1, {-1, 49}, {101, 49}, modele, avant, apres);
    ASSERT_EQ(avant.Count(), 5);
    ASSERT_EQ(apres.Count(), 5);
    for (int j = 0; j < 5; ++j) {
      const int k = c.troncon[static_cast<std::size_t>(j)];
      // Both lists follow the direction of travel, not the outline's indices: backwards, entry 0
      // is point 4.
      EXPECT_EQ(avant[j], contourInitial[static_cast<std::size_t>(k)]) << j;
      EXPECT_EQ(apres[j], p.get_XY(k)) << j;
      // The model is a chain of 40 chords, which at this scale strays from the true arc by less
      // than 0.01, well within the tolerance.
      EXPECT_NEAR(distance2d(p.get_XY(k), c.centre), 130, 0.05) << "on the arc: " << k;
    }
    // The ends are compared exactly: the stretch is bent between them, and rounding must not open
    // a gap with the side edges.
    EXPECT_EQ(p.get_XY(0), (t_vect2{0, 0}));
    EXPECT_EQ(p.get_XY(4), (t_vect2{100, 0}));
    for (int k = 5; k < 7; ++k) EXPECT_EQ(p.get_XY(k), contourInitial[static_cast<std::size_t>(k)]);
  }
  t_ImageBase p = panneau(contourInitial);
  t_liste_vect2 avant;
  t_liste_vect2 apres;
  p.AjustementContourSeamToSeamPlus({-1, 1}, {101, 1}, {-1, 49}, {101, 49}, t_polygone_2d({{0, 0}, {1, 0}}), avant,
                                    apres);
  EXPECT_EQ(avant.Count(), 0) << "a model of two points";
  attendrePositions(p, contourInitial);
}

// ---------------------------------------------------------------------------
// Any outline

TEST(qb_laizesOurletsTest, RandomOutlinesKeepEveryPointFinite) {
  // Small outlines on a grid (repeated points, straight runs, turns back,
  // either sense), any widths and outline indices.
  std::mt19937 alea(44);
  // The seed is fixed, so a failing try named in the trace can be run again.
  const auto tirer = [&](int n) { return static_cast<int>(alea() % static_cast<unsigned>(n)); };
  for (int essai = 0; essai < 3000; ++essai) {
    t_ImageBase p;
    // Between 2 and 9 points on a 7 by 7 grid, which makes repeated and aligned points frequent
    // and includes outlines too short to enclose an area.
    const int n = 2 + tirer(8);
    for (int k = 0; k < n; ++k)
      p.Ajoute(kTipeContour, kModeSimple, static_cast<float>(tirer(7)), static_cast<float>(tirer(7)));
    const int m = p.Count();
    const int a = tirer(m);
    const int b = tirer(m);
    const int c = tirer(m);
    // Widths run from -3 to 3 in steps of 0.3, zero and both sides included.
    const float w = static_cast<float>(tirer(21) - 10) * 0.3f;
    t_liste_indice suivis;
    suivis.ajouter(tirer(m));
    const int operation = essai % 4;
    SCOPED_TRACE(testing::Message() << "try " << essai << ", operation " << operation);
    switch (operation) {
      case 0:
        EXPECT_NO_THROW(p.PoserOurlet(w, a, b, c, &suivis, "", true));
        break;
      case 1:
        EXPECT_NO_THROW(p.PoserTraceContour(w, a, b, c, nullptr, ""));
        break;
      case 2:
        // Here essai % 8 is 2 or 6, so the flag alternates from one overlap to the next.
        EXPECT_NO_THROW(p.PoserRecou(w, a, b, essai % 8 < 4, c, true, true));
        break;
      default:
        EXPECT_NO_THROW(p.PoserTraceRecouSpeciale(w, a, b, false, c, "", essai % 8 < 4));
        break;
    }
    // Without a known shape to compare with, this catches what degenerate input tends to produce:
    // a division by a zero length or the crossing of parallel lines leaves an infinite or
    // undefined coordinate.
    for (int i = 0; i < p.Count(); ++i) {
      ASSERT_TRUE(std::isfinite(p.get_point(i).X) && std::isfinite(p.get_point(i).Y)) << "point " << i;
    }
  }
}
