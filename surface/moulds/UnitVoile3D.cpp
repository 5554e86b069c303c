/*
 * Stores a set of 3D curves and a separate set of tangent lists, and reduces or respaces the
 * curves' points. Lists are copied on the way in and handed out by reference, so edits through a
 * getter change the stored curve. Resampling builds a new list and then replaces the old one,
 * leaving the tangent lists as they were.
 */
#include "surface/moulds/UnitVoile3D.h"

#include "geometry/splines/UnitSpline.h"

#include <cmath>

namespace {

// The constness covers the vector, not the lists it points to, which lets the const and non-const
// getters share this check.
template <class T>
T& element(const std::vector<std::unique_ptr<T>>& p_liste, int p_index) {
  if (p_index < 0 || p_index >= static_cast<int>(p_liste.size())) {
    kv_detail::erreurIndice(p_index, static_cast<int>(p_liste.size()));
  }
  return *p_liste[static_cast<std::size_t>(p_index)];
}

// Owning pointers cannot be copied, so each list is duplicated. No entry may be null; the add
// methods guarantee that by always storing a new list.
std::vector<std::unique_ptr<t_liste_vect3_extended>> copier(
    const std::vector<std::unique_ptr<t_liste_vect3_extended>>& p_source) {
  std::vector<std::unique_ptr<t_liste_vect3_extended>> copie;
  copie.reserve(p_source.size());
  for (const auto& c : p_source) copie.push_back(std::make_unique<t_liste_vect3_extended>(*c));
  return copie;
}

}  // namespace

t_voile3D::t_voile3D(const t_voile3D& p_source)
    : f_courbes(copier(p_source.f_courbes)),
      f_point_tete(p_source.f_point_tete),
      f_liste_tangentes(copier(p_source.f_liste_tangentes)) {}

void t_voile3D::add3DCurve(const t_liste_vect3_extended& p_liste_point) {
  f_courbes.push_back(std::make_unique<t_liste_vect3_extended>(p_liste_point));
}

void t_voile3D::add3DTangenteListe(const t_liste_vect3_extended& p_liste_point) {
  f_liste_tangentes.push_back(std::make_unique<t_liste_vect3_extended>(p_liste_point));
}

t_liste_vect3_extended& t_voile3D::getCurve(int p_index) { return element(f_courbes, p_index); }
const t_liste_vect3_extended& t_voile3D::getCurve(int p_index) const { return element(f_courbes, p_index); }
t_liste_vect3_extended& t_voile3D::getTangenteCurve(int p_index) { return element(f_liste_tangentes, p_index); }
const t_liste_vect3_extended& t_voile3D::getTangenteCurve(int p_index) const {
  return element(f_liste_tangentes, p_index);
}

// Fits a spline through x and y only and reads it at even parameter steps. An unusable spline
// leaves the curve as it was.
void t_voile3D::resampleCurve(int p_index_curve, int p_nb_point) {
  t_liste_vect3_extended& courbe = getCurve(p_index_curve);
  // One point has no parameter step (0 / 0).
  if (p_nb_point < 2 || courbe.Count() == 0) return;
  t_liste_vect2 plan;
  for (const t_vect3_extended& P : courbe) plan.Ajouter({static_cast<float>(P.x), static_cast<float>(P.y)});
  T_Spolaire spline;
  spline.RemplirAvec(plan);
  if (!spline.EstOk()) return;
  // Every new point takes the first point's height, so the result is flat even if the curve was
  // not.
  const long double z0 = static_cast<float>(courbe.GET_element(0).z);
  t_liste_vect3_extended nouvelle;
  for (int k = 0; k < p_nb_point; ++k) {
    // For 5 points the parameter is 0, 0.25, 0.5, 0.75 and 1, so both ends are included.
    const t_vect2 p = spline.Point_a(static_cast<float>(k) / static_cast<float>(p_nb_point - 1));
    nouvelle.ajouter({p.x, p.y, z0});
  }
  courbe = std::move(nouvelle);
}

void t_voile3D::resampleAllCurves(int p_nb_point) {
  for (int k = 0; k < Count(); ++k) resampleCurve(k, p_nb_point);
}

// Thins the curve by picking existing points, without interpolation, so their heights survive.
// Asking for as many points as there are, or more, changes nothing.
void t_voile3D::resampleCurve2(int p_index_curve, int p_nb_point) {
  t_liste_vect3_extended& courbe = getCurve(p_index_curve);
  const int C = courbe.Count();
  if (p_nb_point <= 0 || p_nb_point >= C) return;
  t_liste_vect3_extended nouvelle;
  nouvelle.ajouter(courbe.GET_element(0));
  if (p_nb_point > 2) {
    // With 10 points reduced to 5, a is trunc(8 / 3) = 2 and the indices kept are 0, 2, 4, 6, 9.
    // Rounding down keeps the last inner index at C - 2 or less, so the end point is not picked
    // twice.
    const auto a = static_cast<int>(std::trunc(static_cast<long double>(C - 2) / (p_nb_point - 2)));
    for (int k = 1; k <= p_nb_point - 2; ++k) nouvelle.ajouter(courbe.GET_element(k * a));
  }
  nouvelle.ajouter(courbe.GET_element(C - 1));
  courbe = std::move(nouvelle);
}

void t_voile3D::resampleAllCurves2(int p_nb_point) {
  for (int k = 0; k < Count(); ++k) resampleCurve2(k, p_nb_point);
}
