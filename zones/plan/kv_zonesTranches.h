#pragma once
// The zone tree's side of slice flattening: the real zone node behind the
// port the slicing drives. Every node handed to it must be a t_arbre_zones
// (std::bad_cast otherwise).

#include "seams/ports/InterfaceTranchesZone.h"

class t_tranchesArbreZones : public t_interfaceTranchesZone {
 public:
  void SetidMaillageUtilisePourCalculPince(t_interfaceNoeudZone& p_zone, int p_id) override;
  void ajouter_couture(t_interfaceNoeudZone& p_zone, std::unique_ptr<t_couture> p_couture) override;
  void Couper_Zone(t_interfaceNoeudZone& p_zone, std::unique_ptr<t_couture> p_couture, float p_recou) override;
  int NbPanneaux(t_interfaceNoeudZone& p_zone) override;
  std::unique_ptr<t_ImageBase> PanneauDeveloppeSelonCoutures(t_interfaceNoeudZone& p_zone, int p_indicePanneau,
                                                             const t_polygone_3d* p_polyAv,
                                                             const t_polygone_3d* p_polyAp) override;
};
