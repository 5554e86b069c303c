/*
 * Runs the text helpers over tables of inputs and expected results: date tags, length-prefixed
 * string lists, number, date and colour conversions, line scanners and plotter commands. The
 * stream tests build their length prefixes by hand, so the byte layout is checked apart from the
 * writer that produces it. Many scanners shorten the line they are given, so those tests check
 * both the value returned and the text left, and successive calls on one line depend on each
 * other. The process locale is the one shared state changed here, and a guard object restores it
 * when its test ends.
 */
#include "geometry/text/TextTools.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <limits>
#include <locale>
#include <sstream>

namespace {

// Gives the eight length bytes that precede a string list, lowest byte first: 18 becomes 0x12 and
// seven zero bytes. The cast to unsigned lets a negative length through as its two's complement,
// so -5 becomes 0xFB and seven 0xFF, which the bad-length test needs.
std::string octetsLongueur(std::int64_t n) {
  std::string r;
  for (int i = 0; i < 8; ++i) r.push_back(static_cast<char>((static_cast<std::uint64_t>(n) >> (8 * i)) & 0xFF));
  return r;
}

// Runs the body under a locale whose decimal separator is ",", then puts the
// previous locale back; skips when the machine lacks it.
class SousLocaleAllemande {
 public:
  // A null second argument only asks for the current C locale. Both old locales are captured in
  // the initialiser list, before the body changes anything.
  SousLocaleAllemande() : ancienC_(std::setlocale(LC_ALL, nullptr)), ancienCpp_(std::locale()) {
    actif_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    if (actif_) {
      try {
        // Throws when the C++ library does not know the name, even if the C call above succeeded.
        // The C locale is then already switched, but the object is fully built, so its destructor
        // still puts it back.
        std::locale::global(std::locale("de_DE.UTF-8"));
      } catch (const std::runtime_error&) {
        actif_ = false;
      }
    }
  }
  // The order matters: setting a named global C++ locale also sets the C locale, so the saved C
  // string is put back last and has the final word. This runs in the inactive case too.
  ~SousLocaleAllemande() {
    std::locale::global(ancienCpp_);
    std::setlocale(LC_ALL, ancienC_.c_str());
  }
  // True only when both the C and the C++ locale were switched; a test that goes on without asking
  // would prove nothing.
  bool actif() const { return actif_; }

 private:
  // An owned copy, because a later setlocale call may overwrite the buffer the returned pointer
  // refers to.
  std::string ancienC_;
  std::locale ancienCpp_;
  bool actif_ = false;
};

}  // namespace

// ---------------------------------------------------------------------------
// Date tags

TEST(DateVersionAnterieure, ComparesAsYearMonthDay) {
  // Tags are written day, month, year, so comparing them as plain text fails: "31122009" sorts
  // after "01012010", yet as 20091231 and 20100101 it is the earlier one. The six-digit "311299"
  // counts as 19991231.
  struct Cas { const char* a; const char* b; bool attendu; };
  const Cas cas[] = {
      {"31122009", "01012010", true},
      {"17092012", "17092012", false},   // equal tags are not earlier
      {"06052009", "07052009", true},
      {"07052009", "06052009", false},
      {"311299", "01012000", true},      // six digits are the 1900s
      {"01012000", "311299", false},
      {"30112001", "010102", false},     // "010102" is 1 January 1902
      {"", "010100", true},              // empty tag is older than any date
      {"01122011", "30012012", true},    // text order would say the opposite
  };
  for (const auto& c : cas) {
    EXPECT_EQ(dateVersionAnterieure(c.a, c.b), c.attendu) << c.a << " < " << c.b;
  }
}

// The comparison is strict, so a tag equal to the gate does not pass it. "170998" is 17 September
// 1998, and its short year must not make it look later than 2012.
TEST(DateVersionAnterieure, GateHoldsOnlyForLaterTags) {
  const std::string gate = "17092012";
  EXPECT_FALSE(dateVersionAnterieure(gate, t_chaine8::depuis("17092012").texte()));
  EXPECT_TRUE(dateVersionAnterieure(gate, t_chaine8::depuis("18092012").texte()));
  EXPECT_FALSE(dateVersionAnterieure(gate, t_chaine8::depuis("170998").texte()));
}

TEST(DateVersionAnterieure, NonDigitTagThrows) {
  // Each tag is tried on both sides, since either argument can be the bad one. The signed ones
  // matter because an ordinary integer parser would accept "+1709201" or "-10101" as numbers.
  for (const char* tag : {"17O92012", "1709 012", "+1709201", "abcdef", "-10101"}) {
    EXPECT_THROW(dateVersionAnterieure(tag, "01012000"), ErreurConversion) << tag;
    EXPECT_THROW(dateVersionAnterieure("01012000", tag), ErreurConversion) << tag;
  }
  try {
    dateVersionAnterieure("17x92012", "01012000");
    FAIL();
  } catch (const ErreurConversion& e) {
    // The message quotes the rearranged text, not the tag as given: "17x92012" splits into day
    // "17", month "x9" and year "2012", which joined year first give "2012x917".
    EXPECT_STREQ(e.what(), "'2012x917' is not a valid integer value");
  }
}

// ---------------------------------------------------------------------------
// String-list streams

TEST(StringListStream, LayoutOfTwoLines) {
  std::ostringstream out;
  ecrireStringListDansStream({"a", "b"}, out);
  // Each line is followed by CR LF, the last one included, so the length is 3 + 3 = 6. It counts
  // the data only, not its own eight bytes.
  EXPECT_EQ(out.str(), octetsLongueur(6) + "a\r\nb\r\n");
}

TEST(StringListStream, EmptyListIsEightZeroBytesAndReadsBackAsNoChange) {
  std::ostringstream out;
  ecrireStringListDansStream({}, out);
  EXPECT_EQ(out.str(), std::string(8, '\0'));

  // The text after the zero length belongs to the next field. A zero length leaves the list as it
  // was instead of emptying it, and the position of 8 shows that only the prefix was consumed.
  std::istringstream in(out.str() + "tail");
  std::vector<std::string> liste = {"kept"};
  lireStringListDepuisStream(liste, in);
  EXPECT_EQ(liste, std::vector<std::string>{"kept"});
  EXPECT_EQ(in.tellg(), 8);
}

