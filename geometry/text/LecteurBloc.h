#pragma once
// The one checked reader of the binary records and payloads of the design
// core's streams (the curve payloads, the sail file's blocks, the records
// of seams/): little-endian fields, each read and each count checked
// against the bytes the stream still holds, so that a damaged count is
// refused before anything is allocated and nothing is read past the end.
//
// Bytes left are measured from the stream's position at each read, so
// records read by other readers in between are accounted for; a stream
// that cannot seek is checked read by read. A refusal throws the caller's
// error type, built from (message, byte of the record where reading
// stopped), the message reading "<heading> at byte <n>: <reason>".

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

// How refusals begin, and whether the reader reads its record alone.
struct t_entete {
  std::string texte;  // "<texte> at byte <n>: <reason>"
  // Nothing else reads the stream until the record ends: on a stream that
  // cannot tell its position, the byte of a refusal is counted from this
  // reader's own reads (otherwise it is unknown, -1).
  bool seul = false;
};

// Erreur is built from (message, byte of the record where reading stopped).
template <class Erreur>
class t_lecteur {
 public:
  // Refusals read "<p_quoi> unreadable at byte <n>: <reason>".
  t_lecteur(std::istream& p_stream, std::string p_quoi) : t_lecteur(p_stream, t_entete{p_quoi + " unreadable"}) {}
  t_lecteur(std::istream& p_stream, t_entete p_entete)
      : f_stream(p_stream), f_debut(p_stream.tellg()), f_entete(std::move(p_entete)) {
    // A stream that failed already stays failed: its reads refuse the record.
    if (f_debut == std::streampos(-1)) return;
    const std::int64_t restants = octetsRestants(p_stream);
    if (restants >= 0) f_fin = static_cast<std::int64_t>(f_debut) + restants;
  }

  // Bytes read since the record's start; -1 when the stream cannot tell
  // (and the reader does not read alone).
  std::int64_t position() const {
    if (f_debut != std::streampos(-1)) {
      const std::streampos ici = f_stream.tellg();
      if (ici != std::streampos(-1)) return static_cast<std::int64_t>(ici - f_debut);
    }
    return f_entete.seul ? f_lus : -1;
  }
  // -1 when unknown.
  std::int64_t restants() const {
    if (f_fin < 0) return -1;
    const std::streampos ici = f_stream.tellg();
    return ici == std::streampos(-1) ? -1 : f_fin - static_cast<std::int64_t>(ici);
  }

  std::uint32_t mot(std::string_view p_champ) {
    std::array<char, 4> o{};
    lire(o.data(), 4, p_champ);
    std::uint32_t m = 0;
    for (int i = 3; i >= 0; --i) m = (m << 8) | static_cast<unsigned char>(o[static_cast<std::size_t>(i)]);
    return m;
  }
  std::int32_t entier(std::string_view p_champ) { return static_cast<std::int32_t>(mot(p_champ)); }
  float reel(std::string_view p_champ) { return std::bit_cast<float>(mot(p_champ)); }
  // A Single that no writer produces (infinite or not a number) refuses the
  // record.
  float reelFini(std::string_view p_champ) {
    const float v = reel(p_champ);
    if (!std::isfinite(v)) refuser(std::string(p_champ) + " is not a finite number");
    return v;
  }
  std::uint8_t octet(std::string_view p_champ) {
    char o = 0;
    lire(&o, 1, p_champ);
    return static_cast<std::uint8_t>(o);
  }
  bool booleen(std::string_view p_champ) { return octet(p_champ) != 0; }
  t_vect3 point(std::string_view p_champ) {
    const float x = reel(p_champ), y = reel(p_champ), z = reel(p_champ);
    return {x, y, z};
  }
  // p_n bytes as they are. A stream that cannot tell its length is read in
  // pieces, so a false length costs no more memory than the bytes there.
  std::string octets(std::int64_t p_n, std::string_view p_champ) {
    constexpr std::int64_t kMorceau = 64 * 1024;
    std::string s;
    while (p_n > 0) {
      const std::int64_t n = std::min(p_n, kMorceau);
      const std::size_t avant = s.size();
      s.resize(avant + static_cast<std::size_t>(n));
      lire(s.data() + avant, n, p_champ);
      p_n -= n;
    }
    return s;
  }
  void sauter(std::int64_t p_n, std::string_view p_champ) {
    std::array<char, 64> o{};
    while (p_n > 0) {
      const std::int64_t n = std::min<std::int64_t>(p_n, static_cast<std::int64_t>(o.size()));
      lire(o.data(), n, p_champ);
      p_n -= n;
    }
  }
  // A length byte and 255 bytes of Windows-1252 text, as UTF-8.
  std::string chaine255(std::string_view p_champ) {
    std::array<char, kTailleChaine255> o{};
    lire(o.data(), kTailleChaine255, p_champ);
    const auto longueur = static_cast<std::size_t>(static_cast<unsigned char>(o[0]));
    return windows1252ToUtf8(std::string_view(o.data() + 1, longueur));
  }

