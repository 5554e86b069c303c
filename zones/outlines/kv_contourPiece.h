#pragma once
// A piece outline (a panel or a child zone) under construction from its
// zone's outline: the walk along the zone outline that records the corners
// it meets, and the removal of repeated points that keeps every stored
// index pointing at the same point.
//
// Outlines are closed (the last point repeats the first). Two points are the
// same point when both plane coordinates differ by less than 1e-5.

#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/polylines3d/kv_polygones3d.h"
#include "geometry/vectors/Kv_decla.h"

// The zone outline a piece is cut from: its projection in the plane of the
// zone (closed), its 3D outline (same count), and its corner and
// overlap-corner indices without their closing entry.
struct t_contourReference {
  const t_polygone_2d& projete;
  const t_polygone_3d& polygone;
  t_liste_indice coins;
  t_liste_indice coinsRecou;
};

// A piece outline with its index lists, all outline indices.
struct t_contourPiece {
  t_polygone_2d contour2d;
  t_polygone_3d contour3d;
  t_liste_indice coins, coinsRecou;
  // Per bounding seam, in order: where its points begin and end on the
  // piece outline, and the zone outline segments where it enters and leaves
  // the piece.
  t_liste_indice debuts, fins, entrees, sorties;
  // Positions on the outline of the stretches that stand in for seams.
  t_liste_indice virtuelles;
};

bool memePoint2d(const t_vect2& a, const t_vect2& b);

// The indices of p_indices on the walk from s to e (both included), forward
// when d, wrapping round.
t_liste_indice filtrerIndicesSurParcours(const t_liste_indice& p_indices, int s, int e, bool d);

// Appends to the outline pair the zone outline walked from s to e in
// direction d (forward: the points after s up to e; backward: s down to the
// one after e); nothing when s = e. Every zone corner (overlap corner) met
// records its new outline index in p_coins (p_coinsRecou). Returns the
// indices recorded as corners. Indices outside the zone outline throw
// std::out_of_range.
t_liste_indice parcourirContour(const t_contourReference& p_zone, int s, int e, bool d, t_polygone_2d& p_2d,
                                t_polygone_3d& p_3d, t_liste_indice& p_coins, t_liste_indice& p_coinsRecou);

// Removes each interior point equal to the one before it, from the 2D and
// 3D outline alike, and lowers by one every stored index past it.
void retirerPointsDoublesContour(t_contourPiece& p_piece);
// The same over every point of a corner polygon pair, without indices.
void retirerPointsDoublesCoins(t_polygone_2d& p_2d, t_polygone_3d& p_3d);
