#include "platform/drawing/PictureFile.h"

#include "platform/files/SafeSave.h"

#include <bit>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <cstring>
#include <algorithm>
#include <fstream>
#include <new>
#include <stdexcept>

#include <jerror.h>
#include <jpeglib.h>
#include <libexif/exif-data.h>

namespace {

std::string sizeText(std::int64_t w, std::int64_t h) {
  return std::to_string(w) + " x " + std::to_string(h);
}

// Empty when the size can be held, else why not.
std::string checkPictureSize(std::int64_t w, std::int64_t h) {
  if (w <= 0 || h <= 0) return "picture size " + sizeText(w, h) + " is invalid";
  if (w > TBitmap32::kMaxSide || h > TBitmap32::kMaxSide || w * h > kMaxPicturePixels)
    return "picture size " + sizeText(w, h) + " is too large";
  return {};
}

t_pictureResult failure(std::string why) {
  t_pictureResult r;
  r.error = std::move(why);
  return r;
}

// ---- JPEG ----

// libjpeg's own allocations (whole-image buffers of progressive files) stay
// below this; beyond it decoding stops with an error.
constexpr long kJpegMemoryLimit = 768L << 20;

struct JpegErrorManager {
  jpeg_error_mgr pub;  // first: libjpeg sees only this part
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void onJpegError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  if (cinfo->err->msg_code == JERR_NO_BACKING_STORE)
    std::snprintf(err->message, sizeof err->message, "picture too large to decode in memory");
  else
    (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// A cut-short file would otherwise decode with grey filler rows; other
// warnings (stray bytes between markers and the like) are common in camera
// files and harmless. Nothing is printed.
void onJpegMessage(j_common_ptr cinfo, int level) {
  if (level == -1 && cinfo->err->msg_code == JWRN_JPEG_EOF) onJpegError(cinfo);
}

void onJpegOutput(j_common_ptr) {}

// The orientation tag of IFD0 in an "Exif" APP1 segment, -1 when absent.
int exifOrientation(const std::uint8_t* data, unsigned int size) {
  ExifData* exif = exif_data_new();
  if (exif == nullptr) return -1;
  // The library's option of following the EXIF standard strictly would add
  // default tags; we want what is there.
  exif_data_unset_option(exif, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_load_data(exif, data, size);
  int orientation = -1;
  const ExifEntry* e = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
  if (e != nullptr && e->format == EXIF_FORMAT_SHORT && e->components >= 1 && e->data != nullptr &&
      e->size >= 2)
    orientation = exif_get_short(e->data, exif_data_get_byte_order(exif));
  exif_data_unref(exif);
  return orientation;
}

int findExifOrientation(const jpeg_decompress_struct& cinfo) {
  static constexpr std::uint8_t kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
  for (jpeg_saved_marker_ptr m = cinfo.marker_list; m != nullptr; m = m->next) {
    if (m->marker == JPEG_APP0 + 1 && m->data_length >= sizeof kExifHeader &&
        std::memcmp(m->data, kExifHeader, sizeof kExifHeader) == 0)
      return exifOrientation(m->data, m->data_length);
  }
  return -1;
}

// Huffman coding spends at least one bit on every block's DC value and, in a
// sequential file, one more on its AC values: a file too short for its stated
// size is refused before the picture is allocated. Arithmetic coding could go
// below that only for flat pictures, never for a photograph, and its decoder
// reads zeros past the data's end: the same bound holds for it, else a few
// bytes would stand for the largest picture.
std::string checkJpegDataLength(const jpeg_decompress_struct& cinfo, std::size_t bytes) {
  std::uint64_t bits = 0;
  for (int i = 0; i < cinfo.num_components; ++i) {
    const jpeg_component_info& c = cinfo.comp_info[i];
    const std::uint64_t blocks = std::uint64_t{c.width_in_blocks} * c.height_in_blocks;
    // Progressive scans may leave components out until later; count the first.
    if (cinfo.progressive_mode) {
      if (i == 0) bits = blocks;
    } else {
      bits += 2 * blocks;
    }
  }
  if (bits / 8 > bytes)
    return "JPEG data too short for a " + sizeText(cinfo.image_width, cinfo.image_height) +
           " picture";
  return {};
}

// Everything the decoder changes lives here, outside the frame that calls
// setjmp, so a longjmp from libjpeg skips no destructor and loses no value.
struct JpegDecode {
  jpeg_decompress_struct cinfo{};
  JpegErrorManager err{};
  TBitmap32 bitmap;
  int orientation = -1;
  std::string error;
  // The orientation to turn by, from the stored tag; none: as stored.
  const std::function<int(int)>* turn = nullptr;
  TBitmap32 strip;  // rows decoded before they are placed turned
};

// Where the stored pixel (sx, sy) of a w x h picture goes when the picture
// is turned for an orientation (TurnByOrientation's mapping, inverted).
inline void turnedPlace(int orientation, int w, int h, int sx, int sy, int& x, int& y) {
  switch (orientation) {
    case 2: x = w - 1 - sx; y = sy; break;
    case 3: x = w - 1 - sx; y = h - 1 - sy; break;
    case 4: x = sx; y = h - 1 - sy; break;
    case 5: x = sy; y = sx; break;
    case 6: x = h - 1 - sy; y = sx; break;
    case 7: x = h - 1 - sy; y = w - 1 - sx; break;
    case 8: x = sy; y = w - 1 - sx; break;
    default: x = sx; y = sy; break;
  }
}

// Places the stored rows y0 .. y0 + rows - 1, held in `strip`, into the
// turned picture.
void placeTurned(const TBitmap32& strip, int y0, int rows, int orientation, int w, int h, TBitmap32& out) {
  if (orientation <= 4) {
    // Rows stay rows: each is copied, reversed for 2 and 3.
    for (int r = 0; r < rows; ++r) {
      int x = 0, y = 0;
      turnedPlace(orientation, w, h, 0, y0 + r, x, y);
      const TColor32* src = strip.row(r);
      TColor32* dst = out.row(y);
      if (orientation == 2 || orientation == 3) {
        for (int i = 0; i < w; ++i) dst[w - 1 - i] = src[i];
      } else {
        std::memcpy(dst, src, static_cast<std::size_t>(w) * sizeof(TColor32));
      }
    }
    return;
  }
  // Rows become columns: each output row gets `rows` neighbouring pixels.
  for (int sx = 0; sx < w; ++sx) {
    int x0 = 0, y = 0, x1 = 0, y1 = 0;
    turnedPlace(orientation, w, h, sx, y0, x0, y);
    turnedPlace(orientation, w, h, sx, y0 + 1, x1, y1);
    const int pas = rows > 1 ? x1 - x0 : 1;
    TColor32* dst = out.row(y);
    for (int r = 0; r < rows; ++r) dst[x0 + pas * r] = strip.row(r)[sx];
  }
}

// False with d.error or d.err.message set on failure. Holds no object with a
// destructor of its own.
bool decodeJpeg(JpegDecode& d, std::span<const std::uint8_t> bytes) {
  if (setjmp(d.err.jump)) return false;
  jpeg_create_decompress(&d.cinfo);
  d.cinfo.mem->max_memory_to_use = kJpegMemoryLimit;
  jpeg_mem_src(&d.cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_save_markers(&d.cinfo, JPEG_APP0 + 1, 0xFFFF);
  if (jpeg_read_header(&d.cinfo, TRUE) != JPEG_HEADER_OK) {
    d.error = "JPEG data without a picture";
    return false;
  }
  d.error = checkPictureSize(d.cinfo.image_width, d.cinfo.image_height);
  if (d.error.empty()) d.error = checkJpegDataLength(d.cinfo, bytes.size());
  if (!d.error.empty()) return false;

  d.cinfo.out_color_space = std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
  jpeg_start_decompress(&d.cinfo);
  if (d.cinfo.output_components != 4) {
    d.error = "unexpected JPEG output format";
    return false;
  }
  const int w = static_cast<int>(d.cinfo.output_width);
  const int h = static_cast<int>(d.cinfo.output_height);
  // The tag was saved with the header: a picture to be turned is turned a
  // strip at a time as it is decoded, never held twice whole.
  d.orientation = findExifOrientation(d.cinfo);
  const int turn = d.turn != nullptr ? (*d.turn)(d.orientation) : 1;
  if (turn < 2 || turn > 8) {
    d.bitmap = TBitmap32(w, h);
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
      JSAMPROW row = reinterpret_cast<JSAMPROW>(d.bitmap.row(static_cast<int>(d.cinfo.output_scanline)));
      if (jpeg_read_scanlines(&d.cinfo, &row, 1) != 1) {
        d.error = "JPEG data ended early";
        return false;
      }
    }
  } else {
    d.bitmap = turn >= 5 ? TBitmap32(h, w) : TBitmap32(w, h);
    constexpr int kStripRows = 16;
    d.strip = TBitmap32(w, std::min(kStripRows, h));
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
      const int y0 = static_cast<int>(d.cinfo.output_scanline);
      const int rows = std::min(d.strip.height(), h - y0);
      for (int r = 0; r < rows; ++r) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(d.strip.row(r));
        if (jpeg_read_scanlines(&d.cinfo, &row, 1) != 1) {
          d.error = "JPEG data ended early";
          return false;
        }
      }
      placeTurned(d.strip, y0, rows, turn, w, h, d.bitmap);
    }
  }
  // Every row is there; what follows the last one (even a missing end
  // marker) does not matter, so the decoder is not asked to finish.
  return true;
}

// ---- BMP ----

std::uint16_t u16le(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t u32le(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}

constexpr std::size_t kBmpFileHeader = 14;
constexpr std::size_t kBmpInfoHeader = 40;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;

// For 32-bit bit-field files: only the usual byte layout is read. Sets
// hasAlpha when the layout names an alpha byte.
std::string checkBmpMasks(std::span<const std::uint8_t> b, std::uint32_t dibSize, bool& hasAlpha) {
  const std::size_t at = kBmpFileHeader + kBmpInfoHeader;
  // A 40-byte header is followed by three masks; longer headers hold them.
  const std::size_t needed = at + (dibSize >= 56 ? 16 : 12);
  if (b.size() < needed) return "BMP file cut short in its colour masks";
  const std::uint32_t r = u32le(&b[at]), g = u32le(&b[at + 4]), bl = u32le(&b[at + 8]);
  const std::uint32_t a = dibSize >= 56 ? u32le(&b[at + 12]) : 0;
  if (r != 0x00FF0000u || g != 0x0000FF00u || bl != 0x000000FFu || (a != 0 && a != 0xFF000000u))
    return "BMP colour masks other than 8-bit red, green, blue are not supported";
  hasAlpha = a != 0;
  return {};
}

t_pictureResult decodeBmp(std::span<const std::uint8_t> b) {
  if (b.size() >= 2 && (b[0] != 'B' || b[1] != 'M')) return failure("not a BMP file");
  if (b.size() < kBmpFileHeader + 4) return failure("BMP file cut short in its header");
  const std::uint32_t dataOffset = u32le(&b[10]);
  const std::uint32_t dibSize = u32le(&b[14]);
  if (dibSize < kBmpInfoHeader)
    return failure("BMP header of " + std::to_string(dibSize) + " bytes is not supported");
  if (kBmpFileHeader + std::uint64_t{dibSize} > b.size()) return failure("BMP file cut short in its header");
  const std::int64_t width = static_cast<std::int32_t>(u32le(&b[18]));
  const std::int64_t signedHeight = static_cast<std::int32_t>(u32le(&b[22]));
  const std::uint16_t bits = u16le(&b[28]);
  const std::uint32_t compression = u32le(&b[30]);
  const bool topDown = signedHeight < 0;
  const std::int64_t height = topDown ? -signedHeight : signedHeight;
  if (std::string e = checkPictureSize(width, height); !e.empty()) return failure("BMP " + e);
  if (bits != 24 && bits != 32)
    return failure("BMP with " + std::to_string(bits) + " bits per pixel is not supported");

  bool hasAlpha = bits == 32;
  if (compression == kBiBitfields && bits == 32) {
    if (std::string e = checkBmpMasks(b, dibSize, hasAlpha); !e.empty()) return failure(e);
  } else if (compression != kBiRgb) {
    return failure("compressed BMP files are not supported");
  }

  const std::uint64_t bytesPerPixel = bits / 8;
  const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
  // The last row's padding may be missing; its pixels may not.
  const std::uint64_t needed = stride * static_cast<std::uint64_t>(height - 1) +
                               static_cast<std::uint64_t>(width) * bytesPerPixel;
  if (dataOffset > b.size() || needed > b.size() - dataOffset)
    return failure("BMP file cut short in its pixels (" + sizeText(width, height) + ")");

  t_pictureResult r;
  r.bitmap = TBitmap32(static_cast<int>(width), static_cast<int>(height));
  bool anyAlpha = false;
  for (std::int64_t y = 0; y < height; ++y) {
    const std::uint8_t* src = &b[dataOffset + stride * static_cast<std::uint64_t>(topDown ? y : height - 1 - y)];
    TColor32* dst = r.bitmap.row(static_cast<int>(y));
    for (std::int64_t x = 0; x < width; ++x, src += bytesPerPixel) {
      const int alpha = bits == 32 && hasAlpha ? src[3] : 255;
      anyAlpha = anyAlpha || alpha != 0;
      dst[x] = Color32(src[2], src[1], src[0], alpha);
    }
  }
  // A 32-bit file whose fourth bytes are all 0 did not use them as alpha.
  if (!anyAlpha)
    for (TColor32& p : r.bitmap.pixels()) p |= 0xFF000000u;
  return r;
}

void putU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  putU16(out, v & 0xFFFF);
  putU16(out, v >> 16);
}

}  // namespace

t_pictureResult readJpeg(std::span<const std::uint8_t> bytes) { return readJpegUpright(bytes, nullptr); }

t_pictureResult readJpegUpright(std::span<const std::uint8_t> bytes, const std::function<int(int)>& turn) {
  if (bytes.empty()) return failure("empty JPEG data");
  JpegDecode d;
  if (turn) d.turn = &turn;
  d.cinfo.err = jpeg_std_error(&d.err.pub);
  d.err.pub.error_exit = onJpegError;
  d.err.pub.emit_message = onJpegMessage;
  d.err.pub.output_message = onJpegOutput;
  bool ok = false;
  try {
    ok = decodeJpeg(d, bytes);
  } catch (const std::bad_alloc&) {
    d.error = "not enough memory for the picture";
  }
  jpeg_destroy_decompress(&d.cinfo);
  if (!ok) return failure(d.error.empty() ? std::string("JPEG: ") + d.err.message : "JPEG: " + d.error);
  t_pictureResult r;
  r.bitmap = std::move(d.bitmap);
  r.orientation = d.orientation;
  return r;
}

t_pictureResult readBmp(std::span<const std::uint8_t> bytes) {
  try {
    return decodeBmp(bytes);
  } catch (const std::bad_alloc&) {
    return failure("BMP: not enough memory for the picture");
  }
}

t_pictureResult loadPicture(const std::filesystem::path& file) { return loadPictureUpright(file, nullptr); }

t_pictureResult loadPictureUpright(const std::filesystem::path& file, const std::function<int(int)>& turn) {
  const std::string name = file.string();
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) return failure(name + ": cannot be read (" + ec.message() + ")");
  // No picture we can hold comes from a larger file.
  if (size > (std::uintmax_t{1} << 31)) return failure(name + ": file too large for a picture");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  std::ifstream in(file, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
    return failure(name + ": cannot be read");

  t_pictureResult r;
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
    r = readJpegUpright(bytes, turn);
  } else if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
    r = readBmp(bytes);
    // No tag in a BMP file; a BMP picture is small beside a photograph.
    if (r && turn) r.bitmap = TurnByOrientation(r.bitmap, turn(r.orientation));
  } else {
    r = failure("not a JPEG or BMP picture");
  }
  if (!r) r.error = name + ": " + r.error;
  return r;
}

