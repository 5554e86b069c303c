#pragma once
// The outline of one zone of a cutting layout, and its reference plane.
//
// The outline is a closed 3D polyline on the mould along the zone's border
// (its last point repeats the first). The corners are outline points:
// corner k is the outline point whose index is entry k of indices_coins;
// the overlap corners are the outline points at indices_coinsAvecRecou,
// where seam overlaps moved the corners. Both index lists are increasing
// and end with the outline's last index, so the corner lists are closed
// like the outline. The zone tree keeps these invariants; this class does
// not check them.
//
// Every 2D operation on a zone is done in its reference plane: origin B the
// length-weighted barycentre of the corner polyline, normal N the zone's
// average normal, first axis U the unit projection of the x axis on the
// plane (of the y axis when N lies along x), second axis V = N x U. Plane
// coordinates are lengths along U and V, in the model's units.
//
// Caches: the average normal, the barycentre, the plane axes and the three
// projected polylines (corners, outline, overlap corners) are computed on
// first read and kept until invalider. No setter invalidates them: the
// caller changes the geometry, then calls invalider.
//
// The outline holds its polylines and index lists by value. A copy (copie)
// costs a copy of the corners, outline and corner indices; assignment is not
// offered.

#include "geometry/vectors/Kv_decla.h"
#include "geometry/polylists/kv_polygonesListes.h"
#include "surface/ports/InterfaceArbreZones.h"

#include <optional>

enum class t_mode_projection {
  MP_CLASSIQUE,  // the plane of the class comment
  MP_TWISTREF,   // kept for files and callers; projects as MP_CLASSIQUE
};

class t_contour_zone : public t_interfaceContourZone {
 public:
  // create: takes the polylines and lists. Without overlap corners (or
  // their indices) they start as a copy of the corners (of the corner
  // indices). Overlap width 0, mode MP_CLASSIQUE, every cache invalid.
  t_contour_zone(t_polygone_3d p_coins, t_polygone_3d p_polygone, t_liste_indice p_indices_coins,
                 std::optional<t_polygone_3d> p_coinsAvecRecou = std::nullopt,
                 std::optional<t_liste_indice> p_indices_coinsAvecRecou = std::nullopt);
  // copie: a new outline from the source's corners, outline and corner
  // indices, its overlap corners and their indices starting again as copies
  // of these; then the source's mode, overlap width, and its average normal
  // and barycentre with their validity. Projections and plane are rebuilt
  // on demand.
  t_contour_zone(const t_contour_zone& p_source);
  t_contour_zone& operator=(const t_contour_zone&) = delete;
  ~t_contour_zone() override = default;

  // ---- Properties
  // Overlap width of the zone seam that divides this zone.
  float recou_zone() const { return f_recou_zone; }
  void Setrecou_zone(float p_recou) { f_recou_zone = p_recou; }
  t_mode_projection Mode_projection() const { return f_mode_projection; }

  const t_polygone_3d& coins() const { return f_coins; }
  const t_polygone_3d& polygone() const { return f_polygone; }
  const t_polygone_3d& coinsAvecRecou() const { return f_coinsAvecRecou; }
  const t_liste_indice& indices_coins() const { return f_indices_coins; }
  const t_liste_indice& indices_coinsAvecRecou() const { return f_indices_coinsAvecRecou; }
  // Each setter replaces the held value; given the value it holds, it keeps
  // it.
  void Setcoins(t_polygone_3d p_coins);
  void Setpolygone(t_polygone_3d p_polygone);
  void SetcoinsAvecRecou(t_polygone_3d p_coinsAvecRecou);
  // Then the overlap corner indices become a copy of the new corner indices
  // (the overlap corners themselves are left as they are).
  void Setindices_coins(t_liste_indice p_indices_coins);
  void Setindices_coinsAvecRecou(t_liste_indice p_indices_coinsAvecRecou);

  // ---- Cached values. The projected polylines stay owned by the outline
  // and are valid until the next invalider; the three are built together.
  const t_polygone_2d& Getcoins_projete();
  const t_polygone_2d& Getpolygone_projete();
  const t_polygone_2d& GetcoinsAvecRecou_projete();
  // Mean unit normal of the corner polyline when it has at least four
  // points, else of the outline; null when neither spans a plane.
  t_vect3 GetNormale_Moyenne() override;
  // Barycentre of the segments of the corner polyline weighted by their
  // lengths; null without corners, the first corner when the corners add
  // up to no length.
  t_vect3 GetBarycentre_coins() override;
  t_vect3 GetPlanRef_U();
  t_vect3 GetPlanRef_V();
  t_vect3 GetPlanRef_Normale() override;

