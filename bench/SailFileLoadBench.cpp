// A sail file of 26, 51 and 101 panels loaded into a new sail: a flat sail
// 4 m wide and 10 m high whose panels plan holds one cutting script of
// horizontal panels (0.396, 0.198 and 0.099 m wide), from the foot up. Loading replays the script (the
// file keeps the script, not the seams it makes), so each seam placed
// measures the panel it closes. Beside it the anchor: the same sail
// writing the same file (every record formatted, nothing rebuilt), the
// least a load of those records could be compared with. Before timing, the
// sail loaded must hold the 101 panels and write the bytes it was read
// from.

#include "bench/Comparaison.h"
#include "platform/system/Dialogs.h"
#include "sail/voile/kv_voileSk.h"
#include "seams/plan/kv_PlanDeCoupe.h"
#include "seams/scripts/qb_decoupe.h"
#include "surface/sailfile/kv_streamFlux.h"
#include "surface/tests/SqueletteEssai.h"
#include "zones/tree/kv_groupeTissu.h"
#include "zones/tree/kv_zones.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace SailFileLoadBench {


t_arbre_zones& racinePanneaux(const t_VoileSk& v) {
  return arbreZones(*v.PlanDeCoupe()->arbre_zones());
}

std::string octets(const t_VoileSk& v) {
  t_fluxKVMemoire flux;
  v.Ecrire_StreamVoile(flux, "");
  return flux.octets();
}

std::unique_ptr<t_VoileSk> charger(const std::string& p_fichier) {
  auto v = std::make_unique<t_VoileSk>();
  t_fluxKVMemoire flux(p_fichier);
  if (!v->Charger_Voile(flux, {OCV_ALL}, false, true, true, true)) return nullptr;
  return v;
}

struct Banc {
  ScriptedDialogs dialogues;
  ScopedDialogs installes{dialogues};
  std::unique_ptr<t_VoileSk> source;
  std::string fichier;
  int panneaux = 0;
  bool accord = false;

  explicit Banc(int p_panneaux) {
    // 10 m high: the last panel a sliver.
    const float largeur = 0.099f * 100.0f / static_cast<float>(p_panneaux - 1);
    using namespace essai_squelette;
    source = t_VoileSk::createMoule(squelette(kRectangle, kP, kPlat), nullptr);
    source->InitPlans();
    source->listeGroupeTissu().Ajouter({"BODY", "DACRON", "WHITE", 0xFFFFFF});
    t_arbre_zones& r = racinePanneaux(*source);
    auto bloc = std::make_unique<T_BlocScriptDecoupe>();
    bloc->f_typeDecoupe = T_TypeDecoupe::TD_HorizontalBH;
    bloc->f_typeSeparationZone = 1;
    bloc->f_largeurPanneau = largeur;
    bloc->f_recouvrement = 0.0f;
    bloc->f_groupeTissu = "BODY";
    r.scriptDecoupe().Ajouter(std::move(bloc));
    r.Script_reconstruire_selon_script(false);
    fichier = octets(*source);
    const auto lue = charger(fichier);
    if (lue) panneaux = racinePanneaux(*lue).NbPanneaux();
    accord = lue && racinePanneaux(*source).NbPanneaux() == p_panneaux && panneaux == p_panneaux &&
             octets(*lue) == fichier;
    if (!accord) {
      std::fprintf(stderr, "sail file: %d panels made, %d read back, bytes %s\n",
                   racinePanneaux(*source).NbPanneaux(), panneaux,
                   lue && octets(*lue) == fichier ? "equal" : "different");
    }
  }
};

void BM_SailFileLoad(benchmark::State& state) {
  static std::map<int, std::unique_ptr<Banc>> bancs;
  auto& u = bancs[static_cast<int>(state.range(0))];
  if (!u) u = std::make_unique<Banc>(static_cast<int>(state.range(0)));
  Banc& b = *u;
  if (!b.accord) {
    state.SkipWithError("the sail read back differs from the sail written");
    return;
  }
  std::unique_ptr<t_VoileSk> lue;
  std::string ecrit;
  banc::comparer(
      state, "the same sail writing the same file",
      [&] {
        lue = charger(b.fichier);
        benchmark::DoNotOptimize(lue.get());
      },
      [&] {
        ecrit = octets(*b.source);
        benchmark::DoNotOptimize(ecrit.data());
      },
      // The sail loaded before goes outside the clock.
      [&](bool) { lue.reset(); });
  banc::taille(state, b.panneaux);
  state.counters["panels"] = b.panneaux;
  state.counters["file_kB"] = static_cast<double>(b.fichier.size()) / 1024.0;
}

BENCHMARK(BM_SailFileLoad)->Arg(26)->Arg(51)->Arg(101)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace SailFileLoadBench
