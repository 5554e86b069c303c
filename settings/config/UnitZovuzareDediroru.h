#pragma once
// The application object: owns the configuration, loads it at start-up from
// the settings file in the documents folder, else the one next to the
// executable, else the current user's registry, and writes it back at the
// end; gives the file dialogs their shortcut places, the display units and
// their digits, the current project folder and the recent lists; switches
// floating-point exceptions; and relays selection, loading and key events
// between the windows of the host program (std::function members, each of
// which may be left empty).
//
// One instance serves the program, made by CreateGlobalZovuzareDediroru at
// start-up and saved and freed by FreeGlobalZovuzareDediroru at the end (no
// work happens in static constructors or destructors). Tests make their own.
// Not copyable; everything runs on the user-interface thread.

#include "geometry/vectors/Kv_decla.h"
#include "geometry/text/UnitConversionUnite.h"
#include "settings/config/UnitTypeTrov2004.h"
#include "settings/variables/InterfaceVariablesVoile.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// Design-core classes that the events only pass along (never read here).
class t_element3D;
class t_VoileSk;
class t_bateau;
class t_gaugeParameters;
class Registry;

// The window message of a file drop: the dropped files, and the answer the
// handler may set.
struct t_DropFilesMessage {
  std::vector<std::filesystem::path> files;
  std::int64_t Result = 0;
};

using t_StringParamProc = std::function<void(const std::string& p_string)>;
// p_elem may be null when what was picked is not a 3D element.
using t_SelectionProc = std::function<void(const std::string& p_identificateur, const std::string& p_genre,
                                           t_element3D* p_elem, std::int32_t p_X, std::int32_t p_Y)>;
using t_MessageProc = std::function<void(t_DropFilesMessage& Msg)>;
using t_GetVoileSkProc = std::function<t_VoileSk*()>;
using t_GetBoatProc = std::function<t_bateau*()>;
using t_GetGaugeParametersProc = std::function<t_gaugeParameters*()>;
// What the design variables read of the selected sail and the active gauge.
using t_GetVoileVariablesProc = std::function<t_voileVariables*()>;
using t_GetGaugeVariablesProc = std::function<t_gaugeVariables*()>;
// A design variable's value: a text, an integer or a real (a single
// widened); the empty text when there is none.
using t_valeurVariable = std::variant<std::string, std::int32_t, double>;
// Sender: the window that got the key (opaque here); Key: the character
// typed, which the handler may change (0 swallows it).
using TKeyPressEvent = std::function<void(void* Sender, char32_t& Key)>;
using t_Proc = std::function<void()>;
using t_StringParamBoolReturnFunc = std::function<bool(const std::string& p_string)>;

// Where InitFromRegistre took the configuration from.
enum class t_ConfigSource {
  DocumentsFile,  // the settings file in the documents folder
  ProgramFile,    // the settings file next to the executable
  Registry,       // the current user's registry
  None,           // nothing could be read; the configuration kept its defaults
};

struct [[nodiscard]] t_ConfigInitResult {
  t_ConfigSource source = t_ConfigSource::None;
  std::string settingsFile;      // the settings file chosen; empty when none existed
  t_KztLoadResult fileLoad;      // its load (ok when there was no file); see keptAside
  t_KztLoadResult registryLoad;  // the registry load (ok when it was not needed)
  explicit operator bool() const { return source != t_ConfigSource::None; }
};

// What SaveToRegistre could not do; empty texts when all went well.
struct [[nodiscard]] t_ConfigSaveResult {
  std::string settingsFile;   // the settings file written (or meant to be)
  std::string registryError;  // the registry save failed (only tried when enabled)
  std::string fileError;      // the folder or the settings file could not be written
  bool ok() const { return registryError.empty() && fileError.empty(); }
  explicit operator bool() const { return ok(); }
};

// The registry path of the configuration, as the programs give it.
inline constexpr const char* kCheminRegistreTrov2K = "Software\\qtd\\Trov2K\\";

class t_ZovuzareDediroru {
 public:
  // A configuration with its defaults; empty texts, no program flag, no
  // event handler, no project, no selected sail (index -1).
  t_ZovuzareDediroru();
  ~t_ZovuzareDediroru();
  t_ZovuzareDediroru(const t_ZovuzareDediroru&) = delete;
  t_ZovuzareDediroru& operator=(const t_ZovuzareDediroru&) = delete;