TEST(StringListStream, RoundTripInWindows1252AndLeavesFollowingFields) {
  const std::vector<std::string> lignes = {"caf\xC3\xA9", "", "x=1.5", "\xE2\x82\xAC"};  // café, €
  std::ostringstream out;
  ecrireStringListDansStream(lignes, out);
  out << "NEXT";
  const std::string octets = out.str();
  EXPECT_NE(octets.find("caf\xE9\r\n"), std::string::npos);  // é as one byte
  EXPECT_EQ(octets.find("\xC3"), std::string::npos);
  // The length counts encoded bytes with their line ends: 4+2 for "café", 0+2 for the empty line,
  // 5+2 for "x=1.5" and 1+2 for the euro sign, 18 in all.
  EXPECT_EQ(octets.substr(0, 8), octetsLongueur(18));

  std::istringstream in(octets);
  std::vector<std::string> relu = {"old"};
  lireStringListDepuisStream(relu, in);
  EXPECT_EQ(relu, lignes);
  // Reading must stop exactly at byte 8 + 18 = 26, or the field that follows would lose its start
  // or gain list data.
  std::string suite;
  in >> suite;
  EXPECT_EQ(suite, "NEXT");
}

// Lines Windows-1252 cannot hold, or whose bytes there would begin like a
// byte-order mark, go in UTF-8 after its mark; all read back as they were.
TEST(StringListStream, TextBeyondWindows1252ReadsBackAsItWas) {
  const std::vector<std::vector<std::string>> cas = {
      {"\xE4\xB8\xAD", "caf\xC3\xA9"},                 // a CJK character
      {"\xC3\xAF\xC2\xBB\xC2\xBF", "x"},               // "ï»¿" first
      {"\xC3\xBF\xC3\xBEx"},                           // "ÿþx" first
  };
  for (const auto& lignes : cas) {
    std::ostringstream out;
    ecrireStringListDansStream(lignes, out);
    // The mark comes right after the eight length bytes and so is part of the counted data. The
    // second case needs it because "ï»¿" in Windows-1252 is EF BB BF, which a reader would take
    // for the mark and drop; "ÿþ" would likewise pass for the UTF-16 mark FF FE.
    EXPECT_EQ(out.str().substr(8, 3), "\xEF\xBB\xBF") << lignes[0];
    std::istringstream in(out.str());
    std::vector<std::string> relu;
    lireStringListDepuisStream(relu, in);
    EXPECT_EQ(relu, lignes);
  }
  // Text that fits Windows-1252 gets no mark: é becomes the single byte E9 and the euro sign 80.
  EXPECT_EQ(encoderTexte("caf\xC3\xA9 \xE2\x82\xAC"), "caf\xE9 \x80");
}

TEST(StringListStream, ReadingSplitsAtEveryLineEndAndHonoursByteOrderMarks) {
  struct Cas { std::string donnees; std::vector<std::string> attendu; };
  // CR, LF and CR LF each end one line. A last line without an end is kept, and a final line end
  // adds no empty line. The UTF-16 rows give their byte count because a plain literal would stop
  // at its first zero byte: 2 for the mark plus four 2-byte units makes 10. Literals are split
  // after some hex escapes so that a following "a" or "b" is not read as another hex digit.
  const Cas cas[] = {
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"\r\n\r\n", {"", ""}},
      {"\xEF\xBB\xBF" "caf\xC3\xA9\r\n", {"caf\xC3\xA9"}},                  // UTF-8 mark
      {std::string("\xFF\xFE" "a\0\xE9\0\r\0\n\0", 10), {"a\xC3\xA9"}},   // UTF-16 LE
      {std::string("\xFE\xFF\0a\0\xE9", 6), {"a\xC3\xA9"}},                // UTF-16 BE
      {"\xEF\xBB\xBF" "a\xFF" "b", {"a\xEF\xBF\xBD" "b"}},                  // bad UTF-8
  };
  for (const auto& c : cas) {
    // The prefix counts raw bytes, mark included, whatever the encoding of the data.
    std::istringstream in(octetsLongueur(static_cast<std::int64_t>(c.donnees.size())) + c.donnees);
    std::vector<std::string> liste;
    lireStringListDepuisStream(liste, in);
    EXPECT_EQ(liste, c.attendu);
  }
}

TEST(StringListStream, BadLengthsAreRefusedAndChangeNothing) {
  struct Cas { const char* nom; std::string octets; };
  // Each row fails at a different point: inside the prefix, in data shorter than announced, and on
  // lengths no stream can satisfy. The largest 64-bit value would overflow if it were added to the
  // current position, so it also exercises the bounds check.
  const Cas cas[] = {
      {"length cut short", "PRE" + std::string(5, '\0')},
      {"truncated data", "PRE" + octetsLongueur(10) + "abc"},
      {"huge length", "PRE" + octetsLongueur(std::numeric_limits<std::int64_t>::max()) + "abc"},
      {"negative length", "PRE" + octetsLongueur(-5) + "abcdefgh"},
  };
  for (const auto& c : cas) {
    std::istringstream in(c.octets);
    // Starting after "PRE" tells a return to the entry position from a rewind to the start of the
    // stream.
    in.seekg(3);
    std::vector<std::string> liste = {"kept"};
    EXPECT_THROW(lireStringListDepuisStream(liste, in), ErreurFlux) << c.nom;
    EXPECT_EQ(liste, std::vector<std::string>{"kept"}) << c.nom;
    // After a refusal the stream is usable again and back where it was, so the caller can still
    // read those bytes in another way.
    EXPECT_TRUE(in.good()) << c.nom;
    EXPECT_EQ(in.tellg(), 3) << c.nom;
  }
}

