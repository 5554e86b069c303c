#pragma once
// The message of a failed file load (picture or study), shared by the
// window, the study files and the start-up shell.

#include <filesystem>
#include <string>
#include <string_view>

// The message of every failed study load, as the picking window shows it.
inline constexpr std::string_view kStudyLoadErrorMessage = "Error during file loading";

// What the window shows when a file cannot be opened: the message above,
// then on a second line the file and the reason.
std::string FileLoadErrorText(const std::filesystem::path& p_file, std::string_view p_reason);
