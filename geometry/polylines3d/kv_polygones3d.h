#pragma once
// The spatial polyline of the design core (seams, slices and geodesics on the
// mould surface, panel outlines before flattening, rig and hull sections).
//
// Coordinates are single precision in the model's units, right-handed;
// angles in radians. A closed polygon stores its first point again as its
// last point (fermer appends it). Points are numbered 0 to Count() - 1.
//
// Degenerate input never yields NaN: each operation says what it gives for
// too few points, zero-length segments or a zero chord, or refuses with a
// typed exception (std::invalid_argument for a bad argument,
// std::out_of_range for an index outside the polyline).

#include "geometry/vectors/Kv_decla.h"

#include <array>
#include <filesystem>
#include <memory>

class t_polygone_2d;

// Result of a plane intersection: t_res_idpoly with 3D points.
struct t_res_idpoly3d {
  std::array<t_vect3, 2> point{};
  // For each point, the index of the first point of the segment crossed.
  std::array<int, 2> indice{};
  int nombre = 0;  // intersections found
  bool inter_Ok = false;
  float position = 0.0f;
};

// 3D polyline: the point list of t_liste_vect3 plus a cached area
// barycentre. Copying copies every point (the copy starts with an invalid
// cache).
//
// The barycentre cache has no invalidation hook: it is computed on the first
// read of BaryCentre and then kept for the life of the object, even when the
// points change afterwards (only assignment, CopyFromPoly2D and
// ProjetePoly_Ortho_Sur_Plan drop it). A caller that changes the points
// otherwise and needs the new value builds a new polyline (copy).
class t_polygone_3d : public t_liste_vect3 {
 public:
  t_polygone_3d() = default;  // create
  // copie: the source's points, an invalid cache.
  t_polygone_3d(const t_polygone_3d& p_source);
  // copieFromListeVect3: the list's points, an invalid cache.
  explicit t_polygone_3d(const t_liste_vect3& p_source);
  t_polygone_3d(t_polygone_3d&&) noexcept = default;
  // The source's points (transfererFrom) and an invalid cache, as a copy.
  t_polygone_3d& operator=(const t_polygone_3d& p_source);

  // Draws the points in order as one OpenGL line strip (glVertex3f), without
  // closing it. Colour, line width, matrices and selection names are the
  // caller's; needs a current GL context, outside glBegin/glEnd.
  void glDessiner() const;

  // Area barycentre of the fan of triangles (point 0, point k, point k + 1);
  // cached (see the class comment). When the fan has no area (fewer than
  // three points, or only flat triangles) the cache keeps its value: the
  // null vector after construction.
  t_vect3 BaryCentre() const;
  // Mean of the points, recomputed at each call; null for no point.
  t_vect3 BaryPoints() const;

  // Quarter turn about the unit chord direction (last point - point 0)
  // through the origin: +pi/2 when p_sens, -pi/2 otherwise. Throws
  // std::invalid_argument (points unchanged) when the chord has no length.
  void rotation_90(bool p_sens);
  // Rotation by p_angle about the axis p_axe through the origin (normalised
  // here). Throws std::invalid_argument (points unchanged) for a null axis or
  // a non-finite angle.
  void rotate(float p_angle, const t_vect3& p_axe);
  void translate(const t_vect3& p_vect);

  // Sum of the segment lengths; 0 below two points.
  float longueur_dev() const;
  // Distance from point 0 to the last point; 0 below two points.
  float longueur_corde() const;
  // Developed length from point 0 to the foot of p_Pt on the segment that
  // starts at the nearest point (ends at it, for the last point); a point
  // before that segment's start shortens the length. 0 below two points; a
  // zero-length segment adds nothing for the foot.
  float Longueur_Dev_jusqua_Point(const t_vect3& p_Pt) const;
  // Index in 1..Count() - 2 of the point farthest from the chord line (the
  // first of equal ones); 0 when Count() < 3 or every point is on it.
  int iPointCreuxMax() const;

