/*
 * Turns the text of data files into numbers, dates, colours and points, and writes them back. The
 * scanners read a t_ligneLue from its front and move that front past what they take, so successive
 * calls must follow the order of the fields; the std::string forms run the same scanners through
 * surChaine and then drop what was read. Numbers pass a strict grammar before std::from_chars sees
 * them, and reals are written from a Decimal that is rounded first and laid out afterwards. String
 * lists travel as an eight-byte length and encoded text, and a refused read puts a seekable stream
 * back where it started.
 */
#include "geometry/text/TextTools.h"

#include "geometry/text/LecteurBloc.h"
#include "platform/files/Codepage.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>

namespace {

// ---------------------------------------------------------------------------
// Character classes and small text helpers

bool estChiffre(char c) { return c >= '0' && c <= '9'; }
bool estLettre(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A number starts the text: a digit, or a sign or a point before one (some
// BASIC and Pascal runtimes print 0.25 as ".25").
bool commenceNombre(std::string_view s) {
  // The index may reach the end after the sign or the point, so "-" and "+." give false while
  // "-.5" gives true.
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  if (i < s.size() && s[i] == '.') ++i;
  return i < s.size() && estChiffre(s[i]);
}

// What trimming drops: blanks and control characters.
bool estBlancOuControle(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

// The result is a view into s, not a copy: lireEntierApresEgalTrim subtracts the two data pointers
// to learn how much was cut in front. A text of blanks alone gives an empty view placed at its
// end.
std::string_view trimmer(std::string_view s) {
  while (!s.empty() && estBlancOuControle(s.front())) s.remove_prefix(1);
  while (!s.empty() && estBlancOuControle(s.back())) s.remove_suffix(1);
  return s;
}

namespace {

std::string_view sansEspacesDevant(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

// Drops spaces only, at both ends; a tab stays and makes the number or date readers refuse the
// text.
std::string_view sansEspacesAutour(std::string_view s) {
  s = sansEspacesDevant(s);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// On a rest made of spaces alone the search gives npos, which the min turns into the whole length,
// so the line becomes empty.
void retirerEspacesDevant(t_ligneLue& l) { l.avancer(std::min(l.reste().size(), l.reste().find_first_not_of(' '))); }

// Bytes of the UTF-8 character that starts s (1 for ASCII or a stray byte),
// so that dropping "one character" never splits a multi-byte one.
std::size_t tailleCaractere(std::string_view s) {
  if (s.empty()) return 0;
  const auto lead = static_cast<unsigned char>(s[0]);
  std::size_t n = 1;
  // 0xF0 to 0xF7 announces four bytes, 0xE0 to 0xEF three, 0xC0 to 0xDF two; 0xF8 and above counts
  // as a stray byte.
  if (lead >= 0xF0 && lead < 0xF8) n = 4;
  else if (lead >= 0xE0) n = lead < 0xF0 ? 3 : 1;
  else if (lead >= 0xC0) n = 2;
  // Counts only the continuation bytes really there, so a character cut short at the end of the
  // text never gives a size beyond s.
  std::size_t i = 1;
  while (i < n && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  return i;
}

// Drops characters until `garder` accepts the rest from the first one, or
// one is left.
template <class Pred>
void sauterJusqua(t_ligneLue& ligne, Pred garder) {
  std::string_view reste = ligne.reste();
  // The predicate is asked only about a non-empty rest, so it may read r[0] unchecked. When
  // nothing suits it the last character stays: "###" leaves "#".
  while (!reste.empty() && !garder(reste) && tailleCaractere(reste) < reste.size()) {
    reste.remove_prefix(tailleCaractere(reste));
  }
  ligne.avancer(ligne.reste().size() - reste.size());
}

// A scanner of the t_ligneLue form run on a std::string line, which then
// keeps what the scanner did not read.
template <class Lire>
auto surChaine(std::string& ligne, Lire&& lire) {
  // lue looks into the characters of ligne, so the scan must be finished, and its result must own
  // its text, before garderNonLu shifts them.
  t_ligneLue lue(ligne);
  auto resultat = lire(lue);
  garderNonLu(ligne, lue);
  return resultat;
}

// The line cut before the first of the given characters.
std::string_view couperAvant(std::string_view s, std::string_view fins) {
  return s.substr(0, std::min(s.size(), s.find_first_of(fins)));
}

// Removes up to and including the first "="; true when there was one.
bool retirerJusquAEgal(t_ligneLue& ligne) {
  const auto pos = ligne.chercher('=');
  // Without "=" the line stays as it is, and the callers then read their value from its front.
  if (pos == std::string_view::npos) return false;
  ligne.avancer(pos + 1);
  return true;
}

// The word readers: one leading separator, or all of them.
constexpr std::string_view kSeparateursMot = "{[,()#:\t\n";

// The word ends in front of its separator, which the next call drops as its leading one: "12,34"
// gives "12", leaves ",34", then gives "34". ";" and ")" end a word but are not dropped in front,
// so a scan that meets one keeps giving empty words.
std::string extraireMotApres(t_ligneLue& ligne, bool tousSeparateurs, bool cutAtSpace) {
  if (ligne.empty()) return {};
  retirerEspacesDevant(ligne);
  if (tousSeparateurs) {
    // Dropping all separators reads ",,5" as "5"; dropping one gives an empty word first, which
    // keeps an empty field in its place.
    ligne.avancer(std::min(ligne.reste().size(), ligne.reste().find_first_not_of(kSeparateursMot)));
  } else if (!ligne.empty() && kSeparateursMot.find(ligne.reste()[0]) != std::string_view::npos) {
    ligne.avancer(1);
  }
  retirerEspacesDevant(ligne);
  // Without cutAtSpace a word may hold spaces: "Main Sail,3" gives "Main Sail".
  std::string mot(couperAvant(ligne.reste(), cutAtSpace ? ";,)\t \r\n" : ";,)\t\r\n"));
  ligne.avancer(mot.size());
  return mot;
}

// ---------------------------------------------------------------------------
// Reading numbers

// [+-]digits[.digits][(e|E)[+-]digits], at least one mantissa digit,
// nothing else: keeps "inf", "nan" and hex out of from_chars.
bool estTexteReel(std::string_view s) {
  // positionHorsNombre lets spaces pass around the number, so both ends are tested here.
  return !s.empty() && s.front() != ' ' && s.back() != ' ' && !positionHorsNombre(s).has_value();
}

// The whole text as a finite double.
bool lireReelExact(std::string_view s, double& valeur) {
  if (!estTexteReel(s)) return false;
  // std::from_chars takes no leading plus. The grammar has already refused a second sign, so
  // dropping this one cannot turn "+-5" into a number.
  if (s.front() == '+') s.remove_prefix(1);
  double v = 0.0;
  const auto [fin, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // "1e999" fits the grammar but no double, and is refused here; valeur is written only on
  // success.
  if (ec != std::errc() || fin != s.data() + s.size() || !std::isfinite(v)) return false;
  valeur = v;
  return true;
}

// The whole text, after leading blanks, as a decimal 32-bit integer.
bool lireEntier(std::string_view s, std::int32_t& valeur) {
  s = sansEspacesDevant(s);
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    // Once the plus is gone std::from_chars would read "+-5" as -5, so the pair is refused first.
    if (!s.empty() && s.front() == '-') return false;
  }
  std::int32_t v = 0;
  const auto [fin, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be used and must fit: "12 ", "3.0" and "2147483648" are all refused, and
  // valeur keeps what it held.
  if (s.empty() || ec != std::errc() || fin != s.data() + s.size()) return false;
  valeur = v;
  return true;
}

// A double as float, or the fallback when it does not fit.
float versSingle(double v, float sinon) {
  // The range is tested before the cast, because converting a double beyond the range of float is
  // undefined. 1e39 gives the fallback.
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return sinon;
  return static_cast<float>(v);
}

// ---------------------------------------------------------------------------
// Writing numbers: the value's decimal digits, then the layout.

// |x| = 0.d1d2d3... * 10^exposant; `chiffres` holds no trailing zero and is
// empty for zero.
struct Decimal {
  bool negatif = false;
  std::string chiffres;
  // Places the point relative to the first digit: 123.4 is "1234" with 3, and 0.05 is "5" with -1.
  int exposant = 0;
};

void retirerZerosFinaux(Decimal& d) {
  while (!d.chiffres.empty() && d.chiffres.back() == '0') d.chiffres.pop_back();
  // With no digit left the value is zero, and a leftover exponent would make the writers lay out
  // places for it.
  if (d.chiffres.empty()) d.exposant = 0;
}

// The first 18 significant digits of a finite x, all that the texts of our
// files carry.
Decimal decomposer(double x) {
  Decimal d;
  d.negatif = std::signbit(x);
  if (x == 0.0) return d;
  std::array<char, 64> buf{};
  // Scientific form with 17 decimals gives one digit before the point and 17 after, hence 18 in
  // all.
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(x),
                                 std::chars_format::scientific, 17);
  const std::string_view t(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
  const auto e = t.find('e');
  d.chiffres.push_back(t[0]);
  // Position 1 is the point, so the decimals start at 2 and there are e - 2 of them.
  d.chiffres.append(t.substr(2, e - 2));
  int exp10 = 0;
  std::string_view puissance = t.substr(e + 1);
  if (puissance.front() == '+') puissance.remove_prefix(1);
  std::from_chars(puissance.data(), puissance.data() + puissance.size(), exp10);
  // The printed form has one digit before the point and Decimal has none, so the power goes up by
  // one: 250 prints as 2.5e+02 and becomes "25" with exposant 3.
  d.exposant = exp10 + 1;
  retirerZerosFinaux(d);
  return d;
}

// Keeps n significant digits, rounding halves away from zero.
void arrondir(Decimal& d, int n) {
  // A negative count means the first digit lies at least one place beyond the last one kept, so
  // even a 9 there is under a half and the value becomes zero.
  if (n < 0) {
    d.chiffres.clear();
  } else if (static_cast<std::size_t>(n) < d.chiffres.size()) {
    const bool monter = d.chiffres[static_cast<std::size_t>(n)] >= '5';
    d.chiffres.resize(static_cast<std::size_t>(n));
    if (monter) {
      int i = n - 1;
      // The carry runs left through the nines. "996" kept to two digits becomes "00", then a 1
      // goes in front and exposant grows by one, so 9.96 gives 10. With n = 0 the loop does not
      // run and the 1 is inserted directly: 0.05 to one decimal gives 0.1.
      while (i >= 0 && d.chiffres[static_cast<std::size_t>(i)] == '9') {
        d.chiffres[static_cast<std::size_t>(i)] = '0';
        --i;
      }
      if (i >= 0) {
        ++d.chiffres[static_cast<std::size_t>(i)];
      } else {
        d.chiffres.insert(d.chiffres.begin(), '1');
        ++d.exposant;
      }
    }
  }
  retirerZerosFinaux(d);
}

// Digit at position i counted from the first significant one; '0' outside.
char chiffreA(const Decimal& d, int i) {
  // Negative positions occur for the zeros between the point and the first digit: 0.05 has
  // exposant -1, so its decimals are positions -1 and 0, giving "05".
  if (i < 0 || static_cast<std::size_t>(i) >= d.chiffres.size()) return '0';
  return d.chiffres[static_cast<std::size_t>(i)];
}

std::string texteNonFini(double x) {
  if (std::isnan(x)) return "NAN";
  return x < 0 ? "-INF" : "INF";
}

// Pads on the left with spaces; a text already as wide as largeur, or wider, is returned uncut.
std::string alignerADroite(std::string s, int largeur) {
  if (largeur > 0 && s.size() < static_cast<std::size_t>(largeur)) {
    s.insert(0, static_cast<std::size_t>(largeur) - s.size(), ' ');
  }
  return s;
}

std::string texteEntier(long long n) {
  // The longest 64-bit integer takes 20 characters with its sign, so the conversion cannot run out
  // of room.
  std::array<char, 24> buf{};
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), n);
  return std::string(buf.data(), res.ptr);
}

// At most 18 decimals, the digits a text of ours carries.
constexpr int kDecimalesMax = 18;

// ---------------------------------------------------------------------------
// Dates

// Day 0 of the platform's date values.
constexpr std::chrono::sys_days kOrigineDates{std::chrono::year{1899} / 12 / 30};
constexpr long long kPremierJour = -693593;  // 01/01/0001
constexpr long long kDernierJour = 2958465;  // 31/12/9999

// Up to maxChiffres digits; false when there is none.
bool lireNombreDate(std::string_view& s, std::size_t maxChiffres, unsigned& valeur) {
  std::size_t n = 0;
  valeur = 0;
  // Digits beyond maxChiffres stay in s, so a day of three digits fails the caller's test for "/".
  while (n < s.size() && n < maxChiffres && estChiffre(s[n])) {
    valeur = valeur * 10 + static_cast<unsigned>(s[n] - '0');
    ++n;
  }
  s.remove_prefix(n);
  return n > 0;
}

// Reads day, month and year in that order, the first two with one or two digits. date may be
// written even when the answer is false, so callers use it only on true.
bool lireDate(std::string_view s, std::chrono::year_month_day& date) {
  unsigned jour = 0, mois = 0, annee = 0;
  if (!lireNombreDate(s, 2, jour) || s.empty() || s.front() != '/') return false;
  s.remove_prefix(1);
  if (!lireNombreDate(s, 2, mois) || s.empty() || s.front() != '/') return false;
  s.remove_prefix(1);
  // The year must be the last four characters, all digits, so two-digit years and trailing text
  // are refused.
  if (s.size() != 4 || !lireNombreDate(s, 4, annee) || !s.empty() || annee == 0) return false;
  date = std::chrono::year_month_day{std::chrono::year{static_cast<int>(annee)},
                                     std::chrono::month{mois}, std::chrono::day{jour}};
  // Refuses what the digits alone let through, such as month 13 or day 31 of a short month.
  return date.ok();
}

std::string deuxChiffres(unsigned v) {
  return std::string{static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
}

// ---------------------------------------------------------------------------
// Date tags

// yyyymmdd of a tag (19yymmdd for six characters or fewer).
std::string chiffresDeTag(std::string_view tag) {
  const auto part = [&](std::size_t debut, std::size_t longueur) {
    // substr throws when it starts beyond the end, so a part the tag is too short for becomes
    // empty.
    return debut < tag.size() ? tag.substr(debut, longueur) : std::string_view{};
  };
  std::string r;
  // The tag holds day, month, year. Putting the year first makes the order of the numbers the
  // order of the dates.
  if (tag.size() > 6) {
    r.append(part(4, 4));
  } else {
    r.append("19");
    r.append(part(4, 2));
  }
  r.append(part(2, 2));
  r.append(part(0, 2));
  return r;
}

// Throws ErreurConversion when the rearranged tag holds anything but digits; the present function
// of the block reader catches that and rethrows it as its own error type.
std::int64_t valeurDeTag(std::string_view tag) {
  const std::string chiffres = chiffresDeTag(tag);
  if (!std::all_of(chiffres.begin(), chiffres.end(), estChiffre)) {
    throw ErreurConversion("'" + chiffres + "' is not a valid integer value");
  }
  std::int64_t v = 0;
  std::from_chars(chiffres.data(), chiffres.data() + chiffres.size(), v);  // at most 8 digits
  return v;
}

// ---------------------------------------------------------------------------
// String-list streams

constexpr char32_t kRemplacement = 0xFFFD;

// UTF-16 bytes to UTF-8; a lone surrogate or odd last byte becomes U+FFFD.
std::string utf16VersUtf8(std::string_view octets, bool grosBoutien) {
  // Reads the two bytes at i and i + 1, so the callers test first that both exist.
  const auto unite = [&](std::size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(octets[i]);
    const auto b = static_cast<unsigned char>(octets[i + 1]);
    return grosBoutien ? (a << 8 | b) : (b << 8 | a);
  };
  std::string out;
  std::size_t i = 0;
  for (; i + 1 < octets.size(); i += 2) {
    char32_t u = unite(i);
    // A high surrogate needs a whole second unit behind it, hence i + 3. D83D DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = 0x1F600.
    if (u >= 0xD800 && u < 0xDC00 && i + 3 < octets.size()) {
      const char32_t bas = unite(i + 2);
      if (bas >= 0xDC00 && bas < 0xE000) {
        ajouterUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (bas - 0xDC00));
        // Passes the low surrogate; the loop's own step passes the high one.
        i += 2;
        continue;
      }
    }
    // A lone high surrogate uses up only its own two bytes, so the unit after it is still decoded
    // for itself.
    ajouterUtf8(out, (u >= 0xD800 && u < 0xE000) ? kRemplacement : u);
  }
  if (i < octets.size()) ajouterUtf8(out, kRemplacement);
  return out;
}

// Valid UTF-8 as it is; every invalid sequence becomes U+FFFD.
std::string utf8Assaini(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto lead = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    char32_t cp = 0, min = 0;
    if (lead < 0x80) { out.push_back(s[i++]); continue; }
    // min is the smallest code point that needs n bytes and refuses longer spellings: E0 80 80
    // decodes to 0, below 0x800. Leads that match no range leave n at 0 and are replaced alone.
    if (lead >= 0xC2 && lead < 0xE0) { n = 2; cp = lead & 0x1F; min = 0x80; }
    else if (lead >= 0xE0 && lead < 0xF0) { n = 3; cp = lead & 0x0F; min = 0x800; }
    else if (lead >= 0xF0 && lead < 0xF5) { n = 4; cp = lead & 0x07; min = 0x10000; }
    std::size_t k = 1;
    while (n > 0 && k < n && i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80) {
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
      ++k;
    }
    if (n > 0 && k == n && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp < 0xE000)) {
      out.append(s.substr(i, n));
    } else {
      ajouterUtf8(out, kRemplacement);
    }
    // k counts the bytes that belonged together, so a sequence cut short gives one U+FFFD and
    // reading resumes at the first byte that did not fit.
    i += std::max<std::size_t>(k, 1);
  }
  return out;
}

}  // namespace

// The byte-order mark decides the encoding and is not part of the result. Without a mark the bytes
// are read as Windows-1252, even if they happen to form valid UTF-8.
std::string decoderTexte(std::string_view octets) {
  if (octets.substr(0, 3) == "\xEF\xBB\xBF") return utf8Assaini(octets.substr(3));
  if (octets.substr(0, 2) == "\xFF\xFE") return utf16VersUtf8(octets.substr(2), false);
  if (octets.substr(0, 2) == "\xFE\xFF") return utf16VersUtf8(octets.substr(2), true);
  return windows1252ToUtf8(octets);
}

std::string encoderTexte(std::string_view utf8) {
  std::string ansi = utf8ToWindows1252(utf8);
  const auto commencePar = [&](std::string_view marque) {
    return std::string_view(ansi).substr(0, marque.size()) == marque;
  };
  // A Windows-1252 text whose first bytes look like a mark would be decoded as UTF-8 or UTF-16 by
  // decoderTexte, so it is written as marked UTF-8 instead.
  const bool commeUneMarque = commencePar("\xEF\xBB\xBF") || commencePar("\xFF\xFE") || commencePar("\xFE\xFF");
  // Converting back and comparing finds text that Windows-1252 cannot carry; only an exact round
  // trip is written that way.
  if (!commeUneMarque && windows1252ToUtf8(ansi) == utf8) return ansi;
  return "\xEF\xBB\xBF" + std::string(utf8);
}

// Lines at CR LF, CR or LF; a final line end adds no empty line.
std::vector<std::string> decouperLignes(std::string_view texte) {
  std::vector<std::string> lignes;
  std::size_t i = 0;
  while (i < texte.size()) {
    const auto fin = std::min(texte.size(), texte.find_first_of("\r\n", i));
    lignes.emplace_back(texte.substr(i, fin - i));
    i = fin;
    // CR and LF are passed in this order as one line end, so CR LF CR LF between two words gives
    // one empty line, not three.
    if (i < texte.size() && texte[i] == '\r') ++i;
    if (i < texte.size() && texte[i] == '\n') ++i;
  }
  return lignes;
}

namespace {

// A refusal of the string-list reader; the message names the byte.
struct RefusFlux : ErreurFlux {
  // t_lecteur throws its error type with a message and a position, so this constructor must take
  // both. Deriving from ErreurFlux lets lireStringListDepuisStream catch refusals by that type.
  RefusFlux(const std::string& message, std::int64_t) : ErreurFlux(message) {}
};

// ---------------------------------------------------------------------------
// Number scanner and plotter lines

float extraireNombreAvec(t_ligneLue& ligne, bool avecMoins) {
  const std::string_view texte = ligne.reste();
  std::string nombre;
  std::size_t i = 0;
  while (i < texte.size()) {
    // The character that ends the number is passed over too: "X12Y34" gives 12 and leaves "34".
    const char c = texte[i++];
    if (estChiffre(c) || c == '.' || c == ',' || (avecMoins && c == '-')) {
      // A comma counts as a decimal point, so "1,5" gives 1.5 and two numbers parted by a comma
      // alone run together.
      nombre.push_back(c == ',' ? '.' : c);
    } else if (!nombre.empty()) {
      break;
    }
  }
  ligne.avancer(i);
  // Unchecked conversion: the longest start of the number that reads.
  double v = 0.0;
  const auto [fin, ec] = std::from_chars(nombre.data(), nombre.data() + nombre.size(), v);
  (void)fin;
  // "1.2.3" is gathered whole and reads as 1.2; a text without digits gives 0.
  return ec == std::errc() ? versSingle(v, 0.0f) : 0.0f;
}

// Reads two coordinates and answers "acut" when both are numbers. Except on an empty line, point
// is written even when the answer is empty, with 0 for the coordinate that failed.
std::string analyserLigneXYSur(t_ligneLue& ligne, t_vect2& point, double echelle = 1.0) {
  if (ligne.empty()) return {};
  sauterAuPremierMot(ligne);
  double x = 0.0, y = 0.0;
  // Separate statements fix the order: each extraireMot takes the next word, so x must be read
  // before y.
  const bool okX = lireReelExact(sansEspacesDevant(extraireMot(ligne, true)), x);
  const bool okY = lireReelExact(sansEspacesDevant(extraireMot(ligne, true)), y);
  point = creerVect2(versSingle(x * echelle, 0.0f), versSingle(y * echelle, 0.0f));
  return okX && okY ? "acut" : "";
}

}  // namespace

// Gives no value when s is one decimal number, with or without spaces around it; otherwise the
// place where it stops being one. That place may equal the size of s when something is lacking at
// the end, as in "-" or "1e+".
std::optional<std::size_t> positionHorsNombre(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t chiffres = 0;
  while (i < s.size() && estChiffre(s[i])) ++i, ++chiffres;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && estChiffre(s[i])) ++i, ++chiffres;
  }
  if (chiffres == 0) return i;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j == s.size() || !estChiffre(s[j])) return j;
    while (j < s.size() && estChiffre(s[j])) ++j;
    i = j;
  }
  const std::size_t fin = i;
  while (i < s.size() && s[i] == ' ') ++i;
  // Points just behind the number and not at the first foreign character: "12 x" gives 2, not 3.
  if (i < s.size()) return fin;
  return std::nullopt;
}



