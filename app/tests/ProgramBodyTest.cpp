#include "app/ProgramBody.h"

#include "platform/drawing/PictureFile.h"
#include "picking/window/UnitVEDirudev.h"
#include "platform/tests/TestSupport.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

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

// Closes every message box and file dialog the program shows and keeps the
// box's text and the folder the dialog starts in.
class MessageWatcher {
 public:
  MessageWatcher() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        texts.push_back(box->text().toStdString());
        box->close();
      } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        folders.push_back(dialog->directory().absolutePath().toStdString());
        dialog->reject();
      }
    });
    timer_.start(20);
  }
  std::vector<std::string> texts;
  std::vector<std::string> folders;

 private:
  QTimer timer_;
};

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
  MessageWatcher watcher;
  EXPECT_EQ(runAndClose({(dir / "missing.jpg").string()}, seen), 0);
  EXPECT_TRUE(seen.imageFile.empty());
  EXPECT_EQ(watcher.texts, std::vector<std::string>{"Error during file loading\n" + (dir / "missing.jpg").string() +
                                                    ": there is no such file"});
}

TEST_F(ProgramBodyTest, APictureNamedFromItsOwnFolderKeepsItsStudyBesideIt) {
  // Started as the README shows it: from the photograph's folder, with its
  // bare name. The first Save starts beside it, and the saved study opens
  // with the photograph next time.
  const std::filesystem::path photos = dir / "photos";
  std::filesystem::create_directories(photos);
  saveBmp(TBitmap32(12, 8, Color32(200, 100, 50)), photos / "sail.bmp");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(photos);
  MessageWatcher watcher;
  t_seen seen;
  const int code = ProgramBody({"sail.bmp"}, [&seen](TFormVEDirudev& p_window) {
    seen.imageFile = p_window.Controller().ImageFileName().string();
    QTimer::singleShot(0, &p_window, [&p_window] {
      p_window.Controller().TBXItemSaveStudyClick();
      p_window.Controller().TBXItemLoadStudyClick();
      p_window.Controller().TBXItemLoadImageClick();
      p_window.close();
    });
  });
  std::filesystem::current_path(before);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(seen.imageFile, (photos / "sail.bmp").string());
  EXPECT_EQ(watcher.folders, std::vector<std::string>(3, photos.string()));
  EXPECT_TRUE(watcher.texts.empty()) << watcher.texts.front();
}

TEST_F(ProgramBodyTest, ExcelExportLooksForAWorkbookAmongTheDocumentsAndMakesANewOneBesideThePhotograph) {
  const std::filesystem::path photos = dir / "photos";
  std::filesystem::create_directories(photos);
  saveBmp(TBitmap32(12, 8, Color32(200, 100, 50)), photos / "sail.bmp");
  MessageWatcher watcher;
  const int code = ProgramBody({(photos / "sail.bmp").string()}, [](TFormVEDirudev& p_window) {
    QTimer::singleShot(0, &p_window, [&p_window] {
      p_window.Controller().TBXItemExcelOneSailClick();
      p_window.close();
    });
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(watcher.folders, (std::vector<std::string>{(dir / "Documents").string(), photos.string()}));
  EXPECT_TRUE(watcher.texts.empty()) << watcher.texts.front();
}

TEST_F(ProgramBodyTest, AKeyTreeThatCannotBeReadIsToldOnceAtStartWithItsFileAndReason) {
  // No read permission (mode 000), as a user without privileges: the start
  // says which file and why, once; what fails to save at the end names the
  // file and the reason too; the file is never written over.
  const std::filesystem::path tree = dir / "config" / "RUVazodo" / "HKEY_CURRENT_USER.xml";
  const std::string bytes = "<?xml version=\"1.0\"?>\n<Registry/>\n";
  testsupport::writeAll(tree, bytes);
  std::filesystem::permissions(tree, std::filesystem::perms::none);
  MessageWatcher watcher;
  {
    testsupport::ScopedUnprivileged nobody(dir);
    t_seen seen;
    EXPECT_EQ(runAndClose({}, seen), 0);
  }
  const std::string startText = "The registry file " + tree.string() +
                                " could not be used: it cannot be read: Permission denied. The settings stored there "
                                "are not used, and nothing will be written over it.";
  ASSERT_FALSE(watcher.texts.empty());
  EXPECT_EQ(watcher.texts.front(), startText);
  for (std::size_t i = 1; i < watcher.texts.size(); ++i) {
    SCOPED_TRACE(watcher.texts[i]);
    EXPECT_NE(watcher.texts[i], startText);
    EXPECT_NE(watcher.texts[i].find(tree.string()), std::string::npos);
    EXPECT_NE(watcher.texts[i].find("Permission denied"), std::string::npos);
  }
  EXPECT_EQ(std::filesystem::status(tree).permissions(), std::filesystem::perms::none);
  std::filesystem::permissions(tree, std::filesystem::perms::owner_read);
  EXPECT_EQ(testsupport::readAll(tree), bytes);
}
