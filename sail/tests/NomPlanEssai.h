#pragma once
// The short name of a plan kind, as the sail tests' fake plans name their
// calls and meshes.

#include "seams/ports/InterfacePlanDeCoupe.h"

#include <string>

namespace essai_voile {

inline std::string nomPlan(int p_type) {
  switch (p_type) {
    case kPlanLattes: return "lattes";
    case kPlanPanneaux: return "coupe";
    case kPlanPatches: return "patches";
    case kPlanKosmetik: return "kosmetik";
    default: return "habillage";
  }
}

}  // namespace essai_voile
