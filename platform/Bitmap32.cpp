/*
 * Holds a picture as one block of pixels, row after row without gaps. The constructor checks the
 * size before it allocates. Single-pixel access checks both coordinates and throws, then goes
 * through the row pointers, which check y only by assert and leave x to the caller.
 */
#include "platform/Bitmap32.h"

#include <cassert>
#include <stdexcept>
#include <string>

TBitmap32::TBitmap32(int width, int height, TColor32 fill) {
  if (width < 0 || height < 0)
    throw std::invalid_argument("TBitmap32: negative size " + std::to_string(width) + " x " +
                                std::to_string(height));
  // The product is taken in 64 bits, since two sides that each fit an int can overflow one: 100000
  // x 100000 is 10 billion.
  if (width > kMaxSide || height > kMaxSide ||
      static_cast<std::int64_t>(width) * height > kMaxPixels)
    throw std::length_error("TBitmap32: size " + std::to_string(width) + " x " +
                            std::to_string(height) + " is too large");
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

TColor32* TBitmap32::row(int y) noexcept {
  assert(y >= 0 && y < height_);
  return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
}

const TColor32* TBitmap32::row(int y) const noexcept {
  assert(y >= 0 && y < height_);
  return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
}

TColor32 TBitmap32::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_)
    throw std::out_of_range("TBitmap32: pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                            ") outside the picture");
  return row(y)[x];
}

void TBitmap32::setPixel(int x, int y, TColor32 color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_)
    throw std::out_of_range("TBitmap32: pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                            ") outside the picture");
  row(y)[x] = color;
}
