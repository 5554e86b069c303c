/*
 * Exercises the scene's element lists, groups and frames through small trees built in memory, with
 * expected results written as names, placements, costs or freeing orders. Fixtures create each
 * element, keep a raw pointer to it, then move its ownership into a group, so those pointers last
 * as long as the tree keeps the element. Most checks turn a list or a tree into a vector of names
 * and compare it whole, which pins order and content together. The budget and index tests work by
 * comparison: they record the tree's listing or its lookup answers, make an edit or switch a mode,
 * then ask again. Counters and journals passed by pointer show which elements were freed or asked.
 */
#include "scene/elements/kv_Elements_3D.h"

#include "ElementsTestSupport.h"
#include "geometry/matrices/Transform44.h"
#include "geometry/polylists/kv_polygonesListes.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <stdexcept>

namespace kv_elements_3d_groupe_test {

using essai::ElementAvecRecord;
using essai::ElementAvecReferences;
using essai::ElementTrace;
using essai::MaillageTriangle;
using essai::nomme;

// Translation by a zero vector, which serves both as the neutral starting placement and as the
// value a failed frame lookup must leave in its result.
const t_mat44 kIdentite = matriceTranslation({});
// A quarter turn in radians, the unit in which a frame keeps its rotation.
constexpr float kDemiPi = std::numbers::pi_v<float> / 2;

// Returns the concrete type rather than the base, so a caller can take a typed raw pointer before
// moving the element into a group.
template <class T>
std::unique_ptr<T> nommeEn(const std::string& p_nom) {
  auto e = std::make_unique<T>();
  e->set_identificateur(p_nom);
  return e;
}

// A reference list may hold null entries, for instance for a name that resolved to nothing, so
// they are shown as "(nil)" instead of being dereferenced.
std::vector<std::string> noms(const t_liste_refs_elements_3d& l) {
  std::vector<std::string> r;
  for (const t_element3D* e : l) r.push_back(e != nullptr ? e->identificateur() : "(nil)");
  return r;
}

// The owning list refuses null on insertion, so its entries are read here without a check.
std::vector<std::string> noms(const t_liste_elements_3d& l) {
  std::vector<std::string> r;
  for (const auto& e : l) r.push_back(e->identificateur());
  return r;
}

// ---------------------------------------------------------------------------
// Lists

TEST(t_liste_elements_3d, InsertionRemovalAndFreeing) {
  // Declared outside the block below so that it outlives the list and the removed elements, which
  // write their names into it as they are freed.
  std::vector<std::string> liberes;
  auto trace = [&](const char* nom) { return std::make_unique<ElementTrace>(nom, &liberes); };
  {
    t_liste_elements_3d l;
    l.inserer(5, trace("A"));  // an empty list appends whatever the index
    // The list now holds one element, so 5 is beyond the end and is refused. The element passed in
    // is freed with the refused call, which is why the journal is cleared further down.
    EXPECT_THROW(l.inserer(5, trace("X")), std::out_of_range);
    EXPECT_THROW(l.inserer(-1, trace("X")), std::out_of_range);
    // An index equal to the count is a valid insertion at the end. Inserting B at 1 next pushes C
    // to 2.
    l.inserer(1, trace("C"));
    l.inserer(1, trace("B"));
    EXPECT_EQ(noms(l), (std::vector<std::string>{"A", "B", "C"}));
    liberes.clear();  // the refused ones

    // Replacing frees the element that held the place, at once. An index past the end, such as 7
    // with three elements, appends instead, while a negative one throws.
    l.mettre_element(1, trace("B2"));
    EXPECT_EQ(liberes, (std::vector<std::string>{"B"}));
    l.mettre_element(7, trace("D"));
    EXPECT_EQ(noms(l), (std::vector<std::string>{"A", "B2", "C", "D"}));
    EXPECT_THROW(l.mettre_element(-1, trace("X")), std::out_of_range);
    EXPECT_THROW(l.ajouter(nullptr), std::invalid_argument);
    // Four elements are held, so 4 is the first index past the end.
    EXPECT_THROW(l.lire_element(4), std::out_of_range);

    // Removal hands the element back, unfreed.
    t_element3D* c = l.lire_element(2);
    // The raw pointer c stays usable after this because rendu now owns the element. That lets the
    // next lines ask for the same element again and get null, since it is no longer in the list.
    std::unique_ptr<t_element3D> rendu = l.retirer(c);
    EXPECT_EQ(rendu.get(), c);
    EXPECT_EQ(l.retirer(c), nullptr);
    EXPECT_EQ(l.retirer(nullptr), nullptr);
    // Three elements remain, so 3 is just past the end. Removal by index answers null here, where
    // reading the same index would throw.
    EXPECT_EQ(l.retirer_at_indice(3), nullptr);
    EXPECT_EQ(l.retirer_at_indice(-1), nullptr);
    // Declared after rendu and so destroyed before it: at the end of the block A is freed first,
    // then C.
    const std::unique_ptr<t_element3D> a = l.retirer_at_indice(0);
    EXPECT_EQ(a->identificateur(), "A");
    EXPECT_EQ(noms(l), (std::vector<std::string>{"B2", "D"}));

    // Drops what was freed so far, so that the next check shows the order of vider alone: from the
    // last element back to the first.
    liberes.clear();
    l.ajouter(trace("E"));
    l.vider();
    EXPECT_EQ(liberes, (std::vector<std::string>{"E", "D", "B2"}));
    EXPECT_EQ(l.Count(), 0);
    liberes.clear();
  }
  // The removed elements went with their owners here.
  EXPECT_EQ(liberes, (std::vector<std::string>{"A", "C"}));
}

// A group that notes when it is freed, and whether its children were
// already gone then.
class GroupeTrace : public t_elt3d_complexe {
 public:
  // The journal is borrowed and must outlive the group, since the destructor writes to it.
  GroupeTrace(std::string p_nom, std::vector<std::string>* p_journal) : f_journal(p_journal) {
    set_identificateur(p_nom);
  }
  // This body runs before the base class gives up its members, so elements() can still be counted
  // here. A plain name in the journal therefore proves that the children were taken out before the
  // group itself was destroyed.
  ~GroupeTrace() override {
    f_journal->push_back(identificateur() + (elements().Count() == 0 ? "" : " with children"));
  }

