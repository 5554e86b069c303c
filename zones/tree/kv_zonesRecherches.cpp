// Searches over a tree: a seam by its number, a node by its identifier, the
// parent of a node.
#include "zones/tree/kv_zones.h"

void t_arbre_zones::rechercher_couture_par_nom(int p_nom, int& pv_nom, bool& pv_ok,
                                               t_resultat_recherche_couture_par_nom& pv_resultat) {
  pv_ok = false;
  if (f_couture_fille) {
    if (p_nom == pv_nom) {
      pv_resultat = {true, this, -1};
      pv_ok = true;
      return;
    }
    ++pv_nom;
    f_brancheA->rechercher_couture_par_nom(p_nom, pv_nom, pv_ok, pv_resultat);
    if (!pv_ok) f_brancheB->rechercher_couture_par_nom(p_nom, pv_nom, pv_ok, pv_resultat);
    return;
  }
  // A number below the counter was passed already: a negative one names no
  // seam.
  if (p_nom >= pv_nom && p_nom < pv_nom + NbCoutures()) {
    pv_resultat = {false, this, p_nom - pv_nom};
    pv_ok = true;
    return;
  }
  pv_nom += NbCoutures();
}

bool t_arbre_zones::rechercher_arbre_par_identificateur(const std::string& p_identificateur,
                                                        t_arbre_zones*& pv_arbre) {
  if (f_identificateur == p_identificateur || identificateurZoneGlobal() == p_identificateur) {
    pv_arbre = this;
    return true;
  }
  for (int k = 0; k < f_layers.Count(); ++k) {
    if (f_layers.GetArbre(k).rechercher_arbre_par_identificateur(p_identificateur, pv_arbre)) return true;
  }
  if (f_brancheA && (f_brancheA->rechercher_arbre_par_identificateur(p_identificateur, pv_arbre) ||
                     f_brancheB->rechercher_arbre_par_identificateur(p_identificateur, pv_arbre))) {
    return true;
  }
  pv_arbre = nullptr;
  return false;
}

bool t_arbre_zones::estBrancheCherchee(const t_arbre_zones* p_branche, const t_arbre_zones* p_arbre,
                                       const std::string* p_identificateur) const {
  if (p_branche == nullptr) return false;
  return p_identificateur != nullptr ? p_branche->f_identificateur == *p_identificateur : p_branche == p_arbre;
}

bool t_arbre_zones::rechercherParent(const t_arbre_zones* p_arbre, const std::string* p_identificateur,
                                     t_arbre_zones*& pv_arbreParent, t_arbre_zones*& pv_Layer) {
  if (estBrancheCherchee(f_brancheA.get(), p_arbre, p_identificateur) ||
      estBrancheCherchee(f_brancheB.get(), p_arbre, p_identificateur)) {
    pv_arbreParent = this;
    pv_Layer = nullptr;
    return true;
  }
  for (int k = 0; k < f_layers.Count(); ++k) {
    t_arbre_zones& layer = f_layers.GetArbre(k);
    if (layer.rechercherParent(p_arbre, p_identificateur, pv_arbreParent, pv_Layer)) {
      // A branch of the layer itself answers for the layer's owner.
      if (pv_arbreParent == &layer) {
        pv_arbreParent = this;
        pv_Layer = &layer;
      }
      return true;
    }
  }
  if (f_brancheA && (f_brancheA->rechercherParent(p_arbre, p_identificateur, pv_arbreParent, pv_Layer) ||
                     f_brancheB->rechercherParent(p_arbre, p_identificateur, pv_arbreParent, pv_Layer))) {
    return true;
  }
  pv_arbreParent = nullptr;
  pv_Layer = nullptr;
  return false;
}

bool t_arbre_zones::rechercher_parent_arbre(const t_arbre_zones* p_arbre, t_arbre_zones*& pv_arbreParent,
                                            t_arbre_zones*& pv_Layer) {
  return rechercherParent(p_arbre, nullptr, pv_arbreParent, pv_Layer);
}

bool t_arbre_zones::rechercher_parent_arbre_par_identificateur(const std::string& p_identificateur,
                                                               t_arbre_zones*& pv_arbreParent,
                                                               t_arbre_zones*& pv_Layer) {
  return rechercherParent(nullptr, &p_identificateur, pv_arbreParent, pv_Layer);
}
