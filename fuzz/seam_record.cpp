// Seam records, read for a zone as the zone tree reads them. The first byte
// chooses how: bit 0 the zone's own outline, bit 1 extended anchoring, bit 2
// a batten plan, bit 3 a geodesic seam (the class the tree's tag 1 reads);
// the next eight are the record's date tag, the rest the
// record. A seam read is then used as its zone uses it: its polyline and
// projection built, written back at the current version, which must read
// again as it was read (`SeamTrip.h`), its constraints measured and its
// ends placed again, then snapped.
#include "fuzz/FuzzInput.h"
#include "fuzz/SeamTrip.h"
#include "fuzz/SeamZone.h"
#include "fuzz/SilentDialogs.h"
#include "seams/geodesic/kv_coutureGeo.h"
#include "seams/seam/kv_couture.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  FuzzInput in(data, size);
  const std::uint8_t choix = in.byte();
  const t_chaine8 tag = t_chaine8::depuis(std::string(in.take(8)));
  fuzz_couture::ZonePlate zone;
  zone.plan.type = (choix & 4) != 0 ? kPlanLattes : kPlanPanneaux;
  const bool propre = (choix & 1) != 0;
  const bool ancrage = (choix & 2) != 0;
  std::istringstream record{std::string(in.rest())};
  const bool geodesique = (choix & 8) != 0;
  const auto lire = geodesique ? &t_couture_Geo::loadfromStream : &t_couture::loadfromStream;
  const t_lectureCouture lue = lire(&zone, record, tag, propre, ancrage, 0);
  if (!lue) return 0;
  t_couture& c = *lue.couture;
  const SeamTripRead avant = seamTripReadAsCurrent(c, tag);
  (void)c.Getpolygone3d();
  (void)c.Getpolygone2d_projection();
  (void)c.GetCopyPolyNormales();

  std::ostringstream ecrit;
  c.ecrire_sur_stream(ecrit, seamTripVersion());
  std::istringstream relu(ecrit.str());
  const t_lectureCouture relue = lire(&zone, relu, seamTripVersion(), propre, ancrage, 0);
  tripSame(static_cast<bool>(relue), "a seam into one its reader refuses: " + relue.description);
  seamTripSame(avant, seamTripRead(*relue.couture), "the seam");

  c.MAJDispoContraintesSelonPositionCourante();
  c.reconstruireSelonContraintes(*c.Get_ContourParent());
  (void)c.reconstruire(*c.Get_ContourParent());
  (void)c.Getpolygone3d();
  return 0;
}
