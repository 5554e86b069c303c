#pragma once
// Reading pictures from JPEG and BMP files, turning them upright by their EXIF
// orientation tag, and writing BMP files.
//
// Readers take the file's bytes; the file-name wrapper reads the file and
// picks the format from its first bytes. A bad file (not a picture, cut
// short, absurd sizes, an unsupported variant) gives a result with a
// description, never an exception or a partial picture.

#include "platform/drawing/Bitmap32.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

// Pictures above this many pixels are refused as absurd (512 MB in memory);
// camera pictures stay far below.
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{1} << 27;

struct t_pictureResult {
  TBitmap32 bitmap;      // as stored in the file, not turned; empty on failure
  int orientation = -1;  // EXIF orientation tag as stored, -1 without one (always for BMP)
  std::string error;     // empty on success

  explicit operator bool() const noexcept { return error.empty(); }
};

// JPEG through libjpeg-turbo; every pixel opaque. The orientation comes from
// an "Exif" APP1 segment when there is one.
t_pictureResult readJpeg(std::span<const std::uint8_t> bytes);

// Uncompressed BMP of 24 or 32 bits per pixel, bottom-up or top-down. A 32-bit
// file keeps its alpha bytes, unless they are all 0 (the usual "unused"
// byte): the picture is then opaque.
t_pictureResult readBmp(std::span<const std::uint8_t> bytes);

// Reads the file and, by its first bytes, its JPEG or BMP picture.
t_pictureResult loadPicture(const std::filesystem::path& file);

// The same, the picture turned as it is decoded: `turn` gets the stored
// orientation tag (-1 without one, always for BMP) and gives the
// orientation to turn by, as TurnByOrientation takes it. A JPEG picture is
// turned a strip of rows at a time, so that it is never held twice whole.
// The result's orientation is the stored tag. A null `turn` turns nothing.
t_pictureResult readJpegUpright(std::span<const std::uint8_t> bytes, const std::function<int(int)>& turn);
t_pictureResult loadPictureUpright(const std::filesystem::path& file, const std::function<int(int)>& turn);

// The picture as it is meant to be seen for an EXIF orientation value: 2 and 4
// mirror left-right and top-bottom, 3 turns by 180 degrees, 6 by 90 degrees
// clockwise, 8 by 90 degrees counter-clockwise, 5 and 7 mirror across the
// main and the other diagonal. Other values (1, -1, anything unknown) give
// the picture unchanged.
TBitmap32 TurnByOrientation(const TBitmap32& picture, int orientation);

// BMP file bytes: bottom-up rows, no compression, 24 bits (alpha dropped) or
// 32 bits (alpha kept) per pixel. Throws std::invalid_argument for an empty
// picture or another bit count.
std::vector<std::uint8_t> encodeBmp(const TBitmap32& picture, int bitsPerPixel = 24);
void writeBmp(const TBitmap32& picture, std::ostream& out, int bitsPerPixel = 24);
// Replaces the file safely (temporary file and rename); throws
// std::runtime_error when the file cannot be written.
void saveBmp(const TBitmap32& picture, const std::filesystem::path& file, int bitsPerPixel = 24);
