// A zone's cutting-layout script: eight bytes of date tag, then the script
// record (a block count and the blocks). Each block is checked and described
// as the script editor does; the script survives its writer at the tag
// (RecordRoundTrip.h).
#include "fuzz/FuzzInput.h"
#include "fuzz/RecordRoundTrip.h"
#include "seams/scripts/qb_decoupe.h"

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
  exigerAllerRetour(
      *script, [&](const T_ScriptDecoupe& x, std::ostream& o) { x.ecrire_sur_stream(o, tag); },
      [&](std::istream& i) { return T_ScriptDecoupe::LoadFromStream(i, tag); });
  return 0;
}
