// The owned element list, groups and frames.
#include "scene/elements/kv_Elements_3D.h"

#include "geometry/text/TextTools.h"
#include "geometry/matrices/Transform44.h"

#include <iterator>
#include <stdexcept>

namespace {

std::unique_ptr<t_element3D> nonNul(std::unique_ptr<t_element3D> p_element) {
  if (!p_element) throw std::invalid_argument("A null element cannot be added to an element list");
  return p_element;
}

[[noreturn]] void horsListe(int p_indice, int p_count) {
  throw std::out_of_range("Element index " + std::to_string(p_indice) + " outside a list of " +
                          std::to_string(p_count));
}

}  // namespace

// ---------------------------------------------------------------------------
// t_liste_elements_3d

t_liste_elements_3d::t_liste_elements_3d(const t_liste_elements_3d& p_liste) {
  f_elements.reserve(p_liste.f_elements.size());
  for (const auto& e : p_liste.f_elements) f_elements.push_back(e->get_copy());
}

t_element3D* t_liste_elements_3d::lire_element(int p_indice) const {
  if (p_indice < 0 || p_indice >= Count()) horsListe(p_indice, Count());
  return f_elements[static_cast<std::size_t>(p_indice)].get();
}

void t_liste_elements_3d::ajouter(std::unique_ptr<t_element3D> p_element) {
  f_elements.push_back(nonNul(std::move(p_element)));
}

std::unique_ptr<t_element3D> t_liste_elements_3d::retirer(const t_element3D* p_element) {
  if (p_element == nullptr) return nullptr;
  for (auto it = f_elements.begin(); it != f_elements.end(); ++it) {
    if (it->get() == p_element) {
      std::unique_ptr<t_element3D> e = std::move(*it);
      f_elements.erase(it);
      return e;
    }
  }
  return nullptr;
}

std::unique_ptr<t_element3D> t_liste_elements_3d::retirer_at_indice(int p_indice) {
  if (p_indice < 0 || p_indice >= Count()) return nullptr;
  std::unique_ptr<t_element3D> e = std::move(f_elements[static_cast<std::size_t>(p_indice)]);
  f_elements.erase(f_elements.begin() + p_indice);
  return e;
}

void t_liste_elements_3d::inserer(int p_indice, std::unique_ptr<t_element3D> p_element) {
  p_element = nonNul(std::move(p_element));
  if (f_elements.empty()) {
    f_elements.push_back(std::move(p_element));
    return;
  }
  if (p_indice < 0 || p_indice > Count()) horsListe(p_indice, Count());
  f_elements.insert(f_elements.begin() + p_indice, std::move(p_element));
}

void t_liste_elements_3d::mettre_element(int p_indice, std::unique_ptr<t_element3D> p_element) {
  p_element = nonNul(std::move(p_element));
  if (p_indice < 0) horsListe(p_indice, Count());
  if (p_indice >= Count()) {
    f_elements.push_back(std::move(p_element));
    return;
  }
  f_elements[static_cast<std::size_t>(p_indice)] = std::move(p_element);
}

void t_liste_elements_3d::vider() {
  // Without one call per level, so that a deep tree frees like a flat one:
  // a group's children are taken out and freed (the last first) before it.
  std::vector<std::unique_ptr<t_element3D>> pile = std::move(f_elements);
  f_elements.clear();
  while (!pile.empty()) {
    auto* g = dynamic_cast<t_elt3d_complexe*>(pile.back().get());
    if (g != nullptr && !g->f_elements.f_elements.empty()) {
      auto& enfants = g->f_elements.f_elements;
      std::move(enfants.begin(), enfants.end(), std::back_inserter(pile));
      enfants.clear();
      continue;
    }
    pile.pop_back();
  }
}

t_coul4 CreerCoul4(float r, float g, float b, float a) { return {r, g, b, a}; }

// ---------------------------------------------------------------------------
// t_elt3d_complexe

t_elt3d_complexe::t_elt3d_complexe(const t_elt3d_complexe& p_elt)
    : t_element3D(p_elt), f_elements(p_elt.f_elements), f_locked(p_elt.f_locked) {}

