#pragma once
// The flattening's list of flat panels in typed-point form, in the order
// they were made. The list owns its panels; the seams that fill it add
// their own operations.

#include "panels/panel/qb_laizes.h"

#include <memory>
#include <vector>

class t_liste_ImageBase {
 public:
  int Count() const { return static_cast<int>(f_laizes.size()); }
  // Appends the panel, which the list owns from then on; null is ignored.
  void Ajouter(std::unique_ptr<t_ImageBase> p_laize);
  // The panel at the index; null outside the list.
  t_ImageBase* GetLaize(int p_indice) const;

 private:
  std::vector<std::unique_ptr<t_ImageBase>> f_laizes;
};
