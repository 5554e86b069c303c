#pragma once
// The owning, ordered list of seams that a zone keeps for its seams, its
// internal-patch outlines and its string-sail guide curves. Seams of any
// class (a geodesic seam included) are held through their base; a copy
// copies each seam with its own get_copie, so every seam keeps its class.
//
// Ownership: the list owns its seams and frees them, last first, when it is
// emptied or destroyed. Operations that hand a seam out without freeing it
// return it as a std::unique_ptr: the caller becomes its owner.

#include "seams/seam/kv_couture.h"

#include <memory>
#include <stdexcept>
#include <vector>

class t_3dAdevelopper;

class t_liste_coutures {
 public:
  t_liste_coutures() = default;
  // copie: a copy of every seam made by its get_copie, in order. The copies
  // keep the zone of their source (see t_couture's copy).
  t_liste_coutures(const t_liste_coutures& p_liste_coutures);
  t_liste_coutures& operator=(const t_liste_coutures&) = delete;
  t_liste_coutures(t_liste_coutures&&) noexcept = default;
  t_liste_coutures& operator=(t_liste_coutures&&) noexcept;
  ~t_liste_coutures() { vider(); }

  int Count() const { return static_cast<int>(f_coutures.size()); }
  // std::out_of_range outside the list.
  t_couture& GetCouture(int p_index) const;
  // At or past the end the seam is appended and null returned; otherwise it
  // takes the place of the seam there, which is handed back to the caller.
  // std::out_of_range for a negative index, std::invalid_argument for a null
  // seam.
  std::unique_ptr<t_couture> SetCouture(int p_index, std::unique_ptr<t_couture> p_couture);
  // Appends; std::invalid_argument for a null seam.
  void ajouter(std::unique_ptr<t_couture> p_couture);
  // Inserts at p_index (appends past the end); std::out_of_range for a
  // negative index, std::invalid_argument for a null seam.
  void inserer(int p_index, std::unique_ptr<t_couture> p_couture);
  // Frees the seam and removes it; std::out_of_range outside the list.
  void supprimerCouture(int p_index);
  // Removes the seam and hands it over; std::out_of_range outside the list.
  std::unique_ptr<t_couture> extraire(int p_index);
  // Position of the seam in the list; -1 when the list does not hold it.
  int indice(const t_couture* p_couture) const;
  // Removes and frees every seam, last first.
  void vider();
  // Removes every seam without freeing it: they are handed over, in list
  // order.
  std::vector<std::unique_ptr<t_couture>> viderSansDetruire();

  // Null: every seam is invalidated; otherwise only that seam, when the list
  // holds it.
  void invalider(const t_couture* p_elementModifie);
  // The seam operations of the same name on every seam, in order: snapping
  // to the changed outline p_contour_zone, placing from the constraints on
  // it, placing both ends by ratio.
  void reconstruire(t_contour_zone& p_contour_zone);
  void reconstruireSelonContraintes(t_contour_zone& p_contour_zone);
  void ToutHomothetic();

  // Sorts by the plane height (y) of the first point of each seam's
  // projected polyline, ascending; a seam without one counts as at 0.
  // Seams of equal height may change order.
  void trierParHauteurDebutCoutureDansVoile();
  // The same by the height of the midpoint of the first and last points.
  void trierParHauteurMilieuCoutureDansVoile();

  // Appends to the flattening mesh one row holding every seam's overlap
  // width, in list order (defined with the mesh, in seams/flatten/).
  void Ajout_infoRecou(t_3dAdevelopper& pv_maillage) const;

  auto begin() const { return f_coutures.begin(); }
  auto end() const { return f_coutures.end(); }

 private:
  static std::unique_ptr<t_couture> nonNulle(std::unique_ptr<t_couture> p_couture);
  void verifier(int p_index) const;

  std::vector<std::unique_ptr<t_couture>> f_coutures;
};
