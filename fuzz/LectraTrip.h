#pragma once
// Round trips of the FLI and FOR panel files: read, written, read again,
// written and read once more.
//
// The two files hold less than a panel: coordinates in words of 1/10000 of
// a unit, cuts as traces (FLI), outline points of the second kind as plain
// ones (FOR), the points grouped by kind (outline first). So the panel read
// from our own file must read back the same (a second trip changes
// nothing), and a panel that holds only what the file keeps as it is, with
// its neighbours of one Tipe further apart than the file's step, must come
// through the first trip with the same points and codes.
#include "fuzz/PanelTrip.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

// The bytes of the panel's file; empty when the writer refuses the panel.
inline std::string tripLectraBytes(t_ImageBase& p, bool fli) {
  std::ostringstream out;
  try {
    if (fli) {
      p.EcrireFluxLectraFLI(out, "PANEL.FLI");
    } else {
      p.EcrireFluxLectraFOR(out, "PANEL.FOR");
    }
  } catch (const std::invalid_argument&) {
    return {};
  }
  return out.str();
}

// The step of the file's coordinates for this panel, from the words the
// writer uses.
inline double tripLectraStep(const t_ImageBase& p, bool fli) {
  const t_cadre c = p.Getcadre();
  if (c.minX > c.MaxX) return 1e-4;
  if (fli) return std::max(1, p.unite()) / 10000.0;
  const double uX = std::nearbyint((c.MaxX - c.minX) / 2 / 3.27) + 1;
  const double uY = std::nearbyint((c.MaxY - c.minY) / 2 / 3.27) + 1;
  return std::max(uX, uY) / 10000.0;
}

// Neighbours of one Tipe nearer than three steps of the file (yet not at
// the very same place, where they should be one point already): the file's
// rounding may make them one.
inline bool tripLectraTooNear(const t_ImageBase& p, double step) {
  for (int i = 0; i + 1 < p.Count(); ++i) {
    const t_pointKov& a = p.get_point(i);
    const t_pointKov& b = p.get_point(i + 1);
    const double dx = std::fabs(a.X - b.X), dy = std::fabs(a.Y - b.Y);
    if (a.Tipe == b.Tipe && dx < 3 * step && dy < 3 * step && (dx > 0 || dy > 0)) return true;
  }
  return false;
}

inline void tripLectra(std::string_view bytes, bool fli, const std::function<bool(const t_ImageBase&)>& asItIs) {
  t_ImageBase first;
  if (!first.LireOctetsLectra(bytes, fli)) return;
  const std::string once = tripLectraBytes(first, fli);
  if (once.empty()) return;
  t_ImageBase second;
  const t_resultatLectureLaize r = second.LireOctetsLectra(once, fli);
  tripSame(static_cast<bool>(r), "our own file into one refused: " + r.description);
  const std::string twice = tripLectraBytes(second, fli);
  tripSame(!twice.empty(), "a panel read from our own file into one the writer refuses");
  t_ImageBase third;
  tripSame(static_cast<bool>(third.LireOctetsLectra(twice, fli)), "our own file, written again, refused");
  // The FOR keeps the points about the frame's centre, not where the panel
  // was: they are compared about it, within the rounding of both files.
  const double step = std::max(tripLectraStep(first, fli), tripLectraStep(second, fli));
  if (!tripLectraTooNear(second, step)) tripSamePanels(second, third, {2 * step, 0, true, false, !fli});

  if (!asItIs(first) || tripLectraTooNear(first, step)) return;
  tripSame(first.Count() == second.Count(), "the point count of a panel the file holds as it is");
  for (int i = 0; i < first.Count(); ++i) {
    const t_pointKov& p = first.get_point(i);
    const t_pointKov& q = second.get_point(i);
    tripSame(p.Tipe == q.Tipe && p.Mode == q.Mode,
             "the codes of point " + std::to_string(i) + " of a panel the file holds as it is (" +
                 std::to_string(p.Tipe) + "/" + std::to_string(p.Mode) + " then " + std::to_string(q.Tipe) + "/" +
                 std::to_string(q.Mode) + ")");
  }
}
