#pragma once
// What the surface reads of a seam to lay its overlap line (the seam's
// polyline on the mould, its overlap width and the mesh triangle each point
// lies in) and to draw a geodesic between its ends (its 3D ends and its
// curve in the zone's reference plane). The seam implements it; tests use a
// fake.

#include "geometry/polylines3d/kv_polygones3d.h"
#include "surface/triangles/UnitTriangleSurface.h"

class t_interfaceCouture {
 public:
  virtual ~t_interfaceCouture() = default;

  // The seam's polyline on the surface (built on first use).
  virtual const t_polygone_3d& Getpolygone3d() = 0;
  // The full overlap width.
  virtual float Getrecouvrement() const = 0;
  // The triangle of point p_indice of the polyline; null when there is none.
  virtual ptr_triangleSurface refTriangleSurface(int p_indice) const = 0;
  // 3D start and end of the seam on the surface.
  virtual t_vect3 GetPDebut() = 0;
  virtual t_vect3 GetPFin() = 0;
  // Point of the seam's curve in the zone's reference plane at p_t (0 start,
  // 1 end); x and y are the plane coordinates.
  virtual t_vect3 Point_a_courbe(float p_t) const = 0;
};
