/*
 * Keeps a sequence of Bezier paths in one vector of unique_ptr, so a path's place in the vector is
 * its index. Methods that take a path pass it through exigerChemin, and those that need an
 * existing index call verifier, in both cases before f_items changes. A refused call therefore
 * leaves the list as it was, and no slot holds null between calls.
 */
#include "geometry/splines/qb_liste_bezier.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace {

std::unique_ptr<t_bezier> exigerChemin(std::unique_ptr<t_bezier> p, const char* operation) {
  if (!p) throw std::invalid_argument(std::string(operation) + ": null Bezier path");
  return p;
}

}  // namespace

t_liste_bezier::t_liste_bezier(const t_liste_bezier& p_source) {
  f_items.reserve(p_source.f_items.size());
  for (const auto& p : p_source.f_items) f_items.push_back(std::make_unique<t_bezier>(*p));
}

// The copy is complete before the swap, so a throw while cloning leaves this list intact; the old
// paths die with copie.
t_liste_bezier& t_liste_bezier::operator=(const t_liste_bezier& p_source) {
  if (&p_source != this) {
    t_liste_bezier copie(p_source);
    f_items.swap(copie.f_items);
  }
  return *this;
}

void t_liste_bezier::verifier(int i) const {
  if (i < 0 || i >= Count()) kv_detail::erreurIndice(i, Count());
}

t_bezier* t_liste_bezier::GET_element(int i) {
  // Tested before the index: an empty list gives nullptr even for -1, while index 5 among two
  // paths throws.
  if (f_items.empty()) return nullptr;
  verifier(i);
  return f_items[static_cast<std::size_t>(i)].get();
}

const t_bezier* t_liste_bezier::GET_element(int i) const {
  if (f_items.empty()) return nullptr;
  verifier(i);
  return f_items[static_cast<std::size_t>(i)].get();
}

void t_liste_bezier::ajouter_element(std::unique_ptr<t_bezier> p_elem) {
  f_items.push_back(exigerChemin(std::move(p_elem), "t_liste_bezier::ajouter_element"));
}

void t_liste_bezier::inserer_element(int p_indice, std::unique_ptr<t_bezier> p_elem) {
  p_elem = exigerChemin(std::move(p_elem), "t_liste_bezier::inserer_element");
  if (p_indice >= Count()) {
    f_items.push_back(std::move(p_elem));
    return;
  }
  // Only a negative index can still fail here.
  verifier(p_indice);
  f_items.insert(f_items.begin() + p_indice, std::move(p_elem));
}

std::unique_ptr<t_bezier> t_liste_bezier::remplacer_element_sans_supprimer(int p_indice,
                                                                           std::unique_ptr<t_bezier> p_nouvelElement) {
  p_nouvelElement = exigerChemin(std::move(p_nouvelElement), "t_liste_bezier::remplacer_element_sans_supprimer");
  verifier(p_indice);
  std::swap(f_items[static_cast<std::size_t>(p_indice)], p_nouvelElement);
  return p_nouvelElement;
}

void t_liste_bezier::permuter(int p_indice1, int p_indice2) {
  verifier(p_indice1);
  verifier(p_indice2);
  std::swap(f_items[static_cast<std::size_t>(p_indice1)], f_items[static_cast<std::size_t>(p_indice2)]);
}

void t_liste_bezier::supprimer_element(int p_indice) {
  verifier(p_indice);
  f_items.erase(f_items.begin() + p_indice);
}

std::unique_ptr<t_bezier> t_liste_bezier::retirer_element_sans_detruire(int p_indice) {
  verifier(p_indice);
  // Ownership must leave the slot first, since erase destroys whatever the slot still holds.
  std::unique_ptr<t_bezier> p = std::move(f_items[static_cast<std::size_t>(p_indice)]);
  f_items.erase(f_items.begin() + p_indice);
  return p;
}

// Popping from the back fixes the order of destruction, which vector::clear leaves unspecified.
void t_liste_bezier::vider() {
  while (!f_items.empty()) f_items.pop_back();
}

std::vector<std::unique_ptr<t_bezier>> t_liste_bezier::viderSansDetruire() {
  std::vector<std::unique_ptr<t_bezier>> rendus;
  rendus.swap(f_items);
  return rendus;
}
