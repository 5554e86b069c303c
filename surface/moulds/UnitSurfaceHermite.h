#pragma once
// The bicubic Hermite patch, the cell of the Hermite mould surface.
//
// A patch is given by four corners, (s, t) = (0, 0), (0, 1), (1, 0),
// (1, 1) numbered 0 to 3, each with its point, its derivatives along t and
// along s and its twist. s runs across the sail's profiles (0 on the lower
// one), t along a profile. Per coordinate the corner data fill the geometry
// matrix G, and the patch is
//   Q(s, t) = [s^3 s^2 s 1] . C . [t^3 t^2 t 1]^T,  C = M . G . M^T,
// M the Hermite basis matrix. G, F = G . M^T and C live in t_matrice, whose
// elements are read and written as floats: every coefficient of the patch
// carries single precision, whatever the extended corner data.
//
// Points and line intersections are computed in long double; Surface rounds
// the point to float. The plane and line cuts report failure through their
// flags and counts, never by throwing.
//
// State: the corner data, the 17 matrices, and two caches: the coefficients
// of the last plane-cut iso-curve and the profile of the last horizontal-
// profile search (key f_current_s). The searches write these caches, so
// one caller at a time uses a patch.

#include "geometry/text/ErreurDonnees.h"
#include "geometry/vectors/Kv_decla.h"
#include "geometry/matrices/Kv_decla_matrice.h"
#include "geometry/text/ResultatLecture.h"
#include "surface/patch/UnitDefinitionSurface.h"
#include "surface/patch/UnitInterfaceSurface.h"
#include "surface/moulds/UnitVect3Extended.h"
#include "surface/moulds/UnitVoile3D.h"

#include <array>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

// One corner of a patch. A value: copying is copie.
class t_ctrlPoint {
 public:
  t_ctrlPoint() : f_point{}, f_dt{}, f_ds{}, f_dds{} {}
  // create: note the order, derivative along s before the one along t.
  t_ctrlPoint(const t_vect3_extended& p_point, const t_vect3_extended& p_ds, const t_vect3_extended& p_dt,
              const t_vect3_extended& p_dds)
      : f_point(p_point), f_dt(p_dt), f_ds(p_ds), f_dds(p_dds) {}

  const t_vect3_extended& point() const { return f_point; }
  const t_vect3_extended& dt() const { return f_dt; }
  const t_vect3_extended& ds() const { return f_ds; }
  const t_vect3_extended& dds() const { return f_dds; }

 private:
  t_vect3_extended f_point;
  t_vect3_extended f_dt;   // derivative along t
  t_vect3_extended f_ds;   // derivative along s
  t_vect3_extended f_dds;  // twist
};

// The four corners of a patch, copies: 1 = (s 0, t 0), 2 = (s 0, t 1),
// 3 = (s 1, t 0), 4 = (s 1, t 1).
class t_PatchSurf4 {
 public:
  t_PatchSurf4(const t_ctrlPoint& p_ctrPoint1, const t_ctrlPoint& p_ctrPoint2, const t_ctrlPoint& p_ctrPoint3,
               const t_ctrlPoint& p_ctrPoint4)
      : f_ctrPoints{p_ctrPoint1, p_ctrPoint2, p_ctrPoint3, p_ctrPoint4} {}

  // Control point p_k, 1 to 4; std::out_of_range otherwise.
  const t_ctrlPoint& ctrPoint(int p_k) const;

 private:
  std::array<t_ctrlPoint, 4> f_ctrPoints;
};

class t_patch_hermite : public t_patch {
 public:
  // create: display counts n 100, ns 20, nt 20; the start geometry (every
  // corner at the origin with fixed non-zero derivatives, which show only
  // when one corner is set before the others); G and C zero, so the patch
  // is the origin until a corner is set.
  explicit t_patch_hermite(int p_id);
  t_patch_hermite(int p_id, int p_n, int p_ns, int p_nt);
  // A new patch with the source's identifier, display counts, corner data,
  // matrices and profile cache; no mesh.
  static std::unique_ptr<t_patch_hermite> copie(const t_patch_hermite& p_source);

  // ---- Slots of t_patch. SurfaceDbl is not provided (the base raises
  // EOperationAbstraite).

