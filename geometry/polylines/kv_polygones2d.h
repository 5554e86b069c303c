#pragma once
// The planar polyline of the whole system and its bounding frame.
//
// t_polygone_2d is a t_liste_vect2 (single-precision points, x to the right,
// y up) used both as an open polyline (a profile, a seam, a stripe) and as a
// closed polygon, which stores its first point again as its last point (the
// closing point). Operations that walk round a polygon take two flags:
// p_sauteFin (the last point is the closing point and is skipped, so the last
// distinct index is Count() - 2) and p_polyFerme (the walk wraps round from
// the end to the start and back).
//
// Four measures are cached: surface, integrale, BaryCentre and BaryIntegrale.
// Each has its validity flag; every change of the points goes through the
// virtual `invalider` (the base list calls it after each change), so a cached
// value is never read stale. The caches are filled on first read, hence
// mutable: a polyline is not safe to read from two threads at once.
//
// A copy copies the points (Count() values); a copy starts with invalid
// caches, while transfererFrom from another t_polygone_2d carries them over.
//
// Unless stated otherwise, an operation that reads a point at an index it
// was given checks the index and throws std::out_of_range outside the list;
// an operation that needs a number of points says so and throws
// std::invalid_argument with fewer.

#include "geometry/vectors/Kv_decla.h"

#include <memory>
#include <optional>
#include <vector>

class t_liste_polygone_2d;
class t_polygone_3d;

// Bounding frame of a 2D polyline.
struct t_cadre {
  float minX = 0.0f;
  float minY = 0.0f;
  float MaxX = 0.0f;
  float MaxY = 0.0f;
  float hauteur = 0.0f;  // MaxY - minY
  float largeur = 0.0f;  // MaxX - minX
};

// The frame grows to hold the other one.
void englobeCadre(t_cadre& frame, const t_cadre& other);
// The frame grows by d on every side (shrinks for a negative d).
void elargirCadre(t_cadre& frame, float d);
// Borders included.
bool pointDansCadre(const t_cadre& frame, const t_vect2& point);

// The seven measures of a section profile, in the order of the outputs of
// SortirValeur and SortirValeurPrecise: depths in chord lengths, positions
// in fractions of the chord, entry and exit angles in degrees signed
// towards the camber side, camber50 the depth at mid-chord.
struct t_mesuresProfil {
  float Front = 0.0f;
  float Draft = 0.0f;
  float Camber = 0.0f;
  float Back = 0.0f;
  float Entry = 0.0f;
  float Exit = 0.0f;
  float camber50 = 0.0f;

  // Every measure finite: no profile that failed passes for a measured one.
  bool finies() const;
  // Copies the measures into the seven outputs, in order.
  void sortir(float& p_Front, float& p_Draft, float& p_Camber, float& p_Back, float& p_Entry, float& p_Exit,
              float& p_camber50) const;
};

class t_polygone_2d : public t_liste_vect2 {
 public:
  // create: empty, caches invalid.
  t_polygone_2d() = default;
  explicit t_polygone_2d(std::vector<t_vect2> p_points);
  // copie: the source's points, caches invalid.
  t_polygone_2d(const t_polygone_2d& p_source);
  t_polygone_2d(t_polygone_2d&&) noexcept = default;
  // Same as transfererFrom (caches carried over).
  t_polygone_2d& operator=(const t_polygone_2d& p_source);
  ~t_polygone_2d() override = default;

  // Draws the points in order as one OpenGL line strip (glVertex2f, so at
  // z = 0), without closing it: a closed polygon is drawn whole through its
  // closing point. Colour, line width, matrices and selection names are the
  // caller's; needs a current GL context, outside glBegin/glEnd.
  void glDessiner() const;

  // Drops the four cached measures.
  void invalider() override;
  // The base transfer; from another t_polygone_2d the cached measures and
  // their flags come along.
  void transfererFrom(const t_liste_vect2& p_source) override;
  void vider() override;

  // ---- Cached measures
  // Unsigned area of the fan of consecutive points through the origin: the
  // area of a polygon stored with its closing point. 0 below two points.
  float surface() const;
  // Unsigned trapezoid integral of y along x.
  float integrale() const;
  // Area centroid (same fan as surface); (0, 0) when empty, the point for
  // one point, the midpoint for two, point 0 when the total area is 0.
  t_vect2 BaryCentre() const;
  // Centroid of the region between the polyline and the x axis.
  t_vect2 BaryIntegrale() const;
  // Mean of the points (not cached); (0, 0) when empty.
  t_vect2 BaryPoints() const;

