// Panels taken from the blocks of a DXF drawing into a cutting plan.
#include "fuzz/FuzzInput.h"
#include "fuzz/SilentDialogs.h"
#include "geometry/dxf/qb_dxf2005.h"
#include "panels/list/qb_ListeLaizes.h"
#include "panels/curves/qb_laizes_bezier.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  const FuzzInput in(data, size);
  t_limitesDxf limits;
  limits.octetsMax = std::size_t{4} << 20;
  limits.memoireMax = std::size_t{16} << 20;
  t_fichierDxf2005 dxf;
  if (!dxf.LireDXFFromOctets(in.rest(), limits)) return 0;
  t_ListeImageBaseCanvas list;
  list.ExtractFromFichierDXF2005(dxf, "plan.dxf");
  return 0;
}
