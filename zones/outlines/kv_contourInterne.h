#pragma once
// The outline of one panel of a leaf zone between the seams that bound it,
// in the zone's plane and on the mould, with and without the seams'
// overlaps: its corners, where its seams lie on it and the stretches that
// stand in for seams where the panel meets the zone's edge (virtual seams).
//
// Delimitation 0: panel p lies between seams p - 1 and p; 1: the seams go
// in pairs; 2: layers around a reference point of the zone outline, panel 0
// the whole zone and panel p > 0 the side of seam p - 1 that holds it.

#include "zones/outlines/kv_recouvrementCouture.h"

#include <vector>

// A leaf zone as its panels see it.
struct t_zonePanneaux {
  t_zoneRecou& zone;
  std::vector<t_couture*> coutures;
  // The corners of the plan's root zone (without the closing one), in this
  // zone's plane: virtual seams end at them.
  t_polygone_2d coinsRacine;
};

// The eleven results of one panel.
struct t_panneauCalcule {
  t_polygone_2d contour, contourSansRecou, coins, coinsRecou;
  t_polygone_3d contour3d, contour3dSansRecou, coins3d, coinsRecou3d;
  // (start, end) per bounding seam, with and without overlaps; pairs of
  // virtual-seam positions.
  t_liste_entiers positions, positionsSansRecou, virtuelles;
};

// Panel p of the zone for the delimitation type and, for type 2, the
// reference point's index in the projected zone outline. A panel index
// outside the zone's panels throws std::out_of_range.
t_panneauCalcule calculerContourInterne(int p, int p_type, int p_reference, t_zonePanneaux& p_zone);

// Appends the seam to the piece (reversed: from its end to its start),
// records where it enters and leaves the zone outline, and makes its ends
// corners and overlap corners. True when its first point merged with the
// piece's last point.
bool ajouterCoutureAuContour(t_couture& p_couture, bool p_inverse, t_contourPiece& p_piece, t_contour_zone& p_plan);

// The walk direction (true: increasing outline indices) from the end of a
// lone seam that makes the panel on its left.
bool sensParcoursCoteCouture(t_couture& p_couture, t_contour_zone& p_plan);
// The same for any line from S to E whose ends lie on segments p_ip1 and
// p_ip2 of the closed outline Z.
bool sensParcoursCote(const t_polygone_2d& Z, const t_vect2& S, const t_vect2& E, int p_ip1, int p_ip2);

// From A's end, the direction d towards seam B and the sense s in which B
// is met (true: from its start). Crossing seams are first mended by moving
// an end of A onto the nearest end of B (A is changed); seams that still
// cross give d true and s false.
void sensParcoursEntreCoutures(t_couture& A, t_couture& B, t_contour_zone& p_plan, bool& d, bool& s);
