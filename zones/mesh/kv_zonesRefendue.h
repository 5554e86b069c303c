#pragma once
// The plane geometry of a split zone's flat outline.

#include "geometry/polylines/kv_polygones2d.h"

// F without the points that repeat an earlier one (within 1e-5), closed
// again: the points kept in their order, a point that is not finite always
// kept.
t_polygone_2d contourSansDoublons(const t_polygone_2d& F);
