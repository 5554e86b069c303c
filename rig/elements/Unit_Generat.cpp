/*
 * Builds a surface by standing section outlines along a generatrix polyline. The record keeps
 * section names and scales in two lists paired by index. CalculerMaillage makes the generatrix the
 * first cell, places each outline in the frame repereSection derives from three successive points,
 * and joins neighbours with strips. The distortion is applied last, to all nodes at once.
 */
#include "rig/elements/Unit_Generat.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// A point file of the folder, else of the file-system root.
fs::path fichierPoints(const std::string& p_chemin, const std::string& p_nom) {
  const fs::path dansDossier = FichierDansDossier(p_chemin, p_nom + ".3DP");
  return dansDossier.empty() ? FichierDansDossier("/", p_nom + ".3DP") : dansDossier;
}

// The frame of a section at b, from the generatrix points a, b, c: N the
// binormal, W the bend direction towards the outside of the turn.
void repereSection(const t_vect3& a, const t_vect3& b, const t_vect3& c, t_vect3& N, t_vect3& W) {
  // For a = (0, 0, 0), b = (1, 0, 0), c = (1, 1, 0) the path turns left: W is (0.707, -0.707, 0)
  // and N is (0, 0, 1).
  const t_vect3 U1 = unitaire(difference3d(a, b));
  const t_vect3 U2 = unitaire(difference3d(b, c));
  W = difference3d(U2, U1);
  // Three points in line have no bend direction, so a fixed frame is used. The negated test also
  // catches a NaN length.
  if (!(normeVect3(W) >= 0.00001f)) {
    W = {0, 1, 0};
    N = {0, 0, 1};
    return;
  }
  W = unitaire(W);
  N = unitaire(produitVectoriel3d(U1, U2));
  if (!fini(N)) N = {0, 0, 1};
  // For a bend in the XY plane this is a half turn of the section in its own plane: W (-0.6, -0.8,
  // 0) becomes (0.6, 0.8, 0) and N changes sign with it.
  if (W.x < 0 && W.y < 0) {
    W.x = -W.x;
    W.y = -W.y;
    N = multScalaire3d(N, -1.0f);
  }
}

}  // namespace

void t_pGenerat::copie(const t_pElt& p_pElt) {
  if (&p_pElt == this) return;
  t_pElt::copie(p_pElt);
  if (const auto* r = dynamic_cast<const t_pGenerat*>(&p_pElt)) {
    f_listeRefSections = r->f_listeRefSections;
    f_listeEchelles = r->f_listeEchelles;
    chemin = r->chemin;
  }
}

std::unique_ptr<t_pElt> t_pGenerat::get_copy() const { return std::make_unique<t_pGenerat>(*this); }

bool t_pGenerat::LireParamValueFromLigneFichierDES(t_parametre p_param, std::string& p_ligne, bool& p_suiteSaisie) {
  if (t_pElt::LireParamValueFromLigneFichierDES(p_param, p_ligne, p_suiteSaisie)) return true;
  if (p_param != t_parametre::pa_sections) return false;
  lireGroupesParentheses(p_ligne, p_suiteSaisie, [&](t_ligneLue& groupe) {
    // Both lists grow together, one entry per group, and continued lines append: "(rib, 2)(tip,
    // 1)" adds RIB, TIP and 2, 1.
    f_listeRefSections.push_back(majusculesAscii(extraireJeton(groupe)));
    f_listeEchelles.push_back(lireReelApresEgalOuZero(groupe));
  });
  return true;
}

// The generatrix and each section it has room for, two facets a segment
// between neighbouring sections.
std::int64_t t_pGenerat::borneMaillage() const {
  constexpr auto kPoints = static_cast<std::int64_t>(t_Generat::kPointsParFichier);
  const auto sections = static_cast<std::int64_t>(
      std::min({f_listeRefSections.size(), f_listeEchelles.size(), t_Generat::kPointsParFichier - 2}));
  // Three sections give 500 * 4 nodes and 2 * 499 * 2 facets, 3996 in all. The max keeps the facet
  // term at zero when there is no section.
  return kPoints * (1 + sections) + 2 * (kPoints - 1) * std::max<std::int64_t>(sections - 1, 0);
}

t_Generat::t_Generat(std::unique_ptr<t_pGenerat> p_pGenerat) : t_elementAvecRecord(std::move(p_pGenerat)) {
  DemarrerDepuisRecord("GENERAT");
}

