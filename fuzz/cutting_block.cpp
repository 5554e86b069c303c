// One block of a cutting-layout script: eight bytes of date tag, then the
// block record. What is read is checked and described as the script editor
// does, and survives its writer at the tag (RecordRoundTrip.h).
#include "fuzz/FuzzInput.h"
#include "fuzz/RecordRoundTrip.h"
#include "seams/scripts/qb_decoupe.h"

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
  exigerAllerRetour(
      *b, [&](const T_BlocScriptDecoupe& x, std::ostream& o) { x.ecrire_sur_stream(o, tag); },
      [&](std::istream& i) { return T_BlocScriptDecoupe::LoadFromStream(i, tag); });
  return 0;
}
