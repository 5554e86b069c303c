#pragma once
// The mould the surface benchmarks share: a mainsail 12 high, the chord
// narrowing from 5.3 to 1.8 upwards, a camber of 12 % of the chord at
// mid-chord.

#include "surface/tests/PatchesEssai.h"

namespace banc {

inline essai::D3 voile(double S, double T) {
  const double corde = 5 * (1 - 0.7 * S) + 0.3;
  return {T * corde, 12 * S, 0.12 * corde * 4 * T * (1 - T)};
}

}  // namespace banc
