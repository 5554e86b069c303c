/*
 * Builds the DXF text of polylines in memory and supplies the coordinate, header, name and text
 * helpers that go with it. A caller opens a polyline with debutPolyligne, adds its points with
 * sommet, closes it with finPolyligne, and calls terminer once at the end. Each vertex also widens
 * the extents, so the header is composed last and then placed ahead of the entities.
 */
#include "geometry/dxf/kv_dxfMinimal.h"

#include "platform/files/Codepage.h"
#include "platform/files/TextCase.h"
#include "geometry/text/TextTools.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

// The buffer starts with the entities section because the header states extents that are not known
// yet; terminer adds it.
t_dxfMinimal::t_dxfMinimal(bool p_3d) : f_3d(p_3d) { lignes({"  0", "SECTION", "  2", "ENTITIES"}); }

void t_dxfMinimal::debutPolyligne(std::string_view p_calque, std::initializer_list<std::string_view> p_groupes) {
  // The head waits for the first vertex: readers refuse a POLYLINE without
  // VERTEX (ezdxf drops it in its audit, our reader refuses the file).
  f_tete.clear();
  f_sommets = false;
  ajouter(f_tete, {"  0", "POLYLINE", "  8", p_calque});
  if (f_3d) ajouter(f_tete, {"100", "AcDb3dPolyline"});
  ajouter(f_tete, {" 66", "     1", " 10", "0.0", " 20", "0.0", " 30", "0.0"});
  ajouter(f_tete, p_groupes);
  ajouter(f_tete, {" 70", f_3d ? "     8" : "     0"});
}

void t_dxfMinimal::sommet(std::string_view p_calque, std::string_view p_x, std::string_view p_y,
                          std::string_view p_z) {
  // coordonneeDxf pads its texts to 10 characters, so they are trimmed before being read as
  // numbers for the extents; the file gets them unchanged.
  const auto v = [](std::string_view t) { return texteVersReelOuZero(trimmer(t)); };
  f_etendue.inclure(v(p_x), v(p_y), v(p_z));
  // The first vertex releases the pending head; for later ones f_tete is empty and this adds
  // nothing.
  f_texte += f_tete;
  f_tete.clear();
  f_sommets = true;
  lignes({"  0", "VERTEX", "  8", p_calque});
  if (f_3d) lignes({"100", "AcDb3dPolylineVertex"});
  lignes({" 10", p_x, " 20", p_y, " 30", p_z});
}

void t_dxfMinimal::finPolyligne() {
  if (f_sommets) lignes({"  0", "SEQEND"});
  f_tete.clear();
  f_sommets = false;
}

std::string t_dxfMinimal::terminer() {
  lignes({"  0", "ENDSEC", "  0", "EOF"});
  // ligne and lignes write to f_texte, so the entities are set aside and the same member collects
  // the header. It is cleared first because a moved-from string has unspecified content.
  std::string entites = std::move(f_texte);
  f_texte.clear();
  lignes({"  0", "SECTION", "  2", "HEADER"});
  for (const std::string& l : versionEtPageDxf()) ligne(l);
  for (const std::string& l : lignesEtendueDxf(f_etendue)) ligne(l);
  lignes({"  0", "ENDSEC"});
  return std::move(f_texte) + entites;
}

void t_dxfMinimal::ajouter(std::string& p_texte, std::initializer_list<std::string_view> p_lignes) {
  for (const std::string_view l : p_lignes) {
    p_texte += l;
    p_texte += "\r\n";
  }
}

void t_dxfMinimal::ligne(std::string_view p_ligne) { ajouter(f_texte, {p_ligne}); }

void t_dxfMinimal::lignes(std::initializer_list<std::string_view> p_lignes) { ajouter(f_texte, p_lignes); }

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

void t_etendueDxf::inclure(double x, double y, double z) {
  const std::array<double, 3> p{x, y, z};
  for (int k = 0; k < 3; ++k) {
    min[k] = vide ? p[k] : std::min(min[k], p[k]);
    max[k] = vide ? p[k] : std::max(max[k], p[k]);
  }
  vide = false;
}

