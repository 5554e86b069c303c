// The key-tree file read, written and read again: every key, value name,
// kind and datum comes back, names and strings as the rule of our XML files
// gives them (texteXmlPermis), in a file XML 1.0 allows.
#include "fuzz/FuzzInput.h"
#include "fuzz/XmlTrip.h"
#include "platform/files/Registry.h"

#include <string>

namespace {

std::vector<std::string> asWritten(std::vector<std::string> names) {
  for (std::string& n : names) n = texteXmlPermis(n);
  return names;
}

std::optional<RegValue> asWritten(std::optional<RegValue> value) {
  if (value && (value->kind == RegValueKind::String || value->kind == RegValueKind::ExpandString)) {
    value->text = texteXmlPermis(value->text);
  }
  return value;
}

// b read back from a's file: a's names, and the paths made of them, find
// b's as the file holds them.
void compare(const Registry& a, const Registry& b, const std::string& path, int depth) {
  tripSame(asWritten(a.valueNames(path)) == b.valueNames(path), "the value names of \"" + path + "\"");
  for (const std::string& value : a.valueNames(path)) {
    tripSame(asWritten(a.readValue(path, value)) == b.readValue(path, value),
             "the value \"" + value + "\" of \"" + path + "\"");
  }
  const std::vector<std::string> keys = a.keyNames(path);
  tripSame(asWritten(keys) == b.keyNames(path), "the key names of \"" + path + "\"");
  if (depth > 600) return;
  for (const std::string& key : keys) compare(a, b, path.empty() ? key : path + "\\" + key, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzInput in(data, size);
  std::string error;
  const auto first = Registry::fromBytes(in.rest(), error);
  if (!first) return 0;
  const std::string written = first->toBytes();
  tripXml10(written, true);
  const auto second = Registry::fromBytes(written, error);
  tripSame(second != nullptr, "a readable tree into one refused: " + error);
  compare(*first, *second, "", 0);
  return 0;
}
