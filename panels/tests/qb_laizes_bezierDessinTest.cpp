/*
 * Checks what t_ImageBase_canvas draws, hits, selects and prints, on small panels made of an
 * outline, cuts and traces. Drawing and hit testing share one method, Dessiner: its first flag
 * turns drawing on, and without it the call reports the path, element or point near a position.
 * Drawing is read back from the pixels of an image or from a canvas that records its calls. Paths
 * are named by a type (1 outline, 2 cut, 3 trace) and a number, control points by codes that
 * drawing, hit test and selection have in common.
 */
#include "panels/curves/qb_laizes_bezier.h"

#include "panels/qt/PrinterPdf.h"
#include "panels/view/QBvue.h"
#include "panels/tests/CourbesEssai.h"
#include "panels/tests/PanelsTestSupport.h"
#include "platform/system/Shell.h"
#include "platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// A TColor holds red in its lowest byte and blue in the third, so 0x00FFFF is yellow.
// t_image::pixel packs its result in the same order.
constexpr TColor kRouge = 0x0000FF;
constexpr TColor kVert = 0x00FF00;
constexpr TColor kBleu = 0xFF0000;
constexpr TColor kGris = 0x808080;
constexpr TColor kJaune = 0x00FFFF;
constexpr TColor kMagenta = 0xFF00FF;
constexpr TColor kBlanc = 0xFFFFFF;

// Every colour apart, so that a pixel tells which rule drew it.
const TCouleurs kCouleurs{.LaizeNonSelect = kRouge,
                          .DecoupeInterneSelect = kVert,
                          .TraceSelect = kBleu,
                          .PointNonSelect = kGris,
                          .ContourSelect = kJaune,
                          .PointSelect = kMagenta,
                          .Fond = kBlanc};

void cadrer(t_vue_QB& v, float minX, float maxX, float minY, float maxY) {
  v.SetminCadreX(minX);
  v.SetmaxCadreX(maxX);
  v.SetminCadreY(minY);
  v.SetmaxCadreY(maxY);
}

// The square (0, 0) .. (10, 10) (elements: bottom, right, top, left), the
// given cuts and traces, each a polyline.
t_ImageBase_canvas panneau(const std::vector<std::vector<t_vect2>>& p_decoupes,
                           const std::vector<std::vector<t_vect2>>& p_traces) {
  // The repeated first point closes the square; without it the left edge, element 3, would be
  // missing.
  t_ImageBase_canvas p = panneauPolylignes({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, p_decoupes, p_traces);
  p.Setcouleurs(kCouleurs);
  return p;
}

// One cut at y = 3 and one trace at y = 7, both from x = 2 to 8.
t_ImageBase_canvas panneauSimple() { return panneau({{{2, 3}, {8, 3}}}, {{{2, 7}, {8, 7}}}); }

// What a hit test reports.
struct t_touche {
  bool res = false;
  float dist = 0;
  int type = 0;
  int chemin = 0;
  int element = 0;
  // Code of the point hit, -1 when a line or nothing is hit. element does not tell the two apart:
  // the corner case expects element 0 beside a point code, the trace end -1.
  int indice = 0;
  // Offset from the point hit to the tested position, left as it was when no point is hit.
  float dx = 0;
  float dy = 0;
};

// A picture of 200 by 200 pixels showing (0, 0) .. (10, 10) with its margin.
struct t_image {
  // Declared before vue, which takes the address of this window's canvas: members are built in
  // declaration order.
  t_fenetreImage fenetre{200, 200};
  t_vue_QB vue{&fenetre.Canvas(), 200, 200};
  t_image() {
    demarrerApplicationQt();
    cadrer(vue, 0, 10, 0, 10);
  }
  // The colour of the pixel of the world point.
  TColor pixel(const t_vect2& q) {
    const t_couple_entier c = vue.convert_reel2dessin(q);
    const QRgb rgb = fenetre.Image().pixel(c.a, c.b);
    return qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16);
  }
  // Pixels of the colour within 4 pixels of the world point.
  int compter(const t_vect2& q, TColor p_couleur) {
    const t_couple_entier c = vue.convert_reel2dessin(q);
    const QImage& image = fenetre.Image();
    int n = 0;
    for (int x = c.a - 4; x <= c.a + 4; ++x) {
      for (int y = c.b - 4; y <= c.b + 4; ++y) n += image.pixel(x, y) == couleurQt(p_couleur).rgb() ? 1 : 0;
    }
    return n;
  }
  // p_points is 1 to mark the points of all paths, 2 for none, and 0 for those of the current path
  // and of paths holding a selection. The hit results are dropped with the locals.
  void dessiner(const t_ImageBase_canvas& p, bool p_selectionne, bool p_lectureSeule, int p_points, int p_type,
                int p_chemin, int p_element, int p_indice) {
    float d = 0, dx = 0, dy = 0;
    bool res = false;
    p.Dessiner(vue, true, false, p_selectionne, p_points, 0, 0, d, dx, dy, p_indice, res, p_type, p_chemin, p_element,
               p_lectureSeule);
  }
};

