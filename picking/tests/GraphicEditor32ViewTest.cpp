#include "picking/editor/GraphicEditor32.h"
#include "picking/editor/GraphicEditor32View.h"

#include "geometry/splines/UnitSpline.h"
#include "geometry/curves/kv_CourbeParabole.h"

#include "picking/tests/GraphicEditor32TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// A 200 x 100 editor (plot area 180 x 80 inside the default margin of 10)
// measuring text with the fixed-width measurer, outside the relative frame.
class GraphicEditor32ViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    demarrerApplicationQt();  // zoom and pan redraw
    ed = editeurMesureFixe(200, 100);
    ed->SetRepereRelatif(false);
    ed->OnRepaint = [this] { ++repaints; };
  }

  // A drawn point-list element through the given points.
  void ajouterPoints(std::initializer_list<t_vect2> pts) {
    t_liste_vect2 liste;
    for (const t_vect2& p : pts) liste.Ajouter(p);
    t_GraphicElement e = GraphicElementParDefaut;
    e.ListePoints = copieMontree(liste);
    ed->ListeElements().ajouter(e);
  }

  void expectCadre(float minX, float minY, float maxX, float maxY, float tol = 1e-5f) {
    ed->CanvasToReel({0, 0});  // computes the frame
    const t_cadrage& F = ed->Cadrage();
    EXPECT_NEAR(F.CadreMinX, minX, tol);
    EXPECT_NEAR(F.CadreMinY, minY, tol);
    EXPECT_NEAR(F.CadreMaxX, maxX, tol);
    EXPECT_NEAR(F.CadreMaxY, maxY, tol);
  }

  std::unique_ptr<TGraphicEditor32> ed;
  std::vector<std::unique_ptr<t_liste_vect2>> listes;
  int repaints = 0;
};

TEST_F(GraphicEditor32ViewTest, EmptyContentFramesASmallSquareAndTheRelativeFrameItsUnitRange) {
  expectCadre(-0.01f, -0.01f, 0.01f, 0.01f);
  EXPECT_NEAR(ed->Cadrage().echX, 180.0f / 0.02f, 1.0f);
  EXPECT_FLOAT_EQ(ed->Cadrage().decX, 10.0f);

  // The relative frame (a new editor's default) ignores fixed ranges and is
  // widened to the plot's aspect 80 / 180.
  ed->SetRepereRelatif(true);
  ed->SetFixedRanges(true);
  expectCadre(0.0f, -0.5f * 80.0f / 180.0f, 1.0f, 0.5f * 80.0f / 180.0f);
}

TEST_F(GraphicEditor32ViewTest, ASinglePointFramesA2CentimetreSquareWidenedToTheAspect) {
  ajouterPoints({{3, 4}});
  expectCadre(2.99f, 3.99f, 3.01f, 4.01f);
  ed->SetOrthonorme(true);
  ed->invalider();
  const float demiLargeur = 0.01f * 180.0f / 80.0f;
  expectCadre(3.0f - demiLargeur, 3.99f, 3.0f + demiLargeur, 4.01f);
  EXPECT_NEAR(ed->Cadrage().echX / ed->Cadrage().echY, 1.0f, 1e-4f);
}

TEST_F(GraphicEditor32ViewTest, FarPointsAreLeftOutOfTheFrameAndMarginsAreFivePercent) {
  ajouterPoints({{0, 0}, {10, 5}, {2e8f, 0}, {0, -1e8f}});
  expectCadre(-0.5f, -0.25f, 10.5f, 5.25f, 1e-4f);
  // Elements not drawn, not used for framing, or in canvas pixels count for nothing.
  t_GraphicElement e = ed->ListeElements().GET_element(0);
  t_liste_vect2 loin;
  loin.Ajouter({100, 100});
  e.ListePoints = copieMontree(loin);
  for (int k = 0; k < 3; ++k) {
    t_GraphicElement c = e;
    c.Dessiner = k != 0;
    c.UtilisePourCadrage = k != 1;
    c.UseCanvasCoordinates = k == 2;
    ed->ListeElements().ajouter(c);
  }
  ed->invalider();
  expectCadre(-0.5f, -0.25f, 10.5f, 5.25f, 1e-4f);
}

