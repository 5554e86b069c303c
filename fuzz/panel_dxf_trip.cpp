// Single-panel DXF drawings read into typed points, written by the panel's
// DXF writer and read again. The file keeps arcs as their chords: a panel
// without arc points comes back with its points and codes, and a second
// trip changes nothing.
#include "fuzz/FuzzInput.h"
#include "fuzz/PanelTrip.h"
#include "fuzz/SilentDialogs.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace {

// The panel written and read back; false when the writer refuses it.
bool trip(t_ImageBase& panel, t_ImageBase& back) {
  const std::string file = (tripFolder() / "panel.dxf").string();
  try {
    panel.EcrireDXF_(file);
  } catch (const std::invalid_argument&) {
    return false;  // a point that is not finite, refused before writing
  }
  std::istringstream again(tripReadFile(file));
  const t_resultatLectureLaize r = back.LireFluxDXF(again);
  tripSame(static_cast<bool>(r), "a readable drawing into one refused: " + r.description);
  return true;
}

bool sansArcs(const t_ImageBase& p) {
  return std::none_of(p.begin(), p.end(), [](const t_pointKov& q) {
    return q.Tipe == kTipeArcContour || q.Tipe == kTipeArcTrace || q.Tipe == kTipeArcDecoupe;
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  const FuzzInput in(data, size);
  std::istringstream text{std::string(in.rest())};
  t_ImageBase first;
  if (!first.LireFluxDXF(text)) return 0;
  t_ImageBase second;
  if (!trip(first, second)) return 0;
  if (sansArcs(first)) tripSamePanels(first, second, {1e-5, 1e-6, true, false});
  t_ImageBase third;
  tripSame(trip(second, third), "a panel read from our own file into one the writer refuses");
  tripSamePanels(second, third, {1e-5, 1e-6, true, false});
  return 0;
}