  // Point at chord position p_pos (a fraction of the chord when
  // p_posRelative): the first point whose projection on the chord passes the
  // target closes the segment interpolated (or extrapolated) on. Null for no
  // point, point 0 for one point or a chord of no length. Segments that add
  // nothing along the chord are passed over for the nearest one that does.
  t_vect3 PointaPos(float p_pos, bool p_posRelative) const;
  // Point at developed length p_distDev from point 0 and the index of the
  // segment holding it. Distances at or below 0 give point 0 when
  // p_limitMin, otherwise extrapolate along the first segment; beyond the
  // end, the last point when p_limitMax, otherwise the extrapolation along
  // the last segment, with the index Count() - 2. A zero-length segment gives
  // its start. No point: null vector and 0; one point: point 0 and 0.
  t_vect3 PointaDev(float p_distDev, int& pv_idPtAv, bool p_limitMin, bool p_limitMax) const;
  t_vect3 PointaDev(float p_distDev, bool p_limitMin, bool p_limitMax) const;
  // Point at the fraction p_pourcent of the developed length and the index
  // of the point before it (-1 when no segment holds it). Beyond the end:
  // the last point and Count() - 1; a negative fraction extrapolates before
  // point 0. A zero-length segment gives its start. No point: null vector;
  // one point: point 0 (index -1 in both cases).
  t_vect3 PointaRel(float p_pourcent) const;
  t_vect3 PointaRel(float p_pourcent, int& p_indicePointAvt) const;
  // Moves pv_indice one point forward (to 0 past the end) or back (to
  // Count() - 1 below 0) and returns that point. Throws std::out_of_range
  // when the index reached is outside the polyline (an empty one included).
  t_vect3 Point_suivant(int& pv_indice) const;
  t_vect3 Point_precedent(int& pv_indice) const;
  // Unnormalised tangent at p_indice: point i+1 - point i-1 inside, point 1
  // - point 0 at the start, point i - point i-1 at the end; null for a
  // single point. Throws std::out_of_range outside the polyline.
  t_vect3 calculTengente(int p_indice) const;

  // Even-odd test in plan view (x, y; z ignored), the polygon closed
  // implicitly; false for no point.
  bool est_interieur(const t_vect3& p_M) const;

  // For each point r from 1 (point 0 is never a reference, so a closing point
  // stays), removes every later point equal to it within 1e-5 per
  // coordinate.
  void retirer_doublons();
  // Removes each point whose squared distance to the point kept before it is
  // below p_seuilCarre.
  void retirer_doublons_seuil(float p_seuilCarre);
  // Appends a copy of point 0 when there is more than one point (also when
  // already closed).
  void fermer();

  // The points p_indiceDeb to p_indiceFin, both included, when p_indiceFin
  // >= p_indiceDeb. Otherwise the walk round a closed polygon from
  // p_indiceDeb (from 0 when p_indiceDeb >= Count() - 1) up to, but not
  // including, p_indiceFin, skipping the closing point. Throws
  // std::out_of_range for indices the walk cannot use.
  t_polygone_3d fragment(int p_indiceDeb, int p_indiceFin) const;
  // The part between two fractions of the developed length (PointaRel),
  // with the points in between; no point repeated at either end. Below two
  // points, a copy of the points.
  t_polygone_3d fragmentPourcentage(float l_pourcentDeb, float l_pourcentFin) const;

  // Writes "<root>.3dp" (one "x<TAB>y<TAB>z" line per point, each number in
  // the 23-character scientific format, CRLF line ends) and "<root>.3dm"
  // (the point numbers 1 to Count() separated by single spaces, no line end),
  // each replacing its file safely. Throws std::invalid_argument (nothing
  // written) for a non-finite coordinate, std::runtime_error when a file
  // cannot be written.
  void exportTo3dp3dmFiles(const std::filesystem::path& p_RacineFileName) const;

  // Replaces the points by one point per fraction of the chord in
  // p_repartition (expected increasing), interpolated on the segment where
  // the projection on the chord reaches it; beyond the ends the result is
  // clamped to the ends unless p_ExtendOutOfCurve. One point gives copies of
  // it; no point stays empty. Throws std::invalid_argument (points
  // unchanged) for a non-finite fraction.
  void ReEchantillonerSuivantCorde(const t_liste_reels& p_repartition, bool p_ExtendOutOfCurve);
  // Appends to p_dest (not emptied first; it may be this polyline) p_nbPts
  // points evenly spaced in developed length, from point 0 to the last
  // point. p_nbPts = 1 appends point 0. Nothing below two points.
  void ReEchantillonerSuivantLongueurDev(int p_nbPts, t_polygone_3d& p_dest) const;
  // In place: point 0, the points at k * longueur_dev / (n - 1) for k = 1 to
  // n - 2, and the last point (so at least two points). One point is
  // repeated to n points; no point stays empty.
  void RepartirPoints(int n);

  // The first two distinct crossings of the segments with the plane
  // a x + b y + c z + d = 0 (segments within 1e-5 of parallel skipped),
  // ordered along p_ref. Returns res.inter_Ok: exactly two distinct points.
  bool IntersectionPlan(const t_vect3& p_ref, t_res_idpoly3d& res, float a, float b, float c, float d) const;
  // Plane through P spanned by U and V; ordered along U. U and V parallel
  // give no plane and false.
  bool IntersectionPlanVecteurs(const t_vect3& P, const t_vect3& U, const t_vect3& V, t_res_idpoly3d& res) const;
  // Plane through P with normal N; ordered along +z. A null N gives false.
  bool IntersectionPlanNormale(const t_vect3& P, const t_vect3& N, t_res_idpoly3d& res) const;

