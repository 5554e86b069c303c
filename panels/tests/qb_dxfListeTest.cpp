#include "panels/dxf/qb_dxf.h"

#include "platform/system/Dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using F = t_fonction;

t_element_dxf ligne(t_vect2 a, t_vect2 b, std::string layer = "0", std::string couleur = "7") {
  t_element_dxf e;
  e.fonction = F::F_LINE;
  e.pt1 = a;
  e.pt2 = b;
  e.layer = std::move(layer);
  e.couleur = std::move(couleur);
  return e;
}

// The stroke drawn first after the pen was lifted.
t_element_dxf leve(t_element_dxf e) {
  e.apresLevee = true;
  return e;
}

// Counter-clockwise from a to b about c.
t_element_dxf arc(t_vect2 c, t_vect2 a, t_vect2 b, std::string layer = "0") {
  t_element_dxf e;
  e.fonction = F::F_ARC;
  e.pt1 = c;
  e.pt2 = a;
  e.pt3 = b;
  e.layer = std::move(layer);
  e.couleur = "7";
  return e;
}

t_element_dxf texte(std::string t, t_vect2 p = {0, 0}) {
  t_element_dxf e;
  e.fonction = F::F_TEXT;
  e.texte = std::move(t);
  e.pt1 = p;
  e.layer = "0";
  return e;
}

t_liste_dxf liste(const std::vector<t_element_dxf>& v) {
  t_liste_dxf l;
  for (const auto& e : v) l.ajoute(e);
  return l;
}

struct t_extraction {
  std::unique_ptr<t_bezier> contour;
  std::unique_ptr<t_liste_bezier> decoupes;
  std::unique_ptr<t_liste_bezier> traces;
};

// The outline, cuts and traces of l, with no texts to keep.
t_extraction extraireSansEcritures(t_liste_dxf& l, int p_facteur_eps, bool p_tri) {
  t_extraction x;
  l.extraire(x.contour, x.decoupes, x.traces, p_facteur_eps, nullptr, p_tri);
  return x;
}

bool proches(t_vect2 a, t_vect2 b) { return std::hypot(a.x - b.x, a.y - b.y) < 1e-5f; }

// The path is a closed chain: each element starts where the one before ends
// and the last comes back to the first.
void attendreFerme(const t_bezier& b) {
  ASSERT_GT(b.Count(), 0);
  for (int i = 0; i < b.Count(); ++i) {
    const int suivant = (i + 1) % b.Count();
    EXPECT_TRUE(proches(b.GET_element(i)->GetPoint(3), b.GET_element(suivant)->GetPoint(0))) << i;
  }
}

struct qb_dxfListeTest : ::testing::Test {
  ScriptedDialogs dialogues;
  ScopedDialogs installes{dialogues};
  std::vector<std::string> messages() const {
    std::vector<std::string> m;
    for (const auto& c : dialogues.calls()) m.push_back(c.text);
    return m;
  }
};

}  // namespace

TEST_F(qb_dxfListeTest, IndexErrorsShowTheirMessageAndChangeNothing) {
  t_liste_dxf l = liste({ligne({0, 0}, {1, 0}), ligne({1, 0}, {1, 1})});
  t_element_dxf lu = texte("avant");
  l.GET_element(2, lu);
  EXPECT_EQ(lu.texte, "avant");
  l.insere(2, texte("x"));  // one past the end: never an append
  l.insere(-1, texte("x"));
  l.supprime(2);
  EXPECT_EQ(l.Count(), 2);
  EXPECT_EQ(messages(), (std::vector<std::string>{"plantage lecture, indice hors limite!",
                                                  "plantage insertion, indice hors limite!",
                                                  "plantage insertion, indice hors limite!",
                                                  "plantage suppression, indice hors limite!"}));
  l.SET_element(5, texte("fin"));  // past the end appends
  l.insere(0, texte("debut"));
  l.GET_element(0, lu);
  EXPECT_EQ(lu.texte, "debut");
  l.GET_element(3, lu);
  EXPECT_EQ(lu.texte, "fin");
  l.supprime(0);
  EXPECT_EQ(l.Count(), 3);
}

