#pragma once
// Design parameters of cubic outline and section curves (t_courbe_cubik):
// resetting, copying, symmetrising and clamping them, and the derived values
// that the design variables publish (depth, position, entry and exit
// angles, twist, tangent lengths).
//
// Every operation takes the curve as its first argument and does nothing
// (gives 0) unless that curve is a t_courbe_cubik or derives from one.
// Parameters are written through the curve's setters, so the curve is
// invalidated.

#include "geometry/vectors/Kv_decla.h"

class t_courbe;

// Bounds of BornerCourbeCubik.
inline constexpr float kVaMinCourbe = -1.5f;
inline constexpr float kVaMaxCourbe = 1.5f;
inline constexpr float kPoMinCourbe = 0.05f;
inline constexpr float kPoMaxCourbe = 0.95f;
inline constexpr float kCMinCourbe = -5.0f;  // C1 and C2
inline constexpr float kCMaxCourbe = 5.0f;

// Va 0, Po 0.5, C1 0.75, C2 0.75, Tav 1, Tar 1, PoTar 1, PoTav 1 (the
// tangent factors 1, not the 1.2 of a new curve). The mode is kept.
void InitialiserCourbeCubik(t_courbe& p_courbe);

// Copies Va, Po, C1, C2, Tav, Tar, PoTar and PoTav (not the mode) when both
// curves are cubic.
void CopierParametresCourbeCubik(const t_courbe& p_source, t_courbe& p_cible);

// Po := 0.5, C2 := C1, Tar := Tav, PoTar := PoTav, then BornerCourbeCubik.
void SymetriserCourbeCubik(t_courbe& p_courbe);

// Clamps Va to [-1.5, 1.5], Po to [0.05, 0.95], C1 and C2 to [-5, 5]; a
// value that is not a number goes to the lower bound.
void BornerCourbeCubik(t_courbe& p_courbe);

// The edge-curve variable p_type of a cubic curve (Lc its chord length;
// p_absolu selects the dimensional values of types 0, 2, 3, 8 and 9):
//   0 Va (absolute Va Lc)          1 Po
//   2 C1 (absolute C1 Va Lc)       3 C2 (absolute C2 Va Lc)
//   4 entry angle, degrees: angleDegresParametres(mode, Tav, Va, Po, C1, PoTav)
//   5 exit angle, degrees: angleDegresParametres(mode, Tar, Va, 1 - Po, C2, PoTar)
//   6 twist, degrees (below)
//   7 twist of the curve minus twist of p_autreCourbe, degrees
//   8 front tangent length, by mode: 0 hypot(Po/6, Tav C1 Va/3);
//     2 hypot(PoTav Po/6, Tav C1 Va/3); 3 hypot(PoTav Po, Tav Va); else 0.
//     Absolute: Po and Va each times Lc.
//   9 back tangent length, the same with 1 - Po, C2, Tar and PoTar.
//   any other type: 0.
// The twist of a curve is measured by MesurerAnglesPointCoin on the
// triangle (p_courbeRef->Point1, p_point, p_courbeRef->Point2), whose edge
// runs from the reference's Point1 to p_point: the signed angle from the
// in-plane direction square to the edge, on the side of the reference's
// Point2, to the part of the curve's chord (Point1 to Point2) square to the
// edge, positive counter-clockwise seen from the edge's end. It is 0 where
// no twist can be measured: a triangle without area (p_point on the
// reference's Point1, or the reference's Point2 on the edge line) or a chord
// with no part square to the edge (a chord of zero length included); type 7
// is then 0 as well.
// p_courbeRef (types 6 and 7) and p_autreCourbe (type 7) may be null for
// the other types; a null one where it is needed throws
// std::invalid_argument, as does a p_point that is not finite.
float ValeurVariableCourbe(int p_type, const t_courbe& p_courbe, const t_courbe* p_courbeRef, bool p_absolu,
                           const t_vect3& p_point, const t_courbe* p_autreCourbe);
