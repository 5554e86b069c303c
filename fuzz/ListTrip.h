#pragma once
// Round trips of the cutting files that hold a whole cutting plan: read,
// written by the list's writer, read again, written and read once more.
// These files keep paths, not panels (strokes joined again on reading, the
// outline's start and way chosen by the joining): what the first read
// gives is the file's own normal form, so the second trip must change
// nothing. Panels are compared through their typed-point images. A file
// refused as holding no panel is not tripped; our own file refused is a
// finding, unless every panel read was narrower than the writer's rounding.
#include "fuzz/PanelTrip.h"
#include "panels/list/qb_ListeLaizes.h"
#include "panels/marking/qb_config_export.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using TripListRead = std::function<void(t_ListeImageBaseCanvas&, std::istream&)>;
using TripListWrite = std::function<void(const t_ListeImageBaseCanvas&, const std::string&)>;

// The typed points the panel's curves give (sampled as the writers sample
// them); a panel whose curves cannot give them gives none.
inline t_ImageBase tripTypedImage(const t_ImageBase_canvas& p) {
  t_ImageBase_canvas copy(p);
  try {
    copy.EcrireToTypePoint(t_config_export{}, 0);
  } catch (const std::exception&) {
    return {};
  }
  t_ImageBase image;
  for (int i = 0; i < copy.Count(); ++i) image.Insere(image.Count(), copy.get_point(i));
  return image;
}

// A path of a panel: its kind (1 outline, 3 trace, 8 cut) and points.
struct TripPath {
  int kind = 0;
  std::vector<t_vect2> points;
};

// The paths of a panel in curve form, sampled (21 points a curved
// element): the outline closed back on its start whether its path ends
// there or not (it closes either way), then the cuts and the traces.
inline std::vector<TripPath> tripCurvePaths(const t_ImageBase_canvas& p) {
  std::vector<TripPath> paths;
  const auto path = [&](const t_bezier& b, int kind) {
    TripPath t{kind, {}};
    for (int i = 0; i < b.Count(); ++i) {
      const t_element_bezier& e = *b.GET_element(i);
      const int samples = e.Segment() ? 1 : 20;
      for (int k = 0; k < samples; ++k) t.points.push_back(e.coordonnees(static_cast<float>(k) / samples));
      if (i + 1 == b.Count()) t.points.push_back(e.coordonnees(1));
    }
    if (kind == 1 && !t.points.empty()) t.points.push_back(t.points.front());
    paths.push_back(std::move(t));
  };
  if (!p.aCourbes()) return paths;
  path(*p.contour(), 1);
  for (int i = 0; i < p.decoupes_internes()->Count(); ++i) path(*p.decoupes_internes()->GET_element(i), 8);
  for (int i = 0; i < p.traces_internes()->Count(); ++i) path(*p.traces_internes()->GET_element(i), 3);
  return paths;
}

// The distance from the point to the polyline.
// Distance from m to segment k of line (its last point alone for the last k).
inline double tripSegmentDistance(const t_vect2& m, const std::vector<t_vect2>& line, std::size_t k) {
  const t_vect2& a = line[k];
  const t_vect2& b = k + 1 < line.size() ? line[k + 1] : line[k];
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  const double l2 = dx * dx + dy * dy;
  double t = l2 > 0 ? ((double(m.x) - a.x) * dx + (double(m.y) - a.y) * dy) / l2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = a.x + t * dx - m.x, ey = a.y + t * dy - m.y;
  return std::sqrt(ex * ex + ey * ey);
}

// Whether m lies within tolerance of line; `hint` is the segment that held
// the point before, where the next one is nearly always found: the whole
// line is searched only when the segments around it miss.
inline bool tripNear(const t_vect2& m, const std::vector<t_vect2>& line, double tolerance, std::size_t& hint) {
  constexpr std::size_t kAround = 4;
  const std::size_t n = line.size();
  if (n == 0) return false;
  const std::size_t from = hint > kAround ? hint - kAround : 0, to = std::min(n, hint + kAround + 1);
  for (std::size_t k = from; k < to; ++k) {
    if (tripSegmentDistance(m, line, k) <= tolerance) return hint = k, true;
  }
  for (std::size_t k = 0; k < n; ++k) {
    if (tripSegmentDistance(m, line, k) <= tolerance) return hint = k, true;
  }
  return false;
}

// The same paths, of the same kinds, each point of one within the
// tolerance of path k of the other's line: what a writer that thins points
// keeps.
template <class Tolerance>
void tripSameShapesEach(const std::vector<TripPath>& x, const std::vector<TripPath>& y, Tolerance tolerance) {
  if (x.size() != y.size()) {
    tripFail("the path count (" + std::to_string(x.size()) + " then " + std::to_string(y.size()) + ")");
  }
  for (std::size_t k = 0; k < x.size(); ++k) {
    if (x[k].kind != y[k].kind) tripFail("the kind of path " + std::to_string(k));
    const double t = tolerance(k);
    for (const auto& [from, to] : {std::pair{&x[k], &y[k]}, std::pair{&y[k], &x[k]}}) {
      std::size_t hint = 0;
      for (const t_vect2& m : from->points) {
        if (!tripNear(m, to->points, t, hint)) {
          tripFail("path " + std::to_string(k) + " at (" + std::to_string(m.x) + ", " + std::to_string(m.y) + ")");
        }
      }
    }
  }
}

