#pragma once
// The zone tests' sail on an analytic mould with real zone trees: a plane
// or a piece of cylinder (seams/tests/MouleEssai.h), meshed by the surface
// tests' linked patches, with its shape definition on the mould's corners
// and its five cutting plans, made in the sail's order (battens, panels,
// patches, cosmetic seams, trim) by the real zone-tree maker. Later zone
// work builds on it.
//
// The sail outline starts at the clew and runs up the leech to the peak,
// along the head to the head corner, down the luff to the tack and along
// the foot back to the clew, k segments a side: corners at outline indices
// 0, k, 2k, 3k and 4k (the closing point). In mould parameters (s up the
// luff, t along the foot): clew (0, 1), peak (1, 1), head (1, 0), tack (0, 0).

#include "geometry/vectors/VectorMath.h"
#include "geometry/vectors/kv_polygonesIntersections.h"
#include "seams/plan/kv_PlanDeCoupe.h"
#include "seams/tests/MouleEssai.h"
#include "zones/tree/kv_zones.h"
#include "zones/tree/kv_zonesFabrique.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>

namespace essai_voile_zones {

using essai_coutures::t_moule;

// The outline of the rectangle of mould parameters [0, s1] x [t0, t1] from
// the clew, k segments a side, and its corner indices.
inline t_polygone_3d contourVoile(const essai::Fonction& F, int k, double s1 = 1.0, double t0 = 0.0,
                                  double t1 = 1.0) {
  t_polygone_3d p;
  const auto cote = [&](double sa, double ta, double sb, double tb) {
    for (int i = 0; i < k; ++i) {
      const double u = static_cast<double>(i) / k;
      p.ajouter(essai::f3(F(sa + u * (sb - sa), ta + u * (tb - ta))));
    }
  };
  cote(0, t1, s1, t1);
  cote(s1, t1, s1, t0);
  cote(s1, t0, 0, t0);
  cote(0, t0, 0, t1);
  p.ajouter(p[0]);
  return p;
}

inline t_liste_indice indicesCoins(int k) {
  t_liste_indice l;
  for (int c = 0; c <= 4; ++c) l.ajouter(c * k);
  return l;
}

// The mould's surface answering with the sail outline.
class SurfaceVoile : public essai::SurfaceEssai {
 public:
  // Each of the 2 x 2 patches meshed nS x nT.
  SurfaceVoile(const essai::Fonction& F, int k, int nS = 13, int nT = 13)
      : essai::SurfaceEssai(F, 2, 2, nS, nT), f_contourVoile(contourVoile(F, k)), f_coins(indicesCoins(k)) {}
  const t_polygone_3d& GetContour3D() override { return f_contourVoile; }
  t_liste_indice& Getindices_coins() override { return f_coins; }

 private:
  t_polygone_3d f_contourVoile;
  t_liste_indice f_coins;
};

class VoileZones : public t_interfaceVoile {
 public:
  explicit VoileZones(t_moule p_moule, int p_k = 12) : VoileZones(essai_coutures::fonctionMoule(p_moule), p_k) {}
  // On any analytic mould of (s, t) in [0, 1] x [0, 1] (a sphere piece).
  // p_nS x p_nT: the mesh of each of the mould's 2 x 2 patches.
  explicit VoileZones(essai::Fonction p_F, int p_k = 12, int p_nS = 13, int p_nT = 13)
      : F(std::move(p_F)), k(p_k), f_surface(F, p_k, p_nS, p_nT) {
    f_surface.setParent(this);
    const t_triangle T{essai::f3(F(0, 0)), essai::f3(F(1, 0)), essai::f3(F(0, 1)), essai::f3(F(1, 1))};
    f_squelette = essai_squelette::squelette(T, essai_squelette::kPlat, essai_squelette::kPlat, this);
    for (std::size_t i = 0; i < kOrdre.size(); ++i) {
      f_plans[i] = std::make_unique<t_plan_de_coupe>(this, kOrdre[i], fabrique);
    }
  }
  ~VoileZones() override {
    // The plans after the battens plan read it: they go first.
    for (auto it = f_plans.rbegin(); it != f_plans.rend(); ++it) it->reset();
  }

  t_vect3 amure() const override { return essai::f3(F(0, 0)); }
  t_vect3 ecoute() const override { return essai::f3(F(0, 1)); }
  t_surface_trov* surface() const override { return &f_surface; }
  t_skeleton* skeleton() const override { return f_squelette.get(); }
  t_interfacePlanDeCoupe* PlanDeLattes() const override { return trouver(kPlanLattes); }
  t_interfacePlanDeCoupe* PlanDeCoupe() const override { return trouver(kPlanPanneaux); }
  t_interfacePlanDeCoupe* PlanDePatches() const override { return trouver(kPlanPatches); }
  t_interfacePlanDeCoupe* PlanKosmetik() const override { return trouver(kPlanKosmetik); }
  t_interfacePlanDeCoupe* PlanHabillage() const override { return trouver(kPlanHabillage); }

