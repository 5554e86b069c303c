#pragma once
// The program shell without windows: the build constants of this edition, the
// edition's own settings, the addresses of the maker's version-check and
// online pages, the rule that reads the latest version from the version
// page's title, the command-line picture, and the hand-over to the external
// updater (the file "data.dat" and the start of the updater program).
//
// Dates of versions are display dates such as "20 / November / 2012": day,
// English month name and four-digit year, separated by "/" with blanks
// around.

#include "settings/store/UnitKztIniFile.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// --- Build constants ----------------------------------------------------------

inline constexpr std::string_view kBuildDate = "20121120";              // version-check query
inline constexpr std::string_view kDisplayDate = "20 / November / 2012";  // splash, about, comparison, hand-over
inline constexpr std::string_view kVersion = "v1.0";
inline constexpr std::string_view kUpdaterProgram = "Updater.exe";
inline constexpr std::string_view kUpdaterReplacement = "UpdaterUpdate.exe";
inline constexpr std::string_view kHandOverFile = "data.dat";
inline constexpr std::string_view kHandOverFolder = "KztUpdate";  // under the documents folder
inline constexpr std::string_view kEditionName = "BrannvikSailsFR";
inline constexpr int kWebIconIndex = 32;
inline constexpr int kBackgroundPictureIndex = 4;
inline constexpr int kLogoPictureIndex = 5;
inline constexpr bool kSavePlainStudy = false;
inline constexpr bool kSaveEncipheredStudy = true;
// The picking window's documents subfolder, as the configuration names it.
inline constexpr std::string_view kApplicationFolder = "RUVazodo\\";

// Captions: the hidden main window's, the online page's (also the prefix of
// the maker's page titles) and the picking window's.
inline constexpr std::string_view kMainCaption = "Tavoreth-Vision";
inline constexpr std::string_view kOnlineCaption = "Tavoreth-Vision Online";
// "Tavoreth-Vision - BrannvikSailsFR - v1.0".
std::string PickingCaption();

// The maker's pages, relative to the maker's web address.
inline constexpr std::string_view kVersionCheckPage = "RUVazodoLatestVersion.php";
inline constexpr std::string_view kOnlinePage = "TavorethVisionOnline.php";

// --- The edition's settings -----------------------------------------------------

// Values that belong to an edition rather than to the program. They are read
// from the section "Edition" of the picking window's settings key
// (<configuration path>VEDirudev): values "MakerWebAddress",
// "EditionWebAddress", "InstallerAddress" (texts), "StudyTag" (integer) and
// "UpdaterFolder" (text). A missing value keeps the default below; nothing
// is written back.
struct t_TavorethVisionSettings {
  // Holds the version-check and online pages.
  std::string makerAddress = "https://www.brannviksails.example/tavoreth-vision/";
  // Shown by the picking window's "Web" command.
  std::string editionWebAddress = "https://www.brannviksails.example/";
  // Handed to the updater: where the installer of the edition lies.
  std::string installerAddress = "https://www.brannviksails.example/tavoreth-vision/setup/";
  // Stamped into every saved study.
  std::int32_t studyTag = 2012;
  // The folder the updater program is installed in; empty: the folder of our
  // own executable. Only an absolute folder outside the user's documents
  // folder is used (see RunUpdaterHandOver).
  std::string updaterFolder;
};

inline constexpr std::string_view kEditionSettingsSection = "Edition";

// The settings under p_registryPath + "VEDirudev" of the store (for instance
// kCheminRegistreTrov2K); the defaults when the key is missing.
t_TavorethVisionSettings ReadTavorethVisionSettings(t_KztIniFile& p_store, std::string_view p_registryPath);

// --- Addresses ------------------------------------------------------------------

// True for an absolute "http://" or "https://" address (scheme in any case)
// with a host and no blank or control character.
bool IsWebAddress(std::string_view p_address);

// p_base with a "/" between it and p_page when it does not end with one.
std::string JoinWebAddress(std::string_view p_base, std::string_view p_page);

// Nine random decimal digits for the "alea" query value, so that no cache
// answers in the maker's place.
std::string MakeAleaValue();

