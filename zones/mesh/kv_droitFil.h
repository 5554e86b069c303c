#pragma once
// The plane geometry behind a panel's grain line: the sail-corner chords a
// grain direction names, the side that stands in for the missing seam of a
// zone's first or last panel, the sides square to a cutting reference, the
// longest sides of a corner polygon and which bounding line a grain
// position takes. Corner polygons are closed (the last point repeats the
// first); a side k runs from corner k to corner k + 1.

#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/polylines3d/kv_polygones3d.h"
#include "scene/objects/kv_triangu.h"
#include "surface/blocks/kv_infoPanneau.h"

#include <optional>
#include <utility>
#include <vector>

// A side of a corner polygon between two of its point indices, in the
// order it is to be read (from debut to fin).
struct t_coteCoins {
  int debut = -1;
  int fin = -1;
  friend bool operator==(const t_coteCoins&, const t_coteCoins&) = default;
};

// The from and to corners of grain direction p_direction (0 to 11: from
// clew, head, tack, peak in turn, to each of the three others in the same
// order); none outside 0 to 11.
std::optional<std::pair<t_vect3, t_vect3>> coinsDirectionDroitFil(const t_triangle& p_triangle, int p_direction);

// The grain pair of a panel between two seams lies on its upper line (the
// seam after it) rather than its lower one.
bool droitFilSurLigneHaute(t_positionDroitFil p_position, bool p_premierPanneau, bool p_dernierPanneau);
// PDF_FIN and the two positions that default to the end.
bool estPositionFin(t_positionDroitFil p_position);

// The side of the corner polygon that stands in for the seam a first or
// last panel lacks, given the line of the seam it has (S to E). F and G
// are the corners nearest S and E; of the sides off the shorter way from F
// to G, the longest, unless it touches F or G and the second or third
// longest does not and is longer than a fifth of it (the longer of two such
// wins; a tie goes to the third). Oriented to start at the end nearer S.
// None below two distinct corners or when every side lies on that way.
std::optional<t_coteCoins> coteLigneManquante(const t_polygone_2d& p_coins, const t_vect2& S, const t_vect2& E);

// The sides of the corner polygon most nearly square to d: F, then P among
// the others longer than a quarter of F; each oriented along d. P is F
// when no other side qualifies; both unset (-1) without a side of length.
struct t_cotesEquerre {
  t_coteCoins F, P;
};
t_cotesEquerre cotesEquerre(const t_polygone_2d& p_coins, const t_vect2& d);

// The sides of a 3D corner polygon from the longest down (sides of no
// length left out; equal lengths keep polygon order).
std::vector<t_coteCoins> cotesParLongueur(const t_polygone_3d& p_coins);
