// A DXF text file sorted into the panels of a cutting plan (selector byte:
// bit 0 texts as strokes, bits 1 and 2 the settings given, see
// settingsOfChoice), then every panel used.
#include "fuzz/FuzzInput.h"
#include "fuzz/PanelUse.h"
#include "panels/list/qb_ListeLaizes.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  FuzzInput in(data, size);
  const std::uint8_t choice = in.byte();
  const bool strokes = (choice & 1) != 0;
  std::istringstream text{std::string(in.rest())};
  readAndUsePanels([&](t_ListeImageBaseCanvas& list) {
    list.lireLaizes_DXF(text, strokes, settingsOfChoice(choice >> 1));
  });
  return 0;
}
