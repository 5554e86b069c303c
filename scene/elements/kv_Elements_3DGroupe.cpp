// The owned element list, groups and frames.
#include "scene/elements/kv_Elements_3D.h"

#include "geometry/text/TextTools.h"
#include "geometry/matrices/Transform44.h"

#include <array>
#include <iterator>
#include <stdexcept>

namespace {

// Lets the pointer through unchanged or throws. The callers use it before they touch the list, so
// a refused null leaves the list as it was.
std::unique_ptr<t_element3D> nonNul(std::unique_ptr<t_element3D> p_element) {
  if (!p_element) throw std::invalid_argument("A null element cannot be added to an element list");
  return p_element;
}

// Never returns, so the callers can go on to use the index after the test without an else branch.
[[noreturn]] void horsListe(int p_indice, int p_count) {
  throw std::out_of_range("Element index " + std::to_string(p_indice) + " outside a list of " +
                          std::to_string(p_count));
}

}  // namespace

// ---------------------------------------------------------------------------
// t_liste_elements_3d

t_element3D* t_liste_elements_3d::lire_element(int p_indice) const {
  // A bad index throws here, while retirer_at_indice answers it with null. The pointer returned
  // stays owned by the list and dies with the element.
  if (p_indice < 0 || p_indice >= Count()) horsListe(p_indice, Count());
  return f_elements[static_cast<std::size_t>(p_indice)].get();
}

t_liste_elements_3d::t_liste_elements_3d(t_liste_elements_3d&& p_liste) noexcept
    : f_elements(std::move(p_liste.f_elements)) {
  p_liste.f_elements.clear();
  // The elements are taken from the group of the old list and belong to none for now. They get a
  // group when this list is in turn moved into one that has it, as copie does.
  for (const auto& e : f_elements) placer(*e, nullptr);
  t_element3D::avancerGenerationArbres();
}

t_liste_elements_3d& t_liste_elements_3d::operator=(t_liste_elements_3d&& p_liste) noexcept {
  // Without this test, moving a list into itself would free its elements in vider() before they
  // could be taken.
  if (&p_liste == this) return *this;
  vider();
  f_elements = std::move(p_liste.f_elements);
  p_liste.f_elements.clear();
  // Only the elements change hands: the list keeps its own f_groupe, and the newcomers are placed
  // under that one.
  for (const auto& e : f_elements) placer(*e, f_groupe);
  t_element3D::avancerGenerationArbres();
  return *this;
}

void t_liste_elements_3d::ajouter(std::unique_ptr<t_element3D> p_element) {
  f_elements.push_back(nonNul(std::move(p_element)));
  // Reached through back() because p_element is empty after the move. Like the other methods that
  // change the list, this one then advances the tree generation.
  placer(*f_elements.back(), f_groupe);
  t_element3D::avancerGenerationArbres();
}

// Compares addresses among the direct elements and does not look inside groups. Null or an element
// not found gives null and leaves both the list and the generation unchanged.
std::unique_ptr<t_element3D> t_liste_elements_3d::retirer(const t_element3D* p_element) {
  if (p_element == nullptr) return nullptr;
  for (auto it = f_elements.begin(); it != f_elements.end(); ++it) {
    if (it->get() == p_element) {
      // The element is moved out before the erase, which would otherwise destroy it along with its
      // slot.
      std::unique_ptr<t_element3D> e = std::move(*it);
      f_elements.erase(it);
      // The element leaves without a group, so nothing in it refers to the list it came from
      // through its placement.
      placer(*e, nullptr);
      t_element3D::avancerGenerationArbres();
      return e;
    }
  }
  return nullptr;
}

std::unique_ptr<t_element3D> t_liste_elements_3d::retirer_at_indice(int p_indice) {
  // Nothing to take out is not an error here: the caller gets null and the list stays as it is.
  if (p_indice < 0 || p_indice >= Count()) return nullptr;
  std::unique_ptr<t_element3D> e = std::move(f_elements[static_cast<std::size_t>(p_indice)]);
  f_elements.erase(f_elements.begin() + p_indice);
  placer(*e, nullptr);
  t_element3D::avancerGenerationArbres();
  return e;
}

