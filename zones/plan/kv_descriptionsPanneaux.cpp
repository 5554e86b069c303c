/*
 * Derives a flat panel's corners, corner distances and outline stretches, and keeps an owned list
 * of panel descriptions with totals by material and a text listing. Areas and piece counts are
 * weighted by each description's quantity. SaveToFile writes what Lignes returns, and the list
 * never stores a null description, which the totals and the listing rely on when they dereference
 * entries.
 */
#include "zones/plan/kv_descriptionsPanneaux.h"

#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/files/SafeSave.h"
#include "platform/files/TextCase.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace {

// One listing line per field: a line break inside a name would shift every
// description after it.
std::string surUneLigne(std::string_view p_texte) {
  // Each break character becomes one space, so a CR LF pair leaves two.
  std::string s(p_texte);
  for (char& c : s) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return s;
}

std::string f3(float x) { return formaterReelFixe(x, 3, 3); }

}  // namespace

// ---------------------------------------------------------------------------
// t_descriptionPanneau

void t_descriptionPanneau::DefinirGeometrie(const t_polygone_2d& p_contour) {
  t_liste_indice indices;
  p_contour.RechercherCoinsPoly(&coins, &indices, kSeuilCoinsDescription, true);

  // Cleared first so that a second call replaces the earlier result. Four corners give six
  // distances: d01, d02, d03, d12, d13, d23.
  distancesCoins.vider();
  for (int i = 0; i + 1 < coins.Count(); ++i) {
    for (int j = i + 1; j < coins.Count(); ++j) distancesCoins.Ajouter(distance2d(coins[i], coins[j]));
  }

  // The walk runs over the distinct points: the closing point is point 0.
  rondsEntreCoins.vider();
  const int distincts = p_contour.Count() - 1;
  for (int k = 0; k < indices.Count(); ++k) {
    const int fin = indices[(k + 1) % indices.Count()];
    auto rond = std::make_unique<t_polygone_2d>();
    int j = indices[k];
    rond->Ajouter(p_contour[j]);
    // Steps before testing, so a single corner, where start and end coincide, still goes all the
    // way round. In a square with corners 0 to 3, the last stretch goes from 3 to (3 + 1) % 4 = 0.
    // Corner indices must lie below distincts, or the walk would never meet fin.
    do {
      j = (j + 1) % distincts;
      rond->Ajouter(p_contour[j]);
    } while (j != fin);
    rondsEntreCoins.Ajouter(std::move(rond));
  }
}

// ---------------------------------------------------------------------------
// t_ListeDescriptionsPanneaux

const t_descriptionPanneau& t_ListeDescriptionsPanneaux::GetDescription(int p_index) const {
  if (p_index < 0 || p_index >= Count()) {
    throw std::out_of_range("panel description " + std::to_string(p_index) + " of " + std::to_string(Count()));
  }
  return *f_descriptions[static_cast<std::size_t>(p_index)];
}

t_descriptionPanneau& t_ListeDescriptionsPanneaux::GetDescription(int p_index) {
  return const_cast<t_descriptionPanneau&>(std::as_const(*this).GetDescription(p_index));
}

void t_ListeDescriptionsPanneaux::SetDescription(int p_index, std::unique_ptr<t_descriptionPanneau> p_description) {
  if (!p_description) throw std::invalid_argument("SetDescription: no description");
  // The given index isn't kept: index 7 on a list of 2 stores the description at 2.
  if (p_index >= Count()) {
    f_descriptions.push_back(std::move(p_description));
    return;
  }
  GetDescription(p_index);  // a negative index throws
  f_descriptions[static_cast<std::size_t>(p_index)] = std::move(p_description);
}

void t_ListeDescriptionsPanneaux::supprimer(int p_indice) {
  // Called for its range check alone, since erasing outside the vector is undefined behaviour.
  GetDescription(p_indice);
  f_descriptions.erase(f_descriptions.begin() + p_indice);
}

void t_ListeDescriptionsPanneaux::vider() {
  while (!f_descriptions.empty()) f_descriptions.pop_back();
}

void t_ListeDescriptionsPanneaux::getNbAndAreaTissu(std::string_view p_nomTissu, std::int32_t& p_nb,
                                                    float& p_area) const {
  // Reset first, so a group without panels gives 0 and 0. Two pieces of 1.5 and one of 4 give 3
  // pieces and 7.0.
  p_nb = 0;
  p_area = 0.0f;
  for (const auto& d : f_descriptions) {
    if (!SameTextNoCase(d->groupTissu, p_nomTissu)) continue;
    p_nb += d->quantite;
    p_area += static_cast<float>(d->quantite) * d->Surface;
  }
}

float t_ListeDescriptionsPanneaux::SurfaceTotale(bool p_SiGroup) const {
  float total = 0.0f;
  for (const auto& d : f_descriptions) {
    if (p_SiGroup && d->groupTissu.empty()) continue;
    total += static_cast<float>(d->quantite) * d->Surface;
  }
  return total;
}

std::vector<std::string> t_ListeDescriptionsPanneaux::Lignes() const {
  // Three heading lines, then two per description: 4 descriptions make 11 lines.
  std::vector<std::string> lignes{"Kzt - Trov 2004 - Panels", "Numbers : ", entierVersChaine(Count())};
  for (const auto& d : f_descriptions) {
    lignes.push_back(surUneLigne(d->nomPanneau));
    lignes.push_back("Material group : " + surUneLigne(d->groupTissu) + "  |` Surface : " + f3(d->Surface) +
                     "m²  |  Width : " + f3(d->Largeur) + "m  | Height : " + f3(d->Hauteur) +
                     "m  | Flip : " + (d->flip ? "yes" : "no") + "  | Quantity : " + entierVersChaine(d->quantite));
  }
  return lignes;
}

void t_ListeDescriptionsPanneaux::SaveToFile(const std::filesystem::path& p_filename) const {
  // The whole text is built and encoded before the file is touched.
  saveFileSafely(p_filename, encoderTexte(texteLignesCRLF(Lignes())));
}
