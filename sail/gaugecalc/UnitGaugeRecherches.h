#pragma once
// The searches behind the searching kinds, open to tests.

#include "sail/gaugeview/VoileGauge.h"

#include <memory>

struct t_geodesiqueVersCourbe {
  std::unique_ptr<t_polygone_3d> geodesique;  // null: none found
  int segment = 0;                            // segment of the curve at its end
  int passes = 0;                             // sampling passes run
};

// The shortest geodesic from the point to the curve: 10 samples a pass,
// the window narrowed round the best, at most 16 passes; without high
// accuracy it stops when a pass's lengths differ by less than 0.001. Points
// not over the mould are not sampled; a start not over it finds none.
t_geodesiqueVersCourbe geodesiqueMinimaleVersCourbe(const t_voileGauge& p_voile, t_planTravailGauge& p_plan,
                                                    const t_vect3& p_point, const t_polygone_3d* p_courbe,
                                                    bool p_hauteAccuracy);

// The fraction of the point along segment p_i of the polyline (0 at its
// start, 1 at its end), read on the coordinate where the point is farthest
// from the start; 0 for a segment of no length or outside the polyline.
float parametreSurSegment(const t_polygone_3d& p_r, int p_i, const t_vect3& p_x);

struct t_geodesiqueSMW {
  std::unique_ptr<t_polygone_3d> geodesique;  // null: none found
  // Where it ends on the outline's luff and leech polygons: segment and
  // fraction along it.
  int segmentGuindant = 0;
  float fractionGuindant = 0;
  int segmentChute = 0;
  float fractionChute = 0;
  int passes = 0;
};

// The longest geodesic between the luff and the leech along the planes
// parallel to the foot (spanned by it and the root zone's normal), sampled
// 11 at a time up the luff and narrowed round the longest, at most 8 passes.
t_geodesiqueSMW rechercherGeodesiqueSMW(const t_voileGauge& p_voile, t_planTravailGauge& p_plan);

// The length of the geodesic between the pair (0 when it is not found or
// not accepted; 0 and the two points as polyline when they coincide); the
// polyline found, accepted or not, when asked for.
float longueurPaire(t_rechercheGeodesiques& p_recherche, const t_vect3& p_p, const t_vect3& p_q,
                    std::unique_ptr<t_polygone_3d>* p_polyligne);

struct t_geodesiqueEntreCourbes {
  std::unique_ptr<t_polygone_3d> geodesique;
  t_vect3 p{};       // on the start curve
  t_vect3 q{};       // on the destination curve
  float distance = 0;  // along the start curve
  float longueur = 0;
};

// The longest geodesic from a point of the start curve across to the
// destination curve (by the plane across the start curve there): 5 samples
// over the start curve, narrowed round the longest for 9 passes.
t_geodesiqueEntreCourbes geodesiqueLaPlusLongue(t_planTravailGauge& p_plan, const t_polygone_3d& p_a,
                                               const t_polygone_3d& p_b);
