/*
 * Answers a gauge's questions from the live sail: outline points and edges come from the shape
 * definition, batten positions from the batten plan's zone tree, and area, contour, slices and
 * hits from the mould surface. Nothing is cached, so each answer follows the sail's current state.
 * For geodesics the view creates a work plan that owns a cutting plan and hands out searches
 * running on the mould and on that plan's zone tree. A missing mould or tree gives a neutral
 * result, while a missing shape definition is refused at construction.
 */
#include "sail/gaugeview/VoileGaugeSk.h"

#include "sail/voile/kv_partiesVoileSk.h"
#include "sail/voile/kv_voileSk.h"
#include "seams/plan/kv_PlanDeCoupe.h"
#include "surface/patch/UnitInterfaceSurface.h"
#include "surface/shape/kv_skeleton.h"
#include "zones/tree/kv_zones.h"
#include "zones/tree/kv_zonesFabrique.h"

namespace {

// Every geodesic of a gauge: precision 0.001, at most 30 iterations, local
// normals; the working triangle list is shared by the run.
class t_rechercheSk final : public t_rechercheGeodesiques {
 public:
  t_rechercheSk(t_surface_trov* p_surface, t_interfaceNoeudZone* p_arbre) : f_surface(p_surface), f_arbre(p_arbre) {}
  std::unique_ptr<t_polygone_3d> geodesic(const t_vect3& p_dep, const t_vect3& p_arr) override {
    // A sail can lack a mould and a plan can lack a tree; either way the caller gets no geodesic.
    if (!f_surface || !f_arbre) return nullptr;
    int methode = 0;
    std::string trace;
    return f_surface->geodesic(p_dep, p_arr, *f_arbre, f_triangles, 0.001f, 30, methode, trace, true, -1);
  }

 private:
  t_surface_trov* f_surface;
  t_interfaceNoeudZone* f_arbre;
  // Kept between calls and passed by reference to each geodesic, so two threads must not share one
  // search.
  std::vector<ptr_triangleSurface> f_triangles;
};

class t_planTravailSk final : public t_planTravailGauge {
 public:
  explicit t_planTravailSk(t_VoileSk& p_voile)
      : f_voile(p_voile), f_plan(std::make_unique<t_plan_de_coupe>(&p_voile, kPlanPanneaux, fabriqueArbres())) {}
  t_polygone_3d contourRacine() const override {
    t_interfaceNoeudZone* arbre = f_plan->arbre_zones();
    return arbre ? arbre->Getcontour().polygone() : t_polygone_3d();
  }
  // The search holds plain pointers to the mould and to this plan's tree, so it must be dropped
  // before either goes away.
  std::unique_ptr<t_rechercheGeodesiques> nouvelleRecherche() override {
    return std::make_unique<t_rechercheSk>(f_voile.surface(), f_plan->arbre_zones());
  }
  t_vect3 normaleRacine() const override {
    t_interfaceNoeudZone* arbre = f_plan->arbre_zones();
    // Without a tree the normal falls back to the Z axis, so a caller still gets a unit vector.
    return arbre ? arbre->Getcontour().GetPlanRef_Normale() : t_vect3{0, 0, 1};
  }

 private:
  t_VoileSk& f_voile;
  std::unique_ptr<t_plan_de_coupe> f_plan;
};

}  // namespace

t_voileGaugeSk::t_voileGaugeSk(t_VoileSk& p_voile) : f_voile(p_voile) {
  // The outline readers below use skeleton() without testing it, so they rest on this check and on
  // the sail keeping its shape definition.
  if (!f_voile.skeleton()) throw ErreurVoile("A gauge needs a sail with a shape definition");
}

t_vect3 t_voileGaugeSk::Pt_Guindant_a(float p_t) const { return f_voile.skeleton()->contour().Pt_Guindant_a(p_t); }
t_vect3 t_voileGaugeSk::Pt_Chute_a(float p_t) const { return f_voile.skeleton()->contour().Pt_Chute_a(p_t); }
t_polygone_3d t_voileGaugeSk::Polygone_guindant() const { return f_voile.skeleton()->contour().Polygone_guindant(); }
t_polygone_3d t_voileGaugeSk::Polygone_chute() const { return f_voile.skeleton()->contour().Polygone_chute(); }
t_polygone_3d t_voileGaugeSk::Polygone_bordure() const { return f_voile.skeleton()->contour().Polygone_bordure(); }
t_polygone_3d t_voileGaugeSk::Polygone_corne() const { return f_voile.skeleton()->contour().Polygone_corne(); }
t_triangle t_voileGaugeSk::triangle() const { return f_voile.skeleton()->triangle(); }

std::vector<float> t_voileGaugeSk::positionsChuteLattes() const {
  std::vector<float> positions;
  t_arbre_zones* arbre = racineArbreZones(f_voile.PlanDeLattes());
  if (!arbre) return positions;
  const t_liste_infosLatte& infos = arbre->ListeInfosLatte();
  // Positions keep the order of the root zone's batten list; nothing is sorted here.
  for (int i = 0; i < infos.Count(); ++i) positions.push_back(infos.GetInfo(i).posChute);
  return positions;
}

float t_voileGaugeSk::superficie() const {
  t_surface_trov* surface = f_voile.surface();
  return surface ? surface->superficie(false) : 0.0f;
}

std::unique_ptr<t_planTravailGauge> t_voileGaugeSk::creerPlanTravail() const {
  return std::make_unique<t_planTravailSk>(f_voile);
}

t_polygone_3d t_voileGaugeSk::contourMoule() const {
  t_surface_trov* surface = f_voile.surface();
  return surface ? surface->GetContour3D() : t_polygone_3d();
}

std::unique_ptr<t_polygone_3d> t_voileGaugeSk::trancheMoule(const t_vect3& p_a, const t_vect3& p_b,
                                                            const t_vect3& p_dir) const {
  t_surface_trov* surface = f_voile.surface();
  if (!surface) return nullptr;
  t_vect3 a;
  t_vect3 b;
  ptr_triangleSurface triA = nullptr;
  ptr_triangleSurface triB = nullptr;
  // Both points are cast along p_dir onto the mould, and the triangles they hit go to getSlice
  // with the hit points. The second is tried only if the first hits, and one miss means no slice.
  if (!surface->intersection(p_a, p_dir, a, triA) || !surface->intersection(p_b, p_dir, b, triB)) return nullptr;
  return surface->getSlice(a, b, p_dir, triA, triB);
}

bool t_voileGaugeSk::surMoule(const t_vect3& p_point, const t_vect3& p_dir) const {
  t_surface_trov* surface = f_voile.surface();
  if (!surface) return false;
  t_vect3 x;
  ptr_triangleSurface tri = nullptr;
  // Only the fact of a hit matters; the point and triangle are required by the call and then
  // dropped.
  return surface->intersection(p_point, p_dir, x, tri);
}
