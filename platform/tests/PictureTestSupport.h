#pragma once
// Pictures encoded as JPEG in memory for the tests of the picture files and
// of the windows that load them: an EXIF orientation tag, progressive scans,
// grey or subsampled chroma on demand (header only).

#include "platform/drawing/Bitmap32.h"

#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace picturetest {

using Bytes = std::vector<std::uint8_t>;

// An APP1 "Exif" payload holding only the orientation tag.
inline Bytes exifOrientation(unsigned p_value) {
  Bytes b = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0};
  b.insert(b.end(), {static_cast<std::uint8_t>(p_value), 0, 0, 0, 0, 0, 0, 0});
  return b;
}

// How encodeJpeg writes a picture: an APP1 segment when app1 is not empty,
// progressive scans, one grey channel (the green one), and every channel at
// full resolution unless chroma is subsampled as libjpeg does by default;
// arithmetic instead of Huffman coding on demand.
struct JpegOptions {
  Bytes app1{};
  bool progressive = false;
  bool grey = false;
  bool subsampledChroma = false;
  bool arithmetic = false;
};

inline Bytes encodeJpeg(const TBitmap32& pic, const JpegOptions& o = {}) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = static_cast<JDIMENSION>(pic.width());
  c.image_height = static_cast<JDIMENSION>(pic.height());
  c.input_components = o.grey ? 1 : 3;
  c.in_color_space = o.grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  if (!o.subsampledChroma) {
    for (int i = 0; i < c.num_components; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
  }
  if (o.progressive) jpeg_simple_progression(&c);
  c.arith_code = o.arithmetic ? TRUE : FALSE;
  jpeg_start_compress(&c, TRUE);
  if (!o.app1.empty())
    jpeg_write_marker(&c, JPEG_APP0 + 1, o.app1.data(), static_cast<unsigned int>(o.app1.size()));
  std::vector<JSAMPLE> line(static_cast<std::size_t>(pic.width()) * 3);
  for (int y = 0; y < pic.height(); ++y) {
    for (int x = 0; x < pic.width(); ++x) {
      const TColor32 p = pic.row(y)[x];
      if (o.grey) {
        line[static_cast<std::size_t>(x)] = static_cast<JSAMPLE>(GreenOf(p));
      } else {
        line[static_cast<std::size_t>(3 * x)] = static_cast<JSAMPLE>(RedOf(p));
        line[static_cast<std::size_t>(3 * x + 1)] = static_cast<JSAMPLE>(GreenOf(p));
        line[static_cast<std::size_t>(3 * x + 2)] = static_cast<JSAMPLE>(BlueOf(p));
      }
    }
    JSAMPROW row = line.data();
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  jpeg_destroy_compress(&c);
  return out;
}

inline void writeJpeg(const TBitmap32& p_picture, const std::filesystem::path& p_file, int p_orientation = -1) {
  JpegOptions o;
  o.subsampledChroma = true;
  if (p_orientation >= 0) o.app1 = exifOrientation(static_cast<unsigned>(p_orientation));
  const Bytes bytes = encodeJpeg(p_picture, o);
  std::ofstream(p_file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace picturetest
