#pragma once
// One triangle of a patch mesh, and the line/triangle test the mesh searches
// share.
//
// A t_triangleSurface lives in a patch's triangle list (t_patch, in
// UnitInterfaceSurface.h) and refers to its corners in the patch's grid and
// to its neighbours in the same or an adjoining patch: every pointer is
// borrowed and stays valid only until that patch regenerates its mesh.

#include "geometry/Kv_decla.h"

#include <array>
#include <cstdint>

struct t_triangleSurface;
using ptr_triangleSurface = t_triangleSurface*;

struct t_triangleSurface {
  // Corners K0, K1, K2, points of the patch grid.
  std::array<const t_vect3*, 3> vertex{};
  // edges[k] = K(k+1) - K(k), indices modulo 3.
  std::array<t_vect3, 3> edges{};
  // K2 - K0.
  t_vect3 edges2inversee;
  // Neighbour across edge k (from corner k to corner k + 1); null on the
  // border of the mesh. Two triangles sharing an edge give it the same
  // index on both sides.
  std::array<ptr_triangleSurface, 3> neighbours{};
  // Unit normal (K1 - K0) x (K2 - K0); null for a flat triangle.
  t_vect3 normal;
  t_vect3 centreGravite;
  std::int32_t numero = 0;   // index in its patch's list
  std::int32_t idPatch = 0;  // identifier of its patch
  // The triangle lies in an overlap margin, outside the sail proper.
  bool isTriangleMarge = false;
};

// Whether the infinite line through P along u crosses the triangle (A, C,
// B), both faces counting; on a hit X is the crossing of the line with the
// triangle's plane (behind P too). A line within 1e-7 of parallel to the
// plane (in the scaled determinant) never crosses; the edges and corners
// count, with a slack of 1e-9 on the scaled barycentric coordinates. X is
// left alone on a miss.
bool intersectionDroiteTriangle(const t_vect3& P, const t_vect3& u, const t_vect3& A, t_vect3& X,
                                const t_vect3& B, const t_vect3& C);