  // ---- Frame and lengths
  // All six 0 for an empty polyline.
  t_cadre cadre() const;
  // Sum of the segment lengths; 0 below two points.
  float longueur_dev() const;
  // Distance from the first point to the last; 0 when empty.
  float longueur_corde() const;

  // ---- Walking indices (the polyline must not be empty)
  // Steps pv_indice forward, always wrapping round, and returns that point.
  t_vect2 Point_suivant(int& pv_indice, bool p_sauteFin) const;
  t_vect2 Point_precedent(int& pv_indice, bool p_sauteFin) const;
  // Next / previous index; at an end of an open walk the index stays.
  int IndiceSuivant(int p_id, bool p_sauteFin, bool p_polyFerme) const;
  int IndicePrecedent(int p_id, bool p_sauteFin, bool p_polyFerme) const;
  // Next / previous index whose point differs from point p_id (squared
  // distance at least 1e-12); stops at the end of an open walk or after
  // Count() steps.
  int IndicePointSuivantNonConfondu(int p_id, bool p_sauteFin, bool p_polyFerme) const;
  int IndicePointPrecedentNonConfondu(int p_id, bool p_sauteFin, bool p_polyFerme) const;
  t_vect2 PointSuivantNonConfondu(int p_id, bool p_sauteFin, bool p_polyFerme) const;
  t_vect2 PointPrecedentNonConfondu(int p_id, bool p_sauteFin, bool p_polyFerme) const;
  // Signed turning angle at point p_idPoint, radians, positive for a
  // counter-clockwise turn.
  float AngleAuPoint(int p_idPoint, bool p_sauteFin, bool p_polyFerme) const;

  // ---- Inside tests (the list is closed implicitly)
  // Even-odd crossing test; false when empty.
  bool est_interieur(const t_vect2& p_M) const;
  // est_interieur of one of the eight points around p_M at p_eps.
  bool est_interieur_eps(const t_vect2& p_M, float p_eps) const;
  // Every point of p_poly inside; true for an empty p_poly.
  bool poly_est_interieur(const t_polygone_2d& p_poly) const;

  // ---- Positions
  // Point at position p_pos along the chord (a fraction of it when
  // p_posRelative), interpolated on the segment where the projections pass
  // it and extrapolated along the first or last segment outside. (0, 0) when
  // empty, point 0 for one point. Where the segment found is square to the
  // chord (no interpolation possible) its nearer end is given.
  t_vect2 PointaPos(float p_pos, bool p_posRelative) const;
  // Point at the fraction p_pourcent of the developed length; the last point
  // above 1, extrapolated before point 0 below 0. p_indicePointAvt: index of
  // the segment's first point, Count() - 1 past the end. Needs two points.
  t_vect2 PointaRel(float p_pourcent) const;
  t_vect2 PointaRel(float p_pourcent, int& p_indicePointAvt) const;

  // ---- Nearest and longest segment
  // Index of the first point of the segment nearest p_point (lower index on
  // ties, a shared vertex going to the segment that ends at it); -1 below two
  // points, with p_distMin 1e10. A zero-length segment counts as its point.
  int trouveIndiceDepSegmentPlusProche(const t_vect2& p_point) const;
  int trouveIndiceDepSegmentPlusProche(const t_vect2& p_point, float& p_distMin) const;
  // First of the longest segments; -1 below two points.
  int trouveIndiceDepSegmentPlusLong() const;
  // Nearest vertex (first on ties); point 0 when every vertex is 1e5 or
  // farther. The polyline must not be empty.
  t_vect2 CoordPointLePlusProche(const t_vect2& p_point) const;

  // IsSimilar is the point list's: same count, every pair within p_seuil.

  // ---- Fragments, closing, transforms
  // Points from p_indiceDeb to p_indiceFin walking forward or backward with
  // wrap-round; with p_sauteFin an index Count() - 1 stands for 0. Both
  // indices must be points of that walk.
  t_polygone_2d fragment(int p_indiceDeb, int p_indiceFin, bool p_sauteFin, bool p_sensCroissant) const;
  // Appends a copy of point 0 when there is more than one point.
  void fermer();
  void Deplacer(const t_vect2& p_vecteur);
  // Turns every point about the centre by the angle that brings direction
  // A - centre into direction B - centre.
  void PivoterVers(const t_vect2& p_centre, const t_vect2& p_A, const t_vect2& p_B);

  // ---- Side and circle
  // p_point on the right of the polyline (clockwise side of its direction of
  // travel) or on it. Needs two points.
  bool EstADroite(const t_vect2& p_point) const;
  // First crossing of the circle by a segment whose ends lie on both sides
  // of it; false with p_point (0, 0) when none.
  bool IntersectionCercle(const t_vect2& p_centre, t_vect2& p_point, float p_rayon) const;
  // The middle point (and points 1 and Count() - 2) project inside the chord.
  bool QuickTestPolyBijectif() const;