  // Corners 0, 1, 3, 2 with the side mid-points between them, closed:
  // points 0, 2, 4, 6 are the corners, as the surface's patch sort needs.
  void construireCoinsContour() override;
  // The five points corner 0, 1, 2, 3, 0.
  void construireContour() override;
  // Q(s, t) rounded to float.
  t_vect3 Surface(long double s, long double t) const override;
  // Unit normal from two one-sided differences 0.01 away, towards the
  // patch's inside, turned to non-negative z; null where they are parallel.
  t_vect3 calculNormale(float p_s, float p_t) const override;

  // ---- Corners; p_noOfCtlPoint outside 0..3 throws std::out_of_range.
  // Each setter recomputes G, F and C; the profile cache is kept.

  // The corner's point only, from the record's coord.
  void setControlPoint(int p_noOfCtlPoint, const t_point_controle_surface_hermite& p_point_controle);
  // All four corners from definition records (tangents already scaled by
  // the surface): corner 0 from record 1 with t-derivative tangente[0],
  // s-derivative tangente[2], twist tangente[1]; corner 1 from record 2
  // with -tangente[4], tangente[2], tangente[3]; corner 2 from record 3
  // with tangente[0], -tangente[6], tangente[7]; corner 3 from record 4
  // with -tangente[4], -tangente[6], tangente[5]. A twist whose
  // tangente_utilisee flag is clear is zero.
  void setControlPoint(const t_point_controle_surface_hermite& p_point_controle1,
                       const t_point_controle_surface_hermite& p_point_controle2,
                       const t_point_controle_surface_hermite& p_point_controle3,
                       const t_point_controle_surface_hermite& p_point_controle4);
  // Corner k from control point k + 1.
  void setControlPoint(const t_PatchSurf4& p_patch4);
  t_vect3_extended getControlPoint(int p_noOfCtlPoint) const;

  // Q(s, t) in long double, from the float coefficients.
  t_vect3_extended SurfaceExtended(long double s, long double t) const;

  // ---- Plane and line cuts.

  // Where the plane a x + b y + c z + d = 0 cuts the curves t = 0, t = 1,
  // s = 0 and s = 1, in that order and each in root order; a corner on the
  // plane comes once per boundary curve through it.
  t_liste_vect3_extended intersectionWithPlan(long double a, long double b, long double c, long double d);
  // Roots s in [-p_eps, 1 + p_eps] of the plane on the curve t = p_v
  // (racinesPlanIsoT) or roots t on the curve s = p_v (racinesPlanIsoS,
  // which forms p_v^3 and p_v^2 through exp and ln: 0 for p_v <= 0). Both
  // leave the curve's coefficients in f_Ix, f_Iy, f_Iz.
  t_liste_extended racinesPlanIsoT(long double a, long double b, long double c, long double d, long double p_v,
                                   long double p_eps);
  t_liste_extended racinesPlanIsoS(long double a, long double b, long double c, long double d, long double p_v,
                                   long double p_eps);

  // Where the line A + l u meets the patch, searched in the plane through
  // the line that contains the direction (-100, -100, -100). A direction
  // parallel to that one (or null) spans no plane: p_error, no iteration.
  t_vect3_extended intersectWithLine(const t_vect3_extended& p_A, const t_vect3_extended& p_u, long double p_eps,
                                     bool& p_error, int& p_nbIteration, float& p_s, float& p_t);
  // The same search in the given plane, which must contain the line: the
  // plane's first crossings with the four sides choose a parameter
  // rectangle; a corner of it within p_eps of the line answers at once
  // (p_nbIteration 0); else up to 30 halvings of the longer side, each
  // cutting the plane with the iso-curve at its middle and keeping the half
  // towards the line. Success: p_error false, the point (within p_eps of
  // the line), p_s and p_t. Failure (no rectangle, both sides exhausted, 30
  // halvings, null direction): p_error true and the zero vector; p_s and
  // p_t are then not set.
  t_vect3_extended intersectWithLineWithGivenPlan(float p_aPlan, float p_bPlan, float p_cPlan, float p_dPlan,
                                                  const t_vect3_extended& p_A, const t_vect3_extended& p_u,
                                                  long double p_eps, bool& p_error, int& p_nbIteration, float& p_s,
                                                  float& p_t);
  // For patches whose curves of constant s are horizontal profiles: the
  // profile at the line's height (both sides t = 0 and t = 1 must cross it
  // at the same s), cut by the vertical plane through the line; the first
  // crossing with t in [-p_eps, 1 + p_eps]. The profile's coefficients are
  // kept for the next line at that height. Failure (no such profile, a
  // vertical line, no crossing): p_error true and the zero vector.
  t_vect3_extended intersectWithLineForHorizontalProfils(const t_vect3_extended& p_A, const t_vect3_extended& p_u,
                                                         long double p_eps, bool& p_error);
  // The s of the cached profile; -1 when none.
  long double current_s() const { return f_current_s; }

