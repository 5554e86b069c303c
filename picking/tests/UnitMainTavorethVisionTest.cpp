/*
 * Runs the main window, its splash and the online page under a real Qt application, with the
 * outside world replaced: a loopback server supplies the web pages, scripted dialogs collect
 * messages, and lambdas take the place of the browser and the picture loader. Timers, page loads
 * and deferred deletions take effect only when events are processed, so the tests pump the event
 * queue through the helpers below before they check such results.
 */
#include "picking/shell/UnitMainTavorethVision.h"

#include "picking/tests/GraphicEditor32TestSupport.h"
#include "picking/tests/UnitMainTavorethVisionTestServer.h"
#include "platform/system/Dialogs.h"
#include "platform/tests/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

using namespace std::chrono_literals;
using main_tavoreth_vision_test::pageWithTitle;
using main_tavoreth_vision_test::t_loopbackServer;

// Sends a press without a release, so the windows have to react to the press. sendEvent returns
// after the handlers have run, and the effect can be checked at once.
void clickOn(QWidget* widget) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
}

// deleteLater() only posts an event, which a plain processEvents() call may leave waiting. Naming
// the event type delivers it now, for all objects.
void runDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Runs window events until done() or about five seconds.
template <class Done>
bool processEventsUntil(Done done) {
  for (int i = 0; i < 250 && !done(); ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(20ms);
  }
  // Asked once more so that a result from the last of the 250 rounds still counts.
  return done();
}

class MainTavorethVisionTest : public ::testing::Test {
 protected:
  void SetUp() override { demarrerApplicationQt(); }

  // Must stay above online, because members are initialised in the order of declaration and online
  // is built from settings.
  t_TavorethVisionSettings settings;
  TFormTavorethVisionOnline online{settings};
};

}  // namespace

TEST_F(MainTavorethVisionTest, ALaterVersionIsRememberedAndAnnounced) {
  TFormTavorethVision main(settings, online);
  int announced = 0;
  main.OnNewVersionAvailable = [&] { ++announced; };
  EXPECT_EQ(main.windowTitle(), "Tavoreth-Vision");

  main.WebBrowserVersionTitleChange("Error 404");
  main.WebBrowserVersionTitleChange("Tavoreth-Vision Online 20 / November / 2012");
  EXPECT_EQ(announced, 0);
  EXPECT_EQ(main.dateLatestVersion(), "");
  // One dot after two titles without news, two dots after the later version: the caption shows how
  // far the check has come.
  EXPECT_EQ(main.windowTitle(), "Tavoreth-Vision.");

  main.WebBrowserVersionTitleChange("Tavoreth-Vision Online 15 / March / 2013");
  EXPECT_EQ(announced, 1);
  EXPECT_EQ(main.dateLatestVersion(), "15 / March / 2013");
  EXPECT_EQ(main.windowTitle(), "Tavoreth-Vision..");
}

TEST_F(MainTavorethVisionTest, TheVersionCheckRunsOnTheWindowsTimer) {
  // Keeps requests to the loopback server away from a proxy set in the environment.
  testsupport::ScopedEnv noProxy("no_proxy", "*");
  t_loopbackServer server(pageWithTitle("Tavoreth-Vision Online 15 / March / 2013"));
  // Set before the window is built, so that it is constructed with the server's address.
  settings.makerAddress = server.address();
  TFormTavorethVision main(settings, online);
  int announced = 0;
  main.OnNewVersionAvailable = [&] { ++announced; };

  main.LaunchTracer();
  EXPECT_TRUE(processEventsUntil([&] { return announced > 0; }));
  EXPECT_EQ(main.dateLatestVersion(), "15 / March / 2013");
}

TEST_F(MainTavorethVisionTest, TheOnlinePageOpensInTheBrowserOnlyWhenItIsThePageAndShowingWasAsked) {
  testsupport::ScopedEnv noProxy("no_proxy", "*");
  struct t_case { std::string title; bool afficher; bool opened; };
  // The page opens only when both conditions hold. The second case has the right title but showing
  // was not asked; the third asks but gets another page's title.
  for (const t_case& c : {t_case{"Tavoreth-Vision Online", true, true}, t_case{"Tavoreth-Vision Online", false, false},
                          t_case{"Proxy error", true, false}}) {
    t_loopbackServer server(pageWithTitle(c.title));
    settings.makerAddress = server.address();
    TFormTavorethVisionOnline page(settings);
    std::vector<std::string> opened;
    page.f_openPage = [&](const std::string& address) { opened.push_back(address); };

    page.Afficher(c.afficher, "Tavoreth-Vision.");
    EXPECT_EQ(page.Caption(), "Tavoreth-Vision.");
    // The alea value changes from one address to the next, so only the part before it can be
    // compared with fixed text.
    EXPECT_TRUE(page.Address().starts_with(server.address() + "TavorethVisionOnline.php?alea="));
    // An empty list means something only once loading is over; before that the page might still
    // open.
    ASSERT_TRUE(processEventsUntil([&] { return !page.Loading(); }));
    if (c.opened) {
      ASSERT_EQ(opened.size(), 1u) << c.title;
      EXPECT_EQ(opened[0], page.Address());
    } else {
      EXPECT_TRUE(opened.empty()) << c.title;
    }
  }
}

