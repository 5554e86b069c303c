// Polyline (XYZ) files.
#include "fuzz/FuzzInput.h"
#include "geometry/polylists/kv_polygonesListes.h"

// Parses the input into a new, empty list; a refusal ends the run like a success.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzInput in(data, size);
  t_liste_polygone_2d list;
  (void)list.LoadFromXYZ(in.rest());
  return 0;
}
