#pragma once
// How a cutting plan makes and copies the root of its zone tree. The zone
// tree stands above this folder, so the plan's owner (the sail object)
// hands the plan a maker of real nodes; tests hand it a maker of fakes. The
// plan borrows the maker: it must outlive the plans made with it (copies
// use their source's).

#include "geometry/polylines3d/kv_polygones3d.h"
#include "geometry/vectors/Kv_decla.h"
#include "seams/ports/InterfaceNoeudZone.h"
#include "seams/ports/InterfacePlanDeCoupe.h"

#include <memory>

class t_interfaceFabriqueArbreZones {
 public:
  virtual ~t_interfaceFabriqueArbreZones() = default;

  // A new leaf over the outline p_poly_contour with the corners p_coins
  // and their outline indices p_indices_coins, owned by the plan p_plan.
  virtual std::unique_ptr<t_interfaceNoeudZone> creer(t_polygone_3d p_coins, t_liste_indice p_indices_coins,
                                                      t_polygone_3d p_poly_contour,
                                                      t_interfacePlanDeCoupe* p_plan) = 0;
  // A deep copy of p_source (a node this maker made, or a copy of one),
  // branches and layers included, every node of which refers to p_plan.
  virtual std::unique_ptr<t_interfaceNoeudZone> copier(const t_interfaceNoeudZone& p_source,
                                                       t_interfacePlanDeCoupe* p_plan) = 0;
};
