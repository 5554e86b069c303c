#pragma once
// The record readers of the sail file's blocks (shape definition, sleeve,
// panel settings, and the zone records of seams/): little-endian reads
// checked against the bytes the stream still holds. Bytes left are
// measured from the stream's position at each read, so records read by
// other readers in between are accounted for; a stream that cannot seek is
// checked read by read.

#include "geometry/vectors/Kv_decla.h"
#include "geometry/text/TextTools.h"
#include "platform/files/Codepage.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <utility>

namespace lecture_bloc {

inline constexpr std::int64_t kTailleChaine255 = 256;

// True when the field gated by p_date is present for the record's tag (the
// tag strictly later). A tag that is not a date is damage like any other:
// Erreur(p_quoi + ": the version tag \"...\" is not a date", -1).
template <class Erreur>
bool present(std::string_view p_date, const t_chaine8& p_version, std::string_view p_quoi) {
  try {
    return dateVersionAnterieure(p_date, p_version.texte());
  } catch (const ErreurConversion&) {
    throw Erreur(std::string(p_quoi) + ": the version tag \"" + p_version.texte() + "\" is not a date", -1);
  }
}

// Erreur is built from (message, byte of the record where reading stopped).
template <class Erreur>
class t_lecteur {
 public:
  t_lecteur(std::istream& p_stream, std::string p_quoi)
      : f_stream(p_stream), f_debut(p_stream.tellg()), f_quoi(std::move(p_quoi)) {
    const std::int64_t restants = octetsRestants(p_stream);
    if (restants >= 0 && f_debut != std::streampos(-1)) f_fin = static_cast<std::int64_t>(f_debut) + restants;
  }

  // Bytes read since the record's start; -1 when the stream cannot tell.
  std::int64_t position() const {
    if (f_debut == std::streampos(-1)) return -1;
    const std::streampos ici = f_stream.tellg();
    return ici == std::streampos(-1) ? -1 : static_cast<std::int64_t>(ici - f_debut);
  }
  // -1 when unknown.
  std::int64_t restants() const {
    if (f_fin < 0) return -1;
    const std::streampos ici = f_stream.tellg();
    return ici == std::streampos(-1) ? -1 : f_fin - static_cast<std::int64_t>(ici);
  }

  std::uint32_t mot(const std::string& p_champ) {
    std::array<char, 4> o{};
    lire(o.data(), 4, p_champ);
    std::uint32_t m = 0;
    for (int i = 3; i >= 0; --i) m = (m << 8) | static_cast<unsigned char>(o[static_cast<std::size_t>(i)]);
    return m;
  }
  std::int32_t entier(const std::string& p_champ) { return static_cast<std::int32_t>(mot(p_champ)); }
  float reel(const std::string& p_champ) { return std::bit_cast<float>(mot(p_champ)); }
  // A Single that no writer produces (infinite or not a number) refuses the
  // record.
  float reelFini(const std::string& p_champ) {
    const float v = reel(p_champ);
    if (!std::isfinite(v)) refuser(p_champ + " is not a finite number");
    return v;
  }
  std::uint8_t octet(const std::string& p_champ) {
    char o = 0;
    lire(&o, 1, p_champ);
    return static_cast<std::uint8_t>(o);
  }
  bool booleen(const std::string& p_champ) { return octet(p_champ) != 0; }
  t_vect3 point(const std::string& p_champ) {
    const float x = reel(p_champ), y = reel(p_champ), z = reel(p_champ);
    return {x, y, z};
  }
  void sauter(std::int64_t p_n, const std::string& p_champ) {
    std::array<char, 64> o{};
    while (p_n > 0) {
      const std::int64_t n = std::min<std::int64_t>(p_n, static_cast<std::int64_t>(o.size()));
      lire(o.data(), n, p_champ);
      p_n -= n;
    }
  }
  // A length byte and 255 bytes of Windows-1252 text, as UTF-8.
  std::string chaine255(const std::string& p_champ) {
    std::array<char, kTailleChaine255> o{};
    lire(o.data(), kTailleChaine255, p_champ);
    const auto longueur = static_cast<std::size_t>(static_cast<unsigned char>(o[0]));
    return windows1252ToUtf8(std::string_view(o.data() + 1, longueur));
  }
  // A count, refused when negative or when its p_taille-byte items cannot
  // fit in the bytes left.
  std::int32_t compte(const std::string& p_champ, std::int64_t p_taille) {
    const std::int32_t n = entier(p_champ);
    if (n < 0) refuser(p_champ + " is negative (" + std::to_string(n) + ")");
    const std::int64_t reste = restants();
    if (reste >= 0 && static_cast<std::int64_t>(n) * p_taille > reste) {
      refuser(p_champ + " " + std::to_string(n) + " needs " + std::to_string(n * p_taille) +
              " bytes but only " + std::to_string(reste) + " remain");
    }
    return n;
  }

  [[noreturn]] void refuser(const std::string& p_raison) const {
    const std::int64_t ici = position();
    throw Erreur(f_quoi + " unreadable at byte " + std::to_string(ici) + ": " + p_raison, ici);
  }

  // Puts a seekable stream back where the record started.
  void revenir() const {
    if (f_debut == std::streampos(-1)) return;
    f_stream.clear();
    f_stream.seekg(f_debut);
  }

 private:
  void lire(char* p_octets, std::int64_t p_n, const std::string& p_champ) {
    const std::int64_t reste = restants();
    if (reste >= 0 && p_n > reste) refuser("cut short in " + p_champ);
    f_stream.read(p_octets, static_cast<std::streamsize>(p_n));
    if (f_stream.gcount() != p_n) refuser("cut short in " + p_champ);
  }

  std::istream& f_stream;
  std::streampos f_debut;
  std::int64_t f_fin = -1;  // absolute end, -1 unknown
  std::string f_quoi;
};

// Runs p_lire(lecteur) over one record read by a t_lecteur<Erreur> named
// p_quoi. When it throws, a seekable stream goes back where the record
// started and the exception passes on.
template <class Erreur, class Lire>
auto lireEnregistrement(std::istream& p_stream, std::string p_quoi, Lire&& p_lire) {
  t_lecteur<Erreur> l(p_stream, std::move(p_quoi));
  try {
    return p_lire(l);
  } catch (...) {
    l.revenir();
    throw;
  }
}

}  // namespace lecture_bloc
