/*
 * Checks how measures move between an internal unit, a display unit and text, and how units map to
 * identifiers and abbreviations. The measure kind steers each conversion: lengths scale linearly,
 * areas by the square of the factor, and plain numbers only by the percent ratio. Writing converts
 * first and then formats; reading parses first and then converts back, giving a caller's default
 * and a position when it fails. Most tests run a table of cases through one function, and the last
 * two exercise the lists of enumeration values.
 */
#include "geometry/text/UnitConversionUnite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>

namespace {

// One foot and one inch in metres, with the 25.399 mm inch.
constexpr double kPied = 25.399 / 1000 * 12;
constexpr double kPouce = 25.399 / 1000;

}  // namespace

// ---------------------------------------------------------------------------
// Identifiers and abbreviations

TEST(UnitConversionUnite, IdentifiersRoundTripInStoredOrder) {
  // The index in this table is the numeric code of the unit, so the order of the enumeration is
  // pinned along with the names. The empty entry at 5 belongs to TU_NOUNIT.
  const char* attendus[] = {"TU_MM",      "TU_M",       "TU_INCH",          "TU_FOOT",          "TU_YARD",
                            "",           "TU_RADIAN",  "TU_DEGRE",         "TU_FOOT_IMPERIAL", "TU_INCH_IMPERIAL",
                            "TU_PERCENT", "TU_KNOT",    "TU_KMH",           "TU_MS"};
  for (int code = 0; code < 14; ++code) {
    const auto u = static_cast<t_Unite>(code);
    SCOPED_TRACE(code);
    EXPECT_EQ(uniteVersIdentifiant(u), attendus[code]);
    // An empty text is not accepted as an identifier, so this unit has no way back.
    if (u == TU_NOUNIT) continue;
    // Starts at a unit that is never expected below, so a call that returns true without writing
    // its output still fails.
    t_Unite lu = TU_NOUNIT;
    EXPECT_TRUE(identifiantVersUnite(attendus[code], lu));
    EXPECT_EQ(lu, u);
  }
  // 14 is the first code past the table. Codes out of range give an empty text rather than an
  // error.
  EXPECT_EQ(uniteVersIdentifiant(static_cast<t_Unite>(14)), "");
  EXPECT_EQ(uniteVersIdentifiant(static_cast<t_Unite>(255)), "");
}

// Matching is exact: a change of case, a space on either side or a display abbreviation is
// refused. TU_NOUNIT is refused too, although it names an enumerator. TU_KNOT is a sentinel that
// shows the output was not written.
TEST(UnitConversionUnite, UnknownIdentifierLeavesTheUnitUntouched) {
  for (const char* texte : {"tu_mm", "", " TU_MM", "TU_MM ", "TU_NOUNIT", "mm"}) {
    t_Unite u = TU_KNOT;
    EXPECT_FALSE(identifiantVersUnite(texte, u)) << texte;
    EXPECT_EQ(u, TU_KNOT);
  }
}

TEST(UnitConversionUnite, InternalUnitOfEachMeasureKind) {
  EXPECT_EQ(uniteInterneTypeMesure(TM_SANSUNITE), TU_NOUNIT);
  EXPECT_EQ(uniteInterneTypeMesure(TM_LONGUEUR), TU_M);
  // The unit of an area names the side of the square, so TU_M here stands for square metres.
  EXPECT_EQ(uniteInterneTypeMesure(TM_SURFACE), TU_M);
  EXPECT_EQ(uniteInterneTypeMesure(TM_ANGLE), TU_RADIAN);
  EXPECT_EQ(uniteInterneTypeMesure(TM_SPEED), TU_MS);
  EXPECT_EQ(uniteInterneTypeMesure(TM_TEXT), TU_NOUNIT);
}

