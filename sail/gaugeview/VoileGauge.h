#pragma once
// What a gauge reads of the sail it measures: the outline of the shape
// definition, the corner triangle, the battens' leech positions, the mould's
// area, and a working cutting plan on which its geodesics are computed. The
// sail object gives the real ones; tests give a plain shape.

#include "geometry/polylines3d/kv_polygones3d.h"
#include "geometry/vectors/Kv_decla.h"
#include "scene/objects/kv_triangu.h"

#include <memory>
#include <vector>

// A run of geodesics sharing one working triangle list.
class t_rechercheGeodesiques {
 public:
  virtual ~t_rechercheGeodesiques() = default;
  // The geodesic on the mould from p_dep to p_arr (precision 0.001, at most
  // 30 iterations, local normals); null when none is found. Not yet checked
  // for acceptance.
  virtual std::unique_ptr<t_polygone_3d> geodesic(const t_vect3& p_dep, const t_vect3& p_arr) = 0;
};

// The gauge's working cutting plan (of panels), built from the sail; its
// zone tree is the one every geodesic of the gauge is computed with.
class t_planTravailGauge {
 public:
  virtual ~t_planTravailGauge() = default;
  // The outline polygon of the plan's root zone.
  virtual t_polygone_3d contourRacine() const = 0;
  virtual std::unique_ptr<t_rechercheGeodesiques> nouvelleRecherche() = 0;
  // The normal of the root zone's reference plane: the direction along
  // which a point is carried onto the mould.
  virtual t_vect3 normaleRacine() const = 0;
};

class t_voileGauge {
 public:
  virtual ~t_voileGauge() = default;
  // Points of the outline's luff and leech, parameter 0 at the foot end to 1
  // at the head end.
  virtual t_vect3 Pt_Guindant_a(float p_t) const = 0;
  virtual t_vect3 Pt_Chute_a(float p_t) const = 0;
  // The outline's edge polygons: luff tack to head, leech clew to aft head
  // corner, foot tack to clew, head forward to aft head corner.
  virtual t_polygone_3d Polygone_guindant() const = 0;
  virtual t_polygone_3d Polygone_chute() const = 0;
  virtual t_polygone_3d Polygone_bordure() const = 0;
  virtual t_polygone_3d Polygone_corne() const = 0;
  virtual t_triangle triangle() const = 0;
  // The leech position of every batten of the batten plan's root zone, in
  // order; negative for a batten that does not end on the leech.
  virtual std::vector<float> positionsChuteLattes() const = 0;
  // Area of the mould without the overlap margins.
  virtual float superficie() const = 0;
  // A new working cutting plan of panels for this sail.
  virtual std::unique_ptr<t_planTravailGauge> creerPlanTravail() const = 0;

  // ---- The mould, for the test of a geodesic leaving the sail
  // The mould's 3D outline (empty without mould).
  virtual t_polygone_3d contourMoule() const = 0;
  // The mould's section between p_a and p_b, each first carried onto the
  // mould along p_dir, by the plane through both that holds p_dir; null
  // when either misses the mould or the section fails.
  virtual std::unique_ptr<t_polygone_3d> trancheMoule(const t_vect3& p_a, const t_vect3& p_b,
                                                      const t_vect3& p_dir) const = 0;
  // Whether the line through the point along p_dir meets the mould.
  virtual bool surMoule(const t_vect3& p_point, const t_vect3& p_dir) const = 0;
};
