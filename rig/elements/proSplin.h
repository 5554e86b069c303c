#pragma once
// The profile spline: a sail-like section between two points of space,
// two quadratic Bezier arcs that meet level at the deepest point. Camber,
// draft position and the entry and exit fullness are in percent of the
// chord. The contour of the catenoid membrane is made of these.

#include "geometry/vectors/Kv_decla.h"

#include <array>
#include <string>

class t_proSpline {
 public:
  // Stores the arguments and derives the control points and angles. A draft
  // position outside (0, 100), a chord length of 0 or a value that is not
  // finite gives a straight profile (no depth anywhere).
  void Init(const std::string& p_Name, float p_lc, float p_va, float p_po, float p_Cav, float p_Car,
            const t_vect3& p_p1, const t_vect3& p_p2, const t_vect3& p_vectDir, TColor p_color);
  // The profile point at curve parameter t in length units: x along the
  // chord from 0 to lc, y the depth.
  void EquaParam(float t, t_vect2& P) const;
  // The depth in chord units at the chord fraction t; 0 at both ends.
  float Ordo(float t) const;
  // P1 + t (P2 - P1) + Ordo(t) vectdir.
  void support(float t, t_vect3& point) const;
  // Length of the polyline through EquaParam(i / 20), i = 0 to 20.
  float Ldev() const;

  // Control point k (0 to 4) in chord units.
  t_vect2 Q(int k) const { return {Psup[2 * k], Psup[2 * k + 1]}; }
  bool droit() const { return f_droit; }

  float lc = 0.0f;
  float va = 0.0f;
  float po = 0.0f;
  float Cav = 0.0f;
  float Car = 0.0f;
  float Tav = 0.0f;
  float Tar = 0.0f;
  std::array<float, 10> Psup{};
  t_vect3 P1;
  t_vect3 P2;
  t_vect3 vectdir;
  TColor ProColor = 0;
  std::string Name;

 private:
  bool f_droit = true;  // no defined depth: the chord itself
};