void t_liste_elements_3d::inserer(int p_indice, std::unique_ptr<t_element3D> p_element) {
  p_element = nonNul(std::move(p_element));
  // An index equal to Count() is accepted and appends. An empty list takes any index, so 5 puts
  // the element at 0. The test comes before placer, so a refused element has not yet been given
  // the group.
  if (!f_elements.empty() && (p_indice < 0 || p_indice > Count())) horsListe(p_indice, Count());
  placer(*p_element, f_groupe);
  if (f_elements.empty()) {
    f_elements.push_back(std::move(p_element));
  } else {
    f_elements.insert(f_elements.begin() + p_indice, std::move(p_element));
  }
  t_element3D::avancerGenerationArbres();
}

void t_liste_elements_3d::mettre_element(int p_indice, std::unique_ptr<t_element3D> p_element) {
  p_element = nonNul(std::move(p_element));
  if (p_indice < 0) horsListe(p_indice, Count());
  placer(*p_element, f_groupe);
  t_element3D::avancerGenerationArbres();
  // An index at or past the end appends instead of leaving a gap: in a list of 2, index 7 puts the
  // element at position 2.
  if (p_indice >= Count()) {
    f_elements.push_back(std::move(p_element));
    return;
  }
  // The assignment frees the element that held this place; it is not handed back to the caller.
  f_elements[static_cast<std::size_t>(p_indice)] = std::move(p_element);
}

void t_liste_elements_3d::vider() {
  // Without one call per level, so that a deep tree frees like a flat one:
  // a group's children are taken out and freed (the last first) before it.
  if (f_elements.empty()) return;
  // The list is emptied before anything is freed, so the elements are destroyed from this local
  // stack and no longer from the list.
  std::vector<std::unique_ptr<t_element3D>> pile = std::move(f_elements);
  f_elements.clear();
  t_element3D::avancerGenerationArbres();
  while (!pile.empty()) {
    auto* g = dynamic_cast<t_elt3d_complexe*>(pile.back().get());
    // A group with children stays on the stack while they are put on top of it. With A and G(x, y)
    // the stack becomes A, G, x, y; then y, x, G and A are freed in that order, and G has no
    // children left when its turn comes.
    if (g != nullptr && !g->f_elements.f_elements.empty()) {
      auto& enfants = g->f_elements.f_elements;
      std::move(enfants.begin(), enfants.end(), std::back_inserter(pile));
      // The moves leave empty pointers in the vector. Without clear() the group would still look
      // full, its children would be pushed again and the loop would not end.
      enfants.clear();
      continue;
    }
    pile.pop_back();
  }
}

t_coul4 CreerCoul4(float r, float g, float b, float a) { return {r, g, b, a}; }

// ---------------------------------------------------------------------------
// t_elt3d_complexe

void t_elt3d_complexe::ajouter_element(std::unique_ptr<t_element3D> p_element) {
  p_element = nonNul(std::move(p_element));
  // The check is made while the element is still outside the group, and its result is handed to
  // accueillir once the element is in.
  const std::int64_t cout = verifierArrivee(*p_element);
  // p_element is empty after the move below, but the object itself does not change address, so
  // this reference stays good for accueillir.
  t_element3D& e = *p_element;
  f_elements.ajouter(std::move(p_element));
  accueillir(e, cout);
}

std::unique_ptr<t_element3D> t_elt3d_complexe::retirer_element(const t_element3D* p_element) {
  // The list hands over the element, or null when p_element is not a direct child, and
  // laisserPartir receives either.
  return laisserPartir(f_elements.retirer(p_element));
}

std::unique_ptr<t_element3D> t_elt3d_complexe::retirer_element_at_indice(int p_indice) {
  return laisserPartir(f_elements.retirer_at_indice(p_indice));
}

void t_elt3d_complexe::inserer_element(int p_indice, std::unique_ptr<t_element3D> p_element) {
  p_element = nonNul(std::move(p_element));
  const std::int64_t cout = verifierArrivee(*p_element);
  t_element3D& e = *p_element;
  // A bad index throws here, before accueillir is reached. The element already belongs to the
  // argument and is freed with it.
  f_elements.inserer(p_indice, std::move(p_element));
  accueillir(e, cout);
}

// Removal goes through the group that holds the element, so that retirer_element runs on that
// group and not on this one. Without a parent the result is null and nothing changes.
std::unique_ptr<t_element3D> t_elt3d_complexe::retirer_element_global(const t_element3D* p_element) {
  t_elt3d_complexe* parent = parent_element(p_element);
  return parent != nullptr ? parent->retirer_element(p_element) : nullptr;
}

