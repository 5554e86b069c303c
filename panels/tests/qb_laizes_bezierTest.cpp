/*
 * Checks the change between the two forms a panel can take: a list of typed points, or curves
 * split into outline, inner cuts and inner traces. LireFromTypePoint builds the curves and empties
 * the points; EcrireToTypePoint writes points again and leaves the curves in place. The helpers
 * build panels from short point lists and describe a path as a string of point indices, so that
 * whole panels compare as text. Further tests cover frames and areas, the operations that refuse a
 * panel without curves, and copies and transfers, which must not share curves with their source.
 */
#include "panels/curves/qb_laizes_bezier.h"

#include "geometry/vectors/VectorMath.h"
#include "panels/view/QBvue.h"
#include "panels/tests/PanelsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

using Point = t_pointAttendu;

// The index of the first point at p (within 1e-4), -1 when none.
int indiceProche(const std::vector<Point>& p_points, const t_vect2& p) {
  // The first match wins, so a point repeated at the place of an earlier one goes by the earlier
  // index: a closed cut starting on point 4 ends with "L4" even though its end point is number 7.
  for (std::size_t i = 0; i < p_points.size(); ++i) {
    if (std::fabs(p_points[i].x - p.x) < 1e-4 && std::fabs(p_points[i].y - p.y) < 1e-4) return static_cast<int>(i);
  }
  return -1;
}

std::string nomPoint(const std::vector<Point>& p_points, const t_vect2& p) {
  const int i = indiceProche(p_points, p);
  if (i >= 0) return std::to_string(i);
  char t[64];
  // Rounding to thousandths hides float noise, so a computed corner prints as (0.5,2) and can
  // stand in an expected string.
  std::snprintf(t, sizeof t, "(%g,%g)", std::round(p.x * 1000) / 1000, std::round(p.y * 1000) / 1000);
  return t;
}

// The path told by the typed points it passes: its start, then for each
// stretch up to the next element end lying on one of the points, "L" when
// the stretch is straight or "C" when it holds a curved element, and that
// point's index. A straight element ending on none of them ends a stretch
// at its coordinates.
std::string trajet(const t_bezier& b, const std::vector<Point>& p_points) {
  if (b.Count() == 0) return "";
  std::string t = nomPoint(p_points, b.GetPoint(0));
  bool courbe = false;
  for (int i = 0; i < b.Count(); ++i) {
    const t_element_bezier& e = *b.GET_element(i);
    courbe = courbe || !e.Segment();
    const t_vect2 fin = e.GetPoint(3);
    // An arc may be split into several elements whose joints lie on no typed point; skipping those
    // joints makes it a single "C". A straight end off the points is not skipped, so an unexpected
    // corner shows up by its coordinates. A curved stretch that ends off the points adds nothing
    // to the string.
    if (indiceProche(p_points, fin) < 0 && courbe) continue;
    t += std::string(" ") + (courbe ? "C" : "L") + nomPoint(p_points, fin);
    courbe = false;
  }
  return t;
}

std::vector<std::string> trajets(const t_liste_bezier& l, const std::vector<Point>& p_points) {
  std::vector<std::string> v;
  for (int i = 0; i < l.Count(); ++i) v.push_back(trajet(*l.GET_element(i), p_points));
  return v;
}

t_ImageBase_canvas courbesDe(const std::vector<Point>& p_points) {
  t_ImageBase_canvas c(panneauPoints(p_points));
  c.LireFromTypePoint();
  return c;
}

// The square outline (0, 0) .. (2, 2), points 0 to 3.
const std::vector<Point> kCarre = {{1, 1, 0, 0}, {1, 1, 2, 0}, {1, 1, 2, 2}, {1, 1, 0, 2}};

// Added points follow the square's 0 to 3, so the first of them has index 4 in the expected
// strings. An entry holds type, mode, x and y. The cases below use types 1 and 5 for the outline,
// 3 and 6 for traces, 8 and 9 for cuts, the second of each pair being the arc point, and 4 for
// marks; mode 5 ends a line.
std::vector<Point> carrePlus(std::vector<Point> p_suite) {
  std::vector<Point> v = kCarre;
  v.insert(v.end(), p_suite.begin(), p_suite.end());
  return v;
}

}  // namespace

