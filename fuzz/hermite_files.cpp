// The Hermite surface's point file and polyline file, given as one input
// split at its first NUL byte.
#include "fuzz/FuzzInput.h"
#include "surface/moulds/UnitSurfaceHermite.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const std::string_view points = in.takeUntil('\0');
  (void)lireVoile3D(points, in.rest());
  return 0;
}
