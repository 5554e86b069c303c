// An offscreen canvas and pixel checks shared by the OpenGL drawing tests.
#pragma once

#include "platform/drawing/GLContext.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace gltest {

// 64 x 64 pixels, one unit per pixel, y up: a vertex at (i + 0.5, j + 0.5)
// lies on the centre of pixel column i, row j from the bottom.
constexpr int kTaille = 64;

using Rgba = std::array<std::uint8_t, 4>;
constexpr Rgba kNoir{0, 0, 0, 255};
constexpr Rgba kVert{0, 255, 0, 255};
constexpr Rgba kBlanc{255, 255, 255, 255};
constexpr Rgba kBleu{0, 0, 255, 255};
constexpr Rgba kCyan{0, 255, 255, 255};

struct Pixel {
  int x;
  int y;  // from the bottom, as GL counts
};

inline Rgba pixel(const GLPixels& px, Pixel p) { return px.at(p.x, px.height - 1 - p.y); }

inline int compterCouleur(const GLPixels& px, const Rgba& couleur) {
  int n = 0;
  for (int y = 0; y < px.height; ++y)
    for (int x = 0; x < px.width; ++x) n += px.at(x, y) == couleur;
  return n;
}

// Fixture base: the canvas with a unit orthographic projection, cleared to
// black, drawing in green.
struct AvecToileGL : ::testing::Test {
  AvecToileGL() {
    gl.setOrthographic(0, kTaille, 0, kTaille);
    gl.clear(0, 0, 0);
    glColor3f(0, 1, 0);
  }
  OffscreenGLContext gl{kTaille, kTaille};
};

}  // namespace gltest
