// 3DL group records, read for a zone as the zone tree reads them. The first
// byte chooses how: bit 0 the zone's own outline, bit 2 a batten plan; the
// next eight are the record's date tag, the rest the record. A group read is
// then written back at the current version as read, which must read again
// as it was read (`SeamTrip.h`: both guides, an old cut-away as the current
// reader converts it, the count between them); then
// used as its zone uses it: its guides' polylines built, the group copied
// into the zone's list and rebuilt on the outline, and written back, which
// must read again.
#include "fuzz/FuzzInput.h"
#include "fuzz/SeamTrip.h"
#include "fuzz/SeamZone.h"
#include "fuzz/SilentDialogs.h"
#include "seams/lists/kv_couture3DL.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  FuzzInput in(data, size);
  const std::uint8_t choix = in.byte();
  const t_chaine8 tag = t_chaine8::depuis(std::string(in.take(8)));
  fuzz_couture::ZonePlate zone;
  zone.plan.type = (choix & 4) != 0 ? kPlanLattes : kPlanPanneaux;
  const bool propre = (choix & 1) != 0;
  std::istringstream record{std::string(in.rest())};
  t_lectureCouture3DL lue = t_couture3DL::loadfromStream(&zone, record, tag, propre);
  if (!lue) return 0;
  {
    // The first trip, from a copy: writing measures the guides' ends again.
    t_couture3DL lu(*lue.couture3DL);
    // A guide of a record older than the cut-away's dimensions is a
    // cut-away placed from them once written now: compared so.
    const SeamTripRead avant1 = seamTripReadAsCurrent(lu.Couture1(), tag);
    const SeamTripRead avant2 = seamTripReadAsCurrent(lu.Couture2(), tag);
    std::ostringstream ecrit;
    lu.ecrire_sur_stream(ecrit, seamTripVersion());
    std::istringstream relu(ecrit.str());
    const t_lectureCouture3DL relue = t_couture3DL::loadfromStream(&zone, relu, seamTripVersion(), propre);
    tripSame(static_cast<bool>(relue), "a 3DL group into one its reader refuses: " + relue.description);
    seamTripSame(avant1, seamTripRead(relue.couture3DL->Couture1()), "the first guide");
    seamTripSame(avant2, seamTripRead(relue.couture3DL->Couture2()), "the second guide");
    tripSame(relue.couture3DL->NbCouturesEntre() == lu.NbCouturesEntre(), "the count of seams between the guides");
  }
  for (t_couture* guide : {&lue.couture3DL->Couture1(), &lue.couture3DL->Couture2()}) {
    (void)guide->Getpolygone3d();
    (void)guide->Getpolygone2d_projection();
  }

  t_liste_coutures3DL groupes;
  groupes.ajouter(std::make_unique<t_couture3DL>(*lue.couture3DL));
  groupes.ajouter(std::move(lue.couture3DL));
  groupes.reconstruire(zone.Getcontour());
  t_couture3DL& g = groupes.GetCouture3DL(1);
  (void)g.Couture1().Getpolygone3d();

  std::ostringstream ecrit;
  g.ecrire_sur_stream(ecrit, seamTripVersion());
  std::istringstream relu(ecrit.str());
  const t_lectureCouture3DL relue = t_couture3DL::loadfromStream(&zone, relu, seamTripVersion(), propre);
  tripSame(relue && relue.couture3DL->NbCouturesEntre() == g.NbCouturesEntre(), "a rebuilt 3DL group");
  return 0;
}
