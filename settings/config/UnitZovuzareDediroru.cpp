/*
 * Holds the program's single application object, which loads the settings at start, answers
 * questions about units and projects while running, and saves the settings at the end. A load
 * tries the settings file in the documents folder, then the one beside the program, then the
 * registry, and remembers the registry path only when one of them succeeds. That remembered path
 * decides whether FreeGlobalZovuzareDediroru saves at all. CreateGlobalZovuzareDediroru must run
 * before g_ZovuzareDediroru is used. Events are forwarded to optional handlers, with a neutral
 * answer when none is set.
 */
#include "settings/config/UnitZovuzareDediroru.h"

#include "platform/system/FloatingPoint.h"
#include "platform/files/Registry.h"
#include "settings/system/SystemTools.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Owns the application object. It is null before creation and again as soon as the final save
// begins.
std::unique_ptr<t_ZovuzareDediroru> globalInstance;

// Where the file dialogs' place bar is recorded: the private key under the
// configuration path, and below it the file-dialog policy key path under
// which the settings have always kept it.
std::string placesBarKey() { return std::string("\\") + kCheminRegistreTrov2K + "Placesbar"; }
constexpr const char* kPlacesBarPolicy = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\ComDlg32\\Placesbar";

// The shell's special-folder numbers of the fixed places, in place-bar order.
struct FixedPlace {
  const char* name;
  std::int32_t specialFolder;
};
constexpr FixedPlace kFixedPlaces[] = {
    {"Place1", 8},   // recent documents
    {"Place2", 0},   // desktop
    {"Place3", 17},  // the computer's drives
    {"Place4", 18},  // network
};

// The folder of a fixed place here; empty when the place is no folder on
// this platform (recent documents and network). Only folders that exist go
// to the dialog.
std::string fixedPlaceFolder(std::int32_t specialFolder) {
  // Numbers 8 and 18 fall to the default and give an empty string, which isFolder rejects, so
  // Place1 and Place4 are recorded in the registry but not offered to the dialog.
  switch (specialFolder) {
    case 0: return GetSpecialFolderPath(0);
    case 17: return "/";
    default: return {};
  }
}

// Control characters count as blanks too. The cast matters where char is signed: without it, bytes
// from 0x80 up, as in UTF-8 accented letters, would be negative and be trimmed away.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string trimBlanks(const std::string& s) {
  const auto first = std::find_if_not(s.begin(), s.end(), isBlank);
  // base() of the reverse search is one past the last non-blank character. For an all-blank
  // string, first is the end and last the beginning, so the test below gives an empty string.
  const auto last = std::find_if_not(s.rbegin(), s.rend(), isBlank).base();
  return first < last ? std::string(first, last) : std::string();
}

// Adds a slash only when one is missing; an empty folder becomes "/".
std::string withTrailingSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

