// Grids of frames and of an outline's sides for the panel list's readers
// (see qb_LectureGrilles.h).

#include "panels/reader/qb_LectureGrilles.h"

#include "geometry/vectors/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <utility>

namespace lecture_laizes {

// Takes its own copy because nth_element reorders it. An even count gives the upper of the two
// middle sides: 1, 2, 3, 10 gives 3, so one huge box barely moves the cell size.
float coteMedian(std::vector<float> p_cotes) {
  if (p_cotes.empty()) return 1.0f;
  const auto milieu = p_cotes.begin() + static_cast<std::ptrdiff_t>(p_cotes.size() / 2);
  std::nth_element(p_cotes.begin(), milieu, p_cotes.end());
  return *milieu;
}

// The grid numbers only the finite boxes, and f_dansGrille turns its numbers back into the
// caller's. With box 1 of 0, 1, 2 not finite, f_dansGrille is {0, 2} and f_toujours {1}.
t_boitesIndexees::t_boitesIndexees(const std::vector<t_boite2d>& p_boites) : f_nombre(p_boites.size()) {
  std::vector<t_boite2d> boites;
  std::vector<float> cotes;
  for (std::size_t k = 0; k < p_boites.size(); ++k) {
    const t_boite2d& b = p_boites[k];
    if (!finie(b)) {
      f_toujours.push_back(k);
      continue;
    }
    f_dansGrille.push_back(k);
    boites.push_back(b);
    cotes.push_back(std::max(b.maxX - b.minX, b.maxY - b.minY));
  }
  if (!boites.empty()) f_grille.emplace(std::move(boites), coteMedian(std::move(cotes)));
}

// Although const, each query rewrites the scratch f_trouves, so one object must not be queried
// from two threads at once.
void t_boitesIndexees::chercher(const t_boite2d& p_boite, std::vector<std::size_t>& pv_indices) const {
  pv_indices.clear();
  if (!finie(p_boite)) {
    for (std::size_t k = 0; k < f_nombre; ++k) pv_indices.push_back(k);
    return;
  }
  if (f_grille) {
    f_grille->chercher(p_boite, f_trouves);
    for (const int i : f_trouves) pv_indices.push_back(f_dansGrille[static_cast<std::size_t>(i)]);
  }
  pv_indices.insert(pv_indices.end(), f_toujours.begin(), f_toujours.end());
  // Restores the caller's order across both sources, which callers that keep the first match rely
  // on.
  std::sort(pv_indices.begin(), pv_indices.end());
}

bool t_cotesContour::proche(const t_vect2& q, float p_pasPoint) {
  if (!f_pas) return distance(q, f_distance) < f_distance;
  if (!f_pret) preparer();
  if (!f_grille || !std::isfinite(q.x) || !std::isfinite(q.y)) return false;
  // The search uses the coarsest step of any side, so preparer must have run; each side found is
  // then held to its own step.
  const float d = atteinte(p_pasPoint, f_pasMax, f_bruit);
  f_grille->chercher({q.x - d, q.y - d, q.x + d, q.y + d}, f_trouves);
  return std::any_of(f_trouves.begin(), f_trouves.end(), [&](int k) {
    const auto i = static_cast<std::size_t>(k);
    return distancePointSegment2d(q, f_points[i], f_points[i + 1]) < atteinte(p_pasPoint, f_pasCotes[i], f_bruit);
  });
}

float t_cotesContour::distance(const t_vect2& q, float p_jusqua) {
  if (!f_pret) preparer();
  constexpr float kLoin = std::numeric_limits<float>::infinity();
  if (!f_grille || !std::isfinite(q.x) || !std::isfinite(q.y)) return kLoin;
  const float d = p_jusqua;
  f_grille->chercher({q.x - d, q.y - d, q.x + d, q.y + d}, f_trouves);
  float r = kLoin;
  for (const int k : f_trouves) {
    const auto i = static_cast<std::size_t>(k);
    r = std::min(r, distancePointSegment2d(q, f_points[i], f_points[i + 1]));
  }
  // The search covers a square, so a side may be found beyond the radius: for d = 1, one nearest
  // at (0.9, 0.9) from q is about 1.27 away and gives infinity.
  return r <= d ? r : kLoin;
}

void t_cotesContour::croisements(const t_vect2& a, const t_vect2& b, std::vector<float>& pv_t) {
  pv_t.clear();
  if (!f_pret) preparer();
  if (!f_grille) return;
  f_grille->chercher({std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}, f_trouves);
  // Solves a + t(b - a) = p + u(q - p) by cross products, in double. For a (0,0), b (4,0), p
  // (1,-1), q (1,1): d = 8, t = 0.25, u = 0.5.
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  for (const int k : f_trouves) {
    const auto i = static_cast<std::size_t>(k);
    const t_vect2 p = f_points[i], q = f_points[i + 1];
    const double ex = double(q.x) - p.x, ey = double(q.y) - p.y;
    const double d = dx * ey - dy * ex;
    if (d == 0) continue;  // parallel: the ends of the sides that meet it answer
    const double fx = double(p.x) - a.x, fy = double(p.y) - a.y;
    const double t = (fx * ey - fy * ex) / d;
    const double u = (fx * dy - fy * dx) / d;
    // Both ends count, so a crossing at a corner shared by two sides can give its parameter twice.
    if (t >= 0 && t <= 1 && u >= 0 && u <= 1) pv_t.push_back(static_cast<float>(t));
  }
}

void t_cotesContour::preparer() {
  // Set before the early return, so an unusable outline is not prepared again; the missing grid
  // then answers for it.
  f_pret = true;
  const t_polygone_2d& p = f_contour.Polygone();
  f_points.assign(p.begin(), p.end());
  const auto fini = [](const t_vect2& q) { return std::isfinite(q.x) && std::isfinite(q.y); };
  if (f_points.size() < 2 || !std::all_of(f_points.begin(), f_points.end(), fini)) return;
  std::vector<float> cotes;
  // Side k runs from point k to k + 1, the index f_pasCotes shares; no side is added from the last
  // point to the first.
  for (std::size_t k = 0; k + 1 < f_points.size(); ++k) {
    const t_vect2 a = f_points[k], b = f_points[k + 1];
    cotes.push_back(std::max(std::fabs(a.x - b.x), std::fabs(a.y - b.y)));
    if (f_pas) {
      f_pasCotes.push_back(std::max(f_pas->pas(a), f_pas->pas(b)));
      f_pasMax = std::max(f_pasMax, f_pasCotes.back());
    }
  }
  f_grille.emplace(std::span<const t_vect2>(f_points), std::max(f_distance, coteMedian(std::move(cotes))));
}

}  // namespace lecture_laizes
