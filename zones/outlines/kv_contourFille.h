#pragma once
// The outlines of the two child zones a zone seam cuts a zone into.
//
// A child outline starts at one end of the zone seam, runs backwards along
// the parent outline (to decreasing indices, wrapping past the start) to the
// other end, and is closed by the seam: first on the parent outline alone
// (construireContourFille), then with the seam's own points spliced in
// (completerContourEnfant). Both seam ends become corners of the child.
// Outlines are closed (the last point repeats the first) and their index
// lists end with the closing index (seams/outline/kv_contourzones.h).

#include "geometry/polylines3d/kv_polygones3d.h"
#include "geometry/vectors/Kv_decla.h"
#include "seams/outline/kv_contourzones.h"
#include "seams/seam/kv_couture.h"
#include "zones/outlines/kv_recouvrementCouture.h"

// A child outline before the seam is spliced in: the polygon, its corners
// and overlap corners, and their indices.
struct t_contourFille {
  t_polygone_3d polygone;
  t_polygone_3d coins;
  t_liste_indice indices_coins;
  t_polygone_3d coinsAvecRecou;
  t_liste_indice indices_coinsAvecRecou;
};

// The child outline of the parent outline P (closed) whose corners and
// overlap corners lie at the indices C and R (each ending with the closing
// index), between the seam's start S on segment s and its end E on segment
// e: S (left out when it is P[s] within 1e-5), P[s], P[s - 1], ... down to
// P[e + 1], then E (left out when it repeats the last point taken). Parent
// corners met on the way stay corners; S and E become corners. Segment
// indices outside P throw std::out_of_range.
t_contourFille construireContourFille(const t_polygone_3d& P, const t_liste_indice& C, const t_liste_indice& R,
                                      const t_vect3& S, const t_vect3& E, int s, int e);

// Completes the child outline p_enfant made by construireContourFille with
// the zone seam's inner points (its polyline on the mould, taken from the
// end nearer the child's last point) and closes it: both corner lists are
// rebuilt from their indices, sorted without repeats, each ending with the
// new closing index. With a positive half overlap p_demiRecou, the child
// takes its half of the zone seam's overlap beyond the seam, worked in the
// plane of p_parent (the zone the seam cut) and, on a mould, laid from the
// seam as the record reads it back (on the mould, even when it was placed
// in the zone plane); the corners its overlap line
// meets on the parent outline join the corner polygon, while the corner
// indices keep their entries.
void completerContourEnfant(t_contour_zone& p_enfant, t_couture& p_coutureZone, t_zoneRecou& p_parent,
                            float p_demiRecou);
