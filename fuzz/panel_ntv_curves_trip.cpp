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
  // The writer thins by a thousandth of the panel's size times the
  // tolerance (0.5): the shapes must stay within that, whatever points go.
  for (int i = 0; i < second.Count(); ++i) {
    const t_cadre c = second.get_laize(i).Getcadre();
    const double extent = std::max<double>(c.MaxX - c.minX, c.MaxY - c.minY);
    tripSameShapes(tripCurvePaths(second.get_laize(i)), tripCurvePaths(third.get_laize(i)), extent / 1000 + 1e-5);
  }
  return 0;
}
