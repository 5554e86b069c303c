#pragma once
// What the surface reads of a seam to lay its overlap line: the seam's
// polyline on the mould, its overlap width and the mesh triangle each point
// lies in. The seam implements it; tests use a fake.

#include "geometry/kv_polygones3d.h"
#include "surface/UnitTriangleSurface.h"

class t_vueCouture {
 public:
  virtual ~t_vueCouture() = default;

  // The seam's polyline on the surface (built on first use).
  virtual const t_polygone_3d& Getpolygone3d() = 0;
  // The full overlap width.
  virtual float Getrecouvrement() const = 0;
  // The triangle of point p_indice of the polyline; null when there is none.
  virtual ptr_triangleSurface refTriangleSurface(int p_indice) const = 0;
};
