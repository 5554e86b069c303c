#pragma once
// Files named by the original in another letter case: file systems here
// tell "BOOM.3DP" from "boom.3dp", the original's did not.

#include <filesystem>

// The regular file p_file when it exists; otherwise the one whose path
// matches it with every component that does not exist as written compared
// without regard to case (platform/files/TextCase.h), the first in name order
// when several match; otherwise an empty path. A relative path stays
// relative. "." and ".." are taken as written.
std::filesystem::path FindFileNoCase(const std::filesystem::path& p_file);
