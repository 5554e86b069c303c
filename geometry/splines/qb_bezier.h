#pragma once
// Composite cubic Bezier paths: the editable outline of flat shapes.
//
// A path (t_bezier) is an ordered chain of elements (t_element_bezier), each
// a cubic Bezier from P0 to P3 with handles P1 and P2, or a straight segment
// whose handles lie on its chord. Coordinates are floats in the caller's
// drawing units, x to the right and y up; angles are radians, positive
// counter-clockwise.
//
// Element k runs from its P0 to its P3. Junction k (1 <= k < Count) is the
// anchor shared by element k - 1 (its P3) and element k (its P0), with the
// incoming handle (P2 of element k - 1) and the outgoing handle (P1 of
// element k). Junction Count is the end point; on a closed path it lies on
// the start point.
//
// Point codes name the points of a path (GetPoint, SetPoint, the selection):
//   0  start point, moved with its handle      5  start point alone
//   1  end point, moved with its handle        8  end point alone
//   3  first handle (P1 of element 0)           4  last handle (P2 of the last)
//   10k      anchor of junction k, moved with both handles
//   10k + 5  anchor of junction k alone
//   10k + 1  incoming handle, the outgoing one turning and scaling with it
//   10k + 6  incoming handle alone
//   10k + 2  outgoing handle, the incoming one turning and scaling with it
//   10k + 7  outgoing handle alone
// Every other code (2, 6, 7, 9, remainders 3, 4, 8, 9) names no point.
//
// Caches: an element caches its polynomial coefficients and two samplings,
// a path its two samplings, its length and its area, each behind a validity
// flag dropped by `invalider`. Every change made through an element's or a
// path's own operations invalidates that object; a change made to an element
// through the element does not reach its path, so a caller that edits
// elements directly calls the path's `invalider` before reading its caches.
// Caches are filled on first read: an object is not safe to read from two
// threads at once. References to the cached polylines stay valid for the
// life of their owner; their contents change when the cache is rebuilt.
//
// Control points are always finite: every write of a point, and every
// transform, refuses a non-finite value with std::invalid_argument before
// changing anything.

#include "geometry/vectors/Kv_decla.h"
#include "geometry/polylines/kv_polygones2d.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class t_liste_bezier;

// Control points P0 (start), P1 (first handle), P2 (second handle), P3 (end).
using t_4_points = std::array<t_vect2, 4>;
// Polynomial coefficient rows a (t^3), b (t^2), c (t), d (1) of an element:
// B(t) = ((a t + b) t + c) t + d.
using t_matrice_bezier = std::array<t_vect2, 4>;

// Samples per element of a new element, and chords per element of the
// distance of a curved element.
inline constexpr int precisionBezierDefaut = 50;
// Largest precision an element accepts: a sampling is built in one pass.
inline constexpr int precisionBezierMax = 1000000;

// ---------------------------------------------------------------------------

// One cubic Bezier element, true cubic or straight segment.
//
// A straight element keeps its handles on its chord: SetPoint accepts only
// the ends (0 and 3) and then puts both handles at the chord's midpoint;
// `redresse` (and so SetSegment) puts them at one and two thirds of it.
// Copying copies the four points, the straight flag, the precision and the
// densities; the copy's caches start invalid.
class t_element_bezier {
 public:
  // create: four points (0, 0), precision 50, curved, densities 0.
  t_element_bezier() = default;
  // copie
  t_element_bezier(const t_element_bezier& p_source);
  // Same as transferer.
  t_element_bezier& operator=(const t_element_bezier& p_source);
  t_element_bezier(t_element_bezier&&) noexcept = default;
  t_element_bezier& operator=(t_element_bezier&&) noexcept = default;
  ~t_element_bezier() = default;

  // Copies the source as the copy constructor does, then invalider.
  void transferer(const t_element_bezier& p_source);
  // Drops the coefficients and both samplings.
  void invalider();

