#include "scene/objects/Unit_ElementRig.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/dxf/qb_dxf2005.h"
#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

t_nomsAncragesInduits& t_nomsAncragesInduits::operator=(const t_nomsAncragesInduits& p_autre) {
  if (&p_autre != this) *this = p_autre.f_noms;
  return *this;
}

t_nomsAncragesInduits& t_nomsAncragesInduits::operator=(std::vector<std::string> p_noms) {
  f_noms = std::move(p_noms);
  f_indexAJour = false;
  return *this;
}

void t_nomsAncragesInduits::push_back(std::string p_nom) {
  f_noms.push_back(std::move(p_nom));
  f_indexAJour = false;
}

void t_nomsAncragesInduits::clear() {
  f_noms.clear();
  f_indexAJour = false;
}

int t_nomsAncragesInduits::indice(std::string_view p_nom) const {
  if (!f_indexAJour) {
    f_index.clear();
    f_index.reserve(f_noms.size());
    // The first of a name given twice is the one found.
    for (std::size_t i = 0; i < f_noms.size(); ++i) {
      f_index.try_emplace(majusculesAscii(f_noms[i]), static_cast<int>(i));
    }
    f_indexAJour = true;
  }
  const auto it = f_index.find(majusculesAscii(p_nom));
  return it == f_index.end() ? -1 : it->second;
}

t_ElementRig::t_ElementRig(const t_ElementRig& p_elt)
    : t_3dFilaire(p_elt),
      f_ancragesInduits(p_elt.f_ancragesInduits),
      f_rotAncragesInduits(p_elt.f_rotAncragesInduits),
      f_NomAncragesInduits(p_elt.f_NomAncragesInduits) {}

void t_ElementRig::copie(const t_element3D& p_elt) {
  if (&p_elt == this) return;
  t_3dFilaire::copie(p_elt);
  f_inUpdate = 0;
  if (const auto* r = dynamic_cast<const t_ElementRig*>(&p_elt)) {
    f_ancragesInduits = r->f_ancragesInduits;
    f_rotAncragesInduits = r->f_rotAncragesInduits;
    f_NomAncragesInduits = r->f_NomAncragesInduits;
  }
}

std::unique_ptr<t_element3D> t_ElementRig::get_copy() const { return std::make_unique<t_ElementRig>(*this); }

void t_ElementRig::ViderAncragesInduits() {
  f_ancragesInduits.vider();
  f_rotAncragesInduits.vider();
  f_NomAncragesInduits.clear();
}

const t_liste_vect3& t_ElementRig::get_AncragesInduits() {
  get_Noeuds();  // builds when needed
  return f_ancragesInduits;
}

const t_liste_vect3& t_ElementRig::get_RotAncragesInduits() {
  get_Noeuds();
  return f_rotAncragesInduits;
}

const std::vector<std::string>& t_ElementRig::get_NomAncragesInduits() {
  get_Noeuds();
  return f_NomAncragesInduits;
}

int t_ElementRig::IndiceAncrageInduit(std::string_view p_nom) {
  const std::vector<std::string>& noms = get_NomAncragesInduits();
  if (&noms == &f_NomAncragesInduits.liste()) return f_NomAncragesInduits.indice(p_nom);
  // A kind that keeps its names elsewhere is walked.
  const std::string cle = majusculesAscii(p_nom);
  const auto it =
      std::find_if(noms.begin(), noms.end(), [&](const std::string& n) { return majusculesAscii(n) == cle; });
  return it == noms.end() ? -1 : static_cast<int>(it - noms.begin());
}

t_vect3 t_ElementRig::AjouterAncrageInduit(const std::string& p_nom, const t_vect3& p_ancrage,
                                           const t_vect3& p_rotAncrage) {
  f_ancragesInduits.ajouter(p_ancrage);
  f_rotAncragesInduits.ajouter(p_rotAncrage);
  f_NomAncragesInduits.push_back(p_nom);
  return p_ancrage;
}

void t_ElementRig::BeginUpdate() { ++f_inUpdate; }

void t_ElementRig::EndUpdate() {
  --f_inUpdate;
  if (f_inUpdate < 0) f_inUpdate = 0;
}

