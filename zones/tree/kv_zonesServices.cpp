// The outline a zone works on, and where a zone stands in its tree: its
// branches' names, the tests of a subtree and of a layer, the split ancestor.
#include "zones/tree/kv_zones.h"

t_contour_zone& t_arbre_zones::Getcontour() {
  if (!f_ZoneRefendue) return *f_contour_zone;
  if (!f_contour_zone_refendue) calculer_contour_zone_refendue();
  return *f_contour_zone_refendue;
}

// A split zone lays its panels on its developed outline; until the single
// panel development is built, it keeps a copy of its outline (the outline a
// split zone takes when its development gives no panel).
void t_arbre_zones::calculer_contour_zone_refendue() {
  f_contour_zone_refendue = std::make_unique<t_contour_zone>(*f_contour_zone);
}

std::string t_arbre_zones::IdentificateurBranche(t_branche p_branche) const {
  return f_identificateur + (p_branche == t_branche::A ? "_A" : "_B");
}

bool t_arbre_zones::ArbreIsChild(const t_arbre_zones* p_arbre, bool pTestFirstLayers) const {
  if (p_arbre == this) return true;
  if (f_brancheA && (f_brancheA->ArbreIsChild(p_arbre, true) || f_brancheB->ArbreIsChild(p_arbre, true))) {
    return true;
  }
  if (!pTestFirstLayers) return false;
  for (int k = 0; k < f_layers.Count(); ++k) {
    if (f_layers.GetArbre(k).ArbreIsChild(p_arbre, true)) return true;
  }
  return false;
}

t_arbre_zones* t_arbre_zones::GetTopLayerReference() {
  auto* racine = f_parent != nullptr ? dynamic_cast<t_arbre_zones*>(f_parent->arbre_zones()) : nullptr;
  if (racine == nullptr) return nullptr;
  if (racine->ArbreIsChild(this, false)) return racine;
  for (int k = 0; k < racine->f_layers.Count(); ++k) {
    t_arbre_zones& layer = racine->f_layers.GetArbre(k);
    if (layer.ArbreIsChild(this, true)) return &layer;
  }
  return nullptr;
}

t_arbre_zones* t_arbre_zones::GetRefZoneRefendue() {
  return f_ParentZoneRefendue ? f_RefParentZoneRefendue : this;
}
