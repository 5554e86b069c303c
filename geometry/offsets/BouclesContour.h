#pragma once
// Where a closed outline crosses, touches or turns straight back over
// itself, and the loops it falls into when cut at its crossings: each loop
// a simple piece whose margin the walk can draw.
//
// The pairs of segments that may meet are found along x-monotone runs of
// the outline: no two segments of one run cross, and two runs are compared
// by a merge along x over the stretch they share. A smooth outline of n
// points has a few runs and costs a few times n; a jagged one has many
// short runs, each compared with the few that share its stretch of x.

#include "geometry/vectors/Kv_decla.h"

#include <span>
#include <vector>

// Segment i of a ring runs from point i to point i + 1, the last one back
// to point 0.
struct t_croisementContour {
  t_vect2 point;
  int segment1 = 0;
  int segment2 = 0;
  double position1 = 0.0;  // the fraction of each segment before the point
  double position2 = 0.0;
  bool touche = false;  // a point of one segment on the other, not a crossing
};

struct t_analyseContour {
  // Where the outline meets itself: two segments that cross, or a point of
  // the outline lying on a segment that is not next to it (a point met
  // twice, two segments along the same stretch). Each place once.
  std::vector<t_croisementContour> croisements;
  // The outline turns straight back at a point (a spike out and back).
  bool retour = false;
  // Where the first of these was met.
  t_vect2 lieu{};
  bool simple() const { return croisements.empty() && !retour; }
};

// p_anneau: the points of a closed outline, the closing point not repeated.
t_analyseContour analyserContour(std::span<const t_vect2> p_anneau);

// The ring cut where it meets itself (the places analyserContour found on
// the same ring) into loops, each closed (its first point stored again at
// its end). A loop ends where the outline comes back to a place it left;
// the last loop is what remains. A ring that never meets itself gives one
// loop.
std::vector<std::vector<t_vect2>> bouclesContour(std::span<const t_vect2> p_anneau,
                                                 const std::vector<t_croisementContour>& p_croisements);
