/*
 * Checks the marking operations of t_ImageBase_canvas: notches, written numbers and texts, and
 * overlaps along a stretch of the outline. Apart from the text length, a test builds a panel from
 * a polyline, runs an operation and reads the result back from what it fills: inner traces, inner
 * cuts, texts or the outline itself. Stretches are named by junction codes, where 0 is the start,
 * 1 the end and 10, 20, 30 the junctions between elements. Expected places are worked out by hand
 * on outlines with straight sides.
 */
#include "panels/curves/qb_laizes_bezier.h"

#include "geometry/vectors/VectorMath.h"
#include "panels/tests/CourbesEssai.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

void attendrePoint(const t_vect2& obtenu, const t_vect2& attendu, float tol = 1e-4f) {
  EXPECT_NEAR(obtenu.x, attendu.x, tol);
  EXPECT_NEAR(obtenu.y, attendu.y, tol);
}

// A font of characters 1 wide and 2 high placed right on the line.
t_Numeros police(float p_densite = 1, int p_outil = 0) {
  t_Numeros f;
  f.SetTaille(1);
  f.SetDensite(p_densite);
  f.SetDecX(0);
  f.SetDecY(0);
  f.SetOutil(p_outil);
  return f;
}

const std::vector<t_vect2> kCarre = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};

// Keeps the texts AjoutNumeroAuto asks for, and where.
class t_panneauEcoute : public t_ImageBase_canvas {
 public:
  using t_ImageBase_canvas::t_ImageBase_canvas;
  // Inherited constructors leave out the copy from the base class, so this one is needed to wrap a
  // panel that panneauPolylignes returns already filled.
  explicit t_panneauEcoute(const t_ImageBase_canvas& p) : t_ImageBase_canvas(p) {}
  // AjoutNumeroAuto reaches this override through the virtual call, so the text, line and side it
  // chose can be read without decoding strokes. An automatic marking must ask for a refined
  // position and must not ask for a text entity.
  void AjoutNumero(const std::string& p_simbol, const t_Numeros&, const t_vect2& p_pt1, const t_vect2& p_pt2,
                   bool sens, bool p_affinepos, bool p_isTextEntity) override {
    texte = p_simbol;
    pt1 = p_pt1;
    pt2 = p_pt2;
    gauche = sens;
    EXPECT_TRUE(p_affinepos);
    EXPECT_FALSE(p_isTextEntity);
  }
  std::string texte;
  t_vect2 pt1, pt2;
  bool gauche = false;
};

}  // namespace

