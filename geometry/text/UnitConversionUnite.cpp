#include "geometry/text/UnitConversionUnite.h"

#include "geometry/text/TextTools.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <optional>

namespace {

// The float constants that stored values were computed with.
constexpr float kPouceMm = 25.399f;
constexpr float kNoeudKmh = 1.852f;

struct DescriptionUnite {
  const char* identifiant;
  const char* abreviation;
};

constexpr std::array<DescriptionUnite, 14> kUnites = {{
    {"TU_MM", "mm"},
    {"TU_M", "m"},
    {"TU_INCH", "inch"},
    {"TU_FOOT", "ft"},
    {"TU_YARD", "yd"},
    {"", ""},
    {"TU_RADIAN", "rd"},
    {"TU_DEGRE", "°"},
    {"TU_FOOT_IMPERIAL", "ft"},
    {"TU_INCH_IMPERIAL", "inch"},
    {"TU_PERCENT", "%"},
    {"TU_KNOT", "knt"},
    {"TU_KMH", "km/h"},
    {"TU_MS", "m/s"},
}};

const DescriptionUnite* description(t_Unite u) {
  return static_cast<std::size_t>(u) < kUnites.size() ? &kUnites[u] : nullptr;
}

// Factor from the unit to metres, radians or metres per second; none for
// the units that are never converted. Computed in the order the stored
// values were (inch in mm, then metres, then 12 and 3 times).
std::optional<long double> facteur(t_Unite u) {
  const long double pouce = static_cast<long double>(kPouceMm) / 1000;
  switch (u) {
    case TU_MM: return 1.0L / 1000;
    case TU_M: return 1.0L;
    case TU_INCH:
    case TU_INCH_IMPERIAL: return pouce;
    case TU_FOOT:
    case TU_FOOT_IMPERIAL: return pouce * 12;
    case TU_YARD: return pouce * 12 * 3;
    case TU_RADIAN: return 1.0L;
    case TU_DEGRE: return std::numbers::pi_v<long double> / 180;
    case TU_KNOT: return static_cast<long double>(kNoeudKmh) * 1000 / 3600;
    case TU_KMH: return 1000.0L / 3600;
    case TU_MS: return 1.0L;
    default: return std::nullopt;
  }
}

bool sansConversion(t_TypeMesure t) { return t == TM_SANSUNITE || t == TM_TEXT; }

bool estRatioEnPourcent(t_Unite interne, t_Unite affichage) {
  return interne == TU_NOUNIT && affichage == TU_PERCENT;
}

// v in unit "de" to unit "vers", both with a factor. An area converts as
// the square of a length: its magnitude goes through the square root, the
// factors and the square; the sign is put back so that signed areas do not
// turn into NaN.
float convertir(long double v, long double de, long double vers, bool surface) {
  const bool negatif = surface && v < 0;
  if (surface) v = std::sqrt(std::fabs(v));
  v = v * de / vers;
  if (surface) v *= v;
  return static_cast<float>(negatif ? -v : v);
}

// Lengths, areas, angles and speeds; the display unit of an area is never
// mm. Values in units without a factor are not converted.
float convertirMesure(t_Unite de, t_Unite vers, t_TypeMesure typeMesure, float valeur) {
  const bool surface = typeMesure == TM_SURFACE;
  const auto fDe = facteur(de);
  const auto fVers = facteur(vers);
  if (!fDe || !fVers) return valeur;
  return convertir(valeur, *fDe, *fVers, surface);
}

// ---------------------------------------------------------------------------
// Reading numbers with the position of the offending character.

struct Lecture {
  long double valeur = 0;
  int err = 0;  // 1-based position in the caller's whole text; 0 when read
};

int position(std::string_view texte, std::string_view partie, std::size_t indice) {
  return static_cast<int>(partie.data() - texte.data() + indice) + 1;
}

// `partie` is a piece of `texte` (a sub-view of it), read as a float-sized
// number; errors point into `texte`.
Lecture lireNombre(std::string_view texte, std::string_view partie) {
  int errLecture = 0;
  const double v = chaineVersReel(partie, errLecture, 0.0);
  if (errLecture == 0 && std::fabs(v) <= std::numeric_limits<float>::max()) return {v, 0};
  if (const auto hors = positionHorsNombre(partie)) return {0, position(texte, partie, *hors)};
  // Reads, but too large: point at the number's first character.
  return {0, position(texte, partie, partie.find_first_not_of(' '))};
}

// The last stage of every reading: a value that does not fit a float is an
// error at the text's first number character.
float resultat(std::string_view texte, long double v, float defaut, int& err) {
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) {
    const auto debut = texte.find_first_not_of(' ');
    err = static_cast<int>(debut == std::string_view::npos ? texte.size() : debut) + 1;
    return defaut;
  }
  err = 0;
  return static_cast<float>(v);
}

