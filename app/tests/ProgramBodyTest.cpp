#include "app/ProgramBody.h"

#include "platform/drawing/PictureFile.h"
#include "picking/window/UnitVEDirudev.h"
#include "platform/tests/TestSupport.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

void ensureApplication() {
  if (QApplication::instance() == nullptr) {
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
  }
}

// A user of their own: settings, registry and documents under the test's folder.
class ProgramBodyTest : public testsupport::WithTempFolder {
 protected:
  void SetUp() override { ensureApplication(); }

  testsupport::ScopedEnv home{"HOME", dir.string()};
  testsupport::ScopedEnv config{"XDG_CONFIG_HOME", (dir / "config").string()};
  testsupport::ScopedEnv documents{"XDG_DOCUMENTS_DIR", std::nullopt};
};

struct t_seen {
  std::string caption;
  std::string imageFile;
  int pictureWidth = 0;
  bool visible = false;
};

// Runs the program, records what its window shows, then closes it.
int runAndClose(const std::vector<std::string>& p_arguments, t_seen& p_seen) {
  return ProgramBody(p_arguments, [&p_seen](TFormVEDirudev& p_window) {
    p_seen.caption = p_window.windowTitle().toStdString();
    p_seen.imageFile = p_window.Controller().ImageFileName().string();
    p_seen.pictureWidth = p_window.Controller().LoadedBitmap().width();
    p_seen.visible = p_window.isVisible();
    QTimer::singleShot(50, &p_window, [&p_window] { p_window.close(); });
  });
}

}  // namespace

TEST_F(ProgramBodyTest, StartsWithTheEditionCaptionAndQuitsWhenTheWindowCloses) {
  t_seen seen;
  EXPECT_EQ(runAndClose({}, seen), 0);
  EXPECT_EQ(seen.caption, "Tavoreth-Vision - BrannvikSailsFR - v1.0");
  EXPECT_TRUE(seen.visible);
  EXPECT_TRUE(seen.imageFile.empty());
  // The configuration was written back at the end.
  EXPECT_TRUE(std::filesystem::exists(dir / "Documents" / "RUVazodo" / "cnfRUVazodo.xml"));
}

TEST_F(ProgramBodyTest, OpensThePictureNamedOnTheCommandLine) {
  const std::filesystem::path picture = dir / "sail.bmp";
  saveBmp(TBitmap32(12, 8, Color32(200, 100, 50)), picture);
  t_seen seen;
  EXPECT_EQ(runAndClose({picture.string()}, seen), 0);
  EXPECT_EQ(seen.imageFile, picture.string());
  EXPECT_EQ(seen.pictureWidth, 12);
  EXPECT_EQ(seen.caption, "Tavoreth-Vision - BrannvikSailsFR - v1.0 / " + picture.string());

  // A name of no file opens nothing, and says so rather than showing an
  // empty window.
  seen = {};
  QStringList messages;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&messages] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      messages.push_back(box->text());
      box->close();
    }
  });
  watcher.start(20);
  EXPECT_EQ(runAndClose({(dir / "missing.jpg").string()}, seen), 0);
  watcher.stop();
  EXPECT_TRUE(seen.imageFile.empty());
  EXPECT_EQ(messages, QStringList{QString::fromStdString("Error during file loading\n" + (dir / "missing.jpg").string() +
                                                         ": there is no such file")});
}
