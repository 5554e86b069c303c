/*
 * Reads, edits and writes the list of panel groups. Loading goes through a local reader that
 * measures the bytes left once, then checks counts and lengths against them before memory is
 * reserved. Names are decoded into a temporary vector that replaces the list only when the whole
 * block has been read. Saving works the other way round: the block is built in a string and sent
 * in one write.
 */
#include "surface/blocks/kv_LstGrpLaize.h"

#include "geometry/text/TextTools.h"
#include "platform/files/Codepage.h"
#include "surface/blocks/kv_fourreauFlux.h"

#include <array>

namespace {

// Bytes left after the read position; -1 when the stream cannot tell.
std::int64_t octetsRestants(std::istream& p_stream) {
  // Finds the length by seeking to the end and coming back, so the read position is unchanged on
  // success.
  const std::streampos ici = p_stream.tellg();
  if (ici == std::streampos(-1)) return -1;
  p_stream.seekg(0, std::ios::end);
  const std::streampos fin = p_stream.tellg();
  p_stream.seekg(ici);
  if (fin == std::streampos(-1) || !p_stream) {
    // A failed seek leaves the stream in an error state that would make the reads that follow fail
    // too, so the state is cleared before going back.
    p_stream.clear();
    p_stream.seekg(ici);
    return -1;
  }
  return static_cast<std::int64_t>(fin - ici);
}

// Counts what it has consumed in f_lus, and takes the bytes left as f_restants - f_lus. It must be
// created at the start of the block, and reads made around it would put the count out.
class Lecteur {
 public:
  explicit Lecteur(std::istream& p_stream) : f_stream(p_stream), f_restants(octetsRestants(p_stream)) {}

  std::int32_t entier(const char* p_champ) {
    std::array<char, 4> o{};
    lire(o.data(), 4, p_champ);
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(o[i]);
    // Bytes are assembled from the last to the first: 2C 01 00 00 gives 300. The unsigned char
    // cast above keeps bytes of 0x80 and more from being sign-extended.
    return static_cast<std::int32_t>(v);
  }

  // p_n elements of p_taille bytes each, refused before anything is
  // allocated when the stream holds fewer.
  void exiger(std::int32_t p_n, std::int64_t p_taille, const char* p_quoi) {
    if (p_n < 0) refuser(std::string(p_quoi) + " is negative (" + entierVersChaine(p_n) + ")");
    // p_taille is 64-bit, so the product is too and a huge count cannot wrap round to a small one.
    if (f_restants >= 0 && p_n * p_taille > f_restants - f_lus) {
      refuser(std::string(p_quoi) + " " + entierVersChaine(p_n) + " needs more bytes than remain");
    }
  }

  std::string octets(std::int64_t p_n, const char* p_champ) {
    std::string s;
    // Streams that cannot tell their length are read in pieces, so a false
    // length costs no more memory than the bytes really there.
    constexpr std::int64_t kMorceau = 64 * 1024;
    // A length of 100000 bytes is read as 65536, then 34464.
    while (p_n > 0) {
      const std::int64_t n = std::min(p_n, kMorceau);
      const std::size_t avant = s.size();
      s.resize(avant + static_cast<std::size_t>(n));
      lire(s.data() + avant, n, p_champ);
      p_n -= n;
    }
    return s;
  }

  [[noreturn]] void refuser(const std::string& p_raison) const {
    // f_lus moves only after a complete read, so a field cut short is reported at its first byte,
    // while a bad count is reported just after its four bytes.
    throw ErreurGroupesLaize("Panel group block unreadable at byte " + std::to_string(f_lus) + ": " + p_raison);
  }

 private:
  void lire(char* p_octets, std::int64_t p_n, const char* p_champ) {
    if (f_restants >= 0 && p_n > f_restants - f_lus) refuser(std::string("cut short in ") + p_champ);
    f_stream.read(p_octets, static_cast<std::streamsize>(p_n));
    // Catches what the first check cannot: a stream of unknown length that ends early, or a read
    // that fails.
    if (f_stream.gcount() != p_n) refuser(std::string("cut short in ") + p_champ);
    f_lus += p_n;
  }

