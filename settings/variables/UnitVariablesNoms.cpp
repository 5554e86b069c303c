/*
 * Numbers the design variables in one flat sequence and turns an index into its group, position
 * and number, or into its name. A single static table drives both: each entry takes as many
 * consecutive indices as it has names, in table order. The decoder walks the table to find the
 * entry, and the naming function decodes first, then fetches the entry again by its id. Adding,
 * moving or resizing an entry therefore shifts the indices of all that follow.
 */
#include "settings/variables/UnitVariablesNoms.h"

#include <string_view>
#include <vector>

namespace {

// One group: either single names (nombre 0), or for each ending a run of
// `nombre` names prefix + i + suffix; parNumero runs the endings inside
// each number instead (the profiles).
struct t_groupe {
  t_groupeVariables id;
  int categorie;
  // Prefix and suffix pairs. The views own no text, so they must point to literals or to strings
  // that live as long as the table.
  std::vector<std::pair<std::string_view, std::string_view>> formes;
  int nombre = 0;
  bool parNumero = false;

  // Number of indices the group takes: the four batten endings with 20 numbers each make 80.
  int taille() const { return nombre == 0 ? static_cast<int>(formes.size()) : nombre * static_cast<int>(formes.size()); }
};

std::vector<std::pair<std::string_view, std::string_view>> seuls(std::initializer_list<std::string_view> p_noms) {
  std::vector<std::pair<std::string_view, std::string_view>> r;
  for (auto n : p_noms) r.emplace_back(n, "");
  return r;
}

std::vector<std::pair<std::string_view, std::string_view>> fins(std::string_view p_mot,
                                                                std::initializer_list<std::string_view> p_fins) {
  std::vector<std::pair<std::string_view, std::string_view>> r;
  for (auto f : p_fins) r.emplace_back(p_mot, f);
  return r;
}

// The 48 outline names, edge by edge, curve by curve.
const std::vector<std::string>& nomsContour() {
  // Static because the table keeps views into these strings; a list rebuilt on each call would
  // leave them dangling.
  static const std::vector<std::string> noms = [] {
    std::vector<std::string> r;
    for (const char* bord : {"Luff", "Head", "Leech", "Foot"})
      for (const char* courbe : {"Roach", "Twist"})
        for (const char* valeur : {"Camber", "Draft", "Front", "Back", "Entry", "Exit"})
          r.push_back(std::string("Outline_") + bord + courbe + "_" + valeur);
    return r;
  }();
  return noms;
}

const std::vector<t_groupe>& groupes() {
  using G = t_groupeVariables;
  static const std::vector<t_groupe> table = [] {
    std::vector<std::pair<std::string_view, std::string_view>> contour;
    // The reference matters: a view of a loop copy would dangle after each turn.
    for (const auto& n : nomsContour()) contour.emplace_back(n, "");
    return std::vector<t_groupe>{
        {G::General, 0,
         seuls({"Filename", "ShortFilename", "Designer", "SailFabric", "OrderRef", "Customer", "Sail", "Boat",
                "DateTime", "Date", "Time"})},
        {G::Aires, 1, seuls({"MouldArea", "ClothArea"})},
        {G::MRuleName, 1, fins("MRuleName", {""}), 20},
        {G::MRuleValue, 1, fins("MRuleValue", {""}), 20},
        {G::Angles, 1, seuls({"TackAngle", "ClewAngle", "HeadFwdAngle", "HeadAftAngle", "HeadAngle"})},
        {G::Coutures, 2,
         seuls({"TotalSeamsLength", "TotalZoneSeamsLength", "TotalPatchSeamsLength", "TotalPatchZoneSeamsLength"})},
        {G::NbLattes, 3, seuls({"IntermediateSlidersNumber", "BattensNumber"})},
        {G::Lattes, 3, fins("Batten", {"Length", "LeechPos", "LuffPos", "Type"}), 20},
        {G::NbRis, 4, seuls({"ReefsNumber"})},
        {G::Ris, 4, fins("Reef", {"Length", "LeechPos", "LuffPos"}), 10},
        {G::NbMateriaux, 5, seuls({"MaterialsNumber"})},
        {G::Materiaux, 5,
         fins("Material", {"Id", "Ref", "Color", "NbPanels", "Area", "Company", "Type", "Category", "Description",
                           "SurfaceWeight"}),
         20},
        {G::NbThreadGroups, 6, seuls({"ThreadGroupNumber"})},
        {G::ThreadGroups, 6,
         fins("ThreadGroup", {"Id", "Fibre", "PassesNumber", "FibreNumberPerPass", "FibreAverageDenier",
                              "TotalPassLength", "TotalFibreLength"}),
         60},
        {G::NbShapeStripes, 7, seuls({"ShapeStripesNumber"})},
        {G::ShapeStripes, 7, fins("ShapeStripe", {"Length", "LeechPos", "LuffPos"}), 20},
        {G::NbPtBroadseaming, 8, seuls({"BroadseamingInformationNbPt"})},
        {G::ValeursBroadseaming, 8,
         {{"LuffBeforeBroadseamingValue", ""},
          {"LuffAfterBroadseamingValue", ""},
          {"LeechBeforeBroadseamingValue", ""},
          {"LeechAfterBroadseamingValue", ""},
          {"FootAfterBroadseamingValue", ""}},
         10},
        {G::Broadseams, 8, fins("Broadseam", {"Max", "MaxPos", "_20p", "_40p", "_60p", "_80p", "_RefLength"}), 10},
        {G::LongueursRef, 8,
         seuls({"LuffBeforeBroadseamingRefLength", "LuffAfterBroadseamingRefLength",
                "LeechBeforeBroadseamingRefLength", "LeechAfterBroadseamingRefLength",
                "FootAfterBroadseamingRefLength"})},
        {G::Contour, 9, contour},
        {G::NbProfils, 9, seuls({"ProfilesNb"})},
        {G::Profils, 9,
         fins("Profile",
              {"_LuffHeight", "_LeechHeight", "_Camber", "_Draft", "_Front", "_Back", "_Entry", "_Exit", "_Twist"}),
         20, true},
    };
  }();
  return table;
}

}  // namespace