void t_elt3d_complexe::ajouter_element(std::unique_ptr<t_element3D> p_element) {
  f_elements.ajouter(std::move(p_element));
}

std::unique_ptr<t_element3D> t_elt3d_complexe::retirer_element(const t_element3D* p_element) {
  return f_elements.retirer(p_element);
}

std::unique_ptr<t_element3D> t_elt3d_complexe::retirer_element_at_indice(int p_indice) {
  return f_elements.retirer_at_indice(p_indice);
}

void t_elt3d_complexe::inserer_element(int p_indice, std::unique_ptr<t_element3D> p_element) {
  f_elements.inserer(p_indice, std::move(p_element));
}

t_elt3d_complexe* t_elt3d_complexe::parent_element(const t_element3D* p_element) {
  if (p_element == this) return nullptr;
  for (const auto& e : f_elements) {
    if (e.get() == p_element) return this;
  }
  for (const auto& e : f_elements) {
    if (auto* g = dynamic_cast<t_elt3d_complexe*>(e.get())) {
      if (t_elt3d_complexe* p = g->parent_element(p_element)) return p;
    }
  }
  return nullptr;
}

std::unique_ptr<t_element3D> t_elt3d_complexe::retirer_element_global(const t_element3D* p_element) {
  t_elt3d_complexe* parent = parent_element(p_element);
  return parent != nullptr ? parent->retirer_element(p_element) : nullptr;
}

bool t_elt3d_complexe::GetPositionElem(const t_element3D* p_elem, t_liste_indice& p_pos) {
  for (int i = 0; i < f_elements.Count(); ++i) {
    t_element3D* e = f_elements.lire_element(i);
    auto* g = dynamic_cast<t_elt3d_complexe*>(e);
    if (e == p_elem || (g != nullptr && g->GetPositionElem(p_elem, p_pos))) {
      p_pos.inserer(i, 0);
      return true;
    }
  }
  return false;
}

t_element3D* t_elt3d_complexe::GetElemAtPos(const t_liste_indice& p_pos) {
  t_element3D* courant = this;
  for (int k = 0; k < p_pos.Count(); ++k) {
    auto* g = dynamic_cast<t_elt3d_complexe*>(courant);
    const int i = p_pos[k];
    if (g == nullptr || i < 0 || i >= g->f_elements.Count()) return nullptr;
    courant = g->f_elements.lire_element(i);
  }
  return p_pos.Count() > 0 ? courant : nullptr;
}

bool t_elt3d_complexe::intersection(const t_vect3& p_A, const t_vect3& p_dir, t_vect3& p_resIntersection,
                                    t_3dFilaire*& p_3dfilaireOut) {
  if (p_3dfilaireOut != nullptr && p_3dfilaireOut->intersection(p_A, p_dir, p_resIntersection)) return true;
  for (const auto& e : f_elements) {
    if (estExactement<t_elt3d_complexe>(e.get())) {
      auto* g = static_cast<t_elt3d_complexe*>(e.get());
      if (g->intersection(p_A, p_dir, p_resIntersection, p_3dfilaireOut)) return true;
    } else if (auto* m = dynamic_cast<t_3dFilaire*>(e.get()); m != nullptr && m != p_3dfilaireOut) {
      if (m->intersection(p_A, p_dir, p_resIntersection)) {
        p_3dfilaireOut = m;
        return true;
      }
    }
  }
  return false;
}

void t_elt3d_complexe::SetProjectionTexture(const t_projectionTexture& p_projTex) {
  for (const auto& e : f_elements) {
    if (auto* m = dynamic_cast<t_3dFilaire*>(e.get())) m->set_projectionTexture(p_projTex);
    else if (auto* g = dynamic_cast<t_elt3d_complexe*>(e.get())) g->SetProjectionTexture(p_projTex);
  }
}

