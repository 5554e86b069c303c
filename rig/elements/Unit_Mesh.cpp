#include "rig/elements/Unit_Mesh.h"

#include "geometry/dxf/qb_dxf2005.h"
#include "geometry/matrices/Transform44.h"
#include "geometry/text/TextTools.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include "platform/files/FileCase.h"

namespace {

// The values of a description line: the text after its first "(", up to
// the ")" that closes it, split at commas and trimmed. No "(": no values.
std::vector<std::string> valeursLigne(const std::string& p_ligne) {
  std::vector<std::string> valeurs;
  const auto debut = p_ligne.find('(');
  if (debut == std::string::npos) return valeurs;
  const auto fin = p_ligne.find(')', debut + 1);
  const std::string_view texte =
      std::string_view(p_ligne).substr(debut + 1, fin == std::string::npos ? std::string::npos : fin - debut - 1);
  std::size_t pos = 0;
  while (pos <= texte.size()) {
    const auto virgule = std::min(texte.find(',', pos), texte.size());
    const std::string_view v = trimmer(texte.substr(pos, virgule - pos));
    if (!v.empty()) valeurs.emplace_back(v);
    pos = virgule + 1;
  }
  return valeurs;
}

// An index or count; a word that is no integer reads 0.
std::int32_t entier(const std::string& p_mot) {
  std::int32_t v = 0;
  const char* debut = p_mot.data();
  if (!p_mot.empty() && p_mot.front() == '+') ++debut;
  std::from_chars(debut, p_mot.data() + p_mot.size(), v);
  return v;
}

float reel(const std::string& p_mot) {
  const auto v = static_cast<float>(texteVersReelOuZero(p_mot));
  return std::isfinite(v) ? v : 0.0f;
}

// "(k, i1, ..., ik)": the k indices, or as many as the line holds.
std::unique_ptr<t_liste_entiers> ligneIndices(const std::vector<std::string>& p_valeurs) {
  auto l = std::make_unique<t_liste_entiers>();
  if (p_valeurs.empty()) return l;
  const std::size_t k = static_cast<std::size_t>(std::max(0, entier(p_valeurs[0])));
  const std::size_t n = std::min(k, p_valeurs.size() - 1);
  for (std::size_t i = 1; i <= n; ++i) l->ajouter(entier(p_valeurs[i]));
  return l;
}

// The first index outside 0 .. p_nbNoeuds - 1 among those a cell keeps.
std::optional<std::int32_t> premierHorsNoeuds(const t_liste_entiers& p_indices, int p_nbNoeuds) {
  const int n = std::min(p_indices.Count(), t_Mesh::kIndicesParMaille);
  for (int i = 0; i < n; ++i) {
    if (p_indices[i] < 0 || p_indices[i] >= p_nbNoeuds) return p_indices[i];
  }
  return std::nullopt;
}

std::string ligneEntiers(const std::vector<std::int32_t>& p_valeurs) {
  std::string s = "(" + entierVersChaine(static_cast<std::int32_t>(p_valeurs.size()));
  for (std::int32_t v : p_valeurs) s += "," + entierVersChaine(v);
  return s + ")/";
}

}  // namespace

// ---------------------------------------------------------------------------
// Record

void t_pMesh::copie(const t_pElt& p_pElt) {
  if (&p_pElt == this) return;
  t_pElt::copie(p_pElt);
  if (const auto* r = dynamic_cast<const t_pMesh*>(&p_pElt)) {
    f_initok = r->f_initok;
    f_NbNoeud = r->f_NbNoeud;
    f_nbMailles = r->f_nbMailles;
    f_nbFacettes = r->f_nbFacettes;
    f_pNoeuds = r->f_pNoeuds;
    f_pMailles = r->f_pMailles;
    f_pFacettes = r->f_pFacettes;
  }
}

std::unique_ptr<t_pElt> t_pMesh::get_copy() const { return std::make_unique<t_pMesh>(*this); }