std::vector<t_element3D*> t_elt3d_complexe::elementsConstruitsPar(const t_element3D* p_element) const {
  std::vector<t_element3D*> construits;
  // A built element has no run of its own: the run belongs to the next child that is not built,
  // the same rule that planEcriture follows when writing.
  if (p_element == nullptr || p_element->construitParAutre()) return construits;
  int i = 0;
  while (i < f_elements.Count() && f_elements.lire_element(i) != p_element) ++i;
  // Goes back from the element over the built children just before it. In B1, B2, C the element C
  // is at 2 and debut ends at 0, which gives B1 and B2; any child that is not built stops the
  // search.
  int debut = i;
  while (debut > 0 && f_elements.lire_element(debut - 1)->construitParAutre()) --debut;
  // The second condition covers an element that was not found: i is then Count(), and the built
  // children at the end of the list must not be taken for its own.
  for (int k = debut; k < i && i < f_elements.Count(); ++k) construits.push_back(f_elements.lire_element(k));
  return construits;
}

std::vector<std::unique_ptr<t_element3D>> t_elt3d_complexe::retirer_avec_construits(const t_element3D* p_element) {
  std::vector<std::unique_ptr<t_element3D>> retires;
  // The run is listed in full before the first removal and each element is removed by address,
  // since the indices shift with every one taken out.
  for (t_element3D* c : elementsConstruitsPar(p_element)) retires.push_back(retirer_element(c));
  // Comes last, so the result keeps the order of the children. For an element that is not a direct
  // child the result is empty.
  if (std::unique_ptr<t_element3D> e = retirer_element(p_element)) retires.push_back(std::move(e));
  return retires;
}

bool t_elt3d_complexe::GetPositionElem(const t_element3D* p_elem, t_liste_indice& p_pos) {
  // The group itself is not compared, only what lies below it. p_pos is not emptied first, so the
  // caller must pass an empty list to get a clean path.
  return parcourirSous(*this, [&](t_element3D& e, const t_pileParcours& p_pile) {
    if (&e != p_elem) return t_suiteParcours::entrer;
    // The walk has already moved on to the next child at each level, hence the - 1. The stack is
    // read from the innermost group and each index goes to the front, so the path reads from the
    // outside in, as GetElemAtPos expects.
    for (auto k = p_pile.rbegin(); k != p_pile.rend(); ++k) p_pos.inserer(k->second - 1, 0);
    return t_suiteParcours::arreter;
  });
}

t_element3D* t_elt3d_complexe::GetElemAtPos(const t_liste_indice& p_pos) {
  t_element3D* courant = this;
  // Follows one index per level: the path 1, 0 gives the first child of the second child.
  for (int k = 0; k < p_pos.Count(); ++k) {
    auto* g = dynamic_cast<t_elt3d_complexe*>(courant);
    const int i = p_pos[k];
    // Covers a path that goes on below an element that is not a group, as well as an index outside
    // the children. Both give null.
    if (g == nullptr || i < 0 || i >= g->f_elements.Count()) return nullptr;
    courant = g->f_elements.lire_element(i);
  }
  // An empty path gives null and not this group.
  return p_pos.Count() > 0 ? courant : nullptr;
}

bool t_elt3d_complexe::intersection(const t_vect3& p_A, const t_vect3& p_dir, t_vect3& p_resIntersection,
                                    t_3dFilaire*& p_3dfilaireOut) {
  // Every plain group entered tries the mesh already named first, as one
  // call per group would.
  const auto nommeTouche = [&] {
    // p_3dfilaireOut is read as well as written: a mesh passed in by the caller is tried before
    // the tree is searched.
    return p_3dfilaireOut != nullptr && p_3dfilaireOut->intersection(p_A, p_dir, p_resIntersection);
  };
  if (nommeTouche()) return true;
  return parcourirSous(*this, [&](t_element3D& e, const t_pileParcours&) {
    // Only groups of exactly this class are entered. A derived group fails the mesh cast below and
    // is passed over with its children.
    if (estExactement<t_elt3d_complexe>(&e)) {
      return nommeTouche() ? t_suiteParcours::arreter : t_suiteParcours::entrer;
    }
    auto* m = dynamic_cast<t_3dFilaire*>(&e);
    // The named mesh has already been tried by nommeTouche, so it is not computed again here.
    if (m == nullptr || m == p_3dfilaireOut || !m->intersection(p_A, p_dir, p_resIntersection)) {
      return t_suiteParcours::passer;
    }
    // Set on a hit alone. The first mesh hit in walk order wins, which need not be the nearest
    // along the direction.
    p_3dfilaireOut = m;
    return t_suiteParcours::arreter;
  });
}

