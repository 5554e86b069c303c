#pragma once
// Text and stream tools: the one locale-free formatter of the system, the
// version date-tag comparison, the string-list stream pair, and the small
// scanners of the design core's text formats.
//
// Every number, date and boolean turns into text and back here, whatever the
// process locale: "." as decimal separator, no thousands separator, dates
// "dd/MM/yyyy", booleans "1"/"0". Nothing here reads or sets the locale.
//
// Text is UTF-8 std::string. Scanners work byte by byte on ASCII syntax:
// only the space (32) is a blank, letters and digits are ASCII only, and a
// non-ASCII character is never a letter, digit or separator.
//
// Floating-point texts are built from the value's first 18 significant
// decimal digits, rounded at the requested place with halves away from zero
// (0.25 with one decimal gives "0.3"), so that the texts of existing files
// are written again digit for digit.
//
// Failures: caller errors and unreadable dates or date tags throw
// ErreurConversion; stream failures throw ErreurFlux. Readers that the
// format lets fall back (to 0 or a default) never throw.

#include "geometry/text/ErreurDonnees.h"
#include "geometry/vectors/Kv_decla.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A text that is no integer or no date where one is required.
class ErreurConversion : public ErreurDonneesDe<std::runtime_error> {
 public:
  using ErreurDonneesDe<std::runtime_error>::ErreurDonneesDe;
};

// A string-list stream that cannot be read or written.
class ErreurFlux : public ErreurDonneesDe<std::runtime_error> {
 public:
  using ErreurDonneesDe<std::runtime_error>::ErreurDonneesDe;
};

// ---------------------------------------------------------------------------
// Date tags and string-list streams

// True when the date of tag a is strictly earlier than the date of tag b.
// Tags of more than six characters are ddmmyyyy (characters past the eighth
// are ignored); tags of six or fewer are ddmmyy of the 1900s, so "311299"
// is older than "01012000" and an empty tag is older than every date.
// A field gated by date D is present when dateVersionAnterieure(D, fileTag).
// Throws ErreurConversion ("'<digits>' is not a valid integer value") when a
// tag holds anything but the digits 0 to 9.
bool dateVersionAnterieure(std::string_view a, std::string_view b);

// The bytes of a text file as UTF-8: a UTF-8 or UTF-16 byte-order mark
// selects that encoding (the mark is dropped; invalid sequences become
// U+FFFD), otherwise the bytes are Windows-1252.
std::string decoderTexte(std::string_view octets);

// Text for a file that decoderTexte reads back as it was: Windows-1252 when
// that code page holds every character and the bytes do not begin like a
// byte-order mark, otherwise UTF-8 after its byte-order mark.
std::string encoderTexte(std::string_view utf8);

// The lines of a text, split at CR LF, CR or LF; a final line end adds no
// empty line.
std::vector<std::string> decouperLignes(std::string_view texte);

// Appends at the stream's position: the byte count N as a little-endian
// signed 64-bit integer, then the lines, each followed by CR LF, as
// encoderTexte gives them (Windows-1252, or UTF-8 after its byte-order mark
// when that code page lacks a character). An empty list writes eight zero
// bytes.
// Throws ErreurFlux when the stream fails.
void ecrireStringListDansStream(const std::vector<std::string>& list, std::ostream& out);

// Reads the layout above at the stream's position and, when N > 0, replaces
// the list's lines with the N bytes split at CR LF, CR or LF (a UTF-8 or
// UTF-16 byte-order mark selects that encoding, otherwise Windows-1252).
// N = 0 leaves the list as it was. The stream is left just after the data.
//
// Throws ErreurFlux, leaving the list unchanged, when fewer than eight bytes
// remain for N, when N is negative, or when N exceeds the bytes that remain;
// on a seekable stream the read position is then put back where it was.
// Memory grows only with the bytes actually read, never with N itself.
void lireStringListDepuisStream(std::vector<std::string>& list, std::istream& in);

// The lines, each followed by CR LF, as a string list saves them (the text
// stays UTF-8).
std::string texteLignesCRLF(const std::vector<std::string>& lignes);

// ---------------------------------------------------------------------------
// Numbers, booleans and dates to text and back

// Fixed notation with exactly `decimales` decimals (at most 18; more are
// taken as 18), right-aligned with spaces to at least `largeurMin`
// characters, like "%<largeurMin>.<decimales>f" without the locale.
// formaterReelFixe(12.5, 6, 10) is " 12.500000". A result that rounds to zero
// carries no minus sign. NaN and infinities give "NAN", "INF", "-INF".
// Throws std::invalid_argument for negative decimals.
std::string formaterReelFixe(double x, int decimales, int largeurMin = 0);

