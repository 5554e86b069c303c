#include "panels/panel/qb_liste_ImageBase.h"

void t_liste_ImageBase::Ajouter(std::unique_ptr<t_ImageBase> p_laize) {
  if (p_laize) f_laizes.push_back(std::move(p_laize));
}

t_ImageBase* t_liste_ImageBase::GetLaize(int p_indice) const {
  if (p_indice < 0 || p_indice >= Count()) return nullptr;
  return f_laizes[static_cast<std::size_t>(p_indice)].get();
}
