// Plain study files (.viz): the file's lines, then the study they hold.
#include "fuzz/FuzzInput.h"
#include "fuzz/StudyInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzInput in(data, size);
  t_VIZProject study;
  std::int32_t color = 0;
  (void)studyRead(std::string(in.rest()), false, study, color);
  return 0;
}
