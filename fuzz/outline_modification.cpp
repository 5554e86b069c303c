// One outline modification of a zone: eight bytes of date tag, then the
// record (curve kind, curve payload, mode, flag). The depth curve is
// sampled as the modified outline does; the record survives its writer at
// the tag (RecordRoundTrip.h): read again, the same curve kind and control
// points, mode and flag as read.
#include "fuzz/FuzzInput.h"
#include "fuzz/RecordRoundTrip.h"
#include "geometry/text/TextTools.h"
#include "seams/outline/qb_modifContour.h"

namespace {

void memeModification(const t_modifContour& a, const t_modifContour& b) {
  tripSame(a.courbe().Gettype_courbe() == b.courbe().Gettype_courbe(), "the curve kind");
  tripSame(a.courbe().GetNbPointsControle() == b.courbe().GetNbPointsControle(), "the control point count");
  for (int i = 0; i < a.courbe().GetNbPointsControle(); ++i) {
    t_vect2 p, q;
    a.courbe().Posi_PointControle(i, p);
    b.courbe().Posi_PointControle(i, q);
    tripSame(tripNear(p.x, q.x, 0) && tripNear(p.y, q.y, 0), "control point " + std::to_string(i));
  }
  tripSame(a.ModeModifContour() == b.ModeModifContour(), "the mode");
  tripSame(a.Active() == b.Active(), "the active flag");
}

}  // namespace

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
      [&](std::istream& i) { return t_modifContour::loadfromStream(nullptr, i, tag); }, memeModification);
  return 0;
}
