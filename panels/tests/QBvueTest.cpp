#include "panels/view/QBvue.h"

#include "panels/tests/PanelsTestSupport.h"
#include "platform/system/Dialogs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Cadre {
  float minX, maxX, minY, maxY;
};

void cadrer(t_vue_QB& v, const Cadre& c) {
  v.SetminCadreX(c.minX);
  v.SetmaxCadreX(c.maxX);
  v.SetminCadreY(c.minY);
  v.SetmaxCadreY(c.maxY);
}

void attendreFenetre(const t_vue_QB& v, const Cadre& c) {
  EXPECT_NEAR(v.minX(), c.minX, 1e-4);
  EXPECT_NEAR(v.maxX(), c.maxX, 1e-4);
  EXPECT_NEAR(v.minY(), c.minY, 1e-4);
  EXPECT_NEAR(v.maxY(), c.maxY, 1e-4);
}

void attendreCadre(const t_vue_QB& v, const Cadre& c) {
  EXPECT_FLOAT_EQ(v.minCadreX(), c.minX);
  EXPECT_FLOAT_EQ(v.maxCadreX(), c.maxX);
  EXPECT_FLOAT_EQ(v.minCadreY(), c.minY);
  EXPECT_FLOAT_EQ(v.maxCadreY(), c.maxY);
}

}  // namespace

TEST(QBvueTest, TheWindowFitsTheFrameToTheCanvasWithAFivePercentMargin) {
  struct Cas {
    int largeur, hauteur;
    float ratio;
    Cadre cadre, fenetre;
  };
  const Cas cas[] = {
      // Relatively wider than the canvas: x decides, y centred.
      {100, 100, 1, {0, 200, 0, 100}, {-10, 210, -60, 160}},
      // Fits both ways: the x case applies.
      {200, 100, 1, {0, 200, 0, 100}, {-10, 210, -10, 110}},
      // Relatively taller: y decides, x centred.
      {100, 100, 1, {0, 100, 0, 200}, {-60, 160, -10, 210}},
      // Pixels twice as wide as high in world units: the same canvas
      // shows twice the width.
      {100, 100, 2, {0, 100, 0, 100}, {-55, 155, -5, 105}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.largeur << "x" << c.hauteur << " ratio " << c.ratio);
    t_vue_QB v(nullptr, c.largeur, c.hauteur);
    v.Setratio(c.ratio);
    cadrer(v, c.cadre);
    attendreFenetre(v, c.fenetre);
  }
}

TEST(QBvueTest, FrameSizeAndRatioChangesAreSeenAtTheNextRead) {
  t_vue_QB v(nullptr, 100, 100);
  cadrer(v, {0, 200, 0, 100});
  EXPECT_NEAR(v.minY(), -60, 1e-4);
  v.redimensionner(200, 100);
  EXPECT_NEAR(v.minY(), -10, 1e-4);
  v.SetmaxCadreY(200);
  EXPECT_NEAR(v.minX(), -110, 1e-4);  // now taller: x centred on 100, 400 wide plus 20
  v.deplacer_cadre(5, -5);
  attendreCadre(v, {5, 205, -5, 195});
  attendreFenetre(v, {-105, 315, -15, 205});
}

TEST(QBvueTest, ConversionsMapTheWindowCornersToTheCanvasCornersAndRoundHalvesToEven) {
  t_vue_QB v(nullptr, 200, 100);
  cadrer(v, {0, 200, 0, 100});
  const t_vect2 basGauche = v.convert_dessin2reel({0, 100});
  EXPECT_FLOAT_EQ(basGauche.x, v.minX());
  EXPECT_FLOAT_EQ(basGauche.y, v.minY());
  const t_vect2 hautDroit = v.convert_dessin2reel({200, 0});
  EXPECT_FLOAT_EQ(hautDroit.x, v.maxX());
  EXPECT_FLOAT_EQ(hautDroit.y, v.maxY());
  EXPECT_EQ(v.convert_reel2dessin({v.maxX(), v.maxY()}), creerCoupleEntier(200, 0));
  EXPECT_EQ(v.convert_reel2dessin({v.minX(), v.minY()}), creerCoupleEntier(0, 100));

  // Window x -10..210 on 110 pixels: 2 world units a pixel, so odd
  // distances from -10 fall on half pixels.
  t_vue_QB demi(nullptr, 110, 100);
  cadrer(demi, {0, 200, 0, 100});
  const float xs[] = {-9, -7, -5, -3};
  const int px[] = {0, 2, 2, 4};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(demi.convert_reel2dessin({xs[i], 0}).a, px[i]) << xs[i];
}

