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
#include <istream>
#include <memory>
#include <string>
#include <string_view>

namespace lecture_laizes {
namespace {

// HPGL strokes, with frames and per-pen batches (p_lots) or in one batch.
class t_lecteurHpgl {
 public:
  explicit t_lecteurHpgl(bool p_lots) : f_lots(p_lots) {
    if (!f_lots) f_lot = std::make_unique<t_liste_dxf>();
  }

  // The line is read from its front without removing what was read, so
  // that a file of one long line (as plotters often get) reads in time in
  // proportion to its length.
  void ligne(const std::string& p_ligne) {
    t_ligneLue s(p_ligne);
    for (;;) {
      const std::size_t avant = s.reste().size();
      const std::string c = analyserLignePlt(s);
      if (c.empty()) break;
      commande(c, s);
      if (c == "PU" || c == "PD") f_dernierePlume = c;
      if (s.reste().size() >= avant) break;  // nothing taken: the rest says nothing
    }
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
  void commande(const std::string& c, t_ligneLue& s) {
    if (c == "SP") {
      f_layer = entierVersChaine(lireEntierApresEgalTrim(s, false));
      if (f_lots && f_layer != "0") {
        fermerLot();
        f_lot = std::make_unique<t_liste_dxf>();
      }
    } else if (c == "PU") {
      if (contientDeuxMots(s.reste())) {
        f_P = paire(s, f_nombresP);
        f_levee = true;
        f_Pnote = false;
      }
    } else if (c == "PD") {
      if (contientDeuxMots(s.reste())) {
        std::array<t_nombreEcrit, 2> nombres;
        const t_vect2 q = paire(s, nombres);
        segment(q, nombres);
      }
    } else if (c == "DB") {
      std::array<t_nombreEcrit, 2> nombres;
      const t_vect2 q = paire(s, nombres);
      if (f_dernierePlume == "PD") {
        segment(q, nombres);
      } else if (f_dernierePlume == "PU") {
        f_P = q;
        f_nombresP = nombres;
        f_levee = true;
        f_Pnote = false;
      }
    } else if (c == "NF" && f_lots) {
      // The width of the first frame, once something has been drawn.
      if (f_pas < 1e-9f && f_xMax > -1e10f) f_pas = f_xMax;
      f_decalageX += f_pas;
      f_Pnote = false;
    }
  }

  // A pair of millimetres in metres, and its numbers as written (a number
  // missing, a whole 0).
  t_vect2 paire(t_ligneLue& s, std::array<t_nombreEcrit, 2>& p_nombres) {
    const std::string_view avant = s.reste();
    const t_vect2 q = lireVect2(s, 1e-3);
    p_nombres = {};
    nombresEcrits(avant.substr(0, avant.size() - s.reste().size()), p_nombres);
    return q;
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
  bool f_levee = false;  // the pen moved up to f_P: the next stroke starts a run
  std::string f_dernierePlume;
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
  for (const std::string& l : lignes(p_fichier)) lecteur.ligne(l);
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
