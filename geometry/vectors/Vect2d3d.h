#pragma once
// Companion 2D / 3D vector helpers, with their own zero test (estNul, 1e-30).
//
// Same conventions as geometry/vectors/VectorMath.h: y up, angles in radians and
// positive counter-clockwise, cross(a, b) = a.x*b.y - a.y*b.x, right-handed 3D
// cross product. Where a name here duplicates one of VectorMath.h it gives the
// same result; arcTangente2 and angleOrienteVecteurs2d differ from
// angleVecteurs2d in their range [-pi, pi) and their zero test.

#include "geometry/vectors/Kv_decla.h"

// abs(x) < 1e-30.
bool estNul(long double x);

// Angle of (x, y) in [-pi, pi): 0 when both are null (estNul), +-pi/2 when
// only x is; the negative x axis gives -pi.
float arcTangente2(float x, float y);
// arcTangente2(a.b, cross(a, b)): signed angle from a to b.
float angleOrienteVecteurs2d(const t_vect2& a, const t_vect2& b);

t_vect2 vecteur2d(const t_vect2& A, const t_vect2& B);             // B - A
t_vect3 vecteur3d(const t_vect3& A, const t_vect3& B);             // B - A
t_vect2 soustraireVecteurs2d(const t_vect2& a, const t_vect2& b);  // a - b
t_vect3 soustraireVecteurs3d(const t_vect3& a, const t_vect3& b);  // a - b
t_vect2 milieuSegment2d(const t_vect2& a, const t_vect2& b);
t_vect3 milieuSegment3d(const t_vect3& a, const t_vect3& b);
float produitScalaireVecteurs2d(const t_vect2& a, const t_vect2& b);
float produitScalaireVecteurs3d(const t_vect3& a, const t_vect3& b);
t_vect3 produitVectorielVecteurs3d(const t_vect3& a, const t_vect3& b);  // a x b
// cross(a, b) rounded to float.
float determinant2d(const t_vect2& a, const t_vect2& b);
// cross(a, b) unrounded.
long double determinant2dEtendu(const t_vect2& a, const t_vect2& b);
float normeVecteur2d(const t_vect2& v);
float normeVecteur3d(const t_vect3& v);
float normeCarreVecteur2d(const t_vect2& v);
float normeCarreVecteur3d(const t_vect3& v);
// v / |v|; a null vector is returned unchanged.
t_vect2 normerVecteur2d(const t_vect2& v);
float distancePoints2d(const t_vect2& a, const t_vect2& b);
// Squared distance; the coordinate differences are rounded to float first.
float distanceCarreePoints2d(const t_vect2& a, const t_vect2& b);
