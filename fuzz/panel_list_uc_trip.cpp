// The cutter's UC scripts read into a cutting plan, written, read, written and
// read again: the second trip changes nothing (see ListTrip.h).
#include "fuzz/FuzzInput.h"
#include "fuzz/ListTrip.h"
#include "fuzz/SilentDialogs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  const FuzzInput in(data, size);
  tripListSecond(
      in.rest(), [](t_ListeImageBaseCanvas& l, std::istream& s) { l.LireLaizes_UC(s); },
      [](const t_ListeImageBaseCanvas& l, const std::string& f) {
        l.EcrireUC(f, false, t_config_export{}, 0, -1, "", false, false);
      },
      1e-5, 1e-3);
  return 0;
}
