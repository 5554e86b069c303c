#pragma once
// Units of measure: the display units of measured values, their identifier
// texts (stored in files) and abbreviations (shown), the conversion between
// the internal unit of a measure kind and the user's display unit, and the
// feet-inch-sixteenths texts of imperial lengths.
//
// Internal units: metres for lengths, square metres for areas, radians for
// angles, metres per second for speeds (uniteInterneTypeMesure). Callers
// pass the internal unit and the display unit to every conversion.
//
// The inch is 25.399 mm (the float constant 25.399, not 25.4): stored values
// and every display rely on it. Feet and yards derive from it; the knot is
// 1.852 km/h. Conversions compute in long double and round to float once.
//
// Ordinals are stored in files (one byte each): never reorder the values.
// Codes past the last value (a byte read from a file) are accepted and
// behave as units without a factor: never converted, no text.

#include "geometry/vectors/Kv_decla.h"

#include <cstdint>
#include <string>
#include <string_view>

// Display units, in stored ordinal order.
enum t_Unite : std::uint8_t {
  TU_MM,             // millimetre
  TU_M,              // metre
  TU_INCH,           // inch of 25.399 mm, decimal display
  TU_FOOT,           // 12 inches, decimal display
  TU_YARD,           // 3 feet
  TU_NOUNIT,         // no unit: never converted, no identifier text
  TU_RADIAN,
  TU_DEGRE,          // degree
  TU_FOOT_IMPERIAL,  // as TU_FOOT; lengths shown as 5'6.03" (feet, inches, sixteenths)
  TU_INCH_IMPERIAL,  // as TU_INCH; lengths shown as 6.03" (inches, sixteenths)
  TU_PERCENT,        // not converted, except ratios (see valeurVersUniteAffichage)
  TU_KNOT,
  TU_KMH,
  TU_MS              // metre per second
};

// Kinds of measured values, in stored ordinal order.
enum t_TypeMesure : std::uint8_t {
  TM_SANSUNITE,  // plain number or ratio; internal TU_NOUNIT
  TM_LONGUEUR,   // length; internal TU_M
  TM_SURFACE,    // area; internal TU_M (square metres), converts as a squared length
  TM_ANGLE,      // internal TU_RADIAN
  TM_SPEED,      // internal TU_MS
  TM_TEXT        // text value; internal TU_NOUNIT
};

// The identifier text ("TU_MM", "TU_FOOT_IMPERIAL", ...); empty for
// TU_NOUNIT and for codes past TU_MS.
std::string uniteVersIdentifiant(t_Unite unite);

// True and `unite` set when the text is exactly one identifier text (case
// included: "tu_mm" is no unit); false and `unite` untouched otherwise.
// TU_NOUNIT has no identifier text and is never recognised.
bool identifiantVersUnite(std::string_view texte, t_Unite& unite);

// TU_M for lengths and areas, TU_RADIAN for angles, TU_MS for speeds,
// TU_NOUNIT for TM_SANSUNITE, TM_TEXT and codes past TM_TEXT.
t_Unite uniteInterneTypeMesure(t_TypeMesure typeMesure);

// The unit's abbreviation for display, UTF-8: "mm", "m", "inch", "ft",
// "yd", "rd", "°", "%", "knt", "km/h", "m/s"; empty for TU_NOUNIT.
// For TM_SURFACE, TU_MM counts as TU_M and "²" follows ("m²", "ft²").
// For TM_SANSUNITE it is empty unless the unit is TU_PERCENT.
std::string abreviationUnite(t_Unite unite, t_TypeMesure typeMesure);

