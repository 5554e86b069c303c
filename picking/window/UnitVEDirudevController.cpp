// Life cycle, host interface, pictures, studies, redraw and settings of the
// picking window's controller.

#include "picking/window/UnitVEDirudevController.h"

#include "platform/drawing/PictureFile.h"
#include "picking/window/UnitVEDirudevControllerInternal.h"
#include "platform/system/Dialogs.h"
#include "platform/files/FileCase.h"
#include "settings/system/SystemTools.h"
#include "settings/store/UnitKztIniFile.h"
#include "settings/config/UnitZovuzareDediroru.h"
#include "geometry/text/TextTools.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Status line for the ordinary picking mode. UpdatePickStatus shows it for steps up to 3 and
// blanks it beyond them; mode 1 uses its own prompts instead.
constexpr const char* kStatusPicking =
    "Press \"space bar\" key to switch to next mode. / Press \"n\" key to select next line";

// The editor's elements keep their own copy of the points they show: a
// redraw can then never read a polyline of a study that has since changed
// or been replaced.
std::shared_ptr<const t_liste_vect2> shownPoints(const t_liste_vect2& p_points) {
  return std::make_shared<const t_liste_vect2>(p_points);
}

}  // namespace

namespace vedirudev_detail {

// Decides which orientation a picture is shown with. An orientation already kept (0 or more) wins,
// and a file that is not a JPEG returns p_kept unchanged, even -1. Only a JPEG with nothing kept
// uses its own stored tag, or 1 (upright in EXIF) when it has none. For a JPEG, kept 3 and stored
// 6 give 3, kept -1 and stored 6 give 6, and -1 with -1 gives 1.
int ShownOrientation(const fs::path& p_file, int p_kept, int p_stored) {
  if (p_kept >= 0 || !IsJpegFileName(p_file)) return p_kept;
  return p_stored >= 0 ? p_stored : 1;
}

// Captions and widths follow the button order Yes, No, so a caller that renames the buttons still
// tests ModalResult::Yes for the first caption. An answer that is neither Yes nor No means the
// question was dismissed, and the callers in this file then cancel their action.
ModalResult AskYesNo(const std::string& p_text, const std::vector<std::string>& p_captions,
                     const std::vector<int>& p_widths) {
  return MessageDlgWithButtons(p_text, MsgDlgType::Confirmation, {MsgDlgBtn::Yes, MsgDlgBtn::No}, p_widths,
                               p_captions);
}

// Reads a number that must also fit a float. The finite test is made after narrowing, because a
// text such as 1e39 is a valid double but becomes infinite as a float. On failure p_value is left
// untouched.
bool ReadNumber(const std::string& p_text, float& p_value) {
  int err = 0;
  const double v = chaineVersReel(p_text, err, 0.0);
  if (err != 0 || !std::isfinite(static_cast<float>(v))) return false;
  p_value = static_cast<float>(v);
  return true;
}

}  // namespace vedirudev_detail

using namespace vedirudev_detail;

// ---------------------------------------------------------------------------
// Creation and life cycle

TVEDirudevController::TVEDirudevController(TGraphicEditor32& p_editor, t_ZovuzareDediroru& p_app)
    : f_editor(p_editor), f_app(p_app) {
  // A negative stored width means that no placement was recorded. f_initialBounds then keeps its
  // default value and the window is not given a position from here.
  const t_configWindow& placement = f_app.ConfigTrov2004().f_config.confWindows.confFormVEDirudev;
  if (placement.width >= 0) {
    f_initialBounds = {true, placement.left, placement.top, placement.width, placement.height};
  }
  Controls.Caption = f_Caption;
  Controls.TBXItemLockPicking.imageIndex = 15;
  // Set before LoadSettings so that one stripe order is already chosen if the settings store
  // cannot be read.
  Controls.TBXItemWhiteAboveBlackUnder.checked = true;
  LoadSettings();
  Controls.TBXItemExcelThroughLibreOffice.checked = f_app.ConfigTrov2004().f_config.Misc.ExcelExportThroughLibreOffice;

  // The editor as the form sets it up.
  f_editor.SetCadrageHistorique(false);
  f_editor.SetOrthonorme(true);
  f_editor.SetDessinerLaGrille(false);
  f_editor.SetDessinerLesAxes(false);
  f_editor.SetDessinerLesAbscisses(false);
  f_editor.SetDessinerLesOrdonnees(false);
  f_editor.SetDessinerUnCadre(false);
  f_editor.SetRepereRelatif(false);
  f_editor.SetAbsoluEnRelatif(true);
  f_editor.SetInverseXEnRelatif(false);
  f_editor.SetMarge(0);
  f_editor.SetCouleurFond(Color32(255, 255, 255));
  f_editor.SetColor(0xFFFFFF);
  f_editor.SetFixedRanges(true);
  // The empty view covers 0 to 300 on both axes, the same minimum extent that RefreshDisplay uses
  // when it fits a picture.
  f_editor.SetminXminY(creerVect2(0.0f, 0.0f));
  f_editor.SetmaxXmaxY(creerVect2(300.0f, 300.0f));

  FillImageFilterNames(f_filterNames);
  f_PickMode = -1;  // so that the first SetPickMode applies
  SetPickMode(0);
  SetPickStep(0);
  UpdatePickStatus();
}

TVEDirudevController::~TVEDirudevController() = default;

void TVEDirudevController::FormShow() {
  f_ModeSortie = -1;
  f_VIZFileSaved = false;
  MergeStudyExportNames(f_listeGlobaleNomsExport, f_VIZProject);
  // SetPickingMode shows this menu from the interfaced flag alone. Here it also requires an
  // installed OnUpdateMoule callback, which the host may set after that call, so the final
  // visibility is settled when the window is shown.
  Controls.TBXSubmenuUpdateMould.visible = f_interfacedWithTavoreth && static_cast<bool>(OnUpdateMoule);
}

// Returning false refuses the close. The splash callback runs only once the close is certain, so a
// cancelled question leaves everything running.
bool TVEDirudevController::FormClose() {
  if (!AskToSaveMeasurements()) return false;
  if (OnKillSplashAsked) OnKillSplashAsked();
  return true;
}

