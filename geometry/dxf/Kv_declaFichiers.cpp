// The files of the value lists: the real list's text, the point lists' XYZ
// lines and minimal DXF polylines.

#include "geometry/vectors/Kv_decla.h"

#include "geometry/dxf/kv_dxfMinimal.h"
#include "geometry/text/TextTools.h"
#include "platform/files/SafeSave.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::string texteFixe(float v, int decimales, int largeur = 0) {
  return formaterReelFixe(v, decimales, largeur);
}

// Files made here go to other programs: a NaN or infinite coordinate would
// make them unreadable, so it is refused before anything is written.
void verifierFini(float v, int indice) {
  if (!std::isfinite(v)) {
    throw std::invalid_argument("Value " + std::to_string(indice) + " of the list is not a finite number");
  }
}

// Text of the minimal DXF polyline. Each point is its three coordinate
// texts. The caller asked for this one polyline: without points it would
// be a file that holds nothing, so it is refused instead.
std::string texteDxf(const std::vector<std::array<std::string, 3>>& points, bool en3d) {
  if (points.empty()) throw std::invalid_argument("The list has no points to write: no DXF file written");
  t_dxfMinimal dxf(en3d);
  dxf.debutPolyligne("test");
  for (const auto& p : points) dxf.sommet("test", p[0], p[1], p[2]);
  dxf.finPolyligne();
  return dxf.terminer();
}

std::string texteCoordDxf(float v, bool highAccuracy) { return coordonneeDxf(v, highAccuracy ? 12 : 6); }

}  // namespace

void t_liste_reels::Editer(const std::filesystem::path& p_NomFic) const {
  std::string texte;
  for (int i = 0; i < Count(); ++i) {
    verifierFini(items_[i], i);
    texte += texteFixe(items_[i], 4, 9);
    texte += "    ";
  }
  std::filesystem::path fichier = p_NomFic;
  fichier += ".TXT";
  saveFileSafely(fichier, texte);
}

void t_liste_vect2::EcrireDansFichierDXF(const std::filesystem::path& p_nomFichier, bool p_highAccuracy) const {
  std::vector<std::array<std::string, 3>> points;
  points.reserve(items_.size());
  for (int i = 0; i < Count(); ++i) {
    verifierFini(items_[i].x, i);
    verifierFini(items_[i].y, i);
    points.push_back({texteCoordDxf(items_[i].x, p_highAccuracy), texteCoordDxf(items_[i].y, p_highAccuracy), zeroDxf()});
  }
  saveFileSafely(p_nomFichier, texteDxf(points, false));
}

void t_liste_vect2::AddToXYZStringList(std::vector<std::string>& p_strings) const {
  std::vector<std::string> lignes;
  lignes.reserve(items_.size() + 1);
  for (int i = 0; i < Count(); ++i) {
    verifierFini(items_[i].x, i);
    verifierFini(items_[i].y, i);
    lignes.push_back(texteFixe(items_[i].x, 8) + '\t' + texteFixe(items_[i].y, 8) + "\t0.0");
  }
  lignes.emplace_back();
  p_strings.insert(p_strings.end(), lignes.begin(), lignes.end());
}

void t_liste_vect2::SaveToXYZFile(const std::filesystem::path& p_filename) const {
  std::vector<std::string> lignes;
  AddToXYZStringList(lignes);
  saveFileSafely(p_filename, texteLignesCRLF(lignes));
}

void t_liste_vect3::EcrireDansFichierDXF(const std::filesystem::path& p_nomFichier, int p_mode,
                                         bool p_highAccuracy) const {
  if (p_mode >= 0) {
    CreerListe2d(p_mode).EcrireDansFichierDXF(p_nomFichier, p_highAccuracy);
    return;
  }
  std::vector<std::array<std::string, 3>> points;
  points.reserve(items_.size());
  for (int i = 0; i < Count(); ++i) {
    const t_vect3& p = items_[i];
    verifierFini(p.x, i);
    verifierFini(p.y, i);
    verifierFini(p.z, i);
    points.push_back({texteCoordDxf(p.x, p_highAccuracy), texteCoordDxf(p.y, p_highAccuracy),
                      texteCoordDxf(p.z, p_highAccuracy)});
  }
  saveFileSafely(p_nomFichier, texteDxf(points, true));
}

void t_liste_vect3::AddToXYZStringList(std::vector<std::string>& p_strings) const {
  std::vector<std::string> lignes;
  lignes.reserve(items_.size() + 1);
  for (int i = 0; i < Count(); ++i) {
    const t_vect3& p = items_[i];
    verifierFini(p.x, i);
    verifierFini(p.y, i);
    verifierFini(p.z, i);
    lignes.push_back(texteFixe(p.x, 8) + '\t' + texteFixe(p.y, 8) + '\t' + texteFixe(p.z, 8));
  }
  lignes.emplace_back();
  p_strings.insert(p_strings.end(), lignes.begin(), lignes.end());
}

void t_liste_vect3::SaveToXYZFile(const std::filesystem::path& p_filename) const {
  std::vector<std::string> lignes;
  AddToXYZStringList(lignes);
  saveFileSafely(p_filename, texteLignesCRLF(lignes));
}
