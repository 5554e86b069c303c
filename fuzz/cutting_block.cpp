// One block of a cutting-layout script: eight bytes of date tag, then the
// block record. What is read is checked and described as the script editor
// does, and written back at the tag: a second reading and writing must give
// the same bytes.
#include "fuzz/FuzzInput.h"
#include "seams/scripts/qb_decoupe.h"

#include <cstdlib>
#include <sstream>

namespace {

std::string ecrire(const T_BlocScriptDecoupe& b, const t_chaine8& tag) {
  std::ostringstream out(std::ios::binary);
  b.ecrire_sur_stream(out, tag);
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const t_chaine8 tag = t_chaine8::depuis(std::string(in.take(8)));
  std::istringstream record(std::string(in.rest()), std::ios::binary);
  std::unique_ptr<T_BlocScriptDecoupe> b;
  try {
    b = T_BlocScriptDecoupe::LoadFromStream(record, tag);
  } catch (const ErreurScriptDecoupe&) {
    return 0;  // a damaged record: the zone tree refuses the load
  }
  std::string raisons;
  (void)b->EstValide(raisons);
  (void)b->StringDetail();
  (void)b->EstSimilaire(T_BlocScriptDecoupe(*b));
  for (int n = 0; n < 4; ++n) (void)b->GetLargeurEvolutivePanneau(n);
  if (!T_BlocScriptDecoupe::versionEcrivable(tag)) return 0;
  const std::string premier = ecrire(*b, tag);
  std::istringstream relu(premier, std::ios::binary);
  if (ecrire(*T_BlocScriptDecoupe::LoadFromStream(relu, tag), tag) != premier) std::abort();
  return 0;
}
