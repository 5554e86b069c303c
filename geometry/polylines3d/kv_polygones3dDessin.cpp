// OpenGL drawing of the 3D polyline, kept apart so that the geometry itself
// needs no GL header.
#include "geometry/polylines3d/kv_polygones3d.h"

#include <GL/gl.h>

void t_polygone_3d::glDessiner() const {
  glBegin(GL_LINE_STRIP);
  for (const t_vect3& p : items_) glVertex3f(p.x, p.y, p.z);
  glEnd();
}
