#include "picking/editor/GraphicEditor32.h"

#include "picking/tests/GraphicEditor32TestSupport.h"

#include "geometry/curves/kv_CourbeBezier.h"

#include <gtest/gtest.h>

#include <cmath>

#include <memory>
#include <vector>

namespace {

// Elements in canvas pixels on a 200 x 100 editor, so that distances to the
// mouse are plain pixel distances.
class GraphicEditor32HitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    demarrerApplicationQt();
    ed = editeurMesureFixe(200, 100);
    // One world unit a pixel: canvas (x, y) is world (x - 10, 90 - y).
    ed->SetRepereRelatif(false);
    ed->SetFixedRanges(true);
    ed->SetminXminY({0, 0});
    ed->SetmaxXmaxY({180, 80});
  }

  // Points with markers, hit as points.
  t_GraphicElement& points(std::initializer_list<t_vect2> pts) {
    t_GraphicElement& e = ajouter(pts);
    e.RelierPoints = false;
    return e;
  }
  // A polyline without markers, hit as a line.
  t_GraphicElement& ligne(std::initializer_list<t_vect2> pts) {
    t_GraphicElement& e = ajouter(pts);
    e.DessinerPointControle = false;
    return e;
  }
  t_GraphicElement& image(float x, float y) {
    t_GraphicElement e = GraphicElementParDefaut;
    e.UseCanvasCoordinates = true;
    e.Bitmap32 = copieMontree(TBitmap32(20, 20));
    e.BitmapPosX = x;
    e.BitmapPosY = y;
    return ed->ListeElements().Items(ed->ListeElements().ajouter(e));
  }

  // Markers on (50, 50), (100, 50) and (150, 50), joined.
  t_GraphicElement& ajouterLigneAvecPoints() { return ajouter({{50, 50}, {100, 50}, {150, 50}}); }

  t_selectionGraphicEditor en(int x, int y, bool pointPrioritaire, int seuil = 5) {
    return ed->PointEn(x, y, seuil, true, pointPrioritaire);
  }

  std::unique_ptr<TGraphicEditor32> ed;

 private:
  t_GraphicElement& ajouter(std::initializer_list<t_vect2> pts) {
    t_liste_vect2 liste;
    for (const t_vect2& p : pts) liste.Ajouter(p);
    t_GraphicElement e = GraphicElementParDefaut;
    e.UseCanvasCoordinates = true;
    e.ListePoints = copieMontree(liste);
    return ed->ListeElements().Items(ed->ListeElements().ajouter(e));
  }
};

void expectSelection(const t_selectionGraphicEditor& s, int idElement, int idPoint) {
  EXPECT_EQ(s.idElement, idElement);
  EXPECT_EQ(s.idPoint, idPoint);
}

TEST_F(GraphicEditor32HitTest, NothingEditableGivesTheEmptySelection) {
  expectSelection(en(50, 50, true), -1, -1);
  points({{50, 50}}).Editer = false;
  const t_selectionGraphicEditor s = en(50, 50, true);
  expectSelection(s, -1, -1);
  EXPECT_EQ(s.ptrGraphicElement, nullptr);
  EXPECT_EQ(s.GraphicElement.ListePoints, nullptr) << "the default element";
}

TEST_F(GraphicEditor32HitTest, TheThresholdIsInclusive) {
  points({{50, 50}, {100.5f, 50}});
  expectSelection(en(55, 50, false), 0, 0);
  expectSelection(en(50, 45, false), 0, 0);
  expectSelection(en(106, 50, false), -1, -1);  // 5.5 pixels
  expectSelection(en(106, 50, false, 6), 0, 1);
}

