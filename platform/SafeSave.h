#pragma once
// Saving over a user's file: the bytes go to a temporary file in the same
// folder, which then replaces the old file in one rename. A failed save
// leaves the old file as it was.

#include <filesystem>
#include <string_view>

// Throws std::runtime_error naming the file when anything fails.
void saveFileSafely(const std::filesystem::path& file, std::string_view bytes);
