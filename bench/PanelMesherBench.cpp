// The panel mesher on a zone of forty panels: a plane mould cut by 39
// seams into strips, each panel meshed whole (cross lines across its seams,
// its ends) into one mesh, at precision factors 1 (40 lines a panel) and 4
// (160). Beside it the anchor: the same cross lines (the same lines through
// the same points) cut with every outline segment by CGAL's exact line and
// segment intersection, the two extreme crossings along the line kept; and
// the same crossings constructed in double precision. Before timing, every
// entry and exit point of ours, and of the double-precision anchor, must
// equal the exact ones within 1e-5.

#include "bench/Comparaison.h"
#include "bench/anchors/AncresCgal.h"
#include "zones/mesh/kv_zonesMaillage.h"
#include "zones/tests/VoileZonesEssai.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace PanelMesherBench {

using essai_coutures::t_moule;
using essai_voile_zones::VoileZones;

constexpr int kPanneaux = 40;
constexpr double kAccord = 1e-5;

// A panel's inputs as the zone gives them.
struct Panneau {
  t_polygone_2d contour2d, coins2d;
  t_polygone_3d contour3d, coins3d;
  t_liste_entiers positions, virtuelles;
};

using Traverse = std::array<t_vect2, 2>;  // entry, exit

// The automatic method's lines, as the mesher lays them: across the
// panel's seams, through points evenly spread between the outline's
// extremes; each cut exactly with every outline segment.
std::vector<Traverse> traversesExactes(const Panneau& p, int N) {
  return ancre::traversesExactes(p.contour2d, p.positions, N);
}

struct Banc {
  explicit Banc(float p_facteur) : voile(t_moule::plan, 40), zone(voile.racine(kPlanPanneaux)) {
    // 39 seams across the plane, evenly spread along its first axis.
    const t_polygone_2d& contour = zone.Getcontour().Getpolygone_projete();
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    contour.GetRange(x0, x1, y0, y1);
    for (int i = 1; i < kPanneaux; ++i) {
      const float x = x0 + (x1 - x0) * static_cast<float>(i) / kPanneaux;
      t_res_idpoly res;
      intersectionDroitePolygone(contour, {x, 0.0f}, {0.0f, 1.0f}, res);
      zone.ajouter_couture(
          std::make_unique<t_couture>(&zone, res, 0.0f, 0, t_dispoContraintes{}, false, false, true, 0));
    }
    zone.SetMethodeMailleur(t_methode_maillage::MAILLAGE_AUTO);
    zone.reglages().f_facteur_precision_maillage = p_facteur;
    N = *NbDivisionsMaillage(p_facteur);
    for (int k = 0; k < zone.NbPanneaux(); ++k) {
      panneaux.push_back({zone.GetcontoursInternes(k), zone.GetcoinsInternesAvecRecou(k), zone.GetcontoursInternes3D(k),
                          zone.GetcoinsInternes3DAvecRecou(k), zone.GetindicesPositionsCoutureSurContourInterne(k),
                          zone.GetindicesPositionCoutureVirtuelleSurContourInterne(k)});
    }
    verifier();
  }

  // Every panel into one mesh, counters shared.
  std::unique_ptr<t_3dAdevelopper> mailler() {
    auto m = std::make_unique<t_3dAdevelopper>();
    std::int32_t ext = 0, cout = 0;
    for (const Panneau& p : panneaux) {
      t_polygone_3d lattes;
      MaillerPanneau(zone, *m, ext, cout, p.contour2d, p.coins2d, p.contour3d, p.coins3d, p.positions, p.virtuelles,
                     lattes);
    }
    return m;
  }

  std::size_t ancre(bool p_exacte) const {
    std::size_t n = 0;
    for (const Panneau& p : panneaux) {
      n += (p_exacte ? traversesExactes(p, N) : ancre::traversesDouble(p.contour2d, p.positions, N)).size();
    }
    return n;
  }

