#pragma once
// Operating-system services for the rest of the system, as free functions
// that keep no state between calls: a minimal DXF file of 2D polylines,
// message dialogs with the caller's button
// captions, random digits, user folders, the environment, a search along
// PATH, running a program with a time limit, block copies, file times and
// opening a file with its usual program.
//
// Everything runs on the user-interface thread. ExecuteAndWait (when asked),
// CopyFileByBlocks and ShellExecuteAndWait (when waiting) run pending window
// events through processPendingMessages() while they work, so user actions
// and timers can run in between: callers must expect re-entry.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/polylists/kv_polygonesListes.h"
#include "platform/system/Dialogs.h"

// Thrown by CopyFileByBlocks; the message names the file.
class CopyFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes the polylines as a minimal DXF file (CRLF line ends, "." as decimal
// point), replacing the file safely: one POLYLINE entity per polyline, on the
// layer named by its position i (from 0) and itself named i, or "i-<name i>"
// when names are given; x and y with 6 decimals, z always 0; a polyline
// without points is left out (the others keep their numbers). Names are
// written in the Windows-1252 code page. Throws std::invalid_argument, before
// anything is written, when names are given and fewer than the polylines,
// when a name holds a line break (it would end the DXF value), or for a
// coordinate that is not finite; std::runtime_error when the file cannot be
// written.
void EcrirePolylignesDXF(const t_liste_polygone_2d& polylignes, const std::vector<std::string>* noms,
                         const std::filesystem::path& fileName);

// True when a network interface other than loopback is up and has an
// address. There is no system-wide connection-state query here, so flags
// (the query's connection flags) is always set to 0.
bool IsInternetConnected(std::uint32_t& flags);

// Shows a message dialog through the installed dialogs (platform/system/Dialogs.h)
// whose first buttons, in layout order, carry the given captions and widths
// (0: standard width) and returns the button pressed.
ModalResult MessageDlgWithButtons(const std::string& message, MsgDlgType type,
                                  const MsgDlgButtons& buttons, const std::vector<int>& widths,
                                  const std::vector<std::string>& captions);

// n random decimal digits (empty for n <= 0). The generator is seeded once
// per process.
std::string RandomDigits(int n);

// The path of a shell special folder, without a trailing "/": 5 the user's
// documents (XDG_DOCUMENTS_DIR, else ~/Documents) and 0 the desktop
// (XDG_DESKTOP_DIR, else ~/Desktop). Other numbers name folders that do not
// exist here and give an empty text.
std::string GetSpecialFolderPath(int folder);

// The variable's value; empty when it is not set.
std::string GetEnvVar(const std::string& name);

// True when the file exists under its name (relative names against the
// current folder), or, for a relative name, in one of the folders of PATH
// (separated by ":", blanks around each ignored, empty parts skipped). "\" in
// the name is read as "/". Folders do not count as files.
bool FileExistsInPath(const std::string& fileName);

// Runs program with parameters (an argument vector; no shell ever sees them:
// a caller holding one parameter text splits it with
// splitCommandParameters() of platform/system/Shell.h). A program name wrapped in
// double quotes is unwrapped; a name without "/" is looked up along PATH.
// workingFolder empty: ours. showMode is kept for callers and has no effect:
// the programs run here open no window of their own.
// Waits in steps of 200 ms, pumping messages after each step when asked.
// True when the program started and ended; false when it could not start or,
// with useTimeLimit, when more than timeLimitMs passed first: the program is
// then stopped (SIGTERM, SIGKILL a second later) so that nothing runs on
// unseen. Without useTimeLimit it
// waits as long as the program runs.
bool ExecuteAndWait(const std::string& program, const std::vector<std::string>& parameters,
                    int showMode, int timeLimitMs, bool useTimeLimit, bool pumpMessages,
                    const std::string& workingFolder);

// Copies source to target in blocks of 8192 bytes, pumping messages before
// each block, creating the target's folder with its parents; returns the
// bytes copied. Copies nothing and returns 0 when both name the same file.
// The copy goes to a temporary file beside the target that then replaces it,
// so a failed copy leaves an existing target as it was.
// Throws CopyFileError: "Cannot open file <source>", "Cannot create file
// <target>", "Cannot read file <source>", "Cannot write file <target>".
std::int64_t CopyFileByBlocks(const std::filesystem::path& source, const std::filesystem::path& target);

// File times as points in time (no local-time round trip, so copying a time
// from one file to another is exact). selector: 0 creation, 1 last write, 2
// last access.
// GetFileDateTime: dateTime is first set to the clock's epoch (the "0" of a
// failure); false when the file does not exist or the selector is another
// number. Creation is the birth time where the file system keeps one, else
// the last status change.
bool GetFileDateTime(const std::filesystem::path& fileName,
                     std::chrono::system_clock::time_point& dateTime, int selector);
// SetFileDateTime: sets only the selected time; false when the file cannot be
// opened for writing, when setting fails, for selector 0 (a creation time
// cannot be set here) and for other numbers (nothing changes).
bool SetFileDateTime(const std::filesystem::path& fileName, int selector,
                     std::chrono::system_clock::time_point dateTime);

// Opens the file with the desktop's usual program (xdg-open). parameters are
// ignored: the opener takes none. With wait, pumps messages until the opener
// ends or the application is terminating.
void ShellExecuteAndWait(const std::string& fileName, const std::string& parameters, bool wait);

// Opens the file with the desktop's usual program without waiting, and
// makes sure a failure is told: a missing file or no opener at all is said
// at once (through the installed dialogs); an opener that ends in failure
// (no program for that kind of file, or one that gave up) is said by the
// next PollShellOpenings after it ended, however long it took: a loaded
// machine makes a failing opener slower, never silent. Each message says
// where the file is. `what` names the file for the user, as "The help".
void ShellOpenFileOrSayWhere(const std::filesystem::path& file, const std::string& what);

// The same for a web address, opened with the desktop's browser: no opener,
// or one that ends in failure (no browser), is said with the address.
// `what` names the page for the user, as "The web page".
void ShellOpenAddressOrSayWhere(const std::string& address, const std::string& what);

// Looks at the openers started above: says which failed, forgets those that
// ended well. An opener still at work is watched on (a desktop handler may
// run as long as the program it started shows the file). The program calls
// it from a timer. Returns how many are still watched.
int PollShellOpenings();
