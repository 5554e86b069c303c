/*
 * Checks the view's drawing helpers in two ways. Where the calls themselves matter (ends of a
 * stroke, pen, font, brush, number of ticks), the view draws on a recording canvas and the test
 * reads its lists; where the result matters, it draws on a white picture and the test reads
 * pixels. Both depend on the same mapping: a frame is set on a 400 by 400 view, which widens it
 * and turns world y upwards, so expected pixels are worked out from the widened window.
 */
#include "panels/view/QBDessin.h"

#include "panels/tests/PanelsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// TColor keeps blue in its high byte, while QRgb keeps it in the low one, so this colour is
// compared with qRgb(0, 0, 255) in the pictures.
constexpr TColor kBleu = 0xFF0000;
constexpr TColor kVert = 0x00FF00;
constexpr QRgb kBlancQt = 0xFFFFFFFF;

// The view adds a twentieth of the extent on either side: 0 to 100 shows -5 to 105, so 400 pixels
// cover 110 units, about 3.64 pixels a unit.
void cadrer(t_vue_QB& v, float minX, float maxX, float minY, float maxY) {
  v.SetminCadreX(minX);
  v.SetmaxCadreX(maxX);
  v.SetminCadreY(minY);
  v.SetmaxCadreY(maxY);
}

}  // namespace

TEST(QBDessinTest, ASegmentPicksUpToTheToleranceAndNeverInItsEndZones) {
  struct Cas {
    const char* nom;
    float x1, y1, x2, y2, xt, yt, tolerance;
    bool prend;
    float distance;
  };
  // A miss must report 1e10 as its distance. In the sloping case, (5.5, -1) projects 0.6 * 5.5 -
  // 0.8 * 1 = 2.5 along a segment of length 5, its middle, and lies 0.8 * 5.5 + 0.6 * 1 = 5 away
  // from it.
  const Cas cas[] = {
      {"exactly at the tolerance from the middle", 0, 0, 10, 0, 5, 0.5f, 0.5f, true, 0.5f},
      {"on the other side", 0, 0, 10, 0, 5, -0.25f, 0.5f, true, 0.25f},
      {"just beyond the tolerance", 0, 0, 10, 0, 5, 0.5001f, 0.5f, false, 1e10f},
      {"on the line before the start", 0, 0, 10, 0, -0.01f, 0, 0.5f, false, 1e10f},
      {"on the line past the end", 0, 0, 10, 0, 10.01f, 0, 0.5f, false, 1e10f},
      {"at the start itself", 0, 0, 10, 0, 0, 0, 0.5f, false, 1e10f},
      {"at the end itself", 0, 0, 10, 0, 10, 0, 0.5f, false, 1e10f},
      {"off the middle of a sloping segment", 0, 0, 3, 4, 5.5f, -1, 5.5f, true, 5},
      {"a segment of no length", 2, 2, 2, 2, 2, 2, 1, false, 1e10f},
  };
  // Picking without drawing needs no canvas, hence the null one.
  t_vue_QB v(nullptr, 100, 100);
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    // No case expects -1, so a call that left the distance unwritten would fail, on a miss as on a
    // hit.
    float distance = -1;
    EXPECT_EQ(DessinerSegment(v, false, distance, c.x1, c.y1, c.x2, c.y2, 0, c.xt, c.yt, c.tolerance), c.prend);
    EXPECT_NEAR(distance, c.distance, 1e-5);
  }
}

TEST(QBDessinTest, DrawingASegmentUsesTheViewColourAndTheRoundedWidth) {
  t_canevasEnregistreur c;
  t_vue_QB v(&c, 400, 400);
  cadrer(v, 0, 100, 0, 100);  // window -5..105 on 400 pixels
  v.Setcolor(kVert);
  // A dotted pen is set beforehand to show that the segment is drawn solid whatever style the
  // canvas had.
  c.Pen.Style = TPenStyle::psDot;
  struct Cas {
    float largeur;
    int plume;
  };
  // Halves round to the even number, 2.5 to 2 and 3.5 to 4, and a negative width becomes 0.
  for (const Cas cas : {Cas{2.5f, 2}, Cas{3.5f, 4}, Cas{0.4f, 0}, Cas{-1, 0}}) {
    float distance = 7;
    EXPECT_FALSE(DessinerSegment(v, true, distance, -5, -5, 105, 105, cas.largeur, 0, 0, 0));
    EXPECT_EQ(distance, 7) << "drawing leaves the distance alone";
    ASSERT_FALSE(c.traits.empty());
    EXPECT_EQ(c.traits.back().plume.Width, cas.plume) << cas.largeur;
  }
  // The last stroke runs corner to corner of the window: world (-5, -5) is the bottom left, pixel
  // (0, 400), as y grows downwards on the canvas.
  const auto& t = c.traits.back();
  EXPECT_EQ(t.de, (TPoint{0, 400}));
  EXPECT_EQ(t.a, (TPoint{400, 0}));
  EXPECT_EQ(t.plume.Color, kVert);
  EXPECT_EQ(t.plume.Style, TPenStyle::psSolid);
}

