#pragma once
// A uniform grid over the segments of a polyline (or over any boxes), so
// that a walk asks about the segments near a place instead of every segment.
//
// Built once from the points (segment k runs from point k to point k + 1);
// each segment is listed in the cells its box meets. A query gives the
// segments whose boxes meet a box, each once, in no order: a walk that
// sorts those it keeps meets them as it would going through them all, so
// that its rules for equal contacts still hold.

#include "geometry/segments/BoiteSegment.h"
#include "geometry/vectors/Kv_decla.h"

#include <cstdint>
#include <span>
#include <vector>

class t_grilleSegments {
 public:
  // p_cote: the side of a cell; the grid is coarsened so that it holds at
  // most about four cells per segment, whatever the side asked.
  t_grilleSegments(std::span<const t_vect2> p_points, float p_cote);
  // The same grid over any boxes, which must be finite; a query gives
  // their indices.
  t_grilleSegments(std::vector<t_boite2d> p_boites, float p_cote);

  // The segments whose boxes meet p_boite into pv_indices (emptied first).
  void chercher(const t_boite2d& p_boite, std::vector<int>& pv_indices) const;

 private:
  static std::vector<t_boite2d> boitesSegments(std::span<const t_vect2> p_points);
  int cellule(float v, float origine, int n) const;

  std::vector<t_boite2d> boites_;
  float x0_ = 0.0f;
  float y0_ = 0.0f;
  float cote_ = 1.0f;
  float inverse_ = 1.0f;
  int nx_ = 0;
  int ny_ = 0;
  std::vector<std::uint32_t> debuts_;  // cell c lists ids_[debuts_[c] .. debuts_[c + 1])
  std::vector<int> ids_;
  std::vector<int> longs_;  // segments over too many cells, met by every query
  mutable std::vector<std::uint32_t> marques_;  // last query that met each segment
  mutable std::uint32_t requete_ = 0;
};
