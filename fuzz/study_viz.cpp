// Plain study files (.viz): the file's lines, then the study they hold.
#include "fuzz/FuzzInput.h"
#include "picking/study/UnitVEDirudevFile.h"
#include "picking/study/UnitVEDirudevProject.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzInput in(data, size);
  std::vector<std::string> lines;
  if (!LoadStudyBytes(std::string(in.rest()), false, lines)) return 0;
  t_VIZProject study;
  std::int32_t color = 0;
  (void)study.LoadStudyFromStringList(lines, color);
  return 0;
}
