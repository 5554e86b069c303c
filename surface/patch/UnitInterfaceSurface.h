#pragma once
// The parametric patch and the abstract mould surface assembled from
// patches.
//
// ---- Patch
//
// A concrete patch (Coons, Hermite) gives the point and the normal at
// parameters (s, t) in [0, 1] x [0, 1]; s runs from the foot (side Bas,
// s = 0) to the head (Haut, s = 1), t from side Gauche (t = 0) to side
// Droite (t = 1). The base turns that evaluation into a grid of points, with
// an optional overlap margin beyond each side, and triangulates it into two
// triangle lists with per-triangle geometry and adjacency. On the mesh it
// walks lines from triangle to triangle, searches exhaustively, finds the
// edge nearest a line, sums areas, builds a coloured distance mesh against
// the flat panels and adds itself to display meshes.
//
// Grid: R rows (one per s value) of C points (one per t value), margins
// included; point (r, c) is f_vertex[r * C + c]. Cell (r, c) owns triangles
// 2k and 2k + 1 of each list, k = r * (C - 1) + c.
//
// Ownership: the patch owns its grid, its triangle lists, its contours and
// its distance mesh. Triangles point into the grid and at each other (and,
// once the surface links adjoining patches, into other patches): generating
// the mesh again invalidates every triangle pointer held outside, and
// resets f_currentTriangle. A patch is not copyable.
//
// Search state: f_currentTriangle is where the next walk starts and where
// the last search or probe ended, so one caller at a time uses a patch.

#include "geometry/vectors/Kv_decla.h"
#include "geometry/polylines3d/kv_polygones3d.h"
#include "geometry/polylists/kv_polygonesListes.h"
#include "surface/patch/UnitDefinitionSurface.h"
#include "surface/triangles/UnitTriangleSurface.h"

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class t_3dFilaire;
class t_elt3d_complexe;
class t_indexTriangles;
class t_interfaceVoile;
class t_interfaceArbreZones;
class t_interfaceCouture;

// An operation that the concrete class does not provide was called.
class EOperationAbstraite : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Overlap margin of one side of a patch.
struct t_info_recouvrement_patch {
  bool appliquer_recouvrement = false;  // the margin is applied on that side
  float valeur_recouvrement = 0.0f;     // its width, in model units
};

// The sort comparator of patches by distance: items are (patch index, key);
// -1 when a's key is smaller, 1 when larger, 0 when equal.
int comparerDistancesPatch(const t_vect2& a, const t_vect2& b);

class t_patch {
 public:
  // create: identifier p_id, no mesh, contours not built, an empty distance
  // list and no distance mesh.
  explicit t_patch(int p_id);
  t_patch(const t_patch&) = delete;
  t_patch& operator=(const t_patch&) = delete;
  virtual ~t_patch();

  // ---- Virtual operations, in slot order. Each raises
  // EOperationAbstraite unless the concrete patch provides it.

  // Fills f_CoinsContour (present and empty when called): points 0, 2, 4
  // and 6 are the four corners, the others mid-points of the sides.
  virtual void construireCoinsContour();
  // Fills f_Contour (present and empty when called) with the patch outline.
  virtual void construireContour();
  virtual t_vect3 Surface(long double s, long double t) const;
  virtual t_vect3Dbl SurfaceDbl(long double s, long double t) const;
  virtual t_vect3 calculNormale(float p_s, float p_t) const;
  // Surface(i / (p_nS - 1), j / (p_nT - 1)) for every row i and column j,
  // row after row (both counts at least 2). A patch whose sides depend on
  // s or t alone gives the same points with each side worked out once.
  virtual std::vector<t_vect3> grille(int p_nS, int p_nT) const;

  // ---- Identity and display sampling.
  int id() const { return f_id; }
  // drawSurface: f_n steps along each iso-line, iso-lines 1 / (f_ns - 1)
  // apart; set by the owning surface.
  void setEchantillonnage(int p_n, int p_ns, int p_nt) {
    f_n = p_n;
    f_ns = p_ns;
    f_nt = p_nt;
  }
  int n() const { return f_n; }
  int ns() const { return f_ns; }
  int nt() const { return f_nt; }

  // ---- Contours, built on first read and kept.
  const t_polygone_3d& CoinsContour();
  const t_polygone_3d& Contour();

  // ---- Mesh.

