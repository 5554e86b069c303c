#include "panels/qb_laizes_bezier.h"

#include "geometry/VectorMath.h"
#include "panels/qb_ListeLaizes.h"
#include "panels/tests/CourbesEssai.h"

#include <gtest/gtest.h>

#include <cmath>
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
