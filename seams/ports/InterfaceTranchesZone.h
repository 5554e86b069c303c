#pragma once
// What slice flattening asks of a zone of its own cutting plan beyond the
// zone node: the mesh its darts are computed on, adding a seam, cutting the
// zone by a zone seam, its panel count and a panel developed along its
// seams. The zone tree implements it over its real nodes (zones/plan); the
// sail object hands it to the slicing together with the zone-tree maker.
// Every operation is given a node of a tree that implementation made.

#include "geometry/polylines3d/kv_polygones3d.h"
#include "seams/ports/InterfaceNoeudZone.h"

#include <memory>

class t_couture;
class t_ImageBase;

class t_interfaceTranchesZone {
 public:
  virtual ~t_interfaceTranchesZone() = default;

  // Which mesh the darts of the zone are computed on (1: the strip between
  // two seams).
  virtual void SetidMaillageUtilisePourCalculPince(t_interfaceNoeudZone& p_zone, int p_id) = 0;
  // The zone takes the seam.
  virtual void ajouter_couture(t_interfaceNoeudZone& p_zone, std::unique_ptr<t_couture> p_couture) = 0;
  // The zone seam cuts the zone into its branches (the zone takes it).
  virtual void Couper_Zone(t_interfaceNoeudZone& p_zone, std::unique_ptr<t_couture> p_couture, float p_recou) = 0;
  virtual int NbPanneaux(t_interfaceNoeudZone& p_zone) = 0;
  // Panel p_indicePanneau developed between its two seams only, a missing
  // seam replaced by p_polyAv (below) or p_polyAp (above) when given; null
  // when it does not develop.
  virtual std::unique_ptr<t_ImageBase> PanneauDeveloppeSelonCoutures(t_interfaceNoeudZone& p_zone,
                                                                     int p_indicePanneau,
                                                                     const t_polygone_3d* p_polyAv,
                                                                     const t_polygone_3d* p_polyAp) = 0;
};
