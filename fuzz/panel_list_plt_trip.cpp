// HPGL pen files (framed reading, as the plan reads them) read into a
// cutting plan, written, read, written and read again: the second trip
// changes nothing (see ListTrip.h).
#include "fuzz/FuzzInput.h"
#include "fuzz/ListTrip.h"
#include "fuzz/SilentDialogs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  FuzzInput in(data, size);
  (void)in.byte();  // the reader target's outline pen: the writer's pens are read as they are
  tripListSecond(
      in.rest(), [](t_ListeImageBaseCanvas& l, std::istream& s) { l.lireLaizes_pltNew(s, -1); },
      [](const t_ListeImageBaseCanvas& l, const std::string& f) { l.EcrirePLT(f, false, t_config_export{}, 0, -1); },
      1e-5, 1e-3);
  return 0;
}
