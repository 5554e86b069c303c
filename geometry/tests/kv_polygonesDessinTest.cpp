/*
 * Draws 2D and 3D polylines with OpenGL into a small canvas and reads the pixels back to see what
 * was painted. The fixture supplies the canvas, the starting colour and the projection, while each
 * test sets further GL state, draws, then compares chosen pixels. Coordinates end in .5 to fall on
 * pixel centres, so pixel (8, 8) stands for the point (8.5, 8.5). The last test uses GL selection
 * instead of pixels.
 */
#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/polylines3d/kv_polygones3d.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "geometry/tests/GLDessinTestSupport.h"

namespace {

using namespace gltest;

std::string texte(Pixel p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

// Empty pixels matter as much as drawn ones: they show that no extra segment, wrong order or
// excess width got in.
void expectCouleurs(const GLPixels& px, const std::vector<Pixel>& traces, const std::vector<Pixel>& vides) {
  for (const Pixel& p : traces) EXPECT_EQ(pixel(px, p), kVert) << "drawn pixel " << texte(p);
  for (const Pixel& p : vides) EXPECT_EQ(pixel(px, p), kNoir) << "empty pixel " << texte(p);
}

t_polygone_3d poly3(std::initializer_list<t_vect3> points) {
  t_polygone_3d p;
  for (const t_vect3& v : points) p.ajouter(v);
  return p;
}

struct DessinTest : gltest::AvecToileGL {};

}  // namespace

TEST_F(DessinTest, LineStripOfThe2dPointsInOrderNeverClosed) {
  struct Cas {
    const char* nom;
    std::vector<t_vect2> points;
    std::vector<Pixel> traces;
    std::vector<Pixel> vides;
  };
  // The chord of the open L would pass through (32, 32). The pixel (56, 55) is probed rather than
  // (56, 56), since GL may leave out the last pixel of a line. Neighbours such as (30, 9) check
  // that the line is one pixel wide.
  const std::vector<Cas> cas{
      {"open L: the chord from the last point back to the first is not drawn",
       {{8.5f, 8.5f}, {56.5f, 8.5f}, {56.5f, 56.5f}},
       {{8, 8}, {30, 8}, {56, 8}, {56, 30}, {56, 55}},
       {{32, 32}, {20, 40}, {30, 9}, {55, 30}, {8, 30}}},
      {"square stored with its closing point: four sides",
       {{8.5f, 8.5f}, {56.5f, 8.5f}, {56.5f, 56.5f}, {8.5f, 56.5f}, {8.5f, 8.5f}},
       {{30, 8}, {56, 30}, {30, 56}, {8, 30}},
       {{32, 32}, {9, 30}, {30, 55}}},
      {"square without its closing point: three sides",
       {{8.5f, 8.5f}, {56.5f, 8.5f}, {56.5f, 56.5f}, {8.5f, 56.5f}},
       {{30, 8}, {56, 30}, {30, 56}},
       {{8, 30}, {32, 32}}},
      {"points taken in order: a zigzag, not a sorted path",
       {{8.5f, 8.5f}, {56.5f, 56.5f}, {56.5f, 8.5f}},
       {{32, 32}, {56, 30}},
       {{30, 8}}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    // The canvas is shared by the cases, so it is wiped to keep the previous figure out of the
    // next reading.
    gl.clear(0, 0, 0);
    t_polygone_2d(c.points).glDessiner();
    expectCouleurs(gl.readPixels(), c.traces, c.vides);
  }
}

TEST_F(DessinTest, TooFewPointsDrawNothing) {
  t_polygone_2d().glDessiner();
  t_polygone_2d({{20.5f, 20.5f}}).glDessiner();
  t_polygone_3d().glDessiner();
  poly3({{30.5f, 30.5f, 0.0f}}).glDessiner();
  const GLPixels px = gl.readPixels();
  EXPECT_EQ(compterCouleur(px, kNoir), kTaille * kTaille);
  // GL is left usable: no glBegin left open.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DessinTest, ColourWidthAndMatricesAreTheCallers) {
  // Width, colour and matrix are set before the call because the drawing must take them from the
  // caller and bring none of its own.
  glLineWidth(3.0f);
  glColor3f(1, 0, 0);
  glTranslatef(0.0f, 20.0f, 0.0f);
  t_polygone_2d({{8.5f, 8.5f}, {56.5f, 8.5f}}).glDessiner();
  // The pixels are already drawn at this point, so putting matrix and width back does not affect
  // the reading below.
  glLoadIdentity();
  glLineWidth(1.0f);

  const GLPixels px = gl.readPixels();
  const Rgba rouge{255, 0, 0, 255};
  // The line at y = 8.5 is shifted by 20 to row 28, and a width of 3 covers rows 27 to 29. Row 8
  // would be painted if the translation were ignored.
  for (int y : {27, 28, 29}) EXPECT_EQ(pixel(px, {30, y}), rouge) << y;
  for (int y : {8, 25, 31}) EXPECT_EQ(pixel(px, {30, y}), kNoir) << y;
  // The drawing leaves the caller's colour as it was.
  GLfloat couleur[4] = {};
  glGetFloatv(GL_CURRENT_COLOR, couleur);
  EXPECT_EQ(couleur[0], 1.0f);
  EXPECT_EQ(couleur[1], 0.0f);
}

TEST_F(DessinTest, LineStripOfThe3dPointsKeepsTheirDepth) {
  // Seen along y: a quarter turn about x brings z onto the screen's -y.
  gl.setOrthographic(-32, 32, -32, 32, -64, 64);
  // The rotation sends (x, y, z) to (x, -z, y), so y = 5 becomes the depth. The first segment
  // differs only in z, and would shrink to a single spot if z were dropped.
  glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
  // Up the z axis, then along x: an open "L" standing in the x-z plane.
  poly3({{0.5f, 5.0f, 20.5f}, {0.5f, 5.0f, -19.5f}, {20.5f, 5.0f, -19.5f}}).glDessiner();

  // Screen column = x + 32, row from the bottom = -z + 32.
  expectCouleurs(gl.readPixels(), {{32, 12}, {32, 32}, {32, 51}, {42, 51}},
                 {{33, 32}, {42, 32}, {42, 12}, {32, 55}});
}

TEST_F(DessinTest, A3dPointOutsideTheDepthRangeIsClipped) {
  // The view volume holds -1 <= z <= 1: the second segment climbs to z = 5
  // and leaves it a fifth of the way up.
  poly3({{8.5f, 8.5f, 0.0f}, {56.5f, 8.5f, 0.0f}, {56.5f, 56.5f, 5.0f}}).glDessiner();
  // The segment leaves the volume at z = 1, at a height of 8.5 + 48 / 5 = 18.1, so row 16 is drawn
  // and row 22 is empty.
  expectCouleurs(gl.readPixels(), {{30, 8}, {56, 12}, {56, 16}}, {{56, 22}, {56, 40}});
}

TEST_F(DessinTest, PolylinesAnswerSelectionUnderTheCallersName) {
  const t_polygone_2d plan({{8.5f, 8.5f}, {56.5f, 8.5f}});
  const t_polygone_3d espace = poly3({{8.5f, 30.5f, 0.0f}, {56.5f, 30.5f, 0.5f}});
  const t_polygone_3d dehors = poly3({{8.5f, 40.5f, 3.0f}, {56.5f, 40.5f, 3.0f}});
  // In selection mode GL records a hit for what falls inside the view volume instead of painting
  // it. Loading a name replaces the current one, so each polyline answers with a single name, in
  // drawing order.
  const auto hits = gl.selectNames([&] {
    glLoadName(42);
    plan.glDessiner();
    glLoadName(43);
    espace.glDessiner();
    glLoadName(44);
    dehors.glDessiner();  // beyond the far plane: no hit
  });
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].names, std::vector<unsigned int>{42});
  EXPECT_EQ(hits[1].names, std::vector<unsigned int>{43});
}
