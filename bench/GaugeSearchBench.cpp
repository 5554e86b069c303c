// The gauge's searches on a sail-sized mould (eleven rows of six analytic
// patches of 9 points a side, 8 448 triangles): 10 SMW searches and 50 searches of the
// shortest geodesic from a point near the luff to the leech. Beside them
// the anchor: CGAL's exact geodesic distances on the same triangles
// (Surface_mesh_shortest_path) from the same start points to the sampled
// curve points (the leech's 41 points for each start; for the SMW, from
// each of 11 luff points to the leech point of its plane), keeping the
// shortest (the longest for the SMW). Before timing, our lengths are
// checked against the anchor's within 2 %; the largest difference is a
// counter.

#include "bench/CheminsCgal.h"
#include "bench/Comparaison.h"
#include "bench/VoileBanc.h"
#include "sail/gaugecalc/UnitGaugeRecherches.h"
#include "surface/tests/SurfaceEssai.h"
#include "surface/tests/ZoneEssai.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace GaugeSearchBench {

constexpr int kPointsBord = 41;
// The tests' short pass: one SMW search and two starts on a mould of 3
// points a patch side (528 triangles); sanitized, on 2 112 triangles with
// three starts, the anchor's exact geodesics took more than six minutes
// for the check alone.
const int kSMW = banc::fumee() ? 1 : 10;
const int kDeparts = banc::fumee() ? 2 : 50;
const int kCotePatch = banc::fumee() ? 3 : 9;

t_polygone_3d bord(double T) {
  t_polygone_3d p;
  for (int i = 0; i < kPointsBord; ++i) p.ajouter(essai::f3(banc::voile(0.02 + 0.96 * i / (kPointsBord - 1), T)));
  return p;
}

class Recherche : public t_rechercheGeodesiques {
 public:
  Recherche(essai::SurfaceEssai& s, essai::ZoneEssai& z) : f_s(s), f_z(z) {}
  std::unique_ptr<t_polygone_3d> geodesic(const t_vect3& a, const t_vect3& b) override {
    int code = 0;
    std::string trace;
    return f_s.geodesic(a, b, f_z, f_triangles, 1e-3f, 30, code, trace, true, -1);
  }

 private:
  essai::SurfaceEssai& f_s;
  essai::ZoneEssai& f_z;
  std::vector<ptr_triangleSurface> f_triangles;
};

class Plan : public t_planTravailGauge {
 public:
  Plan(essai::SurfaceEssai& s, essai::ZoneEssai& z) : f_s(s), f_z(z) {}
  t_polygone_3d contourRacine() const override { return f_s.GetContour3D(); }
  std::unique_ptr<t_rechercheGeodesiques> nouvelleRecherche() override { return std::make_unique<Recherche>(f_s, f_z); }
  t_vect3 normaleRacine() const override { return {0, 0, 1}; }

 private:
  essai::SurfaceEssai& f_s;
  essai::ZoneEssai& f_z;
};

// The mould seen as a gauge's sail: the luff along T = 0.02, the leech
// along T = 0.98.
class Voile : public t_voileGauge {
 public:
  Voile(essai::SurfaceEssai& s, essai::ZoneEssai& z) : f_s(s), f_z(z), f_guindant(bord(0.02)), f_chute(bord(0.98)) {}
  t_vect3 Pt_Guindant_a(float t) const override { return f_guindant.PointaRel(t); }
  t_vect3 Pt_Chute_a(float t) const override { return f_chute.PointaRel(t); }
  t_polygone_3d Polygone_guindant() const override { return f_guindant; }
  t_polygone_3d Polygone_chute() const override { return f_chute; }
  t_polygone_3d Polygone_bordure() const override { return {}; }
  t_polygone_3d Polygone_corne() const override { return {}; }
  t_triangle triangle() const override {
    return {f_guindant[0], f_guindant[kPointsBord - 1], f_chute[0], f_chute[kPointsBord - 1]};
  }
  std::vector<float> positionsChuteLattes() const override { return {}; }
  float superficie() const override { return 0; }
  std::unique_ptr<t_planTravailGauge> creerPlanTravail() const override { return std::make_unique<Plan>(f_s, f_z); }
  t_polygone_3d contourMoule() const override { return f_s.GetContour3D(); }
  std::unique_ptr<t_polygone_3d> trancheMoule(const t_vect3&, const t_vect3&, const t_vect3&) const override {
    return nullptr;
  }
  bool surMoule(const t_vect3& p, const t_vect3& dir) const override {
    t_vect3 x;
    ptr_triangleSurface t = nullptr;
    return f_s.intersection(p, dir, x, t);
  }