void t_pMesh::DES_InitFromLigneDescription(std::string& p_ligne) {
  const std::vector<std::string> v = valeursLigne(p_ligne);
  // The closing line ends the description: it is never a node or a row,
  // even when fewer lines came than announced.
  if (v.size() == 1 && majusculesAscii(v[0]) == "END") return;
  if (!f_initok) {
    const auto compte = [&](std::size_t i) { return i < v.size() ? std::max(0, entier(v[i])) : 0; };
    f_NbNoeud = compte(0);
    f_nbMailles = compte(1);
    f_nbFacettes = compte(2);
    f_initok = true;
  } else if (f_pNoeuds.Count() < f_NbNoeud) {
    t_vect3 p;
    for (int c = 0; c < 3; ++c) p[c] = static_cast<std::size_t>(c) < v.size() ? reel(v[c]) : 0.0f;
    f_pNoeuds.ajouter(p);
  } else if (f_pMailles.Count() < f_nbMailles) {
    // The nodes are all read by now: a cell naming another is refused here,
    // so that no user of the cells indexes past the nodes.
    std::unique_ptr<t_liste_entiers> cellule = ligneIndices(v);
    if (const auto hors = premierHorsNoeuds(*cellule, f_pNoeuds.Count())) {
      throw ErreurCompteDES("mesh cell node " + std::to_string(*hors) + " outside the " +
                            std::to_string(f_pNoeuds.Count()) + " nodes");
    }
    f_pMailles.Add(std::move(cellule));
  } else if (f_pFacettes.Count() < f_nbFacettes) {
    f_pFacettes.Add(ligneIndices(v));
  }
}

// Its nodes, cells and facet rows (a row of three nodes or more builds a
// triangle), twice each: every one is a line of the text read and kept
// before it is built, about twice as long as a node or facet of a mesh
// generated from a few numbers takes.
std::int64_t t_pMesh::borneMaillage() const {
  return 2 * (static_cast<std::int64_t>(f_pNoeuds.Count()) + f_pMailles.Count() + f_pFacettes.Count());
}

// ---------------------------------------------------------------------------
// Element

t_Mesh::t_Mesh(std::unique_ptr<t_pMesh> p_pMesh) : t_elementAvecRecord(std::move(p_pMesh)) {
  f_ViderContenuSiInvalidation = false;
  DemarrerDepuisRecord("MESH");

  const t_pMesh& r = record();
  for (const t_vect3& p : r.f_pNoeuds) Allouer_Noeud(p);
  for (int i = 0; i < r.f_pMailles.Count(); ++i) {
    const t_liste_entiers& idx = r.f_pMailles.GET_liste(i);
    if (premierHorsNoeuds(idx, r.f_pNoeuds.Count())) {
      throw std::invalid_argument("A mesh cell names a node the mesh does not have");
    }
    const auto n = std::min(idx.Count(), kIndicesParMaille);
    Allouer_maille(std::vector<std::int32_t>(idx.begin(), idx.begin() + n));
  }
  for (int i = 0; i < r.f_pFacettes.Count(); ++i) {
    const t_liste_entiers& idx = r.f_pFacettes.GET_liste(i);
    if (idx.Count() > 2) faireFacette(idx[0], idx[1], idx[2], {}, false);
  }
  f_maillage_Ok = true;
}

std::unique_ptr<t_element3D> t_Mesh::get_copy() const { return std::make_unique<t_Mesh>(*this); }

void t_Mesh::CalculerMaillage() { f_maillage_Ok = true; }

std::unique_ptr<t_polygone_3d> t_Mesh::GetPolyNoeuds() {
  auto poly = std::make_unique<t_polygone_3d>();
  for (const t_vect3& p : get_Noeuds()) poly->ajouter(p);
  return poly;
}

void t_Mesh::Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& /*p_destPath*/) {
  const t_pMesh& r = record();
  p_StringList.emplace_back("[MESH");
  t_3dFilaire::Ecrire_DansStringList(p_StringList, "");
  lignesPlacement(r, p_StringList);
  p_StringList.push_back(texteDistorsion(r));
  const t_liste_vect3& noeuds = get_Noeuds();
  const t_Mat_entiers& mailles = get_Mailles();
  const t_Mat_entiers& facettes = get_facettes();
  p_StringList.push_back("description=(" + entierVersChaine(noeuds.Count()) + "," +
                         entierVersChaine(mailles.Count()) + "," + entierVersChaine(facettes.Count()) + ")/");
  for (const t_vect3& p : noeuds) {
    p_StringList.push_back("(" + reelVersChaine(p.x) + "," + reelVersChaine(p.y) + "," + reelVersChaine(p.z) + ")/");
  }
  for (int i = 0; i < mailles.Count(); ++i) {
    const t_liste_entiers& m = mailles.GET_liste(i);
    p_StringList.push_back(ligneEntiers({m.begin(), m.end()}));
  }
  // A facet row holds (normal, node) pairs: only the nodes are written.
  for (int i = 0; i < facettes.Count(); ++i) {
    const t_liste_entiers& f = facettes.GET_liste(i);
    std::vector<std::int32_t> sommets;
    for (int j = 1; j < f.Count(); j += 2) sommets.push_back(f[j]);
    p_StringList.push_back(ligneEntiers(sommets));
  }
  p_StringList.emplace_back("(end)");
  p_StringList.emplace_back("]");
}