  // Control point i (0..3). Throws std::out_of_range for another index.
  t_vect2 GetPoint(int i) const;
  // Sets control point i (straight-element rule above), then invalider.
  // Throws std::out_of_range for an index outside 0..3 and
  // std::invalid_argument for a point that is not finite.
  void SetPoint(int i, const t_vect2& P);

  bool Segment() const { return f_segment; }
  // Sets the flag, then `redresse` whether the flag is set or cleared.
  void SetSegment(bool Value);
  // P1 = P0 + (P3 - P0) / 3, P2 = P0 + 2 (P3 - P0) / 3; invalider.
  void redresse();
  // Swaps P0 with P3, P1 with P2 and the densities of both ends; invalider.
  void inverser();

  // Steps of a sampling (precision + 1 samples). Writing it changes the
  // field only: it takes effect when a sampling is next rebuilt. Throws
  // std::invalid_argument outside 1 .. precisionBezierMax.
  int precision() const { return f_precision; }
  void SetPrecision(int p_precision);

  // Point at parameter t: P0 at 0, P3 at 1 (both exactly), the cubic in
  // between. Throws std::out_of_range for a t outside 0..1 (NaN included).
  t_vect2 coordonnees(float p_param) const;
  // i / precision of the first sample nearest the point. Throws
  // std::invalid_argument for a point that is not finite.
  float temps_correspondant(const t_vect2& p_point) const;
  // Distance from the point to the element: to the chord [P0, P3] when
  // straight (at most 1e10), else to the nearest of 50 chords of the curve,
  // whatever the precision. Throws std::invalid_argument for a point that is
  // not finite.
  float distanceP(const t_vect2& p_point) const;
  // Mean of the four control points.
  t_vect2 get_centre() const;
  // Straight, or both handles within 0.001 (cross product with the chord)
  // of the chord's line.
  bool estRectiligne() const;
  // With d = P3 - P0: abs(d.x) < 1e-8 gives abs(d.y) < 1e-8, otherwise
  // abs(d.y / d.x) < 1e-4. The handles are not examined.
  bool estRectiligneEtHorizontal() const;
  // Straight and its squared chord length below p_seuilCarre.
  bool IsPoint(float p_seuilCarre) const;
  // Distance from P0 to P1.
  float distanceCorde() const;
  // Rewrites the other handle as the mirror image of the reference handle
  // (P1 when p_refIsFirstTangent, else P2) across the perpendicular bisector
  // of the chord. A straight element keeps its handles on its chord.
  void Symetrise(bool p_refIsFirstTangent);

  // Drawing sampling: P0 and P3 for a straight element, precision + 1
  // samples otherwise.
  const t_polygone_2d& Polygone() const;
  const t_polygone_2d& GetPolygone() const { return Polygone(); }
  // precision + 1 samples, straight or not.
  const t_polygone_2d& Polygone_precis() const;

  // Point densities before and after P0 and P3, carried for the panel canvas
  // (no computation here reads them).
  float DensiteP0Av() const { return f_DensiteP0Av; }
  float DensiteP0Ap() const { return f_DensiteP0Ap; }
  float DensiteP3Av() const { return f_DensiteP3Av; }
  float DensiteP3Ap() const { return f_DensiteP3Ap; }
  // Written by the construction of straight elements and by the canvas.
  void SetDensites(float p_DensiteP0Av, float p_DensiteP0Ap, float p_DensiteP3Av, float p_DensiteP3Ap);

 private:
  void calculerMatrice() const;
  void calculerPolygone() const;
  void calculerPolygonePrecis() const;
  void copierDepuis(const t_element_bezier& p_source);

