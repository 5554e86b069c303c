/*
 * Loads the application's settings from the registry store or an XML file into one record, and
 * saves them back section by section. LoadConfig and SaveConfig create the store, wrap it in a
 * Sections object that keeps one key open at a time, and hand it to loadRecord or saveRecord.
 * Plain settings are listed once in bind functions that a Reading or Writing visitor walks, while
 * lists of named entries have their own load and save pairs. Loading fills a copy that replaces
 * the held record only on success. Registry export, window placements and recent lists complete
 * the code.
 */
#include "settings/config/UnitTypeTrov2004.h"
#include "platform/files/TextCase.h"

#include "geometry/text/TextTools.h"
#include "platform/system/Dialogs.h"
#include "platform/files/Registry.h"
#include "platform/files/SafeSave.h"
#include "platform/files/XmlText.h"
#include "platform/system/Screens.h"
#include "platform/system/Shell.h"
#include "settings/system/SystemTools.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

using sv = std::string_view;

// --- Texts and paths ---------------------------------------------------------

std::string slashed(std::string path) {
  // Changes every backslash: "C:\Sails\a.trv" becomes "C:/Sails/a.trv". Loaded paths go through
  // this because folderPart looks for "/" only.
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// An empty text becomes "/", the root folder. Callers that may hold an empty path have to test for
// it first, as loadPaths does.
std::string withTrailingSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// Without surrounding blanks and control characters.
std::string trimmed(sv text) {
  // The cast to unsigned matters where char is signed: the bytes of accented UTF-8 letters would
  // otherwise be negative and be cut off as blanks.
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}


// A named entry lives in a sub-key of its name: an empty name would address
// the parent key itself, and "\" would nest keys. A name of control
// characters only is as empty: the settings files leave them out.
bool usableKeyName(sv name) { return !texteXmlPermis(name).empty() && name.find('\\') == sv::npos; }

// Pads to two characters: 7 gives "07" and 12 stays "12". Meant for the parts of a date or time,
// which are not negative.
std::string twoDigits(int n) {
  std::string text = entierVersChaine(n);
  if (n < 10) text.insert(text.begin(), '0');
  return text;
}

// Local date and time as "dd/MM/yyyy hh:mm:ss".
std::string nowText() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm t{};
  localtime_r(&now, &t);
  // tm_mon counts from 0 and tm_year from 1900, hence the two additions: 0 and 124 are written as
  // 01 and 2024.
  return twoDigits(t.tm_mday) + "/" + twoDigits(t.tm_mon + 1) + "/" + entierVersChaine(t.tm_year + 1900) + " " +
         twoDigits(t.tm_hour) + ":" + twoDigits(t.tm_min) + ":" + twoDigits(t.tm_sec);
}