  // Loads the configuration from the settings file of the program (see
  // IsTavorethViewer and IsTavorethVision: "RUVazodo/cnfRUVazodo.xml" for the
  // picking program) in the documents folder, or, when that file does not
  // exist, the file of the same name next to the executable (only read); a
  // file that cannot be loaded (kept aside, whether it is broken or cannot
  // be read at all, so that no save replaces it) and a missing
  // file lead to the registry under p_registry_path. Then copies
  // Paths.ExportedFilesPath into Paths.ExportPath, remembers the path for
  // the end-of-program save and takes Paths.LastOpenedFile as the project
  // folder. When the registry cannot be read either, nothing of that
  // happens: the result says so and the end of the program saves nothing.
  t_ConfigInitResult InitFromRegistre(const std::string& p_registry_path);

  // Writes the configuration back: to the registry under p_registry_path
  // when Misc.BackUpSettingsInRegistry is set, then always to the settings
  // file in the documents folder (its folder made when missing), even when
  // the registry save failed. The file next to the executable is never
  // written, nor is a documents file that could not be read at start and
  // could not be kept aside either. Failures are returned, never thrown.
  t_ConfigSaveResult SaveToRegistre(const std::string& p_registry_path) const;

  // Before a file dialog: records the dialog's places under the private key
  // "Placesbar" of the configuration path in the current user's registry
  // ("Place0", the project folder, as text; "Place1".."Place4" = 8, 0, 17,
  // 18, the recent documents, desktop, drives and network) and returns the
  // shortcut folders for FileDialogRequest::places: the project folder
  // first, then those of the fixed places that are folders here (the
  // desktop, "/" for the drives). A registry that cannot be written only
  // loses the record; the places are returned all the same.
  std::vector<std::filesystem::path> PrepareDialog();
  // After the dialog: lets go of the private key; what was written stays.
  void UnprepareDialog();

  // Display units and digits for a measure type (see the configuration's
  // Units section). Lengths and areas use the large or the small unit,
  // angles the angle unit; other types have no unit and 2 digits.
  t_Unite GetUnit(t_TypeMesure p_typeMesure, bool p_large) const;
  std::int32_t GetUnitDigit(t_TypeMesure p_typeMesure, bool p_large) const;
  // The digits of p_unit for a length or area: the small unit's when it is
  // the small unit (first, when both are the same), else the large unit's,
  // else the larger of the two.
  std::int32_t GetUnitDigit(t_TypeMesure p_typeMesure, t_Unite p_unit) const;

  // Stores both texts trimmed of surrounding blanks; a non-empty folder
  // whose extension is not ".trv" (any case) joins the recent project
  // folders.
  void SetProject(const std::string& p_dir, const std::string& p_projectName);
  // Put the value first in the matching recent list, cut to
  // Misc.RecentFilesNumber entries.
  void AddRecentTrvFileToConfig(const std::string& p_newValue);
  void AddRecentDesFileToConfig(const std::string& p_newValue);
  void AddRecentProjectFolderToConfig(const std::string& p_newValue);

  // The floating-point exception switch (platform/system/FloatingPoint.h).
  void ActiveException(bool p_active);

  // Each calls its handler with the same arguments when one is set.
  void IsLoading(const std::string& p_message) const;
  void ObjetSelectionne(const std::string& p_identificateur, const std::string& p_genre, t_element3D* p_elem,
                        std::int32_t p_X, std::int32_t p_Y) const;
  void WMDropFiles(t_DropFilesMessage& Msg) const;
  void KeyPress(void* Sender, char32_t& Key) const;
  void ApplyConfig() const;
  // The handler's answer; true without a handler.
  bool IsObjectSelectable(const std::string& p_identificateur) const;
  bool NewVersionProjectSelection() const { return true; }

  // --- Design variables of the selected sail (UnitZovuzareDediroruVariables.cpp)
  // Makes the name, category and category-index lists once; later calls
  // do nothing.
  void FillListVariablesNames();
  void AddVariable(const std::string& p_VariableName, std::int32_t p_idCat);
  std::int32_t GetVariablesNumber();  // 1213
  const std::vector<std::string>& VariableCategories();
  // Both fill the lists when needed. Outside 0 .. count - 1: the empty
  // text, and -1.
  std::string GetVariableName(std::int32_t p_indice);
  std::int32_t GetVariableIdCategory(std::int32_t p_indice);
  // The value for the selected sail; the empty text without a sail,
  // outside the list, for an entry that does not exist, or where the sail
  // has no value yet.
  t_valeurVariable GetVariableValue(std::int32_t p_indice);
  // The broadseam values of the selected sail and its string-sail outputs;
  // nothing without a sail. The Broadseam values read only for the sail
  // they were computed for.
  void CalcVariableResults();
  void LogDebug(const std::string& /*p_msg*/) const {}
  void LogDebugTime(const std::string& /*p_msg*/) const {}

