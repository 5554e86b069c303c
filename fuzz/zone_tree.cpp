// Zone tree records and material group lists. The first byte chooses: bit 0
// a group list (else a tree, read into the root of a panels plan on a flat
// mould); the next eight are the date tag, the rest the record. A record
// accepted is written back at its tag (when the tree may be written at it),
// read again and written again: both writes are the same, layered trees too.
// A tree whose reading put a seam end back on the outline (a stored corner
// the outline lacks) is compared from its second write on: the seam placed
// anew shapes the zones below it, whose own seams may then name corners
// their outlines no longer have; one trip settles it.
#include "fuzz/FuzzInput.h"
#include "fuzz/SilentDialogs.h"
#include "fuzz/ZoneTreeSail.h"
#include "zones/tree/kv_groupeTissu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>

namespace {

std::string ecrire(const t_arbre_zones& p_arbre, const t_chaine8& p_tag) {
  std::ostringstream out;
  p_arbre.ecrire_sur_stream(out, p_tag);
  return out.str();
}

// The same bytes, but for Singles moved by a few steps: a seam end is
// stored as a Single ratio of its corner segment, placed on reading and
// measured again on writing, both in Single; where the ratio is not a fixed
// point of the two it moves by about one step at each trip, whatever node
// (or layer) holds the seam. A Single is taken where its first byte differs.
bool memesAuPasPres(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    if (i + 4 > a.size()) return false;
    float x = 0, y = 0;
    std::memcpy(&x, a.data() + i, 4);
    std::memcpy(&y, b.data() + i, 4);
    const float pas = 4 * std::numeric_limits<float>::epsilon() * std::max(std::fabs(x), std::fabs(y));
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x - y) > pas) return false;
    i += 3;
  }
  return true;
}

// The reader's message for a seam end whose corner the outline lacks, and
// which it puts on the last corner segment.
class MessagesLecture : public SilentDialogs {
 public:
  void showMessage(const std::string& p_texte) override {
    if (p_texte.starts_with("Be careful, bug seg")) ++f_coinsRemis;
  }
  int coinsRemis() const { return f_coinsRemis; }
  void oublier() { f_coinsRemis = 0; }

 private:
  int f_coinsRemis = 0;
};

MessagesLecture& messages() {
  static MessagesLecture m;
  return m;
}

// Reads p_octets into the root of a new panels plan and writes it back.
std::string relire(fuzz_arbre::VoileArbres& p_voile, const std::string& p_octets, const t_chaine8& p_tag) {
  auto plan = p_voile.nouveauPlan();
  std::istringstream in(p_octets);
  fuzz_arbre::racine(*plan).Lire_Stream(in, p_tag, nullptr);
  return ecrire(fuzz_arbre::racine(*plan), p_tag);
}

void arbre(const std::string& p_octets, const t_chaine8& p_tag) {
  static fuzz_arbre::VoileArbres voile;
  auto plan = voile.nouveauPlan();
  t_arbre_zones& r = fuzz_arbre::racine(*plan);
  std::istringstream in(p_octets);
  messages().oublier();
  try {
    r.Lire_Stream(in, p_tag, nullptr);
  } catch (const ErreurFluxArbreZones&) {
    return;  // refused: the cutting plan reports it
  }
  if (!t_arbre_zones::versionEcrivable(p_tag)) return;
  std::string premier = ecrire(r, p_tag);
  if (messages().coinsRemis() > 0) premier = relire(voile, premier, p_tag);
  const std::string second = relire(voile, premier, p_tag);
  if (!memesAuPasPres(premier, second)) {
    std::size_t i = 0;
    while (i < premier.size() && i < second.size() && premier[i] == second[i]) ++i;
    std::fprintf(stderr, "DIFF %zu of %zu/%zu\n", i, premier.size(), second.size());
    std::abort();
  }
}

void groupes(const std::string& p_octets, const t_chaine8& p_tag) {
  std::istringstream in(p_octets);
  std::unique_ptr<t_listeGroupTissu> liste;
  try {
    liste = t_listeGroupTissu::LoadFromStream(in, p_tag);
  } catch (const ErreurGroupeTissu&) {
    return;
  }
  std::ostringstream out;
  liste->ecrire_sur_stream(out, p_tag);
  std::istringstream relu(out.str());
  if (!(*t_listeGroupTissu::LoadFromStream(relu, p_tag) == *liste)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)messages();
  FuzzInput in(data, size);
  const std::uint8_t choix = in.byte();
  const t_chaine8 tag = t_chaine8::depuis(std::string(in.take(8)));
  if ((choix & 1) != 0) {
    groupes(std::string(in.rest()), tag);
  } else {
    arbre(std::string(in.rest()), tag);
  }
  return 0;
}