// Stores the placement before the settings, so a settings store that fails to open does not lose
// the window's position. No failure of SaveSettings derived from std::exception leaves this
// method: it is meant to run while the window is being destroyed, where an escaping exception
// would end the program.
void TVEDirudevController::FormDestroy(const t_windowBounds& p_bounds, bool p_visible) {
  // SetConfigWindow takes width, height, top, left, which is not the left, top, width, height
  // order used to fill f_initialBounds. Swapping two of these integers would compile without any
  // complaint.
  f_app.ConfigTrov2004().SetConfigWindow(kVEDirudevWindowConfig, p_bounds.width, p_bounds.height, p_bounds.top,
                                         p_bounds.left, p_visible);
  try {
    SaveSettings();
  } catch (const std::exception& e) {
    // The settings are lost for this run only; say so rather than fail the close.
    try {
      dialogs().showMessage(e.what());
    } catch (const std::exception&) {
    }
  }
  ClearHistory();
}

// ---------------------------------------------------------------------------
// Host interface

void TVEDirudevController::SetPickingMode(bool p_interfacedWithTavoreth, const std::string& p_applicationFolder,
                                          const std::string& p_caption, bool p_showSplashAndEditor,
                                          const std::string& p_WebAddress, int p_IconIndex, int p_FondIndex,
                                          int p_logoFondIndex, bool p_SaveTextFile, bool p_SaveCompressedFile,
                                          int p_PrivacyTag) {
  f_WebAddress = p_WebAddress;
  if (p_showSplashAndEditor) {
    // The splash, web button, background and logo belong to this branch only. With
    // p_showSplashAndEditor false the two list indexes are ignored and the pictures already in
    // place stay. An empty web address leaves the button as it was.
    if (OnShowSplashAsked) OnShowSplashAsked();
    if (!f_WebAddress.empty()) {
      Controls.TBXItemWeb.caption = f_WebAddress;
      Controls.TBXItemWeb.visible = true;
      Controls.TBXItemWeb.imageIndex = p_IconIndex;
    }
    SetBackgroundFromList(p_FondIndex);
    SetLogoFromList(p_logoFondIndex);
    Controls.ToolbarAboutVisible = true;
  } else {
    Controls.ToolbarAboutVisible = false;
  }
  f_interfacedWithTavoreth = p_interfacedWithTavoreth;
  Controls.TBXSeparatorUpdateTwist.visible = p_interfacedWithTavoreth;
  Controls.TBXItemUpdateTwist.visible = p_interfacedWithTavoreth;
  Controls.TBXSubmenuUpdateMould.visible = p_interfacedWithTavoreth;
  Controls.PanelImageParamsVisible = p_interfacedWithTavoreth;
  Controls.TBXItemSwapResults.visible = p_interfacedWithTavoreth;
  f_Caption = p_caption;
  Controls.Caption = p_caption;
  f_applicationFolder = p_applicationFolder;
  f_SaveTextFile = p_SaveTextFile;
  f_SaveCompressedFile = p_SaveCompressedFile;
  f_PrivacyTag = p_PrivacyTag;
  LoadGlobalParameterNames();
}

// An index outside the list, negative included, leaves the current background alone. The picture
// shares the list's pixels and f_imageFileName is not set, so AskToSaveMeasurements still sees no
// opened photograph and asks nothing for a stock background.
void TVEDirudevController::SetBackgroundFromList(int p_index) {
  if (p_index < 0 || p_index >= static_cast<int>(f_pictureList.size())) return;
  f_Bitmap.assignShared(f_pictureList[static_cast<std::size_t>(p_index)]);
  RefreshDisplay(true);
}

// The two kinds of out-of-range index differ here: a negative one removes the logo, while one past
// the end changes nothing and skips the redraw. f_BitmapLogoFondOk must change together with the
// bitmap, since RefreshDisplay uses it to decide whether the logo is drawn.
void TVEDirudevController::SetLogoFromList(int p_index) {
  if (p_index < 0) {
    f_BitmapLogoFond = TBitmap32();
    f_BitmapLogoFondOk = false;
  } else if (p_index < static_cast<int>(f_pictureList.size())) {
    f_BitmapLogoFond.assignShared(f_pictureList[static_cast<std::size_t>(p_index)]);
    f_BitmapLogoFondOk = true;
  } else {
    return;
  }
  RefreshDisplay(true);
}

// ---------------------------------------------------------------------------
// Pictures and studies

t_VIZProject TVEDirudevController::ReadStudyFile(const fs::path& p_file, std::int32_t& p_color) const {
  // Reads into local variables and returns the result, so a file that fails leaves the window's
  // study untouched. The same result object carries the outcome of both steps, file reading then
  // parsing, and a single throw reports whichever failed. p_color is passed to the parser and
  // receives the tools' colour.
  std::vector<std::string> lines;
  t_VIZProject study;
  t_studyLoadResult read = LoadStudyFile(p_file, lines);
  if (read) read = study.LoadStudyFromStringList(lines, p_color);
  if (!read) throw std::runtime_error(FileLoadErrorText(p_file, read.description));
  return study;
}

// p_turn receives the orientation stored in the file and returns the one to apply, so the picture
// is turned while it is being decoded. A failure becomes an exception, which lets callers read
// everything before they change any state.
t_pictureResult TVEDirudevController::ReadPictureFile(const fs::path& p_file, const std::function<int(int)>& p_turn) {
  t_pictureResult picture = loadPictureUpright(p_file, p_turn);
  // The loader's description already names the file.
  if (!picture) throw std::runtime_error(std::string(kStudyLoadErrorMessage) + "\n" + picture.error);
  return picture;
}

