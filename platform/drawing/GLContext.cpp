/*
 * Runs OpenGL into a memory buffer through OSMesa and hands back pixels or selection hits. The
 * constructor allocates the buffer, binds the context to it and probes that GL calls arrive; after
 * that, drawing, clearing and reading first pass requireCurrent, so they cannot silently act on
 * another context. selectNames wraps the caller's drawing in a SelectionMode guard and passes the
 * filled buffer to parseSelection.
 */
#include "platform/drawing/GLContext.h"

#include <GL/osmesa.h>

#include <charconv>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

namespace {

constexpr GLint depthBits = 16;

std::string decimal(int n) {
  char digits[16];
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

// The selection buffer's depths are unsigned integers over the full range.
float selectionDepth(GLuint value) {
  // Divides in double because a float cannot hold the largest GLuint exactly; 0 gives 0 and the
  // maximum gives 1.
  return static_cast<float>(static_cast<double>(value) / std::numeric_limits<GLuint>::max());
}

// Turns the records of a selection buffer into hits; the counts come from
// GL, but each one is still checked against what the buffer holds.
std::vector<GLSelectionHit> parseSelection(const std::vector<GLuint>& buffer, GLint hitCount) {
  std::vector<GLSelectionHit> hits;
  // hitCount must not be negative here, as the cast would turn it into a huge size; selectNames
  // rules that out first.
  hits.reserve(static_cast<std::size_t>(hitCount));
  std::size_t i = 0;
  for (GLint h = 0; h < hitCount; ++h) {
    // A record is a name count, two depths, then the names. Both checks subtract from the size
    // rather than add to i, and i never passes the end, so neither can wrap around.
    if (buffer.size() - i < 3) throw GLContextError("malformed selection buffer");
    const std::size_t nameCount = buffer[i];
    if (buffer.size() - i - 3 < nameCount) throw GLContextError("malformed selection buffer");
    GLSelectionHit hit;
    hit.minDepth = selectionDepth(buffer[i + 1]);
    hit.maxDepth = selectionDepth(buffer[i + 2]);
    hit.names.assign(buffer.begin() + static_cast<std::ptrdiff_t>(i + 3),
                     buffer.begin() + static_cast<std::ptrdiff_t>(i + 3 + nameCount));
    hits.push_back(std::move(hit));
    // A record with one name takes 4 entries, so the next one starts at i + 4.
    i += 3 + nameCount;
  }
  return hits;
}

// Leaves selection mode whatever happens inside it, and drops GL's pointer
// to a buffer that is about to be freed.
class SelectionMode {
 public:
  explicit SelectionMode(std::vector<GLuint>& buffer) {
    // GL needs the buffer before it enters selection mode, and refuses a change of buffer while in
    // it.
    glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    // glLoadName replaces the top of the stack and fails on an empty one, hence the first entry.
    glPushName(0);
  }
  ~SelectionMode() {
    if (active_) finish();
  }
  SelectionMode(const SelectionMode&) = delete;
  SelectionMode& operator=(const SelectionMode&) = delete;

  // Number of hit records, negative when the buffer overflowed.
  GLint finish() {
    // Cleared first so that the destructor does not finish a second time.
    active_ = false;
    // Leaving selection mode is what returns the hit count, and it must come before the buffer is
    // detached.
    const GLint hitCount = glRenderMode(GL_RENDER);
    glSelectBuffer(0, nullptr);
    return hitCount;
  }

 private:
  bool active_ = true;
};

}  // namespace

std::array<std::uint8_t, 4> GLPixels::at(int x, int y) const {
  if (x < 0 || x >= width || y < 0 || y >= height) {
    throw std::out_of_range("pixel (" + decimal(x) + ", " + decimal(y) + ") outside a " +
                            decimal(width) + " x " + decimal(height) + " image");
  }
  // In an image 10 pixels wide, x = 2 and y = 1 give (10 + 2) * 4 = 48.
  const std::size_t start = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4;
  return {rgba[start], rgba[start + 1], rgba[start + 2], rgba[start + 3]};
}

struct OffscreenGLContext::Impl {
  OSMesaContext context = nullptr;
  std::vector<std::uint8_t> buffer;
};

OffscreenGLContext::OffscreenGLContext(int width, int height)
    : impl_(std::make_unique<Impl>()), width_(width), height_(height) {
  if (width < 1 || height < 1 || width > maxSize || height > maxSize) {
    throw std::invalid_argument("offscreen GL context of " + decimal(width) + " x " +
                                decimal(height) + " pixels: each side must be 1 to " +
                                decimal(maxSize));
  }
  // Must not be resized later, since makeCurrent hands its address to OSMesa. At maxSize on both
  // sides it takes 1 GiB.
  impl_->buffer.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  impl_->context = OSMesaCreateContextExt(OSMESA_RGBA, depthBits, 0, 0, nullptr);
  if (impl_->context == nullptr) throw GLContextError("OSMesa cannot create an offscreen GL context");
  try {
    makeCurrent();
    // With libglvnd's libGL ahead of libOSMesa the calls go nowhere and
    // glGetString gives null: say so instead of drawing nothing.
    if (glGetString(GL_VERSION) == nullptr) {
      throw GLContextError(
          "the GL entry points of this program do not reach the OSMesa context "
          "(libOSMesa must be linked ahead of libGL/libOpenGL)");
    }
  } catch (...) {
    // The destructor does not run when a constructor throws, so the context is unbound and
    // destroyed here; impl_ frees itself.
    OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
    OSMesaDestroyContext(impl_->context);
    throw;
  }
}

OffscreenGLContext::~OffscreenGLContext() {
  // Unbinds only if this context is the current one, so that another one in use stays bound.
  if (isCurrent()) OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
  OSMesaDestroyContext(impl_->context);
}

void OffscreenGLContext::makeCurrent() {
  if (!OSMesaMakeCurrent(impl_->context, impl_->buffer.data(), GL_UNSIGNED_BYTE, width_, height_)) {
    throw GLContextError("OSMesa cannot make the offscreen GL context current");
  }
}

bool OffscreenGLContext::isCurrent() const { return OSMesaGetCurrentContext() == impl_->context; }

void OffscreenGLContext::requireCurrent(const char* operation) const {
  if (!isCurrent()) {
    throw std::logic_error(std::string(operation) + ": the offscreen GL context is not current");
  }
}

void OffscreenGLContext::setOrthographic(double left, double right, double bottom, double top, double zNear,
                                         double zFar) {
  requireCurrent("setOrthographic");
  glViewport(0, 0, width_, height_);
  glMatrixMode(GL_PROJECTION);
  // glOrtho multiplies the current matrix, so without the reset repeated calls would pile up.
  glLoadIdentity();
  glOrtho(left, right, bottom, top, zNear, zFar);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void OffscreenGLContext::clear(float red, float green, float blue, float alpha) {
  requireCurrent("clear");
  glClearColor(red, green, blue, alpha);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

GLPixels OffscreenGLContext::readPixels() const {
  requireCurrent("readPixels");
  glFinish();
  GLPixels pixels;
  pixels.width = width_;
  pixels.height = height_;
  const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
  std::vector<std::uint8_t> bottomUp(rowBytes * static_cast<std::size_t>(height_));
  // Drawing code may have set a wider alignment. With 8, rows of 3 pixels would be padded from 12
  // to 16 bytes and run past bottomUp.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  // GL gives the bottom row first.
  pixels.rgba.resize(bottomUp.size());
  for (int y = 0; y < height_; ++y) {
    // With 3 rows, the top row y = 0 comes from GL row 2.
    const std::size_t from = static_cast<std::size_t>(height_ - 1 - y) * rowBytes;
    std::memcpy(pixels.rgba.data() + static_cast<std::size_t>(y) * rowBytes, bottomUp.data() + from, rowBytes);
  }
  return pixels;
}

std::vector<GLSelectionHit> OffscreenGLContext::selectNames(const std::function<void()>& draw, int capacity) {
  requireCurrent("selectNames");
  if (capacity < 1) throw std::invalid_argument("selectNames: the capacity must be at least 1");
  std::vector<GLuint> buffer(static_cast<std::size_t>(capacity));
  // Declared after buffer and so destroyed before it: if draw throws, GL lets go of the memory
  // before it is freed.
  SelectionMode mode(buffer);
  draw();
  // Finished by hand because the destructor cannot pass on the count.
  const GLint hitCount = mode.finish();
  if (hitCount < 0) {
    throw GLContextError("selectNames: the hit records need more than " + decimal(capacity) +
                         " entries");
  }
  return parseSelection(buffer, hitCount);
}
