// The mesh generator's files: the .poly input as the generator reads it, and
// the same bytes as a .node or .ele file through the driver's line readers.
#include "fuzz/FuzzInput.h"
#include "meshgen/files/PolyFiles.h"

#include <sstream>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzInput in(data, size);
  std::istringstream text{std::string(in.rest())};
  (void)meshgen::readPoly(text);

  std::istringstream result{std::string(in.rest())};
  meshgen::LineReader lines(result);
  (void)meshgen::readCountLine(lines);
  std::vector<std::string_view> tokens;
  while (lines.next(tokens)) {
    (void)meshgen::readNodeLine(tokens);
    (void)meshgen::readEleLine(tokens);
  }
  return 0;
}