// Subtracts the sizes of the groups passed until the index falls inside one. Index 85 lies in the
// batten group, which starts at 64, so k is 21: position 21 / 20 = 1 and number 21 % 20 = 1, which
// is "Batten1LeechPos". A negative index or one past the last group gives nullopt.
std::optional<t_variableDecodee> DecoderVariable(int p_indice) {
  if (p_indice < 0) return std::nullopt;
  int debut = 0;
  for (const auto& g : groupes()) {
    const int k = p_indice - debut;
    if (k < g.taille()) {
      // The number -1 marks a name without a number; NomVariable tests for it.
      if (g.nombre == 0) return t_variableDecodee{g.id, k, -1, g.categorie};
      const int nbFins = static_cast<int>(g.formes.size());
      // Here the endings vary fastest: with nine endings, k = 10 gives position 1 of number 1,
      // "Profile1_LeechHeight".
      if (g.parNumero) return t_variableDecodee{g.id, k % nbFins, k / nbFins, g.categorie};
      return t_variableDecodee{g.id, k / g.nombre, k % g.nombre, g.categorie};
    }
    debut += g.taille();
  }
  return std::nullopt;
}

// Gives an empty text for an index that does not decode. Numbers are written from 0, as decoded,
// so the first rule name is "MRuleName0".
std::string NomVariable(int p_indice) {
  const auto v = DecoderVariable(p_indice);
  if (!v) return {};
  for (const auto& g : groupes()) {
    // The search stops at the first entry with this id, so an id may appear only once in the
    // table; a second entry would get the names of the first.
    if (g.id != v->groupe) continue;
    const auto& [prefixe, suffixe] = g.formes[static_cast<std::size_t>(v->position)];
    if (v->numero < 0) return std::string(prefixe);
    return std::string(prefixe) + std::to_string(v->numero) + std::string(suffixe);
  }
  return {};
}