// "inches[.sixteenths]" as inches; the sixteenths are read first.
Lecture lirePoucesSeiziemes(std::string_view texte, std::string_view partie) {
  const auto point = partie.find('.');
  long double seiziemes = 0;
  if (point != std::string_view::npos) {
    const Lecture s = lireNombre(texte, partie.substr(point + 1));
    if (s.err != 0) return s;
    seiziemes = s.valeur;
    partie = partie.substr(0, point);
  }
  const Lecture p = lireNombre(texte, partie);
  if (p.err != 0) return p;
  return {seiziemes / 16 + p.valeur, 0};
}

// The text without its leading "-" (remembered) and trimmed.
std::string_view sansSigne(std::string_view s, bool& negatif) {
  s = trimmer(s);
  negatif = !s.empty() && s.front() == '-';
  if (negatif) s.remove_prefix(1);
  return s;
}

std::string_view avantGuillemet(std::string_view s) { return trimmer(s.substr(0, s.find('"'))); }

// A missing number: the position just past where it should have been.
Lecture manquant(std::string_view texte, std::string_view partie) {
  return {0, position(texte, partie, partie.size())};
}

// "[-]feet['[inches[.sixteenths]]["]]" in feet.
Lecture lirePiedsPouces(std::string_view texte) {
  bool negatif = false;
  const std::string_view s = sansSigne(texte, negatif);
  const auto apostrophe = s.find('\'');
  const std::string_view pieds = apostrophe == std::string_view::npos ? s : trimmer(s.substr(0, apostrophe));
  const std::string_view pouces =
      apostrophe == std::string_view::npos ? s.substr(s.size()) : avantGuillemet(s.substr(apostrophe + 1));
  if (pieds.empty() && pouces.empty()) return manquant(texte, s);

  long double v = 0;
  if (!pieds.empty()) {
    const Lecture p = lireNombre(texte, pieds);
    if (p.err != 0) return p;
    v = p.valeur;
  }
  if (!pouces.empty()) {
    const Lecture p = lirePoucesSeiziemes(texte, pouces);
    if (p.err != 0) return p;
    v += p.valeur / 12;
  }
  return {negatif ? -v : v, 0};
}

// "[-]inches[.sixteenths]["]" in inches.
Lecture lirePouces(std::string_view texte) {
  bool negatif = false;
  const std::string_view pouces = avantGuillemet(sansSigne(texte, negatif));
  if (pouces.empty()) return manquant(texte, pouces);
  const Lecture p = lirePoucesSeiziemes(texte, pouces);
  if (p.err != 0) return p;
  return {negatif ? -p.valeur : p.valeur, 0};
}

std::string deuxChiffres(int n) {
  std::string texte = entierVersChaine(n);
  if (n < 10) texte.insert(texte.begin(), '0');
  return texte;
}

// g >= 0 in feet as feet'inches.sixteenths".
std::string textePiedsPouces(long double g) {
  long double pieds = std::trunc(g);
  const float r = static_cast<float>((g - pieds) * 12);
  int pouces = static_cast<int>(std::trunc(r));
  int seiziemes = static_cast<int>(std::nearbyint((static_cast<long double>(r) - pouces) * 16));
  if (seiziemes == 16) {
    ++pouces;
    seiziemes = 0;
  }
  if (pouces == 12) {
    pieds += 1;
    pouces = 0;
  }
  return formaterReelFixe(static_cast<double>(pieds), 0) + "'" + entierVersChaine(pouces) + "." +
         deuxChiffres(seiziemes) + "\"";
}

// g >= 0 in inches as inches.sixteenths".
std::string textePouces(long double g) {
  long double pouces = std::trunc(g);
  int seiziemes = static_cast<int>(std::nearbyint((g - pouces) * 16));
  if (seiziemes == 16) {
    pouces += 1;
    seiziemes = 0;
  }
  return formaterReelFixe(static_cast<double>(pouces), 0) + "." + deuxChiffres(seiziemes) + "\"";
}

}  // namespace

std::string uniteVersIdentifiant(t_Unite unite) {
  const DescriptionUnite* d = description(unite);
  return d ? d->identifiant : "";
}

bool identifiantVersUnite(std::string_view texte, t_Unite& unite) {
  if (texte.empty()) return false;  // TU_NOUNIT's empty text names nothing
  for (std::size_t i = 0; i < kUnites.size(); ++i) {
    if (texte == kUnites[i].identifiant) {
      unite = static_cast<t_Unite>(i);
      return true;
    }
  }
  return false;
}