  // ---- Section profile (point 0 at the luff, the last point at the leech)
  // The profile's measures (t_mesuresProfil); none when the chord is shorter
  // than 1e-15 or not finite, or when a measure comes out non-finite: no
  // zero profile passes for a measured one.
  std::optional<t_mesuresProfil> MesurerProfil() const;
  // The same into seven outputs; false, with the seven outputs 0, when
  // there are no measures.
  bool SortirValeurPrecise(float& p_Front, float& p_Draft, float& p_Camber, float& p_Back, float& p_Entry,
                           float& p_Exit, float& p_camber50) const;

  // ---- Plan view of a 3D polyline (kv_polygones3dPlan.cpp)
  // Replaces the points by (x, y) of every point of p_poly3D (z dropped).
  void CopyFromPoly3D(const t_polygone_3d& p_poly3D);

  // ---- Cleaning, resampling and union (kv_polygones2dNettoyage.cpp)
  // These edit the points in place (caches dropped) or build a new polygon.
  // "Equal within s" means both coordinates differ by less than s.

  // For each point r (from 0), removes every later point equal to it within
  // p_seuil, the last point excepted: a polygon keeps its closing point.
  void retirer_doublons(float p_seuil);
  // Removes each point equal within p_seuil to the point kept before it.
  void retirer_doublons_consecutif(float p_seuil);
  // Cuts the self-intersection loops of a closed polygon (closing point
  // stored), walking round from point p_indicePtValideDeDepart, which must lie
  // on the outline to keep: each loop is replaced by its crossing point. The
  // closing point as start stands for point 0. Nothing below four points.
  // Throws std::out_of_range for a start outside the polygon.
  void RetirerBoucles(int p_indicePtValideDeDepart);
  // Removes the interior points where the polyline turns back on itself: the
  // angle between the ways to the two neighbours (as they were before any
  // removal) below p_angleRadMin. A point repeated consecutively counts as
  // such a needle. Nothing below three points.
  void retirerPointes(float p_angleRadMin);
  // Splits every segment longer than p_longueur_max (strictly) into
  // Round(length / p_longueur_max) + 1 equal parts (halves rounded to even).
  // Nothing below two points. Throws std::invalid_argument, points unchanged,
  // unless p_longueur_max is positive (NaN refused), or when the points to
  // add would not fit in a list.
  void discretiser(float p_longueur_max);
  // Removes interior points: those closer than p_seuilDistance / 1000 to a
  // neighbour, and those closer than p_seuilDistance to both neighbours where
  // the polyline turns by less than p_seuilAngle. Entry i of p_liste_angle,
  // when given, is removed with point i (an entry it lacks is ignored).
  // p_UsePtDistanceCriteria has no effect. Nothing below three points.
  void OptimiserNombrePts(float p_seuilDistance, float p_seuilAngle, t_liste_reels* p_liste_angle,
                          bool p_UsePtDistanceCriteria);
  // The points where the polyline turns by more than p_seuilAngulaire, in
  // order, into the outputs given (emptied first). p_contourFerme: a closed
  // polygon whose closing point is no candidate; otherwise every point is a
  // candidate and the list is read as a contour closed implicitly (the last
  // point is followed by point 0, point 0 preceded by the last point).
  void RechercherCoinsPoly(t_polygone_2d* p_coins, t_liste_indice* p_liste_indice_coins, float p_seuilAngulaire,
                           bool p_contourFerme) const;
  // Lengthens both end segments by a tenth, each computed from the points as
  // they were. Nothing below two points.
  void prolongerLegerement();
  // Moves every point (all but the ends when p_extremitesFixes) to the
  // nearest point of a polar profile spline fitted through the polyline
  // (extended by 11 points at each end) with the smoothing factor
  // p_coefSplineLissage, sampled at 101 points. Nothing below five points.
  // Throws std::invalid_argument, points unchanged, when the spline cannot be
  // fitted (a coefficient that is not finite, no chord, a singular system such
  // as repeated points without smoothing) or gives points that are not finite.
  void Lisser(float p_coefSplineLissage, bool p_extremitesFixes);
  // Kept for callers; does nothing.
  void LisserMethode2(float p_coefLissage, bool p_extremitesFixes);
  // Overlap of two polygons: false when either has fewer than three points
  // or their frames are apart; true when a point of this polygon is inside
  // the other or when two of their segments cross. A polygon lying wholly
  // inside this one without crossing it gives false: test both ways for a
  // symmetric answer.
  bool ChevauchePoly(const t_polygone_2d& p_poly) const;
  // Outline of the union of two closed polygons whose outlines cross: a new
  // closed polygon (duplicates within 1e-5 removed) starting at the first
  // point of this polygon outside p_poly2, or nullptr when either is not
  // closed (first and last point equal within 1e-5), has fewer than four
  // points or a point that is not finite, when they cross fewer than twice,
  // or when the outline does not close. Empty when every point of this
  // polygon is inside p_poly2. While the crossings are found p_poly2 is moved
  // by a tiny step (1e-6, or 16 float steps of the largest coordinate when
  // that is more) towards this polygon, turned a quarter radian aside, so
  // that no vertex stays on an edge of the other (polygons side by side
  // then overlap slightly); the crossing points keep that offset. Any number
  // of crossings is followed; holes of the union are not traced.
  std::unique_ptr<t_polygone_2d> sommePoly(const t_polygone_2d& p_poly2) const;
  // Some segment of this polygon and some segment of p_poly2 lie on one line
  // and share a stretch (not only a common end), within 1e-5.
  bool polygoneEstAdjacent(const t_polygone_2d& p_poly2) const;
  // Outline of the union of two closed polygons that share collinear edge
  // stretches: a new closed polygon, or nullptr when either is not closed or
  // has fewer than four points, when no segments are shared, when every
  // point of this polygon lies on a shared segment, or when the walk round
  // does not come back within Count() + p_poly2.Count() + 10 steps.
  std::unique_ptr<t_polygone_2d> sommePolyAdjacents(const t_polygone_2d& p_poly2) const;

