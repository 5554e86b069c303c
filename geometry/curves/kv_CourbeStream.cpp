/*
 * Encodes and decodes the little-endian payloads of the section curves, and picks the concrete
 * curve class from a stored kind number. The writer collects its fields in memory and sends them
 * in one write. The reader counts consumed bytes in f_lus, checks them against f_restants and
 * turns a refusal into an ErreurChargeCourbe carrying the byte position. Payloads hold no field
 * markers, so fields must be read in the order they were written.
 */
#include "geometry/curves/kv_CourbeStream.h"

#include "geometry/text/TextTools.h"
#include "geometry/curves/kv_Courbe.h"
#include "geometry/curves/kv_CourbeBezier.h"
#include "geometry/curves/kv_CourbeCubik.h"
#include "geometry/curves/kv_CourbeParabole.h"
#include "geometry/curves/kv_CourbePolaire.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>

namespace {

// The longest 64-bit value takes 20 characters with its sign, so 24 are enough and the conversion
// needs no error check.
std::string texte(std::int64_t n) {
  std::array<char, 24> tampon{};
  const auto fin = std::to_chars(tampon.data(), tampon.data() + tampon.size(), n).ptr;
  return std::string(tampon.data(), fin);
}

// Shifting fixes the byte order whatever the host's: 1.0f has the bits 0x3F800000 and goes out as
// 00 00 80 3F.
void ajouterMot(std::string& octets, std::uint32_t mot) {
  for (int i = 0; i < 4; ++i) octets.push_back(static_cast<char>((mot >> (8 * i)) & 0xFFu));
}

std::uint32_t lireMot(const std::array<char, 4>& o) {
  std::uint32_t mot = 0;
  // The step through unsigned char matters where char is signed: byte 0x80 would otherwise widen
  // to 0xFFFFFF80 and overwrite the higher bytes of the word.
  for (int i = 0; i < 4; ++i) mot |= static_cast<std::uint32_t>(static_cast<unsigned char>(o[i])) << (8 * i);
  return mot;
}

// Bytes left after the current position, or -1 when the stream cannot tell.
}  // namespace

bool champPresent(std::string_view p_date, const t_chaine8& p_version) {
  return dateVersionAnterieure(p_date, p_version.texte());
}

t_vect3 vectdirDepuisCorde(const t_vect3& p_p1, const t_vect3& p_p2) {
  // The result is not normalised: it has the chord's plan length, so (0, 0) to (10, 0) gives (0,
  // 10, 0), and points that coincide in plan give a zero vector.
  return {p_p1.y - p_p2.y, p_p2.x - p_p1.x, 0.0f};
}

// ---------------------------------------------------------------------------
// Writing

void t_ecritureCharge::reel(float p_valeur) { ajouterMot(f_octets, std::bit_cast<std::uint32_t>(p_valeur)); }

void t_ecritureCharge::entier(std::int32_t p_valeur) {
  ajouterMot(f_octets, static_cast<std::uint32_t>(p_valeur));
}

void t_ecritureCharge::booleen(bool p_valeur) { f_octets.push_back(p_valeur ? '\1' : '\0'); }

void t_ecritureCharge::octet(std::uint8_t p_valeur) { f_octets.push_back(static_cast<char>(p_valeur)); }

void t_ecritureCharge::envoyer(std::ostream& p_stream) const {
  // Tested before and after the write, so a stream that had already failed is told apart from one
  // that fails on these bytes.
  if (!p_stream) throw ErreurEcritureCourbe("Curve stream write error: the stream is not writable");
  p_stream.write(f_octets.data(), static_cast<std::streamsize>(f_octets.size()));
  if (!p_stream) throw ErreurEcritureCourbe("Curve stream write error");
}

// ---------------------------------------------------------------------------
// Reading

t_lectureCharge::t_lectureCharge(std::istream& p_stream, const t_chaine8& p_version, std::string_view p_genre)
    : f_stream(p_stream), f_version(p_version.texte()), f_genre(p_genre) {
  // Called only for its exception: a malformed tag is refused here, before any field is read or
  // any call to present().
  try {
    (void)dateVersionAnterieure(kDateCourbeParametree, f_version);
  } catch (const ErreurConversion&) {
    refuser("the version tag '" + f_version + "' is not a date");
  }
  if (!f_stream) refuser("the stream is not readable");
  f_debut = f_stream.tellg();
  // Measured once, at the payload's start; what remains later is f_restants - f_lus.
  f_restants = octetsRestants(f_stream);
}

bool t_lectureCharge::present(std::string_view p_date) const { return dateVersionAnterieure(p_date, f_version); }

void t_lectureCharge::refuser(const std::string& p_raison) const {
  throw ErreurChargeCourbe("Curve stream error in the " + f_genre + " payload at byte " + texte(f_lus) + ": " + p_raison,
                           f_lus);
}

void t_lectureCharge::exigerOctets(std::int64_t p_octets, std::string_view p_quoi) {
  // A negative f_restants means the length is unknown, so the check passes and lire finds a short
  // stream instead. With 40 bytes left, a request for 48 is refused before any of them is read.
  if (f_restants < 0 || p_octets <= f_restants - f_lus) return;
  refuser(std::string(p_quoi) + " need " + texte(p_octets) + " bytes but only " + texte(f_restants - f_lus) +
          " remain");
}

