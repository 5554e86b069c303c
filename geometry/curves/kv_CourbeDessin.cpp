// OpenGL drawing of the section curves, kept apart so that the curve
// headers need no GL header.
#include "geometry/curves/kv_Courbe.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/vectors/VectorMath.h"

#include <GL/gl.h>

void t_courbe::glDessiner2d(const t_mat44& p_MatMiseEnPlace) const {
  const t_polygone_3d& poly = GetPolygone3d();
  glBegin(GL_LINE_STRIP);
  for (const t_vect3& p : poly) {
    const t_vect3 q = transformerPoint3d(p_MatMiseEnPlace, p);
    glVertex2f(q.x, q.y);
  }
  glEnd();
}

// The distance of each point from the chord line AB is multiplied by p_echelle, while its position
// along the chord stays. A and B are the first and last polygon points after the transform, so the
// scaling acts in the drawn plane: over a chord on the x axis, (3, 2) has its foot at (3, 0) and
// is drawn at (3, 4) for a scale of 2.
void t_courbe::glDessiner2d_echelle(const t_mat44& p_MatMiseEnPlace, float p_echelle) const {
  const t_polygone_3d& poly = GetPolygone3d();
  const auto plan = [&](const t_vect3& p) { return vect3VersVect2(transformerPoint3d(p_MatMiseEnPlace, p)); };
  const t_vect2 A = plan(poly[0]);
  const t_vect2 B = plan(poly[poly.Count() - 1]);
  glBegin(GL_LINE_STRIP);
  for (const t_vect3& p : poly) {
    const t_vect2 Q = plan(p);
    const t_vect2 F = piedPerpendiculaire2d(Q, A, B);
    const t_vect2 R = somme2d(F, multScalaire2d(difference2d(F, Q), p_echelle));
    glVertex2f(R.x, R.y);
  }
  glEnd();
}

void t_courbe::glDessiner3d(const t_mat44& p_MatMiseEnPlace) const {
  const t_polygone_3d& poly = GetPolygone3d();
  glBegin(GL_LINE_STRIP);
  for (const t_vect3& p : poly) {
    const t_vect3 q = transformerPoint3d(p_MatMiseEnPlace, p);
    glVertex3f(q.x, q.y, q.z);
  }
  glEnd();
}

void t_courbe::glDessiner2d_adim() const {
  const t_polygone_2d& poly = GetPolygone2d_adim();
  glBegin(GL_LINE_STRIP);
  for (const t_vect2& p : poly) glVertex2f(p.x, p.y);
  glEnd();
}

void t_courbe::glDessinerPointsControle(const std::vector<t_pointDessin>& p_points, const t_mat44* p_mat,
                                        int p_indice_dessin, t_dessin p_dessin, int p_pt_select) {
  if (p_dessin == t_dessin::pas_points) return;
  for (const t_pointDessin& point : p_points) {
    const int nom = p_indice_dessin + point.id;
    // Ids 0 and 2 are the end points: pas_ext hides both, pas_ext_2 only id 2. Their colours are
    // fixed, so p_pt_select affects the other ids only.
    if (point.id == 0) {
      if (p_dessin == t_dessin::pas_ext) continue;
      glColor3f(1, 1, 1);
    } else if (point.id == 2) {
      if (p_dessin == t_dessin::pas_ext || p_dessin == t_dessin::pas_ext_2) continue;
      glColor3f(0, 0, 1);
    } else if (nom == p_pt_select) {
      glColor3f(0, 1, 1);
    } else {
      glColor3f(0, 0, 1);
    }
    const t_vect2 p = p_mat ? transformerPoint2d(*p_mat, point.position) : point.position;
    // OpenGL allows no name change between glBegin and glEnd, so each point gets its own pair.
    // Selection mode reports the point under this name.
    glLoadName(static_cast<GLuint>(nom));
    glBegin(GL_POINTS);
    glVertex2f(p.x, p.y);
    glEnd();
  }
  glColor3f(0, 0, 1);
}