 private:
  t_patch_hermite(const t_patch_hermite& p_source);  // for copie

  enum { POINT, DT, DS, DDS };

  void initialiserGeometrie();
  void recalculer();
  void remplirGx();
  void remplirGy();
  void remplirGz();
  void remplirG(t_matrice& p_g, long double t_vect3_extended::*p_coord);
  void calculerCoefficients();
  long double evaluerX(long double s, long double t) const;
  long double evaluerY(long double s, long double t) const;
  long double evaluerZ(long double s, long double t) const;
  // The roots of the plane's cubic on the curve whose coefficients are in
  // f_Ix, f_Iy, f_Iz, kept in [-p_eps, 1 + p_eps].
  t_liste_extended racinesCourbeI(long double a, long double b, long double c, long double d, long double p_eps) const;
  void verifierCoin(int p_noOfCtlPoint) const;

  // Corner k (0..3): point, derivative along t, along s, twist.
  std::array<std::array<t_vect3_extended, 4>, 4> geometryMatrix{};
  t_matrice gx, gy, gz;
  t_matrice hermiteM, hermiteMT;
  t_matrice f_const_matx, f_const_maty, f_const_matz;     // F = G . M^T
  t_matrice f_const_mat2x, f_const_mat2y, f_const_mat2z;  // C = M . F
  t_matrice f_const_mat3x, f_const_mat3y, f_const_mat3z;  // the profile s = f_current_s, in t
  t_matrice f_Ix, f_Iy, f_Iz;                             // the last plane-cut iso-curve
  long double f_current_s = -1;
};

// ---- Free routines of the patch.

// The real roots of k3 u^3 + k2 u^2 + k1 u + k0 = 0, in long double. For
// k3 != 0, Cardano's form on the reduced cubic: |p| and |D| below 1e-12 are
// taken as 0; D > 0 gives one root, otherwise three from the trigonometric
// form (a double root twice, a triple root three times), in that form's
// order. Each root is then refined by Newton steps on the given cubic
// while they lower the residual. k3 = 0 solves the quadratic (two roots,
// ascending, a double root twice), then the linear equation; a constant
// has no root.
t_liste_extended resoudreCubique(long double k3, long double k2, long double k1, long double k0);
// Distance from P to the infinite line through A along u (u not null).
long double distancePointLigneExt(const t_vect3_extended& P, const t_vect3_extended& A, const t_vect3_extended& u);

// ===========================================================================
// The Hermite mould surface: a grid of Hermite patches, built either from
// sail curves (horizontal profiles from foot to head, optionally a head
// point and tangent points at each profile's ends) or, through
// construireSurface, from a Hermite surface definition.
//
// Patch grid: profile (or definition curve) p = 0 .. P - 1, point i = 0 ..
// N - 1; the patch of cell (p, i) has its corners at points (p, i),
// (p, i + 1), (p + 1, i), (p + 1, i + 1), s from profile p to p + 1 and t from
// point i to i + 1; patches numbered p, then i, N - 1 to a row. With a head
// point a last row of head patches closes the surface on it.
//
// Coordinates as the sail's, z up; slices are horizontal. Surfaces from
// curves keep the bounding box of their curves (slices need it); surfaces
// from the definition keep a zero box. Outline, skeleton and display mesh
// are caches with validity flags; the outline and the skeleton need a
// definition.
//
// Failures: bad input files throw ErreurLectureVoile3D (nothing is built);
// curves that cannot make a grid leave the surface invalid with no patch;
// searches report misses through their results. A patch index outside the
// list throws std::out_of_range.

// A point file or a polyline file that cannot be read.
class ErreurLectureVoile3D : public ErreurDonneesDe<std::runtime_error> {
 public:
  using ErreurDonneesDe<std::runtime_error>::ErreurDonneesDe;
};

