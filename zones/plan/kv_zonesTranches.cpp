/*
 * Carries each slicing request to the zone tree node behind the port reference and returns that
 * node's answer, keeping no state of its own between calls.
 */
#include "zones/plan/kv_zonesTranches.h"

#include "panels/panel/qb_laizes.h"
#include "seams/seam/kv_couture.h"
#include "zones/tree/kv_zones.h"

namespace {

// Nothing to test here, unlike the pointer form of arbreZones, which can give null for a node of
// another kind.
t_arbre_zones& arbre(t_interfaceNoeudZone& p_zone) { return arbreZones(p_zone); }

}  // namespace

void t_tranchesArbreZones::SetidMaillageUtilisePourCalculPince(t_interfaceNoeudZone& p_zone, int p_id) {
  // Only the setting is written; no rebuild or invalidation is started from here.
  arbre(p_zone).reglages().f_idMaillageUtilisePourCalculPince = p_id;
}

// The caller gives up the seam on calling: if the node conversion throws, the seam is destroyed
// with the parameter.
void t_tranchesArbreZones::ajouter_couture(t_interfaceNoeudZone& p_zone, std::unique_ptr<t_couture> p_couture) {
  arbre(p_zone).ajouter_couture(std::move(p_couture));
}

void t_tranchesArbreZones::Couper_Zone(t_interfaceNoeudZone& p_zone, std::unique_ptr<t_couture> p_couture,
                                       float p_recou) {
  arbre(p_zone).Couper_Zone(std::move(p_couture), p_recou);
}

int t_tranchesArbreZones::NbPanneaux(t_interfaceNoeudZone& p_zone) { return arbre(p_zone).NbPanneaux(); }

std::unique_ptr<t_ImageBase> t_tranchesArbreZones::PanneauDeveloppeSelonCoutures(t_interfaceNoeudZone& p_zone,
                                                                                 int p_indicePanneau,
                                                                                 const t_polygone_3d* p_polyAv,
                                                                                 const t_polygone_3d* p_polyAp) {
  // The port has no parameter for the second argument, so slicing gets true every time; both
  // polygons are passed on as received, null included.
  return arbre(p_zone).PanneauDeveloppeSelonCoutures(p_indicePanneau, true, p_polyAv, p_polyAp);
}
