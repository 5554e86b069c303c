// Extension of t_polygone_3d.

#include "geometry/polylines3d/kv_polygones3d.h"

#include "geometry/vectors/Vect2d3d.h"
#include "geometry/vectors/VectorMath.h"

#include <cmath>
#include <stdexcept>

// Moves the end points themselves along their end segments and adds none: a positive distance
// lengthens, a negative one shortens. With two points, the second shift reads the end already
// moved by the first.
void t_polygone_3d::prolongerDe(float p_distance, bool p_start, bool p_end) {
  if (!std::isfinite(p_distance)) throw std::invalid_argument("prolongerDe: the distance is not finite");
  const int n = Count();
  if (n < 2) return;
  const auto decaler = [&](int bout, int voisin) {
    t_vect3 u = vecteur3d(items_[static_cast<std::size_t>(voisin)], items_[static_cast<std::size_t>(bout)]);
    normerVect3(u);
    items_[static_cast<std::size_t>(bout)] = somme3d(items_[static_cast<std::size_t>(bout)], multScalaire3d(u, p_distance));
  };
  if (p_start) decaler(0, 1);
  if (p_end) decaler(n - 1, n - 2);
}