  t_4_points f_P{};
  mutable t_matrice_bezier f_matrice_bezier{};
  mutable bool f_element_calcule_ok = false;
  mutable t_polygone_2d f_Polygone_precis;
  mutable t_polygone_2d f_Polygone;
  mutable bool f_Polygone_precis_ok = false;
  mutable bool f_Polygone_ok = false;
  int f_precision = precisionBezierDefaut;
  bool f_segment = false;
  float f_DensiteP0Av = 0.0f;
  float f_DensiteP0Ap = 0.0f;
  float f_DensiteP3Av = 0.0f;
  float f_DensiteP3Ap = 0.0f;
};

// ---------------------------------------------------------------------------

// A path: an owned ordered list of elements, open or closed, with a layer
// name, a line width and a colour.
//
// Copying (copie) copies every element, the closed flag, the layer, the width
// and the colour; not the selection, not the precision. Assignment is
// `transferer`, which keeps the target's own element objects.
//
// A path parameter u runs from 0 to 1 over the whole path, each element
// taking an equal share 1 / Count. Operations on parameters need a
// non-empty path and a u within 1e-10 of 0..1; otherwise they throw
// std::out_of_range.
class t_bezier {
 public:
  // create: no element, empty selection, open, empty layer, width 0,
  // colour (100, 100, 100), precision 0.
  t_bezier() = default;
  // copie
  t_bezier(const t_bezier& p_source);
  // Same as transferer.
  t_bezier& operator=(const t_bezier& p_source);
  t_bezier(t_bezier&&) noexcept = default;
  t_bezier& operator=(t_bezier&&) noexcept = default;
  ~t_bezier() = default;

  // Makes the path equal to the source while keeping its own element
  // objects: the first elements take the source's values, surplus ones are
  // freed from the end, missing ones appended as copies; then the attributes
  // as in copie; invalider.
  void transferer(const t_bezier& p_source);
  // Drops the two samplings, the length and the area.
  void invalider();

  // ---- Elements (the path owns them)
  int Count() const { return static_cast<int>(f_elements.size()); }
  // Element i, still owned by the path; nullptr for an empty path. Throws
  // std::out_of_range for another index outside the path.
  t_element_bezier* GET_element(int i);
  const t_element_bezier* GET_element(int i) const;
  // Puts the element at i and hands back the one it replaces, or appends it
  // past the end (nullptr back). Throws std::out_of_range for a negative i,
  // std::invalid_argument for a null element. invalider.
  std::unique_ptr<t_element_bezier> SET_element(int i, std::unique_ptr<t_element_bezier> e);
  // Appends the element unchanged. Throws std::invalid_argument on null.
  void ajoute(std::unique_ptr<t_element_bezier> p_element);
  // Inserts the element unchanged at position 0.
  void insere_au_debut(std::unique_ptr<t_element_bezier> p_element);
  // Empty path: appends the element and straightens its handles (redresse).
  // Otherwise inserts it at 0 and moves its P3 onto the former first
  // element's P0 (its P0 and handles stay).
  void insere_au_debut_sans_modifier(std::unique_ptr<t_element_bezier> p_element);
  // Inserts the element at p_indice collapsed onto the junction there: at or
  // past the end it is appended with P0 and P3 on the last element's P3;
  // otherwise inserted with P3 and P0 on the next element's P0. Then
  // `redresse`. Callers set its points afterwards. Throws std::out_of_range
  // for a negative index.
  void insere(int p_indice, std::unique_ptr<t_element_bezier> p_element);
  // Copies of all the elements of p_bezier, in order, before the first
  // element / after the last (no joining). p_bezier may be this path.
  void InsereBezierAuDebut(const t_bezier& p_bezier);
  void AjouteBezier(const t_bezier& p_bezier);
  // Frees all elements, then one straight element per segment of the
  // polyline (none below two points). The attributes stay. Throws
  // std::invalid_argument, the path unchanged, for a point that is not
  // finite.
  void initialise_from_poly(const t_liste_vect2& p_source);