TEST(UnitConversionUnite, Abbreviations) {
  struct Cas {
    t_Unite unite;
    t_TypeMesure type;
    const char* attendu;
  };
  // The kind can override the unit. An area in TU_MM is labelled in square metres, matching the
  // conversion, which treats mm as m for areas. Without a unit an area still shows the bare square
  // sign, and a code outside the enumeration gives an empty text.
  const Cas cas[] = {
      {TU_MM, TM_LONGUEUR, "mm"},       {TU_M, TM_LONGUEUR, "m"},          {TU_INCH, TM_LONGUEUR, "inch"},
      {TU_FOOT, TM_LONGUEUR, "ft"},     {TU_YARD, TM_LONGUEUR, "yd"},      {TU_NOUNIT, TM_LONGUEUR, ""},
      {TU_RADIAN, TM_ANGLE, "rd"},      {TU_DEGRE, TM_ANGLE, "°"},         {TU_FOOT_IMPERIAL, TM_LONGUEUR, "ft"},
      {TU_INCH_IMPERIAL, TM_LONGUEUR, "inch"}, {TU_PERCENT, TM_LONGUEUR, "%"}, {TU_KNOT, TM_SPEED, "knt"},
      {TU_KMH, TM_SPEED, "km/h"},       {TU_MS, TM_SPEED, "m/s"},
      // Areas are never in mm² and carry the square sign.
      {TU_MM, TM_SURFACE, "m²"},        {TU_FOOT, TM_SURFACE, "ft²"},      {TU_NOUNIT, TM_SURFACE, "²"},
      // Plain numbers show only the percent sign.
      {TU_PERCENT, TM_SANSUNITE, "%"},  {TU_NOUNIT, TM_SANSUNITE, ""},     {TU_MM, TM_SANSUNITE, ""},
      {TU_MM, TM_TEXT, "mm"},           {static_cast<t_Unite>(20), TM_LONGUEUR, ""},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(abreviationUnite(c.unite, c.type), c.attendu)
        << "unit " << int(c.unite) << " kind " << int(c.type);
  }
}

// ---------------------------------------------------------------------------
// Conversions

TEST(UnitConversionUnite, ConversionsToDisplayAndBack) {
  struct Cas {
    t_Unite interne;
    t_Unite affichage;
    t_TypeMesure type;
    float valeur;
    double attendu;
  };
  // Each row is checked in both directions, so its factor must be undone exactly by the reverse
  // call. For 2 square metres in feet the expected value is 2 / 0.304788², about 21.53. Where no
  // factor applies, the value passes through unchanged both ways.
  const Cas cas[] = {
      {TU_INCH, TU_MM, TM_LONGUEUR, 1.0f, 25.399},  // not 25.4
      {TU_M, TU_FOOT, TM_LONGUEUR, 1.0f, 1000 / 25.399 / 12},
      {TU_M, TU_FOOT_IMPERIAL, TM_LONGUEUR, 1.0f, 1000 / 25.399 / 12},
      {TU_M, TU_INCH_IMPERIAL, TM_LONGUEUR, 1.0f, 1000 / 25.399},
      {TU_M, TU_YARD, TM_LONGUEUR, 1.0f, 1000 / 25.399 / 36},
      {TU_MM, TU_M, TM_LONGUEUR, 2000.0f, 2.0},
      {TU_RADIAN, TU_DEGRE, TM_ANGLE, static_cast<float>(std::numbers::pi), 180.0},
      {TU_KNOT, TU_MS, TM_SPEED, 10.0f, 10 * 1.852 * 1000 / 3600},
      {TU_MS, TU_KMH, TM_SPEED, 10.0f, 36.0},
      // Areas: mm counts as m; feet convert as a square; the sign stays.
      {TU_M, TU_MM, TM_SURFACE, 2.0f, 2.0},
      {TU_M, TU_FOOT, TM_SURFACE, 2.0f, 2 / (kPied * kPied)},
      {TU_M, TU_FOOT, TM_SURFACE, -2.0f, -2 / (kPied * kPied)},
      // Ratios.
      {TU_NOUNIT, TU_PERCENT, TM_SANSUNITE, 0.25f, 25.0},
      {TU_NOUNIT, TU_NOUNIT, TM_SANSUNITE, 0.25f, 0.25},
      {TU_NOUNIT, TU_PERCENT, TM_TEXT, 0.25f, 25.0},
      // Plain numbers are never converted, whatever the units.
      {TU_M, TU_MM, TM_SANSUNITE, 1.5f, 1.5},
      {TU_M, TU_PERCENT, TM_SANSUNITE, 1.5f, 1.5},
      // Display units without a factor show the value as it is.
      {TU_M, TU_PERCENT, TM_LONGUEUR, 2.5f, 2.5},
      {TU_M, TU_NOUNIT, TM_SURFACE, 2.0f, 2.0},
      {TU_M, static_cast<t_Unite>(14), TM_LONGUEUR, 2.5f, 2.5},
      {TU_NOUNIT, TU_MM, TM_LONGUEUR, 2.0f, 2.0},
      {TU_NOUNIT, TU_FOOT, TM_SURFACE, 2.0f, 2.0},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(testing::Message() << int(c.interne) << " -> " << int(c.affichage) << " kind " << int(c.type)
                                    << " value " << c.valeur);
    const float vu = valeurVersUniteAffichage(c.interne, c.affichage, c.type, c.valeur);
    // The tolerance is relative for large values and absolute below 1, where a relative bound
    // would become too tight near zero.
    EXPECT_NEAR(vu, c.attendu, 1e-6 * std::max(1.0, std::fabs(c.attendu)));
    // Feeds the already rounded display value back, so the bound is doubled to cover two float
    // conversions.
    EXPECT_NEAR(valeurDepuisUniteAffichage(c.interne, c.affichage, c.type, vu), c.valeur,
                2e-6 * std::max(1.0f, std::fabs(c.valeur)));
  }
}

