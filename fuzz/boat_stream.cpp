// The boat stream: the first byte picks the version tag the stream is read
// at, the rest is the stream. A boat read is written at the current tag and
// read again; that boat's write, read again, must write the same bytes. A
// refused stream must leave the boat as it was.
#include "fuzz/FuzzInput.h"
#include "fuzz/Trip.h"
#include "fuzz/SilentDialogs.h"
#include "sail/boat/kv_bateau.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

constexpr std::array<const char*, 5> kTags{"06062012", "02032008", "03032008", "29072009", "30072009"};

std::string ecrire(t_bateau& b) {
  std::ostringstream o;
  b.WriteToStream(o, t_chaine8::depuis(kTags[0]), "");
  return o.str();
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
  const std::string normalise = relire(ecrire(b), "our own write");
  tripSame(relire(normalise, "the normalised write") == normalise, "the bytes a save after the normalising one gives");
  return 0;
}