  // Builds the grid of p_nbPointsForS rows by p_nbPointsForT columns of
  // surface points (both at least 2, else std::invalid_argument, nothing
  // changed) plus a row or column per applied margin, then both triangle
  // lists. The foot margin leaves each column along the first interior step
  // that turns less than 60 degrees from the foot-to-head chord (square to
  // the foot when the foot is shorter than 0.001); the head margin leaves
  // square to the head edge (or to p_VectorForHeadMargin when
  // p_useSameVectorForHeadMargin), the head row below standing in for a
  // head collapsed to a point; side margins continue the first and last
  // t-steps, straightened near the head and, with a foot margin, re-aimed
  // square to one direction taken at the head; corners complete the
  // parallelograms.
  void genererMaillage(int p_nbPointsForS, int p_nbPointsForT, const t_info_recouvrement_patch& p_infoRecouvrementBas,
                       const t_info_recouvrement_patch& p_infoRecouvrementHaut,
                       const t_info_recouvrement_patch& p_infoRecouvrementGauche,
                       const t_info_recouvrement_patch& p_infoRecouvrementDroite, bool p_useSameVectorForHeadMargin,
                       const t_vect3& p_VectorForHeadMargin);
  // The older builder: no degenerate foot, no shared head vector (both
  // arguments ignored), side straightening whenever there are more than five
  // rows, no re-aiming.
  void genererMaillageOld(int p_nbPointsForS, int p_nbPointsForT,
                          const t_info_recouvrement_patch& p_infoRecouvrementBas,
                          const t_info_recouvrement_patch& p_infoRecouvrementHaut,
                          const t_info_recouvrement_patch& p_infoRecouvrementGauche,
                          const t_info_recouvrement_patch& p_infoRecouvrementDroite,
                          bool p_useSameVectorForHeadMargin, const t_vect3& p_VectorForHeadMargin);
  // Rebuilds both triangle lists from the grid, flagging the margin cells
  // of the given sides; no triangle when the grid has fewer than two rows or
  // columns. Resets f_currentTriangle.
  void updateTrianglesList(const t_info_recouvrement_patch& p_infoRecouvrementBas,
                           const t_info_recouvrement_patch& p_infoRecouvrementHaut,
                           const t_info_recouvrement_patch& p_infoRecouvrementGauche,
                           const t_info_recouvrement_patch& p_infoRecouvrementDroite);

  int tailleMaillageForS() const { return f_tailleMaillageForS; }
  int tailleMaillageForT() const { return f_tailleMaillageForT; }
  const std::vector<t_vect3>& vertex() const { return f_vertex; }
  // Grid point (row, column); std::out_of_range outside the grid.
  const t_vect3& pointGrille(int p_ligne, int p_colonne) const;
  std::vector<t_triangleSurface>& triangles() { return f_triangles; }
  const std::vector<t_triangleSurface>& triangles() const { return f_triangles; }
  // The other diagonal: only corners and margin flags are set.
  const std::vector<t_triangleSurface>& trianglesInverse() const { return f_trianglesInverse; }
  const t_info_recouvrement_patch& infoRecouvrementBas() const { return f_infoRecouvrementBas; }
  const t_info_recouvrement_patch& infoRecouvrementHaut() const { return f_infoRecouvrementHaut; }
  const t_info_recouvrement_patch& infoRecouvrementGauche() const { return f_infoRecouvrementGauche; }
  const t_info_recouvrement_patch& infoRecouvrementDroite() const { return f_infoRecouvrementDroite; }
  int indexMiddle_s() const { return f_indexMiddle_s; }
  int indexMiddle_t() const { return f_indexMiddle_t; }
  ptr_triangleSurface currentTriangle() const { return f_currentTriangle; }
  void setCurrentTriangle(ptr_triangleSurface p_triangle) { f_currentTriangle = p_triangle; }
  // Changes, to a number never used before in the program, each time the
  // triangle lists are built: what was worked out from the old ones is
  // stale.
  std::uint64_t generation() const { return f_generation; }

  // ---- Line searches. Failure: p_error true, p_triangleIntersection null,
  // the point (-1, -1, -1). p_eps is accepted and not used.

  // Walks from p_triangleIntersection when given, else from
  // f_currentTriangle (set by a previous search or a probe): towards the
  // neighbour whose centre is nearest the line, then, once that stops
  // helping, across the triangles the plane through the line cuts; at most
  // pasMarcheMax() triangles, added to p_nbIteration. A hit stays in f_currentTriangle;
  // a miss leaves there the last triangle reached (null off the mesh).
  t_vect3 intersectWithLine2(const t_vect3& p_A, const t_vect3& p_u, float p_eps, bool& p_error, int& p_nbIteration,
                             ptr_triangleSurface& p_triangleIntersection);
  // The most triangles a walk tests: 51, or twice the grid's rows and
  // columns on a finer grid, so that a walk can cross its patch.
  int pasMarcheMax() const;
  // Every triangle in index order, the first hit winning; one iteration per
  // triangle tested.
  t_vect3 intersectWithLine2_all(const t_vect3& p_A, const t_vect3& p_u, float p_eps, bool& p_error,
                                 int& p_nbIteration, ptr_triangleSurface& p_triangleIntersection);
  // The same over the other diagonal; the triangle returned has only its
  // corners and margin flag.
  t_vect3 intersectWithLine2_all_inverse(const t_vect3& p_A, const t_vect3& p_u, float p_eps, bool& p_error,
                                         int& p_nbIteration, ptr_triangleSurface& p_triangleIntersection);
  // The triangle with an edge segment nearest the line, nearer than
  // p_distMinFound: lowers p_distMinFound and sets p_triangleIntersection;
  // both unchanged when no edge comes closer.
  void findNearestTriangle(const t_vect3& p_A, const t_vect3& p_u, float& p_distMinFound,
                           ptr_triangleSurface& p_triangleIntersection);
  // Probe: the middle triangle becomes f_currentTriangle; true, with
  // p_distCarre lowered, when its first corner lies nearer the line (squared
  // distance) than p_distCarre. False without triangles.
  bool ImAmTheNearestOfLine(const t_vect3& p_A, const t_vect3& p_u, float& p_distCarre);
  // The same probe, false at once when that corner lies p_seuilDistPointCarre
  // or more (squared) from p_A.
  bool ImAmTheNearestOfLineAndPoint(const t_vect3& p_A, const t_vect3& p_u, float& p_distCarreLine,
                                    float p_seuilDistPointCarre);
  // Squared distance from the point to the mean of the four corners of
  // CoinsContour.
  float distanceCarreAuCentre(const t_vect3& p_point);