// A printer whose page is a recording canvas.
class t_imprimanteEnregistreuse final : public TPrinter {
 public:
  t_canevasEnregistreur canevas;
  TCanvas& Canvas() override { return canevas; }
  int PageWidth() const override { return 1000; }
  int PageHeight() const override { return 1400; }
};

}  // namespace

TEST(qb_laizes_bezierDessinTest, LinesTakeTheColoursOfTheirPanelsState) {
  struct Cas {
    const char* nom;
    bool selectionne;
    bool lectureSeule;
    int type, chemin, element;  // the highlighted element
    TColor bas, haut, decoupe, trace;
  };
  // Read-only takes precedence over selected: all lines then take ContourSelect. A highlight
  // recolours the one element named by type, number and element; a one-element trace has no
  // element 1, so nothing changes there.
  const Cas cas[] = {
      {"not selected", false, false, -1, -1, -1, kRouge, kRouge, kRouge, kRouge},
      {"selected", true, false, -1, -1, -1, kJaune, kJaune, kVert, kBleu},
      {"read-only", false, true, -1, -1, -1, kJaune, kJaune, kJaune, kJaune},
      {"selected and read-only", true, true, -1, -1, -1, kJaune, kJaune, kJaune, kJaune},
      {"the top edge highlighted", false, false, 1, -1, 2, kRouge, kMagenta, kRouge, kRouge},
      {"the cut highlighted", true, false, 2, 0, 0, kJaune, kJaune, kMagenta, kBleu},
      {"a trace element that does not exist", true, false, 3, 0, 1, kJaune, kJaune, kVert, kBleu},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_image image;
    image.dessiner(panneauSimple(), c.selectionne, c.lectureSeule, 2, c.type, c.chemin, c.element, -1);
    EXPECT_EQ(image.pixel({5, 0}), c.bas);
    EXPECT_EQ(image.pixel({5, 10}), c.haut);
    EXPECT_EQ(image.pixel({5, 3}), c.decoupe);
    EXPECT_EQ(image.pixel({5, 7}), c.trace);
    EXPECT_EQ(image.pixel({5, 5}), kBlanc);
    EXPECT_EQ(image.vue.color(), kJaune) << "ContourSelect is left in the view";
  }
}

TEST(qb_laizes_bezierDessinTest, SelectedPointsAreDrawnLargerInTheirColour) {
  t_image image;
  t_ImageBase_canvas p = panneauSimple();
  p.decoupes_internes()->GET_element(0)->ind_pt_select().ajouter(0);  // (2, 3), its end (8, 3) not
  image.dessiner(p, false, false, 1, -1, -1, -1, -1);
  const int choisi = image.compter({2, 3}, kMagenta);
  const int autre = image.compter({8, 3}, kGris);
  // Without this check, a missing unselected mark would count 0 and the size comparison would pass
  // anyway.
  EXPECT_GT(autre, 0);
  EXPECT_GT(choisi, autre);
  EXPECT_EQ(image.compter({2, 3}, kGris), 0);
  EXPECT_EQ(image.compter({8, 3}, kMagenta), 0);
}

