#pragma once
// The walk of a whole tree: the zone, then (when it is cut) branch A and
// branch B, then its layers in order, each walked the same way.

#include "zones/tree/kv_zones.h"

template <class F>
void parcourirArbre(t_arbre_zones& p_zone, F&& p_f) {
  p_f(p_zone);
  if (p_zone.estDivisee()) {
    parcourirArbre(*p_zone.branche_a(), p_f);
    parcourirArbre(*p_zone.branche_b(), p_f);
  }
  for (int k = 0; k < p_zone.Layers().Count(); ++k) parcourirArbre(p_zone.Layers().GetArbre(k), p_f);
}

// The same walk stopped at the first zone for which p_f answers true;
// whether it was stopped.
template <class F>
bool parcourirArbreJusqua(t_arbre_zones& p_zone, F&& p_f) {
  if (p_f(p_zone)) return true;
  if (p_zone.estDivisee() &&
      (parcourirArbreJusqua(*p_zone.branche_a(), p_f) || parcourirArbreJusqua(*p_zone.branche_b(), p_f))) {
    return true;
  }
  for (int k = 0; k < p_zone.Layers().Count(); ++k) {
    if (parcourirArbreJusqua(p_zone.Layers().GetArbre(k), p_f)) return true;
  }
  return false;
}
