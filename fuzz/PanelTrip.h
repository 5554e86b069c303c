#pragma once
// Round trips of flat panels: the comparison of two panels' points.
#include "fuzz/Trip.h"
#include "panels/marking/qb_ecriturelaize.h"
#include "panels/panel/qb_laizes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

// What a panel file keeps of each point.
struct TripPointFields {
  double tolerance = 0;   // on each coordinate
  double relative = 0;    // and this times its size (a text of floats far from the origin)
  bool codes = true;      // Tipe and Mode
  bool details = false;   // identifiers, width, densities, colour
  bool aboutCentre = false;  // places about each panel's frame centre (files that keep no origin)
};

// The centre of the panel's frame, in double.
inline std::pair<double, double> tripCentre(const t_ImageBase& p) {
  if (p.Count() == 0) return {0, 0};
  double minX = p.get_point(0).X, maxX = minX, minY = p.get_point(0).Y, maxY = minY;
  for (int i = 1; i < p.Count(); ++i) {
    minX = std::min<double>(minX, p.get_point(i).X);
    maxX = std::max<double>(maxX, p.get_point(i).X);
    minY = std::min<double>(minY, p.get_point(i).Y);
    maxY = std::max<double>(maxY, p.get_point(i).Y);
  }
  return {(minX + maxX) / 2, (minY + maxY) / 2};
}

// With TRIP_DEBUG set in the environment, every comparison prints both
// panels first: what a finding changed, point by point.
inline void tripPrintPanel(const char* which, const t_ImageBase& p) {
  std::fprintf(stderr, "%s: %d points\n", which, p.Count());
  for (int i = 0; i < p.Count(); ++i) {
    const t_pointKov& q = p.get_point(i);
    std::fprintf(stderr, "  %3d  %d/%d  %.7g  %.7g\n", i, q.Tipe, q.Mode, q.X, q.Y);
  }
}

inline void tripSamePanels(const t_ImageBase& a, const t_ImageBase& b, const TripPointFields& f) {
  if (std::getenv("TRIP_DEBUG") != nullptr) {
    tripPrintPanel("before", a);
    tripPrintPanel("after", b);
  }
  tripSame(a.Count() == b.Count(),
           "the point count (" + std::to_string(a.Count()) + " then " + std::to_string(b.Count()) + ")");
  const auto [ax, ay] = f.aboutCentre ? tripCentre(a) : std::pair<double, double>{0, 0};
  const auto [bx, by] = f.aboutCentre ? tripCentre(b) : std::pair<double, double>{0, 0};
  for (int i = 0; i < a.Count(); ++i) {
    const t_pointKov& p = a.get_point(i);
    const t_pointKov& q = b.get_point(i);
    const auto where = [&] { return "point " + std::to_string(i); };
    if (!tripNear(p.X - ax, q.X - bx, f.tolerance, f.relative) ||
        !tripNear(p.Y - ay, q.Y - by, f.tolerance, f.relative)) {
      tripFail("the place of " + where() + " (" + std::to_string(p.X) + ", " + std::to_string(p.Y) + " then " +
               std::to_string(q.X) + ", " + std::to_string(q.Y) + ")");
    }
    if (f.codes && (p.Tipe != q.Tipe || p.Mode != q.Mode)) {
      tripFail("the codes of " + where() + " (" + std::to_string(p.Tipe) + "/" + std::to_string(p.Mode) + " then " +
               std::to_string(q.Tipe) + "/" + std::to_string(q.Mode) + ")");
    }
    if (!f.details) continue;
    if (p.LayerIdent != q.LayerIdent || p.ElemIdent != q.ElemIdent) tripFail("the identifiers of " + where());
    if (!tripNear(p.Width, q.Width, 0) || !tripNear(p.DensiteAv, q.DensiteAv, 0) ||
        !tripNear(p.DensiteAp, q.DensiteAp, 0)) {
      tripFail("the width or densities of " + where());
    }
    if (!(p.Couleur == q.Couleur)) tripFail("the colour of " + where());
  }
}

// The texts of two panels: the same words in the same order, placed,
// turned and sized within the tolerances.
inline void tripSameTexts(const t_liste_ecriture& a, const t_liste_ecriture& b, double placeTolerance,
                          double angleTolerance) {
  tripSame(a.Count() == b.Count(),
           "the text count (" + std::to_string(a.Count()) + " then " + std::to_string(b.Count()) + ")");
  for (int i = 0; i < a.Count(); ++i) {
    const t_ecriture& p = a[i];
    const t_ecriture& q = b[i];
    const std::string where = "text " + std::to_string(i);
    tripSame(p.texte == q.texte, "the words of " + where + " (\"" + p.texte + "\" then \"" + q.texte + "\")");
    tripSame(tripNear(p.position.x, q.position.x, placeTolerance, placeTolerance) &&
                 tripNear(p.position.y, q.position.y, placeTolerance, placeTolerance),
             "the place of " + where);
    tripSame(tripNear(p.hauteur, q.hauteur, placeTolerance, placeTolerance), "the height of " + where);
    tripSame(tripNear(p.angleRad, q.angleRad, angleTolerance, angleTolerance), "the angle of " + where);
  }
}