TEST_F(GraphicEditor32HitTest, PriorityBetweenPointsAndLines) {
  {
    // Equal distances: the earlier element wins.
    points({{50, 50}});
    points({{50, 50}});
    expectSelection(en(52, 50, false), 0, 0);
    expectSelection(en(52, 50, true), 0, 0);
    ed->ListeElements().vider();
  }
  {
    // A line 1 pixel away, then a point 3 pixels away.
    ligne({{0, 51}, {200, 51}});
    points({{50, 53}});
    expectSelection(en(50, 50, false), 0, -1);
    expectSelection(en(50, 50, true), 1, 0);
    ed->ListeElements().vider();
  }
  {
    // An earlier line and a later point at the same distance: the line
    // stays unless points are preferred.
    ligne({{0, 52}, {200, 52}});
    points({{52, 50}});
    expectSelection(en(50, 50, false), 0, -1);
    expectSelection(en(50, 50, true), 1, 0);
    ed->ListeElements().vider();
  }
  {
    // Once a point is found, later lines are not tested, even closer ones;
    // a later closer point still wins.
    points({{53, 50}});
    ligne({{0, 50}, {200, 50}});
    expectSelection(en(50, 50, false), 0, 0);
    points({{51, 50}});
    expectSelection(en(50, 50, false), 2, 0);
  }
}

TEST_F(GraphicEditor32HitTest, ACentreHitDoesNotStopLineTests) {
  t_GraphicElement& c = points({});
  c.DessinerCentre = true;
  c.Centre = {53, 50};
  expectSelection(en(50, 50, false), 0, -1);
  ligne({{0, 51}, {200, 51}});
  expectSelection(en(50, 50, false), 1, -1);
  // A preferred point replaces a centre hit whatever the distances.
  points({{50, 54}});
  expectSelection(en(50, 50, true), 2, 0);
}

TEST_F(GraphicEditor32HitTest, PicturesAreHitAsAWholeAndTheLastOneWins) {
  image(40, 40);
  image(45, 45);
  expectSelection(en(50, 50, false), 1, -1);
  expectSelection(en(42, 42, false), 0, -1);
  // The border row is outside.
  expectSelection(en(41, 40, false), -1, -1);

  // A point found before the pictures keeps its distance as the bar for later points.
  ed->ListeElements().vider();
  points({{52, 50}});
  image(40, 40);
  points({{53, 50}});
  expectSelection(en(50, 50, false), 1, -1);
  expectSelection(en(50, 50, true), 2, 0);
}

TEST_F(GraphicEditor32HitTest, IconsAreHitWhereTheyAreDrawn) {
  t_GraphicElement& icone = image(140, 40);
  icone.Bitmap32Puce = true;
  icone.UseCanvasCoordinates = false;
  // Centred on its position, 20 pixels wide whatever the frame.
  expectSelection(en(150, 50, false), 0, -1);
  expectSelection(en(158, 42, false), 0, -1);
  expectSelection(en(162, 50, false), -1, -1);
}

TEST_F(GraphicEditor32HitTest, HiddenElementsKeepTheirPointsAndOnlyEndsWhenLimited) {
  t_GraphicElement& e = ajouterLigneAvecPoints();
  e.Dessiner = false;
  expectSelection(en(100, 50, false), 0, 1);
  // No line test on a hidden element.
  expectSelection(en(75, 51, false), -1, -1);
  e.Dessiner = true;
  expectSelection(en(75, 51, false), 0, -1);
  e.EditerSeulementLimites = true;
  // The inner point is not a candidate; its line is.
  expectSelection(en(100, 50, false), 0, -1);
  expectSelection(en(150, 50, false), 0, 2);
}

TEST_F(GraphicEditor32HitTest, TheSelectionPointsAtTheListsOwnRecord) {
  points({{50, 50}}).Tag2 = 4;
  const t_selectionGraphicEditor s = en(50, 50, true);
  ASSERT_NE(s.ptrGraphicElement, nullptr);
  EXPECT_EQ(s.GraphicElement.Tag2, 4);
  s.ptrGraphicElement->Tag2 = 9;
  EXPECT_EQ(ed->ListeElements().GET_element(0).Tag2, 9);
}

}  // namespace

namespace {

// A Bezier path in canvas pixels from (20, 50) to (180, 50), depth along +y
// in chord lengths, with one inner pole pulled to depth 0.2 at mid-chord.
class GraphicEditor32CurveHitTest : public GraphicEditor32HitTest {
 protected:
  GraphicEditor32CurveHitTest() : courbe({20, 50, 0}, {180, 50, 0}, {0, 160, 0}) {}

