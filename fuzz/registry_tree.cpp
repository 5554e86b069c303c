// The key-tree file that stands in for the registry, then a walk of every
// key and value it holds.
#include "fuzz/FuzzInput.h"
#include "platform/files/Registry.h"

#include <string>

namespace {

void walk(const Registry& reg, const std::string& path, int depth) {
  if (depth > 64) return;
  for (const std::string& value : reg.valueNames(path)) (void)reg.readValue(path, value);
  for (const std::string& key : reg.keyNames(path)) walk(reg, path.empty() ? key : path + "\\" + key, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzInput in(data, size);
  std::string error;
  if (auto reg = Registry::fromBytes(in.rest(), error)) walk(*reg, "", 0);
  return 0;
}
