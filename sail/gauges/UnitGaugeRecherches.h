#pragma once
// The searches behind the searching kinds, open to tests.

#include "sail/gauges/VoileGauge.h"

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
