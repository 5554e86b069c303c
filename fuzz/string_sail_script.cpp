// One string-sail script: eight bytes of date tag, then the script record
// (its fibre mix at the end). The script is checked, described and measured
// as the zone does, then written back (at the current tag when its own is
// too old to write) and must survive its writer (RecordRoundTrip.h).
#include "fuzz/FuzzInput.h"
#include "fuzz/RecordRoundTrip.h"
#include "geometry/text/TextTools.h"
#include "seams/scripts/qb_StringSail.h"
#include "surface/sailfile/kv_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  t_chaine8 tag = t_chaine8::depuis(std::string(in.take(8)));
  std::istringstream record(std::string(in.rest()), std::ios::binary);
  t_ScriptStringSail s;
  try {
    s.Lire_Stream(record, tag);
  } catch (const ErreurStringSail&) {
    return 0;  // a damaged record: the zone tree refuses the load
  }
  std::string messages;
  (void)s.IsValid(messages);
  (void)s.StringDetail();
  (void)s.GetHeadWidth();
  (void)s.UtiliseCourbe(2);
  t_CatalogueFibre catalogue;
  catalogue.LoadFromCSVBytes("Name\nCarbon;1.8;230\nAramid;1.44;70\n");
  s.CalculateEquivalentModulus(catalogue);
  if (!dateVersionAnterieure(kDateStringSailDenier, tag.texte())) tag = t_chaine8::depuis(std::string(kVersionProgrammeKV));
  exigerAllerRetour(
      s, [&](const t_ScriptStringSail& x, std::ostream& o) { x.ecrire_sur_stream(o, tag); },
      [&](std::istream& i) {
        auto r = std::make_unique<t_ScriptStringSail>();
        r->Lire_Stream(i, tag);
        return r;
      });
  return 0;
}
