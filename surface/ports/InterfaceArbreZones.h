#pragma once
// What the geodesics and the panel-to-mould distances ask of a zone of the
// cutting plan: its outline with the reference plane (plane coordinates U,
// V), the placing of points on the sail's mould, and the walk of the zone
// tree down to its leaves with their final panels. The zone tree implements
// it; tests use a fake. Borrowed by the surface for the length of one call.

#include "geometry/vectors/Kv_decla.h"
#include "surface/triangles/UnitTriangleSurface.h"

#include <memory>

class t_elt3d_complexe;

// The zone outline and its reference plane.
class t_interfaceContourZone {
 public:
  virtual ~t_interfaceContourZone() = default;

  // The 3D point of plane coordinates (U, V).
  virtual t_vect3 Coord3D_PointProjete(const t_vect2& p_point) = 0;
  // Unit normal of the reference plane.
  virtual t_vect3 GetPlanRef_Normale() = 0;
  // The point's (U, V) coordinates in the reference plane.
  virtual t_vect2 Projeter_Point3d_Sur_PlanRef(const t_vect3& p_Point) = 0;
  // Mean normal of the zone outline.
  virtual t_vect3 GetNormale_Moyenne() = 0;
  // Barycentre of the zone corners.
  virtual t_vect3 GetBarycentre_coins() = 0;
};

// A node of the zone tree: a leaf, or a zone split by a seam into two
// branches.
class t_interfaceArbreZones {
 public:
  virtual ~t_interfaceArbreZones() = default;

  // A seam splits the zone (f_couture_fille is set); the branches are then
  // both present.
  virtual bool estDivisee() const = 0;
  virtual t_interfaceArbreZones* f_branche_a() = 0;
  virtual t_interfaceArbreZones* f_branche_b() = 0;
  // A leaf's final-panel display is up to date.
  virtual bool f_elt3d_complexe_panneaux_finaux_ok() const = 0;
  // A new display group of the tree's final panels, owned by the caller.
  virtual std::unique_ptr<t_elt3d_complexe> Getelt3d_complexe_panneaux() = 0;
  // The zone outline (for a split zone its developed outline); owned by the
  // node.
  virtual t_interfaceContourZone& Getcontour() = 0;

  // The point put on the sail surface along the reference-plane normal and
  // then again along the normal of the triangle found; pv_out when off the
  // surface. A split zone gives the point itself, pv_out false, no triangle.
  virtual t_vect3 Point3d_To_Surface_WithLocalNormalVect(const t_vect3& p_Point, bool& pv_out,
                                                         ptr_triangleSurface& p_ptr_triangleSurface) = 0;
  // The 3D point of the plane point put on the sail surface along the
  // reference-plane normal; p_out when off the surface. A split zone gives
  // the plane point itself, p_out false, no triangle.
  virtual t_vect3 Point_PlanRef_To_Surface(const t_vect2& p_Point, bool& p_out,
                                           ptr_triangleSurface& p_ptr_triangleSurface) = 0;
  t_vect3 Point_PlanRef_To_Surface(const t_vect2& p_Point, bool& p_out) {
    ptr_triangleSurface triangle = nullptr;
    return Point_PlanRef_To_Surface(p_Point, p_out, triangle);
  }
};
