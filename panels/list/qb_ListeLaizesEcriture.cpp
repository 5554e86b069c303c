// The cutting files of a panel list: ISO and hexadecimal machine programs,
// HPGL, XY point lists, UC cutter scripts and the panel editor's KOV file.

#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "geometry/polylists/kv_polygonesOperations.h"
#include "panels/list/qb_ListeLaizes.h"
#include "platform/files/Codepage.h"
#include "platform/files/SafeSave.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <stdexcept>

namespace {

// The file's text, each line ended by the writer's line end.
struct t_sortie {
  std::string fin;
  std::string texte;
  void ligne(std::string_view l) {
    texte += l;
    texte += fin;
  }
  void enregistrer(const std::string& p_nomFic) const { saveFileSafely(p_nomFic, utf8ToWindows1252(texte)); }
};

std::string finDeLigne(bool p_linux) { return p_linux ? "\n" : "\r\n"; }
// ISO and machine programs mark the end of a block with "*" on Linux tables.
std::string finDeBloc(bool p_linux) { return p_linux ? "*\n" : "\r\n"; }

// How the messages name a panel of the list.
std::string nomDans(const t_ListeImageBaseCanvas& l, const t_ImageBase_canvas* p) {
  for (int i = 0; i < l.Count(); ++i)
    if (&l.get_laize(i) == p) return nomPanneauMessage(p->identificateur(), i);
  return nomPanneauMessage(p->identificateur(), 0);
}

// Frame, marking threshold and cross sizes.
struct t_preparation {
  t_vect2 f{1, 1};  // export factors
  float MinX = 0;
  float MaxX = 0;
  float MinY = 0;
  float MaxY = 0;
  float seuil = 0;  // one-element paths shorter than this are marks
  float d = 0;      // half-size of a cross in panel units
  int q = 1;        // half-size of a cross in whole file units
};

t_preparation preparer(const t_config_export& c, float MinX, float MaxX, float MinY, float MaxY) {
  t_preparation p;
  p.f = facteurEchelleExport(c);
  p.MinX = MinX;
  p.MaxX = MaxX;
  p.MinY = MinY;
  p.MaxY = MaxY;
  const float m = std::min(std::fabs(MaxX - MinX), std::fabs(MaxY - MinY));
  p.seuil = m / 20000.0f;
  p.d = c.TailleCroix > 0 ? c.TailleCroix / 2.0f : m / 200.0f;
  // A frame too wide for an int gives the widest cross an int holds.
  const double q = std::nearbyint(static_cast<double>(p.d));
  p.q = q < std::numeric_limits<int>::max() ? static_cast<int>(q) : std::numeric_limits<int>::max();
  if (p.q == 0) p.q = 1;
  return p;
}

// The first panel's frame; zero for an empty list (nothing is drawn then).
t_preparation preparerPremier(const t_ListeImageBaseCanvas& l, const t_config_export& c) {
  float MinX = 0;
  float MaxX = 0;
  float MinY = 0;
  float MaxY = 0;
  if (l.Count() > 0) l.get_laize(0).InitCadre(MinX, MaxX, MinY, MaxY);
  return preparer(c, MinX, MaxX, MinY, MaxY);
}

// How a writer turns marks into crosses.
struct t_parcours {
  bool croix = false;
  float seuil = 0;
  float hPanneau = 0;  // added before scaling
  float hSortie = 0;   // added to the scaled values
  float angleMin = 0;
};

// The drawn points of a path after its start point: f(point, offset in
// file units).
template <class F>
void pointsDessines(const t_bezier& b, const t_parcours& p, F&& f) {
  for (int i = 0; i < b.Count(); ++i) {
    const t_element_bezier& e = *b.GET_element(i);
    const t_vect2 P3 = e.GetPoint(3);
    if (p.croix && i == 0 && b.Count() == 1 && distance2d(e.GetPoint(0), P3) < p.seuil) {
      const float h = p.hPanneau;
      const float s = p.hSortie;
      f(t_vect2{P3.x + h, P3.y}, t_vect2{s, 0});
      f(t_vect2{P3.x - h, P3.y}, t_vect2{-s, 0});
      f(P3, t_vect2{0, 0});
      f(t_vect2{P3.x, P3.y + h}, t_vect2{0, s});
      f(t_vect2{P3.x, P3.y - h}, t_vect2{0, -s});
    } else if (e.Segment()) {
      f(P3, t_vect2{0, 0});
    } else {
      t_polygone_2d poly;
      for (int k = 0; k <= 100; ++k) poly.Ajouter(e.coordonnees(static_cast<float>(k) / 100.0f));
      supprimerPointes(poly, p.angleMin);
      for (int k = 1; k < poly.Count(); ++k) f(poly.GET_element(k), t_vect2{0, 0});
    }
  }
}

t_vect2 depart(const t_bezier& b) { return b.GET_element(0)->GetPoint(0); }

// Kinds of path in the order a writer takes them.
enum class t_genre { Trace, Decoupe, Contour };

// f(path) over the panel's paths of that kind that hold elements.
template <class F>
void cheminsDe(const t_ImageBase_canvas& p, t_genre g, F&& f) {
  if (g == t_genre::Contour) {
    if (p.contour()->Count() > 0) f(*p.contour());
    return;
  }
  const t_liste_bezier& l = g == t_genre::Trace ? *p.traces_internes() : *p.decoupes_internes();
  for (int k = 0; k < l.Count(); ++k)
    if (l.GET_element(k)->Count() > 0) f(*l.GET_element(k));
}

int outil(const t_config_export& c, t_genre g) {
  return g == t_genre::Trace ? c.outilTrace : g == t_genre::Decoupe ? c.outilDecoupe : c.outilContour;
}

constexpr t_genre kOrdreHabituel[] = {t_genre::Trace, t_genre::Decoupe, t_genre::Contour};

// The panels a writer with an index writes.
std::vector<const t_ImageBase_canvas*> panneauxChoisis(const t_ListeImageBaseCanvas& l, int p_idLaize) {
  std::vector<const t_ImageBase_canvas*> r;
  for (int i = 0; i < l.Count(); ++i)
    if (p_idLaize == -1 || p_idLaize == i) r.push_back(&l.get_laize(i));
  return r;
}

void exigerCourbes(const std::vector<const t_ImageBase_canvas*>& p_panneaux, const char* p_operation) {
  for (const t_ImageBase_canvas* p : p_panneaux)
    if (!p->aCourbes()) throw t_erreurFormeCourbe(std::string(p_operation) + ": a panel has no curves");
}

// Upper-case hexadecimal of the rounded value, at least two digits; a
// negative value as its 64-bit two's complement.
std::string hexa(double v) {
  const double r = std::nearbyint(v);
  if (!std::isfinite(r) || r < -9.2233720368547758e18 || r >= 9.2233720368547758e18) {
    throw std::invalid_argument("EcrireGCode: a coordinate is not finite or out of range");
  }
  char tampon[32];
  std::snprintf(tampon, sizeof tampon, "%02" PRIX64, static_cast<std::uint64_t>(static_cast<std::int64_t>(r)));
  return tampon;
}

// One comment line that the text cannot close early.
std::string commentaireUC(std::string t) {
  for (char& c : t)
    if (c == '\r' || c == '\n') c = ' ';
  for (std::size_t i; (i = t.find("*/")) != std::string::npos;) t.insert(i + 1, " ");
  return t;
}

// Whether the path has points apart, in panel units.
bool aUneEtendue(const t_bezier& b) {
  const t_polygone_2d& p = b.Polygone();
  if (p.Count() == 0) return false;
  const t_vect2 a = p.GET_element(0);
  return std::any_of(p.begin(), p.end(), [&](const t_vect2& q) { return q.x != a.x || q.y != a.y; });
}

// The points of a path as a pen file writes them: a point that rounds to
// the one before it draws nothing and is left out (read back, it would
// stand apart as a path of its own); a path that comes down to its start
// keeps one point drawn there, as a mark.
class t_traceSansRepetition {
 public:
  t_traceSansRepetition(const std::string& p_depart, std::function<void(const std::string&)> p_ecrire)
      : f_depart(p_depart), f_dernier(p_depart), f_ecrire(std::move(p_ecrire)) {}
  void point(std::string p) {
    if (p == f_dernier) return;
    f_ecrire(p);
    f_dernier = std::move(p);
    f_dessine = true;
  }
  // An outline ends where it starts: one left open is closed by a stroke
  // back to its start. Written open, its two ends would be free on the
  // next read, for another open path of its pen to join by, or for a
  // retraced run to be split at. An outline that the file's numbers bring
  // down to its start would be read back as a point, no panel (or a mark
  // of the panel whose outline it lands on): the list is refused, nothing
  // written, rather than a panel lost.
  void terminer(t_genre p_genre, const t_bezier& p_chemin, const std::string& p_panneau) {
    if (p_genre == t_genre::Contour && f_dessine) point(f_depart);
    if (p_genre == t_genre::Contour && !f_dessine && aUneEtendue(p_chemin)) {
      throw std::invalid_argument("Panel " + p_panneau +
                                  ": the outline is smaller than the file's unit and would be read back as a point; "
                                  "nothing was written");
    }
    if (!f_dessine) f_ecrire(f_dernier);
  }

