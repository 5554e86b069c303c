// Files of polyline lists: XYZ point files and the minimal DXF file.

#include "geometry/polylists/kv_polygonesListes.h"

#include "geometry/text/TextTools.h"
#include "geometry/dxf/kv_dxfMinimal.h"
#include "geometry/dxf/qb_dxf2005.h"
#include "platform/files/SafeSave.h"

#include <array>
#include <cassert>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace {

// The XYZ lines of a 2D list: each polyline's point lines, its ending empty
// line and one more.
std::vector<std::string> lignesXYZ(const t_liste_polygone_2d& p_liste) {
  std::vector<std::string> lignes;
  for (int i = 0; i < p_liste.Count(); ++i) {
    p_liste.GET_element(i).AddToXYZStringList(lignes);
    lignes.emplace_back();
  }
  return lignes;
}

// ---- Minimal DXF

std::array<std::string, 3> textesSommet(const t_vect2& p, int i, int k) {
  // A plane point has no z, so the constant zero text stands in for it. The two overloads let
  // ecrireDxfMinimal serve both kinds of list, and both refuse a coordinate that is not finite.
  return {coordonneeDxfVerifiee(p.x, i, k), coordonneeDxfVerifiee(p.y, i, k), zeroDxf()};
}

std::array<std::string, 3> textesSommet(const t_vect3& p, int i, int k) {
  return {coordonneeDxfVerifiee(p.x, i, k), coordonneeDxfVerifiee(p.y, i, k), coordonneeDxfVerifiee(p.z, i, k)};
}

// The whole text is built before saveFileSafely is called, so a coordinate refused by textesSommet
// throws out of here before the target file is touched.
template <class Liste>
void ecrireDxfMinimal(const Liste& p_liste, bool p_3d, const std::filesystem::path& p_nomFichier) {
  t_dxfMinimal dxf(p_3d);
  for (int i = 0; i < p_liste.Count(); ++i) {
    const auto& poly = p_liste.GET_element(i);
    // The head gets a layer numbered by list position (test0, test1, ...) while the vertices share
    // the layer "test". An empty polyline still uses up its number, though the builder leaves it
    // out of the file.
    dxf.debutPolyligne("test" + entierVersChaine(i));
    for (int k = 0; k < poly.Count(); ++k) {
      const auto textes = textesSommet(poly[k], i, k);
      dxf.sommet("test", textes[0], textes[1], textes[2]);
    }
    dxf.finPolyligne();
  }
  saveFileSafely(p_nomFichier, dxf.terminer());
}

// ---- XYZ reading

// Field p_rang (from 0) of the line cut at tabs; empty past the last.
std::string_view champ(std::string_view ligne, int p_rang) {
  // Each turn drops one field and its tab: for rank 1 of "1", "2", "3" separated by tabs, "1" goes
  // and the text up to the next tab is "2". An empty field between two tabs gives the same result
  // as a missing one.
  for (int r = 0; r < p_rang; ++r) {
    const auto tab = ligne.find('\t');
    if (tab == std::string_view::npos) return {};
    ligne.remove_prefix(tab + 1);
  }
  return ligne.substr(0, ligne.find('\t'));
}

