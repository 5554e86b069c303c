#include "geometry/dxf/kv_dxfMinimal.h"

#include "geometry/text/TextTools.h"

#include <cmath>
#include <stdexcept>
#include <utility>

t_dxfMinimal::t_dxfMinimal(bool p_3d) : f_3d(p_3d) { lignes({"  0", "SECTION", "  2", "ENTITIES"}); }

void t_dxfMinimal::debutPolyligne(std::string_view p_calque, std::initializer_list<std::string_view> p_groupes) {
  lignes({"  0", "POLYLINE", "  8", p_calque});
  if (f_3d) lignes({"100", "AcDb3dPolyline"});
  lignes({" 66", "     1", " 10", "0.0", " 20", "0.0", " 30", "0.0"});
  lignes(p_groupes);
  lignes({" 70", f_3d ? "     8" : "     0"});
}

void t_dxfMinimal::sommet(std::string_view p_calque, std::string_view p_x, std::string_view p_y,
                          std::string_view p_z) {
  f_sommetEcrit = true;
  lignes({"  0", "VERTEX", "  8", p_calque});
  if (f_3d) lignes({"100", "AcDb3dPolylineVertex"});
  lignes({" 10", p_x, " 20", p_y, " 30", p_z});
}

void t_dxfMinimal::finPolyligne() { lignes({"  0", "SEQEND"}); }

std::string t_dxfMinimal::terminer() {
  lignes({"  0", "ENDSEC", "  0", "EOF"});
  std::string entites = std::move(f_texte);
  f_texte.clear();
  lignes({"  0", "SECTION", "  2", "HEADER"});
  if (!f_sommetEcrit) {
    for (const std::string& l : etenduesVidesDxf()) ligne(l);
  }
  lignes({"  0", "ENDSEC"});
  return std::move(f_texte) + entites;
}

void t_dxfMinimal::ligne(std::string_view p_ligne) {
  f_texte += p_ligne;
  f_texte += "\r\n";
}

void t_dxfMinimal::lignes(std::initializer_list<std::string_view> p_lignes) {
  for (const std::string_view l : p_lignes) ligne(l);
}

std::string coordonneeDxf(float p_valeur, int p_decimales) { return formaterReelFixe(p_valeur, p_decimales, 10); }

std::string coordonneeDxfVerifiee(float p_valeur, int p_polyligne, int p_point) {
  if (!std::isfinite(p_valeur)) {
    throw std::invalid_argument("Point " + entierVersChaine(p_point) + " of polyline " + entierVersChaine(p_polyligne) +
                                " is not a finite number: no DXF file written");
  }
  return coordonneeDxf(p_valeur);
}

const std::string& zeroDxf() {
  static const std::string texte = formaterReelScientifiqueDefaut(0.0);
  return texte;
}

const std::vector<std::string>& etenduesVidesDxf() {
  static const std::vector<std::string> lignes = {"  9", "$EXTMIN", " 10", "1e+20",  " 20", "1e+20",  " 30", "1e+20",
                                                  "  9", "$EXTMAX", " 10", "-1e+20", " 20", "-1e+20", " 30", "-1e+20"};
  return lignes;
}
