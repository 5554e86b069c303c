#include "panels/window/FormEditeur2d.h"

#include "panels/view/QBDessin.h"
#include "panels/view/QBEditeur2d.h"
#include "panels/tests/PanelsTestSupport.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {


class t_gestionnaireFenetre final : public t_gestionnaire_souris_editeur_2d {
 public:
  using t_gestionnaire_souris_editeur_2d::t_gestionnaire_souris_editeur_2d;
  std::vector<std::string> appels;
  bool objet_selectionnable_en(int x, int y, TShiftState s) override {
    appels.push_back("appui " + texte(x, y) + " " + texte(s));
    return false;
  }
  void selectionner_point(int x, int y, TShiftState s) override {
    appels.push_back("point " + texte(x, y) + " " + texte(s));
  }
  void selectionner_rectangle(const TRect& r, TShiftState s) override {
    appels.push_back("selection " + texte(r) + " " + texte(s));
  }
  void commencer_deplacement_objet(int, int, TShiftState) override {}
  void deplacer_objet(int, int, TShiftState) override {}
  void arreter_deplacement_objet(int, int, TShiftState) override {}
  void action_deplacement_souris(int x, int y) override { appels.push_back("survol " + texte(x, y)); }
  void action_appui_clavier(TKeyCode p_touche, TShiftState s) override {
    appels.push_back("touche " + std::to_string(p_touche) + " " + texte(s));
  }
};

// Draws a green disc at the world origin.
class t_editeurFenetre final : public t_editeur_2d {
 public:
  explicit t_editeurFenetre(TForm& p_fenetre)
      : t_editeur_2d(p_fenetre, std::make_unique<t_gestionnaireFenetre>(this)) {}
  int dessins = 0;
  void dessiner() override {
    ++dessins;
    vue_2d().Setcolor(0x00FF00);
    DessinerPoint(vue_2d(), 5, 0, 0);
  }
  void dessiner_pour_selection() override {}
  t_gestionnaireFenetre& gestionnaire() { return static_cast<t_gestionnaireFenetre&>(gestionnaire_souris()); }
};

void envoyer(QWidget& w, QEvent::Type type, QPoint p, Qt::MouseButton bouton, Qt::MouseButtons boutons,
             Qt::KeyboardModifiers touches) {
  QMouseEvent e(type, QPointF(p), w.mapToGlobal(QPointF(p)), bouton, boutons, touches);
  QCoreApplication::sendEvent(&w, &e);
}

// How many pixels the editor painted green.
int pixelsVerts(const QImage& p_image) {
  int n = 0;
  for (int y = 0; y < p_image.height(); ++y)
    for (int x = 0; x < p_image.width(); ++x) n += p_image.pixel(x, y) == qRgb(0, 255, 0) ? 1 : 0;
  return n;
}

// A window of 200 x 100 pixels showing the world from (-10, -5) to (10, 5),
// shown and drawn once.
struct FormEditeur2dTest : ::testing::Test {
  FormEditeur2dTest() {
    editeur.vue_2d().SetminCadreX(-10);
    editeur.vue_2d().SetmaxCadreX(10);
    editeur.vue_2d().SetminCadreY(-5);
    editeur.vue_2d().SetmaxCadreY(5);
    f.Brancher(editeur);
    f.show();
    f.grab();
  }
  static TFormEditeur2d& taille(TFormEditeur2d& p_fenetre) {
    p_fenetre.resize(200, 100);
    return p_fenetre;
  }
  // The application before any widget.
  const bool qt = (demarrerApplicationQt(), true);
  TFormEditeur2d f;
  // The editor's view takes the window's size when it is made.
  t_editeurFenetre editeur{taille(f)};
};

}  // namespace