TEST(QBvueTest, PickTolerancesAreFivePointSixPixelsInWorldUnits) {
  t_vue_QB v(nullptr, 100, 100);
  cadrer(v, {0, 200, 0, 100});
  EXPECT_NEAR(v.epsilon(), 220.0 / 100 * 5.6, 1e-4);
  EXPECT_FLOAT_EQ(v.epsilonX(), v.epsilon());
  EXPECT_NEAR(v.epsilonY(), 220.0 / 100 * 5.6, 1e-4);
  // Ratio 2: the frame shows y 0..100 only, the 10 of margin on both axes.
  v.Setratio(2);
  EXPECT_NEAR(v.epsilonX(), 220.0 / 100 * 5.6, 1e-4);
  EXPECT_NEAR(v.epsilonY(), 120.0 / 100 * 5.6, 1e-4);
}

TEST(QBvueTest, HistorySavesFramesGoesBackAndForthAndForgetsTheFutureOnANewSave) {
  t_vue_QB v(nullptr, 100, 100);
  const Cadre cadres[] = {{0, 1, 0, 1}, {0, 2, 0, 2}, {0, 3, 0, 3}};
  for (const Cadre& c : cadres) {
    cadrer(v, c);
    v.ajouter_vue();
  }
  ASSERT_EQ(v.nombre_vues(), 3);
  EXPECT_EQ(v.index_vue(), 2);

  v.next_vue();  // already at the last one
  EXPECT_EQ(v.index_vue(), 2);
  v.prev_vue();
  v.prev_vue();
  EXPECT_EQ(v.index_vue(), 0);
  attendreCadre(v, cadres[0]);
  attendreFenetre(v, {-0.05f, 1.05f, -0.05f, 1.05f});  // restoring recomputes the window
  v.prev_vue();  // already at the first one
  EXPECT_EQ(v.index_vue(), 0);
  EXPECT_EQ(v.nombre_vues(), 3) << "going back saves nothing";

  v.last_vue();
  attendreCadre(v, cadres[2]);
  v.first_vue();
  v.next_vue();
  attendreCadre(v, cadres[1]);

  v.prev_vue();
  v.next_vue();
  v.prev_vue();
  v.prev_vue();
  v.next_vue();  // at entry 1
  cadrer(v, {5, 6, 5, 6});
  v.ajouter_vue();
  EXPECT_EQ(v.nombre_vues(), 3);
  v.prev_vue();
  v.prev_vue();  // at entry 0
  cadrer(v, {7, 8, 7, 8});
  v.ajouter_vue();
  EXPECT_EQ(v.nombre_vues(), 2);
  EXPECT_EQ(v.index_vue(), 1);
  v.prev_vue();
  v.next_vue();
  attendreCadre(v, {7, 8, 7, 8});
}

TEST(QBvueTest, ZoomingToAPixelRectangleFramesItsWorldExtentAndSavesIt) {
  t_vue_QB v(nullptr, 200, 100);
  // Window -10..210 x -10..110: 1.1 a pixel along x, 1.2 along y (the
  // same margin on both axes).
  cadrer(v, {0, 200, 0, 100});
  v.definir_rectangle_zoom({20, 10, 120, 60});
  attendreCadre(v, {12, 122, 38, 98});
  EXPECT_EQ(v.nombre_vues(), 1);
  attendreFenetre(v, {4, 130, 35, 101});  // the new frame is relatively taller
}

