#pragma once
// Scene-description lines the mast and the rigid wing share: their bend,
// their named anchors and their order-folder line.

#include "geometry/vectors/Kv_decla.h"
#include "scene/elements/kv_compiDecla.h"

#include <string>
#include <vector>

// "cintre=(va,po)" of a bend kept as fractions, written in percent.
std::string ligneCintre(float p_va, float p_po);

// The bend of a "cintre=" line, percent to fractions.
void lireCintre(std::string& p_ligne, float& p_va, float& p_po);

// A folder text written as one token: separators and brackets blanked.
std::string texteDossier(std::string p_texte);

// "dossier=(id,id_OF,id_client,description_client,date,notes)".
std::string ligneDossier(const t_infos_dossier& p_dossier);

// "ancragesinduits=(NAME,x,y,z)..." of the named anchors (a point without a
// name gets an empty one); empty when there is no point.
std::string ligneAncragesNommes(const std::vector<t_vect3>& p_points, const std::vector<std::string>& p_noms);

// Adds the groups (NAME,x,y,z) of an "ancragesinduits=" line to the lists,
// names upper-cased, values left out read as 0.
void lireAncragesNommes(std::string& p_ligne, bool& p_suiteSaisie, std::vector<t_vect3>& p_points,
                        std::vector<std::string>& p_noms);