  // ---- Points by code (see the table at the top of this file)
  // (0, 0) for an empty path and for codes that name no point (negative ones
  // included). A junction k >= Count answers as the end junction: the end
  // point, P2 of the last element, P1 of element 0.
  t_vect2 GetPoint(int code) const;
  // Moves the point named by the code; every write goes through the
  // element's SetPoint, so straight elements stay straight. Codes that name
  // no point are ignored, and so is every code on an empty path. Junction
  // Count answers as the end point (10k: 1, 10k + 5: 8, 10k + 1 and 10k + 6:
  // 4, 10k + 2 and 10k + 7: 3). When the handle that a turning move follows
  // has no length (or the scale of the other handle would not be finite),
  // the handle moves alone. Throws std::out_of_range for a negative code or
  // a junction above Count, std::invalid_argument for a point that is not
  // finite; nothing changes then. invalider.
  void SetPoint(int code, const t_vect2& Q);
  // The nearest P0 or P3 of all elements (the first on ties); (1e10, 1e10)
  // for an empty path.
  t_vect2 pointLePlusProche(const t_vect2& p_point) const;
  // Code 10a of the element a whose P0 is nearest (the first on ties); 0 for
  // an empty path. The end point is not a candidate.
  int indicePointLePlusProche(const t_vect2& p_point) const;
  // Next anchor code: from 1 (the end), 10 when p_bezierFerme, else 0;
  // from 10k (k = p_indice / 10, 0 for a negative code), 10(k + 1) when
  // k + 1 < Count, else 1.
  int IndicePtSuivant(int p_indice, bool p_bezierFerme) const;
  // Previous anchor code: from the start (codes below 10 other than 1 and 8)
  // 1 on an open path, 10(Count - 1) on a closed one; from the end (1 or 8)
  // 10(Count - 1); from 10k, 10(k - 1). Never negative: 0 for an empty path.
  int IndicePtPrecedent(int p_indice, bool p_bezierFerme) const;

  // ---- Transforms of every control point (invalider). An empty path keeps
  // no point to move. Each throws std::invalid_argument, the path unchanged,
  // when a point would not be finite.
  // Subtracts (X, Y): the point (X, Y) becomes the origin.
  void Translation(float X, float Y);
  // Turns about the origin by p_Angle counter-clockwise.
  void Pivote(float p_Angle);
  // The same turn through tournerVect2.
  void RotationAngleRefOrigine(float p_angle);
  // Turns about p1 so that the direction p1 -> p2 becomes +x.
  void RotationHoriz(const t_vect2& p1, const t_vect2& p2);
  // Turns about p1 by the angle from p2 - p1 to p3 - p1.
  void Rotation3pts(const t_vect2& p1, const t_vect2& p2, const t_vect2& p3);
  // y becomes 2 p_y - y.
  void SymetrieX(float p_y);
  // x becomes 2 p_x - x.
  void SymetrieY(float p_x);
  // Every x times p_Coeff when p_Axe is 'X' (upper case only), every y
  // otherwise; the width is multiplied by p_Coeff in both cases, even on an
  // empty path.
  void ChangeEchelle(char p_Axe, float p_Coeff);
  // Every element reversed, and their order.
  void inverser();

  // ---- Path parameter
  // Point at path parameter u: element 0 at t = 0 within 1e-10 of 0, the
  // last element at t = 1 within 1e-10 of 1.
  t_vect2 coordonnees(float p_param) const;
  // The first of the path parameters j / 25000 (j = 0 .. 25000) whose point
  // is nearest. Throws std::out_of_range on an empty path,
  // std::invalid_argument for a point that is not finite.
  float temps_correspondant(const t_vect2& p_point) const;
  // Element index k and local parameter of a path parameter: k = u Count
  // (tolerant truncation) with t = u Count - k, or the last element with
  // t = 0.999 at u = 1.
  int IndiceEtTempsElementCorrespondant(float p_param, float& p_tcorresp) const;
  // Splits the element under the parameter in two at its local parameter
  // (de Casteljau; both halves straight when it was straight) and returns
  // the code 10(k + 1) of the new junction. At a junction the element after
  // it collapses onto the junction and the new element takes its shape.
  int diviser(float p_param);
  // Removes an anchor: code 0 frees element 0, code 1 the last element;
  // 10k or 10k + 5 (k < Count) merges element k into element k - 1, which
  // takes its P3 and P2. Nothing on a path of fewer than two elements or for
  // any other code. invalider.
  void supprimer_point(int p_indice);

