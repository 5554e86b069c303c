// Binary FLI panel files of the cutting systems.
#include "fuzz/FuzzInput.h"
#include "fuzz/PanelUse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  const FuzzInput in(data, size);
  t_ImageBase panel;
  if (panel.LireOctetsLectra(in.rest(), true)) usePanel(panel);
  return 0;
}
