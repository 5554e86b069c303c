/*
 * Runs two web page requests and the splash window for the shell, all on the user-interface
 * thread. Each requester keeps at most one request alive: starting one stops its timer and drops
 * the previous request, then the timer polls until the request is over and passes the title, if
 * one came, to a title handler that decides what follows. A later version found this way is kept
 * as text until NewVersionClick hands it over, and the online page takes over when the updater
 * cannot be used. The splash is held through a QPointer, so a window destroyed elsewhere reads as
 * null.
 */
#include "picking/shell/UnitMainTavorethVision.h"

#include "picking/picture/FileLoadMessage.h"
#include "platform/system/Dialogs.h"
#include "settings/system/SystemTools.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTimer>

#include <exception>
#include <stdexcept>
#include <string>

namespace {

constexpr int kPagePollMs = 100;

// The owner is the timer's QObject parent and deletes it, so the classes hold plain pointers and
// release nothing. The timer comes back stopped and is started once per request.
QTimer* makePollTimer(QObject* p_owner) {
  auto* timer = new QTimer(p_owner);
  timer->setInterval(kPagePollMs);
  return timer;
}

}  // namespace

// --- TFormTavorethVisionOnline ------------------------------------------------------

TFormTavorethVisionOnline::TFormTavorethVisionOnline(t_TavorethVisionSettings p_settings, QObject* p_parent)
    : QObject(p_parent),
      f_openPage([](const std::string& p_address) { ShellExecuteAndWait(p_address, "", false); }),
      f_settings(std::move(p_settings)),
      f_poll(makePollTimer(this)) {
  connect(f_poll, &QTimer::timeout, this, [this] { pollPage(); });
}

TFormTavorethVisionOnline::~TFormTavorethVisionOnline() = default;

void TFormTavorethVisionOnline::Afficher(bool p_afficher, const std::string& p_caption) {
  f_caption = p_caption;
  f_address = OnlinePageAddress(f_settings.makerAddress, MakeAleaValue());
  f_afficher = p_afficher;
  // The old request goes before the new one is built: if the constructor throws, f_request stays
  // null and the timer stays stopped, so Loading() answers false.
  f_poll->stop();
  f_request.reset();
  try {
    f_request = std::make_unique<t_pageTitleRequest>(f_address);
  } catch (const std::exception&) {
    return;  // no usable address or no transfer: as if the page never came
  }
  f_poll->start();
}

void TFormTavorethVisionOnline::pollPage() {
  if (!f_request || !f_request->poll()) return;
  f_poll->stop();
  const std::optional<std::string> title = f_request->title();
  // Dropped before the handler runs, so Loading() is already false when f_openPage is called; the
  // title was copied out above for that reason.
  f_request.reset();
  if (title) WebBrowserQXOTitleChange(*title);
}

void TFormTavorethVisionOnline::WebBrowserQXOTitleChange(const std::string& p_title) {
  // Only the start of the title counts. The address is the one built by the latest Afficher, alea
  // value included.
  if (p_title.starts_with(kOnlineCaption) && f_afficher && f_openPage) f_openPage(f_address);
}

// --- TFormTavorethVision ----------------------------------------------------------

TFormTavorethVision::TFormTavorethVision(t_TavorethVisionSettings p_settings, TFormTavorethVisionOnline& p_online)
    : f_settings(std::move(p_settings)), f_online(p_online), f_versionPoll(makePollTimer(this)) {
  setWindowTitle(QString::fromUtf8(kMainCaption.data(), static_cast<int>(kMainCaption.size())));
  connect(f_versionPoll, &QTimer::timeout, this, [this] { pollVersion(); });
}

TFormTavorethVision::~TFormTavorethVision() {
  // The callback captures this window, and the splash may live longer, so the link is cut here.
  if (f_FormSplash) f_FormSplash->f_OnDestroySplash = nullptr;
}

void TFormTavorethVision::Initialise(const std::vector<std::string>& p_arguments,
                                     const std::function<bool(const std::filesystem::path&)>& p_loadImage) {
  if (p_arguments.empty() || p_arguments.front().empty() || !p_loadImage) return;
  const std::optional<std::filesystem::path> picture = CommandLinePicture(p_arguments);
  if (!picture) {
    // Said rather than ignored: a window without the picture asked for
    // looks like a program that failed silently.
    dialogs().showMessage(FileLoadErrorText(p_arguments.front(), "there is no such file"));
    return;
  }
  std::string failure;
  try {
    if (!p_loadImage(*picture)) failure = FileLoadErrorText(*picture, "the picture was not opened");
  } catch (const std::exception& e) {
    const std::string what = e.what();
    // A text that already opens with the study message is shown as it stands; any other is wrapped
    // together with the picture's path.
    failure = what.starts_with(kStudyLoadErrorMessage) ? what : FileLoadErrorText(*picture, what);
  }
  if (!failure.empty()) dialogs().showMessage(failure);
}

