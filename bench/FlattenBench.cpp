// The development of a sail-sized panel mesh: forty panels of 2 x 400
// nodes (41 seam lines of 400 nodes in one zone, 0.5 m apart, about 3 m
// long) on a cylinder, a cone and a paraboloid, developed by the
// flattening job with the allocator's default settings. Beside it the
// anchor: a plain unfolding of the same triangles of each panel, one
// triangle laid from the edge it shares with the one before (the work the
// strip geometry cannot do without), into arrays sized once. Before
// timing, each panel's flat nodes are fitted onto the plain unfolding's by
// a rigid motion and must agree within a millimetre on every mould; on the
// two developable moulds they must also agree within a millimetre with
// CGAL's as-rigid-as-possible parameterization (ARAP) of the same
// triangles, which is far slower (seconds) and so is not timed.

#include "bench/Comparaison.h"
#include "bench/anchors/AncresCgal.h"
#include "seams/flatten/kv_Mizaplat.h"
#include "seams/tests/BandesEssai.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace FlattenBench {

using ancre::Point2d;

constexpr int kLignes = 41;
constexpr int kNoeuds = 400;  // a line's nodes at the first size; 4 and 16 times more after
// The tests' short pass: 50 nodes a line, ARAP's check included (at 400 it
// took more than three minutes a mould sanitized).
constexpr int kNoeudsFumee = 50;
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