TEST_F(qb_dxfListeTest, OneLayerOfSeveralColoursIsSplitByColour) {
  struct Cas {
    std::vector<std::pair<std::string, std::string>> layersCouleurs;
    std::vector<std::string> attendus;
  };
  const std::vector<Cas> cas = {
      {{{"0", "1"}, {" 0 ", "5"}}, {"1", "5"}},        // one layer, two colours
      {{{"A", "1"}, {"B", "5"}}, {"A", "B"}},          // two layers keep theirs
      {{{"A", "1"}, {"a", "1"}}, {"A", "a"}},          // one layer, one colour
      {{{"Cut", "Red"}, {"cut", "red "}}, {"Cut", "cut"}},  // colours differ only by case and blanks
  };
  for (const Cas& c : cas) {
    t_liste_dxf l;
    for (const auto& [layer, couleur] : c.layersCouleurs) l.ajoute(ligne({0, 0}, {1, 0}, layer, couleur));
    l.ConvertColorToLayerIfNoLayer();
    for (int i = 0; i < l.Count(); ++i) {
      t_element_dxf e;
      l.GET_element(i, e);
      EXPECT_EQ(e.layer, c.attendus[static_cast<std::size_t>(i)]);
    }
  }
}

TEST_F(qb_dxfListeTest, TextsMoveToTheEndReversed) {
  t_liste_dxf l = liste({texte("A"), ligne({0, 0}, {1, 0}), texte("B"), ligne({1, 0}, {2, 0}), texte("C")});
  l.DeplacerTextALaFin();
  std::vector<std::string> ordre;
  for (int i = 0; i < l.Count(); ++i) {
    t_element_dxf e;
    l.GET_element(i, e);
    ordre.push_back(e.fonction == F::F_TEXT ? e.texte : "L");
  }
  EXPECT_EQ(ordre, (std::vector<std::string>{"L", "L", "C", "B", "A"}));
}

TEST_F(qb_dxfListeTest, ExtentsAndStartEntity) {
  // Three lines start at x = 2: a chosen vertical line gives way, a
  // shallower one does not take over from a steeper one.
  t_liste_dxf l = liste({ligne({2, 0}, {2, 3}), arc({5, 0}, {5, 1}, {5, -1}), ligne({3, 0}, {2, 5}),
                         ligne({2, 1}, {4, 2})});
  float v = 0;
  EXPECT_EQ(l.abscisseMin(v), 3);
  EXPECT_FLOAT_EQ(v, 2);
  EXPECT_EQ(l.abscisseMax(v), 1);
  EXPECT_FLOAT_EQ(v, 5);
  EXPECT_EQ(l.indiceElementDepart(), 2);
  EXPECT_EQ(liste({texte("t")}).indiceElementDepart(), -1);
  // The arc's leftmost point lies on its circle, not at an end.
  t_liste_dxf arcSeul = liste({arc({5, 0}, {5, 1}, {5, -1})});
  EXPECT_EQ(arcSeul.abscisseMin(v), 0);
  EXPECT_FLOAT_EQ(v, 4);
}

TEST_F(qb_dxfListeTest, SquareInAnyOrderAndDirectionClosesIntoTheOutline) {
  const t_vect2 A{0, 0}, B{1, 0}, C{1, 1}, D{0, 1};
  const std::vector<std::vector<t_element_dxf>> cas = {
      {ligne(A, B), ligne(B, C), ligne(C, D), ligne(D, A)},
      {ligne(C, D), ligne(A, B), ligne(A, D), ligne(C, B)},
      {ligne(B, A), ligne(D, C), ligne(B, C), ligne(A, D)},
  };
  for (bool tri : {false, true}) {
    for (const auto& entites : cas) {
      t_liste_dxf l = liste(entites);
      auto [contour, decoupes, traces] = extraireSansEcritures(l, 10, tri);
      ASSERT_EQ(contour->Count(), 4);
      for (int i = 0; i < 4; ++i) EXPECT_TRUE(contour->GET_element(i)->Segment());
      attendreFerme(*contour);
      EXPECT_EQ(decoupes->Count(), 0);
      EXPECT_EQ(traces->Count(), 0);
      EXPECT_EQ(l.Count(), 4);  // the list stays as it was
    }
  }
}