// The outcome of reading the two files of a sail: the curves (the head point
// set) or where and why the reading stopped.
// position is the 1-based line of the file named by fichier, 0 for the
// file as a whole.
struct t_lectureVoile3D : t_resultatLecture {
  std::unique_ptr<t_voile3D> voile;  // null on failure
  std::string fichier;               // "points" or "polylines" on failure
};

// Reads a point text (one "x y z" line per point, numbered from 0, the last
// line being the head point) and a polyline text (one sail curve per line,
// point numbers separated by single spaces; a line ends at its first empty
// field). Numbers use "." whatever the locale. An empty text, a field that is
// not a number, a point line without three coordinates or a point number
// outside the points refuse the pair.
t_lectureVoile3D lireVoile3D(std::string_view p_textePoints, std::string_view p_textePolylignes);

class t_surface_hermite : public t_surface_trov {
 public:
  // Empty: no definition, no patch, nothing valid; display counts n 50, ns
  // 10, nt 10; tangents of the definition scaled by 3.7.
  t_surface_hermite();
  // From a mesh element whose polylines are the profiles, foot first, and
  // whose last node is the head point. Neighbouring profiles of different
  // point counts leave the surface invalid. p_nbElToResample >= 1: every
  // profile is first resampled through its polar spline to that many
  // points. Profiles have no tangent points here: their end derivatives
  // come from the neighbouring point.
  t_surface_hermite(t_3dFilaire& p_element3D, float p_factRoundLeech, int p_nbElToResample);
  // From a point file and a polyline file (see lireVoile3D); the same
  // resampling. Throws ErreurLectureVoile3D, naming the file and line, when
  // a file cannot be opened or read.
  t_surface_hermite(const std::filesystem::path& p_fileName3Dp, const std::filesystem::path& p_fileName3Dm,
                    float p_factRoundLeech, int p_nbElToResample);
  // From profiles and their tangent polylines: every polyline of
  // p_profiles but the last is a profile, the first point of the last is
  // the head point; tangent polyline k (all but the last) holds the start
  // and end tangent points of profile k.
  t_surface_hermite(const t_liste_polygone_3d& p_profiles, const t_liste_polygone_3d& p_tangentes,
                    float p_factRoundLeech);
  ~t_surface_hermite() override;

  // ---- Slots of t_surface_trov.

  // Makes this surface a copy of p_source (a t_surface_hermite, else
  // std::invalid_argument): parent, display mesh, validity, the same
  // definition (shared), copies of the patches, counts, head point, patches
  // per profile and box.
  void copie(const t_surface_trov& p_source) override;
  // The closed outline: the leech side upwards, the head from leech to luff,
  // the luff downwards, the foot; corner indices in Getindices_coins.
  // Empty without a definition.
  const t_polygone_3d& GetContour3D() override;
  // The outline, then one line per interior definition curve.
  t_elt3d_complexe* GetMaillage_skelette() override;
  // The patches' triangle grids in one mesh, in a group "Surf".
  t_elt3d_complexe* GetMaillage3D() override;
  // From the definition: patches between neighbouring curves, their
  // tangents scaled by 3.7, meshed 50 x 20 with 0.05 margins on the outline
  // sides, linked. Builds no patch unless there are at least two curves of
  // one common count of at least two points.
  void construireSurface() override;
  t_vect3 Coord3D(int p_idPatch, float p_s, float p_t) override;
  // The points where the plane through p_A spanned by p_u and p_v crosses
  // the outline, each with its patch and parameters; two (as a rule) are
  // ordered along p_u. Empty when the plane misses.
  std::unique_ptr<t_polygone_3d_bicubic_surf> intersectionContourPlan(const t_vect3& p_u, const t_vect3& p_v,
                                                                     const t_vect3& p_A) override;
  t_vect3 calculNormale(int p_idPatch, float p_s, float p_t) override;

  // ---- Own operations.