void t_elt3d_complexe::SetProjectionTexture(const t_projectionTexture& p_projTex) {
  // Reaches the meshes at every depth, unlike SetZOffset below.
  pourChaqueElementSous(*this, [&](t_element3D& e) {
    if (auto* m = dynamic_cast<t_3dFilaire*>(&e)) m->set_projectionTexture(p_projTex);
  });
}

void t_elt3d_complexe::SetZOffset(float p_val) {
  // Looks at the direct children only: a mesh inside a child group keeps its offset.
  for (const auto& e : f_elements) {
    if (auto* m = dynamic_cast<t_3dFilaire*>(e.get())) m->set_ZOffset(p_val);
  }
}

void t_elt3d_complexe::FillListePoints(t_liste_vect3& p_listePoints, const t_mat44& p_repere) {
  // The frame of each group of the walk's stack, the outermost first.
  std::vector<t_mat44> reperes{produitMat44(p_repere, f_position)};
  parcourirSous(*this, [&](t_element3D& e, const t_pileParcours& p_pile) {
    // The stack has one entry per open group, so cutting to its size drops the frames of the
    // groups already left. A direct child sees one frame, an element of a subgroup sees two.
    reperes.resize(p_pile.size());
    // A copy and not a reference, because push_back below may move the vector's contents.
    const t_mat44 M = reperes.back();
    if (auto* m = dynamic_cast<t_3dFilaire*>(&e)) m->FillListePoints(p_listePoints, M);
    // The frame is pushed before the group's children are visited. If there are none, the resize
    // at the next element removes it again.
    if (dynamic_cast<t_elt3d_complexe*>(&e) != nullptr) reperes.push_back(produitMat44(M, e.position()));
    return t_suiteParcours::entrer;
  });
}

void t_elt3d_complexe::FillListeElemsWithTexture(t_liste_refs_elements_3d& p_listeElemsWithTexture) {
  // parcourirSous-style walks start below the group, so its own texture is handled here and comes
  // first in the list.
  if (HasTexture()) p_listeElemsWithTexture.ajouter(this);
  pourChaqueElementSous(*this, [&](t_element3D& e) {
    if (e.HasTexture()) p_listeElemsWithTexture.ajouter(&e);
  });
}

void t_elt3d_complexe::copie(const t_element3D& p_elt) {
  if (&p_elt == this) return;
  // The children are copied before the old ones go: p_elt may be one of them.
  const auto* g = dynamic_cast<const t_elt3d_complexe*>(&p_elt);
  // Tested before anything is changed. It concerns a group that does not write its own children
  // and would receive those of another class; a source of the same class is accepted.
  if (g != nullptr && g->f_elements.Count() > 0 && !ecritSesEnfants() && typeid(*g) != typeid(*this)) {
    refuserEnfant(*g->f_elements.lire_element(0));
  }
  // Copies the source's list. A source that is not a group gives an empty one, so this group then
  // loses its children.
  t_liste_elements_3d enfants = g != nullptr ? t_liste_elements_3d(g->f_elements) : t_liste_elements_3d();
  // Read now for the same reason as the children: p_elt may be gone by the time the flag is set.
  const bool verrou = g != nullptr && g->f_locked;
  // Costed as a whole there: this group's own part and its children, whose
  // counts are then kept by each as it comes in.
  t_element3D::copie(p_elt);
  // The old children are freed here, and p_elt with them if it was one. Nothing below may read
  // p_elt or g.
  f_elements = std::move(enfants);
  f_locked = verrou;
  t_elt3d_complexe* racine = racineBudget();
  for (const auto& e : f_elements) {
    // Called for the counts it records, so the cost it returns is dropped. Without a budget root
    // there is nothing to count.
    if (racine != nullptr) (void)coutSousArbre(*racine->f_budget, *this, *e, true);
    // The cost passed is 0 because it has already been charged; passing the real one would count
    // the children twice.
    accueillir(*e, 0);
  }
}

// Each operation below passes itself on to every child through
// parcourirEnfants: a child group does its own part, and its children
// follow in the same walk.

