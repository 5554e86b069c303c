// DXF drawings as the scene and the panels read them, then the three
// extractions into polylines and faces.
#include "fuzz/FuzzInput.h"
#include "geometry/polylists/kv_polygonesListes.h"
#include "geometry/dxf/qb_dxf2005.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzInput in(data, size);
  // Bounds far below the program's: the same accounting refuses a file, but
  // inputs that merely reach the bounds stay quick.
  t_limitesDxf limits;
  limits.octetsMax = std::size_t{4} << 20;
  limits.memoireMax = std::size_t{16} << 20;
  limits.elementsExtractionMax = 200'000;
  t_fichierDxf2005 dxf;
  if (!dxf.LireDXFFromOctets(in.rest(), limits)) return 0;
  t_liste_polygone_2d plane;
  (void)dxf.ExtraireListePolyLines2D(plane, limits);
  t_liste_polygone_3d space;
  t_liste_CoulRGB polyColors, faceColors;
  t_liste_facette faces;
  t_liste_Boolean isMesh;
  (void)dxf.ExtraireListePolyLines3DEtListeFacettes(space, polyColors, faces, faceColors, &isMesh, limits);
  t_liste_polygone_3d space2;
  t_liste_CoulRGB polyColors2;
  t_liste_liste_facette faceLists;
  (void)dxf.ExtraireListePolyLines3DEtListeFacettesSepare(space2, polyColors2, faceLists, limits);
  return 0;
}
