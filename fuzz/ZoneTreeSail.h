#pragma once
// A sail on the flat mould of the cutting-plan fakes whose plans stand on
// real zone trees, for the zone tree target and its seeds: the battens plan
// first (the plans after it read it), then a panels plan per use.

#include "seams/plan/kv_PlanDeCoupe.h"
#include "seams/tests/PlanDeCoupeEssai.h"
#include "zones/tree/kv_zones.h"
#include "zones/tree/kv_zonesFabrique.h"

#include <memory>

namespace fuzz_arbre {

struct VoileArbres {
  t_fabriqueArbreZones fabrique;
  essai_plans::VoilePlans voile;
  std::unique_ptr<t_plan_de_coupe> lattes;

  VoileArbres() {
    lattes = std::make_unique<t_plan_de_coupe>(&voile, kPlanLattes, fabrique);
    voile.tenir(lattes.get());
  }
  // A new panels plan of the sail, held by it until the next.
  std::unique_ptr<t_plan_de_coupe> nouveauPlan() {
    auto plan = std::make_unique<t_plan_de_coupe>(&voile, kPlanPanneaux, fabrique);
    voile.tenir(plan.get());
    return plan;
  }
};

inline t_arbre_zones& racine(t_plan_de_coupe& p_plan) { return racineArbreZones(p_plan); }

}  // namespace fuzz_arbre
