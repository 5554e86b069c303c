// Walks of a group's tree on a stack of their own, and the index a group
// may keep of its tree for its lookups by name and by object.
#include "scene/elements/kv_Elements_3D.h"

#include "geometry/matrices/Transform44.h"
#include "platform/files/TextCase.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <unordered_map>

namespace {

// ---------------------------------------------------------------------------
// Walks

// One group's children being walked.
struct t_cadreParcours {
  const t_liste_elements_3d* liste;
  const t_element3D* groupe;  // whose walk it is (its p_apres runs as its own call)
  int suivant = 0;
  t_elt3d_complexe::t_actionEnfant action;
  std::function<void()> apres;
};

struct t_parcoursEnCours {
  t_parcoursArbre parcours;
  const t_element3D* appele = nullptr;  // the element an action is calling
  std::deque<t_cadreParcours> pile;     // references stay put while it grows
};

thread_local t_parcoursEnCours* parcoursCourant = nullptr;

// The walk under way for one scope; the one it interrupted comes back after.
class t_parcoursActif {
 public:
  explicit t_parcoursActif(t_parcoursEnCours& p_parcours) : f_avant(parcoursCourant) { parcoursCourant = &p_parcours; }
  ~t_parcoursActif() { parcoursCourant = f_avant; }
  t_parcoursActif(const t_parcoursActif&) = delete;
  t_parcoursActif& operator=(const t_parcoursActif&) = delete;

 private:
  t_parcoursEnCours* f_avant;
};

t_element3D* deroulerParcours(t_parcoursEnCours& p) {
  while (!p.pile.empty()) {
    t_cadreParcours& c = p.pile.back();
    if (c.suivant >= c.liste->Count()) {
      std::function<void()> apres = std::move(c.apres);
      const t_element3D* groupe = c.groupe;
      p.pile.pop_back();
      if (apres) {
        p.appele = groupe;
        apres();
        p.appele = nullptr;
      }
      continue;
    }
    const int i = c.suivant++;
    t_element3D* e = c.liste->lire_element(i);
    p.appele = e;
    t_element3D* fin = c.action(*e, i);
    p.appele = nullptr;
    if (fin != nullptr) return fin;
  }
  return nullptr;
}

// p_action on the elements of p_liste, which belong to p_groupe (null: to
// no group, and the walk starts here whatever runs).
t_element3D* parcourirListe(const t_element3D* p_groupe, const t_liste_elements_3d& p_liste, t_parcoursArbre p_parcours,
                            t_elt3d_complexe::t_actionEnfant p_action, std::function<void()> p_apres = {}) {
  t_parcoursEnCours* p = parcoursCourant;
  if (p != nullptr && p_groupe != nullptr && p->parcours == p_parcours && p->appele == p_groupe) {
    p->appele = nullptr;
    p->pile.push_back({&p_liste, p_groupe, 0, std::move(p_action), std::move(p_apres)});
    return nullptr;
  }
  t_parcoursEnCours nouveau{p_parcours, nullptr, {}};
  t_parcoursActif actif(nouveau);
  nouveau.pile.push_back({&p_liste, p_groupe, 0, std::move(p_action), std::move(p_apres)});
  return deroulerParcours(nouveau);
}

// The walk's action copying each child into p_liste. A copy of an element
// alone is an ordinary element; here the flag stays as it was, its builder
// being copied beside it.
t_elt3d_complexe::t_actionEnfant copierDans(t_liste_elements_3d& p_liste) {
  return [&p_liste](t_element3D& e, int) -> t_element3D* {
    std::unique_ptr<t_element3D> c = e.get_copy();
    c->set_construitParAutre(e.construitParAutre());
    p_liste.ajouter(std::move(c));
    return nullptr;
  };
}

std::atomic<std::uint64_t> generation{0};

t_mat44 identiteParcours() { return matriceTranslation(t_vect3{}); }

}  // namespace

std::u32string cleNomScene(std::string_view p_nom) {
  std::u32string cle;
  for (std::size_t i = 0; i < p_nom.size();) cle.push_back(nextFoldedCharacter(p_nom, i));
  return cle;
}

std::uint64_t t_element3D::generationArbres() { return generation.load(std::memory_order_relaxed); }

void t_element3D::avancerGenerationArbres() { generation.fetch_add(1, std::memory_order_relaxed); }

void t_element3D::changerIdentificateur(const std::string& p_ident) {
  if (p_ident == f_identificateur) return;
  f_identificateur = p_ident;
  avancerGenerationArbres();
}

// ---------------------------------------------------------------------------
// The index

// A group's tree in the order of the walks (the group first), with where
// each subtree ends, each element's group and the positions of each name.
class t_indexArbre {
 public:
  // True to p_racine's tree when it can serve: made again when the tree
  // changed and stayed so since the lookup before (a tree changed between
  // every two lookups is walked, as cheap as the walks were); never for a
  // tree holding an element whose lookups are not simple.
  bool pret(const t_elt3d_complexe& p_racine) {
    const std::uint64_t g = t_element3D::generationArbres();
    if (g == f_generation) return f_utilisable;
    if (g != f_generationVue) {
      f_generationVue = g;
      return false;
    }
    construire(p_racine);
    f_generation = g;
    return f_utilisable;
  }

