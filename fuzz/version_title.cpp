// The title of the maker's version page, read from the network.
#include "fuzz/FuzzInput.h"
#include "picking/shell/UnitMainTavorethVisionLogic.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzInput in(data, size);
  (void)ReadVersionTitle(in.rest());
  (void)ParseVersionDate(in.rest());
  return 0;
}
