#pragma once
// Round trips of flat panels: the comparison of two panels' points.
#include "fuzz/Trip.h"
#include "panels/qb_laizes.h"

#include <string>

// What a panel file keeps of each point.
struct TripPointFields {
  double tolerance = 0;   // on each coordinate
  bool codes = true;      // Tipe and Mode
  bool details = false;   // identifiers, width, densities, colour
};

inline void tripSamePanels(const t_ImageBase& a, const t_ImageBase& b, const TripPointFields& f) {
  tripSame(a.Count() == b.Count(),
           "the point count (" + std::to_string(a.Count()) + " then " + std::to_string(b.Count()) + ")");
  for (int i = 0; i < a.Count(); ++i) {
    const t_pointKov& p = a.get_point(i);
    const t_pointKov& q = b.get_point(i);
    const std::string where = "point " + std::to_string(i);
    tripSame(tripNear(p.X, q.X, f.tolerance) && tripNear(p.Y, q.Y, f.tolerance),
             "the place of " + where + " (" + std::to_string(p.X) + ", " + std::to_string(p.Y) + " then " +
                 std::to_string(q.X) + ", " + std::to_string(q.Y) + ")");
    if (f.codes) {
      tripSame(p.Tipe == q.Tipe && p.Mode == q.Mode,
               "the codes of " + where + " (" + std::to_string(p.Tipe) + "/" + std::to_string(p.Mode) + " then " +
                   std::to_string(q.Tipe) + "/" + std::to_string(q.Mode) + ")");
    }
    if (f.details) {
      tripSame(p.LayerIdent == q.LayerIdent && p.ElemIdent == q.ElemIdent, "the identifiers of " + where);
      tripSame(tripNear(p.Width, q.Width, 0) && tripNear(p.DensiteAv, q.DensiteAv, 0) &&
                   tripNear(p.DensiteAp, q.DensiteAp, 0),
               "the width or densities of " + where);
      tripSame(p.Couleur == q.Couleur, "the colour of " + where);
    }
  }
}
