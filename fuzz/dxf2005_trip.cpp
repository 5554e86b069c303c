// DXF drawings read, saved, read and saved again: the two saves are the
// same lines (every block, insert, layer and entity the reader kept is
// written back as it reads), and the read drawings extract the same
// polylines.
#include "fuzz/FuzzInput.h"
#include "fuzz/Trip.h"
#include "geometry/kv_polygonesListes.h"
#include "geometry/qb_dxf2005.h"

#include <stdexcept>

namespace {

t_limitesDxf limits() {
  t_limitesDxf l;
  l.octetsMax = std::size_t{4} << 20;
  l.memoireMax = std::size_t{16} << 20;
  l.elementsExtractionMax = 200'000;
  return l;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzInput in(data, size);
  t_fichierDxf2005 first;
  if (!first.LireDXFFromOctets(in.rest(), limits())) return 0;
  const std::filesystem::path file = tripFolder() / "drawing.dxf";
  std::vector<std::string> once;
  try {
    first.SaveToDXFStringList(once);
    first.SaveToDXFFile(file);
  } catch (const std::invalid_argument&) {
    return 0;  // an entity the file cannot hold, refused before writing
  }
  t_fichierDxf2005 second;
  const t_resultatLectureDxf r = second.LireDXFFromOctets(tripReadFile(file), limits());
  tripSame(static_cast<bool>(r), "a readable drawing into one refused");
  std::vector<std::string> twice;
  second.SaveToDXFStringList(twice);
  tripSame(once.size() == twice.size(), "the line count written again");
  for (std::size_t i = 0; i < once.size(); ++i) {
    if (once[i] != twice[i]) tripFail("line " + std::to_string(i) + " written again");
  }
  t_liste_polygone_2d a, b;
  (void)first.ExtraireListePolyLines2D(a, limits());
  (void)second.ExtraireListePolyLines2D(b, limits());
  tripSame(a.Count() == b.Count(), "the polylines extracted");
  return 0;
}