TEST(qb_laizes_bezierTest, TypedPointsBecomeOutlineCutsAndTraces) {
  struct Cas {
    const char* nom;
    std::vector<Point> points;
    std::string contour;
    std::vector<std::string> decoupes;
    std::vector<std::string> traces;
  };
  // No closing element is added when the last point already lies on the first. For (0, 1e-6) the
  // tolerance is a millionth of the diagonal 2.83, so the point counts as the first; an added
  // element would show as a second "L0". A mark becomes a path from a point to itself, "4 L4". In
  // the second case index 2 is absent because no element ends on that arc point.
  const Cas cas[] = {
      {"outline 1 5 1 1: an arc, a segment, the closing segment",
       {{1, 1, 0, 0}, {5, 1, 1, -1}, {1, 1, 2, 0}, {1, 1, 2, 2}},
       "0 C1 C2 L3 L0",
       {},
       {}},
      {"outline 1 1 5 1: no arc ending on the last point, a tangent element to it instead",
       {{1, 1, 0, 0}, {1, 1, 2, 0}, {5, 1, 3, 1}, {1, 1, 2, 2}},
       "0 L1 C3 L0",
       {},
       {}},
      {"outline 1 5 1 5: closed by an arc",
       {{1, 1, 0, 0}, {5, 1, 1, -1}, {1, 1, 2, 0}, {5, 1, 1, 1}},
       "0 C1 C2 C3 C0",
       {},
       {}},
      {"a repeated first point adds no closing element",
       {{1, 1, 0, 0}, {1, 1, 2, 0}, {1, 1, 2, 2}, {1, 1, 0, 2}, {1, 1, 0, 0}},
       "0 L1 L2 L3 L0",
       {},
       {}},
      {"nor does a last point within a millionth of the diagonal of the first",
       {{1, 1, 0, 0}, {1, 1, 2, 0}, {1, 1, 2, 2}, {1, 1, 0, 2}, {1, 1, 0, 1e-6}},
       "0 L1 L2 L3 L0",
       {},
       {}},
      {"two traces",
       carrePlus({{3, 1, 0.5, 0.5}, {3, 1, 1, 0.5}, {3, 5, 1.5, 0.5}, {3, 1, 0.5, 1}, {3, 5, 1, 1}}),
       "0 L1 L2 L3 L0",
       {},
       {"4 L5 L6", "7 L8"}},
      {"marks follow the trace lines in the trace list",
       carrePlus({{4, 1, 1, 1}, {3, 1, 0.5, 0.5}, {3, 5, 1, 0.5}, {4, 1, 1.5, 1.5}}),
       "0 L1 L2 L3 L0",
       {},
       {"5 L6", "4 L4", "7 L7"}},
      {"a closed cut and an open one",
       carrePlus({{8, 1, 0.5, 0.5},
                  {8, 1, 1.5, 0.5},
                  {8, 1, 1, 1.5},
                  {8, 5, 0.5, 0.5},
                  {8, 1, 0.2, 1.8},
                  {8, 1, 1, 1.8},
                  {8, 5, 1.8, 1.8}}),
       "0 L1 L2 L3 L0",
       {"4 L5 L6 L4", "8 L9 L10"},
       {}},
      {"arcs of cuts and traces, an arc going on tangentially",
       carrePlus({{8, 1, 0.5, 1},
                  {9, 1, 1, 0.5},
                  {8, 5, 1.5, 1},
                  {3, 1, 0.5, 1.2},
                  {6, 1, 1, 1.7},
                  {6, 1, 1.5, 1.2},
                  {3, 5, 1.8, 0.6}}),
       "0 L1 L2 L3 L0",
       {"4 C5 C6"},
       {"7 C8 C9 C10"}},
      {"a trace arc cut short after its middle point ends straight on it",
       carrePlus({{3, 1, 0.5, 0.5}, {6, 1, 1, 1}}),
       "0 L1 L2 L3 L0",
       {},
       {"4 L5"}},
      {"a trace arc ending on an arc point at the end of the list stops there",
       carrePlus({{3, 1, 0.5, 0.5}, {6, 1, 1, 1}, {6, 1, 1.5, 0.5}}),
       "0 L1 L2 L3 L0",
       {},
       {"4 C5 C6"}},
      {"no outline points: the frame of the internal lines",
       {{3, 1, 0.5, 0.5}, {3, 5, 1.5, 0.5}, {8, 1, 1, 0}, {8, 5, 1, 2}},
       "(0.5,0) L(0.5,2) L(1.5,2) L(1.5,0) L(0.5,0)",
       {"2 L3"},
       {"0 L1"}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    const t_ImageBase_canvas p = courbesDe(c.points);
    ASSERT_TRUE(p.aCourbes());
    EXPECT_EQ(p.Count(), 0) << "the typed points are emptied";
    EXPECT_EQ(trajet(*p.contour(), c.points), c.contour);
    EXPECT_EQ(trajets(*p.decoupes_internes(), c.points), c.decoupes);
    EXPECT_EQ(trajets(*p.traces_internes(), c.points), c.traces);
  }
}

TEST(qb_laizes_bezierTest, LinesTakeTheAttributesOfTheirLastPointAndSegmentsTheirDensities) {
  t_ImageBase p;
  ajouterContour(p, {{0, 0}, {2, 0}, {2, 2}});
  // Three trace points make two elements. The line takes its layer, width and colour from the
  // middle point, width 0.2, and not from the end point with its "Window" layer.
  p.AjouteDetaille(kTipeTrace, kModeSimple, 0.5f, 0.5f, "fibre", "e", 0.1f, 1, 2, {1, 2, 3});
  p.AjouteDetaille(kTipeTrace, kModeSimple, 1, 0.5f, "fibre", "e", 0.2f, 3, 4, {4, 5, 6});
  p.AjouteDetaille(kTipeTrace, kModeFinLigne, 1.5f, 0.5f, "Window", "e", 0.3f, 5, 6, {7, 8, 9});
  p.AjouteDetaille(kTipeMarque, kModeSimple, 1, 1, "marker", "e", 0.4f, 0, 0, {10, 11, 12});
  t_ImageBase_canvas c(p);
  c.LireFromTypePoint();
  ASSERT_EQ(c.traces_internes()->Count(), 2);
  const t_bezier& t = *c.traces_internes()->GET_element(0);
  // The last vertex read for the line is the one before its end.
  EXPECT_EQ(t.LayerIdent(), "fibre");
  EXPECT_FLOAT_EQ(t.Width(), 0.2f);
  EXPECT_EQ(t.Couleur(), (t_coulRGB{4, 5, 6}));
  ASSERT_EQ(t.Count(), 2);
  const t_element_bezier& e1 = *t.GET_element(1);
  // Each end of an element keeps the two densities of its point, so element 1 holds 3 and 4 from
  // the second point and 5 and 6 from the third.
  EXPECT_EQ((std::vector<float>{e1.DensiteP0Av(), e1.DensiteP0Ap(), e1.DensiteP3Av(), e1.DensiteP3Ap()}),
            (std::vector<float>{3, 4, 5, 6}));
  const t_bezier& m = *c.traces_internes()->GET_element(1);
  EXPECT_EQ(m.LayerIdent(), "marker");
  EXPECT_EQ(m.Couleur(), (t_coulRGB{10, 11, 12}));
  EXPECT_FLOAT_EQ(m.Width(), 0) << "a mark takes no width";
  EXPECT_TRUE(m.IsPoint(1e-6f));
}

TEST(qb_laizes_bezierTest, MarkingsAndSeamPointsFollowThePointsTheyNamed) {
  t_ImageBase p = panneauPoints(carrePlus({{3, 1, 0.5, 0.5}, {3, 5, 1.5, 0.5}}));
  // These are indices into the six typed points. Reading turns them into junction codes, ten times
  // the number of the outline junction: 1, 2, 3 and 0 give 10, 20, 30 and 0, while the trace
  // points 4 and 5 take the junction nearest them.
  p.Setpoints_coutures({1, 2, 3, 0, 4, 5});
  p.SetindicePosMarquage(0);
  p.SetindiceDirMarquage(2);
  t_ImageBase_canvas c(p);
  c.LireFromTypePoint();
  // The code of the outline junction nearest each point: (0.5, 0.5) lies
  // nearest the start, (1.5, 0.5) nearest junction 1.
  EXPECT_EQ(c.points_coutures(), (t_indice_points_coutures{10, 20, 30, 0, 0, 10}));
  EXPECT_TRUE(c.posdirMarquageOk());
  EXPECT_EQ(c.posMarquage(), (t_vect2{0, 0}));
  EXPECT_EQ(c.posFinMarquage(), (t_vect2{2, 2}));
  // The direction is the end minus the start, (2, 2) - (0, 0), and equals the end point here
  // because the marking starts at the origin.
  EXPECT_EQ(c.dirMarquage(), (t_vect2{2, 2}));
  EXPECT_FALSE(c.posdirMarquage2Ok()) << "no second marking";

  // An index past the points is refused before anything changes.
  t_ImageBase q = panneauPoints(kCarre);
  // Four points have indices 0 to 3, so 4 is the first one refused. The unchanged count and the
  // lack of curves show that the indices are checked before the conversion starts.
  q.Setpoints_coutures({0, 0, 0, 4, 0, 0});
  t_ImageBase_canvas d(q);
  EXPECT_THROW(d.LireFromTypePoint(), std::out_of_range);
  EXPECT_EQ(d.Count(), 4);
  EXPECT_FALSE(d.aCourbes());
  q.Setpoints_coutures({});
  q.SetindicePosMarquage2(1);
  q.SetindiceDirMarquage2(9);
  t_ImageBase_canvas e(q);
  EXPECT_THROW(e.LireFromTypePoint(), std::out_of_range);
  EXPECT_EQ(e.Count(), 4);

  // An empty panel only gets its containers.
  t_ImageBase_canvas vide;
  vide.LireFromTypePoint();
  ASSERT_TRUE(vide.aCourbes());
  EXPECT_EQ(vide.contour()->Count(), 0);
}

TEST(qb_laizes_bezierTest, CurvesBackToTypedPoints) {
  struct Cas {
    const char* nom;
    std::vector<Point> points;
    std::vector<Point> attendus;
  };
  // Writing drops the return of a closed cut to its start: four points go in, three come out, and
  // the end mode moves to (1, 1.5). A cut without length loses its type 8 and comes back as type
  // 4.
  const Cas cas[] = {
      {"a one-point cut comes back as a mark, like a one-point trace", carrePlus({{8, 1, 1, 1}, {8, 5, 1, 1}}),
       carrePlus({{4, 1, 1, 1}})},
      {"a closed cut of three elements gives three points, an open one of two three",
       carrePlus({{8, 1, 0.5, 0.5},
                  {8, 1, 1.5, 0.5},
                  {8, 1, 1, 1.5},
                  {8, 5, 0.5, 0.5},
                  {8, 1, 0.2, 1.8},
                  {8, 1, 1, 1.8},
                  {8, 5, 1.8, 1.8}}),
       carrePlus(
           {{8, 1, 0.5, 0.5}, {8, 1, 1.5, 0.5}, {8, 5, 1, 1.5}, {8, 1, 0.2, 1.8}, {8, 1, 1, 1.8}, {8, 5, 1.8, 1.8}})},
      {"cuts come before traces", carrePlus({{3, 1, 0.5, 0.5}, {3, 5, 1, 0.5}, {8, 1, 1, 1}, {8, 5, 1.5, 1}}),
       carrePlus({{8, 1, 1, 1}, {8, 5, 1.5, 1}, {3, 1, 0.5, 0.5}, {3, 5, 1, 0.5}})},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_ImageBase_canvas p = courbesDe(c.points);
    p.EcrireToTypePoint(configExportDefaut, 5);
    attendrePoints(p, c.attendus);
    EXPECT_TRUE(p.aCourbes()) << "the curves stay";
  }
}

TEST(qb_laizes_bezierTest, APanelOfStraightLinesSurvivesBothConversions) {
  // The inner lines are listed in the order they are written back, cuts, traces, then the mark;
  // another order would come back rearranged and fail the comparison. The middle cut point lies
  // straight between its neighbours and must still survive.
  t_ImageBase p = panneauPoints(
      carrePlus({{8, 1, 0.2, 1.8}, {8, 1, 1, 1.8}, {8, 5, 1.8, 1.8}, {3, 1, 0.5, 0.5}, {3, 5, 1, 0.5}, {4, 1, 1, 1}}));
  t_ImageBase_canvas c(p);
  c.LireFromTypePoint();
  c.EcrireToTypePoint(configExportDefaut, 5);
  EXPECT_TRUE(std::equal(c.begin(), c.end(), p.begin(), p.end())) << "every point and every field";
  EXPECT_EQ(c.NpointsContour(), 4);
  EXPECT_EQ(c.NpointsInterne(), 6);
  EXPECT_EQ(c.unite(), 1);

  // Scaled by the export factors, x and y apart.
  t_config_export cfg = configExportDefaut;
  cfg.indiceFacteurExport = 5;
  cfg.coeffExpX = 2;
  cfg.coeffExpY = 3;
  // Written again from the curves, not from the points already there, so the count does not double
  // and the factors 2 and 3 apply once.
  c.EcrireToTypePoint(cfg, 5);
  ASSERT_EQ(c.Count(), p.Count());
  for (int i = 0; i < c.Count(); ++i) {
    EXPECT_FLOAT_EQ(c.get_XY(i).x, 2 * p.get_XY(i).x);
    EXPECT_FLOAT_EQ(c.get_XY(i).y, 3 * p.get_XY(i).y);
  }
  cfg.coeffExpY = NAN;
  // The factor has to be refused before the points are emptied: point 2, (2, 2), still has the y
  // of 2 * 3 = 6.
  EXPECT_THROW(c.EcrireToTypePoint(cfg, 5), std::invalid_argument);
  EXPECT_EQ(c.get_XY(2).y, 6) << "the points of the last write stay";
}

TEST(qb_laizes_bezierTest, TheDefaultShapeIsAnOpenOutlineOfTwoCurvesWrittenWithoutItsEnd) {
  t_ImageBase_canvas p;
  p.initialise();
  ASSERT_TRUE(p.aCourbes());
  const t_bezier& c = *p.contour();
  ASSERT_EQ(c.Count(), 2);
  EXPECT_FALSE(c.GET_element(0)->Segment());
  EXPECT_EQ(c.GetPoint(0), (t_vect2{-0.5f, -0.5f}));
  // Code 1 is the end of the path, and 10 the junction after its first element.
  EXPECT_EQ(c.GetPoint(1), (t_vect2{0.5f, -0.5f}));
  // Half way along the symmetrical curve: x 0, y -0.5 + 3/4 * 0.3.
  EXPECT_NEAR(c.GetPoint(10).x, 0, 1e-6);
  EXPECT_NEAR(c.GetPoint(10).y, -0.275, 1e-6);
  EXPECT_EQ(p.decoupes_internes()->Count(), 0);
  EXPECT_EQ(p.traces_internes()->Count(), 0);

  // An angle limit of 0 keeps every sample: 100 of each element.
  p.EcrireToTypePoint(configExportDefaut, 0);
  // Two elements of 100 samples, at parameters 0, 0.01 up to 0.99: sample 100 opens the second
  // element and sample 199 is its last, which leaves out the end at parameter 1. On a closed
  // outline that end would only repeat the first point.
  ASSERT_EQ(p.Count(), 200);
  EXPECT_EQ(p.get_XY(0), (t_vect2{-0.5f, -0.5f}));
  EXPECT_EQ(p.get_XY(100), c.GetPoint(10));
  const t_vect2 dernier = p.get_XY(199);
  EXPECT_NEAR(dernier.x, c.GET_element(1)->coordonnees(0.99f).x, 1e-6);
  EXPECT_GT(distance2d(dernier, {0.5f, -0.5f}), 0.001f) << "the end point is not written";
  for (const t_pointKov& q : p) EXPECT_EQ(q.Tipe, kTipeContour);
  // A wide angle limit thins the samples.
  p.EcrireToTypePoint(configExportDefaut, 10);
  EXPECT_LT(p.Count(), 200);
  EXPECT_EQ(p.get_XY(0), (t_vect2{-0.5f, -0.5f}));
}

TEST(qb_laizes_bezierTest, FramesAndMeasuresComeFromTheOutline) {
  // The trace reaches (3, 4), outside the square, which sets the measures taken from the outline
  // alone apart from InitCadre, which counts inner lines too.
  t_ImageBase_canvas p = courbesDe(carrePlus({{3, 1, 1, 1}, {3, 5, 3, 4}}));
  const t_cadre c = p.Getcadre();
  EXPECT_EQ((std::vector<float>{c.minX, c.minY, c.MaxX, c.MaxY, c.largeur, c.hauteur}),
            (std::vector<float>{0, 0, 2, 2, 2, 2}));
  EXPECT_FLOAT_EQ(p.GetSurface(), 4);
  EXPECT_FLOAT_EQ(p.CalcSurface(), 4);
  EXPECT_FLOAT_EQ(p.GetLdev(), 8);
  EXPECT_EQ(p.Getcentre(), (t_vect2{1, 1}));
  float minX, maxX, minY, maxY;
  p.InitCadre(minX, maxX, minY, maxY);
  EXPECT_EQ((std::vector<float>{minX, maxX, minY, maxY}), (std::vector<float>{0, 3, 0, 4})) << "the trace counts";

  // Without outline elements the frame starts from (-1, 1, -1, 1).
  t_ImageBase_canvas q;
  q.Setcontour(std::make_unique<t_bezier>());
  q.Setdecoupes_internes(std::make_unique<t_liste_bezier>());
  q.Settraces_internes(std::make_unique<t_liste_bezier>());
  q.InitCadre(minX, maxX, minY, maxY);
  EXPECT_EQ((std::vector<float>{minX, maxX, minY, maxY}), (std::vector<float>{-1, 1, -1, 1}));
  auto cut = std::make_unique<t_bezier>();
  ajouterSegmentBezier({0, 0}, {3, 0.5f}, *cut);
  q.decoupes_internes()->ajouter_element(std::move(cut));
  q.InitCadre(minX, maxX, minY, maxY);
  EXPECT_EQ((std::vector<float>{minX, maxX, minY, maxY}), (std::vector<float>{-1, 3, -1, 1}));

  // The outline in the sail frame.
  p.Setorigine_RepVoile({10, 0});
  // A quarter turn takes (x, y) to (-y, x) and the origin adds 10 to x: the square's x range
  // becomes 8 to 10 and its y range 0 to 2.
  p.Setangle_RepVoile(std::numbers::pi_v<float> / 2);
  p.InitCadreContourDansRepVoile(minX, maxX, minY, maxY);
  EXPECT_NEAR(minX, 8, 1e-5);
  EXPECT_NEAR(maxX, 10, 1e-5);
  EXPECT_NEAR(minY, 0, 1e-5);
  EXPECT_NEAR(maxY, 2, 1e-5);
}

TEST(qb_laizes_bezierTest, OperationsThatNeedCurvesRefuseATypedPointPanel) {
  const t_ImageBase_canvas avecCourbes = courbesDe(kCarre);
  t_ImageBase_canvas p(panneauPoints(kCarre));
  t_vue_QB vue(nullptr, 100, 100);
  float d, dx, dy;
  int i1 = -1, i2 = -1, i3 = -1;
  bool b;
  // The curve panel in the Transferer entry is copied because avecCourbes is const and Transferer
  // changes the panel it is called on. A t_ImageBase_canvas source without curves is refused
  // there, whereas CopiesAndTransfersAreDeep shows a plain t_ImageBase being accepted.
  const std::pair<const char*, std::function<void()>> operations[] = {
      {"Getcadre", [&] { p.Getcadre(); }},
      {"Getcentre", [&] { p.Getcentre(); }},
      {"CalcSurface", [&] { p.CalcSurface(); }},
      {"EcrireToTypePoint", [&] { p.EcrireToTypePoint(configExportDefaut, 5); }},
      {"Transferer to a curve view", [&] { t_ImageBase_canvas(avecCourbes).Transferer(p); }},
      {"Transferer_decoupe_trace", [&] { p.Transferer_decoupe_trace(avecCourbes); }},
      {"Dessiner_contour", [&] { p.Dessiner_contour(vue, true, 0, 0, d, b, i1); }},
      {"Dessiner_decoupes_internes", [&] { p.Dessiner_decoupes_internes(vue, false, false, false, 0, 0, d, i1, i2); }},
      {"Dessiner_Points", [&] { p.Dessiner_Points(vue, true, false, 1, 0, 0, d, dx, dy, i1, i2, i3, -1); }},
      {"imprimer", [&] { p.imprimer(0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0); }},
      {"tout_select", [&] { p.tout_select(); }},
      {"nb_pt_select", [&] { p.nb_pt_select(); }},
      {"pointLePlusProche",
       [&] {
         p.pointLePlusProche({0, 0});
       }},
      {"type_select", [&] { p.type_select(); }},
      {"ZoneSelectionne",
       [&] {
         p.ZoneSelectionne({0, 0}, {1, 1}, i1, i2, i3, {});
       }},
  };
  for (const auto& [nom, operation] : operations) {
    // One panel serves the whole table, so each refusal must leave its four points in place for
    // the next operation.
    EXPECT_THROW(operation(), t_erreurFormeCourbe) << nom;
    EXPECT_EQ(p.Count(), 4) << nom;
  }
  EXPECT_EQ(p.GetSurface(), 0);
  EXPECT_EQ(p.GetLdev(), 0);
  // The whole drawing skips what is missing.
  p.Setnumero(3);
  int type = 1, chemin = -1, element = -1, indice = -1;
  // Unlike the single drawing steps in the table, Dessiner accepts a panel without curves, and it
  // sets b to false, which had no value before.
  EXPECT_NO_THROW(p.Dessiner(vue, false, false, false, 1, 0, 0, d, dx, dy, indice, b, type, chemin, element, false));
  EXPECT_FALSE(b);
}

TEST(qb_laizes_bezierTest, CopiesAndTransfersAreDeep) {
  t_ImageBase_canvas source = courbesDe(carrePlus({{8, 1, 0.5, 0.5}, {8, 5, 1, 1}, {3, 1, 1, 0.5}, {3, 5, 1.5, 1}}));
  source.Setcouleurs({1, 2, 3, 4, 5, 6, 7});
  source.SetposdirMarquage2Ok(true);
  source.SetposMarquage2({1, 2});
  source.SetdirMarquage2({3, 4});
  source.SetposFinMarquage2({4, 6});
  source.Setnumero(12);
  source.liste_ecriture().AjouterEcriture("A1", {1, 1}, 0, 0.1f, 1);
  // The checks run after source has been changed, so outline, cuts and traces are compared with
  // fixed values; the colours can still be read from source because they are left alone.
  const auto attendreCopie = [&](const t_ImageBase_canvas& c) {
    EXPECT_EQ(c.couleurs(), source.couleurs());
    EXPECT_EQ(trajet(*c.contour(), kCarre), "0 L1 L2 L3 L0");
    EXPECT_EQ(c.decoupes_internes()->Count(), 1);
    EXPECT_EQ(c.traces_internes()->Count(), 1);
    EXPECT_TRUE(c.posdirMarquage2Ok());
    EXPECT_EQ(c.posFinMarquage2(), (t_vect2{4, 6}));
    EXPECT_EQ(c.numero(), 12);
    EXPECT_EQ(c.liste_ecriture().Count(), 1);
  };
  t_ImageBase_canvas copie(source);
  t_ImageBase_canvas transfert;
  transfert.Transferer(source);
  // The source is changed once both copies are made; a curve shared with either of them would move
  // its outline or lose its cut.
  source.contour()->Translation(5, 5);
  source.decoupes_internes()->vider();
  attendreCopie(copie);
  attendreCopie(transfert);

  // From a plain panel: its points, no curves.
  const t_ImageBase_canvas depuisPoints(panneauPoints(kCarre));
  EXPECT_FALSE(depuisPoints.aCourbes());
  EXPECT_EQ(depuisPoints.Count(), 4);
  transfert.Transferer(panneauPoints(kCarre));
  EXPECT_EQ(transfert.Count(), 4);
  EXPECT_TRUE(transfert.aCourbes()) << "the curves stay as they were";

  // Cuts and traces appended, texts taken in place of these, outline kept.
  t_ImageBase_canvas cible = courbesDe(carrePlus({{3, 1, 0.2, 0.2}, {3, 5, 0.3, 0.3}}));
  cible.liste_ecriture().AjouterEcriture("B", {0, 0}, 0, 0.1f, 1);
  cible.liste_ecriture().AjouterEcriture("C", {0, 0}, 0, 0.1f, 1);
  cible.Transferer_decoupe_trace(copie);
  EXPECT_EQ(cible.decoupes_internes()->Count(), 1);
  EXPECT_EQ(cible.traces_internes()->Count(), 2);
  EXPECT_EQ(cible.contour()->Count(), 4);
  ASSERT_EQ(cible.liste_ecriture().Count(), 1);
  EXPECT_EQ(cible.liste_ecriture().GET_element(0).texte, "A1");
  // From itself: its lines doubled, its texts kept.
  cible.Transferer_decoupe_trace(cible);
  // Source and target are the same lists here: 2 traces must become 4, so the appending has to
  // stop at the count it began with, and the texts must not be emptied before they are read.
  EXPECT_EQ(cible.traces_internes()->Count(), 4);
  EXPECT_EQ(cible.liste_ecriture().Count(), 1);
}