std::unique_ptr<t_element3D> t_Generat::get_copy() const { return std::make_unique<t_Generat>(*this); }

void t_Generat::Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& /*p_destPath*/) {
  const t_pGenerat& r = record();
  p_StringList.emplace_back("[GENERAT");
  t_3dFilaire::Ecrire_DansStringList(p_StringList, "");
  p_StringList.push_back("chemin=" + r.chemin);
  lignesPlacement(r, p_StringList);
  if (!r.f_listeRefSections.empty()) {
    std::string l = "sections=";
    for (std::size_t i = 0; i < r.f_listeRefSections.size(); ++i) {
      // The lists are public and may differ in length; a name without a scale is written with 0.
      const float echelle = i < r.f_listeEchelles.size() ? r.f_listeEchelles[i] : 0.0f;
      l += "(" + r.f_listeRefSections[i] + ", " + reelVersChaine(echelle) + ")";
    }
    p_StringList.push_back(l);
  }
  lignesDossier(r, p_StringList);
  p_StringList.push_back(texteDistorsion(r));
  p_StringList.emplace_back("]");
}

void t_Generat::CalculerMaillage() {
  invalider();
  // Set ahead of the early returns, so a missing file leaves an empty mesh that counts as built.
  f_maillage_Ok = true;
  const t_pGenerat& r = record();
  const std::string& nom = r.nom;
  if (nom.find('/') != std::string::npos || nom.find('\\') != std::string::npos) return;
  // Only the last extension is dropped: "a.b.c" looks for "a.b.3DP".
  const std::size_t point = nom.rfind('.');
  const fs::path fichier = fichierPoints(r.chemin, point == std::string::npos ? nom : nom.substr(0, point));
  if (fichier.empty()) return;
  const std::vector<t_vect3> g = LirePoints3DP(fichier, kPointsParFichier);
  std::vector<std::int32_t> cellule;
  for (const t_vect3& p : g) {
    // The count before allocation is the index the new node will get, so this line has to stay
    // first.
    cellule.push_back(f_Noeuds.Count());
    Allouer_Noeud(p);
  }
  Allouer_maille(cellule);

  // Section i needs points i to i + 2, so 5 points carry at most 3 sections. The size test keeps
  // the unsigned subtraction from wrapping.
  const std::size_t nbSections =
      std::min({r.f_listeRefSections.size(), r.f_listeEchelles.size(), g.size() < 2 ? 0 : g.size() - 2});
  bool bandes = true;
  int precedente = -1;
  for (std::size_t i = 0; i < nbSections; ++i) {
    t_vect3 N, W;
    repereSection(g[i], g[i + 1], g[i + 2], N, W);
    const fs::path section = fichierPoints(r.chemin, r.f_listeRefSections[i]);
    if (section.empty()) {
      // Never set back to true: later sections are still added as outlines, but without strips.
      bandes = false;
      continue;
    }
    const float echelle = r.f_listeEchelles[i];
    cellule.clear();
    for (const t_vect3& p : LirePoints3DP(section, kPointsParFichier)) {
      // Outline x runs along N and y along W; z is unused. At b = (1, 0, 0) with N = (0, 0, 1),
      // the point (2, 0) at scale 0.5 lands on (1, 0, 1).
      const t_vect3 q =
          somme3d(g[i + 1], somme3d(multScalaire3d(N, p.x * echelle), multScalaire3d(W, p.y * echelle)));
      cellule.push_back(f_Noeuds.Count());
      // A node is made even for a non-finite point, which keeps the indices in cellule in step
      // with the nodes.
      Allouer_Noeud(fini(q) ? q : g[i + 1]);
    }
    const int courante = Allouer_maille(cellule);
    if (bandes && precedente >= 0) faireFacettes_entreMailles(precedente, courante);
    precedente = courante;
  }
  // Done after placement, so the frames come from the undistorted generatrix. A distortion of (1,
  // 1, 2) moves (1, 0, 1) to (1, 0, 2).
  const t_vect3 d = r.distorsion;
  for (int i = 0; i < f_Noeuds.Count(); ++i) {
    const t_vect3 p = f_Noeuds[i];
    f_Noeuds.SET_element(i, {p.x * d.x, p.y * d.y, p.z * d.z});
  }
}
