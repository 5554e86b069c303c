// NTV cutting files: the header line, then panels up to the final end
// record, as the cutting plan reads them.
#include "fuzz/FuzzInput.h"
#include "fuzz/PanelUse.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  FuzzInput in(data, size);
  const bool crossedMarks = (in.byte() & 1) != 0;
  std::istringstream text{std::string(in.rest())};
  std::string header;
  std::getline(text, header);
  for (int n = 0; n < 1000; ++n) {
    t_ImageBase panel;
    bool end = false;
    if (!panel.lire_Laizes_ntv(text, 0, crossedMarks, end, false) || end) break;
    usePanel(panel);
  }
  return 0;
}