 private:
  essai::SurfaceEssai& f_s;
  essai::ZoneEssai& f_z;
  t_polygone_3d f_guindant, f_chute;
};

struct Banc {
  essai::SurfaceEssai surface{banc::voile, 11, 6, kCotePatch, kCotePatch};
  essai::ZoneEssai zone{surface, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  Voile voile{surface, zone};
  Plan plan{surface, zone};
  std::vector<t_vect3> departs;
  std::unique_ptr<banc::CheminsCgal> cgal;
  double ecartMax = 0;
  bool accord = false;

  Banc() {
    surface.construireSurface();
    for (int i = 0; i < kDeparts; ++i) departs.push_back(essai::f3(banc::voile(0.05 + 0.85 * i / (kDeparts - 1), 0.2)));
    cgal = std::make_unique<banc::CheminsCgal>(surface);

    std::vector<double> nous, eux;
    mesures(nous);
    mesuresCgal(eux);
    accord = nous.size() == eux.size();
    for (std::size_t k = 0; accord && k < nous.size(); ++k) {
      const double ecart = std::abs(nous[k] - eux[k]);
      ecartMax = std::max(ecartMax, ecart);
      if (!(ecart <= 0.02 * eux[k])) {
        std::fprintf(stderr, "search %zu: ours %g, CGAL %g\n", k, nous[k], eux[k]);
        accord = false;
      }
    }
  }

  // The SMW lengths, then the shortest lengths to the leech.
  void mesures(std::vector<double>& l) {
    l.clear();
    for (int k = 0; k < kSMW; ++k) {
      const t_geodesiqueSMW smw = rechercherGeodesiqueSMW(voile, plan);
      l.push_back(smw.geodesique ? smw.geodesique->longueur_dev() : -1.0);
    }
    const t_polygone_3d chute = voile.Polygone_chute();
    for (const t_vect3& a : departs) {
      const t_geodesiqueVersCourbe r = geodesiqueMinimaleVersCourbe(voile, plan, a, &chute, false);
      l.push_back(r.geodesique ? r.geodesique->longueur_dev() : -1.0);
    }
  }

  void mesuresCgal(std::vector<double>& l) {
    l.clear();
    const t_polygone_3d guindant = voile.Polygone_guindant();
    const t_polygone_3d chute = voile.Polygone_chute();
    const t_vect3 f{chute[0].x - guindant[0].x, chute[0].y - guindant[0].y, chute[0].z - guindant[0].z};
    const t_vect3 v{guindant[kPointsBord - 1].x - guindant[0].x, guindant[kPointsBord - 1].y - guindant[0].y,
                    guindant[kPointsBord - 1].z - guindant[0].z};
    for (int k = 0; k < kSMW; ++k) {
      // The widest of the planes the search samples first.
      double plusLongue = -1;
      for (int j = 0; j <= 10; ++j) {
        const float t = static_cast<float>(j) / 10;
        const t_vect3 s{guindant[0].x + t * v.x, guindant[0].y + t * v.y, guindant[0].z + t * v.z};
        t_res_idpoly3d cu, ce;
        guindant.IntersectionPlanVecteurs(s, {0, 0, 1}, f, cu);
        chute.IntersectionPlanVecteurs(s, {0, 0, 1}, f, ce);
        if (cu.nombre < 1 || ce.nombre < 1) continue;
        cgal->source(cu.point[0]);
        plusLongue = std::max(plusLongue, cgal->distance(ce.point[0]));
      }
      l.push_back(plusLongue);
    }
    for (const t_vect3& a : departs) {
      cgal->source(a);
      double plusCourte = 1e30;
      for (const t_vect3& b : chute) plusCourte = std::min(plusCourte, cgal->distance(b));
      l.push_back(plusCourte);
    }
  }
};

void BM_GaugeSearches(benchmark::State& state) {
  static Banc b;
  state.counters["largest_difference"] = b.ecartMax;
  if (!b.accord) {
    state.SkipWithError("the gauge searches and CGAL disagree");
    return;
  }
  std::vector<double> longueurs;
  banc::comparer(
      state, "CGAL Surface_mesh_shortest_path, exact distances to the sampled curve points",
      [&] {
        b.mesures(longueurs);
        benchmark::DoNotOptimize(longueurs.data());
      },
      [&] {
        b.mesuresCgal(longueurs);
        benchmark::DoNotOptimize(longueurs.data());
      });
  state.counters["searches"] = static_cast<double>(longueurs.size());
}
BENCHMARK(BM_GaugeSearches)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace GaugeSearchBench