  // The position of p_elem in the tree, -1 when it is not in it.
  int position(const t_element3D* p_elem) const {
    const auto it = f_position.find(p_elem);
    return it == f_position.end() ? -1 : it->second;
  }
  t_elt3d_complexe* parent(int p_position) const { return f_ordre[static_cast<std::size_t>(p_position)].parent; }
  // True when the element at p lies below the group at p_ici.
  bool sous(int p_ici, int p) const { return p_ici < p && p < f_ordre[static_cast<std::size_t>(p_ici)].fin; }

  // The first element of the subtree at p_position (itself excluded) named
  // p_ident, groups included (p_feuilles: groups left out).
  t_element3D* element(int p_position, const std::string& p_ident, bool p_feuilles) const {
    const auto& noms = p_feuilles ? f_feuillesParNom : f_parNom;
    const auto it = noms.find(cleNomScene(p_ident));
    if (it == noms.end()) return nullptr;
    const auto k = std::upper_bound(it->second.begin(), it->second.end(), p_position);
    if (k == it->second.end() || *k >= f_ordre[static_cast<std::size_t>(p_position)].fin) return nullptr;
    return f_ordre[static_cast<std::size_t>(*k)].element;
  }

  // p_repere, the frame of the group at p_position, times the placements
  // of the groups below it down to the one holding the element at
  // p_element.
  t_mat44 repereParent(int p_position, int p_element, const t_mat44& p_repere) const {
    std::vector<const t_elt3d_complexe*> groupes;
    const t_element3D* haut = f_ordre[static_cast<std::size_t>(p_position)].element;
    for (const t_elt3d_complexe* g = parent(p_element); g != haut; g = parent(position(g))) groupes.push_back(g);
    t_mat44 M = p_repere;
    for (auto g = groupes.rbegin(); g != groupes.rend(); ++g) M = produitMat44(M, (*g)->position());
    return M;
  }

 private:
  struct t_noeud {
    t_element3D* element;
    t_elt3d_complexe* parent;
    int fin;  // one past the last position of its subtree
  };

  void construire(const t_elt3d_complexe& p_racine) {
    f_ordre.clear();
    f_position.clear();
    f_parNom.clear();
    f_feuillesParNom.clear();
    f_utilisable = false;
    auto* racine = const_cast<t_elt3d_complexe*>(&p_racine);
    ajouter(racine, nullptr, true);
    struct t_niveau {
      t_elt3d_complexe* groupe;
      int suivant;
      int position;
    };
    std::vector<t_niveau> pile{{racine, 0, 0}};
    while (!pile.empty()) {
      t_niveau& n = pile.back();
      if (n.suivant >= n.groupe->elements().Count()) {
        f_ordre[static_cast<std::size_t>(n.position)].fin = static_cast<int>(f_ordre.size());
        pile.pop_back();
        continue;
      }
      t_elt3d_complexe* parent = n.groupe;
      t_element3D* e = parent->elements().lire_element(n.suivant++);
      if (!e->rechercheSimple()) return;
      auto* g = dynamic_cast<t_elt3d_complexe*>(e);
      const int p = ajouter(e, parent, g != nullptr);
      if (g != nullptr) pile.push_back({g, 0, p});
    }
    f_utilisable = true;
  }

  int ajouter(t_element3D* p_elem, t_elt3d_complexe* p_parent, bool p_groupe) {
    const int p = static_cast<int>(f_ordre.size());
    f_ordre.push_back({p_elem, p_parent, p + 1});
    f_position.emplace(p_elem, p);
    std::u32string cle = cleNomScene(p_elem->identificateur());
    if (!p_groupe) f_feuillesParNom[cle].push_back(p);
    f_parNom[std::move(cle)].push_back(p);
    return p;
  }

  std::uint64_t f_generation = ~std::uint64_t{0};
  std::uint64_t f_generationVue = ~std::uint64_t{0};
  bool f_utilisable = false;
  std::vector<t_noeud> f_ordre;
  std::unordered_map<const t_element3D*, int> f_position;
  std::unordered_map<std::u32string, std::vector<int>> f_parNom;
  std::unordered_map<std::u32string, std::vector<int>> f_feuillesParNom;
};

// ---------------------------------------------------------------------------
// Groups: walks, index, and the lookups that use it

t_elt3d_complexe::t_elt3d_complexe() { f_estGroupe = true; }

t_elt3d_complexe::~t_elt3d_complexe() = default;

t_element3D* t_elt3d_complexe::parcourirEnfants(t_parcoursArbre p_parcours, t_actionEnfant p_action,
                                                std::function<void()> p_apres) const {
  return parcourirListe(this, f_elements, p_parcours, std::move(p_action), std::move(p_apres));
}

