#pragma once
// One triangle of a patch mesh, and the line/triangle test the mesh searches
// share.
//
// A t_triangleSurface lives in a patch's triangle list (t_patch, in
// UnitInterfaceSurface.h) and refers to its corners in the patch's grid and
// to its neighbours in the same or an adjoining patch: every pointer is
// borrowed and stays valid only until that patch regenerates its mesh.

#include "geometry/vectors/Kv_decla.h"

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

// ---- Queries on one triangle
// The triangle's corners must be set. An edge or corner index outside 0..2
// throws std::out_of_range.

// Index of the corner whose squared distance to p_point is smallest and below
// p_borneCarre (the first of equal ones), else -1.
int sommetLePlusProcheTriangle(const t_triangleSurface& p_triangle, const t_vect3& p_point, float p_borneCarre);
// Index of the edge (corner i to corner i + 1 mod 3) whose squared distance
// to p_point is smallest and below p_borneCarre (the first of equal ones),
// else -1.
int areteLaPlusProcheTriangle(const t_triangleSurface& p_triangle, const t_vect3& p_point, float p_borneCarre);
// The point of edge p_indice nearest to p_point.
void projeterSurAreteTriangle(const t_triangleSurface& p_triangle, const t_vect3& p_point, int p_indice,
                              t_vect3& p_resultat);

// ---- Walks around a corner
// One step around corner p_indice: forward to the neighbour across edge
// p_indice, where the corner has index p_indice + 1; backward to the
// neighbour across edge p_indice - 1, where it has index p_indice - 1 (mod
// 3 both). p_voisin is null on the border of the mesh.
void triangleVoisin(const t_triangleSurface& p_triangle, int p_indice, bool p_sensDirect, int& p_suivant,
                    ptr_triangleSurface& p_voisin);

struct t_triangleAutourSommet {
  ptr_triangleSurface triangle = nullptr;
  bool trouve = false;
};
// Steps forward around corner p_indice of p_triangle (a non-null triangle)
// to the first triangle outside the overlap margins, the start itself
// looked at only when the walk comes back to it: that triangle with trouve
// true, or p_triangle with trouve false when the walk reaches the border of
// the mesh or closes a ring of margin triangles.
t_triangleAutourSommet triangleNonMargeAutourSommet(ptr_triangleSurface p_triangle, int p_indice);

// ---- Short paths through points (UnitTriangleSurfaceChemin.cpp)

// Reorders p_points in place into a short open path p_debut -> points ->
// p_fin (the two ends are not added), listed in that direction when
// p_sensDirect and in the reverse one otherwise. Up to 10 points the path
// is the shortest one (a bounded exhaustive search); above, the points are
// laid on their mean plane and inserted one by one into the path between
// the ends, each on the nearest path segment it faces square on and sees.
// Returns 1; 0, the list unchanged, when a coordinate is not finite.
int ordonnerPointsPlusCourtChemin(const t_vect3& p_debut, const t_vect3& p_fin, t_liste_vect3& p_points,
                                  bool p_sensDirect);
