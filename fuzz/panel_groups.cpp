// The panel-group block of a sail file: eight bytes of date tag, then the
// block.
#include "fuzz/FuzzInput.h"
#include "surface/blocks/kv_LstGrpLaize.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const t_chaine8 tag = t_chaine8::depuis(std::string(in.take(8)));
  std::istringstream block(std::string(in.rest()));
  try {
    (void)t_liste_GroupeLaize::LoadFromStream(block, tag);
  } catch (const ErreurGroupesLaize&) {
    // A damaged block is refused: the sail file reports it.
  }
  return 0;
}