// Loading runs in three phases: everything is read first (a failure leaves
// the window as it was), then every question is asked while the window
// still holds its whole former study and picture (a cancel changes
// nothing), then the new study and picture take their place with no dialog
// in between. Messages of that last phase wait until the window is whole.
void TVEDirudevController::LoadImage(const fs::path& p_filename, bool p_LoadAssociatedVIZ) {
  std::error_code ec;
  // A path that is missing or is not a regular file is ignored silently; the error_code overload
  // keeps the test itself from throwing.
  if (!fs::is_regular_file(p_filename, ec)) return;
  std::optional<t_VIZProject> loaded;
  std::int32_t color = 0;
  if (p_LoadAssociatedVIZ) {
    // The enciphered study is looked for first and the plain one only if it is absent, so when
    // both lie beside the picture the enciphered one is used. A study that exists but cannot be
    // read throws here, before anything has changed.
    fs::path studyFile = FindFileNoCase(StudyFileNameOf(p_filename, true));
    if (studyFile.empty()) studyFile = FindFileNoCase(StudyFileNameOf(p_filename, false));
    if (!studyFile.empty()) loaded = ReadStudyFile(studyFile, color);
  }
  // The orientation kept in the study belongs to this picture only when the
  // study was read for it; tools kept from another picture take the EXIF
  // tag. Known before the picture is read, so that it is turned as it is
  // decoded.
  const int kept = loaded ? loaded->f_BackgroundImageOrientation
                          : (p_LoadAssociatedVIZ ? -1 : f_VIZProject.f_BackgroundImageOrientation);
  t_pictureResult picture =
      ReadPictureFile(p_filename, [&](int p_stored) { return ShownOrientation(p_filename, kept, p_stored); });

  // With no study file for this picture, the current tools can be dropped or carried over. Yes
  // empties both copies of the study, No keeps the tools on the new picture, and dismissing the
  // question abandons the load. An already empty study is emptied again without asking.
  bool emptyStudy = false;
  if (p_LoadAssociatedVIZ && !loaded) {
    emptyStudy = true;
    if (!f_VIZProject.IsEmpty()) {
      const ModalResult answer = AskYesNo("Delete all the current profiles/tools?", {}, {});
      if (answer != ModalResult::Yes && answer != ModalResult::No) return;
      emptyStudy = answer == ModalResult::Yes;
    }
  }

  std::vector<std::string> notices;
  {
    const t_interfaceGuard guard(f_interfaceConnected);
    if (loaded) {
      ReplaceStudy(std::move(*loaded), color, notices);
    } else if (p_LoadAssociatedVIZ) {
      if (emptyStudy) {
        f_VIZProject.vider();
        f_VIZProjectIni.vider();
        f_indiceSelectedProfile = -1;
      }
      Controls.Comments.clear();
      FillParametersEditor();
    }
  }
  // Uses the same kept orientation that the decoding was given, so the number recorded in the
  // study matches the way the pixels were turned.
  ShowPicture(p_filename, std::move(picture), kept);
  RefreshDisplay(true);
  ShowNotices(notices);
}

// Installs a picture that is already decoded; it does not redraw, so the caller must follow with
// RefreshDisplay. The history is restarted, because its earlier entries belong to the former
// photograph.
void TVEDirudevController::ShowPicture(const fs::path& p_filename, t_pictureResult p_picture, int p_orientation) {
  f_imageFileName = p_filename;
  Controls.Caption = f_Caption + " / " + p_filename.string();
  const int orientation = ShownOrientation(p_filename, p_orientation, p_picture.orientation);
  f_Bitmap = std::move(p_picture.bitmap);
  // Written to the edited study and to its saved copy alike. Setting only one would make the two
  // differ just because a picture was opened, and AskToSaveMeasurements compares them to decide
  // whether to ask.
  f_VIZProject.f_BackgroundImageOrientation = orientation;
  f_VIZProjectIni.f_BackgroundImageOrientation = orientation;
  // One photograph in memory: the loaded picture, the history's first entry
  // and the editor's background share the shown picture's pixels.
  f_LoadedBitmap.assignShared(f_Bitmap);
  ClearHistory();
  PushHistory(f_Bitmap, "Load image: " + p_filename.string());
}

// The study read from a file takes the place of both copies; selections of
// the old one mean nothing any more.
void TVEDirudevController::ReplaceStudy(t_VIZProject p_study, std::int32_t p_color, std::vector<std::string>& p_notices) {
  const t_interfaceGuard guard(f_interfaceConnected);
  // The saved copy is taken before the move; the other order would copy a study that has already
  // been emptied. From here on, AskToSaveMeasurements compares the edited study with the one read
  // from the file.
  f_VIZProjectIni = p_study;
  f_VIZProject = std::move(p_study);
  f_indiceSelectedProfile = -1;
  ClearSelection();
  ClearPermanentSelection();
  MergeStudyExportNames(f_listeGlobaleNomsExport, f_VIZProject);
  // A message returned by the merge is queued rather than shown, because a dialog at this point
  // would appear while the new study is in place but its picture is not. The callers pass the
  // queue to ShowNotices after their redraw.
  const std::string saved = MergeStudyParameters(f_VIZProject);
  if (!saved.empty()) p_notices.push_back(saved);
  Controls.ToolsColor = static_cast<TColor>(p_color);
  Controls.Comments = f_VIZProject.f_Comments;
  FillParametersEditor();
}

void TVEDirudevController::ShowNotices(const std::vector<std::string>& p_notices) {
  for (const std::string& notice : p_notices) dialogs().showMessage(notice);
}

std::vector<fs::path> TVEDirudevController::PrepareDialog() { return f_app.PrepareDialog(); }

void TVEDirudevController::UnprepareDialog() { f_app.UnprepareDialog(); }

// Starts dialogs in the open picture's folder, falling back to the last folder recorded in the
// configuration when no picture with a folder is open.
fs::path TVEDirudevController::DialogFolder() const {
  if (f_imageFileName.has_parent_path()) return f_imageFileName.parent_path();
  return f_app.ConfigTrov2004().ExtractLastVEDirudevFilePath();
}

