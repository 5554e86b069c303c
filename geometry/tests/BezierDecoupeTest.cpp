#include "geometry/splines/qb_bezier.h"
#include "geometry/splines/qb_liste_bezier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A path of straight elements through the points.
t_bezier polyligne(const std::vector<t_vect2>& points) {
  t_bezier b;
  b.initialise_from_poly(t_polygone_2d(points));
  return b;
}

// Counter-clockwise rectangle (0, 0) (4, 0) (4, 2) (0, 2), closed.
t_bezier rectangle() { return polyligne({{0, 0}, {4, 0}, {4, 2}, {0, 2}, {0, 0}}); }

// Counter-clockwise U open at the top: arms x in [0, 1] and [3, 4] up to
// y = 3, base y in [0, 1].
t_bezier formeU() {
  return polyligne({{0, 0}, {4, 0}, {4, 3}, {3, 3}, {3, 1}, {1, 1}, {1, 3}, {0, 3}, {0, 0}});
}

std::vector<t_vect2> points(const t_bezier& b) {
  std::vector<t_vect2> p;
  for (int i = 0; i < b.Count(); ++i) {
    for (int j = 0; j < 4; ++j) p.push_back(b.GET_element(i)->GetPoint(j));
  }
  return p;
}

void attendreMemesPoints(const t_bezier& obtenu, const std::vector<t_vect2>& attendu) {
  const std::vector<t_vect2> p = points(obtenu);
  ASSERT_EQ(p.size(), attendu.size());
  for (std::size_t i = 0; i < p.size(); ++i) {
    EXPECT_EQ(p[i].x, attendu[i].x) << i;
    EXPECT_EQ(p[i].y, attendu[i].y) << i;
  }
}

void attendrePoint(const t_vect2& obtenu, const t_vect2& attendu, float tol = 1e-5f) {
  EXPECT_NEAR(obtenu.x, attendu.x, tol);
  EXPECT_NEAR(obtenu.y, attendu.y, tol);
}

// Every element starts where the one before ends, and the path ends on its
// start.
void attendreFerme(const t_bezier& b) {
  ASSERT_GT(b.Count(), 0);
  for (int i = 0; i < b.Count(); ++i) {
    const t_vect2 fin = b.GET_element(i == 0 ? b.Count() - 1 : i - 1)->GetPoint(3);
    attendrePoint(b.GET_element(i)->GetPoint(0), fin, 1e-6f);
  }
}

// ---------------------------------------------------------------------------
// Cut along a line keeping one side

TEST(BezierDecoupeSelonDroite, RectangleKeepsTheChosenSideClosedAlongTheCut) {
  // Upward line x = 1: its right side is x > 1.
  struct Cas {
    bool gauche;
    float surface;
    float xMin;
    float xMax;
  };
  for (const Cas& c : {Cas{false, 6.0f, 1.0f, 4.0f}, Cas{true, 2.0f, 0.0f, 1.0f}}) {
    t_bezier b = rectangle();
    t_liste_vect2 coupes;
    ASSERT_TRUE(b.DecoupeSelonDroiteEtRetourneSegmentsDecoupe({1, -1}, {1, 3}, c.gauche, &coupes));
    EXPECT_EQ(b.Count(), 4);
    EXPECT_NEAR(b.surface(), c.surface, 1e-4f);
    attendreFerme(b);
    for (const t_vect2& p : points(b)) {
      EXPECT_GE(p.x, c.xMin - 1e-5f);
      EXPECT_LE(p.x, c.xMax + 1e-5f);
    }
    // One closing element, along the cut.
    ASSERT_EQ(coupes.Count(), 2);
    EXPECT_NEAR(coupes[0].x, 1.0f, 1e-5f);
    EXPECT_NEAR(coupes[1].x, 1.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(coupes[0].y - coupes[1].y), 2.0f, 1e-5f);
  }
}

