// BMP pictures read, written (24 and 32 bits) and read again: the size and
// every pixel come back.
#include "fuzz/FuzzInput.h"
#include "fuzz/Trip.h"
#include "platform/drawing/PictureFile.h"

#include <sstream>

// Input the reader refuses ends the run early. An accepted picture is written to memory once per
// depth, each time from the first reading, so alpha lost at 24 bits cannot affect the 32-bit pass.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzInput in(data, size);
  const t_pictureResult first = readBmp(in.restBytes());
  if (!first) return 0;
  for (const int bits : {24, 32}) {
    std::ostringstream out;
    writeBmp(first.bitmap, out, bits);
    const std::string bytes = out.str();
    const t_pictureResult second =
        readBmp(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    tripSame(static_cast<bool>(second), "a readable picture into one refused at " + std::to_string(bits) + " bits");
    const TBitmap32& a = first.bitmap;
    const TBitmap32& b = second.bitmap;
    // Sizes are compared before pixels because the loop below counts over p alone and uses the
    // same index in q.
    tripSame(a.width() == b.width() && a.height() == b.height(), "the size");
    const auto p = a.pixels();
    const auto q = b.pixels();
    for (std::size_t k = 0; k < p.size(); ++k) {
      // 24 bits keep no alpha.
      const TColor32 mask = bits == 32 ? 0xFFFFFFFFu : 0xFFFFFFu;
      // At 24 bits 0x80112233 and 0xFF112233 both mask to 0x112233 and match; at 32 bits they
      // differ.
      tripSame((p[k] & mask) == (q[k] & mask), "pixel " + std::to_string(k) + " at " + std::to_string(bits) + " bits");
    }
  }
  return 0;
}
