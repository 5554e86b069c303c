// The panel list's XY reader: a pair of millimetres a line, all in one
// chain but where a line that is no pair lifts the pen.

#include "panels/list/qb_ListeLaizes.h"

#include "geometry/text/TextTools.h"
#include "panels/dxf/qb_dxf.h"
#include "panels/reader/qb_LectureCommun.h"
#include "panels/reader/qb_LectureNombres.h"

#include <istream>
#include <string>

using namespace lecture_laizes;

void t_ListeImageBaseCanvas::LireLaizes_XY(std::istream& p_fichier) {
  t_liste_dxf traits;
  bool premier = true;
  bool levee = false;
  t_vect2 P{0, 0};
  t_pasPoints pas(1e-3);
  for (const std::string& l : lignes(p_fichier)) {
    t_vect2 q;
    // A line that is no pair (the empty line our writer puts between
    // paths) lifts the pen; a file of pairs only stays one chain.
    // Millimetres, as the writer puts them, to metres before the rounding
    // to single: rounded twice, a value would move on every save.
    if (analyserLigneXY(l, q, 1e-3) != "acut") {
      premier = true;
      continue;
    }
    noterPaire(pas, q, l);
    // The first stroke after a lift starts a run of its own.
    if (!premier) traits.ajoute(trait(P, q, "", levee));
    levee = premier;
    P = q;
    premier = false;
  }
  poserTraits(*this, traits, pas);
}
