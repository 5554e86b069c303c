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
  if (t.starts_with('+')) t.remove_prefix(1);
  std::int32_t n = 0;
  const auto [fin, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
  if (t.empty() || ec != std::errc() || fin != t.data() + t.size())
    throw ErreurConversion("'" + std::string(p_texte) + "' is not a valid integer value");
  return n;
}

float reelDepuisTexteRJ(std::string_view p_texte) {
  int err = 0;
  const double x = chaineVersReel(p_texte, err, 0);
  if (err != 0 || std::fabs(x) > std::numeric_limits<float>::max())
    throw ErreurConversion("'" + std::string(p_texte) + "' is not a valid floating point value");
  return static_cast<float>(x);
}

bool texteValideRJ(std::string_view p_texte) {
  std::size_t i = 0;
  while (i < p_texte.size()) {
    const auto c = static_cast<unsigned char>(p_texte[i]);
    const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > p_texte.size()) return false;
    char32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
      const auto s = static_cast<unsigned char>(p_texte[i + k]);
      if ((s & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (s & 0x3F);
    }
    const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

namespace {

// The character an escaped text writes as "_xHHHH_" at p_texte[i], and the
// bytes it takes; 0 bytes for none.
struct t_aEchapper {
  unsigned valeur = 0;
  std::size_t octets = 0;
};

t_aEchapper aEchapper(std::string_view p_texte, std::size_t i) {
  const auto c = static_cast<unsigned char>(p_texte[i]);
  if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return {c, 1};
  // U+FFFE and U+FFFF: EF BF BE and EF BF BF.
  if (c == 0xEF && i + 2 < p_texte.size() && p_texte[i + 1] == '\xBF' &&
      (p_texte[i + 2] == '\xBE' || p_texte[i + 2] == '\xBF'))
    return {p_texte[i + 2] == '\xBE' ? 0xFFFEu : 0xFFFFu, 3};
  return {};
}

int chiffreHexa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The value of the "xHHHH" after p_texte[i], -1 when there is none.
int apresSouligne(std::string_view p_texte, std::size_t i) {
  if (i + 5 >= p_texte.size() || p_texte[i + 1] != 'x') return -1;
  int v = 0;
  for (std::size_t k = i + 2; k < i + 6; ++k) {
    const int h = chiffreHexa(p_texte[k]);
    if (h < 0) return -1;
    v = v * 16 + h;
  }
  return v;
}

void ajouterForme(std::string& p_dest, unsigned p_valeur) {
  const char* hexa = "0123456789ABCDEF";
  p_dest += "_x";
  for (int decalage = 12; decalage >= 0; decalage -= 4) p_dest += hexa[(p_valeur >> decalage) & 0xF];
  p_dest += '_';
}

}  // namespace

bool doitEchapperRJ(std::string_view p_texte) {
  for (std::size_t i = 0; i < p_texte.size(); ++i)
    if (aEchapper(p_texte, i).octets != 0) return true;
  return false;
}

std::string echapperRJ(std::string_view p_texte) {
  std::string r;
  r.reserve(p_texte.size() + 8);
  for (std::size_t i = 0; i < p_texte.size();) {
    const t_aEchapper e = aEchapper(p_texte, i);
    if (e.octets != 0) {
      ajouterForme(r, e.valeur);
      i += e.octets;
      continue;
    }
    // Any "_xHHHH" (not only one closed by "_"): the next character may be
    // written as a form that closes it.
    if (p_texte[i] == '_' && apresSouligne(p_texte, i) >= 0)
      ajouterForme(r, '_');
    else
      r += p_texte[i];
    ++i;
  }
  return r;
}

std::string desechapperRJ(std::string_view p_texte) {
  std::string r;
  r.reserve(p_texte.size());
  for (std::size_t i = 0; i < p_texte.size(); ++i) {
    if (p_texte[i] == '_') {
      const int v = apresSouligne(p_texte, i);
      if (v >= 0 && i + 6 < p_texte.size() && p_texte[i + 6] == '_' && (v < 0xD800 || v > 0xDFFF)) {
        ajouterUtf8(r, static_cast<char32_t>(v));
        i += 6;
        continue;
      }
    }
    r += p_texte[i];
  }
  return r;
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
  static const float direction = t_ptri_ancrages().f_dirEcoute;
  return direction;
}
