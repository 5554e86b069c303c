/*
 * Makes zone tree nodes for a cutting plan, either a new zone from an outline or a deep copy of an
 * existing node. A copy is made whole first, then walked so that each of its nodes names the plan
 * it is meant for.
 */
#include "zones/tree/kv_zonesFabrique.h"

#include <stdexcept>
#include <utility>

namespace {

void confierAuPlan(t_arbre_zones& p_zone, t_interfacePlanDeCoupe* p_plan) {
  p_zone.Setparent(p_plan);
  // Testing one branch is enough because branches are made and removed in pairs. The walk goes
  // down explicitly through branches and layers, so no node of the copy is left naming the
  // source's plan.
  if (p_zone.branche_a() != nullptr) {
    confierAuPlan(*p_zone.branche_a(), p_plan);
    confierAuPlan(*p_zone.branche_b(), p_plan);
  }
  for (int k = 0; k < p_zone.Layers().Count(); ++k) confierAuPlan(p_zone.Layers().GetArbre(k), p_plan);
}

}  // namespace

std::unique_ptr<t_interfaceNoeudZone> t_fabriqueArbreZones::creer(t_polygone_3d p_coins,
                                                                  t_liste_indice p_indices_coins,
                                                                  t_polygone_3d p_poly_contour,
                                                                  t_interfacePlanDeCoupe* p_plan) {
  return std::make_unique<t_arbre_zones>(std::move(p_coins), std::move(p_indices_coins), std::move(p_poly_contour),
                                         p_plan);
}

std::unique_ptr<t_interfaceNoeudZone> t_fabriqueArbreZones::copier(const t_interfaceNoeudZone& p_source,
                                                                   t_interfacePlanDeCoupe* p_plan) {
  const t_arbre_zones* source = arbreZones(&p_source);
  if (source == nullptr) throw std::invalid_argument("Only zone tree nodes are copied by the zone-tree maker");
  auto copie = std::make_unique<t_arbre_zones>(*source);
  confierAuPlan(*copie, p_plan);
  return copie;
}