 private:
  std::string f_depart;
  std::string f_dernier;
  std::function<void(const std::string&)> f_ecrire;
  bool f_dessine = false;
};

}  // namespace

void t_ListeImageBaseCanvas::EcrireISO(const std::string& p_nomFic, bool p_linux,
                                       const t_config_export& p_configExport, float p_angleMin) const {
  const std::vector<const t_ImageBase_canvas*> panneaux = panneauxChoisis(*this, -1);
  exigerCourbes(panneaux, "EcrireISO");
  const t_preparation P = preparerPremier(*this, p_configExport);
  const t_parcours parcours{p_configExport.PointsDeMarquagesTransformesEnCroix, P.seuil, P.d, 0, p_angleMin};
  t_sortie o{finDeBloc(p_linux), {}};
  std::string panneau;  // names the panel in the message of a coordinate refused
  int n = 0;
  const auto numero = [&] { return "N" + entierVersChaine(++n); };
  const std::string z = p_configExport.IntegrerCoordZNulle ? "Z0.0" : "";
  const auto deplacer = [&](const char* p_cmd, const t_vect2& Q) {
    o.ligne(numero() + p_cmd + "X" + coordonneeDecoupe(double(P.f.x) * 1000.0 * Q.x, 1, panneau) + "Y" +
            coordonneeDecoupe(double(P.f.y) * 1000.0 * Q.y, 1, panneau) + z);
  };
  o.ligne("%(KOV2000)");
  o.ligne(numero() + "G71");
  for (std::size_t i = 0; i < panneaux.size(); ++i) {
    panneau = nomDans(*this, panneaux[i]);
    for (const t_genre g : kOrdreHabituel) {
      const bool croix = g != t_genre::Contour;
      cheminsDe(*panneaux[i], g, [&](const t_bezier& b) {
        deplacer("G0", depart(b));
        o.ligne(numero() + "D" + entierVersChaine(outil(p_configExport, g)));
        deplacer("G0", depart(b));
        t_parcours pc = parcours;
        pc.croix = pc.croix && croix;
        pointsDessines(b, pc, [&](const t_vect2& Q, const t_vect2&) { deplacer("G1", Q); });
      });
    }
    if (i + 1 < panneaux.size()) o.ligne(":");
  }
  o.texte += numero() + "M2" + (p_linux ? "*\n\n" : "\r\n");
  o.enregistrer(p_nomFic);
}