void TVEDirudevController::TBXItemLoadImageClick() {
  // Picking is stopped and the selections are dropped before the dialog opens, so cancelling the
  // dialog does not bring them back.
  SetPickMode(0);
  SetPickStep(0);
  UpdatePickStatus();
  const t_interfaceGuard guard(f_interfaceConnected);
  ClearSelection();
  ClearPermanentSelection();
  FileDialogRequest request;
  request.places = PrepareDialog();
  // Pairs with PrepareDialog on every way out, including the early returns and an exception thrown
  // while a picture is read. It must stay alive until the end of the method.
  const t_scopeExit unprepare([this] { UnprepareDialog(); });
  request.initialFolder = DialogFolder();
  request.filter = "Image (*.bmp;*.jpg)|*.bmp;*.jpg";
  request.title = "Load sail picture";
  const std::optional<fs::path> file = dialogs().openFile(request);
  std::error_code ec;
  if (!file || !fs::is_regular_file(*file, ec)) return;

  bool replace = true;
  if (!f_imageFileName.empty()) {
    // Asked only when a photograph is already open; the first picture always goes in as the
    // reference image. Yes stands for Replace and No for Add, and dismissing the question does
    // neither.
    const ModalResult answer = AskYesNo("Replace the reference image or add this image as a superimposed layer?",
                                        {"Replace", "Add"}, {100, 80});
    if (answer != ModalResult::Yes && answer != ModalResult::No) return;
    replace = answer == ModalResult::Yes;
  }
  if (replace) {
    f_app.ConfigTrov2004().SaveLastVEDirudevFileName(file->string());
    // The former study must be saved or given up before LoadImage replaces it. A false answer
    // cancels the whole load.
    if (!AskToSaveMeasurements()) return;
    LoadImage(*file, true);
    return;
  }
  const bool jpeg = IsJpegFileName(*file);
  // Layers do not share the background's orientation rule: a JPEG uses its stored tag, and
  // anything else gives -1, with no fallback to 1. Stored 6 gives 6 for a JPEG and -1 for a BMP.
  // The same function serves the decoding and the value kept in the layer, so the two agree.
  const auto layerOrientation = [jpeg](int p_stored) { return jpeg && p_stored >= 0 ? p_stored : -1; };
  t_pictureResult picture = ReadPictureFile(*file, layerOrientation);
  auto layer = std::make_unique<t_LayerBitmap>(true);
  layer->f_filename = file->string();
  layer->f_orientation = layerOrientation(picture.orientation);
  layer->f_Bitmap32 = std::move(picture.bitmap);
  layer->f_angle = 0.0f;
  layer->f_translation = creerVect2(0.0f, 0.0f);
  layer->f_scale = 1.0f;
  layer->f_Fixed = false;
  f_VIZProject.f_LayerBitmapList.ajouter(std::move(layer));
  // The view is not refitted, so the zoom the user had on the reference picture survives the added
  // layer.
  RefreshDisplay(false);
}

// Loads the accepted files one after another, each replacing the one before, so dropping two
// pictures normally ends with the second on display. Other file types are skipped, and a file that
// fails shows its message without stopping the rest.
void TVEDirudevController::WMDropFiles(const std::vector<fs::path>& p_files) {
  for (const fs::path& file : p_files) {
    std::string ext = file.extension().string();
    // The cast to unsigned char matters: tolower is undefined for negative char values, which
    // accented letters can produce.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::error_code ec;
    if ((ext != ".bmp" && ext != ".jpg" && ext != ".jpeg") || !fs::is_regular_file(file, ec)) continue;
    try {
      LoadImage(file, true);
    } catch (const std::exception& e) {
      dialogs().showMessage(e.what());
    }
  }
}

void TVEDirudevController::TBXItemLoadStudyClick() {
  f_indiceSelectedProfile = -1;
  FileDialogRequest request;
  request.places = PrepareDialog();
  const t_scopeExit unprepare([this] { UnprepareDialog(); });
  request.initialFolder = DialogFolder();
  request.filter = "*.qxvk|*.qxvk";
  const std::optional<fs::path> file = dialogs().openFile(request);
  if (!file) return;
  f_app.ConfigTrov2004().SaveLastVEDirudevFileName(file->string());
  std::int32_t color = 0;
  t_VIZProject loaded;
  try {
    // The study is read before the user is asked about unsaved changes, so an unreadable file
    // costs neither a question nor the current work.
    loaded = ReadStudyFile(*file, color);
  } catch (const std::exception& e) {
    dialogs().showMessage(e.what());
    return;
  }
  // The study being edited is about to be replaced: offer to keep its changes.
  if (!AskToSaveMeasurements()) return;

  std::optional<std::pair<fs::path, t_pictureResult>> picture;
  // Tries the extensions in this order and asks about the first picture found; the break then ends
  // the search even when the answer is No. Cancel abandons the study too. With No, or with no
  // picture found, the present photograph stays under the new study.
  for (const char* ext : {".jpg", ".jpeg", ".bmp"}) {
    fs::path candidate = *file;
    candidate.replace_extension(ext);
    candidate = FindFileNoCase(candidate);
    if (candidate.empty()) continue;
    const ModalResult answer =
        dialogs().messageDialog({"Do you want to load the associated picture?", MsgDlgType::Confirmation,
                                 {MsgDlgBtn::Yes, MsgDlgBtn::No, MsgDlgBtn::Cancel}, {}, {}});
    if (answer != ModalResult::Yes && answer != ModalResult::No) return;
    if (answer == ModalResult::Yes) {
      const int kept = loaded.f_BackgroundImageOrientation;
      // Decoded before ReplaceStudy runs, so a picture that cannot be read throws while the old
      // study is still in place. The orientation is taken from the loaded study, which has not
      // been moved yet.
      picture.emplace(candidate, ReadPictureFile(candidate, [&](int p_stored) {
                        return ShownOrientation(candidate, kept, p_stored);
                      }));
    }
    break;
  }

  std::vector<std::string> notices;
  ReplaceStudy(std::move(loaded), color, notices);
  // ReplaceStudy has moved the loaded study into f_VIZProject, so the orientation must now be read
  // from there; the local variable no longer holds it.
  if (picture) ShowPicture(picture->first, std::move(picture->second), f_VIZProject.f_BackgroundImageOrientation);
  RefreshDisplay(true);
  ShowNotices(notices);
}

