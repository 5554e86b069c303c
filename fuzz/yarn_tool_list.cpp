// The yarn-density tools of a zone: eight bytes of date tag, then the list
// record. A copy takes the values of the list read; written back at the tag
// and read again, every tool must give the same record, point 1 within
// rounding.
#include "fuzz/FuzzInput.h"
#include "fuzz/SilentDialogs.h"
#include "fuzz/YarnToolCheck.h"
#include "seams/seam/UnitThreadDensityEvaluation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SilentDialogs silent;
  FuzzInput in(data, size);
  const t_chaine8 tag = t_chaine8::depuis(std::string(in.take(8)));
  std::istringstream record(std::string(in.rest()), std::ios::binary);
  t_listeTools liste;
  try {
    liste.LoadFromStream(record, tag);
  } catch (const ErreurOutilDPI&) {
    return 0;  // a damaged record: the zone tree refuses the load
  }
  t_listeTools autre;
  autre.Ajouter(std::make_unique<t_toolDPICounter>());
  autre.InitWithListeTool(liste);
  std::ostringstream out(std::ios::binary);
  liste.EcrireSurStream(out, tag);
  std::istringstream relu(out.str(), std::ios::binary);
  t_listeTools seconde;
  seconde.LoadFromStream(relu, tag);
  if (seconde.Count() != liste.Count()) std::abort();
  for (int i = 0; i < liste.Count(); ++i) exigerMemeOutilRelu(liste.GetTool(i), tag);
  return 0;
}