  void SetUp() override {
    GraphicEditor32HitTest::SetUp();
    courbe.diviser(0.5f);
    courbe.Depl_PointControle_adim(10, {0.5f, 0.2f});
    ASSERT_EQ(courbe.GetNbPointsControle(), 3);
    t_GraphicElement e = GraphicElementParDefaut;
    e.UseCanvasCoordinates = true;
    e.CourbeAdim = false;
    e.Courbe = copieMontree(courbe);
    ed->ListeElements().ajouter(e);
  }

  // The element shows a copy of the curve: after a change the owner hands
  // it over again, as the picking window rebuilds its elements.
  void montrerCourbe() { element().Courbe = copieMontree(courbe); }

  t_vect2 position(int id) const {
    t_vect2 p{-1000, -1000};
    courbe.Posi_PointControle(id, p);
    return p;
  }
  t_selectionGraphicEditor enPoint(const t_vect2& p, bool pointPrioritaire = true) {
    return en(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)), pointPrioritaire);
  }
  t_GraphicElement& element() { return ed->ListeElements().Items(0); }

  t_courbe_bezier courbe;
};

TEST_F(GraphicEditor32CurveHitTest, InnerHandlesAreReportedUnderTheCurvesOwnIds) {
  const t_vect2 noeud = position(10);
  ASSERT_NEAR(noeud.y, 50.0f + 0.2f * 160.0f, 1e-3f);
  for (const int id : {0, 2, 3, 4, 10, 11, 12}) {
    SCOPED_TRACE(id);
    expectSelection(enPoint(position(id)), 0, id);
  }
  // The id hit moves the handle hit, and the handle is hit there again.
  const t_vect2 poignee = position(11);
  const t_vect2 cible{poignee.x - 4.0f, poignee.y + 9.0f};
  courbe.Depl_PointControle(enPoint(poignee).idPoint, cible);
  montrerCourbe();
  EXPECT_NEAR(position(11).x, cible.x, 1e-3f);
  EXPECT_NEAR(position(11).y, cible.y, 1e-3f);
  EXPECT_NEAR(position(10).x, noeud.x, 1e-3f);
  EXPECT_NEAR(position(10).y, noeud.y, 1e-3f);
  expectSelection(enPoint(cible), 0, 11);
}

TEST_F(GraphicEditor32CurveHitTest, ControlPointsComeBeforeTheCurvesLine) {
  // On the line, 4 pixels along it from the inner node: the node wins even
  // without the point preference, the line being tested only when no point
  // was found.
  const t_vect2 noeud = position(10);
  expectSelection(en(static_cast<int>(noeud.x) + 4, static_cast<int>(std::lround(noeud.y)), false), 0, 10);
  // Far from every control point, the line is hit.
  const t_vect3 P = courbe.Point_a(0.3f);
  expectSelection(enPoint({P.x, P.y}, false), 0, -1);
  // Without markers only the line is left.
  element().DessinerPointControle = false;
  expectSelection(enPoint(noeud), 0, -1);
  element().DessinerCourbe = false;
  expectSelection(enPoint(noeud), -1, -1);
  // The whole-line test is the caller's choice.
  element().DessinerCourbe = true;
  EXPECT_EQ(ed->PointEn(static_cast<int>(P.x), static_cast<int>(std::lround(P.y)), 5, false, true).idElement, -1);
}

TEST_F(GraphicEditor32CurveHitTest, LimitsOnlyAndPolylinesNarrowTheCandidates) {
  element().DessinerCourbe = false;
  element().EditerSeulementLimites = true;
  for (const int id : {10, 11, 12}) EXPECT_EQ(enPoint(position(id)).idElement, -1) << id;
  expectSelection(enPoint(position(3)), 0, 3);
  element().DessinerDebut = false;
  EXPECT_EQ(enPoint(position(3)).idElement, -1);
  EXPECT_EQ(enPoint(position(0)).idElement, -1);
  expectSelection(enPoint(position(4)), 0, 4);

  element().EditerSeulementLimites = false;
  courbe.SetIsPolyline(true);
  montrerCourbe();
  expectSelection(enPoint(position(10)), 0, 10);
  const t_vect2 poignee = position(11);
  const t_vect2 noeud = position(10);
  if (std::hypot(poignee.x - noeud.x, poignee.y - noeud.y) > 6.0f) {
    EXPECT_EQ(enPoint(poignee).idElement, -1) << "a polyline has no handles to hit";
  }
}

}  // namespace