  // ---- Corners, orientation and index walking (kv_polygones2dCoins.cpp)
  // The walks below wrap round a closed polygon; "the cycle" is the points
  // 0 .. Count() - 2 with p_sauteFin (the closing point stands for point 0),
  // 0 .. Count() - 1 without. Turning angles are AngleAuPoint's.

  // The index p_Incr steps forward (backward when negative) on the cycle,
  // always wrapping. p_id itself for p_Incr = 0. Throws
  // std::invalid_argument when the cycle has no point.
  int IndiceDistantIncr(int p_id, int p_Incr, bool p_sauteFin) const;
  // Points strictly between p_ind1 and p_ind2 walking forward: p_ind2 -
  // p_ind1 - 1 when p_ind2 >= p_ind1 (so -1 for equal indices); across the
  // end, the closing point counted only with p_compteDernierPoint.
  int NbPointsEntreIndices(int p_ind1, int p_ind2, bool p_compteDernierPoint) const;
  // Going from p_indDeb through p_indMid to p_indFin runs with increasing
  // indices (wrapping). When p_indMid equals an end: whether the increasing
  // way from p_indDeb to p_indFin passes fewer points.
  bool SensParcoursIsIndicesCroissant(int p_indDeb, int p_indMid, int p_indFin) const;
  // The forward walk round the polygon from p_i1 to p_i2 is strictly shorter
  // (developed length) than the backward one; true for a negative or equal
  // index. The closing point Count() - 1 stands for point 0. Throws
  // std::out_of_range for an index past the last point.
  bool SensParcoursPlusCourtIsIndicesCroissant(int p_i1, int p_i2) const;
  // p_indice lies on the walk from p_i1 to p_i2, both ends included,
  // increasing when p_sensParcours, wrapping in both senses.
  bool IsEntreIndice(int p_indice, int p_i1, int p_i2, bool p_sensParcours) const;
  // Counter-clockwise: the turning angles summed over consecutive triples
  // (every fourth point from 21 points on; legs of 1e-6 or less skipped) are
  // positive. False below three points and for a straight line.
  bool SensRotationIsTrigo() const;
  // One candidate of the corner searches: above p_angleSeuil it is taken
  // (p_idfound = p_indice, p_angleMax raised) and true is returned;
  // otherwise it only becomes the best so far when above p_angleMax.
  bool TestLimitPosition(int p_indice, float p_angleSeuil, float p_angleAuPoint, float& p_angleMax,
                         int& p_idfound) const;
  // The corner nearest p_idIni within p_NbIncr steps before (p_testAvant)
  // and/or after (p_testApres) it: the first candidate in step order whose
  // turn exceeds p_angleSeuil plus twice the smallest turn among the
  // candidates; else the candidate with the largest turn; p_idIni when no
  // turn is positive or p_NbIncr < 0. Steps run from p_NbIncr down to 0 when
  // p_SensEnSeRapprochant, else from 0 up. Only points nearer p_idIni than
  // p_SeuilDistanceMax count (every point when it is negative). A side never
  // looks at or past p_StopSiRencontreIndice or an index of
  // p_StopSiRencontreIndiceListe (may be null), in either step order. Steps
  // past the cycle's length only revisit points and are not taken. Needs
  // two points (a valid p_idIni) unless p_NbIncr < 0.
  int FindPositionPointAnguleuxPlusProche(int p_idIni, float p_angleSeuil, float p_SeuilDistanceMax, int p_NbIncr,
                                          bool p_SensEnSeRapprochant, bool p_testAvant, bool p_testApres,
                                          int p_StopSiRencontreIndice,
                                          const t_liste_indice* p_StopSiRencontreIndiceListe) const;
  // The same steps without stop indices, in one pass: a candidate must also
  // turn more than five times the candidate just before it on its side.
  int FindPositionPointAnguleuxPlusProche_methode_comparative(int p_idIni, float p_angleSeuil,
                                                              float p_SeuilDistanceMax, int p_NbIncr,
                                                              bool p_SensEnSeRapprochant, bool p_testAvant,
                                                              bool p_testApres) const;
  // The interior point (1 .. Count() - 2) with the smallest absolute turn,
  // the first on ties; 0 below three points.
  int trouveIndicePointAnglePlusFaible() const;
  // Over the points strictly between p_idStart (0 when negative) and p_idEnd
  // (Count() - 1 when negative), the turn of largest magnitude (signed; the
  // first on ties) and its index in p_idPt; 0 and index 0 when no point
  // turns. Throws std::out_of_range for an end past the last point.
  float AngleAuPointMax(int& p_idPt, int p_idStart, int p_idEnd, bool p_polyFerme) const;
  float AngleAuPointMax(bool p_polyFerme) const;
  // Total turn over the interior points (the closing vertex of a polygon
  // not counted), with the smallest and largest running sums (both from 0).
  // All 0 below three points.
  float GetChgtAngle(float& pv_min, float& pv_max) const;
  float GetChgtAngle() const;
  // Appends to p_poly_cotes the sides between the corners that turn more
  // than p_seuilAngleDeg degrees: the p_nbCote sharpest when p_nbCote > 0,
  // all of them otherwise. A closed polygon (ends within a 1e-5 of its
  // frame's larger side) gives one side per corner, the last one running
  // over the closing point to the first corner (a single corner gives the
  // whole loop); an open polyline is cut at its corners into pieces from its
  // first to its last point. No corner: a copy of the whole polyline.
  // p_advancedDetection drops mild corners (up to 10 degrees) that do not
  // stand out from their neighbours by more than the threshold.
  void RetrouveCotesPoly(t_liste_polygone_2d& p_poly_cotes, int p_nbCote, float p_seuilAngleDeg,
                         bool p_advancedDetection) const;
  // The segment most nearly parallel to p_dir (either sense; the first on
  // ties; zero-length segments skipped); 0 when there is none.
  int IndiceCoteParallele(const t_vect2& p_dir) const;
  // Unit vector to the next distinct point (wrapping); null when every point
  // coincides.
  t_vect2 GetTangenteAp(int p_idPoint) const;
  // Unit mean of the unit incoming and outgoing directions; where they
  // cancel (the path turns back), the incoming one turned by +90 degrees.
  t_vect2 GetTangenteLocale(int p_idPoint) const;
  // Unit bisector of the corner at p_idPoint pointing out of the polygon (its
  // orientation from SensRotationIsTrigo); the outward normal on a straight
  // run; the incoming direction where the path turns back.
  t_vect2 GetVecteurBissectriceExterieur(int p_idPoint) const;

