// The materials file; its first line also serves as the eight filter masks
// the catalogue window types (";"-separated).
#include "fuzz/FuzzInput.h"
#include "settings/config/UnitTypeTrov2004Materials.h"

#include <array>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  t_materialList list(false);
  list.LoadFromBytes(in.rest());
  std::string_view firstLine = in.takeUntil('\n');
  std::array<std::string_view, 8> masks{};
  for (auto& m : masks) {
    const std::size_t at = firstLine.find(';');
    m = firstLine.substr(0, at);
    firstLine.remove_prefix(at == std::string_view::npos ? firstLine.size() : at + 1);
  }
  t_materialList filtered(true);
  try {
    filtered.Filtrer(list, masks[0], masks[1], masks[2], masks[3], masks[4], masks[5], masks[6], masks[7]);
  } catch (const ErreurMasque&) {
    // A malformed mask is the user's typing: refused with a message.
  }
  return 0;
}