TEST(qb_laizes_bezierMarquageTest, NotchesAlongTheEdgeInsideTheOutline) {
  struct Cas {
    const char* nom;
    int i1, i2, param;
    float distance;
    std::vector<t_vect2> marques;
  };
  // The rectangle (0, 0), (100, 0), (100, 50), (0, 50): junctions 0, 10, 20, 30.
  const Cas cas[] = {
      {"forwards along the bottom edge", 0, 10, 1, 30, {{30, 2}, {60, 2}, {90, 2}}},
      {"the end code counts as the start", 1, 10, 1, 30, {{30, 2}, {60, 2}, {90, 2}}},
      {"backwards from the top left corner", 30, 20, 2, 40, {{40, 48}, {80, 48}}},
      // 300 round from (100, 0): up the right side, along the top, down, along the bottom.
      {"once round from a junction back to it", 10, 10, 1, 70, {{80, 48}, {10, 48}, {10, 2}, {80, 2}}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_ImageBase_canvas p = panneauPolylignes({{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}});
    // Marks stand 2 inside the outline at multiples of the spacing, with none at the start. On the
    // 100 long bottom edge a spacing of 30 gives 30, 60 and 90, since 120 is past the end. Going
    // round from (100, 0) by 70, the first mark is 50 up the right side and 20 along the top, at x
    // = 80; the fourth, at 280, still fits within 300.
    p.PoserCranMontage(c.distance, 2, c.i1, c.i2, false, c.param);
    ASSERT_EQ(p.traces_internes()->Count(), static_cast<int>(c.marques.size()));
    for (std::size_t i = 0; i < c.marques.size(); ++i) {
      SCOPED_TRACE(i);
      const t_bezier& m = *p.traces_internes()->GET_element(static_cast<int>(i));
      ASSERT_EQ(m.Count(), 1);
      attendrePoint(m.GetPoint(0), c.marques[i], 1e-3f);
      attendrePoint(m.GetPoint(1), c.marques[i], 1e-3f);
    }
  }
  t_ImageBase_canvas p = panneauPolylignes(kCarre);
  for (int param : {0, 3}) {
    EXPECT_THROW(p.PoserCranMontage(3, 1, 0, 10, false, param), t_erreurParametre);
  }
  // A spacing of nothing would never end.
  EXPECT_THROW(p.PoserCranMontage(0, 1, 0, 10, false, 1), std::invalid_argument);
  EXPECT_EQ(p.traces_internes()->Count(), 0);
}

TEST(qb_laizes_bezierMarquageTest, TextLength) {
  t_Numeros f = police();
  f.SetTaille(2);
  // At size 1 the advances are 0.6 to the point, 2 to the 5 and 2 for the 5 itself, 4.6 in all;
  // size 2 doubles that to 9.2. Two plain characters take 2 * (2 + 2) = 8.
  EXPECT_NEAR(t_ImageBase_canvas::TailleMarquage("1.5", f, true), 9.2f, 1e-5);
  EXPECT_NEAR(t_ImageBase_canvas::TailleMarquage("12", f, false), 8, 1e-5);
  EXPECT_EQ(t_ImageBase_canvas::TailleMarquage("", f, true), 0);
}

TEST(qb_laizes_bezierMarquageTest, WritingTextsInStrokes) {
  // "1.5" along +x from (0, 0): "1" at advance 0, "." at 0.6 and "5" at 2.6.
  {
    t_ImageBase_canvas p = panneauPolylignes(kCarre);
    p.AjoutNumero("1.5", police(), {0, 0}, {10, 0}, true, false, false);
    ASSERT_EQ(p.traces_internes()->Count(), 2) << "one path a character, the point draws nothing";
    EXPECT_EQ(p.decoupes_internes()->Count(), 0);
    // "1" starts at grid point 16 (0.125, 1.125) and reaches the top, y = 2.
    attendrePoint(p.traces_internes()->GET_element(0)->GetPoint(0), {0.125f, 1.125f});
    attendrePoint(p.traces_internes()->GET_element(0)->GET_element(0)->GetPoint(3), {0.5f, 2});
    // "5" starts at grid point 7, its top right corner.
    attendrePoint(p.traces_internes()->GET_element(1)->GetPoint(0), {3.6f, 2});
  }
  // On the right of the line, tops still towards its left; a line along +y.
  {
    t_ImageBase_canvas p = panneauPolylignes(kCarre);
    p.AjoutNumero("1", police(), {0, 0}, {0, 10}, false, false, false);
    // w = (-1, 0): the top of the "1" at y = 0 of the letter frame lies on the line.
    attendrePoint(p.traces_internes()->GET_element(0)->GET_element(0)->GetPoint(3), {0, 0.5f});
    // The letter is 2 high with its top at x = 0, so its foot must reach x = 2, wholly on the
    // right of the upward line.
    const t_cadre f = p.traces_internes()->GET_element(0)->Polygone().cadre();
    EXPECT_NEAR(f.minX, 0, 1e-5);
    EXPECT_NEAR(f.MaxX, 2, 1e-5);
  }
  // "8": gapped, every stroke a path of its own; solid, one path. A tool
  // other than 0 writes cuts.
  for (const float densite : {0.5f, 1.0f}) {
    t_ImageBase_canvas p = panneauPolylignes(kCarre);
    const t_Numeros f = police(densite, 3);
    p.AjoutNumero("8", f, {0, 0}, {1, 0}, true, false, false);
    // The font lists two points a stroke, hence the half. With a single stroke the gapped and the
    // solid style would give the same count, so more than one is required.
    const int traits = f.recupereListePointsSegments(U'8')->Count() / 2;
    ASSERT_GT(traits, 1);
    EXPECT_EQ(p.decoupes_internes()->Count(), densite < 1 ? traits : 1) << densite;
    EXPECT_EQ(p.traces_internes()->Count(), 0);
  }
  // "+": every stroke a path even in the solid style.
  {
    t_ImageBase_canvas p = panneauPolylignes(kCarre);
    p.AjoutNumero("+", police(), {0, 0}, {1, 0}, true, false, false);
    EXPECT_EQ(p.traces_internes()->Count(), 4);
  }
}

TEST(qb_laizes_bezierMarquageTest, AsATextOrSlidAwayFromTheOutline) {
  t_Numeros f = police();
  f.SetDecX(1);
  f.SetDecY(0.5f);
  t_ImageBase_canvas p = panneauPolylignes(kCarre);
  // The line runs up, so its left is -x: one along and half to the left of (2, 2) is (2 - 0.5, 2 +
  // 1) = (1.5, 3).
  p.AjoutNumero("A3", f, {2, 2}, {2, 5}, true, true, true);
  EXPECT_EQ(p.traces_internes()->Count(), 0);
  ASSERT_EQ(p.liste_ecriture().Count(), 1);
  const t_ecriture& e = p.liste_ecriture()[0];
  EXPECT_EQ(e.texte, "A3");
  attendrePoint(e.position, {1.5f, 3});
  EXPECT_NEAR(e.angleRad, std::numbers::pi_v<float> / 2, 1e-6);
  EXPECT_NEAR(e.hauteur, 2, 1e-6);

  // Starting 1.5 outside the left side, "1" (2 long) is blocked at steps 0
  // and 1 and written from step 2 on.
  t_ImageBase_canvas q = panneauPolylignes(kCarre);
  // Each step moves the text 1 along the line. Steps 0 and 1 start at x = -1.5 and -0.5 and still
  // cross the left side; step 2 starts at 0.5, and the first point of the "1" lies (0.125, 1.125)
  // further.
  q.AjoutNumero("1", police(), {-1.5f, 5}, {0, 5}, true, true, false);
  attendrePoint(q.traces_internes()->GET_element(0)->GetPoint(0), {0.625f, 6.125f});
}

TEST(qb_laizes_bezierMarquageTest, AutomaticNumberAndName) {
  struct Cas {
    int numero;
    bool num, ident;
    const char* texte;
  };
  // The number is padded to two digits, and an underscore joins it to the name when both are asked
  // for.
  const Cas cas[] = {
      {7, true, true, "07_A3"}, {7, false, true, "A3"}, {12, true, false, "12"}, {-1, false, false, ""}};
  for (const Cas& c : cas) {
    t_panneauEcoute p(panneauPolylignes({{0, 0}, {10, 0}, {10, 4}, {0, 10}, {0, 0}}));
    p.Setnumero(c.numero);
    p.Setidentificateur("A3");
    p.AjoutNumeroAuto(police(), c.num, c.ident);
    EXPECT_EQ(p.texte, c.texte);
  }
  // The corner farthest from the centre, (0, 20), towards the next point
  // (0, 0): the centre lies on the left of that way down.
  t_panneauEcoute p(panneauPolylignes({{0, 0}, {4, 0}, {4, 4}, {0, 20}, {0, 0}}));
  p.AjoutNumeroAuto(police(), true, false);
  attendrePoint(p.pt1, {0, 20});
  attendrePoint(p.pt2, {0, 0});
  EXPECT_TRUE(p.gauche);
  // With a marking near (4, 0) pointing up: that corner, and the way round
  // nearest the marking's direction.
  p.SetposdirMarquageOk(true);
  p.SetposMarquage({3.9f, 0.1f});
  p.SetdirMarquage({0, 1});
  // From (4, 0) the outline leads to (0, 0) or to (4, 4); the direction (0, 1) agrees with the
  // second, and the panel is again on the left.
  p.AjoutNumeroAuto(police(), true, false);
  attendrePoint(p.pt1, {4, 0});
  attendrePoint(p.pt2, {4, 4});
  EXPECT_TRUE(p.gauche);
}

namespace {

// Elements follow one another, so the start of the path and the end of each element, its control
// point 3, give all the vertices.
std::vector<t_vect2> sommetsDe(const t_bezier& b) {
  std::vector<t_vect2> v{b.GetPoint(0)};
  for (int i = 0; i < b.Count(); ++i) v.push_back(b.GET_element(i)->GetPoint(3));
  return v;
}

// The vertices with the zero-length steps left out.
std::vector<t_vect2> coins(const t_bezier& b) {
  std::vector<t_vect2> v;
  for (const t_vect2& q : sommetsDe(b)) {
    // Compared with the last vertex kept, not with the first, so a closed outline still ends on
    // its starting corner and the expected lists repeat it.
    if (v.empty() || distance2d(v.back(), q) > 1e-4f) v.push_back(q);
  }
  return v;
}

void attendreCoins(const t_bezier& b, const std::vector<t_vect2>& p_attendus) {
  const std::vector<t_vect2> v = coins(b);
  ASSERT_EQ(v.size(), p_attendus.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    SCOPED_TRACE(i);
    attendrePoint(v[i], p_attendus[i], 1e-3f);
  }
}

}  // namespace

TEST(qb_laizes_bezierMarquageTest, OverlapsMoveTheStretchOutwards) {
  // The left side leans by this angle. Extended down to y = -1 it moves by tan(30) = 0.58, which
  // gives the corner; at 70 degrees it would move by 2.75, and the corner expected is straight
  // below (0, 0) instead.
  const float t30 = std::tan(std::numbers::pi_v<float> / 6);
  const float t70 = std::tan(70 * std::numbers::pi_v<float> / 180);
  struct Cas {
    const char* nom;
    std::vector<t_vect2> contour;
    int i1, i2, param;
    bool alignement;
    std::vector<t_vect2> attendus;
  };
  const std::vector<t_vect2> rectangle = {{0, 0}, {10, 0}, {10, 5}, {0, 5}, {0, 0}};
  const Cas cas[] = {
      {"the bottom edge, right side", rectangle, 0, 10, 3, false,
       {{0, 0}, {0, -1}, {10, -1}, {10, 0}, {10, 5}, {0, 5}, {0, 0}}},
      {"the same following the adjacent sides", rectangle, 0, 10, 3, true,
       {{0, 0}, {0, -1}, {10, -1}, {10, 0}, {10, 5}, {0, 5}, {0, 0}}},
      {"the same with the codes given the other way round", rectangle, 10, 0, 3, false,
       {{0, 0}, {0, -1}, {10, -1}, {10, 0}, {10, 5}, {0, 5}, {0, 0}}},
      {"a left side leaning 30 degrees: the corner on its extension",
       {{0, 0}, {10, 0}, {10, 5}, {-5 * t30, 5}, {0, 0}}, 0, 10, 3, true,
       {{0, 0}, {t30, -1}, {10, -1}, {10, 0}, {10, 5}, {-5 * t30, 5}, {0, 0}}},
      {"leaning 70 degrees: the plain offset",
       {{0, 0}, {10, 0}, {10, 5}, {-5 * t70, 5}, {0, 0}}, 0, 10, 3, true,
       {{0, 0}, {0, -1}, {10, -1}, {10, 0}, {10, 5}, {-5 * t70, 5}, {0, 0}}},
      {"the whole outline", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 0, 0, 3, false,
       {{0, 0}, {0, -1}, {11, -1}, {11, 11}, {-1, 11}, {-1, 0}, {0, 0}}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_ImageBase_canvas p = panneauPolylignes(c.contour);
    // Parameter 3 puts the overlap on the right of the way round, outside these counter-clockwise
    // outlines. The edge gives way to three: out by 1, along, and back. For the whole outline,
    // neighbouring moved edges meet where they cross, as at (11, -1), while the start keeps two
    // separate steps, (0, -1) and (-1, 0).
    p.PoserRecou(1, c.i1, c.i2, false, c.param, false, c.alignement);
    attendreCoins(*p.contour(), c.attendus);
    EXPECT_EQ(p.traces_internes()->Count(), 0);
  }
  t_ImageBase_canvas p = panneauPolylignes(rectangle);
  p.PoserRecou(1, 0, 10, false, 3, true, false);
  ASSERT_EQ(p.traces_internes()->Count(), 1) << "the edge as it was";
  attendreCoins(*p.traces_internes()->GET_element(0), {{0, 0}, {10, 0}});
  for (int param : {0, 5}) {
    EXPECT_THROW(p.PoserRecou(1, 0, 10, false, param, false, false), t_erreurParametre);
    EXPECT_THROW(p.PoserTraceRecou(1, 0, 10, false, param), t_erreurParametre);
  }
  // Six elements, the rectangle's 4 with one turned into 3, show that the refused calls changed
  // nothing in the outline.
  EXPECT_EQ(p.contour()->Count(), 6);
  EXPECT_EQ(p.traces_internes()->Count(), 1);
}

TEST(qb_laizes_bezierMarquageTest, OverlapTraceCutShortOfTheOutline) {
  t_ImageBase_canvas p = panneauPolylignes({{0, 0}, {10, 0}, {10, 5}, {0, 5}, {0, 0}});
  // Parameter 1 lays the trace inside, at y = 1, where its full length would touch both upright
  // sides; each end is therefore drawn back by less than 0.02.
  p.PoserTraceRecou(1, 0, 10, false, 1);
  ASSERT_EQ(p.traces_internes()->Count(), 1);
  const t_bezier& t = *p.traces_internes()->GET_element(0);
  const t_vect2 a = t.GetPoint(0);
  const t_vect2 b = t.GetPoint(1);
  EXPECT_NEAR(a.y, 1, 1e-4);
  EXPECT_NEAR(b.y, 1, 1e-4);
  EXPECT_GT(a.x, 0.f);
  EXPECT_LT(a.x, 0.02f);
  EXPECT_LT(b.x, 10.f);
  EXPECT_GT(b.x, 9.98f);
  EXPECT_EQ(p.contour()->Count(), 4) << "the outline stays";

  // A trace that meets nothing is kept whole.
  t_ImageBase_canvas q = panneauPolylignes({{0, 0}, {10, 0}, {10, 5}, {0, 5}, {0, 0}});
  q.PoserTraceRecou(1, 0, 10, false, 3);
  attendreCoins(*q.traces_internes()->GET_element(0), {{0, -1}, {10, -1}});
}
