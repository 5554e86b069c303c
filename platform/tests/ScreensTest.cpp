#include "platform/system/Screens.h"

#include <gtest/gtest.h>

#include <climits>

TEST(ScreensTest, DefaultIsOneFixedMonitorUntilOthersAreInstalled) {
  EXPECT_EQ(screens().monitors(), (std::vector<MonitorBounds>{{0, 0, 1920, 1080}}));
  const FixedScreens two({{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}});
  {
    const ScopedScreens scope(two);
    EXPECT_EQ(screens().monitors().size(), 2u);
    const FixedScreens one({{0, 0, 800, 600}});
    setScreens(&one);
    EXPECT_EQ(screens().monitors().front().width, 800);
  }
  // The scope puts back what was installed before it: the default.
  EXPECT_EQ(screens().monitors().front().width, 1920);
  EXPECT_EQ(FixedScreens(std::vector<MonitorBounds>{}).monitors(), FixedScreens().monitors());
}

TEST(ScreensTest, NearestMonitorHoldsThePointOrLiesClosest) {
  const FixedScreens desk({{0, 0, 1920, 1080}, {1920, -200, 1280, 1024}});
  const struct {
    int x, y;
    int expectedLeft;
  } cases[] = {
      {100, 100, 0},            // inside the first
      {1919, 500, 0},           // last column of the first
      {1920, 500, 1920},        // first column of the second
      {5000, 100, 1920},        // right of the second
      {-50, -300, 0},           // above left of the first
      {1900, -150, 1920},       // above the first, beside the second
      {INT_MIN, INT_MIN, 0},    // far away without overflow
      {INT_MAX, INT_MAX, 1920},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nearestMonitor(desk, c.x, c.y).left, c.expectedLeft) << c.x << ", " << c.y;
  }
}
