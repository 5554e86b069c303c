// OpenGL drawing of the 2D polyline, kept apart so that the geometry itself
// needs no GL header.
#include "geometry/polylines/kv_polygones2d.h"

#include <GL/gl.h>

void t_polygone_2d::glDessiner() const {
  glBegin(GL_LINE_STRIP);
  for (const t_vect2& p : items_) glVertex2f(p.x, p.y);
  glEnd();
}
