/*
 * Puts the general load error first, the file and reason below.
 */
#include "picking/picture/FileLoadMessage.h"

std::string FileLoadErrorText(const std::filesystem::path& p_file, std::string_view p_reason) {
  return std::string(kStudyLoadErrorMessage) + "\n" + p_file.string() + ": " + std::string(p_reason);
}