  // ---- Areas.

  // Sum of the triangle areas, the margin cells left out unless
  // p_avecRecouvrement.
  float superficie(bool p_avecRecouvrement) const;
  // Sum over the non-margin triangles whose centre lies above the foot line:
  // (centre - F) . p_tangentes2[i] <= 0 for F = p_polyBordure[i] the foot
  // point nearest the centre. p_tangentes and p_normales are not consulted.
  // std::out_of_range when the foot line is empty or p_tangentes2 shorter.
  float superficieAuDessusDe(const t_polygone_3d& p_polyBordure, const t_polygone_3d& p_tangentes,
                             const t_polygone_3d& p_normales, const t_polygone_3d& p_tangentes2) const;

  // ---- Distance mesh between the patch and the flat panels.

  // Builds the distance mesh when there is none or p_toutReconstruire,
  // otherwise recolours it for p_distMax; returns it (the patch keeps it).
  // p_distMax must be positive and finite (std::invalid_argument).
  // p_3dfilaireOut is the panel mesh tried first and receives the last one
  // hit (null after a miss).
  t_3dFilaire* getMaillageIntersections(t_elt3d_complexe& p_element3dComplex, t_3dFilaire*& p_3dfilaireOut,
                                        float p_distMax, bool p_toutReconstruire);
  // Per facet of the distance mesh: the distance to the panels, -1 for a
  // miss (and for a facet without area).
  const t_liste_reels& distancesTriangle() const { return f_distancesTriangle; }
  t_3dFilaire* maillageIntersections() const { return f_3dFilaireMaillageIntersections.get(); }

  // ---- Display. New nodes go after the element's nodes.

  // Iso-lines of Surface: f_ns lines across s and f_ns across t, f_n steps
  // each, the sample before 1 taken at 1. std::invalid_argument when f_n < 1
  // or f_ns < 2.
  void drawSurface(t_3dFilaire& p_element3D) const;
  // The grid rows, then its columns on the same nodes; margins only when
  // p_afficherRecouvrement.
  void drawSurface2(t_3dFilaire& p_element3D, bool p_afficherRecouvrement) const;
  // Each triangle (margins only when p_afficherRecouvrement) above the foot
  // line, or every one when p_polyBordure is null, as a closed outline of
  // its own three nodes.
  void drawSurface3(t_3dFilaire& p_element3D, bool p_afficherRecouvrement, const t_polygone_3d* p_polyBordure,
                    const t_polygone_3d* p_tangentes, const t_polygone_3d* p_normales,
                    const t_polygone_3d* p_tangentes2) const;

 protected:
  int f_id = 0;
  int f_n = 0;
  int f_ns = 0;
  int f_nt = 0;
  t_info_recouvrement_patch f_infoRecouvrementGauche;
  t_info_recouvrement_patch f_infoRecouvrementDroite;
  t_info_recouvrement_patch f_infoRecouvrementBas;
  t_info_recouvrement_patch f_infoRecouvrementHaut;
  std::unique_ptr<t_polygone_3d> f_CoinsContour;
  bool f_CoinsContour_is_ok = false;
  std::unique_ptr<t_polygone_3d> f_Contour;
  bool f_Contour_is_ok = false;
  int f_tailleMaillageForS = 0;
  int f_tailleMaillageForT = 0;
  std::vector<t_vect3> f_vertex;
  std::vector<t_triangleSurface> f_triangles;
  std::vector<t_triangleSurface> f_trianglesInverse;
  t_liste_reels f_distancesTriangle;
  std::unique_ptr<t_3dFilaire> f_3dFilaireMaillageIntersections;
  ptr_triangleSurface f_currentTriangle = nullptr;
  std::uint64_t f_generation = 0;
  int f_indexMiddle_s = 0;
  int f_indexMiddle_t = 0;

 private:
  // The two builders differ in these switches only.
  struct t_variante {
    bool piedDegenere;
    bool vecteurTeteCommun;
    bool redresserSansTete;
    bool reorienter;
  };
  void genererMaillageVariante(int nS, int nT, const t_info_recouvrement_patch& bas,
                               const t_info_recouvrement_patch& haut, const t_info_recouvrement_patch& gauche,
                               const t_info_recouvrement_patch& droite, bool useSameVectorForHeadMargin,
                               const t_vect3& vectorForHeadMargin, const t_variante& variante);
  // Cell (r, c) lies in an applied margin row or column.
  bool celluleMarge(int r, int c, const t_info_recouvrement_patch& bas, const t_info_recouvrement_patch& haut,
                    const t_info_recouvrement_patch& gauche, const t_info_recouvrement_patch& droite) const;
  t_vect3 echecRecherche(bool& p_error, ptr_triangleSurface& p_triangleIntersection) const;
  t_vect3 rechercheExhaustive(std::vector<t_triangleSurface>& p_liste, const t_vect3& p_A, const t_vect3& p_u,
                              bool& p_error, int& p_nbIteration, ptr_triangleSurface& p_triangleIntersection);
  ptr_triangleSurface sonde();
  void construireMaillageIntersections(t_elt3d_complexe& p_element3dComplex, t_3dFilaire*& p_3dfilaireOut,
                                       float p_distMax);
  void recolorerMaillageIntersections(float p_distMax);
};

