// The panel's native binary record, read over an empty panel and over one
// that already has points (the record overwrites or appends by index).
#include "fuzz/FuzzInput.h"
#include "fuzz/PanelUse.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  FuzzInput in(data, size);
  const bool withPoints = (in.byte() & 1) != 0;
  std::istringstream record{std::string(in.rest())};
  t_ImageBase panel;
  if (withPoints) {
    std::istringstream square("0 0 0\n1 0 0\n1 0 1\n0 0 1\n");
    (void)panel.LireFlux3DP(square);
  }
  if (panel.lire_fichier(record)) usePanel(panel);
  return 0;
}