void t_ListeImageBaseCanvas::EcrirePLT(const std::string& p_nomFic, bool p_linux,
                                       const t_config_export& p_configExport, float p_angleMin,
                                       int p_idLaize) const {
  const std::vector<const t_ImageBase_canvas*> panneaux = panneauxChoisis(*this, p_idLaize);
  exigerCourbes(panneaux, "EcrirePLT");
  const t_preparation P = preparerPremier(*this, p_configExport);
  t_sortie o{finDeLigne(p_linux), {}};
  std::string panneau;
  const auto coordonnees = [&](const t_vect2& Q) {
    return coordonneeDecoupe(double(P.f.x) * 1000.0 * Q.x, 0, panneau) + "," +
           coordonneeDecoupe(double(P.f.y) * 1000.0 * Q.y, 0, panneau);
  };
  for (const t_ImageBase_canvas* l : panneaux) {
    panneau = nomDans(*this, l);
    for (const t_genre g : kOrdreHabituel) {
      const t_parcours pc{p_configExport.PointsDeMarquagesTransformesEnCroix && g != t_genre::Contour, P.seuil, P.d,
                          0, p_angleMin};
      cheminsDe(*l, g, [&](const t_bezier& b) {
        const std::string debut = coordonnees(depart(b));
        o.ligne("PU" + debut + ";");
        o.ligne("SP" + entierVersChaine(outil(p_configExport, g)) + ";");
        o.ligne("PU" + debut + ";");
        t_traceSansRepetition trace(debut, [&](const std::string& c) { o.ligne("PD" + c + ";"); });
        pointsDessines(b, pc, [&](const t_vect2& Q, const t_vect2&) { trace.point(coordonnees(Q)); });
        trace.terminer(g, b, panneau);
      });
    }
  }
  o.enregistrer(p_nomFic);
}