// Area of the triangle (K0, K1, K2); 0 when K1 = K0.
float superficieTriangle(const t_triangleSurface& p_triangle);
// The walk's triangle test: the line A + l u against the triangle's stored
// corner and edges, both faces; the crossing with the triangle's plane.
bool intersectionTriangleMarche(const t_triangleSurface& p_triangle, const t_vect3& p_A, const t_vect3& p_u,
                                t_vect3& p_point);
// Whether the triangle's centre lies above the foot line (see
// superficieAuDessusDe).
bool triangleAuDessusDe(const t_triangleSurface& p_triangle, const t_polygone_3d& p_polyBordure,
                        const t_polygone_3d& p_tangentes2);
// The parameter l of the point of the edge line v + l e nearest the line
// A + m u, d being their distance: solves v + l e + d n = A + m u on two
// coordinates, n the unit common perpendicular from the edge's line towards
// the line.
float parametreAretePlusProche(const t_vect3& v, const t_vect3& e, const t_vect3& A, float d, const t_vect3& u);
// One triangle of t_patch::findNearestTriangle's walk: each of its edges
// whose nearest point to the line lies on it and whose squared distance
// is below pv_meilleurCarre becomes the best (pv_meilleurCarre, the
// distance pv_distance, its triangle pv_triangle).
void approcherAretes(t_triangleSurface& p_triangle, const t_vect3& p_A, const t_vect3& p_u, float& pv_meilleurCarre,
                     float& pv_distance, ptr_triangleSurface& pv_triangle);

// ===========================================================================
// The abstract mould surface: an ordered list of patches, row after row
// (patch i + f_nbPatchHorizontaux lies above patch i), whose triangles are
// linked across patch borders, and the services every concrete surface
// shares: line intersections with a search cache, projections, the local
// normal, seam overlap lines, walks and slices on the surface.
//
// Ownership: the surface owns its patches (filled by the concrete surface),
// its display meshes and its curvature lines. The definition, the parent
// sail and the vertical-lines distribution are borrowed. Results built for
// a caller (polylines, lists) belong to the caller.
//
// Search state: f_currentTriangle (the last hit) and each patch's walk
// start live across calls, so one caller at a time uses a surface. Every
// rebuild (construireSurface) drops the cache: the patch meshes it points
// into are about to be regenerated.

// Search counters, statistics only.
struct t_debug_surface_variable {
  int nbIntersectionAppele = 0;
  int nbPatchParcoursus = 0;
  int nbIterationTriangle = 0;
  int nbIterationMethodPCC = 0;
  int nbIterationRechercheBrutale = 0;
  int nbIterationRechercheBrutaleInverse = 0;
};

// Display style of the principal curvatures.
enum class t_type_visu_courbures { ELIPSE, LOSANGE };
// Which concrete surface a sail builds.
enum class t_type_surface { SURFACE_HERMITE, SURFACE_COONS };

class t_surface_trov {
 public:
  // create: nothing built, no patch, threshold 1, the curvature containers
  // empty.
  t_surface_trov();
  t_surface_trov(const t_surface_trov&) = delete;
  t_surface_trov& operator=(const t_surface_trov&) = delete;
  virtual ~t_surface_trov();

  // ---- Virtual operations, in slot order. "Abstract" ones raise
  // EOperationAbstraite unless the concrete surface provides them.

  // 1, abstract.
  virtual void copie(const t_surface_trov& p_source);
  // 2, abstract: the 3D outline.
  virtual const t_polygone_3d& GetContour3D();
  // 3, abstract.
  virtual t_liste_indice& Getindices_coins();
  // 4, abstract: display of the skeleton view (kept by the surface).
  virtual t_elt3d_complexe* GetMaillage_skelette();
  // 5, abstract: display of the surface (kept by the surface).
  virtual t_elt3d_complexe* GetMaillage3D();
  // 6: the base sets the squared distance threshold from the sail's foot
  // (tack to clew, over 10000; 1 without a sail) and drops the search
  // cache; the concrete surfaces then build, mesh and link their patches.
  virtual void construireSurface();
  // 7, abstract: display of the vertical lines (kept by the surface).
  virtual t_elt3d_complexe* get_maillageVerticales();
  // 8, abstract: point of patch p_idPatch at (s, t).
  virtual t_vect3 Coord3D(int p_idPatch, float p_s, float p_t);
  // 9, abstract: crossing of the line with the surface, with its patch
  // parameters.
  virtual bool intersection(const t_vect3& p_point, const t_vect3& p_vect, t_bicubicSurfPoint& p_pointSurf);
  // 10, abstract: section of the outline by a plane.
  virtual std::unique_ptr<t_polygone_3d_bicubic_surf> intersectionContourPlan(const t_vect3& p_u, const t_vect3& p_v,
                                                                             const t_vect3& p_A);
  // 11, abstract.
  virtual t_vect3 point_aCondition_perpGu(const t_bicubicSurfPoint& p_ptDepart, float p_long);
  // 12, abstract: luff point at parameter p_t.
  virtual t_vect3 Surf_Pt_Guindant_a(float p_t, float& s_found, int& idPatchFound);
  // 13, abstract: the same as a surface point.
  virtual t_bicubicSurfPoint Surf_Pt_Guindant_a(float p_t);
  // 14, abstract: unit normal of patch p_idPatch at (s, t).
  virtual t_vect3 calculNormale(int p_idPatch, float p_s, float p_t);
  // 15, abstract.
  virtual t_vect3 cote_z(float p_x, float p_y, bool& pv_out);
  // 16, 17: the base writes nothing.
  virtual void ExportSurfaceTriangle(const std::string& p_filename);
  virtual void ExportSurfaceTriangle2(const std::string& p_filename);
  // 18, abstract: the outline without the luff.
  virtual void remplir_Poly3D_avec_contour_sans_guindant(t_polygone_3d& p_poly3d);
  // 19, abstract: a grid of surface points.
  virtual void FillListPointSurface(int& p_nbCol, int& p_nbRow, t_liste_vect3& p_destListePoints, bool p_progressif);

