// Polyline (XYZ) files read, written and read again: every polyline and
// point comes back within the file's eight decimals.
#include "fuzz/FuzzInput.h"
#include "fuzz/Trip.h"
#include "geometry/polylists/kv_polygonesListes.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzInput in(data, size);
  t_liste_polygone_2d first;
  if (!first.LoadFromXYZ(in.rest())) return 0;
  const std::filesystem::path file = tripFolder() / "lines.xyz";
  try {
    first.SaveToXYZFile(file);
  } catch (const std::invalid_argument&) {
    return 0;  // a coordinate that is not finite, refused before writing
  }
  t_liste_polygone_2d second;
  const t_lectureXYZ r = second.LoadFromXYZ(tripReadFile(file));
  tripSame(static_cast<bool>(r), "a readable file into one refused: " + r.description);
  tripSame(first.Count() == second.Count(), "the polyline count");
  for (int i = 0; i < first.Count(); ++i) {
    const t_polygone_2d& a = first.GET_element(i);
    const t_polygone_2d& b = second.GET_element(i);
    tripSame(a.Count() == b.Count(), "the point count of polyline " + std::to_string(i));
    for (int k = 0; k < a.Count(); ++k) {
      const t_vect2 p = a.GET_element(k);
      const t_vect2 q = b.GET_element(k);
      if (!tripNear(p.x, q.x, 5e-9, 1e-7) || !tripNear(p.y, q.y, 5e-9, 1e-7)) {
        tripFail("point " + std::to_string(k) + " of polyline " + std::to_string(i));
      }
    }
  }
  return 0;
}
