// The panel's native binary record read, written and read again: every
// point with all its fields comes back as it was.
#include "fuzz/FuzzInput.h"
#include "fuzz/PanelTrip.h"
#include "fuzz/SilentDialogs.h"

#include <sstream>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  FuzzInput in(data, size);
  (void)in.byte();  // the reader target's choice of a panel with points: not used here
  std::istringstream record{std::string(in.rest())};
  t_ImageBase first;
  if (!first.lire_fichier(record)) return 0;
  std::ostringstream written;
  try {
    first.ecrire_fichier(written);
  } catch (const std::invalid_argument&) {
    return 0;  // a point the record cannot hold, refused before writing
  }
  std::istringstream again(written.str());
  t_ImageBase second;
  const t_resultatLectureLaize r = second.lire_fichier(again);
  tripSame(static_cast<bool>(r), "a readable record into one refused: " + r.description);
  tripSamePanels(first, second, {0, 0, true, true});
  tripSame(first.NpointsContour() == second.NpointsContour() && first.NpointsInterne() == second.NpointsInterne(),
           "the point counters");
  return 0;
}