// ---------------------------------------------------------------------------
// Date tags and string-list streams

bool dateVersionAnterieure(std::string_view a, std::string_view b) {
  // Strictly earlier: two equal tags give false.
  return valeurDeTag(a) < valeurDeTag(b);
}

void ecrireStringListDansStream(const std::vector<std::string>& list, std::ostream& out) {
  const std::string octets = encoderTexte(texteLignesCRLF(list));
  // Counts encoded bytes, not characters, and is written lowest byte first whatever the machine's
  // own order.
  const auto n = static_cast<std::uint64_t>(octets.size());
  std::array<char, 8> longueur{};
  for (std::size_t i = 0; i < longueur.size(); ++i) {
    longueur[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
  }
  out.write(longueur.data(), longueur.size());
  if (!octets.empty()) out.write(octets.data(), static_cast<std::streamsize>(octets.size()));
  // One test is enough at the end, because a failed stream stays failed through the later writes.
  if (!out) throw ErreurFlux("Stream write error");
}

void lireStringListDepuisStream(std::vector<std::string>& list, std::istream& in) {
  if (!in) throw ErreurFlux("Stream read error: the stream is not readable");
  // The true says nothing else reads the stream meanwhile, so a refusal can name its byte even on
  // a stream that cannot tell its position.
  lecture_bloc::t_lecteur<RefusFlux> l(in, lecture_bloc::t_entete{"Stream read error: the string list", true});
  try {
    const std::string longueur = l.octets(8, "the string-list length");
    std::uint64_t brut = 0;
    for (std::size_t i = 0; i < longueur.size(); ++i) {
      brut |= static_cast<std::uint64_t>(static_cast<unsigned char>(longueur[i])) << (8 * i);
    }
    const auto n = static_cast<std::int64_t>(brut);
    if (n == 0) return;
    // A length with its highest bit set turns negative in the conversion and is refused here.
    if (n < 0) l.refuser("negative string-list length " + texteEntier(n));
    // Refuses a length larger than the rest of the stream before its bytes are read. When the rest
    // is unknown this passes, and octets reads in pieces until the stream runs short.
    l.exigerOctets(n, "its lines");
    list = decouperLignes(decoderTexte(l.octets(n, "its lines")));
  } catch (const ErreurFlux&) {
    // The reader's refusals are ErreurFlux through RefusFlux, so they arrive here and a seekable
    // stream goes back to the length field.
    l.revenir();
    throw;
  }
}

std::string texteLignesCRLF(const std::vector<std::string>& lignes) {
  std::string texte;
  for (const auto& ligne : lignes) {
    texte += ligne;
    texte += "\r\n";
  }
  return texte;
}

// ---------------------------------------------------------------------------
// Numbers, booleans and dates

namespace {

// The digits of d in fixed notation with `decimales` decimals (at most
// kDecimalesMax), right-aligned to `largeurMin` characters.
std::string ecrireFixe(Decimal d, int decimales, int largeurMin) {
  decimales = std::min(decimales, kDecimalesMax);
  // The digits to keep are those before the point plus the decimals: 123.456 with one decimal
  // keeps 3 + 1, giving 123.5.
  arrondir(d, d.exposant + decimales);
  std::string r;
  // Tested after rounding, so -0.001 with two decimals gives "0.00" without a minus.
  if (d.negatif && !d.chiffres.empty()) r.push_back('-');
  if (d.exposant <= 0) r.push_back('0');
  for (int i = 0; i < d.exposant; ++i) r.push_back(chiffreA(d, i));
  if (decimales > 0) {
    r.push_back('.');
    for (int i = 0; i < decimales; ++i) r.push_back(chiffreA(d, d.exposant + i));
  }
  return alignerADroite(std::move(r), largeurMin);
}

}  // namespace

std::string formaterReelFixe(double x, int decimales, int largeurMin) {
  if (decimales < 0) throw std::invalid_argument("negative number of decimals");
  if (!std::isfinite(x)) return alignerADroite(texteNonFini(x), largeurMin);
  return ecrireFixe(decomposer(x), decimales, largeurMin);
}

std::string formaterReelFixeSignificatif(double x, int chiffres, int decimales) {
  if (chiffres < 1) throw std::invalid_argument("fewer than one significant digit");
  if (decimales < 0) throw std::invalid_argument("negative number of decimals");
  if (!std::isfinite(x)) return texteNonFini(x);
  Decimal d = decomposer(x);
  // Rounds to significant digits first; ecrireFixe then fills the places that were dropped with
  // zeros. 1234.56 with three digits and one decimal gives "1230.0".
  arrondir(d, chiffres);
  return ecrireFixe(std::move(d), decimales, 0);
}

std::string formaterReelGeneral(double x) {
  if (!std::isfinite(x)) return texteNonFini(x);
  constexpr int kChiffres = 15;
  Decimal d = decomposer(x);
  arrondir(d, kChiffres);
  if (d.chiffres.empty()) return "0";
  std::string r = d.negatif ? "-" : "";
  const int nb = static_cast<int>(d.chiffres.size());
  // Very large and very small values take an exponent: 1e15 has exposant 16 and gives "1E15",
  // 0.00001 has -4 and gives "1E-5", while 0.0001 has -3 and stays "0.0001".
  if (d.exposant > kChiffres || d.exposant < -3) {
    r.push_back(d.chiffres[0]);
    if (nb > 1) r.append("." + d.chiffres.substr(1));
    r.append("E" + texteEntier(d.exposant - 1));
  } else if (d.exposant <= 0) {
    r.append("0." + std::string(static_cast<std::size_t>(-d.exposant), '0') + d.chiffres);
  } else {
    // The larger bound covers both shapes: 1200 is "12" with exposant 4 and gets two zeros, 12.5
    // is "125" with 2 and gets its point before the third digit.
    for (int i = 0; i < std::max(nb, d.exposant); ++i) {
      if (i == d.exposant) r.push_back('.');
      r.push_back(chiffreA(d, i));
    }
  }
  return r;
}

// The width of 23 is that of the finite form: sign or space, one digit, point, 14 decimals, "E",
// sign and four exponent digits. Infinite and NaN texts are padded to match.
std::string formaterReelScientifiqueDefaut(double x) {
  constexpr int kLargeur = 23;
  constexpr int kChiffres = 15;
  if (!std::isfinite(x)) return alignerADroite(texteNonFini(x), kLargeur);
  Decimal d = decomposer(x);
  arrondir(d, kChiffres);
  std::string r(1, d.negatif && !d.chiffres.empty() ? '-' : ' ');
  r.push_back(chiffreA(d, 0));
  r.push_back('.');
  for (int i = 1; i < kChiffres; ++i) r.push_back(chiffreA(d, i));
  // One digit stands before the point, hence exposant - 1; zero is given the exponent 0.
  const int e = d.chiffres.empty() ? 0 : d.exposant - 1;
  r.push_back('E');
  r.push_back(e < 0 ? '-' : '+');
  const std::string puissance = texteEntier(std::abs(e));
  r.append(std::string(4 - std::min<std::size_t>(4, puissance.size()), '0') + puissance);
  return r;
}

// Reports through err, 0 when the whole text is a number and -1 when it is not; defaut is returned
// in the second case only.
double chaineVersReel(std::string_view texte, int& err, double defaut) {
  double v = 0.0;
  if (lireReelExact(sansEspacesAutour(texte), v)) {
    err = 0;
    return v;
  }
  err = -1;
  return defaut;
}

void reelVersChaineAvecErreur(int& err, std::string& texte, float x) {
  if (!std::isfinite(x)) {
    err = -1;
    texte = "-1";
    return;
  }
  err = 0;
  texte = formaterReelGeneral(static_cast<double>(x));
}

std::string reelVersChaine(float x) {
  // The code is dropped here, so an infinite value or NaN comes out as the text "-1".
  int err = 0;
  std::string texte;
  reelVersChaineAvecErreur(err, texte, x);
  return texte;
}

std::string entierVersChaine(std::int32_t n) { return texteEntier(n); }

std::string booleenVersChaine(bool b) { return b ? "1" : "0"; }

// Only "1", with blanks or control characters around it, is true; any other text is false, "01"
// and "true" included.
bool chaineVersBooleen(std::string_view texte) { return trimmer(texte) == "1"; }

double chaineVersDate(std::string_view texte) {
  std::chrono::year_month_day date{};
  if (!lireDate(sansEspacesAutour(texte), date)) {
    throw ErreurConversion("'" + std::string(texte) + "' is not a valid date");
  }
  // Counts whole days from kOrigineDates: the day after it gives 1, the day before it -1.
  return static_cast<double>((std::chrono::sys_days{date} - kOrigineDates).count());
}

std::string dateVersChaine(double date) {
  // The range is tested on the double, before the cast to an integer, which is undefined for
  // values that do not fit.
  if (!std::isfinite(date) || std::trunc(date) < static_cast<double>(kPremierJour) ||
      std::trunc(date) > static_cast<double>(kDernierJour)) {
    throw ErreurConversion("invalid date value");
  }
  const auto jours = static_cast<long long>(std::trunc(date));
  const std::chrono::year_month_day ymd{kOrigineDates + std::chrono::days{jours}};
  std::string annee = texteEntier(static_cast<int>(ymd.year()));
  // The range test above keeps the year at four digits or fewer; with a fifth, this unsigned
  // subtraction would wrap.
  annee.insert(0, 4 - annee.size(), '0');
  return deuxChiffres(static_cast<unsigned>(ymd.day())) + "/" +
         deuxChiffres(static_cast<unsigned>(ymd.month())) + "/" + annee;
}

std::string formaterReelDecimales(int n, bool keepDecimals, double x) {
  if (n < 0) throw std::invalid_argument("negative number of decimals");
  if (!keepDecimals) {
    const double a = std::fabs(x);
    // The tests add up and can only lower n: 2500 with three decimals goes to 2, then 1, and gives
    // "2500.0"; 12345.6 ends with none and gives "12346".
    if (a > 100 && n > 1) n = 2;
    if (a > 1000 && n > 0) n = 1;
    if (a > 10000) n = 0;
  }
  return formaterReelFixe(x, n);
}

double texteVersReelOuZero(std::string_view texte) {
  double v = 0.0;
  // A text that is only partly a number gives 0: "12mm" is not read as 12.
  return lireReelExact(sansEspacesDevant(texte), v) ? v : 0.0;
}

t_coulRGB couleurVersRGB(TColor couleur) {
  const auto c = static_cast<std::uint32_t>(couleur);
  // Red is the lowest byte, then green, then blue; the highest byte is dropped.
  return creerCoulRGB(static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>((c >> 8) & 0xFF),
                      static_cast<std::uint8_t>((c >> 16) & 0xFF));
}

// The inverse packing: red 1, green 2, blue 3 give 1 + 512 + 196608 = 197121.
TColor RGBVersCouleur(t_coulRGB rgb) { return rgb.R + rgb.G * 256 + rgb.B * 65536; }

// ---------------------------------------------------------------------------
// Scanning lines

std::string majusculesAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r) {
    // Bytes outside a to z stay as they are, so multi-byte UTF-8 characters come through whole and
    // accented letters keep their case.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return r;
}