TEST_F(qb_dxfListeTest, ExtraireKeepsTheOutlineOnItsLayerAndReplacesTheOutputs) {
  t_liste_dxf l = liste({ligne({0, 0}, {1, 0}, "P"), ligne({1, 0}, {2, 0}, "11"), ligne({1, 0}, {1, 1}, "P"),
                         texte("N1", {0.5f, 0.5f}), ligne({2, 0}, {2, 1}, "T"), ligne({5, 5}, {6, 5}, "11")});
  auto contour = std::make_unique<t_bezier>();
  auto decoupes = std::make_unique<t_liste_bezier>();
  auto traces = std::make_unique<t_liste_bezier>();
  decoupes->ajouter_element(std::make_unique<t_bezier>());
  t_liste_ecriture ecritures;
  ecritures.AjouterEcriture("ancien", {0, 0}, 0, 1, 0.5f);
  l.extraire(contour, decoupes, traces, 10, &ecritures, false);
  EXPECT_EQ(contour->Count(), 2);  // the line on layer 11 touches but stays out
  // The touching line on "11" starts a cut and takes the line on "T" with it.
  ASSERT_EQ(decoupes->Count(), 2);
  EXPECT_EQ(decoupes->GET_element(0)->Count(), 2);
  EXPECT_EQ(decoupes->GET_element(1)->Count(), 1);
  EXPECT_EQ(traces->Count(), 0);
  ASSERT_EQ(ecritures.Count(), 1);
  EXPECT_EQ(ecritures.GET_element(0).texte, "N1");
  EXPECT_FLOAT_EQ(ecritures.GET_element(0).facteur_largeur, 0.5f);
}

TEST_F(qb_dxfListeTest, ExtraireOfNothingGivesOneElementAndSaysSo) {
  t_liste_dxf l;
  auto [contour, decoupes, traces] = extraireSansEcritures(l, 10, true);
  EXPECT_EQ(contour->Count(), 1);
  EXPECT_EQ(decoupes->Count(), 0);
  EXPECT_EQ(traces->Count(), 0);
  EXPECT_EQ(messages(), std::vector<std::string>{"Erreur de lecture du fichier..."});
}

TEST_F(qb_dxfListeTest, LinesAndArcsCloseIntoOnePath) {
  // A slot: two lines joined by two half circles, the arcs given reversed.
  const std::vector<t_element_dxf> v = {ligne({0, 0}, {2, 0}), arc({2, 1}, {2, 0}, {2, 2}),
                                        ligne({2, 2}, {0, 2}), arc({0, 1}, {0, 2}, {0, 0})};
  for (const auto& ordre : std::vector<std::vector<int>>{{0, 1, 2, 3}, {3, 2, 1, 0}, {1, 3, 0, 2}}) {
    t_liste_dxf l;
    for (int i : ordre) l.ajoute(v[static_cast<std::size_t>(i)]);
    t_liste_bezier chemins;
    float eps = 0;
    std::vector<std::string> layers;
    l.extraire2(chemins, eps, layers, nullptr);
    ASSERT_EQ(chemins.Count(), 1);
    attendreFerme(*chemins.GET_element(0));
    EXPECT_NEAR(chemins.GET_element(0)->Ldev(), 4 + 2 * std::numbers::pi, 1e-3);
    EXPECT_FLOAT_EQ(eps, 4.0f / 8000 / 50);
  }
}

TEST_F(qb_dxfListeTest, Extraire2JoinsEachChainOnItsOwnLayer) {
  t_liste_dxf l = liste({ligne({1, 0}, {2, 0}, "B"), ligne({0, 0}, {1, 0}, "A"), ligne({2, 0}, {3, 0}, "A"),
                         texte("t"), ligne({3, 0}, {4, 0}, "B")});
  t_liste_bezier chemins;
  float eps = 0;
  std::vector<std::string> layers{"avant"};
  l.extraire2(chemins, eps, layers, nullptr);
  EXPECT_EQ(layers, (std::vector<std::string>{"avant", "A", "B", "A", "B"}));
  EXPECT_EQ(chemins.Count(), 4);
}