TEST(StringListStream, NonSeekableStreamIsReadInBoundedSteps) {
  // A stream buffer that cannot seek: the remaining size is unknown, so the
  // reader must stop at the real end instead of trusting the length.
  class SansPosition : public std::stringbuf {
   public:
    using std::stringbuf::stringbuf;

   protected:
    // Returning -1 is how a stream buffer reports that seeking failed, so tellg on a stream over
    // it gives -1 as well.
    pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override { return -1; }
    pos_type seekpos(pos_type, std::ios_base::openmode) override { return -1; }
  };
  // The prefix announces 2^40 bytes, one tebibyte, while three follow. Reserving the announced
  // size up front would fail or exhaust memory, so the short read has to be found as the data
  // comes in.
  SansPosition tronque(octetsLongueur(std::int64_t{1} << 40) + "abc");
  std::istream in(&tronque);
  std::vector<std::string> liste = {"kept"};
  EXPECT_THROW(lireStringListDepuisStream(liste, in), ErreurFlux);
  EXPECT_EQ(liste, std::vector<std::string>{"kept"});

  // The same kind of stream with a true length reads normally, which shows that the refusal above
  // comes from the missing data and not from the lack of seeking. The old "kept" entry is
  // replaced.
  SansPosition complet(octetsLongueur(3) + "a\r\n");
  std::istream in2(&complet);
  lireStringListDepuisStream(liste, in2);
  EXPECT_EQ(liste, std::vector<std::string>{"a"});
}

// ---------------------------------------------------------------------------
// Numbers, booleans and dates

TEST(FormatageReels, FixedNotation) {
  // The width is a minimum, filled with blanks on the left, and never cuts: 1234.5678 with 3
  // decimals in width 3 still gives all 8 characters, while 12.5 with 6 decimals takes 9 and gets
  // one blank in width 10.
  struct Cas { double x; int decimales; int largeur; const char* attendu; };
  const Cas cas[] = {
      {12.5, 6, 10, " 12.500000"},
      {0.0, 6, 10, "  0.000000"},
      {-3.14159, 2, 0, "-3.14"},
      {1234.5678, 3, 3, "1234.568"},
      {0.25, 1, 0, "0.3"},           // halves away from zero
      {-0.25, 1, 0, "-0.3"},
      {2.5, 0, 0, "3"},
      {2.675, 2, 0, "2.67"},         // 2.675 is stored just below the half
      {0.6, 0, 0, "1"},
      {0.05, 1, 0, "0.1"},
      {-0.004, 2, 0, "0.00"},        // no sign on a zero
      {999.96, 1, 0, "1000.0"},
      {1e20, 1, 0, "100000000000000000000.0"},
      {1e-7, 3, 0, "0.000"},
      {123.0, 0, 5, "  123"},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(formaterReelFixe(c.x, c.decimales, c.largeur), c.attendu) << c.x;
  }
  // Values that are not finite become words; the number of decimals plays no part, but the width
  // still applies, so three letters in width 5 get two blanks.
  EXPECT_EQ(formaterReelFixe(std::nan(""), 2, 5), "  NAN");
  EXPECT_EQ(formaterReelFixe(-INFINITY, 2), "-INF");
  EXPECT_THROW(formaterReelFixe(1.0, -1), std::invalid_argument);
}

TEST(FormatageReels, FixedWithSignificantDigits) {
  // Two limits act in turn. The value is rounded to the significant digits, then written with the
  // fixed decimals: 1234.56789 with 7 digits becomes 1234.568, and zeros fill it up to 7 decimals.
  // With 2.5 and one digit, the half goes up to 3, written "3.00".
  struct Cas { double x; int chiffres; int decimales; const char* attendu; };
  const Cas cas[] = {
      {0.5, 7, 7, "0.5000000"},
      {1.0 / 3.0, 7, 7, "0.3333333"},
      {1234.56789, 7, 7, "1234.5680000"},     // seven digits kept, the rest zeros
      {-98765.4321, 7, 7, "-98765.4300000"},
      {9999999.5, 7, 7, "10000000.0000000"},  // the carry adds a digit
      {12345678.0, 7, 7, "12345680.0000000"},
      {0.000123456789, 7, 7, "0.0001235"},    // the decimals cut before the digits do
      {-0.00000001, 7, 7, "0.0000000"},
      {2.5, 1, 2, "3.00"},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(formaterReelFixeSignificatif(c.x, c.chiffres, c.decimales), c.attendu) << c.x;
  }
  EXPECT_EQ(formaterReelFixeSignificatif(std::nan(""), 7, 7), "NAN");
  // At least one significant digit is required and the decimals may not be negative; both limits
  // are refused rather than clamped.
  EXPECT_THROW(formaterReelFixeSignificatif(1.0, 0, 7), std::invalid_argument);
  EXPECT_THROW(formaterReelFixeSignificatif(1.0, 7, -1), std::invalid_argument);
}