  // ---- Positions, nearest points and measures (kv_polygones2dPositions.cpp)
  // Distances are compared squared; ties go to the first point.

  // Nearest point to p_point; -1 when empty.
  int trouveIndicePointPlusProche(const t_vect2& p_point) const;
  // Farthest point from p_point; -1 when empty or every point is p_point.
  int trouveIndicePointPlusLoin(const t_vect2& p_point) const;
  // Point of smallest x; -1 when empty.
  int trouveIndicePointPlusAGauche() const;
  // Point at developed length p_pos from point 0 and, in
  // p_indicePointAvt, the first point of its segment: past the end the last
  // point and Count() - 1; a negative p_pos extrapolates along the first
  // segment. A segment of no length holding the target gives its point.
  // Throws std::invalid_argument below two points.
  t_vect2 PointaAbs(float p_pos, int& p_indicePointAvt) const;
  // Point at developed length p_dist from point p_indiceStart, walking
  // forward (p_sens) or backward. At an end the walk stays there
  // (p_polyOuvert) or jumps to the other end; the second such event ends
  // it with the point reached and p_polyTropCourt set. Empty: (0, 0) and
  // p_polyTropCourt set. Throws std::out_of_range for a start outside.
  t_vect2 trouvePtDistantPtEnLongueurDev(int p_indiceStart, float p_dist, bool p_polyOuvert, bool p_sens,
                                         bool& p_polyTropCourt) const;
  // First index, walking from p_indiceStart without wrapping, at developed
  // length p_distMin or more; the end reached when the polyline is too
  // short; p_indiceStart for p_distMin <= 0; -1 when empty.
  int trouveIndicePtDistantPtEnLongueurDev(int p_indiceStart, float p_distMin, bool p_sens) const;
  // First index, walking round the polygon from the one after p_indiceStart
  // and back to it, whose point lies p_distMin or more from p_pointRef; -1
  // when none does (or when empty).
  int trouveIndicePtDistantPt(int p_indiceStart, const t_vect2& p_pointRef, float p_distMin, bool p_sens) const;
  // Point p_indice in the frame of the segment p_Deb -> p_Fin, in lengths of
  // it: (along, to the left). (0, 0) below two points or for a segment
  // shorter than 1e-8.
  t_vect2 PosAdim(int p_indice, const t_vect2& p_Deb, const t_vect2& p_Fin) const;
  // Point where the signed area between the polyline and the x axis,
  // counted from segment p_indicePtAvt with p_SurfAv already covered,
  // reaches p_Surf; the two are left on the segment where the walk stopped
  // (never past the last segment) so that a later call goes on from there.
  // Past the end: the last point. A stopping segment without slope is solved
  // linearly; one without width, or without a root, gives its first point.
  // Throws std::invalid_argument below two points, std::out_of_range for a
  // start outside the segments.
  t_vect2 PointASurf(float p_Surf, int& p_indicePtAvt, float& p_SurfAv) const;
  // Signed area between the polyline and the x axis; 0 below two points.
  float SurfaceOrigine() const;
  // Longest segment length; 0 below two points.
  float DistPointsMax() const;
  // Every interior point projects between the ends on the chord.
  bool estBijectif() const;
  // First and last points closer than p_seuil; true below two points.
  bool IsFerme(float p_seuil) const;
  // Widens pv_cadre to hold this polyline's frame; nothing when empty.
  void UpdateCadre(t_cadre& pv_cadre) const;