TEST_F(GraphicEditor32ViewTest, CurvesAreFramedByTheBoxOfTheirPolygon) {
  // Depth 0.2 chord at mid-chord across a chord of 10: the plan polygon
  // spans 0..10 by 0..2, the non-dimensional one 0..1 by 0..0.2.
  t_courbe_parabolik courbe({0, 0, 0}, {10, 0, 0}, {0, 10, 0});
  courbe.set_vapo(0.2f, 0.5f);
  t_GraphicElement e = GraphicElementParDefaut;
  e.Courbe = copieMontree(courbe);
  e.CourbeAdim = false;
  ed->ListeElements().ajouter(e);
  expectCadre(-0.5f, -0.1f, 10.5f, 2.1f, 1e-4f);
  ed->ListeElements().Items(0).CourbeAdim = true;
  ed->invalider();
  expectCadre(-0.05f, -0.01f, 1.05f, 0.21f, 1e-5f);
  // In the relative frame the curve's non-dimensional box replaces the
  // default range (centred on depth 0.1, not 0), then takes the aspect.
  ed->ListeElements().Items(0).CourbeAdim = false;
  ed->SetRepereRelatif(true);
  ed->invalider();
  const float demiHauteur = 0.5f * 80.0f / 180.0f;
  expectCadre(0.0f, 0.1f - demiHauteur, 1.0f, 0.1f + demiHauteur, 1e-5f);
}

TEST_F(GraphicEditor32ViewTest, WorldAndCanvasConvertBothWays) {
  ajouterPoints({{0, 0}, {10, 5}});
  const t_cadrage& F = ed->Cadrage();
  const t_vect2 coin = ed->ReelToCanvas({-0.5f, -0.25f});
  EXPECT_NEAR(coin.x, 10.0f, 1e-3f);
  EXPECT_NEAR(coin.y, 90.0f, 1e-3f);
  EXPECT_NEAR(F.echX, 180.0f / 11.0f, 1e-3f);
  EXPECT_NEAR(F.echY, 80.0f / 5.5f, 1e-3f);
  for (const t_vect2 p : {t_vect2{3.25f, 1.5f}, t_vect2{-7, 12}}) {
    const t_vect2 q = ed->CanvasToReel(ed->ReelToCanvas(p));
    EXPECT_NEAR(q.x, p.x, 1e-4f);
    EXPECT_NEAR(q.y, p.y, 1e-4f);
  }
  EXPECT_NEAR(ed->DistReelToCanvas(2.0f), 2.0f * F.echX, 1e-3f);
  EXPECT_NEAR(ed->DistCanvasToReel(ed->DistReelToCanvas(2.0f)), 2.0f, 1e-5f);
  EXPECT_NEAR(ed->Epsilon(), std::hypot(3.0f / F.echX, 3.0f / F.echY), 1e-5f);
}

TEST_F(GraphicEditor32ViewTest, SecondPassWidensTheFrameForTitlesMeasuredAtTheFirstScale) {
  ajouterPoints({{0, 0}, {10, 0}});
  t_GraphicElement& e = ed->ListeElements().Items(0);
  e.DessinerTitre = true;
  e.Titre = "ABCDEFGHIJ";  // 80 pixels wide with the fixed measurer
  e.PosTitre = {10, 0};
  // First pass: x from -0.5 to 10.5 at 180 / 11 pixels per unit; the title
  // reaches 80 pixels further, the frame then gets its 5 per cent margins.
  const float droite = 10.0f + 80.0f * 11.0f / 180.0f;
  expectCadre(-0.05f * droite, -0.01f, droite * 1.05f, 0.01f, 0.03f);

  // Titles do not count in polar mode or with fixed ranges (one pass).
  ed->SetFixedRanges(true);
  ed->invalider();
  expectCadre(-1, -1, 1, 1);
}