  // ---- Properties.
  t_interfaceVoile* parent() const { return f_parent; }
  void setParent(t_interfaceVoile* p_parent) { f_parent = p_parent; }
  t_definition_surface* Definition_surface() const { return f_definition_surface; }
  void setDefinition_surface(t_definition_surface* p_definition) { f_definition_surface = p_definition; }
  int SurfaceMode() const { return f_SurfaceMode; }
  void setSurfaceMode(int p_mode) { f_SurfaceMode = p_mode; }
  float seuilDistanceCarre() const { return f_seuilDistanceCarre; }
  // Stored only; nothing is invalidated.
  void setDistanceMaxPourDiffPanelMoule(float p_v) { f_distanceMaxPourDiffPanelMoule = p_v; }
  float distanceMaxPourDiffPanelMoule() const { return f_distanceMaxPourDiffPanelMoule; }
  bool surfaceIsOk() const { return f_surface_is_OK; }
  bool surfaceBasicForDisplayIsOk() const { return f_surface_basic_for_display_is_OK; }
  int nbPatchHorizontaux() const { return f_nbPatchHorizontaux; }
  int nbPatchs() const { return static_cast<int>(f_patch_liste.size()); }
  ptr_triangleSurface currentTriangle() const { return f_currentTriangle; }
  const t_debug_surface_variable& debug() const { return f_debug; }
  t_type_visu_courbures typeVisuCourbures() const { return f_type_visu_courbures; }
  float amplituteAffichageCourburesPrincipales() const { return f_amplituteAffichageCourburesPrincipales; }

  // ---- Life cycle and cache.
  // The patches must be rebuilt on the next service call.
  void invalider() { f_surface_is_OK = false; }
  // The same, and the simplified display surface too.
  void toutInvalider() {
    f_surface_is_OK = false;
    f_surface_basic_for_display_is_OK = false;
  }
  // The next search starts without cache (before a series of projections
  // far from the last one).
  void resetCurrentTriangle() { f_currentTriangle = nullptr; }
  // Patch p_index; std::out_of_range outside the list.
  t_patch& GetPatch(int p_index) const;
  // Links the border triangles of side-by-side and stacked patches as
  // neighbours. Adjoining patches must share their border's grid points
  // (std::logic_error otherwise, nothing linked past the mismatch), and
  // f_nbPatchHorizontaux must be set when there are patches.
  void relierPatchsVoisins();

  // ---- Line intersections. Success: true, the point and its triangle,
  // kept as the search cache. Failure: false, (-1, -1, -1), null, the cache
  // dropped. The surface is built first when it is not (the flag is left to
  // the concrete surface).

  // Walks from the cached triangle, then (when there is none or that walk
  // misses) from the middle of the patch whose probe point lies within
  // sqrt(p_seuilDistanceCarre) of p_point and nearest the line (else
  // nearest the line alone); then finds the first triangle hit, the patches
  // nearest p_point first, through an index of every triangle; then takes
  // the plane of the triangle with an edge nearest the line.
  bool GetIntersectionLaPlusProche(const t_vect3& p_point, const t_vect3& p_vect, t_vect3& p_point_res,
                                   ptr_triangleSurface& p_ptr_triangleSurface, float p_seuilDistanceCarre);
  // The same stages, the start patch chosen by line distance alone and the
  // patches tested in list order. p_debug is not used.
  bool intersection(const t_vect3& p_point, const t_vect3& p_vect, t_vect3& p_point_res,
                    ptr_triangleSurface& p_ptr_triangleSurface, bool p_debug = false);

