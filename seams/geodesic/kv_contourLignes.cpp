/*
 * Finds where a line crosses an outline while skipping the runs of segments it cannot touch. The
 * constructor computes one frame per run, once; each query rejects runs by their frame, gathers
 * the crossings of the others in the member lists, then reduces them to two at most. Indices found
 * inside a run are shifted back to the whole outline before any choice is made, since that choice
 * compares them.
 */
#include "seams/geodesic/kv_contourLignes.h"

#include "geometry/vectors/VectEtendu.h"
#include "geometry/vectors/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int kSegmentsParTroncon = 32;

}  // namespace

t_contourLignes::t_contourLignes(const t_liste_vect2& p_poly) : f_poly(p_poly) {
  const int n = p_poly.Count();
  // Neighbouring runs share a point so that no segment is lost: 70 points give 0 to 32, 32 to 64
  // and 64 to 69. Fewer than two points give no run.
  for (int debut = 0; debut + 1 < n; debut += kSegmentsParTroncon) {
    const int fin = std::min(debut + kSegmentsParTroncon, n - 1);
    t_troncon t{debut, fin, p_poly[debut].x, p_poly[debut].x, p_poly[debut].y, p_poly[debut].y};
    for (int i = debut; i <= fin; ++i) {
      const t_vect2& q = p_poly[i];
      // std::min and std::max can pass over a NaN, so a frame could hide such a point; the flag
      // sends the queries to the plain search.
      f_finis = f_finis && fini(q);
      t.x0 = std::min(t.x0, q.x);
      t.x1 = std::max(t.x1, q.x);
      t.y0 = std::min(t.y0, q.y);
      t.y1 = std::max(t.y1, q.y);
    }
    f_troncons.push_back(t);
  }
}

// The side test is affine in the point: the frame's corners bound it over
// the frame.
bool t_contourLignes::dUnCote(const t_troncon& t, const t_vect2& M, const t_vect2& D) {
  const long double dx = D.x, dy = D.y;
  long double cMin = 0, cMax = 0, echelle = 0;
  bool premier = true;
  for (const float x : {t.x0, t.x1}) {
    for (const float y : {t.y0, t.y1}) {
      const long double u = static_cast<long double>(x) - M.x, v = static_cast<long double>(y) - M.y;
      const long double c = u * dy - v * dx;
      echelle = std::max(echelle, std::fabs(u * dy) + std::fabs(v * dx));
      cMin = premier ? c : std::min(cMin, c);
      cMax = premier ? c : std::max(cMax, c);
      premier = false;
    }
  }
  // With M at the origin, D = (1, 0) and a frame with y from 2 to 3, c runs from -3 to -2 and the
  // run is rejected. A zero D gives c = 0 and margin 0, which rejects nothing.
  const long double marge = 1e-9L * echelle;
  return cMin > marge || cMax < -marge;
}

void t_contourLignes::intersection(const t_vect2& M, const t_vect2& D, t_res_idpoly& res) {
  if (!f_finis || !fini(M) || !fini(D)) return intersectionDroitePoly(f_poly, M, D, res);
  res.nombre = 0;
  res.inter_Ok = false;
  if (f_poly.Count() < 2) return;
  f_points.clear();
  f_indices.clear();
  for (const t_troncon& t : f_troncons) {
    if (dUnCote(t, M, D)) continue;
    f_morceau.vider();
    for (int i = t.debut; i <= t.fin; ++i) f_morceau.Ajouter(f_poly[i]);
    intersectionsDroitePoly(f_morceau, M, D, f_indicesMorceau, f_pointsMorceau);
    for (int k = 0; k < f_pointsMorceau.Count(); ++k) {
      f_points.push_back(f_pointsMorceau[k]);
      // Local index 5 in the run starting at 32 becomes 37.
      f_indices.push_back(f_indicesMorceau[k] + t.debut);
    }
  }
  // As intersectionDroitePoly keeps them: of more than two crossings the
  // outermost along D (the first of equal lowest, the last of equal
  // highest), the one on the lower segment first; then both along D.
  const std::size_t n = f_points.size();
  res.nombre = static_cast<int>(n);
  res.position = 0.0f;
  std::size_t a = 0, b = 1;
  if (n > 2) {
    const t_vect2_etendu d = etendre(D);
    long double aMin = produitScalaireEtendu(etendre(f_points[0]), d), aMax = aMin;
    std::size_t iMin = 0, iMax = 0;
    for (std::size_t k = 1; k < n; ++k) {
      const long double x = produitScalaireEtendu(etendre(f_points[k]), d);
      if (x < aMin) aMin = x, iMin = k;
      if (x >= aMax) aMax = x, iMax = k;
    }
    // Projections 4, 1, 9 on segments 40, 12, 3 select the second and third crossings, and the
    // third comes first because 3 < 12. The swap below then puts the one at 1 first.
    a = f_indices[iMin] < f_indices[iMax] ? iMin : iMax;
    b = a == iMin ? iMax : iMin;
    res.nombre = 2;
  }
  for (std::size_t k = 0; k < 2 && k < n; ++k) {
    res.point[k] = f_points[k == 0 ? a : b];
    res.indice[k] = f_indices[k == 0 ? a : b];
  }
  res.inter_Ok = res.nombre == 2;
  if (res.nombre != 2) return;
  if (produitScalaireEtendu(etendre(res.point[1]) - etendre(res.point[0]), etendre(D)) < 0) {
    std::swap(res.point[0], res.point[1]);
    std::swap(res.indice[0], res.indice[1]);
  }
  // Two crossings that nearly coincide leave nombre at 2 but inter_Ok false.
  res.inter_Ok = !egaliteTolerante2d(res.point[0], res.point[1], 1e-5f);
}
