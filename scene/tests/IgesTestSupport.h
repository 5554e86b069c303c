#pragma once
// Reading IGES text back record by record for the writer's tests.

#include "geometry/polylists/kv_polygonesListes.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace essai {

// A list of curves from point lists.
inline t_liste_polygone_3d courbes(std::initializer_list<std::initializer_list<t_vect3>> p_courbes) {
  t_liste_polygone_3d liste;
  for (const auto& c : p_courbes) {
    auto poly = std::make_unique<t_polygone_3d>();
    for (const t_vect3& p : c) poly->ajouter(p);
    liste.ajouter(std::move(poly));
  }
  return liste;
}

struct EnregistrementIGES {
  std::string donnees;  // columns 1-72
  char section = ' ';   // column 73
  int sequence = 0;     // columns 74-80
};

// The records of an IGES text. Adds a test failure for a line that is not
// 80 columns ended by CR LF, a sequence field that is not a right-justified
// number, or a section whose numbers do not run 1, 2, 3...
inline std::vector<EnregistrementIGES> lireIGES(const std::string& p_texte) {
  std::vector<EnregistrementIGES> enr;
  std::map<char, int> derniers;
  std::size_t debut = 0;
  while (debut < p_texte.size()) {
    const std::size_t fin = p_texte.find("\r\n", debut);
    if (fin == std::string::npos) {
      ADD_FAILURE() << "text after the last CR LF";
      break;
    }
    const std::string ligne = p_texte.substr(debut, fin - debut);
    debut = fin + 2;
    if (ligne.size() != 80) {
      ADD_FAILURE() << "record of " << ligne.size() << " columns: " << ligne;
      continue;
    }
    EnregistrementIGES e{ligne.substr(0, 72), ligne[72], 0};
    const std::string numero = ligne.substr(73);
    const std::size_t chiffres = numero.find_first_not_of(' ');
    if (chiffres == std::string::npos || numero.find_first_not_of("0123456789", chiffres) != std::string::npos) {
      ADD_FAILURE() << "sequence field \"" << numero << "\"";
      continue;
    }
    e.sequence = std::stoi(numero.substr(chiffres));
    if (e.sequence != derniers[e.section] + 1) ADD_FAILURE() << "record " << e.section << e.sequence << " out of order";
    derniers[e.section] = e.sequence;
    enr.push_back(e);
  }
  return enr;
}

}  // namespace essai