TEST(BezierDecoupeSelonDroite, NoInsideCrossingLeavesThePathAsItWas) {
  struct Cas {
    t_vect2 p1;
    t_vect2 p2;
  };
  const Cas cas[] = {
      {{10, -1}, {10, 3}},  // misses the path
      {{-1, 0}, {5, 0}},    // along the bottom side
      {{-1, 1}, {1, -1}},   // touches the corner (0, 0) only
      {{1, 1}, {1, 1}},     // no line
  };
  for (const Cas& c : cas) {
    for (const bool gauche : {false, true}) {
      t_bezier b = rectangle();
      const std::vector<t_vect2> avant = points(b);
      t_liste_vect2 coupes;
      EXPECT_FALSE(b.DecoupeSelonDroiteEtRetourneSegmentsDecoupe(c.p1, c.p2, gauche, &coupes));
      attendreMemesPoints(b, avant);
      EXPECT_EQ(coupes.Count(), 0);
    }
  }
  t_bezier vide;
  EXPECT_FALSE(vide.DecoupeSelonDroite({0, 0}, {1, 0}, false));
  EXPECT_EQ(vide.Count(), 0);
}

TEST(BezierDecoupeSelonDroite, LineThroughTwoVerticesAddsNoAnchor) {
  // The diagonal (0, 0) -> (4, 2), extended: its right side holds (4, 0).
  t_bezier b = rectangle();
  ASSERT_TRUE(b.DecoupeSelonDroite({-2, -1}, {6, 3}, false));
  EXPECT_EQ(b.Count(), 3);
  EXPECT_NEAR(b.surface(), 4.0f, 1e-4f);
  attendreFerme(b);
}

TEST(BezierDecoupeSelonDroite, LineThroughOneVertexAndAcrossTheOppositeSide) {
  for (const bool gauche : {false, true}) {
    t_bezier b = polyligne({{0, 0}, {4, 0}, {2, 3}, {0, 0}});
    ASSERT_TRUE(b.DecoupeSelonDroite({2, -1}, {2, 4}, gauche));
    EXPECT_EQ(b.Count(), 3);
    EXPECT_NEAR(b.surface(), 3.0f, 1e-4f);
    attendreFerme(b);
  }
}

TEST(BezierDecoupeSelonDroite, ElementOnTheLineDisappears) {
  // L shape whose inner side (4, 1) -> (2, 1) lies on the line y = 1.
  for (const bool gauche : {false, true}) {
    t_bezier b = polyligne({{0, 0}, {4, 0}, {4, 1}, {2, 1}, {2, 3}, {0, 3}, {0, 0}});
    ASSERT_TRUE(b.DecoupeSelonDroite({-1, 1}, {5, 1}, gauche));
    // Below: the rectangle 4 x 1; above: the square 2 x 2.
    EXPECT_NEAR(b.surface(), 4.0f, 1e-4f);
    EXPECT_EQ(b.Count(), 4);
    attendreFerme(b);
    for (const t_vect2& p : points(b)) {
      if (gauche) {
        EXPECT_GE(p.y, 1.0f - 1e-5f);
      } else {
        EXPECT_LE(p.y, 1.0f + 1e-5f);
      }
    }
  }
}

TEST(BezierDecoupeSelonDroite, ConcavePathKeepsItsBaseAcrossBothArms) {
  // y = 2 crosses both arms: the base side is one piece, closed by two
  // elements along the line.
  t_bezier b = formeU();
  t_liste_vect2 coupes;
  ASSERT_TRUE(b.DecoupeSelonDroiteEtRetourneSegmentsDecoupe({-1, 2}, {5, 2}, false, &coupes));
  EXPECT_NEAR(b.surface(), 4.0f + 2.0f, 1e-4f);
  attendreFerme(b);
  EXPECT_EQ(coupes.Count(), 4);
  for (const t_vect2& p : points(b)) EXPECT_LE(p.y, 2.0f + 1e-5f);
}

TEST(BezierDecoupeSelonDroite, ConcavePathRefusesASideInTwoPieces) {
  // Above y = 2 lie the two arm tops: no single path holds them.
  t_bezier b = formeU();
  const std::vector<t_vect2> avant = points(b);
  EXPECT_FALSE(b.DecoupeSelonDroite({-1, 2}, {5, 2}, true));
  attendreMemesPoints(b, avant);
  // A notch bottom on the line: the side above is two arms again.
  t_bezier encoche = polyligne({{0, 0}, {6, 0}, {6, 3}, {4, 3}, {4, 1}, {2, 1}, {2, 3}, {0, 3}, {0, 0}});
  const std::vector<t_vect2> avantEncoche = points(encoche);
  EXPECT_FALSE(encoche.DecoupeSelonDroite({-1, 1}, {7, 1}, true));
  attendreMemesPoints(encoche, avantEncoche);
  // ... while the side below is the base.
  ASSERT_TRUE(encoche.DecoupeSelonDroite({-1, 1}, {7, 1}, false));
  EXPECT_NEAR(encoche.surface(), 6.0f, 1e-4f);
}

