#pragma once
// Owned list of composite Bezier paths.

#include "geometry/splines/qb_bezier.h"

#include <memory>
#include <vector>

// The list owns its paths, except those handed back by
// retirer_element_sans_detruire, remplacer_element_sans_supprimer and
// viderSansDetruire. Copying (copie) copies every path with t_bezier's copy.
// Indices run from 0; an index outside the list throws std::out_of_range
// and a null path std::invalid_argument.
class t_liste_bezier {
 public:
  // create: empty.
  t_liste_bezier() = default;
  // copie (deep)
  t_liste_bezier(const t_liste_bezier& p_source);
  t_liste_bezier& operator=(const t_liste_bezier& p_source);
  t_liste_bezier(t_liste_bezier&&) noexcept = default;
  t_liste_bezier& operator=(t_liste_bezier&&) noexcept = default;
  ~t_liste_bezier() { vider(); }

  int Count() const { return static_cast<int>(f_items.size()); }
  // Path i, still owned by the list; nullptr for an empty list.
  t_bezier* GET_element(int i);
  const t_bezier* GET_element(int i) const;
  // Appends; the list owns the path.
  void ajouter_element(std::unique_ptr<t_bezier> p_elem);
  // Inserts at p_indice, or appends past the end.
  void inserer_element(int p_indice, std::unique_ptr<t_bezier> p_elem);
  // Puts the new path at p_indice and hands back the one it replaces.
  std::unique_ptr<t_bezier> remplacer_element_sans_supprimer(int p_indice,
                                                             std::unique_ptr<t_bezier> p_nouvelElement);
  // Swaps two paths.
  void permuter(int p_indice1, int p_indice2);
  // Frees and removes path p_indice.
  void supprimer_element(int p_indice);
  // Removes path p_indice and hands it back.
  std::unique_ptr<t_bezier> retirer_element_sans_detruire(int p_indice);
  // Frees every path, the last first.
  void vider();
  // Removes every path and hands them all back, in list order.
  std::vector<std::unique_ptr<t_bezier>> viderSansDetruire();

 private:
  void verifier(int i) const;

  std::vector<std::unique_ptr<t_bezier>> f_items;
};