TEST_F(qb_dxfListeTest, Extraire3MergesOpenChainsAndBringsShortPiecesBackAsMarks) {
  const float petit = 1e-7f;  // below eps = 4 / 400000
  t_liste_dxf l = liste({ligne({1, 0}, {2, 0}), ligne({3, 3}, {3 + petit, 3}), ligne({0, 0}, {1, 0}, "X"),
                         ligne({2, 0}, {2 + petit, 0}), ligne({2, 0}, {4, 0}), ligne({0, 0}, {0, 1}, "X")});
  t_liste_bezier chemins;
  float eps = 0;
  l.extraire3(chemins, eps);
  EXPECT_EQ(l.Count(), 0);
  EXPECT_FLOAT_EQ(eps, 4.0f / 8000 / 50);
  // The leftmost chain (layer X, two lines) first; the layer-0 chain of two
  // lines is merged into it; the short line at (3, 3) is a mark, the one at
  // (2, 0) lies on a path's end.
  ASSERT_EQ(chemins.Count(), 2);
  EXPECT_EQ(chemins.GET_element(0)->Count(), 4);
  const t_bezier& marque = *chemins.GET_element(1);
  ASSERT_EQ(marque.Count(), 1);
  EXPECT_TRUE(proches(marque.GetPoint(0), {3, 3}));
  EXPECT_TRUE(proches(marque.GetPoint(1), {3, 3}));
}