bool isFile(const std::string& path) {
  // The error_code overload makes a failed lookup, such as a denied folder, answer false instead
  // of throwing. isFolder works the same way.
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

bool isFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

// The extension of the last name of the path, dot included; empty without.
std::string extensionOf(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of("/\\");
  // A dot before the last separator belongs to a folder name: "/a.b/boat" gives an empty string,
  // while "/a.b/boat.trv" gives ".trv".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return path.substr(dot);
}

bool isTrvExtension(const std::string& ext) {
  constexpr std::string_view trv = ".trv";
  // The size test comes first because std::equal takes the length from ext alone and would
  // otherwise read past the literal. Only ext is lowered, so the literal must stay in lower case.
  return ext.size() == trv.size() && std::equal(ext.begin(), ext.end(), trv.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

struct SettingsName {
  const char* folder;
  const char* file;
};

// The viewer wins when both flags are set. Loading and saving both take their names from here, so
// they agree on the file as long as the flags do not change in between.
SettingsName settingsName(bool viewer, bool vision) {
  if (viewer) return {"TavorethViewer/", "cnfViewer.xml"};
  if (vision) return {"RUVazodo/", "cnfRUVazodo.xml"};
  return {"Tavoreth/", "cnf.xml"};
}

std::string documentsSettingsFile(bool viewer, bool vision) {
  const SettingsName name = settingsName(viewer, vision);
  return withTrailingSlash(GetSpecialFolderPath(5)) + name.folder + name.file;
}

std::string programSettingsFile(bool viewer, bool vision) {
  // No separator is added here, so ProgramFolder() has to end with one.
  return ProgramFolder() + settingsName(viewer, vision).file;
}

}  // namespace

// The configuration exists from construction on, so the accessors dereference it without a null
// test, even before InitFromRegistre.
t_ZovuzareDediroru::t_ZovuzareDediroru() : f_configTrov2004(std::make_unique<t_configTrov2004>()) {}

t_ZovuzareDediroru::~t_ZovuzareDediroru() = default;

// --- Loading and saving the configuration --------------------------------------

t_ConfigInitResult t_ZovuzareDediroru::InitFromRegistre(const std::string& p_registry_path) {
  t_ConfigInitResult result;
  t_configTrov2004& config = *f_configTrov2004;

  std::string file = documentsSettingsFile(f_IsTavorethViewer, f_IsTavorethVision);
  t_ConfigSource fileSource = t_ConfigSource::DocumentsFile;
  // The program's copy is used only when the documents file is absent. A documents file that
  // exists but fails to load leads straight to the registry.
  if (!isFile(file)) {
    file = programSettingsFile(f_IsTavorethViewer, f_IsTavorethVision);
    fileSource = t_ConfigSource::ProgramFile;
  }
  if (isFile(file)) {
    result.settingsFile = file;
    result.fileLoad = config.LoadConfig(p_registry_path, true, file, f_IsTavorethViewer);
    if (result.fileLoad) result.source = fileSource;
    // An unreadable file that could not be moved aside is still the user's
    // only copy: the end of the program must not write over it.
    if (!result.fileLoad && result.fileLoad.keptAside.empty() && fileSource == t_ConfigSource::DocumentsFile)
      f_unreadableSettingsFile = file;
  }
  // Reached both when no file was found and when the file failed to load; fileLoad keeps the
  // failure for the caller in the second case.
  if (result.source == t_ConfigSource::None) {
    result.registryLoad = config.LoadConfig(p_registry_path, false, "", f_IsTavorethViewer);
    // Without any configuration the end of the program must not write one.
    if (!result.registryLoad) return result;
    result.source = t_ConfigSource::Registry;
  }

  // The export folder restarts from ExportedFilesPath after each successful load, replacing the
  // ExportPath that was just read.
  config.f_config.Paths.ExportPath = config.f_config.Paths.ExportedFilesPath;
  // Set only after a successful load. It stays empty after a first load that fails, and
  // FreeGlobalZovuzareDediroru then skips the save.
  f_cheminRegistre = p_registry_path;
  // This may be a file rather than a folder; PrepareDialog accepts both.
  f_ProjectDir = config.f_config.Paths.LastOpenedFile;
  return result;
}

// Makes two independent saves, the optional registry one first. Each failure becomes text in the
// result, so a registry error does not stop the file from being written.
t_ConfigSaveResult t_ZovuzareDediroru::SaveToRegistre(const std::string& p_registry_path) const {
  t_ConfigSaveResult result;
  const t_configTrov2004& config = *f_configTrov2004;
  if (config.f_config.Misc.BackUpSettingsInRegistry) {
    try {
      config.SaveConfig(p_registry_path, false, "");
    } catch (const std::exception& e) {
      result.registryError = std::string("The settings could not be saved in the registry: ") + e.what();
    }
  }

  result.settingsFile = documentsSettingsFile(f_IsTavorethViewer, f_IsTavorethVision);
  std::error_code exists;
  // The save is refused only while something still stands at that path. symlink_status does not
  // follow links, so a dangling link counts as present; once the user has removed the file, saving
  // works again.
  if (!f_unreadableSettingsFile.empty() && f_unreadableSettingsFile == result.settingsFile &&
      fs::exists(fs::symlink_status(result.settingsFile, exists))) {
    result.fileError = "The settings were not saved in " + result.settingsFile +
                       ": that file could not be read at start and is left as it was";
    return result;
  }
  const fs::path folder = fs::path(result.settingsFile).parent_path();
  std::error_code ec;
  fs::create_directories(folder, ec);
  // The error code is tested rather than the return value, because create_directories also returns
  // false when the folder already exists.
  if (ec) {
    result.fileError = "The folder " + folder.string() + " could not be created: " + ec.message();
    return result;
  }
  try {
    config.SaveConfig(p_registry_path, true, result.settingsFile);
  } catch (const std::exception& e) {
    result.fileError = "The settings could not be saved in " + result.settingsFile + ": " + e.what();
  }
  return result;
}

// --- File dialogs ------------------------------------------------------------

std::vector<fs::path> t_ZovuzareDediroru::PrepareDialog() {
  const std::string& projectsPath = f_configTrov2004->f_config.Paths.ProjectsPath;
  std::string place0 = projectsPath;
  if (!trimBlanks(f_ProjectDir).empty()) {
    // A file gives its folder, so "/p/boat.trv" becomes "/p/". A path that is neither file nor
    // folder, for example one deleted since the last session, leaves the projects path in place.
    if (isFile(f_ProjectDir)) place0 = withTrailingSlash(fs::path(f_ProjectDir).parent_path().string());
    else if (isFolder(f_ProjectDir)) place0 = f_ProjectDir;
  }

  // The record in the registry is a trace for whoever reads the settings;
  // the dialog does not need it, so a registry that cannot be written does
  // not keep the dialog from opening.
  f_hkPlacesBarKey.reset();
  try {
    auto key = std::make_unique<Registry>();
    if (key->openKey(placesBarKey(), true)) {
      key->writeValue(kPlacesBarPolicy, "Place0", RegValue::ofString(place0));
      for (const FixedPlace& place : kFixedPlaces) {
        key->writeValue(kPlacesBarPolicy, place.name, RegValue::ofInteger(place.specialFolder));
      }
      key->flush();
      // The key is handed over only after the flush, so a non-null member means that all values
      // were written. If a write throws, the local pointer releases the key instead.
      f_hkPlacesBarKey = std::move(key);
    }
  } catch (const std::exception&) {
    f_hkPlacesBarKey.reset();
  }

  std::vector<fs::path> places;
  // Unlike the fixed places, this one is not checked for existence when it comes from the projects
  // path.
  if (!place0.empty()) places.emplace_back(place0);
  for (const FixedPlace& place : kFixedPlaces) {
    const std::string folder = fixedPlaceFolder(place.specialFolder);
    if (isFolder(folder)) places.emplace_back(folder);
  }
  return places;
}

void t_ZovuzareDediroru::UnprepareDialog() {
  // Nothing is open when PrepareDialog could not record the places or when this was already
  // called, so a repeated call does nothing.
  if (!f_hkPlacesBarKey) return;
  try {
    f_hkPlacesBarKey->closeKey();
  } catch (const std::exception&) {
    // Everything was flushed by PrepareDialog; nothing is lost.
  }
  f_hkPlacesBarKey.reset();
}

// --- Units ---------------------------------------------------------------------

t_Unite t_ZovuzareDediroru::SmallUnit() const { return f_configTrov2004->f_config.Units.Small; }
t_Unite t_ZovuzareDediroru::LargeUnit() const { return f_configTrov2004->f_config.Units.Large; }
t_Unite t_ZovuzareDediroru::AngleUnit() const { return f_configTrov2004->f_config.Units.Angle; }
std::int32_t t_ZovuzareDediroru::SmallUnitDigit() const { return f_configTrov2004->f_config.Units.DigitsSmall; }
std::int32_t t_ZovuzareDediroru::LargeUnitDigit() const { return f_configTrov2004->f_config.Units.DigitsLarge; }
std::int32_t t_ZovuzareDediroru::AngleUnitDigit() const { return f_configTrov2004->f_config.Units.DigitsAngle; }

// Surfaces use the length units, and angles ignore p_large because there is a single angle unit.
t_Unite t_ZovuzareDediroru::GetUnit(t_TypeMesure p_typeMesure, bool p_large) const {
  switch (p_typeMesure) {
    case TM_LONGUEUR:
    case TM_SURFACE: return p_large ? LargeUnit() : SmallUnit();
    case TM_ANGLE: return AngleUnit();
    default: return TU_NOUNIT;
  }
}

std::int32_t t_ZovuzareDediroru::GetUnitDigit(t_TypeMesure p_typeMesure, bool p_large) const {
  switch (p_typeMesure) {
    case TM_LONGUEUR:
    case TM_SURFACE: return p_large ? LargeUnitDigit() : SmallUnitDigit();
    case TM_ANGLE: return AngleUnitDigit();
    default: return 2;
  }
}

// Finds the decimals from a unit already chosen. A length unit that is neither the small nor the
// large one gets the greater of the two counts, so that no configured precision is lost: with the
// defaults of 1 and 3 it gets 3. If both units are the same, the small unit's count applies.
std::int32_t t_ZovuzareDediroru::GetUnitDigit(t_TypeMesure p_typeMesure, t_Unite p_unit) const {
  const std::int32_t larger = std::max(LargeUnitDigit(), SmallUnitDigit());
  switch (p_typeMesure) {
    case TM_SANSUNITE: return 2;
    case TM_ANGLE: return AngleUnitDigit();
    case TM_LONGUEUR:
    case TM_SURFACE:
      if (p_unit == SmallUnit()) return SmallUnitDigit();
      if (p_unit == LargeUnit()) return LargeUnitDigit();
      return larger;
    default: return larger;
  }
}

// --- Project and recent lists -------------------------------------------------

void t_ZovuzareDediroru::SetProject(const std::string& p_dir, const std::string& p_projectName) {
  f_ProjectDir = trimBlanks(p_dir);
  f_ProjectName = trimBlanks(p_projectName);
  // Design files are kept out of the folder list by their extension alone, in any case:
  // "/p/Boat.TRV" is skipped. The disk is not consulted, so a folder named that way is skipped
  // too.
  if (!f_ProjectDir.empty() && !isTrvExtension(extensionOf(f_ProjectDir))) {
    AddRecentProjectFolderToConfig(f_ProjectDir);
  }
}

void t_ZovuzareDediroru::AddRecentTrvFileToConfig(const std::string& p_newValue) {
  t_configRecord& c = f_configTrov2004->f_config;
  // The limit is read at each call, so a changed setting takes effect at the next addition. The
  // other two lists do the same.
  AddRecentTrvFile(c, p_newValue, c.Misc.RecentFilesNumber);
}

void t_ZovuzareDediroru::AddRecentDesFileToConfig(const std::string& p_newValue) {
  t_configRecord& c = f_configTrov2004->f_config;
  AddRecentDesFile(c, p_newValue, c.Misc.RecentFilesNumber);
}

void t_ZovuzareDediroru::AddRecentProjectFolderToConfig(const std::string& p_newValue) {
  t_configRecord& c = f_configTrov2004->f_config;
  AddRecentProjectFolder(c, p_newValue, c.Misc.RecentFilesNumber);
}

void t_ZovuzareDediroru::ActiveException(bool p_active) { ActivateFloatingPointExceptions(p_active); }

bool t_ZovuzareDediroru::UseTavorethRemoteDatabase() const {
  // Every load sets this to false, so it is true only if it was switched on during the session.
  return f_configTrov2004->f_config.TavorethRemoteDataBase.Active;
}

// --- Events ----------------------------------------------------------------------

void t_ZovuzareDediroru::IsLoading(const std::string& p_message) const {
  if (f_OnLoading) f_OnLoading(p_message);
}

void t_ZovuzareDediroru::ObjetSelectionne(const std::string& p_identificateur, const std::string& p_genre,
                                          t_element3D* p_elem, std::int32_t p_X, std::int32_t p_Y) const {
  if (f_OnSelectObject) f_OnSelectObject(p_identificateur, p_genre, p_elem, p_X, p_Y);
}

void t_ZovuzareDediroru::WMDropFiles(t_DropFilesMessage& Msg) const {
  // The message is passed by reference, so changes the handler makes reach the caller; the same
  // holds for Key below.
  if (f_OnDropFile) f_OnDropFile(Msg);
}

void t_ZovuzareDediroru::KeyPress(void* Sender, char32_t& Key) const {
  if (f_OnKeyPress) f_OnKeyPress(Sender, Key);
}

void t_ZovuzareDediroru::ApplyConfig() const {
  if (f_OnApplyConfig) f_OnApplyConfig();
}

bool t_ZovuzareDediroru::IsObjectSelectable(const std::string& p_identificateur) const {
  // Without a handler every object can be selected.
  return f_OnIsObjectSelectable ? f_OnIsObjectSelectable(p_identificateur) : true;
}

t_gaugeParameters* t_ZovuzareDediroru::ActiveGaugeParameters() const {
  // Null when no handler is set, as in the getters that follow; callers must test the result.
  return f_OnGetActiveGaugeParameters ? f_OnGetActiveGaugeParameters() : nullptr;
}

t_VoileSk* t_ZovuzareDediroru::SelectedVoileSk() const {
  return f_OnGetSelectedVoileSk ? f_OnGetSelectedVoileSk() : nullptr;
}

t_bateau* t_ZovuzareDediroru::SelectedBoat() const { return f_OnGetSelectedBoat ? f_OnGetSelectedBoat() : nullptr; }

t_voileVariables* t_ZovuzareDediroru::SelectedVoileVariables() const {
  return f_OnGetSelectedVoileVariables ? f_OnGetSelectedVoileVariables() : nullptr;
}

t_gaugeVariables* t_ZovuzareDediroru::ActiveGaugeVariables() const {
  return f_OnGetActiveGaugeVariables ? f_OnGetActiveGaugeVariables() : nullptr;
}

// --- The program's instance ---------------------------------------------------------

t_ZovuzareDediroru& CreateGlobalZovuzareDediroru() {
  // Refusing a second creation keeps references from g_ZovuzareDediroru valid; replacing the
  // object would leave them dangling.
  if (globalInstance) throw std::logic_error("The application object exists already");
  InitFloatingPoint();
  // Fixes the decimal point as "." for the C library's number conversions, whatever the user's
  // locale. It is done before the object is built, so that no setting is handled under another
  // convention.
  std::setlocale(LC_NUMERIC, "C");
  globalInstance = std::make_unique<t_ZovuzareDediroru>();
  return *globalInstance;
}

t_ZovuzareDediroru& g_ZovuzareDediroru() {
  if (!globalInstance) throw std::logic_error("The application object does not exist");
  return *globalInstance;
}

std::optional<t_ConfigSaveResult> FreeGlobalZovuzareDediroru() {
  // Ownership moves to a local, so the object is destroyed on every way out, after the save.
  // During the save the global is already null, and code called from there must not use
  // g_ZovuzareDediroru, which would throw.
  const std::unique_ptr<t_ZovuzareDediroru> instance = std::move(globalInstance);
  // An empty result means that no save was tried, which differs from a save that reports errors.
  if (!instance || instance->CheminRegistre().empty()) return std::nullopt;
  return instance->SaveToRegistre(instance->CheminRegistre());
}
