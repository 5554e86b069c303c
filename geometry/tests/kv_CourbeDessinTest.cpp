#include "geometry/matrices/Transform44.h"
#include "geometry/curves/kv_CourbeCubik.h"
#include "geometry/curves/kv_CourbeParabole.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/tests/GLDessinTestSupport.h"

namespace {

using namespace gltest;

t_mat44 identite() { return matriceTranslation({0, 0, 0}); }

// Chord from pixel (8, 8) to pixel (56, 8), vectdir its plan perpendicular
// (48 pixels long): depth 0.5 at 0.5 puts the top on pixel (32, 32).
t_courbe_parabolik parabole() {
  t_courbe_parabolik c({8.5f, 8.5f, 0}, {56.5f, 8.5f, 0}, {0, 48, 0});
  c.set_vapo(0.5f, 0.5f);
  return c;
}

std::vector<unsigned int> noms(const std::vector<GLSelectionHit>& hits) {
  std::vector<unsigned int> r;
  for (const GLSelectionHit& h : hits) {
    EXPECT_EQ(h.names.size(), 1u);
    if (!h.names.empty()) r.push_back(h.names.back());
  }
  return r;
}

struct CourbeDessinTest : gltest::AvecToileGL {};

}  // namespace

TEST_F(CourbeDessinTest, CurveInThePlanThroughTheTransform) {
  const t_courbe_parabolik c = parabole();
  c.glDessiner2d(identite());
  GLPixels px = gl.readPixels();
  // A line strip leaves out its last pixel.
  for (const Pixel p : {Pixel{8, 8}, {32, 32}}) EXPECT_EQ(pixel(px, p), kVert) << p.x << "," << p.y;
  EXPECT_EQ(pixel(px, {32, 8}), kNoir);  // the chord is not drawn
  EXPECT_EQ(pixel(px, {32, 31}), kNoir);

  gl.clear(0, 0, 0);
  c.glDessiner2d(matriceTranslation({0, 20, 0}));
  px = gl.readPixels();
  EXPECT_EQ(pixel(px, {32, 52}), kVert);
  EXPECT_EQ(pixel(px, {32, 32}), kNoir);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CourbeDessinTest, The3dVersionKeepsTheDepth) {
  // The depth runs along z: seen from above the curve is its chord, and past
  // z = 1 it leaves the view volume.
  t_courbe_parabolik c({8.5f, 8.5f, 0}, {56.5f, 8.5f, 0}, {0, 0, 8});
  c.set_vapo(0.5f, 0.5f);  // z up to 4 at mid-chord
  c.glDessiner2d(identite());
  GLPixels px = gl.readPixels();
  EXPECT_EQ(pixel(px, {32, 8}), kVert);
  EXPECT_EQ(pixel(px, {9, 8}), kVert);

  gl.clear(0, 0, 0);
  c.glDessiner3d(identite());
  px = gl.readPixels();
  EXPECT_EQ(pixel(px, {9, 8}), kVert);   // z still below 1
  EXPECT_EQ(pixel(px, {32, 8}), kNoir);  // z = 4: clipped
}

TEST_F(CourbeDessinTest, NonDimensionalCurveUntransformed) {
  gl.setOrthographic(0, 1, -0.5, 0.5);
  t_courbe_parabolik c({100, 100, 0}, {300, 100, 0}, {0, 200, 0});
  c.set_vapo(0.2f, 0.5f);
  c.glDessiner2d_adim();
  const GLPixels px = gl.readPixels();
  // (0.5, 0.2) lies in pixel (32, 44); the strip crosses the whole width.
  EXPECT_EQ(pixel(px, {32, 44}), kVert);
  EXPECT_EQ(pixel(px, {32, 32}), kNoir);
  EXPECT_GE(compterCouleur(px, kVert), kTaille - 2);
}

TEST_F(CourbeDessinTest, ScaledDepth) {
  t_courbe_parabolik c({8.5f, 8.5f, 0}, {56.5f, 8.5f, 0}, {0, 48, 0});
  c.set_vapo(0.25f, 0.5f);  // top 12 pixels above the chord
  struct Cas {
    float echelle;
    Pixel haut, vide;
  };
  const Cas cas[] = {{1, {32, 20}, {32, 32}}, {2, {32, 32}, {32, 20}}, {0, {32, 8}, {32, 20}}};
  for (const Cas& k : cas) {
    gl.clear(0, 0, 0);
    c.glDessiner2d_echelle(identite(), k.echelle);
    const GLPixels px = gl.readPixels();
    EXPECT_EQ(pixel(px, k.haut), kVert) << k.echelle;
    EXPECT_EQ(pixel(px, k.vide), kNoir) << k.echelle;
  }
  // The line through the transformed ends is the reference: a turned chord.
  t_courbe_parabolik v({8.5f, 8.5f, 0}, {8.5f, 56.5f, 0}, {-48, 0, 0});
  v.set_vapo(-0.25f, 0.5f);  // top 12 pixels right of the chord
  gl.clear(0, 0, 0);
  v.glDessiner2d_echelle(identite(), 2);
  const GLPixels px = gl.readPixels();
  EXPECT_EQ(pixel(px, {32, 32}), kVert);
  EXPECT_EQ(pixel(px, {20, 32}), kNoir);
}