  // ---- Projections. The surface is built first when needed (flag set).
  // pv_out: no crossing; the point is then (-1, -1, -1) and the triangle
  // null.
  t_vect3 Point_Surface(const t_vect3& p_point3D, const t_vect3& p_vecteur, bool& pv_out);
  t_vect3 Point_Surface(const t_vect3& p_point3D, const t_vect3& p_vecteur, bool& pv_out,
                        ptr_triangleSurface& p_ptr_triangleSurface);
  t_vect3 Point_SurfaceLePlusProche(const t_vect3& p_point3D, const t_vect3& p_vecteur, bool& pv_out,
                                    float p_seuilDistanceCarre);
  t_vect3 Point_SurfaceLePlusProche(const t_vect3& p_point3D, const t_vect3& p_vecteur, bool& pv_out,
                                    float p_seuilDistanceCarre, ptr_triangleSurface& p_ptr_triangleSurface);
  // The support polyline put on the surface along p_dir (slot 9; points that
  // miss are dropped) and moved sideways by p_recou, square to the line and
  // the surface normal, to the right when p_recouADroite. Fewer than two
  // points on the surface give an empty polyline: there is no direction to
  // move them across.
  std::unique_ptr<t_polygone_3d> Point_Surface_avec_recouvrement(const t_polygone_3d& p_polygoneSupport,
                                                                 const t_vect3& p_dir, float p_recou,
                                                                 bool p_recouADroite);
  // Normal of the triangle nearest the point when one lies within the
  // threshold (seuilDistanceCarre) of it; else of the triangle the line
  // along x through the point meets (nearest projection); (1, 0, 0) when it
  // meets none. The triangle found stays as the search cache.
  t_vect3 CalculNormaleLocaleApprox(const t_vect3& p_pointProcheSurface);

  // ---- Area and panel-to-mould distances (UnitInterfaceSurfaceSuperficie.cpp).

  // Area of the mould, summed in single precision over the patches in list
  // order: with or without their overlap margins; when the shape definition
  // lays the foot on the mould, only the non-margin triangles above the foot
  // line count, whatever p_avecRecouvrement (std::logic_error when that
  // foot line has fewer than two points). Builds the surface first when
  // needed.
  float superficie(bool p_avecRecouvrement);
  // A new group holding a copy of each patch's panel-to-mould distance mesh
  // (the patch keeps its own), against the final panels of the zone tree
  // and for distanceMaxPourDiffPanelMoule (which must be positive and finite:
  // std::invalid_argument). The meshes are rebuilt when a leaf of the tree
  // has an outdated final-panel display, only recoloured otherwise.
  std::unique_ptr<t_elt3d_complexe> GetMaillageDistancesMouldPanels(t_interfaceArbreZones& p_arbreZones);
  // A new group with a one-triangle mesh per facet of the meshes (exactly
  // t_3dFilaire) of p_maillagePanneaux, descending into plain groups (exactly
  // t_elt3d_complexe); other elements are passed over. A facet row holds
  // (normal, node) index pairs: its corners are the nodes of columns 1, 3
  // and 5, its normal that of column 0; a row too short or an index outside
  // its list is passed over. p_precision is not used.
  std::unique_ptr<t_elt3d_complexe> calculDiffEntrePanneauxEtMoule(t_elt3d_complexe& p_maillagePanneaux,
                                                                   float p_precision);

  // ---- Geodesics (UnitGeodesique.cpp).

  // The geodesic between two 3D points of the zone (placed through their
  // projections on the zone's reference plane): null when an end cannot be
  // placed on the surface. p_refTriangle receives the triangles crossed (one
  // per point, cleared first); p_precision is the largest miss in the
  // reference plane taken as exact, p_nbIterationMax bounds each correction
  // phase; p_methodUsed and p_DebugInfoCalc receive the stage code and the
  // trace (see UnitGeodesique.h). p_debugParam has no effect.
  std::unique_ptr<t_polygone_3d> geodesic(const t_vect3& p_pointDep, const t_vect3& p_pointArr,
                                          t_interfaceArbreZones& p_arbreZone,
                                          std::vector<ptr_triangleSurface>& p_refTriangle, float p_precision,
                                          int p_nbIterationMax, int& p_methodUsed, std::string& p_DebugInfoCalc,
                                          bool p_useLocalNormalVect, int p_debugParam);
  // The same between the two ends of a seam (its 3D ends, and its curve at 0
  // and 1 in the plane).
  std::unique_ptr<t_polygone_3d> geodesic(t_interfaceCouture& p_couture, t_interfaceArbreZones& p_arbreZone,
                                          std::vector<ptr_triangleSurface>& p_refTriangle, float p_precision,
                                          int p_nbIterationMax, int& p_methodUsed, std::string& p_DebugInfoCalc,
                                          bool p_useLocalNormalVect, int p_debugParam);

  // ---- Vertical lines display settings (the distribution is borrowed).
  void SetProprietesVerticales(const t_liste_reels* p_repartition, float p_factAmpl, bool p_volume);
  void GetProprietesVerticales(const t_liste_reels*& p_repartition, float& p_factAmpl, bool& p_volume) const;

  // ---- Walks and lines on the surface.