  // ---- Simplification and cleaning (kv_polygones2dSimplification.cpp)
  // In place unless stated; the point count stays where a name says
  // SansSupprimerPoints.

  // Douglas-Peucker in place (SimplifierDouglasPeucker into this polyline).
  // p_seuilAngle is not used.
  void OptimiserNombrePtsMethodeDouglasPeuckers(float p_seuilDistance, float p_seuilAngle);
  // Fills p_dest (emptied first; it may be this polyline) with the points
  // that Douglas-Peucker keeps at the tolerance p_seuilDistance: both ends,
  // and every point farther than it from the chord of its span, split
  // recursively. Returns the number of points kept; below three points a
  // copy of them and 0. p_seuilAngle is not used.
  int SimplifierDouglasPeucker(t_polygone_2d& p_dest, float p_seuilDistance, float p_seuilAngle) const;
  // Removes the flattest points (smallest absolute turn, neighbours
  // re-weighed after each removal) until p_nb remain; the two ends stay, so
  // at least two points remain whatever p_nb. A polyline whose ends meet is
  // weighed round its closing point.
  void reduireNbPoints(int p_nb);
  // Removes point 1, then point Count() - 2, when nearer its end than the
  // chord times p_facteur (chord measured once, first).
  void RetirerPointsTropProchesLimites(float p_facteur);
  // Removes point 1 (from four points on) when p_facteur times the
  // following segment is longer than the first segment, then likewise point
  // Count() - 2 against the last segment.
  void RetirerPointsTropProchesLimitesMethode2(float p_facteur);
  // Each point whose two arms open by less than p_angleRadMin goes to the
  // middle of its distinct neighbours, and the point before is looked at
  // again. At most 20 * Count() passes. A polygon closed on entry stays
  // closed. Nothing below four points.
  void retirerPointesSansSupprimerPoints(float p_angleRadMin);
  // Each spike (arms opening by less than p_angleRadMin) collapses onto the
  // crossing of its two flanks: the points from the spike's nearer flank
  // corner (a turn of pi/4 or more within 8 points) to where the flank
  // prolonged meets the other side all move there. At most 20 * Count()
  // passes. A polygon closed on entry stays closed. Nothing below four
  // points.
  void retirerPointesSansSupprimerPointsV2(float p_angleRadMin);
  // Collapses each loop of a closed polygon onto the crossing that closes
  // it, walking from the longest segment that crosses no other one; the
  // point count does not change. Nothing below four points or when every
  // segment crosses another.
  void retirerBouclesSansSupprimerPoints();
  // The first of p_nbSeg + 1 segments, from segment p_indiceSegDeb walking
  // on with IndiceSuivant(., p_sauteFin, true), that the segment p_A ->
  // p_A + p_uA crosses, with the crossing in p_inter; -1 when none does.
  // Throws std::out_of_range for a start outside the polyline.
  int SegmentIntersectePortionPoly(const t_vect2& p_A, const t_vect2& p_uA, int p_indiceSegDeb, int p_nbSeg,
                                   bool p_sauteFin, t_vect2& p_inter) const;

