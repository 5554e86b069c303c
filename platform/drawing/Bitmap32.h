#pragma once
// A plain 32-bit picture in memory, the pixel buffer that loading, filters and
// stripe tracking share.
//
// Each pixel is one 32-bit word 0xAARRGGBB: alpha in bits 24..31, red 16..23,
// green 8..15, blue 0..7. On our little-endian targets the bytes of a pixel
// lie in memory as B, G, R, A. Row 0 is the top row; rows follow each other
// without padding, so row y starts at pixel y * width.
//
// A value type whose copies share their pixels until one of them writes
// (copy on write): a copy costs nothing and behaves as a deep one, so the
// shown picture, the loaded one, the history's entries and the editor's
// background can all be one photograph in memory. The writing accessors
// (non-const row, pixels, setPixel) first give the picture pixels of its
// own. A pointer they return writes into this picture only until it is
// copied again: write before making copies, as the filters do.
//
// Assignment keeps a working picture's memory, as a vector keeps its
// capacity: a picture that holds its pixels alone, as many as the source
// has, takes a copy of the source into them (no allocation, so a picture
// filtered again and again from the same source costs no new memory);
// otherwise it shares the source's pixels. assignShared always shares.

#include <cstdint>
#include <memory>
#include <span>
#include <utility>

using TColor32 = std::uint32_t;

constexpr TColor32 Color32(int r, int g, int b, int a = 255) {
  return (static_cast<TColor32>(a & 0xFF) << 24) | (static_cast<TColor32>(r & 0xFF) << 16) |
         (static_cast<TColor32>(g & 0xFF) << 8) | static_cast<TColor32>(b & 0xFF);
}
constexpr int AlphaOf(TColor32 c) { return static_cast<int>(c >> 24); }
constexpr int RedOf(TColor32 c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr int GreenOf(TColor32 c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(TColor32 c) { return static_cast<int>(c & 0xFF); }

class TBitmap32 {
public:
  // Larger sides or pixel counts are refused: no picture we handle comes
  // near, and the products stay far from overflow.
  static constexpr int kMaxSide = 1 << 16;
  static constexpr std::int64_t kMaxPixels = std::int64_t{1} << 28;

  TBitmap32() = default;
  // A width x height picture filled with one colour (opaque black unless
  // told). Throws std::invalid_argument for a negative side and
  // std::length_error beyond kMaxSide or kMaxPixels.
  TBitmap32(int width, int height, TColor32 fill = Color32(0, 0, 0));
  TBitmap32(const TBitmap32&) = default;
  TBitmap32& operator=(const TBitmap32& other);
  // Becomes a copy of other that shares its pixels, whatever it held.
  void assignShared(const TBitmap32& other) {
    width_ = other.width_;
    height_ = other.height_;
    pixels_ = other.pixels_;
  }
  // A picture moved from is left empty.
  TBitmap32(TBitmap32&& other) noexcept
      : width_(std::exchange(other.width_, 0)), height_(std::exchange(other.height_, 0)),
        pixels_(std::move(other.pixels_)) {}
  TBitmap32& operator=(TBitmap32&& other) noexcept {
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    pixels_ = std::move(other.pixels_);
    return *this;
  }

  int width() const noexcept { return width_; }
  int height() const noexcept { return height_; }
  bool empty() const noexcept { return width_ == 0 || height_ == 0; }

  // Row y, width() pixels; unchecked apart from an assert, for inner loops.
  TColor32* row(int y);
  const TColor32* row(int y) const noexcept;

  // Checked access: throws std::out_of_range outside the picture.
  TColor32 pixel(int x, int y) const;
  void setPixel(int x, int y, TColor32 color);

  // Every pixel, row after row.
  std::span<TColor32> pixels();
  std::span<const TColor32> pixels() const noexcept { return {pixels_.get(), count()}; }

  // True when both hold the very same pixels in memory (a copy not written
  // to since): then they are equal without looking at a pixel.
  bool sharesPixelsWith(const TBitmap32& other) const noexcept {
    return pixels_ == other.pixels_ && width_ == other.width_ && height_ == other.height_;
  }

  // Same size and pixels.
  friend bool operator==(const TBitmap32& a, const TBitmap32& b);

private:
  std::size_t count() const noexcept { return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_); }
  // Makes the pixels this picture's own before a write.
  void unshare();

  int width_ = 0;
  int height_ = 0;
  std::shared_ptr<TColor32[]> pixels_;  // count() words, shared by copies until a write
};
