// The budget a tree's root keeps: a running count of what the tree costs,
// each edit costed as it is made by what it adds.
#include "scene/elements/kv_Elements_3D.h"

#include <exception>
#include <stdexcept>

namespace {

// p_record put back as p_copie holds it (copie leaves the cut pans out).
void remettre(t_pElt& p_record, const t_pElt& p_copie) {
  p_record.copie(p_copie);
  p_record.PansCoupes = p_copie.PansCoupes;
}

// Null for an element without a record; the count then keeps no copy, and recompterRecord has
// nothing to put back after a refusal.
std::unique_ptr<t_pElt> copieRecord(t_element3D& p_elt) {
  const t_pElt* r = p_elt.get_pElt();
  return r != nullptr ? r->get_copy() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Counting a tree

std::int64_t t_elt3d_complexe::coutSousArbre(const t_budgetArbre& p_budget, const t_elt3d_complexe& p_groupe,
                                             t_element3D& p_elt, bool p_compter, bool p_verifier) {
  // Costs one element against the group that holds it. With p_compter the cost and a copy of the
  // record stay on the element; without it the tree is only priced and no count changes. A group
  // costing 40 with children costing 10 and 5 gives 55 in all, while its own f_compte holds 40.
  const auto compter = [&](t_element3D& e, const t_elt3d_complexe& groupe) {
    const std::int64_t n = p_budget.coutElement(groupe, e, p_verifier);
    if (p_compter) e.f_compte = std::make_unique<t_compteBudget>(t_compteBudget{n, copieRecord(e)});
    return n;
  };
  // p_elt is costed against p_groupe, which need not hold it yet; elements further down are costed
  // against the last group on the walk's stack.
  std::int64_t n = compter(p_elt, p_groupe);
  if (const t_elt3d_complexe* g = commeGroupe(p_elt)) {
    parcourirSous(*g, [&](t_element3D& e, const t_pileParcours& p_pile) {
      n += compter(e, *p_pile.back().first);
      return t_suiteParcours::entrer;
    });
  }
  return n;
}

// Sums the counts already stored, without costing anything again; an element never counted adds 0.
// With p_oublier the counts are removed on the way, so a second call would return 0.
std::int64_t t_elt3d_complexe::compteSousArbre(t_element3D& p_elt, bool p_oublier) {
  const auto compte = [p_oublier](t_element3D& e) {
    const std::int64_t n = e.f_compte ? e.f_compte->cout : 0;
    if (p_oublier) e.f_compte.reset();
    return n;
  };
  std::int64_t n = compte(p_elt);
  if (const t_elt3d_complexe* g = commeGroupe(p_elt)) {
    parcourirSous(*g, [&](t_element3D& e, const t_pileParcours&) {
      n += compte(e);
      return t_suiteParcours::entrer;
    });
  }
  return n;
}

// Only the topmost group's budget matters: one set on a group further down is not found from here,
// and the result is null when the top has none.
t_elt3d_complexe* t_elt3d_complexe::racineBudget() {
  t_elt3d_complexe* g = this;
  while (g->f_groupeParent != nullptr) g = g->f_groupeParent;
  return g->f_budget != nullptr ? g : nullptr;
}

void t_elt3d_complexe::set_budget(const t_budgetArbre* p_budget) {
  // Setting the same budget again must not recount: the total and the stored counts already belong
  // to it.
  if (p_budget == f_budget) return;
  f_budget = p_budget;
  f_coutArbre = 0;
  for (const auto& e : f_elements) {
    if (p_budget != nullptr) {
      // The total is not compared with the maximum here. A tree already above it keeps its count,
      // and later edits are refused only when they add to the cost.
      f_coutArbre += coutSousArbre(*p_budget, *this, *e, true);
    } else {
      (void)compteSousArbre(*e, true);
    }
  }
}

// ---------------------------------------------------------------------------
// Children joining and leaving

void t_elt3d_complexe::refuserEnfant(const t_element3D& p_enfant) const {
  // Reads, with no genre and no identifier: "This group writes its own block alone: an element
  // given to it would be lost at a save".
  throw std::invalid_argument((f_genre.empty() ? std::string("This") : "The " + f_genre) +
                              " group writes its own block alone: " +
                              (p_enfant.identificateur().empty() ? std::string("an element")
                                                                 : p_enfant.identificateur()) +
                              " given to it would be lost at a save");
}

// Prices and counts an element before it joins this group. The root's total is left alone;
// accueillir adds the cost it is handed. The test on children comes first, so it holds for trees
// without a budget too.
std::int64_t t_elt3d_complexe::verifierArrivee(t_element3D& p_element) {
  if (!ecritSesEnfants()) refuserEnfant(p_element);
  t_elt3d_complexe* racine = racineBudget();
  if (racine == nullptr) return 0;
  const t_budgetArbre& budget = *racine->f_budget;
  std::int64_t n = 0;
  try {
    n = coutSousArbre(budget, *this, p_element, true, true);
    // Reaching the maximum exactly is allowed: with a maximum of 100 and a total of 90, a cost of
    // 10 passes and 11 is refused. An element costing nothing passes even when the total is
    // already above.
    if (n > 0 && racine->f_coutArbre + n > budget.maximum()) budget.refuser(n, p_element);
  } catch (...) {
    (void)compteSousArbre(p_element, true);
    // The subtree carries no counts any more and the total was never raised, so the refusal leaves
    // no trace in the budget.
    throw;
  }
  return n;
}

void t_elt3d_complexe::accueillir(t_element3D& p_element, std::int64_t p_cout) {
  // A tree takes one scene throughout: one already in it is left as it is.
  if (f_scene != nullptr && p_element.scene() != f_scene) p_element.reassigne_scene(f_scene);
  if (f_elementsAnnexes != nullptr && p_element.elementsAnnexes() != f_elementsAnnexes) {
    p_element.reassigne_elementsAnnexes(f_elementsAnnexes);
  }
  // A group that was a root may bring a budget and total of its own. Once it has a parent only the
  // top's are read, so they are cleared here.
  if (t_elt3d_complexe* g = commeGroupe(p_element)) {
    g->f_budget = nullptr;
    g->f_coutArbre = 0;
  }
  if (t_elt3d_complexe* racine = racineBudget()) racine->f_coutArbre += p_cout;
}

std::unique_ptr<t_element3D> t_elt3d_complexe::laisserPartir(std::unique_ptr<t_element3D> p_element) {
  if (p_element == nullptr) return p_element;
  // Takes off what the counts say was added, not a fresh costing, so the total drops by the amount
  // it holds for this subtree. The counts go too, leaving the element ready to be counted
  // elsewhere.
  if (t_elt3d_complexe* racine = racineBudget()) racine->f_coutArbre -= compteSousArbre(*p_element, true);
  return p_element;
}

// ---------------------------------------------------------------------------
// Edits in place

void t_element3D::verifierCopieBudget(const t_element3D& p_elt) {
  auto* racine = f_groupeParent != nullptr ? f_groupeParent->racineBudget() : nullptr;
  t_elt3d_complexe* groupe = t_elt3d_complexe::commeGroupe(*this);
  // A root keeping a budget is not counted itself: its children are.
  const bool estRacine = racine == nullptr && groupe != nullptr && groupe->f_budget != nullptr;
  if (estRacine) racine = groupe;
  if (racine == nullptr) return;
  const t_budgetArbre& budget = *racine->f_budget;
  // What this element would cost once a copy: a copy of it made one.
  std::unique_ptr<t_element3D> essai = get_copy();
  // The copy is tried on a duplicate, so a refusal leaves this element as it was.
  essai->copie(p_elt);
  std::int64_t apres = 0;
  std::int64_t avant = 0;
  if (estRacine) {
    for (const auto& e : t_elt3d_complexe::commeGroupe(*essai)->f_elements) {
      apres += t_elt3d_complexe::coutSousArbre(budget, *groupe, *e, false, true);
    }
    for (const auto& e : groupe->f_elements) avant += t_elt3d_complexe::compteSousArbre(*e, false);
  } else {
    apres = t_elt3d_complexe::coutSousArbre(budget, *f_groupeParent, *essai, false, true);
    avant = t_elt3d_complexe::compteSousArbre(*this, false);
  }
  // Only growth can be refused: a copy that costs the same or less goes through even in a tree
  // already above its maximum.
  if (apres > avant && racine->f_coutArbre + (apres - avant) > budget.maximum()) budget.refuser(apres, *this);
  racine->f_coutArbre += apres - avant;
  // This element counted as the copy stands; a group's new children are
  // counted as they come in.
  if (!estRacine) {
    f_compte = std::make_unique<t_compteBudget>(
        t_compteBudget{budget.coutElement(*f_groupeParent, *essai, false), copieRecord(*essai)});
  }
}

// Needs f_compte set, which both callers check. With p_toujours the text is checked at once;
// without it a plain costing comes first, and an unchanged cost ends the work there.
void t_element3D::recompterRecord(t_elt3d_complexe& p_racine, const t_elt3d_complexe& p_groupe, bool p_toujours) {
  const t_budgetArbre& budget = *p_racine.f_budget;
  std::int64_t ecart = 0;
  try {
    const std::int64_t nouveau = budget.coutElement(p_groupe, *this, p_toujours);
    ecart = nouveau - f_compte->cout;
    if (!p_toujours) {
      if (ecart == 0) return;
      (void)budget.coutElement(p_groupe, *this, true);  // its text checked, now that it changed
    }
    if (ecart > 0 && p_racine.f_coutArbre + ecart > budget.maximum()) budget.refuser(nouveau, *this);
  } catch (...) {
    // The record goes back to the copy kept with its count, so that the element and its f_compte
    // agree again after a refusal.
    if (t_pElt* r = get_pElt(); r != nullptr && f_compte->record != nullptr) remettre(*r, *f_compte->record);
    throw;
  }
  // Total, count and copy move together: the copy kept here is what the next refusal goes back to.
  p_racine.f_coutArbre += ecart;
  f_compte->cout += ecart;
  f_compte->record = copieRecord(*this);
}

void t_element3D::verifierRecordBudget() {
  if (f_compte == nullptr || f_groupeParent == nullptr) return;
  if (t_elt3d_complexe* racine = f_groupeParent->racineBudget()) recompterRecord(*racine, *f_groupeParent, true);
}

// Starts from the root whichever group it is called on, so the whole tree is looked at, not only
// this group's part.
void t_elt3d_complexe::verifierRecordsBudget() {
  t_elt3d_complexe* racine = racineBudget();
  if (racine == nullptr) return;
  std::exception_ptr refus;  // the first, thrown once every record is seen
  parcourirSous(*racine, [&](t_element3D& e, const t_pileParcours& p_pile) {
    // Nothing to recount here, but the walk still goes in, as children may have counts of their
    // own.
    if (e.f_compte == nullptr || e.get_pElt() == nullptr) return t_suiteParcours::entrer;
    try {
      e.recompterRecord(*racine, *p_pile.back().first, false);
    } catch (...) {
      // The refused record has just been put back, so the element is invalidated; the exception is
      // held so that the walk can go on to the others.
      e.invalider();
      if (!refus) refus = std::current_exception();
    }
    return t_suiteParcours::entrer;
  });
  if (refus) std::rethrow_exception(refus);
}
