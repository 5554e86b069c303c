/*
 * Plays mouse gestures and direct zoom calls on a 2D editor over a window whose picture can be
 * read back, then checks the world frame, the view history, the number of redraws and the pixels.
 * A press, its moves and its release go in through the editor's handler, which changes the
 * editor's view and has the editor redraw. The test editor counts redraws instead of drawing, and
 * the test handler keeps the rectangles selected. The expected bounds are worked out from the
 * frame that SetUp puts in place.
 */
#include "panels/view/QBEditeur2d.h"

#include "panels/tests/PanelsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const TShiftState L{TShiftKey::ssLeft};
const TShiftState R{TShiftKey::ssRight};
const TShiftState C{TShiftKey::ssCtrl};
const TShiftState CL{TShiftKey::ssCtrl, TShiftKey::ssLeft};
const TShiftState CR{TShiftKey::ssCtrl, TShiftKey::ssRight};

class t_editeurEssai;

// The concrete part of the handler: writes down the selections.
class t_gestionnaireEssai final : public t_gestionnaire_souris_editeur_2d {
 public:
  using t_gestionnaire_souris_editeur_2d::t_gestionnaire_souris_editeur_2d;
  std::vector<TRect> selections;
  void selectionner_point(int, int, TShiftState) override {}
  void selectionner_rectangle(const TRect& r, TShiftState) override { selections.push_back(r); }
  void commencer_deplacement_objet(int, int, TShiftState) override {}
  void deplacer_objet(int, int, TShiftState) override {}
  void arreter_deplacement_objet(int, int, TShiftState) override {}
  void action_deplacement_souris(int, int) override {}
  void action_appui_clavier(TKeyCode, TShiftState) override {}
};

// Counts its drawings and zoom announcements; draws nothing, so that the
// band is all there is on the picture.
class t_editeurEssai final : public t_editeur_2d {
 public:
  // The handler is created before the t_editeur_2d part exists, because base arguments are
  // evaluated first. Its constructor may keep the pointer but must not reach the editor's members
  // through it yet.
  explicit t_editeurEssai(TForm& p_fenetre)
      : t_editeur_2d(p_fenetre, std::make_unique<t_gestionnaireEssai>(this)) {}
  int dessins = 0;
  int annonces = 0;
  void dessiner() override { ++dessins; }
  void dessiner_pour_selection() override {}
  // Counts the call, then passes it on, so that a zoom under test still runs the editor's own
  // step.
  void action_avant_zoom() override {
    ++annonces;
    t_editeur_2d::action_avant_zoom();
  }
  // The cast is unchecked. It holds because the constructor installs a t_gestionnaireEssai; with
  // another handler type it would be undefined behaviour.
  t_gestionnaireEssai& essai() { return static_cast<t_gestionnaireEssai&>(gestionnaire_souris()); }
};

// A 200 x 100 window framing x 0..200, y 0..100: window -10..210 x -10..110.
struct Editeur2dTest : ::testing::Test {
  // Only the frame bounds are set here, so a test may call this again to get back to the starting
  // frame. The margin of 10 on each side gives 220 / 200 = 1.1 world units a pixel along x and 120
  // / 100 = 1.2 along y.
  void SetUp() override {
    demarrerApplicationQt();
    vue().SetminCadreX(0);
    vue().SetmaxCadreX(200);
    vue().SetminCadreY(0);
    vue().SetmaxCadreY(100);
  }
  t_vue_QB& vue() { return editeur.vue_2d(); }
  t_gestionnaire_souris& souris() { return editeur.gestionnaire_souris(); }
  float largeurCadre() { return vue().maxCadreX() - vue().minCadreX(); }
  float hauteurCadre() { return vue().maxCadreY() - vue().minCadreY(); }

  // Declared before the editor that refers to it: members are built in this order and destroyed in
  // reverse, so the window outlives the editor.
  t_fenetreImage fenetre{200, 100};
  t_editeurEssai editeur{fenetre};
};

}  // namespace

