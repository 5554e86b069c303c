// Principal curvature figures of a sail-sized mould (eleven rows of six
// analytic patches, 8 448 triangles): the whole computation, grid and 72
// walks per point. Beside it the anchor: CGAL's jet fitting
// (Monge_via_jet_fitting, degree 2) at the same points, each fitted to the
// point and the corners of the mesh triangles within 1.5 probe lengths of it
// (gathered once, outside the timing). Before timing, each figure's largest
// radius over the probe length is checked against CGAL's largest principal
// curvature: the median gap over the points away from the border must stay
// under 10 %.

#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "surface/patch/UnitInterfaceSurface.h"
#include "surface/ports/UnitWorkProgressStatus.h"
#include "bench/VoileBanc.h"
#include "surface/tests/SurfaceEssai.h"

#include <CGAL/Monge_via_jet_fitting.h>
#include <CGAL/Simple_cartesian.h>
#include <benchmark/benchmark.h>

#include "BenchMedianes.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using KC = CGAL::Simple_cartesian<double>;
using Monge = CGAL::Monge_via_jet_fitting<KC>;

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

// The points of one fit: the figure's point first, where CGAL computes.
struct Voisinage {
  std::vector<KC::Point_3> points;
  bool interieur = false;  // both walks of every probe run their full length
  double rayonMax = 0;     // the figure's largest radius
};

KC::Point_3 pk(const t_vect3& v) { return {v.x, v.y, v.z}; }

std::vector<Voisinage> voisinages(Moule& s) {
  const double r = s.r();
  const t_liste_polygone_3d& figures = s.GetcourburePrincipales();
  std::vector<Voisinage> v;
  for (int i = 0; i < figures.Count(); ++i) {
    const t_polygone_3d& f = figures.GET_element(i);
    Voisinage w;
    const essai::D3 P = 0.5 * (essai::d3(f[0]) + essai::d3(f[36]));
    for (int k = 0; k < 72; ++k) w.rayonMax = std::max(w.rayonMax, essai::norm(essai::d3(f[k]) - P));
    const double S = P.y / 12, corde = 5 * (1 - 0.7 * S) + 0.3, T = P.x / corde;
    w.interieur = S * 12 > 2 * r && S * 12 < 12 - 2 * r && T * corde > 2 * r && T * corde < corde - 2 * r;
    t_vect3 X;
    ptr_triangleSurface depart = nullptr;
    if (!s.intersection(essai::f3(P), {0, 0, 1}, X, depart)) continue;
    w.points.push_back(pk(X));
    // The triangles around, through their links.
    std::set<const t_vect3*> coins;
    std::set<ptr_triangleSurface> vus{depart};
    std::deque<ptr_triangleSurface> file{depart};
    while (!file.empty()) {
      const ptr_triangleSurface t = file.front();
      file.pop_front();
      for (const t_vect3* c : t->vertex) coins.insert(c);
      for (const ptr_triangleSurface n : t->neighbours) {
        if (n == nullptr || vus.count(n) != 0) continue;
        vus.insert(n);
        if (distance3d(n->centreGravite, X) < 1.5 * r) file.push_back(n);
      }
    }
    for (const t_vect3* c : coins) w.points.push_back(pk(*c));
    v.push_back(std::move(w));
  }
  return v;
}

double ajuster(const std::vector<Voisinage>& v, std::vector<double>& kMax) {
  Monge monge;
  double somme = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const Monge::Monge_form forme = monge(v[i].points.begin(), v[i].points.end(), 2, 2);
    kMax[i] = std::max(std::abs(forme.principal_curvatures(0)), std::abs(forme.principal_curvatures(1)));
    somme += kMax[i];
  }
  return somme;
}

// The median relative gap between the figures' largest radius over r and
// CGAL's largest curvature, over the points away from the border.
double ecartMedian(const std::vector<Voisinage>& v, const std::vector<double>& kMax, double r) {
  std::vector<double> ecarts;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (!v[i].interieur || kMax[i] <= 0) continue;
    ecarts.push_back(std::abs(v[i].rayonMax / r - kMax[i]) / kMax[i]);
  }
  if (ecarts.empty()) return 1e30;
  std::sort(ecarts.begin(), ecarts.end());
  return ecarts[ecarts.size() / 2];
}

struct Controle {
  int points = 0;
  int triangles = 0;
  double ecart = 1e30;
};

const Controle& controle() {
  static const Controle c = [] {
    Controle k;
    Moule s;
    const std::vector<Voisinage> v = voisinages(s);
    std::vector<double> kMax(v.size());
    ajuster(v, kMax);
    k.points = static_cast<int>(v.size());
    k.triangles = s.triangles();
    k.ecart = ecartMedian(v, kMax, s.r());
    return k;
  }();
  return c;
}

struct Resume {
  Resume() { banc::temps(); }
  ~Resume() {
    const double nous = banc::mediane("ours"), cgal = banc::mediane("cgal");
    if (nous <= 0 || cgal <= 0) return;
    const Controle& c = controle();
    const std::string ligne = "summary: principal curvatures at " + std::to_string(c.points) + " points of " +
                              std::to_string(c.triangles) + " triangles, ours " + formaterReelFixe(nous / 1e6, 3) +
                              " ms, CGAL jet fitting " + formaterReelFixe(cgal / 1e6, 3) + " ms, ours/CGAL " +
                              formaterReelFixe(nous / cgal, 2) + " (medians; median gap of the largest curvature " +
                              formaterReelFixe(100 * c.ecart, 2) + " %)\n";
    std::fputs(ligne.c_str(), stdout);
  }
} g_resume;

bool verifier(benchmark::State& state) {
  const Controle& c = controle();
  state.counters["points"] = c.points;
  state.counters["triangles"] = c.triangles;
  state.counters["median_gap"] = c.ecart;
  if (c.ecart < 0.10) return true;
  state.SkipWithError("the figures disagree with CGAL's curvatures");
  return false;
}

void BM_CurvatureCgalJetFitting(benchmark::State& state) {
  if (!verifier(state)) return;
  Moule s;
  const std::vector<Voisinage> v = voisinages(s);
  std::vector<double> kMax(v.size());
  const auto debut = std::chrono::steady_clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(ajuster(v, kMax));
  banc::noter("cgal", std::chrono::steady_clock::now() - debut, state.iterations());
}

void BM_CurvatureFigures(benchmark::State& state) {
  if (!verifier(state)) return;
  Moule s;
  const auto debut = std::chrono::steady_clock::now();
  for (auto _ : state) {
    s.calculerCourburesPrincipales();
    benchmark::DoNotOptimize(s.GetcourburePrincipales().Count());
  }
  const double ns = banc::noter("ours", std::chrono::steady_clock::now() - debut, state.iterations());
  const double ancre = banc::mediane("cgal");
  if (ancre > 0) state.counters["over_cgal"] = ns / ancre;
}

// The anchor first: our runs then report their ratio to it.
BENCHMARK(BM_CurvatureCgalJetFitting)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_CurvatureFigures)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace
