/*
 * Builds small panels from point lists, runs editing operations on them and compares the result
 * with values worked out by hand. The cases cover moves and mirrors, deleting or straightening at
 * selected points, passing paths between the cut and trace lists, slicing into overlapping strips
 * and clipping to an outline. A code addresses a point: 0 is the start of a path, 1 its end, 10
 * and 20 the junctions after the first and second elements. Each table row gets a panel of its
 * own, so no row depends on an earlier one.
 */
#include "panels/curves/qb_laizes_bezier.h"

#include "geometry/vectors/VectorMath.h"
#include "panels/tests/CourbesEssai.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

void attendrePoint(const t_vect2& obtenu, const t_vect2& attendu, float tol = 1e-4f) {
  EXPECT_NEAR(obtenu.x, attendu.x, tol);
  EXPECT_NEAR(obtenu.y, attendu.y, tol);
}

// A path through the points, each element straight.
std::vector<t_vect2> sommets(const t_bezier& b) {
  // n elements give n + 1 points: the start, then each element's control point 3. Handles are left
  // out, so a curved and a straight element with the same ends look alike here.
  std::vector<t_vect2> v{b.GetPoint(0)};
  for (int i = 0; i < b.Count(); ++i) v.push_back(b.GET_element(i)->GetPoint(3));
  return v;
}

void attendreSommets(const t_bezier& b, const std::vector<t_vect2>& p_attendus) {
  const std::vector<t_vect2> v = sommets(b);
  ASSERT_EQ(v.size(), p_attendus.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    SCOPED_TRACE(i);
    attendrePoint(v[i], p_attendus[i]);
  }
}

// Three curved elements round (0, 0), closed or not.
std::unique_ptr<t_bezier> troisCourbes(bool p_ferme) {
  const std::vector<t_vect2> bouts = {{1, 0}, {0, 1}, {-1, 0}, p_ferme ? t_vect2{1, 0} : t_vect2{0, -1}};
  auto b = std::make_unique<t_bezier>();
  for (std::size_t i = 0; i + 1 < bouts.size(); ++i) {
    auto e = std::make_unique<t_element_bezier>();
    e->SetPoint(0, bouts[i]);
    // Each handle is its end pushed out from the origin by half: from (1, 0) to (0, 1) they are
    // (1.5, 0) and (0, 1.5). They lie off the chord, so the element starts out curved and a change
    // to straight can be seen.
    e->SetPoint(1, {bouts[i].x * 1.5f, bouts[i].y * 1.5f});
    e->SetPoint(2, {bouts[i + 1].x * 1.5f, bouts[i + 1].y * 1.5f});
    e->SetPoint(3, bouts[i + 1]);
    b->ajoute(std::move(e));
  }
  if (p_ferme) b->fermer();
  return b;
}

const std::vector<t_vect2> kRectangle = {{0, 0}, {1000, 0}, {1000, 300}, {0, 300}, {0, 0}};

}  // namespace

