// DXF drawings read into a panel's curves, written by the curve view's DXF
// writer (loose or as one block, by the input's flag byte), read, written
// and read again: the second trip keeps every path in its place.
#include "fuzz/FuzzInput.h"
#include "fuzz/ListTrip.h"
#include "fuzz/SilentDialogs.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace {

bool read(const std::string& bytes, t_ImageBase_canvas& panel, bool strokes) {
  std::istringstream text(bytes);
  return static_cast<bool>(panel.LireFluxDXF(text, strokes, false));
}

bool write(const t_ImageBase_canvas& panel, const std::string& file, bool block) {
  try {
    panel.EcrireDXF(file, t_config_export{}, 0, nullptr, block);
  } catch (const std::invalid_argument&) {
    return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  FuzzInput in(data, size);
  const std::uint8_t flags = in.byte();
  const bool strokes = (flags & 1) != 0;
  const bool block = (flags & 4) != 0;
  t_ImageBase_canvas first;
  if (!read(std::string(in.rest()), first, strokes)) return 0;
  const std::string file = (tripFolder() / "panel.dxf").string();
  if (!write(first, file, block)) return 0;
  t_ImageBase_canvas second;
  tripSame(read(tripReadFile(file), second, strokes), "our own drawing refused");
  tripSame(write(second, file, block), "a panel read from our own drawing into one the writer refuses");
  t_ImageBase_canvas third;
  tripSame(read(tripReadFile(file), third, strokes), "our own drawing, written again, refused");
  // Compared as paths: the outline is written closed, and an open one read
  // (no path came back to its start) is closed all the same.
  const t_cadre c = second.Getcadre();
  const double extent = std::max<double>(c.MaxX - c.minX, c.MaxY - c.minY);
  tripSameShapes(tripCurvePaths(second), tripCurvePaths(third), extent * 1e-6 + 1e-5);
  return 0;
}
