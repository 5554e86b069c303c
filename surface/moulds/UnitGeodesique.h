#pragma once
// Geodesics on the mould surface: straightest lines marched over the mesh
// triangles, aimed by shooting from the start point until they land on the
// target, with slices by planes as the fallback.
//
// Points in the zone's reference plane are (U, V) coordinates; 3D points
// are the model's. Results are new polylines owned by the caller; the
// triangle lists borrow the surface's triangles (valid until its mesh is
// rebuilt). The operations reset and use the surface's search cache.
//
// Stage codes (p_methodUsed, the last stage that ran):
//   -1  the first shot landed within the precision
//    0  the aim correction ran
//    2  the angular scan and its correction ran
//    5  the angle refinement ran
//    6  rotated slicing plane (fallback)
//    7  slicing plane through the zone normal (symmetric sail)
// Trace (p_DebugInfoCalc): "_" and the shot count after each shooting
// phase, "_x" when the angular scan is skipped, "*" when the accepted miss
// lies between the precision and four times the precision.

#include "geometry/polylines3d/kv_polygones3d.h"
#include "surface/triangles/UnitTriangleSurface.h"

#include <memory>
#include <string>
#include <vector>

class t_surface_trov;
class t_interfaceArbreZones;

// The straightest line from p_pointDep in p_triangleDep, leaving along
// p_directionDep: each triangle is crossed in the plane through the current
// point that holds the direction carried into it and p_vectSection, always
// forward (along edges lying in that plane too); at a corner the triangle
// around it whose section runs furthest forward is taken. It stops at the
// border, when nothing leads forward, after 2001 steps, or once past the
// target plane a x + b y + c z + d = 0 (kept while >= 0), its last point then
// put on that plane. p_triangles gets the start triangle, then the triangle
// each further point leads into (a null one at the border becomes the one
// before).
std::unique_ptr<t_polygone_3d> marcherGeodesique(const t_vect3& p_pointDep, const t_vect3& p_directionDep,
                                                 std::vector<ptr_triangleSurface>& p_triangles,
                                                 const t_vect3& p_vectSection, float a, float b, float c, float d,
                                                 ptr_triangleSurface p_triangleDep);

// The aim correction of the shooting: the step grows by 4/3 (up to 16/9)
// while the shots stay on one side of the target, shrinks by 3/4 after six
// side changes or when an aim repeats an earlier one, and the phase stalls
// once more than 12 shots pass without a new best miss.
class t_correctionVisee {
 public:
  // From the first shot's landing: along and across the start-to-target
  // direction, and its miss (the best so far).
  t_correctionVisee(float p_along, float p_across, float p_best);

  // The plane direction of the next shot, as (along d, across p) with d the
  // unit start-to-target direction and p = d turned by -90 degrees.
  t_vect2 visee() const { return {f_Pa, -f_Pp}; }
  // Takes the landing of the shot aimed by visee(): k counts on, the best
  // and the step follow the rules above, the next aim is set.
  void tir(float p_miss, float p_along, float p_across);

  int k() const { return f_k; }
  float pas() const { return f_pas; }
  int changements() const { return f_changements; }
  float best() const { return f_best; }
  // The shot (k) of the last new best; 0 for the first shot.
  int derniereAmelioration() const { return f_derniereAmelioration; }
  // More than 12 shots since the last new best.
  bool stagnation() const { return f_k - f_derniereAmelioration > 12; }

 private:
  bool dejaVisee(float p_Pp) const;

  int f_k = 0;
  int f_derniereAmelioration = 0;
  float f_pas = 0.75f;
  int f_changements = 0;
  bool f_cotePrecedent = false;
  float f_Pa = 0.0f;
  float f_Pp = 0.0f;
  float f_best = 0.0f;
  std::vector<t_vect2> f_visees;
};

// Shooting from p_pointDep2d to p_pointArr2d (reference-plane points; their
// 3D values serve the local-normal placing): the first shot, the aim
// correction, the angular scan and the angle refinement, each run only
// while the best miss exceeds p_precision. Returns the polyline of the shot
// with the smallest miss, with its triangles in p_refTriangle, and that
// miss in p_ecart; null when the start or the end cannot be placed on the
// surface. Ends that coincide in the plane give the two surface points, no
// shot, miss 0 and code -1.
std::unique_ptr<t_polygone_3d> geodesiqueParTir(t_surface_trov& p_surface, const t_vect2& p_pointDep2d,
                                                const t_vect2& p_pointArr2d, t_interfaceArbreZones& p_arbreZone,
                                                std::vector<ptr_triangleSurface>& p_refTriangle, float p_precision,
                                                int p_nbIterationMax, int& p_methodUsed,
                                                std::string& p_DebugInfoCalc, bool p_useLocalNormalVect,
                                                const t_vect3& p_pointDep, const t_vect3& p_pointArr,
                                                float& p_ecart);

// The driver: the plane slice through the zone normal when the sail is
// symmetric and the points are the middles of its foot and head edges;
// otherwise the shooting, accepted when its miss is below 4 p_precision;
// else the slice by the plane turned about the chord that reaches the end
// with the shortest length. Null when an end cannot be placed.
std::unique_ptr<t_polygone_3d> calculerGeodesique(t_surface_trov& p_surface, const t_vect2& p_pointDep2d,
                                                  const t_vect2& p_pointArr2d, t_interfaceArbreZones& p_arbreZone,
                                                  std::vector<ptr_triangleSurface>& p_refTriangle, float p_precision,
                                                  int p_nbIterationMax, int& p_methodUsed,
                                                  std::string& p_DebugInfoCalc, bool p_useLocalNormalVect,
                                                  const t_vect3& p_pointDep, const t_vect3& p_pointArr);
