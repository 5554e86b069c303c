#pragma once
// One triangle of a patch mesh, and the line/triangle test the mesh searches
// share.
//
// A t_triangleSurface lives in a patch's triangle list (t_patch, in
// UnitInterfaceSurface.h) and refers to its corners in the patch's grid and
// to its neighbours in the same or an adjoining patch: every pointer is
// borrowed and stays valid only until that patch regenerates its mesh.

#include "geometry/vectors/Kv_decla.h"
#include "surface/triangles/VecteursDouble.h"

#include <array>
#include <cstdint>
#include <vector>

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

// Squared distance from p_point to the nearest point of the triangle
// (inside, on an edge or at a corner). The triangle must not be flat.
double distanceCarrePointTriangle(const t_triangleSurface& p_triangle, const t_vect3& p_point);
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

// The triangles around corner p_coin of p_triangle, itself left out: up to
// three stepping forward, then, from p_triangle again, the others stepping
// backward, five in all at most; each with the edge index crossed to
// reach it (the link of triangleVoisin).
struct t_voisinCoin {
  ptr_triangleSurface triangle = nullptr;
  int arete = -1;
};
// Five at most: held in place, for the walks and normals asking it often.
struct t_voisinsCoin {
  std::array<t_voisinCoin, 5> voisins{};
  std::size_t nombre = 0;
  const t_voisinCoin* begin() const { return voisins.data(); }
  const t_voisinCoin* end() const { return voisins.data() + nombre; }
};
t_voisinsCoin trianglesAutourCoin(const t_triangleSurface& p_triangle, int p_coin);

// The mesh's normal at p_point of p_triangle as the smooth surface it
// samples has it: each corner's the mean of its triangles' normals (turned
// to agree with p_triangle's), weighted across the triangle by the point's
// barycentric coordinates. On an edge between two facets it lies between
// their normals, not on one side. p_triangle's own normal when flat.
t_vect3 normaleLissee(const t_triangleSurface& p_triangle, const t_vect3& p_point);

// ---- Walks through the mesh along a plane (UnitTriangleSurfaceCoupe.cpp)
// The geodesic march and the slices walk from triangle to triangle along
// a plane; they share how a triangle is crossed and which way leads on.

// What counts as close when crossing a triangle by a plane.
struct t_tolerancesCoupe {
  // An edge with |m . E| at most this has no crossing of its own line in
  // the fallback below.
  double parallele = 0;
  // A corner at most this far from the plane lies on it.
  double surPlan = 0;
  // Two crossings within this in every coordinate are one (the second).
  double egaux = 0;
};

// The crossings of a triangle's outline by the plane m . X + w = 0: a
// corner on the plane counts once, on the edge that ends there (tau 1), so
// an edge lying in the plane gives both its ends; an edge whose ends lie
// strictly on either side gives the point between (0 < tau < 1). At most
// two, found edge by edge, the second ahead along r. None: the crossing of
// the edge line nearest its segment (smallest of |tau| and |1 - tau|),
// even off the edge, as the one crossing.
struct t_coupeTriangle {
  int nombre = 0;
  vd::V3 point[2];
  int arete[2] = {-1, -1};
  double tau[2] = {0, 0};
  // The corner nearest crossing i on its edge.
  int coin(int i) const;
};
t_coupeTriangle couperTriangle(const t_triangleSurface& p_triangle, const vd::V3& m, double w, const vd::V3& r,
                               const t_tolerancesCoupe& p_tolerances);

// How a walk standing at P in a triangle, heading along p_avant, goes on
// from the triangle's crossings (ordered along p_avant), never backwards:
// - Arete: it leaves by crossing `croisement`, ahead of P, into the
//   neighbour across edge `arete` (or, standing inside that edge, crosses
//   it where it stands);
// - Coin: it passes corner `coin`, from crossing `croisement` ahead of P,
//   or from where it stands;
// - Arret: nothing leads forward, or only back across p_areteEntree.
// `avance`: the walk moves to crossing `croisement`; else it stays at P.
// Points within p_egal in every coordinate are the same point.
struct t_suiteMarche {
  enum class t_genre { Arete, Coin, Arret };
  t_genre genre = t_genre::Arret;
  int croisement = -1;
  int arete = -1;
  int coin = -1;
  bool avance = false;
};
t_suiteMarche suiteMarche(const t_triangleSurface& p_triangle, const t_coupeTriangle& p_coupe, const vd::V3& P,
                          const vd::V3& p_avant, int p_areteEntree, double p_egal);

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
