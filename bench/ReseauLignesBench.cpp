// The structural line network of a sail with 60 panel seams, 8 battens and
// 6 patch seams on a plane mould (3 by 2): every line resampled, ends put
// on the edges, each batten crossed with the seams and each patch seam with
// the seams and battens, close points merged. Beside it the anchor: the
// crossings of the same lines, resampled alike and projected on the sail's
// plane, found by CGAL's sweep (compute_intersection_points). Before
// timing, the network's crossing count must equal CGAL's.

#include "bench/Comparaison.h"
#include "bench/anchors/AncresCgal.h"
#include "sail/structure/kv_reseauLignes.h"
#include "zones/tests/VoileZonesEssai.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace ReseauLignesBench {

using essai_coutures::t_moule;
using essai_voile_zones::VoileZones;

constexpr int kCoutures = 60;
constexpr int kLattes = 8;
constexpr int kPatches = 6;
constexpr float kPas = 0.05f;

// A seam of zone z through the plane points a and b, outline to outline.
std::unique_ptr<t_couture> couture(t_arbre_zones& z, const t_vect3& a, const t_vect3& b,
                                   t_TypeCouture p_type = t_TypeCouture::H_Null) {
  t_contour_zone& c = z.Getcontour();
  const t_vect2 pa = c.Projeter_Point3d_Sur_PlanRef(a);
  const t_vect2 pb = c.Projeter_Point3d_Sur_PlanRef(b);
  t_res_idpoly res;
  intersectionDroitePolygone(c.Getpolygone_projete(), pa, difference2d(pa, pb), res);
  auto s = std::make_unique<t_couture>(&z, res, 0.0f, 0, t_dispoContraintes{}, false, false, true, 0);
  s->SetTypeCouture(p_type);
  return s;
}

struct Banc {
  Banc() : voile(t_moule::plan, 40) {
    t_arbre_zones& r = voile.racine(kPlanPanneaux);
    // Seams a little off an even spread, battens and patches at slopes of
    // their own, so that no crossing falls on a vertex or on another.
    for (int i = 1; i <= kCoutures; ++i) {
      const float y = 2.0f * (static_cast<float>(i) - 0.37f) / (kCoutures + 0.5f);
      r.ajouter_couture(couture(r, {0.5f, y, 0}, {2.5f, y, 0}));
    }
    t_arbre_zones& lattes = voile.racine(kPlanLattes);
    for (int k = 0; k < kLattes; ++k) {
      const float y = 0.13f + 0.21f * static_cast<float>(k);
      lattes.ajouter_couture(couture(lattes, {0.5f, y, 0}, {2.5f, y + 0.171f, 0}, t_TypeCouture::H_FullBatten));
    }
    for (int k = 0; k < kPatches; ++k) {
      const float x = 0.31f + 0.43f * static_cast<float>(k);
      auto p = couture(r, {x, 0.5f, 0}, {x + 0.093f, 1.5f, 0});
      p->reglages().f_type_couture_patch_interne = 0;
      r.ajouter_couture_patchInterne(std::move(p));
    }
    // The same lines as the network reads them, resampled and projected.
    t_contour_zone& contour = r.Getcontour();
    const auto ajouter = [&](t_polygone_3d p) {
      ReechantillonnerPolyligne(p, kPas);
      projetees.push_back(contour.Projeter_Poly3d_Sur_PlanRef(p));
    };
    for (int i = 0; i < r.NbCoutures(); ++i) ajouter(r.GetCouture(i).Getpolygone3d());
    for (int i = 0; i < lattes.NbCoutures(); ++i) {
      t_polygone_3d l;
      lattes.GetCouture(i).FillPolyLatteLongueurReelle(l, nullptr);
      ajouter(l);
    }
    for (int i = 0; i < r.NbPatchesInternes(); ++i) ajouter(r.GetPatchInterne(i).Getpolygone3d());

    const t_reseauLignes reseau = construireReseauLignes(voile, kPas);
    nous = reseau.nbCroisements;
    cgal = static_cast<int>(ancre::croisementsPolylignes(projetees));
    lignes = static_cast<int>(reseau.sortie().listePoly.size());
    accord = nous == cgal && nous > 0 && reseau.lattes.size() == kLattes && reseau.patches.size() == kPatches &&
             reseau.coutures.size() == kCoutures;
    if (!accord) std::fprintf(stderr, "line network: %d crossings against CGAL's %d\n", nous, cgal);
  }

  VoileZones voile;
  std::vector<t_liste_vect2> projetees;
  int nous = 0, cgal = 0, lignes = 0;
  bool accord = false;
};

void BM_ReseauLignes(benchmark::State& state) {
  static Banc b;
  if (!b.accord) {
    state.SkipWithError("the network's crossings and CGAL's differ");
    return;
  }
  banc::comparer(
      state, "CGAL compute_intersection_points of the same projected lines",
      [&] { benchmark::DoNotOptimize(construireReseauLignes(b.voile, kPas)); },
      [&] { benchmark::DoNotOptimize(ancre::croisementsPolylignes(b.projetees)); }, [](bool) {});
  state.counters["crossings"] = b.nous;
  state.counters["lines"] = b.lignes;
}

BENCHMARK(BM_ReseauLignes)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace ReseauLignesBench
