// The sail properties block of a sail file (block 13): eight bytes of date
// tag, then the block.
#include "fuzz/FuzzInput.h"
#include "sail/voile/kv_proprietesVoile.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const t_chaine8 tag = t_chaine8::depuis(std::string(in.take(8)));
  std::istringstream block(std::string(in.rest()), std::ios::binary);
  try {
    (void)t_proprietesVoile::LoadPropFromStream(block, tag);
  } catch (const ErreurProprietesVoile&) {
    // A damaged block is refused: the sail file reports it.
  }
  return 0;
}
