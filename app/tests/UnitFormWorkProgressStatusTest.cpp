/*
 * Checks the progress dialog against its base class state, with a clock the test moves by hand,
 * and checks that the scoped installer swaps the dialog in and out. The dialog needs a
 * QApplication, so each test first makes sure that one exists.
 */
#include "app/UnitFormWorkProgressStatus.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>

#include <chrono>

namespace unit_form_work_progress_status_test {

void ensureApplication() {
  if (QApplication::instance() == nullptr) {
    // QApplication keeps references to argc and argv for its whole life, so they are static like
    // the application itself.
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
  }
}

TEST(TFormWorkProgressStatus, ShowsCaptionInfoBarAndRemainingTime) {
  ensureApplication();
  std::chrono::steady_clock::time_point maintenant{};
  TFormWorkProgressStatus form(nullptr, [&maintenant] { return maintenant; });
  // Before initialize, the widgets already show what the constructor copied from the base.
  EXPECT_EQ(form.windowTitle(), "FormWorkProgressStatus");
  EXPECT_EQ(form.StaticTextInfo()->text(), "--");
  EXPECT_EQ(form.size(), QSize(517, 130));
  EXPECT_EQ(form.StaticTextInfo()->pos(), QPoint(32, 13));
  EXPECT_EQ(form.ProgressBar()->geometry(), QRect(16, 47, 473, 17));
  EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);

  form.initialize(0, 20, "Principal curvature computation is in progress. Please wait...");
  form.setShowRemainingTime(true);
  form.Start();
  form.Show();
  // Only the clock read by the form moves; the test itself does not wait. The 13 seconds must pass
  // before the position is set and the remaining time is checked.
  maintenant += std::chrono::seconds(13);
  form.setPosition(5);
  form.setTextInfo("25% done");
  form.Refresh();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.windowTitle(), "Principal curvature computation is in progress. Please wait...");
  EXPECT_EQ(form.StaticTextInfo()->text(), "25% done");
  EXPECT_EQ(form.ProgressBar()->minimum(), 0);
  EXPECT_EQ(form.ProgressBar()->maximum(), 20);
  EXPECT_EQ(form.ProgressBar()->value(), 5);
  // 5 steps in 13 s: 15 to go take 39 s.
  EXPECT_EQ(form.StatusBar1()->currentMessage(), "Remaining Time :  39 secondes");
  EXPECT_TRUE(form.incr());
  EXPECT_EQ(form.ProgressBar()->value(), 6);
  form.Close();
  EXPECT_FALSE(form.isVisible());
}

TEST(TFormWorkProgressStatus, InstalledAsTheComputationsProgress) {
  ensureApplication();
  {
    ScopedQtWorkProgress installee;
    const auto progression = creerWorkProgressStatus();
    EXPECT_NE(dynamic_cast<TFormWorkProgressStatus*>(progression.get()), nullptr);
  }
  // With the installer gone, the same call no longer makes the dialog.
  const auto sansFenetre = creerWorkProgressStatus();
  EXPECT_EQ(dynamic_cast<TFormWorkProgressStatus*>(sansFenetre.get()), nullptr);
}

}  // namespace unit_form_work_progress_status_test
