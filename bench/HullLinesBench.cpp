// The induced sections of a hull whose points are smooth from end to end,
// at four sizes up to the sections a hull holds, beside the anchor: each
// induced section made alone through GetNouvelleSectionAtPos, its hull lines
// fitted afresh (how the build fitted them, once for every interval an
// induced section fell in, before a line was kept for its chain of smooth
// points). Both give the same sections, bit for bit; checked before timing.
//
// The hull is the kind the scene texts held that took minutes: sections of
// three smooth points, here swelling and narrowing along the hull. The
// control sections stand half-way between the places of the induced ones,
// so that every interval but the two ends gets one induced section: the
// anchor then fits what the build before fitted.

#include "bench/Comparaison.h"
#include "rig/bodies/Unit_CoqueAdv.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace HullLinesBench {

constexpr int kTailles[] = {25, 50, 100, kSectionsCoqueMax};

// n sections from 0 to n - 1, those between at 0.5, 1.5 ... n - 2.5; n - 1
// induced sections a metre apart.
std::unique_ptr<t_pCoqueAdv> coque(int n) {
  auto r = std::make_unique<t_pCoqueAdv>();
  for (int i = 0; i < n; ++i) {
    t_sectionCoque s;
    s.f_posLongitudinale = i == 0 ? 0.0f : i == n - 1 ? static_cast<float>(n - 1) : static_cast<float>(i) - 0.5f;
    const float f = 1 + 0.3f * std::sin(0.2f * s.f_posLongitudinale);
    for (const t_vect2& p : {t_vect2{f, 0}, t_vect2{0.6f * f, -f}, t_vect2{-f, 0}}) s.AjouterPoint(p, true, false);
    r->f_listeSectionsCoque.ajouter(s);
  }
  r->f_PrecisionNbSectionsInduites = n - 1;
  return r;
}

// The anchor: the sections the build placed, each induced one made alone.
t_listeSectionsCoque ancre(const t_listeSectionsCoque& p_controle, const std::vector<float>& p_induites) {
  t_listeSectionsCoque l = p_controle;
  for (const float q : p_induites) {
    int indice = 0;
    const t_sectionCoque s = p_controle.GetNouvelleSectionAtPos(q, indice);
    l.GetIndiceNouvelleSectionAtPos(q, indice);
    l.inserer_section(s, indice);
  }
  return l;
}

void BM_HullInducedSections(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  t_CoqueAdv c(coque(n));
  const int lignes = c.RecupererSectionsInduites();
  const t_listeSectionsCoque& controle = c.record().f_listeSectionsCoque;
  const t_listeSectionsCoque induites = c.record().f_listeSectionsCoqueInduites;
  std::vector<float> places;
  for (int i = 0; i < induites.Count(); ++i) {
    const float q = induites.GetSection(i).f_posLongitudinale;
    if (std::fmod(q, 1.0f) == 0 && q > 0 && q < static_cast<float>(n - 1)) places.push_back(q);
  }
  if (!(ancre(controle, places) == induites)) {
    state.SkipWithError("the induced sections and the anchor's differ");
    return;
  }
  banc::comparer(
      state, "each induced section alone, its hull lines fitted afresh",
      [&] { benchmark::DoNotOptimize(c.RecupererSectionsInduites()); },
      [&] { benchmark::DoNotOptimize(ancre(controle, places)); });
  state.counters["induced"] = static_cast<double>(places.size());
  state.counters["lines_fitted"] = lignes;
  banc::taille(state, n);
}

BENCHMARK(BM_HullInducedSections)
    ->Arg(kTailles[0])
    ->Arg(kTailles[1])
    ->Arg(kTailles[2])
    ->Arg(kTailles[3])
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace HullLinesBench
