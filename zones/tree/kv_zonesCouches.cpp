// Layers of a node and the identifiers of a tree.
#include "zones/tree/kv_zones.h"

#include <string>
#include <utility>

std::unique_ptr<t_arbre_zones> t_arbre_zones::CreateNewLayerHorsListe() {
  const t_contour_zone& c = *f_contour_zone;
  auto layer = std::make_unique<t_arbre_zones>(c.coins(), c.indices_coins(), c.polygone(), f_parent,
                                               c.coinsAvecRecou(), c.indices_coinsAvecRecou());
  layer->f_LayerReference = this;
  if (estRacine()) layer->f_useOutlineWithNegatives = f_parent->useOutlineWithNegatives();
  std::unique_ptr<t_couture> mailleur;
  if (f_couture_mailleur) {
    mailleur = f_couture_mailleur->get_copie();
    mailleur->SetParent(layer.get());
  }
  layer->Setcouture_mailleur(std::move(mailleur));
  layer->f_angle_decalage_generatrice = f_angle_decalage_generatrice;
  layer->SetMethodeMailleur(f_methodeMailleur);
  return layer;
}

t_arbre_zones& t_arbre_zones::CreateNewLayer() {
  f_layers.ajouter(CreateNewLayerHorsListe());
  MAJIdentificateurs();
  return f_layers.GetArbre(f_layers.Count() - 1);
}

void t_arbre_zones::DeleteLayer(int p_idLayer, bool p_keepSubLayers) {
  if (p_idLayer < 0 || p_idLayer >= f_layers.Count()) return;
  t_arbre_zones& L = f_layers.GetArbre(p_idLayer);
  // Taken from the last, each sub-layer lands right after L, so they keep
  // their order.
  while (p_keepSubLayers && L.f_layers.Count() > 0) {
    auto sousLayer = L.f_layers.supprimerSansDetruire(L.f_layers.Count() - 1);
    sousLayer->f_LayerReference = this;
    f_layers.inserer(std::move(sousLayer), p_idLayer + 1);
  }
  f_layers.supprimer(p_idLayer);
  MAJIdentificateurs();
}

int t_arbre_zones::GetNbSubLayers() const {
  int nb = f_layers.Count();
  if (f_brancheA) nb += f_brancheA->GetNbSubLayers() + f_brancheB->GetNbSubLayers();
  return nb;
}

void t_arbre_zones::MAJIdentificateurs() {
  if (f_brancheA) {
    f_brancheA->f_identificateur = f_identificateur + "_A";
    f_brancheA->MAJIdentificateurs();
    f_brancheB->f_identificateur = f_identificateur + "_B";
    f_brancheB->MAJIdentificateurs();
  }
  for (int k = 0; k < f_layers.Count(); ++k) {
    t_arbre_zones& layer = f_layers.GetArbre(k);
    layer.f_identificateur = f_identificateur + std::to_string(k);
    layer.MAJIdentificateurs();
  }
}
