/*
 * Gives the measurement records their shared value handling: text to number and back, a UTF-8
 * check, edge sets and summary lines. The number readers throw ErreurConversion on text they
 * cannot convert, which parcourirInfosRJ turns into an error carrying the element's place. The
 * measured edge set is built on the default one and overwrites part of it.
 */
#include "sail/orders/ChampsRJ.h"

#include "rig/triangulation/kv_ancragesTriangu.h"

#include <charconv>
#include <cmath>
#include <limits>

std::string texteValeurRJ(const t_valeurVarRJ& p_valeur) {
  if (const auto* t = std::get_if<std::string>(&p_valeur)) return *t;
  if (const auto* n = std::get_if<std::int32_t>(&p_valeur)) return entierVersChaine(*n);
  return reelVersChaine(std::get<float>(p_valeur));
}

std::int32_t entierDepuisTexteRJ(std::string_view p_texte) {
  std::string_view t = trimmer(p_texte);
  // from_chars takes a minus sign but no plus, so a leading plus is dropped first: "+12" reads as
  // 12.
  if (t.starts_with('+')) t.remove_prefix(1);
  std::int32_t n = 0;
  const auto [fin, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
  // The parse must reach the end of the text, which refuses "12a"; a number too large for 32 bits
  // sets ec.
  if (t.empty() || ec != std::errc() || fin != t.data() + t.size())
    throw ErreurConversion("'" + std::string(p_texte) + "' is not a valid integer value");
  return n;
}

float reelDepuisTexteRJ(std::string_view p_texte) {
  int err = 0;
  const double x = chaineVersReel(p_texte, err, 0);
  // The range is tested on the double, before narrowing, so 1e39 is refused rather than cast to a
  // float that cannot hold it.
  if (err != 0 || std::fabs(x) > std::numeric_limits<float>::max())
    throw ErreurConversion("'" + std::string(p_texte) + "' is not a valid floating point value");
  return static_cast<float>(x);
}

bool texteValideRJ(std::string_view p_texte) {
  std::size_t i = 0;
  while (i < p_texte.size()) {
    const auto c = static_cast<unsigned char>(p_texte[i]);
    // The lead byte gives the sequence length; 0 marks a stray continuation byte or an impossible
    // lead.
    const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > p_texte.size()) return false;
    // The mask keeps the lead byte's payload bits. For C3 A9, n is 2, C3 & 1F gives 3, and (3 <<
    // 6) | 29 gives E9.
    char32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
      const auto s = static_cast<unsigned char>(p_texte[i + k]);
      if ((s & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (s & 0x3F);
    }
    const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    // A value below the minimum for its length is an overlong form, such as C0 80 for zero.
    if (cp < minimum[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

t_sailEdgesMeasurements aretesParDefautRJ() {
  t_sailEdgesMeasurements a;
  a.initialized = false;
  a.mode = 1;
  a.luffGeo = true;
  a.headGeo = false;
  a.footMode = 0;
  a.leechMode = 0;
  a.luffLength = 10;
  a.leechLength = 10.3f;
  a.footLength = 4;
  a.clewThroatLength = 10.3f;
  a.headLength = 0.05f;
  a.headAngle = 0;
  a.headTwist = 18;
  a.leechRoachCamberDefined = false;
  a.leechRoachCamber = 0;
  a.leechRoachCamberPosition = 0;
  a.SymetricalSail = false;
  a.WidthAdjustementMode = 0;
  a.WidthTarget = 0;
  return a;
}

t_sailEdgesMeasurements aretesMesureesRJ(float p_luff, float p_leech, float p_foot) {
  // Starting from the defaults fills the roach and width fields, which the lines below leave
  // alone.
  t_sailEdgesMeasurements a = aretesParDefautRJ();
  a.mode = 0;
  a.luffGeo = false;
  a.headGeo = false;
  a.leechMode = 0;
  a.luffLength = p_luff;
  a.leechLength = p_leech;
  a.footLength = p_foot;
  a.clewThroatLength = 0;
  a.headAngle = 0;
  a.headTwist = 18;
  a.footMode = 1;
  a.headLength = 0.01f;
  return a;
}

std::string fmtRJ(float x) { return formaterReelDecimales(3, false, x); }

void lignesMesuresGrandVoileRJ(std::vector<std::string>& p_dest, std::int32_t p_isBoat, std::int32_t p_isMeasured,
                               const float (&p_voile)[4], const float (&p_jauge)[5]) {
  // The two blocks are independent: a measured sail that is not a boat measurement gives nine
  // lines, four then five.
  if (p_isBoat != 1) {
    const char* noms[] = {"Luff", "Leech", "Foot", "Head"};
    for (int i = 0; i < 4; ++i)
      p_dest.push_back(std::string("Sails measurements - ") + noms[i] + ": " + fmtRJ(p_voile[i]));
  }
  if (p_isMeasured == 1) {
    const char* noms[] = {"Head width", "Width 7/8", "Width 3/4", "Width 1/2", "Width 1/4"};
    for (int i = 0; i < 5; ++i)
      p_dest.push_back(std::string("Measurement rules - ") + noms[i] + ": " + fmtRJ(p_jauge[i]));
  }
}

float directionEcouteParDefautRJ() {
  // Read once, on the first call; later calls return the stored value without building another
  // t_ptri_ancrages.
  static const float direction = t_ptri_ancrages().f_dirEcoute;
  return direction;
}
