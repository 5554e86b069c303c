// One outline modification of a zone: eight bytes of date tag, then the
// record (curve kind, curve payload, mode, flag). The depth curve is
// sampled as the modified outline does; the record survives its writer at
// the tag (RecordRoundTrip.h).
#include "fuzz/FuzzInput.h"
#include "fuzz/RecordRoundTrip.h"
#include "geometry/text/TextTools.h"
#include "seams/outline/qb_modifContour.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const t_chaine8 tag = t_chaine8::depuis(std::string(in.take(8)));
  std::istringstream record(std::string(in.rest()), std::ios::binary);
  std::unique_ptr<t_modifContour> m;
  try {
    m = t_modifContour::loadfromStream(nullptr, record, tag);
  } catch (const ErreurModifContour&) {
    return 0;  // a damaged record: the zone tree refuses the load
  }
  for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) (void)m->courbe().Creux_a(t);
  if (!dateVersionAnterieure(kDateModifContourMode, tag.texte())) return 0;  // saved at the current tag
  exigerAllerRetour(
      *m, [&](const t_modifContour& x, std::ostream& o) { x.ecrire_sur_stream(o, tag); },
      [&](std::istream& i) { return t_modifContour::loadfromStream(nullptr, i, tag); });
  return 0;
}
