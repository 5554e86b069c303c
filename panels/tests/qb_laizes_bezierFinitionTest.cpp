#include "panels/curves/qb_laizes_bezier.h"

#include "geometry/vectors/VectorMath.h"
#include "panels/list/qb_ListeLaizes.h"
#include "panels/tests/CourbesEssai.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <numbers>
#include <string>
#include <vector>

namespace {

const std::vector<t_vect2> kCarre = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};

// The vertices with the zero-length steps left out.
std::vector<t_vect2> coins(const t_bezier& b) {
  std::vector<t_vect2> v{b.GetPoint(0)};
  for (int i = 0; i < b.Count(); ++i) {
    const t_vect2 q = b.GET_element(i)->GetPoint(3);
    if (distance2d(v.back(), q) > 1e-4f) v.push_back(q);
  }
  return v;
}

void attendreCoins(const t_bezier& b, const std::vector<t_vect2>& p_attendus) {
  const std::vector<t_vect2> v = coins(b);
  ASSERT_EQ(v.size(), p_attendus.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(v[i].x, p_attendus[i].x, 1e-3);
    EXPECT_NEAR(v[i].y, p_attendus[i].y, 1e-3);
  }
}

}  // namespace

TEST(qb_laizes_bezierFinitionTest, ASquareSplitAlongOneCut) {
  t_ImageBase_canvas p = panneauPolylignes(kCarre, {{{5, -1}, {5, 11}}}, {{{1, 5}, {9, 5}}});
  p.Setidentificateur("P");
  std::unique_ptr<t_ImageBase_canvas> A;
  std::unique_ptr<t_ImageBase_canvas> B;
  p.SplitSelonUneDecoupeInterne(*p.decoupes_internes()->GET_element(0), A, B, false);
  ASSERT_TRUE(A && B);
  EXPECT_EQ(A->identificateur(), "PA");
  EXPECT_EQ(B->identificateur(), "PB");
  attendreCoins(*A->contour(), {{5, 0}, {10, 0}, {10, 10}, {5, 10}, {5, 0}});
  attendreCoins(*B->contour(), {{5, 10}, {0, 10}, {0, 0}, {5, 0}, {5, 10}});
  EXPECT_EQ(A->decoupes_internes()->Count(), 0);
  EXPECT_TRUE(A->posdirMarquageOk()) << "marked along the cut";
  EXPECT_NEAR(A->posMarquage().x, 5, 1e-4);
  // Each piece keeps its part of the trace.
  bool traceA = false;
  for (int i = 0; i < A->traces_internes()->Count(); ++i) {
    const t_cadre f = A->traces_internes()->GET_element(i)->Polygone().cadre();
    traceA = traceA || (std::fabs(f.minX - 5) < 1e-3f && std::fabs(f.MaxX - 9) < 1e-3f);
  }
  EXPECT_TRUE(traceA);
  EXPECT_EQ(p.decoupes_internes()->Count(), 1) << "the panel is not changed";

  t_ListeImageBaseCanvas l;
  p.splitSelonDecoupesInternes(l, true, false);
  ASSERT_EQ(l.Count(), 2);
  EXPECT_EQ(l.get_laize(1).identificateur(), "PB");

  // A cut meeting the outline once splits nothing: one copy.
  t_ImageBase_canvas q = panneauPolylignes(kCarre, {{{5, 5}, {5, 11}}});
  t_ListeImageBaseCanvas m;
  q.splitSelonDecoupesInternes(m, true, false);
  ASSERT_EQ(m.Count(), 1);
  EXPECT_EQ(m.get_laize(0).decoupes_internes()->Count(), 1);
  // Two cuts across: three pieces.
  t_ImageBase_canvas r = panneauPolylignes(kCarre, {{{3, -1}, {3, 11}}, {{7, -1}, {7, 11}}});
  t_ListeImageBaseCanvas n;
  r.splitSelonDecoupesInternes(n, true, false);
  EXPECT_EQ(n.Count(), 3);
}