t_Unite uniteInterneTypeMesure(t_TypeMesure typeMesure) {
  switch (typeMesure) {
    case TM_LONGUEUR:
    case TM_SURFACE: return TU_M;
    case TM_ANGLE: return TU_RADIAN;
    case TM_SPEED: return TU_MS;
    default: return TU_NOUNIT;
  }
}

std::string abreviationUnite(t_Unite unite, t_TypeMesure typeMesure) {
  if (typeMesure == TM_SURFACE && unite == TU_MM) unite = TU_M;
  const DescriptionUnite* d = description(unite);
  std::string texte = d ? d->abreviation : "";
  if (typeMesure == TM_SANSUNITE && unite != TU_PERCENT) texte.clear();
  if (typeMesure == TM_SURFACE) texte += "²";
  return texte;
}

float valeurVersUniteAffichage(t_Unite uniteInterne, t_Unite uniteAffichage, t_TypeMesure typeMesure,
                               float valeur) {
  if (sansConversion(typeMesure)) {
    if (!estRatioEnPourcent(uniteInterne, uniteAffichage)) return valeur;
    return static_cast<float>(static_cast<long double>(valeur) * 100);
  }
  if (typeMesure == TM_SURFACE && uniteAffichage == TU_MM) uniteAffichage = TU_M;
  return convertirMesure(uniteInterne, uniteAffichage, typeMesure, valeur);
}

float valeurDepuisUniteAffichage(t_Unite uniteInterne, t_Unite uniteAffichage, t_TypeMesure typeMesure,
                                 float valeur) {
  if (sansConversion(typeMesure)) {
    if (!estRatioEnPourcent(uniteInterne, uniteAffichage)) return valeur;
    return static_cast<float>(static_cast<long double>(valeur) / 100);
  }
  if (typeMesure == TM_SURFACE && uniteAffichage == TU_MM) uniteAffichage = TU_M;
  return convertirMesure(uniteAffichage, uniteInterne, typeMesure, valeur);
}

std::string valeurVersTexteUnite(t_Unite uniteInterne, t_Unite uniteAffichage, t_TypeMesure typeMesure,
                                 float valeur, int decimales) {
  if (typeMesure == TM_LONGUEUR && std::isfinite(valeur) &&
      (uniteAffichage == TU_FOOT_IMPERIAL || uniteAffichage == TU_INCH_IMPERIAL)) {
    const bool pieds = uniteAffichage == TU_FOOT_IMPERIAL;
    const float f = valeurVersUniteAffichage(uniteInterne, pieds ? TU_FOOT : TU_INCH, typeMesure, valeur);
    const long double g = std::fabs(static_cast<long double>(f));
    // An overflow to infinity in the conversion falls through to "INF".
    if (std::isfinite(g)) {
      const std::string texte = pieds ? textePiedsPouces(g) : textePouces(g);
      return f < 0 ? "-" + texte : texte;
    }
  }
  return formaterReelDecimales(decimales, false,
                               valeurVersUniteAffichage(uniteInterne, uniteAffichage, typeMesure, valeur));
}

float texteVersValeurUnite(std::string_view texte, t_Unite uniteInterne, t_Unite uniteAffichage,
                           t_TypeMesure typeMesure, float defaut, int& err) {
  const bool imperial =
      typeMesure == TM_LONGUEUR && (uniteAffichage == TU_FOOT_IMPERIAL || uniteAffichage == TU_INCH_IMPERIAL);
  const t_Unite uniteLue = !imperial ? uniteAffichage : (uniteAffichage == TU_FOOT_IMPERIAL ? TU_FOOT : TU_INCH);
  Lecture lu;
  if (!imperial) lu = lireNombre(texte, texte);
  else if (uniteAffichage == TU_FOOT_IMPERIAL) lu = lirePiedsPouces(texte);
  else lu = lirePouces(texte);
  if (lu.err != 0) {
    err = lu.err;
    return defaut;
  }
  int errValeur = 0;
  const float lue = resultat(texte, lu.valeur, defaut, errValeur);
  if (errValeur != 0) {
    err = errValeur;
    return defaut;
  }
  return resultat(texte, valeurDepuisUniteAffichage(uniteInterne, uniteLue, typeMesure, lue), defaut, err);
}

void t_listeTypeMesure::copyFrom(const t_listeTypeMesure& p_source) {
  if (&p_source == this) return;
  items_ = p_source.items_;
}
