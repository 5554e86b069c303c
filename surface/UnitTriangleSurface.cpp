/*
 * Tests a line against a triangle in double precision, comparing scaled barycentric coordinates
 * with the determinant, and divides only once a hit is certain.
 */
#include "surface/UnitTriangleSurface.h"

#include "surface/VecteursDouble.h"

bool intersectionDroiteTriangle(const t_vect3& P, const t_vect3& u, const t_vect3& A, t_vect3& X,
                                const t_vect3& B, const t_vect3& C) {
  using namespace vd;
  const V3 a = d3(A);
  const V3 e1 = d3(C) - a;
  const V3 e2 = d3(B) - a;
  const V3 ud = d3(u);
  const V3 s = d3(P) - a;
  const V3 p = cross(ud, e2);
  const double det = dot(e1, p);
  const double J = dot(s, p);
  const double T = dot(ud, cross(s, e1));
  bool touche = false;
  if (det > 1e-7) {
    touche = J >= -1e-9 && J <= det && T >= -1e-9 && J + T <= det;
  } else if (det < -1e-7) {
    // A negative det reverses each comparison. With A at the origin, C = (1,0,0), B = (0,1,0), u =
    // (0,0,1) and P = (0.25,0.25,2), det is -1 and J and T are -0.25: a hit.
    touche = J <= 1e-9 && J >= det && T <= 1e-9 && J + T >= det;
  }
  if (!touche) return false;
  // n . u = -det, away from 0 here.
  const V3 n = cross(e1, e2);
  const double lambda = -(dot(n, d3(P)) - dot(n, a)) / dot(n, ud);
  X = f3(d3(P) + lambda * ud);
  return true;
}