 private:
  std::vector<std::string>* f_journal;
};

// Uses journalling groups and leaves together, so that one list shows the order across levels.
TEST(t_liste_elements_3d, TreesFreeChildrenFirstTheLastFirstAtAnyDepth) {
  std::vector<std::string> liberes;
  {
    t_liste_elements_3d l;
    l.ajouter(std::make_unique<ElementTrace>("A", &liberes));
    auto g = std::make_unique<GroupeTrace>("G", &liberes);
    g->ajouter_element(std::make_unique<ElementTrace>("G1", &liberes));
    auto h = std::make_unique<GroupeTrace>("H", &liberes);
    h->ajouter_element(std::make_unique<ElementTrace>("H1", &liberes));
    g->ajouter_element(std::move(h));
    g->ajouter_element(std::make_unique<ElementTrace>("G3", &liberes));
    l.ajouter(std::move(g));
    l.ajouter(std::make_unique<ElementTrace>("B", &liberes));
  }
  // Read from the end of the tree: B goes first, then G's children from the last, G3, then H after
  // its own H1, then G1. G follows once it is empty, and A comes last.
  EXPECT_EQ(liberes, (std::vector<std::string>{"B", "G3", "H1", "H", "G1", "G", "A"}));

  // A hundred thousand nested groups (far past what the call stack holds
  // under the sanitizers): freeing them takes no call per level.
  auto racine = std::make_unique<t_elt3d_complexe>();
  // Each pass wraps the tree built so far in a new parent, so racine ends as the outermost group
  // of the chain.
  for (int i = 0; i < 100'000; ++i) {
    auto parent = std::make_unique<t_elt3d_complexe>();
    parent->ajouter_element(std::move(racine));
    racine = std::move(parent);
  }
  // Frees the chain here, inside the test, so that a freeing that recursed once per level would
  // fail at this line.
  racine.reset();
}

// Mixes a plain element with a mesh, so that a copy cut down to the base type would be noticed.
TEST(t_liste_elements_3d, CopyHoldsCopiesOfEveryElement) {
  t_liste_elements_3d l;
  l.ajouter(nomme("A"));
  l.ajouter(nommeEn<MaillageTriangle>("M"));
  const t_liste_elements_3d c(l);
  ASSERT_EQ(c.Count(), 2);
  for (int i = 0; i < 2; ++i) {
    // Different addresses show that the copy owns elements of its own and does not share the
    // originals.
    EXPECT_NE(c.lire_element(i), l.lire_element(i));
    EXPECT_EQ(c.lire_element(i)->identificateur(), l.lire_element(i)->identificateur());
    // typeid on a dereferenced polymorphic pointer gives the dynamic type, so the copied mesh must
    // still be a MaillageTriangle.
    EXPECT_EQ(typeid(*c.lire_element(i)), typeid(*l.lire_element(i)));
  }
}

TEST(t_liste_coul4, ReadWriteAndAppend) {
  t_liste_coul4 l;
  // ajouter returns the index of the new colour, 0 for the first.
  EXPECT_EQ(l.ajouter(CreerCoul4(1, 0, 0, 1)), 0);
  l.mettre_couleur(0, CreerCoul4(0, 1, 0, 0.5f));
  // Only index 0 exists, so writing at 3 appends the colour, which lands at index 1 with no gap
  // filled in between.
  l.mettre_couleur(3, CreerCoul4(0, 0, 1, 1));
  ASSERT_EQ(l.Count(), 2);
  EXPECT_EQ(l.lire_couleur(0), (t_coul4{0, 1, 0, 0.5f}));
  EXPECT_EQ(l.lire_couleur(1), (t_coul4{0, 0, 1, 1}));
  EXPECT_THROW(l.lire_couleur(2), std::out_of_range);
  // Taken before the original is emptied, to show that the copy has storage of its own.
  const t_liste_coul4 copie(l);
  l.vider();
  EXPECT_EQ(copie.Count(), 2);
}

// ---------------------------------------------------------------------------
// A small scene:
//   ROOT
//     M1 (mesh)
//     G  (group)
//       M2 (mesh)
//       F  (frame)
//         M3 (mesh)
//     E  (plain element)
struct Arbre {
  // Owns the whole tree. The pointers below are borrowed from it and dangle once their element is
  // freed.
  t_elt3d_complexe racine;
  MaillageTriangle* M1;
  t_elt3d_complexe* G;
  MaillageTriangle* M2;
  t_repere_cplx* F;
  MaillageTriangle* M3;
  ElementAvecRecord* E;