  // ---- Extension, joining and reshaping (kv_polygones2dExtension.cpp)

  // Lengthens the chosen ends along their end segments by p_distance > 0,
  // or cuts them back by |p_distance| of developed length (0 included,
  // which leaves the shape), dropping the points passed and a point left
  // within 1e-6 of the new end; cutting back the whole length leaves the
  // other end alone. The end is measured after the start is done. Nothing
  // below two points. Throws std::invalid_argument (points unchanged) for a
  // distance that is not finite.
  void prolongerDe(float p_distance, bool p_start, bool p_end);
  // Joins p_polyToAdd at the first pair of ends that meet (first-first,
  // first-last, last-first, last-last; within a ten-thousandth of the longer
  // chord), without repeating the shared point; false, nothing changed,
  // when no pair meets. An empty p_polyToAdd gives true; an empty polyline
  // takes its points. p_polyToAdd may be this polyline.
  bool AjouterPolySiJointif(const t_polygone_2d& p_polyToAdd);
  // Appends copies of the points of p_polyToAdd (it may be this polyline).
  bool AjouterPoly(const t_polygone_2d& p_polyToAdd);
  // Scales (about the origin), turns and moves the polyline so that its
  // first point lands on p_Start and its last on p_End. Throws
  // std::invalid_argument (points unchanged) when the chord is shorter than
  // 1e-6 (a closed or one-point polyline) or a target is not finite.
  void AccrochePolyOuvertSurPoints(const t_vect2& p_Start, const t_vect2& p_End);
  // Fills p_destPoly (emptied first; may be this polyline; nothing when
  // null) with the line parallel at p_dist, on the left of the direction of
  // travel when p_onLeft: one point per point, mitred at the corners,
  // square at the ends. Below two points, copies of the points.
  void RecupererPolyRecouvrement(float p_dist, bool p_onLeft, t_polygone_2d* p_destPoly) const;
  // Reshapes the stretch p_idStart .. p_idEnd after the stretch
  // p_idStartModele .. p_idEndModele of p_polyModele: where both stretches
  // turn by more than 5 degrees the same way at corners fewer than 5
  // indices apart, the stretch is fitted piecewise so that its corner lands
  // on the model's (and each piece is treated again); otherwise its
  // interior points move to their projections on the whole model. Throws
  // std::out_of_range for an index outside either polyline.
  void ProjetePolySurModele(int p_idStart, int p_idEnd, const t_polygone_2d& p_polyModele, int p_idStartModele,
                            int p_idEndModele);
  // x times p_scaleFactor.x, y times p_scaleFactor.y, about the origin.
  void Scale(const t_vect2& p_scaleFactor);
  void Translate(const t_vect2& p_vector);
  // Turns every point about p_center, counter-clockwise for a positive angle.
  void Rotate(const t_vect2& p_center, float p_angleRad);
  // inverser (reversing the point order) is the point list's.
  // Makes the closed polygon start at its point p_indice (the closing point
  // follows). Nothing when p_indice < 1 or p_indice >= Count() - 1.
  void StartPolyFermeAtIndice(int p_indice);