TEST(BezierDecoupeSelonDroite, SidesAlongAnEdgeHoldFarFromTheOrigin) {
  // The notch of the test above, moved away from the origin: the side above
  // is still two arms, refused; the side below is the base. The notch bottom
  // lies on the line, with material below it only.
  for (const t_vect2 o : {t_vect2{0, 3000}, t_vect2{500, 3000}, t_vect2{5000, 3000}, t_vect2{20000, 3000},
                          t_vect2{20000, -7000}}) {
    std::vector<t_vect2> contour = {{0, 0}, {6, 0}, {6, 3}, {4, 3}, {4, 1}, {2, 1}, {2, 3}, {0, 3}, {0, 0}};
    for (t_vect2& p : contour) p = {p.x + o.x, p.y + o.y};
    const t_vect2 p1{o.x - 1, o.y + 1};
    const t_vect2 p2{o.x + 7, o.y + 1};
    t_bezier dessus = polyligne(contour);
    const std::vector<t_vect2> avant = points(dessus);
    EXPECT_FALSE(dessus.DecoupeSelonDroite(p1, p2, true)) << o.x << ", " << o.y;
    attendreMemesPoints(dessus, avant);
    t_bezier dessous = polyligne(contour);
    ASSERT_TRUE(dessous.DecoupeSelonDroite(p1, p2, false)) << o.x << ", " << o.y;
    EXPECT_NEAR(dessous.surface(), 6.0f, 1e-2f);
  }
}

TEST(BezierDecoupeSelonDroite, OpenPathIsClosedByItsChord) {
  // An arch open at the bottom: the inside is closed by the chord.
  for (const bool gauche : {false, true}) {
    t_bezier b = polyligne({{0, 0}, {0, 2}, {2, 2}, {2, 0}});
    t_liste_vect2 coupes;
    ASSERT_TRUE(b.DecoupeSelonDroiteEtRetourneSegmentsDecoupe({-1, 1}, {3, 1}, gauche, &coupes));
    EXPECT_NEAR(b.surface(), 2.0f, 1e-4f);
    EXPECT_EQ(b.Count(), 4);
    attendreFerme(b);
  }
  // The chord of an open L crosses the line: that cut is refused.
  t_bezier L = polyligne({{0, 0}, {2, 0}, {2, 2}});
  const std::vector<t_vect2> avant = points(L);
  EXPECT_FALSE(L.DecoupeSelonDroite({-1, 1}, {3, 1}, false));
  attendreMemesPoints(L, avant);
}

TEST(BezierDecoupeSelonDroite, CircleCutThroughItsCentreKeepsAHalfDisc) {
  t_bezier cercle;
  ASSERT_TRUE(ajouterCercleBezier({0, 0}, {1, 0}, cercle));
  ASSERT_TRUE(cercle.DecoupeSelonDroite({-2, 0}, {2, 0}, true));
  EXPECT_NEAR(cercle.surface(), kPi / 2, 2e-3f);
  attendreFerme(cercle);
  for (const t_vect2& p : cercle.Polygone()) EXPECT_GE(p.y, -1e-5f);

  // Off the centre the cut splits two curved elements.
  t_bezier autre;
  ASSERT_TRUE(ajouterCercleBezier({0, 0}, {1, 0}, autre));
  ASSERT_TRUE(autre.DecoupeSelonDroite({-2, 0.5f}, {2, 0.5f}, true));
  const float segment = std::acos(0.5f) - 0.5f * std::sqrt(0.75f);
  EXPECT_NEAR(autre.surface(), segment, 2e-3f);
  attendreFerme(autre);
  EXPECT_EQ(autre.Count(), 3);
}