// Equality is exact on purpose: a factor rebuilt through metres could land on a neighbouring
// float. The inequality with 25.4f guards against replacing the constant by the standard inch.
TEST(UnitConversionUnite, InchIsTheFloatConstant25399) {
  // The inch in millimetres gives back exactly the stored constant.
  EXPECT_EQ(valeurVersUniteAffichage(TU_INCH, TU_MM, TM_LONGUEUR, 1.0f), 25.399f);
  EXPECT_NE(valeurVersUniteAffichage(TU_INCH, TU_MM, TM_LONGUEUR, 1.0f), 25.4f);
  // The unit order stays internal then display, even when reading back: 10 is in knots here, and
  // 10 * 1852 / 3600 gives 5.1444 m/s.
  EXPECT_NEAR(valeurDepuisUniteAffichage(TU_MS, TU_KNOT, TM_SPEED, 10.0f), 5.1444, 1e-4);
  EXPECT_NEAR(valeurDepuisUniteAffichage(TU_MS, TU_KMH, TM_SPEED, 36.0f), 10.0, 1e-5);
}

TEST(UnitConversionUnite, NonFiniteValuesPassThroughAsNonFinite) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(std::isnan(valeurVersUniteAffichage(TU_M, TU_FOOT, TM_LONGUEUR, nan)));
  // 3e38 m is a valid float, but a thousand times that is not. This direction returns infinity,
  // whereas reading a text reports such an overflow as an error.
  EXPECT_TRUE(std::isinf(valeurVersUniteAffichage(TU_M, TU_MM, TM_LONGUEUR, 3e38f)));
}

// ---------------------------------------------------------------------------
// Display texts