// x rounded to `chiffres` significant digits (halves away from zero), then
// written as formaterReelFixe with `decimales` decimals: the fixed format
// with a given precision. formaterReelFixeSignificatif(1234.56789, 7, 7)
// is "1234.5680000"; values of more integer digits than `chiffres` stay in
// fixed notation ("12345680.0000000"). Throws std::invalid_argument
// for `chiffres` below 1 or negative decimals.
std::string formaterReelFixeSignificatif(double x, int chiffres, int decimales);

// The default real-to-text of our texts: general format with 15 significant
// digits, trailing zeros dropped; fixed notation while the value has at most
// 15 integer digits and is at least 0.0001 in magnitude, otherwise
// scientific as "1.5E-5" or "1E20". Zero is "0". NaN and infinities give
// "NAN", "INF", "-INF".
std::string formaterReelGeneral(double x);

// The default text of a real in our text files: always 23
// characters, a minus sign or a blank, one digit, the point, 14 decimals,
// "E", the exponent's sign and four exponent digits:
// " 0.00000000000000E+0000", "-1.25000000000000E+0001".
std::string formaterReelScientifiqueDefaut(double x);

// The text read as a real ("." as decimal point, optional sign and
// exponent, blanks around ignored). err = 0 on success; err = -1 and the
// default when the text is empty, does not read as a whole, or is out of
// range (NaN and infinities never read).
double chaineVersReel(std::string_view texte, int& err, double defaut);

// Index in s of the first character that does not fit the number grammar of
// chaineVersReel (blanks around, [+-]digits[.digits][(e|E)[+-]digits]);
// s.size() when a number is missing at the end; nullopt when s fits. This is
// the position a failed numeric reading reports.
std::optional<std::size_t> positionHorsNombre(std::string_view s);

// err = 0 and text = formaterReelGeneral of x widened exactly (so 0.1f is
// "0.100000001490116"); for NaN or an infinity, err = -1 and text = "-1".
void reelVersChaineAvecErreur(int& err, std::string& texte, float x);

// reelVersChaineAvecErreur without the error code.
std::string reelVersChaine(float x);

std::string entierVersChaine(std::int32_t n);

// "1" or "0".
std::string booleenVersChaine(bool b);

// The text without the blanks and control characters (every byte up to
// the space) at both ends.
std::string_view trimmer(std::string_view s);

// True only when the text, trimmed of blanks and control characters at both
// ends, is exactly "1".
bool chaineVersBooleen(std::string_view texte);

// A date "dd/MM/yyyy" (day and month of one or two digits, a four-digit
// year, blanks around ignored) as the platform's date value: days since
// 30/12/1899. Throws ErreurConversion ("'<text>' is not a valid date") for
// anything else, an impossible day included.
double chaineVersDate(std::string_view texte);

// The day of a date value as "dd/MM/yyyy", for instance "05/03/2012"; the
// time of day is ignored. Throws ErreurConversion for NaN, infinities and
// dates outside the years 1 to 9999.
std::string dateVersChaine(double date);

// The user's local date and time now as a date value (days since
// 30/12/1899, the time of day as the fraction), and today without the time.
double maintenantDateHeure();
double dateDuJour();

// x with n decimals (formaterReelFixe without width). Unless keepDecimals
// is set, n is lowered to 2 above 100, to 1 above 1000 and to 0 above 10000
// in magnitude; n is never raised. Throws std::invalid_argument for
// negative n.
std::string formaterReelDecimales(int n, bool keepDecimals, double x);

// The text read as a real (leading blanks skipped, nothing allowed after
// the number); 0 when it does not read.
double texteVersReelOuZero(std::string_view texte);

// Red from bits 0-7, green from 8-15, blue from 16-23.
t_coulRGB couleurVersRGB(TColor couleur);
// R + G*256 + B*65536.
TColor RGBVersCouleur(t_coulRGB rgb);

// ---------------------------------------------------------------------------
// Scanning lines. A `std::string& ligne` is consumed: what was read is
// removed from its front, and the character that ended a word stays first.
// Each scanner that consumes also reads a `t_ligneLue`, which moves along the
// line instead of removing from it: readers of long lines use that form, so
// that reading a line costs time in proportion to its length.

// A line read from its front by the scanners: a view of the caller's text
// (which must outlive it), the part not read yet, and where the next "="
// and "(" lie once looked for, so that looking for them again costs nothing
// however the line is cut. Copying is cheap.
class t_ligneLue {
 public:
  t_ligneLue() = default;
  explicit t_ligneLue(std::string_view texte) : f_texte(texte) {}

