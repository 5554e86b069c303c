#pragma once
// Contact tests of the polygon offset engine.
//
// An offset (margin) path is the path of the centre of a circle of radius r
// rolling along a polyline on one side: parallel to each segment at distance
// r, and on an arc of radius r about each convex corner point. Where the
// polyline comes back near itself, the rolling circle touches another segment
// before the end of the current segment or arc, and the offset must be cut
// there. The routines below find where that first touch happens; the margin
// builders of t_polygone_2d walk the polyline and ask them about each other
// segment.
//
// Conventions (those of geometry/vectors/VectorMath.h): x to the right, y up, angles
// in radians, positive counter-clockwise. "Abscissa along a segment P0 -> P1"
// is a signed distance from P0 in the direction u = unit(P1 - P0). Lengths
// are in the polyline's own units; the fixed tolerances below (1e-5 for
// coincident points, 0.001 for the distance tests of the corner routine) are
// in those units too.
//
// Stateless: no routine keeps anything between calls nor allocates.
//
// Failures:
// - a radius that is not positive and finite, or a coordinate, start angle or
//   start abscissa that is not finite, is the caller's fault: each routine
//   throws std::invalid_argument, outputs untouched. (A zero margin has no
//   rolling circle; the caller treats it before asking.)
// - degenerate geometry (a segment of the rolling path shorter than 1e-5 on
//   both axes, a touched segment reduced to a point) gives a defined answer,
//   stated under each routine; a contact whose values cannot be computed in
//   floats is reported as no contact. No routine reports success with a NaN
//   or infinite output.

#include "geometry/segments/BoiteSegment.h"
#include "geometry/vectors/Kv_decla.h"

#include <array>

// Direction angle of v, in [0, 2 pi): arccos(v.x) when v.y >= 0, 2 pi -
// arcsin(-v.y) when v.y < 0 <= v.x, pi + arcsin(-v.y) when both are
// negative. v should be a unit vector; any other non-null vector is
// normalised first (no NaN from arccos of a value past 1), and the null
// vector gives 0. A value that rounds to 2 pi in float comes back as 0.
// Throws std::invalid_argument for a non-finite coordinate.
float angleDirection2d(const t_vect2& p_v);

// The arc round a corner against a segment.
//
// The corner is p_coin = (P0, P1, P2); the centre of the circle turns about
// P1 on the arc of radius p_rayon from the end of the offset of P0 -> P1,
// C1 = P1 + r * perpendiculaire2d(unit(P1 - P0), not p_cote), to the start of
// the offset of P1 -> P2. With p_cote set the offset lies on the right of the
// polyline and the centre turns counter-clockwise (a convex corner turns
// left); with p_cote clear it lies on the left and turns clockwise. The arc
// is the turn, in that sense, from the incoming direction (shifted onwards by
// |p_angleDepart| when the walk resumes partway round) to the outgoing one:
// a corner that turns the other way gives an arc of more than half a turn, so
// callers ask about convex corners.
//
// Returns true when the circle first touches the segment p_segment = (A, B)
// somewhere on that arc; then:
// - pv_angleCoin = the signed angle from the start radius C1 - P1 (of the
//   whole arc, whatever p_angleDepart) to the contact radius, negated: < 0
//   for a counter-clockwise arc. Range [-pi, pi).
// - contact with the interior of AB: pv_distance = the abscissa along A -> B
//   of the touching point, pv_angleFin = 0;
// - contact with the end point A: pv_distance = 0, pv_angleFin = the angle
//   from perpendiculaire2d(B - A, p_cote) to unit(Q - A), Q the contact
//   centre. The end point B is not tried: in a chain of segments it is the
//   first point of the next one.
// Returns false, pv_angleCoin and pv_angleFin untouched, when:
// - AB does not come within 2r of P1 (segmentProcheDuPoint2d, margin 0.001);
// - the circle at C1 already overlaps AB (within r, margin 0.001):
//   pv_intrusion is then set;
// - no contact lies on the arc;
// - P0 and P1, or P1 and P2, coincide within 1e-5 (no arc).
// pv_intrusion and pv_distance are always set (false and 0 unless stated).
// A segment whose ends coincide within 1e-5 is touched as the point A. An end
// point A at P1 itself is not tried (the circle passes through it all round).
bool contactCercleCoinSegment(const std::array<t_vect2, 3>& p_coin, const std::array<t_vect2, 2>& p_segment,
                              bool p_cote, float p_angleDepart, float p_rayon, float& pv_angleCoin,
                              float& pv_angleFin, float& pv_distance, bool& pv_intrusion);

