// JPEG pictures with their EXIF orientation, then turned upright.
#include "fuzz/FuzzInput.h"
#include "platform/drawing/PictureFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzInput in(data, size);
  const t_pictureResult r = readJpeg(in.restBytes());
  if (r) (void)TurnByOrientation(r.bitmap, r.orientation);
  return 0;
}
