#pragma once
// The outline of the union of closed polygons, holes filled: the edges of
// all of them cut where they cross or touch, then walked from the lowest
// point keeping the outside on the right, so that at each point the walk
// takes the edge that turns most to the right. Polygons that cross, touch,
// share edges or hold one another all count, and a polygon that crosses
// itself is taken as the region it bounds. Polygons lying apart from the
// one with the lowest point are left out.

#include "geometry/polylines/kv_polygones2d.h"

#include <vector>

// Counter-clockwise, closed (the first point stored again at the end);
// empty when no polygon has an edge.
t_polygone_2d contourReunion(const std::vector<const t_polygone_2d*>& p_polygones);
