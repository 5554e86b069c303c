// The panel-group block of a sail file read, written and read again (input
// as the reader target takes it: tag, block).
#include "fuzz/BlockTrip.h"
#include "fuzz/FuzzInput.h"
#include "surface/blocks/kv_LstGrpLaize.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const t_chaine8 tag = t_chaine8::depuis(std::string(in.take(8)));
  try {
    std::istringstream probe{std::string(in.rest()), std::ios::binary};
    (void)t_liste_GroupeLaize::LoadFromStream(probe, tag);
  } catch (const ErreurGroupesLaize&) {
    return 0;  // refused: nothing to write
  }
  tripBlock<t_liste_GroupeLaize>(
      std::string(in.rest()), tag,
      [](std::istream& s, const t_chaine8& t) { return t_liste_GroupeLaize::LoadFromStream(s, t); },
      [](const t_liste_GroupeLaize& g, std::ostream& s, const t_chaine8& t) { g.ecrire_sur_stream(s, t); },
      [](const t_liste_GroupeLaize& a, const t_liste_GroupeLaize& b) { return a == b; });
  return 0;
}
