#pragma once
// Saving over a user's file: the bytes go to a temporary file in the same
// folder, which then replaces the old file in one rename. A failed save
// leaves the old file as it was.
//
// - A symbolic link is followed to the file it names (links of links too):
//   that file is replaced, in its own folder, and the link stays a link.
// - A file with more than one name (hard links) is refused: a rename would
//   split it from its other names, which would keep the old content.
// - A read-only file (no write permission bit, or none for this user) is
//   refused, as is anything that is not a regular file. So is a file whose
//   folder is read-only by the same rule (no write permission bit, or none
//   for this user, or a read-only file system): the temporary goes there.
//   The bits decide even for an account the kernel would let write (root).
// - The new file keeps the old one's permission bits, its access list (ACL)
//   and its group, where this user may give it that group (a member of it,
//   or root); otherwise it has the user's group, as any file the user
//   makes. The owner is the user who saves.
// - A folder that lets the user write a file but not replace it (a sticky
//   folder, the file and the folder another user's) gets the new content
//   in the file itself, once it is whole on disk in the temporary, which is
//   then removed: the file stays its owner's with all it had. A failure
//   before the file changes leaves it as it was; one while it is written
//   leaves the temporary, which the message names.
// - Temporary names are short (".~" + 8 hex digits of the file's name + "."
//   + 6 characters), so a file of the longest name the folder allows can be
//   saved. A temporary left by a save that was killed is removed by the next
//   save of the same file; one that a running save holds (it keeps a lock on
//   it) is left alone.

#include <filesystem>
#include <string_view>

// Throws std::runtime_error naming the file and the reason when anything
// fails or the file is refused.
void saveFileSafely(const std::filesystem::path& file, std::string_view bytes);

// Throws the std::runtime_error that saveFileSafely(file, ...) would throw
// when it refuses the file (read-only, not a regular file, hard links, a
// read-only folder, which the message names), so that a caller can tell
// before any work; nothing for a file that may be saved over, or that does
// not exist yet in a folder that takes new files.
void checkFileSavable(const std::filesystem::path& file);

// The file that saveFileSafely(file, ...) would write: `file` with its
// symbolic links followed; `file` itself when it is no link. Throws
// std::runtime_error for a loop of links.
std::filesystem::path saveTarget(const std::filesystem::path& file);

// Moves a file that could not be read out of the way, beside itself, under a
// name no file has yet ("<name>.corrupt", then "<name>.corrupt-2", ...; a
// name too long for that is shortened first), so that a later save cannot
// overwrite what the user had. Returns the new path; throws
// std::runtime_error when the file cannot be moved.
std::filesystem::path keepFileAside(const std::filesystem::path& file);