void t_elt3d_complexe::set_couleur(const t_coulRGB& p_couleur) {
  t_element3D::set_couleur(p_couleur);
  // The colour is captured by value. In a nested group the children are visited after its own
  // set_couleur has returned, when a reference to the parameter could be dead. The other
  // operations capture their values in the same way.
  passerAuxEnfants(t_parcoursArbre::set_couleur, [p_couleur](t_element3D& e) { e.set_couleur(p_couleur); });
}

void t_elt3d_complexe::set_dessinerCouleurs(bool p_v) {
  t_element3D::set_dessinerCouleurs(p_v);
  passerAuxEnfants(t_parcoursArbre::set_dessinerCouleurs, [p_v](t_element3D& e) { e.set_dessinerCouleurs(p_v); });
}

void t_elt3d_complexe::trouve_elements_genre(const std::string& p_genre, t_liste_refs_elements_3d& p_liste) {
  // A group that matches is listed for its whole subtree: the search stops there and nothing below
  // it is added.
  if (f_genre == p_genre) {
    p_liste.ajouter(this);
    return;
  }
  passerAuxEnfants(t_parcoursArbre::trouve_elements_genre,
                   [p_genre, &p_liste](t_element3D& e) { e.trouve_elements_genre(p_genre, p_liste); });
}

void t_elt3d_complexe::trouve_elements_identContientString(const std::string& p_String,
                                                           t_liste_refs_elements_3d& p_liste) {
  // Stops at the first match on the way down, as in trouve_elements_genre. An empty p_String is
  // found in any name, so the result is then this group alone.
  if (f_identificateur.find(p_String) != std::string::npos) {
    p_liste.ajouter(this);
    return;
  }
  passerAuxEnfants(t_parcoursArbre::trouve_elements_identContientString,
                   [p_String, &p_liste](t_element3D& e) { e.trouve_elements_identContientString(p_String, p_liste); });
}

std::vector<std::string>& t_elt3d_complexe::Liste(std::vector<std::string>& p_source, int p_niveau,
                                                  const std::string& p_carac) {
  t_element3D::Liste(p_source, p_niveau, p_carac);
  // The level grows by one per nesting, so a grandchild of the starting group is listed at
  // p_niveau + 2.
  passerAuxEnfants(t_parcoursArbre::Liste,
                   [&p_source, p_niveau, p_carac](t_element3D& e) { e.Liste(p_source, p_niveau + 1, p_carac); });
  return p_source;
}

void t_elt3d_complexe::set_vecteur_eclatement(const t_vect3& p_vect) {
  t_element3D::set_vecteur_eclatement(p_vect);
  passerAuxEnfants(t_parcoursArbre::set_vecteur_eclatement,
                   [p_vect](t_element3D& e) { e.set_vecteur_eclatement(p_vect); });
}

void t_elt3d_complexe::set_UseTransparency(bool p_v) {
  t_element3D::set_UseTransparency(p_v);
  passerAuxEnfants(t_parcoursArbre::set_UseTransparency, [p_v](t_element3D& e) { e.set_UseTransparency(p_v); });
}

void t_elt3d_complexe::set_Draw3dOutline(bool p_v) {
  t_element3D::set_Draw3dOutline(p_v);
  passerAuxEnfants(t_parcoursArbre::set_Draw3dOutline, [p_v](t_element3D& e) { e.set_Draw3dOutline(p_v); });
}

std::unique_ptr<t_element3D> t_elt3d_complexe::get_copy() const {
  // Makes exactly this class, so a derived group must override it, as t_repere_cplx does, or its
  // copy would lose the derived part.
  return std::make_unique<t_elt3d_complexe>(*this);
}

void t_elt3d_complexe::UpdateCouleur(const t_coulRGB& p_couleur, bool p_recurse) {
  t_element3D::UpdateCouleur(p_couleur, p_recurse);
  // Without p_recurse the group's own colour changes and the children keep theirs. Once the call
  // goes down it does so for the whole subtree.
  if (!p_recurse) return;
  passerAuxEnfants(t_parcoursArbre::UpdateCouleur, [p_couleur](t_element3D& e) { e.UpdateCouleur(p_couleur, true); });
}

