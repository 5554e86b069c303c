// Uncompressed BMP pictures.
#include "fuzz/FuzzInput.h"
#include "platform/drawing/PictureFile.h"

// Gives every input byte to the BMP reader and ignores whether it accepts them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzInput in(data, size);
  (void)readBmp(in.restBytes());
  return 0;
}