  // ---- Corners (kv_polygones3dCoins.cpp)

  // Unsigned angle in [0, pi] between the way in and the way out at
  // p_indice, the neighbours taken with Point_precedent / Point_suivant
  // (wrapping) and passing over points that coincide with it, so that the
  // closing point of a polygon does not stand for a neighbour of point 0. 0
  // when every point coincides. Throws std::out_of_range outside the
  // polyline.
  float AngleAuPoint(int p_indice) const;

  // ---- Positions, nearest points and measures (kv_polygones3dPositions.cpp)
  // Distances are compared squared; ties go to the first point.

  // Nearest point; -1 when empty.
  int trouveIndicePointPlusProche(const t_vect3& p_point) const;
  // Farthest point; -1 when empty or every point is p_point.
  int trouveIndicePointPlusLoin(const t_vect3& p_point) const;
  // Point at developed length p_pos from p_indiceStart, not past
  // p_indiceStop (that point beyond); p_indiceAv the first point of the
  // segment reached. A segment of no length gives its point. Throws
  // std::out_of_range for an index outside the polyline.
  t_vect3 TrouvePointAPos(float p_pos, int p_indiceStart, int p_indiceStop, int& p_indiceAv) const;
  // Unnormalised tangent at p_indice: to the first later point p_seuil or
  // more away, or, when the last point comes first, from the first earlier
  // point that far (or point 0); (1, 0, 0) for a single point or a zero
  // p_seuil. Throws std::out_of_range.
  t_vect3 TrouveTgteAtIndice(int p_indice, float p_seuil) const;
  // Steps a walk that the caller carries between calls: from p_indexOnPoly,
  // p_currentDist developed length already covered up to it, moving by
  // p_incr (+1 or -1) to the point at developed length p_distance. A target
  // not below the developed length gives the last point (p_incr = 1) or the
  // first. The walk stops at an end of the polyline (giving that point). A
  // segment of no length gives its point. Throws std::invalid_argument for
  // another step or an empty polyline, std::out_of_range for a start outside.
  t_vect3 calculerPointIntermediaireSurPoly(int& p_indexOnPoly, int p_incr, float p_distance,
                                            float& p_currentDist) const;
  // Distance from p_Pt to the nearest segment; 1e10 below two points.
  float calculerDistanceMinPtPoly(const t_vect3& p_Pt) const;
  // fragment between the points nearest p_Deb and p_Fin (an end on point 0
  // taken as the last point, a start on the last point as point 0). Empty
  // for an empty polyline.
  t_polygone_3d fragmentPoint(const t_vect3& p_Deb, const t_vect3& p_Fin) const;
  // Appends p_Deb, the points strictly between the points nearest p_Deb and
  // p_Fin walking round the closed polygon the way that avoids the point
  // nearest p_PtAEviter, then p_Fin.
  void FillPolyFragmentPoint(const t_vect3& p_Deb, const t_vect3& p_Fin, const t_vect3& p_PtAEviter,
                             t_liste_vect3& p_polyToFill) const;
  // Lowers p_min and raises p_max coordinate by coordinate to hold the
  // points; the caller gives the starting values.
  void GetCadre(t_vect3& p_min, t_vect3& p_max) const;

  // ---- Extension (kv_polygones3dExtension.cpp)

  // Moves the chosen end points by p_distance along their end segments
  // (outwards when positive); no point is added or removed, and a negative
  // distance may pass the neighbouring point. An end segment of no length
  // leaves its end. Nothing below two points.
  void prolongerDe(float p_distance, bool p_start, bool p_end);

  // ---- Against a limit (kv_polygones3dContour.cpp)

  // Cuts this polyline where it passes within p_seuil of the polyline
  // p_limite (the segments whose common perpendicular is shortest, both
  // feet on their segments; the point kept lies on the limit): among the
  // segments of its last third the end is cut there, then among those of
  // its first third the start. Parallel segments never cut. Nothing below
  // six points. p_limite may be this polyline.
  void LimiterPolyALimite(const t_polygone_3d& p_limite, float p_seuil);

  // ---- Copies, projections and mean plane (kv_polygones3dPlan.cpp)
  // Normals are normalised here; a null or non-finite vector argument throws
  // std::invalid_argument with the polyline unchanged. The operations that
  // replace the points drop the barycentre cache.

