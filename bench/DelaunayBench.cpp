// The triangulation round trip of a sail-like outline of 4 700 nodes with
// three round holes of 100 nodes each (5 000 nodes): input file written,
// mesh generator program run, node and element files read back into linked
// triangles. Beside it the anchor: CGAL's constrained Delaunay triangulation
// and mesher on the same contours in process. The CPU time of the round
// trip counts the program's too. Before timing, both meshes are checked to
// agree: as many triangles, the same area and worst angle.

#include "bench/Comparaison.h"
#include "platform/system/Dialogs.h"
#include "platform/system/Shell.h"
#include "scene/exchange/UnitDelaunay.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_mesh_criteria_2.h>
#include <CGAL/Delaunay_mesh_face_base_2.h>
#include <CGAL/Delaunay_mesh_vertex_base_2.h>
#include <CGAL/Delaunay_mesher_no_edge_refinement_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Spatial_sort_traits_adapter_2.h>
#include <CGAL/property_map.h>
#include <CGAL/spatial_sort.h>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using CDT = CGAL::Constrained_Delaunay_triangulation_2<
    K, CGAL::Triangulation_data_structure_2<CGAL::Delaunay_mesh_vertex_base_2<K>, CGAL::Delaunay_mesh_face_base_2<K>>,
    CGAL::Exact_predicates_tag>;
using Criteria = CGAL::Delaunay_mesh_criteria_2<CDT>;
// The driver asks for quality without new nodes on segments ("-pqYY").
using Mesher = CGAL::Delaunay_mesher_no_edge_refinement_2<CDT, Criteria>;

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

struct Mesure {
  std::size_t triangles = 0;
  double aire = 0.0;
  double pireSinus2 = 1.0;  // smallest squared sine of an angle
};

double sinus2Minimal(const t_vect2& a, const t_vect2& b, const t_vect2& c) {
  const double ab = std::pow(double(b.x) - a.x, 2) + std::pow(double(b.y) - a.y, 2);
  const double bc = std::pow(double(c.x) - b.x, 2) + std::pow(double(c.y) - b.y, 2);
  const double ca = std::pow(double(a.x) - c.x, 2) + std::pow(double(a.y) - c.y, 2);
  const double deuxAires = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y);
  const double longueurs[] = {ab, bc, ca};
  const double plusCourte = std::min({ab, bc, ca});
  double produit = 1.0;
  bool sautee = false;
  for (const double l : longueurs) {
    if (!sautee && l == plusCourte) sautee = true;
    else produit *= l;
  }
  return deuxAires * deuxAires / produit;
}

void compter(Mesure& m, const t_vect2& a, const t_vect2& b, const t_vect2& c) {
  ++m.triangles;
  m.aire += 0.5 * ((double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y));
  m.pireSinus2 = std::min(m.pireSinus2, sinus2Minimal(a, b, c));
}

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

Mesure cgal(const Region& r, bool qualite) {
  CDT cdt;
  // All nodes first, in Hilbert order, then the segments, as the generator
  // does.
  std::vector<std::pair<K::Point_2, std::size_t>> ordre;
  std::vector<std::size_t> debuts;
  const auto noeuds = [&](const t_liste_vect2& points) {
    debuts.push_back(ordre.size());
    for (const t_vect2& p : points) ordre.emplace_back(K::Point_2(p.x, p.y), ordre.size());
  };
  noeuds(r.contour);
  for (const t_liste_vect2& trou : r.trous) noeuds(trou);
  debuts.push_back(ordre.size());
  std::vector<CDT::Vertex_handle> sommets(ordre.size());
  CGAL::spatial_sort(ordre.begin(), ordre.end(),
                     CGAL::Spatial_sort_traits_adapter_2<K, CGAL::First_of_pair_property_map<std::pair<K::Point_2, std::size_t>>>());
  CDT::Face_handle indice;
  for (const auto& [p, i] : ordre) {
    sommets[i] = cdt.insert(p, indice);
    indice = sommets[i]->face();
  }
  for (std::size_t c = 0; c + 1 < debuts.size(); ++c) {
    const std::size_t n = debuts[c + 1] - debuts[c];
    for (std::size_t i = 0; i < n; ++i) cdt.insert_constraint(sommets[debuts[c] + i], sommets[debuts[c] + (i + 1) % n]);
  }
  std::vector<K::Point_2> graines;
  for (const t_vect2& c : r.centres) graines.emplace_back(c.x, c.y);
  Mesher mesher(cdt, Criteria(qualite ? kBorneAngle : 0.0));
  mesher.set_seeds(graines.begin(), graines.end(), false, true);
  if (qualite) mesher.refine_mesh();
  Mesure m;
  for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
    if (!f->is_in_domain()) continue;
    const auto point = [&f](int k) {
      const K::Point_2& p = f->vertex(k)->point();
      return t_vect2{static_cast<float>(p.x()), static_cast<float>(p.y())};
    };
    compter(m, point(0), point(1), point(2));
  }
  return m;
}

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

}  // namespace