TEST(qb_laizes_bezierFinitionTest, TrimmingLinesToTheOutline) {
  // Fast: a first element wholly outside goes, then the outside piece of
  // the next; a one-element trace wholly outside stays.
  {
    t_ImageBase_canvas p = panneauPolylignes(kCarre, {}, {{{-8, 5}, {-2, 5}, {5, 5}}, {{20, 0}, {30, 0}}});
    p.LimiterTracesEtDecoupesAuContourRapide();
    const t_bezier& t = *p.traces_internes()->GET_element(0);
    EXPECT_NEAR(t.GetPoint(0).x, 0, 0.01);
    EXPECT_NEAR(t.GetPoint(1).x, 5, 1e-5);
    attendreCoins(*p.traces_internes()->GET_element(1), {{20, 0}, {30, 0}});
  }
  // Fine: the stretch inside the outline shrunk by 1, its layer kept.
  {
    t_ImageBase_canvas p = panneauPolylignes(kCarre, {}, {{{-5, 5}, {15, 5}}});
    p.traces_internes()->GET_element(0)->SetLayerIdent("yarn");
    p.LimiterTracesEtDecoupesAuContourFin(1);
    ASSERT_EQ(p.traces_internes()->Count(), 1);
    const t_bezier& t = *p.traces_internes()->GET_element(0);
    EXPECT_NEAR(std::fmin(t.GetPoint(0).x, t.GetPoint(1).x), 1, 1e-3);
    EXPECT_NEAR(std::fmax(t.GetPoint(0).x, t.GetPoint(1).x), 9, 1e-3);
    EXPECT_EQ(t.LayerIdent(), "yarn");
  }
}

TEST(qb_laizes_bezierFinitionTest, MarginsMarksLayersAndTexts) {
  t_ImageBase_canvas p;
  p.initialise();
  p.contour()->fermer();
  p.AjouterMarge(0);
  for (int i = 0; i < p.contour()->Count(); ++i) EXPECT_TRUE(p.contour()->GET_element(i)->Segment()) << i;
  EXPECT_GT(p.contour()->Count(), 3) << "the curves as polygons";

  t_ImageBase_canvas q = panneauPolylignes(kCarre);
  q.AjouterMarge(1);
  const t_cadre f = q.Getcadre();
  EXPECT_NEAR(f.minX, -1, 1e-4);
  EXPECT_NEAR(f.MaxY, 11, 1e-4);

  // A margin that leaves nothing keeps the outline.
  EXPECT_THROW(q.AjouterMarge(-8), std::domain_error);
  EXPECT_NEAR(q.Getcadre().MaxY, 11, 1e-4);

  q.AjouterPointMarquage({2, 3}, true, "Marker");
  q.AjouterPointMarquage({4, 3}, false, "marker");
  EXPECT_EQ(q.RetourneNbElemsLayer("Marker"), 1);
  EXPECT_EQ(q.RetourneNbElemsLayer("marker"), 1);
  EXPECT_EQ(q.RetourneNbElemsLayer("MARKER"), 0);
  const t_bezier& m = *q.traces_internes()->GET_element(0);
  EXPECT_EQ(m.Count(), 1);
  EXPECT_NEAR(m.GetPoint(1).x, 2, 1e-6);

  q.liste_ecriture().AjouterEcriture("1", {2, 2}, 0, 2, 1);
  q.VectoriserEcritures(0, true, false);
  EXPECT_EQ(q.liste_ecriture().Count(), 0);
  ASSERT_EQ(q.traces_internes()->Count(), 2);
  const t_cadre g = q.traces_internes()->GET_element(1)->Polygone().cadre();
  EXPECT_NEAR(g.minY, 2, 1e-4);
  EXPECT_NEAR(g.MaxY, 4, 1e-4);
}

// A figure-8 outline in metres: two lobes that turn opposite ways.
const std::vector<t_vect2> kHuit = {{0, 0}, {3, 1.2f}, {3, 0}, {0, 1}, {0, 0}};

