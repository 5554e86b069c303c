#pragma once
// The maker of real zone trees that a cutting plan's owner hands the plan:
// new roots over the part outline, and deep copies for another plan.

#include "seams/ports/InterfaceFabriqueArbreZones.h"
#include "zones/tree/kv_zones.h"

class t_fabriqueArbreZones final : public t_interfaceFabriqueArbreZones {
 public:
  // A new leaf zone of p_plan.
  std::unique_ptr<t_interfaceNoeudZone> creer(t_polygone_3d p_coins, t_liste_indice p_indices_coins,
                                              t_polygone_3d p_poly_contour, t_interfacePlanDeCoupe* p_plan) override;
  // A deep copy of a zone tree node (std::invalid_argument for any other
  // node) whose every node, branches and layers, belongs to p_plan.
  std::unique_ptr<t_interfaceNoeudZone> copier(const t_interfaceNoeudZone& p_source,
                                               t_interfacePlanDeCoupe* p_plan) override;
};
