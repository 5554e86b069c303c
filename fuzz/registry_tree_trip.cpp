// The key-tree file read, written and read again: every key, value name,
// kind and datum comes back as it was.
#include "fuzz/FuzzInput.h"
#include "fuzz/Trip.h"
#include "platform/files/Registry.h"

#include <string>

namespace {

void compare(const Registry& a, const Registry& b, const std::string& path, int depth) {
  tripSame(a.valueNames(path) == b.valueNames(path), "the value names of \"" + path + "\"");
  for (const std::string& value : a.valueNames(path)) {
    tripSame(a.readValue(path, value) == b.readValue(path, value), "the value \"" + value + "\" of \"" + path + "\"");
  }
  const std::vector<std::string> keys = a.keyNames(path);
  tripSame(keys == b.keyNames(path), "the key names of \"" + path + "\"");
  if (depth > 600) return;
  for (const std::string& key : keys) compare(a, b, path.empty() ? key : path + "\\" + key, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzInput in(data, size);
  std::string error;
  const auto first = Registry::fromBytes(in.rest(), error);
  if (!first) return 0;
  const auto second = Registry::fromBytes(first->toBytes(), error);
  tripSame(second != nullptr, "a readable tree into one refused: " + error);
  compare(*first, *second, "", 0);
  return 0;
}
