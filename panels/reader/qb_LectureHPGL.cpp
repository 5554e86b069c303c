// The panel list's HPGL reader: pen strokes framed ("NF") with a batch per
// pen, or all in one batch.

#include "panels/list/qb_ListeLaizes.h"

#include "geometry/text/TextTools.h"
#include "panels/dxf/qb_dxf.h"
#include "panels/reader/qb_LectureAssemblage.h"
#include "panels/reader/qb_LectureCommun.h"
#include "panels/reader/qb_LectureNombres.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <istream>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace lecture_laizes {
namespace {

// The label terminator until DT sets another (ETX).
constexpr char kFinLabel = '\x03';

bool lettre(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool chiffre(char c) { return c >= '0' && c <= '9'; }
char majuscule(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A number starts at i: a digit, or a sign or a point before one (".25",
// as some runtimes print 0.25).
bool nombreA(std::string_view t, std::size_t i) {
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  if (i < t.size() && t[i] == '.') ++i;
  return i < t.size() && chiffre(t[i]);
}

// The letter at i is a number's exponent ("1e3"), not a mnemonic.
bool exposantA(std::string_view t, std::size_t i) {
  if ((t[i] != 'e' && t[i] != 'E') || i == 0 || !(chiffre(t[i - 1]) || t[i - 1] == '.')) return false;
  std::size_t j = i + 1;
  if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
  return j < t.size() && chiffre(t[j]);
}

// One command of an HPGL text: its mnemonic, upper-cased ("" for numbers
// that follow no mnemonic), and the text of its parameters.
struct t_commande {
  std::string code;
  std::string_view parametres;
};

// The commands of an HPGL text, each taken whole with its parameters, in
// one pass over the text (plotters often get it as one line): numbers up to
// the command's terminator (";") or the next mnemonic, however many; a
// label's text up to the label terminator (ETX, or the one DT sets), what
// it holds read as no command. What stands between commands (terminators,
// blanks, line ends, stray characters) is skipped.
class t_commandesHpgl {
 public:
  explicit t_commandesHpgl(std::string_view p_texte) : f_texte(p_texte) {}

  // The next command; false at the end of the text.
  bool suivante(t_commande& c) {
    const std::size_t n = f_texte.size();
    while (f_i < n && !nombreA(f_texte, f_i) && !(lettre(f_texte[f_i]) && f_i + 1 < n && lettre(f_texte[f_i + 1]))) {
      ++f_i;  // a lone letter names no command either
    }
    if (f_i >= n) return false;
    if (!lettre(f_texte[f_i])) {
      c.code.clear();
      c.parametres = nombres(true);
      return true;
    }
    c.code = {majuscule(f_texte[f_i]), majuscule(f_texte[f_i + 1])};
    f_i += 2;
    const std::string& m = c.code;
    if (m == "LB" || m == "BL" || m == "WD") {
      c.parametres = jusqua(f_finLabel);
      return true;
    }
    if (m == "DT") {
      // The terminator is the character right after DT; none (DT;) brings
      // back ETX.
      const char t = f_i < n ? f_texte[f_i] : ';';
      const bool aucun = t == ';' || t == '\0' || t == '\n' || t == '\r' || t == '\x1b';
      f_finLabel = aucun ? kFinLabel : t;
      if (!aucun) ++f_i;
    } else if (m == "SM") {
      // The symbol, any character.
      if (f_i < n && f_texte[f_i] != ';' && static_cast<unsigned char>(f_texte[f_i]) > ' ') ++f_i;
    } else if (m == "CO") {
      // A comment in double quotes.
      std::size_t j = f_i;
      while (j < n && f_texte[j] == ' ') ++j;
      if (j < n && f_texte[j] == '"') {
        const std::size_t fin = f_texte.find('"', j + 1);
        f_i = fin == std::string_view::npos ? n : fin + 1;
      }
    } else if (m == "PE") {
      // Encoded numbers, letters among them, up to its terminator.
      c.parametres = jusqua(';');
      return true;
    } else if (m == "IN" || m == "DF") {
      f_finLabel = kFinLabel;
    }
    c.parametres = nombres();
    return true;
  }

 private:
  // The parameters from here: up to ";" (taken) or a mnemonic (left);
  // numbers that follow no mnemonic up to the line's end too, as a line
  // of numbers continues the last pen command.
  std::string_view nombres(bool p_ligne = false) {
    const std::size_t debut = f_i;
    const std::size_t n = f_texte.size();
    const auto fin = [&](char c) {
      return c == ';' || (p_ligne && (c == '\n' || c == '\r')) || (lettre(c) && !exposantA(f_texte, f_i));
    };
    while (f_i < n && !fin(f_texte[f_i])) ++f_i;
    const std::string_view r = f_texte.substr(debut, f_i - debut);
    if (f_i < n && f_texte[f_i] == ';') ++f_i;
    return r;
  }

  // The text from here up to the terminator, which is taken; the rest of
  // the text when it has none.
  std::string_view jusqua(char p_fin) {
    const std::size_t fin = std::min(f_texte.size(), f_texte.find(p_fin, f_i));
    const std::string_view r = f_texte.substr(f_i, fin - f_i);
    f_i = std::min(f_texte.size(), fin + 1);
    return r;
  }

  std::string_view f_texte;
  std::size_t f_i = 0;
  char f_finLabel = kFinLabel;
};

// The next word of a parameter list: its numbers are parted by commas,
// blanks and line ends.
std::string_view motSuivant(std::string_view p_texte, std::size_t& i) {
  const auto separateur = [](char c) { return c == ',' || static_cast<unsigned char>(c) <= ' '; };
  while (i < p_texte.size() && separateur(p_texte[i])) ++i;
  const std::size_t debut = i;
  while (i < p_texte.size() && !separateur(p_texte[i])) ++i;
  return p_texte.substr(debut, i - debut);
}

// Device-control sequences ("ESC." and the sequence's character, its
// parameters up to ":"), a plotter's interface's (handshakes, buffer
// queries), are taken out of the text before its commands are read,
// wherever they stand, even inside a number or a label, as the plotter's
// interface takes them out of what it hands on.
std::size_t finSequence(std::string_view t, std::size_t i) {
  constexpr std::string_view kSansParametres = "()YZABEJKLOR";
  std::size_t k = i + 2;
  if (k >= t.size()) return t.size();
  const char c = t[k++];
  std::size_t m = k;
  while (m < t.size() && (chiffre(t[m]) || t[m] == ';')) ++m;
  if (m < t.size() && t[m] == ':') return m + 1;
  return kSansParametres.find(c) == std::string_view::npos ? m : k;
}

std::string sansSequencesControle(std::string t) {
  std::size_t i = t.find('\x1b');
  std::size_t j = i;
  while (i < t.size()) {
    if (t[i] == '\x1b' && i + 1 < t.size() && t[i + 1] == '.') {
      i = finSequence(t, i);
    } else {
      t[j++] = t[i++];
    }
  }
  if (j < t.size()) t.resize(j);
  return t;
}

// A refusal of the file, the list as it was.
[[noreturn]] void refuser(const std::string& p_raison) {
  throw t_erreurFichierLaizes("The HPGL file is refused: " + p_raison);
}

// The user units of a scaling (SC) in millimetres, through the scaling
// points P1 and P2 (IP) in plotter units of 0.025 mm. Without it the
// file's numbers are millimetres, as our writer writes them. P1 and P2
// are the plotter's own until the file sets them (IP): a scaling that
// needs them then gives no size, and the file is refused at its first
// pair under it.
class t_echelleHpgl {
 public:
  // IN: no scaling, the plotter's P1 and P2.
  void initialiser() {
    f_p1Connu = f_p2Connu = false;
    f_sc = {};
    recalculer();
  }

  // DF: no scaling, P1 and P2 kept.
  void sansEchelle() {
    f_sc = {};
    recalculer();
  }

  // IP: P1 and P2 given, the plotter's (none), or P1 alone (P2 keeps its
  // place from P1). IR: relative to the plotter's limits.
  void ip(std::string_view p_parametres, bool p_relatif) {
    std::array<t_nombreEcrit, 5> n{};
    const std::size_t compte = nombresEcrits(p_parametres, n);
    if (p_relatif || compte == 0) {
      f_p1Connu = f_p2Connu = false;
    } else if (compte == 2) {
      const std::array<double, 2> p1 = {n[0].valeur, n[1].valeur};
      for (std::size_t k = 0; k < 2; ++k) f_p2[k] += p1[k] - f_p1[k];
      f_p1 = p1;
      f_p2Connu = f_p2Connu && f_p1Connu;
      f_p1Connu = true;
    } else if (compte == 4) {
      f_p1 = {n[0].valeur, n[1].valeur};
      f_p2 = {n[2].valeur, n[3].valeur};
      f_p1Connu = f_p2Connu = true;
    }  // else an instruction the plotter ignores
    recalculer();
  }

  // SC: xmin, xmax, ymin, ymax, of type 0 (anisotropic: P1 to the mins,
  // P2 to the maxes), 1 (isotropic, placed in P1-P2 by the percentages
  // left, bottom) or 2 (xmin, ymin at P1, xmax, ymax plotter units per
  // user unit); none: no scaling.
  void sc(std::string_view p_parametres) {
    std::array<t_nombreEcrit, 8> n{};
    const std::size_t compte = nombresEcrits(p_parametres, n);
    t_sc sc;
    sc.compte = compte;
    for (std::size_t k = 0; k < std::min<std::size_t>(compte, 7); ++k) sc.v[k] = n[k].valeur;
    if (compte >= 5) sc.type = sc.v[4];
    if (compte < 7) sc.v[5] = sc.v[6] = 50;
    f_sc = sc;
    recalculer();
  }

  bool active() const { return f_sc.compte > 0; }

  // Millimetres per user unit on the axis, and the place of user 0; the
  // file is refused where the scaling gives no size.
  double facteur(std::size_t k) const {
    if (!f_refus.empty()) refuser(f_refus);
    return f_a[k];
  }
  double enMm(std::size_t k, double u) const { return facteur(k) * u + f_b[k]; }

  // The user units' numbers of a pair in millimetres, absolute or as a
  // move, each with the decimals of a step no finer than its own.
  void enMm(std::array<double, 2>& v, std::array<t_nombreEcrit, 2>& p_nombres, bool p_deplacement) const {
    for (std::size_t k = 0; k < 2; ++k) {
      v[k] = p_deplacement ? facteur(k) * v[k] : enMm(k, v[k]);
      p_nombres[k] = {v[k], std::clamp(p_nombres[k].decimales + f_decimales[k], 0, 15), p_nombres[k].lu};
    }
  }

 private:
  struct t_sc {
    std::size_t compte = 0;
    std::array<double, 7> v{};
    double type = 0;
  };

  void recalculer() {
    constexpr double kMmParUnite = 0.025;  // a plotter unit
    f_refus.clear();
    f_a = {1, 1};
    f_b = {0, 0};
    if (!active()) return;
    const std::array<double, 7>& v = f_sc.v;
    const bool valide = std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
    if (f_sc.compte != 4 && f_sc.compte != 5 && !(f_sc.compte == 7 && f_sc.type == 1)) {
      f_refus = "its scaling (SC) has " + std::to_string(f_sc.compte) + " parameters, which no scaling takes";
      return;
    }
    if (f_sc.type != 0 && f_sc.type != 1 && f_sc.type != 2) {
      f_refus = "its scaling (SC) is of a type other than 0, 1 or 2";
      return;
    }
    if (f_sc.type != 2 && !(f_p1Connu && f_p2Connu)) {
      f_refus = "its scaling (SC) maps its units to the plotter's scaling points P1 and P2, which it does not "
                "set (IP), so its size depends on the plotter it was drawn for";
      return;
    }
    // A point factor needs P1 for its place only, not for its size.
    const std::array<double, 2> p1 = f_p1Connu ? f_p1 : std::array<double, 2>{};
    std::array<double, 2> a{}, b{};
    for (std::size_t k = 0; k < 2; ++k) {
      const double min = v[2 * k], max = v[2 * k + 1];
      if (f_sc.type == 2) {
        a[k] = max;
        b[k] = p1[k] - max * min;
      } else {
        a[k] = (f_p2[k] - p1[k]) / (max - min);
        b[k] = p1[k] - a[k] * min;
      }
    }
    if (f_sc.type == 1 && std::isfinite(a[0]) && std::isfinite(a[1])) {
      // One factor, the smaller, each axis keeping its direction; the room
      // left on the other axis parted by the percentages.
      const double f = std::min(std::fabs(a[0]), std::fabs(a[1]));
      for (std::size_t k = 0; k < 2; ++k) {
        const double min = v[2 * k], max = v[2 * k + 1];
        const double reste = (f_p2[k] - p1[k]) - std::copysign(f, a[k]) * (max - min);
        a[k] = std::copysign(f, a[k]);
        b[k] = p1[k] + reste * v[5 + k] / 100 - a[k] * min;
      }
    }
    for (std::size_t k = 0; k < 2; ++k) {
      if (!valide || !std::isfinite(a[k]) || !std::isfinite(b[k]) || a[k] == 0) {
        f_refus = "its scaling (SC) gives no size: an empty range of its units, or of P1 to P2 (IP)";
        return;
      }
      f_a[k] = a[k] * kMmParUnite;
      f_b[k] = b[k] * kMmParUnite;
      f_decimales[k] = static_cast<int>(std::floor(1e-9 - std::log10(std::fabs(f_a[k]))));
    }
  }

  std::array<double, 2> f_p1{}, f_p2{};
  bool f_p1Connu = false, f_p2Connu = false;
  t_sc f_sc;
  std::array<double, 2> f_a{1, 1}, f_b{0, 0};
  std::array<int, 2> f_decimales{};  // a millimetre's decimals more than a user unit's, at least
  std::string f_refus;
};

// A file's number as a single, 0 when it does not fit.
float enSingle(double v) {
  return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max() ? static_cast<float>(v) : 0.0f;
}

// HPGL strokes, with frames and per-pen batches (p_lots) or in one batch.
class t_lecteurHpgl {
 public:
  explicit t_lecteurHpgl(bool p_lots) : f_lots(p_lots) {
    if (!f_lots) f_lot = std::make_unique<t_liste_dxf>();
  }

  void lire(std::string_view p_texte) {
    t_commandesHpgl commandes(p_texte);
    t_commande c;
    while (commandes.suivante(c)) commande(c);
  }

  // Closes the last batch; the paths with their layers and the largest eps
  // of the batches (the drawing's, not that of whichever pen came last).
  t_chemins terminer(float& p_eps) {
    fermerLot();
    p_eps = f_eps;
    return std::move(f_chemins);
  }

  // The steps of the points drawn, once the file is read.
  const t_pasPoints& pasNombres() {
    f_pasNombres.finir();
    return f_pasNombres;
  }

 private:
  // The pen as the last pen command left it: none before the first.
  enum class t_plume { Aucune, Levee, Baissee };

  void commande(const t_commande& c) {
    const std::string& m = c.code;
    if (m.empty()) {
      // Numbers after a command's terminator: pairs of the last pen command.
      if (f_plume != t_plume::Aucune) paires(c.parametres);
    } else if (m == "PU" || m == "PD") {
      f_plume = m == "PU" ? t_plume::Levee : t_plume::Baissee;
      paires(c.parametres);
    } else if (m == "PA" || m == "PR") {
      // Pairs with the pen as it is (up at first), absolute or relative
      // from here on.
      f_relatif = m == "PR";
      if (f_plume == t_plume::Aucune) f_plume = t_plume::Levee;
      paires(c.parametres);
    } else if (m == "SP") {
      t_ligneLue s(c.parametres);
      f_layer = entierVersChaine(lireEntierApresEgalTrim(s, false));
      if (f_lots && f_layer != "0") {
        fermerLot();
        f_lot = std::make_unique<t_liste_dxf>();
      }
    } else if (m == "IN") {
      f_relatif = false;
      f_plume = t_plume::Levee;
      f_echelle.initialiser();
    } else if (m == "DF") {
      f_relatif = false;
      f_echelle.sansEchelle();
    } else if (m == "IP" || m == "IR") {
      f_echelle.ip(c.parametres, m == "IR");
    } else if (m == "SC") {
      f_echelle.sc(c.parametres);
    } else if (m == "NF" && f_lots) {
      // The width of the first frame, once something has been drawn.
      if (f_pas < 1e-9f && f_xMax > -1e10f) f_pas = f_xMax;
      f_decalageX += f_pas;
      f_Pnote = false;
    }
  }

  // The pairs of the parameters, each drawn to or moved to with the pen as
  // it is; an odd number left alone is dropped.
  void paires(std::string_view p_parametres) {
    std::size_t i = 0;
    for (;;) {
      const std::string_view wx = motSuivant(p_parametres, i);
      const std::string_view wy = motSuivant(p_parametres, i);
      if (wx.empty() || wy.empty()) return;
      std::array<t_nombreEcrit, 2> nombres{};
      nombresEcrits(wx, std::span(nombres).first(1));
      nombresEcrits(wy, std::span(nombres).last(1));
      std::array<double, 2> v = {texteVersReelOuZero(wx), texteVersReelOuZero(wy)};
      if (f_echelle.active()) [[unlikely]] f_echelle.enMm(v, nombres, f_relatif);
      if (f_relatif) {
        // From the point before, whose numbers' decimals the sum keeps.
        for (std::size_t k = 0; k < 2; ++k) {
          v[k] += f_Pfichier[k];
          nombres[k] = {v[k], std::max(nombres[k].decimales, f_nombresP[k].decimales), true};
        }
      }
      // Millimetres to metres before the rounding to single.
      const t_vect2 q{enSingle(v[0] * 1e-3), enSingle(v[1] * 1e-3)};
      if (f_plume == t_plume::Baissee) {
        segment(q, nombres);
      } else {
        f_P = q;
        f_nombresP = nombres;
        f_levee = true;
        f_Pnote = false;
      }
      f_Pfichier = v;
    }
  }

  void segment(const t_vect2& q, const std::array<t_nombreEcrit, 2>& p_nombres) {
    if (!f_lot) f_lot = std::make_unique<t_liste_dxf>();  // strokes before any pen
    if (f_lots) f_xMax = std::max({f_xMax, f_P.x, q.x});
    const t_vect2 debut{f_P.x + f_decalageX, f_P.y};
    const t_vect2 fin{q.x + f_decalageX, q.y};
    f_lot->ajoute(trait(debut, fin, f_layer, f_levee));
    if (!f_Pnote) f_pasNombres.noter(debut, f_nombresP);
    f_pasNombres.noter(fin, p_nombres);
    f_levee = false;
    f_Pnote = true;
    f_P = q;
    f_nombresP = p_nombres;
  }

  void fermerLot() {
    if (!f_lot) return;
    t_liste_bezier chemins;
    std::vector<std::string> layers;
    float eps = 0;
    f_lot->extraire2(chemins, eps, layers, nullptr);
    f_eps = std::max(f_eps, eps);
    f_chemins.ajouter(chemins, layers);
    f_lot.reset();
  }

  bool f_lots;
  std::unique_ptr<t_liste_dxf> f_lot;
  t_chemins f_chemins;
  float f_eps = 0;
  t_vect2 f_P{0, 0};
  std::array<double, 2> f_Pfichier{};  // f_P in millimetres as the file's numbers give it, relative pairs added to it
  bool f_levee = false;                // the pen moved up to f_P: the next stroke starts a run
  t_plume f_plume = t_plume::Aucune;
  bool f_relatif = false;  // PR: pairs from the point before
  std::string f_layer;
  float f_decalageX = 0;
  float f_pas = 0;
  float f_xMax = -1e10f;
  std::array<t_nombreEcrit, 2> f_nombresP{};  // those of f_P
  bool f_Pnote = false;                       // f_P, where strokes start, has its step noted
  t_pasPoints f_pasNombres{1e-3};
  t_echelleHpgl f_echelle;
};

// With the export settings that wrote the file, their outline tool is the
// outlines' pen (a pen given names it instead).
void lireHpgl(t_ListeImageBaseCanvas& p_liste, std::istream& p_fichier, int p_plumeContour, bool p_lots,
              const t_config_export* p_outils) {
  t_lecteurHpgl lecteur(p_lots);
  lecteur.lire(sansSequencesControle(texteEntier(p_fichier)));
  float eps = 0;
  t_chemins chemins = lecteur.terminer(eps);
  if (p_plumeContour == -1 && p_outils) p_plumeContour = p_outils->outilContour;
  poser(p_liste, assemblerLaizes(chemins, p_plumeContour == -1 ? t_regle::Hpgl : t_regle::HpglPlume, eps,
                                 p_plumeContour, &lecteur.pasNombres(), true, p_outils));
}

}  // namespace
}  // namespace lecture_laizes

using namespace lecture_laizes;

void t_ListeImageBaseCanvas::lireLaizes_pltNew(std::istream& p_fichier, int p_plumeContour,
                                               const t_config_export* p_configExport) {
  lireHpgl(*this, p_fichier, p_plumeContour, true, p_configExport);
}

void t_ListeImageBaseCanvas::lireLaizes_pltOld(std::istream& p_fichier, int p_plumeContour,
                                               const t_config_export* p_configExport) {
  lireHpgl(*this, p_fichier, p_plumeContour, false, p_configExport);
}
