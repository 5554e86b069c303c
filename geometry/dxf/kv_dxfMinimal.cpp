#include "geometry/dxf/kv_dxfMinimal.h"

#include "platform/files/Codepage.h"
#include "platform/files/TextCase.h"
#include "geometry/text/TextTools.h"

#include <algorithm>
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
  const std::string_view textes[3] = {p_x, p_y, p_z};
  for (int k = 0; k < 3; ++k) {
    const auto v = static_cast<float>(texteVersReelOuZero(trimmer(textes[k])));
    f_min[k] = f_sommetEcrit ? std::min(f_min[k], v) : v;
    f_max[k] = f_sommetEcrit ? std::max(f_max[k], v) : v;
  }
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
  for (const std::string& l : versionEtPageDxf()) ligne(l);
  if (!f_sommetEcrit) {
    for (const std::string& l : etenduesVidesDxf()) ligne(l);
  } else {
    lignes({"  9", "$EXTMIN", " 10", coordonneeDxf(f_min[0]), " 20", coordonneeDxf(f_min[1]), " 30",
            coordonneeDxf(f_min[2])});
    lignes({"  9", "$EXTMAX", " 10", coordonneeDxf(f_max[0]), " 20", coordonneeDxf(f_max[1]), " 30",
            coordonneeDxf(f_max[2])});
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

std::vector<std::string> versionEtPageDxf(std::string_view p_page) {
  return {"  9", "$ACADVER", "  1", "AC1009", "  9", "$DWGCODEPAGE", "  3", std::string(p_page)};
}

std::string nomTableDxf(std::string_view p_nom, std::string_view p_parDefaut, const char* p_pageIconv) {
  std::string r(p_nom);
  for (char& c : r) {
    if (static_cast<unsigned char>(c) < ' ' || c == 0x7F ||
        std::string_view("<>/\\\":;?*|=`").find(c) != std::string_view::npos) {
      c = '_';
    }
  }
  if (p_pageIconv != nullptr) {
    const auto souligne = [](char32_t) { return std::string("_"); };
    r = codepageToUtf8(utf8ToCodepage(r, p_pageIconv, souligne), p_pageIconv).value_or(r);
  }
  const auto debut = r.find_first_not_of(' ');
  if (debut == std::string::npos) return std::string(p_parDefaut);
  return r.substr(debut, r.find_last_not_of(' ') - debut + 1);
}

t_nomsUniquesDxf::t_nomsUniquesDxf(std::initializer_list<std::string_view> p_reserves) {
  for (const std::string_view n : p_reserves) f_pris.insert(caseFoldedKey(n));
}

std::string t_nomsUniquesDxf::unique(const std::string& p_nom) {
  std::string nom = p_nom;
  for (int n = 2; f_pris.contains(caseFoldedKey(nom)); ++n) nom = p_nom + "_" + entierVersChaine(n);
  f_pris.insert(caseFoldedKey(nom));
  return nom;
}

// "\U+XXXX" of each UTF-16 unit of a character the file's code page lacks.
std::string echappementDxf(char32_t c) {
  const auto unite = [](char32_t u) {
    static constexpr char kHexa[] = "0123456789ABCDEF";
    std::string e = "\\U+";
    for (int decalage = 12; decalage >= 0; decalage -= 4) e += kHexa[(u >> decalage) & 0xF];
    return e;
  };
  if (c < 0x10000) return unite(c);
  const char32_t v = c - 0x10000;
  return unite(0xD800 + (v >> 10)) + unite(0xDC00 + (v & 0x3FF));
}

std::string texteDxf1252(std::string_view p_texte) {
  std::string r(p_texte);
  for (char& c : r) {
    if (static_cast<unsigned char>(c) < ' ' || c == 0x7F) c = ' ';
  }
  return utf8ToCodepage(r, "WINDOWS-1252", echappementDxf);
}