// Widened, the outline holds every point of the old one at the margin's
// distance; narrowed, no one outline can keep the margin inside both
// lobes: the margin is refused with a message naming the panel (by its
// place in a list when it has no name), and the panel keeps its outline and
// its traces.
TEST(qb_laizes_bezierFinitionTest, MarginOfAnOutlineThatCrossesItself) {
  const float m = 0.01f;
  t_ImageBase_canvas p = panneauPolylignes(kHuit, {}, {{{0.1f, 0.5f}, {2.9f, 0.5f}}});
  p.Setidentificateur("P7");
  const auto message = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const std::domain_error& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  for (const auto& refus : {message([&] { p.AjouterMarge(-m); }),
                            message([&] { p.LimiterTracesEtDecoupesAuContourFin(m); })}) {
    EXPECT_NE(refus.find("Panel \"P7\": the outline crosses itself near (1.364, 0.545)"), std::string::npos)
        << refus;
    EXPECT_NE(refus.find("the panel is unchanged"), std::string::npos) << refus;
  }
  attendreCoins(*p.contour(), kHuit);
  ASSERT_EQ(p.traces_internes()->Count(), 1);
  attendreCoins(*p.traces_internes()->GET_element(0), {{0.1f, 0.5f}, {2.9f, 0.5f}});

  p.AjouterMarge(m);
  const t_polygone_2d marge = p.contour()->Polygone();
  const auto huit = segments(kHuit);
  for (const t_vect2& q : huit->Polygone()) {
    EXPECT_TRUE(marge.est_interieur(q)) << q.x << ", " << q.y;
    for (int i = 0; i + 1 < marge.Count(); ++i) {
      EXPECT_GE(std::sqrt(distancePointSegment2dCarre(q, marge[i], marge[i + 1])), m * 0.999f) << q.x << ", " << q.y;
    }
  }

  t_ListeImageBaseCanvas liste;
  liste.ajoute(std::make_unique<t_ImageBase_canvas>(panneauPolylignes(kCarre)));
  liste.ajoute(std::make_unique<t_ImageBase_canvas>(panneauPolylignes(kHuit)));
  const std::string refus = message([&] { liste.AjouterMarge(-m); });
  EXPECT_NE(refus.find("Panel number 2: the outline crosses itself"), std::string::npos) << refus;
}

TEST(qb_laizes_bezierFinitionTest, ContainmentOfPointsAndPaths) {
  const auto carre = segments(kCarre);
  EXPECT_TRUE(contourContientPoint(*carre, {5, 5}, 1e-5f));
  EXPECT_FALSE(contourContientPoint(*carre, {11, 5}, 1e-5f));
  EXPECT_TRUE(contourContientChemin(*carre, *segments({{1, 1}, {9, 9}}), 0.01f));
  EXPECT_TRUE(contourContientChemin(*carre, *segments({{0, 0}, {10, 10.005f}}), 0.01f)) << "within the margin";
  EXPECT_FALSE(contourContientChemin(*carre, *segments({{1, 1}, {12, 9}}), 0.01f));
  EXPECT_FALSE(contourContientChemin(*segments({{0, 0}, {10, 0}, {10, 10}}), *segments({{9, 1}, {9, 2}}), 0.01f))
      << "an open outer path holds nothing";
}

// Paths inside the outline itself are taken without widening it: the
// answer stays that of the widened outline, on concave and sharp outlines
// and in both ways round.
TEST(qb_laizes_bezierFinitionTest, ContainmentAgreesWithTheWidenedOutline) {
  const std::vector<std::vector<t_vect2>> contours = {
      kCarre,
      {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}, {0, 0}},           // an L
      {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}},                           // clockwise
      {{0, 0}, {10, 5}, {0, 0.2f}, {-3, 8}, {-3, -8}, {0, 0}},                 // sharp corners
      {{0, 0}, {5, 1}, {10, 0}, {9, 5}, {10, 10}, {5, 9}, {0, 10}, {1, 5}, {0, 0}},  // a star
  };
  const float m = 0.3f;
  for (std::size_t c = 0; c < contours.size(); ++c) {
    const auto contour = segments(contours[c]);
    const t_cadre cadre = contour->Polygone().cadre();
    const auto large = contour->Polygone().get_polygone_marge(m, false, true);
    t_contenantChemins contenant(*contour, m);
    for (float x = cadre.minX - m / 2; x <= cadre.MaxX + m / 2; x += 0.37f) {
      for (float y = cadre.minY - m / 2; y <= cadre.MaxY + m / 2; y += 0.41f) {
        const bool attendu = large->est_interieur({x, y}) && large->est_interieur({x + 0.05f, y});
        EXPECT_EQ(contenant.contient(*segments({{x, y}, {x + 0.05f, y}})), attendu)
            << "outline " << c << " at " << x << ", " << y;
      }
    }
  }
}