TEST(qb_laizes_bezierDessinTest, HandlesShowOnlyForTheCurrentPointCode) {
  struct Cas {
    const char* nom;
    int points;
    int indice;
    std::set<int> poignees;
  };
  // Handles show in pairs: 3 and 4 for the start point 0 and for handle 4 itself, 11 and 12 for
  // the junction 10 and for its other code, 15. Two elements have one junction, so 20 matches
  // none.
  const Cas cas[] = {
      {"no current point", 0, -1, {}},
      {"the start point", 0, 0, {3, 4}},
      {"the last handle", 0, 4, {3, 4}},
      {"the junction", 0, 10, {11, 12}},
      {"the junction moved alone", 0, 15, {11, 12}},
      {"a code of another junction", 0, 20, {}},
      {"all points shown", 1, -1, {3, 4, 11, 12}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_image image;
    t_ImageBase_canvas p;
    p.initialise();  // two curved elements between (-0.5, -0.5) and (0.5, -0.5)
    p.Setcouleurs(kCouleurs);
    cadrer(image.vue, -0.6f, 0.6f, -0.8f, 0.4f);
    image.dessiner(p, false, false, c.points, 1, -1, -1, c.indice);
    for (int code : {0, 1, 10}) EXPECT_EQ(image.pixel(p.contour()->GetPoint(code)), kGris) << code;
    for (int code : {3, 4, 11, 12}) {
      const bool montree = image.pixel(p.contour()->GetPoint(code)) == kGris;
      EXPECT_EQ(montree, c.poignees.contains(code)) << code;
    }
  }
}

TEST(qb_laizes_bezierDessinTest, WhichControlPointsAreDrawn) {
  struct Cas {
    const char* nom;
    int points;
    int type, chemin;
    bool selectionDansTrace;
    std::size_t marques;
  };
  // The square has five anchors because its start and its end are two codes, 0 and 1, at the same
  // place. The handles of these straight elements get no mark; with them the first case would
  // count 21. A selection brings in both points of its trace, 5 + 2 = 7, unless points are off.
  const Cas cas[] = {
      {"all: five outline anchors, two of the cut, two of the trace", 1, -1, -1, false, 9},
      {"none", 2, 1, -1, true, 0},
      {"the current cut", 0, 2, 0, false, 2},
      {"the current outline and a trace with a selection", 0, 1, -1, true, 7},
      {"no current path, no selection", 0, 0, -1, false, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_canevasEnregistreur canevas;
    t_vue_QB vue(&canevas, 200, 200);
    cadrer(vue, 0, 10, 0, 10);
    t_ImageBase_canvas p = panneauSimple();
    p.Setnumero(5);
    if (c.selectionDansTrace) p.traces_internes()->GET_element(0)->ind_pt_select().ajouter(1);
    float d = 0, dx = 0, dy = 0;
    int indice = -1, type = c.type, chemin = c.chemin, element = -1;
    bool res = false;
    p.Dessiner(vue, true, true, false, c.points, 0, 0, d, dx, dy, indice, res, type, chemin, element, false);
    EXPECT_EQ(canevas.ellipses.size(), c.marques);
    // The panel number, then each point's code.
    ASSERT_EQ(canevas.textes.size(), 1 + c.marques);
    EXPECT_EQ(canevas.textes[0].texte, "5  ");
    EXPECT_EQ(canevas.textes[0].police.Color, kMagenta);
    EXPECT_EQ(canevas.textes[0].pinceau.Color, kBlanc);
    const t_couple_entier centre = vue.convert_reel2dessin({5, 5});
    EXPECT_EQ(canevas.textes[0].position, (TPoint{centre.a, centre.b}));
  }
}

TEST(qb_laizes_bezierDessinTest, HitTestsReportThePointBeforeAnyLine) {
  t_vue_QB vue(nullptr, 200, 200);
  cadrer(vue, 0, 10, 0, 10);
  const float eps = vue.epsilon();  // 5.6 pixels of 11 / 200
  // The margin makes 200 pixels span 11 units, so the tolerance is 5.6 * 11 / 200 = 0.308.
  ASSERT_NEAR(eps, 0.308, 1e-3);
  const t_ImageBase_canvas p = panneauSimple();
  struct Cas {
    const char* nom;
    float x, y;
    int points;
    t_touche attendu;
  };
  // In the first case the bottom edge is 0.05 away and the corner about 0.112, both within the
  // tolerance, and the corner is reported although it is farther.
  const Cas cas[] = {
      {"a corner nearer its line than itself: the point",
       0.1f,
       0.05f,
       1,
       {true, std::hypot(0.1f, 0.05f), 1, -1, 0, 0, 0.1f, 0.05f}},
      {"the same with no points drawn: points are tested all the same",
       0.1f,
       0.05f,
       2,
       {true, std::hypot(0.1f, 0.05f), 1, -1, 0, 0, 0.1f, 0.05f}},
      {"the end of the trace", 8.05f, 7.1f, 1, {true, std::hypot(0.05f, 0.1f), 3, 0, -1, 1, 0.05f, 0.1f}},
      {"the middle of the cut", 5, 3.1f, 1, {true, 0.1f, 2, 0, 0, -1, 99, 99}},
      {"the right edge", 10.2f, 4, 1, {true, 0.2f, 1, -1, 1, -1, 99, 99}},
      {"nothing within reach", 5, 5, 1, {false, 1e10f, 0, -1, -1, -1, 99, 99}},
      {"just beyond the tolerance of the cut", 5, 3 + eps * 1.01f, 1, {false, 1e10f, 0, -1, -1, -1, 99, 99}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_touche t;
    // Marker values: a hit on a line must leave dx and dy at 99, and a miss must turn type from 1
    // to 0.
    t.dx = t.dy = 99;
    t.type = 1;
    t.chemin = t.element = t.indice = -1;
    p.Dessiner(vue, false, false, false, c.points, c.x, c.y, t.dist, t.dx, t.dy, t.indice, t.res, t.type, t.chemin,
               t.element, false);
    EXPECT_EQ(t.res, c.attendu.res);
    EXPECT_NEAR(t.dist, c.attendu.dist, 1e-5 * std::max(1.0f, c.attendu.dist));
    EXPECT_EQ(t.type, c.attendu.type);
    EXPECT_EQ(t.chemin, c.attendu.chemin);
    EXPECT_EQ(t.element, c.attendu.element);
    EXPECT_EQ(t.indice, c.attendu.indice);
    EXPECT_NEAR(t.dx, c.attendu.dx, 1e-5);
    EXPECT_NEAR(t.dy, c.attendu.dy, 1e-5);
  }
}

TEST(qb_laizes_bezierDessinTest, TheKindOfSelection) {
  struct Cas {
    const char* nom;
    bool contour;
    std::vector<int> decoupes;
    std::vector<int> traces;
    int type;
    int num;
  };
  // The results follow one rule. The outline counts when it has a selected point; cuts count when
  // exactly one of them has, and so do traces. One kind left gives its type, several give 0, none
  // gives -1. So the outline with two cuts gives 1, and two traces with one cut give 2. The number
  // is that of the single cut or trace, and -1 otherwise.
  const Cas cas[] = {
      {"outline and two cuts", true, {0, 1}, {}, 1, -1},
      {"one cut and one trace", false, {1}, {0}, 0, -1},
      {"outline and one cut", true, {1}, {}, 0, -1},
      {"outline and one trace", true, {}, {1}, 0, -1},
      {"outline, one cut and one trace", true, {0}, {1}, 0, -1},
      {"outline only", true, {}, {}, 1, -1},
      {"cut 1 only", false, {1}, {}, 2, 1},
      {"trace 1 only", false, {}, {1}, 3, 1},
      {"two cuts only", false, {0, 1}, {}, -1, -1},
      {"two traces and one cut", false, {0}, {0, 1}, 2, 0},
      {"nothing", false, {}, {}, -1, -1},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_ImageBase_canvas p = panneau({{{1, 1}, {2, 1}}, {{1, 2}, {2, 2}}}, {{{6, 6}, {8, 6}}, {{6, 7}, {8, 7}}});
    if (c.contour) p.contour()->ind_pt_select().ajouter(10);
    for (int i : c.decoupes) p.decoupes_internes()->GET_element(i)->ind_pt_select().ajouter(0);
    for (int i : c.traces) p.traces_internes()->GET_element(i)->ind_pt_select().ajouter(1);
    EXPECT_EQ(p.type_select(), c.type);
    EXPECT_EQ(p.num_interne_select(), c.num);
  }
}

TEST(qb_laizes_bezierDessinTest, RectangleSelection) {
  t_ImageBase_canvas p =
      panneau({{{1, 1}, {2, 1}}, {{1, 2}, {2, 2}}, {{1, 3}, {4, 3}}}, {{{6, 6}, {8, 6}}, {{6, 8}, {9, 8}}});
  int indice = 9, type = 9, num = 9;
  // The start of cut 2 only; its handles lie at (2, 3) and (3, 3).
  EXPECT_TRUE(p.ZoneSelectionne({1.1f, 3.1f}, {0.9f, 2.9f}, indice, type, num, {}));
  // The rectangle ran from its upper right corner to its lower left: the order of the corners does
  // not matter.
  EXPECT_EQ(indice, 0);
  EXPECT_EQ(type, 2);
  EXPECT_EQ(num, 2);
  EXPECT_EQ(p.nb_pt_select(), 1);
  EXPECT_EQ(p.decoupes_internes()->GET_element(2)->ind_pt_select().GET_element(0), 0);

  // With Shift the corner (10, 10) joins; without, it replaces.
  EXPECT_TRUE(p.ZoneSelectionne({9.5f, 9.5f}, {10, 10}, indice, type, num, {TShiftKey::ssShift}));
  EXPECT_EQ(p.nb_pt_select(), 2);
  EXPECT_EQ(indice, 20);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(num, -1);
  EXPECT_TRUE(p.ZoneSelectionne({9.5f, 9.5f}, {10, 10}, indice, type, num, {TShiftKey::ssShift}));
  EXPECT_EQ(p.nb_pt_select(), 2) << "a code is not selected twice";
  EXPECT_TRUE(p.ZoneSelectionne({9.5f, 9.5f}, {10, 10}, indice, type, num, {TShiftKey::ssCtrl}));
  EXPECT_EQ(p.nb_pt_select(), 1);
  EXPECT_TRUE(p.plusieurs_pt_select() == false && p.no_pt_select() == false);

  // Bounds included; the values of the last path with a point.
  EXPECT_TRUE(p.ZoneSelectionne({6, 6}, {9, 8}, indice, type, num, {}));
  // Both traces have points inside; trace 1 comes last, so its number and its last code, handle 4,
  // are the ones reported.
  EXPECT_EQ(type, 3);
  EXPECT_EQ(num, 1);
  EXPECT_EQ(indice, 4);
  EXPECT_EQ(p.nb_pt_select(), 8) << "ends and handles of both traces";

  // A rectangle that catches nothing also clears the old selection, and type becomes 0, whereas
  // type_select gives -1 for no selection.
  EXPECT_FALSE(p.ZoneSelectionne({4.5f, 4.5f}, {5.5f, 5.5f}, indice, type, num, {}));
  EXPECT_EQ(indice, -1);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(num, -1);
  EXPECT_TRUE(p.no_pt_select());

  // Everything: 13 outline codes, 4 per one-element path.
  EXPECT_TRUE(p.ZoneSelectionne({-1, -1}, {11, 11}, indice, type, num, {}));
  // The outline's 13 codes are 5 anchors and 8 handles, the 4 of a one-element path 2 ends and 2
  // handles; 3 cuts and 2 traces bring the total to 33.
  EXPECT_EQ(p.nb_pt_select(), 13 + 5 * 4);
  p.vider_pt_select();
  EXPECT_TRUE(p.no_pt_select());
  p.tout_select();
  EXPECT_EQ(p.nb_pt_select(), 13 + 5 * 4);
  EXPECT_TRUE(p.plusieurs_pt_select());
}

TEST(qb_laizes_bezierDessinTest, NearestControlPoint) {
  const t_ImageBase_canvas p = panneauSimple();
  struct Cas {
    t_vect2 point, attendu;
  };
  for (const Cas& c :
       {Cas{{0.2f, 0.2f}, {0, 0}}, Cas{{2.5f, 3.4f}, {2, 3}}, Cas{{7.6f, 6.6f}, {8, 7}}, Cas{{10, 9}, {10, 10}}}) {
    // No tolerance applies here: (2.5, 3.4) is 0.64 from (2, 3), beyond the 0.308 of the hit test,
    // and still finds it.
    EXPECT_EQ(p.pointLePlusProche(c.point), c.attendu);
  }
  // An outline without elements gives way to the internal lines.
  t_ImageBase_canvas q = panneauSimple();
  q.Setcontour(std::make_unique<t_bezier>());
  EXPECT_EQ(q.pointLePlusProche({0, 0}), (t_vect2{2, 3}));
  q.decoupes_internes()->vider();
  q.traces_internes()->vider();
  // With no points left the result is a far marker, which a caller must not take for a position.
  EXPECT_EQ(q.pointLePlusProche({0, 0}), (t_vect2{1e10f, 1e10f}));
}

TEST(qb_laizes_bezierDessinTest, TypedOutlineAndPointNumbers) {
  t_canevasEnregistreur canevas;
  t_vue_QB vue(&canevas, 200, 200);
  cadrer(vue, 0, 10, 0, 10);
  t_ImageBase_canvas p(panneauPoints({{1, 1, 5, 5}, {3, 1, 6, 6}, {5, 1, 7, 5}, {1, 1, 7, 7}}));
  float d = 0;
  // Starts true, so that the drawing call is seen to set it to false.
  bool res = true;
  p.DessinerPolygone(vue, true, 0, 0, d, res);
  const auto pixel = [&](float x, float y) {
    const t_couple_entier c = vue.convert_reel2dessin({x, y});
    return TPoint{c.a, c.b};
  };
  // From the first outline point on, the trace point left out; not closed.
  ASSERT_EQ(canevas.traits.size(), 2u);
  EXPECT_EQ(canevas.traits[0].de, pixel(5, 5));
  EXPECT_EQ(canevas.traits[0].a, pixel(7, 5));
  EXPECT_EQ(canevas.traits[1].a, pixel(7, 7));
  EXPECT_FALSE(res);
  p.DessinerPolygone(vue, false, 6, 5.05f, d, res);
  EXPECT_TRUE(res);
  EXPECT_NEAR(d, 0.05, 1e-5);
  // A path begun at (0, 0) instead of the first outline point would pass through (0.1, 0.1) on its
  // way to (5, 5) and be hit.
  p.DessinerPolygone(vue, false, 0.1f, 0.1f, d, res);
  EXPECT_FALSE(res) << "nothing runs from the origin";
  EXPECT_EQ(d, 1e10f);

  // All four points get a number, the trace point included, and the number is the index in the
  // list, so (6, 6) is 1.
  p.Dessiner_numeros(vue);
  ASSERT_EQ(canevas.textes.size(), 4u);
  EXPECT_EQ(canevas.textes[1].texte, "1  ");
  EXPECT_EQ(canevas.textes[1].position, pixel(6, 6));
}

TEST(qb_laizes_bezierDessinTest, PrintingMapsTheFrameCentreOntoThePage) {
  t_imprimanteEnregistreuse imprimante;
  t_ImageBase_canvas p = panneau({{{5, 5}, {7, 5}}}, {{{5, 6}, {6, 6}}});
  p.Setcontour(segments({{5, 5}, {5, 15}, {9, 5}, {5, 5}}));
  p.Setnumero(7);
  EXPECT_THROW(p.imprimer(0, 0, 10, 10, 2, 3, 7, 41, 0, 101, 0, 0), std::runtime_error) << "no printer";
  ScopedPrinter installee(imprimante);
  // Centre (5, 5) on (R(101 / 2) + 3, R(41 / 2) + 2 * 3 + 7) = (53, 33),
  // halves rounded to even; 2 units a pixel.
  p.imprimer(0, 0, 10, 10, 2, 3, 7, 41, 999, 101, 999, 999);
  const auto& traits = imprimante.canevas.traits;
  // The page's y grows downwards: (5, 15) is 10 units up, or 5 pixels, so 33 becomes 28. (9, 5) is
  // 4 units to the right, or 2 pixels, so 53 becomes 55. The arguments given as 999 have no part
  // in the formula, and the result shows no trace of them.
  ASSERT_EQ(traits.size(), 4u) << "three outline edges and the cut; no trace";
  EXPECT_EQ(traits[0].de, (TPoint{53, 33}));
  EXPECT_EQ(traits[0].a, (TPoint{53, 28})) << "10 above the centre, 5 pixels higher";
  EXPECT_EQ(traits[1].de, (TPoint{53, 28}));
  EXPECT_EQ(traits[1].a, (TPoint{55, 33}));
  EXPECT_EQ(traits[2].a, (TPoint{53, 33}));
  EXPECT_EQ(traits[3].de, (TPoint{53, 33}));
  EXPECT_EQ(traits[3].a, (TPoint{54, 33}));
  ASSERT_EQ(imprimante.canevas.textes.size(), 1u);
  EXPECT_EQ(imprimante.canevas.textes[0].texte, "7  ");
  // The centre of the outline's points (5, 5), (5, 15), (9, 5).
  EXPECT_EQ(imprimante.canevas.textes[0].position, (TPoint{53 + 1, 33 - 2}));

  // A scale of 0 units a pixel cannot be divided by, so it is refused.
  EXPECT_THROW(p.imprimer(0, 0, 10, 10, 0, 3, 7, 41, 0, 101, 0, 0), std::invalid_argument);
  // Emptied so that what is read next is the last call's own output. The panel still has its cut,
  // which is not printed without an outline either.
  imprimante.canevas.traits.clear();
  p.Setcontour(std::make_unique<t_bezier>());
  p.imprimer(0, 0, 10, 10, 2, 3, 7, 41, 0, 101, 0, 0);
  EXPECT_TRUE(imprimante.canevas.traits.empty()) << "no outline, nothing printed";
}

TEST(qb_laizes_bezierDessinTest, APrintedPdfPageHoldsThePanelNumber) {
  if (!std::filesystem::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) is missing";
  demarrerApplicationQt();
  testsupport::TempFolder dossier;
  const std::filesystem::path pdf = dossier.path() / "panneau.pdf";
  {
    // The block ends the printer's life before the file is read, after EndDoc has finished the
    // document.
    TPrinterPdf imprimante(pdf, 300);
    ScopedPrinter installee(imprimante);
    t_ImageBase_canvas p = panneauSimple();
    p.Setnumero(42);
    const int L = imprimante.PageWidth();
    const int H = imprimante.PageHeight();
    ASSERT_GT(L, 2000);  // A4 at 300 pixels an inch
    // At 0.01 unit a pixel the square takes 1000 pixels each way. By the centre formula of the
    // test above, it is centred at half the width plus 50 and a quarter of the height plus 150, so
    // it fits the page.
    p.imprimer(0, 0, 10, 10, 0.01f, 50, 50, H / 2, 0, L, 0, 0);
    imprimante.EndDoc();
  }
  const std::filesystem::path texte = dossier.path() / "panneau.txt";
  auto enfant = ChildProcess::start("/usr/bin/pdftotext", {pdf.string(), texte.string()});
  // enfant is dereferenced next, so a failed start has to stop the test here.
  ASSERT_TRUE(enfant.has_value());
  ASSERT_TRUE(enfant->waitFor(std::chrono::seconds(60)));
  // The number has to be in the page as characters: drawn as bare strokes it would not come back
  // from the text extraction.
  EXPECT_NE(testsupport::readAll(texte).find("42"), std::string::npos) << testsupport::readAll(texte);
}