void t_elt3d_complexe::SetMatiere(float p_Ar, float p_Ag, float p_Ab, float p_Aa, float p_Dr, float p_Dg,
                                  float p_Db, float p_Da, float p_Sr, float p_Sg, float p_Sb, float p_Sa,
                                  float p_Er, float p_Eg, float p_Eb, float p_Ea) {
  t_element3D::SetMatiere(p_Ar, p_Ag, p_Ab, p_Aa, p_Dr, p_Dg, p_Db, p_Da, p_Sr, p_Sg, p_Sb, p_Sa, p_Er, p_Eg,
                          p_Eb, p_Ea);
  // Packed into one array so that the lambda captures a single value. The order is that of the
  // parameters, four per component: m[4] to m[7] are p_Dr to p_Da.
  const std::array<float, 16> m{p_Ar, p_Ag, p_Ab, p_Aa, p_Dr, p_Dg, p_Db, p_Da,
                                p_Sr, p_Sg, p_Sb, p_Sa, p_Er, p_Eg, p_Eb, p_Ea};
  passerAuxEnfants(t_parcoursArbre::SetMatiere, [m](t_element3D& e) {
    e.SetMatiere(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11], m[12], m[13], m[14], m[15]);
  });
}

void t_elt3d_complexe::invalider() { invaliderPuis({}); }

// p_apres travels with the walk as its closing step, because code placed after this call in a
// nested group would run before the children were reached. invalider() passes an empty function.
void t_elt3d_complexe::invaliderPuis(std::function<void()> p_apres) {
  passerAuxEnfants(t_parcoursArbre::invalider, [](t_element3D& e) { e.invalider(); }, std::move(p_apres));
}

void t_elt3d_complexe::Recalculer() { RecalculerPuis({}); }

// Same arrangement as invaliderPuis, with Recalculer as the step applied to the children.
void t_elt3d_complexe::RecalculerPuis(std::function<void()> p_apres) {
  passerAuxEnfants(t_parcoursArbre::Recalculer, [](t_element3D& e) { e.Recalculer(); }, std::move(p_apres));
}

void t_elt3d_complexe::RecalculerSiNecessaire() {
  passerAuxEnfants(t_parcoursArbre::RecalculerSiNecessaire, [](t_element3D& e) { e.RecalculerSiNecessaire(); });
}

void t_elt3d_complexe::reassigne_scene(t_element3D* p_scene) {
  t_element3D::reassigne_scene(p_scene);
  passerAuxEnfants(t_parcoursArbre::reassigne_scene, [p_scene](t_element3D& e) { e.reassigne_scene(p_scene); });
}

void t_elt3d_complexe::reassigne_elementsAnnexes(t_element3D* p_elementsAnnexes) {
  t_element3D::reassigne_elementsAnnexes(p_elementsAnnexes);
  passerAuxEnfants(t_parcoursArbre::reassigne_elementsAnnexes,
                   [p_elementsAnnexes](t_element3D& e) { e.reassigne_elementsAnnexes(p_elementsAnnexes); });
}

// The group has no step of its own here. The factor and the fixed element reach every child
// unchanged.
void t_elt3d_complexe::Scale(float p_facteur, t_element3D* p_elemPosFixe) {
  passerAuxEnfants(t_parcoursArbre::Scale,
                   [p_facteur, p_elemPosFixe](t_element3D& e) { e.Scale(p_facteur, p_elemPosFixe); });
}

void t_elt3d_complexe::FillListePoly(t_liste_polygone_3d& p_listePoly, t_liste_Color* p_liste_couleurs,
                                     const t_mat44& p_repere) {
  const t_mat44 M = produitMat44(p_repere, f_position);
  parcourirEnfants(t_parcoursArbre::FillListePoly,
                   [&p_listePoly, p_liste_couleurs, M](t_element3D& e, int) -> t_element3D* {
                     // Other kinds of element are not asked at all. A child group multiplies its
                     // own position onto M when its turn comes.
                     if (dynamic_cast<t_3dFilaire*>(&e) != nullptr || dynamic_cast<t_elt3d_complexe*>(&e) != nullptr) {
                       e.FillListePoly(p_listePoly, p_liste_couleurs, M);
                     }
                     return nullptr;
                   });
}

void t_elt3d_complexe::MAJElementDependant(const std::string& p_NouveauNom, const t_element3D* p_elem) {
  // The lock shields the whole subtree, since the call stops before it is passed on.
  if (f_locked) return;
  passerAuxEnfants(t_parcoursArbre::MAJElementDependant,
                   [p_NouveauNom, p_elem](t_element3D& e) { e.MAJElementDependant(p_NouveauNom, p_elem); });
}