TBitmap32 TurnByOrientation(const TBitmap32& picture, int orientation) {
  if (orientation < 2 || orientation > 8) return picture;
  const int w = picture.width(), h = picture.height();
  const bool swapped = orientation >= 5;
  TBitmap32 out(swapped ? h : w, swapped ? w : h);
  for (int y = 0; y < out.height(); ++y) {
    TColor32* dst = out.row(y);
    for (int x = 0; x < out.width(); ++x) {
      // Where the shown pixel (x, y) lies in the stored picture.
      int sx = x, sy = y;
      switch (orientation) {
        case 2: sx = w - 1 - x; break;
        case 3: sx = w - 1 - x; sy = h - 1 - y; break;
        case 4: sy = h - 1 - y; break;
        case 5: sx = y; sy = x; break;
        case 6: sx = y; sy = h - 1 - x; break;
        case 7: sx = w - 1 - y; sy = h - 1 - x; break;
        case 8: sx = w - 1 - y; sy = x; break;
      }
      dst[x] = picture.row(sy)[sx];
    }
  }
  return out;
}

std::vector<std::uint8_t> encodeBmp(const TBitmap32& picture, int bitsPerPixel) {
  if (bitsPerPixel != 24 && bitsPerPixel != 32)
    throw std::invalid_argument("encodeBmp: " + std::to_string(bitsPerPixel) +
                                " bits per pixel; 24 or 32 expected");
  if (picture.empty()) throw std::invalid_argument("encodeBmp: empty picture");
  const int w = picture.width(), h = picture.height();
  const std::size_t stride = (static_cast<std::size_t>(w) * bitsPerPixel + 31) / 32 * 4;
  const std::size_t dataSize = stride * static_cast<std::size_t>(h);
  const std::size_t offset = kBmpFileHeader + kBmpInfoHeader;

  std::vector<std::uint8_t> out;
  out.reserve(offset + dataSize);
  out.push_back('B');
  out.push_back('M');
  putU32(out, static_cast<std::uint32_t>(offset + dataSize));
  putU32(out, 0);
  putU32(out, static_cast<std::uint32_t>(offset));
  putU32(out, kBmpInfoHeader);
  putU32(out, static_cast<std::uint32_t>(w));
  putU32(out, static_cast<std::uint32_t>(h));  // positive: bottom-up rows
  putU16(out, 1);
  putU16(out, static_cast<std::uint32_t>(bitsPerPixel));
  putU32(out, kBiRgb);
  putU32(out, static_cast<std::uint32_t>(dataSize));
  putU32(out, 2835);  // 72 dots per inch
  putU32(out, 2835);
  putU32(out, 0);
  putU32(out, 0);
  for (int y = h - 1; y >= 0; --y) {
    const TColor32* src = picture.row(y);
    const std::size_t rowStart = out.size();
    for (int x = 0; x < w; ++x) {
      out.push_back(static_cast<std::uint8_t>(BlueOf(src[x])));
      out.push_back(static_cast<std::uint8_t>(GreenOf(src[x])));
      out.push_back(static_cast<std::uint8_t>(RedOf(src[x])));
      if (bitsPerPixel == 32) out.push_back(static_cast<std::uint8_t>(AlphaOf(src[x])));
    }
    out.resize(rowStart + stride, 0);
  }
  return out;
}

void writeBmp(const TBitmap32& picture, std::ostream& out, int bitsPerPixel) {
  const std::vector<std::uint8_t> bytes = encodeBmp(picture, bitsPerPixel);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void saveBmp(const TBitmap32& picture, const std::filesystem::path& file, int bitsPerPixel) {
  const std::vector<std::uint8_t> bytes = encodeBmp(picture, bitsPerPixel);
  saveFileSafely(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