  // ---- Measures and samplings
  // Smallest distance from the point to an element; 1e10 for an empty path.
  float distanceP(const t_vect2& p_point) const;
  // Concatenation of the elements' Polygone (each junction once); empty for
  // an empty path.
  const t_polygone_2d& Polygone() const;
  const t_polygone_2d& GetPolygone() const { return Polygone(); }
  // The same with the elements' Polygone_precis.
  const t_polygone_2d& Polygone_precis() const;
  // Developed length of Polygone.
  float Ldev() const;
  // abs of half the sum of x_i y_i+1 - y_i x_i+1 over Polygone, without a
  // closing term (a closed path's sampling ends on its start point).
  float surface() const;
  // Mean of the points of Polygone but the last; (0, 0) below two points.
  t_vect2 centre() const;
  t_vect2 Getcentre() const { return centre(); }
  // Even-odd inside test of Polygone.
  bool EstInterieur(const t_vect2& p_point) const;
  // Exactly one element, straight, with a chord shorter than p_eps.
  bool IsPoint(float p_eps) const;
  // Turning angle of the chords at the anchor of the code (k = Count for
  // code 1, else code / 10), positive for a left turn. 0 at the ends of an
  // open path, on an empty path and for a junction outside 0..Count.
  float AngleAuPoint(int p_idPtControle, bool p_bezierClosed) const;
  // Depth at the relative chord position t on Polygone_precis: the distance
  // from the chord (first to last sample) in chord lengths, positive on its
  // left. 0 for a chord of no length. Throws std::invalid_argument for a t
  // that is not finite.
  float Creux_at(float p_t) const;

  // ---- Closing
  // Appends a straight element from the end point to the start point when
  // they are more than 1e-9 apart; sets the closed flag.
  void fermer();
  // Clears the closed flag; no element is removed.
  void ouvrir() { f_ferme = false; }

  // ---- Selection
  void vider_pt_select() { f_ind_pt_select.vider(); }
  // 0, 1, 3, 4, then 10k, 10k + 1, 10k + 2 for k = 1 .. Count - 1; nothing
  // for an empty path.
  void tout_select();
  // The selection holds 3 Count + 1 codes.
  bool tout_est_select() const;

  // ==== Cutting, splitting and overlap bands (qb_bezierDecoupe.cpp) =======
  // The cut line runs through p1 and p2; its right side is the side of a
  // positive distanceSigneePointDroite2d. A cut that fails leaves the path as
  // it was. Throws std::invalid_argument for a point that is not finite.