char premierCaractereNonBlanc(std::string_view texte) {
  const auto pos = texte.find_first_not_of(' ');
  return pos == std::string_view::npos ? ' ' : texte[pos];
}

// ---------------------------------------------------------------------------
// The line read from its front

void t_ligneLue::avancer(std::size_t n) { f_debut += std::min(n, reste().size()); }

// n counts from the front of the rest. The part already read stays in f_texte, so the places kept
// by chercher still count from the same start.
void t_ligneLue::couperFin(std::size_t n) { f_texte = f_texte.substr(0, f_debut + std::min(n, reste().size())); }

std::size_t t_ligneLue::chercher(char c) {
  // Only "=" and "(" have a remembered place. It counts from the start of f_texte, so moving the
  // front does not make it wrong.
  std::size_t* place = c == '=' ? &f_egal : c == '(' ? &f_parenthese : nullptr;
  if (place == nullptr) return reste().find(c);
  // A place behind the front is looked for again from the front: every
  // byte is passed over once, and a look that found nothing holds for
  // every shorter rest.
  if (*place == kInconnu || (*place != std::string_view::npos && *place < f_debut)) {
    *place = f_texte.find(c, f_debut);
  }
  // couperFin may have shortened the text since the place was stored; a place beyond the new end
  // counts as not found.
  if (*place == std::string_view::npos || *place >= f_texte.size()) return std::string_view::npos;
  return *place - f_debut;
}

