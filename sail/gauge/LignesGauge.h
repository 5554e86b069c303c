#pragma once
// Internal to the gauge text's readers (UnitGaugeFichier.cpp,
// UnitMRulesAjustement.cpp): the lines of the text read in order. Our
// writer writes every line, so one missing where a part has begun means the
// text was cut short.

#include "sail/gauge/UnitMRulesAjustement.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lignes_gauge {

// Why the text is refused, at its 1-based line.
struct Refus : std::runtime_error {
  Refus(std::int64_t p_ligne, const std::string& p_message) : std::runtime_error(p_message), ligne(p_ligne) {}
  std::int64_t ligne;
};

class t_lignes {
 public:
  t_lignes(const std::vector<std::string>& p_lignes, std::size_t& p_pos) : f_lignes(p_lignes), f_pos(p_pos) {}

  std::size_t restantes() const { return f_pos < f_lignes.size() ? f_lignes.size() - f_pos : 0; }
  std::int64_t numero() const { return static_cast<std::int64_t>(f_pos); }  // the line just read
  // The next line; refuses the text when none is left for p_quoi.
  const std::string& exiger(std::string_view p_quoi) {
    if (f_pos >= f_lignes.size()) {
      throw Refus(numero() + 1, "cut short: the text ends before " + std::string(p_quoi));
    }
    return f_lignes[f_pos++];
  }
  std::int32_t entier32(const std::string& p_texte, std::string_view p_quoi) const {
    return valeur(lireEntier32(p_texte), p_texte, p_quoi);
  }
  std::int64_t entier64(const std::string& p_texte, std::string_view p_quoi) const {
    return valeur(lireEntier64(p_texte), p_texte, p_quoi);
  }
  // Refuses a count, read at p_ligne, of items of p_lignesChacun lines each
  // that the lines left cannot hold, before anything is made for it.
  void exigerPlace(std::int64_t p_nombre, std::size_t p_lignesChacun, std::string_view p_quoi,
                   std::int64_t p_ligne) const {
    const std::size_t place = restantes() / p_lignesChacun;
    if (p_nombre > 0 && static_cast<std::uint64_t>(p_nombre) > place) {
      throw Refus(p_ligne, std::to_string(p_nombre) + " " + std::string(p_quoi) + " announced, but the " +
                               std::to_string(restantes()) + " lines left hold at most " + std::to_string(place));
    }
  }

 private:
  template <class T>
  T valeur(const std::optional<T>& p_valeur, const std::string& p_texte, std::string_view p_quoi) const {
    if (!p_valeur) throw Refus(numero(), "'" + p_texte + "' is not a valid " + std::string(p_quoi));
    return *p_valeur;
  }

  const std::vector<std::string>& f_lignes;
  std::size_t& f_pos;
};

}  // namespace lignes_gauge
