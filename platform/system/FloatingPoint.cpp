/*
 * Keeps, for each thread, a remembered control word beside the real floating-point environment,
 * and changes the two together as the exception switch goes on and off.
 */
#include "platform/system/FloatingPoint.h"

#include <cfenv>

namespace {

thread_local std::uint16_t controlWord = kFPUAllMasked;
thread_local std::fenv_t held;
thread_local bool holding = false;

constexpr int kActiveFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

bool allMasked(std::uint16_t word) { return word == kFPUAllMasked || word == kFPUAllMaskedAlt; }

}  // namespace

void InitFloatingPoint() {
  std::fesetenv(FE_DFL_ENV);
  std::fesetround(FE_TONEAREST);
  controlWord = kFPUAllMasked;
  holding = false;
}

std::uint16_t FloatingPointControlWord() { return controlWord; }

void ActivateFloatingPointExceptions(bool p_active) {
  if (p_active) {
    // A second switch-on returns here: holding again would overwrite the environment kept by the
    // first and clear the flags raised since.
    if (!allMasked(controlWord)) return;
    holding = std::feholdexcept(&held) == 0;
    controlWord = kFPUExceptionsActive;
    return;
  }
  if (allMasked(controlWord)) return;
  if (holding) std::feupdateenv(&held);
  holding = false;
  controlWord = kFPUAllMasked;
}

bool FloatingPointFaultRaised() {
  return controlWord == kFPUExceptionsActive && std::fetestexcept(kActiveFaults) != 0;
}
