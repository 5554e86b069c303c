#pragma once
// The flattening's list of flat panels in typed-point form, in the order
// they were made. The list owns its panels; a copy holds copies of them.

#include "panels/panel/qb_laizes.h"

#include <memory>
#include <ostream>
#include <vector>

class t_ListeImageBaseCanvas;

class t_liste_ImageBase {
 public:
  t_liste_ImageBase() = default;
  // copie: a copy of every panel of the source.
  t_liste_ImageBase(const t_liste_ImageBase& p_source);
  t_liste_ImageBase(t_liste_ImageBase&&) noexcept = default;
  t_liste_ImageBase& operator=(const t_liste_ImageBase&) = delete;
  t_liste_ImageBase& operator=(t_liste_ImageBase&&) noexcept = default;

  int Count() const { return static_cast<int>(f_laizes.size()); }
  // The panel at the index; null outside the list.
  t_ImageBase* GetLaize(int p_indice) const;
  // An index past the last panel appends a copy of p_laize; an index inside
  // the list puts a copy in place of the panel there, which is freed.
  // std::out_of_range below 0.
  void SetLaize(int p_indice, const t_ImageBase& p_laize);
  // Appends the panel itself, which the list owns from then on; null is
  // ignored.
  void AjouterSansCopier(std::unique_ptr<t_ImageBase> p_element);
  // Empties the list and hands its panels back to the caller.
  [[nodiscard]] std::vector<std::unique_ptr<t_ImageBase>> viderSansDetruire();

  // The legacy binary panel file: the panel count (32 bits, little-endian),
  // then each panel's native record (t_ImageBase::ecrire_fichier). Throws
  // std::runtime_error when the stream fails.
  void ecrire_fichier(std::ostream& p_flux) const;

  // A new curve-panel list holding, for every panel, a curve view whose
  // curves are rebuilt from its typed points (defined with the curve-panel
  // list, panels/list/).
  std::unique_ptr<t_ListeImageBaseCanvas> creerListeImageBaseCanvas() const;

 private:
  std::vector<std::unique_ptr<t_ImageBase>> f_laizes;
};
