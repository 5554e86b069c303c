#pragma once
// A seam whose polyline on the mould is the mould's geodesic between its two
// ends rather than its plane curve carried onto the mould. Cutting scripts
// and string sails lay such seams where a seam must take the shortest way
// over the sail. Ends, constraints, record and every other behaviour are
// those of t_couture; the zone computes the geodesic.
//
// The polyline is the zone's geodesic, completed up to the seam's end,
// thinned (unless in high precision), pulled back inside the zone outline
// (unless the zone is its plan's root) and snapped onto the end.
//
// The three fields of its own are not in the seam record: a geodesic seam
// read back has high precision off, method 0 and no information text. The
// owner of the record tells the class apart by a tag of its own.

#include "seams/seam/kv_couture.h"

#include <memory>
#include <string>

class t_couture_Geo : public t_couture {
 public:
  // create: a seam with a parabolic curve, on the zone's current outline,
  // between the two crossings of p_res_idpoly.
  t_couture_Geo(t_interfaceNoeudZone* p_parent, const t_res_idpoly& p_res_idpoly, float p_recou,
                const t_dispoContraintes& p_dispoContraintes, bool p_creeFromScript, bool p_hautePrecision,
                bool p_ancragePossibleSurContourEtendu, int p_precision_polygone_specifique);
  // copie: a copy of any seam, made geodesic; a geodesic source gives its
  // three fields too.
  explicit t_couture_Geo(const t_couture& p_couture);
  t_couture_Geo(const t_couture_Geo& p_couture) : t_couture_Geo(static_cast<const t_couture&>(p_couture)) {}
  // The seam the record reader starts from.
  t_couture_Geo(t_avantLecture, t_interfaceNoeudZone* p_parent, bool p_ContourNonFlatZone,
                bool p_ancragePossibleSurContourEtendu, int p_precision_polygone_specifique);

  // The seam record read into a geodesic seam (see t_couture::loadfromStream).
  static t_lectureCouture loadfromStream(t_interfaceNoeudZone* p_parent, std::istream& p_stream,
                                         const t_chaine8& p_version, bool p_ContourNonFlatZone,
                                         bool p_ancragePossibleSurContourEtendu,
                                         int p_precision_polygone_specifique);

  void calculerPolygone3d() override;
  std::unique_ptr<t_couture> get_copie() const override;

  // The zone's geodesic between the ends (precision 0.0002, at most 100
  // iterations, the mould's local normal), with one triangle per point in
  // p_triangles; null when the seam has no zone or the zone finds none.
  // Keeps the method and information text the zone reports.
  std::unique_ptr<t_polygone_3d> calculerGeodesiqueCouture(std::vector<ptr_triangleSurface>& p_triangles);

  // Marches over the mould from the plane point p_depart, first along the
  // direction (p_direction.x, p_direction.y, 0) taken in space, by steps of
  // p_pas, turning with the mould, until a step leaves p_contour (projected
  // outline of the zone) or the mould; the last step is cut short at the
  // outline. The march becomes the seam's polyline with its triangles,
  // until the next invalidation. Nothing is marched without a zone, with a
  // step that is not positive, or from a start off the mould.
  const t_polygone_3d& tracerCheminSurface(const t_vect2& p_depart, const t_vect2& p_direction, float p_pas,
                                           const t_polygone_2d& p_contour);

  // A yarn pass's end-angle check: nothing to check on a geodesic.
  void CheckAngleExtremiteYarnPassGeo() {}

  int methodUsedForGeodCalculation() const { return f_methodUsedForGeodCalculation; }
  const std::string& infoGeodCalc() const { return f_infoGeodCalc; }
  bool CoutureHautePrecision() const { return f_hautePrecision; }
  // Keeps every point of the geodesic; the polyline is built again.
  void SetCoutureHautePrecision(bool p_value);

 private:
  // One step of the march from p_point on p_triangle: the direction turns
  // with the normals (p_normalePrecedente the previous one), the point moves
  // p_pas along it and is put back on the mould through the zone plane.
  // False when it leaves p_contour or the mould.
  bool pasCheminSurface(t_vect3& p_point, ptr_triangleSurface& p_triangle, t_vect3& p_direction,
                        t_vect3& p_normalePrecedente, float p_pas, const t_polygone_2d& p_contour);
  // Pulls back inside the outline the inner points that left it, or drops
  // them.
  void ramenerDansContour(t_polygone_3d& p_polygone, std::vector<ptr_triangleSurface>& p_triangles);
  // Puts the last point on the seam's end, and drops a last-but-one point
  // that doubles it at a sharp turn.
  void accrocherFin(t_polygone_3d& p_polygone, std::vector<ptr_triangleSurface>& p_triangles);

  bool f_hautePrecision;
  int f_methodUsedForGeodCalculation = 0;
  std::string f_infoGeodCalc;
};