void t_ListeImageBaseCanvas::EcrireXY(const std::string& p_nomFic, bool p_linux,
                                      const t_config_export& p_configExport, float p_angleMin) const {
  const std::vector<const t_ImageBase_canvas*> panneaux = panneauxChoisis(*this, -1);
  exigerCourbes(panneaux, "EcrireXY");
  const t_vect2 f = facteurEchelleExport(p_configExport);
  t_sortie o{finDeLigne(p_linux), {}};
  std::string panneau;
  const auto coordonnees = [&](const t_vect2& Q) {
    return coordonneeDecoupe(double(f.x) * 1000.0 * Q.x, 3, panneau) + " " +
           coordonneeDecoupe(double(f.y) * 1000.0 * Q.y, 3, panneau);
  };
  const t_parcours pc{false, 0, 0, 0, p_angleMin};
  bool premier = true;
  for (const t_ImageBase_canvas* l : panneaux) {
    panneau = nomDans(*this, l);
    for (const t_genre g : kOrdreHabituel) {
      cheminsDe(*l, g, [&](const t_bezier& b) {
        // An empty line between paths lifts the pen: without it a reader
        // joins every path of the file into one.
        if (!premier) o.ligne("");
        premier = false;
        const std::string debut = coordonnees(depart(b));
        o.ligne(debut);
        t_traceSansRepetition trace(debut, [&](const std::string& c) { o.ligne(c); });
        pointsDessines(b, pc, [&](const t_vect2& Q, const t_vect2&) { trace.point(coordonnees(Q)); });
        trace.terminer(g, b, panneau);
      });
    }
  }
  o.enregistrer(p_nomFic);
}

std::string commentairePlumeContoursUC(int p_plume) {
  return "/* pen " + entierVersChaine(p_plume) + ": outlines and cuts */";
}

int plumeContoursUC(std::string_view p_ligne) {
  const std::string_view l = trimmer(p_ligne);
  for (const int plume : {0, 1}) {
    if (l == commentairePlumeContoursUC(plume)) return plume;
  }
  return -1;
}

void t_ListeImageBaseCanvas::EcrireUC(const std::string& p_nomFic, bool p_linux,
                                      const t_config_export& p_configExport, float p_angleMin, int p_idLaize,
                                      const std::string& p_chaineDescription, bool p_invertPen,
                                      bool p_CutFirst) const {
  const std::vector<const t_ImageBase_canvas*> panneaux = panneauxChoisis(*this, p_idLaize);
  exigerCourbes(panneaux, "EcrireUC");
  const t_preparation P = preparerPremier(*this, p_configExport);
  t_sortie o{finDeLigne(p_linux), {}};
  std::string panneau;
  const auto coupe = [&](const t_vect2& Q, const t_vect2& d) {
    return coordonneeDecoupe(double(P.f.x) * 1000.0 * Q.x + d.x, 0, panneau) + " " +
           coordonneeDecoupe(double(P.f.y) * 1000.0 * Q.y + d.y, 0, panneau) + " acut";
  };
  o.ligne("start_plot");
  if (!p_chaineDescription.empty()) o.ligne("/* " + commentaireUC(p_chaineDescription) + " */");
  // Cuts and no trace: the file draws with the outlines' pen alone, and
  // only its name tells the reader that a window is a cut.
  const auto compte = [&](t_genre g) {
    int n = 0;
    for (const t_ImageBase_canvas* l : panneaux) cheminsDe(*l, g, [&](const t_bezier&) { ++n; });
    return n;
  };
  if (compte(t_genre::Decoupe) > 0 && compte(t_genre::Trace) == 0) {
    o.ligne(commentairePlumeContoursUC(p_invertPen ? 1 : 0));
  }
  const t_genre coupesDabord[] = {t_genre::Decoupe, t_genre::Contour, t_genre::Trace};
  std::string L;
  for (const t_ImageBase_canvas* l : panneaux) {
    panneau = nomDans(*this, l);
    for (const t_genre g : p_CutFirst ? coupesDabord : kOrdreHabituel) {
      const int N = (g == t_genre::Trace) != p_invertPen ? 1 : 0;
      const t_parcours pc{p_configExport.PointsDeMarquagesTransformesEnCroix && g != t_genre::Contour, P.seuil, 0,
                          static_cast<float>(P.q), p_angleMin};
      cheminsDe(*l, g, [&](const t_bezier& b) {
        if (b.LayerIdent() != L && !L.empty()) {
          o.ligne("flush_plot");
          o.ligne("Interrupt");
        }
        L = b.LayerIdent();
        const std::string debut = coupe(depart(b), {0, 0});
        o.ligne(debut);
        o.ligne(entierVersChaine(N) + " pendown");
        t_traceSansRepetition trace(debut, [&](const std::string& c) { o.ligne(c); });
        pointsDessines(b, pc, [&](const t_vect2& Q, const t_vect2& d) { trace.point(coupe(Q, d)); });
        trace.terminer(g, b, panneau);
        o.ligne(entierVersChaine(N) + " penup");
      });
    }
  }
  o.ligne("end_plot");
  o.enregistrer(p_nomFic);
}