  // Raw pointers are taken before any std::move, because the unique_ptrs are null afterwards. The
  // groups are then filled from the innermost outwards.
  Arbre() {
    racine.set_identificateur("ROOT");
    auto m1 = nommeEn<MaillageTriangle>("M1");
    auto g = nommeEn<t_elt3d_complexe>("G");
    auto m2 = nommeEn<MaillageTriangle>("M2");
    auto f = nommeEn<t_repere_cplx>("F");
    auto m3 = nommeEn<MaillageTriangle>("M3");
    auto e = nomme("E");
    M1 = m1.get();
    G = g.get();
    M2 = m2.get();
    F = f.get();
    M3 = m3.get();
    E = e.get();
    f->ajouter_element(std::move(m3));
    g->ajouter_element(std::move(m2));
    g->ajouter_element(std::move(f));
    racine.ajouter_element(std::move(m1));
    racine.ajouter_element(std::move(g));
    racine.ajouter_element(std::move(e));
    // Runs once the tree is complete, so that the elements already at depth are given the root as
    // their scene too.
    racine.reassigne_scene(&racine);
  }
};

TEST(t_elt3d_complexe, ParentsAndIndexPaths) {
  Arbre a;
  // The root is not its own parent and has none inside the tree it heads.
  EXPECT_EQ(a.racine.parent_element(&a.racine), nullptr);
  EXPECT_EQ(a.racine.parent_element(a.M1), &a.racine);
  EXPECT_EQ(a.racine.parent_element(a.M3), a.F);
  EXPECT_EQ(a.racine.parent_element(a.M2), a.G);
  // Bears the same name as an element of the tree, so a null answer shows that the search goes by
  // address and not by name.
  const auto etranger = nomme("M3");
  EXPECT_EQ(a.racine.parent_element(etranger.get()), nullptr);

  t_liste_indice chemin;
  // The list starts with a 9 to show that the path is put in front of what is already there: G is
  // child 1 of the root, F child 1 of G, M3 child 0 of F, giving 1, 1, 0, 9.
  chemin.ajouter(9);
  ASSERT_TRUE(a.racine.GetPositionElem(a.M3, chemin));
  EXPECT_EQ(std::vector<int>(chemin.begin(), chemin.end()), (std::vector<int>{1, 1, 0, 9}));
  t_liste_indice vide;
  // A failed search leaves the list as it was, here empty.
  EXPECT_FALSE(a.racine.GetPositionElem(etranger.get(), vide));
  EXPECT_EQ(vide.Count(), 0);

  // An index path from the root and the element it must lead to, null when the path is empty, out
  // of range or runs through something that is not a group.
  struct Cas {
    std::vector<int> chemin;
    const t_element3D* element;
  };
  const Cas cas[] = {
      {{1, 1, 0}, a.M3}, {{1}, a.G}, {{2}, a.E}, {{}, nullptr}, {{3}, nullptr}, {{-1}, nullptr},
      {{0, 0}, nullptr},  // M1 is no group
      {{1, 1, 0, 0}, nullptr},
  };
  for (const Cas& c : cas) {
    t_liste_indice p;
    for (int i : c.chemin) p.ajouter(i);
    EXPECT_EQ(a.racine.GetElemAtPos(p), c.element) << ::testing::PrintToString(c.chemin);
    // The path is read and not consumed, so a caller can use it again.
    EXPECT_EQ(p.Count(), static_cast<int>(c.chemin.size()));
  }

  // Called on the root for an element three levels down: it is taken from F, its direct parent,
  // and handed back to the caller.
  std::unique_ptr<t_element3D> retire = a.racine.retirer_element_global(a.M3);
  EXPECT_EQ(retire.get(), a.M3);
  EXPECT_EQ(a.F->elements().Count(), 0);
  EXPECT_EQ(a.racine.retirer_element_global(a.M3), nullptr);
}

// Every element costs one and its record's name a byte; a tree may cost
// p_max. A refusal names what asked and how much.
class BudgetEssai : public t_budgetArbre {
 public:
  // The limit is the one number a test sets. The cost rule is fixed below.
  explicit BudgetEssai(std::int64_t p_max) : f_max(p_max) {}
  // Checked, a record's name longer than 8 is refused, whatever the budget
  // left.
  std::int64_t coutElement(const t_elt3d_complexe&, const t_element3D& p_elt, bool p_verifier) const override {
    // pElt() is not callable on a const element, hence the cast. The record is only read here.
    const t_pElt* r = const_cast<t_element3D&>(p_elt).pElt();
    // The name check throws another type than the budget's refusal, so a test can tell which of
    // the two stopped an edit.
    if (p_verifier && r != nullptr && r->nom.size() > 8) {
      throw std::out_of_range(p_elt.identificateur() + ": name " + std::to_string(r->nom.size()) + " above 8");
    }
    // An element without a record, or with an empty name in it, costs 1. One whose record is named
    // "NAMED" costs 1 + 5 = 6.
    return 1 + (r != nullptr ? static_cast<std::int64_t>(r->nom.size()) : 0);
  }
  std::int64_t maximum() const override { return f_max; }
  // Must leave by an exception, as [[noreturn]] promises. The message carries the element's name
  // and the amount, which the tests compare word for word.
  [[noreturn]] void refuser(std::int64_t p_demande, const t_element3D& p_quoi) const override {
    throw std::length_error(p_quoi.identificateur() + " asks " + std::to_string(p_demande));
  }
  // Public so that a test can lower the limit while a tree is already using the budget.
  std::int64_t f_max;
};

// Follows one tree through a series of edits, each of which depends on the cost left by those
// before it.
TEST(t_elt3d_complexe, ATreeKeepingABudgetRefusesWhatWouldPassItWhereverItJoins) {
  BudgetEssai budget(5);
  t_elt3d_complexe racine;
  racine.set_identificateur("ROOT");
  auto f = nommeEn<t_repere_cplx>("F");
  t_repere_cplx* F = f.get();
  F->ajouter_element(nomme("A"));
  racine.ajouter_element(std::move(f));
  racine.reassigne_scene(&racine);
  // The tree stands at 2 here, for F and A. The root itself is not counted, as the running totals
  // below show.
  racine.set_budget(&budget);
  // A group of n children, scene the root, outside the tree.
  const auto groupe = [&](const char* p_nom, int p_n) {
    auto g = nommeEn<t_repere_cplx>(p_nom);
    for (int i = 0; i < p_n; ++i) g->ajouter_element(nomme(p_nom + std::to_string(i)));
    // Sets the scene without attaching the group, which separates naming the root as scene from
    // being part of its tree.
    g->reassigne_scene(&racine);
    return g;
  };
  // Lists the tree as indented names, so two calls can be compared to see whether an edit changed
  // its content or order.
  const auto arbre = [&] {
    std::vector<std::string> l;
    return racine.Liste(l, 0, ".");
  };
  // Runs an edit that must be refused with exactly this message and leave the tree's listing as it
  // was. Another exception type is not caught here and fails the test.
  const auto attendreRefus = [&](const std::function<void()>& p_faire, const std::string& p_message) {
    const std::vector<std::string> avant = arbre();
    try {
      p_faire();
      ADD_FAILURE() << "accepted: " << p_message;
    } catch (const std::length_error& e) {
      EXPECT_EQ(e.what(), p_message);
    }
    EXPECT_EQ(arbre(), avant);
  };
  racine.ajouter_element(nomme("B"));    // 3
  F->inserer_element(0, nomme("C"));     // 4
  racine.inserer_element(0, nomme("D"));  // 5: at the budget
  attendreRefus([&] { racine.ajouter_element(nomme("E")); }, "E asks 1");
  // F has no budget set on it directly. The one on the root, above it, must still apply.
  attendreRefus([&] { F->inserer_element(1, nomme("E")); }, "E asks 1");
  // The whole group is counted when it joins: G and its two children make 3.
  attendreRefus([&] { racine.ajouter_element(groupe("G", 2)); }, "G asks 3");
  // A group made a copy of another: counted as what it adds, and named
  // with what its tree would cost.
  attendreRefus([&] { F->copie(*groupe("H", 3)); }, "F asks 4");
  // D, F, B and F's two children make 5 before and after. Three children would have made 6, which
  // the previous call was refused for.
  F->copie(*groupe("H", 2));  // A and C give way to two: the same cost
  EXPECT_EQ(F->elements().Count(), 2);

  // Lighter, never refused, even past a budget lowered since.
  budget.f_max = 2;
  // The tree falls from 5 to 4. That is still above the new limit of 2, but an edit that does not
  // add cost is accepted.
  F->copie(*groupe("J", 1));
  EXPECT_EQ(F->elements().Count(), 1);
  (void)racine.retirer_element_at_indice(0);
  // With D gone the tree costs 3, still above 2, so adding a single element is refused.
  attendreRefus([&] { racine.ajouter_element(nomme("E")); }, "E asks 1");
  // A group that names the root as its scene but stands outside its tree,
  // and a tree without a budget, take anything.
  std::unique_ptr<t_repere_cplx> dehors = groupe("K", 0);
  // The root's budget is still set and already exceeded at this point, yet the addition passes
  // because the group has no parent leading to that root.
  dehors->ajouter_element(nomme("L"));
  racine.set_budget(nullptr);
  racine.ajouter_element(groupe("M", 4));
  // F, B and M: the limit is 2, but no budget was set when M joined.
  EXPECT_EQ(racine.elements().Count(), 3);
  // A copy of the tree keeps no budget.
  racine.set_budget(&budget);
  t_elt3d_complexe copie(racine);
  EXPECT_EQ(copie.budget(), nullptr);
  // The original is far past its limit, so this would be refused if the copy had taken the budget
  // along.
  copie.ajouter_element(nomme("N"));
}

// Runs a table of edits, each against a fresh tree with a budget computed to fit the edit exactly
// or to miss it by one.
TEST(t_elt3d_complexe, WhatJoinsATreeIsCostedAgainstItWhateverMadeItAndWhereverItComesFrom) {
  // A root holding S (with a record, no name) and R, its budget what it
  // holds, what the preparation asks and what the edit asks, then one less:
  // the edit is taken and the tree is at its budget; or refused, the tree
  // as it was. An edit the budget's check refuses is refused at the budget
  // that would take it.
  const auto cadre = [](const char* p_nom, int p_n) {
    // Builds a frame with p_n children named after it, such as P with P0, and leaves the scene
    // unset, unlike a group already prepared for a tree.
    auto g = nommeEn<t_repere_cplx>(p_nom);
    for (int i = 0; i < p_n; ++i) g->ajouter_element(nomme(p_nom + std::to_string(i)));
    return g;
  };
  // The cast is unchecked: the last child must be a group or a frame, which the cases ensure
  // through their preparation.
  const auto dernier = [](t_elt3d_complexe& p_groupe) -> t_elt3d_complexe& {
    return static_cast<t_elt3d_complexe&>(*p_groupe.elements().lire_element(p_groupe.elements().Count() - 1));
  };
  // Wide enough never to refuse anything here. It serves the other trees, so that a budget carried
  // over from them would let through what the root should refuse.
  BudgetEssai large(100);
  t_elt3d_complexe ailleurs;
  // A second tree with its own scene and budget, from which one case copies the frame X and its
  // child X0.
  ailleurs.ajouter_element(cadre("X", 1));
  ailleurs.reassigne_scene(&ailleurs);
  ailleurs.set_budget(&large);
  struct Cas {
    // Names the case in the failure output.
    const char* route;
    // What the edit adds to the tree's cost. It can differ from the amount in the refusal: S
    // renamed goes from 1 to 6, so it adds 5 but is refused as asking 6.
    std::int64_t demande;
    const char* refus;
    // The edit under test. It runs after the budget is set, as does the preparation, and receives
    // the root.
    std::function<void(t_elt3d_complexe&)> faire;
    std::function<void(t_elt3d_complexe&)> preparer = {};
    // The change in cost made by the preparation, negative when it removes something: taking R out
    // counts as -1.
    std::int64_t avant = 0;
    // The check's refusal of an edit the budget would take (std::out_of_range).
    const char* texte = nullptr;
  };
  // L, whose record's name is past the check's bound.
  const auto nommeLong = [] {
    // The record is named but not applied, and the element has no budget above it yet, so nothing
    // is checked until it joins the tree.
    auto r = std::make_unique<essai::RecordSimple>();
    r->nom = "NINECHARS";
    auto e = std::make_unique<ElementAvecRecord>(std::move(r));
    e->set_identificateur("L");
    return e;
  };
  // Preparation shared by the cases that need an empty frame as the root's last child. It costs 1.
  const auto ajouterCadre = [](t_elt3d_complexe& r) { r.ajouter_element(std::make_unique<t_repere_cplx>()); };
  const Cas cas[] = {
      {"a frame made in code, added, then filled", 1, "A asks 1",
       [&](t_elt3d_complexe& r) { dernier(r).ajouter_element(nomme("A")); },
       [](t_elt3d_complexe& r) { r.ajouter_element(std::make_unique<t_repere_cplx>()); }, 1},
      {"a frame copied out of a tree since gone, filled, then added", 3, "P asks 3",
       [&](t_elt3d_complexe& r) {
         // Declared outside the inner block so that the copy outlives the tree it was taken from.
         std::unique_ptr<t_element3D> g;
         {
           t_elt3d_complexe partie;
           partie.ajouter_element(cadre("P", 1));
           partie.reassigne_scene(&partie);
           partie.set_budget(&large);
           g = partie.elements().lire_element(0)->get_copy();
         }
         EXPECT_EQ(g->scene(), nullptr);  // a copy holds nothing of where it came from
         // Filled while outside the root's tree, so the cost is met in one go when it joins: P, P0
         // and A make 3.
         static_cast<t_elt3d_complexe&>(*g).ajouter_element(nomme("A"));
         r.ajouter_element(std::move(g));
         EXPECT_EQ(dernier(r).elements().lire_element(1)->scene(), &r);
       }},
      {"a frame copied from another tree, added, then filled", 1, "A asks 1",
       [&](t_elt3d_complexe& r) { dernier(r).ajouter_element(nomme("A")); },
       [&](t_elt3d_complexe& r) {
         // The copied frame and its child cost 2, which the case declares as the cost of its
         // preparation.
         r.ajouter_element(ailleurs.elements().lire_element(0)->get_copy());
         EXPECT_EQ(dernier(r).elements().lire_element(0)->scene(), &r);
       },
       2},
      {"a record named longer and applied", 5, "S asks 6",
       [](t_elt3d_complexe& r) {
         t_element3D& e = *r.elements().lire_element(0);
         // Changing the record alone counts for nothing yet. The new cost is weighed when
         // ReInitFromParams applies it.
         e.pElt()->nom = "NAMED";
         e.ReInitFromParams(false);
       }},
      {"a frame of one in the place of an element taken out", 2, "G asks 2",
       [&](t_elt3d_complexe& r) { r.ajouter_element(cadre("G", 1)); },
       [](t_elt3d_complexe& r) { (void)r.retirer_element_at_indice(1); }, -1},
      // Within the budget, refused by the check on every route.
      {"a record named past the check's bound and applied", 9, nullptr,
       [](t_elt3d_complexe& r) {
         t_element3D& e = *r.elements().lire_element(0);
         // Nine characters raise the cost by 9 and the budget leaves room for them, so the refusal
         // can come from the length check alone.
         e.pElt()->nom = "NINECHARS";
         e.ReInitFromParams(false);
       },
       {}, 0, "S: name 9 above 8"},
      {"a record named past the check's bound, not applied, then the tree written", 9, nullptr,
       [](t_elt3d_complexe& r) {
         r.elements().lire_element(0)->pElt()->nom = "NINECHARS";
         // The record was changed but not applied, so this explicit pass over the records is what
         // finds the long name.
         r.verifierRecordsBudget();
       },
       {}, 0, "S: name 9 above 8"},
      {"a frame made a copy of one holding L", 10, nullptr,
       [&](t_elt3d_complexe& r) {
         auto g = std::make_unique<t_repere_cplx>();
         // Accepted, because g stands in no tree with a budget. The refusal comes when the frame
         // in the tree takes over its content.
         g->ajouter_element(nommeLong());
         dernier(r).copie(*g);
       },
       ajouterCadre, 1, "L: name 9 above 8"},
      {"L joining a frame", 10, nullptr, [&](t_elt3d_complexe& r) { dernier(r).ajouter_element(nommeLong()); },
       ajouterCadre, 1, "L: name 9 above 8"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.route);
    // First the exact budget, then one less.
    for (const std::int64_t moins : {0, 1}) {
      // S and R cost 2 to begin with. For the frame added then filled this gives 2 + 1 + 1 = 4, or
      // 3 when one is withheld.
      BudgetEssai budget(2 + c.avant + c.demande - moins);
      // A new tree for each run, so that an accepted edit does not weigh on the next. It is
      // declared after the budget it points to and destroyed before it.
      t_elt3d_complexe racine;
      racine.set_identificateur("ROOT");
      auto s = std::make_unique<ElementAvecRecord>(std::make_unique<essai::RecordSimple>());
      s->set_identificateur("S");
      racine.ajouter_element(std::move(s));
      racine.ajouter_element(nomme("R"));
      racine.reassigne_scene(&racine);
      racine.set_budget(&budget);
      // Must itself fit within the budget, even the one reduced by one. The copied frame brings
      // the tree to 4 and the smaller budget there is 2 + 2 + 1 - 1 = 4.
      if (c.preparer) c.preparer(racine);
      std::vector<std::string> avant;
      racine.Liste(avant, 0, ".");
      if (moins == 0 && c.texte == nullptr) {
        c.faire(racine);
        // Refusing one more element shows that the tree is exactly full, so the edit was counted
        // at its true cost and not below it.
        EXPECT_THROW(racine.ajouter_element(nomme("Z")), std::length_error);
        continue;
      }
      // Cases for the length check run only at the budget that would take the edit, otherwise the
      // budget could be what refuses it.
      if (moins == 1 && c.texte != nullptr) continue;
      try {
        c.faire(racine);
        ADD_FAILURE() << "taken";
      } catch (const std::length_error& e) {
        // A case that expects the other exception compares against a text that cannot match, so a
        // refusal of the wrong kind fails.
        EXPECT_EQ(e.what(), std::string(c.refus != nullptr ? c.refus : "(not the budget's)"));
      } catch (const std::out_of_range& e) {
        EXPECT_EQ(e.what(), std::string(c.texte != nullptr ? c.texte : "(not the check's)"));
      }
      std::vector<std::string> apres;
      EXPECT_EQ(racine.Liste(apres, 0, "."), avant);
      // The record is put back as well as the tree: after a refused rename its name is empty
      // again, although the edit had written to it directly.
      EXPECT_EQ(racine.elements().lire_element(0)->pElt()->nom, "");
    }
  }
}

// Covers searches by kind, by part of a name and by full name, and the indented listing.
TEST(t_elt3d_complexe, LookupsThroughTheTree) {
  Arbre a;
  a.G->set_genre("RIG");
  a.M2->set_genre("rig");
  a.M1->set_genre("rig");
  t_liste_refs_elements_3d l;
  a.racine.trouve_elements_genre("rig", l);
  EXPECT_EQ(noms(l), (std::vector<std::string>{"M1", "M2"}));  // G differs in case: its children answer
  // Empties the list between searches so that each expectation holds the hits of one search. The
  // elements belong to the tree and must not be freed.
  l.vider_sans_detruire();
  a.racine.trouve_elements_genre("RIG", l);
  EXPECT_EQ(noms(l), (std::vector<std::string>{"M1", "G"}));  // G matches and hides M2

  a.G->set_identificateur("GM");
  l.vider_sans_detruire();
  a.racine.trouve_elements_identContientString("M", l);
  // GM matches and stands for its whole subtree, so M2 and M3 are not reported although their
  // names contain M as well.
  EXPECT_EQ(noms(l), (std::vector<std::string>{"M1", "GM"}));

  // Names are found whatever their case, unlike kinds, and the group asked is itself a candidate.
  EXPECT_EQ(a.racine.trouve_element("m3"), a.M3);
  EXPECT_EQ(a.racine.trouve_element("root"), &a.racine);
  EXPECT_EQ(a.racine.trouve_element("NONE"), nullptr);

  std::vector<std::string> lignes;
  // The prefix is repeated once per level, so M3, three levels down, gets three dots.
  a.racine.Liste(lignes, 0, ".");
  EXPECT_EQ(lignes, (std::vector<std::string>{"ROOT", ".M1", ".GM", "..M2", "..F", "...M3", ".E"}));
}

// Each placement moves along an axis or by an amount of its own, so a missing or doubled one shows
// in the result.
TEST(t_elt3d_complexe, ChangesOfFrameAccumulatePlacements) {
  Arbre a;
  a.racine.set_position(matriceTranslation({1, 0, 0}));
  a.G->set_position(matriceTranslation({0, 2, 0}));
  a.F->set_position(matriceTranslation({0, 0, 3}));
  a.M3->set_position(matriceTranslation({10, 0, 0}));
  const t_mat44 repere = matriceTranslation({100, 0, 0});

  t_mat44 r;
  ASSERT_TRUE(a.racine.trouve_chgt_repere("m3", repere, r));
  // x adds up 100 from the starting frame, 1 from the root and 10 from M3. y comes from G and z
  // from F.
  EXPECT_EQ(transformerPoint3d(r, {}), creerVect3(111, 2, 3));
  EXPECT_FALSE(a.racine.trouve_chgt_repere("G", repere, r));  // a group's own name never matches
  // A failed lookup resets the result to the identity and does not leave the last answer in it.
  EXPECT_EQ(r, kIdentite);

  a.G->set_positionnementGlobal(true);
  ASSERT_TRUE(a.racine.trouve_chgt_repere_elem(a.G, repere, r));  // the flag is not consulted
  // The group's own placement is part of the answer: 100 + 1 in x and 2 in y. M2 has no placement
  // of its own, so it gives the same point below.
  EXPECT_EQ(transformerPoint3d(r, {}), creerVect3(101, 2, 0));
  ASSERT_TRUE(a.racine.trouve_chgt_repere_elem(a.M2, repere, r));
  EXPECT_EQ(transformerPoint3d(r, {}), creerVect3(101, 2, 0));
  const auto etranger = nomme("X");
  EXPECT_FALSE(a.racine.trouve_chgt_repere_elem(etranger.get(), repere, r));
  EXPECT_EQ(r, kIdentite);
}

TEST(t_elt3d_complexe, SettingsPassOnToTheWholeTree) {
  Arbre a;
  // Includes the root, since a setting must reach the group it is called on as well as what it
  // holds.
  const std::vector<t_element3D*> tous{&a.racine, a.M1, a.G, a.M2, a.F, a.M3, a.E};
  a.racine.set_couleur(creerCoulRGB(1, 2, 3));
  a.racine.set_dessinerCouleurs(false);
  a.racine.set_vecteur_eclatement({0, 0, 5});
  a.racine.set_UseTransparency(false);
  a.racine.set_Draw3dOutline(true);
  // Four colours of four components. The fourth is the emission, checked below as 4, 4, 4, 4.
  a.racine.SetMatiere(1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4);
  ElementAvecRecord annexe;
  a.racine.reassigne_elementsAnnexes(&annexe);
  for (const t_element3D* e : tous) {
    SCOPED_TRACE(e->identificateur());
    EXPECT_EQ(e->couleur(), creerCoulRGB(1, 2, 3));
    EXPECT_FALSE(e->dessinerCouleurs());
    EXPECT_EQ(e->vecteur_eclatement(), creerVect3(0, 0, 5));
    EXPECT_FALSE(e->UseTransparency());
    EXPECT_TRUE(e->Draw3dOutline());
    EXPECT_EQ(e->CouleurEmission(), (t_coul4{4, 4, 4, 4}));
    EXPECT_EQ(e->scene(), &a.racine);
    EXPECT_EQ(e->elementsAnnexes(), &annexe);
  }

  // With false the colour stops at the group itself. With true, further down, it reaches M3 at the
  // third level.
  a.racine.UpdateCouleur(creerCoulRGB(9, 9, 9), false);
  EXPECT_EQ(a.racine.couleur(), creerCoulRGB(9, 9, 9));
  EXPECT_EQ(a.M1->couleur(), creerCoulRGB(1, 2, 3));
  a.racine.UpdateCouleur(creerCoulRGB(7, 7, 7), true);
  EXPECT_EQ(a.M3->couleur(), creerCoulRGB(7, 7, 7));

  // ReInitFromParams with recursion gives the group's material to the tree.
  a.racine.ReInitFromParams(true);
  // The material is derived from the colour: each component of 7 becomes 7 / 255 and the opacity
  // is 1.
  EXPECT_EQ(a.M3->CouleurAmbiante(), (t_coul4{7 / 255.0f, 7 / 255.0f, 7 / 255.0f, 1}));
  a.G->UpdateCouleur(creerCoulRGB(255, 0, 0), false);
  a.G->ReInitFromParams(false);
  EXPECT_EQ(a.G->CouleurAmbiante(), (t_coul4{1, 0, 0, 1}));
  // M2 keeps its earlier material, because G was rebuilt without recursion.
  EXPECT_EQ(a.M2->CouleurAmbiante(), (t_coul4{7 / 255.0f, 7 / 255.0f, 7 / 255.0f, 1}));

  // The depth offset reaches the direct mesh children only.
  a.racine.SetZOffset(2.5f);
  EXPECT_EQ(a.M1->ZOffset(), 2.5f);
  EXPECT_EQ(a.M2->ZOffset(), 0.0f);
  a.G->SetZOffset(1.0f);
  EXPECT_EQ(a.M2->ZOffset(), 1.0f);
  EXPECT_EQ(a.M3->ZOffset(), 0.0f);

  t_projectionTexture p;
  p.idTexture = 4;
  a.racine.SetProjectionTexture(p);
  // Unlike the depth offset, the projection reaches meshes at any depth, also through the frame.
  for (const t_3dFilaire* m : {a.M1, a.M2, a.M3}) EXPECT_EQ(m->projectionTexture().idTexture, 4);
}

// Point 1 of the test triangle is (1, 0, 0) and point 2 is (0, 1, 0), so the expected values show
// the accumulated translation directly.
TEST(t_elt3d_complexe, PolylinesAndPointsInSceneCoordinates) {
  Arbre a;
  a.G->set_position(matriceTranslation({0, 0, 10}));
  a.F->set_position(matriceTranslation({5, 0, 0}));
  a.M1->set_positionnementGlobal(true);
  a.racine.set_position(matriceTranslation({0, 0, 100}));

  t_liste_polygone_3d polys;
  t_liste_Color couleurs;
  a.racine.FillListePoly(polys, &couleurs, kIdentite);
  ASSERT_EQ(polys.Count(), 3);
  // Being placed globally, M1 ignores the root's 100 in z. M2 gets 100 + 10 in z, and M3 also gets
  // F's 5 in x.
  EXPECT_EQ(polys.GET_element(0)[1], creerVect3(1, 0, 0));      // M1, global
  EXPECT_EQ(polys.GET_element(1)[1], creerVect3(1, 0, 110));    // M2
  EXPECT_EQ(polys.GET_element(2)[1], creerVect3(6, 0, 110));    // M3
  ASSERT_EQ(couleurs.Count(), 3);
  EXPECT_EQ(couleurs[0], 255);  // red in the low byte

  t_liste_vect3 points;
  a.racine.FillListePoints(points, kIdentite);
  // Three meshes of three points, in tree order: index 2 is the last point of M1 and index 8 the
  // last of M3.
  ASSERT_EQ(points.Count(), 9);
  EXPECT_EQ(points[2], creerVect3(0, 1, 0));
  EXPECT_EQ(points[8], creerVect3(5, 1, 110));
}

TEST(t_elt3d_complexe, CopyIsDeepAndKeepsTheLock) {
  Arbre a;
  a.G->set_locked(true);
  // get_copy returns the base type, so the cast below also checks that the copy is still a group.
  const std::unique_ptr<t_element3D> c = a.G->get_copy();
  auto* g = dynamic_cast<t_elt3d_complexe*>(c.get());
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->locked());
  ASSERT_EQ(g->elements().Count(), 2);
  EXPECT_NE(g->elements().lire_element(0), a.M2);
  // The frame must be copied as a frame. A plain group in its place would hold the same children
  // but lose the type.
  EXPECT_TRUE(estExactement<t_repere_cplx>(g->elements().lire_element(1)));
  EXPECT_EQ(g->trouve_element("M3")->scene(), nullptr);  // nothing of the scene it came from
  // Back in the tree, the copy and its children take the scene again.
  a.racine.ajouter_element(c->get_copy());
  // The root had three children, so the added copy stands at index 3.
  auto* copieG = static_cast<t_elt3d_complexe*>(a.racine.elements().lire_element(3));
  EXPECT_EQ(copieG->trouve_element("M3")->scene(), &a.racine);
  EXPECT_EQ(copieG->groupeParent(), &a.racine);
  EXPECT_EQ(copieG->elements().lire_element(1)->groupeParent(), copieG);
  // The unique_ptr returned here is a temporary that frees the copy at the end of the statement,
  // so copieG must not be used afterwards.
  EXPECT_EQ(a.racine.retirer_element(copieG)->groupeParent(), nullptr);

