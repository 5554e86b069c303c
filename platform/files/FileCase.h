#pragma once
// Files that settings, studies and older files name in another letter case:
// the file systems here tell "BOOM.3DP" from "boom.3dp", the names written
// by Windows machines do not.

#include <filesystem>
#include <string>

// The regular file p_file when it exists; otherwise the one whose path
// matches it with every component that does not exist as written compared
// without regard to case (platform/files/TextCase.h), the first in name order
// when several match; otherwise an empty path. A relative path stays
// relative. "." and ".." are taken as written.
std::filesystem::path FindFileNoCase(const std::filesystem::path& p_file);

// The extension of p_file with its dot, A to Z lower-cased and every other
// byte kept (".JPG" gives ".jpg"): a file's kind told whatever case named it.
std::string lowerCaseExtension(const std::filesystem::path& p_file);
