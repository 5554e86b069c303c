#pragma once
// 2D straight lines given by a point and a direction: O + t*U.
//
// Same conventions as geometry/vectors/VectorMath.h (y up, cross(a, b) =
// a.x*b.y - a.y*b.x).

#include "geometry/vectors/Kv_decla.h"

#include <stdexcept>

// Raised by intersecterDroites2d for parallel lines.
class Eintersection_droites_paralleles : public std::runtime_error {
 public:
  Eintersection_droites_paralleles();
};

// O + t*U.
t_vect2 pointDeDroite2d(const t_vect2& O, const t_vect2& U, float t);
// O + (U.(P - O))*U: the foot of P, U being a unit vector.
t_vect2 projeterPointSurDroite2d(const t_vect2& O, const t_vect2& U, const t_vect2& P);
// Crossing of the lines O1 + t*U1 and O2 + s*U2. For parallel directions (or a
// crossing too far to hold in floats) sets point to (0, 0) and throws
// Eintersection_droites_paralleles.
void intersecterDroites2d(const t_vect2& O1, const t_vect2& U1, const t_vect2& O2, const t_vect2& U2,
                          t_vect2& point);
t_vect2 intersecterDroites2d(const t_vect2& O1, const t_vect2& U1, const t_vect2& O2,
                             const t_vect2& U2);
// The lines P1 + t*U and P2 + s*V are the same line (two null directions
// count as the same line).
bool droitesConfondues2d(const t_vect2& P1, const t_vect2& U, const t_vect2& P2, const t_vect2& V);
