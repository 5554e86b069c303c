#pragma once
// The frames that place a sail on a boat's corner triangle when the sail
// keeps its own triangle: moved rigidly so that one chosen corner meets the
// boat's and the direction towards a second is the boat's. A sail's own
// triangle lies in its xy plane, tack towards +x from the clew, head at
// positive y.
//
// Corner codes follow the fields of t_triangle: 0 tack, 1 head, 2 clew,
// 3 aft head. Each routine computes in long double and gives nothing
// rather than a result that is not finite: for a code outside 0 to 3, a
// fixed corner equal to the orientation corner, coincident corners or
// three corners in a line where a frame needs a plane.

#include "geometry/vectors/Kv_decla.h"
#include "scene/objects/kv_triangu.h"

#include <optional>

// The corner of that code (std::out_of_range outside 0 to 3).
t_vect3 coinTriangle(const t_triangle& p_triangle, int p_code);
t_vect3& coinTriangle(t_triangle& p_triangle, int p_code);

// Every coefficient, every corner finite.
bool matriceFinie(const t_mat44& p_m);
bool triangleFini(const t_triangle& p_t);

// The corner that, with the fixed and the orientation corner, spans the
// plane the sail is laid in; -1 for an invalid pair.
int troisiemeCoinAttaches(int p_fixe, int p_orientation);

// The missing corner sm of the reference corners s1, s2, s3 carried over to
// the target corners t1, t2, t3: its coordinates in the frame of
// (s1, s2, s3) laid on the frame of (t1, t2, t3). For a rigid motion of
// the four corners it gives the moved sm back.
std::optional<t_vect3> reconstruireQuatriemeCoin(const t_vect3& s1, const t_vect3& s2, const t_vect3& s3,
                                                 const t_vect3& sm, const t_vect3& t1, const t_vect3& t2,
                                                 const t_vect3& t3);

// The placement of a sail whose triangle is p_R on the boat triangle p_K
// placed by p_P: p_R's fixed corner on the boat's, its orientation corner
// on the way from the boat's fixed corner to the boat's orientation corner
// at the sail's own distance, its third corner in the plane of the boat's
// three.
std::optional<t_mat44> calculerPlacementSurAttaches(const t_mat44& p_P, const t_triangle& p_K, const t_triangle& p_R,
                                                    int p_fixe, int p_orientation);

// Takes sail coordinates into the frame of a reef whose triangle is p_R:
// reef tack at the origin, reef foot along the negative x axis, head side
// at positive y. p_N, the sail's own triangle, must have a head above its
// foot line.
std::optional<t_mat44> calculerRepereRis(const t_triangle& p_R, const t_triangle& p_N);