  // A group made a copy of one of its own descendants.
  a.racine.copie(*a.G);
  // G was among the children being replaced, so its name, lock and children have to be taken
  // before the old ones are freed. The fixture's pointers into the tree are not used after this.
  EXPECT_EQ(a.racine.identificateur(), "G");
  EXPECT_TRUE(a.racine.locked());
  EXPECT_EQ(noms(a.racine.elements()), (std::vector<std::string>{"M2", "F"}));
}

TEST(t_elt3d_complexe, ACopyOfABuiltElementIsOrdinaryAndAGroupCopyKeepsItsChildrenAsTheyWere) {
  // X, then KB and KE built by K, then A.
  auto frame = std::make_unique<t_repere_cplx>();
  // The order matters, because an element's built companions are found by their position just
  // before it.
  for (const char* n : {"X", "KB", "KE", "K", "A"}) frame->ajouter_element(nomme(n));
  // Refers to the list inside the frame object, so it is used up to the point where the frame is
  // handed to racine.
  const t_liste_elements_3d& enfants = frame->elements();
  enfants.lire_element(1)->set_construitParAutre(true);
  enfants.lire_element(2)->set_construitParAutre(true);
  // The answer is the unbroken run of flagged elements directly before K, in list order. X is not
  // flagged and ends the run.
  EXPECT_EQ(frame->elementsConstruitsPar(enfants.lire_element(3)),
            (std::vector<t_element3D*>{enfants.lire_element(1), enfants.lire_element(2)}));
  // The element just before A is K, which is not flagged, so A has no run. X has nothing before
  // it.
  EXPECT_TRUE(frame->elementsConstruitsPar(enfants.lire_element(4)).empty());
  EXPECT_TRUE(frame->elementsConstruitsPar(enfants.lire_element(0)).empty());
  EXPECT_TRUE(frame->elementsConstruitsPar(enfants.lire_element(2)).empty());  // built itself

  // Copied alone, the element has no builder next to it, so the flag is dropped. The same holds
  // for copie into an existing element.
  EXPECT_FALSE(enfants.lire_element(1)->get_copy()->construitParAutre());
  ElementAvecRecord copie;
  copie.copie(*enfants.lire_element(2));
  EXPECT_FALSE(copie.construitParAutre());

  // In a group's copy, at any depth, the builder is copied beside them.
  t_elt3d_complexe racine;
  racine.ajouter_element(std::move(frame));
  const std::unique_ptr<t_element3D> c = racine.get_copy();
  const auto& f = static_cast<const t_elt3d_complexe&>(*static_cast<t_elt3d_complexe&>(*c).elements().lire_element(0));
  std::vector<bool> drapeaux;
  for (const auto& e : f.elements()) drapeaux.push_back(e->construitParAutre());
  // The flags stay on the second and third children, where KB and KE stood, two levels below the
  // copied root.
  EXPECT_EQ(drapeaux, (std::vector<bool>{false, true, true, false, false}));
}