void TVEDirudevController::TBXItemSaveStudyClick() {
  FileDialogRequest request;
  request.places = PrepareDialog();
  const t_scopeExit unprepare([this] { UnprepareDialog(); });
  fs::path proposed = f_imageFileName.filename();
  proposed.replace_extension(".viz");
  request.fileName = proposed.string();
  // The picture's own folder is where its study is looked for when the
  // picture opens again.
  request.initialFolder = DialogFolder();
  request.filter = "*.viz|*.viz";
  std::optional<fs::path> file = dialogs().saveFile(request);
  if (!file) return;
  // Forces the extension whatever was typed: both "sail" and "sail.txt" become "sail.viz". The
  // enciphered name is then derived from this one in SaveStudy.
  file->replace_extension(".viz");
  f_app.ConfigTrov2004().SaveLastVEDirudevFileName(file->string());
  SaveStudy(*file, true, f_SaveCompressedFile, f_SaveTextFile);
}

// Writes the study in the enciphered form, the plain form or both, from a single list of lines, so
// the two files always hold the same content. p_vizName is the plain name. An exception on the way
// leaves f_VIZProjectIni unchanged, so the study still counts as modified and the user is asked
// again.
void TVEDirudevController::SaveStudy(const fs::path& p_vizName, bool p_updateIni, bool p_enciphered, bool p_plain) {
  f_VIZProject.f_PrivacyTag = f_PrivacyTag;
  std::vector<std::string> lines;
  f_VIZProject.SaveStudyToStringList(lines, static_cast<std::int32_t>(Controls.ToolsColor));
  if (p_enciphered) {
    // The enciphered file is the one the picture's loader looks for.
    const fs::path enciphered = StudyFileNameOf(p_vizName, true);
    SaveStudyFile(enciphered, lines);
    SetStudyFileDateFromPicture(enciphered, f_imageFileName);
  }
  if (p_plain) {
    SaveStudyFile(p_vizName, lines);
    SetStudyFileDateFromPicture(p_vizName, f_imageFileName);
  }
  // Only a study that reached its files counts as saved.
  if (p_updateIni) f_VIZProjectIni = f_VIZProject;
  f_VIZFileSaved = true;
}

// Returns true when the caller may go on: nothing to save, saved, or given up on purpose. False
// means the question was dismissed and the caller must stop. Without an opened photograph nothing
// is asked, since the file name comes from the picture: "main.jpg" is saved as "main.viz" in the
// same folder.
bool TVEDirudevController::AskToSaveMeasurements() {
  if (f_imageFileName.empty() || f_VIZProject.IsSimilar(f_VIZProjectIni)) return true;
  const ModalResult answer = AskYesNo("Closing image... Do you want to save the associated measurements?",
                                      {"Save", "Close without saving"}, {80, 150});
  // Escape or closing the question keeps everything as it is.
  if (answer != ModalResult::Yes) return answer == ModalResult::No;
  fs::path viz = f_imageFileName;
  viz.replace_extension(".viz");
  SaveStudy(viz, true, f_SaveCompressedFile, f_SaveTextFile);
  return true;
}

// Returns true only if the value was applied. p_apply runs twice, first on the trial copy and then
// on the real study, so it must change nothing but the study it is given. Text that is not a
// number is refused without a message.
bool TVEDirudevController::AcceptStudyNumber(const std::string& p_text, const std::string& p_field,
                                             const std::function<void(t_VIZProject&, float)>& p_apply) {
  float value = 0.0f;
  if (!ReadNumber(p_text, value)) return false;
  // The value and every result computed from it must fit the study file,
  // or no save would succeed any more: tried on a copy first.
  t_VIZProject trial = f_VIZProject;
  p_apply(trial, value);
  // Recomputes the trial's results, because an acceptable input may still produce a result that
  // cannot be written. The real study is not recomputed here; RefreshDisplay does that at the next
  // redraw.
  trial.UpdateAllTools();
  try {
    std::vector<std::string> lines;
    trial.SaveStudyToStringList(lines, static_cast<std::int32_t>(Controls.ToolsColor));
  } catch (const std::invalid_argument& e) {
    dialogs().showMessage(p_field + ": " + TrimText(p_text) + " is refused. " + e.what());
    return false;
  }
  p_apply(f_VIZProject, value);
  return true;
}

// ---------------------------------------------------------------------------
// Redraw

void TVEDirudevController::RefreshDisplay(bool p_autoscale) {
  // The tools' splines, dimension lines and texts are read below, so they must be brought up to
  // date first.
  f_VIZProject.UpdateAllTools();
  f_editor.ListeElements().vider();
  // The editor's pictures share the window's pixels: handing them over
  // copies nothing, and telling whether they changed compares no pixel.
  if (!f_editor.LogoFond().sharesPixelsWith(f_BitmapLogoFond)) {
    f_editor.LogoFond().assignShared(f_BitmapLogoFond);
  }
  // The logo goes only with a picture: without one it stays off even if a logo was chosen.
  f_editor.SetUseLogoFond(f_BitmapLogoFondOk && !f_Bitmap.empty());
  if (!f_editor.BitmapFond().sharesPixelsWith(f_Bitmap)) f_editor.BitmapFond().assignShared(f_Bitmap);
  f_editor.SetUseBitmapFond(!f_Bitmap.empty());
  f_editor.SetBitmapFond_decX(0.0f);
  f_editor.SetBitmapFond_decY(0.0f);
  f_editor.SetBitmapFond_scaleX(1.0f);
  f_editor.SetBitmapFond_scaleY(1.0f);
  f_editor.SetBitmapFond_angleDeg(0.0f);

  const float W = static_cast<float>(f_Bitmap.width());
  const float H = static_cast<float>(f_Bitmap.height());
  if (p_autoscale) {
    f_editor.SetminXminY(creerVect2(0.0f, 0.0f));
    // The view never gets smaller than 300 by 300: a 200 x 150 picture is shown in a 300 x 300
    // range, a 4000 x 3000 one in its own size. The minimum also keeps the range from collapsing
    // to zero when there is no picture.
    f_editor.SetmaxXmaxY(creerVect2(std::max(W, 300.0f), std::max(H, 300.0f)));
  }
  f_cadre.vider();
  // Five points for four corners: the first is repeated so that the outline closes. With no
  // picture all of them fall on the origin.
  for (const t_vect2& p : {creerVect2(0, 0), creerVect2(W, 0), creerVect2(W, H), creerVect2(0, H), creerVect2(0, 0)}) {
    f_cadre.Ajouter(p);
  }
  t_GraphicElement outline = GraphicElementParDefaut;
  outline.ListePoints = shownPoints(f_cadre);
  outline.DessinerPointControle = false;
  f_editor.ListeElements().ajouter(outline);

  for (int i = 0; i < f_VIZProject.f_LayerBitmapList.Count(); ++i) f_editor.ListeElements().ajouter(LayerElement(i));

  AddToolElements(f_VIZProject.f_liste_profil, f_PointSize, Controls.ToolsColor, f_VIZProject.f_twistRef,
                  f_VIZProject.f_indexProfileTwistRef, true);
  AddToolElements(f_VIZProject.f_liste_outils, f_PointSize, Controls.ToolsColor, 0.0f, -1, false);

  // In layer positioning mode the points picked so far are drawn as separate, uneditable marks.
  // UpdatePickStatus counts the same list to know which point comes next.
  if (f_PickMode == 1) {
    t_GraphicElement points = GraphicElementParDefaut;
    points.ListePoints = shownPoints(f_listePointsPourPositionnementBitmap);
    points.RelierPoints = false;
    points.Editer = false;
    points.CouleurDebut = 0x0000FF;
    points.CouleurPoints = 0x0000FF;
    points.CouleurFin = 0x0000FF;
    f_editor.ListeElements().ajouter(points);
  }
  UpdatePropertyPanels();
}