void t_ListeImageBaseCanvas::EcrireGCode(const std::string& p_nomFic, bool p_linux,
                                         const t_config_export& p_configExport, float p_angleMin, int p_idLaize,
                                         const std::string&) const {
  const t_config_export& c = p_configExport;
  const std::vector<const t_ImageBase_canvas*> panneaux = panneauxChoisis(*this, p_idLaize);
  exigerCourbes(panneaux, "EcrireGCode");
  float MinX = 0;
  float MaxX = 0;
  float MinY = 0;
  float MaxY = 0;
  if (p_idLaize == -1) {
    const t_cadre k = cadre();
    MinX = k.minX, MaxX = k.MaxX, MinY = k.minY, MaxY = k.MaxY;
  } else if (!panneaux.empty()) {
    panneaux.front()->InitCadre(MinX, MaxX, MinY, MaxY);
  }
  const t_preparation P = preparer(c, MinX, MaxX, MinY, MaxY);
  t_sortie o{finDeBloc(p_linux), {}};
  std::string panneau;
  const std::string z = c.IntegrerCoordZNulle ? " Z00" : "";
  o.ligne("ZX");
  o.ligne("ZY");
  if (c.IntegrerCoordZNulle) o.ligne("ZZ");
  const t_parcours pc{c.PointsDeMarquagesTransformesEnCroix, P.seuil, P.d, 0, p_angleMin};
  for (const t_ImageBase_canvas* l : panneaux) {
    panneau = nomDans(*this, l);
    for (const t_genre g : kOrdreHabituel) {
      const t_vect2 decalage = g == t_genre::Trace     ? t_vect2{c.offsetTraceX, c.offsetTraceY}
                               : g == t_genre::Decoupe ? t_vect2{c.offsetDecoupeX, c.offsetDecoupeY}
                                                       : t_vect2{c.offsetContourX, c.offsetContourY};
      const auto deplacer = [&](const t_vect2& Q) {
        const double x = (double(Q.x) + decalage.x - MinX) * P.f.x * 1000.0;
        const double y = (double(Q.y) + decalage.y - MinY) * P.f.y * 1000.0;
        coordonneeDecoupe(x, 0, panneau);
        coordonneeDecoupe(y, 0, panneau);
        o.ligne("M1 X" + hexa(x) + " Y" + hexa(y) + z);
      };
      o.ligne("PR 0");
      cheminsDe(*l, g, [&](const t_bezier& b) {
        deplacer(depart(b));
        o.ligne("PR " + entierVersChaine(outil(c, g)));
        deplacer(depart(b));
        pointsDessines(b, pc, [&](const t_vect2& Q, const t_vect2&) { deplacer(Q); });
        o.ligne("PR 0");
      });
    }
  }
  o.enregistrer(p_nomFic);
}

void t_ListeImageBaseCanvas::EcrireKOV(const std::string& p_nomFic, const t_config_export&, float) {
  exigerCourbes(panneauxChoisis(*this, -1), "EcrireKOV");
  std::vector<const t_ImageBase_canvas*> panneaux;
  for (int k = 0; k < Count(); ++k) {
    t_ImageBase_canvas& l = get_laize(k);
    l.Setftype(9);
    panneaux.push_back(&l);
  }
  saveFileSafely(p_nomFic, utf8ToWindows1252(t_ImageBase_canvas::texteKOV(panneaux)));
}
