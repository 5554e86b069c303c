// A fibre mix: eight bytes of date tag, then the mix record. Its totals and
// head positions are computed, its fibres moved and one removed on a copy,
// and the mix must survive its writer at the tag (RecordRoundTrip.h).
#include "fuzz/FuzzInput.h"
#include "fuzz/RecordRoundTrip.h"
#include "seams/scripts/qb_StringSail.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const t_chaine8 tag = t_chaine8::depuis(std::string(in.take(8)));
  std::istringstream record(std::string(in.rest()), std::ios::binary);
  t_FibreList m;
  try {
    m.Lire_Stream(record, tag);
  } catch (const ErreurStringSail&) {
    return 0;  // a damaged record: the zone tree refuses the load
  }
  (void)m.TotalDenier();
  (void)m.GetFibreWeightPerM();
  for (int i = -1; i <= m.Count(); ++i) (void)m.GetPosFibreOnHead(i);
  t_FibreList copie = m;
  if (copie.Count() > 0) {
    copie.MoveFibreDown(0);
    copie.MoveFibreUp(copie.Count() - 1);
    copie.InsertFibre(0, "", -1, -1);
    copie.SupprimerFibre(copie.Count() - 1);
  }
  exigerAllerRetour(
      m, [&](const t_FibreList& x, std::ostream& o) { x.ecrire_sur_stream(o, tag); },
      [&](std::istream& i) {
        auto r = std::make_unique<t_FibreList>();
        r->Lire_Stream(i, tag);
        return r;
      });
  return 0;
}
