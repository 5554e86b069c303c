// The development of a sail-sized panel mesh: forty panels of 2 x 400
// nodes (41 seam lines of 400 nodes in one zone, 0.5 m apart, about 3 m
// long) on a cylinder, a cone and a paraboloid, developed by the
// flattening job. Beside it the anchor:
// CGAL's as-rigid-as-possible parameterization (ARAP) of the same triangles
// of each panel. Before timing, on the two developable moulds, each panel's
// flat nodes are fitted onto CGAL's by a rigid motion and must agree within
// a millimetre (the largest gap is a counter); on the paraboloid, which
// does not develop, both must lay every panel.

#include "bench/Comparaison.h"
#include "bench/anchors/AncresCgal.h"
#include "seams/flatten/kv_Mizaplat.h"
#include "seams/tests/BandesEssai.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using ancre::Point2d;

constexpr int kLignes = 41;
constexpr int kNoeuds = 400;
constexpr double kAccord = 1e-3;  // metres
// ARAP's default of 50 iterations leaves a long conical strip some
// millimetres from its isometric shape; 200 bring it within the agreement
// (its energy tolerance stays CGAL's default).
constexpr unsigned kIterationsArap = 200;

using essai_bandes::Ligne;

enum class Moule { cylindre, cone, paraboloide };
const char* nom(Moule m) {
  switch (m) {
    case Moule::cylindre: return "cylinder";
    case Moule::cone: return "cone";
    case Moule::paraboloide: return "paraboloid";
  }
  return "";
}

// 41 lines from the foot up, each of 400 nodes.
std::vector<Ligne> lignes(Moule m) {
  std::vector<Ligne> l;
  for (int k = 0; k < kLignes; ++k) {
    const float t = static_cast<float>(k) / (kLignes - 1);
    switch (m) {
      case Moule::cylindre: l.push_back(essai_bandes::sectionCylindre(3.0f, 20.0f * t, -0.5f, 0.5f, kNoeuds)); break;
      case Moule::cone: l.push_back(essai_bandes::parallelCone(0.3f, 24.0f - 20.0f * t, 0.0f, 0.4f, kNoeuds)); break;
      case Moule::paraboloide:
        l.push_back(essai_bandes::ligneParaboloide(0.02f, -10.0f + 20.0f * t, -1.5f, 1.5f, kNoeuds));
        break;
    }
  }
  return l;
}

// The largest gap between two point sets after the best rigid fit of the
// second onto the first (mirrored or not).
double ecartApresRecalage(const std::vector<Point2d>& p, const std::vector<Point2d>& q) {
  const auto essayer = [&](double miroir) {
    double px = 0, py = 0, qx = 0, qy = 0;
    for (std::size_t k = 0; k < p.size(); ++k) {
      px += p[k][0];
      py += p[k][1];
      qx += q[k][0];
      qy += miroir * q[k][1];
    }
    const double n = static_cast<double>(p.size());
    px /= n, py /= n, qx /= n, qy /= n;
    double s = 0, c = 0;
    for (std::size_t k = 0; k < p.size(); ++k) {
      const double ax = p[k][0] - px, ay = p[k][1] - py;
      const double bx = q[k][0] - qx, by = miroir * q[k][1] - qy;
      c += bx * ax + by * ay;
      s += bx * ay - by * ax;
    }
    const double t = std::atan2(s, c);
    double ecart = 0;
    for (std::size_t k = 0; k < p.size(); ++k) {
      const double bx = q[k][0] - qx, by = miroir * q[k][1] - qy;
      const double x = std::cos(t) * bx - std::sin(t) * by + px;
      const double y = std::sin(t) * bx + std::cos(t) * by + py;
      ecart = std::max(ecart, std::hypot(x - p[k][0], y - p[k][1]));
    }
    return ecart;
  };
  return std::min(essayer(1.0), essayer(-1.0));
}

struct Banc {
  Moule moule;
  std::vector<Ligne> l;
  std::unique_ptr<t_3dAdevelopper> maillage;
  ancre::ArapBandes panneaux;  // the same panels, in CGAL
  double ecartMax = 0;
  bool accord = true;

  explicit Banc(Moule m)
      : moule(m), l(lignes(m)), maillage(essai_bandes::maillage({l})), panneaux(l, kIterationsArap) {
    verifier();
  }

  void developper(t_mizaplat& job) const { job.Developpe(kSeuilAngleExtremitesCoutures); }

  // ARAP of every panel; false when one fails.
  bool parametrer(std::vector<std::vector<Point2d>>* p_uv) { return panneaux.parametrer(p_uv); }

  // Ours against CGAL's, node by node, on the developable moulds.
  void verifier() {
    t_mizaplat job(std::make_unique<t_3dAdevelopper>(*maillage));
    job.SetCreePolyDev(true);
    developper(job);
    std::vector<std::vector<Point2d>> uv;
    if (job.GetNb_laizes() != kLignes - 1 || !parametrer(&uv)) {
      accord = false;
      return;
    }
    if (moule == Moule::paraboloide) return;
    for (int k = 0; k + 1 < kLignes; ++k) {
      // Both in the order a0, b0, a1, b1, ...
      std::vector<Point2d> nous;
      const t_polygone_2d& p = *job.GetPolyDeveloppement(k);
      for (int i = 0; i < p.Count(); ++i) nous.push_back({p[i].x, p[i].y});
      ecartMax = std::max(ecartMax, ecartApresRecalage(nous, uv[static_cast<std::size_t>(k)]));
    }
    accord = ecartMax < kAccord;
    if (!accord) std::fprintf(stderr, "%s: largest gap to CGAL %g m\n", nom(moule), ecartMax);
  }
};

Banc& leBanc(Moule m) {
  static Banc bancs[] = {Banc(Moule::cylindre), Banc(Moule::cone), Banc(Moule::paraboloide)};
  return bancs[static_cast<int>(m)];
}

// Ours and ARAP side by side on one mould; the hard-coded repetitions are
// left to the command line.
void mesurer(benchmark::State& state, Moule m) {
  Banc& b = leBanc(m);
  if (!b.accord) {
    state.SkipWithError("the development and ARAP disagree");
    return;
  }
  banc::comparer(
      state, "CGAL ARAP parameterization",
      [&] {
        t_mizaplat job(std::make_unique<t_3dAdevelopper>(*b.maillage));
        b.developper(job);
        benchmark::DoNotOptimize(job.GetNb_laizes());
      },
      [&] { benchmark::DoNotOptimize(b.parametrer(nullptr)); });
  state.counters["panels"] = kLignes - 1;
  state.counters["largest_gap_mm"] = b.ecartMax * 1000.0;
}

void BM_DevelopmentCylinder(benchmark::State& s) { mesurer(s, Moule::cylindre); }
void BM_DevelopmentCone(benchmark::State& s) { mesurer(s, Moule::cone); }
void BM_DevelopmentParaboloid(benchmark::State& s) { mesurer(s, Moule::paraboloide); }

BENCHMARK(BM_DevelopmentCylinder)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_DevelopmentCone)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_DevelopmentParaboloid)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
