// The sail file container: the whole input is the file. Its index is read;
// a file accepted must be whole: its blocks walk from the header to an end
// marker filling its last bytes, each type once (checked here by a walk of
// our own), and the file one byte shorter is refused. Then every part is
// read as the sail object takes them (the parts of the folders above
// through fakes); then the panel groups read are written back over their
// block, as a save into the same file would, and the file must still read
// with exactly those groups.
#include "fuzz/SilentDialogs.h"
#include "geometry/text/TextTools.h"
#include "surface/sailfile/kv_stream.h"
#include "surface/tests/BlocsVoileEssai.h"

#include <cstdlib>
#include <set>
#include <string>

namespace {

std::int64_t lireLE(const std::string& p_octets, std::size_t p_debut, std::size_t p_taille) {
  std::uint64_t v = 0;
  for (std::size_t i = p_taille; i-- > 0;) v = (v << 8) | static_cast<unsigned char>(p_octets[p_debut + i]);
  return p_taille == 4 ? static_cast<std::int32_t>(static_cast<std::uint32_t>(v)) : static_cast<std::int64_t>(v);
}

// The blocks of an accepted file, walked again: each step inside the file,
// no type twice, the end marker last and filling the file's last bytes.
void verifierEntier(const std::string& p_octets, t_streamKV& p_kv) {
  if (!dateVersionAnterieure(kDateScanBlocs, p_kv.GetStrVersion())) return;  // the offset table: no end marker
  const std::int32_t forme = p_octets.size() >= 4 ? static_cast<std::int32_t>(lireLE(p_octets, 0, 4)) : 0;
  std::size_t p = forme == 6 ? 10 : forme == 9 ? 13 : 9;
  const auto entete = static_cast<std::size_t>(p_kv.TailleEnteBloc());
  std::set<int> types;
  for (;;) {
    if (p + entete > p_octets.size()) std::abort();
    const int type = static_cast<unsigned char>(p_octets[p]);
    const std::int64_t longueur = lireLE(p_octets, p + 1, entete - 1);
    if (type == bloc_kv::fin || (entete == 5 && longueur <= 0)) {
      if (p + entete != p_octets.size()) std::abort();
      return;
    }
    if (longueur < static_cast<std::int64_t>(entete) ||
        longueur > static_cast<std::int64_t>(p_octets.size() - p) || !types.insert(type).second) {
      std::abort();
    }
    p += static_cast<std::size_t>(longueur);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  const std::string octets(reinterpret_cast<const char*>(data), size);
  t_fluxKVMemoire flux(octets);
  essai_blocs::t_blocsEssai fabrique;
  t_streamKV kv(flux, nullptr, "", &fabrique);
  try {
    // An empty stream is a new file to write, no sail to read.
    if (octets.empty()) {
      (void)kv.ListeGroupLaize();
      std::abort();
    }
    (void)kv.getListeInfoBlocs();
  } catch (const ErreurFichierVoile&) {
    return 0;  // a damaged file is refused whole
  }
  verifierEntier(octets, kv);
  if (dateVersionAnterieure(kDateScanBlocs, kv.GetStrVersion())) {
    t_fluxKVMemoire coupe(octets.substr(0, octets.size() - 1));
    t_streamKV kvCoupe(coupe, nullptr, "");
    try {
      (void)kvCoupe.getListeInfoBlocs();
      std::abort();  // a cut file taken for a whole one
    } catch (const ErreurFichierVoile&) {
    }
  }
  (void)essai_blocs::partieLue([&] { (void)kv.skeleton(); });
  (void)essai_blocs::partieLue([&] { (void)kv.fourreau(); });
  (void)essai_blocs::partieLue([&] { (void)kv.ListeGroupTissu(); });
  (void)essai_blocs::partieLue([&] { (void)kv.ProprietesVoile(); });
  for (const int type : {2, 1, 4, 5, 12}) (void)essai_blocs::partieLue([&] { (void)kv.getPlanDeCoupe(type); });
  t_liste_GroupeLaize groupes;
  (void)essai_blocs::partieLue([&] { groupes = kv.ListeGroupLaize(); });

  try {
    kv.SetListeGroupLaize(&groupes);
  } catch (const std::invalid_argument&) {
    return 0;  // a tag its readers would take for 5-byte headers
  }
  t_streamKV relu(flux, nullptr, "");
  relu.SetSilent(true);
  if (relu.ListeGroupLaize() != groupes) std::abort();
  return 0;
}
