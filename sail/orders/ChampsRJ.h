#pragma once
// What the sail records share: their fields described once in tables (a
// document key or a spreadsheet name and the field), read, written and
// exported from those tables; the values' text; the default edge
// measurements and the summary lines the mainsail kinds share.

#include "platform/files/XmlText.h"
#include "sail/orders/UnitCommandeRJ.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

template <class R>
struct t_champRJ {
  const char* nom;
  std::variant<std::string R::*, std::int32_t R::*, float R::*> membre;
};

// The values' text in the document: texts as they are, integers in
// decimal, reals with the general real-to-text.
std::string texteValeurRJ(const t_valeurVarRJ& p_valeur);
// A document value read as an integer or a real, blanks around allowed;
// ErreurConversion otherwise (a real must stay finite as a Single).
std::int32_t entierDepuisTexteRJ(std::string_view p_texte);
float reelDepuisTexteRJ(std::string_view p_texte);
// True when the text is valid UTF-8 (no surrogate, nothing past U+10FFFF).
bool texteValideRJ(std::string_view p_texte);

// A name or a value holding a character XML 1.0 has no place for (a control
// character other than tab, line feed and carriage return, U+FFFE, U+FFFF)
// is written in the "_xHHHH_" form of XmlText (echapperXstring), and its
// "info" element carries kAttributEchappeRJ="_xHHHH_": a reader that
// refuses those characters takes the file, and ours gives the text back as
// it was (desechapperXstring). Elements without the attribute (every file
// written before, every text without such a character) are read as they
// stand.
inline constexpr const char* kAttributEchappeRJ = "escaped";
inline constexpr const char* kEchappementRJ = "_xHHHH_";

template <class R>
t_valeurVarRJ valeurChampRJ(const R& r, const t_champRJ<R>& c) {
  return std::visit([&](auto m) { return t_valeurVarRJ(r.*m); }, c.membre);
}

// Stores the text in the field; ErreurConversion when it does not convert.
template <class R>
void affecterChampRJ(R& r, const t_champRJ<R>& c, std::string_view p_texte) {
  if (auto m = std::get_if<std::string R::*>(&c.membre)) {
    r.**m = std::string(p_texte);
  } else if (auto e = std::get_if<std::int32_t R::*>(&c.membre)) {
    r.**e = entierDepuisTexteRJ(p_texte);
  } else {
    r.*std::get<float R::*>(c.membre) = reelDepuisTexteRJ(p_texte);
  }
}

template <class R>
const t_champRJ<R>* trouverChampRJ(std::span<const t_champRJ<R>> p_table, std::string_view p_nom) {
  for (const auto& c : p_table)
    if (p_nom == c.nom) return &c;
  return nullptr;
}

// The "name" and "data" of each child element of p_Node, in order, handed to
// p_lire(name, data); a conversion error there becomes ErreurValeurRJ with
// the element's place. A text that is not valid UTF-8 (a character
// reference to a surrogate) is refused: it could not be written back.
template <class Lire>
void parcourirInfosRJ(const pugi::xml_node& p_Node, Lire&& p_lire) {
  for (pugi::xml_node n = p_Node.first_child(); n; n = n.next_sibling()) {
    if (n.type() != pugi::node_element) continue;
    std::string_view nom = n.attribute("name").value();
    std::string_view data = n.attribute("data").value();
    try {
      if (!texteValideRJ(nom) || !texteValideRJ(data)) throw ErreurConversion("a text that is not valid UTF-8");
      std::string nomLu, dataLu;
      if (std::string_view(n.attribute(kAttributEchappeRJ).value()) == kEchappementRJ) {
        nomLu = desechapperXstring(nom);
        dataLu = desechapperXstring(data);
        nom = nomLu;
        data = dataLu;
      }
      p_lire(nom, data);
    } catch (const ErreurValeurRJ&) {
      throw;
    } catch (const ErreurConversion& e) {
      throw ErreurValeurRJ("info \"" + std::string(nom) + "\": " + e.what(), n.offset_debug());
    }
  }
}

// The reader of the complete records: each known key sets its field, any
// other name goes to the sail-specification values.
template <class R>
void lireInfosRJ(R& r, const pugi::xml_node& p_Node, std::span<const t_champRJ<R>> p_cles) {
  parcourirInfosRJ(p_Node, [&](std::string_view nom, std::string_view data) {
    if (const auto* c = trouverChampRJ(p_cles, nom))
      affecterChampRJ(r, *c, data);
    else
      r.LoadSailSpecValue(nom, data);
  });
}

// Empties the node of its children and writes one "info" child per key, in table order.
template <class R>
void ecrireInfosRJ(const R& r, pugi::xml_node p_Node, std::span<const t_champRJ<R>> p_cles) {
  while (p_Node.first_child()) p_Node.remove_child(p_Node.first_child());
  for (const auto& c : p_cles) t_PriseCotesRJ::AddInfoNode(p_Node, c.nom, texteValeurRJ(valeurChampRJ(r, c)));
}

template <class R>
void nomsVariablesRJ(std::span<const t_champRJ<R>> p_vars, std::vector<std::string>& p_liste) {
  for (const auto& c : p_vars) p_liste.emplace_back(c.nom);
}

template <class R>
t_valeurVarRJ valeurVariableRJ(const R& r, std::span<const t_champRJ<R>> p_vars, int p_index) {
  if (p_index < 0 || static_cast<std::size_t>(p_index) >= p_vars.size()) return std::string();
  return valeurChampRJ(r, p_vars[static_cast<std::size_t>(p_index)]);
}

// The records' default edge measurements.
t_sailEdgesMeasurements aretesParDefautRJ();
// The default record overwritten as a sail measurement of these edges
// (footMode, headLength and the roach are the record's to set).
t_sailEdgesMeasurements aretesMesureesRJ(float p_luff, float p_leech, float p_foot);

// A length in the summary lines: three decimals, fewer for large values.
std::string fmtRJ(float x);
// The summary lines of a mainsail's sail measurements (when not a boat
// measurement) and measurement-rule widths (when measured).
void lignesMesuresGrandVoileRJ(std::vector<std::string>& p_dest, std::int32_t p_isBoat, std::int32_t p_isMeasured,
                               const float (&p_voile)[4], const float (&p_jauge)[5]);

// The sheet direction the attachment geometry starts from.
float directionEcouteParDefautRJ();

// The rules of a validity check: each failed rule appends its message.
struct t_reglesRJ {
  std::string& erreurs;
  bool valide = true;
  void operator()(bool p_faute, const char* p_message) {
    if (!p_faute) return;
    t_PriseCotesRJ::AddErrorMessage(erreurs, p_message);
    valide = false;
  }
};