// Goes down without looking at f_locked, unlike MAJElementDependant, so names are replaced inside
// locked groups too.
void t_elt3d_complexe::RemplacerNomElementDependant(const std::string& p_ancienNom,
                                                    const std::string& p_NouveauNom) {
  passerAuxEnfants(t_parcoursArbre::RemplacerNomElementDependant, [p_ancienNom, p_NouveauNom](t_element3D& e) {
    e.RemplacerNomElementDependant(p_ancienNom, p_NouveauNom);
  });
}

void t_elt3d_complexe::GetRefElementDependants(std::vector<std::string>& p_liste_refs, bool p_recurse) {
  // The group adds no reference of its own, so without p_recurse the list comes back unchanged.
  if (!p_recurse) return;
  passerAuxEnfants(t_parcoursArbre::GetRefElementDependants,
                   [&p_liste_refs](t_element3D& e) { e.GetRefElementDependants(p_liste_refs, true); });
}

void t_elt3d_complexe::GetRefInterneElementDependants(std::vector<std::string>& p_liste_refsInternes,
                                                      bool p_recurse) {
  if (!p_recurse) return;
  passerAuxEnfants(t_parcoursArbre::GetRefInterneElementDependants, [&p_liste_refsInternes](t_element3D& e) {
    e.GetRefInterneElementDependants(p_liste_refsInternes, true);
  });
}

void t_elt3d_complexe::CheckNomsEnDouble(t_element3D* p_sceneSource, t_element3D* p_sceneCible) {
  t_element3D::CheckNomsEnDouble(p_sceneSource, p_sceneCible);
  passerAuxEnfants(t_parcoursArbre::CheckNomsEnDouble,
                   [p_sceneSource, p_sceneCible](t_element3D& e) { e.CheckNomsEnDouble(p_sceneSource, p_sceneCible); });
}

void t_elt3d_complexe::setListeObjRigDeforme(t_elt3d_complexe* p_ListeObjRigDeforme,
                                             const t_mat44& p_MatMiseEnPlaceCST) {
  // The matrix is handed on as received, without this group's position.
  passerAuxEnfants(t_parcoursArbre::setListeObjRigDeforme, [p_ListeObjRigDeforme, p_MatMiseEnPlaceCST](t_element3D& e) {
    e.setListeObjRigDeforme(p_ListeObjRigDeforme, p_MatMiseEnPlaceCST);
  });
}

// ---------------------------------------------------------------------------
// t_repere_cplx

t_repere_cplx::t_repere_cplx(const t_repere_cplx& p_elt)
    : t_elt3d_complexe(p_elt), f_translation(p_elt.f_translation), f_rotation(p_elt.f_rotation) {}

bool t_repere_cplx::LireParamValueFromLigneFichierDES(t_parametre p_param, std::string& p_ligne,
                                                      bool& /*p_suiteSaisie*/) {
  // True means that the parameter was recognised and read; false leaves it to the caller.
  // Translation and rotation only set the fields: f_position does not follow until
  // ReInitFromParams runs.
  switch (p_param) {
    case t_parametre::pa_translation:
      f_translation = lireTripletReels(p_ligne);
      return true;
    case t_parametre::pa_rotation:
      // The file gives degrees while the field holds radians, the reverse of what
      // Ecrire_ContenuDansStringList does.
      f_rotation = lireTripletDegres(p_ligne);
      return true;
    case t_parametre::pa_nom:
      changerIdentificateur(lireResteMajApresEgal(p_ligne));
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
  // Read before the base copy, which frees the old children: the source may be one of them. A
  // source that is not a frame gives default vectors for both.
  const t_vect3 translation = r != nullptr ? r->f_translation : t_vect3{};
  const t_vect3 rotation = r != nullptr ? r->f_rotation : t_vect3{};
  t_elt3d_complexe::copie(p_elt);
  f_translation = translation;
  f_rotation = rotation;
}

std::unique_ptr<t_element3D> t_repere_cplx::get_copy() const { return std::make_unique<t_repere_cplx>(*this); }

void t_repere_cplx::ReInitFromParams(bool p_recurse) {
  t_elt3d_complexe::ReInitFromParams(p_recurse);
  // The position is derived from the two fields, so a value set directly in f_position is lost at
  // this call.
  f_position = matriceRotationEuler(f_rotation, f_translation);
}