TEST(BezierDecoupeSelonDroite, CrossingNearAVertexSplitsTheElementItLiesOn) {
  // x = 3.9998 crosses the bottom side 2e-4 before the corner (4, 0), closer
  // than the path's sampling can tell from the corner itself.
  for (const bool gauche : {false, true}) {
    t_bezier b = rectangle();
    ASSERT_TRUE(b.DecoupeSelonDroite({3.9998f, -1}, {3.9998f, 3}, gauche));
    EXPECT_EQ(b.Count(), 4);
    EXPECT_NEAR(b.surface(), gauche ? 7.9996f : 0.0004f, 1e-5f);
    attendreFerme(b);
    for (const t_vect2& p : points(b)) {
      if (gauche) {
        EXPECT_LE(p.x, 3.9998f + 1e-6f);
      } else {
        EXPECT_GE(p.x, 3.9998f - 1e-6f);
      }
    }
  }
  // The same on a circle, 1e-4 beside its top and bottom junctions.
  t_bezier cercle;
  ASSERT_TRUE(ajouterCercleBezier({0, 0}, {1, 0}, cercle));
  ASSERT_TRUE(cercle.DecoupeSelonDroite({-1e-4f, -2}, {-1e-4f, 2}, false));
  EXPECT_EQ(cercle.Count(), 5);
  attendreFerme(cercle);
  for (const t_vect2& p : cercle.Polygone()) EXPECT_GE(p.x, -1e-4f - 1e-6f);
}

TEST(BezierDecoupeSelonDroite, RefusesPointsThatAreNotFinite) {
  t_bezier b = rectangle();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_THROW(b.DecoupeSelonDroite({nan, 0}, {1, 1}, false), std::invalid_argument);
  EXPECT_EQ(b.Count(), 4);
}

// ---------------------------------------------------------------------------
// Split into two closed pieces

TEST(BezierDecoupe, RectangleAlongASegmentGivesTwoClosedPieces) {
  t_bezier b = rectangle();
  t_liste_bezier pieces;
  EXPECT_EQ(b.Decoupe({1, -1}, {1, 3}, pieces, 0.0f, nullptr), "");
  ASSERT_EQ(pieces.Count(), 2);
  // The path keeps the two new anchors.
  EXPECT_EQ(b.Count(), 6);
  float total = 0.0f;
  for (int i = 0; i < 2; ++i) {
    const t_bezier& p = *pieces.GET_element(i);
    attendreFerme(p);
    const t_element_bezier& fermeture = *p.GET_element(p.Count() - 1);
    EXPECT_TRUE(fermeture.Segment());
    EXPECT_NEAR(fermeture.GetPoint(0).x, 1.0f, 1e-5f);
    EXPECT_NEAR(fermeture.GetPoint(3).x, 1.0f, 1e-5f);
    EXPECT_FALSE(p.ferme());
    EXPECT_EQ(p.LayerIdent(), "");
    total += p.surface();
  }
  EXPECT_NEAR(pieces.GET_element(0)->surface(), 6.0f, 1e-4f);
  EXPECT_NEAR(total, 8.0f, 1e-4f);
}

TEST(BezierDecoupe, VertexToVertexAndThroughVertices) {
  // From one outline vertex to another, and the same diagonal extended
  // past them: each crossed vertex counts once.
  struct Cas {
    t_vect2 p1;
    t_vect2 p2;
  };
  for (const Cas& c : {Cas{{0, 0}, {4, 2}}, Cas{{-2, -1}, {6, 3}}}) {
    t_bezier b = rectangle();
    t_liste_bezier pieces;
    b.Decoupe(c.p1, c.p2, pieces, 0.0f, nullptr);
    ASSERT_EQ(pieces.Count(), 2);
    EXPECT_EQ(b.Count(), 4);
    for (int i = 0; i < 2; ++i) {
      const t_bezier& p = *pieces.GET_element(i);
      EXPECT_EQ(p.Count(), 3);
      EXPECT_NEAR(p.surface(), 4.0f, 1e-4f);
      attendreFerme(p);
      // Closed by a straight element along the diagonal.
      const t_element_bezier& fermeture = *p.GET_element(2);
      EXPECT_TRUE(fermeture.Segment());
      for (const int j : {0, 3}) EXPECT_NEAR(fermeture.GetPoint(j).y, fermeture.GetPoint(j).x / 2, 1e-5f);
      EXPECT_NEAR(std::fabs(fermeture.GetPoint(3).x - fermeture.GetPoint(0).x), 4.0f, 1e-5f);
    }
  }
  // Through the apex of a triangle and across its base.
  t_bezier triangle = polyligne({{0, 0}, {4, 0}, {2, 3}, {0, 0}});
  t_liste_bezier pieces;
  triangle.Decoupe({2, -1}, {2, 4}, pieces, 0.0f, nullptr);
  ASSERT_EQ(pieces.Count(), 2);
  EXPECT_NEAR(pieces.GET_element(0)->surface(), 3.0f, 1e-4f);
  EXPECT_NEAR(pieces.GET_element(1)->surface(), 3.0f, 1e-4f);
}