// An element whose lookups answer as the base's, counting those the walks
// ask of it; or, when not simple, one an index must not answer for.
class RechercheComptee : public essai::SansGeometrie<RechercheComptee> {
 public:
  // The counter is borrowed and shared by the leaves of a tree. p_simple set to false declares
  // that this element's lookups cannot be replaced by an index.
  RechercheComptee(const std::string& p_nom, int* p_compte, bool p_simple = true) : f_compte(p_compte) {
    set_identificateur(p_nom);
    f_rechercheSimple = p_simple;
  }
  // Copies point to the same counter, so lookups made in a copied tree are counted with the
  // others.
  RechercheComptee(const RechercheComptee&) = default;
  // Counts, then leaves the answer to the base. An unchanged counter thus proves that the element
  // was not asked.
  t_element3D* trouve_element(const std::string& p_ident) override {
    ++*f_compte;
    return t_element3D::trouve_element(p_ident);
  }

 private:
  int* f_compte;
};

// A scene whose names repeat in other cases and at other depths:
//   ROOT (at 1, 0, 0)
//     a
//     F1 "f1" (at 0, 2, 0)
//       B
//       F2 "A" (at 0, 0, 3)
//         a, D (placed globally)
//       b
//     G "g"
//       h
//     x
struct ArbreNoms {
  // Declared before the tree whose leaves hold its address, so it is destroyed after them.
  int compte = 0;
  t_elt3d_complexe racine;
  // Shares the name of elements in the tree, to show that lookups by object do not match on the
  // name.
  const std::unique_ptr<ElementAvecRecord> etranger = nomme("a");  // in no tree
  // Borrowed pointers, as in groupes: both lists must be rebuilt by recenser() after elements are
  // added or removed.
  std::vector<t_element3D*> tous;                                  // in the order of the walks
  std::vector<t_elt3d_complexe*> groupes;

