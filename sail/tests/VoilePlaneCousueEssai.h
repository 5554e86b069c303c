#pragma once
// The structure tests' plane sail with real zone trees: zone seams, panel
// seams, battens and an internal patch, as the line network reads them.

#include "geometry/vectors/VectorMath.h"
#include "seams/plan/kv_PlanDeCoupe.h"
#include "zones/tests/VoileZonesEssai.h"
#include "zones/tree/kv_zones.h"

#include <memory>
#include <utility>

namespace essai_structure {

using essai_coutures::t_moule;
using essai_voile_zones::VoileZones;

// A seam of zone z through the 3D points a and b (from outline to outline).
inline std::unique_ptr<t_couture> coutureEntre(t_arbre_zones& z, const t_vect3& a, const t_vect3& b,
                                               t_TypeCouture p_type = t_TypeCouture::H_Null) {
  t_contour_zone& c = z.Getcontour();
  const t_vect2 pa = c.Projeter_Point3d_Sur_PlanRef(a);
  const t_vect2 pb = c.Projeter_Point3d_Sur_PlanRef(b);
  auto s = essai_voile_zones::coutureLe(z, pa, difference2d(pa, pb), 0.0f);
  s->SetTypeCouture(p_type);
  return s;
}

inline float hauteurMoyenne(t_arbre_zones& z) { return z.Getcontour().polygone().BaryPoints().y; }
inline float largeurMoyenne(t_arbre_zones& z) { return z.Getcontour().polygone().BaryPoints().x; }

// The lower and upper of two branches.
inline std::pair<t_arbre_zones*, t_arbre_zones*> basHaut(t_arbre_zones& z) {
  t_arbre_zones* a = z.branche_a();
  t_arbre_zones* b = z.branche_b();
  return hauteurMoyenne(*a) < hauteurMoyenne(*b) ? std::make_pair(a, b) : std::make_pair(b, a);
}
inline std::pair<t_arbre_zones*, t_arbre_zones*> gaucheDroite(t_arbre_zones& z) {
  t_arbre_zones* a = z.branche_a();
  t_arbre_zones* b = z.branche_b();
  return largeurMoyenne(*a) < largeurMoyenne(*b) ? std::make_pair(a, b) : std::make_pair(b, a);
}

// The plane sail 3 wide (x, foot) and 2 high (y, luff): the panel plan cut
// at mid-height luff to leech, each half cut at x = 1.5; six horizontal
// panel seams in the four leaves; an internal patch cutting the clew corner
// across the lower right panel seam; two full battens in the batten plan,
// one along the mid-height zone seam, one at y = 0.8 across the lower cut.
struct VoilePlaneCousue {
  VoilePlaneCousue() : v(t_moule::plan) {
    t_arbre_zones& r = v.racine(kPlanPanneaux);
    r.Couper_Zone(coutureEntre(r, {0, 1, 0}, {3, 1, 0}), 0.0f);
    auto [bas, haut] = basHaut(r);
    bas->Couper_Zone(coutureEntre(*bas, {1.5f, 0.5f, 0}, {1.5f, 0.2f, 0}), 0.0f);
    haut->Couper_Zone(coutureEntre(*haut, {1.5f, 1.5f, 0}, {1.5f, 1.2f, 0}), 0.0f);
    auto [basGauche, basDroite] = gaucheDroite(*bas);
    auto [hautGauche, hautDroite] = gaucheDroite(*haut);
    const auto horizontale = [](t_arbre_zones& z, float y, float x) {
      z.ajouter_couture(coutureEntre(z, {x, y, 0}, {x + 0.3f, y, 0}));
    };
    horizontale(*basGauche, 0.3f, 0.7f);
    horizontale(*basGauche, 0.6f, 0.7f);
    horizontale(*basDroite, 0.5f, 2.2f);
    horizontale(*hautGauche, 1.4f, 0.7f);
    horizontale(*hautGauche, 1.7f, 0.7f);
    horizontale(*hautDroite, 1.5f, 2.2f);
    auto patch = coutureEntre(*basDroite, {3, 0.6f, 0}, {2, 0, 0});
    patch->reglages().f_type_couture_patch_interne = 0;
    basDroite->ajouter_couture_patchInterne(std::move(patch));
    t_arbre_zones& lattes = v.racine(kPlanLattes);
    lattes.ajouter_couture(coutureEntre(lattes, {0, 1, 0}, {3, 1, 0}, t_TypeCouture::H_FullBatten));
    lattes.ajouter_couture(coutureEntre(lattes, {0, 0.8f, 0}, {3, 0.8f, 0}, t_TypeCouture::H_FullBatten));
  }
  VoileZones v;
};

}  // namespace essai_structure