TEST_F(Editeur2dTest, TheEditorsViewTakesTheWindowsCanvasAndSize) {
  EXPECT_EQ(vue().Canvas(), &fenetre.Canvas());
  EXPECT_EQ(vue().Largeur(), 200);
  EXPECT_EQ(vue().Hauteur(), 100);
  EXPECT_EQ(editeur.vue(), &vue());
  EXPECT_EQ(editeur.fenetre(), &fenetre);
  editeur.zoom().corriger_affichage();
  EXPECT_EQ(editeur.dessins, 1);
}

TEST_F(Editeur2dTest, ClickZoomKeepsTheWorldPointUnderTheCursorAndSavesTheFrame) {
  struct Cas {
    TShiftState appui;
    TShiftState relache;
    float coef;
  };
  // The right button alone turns the 200 x 100 frame into 240 x 120; with Ctrl it becomes about
  // 166.7 x 83.3.
  for (const Cas c : {Cas{R, {}, 1.2f}, Cas{CR, C, 1 / 1.2f}}) {
    // The previous case left its zoomed frame behind. The counts run on across the cases, so they
    // are read again below as a base.
    SetUp();
    const int vues = vue().nombre_vues();
    const int dessins = editeur.dessins;
    const float l = largeurCadre();
    const float h = hauteurCadre();
    const t_vect2 avant = vue().convert_dessin2reel({50, 30});
    souris().appuyer_souris(50, 30, c.appui);
    souris().relacher_souris(50, 30, c.relache);
    EXPECT_NEAR(largeurCadre(), l * c.coef, 1e-3);
    EXPECT_NEAR(hauteurCadre(), h * c.coef, 1e-3);
    // Fractions of the frame keep, so the point keeps its place when the
    // window scales alike.
    const t_vect2 apres = vue().convert_dessin2reel({50, 30});
    EXPECT_NEAR(apres.x, avant.x, 0.02f * c.coef);
    EXPECT_EQ(vue().nombre_vues(), vues + 1);
    EXPECT_EQ(editeur.dessins, dessins + 1);
  }
}

TEST_F(Editeur2dTest, CtrlLeftDragOfFiftyPixelsScalesTheFrameByOnePointOneZeroTwoFiveWithOneHistoryEntry) {
  const float l = largeurCadre();
  const float h = hauteurCadre();
  souris().appuyer_souris(100, 50, CL);
  // The steps of 3, 7, 15, 15 and 10 pixels must multiply to the factor of one 50 pixel move:
  // 1.05^(50 / 25) = 1.1025.
  for (int x : {103, 110, 125, 140, 150}) souris().deplacer_souris(x, 50, CL);
  EXPECT_EQ(vue().nombre_vues(), 0) << "nothing saved while the gesture runs";
  souris().relacher_souris(150, 50, C);
  EXPECT_NEAR(largeurCadre() / l, 1.1025, 1e-5);
  EXPECT_NEAR(hauteurCadre() / h, 1.1025, 1e-5);
  EXPECT_EQ(vue().nombre_vues(), 1);
}

TEST_F(Editeur2dTest, RightDragMovesTheFrameAgainstTheMouseSoTheDrawingFollows) {
  // 1.1 world units a pixel along x, 1.2 along y.
  souris().appuyer_souris(100, 50, R);
  souris().deplacer_souris(110, 55, R);
  souris().deplacer_souris(120, 60, R);
  EXPECT_EQ(vue().nombre_vues(), 0);
  souris().relacher_souris(125, 60, {});
  // In all the mouse goes 25 pixels right and 10 down. The x bounds drop by 27.5; the y bounds
  // rise by 12, because pixel y grows downwards and world y upwards. Two moves and the release
  // each redraw, hence 3 drawings.
  EXPECT_NEAR(vue().minCadreX(), -25 * 1.1, 1e-3);
  EXPECT_NEAR(vue().maxCadreX(), 200 - 25 * 1.1, 1e-3);
  EXPECT_NEAR(vue().minCadreY(), 10 * 1.2, 1e-3);
  EXPECT_NEAR(vue().maxCadreY(), 100 + 10 * 1.2, 1e-3);
  EXPECT_EQ(vue().nombre_vues(), 1);
  EXPECT_EQ(editeur.dessins, 3);
}

