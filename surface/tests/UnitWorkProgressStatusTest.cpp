/*
 * Checks the progress object: its position within a range, its texts, its estimate of the
 * remaining time, and the maker that supplies such objects to computations. Time comes from a
 * clock passed to the constructor, so the tests move it by hand and get exact texts. The estimate
 * needs initialize, then setShowRemainingTime and Start, before setPosition can write it to the
 * status text.
 */
#include "surface/ports/UnitWorkProgressStatus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;
using Instant = std::chrono::steady_clock::time_point;

// A clock that only moves when the test moves it.
struct HorlogeManuelle {
  Instant maintenant{};
  t_WorkProgressStatus::t_horloge horloge() {
    // The function refers back to this object, so the clock has to outlive the progress object
    // that reads it; the tests declare it first.
    return [this] { return maintenant; };
  }
};

// Minutes are counted within the hour, so 62 minutes read as 2. The minutes part is dropped at 40
// s, while the seconds part stays even at 0.
TEST(t_WorkProgressStatus, RemainingTimeTexts) {
  struct Cas {
    const char* quoi;
    std::chrono::milliseconds restant;
    const char* texte;
  };
  const Cas cas[] = {
      {"65 s", 65s, "Remaining Time :  1 minutes 5 secondes"},
      {"40 s: no minutes part", 40s, "Remaining Time :  40 secondes"},
      {"1 h 2 min: the hour is not shown", 1h + 2min, "Remaining Time :  2 minutes 0 secondes"},
      {"under a second", 999ms, "Remaining Time :  0 secondes"},
      {"59.9 s: seconds are cut, not rounded", 59900ms, "Remaining Time :  59 secondes"},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(texteTempsRestant(c.restant), c.texte) << c.quoi;
  }
}

TEST(t_WorkProgressStatus, PositionEstimatesTheRemainingTimeAtThePaceSinceStart) {
  HorlogeManuelle h;
  t_WorkProgressStatus p(h.horloge());
  p.initialize(10, 110, "Work");
  p.setShowRemainingTime(true);
  p.Start();
  h.maintenant += 13s;
  // 10 of 100 steps in 13 s: 90 steps to go take 117 s.
  p.setPosition(20);
  EXPECT_EQ(p.position(), 20);
  EXPECT_EQ(p.statusText(), "Remaining Time :  1 minutes 57 secondes");
  // 50 of 100 steps in 40 s: 40 s to go.
  h.maintenant += 27s;
  // The pace is the average since Start, not that of the last step: 40 steps in the latest 27 s
  // alone would give about 34 s for the 50 still to go.
  p.setPosition(60);
  EXPECT_EQ(p.statusText(), "Remaining Time :  40 secondes");
  // Back at the minimum no step is done: the line keeps what it showed.
  p.setPosition(10);
  EXPECT_EQ(p.position(), 10);
  EXPECT_EQ(p.statusText(), "Remaining Time :  40 secondes");
  // Outside the range: ignored.
  for (int hors : {9, 111}) {
    // A position outside the range is dropped, not moved to the nearest limit.
    p.setPosition(hors);
    EXPECT_EQ(p.position(), 10) << hors;
  }
}

TEST(t_WorkProgressStatus, MinimumPositionOrEstimateOffShowsNoTime) {
  HorlogeManuelle h;
  t_WorkProgressStatus p(h.horloge());
  p.initialize(0, 10, "Work");
  p.setShowRemainingTime(true);
  p.Start();
  h.maintenant += 5s;
  // With no step done there is no pace to work from, so the text stays empty even though 5 s have
  // passed.
  p.setPosition(0);
  EXPECT_EQ(p.statusText(), "");

  // setShowRemainingTime is not called here: the estimate is off by default.
  t_WorkProgressStatus sansEstimation(h.horloge());
  sansEstimation.initialize(0, 10, "Work");
  sansEstimation.Start();
  h.maintenant += 5s;
  sansEstimation.setPosition(5);
  EXPECT_EQ(sansEstimation.position(), 5);
  EXPECT_EQ(sansEstimation.statusText(), "");
}

TEST(t_WorkProgressStatus, StepsStopAtTheMaximumAndAtZero) {
  t_WorkProgressStatus p;
  EXPECT_EQ(p.title(), "FormWorkProgressStatus");
  EXPECT_EQ(p.textInfo(), "--");
  p.initialize(0, 2, "Steps");
  EXPECT_EQ(p.title(), "Steps");
  // initialize puts the position at the minimum, so two steps reach the maximum of 2.
  EXPECT_TRUE(p.incr());
  EXPECT_TRUE(p.incr());
  EXPECT_EQ(p.position(), 2);
  EXPECT_FALSE(p.incr()) << "at the maximum";
  EXPECT_EQ(p.position(), 2);
  EXPECT_TRUE(p.decr());
  EXPECT_TRUE(p.decr());
  EXPECT_EQ(p.position(), 0);
  EXPECT_FALSE(p.decr()) << "at 0";
  EXPECT_EQ(p.position(), 0);

  // A range reaching below 0 still stops at 0 on the way down.
  p.initialize(-3, 3, "Around zero");
  p.setPosition(1);
  EXPECT_TRUE(p.decr());
  EXPECT_FALSE(p.decr());
  EXPECT_EQ(p.position(), 0);
  // Above zero the minimum holds the bar.
  p.initialize(5, 8, "Above zero");
  // The lower stop is the greater of 0 and the minimum, here 5.
  EXPECT_FALSE(p.decr());
  EXPECT_EQ(p.position(), 5);
}

TEST(t_WorkProgressStatus, LimitsKeepThePositionInside) {
  t_WorkProgressStatus p;
  p.initialize(0, 10, "Limits");
  p.setPosition(8);
  // Lowering the maximum below the position pulls it down from 8 to 5, whereas setMin(3) leaves
  // the 5 alone.
  p.setMax(5);
  EXPECT_EQ(p.position(), 5);
  p.setMin(3);
  p.setPosition(2);
  EXPECT_EQ(p.position(), 5);
  p.setPosition(3);
  EXPECT_EQ(p.position(), 3);
  p.setTitle("Other");
  p.setTextInfo("50% done");
  EXPECT_EQ(p.title(), "Other");
  EXPECT_EQ(p.textInfo(), "50% done");
}

TEST(t_WorkProgressStatus, ComputationsGetTheInstalledWindowOrAWindowlessOne) {
  EXPECT_NE(creerWorkProgressStatus(), nullptr);
  int faites = 0;
  {
    // The maker counts its calls through a reference to faites, which is declared outside the
    // scope and so outlives it. A count still at 1 after the block shows that the later call did
    // not go through this maker.
    ScopedWorkProgressFactory installee([&faites] {
      ++faites;
      return std::make_unique<t_WorkProgressStatus>();
    });
    EXPECT_NE(creerWorkProgressStatus(), nullptr);
    EXPECT_EQ(faites, 1);
  }
  EXPECT_NE(creerWorkProgressStatus(), nullptr);
  EXPECT_EQ(faites, 1) << "the previous maker is back after the scope";
}

}  // namespace
