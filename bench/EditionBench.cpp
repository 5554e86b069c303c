// The edits a loft makes on a laid sail (bench/EditionsBanc.h), each with
// the rebuild that shows it: a panel width typed (the zone laid again), a
// hem typed then the rebuild, a laid zone cut then joined (each with the
// rebuild), the zone split and no longer, a rebuild, and a mould change
// (the foot 0.2 m longer); on a cross-cut main (143 seams), a tri-radial
// spinnaker (312) and a tree of three levels (192). Each edit and the one
// undoing it, on the sail opened from its file, against the anchor: the
// same sail opened from its file, the one laying of the whole layout a
// reading makes (an edit that lays its zone once costs at most about one
// such reading a step). Before timing, the sail after the edits must hold
// the seams it was laid with and read back as held.

#include "bench/Comparaison.h"
#include "bench/EditionsBanc.h"
#include "platform/system/Dialogs.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace EditionBench {

using namespace editions_banc;

constexpr std::array kVoiles{t_voileBanc::grandVoile, t_voileBanc::spi, t_voileBanc::troisNiveaux};
constexpr std::array kActions{t_action::largeur,  t_action::ourlet,         t_action::coupe,
                              t_action::refente, t_action::reconstruction, t_action::moule};

// The sail laid once, its file, and whether the edits keep it as laid.
struct Banc {
  QuietDialogs muets;
  ScopedDialogs installes{muets};
  t_voileBanc sorte;
  float facteur;
  std::string fichier;
  int coutures = 0;
  bool accord = false;

  Banc(t_voileBanc p_voile, t_action p_action) : sorte(p_voile), facteur(banc::fumee() ? 4.0f : 1.0f) {
    t_voile s = construire(p_voile, facteur);
    coutures = editions_banc::coutures(racine(*s.v));
    fichier = octets(*s.v);
    t_voile o = ouvrir(p_voile, fichier, facteur);
    allerRetour(o, p_action);
    accord = editions_banc::coutures(racine(*o.v)) == coutures && relitCommeTenue(*o.v);
    if (!accord) {
      std::fprintf(stderr, "%s, %s: %d seams laid, %d after the edits, %s\n", nom(p_voile), nom(p_action), coutures,
                   editions_banc::coutures(racine(*o.v)), relitCommeTenue(*o.v) ? "reads back" : "does not read back");
    }
  }
};

void BM_Edition(benchmark::State& state) {
  const t_voileBanc voile = kVoiles[static_cast<std::size_t>(state.range(0))];
  const t_action action = kActions[static_cast<std::size_t>(state.range(1))];
  static std::map<std::pair<int, int>, std::unique_ptr<Banc>> bancs;
  auto& u = bancs[{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))}];
  if (!u) u = std::make_unique<Banc>(voile, action);
  Banc& b = *u;
  state.SetLabel(std::string(nom(voile)) + " " + nom(action));
  if (!b.accord) {
    state.SkipWithError("the layout after the edits does not read back as held");
    return;
  }
  t_voile s;
  std::unique_ptr<t_VoileSk> lue;
  banc::comparer(
      state, "the same sail opened from its file",
      [&] { allerRetour(s, action); },
      [&] {
        lue = charger(b.fichier);
        benchmark::DoNotOptimize(lue.get());
      },
      // Each side starts from the sail opened, outside the clock.
      [&](bool p_nous) {
        lue.reset();
        if (p_nous) s = ouvrir(voile, b.fichier, b.facteur);
      });
  banc::taille(state, b.coutures);
  state.counters["seams"] = b.coutures;
}

// The sail and the edit as two numbers; the tests' short pass takes the
// first, the main's width, on panels four times as wide.
void cas(benchmark::internal::Benchmark* b) {
  for (int v = 0; v < static_cast<int>(kVoiles.size()); ++v) {
    for (int a = 0; a < static_cast<int>(kActions.size()); ++a) b->Args({v, a});
  }
}

BENCHMARK(BM_Edition)->Apply(cas)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace EditionBench
