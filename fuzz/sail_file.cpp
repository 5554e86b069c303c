// The sail file container: the whole input is the file. Its index is read,
// then every part as the sail object takes them (the parts of the folders
// above through fakes); then the panel groups read are written back over
// their block, as a save into the same file would, and the file must still
// read with exactly those groups.
#include "fuzz/SailParts.h"
#include "fuzz/SilentDialogs.h"
#include "geometry/text/TextTools.h"
#include "surface/sailfile/kv_stream.h"
#include "surface/tests/BlocsVoileEssai.h"

#include <cstdlib>
#include <functional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  t_fluxKVMemoire flux(std::string(reinterpret_cast<const char*>(data), size));
  essai_blocs::t_blocsEssai fabrique;
  t_streamKV kv(flux, nullptr, "", &fabrique);
  try {
    (void)kv.getListeInfoBlocs();
  } catch (const ErreurFichierVoile&) {
    return 0;  // a damaged file is refused whole
  }
  (void)readSailPart([&] { (void)kv.skeleton(); });
  (void)readSailPart([&] { (void)kv.fourreau(); });
  (void)readSailPart([&] { (void)kv.ListeGroupTissu(); });
  (void)readSailPart([&] { (void)kv.ProprietesVoile(); });
  for (const int type : {2, 1, 4, 5, 12}) (void)readSailPart([&] { (void)kv.getPlanDeCoupe(type); });
  t_liste_GroupeLaize groupes;
  (void)readSailPart([&] { groupes = kv.ListeGroupLaize(); });

  try {
    kv.SetListeGroupLaize(&groupes);
  } catch (const std::invalid_argument&) {
    return 0;  // a tag its readers would take for 5-byte headers
  } catch (const ErreurFichierVoile&) {
    return 0;  // no end block to write after
  }
  t_streamKV relu(flux, nullptr, "");
  relu.SetSilent(true);
  if (relu.ListeGroupLaize() != groupes) std::abort();
  return 0;
}
