// The XML settings file, then every key and value read back.
#include "fuzz/FuzzInput.h"
#include "fuzz/SettingsWalk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzInput in(data, size);
  t_KztXMLIniFile store("settings.xml");
  if (store.LoadBytes(std::string(in.rest()), false).empty()) walkSettings(store, "", 0);
  return 0;
}
