// The boat stream: the first byte picks the version tag the stream is read
// at, the rest is the stream. A boat read is written at the current tag and
// read again: the same sail entries (sail name and identifier, drawn flag,
// attachments, triangulation index and model name, native triangulation
// identifier; the entry's sail file and triangulation, formats with trips
// of their own, through the bytes each entry writes) and the same rig
// names as read, upper-cased and in any order. That boat's write, read
// again, must write the same bytes.
// A refused stream must leave the boat as it was.
#include "fuzz/FuzzInput.h"
#include "fuzz/Trip.h"
#include "fuzz/SilentDialogs.h"
#include "geometry/text/TextTools.h"
#include "rig/triangulation/kv_cordesTriangu.h"
#include "sail/boat/kv_bateau.h"
#include "sail/voile/kv_voileSk.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::array<const char*, 5> kTags{"06062012", "02032008", "03032008", "29072009", "30072009"};

std::string ecrire(t_bateau& b) {
  std::ostringstream o;
  b.WriteToStream(o, t_chaine8::depuis(kTags[0]), "");
  return o.str();
}

// What a boat read holds, entry by entry, then its rig's names.
std::vector<std::string> relever(t_bateau& b) {
  std::vector<std::string> lu;
  const t_liste_voiles& l = b.liste_voiles();
  for (int i = 0; i < l.Count(); ++i) {
    const t_elt_listeVoiles& e = *l.GetElt(i);
    // Written only with its sail, as the boat writes it.
    if (e.VoileSk() == nullptr) continue;
    const std::string ici = "sail entry " + std::to_string(lu.size()) + " ";
    lu.push_back(ici + "sail " + e.VoileSk()->filename() + " | " + e.VoileSk()->identificateur() + " | drawn " +
                 std::to_string(e.VoileSk()->aDessiner()));
    lu.push_back(ici + "attachments " + std::to_string(e.AttachmentsMode) + " " +
                 std::to_string(e.AttachmentsFixedPoint) + " " + std::to_string(e.AttachmentsOrientationPoint));
    lu.push_back(ici + "triangulation " + std::to_string(e.indiceTriBateau) + " | " + e.NomModele + " | " +
                 (e.TriNative() != nullptr ? e.TriNative()->identificateur() : std::string("(none)")));
    std::ostringstream o;
    e.WriteToStream(o, t_chaine8::depuis(kTags[0]));
    lu.push_back(ici + "bytes " + o.str());
  }
  // The scene reader keeps every name it reads in upper case, and names are
  // looked up whatever their case; an element whose record names none keeps
  // its default name, in mixed case, which a save and a read turn to upper
  // case: the same name. The list is sorted as its names are written, so
  // such a name may stand elsewhere after the trip: what the format keeps
  // is the names, upper-cased, in any order.
  std::vector<std::string> noms;
  for (const std::string& nom : b.GetListeNomAncrages()) noms.push_back(majusculesAscii(nom));
  std::sort(noms.begin(), noms.end());
  for (const std::string& nom : noms) lu.push_back("rig name " + nom);
  return lu;
}

void memeBateau(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    tripSame(a[i] == b[i], a[i].substr(0, a[i].find(" bytes ") == std::string::npos ? 80 : a[i].find(" bytes ") + 6));
  }
  tripSame(a.size() == b.size(), "the boat's entry and rig name count");
}

// Reads p_octets at the current tag into a new boat and writes it again.
std::string relire(const std::string& p_octets, const char* p_quoi) {
  std::istringstream relu(p_octets);
  t_bateau n;
  const t_resultatLecture r = n.LoadBoatFromStream(relu, t_chaine8::depuis(kTags[0]), nullptr, "");
  if (!r.ok) tripFail(std::string(p_quoi) + " into one that does not read: " + r.description);
  return ecrire(n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SilentDialogs silent;
  FuzzInput in(data, size);
  const char* tag = kTags[in.byte() % kTags.size()];
  std::istringstream flux{std::string(in.rest())};
  t_bateau b;
  const std::string vide = ecrire(b);
  if (!b.LoadBoatFromStream(flux, t_chaine8::depuis(tag), nullptr, "")) {
    tripSame(ecrire(b) == vide, "the boat, on a stream it refused");
    return 0;
  }
  // The first save normalises what the format lets differ (an empty rig is
  // written as an empty frame, which reads back as one); from then on a
  // save reads back writing the same bytes.
  // The boat read back from the first save serves both checks: its own
  // save is the normalising one, taken before its entries are written, as
  // a boat just read would give it. Reading that save once more would only
  // repeat the sails laying their cutting plans.
  const std::vector<std::string> lu = relever(b);
  const std::string premier = ecrire(b);
  std::istringstream relu(premier);
  t_bateau n;
  const t_resultatLecture r = n.LoadBoatFromStream(relu, t_chaine8::depuis(kTags[0]), nullptr, "");
  if (!r.ok) tripFail("our own write into one that does not read: " + r.description);
  const std::string normalise = ecrire(n);
  memeBateau(lu, relever(n));
  tripSame(relire(normalise, "the normalised write") == normalise, "the bytes a save after the normalising one gives");
  return 0;
}
