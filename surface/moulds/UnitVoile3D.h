#pragma once
// The input of a Hermite surface: horizontal sail curves stacked from foot
// to head, each an ordered list of long-double points, an optional tangent
// curve per sail curve (its point 0 serves the curve's start, its point 1
// the curve's end), and a head point.
//
// Ownership: the set owns its curves and tangent curves; getCurve and
// getTangenteCurve hand out the stored curve itself, which stays valid
// until the curve is resampled or the set destroyed. A copy is deep.

#include "surface/moulds/UnitVect3Extended.h"

#include <memory>
#include <vector>

class t_voile3D {
 public:
  t_voile3D() = default;
  t_voile3D(const t_voile3D& p_source);
  t_voile3D& operator=(const t_voile3D&) = delete;

  int Count() const { return static_cast<int>(f_courbes.size()); }
  int nbTangentes() const { return static_cast<int>(f_liste_tangentes.size()); }
  // Appends a copy.
  void add3DCurve(const t_liste_vect3_extended& p_liste_point);
  void add3DTangenteListe(const t_liste_vect3_extended& p_liste_point);
  // The stored curve; std::out_of_range outside the list.
  t_liste_vect3_extended& getCurve(int p_index);
  const t_liste_vect3_extended& getCurve(int p_index) const;
  t_liste_vect3_extended& getTangenteCurve(int p_index);
  const t_liste_vect3_extended& getTangenteCurve(int p_index) const;

  const t_vect3_extended& point_tete() const { return f_point_tete; }
  void set_point_tete(const t_vect3_extended& p_point) { f_point_tete = p_point; }

  // Replaces the curve by p_nb_point points of the polar spline through its
  // (x, y) pairs in float, at evenly spaced spline parameters from 0 to 1,
  // all at the height of the curve's first point. The curve stays as it is
  // when the spline cannot be made or p_nb_point is below 2.
  void resampleCurve(int p_index_curve, int p_nb_point);
  void resampleAllCurves(int p_nb_point);
  // Keeps p_nb_point of the curve's C points: the first, every a-th with
  // a = (C - 2) / (p_nb_point - 2) truncated, the last. p_nb_point of 1 or
  // 2 keeps the first and the last; p_nb_point <= 0 or >= C changes nothing.
  void resampleCurve2(int p_index_curve, int p_nb_point);
  void resampleAllCurves2(int p_nb_point);

 private:
  std::vector<std::unique_ptr<t_liste_vect3_extended>> f_courbes;
  t_vect3_extended f_point_tete{};
  std::vector<std::unique_ptr<t_liste_vect3_extended>> f_liste_tangentes;
};
