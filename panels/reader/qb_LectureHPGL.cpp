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
    } else if (m == "IN" || m == "DF") {
      f_relatif = false;
      if (m == "IN") f_plume = t_plume::Levee;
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
  std::array<double, 2> f_Pfichier{};  // f_P in the file's units, as relative pairs add to it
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
};

// With the export settings that wrote the file, their outline tool is the
// outlines' pen (a pen given names it instead).
void lireHpgl(t_ListeImageBaseCanvas& p_liste, std::istream& p_fichier, int p_plumeContour, bool p_lots,
              const t_config_export* p_outils) {
  t_lecteurHpgl lecteur(p_lots);
  lecteur.lire(texteEntier(p_fichier));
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
