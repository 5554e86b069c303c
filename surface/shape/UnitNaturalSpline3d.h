#pragma once
// Natural cubic spline through 3D points, a member of the curve family.
//
// The curve passes through the knots a_0 .. a_n in order at the parameters
// t_k = k / n: t runs from 0 at the first point to 1 at the last whatever
// the distances between points (no arc-length parametrisation). Segment i
// (t_i <= t < t_i+1) is a_i + B_i u + C_i u^2 + D_i u^3 with u = t - t_i;
// each coordinate is solved by the one natural-spline solve of the plane
// spline (UnitNaturalSpline2d.h), so both give the same curve for the same
// points. Single precision, the model's coordinates.
//
// Of the family's operations only Point_a is its own; the base ones built
// on it (chord, polygons, Point_a_pos) work once the spline is filled, and
// the rest stay abstract: the spline is filled, then evaluated, never
// written nor edited. Its base end points stay (0, 0, 0) and (1, 0, 0).
// Not copyable.

#include "geometry/vectors/Kv_decla.h"
#include "geometry/curves/kv_Courbe.h"

#include <cstdint>
#include <optional>

// End conditions of a natural 3D spline.
enum class BoundaryNaturalSplineType : std::uint8_t {
  BT_FREE = 0,     // zero second derivative at both ends
  BT_CLAMPED = 1,  // dP/dt is a_1 - a_0 at the start and a_n - a_n-1 at the end
  BT_CLOSED = 2,   // no equations exist for it: refused at construction
};

class T_NaturalSpline3d : public t_courbe {
 public:
  // create: no lists, EstOk false. BT_CLOSED throws std::invalid_argument:
  // it would leave Point_a nothing to evaluate.
  explicit T_NaturalSpline3d(BoundaryNaturalSplineType eType);
  T_NaturalSpline3d(const T_NaturalSpline3d&) = delete;
  ~T_NaturalSpline3d() override;

  // Fits the spline to the points (the list is copied); every list of the
  // previous fit is released first and the curve's caches are dropped. No
  // points: no lists at all, EstOk false. One point: that point at t = 0.
  // Points whose solve is not finite keep their knots without coefficients
  // and EstOk false.
  void RemplirAvec(const t_liste_vect3& p_listePoints);
  // The same from plane points, (x, y) becoming (x, y, 0).
  void RemplirAvec(const t_liste_vect2& p_listePoints);
  // A fit happened and gave a usable curve.
  bool EstOk() const { return f_isOk; }
  BoundaryNaturalSplineType boundaryType() const { return f_boundaryType; }

  // (0, 0, 0) without knots; a_0 for one knot; for two, the line
  // a_0 + t (a_1 - a_0) with t not limited. Otherwise t <= 0 gives a_0
  // exactly and t >= 1 (or a t that is not a number) the last segment at
  // its end; without coefficients (refused fit) the polyline of the knots.
  t_vect3 Point_a(float p_t) const override;

  // The fitted lists, for inspection; empty when absent.
  int nbNoeuds() const { return m_akA ? m_akA->Count() : 0; }
  int nbSegments() const { return m_iSegments; }
  // Coefficient i of B, C or D; std::out_of_range outside the list or when
  // it is absent.
  t_vect3 B(int i) const;
  t_vect3 C(int i) const;
  t_vect3 D(int i) const;

 private:
  void viderListes();
  void remplir(t_liste_vect3 p_points);

  BoundaryNaturalSplineType f_boundaryType;
  bool f_isOk = false;
  std::optional<t_liste_vect3> m_akA;  // knots, n + 1
  std::optional<t_liste_vect3> m_akB;  // n
  std::optional<t_liste_vect3> m_akC;  // n + 1
  std::optional<t_liste_vect3> m_akD;  // n
  int m_iSegments = 0;
  std::optional<t_liste_reels> m_afTime;  // t_k
  // Never filled: every fit leaves them absent.
  std::optional<t_liste_reels> m_afLength;
  std::optional<t_liste_reels> m_afAccumLength;
  float m_fTMin = 0.0f;
  float m_fTMax = 0.0f;
};