  // DecoupeSelonDroiteEtRetourneSegmentsDecoupe without the point list.
  bool DecoupeSelonDroite(const t_vect2& p1, const t_vect2& p2, bool p_recupere_gauche);
  // Cuts the path along the infinite line and keeps one side: the left one
  // when p_recupere_gauche, else the right one. The path is split at every
  // crossing, the elements on the other side (or centred on the line) are
  // freed and each gap is closed by a straight element, whose two ends are
  // appended to p_listePointsSegmentsDecoupes when given. An open path is
  // taken as closed by the chord from its end to its start. False, the path
  // unchanged, when the line crosses no inside of the path, when p1 and p2
  // coincide, on an empty path, and when the kept side would fall apart in
  // several pieces (a concave path): one path cannot hold them.
  bool DecoupeSelonDroiteEtRetourneSegmentsDecoupe(const t_vect2& p1, const t_vect2& p2, bool p_recupere_gauche,
                                                   t_liste_vect2* p_listePointsSegmentsDecoupes);
  // Splits a closed path into two closed pieces along the segment p1 p2, or
  // with an overlap band when p_Recouvrement > 1e-6 (DecoupeAvecRecou). The
  // segment must meet the outline at exactly two points (outline vertices
  // count once); the path then gets an anchor on each, and two new paths,
  // each closed by a straight element along the segment, are appended to
  // liste_bezier_extraite (the list owns them; default attributes).
  // Otherwise, and for an open or empty path, nothing is appended and the
  // path is unchanged. The result text is always empty. Throws
  // std::invalid_argument for a width that is not a number.
  std::string Decoupe(const t_vect2& p1, const t_vect2& p2, t_liste_bezier& liste_bezier_extraite,
                      float p_Recouvrement, t_liste_bezier* p_liste_traces_recouvrement);
  // Two pieces sharing a band of width p_Recouvrement about the line p1 p2:
  // a copy cut along the band's left edge keeping its right side, then a
  // copy cut along the band's right edge keeping its left side, appended in
  // that order. A copy whose cut finds no inside chord is appended whole
  // when the path lies wholly on its kept side, and not at all otherwise.
  // Each closing element along the band's right edge is also appended to
  // p_liste_traces_recouvrement (when given) as a path of one straight
  // element, oriented along p1 -> p2. The path itself is unchanged. Throws
  // std::invalid_argument for a width that is not finite.
  void DecoupeAvecRecou(const t_vect2& p1, const t_vect2& p2, t_liste_bezier& liste_bezier_extraite,
                        float p_Recouvrement, t_liste_bezier* p_liste_traces_recouvrement);

  // ==== Reshaping (qb_bezierRemodelage.cpp) ===============================

  // Removes the junctions between straight elements whose chords turn by
  // less than p_anglemin (radians), both from each other and from the first
  // chord of the run being merged. The junction before the last element
  // stays unless the path has exactly two elements. Curved elements are
  // never merged. Nothing below two elements.
  void simplifier(float p_anglemin);
  // Removes the straight elements shorter than 1e-5 of the developed length;
  // the neighbouring element takes over the removed one's end so that the
  // chain stays joined, and keeps its own handles. A path of one element
  // stays as it is.
  void SupprimerDoublons();
  // Rotates the element order of a closed path (end within 1e-5 of start) so
  // that it starts at a corner: the junctions are measured in pairs from
  // both ends of the path inwards, and the sharpest turn seen so far is
  // chosen as soon as it reaches 30 degrees (else the sharpest of all).
  // Elements with a chord below 1e-4 are looked through. Nothing on an open
  // or empty path.
  void StartBezierOnCorner();
  // Moves the first element to the end p_idElem times (nothing for
  // p_idElem <= 0); invalider. Meant for closed paths.
  void StartBezierWithElem(int p_idElem);
  // Rebuilds the path as straight elements through the Douglas-Peucker
  // reduction of Polygone at p_optimisationDistance (p_optimisationAngle is
  // not used). With a property list of one value per point of Polygone, each
  // run of equal values is reduced on its own and the list is rewritten
  // with one value per kept point; a list of another length is ignored.
  // Throws std::invalid_argument, nothing changed, for a NaN distance.
  void OptimiserNombrePtsMethodeDouglasPeuckers(float p_optimisationDistance, float p_optimisationAngle,
                                                t_liste_indice* p_listePropPoints);

