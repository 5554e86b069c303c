// The binary FLI and FOR panel files of the cutting systems: streams of
// 16-bit words, most significant byte first.

#include "panels/panel/qb_laizes.h"

#include "platform/files/Codepage.h"
#include "platform/files/SafeSave.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <list>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace {

constexpr std::int64_t kMotsEnteteFLI = 37;
constexpr std::int64_t kMotsMaxFLI = 801;
constexpr std::int64_t kMotsEnteteFOR = 71;
// Point codes of the FOR file: two bytes, first then second.
constexpr std::uint16_t kCodeSommet = 0x2121;      // 33, 33
constexpr std::uint16_t kCodeDebutArc = 0x2123;    // 33, 35
constexpr std::uint16_t kCodeArc = 0x2222;         // 34, 34

t_resultatLectureLaize refus(std::int64_t p_mot, std::string p_description) {
  return {false, 2 * p_mot, std::move(p_description)};
}

// The words of a file's bytes (an odd last byte is no word).
class t_mots {
 public:
  explicit t_mots(std::string_view p_octets) : f_octets(p_octets) {}
  std::int64_t nombre() const { return static_cast<std::int64_t>(f_octets.size() / 2); }
  std::uint16_t brut(std::int64_t i) const {
    const auto o = static_cast<std::size_t>(2 * i);
    return static_cast<std::uint16_t>((static_cast<unsigned char>(f_octets[o]) << 8) |
                                      static_cast<unsigned char>(f_octets[o + 1]));
  }
  std::int16_t signe(std::int64_t i) const { return static_cast<std::int16_t>(brut(i)); }

 private:
  std::string_view f_octets;
};

// A code read from the first byte of a word, the word taken byte-swapped as
// the existing files were written: above 256 it loses 256.
std::int32_t premierOctet(std::uint16_t p_mot) {
  const std::int32_t inverse = (p_mot >> 8) | ((p_mot & 0xFF) << 8);
  return inverse > 256 ? inverse - 256 : inverse;
}

// The word premierOctet reads as the code: the code in the first byte, and
// a code above 255 (read from a word whose second byte is not 0) in the
// word that reads as it. Codes no word gives keep their first byte.
std::uint16_t motCode(std::int32_t p_code) {
  if (p_code < 0 || p_code > 65279) return static_cast<std::uint16_t>((p_code & 0xFF) << 8);
  const std::int32_t second = p_code >> 8;
  return static_cast<std::uint16_t>(((p_code & 0xFF) << 8) | (second == 0 ? 0 : second + 1));
}

void ecrireMots(std::ostream& p_flux, const std::vector<std::uint16_t>& p_mots) {
  std::string octets;
  octets.reserve(2 * p_mots.size());
  for (const std::uint16_t m : p_mots) {
    octets.push_back(static_cast<char>(m >> 8));
    octets.push_back(static_cast<char>(m & 0xFF));
  }
  p_flux.write(octets.data(), static_cast<std::streamsize>(octets.size()));
  if (!p_flux) throw std::runtime_error("The panel file cannot be written");
}

std::uint16_t mot(std::int64_t p_valeur) { return static_cast<std::uint16_t>(p_valeur & 0xFFFF); }

// A word of a coordinate, rounded halves to even.
std::uint16_t motArrondi(double p_valeur) { return mot(static_cast<std::int64_t>(std::nearbyint(p_valeur))); }

// The name without its folder.
std::string sansDossier(const std::string& p_nomFic) {
  const auto pos = p_nomFic.find_last_of("/\\");
  return pos == std::string::npos ? p_nomFic : p_nomFic.substr(pos + 1);
}

// Three words holding nine characters of the name (Windows-1252), three a
// word; a blank and a character past the end of the name code 0.
std::array<std::uint16_t, 3> codeNom(const std::string& ansi) {
  const auto code = [&](std::size_t i) -> std::int32_t {
    if (i >= ansi.size()) return 0;
    const auto c = static_cast<unsigned char>(ansi[i]);
    if (c >= '0' && c <= '9') return c - 18;
    return c % 32 > 26 ? 0 : c % 32;
  };
  std::array<std::uint16_t, 3> mots{};
  for (std::size_t w = 0; w < 3; ++w) mots[w] = mot(1600 * code(3 * w) + 40 * code(3 * w + 1) + code(3 * w + 2));
  return mots;
}