TEST(UnitConversionUnite, DisplayTexts) {
  struct Cas {
    t_Unite interne;
    t_Unite affichage;
    t_TypeMesure type;
    float valeur;
    int decimales;
    const char* attendu;
  };
  // In imperial notation the digits after the point count sixteenths of an inch, written with two
  // digits, so 6.03 means 6 3/16. One metre is 39.3716 inches; 0.3716 * 16 = 5.95 rounds to 6,
  // giving 39.06. Rounding has to happen before the split into feet and inches, or 11 inches and
  // 15.6 sixteenths would show 16 sixteenths instead of carrying to the next foot. The minus sign
  // is written separately, since zero feet cannot carry it.
  const Cas cas[] = {
      // 1.6764 m is 5.5 ft to within the 25.399 mm inch.
      {TU_M, TU_FOOT_IMPERIAL, TM_LONGUEUR, 1.6764f, 2, "5'6.00\""},
      {TU_FOOT, TU_FOOT_IMPERIAL, TM_LONGUEUR, -0.5f, 2, "-0'6.00\""},
      {TU_FOOT, TU_FOOT_IMPERIAL, TM_LONGUEUR, 5 + (6 + 3 / 16.0f) / 12, 2, "5'6.03\""},
      {TU_FOOT, TU_FOOT_IMPERIAL, TM_LONGUEUR, 5 + (6 + 10 / 16.0f) / 12, 2, "5'6.10\""},
      // 15.6 sixteenths round up and carry through inches into feet.
      {TU_FOOT, TU_FOOT_IMPERIAL, TM_LONGUEUR, 2 + (11 + 15.6f / 16) / 12, 2, "3'0.00\""},
      {TU_FOOT, TU_FOOT_IMPERIAL, TM_LONGUEUR, 0.0f, 2, "0'0.00\""},
      {TU_FOOT, TU_FOOT_IMPERIAL, TM_LONGUEUR, 1234.0f, 2, "1234'0.00\""},
      {TU_INCH, TU_INCH_IMPERIAL, TM_LONGUEUR, 6 + 3 / 16.0f, 2, "6.03\""},
      {TU_INCH, TU_INCH_IMPERIAL, TM_LONGUEUR, -0.5f, 2, "-0.08\""},
      {TU_INCH, TU_INCH_IMPERIAL, TM_LONGUEUR, 11.99f, 2, "12.00\""},
      // Half sixteenths round to even.
      {TU_INCH, TU_INCH_IMPERIAL, TM_LONGUEUR, 6 + 0.5f / 16, 2, "6.00\""},
      {TU_INCH, TU_INCH_IMPERIAL, TM_LONGUEUR, 6 + 1.5f / 16, 2, "6.02\""},
      {TU_M, TU_INCH_IMPERIAL, TM_LONGUEUR, 1.0f, 2, "39.06\""},
      // Imperial units only change the notation of lengths.
      {TU_M, TU_FOOT_IMPERIAL, TM_SURFACE, 2.0f, 2, "21.53"},
      // Everything else goes through the shared decimal formatter.
      {TU_M, TU_MM, TM_LONGUEUR, 0.0254f, 2, "25.40"},
      {TU_M, TU_MM, TM_LONGUEUR, 1.5f, 2, "1500.0"},
      {TU_M, TU_FOOT, TM_LONGUEUR, 1.0f, 3, "3.281"},
      {TU_NOUNIT, TU_PERCENT, TM_SANSUNITE, 0.25f, 1, "25.0"},
      {TU_RADIAN, TU_DEGRE, TM_ANGLE, -static_cast<float>(std::numbers::pi) / 2, 0, "-90"},
      // Non-finite values never turn into feet and inches.
      {TU_M, TU_FOOT_IMPERIAL, TM_LONGUEUR, std::numeric_limits<float>::quiet_NaN(), 2, "NAN"},
      {TU_M, TU_INCH_IMPERIAL, TM_LONGUEUR, -std::numeric_limits<float>::infinity(), 2, "-INF"},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(valeurVersTexteUnite(c.interne, c.affichage, c.type, c.valeur, c.decimales), c.attendu)
        << int(c.interne) << " -> " << int(c.affichage) << " value " << c.valeur;
  }
  // A negative number of decimals is a caller error and throws, unlike unusual values, which still
  // produce a text.
  EXPECT_THROW(valeurVersTexteUnite(TU_M, TU_MM, TM_LONGUEUR, 1.0f, -1), std::invalid_argument);
}

// ---------------------------------------------------------------------------
// Reading display texts