  // From p_pointDeb in p_triangleDeb, follows the surface for p_longueur
  // along the normal section in direction p_direction (p_normale the surface
  // normal there), or, p_droite, along the straightest line (the way
  // carried over each edge as the two triangles unfolded give it). True
  // with the end point and its triangle; a walk that meets the border ends
  // there, shorter. False when a triangle gives no way on or after too many
  // steps. With p_voieFin, the walk's way where it ended.
  bool decalerPolygoneSurSurface(ptr_triangleSurface p_triangleDeb, const t_vect3& p_pointDeb,
                                 ptr_triangleSurface& p_triangleFin, t_vect3& p_pointFin, const t_vect3& p_normale,
                                 const t_vect3& p_direction, float p_longueur, bool p_droite = false,
                                 t_vect3* p_voieFin = nullptr);
  // The straightest line on the mesh from p_point (in p_triangle) along
  // p_direction, for p_longueur or to the border: each triangle crossed
  // straight, the way carried over an edge as the two triangles unfolded
  // into one plane give it (a geodesic of the mesh, which a normal section
  // is only at its start). The points where it crosses edges, then its
  // end; empty when p_triangle is null or the direction runs along its
  // normal.
  // With p_fin, where it ended: the triangle, the way there and the length
  // the border left unwalked.
  struct t_finProlongement {
    ptr_triangleSurface triangle = nullptr;
    t_vect3 voie;
    float reste = 0.0f;
  };
  t_polygone_3d prolongerSurSurface(ptr_triangleSurface p_triangle, const t_vect3& p_point,
                                    const t_vect3& p_direction, float p_longueur,
                                    t_finProlongement* p_fin = nullptr);
  // The way at p_point (in p_triangle's plane) of the straightest line on
  // the mesh from there through p_cible: the chord between them, taken
  // onto one facet, turns off it by up to a milliradian over a curved
  // mould's facets (a millimetre along a shallow recut). Null when
  // p_cible is p_point or straight off the facet.
  t_vect3 voieSurSurface(ptr_triangleSurface p_triangle, const t_vect3& p_point, const t_vect3& p_cible);
  // Where an overlap line's ends were walked from the seam's ends: the
  // point, its triangle and the seam's way there, carried over the walk
  // (outwards, beyond the seam's end); no triangle where no walk ended.
  struct t_boutRecouvrement {
    t_vect3 point;
    t_vect3 voie;
    ptr_triangleSurface triangle = nullptr;
  };
  // How near a seam's end (metres) its points give no direction to the
  // straightest walks: an end put on the outline turns its last step by up
  // to a tenth of a millimetre.
  static constexpr float kBoutSansDirection = 0.01f;
  // The line at half the seam's overlap beside it on the surface, on the
  // side of (tangent x normal) when p_sensNormal, in seam order when
  // p_sensNormalParcourCoutour. Each point is walked from the seam's along
  // the normal section, or, p_droite, along the straightest line (which
  // keeps the walk square to a seam at a slant over a curved mould's
  // facets). Points whose walk fails, or that have no triangle, are left
  // out; fewer than two seam points give an empty line. With p_bouts, the
  // seam's ends are walked square to its way on the mesh (voieSurSurface)
  // and the line's first and last ends are given there.
  std::unique_ptr<t_polygone_3d> PoserRecouvrementCouture(t_interfaceCouture& p_couture, bool p_sensNormal,
                                                          bool p_sensNormalParcourCoutour, bool p_droite = false,
                                                          std::array<t_boutRecouvrement, 2>* p_bouts = nullptr);

  // The section from p_pointDeb to p_pointFin by the plane through both that
  // contains p_v, walked over the triangles, always forward (along edges in
  // the plane and through corners too); the walk ends on entering
  // p_triangleFin or on a step that passes p_pointFin, whichever triangle
  // holds it. It always starts at p_pointDeb and ends at p_pointFin;
  // p_trianglesList gets one triangle per point, the last p_triangleFin, or
  // null when the walk did not arrive (border, nothing forward, 2000 steps).
  std::unique_ptr<t_polygone_3d> getSlice(const t_vect3& p_pointDeb, const t_vect3& p_pointFin, const t_vect3& p_v,
                                          ptr_triangleSurface p_ptr_triangleDeb, ptr_triangleSurface p_ptr_triangleFin,
                                          std::vector<ptr_triangleSurface>& p_trianglesList);
  std::unique_ptr<t_polygone_3d> getSlice(const t_vect3& p_pointDeb, const t_vect3& p_pointFin, const t_vect3& p_v,
                                          ptr_triangleSurface p_ptr_triangleDeb, ptr_triangleSurface p_ptr_triangleFin);
  // p_nbTranches (at least 2, else std::invalid_argument) sections by the
  // planes of normal p_normalPlan through points evenly spaced from
  // p_pointMinPlan to p_pointMaxPlan, each between the two crossings of the
  // outline and resampled along its chord at p_fonctionRepartion; one entry
  // per plane, empty when the plane misses. Needs the sail's tack and clew
  // (std::logic_error without a sail).
  std::unique_ptr<t_liste_polygone_3d> getSlices(const t_vect3& p_pointMinPlan, const t_vect3& p_pointMaxPlan,
                                                 const t_vect3& p_normalPlan, const t_liste_reels& p_fonctionRepartion,
                                                 int p_nbTranches);

  // ---- Principal curvature figures (UnitInterfaceSurfaceCourbures.cpp).
  // Around points spread over the mould, 36 directions probed by walking
  // r = |tack - head| / 50 forward and backward: each figure has 72 points,
  // P + |k_j| e_j then P - |k_j| e_j, k_j the angle (radians) by which the
  // two walks of probe j miss a straight line. A probe whose walk fails
  // gives k_j = 0. Computed once, on first demand; a progress window shows
  // the share of points done.

