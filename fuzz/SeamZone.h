/*
 * Stands in for the sail, cutting plan and zone tree that seam code asks for, all backed by one
 * constant rectangle. The zone owns the sail, the plan and the outline; the plan points back at
 * that sail, and the zone's parent() leads to the plan, so code can climb from zone to plan to
 * sail. Projections drop to z = 0 and report no triangle, so callers must cope with a null one.
 */
#pragma once
// The zone that seam records are read for, by the fuzz target and the seed
// maker alike: a flat rectangle 3 wide and 2 high, 12 outline segments a
// side, its corners at the rectangle's (tack, clew, peak, head), on a sail
// whose corner triangle is the rectangle's. Its plane is the mould: a plane
// point is carried to its own place, with no triangle.
#include "scene/elements/kv_Elements_3D.h"
#include "seams/ports/InterfaceNoeudZone.h"
#include "surface/ports/InterfaceVoile.h"
#include "surface/tests/SqueletteEssai.h"

#include <memory>
#include <string>
#include <vector>

namespace fuzz_couture {

// The triangle is listed tack, head, clew, peak, while contourRectangle goes round as tack, clew,
// peak, head; keep the two sets of corners in step.
class VoilePlate : public t_interfaceVoile {
 public:
  VoilePlate()
      : f_squelette(essai_squelette::squelette(kTriangle, essai_squelette::kPlat, essai_squelette::kPlat, this)) {}
  t_vect3 amure() const override { return kTriangle.amure; }
  t_vect3 ecoute() const override { return kTriangle.ecoute; }
  t_surface_trov* surface() const override { return nullptr; }
  t_skeleton* skeleton() const override { return f_squelette.get(); }

  // Tack, head, clew, peak.
  static constexpr t_triangle kTriangle{{0, 0, 0}, {0, 2, 0}, {3, 0, 0}, {3, 2, 0}};

 private:
  std::unique_ptr<t_skeleton> f_squelette;
};

// Borrows the sail's pointer and must not follow it in the constructor: ZonePlate declares its
// plan before its sail, so the sail is not built yet at that point.
class PlanPlat : public t_interfacePlanDeCoupe {
 public:
  explicit PlanPlat(t_interfaceVoile* p_voile) : f_voile(p_voile) {}
  int Type_Plan() const override { return type; }
  t_interfaceVoile* voile() const override { return f_voile; }
  int type = kPlanPanneaux;

 private:
  t_interfaceVoile* f_voile;
};

inline t_contour_zone contourRectangle() {
  t_polygone_3d polygone;
  const t_vect3 coins[] = {{0, 0, 0}, {3, 0, 0}, {3, 2, 0}, {0, 2, 0}, {0, 0, 0}};
  for (int c = 0; c < 4; ++c) {
    for (int i = 0; i < 12; ++i) {
      // u stops at 11/12, since the next side adds the shared corner; on the first side, i = 6
      // gives (1.5, 0).
      const float u = static_cast<float>(i) / 12.0f;
      polygone.ajouter(
          {coins[c].x + u * (coins[c + 1].x - coins[c].x), coins[c].y + u * (coins[c + 1].y - coins[c].y), 0});
    }
  }
  // Closes the outline as point 48 (4 sides of 12 points, then this one), which the last corner
  // index below needs.
  polygone.ajouter(polygone[0]);
  t_polygone_3d sommets;
  t_liste_indice indices;
  // Five corners at indices 0, 12, 24, 36 and 48, the first repeated as the last.
  for (int c = 0; c <= 4; ++c) {
    sommets.ajouter(polygone[c * 12]);
    indices.ajouter(c * 12);
  }
  return t_contour_zone(std::move(sommets), std::move(polygone), std::move(indices));
}

class ZonePlate : public t_interfaceNoeudZone {
 public:
  ZonePlate() : plan(&f_voile), f_contour(contourRectangle()) {}

  bool estDivisee() const override { return false; }
  t_interfaceArbreZones* f_branche_a() override { return nullptr; }
  t_interfaceArbreZones* f_branche_b() override { return nullptr; }
  bool f_elt3d_complexe_panneaux_finaux_ok() const override { return true; }
  std::unique_ptr<t_elt3d_complexe> Getelt3d_complexe_panneaux() override {
    return std::make_unique<t_elt3d_complexe>();
  }
  t_vect3 Point3d_To_Surface_WithLocalNormalVect(const t_vect3& P, bool& p_out, ptr_triangleSurface& p_t) override {
    return Point3d_To_Surface(P, p_out, p_t);
  }
  t_vect3 Point_PlanRef_To_Surface(const t_vect2& p, bool& p_out, ptr_triangleSurface& p_t) override {
    p_out = false;
    p_t = nullptr;
    return f_contour.Coord3D_PointProjete(p);
  }
  using t_interfaceArbreZones::Point_PlanRef_To_Surface;

  t_contour_zone& contour_Non_Flat_zone() override { return f_contour; }
  t_contour_zone& Getcontour() override { return f_contour; }
  // Places beyond the rectangle also count as inside: (10, 10, 5) gives (10, 10, 0) with p_out
  // false.
  t_vect3 Point3d_To_Surface(const t_vect3& P, bool& p_out, ptr_triangleSurface& p_t) override {
    p_out = false;
    p_t = nullptr;
    return {P.x, P.y, 0};
  }
  t_vect3 CalculNormaleLocaleApprox(const t_vect3&) override { return {0, 0, 1}; }
  // Gives no path and leaves the output arguments as they were.
  std::unique_ptr<t_polygone_3d> geodesic(t_interfaceCouture&, std::vector<ptr_triangleSurface>&, float, int, int&,
                                          std::string&, bool, int) override {
    return nullptr;
  }
  t_interfacePlanDeCoupe* parent() const override { return &plan; }
  bool estRacine() const override { return true; }

  // Mutable because the const parent() hands out a non-const pointer to it.
  mutable PlanPlat plan;

 private:
  VoilePlate f_voile;
  t_contour_zone f_contour;
};

}  // namespace fuzz_couture
