#pragma once
// Thinning of a polyline on the mould, with the triangle each point lies in
// kept beside it. The triangle list may be shorter than the polyline (points
// without a triangle at its end); it is thinned along as far as it goes.

#include "geometry/polylines3d/kv_polygones3d.h"
#include "surface/triangles/UnitTriangleSurface.h"

#include <vector>

// Walking the polyline, a point closer than p_distance to the point kept
// before it is dropped with its triangle.
void supprimerPointsTropProches(t_polygone_3d& p_polygone, std::vector<ptr_triangleSurface>& p_triangles,
                                float p_distance);

// Keeps the points that shape the polyline within p_tolerance: starts from
// nine evenly spread indices (every index up to nine points), splits the
// index gaps around the point farthest from the chord of its kept
// neighbours while one lies farther than p_tolerance, drops a kept point
// closer than p_tolerance to the one before it (when more than five are
// kept), and, when p_distanceMax > 0, splits gaps whose points lie farther
// apart than that. Middle indices are rounded half to even. The ends stay.
void sousEchantillonnerSelonCourbure(t_polygone_3d& p_polygone, std::vector<ptr_triangleSurface>& p_triangles,
                                     float p_distanceMax, float p_tolerance);
