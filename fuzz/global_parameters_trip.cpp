// The global parameter names file read, written and read again: the names
// come back in order.
#include "fuzz/FuzzInput.h"
#include "fuzz/Trip.h"
#include "picking/study/UnitRUVazodoParametersFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzInput in(data, size);
  const t_GlobalParametersParse first = ParseGlobalParametersXml(in.rest());
  if (!first) return 0;
  const t_GlobalParametersParse second = ParseGlobalParametersXml(GlobalParametersXml(first.names));
  tripSame(static_cast<bool>(second), "a readable file into one refused: " + second.description);
  tripSame(first.names == second.names, "the names");
  return 0;
}