bool estArc(std::int32_t t) { return t == kTipeArcContour || t == kTipeArcTrace || t == kTipeArcDecoupe; }

// The Tipe of the further points of an FLI record: arc points of the
// record's line, or more isolated points of a mark's kind. Taken as outline
// arc points, a mark's or a cut's would become outline vertices among the
// internal points, which the writer moves into the outline.
std::int32_t tipeSuiteFLI(std::int32_t p_tipe) {
  switch (p_tipe) {
    case kTipeTrace:
    case kTipeArcTrace:
      return kTipeArcTrace;
    case kTipeDecoupe:
    case kTipeArcDecoupe:
      return kTipeArcDecoupe;
    case kTipeMarque:
    case kTipeMarque2:
      return p_tipe;
    default:
      return kTipeArcContour;
  }
}

// ---------------------------------------------------------------------------
// FOR groups

std::uint16_t codePointFOR(const t_pointKov& p) {
  switch (p.Tipe) {
    case kTipeContour:
      return p.Mode == kModeSimple ? kCodeSommet : kCodeDebutArc;
    case kTipeTrace:
    case kTipeDecoupe:
      return p.Mode == kModeSimple || p.Mode == kModeFinLigne ? kCodeSommet : kCodeDebutArc;
    case kTipeArcContour:
    case kTipeArcTrace:
    case kTipeArcDecoupe:
      return kCodeArc;
    default:  // Tipe 2, 4, 7
      return kCodeSommet;
  }
}

struct t_groupeFOR {
  std::uint16_t code = 0;
  std::vector<const t_pointKov*> points;
};

// The Tipe of the points of a group code.
std::int32_t tipeGroupeFOR(std::uint16_t p_code) {
  switch (p_code) {
    case 4097:
    case 4099:
    case 4103:
      return kTipeDecoupe;
    case 4104:
    case 8195:
    case 8199:
    case 8200:
      return kTipeMarque;
    case 8193:
      return kTipeTrace;
    case 12289:
      return kTipeMarque2;
    default:
      return kTipeContour;
  }
}

// A 32-bit value as two words, high first.
void deuxMots(std::vector<std::uint16_t>& p_mots, std::size_t p_indice, std::int64_t p_valeur) {
  p_mots[p_indice] = mot(p_valeur >> 16);
  p_mots[p_indice + 1] = mot(p_valeur);
}

}  // namespace

// ---------------------------------------------------------------------------
// Reading