TEST_F(CourbeDessinTest, ParabolicControlPointsColoursAndNames) {
  const t_courbe_parabolik c = parabole();
  c.glDessinerPoints_vuePlan(identite(), 100, t_dessin::tout, 101);
  GLPixels px = gl.readPixels();
  EXPECT_EQ(pixel(px, {8, 8}), kBlanc);
  EXPECT_EQ(pixel(px, {32, 32}), kCyan);  // selected
  EXPECT_EQ(pixel(px, {56, 8}), kBleu);
  EXPECT_EQ(compterCouleur(px, kNoir), kTaille * kTaille - 3);  // points only
  GLfloat couleur[4] = {};
  glGetFloatv(GL_CURRENT_COLOR, couleur);
  EXPECT_EQ(couleur[0], 0.0f);
  EXPECT_EQ(couleur[1], 0.0f);
  EXPECT_EQ(couleur[2], 1.0f);

  gl.clear(0, 0, 0);
  c.glDessinerPoints_vuePlan(matriceTranslation({0, 10, 0}), 100, t_dessin::tout, 7);
  px = gl.readPixels();
  EXPECT_EQ(pixel(px, {32, 42}), kBleu);  // not selected, moved by the transform
  EXPECT_EQ(pixel(px, {8, 18}), kBlanc);

  struct Cas {
    t_dessin dessin;
    std::vector<unsigned int> attendus;
  };
  const Cas cas[] = {
      {t_dessin::tout, {100, 101, 102}},      {t_dessin::que_les_autres, {100, 101, 102}},
      {t_dessin::pas_les_autres, {100, 101, 102}}, {t_dessin::pas_ext, {101}},
      {t_dessin::pas_ext_2, {100, 101}},       {t_dessin::pas_points, {}},
  };
  for (const Cas& k : cas) {
    EXPECT_EQ(noms(gl.selectNames([&] { c.glDessinerPoints_vuePlan(identite(), 100, k.dessin, -1); })), k.attendus)
        << static_cast<int>(k.dessin);
    EXPECT_EQ(noms(gl.selectNames([&] { c.glDessinerPoints_vuePlan_adim(100, k.dessin, -1); })), k.attendus)
        << static_cast<int>(k.dessin);
  }
}

TEST_F(CourbeDessinTest, NonDimensionalControlPoints) {
  gl.setOrthographic(0, 1, -0.5, 0.5);
  t_courbe_parabolik d = parabole();
  d.set_vapo(0.25f, 0.5f);
  d.glDessinerPoints_vuePlan_adim(0, t_dessin::tout, 1);
  const GLPixels px = gl.readPixels();
  EXPECT_EQ(pixel(px, {32, 48}), kCyan);
  EXPECT_EQ(pixel(px, {0, 32}), kBlanc);
  EXPECT_EQ(compterCouleur(px, kNoir), kTaille * kTaille - 2);  // (1, 0) lies on the right edge
}

TEST_F(CourbeDessinTest, CubicControlPointsInTheirOrderAtModeZeroPlaces) {
  t_courbe_cubik c({8.5f, 8.5f, 0}, {56.5f, 8.5f, 0}, {0, 48, 0});
  c.set_VaPoC1C2TavTarPotavPotar(0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f);
  c.SetMode(3);
  EXPECT_EQ(noms(gl.selectNames([&] { c.glDessinerPoints_vuePlan(identite(), 10, t_dessin::tout, -1); })),
            (std::vector<unsigned int>{10, 12, 11, 13, 14, 15, 16}));

  c.glDessinerPoints_vuePlan(identite(), 10, t_dessin::tout, 13);
  const GLPixels px = gl.readPixels();
  // Id 3 at its mode-0 place (Po/2, C1 Va) = (0.25, 0.25), not at its
  // mode-3 place (0.25, 0.5).
  EXPECT_EQ(pixel(px, {20, 20}), kCyan);
  EXPECT_EQ(pixel(px, {20, 32}), kNoir);
  EXPECT_EQ(pixel(px, {32, 32}), kBleu);  // the top
  // Id 5 at (Po/6, C1 Va Tav/3) = (1/12, 1/12): pixel (12, 12).
  EXPECT_EQ(pixel(px, {12, 12}), kBleu);

  gl.setOrthographic(0, 1, -0.5, 0.5);
  EXPECT_EQ(noms(gl.selectNames([&] { c.glDessinerPoints_vuePlan_adim(10, t_dessin::pas_ext, -1); })),
            (std::vector<unsigned int>{11, 13, 14, 15, 16}));
}

TEST_F(CourbeDessinTest, KindsWithoutPointDrawingRefuse) {
  struct SansPoints : t_courbe {
    SansPoints() : t_courbe({0, 0, 0}, {1, 0, 0}, {0, 1, 0}) {}
    float Creux_a(float) const override { return 0; }
  } c;
  EXPECT_THROW(c.glDessinerPoints_vuePlan(identite(), 0, t_dessin::tout, 0), ECourbeOperationAbstraite);
  EXPECT_THROW(c.glDessinerPoints_vuePlan_adim(0, t_dessin::tout, 0), ECourbeOperationAbstraite);
  c.glDessiner2d(identite());  // the curve itself is drawn by the base
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
