#pragma once
// The zone outline bent between its nodes by the outline modifications, in
// the zone's reference plane (lengths in plane units, as the zone's).
//
// Along the stretch from node A to node B (length L), a point S of the
// outline at relative position c / L along the chord moves by h * L square
// to the chord, to its right, where h is half the depth of the
// modification's curve at c / L. In the zone-seam mode S is first taken
// onto the mould's geodesic between A and B (projected on the plane), along
// the same square direction.

#include "geometry/polylines/kv_polygones2d.h"
#include "seams/outline/qb_modifContour.h"
#include "seams/ports/InterfaceNoeudZone.h"
#include "zones/outlines/kv_noeudsModifContour.h"

#include <optional>

// The geodesic of one stretch, projected on the zone's plane, computed for
// the first point that needs it and kept for the stretch's other points.
struct t_geodesiqueTroncon {
  bool calculee = false;
  std::optional<t_polygone_2d> points;  // none when an end is off the mould or the mould gave none
};

// The modified position p_PointModifieCalcule of the outline point
// p_pointSource of the stretch from p_NoeudA to p_NoeudB, and the point it
// was measured from p_PointRefCalcule. A stretch whose nodes coincide (1e-5)
// leaves the point where it is, and so does the zone-seam mode without a
// geodesic.
void GetElementsCalculContourProjeteModifie(t_interfaceNoeudZone& p_zone, const t_vect2& p_pointSource,
                                            const t_NoeudModifContour& p_NoeudA,
                                            const t_NoeudModifContour& p_NoeudB,
                                            const t_modifContour& p_ModifContour,
                                            t_geodesiqueTroncon& p_geoProjetee, t_vect2& p_PointRefCalcule,
                                            t_vect2& p_PointModifieCalcule);

// The projected outline p_contourProjete with its vertices moved: a vertex
// where a node starts its segment goes to that node's point (the first such
// node, a corner before a seam end); a vertex inside the stretch of nodes k
// and k + 1 goes to its modified point when modification k exists and is
// active. Vertices before the first node or after the last stay.
t_polygone_2d contourProjeteModifie(t_interfaceNoeudZone& p_zone, const t_polygone_2d& p_contourProjete,
                                    const t_liste_NoeudModifContour& p_noeuds, const t_liste_modifContour& p_modifs);
