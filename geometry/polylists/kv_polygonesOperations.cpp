/*
 * Thins out polylines in place and fills a contour with a grid of points. Both cleaning passes
 * size their length limit from the polyline's frame before any point goes, then walk with an index
 * that advances only when a point is kept. The grid works chord by chord: a vertical line is
 * crossed with the contour, pointsYExtremes picks the chord's two ends, and division points far
 * enough from the outlines are appended to the output. No state survives between calls.
 */
#include "geometry/polylists/kv_polygonesOperations.h"

#include "geometry/vectors/VectorMath.h"
#include "geometry/vectors/kv_polygonesIntersections.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>

namespace {

// Above this many points the interior grid is refused.
constexpr double kPointsGrilleMax = 1e7;

}  // namespace

// ---------------------------------------------------------------------------
// Positions, nearest points and measures

bool cadresSeChevauchent(const t_cadre& a, const t_cadre& b) {
  return a.minX <= b.MaxX && a.minY <= b.MaxY && a.MaxX >= b.minX && a.MaxY >= b.minY;
}

// ---------------------------------------------------------------------------
// Simplification and cleaning

void supprimerPointsAlignes(t_polygone_2d& p_poly, float p_angleLimiteDeg) {
  const float limite = p_angleLimiteDeg / 180.0f * kPi;
  // The negated test also turns away a NaN limit.
  if (p_poly.Count() < 3 || !(limite > 1e-6f)) return;
  const t_cadre c = p_poly.cadre();
  const float segmentMax = std::sqrt(c.hauteur * c.hauteur + c.largeur * c.largeur) / 5.0f;
  int i = 0;
  bool enCours = false;
  t_vect2 premiereDirection;
  while (i <= p_poly.Count() - 3) {
    const t_vect2 a = difference2d(p_poly[i], p_poly[i + 1]);
    // The run's first direction stays fixed while points go. The current segment turns a little
    // with each removal, so comparing with it alone would let a gentle curve be flattened step by
    // step.
    if (!enCours) premiereDirection = a;
    const t_vect2 corde = difference2d(p_poly[i], p_poly[i + 2]);
    if (std::fabs(angleVecteurs2d(a, corde)) >= limite || std::fabs(angleVecteurs2d(premiereDirection, corde)) >= limite ||
        normeVect2(a) >= segmentMax) {
      enCours = false;
      ++i;
    } else {
      p_poly.supprimer_element(i + 1);
      enCours = true;
    }
  }
}

void supprimerPointes(t_polygone_2d& p_poly, float p_angleLimiteDeg) {
  const float limite = p_angleLimiteDeg / 180.0f * kPi;
  if (p_poly.Count() < 3 || !(limite > 1e-6f)) return;
  const t_cadre c = p_poly.cadre();
  // Squared, to match distance2dCarre: a 30 by 40 frame has a squared diagonal of 2500, so q is 1
  // and the neighbours must be less than 1 apart.
  const float q = (c.hauteur * c.hauteur + c.largeur * c.largeur) / 2500.0f;
  // Stays valid during the loop, since the first and last points are never removed.
  const bool ferme = p_poly.IsFerme(1e-8f);
  int i = 1;
  while (i < p_poly.Count() - 1 && p_poly.Count() > 2) {
    if (std::fabs(p_poly.AngleAuPoint(i, ferme, true)) >= limite) {
      ++i;
      continue;
    }
    // The neighbours as they stand: on a closed polygon point Count() - 1 is
    // point 0, and an open polyline does not wrap.
    if (distance2dCarre(p_poly[i + 1], p_poly[i - 1]) < q) {
      p_poly.supprimer_element(i);
    } else {
      ++i;
    }
  }
}

// ---------------------------------------------------------------------------
// Against a contour: interior grid

void pointsYExtremes(const t_liste_vect2& p_points, t_vect2& p_plusBas, t_vect2& p_plusHaut) {
  float bas = 1e10f;
  float haut = -1e10f;
  for (const t_vect2& p : p_points) {
    if (p.y < bas) {
      bas = p.y;
      p_plusBas = p;
    }
    // Not an else branch: the first point is normally both the lowest and the highest so far.
    if (p.y > haut) {
      haut = p.y;
      p_plusHaut = p;
    }
  }
}

void grillePointsInterieurs(const t_polygone_2d& p_contour, t_polygone_2d& p_sortie,
                           const t_liste_polygone_2d* p_polysAEviter, float p_pas) {
  if (!(p_pas > 0.0f) || !std::isfinite(p_pas)) {
    throw std::invalid_argument("grillePointsInterieurs: the step must be positive and finite");
  }
  const t_cadre f = p_contour.cadre();
  // Counted in double before any work. A 100 by 50 frame with step 10 gives 12 * 7 = 84; the
  // negated comparison below also refuses a NaN product.
  const double colonnes = double(f.largeur) / p_pas + 2;
  if (!(colonnes * (double(f.hauteur) / p_pas + 2) <= kPointsGrilleMax)) {
    throw std::invalid_argument("grillePointsInterieurs: the step is too small for the contour");
  }
  const t_vect2 G = p_contour.BaryCentre();
  const t_vect2 vertical{0.0f, 1.0f};
  const float demiPas = p_pas / 2.0f;

  const auto remplir = [&](const t_vect2& A, const t_vect2& B) {
    const float l = distance2d(A, B);
    std::int64_t n = troncatureTolerante(double(l) / p_pas);
    // n parts give n - 1 points, the chord's ends being left out: n = 3 places them at 1/3 and
    // 2/3, n = 1 places none.
    if (n < 2) n = 1;
    for (std::int64_t k = 1; k < n; ++k) {
      const ext f2 = ext(k) / ext(n);
      const t_vect2 P{static_cast<float>(A.x + f2 * (ext(B.x) - A.x)), static_cast<float>(A.y + f2 * (ext(B.y) - A.y))};
      if (p_contour.PointIsOnPolygone(P, demiPas)) continue;
      bool evite = false;
      if (p_polysAEviter != nullptr) {
        for (int h = 0; h < p_polysAEviter->Count() && !evite; ++h) {
          evite = p_polysAEviter->GET_element(h).PointIsOnPolygone(P, demiPas);
        }
      }
      if (!evite) p_sortie.Ajouter(P);
    }
  };
  // Fills the chord of the line at x; false when the line meets the contour
  // fewer than twice.
  t_liste_indice indices;
  t_liste_vect2 croisements;
  const auto corde = [&](float x) {
    intersectionsDroitePoly(p_contour, {x, G.y}, vertical, indices, croisements);
    if (croisements.Count() < 2) return false;
    t_vect2 bas;
    t_vect2 haut;
    pointsYExtremes(croisements, bas, haut);
    remplir(bas, haut);
    // True even when no point was kept, so a fully avoided chord does not end its side.
    return true;
  };
  bool droiteFinie = false;
  bool gaucheFinie = false;
  // Past the frame no line meets the contour; the bound only guards against
  // a contour whose frame is not finite.
  const long long iMax = static_cast<long long>(colonnes) + 1;
  for (long long i = 0; (!droiteFinie || !gaucheFinie) && i <= iMax; ++i) {
    // Multiplied from i rather than accumulated, so rounding errors do not add up across columns.
    const float decalage = static_cast<float>(double(i) * p_pas);
    if (!droiteFinie) droiteFinie = !corde(G.x + decalage);
    // Skips i = 0, which would fill the central chord twice. With G.x = 50 and step 10 the order
    // is 50, 60, 40, 70, 30; each side stops on its own.
    if (i >= 1 && !gaucheFinie) gaucheFinie = !corde(G.x - decalage);
  }
}
