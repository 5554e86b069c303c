#pragma once
// An OpenGL 1.1 rendering context without a window (Mesa's OSMesa), for the
// tests of every drawing operation and for headless drawing: make a context,
// set a projection, call the drawing code, read the pixels back.
//
// The GL entry points of a program are those of the first library that
// exports them. A program that draws through this context must reach Mesa's
// OSMesa entry points, not the dispatching libGL/libOpenGL of libglvnd, which
// only serve GLX/EGL contexts: CMake arranges it by linking `platform` (which
// brings libOSMesa) ahead of OpenGL::GL. The constructor checks it and throws
// when the calls would be lost.
//
// A context is current on one thread at a time; every member below that
// issues GL calls needs this context current on the calling thread.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

// The offscreen context cannot be created or made current.
class GLContextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Pixels read back from a context: `height` rows of `width` pixels, the top
// row first, 4 bytes per pixel (red, green, blue, alpha).
struct GLPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  // Pixel at column x from the left and row y from the top; throws
  // std::out_of_range outside the image.
  std::array<std::uint8_t, 4> at(int x, int y) const;
};

// One record of the selection buffer: the name stack when a primitive hit
// the view volume, and the depth range of the hits (0 near, 1 far).
struct GLSelectionHit {
  std::vector<unsigned int> names;  // bottom of the stack first
  float minDepth = 0.0f;
  float maxDepth = 0.0f;
};

// An RGBA context with 8 bits per channel and a 16-bit depth buffer, drawing
// into a pixel buffer of its own. Neither copyable nor movable (OSMesa keeps
// the address of the buffer).
class OffscreenGLContext {
 public:
  // Largest width and height accepted (Mesa's software framebuffer limit).
  static constexpr int maxSize = 16384;

  // Creates the context and makes it current on the calling thread.
  // Throws std::invalid_argument unless 1 <= width, height <= maxSize, and
  // GLContextError when Mesa cannot create the context or make it current,
  // or when the program's GL entry points do not reach it.
  OffscreenGLContext(int width, int height);
  // Releases the context (and makes no context current when it was).
  ~OffscreenGLContext();
  OffscreenGLContext(const OffscreenGLContext&) = delete;
  OffscreenGLContext& operator=(const OffscreenGLContext&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }

  // Makes this context current on the calling thread (after another one was).
  void makeCurrent();
  bool isCurrent() const;

  // Viewport on the whole buffer, projection glOrtho(left, right, bottom,
  // top, zNear, zFar), model-view identity (left as the current matrix mode).
  // With (0, width, 0, height) one unit is one pixel, y up, and the centre of
  // pixel column i, row j from the bottom is (i + 0.5, j + 0.5).
  void setOrthographic(double left, double right, double bottom, double top, double zNear = -1.0,
                       double zFar = 1.0);
  // Fills the colour buffer (and clears the depth buffer); channels 0 to 1.
  void clear(float red, float green, float blue, float alpha = 1.0f);

  // Finishes the drawing and returns the colour buffer.
  GLPixels readPixels() const;

  // Runs `draw` in selection mode (glRenderMode GL_SELECT, the name stack
  // initialised with one name 0 so that glLoadName works) under the current
  // projection, then returns to rendering mode and gives the hit records in
  // the order GL wrote them. Throws GLContextError when the records need
  // more than `capacity` entries; whatever `draw` throws passes through,
  // rendering mode restored.
  std::vector<GLSelectionHit> selectNames(const std::function<void()>& draw, int capacity = 4096);

 private:
  // Throws std::logic_error unless this context is current.
  void requireCurrent(const char* operation) const;

  struct Impl;
  std::unique_ptr<Impl> impl_;
  int width_ = 0;
  int height_ = 0;
};