t_etendueDxf etendueDxfLisible(const t_etendueDxf& p_dessin) {
  if (p_dessin.vide) return {};
  t_etendueDxf e = p_dessin;
  double taille = 0, plusGrandePortee = 0;
  for (int k = 0; k < 3; ++k) {
    taille = std::max({taille, std::fabs(e.min[k]), std::fabs(e.max[k])});
    plusGrandePortee = std::max(plusGrandePortee, e.max[k] - e.min[k]);
  }
  // The floor of 1 keeps the threshold at 1e-6 or more for tiny drawings. An upright drawing with
  // x 0..10, y 0..0 and z 0..4 has a threshold of 1e-5 and a half-width of 10 / 4 = 2.5, so y
  // becomes -2.5..2.5, half the span of x.
  const double seuil = 1e-6 * std::max(taille, 1.0);
  const double demiLargeur = plusGrandePortee > seuil ? plusGrandePortee / 4 : 0.5;
  // x and y only: LibreOffice Draw frames the drawing in the xy plane and
  // refuses one without span there ("could not be loaded"), but opens a
  // drawing flat in z, R12 and 2005 alike; ezdxf takes any extents. A 2D
  // drawing keeps its z extents at its own height.
  for (int k = 0; k < 2; ++k) {
    if (e.max[k] - e.min[k] > seuil) continue;
    const double milieu = (e.min[k] + e.max[k]) / 2;
    e.min[k] = milieu - demiLargeur;
    e.max[k] = milieu + demiLargeur;
  }
  return e;
}

std::vector<std::string> lignesEtendueDxf(const t_etendueDxf& p_dessin, bool p_avecZ) {
  const t_etendueDxf e = etendueDxfLisible(p_dessin);
  std::vector<std::string> l;
  for (const auto& [nom, coin] : {std::pair{"$EXTMIN", e.min}, std::pair{"$EXTMAX", e.max}}) {
    l.insert(l.end(), {"  9", nom, " 10", formaterReelFixe(coin[0], 6, 10), " 20", formaterReelFixe(coin[1], 6, 10)});
    if (p_avecZ) l.insert(l.end(), {" 30", formaterReelFixe(coin[2], 6, 10)});
  }
  return l;
}

std::vector<std::string> versionEtPageDxf(std::string_view p_page) {
  return {"  9", "$ACADVER", "  1", "AC1009", "  9", "$DWGCODEPAGE", "  3", std::string(p_page)};
}

std::string nomTableDxf(std::string_view p_nom, std::string_view p_parDefaut, const char* p_pageIconv) {
  // Encoded first: the encoding turns a byte that is not UTF-8 into "?",
  // which the rule below must still see.
  const char* page = p_pageIconv != nullptr ? p_pageIconv : "UTF-8";
  const auto souligne = [](char32_t) { return std::string("_"); };
  // Letters the page lacks become underscores on the way out, and the way back restores UTF-8 for
  // the checks below; if decoding fails, the name is kept as given.
  std::string r = codepageToUtf8(utf8ToCodepage(p_nom, page, souligne), page).value_or(std::string(p_nom));
  // The replaced characters are ASCII, and UTF-8 builds longer characters from bytes of 0x80 and
  // above, so accented letters stay whole. The unsigned cast keeps those bytes from comparing as
  // negative.
  for (char& c : r) {
    if (static_cast<unsigned char>(c) < ' ' || c == 0x7F ||
        std::string_view("<>/\\\":;?*|=`").find(c) != std::string_view::npos) {
      c = '_';
    }
  }
  const auto debut = r.find_first_not_of(' ');
  // The default serves names that are empty or all blanks; a name of three asterisks becomes three
  // underscores and is kept.
  if (debut == std::string::npos) return std::string(p_parDefaut);
  return r.substr(debut, r.find_last_not_of(' ') - debut + 1);
}

t_nomsUniquesDxf::t_nomsUniquesDxf(std::initializer_list<std::string_view> p_reserves) {
  for (const std::string_view n : p_reserves) f_pris.insert(caseFoldedKey(n));
}

t_nomsUniquesDxf t_nomsUniquesDxf::pourBlocs(std::initializer_list<std::string_view> p_reserves) {
  t_nomsUniquesDxf noms(p_reserves);
  for (const std::string_view n : {"$MODEL_SPACE", "$PAPER_SPACE"}) noms.f_pris.insert(caseFoldedKey(n));
  return noms;
}

std::string t_nomsUniquesDxf::unique(const std::string& p_nom) {
  std::string nom = p_nom;
  // The suffix goes on the name asked for, not on the last attempt, and each attempt is checked
  // too: after "A" and "a_2" are given, another "A" tries "A_2", finds it taken and comes back as
  // "A_3".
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
  // Above 0xFFFF the character takes a surrogate pair, hence two escapes: for 0x1F600, v is
  // 0xF600, its upper bits give 0xD83D and its lower ten bits 0xDE00.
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
