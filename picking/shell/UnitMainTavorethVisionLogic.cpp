/*
 * Makes the shell's decisions that need no window: it reads the settings, builds the page
 * addresses, compares the date in a version page's title with the build's own, finds the
 * command-line picture and hands an update over to a separate program. Order matters in the
 * hand-over: the updater's folder is checked before a replacement is copied into it, the program
 * that will really run is checked after the copy, and the hand-over file is written just before
 * the start. Expected failures there come back as a status with a text, while a program path that
 * is not absolute throws.
 */
#include "picking/shell/UnitMainTavorethVisionLogic.h"

#include "geometry/text/TextTools.h"
#include "platform/files/Codepage.h"
#include "platform/files/SafeSave.h"
#include "platform/system/Shell.h"
#include "settings/system/SystemTools.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and would
// count as blanks.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Blanks and control characters off both ends.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Changes A to Z only, whatever the locale; the bytes of UTF-8 letters pass through unchanged.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return lowerAscii(x) == lowerAscii(y);
         });
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsNoCase(text.substr(0, prefix.size()), prefix);
}

bool allDigits(std::string_view s) {
  // The empty text needs its own test, because all_of is true for an empty range.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Expects text that allDigits accepted and that is short enough for an int; from_chars would leave
// 0 on overflow.
int toInt(std::string_view digits) {
  int value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March", "April", "May", "June",
    "July", "August", "September", "October", "November", "December"};

// The month must be 1 to 12, as it indexes the table. February has 29 days in 2000 and 2024 but 28
// in 1900.
int daysInMonth(int year, int month) {
  constexpr std::array<int, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[static_cast<std::size_t>(month - 1)];
}

// The folder's path with links, "." and ".." resolved as far as it exists,
// without a trailing separator.
fs::path resolved(const fs::path& p) {
  std::error_code ec;
  fs::path r = fs::weakly_canonical(p, ec);
  // The fallback works on the text alone, so links stay unresolved in this case.
  if (ec) r = fs::absolute(p, ec).lexically_normal();
  // "/opt/app/" ends in an empty path element, which would make "/opt/app/x" look as if it were
  // outside it in IsInsideFolder. The root has no relative path and stays "/".
  if (!r.has_filename() && r.has_relative_path()) r = r.parent_path();
  return r;
}

// A path that does not exist or cannot be examined answers false instead of throwing; a link to a
// regular file answers true.
bool isRegularFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// Works on a copy of the result so far, so the paths already filled in are reported along with the
// failure.
t_handOverResult failed(t_handOverResult result, t_handOverStatus status, std::string message) {
  result.status = status;
  result.message = std::move(message);
  return result;
}

// Why another user could change `program` before it is started: the file
// or its folder writable by everyone or owned by someone other than us or
// root; a folder above it where others could rename things (writable by
// everyone without the sticky bit) or owned by someone else. "" when none.
std::string whyOthersMayChange(const fs::path& program) {
  const uid_t self = ::geteuid();
  const auto owned = [self](const struct stat& st) { return st.st_uid == self || st.st_uid == 0; };
  struct stat st {};
  // A program that does not exist yet raises no objection here, because the first call comes
  // before a replacement is copied; its folders are judged all the same.
  if (::stat(program.c_str(), &st) == 0 && (!owned(st) || (st.st_mode & S_IWOTH)))
    return program.string() + " may be changed by other users";
  bool first = true;  // the first folder that exists holds the program
  for (fs::path folder = program.parent_path();; folder = folder.parent_path()) {
    if (::stat(folder.c_str(), &st) == 0) {
      // A root-owned folder of mode 1777, such as /tmp, passes higher up, since the sticky bit
      // keeps users from renaming each other's entries. It fails as the program's own folder,
      // where anyone could add files.
      const bool everyone = (st.st_mode & S_IWOTH) && (first || !(st.st_mode & S_ISVTX));
      if (!owned(st) || everyone) return "folder " + folder.string() + " may be written to by other users";
      // A missing folder leaves the flag set, so the stricter rule moves up to the nearest folder
      // that exists.
      first = false;
    } else if (errno != ENOENT) {
      return "cannot check folder " + folder.string();
    }
    // Ends the loop after the root has been checked; the root's parent is the root again, so the
    // loop would not end by itself.
    if (!folder.has_relative_path()) break;
  }
  return {};
}

bool holdsLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

std::string linesWithCrLf(const std::vector<std::string>& lines) {
  std::string text;
  // The last line gets its CR LF too.
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace

std::string PickingCaption() {
  return std::string(kMainCaption) + " - " + std::string(kEditionName) + " - " + std::string(kVersion);
}

t_TavorethVisionSettings ReadTavorethVisionSettings(t_KztIniFile& p_store, std::string_view p_registryPath) {
  t_TavorethVisionSettings settings;
  std::string key(p_registryPath);
  // Whatever separators the caller gives, one key results: "A\B" and "\A\B\" both lead to
  // "\A\B\VEDirudev", and an empty path to "\VEDirudev".
  if (key.empty() || key.front() != '\\') key.insert(0, "\\");
  if (key.back() != '\\') key += '\\';
  key += "VEDirudev";
  if (!p_store.OpenKey(key, false)) return settings;
  const std::string_view section = kEditionSettingsSection;
  // Each read passes the member's present value as the default, so an entry that is not in the
  // store leaves the setting as it was.
  settings.makerAddress = p_store.ReadString(section, "MakerWebAddress", settings.makerAddress);
  settings.editionWebAddress = p_store.ReadString(section, "EditionWebAddress", settings.editionWebAddress);
  settings.installerAddress = p_store.ReadString(section, "InstallerAddress", settings.installerAddress);
  settings.studyTag = p_store.ReadInteger(section, "StudyTag", settings.studyTag);
  settings.updaterFolder = p_store.ReadString(section, "UpdaterFolder", settings.updaterFolder);
  p_store.CloseKey();
  return settings;
}

bool IsWebAddress(std::string_view p_address) {
  std::string_view rest;
  if (startsWithNoCase(p_address, "https://")) rest = p_address.substr(8);
  else if (startsWithNoCase(p_address, "http://")) rest = p_address.substr(7);
  else return false;
  if (std::any_of(p_address.begin(), p_address.end(), [](char c) { return isBlank(c) || c == 0x7F; })) {
    return false;
  }
  const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
  return !host.empty();
}

std::string JoinWebAddress(std::string_view p_base, std::string_view p_page) {
  std::string address(p_base);
  // Adds a slash only when the base lacks one; an empty base gives "/" and the page.
  if (address.empty() || address.back() != '/') address += '/';
  return address + std::string(p_page);
}

std::string MakeAleaValue() { return RandomDigits(9); }

std::string VersionCheckAddress(std::string_view p_makerAddress, std::int32_t p_studyTag, std::string_view p_alea) {
  // With alea 123456789 and study tag 7 the query reads "?alea=123456789&Infos=QXVis_7_v" followed
  // by the build date. The values are joined as they are, without percent-encoding.
  return JoinWebAddress(p_makerAddress, kVersionCheckPage) + "?alea=" + std::string(p_alea) + "&Infos=QXVis_" +
         entierVersChaine(p_studyTag) + "_v" + std::string(kBuildDate);
}

std::string OnlinePageAddress(std::string_view p_makerAddress, std::string_view p_alea) {
  return JoinWebAddress(p_makerAddress, kOnlinePage) + "?alea=" + std::string(p_alea);
}

std::optional<t_versionDate> ParseVersionDate(std::string_view p_text) {
  std::array<std::string_view, 3> parts;
  std::size_t count = 0;
  std::string_view rest = p_text;
  for (;;) {
    const std::size_t slash = rest.find('/');
    // Tested before storing, so a fourth part cannot be written past the array. "1/May/2024/" is
    // refused here too, its fourth part being empty.
    if (count == parts.size()) return std::nullopt;
    parts[count++] = trimmed(rest.substr(0, slash));
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  if (count != 3) return std::nullopt;
  // Named one by one: clang cannot capture structured bindings in lambdas.
  const std::string_view dayText = parts[0], monthText = parts[1], yearText = parts[2];
  // "5/March/2024" passes and "5/March/24" does not. The length limits also keep toInt within
  // range.
  if (!allDigits(dayText) || dayText.size() > 2 || !allDigits(yearText) || yearText.size() != 4) {
    return std::nullopt;
  }
  // Only full English names match, in any letter case: "MARCH" is found, "Mar" and "3" are not.
  const auto month = std::find_if(kMonthNames.begin(), kMonthNames.end(),
                                  [&](std::string_view name) { return equalsNoCase(name, monthText); });
  if (month == kMonthNames.end()) return std::nullopt;
  t_versionDate date;
  date.year = toInt(yearText);
  // March has index 2 in the table and becomes month 3.
  date.month = static_cast<int>(month - kMonthNames.begin()) + 1;
  date.day = toInt(dayText);
  // Refuses days the month does not have, such as 31/April/2024, and the year 0000.
  if (date.year == 0 || date.day < 1 || date.day > daysInMonth(date.year, date.month)) return std::nullopt;
  return date;
}

t_versionTitle ReadVersionTitle(std::string_view p_title, std::string_view p_buildDisplayDate) {
  t_versionTitle result;
  // The caption must match exactly, letter case included. A title shorter than the caption simply
  // compares unequal, as substr stops at its end.
  if (p_title.substr(0, kOnlineCaption.size()) != kOnlineCaption) return result;
  result.recognised = true;
  // One separator character after the prefix is skipped.
  const std::string_view text =
      p_title.size() > kOnlineCaption.size() + 1 ? trimmed(p_title.substr(kOnlineCaption.size() + 1))
                                                  : std::string_view();
  const std::optional<t_versionDate> latest = ParseVersionDate(text);
  const std::optional<t_versionDate> ours = ParseVersionDate(p_buildDisplayDate);
  // An unreadable date on either side, or an equal one, leaves newerVersion empty while recognised
  // stays true. The text is kept rather than the parsed date, because it later becomes a line of
  // the hand-over file.
  if (latest && ours && *latest > *ours) result.newerVersion = std::string(text);
  return result;
}

std::optional<fs::path> CommandLinePicture(const std::vector<std::string>& p_arguments) {
  if (p_arguments.empty() || p_arguments.front().empty()) return std::nullopt;
  fs::path file(p_arguments.front());
  if (!isRegularFile(file)) return std::nullopt;
  // A name relative to the folder the program started in has no folder of
  // its own: the study's dialogs would not start beside the photograph.
  // Only "." parts go: ".." after a link does not lead back.
  std::error_code ec;
  // Puts the current folder in front of a relative name without resolving links; if that folder
  // cannot be found, the name is returned as given.
  const fs::path absolute = fs::absolute(file, ec);
  if (ec) return file;
  // Rebuilt part by part: "/a/./b/../c.bmp" becomes "/a/b/../c.bmp".
  fs::path plain;
  for (const fs::path& part : absolute)
    if (part != ".") plain /= part;
  return plain;
}

std::vector<std::string> HandOverFileLines(const t_updaterHandOver& p_handOver) {
  std::string folder = p_handOver.executable.parent_path().string();
  // The folder line ends in a separator, "/opt/app/" for a program in "/opt/app"; the root is not
  // given a second one.
  if (folder.empty() || folder.back() != '/') folder += '/';
  return {"0",
          p_handOver.executable.filename().string(),
          folder,
          p_handOver.installerAddress,
          std::string(kDisplayDate),
          p_handOver.latestVersion};
}

bool StartProgramDetached(const fs::path& p_program) {
  // Dropping the child leaves it running; it is collected when it ends.
  return ChildProcess::start(p_program.string(), {}).has_value();
}

bool IsInsideFolder(const fs::path& p_path, const fs::path& p_folder) {
  const fs::path path = resolved(p_path);
  const fs::path folder = resolved(p_folder);
  // Whole path elements are compared, not characters: "/home/u/Documents2" is not inside
  // "/home/u/Documents". A folder counts as inside itself.
  const auto [end, ignored] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return end == folder.end();
}

t_handOverResult RunUpdaterHandOver(const t_updaterHandOver& p_handOver, const t_programStarter& p_start) {
  // The program's folder is derived from this path, and a relative one would depend on the current
  // folder. NewVersionClick turns the exception into a message.
  if (!p_handOver.executable.is_absolute()) {
    throw std::invalid_argument("The program's path is not absolute: " + p_handOver.executable.string());
  }
  const fs::path& documents = p_handOver.documentsFolder;
  const fs::path executableFolder = p_handOver.executable.parent_path();
  const fs::path updaterFolder = p_handOver.updaterFolder.empty() ? executableFolder : p_handOver.updaterFolder;

  t_handOverResult result;
  // Set before any check, so early failures can report these paths; the updater's path is replaced
  // twice as it gets resolved.
  result.updater = updaterFolder / kUpdaterProgram;
  result.handOverFile = documents / kHandOverFolder / kHandOverFile;

  std::error_code ec;
  fs::remove(executableFolder / kHandOverFile, ec);  // a left-over of an older hand-over

  // Comes before the folder comparisons below, which need a real documents folder to measure
  // against.
  if (!documents.is_absolute()) {
    return failed(result, t_handOverStatus::Failed, "The documents folder is unknown");
  }
  if (!updaterFolder.is_absolute() || IsInsideFolder(updaterFolder, documents)) {
    return failed(result, t_handOverStatus::UpdaterRefused,
                  "The updater is not started from " + updaterFolder.string() +
                      ": it must be installed in an absolute folder outside the documents folder");
  }
  // From here on the folder is used by its resolved path only, so that a
  // link changed after the checks cannot lead elsewhere.
  const fs::path checkedFolder = resolved(updaterFolder);
  result.updater = checkedFolder / kUpdaterProgram;
  // The first of two such checks; it precedes the copy so that nothing is written into a folder
  // that fails it.
  if (const std::string why = whyOthersMayChange(result.updater); !why.empty()) {
    return failed(result, t_handOverStatus::UpdaterRefused, "The updater is not started: " + why);
  }

  const fs::path replacement = executableFolder / kUpdaterReplacement;
  // A replacement counts only when the program's own folder lies outside the documents folder;
  // otherwise it is ignored and the updater already installed is used.
  if (isRegularFile(replacement) && !IsInsideFolder(executableFolder, documents)) {
    try {
      CopyFileByBlocks(replacement, result.updater);
    } catch (const CopyFileError& e) {
      return failed(result, t_handOverStatus::Failed, e.what());
    }
    // Gives the copy the replacement's mode, execute bits included.
    fs::permissions(result.updater, fs::status(replacement, ec).permissions(), ec);
  }

  // Success clears ec, even when the folder already exists, so an error left by the permissions
  // call is not mistaken for one here.
  fs::create_directories(result.handOverFile.parent_path(), ec);
  if (ec) return failed(result, t_handOverStatus::Failed, "Cannot create folder " + result.handOverFile.parent_path().string());

  // Tested after the copy, so a replacement can supply an updater that was not there before.
  if (!isRegularFile(result.updater)) {
    return failed(result, t_handOverStatus::UpdaterMissing, "No updater in " + updaterFolder.string());
  }
  // The updater itself may be a link: what runs is the file it names,
  // checked as its folder was.
  const fs::path program = resolved(result.updater);
  if (IsInsideFolder(program, documents)) {
    return failed(result, t_handOverStatus::UpdaterRefused,
                  "The updater is not started: " + result.updater.string() + " leads into the documents folder");
  }
  // Repeated because a link may lead to a file in quite different folders, and because the file
  // now exists, so its own owner and mode are judged as well.
  if (const std::string why = whyOthersMayChange(program); !why.empty()) {
    return failed(result, t_handOverStatus::UpdaterRefused, "The updater is not started: " + why);
  }
  result.updater = program;

  const std::vector<std::string> lines = HandOverFileLines(p_handOver);
  if (std::any_of(lines.begin(), lines.end(), holdsLineBreak)) {
    // Each value is one line of the file; a break would give the updater
    // lines of someone else's making.
    return failed(result, t_handOverStatus::Failed,
                  "The program's folder or the addresses hold a line break; nothing is handed to the updater");
  }
  const std::string text = linesWithCrLf(lines);
  const std::string ansi = utf8ToWindows1252(text);
  // Converting there and back must give the same text: "é" survives the trip, a Cyrillic letter
  // does not.
  if (windows1252ToUtf8(ansi) != text) {
    // A name the updater's code page cannot hold would reach it altered.
    return failed(result, t_handOverStatus::Failed,
                  "The program's folder or the addresses hold characters the updater cannot read");
  }
  try {
    // Reached only when every check has passed, so a refusal leaves an earlier hand-over file in
    // the documents folder as it was.
    saveFileSafely(result.handOverFile, ansi);
  } catch (const std::runtime_error& e) {
    return failed(result, t_handOverStatus::Failed, e.what());
  }
  // The file is complete before the program starts. If the start fails, it stays on disk until a
  // later hand-over writes it again.
  if (!p_start(result.updater)) {
    return failed(result, t_handOverStatus::Failed, "Cannot start " + result.updater.string());
  }
  result.status = t_handOverStatus::Started;
  return result;
}