void garderNonLu(std::string& ligne, const t_ligneLue& lue) {
  // The end is cut before the front, because both offsets count from the start of the unshortened
  // line.
  ligne.resize(std::min(ligne.size(), lue.fin()));
  ligne.erase(0, std::min(ligne.size(), lue.lus()));
}

std::string extraireJeton(t_ligneLue& ligne) {
  retirerEspacesDevant(ligne);
  if (!ligne.empty() && std::string_view("{[,()#:/\t").find(ligne.reste()[0]) != std::string_view::npos) {
    ligne.avancer(1);
    retirerEspacesDevant(ligne);
  }
  // One pass to the first ";", ",", tab or ")" that closes no "(": every
  // byte passed over is taken, so a line costs its length however cut.
  const std::string_view reste = ligne.reste();
  std::size_t i = 0;
  for (int profondeur = 0; i < reste.size(); ++i) {
    const char c = reste[i];
    if (c == ';' || c == ',' || c == '\t') break;
    if (c == '(') ++profondeur;
    // A ")" ends the token only when no "(" is open in it: "f(2),3" gives "f(2)" and "2),3" gives
    // "2". The character that stops the token stays in the line.
    if (c == ')' && profondeur-- == 0) break;
  }
  std::string resultat(reste.substr(0, i));
  ligne.avancer(i);
  return resultat;
}