  // A new mesh "POINT" of every patch's iso-lines (p_nt, p_ns written into
  // each patch); null when the surface is not valid.
  std::unique_ptr<t_3dFilaire> drawSurface(const t_coulRGB& p_coul, int p_nt, int p_ns);
  // The outline as a group "Surf" holding one closed polyline.
  std::unique_ptr<t_elt3d_complexe> getGraphicContour();
  // The point at distance p_long (within 0.001) from the start, along the
  // curve s = p_ptDepart.s of the start's patch row: the first patch of the
  // row whose end is that far, then 21 halvings on t. std::out_of_range
  // when the row ends nearer than p_long.
  t_vect3 point_aCondition(const t_bicubicSurfPoint& p_ptDepart, float p_long);
  // p_nbSlices horizontal slices from minZ up (null: never), each from the
  // cut point of largest x to the one of smallest x through the patches'
  // line crossings at uneven stations of the chord; slices meeting the
  // surface only at their ends are dropped; the head point, when present,
  // ends the mesh. Needs the box of a surface built from curves.
  std::unique_ptr<t_3dFilaire> cutInSlices(int p_nbSlices, long double p_eps);
  // The same for surfaces of resampled profiles, one row of patches a
  // slice, searched along its profile; null when the profiles were not
  // resampled or do not make rows of that many patches.
  std::unique_ptr<t_3dFilaire> cutInSlicesForHorizontalProfils(int p_nbSlices, long double p_eps);
  // p_nbSlices polylines at p_start_z + k p_size_slice, empty outside [minZ,
  // maxZ) or when the slice meets the surface only at its ends; null as
  // above.
  std::unique_ptr<t_liste_polygone_3d> cutInSlicesForHorizontalProfils(int p_nbSlices, float p_start_z,
                                                                       float p_size_slice, long double p_eps);

  // ---- Properties.
  long double minZ() const { return f_minZ; }
  long double maxZ() const { return f_maxZ; }
  t_vect3_extended boiteMin() const { return {f_minX, f_minY, f_minZ}; }
  t_vect3_extended boiteMax() const { return {f_maxX, f_maxY, f_maxZ}; }
  bool pointTeteIsPresent() const { return f_pointTeteIsPresent; }
  const t_vect3_extended& pointTete() const { return f_pointTete; }
  int nbPatchByProfil() const { return f_nbPatchByProfil; }
  int n() const { return f_n; }
  int ns() const { return f_ns; }
  int nt() const { return f_nt; }
  // Each invalidates the display mesh.
  void Setn(int p_v);
  void Setns(int p_v);
  void Setnt(int p_v);
  float factAmpl() const { return f_factAmpl; }
  t_liste_indice& Getindices_coins() override { return f_indices_coins; }
  t_patch_hermite& GetPatchHermite(int p_index) const;
  // The definition when it is a Hermite one, else null.
  t_definition_surface_hermite* GetDefinition_hermite() const;

 private:
  // Builds the patches from the curves with p_factRoundLeech times the
  // s-derivative at the last profile's head row corners.
  void construirePatchsVoile(const t_voile3D& p_voile, float p_factRoundLeech);
  // The resampling and patch steps shared by the mesh and file builders.
  void construireDepuisVoile(t_voile3D& p_voile, float p_factRoundLeech, int p_nbElToResample);
  void construireSiInvalide();
  void construireContour3D();
  void construireMaillageSkelette();
  void construireMaillage3D();
  // One slice at height z: its points from start to end, empty when it
  // met the surface only at its ends.
  std::vector<t_vect3_extended> tranche(long double z, long double p_eps);
  // The patches form rows of f_nbPatchByProfil, as the profile slices need.
  bool rangeesDeProfils() const;
  std::vector<t_vect3_extended> trancheProfils(long double z, long double p_eps, int& p_rangee);

  std::unique_ptr<t_polygone_3d> f_contour_3D;
  std::unique_ptr<t_elt3d_complexe> f_skelette;
  bool f_contour3D_is_Ok = false;
  bool f_skelette_is_Ok = false;
  int f_n = 50;
  int f_nt = 10;
  int f_ns = 10;
  bool f_pointTeteIsPresent = false;
  t_vect3_extended f_pointTete{};
  int f_nbPatchByProfil = -1;
  long double f_minX = 0, f_minY = 0, f_minZ = 0;
  long double f_maxX = 0, f_maxY = 0, f_maxZ = 0;
  // The definition's tangent factor: not the vertical-lines amplitude of
  // the base, which keeps its own field of the same name.
  float f_factAmpl = 3.7f;
};
