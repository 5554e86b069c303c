#pragma once
// The box of a segment and the union of boxes: the filter the segment grid,
// the margins' chords and the outline index ask before an exact test.

#include "geometry/vectors/Kv_decla.h"

#include <algorithm>

// Axis-aligned box, borders included.
struct t_boite2d {
  float minX = 0.0f;
  float minY = 0.0f;
  float maxX = 0.0f;
  float maxY = 0.0f;
  bool recouvre(const t_boite2d& b) const {
    return !(maxX < b.minX || b.maxX < minX || maxY < b.minY || b.maxY < minY);
  }
};

// The smallest box holding both.
inline t_boite2d reunion(const t_boite2d& a, const t_boite2d& b) {
  return {std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX), std::max(a.maxY, b.maxY)};
}

// The box of the segment AB grown by `marge` on every side.
inline t_boite2d boiteSegment(const t_vect2& A, const t_vect2& B, float marge = 0.0f) {
  return {std::min(A.x, B.x) - marge, std::min(A.y, B.y) - marge, std::max(A.x, B.x) + marge,
          std::max(A.y, B.y) + marge};
}