TEST(UnitConversionUnite, ReadsDisplayTexts) {
  struct Cas {
    const char* texte;
    t_Unite interne;
    t_Unite affichage;
    t_TypeMesure type;
    double attendu;
  };
  // The sixteenths are read as a whole number, so 6.5 means 5/16 and 6.03 means 3/16. Either side
  // of the foot mark may be left out: 5' is five feet and '6 is half a foot. The sign applies to
  // the whole length, so -0'6.00" is -0.5 ft even though its feet are zero.
  const Cas cas[] = {
      {"5'6.03\"", TU_M, TU_FOOT_IMPERIAL, TM_LONGUEUR, (5 + (3 / 16.0 + 6) / 12) * kPied},
      {"5'", TU_M, TU_FOOT_IMPERIAL, TM_LONGUEUR, 5 * kPied},
      {"5", TU_M, TU_FOOT_IMPERIAL, TM_LONGUEUR, 5 * kPied},
      {"-2", TU_M, TU_FOOT_IMPERIAL, TM_LONGUEUR, -2 * kPied},
      {"-2", TU_FOOT, TU_FOOT_IMPERIAL, TM_LONGUEUR, -2},
      {"  5 ' 6 \"  ", TU_FOOT, TU_FOOT_IMPERIAL, TM_LONGUEUR, 5.5},
      {"'6", TU_FOOT, TU_FOOT_IMPERIAL, TM_LONGUEUR, 0.5},
      {"-0'6.00\"", TU_FOOT, TU_FOOT_IMPERIAL, TM_LONGUEUR, -0.5},
      // Digits after the point are sixteenths: 6.5 is 6 5/16.
      {"5'6.5", TU_FOOT, TU_FOOT_IMPERIAL, TM_LONGUEUR, 5 + (6 + 5 / 16.0) / 12},
      {"6.5", TU_INCH, TU_INCH_IMPERIAL, TM_LONGUEUR, 6 + 5 / 16.0},
      {"-6.03\"", TU_INCH, TU_INCH_IMPERIAL, TM_LONGUEUR, -(6 + 3 / 16.0)},
      {"12", TU_M, TU_INCH_IMPERIAL, TM_LONGUEUR, 12 * kPouce},
      // Other units read a plain decimal number.
      {"25.399", TU_M, TU_MM, TM_LONGUEUR, 0.025399},
      {" 1.5e3 ", TU_M, TU_MM, TM_LONGUEUR, 1.5},
      {"5.5", TU_FOOT, TU_FOOT, TM_LONGUEUR, 5.5},
      {"25", TU_NOUNIT, TU_PERCENT, TM_SANSUNITE, 0.25},
      {"36", TU_MS, TU_KMH, TM_SPEED, 10},
      {"180", TU_RADIAN, TU_DEGRE, TM_ANGLE, std::numbers::pi},
      {"2", TU_M, TU_MM, TM_SURFACE, 2},
      {"2", TU_M, TU_NOUNIT, TM_SURFACE, 2},
      {"-4", TU_M, TU_FOOT, TM_SURFACE, -4 * kPied * kPied},
      {"5'6.00\"", TU_M, TU_FOOT_IMPERIAL, TM_SURFACE, -1},  // not a number outside lengths
  };
  for (const auto& c : cas) {
    // Neither success nor a position, so a call that leaves err unset fails in the readable cases.
    int err = -7;
    const float v = texteVersValeurUnite(c.texte, c.interne, c.affichage, c.type, -1.0f, err);
    SCOPED_TRACE(c.texte);
    // An expected value of -1 marks an unreadable text. It equals the default passed above, so the
    // comparison below holds for both outcomes; a readable case must therefore not expect -1.
    if (c.attendu == -1) {
      EXPECT_NE(err, 0);
    } else {
      EXPECT_EQ(err, 0);
    }
    EXPECT_NEAR(v, c.attendu, 1e-6 * std::max(1.0, std::fabs(c.attendu)));
  }
}

TEST(UnitConversionUnite, UnreadableTextsGiveTheDefaultAndTheErrorPosition) {
  struct Cas {
    const char* texte;
    t_Unite affichage;
    int position;
  };
  // Positions count from 1 and point at the first character that does not fit. When the text ends
  // too early they point one past its end: 1e gives 3 and three blanks give 4. A number that reads
  // but overflows is reported at its own start, after any leading blanks, so " -1e39" gives 2.
  const Cas cas[] = {
      {"", TU_MM, 1},
      {"abc", TU_MM, 1},
      {"12.5mm", TU_MM, 5},
      {"5 6", TU_MM, 2},
      {"1e", TU_MM, 3},
      {"1,5", TU_MM, 2},
      {"nan", TU_MM, 1},
      {"inf", TU_MM, 1},
      {"1e39", TU_MM, 1},   // reads, but no float holds it
      {" -1e39", TU_M, 2},
      {"", TU_FOOT_IMPERIAL, 1},
      {"   ", TU_FOOT_IMPERIAL, 4},
      {"-", TU_FOOT_IMPERIAL, 2},
      {"'", TU_FOOT_IMPERIAL, 2},
      {"x'6", TU_FOOT_IMPERIAL, 1},
      {"5'x", TU_FOOT_IMPERIAL, 3},
      {"5'6.x", TU_FOOT_IMPERIAL, 5},
      {"5'6.3x\"", TU_FOOT_IMPERIAL, 6},
      {"5'6.", TU_FOOT_IMPERIAL, 5},
      {"5'.3", TU_FOOT_IMPERIAL, 3},
      {"6\"", TU_FOOT_IMPERIAL, 2},  // no foot mark: the whole text is feet
      {"1e38", TU_FOOT_IMPERIAL, 1},  // 1e38 ft is no float in mm
      {"", TU_INCH_IMPERIAL, 1},
      {"-\"", TU_INCH_IMPERIAL, 2},
      {"6.3x", TU_INCH_IMPERIAL, 4},
      {"six", TU_INCH_IMPERIAL, 1},
  };
  for (const auto& c : cas) {
    // Starts at the success value, so a failure that is not reported shows up.
    int err = 0;
    const float v = texteVersValeurUnite(c.texte, TU_MM, c.affichage, TM_LONGUEUR, 42.0f, err);
    EXPECT_EQ(err, c.position) << "'" << c.texte << "'";
    EXPECT_EQ(v, 42.0f) << "'" << c.texte << "'";
  }
}