inline void tripSameShapes(const std::vector<TripPath>& x, const std::vector<TripPath>& y, double tolerance) {
  tripSameShapesEach(x, y, [tolerance](std::size_t) { return tolerance; });
}

// The list's file; false when the writer refuses the list.
inline bool tripWriteList(const t_ListeImageBaseCanvas& list, const TripListWrite& write, const std::string& file) {
  try {
    write(list, file);
  } catch (const std::invalid_argument&) {
    return false;
  }
  // With TRIP_DEBUG set, each file written is printed: what a finding wrote.
  if (std::getenv("TRIP_DEBUG") != nullptr) std::fprintf(stderr, "written:\n%s\n", tripReadFile(file).c_str());
  return true;
}

// The list read from the text; false when the reader refuses it (a file
// holding no panel, lines and points only; an HPGL scaling of no size).
inline bool tripReadList(t_ListeImageBaseCanvas& list, const TripListRead& read, std::string text) {
  std::istringstream in(std::move(text));
  try {
    read(list, in);
  } catch (const t_erreurFichierLaizes&) {
    return false;
  }
  return true;
}

// Whether no panel of the list is wider than the writer's resolution (the
// step it prints numbers at): its outlines are printed as lines there and
// back, and a file of lines alone is rightly refused as holding no panel.
inline bool tripOnlySlivers(const t_ListeImageBaseCanvas& list, double resolution) {
  for (int i = 0; i < list.Count(); ++i) {
    const t_ImageBase_canvas& p = list.get_laize(i);
    if (!p.aCourbes()) return false;
    const t_polygone_2d outline = p.contour()->Polygone();
    const t_cadre c = outline.cadre();
    if (outline.surface() > std::max(double(c.MaxX) - c.minX, double(c.MaxY) - c.minY) * resolution) return false;
  }
  return true;
}

// `resolution`: the step, in metres, the writer prints at (the default
// settings' scale); `tolerance` where it is not given.
inline void tripListSecond(std::string_view bytes, const TripListRead& read, const TripListWrite& write,
                           double tolerance, double resolution = 0) {
  t_ListeImageBaseCanvas first;
  if (!tripReadList(first, read, std::string(bytes))) return;  // no panel: nothing to trip
  const std::string file = (tripFolder() / "plan").string();
  if (!tripWriteList(first, write, file)) return;
  const char* const refused = "a plan read from our own file into a refusal: no panel";
  t_ListeImageBaseCanvas second;
  if (!tripReadList(second, read, tripReadFile(file))) {
    tripSame(tripOnlySlivers(first, resolution > 0 ? resolution : tolerance), refused);
    return;
  }
  tripSame(tripWriteList(second, write, file), "a plan read from our own file into one the writer refuses");
  t_ListeImageBaseCanvas third;
  tripSame(tripReadList(third, read, tripReadFile(file)), refused);
  // With TRIP_DEBUG set, the paths of every panel of the three reads.
  if (std::getenv("TRIP_DEBUG") != nullptr) {
    for (const auto* l : {&first, &second, &third}) {
      for (int i = 0; i < l->Count(); ++i) {
        const t_ImageBase_canvas& p = l->get_laize(i);
        if (!p.aCourbes()) continue;
        const auto show = [](const char* what, const t_bezier& b) {
          std::fprintf(stderr, "  %s:", what);
          for (int k = 0; k < b.Count(); ++k) {
            const t_vect2 a = b.GET_element(k)->GetPoint(0), z = b.GET_element(k)->GetPoint(3);
            std::fprintf(stderr, " (%g,%g)-(%g,%g)", a.x, a.y, z.x, z.y);
          }
          std::fprintf(stderr, "\n");
        };
        std::fprintf(stderr, "panel %d\n", i);
        show("outline", *p.contour());
        for (int k = 0; k < p.decoupes_internes()->Count(); ++k) show("cut", *p.decoupes_internes()->GET_element(k));
        for (int k = 0; k < p.traces_internes()->Count(); ++k) show("trace", *p.traces_internes()->GET_element(k));
      }
      std::fprintf(stderr, "--\n");
    }
  }
  tripSame(second.Count() == third.Count(), "the panel count of the second trip");
  for (int i = 0; i < second.Count(); ++i) {
    tripSamePanels(tripTypedImage(second.get_laize(i)), tripTypedImage(third.get_laize(i)),
                   {tolerance, 1e-6, true, false});
  }
}
