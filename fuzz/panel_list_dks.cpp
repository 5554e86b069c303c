// DKS pairs into a cutting plan, then every panel used.
#include "fuzz/FuzzInput.h"
#include "fuzz/PanelUse.h"
#include "panels/list/qb_ListeLaizes.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  FuzzInput in(data, size);
  std::istringstream text{std::string(in.rest())};
  readAndUsePanels([&](t_ListeImageBaseCanvas& list) { list.LireLaizes_DKS(text); });
  return 0;
}