  // ---- Margin polygons (kv_polygones2dMarges.cpp)
  // The closed polygon at the distance |p_marge| from this polyline, with
  // mitred corners; where the offset runs into the offset of another part of
  // the outline it is cut there instead of looping. Outside (the side away
  // from the inside of a closed polygon, p_polyFerme set) unless
  // p_interieur; for an open polyline (walked as the polygon closed by its
  // chord) a positive margin lies on the right of the direction of travel,
  // an inside one on its left. A zero margin gives a copy of the points;
  // fewer than two points, or no segment whose offset middle is clear of
  // the rest of the outline, give an empty polygon. This polyline is not
  // changed. Throws std::invalid_argument for a non-finite margin or point.
  std::unique_ptr<t_polygone_2d> get_polygone_marge(float p_marge, bool p_interieur, bool p_polyFerme) const;
  // The same margin with rounded corners (kv_polygones2dMarges2.cpp): arcs
  // of radius |p_marge| about each corner that turns away from the margin,
  // drawn in steps of at most p_precisionAngulaireArc radians and, where
  // fewer, of about p_precisionDistPtArc of arc length (at least one step;
  // at most 100000). The side is that of get_polygone_marge: outside a
  // closed polygon (its orientation from SensRotationIsTrigo) unless
  // p_interieur; for an open polyline, walked as the polygon closed by its
  // chord, on the right of the direction of travel, or its left when
  // p_interieur. The walk runs on a copy whose consecutive points equal
  // within 1e-5 are merged, after a Douglas-Peucker reduction
  // (p_optimisationDistance, p_optimisationAngle) when
  // p_optimiserPolySource; the result is reduced likewise when
  // p_optimiserPolyMarge. Cut where the offset runs into the offset of a
  // later part of the outline; closed (closing point stored). A zero margin
  // gives a copy of the points; fewer than two distinct points give an empty
  // polygon. This polyline is not changed. Throws std::invalid_argument for
  // a non-finite margin or point, an arc precision that is not positive and
  // finite, or a non-finite reduction distance when a reduction is asked.
  std::unique_ptr<t_polygone_2d> get_polygone_marge2(float p_marge, bool p_interieur, bool p_polyFerme,
                                                     bool p_optimiserPolySource, bool p_optimiserPolyMarge,
                                                     float p_optimisationDistance, float p_optimisationAngle,
                                                     float p_precisionDistPtArc,
                                                     float p_precisionAngulaireArc) const;

  // ---- Against a contour (kv_polygones2dContour.cpp)
  // The contour is a closed polygon (closing point stored); this polyline
  // is open. The contour may be this polyline itself.

  // Adds, before point 0 (p_debut) or after the last point, the first
  // crossing ahead of that end of the line carrying its end segment with
  // the contour (of the two outermost crossings along the line); nothing
  // when both lie behind or there is none.
  void ProlongerJusquAuContour(bool p_debut, const t_polygone_2d& p_contour);
  // Both ends, start first; nothing below two points.
  void ProlongerJusquAuContour(const t_polygone_2d& p_contour);
  // Makes both ends lie on the contour: an end not already on it (within
  // 1e-6 of a contour point) is prolonged (straight, or bending on as the
  // polyline bends when its flag is set and there are four points or more)
  // by half the chord, then the polyline is cut at the first crossing met
  // walking out from a point inside the contour (from each end inwards when
  // p_intersectionsExtremes, or when no such point is found); an end without
  // a crossing is prolonged straight by 100 more and searched again. Both
  // crossings on one segment cut both ends there. p_ip1 and p_ip2 receive
  // the contour segments (or points, for ends already on it) reached, 0 by
  // default. When no cut can be made the polyline is left as it was. With
  // p_supprimeAnciennesExtremites the former end points left inside the
  // polyline are removed. Nothing below two points or for a contour of
  // fewer than three points.
  void LimiterAuContour(const t_polygone_2d& p_contour, int& p_ip1, int& p_ip2, bool p_intersectionsExtremes,
                        bool p_prolongerDebutPolyEnConservantCourbure, bool p_prolongerFinPolyEnConservantCourbure,
                        bool p_supprimeAnciennesExtremites);
  // Keeps the part of the polyline inside the contour, without prolonging
  // it: every crossing of a segment with the contour farther than p_seuil
  // from the segment's ends (and from the crossing before it) is inserted,
  // in order along the segment, then every point outside the contour by
  // more than p_seuil is removed. Pieces inside that the polyline leaves and
  // enters again are joined across the outside.
  void LimiterAuContourSansProlonger(const t_polygone_2d& p_contour, float p_seuil);
  // The nearest segment is closer than p_seuil (false below two points).
  bool PointIsOnPolygone(const t_vect2& p_point, float p_seuil) const;
  // The first point within p_seuil (strictly) of p_point, in p_idNode (-1
  // and false when none).
  bool PointIsPolygoneNode(const t_vect2& p_point, float p_seuil, int& p_idNode) const;

 private:
  const t_vect2& pt(int i) const { return items_[static_cast<std::size_t>(i)]; }
  // Throws std::out_of_range unless 0 <= i < Count().
  void verifierIndice(int i) const;
  void exigerPoints(int n, const char* operation) const;

  mutable t_vect2 f_Barycentre;
  mutable bool f_Barycentre_ok = false;
  mutable t_vect2 f_BaryIntegrale;
  mutable bool f_BaryIntegrale_ok = false;
  mutable float f_surface = 0.0f;
  mutable bool f_surface_ok = false;
  mutable float f_integrale = 0.0f;
  mutable bool f_integrale_ok = false;
};