void t_elt3d_complexe::SetZOffset(float p_val) {
  for (const auto& e : f_elements) {
    if (auto* m = dynamic_cast<t_3dFilaire*>(e.get())) m->set_ZOffset(p_val);
  }
}

void t_elt3d_complexe::FillListePoints(t_liste_vect3& p_listePoints, const t_mat44& p_repere) {
  const t_mat44 M = produitMat44(p_repere, f_position);
  for (const auto& e : f_elements) {
    if (auto* m = dynamic_cast<t_3dFilaire*>(e.get())) m->FillListePoints(p_listePoints, M);
    else if (auto* g = dynamic_cast<t_elt3d_complexe*>(e.get())) g->FillListePoints(p_listePoints, M);
  }
}

void t_elt3d_complexe::FillListeElemsWithTexture(t_liste_refs_elements_3d& p_listeElemsWithTexture) {
  if (HasTexture()) p_listeElemsWithTexture.ajouter(this);
  for (const auto& e : f_elements) {
    if (auto* g = dynamic_cast<t_elt3d_complexe*>(e.get())) g->FillListeElemsWithTexture(p_listeElemsWithTexture);
    else if (e->HasTexture()) p_listeElemsWithTexture.ajouter(e.get());
  }
}

void t_elt3d_complexe::copie(const t_element3D& p_elt) {
  if (&p_elt == this) return;
  // The children are copied before the old ones go: p_elt may be one of them.
  const auto* g = dynamic_cast<const t_elt3d_complexe*>(&p_elt);
  t_liste_elements_3d enfants = g != nullptr ? t_liste_elements_3d(g->f_elements) : t_liste_elements_3d();
  const bool verrou = g != nullptr && g->f_locked;
  t_element3D::copie(p_elt);
  f_elements = std::move(enfants);
  f_locked = verrou;
}

void t_elt3d_complexe::set_couleur(const t_coulRGB& p_couleur) {
  t_element3D::set_couleur(p_couleur);
  for (const auto& e : f_elements) e->set_couleur(p_couleur);
}

void t_elt3d_complexe::set_dessinerCouleurs(bool p_v) {
  t_element3D::set_dessinerCouleurs(p_v);
  for (const auto& e : f_elements) e->set_dessinerCouleurs(p_v);
}

bool t_elt3d_complexe::trouve_chgt_repere(const std::string& p_ident, const t_mat44& p_repere,
                                          t_mat44& p_resultat) {
  const t_mat44 M = produitMat44(p_repere, f_position);
  if (f_indexNoms) return f_indexNoms->chgt_repere(p_ident, M, p_resultat);
  for (const auto& e : f_elements) {
    if (e->trouve_chgt_repere(p_ident, M, p_resultat)) return true;
  }
  p_resultat = matriceTranslation(t_vect3{});
  return false;
}

void t_elt3d_complexe::trouve_elements_genre(const std::string& p_genre, t_liste_refs_elements_3d& p_liste) {
  if (f_genre == p_genre) {
    p_liste.ajouter(this);
    return;
  }
  for (const auto& e : f_elements) e->trouve_elements_genre(p_genre, p_liste);
}

void t_elt3d_complexe::trouve_elements_identContientString(const std::string& p_String,
                                                           t_liste_refs_elements_3d& p_liste) {
  if (f_identificateur.find(p_String) != std::string::npos) {
    p_liste.ajouter(this);
    return;
  }
  for (const auto& e : f_elements) e->trouve_elements_identContientString(p_String, p_liste);
}

std::vector<std::string>& t_elt3d_complexe::Liste(std::vector<std::string>& p_source, int p_niveau,
                                                  const std::string& p_carac) {
  t_element3D::Liste(p_source, p_niveau, p_carac);
  for (const auto& e : f_elements) e->Liste(p_source, p_niveau + 1, p_carac);
  return p_source;
}

void t_elt3d_complexe::set_vecteur_eclatement(const t_vect3& p_vect) {
  t_element3D::set_vecteur_eclatement(p_vect);
  for (const auto& e : f_elements) e->set_vecteur_eclatement(p_vect);
}