  // Replaces the points by (x, y, 0) for every point of p_poly2D.
  void CopyFromPoly2D(const t_polygone_2d& p_poly2D);
  // Moves every point, in place, to its orthogonal projection on the plane
  // through p_P0 with normal p_norm.
  void ProjetePoly_Ortho_Sur_Plan(const t_vect3& p_P0, const t_vect3& p_norm);
  // The projections on the plane (p_P0, p_norm) in the plane frame with
  // origin p_P0, first axis unit(p_u) and second axis unit(p_norm x p_u):
  // one 2D point per point, this polyline unchanged. p_u must not be null
  // nor parallel to p_norm.
  std::unique_ptr<t_polygone_2d> ProjetePoly_Ortho_Sur_Plan_Retourne2D(const t_vect3& p_P0, const t_vect3& p_norm,
                                                                       const t_vect3& p_u) const;
  // The mean plane: p_bary the mean of the points, p_refNorm the unit sum of
  // the cross products (P_i - G) x (P_i+1 - G) of consecutive points (terms
  // of squared length 1e-15 or less left out), p_refU the unit direction of
  // the farthest point, made square to the normal, and p_refV = N x U, so
  // that (U, V, N) is right-handed. Returns false when the points span no
  // plane (fewer than three, all on one line, a normal sum below a millionth
  // of the size of its terms, which is rounding noise, or a farthest point
  // along the normal): p_bary is then the mean (null for no point) and the
  // three axes are null.
  bool GetPlanMoyen(t_vect3& p_bary, t_vect3& p_refU, t_vect3& p_refV, t_vect3& p_refNorm) const;
  // Mean of the unit normals of triangles of points (every triple of the
  // points but the last from 4 to 19 points; from 20 points on, for each
  // point i but the last, the points a third and two thirds of the way
  // round), each turned to agree with the first, the result unit and
  // towards positive z. Triangles without area are left out. Null below four
  // points or when every triangle is flat.
  t_vect3 GetNormaleMoyenne() const;

 private:
  mutable t_vect3 f_Barycentre{};
  mutable bool f_Barycentre_ok = false;
};

// Updates the running extremes of the signed distance to the plane
// a x + b y + c z + d = 0 over the points: a point strictly below p_min
// replaces p_min and p_ptMin, one strictly above p_max replaces p_max and
// p_ptMax. The caller chooses the starting values. Throws
// std::invalid_argument when (a, b, c) is null.
void pointsExtremesSelonPlan(const t_liste_vect3& p_points, t_vect3& p_ptMin, t_vect3& p_ptMax, float& p_max,
                             float& p_min, float a, float b, float c, float d);

// intersectionDroitePolygone3d of geometry/vectors/VectorMath.h on the polyline's
// points.
int intersectionDroitePolygone3d(const t_polygone_3d& polygon, const t_vect2& D, const t_vect2& A, t_vect3& first,
                                 t_vect3& second);

// ---- Segments, arcs and circles as 3D polylines (kv_polygones3dPlan.cpp)
// Each returns a new polyline the caller owns. An axis or normal must not be
// null; a non-finite coordinate, a null axis or a start point at the centre
// throws std::invalid_argument.

// The polyline A, B.
std::unique_ptr<t_polygone_3d> creerSegment3d(const t_vect3& A, const t_vect3& B);
// The arc about the axis through C with direction N, from S turning
// counter-clockwise about N to the direction of E: a sweep in (0, 2 pi], so
// an arc longer than a half turn keeps its length. One step per 0.017453
// radian (4 steps when that gives 1 or fewer); the last point is E itself.
// E in the direction of S gives the two points S, E.
std::unique_ptr<t_polygone_3d> creerArc3d(const t_vect3& C, const t_vect3& S, const t_vect3& E, const t_vect3& N);
// The arc from P1 to P2 of the DXF bulge b (tangent of a quarter of the
// included angle, counter-clockwise about N when positive), always running
// from P1 to P2; a bulge of magnitude above 1 gives more than a half circle.
// A zero bulge or coincident ends give the segment P1, P2.
std::unique_ptr<t_polygone_3d> creerArcBulge3d(const t_vect3& P1, const t_vect3& P2, const t_vect3& N, float b);
// The full circle about the axis (C, N) through S: 361 points, the last
// equal to the first.
std::unique_ptr<t_polygone_3d> creerCercle3d(const t_vect3& C, const t_vect3& S, const t_vect3& N);

// ---- 3D points in a plane frame (kv_polygones3dPlan.cpp)

// Appends to p_out, for each point, ((Q' - O) . U, (Q' - O) . V), Q' being
// its projection on the plane through O with normal N (normalised here; U
// and V are not, so they may carry a scale). Throws std::invalid_argument,
// p_out unchanged, for a null N or a non-finite coordinate.
void projeterPointsDansRepere2d(const t_vect3& O, const t_vect3& U, const t_vect3& V, const t_vect3& N,
                                const t_liste_vect3& p_points, t_liste_vect2& p_out);
// The same 2D points as a new polyline the caller owns.
std::unique_ptr<t_polygone_2d> creerPolygone2dDansPlan(const t_liste_vect3& p_points, const t_vect3& O,
                                                       const t_vect3& U, const t_vect3& V, const t_vect3& N);