  // Refuses p_n items of p_taille bytes each that cannot fit in the bytes
  // left; a count of zero or less asks for nothing.
  void exigerCompte(std::int64_t p_n, std::int64_t p_taille, std::string_view p_champ) const {
    const std::int64_t reste = restants();
    if (reste >= 0 && p_n * p_taille > reste) {
      refuser(std::string(p_champ) + " " + std::to_string(p_n) + " needs " + std::to_string(p_n * p_taille) +
              " bytes but only " + std::to_string(reste) + " remain");
    }
  }
  // A count, refused when negative or when its p_taille-byte items cannot
  // fit in the bytes left.
  std::int32_t compte(std::string_view p_champ, std::int64_t p_taille) {
    const std::int32_t n = entier(p_champ);
    if (n < 0) refuser(std::string(p_champ) + " is negative (" + std::to_string(n) + ")");
    exigerCompte(n, p_taille, p_champ);
    return n;
  }
  // Refuses a record announcing p_octets more bytes than remain;
  // p_quoi names them ("the poles need ... bytes").
  void exigerOctets(std::int64_t p_octets, std::string_view p_quoi) const {
    const std::int64_t reste = restants();
    if (reste < 0 || p_octets <= reste) return;
    refuser(std::string(p_quoi) + " need " + std::to_string(p_octets) + " bytes but only " + std::to_string(reste) +
            " remain");
  }

  [[noreturn]] void refuser(const std::string& p_raison) const { refuserA(position(), p_raison); }
  // Refuses the field just read, at the byte where it starts.
  [[noreturn]] void refuserChamp(const std::string& p_raison) const { refuserA(f_debutChamp, p_raison); }

  // Puts a seekable stream back where the record started.
  void revenir() const {
    if (f_debut == std::streampos(-1)) return;
    f_stream.clear();
    f_stream.seekg(f_debut);
  }

 private:
  [[noreturn]] void refuserA(std::int64_t p_position, const std::string& p_raison) const {
    throw Erreur(f_entete.texte + " at byte " + std::to_string(p_position) + ": " + p_raison, p_position);
  }

  void lire(char* p_octets, std::int64_t p_n, std::string_view p_champ) {
    f_debutChamp = position();
    const std::int64_t reste = restants();
    if (reste >= 0 && p_n > reste) refuserCourt(p_champ, p_n, reste);
    f_stream.read(p_octets, static_cast<std::streamsize>(p_n));
    const std::int64_t lus = f_stream.gcount();
    if (lus != p_n) refuserCourt(p_champ, p_n, lus);
    f_lus += p_n;
  }
  [[noreturn]] void refuserCourt(std::string_view p_champ, std::int64_t p_n, std::int64_t p_reste) const {
    refuser("cut short: " + std::string(p_champ) + " needs " + std::to_string(p_n) + " bytes but only " +
            std::to_string(p_reste) + " remain");
  }

  std::istream& f_stream;
  std::streampos f_debut;
  std::int64_t f_fin = -1;  // absolute end, -1 unknown
  t_entete f_entete;
  std::int64_t f_lus = 0;          // bytes this reader read
  std::int64_t f_debutChamp = -1;  // where the last field read starts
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
