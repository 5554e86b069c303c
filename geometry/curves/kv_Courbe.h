#pragma once
// Section curves of the sail model: the curve base t_courbe, the kinds'
// enumeration, the owned curve list and the smoothing-spline helpers that
// the kinds share.
//
// A section curve is a plane curve between two 3D end points. Its shape is
// a depth function c(t) over the chord abscissa t (0 at Point1, 1 at
// Point2), and a point of the curve is
//
//   P(t) = Point1 + t * (Point2 - Point1) + c(t) * vectdir
//
// with vectdir the (not normalised) direction of the depth. Three planes of
// coordinates are used:
//   - 3D space (Point1, Point2, vectdir), in the model's units;
//   - the plan view: x and y of the 3D points, z dropped (points rebuilt
//     from plan positions get z = 0);
//   - the non-dimensional plane (t, c). Kinds edited in the plan keep
//     vectdir equal to the chord turned by +90 degrees in the plan,
//     (-(y2 - y1), x2 - x1, 0), so that c is a depth in chord lengths.
//
// Control points are numbered: 0 is Point1, 2 is Point2, 1 the top or active
// point, 10k the node of pole k (k = 0 at Point1, the last pole at Point2),
// 10k + 1 and 10k + 2 its handles, 10k + 5 to 10k + 7 the same points moved
// alone. Each kind says which ids it knows.
//
// Caches: the chord (length and unit vector), the three sampled polygons and
// the segment mesh are built on first read and dropped by the virtual
// invalider_courbe, which every change of a defining value calls. They are
// filled from const reads, so a curve is not safe to read from two threads
// at once, and a reference to a cached polygon or mesh is valid only until
// the next change of the curve.

#include "geometry/vectors/Kv_decla.h"
#include "geometry/polylists/kv_polygones.h"
#include "geometry/curves/kv_profil_aero.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

// Kind of a section curve (one byte in streams).
enum class t_type_courbe : std::uint8_t {
  parabolik = 0,  // t_courbe_parabolik
  cubik = 1,      // t_courbe_cubik
  bezier = 2,     // t_courbe_bezier
  spolaire = 3,   // t_courbe_spolaire
  geodesique = 4,
  polyline = 5,
  cubiksp = 6,
  bezier2 = 7,
  spolaire2 = 8,
  polyline2 = 9,
};

// Which control points a drawing of points shows.
enum class t_dessin : std::uint8_t {
  tout = 0,            // all
  pas_ext = 1,         // no end points
  pas_ext_2 = 2,       // no second end point
  pas_points = 3,      // nothing
  que_les_autres = 4,  // drawn like tout
  pas_les_autres = 5,  // drawn like tout
};

// One pole of the kinds built on poles (Bezier and polar-spline curves), in
// the non-dimensional plane: P[0], P[1] the incoming handle (towards the
// previous pole); P[2], P[3] the node; P[4], P[5] the outgoing handle
// (towards the next pole). Streams store the six values in this order.
struct t_pole {
  std::array<float, 6> P{};
  friend bool operator==(const t_pole&, const t_pole&) = default;
};

// An operation that a curve kind does not provide was called on it.
class ECourbeOperationAbstraite : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Abstract section curve. The virtual operations are declared in their
// fixed order. Those without a base behaviour throw ECourbeOperationAbstraite
// when a kind does not replace them, so that kinds which only define
// Point_a (outline curves, 3D splines) can use every base operation built on
// Point_a: the chord, Polygone3d, Polygone2d, Point_a_pos and DXF output.
//
// A curve owns its caches; copying goes through the kinds' copy
// constructors (copie) or get_copy. Assignment is not offered.
class t_courbe {
 public:
  virtual ~t_courbe();
  t_courbe& operator=(const t_courbe&) = delete;

