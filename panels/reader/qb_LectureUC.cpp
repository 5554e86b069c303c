// The panel list's UC reader: the cutter's pen lines, each pen's strokes
// joined apart.

#include "panels/list/qb_ListeLaizes.h"

#include "geometry/text/TextTools.h"
#include "panels/dxf/qb_dxf.h"
#include "panels/reader/qb_LectureAssemblage.h"
#include "panels/reader/qb_LectureCommun.h"
#include "panels/reader/qb_LectureNombres.h"

#include <algorithm>
#include <istream>
#include <string>
#include <utility>
#include <vector>

namespace lecture_laizes {
namespace {

// The strokes of each pen apart, in the order the pens first draw, as the
// HPGL reader keeps its pens: a pen trace that starts on an outline vertex
// must not join the outline as a spur. All of them too, for the drawing's
// joining distance.
struct t_traitsParPlume {
  std::vector<std::pair<std::string, t_liste_dxf>> plumes;
  t_liste_dxf tous;
  void ajouter(const t_element_dxf& p_trait) {
    auto ici = std::find_if(plumes.begin(), plumes.end(), [&](const auto& p) { return p.first == p_trait.layer; });
    if (ici == plumes.end()) ici = plumes.insert(plumes.end(), {p_trait.layer, t_liste_dxf()});
    ici->second.ajoute(p_trait);
    tous.ajoute(p_trait);
  }
};

// The strokes of each pen joined apart, then sorted together, all with the
// distance of the whole drawing (its width, its height when it has none):
// the writer draws a trace that becomes a panel with the outlines' pen, and
// joined with another pen's distance its short strokes would turn points.
// p_plumeContours: the outlines' pen our writer names (-1: none named).
void poserTraits(t_ListeImageBaseCanvas& p_liste, t_traitsParPlume& p_traits, t_pasPoints& p_pas,
                 int p_plumeContours) {
  const float eps = p_traits.tous.epsilon2();
  p_traits.tous = t_liste_dxf();
  t_chemins chemins;
  for (auto& [plume, traits] : p_traits.plumes) {
    t_liste_bezier liste;
    float epsPlume = 0;
    traits.extraire3(liste, epsPlume, eps);
    chemins.ajouter(liste, std::vector<std::string>(static_cast<std::size_t>(liste.Count()), plume));
  }
  p_pas.finir();
  poser(p_liste, assemblerLaizes(chemins, t_regle::Points, eps, p_plumeContours, &p_pas, true));
}

}  // namespace
}  // namespace lecture_laizes

using namespace lecture_laizes;

void t_ListeImageBaseCanvas::LireLaizes_UC(std::istream& p_fichier) {
  t_traitsParPlume traits;
  int plume = 0;
  bool baissee = false;
  // Strokes before any pen line are drawn with pen 0, as those after a
  // "penup" of pen 0: kept apart, the two would join on the next read,
  // where the writer puts them under one pen.
  std::string layer = entierVersChaine(plume);
  bool levee = false;  // the pen moved up to P: the next stroke starts a run
  t_vect2 P{0, 0};
  t_pasPoints pas(1e-3);
  int plumeContours = -1;  // the pen our writer names where its pens do not tell
  for (const std::string& l : lignes(p_fichier)) {
    if (const int p = plumeContoursUC(l); p >= 0) plumeContours = p;
    t_vect2 q;
    // Millimetres to metres before the rounding to single, as for XY.
    const std::string c = analyserLigneUC(l, q, 1e-3);
    if (c.empty()) continue;
    if (c == "acut") noterPaire(pas, q, l);
    if (c == "penup") {
      layer = entierVersChaine(plume);
      baissee = false;
    } else if (c == "acut") {
      if (baissee) {
        traits.ajouter(trait(P, q, layer, levee));
        levee = false;
      } else {
        levee = true;
      }
      P = q;
      baissee = true;
    } else {
      std::string mot = c;
      plume = lireEntierApresEgal(mot);
      layer = entierVersChaine(plume);
    }
  }
  poserTraits(*this, traits, pas, plumeContours);
}
