/*
 * Converts a spar's bend and named anchors to and from description text, and writes its folder
 * line. Readers and writers must agree on field order and on the percent scale.
 */
#include "rig/mast/kv_lignesEspar.h"

#include "geometry/text/TextTools.h"

std::string ligneCintre(float p_va, float p_po) {
  return "cintre=(" + reelVersChaine(p_va * 100) + "," + reelVersChaine(p_po * 100) + ")";
}

// Undoes ligneCintre: 10 and 45 become 0.10 and 0.45. The triplet's third value is ignored.
void lireCintre(std::string& p_ligne, float& p_va, float& p_po) {
  const t_vect3 c = lireTripletReels(p_ligne);
  p_va = c.x / 100;
  p_po = c.y / 100;
}

std::string texteDossier(std::string p_texte) {
  for (char& c : p_texte) {
    // One space per character, so "a,b(c)" becomes "a b c " and cannot split or close the group.
    if (c == ',' || c == ';' || c == '\t' || c == '(' || c == ')') c = ' ';
  }
  return p_texte;
}

std::string ligneDossier(const t_infos_dossier& p_dossier) {
  // Empty fields still get their comma, so each value keeps its position.
  return "dossier=(" + texteDossier(p_dossier.id) + "," + texteDossier(p_dossier.id_OF) + "," +
         texteDossier(p_dossier.id_client) + "," + texteDossier(p_dossier.description_client) + "," +
         texteDossier(p_dossier.date) + "," + texteDossier(p_dossier.notes) + ")";
}

std::string ligneAncragesNommes(const std::vector<t_vect3>& p_points, const std::vector<std::string>& p_noms) {
  if (p_points.empty()) return {};
  std::string l = "ancragesinduits=";
  for (std::size_t i = 0; i < p_points.size(); ++i) {
    const t_vect3& p = p_points[i];
    const std::string nom = i < p_noms.size() ? p_noms[i] : std::string();
    l += "(" + nom + "," + reelVersChaine(p.x) + "," + reelVersChaine(p.y) + "," + reelVersChaine(p.z) + ")";
  }
  return l;
}

void lireAncragesNommes(std::string& p_ligne, bool& p_suiteSaisie, std::vector<t_vect3>& p_points,
                        std::vector<std::string>& p_noms) {
  lireGroupesParentheses(p_ligne, p_suiteSaisie, [&](t_ligneLue& groupe) {
    const std::string nom = jetonMaj(groupe);
    t_vect3 p;
    // Each read consumes a value from the group, so x, y and z need separate statements in this
    // order.
    p.x = reelSuivant(groupe);
    p.y = reelSuivant(groupe);
    p.z = reelSuivant(groupe);
    // Point and name are added together to keep equal indexes; entries already in the lists stay.
    p_points.push_back(p);
    p_noms.push_back(nom);
  });
}
