// A DXF text file sorted into the panels of a cutting plan (selector byte:
// bit 0 texts as strokes), then every panel used.
#include "fuzz/FuzzInput.h"
#include "fuzz/PanelUse.h"
#include "panels/list/qb_ListeLaizes.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  FuzzInput in(data, size);
  const bool strokes = (in.byte() & 1) != 0;
  std::istringstream text{std::string(in.rest())};
  t_ListeImageBaseCanvas list;
  list.lireLaizes_DXF(text, strokes);
  usePanels(list);
  return 0;
}