  // What is left to read.
  std::string_view reste() const { return f_texte.substr(f_debut); }
  bool empty() const { return f_debut >= f_texte.size(); }
  // Bytes read from the front, and the length of the text the rest ends
  // at (shorter than the text once couperFin was used).
  std::size_t lus() const { return f_debut; }
  std::size_t fin() const { return f_texte.size(); }
  // Drops n bytes from the front (what is left when fewer remain).
  void avancer(std::size_t n);
  // Keeps the first n bytes of the rest.
  void couperFin(std::size_t n);
  // Index in reste() of the first c; npos when the rest holds none.
  std::size_t chercher(char c);

 private:
  static constexpr std::size_t kInconnu = std::string_view::npos - 1;
  std::string_view f_texte;
  std::size_t f_debut = 0;
  // Places in f_texte of the next "=" and "(", npos for none, kInconnu
  // before the first look.
  std::size_t f_egal = kInconnu;
  std::size_t f_parenthese = kInconnu;
};

// The line keeps only what the scanner over it has not read.
void garderNonLu(std::string& ligne, const t_ligneLue& lue);

// The text with a to z upper-cased and every other byte kept: the one
// locale-free upper-casing of names, keys and keywords.
std::string majusculesAscii(std::string_view s);

// The first character that is not a space; a space when there is none.
char premierCaractereNonBlanc(std::string_view texte);

// The next token of a scene-description line: skips blanks and one leading
// "{", "[", ",", "(", ")", "#", ":", "/" or tab, then takes the text up to
// the first ";" or ",", a ")" closing no "(" of the token, or a tab.
// "f(x(1),2)" gives "f(x(1)" and leaves ",2)". Once a ";" is reached every
// call gives an empty token.
std::string extraireJeton(std::string& ligne);
std::string extraireJeton(t_ligneLue& ligne);

// The next word: skips blanks, one leading "{", "[", ",", "(", ")", "#",
// ":", tab or LF, and blanks again; the word ends before ";", ",", ")",
// tab, CR, LF, and a space when cutAtSpace is set.
std::string extraireMot(std::string& ligne, bool cutAtSpace);
std::string extraireMot(t_ligneLue& ligne, bool cutAtSpace);

// As extraireMot, but every leading separator is skipped and a space always
// ends the word.
std::string extraireMotApresSeparateurs(std::string& ligne);
std::string extraireMotApresSeparateurs(t_ligneLue& ligne);

// Skips blanks; the word is the text before the first "(" (the whole line
// when there is none); the line keeps the rest, "(" first.
std::string extraireMotAvantParenthese(std::string& ligne);
std::string extraireMotAvantParenthese(t_ligneLue& ligne);

// Skips blanks, then characters until a letter, a digit or "-" comes first
// (or one character is left), then extraireMot(ligne, true).
std::string extraireMotAlphanumerique(std::string& ligne);
std::string extraireMotAlphanumerique(t_ligneLue& ligne);

// When the line holds "(", drops what precedes the first one and gives
// true; otherwise leaves the line and gives false.
bool sauterParenthese(std::string& ligne);
bool sauterParenthese(t_ligneLue& ligne);

int compterParenthesesOuvrantes(std::string_view texte);

// The text before the first occurrence of sub; empty when sub does not
// occur (an empty sub never occurs).
std::string texteAvant(std::string_view sub, std::string_view texte);

// The text after the first character of the first occurrence of sub (after
// the separator, for a one-character sub); the whole text when sub does not
// occur.
std::string texteApres(std::string_view sub, std::string_view texte);

bool contientCaractere(char c, std::string_view texte);

// The text's last character is c; false for an empty text.
bool finitParCaractere(char c, std::string_view texte);

// Two successive extraireMot(copy, true) on a copy of the line both give a
// word.
bool contientDeuxMots(std::string_view ligne);

// The first number of the text: characters are taken off the front; digits,
// "." and "," (read as ".") make the number, anything else is skipped
// before it and ends it (and is removed too). "L=1,25m" gives 1.25 and
// leaves "". An empty number gives 0; a malformed one ("1.2.3") gives the
// value of its longest readable start; one beyond the range of float, 0.
float extraireNombre(std::string& texte);
float extraireNombre(t_ligneLue& texte);

// As extraireNombre, with "-" also taken as a number character.
float extraireNombreSigne(std::string& texte);
float extraireNombreSigne(t_ligneLue& texte);

// x and y from the next two words (extraireMot with cutAtSpace), each read
// by texteVersReelOuZero, times echelle, rounded to single once (a file's
// unit changed after the rounding would round twice, and a millimetre
// count past 2^24 lose its last digits).
t_vect2 lireVect2(std::string& ligne, double echelle = 1.0);
t_vect2 lireVect2(t_ligneLue& ligne, double echelle = 1.0);