  // ---- Virtual operations, in slot order (the copy constructor, copie,
  // comes first).
  virtual t_type_courbe Gettype_courbe() const;
  // Moves control point id to a plan position.
  virtual void Depl_PointControle(int id, const t_vect2& p_position);
  // Plan position of control point id; p_position is left as it was for an
  // id the kind does not know.
  virtual void Posi_PointControle(int id, t_vect2& p_position) const;
  // The same in the non-dimensional plane (t, c).
  virtual void Depl_PointControle_adim(int id, const t_vect2& p_position);
  virtual void Posi_PointControle_adim(int id, t_vect2& p_position) const;
  // False; ignored.
  virtual bool GetIsPolyline() const;
  virtual void SetIsPolyline(bool p_value);
  // 0.
  virtual int GetNbPointsControle() const;
  // The kind's untagged payload (no reader), appended to a file that the
  // caller opened. Throws ErreurEcritureCourbe when the stream fails.
  virtual void ecrire_sur_disque(std::ostream& p_fichier) const;
  // Appends the kind's payload for the date tag p_version at the stream's
  // position (see kv_CourbeStream.h); each kind reads it back with its
  // static loadfromStream_pse. Throws ErreurConversion, writing nothing,
  // when the tag is not a date, and ErreurEcritureCourbe when the stream
  // fails.
  virtual void ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const;
  // A new curve of the same kind, built by its copy constructor.
  virtual std::unique_ptr<t_courbe> get_copy() const;
  // Depth c(t) in the non-dimensional plane.
  virtual float Creux_a(float p_t) const;
  virtual void suppression_point(int p_indice);
  virtual void diviser(float p_Temps);
  virtual void etirer(const t_vect3& p_point1, const t_vect3& p_point2);
  virtual void inverser();
  // Does nothing.
  virtual void InsererPoint(const t_vect2& p_point, int p_indice);
  // Drops every cache and the kind's equation.
  virtual void invalider_courbe();
  // Creux_to_point(t, Creux_a(t)).
  virtual t_vect3 Point_a(float p_t) const;
  // OpenGL drawing of the kind's control points, each a GL_POINTS primitive
  // named p_indice_dessin + id (see glDessinerPointsControle): in the plan,
  // (x, y) transformed by p_MatMiseEnPlace, or in the non-dimensional plane
  // as (t, c). p_pt_select is the name of the highlighted point.
  virtual void glDessinerPoints_vuePlan(const t_mat44& p_MatMiseEnPlace, int p_indice_dessin, t_dessin p_dessin,
                                        int p_pt_select) const;
  virtual void glDessinerPoints_vuePlan_adim(int p_indice_dessin, t_dessin p_dessin, int p_pt_select) const;
  // Copies CourbeParametree (through SetCourbeParametree).
  virtual void recopierValeurs(const t_courbe& p_courbe);
  // Base symmetry on the poles' nodes (ids 10k), read with
  // Posi_PointControle_adim and written with Depl_PointControle_adim; n =
  // NbPointsControle, h = n / 2.
  // Mirrors the inner nodes about the chord: (t, c) -> (t, -c).
  virtual void SymAxis();
  // Mirrors the nodes about the chord's perpendicular bisector, exchanging
  // node a with node n - 1 - a.
  virtual void SymPerpAxis();
  // Makes the second half the mirror of the first; an odd middle node goes
  // to t = 0.5.
  virtual void SetSymmetrical();
  // False.
  virtual bool IsIdPointControleValide(int p_idPoint) const;

  // ---- Properties
  const t_vect3& Point1() const { return f_point1; }
  const t_vect3& Point2() const { return f_point2; }
  const t_vect3& vectdir() const { return f_vectdir; }
  // Each setter stores and invalidates. Non-finite coordinates throw
  // std::invalid_argument (curve unchanged).
  void SetPoint1(const t_vect3& p_point);
  void SetPoint2(const t_vect3& p_point);
  void Setvectdir(const t_vect3& p_vect);
  // All three at once, one invalidation.
  void set_p1p2vectDir(const t_vect3& p_p1, const t_vect3& p_p2, const t_vect3& p_vectDir);

  // Number of intervals of the polygons (precision + 1 points); 50 at
  // creation. Setting it invalidates, even to the same value. Throws
  // std::invalid_argument below 1.
  int precision() const { return f_precision; }
  void Setprecision(int p_value);

  // Abscissa of the active point; 0.15 at creation. Not a defining value.
  float temps_actif() const { return f_temps_actif; }
  void Settemps_actif(float p_value) { f_temps_actif = p_value; }

  // False: the depth is a function of the chord abscissa; true: the kind's
  // own parameter runs along the curve. Setting a different value
  // invalidates; the same value does nothing.
  bool CourbeParametree() const { return f_CourbeParametree; }
  void SetCourbeParametree(bool p_value);

  // ---- Chord and frame
  // Chord length; 0 for coincident end points.
  float GetLc() const;
  // Unit vector from Point1 to Point2; null for coincident end points.
  t_vect3 GetVectCordeAdim() const;
  // Point1 + p_t * (Point2 - Point1) + p_c * vectdir.
  t_vect3 Creux_to_point(float p_t, float p_c) const;
  // x and y of Creux_to_point(t, c).
  t_vect2 AdimVersPlan(const t_vect2& p_adim) const;
  // The inverse in the plan: the (t, c) whose AdimVersPlan is the plan
  // point. Empty when vectdir is parallel to the chord in the plan (or either
  // is null there), where no such pair is defined.
  std::optional<t_vect2> PlanVersAdim(const t_vect2& p_plan) const;
  // Creux_to_point of the non-dimensional position of control point id
  // ((0, 0) when the kind does not know the id).
  t_vect3 Position3DPointControle(int p_idPointControle) const;

