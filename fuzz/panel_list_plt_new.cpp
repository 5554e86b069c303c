// HPGL cutting files, frames apart, into a cutting plan (selector byte:
// the outline pen, -1 to 2, in its low two bits, the settings given in the
// next two, see settingsOfChoice), then every panel used.
#include "fuzz/FuzzInput.h"
#include "fuzz/PanelUse.h"
#include "panels/list/qb_ListeLaizes.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  FuzzInput in(data, size);
  const std::uint8_t choice = in.byte();
  const int pen = static_cast<int>(choice % 4) - 1;
  std::istringstream text{std::string(in.rest())};
  readAndUsePanels([&](t_ListeImageBaseCanvas& list) {
    list.lireLaizes_pltNew(text, pen, settingsOfChoice(choice >> 2));
  });
  return 0;
}