// <maker>RUVazodoLatestVersion.php?alea=<alea>&Infos=QXVis_<tag>_v20121120.
std::string VersionCheckAddress(std::string_view p_makerAddress, std::int32_t p_studyTag, std::string_view p_alea);

// <maker>TavorethVisionOnline.php?alea=<alea>.
std::string OnlinePageAddress(std::string_view p_makerAddress, std::string_view p_alea);

// --- Version dates and the version page's title -------------------------------------

struct t_versionDate {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31, valid for the month
  auto operator<=>(const t_versionDate&) const = default;
};

// The date of a display date ("20 / November / 2012", month name in any
// case, blanks around the parts optional); nothing when the text is not one.
std::optional<t_versionDate> ParseVersionDate(std::string_view p_text);

// What the version page's title tells.
struct t_versionTitle {
  bool recognised = false;  // the title starts with kOnlineCaption
  // The text after the prefix (one separator character skipped, then
  // trimmed), when it is a display date later than this build's. An equal,
  // older or unreadable date announces nothing.
  std::optional<std::string> newerVersion;
};

t_versionTitle ReadVersionTitle(std::string_view p_title, std::string_view p_buildDisplayDate = kDisplayDate);

// --- Command line -----------------------------------------------------------------

// The picture to open at start: the first argument (the program's name not
// included) when it names an existing regular file, made absolute (a
// relative name is taken from the current folder).
std::optional<std::filesystem::path> CommandLinePicture(const std::vector<std::string>& p_arguments);

// --- Updater hand-over ----------------------------------------------------------

struct t_updaterHandOver {
  std::filesystem::path executable;       // our program, absolute path
  std::filesystem::path documentsFolder;  // the user's documents folder
  // Where the updater is installed (the setting); empty: the executable's folder.
  std::filesystem::path updaterFolder;
  std::string installerAddress;
  std::string latestVersion;              // the latest version's display date
};

// The six lines of "data.dat": "0", the executable's file name, its folder
// with a trailing "/", the installer address, this build's display date and
// the latest version's display date.
std::vector<std::string> HandOverFileLines(const t_updaterHandOver& p_handOver);

enum class t_handOverStatus {
  Started,         // data.dat written and the updater started
  UpdaterMissing,  // no updater program in its folder: show the online page instead
  UpdaterRefused,  // the updater folder is relative, inside the documents folder or writable by others
  Failed,          // a file could not be written or copied, or the updater did not start
};

struct t_handOverResult {
  t_handOverStatus status = t_handOverStatus::Failed;
  std::filesystem::path updater;       // the updater program considered
  std::filesystem::path handOverFile;  // <documents>/KztUpdate/data.dat
  std::string message;                 // why, for Refused and Failed
};

// Starts a program by absolute path with no argument and does not wait; true
// when it started.
using t_programStarter = std::function<bool(const std::filesystem::path& p_program)>;
bool StartProgramDetached(const std::filesystem::path& p_program);

// The hand-over to the updater:
// 1. removes a "data.dat" left in the executable's folder;
// 2. U := <updater folder>/Updater.exe, the folder's links resolved; an
//    updater folder that is not absolute, that lies inside the documents
//    folder, or that other users may write to (writable by everyone, or
//    owned by someone other than the user or root, or below such a folder
//    without the sticky bit) is refused: nothing is written and nothing
//    runs, as a program that others could have replaced must not be started;
// 3. when "UpdaterUpdate.exe" lies in the executable's folder (and that
//    folder is not inside the documents folder) it replaces U, keeping its
//    permissions;
// 4. the folder <documents>/KztUpdate is created;
// 5. when U is no regular file: UpdaterMissing; U (its links resolved) is
//    checked as its folder was;
// 6. writes <documents>/KztUpdate/data.dat (HandOverFileLines, CR LF line
//    ends, Windows-1252; a value holding a line break fails) and starts
//    exactly the checked path of U through p_start; result.updater is it.
// Never throws for file failures: they give Failed with a message.
t_handOverResult RunUpdaterHandOver(const t_updaterHandOver& p_handOver,
                                    const t_programStarter& p_start = StartProgramDetached);

// True when p_path is p_folder or lies below it, both taken with links and
// "." and ".." resolved as far as they exist.
bool IsInsideFolder(const std::filesystem::path& p_path, const std::filesystem::path& p_folder);
