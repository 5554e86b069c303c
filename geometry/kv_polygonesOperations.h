#pragma once
// Free operations on polylines that sit beside t_polygone_2d and
// t_polygone_3d: index intervals on a cycle, frame overlap, point cleaning
// and the interior grid of a contour.

#include "geometry/Kv_decla.h"
#include "geometry/kv_polygones2d.h"

// ---- Corners, orientation and index walking

// c lies on the cyclic interval that a walk from a to b leaves aside: for
// a >= b, b < c < a; for a < b, c <= a or c >= b.
bool indiceDansIntervalleCyclique(int a, int b, int c);

// ---- Positions, nearest points and measures

// The frames overlap, touching borders included.
bool cadresSeChevauchent(const t_cadre& a, const t_cadre& b);