std::string extraireJeton(std::string& ligne) {
  return surChaine(ligne, [](t_ligneLue& l) { return extraireJeton(l); });
}

std::string extraireMot(t_ligneLue& ligne, bool cutAtSpace) { return extraireMotApres(ligne, false, cutAtSpace); }

std::string extraireMot(std::string& ligne, bool cutAtSpace) {
  return surChaine(ligne, [&](t_ligneLue& l) { return extraireMot(l, cutAtSpace); });
}

std::string extraireMotApresSeparateurs(t_ligneLue& ligne) { return extraireMotApres(ligne, true, true); }

std::string extraireMotApresSeparateurs(std::string& ligne) {
  return surChaine(ligne, [](t_ligneLue& l) { return extraireMotApresSeparateurs(l); });
}

// Takes the text up to "(", spaces before it included, and leaves the line on the "(". Without one
// it takes the whole rest.
std::string extraireMotAvantParenthese(t_ligneLue& ligne) {
  retirerEspacesDevant(ligne);
  const std::size_t pos = ligne.chercher('(');
  std::string mot(ligne.reste().substr(0, pos));
  ligne.avancer(mot.size());
  return mot;
}

std::string extraireMotAvantParenthese(std::string& ligne) {
  return surChaine(ligne, [](t_ligneLue& l) { return extraireMotAvantParenthese(l); });
}

