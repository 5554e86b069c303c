// A slider distribution script: eight bytes of date tag, then the 60-byte
// record. Written back, the script must read again as it was.
#include "fuzz/FuzzInput.h"
#include "seams/scripts/UnitScriptSliders.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const t_chaine8 tag = t_chaine8::depuis(std::string(in.take(8)));
  std::istringstream record(std::string(in.rest()), std::ios::binary);
  T_ScriptSliders s;
  try {
    s = T_ScriptSliders::LoadFromStream(record, tag);
  } catch (const ErreurScriptSliders&) {
    return 0;  // a damaged record: the zone tree refuses the load
  }
  (void)s.IsEmpty();
  std::ostringstream out(std::ios::binary);
  s.ecrire_sur_stream(out);
  std::istringstream relu(out.str(), std::ios::binary);
  const T_ScriptSliders r = T_ScriptSliders::LoadFromStream(relu, t_chaine8::depuis("01012024"));
  // Compared bit for bit: a NaN read must come back as the same NaN.
  if (std::memcmp(&r, &s, sizeof s) != 0) std::abort();
  return 0;
}