// Whether a file can be saved in the folder: saves "QXTestWrite.txt" there
// (and leaves it).
bool IsFolderWritable(const std::string& folder) {
  // A real save is attempted instead of reading permission bits, so the answer covers whatever
  // would stop a later save. An exception from the save is the negative answer, not an error for
  // the caller.
  try {
    saveFileSafely(fs::path(folder) / "QXTestWrite.txt", "QX " + nowText() + "\r\n");
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool isFolder(const std::string& path) {
  // The overload with an error code does not throw: a missing or unreadable path is simply not a
  // folder.
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

// The folder part of a file name, up to and including the last "/".
std::string folderPart(const std::string& file) {
  // "Sails/a.trv" gives "Sails/", and a bare "a.trv" gives an empty text, which isFolder then
  // refuses.
  const std::size_t slash = file.rfind('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

std::string folderForDialog(const std::string& lastFile) {
  // If the last file's folder has been removed, or no file was stored yet, the dialog starts in
  // the program's folder.
  const std::string folder = folderPart(lastFile);
  return withTrailingSlash(isFolder(folder) ? folder : ProgramFolder());
}

// --- Recent lists ------------------------------------------------------------

void PushRecentEntry(std::vector<std::string>& list, const std::string& entry, std::int32_t limit) {
  // Works on a copy because entry may refer to an element of list itself, as when a recent file is
  // opened again. Editing list directly could move or destroy that text while it is still being
  // inserted.
  std::vector<std::string> items = list;
  const auto found =
      std::find_if(items.begin(), items.end(), [&](const std::string& s) { return SameTextNoCase(s, entry); });
  // With the list a, b, c and a limit of 3, adding "B" gives B, a, c: the match ignores case and
  // the new spelling replaces the old. Adding d gives d, a, b. An entry already in front is left
  // as it is, spelling included.
  if (found == items.end()) {
    items.insert(items.begin(), entry);
  } else if (found != items.begin()) {
    items.erase(found);
    items.insert(items.begin(), entry);
  }
  // A negative limit counts as 0 and empties the list; converted directly to size_t it would
  // become a huge number and remove the limit.
  const auto keep = static_cast<std::size_t>(std::max<std::int32_t>(limit, 0));
  if (items.size() > keep) items.resize(keep);
  list = std::move(items);
}

// --- One setting -------------------------------------------------------------
// get reads a setting with its default; put writes it.

std::int32_t get(const t_KztIniFile& s, sv sub, sv name, std::int32_t def) { return s.ReadInteger(sub, name, def); }
bool get(const t_KztIniFile& s, sv sub, sv name, bool def) { return s.ReadBool(sub, name, def); }
std::string get(const t_KztIniFile& s, sv sub, sv name, const std::string& def) {
  return s.ReadString(sub, name, def);
}
t_Unite get(const t_KztIniFile& s, sv sub, sv name, t_Unite def) {
  // Ordinals out of the enumeration are kept as stored.
  return static_cast<t_Unite>(s.ReadInteger(sub, name, def));
}
// Reals are kept as whole numbers of millionths, so 0.25 is stored as 250000. The default goes
// through the same conversion, so a missing setting comes back with the precision a stored one
// would have.
float get(const t_KztIniFile& s, sv sub, sv name, float def) {
  return singleFromMillionths(s.ReadInteger(sub, name, millionthsFromSingle(def).count));
}

void put(t_KztIniFile& s, sv sub, sv name, std::int32_t value) { s.WriteInteger(sub, name, value); }
void put(t_KztIniFile& s, sv sub, sv name, bool value) { s.WriteBool(sub, name, value); }
// Text has to arrive as std::string. A string literal converts to bool more readily than to
// std::string and would pick the overload above, storing a flag in place of the text.
void put(t_KztIniFile& s, sv sub, sv name, const std::string& value) { s.WriteString(sub, name, value); }
void put(t_KztIniFile& s, sv sub, sv name, t_Unite value) { s.WriteInteger(sub, name, value); }
void put(t_KztIniFile& s, sv sub, sv name, float value) {
  // A NaN has no count: the setting is left out and reads as its default.
  const t_Millionths m = millionthsFromSingle(value);
  if (m.fit != t_MillionthsFit::NotANumber) s.WriteInteger(sub, name, m.count);
}

// --- Records of settings ------------------------------------------------------
// A bind function lists a record's settings as v(field, sub-key, value
// name); reading and writing visit the same list, so both use the same keys
// in the same order. readOnly and writeOnly mark settings that go one way.

template <class Rec>
struct Reading {
  // The visitor only refers to the store, the record and the defaults, so all three must outlive
  // it; readFields keeps it for a single call.
  const t_KztIniFile& store;
  Rec& rec;
  const Rec& def;
  // M is deduced from the member pointer and selects the get overload, so the type of the field
  // alone decides how its value is stored. Changing a field's type therefore changes its stored
  // form.
  template <class M>
  void operator()(M Rec::*field, sv sub, sv name) {
    rec.*field = get(store, sub, name, def.*field);
  }
  template <class M>
  void readOnly(M Rec::*field, sv sub, sv name) {
    (*this)(field, sub, name);
  }
  // Reading passes over such a setting and leaves the field as the caller had it. The code that
  // loads it has to give it a value, as readPanelExport does for CoeffLissageYarns1 and loadRecord
  // for the Active flag of the remote database.
  template <class M>
  void writeOnly(M Rec::*, sv, sv) {}
};

template <class Rec>
struct Writing {
  t_KztIniFile& store;
  const Rec& rec;
  template <class M>
  void operator()(M Rec::*field, sv sub, sv name) {
    put(store, sub, name, rec.*field);
  }
  // Saving leaves such a setting alone, so what the store holds for it is not replaced by the
  // record's value.
  template <class M>
  void readOnly(M Rec::*, sv, sv) {}
  template <class M>
  void writeOnly(M Rec::*field, sv sub, sv name) {
    (*this)(field, sub, name);
  }
};

template <class Rec>
const Rec& defaultsOf() {
  // One shared object per record type, built on first use from the initial values of its members.
  // Those initial values are thus the defaults of settings missing from the store.
  static const Rec defaults{};
  return defaults;
}

// Overwrites the bound fields of rec; the others keep their values.
template <class Rec, class Bind>
void readFields(const t_KztIniFile& store, Rec& rec, Bind bind, const Rec& def = defaultsOf<Rec>()) {
  // The defaults are a separate object, so a missing setting goes back to its default and does not
  // keep the value rec had before.
  Reading<Rec> v{store, rec, def};
  bind(v);
}

template <class Rec, class Bind>
void writeFields(t_KztIniFile& store, const Rec& rec, Bind bind) {
  // The visitor's type differs from the one used for reading, which is why callers pass a generic
  // lambda that names the bind function, rather than the function template itself.
  Writing<Rec> v{store, rec};
  bind(v);
}

// The sub-key and value names in this and the following lists are the stored format. Renaming one
// makes existing stores read as the default for that setting, and two settings with the same pair
// would overwrite each other.
template <class V>
void bindBroadseamsWindow(V& v) {
  v(&t_configBroadseamsWindow::SlicesNumber, "SlicesNumber", "Value");
  v(&t_configBroadseamsWindow::LeechPanelSize, "LeechPanelSize", "Value");
  v(&t_configBroadseamsWindow::LuffPanelSize, "LuffPanelSize", "Value");
  v(&t_configBroadseamsWindow::FootPanelSize, "FootPanelSize", "Value");
  v(&t_configBroadseamsWindow::HeadPanelSize, "HeadPanelSize", "Value");
  v(&t_configBroadseamsWindow::UnitIsPercentage, "UnitIsPercentage", "Value");
  v(&t_configBroadseamsWindow::DisplayAllSails, "DisplayAllSails", "Value");
}

// Each of the three units has its own sub-key with two values, Unit and Digits, so the pair of
// names has to be unique and not the sub-key alone.
template <class V>
void bindUnits(V& v) {
  v(&t_configUnits::Small, "Small", "Unit");
  v(&t_configUnits::Large, "Large", "Unit");
  v(&t_configUnits::Angle, "Angle", "Unit");
  v(&t_configUnits::DigitsSmall, "Small", "Digits");
  v(&t_configUnits::DigitsLarge, "Large", "Digits");
  v(&t_configUnits::DigitsAngle, "Angle", "Digits");
}

// The number of recent files read here limits the lists in loadRecent, so this section has to be
// loaded before them.
template <class V>
void bindMisc(V& v) {
  v(&t_configMisc::IsMultiTouchTablet, "MultiTouchTablet", "Active");
  v(&t_configMisc::IsMultiTouchTabletDefined, "MultiTouchTablet", "Defined");
  v(&t_configMisc::AutoSave, "Autosave", "Active");
  v(&t_configMisc::AutoSaveTimeInterval, "Autosave", "TimeInterval");
  v(&t_configMisc::RecentFilesNumber, "RecentFiles", "Number");
  v.readOnly(&t_configMisc::QXO, "QXO", "Con");
  v(&t_configMisc::ShowQXO, "TavorethOnline", "Active");
  v(&t_configMisc::ShowFontSizeWarning, "ShowFontSizeWarning", "Active");
  v(&t_configMisc::BackUpSettingsInRegistry, "BackUpSettingsInRegistry", "Active");
  v(&t_configMisc::Undo, "Undo", "Active");
  v(&t_configMisc::UndoLevel, "Undo", "Level");
  v(&t_configMisc::ExportDatDescriptionFile, "ExportDatDescriptionFile", "Active");
  v(&t_configMisc::VPNFileSaving, "VPNFileSaving", "Active");
  v(&t_configMisc::PrintoutDateIsPresentDay, "PrintoutDateIsPresentDay", "Active");
  v(&t_configMisc::PrintoutUseDefaultPrinterDefinition, "PrintoutUseDefaultPrinterDefinition", "Active");
  v(&t_configMisc::ActivateExceptions, "ActivateExceptions", "Active");
  v(&t_configMisc::DisableLightOnDestroy, "DisableLightOnDestroy", "Active");
  v(&t_configMisc::DefaultAutoApplyMouldEditor, "DefaultAutoApplyMouldEditor", "Active");
  v(&t_configMisc::DefaultAutoApplyOutlineEditor, "DefaultAutoApplyOutlineEditor", "Active");
  v(&t_configMisc::DXFExportScaleFactor, "DXFExportScaleFactor", "val");
  v(&t_configMisc::DefaultExportParamNbSlices, "DefaultExportParamNbSlices", "val");
  v(&t_configMisc::DefaultExportParamNbPoints, "DefaultExportParamNbPoints", "val");
  v(&t_configMisc::InvertMouseWheelZoom, "InvertMouseWheelZoom", "Active");
  v(&t_configMisc::ExcelExportThroughLibreOffice, "ExcelExportThroughLibreOffice", "Active");
  v(&t_configMisc::ShowLabelsForNewOpenSaveButtons, "ShowLabelsForNewOpenSaveButtons", "Active");
  v(&t_configMisc::ShowPanelLayoutButton, "ShowPanelLayoutButton", "Active");
  v(&t_configMisc::OpenedActionToolbar, "OpenedActionToolbar", "Active");
  v(&t_configMisc::OutlineEditorUnitAngleIsPercentage, "OutlineEditorUnits", "OutlineEditorUnitAngleIsPercentage");
  v(&t_configMisc::OutlineEditorUnitMaxCamberIsMeter, "OutlineEditorUnits", "OutlineEditorUnitMaxCamberIsMeter");
  v(&t_configMisc::OutlineEditorUnitFrontBackIsMeter, "OutlineEditorUnits", "OutlineEditorUnitFrontBackIsMeter");
  v(&t_configMisc::OutlineEditorDisplayAllSails, "OutlineEditor", "OutlineEditorDisplayAllSails");
  v(&t_configMisc::MouldEditorUnitAngle, "MouldEditorUnits", "MouldEditorUnitAngle");
  v(&t_configMisc::MouldEditorUnitMaxCamberIsMeter, "MouldEditorUnits", "MouldEditorUnitMaxCamberIsMeter");
  v(&t_configMisc::MouldEditorDisplayAllSails, "MouldEditor", "MouldEditorDisplayAllSails");
  v(&t_configMisc::MouldEditorAlwaysUseLuffPosAsAbscissa, "MouldEditor", "MouldEditorAlwaysUseLuffPosAsAbscissa");
}

// Viewpoints are missing from this list because their number varies; loadView3D and saveView3D
// handle them in a key of their own.
template <class V>
void bindView3D(V& v) {
  v(&t_configView3D::AutoScaleOnSailInDesign, "Scale", "AutoScaleOnSailInDesign");
  v(&t_configView3D::BackGroundColor, "Color", "BackGround");
  v(&t_configView3D::BackGroundShadingOff, "Shading", "BackGround");
  v(&t_configView3D::ReferencePlanHeight, "ReferencePlan", "Height");
  v(&t_configView3D::ReferencePlanColor, "ReferencePlan", "Color");
  v(&t_configView3D::ReferencePlanShowGrid, "ReferencePlan", "ShowGrid");
  v(&t_configView3D::ReferencePlanShowSubGrid, "ReferencePlan", "ShowSubGrid");
  v(&t_configView3D::ReferencePlanGridSize, "ReferencePlan", "GridSize");
  v(&t_configView3D::ShowQuickBar, "QuickBar", "Show");
  v(&t_configView3D::ShortcutUseTransp, "ShortcutBar", "UseTransp");
  v(&t_configView3D::ShortcutVisible, "ShortcutBar", "Visible");
  v(&t_configView3D::SoftViewpointMovement, "SoftViewpointMovement", "active");
  v(&t_configView3D::SoftViewpointMovementSpeed, "SoftViewpointMovement", "speed");
  v(&t_configView3D::LineWidth, "LineWidth", "Width");
  v(&t_configView3D::PointSize, "PointSize", "Size");
  v(&t_configView3D::DrawMrulesPointsTwice, "DrawMrulesPointsTwice", "active");
  v(&t_configView3D::Selection3DActive, "Selection3DActive", "active");
  v(&t_configView3D::BackgroundPicture, "BackgroundPicture", "Path");
  v(&t_configView3D::BackgroundPictureFlipVertAxis, "BackgroundPictureFlipVertAxis", "active");
  v(&t_configView3D::Hint3DActive, "Hint3DActive", "active");
  v(&t_configView3D::PredefinedViewMode, "PredefinedViewMode", "Mode");
  v(&t_configView3D::FactMouvement, "FactMouvement", "Value");
  v(&t_configView3D::ReferencePlanShowHorizonCircles, "ReferencePlan", "ShowHorizonCircles");
  v(&t_configView3D::DepthTestMode, "DepthTestMode", "Mode");
  v(&t_configView3D::SectionsAngle, "SectionsAngle", "Value");
  v(&t_configView3D::SectionsNumber, "SectionsNumber", "Value");
  v(&t_configView3D::SectionsScale, "SectionsScale", "Value");
  v(&t_configView3D::VerticalsStart, "VerticalsStart", "Value");
  v(&t_configView3D::VerticalsEnd, "VerticalsEnd", "Value");
  v(&t_configView3D::VerticalsScale, "VerticalsScale", "Value");
  v(&t_configView3D::VerticalsNumber, "VerticalsNumber", "Value");
  v(&t_configView3D::SleepingModeSpeed, "SleepingMode", "Speed");
  v(&t_configView3D::NearClipPlanDist, "NearClipPlanDist", "Value");
  v(&t_configView3D::DisplayCamberMaxPosOnProfiles, "DisplayCamberMaxPosOnProfiles", "active");
}

// The plain layout of bindLoopSettings is stored under the same section and also uses the sub-key
// Panel, for its Extension. A value added here must not take a name used there.
template <class V>
void bindStringSail2D(V& v) {
  v(&t_configStringSail2D::PanelMargin, "Panel", "Margin");
  v(&t_configStringSail2D::PanelHemming, "Panel", "Hemming");
  v(&t_configStringSail2D::PanelSeamWidth, "Panel", "SeamWidth");
  v(&t_configStringSail2D::ScrimSpace, "Scrim", "Space");
}

template <class V>
void bindFabrikSheet(V& v) {
  v(&t_configFabrikSheetSettings::RegistrySaveValid, "RegistrySaveValid", "Value");
  v(&t_configFabrikSheetSettings::DesignersName, "DesignersName", "Value");
  v(&t_configFabrikSheetSettings::FabricsName, "FabricsName", "Value");
  v(&t_configFabrikSheetSettings::LogoPath, "LogoPath", "Value");
  v(&t_configFabrikSheetSettings::UseMaterialName, "UseMaterialName", "Value");
  v(&t_configFabrikSheetSettings::OneLineForOnePatchGroup, "OneLineForOnePatchGroup", "Value");
  v(&t_configFabrikSheetSettings::DisplayPatchesNumbersOnDrawing, "DisplayPatchesNumbersOnDrawing", "Value");
  v(&t_configFabrikSheetSettings::NoIdNumbersOnlyDrawings, "NoIdNumbersOnlyDrawings", "Value");
  v(&t_configFabrikSheetSettings::HideLuffLeechRoachAfterBroadseamingValues,
    "HideLuffLeechRoachAfterBroadseamingValues", "Value");
  v(&t_configFabrikSheetSettings::UseZoneNumbering, "UseZoneNumbering", "Value");
  v(&t_configFabrikSheetSettings::DisplayZoneID, "DisplayZoneID", "Value");
  v(&t_configFabrikSheetSettings::DrawSeamWidth, "DrawSeamWidth", "Value");
  v(&t_configFabrikSheetSettings::DrawZoneSeamWidth, "DrawZoneSeamWidth", "Value");
  v(&t_configFabrikSheetSettings::DispPanelMat, "DispPanelMat", "Value");
  v(&t_configFabrikSheetSettings::DispPatchMat, "DispPatchMat", "Value");
  // This index lies in the same sub-key that holds the named configurations. It does not show up
  // among them, since they are found by listing sub-keys and this is a value.
  v(&t_configFabrikSheetSettings::FabrikSheetConfigEnCour, "FabrikSheetConfig", "indexFabrikSheetConfEnCour");
}

// loadPaths also walks this list with a plain lambda that changes the separators. Every field
// listed must therefore be a std::string, and readOnly or writeOnly cannot be used here, as the
// lambda has no such members.
template <class V>
void bindPaths(V& v) {
  v(&t_configPaths::PanelEditor, "Editeur", "Kov2000");
  v(&t_configPaths::VivirodEderuFile, "Editeur", "VivirodEderu");
  v(&t_configPaths::MaterialsFile, "ConfigFiles", "Materials");
  v(&t_configPaths::BattenLengthsFile, "ConfigFiles", "BattenLengths");
  v(&t_configPaths::LastOpenedFile, "WorkingFolders", "Open");
  v(&t_configPaths::LastSavedFile, "WorkingFolders", "Save");
  v(&t_configPaths::LastVEDirudevFile, "WorkingFolders", "LastVEDirudevFile");
  v(&t_configPaths::MRulesPath, "Folders", "MRules");
  v(&t_configPaths::ERulesPath, "Folders", "ERules");
  v(&t_configPaths::ModelsPath, "Folders", "Models");
  v(&t_configPaths::ProjectsPath, "Folders", "Projects");
  v(&t_configPaths::ExportPath, "Folders", "Export");
  v(&t_configPaths::GlobalLayoutPath, "Folders", "GlobalLayout");
  v(&t_configPaths::BattensLayoutPath, "Folders", "BattensLayout");
  v(&t_configPaths::SeamsLayoutPath, "Folders", "SeamsLayout");
  v(&t_configPaths::PatchesLayoutPath, "Folders", "PatchesLayout");
  v(&t_configPaths::ThreadsLayoutPath, "Folders", "ThreadsLayout");
  v(&t_configPaths::DetailsLayoutPath, "Folders", "DetailsLayout");
  v(&t_configPaths::RigGroupsPath, "Folders", "RigGroups");
  v(&t_configPaths::FibresFile, "ConfigFiles", "Fibres");
  v(&t_configPaths::StringerHeadFibresMixFile, "ConfigFiles", "StringerHeadFibresMix");
  v(&t_configPaths::ZVXMLFile, "ZephorinInterface", "XMLFile");
  v(&t_configPaths::ZVPictureFile, "ZephorinInterface", "PictureFile");
  v(&t_configPaths::ExportedFilesPath, "Folders", "ExportedFiles");
  v(&t_configPaths::TempFolder, "Folders", "TempFolder");
}

// The record's fields have different types although each is stored under the value name "Value";
// the sub-key alone tells them apart.
template <class V>
void bindZephorin(V& v) {
  v(&t_ZephorinImportParameters::ShowDialogForEachImportedZephorinSituation,
    "ShowDialogForEachImportedZephorinSituation", "Value");
  v(&t_ZephorinImportParameters::FlipStarboardToPort, "FlipStarboardToPort", "Value");
  v(&t_ZephorinImportParameters::HeelValueUse, "HeelValueUse", "Value");
  v(&t_ZephorinImportParameters::HullReferential, "HullReferential", "Value");
  v(&t_ZephorinImportParameters::MainsailAdjustLuffShape, "MainsailAdjustLuffShape", "Value");
  v(&t_ZephorinImportParameters::MainsailAdjustLeechRoach, "MainsailAdjustLeechRoach", "Value");
  v(&t_ZephorinImportParameters::MainsailAdjustProfilesNumbersAndHeight, "MainsailAdjustProfilesNumbersAndHeight",
    "Value");
  v(&t_ZephorinImportParameters::MainsailAdjustSheetingAngle, "MainsailAdjustSheetingAngle", "Value");
  v(&t_ZephorinImportParameters::MainsailBoomReferential, "MainsailBoomReferential", "Value");
  v(&t_ZephorinImportParameters::MainsailAdjustHeadTwist, "MainsailAdjustHeadTwist", "Value");
  v(&t_ZephorinImportParameters::MainsailHeadTwistValue, "MainsailHeadTwistValue", "Value");
  v(&t_ZephorinImportParameters::MainsailAdjustHeadLength, "MainsailAdjustHeadLength", "Value");
  v(&t_ZephorinImportParameters::MainsailHeadLengthValue, "MainsailHeadLengthValue", "Value");
  v(&t_ZephorinImportParameters::GenoaAdjustLuffShape, "GenoaAdjustLuffShape", "Value");
  v(&t_ZephorinImportParameters::GenoaAdjustLeechRoach, "GenoaAdjustLeechRoach", "Value");
  v(&t_ZephorinImportParameters::GenoaAdjustProfilesNumbersAndHeight, "GenoaAdjustProfilesNumbersAndHeight", "Value");
  v(&t_ZephorinImportParameters::GenoaSheetingAngleUse, "GenoaSheetingAngleUse", "Value");
  v(&t_ZephorinImportParameters::GenoaSheetingAngleDefinedValue, "GenoaSheetingAngleDefinedValue", "Value");
  v(&t_ZephorinImportParameters::GenoaClewElement, "GenoaClewElement", "Value");
  v(&t_ZephorinImportParameters::GenoaClewInternalPoint, "GenoaClewInternalPoint", "Value");
  v(&t_ZephorinImportParameters::GenoaId, "GenoaId", "Value");
  v(&t_ZephorinImportParameters::MainsailId, "MainsailId", "Value");
}


// The current panel-export settings (entry empty) use sub-keys with short
// value names; a named configuration keeps every value in its entry's
// sub-key, under the field's name.
template <class V>
void bindPanelExport(V& v, sv entry) {
  // CrossSize, for example, is the value "size" of sub-key "CrossSize" in the current settings,
  // and the value "CrossSize" of sub-key "Fast" in a configuration named Fast. Short names such as
  // "val" would collide once all settings share one sub-key.
  const auto f = [&](auto field, sv sub, sv name, sv namedName) {
    if (entry.empty()) v(field, sub, name);
    else v(field, entry, namedName);
  };
  // The same choice of names as f, for settings that loading must pass over.
  const auto writeOnly = [&](auto field, sv sub, sv name, sv namedName) {
    if (entry.empty()) v.writeOnly(field, sub, name);
    else v.writeOnly(field, entry, namedName);
  };
  f(&t_configPanelExport::FileFormat, "FileFormat", "Index", "FileFormatIndex");
  f(&t_configPanelExport::NTVMode, "NTVMode", "Index", "NTVModeIndex");
  f(&t_configPanelExport::OneGroupForOneMaterial, "OneGroupForOneMaterial", "active", "OneGroupForOneMaterial");
  f(&t_configPanelExport::LaunchPanelEditor, "LaunchPanelEditor", "active", "LaunchPanelEditor");
  f(&t_configPanelExport::FilenameRequest, "FilenameRequest", "active", "FilenameRequest");
  f(&t_configPanelExport::FilenameIncludeRoot, "FilenameIncludeRoot", "active", "FilenameIncludeRoot");
  f(&t_configPanelExport::FilenameIncludeZoneId, "FilenameIncludeZoneId", "active", "FilenameIncludeZoneId");
  f(&t_configPanelExport::FilenameIncludeGeneralId, "FilenameIncludeGeneralId", "active", "FilenameIncludeGeneralId");
  f(&t_configPanelExport::FilenameIncludeSeparator, "FilenameIncludeSeparator", "active", "FilenameIncludeSeparator");
  f(&t_configPanelExport::IntegrateOverlapTracing, "IntegrateOverlapTracing", "active", "IntegrateOverlapTracing");
  f(&t_configPanelExport::IntegrateTracingOnPatches, "IntegrateTracingOnPatches", "active",
    "IntegrateTracingOnPatches");
  f(&t_configPanelExport::IntegrateBattenStripe, "IntegrateBattenStripe", "active", "IntegrateBattenStripe");
  f(&t_configPanelExport::IntegrateReefStripe, "IntegrateReefStripe", "active", "IntegrateReefStripe");
  f(&t_configPanelExport::DoubleMarksForReefEyelets, "DoubleMarksForReefEyelets", "active",
    "DoubleMarksForReefEyelets");
  f(&t_configPanelExport::IncludeDetailMark, "IncludeDetailMark", "active", "IncludeDetailMark");
  f(&t_configPanelExport::ConvertMarkToCross, "ConvertMarkToCross", "active", "ConvertMarkToCross");
  f(&t_configPanelExport::CrossSize, "CrossSize", "size", "CrossSize");
  f(&t_configPanelExport::AddPanelsNumbers, "AddPanelsNumbers", "active", "AddPanelsNumbers");
  f(&t_configPanelExport::NumberHeight, "NumberHeight", "size", "NumberHeight");
  f(&t_configPanelExport::NumberDensity, "NumberDensity", "density", "NumberDensity");
  f(&t_configPanelExport::NumberOffset, "NumberOffset", "size", "NumberOffset");
  f(&t_configPanelExport::NumberTrace, "NumberTrace", "trace", "NumberTrace");
  f(&t_configPanelExport::NumberOnlyOne, "NumberOnlyOne", "trace", "NumberOnlyOne");
  f(&t_configPanelExport::NumberRoot, "NumberRoot", "trace", "NumberRoot");
  f(&t_configPanelExport::NumberGlobalID, "NumberGlobalID", "trace", "NumberGlobalID");
  f(&t_configPanelExport::NumberZoneID, "NumberZoneID", "trace", "NumberZoneID");
  f(&t_configPanelExport::NumberZoneIDZ, "NumberZoneIDZ", "trace", "NumberZoneIDZ");
  f(&t_configPanelExport::ScaleFactX, "ScaleFactX", "fact", "ScaleFactX");
  f(&t_configPanelExport::ScaleFactY, "ScaleFactY", "fact", "ScaleFactY");
  f(&t_configPanelExport::YarnDensityMin, "YarnDensityMin", "val", "YarnDensityMin");
  f(&t_configPanelExport::YarnDensityMax, "YarnDensityMax", "val", "YarnDensityMax");
  f(&t_configPanelExport::FiberPathInTracingLayer, "FiberPathInTracingLayer", "val", "FiberPathInTracingLayer");
  f(&t_configPanelExport::LissageYarns, "LissageYarns", "val", "LissageYarns");
  f(&t_configPanelExport::LissageYarnsHautePrecision, "LissageYarnsHautePrecision", "val",
    "LissageYarnsHautePrecision");
  // Written so that the stored settings are complete; when loading, readPanelExport sets the field
  // to a constant instead.
  writeOnly(&t_configPanelExport::CoeffLissageYarns1, "CoeffLissageYarns1", "val", "CoeffLissageYarns1");
  f(&t_configPanelExport::CoeffLissageYarns2, "CoeffLissageYarns2", "val", "CoeffLissageYarns2");
  f(&t_configPanelExport::MinimumYarnLength, "MinimumYarnLength", "val", "MinimumYarnLength");
  f(&t_configPanelExport::MaxNodeSpacingOnPasses, "MaxNodeSpacingOnPasses", "val", "MaxNodeSpacingOnPasses");
  f(&t_configPanelExport::NumbersOnOneSeam, "NumbersOnOneSeam", "val", "NumbersOnOneSeam");
  f(&t_configPanelExport::CompressExportedFiles, "CompressExportedFiles", "val", "CompressExportedFiles");
  f(&t_configPanelExport::IncludePDFFabrikSheet, "IncludePDFFabrikSheet", "val", "IncludePDFFabrikSheet");
  f(&t_configPanelExport::SendZipFileByEmail, "SendZipFileByEmail", "val", "SendZipFileByEmail");
  f(&t_configPanelExport::DefaultEmail, "DefaultEmail", "val", "DefaultEmail");
  f(&t_configPanelExport::GroupExportedFilesInNewFolder, "GroupExportedFilesInNewFolder", "val",
    "GroupExportedFilesInNewFolder");
  f(&t_configPanelExport::YarnsLayout2D, "YarnsLayout2D", "val", "YarnsLayout2D");
  f(&t_configPanelExport::YarnsLayout2D3DMix, "YarnsLayout2D3DMix", "val", "YarnsLayout2D3DMix");
  // A named configuration without this value reads true, whatever the record's own default,
  // because readPanelExport passes other defaults for named entries.
  f(&t_configPanelExport::UnderlineChars, "UnderlineChars", "val", "UnderlineChars");
  // For file formats 6 and 7 readPanelExport reads this value a second time with another default,
  // so a default changed in the record does not affect those formats.
  f(&t_configPanelExport::VectoriseNumbers, "VectoriseNumbers", "val", "VectoriseNumbers");
  f(&t_configPanelExport::AllowFiberPathToStopInTheMiddleOfAPanel, "AllowFiberPathToStopInTheMiddleOfAPanel", "val",
    "AllowFiberPathToStopInTheMiddleOfAPanel");
  f(&t_configPanelExport::MarquerContourPatchs, "MarquerContourPatchs", "val", "MarquerContourPatchs");
  f(&t_configPanelExport::SplitPanelsIfInternalCuttings, "SplitPanelsIfInternalCuttings", "val",
    "SplitPanelsIfInternalCuttings");
  f(&t_configPanelExport::noThreadAlignment, "noThreadAlignment", "val", "noThreadAlignment");
  f(&t_configPanelExport::PanelInBlock, "PanelInBlock", "val", "PanelInBlock");
  f(&t_configPanelExport::NoRotationInSailView, "NoRotationInSailView", "val", "NoRotationInSailView");
  f(&t_configPanelExport::FlipPanels, "FlipPanels", "val", "FlipPanels");
  f(&t_configPanelExport::FlipPatches, "FlipPatches", "val", "FlipPatches");
  f(&t_configPanelExport::RotatePanels, "RotatePanels", "val", "RotatePanels");
  f(&t_configPanelExport::RotatePatches, "RotatePatches", "val", "RotatePatches");
  f(&t_configPanelExport::YarnsExtFoot, "YarnsExtFoot", "val", "YarnsExtFoot");
  f(&t_configPanelExport::YarnsExtLeech, "YarnsExtLeech", "val", "YarnsExtLeech");
  f(&t_configPanelExport::YarnsExtHead, "YarnsExtHead", "val", "YarnsExtHead");
  f(&t_configPanelExport::YarnsExtLuff, "YarnsExtLuff", "val", "YarnsExtLuff");
  f(&t_configPanelExport::YarnsExtSeams, "YarnsExtSeams", "val", "YarnsExtSeams");
  f(&t_configPanelExport::UseSpecificToolForInternalDrawings, "UseSpecificToolForInternalDrawings", "val",
    "UseSpecificToolForInternalDrawings");
  f(&t_configPanelExport::BreakPolylinesAtCorner, "BreakPolylinesAtCorner", "val", "BreakPolylinesAtCorner");
}

// Plain layout (entry empty): fixed sub-keys of the open key; named layout:
// every value in the entry's sub-key under a prefixed name.
template <class V>
void bindLoopSettings(V& v, sv entry) {
  // The head width is "HeadWidth" under "Machine" in the plain layout. In an entry named Fast it
  // is "MachineHeadWidth" under "Fast", since the sub-key that told machine from loop is no longer
  // there. The two names are given separately and need not follow a pattern, as with
  // ArcLoopsAccuracy.
  const auto f = [&](auto field, sv sub, sv name, sv namedName) {
    if (entry.empty()) v(field, sub, name);
    else v(field, entry, namedName);
  };
  f(&t_loopSettings::MachineHeadWidth, "Machine", "HeadWidth", "MachineHeadWidth");
  f(&t_loopSettings::MachineCurvRadius, "Machine", "CurvRadius", "MachineCurvRadius");
  f(&t_loopSettings::ArcLoopsAccuracy, "Loop", "ArcLoopsAccuracy", "ArcLoopsAccuracy");
  f(&t_loopSettings::MaxDistForConnection, "Loop", "MaxDistForConnection", "MaxDistForConnection");
  f(&t_loopSettings::PathExtDueToHeadWidth, "Machine", "PathExtDueToHeadWidth", "MachinePathExtDueToHeadWidth");
  f(&t_loopSettings::MachineConstrainedHeadRotation, "Machine", "ConstrainedHeadRotation",
    "MachineConstrainedHeadRotation");
  f(&t_loopSettings::PanelExtension, "Panel", "Extension", "PanelExtension");
  f(&t_loopSettings::TableLength, "Table", "Length", "TableLength");
  f(&t_loopSettings::TableWidth, "Table", "Width", "TableWidth");
  f(&t_loopSettings::LoopType, "Loop", "Type", "LoopType");
  // For the two mode settings the value read here is replaced by modeSettings; it counts for the
  // default and the named settings.
  f(&t_loopSettings::LoopMode, "Loop", "Mode", "LoopMode");
  f(&t_loopSettings::AddPathStartAndEndExtensions, "Loop", "AddPathStartAndEndExtensions",
    "LoopAddPathStartAndEndExtensions");
  f(&t_loopSettings::PathLimitsOnBottomEdge, "Loop", "PathLimitsOnBottomEdge", "LoopPathLimitsOnBottomEdge");
}

// Each field in the sub-key of its own name, value "Value".
#define SAME_NAME_VALUE(Rec, field) v(&Rec::field, #field, "Value")

template <class V>
void bindThumbNail(V& v) {
  v(&t_configThumbNail::View3DBackGroundColor, "3DView", "BackGroundColor");
  v(&t_configThumbNail::View3DLineWidth, "3DView", "LineWidth");
}

template <class V>
void bindFormCoupe(V& v) {
  v(&t_configFormCoupe::DisplayOnlyNonEmptyLayers, "GenParams", "DisplayOnlyNonEmptyLayers");
  v(&t_configFormCoupe::UseGlobalIDsForPanels, "GenParams", "UseGlobalIDsForPanels");
  v(&t_configFormCoupe::UseGlobalIDsForPatches, "GenParams", "UseGlobalIDsForPatches");
}

template <class V>
void bindStringSails(V& v) {
  v(&t_configStringSails::RatioDisplayedFibersToTracedFibers, "DisplayedFibersNumber", "Ratio");
  v(&t_configStringSails::MaxDisplayedPasses, "DisplayedFibersNumber", "MaxDisplayedPasses");
  v(&t_configStringSails::DPIMeasurerDefaultAngle, "DPIMeasurer", "DPIMeasurerDefaultAngle");
  v(&t_configStringSails::DPIMeasurerDefaultRadiusFactor, "DPIMeasurer", "DPIMeasurerDefaultRadiusFactor");
}

template <class V>
void bindAdmin(V& v) {
  v(&t_configAdmin::MouldSurfaceMode, "MouldSurfaceMode", "value");
  v(&t_configAdmin::ReportMemoryLeaks, "ReportMemoryLeaks", "value");
}

template <class V>
void bindPanelLayout(V& v) {
  // The seam layout uses the bare sub-key while the patch layout's has a suffix. The stored name
  // is shorter than the field's, so it can't be derived from the field.
  v(&t_configPanelLayout::DefaultMeshingMethodSeamLayout, "DefaultMeshingMethod", "value");
  v(&t_configPanelLayout::DefaultMeshingMethodPatchLayout, "DefaultMeshingMethodPatchLayout", "value");
  v(&t_configPanelLayout::DisplayBroadseamsOnZoneSeams, "DisplayBroadseamsOnZoneSeams", "value");
}

template <class V>
void bindTavorethRemoteDataBase(V& v) {
  // Saved but not read back: loadRecord sets the flag to false, so a session does not start with
  // the remote database active because the last one ended that way.
  v.writeOnly(&t_configTavorethRemoteDataBase::Active, "Active", "Value");
  // The macro takes the sub-key from the field's name, so renaming the field also renames the
  // stored setting, and stores written before then read as the default.
  SAME_NAME_VALUE(t_configTavorethRemoteDataBase, DefaultAlias);
  SAME_NAME_VALUE(t_configTavorethRemoteDataBase, Driver);
}

template <class V>
void bindQXWizard(V& v) {
  SAME_NAME_VALUE(t_configQXWizard, ViewStyle);
  SAME_NAME_VALUE(t_configQXWizard, ShowIntro);
}

template <class V>
void bindFormRig(V& v) {
  SAME_NAME_VALUE(t_configFormRig, RightPanelWidth);
  SAME_NAME_VALUE(t_configFormRig, PanelSailCommentsHeight);
  SAME_NAME_VALUE(t_configFormRig, DefaultSettingsGeometryGenoa3);
  SAME_NAME_VALUE(t_configFormRig, DefaultSettingsGeometryGenoa4);
  SAME_NAME_VALUE(t_configFormRig, DefaultSettingsGeometryGenoa5);
  SAME_NAME_VALUE(t_configFormRig, DefaultSettingsGeometryMain3);
  SAME_NAME_VALUE(t_configFormRig, DefaultSettingsGeometryAncrage);
  SAME_NAME_VALUE(t_configFormRig, DefaultSettingsGeometryCorde);
}

// The two files and the pictures folder are read as stored; loadRecord changes their separators
// afterwards.
template <class V>
void bindGPSScene(V& v) {
  SAME_NAME_VALUE(t_configGPSScene, BoatFile);
  SAME_NAME_VALUE(t_configGPSScene, BoatReferential);
  SAME_NAME_VALUE(t_configGPSScene, BoatDayOffset);
  SAME_NAME_VALUE(t_configGPSScene, BoatTimeOffset);
  SAME_NAME_VALUE(t_configGPSScene, CameraFile);
  SAME_NAME_VALUE(t_configGPSScene, CameraReferential);
  SAME_NAME_VALUE(t_configGPSScene, CameraDayOffset);
  SAME_NAME_VALUE(t_configGPSScene, CameraTimeOffset);
  SAME_NAME_VALUE(t_configGPSScene, PicturesFolder);
  SAME_NAME_VALUE(t_configGPSScene, RecomputeBoatHeading);
}

template <class V>
void bindFSI(V& v) {
  SAME_NAME_VALUE(t_configFSI, GenoaLuffTrack);
  SAME_NAME_VALUE(t_configFSI, GenoaClewTrack);
  SAME_NAME_VALUE(t_configFSI, MainLuffTrack);
  SAME_NAME_VALUE(t_configFSI, MainClewTrack);
}

template <class V>
void bindVUVO(V& v) {
  SAME_NAME_VALUE(t_configVUVO, DBODBC);
  SAME_NAME_VALUE(t_configVUVO, DBUserID);
  SAME_NAME_VALUE(t_configVUVO, DBCatalog);
  SAME_NAME_VALUE(t_configVUVO, TCPHost);
  SAME_NAME_VALUE(t_configVUVO, TCPPort);
}

template <class V>
void bindSunPosParams(V& v) {
  SAME_NAME_VALUE(t_configSunPosParams, ObsLatitude);
  SAME_NAME_VALUE(t_configSunPosParams, ObsLongitude);
  SAME_NAME_VALUE(t_configSunPosParams, ObsDateTime);
  SAME_NAME_VALUE(t_configSunPosParams, ObsUTCOffsetIndex);
}

template <class V>
void bindPersonalInformation(V& v) {
  SAME_NAME_VALUE(t_configPersonalInformation, AgentName);
  SAME_NAME_VALUE(t_configPersonalInformation, AgentEmail);
  SAME_NAME_VALUE(t_configPersonalInformation, SailLoftEmail);
}

template <class V>
void bindOstrelConnection(V& v) {
  SAME_NAME_VALUE(t_configOstrelConnection, ServerURL);
  SAME_NAME_VALUE(t_configOstrelConnection, DefaultModeIsOnline);
}

template <class V>
void bindQXActions(V& v) {
  SAME_NAME_VALUE(t_configQXActions, RestoreActiveSteps);
  SAME_NAME_VALUE(t_configQXActions, ActiveSteps);
}

#undef SAME_NAME_VALUE

// A named fabric-sheet configuration: every field a value of its own name in
// the entry's sub-key.
#define ENTRY_VALUE(field) v(&t_configFabrikSheet::field, entry, #field)

// The macro uses v and entry by name, so the parameters have to keep these names. Entry must not
// be empty: there is no plain layout here, and the fields would land in the parent key.
template <class V>
void bindConfigFabrikSheet(V& v, sv entry) {
  ENTRY_VALUE(NoIdNumbersOnlyDrawings);
  ENTRY_VALUE(UseZoneNumbering);
  ENTRY_VALUE(PenWidth);
  ENTRY_VALUE(OneLineForOnePatchGroup);
  ENTRY_VALUE(DrawSeamWidth);
  ENTRY_VALUE(DrawZoneSeamWidth);
  ENTRY_VALUE(DisplayPatchesNumber);
  ENTRY_VALUE(DisplayZoneID);
  ENTRY_VALUE(PanelGeometryNbPointParPince);
  ENTRY_VALUE(DispPanelMat);
  ENTRY_VALUE(DispPatchMat);
  ENTRY_VALUE(MeasurementUnit);
  ENTRY_VALUE(MeasurementHideLuffLeechRoachAfterBroadseamingValues);
  ENTRY_VALUE(MeasurementSizeMinDefTetiere);
  ENTRY_VALUE(CV_SailView);
  ENTRY_VALUE(CV_SailViewMode);
  ENTRY_VALUE(CV_Options);
  ENTRY_VALUE(CV_TextOut);
  ENTRY_VALUE(CV_MaterialNamesOut);
  ENTRY_VALUE(PagePanelLayout);
  ENTRY_VALUE(PagePatchLayout);
  ENTRY_VALUE(PageMeasurementCheckList);
  ENTRY_VALUE(PageDesigner2);
  ENTRY_VALUE(PagePanelsNumber);
  ENTRY_VALUE(PageStringSail);
  ENTRY_VALUE(PageCustom);
}

#undef ENTRY_VALUE

// --- The store, section by section ----------------------------------------------

std::vector<std::string> keyNames(const t_KztIniFile& s) {
  // The names are returned as a separate list, so a caller can open another section or erase keys
  // while it walks them.
  std::vector<std::string> names;
  s.GetKeyNames(names);
  return names;
}

std::vector<std::string> valueNames(const t_KztIniFile& s) {
  std::vector<std::string> names;
  s.GetValueNames(names);
  return names;
}

// Opens section keys under the configuration root, one at a time: opening
// one closes the previous one.
class Sections {
 public:
  // The root already ends with a separator or is empty, see sectionRoot, so section names are
  // simply appended. The store is held by reference and must outlive this object.
  Sections(t_KztIniFile& store, std::string root) : store_(store), root_(std::move(root)) {}

  // For reading. A missing key reads as an empty one (every setting at its
  // default); nothing is created in the store.
  const t_KztIniFile& read(sv section) {
    // The reference returned is the same store for every section. After the next read or write, a
    // reference obtained earlier points at the newly opened key, so finish with one section before
    // asking for another.
    store_.CloseKey();
    if (store_.OpenKey(root_ + std::string(section), false)) return store_;
    return empty_;
  }

  // For writing, created as needed.
  t_KztIniFile& write(sv section) {
    store_.CloseKey();
    const std::string path = root_ + std::string(section);
    // Without this check the values would be written relative to no key at all. The exception
    // leaves SaveConfig before SaveData is reached.
    if (!store_.OpenKey(path, true)) throw std::runtime_error("Cannot open the settings key \"" + path + "\"");
    return store_;
  }

  // Erases a section key with everything under it.
  void erase(sv section) {
    // EraseSection is also used with names relative to the open key, so the section left open is
    // closed before a path from the root is given.
    store_.CloseKey();
    store_.EraseSection(root_ + std::string(section));
  }

  void close() { store_.CloseKey(); }

 private:
  t_KztIniFile& store_;
  std::string root_;
  t_KztXMLIniFile empty_{""};  // never loaded nor saved
};

// --- Panel export ------------------------------------------------------------------

t_configPanelExport readPanelExport(const t_KztIniFile& s, sv entry, t_configPanelExport rec) {
  // rec arrives by value with the fields the caller wants kept. The bound ones are overwritten,
  // while nom, which is not bound, passes through.
  if (entry.empty()) {
    readFields(s, rec, [&](auto& v) { bindPanelExport(v, entry); });
  } else {
    // Named configurations have their own defaults, which differ from the record's in
    // UnderlineChars. The current settings read with the ordinary defaults.
    t_configPanelExport namedDefaults;
    namedDefaults.UnderlineChars = true;
    readFields(s, rec, [&](auto& v) { bindPanelExport(v, entry); }, namedDefaults);
  }
  // Set on each load whatever the store or the caller held, because the bind function marks the
  // field as write-only.
  rec.CoeffLissageYarns1 = 0.005f;
  // With formats 6 and 7 a missing VectoriseNumbers reads false.
  if (rec.FileFormat == 6 || rec.FileFormat == 7) {
    // A second read of the same value: a stored one comes out unchanged, and only the default for
    // a missing one differs from the read above.
    rec.VectoriseNumbers = entry.empty() ? s.ReadBool("VectoriseNumbers", "val", false)
                                         : s.ReadBool(entry, "VectoriseNumbers", false);
  }
  return rec;
}

void loadPanelExport(Sections& st, t_configRecord& r) {
  {
    // The block ends the life of s before the next section is opened, as s would then refer to
    // that section instead.
    const t_KztIniFile& s = st.read("PanelExport");
    // A missing index reads as -1, which is no position in the array of configurations.
    r.PanelExportConfigPanelExportEnCours = s.ReadInteger("configs", "ConfigPanelExportEnCours", -1);
    r.PanelExportShowCalculationTime = s.ReadBool("params", "ShowCalculationTime", false);
  }
  {
    const t_KztIniFile& s = st.read("PanelExport\\configs");
    std::vector<t_configPanelExport> configs;
    for (const std::string& name : keyNames(s)) {
      configs.push_back(readPanelExport(s, name, t_configPanelExport{}));
      // The name is not stored as a value: it is the name of the sub-key.
      configs.back().nom = name;
    }
    // Replaces the whole array, so configurations held before loading do not mix with the stored
    // ones. The array is built aside first and moved in once complete.
    r.PanelExportConfigArray = std::move(configs);
  }
  // The current settings keep their name, which is not stored.
  r.PanelExport = readPanelExport(st.read("PanelExport"), {}, r.PanelExport);
}

void savePanelExport(Sections& st, const t_configRecord& r) {
  // Removes configurations that were deleted or renamed since the last save. It has to come first,
  // because the current index written next lies in this same key and would be erased with it.
  st.erase("PanelExport\\configs");
  {
    t_KztIniFile& s = st.write("PanelExport");
    s.WriteInteger("configs", "ConfigPanelExportEnCours", r.PanelExportConfigPanelExportEnCours);
    s.WriteBool("params", "ShowCalculationTime", r.PanelExportShowCalculationTime);
  }
  {
    t_KztIniFile& s = st.write("PanelExport\\configs");
    for (const t_configPanelExport& config : r.PanelExportConfigArray) {
      // Such a name could not be read back as one entry, so the configuration is left out instead
      // of damaging its neighbours.
      if (!usableKeyName(config.nom)) continue;
      writeFields(s, config, [&](auto& v) { bindPanelExport(v, config.nom); });
    }
  }
  // The section is opened again because the loop above left the configurations' key open; the same
  // names written there would end up among the configurations.
  writeFields(st.write("PanelExport"), r.PanelExport, [](auto& v) { bindPanelExport(v, {}); });
}

// --- 3D view and its viewpoints ---------------------------------------------------------

void loadView3D(Sections& st, t_configRecord& r) {
  readFields(st.read("View3D"), r.View3D, [](auto& v) { bindView3D(v); });
  const t_KztIniFile& s = st.read("View3D\\ViewPoints");
  std::vector<t_visuViewPoint> points;
  for (const std::string& name : keyNames(s)) {
    t_visuViewPoint p;
    p.nom = name;
    const std::int32_t mode = s.ReadInteger(name, "modeProjection", 0);
    // A missing mode reads as 0 and gives perspective. Negative values do the same, and each
    // positive value, say 5, gives an orthographic view, so an odd stored number still yields a
    // valid mode.
    p.viewPoint.modeProjection = mode <= 0 ? t_modeProjection::MPPerspective : t_modeProjection::MPOrtho;
    // Uses get rather than a call on the store so that coordinates follow the millionths format of
    // the other reals. A missing coordinate is 0.
    const auto real = [&](const char* value) { return get(s, name, value, 0.0f); };
    p.viewPoint.posOeil = creerVect3(real("posOeilX"), real("posOeilY"), real("posOeilZ"));
    p.viewPoint.posVisee = creerVect3(real("posViseeX"), real("posViseeY"), real("posViseeZ"));
    p.viewPoint.posHaut = creerVect3(real("posHautX"), real("posHautY"), real("posHautZ"));
    p.viewPoint.largeurChampOrtho = real("largeurChampOrtho");
    p.viewPoint.anglePerspectiveY = real("anglePerspectiveY");
    points.push_back(std::move(p));
  }
  r.View3D.viewPointsArray = std::move(points);
}

void saveView3D(Sections& st, const t_configRecord& r) {
  t_KztIniFile& s = st.write("View3D");
  // Erased relative to the open View3D key, before any viewpoint is written, so viewpoints no
  // longer in the array disappear from the store.
  s.EraseSection("ViewPoints");
  writeFields(s, r.View3D, [](auto& v) { bindView3D(v); });
  // From here on s and points are the same store, now open at the viewpoints, so the plain
  // settings had to be written before this line.
  t_KztIniFile& points = st.write("View3D\\ViewPoints");
  for (const t_visuViewPoint& p : r.View3D.viewPointsArray) {
    if (!usableKeyName(p.nom)) continue;
    const t_viewPoint& vp = p.viewPoint;
    points.WriteInteger(p.nom, "modeProjection", static_cast<std::int32_t>(vp.modeProjection));
    const auto real = [&](const char* value, float x) { put(points, p.nom, value, x); };
    real("posOeilX", vp.posOeil.x);
    real("posOeilY", vp.posOeil.y);
    real("posOeilZ", vp.posOeil.z);
    real("posViseeX", vp.posVisee.x);
    real("posViseeY", vp.posVisee.y);
    real("posViseeZ", vp.posVisee.z);
    real("posHautX", vp.posHaut.x);
    real("posHautY", vp.posHaut.y);
    real("posHautZ", vp.posHaut.z);
    real("largeurChampOrtho", vp.largeurChampOrtho);
    real("anglePerspectiveY", vp.anglePerspectiveY);
  }
}

// --- Evolution rules ----------------------------------------------------------------

std::string significantValueName(int i) { return "Value" + entierVersChaine(i); }

void loadEvolutionRules(Sections& st, t_configRecord& r) {
  const t_KztIniFile& s = st.read("EvolutionRulesCreator");
  const t_arrayVSig defaults = defaultArrayVSig();
  t_arrayVSig& values = r.EvolutionRulesCreator.ArrayOfSignificantValues;
  // Elements from t_vsigStored on are not stored and keep what the record held. Each stored
  // element has a default of its own, taken at the same index.
  for (int i = 0; i < t_vsigStored; ++i) {
    const auto k = static_cast<std::size_t>(i);
    values[k] = get(s, "SignificantValues", significantValueName(i), defaults[k]);
  }
}

void saveEvolutionRules(Sections& st, const t_configRecord& r) {
  t_KztIniFile& s = st.write("EvolutionRulesCreator");
  const t_arrayVSig& values = r.EvolutionRulesCreator.ArrayOfSignificantValues;
  for (int i = 0; i < t_vsigStored; ++i) {
    put(s, "SignificantValues", significantValueName(i), values[static_cast<std::size_t>(i)]);
  }
}

// --- String sails 2D ----------------------------------------------------------------

t_loopSettings readLoopSettings(const t_KztIniFile& s, sv entry) {
  // Starts from a new object and not from the held settings, so anything not bound has its initial
  // value.
  t_loopSettings loop;
  readFields(s, loop, [&](auto& v) { bindLoopSettings(v, entry); });
  return loop;
}

// The mode settings hold their mode whatever was stored.
t_loopSettings modeSettings(t_loopSettings loop, const char* name, std::int32_t mode) {
  // A LoopMode of 1 stored for the panel-by-panel settings comes back as 0. The other values, such
  // as machine and table sizes, are kept as read.
  loop.Name = name;
  loop.LoopMode = mode;
  loop.AddPathStartAndEndExtensions = true;
  loop.PathLimitsOnBottomEdge = false;
  return loop;
}

void loadStringSail2D(Sections& st, t_configRecord& r) {
  t_configStringSail2D& c = r.StringSail2D;
  const t_KztIniFile& s = st.read("StringSails2D");
  readFields(s, c, [](auto& v) { bindStringSail2D(v); });
  // The default settings lie directly in the section's fixed sub-keys, next to the two mode
  // settings, which have one sub-key each.
  c.DefaultSettings = readLoopSettings(s, {});
  c.DefaultSettings.Name = "Default";
  c.LoopModePanelByPanelSettings = modeSettings(readLoopSettings(s, "LoopModePanelByPanel"), "Panel by panel", 0);
  c.LoopModeOnePieceSettings = modeSettings(readLoopSettings(s, "LoopModeOnePiece"), "One piece", 1);
  // Tested while the parent section is still open. A store without this key gets the two mode
  // settings as its list, whereas a key that is there but holds no sub-key gives an empty list.
  if (!s.KeyExists("Settings")) {
    c.LoopSettingsArray = {c.LoopModePanelByPanelSettings, c.LoopModeOnePieceSettings};
    return;
  }
  const t_KztIniFile& entries = st.read("StringSails2D\\Settings");
  std::vector<t_loopSettings> loops;
  for (const std::string& name : keyNames(entries)) {
    loops.push_back(readLoopSettings(entries, name));
    loops.back().Name = name;
  }
  c.LoopSettingsArray = std::move(loops);
}

void saveStringSail2D(Sections& st, const t_configRecord& r) {
  const t_configStringSail2D& c = r.StringSail2D;
  t_KztIniFile& s = st.write("StringSails2D");
  // Drops the stored entries first, so that an entry removed from the array does not return at the
  // next load.
  s.EraseSection("Settings");
  writeFields(s, c, [](auto& v) { bindStringSail2D(v); });
  writeFields(s, c.DefaultSettings, [](auto& v) { bindLoopSettings(v, {}); });
  writeFields(s, c.LoopModePanelByPanelSettings, [](auto& v) { bindLoopSettings(v, "LoopModePanelByPanel"); });
  writeFields(s, c.LoopModeOnePieceSettings, [](auto& v) { bindLoopSettings(v, "LoopModeOnePiece"); });
  // With nothing to store the Settings key is not created, and the next load then fills the list
  // with the two mode settings.
  if (c.LoopSettingsArray.empty()) return;
  t_KztIniFile& entries = st.write("StringSails2D\\Settings");
  for (const t_loopSettings& loop : c.LoopSettingsArray) {
    if (!usableKeyName(loop.Name)) continue;
    writeFields(entries, loop, [&](auto& v) { bindLoopSettings(v, loop.Name); });
  }
}

// --- Paths ----------------------------------------------------------------------------

// Files and folders below the install folder that stand in for empty paths.
struct PathDefault {
  // A pointer to member, so that one loop can test and fill any of the path fields.
  std::string t_configPaths::*field;
  const char* relative;
};
// A path that is not in this table, such as ExportPath, stays empty when nothing was stored. With
// the install folder "C:/Sails/", an empty MRulesPath becomes "C:/Sails/Measurement Rules", and
// the closing "/" is added later.
constexpr PathDefault pathDefaults[] = {
    {&t_configPaths::MaterialsFile, "Elements/Materials.csv"},
    {&t_configPaths::BattenLengthsFile, "Elements/BattenLengths.dat"},
    {&t_configPaths::MRulesPath, "Measurement Rules"},
    {&t_configPaths::ERulesPath, "Evolution Rules"},
    {&t_configPaths::ModelsPath, "ShapeMoulds"},
    {&t_configPaths::ProjectsPath, "Projects"},
    {&t_configPaths::GlobalLayoutPath, "Layouts/Global"},
    {&t_configPaths::BattensLayoutPath, "Layouts/Battens"},
    {&t_configPaths::SeamsLayoutPath, "Layouts/Panels"},
    {&t_configPaths::PatchesLayoutPath, "Layouts/Patches"},
    {&t_configPaths::ThreadsLayoutPath, "Layouts/Threads"},
    {&t_configPaths::DetailsLayoutPath, "Layouts/Details"},
    {&t_configPaths::RigGroupsPath, "RigGroups"},
    {&t_configPaths::FibresFile, "Elements/Fibers.csv"},
    {&t_configPaths::StringerHeadFibresMixFile, "Elements/StringerHeadFibresMix.csv"},
    {&t_configPaths::ExportedFilesPath, "Output"},
};

// Folders that end with "/" once loaded (when not empty).
constexpr std::string t_configPaths::*folderPaths[] = {
    &t_configPaths::MRulesPath,        &t_configPaths::ERulesPath,        &t_configPaths::ModelsPath,
    &t_configPaths::ProjectsPath,      &t_configPaths::ExportPath,        &t_configPaths::GlobalLayoutPath,
    &t_configPaths::BattensLayoutPath, &t_configPaths::SeamsLayoutPath,   &t_configPaths::PatchesLayoutPath,
    &t_configPaths::ThreadsLayoutPath, &t_configPaths::DetailsLayoutPath, &t_configPaths::RigGroupsPath,
    &t_configPaths::ExportedFilesPath, &t_configPaths::TempFolder,
};

// The external panel editor lies in a sibling folder of the program's
// folder: the part before "Tavoreth", then "Kov2000/Kov2000.exe".
std::string defaultPanelEditor(const std::string& programFolder) {
  // "C:/Apps/Tavoreth/" gives "C:/Apps/Kov2000/Kov2000.exe". The first occurrence of the name
  // counts, and without one the result is a path relative to the working folder.
  const std::size_t at = programFolder.find("Tavoreth");
  return (at == std::string::npos ? std::string() : programFolder.substr(0, at)) + "Kov2000/Kov2000.exe";
}

void loadPaths(Sections& st, t_configRecord& r, bool viewer) {
  t_configPaths& p = r.Paths;
  readFields(st.read("Path"), p, [](auto& v) { bindPaths(v); });
  // Walks the same list as the read above, so a path added to bindPaths is converted without
  // further work. The field is a reference into the record and is rewritten in place.
  const auto toSlashes = [&p](auto field, sv, sv) { p.*field = slashed(std::move(p.*field)); };
  bindPaths(toSlashes);
  // The install folder is kept in another section. Opening it closes the Path section, whose
  // values are already in p by then.
  std::string install = slashed(st.read("StarterTrov").ReadString("Path", "Install", ""));
  // Emptiness is tested before the slash is added, because an empty folder would turn into "/" and
  // no longer look missing.
  install = withTrailingSlash(install.empty() ? ProgramFolder() : install);

  if (p.PanelEditor.empty()) p.PanelEditor = defaultPanelEditor(ProgramFolder());
  // Only empty fields are filled, so a stored path wins even if it no longer exists. The defaults
  // are joined to install, which ends with "/".
  for (const PathDefault& d : pathDefaults) {
    if ((p.*d.field).empty()) p.*d.field = install + d.relative;
  }
  // The order of the tests matters: the writing test saves a file into the folder, so it runs only
  // on a path already known to be an existing folder.
  if (p.TempFolder.empty() || !isFolder(p.TempFolder) || !IsFolderWritable(p.TempFolder)) {
    // The viewer and the design program get separate folders. The path ends without "/" here, and
    // the loop below adds it.
    p.TempFolder = withTrailingSlash(GetSpecialFolderPath(5)) + (viewer ? "TavorethViewer/" : "Tavoreth/") + "Temp";
    std::error_code ignored;  // a folder that cannot be made shows when it is used
    fs::create_directories(p.TempFolder, ignored);
  }
  // Runs last so that stored paths, filled-in defaults and the temporary folder are all covered.
  // Empty fields are passed over, as they would become "/" and point at the root folder.
  for (const auto field : folderPaths) {
    if (!(p.*field).empty()) p.*field = withTrailingSlash(p.*field);
  }
}

// --- Fabric sheet ------------------------------------------------------------------------

void loadFabrikSheet(Sections& st, t_configRecord& r) {
  t_configFabrikSheetSettings& f = r.FabrikSheet;
  readFields(st.read("FabrikSheet"), f, [](auto& v) { bindFabrikSheet(v); });
  // The only setting of this section that goes through slashed; the others are kept as read.
  f.LogoPath = slashed(f.LogoPath);
  const t_KztIniFile& s = st.read("FabrikSheet\\FabrikSheetConfig");
  std::vector<t_configFabrikSheet> configs;
  for (const std::string& name : keyNames(s)) {
    // A new object for each entry, so a value missing from one configuration takes its default and
    // not the value of the entry before.
    t_configFabrikSheet config;
    readFields(s, config, [&](auto& v) { bindConfigFabrikSheet(v, name); });
    config.nom = name;
    configs.push_back(std::move(config));
  }
  f.configArray = std::move(configs);
}

void saveFabrikSheet(Sections& st, const t_configRecord& r) {
  const t_configFabrikSheetSettings& f = r.FabrikSheet;
  t_KztIniFile& s = st.write("FabrikSheet");
  // This must precede the writing of the fields: the index of the current configuration is stored
  // in this sub-key and would be lost if the erasure came after.
  s.EraseSection("FabrikSheetConfig");
  writeFields(s, f, [](auto& v) { bindFabrikSheet(v); });
  t_KztIniFile& configs = st.write("FabrikSheet\\FabrikSheetConfig");
  for (const t_configFabrikSheet& config : f.configArray) {
    // Tested before writing because an empty name would put the fields into the key of the
    // configurations itself.
    if (!usableKeyName(config.nom)) continue;
    writeFields(configs, config, [&](auto& v) { bindConfigFabrikSheet(v, config.nom); });
  }
}

// --- Recent lists -------------------------------------------------------------------------

struct RecentList {
  // The prefix is used for saving only. Loading accepts the value names it finds, in the order the
  // store lists them.
  std::vector<std::string> t_configRecent::*field;
  const char* key;
  const char* valuePrefix;
};
constexpr RecentList recentLists[] = {
    {&t_configRecent::RecentTrvFiles, "Recent\\RecentTrvFiles", "TrvFile"},
    {&t_configRecent::RecentDesFiles, "Recent\\RecentDesFiles", "DesFile"},
    {&t_configRecent::RecentProjectFolders, "Recent\\RecentProjectFolders", "ProjectFolder"},
};

void loadRecent(Sections& st, t_configRecord& r) {
  // Uses the number loaded with the Misc section. A negative number counts as 0, which leaves the
  // three lists empty.
  const auto limit = static_cast<std::size_t>(std::max<std::int32_t>(r.Misc.RecentFilesNumber, 0));
  for (const RecentList& list : recentLists) {
    const t_KztIniFile& s = st.read(list.key);
    // Names are cut to the limit before their texts are read, so the entries kept are the first
    // ones the store lists.
    std::vector<std::string> names = valueNames(s);
    if (names.size() > limit) names.resize(limit);
    std::vector<std::string> entries;
    for (const std::string& name : names) entries.push_back(slashed(s.ReadString("", name, "")));
    r.Recent.*list.field = std::move(entries);
  }
}

void deleteAllValues(t_KztIniFile& s) {
  // Removes the values and leaves the sub-keys. The loop runs over a list of names made
  // beforehand, so deleting does not disturb it.
  for (const std::string& name : valueNames(s)) s.DeleteValue(name);
}

void saveRecent(Sections& st, const t_configRecord& r) {
  for (const RecentList& list : recentLists) {
    t_KztIniFile& s = st.write(list.key);
    // Without this a list that became shorter would keep its old tail: after saving five entries
    // and then three, TrvFile3 and TrvFile4 would still be read.
    deleteAllValues(s);
    const std::vector<std::string>& entries = r.Recent.*list.field;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      s.WriteString("", list.valuePrefix + entierVersChaine(static_cast<std::int32_t>(i)), entries[i]);
    }
  }
}

// --- Spreadsheet export ------------------------------------------------------------------

// Every value of the open key is one pair: its name and its text.
void readPairs(const t_KztIniFile& s, std::vector<std::string>& names, std::vector<std::string>& texts) {
  // The two lists match by index: the text at position i belongs to the name at position i. Both
  // are replaced, not extended.
  names = valueNames(s);
  texts.clear();
  for (const std::string& name : names) texts.push_back(s.ReadString("", name, ""));
}

void writePairs(t_KztIniFile& s, const std::vector<std::string>& names, const std::vector<std::string>& texts) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i].empty()) continue;  // an empty name would not come back
    // A name without a matching text is stored with an empty one, and texts beyond the last name
    // are ignored, so lists of unequal length do no harm.
    s.WriteString("", names[i], i < texts.size() ? texts[i] : std::string());
  }
}