// An outline that draws a run out along a line and back (from a corner in,
// across its start, from a side, out) holds what the same outline without
// that run holds: the run encloses nothing.
TEST(qb_laizes_bezierFinitionTest, ARunOutAndBackChangesNoContainment) {
  const std::vector<std::vector<t_vect2>> contours = {
      {{5, 6}, {0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {5, 6}},                      // in from a corner, started at its tip
      {{0, 0}, {10, 0}, {10, 5}, {6, 5}, {3, 5}, {6, 5}, {10, 5}, {10, 10}, {0, 10}, {0, 0}},  // in from a side, in steps
      {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {4, 4}, {2, 2}, {0, 0}},              // in from the start, back short
      {{0, 0}, {10, 0}, {13, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},                    // out along a side
  };
  const float m = 0.3f;
  const auto contourCarre = segments(kCarre);
  t_contenantChemins sansRun(*contourCarre, m);
  for (std::size_t c = 0; c < contours.size(); ++c) {
    const auto contour = segments(contours[c]);
    t_contenantChemins contenant(*contour, m);
    for (float x = -1; x <= 11; x += 0.37f) {
      for (float y = -1; y <= 11; y += 0.41f) {
        // Through a corner of the square and on to a point near it.
        for (const t_vect2 coin : {t_vect2{0, 0}, t_vect2{10, 0}, t_vect2{10, 10}}) {
          const auto chemin = segments({coin, {5, 5}, {x, y}});
          EXPECT_EQ(contenant.contient(*chemin), sansRun.contient(*chemin))
              << "outline " << c << " through " << coin.x << ", " << coin.y << " to " << x << ", " << y;
        }
      }
    }
  }
}

// An outline that runs its bottom side twice (a triangle, then a pentagon
// over it), whose widening keeps the triangle only: a path with points on
// both sides of the triangle's diagonal, each inside the outline or its
// widening, is held.
TEST(qb_laizes_bezierFinitionTest, APointInsideTheOutlineIsInsideItsWidening) {
  const auto contour = segments({{1, 0}, {1, 1}, {0, 0}, {2, 0}, {2, 1}, {1, 1.3f}, {0, 1}, {0, 0}, {1, 0}});
  t_contenantChemins contenant(*contour, 1.5e-4f);
  EXPECT_TRUE(contenant.contient(*segments({{0.5f, 0.3f}, {0, 0}})));
  EXPECT_TRUE(contenant.contient(*segments({{0, 0}, {0.2f, 0.5f}})));
  EXPECT_TRUE(contenant.contient(*segments({{0.5f, 0.3f}, {0, 0}, {0.2f, 0.5f}})));
  EXPECT_FALSE(contenant.contient(*segments({{0.5f, 0.3f}, {0, 0}, {0.2f, 1.5f}})));
}

TEST(qb_laizes_bezierFinitionTest, ScrimLines) {
  struct Cas {
    const char* nom;
    bool vertical;
    float espace, angle;
    std::vector<float> positions;  // across the lines, in list order
  };
  const Cas cas[] = {
      {"a wide spacing: the middle line only", true, 15, 0, {5}},
      {"vertical, from the middle out", true, 3, 0, {-1, 2, 5, 8, 11}},
      {"horizontal", false, 4, 0, {1, 5, 9}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_ImageBase_canvas p = panneauPolylignes(kCarre, {}, {{{1, 1}, {2, 2}}});
    p.AddScrim(c.vertical, c.espace, "scrim", c.angle);
    ASSERT_EQ(p.traces_internes()->Count(), 1 + static_cast<int>(c.positions.size()));
    for (std::size_t i = 0; i < c.positions.size(); ++i) {
      const t_bezier& t = *p.traces_internes()->GET_element(1 + static_cast<int>(i));
      EXPECT_EQ(t.LayerIdent(), "scrim");
      const t_vect2 a = t.GetPoint(0);
      const t_vect2 b = t.GetPoint(1);
      EXPECT_NEAR(c.vertical ? a.x : a.y, c.positions[i], 1e-4) << i;
      EXPECT_NEAR(c.vertical ? b.x : b.y, c.positions[i], 1e-4) << i;
      // Across the panel, from one side to the other.
      EXPECT_NEAR(c.vertical ? a.y : a.x, 0, 1e-4) << i;
      EXPECT_NEAR(c.vertical ? b.y : b.x, 10, 1e-4) << i;
    }
  }
  t_ImageBase_canvas p = panneauPolylignes(kCarre);
  EXPECT_THROW(p.AddScrim(true, 0, "scrim", 0), std::invalid_argument);
  // Turned by a quarter: vertical lines of the turned panel run along x.
  p.AddScrim(true, 15, "scrim", std::numbers::pi_v<float> / 2);
  ASSERT_EQ(p.traces_internes()->Count(), 1);
  const t_bezier& t = *p.traces_internes()->GET_element(0);
  EXPECT_NEAR(t.GetPoint(0).y, 5, 1e-4);
  EXPECT_NEAR(std::fabs(t.GetPoint(1).x - t.GetPoint(0).x), 10, 1e-4);
}

TEST(qb_laizes_bezierFinitionTest, AlignedOnAnEdgeOnTheOtherSide) {
  // The square's bottom edge laid on the top edge of a panel turned 90
  // degrees away: the square ends up above it.
  t_ImageBase_canvas L = panneauPolylignes({{100, 100}, {120, 100}, {120, 104}, {100, 104}, {100, 100}});
  t_ImageBase_canvas S = panneauPolylignes({{0, 0}, {0, 10}, {-10, 10}, {-10, 0}, {0, 0}});
  S.alignerSur(L, {0, 5}, {110, 104});
  const t_cadre f = S.Getcadre();
  EXPECT_NEAR(f.minY, 104, 1e-3);
  EXPECT_NEAR(f.MaxY, 114, 1e-3);
  EXPECT_NEAR(f.minX, 105, 1e-3);
  EXPECT_NEAR(f.MaxX, 115, 1e-3);
}

TEST(qb_laizes_bezierFinitionTest, SmoothingOutlineSegments) {
  t_ImageBase_canvas p = panneauPolylignes(kCarre);
  p.SegmentsToCurve(20, 20);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(p.contour()->GET_element(i)->Segment()) << "equal codes change nothing";
  p.SegmentsToCurve(0, 0);
  const t_bezier& c = *p.contour();
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(c.GET_element(i)->Segment()) << i;
  }
  // The anchors stay; at a junction the two handles line up with it.
  EXPECT_NEAR(c.GetPoint(20).x, 10, 1e-5);
  EXPECT_NEAR(c.GetPoint(20).y, 10, 1e-5);
  const t_vect2 M = c.GetPoint(10);
  const t_vect2 hi = difference2d(M, c.GetPoint(11));
  const t_vect2 ho = difference2d(M, c.GetPoint(12));
  EXPECT_NEAR(hi.x * ho.y - hi.y * ho.x, 0, 1e-4);
  EXPECT_LT(produitScalaire2d(hi, ho), 0);
  EXPECT_THROW(p.SegmentsToCurve(0, 90), std::out_of_range);
}

TEST(qb_laizes_bezierFinitionTest, TwoRectanglesAlignedForAssembly) {
  // S's corner (10, 0) goes onto L's corner (50, 20); S's bottom edge then
  // runs along L's, leaving the corner the same way.
  t_ImageBase_canvas L = panneauPolylignes({{30, 20}, {50, 20}, {50, 25}, {30, 25}, {30, 20}});
  t_ImageBase_canvas S = panneauPolylignes({{0, 0}, {10, 0}, {10, 3}, {0, 3}, {0, 0}});
  S.Pivote(0.5f);
  const t_vect2 coin = rotation2d({10, 0}, 0.5f);
  bool tropCourt = true;
  // Measured over 2, shorter than every side: a turn of the square's
  // sides onto L's.
  S.alignerPourAssemblage(L, coin, {50, 20}, 2, tropCourt);
  EXPECT_FALSE(tropCourt);
  const t_bezier& c = *S.contour();
  EXPECT_NEAR(c.GetPoint(10).x, 50, 1e-3);
  EXPECT_NEAR(c.GetPoint(10).y, 20, 1e-3);
  // Both assembly lines leave (50, 20) in the same direction.
  const t_vect2 u = difference2d(c.GetPoint(10), c.GetPoint(0));
  EXPECT_NEAR(u.y, 0, 1e-3);
  EXPECT_LT(u.x, 0);
  bool court = false;
  S.alignerPourAssemblage(L, {50, 20}, {50, 20}, 1000, court);
  EXPECT_TRUE(court) << "lines shorter than the distance";
}