TEST_F(FormEditeur2dTest, MouseKeyAndPaintEventsReachTheEditorAndItsHandler) {
  EXPECT_EQ(editeur.vue_2d().Largeur(), 200);
  EXPECT_EQ(editeur.vue_2d().Hauteur(), 100);
  EXPECT_GE(editeur.dessins, 1);
  EXPECT_EQ(f.Image().pixel(100, 50), qRgb(0, 255, 0)) << "the editor drew on the window's picture";

  envoyer(f, QEvent::MouseMove, {7, 9}, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  envoyer(f, QEvent::MouseButtonPress, {30, 40}, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
  envoyer(f, QEvent::MouseMove, {60, 70}, Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
  envoyer(f, QEvent::MouseButtonRelease, {60, 70}, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
  envoyer(f, QEvent::MouseButtonPress, {5, 6}, Qt::RightButton, Qt::LeftButton | Qt::RightButton,
          Qt::ControlModifier | Qt::AltModifier);
  envoyer(f, QEvent::MouseButtonRelease, {5, 6}, Qt::RightButton, Qt::LeftButton, Qt::ControlModifier);
  for (const auto& [touche, touches] : {std::pair{Qt::Key_Escape, Qt::KeyboardModifiers(Qt::NoModifier)},
                                        std::pair{Qt::Key_N, Qt::KeyboardModifiers(Qt::ControlModifier)},
                                        std::pair{Qt::Key_Delete, Qt::KeyboardModifiers(Qt::ShiftModifier)},
                                        std::pair{Qt::Key_F5, Qt::KeyboardModifiers(Qt::NoModifier)},
                                        std::pair{Qt::Key_Eacute, Qt::KeyboardModifiers(Qt::NoModifier)}}) {
    QKeyEvent e(QEvent::KeyPress, touche, touches);
    QCoreApplication::sendEvent(&f, &e);
  }

  const std::vector<std::string> attendus = {
      "survol 7,9",
      "appui 30,40 SL",
      "appui 30,40 SL",  // the first move asks again, with the keys of the move
      "selection 30,40,60,70 S",  // a released button is no longer held
      "appui 5,6 CALR",
  };
  auto& appels = editeur.gestionnaire().appels;
  ASSERT_GE(appels.size(), attendus.size());
  EXPECT_EQ(std::vector<std::string>(appels.begin(), appels.begin() + 5), attendus);
  // The right click zoomed (no call of its own), then the keys, each with
  // its code and the keys held with it (a key without a code gives 0).
  ASSERT_GE(appels.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(appels.end() - 5, appels.end()),
            (std::vector<std::string>{"touche 27 -", "touche 78 C", "touche 46 S", "touche 116 -", "touche 0 -"}));
  EXPECT_EQ(editeur.vue_2d().nombre_vues(), 1);

  // A new size reaches the view and a fresh picture is drawn again.
  const int dessins = editeur.dessins;
  f.resize(300, 120);
  f.grab();
  EXPECT_EQ(editeur.vue_2d().Largeur(), 300);
  EXPECT_EQ(editeur.vue_2d().Hauteur(), 120);
  EXPECT_EQ(f.ClientWidth(), 300);
  EXPECT_GT(editeur.dessins, dessins);
}

TEST_F(FormEditeur2dTest, PansAndZoomsLeaveNoFormerDrawingBehind) {
  const int disque = pixelsVerts(f.Image());
  ASSERT_GT(disque, 0);
  ASSERT_EQ(f.Image().pixel(100, 50), qRgb(0, 255, 0));

  // A pan with the right button: the disc moves, and only one is seen.
  envoyer(f, QEvent::MouseButtonPress, {100, 50}, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  for (int x = 110; x <= 160; x += 10)
    envoyer(f, QEvent::MouseMove, {x, 50}, Qt::NoButton, Qt::RightButton, Qt::NoModifier);
  envoyer(f, QEvent::MouseButtonRelease, {160, 50}, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
  f.grab();
  EXPECT_NE(f.Image().pixel(100, 50), qRgb(0, 255, 0)) << "the disc before the pan is still there";
  EXPECT_EQ(pixelsVerts(f.Image()), disque);

  // A click zoom about a point away from the disc moves it again.
  envoyer(f, QEvent::MouseButtonPress, {20, 20}, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  envoyer(f, QEvent::MouseButtonRelease, {20, 20}, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
  f.grab();
  EXPECT_EQ(pixelsVerts(f.Image()), disque);
  // Cleared to the window's background colour, white.
  EXPECT_EQ(f.Image().pixel(0, 0), qRgb(255, 255, 255));
}
