// A DXF drawing read into a panel's curves (selector byte: bit 0 texts as
// strokes, bit 1 outline from the start entity), then used as the cutting
// plan does.
#include "fuzz/FuzzInput.h"
#include "fuzz/PanelUse.h"
#include "panels/curves/qb_laizes_bezier.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  FuzzInput in(data, size);
  const std::uint8_t flags = in.byte();
  std::istringstream text{std::string(in.rest())};
  t_ImageBase_canvas panel;
  if (panel.LireFluxDXF(text, (flags & 1) != 0, (flags & 2) != 0)) usePanel(panel);
  return 0;
}
