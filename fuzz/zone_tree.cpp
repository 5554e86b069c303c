// Zone tree records and material group lists. The first byte chooses: bit 0
// a group list (else a tree, read into the root of a panels plan on a flat
// mould); the next eight are the date tag, the rest the record. A tree
// accepted is written back at its tag (when the tree may be written at it)
// and read again: every zone, branch and layer is there again, each holding
// the seams it held as read (`SeamTrip.h`: the split seam, the mesher's, the
// listed ones, string-sail curves, internal patches, 3DL guides; the fields
// a record of the tag holds), layered trees too; the second tree written
// again gives the first write's bytes. A tree whose reading put a seam end
// back on its outline is compared from the tree its first write reads into.
#include "fuzz/FuzzInput.h"
#include "fuzz/SeamTrip.h"
#include "fuzz/SilentDialogs.h"
#include "fuzz/ZoneTreeSail.h"
#include "zones/tree/kv_groupeTissu.h"
#include "zones/tree/kv_parcoursArbre.h"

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

// What a tree holds, zone by zone in the walk's order: its shape (split,
// layer and list counts) and its seams as read, each named by where it is.
struct ArbreLu {
  std::vector<std::string> forme;
  std::vector<std::pair<std::string, SeamTripRead>> coutures;
};

ArbreLu relever(t_arbre_zones& p_racine, const t_chaine8& p_tag) {
  ArbreLu lu;
  int zone = 0;
  parcourirArbre(p_racine, [&](t_arbre_zones& z) {
    const std::string ici = "zone " + std::to_string(zone++);
    lu.forme.push_back(ici + ": split " + std::to_string(z.estDivisee()) + ", layers " +
                       std::to_string(z.Layers().Count()) + ", seams " + std::to_string(z.NbCoutures()) +
                       ", string-sail curves " + std::to_string(z.NbCourbeStringSail()) + ", patches " +
                       std::to_string(z.NbPatchesInternes()) + ", 3DL groups " + std::to_string(z.NbCoutures3DL()) +
                       ", outline modifications " + std::to_string(z.NbModifsContour()));
    const auto couture = [&](const std::string& quoi, const t_couture* c) {
      if (c != nullptr) lu.coutures.emplace_back(ici + ", " + quoi, seamTripRead(*c, p_tag));
    };
    couture("the split seam", z.couture_fille());
    couture("the mesher's seam", z.couture_mailleur());
    for (int i = 0; i < z.NbCoutures(); ++i) couture("seam " + std::to_string(i), &z.GetCouture(i));
    for (int i = 0; i < z.NbCourbeStringSail(); ++i) {
      couture("string-sail curve " + std::to_string(i), &z.GetCourbeStringSail(i));
    }
    for (int i = 0; i < z.NbPatchesInternes(); ++i) couture("patch " + std::to_string(i), &z.GetPatchInterne(i));
    for (int i = 0; i < z.NbCoutures3DL(); ++i) {
      const t_couture3DL& g = z.GetCouture3DL(i);
      lu.forme.push_back(ici + ", 3DL group " + std::to_string(i) + ": " + std::to_string(g.NbCouturesEntre()) +
                         " seams between");
      couture("3DL group " + std::to_string(i) + " first guide", &g.Couture1());
      couture("3DL group " + std::to_string(i) + " second guide", &g.Couture2());
    }
  });
  return lu;
}

void memeArbre(const ArbreLu& a, const ArbreLu& b) {
  tripSame(a.forme.size() == b.forme.size(), "the zone count");
  for (std::size_t i = 0; i < a.forme.size(); ++i) tripSame(a.forme[i] == b.forme[i], a.forme[i]);
  tripSame(a.coutures.size() == b.coutures.size(), "the seam count");
  for (std::size_t i = 0; i < a.coutures.size(); ++i) {
    seamTripSame(a.coutures[i].second, b.coutures[i].second, a.coutures[i].first);
  }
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

// The tree read from p_octets into the root of p_plan; a refusal of what
// our own writer wrote is a finding.
t_arbre_zones& relire(t_plan_de_coupe& p_plan, const std::string& p_octets, const t_chaine8& p_tag) {
  t_arbre_zones& r = fuzz_arbre::racine(p_plan);
  std::istringstream in(p_octets);
  try {
    r.Lire_Stream(in, p_tag, nullptr);
  } catch (const ErreurFluxArbreZones& e) {
    tripFail(std::string("a tree into one its reader refuses: ") + e.what());
  }
  return r;
}

void arbre(const std::string& p_octets, const t_chaine8& p_tag) {
  static fuzz_arbre::VoileArbres voile;
  auto plan = voile.nouveauPlan();
  t_arbre_zones* r = &fuzz_arbre::racine(*plan);
  std::istringstream in(p_octets);
  messages().oublier();
  try {
    r->Lire_Stream(in, p_tag, nullptr);
  } catch (const ErreurFluxArbreZones&) {
    return;  // refused: the cutting plan reports it
  }
  if (!t_arbre_zones::versionEcrivable(p_tag)) return;
  // A tree whose reading put a seam end back on its outline (a stored
  // corner the outline lacks) is compared from the tree its first write
  // reads into: the seam placed anew shapes the zones below it, whose own
  // seams may then name corners their outlines no longer have; one trip
  // settles it.
  auto planRegle = voile.nouveauPlan();
  if (messages().coinsRemis() > 0) r = &relire(*planRegle, ecrire(*r, p_tag), p_tag);
  // Taken before writing: the writer measures the seams' ends again.
  const ArbreLu lu = relever(*r, p_tag);
  const std::string premier = ecrire(*r, p_tag);
  auto plan2 = voile.nouveauPlan();
  t_arbre_zones& r2 = relire(*plan2, premier, p_tag);
  memeArbre(lu, relever(r2, p_tag));
  const std::string second = ecrire(r2, p_tag);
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
