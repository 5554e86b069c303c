// The mesh generator's .poly input files.
#include "fuzz/FuzzInput.h"
#include "meshgen/PolyFiles.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzInput in(data, size);
  std::istringstream text{std::string(in.rest())};
  (void)meshgen::readPoly(text);
  return 0;
}