TEST(BezierDecoupe, SegmentCuttingOffACornerByAHair) {
  // Crosses the bottom side 2e-4 before (4, 0) and the right side 2e-4
  // above it.
  t_bezier b = rectangle();
  t_liste_bezier pieces;
  b.Decoupe({2.9998f, -1}, {5, 1.0002f}, pieces, 0.0f, nullptr);
  ASSERT_EQ(pieces.Count(), 2);
  const t_bezier& coin = *pieces.GET_element(0);
  const t_bezier& reste = *pieces.GET_element(1);
  attendreFerme(coin);
  attendreFerme(reste);
  EXPECT_EQ(coin.Count(), 3);
  EXPECT_EQ(reste.Count(), 5);
  for (const t_vect2& p : points(coin)) {
    EXPECT_GE(p.x, 3.9998f - 1e-6f);
    EXPECT_LE(p.y, 2e-4f + 1e-6f);
  }
  EXPECT_NEAR(reste.surface(), 8.0f, 1e-4f);
}

TEST(BezierDecoupe, NoPieceUnlessExactlyTwoCutPoints) {
  struct Cas {
    t_bezier chemin;
    t_vect2 p1;
    t_vect2 p2;
  };
  std::vector<Cas> cas;
  cas.push_back({formeU(), {-1, 2}, {5, 2}});                      // four crossings
  cas.push_back({rectangle(), {10, -1}, {10, 3}});                 // misses
  cas.push_back({rectangle(), {1, -1}, {1, 1}});                   // one crossing
  cas.push_back({polyligne({{0, 0}, {0, 2}, {2, 2}, {2, 0}}), {-1, 1}, {3, 1}});  // open
  cas.push_back({t_bezier{}, {-1, 1}, {3, 1}});                    // empty
  for (Cas& c : cas) {
    const std::vector<t_vect2> avant = points(c.chemin);
    t_liste_bezier pieces;
    c.chemin.Decoupe(c.p1, c.p2, pieces, 0.0f, nullptr);
    EXPECT_EQ(pieces.Count(), 0);
    // No split is left behind either.
    attendreMemesPoints(c.chemin, avant);
  }
}

TEST(BezierDecoupe, RefusesAWidthThatIsNotANumber) {
  t_bezier b = rectangle();
  t_liste_bezier pieces;
  EXPECT_THROW(b.Decoupe({1, -1}, {1, 3}, pieces, std::numeric_limits<float>::quiet_NaN(), nullptr),
               std::invalid_argument);
  EXPECT_THROW(b.Decoupe({1, -1}, {1, 3}, pieces, std::numeric_limits<float>::infinity(), nullptr),
               std::invalid_argument);
  EXPECT_EQ(pieces.Count(), 0);
  EXPECT_EQ(b.Count(), 4);
}

TEST(BezierDecoupe, PiecesFollowWhatTheListHeldAlready) {
  t_bezier b = rectangle();
  t_liste_bezier pieces;
  pieces.ajouter_element(std::make_unique<t_bezier>(polyligne({{10, 10}, {11, 10}})));
  b.Decoupe({1, -1}, {1, 3}, pieces, 0.0f, nullptr);
  ASSERT_EQ(pieces.Count(), 3);
  EXPECT_EQ(pieces.GET_element(0)->Count(), 1);
  attendreFerme(*pieces.GET_element(1));
  attendreFerme(*pieces.GET_element(2));
}

// ---------------------------------------------------------------------------
// Split with an overlap band

