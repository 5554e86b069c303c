#pragma once
// The folder's test fakes: a sail on an analytic mould (a plane, a piece of
// cylinder, a piece of cone) meshed by the surface tests' linked patches,
// with a shape definition on the mould's four corners; its cutting plan; and
// a zone over the whole mould, whose outline runs round the mould's (s, t)
// square and whose plane points are carried onto the mould with the
// surface's own search. Also the tests' comparisons of points.
//
// The mould's (s, t) square: the foot s = 0 (t from 0 to 1), the leech side
// t = 1, the head s = 1, the luff side t = 0. Corners: tack (0, 0), clew
// (0, 1), peak (1, 1), head (1, 0).

#include "scene/elements/kv_Elements_3D.h"
#include "seams/ports/InterfaceNoeudZone.h"
#include "surface/tests/SqueletteEssai.h"
#include "surface/tests/SurfaceEssai.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace essai_coutures {

inline constexpr float kTol = 1e-5f;

inline void expectVect3(const t_vect3& a, const t_vect3& b, float tol = kTol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

inline void expectVect2(const t_vect2& a, const t_vect2& b, float tol = kTol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
}

using essai::D3;
using essai::Fonction;

enum class t_moule { plan, cylindre, cone };

// Plane: 3 along x (t) by 2 along y (s), at z = 0.
inline constexpr double kPlanLargeur = 3.0, kPlanHauteur = 2.0;
// Cylinder about the y axis: radius, angle of the arc (t), height (s).
inline constexpr double kCylR = 2.0, kCylTheta = 1.2, kCylH = 3.0;
// Cone about the z axis: radius at the foot and at the head, angle, height.
inline constexpr double kConeR0 = 2.0, kConeR1 = 1.0, kConeTheta = 0.9, kConeH = 3.0;

inline Fonction fonctionMoule(t_moule p_moule) {
  switch (p_moule) {
    case t_moule::cylindre:
      return essai::cylindre(kCylR, kCylTheta, kCylH);
    case t_moule::cone:
      return essai::cone(kConeR0, kConeR1, kConeTheta, kConeH);
    case t_moule::plan:
      break;
  }
  return essai::rectangle(kPlanHauteur, kPlanLargeur);
}

inline const char* nomMoule(t_moule p_moule) {
  switch (p_moule) {
    case t_moule::cylindre:
      return "cylinder";
    case t_moule::cone:
      return "cone";
    case t_moule::plan:
      break;
  }
  return "plane";
}

// The outline of the mould's square, k segments a side, closed; its corners
// at outline indices 0, k, 2k, 3k and 4k (the closing point).
inline t_contour_zone contourMoule(const Fonction& F, int k) {
  t_polygone_3d polygone;
  const auto cote = [&](double s0, double t0, double s1, double t1) {
    for (int i = 0; i < k; ++i) {
      const double u = static_cast<double>(i) / k;
      polygone.ajouter(essai::f3(F(s0 + u * (s1 - s0), t0 + u * (t1 - t0))));
    }
  };
  cote(0, 0, 0, 1);
  cote(0, 1, 1, 1);
  cote(1, 1, 1, 0);
  cote(1, 0, 0, 0);
  polygone.ajouter(polygone[0]);
  t_polygone_3d coins;
  t_liste_indice indices;
  for (int c = 0; c <= 4; ++c) {
    coins.ajouter(polygone[c * k]);
    indices.ajouter(c * k);
  }
  return t_contour_zone(std::move(coins), std::move(polygone), std::move(indices));
}

// A sail on the mould: its surface of 2 x 2 patches meshed 13 x 13, and its
// shape definition on the mould's corners.
class VoileMoule : public t_interfaceVoile {
 public:
  explicit VoileMoule(t_moule p_moule)
      : F(fonctionMoule(p_moule)), f_surface(F, 2, 2, 13, 13) {
    f_surface.setParent(this);
    const t_triangle T{essai::f3(F(0, 0)), essai::f3(F(1, 0)), essai::f3(F(0, 1)), essai::f3(F(1, 1))};
    f_squelette = essai_squelette::squelette(T, essai_squelette::kPlat, essai_squelette::kPlat, this);
  }

  t_vect3 amure() const override { return essai::f3(F(0, 0)); }
  t_vect3 ecoute() const override { return essai::f3(F(0, 1)); }
  t_surface_trov* surface() const override { return &f_surface; }
  t_skeleton* skeleton() const override { return f_squelette.get(); }

  essai::SurfaceEssai& moule() { return f_surface; }

  const Fonction F;

 private:
  mutable essai::SurfaceEssai f_surface;
  std::unique_ptr<t_skeleton> f_squelette;
};

class PlanEssai : public t_interfacePlanDeCoupe {
 public:
  PlanEssai(int p_type, t_interfaceVoile* p_voile) : type(p_type), f_voile(p_voile) {}
  int Type_Plan() const override { return type; }
  t_interfaceVoile* voile() const override { return f_voile; }

  int type;

 private:
  t_interfaceVoile* f_voile;
};

// A leaf zone over the whole mould of its sail, the root of its plan.
class ZoneMoule : public t_interfaceNoeudZone {
 public:
  explicit ZoneMoule(VoileMoule& p_voile, int p_typePlan = kPlanPanneaux, int p_k = 12)
      : plan(p_typePlan, &p_voile), f_voile(p_voile), f_contour(contourMoule(p_voile.F, p_k)) {}

  // ---- Zone tree view
  bool estDivisee() const override { return false; }
  t_interfaceArbreZones* f_branche_a() override { return nullptr; }
  t_interfaceArbreZones* f_branche_b() override { return nullptr; }
  bool f_elt3d_complexe_panneaux_finaux_ok() const override { return true; }
  std::unique_ptr<t_elt3d_complexe> Getelt3d_complexe_panneaux() override {
    return std::make_unique<t_elt3d_complexe>();
  }
  t_vect3 Point3d_To_Surface_WithLocalNormalVect(const t_vect3& P, bool& pv_out,
                                                 ptr_triangleSurface& p_triangle) override {
    const t_vect3 X = Point3d_To_Surface(P, pv_out, p_triangle);
    if (pv_out || p_triangle == nullptr) return X;
    return f_voile.moule().Point_Surface(P, p_triangle->normal, pv_out, p_triangle);
  }
  t_vect3 Point_PlanRef_To_Surface(const t_vect2& p, bool& p_out, ptr_triangleSurface& p_triangle) override {
    return Point3d_To_Surface(Getcontour().Coord3D_PointProjete(p), p_out, p_triangle);
  }
  using t_interfaceArbreZones::Point_PlanRef_To_Surface;

  // ---- Zone node
  t_contour_zone& contour_Non_Flat_zone() override { return f_contour; }
  t_contour_zone& Getcontour() override { return contourPlat ? *contourPlat : f_contour; }
  t_vect3 Point3d_To_Surface(const t_vect3& P, bool& p_out, ptr_triangleSurface& p_triangle) override {
    const t_vect3 N = f_contour.GetPlanRef_Normale();
    const t_vect3 X = f_voile.moule().Point_Surface(P, N, p_out, p_triangle);
    // The search's last resort is the plane of the nearest triangle: a point
    // beside the mesh is off the mould.
    t_vect3 Y;
    if (!p_out && (p_triangle == nullptr || !intersectionDroiteTriangle(X, N, *p_triangle->vertex[0], Y,
                                                                         *p_triangle->vertex[2],
                                                                         *p_triangle->vertex[1]))) {
      p_out = true;
    }
    return X;
  }
  t_vect3 CalculNormaleLocaleApprox(const t_vect3& P) override { return f_voile.moule().CalculNormaleLocaleApprox(P); }
  std::unique_ptr<t_polygone_3d> geodesic(t_interfaceCouture& p_couture, std::vector<ptr_triangleSurface>& p_refTriangle,
                                          float p_precision, int p_nbIterationMax, int& p_methodUsed,
                                          std::string& p_DebugInfoCalc, bool p_useLocalNormalVect,
                                          int p_debugParam) override {
    return f_voile.moule().geodesic(p_couture, *this, p_refTriangle, p_precision, p_nbIterationMax, p_methodUsed,
                                    p_DebugInfoCalc, p_useLocalNormalVect, p_debugParam);
  }
  t_interfacePlanDeCoupe* parent() const override { return &plan; }
  bool estRacine() const override { return racine; }

  mutable PlanEssai plan;
  bool racine = true;
  // When set, the zone's current outline (a split zone's flat outline).
  std::unique_ptr<t_contour_zone> contourPlat;

 private:
  VoileMoule& f_voile;
  t_contour_zone f_contour;
};

}  // namespace essai_coutures
