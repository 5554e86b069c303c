// Single-panel DXF drawings.
#include "fuzz/FuzzInput.h"
#include "fuzz/PanelUse.h"

#include <sstream>

// Reads the whole input as one drawing and uses the panel if accepted; the static dialog object
// outlives each run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  const FuzzInput in(data, size);
  std::istringstream text{std::string(in.rest())};
  t_ImageBase panel;
  if (panel.LireFluxDXF(text)) usePanel(panel);
  return 0;
}