// Describes one superimposed picture to the editor. Tag1 gives the kind of element and Tag2 its
// index in the layer list. An index without a layer gives a plain default element, not an error.
t_GraphicElement TVEDirudevController::LayerElement(int p_index) const {
  t_GraphicElement e = GraphicElementParDefaut;
  const t_LayerBitmap* layer = f_VIZProject.f_LayerBitmapList.GetLayer(p_index);
  if (layer == nullptr) return e;
  e.Tag1 = kElementLayer;
  e.Tag2 = p_index;
  // A copy of the picture shares its pixels: nothing is copied.
  if (layer->f_Bitmap32) e.Bitmap32 = std::make_shared<const TBitmap32>(*layer->f_Bitmap32);
  e.BitmapRotation = layer->f_angle;
  e.BitmapScale = layer->f_scale;
  e.BitmapPosX = layer->f_translation.x;
  e.BitmapPosY = layer->f_translation.y;
  e.BitmapMasterAlpha = layer->f_MasterAlpha;
  e.Editer = true;
  return e;
}

// Turns each tool into editor elements according to f_typeOutil. Type 1 gives a titled spline plus
// its picked points; type 0 gives dimension lines, texts, a reference line and a measure line;
// other types draw nothing. p_color applies only to the dimension lines and texts of type 0.
void TVEDirudevController::AddToolElements(const t_outilMesureList& p_list, int p_pointSize, TColor p_color,
                                           float p_twistValue, int p_twistRefIndex, bool p_profiles) {
  t_liste_GraphicElement& elements = f_editor.ListeElements();
  for (int i = 0; i < p_list.Count(); ++i) {
    const t_outilMesure& tool = *p_list.GetOutil(i);
    if (tool.f_typeOutil == 1) {
      // A profile without points has no first point to hang its title on, so it is skipped before
      // premier() is called.
      if (tool.f_poly.Count() < 1) continue;
      t_GraphicElement s = GraphicElementParDefaut;
      s.Tag1 = kElementProfileSpline;
      s.Tag2 = i;
      s.ListePoints = shownPoints(tool.f_polySpline);
      s.DessinerPointControle = false;
      s.TailleCourbe = 1.5f;
      s.UtilisePourCadrage = true;
      // A negative f_hauteur means that no height is known; the tool's name is then the title and
      // the curve takes the other colour. The height is a fraction, so 0.25 is shown as 25
      // percent.
      const bool hasHeight = tool.f_hauteur >= 0.0f;
      s.CouleurCourbe = hasHeight ? 0xFF0000 : 0x0000FF;
      std::string title =
          hasHeight ? "H=" + formaterReelFixe(tool.f_hauteur * 100.0f, 2) + "%" : tool.GetNomOutil(p_profiles, i);
      s.TitreCouleurCourbe = true;
      // The twist reference profile gets an extra title line and its own title colour. The call
      // for the measuring tools passes -1, which matches no index, so none of them is marked.
      if (i == p_twistRefIndex) {
        if (!title.empty()) title += "\r\n";
        title += "Tw. Ref. " + formaterReelFixe(p_twistValue, 1) + "°";
        s.TitreCouleurCourbe = false;
        s.CouleurTitre = 0x0000FF;
      }
      s.Titre = title;
      s.DessinerTitre = true;
      s.TailleTitre = 12;
      s.PosTitre = tool.f_poly.premier();
      if (tool.f_poly.Count() >= 2) {
        s.CentrageTitreVerti = t_centrageTitreVerti::CTV_Center;
        // The side of the title follows the direction in which the curve starts, and the sign of
        // the offset flips with it. Two first points with the same x take the second branch. A
        // profile with a single point keeps the default placement.
        if (tool.f_poly.GET_element(1).x > tool.f_poly.premier().x) {
          s.CentrageTitreHoriz = t_centrageTitreHoriz::CTH_Right;
          s.DecTitreHoriz = -5;
        } else {
          s.CentrageTitreHoriz = t_centrageTitreHoriz::CTH_Left;
          s.DecTitreHoriz = 5;
        }
      }
      elements.ajouter(s);

      t_GraphicElement p = GraphicElementParDefaut;
      p.Tag1 = kElementProfilePoints;
      p.Tag2 = i;
      p.ListePoints = shownPoints(tool.f_poly);
      p.TaillePoint = static_cast<float>(p_pointSize);
      p.RelierPoints = false;
      p.CouleurPoints = 0x00FFFF;
      p.CouleurDebut = 0xFF0000;
      p.CouleurFin = 0x00FFFF;
      p.UtilisePourCadrage = true;
      elements.ajouter(p);
    } else if (tool.f_typeOutil == 0) {
      for (int k = 0; k < tool.f_ListPolyCotes.Count(); ++k) {
        t_GraphicElement a = GraphicElementParDefaut;
        a.ListePoints = shownPoints(tool.f_ListPolyCotes.GET_element(k));
        a.DessinerDebut = false;
        a.DessinerFin = false;
        a.DessinerPointControle = false;
        a.Editer = false;
        a.UtilisePourCadrage = false;
        a.CouleurCourbe = p_color;
        elements.ajouter(a);
      }
      // Positions, directions and texts are parallel lists, so only the entries present in all
      // three are drawn: 3 positions, 3 directions and 2 texts give 2 titles.
      const int texts = std::min({tool.f_listPosText.Count(), tool.f_listDirText.Count(),
                                  static_cast<int>(tool.f_listText.size())});
      for (int j = 0; j < texts; ++j) {
        t_GraphicElement t = GraphicElementParDefaut;
        const t_vect2 anchor = tool.f_listPosText.GET_element(j);
        const t_vect2 side = tool.f_listDirText.GET_element(j);
        t.Titre = tool.f_listText[static_cast<std::size_t>(j)];
        t.DessinerTitre = true;
        t.CouleurTitre = p_color;
        t.TitreCouleurCourbe = false;
        t.TailleTitre = 11;
        t.PosTitre = anchor;
        // The direction point tells on which side of the anchor the text is aligned, and alignment
        // and offset must change together. With the anchor at x 100 and the direction at x 120 the
        // text is right-aligned with offset -3; at x 80 it is left-aligned with offset 3. Equal
        // values count as right, and as top for y.
        const bool right = side.x >= anchor.x;
        t.CentrageTitreHoriz = right ? t_centrageTitreHoriz::CTH_Right : t_centrageTitreHoriz::CTH_Left;
        t.DecTitreHoriz = right ? -3 : 3;
        const bool top = side.y >= anchor.y;
        t.CentrageTitreVerti = top ? t_centrageTitreVerti::CTV_Top : t_centrageTitreVerti::CTV_Bottom;
        t.DecTitreVerti = top ? 1 : -1;
        elements.ajouter(t);
      }
      t_GraphicElement r = GraphicElementParDefaut;
      r.Tag1 = kElementToolReference;
      r.Tag2 = i;
      r.ListePoints = shownPoints(tool.f_PolyRef);
      r.TaillePoint = static_cast<float>(p_pointSize);
      r.RelierPoints = true;
      r.CouleurPoints = 0x00FFFF;
      r.CouleurDebut = 0xFF0000;
      r.CouleurFin = 0x00FFFF;
      r.CouleurCourbe = 0xFF0000;
      r.UtilisePourCadrage = true;
      // Copied before the title is added, so the measure line inherits the tags and point style of
      // the reference but not its title. Moving this line below the block would print the tool's
      // name twice.
      t_GraphicElement m = r;
      // A reference with no length is not titled yet. A positive length also guarantees that there
      // is a first point to place the title on.
      if (tool.f_PolyRef.longueur_dev() > 0.0f) {
        r.Titre = tool.GetNomOutil(false, i);
        r.DessinerTitre = true;
        r.TitreCouleurCourbe = false;
        r.CouleurTitre = 0xFF0000;
        r.PosTitre = tool.f_PolyRef.premier();
        r.CentrageTitreHoriz = t_centrageTitreHoriz::CTH_Left;
        r.CentrageTitreVerti = t_centrageTitreVerti::CTV_Bottom;
        r.DecTitreHoriz = 3;
        r.DecTitreVerti = -1;
        r.TailleTitre = 12;
      }
      elements.ajouter(r);
      m.Tag1 = kElementToolMeasure;
      m.ListePoints = shownPoints(tool.f_PolyMesure);
      m.CouleurCourbe = 0x0000FF;
      elements.ajouter(m);
    }
  }
}

