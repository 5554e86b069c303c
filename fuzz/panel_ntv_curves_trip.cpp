// NTV files read into panels in curve form, written by the curve writer,
// read, written and read again: the second trip keeps every path of every
// panel, in its place within the writer's thinning (it drops points nearly
// in line, and may drop more on each trip).
#include "fuzz/FuzzInput.h"
#include "fuzz/ListTrip.h"
#include "fuzz/NtvTrip.h"
#include "fuzz/SilentDialogs.h"
#include "panels/list/qb_ntv.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

bool readList(const std::string& bytes, t_ListeImageBaseCanvas& list) {
  std::istringstream text(bytes);
  auto panels = tripReadNtv<t_ImageBase_canvas>(text, false);
  for (auto& p : panels) list.ajoute(std::move(p));
  return list.Count() > 0;
}

bool write(const t_ListeImageBaseCanvas& list, const std::string& file) {
  try {
    ecrireFichierNTV(file, list, 5, 2, 0.5f, 0.5f);
  } catch (const std::exception&) {
    return false;  // a panel without curves, refused whole
  }
  return true;
}

// The larger side of the path's frame, as the writer measures it.
double pathSize(const TripPath& p) {
  if (p.points.empty()) return 0;
  double minX = p.points[0].x, maxX = minX, minY = p.points[0].y, maxY = minY;
  for (const t_vect2& q : p.points) {
    minX = std::min<double>(minX, q.x), maxX = std::max<double>(maxX, q.x);
    minY = std::min<double>(minY, q.y), maxY = std::max<double>(maxY, q.y);
  }
  return std::max(maxX - minX, maxY - minY);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  FuzzInput in(data, size);
  (void)in.byte();  // the reader target's crossed-marks byte
  t_ListeImageBaseCanvas first;
  if (!readList(std::string(in.rest()), first)) return 0;
  const std::string file = (tripFolder() / "panels.ntv").string();
  if (!write(first, file)) return 0;
  t_ListeImageBaseCanvas second;
  readList(tripReadFile(file), second);
  tripSame(write(second, file), "panels read from our own file into ones the writer refuses");
  t_ListeImageBaseCanvas third;
  readList(tripReadFile(file), third);
  tripSame(second.Count() == third.Count(), "the panel count of the second trip");
  // The writer thins each path by a thousandth of its own size times the
  // tolerance (0.5): the shapes must stay within that, whatever points go.
  // A path within its panel is held to the panel's size, one running past
  // the outline (the frame is the outline's) to its own.
  for (int i = 0; i < second.Count(); ++i) {
    const t_cadre c = second.get_laize(i).Getcadre();
    const double panel = std::max<double>(c.MaxX - c.minX, c.MaxY - c.minY);
    const std::vector<TripPath> x = tripCurvePaths(second.get_laize(i));
    const std::vector<TripPath> y = tripCurvePaths(third.get_laize(i));
    tripSameShapesEach(x, y, [&](std::size_t k) {
      return std::max({panel, pathSize(x[k]), pathSize(y[k])}) / 1000 + 1e-5;
    });
  }
  return 0;
}
