// The materials file read, saved and read again: every material comes back
// field for field.
#include "fuzz/FuzzInput.h"
#include "fuzz/Trip.h"
#include "settings/config/UnitTypeTrov2004Materials.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzInput in(data, size);
  t_materialList first(false);
  first.LoadFromBytes(in.rest());
  const std::filesystem::path file = tripFolder() / "materials.csv";
  first.SaveToFile(file);
  t_materialList second(false);
  second.LoadFromBytes(tripReadFile(file));
  tripSame(first.Count() == second.Count(), "the material count");
  for (int i = 0; i < first.Count(); ++i) {
    if (!(*first.Items(i) == *second.Items(i))) tripFail("material " + std::to_string(i));
  }
  return 0;
}