// The straight run along a segment against another segment (sharp margins).
//
// The centre runs along the offset of S1 = p_segment1 = (P0, P1), the line
// P0 + r n + a u with n = unit(perpendiculaire2d(u, p_cote)) (the offset on
// the left when p_cote is set), from abscissa a = p_debut to the end of S1.
// Returns true when the circle first touches S2 = p_segment2 = (A, B) there;
// pv_abscisse1 is then the abscissa a of the contact centre along S1 and
// pv_abscisse2 the abscissa along A -> B of the foot of that centre on the
// line AB (the value the walk carries to S2).
// The contact is with the line AB; with p_correctionFin, when the line's
// touching point falls outside [A, B], it is with the end point nearest it.
// A parallel S2 (directions equal or opposite within 1e-5) is touched first
// at the end met first along u.
// Returns false when:
// - S2 does not cross the band swept by the circle from p_debut to r past P1;
// - S2 starts or ends at P1 (within 1e-5) and turns away from the offset side;
// - S1 or S2 is shorter than 1e-5 on both axes;
// - the contact abscissa is below 0, below p_debut or past the length of S1:
//   pv_horsLimites is then set and pv_abscisse1 holds that abscissa (a
//   circle that already overlaps S2 at the start gives an abscissa below
//   p_debut).
// pv_horsLimites is always written; pv_abscisse2 only on success.
bool contactCercleSegmentSegment(const std::array<t_vect2, 2>& p_segment1, const std::array<t_vect2, 2>& p_segment2,
                                 float p_debut, float p_rayon, bool p_cote, bool p_correctionFin,
                                 float& pv_abscisse1, float& pv_abscisse2, bool& pv_horsLimites);

// Kinds of contact of contactCercleSegmentSegmentV2.
inline constexpr int kContactAucun = 0;         // no contact
inline constexpr int kContactInterieur = 1;     // the interior of S2
inline constexpr int kContactDebutSegment = 2;  // the first point of S2
inline constexpr int kContactFinSegment = 3;    // the last point of S2 (the walk resumes after S2)

// The straight run along a segment against another segment (rounded
// margins).
//
// The centre runs along P0 + n + a u, n = p_rayon * perpendiculaire2d(u,
// p_cote), from a = p_debut to the end of S1 = p_segment1 = (P0, P1). S2 =
// p_segment2 = (M0, M1). Returns true when the circle touches S2 before the
// end of S1 (strictly); outputs, always written:
// - pv_parcours: abscissa of the first contact centre, measured from P0's
//   offset point (abscissa 0 of S1, not p_debut); the length of S1 when
//   there is no contact;
// - pv_position: abscissa along M0 -> M1 of the touching point (0 for M0,
//   |M1 - M0| for M1), 0 without contact;
// - pv_typeContact: one of the kContact* values above.
// Of contacts at the same abscissa the first tried wins: M0, M1, the interior
// on the left of S2, on its right. An S1 shorter than 1e-5 on both axes gives
// no contact (length 0); a point-like S2 is touched at M0.
bool contactCercleSegmentSegmentV2(const std::array<t_vect2, 2>& p_segment1,
                                   const std::array<t_vect2, 2>& p_segment2, float p_debut, float p_rayon,
                                   bool p_cote, float& pv_parcours, float& pv_position, int& pv_typeContact);

// ---------------------------------------------------------------------------
// Quick rejections
//
// A walk asks a contact test about many segments, nearly all of which the
// circle never comes near. The paths below are prepared once per run or
// per corner; peutToucher answers false only where the contact test would
// find no contact, because the segment lies farther than the radius from
// every centre of the path (with a slack for the rounding of the tests).
// A walk that skips the test for those segments gets the same result. The
// box comes first, then the distance.

// The slack for contact tests of radius r among coordinates up to
// `echelle` in magnitude: well above their rounding.
float jeuContact(float p_rayon, float p_echelle);

// The square of the distance between the segments AB and CD, in double; 0
// when they cross.
double distanceSegmentsCarre(const t_vect2& a, const t_vect2& b, const t_vect2& c, const t_vect2& d);

// The centre of the circle running straight from D to F.
class t_trajetDroit {
 public:
  t_trajetDroit(const t_vect2& p_D, const t_vect2& p_F, float p_rayon, float p_jeu);
  // The centres' box grown by the radius and the slack.
  const t_boite2d& boite() const { return boite_; }
  // False when AB lies farther than the radius (and the slack) from [D, F].
  bool peutToucher(const t_vect2& A, const t_vect2& B) const;

 private:
  t_vect2 D_;
  t_vect2 F_;
  double portee_;
  t_boite2d boite_;
};

// The centre turning on the circle of radius r about P, from C1 to C2,
// counter-clockwise when p_trigo, clockwise otherwise (a whole turn when C1
// and C2 coincide is not meant: the arc is then empty). The arc lies within
// its sagitta of its chord; an arc of more than half a turn is taken as two
// halves. Within half a turn, a segment behind both lines through P across
// the radii to C1 and C2 lies farther than r from every centre. The turn is
// worked out once, here.
class t_trajetArc {
 public:
  t_trajetArc(const t_vect2& p_P, const t_vect2& p_C1, const t_vect2& p_C2, bool p_trigo, float p_rayon,
              float p_jeu);
  const t_boite2d& boite() const { return boite_; }
  bool peutToucher(const t_vect2& A, const t_vect2& B) const;

 private:
  std::array<t_vect2, 3> cordes_{};  // the chords' ends, in order
  int nbPoints_ = 0;
  bool demi_ = false;  // within half a turn: the two radii bound the centres' side
  double px_ = 0.0, py_ = 0.0;
  double n1x_ = 0.0, n1y_ = 0.0, n2x_ = 0.0, n2y_ = 0.0;  // unit radii to C1 and C2
  double jeu_ = 0.0;
  double portee_ = 0.0;          // radius + sagitta + slack
  t_boite2d boite_;
};