TEST_F(GraphicEditor32ViewTest, ScaleLimitsAndTheHistoryFrame) {
  ajouterPoints({{0, 0}, {10, 5}});
  ed->SetScaleMin({50, 0});
  expectCadre(-20.0f, -0.25f, 30.0f, 5.25f, 1e-3f);
  ed->SetScaleMin({-1, -1});
  ed->SetScaleMax({5, 1});
  ed->invalider();
  expectCadre(2.5f, 2.0f, 7.5f, 3.0f, 1e-3f);
  ed->SetScaleMax({-1, -1});

  // The history frame never shrinks until it is emptied.
  ed->SetCadrageHistorique(true);
  ed->invalider();
  expectCadre(-0.5f, -0.25f, 10.5f, 5.25f, 1e-3f);
  ed->ListeElements().vider();
  ajouterPoints({{1, 1}, {2, 2}});
  ed->invalider();
  expectCadre(-0.5f, -0.25f, 10.5f, 5.25f, 1e-3f);
  ed->ResetCadrageHistorique();
  ed->invalider();
  expectCadre(0.95f, 0.95f, 2.05f, 2.05f, 1e-3f);
}

TEST_F(GraphicEditor32ViewTest, ZoomKeepsTheWorldPointUnderTheMouse) {
  ajouterPoints({{0, 0}, {10, 5}});
  ed->SetOrthonorme(true);
  for (const auto& [x, y] : {std::pair{37, 61}, std::pair{150, 20}, std::pair{0, 99}}) {
    const t_vect2 avant = ed->CanvasToReel({static_cast<float>(x), static_cast<float>(y)});
    const float largeur = ed->Cadrage().CadreMaxX - ed->Cadrage().CadreMinX;
    ed->ZoomIn(x, y, true);
    EXPECT_TRUE(ed->FixedRanges());
    EXPECT_FALSE(ed->CadrageHistorique());
    const t_vect2 apres = ed->CanvasToReel({static_cast<float>(x), static_cast<float>(y)});
    EXPECT_NEAR(apres.x, avant.x, 1e-4f);
    EXPECT_NEAR(apres.y, avant.y, 1e-4f);
    EXPECT_NEAR(ed->Cadrage().CadreMaxX - ed->Cadrage().CadreMinX, largeur * 0.8333333f, 1e-4f);
    ed->ZoomOut(x, y, false);
    const t_vect2 retour = ed->CanvasToReel({static_cast<float>(x), static_cast<float>(y)});
    EXPECT_NEAR(retour.x, avant.x, 1e-4f);
    EXPECT_NEAR(retour.y, avant.y, 1e-4f);
  }
}

TEST_F(GraphicEditor32ViewTest, ZoomInStopsAtAThousandthOfTheContent) {
  ajouterPoints({{0, 0}, {10, 5}});
  for (int i = 0; i < 100; ++i) ed->ZoomIn(100, 50, true);
  const t_cadrage fin = ed->Cadrage();
  EXPECT_GT(fin.CadreMaxX - fin.CadreMinX, 10.0f / 1000.0f);
  EXPECT_LT(fin.CadreMaxX - fin.CadreMinX, 10.0f / 1000.0f / 0.8333f);
  ed->ZoomIn(100, 50, true);
  EXPECT_FLOAT_EQ(ed->Cadrage().CadreMinX, fin.CadreMinX);
  EXPECT_FLOAT_EQ(ed->Cadrage().CadreMaxX, fin.CadreMaxX);
}

TEST_F(GraphicEditor32ViewTest, ZoomOutPastTheContentReturnsToAutomaticFramingOnce) {
  ajouterPoints({{0, 0}, {10, 5}});
  ed->ZoomIn(100, 50, true);
  ed->ZoomIn(100, 50, true);
  const int avant = repaints;
  // The first zoom-out stays inside the content (10 wide, the view 11 with
  // its margins); the second would show more: it returns to automatic
  // framing of the whole content and redraws.
  ed->ZoomOut(100, 50, true);
  ed->ZoomOut(100, 50, true);
  EXPECT_EQ(repaints, avant + 2);
  EXPECT_FALSE(ed->FixedRanges());
  EXPECT_TRUE(ed->CadrageHistorique());
  expectCadre(-0.5f, -0.25f, 10.5f, 5.25f, 1e-3f);
  // Further zoom-outs change nothing until the next redraw.
  for (int i = 0; i < 3; ++i) ed->ZoomOut(100, 50, true);
  EXPECT_EQ(repaints, avant + 2);
  expectCadre(-0.5f, -0.25f, 10.5f, 5.25f, 1e-3f);
  ed->Retracer();
  ed->ZoomOut(100, 50, true);
  EXPECT_EQ(repaints, avant + 4);
  EXPECT_FALSE(ed->FixedRanges());
}