// The coordinate, or a description of why the field is refused.
bool lireCoordonnee(std::string_view p_champ, const char* p_nom, float& p_valeur, std::string& p_pourquoi) {
  if (p_champ.empty()) {
    p_pourquoi = std::string("no ") + p_nom + " value";
    return false;
  }
  int err = 0;
  const double v = chaineVersReel(p_champ, err, 0.0);
  // The negated comparison also refuses NaN, which fails every ordering test. The bound is that of
  // float, since narrowing a larger double such as 1e39 would be undefined.
  if (err != 0 || !(std::fabs(v) <= std::numeric_limits<float>::max())) {
    p_pourquoi = std::string(p_nom) + " value \"" + std::string(p_champ) + "\" is not a number within range";
    return false;
  }
  p_valeur = static_cast<float>(v);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// 2D list

void t_liste_polygone_2d::SaveToXYZFile(const std::filesystem::path& p_filename) const {
  saveFileSafely(p_filename, texteLignesCRLF(lignesXYZ(*this)));
}

void t_liste_polygone_2d::SaveToStringList(std::vector<std::string>& p_stringlist, std::string_view) const {
  std::vector<std::string> lignes = {"#Nb element", entierVersChaine(Count())};
  const std::vector<std::string> points = lignesXYZ(*this);
  lignes.insert(lignes.end(), points.begin(), points.end());
  p_stringlist.insert(p_stringlist.end(), lignes.begin(), lignes.end());
}

t_lectureXYZ t_liste_polygone_2d::LoadFromXYZFile(const std::filesystem::path& p_filename) {
  std::error_code ec;
  std::ifstream fichier(p_filename, std::ios::binary);
  // On some platforms a directory opens as a stream without error, hence the separate test.
  if (!fichier || std::filesystem::is_directory(p_filename, ec)) throw std::runtime_error("Cannot open file \"" + p_filename.string() + "\"");
  const std::string octets{std::istreambuf_iterator<char>(fichier), std::istreambuf_iterator<char>()};
  if (fichier.bad()) throw std::runtime_error("Cannot read file \"" + p_filename.string() + "\"");
  return LoadFromXYZ(octets);
}

// Polylines are gathered in lus and join the list after the last line has passed, so a refused
// line leaves the list as it was. Fields past the second are ignored.
t_lectureXYZ t_liste_polygone_2d::LoadFromXYZ(std::string_view p_octets) {
  const std::vector<std::string> lignes = decouperLignes(decoderTexte(p_octets));
  std::vector<std::unique_ptr<t_polygone_2d>> lus;
  t_polygone_2d* courant = nullptr;
  for (std::size_t n = 0; n < lignes.size(); ++n) {
    const std::string_view ligne = trimmer(lignes[n]);
    // An empty line just ends the current polyline; the next one is created by its first point.
    // Several empty lines in a row therefore separate two polylines without making empty ones
    // between them.
    if (ligne.empty()) {
      courant = nullptr;
      continue;
    }
    t_vect2 point;
    std::string pourquoi;
    if (!lireCoordonnee(champ(ligne, 0), "x", point.x, pourquoi) ||
        !lireCoordonnee(champ(ligne, 1), "y", point.y, pourquoi)) {
      const int numero = static_cast<int>(n + 1);
      return t_lectureXYZ{{false, numero, "Line " + entierVersChaine(numero) + " of the XYZ file: " + pourquoi}, 0};
    }
    if (courant == nullptr) {
      lus.push_back(std::make_unique<t_polygone_2d>());
      courant = lus.back().get();
    }
    courant->Ajouter(point);
  }
  for (auto& p : lus) Ajouter(std::move(p));
  // Moving the pointers out left lus with its size, so it still counts the polylines added.
  return t_lectureXYZ{{}, static_cast<int>(lus.size())};
}

void t_liste_polygone_2d::EcrireDansFichierDXF(const std::filesystem::path& p_nomFichier) const {
  ecrireDxfMinimal(*this, false, p_nomFichier);
}

// ---------------------------------------------------------------------------
// 3D list

void t_liste_polygone_3d::SaveToXYZFile(const std::filesystem::path& p_filename) const {
  // Unlike lignesXYZ for the 2D list, no extra empty line is added after each polyline.
  std::vector<std::string> lignes;
  for (int i = 0; i < Count(); ++i) GET_element(i).AddToXYZStringList(lignes);
  saveFileSafely(p_filename, texteLignesCRLF(lignes));
}

void t_liste_polygone_3d::EcrireDansFichierDXF(const std::filesystem::path& p_nomFichier) const {
  ecrireDxfMinimal(*this, true, p_nomFichier);
}

void t_liste_polygone_3d::SaveToDXFFile(const std::filesystem::path& p_filename) const {
  t_fichierDxf2005 document;
  // Entry 0 is the default block that the document's constructor creates; its holder instance
  // keeps ownership, so this pointer is good as long as the document lives.
  t_blocDxf2005* espaceObjet = document.listeBloc().GET_element(0).bloc();
  assert(espaceObjet != nullptr);
  for (int i = 0; i < Count(); ++i) {
    auto entite = std::make_unique<t_elementDxf2005>();
    entite->Setfonction(t_fonction2005::F_POLYLINE2005);
    entite->Setlayer("0");
    // The entity gets a point list of its own, built from the polyline, so the document owns what
    // it writes and this list stays unchanged.
    entite->SetlistePoint(std::make_unique<t_liste_vect3>(GET_element(i)));
    espaceObjet->ajouter(std::move(entite));
  }
  document.SaveToDXFFile(p_filename);
}
