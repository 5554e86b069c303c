// A zone tree record of 1 000, 10 000 and 100 000 empty layers side by
// side on the root of a panels plan (the plane sail of the zone tests, 3 by
// 2 metres; about 3.7 kB a layer) read into such a root. Beside it the
// anchor: the tree read writing the same record (every node formatted,
// nothing rebuilt), the least a read of those records could be compared
// with. Before timing, the tree read must write the bytes it was read from
// and name its layers A0, A1 and so on. Before each layer read was named
// once, the reader renamed every layer of the root at each one it made.

#include "bench/Comparaison.h"
#include "platform/system/Dialogs.h"
#include "zones/tests/VoileZonesEssai.h"
#include "zones/tree/kv_zones.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

namespace ZoneTreeLayersBench {

constexpr const char* kVersion = "06062012";

std::string ecrire(const t_arbre_zones& z) {
  std::ostringstream o(std::ios::binary);
  z.ecrire_sur_stream(o, t_chaine8::depuis(kVersion));
  return o.str();
}

void lire(t_arbre_zones& z, const std::string& p_record) {
  std::istringstream in(p_record);
  z.Lire_Stream(in, t_chaine8::depuis(kVersion), nullptr);
}

// The root's record with p_n empty layers: a leaf's record ends with its
// layer count, so the layers are the leaf's body with no layer of its own.
std::string racineAvecLayers(const t_arbre_zones& p_feuille, int p_n) {
  const std::string feuille = ecrire(p_feuille);
  const std::string corps = feuille.substr(0, feuille.size() - 4);
  const auto entier = [](std::uint32_t v) {
    std::string o(4, '\0');
    for (int i = 0; i < 4; ++i) o[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFFu);
    return o;
  };
  std::string r = corps + entier(static_cast<std::uint32_t>(p_n));
  r.reserve(r.size() + static_cast<std::size_t>(p_n) * feuille.size());
  for (int k = 0; k < p_n; ++k) r += corps + entier(0);
  return r;
}

bool nommesEnOrdre(const t_arbre_zones& r, int p_n) {
  if (r.Layers().Count() != p_n) return false;
  for (int k = 0; k < p_n; ++k) {
    if (r.Layers().GetArbre(k).identificateur() != r.identificateur() + std::to_string(k)) return false;
  }
  return true;
}

void BM_ZoneTreeLayersRead(benchmark::State& state) {
  banc::garderLeTas();
  ScriptedDialogs dialogues;
  ScopedDialogs installes(dialogues);
  const int n = static_cast<int>(state.range(0));
  const essai_voile_zones::VoileZones source(essai_coutures::t_moule::plan);
  const std::string record = racineAvecLayers(source.racine(kPlanPanneaux), n);
  const essai_voile_zones::VoileZones cible(essai_coutures::t_moule::plan);
  t_arbre_zones& r = cible.racine(kPlanPanneaux);
  lire(r, record);
  if (ecrire(r) != record || !nommesEnOrdre(r, n)) {
    state.SkipWithError("the tree read does not write the record it was read from, or misnames its layers");
    return;
  }
  std::string ecrit;
  banc::comparer(
      state, "the tree read writing the same record", [&] { lire(r, record); },
      [&] {
        ecrit = ecrire(r);
        benchmark::DoNotOptimize(ecrit.data());
      },
      [](bool) {});
  banc::taille(state, n);
  state.counters["record_MB"] = static_cast<double>(record.size()) / 1e6;
}

BENCHMARK(BM_ZoneTreeLayersRead)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace ZoneTreeLayersBench
