// Corners of t_polygone_3d.

#include "geometry/polylines3d/kv_polygones3d.h"

#include "geometry/vectors/Vect2d3d.h"
#include "geometry/vectors/VectorMath.h"

namespace {

// Compared with squared distances, so points closer than 1e-6 count as coincident.
constexpr float kConfondu2 = 1e-12f;

}  // namespace

// Measures the turn between the incoming and outgoing directions: 0 on a straight run, pi/2 at a
// square corner. Neighbours coincident with the point are stepped over, at most n - 1 times, and 0
// is returned if none is distinct.
float t_polygone_3d::AngleAuPoint(int p_indice) const {
  const int n = Count();
  if (p_indice < 0 || p_indice >= n) kv_detail::erreurIndice(p_indice, n);
  const t_vect3 B = items_[static_cast<std::size_t>(p_indice)];
  int ia = p_indice;
  int ic = p_indice;
  t_vect3 A = B;
  t_vect3 C = B;
  for (int pas = 0; pas < n - 1 && distance3dCarre(A, B) < kConfondu2; ++pas) A = Point_precedent(ia);
  for (int pas = 0; pas < n - 1 && distance3dCarre(C, B) < kConfondu2; ++pas) C = Point_suivant(ic);
  if (distance3dCarre(A, B) < kConfondu2 || distance3dCarre(C, B) < kConfondu2) return 0.0f;
  return angleNonOrienteVecteurs3d(vecteur3d(A, B), vecteur3d(B, C));
}