TEST(QBvueTest, EmptyHistoryAndExtentlessCanvasOrFrameChangeNothing) {
  t_vue_QB v(nullptr, 100, 100);
  cadrer(v, {0, 10, 0, 10});
  v.first_vue();
  v.last_vue();
  EXPECT_EQ(v.index_vue(), -1);
  attendreCadre(v, {0, 10, 0, 10});
  v.ajouter_vue();  // still the first entry: the empty history was left as it was
  EXPECT_EQ(v.nombre_vues(), 1);
  EXPECT_EQ(v.index_vue(), 0);

  // A canvas without extent keeps the last window; nothing turns into
  // infinities or NaN.
  attendreFenetre(v, {-0.5f, 10.5f, -0.5f, 10.5f});
  v.redimensionner(0, 0);
  attendreFenetre(v, {-0.5f, 10.5f, -0.5f, 10.5f});
  EXPECT_EQ(v.convert_reel2dessin({3, 3}), creerCoupleEntier(0, 0));
  const t_vect2 p = v.convert_dessin2reel({7, 7});
  EXPECT_FLOAT_EQ(p.x, -0.5f);
  EXPECT_FLOAT_EQ(p.y, -0.5f);
  EXPECT_EQ(v.epsilon(), 0.0f);
  EXPECT_EQ(v.epsilonY(), 0.0f);

  // A frame that is a single point: the window is that point, which goes to
  // the middle of the canvas.
  v.redimensionner(100, 60);
  cadrer(v, {4, 4, 2, 2});
  attendreFenetre(v, {4, 4, 2, 2});
  EXPECT_EQ(v.convert_reel2dessin({4, 2}), creerCoupleEntier(50, 30));
  EXPECT_EQ(v.convert_reel2dessin({1e30f, -1e30f}), creerCoupleEntier(50, 30));
  EXPECT_EQ(v.epsilon(), 0.0f);

  // Far points stay within the integer range.
  cadrer(v, {0, 1, 0, 1});
  const t_couple_entier loin = v.convert_reel2dessin({1e30f, -1e30f});
  EXPECT_EQ(loin.a, 1000000000);
  EXPECT_EQ(loin.b, 1000000000);
  EXPECT_EQ(v.convert_reel2dessin({NAN, 0}).a, 0);
}

namespace {

// Reaches the current index, which no public operation can put past the end.
class t_vueIndexee : public t_vue_QB {
 public:
  using t_vue_QB::t_vue_QB;
  void forcerIndex(int p_index) { f_index_vue = p_index; }
};

}  // namespace

TEST(QBvueTest, SavingWithTheCurrentIndexPastTheEndShowsTheMessageAndSavesNothing) {
  ScriptedDialogs dialogues;
  ScopedDialogs installees(dialogues);
  t_vueIndexee v(nullptr, 100, 100);
  v.ajouter_vue();
  v.forcerIndex(3);
  v.ajouter_vue();
  EXPECT_EQ(v.nombre_vues(), 1);
  EXPECT_EQ(v.index_vue(), 3);
  ASSERT_EQ(dialogues.calls().size(), 1u);
  EXPECT_EQ(dialogues.calls()[0].kind, ScriptedDialogs::Kind::Message);
  EXPECT_EQ(dialogues.calls()[0].text, "erreur dans la liste de vue");
}

TEST(QBvueTest, TheDrawingColourIsAlsoTheCanvasPenColour) {
  t_canevasEnregistreur canevas;
  t_vue_QB v(&canevas, 100, 100);
  EXPECT_EQ(v.color(), 255);
  v.Setcolor(0x00FF00);
  EXPECT_EQ(canevas.Pen.Color, 0x00FF00);
  t_vue_QB sansCanevas(nullptr, 10, 10);
  sansCanevas.Setcolor(7);  // nothing to follow it, nothing breaks
  EXPECT_EQ(sansCanevas.color(), 7);
}

TEST(QBvueTest, TheOriginCrossHasShortArmsTowardsMinusAndLongOnesTowardsPlus) {
  t_canevasEnregistreur canevas;
  t_vue_QB v(&canevas, 450, 900);
  cadrer(v, {-1, 1, -1, 1});  // the origin at the middle, pixel (225, 450)
  v.dessiner_repere();
  EXPECT_TRUE(canevas.traits.empty()) << "not asked for";

  v.Setdessin_repere(true);
  v.dessiner_repere();
  ASSERT_EQ(canevas.traits.size(), 2u);
  // min(450, 900) / 45 = 10 and / 15 = 30 pixels.
  EXPECT_EQ(canevas.traits[0].de, (TPoint{215, 450}));
  EXPECT_EQ(canevas.traits[0].a, (TPoint{255, 450}));
  EXPECT_EQ(canevas.traits[1].de, (TPoint{225, 460}));
  EXPECT_EQ(canevas.traits[1].a, (TPoint{225, 420}));
  for (const auto& t : canevas.traits) {
    EXPECT_EQ(t.plume.Color, 0xFFFFFF);
    EXPECT_EQ(t.plume.Style, TPenStyle::psSolid);
    EXPECT_EQ(t.plume.Width, 0);
  }
}
