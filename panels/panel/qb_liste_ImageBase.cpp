/*
 * Keeps an ordered list of flat panels through owning pointers and writes it to a binary stream.
 * Panels enter either as copies or by handing over ownership, and leave together when the list is
 * emptied. Copying and writing dereference every entry unchecked, so no entry may be null.
 */
#include "panels/panel/qb_liste_ImageBase.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

t_liste_ImageBase::t_liste_ImageBase(const t_liste_ImageBase& p_source) {
  f_laizes.reserve(p_source.f_laizes.size());
  // Each copy is built as a plain t_ImageBase, even when the source entry is of a derived class.
  for (const std::unique_ptr<t_ImageBase>& l : p_source.f_laizes) f_laizes.push_back(std::make_unique<t_ImageBase>(*l));
}

t_ImageBase* t_liste_ImageBase::GetLaize(int p_indice) const {
  if (p_indice < 0 || p_indice >= Count()) return nullptr;
  return f_laizes[static_cast<std::size_t>(p_indice)].get();
}

void t_liste_ImageBase::SetLaize(int p_indice, const t_ImageBase& p_laize) {
  if (p_indice < 0) throw std::out_of_range("No panel at index " + std::to_string(p_indice));
  // The copy is made before anything is freed: p_laize may be the panel it
  // replaces.
  auto copie = std::make_unique<t_ImageBase>(p_laize);
  // No gap is filled: with 3 panels, index 7 stores the copy at index 3.
  if (p_indice >= Count()) {
    f_laizes.push_back(std::move(copie));
  } else {
    f_laizes[static_cast<std::size_t>(p_indice)] = std::move(copie);
  }
}

void t_liste_ImageBase::AjouterSansCopier(std::unique_ptr<t_ImageBase> p_element) {
  // Dropping null here keeps every entry dereferenceable.
  if (p_element) f_laizes.push_back(std::move(p_element));
}

std::vector<std::unique_ptr<t_ImageBase>> t_liste_ImageBase::viderSansDetruire() {
  std::vector<std::unique_ptr<t_ImageBase>> laizes;
  // The swap moves only ownership, so pointers obtained from GetLaize stay valid while the caller
  // keeps the result.
  laizes.swap(f_laizes);
  return laizes;
}

void t_liste_ImageBase::ecrire_fichier(std::ostream& p_flux) const {
  const auto n = static_cast<std::uint32_t>(Count());
  // Shifting fixes the byte order whatever the machine's: 258 panels give the bytes 2, 1, 0, 0.
  const std::array<char, 4> compte{static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF),
                                   static_cast<char>((n >> 16) & 0xFF), static_cast<char>((n >> 24) & 0xFF)};
  p_flux.write(compte.data(), compte.size());
  if (!p_flux) throw std::runtime_error("The panel file cannot be written");
  for (const std::unique_ptr<t_ImageBase>& l : f_laizes) l->ecrire_fichier(p_flux);
}