TEST_F(GraphicEditor32ViewTest, PanningMovesTheDrawingByMinusThePixels) {
  ajouterPoints({{0, 0}, {10, 5}});
  ed->CanvasToReel({0, 0});
  const t_cadrage avant = ed->Cadrage();
  ed->DeplacerVue(0, 0);
  EXPECT_TRUE(ed->FixedRanges());
  expectCadre(avant.CadreMinX, avant.CadreMinY, avant.CadreMaxX, avant.CadreMaxY, 1e-4f);
  const t_vect2 sous = ed->CanvasToReel({30, 20});
  ed->DeplacerVue(30, 20);
  const t_vect2 apres = ed->CanvasToReel({0, 0});
  EXPECT_NEAR(apres.x, sous.x, 1e-4f);
  EXPECT_NEAR(apres.y, sous.y, 1e-4f);
  ed->Recadrer();
  EXPECT_FALSE(ed->FixedRanges());
  EXPECT_TRUE(ed->CadrageHistorique());
}

TEST_F(GraphicEditor32ViewTest, PolarConversions) {
  const t_vect2 p = ed->ReelToPolaire({-1, 0});
  EXPECT_NEAR(p.x, 0.0f, 1e-6f);
  EXPECT_NEAR(p.y, -1.0f, 1e-6f);
  const t_vect2 q = ed->PolaireToReel(p);
  EXPECT_NEAR(q.x, -1.0f, 1e-6f);
  EXPECT_NEAR(q.y, 0.0f, 1e-6f);
  const t_vect2 haut = ed->ReelToPolaire({0, 2});
  EXPECT_NEAR(haut.x, 90.0f, 1e-4f);
  EXPECT_NEAR(haut.y, 2.0f, 1e-6f);
  const t_vect2 bas = ed->ReelToPolaire({0, -2});
  EXPECT_NEAR(bas.x, -90.0f, 1e-4f);
  EXPECT_NEAR(bas.y, 2.0f, 1e-6f);
  ed->SetAxeOriginePolaireVert(true);
  const t_vect2 vertical = ed->PolaireToReel({0, 3});
  EXPECT_NEAR(vertical.x, 0.0f, 1e-5f);
  EXPECT_NEAR(vertical.y, 3.0f, 1e-5f);
  EXPECT_NEAR(ed->ReelToPolaire({0, 0}).x, -90.0f, 1e-5f);
}

TEST_F(GraphicEditor32ViewTest, PolarContentIsFramedByItsWorldPointsWithEqualScales) {
  ed->SetPolaire(true);
  ajouterPoints({{0, 1}, {90, 2}});  // world (1, 0) and (0, 2)
  const float largeur = 2.2f * 180.0f / 80.0f;
  expectCadre(0.5f - largeur / 2, -0.1f, 0.5f + largeur / 2, 2.1f, 1e-4f);
}

TEST_F(GraphicEditor32ViewTest, TheRelativeFrameMakesRoomForSplineCambers) {
  ed->SetRepereRelatif(true);
  for (const float fleche : {30.0f, -30.0f}) {
    ed->ListeElements().vider();
    T_Spolaire spline;
    t_liste_vect2 points;
    for (const t_vect2& p : {t_vect2{0, 0}, t_vect2{50, fleche}, t_vect2{100, 0}}) points.Ajouter(p);
    spline.RemplirAvec(points);
    t_GraphicElement e = GraphicElementParDefaut;
    e.Spline = copieMontree(spline);
    ed->ListeElements().ajouter(e);
    ed->invalider();
    ed->CanvasToReel({0, 0});
    // A negative camber shows mirrored: both need room above the chord.
    EXPECT_GT(ed->Cadrage().CadreMaxY, 0.29f) << fleche;
    EXPECT_NEAR(ed->Cadrage().CadreMinX, 0.0f, 1e-5f);
    EXPECT_NEAR(ed->Cadrage().CadreMaxX, 1.0f, 1e-5f);
  }
}

