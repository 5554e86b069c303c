#pragma once
// 4x4 transforms (t_mat44) and unit quaternions.
//
// A t_mat44 is row-major: first index the row, points are columns
// (x, y, z, 1), the translation is column 3. Angles are radians; 3D cross
// products and rotations about an axis are right-handed. Every result is in
// float; intermediates are long double, the inverse works in double.
//
// Elementary rotations used by the angle functions (rows of the 3x3 part):
//   Rx(a) = (1, 0, 0), (0, cos a, -sin a), (0, sin a, cos a)
//   Ry(b) = (cos b, 0, -sin b), (0, 1, 0), (sin b, 0, cos b)
//   Rz(c) = (cos c, -sin c, 0), (sin c, cos c, 0), (0, 0, 1)
// Ry turns x towards z: it is the rotation by -b about y in the right-handed
// sense that matriceRotationAxe follows.
//
// Quaternions are four floats in two component orders, as each function
// says: (w, x, y, z) or (x, y, z, w), w the scalar part.

#include "geometry/vectors/Kv_decla.h"

#include <array>
#include <stdexcept>

// inverserMat44 found no inverse (singular or non-finite transform).
class EMat44NonInversible : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Rx(angles.x) x Ry(angles.y) x Rz(angles.z) with `translation` in column 3.
t_mat44 matriceRotationEuler(const t_vect3& angles, const t_vect3& translation);
// Rx(angles.x) x Ry(angles.y) x Rz(angles.z), no translation.
t_mat44 matriceRotation3Angles(const t_vect3& angles);
// Rotation by `angle` about the axis through the origin; the axis must be of
// unit length (it is not normalised here).
t_mat44 matriceRotationAxe(const t_vect3& axe, float angle);
// Identity with column 3 = t.
t_mat44 matriceTranslation(const t_vect3& t);
// Columns 0, 1, 2 = B x C, C x A, A x B; column 3 = origine. For an
// orthonormal right-handed frame the columns are A, B and C themselves.
t_mat44 matriceRepere(const t_vect3& origine, const t_vect3& A, const t_vect3& B, const t_vect3& C);
// A x B.
t_mat44 produitMat44(const t_mat44& A, const t_mat44& B);

// (x', y', z') / w' with (x', y', z', w') = M (p, 1). Not checked: a point
// mapped to w' = 0 gives non-finite coordinates.
t_vect3 transformerPoint3d(const t_mat44& M, const t_vect3& p);
// The same for the point (p.x, p.y, 0, 1), giving x and y.
t_vect2 transformerPoint2d(const t_mat44& M, const t_vect2& p);

// Inverse of M, computed in double. When a diagonal element is below 1e-9 in
// magnitude (or the elimination without pivoting meets such a pivot, or
// gives non-finite values) the dense inverse with pivoting of t_matrice
// takes over. Throws EMat44NonInversible when that fails too, so a singular
// transform never comes back as a result.
t_mat44 inverserMat44(const t_mat44& M);

// Angles (a, b, c) such that matriceRotation3Angles(a, b, c) gives the
// rotation part of M; b in [-pi/2, pi/2]. Near gimbal lock (|cos b| <= 0.005)
// a is 0 and c carries the whole turn about the common axis.
t_vect3 anglesEulerDepuisMat44(const t_mat44& M);
// (M(0, 3), M(1, 3), M(2, 3)).
t_vect3 translationDeMat44(const t_mat44& M);

// mat33VersQuaternion of the 3x3 matrix whose columns are U, V and W.
// Result ordered (w, x, y, z).
std::array<float, 4> quaternionDepuisRepere(const t_vect3& U, const t_vect3& V, const t_vect3& W);
// Unit quaternion (w, x, y, z) of a rotation given as nine floats, row after
// row (element (r, c) at 3r + c).
std::array<float, 4> mat33VersQuaternion(const std::array<float, 9>& m);
// Rotation of the quaternion ordered (x, y, z, w); no translation.
t_mat44 quaternionVersMat44(const std::array<float, 4>& q);
// (x, y, z, sqrt(1 - x² - y² - z²)) for q ordered (x, y, z, w); q.w is
// ignored. A vector part longer than 1 gives w = 0 rather than NaN.
std::array<float, 4> completerQuaternion(const std::array<float, 4>& q);
// |a| when b >= 0, otherwise -|a|.
float signeDe(float a, float b);
