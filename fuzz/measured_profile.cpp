// The measured-profile import: the text cut into lines, filled into a
// 4 by 10 shape, then invalidated and written as the program saves it.
#include "fuzz/FuzzInput.h"
#include "fuzz/SilentDialogs.h"
#include "surface/shape/kv_skeleton.h"
#include "surface/tests/SqueletteEssai.h"

#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  FuzzInput in(data, size);
  std::vector<std::string> lines;
  while (!in.rest().empty()) lines.emplace_back(in.takeUntil('\n'));
  auto shape = essai_squelette::squelette(essai_squelette::kRectangle, essai_squelette::kP, essai_squelette::kP);
  try {
    shape->LoadFromStringListOutFile(lines);
  } catch (const ErreurImportProfilMesure&) {
    return 0;  // refused with the shape unchanged
  }
  shape->invalider();
  std::ostringstream out(std::ios::binary);
  shape->ecrire_sur_stream(out, t_chaine8::depuis("06062012"));
  return 0;
}
