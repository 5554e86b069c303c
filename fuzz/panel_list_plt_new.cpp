// HPGL cutting files, frames apart, into a cutting plan (selector byte:
// the outline pen, -1 to 2), then every panel used.
#include "fuzz/FuzzInput.h"
#include "fuzz/PanelUse.h"
#include "panels/list/qb_ListeLaizes.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  FuzzInput in(data, size);
  const int pen = static_cast<int>(in.byte() % 4) - 1;
  std::istringstream text{std::string(in.rest())};
  t_ListeImageBaseCanvas list;
  list.lireLaizes_pltNew(text, pen);
  usePanels(list);
  return 0;
}
