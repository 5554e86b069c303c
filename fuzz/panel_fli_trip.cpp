// Binary FLI panel files read, written and read again (see LectraTrip.h).
#include "fuzz/FuzzInput.h"
#include "fuzz/LectraTrip.h"
#include "fuzz/SilentDialogs.h"

namespace {

// Only what the FLI writes as it is, in the file's order: the outline
// first, then traces and marks, each with the arc points that follow it
// (outline arcs after outline points and marks, trace arcs after traces).
bool fliWritesAsItIs(const t_ImageBase& p) {
  bool interne = false;
  std::int32_t proprietaire = 0;  // the last point that is no arc point
  for (int i = 0; i < p.Count(); ++i) {
    const t_pointKov& q = p.get_point(i);
    if (q.Tipe == kTipeArcContour || q.Tipe == kTipeArcTrace) {
      const bool trace = proprietaire == kTipeTrace;
      if (proprietaire == 0 || (q.Tipe == kTipeArcTrace) != trace || q.Mode != kModeSimple) return false;
      continue;
    }
    const bool contour = q.Tipe == kTipeContour || q.Tipe == kTipeContour2;
    if (!contour && q.Tipe != kTipeTrace && q.Tipe != kTipeMarque) return false;
    if (contour && interne) return false;
    interne = interne || !contour;
    proprietaire = q.Tipe;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  const FuzzInput in(data, size);
  tripLectra(in.rest(), true, fliWritesAsItIs);
  return 0;
}
