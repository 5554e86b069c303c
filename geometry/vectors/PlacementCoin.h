#pragma once
// A point placed beside a corner of a triangle at a distance, an angle and
// a twist, and measured back: the corner geometry of sail-corner placement,
// in extended precision.

#include "geometry/vectors/Kv_decla.h"

// The corner frame of the triangle (A, B, C), where A is the base of an
// edge, B the corner at its other end and C the third corner:
//   u = unit(B - A)       along the edge,
//   n = unit(u x unit(C - A))   normal of the triangle,
//   w = unit(n x u)       in the plane, across the edge, on the side of C,
// a null vector staying null under unit().
//
// Measures the point Q against that frame, with X a point of the edge line
// through which Q's offset is taken (X = B for a point placed at B):
//   p_tau   the twist of Q about the edge: the signed angle, radians, from w
//           to the part of Q - X perpendicular to u, positive counter-
//           clockwise seen from the tip of u;
//   p_alpha the angle of Q in the plane once the twist is undone (Q turned
//           about the axis (B, u) by -p_tau): the signed angle from w to
//           that point minus B, positive counter-clockwise about n.
// Angles lie in [-pi, pi]. An angle against a null vector is pi/2: a
// degenerate triangle (C on the edge line, A on B) gives n = w = 0 and pi/2
// for both angles, without an error.
// Throws std::invalid_argument when a coordinate is not finite.
void MesurerAnglesPointCoin(const t_vect3& A, const t_vect3& B, const t_vect3& C, const t_vect3& X,
                            const t_vect3& Q, float& p_alpha, float& p_tau);

// The point at distance d from the corner B across the edge (B + d w),
// turned in the plane about n and twisted, in one of three conventions:
//   0: turned by -alpha, then twisted by tau about the in-plane direction
//      square to the turned offset;
//   2: turned by -alpha, then twisted by tau about the edge u;
//   any other (1): turned by +alpha, then twisted by tau about the edge.
// Rotations follow the right-hand rule. A degenerate triangle gives B.
t_vect3 DecalerPointCoin(const t_vect3& A, const t_vect3& B, const t_vect3& C, float d, float alpha, float tau,
                         int mode);
// Mode 0 placed, then measured at B: the angle and twist that mode 1 needs
// to put the point at the same place.
void DecalerEtMesurerCoin(const t_vect3& A, const t_vect3& B, const t_vect3& C, float d, float alpha, float tau,
                          float& p_alpha, float& p_tau);
// Mode 2 placed, then measured at B.
void DecalerEtMesurerCoinSurArete(const t_vect3& A, const t_vect3& B, const t_vect3& C, float d, float alpha,
                                  float tau, float& p_alpha, float& p_tau);
