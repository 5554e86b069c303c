#pragma once
// Internal to the panel list's readers of cutting files (panels/reader):
// grids that let a place ask only what reaches it, the frames of paths or
// the sides of an outline. Not for other callers.

#include "geometry/offsets/GrilleSegments.h"
#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/segments/BoiteSegment.h"
#include "geometry/splines/qb_bezier.h"
#include "panels/reader/qb_LectureNombres.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

namespace lecture_laizes {

inline bool finie(const t_boite2d& b) {
  return std::isfinite(b.minX) && std::isfinite(b.minY) && std::isfinite(b.maxX) && std::isfinite(b.maxY);
}

// The cell side of a grid of boxes: the median of their sides (1 for none).
float coteMedian(std::vector<float> p_cotes);

inline t_boite2d boiteDe(const t_cadre& c) { return {c.minX, c.minY, c.MaxX, c.MaxY}; }

// The frame of a path, or a box that is not finite for a path with a point
// that is not finite (or none): such a path may answer any test.
inline t_boite2d boiteDuChemin(const t_polygone_2d& p) {
  const t_boite2d b = boiteDe(p.cadre());
  const auto finiPoint = [](const t_vect2& q) { return std::isfinite(q.x) && std::isfinite(q.y); };
  const bool fini = p.Count() > 0 && std::all_of(p.begin(), p.end(), finiPoint);
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  return fini ? b : t_boite2d{kNaN, kNaN, kNaN, kNaN};
}

// Boxes in a grid, so that a place asks only those that reach it: their
// indices, in order, those that are not finite among them (they may reach
// anything).
class t_boitesIndexees {
 public:
  explicit t_boitesIndexees(const std::vector<t_boite2d>& p_boites);

  // Those that meet p_boite, into pv_indices (emptied first); all for a box
  // that is not finite.
  void chercher(const t_boite2d& p_boite, std::vector<std::size_t>& pv_indices) const;

 private:
  std::size_t f_nombre;
  std::vector<std::size_t> f_dansGrille;  // the box of each box of the grid
  std::vector<std::size_t> f_toujours;    // boxes met by every query
  std::optional<t_grilleSegments> f_grille;
  mutable std::vector<int> f_trouves;
};

// The sides of an outline, asked whether a point lies within reach of one:
// a grid of its segments, made at the first question. Where the file's
// steps are known (p_pas), the reach of each side is that of its own ends'
// numbers and of the point's (see atteinte); otherwise a fixed distance.
// An outline with a point that is not finite has no side a point lies on.
class t_cotesContour {
 public:
  // p_distance: the reach where no step is known, else the most of any
  // side for a point of the outline's coarsest step (the grid's cell).
  t_cotesContour(const t_bezier& p_contour, float p_distance, const t_pasPoints* p_pas = nullptr, float p_bruit = 0)
      : f_contour(p_contour), f_distance(p_distance), f_pas(p_pas), f_bruit(p_bruit) {}

  // p_pasPoint: the step of the point's numbers (with steps known).
  bool proche(const t_vect2& q, float p_pasPoint = 0);

  // The distance from q to the nearest side, where one lies within
  // p_jusqua; infinite otherwise.
  float distance(const t_vect2& q, float p_jusqua);

  float portee() const { return f_distance; }

  // Where the segment from a to b crosses or touches a side: its
  // parameters from a (0) to b (1), into pv_t (emptied first), in no order.
  void croisements(const t_vect2& a, const t_vect2& b, std::vector<float>& pv_t);

 private:
  void preparer();

  const t_bezier& f_contour;
  float f_distance;
  const t_pasPoints* f_pas;
  float f_bruit;
  bool f_pret = false;
  std::vector<t_vect2> f_points;
  std::vector<float> f_pasCotes;  // by side, the coarser step of its ends
  float f_pasMax = 0;
  std::optional<t_grilleSegments> f_grille;
  std::vector<int> f_trouves;
};

}  // namespace lecture_laizes
