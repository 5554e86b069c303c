// The shape definition block of a sail file: eight bytes of date tag, then
// the block, read into a 4 by 10 shape and written back at the same tag.
#include "fuzz/FuzzInput.h"
#include "fuzz/SilentDialogs.h"
#include "geometry/text/TextTools.h"
#include "surface/shape/kv_skeleton.h"
#include "surface/tests/SqueletteEssai.h"

#include <sstream>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  FuzzInput in(data, size);
  const t_chaine8 tag = t_chaine8::depuis(std::string(in.take(8)));
  std::istringstream block(std::string(in.rest()), std::ios::binary);
  auto shape = essai_squelette::squelette(essai_squelette::kRectangle, essai_squelette::kPlat,
                                          essai_squelette::kPlat);
  try {
    shape->loadfromStream(nullptr, block, tag);
  } catch (const ErreurBlocSkeleton&) {
    return 0;  // a damaged block: the sail file reports it
  } catch (const ErreurConversion&) {
    return 0;  // a tag that is not a date
  }
  std::ostringstream out(std::ios::binary);
  try {
    shape->ecrire_sur_stream(out, tag);
  } catch (const std::invalid_argument&) {
    // Tags too old to be written: the program saves at the current one.
  }
  return 0;
}
