#pragma once
// Free vector-geometry functions on t_vect2 / t_vect3.
//
// Conventions: x to the right, y up. Angles in radians, positive
// counter-clockwise; a +90 degree turn maps (x, y) to (-y, x). The 2D cross
// product is a.x*b.y - a.y*b.x; 3D cross products and rotations about an axis
// are right-handed. A signed distance from a directed line is positive on its
// right.
//
// Arithmetic runs in long double and is rounded to float where a value is
// returned. "unit(v)" below means v divided by its length, a null vector
// staying null. No function keeps state or allocates.
//
// Degenerate input never yields NaN as a valid result: each function says
// what it returns instead (or reports failure through its bool / optional).

#include "geometry/vectors/Kv_decla.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <optional>
#include <span>

// The extended precision that intermediates run in; results are rounded to
// float on return.
using ext = long double;

// Geometric tolerance shared by the geometry subsystem.
inline constexpr float toleranceGeometrique = 1e-5f;

// Pi in the precision of the computation that takes it: Single, double and
// extended.
inline constexpr float kPi = std::numbers::pi_v<float>;
inline constexpr double kPiDouble = std::numbers::pi;
inline constexpr long double kPiEtendu = std::numbers::pi_v<long double>;
// Degrees in a radian.
inline constexpr double kRadEnDeg = 57.29577951308232;

// ---------------------------------------------------------------------------
// Scalar helpers

// The integer nearest x when within 1e-10 of it, else x truncated toward zero.
// Throws std::domain_error for NaN or a value outside the 64-bit range.
std::int64_t troncatureTolerante(double x);
float cosHyperbolique(float x);
// ln(x + sqrt(x*x - 1)) for x > 1, else 0.
float argCosHyperbolique(float x);
// base^exponent for base > 0, else 0.
float puissanceReelle(float base, float exponent);
float maxReel(float a, float b);
float maximumReel(float a, float b);
float minimumReel(float a, float b);
float max4Reels(float a, float b, float c, float d);
std::int32_t minEntier(std::int32_t a, std::int32_t b);
std::int32_t maxEntier(std::int32_t a, std::int32_t b);
// +1 when x >= 0, else -1.
int signeReel(float x);
// abs(b - a) < toleranceGeometrique.
bool reelsEgaux(float a, float b);
// Roots of A*x^2 + B*x + C, x1 <= x2 when A > 0. False (outputs untouched)
// when there is no real root or when A = 0 (no finite pair of roots).
bool racinesTrinome(float A, float B, float C, float& x1, float& x2);
// Height on `base` of the triangle with sides a, b, c (Heron). Sides that form
// no triangle count as a flat one (height 0); a zero base gives 0.
float hauteurTriangle(float a, float b, float c, float base);
// Same triangle with sides base, b, c: the height on the base, the foot (length
// of side b projected on the base) and rest = base - foot. A zero base gives
// all three 0.
void hauteurEtPiedTriangle(float base, float b, float c, float& height, float& foot, float& rest);
// The other leg of a right triangle: sqrt(hyp^2 - leg^2), 0 when hyp <= leg.
float cathete(float leg, float hypotenuse);
// abs(x - cx) < h and abs(y - cy) < h.
bool pointDansCarre(float x, float y, float cx, float cy, float h);
void echangerEntiers(std::int32_t& a, std::int32_t& b);
void echangerVect2(t_vect2& a, t_vect2& b);
void echangerVect3(t_vect3& a, t_vect3& b);

// ---------------------------------------------------------------------------
// Operators: one float operation per coordinate. Each gives exactly what the
// matching function gives (somme2d and multScalaire2d below, a - b as
// soustraireVecteurs2d of Vect2d3d.h or difference2d(b, a), and the 3D
// forms): the sum, difference or product of two floats is exact in long
// double, so both round once.

constexpr t_vect2 operator+(const t_vect2& a, const t_vect2& b) { return {a.x + b.x, a.y + b.y}; }
constexpr t_vect2 operator-(const t_vect2& a, const t_vect2& b) { return {a.x - b.x, a.y - b.y}; }
constexpr t_vect2 operator-(const t_vect2& v) { return {-v.x, -v.y}; }
constexpr t_vect2 operator*(const t_vect2& v, float k) { return {v.x * k, v.y * k}; }
constexpr t_vect2 operator*(float k, const t_vect2& v) { return {k * v.x, k * v.y}; }