void loadExcelSettings(Sections& st, t_configRecord& r) {
  t_configExcelSettings& e = r.ExcelSettings;
  {
    const t_KztIniFile& s = st.read("ExcelSettings");
    e.DefaultExcelFile = slashed(s.ReadString("DefaultExcelFile", "Filename", ""));
    // The default file's name is kept in a sub-key and so is not among the pairs, which are the
    // values of the section's key itself.
    readPairs(s, e.VariableNames, e.ExcelFields);
  }
  // All names are collected first, since each turn of the loop opens another section and closes
  // this one.
  const std::vector<std::string> names = keyNames(st.read("ExcelSettings\\Settings"));
  std::vector<t_ExcelSetting> settings;
  for (const std::string& name : names) {
    const t_KztIniFile& s = st.read("ExcelSettings\\Settings\\" + name);
    t_ExcelSetting setting;
    setting.nom = name;
    setting.ExcelFile = slashed(s.ReadString("ExcelFile", "Filename", ""));
    readPairs(s, setting.VariableNames, setting.ExcelFields);
    settings.push_back(std::move(setting));
  }
  e.Settings = std::move(settings);
}

void saveExcelSettings(Sections& st, const t_configRecord& r) {
  const t_configExcelSettings& e = r.ExcelSettings;
  {
    t_KztIniFile& s = st.write("ExcelSettings");
    // Clears the pairs of the last save, or variables removed since then would come back. The
    // settings proper lie in sub-keys and are cleared further down.
    deleteAllValues(s);
    s.WriteString("DefaultExcelFile", "Filename", e.DefaultExcelFile);
    writePairs(s, e.VariableNames, e.ExcelFields);
  }
  {
    t_KztIniFile& s = st.write("ExcelSettings\\Settings");
    // Erases the entries one by one, relative to the open key, and keeps the Settings key itself.
    for (const std::string& name : keyNames(s)) s.EraseSection(name);
  }
  for (const t_ExcelSetting& setting : e.Settings) {
    if (!usableKeyName(setting.nom)) continue;
    // Each setting is opened as a section of its own because its pairs are the direct values of
    // its key, so it cannot be written through a sub-key name as the other named entries are.
    t_KztIniFile& s = st.write("ExcelSettings\\Settings\\" + setting.nom);
    s.WriteString("ExcelFile", "Filename", setting.ExcelFile);
    writePairs(s, setting.VariableNames, setting.ExcelFields);
  }
}