TEST(qb_laizes_bezierEditionTest, TransformsCarryCurvesTextsAndMarkings) {
  // The last four fields are expected results. Translation(10, 5) takes (10, 5) away, so corner
  // (2, 0) goes to (-8, -5) while the direction stays (1, 0). SymetrieX2(5) turns y into 10 - y,
  // sending the text from (1, 2) to (1, 8).
  struct Cas {
    const char* nom;
    std::function<void(t_ImageBase_canvas&)> transformer;
    t_vect2 pos, dir, sommet1, texte;
  };
  // Before: marking at (10, 5) towards (11, 5); outline corner 1 at (2, 0);
  // a text at (1, 2).
  const Cas cas[] = {
      {"Translation (10, 5)", [](t_ImageBase_canvas& p) { p.Translation(10, 5); }, {0, 0}, {1, 0}, {-8, -5}, {-9, -3}},
      {"Pivote pi / 2", [](t_ImageBase_canvas& p) { p.Pivote(kPi / 2); }, {-5, 10}, {0, 1}, {0, 2}, {-2, 1}},
      {"RotationAngleRefOrigine pi / 2", [](t_ImageBase_canvas& p) { p.RotationAngleRefOrigine(kPi / 2); }, {-5, 10},
       {0, 1}, {0, 2}, {-2, 1}},
      {"SymetrieX2 5", [](t_ImageBase_canvas& p) { p.SymetrieX2(5); }, {10, 5}, {1, 0}, {2, 10}, {1, 8}},
      {"SymetrieY2 1", [](t_ImageBase_canvas& p) { p.SymetrieY2(1); }, {-8, 5}, {-1, 0}, {0, 0}, {1, 2}},
      // (0, 0) -> (0, 1) becomes +X: a quarter turn clockwise about (0, 0).
      {"RotationHoriz", [](t_ImageBase_canvas& p) { p.RotationHoriz({0, 0}, {0, 1}); }, {5, -10}, {0, -1}, {0, -2},
       {2, -1}},
      {"Rotation3pts", [](t_ImageBase_canvas& p) { p.Rotation3pts({0, 0}, {1, 0}, {0, 1}); }, {-5, 10}, {0, 1}, {0, 2},
       {-2, 1}},
      {"ChangeEchelle X 2: markings stay", [](t_ImageBase_canvas& p) { p.ChangeEchelle('X', 2); }, {10, 5}, {1, 0},
       {4, 0}, {2, 2}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_ImageBase_canvas p = panneauPolylignes({{0, 0}, {2, 0}, {2, 2}, {0, 0}}, {{{0.5f, 0.5f}, {1, 0.5f}}});
    p.liste_ecriture().AjouterEcriture("A", {1, 2}, 0, 1, 1);
    p.SetposdirMarquageOk(true);
    p.SetposMarquage({10, 5});
    p.SetposFinMarquage({11, 5});
    p.SetdirMarquage({1, 0});
    p.decoupes_internes()->GET_element(0)->ind_pt_select().ajouter(0);
    c.transformer(p);
    attendrePoint(p.posMarquage(), c.pos);
    attendrePoint(p.dirMarquage(), c.dir);
    attendrePoint(p.contour()->GetPoint(10), c.sommet1);
    attendrePoint(p.liste_ecriture()[0].position, c.texte);
    EXPECT_EQ(p.decoupes_internes()->GET_element(0)->ind_pt_select().Count(), 1) << "the selection stays";
  }
  // A default-built panel has no curves to move, and the call throws rather than doing nothing.
  t_ImageBase_canvas formePoints;
  EXPECT_THROW(formePoints.Translation(1, 1), t_erreurFormeCourbe);
}

TEST(qb_laizes_bezierEditionTest, DeletingSelectedPoints) {
  // Outline of two elements; cut 0 and cut 2 of two elements, cut 1 of
  // three; a trace of four elements.
  t_ImageBase_canvas p = panneauPolylignes({{0, 0}, {5, 0}, {5, 5}},
                                           {{{1, 1}, {2, 1}, {3, 1}}, {{1, 2}, {2, 2}, {3, 2}, {4, 2}},
                                            {{1, 3}, {2, 3}, {3, 3}}},
                                           {{{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}});
  // Losing its start costs a path its first element. The outline goes from two elements to one and
  // is kept, whereas a cut reduced from two elements to one is removed whole.
  p.contour()->ind_pt_select().ajouter(0);
  p.decoupes_internes()->GET_element(0)->ind_pt_select().ajouter(0);
  p.decoupes_internes()->GET_element(0)->ind_pt_select().ajouter(10);  // skipped: the cut goes
  p.decoupes_internes()->GET_element(2)->ind_pt_select().ajouter(1);
  // Start, then junction 2: renumbered 10 once the start is gone.
  p.traces_internes()->GET_element(0)->ind_pt_select().ajouter(0);
  p.traces_internes()->GET_element(0)->ind_pt_select().ajouter(20);
  p.Supprimer_Pt_Select();

  attendreSommets(*p.contour(), {{5, 0}, {5, 5}});
  ASSERT_EQ(p.decoupes_internes()->Count(), 1) << "the cuts that lost an end and kept one element go";
  attendreSommets(*p.decoupes_internes()->GET_element(0), {{1, 2}, {2, 2}, {3, 2}, {4, 2}});
  ASSERT_EQ(p.traces_internes()->Count(), 1);
  // Dropping the start removes (0, 4) and its element. Dropping the junction at (2, 4) joins its
  // two neighbours into one element from (1, 4) to (3, 4), so four elements become two.
  attendreSommets(*p.traces_internes()->GET_element(0), {{1, 4}, {3, 4}, {4, 4}});
  EXPECT_TRUE(p.no_pt_select());
}

TEST(qb_laizes_bezierEditionTest, StraighteningAtSelectedPoints) {
  struct Cas {
    const char* nom;
    bool ferme;
    // Straightening acts on the elements that meet at the point: code 10 reaches elements 0 and 1.
    // On a closed path the start and the end coincide, so codes 0 and 1 both reach elements 0 and
    // 2. Code 12 is point 2 of element 1, a handle.
    int code;
    std::vector<bool> droits;
  };
  const Cas cas[] = {
      {"junction 1 of an open path", false, 10, {true, true, false}},
      {"start of a closed path", true, 0, {true, false, true}},
      {"end of a closed path", true, 1, {true, false, true}},
      {"start of an open path", false, 0, {true, false, false}},
      {"a handle code does nothing", false, 12, {false, false, false}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_ImageBase_canvas p = panneauPolylignes({{0, 0}, {1, 0}});
    p.traces_internes()->ajouter_element(troisCourbes(c.ferme));
    t_bezier& b = *p.traces_internes()->GET_element(0);
    ASSERT_EQ(b.Count(), 3);
    b.ind_pt_select().ajouter(c.code);
    p.CourbeToSegment_Pt_Select();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(b.GET_element(i)->Segment(), c.droits[static_cast<std::size_t>(i)]) << i;
    EXPECT_TRUE(p.no_pt_select());
  }
}

TEST(qb_laizes_bezierEditionTest, ListsOfCutsAndTraces) {
  t_ImageBase_canvas p = panneauPolylignes({{0, 0}, {5, 0}, {5, 5}, {0, 0}}, {{{1, 1}, {2, 1}}, {{1, 2}, {2, 2}}},
                                           {{{1, 3}, {2, 3}}});
  p.decoupes_internes()->GET_element(1)->ind_pt_select().ajouter(0);
  p.DecoupesToTraces();
  EXPECT_EQ(p.decoupes_internes()->Count(), 0);
  ASSERT_EQ(p.traces_internes()->Count(), 3);
  // The cuts are appended in their own order after the trace already there, so they become
  // elements 1 and 2.
  attendrePoint(p.traces_internes()->GET_element(1)->GetPoint(0), {1, 1});
  attendrePoint(p.traces_internes()->GET_element(2)->GetPoint(0), {1, 2});
  EXPECT_TRUE(p.no_pt_select());
  p.TracesToDecoupes();
  EXPECT_EQ(p.decoupes_internes()->Count(), 3);
  p.Supprimer_Decoupes();
  EXPECT_EQ(p.decoupes_internes()->Count(), 0);
  EXPECT_EQ(p.contour()->Count(), 3);
}

TEST(qb_laizes_bezierEditionTest, StripsOfClothWidthWithTheirMarkings) {
  // Strips are 100 wide and overlap by 10, so each starts 90 after the one before: 0, 90, 180,
  // 270. The last would reach 370 and is clipped to the panel's edge at 300. A strip has one
  // marking for each neighbour it overlaps.
  struct Bande {
    float minY, maxY;
    int marquages;
  };
  struct Cas {
    const char* nom;
    bool tri;
    int limite;
    std::vector<Bande> bandes;
  };
  const Cas cas[] = {
      {"four strips, the panel left of the line", false, 10,
       {{0, 100, 1}, {90, 190, 2}, {180, 280, 2}, {270, 300, 1}}},
      {"sorted from the furthest left", true, 10, {{270, 300, 1}, {180, 280, 2}, {90, 190, 2}, {0, 100, 1}}},
      {"a limit of 2", false, 2, {{0, 100, 1}, {90, 190, 2}}},
      {"a limit already reached", false, 0, {}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    // The cut runs from y = -10 to 310, past both edges, so every strip must clip it at its two
    // sides.
    t_ImageBase_canvas p = panneauPolylignes(kRectangle, {{{500, -10}, {500, 310}}});
    std::vector<std::unique_ptr<t_ImageBase_canvas>> bandes;
    const TCouleurs couleurs{.LaizeNonSelect = 7};
    if (c.tri) {
      p.NouvelleDecoupeAvecRecouEtTri({0, 0}, {1000, 0}, bandes, 100, 10, "B", couleurs, false, c.limite);
    } else {
      p.NouvelleDecoupeAvecRecou({0, 0}, {1000, 0}, bandes, 100, 10, "B", couleurs, false, c.limite);
    }
    ASSERT_EQ(bandes.size(), c.bandes.size());
    for (std::size_t i = 0; i < bandes.size(); ++i) {
      SCOPED_TRACE(i);
      const t_ImageBase_canvas& b = *bandes[i];
      const t_cadre f = b.Getcadre();
      EXPECT_NEAR(f.minY, c.bandes[i].minY, 1e-3);
      EXPECT_NEAR(f.MaxY, c.bandes[i].maxY, 1e-3);
      EXPECT_NEAR(f.minX, 0, 1e-3);
      EXPECT_NEAR(f.MaxX, 1000, 1e-3);
      EXPECT_EQ(b.identificateur(), "B");
      EXPECT_EQ(b.couleurs().LaizeNonSelect, 7u);
      EXPECT_EQ(b.posdirMarquageOk(), true);
      EXPECT_EQ(b.posdirMarquage2Ok(), c.bandes[i].marquages == 2);
      // The first marking lies along a cut line: the far one when there are two.
      const float yMarque = c.bandes[i].marquages == 2 || c.bandes[i].minY == 0 ? c.bandes[i].maxY : c.bandes[i].minY;
      // Strip 90 to 190 has its marking at 190 and strip 0 to 100 at 100. Strip 270 to 300 has it
      // at 270, since 300 is the panel's own edge and no neighbour lies beyond it.
      EXPECT_NEAR(b.posMarquage().y, yMarque, 1e-3);
      EXPECT_NEAR(b.posFinMarquage().y, yMarque, 1e-3);
      EXPECT_NEAR(std::fabs(b.dirMarquage().x), 1000, 1e-2);
      // The cut, clipped to the strip.
      ASSERT_EQ(b.decoupes_internes()->Count(), 1);
      const t_cadre fd = b.decoupes_internes()->GET_element(0)->Polygone().cadre();
      EXPECT_NEAR(fd.minY, c.bandes[i].minY, 1e-2);
      EXPECT_NEAR(fd.MaxY, c.bandes[i].maxY, 1e-2);
      if (c.tri) {
        EXPECT_EQ(b.numero(), static_cast<int>(i));
      }
    }
  }
  t_ImageBase_canvas p = panneauPolylignes(kRectangle);
  std::vector<std::unique_ptr<t_ImageBase_canvas>> bandes;
  // The flag set to true adds a trace where the next strip starts, at 100 - 10 = 90, even though
  // the limit of 1 means that strip is not made.
  p.NouvelleDecoupeAvecRecou({0, 0}, {1000, 0}, bandes, 100, 10, "B", {}, true, 1);
  ASSERT_EQ(bandes.size(), 1u);
  ASSERT_EQ(bandes[0]->traces_internes()->Count(), 1) << "where the next strip begins";
  EXPECT_NEAR(bandes[0]->traces_internes()->GET_element(0)->GetPoint(0).y, 90, 1e-3);
  EXPECT_EQ(p.contour()->Count(), 4) << "the panel itself is not changed";
}

TEST(qb_laizes_bezierEditionTest, PathsAndTextsClippedToTheOutline) {
  t_ImageBase_canvas p = panneauPolylignes({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  t_liste_bezier traces;
  traces.ajouter_element(segments({{-5, 5}, {5, 5}, {15, 5}}));
  traces.GET_element(0)->SetLayerIdent("fibre");
  traces.ajouter_element(segments({{20, 20}, {30, 20}}));
  t_liste_ecriture textes;
  textes.AjouterEcriture("dedans", {5, 5}, 0, 1, 1);
  textes.AjouterEcriture("dehors", {15, 5}, 0, 1, 1);
  // The trace from x = -5 to 15 is cut at x = 0 and x = 10 and keeps its layer name; the text at
  // (15, 5) lies outside and is dropped.
  p.prendre_decoupes_traces_de(nullptr, &traces, false, &textes, nullptr, false);
  ASSERT_EQ(p.traces_internes()->Count(), 1) << "the trace outside the frame gives nothing";
  const t_bezier& t = *p.traces_internes()->GET_element(0);
  attendrePoint(t.GetPoint(0), {0, 5});
  attendrePoint(t.GetPoint(1), {10, 5});
  EXPECT_EQ(t.LayerIdent(), "fibre");
  EXPECT_FALSE(t.ferme());
  EXPECT_EQ(traces.GET_element(0)->Count(), 2) << "the sources stay as they were";
  ASSERT_EQ(p.liste_ecriture().Count(), 1);
  EXPECT_EQ(p.liste_ecriture()[0].texte, "dedans");

  // With both flags true the earlier contents give way to the new: one trace instead of two, and
  // no text since none is passed. The source's two elements are each crossed once, which makes
  // four.
  p.prendre_decoupes_traces_de(nullptr, &traces, true, nullptr, nullptr, true);
  EXPECT_EQ(p.traces_internes()->Count(), 1);
  EXPECT_EQ(p.liste_ecriture().Count(), 0);
  EXPECT_EQ(traces.GET_element(0)->Count(), 4) << "split in place at both crossings";
}