// 41 lines from the foot up, each of p_noeuds nodes.
std::vector<Ligne> lignes(Moule m, int p_noeuds) {
  std::vector<Ligne> l;
  for (int k = 0; k < kLignes; ++k) {
    const float t = static_cast<float>(k) / (kLignes - 1);
    switch (m) {
      case Moule::cylindre: l.push_back(essai_bandes::sectionCylindre(3.0f, 20.0f * t, -0.5f, 0.5f, p_noeuds)); break;
      case Moule::cone: l.push_back(essai_bandes::parallelCone(0.3f, 24.0f - 20.0f * t, 0.0f, 0.4f, p_noeuds)); break;
      case Moule::paraboloide:
        l.push_back(essai_bandes::ligneParaboloide(0.02f, -10.0f + 20.0f * t, -1.5f, 1.5f, p_noeuds));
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

// The plain unfolding of the strip between lines A and B: b0 at the
// origin, a0 above it, then per cell the triangles (b[j-1], a[j-1], a[j])
// and (b[j-1], a[j], b[j]), each new node laid on the right of the edge it
// is laid from, at its 3D distance along and across that edge.
void deplier(const Ligne& A, const Ligne& B, std::vector<Point2d>& p_uv) {
  const std::size_t n = A.size();
  p_uv.resize(2 * n);
  const auto d3 = [](const t_vect3& p) { return std::array<double, 3>{p.x, p.y, p.z}; };
  const auto poser = [](const std::array<double, 3>& O, const std::array<double, 3>& E,
                        const std::array<double, 3>& X, const Point2d& O2, const Point2d& E2) {
    const double ux = E[0] - O[0], uy = E[1] - O[1], uz = E[2] - O[2];
    const double l = std::sqrt(ux * ux + uy * uy + uz * uz);
    const double vx = X[0] - O[0], vy = X[1] - O[1], vz = X[2] - O[2];
    const double le = (vx * ux + vy * uy + vz * uz) / l;
    const double cx = vy * uz - vz * uy, cy = vz * ux - vx * uz, cz = vx * uy - vy * ux;
    const double h = std::sqrt(cx * cx + cy * cy + cz * cz) / l;
    const double ex = E2[0] - O2[0], ey = E2[1] - O2[1];
    const double l2 = std::hypot(ex, ey);
    const double dx = ex / l2, dy = ey / l2;
    return Point2d{O2[0] + le * dx - h * dy, O2[1] + le * dy + h * dx};
  };
  Point2d* uv = p_uv.data();
  uv[1] = {0.0, 0.0};
  uv[0] = {0.0, std::sqrt(std::pow(double(A[0].x) - B[0].x, 2) + std::pow(double(A[0].y) - B[0].y, 2) +
                          std::pow(double(A[0].z) - B[0].z, 2))};
  for (std::size_t j = 1; j < n; ++j) {
    const auto b0 = d3(B[j - 1]);
    uv[2 * j] = poser(b0, d3(A[j - 1]), d3(A[j]), uv[2 * j - 1], uv[2 * j - 2]);
    uv[2 * j + 1] = poser(b0, d3(A[j]), d3(B[j]), uv[2 * j - 1], uv[2 * j]);
  }
}

struct Banc {
  Moule moule;
  std::vector<Ligne> l;
  std::unique_ptr<t_3dAdevelopper> maillage;
  ancre::ArapBandes panneaux;  // the same panels, in CGAL
  std::vector<std::vector<Point2d>> plats;  // the plain unfolding, strip by strip
  double ecartMax = 0;
  double ecartPlat = 0;
  bool accord = true;

  // ARAP checks the first size only: at the larger ones it takes minutes.
  Banc(Moule m, int p_noeuds)
      : moule(m),
        l(lignes(m, p_noeuds)),
        maillage(essai_bandes::maillage({l})),
        panneaux(p_noeuds <= kNoeuds ? l : std::vector<Ligne>{}, kIterationsArap) {
    verifier();
  }

  void developper(t_mizaplat& job) const { job.Developpe(kSeuilAngleExtremitesCoutures); }

  // ARAP of every panel; false when one fails.
  bool parametrer(std::vector<std::vector<Point2d>>* p_uv) { return panneaux.parametrer(p_uv); }

  // The anchor's work: every strip unfolded.
  void deplierTout() {
    for (std::size_t k = 0; k + 1 < l.size(); ++k) deplier(l[k], l[k + 1], plats[k]);
  }

  // Ours against the plain unfolding, and on the developable moulds
  // against CGAL's ARAP, node by node.
  void verifier() {
    t_mizaplat job(std::make_unique<t_3dAdevelopper>(*maillage));
    job.SetCreePolyDev(true);
    developper(job);
    std::vector<std::vector<Point2d>> uv;
    plats.resize(l.size() - 1);
    deplierTout();
    if (job.GetNb_laizes() != kLignes - 1 || !parametrer(&uv)) {
      accord = false;
      return;
    }
    for (int k = 0; k + 1 < kLignes; ++k) {
      // All in the order a0, b0, a1, b1, ...
      std::vector<Point2d> nous;
      const t_polygone_2d& p = *job.GetPolyDeveloppement(k);
      for (int i = 0; i < p.Count(); ++i) nous.push_back({p[i].x, p[i].y});
      ecartPlat = std::max(ecartPlat, ecartApresRecalage(nous, plats[static_cast<std::size_t>(k)]));
      if (moule != Moule::paraboloide && !uv.empty()) {
        ecartMax = std::max(ecartMax, ecartApresRecalage(nous, uv[static_cast<std::size_t>(k)]));
      }
    }
    accord = ecartMax < kAccord && ecartPlat < kAccord;
    if (!accord) {
      std::fprintf(stderr, "%s: largest gap to CGAL %g m, to the plain unfolding %g m\n", nom(moule), ecartMax,
                   ecartPlat);
    }
  }
};

// Built once a mould and size: the meshes of the larger sizes take a while.
Banc& leBanc(Moule m, int p_noeuds) {
  static std::map<std::pair<Moule, int>, std::unique_ptr<Banc>> bancs;
  auto& b = bancs[{m, p_noeuds}];
  if (!b) b = std::make_unique<Banc>(m, p_noeuds);
  return *b;
}

// Ours and the plain unfolding side by side on one mould.
void mesurer(benchmark::State& state, Moule m) {
  Banc& b = leBanc(m, static_cast<int>(state.range(0)));
  std::unique_ptr<t_mizaplat> job;
  if (!b.accord) {
    state.SkipWithError("the development, the plain unfolding and ARAP disagree");
    return;
  }
  banc::comparer(
      state, "plain triangle-by-triangle unfolding of the same triangles",
      [&] {
        b.developper(*job);
        benchmark::DoNotOptimize(job->GetNb_laizes());
      },
      [&] {
        b.deplierTout();
        benchmark::DoNotOptimize(b.plats.data());
      },
      // A fresh job on a copy of the mesh, untimed.
      [&](bool nous) {
        if (nous) job = std::make_unique<t_mizaplat>(std::make_unique<t_3dAdevelopper>(*b.maillage));
      });
  banc::taille(state, static_cast<double>(state.range(0)));
  state.counters["panels"] = kLignes - 1;
  state.counters["largest_gap_arap_mm"] = b.ecartMax * 1000.0;
  state.counters["largest_gap_plain_mm"] = b.ecartPlat * 1000.0;
}

void BM_DevelopmentCylinder(benchmark::State& s) { mesurer(s, Moule::cylindre); }
void BM_DevelopmentCone(benchmark::State& s) { mesurer(s, Moule::cone); }
void BM_DevelopmentParaboloid(benchmark::State& s) { mesurer(s, Moule::paraboloide); }

BENCHMARK(BM_DevelopmentCylinder)->Arg(banc::fumee() ? kNoeudsFumee : kNoeuds)->Arg(4 * kNoeuds)->Arg(16 * kNoeuds)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_DevelopmentCone)->Arg(banc::fumee() ? kNoeudsFumee : kNoeuds)->Arg(4 * kNoeuds)->Arg(16 * kNoeuds)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_DevelopmentParaboloid)->Arg(banc::fumee() ? kNoeudsFumee : kNoeuds)->Arg(4 * kNoeuds)->Arg(16 * kNoeuds)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace FlattenBench