TEST_F(GraphicEditor32ViewTest, AControlSmallerThanItsMarginsStillGetsFiniteScales) {
  ajouterPoints({{0, 0}, {10, 5}});
  ed->EditorResize(15, 12);
  const t_vect2 p = ed->ReelToCanvas({5, 2});
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  EXPECT_GT(ed->Cadrage().echX, 0.0f);
  EXPECT_GT(ed->Cadrage().echY, 0.0f);
}

TEST(GraphicEditor32TitleTest, LinesArePlacedAsABlockAboutTheAnchor) {
  const t_mesureFixe mesure;  // size 8: 8 pixels a character, lines 16 high
  t_GraphicElement e = GraphicElementParDefaut;
  e.Titre = "A\r\nBBB\nCC";
  e.CentrageTitreHoriz = t_centrageTitreHoriz::CTH_Center;
  e.CentrageTitreVerti = t_centrageTitreVerti::CTV_Center;
  const auto lignes = disposerTitre(e, {100, 50}, mesure);
  ASSERT_EQ(lignes.size(), 3u);
  EXPECT_EQ(lignes[0].texte, "A");
  EXPECT_EQ(lignes[1].texte, "BBB");
  EXPECT_EQ(lignes[0].y, 26);
  EXPECT_EQ(lignes[1].y, 42);
  EXPECT_EQ(lignes[2].y, 58);
  EXPECT_EQ(lignes[0].x, 96);
  EXPECT_EQ(lignes[1].x, 88);
  EXPECT_EQ(lignes[2].x, 92);

  e.CentrageTitreHoriz = t_centrageTitreHoriz::CTH_Right;
  e.CentrageTitreVerti = t_centrageTitreVerti::CTV_Bottom;
  e.DecTitreHoriz = -5;
  e.DecTitreVerti = 2;
  const auto basDroite = disposerTitre(e, {100, 50}, mesure);
  EXPECT_EQ(basDroite[1].x, 100 - 24 - 5);
  EXPECT_EQ(basDroite[0].y, 50 - 48 + 2);
}

TEST(GraphicEditor32PictureTest, ElementPicturesTurnClockwiseAboutTheirScaledCentre) {
  t_GraphicElement e = GraphicElementParDefaut;
  e.BitmapScale = 2.0f;
  e.BitmapRotation = 90.0f;
  e.BitmapPosX = 100.0f;
  e.BitmapPosY = 50.0f;
  // A 10 x 20 picture, 20 x 40 once scaled, turned about (10, 20): its
  // lower-left corner goes to the upper-left of the turned box.
  const t_affine2d t = TransformationBitmapElement(e, 10, 20);
  const t_vect2 coin = t.appliquer({0, 0});
  EXPECT_NEAR(coin.x, 100.0f + 10.0f - 20.0f, 1e-4f);
  EXPECT_NEAR(coin.y, 50.0f + 20.0f + 10.0f, 1e-4f);
  const t_vect2 retour = TransformationInverseBitmapElement(e, 10, 20).appliquer(coin);
  EXPECT_NEAR(retour.x, 0.0f, 1e-4f);
  EXPECT_NEAR(retour.y, 0.0f, 1e-4f);

  // The photograph's pixel centres: scale, offset, then a turn about the origin.
  const t_vect2 centre = TransformationBitmapFond(10, 20, 2, 3, 90).appliquer({0.5f, 4 - 0.5f});
  EXPECT_NEAR(centre.x, -(3 * 3.5f + 20), 1e-4f);
  EXPECT_NEAR(centre.y, 2 * 0.5f + 10, 1e-4f);
}

}  // namespace
