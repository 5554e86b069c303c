#pragma once
// Owned lists of polylines of the kv_polygones unit. For now the list of 2D
// polylines with its construction, copy and item access; the list-wide
// operations on files, frames and searches come with their own units.

#include "geometry/Kv_decla.h"
#include "geometry/kv_polygones2d.h"

#include <memory>

// Owned list of 2D polylines. Items are held through std::unique_ptr and
// freed with the list. A copy (copie) holds deep copies, whose caches start
// invalid; CopyFrom keeps this list's own polyline objects and carries the
// source's caches over. Accessors throw std::out_of_range outside the list.
class t_liste_polygone_2d : public kv_detail::ListeListes<t_polygone_2d> {
 public:
  t_liste_polygone_2d() = default;
  t_liste_polygone_2d(const t_liste_polygone_2d&) = default;  // copie
  t_liste_polygone_2d(t_liste_polygone_2d&&) noexcept = default;
  t_liste_polygone_2d& operator=(const t_liste_polygone_2d& p_source) {
    CopyFrom(p_source);
    return *this;
  }
  t_liste_polygone_2d& operator=(t_liste_polygone_2d&&) noexcept = default;
  virtual ~t_liste_polygone_2d() = default;

  // Appends the polyline itself; the list owns it. Returns its index.
  // Throws std::invalid_argument on null.
  int Ajouter(std::unique_ptr<t_polygone_2d> p_poly) { return ajouterListe(std::move(p_poly)); }
  t_polygone_2d& GET_element(int i) { return liste(i); }
  const t_polygone_2d& GET_element(int i) const { return liste(i); }
  // Replaces item i (freeing the old one), or appends past the end.
  void SET_element(int i, std::unique_ptr<t_polygone_2d> p_poly) { remplacerListe(i, std::move(p_poly)); }
  void supprimer(int p_indice) { supprimerListe(p_indice); }
  void vider() { ListeListes::vider(); }

  // Makes this list hold copies of the source's polylines, reusing the
  // polylines it already has (transfererFrom, caches included).
  virtual void CopyFrom(const t_liste_polygone_2d& p_source);
};
