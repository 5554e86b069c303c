// Enciphered study files (.qxvk), given deciphered, read, saved and read
// again (see StudyInput.h).
#include "fuzz/FuzzInput.h"
#include "fuzz/StudyInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzInput in(data, size);
  studyTrip(studyEnciphered(std::string(in.rest())), true);
  return 0;
}
