#pragma once
// The configuration object: the one record of persistent user settings
// (settings/config/UnitTypeTrov2004Record.h) with its load from and save to the
// settings store (the current user's registry or an XML settings file, see
// settings/store/UnitKztIniFile.h), the window placements, the recent lists and
// the folders of the last opened, saved and picked files.
//
// Store layout: every section is a key under the root path given to
// LoadConfig and SaveConfig (for instance "Software\qtd\Trov2K\"); inside a
// section a setting is a value of a sub-key. Integers and enumerations are
// stored as integers, reals as integer counts of millionths (a NaN is never
// written: the setting is left out and reads as its default), booleans and
// texts as such. Paths read from the store have "\" turned into "/".
//
// The object is shared, plain data between the load at start-up and the
// save at the end; windows read and change the record's fields directly.

#include "settings/store/UnitKztIniFile.h"
#include "settings/config/UnitTypeTrov2004Record.h"

#include <cstdint>
#include <string>
#include <vector>

class t_configTrov2004 {
 public:
  t_configTrov2004() = default;

  t_configRecord f_config;

  // Fills the record from the store: the XML settings file p_filePath when
  // p_fromFile (packed with zlib when its extension is ".zip"), else the
  // current user's registry; every section key lies under p_registry_path.
  // p_IsTavorethViewer selects the viewer's temporary folder and built-in
  // 3D view configurations. Missing settings read as their defaults; empty
  // paths get defaults under the install folder, and an unusable temporary
  // folder is replaced by one under the documents folder (created, and
  // written to by the write test "QXTestWrite.txt").
  //
  // Fails, leaving the record as it was, when the settings file is
  // unreadable (the store keeps it aside; see keptAside) or when the store
  // raises an error; the caller then falls back to another source.
  t_KztLoadResult LoadConfig(const std::string& p_registry_path, bool p_fromFile, const std::string& p_filePath,
                             bool p_IsTavorethViewer);

  // Writes the whole record to the store chosen as for LoadConfig and ends
  // with the store's SaveData. An XML save starts from an empty document, so
  // the file holds exactly this record; in the registry, the lists of named
  // entries are erased and rewritten. Named entries without a usable key
  // name (empty, or holding "\") are left out. Throws std::runtime_error when
  // the store cannot be written; an existing XML file then stays as it was.
  void SaveConfig(const std::string& p_registry_path, bool p_fromFile, const std::string& p_filePath) const;

  // Replace the named configurations with copies of the given ones and set
  // the current index; an empty list clears them and keeps the index.
  void SetConfigPanelExport(const std::vector<t_configPanelExport>& p_configs, std::int32_t p_index);
  void SetConfigFabrikSheet(const std::vector<t_configFabrikSheet>& p_configs, std::int32_t p_index);
  void SetConfigVisu(const std::vector<t_configVisu>& p_configs, std::int32_t p_index);

  // The key p_registry_path of the current user's registry, with everything
  // below it, in the registry editor's export layout: "Windows Registry
  // Editor Version 5.00", then per key (depth first, sub-keys in name order)
  // an empty line, "[HKEY_CURRENT_USER\<path>]" and one line "name"="text"
  // per value; CR LF line ends. Only the first line when the key is missing.
  // Throws std::runtime_error when the user's registry cannot be located.
  std::string GetRegistryConfigString(const std::string& p_registry_path) const;

  // Saves the key p_registry_path of the current user's registry, with
  // everything below it, into p_filename in the registry stand-in's own file
  // format (platform/files/Registry.h), the key's values and sub-keys at the root
  // of the new tree; an existing file is replaced whole. False when the key
  // is missing or the file cannot be written.
  bool ExportRegistryConfig(const std::string& p_registry_path, const std::string& p_filename) const;

  // Stores one window's placement in the current set, found by its key name
  // (exact, case-sensitive; see confWindowsTable), with screen 0. An unknown
  // name shows "Error set config window : <name> doesn't exists" through the
  // installed dialogs (platform/system/Dialogs.h) and changes nothing.
  void SetConfigWindow(const std::string& p_window, std::int32_t p_width, std::int32_t p_height,
                       std::int32_t p_top, std::int32_t p_left, bool p_visible);
  // Not a way to read placements (windows read the record): shows
  // "Procedure non valide" and leaves its arguments unchanged.
  void GetConfigWindow(const std::string& p_window, std::int32_t& p_width, std::int32_t& p_height,
                       std::int32_t& p_top, std::int32_t& p_left, std::int32_t& p_screen, bool& p_visible) const;

  // Store the file name unchanged as the last opened, saved or picked file.
  void SaveOpenedFileName(const std::string& p_filename);
  void SaveSavedFileName(const std::string& p_filename);
  void SaveLastVEDirudevFileName(const std::string& p_filename);

  // The folder for the next file dialog: the last file's folder when it
  // exists, else the running program's folder; always ending with "/".
  std::string ExtractOpenedFilePath() const;
  std::string ExtractSavedFilePath() const;
  std::string ExtractLastVEDirudevFilePath() const;
};

// Put p_entry at the head of a recent list (the same entry in another letter
// case moves up in its new case, but stays as it is when already first),
// then cut the list to p_limit entries (a negative limit empties it).
void AddRecentTrvFile(t_configRecord& p_config, const std::string& p_entry, std::int32_t p_limit);
void AddRecentDesFile(t_configRecord& p_config, const std::string& p_entry, std::int32_t p_limit);
void AddRecentProjectFolder(t_configRecord& p_config, const std::string& p_entry, std::int32_t p_limit);

// The running program's folder, ending with "/". SetProgramFolder points it
// elsewhere (tests do); an empty text goes back to the executable's folder.
std::string ProgramFolder();
void SetProgramFolder(const std::string& p_folder);
