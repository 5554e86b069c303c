// 3DP panel point files read, written and read again: the points come back
// within the file's six decimals.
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
  if (!first.LireFlux3DP(text)) return 0;
  const std::string file = (tripFolder() / "panel.3dp").string();
  try {
    first.Ecrire3DP(file);
  } catch (const std::invalid_argument&) {
    return 0;  // a point that is not finite, refused before writing
  }
  std::istringstream again(tripReadFile(file));
  t_ImageBase second;
  const t_resultatLectureLaize r = second.LireFlux3DP(again);
  tripSame(static_cast<bool>(r), "a readable file into one refused: " + r.description);
  tripSamePanels(first, second, {5e-7, 1e-6, true, false});
  return 0;
}
