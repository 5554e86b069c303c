// Anchors added one at a time to a boat's rig, which keeps the budget of
// the text a save writes of it (each addition costed against it), beside
// the same additions to the same rig with its budget taken off: the cost
// of keeping the budget. 2 000, 8 000 and 16 000 anchors (the budget takes
// about 18 300). Checked that both rigs hold the anchors in order and
// write the same text.

#include "bench/Comparaison.h"
#include "rig/reader/kv_compilDES.h"
#include "sail/boat/kv_bateau.h"
#include "scene/objects/kv_objetsBase.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace RigBudgetBench {

std::vector<std::unique_ptr<t_Ancrage>> ancrages(int n) {
  std::vector<std::unique_ptr<t_Ancrage>> l;
  l.reserve(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    auto p = std::make_unique<t_pAncrage>();
    p->nom = "A" + std::to_string(k);
    p->posi = {static_cast<float>(k), 0, 0};
    l.push_back(std::make_unique<t_Ancrage>(std::move(p)));
  }
  return l;
}

// A boat whose rig holds one anchor read from text, with its budget or
// without.
std::unique_ptr<t_bateau> bateau(bool p_budget) {
  auto b = std::make_unique<t_bateau>();
  const std::vector<std::string> texte{"[ANCRAGE", "nom=FIRST", "]"};
  (void)b->InitialiserWithStringList(&texte, "boat", "");
  if (!p_budget) b->Rig().set_budget(nullptr);
  return b;
}

void ajouter(t_bateau& p_bateau, std::vector<std::unique_ptr<t_Ancrage>>& p_ancrages) {
  for (auto& a : p_ancrages) p_bateau.Rig().ajouter_element(std::move(a));
}

// The two sides as functions of their own, neither merged with the other
// nor entered or left by a jump, for callgrind's --toggle-collect
// (bench/README.md).
[[gnu::noipa]] void ajouterAvecBudget(t_bateau& p_bateau, std::vector<std::unique_ptr<t_Ancrage>>& p_ancrages) {
  ajouter(p_bateau, p_ancrages);
  benchmark::ClobberMemory();
}
[[gnu::noipa]] void ajouterSansBudget(t_bateau& p_bateau, std::vector<std::unique_ptr<t_Ancrage>>& p_ancrages) {
  ajouter(p_bateau, p_ancrages);
  benchmark::ClobberMemory();
}

std::vector<std::string> texte(t_bateau& p_bateau) {
  std::vector<std::string> l;
  p_bateau.Rig().Ecrire_ElementsSansSeparationDansStringList(l, "");
  return l;
}

void BM_RigAnchorsAddedOneAtATime(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  {
    std::unique_ptr<t_bateau> garde = bateau(true);
    std::unique_ptr<t_bateau> libre = bateau(false);
    auto a = ancrages(n);
    auto b = ancrages(n);
    ajouter(*garde, a);
    ajouter(*libre, b);
    const std::vector<std::string> ecrit = texte(*garde);
    bool justes = garde->Rig().elements().Count() == n + 1 && ecrit == texte(*libre);
    for (int k = 0; justes && k < n; ++k) {
      justes = garde->Rig().elements().lire_element(k + 1)->identificateur() == "A" + std::to_string(k);
    }
    // The budget was kept all along: what is left of it takes no more than fits.
    const std::int64_t reste = kBudgetMaillageDES - (n + 1) * (kCoutElementDES + kTailleAncrage);
    auto encore = ancrages(static_cast<int>(reste / (kCoutElementDES + kTailleAncrage)) + 1);
    try {
      ajouter(*garde, encore);
      justes = false;
    } catch (const ErreurBudgetDES&) {
    }
    if (!justes) {
      state.SkipWithError("the rigs do not hold the anchors alike");
      return;
    }
  }
  std::unique_ptr<t_bateau> cible;
  std::vector<std::unique_ptr<t_Ancrage>> aAjouter;
  banc::comparer(
      state, "the same rig without its budget",
      [&] {
        ajouterAvecBudget(*cible, aAjouter);
        benchmark::ClobberMemory();
      },
      [&] {
        ajouterSansBudget(*cible, aAjouter);
        benchmark::ClobberMemory();
      },
      [&](bool p_nous) {
        cible = bateau(p_nous);
        aAjouter = ancrages(n);
      });
  banc::taille(state, n);
}

BENCHMARK(BM_RigAnchorsAddedOneAtATime)
    ->Arg(2000)
    ->Arg(8000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace RigBudgetBench