void t_lectureCharge::lire(char* p_octets, std::int64_t p_n, std::string_view p_champ) {
  if (f_restants >= 0 && p_n > f_restants - f_lus) {
    refuser("cut short: " + std::string(p_champ) + " needs " + texte(p_n) + " bytes but only " +
            texte(f_restants - f_lus) + " remain");
  }
  f_stream.read(p_octets, static_cast<std::streamsize>(p_n));
  const std::int64_t lus = f_stream.gcount();
  // Catches the short read when the length was unknown. f_lus advances only after a full read, so
  // the refusal reports the byte where the field starts.
  if (lus != p_n) {
    refuser("cut short: " + std::string(p_champ) + " needs " + texte(p_n) + " bytes but only " + texte(lus) +
            " remain");
  }
  f_lus += p_n;
}

float t_lectureCharge::reel(std::string_view p_champ) {
  std::array<char, 4> o{};
  lire(o.data(), 4, p_champ);
  const float v = std::bit_cast<float>(lireMot(o));
  if (!std::isfinite(v)) {
    // lire has already counted these four bytes; stepping back makes the error name the field's
    // first byte, 8 rather than 12 for a field at byte 8.
    f_lus -= 4;
    refuser(std::string(p_champ) + " is not a finite number");
  }
  // The finite test must come first, because a NaN compares false here and would pass.
  if (std::fabs(static_cast<double>(v)) > kValeurMaxCourbe) {
    f_lus -= 4;
    refuser(std::string(p_champ) + " is beyond the range of a curve (at most " +
            formaterReelGeneral(kValeurMaxCourbe) + " in magnitude)");
  }
  return v;
}

std::int32_t t_lectureCharge::entier(std::string_view p_champ) {
  std::array<char, 4> o{};
  lire(o.data(), 4, p_champ);
  return static_cast<std::int32_t>(lireMot(o));
}

bool t_lectureCharge::booleen(std::string_view p_champ) {
  const std::uint8_t v = octet(p_champ);
  if (v > 1) {
    f_lus -= 1;
    refuser(std::string(p_champ) + " holds " + texte(v) + ", not a Boolean 0 or 1");
  }
  return v == 1;
}

std::uint8_t t_lectureCharge::octet(std::string_view p_champ) {
  char o = 0;
  lire(&o, 1, p_champ);
  return static_cast<std::uint8_t>(o);
}

// ---------------------------------------------------------------------------
// Base slots: kinds that have no stream payload

void t_courbe::ecrire_sur_disque(std::ostream&) const {
  throw ECourbeOperationAbstraite("t_courbe: this curve kind does not provide ecrire_sur_disque");
}

void t_courbe::ecrire_sur_stream(std::ostream&, const t_chaine8&) const {
  throw ECourbeOperationAbstraite("t_courbe: this curve kind does not provide ecrire_sur_stream");
}

// ---------------------------------------------------------------------------
// The stored kinds by their number

std::unique_ptr<t_courbe> creerCourbeDuType(int p_type, const t_vect3& p_pt1, const t_vect3& p_pt2,
                                            const t_vect3& p_vecDir) {
  switch (p_type) {
    case static_cast<int>(t_type_courbe::cubik):
      return std::make_unique<t_courbe_cubik>(p_pt1, p_pt2, p_vecDir);
    case static_cast<int>(t_type_courbe::bezier):
      return std::make_unique<t_courbe_bezier>(p_pt1, p_pt2, p_vecDir);
    case static_cast<int>(t_type_courbe::spolaire):
      return std::make_unique<t_courbe_spolaire>(p_pt1, p_pt2, p_vecDir);
    default:
      // Takes the parabolic kind and unknown numbers alike, so the caller always gets a curve,
      // whereas lireCourbeDuType reports an unknown kind as an error.
      return std::make_unique<t_courbe_parabolik>(p_pt1, p_pt2, p_vecDir);
  }
}

namespace {

// Results for different curve classes are unrelated types, so the fields are moved across one by
// one; a null curve stays null. A field added to the result must be carried over here too, or it
// is lost.
template <class Courbe>
t_lectureCourbe<t_courbe> generique(t_lectureCourbe<Courbe> p_lu) {
  t_lectureCourbe<t_courbe> r;
  r.courbe = std::move(p_lu.courbe);
  r.erreur = std::move(p_lu.erreur);
  r.position = p_lu.position;
  return r;
}

}  // namespace

t_lectureCourbe<t_courbe> lireCourbeDuType(int p_type, std::istream& p_stream, const t_vect3& p_p1,
                                           const t_vect3& p_p2, const t_chaine8& p_version) {
  switch (p_type) {
    case static_cast<int>(t_type_courbe::parabolik):
      return generique(t_courbe_parabolik::loadfromStream_pse(p_stream, p_p1, p_p2, p_version));
    case static_cast<int>(t_type_courbe::cubik):
      return generique(t_courbe_cubik::loadfromStream_pse(p_stream, p_p1, p_p2, p_version));
    case static_cast<int>(t_type_courbe::bezier):
      return generique(t_courbe_bezier::loadfromStream_pse(p_stream, p_p1, p_p2, p_version));
    case static_cast<int>(t_type_courbe::spolaire):
      return generique(t_courbe_spolaire::loadfromStream_pse(p_stream, p_p1, p_p2, p_version));
    default:
      break;
  }
  // The curve pointer stays null and the stream has not been touched, so position 0 is the
  // payload's start.
  t_lectureCourbe<t_courbe> r;
  r.erreur = "the curve kind " + texte(p_type) + " has no reader";
  r.position = 0;
  return r;
}