  // ---- Evaluation
  // Point at chord abscissa p_pos. With CourbeParametree false, Point_a.
  // With it true, the crossing of Polygone3d with the plane through the chord
  // point at p_pos square to the chord (the first along +z of two); empty
  // when the plane misses the polygon or the chord has no length.
  std::optional<t_vect3> Point_a_pos(float p_pos) const;
  // (position, depth) of the greatest absolute depth over t = i / 100; the
  // first on ties. (0.5, 0) when that depth is 0 or lies at t = 0 or 1.
  t_vect2 Creux_max() const;
  // Entry angle arctan(c(0.1) / 0.1) and exit angle -arctan(c(0.9) / 0.1),
  // radians.
  float AngleTgAv() const;
  float AngleTgArr() const;

  // ---- Cached discretisations, for t = i / precision, i = 0 .. precision
  // Point_a(t).
  const t_polygone_3d& GetPolygone3d() const;
  // x and y of Point_a(t).
  const t_polygone_2d& GetPolygone2d() const;
  // (t, Creux_a(t)).
  const t_polygone_2d& GetPolygone2d_adim() const;
  // Segment mesh of the non-dimensional curve over the uneven sampling of
  // pasRepartition, scaled to run from exactly 0 to 1, plus one segment
  // prolonging the last one by a tenth of its length.
  const t_liste_segments& GetMaillage_Gauss() const;

  // ---- Editing helpers
  // Empties p_poly, then appends the plan positions of ids 0, 10, 20, ...
  // for NbPointsControle points, the last one being id 2. An id the kind
  // does not know repeats the previous point.
  void FillPolyPtsControles(t_polygone_2d& p_poly) const;

  // ---- Output
  // Polygone3d through the 3D point list's DXF writer with p_mode passed on
  // and 6 decimals (same errors as that writer).
  void EcrireDansFichierDXF(const std::filesystem::path& p_nomFichier, int p_mode) const;

  // OpenGL 1.1 drawing, one GL_LINE_STRIP each, in the caller's colour,
  // context and projection.
  // Polygone3d transformed by M, as (x, y).
  void glDessiner2d(const t_mat44& p_MatMiseEnPlace) const;
  // The same with the depth drawn p_echelle times larger: each transformed
  // point is pushed away from the line through the transformed end points.
  void glDessiner2d_echelle(const t_mat44& p_MatMiseEnPlace, float p_echelle) const;
  // Polygone3d transformed by M, as (x, y, z).
  void glDessiner3d(const t_mat44& p_MatMiseEnPlace) const;
  // Polygone2d_adim as it is.
  void glDessiner2d_adim() const;

 protected:
  // create: the three vectors, precision 50, temps_actif 0.15, caches empty
  // and invalid, equation not computed, CourbeParametree false. Throws
  // std::invalid_argument for a non-finite coordinate.
  t_courbe(const t_vect3& p_pt1, const t_vect3& p_pt2, const t_vect3& p_vecDir);
  // copie: as create with the source's end points and direction, then its
  // CourbeParametree (not its precision nor its active point).
  t_courbe(const t_courbe& p_source);

  // The chord turned by +90 degrees in the plan, z = 0.
  t_vect3 perpendiculairePlan() const;
  // Plan move of an end point (id 0 or 2): the point becomes (x, y, 0) and
  // vectdir the plan perpendicular of the new chord. Other ids: false.
  bool deplacerExtremitePlan(int id, const t_vect2& p_position);
  // Position of an end point (id 0 or 2) or of the active point (id
  // p_idActif) in the plan, as (x, y). Other ids: false, p_position as it was.
  bool positionPointCommunPlan(int id, int p_idActif, t_vect2& p_position) const;
  // The same in the non-dimensional plane: (0, 0), (1, 0) and (t, Creux_a(t)).
  bool positionPointCommunAdim(int id, int p_idActif, t_vect2& p_position) const;
  // (t, c) of a plan point in the chord's own terms: t along the plan chord
  // in plan chord lengths, c across it on the side of vectdir. Empty when the
  // plan chord has no length or vectdir lies along it.
  std::optional<t_vect2> planVersAdimCorde(const t_vect2& p_plan) const;
  // One control point to draw: its id and its position, in the plan or in
  // the non-dimensional plane.
  struct t_pointDessin {
    int id;
    t_vect2 position;
  };
  // Draws the points in order, with nothing drawn for pas_points. Each point:
  // glLoadName(p_indice_dessin + id), then one GL_POINTS vertex at its
  // position, transformed by *p_mat when given. Colours: id 0 white, left
  // out for pas_ext; id 2 blue, left out for pas_ext and pas_ext_2; any
  // other point cyan when its name is p_pt_select, else blue. The colour is
  // blue afterwards.
  static void glDessinerPointsControle(const std::vector<t_pointDessin>& p_points, const t_mat44* p_mat,
                                       int p_indice_dessin, t_dessin p_dessin, int p_pt_select);

