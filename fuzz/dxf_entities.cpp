// The entities of a DXF text file, then what the panel readers do with
// them (selector byte: 0 extents and start entity, 1 joined per layer,
// 2 chains merged, 3 one path per entity).
#include "fuzz/FuzzInput.h"
#include "fuzz/SilentDialogs.h"
#include "panels/dxf/qb_dxf.h"

#include <memory>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  FuzzInput in(data, size);
  const int use = in.byte() % 4;
  std::istringstream text{std::string(in.rest())};
  const std::unique_ptr<t_liste_dxf> list = lireEntitesDxf(text);
  for (int i = 0; i < list->Count(); ++i) {
    t_element_dxf e;
    list->GET_element(i, e);
    t_ecriture written;
    t_liste_dxf::ecritureDepuisElement(e, written);
  }
  float eps = 0.001f;
  t_liste_bezier paths;
  switch (use) {
    case 0: {
      list->ConvertColorToLayerIfNoLayer();
      list->DeplacerTextALaFin();
      float x = 0;
      (void)list->abscisseMin(x);
      (void)list->abscisseMax(x);
      (void)list->indiceElementDepart();
      break;
    }
    case 1: {
      std::vector<std::string> layers;
      t_liste_ecriture texts;
      list->extraire2(paths, eps, layers, &texts);
      break;
    }
    case 2:
      list->extraire3(paths, eps);
      break;
    default:
      list->extraireEclate(paths, eps);
      break;
  }
  return 0;
}