  // The display element of the scaled figures, built when not up to date;
  // the surface keeps it.
  t_elt3d_complexe* maillageCourburesPrincipales();
  // A new display scale: the scaled figures and the display element are
  // rebuilt on their next use. The same scale again changes nothing.
  void Set_AmplituteAffichageCourburesPrincipales(float p_valeur);
  void construireMaillageCourburesPrincipales();
  // The figures scaled about the midpoint of their first and second-to-last
  // points; figures of fewer than two points are dropped.
  const t_liste_polygone_3d& GetcourburePrincipalesAffichees();
  // The figures, one per grid point that could be put on the surface.
  const t_liste_polygone_3d& GetcourburePrincipales();
  // Per figure: some probe bends towards its triangle's normal.
  const t_liste_Boolean& courburePrincipalesInverses() const { return f_courburePrincipalesInverses; }
  // Needs the mould's corners (f_AmMoule, f_EcMoule, f_DrMoule) and a sail
  // for the slices (std::logic_error without one).
  void calculerCourburesPrincipales();

 protected:
  // What t_patch::findNearestTriangle gives asked of every patch in turn
  // (p_distance carried from one to the next): the triangle with an edge
  // nearest the line A + l u among the edges whose nearest point lies on
  // them, nearer than p_distance (which it then holds); null, p_distance
  // untouched, when none. Only the triangles near enough the line to hold
  // it are asked, through the index.
  ptr_triangleSurface triangleAreteLaPlusProche(const t_vect3& A, const t_vect3& u, float& p_distance);

  t_interfaceVoile* f_parent = nullptr;  // not owned
  std::unique_ptr<t_elt3d_complexe> f_maillage3D;
  bool f_maillage3D_is_Ok = false;
  std::unique_ptr<t_elt3d_complexe> f_maillage_courbures_principales;
  bool f_maillage_courbures_principales_is_Ok = false;
  t_liste_polygone_3d f_courburePrincipales;
  bool f_courbures_principales_is_Ok = false;
  t_liste_Boolean f_courburePrincipalesInverses;
  t_liste_polygone_3d f_courburePrincipalesAffichees;
  bool f_courbures_principales_affichees_is_Ok = false;
  t_type_visu_courbures f_type_visu_courbures = t_type_visu_courbures::ELIPSE;
  float f_amplituteAffichageCourburesPrincipales = 1.0f;
  float f_distanceMaxPourDiffPanelMoule = -1.0f;
  t_definition_surface* f_definition_surface = nullptr;  // not owned
  int f_nbPatchHorizontaux = -1;
  std::vector<std::unique_ptr<t_patch>> f_patch_liste;
  int f_currentIdPatch = -1;
  bool f_surface_is_OK = false;
  bool f_surface_basic_for_display_is_OK = false;
  t_liste_indice f_indices_coins;
  ptr_triangleSurface f_currentTriangle = nullptr;
  const t_liste_reels* f_ptr_repartition = nullptr;  // not owned
  float f_factAmpl = 0.0f;
  bool f_WithVolume = false;
  std::unique_ptr<t_elt3d_complexe> f_maillageVerticales;
  bool f_maillageVerticales_is_Ok = false;
  t_vect3 f_AmMoule;
  t_vect3 f_EcMoule;
  t_vect3 f_DrMoule;
  t_vect3 f_CoMoule;
  int f_SurfaceMode = 0;
  float f_seuilDistanceCarre = 1.0f;
  t_debug_surface_variable f_debug;

 private:
  // The patch nearest the line (its probe point): within the threshold of
  // p_point first when one is given, then by line distance alone; null
  // without patches.
  t_patch* patchLePlusProche(const t_vect3& p_point, const t_vect3& p_vect, const float* p_seuilDistanceCarre);
  // Every triangle, patch by patch (the patches nearest A first when the
  // threshold is given), the first hit winning, found through the index.
  bool rechercheExhaustive(const t_vect3& A, const t_vect3& u, const float* p_seuil, t_vect3& p_point,
                           ptr_triangleSurface& p_triangle);
  // The triangle nearest p_point within sqrt(p_seuilDistanceCarre) of it
  // (flat ones left out; the first patch, then the first triangle, on
  // ties), through the index; null when none is that near.
  ptr_triangleSurface triangleLePlusProcheDuPoint(const t_vect3& p_point, float p_seuilDistanceCarre);
  const t_indexTriangles& indexTriangles();
  // The two searches differ in their start patch and brute-force order.
  bool rechercherIntersection(const t_vect3& p_point, const t_vect3& p_vect, t_vect3& p_point_res,
                              ptr_triangleSurface& p_ptr_triangleSurface, const float* p_seuilDistanceCarre);
  void construireSiNecessaire();

  // The triangles of every patch in a tree, built on demand and again once
  // a patch is meshed anew; so are the patches' probe points.
  std::unique_ptr<t_indexTriangles> f_indexTriangles;
  struct t_sonde {
    std::uint64_t generation;
    t_vect3 coin;
  };
  std::vector<t_sonde> f_sondes;
};
