#pragma once
// Panel descriptions for the material take-off: one flat panel of a sail
// summed up by its name, material group, area and size, its corners with the
// distances between them and the outline stretches between corners, whether
// it is cut turned over and how many pieces are cut. The sail fills them from
// its developed panels; the list gives totals per material group and writes
// the text listing.
//
// Lengths in metres, areas in square metres, in the flat panel's plane.

#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/polylists/kv_polygonesListes.h"
#include "geometry/vectors/Kv_decla.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Turns sharper than this (about 11.25 degrees) make a corner of the outline.
inline constexpr float kSeuilCoinsDescription = 0.19635f;

// A value: copying copies the corners, distances and stretches.
class t_descriptionPanneau {
 public:
  std::string nomPanneau;
  std::string groupTissu;
  float Surface = 0.0f;
  float Largeur = 0.0f;
  float Hauteur = 0.0f;
  t_polygone_2d coins;
  // Between every pair of corners: d01, d02, ..., d12, ... in that order.
  t_liste_reels distancesCoins;
  // The outline from each corner to the next (the last to the first), both
  // corners included.
  t_liste_polygone_2d rondsEntreCoins;
  bool flip = false;
  std::int32_t quantite = 1;

  // Sets coins, distancesCoins and rondsEntreCoins from the closed flat
  // outline (its first point again as its last). An outline without corners
  // leaves the three empty; a single corner's stretch is the whole outline.
  void DefinirGeometrie(const t_polygone_2d& p_contour);
};

// The ordered descriptions, owned. Indices run from 0; the accessors throw
// std::out_of_range outside the list.
class t_ListeDescriptionsPanneaux {
 public:
  int Count() const { return static_cast<int>(f_descriptions.size()); }
  const t_descriptionPanneau& GetDescription(int p_index) const;
  t_descriptionPanneau& GetDescription(int p_index);
  // Appends when the index is past the last description (whatever it is),
  // otherwise frees the description there and puts this one in its place.
  // Throws std::invalid_argument for a null description, std::out_of_range
  // for a negative index.
  void SetDescription(int p_index, std::unique_ptr<t_descriptionPanneau> p_description);
  void supprimer(int p_indice);
  void vider();

  // Over the descriptions of that material group, the name compared without
  // regard to case: the number of pieces and their total area.
  void getNbAndAreaTissu(std::string_view p_nomTissu, std::int32_t& p_nb, float& p_area) const;
  // Total area of the pieces, or with p_SiGroup only of those that have a
  // material group.
  float SurfaceTotale(bool p_SiGroup) const;

  // The lines of the listing: title, "Numbers : ", the count, then per
  // description its name and a line of group, area, width, height, flip and
  // quantity (three decimals, "." as decimal point). A line break inside a
  // name or group is written as a space, so that every description keeps
  // its two lines.
  std::vector<std::string> Lignes() const;
  // Writes the listing (CR LF line ends, Windows-1252 as a string list saves
  // it), replacing the file safely: on failure the old file is left as it
  // was and std::runtime_error is thrown.
  void SaveToFile(const std::filesystem::path& p_filename) const;

 private:
  std::vector<std::unique_ptr<t_descriptionPanneau>> f_descriptions;
};