// ---------------------------------------------------------------------------
// Settings

std::string TVEDirudevController::SettingsKey() const {
  // LoadSettings and SaveSettings both build their key here, so they cannot drift apart. The
  // built-in root is used when the application gives none, and a backslash is added only if the
  // root lacks one, so roots ending with or without it lead to the same key.
  std::string path = f_app.CheminRegistre().empty() ? std::string(kCheminRegistreTrov2K) : f_app.CheminRegistre();
  if (!path.empty() && path.back() != '\\') path += '\\';
  return path + kVEDirudevSettingsKey;
}

void TVEDirudevController::LoadSettings() {
  try {
    t_KztRegistryIniFile ini;
    if (!ini.OpenKey(SettingsKey(), true)) return;
    // Each flag is an integer named "value" in a section of its own, and any number but 0 means
    // checked. SaveSettings must keep the same section names, or the setting would silently return
    // to its default.
    const auto flag = [&](const char* p_section, bool p_default) {
      return ini.ReadInteger(p_section, "value", p_default ? 1 : 0) != 0;
    };
    Controls.TBXItemAutoscale.checked = flag("AutoscaleOnMouseRelease", false);
    Controls.TBXItemSwapResults.checked = flag("SwapResultsFromStarboardToPort", false);
    Controls.TBXItemUpdateTwist.checked = flag("UpdateTwist", false);
    // Clamped because the stored number may lie outside the sizes the program accepts; the value
    // goes straight to the editor as the point size.
    f_PointSize = std::clamp(ini.ReadInteger("Controls", "PointSize", 3), kPointSizeMin, kPointSizeMax);
    Controls.RadioFromDeck = flag("DeckView", true);
    Controls.RadioFromTop = flag("TopView", false);
    Controls.RadioStarboardTack = flag("StarboardTackPicture", true);
    Controls.RadioPortTack = flag("PortTackPicture", false);
    Controls.TBXItemWhiteAboveBlackUnder.checked = flag("WhiteAboveBlackUnder", true);
    Controls.TBXItemBlackAboveWhiteUnder.checked = flag("BlackAboveWhiteUnder", false);
    Controls.CommentsHeight = ini.ReadInteger("WindowSize", "CommentsHeight", 84);
    Controls.CommentsAndParametersHeight = ini.ReadInteger("WindowSize", "CommentsAndParametersHeight", 250);
    ini.CloseKey();
  } catch (const std::exception&) {
    // An unreadable store leaves the defaults.
  }
  UpdateStripeOrderIcon();
}

