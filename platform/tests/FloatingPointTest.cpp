#include "platform/system/FloatingPoint.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

namespace {

// Kept out of the compiler's reach, so the operations happen at run time.
volatile float zero = 0.0f;
volatile float huge = 3e38f;

TEST(FloatingPoint, MaskedComputationsGiveInfinitiesAndNaNs) {
  InitFloatingPoint();
  EXPECT_EQ(FloatingPointControlWord(), kFPUAllMasked);
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
  EXPECT_TRUE(std::isinf(1.0f / zero));
  EXPECT_TRUE(std::isnan(zero / zero));
  // Under a masked word nothing counts as a fault.
  EXPECT_FALSE(FloatingPointFaultRaised());
}

TEST(FloatingPoint, ActiveExceptionsReportFaultsSinceTheyWereSwitchedOn) {
  InitFloatingPoint();
  volatile float before = 1.0f / zero;  // raised before: not counted
  (void)before;
  ActivateFloatingPointExceptions(true);
  EXPECT_EQ(FloatingPointControlWord(), kFPUExceptionsActive);
  EXPECT_FALSE(FloatingPointFaultRaised());

  volatile float fine = 1.0f / 3.0f;  // precision loss stays masked
  (void)fine;
  EXPECT_FALSE(FloatingPointFaultRaised());

  struct Case {
    const char* name;
    float (*operation)();
  };
  const Case cases[] = {
      {"division by zero", [] { return 1.0f / zero; }},
      {"invalid operation", [] { return zero / zero; }},
      {"overflow", [] { return huge * huge; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivateFloatingPointExceptions(false);
    ActivateFloatingPointExceptions(true);
    volatile float result = c.operation();
    EXPECT_FALSE(std::isfinite(result));  // still no trap: the program goes on
    EXPECT_TRUE(FloatingPointFaultRaised());
  }

  // Switching on again while active keeps the word and the faults seen.
  ActivateFloatingPointExceptions(true);
  EXPECT_EQ(FloatingPointControlWord(), kFPUExceptionsActive);
  EXPECT_TRUE(FloatingPointFaultRaised());

  ActivateFloatingPointExceptions(false);
  EXPECT_EQ(FloatingPointControlWord(), kFPUAllMasked);
  EXPECT_FALSE(FloatingPointFaultRaised());
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
}

}  // namespace
