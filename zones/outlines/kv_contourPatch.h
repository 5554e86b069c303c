#pragma once
// The outlines of an internal patch: the pieces of reinforcement cloth that
// a closed patch curve cuts out of a leaf zone. A patch of kind 0 is cut
// from the zone by its curve alone; any other kind is cut by the panels, one
// sub-patch per panel it covers, each on the right of the curve.
//
// Outlines are closed; corner lists end with the index of the closing point.
// Stretch rows hold pairs (start index, end index) of the sub-patch outline.

#include "zones/outlines/kv_contourPiece.h"

#include <optional>

// One sub-patch: its outline and corners in the zone's plane and on the
// mould, its seam and virtual-seam stretches, and the panel under it (-1
// for kind 0).
struct t_sousPatch {
  t_polygone_2d contour, coins;
  t_polygone_3d contour3d, coins3d;
  t_liste_entiers positions, virtuelles;
  int support = -1;
};

// A panel as a patch sees it: its outline with overlaps, its overlap-corner
// polygons and its seam and virtual-seam rows.
struct t_panneauPourPatch {
  const t_polygone_2d& contour;
  const t_polygone_3d& contour3d;
  const t_polygone_2d& coinsRecou;
  const t_polygone_3d& coinsRecou3d;
  const t_liste_entiers& positions;
  const t_liste_entiers& virtuelles;
};

// The outline indices of the corners: walking the outline but its last
// point, a point equal (1e-5) to a corner not yet matched (the closing
// corner left out) records its index and uses that corner up.
t_liste_indice indicesCoinsSurContour(const t_polygone_2d& p_contour, const t_polygone_2d& p_coins);

// The part of the panel right of the patch curve (its projection p_courbe
// and its 3D polyline p_courbe3d, same count), or none. A curve that
// crosses the panel fewer than twice takes the panel whole when the mean of
// its overlap corners lies right of the curve or on it.
std::optional<t_sousPatch> sousPatchDansPanneau(const t_polygone_2d& p_courbe, const t_polygone_3d& p_courbe3d,
                                                const t_panneauPourPatch& p_panneau);

// A kind-0 patch: the curve, then the zone outline (p_zone: its overlap
// corners as corners) from the curve's end segment p_ip2 to its start
// segment p_ip1; the other way round when that outline holds p_origine (the
// zone's corner barycentre), so that the patch is the part cut off.
t_sousPatch patchDansZone(const t_polygone_2d& p_courbe, const t_polygone_3d& p_courbe3d, int p_ip1, int p_ip2,
                          const t_contourReference& p_zone, const t_vect2& p_origine);
