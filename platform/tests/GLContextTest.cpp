/*
 * Checks an offscreen OpenGL context: its size limits, reading pixels back, switching between
 * contexts, and selection, which reports the names of what is drawn in view. The drawing calls act
 * on whichever context is current, and constructing one makes it current. The projections set here
 * map one unit to one pixel, so pixel centres lie at .5.
 */
#include "platform/drawing/GLContext.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <stdexcept>

namespace {

using Rgba = std::array<std::uint8_t, 4>;
constexpr Rgba rouge{255, 0, 0, 255};
constexpr Rgba vert{0, 255, 0, 255};
constexpr Rgba bleu{0, 0, 255, 255};

void point(float x, float y) {
  glBegin(GL_POINTS);
  glVertex2f(x, y);
  glEnd();
}

GLint renderMode() {
  GLint mode = 0;
  glGetIntegerv(GL_RENDER_MODE, &mode);
  return mode;
}

}  // namespace

TEST(GLContextTest, RefusesSizesOutsideTheLimits) {
  const std::array<std::array<int, 2>, 5> tailles{{{0, 10}, {10, 0}, {-1, 5}, {OffscreenGLContext::maxSize + 1, 1},
                                                   {1, OffscreenGLContext::maxSize + 1}}};
  for (const auto& [w, h] : tailles) {
    EXPECT_THROW(OffscreenGLContext(w, h), std::invalid_argument) << w << " x " << h;
  }
}

TEST(GLContextTest, ReadsRowsTopDownAndPixelsInPlace) {
  OffscreenGLContext gl(6, 4);
  EXPECT_TRUE(gl.isCurrent());
  gl.setOrthographic(0, 6, 0, 4);
  gl.clear(1, 0, 0);
  // The upper half in GL's y-up coordinates, and one pixel at column 1 of
  // the bottom row.
  glColor3f(0, 1, 0);
  glRecti(0, 2, 6, 4);
  glColor3f(0, 0, 1);
  // GL counts y from the bottom and readPixels from the top, so y 0.5 of 4 rows is row 3.
  point(1.5f, 0.5f);

  const GLPixels px = gl.readPixels();
  ASSERT_EQ(px.width, 6);
  ASSERT_EQ(px.height, 4);
  ASSERT_EQ(px.rgba.size(), 6u * 4u * 4u);
  for (int x = 0; x < 6; ++x) {
    EXPECT_EQ(px.at(x, 0), vert) << x;
    EXPECT_EQ(px.at(x, 1), vert) << x;
    EXPECT_EQ(px.at(x, 2), rouge) << x;
    EXPECT_EQ(px.at(x, 3), x == 1 ? bleu : rouge) << x;
  }
  EXPECT_THROW(px.at(6, 0), std::out_of_range);
  EXPECT_THROW(px.at(0, -1), std::out_of_range);
}

TEST(GLContextTest, EachContextDrawsIntoItsOwnBuffer) {
  OffscreenGLContext a(4, 4);
  {
    OffscreenGLContext b(5, 3);
    EXPECT_FALSE(a.isCurrent());
    // b became current when it was made, so a refuses to read or clear until makeCurrent.
    EXPECT_THROW(a.readPixels(), std::logic_error);
    EXPECT_THROW(a.clear(0, 0, 0), std::logic_error);
    b.clear(0, 1, 0);
    a.makeCurrent();
    EXPECT_FALSE(b.isCurrent());
    a.clear(0, 0, 1);
    EXPECT_EQ(a.readPixels().at(3, 3), bleu);
    b.makeCurrent();
    const GLPixels pb = b.readPixels();
    EXPECT_EQ(pb.width, 5);
    EXPECT_EQ(pb.at(4, 2), vert);
    // b is destroyed at the brace below, so a is made current before that.
    a.makeCurrent();
  }
  // Dropping the other context left this one current and drawing.
  ASSERT_TRUE(a.isCurrent());
  a.clear(1, 0, 0);
  EXPECT_EQ(a.readPixels().at(0, 0), rouge);
}

TEST(GLContextTest, SelectionGivesTheNameStackOfEachPrimitiveInView) {
  OffscreenGLContext gl(16, 16);
  gl.setOrthographic(0, 16, 0, 16);
  const auto hits = gl.selectNames([] {
    // glLoadName replaces the top name and is an error on an empty stack, so selectNames must push
    // one before it calls this; the glGetError check at the end relies on it.
    glLoadName(3);
    point(4.5f, 4.5f);
    glLoadName(5);
    point(40.0f, 4.5f);  // outside the view volume: no hit
    // 7 replaces 5 and 9 goes on top, so the line carries both names, 7 and 9.
    glLoadName(7);
    glPushName(9);
    glBegin(GL_LINES);
    glVertex2f(1, 8);
    glVertex2f(12, 8);
    glEnd();
    glPopName();
  });
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].names, std::vector<unsigned int>{3});
  EXPECT_EQ(hits[1].names, (std::vector<unsigned int>{7, 9}));
  // z = 0 in a view volume from -1 to 1 lies at mid depth.
  EXPECT_NEAR(hits[0].minDepth, 0.5f, 1e-3f);
  EXPECT_NEAR(hits[0].maxDepth, 0.5f, 1e-3f);
  EXPECT_EQ(renderMode(), GL_RENDER);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(GLContextTest, SelectionFailuresLeaveTheContextRendering) {
  OffscreenGLContext gl(8, 8);
  gl.setOrthographic(0, 8, 0, 8);
  const auto troisPoints = [] {
    for (unsigned int n = 1; n <= 3; ++n) {
      glLoadName(n);
      point(static_cast<float>(n) + 0.5f, 1.5f);
    }
  };
  // Each hit takes 4 entries (count, two depths, one name).
  EXPECT_THROW(gl.selectNames(troisPoints, 8), GLContextError);
  EXPECT_EQ(renderMode(), GL_RENDER);
  EXPECT_EQ(gl.selectNames(troisPoints, 12).size(), 3u);
  EXPECT_THROW(gl.selectNames(troisPoints, 0), std::invalid_argument);

  // The callback's exception must come through with render mode restored, or the drawing below
  // would leave no pixels.
  EXPECT_THROW(gl.selectNames([] { throw std::runtime_error("draw failed"); }), std::runtime_error);
  EXPECT_EQ(renderMode(), GL_RENDER);
  gl.clear(0, 0, 0);
  glColor3f(1, 0, 0);
  // y 5.5 of 8 rows is row 2 from the top.
  point(2.5f, 5.5f);
  EXPECT_EQ(gl.readPixels().at(2, 2), rouge);
}
