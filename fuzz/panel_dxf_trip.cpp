// Single-panel DXF drawings read into typed points, written by the panel's
// DXF writer and read again: the points come back with their codes.
#include "fuzz/FuzzInput.h"
#include "fuzz/PanelTrip.h"
#include "fuzz/SilentDialogs.h"

#include <sstream>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  const FuzzInput in(data, size);
  std::istringstream text{std::string(in.rest())};
  t_ImageBase first;
  if (!first.LireFluxDXF(text)) return 0;
  const std::string file = (tripFolder() / "panel.dxf").string();
  try {
    first.EcrireDXF_(file);
  } catch (const std::invalid_argument&) {
    return 0;  // a point that is not finite, refused before writing
  }
  std::istringstream again(tripReadFile(file));
  t_ImageBase second;
  const t_resultatLectureLaize r = second.LireFluxDXF(again);
  tripSame(static_cast<bool>(r), "a readable drawing into one refused: " + r.description);
  tripSamePanels(first, second, {1e-5, 1e-6, true, false});
  return 0;
}
