#pragma once
// What seams, scripts and the flattening ask of the zone tree node that
// holds them: its outlines, the carrying of plane and 3D points onto the
// mould, the local normal, the geodesic of a seam, its cutting plan and
// whether it is the plan's root. It extends the surface's view of a zone
// (the surface reads planes and places points through it). The zone tree
// node implements it; tests use a fake. Borrowed: a node outlives its seams.

#include "seams/outline/kv_contourzones.h"
#include "seams/ports/InterfacePlanDeCoupe.h"
#include "surface/ports/InterfaceArbreZones.h"
#include "surface/ports/InterfaceCouture.h"
#include "surface/triangles/UnitTriangleSurface.h"

#include <memory>
#include <string>
#include <vector>

class t_interfaceNoeudZone : public t_interfaceArbreZones {
 public:
  // The zone's own outline on the mould.
  virtual t_contour_zone& contour_Non_Flat_zone() = 0;
  // The outline the zone works on: its own, or for a split zone its flat
  // outline.
  t_contour_zone& Getcontour() override = 0;

  // The 3D point carried onto the mould along the reference-plane normal,
  // with the triangle hit; p_out when it misses. A flat zone gives the point
  // itself, p_out false, no triangle.
  virtual t_vect3 Point3d_To_Surface(const t_vect3& p_Point, bool& p_out,
                                     ptr_triangleSurface& p_ptr_triangleSurface) = 0;
  // The mould's approximate unit normal at a point near it.
  virtual t_vect3 CalculNormaleLocaleApprox(const t_vect3& p_pointProcheSurface) = 0;
  // The geodesic of the mould between the seam's ends, owned by the caller;
  // null when none was found. p_refTriangle receives one triangle per point.
  virtual std::unique_ptr<t_polygone_3d> geodesic(t_interfaceCouture& p_couture,
                                                  std::vector<ptr_triangleSurface>& p_refTriangle,
                                                  float p_precision, int p_nbIterationMax, int& p_methodUsed,
                                                  std::string& p_DebugInfoCalc, bool p_useLocalNormalVect,
                                                  int p_debugParam) = 0;

  // The cutting plan whose tree holds the node; null for a node without one.
  virtual t_interfacePlanDeCoupe* parent() const = 0;
  // The node is the root of its plan's tree.
  virtual bool estRacine() const = 0;
};