// 3e38 itself fits in a float, but a yard is about 914 mm and the product does not. The check must
// therefore follow the conversion as well as the parsing, and the default of 7 comes back
// untouched.
TEST(UnitConversionUnite, ConversionThatOverflowsIsAnError) {
  int err = 0;
  EXPECT_EQ(texteVersValeurUnite("3e38", TU_MM, TU_YARD, TM_LONGUEUR, 7.0f, err), 7.0f);
  EXPECT_EQ(err, 1);
}

TEST(UnitConversionUnite, ImperialTextsReadBackWithinASixteenth) {
  for (float m : {0.0f, 0.01f, 1.6764f, -3.25f, 12.345f, 40.0f}) {
    for (t_Unite u : {TU_FOOT_IMPERIAL, TU_INCH_IMPERIAL}) {
      const std::string texte = valeurVersTexteUnite(TU_M, u, TM_LONGUEUR, m, 2);
      int err = -1;
      // The default lies far outside the tested lengths, so a failed read cannot pass for a good
      // one.
      const float lu = texteVersValeurUnite(texte, TU_M, u, TM_LONGUEUR, 1e6f, err);
      EXPECT_EQ(err, 0) << texte;
      // Writing rounds to the nearest sixteenth of an inch, so the loss is at most half of one,
      // kPouce / 32 or about 0.8 mm. The second term allows for float rounding, which grows with
      // the length.
      EXPECT_NEAR(lu, m, kPouce / 32 + 1e-6 * std::fabs(m)) << texte;
    }
  }
}

// ---------------------------------------------------------------------------
// Lists of enumeration values

TEST(UnitConversionUnite, MeasureKindList) {
  t_listeTypeMesure l;
  EXPECT_EQ(l.ajouter(TM_LONGUEUR), 0);
  EXPECT_EQ(l.ajouter(TM_SURFACE), 1);
  EXPECT_EQ(l.ajouter(TM_TEXT), 2);
  // Removal closes the gap: TM_TEXT moves from index 2 to index 1, and indices held by a caller
  // beyond the removed one are no longer valid.
  l.supprimer(1);
  ASSERT_EQ(l.Count(), 2);
  EXPECT_EQ(l.GET_element(1), TM_TEXT);
  // An index equal to the count is already out of range.
  EXPECT_THROW(l.GET_element(2), std::out_of_range);
  EXPECT_THROW(l.supprimer(-1), std::out_of_range);

  t_listeTypeMesure copie;
  // Gives the target an element of its own, to show that copyFrom replaces the content instead of
  // appending to it.
  copie.ajouter(TM_ANGLE);
  copie.copyFrom(l);
  ASSERT_EQ(copie.Count(), 2);
  EXPECT_EQ(copie.GET_element(0), TM_LONGUEUR);
  EXPECT_EQ(copie.GET_element(1), TM_TEXT);

  // Copying from itself keeps the values.
  copie.copyFrom(copie);
  EXPECT_EQ(copie.Count(), 2);

  copie.vider();
  EXPECT_EQ(copie.Count(), 0);
  // Emptying the copy leaves the source at two elements, so the lists do not share storage.
  EXPECT_EQ(l.Count(), 2);
}

TEST(UnitConversionUnite, UnitList) {
  t_listeUniteMesure l;
  EXPECT_EQ(l.ajouter(TU_MM), 0);
  EXPECT_EQ(l.ajouter(TU_FOOT_IMPERIAL), 1);
  EXPECT_EQ(l.GET_element(1), TU_FOOT_IMPERIAL);
  l.supprimer(0);
  EXPECT_EQ(l.GET_element(0), TU_FOOT_IMPERIAL);
  // One element is left after the removal, so index 1, valid a moment ago, now throws.
  EXPECT_THROW(l.supprimer(1), std::out_of_range);
  l.vider();
  EXPECT_EQ(l.Count(), 0);
  EXPECT_THROW(l.GET_element(0), std::out_of_range);
}