TEST_F(Editeur2dTest, TheSelectionBandInvertsThePictureAndItsSecondDrawingErasesIt) {
  fenetre.canevas.Pen = {TPenStyle::psSolid, TPenMode::pmCopy, 0x0000AA, 1};
  const QImage blanc = fenetre.Image().copy();
  souris().appuyer_souris(20, 20, L);
  souris().deplacer_souris(60, 50, L);
  const QImage avecBande = fenetre.Image().copy();
  // Dotted: along the top edge some pixels are inverted (white to black),
  // others left; inside nothing changes.
  int inverses = 0;
  for (int x = 20; x < 60; ++x) inverses += avecBande.pixel(x, 20) == qRgb(0, 0, 0);
  EXPECT_GT(inverses, 5);
  EXPECT_LT(inverses, 40);
  EXPECT_EQ(avecBande.pixel(40, 35), qRgb(255, 255, 255));
  EXPECT_EQ(avecBande.pixel(20, 60), qRgb(255, 255, 255));

  // The move draws the old band again, which inverts the same pixels back, before it draws the new
  // one; the release erases that one likewise. One drawing too many or too few would leave dots on
  // the picture.
  souris().deplacer_souris(80, 70, L);
  souris().relacher_souris(80, 70, {});
  EXPECT_EQ(fenetre.Image(), blanc);
  ASSERT_EQ(editeur.essai().selections.size(), 1u);
  EXPECT_EQ(editeur.essai().selections[0], (TRect{20, 20, 80, 70}));
  EXPECT_EQ(fenetre.canevas.Pen, (TPen{TPenStyle::psSolid, TPenMode::pmCopy, 0x0000AA, 1}))
      << "the pen comes back as it was";
  EXPECT_EQ(editeur.dessins, 0);
}

TEST_F(Editeur2dTest, ARectangleZoomFramesItBetweenTheZoomHooks) {
  editeur.essai().selectionner_rectangle_zoom({20, 10, 120, 60}, {});
  EXPECT_EQ(editeur.annonces, 1);
  EXPECT_EQ(editeur.dessins, 1);
  // Along x, -10 + 20 * 1.1 = 12 and -10 + 120 * 1.1 = 122. Pixel y counts down from the top at
  // 110, so 110 - 60 * 1.2 = 38 and 110 - 10 * 1.2 = 98.
  EXPECT_NEAR(vue().minCadreX(), 12, 1e-3);
  EXPECT_NEAR(vue().maxCadreX(), 122, 1e-3);
  EXPECT_NEAR(vue().minCadreY(), 38, 1e-3);
  EXPECT_NEAR(vue().maxCadreY(), 98, 1e-3);
  EXPECT_EQ(vue().nombre_vues(), 1);
}

TEST_F(Editeur2dTest, ZoomingAboutTheCentreAndZoomingAFlatFrame) {
  // With no point to hold, the frame doubles about its own centre (100, 50). The step is not
  // marked final, so no history entry is made.
  editeur.essai().zoomer_vue(2, 0, {}, false, false, {0, 0});
  EXPECT_NEAR(vue().minCadreX(), -100, 1e-3);
  EXPECT_NEAR(vue().maxCadreX(), 300, 1e-3);
  EXPECT_NEAR(vue().minCadreY(), -50, 1e-3);
  EXPECT_NEAR(vue().maxCadreY(), 150, 1e-3);
  EXPECT_EQ(vue().nombre_vues(), 0);

  // A frame of no height keeps its y bounds, its x bounds scale.
  vue().SetminCadreY(5);
  vue().SetmaxCadreY(5);
  // Halves the width of 400 left by the first zoom. This step is final and saves one entry.
  editeur.essai().zoomer_vue(0.5, 0, {}, true, true, {100, 50});
  EXPECT_FLOAT_EQ(vue().minCadreY(), 5);
  EXPECT_FLOAT_EQ(vue().maxCadreY(), 5);
  EXPECT_NEAR(largeurCadre(), 200, 1e-3);
  EXPECT_EQ(vue().nombre_vues(), 1);
}
