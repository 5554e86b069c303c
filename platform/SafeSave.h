#pragma once
// Saving over a user's file: the bytes go to a temporary file in the same
// folder, which then replaces the old file in one rename. A failed save
// leaves the old file as it was.

#include <filesystem>
#include <string_view>

// Throws std::runtime_error naming the file when anything fails.
void saveFileSafely(const std::filesystem::path& file, std::string_view bytes);

// Moves a file that could not be read out of the way, beside itself, under a
// name no file has yet ("<name>.corrupt", then "<name>.corrupt-2", ...), so
// that a later save cannot overwrite what the user had. Returns the new path;
// throws std::runtime_error when the file cannot be moved.
std::filesystem::path keepFileAside(const std::filesystem::path& file);