  // ---- Attributes (fields; writing them invalidates nothing)
  // Carried for callers; the path's own sampling does not use it.
  int precision() const { return f_precision; }
  void SetPrecision(int p_precision) { f_precision = p_precision; }
  t_liste_indice& ind_pt_select() { return f_ind_pt_select; }
  const t_liste_indice& ind_pt_select() const { return f_ind_pt_select; }
  bool ferme() const { return f_ferme; }
  void SetFerme(bool p_ferme) { f_ferme = p_ferme; }
  float Width() const { return f_width; }
  void SetWidth(float p_width) { f_width = p_width; }
  t_coulRGB Couleur() const { return f_couleur; }
  void SetCouleur(const t_coulRGB& p_couleur) { f_couleur = p_couleur; }
  const std::string& LayerIdent() const { return f_LayerIdent; }
  void SetLayerIdent(const std::string& p_layer) { f_LayerIdent = p_layer; }

 private:
  t_element_bezier& element(int i);
  const t_element_bezier& element(int i) const;
  t_element_bezier& premierElement() { return *f_elements.front(); }
  t_element_bezier& dernierElement() { return *f_elements.back(); }
  void exigerElements(const char* p_operation) const;
  void DeplacerJonction(int k, int r, const t_vect2& Q);
  // Applies f to every control point of every element, all or nothing.
  template <class F>
  void transformerPoints(F f);
  void calculerPolygone() const;
  void calculerPolygonePrecis() const;

  std::vector<std::unique_ptr<t_element_bezier>> f_elements;
  t_liste_indice f_ind_pt_select;
  mutable t_polygone_2d f_polygone_precis;
  mutable t_polygone_2d f_Polygone;
  mutable bool f_polygone_precis_ok = false;
  mutable bool f_Polygone_ok = false;
  int f_precision = 0;
  mutable float f_Ldev = 0.0f;
  mutable bool f_Ldev_ok = false;
  mutable float f_surface = 0.0f;
  mutable bool f_surface_ok = false;
  bool f_ferme = false;
  std::string f_LayerIdent;
  float f_width = 0.0f;
  t_coulRGB f_couleur{100, 100, 100};
};

// ==== Construction of paths (qb_bezierConstruction.cpp) =====================
// Each function appends new elements to the path and leaves its closed flag
// alone. A point that is not finite throws std::invalid_argument, the path
// unchanged.

// A straight element from A to B carrying the four densities.
void ajouterSegmentBezier(const t_vect2& A, const t_vect2& B, t_bezier& p_bezier, float DensiteP0Av = 0.0f,
                          float DensiteP0Ap = 0.0f, float DensiteP3Av = 0.0f, float DensiteP3Ap = 0.0f);
// One straight element per segment of the polyline, densities 0; nothing
// below two points.
void ajouterPolygoneBezier(const t_liste_vect2& p_polygone, t_bezier& p_bezier);
// The circular arc of centre C from A counter-clockwise to B, as cubic
// elements of at most 2 pi / 32 each: the first starts on A, the last ends
// on B and the junctions between them lie at the radius of A. A and B in
// the same direction from C give one element with handles of no length.
// With `sens` the elements run from A to B, otherwise the same arc runs
// from B to A. With `ajout` they are appended, otherwise put before the
// first element. False, the path unchanged, when A or B lies on C (no
// radius).
bool ajouterArcBezier(const t_vect2& C, const t_vect2& A, const t_vect2& B, bool sens, bool ajout,
                      t_bezier& p_bezier);
// A full circle of centre C through Q as four quarter elements, clockwise
// from (C.x - R, C.y). False, the path unchanged, when Q lies on C.
bool ajouterCercleBezier(const t_vect2& C, const t_vect2& Q, t_bezier& p_bezier);
// Two arcs A -> M -> B whose tangent at M is parallel to the chord A B; one
// straight element A -> B when the three points are aligned or A and B
// coincide.
void ajouterArc3PointsBezier(const t_vect2& A, const t_vect2& B, const t_vect2& M, t_bezier& p_bezier);
// A curved element from the path's end point to Q that leaves along the
// last handle's direction ((0, 0) is the end of an empty path).
void ajouterElementTangentBezier(const t_vect2& Q, t_bezier& p_bezier);