  std::unique_ptr<RechercheComptee> feuille(const char* p_nom) {
    return std::make_unique<RechercheComptee>(p_nom, &compte);
  }

  // Builds from the inside out and takes the census last, when the tree is complete.
  ArbreNoms() {
    racine.set_identificateur("ROOT");
    racine.set_position(matriceTranslation({1, 0, 0}));
    auto f1 = nommeEn<t_repere_cplx>("f1");
    f1->set_position(matriceTranslation({0, 2, 0}));
    auto f2 = nommeEn<t_repere_cplx>("A");
    f2->set_position(matriceTranslation({0, 0, 3}));
    f2->ajouter_element(feuille("a"));
    auto d = feuille("D");
    d->set_positionnementGlobal(true);
    f2->ajouter_element(std::move(d));
    f1->ajouter_element(feuille("B"));
    f1->ajouter_element(std::move(f2));
    f1->ajouter_element(feuille("b"));
    auto g = nommeEn<t_elt3d_complexe>("g");
    g->ajouter_element(feuille("h"));
    racine.ajouter_element(feuille("a"));
    racine.ajouter_element(std::move(f1));
    racine.ajouter_element(std::move(g));
    racine.ajouter_element(feuille("x"));
    racine.reassigne_scene(&racine);
    recenser();
  }

  // The walk covers what lies below the root, so the root is put into groupes by hand and left out
  // of tous. The resulting indices are used below: tous[4] is the deeper a, groupes[3] is g.
  void recenser() {
    tous.clear();
    groupes = {&racine};
    pourChaqueElementSous(racine, [&](t_element3D& e) {
      tous.push_back(&e);
      if (auto* g = dynamic_cast<t_elt3d_complexe*>(&e)) groupes.push_back(g);
    });
  }

  // One answer of any lookup, with defaulted equality so that whole series can be compared at
  // once. Fields a lookup does not fill keep their initial values and compare equal.
  struct Reponse {
    const t_element3D* element = nullptr;
    bool trouve = false;
    t_mat44 repere{};
    friend bool operator==(const Reponse&, const Reponse&) = default;
  };

