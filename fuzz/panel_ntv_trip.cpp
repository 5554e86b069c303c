// NTV files of panels in typed-point form read, written by the typed-point
// writer and read again: every panel comes back with its points and codes
// within the file's decimals (input as the reader target takes it: the
// crossed-marks byte, then the file).
#include "fuzz/FuzzInput.h"
#include "fuzz/NtvTrip.h"
#include "fuzz/PanelTrip.h"
#include "fuzz/SilentDialogs.h"
#include "panels/list/qb_ntv.h"
#include "panels/panel/qb_liste_ImageBase.h"

#include <sstream>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  FuzzInput in(data, size);
  const bool crossedMarks = (in.byte() & 1) != 0;
  std::istringstream text{std::string(in.rest())};
  auto first = tripReadNtv<t_ImageBase>(text, crossedMarks);
  if (first.empty()) return 0;
  t_liste_ImageBase list;
  for (auto& p : first) list.Ajouter(std::make_unique<t_ImageBase>(*p));
  const std::string file = (tripFolder() / "panels.ntv").string();
  try {
    ecrireNTVListeImageBase(file, list, 5, 2);
  } catch (const std::invalid_argument&) {
    return 0;
  }
  std::istringstream again(tripReadFile(file));
  auto second = tripReadNtv<t_ImageBase>(again, crossedMarks);
  tripSame(first.size() == second.size(), "the panel count");
  for (std::size_t i = 0; i < first.size(); ++i) tripSamePanels(*first[i], *second[i], {1e-6, 1e-6, true, false});
  return 0;
}