t_liste_elements_3d::t_liste_elements_3d(const t_liste_elements_3d& p_liste) {
  // Each child group's copy hands its own children to this walk, so a tree
  // of any depth copies in the order of one call per level.
  try {
    parcourirListe(nullptr, p_liste, t_parcoursArbre::copie, copierDans(*this));
  } catch (...) {
    vider();
    throw;
  }
}

t_elt3d_complexe::t_elt3d_complexe(const t_elt3d_complexe& p_elt) : t_element3D(p_elt), f_locked(p_elt.f_locked) {
  f_estGroupe = true;
  if (p_elt.f_indexArbre) f_indexArbre = std::make_unique<t_indexArbre>();
  // Inside the copy of a tree (this group being the copy its walk asked
  // for), the children follow in that walk; otherwise a walk of its own.
  parcourirListe(&p_elt, p_elt.f_elements, t_parcoursArbre::copie, copierDans(f_elements));
}

void t_elt3d_complexe::set_indexe(bool p_oui) {
  if (!p_oui) {
    f_indexArbre.reset();
  } else if (!f_indexArbre) {
    f_indexArbre = std::make_unique<t_indexArbre>();
  }
}

const t_indexArbre* t_elt3d_complexe::indexValide(int& p_position) const {
  if (f_indexArbre && f_indexArbre->pret(*this)) {
    p_position = 0;
    return f_indexArbre.get();
  }
  const auto* scene = dynamic_cast<const t_elt3d_complexe*>(f_scene);
  if (scene == nullptr || scene == this || !scene->f_indexArbre || !scene->f_indexArbre->pret(*scene)) return nullptr;
  p_position = scene->f_indexArbre->position(this);
  return p_position < 0 ? nullptr : scene->f_indexArbre.get();
}

t_elt3d_complexe* t_elt3d_complexe::parent_element(const t_element3D* p_element) {
  if (p_element == this) return nullptr;
  int ici = 0;
  if (const t_indexArbre* index = indexValide(ici)) {
    const int p = index->position(p_element);
    return index->sous(ici, p) ? index->parent(p) : nullptr;
  }
  // An element has one group, so any order of the walk finds the same.
  const t_elt3d_complexe* parent = nullptr;
  parcourirSous(*this, [&](t_element3D& e, const t_pileParcours& p_pile) {
    if (&e != p_element) return t_suiteParcours::entrer;
    parent = p_pile.back().first;
    return t_suiteParcours::arreter;
  });
  return const_cast<t_elt3d_complexe*>(parent);
}

bool t_elt3d_complexe::trouve_chgt_repere(const std::string& p_ident, const t_mat44& p_repere, t_mat44& p_resultat) {
  const t_mat44 M = produitMat44(p_repere, f_position);
  if (f_indexNoms) return f_indexNoms->chgt_repere(p_ident, M, p_resultat);
  int ici = 0;
  if (const t_indexArbre* index = indexValide(ici)) {
    t_element3D* e = index->element(ici, p_ident, true);
    if (e == nullptr) {
      p_resultat = identiteParcours();
      return false;
    }
    return e->trouve_chgt_repere(p_ident, index->repereParent(ici, index->position(e), M), p_resultat);
  }
  const bool trouve =
      parcourirEnfants(t_parcoursArbre::trouve_chgt_repere, [M, p_ident, &p_resultat](t_element3D& e, int) {
        return e.trouve_chgt_repere(p_ident, M, p_resultat) ? &e : nullptr;
      }) != nullptr;
  if (!trouve) p_resultat = identiteParcours();
  return trouve;
}

t_element3D* t_elt3d_complexe::trouve_element(const std::string& p_ident) {
  if (t_element3D* moi = t_element3D::trouve_element(p_ident)) return moi;
  if (f_indexNoms) return f_indexNoms->element(p_ident);
  int ici = 0;
  if (const t_indexArbre* index = indexValide(ici)) return index->element(ici, p_ident, false);
  return parcourirEnfants(t_parcoursArbre::trouve_element,
                          [p_ident](t_element3D& e, int) { return e.trouve_element(p_ident); });
}

bool t_elt3d_complexe::trouve_chgt_repere_elem(const t_element3D* p_elem, const t_mat44& p_repere,
                                               t_mat44& p_resultat) {
  const t_mat44 M = produitMat44(p_repere, f_position);
  if (p_elem == this) {
    p_resultat = M;
    return true;
  }
  int ici = 0;
  if (const t_indexArbre* index = indexValide(ici)) {
    const int p = index->position(p_elem);
    if (index->sous(ici, p)) {
      auto* e = const_cast<t_element3D*>(p_elem);
      return e->trouve_chgt_repere_elem(p_elem, index->repereParent(ici, p, M), p_resultat);
    }
    p_resultat = identiteParcours();
    return false;
  }
  const bool trouve =
      parcourirEnfants(t_parcoursArbre::trouve_chgt_repere_elem, [M, p_elem, &p_resultat](t_element3D& e, int) {
        return e.trouve_chgt_repere_elem(p_elem, M, p_resultat) ? &e : nullptr;
      }) != nullptr;
  if (!trouve) p_resultat = identiteParcours();
  return trouve;
}
