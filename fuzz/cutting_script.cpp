// A zone's cutting-layout script: eight bytes of date tag, then the script
// record (a block count and the blocks). Each block is checked and described
// as the script editor does; the script is written back at the tag, and a
// second reading and writing must give the same bytes.
#include "fuzz/FuzzInput.h"
#include "seams/scripts/qb_decoupe.h"

#include <cstdlib>
#include <sstream>

namespace {

std::string ecrire(const T_ScriptDecoupe& s, const t_chaine8& tag) {
  std::ostringstream out(std::ios::binary);
  s.ecrire_sur_stream(out, tag);
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const t_chaine8 tag = t_chaine8::depuis(std::string(in.take(8)));
  std::istringstream record(std::string(in.rest()), std::ios::binary);
  std::unique_ptr<T_ScriptDecoupe> script;
  try {
    script = T_ScriptDecoupe::LoadFromStream(record, tag);
  } catch (const ErreurScriptDecoupe&) {
    return 0;  // a damaged record: the zone tree refuses the load
  }
  for (int i = 0; i < script->Count(); ++i) {
    std::string raisons;
    (void)script->GetBloc(i)->EstValide(raisons);
    (void)script->GetBloc(i)->StringDetail();
    (void)script->GetBloc(i)->GetLargeurEvolutivePanneau(i);
  }
  if (!T_BlocScriptDecoupe::versionEcrivable(tag)) return 0;
  const std::string premier = ecrire(*script, tag);
  std::istringstream relu(premier, std::ios::binary);
  if (ecrire(*T_ScriptDecoupe::LoadFromStream(relu, tag), tag) != premier) std::abort();
  return 0;
}