TEST(QBDessinTest, TextGoesAtThePointInTheViewColourOnItsBackground) {
  t_canevasEnregistreur c;
  t_vue_QB v(&c, 400, 400);
  cadrer(v, 0, 100, 0, 100);
  v.Setcolor(kBleu);
  v.Setcolor_fond(0x123456);
  // A size other than the expected 8 shows that the text sets its own font size.
  c.Font.Size = 20;
  DessinerTexte(v, "Panneau 3", 50, 50);
  ASSERT_EQ(c.textes.size(), 1u);
  EXPECT_EQ(c.textes[0].position, (TPoint{200, 200}));
  EXPECT_EQ(c.textes[0].texte, "Panneau 3");
  EXPECT_EQ(c.textes[0].police.Color, kBleu);
  EXPECT_EQ(c.textes[0].police.Size, 8);
  EXPECT_EQ(c.textes[0].pinceau.Color, 0x123456);
}

TEST(QBDessinTest, PointMarksHaveTheirSizePlusTwoAsRadiusAndTwoOutsideOneToNine) {
  demarrerApplicationQt();
  // Window -5..105: pixel (200, 200) is the world point (50, 50).
  auto marque = [](int p_taille) {
    // The window lives only for this call; the picture is returned by value and so outlives it.
    t_fenetreImage f(400, 400);
    t_vue_QB v(&f.Canvas(), f.ClientWidth(), f.ClientHeight());
    cadrer(v, 0, 100, 0, 100);
    v.Setcolor(kBleu);
    DessinerPoint(v, p_taille, 50, 50);
    return f.Image();
  };
  const QRgb bleu = qRgb(0, 0, 255);
  struct Cas {
    int taille;
    int rayon;
  };
  // The sizes sit on both sides of the limits: 9 still gives 9 + 2 = 11, while 10 and 0 fall back
  // to 2.
  for (const Cas c : {Cas{10, 2}, Cas{0, 2}, Cas{-3, 2}, Cas{1, 3}, Cas{9, 11}}) {
    SCOPED_TRACE(c.taille);
    const QImage image = marque(c.taille);
    // The box runs from the centre less the radius to the centre plus the
    // radius, that last pixel out.
    EXPECT_EQ(image.pixel(200, 200), bleu);
    EXPECT_EQ(image.pixel(200 - c.rayon, 200), bleu);
    EXPECT_EQ(image.pixel(200 + c.rayon - 1, 200), bleu);
    EXPECT_EQ(image.pixel(200, 200 - c.rayon), bleu);
    EXPECT_EQ(image.pixel(200 - c.rayon - 1, 200), kBlancQt);
    EXPECT_EQ(image.pixel(200 + c.rayon, 200), kBlancQt);
    EXPECT_EQ(image.pixel(200, 200 + c.rayon), kBlancQt);
  }
}

TEST(QBDessinTest, AxesAreDrawnWithTicksOnlyWhenAsked) {
  demarrerApplicationQt();
  // Window -5.5..5.5 on 400 pixels; the origin at (200, 200), x = 1 at
  // pixel 236, x = 3 at 309; t = 11 / 200 world units, 2 pixels.
  t_fenetreImage f(400, 400);
  t_vue_QB v(&f.Canvas(), f.ClientWidth(), f.ClientHeight());
    cadrer(v, -5, 5, -5, 5);
  v.Setcolor(0);
  DessinerRepere(v);
  // White is 0xFF in all four bytes of a pixel, so one stray mark anywhere in the picture fails
  // this.
  EXPECT_TRUE(std::all_of(f.Image().constBits(), f.Image().constBits() + f.Image().sizeInBytes(),
                          [](uchar b) { return b == 0xFF; }))
      << "nothing drawn without dessin_repere";

  v.Setdessin_repere(true);
  DessinerRepere(v);
  const QImage& image = f.Image();
  const QRgb noir = qRgb(0, 0, 0);
  EXPECT_EQ(image.pixel(20, 200), noir) << "x axis";
  EXPECT_EQ(image.pixel(200, 380), noir) << "y axis";
  EXPECT_EQ(image.pixel(236, 199), noir) << "tick at x = 1";
  EXPECT_EQ(image.pixel(236, 201), noir) << "tick at x = 1";
  // Five pixels from the axis is past a short tick, which reaches 2, but within a long one, which
  // would reach 6.
  EXPECT_EQ(image.pixel(236, 195), kBlancQt) << "a short tick";
  EXPECT_EQ(image.pixel(164, 199), noir) << "tick at x = -1";
  EXPECT_EQ(image.pixel(199, 164), noir) << "tick at y = 1";
  EXPECT_EQ(image.pixel(237, 198), kBlancQt) << "nothing between ticks";
}