void sauterAuPremierMot(t_ligneLue& ligne) {
  retirerEspacesDevant(ligne);
  // A sign or point counts only when a number follows, except "-", which always stops the skip.
  sauterJusqua(ligne, [](std::string_view r) { return estLettre(r[0]) || r[0] == '-' || commenceNombre(r); });
}

std::string extraireMotAlphanumerique(t_ligneLue& ligne) {
  if (ligne.empty()) return {};
  retirerEspacesDevant(ligne);
  // Points and plus signs are skipped here, unlike in sauterAuPremierMot, so ".5" is read as "5".
  sauterJusqua(ligne, [](std::string_view r) { return estLettre(r[0]) || estChiffre(r[0]) || r[0] == '-'; });
  return extraireMot(ligne, true);
}

std::string extraireMotAlphanumerique(std::string& ligne) {
  return surChaine(ligne, [](t_ligneLue& l) { return extraireMotAlphanumerique(l); });
}

bool sauterParenthese(t_ligneLue& ligne) {
  const auto pos = ligne.chercher('(');
  if (pos == std::string_view::npos) return false;
  // Stops on the "(" and not behind it; the next word reader drops it as a leading separator.
  ligne.avancer(pos);
  return true;
}

bool sauterParenthese(std::string& ligne) {
  return surChaine(ligne, [](t_ligneLue& l) { return sauterParenthese(l); });
}