  // --- Read-only properties ---
  t_configTrov2004& ConfigTrov2004() { return *f_configTrov2004; }
  const t_configTrov2004& ConfigTrov2004() const { return *f_configTrov2004; }
  t_Unite SmallUnit() const;
  t_Unite LargeUnit() const;
  t_Unite AngleUnit() const;
  std::int32_t SmallUnitDigit() const;
  std::int32_t LargeUnitDigit() const;
  std::int32_t AngleUnitDigit() const;
  // The answers of the matching handlers; null without one. Not owned.
  t_gaugeParameters* ActiveGaugeParameters() const;
  t_VoileSk* SelectedVoileSk() const;
  t_bateau* SelectedBoat() const;
  t_voileVariables* SelectedVoileVariables() const;
  t_gaugeVariables* ActiveGaugeVariables() const;
  const std::string& CheminRegistre() const { return f_cheminRegistre; }
  const std::string& DirProject() const { return f_ProjectDir; }
  const std::string& ProjectName() const { return f_ProjectName; }
  bool UseTavorethRemoteDatabase() const;

  // --- Read and write, straight on the fields ---
  t_StringParamProc f_OnLoading;
  t_SelectionProc f_OnSelectObject;
  t_MessageProc f_OnDropFile;
  t_GetVoileSkProc f_OnGetSelectedVoileSk;
  t_GetBoatProc f_OnGetSelectedBoat;
  t_GetGaugeParametersProc f_OnGetActiveGaugeParameters;
  // The same selection, as the design variables read it.
  t_GetVoileVariablesProc f_OnGetSelectedVoileVariables;
  t_GetGaugeVariablesProc f_OnGetActiveGaugeVariables;
  TKeyPressEvent f_OnKeyPress;
  t_Proc f_OnApplyConfig;
  t_StringParamBoolReturnFunc f_OnIsObjectSelectable;
  std::string f_title;
  std::string f_compilDate;
  bool f_IsTavorethViewer = false;  // selects the viewer's settings names
  bool f_IsTavorethVision = false;  // the picking program; set before InitFromRegistre
  std::string f_NomBateauCourant;
  bool f_ProjectLoaded = false;
  std::int32_t f_indexVoileSelected = -1;

 private:
  std::unique_ptr<t_configTrov2004> f_configTrov2004;
  std::string f_cheminRegistre;  // empty until InitFromRegistre succeeded
  std::string f_unreadableSettingsFile;  // could not be read nor kept aside: never written
  std::string f_ProjectDir;      // folder or project file
  std::string f_ProjectName;
  std::unique_ptr<Registry> f_hkPlacesBarKey;  // open on "Placesbar" while a file dialog runs
  // Design variables, made on first use by their own operations.
  std::unique_ptr<std::vector<std::string>> f_VariableNames;
  std::unique_ptr<std::vector<std::string>> f_VariableCategories;
  std::unique_ptr<t_liste_indice> f_VariableIdCat;
  t_liste_liste_reels f_listeBroadseamValues;  // seven values per broadseam slice
  // The sail the broadseam values were computed for (never read through).
  const t_voileVariables* f_voileBroadseamValues = nullptr;
};

// Start-up, before any window and after the toolkit's application object
// (which sets the locale from the environment): every floating-point
// exception masked with rounding to nearest, "." as the process's decimal
// separator (LC_NUMERIC "C", for libraries that follow the C locale), then
// the one application object. Throws std::logic_error when it exists already.
t_ZovuzareDediroru& CreateGlobalZovuzareDediroru();

// The application object; throws std::logic_error before
// CreateGlobalZovuzareDediroru or after FreeGlobalZovuzareDediroru.
t_ZovuzareDediroru& g_ZovuzareDediroru();

// End of the program: saves the configuration when InitFromRegistre
// succeeded (under the path it was given), then frees the object. nullopt
// when nothing was saved (no object, or no configuration was loaded).
std::optional<t_ConfigSaveResult> FreeGlobalZovuzareDediroru();
