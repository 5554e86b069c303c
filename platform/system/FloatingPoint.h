#pragma once
// The floating-point settings of the program, described by the x87 control
// words that the stored settings and the callers of the exception switch
// know: 0x133F (every exception masked, extended precision, rounding to
// nearest) and 0x1332 (invalid operation, division by zero and overflow
// raise exceptions; denormal, underflow and precision stay masked).
//
// The program always computes with every exception masked and rounding to
// nearest: a division by zero gives an infinity or a NaN. An unmasked
// exception cannot become a C++ exception (the hardware would send SIGFPE and
// end the process), so switching exceptions on never unmasks anything here.
// Instead it holds the environment (feholdexcept: the environment is kept,
// the exception flags are cleared, everything stays masked) and the switched
// word is remembered; FloatingPointFaultRaised then tells whether one of the
// three exceptions would have been raised since. Switching off puts the held
// environment back (feupdateenv, so the flags raised meanwhile stay set).
//
// Like the environment itself, the word and the held environment belong to
// the calling thread.

#include <cstdint>

inline constexpr std::uint16_t kFPUAllMasked = 0x133F;
// The same settings with the reserved bit 6 set, as some libraries leave it.
inline constexpr std::uint16_t kFPUAllMaskedAlt = 0x137F;
inline constexpr std::uint16_t kFPUExceptionsActive = 0x1332;

// Start-up: the default environment (every exception masked, no flag set,
// rounding to nearest); the word becomes kFPUAllMasked and nothing is held.
void InitFloatingPoint();

// The calling thread's control word as last set through this unit;
// kFPUAllMasked until then.
std::uint16_t FloatingPointControlWord();

// true: when the word is kFPUAllMasked or kFPUAllMaskedAlt, it becomes
// kFPUExceptionsActive and the environment is held; any other word stays.
// false: when the word is neither of the masked words, it becomes
// kFPUAllMasked and the held environment is put back.
void ActivateFloatingPointExceptions(bool p_active);

// While the word is kFPUExceptionsActive: whether an invalid operation, a
// division by zero or an overflow happened since exceptions were switched
// on. Always false under a masked word.
bool FloatingPointFaultRaised();