  // The cross lines of our first step against CGAL's, panel by panel.
  void verifier() {
    accord = panneaux.size() == kPanneaux;
    for (Panneau& p : panneaux) {
      if (p.positions.Count() != 2 && p.positions.Count() != 4) accord = false;
      if (!accord) break;
      t_3dAdevelopper m;
      std::int32_t cout = 0;
      t_polygone_2d coins2d(p.coins2d);
      t_polygone_3d coins3d(p.coins3d), lattes;
      MaillerPanneau_Coutures(zone, m, cout, p.contour2d, coins2d, p.contour3d, coins3d, p.positions, p.virtuelles,
                              lattes);
      const std::vector<Traverse> exactes = traversesExactes(p, N);
      const std::vector<Traverse> doubles = ancre::traversesDouble(p.contour2d, p.positions, N);
      if (doubles.size() != exactes.size()) {
        accord = false;
        break;
      }
      for (std::size_t j = 0; j < exactes.size(); ++j) {
        for (int c = 0; c < 2; ++c) ecartMax = std::max(ecartMax, double(distance2d(doubles[j][c], exactes[j][c])));
      }
      const t_liste_Infopoint& A = m.Mailles_coutures().ligne(0);
      const t_liste_Infopoint& B = m.Mailles_coutures().ligne(1);
      if (A.Count() != static_cast<int>(exactes.size()) || A.Count() != N) {
        std::fprintf(stderr, "%d lines against CGAL's %zu\n", A.Count(), exactes.size());
        accord = false;
        break;
      }
      for (int i = 0; i < A.Count(); ++i) {
        const t_vect2 e = zone.Getcontour().Projeter_Point3d_Sur_PlanRef(m.noeud(A[i].num, kNoeudCouture));
        const t_vect2 s = zone.Getcontour().Projeter_Point3d_Sur_PlanRef(m.noeud(B[i].num, kNoeudCouture));
        const std::size_t j = static_cast<std::size_t>(i);
        ecartMax = std::max({ecartMax, static_cast<double>(distance2d(e, exactes[j][0])),
                             static_cast<double>(distance2d(s, exactes[j][1]))});
      }
    }
    if (ecartMax > kAccord) accord = false;
    if (!accord) std::fprintf(stderr, "panel mesher against CGAL: largest gap %g\n", ecartMax);
  }

  VoileZones voile;
  t_arbre_zones& zone;
  int N = 0;
  std::vector<Panneau> panneaux;
  bool accord = false;
  double ecartMax = 0;
};

// Each factor built and checked once, when first asked for.
Banc& leBanc(int p_facteur) {
  static std::map<int, std::unique_ptr<Banc>> bancs;
  std::unique_ptr<Banc>& b = bancs[p_facteur];
  if (!b) b = std::make_unique<Banc>(static_cast<float>(p_facteur));
  return *b;
}

// p_exacte: the anchor constructs the crossings exactly, else in double
// precision.
void mesurer(benchmark::State& state, bool p_exacte) {
  Banc& b = leBanc(static_cast<int>(state.range(0)));
  if (!b.accord) {
    state.SkipWithError("the cross lines and CGAL's disagree");
    return;
  }
  banc::comparer(
      state,
      p_exacte ? "CGAL exact line and segment intersections of the same cross lines"
               : "CGAL line and segment intersections of the same cross lines in double precision",
      [&] { benchmark::DoNotOptimize(b.mailler()); }, [&] { benchmark::DoNotOptimize(b.ancre(p_exacte)); });
  state.counters["panels"] = kPanneaux;
  state.counters["lines_a_panel"] = b.N;
  state.counters["largest_gap"] = b.ecartMax;
}

void BM_PanelMesher(benchmark::State& s) { mesurer(s, true); }
void BM_PanelMesherDoubleCrossings(benchmark::State& s) { mesurer(s, false); }

// The precision factors; the tests' short pass takes the first (the
// anchor's exact crossings at 4 take half a minute sanitized).
void facteurs(benchmark::internal::Benchmark* b) {
  b->ArgName("factor")->Arg(1);
  if (!banc::fumee()) b->Arg(4);
}

BENCHMARK(BM_PanelMesher)->Apply(facteurs)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_PanelMesherDoubleCrossings)->Apply(facteurs)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace PanelMesherBench
