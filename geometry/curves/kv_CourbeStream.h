#pragma once
// Binary payloads of the section curves inside the design core's streams.
//
// Each curve kind writes its own payload with ecrire_sur_stream and is read
// back by its reading constructor loadfromStream_pse. The container stores
// the kind and the end points; the payload holds only the kind's
// parameters. Encoding: little-endian, Single = IEEE 754 binary32 (4 bytes),
// Integer = 32-bit signed (4 bytes), Boolean = 1 byte 0 or 1; no padding and
// no length prefix.
//
// A field gated by a date D is present exactly when the format's date tag
// is strictly later than D (dateVersionAnterieure(D, tag)), on writing for
// the tag given to the writer and on reading for the stream's tag.
//
// Readers check every field against the bytes that remain, refuse counts
// and values that no writer produces (fewer than two poles, more poles than
// bytes, non-finite numbers or numbers beyond kValeurMaxCourbe, a Boolean
// other than 0 or 1, a tag that is not a date), never read past what the
// payload needs, and on a refusal put a seekable stream back where the
// payload started and give no curve.

#include "geometry/text/ErreurDonnees.h"
#include "geometry/vectors/Kv_decla.h"
#include "geometry/curves/kv_Courbe.h"
#include "geometry/text/LecteurBloc.h"
#include "geometry/text/ResultatLecture.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

// Gate dates of the curve payloads.
inline constexpr std::string_view kDateCourbeParametree = "02092009";  // CourbeParametree, every kind
inline constexpr std::string_view kDatePoTavPoTarMode = "11102004";    // cubic PoTav, PoTar and Mode
inline constexpr std::string_view kDateTangentesMode2 = "10022011";    // cubic mode-2 tangents stored as 4/3
inline constexpr std::string_view kDateIsPolyline = "14042003";        // Bezier IsPolyline
inline constexpr std::string_view kDatePolesSpolaire = "020598";       // polar-spline poles

// Largest magnitude of a number read from a curve payload. The curves
// compute in Single: sums of poles, squared lengths and cubic terms of
// values far below this stay finite, while values near the Single's limit
// give infinities and NaN points. A sail's millimetres stay far below it.
inline constexpr double kValeurMaxCourbe = 1e12;

// A curve payload could not be written: the stream failed.
class ErreurEcritureCourbe : public ErreurDonneesDe<std::runtime_error> {
 public:
  using ErreurDonneesDe<std::runtime_error>::ErreurDonneesDe;
};

// True when the field gated by p_date is present for the tag p_version.
// Throws ErreurConversion when the tag holds anything but digits.
bool champPresent(std::string_view p_date, const t_chaine8& p_version);

// The outcome of a reading constructor: the curve, or why the payload was
// refused and at which byte of the payload.
template <class Courbe>
struct t_lectureCourbe : t_resultatLecture {
  std::unique_ptr<Courbe> courbe;  // null when refused
};

// Builds a payload in memory, then appends it to a stream in one write.
class t_ecritureCharge {
 public:
  void reel(float p_valeur);
  void entier(std::int32_t p_valeur);
  void booleen(bool p_valeur);
  void octet(std::uint8_t p_valeur);
  const std::string& octets() const { return f_octets; }
  // Appends the payload at the stream's position. Throws
  // ErreurEcritureCourbe when the stream fails.
  void envoyer(std::ostream& p_stream) const;

 private:
  std::string f_octets;
};

// Raised by t_lectureCharge on a payload it refuses; lireCharge turns it
// into a t_lectureCourbe. Readers do not let it escape.
class ErreurChargeCourbe : public ErreurDonneesDe<std::runtime_error> {
 public:
  ErreurChargeCourbe(const std::string& p_message, std::int64_t p_position)
      : ErreurDonneesDe<std::runtime_error>(p_message), position(p_position) {}
  std::int64_t position;
  std::int64_t lieu() const noexcept override { return position; }
};

// Reads the fields of one payload at the stream's position through the
// checked reader of geometry/text/LecteurBloc.h, and refuses the values no
// writer produces. Each refusal throws ErreurChargeCourbe naming the field.
class t_lectureCharge {
 public:
  // p_genre names the payload in messages ("parabolic", "Bezier", ...).
  // Throws ErreurChargeCourbe when the tag is not a date.
  t_lectureCharge(std::istream& p_stream, const t_chaine8& p_version, std::string_view p_genre);

  // True when the field gated by p_date is present in this stream.
  bool present(std::string_view p_date) const;
  // A finite Single of magnitude at most kValeurMaxCourbe.
  float reel(std::string_view p_champ);
  std::int32_t entier(std::string_view p_champ) { return f_lecteur.entier(p_champ); }
  // A Boolean byte, 0 or 1.
  bool booleen(std::string_view p_champ);
  // Any byte.
  std::uint8_t octet(std::string_view p_champ) { return f_lecteur.octet(p_champ); }
  // Refuses a payload announcing p_octets more bytes than remain; streams
  // that cannot tell are checked field by field instead.
  void exigerOctets(std::int64_t p_octets, std::string_view p_quoi) const {
    f_lecteur.exigerOctets(p_octets, p_quoi);
  }
  // Refuses with a message about the payload at the current byte.
  [[noreturn]] void refuser(const std::string& p_raison) const { f_lecteur.refuser(p_raison); }

  std::int64_t position() const { return f_lecteur.position(); }

 private:
  lecture_bloc::t_lecteur<ErreurChargeCourbe> f_lecteur;
  std::string f_version;
};

// Runs p_lire(lecteur), which builds the curve from the payload. On a
// refusal the stream is put back at the payload's start when it can seek,
// and the result holds no curve. Exceptions other than the refusal pass
// through.
template <class Courbe, class Lire>
t_lectureCourbe<Courbe> lireCharge(std::istream& p_stream, const t_chaine8& p_version, std::string_view p_genre,
                                   Lire&& p_lire) {
  t_lectureCourbe<Courbe> r;
  const std::streampos debut = p_stream.tellg();
  try {
    t_lectureCharge lecteur(p_stream, p_version, p_genre);
    r.courbe = p_lire(lecteur);
  } catch (const ErreurChargeCourbe& e) {
    r.courbe.reset();
    r.refuser(e.position, e.what());
    if (debut != std::streampos(-1)) {
      p_stream.clear();
      p_stream.seekg(debut);
    }
  }
  return r;
}

// vectdir of a curve read from a stream: the chord turned by +90 degrees in
// the plan, (-(y2 - y1), x2 - x1, 0).
t_vect3 vectdirDepuisCorde(const t_vect3& p_p1, const t_vect3& p_p2);

// ---------------------------------------------------------------------------
// The four stored kinds by their number (the t_type_courbe value that
// records keep beside a payload)

// A new curve by the kind's create: cubic for 1, Bezier for 2, polar spline
// for 3, parabolic for any other number.
std::unique_ptr<t_courbe> creerCourbeDuType(int p_type, const t_vect3& p_pt1, const t_vect3& p_pt2,
                                            const t_vect3& p_vecDir);

// The payload of a curve of kind p_type (0 to 3) read by that kind's
// loadfromStream_pse. Any other number is refused before a byte is read.
t_lectureCourbe<t_courbe> lireCourbeDuType(int p_type, std::istream& p_stream, const t_vect3& p_p1,
                                           const t_vect3& p_p2, const t_chaine8& p_version);
