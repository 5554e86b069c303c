/*
 * Checks how polylines are framed in a picture: the box around their points, the window and scales
 * chosen for a pixel size, and a later change of scale about a point. calculerCadrage takes its
 * extent limits from the same t_infoCadrage that it fills with the window, scales and offsets.
 * reelVersPixel and changerEchelleCadrage then work from that structure, so it has to be computed
 * first.
 */
#include "panels/view/kv_cadrage.h"

#include <gtest/gtest.h>

namespace {

t_liste_vect2 polyligne(std::initializer_list<t_vect2> p_points) {
  t_liste_vect2 l;
  for (const t_vect2& p : p_points) l.Ajouter(p);
  return l;
}

TEST(kv_cadrage, BoiteIgnoresMissingValuesAndReportsEmpty) {
  // A coordinate of 1e8 in either sign already counts as missing, not just values beyond it.
  const t_liste_vect2 a = polyligne({{1, 2}, {1e8f, 0}, {0, -1e8f}, {-3, 5}});
  const t_liste_vect2 b = polyligne({{4, -1}});
  t_cadre c;
  EXPECT_FALSE(boiteEnglobantePolylignes({&a, &b}, c));
  EXPECT_FLOAT_EQ(c.minX, -3);
  EXPECT_FLOAT_EQ(c.minY, -1);
  EXPECT_FLOAT_EQ(c.MaxX, 4);
  EXPECT_FLOAT_EQ(c.MaxY, 5);
  EXPECT_FLOAT_EQ(c.largeur, 7);
  EXPECT_FLOAT_EQ(c.hauteur, 6);

  // One missing coordinate drops the whole point: each point here still has a good value of 1, yet
  // the box is reported empty.
  const t_liste_vect2 manquants = polyligne({{2e8f, 1}, {1, -1e8f}});
  EXPECT_TRUE(boiteEnglobantePolylignes({&manquants}, c));
  EXPECT_TRUE(boiteEnglobantePolylignes({}, c));
  // An empty box comes back inverted, minimum above maximum, and keeps nothing of the -3 to 4
  // found by the first call.
  EXPECT_FLOAT_EQ(c.minX, 1e8f);
  EXPECT_FLOAT_EQ(c.MaxX, -1e8f);
}

struct CasCadrage {
  const char* nom;
  std::vector<t_vect2> points;
  int W, H;
  TPoint marge;
  // A limit of -1 leaves that axis free. In "min", 100 is asked for in x only: the extent grows
  // about its centre 5 to -45..55, and y follows because both scales must stay equal.
  t_vect2 scaleMin, scaleMax;
  float minX, minY, maxX, maxY;
};

TEST(kv_cadrage, CalculerCadrageWindowsAndEqualScales) {
  const CasCadrage cas[] = {
      // No usable point: +-0.01, then twice as wide for a 2:1 picture.
      {"vide", {{1e9f, 0}}, 200, 100, {0, 0}, {-1, -1}, {-1, -1}, -0.02f, -0.01f, 0.02f, 0.01f},
      // One point: 0.02 each way about it.
      {"point", {{3, 4}}, 100, 100, {0, 0}, {-1, -1}, {-1, -1}, 2.99f, 3.99f, 3.01f, 4.01f},
      // Wider than the pixel area: x keeps its 5 % margins, y grows.
      {"large", {{0, 0}, {10, 1}}, 100, 100, {5, 5}, {-1, -1}, {-1, -1}, -0.5f, -5.0f, 10.5f, 6.0f},
      // Taller: y keeps its margins, x grows (pixel area 100 x 50 inside margins).
      {"haut", {{0, 0}, {1, 10}}, 110, 60, {5, 5}, {-1, -1}, {-1, -1}, -10.5f, -0.5f, 11.5f, 10.5f},
      // Smallest extent in x, then the aspect.
      {"min", {{0, 0}, {10, 10}}, 100, 100, {0, 0}, {100, -1}, {-1, -1}, -45.0f, -45.0f, 55.0f, 55.0f},
      // Largest extent in x and y.
      {"max", {{0, 0}, {10, 10}}, 100, 100, {0, 0}, {-1, -1}, {2, 2}, 4.0f, 4.0f, 6.0f, 6.0f},
  };
  for (const CasCadrage& c : cas) {
    SCOPED_TRACE(c.nom);
    t_liste_vect2 l;
    for (const t_vect2& p : c.points) l.Ajouter(p);
    t_infoCadrage I;
    // The limits are inputs, so they must be in place before calculerCadrage runs.
    I.scaleMin = c.scaleMin;
    I.scaleMax = c.scaleMax;
    calculerCadrage(I, {&l}, c.W, c.H, c.marge);
    EXPECT_NEAR(I.cadreMinX, c.minX, 1e-4);
    EXPECT_NEAR(I.cadreMinY, c.minY, 1e-4);
    EXPECT_NEAR(I.cadreMaxX, c.maxX, 1e-4);
    EXPECT_NEAR(I.cadreMaxY, c.maxY, 1e-4);
    // Relative tolerance, because the scale varies widely: 100 pixels cover 0.02 units in "point"
    // but 100 units in "min".
    EXPECT_NEAR(I.echX, I.echY, 1e-3 * I.echX);
    EXPECT_FLOAT_EQ(I.decX, c.marge.X);
    EXPECT_FLOAT_EQ(I.decY, c.marge.Y);
    // The window's corners land on the margins.
    const t_vect2 bas = reelVersPixel({I.cadreMinX, I.cadreMinY}, I, c.H);
    const t_vect2 haut = reelVersPixel({I.cadreMaxX, I.cadreMaxY}, I, c.H);
    EXPECT_NEAR(bas.x, c.marge.X, 1e-3);
    // Pixel rows count downwards from the top, so the smallest y lands near the bottom, at H less
    // the margin.
    EXPECT_NEAR(bas.y, c.H - c.marge.Y, 1e-3);
    EXPECT_NEAR(haut.x, c.W - c.marge.X, 1e-2);
    EXPECT_NEAR(haut.y, c.marge.Y, 1e-2);
  }
}

TEST(kv_cadrage, ChangerEchelleKeepsTheFixedPoint) {
  const t_liste_vect2 l = polyligne({{0, 0}, {10, 4}});
  t_infoCadrage I;
  I.scaleMin = I.scaleMax = {-1, -1};
  // The window is 11 units wide over 300 - 2 * 7 = 286 pixels, hence 26 pixels per unit on both
  // axes.
  calculerCadrage(I, {&l}, 300, 200, {7, 3});
  const t_vect2 P{2.5f, 1.5f}, Q{8, 3};
  const t_vect2 avantP = reelVersPixel(P, I, 200);
  const t_vect2 avantQ = reelVersPixel(Q, I, 200);
  changerEchelleCadrage(I, P, I.echX / 2, I.echY * 3);
  const t_vect2 apresP = reelVersPixel(P, I, 200);
  EXPECT_NEAR(apresP.x, avantP.x, 1e-3);
  EXPECT_NEAR(apresP.y, avantP.y, 1e-3);
  // Without these two checks a call that changed nothing would pass. Q lies 5.5 units right of P,
  // so halving 26 pixels per unit moves it about 71 pixels.
  EXPECT_GT(std::abs(reelVersPixel(Q, I, 200).x - avantQ.x), 1.0f);
  EXPECT_GT(std::abs(reelVersPixel(Q, I, 200).y - avantQ.y), 1.0f);
}

}  // namespace
