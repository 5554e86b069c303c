// t_polygone_3d against another polyline taken as a limit.

#include "geometry/polylines3d/kv_polygones3d.h"

#include "geometry/vectors/Vect2d3d.h"
#include "geometry/vectors/VectorMath.h"

#include <cmath>
#include <optional>

// Trims each end of this polyline where it meets the limit: first the tail, searched over its last
// third, then the head, searched over its first third. The middle part is never searched.
void t_polygone_3d::LimiterPolyALimite(const t_polygone_3d& p_limite, float p_seuil) {
  std::optional<t_polygone_3d> copie;
  // Trimming against itself would change the limit while it is being read, so both passes work
  // from a copy taken beforehand.
  if (&p_limite == this) copie.emplace(p_limite);
  const t_polygone_3d& lim = copie ? *copie : p_limite;

  // The segment from point s to point sAutre against every segment of the
  // limit: the nearest pair within p_seuil whose common perpendicular has
  // both feet on the segments.
  const auto tester = [&](int s, int sAutre, float& meilleure, int& r, t_vect3& K) {
    const t_vect3 A = items_[static_cast<std::size_t>(s)];
    const t_vect3 B = items_[static_cast<std::size_t>(sAutre)];
    const t_vect3 u = vecteur3d(A, B);
    const float nu = normeVecteur3d(u);
    for (int j = 0; j + 1 < lim.Count(); ++j) {
      const t_vect3 P = lim[j];
      const t_vect3 Q = lim[j + 1];
      const t_vect3 v = vecteur3d(P, Q);
      const t_vect3 N = produitVectoriel3d(u, v);
      const float nN = normeVecteur3d(N);
      const float d = nN != 0.0f ? std::fabs(produitScalaire3d(vecteur3d(A, P), N)) / nN : distance3d(P, A);
      // The negated test also drops a NaN distance.
      if (!(d < p_seuil && d < meilleure)) continue;
      bool degenereX = true;
      bool degenereY = true;
      t_vect3 X;
      t_vect3 Y;
      intersectionDroitePlanVecteurs(P, Q, A, u, N, degenereX, X);
      intersectionDroitePlanVecteurs(A, B, P, v, N, degenereY, Y);
      if (degenereX || degenereY) continue;
      const float nv = normeVecteur3d(v);
      const float a = produitScalaire3d(vecteur3d(A, Y), u) / nu;
      const float b = produitScalaire3d(vecteur3d(P, X), v) / nv;
      if (0.0f <= a && a <= nu && 0.0f <= b && b <= nv) {
        r = s;
        // X lies on the limit's segment, not on this one, so the new end point touches the limit
        // even when the two lines pass each other with a gap.
        K = X;
        meilleure = d;
      }
    }
  };

  int n = Count();
  if (n > 5) {
    float meilleure = 1e20f;
    int r = -1;
    t_vect3 K;
    // With 9 points, s runs over 6 and 7, which covers segments 6-7 and 7-8.
    for (int s = (n / 3) * 2; s <= n - 2; ++s) tester(s, s + 1, meilleure, r, K);
    if (r >= 0) {
      // Points 0 to r stay and K replaces everything after them.
      items_.erase(items_.begin() + r + 1, items_.end());
      items_.push_back(K);
    }
  }
  // The first pass may have shortened the polyline, so the size test and the thirds are taken
  // anew.
  n = Count();
  if (n >= 6) {
    float meilleure = 1e20f;
    int r = -1;
    t_vect3 K;
    for (int s = n / 3; s >= 1; --s) tester(s, s - 1, meilleure, r, K);
    if (r >= 0) {
      items_.erase(items_.begin(), items_.begin() + r);
      items_.insert(items_.begin(), K);
    }
  }
}
