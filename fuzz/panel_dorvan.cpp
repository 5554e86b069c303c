// Dorvan panel text. The first byte chooses the whole panel or only its
// outline (negative selector).
#include "fuzz/FuzzInput.h"
#include "fuzz/PanelUse.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  FuzzInput in(data, size);
  const std::int32_t selector = (in.byte() & 1) != 0 ? -1 : 0;
  std::istringstream text{std::string(in.rest())};
  t_ImageBase panel;
  float angle = 0, x = 0, y = 0;
  if (panel.LireLaizeDorvan(text, selector, angle, x, y)) usePanel(panel);
  return 0;
}
