// The fibre catalogue file, as the configuration names it: its display
// lines, each fibre found again by its name, and a copy.
#include "fuzz/FuzzInput.h"
#include "seams/scripts/qb_StringSail.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  t_CatalogueFibre catalogue;
  catalogue.LoadFromCSVBytes(in.rest());
  const std::vector<std::string>& lignes = catalogue.ListeFibreAffichage();
  if (static_cast<int>(lignes.size()) != catalogue.Count()) std::abort();
  for (int i = 0; i < catalogue.Count(); ++i) {
    const int trouve = catalogue.RetourneIndexFibreName(catalogue.GetFibre(i)->f_FibreName);
    if (trouve < 0 || trouve > i) std::abort();
  }
  const t_CatalogueFibre copie(catalogue);
  if (copie.Count() != catalogue.Count()) std::abort();
  return 0;
}
