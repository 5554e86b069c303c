// The string-sail scripts of a zone: eight bytes of date tag, then the list
// record. Each script is checked and described, a copy of the list is made,
// and the list is written back (at the current tag when its own is too old
// to write) and must survive its writer (RecordRoundTrip.h).
#include "fuzz/FuzzInput.h"
#include "fuzz/RecordRoundTrip.h"
#include "geometry/text/TextTools.h"
#include "seams/scripts/qb_StringSail.h"
#include "surface/sailfile/kv_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  t_chaine8 tag = t_chaine8::depuis(std::string(in.take(8)));
  std::istringstream record(std::string(in.rest()), std::ios::binary);
  t_liste_ScriptStringSail liste;
  try {
    liste.Lire_Stream(record, tag);
  } catch (const ErreurStringSail&) {
    return 0;  // a damaged record: the zone tree refuses the load
  }
  const t_liste_ScriptStringSail copie(liste);
  for (int i = 0; i < copie.Count(); ++i) {
    std::string messages;
    (void)copie.GetScript(i).IsValid(messages);
    (void)copie.GetScript(i).StringDetail();
  }
  if (!dateVersionAnterieure(kDateStringSailDenier, tag.texte())) tag = t_chaine8::depuis(std::string(kVersionProgrammeKV));
  exigerAllerRetour(
      liste, [&](const t_liste_ScriptStringSail& x, std::ostream& o) { x.ecrire_sur_stream(o, tag); },
      [&](std::istream& i) {
        auto r = std::make_unique<t_liste_ScriptStringSail>();
        r->Lire_Stream(i, tag);
        return r;
      });
  return 0;
}