  // Every lookup by name and by object, from every group.
  std::vector<Reponse> reponses() {
    const t_mat44 repere = matriceTranslation({100, 0, 0});
    std::vector<Reponse> r;
    // Adds the two objects whose answers are special: the root, and an element that belongs to no
    // tree.
    std::vector<t_element3D*> objets = tous;
    objets.push_back(&racine);
    objets.push_back(etranger.get());
    for (t_elt3d_complexe* g : groupes) {
      for (const char* nom : {"a", "A", "b", "B", "d", "D", "f1", "F1", "g", "h", "x", "none", "root", ""}) {
        r.push_back({g->trouve_element(nom)});
        Reponse c;
        // The matrix is recorded on failure as well, so the index must also leave the same result
        // as the walk when nothing is found.
        c.trouve = g->trouve_chgt_repere(nom, repere, c.repere);
        r.push_back(c);
      }
      for (const t_element3D* e : objets) {
        r.push_back({g->parent_element(e)});
        Reponse c;
        c.trouve = g->trouve_chgt_repere_elem(e, repere, c.repere);
        r.push_back(c);
      }
    }
    return r;
  }
};

TEST(t_elt3d_complexe, AnIndexAnswersAsTheWalksDoAndFollowsTheTree) {
  ArbreNoms a;
  // The reference answers, taken while no index is in use. The counter above zero confirms that
  // the elements were asked.
  const std::vector<ArbreNoms::Reponse> parLesMarches = a.reponses();
  EXPECT_GT(a.compte, 0);

  // The first lookups after a change walk; once the tree stays, the index
  // is made and answers without asking the elements.
  a.racine.set_indexe(true);
  EXPECT_EQ(a.reponses(), parLesMarches);
  // Reset after the first round, which may still walk, so that the second round's count shows the
  // index answering alone.
  a.compte = 0;
  EXPECT_EQ(a.reponses(), parLesMarches);
  EXPECT_EQ(a.compte, 0);

  // A rename, a removal, an element added, a frame moved.
  a.tous[4]->set_identificateur("x");              // the deeper a
  (void)a.groupes[1]->retirer_element(a.tous[6]);  // b
  a.groupes[3]->ajouter_element(a.feuille("A"));   // into g
  a.groupes[2]->set_position(matriceTranslation({0, 0, 30}));
  // The removed b was freed on the spot and a new leaf was added, so the recorded pointers must be
  // renewed before asking again.
  a.recenser();
  // Turns the index off to get fresh reference answers by walking the edited tree.
  a.racine.set_indexe(false);
  a.compte = 0;
  const std::vector<ArbreNoms::Reponse> apres = a.reponses();
  EXPECT_GT(a.compte, 0);
  // Makes sure the edits do change some answers. Otherwise an index left as it was would pass the
  // next check.
  EXPECT_NE(apres, parLesMarches);
  a.racine.set_indexe(true);
  EXPECT_EQ(a.reponses(), apres);
  a.compte = 0;
  EXPECT_EQ(a.reponses(), apres);
  EXPECT_EQ(a.compte, 0);

  // A copy keeps an index of its own, true to its own tree.
  const std::unique_ptr<t_element3D> copie = a.racine.get_copy();
  auto& c = static_cast<t_elt3d_complexe&>(*copie);
  EXPECT_TRUE(c.indexe());
  // Asked twice so that the copy's answer is checked both early, when lookups may walk, and on a
  // repeated question.
  for (int k = 0; k < 2; ++k) {
    t_element3D* h = c.trouve_element("h");
    ASSERT_NE(h, nullptr);
    EXPECT_NE(h, a.racine.trouve_element("h"));
    // g is the third child of the copied root. The parent must be the copy's own g, not the
    // original's.
    EXPECT_EQ(c.parent_element(h), c.elements().lire_element(2));
  }

  // An element whose lookups answer for others: that tree is walked.
  auto autre = std::make_unique<RechercheComptee>("y", &a.compte, false);
  a.racine.ajouter_element(std::move(autre));
  a.recenser();
  a.racine.set_indexe(false);
  const std::vector<ArbreNoms::Reponse> avecAutre = a.reponses();
  a.racine.set_indexe(true);
  // The second round would find the counter at zero if an index had taken over, as it did for the
  // earlier trees.
  for (int k = 0; k < 2; ++k) {
    a.compte = 0;
    EXPECT_EQ(a.reponses(), avecAutre);
    EXPECT_GT(a.compte, 0);
  }
}

// T1 lies inside a group and T3 directly under the root. T2 has no texture and must be left out.
// The null journal means that freeing is not recorded.
TEST(t_elt3d_complexe, TexturedElements) {
  t_elt3d_complexe racine;
  auto g = std::make_unique<t_elt3d_complexe>();
  auto t1 = std::make_unique<ElementTrace>("T1", nullptr);
  t1->texture = true;
  g->ajouter_element(std::move(t1));
  g->ajouter_element(std::make_unique<ElementTrace>("T2", nullptr));
  racine.ajouter_element(std::move(g));
  auto t3 = std::make_unique<ElementTrace>("T3", nullptr);
  t3->texture = true;
  racine.ajouter_element(std::move(t3));
  t_liste_refs_elements_3d l;
  racine.FillListeElemsWithTexture(l);
  EXPECT_EQ(noms(l), (std::vector<std::string>{"T1", "T3"}));
}

// The ray search enters plain groups only and tries the last hit mesh first.
TEST(t_elt3d_complexe, RaySearch) {
  Arbre a;
  for (MaillageTriangle* m : {a.M1, a.M2, a.M3}) m->get_facettes();  // the test does not build
  // The ray goes straight down at (0.25, 0.25), inside the triangle with corners (0, 0), (1, 0)
  // and (0, 1), and meets it at z = 0.
  const t_vect3 A{0.25f, 0.25f, 5};
  const t_vect3 dir{0, 0, -1};
  t_vect3 point;
  t_3dFilaire* maillage = nullptr;
  ASSERT_TRUE(a.racine.intersection(A, dir, point, maillage));
  EXPECT_EQ(maillage, a.M1);
  EXPECT_EQ(point, creerVect3(0.25f, 0.25f, 0));

  // Without M1 the search reaches M2 inside G, never M3 inside the frame.
  a.M1->invalider();
  // maillage is read as well as written: it names the mesh to try first. It is cleared so that the
  // previous hit does not influence this search.
  maillage = nullptr;
  ASSERT_TRUE(a.racine.intersection(A, dir, point, maillage));
  EXPECT_EQ(maillage, a.M2);
  a.M2->invalider();
  maillage = nullptr;
  EXPECT_FALSE(a.racine.intersection(A, dir, point, maillage));
  // A miss leaves the pointer null, so a caller is not handed a mesh that was not hit.
  EXPECT_EQ(maillage, nullptr);

  // A mesh named in advance is tried first, wherever it is.
  maillage = a.M3;
  // M3 lies inside the frame, which the search does not enter, so it can be hit here only because
  // it was named beforehand.
  ASSERT_TRUE(a.racine.intersection(A, dir, point, maillage));
  EXPECT_EQ(maillage, a.M3);
}