// ---------------------------------------------------------------------------
// DXF mesh

namespace {

namespace fs = std::filesystem;

// The DXF file of the element, or empty: the name is a file of the folder,
// never a way out of it.
fs::path fichierDXF(const std::string& p_nom, const std::string& p_chemin) {
  if (p_nom.empty() || p_nom.find('/') != std::string::npos || p_nom.find('\\') != std::string::npos) return {};
  const std::string racine = fs::path(p_nom).replace_extension().string() + ".dxf";
  const fs::path dansDossier = FichierDansDossier(p_chemin, racine);
  if (!dansDossier.empty()) return dansDossier;
  return FichierDansDossier("/", racine);
}

}  // namespace

void t_pDXFMesh::copie(const t_pElt& p_pElt) {
  if (&p_pElt == this) return;
  t_pElt::copie(p_pElt);
  if (const auto* r = dynamic_cast<const t_pDXFMesh*>(&p_pElt)) chemin = r->chemin;
}

std::unique_ptr<t_pElt> t_pDXFMesh::get_copy() const { return std::make_unique<t_pDXFMesh>(*this); }

t_DXFMesh::t_DXFMesh(std::unique_ptr<t_pDXFMesh> p_pDXFMesh) : t_elementAvecRecord(std::move(p_pDXFMesh)) {
  DemarrerDepuisRecord("DXFMESH");
}

std::unique_ptr<t_element3D> t_DXFMesh::get_copy() const { return std::make_unique<t_DXFMesh>(*this); }

void t_DXFMesh::Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& /*p_destPath*/) {
  const t_pDXFMesh& r = record();
  p_StringList.emplace_back("[DXFMESH");
  t_3dFilaire::Ecrire_DansStringList(p_StringList, "");
  p_StringList.push_back("chemin=" + r.chemin);
  lignesPlacement(r, p_StringList);
  lignesDossier(r, p_StringList);
  p_StringList.push_back(texteDistorsion(r));
  p_StringList.emplace_back("]");
}

void t_DXFMesh::CalculerMaillage() {
  invalider();
  f_maillage_Ok = true;
  const fs::path fichier = fichierDXF(record().nom, record().chemin);
  if (fichier.empty()) return;
  t_fichierDxf2005 dxf;
  if (!dxf.LireDXFFromFile(fichier)) return;
  t_liste_polygone_3d polylignes;
  t_liste_CoulRGB couleursPoly;
  t_liste_facette faces;
  t_liste_CoulRGB couleursFaces;
  t_liste_Boolean estMaillage;
  if (!dxf.ExtraireListePolyLines3DEtListeFacettes(polylignes, couleursPoly, faces, couleursFaces, &estMaillage)) {
    return;
  }
  std::int32_t suivant = 0;
  for (int i = 0; i < polylignes.Count(); ++i) {
    const t_polygone_3d& poly = polylignes.GET_element(i);
    std::vector<std::int32_t> maille;
    for (const t_vect3& p : poly) {
      if (maille.size() < static_cast<std::size_t>(kIndicesParPolyligne)) maille.push_back(suivant);
      Allouer_Noeud(p);
      ++suivant;
    }
    // A polyface's points are face vertices, not a line.
    const bool sommetsDeFaces = i < estMaillage.Count() && estMaillage.GET_element(i);
    if (!sommetsDeFaces) Allouer_maille(maille);
  }
  for (int i = 0; i < faces.Count(); ++i) {
    t_facette f;
    faces.GET_element(i, f);
    const t_coulRGB c = i < couleursFaces.Count() ? couleursFaces.GET_element(i) : couleur();
    faireFacette(f.id1, f.id2, f.id3, c, true);
    faireFacette(f.id3, f.id4, f.id1, c, true);
  }
  f_maillage_Ok = true;
}
