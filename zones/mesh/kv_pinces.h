#pragma once
// The plane geometry of broadseams: where two panels meet at a seam, the
// gap between their two flat edges along it. Edges are compared normalised:
// moved so that the first point is at the origin and turned about it so
// that the last point lies on the positive x axis.

#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/vectors/Kv_decla.h"

// Stations of a seam's broadseam profile.
inline constexpr int kStationsPince = 20;

// The edge moved and turned as above; unchanged below two points or when
// its ends coincide (then only moved).
t_polygone_2d normaliserBord(const t_polygone_2d& p_bord);

// The y of the one crossing of the open polyline with the vertical through
// x; 0 when it crosses it no time or more than once (a vertex counts once,
// for the segment whose lower x it is).
float ordonneeCroisementUnique(const t_polygone_2d& p_poly, float p_x);

// Trims the ends of an offset edge O (of the unshifted edge E) that run
// back on themselves. Fewer than five points: O stays when it has more
// than two and both its ends keep their direction; otherwise it becomes a
// copy of E (when O has more than two points) and false is returned. Five
// points or more: ends turning back towards O's middle point are dropped
// (keeping at least up to the middle at the end, two points at the start);
// true.
bool NettoyerExtremitesDecalees(const t_polygone_2d& p_bord, t_polygone_2d& pv_decale);

// The broadseam profile between edge A (of the panel whose flat outline is
// CA) and edge B (outline CB), d pointing from side A towards side B, w the
// seam's overlap: each edge offset by w / 2 away from the seam's middle
// and cut at its outline (unless w is negligible against A's chord), both
// normalised, B scaled along x to A's length, then 20 stations (x, signed
// gap) from (0, 0) to (length, 0). An edge of fewer than two points, or of
// no length once normalised, gives the single point (0, 0).
t_polygone_2d ProfilPince(const t_polygone_2d& p_bordA, const t_polygone_2d& p_bordB, const t_polygone_2d& p_contourA,
                          const t_polygone_2d& p_contourB, const t_vect2& p_direction, float p_recouvrement);