  std::istream& f_stream;
  std::int64_t f_restants;
  std::int64_t f_lus = 0;
};

}  // namespace

t_liste_GroupeLaize t_liste_GroupeLaize::LoadFromStream(std::istream& p_stream, const t_chaine8& p_version) {
  t_liste_GroupeLaize liste;
  liste.Lire_stream(p_stream, p_version);
  return liste;
}

t_GroupeLaize t_liste_GroupeLaize::GetGroupeLaize(int p_index) const {
  if (p_index < 0 || p_index >= Count()) throw std::out_of_range("panel group index out of range");
  return f_groupes[static_cast<std::size_t>(p_index)];
}

void t_liste_GroupeLaize::SetGroupeLaize(int p_index, const std::string& p_nom) {
  if (p_index < 0) throw std::out_of_range("panel group index out of range");
  if (p_index < Count()) {
    f_groupes[static_cast<std::size_t>(p_index)].nom = p_nom;
  } else {
    // The new record goes at the end whatever the index: index 10 in a list of 3 creates record 3.
    f_groupes.push_back({p_nom});
  }
}

void t_liste_GroupeLaize::supprimer_element(int p_indice) {
  if (p_indice < 0 || p_indice >= Count()) throw std::out_of_range("panel group index out of range");
  f_groupes.erase(f_groupes.begin() + p_indice);
}

void t_liste_GroupeLaize::vider() {
  while (!f_groupes.empty()) f_groupes.pop_back();
}

void t_liste_GroupeLaize::Lire_stream(std::istream& p_stream, const t_chaine8& p_version) {
  bool present = false;
  try {
    present = dateVersionAnterieure(kDateGroupesLaize, p_version.texte());
  } catch (const ErreurConversion&) {
    // The tag comes from the file: a damaged one refuses the block like any other damage.
    throw ErreurGroupesLaize("panel groups: the version tag \"" + p_version.texte() + "\" is not a date");
  }
  if (!present) return;
  const std::streampos debut = p_stream.tellg();
  try {
    Lecteur lecteur(p_stream);
    const std::int32_t nombre = lecteur.entier("the count");
    // Each group takes at least the 4 bytes of its name length, so 1000 groups with 3000 bytes
    // left are refused before the reserve.
    lecteur.exiger(nombre, 4, "the count");
    std::vector<t_GroupeLaize> lus;
    lus.reserve(static_cast<std::size_t>(nombre));
    for (std::int32_t i = 0; i < nombre; ++i) {
      const std::int32_t longueur = lecteur.entier("a name length");
      lecteur.exiger(longueur, 2, "a name length");
      // Two bytes per UTF-16 unit; widening before the product keeps a large length from
      // overflowing 32 bits.
      const std::string unites = lecteur.octets(2 * static_cast<std::int64_t>(longueur), "a name");
      lus.push_back({utf16LEToUtf8(unites)});
    }
    // The list is first touched here, so a refusal in the loop leaves the old groups in place.
    f_groupes = std::move(lus);
  } catch (const ErreurGroupesLaize&) {
    if (debut != std::streampos(-1)) {
      // The error state must be cleared first, since a seek on a failed stream does nothing.
      p_stream.clear();
      p_stream.seekg(debut);
    }
    throw;
  }
}

void t_liste_GroupeLaize::ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& /*p_version*/) const {
  std::string bloc;
  fourreau_flux::ecrireEntier(bloc, Count());
  for (const t_GroupeLaize& g : f_groupes) {
    // Thrown while the block is still in memory, so no partial block reaches the stream.
    if (!fourreau_flux::ecrireNomUtf16(bloc, g.nom)) throw ErreurGroupesLaize("a panel group name is too long to save");
  }
  p_stream.write(bloc.data(), static_cast<std::streamsize>(bloc.size()));
  if (!p_stream) throw ErreurGroupesLaize("the panel group block could not be written");
}
