#pragma once
// Natural cubic spline in the plane, the second implementation of t_Spline.
//
// The curve passes through the fitted points A_0 .. A_m in order. Its
// parameter runs uniformly: point k sits at t_k = k / m, so t goes from 0 at
// the first point to 1 at the last whatever the distances between points.
// On segment i (t_i <= t < t_i+1) the curve is
//   P(t) = A_i + B_i u + C_i u^2 + D_i u^3,  u = t - t_i,
// x and y being two independent cubic splines over the same parameter; the
// coefficients come from one tridiagonal solve per fit. Coordinates are
// floats, x to the right, y up.
//
// Validity: EstOk is true when the last fit gave a usable curve through at
// least two points. It is false before the first fit, after vider, for fewer
// than two points, for closed ends (no coefficients: see BT2_CLOSED), and for
// a fit whose coefficients are not finite (points that are not finite or so
// large that the solve overflows). A spline that EstOk refuses still
// evaluates to a defined point (see Point_a) but the base measures report
// failure.
//
// Copying copies the points, the parameters and the coefficients (about
// 4 t_vect2 and one float per point); evaluations cost a binary search over
// the parameters and one cubic. Nothing is cached, so concurrent reads are
// safe.

#include "geometry/vectors/Kv_decla.h"
#include "geometry/splines/UnitSpline.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// End conditions of the one natural-spline solve.
enum class t_boutsSplineNaturelle {
  libres,     // zero second derivative at both ends
  encastres,  // end tangents a_1 - a_0 and a_n - a_n-1 per unit of parameter
};

// Coefficients of one coordinate of a natural cubic spline: segment i is
// a_i + B_i u + C_i u^2 + D_i u^3, u = t - t_i; B and D have n entries,
// C has n + 1 (C_n is the end value the last segment uses).
struct t_coefsSplineNaturelle {
  std::vector<float> B;
  std::vector<float> C;
  std::vector<float> D;
};

// The tridiagonal solve that the plane and the space natural splines share,
// for one coordinate a over the knots t (at least two, strictly increasing;
// a has as many values). Every stored quantity is rounded to single
// precision at the step where the spline always rounded it, so that a
// coordinate gives the same coefficients whichever spline it belongs to.
// Empty when a step is not positive, a pivot vanishes or a coefficient is
// not finite (points that are not finite, or so large that the solve
// overflows).
std::optional<t_coefsSplineNaturelle> resoudreSplineNaturelle(const std::vector<float>& t,
                                                               const std::vector<float>& a,
                                                               t_boutsSplineNaturelle p_bouts);
// The knots k / (nbPoints - 1) as singles, divided in extended precision; a
// single point sits at 0 (0 / 0 has no value). Empty for no point.
std::vector<float> parametresSplineNaturelle(int nbPoints);

// End conditions of a natural 2D spline.
enum class BoundaryNaturalSplineType2 : std::uint8_t {
  BT2_FREE,     // zero second derivative at both ends
  BT2_CLAMPED,  // end tangents A_1 - A_0 and A_m - A_m-1 per unit of parameter
  BT2_CLOSED,   // not settled: no coefficients are computed and EstOk is false
};

class T_NaturalSpline2d : public t_Spline {
 public:
  // create: no lists, EstOk false.
  explicit T_NaturalSpline2d(BoundaryNaturalSplineType2 eType);
  // copie
  T_NaturalSpline2d(const T_NaturalSpline2d&) = default;
  T_NaturalSpline2d(T_NaturalSpline2d&&) noexcept = default;
  // Same as TransfererFrom.
  T_NaturalSpline2d& operator=(const T_NaturalSpline2d& p_source);
  T_NaturalSpline2d& operator=(T_NaturalSpline2d&&) noexcept = default;
  ~T_NaturalSpline2d() override = default;

  // GetLc is the base's: distance between the first and last fitted points.
  bool EstOk() const override;
  // Fits the spline to the points (the list is copied). No points: vider,
  // and EstOk becomes false. One point: that point at parameter 0, no
  // coefficients, EstOk false. Closed ends: points and parameters only,
  // EstOk false.
  void RemplirAvec(const t_liste_vect2& p_listePoints) override;
  // (0, 0) without points; the point itself for one point. Otherwise t is
  // clamped to 0..1: t <= 0 gives the first point, t >= 1 (or a t that is
  // not a number) the last point, t_k point k, all exactly. Without
  // coefficients (closed ends, a refused fit) the curve is the polyline of
  // the fitted points at the same parameters.
  t_vect2 Point_a(float p_t) const override;
  // Empties every list that exists; the lists stay (nbPoles gives 0) and
  // EstOk becomes false.
  void vider() override;
  // Fitted point idPoint; (0, 0) when there is no point list. Throws
  // std::out_of_range outside the points.
  t_vect2 ListePoints(int idPoint) const override;
  // Number of fitted points; -1 when there is no point list (before the
  // first fit).
  int nbPoles() const override;
  std::unique_ptr<t_Spline> GetCopie() const override;
  // Distance of Point_a(p_t) from the chord (first to last fitted point) in
  // chord lengths, positive on the left of the chord's direction. 0 with
  // fewer than two points or a chord of no length.
  float Creux_a_t(float p_t) const override;
  // From another T_NaturalSpline2d: copies its whole state, the boundary
  // type included. A spline of another class is ignored.
  void TransfererFrom(const t_Spline& p_source) override;

 private:
  bool coefficientsPresents() const;

  BoundaryNaturalSplineType2 f_boundaryType;
  // The last fit gave a usable curve; vider leaves it as it is.
  bool f_isOk = false;
  std::optional<t_liste_vect2> m_akA;  // fitted points, m + 1
  std::optional<t_liste_vect2> m_akB;  // m
  std::optional<t_liste_vect2> m_akC;  // m + 1
  std::optional<t_liste_vect2> m_akD;  // m
  int m_iSegments = 0;
  std::optional<t_liste_reels> m_afTime;  // t_k, one per fitted point
  // Never filled: a fit sets them to none; copied by TransfererFrom.
  std::optional<t_liste_reels> m_afLength;
  std::optional<t_liste_reels> m_afAccumLength;
  float m_fTMin = 0.0f;
  float m_fTMax = 0.0f;
};
