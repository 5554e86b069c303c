// The panel list's DKS reader: pairs of numbers in metres, several to a
// line, a path ended by a lone ";".

#include "panels/list/qb_ListeLaizes.h"

#include "geometry/text/TextTools.h"
#include "panels/dxf/qb_dxf.h"
#include "panels/reader/qb_LectureCommun.h"
#include "panels/reader/qb_LectureNombres.h"

#include <array>
#include <cmath>
#include <istream>
#include <span>
#include <string>
#include <string_view>

namespace lecture_laizes {
namespace {

bool estSeparateurMot(char c) { return c == ';' || c == ',' || c == ')' || c == '\t' || c == ' ' || c == '\r' || c == '\n'; }

// The next word with the separator that ends it.
std::string motDKS(t_ligneLue& s) {
  std::string m = extraireMot(s, true);
  if (!s.empty() && estSeparateurMot(s.reste()[0])) s.avancer(1);
  return m;
}

// A DKS pair taken off the line: what comes before its first word dropped
// as in the other point formats (".25" is a number), then two words, which
// tell the point's step when they read.
bool paireDKS(t_ligneLue& s, t_vect2& p_point, t_pasPoints& p_pas) {
  sauterAuPremierMot(s);
  const std::string wx = motDKS(s);
  const std::string wy = motDKS(s);
  int ex = 0;
  int ey = 0;
  const double x = chaineVersReel(wx, ex, 0.0);
  const double y = chaineVersReel(wy, ey, 0.0);
  p_point = {static_cast<float>(x), static_cast<float>(y)};
  const bool lue = ex == 0 && ey == 0 && std::fabs(x) <= 3e38 && std::fabs(y) <= 3e38;
  if (lue) {
    std::array<t_nombreEcrit, 2> nombres{};
    nombresEcrits(wx, std::span(nombres).first(1));
    nombresEcrits(wy, std::span(nombres).last(1));
    p_pas.noter(p_point, nombres);
  }
  return lue;
}

}  // namespace
}  // namespace lecture_laizes

using namespace lecture_laizes;

void t_ListeImageBaseCanvas::LireLaizes_DKS(std::istream& p_fichier) {
  t_liste_dxf traits;
  bool baissee = false;
  bool levee = false;  // the pen moved up to P: the next stroke starts a run
  bool premier = true;
  int n = 0;
  t_vect2 P{0, 0};
  t_pasPoints pas(1.0);
  for (const std::string& l : lignes(p_fichier)) {
    // Read from the front without removing what was read: a file of one
    // long line reads in time in proportion to its length.
    t_ligneLue s(l);
    while (!s.empty()) {
      const std::size_t avant = s.reste().size();
      t_vect2 q;
      if (!paireDKS(s, q, pas)) {
        premier = !baissee;
        baissee = false;
        n = 0;
      } else if (!baissee) {
        P = q;
        baissee = true;
        levee = true;
      } else {
        traits.ajoute(trait(P, q, entierVersChaine(n), levee));
        levee = false;
        P = q;
      }
      const std::string_view reste = s.reste();
      const std::string_view coupe = trimmer(reste);
      s.avancer(static_cast<std::size_t>(coupe.data() - reste.data()));
      s.couperFin(coupe.size());
      if (s.reste() == ";") {
        s.avancer(1);
        n = premier ? 0 : 8;
        baissee = false;
        premier = false;
      }
      if (s.reste().size() >= avant) break;
    }
  }
  poserTraits(*this, traits, pas);
}