constexpr t_vect3 operator+(const t_vect3& a, const t_vect3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr t_vect3 operator-(const t_vect3& a, const t_vect3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr t_vect3 operator-(const t_vect3& v) { return {-v.x, -v.y, -v.z}; }
constexpr t_vect3 operator*(const t_vect3& v, float k) { return {v.x * k, v.y * k, v.z * k}; }
constexpr t_vect3 operator*(float k, const t_vect3& v) { return {k * v.x, k * v.y, k * v.z}; }

// ---------------------------------------------------------------------------
// 2D arithmetic and lengths

t_vect2 difference2d(const t_vect2& a, const t_vect2& b);  // b - a
t_vect2 somme2d(const t_vect2& a, const t_vect2& b);
t_vect2 additionVect2(const t_vect2& a, const t_vect2& b);  // = somme2d
void ajouterVect2(t_vect2& a, const t_vect2& b);           // a += b
t_vect2 multScalaire2d(const t_vect2& v, float k);
t_vect2 multiplicationVect2(const t_vect2& v, float k);     // = multScalaire2d
// v * k with each product in double, rounded once to float: not v * float(k).
inline t_vect2 multDouble2d(const t_vect2& v, double k) {
  return {static_cast<float>(v.x * k), static_cast<float>(v.y * k)};
}
// v / k. Throws std::domain_error when k is 0.
t_vect2 divScalaire2d(const t_vect2& v, float k);
t_vect2 milieu2d(const t_vect2& a, const t_vect2& b);
float produitScalaire2d(const t_vect2& a, const t_vect2& b);
float produitVectoriel2d(const t_vect2& a, const t_vect2& b);  // cross(a, b)
// The way along u, then along v, keeps to one line (within a millionth of
// a radian): turning straight back (the tip of a spike), or running
// straight on. In double, as outlines are judged where they meet themselves.
inline bool demiTour2d(double ux, double uy, double vx, double vy) {
  return ux * vx + uy * vy < 0 && std::fabs(ux * vy - uy * vx) < 1e-6 * std::hypot(ux, uy) * std::hypot(vx, vy);
}
inline bool toutDroit2d(double ux, double uy, double vx, double vy) {
  return ux * vx + uy * vy > 0 && std::fabs(ux * vy - uy * vx) < 1e-6 * std::hypot(ux, uy) * std::hypot(vx, vy);
}
float normeVect2(const t_vect2& v);
float normeVect2Carre(const t_vect2& v);
// Normalizes v in place and returns its former length; a null v stays null.
float normerVect2(t_vect2& v);
float distance2d(const t_vect2& a, const t_vect2& b);
float distanceEntrePoints2d(const t_vect2& a, const t_vect2& b);  // = distance2d
// Squared distance; the coordinate differences are rounded to float first.
float distance2dCarre(const t_vect2& a, const t_vect2& b);
float carreDistance2d(const t_vect2& a, const t_vect2& b);  // = distance2dCarre
// plus90 set: (-v.y, v.x); clear: (v.y, -v.x).
t_vect2 perpendiculaire2d(const t_vect2& v, bool plus90);
// v shortened by len along its own direction; a null v comes back unchanged.
t_vect2 raccourcirVect2(const t_vect2& v, float len);
// P + t*D, D not normalized.
t_vect2 pointSurDroite2d(const t_vect2& P, const t_vect2& D, float t);
// Both coordinates differ by less than tol.
bool egaliteTolerante2d(const t_vect2& a, const t_vect2& b, float tol);
bool pointsProches2d(const t_vect2& a, const t_vect2& b, float tol);  // = egaliteTolerante2d
t_vect2 vect3VersVect2(const t_vect3& a);
t_vect3 vect2VersVect3(const t_vect2& a, float z);

// ---------------------------------------------------------------------------
// Finite values and unit vectors

// Every coordinate finite (neither infinite nor NaN).
inline bool fini(float x) { return std::isfinite(x); }
inline bool fini(const t_vect2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
inline bool fini(const t_vect3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// unit(v) as normerVect2 / normerVect3 make it in place.
t_vect2 unitaire(t_vect2 v);
t_vect3 unitaire(t_vect3 v);

// ---------------------------------------------------------------------------
// 3D arithmetic and lengths

t_vect3 difference3d(const t_vect3& a, const t_vect3& b);  // b - a
t_vect3 somme3d(const t_vect3& a, const t_vect3& b);
t_vect3 multScalaire3d(const t_vect3& v, float k);
t_vect3 milieu3d(const t_vect3& a, const t_vect3& b);
float produitScalaire3d(const t_vect3& a, const t_vect3& b);
t_vect3 produitVectoriel3d(const t_vect3& a, const t_vect3& b);  // a x b
// b x a when swap is set, a x b otherwise.
t_vect3 produitVectorielOriente3d(const t_vect3& a, const t_vect3& b, bool swap);
float normeVect3(const t_vect3& v);
float normeVect3Carre(const t_vect3& v);
float normerVect3(t_vect3& v);  // as normerVect2
float distance3d(const t_vect3& a, const t_vect3& b);
// Squared distance; the coordinate differences are rounded to float first.
float distance3dCarre(const t_vect3& a, const t_vect3& b);
// P + t*unit(D).
t_vect3 pointSurDroite3d(const t_vect3& P, const t_vect3& D, float t);
bool egaliteVect3(const t_vect3& a, const t_vect3& b);  // within toleranceGeometrique
bool egaliteTolerante3d(const t_vect3& a, const t_vect3& b, float tol);
// Writes out.x, out.y: v.x, v.y turned counter-clockwise by angle. out.z is
// left as it was.
void rotationZVect3(const t_vect3& v, float angle, t_vect3& out);

// ---------------------------------------------------------------------------
// Angles

// Signed angle from a to b in (-pi, pi]; opposite vectors give +pi; 0 when a
// or b has both coordinates below 1e-12 in magnitude.
float angleVecteurs2d(const t_vect2& a, const t_vect2& b);
// Turn at B of the path A, B, C, positive to the left.
float angleDeviation2d(const t_vect2& A, const t_vect2& B, const t_vect2& C);
// Polar angle of (x, y) in [0, 2*pi); the null vector gives pi.
float anglePolaire(float x, float y);
// Counter-clockwise angle in [0, 2*pi) from direction 1 to direction 2.
float angleEntreDirections2d(float x1, float y1, float x2, float y2);
// Unsigned angle in [0, pi] from a.b and the length of the given a x b.
float angleVecteursProduit3d(const t_vect3& a, const t_vect3& b, const t_vect3& n);
float angleVecteurs3d(const t_vect3& a, const t_vect3& b);
// angleVecteurs3d, negated when (a x b).ref < 0.
float angleVecteurs3dSigne(const t_vect3& a, const t_vect3& b, const t_vect3& ref);
// atan2 form in [0, pi]; 3.14 when either vector is null.
float angleNonOrienteVecteurs3d(const t_vect3& a, const t_vect3& b);
// Signed angle from W1 to W2 seen in the plane through the origin with unit
// normal N, U and V giving the plane's 2D axes.
float angleProjeteDansPlan(const t_vect3& N, const t_vect3& U, const t_vect3& V, const t_vect3& W1,
                           const t_vect3& W2);

// ---------------------------------------------------------------------------
// Distances, projections and tests against a line, a segment or a triangle

// cross(P - A, unit(B - A)): positive on the right of A -> B; 0 when A = B.
float distanceSigneePointDroite2d(const t_vect2& P, const t_vect2& A, const t_vect2& B);
// P on the right of A -> B or on the line.
bool pointADroite2d(const t_vect2& A, const t_vect2& B, const t_vect2& P);
// (P - A).unit(B - A).
float abscisseProjetee2d(const t_vect2& P, const t_vect2& A, const t_vect2& B);
// Foot of P on the line A + t*D; A when D is null.
t_vect2 projectionPointDroite2d(const t_vect2& P, const t_vect2& A, const t_vect2& D);
t_vect3 projectionPointDroite3d(const t_vect3& P, const t_vect3& A, const t_vect3& D);
// Foot of the perpendicular from P on the line A B, in slope form; (A.x, P.y)
// when A.x = B.x.
t_vect2 piedPerpendiculaire2d(const t_vect2& P, const t_vect2& A, const t_vect2& B);
// Distance from P to the line A B; the distance to A when A = B.
float distancePointDroite3d(const t_vect3& P, const t_vect3& A, const t_vect3& B);
float distancePointDroiteAngles2d(const t_vect2& A, const t_vect2& B, const t_vect2& P);
t_vect3 pointLePlusProcheSegment3d(const t_vect3& P, const t_vect3& A, const t_vect3& B);
float distancePointSegment3d(const t_vect3& P, const t_vect3& A, const t_vect3& B);
float distancePointSegment3dCarre(const t_vect3& P, const t_vect3& A, const t_vect3& B);
// Nearest point of the segment; the nearer end (B on a tie) when the foot
// falls outside; A for a segment shorter than 1e-10 on both axes.
t_vect2 pointLePlusProcheSegment2d(const t_vect2& P, const t_vect2& A, const t_vect2& B);
float distancePointSegment2d(const t_vect2& P, const t_vect2& A, const t_vect2& B);
float distancePointSegment2dCarre(const t_vect2& P, const t_vect2& A, const t_vect2& B);
// Squared distance between the lines P1 + s*U and P2 + t*V; for parallel
// directions, the squared distance between P1 and P2.
float distanceDroites3dCarre(const t_vect3& P1, const t_vect3& U, const t_vect3& P2, const t_vect3& V);
// P within `limit` of the segment A B, the distance to the line being
// counted with `margin` added.
bool segmentProcheDuPoint2d(const t_vect2& P, const t_vect2& A, const t_vect2& B, float limit,
                            float margin);
// Lays the 3D point P, seen from the axis O -> A, into the 2D frame whose axis
// is O2 -> A2: abscissa along the axis, distance from it to the right (to the
// left when `left` is set). dist receives the distance from the axis.
void placerPointDeveloppe(const t_vect3& O, const t_vect3& A, const t_vect3& P, const t_vect2& O2,
                          const t_vect2& A2, t_vect2& point, float& dist, bool left);
// P inside or on the triangle, either orientation; false when an edge is
// shorter than 1e-10 on both axes. Unless the result is true with
// skipDistance set, dist2 receives the smallest squared distance from P to
// the three edges.
bool pointDansTriangle2d(const t_vect2& P, const t_vect2& A, const t_vect2& B, const t_vect2& C,
                         float& dist2, bool skipDistance);
// Bilinear interpolation in the cell at origin of the given size. A zero size
// on an axis puts P at the cell's start on that axis.
t_vect2 interpolationBilineaire2d(const t_vect2& P, const t_vect2& origin, const t_vect2& size,
                                  const t_vect2& Q00, const t_vect2& Q10, const t_vect2& Q01,
                                  const t_vect2& Q11);
// Carries the position of P2 on A2 B2 over to the 3D segment A3 B3, the
// ratio taken on the axis A2 B2 runs most along; A3 for a segment of no
// length.
t_vect3 interpolerSegment3dSelon2d(const t_vect2& A2, const t_vect2& B2, const t_vect2& P2,
                                   const t_vect3& A3, const t_vect3& B3);
// Foot of P on the plane through Q with unit normal N.
t_vect3 projectionPointPlan(const t_vect3& Q, const t_vect3& N, const t_vect3& P);

// ---------------------------------------------------------------------------
// Intersections

// Codes of intersectionDroiteSegment2d.
inline constexpr int kCodeAvantSegment = 0;    // crossing before B
inline constexpr int kCodeSurSegment = 1;      // crossing on B C (1e-5 slack)
inline constexpr int kCodeApresSegment = 2;    // crossing past C
inline constexpr int kCodeParallele = 3;       // parallel: other outputs untouched

// Line A + t*D against the segment B C; s is the crossing's relative position
// on B C.
void intersectionDroiteSegment2d(const t_vect2& A, const t_vect2& B, const t_vect2& C,
                                 const t_vect2& D, t_vect2& point, int& code, float& t, float& s);
// First crossing, in chord order from angle 0 counter-clockwise, of the
// segment A B (A included, B excluded) with the circle drawn as 72 chords.
// The point is written only when found.
bool intersectionSegmentCercle2d(const t_vect2& A, const t_vect2& B, const t_vect2& centre,
                                 float radius, t_vect2& point);
// Line P + t*D against the circle (C, r); a tangent counts as a hit. False,
// outputs untouched, when they do not meet or D is null.
bool intersectionDroiteCercle2d(const t_vect2& C, const t_vect2& P, const t_vect2& D, float r,
                                t_vect2& first, t_vect2& second);
// Line P + t*D against the sphere (C, r); only a proper crossing counts (a
// tangent gives false). Outputs untouched when false.
bool intersectionDroiteSphere(const t_vect3& P, const t_vect3& D, const t_vect3& C, float r,
                              t_vect3& first, t_vect3& second);
// Lines A + t*U and B + s*V. False when U and V are equal within 1e-5; near
// parallel directions fall back to the end-point rule of the segments.
bool intersectionDroites2d(const t_vect2& A, const t_vect2& U, const t_vect2& B, const t_vect2& V,
                           t_vect2& point);
// Segments A..A+U and B..B+V, bounds included. Parallel segments meet only
// where an end point is shared.
bool intersectionSegments2d(const t_vect2& A, const t_vect2& U, const t_vect2& B, const t_vect2& V,
                            t_vect2& point);
// Lines P1 P2 and P3 P4 in slope-intercept form; point (0, 0) when false.
bool intersectionDroitesPentes2d(const t_vect2& P1, const t_vect2& P2, const t_vect2& P3,
                                 const t_vect2& P4, t_vect2& point);
// Bounded counterpart for the segments P1 P2 and P3 P4.
bool intersectionSegmentsPentes2d(const t_vect2& P1, const t_vect2& P2, const t_vect2& P3,
                                  const t_vect2& P4, t_vect2& point);
// Signed area of the ring through the points in order, closed back to the
// first (a stored closing point adds nothing): positive counter-clockwise.
// Summed in long double about the first point, so that the sign of a ring
// far from the origin is that of its shape, not of rounding. 0 below three
// points.
double aireSignee2d(std::span<const t_vect2> anneau);
// First two distinct crossings of the line A + t*D with the edges of an open
// 3D polygon seen from above (the closing edge is not tested), ordered along
// D. Returns how many were found (0 to 2); only those are written.
int intersectionDroitePolygone3d(std::span<const t_vect3> polygon, const t_vect2& D,
                                 const t_vect2& A, t_vect3& first, t_vect3& second);
// Plane through Q spanned by U and V against the line L1 + t*(L2 - L1). False
// with t = 0 and point (0, 0, 0) when they are parallel.
bool intersectionDroitePlan(const t_vect3& Q, const t_vect3& U, const t_vect3& V, const t_vect3& L1,
                            const t_vect3& L2, t_vect3& point, float& t);
// Line P + t*D against the plane a*x + b*y + c*z + d = 0; point untouched
// when parallel.
void intersectionDroitePlanEquation(const t_vect3& P, const t_vect3& D, float a, float b, float c,
                                    float d, bool& parallel, t_vect3& point);
void intersectionDroite2PointsPlanEquation(const t_vect3& P1, const t_vect3& P2, float a, float b,
                                           float c, float d, bool& parallel, t_vect3& point);
// Line through L1 and L2 against the plane through Q spanned by U and V;
// degenerate when U and V do not span a plane or the line is parallel to it.
void intersectionDroitePlanVecteurs(const t_vect3& L1, const t_vect3& L2, const t_vect3& Q,
                                    const t_vect3& U, const t_vect3& V, bool& degenerate,
                                    t_vect3& point);
// Line common to the planes (P1, N1) and (P2, N2): direction = N1 x N2, not
// normalized, always written. False, point untouched, for parallel planes.
bool intersectionPlans(const t_vect3& P1, const t_vect3& N1, const t_vect3& P2, const t_vect3& N2,
                       t_vect3& point, t_vect3& direction);
// Circle (C, r) in the plane of normal N against the plane through Q with
// normal M. False, outputs untouched, when they do not meet.
bool intersectionCerclePlan(const t_vect3& C, const t_vect3& N, const t_vect3& Q, float r,
                            const t_vect3& M, t_vect3& first, t_vect3& second);
// Circle common to two spheres. False, outputs untouched, when the spheres do
// not meet (apart, one inside the other, or concentric).
bool intersectionSpheres(const t_vect3& C1, const t_vect3& C2, float r1, float r2, t_vect3& centre,
                         t_vect3& axis, float& radius);

// ---------------------------------------------------------------------------
// Rotations, arcs, ellipses and offsets

t_vect2 rotation2d(const t_vect2& v, float angle);  // counter-clockwise
t_vect2 tournerVect2(const t_vect2& v, float angle);  // = rotation2d
t_vect2 rotation2dSens(const t_vect2& v, bool clockwise, float angle);
t_vect2 rotation2dAutourPoint(const t_vect2& centre, const t_vect2& P, float angle);
// P turned by angle about the axis through C with unit direction u.
t_vect3 rotationAutourAxe3d(const t_vect3& C, const t_vect3& u, const t_vect3& P, float angle);
// Point k of n equal angular steps along the arc of radius abs(r) from P1 to
// P2. The sign of r picks the side of the centre, counterClockwise the sense
// of travel. k = 0 gives P1, k = n gives P2; n = 0 gives P1.
t_vect2 pointSurArc2d(const t_vect2& P1, const t_vect2& P2, int n, float r, int k,
                      bool counterClockwise);
// Point of the origin-centred ellipse (semi-axes a on x, b on y) at polar
// angle `angle`, z = 0.
t_vect3 pointEllipse(float a, float b, float angle);
// Point offset by dist at vertex B of the path A, B, C, to the left when
// `left` is set; useBC / useAB offset square to that one segment instead of
// mitring. A full reversal at B is offset square to B C.
t_vect2 pointDecale2d(const t_vect2& A, const t_vect2& B, const t_vect2& C, bool left, bool useBC,
                      bool useAB, float dist);

// ---------------------------------------------------------------------------
// Profile curve, sampling step, solvers

// Two-parabola camber line: coefficients (p, d, k1, k2, k3).
float evaluerProfilDeuxParaboles(const t_vect5& coefficients, float x);
// Depth at x of the camber line with its deepest point d at position p;
// 0 unless 0 < p < 1.
float creuxProfilDeuxParaboles(float x, float d, float p);
// Step of the uneven sampling of [0, 1]: 0.01 at both ends, 0.09 at 0.4.
float pasRepartition(float x);
// Solves M*x = b (M row-major, row i at 7i..7i+6) by Gaussian elimination with
// partial pivoting. Empty when a pivot is zero or the solution is not finite.
std::optional<t_vect7> resoudreSysteme7x7(std::span<const float, 49> M, const t_vect7& b);

// Outcome of the root finder.
struct t_resultatZero {
  float x = 0.0f;       // the root; x0 when no bracket was found
  bool failed = true;   // true on failure
  int iterations = 0;   // refinement steps only
};
struct t_resultatZeroFonction : t_resultatZero {
  float fValue = 0.0f;  // f(x)
};

// Finds x with f(x) = target by bisection (or regula falsi).
// With bracketGiven, [x0, step] is the bracket; otherwise the bracket is
// searched from x0 in steps of `step`, uphill or downhill toward the target,
// at most maxIterations steps. `pumpMessages`, when given, runs after each
// evaluation and once per refinement step; handlers run from it may set
// *abort (any non-zero value stops the bracket search, 1 stops the
// refinement). With stopOnTurn, the bracket search stops where f turns back.
// When f meets the target exactly at the bracket's first end, that end is the
// result. Never reports success with a non-finite x or f(x).
t_resultatZeroFonction rechercherZeroFonction(bool bracketGiven, bool regulaFalsi, int maxIterations,
                                              const std::function<float(float)>& f, float target,
                                              float tolerance, float x0, float step,
                                              const std::uint8_t* abort = nullptr,
                                              const std::function<void()>& pumpMessages = {},
                                              bool stopOnTurn = false);
// Same search without f(x) in the result.
t_resultatZero rechercherZero(bool bracketGiven, bool regulaFalsi, int maxIterations,
                              const std::function<float(float)>& f, float target, float tolerance,
                              float x0, float step, const std::uint8_t* abort = nullptr,
                              const std::function<void()>& pumpMessages = {},
                              bool stopOnTurn = false);

// Whether one of the eight points around M at eps (along the axes and the
// diagonals) passes the test: the rule of est_interieur_eps, for any
// inside test.
template <class Test>
bool unDesHuitVoisins(const t_vect2& M, float eps, Test&& p_test) {
  const t_vect2 voisins[8] = {{M.x + eps, M.y},       {M.x + eps, M.y + eps}, {M.x, M.y + eps},
                              {M.x - eps, M.y + eps}, {M.x - eps, M.y},       {M.x - eps, M.y - eps},
                              {M.x, M.y - eps},       {M.x + eps, M.y - eps}};
  for (const t_vect2& v : voisins) {
    if (p_test(v)) return true;
  }
  return false;
}

// c lies on the cyclic interval that a walk from a to b leaves aside: for
// a >= b, b < c < a; for a < b, c <= a or c >= b.
inline bool indiceDansIntervalleCyclique(int a, int b, int c) {
  if (a >= b) return b < c && c < a;
  return c <= a || c >= b;
}
