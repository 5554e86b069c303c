// Binary FOR panel files read, written and read again (see LectraTrip.h).
#include "fuzz/FuzzInput.h"
#include "fuzz/LectraTrip.h"
#include "fuzz/SilentDialogs.h"

namespace {

// Only what the FOR writes as it is, in its group order: the outline (no
// second kind), marks, internal lines each of one kind (traces ending on a
// trace vertex, or cuts) and ending on its Mode 5 point, marks of the
// second kind; Mode 1, or 4 where an arc starts.
bool forWritesAsItIs(const t_ImageBase& p) {
  int groupe = 0;
  int debutLigne = -1;  // first point of the line being read
  for (int i = 0; i < p.Count(); ++i) {
    const t_pointKov& q = p.get_point(i);
    const std::int32_t t = q.Tipe;
    const bool trace = t == kTipeTrace || t == kTipeArcTrace;
    const bool coupe = t == kTipeDecoupe || t == kTipeArcDecoupe;
    const bool arc = t == kTipeArcContour || t == kTipeArcTrace || t == kTipeArcDecoupe;
    int g = 0;
    if (t == kTipeContour || t == kTipeArcContour) g = 0;
    else if (t == kTipeMarque) g = 1;
    else if (trace || coupe) g = 2;
    else if (t == kTipeMarque2) g = 3;
    else return false;
    if (g < groupe || (g != 2 && debutLigne >= 0)) return false;
    groupe = g;
    if (g != 2) {
      if (q.Mode != kModeSimple && !(g == 0 && !arc && q.Mode == kModeDebutArc)) return false;
      continue;
    }
    if (debutLigne < 0) debutLigne = i;
    const bool traceDebut = p.get_point(debutLigne).Tipe == kTipeTrace || p.get_point(debutLigne).Tipe == kTipeArcTrace;
    if (trace != traceDebut) return false;
    if (q.Mode == kModeFinLigne) {
      if (trace && t != kTipeTrace) return false;
      debutLigne = -1;
    } else if (q.Mode != kModeSimple && !(q.Mode == kModeDebutArc && !arc)) {
      return false;
    }
  }
  return debutLigne < 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  const FuzzInput in(data, size);
  tripLectra(in.rest(), false, forWritesAsItIs);
  return 0;
}
