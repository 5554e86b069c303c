/*
 * Checks how raw presses, moves, releases and keys are turned into gestures, without a view or a
 * window. A recording handler overrides the gesture hooks and writes each call as a line of text,
 * while zoom factors go to a list of their own. Tests feed it event sequences, mostly through
 * jouer, and compare the whole record, so a missing, extra or misplaced call fails. The handler
 * carries its state from one event to the next, which is why each case starts with a new one.
 */
#include "panels/view/QBGestionSouris.h"

#include "panels/tests/PanelsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using enum t_etat_gestionnaire_souris;

const TShiftState L{TShiftKey::ssLeft};
const TShiftState R{TShiftKey::ssRight};
const TShiftState S{TShiftKey::ssShift};
const TShiftState C{TShiftKey::ssCtrl};
const TShiftState SL{TShiftKey::ssShift, TShiftKey::ssLeft};
const TShiftState CL{TShiftKey::ssCtrl, TShiftKey::ssLeft};
const TShiftState CR{TShiftKey::ssCtrl, TShiftKey::ssRight};
// Shown as "-" in the expected lines. Releases use it when no modifier is held, because the button
// just let go is no longer in the set.
const TShiftState aucune;

// Writes down every gesture it is asked for.
class t_gestionnaireEnregistreur final : public t_gestionnaire_souris {
 public:
  // The thresholds are 2 pixels along x and along y, and reaching either one starts a drag: from
  // (10,10), a move to (11,11) is still a click, one to (12,11) is not. p_objet is the answer
  // given for every point when the handler asks whether an object lies there.
  explicit t_gestionnaireEnregistreur(bool p_objet) : t_gestionnaire_souris(2, 2), objet_(p_objet) {}

  std::vector<std::string> appels;
  // Kept apart from the text because factors need a tolerance, whereas the lines are compared
  // exactly.
  std::vector<double> coefs;

  // Sets the state directly, past the transitions that normally lead to it.
  void forcerEtat(t_etat_gestionnaire_souris p_etat) { f_etat = p_etat; }

  void tracer_rectangle(const TRect& r, TShiftState) override { appels.push_back("band " + texte(r)); }
  void selectionner_point(int x, int y, TShiftState s) override {
    appels.push_back("point " + texte(x, y) + " " + texte(s));
  }
  void traiter_appui_souris(int x, int y, TShiftState) override { appels.push_back("appui " + texte(x, y)); }
  void selectionner_rectangle(const TRect& r, TShiftState s) override {
    appels.push_back("selection " + texte(r) + " " + texte(s));
  }
  void selectionner_rectangle_zoom(const TRect& r, TShiftState) override { appels.push_back("zoom-rect " + texte(r)); }
  void deplacer_vue(const TRect& r, TShiftState, bool fin) override {
    appels.push_back("pan " + texte(r) + (fin ? " fin" : ""));
  }
  // The two checks sit here so that they cover each zoom of each sequence. The point recorded is
  // the one passed as the zoom's fixed point.
  void zoomer_vue(double coef, int param, TShiftState s, bool fin, bool centre, t_couple_entier p) override {
    EXPECT_EQ(param, 0);
    EXPECT_TRUE(centre);
    appels.push_back("zoom " + texte(p.a, p.b) + " " + texte(s) + (fin ? " fin" : ""));
    coefs.push_back(coef);
  }
  bool objet_selectionnable_en(int, int, TShiftState) override { return objet_; }
  void commencer_deplacement_objet(int x, int y, TShiftState) override { appels.push_back("prendre " + texte(x, y)); }
  void deplacer_objet(int x, int y, TShiftState) override { appels.push_back("trainer " + texte(x, y)); }
  void arreter_deplacement_objet(int x, int y, TShiftState) override { appels.push_back("poser " + texte(x, y)); }
  void action_deplacement_souris(int x, int y) override { appels.push_back("survol " + texte(x, y)); }
  void action_appui_clavier(TKeyCode p_touche, TShiftState s) override {
    appels.push_back("touche " + std::to_string(p_touche) + " " + texte(s));
  }

 private:
  bool objet_;
};

struct Evenement {
  char type;  // p press, m move, r release, k key (x holds its code)
  int x = 0;
  int y = 0;
  TShiftState s = {};
};