// --- Window placements ------------------------------------------------------------------

std::int32_t clampedToInt32(std::int64_t v) {
  // The value is limited while it is still 64 bits wide; converting first would wrap a large one
  // round to the other sign.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// Brings a window whose corner lies off the monitor nearest to it back onto
// that monitor.
void FitWindowToMonitor(t_configWindow& w) {
  // The monitor is chosen by the window's top left corner alone, whatever its size.
  const MonitorBounds m = nearestMonitor(screens(), w.left, w.top);
  // 64-bit values keep the sums below from overflowing, since the stored position and size of a
  // window can be any 32-bit number.
  const std::int64_t top = m.top;
  const std::int64_t left = m.left;
  // One pixel outside is tolerated, so the value -1 read for a missing position stays as it is on
  // a monitor that starts at 0. There a top of -50 becomes -1.
  if (w.top < top - 1) w.top = clampedToInt32(top - 1);
  if (w.left < left - 1) w.left = clampedToInt32(left - 1);
  // On a monitor from 0 to 1000, a window 300 high at 1200 moves to 700. One at 900 stays,
  // although its lower part hangs over the edge, because only the corner is tested.
  if (w.top > top + m.height) w.top = clampedToInt32(top + m.height - std::int64_t{w.height});
  if (w.left > left + m.width) w.left = clampedToInt32(left + m.width - std::int64_t{w.width});
}

t_confWindows ReadWindowsSet(const t_KztIniFile& s) {
  t_confWindows set;
  set.reset = s.ReadBool("Misc", "ResetPositions", false);
  // loadWindows clears reset once the set is loaded, and this second flag still tells that a reset
  // was asked for.
  set.isreset = set.reset;
  set.loadConfigFrom = trimmed(s.ReadString("Misc", "loadConfigFrom", ""));
  // The table joins a key name to a field of the set. Reading, writing and SetConfigWindow all
  // walk it, so a window added there is handled by all three.
  for (const t_confWindowEntry& entry : confWindowsTable) {
    t_configWindow& w = set.*entry.field;
    w = t_configWindow{};
    // With a reset asked for, each window keeps the values of a new t_configWindow and its stored
    // placement is ignored.
    if (set.reset) continue;
    w.visible = s.ReadBool(entry.keyName, "visible", true);
    w.top = s.ReadInteger(entry.keyName, "top", -1);
    w.left = s.ReadInteger(entry.keyName, "left", -1);
    w.width = s.ReadInteger(entry.keyName, "width", -1);
    w.height = s.ReadInteger(entry.keyName, "height", -1);
    w.screen = s.ReadInteger(entry.keyName, "screen", 0);
  }
  // Only the main window is brought back to a monitor, and after a reset as well; the other
  // windows keep the placement read.
  FitWindowToMonitor(set.confFormMainTrov2004);
  return set;
}

void WriteWindowsSet(t_KztIniFile& s, const t_confWindows& set) {
  s.WriteBool("Misc", "ResetPositions", set.reset);
  s.WriteString("Misc", "loadConfigFrom", set.loadConfigFrom);
  for (const t_confWindowEntry& entry : confWindowsTable) {
    const t_configWindow& w = set.*entry.field;
    s.WriteBool(entry.keyName, "visible", w.visible);
    s.WriteInteger(entry.keyName, "top", w.top);
    s.WriteInteger(entry.keyName, "left", w.left);
    s.WriteInteger(entry.keyName, "width", w.width);
    s.WriteInteger(entry.keyName, "height", w.height);
    s.WriteInteger(entry.keyName, "screen", w.screen);
  }
}

void loadWindows(Sections& st, t_configRecord& r) {
  t_confWindows current = ReadWindowsSet(st.read("Windows"));
  current.nom.clear();
  std::vector<t_confWindows> stored;
  // The list of names is complete before the loop starts, so opening each set's own section inside
  // the loop does not affect it.
  for (const std::string& name : keyNames(st.read("WindowsConfigs"))) {
    stored.push_back(ReadWindowsSet(st.read("WindowsConfigs\\" + name)));
    stored.back().nom = name;
  }
  // The stored current set may ask for a named one in its place. The search ignores case, and a
  // name that matches none leaves the current set as read.
  if (!current.loadConfigFrom.empty()) {
    const auto found = std::find_if(stored.begin(), stored.end(), [&](const t_confWindows& set) {
      return SameTextNoCase(set.nom, current.loadConfigFrom);
    });
    // Copied rather than moved, as the named set must also stay in the list.
    if (found != stored.end()) current = *found;
  }
  // These are requests for one load only. Cleared here, they are not written again by the next
  // save, so a reset does not repeat at each start.
  current.reset = false;
  current.saveConfigInto.clear();
  current.loadConfigFrom.clear();
  r.confWindows = std::move(current);
  r.listConfWindows = std::move(stored);
}

void saveWindows(Sections& st, const t_configRecord& r) {
  WriteWindowsSet(st.write("Windows"), r.confWindows);
  for (const t_confWindows& set : r.listConfWindows) {
    if (usableKeyName(set.nom)) WriteWindowsSet(st.write("WindowsConfigs\\" + set.nom), set);
  }
  // Done after the list is written, so that if the list has a set of the same name, the current
  // placement is the one that stays.
  const std::string& into = r.confWindows.saveConfigInto;
  if (!usableKeyName(into)) return;
  t_KztIniFile& sets = st.write("WindowsConfigs");
  // Removes the former set completely before the new one is written, so that no window entry from
  // it survives.
  if (sets.KeyExists(into)) sets.EraseSection(into);
  WriteWindowsSet(st.write("WindowsConfigs\\" + into), r.confWindows);
}

// --- 3D view configurations --------------------------------------------------------------

struct BuiltInVisu {
  const char* nom;
  const char* flags;
};
// Used only when the store yields no list. Each text has 30 characters, character k giving flag k,
// so none of them is completed by visuFromText.
constexpr BuiltInVisu viewerVisuConfigs[] = {
    {"Final", "110010000000010111000111101011"},
    {"Mould", "101010001100000000000111101010"},
    {"Skeleton", "101010001000000000000111101010"},
};
constexpr BuiltInVisu designVisuConfigs[] = {
    {"Final", "110010000000010111000111101011"},
    {"Mesh", "101100001000000100000001100010"},
    {"Mould", "101010001100000000000111101010"},
    {"Panel check", "000010000000000000000001110010"},
    {"Skeleton", "101010001000000000000111101010"},
};

// Flags from their text, completing texts of older versions: a text without
// flag 28 (fewer than 29 characters) sets it and marks the list as old; one
// without flag 29 copies flag 17 into it. completeAll completes every entry
// that way whatever its length.
t_configVisu visuFromText(const std::string& nom, const std::string& text, bool completeAll, bool& older) {
  t_configVisu config;
  config.nom = nom;
  // Characters beyond the known flags are ignored, and flags beyond the end of the text keep their
  // initial values.
  const std::size_t n = std::min<std::size_t>(text.size(), t_configVisuFlagCount);
  for (std::size_t k = 0; k < n; ++k) config.configFlags[k] = text[k] == '1';
  // A text of 28 characters gets flag 28 set, marks the list as old and copies flag 17 into flag
  // 29. One of 29 characters keeps its own flag 28, does not mark the list, and still gets flag 29
  // from flag 17.
  if (completeAll || text.size() < 29) config.configFlags[28] = true;
  if (!completeAll && text.size() < 29) older = true;
  // Has to follow the loop over the text, since it copies flag 17 as it was just read.
  if (completeAll || text.size() < 30) config.configFlags[29] = config.configFlags[17];
  return config;
}

std::vector<t_configVisu> readVisuList(const t_KztIniFile& s, bool completeAll, bool& older) {
  std::vector<t_configVisu> list;
  for (const std::string& name : keyNames(s)) {
    list.push_back(visuFromText(name, s.ReadString(name, "CheckBoxesFlags", ""), completeAll, older));
  }
  return list;
}

std::string visuFlagsText(const t_configVisu& config) {
  std::string text;
  // Writes one character per flag in index order, the form visuFromText reads.
  for (const bool flag : config.configFlags) text += flag ? '1' : '0';
  return text;
}

void loadVisu(Sections& st, t_configRecord& r, bool viewer) {
  const t_KztIniFile& s = st.read("VisuConfig");
  r.confVisu.visuConfigEnCour = s.ReadInteger("", "indexVisuConfEnCour", -1);
  bool older = false;
  std::vector<t_configVisu> list = readVisuList(s, false, older);
  // A single text that is too short discards the whole list in favour of the backup, where each
  // entry is then completed whatever its length. From here s refers to the backup section.
  if (older) list = readVisuList(st.read("VisuConfigBackup1"), true, older);
  if (list.empty()) {
    // The result is not needed: the built-in texts are long enough and there is no other list to
    // turn to.
    bool ignored = false;
    const auto add = [&](const auto& builtIns) {
      for (const BuiltInVisu& b : builtIns) list.push_back(visuFromText(b.nom, b.flags, false, ignored));
    };
    if (viewer) add(viewerVisuConfigs);
    else add(designVisuConfigs);
  }
  r.confVisu.configArray = std::move(list);
}

void writeVisuList(t_KztIniFile& s, const t_confVisu& visu) {
  s.WriteInteger("", "indexVisuConfEnCour", visu.visuConfigEnCour);
  for (const t_configVisu& config : visu.configArray) {
    if (usableKeyName(config.nom)) s.WriteString(config.nom, "CheckBoxesFlags", visuFlagsText(config));
  }
}

void saveVisu(Sections& st, const t_configRecord& r) {
  // Erases the section with its entries, so configurations taken out of the array are not read
  // again. The current index goes with it and is written anew by writeVisuList.
  st.erase("VisuConfig");
  writeVisuList(st.write("VisuConfig"), r.confVisu);
  writeVisuList(st.write("VisuConfigBackup1"), r.confVisu);
}

// --- Whole record ------------------------------------------------------------------------

template <class Rec, class Bind>
void loadSection(Sections& st, sv section, Rec& rec, Bind bind) {
  readFields(st.read(section), rec, bind);
}

template <class Rec, class Bind>
void saveSection(Sections& st, sv section, const Rec& rec, Bind bind) {
  writeFields(st.write(section), rec, bind);
}

// Sections read and written in one order, after the windows' sets.
template <class Section>
void smallSections(Section section, auto& r) {
  // The record is taken as auto& so that a const one can be saved and a mutable one loaded through
  // the same list. A section added here is both read and written; its place in the list has no
  // effect on the others.
  section("Zephorin", r.Zephorin, [](auto& v) { bindZephorin(v); });
  section("TavorethRemoteDataBase", r.TavorethRemoteDataBase, [](auto& v) { bindTavorethRemoteDataBase(v); });
  section("QXBatch3", r.QXWizard, [](auto& v) { bindQXWizard(v); });
  section("FormRig", r.FormRig, [](auto& v) { bindFormRig(v); });
  section("GPSScene", r.GPSScene, [](auto& v) { bindGPSScene(v); });
  section("FSI", r.FSI, [](auto& v) { bindFSI(v); });
  section("VUVO", r.VUVO, [](auto& v) { bindVUVO(v); });
  section("SunPosParams", r.SunPosParams, [](auto& v) { bindSunPosParams(v); });
  section("PersonalInformation", r.PersonalInformation, [](auto& v) { bindPersonalInformation(v); });
  section("OstrelConnection", r.OstrelConnection, [](auto& v) { bindOstrelConnection(v); });
  section("QXActions", r.QXActions, [](auto& v) { bindQXActions(v); });
}

void loadRecord(Sections& st, t_configRecord& r, bool viewer) {
  loadSection(st, "BroadseamsWindow", r.BroadseamsWindow, [](auto& v) { bindBroadseamsWindow(v); });
  loadPanelExport(st, r);
  loadSection(st, "Units", r.Units, [](auto& v) { bindUnits(v); });
  // Has to stay ahead of loadRecent, which takes its limit from this section.
  loadSection(st, "Misc", r.Misc, [](auto& v) { bindMisc(v); });
  loadView3D(st, r);
  loadSection(st, "ThumbNail", r.ThumbNail, [](auto& v) { bindThumbNail(v); });
  loadSection(st, "FormCoupe", r.FormCoupe, [](auto& v) { bindFormCoupe(v); });
  loadEvolutionRules(st, r);
  loadSection(st, "StringSails", r.StringSails, [](auto& v) { bindStringSails(v); });
  loadStringSail2D(st, r);
  loadSection(st, "PanelLayout", r.PanelLayout, [](auto& v) { bindPanelLayout(v); });
  loadSection(st, "Admin", r.Admin, [](auto& v) { bindAdmin(v); });
  // The viewer flag matters here for the temporary folder and in loadVisu for the built-in list;
  // the other sections load alike in both programs.
  loadPaths(st, r, viewer);
  loadFabrikSheet(st, r);
  loadRecent(st, r);
  loadExcelSettings(st, r);
  smallSections([&](sv section, auto& rec, auto bind) { loadSection(st, section, rec, bind); }, r);
  // The bind function does not read this flag, so without this line it would keep the value held
  // before loading.
  r.TavorethRemoteDataBase.Active = false;
  // These four paths belong to sections loaded through plain lists, which do not touch separators,
  // so the conversion has to wait until their sections have been read.
  r.GPSScene.BoatFile = slashed(r.GPSScene.BoatFile);
  r.GPSScene.CameraFile = slashed(r.GPSScene.CameraFile);
  r.GPSScene.PicturesFolder = slashed(r.GPSScene.PicturesFolder);
  r.View3D.BackgroundPicture = slashed(r.View3D.BackgroundPicture);
  loadWindows(st, r);
  loadVisu(st, r, viewer);
  st.close();
}

void saveRecord(Sections& st, const t_configRecord& r) {
  saveSection(st, "BroadseamsWindow", r.BroadseamsWindow, [](auto& v) { bindBroadseamsWindow(v); });
  savePanelExport(st, r);
  saveSection(st, "Units", r.Units, [](auto& v) { bindUnits(v); });
  saveSection(st, "Misc", r.Misc, [](auto& v) { bindMisc(v); });
  saveView3D(st, r);
  saveSection(st, "ThumbNail", r.ThumbNail, [](auto& v) { bindThumbNail(v); });
  saveSection(st, "FormCoupe", r.FormCoupe, [](auto& v) { bindFormCoupe(v); });
  saveEvolutionRules(st, r);
  saveSection(st, "StringSails", r.StringSails, [](auto& v) { bindStringSails(v); });
  saveStringSail2D(st, r);
  saveSection(st, "PanelLayout", r.PanelLayout, [](auto& v) { bindPanelLayout(v); });
  saveSection(st, "Admin", r.Admin, [](auto& v) { bindAdmin(v); });
  // The record holds the defaults that loadPaths filled in, so after one load and save they are
  // stored as explicit paths and no longer follow a changed install folder.
  saveSection(st, "Path", r.Paths, [](auto& v) { bindPaths(v); });
  saveFabrikSheet(st, r);
  saveRecent(st, r);
  saveExcelSettings(st, r);
  // The record arrives const here, hence the const auto& in the lambda, while the list of sections
  // is the one used for loading.
  smallSections([&](sv section, const auto& rec, auto bind) { saveSection(st, section, rec, bind); }, r);
  saveWindows(st, r);
  saveVisu(st, r);
  st.close();
}

// The root of every section key, ending with "\".
std::string sectionRoot(const std::string& registryPath) {
  // "Software\App" becomes "Software\App\", and a path that already ends that way is kept. An
  // empty path stays empty, so the sections then lie at the top of the store.
  if (registryPath.empty() || registryPath.back() == '\\') return registryPath;
  return registryPath + '\\';
}

std::unique_ptr<t_KztIniFile> makeStore(bool fromFile, const std::string& filePath) {
  // The file path counts for the XML store only; the registry store is made without it.
  if (fromFile) return std::make_unique<t_KztXMLIniFile>(filePath);
  return std::make_unique<t_KztRegistryIniFile>();
}

// --- Registry export ------------------------------------------------------------------

// The key's path from the root, without surrounding "\".
std::string keyPath(const std::string& registryPath) {
  // "\Software\App\" gives "Software\App". A path made only of separators gives an empty text,
  // which both exports treat as nothing to export.
  std::string_view path = registryPath;
  while (!path.empty() && path.front() == '\\') path.remove_prefix(1);
  while (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  return std::string(path);
}

std::string exportText(const RegValue& value) {
  // Binary data is represented by a word and not by its bytes, so the text shows that a value
  // exists but cannot restore it.
  switch (value.kind) {
    case RegValueKind::String:
    case RegValueKind::ExpandString:
      return value.text;
    case RegValueKind::Integer:
      return entierVersChaine(value.integer);
    case RegValueKind::Binary:
      return "Binary";
  }
  // Reached for a kind without a case above. appendKeyText writes the same mark for a value that
  // could not be read.
  return "-";
}

void appendKeyText(const Registry& reg, const std::string& path, std::string& out) {
  out += "\r\n[HKEY_CURRENT_USER\\" + path + "]\r\n";
  // The heading needs the path without a leading separator while the registry is asked with one,
  // so both forms are kept.
  const std::string absolute = "\\" + path;
  for (const std::string& name : reg.valueNames(absolute)) {
    const std::optional<RegValue> value = reg.readValue(absolute, name);
    out += "\"" + name + "\"=\"" + (value ? exportText(*value) : std::string("-")) + "\"\r\n";
  }
  // Goes down depth first: a key's values come directly under its heading, then each sub-key with
  // a heading of its own. A key without values still gets its heading.
  for (const std::string& sub : reg.keyNames(absolute)) appendKeyText(reg, path + "\\" + sub, out);
}

// Copies the values and sub-keys of `from` (absolute) into `to`'s key `into`
// (absolute; "\" is the root).
void copyKey(const Registry& from, const std::string& path, Registry& to, const std::string& into) {
  // Both lists are taken before anything is written, and they also serve to recognise an empty key
  // below.
  const std::vector<std::string> values = from.valueNames(path);
  const std::vector<std::string> subs = from.keyNames(path);
  for (const std::string& name : values) {
    // A value that cannot be read is left out of the copy instead of stopping it.
    if (auto value = from.readValue(path, name)) to.writeValue(into, name, std::move(*value));
  }
  // A key with neither values nor sub-keys would have nothing written into it and so would be
  // missing from the copy; it is created explicitly.
  if (values.empty() && subs.empty() && !to.keyExists(into)) {
    to.openKey(into, true);
    to.closeKey();
  }
  for (const std::string& sub : subs) {
    // The root already is the separator: "\" and "Units" give "\Units", and the next level gives
    // "\Units\Small". Adding one more at the root would double it.
    copyKey(from, path + "\\" + sub, to, (into == "\\" ? into : into + "\\") + sub);
  }
}

}  // namespace

// --- t_configTrov2004 -----------------------------------------------------------------

t_KztLoadResult t_configTrov2004::LoadConfig(const std::string& p_registry_path, bool p_fromFile,
                                               const std::string& p_filePath, bool p_IsTavorethViewer) {
  try {
    const std::unique_ptr<t_KztIniFile> store = makeStore(p_fromFile, p_filePath);
    // A store that cannot be loaded ends here with its own result, and the held settings stay as
    // they are.
    t_KztLoadResult loaded = store->LoadData();
    if (!loaded) return loaded;
    // Loading works on a copy for two reasons: an exception halfway leaves f_config whole, and
    // fields that are not stored, such as the name of the current export settings, keep their
    // values.
    t_configRecord record = f_config;
    Sections sections(*store, sectionRoot(p_registry_path));
    loadRecord(sections, record, p_IsTavorethViewer);
    f_config = std::move(record);
    return loaded;
  } catch (const std::exception& e) {
    // Exceptions become a failed result with their text, so callers have one way to learn of a
    // failure. The record under construction is discarded.
    t_KztLoadResult failed;
    failed.ok = false;
    failed.description = std::string("The settings could not be read: ") + e.what();
    return failed;
  }
}

void t_configTrov2004::SaveConfig(const std::string& p_registry_path, bool p_fromFile,
                                  const std::string& p_filePath) const {
  // Unlike LoadConfig this has no handler: an exception from the store reaches the caller.
  const std::unique_ptr<t_KztIniFile> store = makeStore(p_fromFile, p_filePath);
  Sections sections(*store, sectionRoot(p_registry_path));
  saveRecord(sections, f_config);
  // Comes after all sections are written, so a section that fails keeps this call from being made.
  store->SaveData();
}

void t_configTrov2004::SetConfigPanelExport(const std::vector<t_configPanelExport>& p_configs, std::int32_t p_index) {
  f_config.PanelExportConfigArray = p_configs;
  // An empty list replaces the configurations but keeps the former index, and p_index is ignored.
  if (!p_configs.empty()) f_config.PanelExportConfigPanelExportEnCours = p_index;
}

void t_configTrov2004::SetConfigFabrikSheet(const std::vector<t_configFabrikSheet>& p_configs, std::int32_t p_index) {
  f_config.FabrikSheet.configArray = p_configs;
  // The same rule as for the panel export: the index changes only together with a list that has
  // entries.
  if (!p_configs.empty()) f_config.FabrikSheet.FabrikSheetConfigEnCour = p_index;
}

void t_configTrov2004::SetConfigVisu(const std::vector<t_configVisu>& p_configs, std::int32_t p_index) {
  f_config.confVisu.configArray = p_configs;
  // The index is taken as given and is not compared with the size of the list.
  if (!p_configs.empty()) f_config.confVisu.visuConfigEnCour = p_index;
}

std::string t_configTrov2004::GetRegistryConfigString(const std::string& p_registry_path) const {
  // The result holds at least this heading line: an empty path or a key that does not exist adds
  // nothing to it.
  std::string out = "Windows Registry Editor Version 5.00\r\n";
  const Registry reg;
  const std::string path = keyPath(p_registry_path);
  if (!path.empty() && reg.keyExists("\\" + path)) appendKeyText(reg, path, out);
  return out;
}

bool t_configTrov2004::ExportRegistryConfig(const std::string& p_registry_path, const std::string& p_filename) const {
  const fs::path target(p_filename);
  // The export is built next to the target, so the final rename stays within one folder and the
  // target is replaced in one step. The process number keeps two running programs from using the
  // same temporary name.
  const fs::path temporary = target.string() + ".export-" + entierVersChaine(static_cast<std::int32_t>(::getpid()));
  std::error_code ec;
  try {
    const Registry reg;
    const std::string path = keyPath(p_registry_path);
    // Leaves before anything is created, so a file already at the target is not touched.
    if (path.empty() || !reg.keyExists("\\" + path)) return false;
    // Clears a file left by an interrupted export, whose keys could otherwise mix with the new
    // ones.
    fs::remove(temporary, ec);
    {
      // The block ends the life of this registry before its file is renamed.
      Registry out(temporary);
      // The key's contents are placed at the root of the exported file, so its own path does not
      // appear there.
      copyKey(reg, "\\" + path, out, "\\");
      out.flush();
    }
    // With the error code a failed rename does not throw; it falls through to the removal below
    // and returns false.
    fs::rename(temporary, target, ec);
    if (!ec) return true;
  } catch (const std::exception&) {
    // reported below
  }
  // Reached after an exception or a failed rename. Its own error is of no interest, as the
  // temporary file may not exist.
  fs::remove(temporary, ec);
  return false;
}

void t_configTrov2004::SetConfigWindow(const std::string& p_window, std::int32_t p_width, std::int32_t p_height,
                                       std::int32_t p_top, std::int32_t p_left, bool p_visible) {
  for (const t_confWindowEntry& entry : confWindowsTable) {
    // Names are compared exactly, case included. The four numbers are taken as width, height, top,
    // left, so arguments in another order would compile and be stored in the wrong fields.
    if (p_window != entry.keyName) continue;
    t_configWindow& w = f_config.confWindows.*entry.field;
    w.visible = p_visible;
    w.top = p_top;
    w.left = p_left;
    w.width = p_width;
    w.height = p_height;
    w.screen = 0;
    return;
  }
  // Reached only when no name matched; the settings are unchanged then.
  dialogs().showMessage("Error set config window : " + p_window + " doesn't exists");
}

void t_configTrov2004::GetConfigWindow(const std::string&, std::int32_t&, std::int32_t&, std::int32_t&,
                                       std::int32_t&, std::int32_t&, bool&) const {
  dialogs().showMessage("Procedure non valide");
}

// Changes the record in memory only; SaveConfig must be called to store it. The folder is taken
// out later, by ExtractOpenedFilePath.
void t_configTrov2004::SaveOpenedFileName(const std::string& p_filename) { f_config.Paths.LastOpenedFile = p_filename; }

void t_configTrov2004::SaveSavedFileName(const std::string& p_filename) { f_config.Paths.LastSavedFile = p_filename; }

void t_configTrov2004::SaveLastVEDirudevFileName(const std::string& p_filename) {
  f_config.Paths.LastVEDirudevFile = p_filename;
}

// The result ends with "/", and the folder is checked at each call, so one deleted in the meantime
// is replaced by the program's folder.
std::string t_configTrov2004::ExtractOpenedFilePath() const { return folderForDialog(f_config.Paths.LastOpenedFile); }

std::string t_configTrov2004::ExtractSavedFilePath() const { return folderForDialog(f_config.Paths.LastSavedFile); }

std::string t_configTrov2004::ExtractLastVEDirudevFilePath() const {
  return folderForDialog(f_config.Paths.LastVEDirudevFile);
}

// --- Free functions ------------------------------------------------------------------

void AddRecentTrvFile(t_configRecord& p_config, const std::string& p_entry, std::int32_t p_limit) {
  // The limit is the caller's and is not compared with the number of recent files in Misc, which
  // applies when the lists are loaded.
  PushRecentEntry(p_config.Recent.RecentTrvFiles, p_entry, p_limit);
}

void AddRecentDesFile(t_configRecord& p_config, const std::string& p_entry, std::int32_t p_limit) {
  PushRecentEntry(p_config.Recent.RecentDesFiles, p_entry, p_limit);
}

void AddRecentProjectFolder(t_configRecord& p_config, const std::string& p_entry, std::int32_t p_limit) {
  PushRecentEntry(p_config.Recent.RecentProjectFolders, p_entry, p_limit);
}

// Ends with "/", which loadPaths and defaultPanelEditor count on when they append or cut names.
std::string ProgramFolder() { return withTrailingSlash(programFolder().string()); }

void SetProgramFolder(const std::string& p_folder) { setProgramFolder(p_folder); }
