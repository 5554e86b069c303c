/*
 * Checks the shared message pump and the terminating flag; each test puts back what it set, so
 * that the next one starts with no pump and a cleared flag.
 */
#include "platform/system/MessagePump.h"

#include <gtest/gtest.h>

TEST(MessagePumpTest, RunsTheInstalledPumpAndNothingOtherwise) {
  processPendingMessages();  // nothing installed: no effect, no failure
  int runs = 0;
  setMessagePump([&runs] { ++runs; });
  processPendingMessages();
  processPendingMessages();
  EXPECT_EQ(runs, 2);
  // The pump refers to the local runs, so it must be uninstalled before this test returns.
  setMessagePump({});
  processPendingMessages();
  EXPECT_EQ(runs, 2);
}

TEST(MessagePumpTest, APumpMayReplaceItselfWhileRunning) {
  int runs = 0;
  setMessagePump([&runs] {
    setMessagePump({});  // destroys the installed function while it runs
    ++runs;
  });
  processPendingMessages();
  processPendingMessages();
  EXPECT_EQ(runs, 1);
}

TEST(MessagePumpTest, TerminatingFlag) {
  EXPECT_FALSE(applicationTerminating());
  setApplicationTerminating(true);
  EXPECT_TRUE(applicationTerminating());
  setApplicationTerminating(false);
  EXPECT_FALSE(applicationTerminating());
}
