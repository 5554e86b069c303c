// The triangulation round trip of a sail-like outline of 4 700 nodes with
// three round holes of 100 nodes each (5 000 nodes): input file written,
// mesh generator program run, node and element files read back into linked
// triangles. Beside it the anchor: CGAL's constrained Delaunay triangulation
// and mesher on the same contours in process. The CPU time of the round
// trip counts the program's too. Before timing, both meshes are checked to
// agree: as many triangles, the same area and worst angle.

#include "bench/Comparaison.h"
#include "bench/anchors/AncresCgal.h"
#include "platform/system/Dialogs.h"
#include "platform/system/Shell.h"
#include "scene/exchange/UnitDelaunay.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace DelaunayBench {

namespace fs = std::filesystem;

constexpr int kNoeudsContour = 4700;
constexpr int kNoeudsTrou = 100;
// The generator's default minimum angle, 20 degrees, as a squared sine.
const double kBorneAngle = std::pow(std::sin(20.0 * std::numbers::pi / 180.0), 2);

struct Region {
  t_liste_vect2 contour;
  std::vector<t_liste_vect2> trous;
  std::vector<t_vect2> centres;
};

// A mainsail-like outline: a luff, a curved leech and a foot, with waves.
Region region() {
  Region r;
  for (int i = 0; i < kNoeudsContour; ++i) {
    const double th = 2 * std::numbers::pi * i / kNoeudsContour;
    const double rayon = 100 * (1 + 0.2 * std::cos(2 * th) + 0.03 * std::sin(17 * th));
    r.contour.Ajouter({static_cast<float>(rayon * std::cos(th) * 0.6), static_cast<float>(rayon * std::sin(th))});
  }
  const t_vect2 centres[] = {{-20, 40}, {15, 0}, {-10, -50}};
  for (const t_vect2& c : centres) {
    t_liste_vect2 trou;
    for (int i = 0; i < kNoeudsTrou; ++i) {
      const double th = 2 * std::numbers::pi * i / kNoeudsTrou;
      trou.Ajouter({static_cast<float>(c.x + 10 * std::cos(th)), static_cast<float>(c.y + 10 * std::sin(th))});
    }
    r.trous.push_back(std::move(trou));
    r.centres.push_back(c);
  }
  return r;
}

using Mesure = ancre::MesureMaillage;
using ancre::compter;

struct Aller {
  fs::path dossier;
  ScriptedDialogs dialogues;
  Aller() {
    char modele[] = "/tmp/sail-bench-delaunay-XXXXXX";
    dossier = ::mkdtemp(modele);
    setDialogs(&dialogues);
    setProgramFolder(SAIL_PROGRAM_DIR);
  }
  ~Aller() {
    setDialogs(nullptr);
    std::error_code ec;
    fs::remove_all(dossier, ec);
  }
};

Mesure allerRetour(const Region& r, bool qualite, Aller& aller) {
  t_delaunay_ext d;
  d.InitialiseListePoint(r.contour, 0, TListepoint::kPolygoneFerme);
  int decalage = r.contour.Count();
  for (const t_liste_vect2& trou : r.trous) {
    d.InitialiseListePoint(trou, decalage, TListepoint::kTrouFerme);
    decalage += trou.Count();
  }
  Mesure m;
  if (!d.Trianguler(nullptr, aller.dossier, !qualite, 1, 0, 0, false, 0)) return m;
  for (const TNoeudTriang* t = d.ListeTriang.LireTete(); t != nullptr; t = t->LireSuivant()) {
    compter(m, *t->LireTriP1()->NLirePtrPoint(), *t->LireTriP2()->NLirePtrPoint(), *t->LireTriP3()->NLirePtrPoint());
  }
  return m;
}

// The driver asks for quality without new nodes on segments ("-pqYY").
Mesure cgal(const Region& r, bool qualite) { return ancre::delaunay(r.contour, r.trous, r.centres, qualite, kBorneAngle); }

// Both meshes agree: as many triangles, the same area, the same worst angle.
bool accord(const Mesure& nous, const Mesure& ancre) {
  return nous.triangles > 0 && nous.triangles == ancre.triangles &&
         std::abs(nous.aire - ancre.aire) <= 1e-6 * std::abs(ancre.aire) &&
         std::abs(nous.pireSinus2 - ancre.pireSinus2) <= 1e-6;
}

void BM_DelaunayRoundTrip(benchmark::State& state) {
  const bool qualite = state.range(0) != 0;
  const Region r = region();
  Aller aller;
  const Mesure nous = allerRetour(r, qualite, aller);
  const Mesure ancre = cgal(r, qualite);
  if (!accord(nous, ancre) || !aller.dialogues.calls().empty()) {
    std::fprintf(stderr, "round trip %zu triangles, area %.6f; CGAL %zu triangles, area %.6f\n", nous.triangles,
                 nous.aire, ancre.triangles, ancre.aire);
    state.SkipWithError("the round trip and CGAL disagree");
    return;
  }
  Mesure m;
  double programme = 0;  // the generator's own share of our time
  banc::comparer(
      state, "CGAL constrained Delaunay mesher in process",
      [&] {
        const double avant = banc::secondesCpu(true) - banc::secondesCpu();
        m = allerRetour(r, qualite, aller);
        programme += banc::secondesCpu(true) - banc::secondesCpu() - avant;
        benchmark::DoNotOptimize(m.aire);
      },
      [&] { benchmark::DoNotOptimize(cgal(r, qualite).aire); }, [](bool) {}, true);
  state.counters["triangles"] = static_cast<double>(m.triangles);
  state.counters["program_ms"] = 1e3 * programme / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DelaunayRoundTrip)->ArgName("quality")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace DelaunayBench
