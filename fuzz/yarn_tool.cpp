// One yarn-density tool: eight bytes of date tag, then the 285-byte tool
// record. Its curve is sampled and it is turned about its middle; written
// back at the tag and read again, it must give the same record, point 1
// within rounding (it is kept relative to the chord).
#include "fuzz/FuzzInput.h"
#include "fuzz/YarnToolCheck.h"
#include "seams/seam/UnitThreadDensityEvaluation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const t_chaine8 tag = t_chaine8::depuis(std::string(in.take(8)));
  std::istringstream record(std::string(in.rest()), std::ios::binary);
  t_toolDPICounter t;
  try {
    t.LoadFromStream(record, tag);
  } catch (const ErreurOutilDPI&) {
    return 0;  // a damaged record: the zone tree refuses the load
  }
  (void)t.courbeControl().GetPolygone2d().longueur_dev();
  t_toolDPICounter tourne(t);
  try {
    tourne.PivoteControl({1, 0}, {0, 1});
  } catch (const std::invalid_argument&) {
    // points near the end of the range of numbers cannot be turned
  }
  exigerMemeOutilRelu(t, tag);
  return 0;
}