TEST(FormatageReels, GeneralFifteenDigits) {
  // Up to fifteen significant digits are written, without trailing zeros. Plain notation holds
  // from 0.0001 up to fifteen integer digits; 0.00001 and 1e15 lie just outside and switch to an
  // exponent. The 0.1f row shows the rounding error of the single once it is widened to double.
  struct Cas { double x; const char* attendu; };
  const Cas cas[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {1.0, "1"},
      {-2.5, "-2.5"},
      {100.0, "100"},
      {1200.75, "1200.75"},
      {0.0001, "0.0001"},
      {0.00001, "1E-5"},
      {-0.000015, "-1.5E-5"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E15"},
      {1.5e20, "1.5E20"},
      {1.0 / 3.0, "0.333333333333333"},
      {2.0 / 3.0, "0.666666666666667"},
      {static_cast<double>(0.1f), "0.100000001490116"},
  };
  for (const auto& c : cas) EXPECT_EQ(formaterReelGeneral(c.x), c.attendu) << c.x;
  EXPECT_EQ(formaterReelGeneral(std::nan("")), "NAN");
  EXPECT_EQ(formaterReelGeneral(INFINITY), "INF");
}

TEST(FormatageReels, DefaultScientificText) {
  // The text is always 23 characters here: a sign or blank, one digit, the point, 14 decimals,
  // "E", the exponent's sign and four exponent digits. The value 9.999999999999999 has sixteen
  // digits, so rounding to fifteen carries over and raises the exponent to 1.
  struct Cas { double x; const char* attendu; };
  const Cas cas[] = {
      {0.0, " 0.00000000000000E+0000"},
      {12.5, " 1.25000000000000E+0001"},
      {-0.001, "-1.00000000000000E-0003"},
      {1.0 / 3.0, " 3.33333333333333E-0001"},
      {9.999999999999999, " 1.00000000000000E+0001"},
      {1e300, " 1.00000000000000E+0300"},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(formaterReelScientifiqueDefaut(c.x), c.attendu) << c.x;
    EXPECT_EQ(formaterReelScientifiqueDefaut(c.x).size(), 23u);
  }
}

TEST(FormatageReels, DecimalsLoweredForLargeValues) {
  // The number of decimals asked for is an upper limit that shrinks as the value grows, by
  // magnitude and not by sign: of 8 asked, 0.5 keeps 8, 150.125 keeps 2 and -20000.6 keeps none.
  // With the flag set, the number asked for is used as it is.
  struct Cas { int n; bool garder; double x; const char* attendu; };
  const Cas cas[] = {
      {3, false, 1234.5678, "1234.6"},
      {3, true, 1234.5678, "1234.568"},
      {8, false, 0.5, "0.50000000"},
      {8, false, 150.125, "150.13"},
      {8, false, -20000.6, "-20001"},
      {1, false, 150.25, "150.3"},     // never raised
      {0, false, 50.5, "51"},
  };
  for (const auto& c : cas) EXPECT_EQ(formaterReelDecimales(c.n, c.garder, c.x), c.attendu) << c.x;
}

TEST(ConversionsReels, ReadingText) {
  // lit: chaineVersReel reads it; ouZero: what texteVersReelOuZero gives,
  // which takes no blank after the number.
  struct Cas { const char* texte; bool lit; double valeur; double ouZero; };
  // The rows where the last two columns differ from the plain reading are the point of the table:
  // " -2.5e3 " is read by chaineVersReel, but its trailing blank makes texteVersReelOuZero give 0,
  // while leading blanks suit both.
  const Cas cas[] = {
      {"12.5", true, 12.5, 12.5},
      {" -2.5e3 ", true, -2500.0, 0},
      {"  -2.5e3", true, -2500.0, -2500.0},
      {"+1", true, 1.0, 1.0},
      {".5", true, 0.5, 0.5},
      {"1.", true, 1.0, 1.0},
      {"1E-2", true, 0.01, 0.01},
      {"", false, 0, 0},
      {"1,5", false, 0, 0},
      {"12a", false, 0, 0},
      {"1 000", false, 0, 0},
      {"e5", false, 0, 0},
      {"1e", false, 0, 0},
      {"nan", false, 0, 0},
      {"inf", false, 0, 0},
      {"0x10", false, 0, 0},
      {"1e999", false, 0, 0},
      {"-", false, 0, 0},
  };
  for (const auto& c : cas) {
    // The start value 99 is neither outcome, so the call must set the code on success as well as
    // on failure. The fallback -7.0 matches no row, so getting it back proves that the caller's
    // default was used.
    int err = 99;
    const double v = chaineVersReel(c.texte, err, -7.0);
    EXPECT_EQ(err, c.lit ? 0 : -1) << c.texte;
    EXPECT_DOUBLE_EQ(v, c.lit ? c.valeur : -7.0) << c.texte;
    EXPECT_DOUBLE_EQ(texteVersReelOuZero(c.texte), c.ouZero) << c.texte;
  }
}

TEST(ConversionsReels, WritingSingles) {
  // Starts at a non-zero value to show that success resets the code to 0 and does not merely leave
  // it alone.
  int err = 5;
  std::string texte;
  reelVersChaineAvecErreur(err, texte, 0.1f);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(texte, "0.100000001490116");
  // A value that is not finite gives the text "-1" along with the error code -1, so the text is
  // never left holding the previous result.
  reelVersChaineAvecErreur(err, texte, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(err, -1);
  EXPECT_EQ(texte, "-1");
  EXPECT_EQ(reelVersChaine(INFINITY), "-1");
  EXPECT_EQ(reelVersChaine(1200.5f), "1200.5");
  EXPECT_EQ(reelVersChaine(-90.0f), "-90");
}

TEST(ConversionsReels, WrittenTextReadsBackToTheSameSingle) {
  // Nine significant digits are enough to tell any two singles apart, and the text carries up to
  // fifteen, so narrowing the double that was read gives back exactly the same value. That is why
  // the comparison has no tolerance.
  for (const float x : {0.1f, -1234.567f, 3.0e-7f, 1.0e20f, 0.0f, 1.0f / 3.0f}) {
    int err = 1;
    EXPECT_EQ(static_cast<float>(chaineVersReel(reelVersChaine(x), err, 0.0)), x) << x;
    EXPECT_EQ(err, 0);
  }
}

TEST(ConversionsTexte, IgnoreTheProcessLocale) {
  SousLocaleAllemande locale;
  // GTEST_SKIP returns from the test body, and the guard's destructor still restores both locales
  // on that path.
  if (!locale.actif()) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");  // the locale really is in force
  EXPECT_EQ(reelVersChaine(2.5f), "2.5");
  EXPECT_EQ(formaterReelFixe(1234.5, 2, 10), "   1234.50");
  EXPECT_EQ(formaterReelDecimales(3, true, 0.125), "0.125");
  EXPECT_EQ(formaterReelScientifiqueDefaut(-2.5), "-2.50000000000000E+0000");
  // German number formatting groups thousands with a point, so a stream using the global locale
  // would write "1.234.567".
  EXPECT_EQ(entierVersChaine(1234567), "1234567");
  int err = 1;
  EXPECT_DOUBLE_EQ(chaineVersReel("2.5", err, 0.0), 2.5);
  EXPECT_EQ(err, 0);
  // The comma stays refused even where it is the local decimal separator. By contrast,
  // extraireNombre below accepts it by its own rule, under any locale.
  chaineVersReel("2,5", err, 0.0);
  EXPECT_EQ(err, -1);
  EXPECT_EQ(dateVersChaine(chaineVersDate("05/03/2012")), "05/03/2012");
  std::string ligne = "L=1,25m";
  EXPECT_FLOAT_EQ(extraireNombre(ligne), 1.25f);
}

TEST(ConversionsTexte, IntegersAndBooleans) {
  // Written as a subtraction because the literal 2147483648 does not fit an int; the minus sign
  // would be applied only afterwards.
  EXPECT_EQ(entierVersChaine(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(booleenVersChaine(true), "1");
  EXPECT_EQ(booleenVersChaine(false), "0");
  struct Cas { const char* texte; bool attendu; };
  // Only a single "1" counts as true once the surrounding blanks, tabs and line ends are removed;
  // "01" and "true" do not.
  const Cas cas[] = {{" 1 ", true}, {"1", true}, {"\t1\r\n", true}, {"true", false},
                     {"01", false}, {"", false}, {"-1", false}, {"1 1", false}};
  for (const auto& c : cas) EXPECT_EQ(chaineVersBooleen(c.texte), c.attendu) << c.texte;
}

TEST(ConversionsTexte, Dates) {
  struct Cas { const char* texte; double jours; const char* ecrit; };
  // Dates are day counts from 30/12/1899, which is day 0; earlier dates are negative. The last two
  // rows are the ends of the range, years 1 and 9999. Day and month may have one digit when read
  // but are written with two.
  const Cas cas[] = {
      {"30/12/1899", 0, "30/12/1899"},
      {"31/12/1899", 1, "31/12/1899"},
      {"05/03/2012", 40973, "05/03/2012"},
      {"5/3/2012", 40973, "05/03/2012"},
      {" 29/02/2000 ", 36585, "29/02/2000"},
      {"01/01/0001", -693593, "01/01/0001"},
      {"31/12/9999", 2958465, "31/12/9999"},
  };
  for (const auto& c : cas) {
    EXPECT_DOUBLE_EQ(chaineVersDate(c.texte), c.jours) << c.texte;
    // The fraction holds the time of day and moves away from zero on both sides, so -693593.75 is
    // still day -693593. Dropping it must truncate: rounding down would give -693594, the day
    // before the first valid date.
    const double avecHeure = c.jours + (c.jours < 0 ? -0.75 : 0.75);  // time of day ignored
    EXPECT_EQ(dateVersChaine(avecHeure), c.ecrit) << c.texte;
  }
  // Covers days that do not exist, such as 29 February in 2001, as well as wrong shapes: other
  // separators, a two-digit year, a three-digit day and text after the year.
  for (const char* mauvais : {"", "29/02/2001", "32/01/2012", "05-03-2012", "05/03/12", "05/13/2012",
                              "05/03/2012x", "a/b/c", "00/01/2012", "005/03/2012"}) {
    EXPECT_THROW(chaineVersDate(mauvais), ErreurConversion) << mauvais;
  }
  try {
    chaineVersDate("31/02/2012");
    FAIL();
  } catch (const ErreurConversion& e) {
    EXPECT_STREQ(e.what(), "'31/02/2012' is not a valid date");
  }
  EXPECT_THROW(dateVersChaine(std::nan("")), ErreurConversion);
  // Day 3000000 lies past 2958465, which is 31/12/9999.
  EXPECT_THROW(dateVersChaine(3e6), ErreurConversion);
}

TEST(ConversionsTexte, ColoursPackRedLow) {
  // Red is the lowest byte and blue the third: 0x00123456 splits into red 0x56, green 0x34 and
  // blue 0x12.
  const t_coulRGB rgb = couleurVersRGB(0x00123456);
  EXPECT_EQ(rgb, creerCoulRGB(0x56, 0x34, 0x12));
  EXPECT_EQ(RGBVersCouleur(rgb), 0x00123456);
  EXPECT_EQ(couleurVersRGB(static_cast<TColor>(0xFF0000FF)), creerCoulRGB(0xFF, 0, 0));  // high byte dropped
  EXPECT_EQ(RGBVersCouleur(creerCoulRGB(255, 255, 255)), 0x00FFFFFF);
}

// ---------------------------------------------------------------------------
// Scanning lines

TEST(Scanner, TokensOfSceneLines) {
  // Separators in front are skipped, while the one that ends the token stays at the head of the
  // line for the next call to skip.
  std::string ligne = "  (abc, def)";
  EXPECT_EQ(extraireJeton(ligne), "abc");
  EXPECT_EQ(ligne, ", def)");
  EXPECT_EQ(extraireJeton(ligne), "def");
  EXPECT_EQ(ligne, ")");

  // A ")" ends "def" above, but here it closes a parenthesis opened inside the token and belongs
  // to it, so the cut comes at the comma.
  ligne = "f(x(1),2)";
  EXPECT_EQ(extraireJeton(ligne), "f(x(1)");
  EXPECT_EQ(ligne, ",2)");

  ligne = "/ two words\tnext";
  EXPECT_EQ(extraireJeton(ligne), "two words");
  EXPECT_EQ(ligne, "\tnext");

  // The ";" ends a token but is not skipped at the front. Further calls return an empty token and
  // leave ";b" in place, so a loop must stop on an empty token and not wait for an empty line.
  ligne = "a;b";
  EXPECT_EQ(extraireJeton(ligne), "a");
  EXPECT_EQ(extraireJeton(ligne), "");
  EXPECT_EQ(extraireJeton(ligne), "");
  EXPECT_EQ(ligne, ";b");
}

TEST(Scanner, Words) {
  struct Cas { const char* ligne; bool couper; const char* mot; const char* reste; };
  // The flag decides whether a blank ends the word: "12 34" stays whole without it and gives "12"
  // with it. Whatever ended the word remains in the line.
  const Cas cas[] = {
      {"  12 34;", false, "12 34", ";"},
      {"  12 34;", true, "12", " 34;"},
      {"(x, y)", true, "x", ", y)"},
      {"((x", true, "(x", ""},          // only one separator dropped
      {"\tname\r\n", true, "name", "\r\n"},
      {";b", true, "", ";b"},
      {"", true, "", ""},
  };
  for (const auto& c : cas) {
    std::string ligne = c.ligne;
    EXPECT_EQ(extraireMot(ligne, c.couper), c.mot) << c.ligne;
    EXPECT_EQ(ligne, c.reste) << c.ligne;
  }

  std::string ligne = " ((: {x y";
  EXPECT_EQ(extraireMotApresSeparateurs(ligne), "{x");  // the space stops the run of separators
  ligne = "((:{x y";
  EXPECT_EQ(extraireMotApresSeparateurs(ligne), "x");
  EXPECT_EQ(ligne, " y");

  // The parenthesis is left in the line so that the arguments can be scanned next. Without one,
  // the whole text is taken and the line ends up empty.
  ligne = "  name(1, 2)";
  EXPECT_EQ(extraireMotAvantParenthese(ligne), "name");
  EXPECT_EQ(ligne, "(1, 2)");
  ligne = " plain";
  EXPECT_EQ(extraireMotAvantParenthese(ligne), "plain");
  EXPECT_EQ(ligne, "");

  ligne = "  **-12 rest";
  EXPECT_EQ(extraireMotAlphanumerique(ligne), "-12");
  EXPECT_EQ(ligne, " rest");
  ligne = "**\xC3\xA9";  // é is no letter; it is kept whole as the last character
  EXPECT_EQ(extraireMotAlphanumerique(ligne), "\xC3\xA9");

  // It is a blank between words that counts: ";" does not separate them, and blanks around a
  // single word make no second one.
  EXPECT_TRUE(contientDeuxMots("10 20"));
  EXPECT_FALSE(contientDeuxMots("10;20"));
  EXPECT_FALSE(contientDeuxMots("  10  "));
}

TEST(Scanner, SmallTextHelpers) {
  // A blank also stands for "nothing found", so empty and all-blank lines give the same answer.
  EXPECT_EQ(premierCaractereNonBlanc("   [x"), '[');
  EXPECT_EQ(premierCaractereNonBlanc("   "), ' ');
  EXPECT_EQ(premierCaractereNonBlanc(""), ' ');

  std::string ligne = "abc(d(e";
  EXPECT_TRUE(sauterParenthese(ligne));
  EXPECT_EQ(ligne, "(d(e");
  ligne = "abc";
  EXPECT_FALSE(sauterParenthese(ligne));
  EXPECT_EQ(ligne, "abc");
  EXPECT_EQ(compterParenthesesOuvrantes("f(a(b)(c"), 3);

  // The two functions cut at the first occurrence and differ when there is none: texteAvant gives
  // an empty text, texteApres the whole one. The "é" case checks that the full separator is
  // skipped, which takes two bytes.
  EXPECT_EQ(texteAvant("=", "key=value=x"), "key");
  EXPECT_EQ(texteAvant("=", "novalue"), "");
  EXPECT_EQ(texteApres("=", "key=value=x"), "value=x");
  EXPECT_EQ(texteApres("=", "novalue"), "novalue");
  EXPECT_EQ(texteApres("\xC3\xA9", "a\xC3\xA9z"), "z");
  EXPECT_EQ(texteApres("", "abc"), "abc");

  EXPECT_TRUE(contientCaractere(';', "a;b"));
  EXPECT_FALSE(contientCaractere(';', "ab"));
  EXPECT_TRUE(finitParCaractere(']', "[x]"));
  EXPECT_FALSE(finitParCaractere(']', ""));

  EXPECT_EQ(nettoyerNomFichier("a/b:c?", "_"), "a_b_c_");
  EXPECT_EQ(nettoyerNomFichier("\\/:*?\"<>|ok", "-"), "---------ok");
  EXPECT_EQ(nettoyerNomFichier("a:b", "::"), "a::b");  // replacement not replaced again
  EXPECT_EQ(nettoyerNomFichier("a:b", ""), "ab");
}

TEST(Scanner, Numbers) {
  struct Cas { const char* texte; bool signe; float valeur; const char* reste; };
  // Text before the number is dropped, and the character that ends it is consumed too, so the "m"
  // after 1,25 disappears. A second point ends the value but not the run: "1.2.3 x" gives 1.2 and
  // leaves "x". With no number the whole line is used up and the result is 0.
  const Cas cas[] = {
      {"L=1,25m", false, 1.25f, ""},
      {"x 12.5 y 3", false, 12.5f, "y 3"},
      {"a-3.5b", false, 3.5f, ""},
      {"a-3.5b", true, -3.5f, ""},
      {"no number", false, 0.0f, ""},
      {"1.2.3 x", false, 1.2f, "x"},
      {"12", false, 12.0f, ""},
  };
  for (const auto& c : cas) {
    std::string texte = c.texte;
    const float v = c.signe ? extraireNombreSigne(texte) : extraireNombre(texte);
    EXPECT_FLOAT_EQ(v, c.valeur) << c.texte;
    EXPECT_EQ(texte, c.reste) << c.texte;
  }
  std::string enorme = "1" + std::string(60, '0');
  EXPECT_EQ(extraireNombre(enorme), 0.0f);  // beyond float

  std::string ligne = "(1.5, -2)";
  const t_vect2 v = lireVect2(ligne);
  EXPECT_FLOAT_EQ(v.x, 1.5f);
  EXPECT_FLOAT_EQ(v.y, -2.0f);
  EXPECT_EQ(ligne, ")");
  // A coordinate that cannot be read becomes 0 and scanning goes on, so "abc" gives x and 4 still
  // lands in y.
  ligne = "abc 4";
  EXPECT_EQ(lireVect2(ligne), creerVect2(0.0f, 4.0f));
}

TEST(Scanner, LineReaderAcceptsEveryLineEnd) {
  struct Cas { std::string contenu; std::vector<std::string> lignes; };
  // Lines come back with their own ending attached. After a CR the reader must look at the next
  // character: an LF belongs to the same ending, anything else starts the next line, as in
  // "mixed\rcr\n".
  const Cas cas[] = {
      {"ab\r\ncd\r\n", {"ab\r\n", "cd\r\n"}},
      {"a\nb\n", {"a\n", "b\n"}},                      // one-character lines survive
      {"a\rb\r", {"a\r", "b\r"}},
      {"\r\n\r\nx", {"\r\n", "\r\n", "x"}},          // empty lines survive
      {"\n\nlast", {"\n", "\n", "last"}},
      {"mixed\rcr\nlf\r\n", {"mixed\r", "cr\n", "lf\r\n"}},
  };
  for (const auto& c : cas) {
    std::istringstream in(c.contenu);
    std::vector<std::string> lues;
    // The limit of ten turns a reader that stops advancing into a failed comparison instead of an
    // endless loop.
    while (in.peek() != std::char_traits<char>::eof() && lues.size() < 10) {
      lues.push_back(lireLigneFichierTexte(in));
    }
    EXPECT_EQ(lues, c.lignes);
  }
  std::istringstream vide("");
  EXPECT_EQ(lireLigneFichierTexte(vide), "");
}

// ---------------------------------------------------------------------------
// Values after "="

// The scanners read a t_ligneLue as they read a std::string line, whatever
// the order of the calls, and its remembered "=" and "(" follow the cuts.
TEST(Scanner, LineReadFromItsFrontReadsAsTheStringForm) {
  using Op = std::function<std::string(std::string&, t_ligneLue&)>;
  // Builds one operation that applies the same generic lambda to both forms of the line. Equal
  // results are returned as they are; different ones are joined by " <> ", which the loop below
  // looks for.
  const auto deux = [](auto&& f) -> Op {
    return [f](std::string& s, t_ligneLue& l) {
      const std::string a = f(s);
      const std::string b = f(l);
      return a == b ? a : a + " <> " + b;
    };
  };
  const Op ops[] = {
      deux([](auto& l) { return extraireJeton(l); }),
      deux([](auto& l) { return extraireMot(l, true); }),
      deux([](auto& l) { return extraireMot(l, false); }),
      deux([](auto& l) { return extraireMotApresSeparateurs(l); }),
      deux([](auto& l) { return extraireMotAvantParenthese(l); }),
      deux([](auto& l) { return extraireMotAlphanumerique(l); }),
      deux([](auto& l) { return std::to_string(sauterParenthese(l)); }),
      deux([](auto& l) { return std::to_string(extraireNombreSigne(l)); }),
      deux([](auto& l) { return std::to_string(lireReelApresEgal(l, -1.0f)); }),
      deux([](auto& l) { return std::to_string(lireEntierApresEgalTrim(l, true)); }),
      deux([](auto& l) { return lireTexteMajApresEgal(l, true); }),
      deux([](auto& l) { return lireResteMajApresEgal(l); }),
      deux([](auto& l) { return analyserLignePlt(l); }),
  };
  const char* const lignes[] = {
      "(a=1, b= 2.5) (x=3; y)\t z=((4 5 , 6=7 ",
      " PU10,20;PD 30 40;(q=-1)(r=2)(s)",
      "nom= Mast top = 3 (f(x(1),2)) ;; end",
      ",,, ((((( = = = ))))) 1 2 3",
  };
  for (const char* texte : lignes) {
    for (std::size_t graine = 0; graine < 40; ++graine) {
      std::string chaine = texte;
      t_ligneLue lue(texte);
      for (std::size_t k = 0; k < 12; ++k) {
        // The 13 operations are picked by a fixed rule, so a failure can be repeated. The seed
        // sets the start and a stride of 1 to 5; as 13 is prime, the twelve steps use twelve
        // different operations. Seed 3 starts at 21 % 13 = 8 with stride 4 and goes on with 12,
        // then 3.
        const Op& op = ops[(graine * 7 + k * (graine % 5 + 1)) % std::size(ops)];
        const std::string r = op(chaine, lue);
        ASSERT_EQ(r.find(" <> "), std::string::npos) << texte << " step " << k << ": " << r;
        // Fatal on purpose: once the two forms hold different text, the later steps would only
        // repeat the first difference.
        ASSERT_EQ(lue.reste(), chaine) << texte << " step " << k;
      }
    }
  }

  t_ligneLue l("a=1 (b) c=2");
  // Searching before the cuts fills in the remembered positions, which the following calls must
  // then correct. couperFin takes the length to keep, so 3 leaves "a=1" and removes "(" at 4;
  // avancer then drops "a=" and with it the only "=" left.
  EXPECT_EQ(l.chercher('('), 4u);
  l.couperFin(3);
  EXPECT_EQ(l.chercher('('), std::string_view::npos);
  EXPECT_EQ(l.chercher('='), 1u);
  l.avancer(2);
  EXPECT_EQ(l.chercher('='), std::string_view::npos);
  EXPECT_EQ(l.reste(), "1");
  std::string chaine = "xyz";
  t_ligneLue m(chaine);
  m.avancer(1);
  m.couperFin(1);
  // Writes back into the string only what the reader has not consumed: advancing by 1 leaves "yz",
  // and keeping one character leaves "y".
  garderNonLu(chaine, m);
  EXPECT_EQ(chaine, "y");
}

TEST(ValeursApresEgal, Reals) {
  std::string ligne = "Width = 12.5 mm";
  EXPECT_FLOAT_EQ(lireReelApresEgal(ligne, -1.0f), 12.5f);
  EXPECT_EQ(ligne, " mm");
  // Text that is not a number gives the caller's default, here -1, as does a number too large for
  // a single.
  ligne = "Width = abc";
  EXPECT_FLOAT_EQ(lireReelApresEgal(ligne, -1.0f), -1.0f);
  ligne = "w=1e300";
  EXPECT_FLOAT_EQ(lireReelApresEgal(ligne, -1.0f), -1.0f);  // no float holds it
  // Opening parentheses before the value are skipped, and the separator after it stays in the
  // line.
  ligne = "w=((-0.25;rest";
  EXPECT_FLOAT_EQ(lireReelApresEgalOuZero(ligne), -0.25f);
  EXPECT_EQ(ligne, ";rest");
  ligne = "w=x";
  EXPECT_FLOAT_EQ(lireReelApresEgalOuZero(ligne), 0.0f);
  ligne = " 7";  // no "=": the value is read from the start
  EXPECT_FLOAT_EQ(lireReelApresEgalOuZero(ligne), 7.0f);
}

TEST(ValeursApresEgal, IntegersBooleansAndTexts) {
  struct Cas { const char* ligne; std::int32_t valeur; };
  // Text that is not wholly an integer gives 0: "4.5" is not shortened to 4, and 99999999999 does
  // not fit 32 bits. A result of 0 can therefore also mean an unreadable value.
  const Cas cas[] = {{"n=42", 42}, {"n= -7,x", -7}, {"n=+3", 3}, {"n=4.5", 0},
                     {"n=abc", 0}, {"n=99999999999", 0}, {"n=", 0}};
  for (const auto& c : cas) {
    std::string ligne = c.ligne;
    EXPECT_EQ(lireEntierApresEgal(ligne), c.valeur) << c.ligne;
  }
  std::string ligne = "n=\t 12 \t";
  EXPECT_EQ(lireEntierApresEgalTrim(ligne, true), 12);
  ligne = "n=\t 12 \t";
  EXPECT_EQ(lireEntierApresEgalTrim(ligne, false), 12);  // the tab is a separator anyway

  ligne = "visible= 1 ";
  EXPECT_TRUE(lireBooleenApresEgal(ligne));
  ligne = "visible=0";
  EXPECT_FALSE(lireBooleenApresEgal(ligne));

  // With the flag set, one word is taken and the rest stays in the line; without it, as in the
  // next case, blanks are part of the text. Upper-casing leaves the two bytes of "é" unchanged.
  ligne = "code= Intersections rest";
  EXPECT_EQ(lireTexteMajApresEgal(ligne, true), "INTERSECTIONS");
  EXPECT_EQ(ligne, " rest");
  ligne = "nom=caf\xC3\xA9 x";
  EXPECT_EQ(lireTexteMajApresEgal(ligne, false), "CAF\xC3\xA9 X");

  // Only the returned text is trimmed. The line loses the part up to "=" but keeps its blanks and
  // line end.
  ligne = "nom=  Mast top \r\n";
  EXPECT_EQ(lireResteMajApresEgal(ligne), "MAST TOP");
  EXPECT_EQ(ligne, "  Mast top \r\n");
}

// ---------------------------------------------------------------------------
// Plotter-like cutting formats

TEST(LignesTraceur, UcCommands) {
  struct Cas { const char* ligne; const char* commande; bool aPoint; t_vect2 point; };
  // A pen-down line is reported as "2" and a pen-up line as "penup"; the number before "penup" is
  // not returned.
  const Cas cas[] = {
      {"2 pendown", "2", false, {}},
      {"  ; 0 penup", "penup", false, {}},
      {"10.5 20 acut", "acut", true, {10.5f, 20.0f}},
      {"-3 -4.25 acut", "acut", true, {-3.0f, -4.25f}},
      {".25 .5 acut", "acut", true, {0.25f, 0.5f}},  // printed without the leading zero
      {" ;+.5 -.5 acut", "acut", true, {0.5f, -0.5f}},
      {"10 20 ACUT", "", false, {}},        // keywords are case-sensitive
      {"", "", false, {}},
  };
  for (const auto& c : cas) {
    // The start value appears in no row, so a line without coordinates is seen to leave the
    // caller's point untouched.
    t_vect2 point = creerVect2(99, 99);
    EXPECT_EQ(analyserLigneUC(c.ligne, point), c.commande) << c.ligne;
    EXPECT_EQ(point, c.aPoint ? c.point : creerVect2(99, 99)) << c.ligne;
  }
}

// Millimetre counts past 2^24 into metres: scaled before the rounding to
// single, they keep their last digits (a float of the count first gives
// 130000.492 for 130000500).
TEST(LignesTraceur, CountsScaledBeforeTheRoundingToSingle) {
  t_vect2 point;
  EXPECT_EQ(analyserLigneUC("130000500 -990000125 acut", point, 1e-3), "acut");
  // Both coordinates are exact in single precision, whose step near 990000 is 0.0625, so the
  // expected values add no rounding of their own.
  EXPECT_EQ(point, creerVect2(130000.5f, -990000.125f));
  std::string ligne = "130000500,990000125;";
  EXPECT_EQ(lireVect2(ligne, 1e-3), creerVect2(130000.5f, 990000.125f));
  EXPECT_EQ(ligne, ";");
}

TEST(LignesTraceur, XyAndDksCommands) {
  t_vect2 point;
  EXPECT_EQ(analyserLigneXY("  *12.5 -3", point), "acut");
  EXPECT_EQ(point, creerVect2(12.5f, -3.0f));
  // Two numbers are needed; with only one the line gives no command.
  EXPECT_EQ(analyserLigneXY("12.5 x", point), "");
  EXPECT_EQ(analyserLigneXY(" .25 -.5", point), "acut");
  EXPECT_EQ(point, creerVect2(0.25f, -0.5f));
  EXPECT_EQ(analyserLigneXY("*+.5 .5", point), "acut");
  EXPECT_EQ(point, creerVect2(0.5f, 0.5f));
  EXPECT_EQ(analyserLigneXY("", point), "");

  // Several points can share a line: each call takes two numbers and leaves the rest, so calling
  // again on the same string gives the next point.
  std::string ligne = "1 2 3 4";
  EXPECT_EQ(analyserLigneDKS(ligne, point), "acut");
  EXPECT_EQ(point, creerVect2(1, 2));
  EXPECT_EQ(ligne, " 3 4");
  EXPECT_EQ(analyserLigneDKS(ligne, point), "acut");
  EXPECT_EQ(point, creerVect2(3, 4));
  ligne = ".25 .5 .75 1";
  EXPECT_EQ(analyserLigneDKS(ligne, point), "acut");
  EXPECT_EQ(point, creerVect2(0.25f, 0.5f));
  EXPECT_EQ(analyserLigneDKS(ligne, point), "acut");
  EXPECT_EQ(point, creerVect2(0.75f, 1));
}

TEST(LignesTraceur, PltCommands) {
  struct Cas { const char* ligne; const char* commande; const char* reste; };
  // Letters at the start give the command in upper case, with or without parameters after it. A
  // line starting with a number is given "DB" when a second number follows, and its numbers all
  // stay in the line; "10" alone gives no command. Stray characters in front are dropped, so "..5
  // 1" loses one point and "-PU1,2" its sign.
  const Cas cas[] = {
      {"pu10,20;", "PU", "10,20;"},
      {"  ;PD5 5", "PD", "5 5"},
      {"10 20", "DB", "10 20"},
      {"10", "", "10"},
      {"-5 6", "DB", "-5 6"},  // a sign or a point before a number is kept
      {",.25,.5;", "DB", ".25,.5;"},
      {"+.5 1", "DB", "+.5 1"},
      {"..5 1", "DB", ".5 1"},
      {"-PU1,2", "PU", "1,2"},
      {"", "", ""},
      {"p", "P", ""},
  };
  for (const auto& c : cas) {
    std::string ligne = c.ligne;
    EXPECT_EQ(analyserLignePlt(ligne), c.commande) << c.ligne;
    EXPECT_EQ(ligne, c.reste) << c.ligne;
  }
}
