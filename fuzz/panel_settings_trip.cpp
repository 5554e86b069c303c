// The panel settings list of a sail file (eight bytes of tag, then the
// list record) read, written at the same tag and read again.
#include "fuzz/BlockTrip.h"
#include "fuzz/FuzzInput.h"
#include "geometry/text/TextTools.h"
#include "surface/blocks/kv_infoPanneau.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const t_chaine8 tag = t_chaine8::depuis(std::string(in.take(8)));
  try {
    std::istringstream probe{std::string(in.rest()), std::ios::binary};
    (void)t_listeInfoPanneau::LoadFromStream(probe, tag);
    if (!t_infoPanneau::versionEcrivable(tag)) return 0;
  } catch (const ErreurInfoPanneau&) {
    return 0;  // refused, or a tag whose reader would misread a record
  } catch (const ErreurConversion&) {
    return 0;  // a tag that is not a date
  }
  tripBlock<t_listeInfoPanneau>(
      std::string(in.rest()), tag,
      [](std::istream& s, const t_chaine8& t) { return t_listeInfoPanneau::LoadFromStream(s, t); },
      [](const t_listeInfoPanneau& l, std::ostream& s, const t_chaine8& t) { l.EcrireSurStream(s, t); },
      [](const t_listeInfoPanneau& a, const t_listeInfoPanneau& b) { return a == b; });
  return 0;
}