TEST(QBDessinTest, TicksAreLeftOutOnAnAxisOutOfView) {
  struct Cas {
    const char* nom;
    float minX, maxX, minY, maxY;
    int verticales, horizontales;
  };
  // Every whole number from 0 to the window's ends gets a tick; 0 is drawn
  // twice (going up and going down) when the window holds it.
  const Cas cas[] = {
      {"both axes in view", -2.5f, 2.5f, -2.5f, 2.5f, 6, 6},
      {"the x axis above the window", -2.5f, 2.5f, 50, 55, 0, 56},
      {"the y axis right of the window", 50, 55, -2.5f, 2.5f, 56, 0},
      {"neither", 50, 55, 50, 55, 0, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_canevasEnregistreur canevas;
    t_vue_QB v(&canevas, 400, 400);
  cadrer(v, c.minX, c.maxX, c.minY, c.maxY);
    v.Setdessin_repere(true);
    DessinerRepere(v);
    ASSERT_GE(canevas.traits.size(), 2u) << "both axes always";
    int verticales = 0;
    int horizontales = 0;
    // The first two strokes are the axes, which would otherwise be counted as ticks themselves.
    for (std::size_t i = 2; i < canevas.traits.size(); ++i) {
      const auto& t = canevas.traits[i];
      // A vertical stroke is a tick of the x axis, a horizontal one a tick of the y axis.
      if (t.de.X == t.a.X) ++verticales;
      if (t.de.Y == t.a.Y) ++horizontales;
    }
    EXPECT_EQ(verticales, c.verticales);
    EXPECT_EQ(horizontales, c.horizontales);
  }
}

TEST(QBDessinTest, EveryTenthTickIsThreeTimesLonger) {
  t_canevasEnregistreur canevas;
  t_vue_QB v(&canevas, 400, 400);
  cadrer(v, 0, 20, -1, 1);  // window -1..21 x -11..11: t = 0.11
  v.Setdessin_repere(true);
  DessinerRepere(v);
  std::vector<int> longueurs;
  for (std::size_t i = 2; i < canevas.traits.size(); ++i) {
    const auto& t = canevas.traits[i];
    // Only the x axis ticks are kept, in drawing order, so that indices 0 to 21 are also their x
    // positions.
    if (t.de.X == t.a.X) longueurs.push_back(std::abs(t.a.Y - t.de.Y));
  }
  // x = 0 .. 21 going up, then 0 and -1 going down.
  ASSERT_EQ(longueurs.size(), 24u);
  // 18.2 pixels a unit: 3t is 6 pixels either side, t 2.
  EXPECT_EQ(longueurs[0], 12);
  EXPECT_EQ(longueurs[1], 4);
  EXPECT_EQ(longueurs[10], 12);
  EXPECT_EQ(longueurs[20], 12);
  EXPECT_EQ(longueurs[21], 4);
  // Zero again, first of the downward run: it counts as a tenth tick both times.
  EXPECT_EQ(longueurs[22], 12);
  EXPECT_EQ(longueurs[23], 4);
}

TEST(QBDessinTest, APolylineIsDrawnInItsColourAndTheViewColourComesBack) {
  demarrerApplicationQt();
  t_fenetreImage f(400, 400);
  t_vue_QB v(&f.Canvas(), f.ClientWidth(), f.ClientHeight());
    cadrer(v, 0, 100, 0, 100);
  v.Setcolor(kVert);
  const t_polygone_2d ligne({{0, 0}, {100, 0}, {100, 100}});
  DessinerPolyligne(v, ligne, kBleu);
  EXPECT_EQ(v.color(), kVert);
  // The canvas pen must be restored too, not just the colour the view reports.
  EXPECT_EQ(f.canevas.Pen.Color, kVert);
  const QImage& image = f.Image();
  const QRgb bleu = qRgb(0, 0, 255);
  // (0, 0) at pixel (18, 382), (100, 0) at (382, 382), (100, 100) at (382, 18).
  EXPECT_EQ(image.pixel(200, 382), bleu);
  EXPECT_EQ(image.pixel(382, 200), bleu);
  // A line closing the shape from (100, 100) back to (0, 0) would cross this pixel, so white shows
  // the polyline stays open.
  EXPECT_EQ(image.pixel(200, 200), kBlancQt);

  // A copy is needed because image refers to the window's own picture, which would otherwise be
  // compared with itself.
  const QImage avant = image.copy();
  DessinerPolyligne(v, t_polygone_2d(), kBleu);
  EXPECT_EQ(f.Image(), avant) << "an empty polyline draws nothing";
}