TEST(t_elt3d_complexe, DependantsThroughTheTree) {
  Arbre a;
  auto refs = std::make_unique<ElementAvecReferences>(std::vector<std::string>{"M2", "M1"});
  ElementAvecReferences* r = refs.get();
  a.G->ajouter_element(std::move(refs));
  // Run again because the referring element joined after the fixture had set the scene, and its
  // references are resolved through it.
  a.racine.reassigne_scene(&a.racine);

  // The parent group is searched first: a second "M1" in G wins over the scene's.
  auto autreM1 = nomme("M1");
  ElementAvecRecord* m1G = autreM1.get();
  a.G->ajouter_element(std::move(autreM1));
  t_liste_refs_elements_3d l;
  r->GetElementDependants(l);
  // One entry per reference, in the order of the references: M2 first, then the M1 that stands
  // beside the referring element in G.
  ASSERT_EQ(l.Count(), 2);
  EXPECT_EQ(l.lire_element(0), a.M2);
  EXPECT_EQ(l.lire_element(1), m1G);

  // A group holds no references itself and lists its children's only on request.
  std::vector<std::string> noms;
  // The flag asks for the children's references. These are the stored names, not the elements they
  // resolve to.
  a.racine.GetRefElementDependants(noms, false);
  EXPECT_TRUE(noms.empty());
  a.racine.GetRefElementDependants(noms, true);
  EXPECT_EQ(noms, (std::vector<std::string>{"M2", "M1"}));

  // A locked group passes no rename on.
  a.G->set_locked(true);
  // Gives the new name to references that stand for the element M2. While G is locked the
  // referring element inside it is not reached.
  a.racine.MAJElementDependant("MX", a.M2);
  EXPECT_EQ(r->f_refs, (std::vector<std::string>{"M2", "M1"}));
  a.G->set_locked(false);
  a.racine.MAJElementDependant("MX", a.M2);
  EXPECT_EQ(r->f_refs, (std::vector<std::string>{"MX", "M1"}));
  // Works from the old name alone, with no element given, and leaves the other reference as it is.
  a.racine.RemplacerNomElementDependant("M1", "M9");
  EXPECT_EQ(r->f_refs, (std::vector<std::string>{"MX", "M9"}));
}

TEST(t_elt3d_complexe, OnlyTheSecondReferenceResolves) {
  t_elt3d_complexe scene;
  auto refs = std::make_unique<ElementAvecReferences>(std::vector<std::string>{"GHOST", "MAST"});
  ElementAvecReferences* r = refs.get();
  scene.ajouter_element(std::move(refs));
  scene.ajouter_element(nomme("MAST"));
  scene.reassigne_scene(&scene);
  t_liste_refs_elements_3d l;
  r->GetElementDependants(l);
  // The unresolved name keeps its place as a null entry, so entry i still belongs to reference i.
  // Callers must allow for null.
  EXPECT_EQ(noms(l), (std::vector<std::string>{"(nil)", "MAST"}));
  // Looks at the first reference and does not move on to the next one that resolves.
  EXPECT_EQ(r->GetPremierElementDependant(), nullptr);
}

TEST(t_elt3d_complexe, MergingRenamesDuplicatesAndTheSourceFollows) {
  t_elt3d_complexe cible;
  // Together with "AX" and the later "b", these names collide with those of the source in another
  // case.
  cible.ajouter_element(nomme("a"));
  cible.ajouter_element(nomme("AX"));

  t_elt3d_complexe source;
  auto groupe = std::make_unique<t_elt3d_complexe>();
  groupe->set_identificateur("A");
  auto enfant = std::make_unique<ElementAvecRecord>(std::make_unique<essai::RecordSimple>());
  enfant->pElt()->nom = "B";
  // Applies the record, so that the element takes the name B from it before the merge.
  enfant->ReInitFromParams(false);
  groupe->ajouter_element(std::move(enfant));
  t_elt3d_complexe* g = groupe.get();
  source.ajouter_element(std::move(groupe));
  // Holds both "A" and "a", to show that the rename is passed on by exact spelling.
  auto refs = std::make_unique<ElementAvecReferences>(std::vector<std::string>{"A", "a", "B"});
  ElementAvecReferences* r = refs.get();
  source.ajouter_element(std::move(refs));

  cible.ajouter_element(nomme("b"));
  // A collides with "a", and Ax would collide with "AX", so a second x is added and the result is
  // Axx. The child B collides with "b" and becomes Bx.
  g->CheckNomsEnDouble(&source, &cible);
  EXPECT_EQ(g->identificateur(), "Axx");
  const t_element3D* b = g->elements().lire_element(0);
  EXPECT_EQ(b->identificateur(), "Bx");
  // The record is renamed along with the element. Otherwise the next ReInitFromParams would bring
  // back the old name.
  EXPECT_EQ(const_cast<t_element3D*>(b)->pElt()->nom, "Bx");
  // The references in the source follow the renamed elements, while "a", which names none of them,
  // is left alone.
  EXPECT_EQ(r->f_refs, (std::vector<std::string>{"Axx", "a", "Bx"}));
}

// ---------------------------------------------------------------------------
// Frames

TEST(t_repere_cplx, KeysOfAFrame) {
  // A line as it would be read from a file, and whether a frame recognises its key.
  struct Cas {
    const char* ligne;
    bool lu;
  };
  const Cas cas[] = {
      {"translation=(0,0,1200)", true}, {"rotation=(0,0,90)", true}, {"nom=carriage", true},
      {"visible=0", true},             {"position=(1,2,3)", false}, {"angles=(0,0,45)", false},
      {"locked=1", false},             {"couleur=(1,2,3)", false},  {"x=1", false},
  };
  t_repere_cplx f;
  for (const Cas& c : cas) {
    // A fresh copy, because the reader takes the line by reference and could alter it.
    std::string l = c.ligne;
    bool suite = false;
    EXPECT_EQ(f.LireParamValueFromLigneFichierDES(GetCodeParametre(c.ligne), l, suite), c.lu) << c.ligne;
    EXPECT_FALSE(suite);
    if (!c.lu) {
      // A line that is not recognised comes back unchanged, so it can still be offered to another
      // reader.
      EXPECT_EQ(l, c.ligne);
    }
  }
  EXPECT_EQ(f.Translation(), creerVect3(0, 0, 1200));
  // The file gives degrees and the frame keeps radians: 90 becomes half of pi.
  EXPECT_NEAR(f.Rotation().z, kDemiPi, 1e-6f);
  // The name was given in lower case and is stored in capitals.
  EXPECT_EQ(f.identificateur(), "CARRIAGE");
  EXPECT_FALSE(f.aDessiner());
  EXPECT_EQ(f.position(), kIdentite);  // until ReInitFromParams
}

TEST(t_repere_cplx, PlacementRebuiltFromTranslationAndRotation) {
  t_repere_cplx f;
  auto m = std::make_unique<t_3dFilaire>();
  // A single point one unit along x makes both parts of the placement readable: the quarter turn
  // about z takes it to (0, 1, 0), the translation lifts it to z = 1200.
  m->Allouer_Noeud({1, 0, 0});
  f.ajouter_element(std::move(m));
  f.set_Rotation({0, 0, kDemiPi});
  f.set_Translation({0, 0, 1200});
  f.set_couleur(creerCoulRGB(0, 0, 255));
  // Has to follow the setters: it builds the placement from the rotation and translation, and the
  // material from the colour.
  f.ReInitFromParams(false);
  t_liste_vect3 points;
  f.FillListePoints(points, kIdentite);
  ASSERT_EQ(points.Count(), 1);
  // Compared with a tolerance because the cosine of a quarter turn held in a float is not exactly
  // zero.
  EXPECT_NEAR(points[0].x, 0, 1e-4f);
  EXPECT_NEAR(points[0].y, 1, 1e-4f);
  EXPECT_NEAR(points[0].z, 1200, 1e-4f);
  EXPECT_EQ(f.CouleurDiffuse(), (t_coul4{0, 0, 1, 1}));

  const std::unique_ptr<t_element3D> c = f.get_copy();
  auto* r = dynamic_cast<t_repere_cplx*>(c.get());
  ASSERT_NE(r, nullptr);
  // The copy must keep the translation and rotation themselves, not just the matrix, since a later
  // ReInitFromParams rebuilds the matrix from them.
  EXPECT_EQ(r->Translation(), f.Translation());
  EXPECT_EQ(r->Rotation(), f.Rotation());
  EXPECT_EQ(r->elements().Count(), 1);
}

}  // namespace kv_elements_3d_groupe_test