void t_ElementRig::AjouterMaillageAncrage(const t_vect3& p_ancrage, float p_taille) {
  const std::int32_t c = f_Noeuds.Count();
  const std::int32_t k = f_Normales.Count();
  const t_vect3& A = p_ancrage;
  const float t = p_taille;
  Allouer_PointInt(A);
  for (const t_vect3& d : {t_vect3{0, 0, 0}, t_vect3{t, 0, 0}, t_vect3{0, t, 0}, t_vect3{-t, 0, 0}, t_vect3{0, -t, 0},
                           t_vect3{0, 0, -t}, t_vect3{0, 0, t}}) {
    Allouer_Noeud({A.x + d.x, A.y + d.y, A.z + d.z});
  }
  Allouer_maille({c + 1, c + 2, c + 3, c + 4});
  Allouer_maille({c + 1, c + 5, c + 3, c + 6});
  Allouer_maille({c + 2, c + 6, c + 4, c + 5});
  Allouer_Normale({0, 0, 1});
  Allouer_Normale({0, 1, 0});
  Allouer_Normale({1, 0, 0});
  // Each plane's fan around the anchor: its four corners in turn.
  const std::int32_t coins[3][4] = {{1, 2, 3, 4}, {1, 5, 3, 6}, {2, 6, 4, 5}};
  for (std::int32_t plan = 0; plan < 3; ++plan) {
    for (int i = 0; i < 4; ++i) {
      const std::int32_t a = c + coins[plan][i];
      const std::int32_t b = c + coins[plan][(i + 1) % 4];
      Allouer_facette({k + plan, c, k + plan, a, k + plan, b});
    }
  }
}

void t_ElementRig::CompleterListeElementDXF2005(const t_mat44& p_repere, t_blocDxf2005& p_liste,
                                                bool p_onlyVisibleElems) {
  t_3dFilaire::CompleterListeElementDXF2005(p_repere, p_liste, p_onlyVisibleElems);
  get_Noeuds();
  if (!f_aDessiner && p_onlyVisibleElems) return;
  const t_mat44 M = produitMat44(p_repere, f_position);
  t_vect3 mn, mx;
  const float diagonale = f_ancragesInduits.GetRange(mn, mx) ? distance3d(mn, mx) : 0.0f;
  const float hauteur = diagonale > 0.0f && std::isfinite(diagonale) ? diagonale / 50.0f : 0.1f;
  for (int i = 0; i < f_ancragesInduits.Count(); ++i) {
    const std::string& nom = f_NomAncragesInduits[static_cast<std::size_t>(i)];
    const t_vect3 P = f_positionnementGlobal ? f_ancragesInduits[i] : transformerPoint3d(M, f_ancragesInduits[i]);
    for (const t_fonction2005 f : {t_fonction2005::F_POINT2005, t_fonction2005::F_TEXT2005}) {
      auto e = std::make_unique<t_elementDxf2005>();
      e->Setfonction(f);
      e->Setidentificateur(nom);
      e->SetColor(f_couleur);
      e->Setlayer("0");
      e->Setpt1(P);
      if (f == t_fonction2005::F_TEXT2005) {
        e->SetText(nom);
        e->SetTextHeight(hauteur);
      }
      p_liste.ajouter(std::move(e));
    }
  }
}

void t_ElementRig::CompleterListeElementCSTFile(const t_mat44& p_repere, t_suiviCST* p_suiviCST,
                                                t_elt3d_complexe* p_CurrentListeObj,
                                                bool p_forTrimmingPreProcess) {
  t_3dFilaire::CompleterListeElementCSTFile(p_repere, p_suiviCST, p_CurrentListeObj, p_forTrimmingPreProcess);
}

t_param_ancrage_induit t_liste_param_ancrage_induit::lire_param(int p_index) const {
  if (p_index < 0 || p_index >= Count()) {
    throw std::out_of_range("Anchor parameter " + std::to_string(p_index) + " outside a list of " +
                            std::to_string(Count()));
  }
  return f_params[static_cast<std::size_t>(p_index)];
}

void t_liste_param_ancrage_induit::mettre_param(int p_index, const t_param_ancrage_induit& p_param) {
  if (p_index >= 0 && p_index < Count()) f_params[static_cast<std::size_t>(p_index)] = p_param;
  else f_params.push_back(p_param);
}

void t_liste_param_ancrage_induit::supprimer_param(int p_indice) {
  if (p_indice < 0 || p_indice >= Count()) {
    throw std::out_of_range("Anchor parameter " + std::to_string(p_indice) + " outside a list of " +
                            std::to_string(Count()));
  }
  f_params.erase(f_params.begin() + p_indice);
}