void t_elt3d_complexe::set_UseTransparency(bool p_v) {
  t_element3D::set_UseTransparency(p_v);
  for (const auto& e : f_elements) e->set_UseTransparency(p_v);
}

void t_elt3d_complexe::set_Draw3dOutline(bool p_v) {
  t_element3D::set_Draw3dOutline(p_v);
  for (const auto& e : f_elements) e->set_Draw3dOutline(p_v);
}

t_element3D* t_elt3d_complexe::trouve_element(const std::string& p_ident) {
  if (t_element3D* moi = t_element3D::trouve_element(p_ident)) return moi;
  if (f_indexNoms) return f_indexNoms->element(p_ident);
  for (const auto& e : f_elements) {
    if (t_element3D* trouve = e->trouve_element(p_ident)) return trouve;
  }
  return nullptr;
}

std::unique_ptr<t_element3D> t_elt3d_complexe::get_copy() const {
  return std::make_unique<t_elt3d_complexe>(*this);
}

void t_elt3d_complexe::UpdateCouleur(const t_coulRGB& p_couleur, bool p_recurse) {
  t_element3D::UpdateCouleur(p_couleur, p_recurse);
  if (!p_recurse) return;
  for (const auto& e : f_elements) e->UpdateCouleur(p_couleur, p_recurse);
}

void t_elt3d_complexe::SetMatiere(float p_Ar, float p_Ag, float p_Ab, float p_Aa, float p_Dr, float p_Dg,
                                  float p_Db, float p_Da, float p_Sr, float p_Sg, float p_Sb, float p_Sa,
                                  float p_Er, float p_Eg, float p_Eb, float p_Ea) {
  t_element3D::SetMatiere(p_Ar, p_Ag, p_Ab, p_Aa, p_Dr, p_Dg, p_Db, p_Da, p_Sr, p_Sg, p_Sb, p_Sa, p_Er, p_Eg,
                          p_Eb, p_Ea);
  for (const auto& e : f_elements) {
    e->SetMatiere(p_Ar, p_Ag, p_Ab, p_Aa, p_Dr, p_Dg, p_Db, p_Da, p_Sr, p_Sg, p_Sb, p_Sa, p_Er, p_Eg, p_Eb,
                  p_Ea);
  }
}

bool t_elt3d_complexe::trouve_chgt_repere_elem(const t_element3D* p_elem, const t_mat44& p_repere,
                                               t_mat44& p_resultat) {
  const t_mat44 M = produitMat44(p_repere, f_position);
  if (p_elem == this) {
    p_resultat = M;
    return true;
  }
  for (const auto& e : f_elements) {
    if (e->trouve_chgt_repere_elem(p_elem, M, p_resultat)) return true;
  }
  p_resultat = matriceTranslation(t_vect3{});
  return false;
}

void t_elt3d_complexe::invalider() {
  for (const auto& e : f_elements) e->invalider();
}

void t_elt3d_complexe::Recalculer() {
  for (const auto& e : f_elements) e->Recalculer();
}

void t_elt3d_complexe::RecalculerSiNecessaire() {
  for (const auto& e : f_elements) e->RecalculerSiNecessaire();
}

void t_elt3d_complexe::reassigne_scene(t_element3D* p_scene) {
  t_element3D::reassigne_scene(p_scene);
  for (const auto& e : f_elements) e->reassigne_scene(p_scene);
}

void t_elt3d_complexe::reassigne_elementsAnnexes(t_element3D* p_elementsAnnexes) {
  t_element3D::reassigne_elementsAnnexes(p_elementsAnnexes);
  for (const auto& e : f_elements) e->reassigne_elementsAnnexes(p_elementsAnnexes);
}

void t_elt3d_complexe::Scale(float p_facteur, t_element3D* p_elemPosFixe) {
  for (const auto& e : f_elements) e->Scale(p_facteur, p_elemPosFixe);
}