int compterParenthesesOuvrantes(std::string_view texte) {
  return static_cast<int>(std::count(texte.begin(), texte.end(), '('));
}

std::string texteAvant(std::string_view sub, std::string_view texte) {
  // An empty sub counts as not found. The answer is then empty here, while texteApres gives back
  // the whole text.
  const auto pos = sub.empty() ? std::string_view::npos : texte.find(sub);
  return pos == std::string_view::npos ? std::string() : std::string(texte.substr(0, pos));
}

std::string texteApres(std::string_view sub, std::string_view texte) {
  const auto pos = sub.empty() ? std::string_view::npos : texte.find(sub);
  if (pos == std::string_view::npos) return std::string(texte);
  // Passes over the first character of sub only, however long sub is: "=>" in "a=>5" leaves ">5".
  return std::string(texte.substr(pos + tailleCaractere(sub)));
}

bool contientCaractere(char c, std::string_view texte) {
  return texte.find(c) != std::string_view::npos;
}

bool finitParCaractere(char c, std::string_view texte) {
  return !texte.empty() && texte.back() == c;
}

bool contientDeuxMots(std::string_view ligne) {
  // Works on its own t_ligneLue, so the caller's line does not move.
  t_ligneLue lue(ligne);
  const bool premier = !extraireMot(lue, true).empty();
  return premier && !extraireMot(lue, true).empty();
}

float extraireNombre(t_ligneLue& texte) { return extraireNombreAvec(texte, false); }

float extraireNombre(std::string& texte) {
  return surChaine(texte, [](t_ligneLue& l) { return extraireNombre(l); });
}

float extraireNombreSigne(t_ligneLue& texte) { return extraireNombreAvec(texte, true); }

float extraireNombreSigne(std::string& texte) {
  return surChaine(texte, [](t_ligneLue& l) { return extraireNombreSigne(l); });
}

t_vect2 lireVect2(t_ligneLue& ligne, double echelle) {
  // A coordinate that is not a number reads as 0 and still uses up its word, so y keeps its place.
  const double x = texteVersReelOuZero(extraireMot(ligne, true));
  const double y = texteVersReelOuZero(extraireMot(ligne, true));
  return creerVect2(versSingle(x * echelle, 0.0f), versSingle(y * echelle, 0.0f));
}

t_vect2 lireVect2(std::string& ligne, double echelle) {
  return surChaine(ligne, [echelle](t_ligneLue& l) { return lireVect2(l, echelle); });
}

std::string nettoyerNomFichier(std::string_view nom, std::string_view remplacement) {
  // A control character (a NUL ends the name for the system, a line break
  // splits it in lists) goes like the reserved ones.
  std::string r;
  for (const char c : nom) {
    if (static_cast<unsigned char>(c) < ' ' || c == 0x7F) {
      r += remplacement;
    } else {
      r += c;
    }
  }
  for (const char interdit : std::string_view("\\/:*?\"<>|")) {
    for (auto pos = r.find(interdit); pos != std::string::npos;
         pos = r.find(interdit, pos + remplacement.size())) {
      r.replace(pos, 1, remplacement);
    }
  }
  return r;
}

std::string lireLigneFichierTexte(std::istream& in) {
  using Traits = std::istream::traits_type;
  std::string ligne;
  // c stays an int so that the end of the stream differs from a byte 0xFF. The line keeps its line
  // end, so an empty result means that nothing was left to read.
  for (int c = in.get(); c != Traits::eof(); c = in.get()) {
    ligne.push_back(static_cast<char>(c));
    if (c == '\n') break;
    if (c == '\r') {
      if (in.peek() == '\n') ligne.push_back(static_cast<char>(in.get()));
      break;
    }
  }
  return ligne;
}

// ---------------------------------------------------------------------------
// Values after "="

float lireReelApresEgalOuZero(t_ligneLue& ligne) {
  retirerJusquAEgal(ligne);
  return versSingle(texteVersReelOuZero(extraireMotApresSeparateurs(ligne)), 0.0f);
}

float lireReelApresEgalOuZero(std::string& ligne) {
  return surChaine(ligne, [](t_ligneLue& l) { return lireReelApresEgalOuZero(l); });
}

float lireReelApresEgal(t_ligneLue& ligne, float defaut) {
  retirerJusquAEgal(ligne);
  int err = 0;
  const double v = chaineVersReel(extraireMotApresSeparateurs(ligne), err, defaut);
  // Both a text that is no number and a number too large for a float give defaut.
  return err == 0 ? versSingle(v, defaut) : defaut;
}

float lireReelApresEgal(std::string& ligne, float defaut) {
  return surChaine(ligne, [&](t_ligneLue& l) { return lireReelApresEgal(l, defaut); });
}

bool lireBooleenApresEgal(t_ligneLue& ligne) {
  retirerJusquAEgal(ligne);
  return chaineVersBooleen(extraireMotApresSeparateurs(ligne));
}

bool lireBooleenApresEgal(std::string& ligne) {
  return surChaine(ligne, [](t_ligneLue& l) { return lireBooleenApresEgal(l); });
}