TEST(BezierDecoupeRecouvrement, TwoPiecesShareTheBandAndOneTraceMarksIt) {
  t_bezier b = rectangle();
  b.SetLayerIdent("contour");
  const std::vector<t_vect2> avant = points(b);
  t_liste_bezier pieces;
  t_liste_bezier traces;
  // Upward line x = 2, band 0.5 wide: x in [1.75, 2.25].
  b.Decoupe({2, -1}, {2, 3}, pieces, 0.5f, &traces);
  attendreMemesPoints(b, avant);
  ASSERT_EQ(pieces.Count(), 2);
  const t_bezier& droite = *pieces.GET_element(0);
  const t_bezier& gauche = *pieces.GET_element(1);
  EXPECT_NEAR(droite.surface(), 2.25f * 2, 1e-4f);
  EXPECT_NEAR(gauche.surface(), 2.25f * 2, 1e-4f);
  attendreFerme(droite);
  attendreFerme(gauche);
  EXPECT_EQ(droite.LayerIdent(), "contour");
  for (const t_vect2& p : points(droite)) EXPECT_GE(p.x, 1.75f - 1e-5f);
  for (const t_vect2& p : points(gauche)) EXPECT_LE(p.x, 2.25f + 1e-5f);
  // The trace runs along the band's right edge, in the line's direction.
  ASSERT_EQ(traces.Count(), 1);
  const t_bezier& trace = *traces.GET_element(0);
  ASSERT_EQ(trace.Count(), 1);
  EXPECT_TRUE(trace.GET_element(0)->Segment());
  attendrePoint(trace.GetPoint(0), {2.25f, 0});
  attendrePoint(trace.GetPoint(1), {2.25f, 2});
}

TEST(BezierDecoupeRecouvrement, BandEdgeOutsideThePath) {
  struct Cas {
    float x;
    std::vector<float> surfaces;
  };
  // x = 0.1: the band's left edge misses, the right piece is the whole
  // path. x = 10 or -10: the path lies on one side, it comes back whole once.
  const Cas cas[] = {{0.1f, {8.0f, 0.35f * 2}}, {10.0f, {8.0f}}, {-10.0f, {8.0f}}};
  for (const Cas& c : cas) {
    t_bezier b = rectangle();
    t_liste_bezier pieces;
    t_liste_bezier traces;
    b.DecoupeAvecRecou({c.x, -1}, {c.x, 3}, pieces, 0.5f, &traces);
    ASSERT_EQ(pieces.Count(), static_cast<int>(c.surfaces.size())) << c.x;
    for (std::size_t i = 0; i < c.surfaces.size(); ++i) {
      EXPECT_NEAR(pieces.GET_element(static_cast<int>(i))->surface(), c.surfaces[i], 1e-4f) << c.x;
    }
  }
}

TEST(BezierDecoupeRecouvrement, ConcavePathAcrossBothArms) {
  // Across the arms of the U the side above is two pieces: that copy is not
  // handed over; the side below (base plus band) is.
  t_bezier b = formeU();
  t_liste_bezier pieces;
  t_liste_bezier traces;
  b.DecoupeAvecRecou({5, 2}, {-1, 2}, pieces, 0.2f, &traces);
  // Leftward line: its right side is above, its left side below.
  ASSERT_EQ(pieces.Count(), 1);
  EXPECT_NEAR(pieces.GET_element(0)->surface(), 4.0f + 2 * 1.1f, 1e-4f);
  EXPECT_EQ(traces.Count(), 2);
}

TEST(BezierDecoupeRecouvrement, RefusedCutLeavesNoTrace) {
  // A comb whose left tooth ends below the line in a foot: above the band
  // lie two pieces (foot-bar-tooth and the right tooth), below it two as
  // well (the foot and the base). The outline starts in the foot, so the
  // left-keeping cut closes the gap across the foot before it meets the
  // gap between the teeth.
  t_bezier b = polyligne({{0, 1.5f}, {1, 1.5f}, {1, 3}, {2, 3}, {2, 0}, {6, 0}, {6, 3}, {5, 3}, {5, 1}, {3, 1},
                          {3, 4}, {0, 4}, {0, 1.5f}});
  t_liste_bezier pieces;
  t_liste_bezier traces;
  b.DecoupeAvecRecou({-1, 2.1f}, {7, 2.1f}, pieces, 0.2f, &traces);
  EXPECT_EQ(pieces.Count(), 0);
  EXPECT_EQ(traces.Count(), 0);
}

}  // namespace