void t_elt3d_complexe::FillListePoly(t_liste_polygone_3d& p_listePoly, t_liste_Color* p_liste_couleurs,
                                     const t_mat44& p_repere) {
  const t_mat44 M = produitMat44(p_repere, f_position);
  for (const auto& e : f_elements) {
    if (dynamic_cast<t_3dFilaire*>(e.get()) != nullptr || dynamic_cast<t_elt3d_complexe*>(e.get()) != nullptr) {
      e->FillListePoly(p_listePoly, p_liste_couleurs, M);
    }
  }
}

void t_elt3d_complexe::MAJElementDependant(const std::string& p_NouveauNom, const t_element3D* p_elem) {
  if (f_locked) return;
  for (const auto& e : f_elements) e->MAJElementDependant(p_NouveauNom, p_elem);
}

void t_elt3d_complexe::RemplacerNomElementDependant(const std::string& p_ancienNom,
                                                    const std::string& p_NouveauNom) {
  for (const auto& e : f_elements) e->RemplacerNomElementDependant(p_ancienNom, p_NouveauNom);
}

void t_elt3d_complexe::GetRefElementDependants(std::vector<std::string>& p_liste_refs, bool p_recurse) {
  if (!p_recurse) return;
  for (const auto& e : f_elements) e->GetRefElementDependants(p_liste_refs, p_recurse);
}

void t_elt3d_complexe::GetRefInterneElementDependants(std::vector<std::string>& p_liste_refsInternes,
                                                      bool p_recurse) {
  if (!p_recurse) return;
  for (const auto& e : f_elements) e->GetRefInterneElementDependants(p_liste_refsInternes, p_recurse);
}

void t_elt3d_complexe::CheckNomsEnDouble(t_element3D* p_sceneSource, t_element3D* p_sceneCible) {
  t_element3D::CheckNomsEnDouble(p_sceneSource, p_sceneCible);
  for (const auto& e : f_elements) e->CheckNomsEnDouble(p_sceneSource, p_sceneCible);
}

void t_elt3d_complexe::setListeObjRigDeforme(t_elt3d_complexe* p_ListeObjRigDeforme,
                                             const t_mat44& p_MatMiseEnPlaceCST) {
  for (const auto& e : f_elements) e->setListeObjRigDeforme(p_ListeObjRigDeforme, p_MatMiseEnPlaceCST);
}

// ---------------------------------------------------------------------------
// t_repere_cplx

t_repere_cplx::t_repere_cplx(const t_repere_cplx& p_elt)
    : t_elt3d_complexe(p_elt), f_translation(p_elt.f_translation), f_rotation(p_elt.f_rotation) {}

bool t_repere_cplx::LireParamValueFromLigneFichierDES(t_parametre p_param, std::string& p_ligne,
                                                      bool& /*p_suiteSaisie*/) {
  switch (p_param) {
    case t_parametre::pa_translation:
      f_translation = lireTripletReels(p_ligne);
      return true;
    case t_parametre::pa_rotation:
      f_rotation = lireTripletDegres(p_ligne);
      return true;
    case t_parametre::pa_nom:
      f_identificateur = lireResteMajApresEgal(p_ligne);
      return true;
    case t_parametre::pa_visible:
      f_aDessiner = lireBooleenReste(p_ligne);
      return true;
    default:
      return false;
  }
}

void t_repere_cplx::copie(const t_element3D& p_elt) {
  if (&p_elt == this) return;
  const auto* r = dynamic_cast<const t_repere_cplx*>(&p_elt);
  const t_vect3 translation = r != nullptr ? r->f_translation : t_vect3{};
  const t_vect3 rotation = r != nullptr ? r->f_rotation : t_vect3{};
  t_elt3d_complexe::copie(p_elt);
  f_translation = translation;
  f_rotation = rotation;
}

std::unique_ptr<t_element3D> t_repere_cplx::get_copy() const { return std::make_unique<t_repere_cplx>(*this); }

void t_repere_cplx::ReInitFromParams(bool p_recurse) {
  t_elt3d_complexe::ReInitFromParams(p_recurse);
  f_position = matriceRotationEuler(f_rotation, f_translation);
}