// A dot the pen was put down and lifted for is a mark even on a path's
// vertex or another dot; a short stroke in a run that goes on drawing is
// the pen settling.
TEST_F(qb_dxfListeTest, Extraire3KeepsDotsDrawnAloneAndDropsThePenSettling) {
  const t_vect2 A{0, 0}, B{5, 0}, C{3, 1};
  const std::vector<t_element_dxf> chemin = {leve(ligne(B, A)), ligne(A, B)};  // there and back
  struct Cas {
    const char* nom;
    std::vector<t_element_dxf> avant;
    int marques;
  };
  const std::vector<Cas> cas = {
      {"a dot on the turn", {leve(ligne(A, A))}, 1},
      {"a dot at the path's end, put down twice", {leve(ligne(B, B)), ligne(B, B)}, 1},
      {"two dots at one place", {leve(ligne(A, A)), leve(ligne(A, A))}, 2},
      {"one run of dots at two places", {leve(ligne(C, C)), ligne(A, A), ligne(C, C)}, 2},
      {"the pen settling on the turn before drawing", {leve(ligne(A, A)), ligne(A, C)}, 0},
      {"the pen settling on the turn after drawing", {leve(ligne(C, A)), ligne(A, A)}, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    std::vector<t_element_dxf> v = c.avant;
    v.insert(v.end(), chemin.begin(), chemin.end());
    t_liste_dxf l = liste(v);
    t_liste_bezier chemins;
    float eps = 0;
    l.extraire3(chemins, eps);
    int marques = 0;
    for (int k = 0; k < chemins.Count(); ++k) {
      const t_bezier& b = *chemins.GET_element(k);
      if (b.Count() == 1 && proches(b.GetPoint(0), b.GetPoint(3))) ++marques;
    }
    EXPECT_EQ(marques, c.marques);
  }
}

TEST_F(qb_dxfListeTest, OnePathPerEntity) {
  t_liste_dxf l = liste({ligne({0, 0}, {1, 0}), texte("t"), arc({1, 1}, {1, 0}, {2, 1})});
  t_liste_bezier eclate;
  l.extraireEclate(eclate, 0);
  ASSERT_EQ(eclate.Count(), 2);
  EXPECT_TRUE(proches(eclate.GET_element(1)->GetPoint(0), {2, 1}));  // arcs run backwards
  t_liste_bezier debug;
  float eps = 0;
  l.extraireDebug(debug, eps);
  EXPECT_EQ(debug.Count(), 3);
  EXPECT_EQ(debug.GET_element(1)->Count(), 0);  // the text
  EXPECT_EQ(l.Count(), 3);
}

// ---------------------------------------------------------------------------
// Files read back as written

TEST_F(qb_dxfListeTest, StartEntityDependsOnTheDrawingNotOnTheOrder) {
  // A square in every rotation of its order: the bottom side starts it
  // (the two flat sides tie; the lower start point wins).
  const std::vector<t_element_dxf> carre = {ligne({0, 0}, {1, 0}), ligne({1, 0}, {1, 1}), ligne({1, 1}, {0, 1}),
                                            ligne({0, 1}, {0, 0})};
  for (std::size_t r = 0; r < carre.size(); ++r) {
    t_liste_dxf l;
    for (std::size_t k = 0; k < carre.size(); ++k) l.ajoute(carre[(r + k) % carre.size()]);
    t_element_dxf depart;
    l.GET_element(l.indiceElementDepart(), depart);
    EXPECT_TRUE(proches(depart.pt1, {0, 0}) && proches(depart.pt2, {1, 0})) << r;
  }
  // A point at the far left starts nothing while a line is there; the
  // flat line wins over the vertical one.
  t_liste_dxf l = liste({ligne({1, 0}, {1, 1}), ligne({0.9f, 0}, {0.9f, 0}), ligne({1, 1}, {3, 1})});
  EXPECT_EQ(l.indiceElementDepart(), 2);
}

TEST_F(qb_dxfListeTest, ShortLinesStayOnThePathTheyLieOn) {
  // A path A B C D with a repeated point at B, in file order and reversed,
  // started from its middle: one path either way. A short line alone is
  // a mark; one on a vertex of another layer's path is a mark too.
  const t_vect2 A{0, 0}, B{1, 0}, C{2, 1}, D{3, 0};
  const std::vector<t_element_dxf> v = {ligne(C, D), ligne(A, B), ligne(B, B), ligne(B, C),
                                        ligne({5, 5}, {5, 5}), ligne(C, C, "autre")};
  for (const bool inverse : {false, true}) {
    t_liste_dxf l;
    for (std::size_t k = 0; k < v.size(); ++k) l.ajoute(v[inverse ? v.size() - 1 - k : k]);
    t_liste_bezier chemins;
    float eps = 0;
    std::vector<std::string> layers;
    l.extraire2(chemins, eps, layers, nullptr);
    ASSERT_EQ(chemins.Count(), 3) << inverse;
    EXPECT_EQ(chemins.GET_element(0)->Count(), 3) << inverse;
    for (int k = 1; k < 3; ++k) EXPECT_EQ(chemins.GET_element(k)->Count(), 1) << inverse;
    EXPECT_EQ(layers.size(), 3u);
  }
}

// Marks filed while others are looked for: each place gives one mark,
// however many short lines lie there and whenever they come.
TEST_F(qb_dxfListeTest, ShortLinesAloneGiveOneMarkAPlace) {
  std::vector<t_element_dxf> v = {ligne({0, 0}, {10, 0})};
  for (const int tour : {0, 1, 2}) {
    for (int k = 1; k <= 6; ++k) {
      // At once again, then on another row, then again on the first.
      for (const float y : {2.0f, 2.0f, 3.0f, 2.0f}) {
        const t_vect2 p{static_cast<float>(k + 10 * tour), y};
        v.push_back(ligne(p, p));
      }
    }
  }
  t_liste_dxf l = liste(v);
  t_liste_bezier chemins;
  float eps = 0;
  std::vector<std::string> layers;
  l.extraire2(chemins, eps, layers, nullptr);
  // The line and two marks for each of the eighteen places of a column.
  ASSERT_EQ(chemins.Count(), 37);
  for (int k = 1; k < 37; ++k) EXPECT_EQ(chemins.GET_element(k)->Count(), 1) << k;
}

TEST_F(qb_dxfListeTest, ADrawingWithoutWidthStillJoins) {
  // Two pieces of one vertical line: the height gives eps.
  t_liste_dxf l = liste({ligne({1, 0}, {1, 0.5f}), ligne({1, 0.5f}, {1, 2})});
  t_liste_bezier chemins;
  float eps = 0;
  std::vector<std::string> layers;
  l.extraire2(chemins, eps, layers, nullptr);
  EXPECT_FLOAT_EQ(eps, 2.0f / 8000 / 50);
  EXPECT_EQ(chemins.Count(), 1);
}

TEST_F(qb_dxfListeTest, ExtraireJoinsDrawingsWithoutWidthOrExtent) {
  // A vertical line in pieces out of order; a polyline of pieces that all
  // lie on one point (a path read back from a drawing of nothing).
  std::vector<t_element_dxf> surPlace(4, ligne({2, 3}, {2, 3}));
  for (std::size_t k = 0; k < surPlace.size(); ++k) surPlace[k].apresLevee = k == 0;
  const std::vector<std::vector<t_element_dxf>> cas = {
      {ligne({1, 1}, {1, 2}), ligne({1, 0}, {1, 0.5f}), ligne({1, 0.5f}, {1, 1})}, surPlace};
  for (const auto& entites : cas) {
    t_liste_dxf l = liste(entites);
    auto [contour, decoupes, traces] = extraireSansEcritures(l, 1, false);
    EXPECT_EQ(contour->Count(), static_cast<int>(entites.size()));
    EXPECT_EQ(decoupes->Count(), 0);
    EXPECT_EQ(traces->Count(), 0);
  }
}

TEST_F(qb_dxfListeTest, Extraire2And3JoinTheEqualEndsOfADrawingWithoutExtent) {
  // Pieces of polylines that all lie on one point: no joining distance
  // (eps 0), yet the equal ends join, each place giving one mark a layer
  // (extraire2) or one mark (extraire3), not a path a piece.
  std::vector<t_element_dxf> unLayer(4, ligne({2, 3}, {2, 3}));
  std::vector<t_element_dxf> deuxLayers = unLayer;
  for (std::size_t k = 0; k < deuxLayers.size(); k += 2) deuxLayers[k].layer = "B";
  struct Cas {
    std::vector<t_element_dxf> entites;
    int marques2;
    int marques3;
  };
  for (const Cas& c : {Cas{unLayer, 1, 1}, Cas{deuxLayers, 2, 1}}) {
    t_liste_dxf l2 = liste(c.entites);
    t_liste_bezier chemins;
    float eps = -1;
    std::vector<std::string> layers;
    l2.extraire2(chemins, eps, layers, nullptr);
    EXPECT_EQ(eps, 0.0f);
    ASSERT_EQ(chemins.Count(), c.marques2);
    EXPECT_EQ(layers.size(), static_cast<std::size_t>(c.marques2));
    t_liste_dxf l3 = liste(c.entites);
    t_liste_bezier chemins3;
    eps = -1;
    l3.extraire3(chemins3, eps);
    EXPECT_EQ(eps, 0.0f);
    ASSERT_EQ(chemins3.Count(), c.marques3);
    for (const t_liste_bezier* r : {&chemins, &chemins3}) {
      for (int k = 0; k < r->Count(); ++k) {
        ASSERT_EQ(r->GET_element(k)->Count(), 1);
        EXPECT_TRUE(proches(r->GET_element(k)->GetPoint(0), {2, 3}));
      }
    }
  }
}

TEST_F(qb_dxfListeTest, Extraire3MergesOpenPathsUntilNoEndsTouch) {
  // Three pieces of one line kept apart by arcs in the file, the middle
  // one last: the first takes the last, then the second through it.
  t_liste_dxf l = liste({ligne({0, 0}, {1, 0}), arc({10, 10}, {11, 10}, {10, 11}), ligne({2, 0}, {3, 0}),
                         arc({20, 10}, {21, 10}, {20, 11}), ligne({1, 0}, {2, 0})});
  t_liste_bezier chemins;
  float eps = 0;
  l.extraire3(chemins, eps);
  ASSERT_EQ(chemins.Count(), 3);
  EXPECT_EQ(chemins.GET_element(0)->Count(), 3);
  EXPECT_TRUE(proches(chemins.GET_element(0)->GetPoint(0), {0, 0}));
  EXPECT_TRUE(proches(chemins.GET_element(0)->GetPoint(1), {3, 0}));
}

TEST_F(qb_dxfListeTest, Extraire3GoesOnMergingAPathThatAPieceTakenOutHadClosed) {
  // With a joining distance of 1.25 the stroke from (2, 0) joins the end
  // (1, 0) and, ending by the start (0, 1), closes the path; the joint
  // leaves it shorter than the distance and takes it out: the path is
  // open again and takes the path from (1, 0).
  t_liste_dxf l = liste({leve(ligne({0, 1}, {3, 0})), ligne({3, 0}, {1, 0}), leve(ligne({2, 0}, {0, 0})),
                         leve(ligne({1, 0}, {1, 1.3f})), ligne({1, 1.3f}, {3.5f, 0.6f})});
  t_liste_bezier chemins;
  float eps = 0;
  l.extraire3(chemins, eps, 1.25f);
  ASSERT_EQ(chemins.Count(), 1);
  const t_polygone_2d& p = chemins.GET_element(0)->Polygone();
  const std::vector<t_vect2> attendu = {{0, 1}, {3, 0}, {1, 0}, {1, 1.3f}, {3.5f, 0.6f}};
  ASSERT_EQ(p.Count(), static_cast<int>(attendu.size()));
  for (int k = 0; k < p.Count(); ++k) EXPECT_TRUE(proches(p.GET_element(k), attendu[static_cast<std::size_t>(k)])) << k;
}
