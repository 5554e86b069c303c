// The sail properties block read, written and read again at its tag
// (input as the reader target takes it: tag, block). Tags the writer does
// not write at are only read.
#include "fuzz/BlockTrip.h"
#include "fuzz/FuzzInput.h"
#include "sail/voile/kv_proprietesVoile.h"

#include <memory>

namespace {

using Proprietes = std::shared_ptr<t_proprietesVoile>;

std::string ecrit(const t_proprietesVoile& p, const t_chaine8& tag) {
  std::ostringstream o(std::ios::binary);
  p.ecrire_sur_stream(o, tag);
  return o.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const t_chaine8 tag = t_chaine8::depuis(std::string(in.take(8)));
  try {
    std::istringstream probe{std::string(in.rest()), std::ios::binary};
    const auto lu = t_proprietesVoile::LoadPropFromStream(probe, tag);
    std::ostringstream essai(std::ios::binary);
    lu->ecrire_sur_stream(essai, tag);
  } catch (const ErreurProprietesVoile&) {
    return 0;  // refused, or a tag the writer does not write at
  }
  // Compared through what they write: the writer writes every field the
  // tag holds, and equal bytes hold for NaNs too.
  tripBlock<Proprietes>(
      std::string(in.rest()), tag,
      [](std::istream& s, const t_chaine8& t) { return Proprietes(t_proprietesVoile::LoadPropFromStream(s, t)); },
      [](const Proprietes& p, std::ostream& s, const t_chaine8& t) { p->ecrire_sur_stream(s, t); },
      [&](const Proprietes& a, const Proprietes& b) { return ecrit(*a, tag) == ecrit(*b, tag); });
  return 0;
}