// The value, given in `uniteInterne`, in `uniteAffichage`.
// - TM_SANSUNITE and TM_TEXT convert nothing, except that a ratio (internal
//   TU_NOUNIT) shown in TU_PERCENT is multiplied by 100.
// - Otherwise the value goes through the internal unit's factor, then the
//   display unit's. When either unit has no factor (TU_NOUNIT, TU_PERCENT,
//   codes past TU_MS) the value is not converted.
// - TM_SURFACE converts as the square of a length (the sign is kept), and a
//   display unit TU_MM counts as TU_M: areas are never shown in mm².
float valeurVersUniteAffichage(t_Unite uniteInterne, t_Unite uniteAffichage, t_TypeMesure typeMesure,
                               float valeur);

// The inverse of valeurVersUniteAffichage: the value, given in
// `uniteAffichage`, in `uniteInterne` (a ratio read in TU_PERCENT is
// divided by 100).
float valeurDepuisUniteAffichage(t_Unite uniteInterne, t_Unite uniteAffichage, t_TypeMesure typeMesure,
                                 float valeur);

// The display text of a value given in `uniteInterne`, "." as separator.
// - Lengths in TU_FOOT_IMPERIAL: feet, "'", inches, ".", sixteenths on two
//   digits, '"': 1.6764 m gives 5'6.00", -0.5 ft gives -0'6.00". Sixteenths
//   round to the nearest (halves to even) and carry into inches and feet.
// - Lengths in TU_INCH_IMPERIAL: inches, ".", sixteenths on two digits, '"'.
// - Anything else, and non-finite values: formaterReelDecimales(decimales,
//   false, converted value) of the text tools (fewer decimals for large
//   values; "NAN", "INF", "-INF").
// Throws std::invalid_argument for negative decimals on the decimal path.
std::string valeurVersTexteUnite(t_Unite uniteInterne, t_Unite uniteAffichage, t_TypeMesure typeMesure,
                                 float valeur, int decimales);

// The value of a display text, in `uniteInterne`. err = 0 on success.
// On failure the result is `defaut` and err > 0 is the 1-based position in
// `texte` of the character where the number stopped reading (one past the
// text's end when a number is missing; the number's first character when it
// reads but does not fit a float, or its conversion does not).
// - Lengths in TU_FOOT_IMPERIAL: [-]feet['[inches[.sixteenths]]["]], blanks
//   around each part ignored; "5'6.03\"" is 5 ft 6 3/16 in, "5'" and "5" are
//   5 ft, "'6" is 6 in. The digits after "." count sixteenths, not decimals:
//   6.5 is 6 5/16 in.
// - Lengths in TU_INCH_IMPERIAL: [-]inches[.sixteenths]["].
// - Anything else: a number ("." as decimal point, optional sign and
//   exponent, blanks around ignored), then valeurDepuisUniteAffichage.
// A text that holds no number (empty, blanks, "-", "'") is a failure.
float texteVersValeurUnite(std::string_view texte, t_Unite uniteInterne, t_Unite uniteAffichage,
                           t_TypeMesure typeMesure, float defaut, int& err);

// ---------------------------------------------------------------------------
// Owned lists of enumeration values. Values are held by value; GET_element
// and supprimer throw std::out_of_range outside the list. Copying a list
// copies its values.

class t_listeTypeMesure : public kv_detail::ListeValeurs<t_TypeMesure> {
 public:
  using ListeValeurs::GET_element;
  using ListeValeurs::vider;

  // Appends; returns the new item's index.
  int ajouter(t_TypeMesure p_typeMesure) { return ajouterValeur(p_typeMesure); }
  void supprimer(int p_indice) { supprimer_element(p_indice); }
  // Empties the list, then appends the source's values in order. Copying a
  // list from itself leaves it as it is.
  void copyFrom(const t_listeTypeMesure& p_source);
};

class t_listeUniteMesure : public kv_detail::ListeValeurs<t_Unite> {
 public:
  using ListeValeurs::GET_element;
  using ListeValeurs::vider;

  // Appends; returns the new item's index.
  int ajouter(t_Unite p_unite) { return ajouterValeur(p_unite); }
  void supprimer(int p_indice) { supprimer_element(p_indice); }
};
