// Principal curvature figures of a sail-sized mould (eleven rows of six
// analytic patches, 8 448 triangles): the whole computation, grid and 72
// walks per point. Beside it the anchor: CGAL's jet fitting
// (Monge_via_jet_fitting, degree 2) at the same points, each fitted to the
// point and its 16 nearest mesh vertices, found in a kd-tree of the
// vertices built in the same timed run (our figures build their own search
// grid too). Before timing, each figure's largest radius
// over the probe length is checked against CGAL's largest principal
// curvature: the median gap over the points away from the border must stay
// under 10 %.

#include "bench/Comparaison.h"
#include "bench/anchors/AncresCgal.h"
#include "bench/VoileBanc.h"
#include "geometry/vectors/VectorMath.h"
#include "surface/patch/UnitInterfaceSurface.h"
#include "surface/ports/UnitWorkProgressStatus.h"
#include "surface/tests/SurfaceEssai.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace CurvatureBench {

constexpr unsigned kVoisins = 16;

using banc::voile;

class Moule : public essai::SurfaceEssai {
 public:
  Moule() : SurfaceEssai(voile, 11, 6, 9, 9), f_voile(f3(voile(0, 0)), f3(voile(0, 1))) {
    f_AmMoule = f3(voile(0, 0));
    f_EcMoule = f3(voile(0, 1));
    f_DrMoule = f3(voile(1, 0));
    f_definition.setParent(&f_voile);
    setDefinition_surface(&f_definition);
    construireSurface();
  }
  double r() const { return distance3d(f_AmMoule, f_DrMoule) / 50.0; }
  int triangles() const {
    int n = 0;
    for (int i = 0; i < nbPatchs(); ++i) n += static_cast<int>(GetPatch(i).triangles().size());
    return n;
  }

 private:
  essai::VoileEssai f_voile;
  t_definition_surface_coons f_definition;
};

// Where one figure stands: its point on the mesh, where CGAL computes.
struct Site {
  t_vect3 point;
  bool interieur = false;  // both walks of every probe run their full length
  double rayonMax = 0;     // the figure's largest radius
};

// The sites of our figures (their points are the input both share) and
// the mesh vertices.
struct Entree {
  std::vector<Site> sites;
  std::vector<t_vect3> sommets;
  double r = 0;
  int triangles = 0;
};

Entree entree(Moule& s) {
  Entree e;
  e.r = s.r();
  e.triangles = s.triangles();
  const double r = e.r;
  const t_liste_polygone_3d& figures = s.GetcourburePrincipales();
  for (int i = 0; i < figures.Count(); ++i) {
    const t_polygone_3d& f = figures.GET_element(i);
    Site w;
    const essai::D3 P = 0.5 * (essai::d3(f[0]) + essai::d3(f[36]));
    for (int k = 0; k < 72; ++k) w.rayonMax = std::max(w.rayonMax, essai::norm(essai::d3(f[k]) - P));
    const double S = P.y / 12, corde = 5 * (1 - 0.7 * S) + 0.3, T = P.x / corde;
    w.interieur = S * 12 > 2 * r && S * 12 < 12 - 2 * r && T * corde > 2 * r && T * corde < corde - 2 * r;
    t_vect3 X;
    ptr_triangleSurface depart = nullptr;
    if (!s.intersection(essai::f3(P), {0, 0, 1}, X, depart)) continue;
    w.point = X;
    e.sites.push_back(w);
  }
  std::set<const t_vect3*> vus;
  for (int i = 0; i < s.nbPatchs(); ++i) {
    for (const t_triangleSurface& t : s.GetPatch(i).triangles()) {
      for (const t_vect3* c : t.vertex) {
        if (vus.insert(c).second) e.sommets.push_back(*c);
      }
    }
  }
  return e;
}

// The anchor, given the vertices and the sites; its whole work
// (ancre::JetFitting::ajuster) is the kd-tree, then at each site its
// nearest vertices, then the fit; the largest curvature of each site.
ancre::JetFitting ajustement(const Entree& e) {
  std::vector<t_vect3> sites;
  for (const Site& w : e.sites) sites.push_back(w.point);
  return ancre::JetFitting(e.sommets, sites, kVoisins);
}

// The median relative gap between the figures' largest radius over r and
// CGAL's largest curvature, over the points away from the border.
double ecartMedian(const Entree& e, const std::vector<double>& kMax) {
  std::vector<double> ecarts;
  for (std::size_t i = 0; i < e.sites.size(); ++i) {
    if (!e.sites[i].interieur || kMax[i] <= 0) continue;
    ecarts.push_back(std::abs(e.sites[i].rayonMax / e.r - kMax[i]) / kMax[i]);
  }
  if (ecarts.empty()) return 1e30;
  std::sort(ecarts.begin(), ecarts.end());
  return ecarts[ecarts.size() / 2];
}

void BM_CurvatureFigures(benchmark::State& state) {
  Moule s;
  const Entree e = entree(s);
  const ancre::JetFitting jets = ajustement(e);
  std::vector<double> kMax(e.sites.size());
  jets.ajuster(kMax);
  const double ecart = ecartMedian(e, kMax);
  state.counters["points"] = static_cast<double>(e.sites.size());
  state.counters["triangles"] = e.triangles;
  state.counters["median_gap"] = ecart;
  if (!(ecart < 0.10)) {
    state.SkipWithError("the figures disagree with CGAL's curvatures");
    return;
  }
  banc::comparer(
      state, "CGAL jet fitting (degree 2) with a kd-tree of the vertices",
      [&] {
        s.calculerCourburesPrincipales();
        benchmark::DoNotOptimize(s.GetcourburePrincipales().Count());
      },
      [&] { benchmark::DoNotOptimize(jets.ajuster(kMax)); });
}
BENCHMARK(BM_CurvatureFigures)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace CurvatureBench
