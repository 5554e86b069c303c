// 3DL group records, read for a zone as the zone tree reads them. The first
// byte chooses how: bit 0 the zone's own outline, bit 2 a batten plan; the
// next eight are the record's date tag, the rest the record. A group read is
// then used as its zone uses it: its guides' polylines built, the group
// copied into the zone's list and rebuilt on the outline, and written back at
// the current version, which must read again.
#include "fuzz/FuzzInput.h"
#include "fuzz/SeamZone.h"
#include "fuzz/SilentDialogs.h"
#include "seams/lists/kv_couture3DL.h"

#include <cstdlib>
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

  const t_chaine8 courante = t_chaine8::depuis("06062012");
  std::ostringstream ecrit;
  g.ecrire_sur_stream(ecrit, courante);
  std::istringstream relu(ecrit.str());
  const t_lectureCouture3DL relue = t_couture3DL::loadfromStream(&zone, relu, courante, propre);
  if (!relue || relue.couture3DL->NbCouturesEntre() != g.NbCouturesEntre()) std::abort();
  return 0;
}
