#pragma once
// The program shell's windows: the hidden main window TFormTavorethVision
// (version check, hand-over to the updater, splash and about box, the
// command-line picture) and the online page TFormTavorethVisionOnline.
//
// Both read web pages without blocking: a request (UnitMainTavorethVisionWeb)
// is moved on by a 100 ms timer of the user-interface thread and ends within
// its time limit; nothing happens when no page arrives. The maker's online
// page is shown in the user's browser once its title proves it is the page.
//
// The program body creates the picking window, then these two, and wires
// the picking window's requests to TFormTavorethVision's operations.

#include "picking/shell/UnitMainTavorethVisionLogic.h"
#include "picking/shell/UnitMainTavorethVisionSplash.h"
#include "picking/shell/UnitMainTavorethVisionWeb.h"

#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTimer;

class TFormTavorethVisionOnline : public QObject {
 public:
  explicit TFormTavorethVisionOnline(t_TavorethVisionSettings p_settings, QObject* p_parent = nullptr);
  ~TFormTavorethVisionOnline() override;

  // Asks for the maker's online page (a fresh alea value each time); when it
  // arrives, it is opened in the browser if p_afficher. A maker address that
  // is no web address asks for nothing.
  void Afficher(bool p_afficher, const std::string& p_caption);
  // The page's title arrived: opens the page when it is the online page and
  // showing was asked.
  void WebBrowserQXOTitleChange(const std::string& p_title);

  const std::string& Caption() const { return f_caption; }
  const std::string& Address() const { return f_address; }
  // A page was asked for and has not come yet.
  bool Loading() const { return f_request != nullptr; }
  bool f_afficher = false;
  // Opens an address in the user's browser (xdg-open by default).
  std::function<void(const std::string& p_address)> f_openPage;

 private:
  void pollPage();

  t_TavorethVisionSettings f_settings;
  std::string f_caption;
  std::string f_address;
  std::unique_ptr<t_pageTitleRequest> f_request;
  QTimer* f_poll;
};

// Never shown; caption "Tavoreth-Vision", which gains a "." each time the
// version page answers.
class TFormTavorethVision : public QWidget {
 public:
  // p_online must outlive this window.
  TFormTavorethVision(t_TavorethVisionSettings p_settings, TFormTavorethVisionOnline& p_online);
  ~TFormTavorethVision() override;

  // --- Wiring by the program body ---
  QWidget* f_mainWindow = nullptr;  // the picking window, for centring the splash; not owned
  // Makes the picking window's "New version available..." visible.
  std::function<void()> OnNewVersionAvailable;

  // Opens the picture named by the first command-line argument (the
  // program's name not included) through p_loadImage when it names an
  // existing file. A name of no file, and a load that returns false or
  // throws, show "Error during file loading" with the file and the reason
  // (the exception's text) through the installed dialogs.
  void Initialise(const std::vector<std::string>& p_arguments,
                  const std::function<bool(const std::filesystem::path&)>& p_loadImage);
  // Starts the version check; its answer arrives later through
  // WebBrowserVersionTitleChange.
  void LaunchTracer();
  // The version page's title: a later version is remembered and announced.
  void WebBrowserVersionTitleChange(const std::string& p_title);
  // "New version available...": hands over to the updater
  // (RunUpdaterHandOver); the online page is asked for instead when the
  // updater is missing or refused, and a failure is shown as a message.
  void NewVersionClick();
  // The online page, only when the computer has a network connection.
  void AfficherQXVO(bool p_afficher);

  void ShowSplash();
  void KillSplash();
  void ShowAbout();
  void OnAutoKillSplash();

  const std::string& dateLatestVersion() const { return f_dateLatestVersion; }
  TFormSplashRUVazodo* FormSplash() const { return f_FormSplash.data(); }

 private:
  void CreateSplash();
  void pollVersion();

  t_TavorethVisionSettings f_settings;
  TFormTavorethVisionOnline& f_online;
  QPointer<TFormSplashRUVazodo> f_FormSplash;
  std::string f_dateLatestVersion;
  std::unique_ptr<t_LatestVersionCheck> f_versionCheck;
  QTimer* f_versionPoll;
};
