#pragma once
// The offscreen GUI application that tests drawing text or showing windows
// need: made on first use, ended before the test program exits. Header
// only, for the test programs that link Qt Widgets.

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

class QtApplicationEnvironment final : public ::testing::Environment {
 public:
  void TearDown() override { app_.reset(); }
  static void start() {
    if (QCoreApplication::instance() != nullptr) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "sail_tests";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
  }

 private:
  static inline std::unique_ptr<QApplication> app_;
};

inline ::testing::Environment* const kQtApplicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

}  // namespace testsupport

// Starts the offscreen GUI application when none runs yet.
inline void demarrerApplicationQt() { testsupport::QtApplicationEnvironment::start(); }
