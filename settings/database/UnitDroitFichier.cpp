/*
 * Deep-copies a list of rights and renders it as text. Construction, assignment and copie all end
 * in CopyFrom, which clones each right into a cell of its own, so the two lists share no element.
 */
#include "settings/database/UnitDroitFichier.h"

#include "geometry/text/TextTools.h"

T_ListDroitsFichier::T_ListDroitsFichier(const T_ListDroitsFichier& p_source) { CopyFrom(p_source); }

T_ListDroitsFichier& T_ListDroitsFichier::operator=(const T_ListDroitsFichier& p_source) {
  CopyFrom(p_source);
  return *this;
}

void T_ListDroitsFichier::CopyFrom(const T_ListDroitsFichier& p_source) {
  // Without this test, vider would empty the source before it is read.
  if (&p_source == this) return;
  vider();
  for (const auto& d : p_source.items_) ajouter(std::make_unique<T_DroitFichier>(*d));
}

std::unique_ptr<T_ListDroitsFichier> T_ListDroitsFichier::copie() const {
  return std::make_unique<T_ListDroitsFichier>(*this);
}

std::string T_ListDroitsFichier::toString() const {
  std::string r;
  for (const auto& d : items_)
    r += " idUser :" + entierVersChaine(d->f_idUser) + " id Droit :" + entierVersChaine(d->f_idDroit) + "\r";
  return r;
}