std::int32_t lireEntierApresEgal(t_ligneLue& ligne) { return lireEntierApresEgalTrim(ligne, false); }

std::int32_t lireEntierApresEgal(std::string& ligne) { return lireEntierApresEgalTrim(ligne, false); }

std::int32_t lireEntierApresEgalTrim(t_ligneLue& ligne, bool trimRest) {
  // The search for "=" comes first in the test because it must move the line even when trimRest is
  // false.
  if (retirerJusquAEgal(ligne) && trimRest) {
    const std::string_view reste = ligne.reste();
    const std::string_view coupe = trimmer(reste);
    ligne.avancer(static_cast<std::size_t>(coupe.data() - reste.data()));
    // Cuts the trailing blanks from the line itself, so what the caller finds left after the
    // number is trimmed too.
    ligne.couperFin(coupe.size());
  }
  std::int32_t v = 0;
  return lireEntier(extraireMotApresSeparateurs(ligne), v) ? v : 0;
}

std::int32_t lireEntierApresEgalTrim(std::string& ligne, bool trimRest) {
  return surChaine(ligne, [&](t_ligneLue& l) { return lireEntierApresEgalTrim(l, trimRest); });
}

std::string lireTexteMajApresEgal(t_ligneLue& ligne, bool cutAtSpace) {
  retirerJusquAEgal(ligne);
  return majusculesAscii(extraireMot(ligne, cutAtSpace));
}

std::string lireTexteMajApresEgal(std::string& ligne, bool cutAtSpace) {
  return surChaine(ligne, [&](t_ligneLue& l) { return lireTexteMajApresEgal(l, cutAtSpace); });
}

std::string lireResteMajApresEgal(t_ligneLue& ligne) {
  retirerJusquAEgal(ligne);
  // The rest is read without being taken: the line stays just behind "=".
  return majusculesAscii(trimmer(ligne.reste()));
}

std::string lireResteMajApresEgal(std::string& ligne) {
  return surChaine(ligne, [](t_ligneLue& l) { return lireResteMajApresEgal(l); });
}

// ---------------------------------------------------------------------------
// Plotter-like cutting formats

std::string analyserLigneUC(const std::string& ligne, t_vect2& point, double echelle) {
  if (ligne.empty()) return {};
  t_ligneLue reste(ligne);
  // Works on a local view and leaves ligne as it was. "name pendown" gives the name, a second word
  // "penup" gives "penup", and "x y acut" is the one form that writes point.
  sauterAuPremierMot(reste);
  const std::string w1 = extraireMot(reste, true);
  const std::string w2 = extraireMot(reste, true);
  const std::string w3 = extraireMot(reste, true);
  if (w2 == "penup") return "penup";
  if (w2 == "pendown") return w1;
  if (w3 == "acut") {
    point = creerVect2(versSingle(texteVersReelOuZero(w1) * echelle, 0.0f),
                       versSingle(texteVersReelOuZero(w2) * echelle, 0.0f));
    return "acut";
  }
  return {};
}

std::string analyserLigneXY(const std::string& ligne, t_vect2& point) { return analyserLigneXY(ligne, point, 1.0); }

std::string analyserLigneXY(const std::string& ligne, t_vect2& point, double echelle) {
  t_ligneLue lue(ligne);
  return analyserLigneXYSur(lue, point, echelle);
}

// Unlike analyserLigneXY, this takes the two words off the caller's line, and uses no scale.
std::string analyserLigneDKS(t_ligneLue& ligne, t_vect2& point) { return analyserLigneXYSur(ligne, point); }

std::string analyserLigneDKS(std::string& ligne, t_vect2& point) {
  return surChaine(ligne, [&](t_ligneLue& l) { return analyserLigneDKS(l, point); });
}

std::string analyserLignePlt(t_ligneLue& ligne) {
  if (ligne.empty()) return {};
  retirerEspacesDevant(ligne);
  sauterJusqua(ligne, [](std::string_view r) { return estLettre(r[0]) || commenceNombre(r); });
  std::string commande;
  const std::string_view reste = ligne.reste();
  if (!reste.empty() && estLettre(reste[0])) {
    // A command is a letter and the whole character after it, so "PU100" gives "PU" and leaves
    // "100". When the letter ends the line, the size of nothing is 0 and n is 1.
    const std::size_t n = 1 + tailleCaractere(reste.substr(1));
    commande = majusculesAscii(reste.substr(0, n));
    ligne.avancer(n);
  }
  // Coordinates without a command, such as "10,20", count as "DB"; the test takes nothing, so both
  // numbers are still there to read.
  if (commande.empty() && contientDeuxMots(ligne.reste())) commande = "DB";
  return commande;
}

std::string analyserLignePlt(std::string& ligne) {
  return surChaine(ligne, [](t_ligneLue& l) { return analyserLignePlt(l); });
}

void ajouterUtf8(std::string& out, char32_t cp) {
  // Surrogates and values beyond Unicode have no UTF-8 form and become U+FFFD.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    // The lead byte carries the top four bits and each following byte six: U+20AC gives E2 82 AC.
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::int64_t octetsRestants(std::istream& in) {
  const auto ici = in.tellg();
  if (ici == std::streampos(-1)) {
    // Drops failbit alone; eofbit and badbit stay as they were.
    in.clear(in.rdstate() & ~std::ios::failbit);
    return -1;
  }
  in.seekg(0, std::ios::end);
  const auto fin = in.tellg();
  // Flags are cleared before going back, since seekg does nothing on a failed stream.
  in.clear();
  in.seekg(ici);
  if (fin == std::streampos(-1) || !in) {
    in.clear();
    return -1;
  }
  return static_cast<std::int64_t>(fin - ici);
}

double maintenantDateHeure() {
  using namespace std::chrono;
  // The user's calendar day and clock, not the UTC ones.
  const std::time_t maintenant = system_clock::to_time_t(system_clock::now());
  std::tm local{};
  localtime_r(&maintenant, &local);
  // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
  const sys_days jour = year{local.tm_year + 1900} / month{static_cast<unsigned>(local.tm_mon + 1)} /
                        day{static_cast<unsigned>(local.tm_mday)};
  const double secondes = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
  // The whole part is the day and the fraction the time: 18:00 adds 64800 / 86400 = 0.75, which
  // dateDuJour removes again.
  return static_cast<double>((jour - kOrigineDates).count()) + secondes / 86400.0;
}

double dateDuJour() { return std::floor(maintenantDateHeure()); }
