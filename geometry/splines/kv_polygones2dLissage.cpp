// The smoothing of t_polygone_2d along a polar profile spline: here, above
// the polylines, because the spline is built on them.

#include "geometry/polylines/kv_polygones2d.h"

#include "geometry/vectors/VectEtendu.h"
#include "geometry/vectors/VectorMath.h"
#include "geometry/splines/UnitSpline.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

// Replaces each point by the nearest one found on a spline fitted to the prolonged polyline, so
// the number of points does not change. Polylines of fewer than five points are left as they are.
void t_polygone_2d::Lisser(float p_coefSplineLissage, bool p_extremitesFixes) {
  const int n = Count();
  if (n < 5) return;
  constexpr int kPointsProlongement = 11;
  constexpr ext kPasProlongement = 0.125L;
  constexpr int kEchantillons = 101;

  t_liste_vect2 etendu;
  // k counts down so that the parameter rises from -1.375 to -0.125, which puts the added points
  // ahead of pt(0) in path order; the loop for the tail counts up for the same reason.
  for (int k = kPointsProlongement; k >= 1; --k) etendu.Ajouter(interpolerEtendu(pt(0), pt(1), -kPasProlongement * k));
  for (const t_vect2& p : items_) etendu.Ajouter(p);
  for (int k = 1; k <= kPointsProlongement; ++k) {
    etendu.Ajouter(interpolerEtendu(pt(n - 1), pt(n - 2), -kPasProlongement * k));
  }

  T_Spolaire spline;
  spline.SetRhoSpline(p_coefSplineLissage);
  spline.RemplirAvec(etendu);
  if (!spline.EstOk()) {
    throw std::invalid_argument(
        "Lisser: no profile spline fits these points (no chord, points that are not finite, or repeated points "
        "without smoothing)");
  }
  t_liste_vect2 courbe;
  for (int i = 0; i < kEchantillons; ++i) courbe.Ajouter(spline.Point_a(static_cast<float>(i) / 100.0f));

  // The results go to a copy, so a throw further down leaves items_ untouched. With fixed ends,
  // entries 0 and n - 1 keep their original points.
  std::vector<t_vect2> lisses(items_);
  const int debut = p_extremitesFixes ? 1 : 0;
  const int fin = p_extremitesFixes ? n - 1 : n;
  for (int i = debut; i < fin; ++i) {
    lisses[static_cast<std::size_t>(i)] = courbe.CoordPointLePlusProcheProjete(pt(i));
  }
  if (!std::all_of(lisses.begin(), lisses.end(), [](const t_vect2& p) { return fini(p); })) {
    throw std::invalid_argument("Lisser: the smoothed points are not finite");
  }
  items_ = std::move(lisses);
  invalider();
}
