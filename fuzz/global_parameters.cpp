// The global parameter names file (GlobalParameters.xml).
#include "fuzz/FuzzInput.h"
#include "picking/study/UnitRUVazodoParametersFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzInput in(data, size);
  (void)ParseGlobalParametersXml(in.rest());
  return 0;
}