// Unlike LoadSettings, a key that cannot be opened is reported by an exception; FormDestroy
// catches it and shows the message.
void TVEDirudevController::SaveSettings() const {
  t_KztRegistryIniFile ini;
  if (!ini.OpenKey(SettingsKey(), true)) throw std::runtime_error("Cannot open the settings key " + SettingsKey());
  ini.WriteBool("AutoscaleOnMouseRelease", "value", Controls.TBXItemAutoscale.checked);
  ini.WriteBool("SwapResultsFromStarboardToPort", "value", Controls.TBXItemSwapResults.checked);
  ini.WriteBool("UpdateTwist", "value", Controls.TBXItemUpdateTwist.checked);
  ini.WriteInteger("Controls", "PointSize", f_PointSize);
  ini.WriteBool("DeckView", "value", Controls.RadioFromDeck);
  ini.WriteBool("TopView", "value", Controls.RadioFromTop);
  ini.WriteBool("StarboardTackPicture", "value", Controls.RadioStarboardTack);
  ini.WriteBool("PortTackPicture", "value", Controls.RadioPortTack);
  ini.WriteBool("WhiteAboveBlackUnder", "value", Controls.TBXItemWhiteAboveBlackUnder.checked);
  ini.WriteBool("BlackAboveWhiteUnder", "value", Controls.TBXItemBlackAboveWhiteUnder.checked);
  ini.WriteInteger("WindowSize", "CommentsHeight", Controls.CommentsHeight);
  ini.WriteInteger("WindowSize", "CommentsAndParametersHeight", Controls.CommentsAndParametersHeight);
  ini.CloseKey();
}

// Only records the heights; they reach the store in SaveSettings, so they must be passed in before
// FormDestroy.
void TVEDirudevController::SetPanelHeights(int p_commentsHeight, int p_commentsAndParametersHeight) {
  Controls.CommentsHeight = p_commentsHeight;
  Controls.CommentsAndParametersHeight = p_commentsAndParametersHeight;
}

// Ignored while f_interfaceConnected is false, so that a change made by the program itself is not
// taken for a click. The next handlers follow the same rule.
void TVEDirudevController::TBXItemAutoscaleClick(bool p_checked) {
  if (f_interfaceConnected) Controls.TBXItemAutoscale.checked = p_checked;
}

void TVEDirudevController::TBXItemSwapResultsClick(bool p_checked) {
  if (f_interfaceConnected) Controls.TBXItemSwapResults.checked = p_checked;
}

void TVEDirudevController::TBXItemUpdateTwistClick(bool p_checked) {
  if (f_interfaceConnected) Controls.TBXItemUpdateTwist.checked = p_checked;
}

// This option lives in the application's configuration, not in the window's settings key, which is
// why LoadSettings and SaveSettings do not handle it. The constructor reads it from the same
// place.
void TVEDirudevController::TBXItemExcelThroughLibreOfficeClick(bool p_checked) {
  f_app.ConfigTrov2004().f_config.Misc.ExcelExportThroughLibreOffice = p_checked;
  Controls.TBXItemExcelThroughLibreOffice.checked = p_checked;
}

// The two buttons are stored as separate flags, so both are written here to keep exactly one of
// them set. RadioTackClick does the same for the tack.
void TVEDirudevController::RadioViewPointClick(bool p_fromDeck) {
  if (!f_interfaceConnected) return;
  Controls.RadioFromDeck = p_fromDeck;
  Controls.RadioFromTop = !p_fromDeck;
}

void TVEDirudevController::RadioTackClick(bool p_starboard) {
  if (!f_interfaceConnected) return;
  Controls.RadioStarboardTack = p_starboard;
  Controls.RadioPortTack = !p_starboard;
}

// Brings the buttons and the status text in line with the pick mode and step, but it also acts:
// the fourth positioning point applies the layer's placement, and step 4 starts the stripe search.
// Call it after a change of mode, step or positioning points, not as a mere repaint.
void TVEDirudevController::UpdatePickStatus() {
  const bool positioning = f_PickMode == 1;
  if (positioning) {
    Controls.TBXItemSelect.checked = true;
    Controls.TBXItemNewProfile.checked = false;
    Controls.TBXItemPickStart.checked = false;
    Controls.TBXItemPickMid.checked = false;
    Controls.TBXItemPickEnd.checked = false;
    static constexpr const char* kPrompts[] = {
        "Bitmap translation/rotation: Select origin 1", "Bitmap translation/rotation: Select origin 2",
        "Bitmap translation/rotation: Select target 1", "Bitmap translation/rotation: Select target 2"};
    // The number of points already picked selects the prompt: 0 asks for origin 1, 2 asks for
    // target 1. The test for 4 must come first, because kPrompts has only the entries 0 to 3.
    const int n = f_listePointsPourPositionnementBitmap.Count();
    if (n >= 4) {
      ApplyLayer4PointPosition();
      Controls.StatusText.clear();
    } else {
      Controls.StatusText = kPrompts[n];
    }
    return;
  }
  Controls.TBXItemSelect.checked = f_PickStep == 0;
  Controls.TBXItemNewProfile.checked = f_PickStep >= 1 && f_PickStep <= 3;
  Controls.TBXItemPickStart.checked = f_PickStep == 1;
  Controls.TBXItemPickMid.checked = f_PickStep == 2;
  Controls.TBXItemPickEnd.checked = f_PickStep == 3;
  if (f_PickStep == 4) TBXItemFindStripeClick();
  // f_PickStep is read again here, after the stripe search, so the text reflects any step change
  // made during it.
  Controls.StatusText = f_PickStep > 3 ? std::string() : std::string(kStatusPicking);
}