// Leaves the handler in the state reached by the last event, so a sequence can be split over
// several calls to look at it halfway. A type letter without a case is skipped silently.
void jouer(t_gestionnaire_souris& g, const std::vector<Evenement>& evenements) {
  for (const Evenement& e : evenements) {
    switch (e.type) {
      case 'p': g.appuyer_souris(e.x, e.y, e.s); break;
      case 'm': g.deplacer_souris(e.x, e.y, e.s); break;
      case 'r': g.relacher_souris(e.x, e.y, e.s); break;
      case 'k': g.appuyer_clavier(static_cast<TKeyCode>(e.x), e.s); break;
    }
  }
}

// Zoom factor for a drag of d pixels, 1.05 for every 25. Exponents add up, so steps of 10, 15 and
// 25 give the factor of 50, 1.1025; a negative d gives a factor below 1, about 0.925 for -40.
double puissance(double d) { return std::pow(1.05, d / 25); }

}  // namespace

TEST(QBGestionSourisTest, PressesMovesAndReleasesBecomeGestures) {
  struct Cas {
    const char* nom;
    bool objet;
    std::vector<Evenement> evenements;
    std::vector<std::string> appels;
    // Left empty in the cases without a zoom, which then also require that no factor was recorded.
    std::vector<double> coefs = {};
  };
  // A band line comes twice for each position, once to draw and once to erase. In the Shift drag,
  // the move to (30,70) erases 40,50,50,60 and draws 30,50,50,70; the release at (35,75) erases
  // that and selects it, not its own position. Band corners are put in order, whereas a pan gives
  // the new point and then the previous one. A progressive zoom ends with a factor of 1, as the
  // release adds no distance.
  const Cas cas[] = {
      {"a click moving less than 2 pixels selects at the press, with its keys",
       false,
       {{'p', 10, 10, L}, {'m', 11, 11, L}, {'r', 11, 11, aucune}},
       {"point 10,10 L"}},
      {"exactly the threshold along x starts a band",
       false,
       {{'p', 10, 10, L}, {'m', 12, 11, L}, {'r', 12, 11, aucune}},
       {"band 10,10,12,11", "band 10,10,12,11", "selection 10,10,12,11 -"}},
      {"exactly the threshold along y too",
       false,
       {{'p', 10, 10, L}, {'m', 9, 8, L}},
       {"band 9,8,10,10"}},
      {"Shift and left drag: the band follows, the last drawn one selects",
       false,
       {{'p', 50, 50, SL}, {'m', 40, 60, SL}, {'m', 30, 70, SL}, {'r', 35, 75, S}},
       {"band 40,50,50,60", "band 40,50,50,60", "band 30,50,50,70", "band 30,50,50,70", "selection 30,50,50,70 S"}},
      {"a right click zooms out by 1.2 about the release point",
       false,
       {{'p', 30, 40, R}, {'r', 31, 40, aucune}},
       {"zoom 31,40 - fin"},
       {1.2}},
      {"with Ctrl, in by 1.2",
       false,
       {{'p', 30, 40, CR}, {'r', 30, 40, C}},
       {"zoom 30,40 - fin"},
       {1 / 1.2}},
      {"a right drag pans from the last handled point, the release ends it",
       false,
       {{'p', 100, 100, R}, {'m', 110, 95, R}, {'m', 120, 90, R}, {'r', 125, 90, aucune}},
       {"pan 110,95,100,100", "pan 120,90,110,95", "pan 125,90,120,90 fin"}},
      {"a right drag with Ctrl draws a band",
       false,
       {{'p', 10, 10, CR}, {'m', 20, 20, CR}},
       {"band 10,10,20,20"}},
      {"Ctrl and left, 50 pixels to the right in steps",
       false,
       {{'p', 100, 50, CL}, {'m', 110, 50, CL}, {'m', 125, 50, CL}, {'m', 150, 50, CL}, {'r', 150, 50, C}},
       {"zoom 110,50 CL", "zoom 125,50 CL", "zoom 150,50 CL", "zoom 150,50 C fin"},
       {puissance(10), puissance(15), puissance(25), 1}},
      {"diagonally by (+30, -40) the larger move counts, with its sign",
       false,
       {{'p', 100, 100, CL}, {'m', 130, 60, CL}},
       {"zoom 130,60 CL"},
       {puissance(-40)}},
      {"a tie goes to x",
       false,
       {{'p', 0, 0, CL}, {'m', -30, 30, CL}},
       {"zoom -30,30 CL"},
       {puissance(-30)}},
      {"an object under the press is dragged from the press to the release",
       true,
       {{'p', 5, 5, L}, {'m', 6, 5, L}, {'m', 9, 5, L}, {'m', 20, 8, L}, {'r', 21, 8, aucune}},
       {"appui 5,5", "prendre 5,5", "trainer 9,5", "trainer 20,8", "poser 21,8"}},
      {"without a button, moves and keys go to their actions",
       false,
       {{'m', 3, 4, aucune}, {'k', 'N', 0, C}, {'k', TKey::Delete, 0, aucune}, {'r', 3, 4, aucune}},
       {"survol 3,4", "touche 78 C", "touche 46 -"}},
      {"a press during a gesture starts a new one",
       false,
       {{'p', 10, 10, R}, {'m', 20, 10, R}, {'p', 50, 50, L}, {'r', 50, 50, aucune}},
       {"pan 20,10,10,10", "point 50,50 L"}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_gestionnaireEnregistreur g(c.objet);
    jouer(g, c.evenements);
    EXPECT_EQ(g.appels, c.appels);
    // Stops here on a mismatch, since the loop below indexes both lists by the expected size.
    ASSERT_EQ(g.coefs.size(), c.coefs.size());
    for (std::size_t i = 0; i < c.coefs.size(); ++i) EXPECT_NEAR(g.coefs[i], c.coefs[i], 1e-6) << i;
    // The other sequences stop in the middle of a gesture, where the state is rightly not neutral.
    if (c.evenements.back().type == 'r') {
      EXPECT_EQ(g.etat(), k_neutre);
    }
  }
}

TEST(QBGestionSourisTest, ProgressiveZoomStepsMultiplyToTheWholeDragAndEndWithOneFinalStep) {
  t_gestionnaireEnregistreur g(false);
  // Stops before the release so that the running state can be seen; the next call continues the
  // same gesture.
  jouer(g, {{'p', 100, 50, CL}, {'m', 110, 50, CL}, {'m', 125, 50, CL}, {'m', 150, 50, CL}});
  EXPECT_EQ(g.etat(), k_zoom_prog);
  jouer(g, {{'r', 150, 50, C}});
  double produit = 1;
  for (double c : g.coefs) produit *= c;
  EXPECT_NEAR(produit, 1.1025, 1e-6);
}

TEST(QBGestionSourisTest, TheDragStateIsChosenAtTheFirstMoveBeyondTheThresholds) {
  struct Cas {
    const char* nom;
    bool objet;
    TShiftState s;
    t_etat_gestionnaire_souris etat;
  };
  // The object row uses the right button on purpose: an object under the press wins over the pan
  // that this button would start.
  const Cas cas[] = {
      {"object", true, R, k_trainer_objet},
      {"right button", false, R, k_deplace_vue},
      {"Ctrl and left", false, CL, k_zoom_prog},
      {"Shift and left", false, SL, k_trace_selection},
      {"left", false, L, k_trace_selection},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_gestionnaireEnregistreur g(c.objet);
    g.appuyer_souris(0, 0, c.s);
    EXPECT_EQ(g.etat(), k_appui_souris);
    // One pixel on both axes stays below the thresholds. The next move has no x distance at all,
    // so y alone must be enough.
    g.deplacer_souris(1, 1, c.s);
    EXPECT_EQ(g.etat(), k_appui_souris);
    g.deplacer_souris(0, 5, c.s);
    EXPECT_EQ(g.etat(), c.etat);
  }
}

TEST(QBGestionSourisTest, AZoomBandZoomsOnReleaseOnlyWhenLargerThanThreePixels) {
  struct Cas {
    int x, y;
    std::vector<std::string> appels;
  };
  // Both sides must exceed 3 pixels. From (10,10), x = 14 gives a width of 4 and zooms; x = 13 or
  // y = 13 gives 3, and the band is only erased.
  const Cas cas[] = {
      {14, 30, {"band 10,10,10,10", "band 10,10,14,30", "band 10,10,14,30", "zoom-rect 10,10,14,30"}},
      {13, 30, {"band 10,10,10,10", "band 10,10,13,30", "band 10,10,13,30"}},
      {30, 13, {"band 10,10,10,10", "band 10,10,30,13", "band 10,10,30,13"}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    t_gestionnaireEnregistreur g(false);
    // The press has to come first: it fixes the band's corner and sets the state to
    // k_appui_souris, which would overwrite a state forced earlier.
    g.appuyer_souris(10, 10, L);
    g.forcerEtat(k_trace_zoom);  // no gesture of this handler enters it
    // The move treats the band as already begun, so it first erases an empty one at the press
    // point. That is the 10,10,10,10 line in each expected list.
    g.deplacer_souris(c.x, c.y, L);
    g.relacher_souris(c.x, c.y, aucune);
    EXPECT_EQ(g.appels, c.appels);
    EXPECT_EQ(g.etat(), k_neutre);
  }
}
