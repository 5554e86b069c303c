#pragma once
// A zone of the cutting plan for the surface tests and the benchmark: a
// reference plane (origin O, orthonormal axes U and V, normal U x V) over a
// mould, whose points it places with the surface's own search; and a zone
// tree node, a leaf or split in two branches, with its final panels.

#include "PatchesEssai.h"
#include "scene/elements/kv_Elements_3D.h"
#include "surface/ports/InterfaceArbreZones.h"
#include "surface/patch/UnitInterfaceSurface.h"

#include <memory>

namespace essai {

class ContourZoneEssai : public t_interfaceContourZone {
 public:
  ContourZoneEssai(D3 p_O, D3 p_U, D3 p_V) : O(p_O), U(unit(p_U)), V(unit(p_V)), G(p_O) {}

  t_vect3 Coord3D_PointProjete(const t_vect2& p) override { return f3(O + double(p.x) * U + double(p.y) * V); }
  t_vect3 GetPlanRef_Normale() override { return f3(normale()); }
  t_vect2 Projeter_Point3d_Sur_PlanRef(const t_vect3& P) override {
    const D3 d = d3(P) - O;
    return {static_cast<float>(dot(d, U)), static_cast<float>(dot(d, V))};
  }
  t_vect3 GetNormale_Moyenne() override { return f3(normale()); }
  t_vect3 GetBarycentre_coins() override { return f3(G); }

  D3 normale() const { return unit(cross(U, V)); }

  D3 O, U, V, G;
};

class ZoneEssai : public t_interfaceArbreZones {
 public:
  // A leaf over the surface.
  ZoneEssai(t_surface_trov& p_surface, D3 p_O, D3 p_U, D3 p_V) : f_surface(&p_surface), f_contour(p_O, p_U, p_V) {}
  // A zone split into two branches.
  ZoneEssai(std::unique_ptr<ZoneEssai> p_a, std::unique_ptr<ZoneEssai> p_b)
      : f_surface(p_a->f_surface), f_contour(p_a->f_contour), a(std::move(p_a)), b(std::move(p_b)) {}

  bool estDivisee() const override { return a != nullptr; }
  t_interfaceArbreZones* f_branche_a() override { return a.get(); }
  t_interfaceArbreZones* f_branche_b() override { return b.get(); }
  bool f_elt3d_complexe_panneaux_finaux_ok() const override { return panneauxOk; }
  std::unique_ptr<t_elt3d_complexe> Getelt3d_complexe_panneaux() override {
    ++appelsPanneaux;
    return std::make_unique<t_elt3d_complexe>(panneaux);
  }
  t_interfaceContourZone& Getcontour() override { return f_contour; }

  t_vect3 Point3d_To_Surface_WithLocalNormalVect(const t_vect3& P, bool& pv_out,
                                                 ptr_triangleSurface& p_triangle) override {
    const t_vect3 X = f_surface->Point_Surface(P, f3(f_contour.normale()), pv_out, p_triangle);
    if (pv_out || p_triangle == nullptr) return X;
    return f_surface->Point_Surface(P, p_triangle->normal, pv_out, p_triangle);
  }
  t_vect3 Point_PlanRef_To_Surface(const t_vect2& p, bool& p_out, ptr_triangleSurface& p_triangle) override {
    const t_vect3 X = f_surface->Point_Surface(f_contour.Coord3D_PointProjete(p), f3(f_contour.normale()), p_out,
                                               p_triangle);
    // The search's last resort is the plane of the nearest triangle: a point
    // beside the mesh is off the surface.
    t_vect3 Y;
    if (!p_out && (p_triangle == nullptr ||
                   !intersectionDroiteTriangle(X, f3(f_contour.normale()), *p_triangle->vertex[0], Y,
                                               *p_triangle->vertex[2], *p_triangle->vertex[1]))) {
      p_out = true;
    }
    return X;
  }
  using t_interfaceArbreZones::Point_PlanRef_To_Surface;

  ContourZoneEssai& contour() { return f_contour; }

  bool panneauxOk = true;
  t_elt3d_complexe panneaux;
  int appelsPanneaux = 0;

 private:
  t_surface_trov* f_surface;
  ContourZoneEssai f_contour;
  std::unique_ptr<ZoneEssai> a, b;
};

}  // namespace essai