  // ---- Life cycle
  // Drops every cache (normal, barycentre, plane, projections).
  void invalider();
  // The built projections taken out of the outline (which then has none
  // built), and put back: for an invalidation that leaves the outline's
  // points as they are.
  struct t_projections {
    t_polygone_2d coins;
    t_polygone_2d polygone;
    t_polygone_2d coinsAvecRecou;
  };
  std::optional<t_projections> retirerProjections();
  void reposerProjections(t_projections p_projections);
  // Empties the corners, outline, corner indices, overlap corners and their
  // indices (the projections stay as they are).
  void FreeAndNilPolyAndIndices();
  // Empties the overlap corners and their indices.
  void FreeAndNilCoinAndIndiceAvecRecou();

  // ---- Plane
  // Plane coordinates of the orthogonal projection of the point on the plane.
  t_vect2 Projeter_Point3d_Sur_PlanRef(const t_vect3& p_Point) override;
  // The plane coordinates of every point, in order.
  t_polygone_2d Projeter_Poly3d_Sur_PlanRef(const t_polygone_3d& p_poly3d);
  // The 3D point of the plane at these coordinates: B + x U + y V.
  t_vect3 Coord3D_PointProjete(const t_vect2& p_point) override;
  // The plane normal, whatever p_z.
  t_vect3 Get_Normale_z(float p_z);
  // V: the zone's upward direction.
  t_vect3 Get_Vect_Haut();

  // ---- Corners
  // The corner before an outline index (the last corner whose outline index
  // is not above it; 0 when none) and the one after it.
  void get_indiceCoinAvantEtApres(int p_indicePtSurContour, int& p_idCoinAv, int& p_idCoinAp) const;
  // Developed position of a point between corners p_indAv and p_indAp
  // (corner numbers) walking the outline forward: p_ldev the outline's
  // developed length from one corner to the other, p_ldevAv the point's
  // distance from the first. The point lies on the outline segment that
  // starts at p_idPt:
  //   - p_AncreeSurContourEtendu: on that segment projected on the plane and
  //     prolonged, before the first corner (p_idPt the first corner's index,
  //     a negative distance) or past the second;
  //   - else p_CoutureDansPlanProjection: in the plane, its fraction of the
  //     projected segment counting for that fraction of the 3D segment;
  //   - else on the 3D segment.
  // Throws std::out_of_range for a corner number outside the corner list or
  // a segment outside the outline.
  void get_PositionPointParRapportAuxCoinsDonnes(const t_vect3& p_Pt, int p_idPt, int p_indAv, int p_indAp,
                                                 bool p_AncreeSurContourEtendu, bool p_CoutureDansPlanProjection,
                                                 float& p_ldev, float& p_ldevAv);
  // For every overlap corner where the projected outline turns by more than
  // 36 degrees, two segments that prolong its two edges beyond it, each
  // from the corner as long as the mean of the height and width of the
  // projected overlap corners' frame; the index of each is the outline
  // segment it prolongs. Appended to whichever lists are given; with
  // neither, nothing is computed.
  void get_ExtensionsPolyContour(t_liste_polygone_2d* p_listeExtensionsPolysContour,
                                 t_liste_indice* p_listeIndiceExtensionsPolysContour);

 private:
  void calculerProjections();
  void calculerPlanRef();
  void reinitIndicesCoinsAvecRecou() { f_indices_coinsAvecRecou = f_indices_coins; }

  float f_recou_zone = 0.0f;
  t_polygone_3d f_coins;
  t_polygone_3d f_polygone;
  t_liste_indice f_indices_coins;
  t_liste_indice f_indices_coinsAvecRecou;
  t_polygone_3d f_coinsAvecRecou;
  t_polygone_2d f_coins_projete;
  t_polygone_2d f_polygone_projete;
  t_polygone_2d f_coinsAvecRecou_projete;
  bool f_projections_ok = false;
  t_vect3 f_normale_moyenne;
  bool f_normale_moyenne_ok = false;
  t_vect3 f_barycentre_coins;
  bool f_barycentre_coins_ok = false;
  t_vect3 f_PlanRef_U;
  t_vect3 f_PlanRef_V;
  t_vect3 f_PlanRef_Norm;
  bool f_PlanRef_ok = false;
  t_mode_projection f_mode_projection = t_mode_projection::MP_CLASSIQUE;
};

// r strictly left of the directed line p -> q.
bool pointAGaucheDeSegment(const t_vect2& p, const t_vect2& q, const t_vect2& r);
// r strictly right of the directed line p -> q.
bool pointADroiteDeSegment(const t_vect2& p, const t_vect2& q, const t_vect2& r);