  // Stretch factor |p_point2 - p_point1| / Lc; 1 when either length is 0,
  // where no factor is defined (the depths are then kept as they are).
  float facteurEtirement(const t_vect3& p_point1, const t_vect3& p_point2) const;
  // vectdir scaled by p_k, then the end points set to the pair, given the
  // other way round when its plan direction opposes the current chord so
  // that the curve keeps its orientation. The kind scales its depths by
  // 1 / p_k itself.
  void etirerRepere(const t_vect3& p_point1, const t_vect3& p_point2, float p_k);
  // etirer of a kind with one depth p_va: the depth divided by the stretch
  // factor, then etirerRepere.
  void etirerCreux(const t_vect3& p_point1, const t_vect3& p_point2, float& p_va);
  // inverser of a kind with depth p_va at chord position p_po: the end points
  // swapped, vectdir and the depth negated and the position mirrored (clamped
  // to [0, 1]). With the chord reversed, the depth keeps its side only if
  // both its sign and vectdir turn over; vectdir is then again the plan
  // perpendicular of the chord when it was before, as a stream reader
  // rebuilds it. The caller invalidates the curve.
  void inverserCreux(float& p_va, float& p_po);

  t_vect3 f_point1;
  t_vect3 f_point2;
  t_vect3 f_vectdir;
  int f_precision = 50;
  // The kind's equation (coefficients, auxiliary curves) is up to date.
  mutable bool f_equation_calcule = false;
  float f_temps_actif = 0.15f;
  bool f_CourbeParametree = false;

 private:
  void assurerCorde() const;
  [[noreturn]] void abstraite(const char* p_operation) const;

  mutable t_vect3 f_VectCordeAdim;
  mutable float f_lc = 0.0f;
  mutable bool f_lc_ok = false;
  mutable std::unique_ptr<t_polygone_3d> f_Polygone3d;
  mutable bool f_Polygone3d_ok = false;
  mutable std::unique_ptr<t_polygone_2d> f_Polygone2d;
  mutable bool f_Polygone2d_ok = false;
  mutable std::unique_ptr<t_polygone_2d> f_Polygone2d_adim;
  mutable bool f_Polygone2d_adim_ok = false;
  mutable std::unique_ptr<t_liste_segments> f_Maillage_Gauss;
  mutable bool f_Maillage_Gauss_ok = false;
};

// Owned list of curves of any kind. Not copyable.
class t_ListeCourbes {
 public:
  t_ListeCourbes() = default;
  t_ListeCourbes(const t_ListeCourbes&) = delete;
  t_ListeCourbes& operator=(const t_ListeCourbes&) = delete;
  // Frees the curves, last first.
  ~t_ListeCourbes();

  int Count() const { return static_cast<int>(f_courbes.size()); }
  // Appends; the list owns the curve. Throws std::invalid_argument on null.
  void ajouter(std::unique_ptr<t_courbe> p_courbe);
  // Curve i, still owned by the list. Throws std::out_of_range.
  t_courbe& GET_element(int i);
  const t_courbe& GET_element(int i) const;
  // Frees curve p_indice and removes it. Throws std::out_of_range.
  void supprimer(int p_indice);
  // supprimer on the last curve until the list is empty.
  void vider();

 private:
  std::vector<std::unique_ptr<t_courbe>> f_courbes;
};

// One-variable smoothing thin-plate spline (kernel s ln s of the squared
// distance s, a linear term and its two side conditions; rho on the
// diagonal, 0 to interpolate).
//
// coefficientsSplineLissage: the n + 2 coefficients for the n points
// (xs[i], ys[i]): n kernel weights, the constant, the slope. Both lists are
// padded in place with zeros to n + 2 entries. When the system cannot be
// inverted (equal abscissas without smoothing, non-finite input) every
// coefficient is 0 and the spline is flat. Throws std::invalid_argument
// when ys and xs differ in count.
t_liste_reels coefficientsSplineLissage(t_liste_reels& xs, t_liste_reels& ys, float rho);
// Value at x for the n unpadded abscissas xs and the coefficients above.
// Throws std::invalid_argument when coefs holds fewer than n + 2 values.
float valeurSplineLissage(const t_liste_reels& xs, const t_liste_reels& coefs, float x);
