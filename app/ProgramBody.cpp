/*
 * Runs the program from start to exit code. ProgramBody installs the Qt dialogs, screens, progress
 * window and message pump, loads the global configuration, hands over to runWindows, then saves
 * the configuration on release and reports what failed. runWindows owns the picking window and the
 * hidden main window, joins them by callbacks and blocks in the message loop. Errors are shown as
 * messages through the installed dialogs, so these must be in place before the first load and stay
 * until the save errors have been shown.
 */
#include "app/ProgramBody.h"

#include "app/QtScreens.h"
#include "app/UnitFormWorkProgressStatus.h"
#include "picking/window/QtDialogs.h"
#include "picking/shell/UnitMainTavorethVision.h"
#include "picking/window/UnitVEDirudev.h"
#include "picking/export/UnitVEDirudevExcelExport.h"
#include "picking/export/UnitVEDirudevHtmlExport.h"
#include "picking/editor/GraphicEditor32Widget.h"
#include "platform/system/MessagePump.h"
#include "platform/files/Registry.h"
#include "settings/system/SystemTools.h"
#include "settings/store/UnitKztIniFile.h"
#include "settings/config/UnitZovuzareDediroru.h"

#include <QApplication>

#include <string>

namespace {

// A std::exception from the dialogs stops here. ProgramBody calls this inside its catch block,
// where a second exception would skip the saving of the configuration.
void showError(const std::string& p_text) {
  try {
    dialogs().showMessage(p_text);
  } catch (const std::exception&) {
    // No dialogs installed: nothing can show it.
  }
}

std::string describeLoad(const t_KztLoadResult& p_load) {
  std::string text = p_load.description;
  if (!p_load.keptAside.empty()) text += " (kept aside as " + p_load.keptAside.string() + ")";
  return text;
}

void loadConfiguration(t_ZovuzareDediroru& p_app) {
  p_app.f_IsTavorethVision = true;
  const t_ConfigInitResult init = p_app.InitFromRegistre(kCheminRegistreTrov2K);
  // The two tests are independent: one start can show both messages, and neither failure stops it.
  if (!init.fileLoad)
    showError("The settings file " + init.settingsFile + " could not be read: " + describeLoad(init.fileLoad));
  if (!init) showError("The settings could not be read: " + describeLoad(init.registryLoad));
}

// Key-tree files found broken are kept aside by the registry stand-in, and
// those it cannot read at all are left alone; the user hears which, where
// they went or why, once.
void tellUnreadableRegistryFiles() {
  // Taking the list comes after both the configuration and the window settings have been read, so
  // that it covers the files either of them met.
  for (const Registry::UnreadableFile& unreadable : Registry::takeUnreadableFiles()) {
    if (!unreadable.aside.empty()) {
      showError("The registry file " + unreadable.file.string() + " could not be read; it was kept aside as " +
                unreadable.aside.string() + " and the settings stored there start anew.");
    } else {
      showError("The registry file " + unreadable.file.string() + " could not be used: " + unreadable.reason +
                ". The settings stored there are not used, and nothing will be written over it.");
    }
  }
}

// An empty p_saved means there is nothing to tell. The registry and the file can fail separately,
// so up to two messages appear.
void showSaveErrors(const std::optional<t_ConfigSaveResult>& p_saved) {
  if (!p_saved || p_saved->ok()) return;
  if (!p_saved->registryError.empty()) showError(p_saved->registryError);
  if (!p_saved->fileError.empty()) showError(p_saved->fileError);
}

std::filesystem::path documentsFolder() { return GetSpecialFolderPath(5); }

void exportHtml(TFormVEDirudev& p_window) {
  // The input borrows the study and the bitmap by pointer: both must stay alive and in place until
  // ExportHtml returns.
  TVEDirudevController& c = p_window.Controller();
  t_htmlExportInput input;
  input.imageFileName = c.ImageFileName();
  input.study = &c.Study();
  input.globalParameterNames = c.GlobalParameterNames();
  for (const t_resultRow& row : c.Controls.ResultsRows)
    input.rows.push_back({row.caption, row.title, row.value, row.exportAs});
  input.drawing = &p_window.GraphicEditor32Picture->Editeur().Bitmap();
  ExportHtml(input, HtmlExportFolder(documentsFolder(), kApplicationFolder));
}

// The picking window's requests go to the hidden main window; the exports
// run here.
void wireWindow(TFormVEDirudev& p_window, TFormTavorethVision& p_main, const t_ZovuzareDediroru& p_app) {
  // The callbacks hold references to objects that live in runWindows or its caller, so none may be
  // called once runWindows has returned.
  TVEDirudevController& c = p_window.Controller();
  c.OnNewVersionClick = [&p_main] { p_main.NewVersionClick(); };
  c.OnShowSplashAsked = [&p_main] { p_main.ShowSplash(); };
  c.OnKillSplashAsked = [&p_main] { p_main.KillSplash(); };
  c.OnShowAboutAsked = [&p_main] { p_main.ShowAbout(); };
  c.OnExportHtml = [&p_window] { exportHtml(p_window); };
  // A workbook the user brings is looked for among the documents; a new one
  // is made beside the photograph, as its study is saved.
  c.OnExportExcel = [&c, &p_app] {
    ExportExcelOneSail(c.Study(), documentsFolder(), c.DialogFolder(),
                       p_app.ConfigTrov2004().f_config.Misc.ExcelExportThroughLibreOffice);
  };
  p_main.OnNewVersionAvailable = [&p_window] { p_window.SetNewVersionAvailable(true); };
}

int runWindows(t_ZovuzareDediroru& p_app, TQtDialogs& p_dialogs, const std::vector<std::string>& p_arguments,
               const std::function<void(TFormVEDirudev&)>& p_started) {
  t_KztRegistryIniFile store;
  const t_TavorethVisionSettings settings = ReadTavorethVisionSettings(store, kCheminRegistreTrov2K);
  tellUnreadableRegistryFiles();

  // The window is declared before main, which keeps a pointer to it, and so is destroyed after it.
  TFormVEDirudev window(p_app);
  p_dialogs.SetParent(&window);
  TFormTavorethVisionOnline online(settings);
  TFormTavorethVision main(settings, online);
  main.f_mainWindow = &window;
  main.LaunchTracer();
  // Wired before Initialise and the message loop, so that a request or a new-version notice
  // arising there finds its callback set.
  wireWindow(window, main, p_app);
  window.SetPickingMode(false, std::string(kApplicationFolder), PickingCaption(), true, settings.editionWebAddress,
                        kWebIconIndex, kBackgroundPictureIndex, kLogoPictureIndex, kSavePlainStudy,
                        kSaveEncipheredStudy, settings.studyTag);
  window.show();
  main.Initialise(p_arguments, [&window](const std::filesystem::path& p_file) {
    window.LoadImage(p_file, true);
    return true;
  });
  if (p_started) p_started(window);
  // Blocks until the last window closes, or something else ends the loop, and gives the loop's
  // exit code.
  const int code = QApplication::exec();
  setApplicationTerminating(true);
  // The dialogs outlive this window and may still show save errors, so they must let go of it
  // before it is destroyed here.
  p_dialogs.SetParent(nullptr);
  return code;
}

}  // namespace

int ProgramBody(const std::vector<std::string>& p_arguments, const std::function<void(TFormVEDirudev&)>& p_started) {
  TQtDialogs qtDialogs;
  ScopedDialogs installedDialogs(qtDialogs);
  TQtScreens qtScreens;
  ScopedScreens installedScreens(qtScreens);
  ScopedQtWorkProgress installedProgress;
  setMessagePump([] { QCoreApplication::processEvents(); });
  // An earlier run in the same process leaves this flag raised, as when tests call ProgramBody
  // several times.
  setApplicationTerminating(false);
  QApplication::setApplicationName("Tavoreth-Vision");
  QApplication::setQuitOnLastWindowClosed(true);

  t_ZovuzareDediroru& app = CreateGlobalZovuzareDediroru();
  // Stays 1 when loading or the windows throw before a code is returned.
  int code = 1;
  try {
    loadConfiguration(app);
    code = runWindows(app, qtDialogs, p_arguments, p_started);
  } catch (const std::exception& e) {
    showError(e.what());
  }
  // Reached after a caught exception too, so the configuration is released on both paths.
  showSaveErrors(FreeGlobalZovuzareDediroru());
  setMessagePump({});
  return code;
}