TEST_F(MainTavorethVisionTest, TheSplashHidesOnAClickAndIsFreedByItsTimer) {
  TFormTavorethVision main(settings, online);
  main.ShowSplash();
  // QPointer turns null when its object is destroyed, which lets the test see the moment of
  // freeing.
  QPointer<TFormSplashRUVazodo> splash = main.FormSplash();
  ASSERT_TRUE(splash);
  EXPECT_TRUE(splash->isVisible());
  EXPECT_EQ(splash->LabelVersion->text(), "Tavoreth-Vision v1.0");
  EXPECT_EQ(splash->LabelDate->text(), "20 / November / 2012");
  EXPECT_EQ(splash->ImageSplashOstrel->size(), QSize(400, 134));
  EXPECT_TRUE(splash->TimerClose->isActive());
  EXPECT_EQ(splash->TimerClose->interval(), 2000);

  // A click merely hides the splash: the object lives on and the main window still refers to it
  // until the timer runs.
  clickOn(splash->ImageSplashOstrel);
  ASSERT_TRUE(splash);
  EXPECT_FALSE(splash->isVisible());
  EXPECT_EQ(main.FormSplash(), splash.data());

  // Called directly to save waiting the two seconds.
  splash->TimerCloseTimer();
  runDeferredDeletes();
  EXPECT_FALSE(splash);
  EXPECT_EQ(main.FormSplash(), nullptr);
}

TEST_F(MainTavorethVisionTest, KillSplashFreesTheSplashAtOnce) {
  TFormTavorethVision main(settings, online);
  main.ShowSplash();
  QPointer<TFormSplashRUVazodo> splash = main.FormSplash();
  main.KillSplash();
  // The main window drops its pointer at once, while the object itself goes with the deferred
  // deletions.
  EXPECT_EQ(main.FormSplash(), nullptr);
  runDeferredDeletes();
  EXPECT_FALSE(splash);
  main.KillSplash();  // nothing left to kill
}

TEST_F(MainTavorethVisionTest, TheAboutBoxIsModalAndClosesOnAClick) {
  TFormTavorethVision main(settings, online);
  QString version;
  // Queued beforehand because ShowAbout() blocks in its own event loop; the timer fires inside
  // that loop, and the click there lets the call return.
  QTimer::singleShot(0, [&] {
    auto* about = dynamic_cast<TFormSplashRUVazodo*>(QApplication::activeModalWidget());
    if (about == nullptr) return;
    version = about->LabelVersion->text();
    EXPECT_FALSE(about->TimerClose->isActive());
    clickOn(about->ImageSplashOstrel);
  });
  main.ShowAbout();
  // version stays empty if the lambda found no about box, so this also proves that one was open.
  EXPECT_EQ(version, "Tavoreth-Vision v1.0");
  EXPECT_EQ(main.FormSplash(), nullptr);
  runDeferredDeletes();

  // While the splash shows, "About" opens nothing and forgets the splash,
  // which its timer still frees.
  main.ShowSplash();
  QPointer<TFormSplashRUVazodo> splash = main.FormSplash();
  main.ShowAbout();
  EXPECT_EQ(main.FormSplash(), nullptr);
  ASSERT_TRUE(splash);
  splash->TimerCloseTimer();
  runDeferredDeletes();
  EXPECT_FALSE(splash);
}

TEST_F(MainTavorethVisionTest, TheCommandLinePictureOpensAndAFailedLoadIsReported) {
  testsupport::TempFolder folder;
  const std::filesystem::path picture = folder.path() / "sail.jpg";
  std::ofstream(picture) << "jpeg";
  TFormTavorethVision main(settings, online);
  // Collects the messages that Initialise() would show. It is declared before ScopedDialogs, so it
  // outlives the object that refers to it.
  ScriptedDialogs answers;
  ScopedDialogs installed(answers);
  std::vector<std::filesystem::path> loaded;

  main.Initialise({picture.string()}, [&](const std::filesystem::path& p) {
    loaded.push_back(p);
    return true;
  });
  ASSERT_EQ(loaded, std::vector<std::filesystem::path>{picture});
  EXPECT_TRUE(answers.calls().empty());
  main.Initialise({}, [&](const std::filesystem::path& p) {
    loaded.push_back(p);
    return true;
  });
  EXPECT_TRUE(answers.calls().empty()) << "no argument, nothing to say";

  // Each failure keeps the first line and says which file and why.
  const std::string missing = (folder.path() / "missing.jpg").string();
  // The file is checked before the loader is called, so loaded keeps its single entry.
  main.Initialise({missing}, [&](const std::filesystem::path& p) {
    loaded.push_back(p);
    return true;
  });
  main.Initialise({picture.string()}, [](const std::filesystem::path&) { return false; });
  main.Initialise({picture.string()}, [](const std::filesystem::path&) -> bool { throw std::runtime_error("bad"); });
  // This text already starts with the usual first line, so it is shown as it is; "bad" above gets
  // that line and the path put in front.
  main.Initialise({picture.string()}, [](const std::filesystem::path&) -> bool {
    throw std::runtime_error("Error during file loading\nsail.jpg: JPEG data ended early");
  });
  EXPECT_EQ(loaded.size(), 1u);
  std::vector<std::string> shown;
  for (const ScriptedDialogs::Call& call : answers.calls()) shown.push_back(call.text);
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "Error during file loading\n" + missing + ": there is no such file",
                       "Error during file loading\n" + picture.string() + ": the picture was not opened",
                       "Error during file loading\n" + picture.string() + ": bad",
                       "Error during file loading\nsail.jpg: JPEG data ended early",
                   }));
}
