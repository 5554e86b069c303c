// DXF drawings whose blocks are panels (the AAMA set), taken into a cutting
// plan, written as an AAMA set, read, written and read again: the second
// trip changes nothing.
#include "fuzz/FuzzInput.h"
#include "fuzz/ListTrip.h"
#include "fuzz/SilentDialogs.h"
#include "geometry/dxf/qb_dxf2005.h"

namespace {

void readPlan(t_ListeImageBaseCanvas& list, std::istream& in) {
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  t_limitesDxf limits;
  limits.octetsMax = std::size_t{4} << 20;
  limits.memoireMax = std::size_t{16} << 20;
  t_fichierDxf2005 dxf;
  if (!dxf.LireDXFFromOctets(bytes, limits)) return;
  list.ExtractFromFichierDXF2005(dxf, "plan.dxf");
}

void writePlan(const t_ListeImageBaseCanvas& list, const std::string& file) {
  // The writer fills empty identifiers: it works on a copy.
  t_ListeImageBaseCanvas copy(list);
  copy.EcrireEnsembleDXFAAMA(file, false, t_config_export{}, 0, nullptr, nullptr, "v", false, nullptr, nullptr,
                             false, false, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  const FuzzInput in(data, size);
  tripListSecond(in.rest(), readPlan, writePlan, 1e-5);
  return 0;
}
