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

#include "geometry/Kv_decla.h"

#include <memory>
#include <vector>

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
  // Depths in chord lengths (positive on the left of the chord direction),
  // positions in fractions of the chord, angles in degrees signed towards
  // the camber side. p_camber50 is the depth at mid-chord. Returns false,
  // with the seven outputs 0, when the chord is shorter than 1e-15 or not
  // finite, or when a measure comes out non-finite: no zero profile
  // passes for a measured one.
  bool SortirValeurPrecise(float& p_Front, float& p_Draft, float& p_Camber, float& p_Back, float& p_Entry,
                           float& p_Exit, float& p_camber50) const;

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