// Every control character (NUL and line breaks among them), then every
// backslash, slash, colon, asterisk, question mark, double quote,
// less-than, greater-than and vertical bar replaced by `remplacement`, in
// that order.
std::string nettoyerNomFichier(std::string_view nom, std::string_view remplacement);

// One line of a text stream, ended by CR, LF or CR LF; the line comes back
// with its line end as it was in the stream ("\r\n", "\r", "\n" or none at
// the end of the stream): callers trim it. At the end of the stream it gives
// "" (test `in.peek() == EOF` to stop).
std::string lireLigneFichierTexte(std::istream& in);

// ---------------------------------------------------------------------------
// Values after "=". Each drops the line up to and including its first "="
// when it has one, then takes the value as the next word; the line keeps
// what follows the word.

// The word of extraireMotApresSeparateurs by texteVersReelOuZero; 0 when it
// does not read or does not fit a float.
float lireReelApresEgalOuZero(std::string& ligne);
float lireReelApresEgalOuZero(t_ligneLue& ligne);

// The same word by chaineVersReel; the default when it does not read or
// does not fit a float. "Width = 12.5 mm" gives 12.5 and leaves " mm".
float lireReelApresEgal(std::string& ligne, float defaut);
float lireReelApresEgal(t_ligneLue& ligne, float defaut);

// chaineVersBooleen of the word.
bool lireBooleenApresEgal(std::string& ligne);
bool lireBooleenApresEgal(t_ligneLue& ligne);

// The word as a decimal 32-bit integer; 0 when it does not read.
std::int32_t lireEntierApresEgal(std::string& ligne);
std::int32_t lireEntierApresEgal(t_ligneLue& ligne);

// The same; when the line held "=" and trimRest is set, the rest is trimmed
// at both ends first.
std::int32_t lireEntierApresEgalTrim(std::string& ligne, bool trimRest);
std::int32_t lireEntierApresEgalTrim(t_ligneLue& ligne, bool trimRest);

// The word of extraireMot(ligne, cutAtSpace) with a to z upper-cased.
std::string lireTexteMajApresEgal(std::string& ligne, bool cutAtSpace);
std::string lireTexteMajApresEgal(t_ligneLue& ligne, bool cutAtSpace);

// The whole rest, trimmed, with a to z upper-cased; the line becomes the
// untrimmed rest.
std::string lireResteMajApresEgal(std::string& ligne);
std::string lireResteMajApresEgal(t_ligneLue& ligne);

// ---------------------------------------------------------------------------
// Line parsers of the plotter-like cutting formats. Keywords are compared
// exactly, case included.

// Drops the blanks at the front of the line, then the characters before
// the first letter, "-" or number (".25" and "+.5" are numbers, as some
// runtimes print them), one character always left: where the words of a
// line of the point formats (UC, DKS, XY) start.
void sauterAuPremierMot(t_ligneLue& ligne);

// "<x> <y> acut" gives "acut" and point (x, y); "<pen> pendown" gives the
// pen text; "<any> penup" gives "penup"; anything else "". The point is set
// only for "acut", its numbers times echelle, rounded to single once. The
// caller's line is not changed.
std::string analyserLigneUC(const std::string& ligne, t_vect2& point, double echelle = 1.0);

// "<x> <y>" gives "acut" and the point when both numbers read, "" otherwise
// (the point then means nothing). The caller's line is not changed.
std::string analyserLigneXY(const std::string& ligne, t_vect2& point);
// The same with the numbers times echelle, rounded to single once: a
// unit change after the rounding would round twice.
std::string analyserLigneXY(const std::string& ligne, t_vect2& point, double echelle);

// analyserLigneXY on the caller's line, which keeps what follows.
std::string analyserLigneDKS(std::string& ligne, t_vect2& point);
std::string analyserLigneDKS(t_ligneLue& ligne, t_vect2& point);

// A line starting with a letter gives its first two characters upper-cased
// ("pu10,20;" gives "PU" and leaves "10,20;"); otherwise "", or "DB" when the
// line holds two words ("10 20"). Characters before the first letter or
// number (".25", "-.5") are dropped first, one always left.
std::string analyserLignePlt(std::string& ligne);
std::string analyserLignePlt(t_ligneLue& ligne);

// Appends the code point as UTF-8; a surrogate or a value past U+10FFFF
// becomes U+FFFD.
void ajouterUtf8(std::string& out, char32_t cp);

// Bytes left after the stream's current position, or -1 when the stream
// cannot tell (it cannot seek); the position is left where it was.
std::int64_t octetsRestants(std::istream& in);