void TFormTavorethVision::LaunchTracer() {
  // Calling this again abandons a check still under way; its title never reaches the handler.
  f_versionPoll->stop();
  f_versionCheck.reset();
  try {
    f_versionCheck = std::make_unique<t_LatestVersionCheck>(f_settings);
  } catch (const std::exception&) {
    return;  // no usable maker address: no check, as without a connection
  }
  f_versionPoll->start();
}

void TFormTavorethVision::pollVersion() {
  if (!f_versionCheck || !f_versionCheck->poll()) return;
  // OnNewVersionAvailable may run inside this timer call. With the timer stopped and the check
  // dropped first, an event loop opened there cannot poll the same check again.
  f_versionPoll->stop();
  const std::optional<std::string> title = f_versionCheck->request().title();
  f_versionCheck.reset();
  if (title) WebBrowserVersionTitleChange(*title);
}

void TFormTavorethVision::WebBrowserVersionTitleChange(const std::string& p_title) {
  const t_versionTitle version = ReadVersionTitle(p_title);
  if (!version.recognised) return;
  // The dot is added for every recognised title, later version or not: two answers give
  // "Tavoreth-Vision..".
  setWindowTitle(windowTitle() + QStringLiteral("."));
  if (!version.newerVersion) return;
  f_dateLatestVersion = *version.newerVersion;
  if (OnNewVersionAvailable) OnNewVersionAvailable();
}

void TFormTavorethVision::NewVersionClick() {
  t_updaterHandOver handOver;
  handOver.executable = QCoreApplication::applicationFilePath().toStdString();
  handOver.documentsFolder = GetSpecialFolderPath(5);
  handOver.updaterFolder = f_settings.updaterFolder;
  handOver.installerAddress = f_settings.installerAddress;
  handOver.latestVersion = f_dateLatestVersion;
  t_handOverResult result;
  try {
    result = RunUpdaterHandOver(handOver);
  } catch (const std::invalid_argument& e) {
    result.message = e.what();  // no absolute path of our own program
  }
  switch (result.status) {
    case t_handOverStatus::Started:
      return;
    case t_handOverStatus::UpdaterMissing:
    case t_handOverStatus::UpdaterRefused:
      // Missing and refused are treated alike: the online page is asked for and result.message is
      // not shown.
      AfficherQXVO(true);
      return;
    case t_handOverStatus::Failed:
      dialogs().showMessage(result.message);
      return;
  }
}

void TFormTavorethVision::AfficherQXVO(bool p_afficher) {
  std::uint32_t flags = 0;
  if (IsInternetConnected(flags)) f_online.Afficher(p_afficher, windowTitle().toStdString());
}

void TFormTavorethVision::CreateSplash() {
  TFormSplashRUVazodo* splash = TFormSplashRUVazodo::Create(f_mainWindow);
  splash->LabelVersion->setText(QStringLiteral("Tavoreth-Vision ") +
                                QString::fromUtf8(kVersion.data(), static_cast<int>(kVersion.size())));
  splash->LabelDate->setText(QString::fromUtf8(kDisplayDate.data(), static_cast<int>(kDisplayDate.size())));
  f_FormSplash = splash;
}

void TFormTavorethVision::ShowSplash() {
  CreateSplash();
  // Only the splash still remembered may clear the memory when it goes.
  f_FormSplash->f_OnDestroySplash = [this, splash = f_FormSplash.data()] {
    // The captured pointer is only compared, never followed, so it does not matter that its window
    // is going away.
    if (f_FormSplash.data() == splash) OnAutoKillSplash();
  };
  f_FormSplash->ShowSplash();
  // Paints at once instead of waiting for the event loop, so the splash shows even if long
  // start-up work follows.
  f_FormSplash->repaint();
}

void TFormTavorethVision::OnAutoKillSplash() { f_FormSplash = nullptr; }

void TFormTavorethVision::KillSplash() {
  if (f_FormSplash) {
    // Cut before closing, so that closing does not call back into OnAutoKillSplash.
    f_FormSplash->f_OnDestroySplash = nullptr;
    f_FormSplash->CloseSplash();
  }
  f_FormSplash = nullptr;
}

void TFormTavorethVision::ShowAbout() {
  if (!f_FormSplash) {
    CreateSplash();
    const QPointer<TFormSplashRUVazodo> about = f_FormSplash;
    about->ShowAbout();
    // The window may have been destroyed while ShowAbout() ran; the QPointer then reads null and
    // there is nothing left to close.
    if (about) about->CloseSplash();
  }
  f_FormSplash = nullptr;
}
