/*
 * Implements the picture's shared pixel block and the moment a copy gets its own. Writes go
 * through the non-const row or pixels, which call unshare first; const reads never copy. A picture
 * without pixels holds a null block, which each path here accepts.
 */
#include "platform/drawing/Bitmap32.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>
#include <string>

TBitmap32::TBitmap32(int width, int height, TColor32 fill) {
  if (width < 0 || height < 0)
    throw std::invalid_argument("TBitmap32: negative size " + std::to_string(width) + " x " +
                                std::to_string(height));
  // The product is taken in 64 bits: 65536 x 4096 is exactly kMaxPixels and passes, one more row
  // is refused.
  if (width > kMaxSide || height > kMaxSide ||
      static_cast<std::int64_t>(width) * height > kMaxPixels)
    throw std::length_error("TBitmap32: size " + std::to_string(width) + " x " +
                            std::to_string(height) + " is too large");
  width_ = width;
  height_ = height;
  // A 0 x 5 picture keeps its sides but allocates nothing.
  if (count() == 0) return;
  pixels_ = std::make_shared_for_overwrite<TColor32[]>(count());
  std::fill_n(pixels_.get(), count(), fill);
}

TBitmap32& TBitmap32::operator=(const TBitmap32& other) {
  // Only the pixel count must match, so a 4 x 3 picture can take in a 6 x 2 one. Self-assignment
  // and pictures already sharing a block fall through to sharing, which changes nothing for them.
  if (pixels_ != nullptr && pixels_ != other.pixels_ && pixels_.use_count() == 1 && count() == other.count()) {
    std::copy_n(other.pixels_.get(), count(), pixels_.get());
    width_ = other.width_;
    height_ = other.height_;
  } else {
    assignShared(other);
  }
  return *this;
}

void TBitmap32::unshare() {
  if (!pixels_ || pixels_.use_count() == 1) return;
  // The old block is left untouched for the pictures still holding it.
  std::shared_ptr<TColor32[]> own = std::make_shared_for_overwrite<TColor32[]>(count());
  std::copy_n(pixels_.get(), count(), own.get());
  pixels_ = std::move(own);
}

TColor32* TBitmap32::row(int y) {
  assert(y >= 0 && y < height_);
  unshare();
  return pixels_.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
}

const TColor32* TBitmap32::row(int y) const noexcept {
  assert(y >= 0 && y < height_);
  return pixels_.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
}

std::span<TColor32> TBitmap32::pixels() {
  unshare();
  return {pixels_.get(), count()};
}

bool operator==(const TBitmap32& a, const TBitmap32& b) {
  if (a.width_ != b.width_ || a.height_ != b.height_) return false;
  // Also settles two empty pictures of equal size, whose blocks are both null.
  if (a.pixels_ == b.pixels_) return true;
  const std::span<const TColor32> pa = a.pixels();
  return std::equal(pa.begin(), pa.end(), b.pixels().begin());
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