t_resultatLectureLaize t_ImageBase::LireLectra(const std::string& p_nomFic, const std::string& p_Ext) {
  std::string ext = p_Ext;
  for (char& c : ext) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  std::ifstream f(p_nomFic, std::ios::binary);
  if (!f) throw std::runtime_error("The file \"" + p_nomFic + "\" cannot be opened");
  const std::string octets{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  if (f.bad()) throw std::runtime_error("The file \"" + p_nomFic + "\" cannot be read");
  return LireOctetsLectra(octets, ext == ".FLI");
}

t_resultatLectureLaize t_ImageBase::LireOctetsLectra(std::string_view p_octets, bool p_fli) {
  const t_mots mots(p_octets);
  const std::int64_t n = mots.nombre();
  if (n < (p_fli ? kMotsEnteteFLI : 1)) return refus(n, "The file ends inside its header");
  const std::int64_t fin = mots.brut(0) / 2;
  if (fin >= n) {
    return refus(0, "The file holds " + std::to_string(n) + " words but counts " + std::to_string(mots.brut(0)) +
                        " bytes");
  }
  std::vector<t_pointKov> points;

  if (p_fli) {
    const std::int64_t finTable = mots.brut(1) / 2;
    if (finTable < kMotsEnteteFLI - 1 || finTable > fin) {
      return refus(1, "The point table ends at byte " + std::to_string(mots.brut(1)) + ", outside the data");
    }
    const std::int32_t unite = mots.signe(28);
    std::list<t_pointKov> liste;
    for (std::int64_t w = kMotsEnteteFLI; w <= finTable; ++w) {
      const std::int64_t k = (w - kMotsEnteteFLI) % 4;
      if (k == 2) liste.push_back(pointKov(premierOctet(mots.brut(w)), 0, 0, 0));
      if (k == 3 && !liste.empty()) liste.back().Mode = premierOctet(mots.brut(w));
    }
    // Coordinate records, one per table point in table order: its length
    // in bytes, x, y, then the further points that follow it (tipeSuiteFLI).
    const auto valeur = [&](std::int64_t w) { return static_cast<float>(mots.signe(w) / 10000.0 * unite); };
    auto courant = liste.begin();
    std::int64_t k = 0;
    std::int64_t longueur = 0;
    float xArc = 0;
    for (std::int64_t w = finTable + 3; w <= fin; ++w) {
      ++k;
      if (k == 1) {
        longueur = mots.brut(w) / 2;
      } else if (courant != liste.end()) {
        if (k == 2) {
          courant->X = valeur(w);
        } else if (k == 3) {
          courant->Y = valeur(w);
        } else if (k % 2 == 0) {
          xArc = valeur(w);
        } else {
          const t_pointKov suite = pointKov(tipeSuiteFLI(courant->Tipe), kModeSimple, xArc, valeur(w));
          courant = liste.insert(std::next(courant), suite);
        }
      }
      if (k >= std::max<std::int64_t>(1, longueur)) {
        k = 0;
        if (courant != liste.end() && std::next(courant) != liste.end()) ++courant;
      }
    }
    points.assign(std::make_move_iterator(liste.begin()), std::make_move_iterator(liste.end()));
    f_unite = unite;
    f_NpointsContour = mots.signe(35);
    f_NpointsInterne = mots.signe(36);
    ajouterPointsLus(std::move(points));
    return {};
  }

  // FOR: groups after the header, each with its length in bytes, its code
  // and its kind: points, a scale record, or something to skip.
  std::size_t dernierGroupe = 0;  // points of the last point group
  for (std::int64_t p = kMotsEnteteFOR; p + 3 <= fin;) {
    const std::int64_t longueur = mots.brut(p) / 2;
    const std::uint16_t code = mots.brut(p + 2);
    const std::uint16_t genre = mots.brut(p + 3);
    if (longueur < 4) return refus(p, "A group is shorter than its header");
    if (p + longueur - 1 > fin) return refus(p, "A group runs past the end of the data");
    if (genre == 0) {
      const bool seul = code == 3 || code == 7;
      if (longueur < 9) return refus(p, "A point group is too short for its end record");
      const std::int64_t nombre = seul ? 1 : (longueur - 9) / 5;
      const std::int32_t tipe = tipeGroupeFOR(code);
      dernierGroupe = 0;
      for (std::int64_t r = 0; r < nombre; ++r) {
        const std::int64_t w = p + 4 + 5 * r;
        const auto x = static_cast<float>(mots.signe(w));
        const auto y = static_cast<float>(mots.signe(w + 1));
        const std::uint16_t cp = mots.brut(w + 2);
        if (cp == kCodeArc) {
          if (tipe != kTipeContour && tipe != kTipeTrace && tipe != kTipeDecoupe) continue;
          const std::int32_t t = tipe == kTipeContour ? kTipeArcContour
                                 : tipe == kTipeTrace ? kTipeArcTrace
                                                      : kTipeArcDecoupe;
          points.push_back(pointKov(t, kModeSimple, x, y));
        } else {
          const bool debutArc = cp == 8482 || cp == kCodeDebutArc || cp == 8994;
          points.push_back(pointKov(tipe, debutArc ? kModeDebutArc : kModeSimple, x, y));
        }
        ++dernierGroupe;
      }
    } else if (genre == 3) {
      if (longueur < 14) return refus(p, "A scale record is too short");
      const auto decalage = [&](std::int64_t w) { return mots.signe(w) * 65536.0 + mots.brut(w + 1); };
      const auto echelle = [&](std::int64_t w) {
        std::int32_t u = mots.signe(w);
        const std::int32_t diviseur = mots.signe(w + 1);
        if (diviseur != 0) {
          u /= diviseur;
          if (u == 0) u = 1;
        }
        return u;
      };
      const double dx = decalage(p + 6);
      const double dy = decalage(p + 8);
      const std::int32_t uX = echelle(p + 10);
      const std::int32_t uY = echelle(p + 12);
      for (std::size_t i = points.size() - dernierGroupe; i < points.size(); ++i) {
        points[i].X = static_cast<float>((points[i].X * double(uX) + dx) / 10000);
        points[i].Y = static_cast<float>((points[i].Y * double(uY) + dy) / 10000);
      }
      if (dernierGroupe > 0) {
        t_pointKov& d = points.back();
        if (d.Tipe == kTipeTrace || d.Tipe == kTipeArcTrace || d.Tipe == kTipeDecoupe || d.Tipe == kTipeArcDecoupe) {
          d.Mode = kModeFinLigne;
        }
      }
      // A second scale record does not scale the same points again.
      dernierGroupe = 0;
    }
    p += longueur;
  }
  ajouterPointsLus(std::move(points));
  return {};
}

// ---------------------------------------------------------------------------
// Writing

// The computed unit, or the largest the header holds when the coordinates
// fit in their words with it: the unit also counts the frame's extent, and
// a panel read from an FLI file of that largest unit, its points rounded to
// the file's step, may just pass it.
std::int32_t t_ImageBase::uniteFLI() const {
  const std::int32_t unite = uniteCalculee();
  if (unite <= 32767) return unite;
  const auto tient = [](float v) { return std::fabs(std::nearbyint(double(v) / 32767 * 10000)) <= 32767; };
  if (std::all_of(items_.begin(), items_.end(), [&](const t_pointKov& p) { return tient(p.X) && tient(p.Y); })) {
    return 32767;
  }
  throw std::invalid_argument("The panel is too large for an FLI file");
}

void t_ImageBase::EcrireLectraFLI(const std::string& p_nomFic) {
  std::ostringstream flux;
  EcrireFluxLectraFLI(flux, p_nomFic);
  saveFileSafely(p_nomFic, flux.view());
}

void t_ImageBase::EcrireFluxLectraFLI(std::ostream& p_flux, const std::string& p_nomFic) {
  verifierPointsFinis();
  const std::int32_t unite = uniteFLI();

  // Table entries: the outline points, then the internal ones; each with
  // the arc points right after it.
  std::vector<int> entrees;
  int nContour = 0;
  for (int passe = 0; passe < 2; ++passe) {
    for (int i = 0; i < Count(); ++i) {
      const std::int32_t t = items_[static_cast<std::size_t>(i)].Tipe;
      const bool contour = t == kTipeContour || t == kTipeContour2;
      const bool interne = t == kTipeTrace || t == kTipeMarque || t == kTipeDecoupe;
      if (passe == 0 ? contour : interne) entrees.push_back(i);
    }
    if (passe == 0) nContour = static_cast<int>(entrees.size());
  }
  const auto arcsApres = [&](int i) {
    int m = 0;
    while (i + 1 + m < Count() && estArc(items_[static_cast<std::size_t>(i + 1 + m)].Tipe)) ++m;
    return m;
  };
  const auto n = static_cast<std::int64_t>(entrees.size());
  std::int64_t d = 2;
  for (const int i : entrees) d += 3 + 2 * arcsApres(i);
  if (4 * n > kMotsMaxFLI) {
    throw std::invalid_argument("The FLI point table of " + std::to_string(n) + " points would exceed 801 words");
  }
  if (d > kMotsMaxFLI) {
    throw std::invalid_argument("The FLI coordinate block of " + std::to_string(d) + " words would exceed 801 words");
  }

  std::vector<std::uint16_t> mots(kMotsEnteteFLI, 0);
  mots[0] = mot(2 * (kMotsEnteteFLI + 4 * n + d));
  mots[1] = mot(72 + 8 * n);
  const auto nom = codeNom(utf8ToWindows1252(sansDossier(p_nomFic)));
  for (std::size_t w = 0; w < 3; ++w) mots[3 + w] = mots[6 + w] = nom[w];
  mots[28] = mot(unite);
  mots[35] = mot(nContour);
  mots[36] = mot(n - nContour);
  // The table links its entries as a ring, in bytes.
  for (std::int64_t e = 0; e < n; ++e) {
    const t_pointKov& p = items_[static_cast<std::size_t>(entrees[static_cast<std::size_t>(e)])];
    mots.push_back(mot(e == 0 ? 8 * (n - 1) : -8));
    mots.push_back(mot(e == n - 1 ? 8 - 8 * n : 8));
    mots.push_back(motCode(p.Tipe == kTipeDecoupe ? kTipeTrace : p.Tipe));
    mots.push_back(motCode(p.Mode));
  }
  const auto coordonnees = [&](const t_pointKov& p) {
    mots.push_back(motArrondi(double(p.X) / unite * 10000));
    mots.push_back(motArrondi(double(p.Y) / unite * 10000));
  };
  mots.push_back(0);
  mots.push_back(0);
  for (const int i : entrees) {
    const int m = arcsApres(i);
    mots.push_back(mot(4 * (m + 1) + 2));
    for (int k = 0; k <= m; ++k) coordonnees(items_[static_cast<std::size_t>(i + k)]);
  }
  mots.insert(mots.end(), 5, 0);
  ecrireMots(p_flux, mots);
  f_unite = unite;
}

void t_ImageBase::EcrireLectraFOR(const std::string& p_nomFic) const {
  std::ostringstream flux;
  EcrireFluxLectraFOR(flux, p_nomFic);
  saveFileSafely(p_nomFic, flux.view());
}

void t_ImageBase::EcrireFluxLectraFOR(std::ostream& p_flux, const std::string& p_nomFic) const {
  verifierPointsFinis();
  t_cadre c = Getcadre();
  if (c.minX > c.MaxX || c.minY > c.MaxY) c = {};  // nothing to frame
  const float hw = (c.MaxX - c.minX) / 2;
  const float hh = (c.MaxY - c.minY) / 2;
  const float cx = c.minX + hw;
  const float cy = c.minY + hh;
  // A factor past what its word holds is that largest one when the points
  // still fit their words with it: a panel read from a file of the largest
  // factor, its points rounded to the file's step, may just pass it.
  const double uX = std::min(std::nearbyint(hw / 3.27) + 1, 32767.0);
  const double uY = std::min(std::nearbyint(hh / 3.27) + 1, 32767.0);

  // The points about the frame's centre, on a copy: the panel stays where
  // it is in the sail.
  std::vector<t_pointKov> points(items_);
  const auto tient = [](double v) { return std::fabs(std::nearbyint(v)) <= 32767; };
  for (t_pointKov& p : points) {
    p.X -= cx;
    p.Y -= cy;
    if (!tient(p.X * 10000.0 / uX) || !tient(p.Y * 10000.0 / uY)) {
      throw std::invalid_argument("The panel is too large for a FOR file");
    }
  }
  const auto tous = [&](auto&& p_garder) {
    std::vector<const t_pointKov*> v;
    for (const t_pointKov& p : points) {
      if (p_garder(p.Tipe)) v.push_back(&p);
    }
    return v;
  };
  std::vector<t_groupeFOR> groupes;
  groupes.push_back({1, tous([](std::int32_t t) { return estTipeContour(t); })});
  // Arc points of a line count too: a cut read as its arc point alone is
  // still a line to write.
  const bool interne = std::any_of(points.begin(), points.end(), [](const t_pointKov& p) {
    return p.Tipe == kTipeTrace || p.Tipe == kTipeMarque || p.Tipe == kTipeMarque2 || p.Tipe == kTipeDecoupe ||
           p.Tipe == kTipeArcTrace || p.Tipe == kTipeArcDecoupe;
  });
  if (interne) {
    const auto ajouterSiPoints = [&](t_groupeFOR g) {
      if (!g.points.empty()) groupes.push_back(std::move(g));
    };
    ajouterSiPoints({4104, tous([](std::int32_t t) { return t == kTipeMarque; })});
    // One group per internal line: a file ends a line with its group and
    // gives all its points the group's kind. So a group ends on a Mode 5
    // point, where the kind changes (a cut with no end is not merged into
    // the next trace) and at the last line point (none is dropped), and
    // takes every line point since the last end, even past a mark or
    // outline point between them.
    const auto famille = [](std::int32_t t) {
      if (t == kTipeTrace || t == kTipeArcTrace) return 1;
      if (t == kTipeDecoupe || t == kTipeArcDecoupe) return 2;
      return 0;
    };
    t_groupeFOR ligne;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const int f = famille(points[i].Tipe);
      if (f == 0) continue;
      const auto code = static_cast<std::uint16_t>(f == 1 ? 8193 : 4097);
      if (!ligne.points.empty() && ligne.code != code) ajouterSiPoints(std::exchange(ligne, {}));
      ligne.code = code;
      ligne.points.push_back(&points[i]);
      if (points[i].Mode == kModeFinLigne) ajouterSiPoints(std::exchange(ligne, {}));
    }
    ajouterSiPoints(std::move(ligne));
    ajouterSiPoints({12289, tous([](std::int32_t t) { return t == kTipeMarque2; })});
  }

  std::vector<std::uint16_t> mots(kMotsEnteteFOR, 0);
  mots[1] = 140;
  std::string nom = sansDossier(p_nomFic);
  if (const auto point = nom.rfind('.'); point != std::string::npos) nom.erase(point);
  // Cut to eight characters; the ninth, past the end, codes 0.
  const auto code = codeNom(utf8ToWindows1252(nom).substr(0, 8));
  for (std::size_t w = 0; w < 3; ++w) mots[2 + w] = mots[5 + w] = code[w];
  // The half extents in 1/10000, negated, then as they are.
  const auto demi = static_cast<std::int64_t>(double(hw) * 10000);
  const auto demiH = static_cast<std::int64_t>(double(hh) * 10000);
  deuxMots(mots, 28, -demi);
  deuxMots(mots, 30, -demiH);
  deuxMots(mots, 32, demi);
  deuxMots(mots, 34, demiH);

  for (std::size_t g = 0; g < groupes.size(); ++g) {
    const std::int64_t offset = 2 * static_cast<std::int64_t>(mots.size());
    const auto n = static_cast<std::int64_t>(groupes[g].points.size());
    mots.insert(mots.end(), {mot(10 * n + 18), mot(g == 0 ? 0 : -28), groupes[g].code, 0});
    for (const t_pointKov* p : groupes[g].points) {
      mots.insert(mots.end(), {motArrondi(p->X * 10000.0 / uX), motArrondi(p->Y * 10000.0 / uY), codePointFOR(*p),
                               32768, 32768});
    }
    mots.insert(mots.end(), {0, 0, static_cast<std::uint16_t>(g == 0 ? 4369 : 0), 0, 0});
    mots.insert(mots.end(), {28, mot(-(10 * n + 18)), 1, 3, 0, mot(offset), 0, 0, 0, 0, mot(std::int64_t(uX)), 1,
                             mot(std::int64_t(uY)), 1});
  }
  const std::int64_t total = 2 * static_cast<std::int64_t>(mots.size()) + 2;
  if (total + 2 > 65535) throw std::invalid_argument("The panel has too many points for a FOR file");
  mots.push_back(0);
  mots.push_back(mot(-28));
  mots[0] = mot(total);
  ecrireMots(p_flux, mots);
}
