/*
 * Keeps the node records in a vector and refers to them by position, so inserting, removing or
 * sorting changes what a stored position means. Reads and removals go through one range check that
 * throws before anything is changed. Sorting is a separate step: adding a node just puts it last.
 */
#include "zones/outlines/kv_noeudsModifContour.h"

#include <algorithm>
#include <string>

void t_liste_NoeudModifContour::verifier(int p_indice) const {
  if (p_indice < 0 || p_indice >= Count()) {
    throw ErreurNoeudModifContour("Outline node " + std::to_string(p_indice) + " outside a list of " +
                                  std::to_string(Count()));
  }
}

void t_liste_NoeudModifContour::AjouterNoeud(int p_indicePointav, int p_indiceElem, int p_indiceExtremiteElem,
                                             int p_typeElem, const t_vect2& p_Point2D, t_couture* p_Elem,
                                             t_modifContour* p_courbeModifContourCorrespondante) {
  f_noeuds.push_back({p_indicePointav, p_indiceElem, p_indiceExtremiteElem, p_Elem,
                      p_courbeModifContourCorrespondante, p_Point2D, p_typeElem});
}

const t_NoeudModifContour& t_liste_NoeudModifContour::GetNoeud(int p_indice) const {
  verifier(p_indice);
  return f_noeuds[static_cast<std::size_t>(p_indice)];
}

void t_liste_NoeudModifContour::SetNoeud(int p_indice, const t_NoeudModifContour& p_Noeud) {
  // Tested before the range check, so that check can only fail here for a negative index. With 3
  // nodes, index 7 appends at position 3.
  if (p_indice >= Count()) {
    f_noeuds.push_back(p_Noeud);
    return;
  }
  verifier(p_indice);
  f_noeuds[static_cast<std::size_t>(p_indice)] = p_Noeud;
}

void t_liste_NoeudModifContour::supprimer_Noeud(int p_indice) {
  verifier(p_indice);
  f_noeuds.erase(f_noeuds.begin() + p_indice);
}

void t_liste_NoeudModifContour::trier() {
  std::stable_sort(f_noeuds.begin(), f_noeuds.end(), [](const t_NoeudModifContour& a, const t_NoeudModifContour& b) {
    // Nodes that tie on both index and type keep their insertion order, since the sort is stable.
    if (a.indicePointAv != b.indicePointAv) return a.indicePointAv < b.indicePointAv;
    return a.typeElem == 1 && b.typeElem != 1;
  });
}

int t_liste_NoeudModifContour::RetourneIndiceNoeudModifContour(int p_indiceElem, int p_indiceExtremiteElem,
                                                               int p_typeElem) const {
  for (int i = 0; i < Count(); ++i) {
    const t_NoeudModifContour& n = f_noeuds[static_cast<std::size_t>(i)];
    if (n.indiceElem == p_indiceElem && n.indiceExtremiteElem == p_indiceExtremiteElem && n.typeElem == p_typeElem) {
      return i;
    }
  }
  return -1;
}

void t_liste_NoeudModifContour::findIndicesDifference(const t_liste_NoeudModifContour& p_reference, int& p_indice0,
                                                      int& p_indice1) const {
  p_indice0 = -1;
  p_indice1 = -1;
  int nbDifferences = 0;
  int i = -1;
  int j = -1;
  while (i + 1 < Count() && j + 1 < p_reference.Count() && nbDifferences < 2) {
    ++i;
    ++j;
    const t_NoeudModifContour& a = f_noeuds[static_cast<std::size_t>(i)];
    const t_NoeudModifContour& b = p_reference.f_noeuds[static_cast<std::size_t>(j)];
    // The element index and the position are not compared, so nodes differing only in those count
    // as equal.
    if (a.indiceExtremiteElem == b.indiceExtremiteElem && a.typeElem == b.typeElem && a.Elem == b.Elem) continue;
    (nbDifferences == 0 ? p_indice0 : p_indice1) = j;
    ++nbDifferences;
    // Cancels the next advance, so the same reference node meets this list's next one. With A X B
    // Y C against A B C, X gives 1 and Y gives 2. An extra node after the reference's last match
    // is not reached and leaves -1.
    --j;
  }
}