  t_plan_de_coupe& plan(int p_type) const { return *trouver(p_type); }
  // The root of a plan, as the real node it is.
  t_arbre_zones& racine(int p_type) const {
    return racineArbreZones(plan(p_type));
  }
  essai::SurfaceEssai& moule() { return f_surface; }

  static constexpr std::array<int, 5> kOrdre{kPlanLattes, kPlanPanneaux, kPlanPatches, kPlanKosmetik,
                                              kPlanHabillage};
  const essai::Fonction F;
  const int k;
  t_fabriqueArbreZones fabrique;

 private:
  t_plan_de_coupe* trouver(int p_type) const {
    for (std::size_t i = 0; i < kOrdre.size(); ++i) {
      if (kOrdre[i] == p_type) return f_plans[i].get();
    }
    return nullptr;
  }

  mutable SurfaceVoile f_surface;
  std::unique_ptr<t_skeleton> f_squelette;
  std::array<std::unique_ptr<t_plan_de_coupe>, 5> f_plans;
};

// A seam of the zone along the line through M (plane coordinates) along D,
// from the first crossing of the zone's outline along D to the second. It
// may anchor on the outline's extensions, and so stays in the zone's plane,
// unless p_surMoule: then its polyline is carried onto the mould.
inline std::unique_ptr<t_couture> coutureLe(t_arbre_zones& p_zone, t_vect2 M, t_vect2 D, float p_recou = 0.02f,
                                            bool p_surMoule = false) {
  t_res_idpoly res;
  intersectionDroitePolygone(p_zone.Getcontour().Getpolygone_projete(), M, D, res);
  EXPECT_TRUE(res.inter_Ok);
  return std::make_unique<t_couture>(&p_zone, res, p_recou, 0, t_dispoContraintes{}, false, false, !p_surMoule, 0);
}

// A straight seam of the zone from a to b (3D points of its plane), added
// to it.
inline t_couture& poserDroite(t_arbre_zones& p_zone, const t_vect3& a, const t_vect3& b) {
  t_contour_zone& c = p_zone.Getcontour();
  const t_vect2 pa = c.Projeter_Point3d_Sur_PlanRef(a);
  p_zone.ajouter_couture(coutureLe(p_zone, pa, difference2d(pa, c.Projeter_Point3d_Sur_PlanRef(b)), 0.0f));
  return p_zone.GetCouture(p_zone.NbCoutures() - 1);
}

// A string-sail script whose passes run from the foot to the head, from
// the luff (first) to the leech (last), spread evenly: the luff and leech
// spans as shape curves (outline corners clew 0, peak 1, head 2, tack 3).
inline std::unique_ptr<t_ScriptStringSail> scriptLuffLeech(int p_passes) {
  constexpr int kClew = 0, kPeak = 1, kHead = 2, kTack = 3;
  auto s = std::make_unique<t_ScriptStringSail>();
  s->f_StartPointA = {0, 0, kTack};
  s->f_StartPointB = {0, 0, kHead};
  s->f_EndPointA = {0, 0, kClew};
  s->f_EndPointB = {0, 0, kPeak};
  s->liste_RefCurveStringSailScript().vider();
  s->liste_RefCurveStringSailScript().ajouter({0, kHead, 0, 0, 0, 0});
  s->liste_RefCurveStringSailScript().ajouter({0, kClew, 0, 0, 0, 0});
  s->densityCurve().vider();
  s->densityCurve().Ajouter({0, 1});
  s->densityCurve().Ajouter({1, 1});
  s->f_NbPassesReel = p_passes;
  return s;
}

// The distance in the zone's plane from p to its projected outline.
inline float distanceAuContour(t_arbre_zones& p_zone, const t_vect2& p) {
  t_vect2 q;
  projectionPointSurPoly(p, p_zone.Getcontour().Getpolygone_projete(), q);
  return distance2d(p, q);
}

// A zone seam of p_zone through p along d, laid on the mould.
inline std::unique_ptr<t_couture> coupeSelon(t_arbre_zones& p_zone, const t_vect3& p, const t_vect3& d) {
  const t_vect2 P = p_zone.Getcontour().Projeter_Point3d_Sur_PlanRef(p);
  const t_vect2 Q = p_zone.Getcontour().Projeter_Point3d_Sur_PlanRef(somme3d(p, d));
  return coutureLe(p_zone, P, difference2d(P, Q), 0.0f, true);
}

// The standing sail's strip along the foot, 0.3 high (each panel there is
// quickly developed), cut at x = 2: the strip, its two halves below it.
inline t_arbre_zones& bandeAuPiedCoupee(t_arbre_zones& p_racine) {
  p_racine.Couper_Zone(coupeSelon(p_racine, {2, 0.3f, 0}, {1, 0, 0}), 0.0f);
  const auto centreY = [](t_arbre_zones& z) { return z.Getcontour().polygone().BaryPoints().y; };
  t_arbre_zones& bande = centreY(*p_racine.branche_a()) < centreY(*p_racine.branche_b()) ? *p_racine.branche_a()
                                                                                        : *p_racine.branche_b();
  bande.Couper_Zone(coupeSelon(bande, {2, 0.15f, 0}, {0, 1, 0}), 0.0f);
  return bande;
}

}  // namespace essai_voile_zones
