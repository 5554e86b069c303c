// The paths of the pen and point files sorted into panels
// (panels/reader/qb_LectureAssemblage.cpp): lines drawn past a panel's
// edge stay its traces, and a slit tells nothing of its pen.

#include "panels/list/qb_ListeLaizes.h"

#include "panels/tests/CourbesEssai.h"
#include "panels/tests/LecturesEssai.h"
#include "platform/system/Dialogs.h"
#include "platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qb_LectureAssemblageTest {

using lectures_essai::ecrire;
using lectures_essai::lecteurDeSauvegarde;
using lectures_essai::lire;
using lectures_essai::nomLecteur;
using lectures_essai::panneauxMm;
using lectures_essai::reproducteur;
using lectures_essai::t_dossierEnMemoire;
using lectures_essai::t_lecteur;

struct LectureAssemblage : testsupport::WithTempFolder {
  ScriptedDialogs dialogues;
  ScopedDialogs installes{dialogues};
};

// The angles of a sweep: every p_pas degrees when the long sweeps are
// asked for, else every p_pasCourt (and the odd angles given).
std::vector<int> angles(int p_pas, int p_pasCourt, std::vector<int> p_autres = {}) {
  const int pas = lectures_essai::balayagesEntiers() ? p_pas : p_pasCourt;
  for (int a = 0; a < 360; a += pas) p_autres.push_back(a);
  return p_autres;
}

// A place in a plane turned by the angle about (x0, y0), in metres.
struct t_repere {
  double x0, y0, c, s;
  t_repere(double p_x0, double p_y0, int p_degres)
      : x0(p_x0),
        y0(p_y0),
        c(std::cos(p_degres * 3.14159265358979323846 / 180)),
        s(std::sin(p_degres * 3.14159265358979323846 / 180)) {}
  t_vect2 operator()(double u, double v) const {
    return {static_cast<float>(x0 + c * u - s * v), static_cast<float>(y0 + s * u + c * v)};
  }
  std::vector<t_vect2> rectangle(double u0, double v0, double u1, double v1) const {
    return {(*this)(u0, v0), (*this)(u1, v0), (*this)(u1, v1), (*this)(u0, v1), (*this)(u0, v0)};
  }
};

bool cadresProches(const t_cadre& a, const t_cadre& b) {
  constexpr float kTolerance = 0.0015f;  // the rounding of the files' numbers, and room
  return std::fabs(a.minX - b.minX) <= kTolerance && std::fabs(a.minY - b.minY) <= kTolerance &&
         std::fabs(a.MaxX - b.MaxX) <= kTolerance && std::fabs(a.MaxY - b.MaxY) <= kTolerance;
}

t_cadre cadreDe(const std::vector<t_vect2>& p) {
  t_bezier b;
  for (std::size_t i = 0; i + 1 < p.size(); ++i) ajouterSegmentBezier(p[i], p[i + 1], b);
  return b.Polygone().cadre();
}

// A path a panel must hold among its cuts and traces (p_coupe: where it
// must be a cut).
struct t_interne {
  std::vector<t_vect2> points;
  bool coupe;
};

// A panel expected: its outline and the paths it holds.
struct t_attendu {
  std::vector<t_vect2> contour;
  std::vector<t_interne> internes;
};

// The panel holds exactly these paths among its cuts and traces, each once.
bool tientSeulement(const t_ImageBase_canvas& p, const std::vector<t_interne>& p_internes) {
  if (p.decoupes_internes()->Count() + p.traces_internes()->Count() != static_cast<int>(p_internes.size())) {
    return false;
  }
  for (const t_interne& i : p_internes) {
    const auto dans = [&](const t_liste_bezier& liste) {
      for (int k = 0; k < liste.Count(); ++k) {
        if (cadresProches(liste.GET_element(k)->Polygone().cadre(), cadreDe(i.points))) return true;
      }
      return false;
    };
    if (!dans(*p.decoupes_internes()) && (i.coupe || !dans(*p.traces_internes()))) return false;
  }
  return true;
}

// Whether the list holds only the panels expected, in any order, each with
// its paths: what is wrong, or "".
std::string faute(const t_ListeImageBaseCanvas& l, const std::vector<t_attendu>& p_panneaux) {
  const std::string lu = "read as " + testing::PrintToString(panneauxMm(l));
  if (l.Count() != static_cast<int>(p_panneaux.size())) return lu;
  for (const t_attendu& a : p_panneaux) {
    bool trouve = false;
    for (int i = 0; i < l.Count() && !trouve; ++i) {
      const t_ImageBase_canvas& p = l.get_laize(i);
      trouve = p.aCourbes() && cadresProches(p.contour()->Polygone().cadre(), cadreDe(a.contour)) &&
               tientSeulement(p, a.internes);
    }
    if (!trouve) return lu;
  }
  return "";
}

std::string faute(const t_ListeImageBaseCanvas& l, const std::vector<t_vect2>& p_contour,
                  const std::vector<t_interne>& p_internes) {
  return faute(l, {{p_contour, p_internes}});
}

// The DKS text of the panels as another program writes them: pairs in
// metres with the decimals given, a path's last one followed by " ;",
// traces first.
std::string texteDKS(const t_ListeImageBaseCanvas& l, int p_decimales) {
  std::string t;
  const auto chemin = [&](const t_bezier& b) {
    const t_polygone_2d& q = b.Polygone();
    for (int k = 0; k < q.Count(); ++k) {
      const t_vect2 v = q.GET_element(k);
      t += formaterReelFixe(v.x, p_decimales) + " " + formaterReelFixe(v.y, p_decimales) +
           (k + 1 == q.Count() ? " ;\n" : "\n");
    }
  };
  for (int i = 0; i < l.Count(); ++i) {
    const t_ImageBase_canvas& p = l.get_laize(i);
    for (int k = 0; k < p.traces_internes()->Count(); ++k) chemin(*p.traces_internes()->GET_element(k));
    chemin(*p.contour());
  }
  return t;
}

// The DXF text of the panels as a drawing program of one layer writes
// them: every path a polyline on layer "0" in metres, the outlines closed,
// traces first.
std::string texteDXFUneCouche(const t_ListeImageBaseCanvas& l) {
  std::string t = "0\nSECTION\n2\nENTITIES\n";
  const auto chemin = [&](const t_bezier& b, bool p_ferme) {
    const t_polygone_2d& q = b.Polygone();
    const int n = p_ferme ? q.Count() - 1 : q.Count();
    t += "0\nLWPOLYLINE\n8\n0\n90\n" + std::to_string(n) + "\n70\n" + (p_ferme ? "1" : "0") + "\n";
    for (int k = 0; k < n; ++k) {
      const t_vect2 v = q.GET_element(k);
      t += "10\n" + formaterReelFixe(v.x, 6) + "\n20\n" + formaterReelFixe(v.y, 6) + "\n";
    }
  };
  for (int i = 0; i < l.Count(); ++i) {
    const t_ImageBase_canvas& p = l.get_laize(i);
    for (int k = 0; k < p.traces_internes()->Count(); ++k) chemin(*p.traces_internes()->GET_element(k), false);
    chemin(*p.contour(), true);
  }
  return t + "0\nENDSEC\n0\nEOF\n";
}

// A read of a file: the reader, the settings that wrote it (given to the
// reader or not), the outlines' pen given (-1: none) and, for DKS, the
// decimals of its metres. A DKS file, and a DXF one of one layer, are
// written as other programs write them; the others by our writers.
struct t_route {
  t_lecteur lecteur;
  const t_config_export* config;
  int plume;
  bool reglage;
  int decimales = 0;
  bool uneCouche = false;

  std::string nom() const {
    std::string n = std::string(nomLecteur(lecteur)) + ", " + config->nom + ", outline pen " + std::to_string(plume);
    if (reglage) n += ", settings given";
    if (lecteur == t_lecteur::DKS) n += ", " + std::to_string(decimales) + " decimals of metres";
    if (uneCouche) n += ", another program's drawing of one layer";
    return n;
  }
};

// The list through the route (written by our writer, or as another
// program writes it), read, saved by our writer and read again: what is
// wrong, or "".
std::string parLaRoute(t_ListeImageBaseCanvas& p_ecrite, const t_route& r, const std::filesystem::path& p_dossier,
                       const std::vector<t_attendu>& p_panneaux) {
  const t_config_export* reglage = r.reglage ? r.config : nullptr;
  const std::string texte = r.lecteur == t_lecteur::DKS ? texteDKS(p_ecrite, r.decimales)
                            : r.uneCouche               ? texteDXFUneCouche(p_ecrite)
                                                        : ecrire(p_ecrite, r.lecteur, *r.config, p_dossier);
  t_ListeImageBaseCanvas premiere;
  lire(premiere, r.lecteur, texte, r.plume, reglage);
  if (const std::string f = faute(premiere, p_panneaux); !f.empty()) return "first read: " + f;
  const t_lecteur sauvegarde = lecteurDeSauvegarde(r.lecteur);
  t_ListeImageBaseCanvas seconde;
  lire(seconde, sauvegarde, ecrire(premiere, sauvegarde, *r.config, p_dossier), r.plume, reglage);
  if (const std::string f = faute(seconde, p_panneaux); !f.empty()) return "after our writer's save: " + f;
  return "";
}

std::string parLaRoute(t_ListeImageBaseCanvas& p_ecrite, const t_route& r, const std::filesystem::path& p_dossier,
                       const std::vector<t_vect2>& p_contour, const std::vector<t_interne>& p_internes) {
  return parLaRoute(p_ecrite, r, p_dossier, {{p_contour, p_internes}});
}

// A 500 x 1000 mm panel turned every sixth degree (every 45th and two
// others unless the long sweeps are asked for), a seam line at a quarter
// of its width from its foot to 0.5, 1, 2 and 5 mm past its head, as
// another program draws a line to a trimmed edge: in XY and UC by our
// writers, in DKS in metres with three and four decimals, in HPGL by our
// writer with the default settings (one pen) and with "ISO gen" (the seam
// line's pen 8), read framed and in one batch, with and without the
// outlines' pen given. One panel holding its seam line, on the first read
// and after our writer's save; never the line a panel of its own.
TEST_F(LectureAssemblage, SeamLinesDrawnPastTheEdgeStayTracesOfTheirPanel) {
  const t_dossierEnMemoire memoire(dir);
  std::vector<t_route> routes = {{t_lecteur::XY, &configExportDefaut, -1, false},
                                 {t_lecteur::UC, &configExportDefaut, -1, false},
                                 {t_lecteur::DKS, &configExportDefaut, -1, false, 3},
                                 {t_lecteur::DKS, &configExportDefaut, -1, false, 4}};
  for (const t_lecteur hpgl : {t_lecteur::PltNew, t_lecteur::PltOld}) {
    for (const t_config_export* c : {&configExportDefaut, &configExportISOgen}) {
      for (const int plume : {-1, 1}) routes.push_back({hpgl, c, plume, false});
    }
  }
  int fautes = 0;
  int fichiers = 0;
  for (const int degres : angles(6, 45, {17, 106})) {
    const t_repere r(2, 2, degres);
    for (const double depasse : {0.0005, 0.001, 0.002, 0.005}) {
      const std::vector<t_vect2> contour = r.rectangle(0, 0, 0.5, 1);
      const std::vector<t_vect2> couture = {r(0.125, 0), r(0.125, 1 + depasse)};
      t_ListeImageBaseCanvas ecrite;
      ecrite.ajoute(std::make_unique<t_ImageBase_canvas>(panneauPolylignes(contour, {}, {couture})));
      for (const t_route& route : routes) {
        ++fichiers;
        const std::string f = parLaRoute(ecrite, route, memoire.chemin(), contour, {{couture, false}});
        if (!f.empty() && fautes++ < 10) {
          ADD_FAILURE() << route.nom() << ", turned " << degres << ", " << depasse * 1000 << " mm past: " << f;
        }
      }
    }
  }
  EXPECT_EQ(fautes, 0);
  RecordProperty("files", fichiers);
  RecordProperty("wrong", fautes);
}

// The report's file: our HPGL writer's with "ISO gen" (outlines 1, cuts
// 11, traces 8) of a 2 x 1 m panel with a window and a slit, both cuts of
// pen 11, and no trace, so that pen 11 alone draws an open path. Read
// framed and in one batch, with and without the outlines' pen given: the
// window is a cut of the one panel, the slit a path of it.
TEST_F(LectureAssemblage, AWindowBesideASlitReadsAsACutInTheReportsFile) {
  const std::string texte =
      testsupport::readAll(std::filesystem::path(__FILE__).parent_path() / "../../fuzz/reproducers/panel_list_plt_old" /
                           "iso_gen_window_and_slit_no_trace_window_reads_as_a_trace")
          .substr(1);  // the target's choice byte
  const t_repere r(0, 0, 0);
  const std::vector<t_vect2> contour = r.rectangle(3, 3, 5, 4);
  const std::vector<t_interne> internes = {{r.rectangle(4.2, 3.3, 4.7, 3.7), true},
                                           {{r(3.3, 3.5), r(3.9, 3.5)}, false}};
  for (const t_lecteur lecteur : {t_lecteur::PltNew, t_lecteur::PltOld}) {
    for (const int plume : {-1, 1}) {
      t_ListeImageBaseCanvas l;
      lire(l, lecteur, texte, plume);
      EXPECT_EQ(faute(l, contour, internes), "") << nomLecteur(lecteur) << ", outline pen " << plume;
    }
  }
}

// A 2 x 1 m panel turned by the angle about (3, 3) m, with a window and a
// slit.
struct t_fenetreEtFente {
  std::vector<t_vect2> contour, fenetre, fente;
};

t_fenetreEtFente fenetreEtFente(int p_degres) {
  const t_repere r(3, 3, p_degres);
  return {r.rectangle(0, 0, 2, 1), r.rectangle(1.2, 0.3, 1.7, 0.7), {r(0.3, 0.5), r(0.9, 0.5)}};
}

// A 2 x 1 m panel with a window and a slit, its only internal paths,
// turned every third degree (every 30th and one other unless the long
// sweeps are asked for), through our writers with every setting: the
// default (every tool 1), "ISO gen" and "DXF AAMA gen" (outlines 1, cuts
// 11, traces 8), the traces' pen apart (2) or in 11 with the cuts' the
// outlines', and the cuts' a pen of their own, 3. Read back (HPGL framed and in one batch, with and without the
// outlines' pen and the settings given, but a file of one pen, or of cuts in a pen of their own, with one of them; the
// AAMA DXF) the window is a cut of the one panel, the slit a path of it, and with the settings given a cut where their
// cut tool draws nothing else; the same after our writer's save.
TEST_F(LectureAssemblage, AWindowBesideASlitStaysACut) {
  const t_dossierEnMemoire memoire(dir);
  const t_config_export pinceaux = lectures_essai::reglage("pens 1, 1, 2", 1, 1, 2);
  const t_config_export traces11 = lectures_essai::reglage("traces 11", 1, 1, 11);
  const t_config_export decoupes3 = lectures_essai::reglage("cuts 3", 1, 3, 8);
  // (Our UC writer draws cuts with the outlines' pen: without traces, a
  // file of one pen, which tells nothing apart.)
  std::vector<t_route> routes;
  for (const t_lecteur hpgl : {t_lecteur::PltNew, t_lecteur::PltOld}) {
    for (const t_config_export* c :
         {&configExportDefaut, &pinceaux, &traces11, &configExportISOgen, &configExportDXFAAMAgen, &decoupes3}) {
      // A file tells the cuts apart by itself where their pen is 11 and no
      // other's.
      const bool parLuiMeme = c->outilDecoupe == 11;
      for (const int plume : {-1, 1}) {
        for (const bool reglage : {false, true}) {
          if (reglage || parLuiMeme || (plume == 1 && c->outilDecoupe == c->outilContour)) {
            routes.push_back({hpgl, c, plume, reglage});
          }
        }
      }
    }
  }
  for (const t_config_export* c : {&configExportISOgen, &configExportDXFAAMAgen}) {
    routes.push_back({t_lecteur::DXF, c, -1, false});
  }
  for (const t_config_export* c : {&configExportDefaut, &traces11, &decoupes3}) {
    routes.push_back({t_lecteur::DXF, c, -1, true});
  }
  int fautes = 0;
  int fichiers = 0;
  for (const int degres : angles(3, 30, {17})) {
    const auto [contour, fenetre, fente] = fenetreEtFente(degres);
    t_ListeImageBaseCanvas ecrite;
    ecrite.ajoute(std::make_unique<t_ImageBase_canvas>(panneauPolylignes(contour, {fenetre, fente})));
    for (const t_route& route : routes) {
      ++fichiers;
      const t_config_export& c = *route.config;
      const bool fenteCoupe = route.reglage && c.outilDecoupe != c.outilContour && c.outilDecoupe != c.outilTrace;
      const std::string f =
          parLaRoute(ecrite, route, memoire.chemin(), contour, {{fenetre, true}, {fente, fenteCoupe}});
      if (!f.empty() && fautes++ < 10) ADD_FAILURE() << route.nom() << ", turned " << degres << ": " << f;
    }
  }
  EXPECT_EQ(fautes, 0);
  RecordProperty("files", fichiers);
  RecordProperty("wrong", fautes);
}

// The routes of a file of outlines and traces: XY and UC by our writers,
// DKS in metres with three and four decimals, HPGL by our writer with each
// built-in setting (the default's one pen; "ISO gen" and "DXF AAMA gen",
// the traces in pen 8) read framed and in one batch, with and without the
// outlines' pen given, and another program's DXF of one layer saved by our
// AAMA writer with each built-in setting, given to the reader or not.
std::vector<t_route> routesDesTraces() {
  const t_config_export* reglages[] = {&configExportDefaut, &configExportISOgen, &configExportDXFAAMAgen};
  std::vector<t_route> routes = {{t_lecteur::XY, &configExportDefaut, -1, false},
                                 {t_lecteur::UC, &configExportDefaut, -1, false},
                                 {t_lecteur::DKS, &configExportDefaut, -1, false, 3},
                                 {t_lecteur::DKS, &configExportDefaut, -1, false, 4}};
  for (const t_lecteur hpgl : {t_lecteur::PltNew, t_lecteur::PltOld}) {
    for (const t_config_export* c : reglages) {
      for (const int plume : {-1, 1}) routes.push_back({hpgl, c, plume, false});
    }
  }
  for (const t_config_export* c : reglages) {
    for (const bool reglage : {false, true}) routes.push_back({t_lecteur::DXF, c, -1, reglage, 0, true});
  }
  return routes;
}

// The 500 x 1000 mm panel of the sweep above with its seam line drawn
// twice, the same way or there and back (as CAD programs leave duplicate
// lines and some cutters stroke seam lines twice), 0.5, 1, 2 and 5 mm past
// its head (0.5 and 5 unless the long sweeps are asked for), on every
// route: one panel holding one trace, the line, on the first read and
// after our writer's save; never the line a panel.
TEST_F(LectureAssemblage, SeamLinesDrawnTwiceStayOneTraceOfTheirPanel) {
  const t_dossierEnMemoire memoire(dir);
  const std::vector<t_route> routes = routesDesTraces();
  int fautes = 0;
  int fichiers = 0;
  const std::vector<double> depassements = lectures_essai::balayagesEntiers()
                                               ? std::vector<double>{0.0005, 0.001, 0.002, 0.005}
                                               : std::vector<double>{0.0005, 0.005};
  for (const int degres : angles(6, 45, {17, 106})) {
    const t_repere r(2, 2, degres);
    for (const double depasse : depassements) {
      for (const bool retour : {false, true}) {
        const std::vector<t_vect2> contour = r.rectangle(0, 0, 0.5, 1);
        const std::vector<t_vect2> couture = {r(0.125, 0), r(0.125, 1 + depasse)};
        const std::vector<t_vect2> seconde =
            retour ? std::vector<t_vect2>{couture.rbegin(), couture.rend()} : couture;
        t_ListeImageBaseCanvas ecrite;
        ecrite.ajoute(std::make_unique<t_ImageBase_canvas>(panneauPolylignes(contour, {}, {couture, seconde})));
        for (const t_route& route : routes) {
          ++fichiers;
          const std::string f = parLaRoute(ecrite, route, memoire.chemin(), contour, {{couture, false}});
          if (!f.empty() && fautes++ < 10) {
            ADD_FAILURE() << route.nom() << ", turned " << degres << ", " << depasse * 1000 << " mm past"
                          << (retour ? ", there and back: " : ": ") << f;
          }
        }
      }
    }
  }
  EXPECT_EQ(fautes, 0);
  RecordProperty("files", fichiers);
  RecordProperty("wrong", fautes);
}

// Two 1 x 0.5 m panels side by side, sharing a side or 10 mm apart,
// turned every sixth degree (every 90th and two others unless the long
// sweeps are asked for), and one straight line drawn over both: from the
// first one's left side to the second's right side, or from inside the
// first 200 mm into the second. On every route each panel holds the part
// of the line that lies on it, on the first read and after our writer's
// save; the line is never a panel, and a part between the panels is none
// of theirs. A line from inside the first to 5 mm into the second is a
// seam line drawn past the edge: the first one's whole.
TEST_F(LectureAssemblage, ALineOverTwoPanelsGivesEachItsPart) {
  const t_dossierEnMemoire memoire(dir);
  const std::vector<t_route> routes = routesDesTraces();
  int fautes = 0;
  int fichiers = 0;
  for (const int degres : angles(6, 90, {17, 45})) {
    const t_repere r(2, 2, degres);
    for (const double ecart : {0.0, 0.010}) {
      const double u1 = 1 + ecart;
      struct t_ligne {
        double u0, u1, v;
      };
      for (const t_ligne ligne :
           {t_ligne{0, u1 + 1, 0.1}, t_ligne{0.3, u1 + 0.2, 0.2}, t_ligne{0.3, u1 + 0.005, 0.3}}) {
        const std::vector<t_vect2> premier = r.rectangle(0, 0, 1, 0.5);
        const std::vector<t_vect2> second = r.rectangle(u1, 0, u1 + 1, 0.5);
        t_ListeImageBaseCanvas ecrite;
        ecrite.ajoute(std::make_unique<t_ImageBase_canvas>(
            panneauPolylignes(premier, {}, {{r(ligne.u0, ligne.v), r(ligne.u1, ligne.v)}})));
        ecrite.ajoute(std::make_unique<t_ImageBase_canvas>(panneauPolylignes(second)));
        // 5 mm into the neighbour, a seam line drawn past its edge: whole.
        const bool passe = ligne.u1 - u1 < 0.01;
        const std::vector<t_attendu> attendus =
            passe ? std::vector<t_attendu>{{premier, {{{r(ligne.u0, ligne.v), r(ligne.u1, ligne.v)}, false}}},
                                           {second, {}}}
                  : std::vector<t_attendu>{{premier, {{{r(ligne.u0, ligne.v), r(1, ligne.v)}, false}}},
                                           {second, {{{r(u1, ligne.v), r(ligne.u1, ligne.v)}, false}}}};
        for (const t_route& route : routes) {
          ++fichiers;
          const std::string f = parLaRoute(ecrite, route, memoire.chemin(), attendus);
          if (!f.empty() && fautes++ < 10) {
            ADD_FAILURE() << route.nom() << ", turned " << degres << ", " << ecart * 1000 << " mm apart, from "
                          << ligne.u0 << " to " << ligne.u1 << ": " << f;
          }
        }
      }
    }
  }
  EXPECT_EQ(fautes, 0);
  RecordProperty("files", fichiers);
  RecordProperty("wrong", fautes);
}

// Our UC writer draws outlines and cuts with one pen, traces with the
// other: a 2 x 1 m panel whose only internal paths are a window, or a
// window and a slit, is a file of one pen. Turned every sixth degree
// (every 30th and one other unless the long sweeps are asked for), written
// with the pens as they are and swapped, cuts first or not: read back, the
// window is a cut of the one panel (the slit a path of it), and again
// after the next save.
TEST_F(LectureAssemblage, AWindowInOurUcFileStaysACut) {
  const t_dossierEnMemoire memoire(dir);
  const std::string fichier = (memoire.chemin() / "plan.uc").string();
  int fautes = 0;
  int fichiers = 0;
  for (const int degres : angles(6, 30, {17})) {
    const auto [contour, fenetre, fente] = fenetreEtFente(degres);
    for (const bool avecFente : {false, true}) {
      std::vector<std::vector<t_vect2>> decoupes = {fenetre};
      std::vector<t_interne> internes = {{fenetre, true}};
      if (avecFente) {
        decoupes.push_back(fente);
        internes.push_back({fente, false});
      }
      for (const bool inverse : {false, true}) {
        for (const bool coupesDabord : {false, true}) {
          ++fichiers;
          auto l = std::make_unique<t_ListeImageBaseCanvas>();
          l->ajoute(std::make_unique<t_ImageBase_canvas>(panneauPolylignes(contour, decoupes)));
          std::string f;
          for (int lecture = 1; lecture <= 2 && f.empty(); ++lecture) {
            l->EcrireUC(fichier, false, configExportDefaut, 0, -1, "", inverse, coupesDabord);
            auto lue = std::make_unique<t_ListeImageBaseCanvas>();
            lire(*lue, t_lecteur::UC, testsupport::readAll(fichier));
            if (const std::string e = faute(*lue, contour, internes); !e.empty()) {
              f = "read " + std::to_string(lecture) + ": " + e;
            }
            l = std::move(lue);
          }
          if (!f.empty() && fautes++ < 10) {
            ADD_FAILURE() << "turned " << degres << (avecFente ? ", with a slit" : "")
                          << (inverse ? ", pens swapped" : "") << (coupesDabord ? ", cuts first" : "") << ": " << f;
          }
        }
      }
    }
  }
  EXPECT_EQ(fautes, 0);
  RecordProperty("files", fichiers);
  RecordProperty("wrong", fautes);
}

// The files of the reports (HPGL and DXF after their targets' choice
// byte): seam lines drawn twice past a panel's edge (XY, DKS, UC past the
// leftmost side; our HPGL save with the default settings, the line there
// and back in the outlines' pen), a one-layer drawing's seam line 1 mm past
// the head, and lines over panels side by side, touching or 10 mm apart:
// read framed and in one batch, with and without the outlines' pen given,
// each is read as the panels it draws with their parts of the lines, and
// the same after our writer's save. A file of our former UC writer, a
// window in the outlines' pen alone, reads as other programs' files of one
// pen do, the window a trace; our writer's file now names its pen (see
// AWindowInOurUcFileStaysACut).
TEST_F(LectureAssemblage, TheReportsLinesDrawnTwiceOrOverPanelsReadAsDrawn) {
  struct t_cas {
    std::vector<t_lecteur> lecteurs;
    std::string texte;
    std::vector<std::string> attendu;
  };
  const std::vector<std::string> unPanneau = {"0 0 500 1000 | trace 125 0 125 1002"};
  const std::vector<t_cas> cas = {
      {{t_lecteur::XY}, reproducteur("panel_list_xy", "seam_line_drawn_twice_2mm_past_head_reads_as_second_panel", 0),
       unPanneau},
      {{t_lecteur::DKS},
       reproducteur("panel_list_dks", "dks_seam_line_drawn_twice_2mm_past_head_reads_as_second_panel", 0),
       unPanneau},
      {{t_lecteur::UC},
       reproducteur("panel_list_uc", "seam_line_drawn_twice_2mm_past_leftmost_side_reads_as_second_panel", 0),
       {"2000 3000 3000 3500 | trace 1998 3125 3000 3125"}},
      {{t_lecteur::PltNew, t_lecteur::PltOld},
       reproducteur("panel_list_plt_old", "default_settings_trace_there_and_back_2mm_past_head_outline_pen_given", 1),
       unPanneau},
      {{t_lecteur::DXF},
       reproducteur("panel_list_dxf_text", "one_layer_seam_line_1mm_past_head_reads_as_second_panel", 1),
       {"0 0 500000 1000000 | trace 125000 0 125000 1001000"}},
      {{t_lecteur::XY}, reproducteur("panel_list_xy", "seam_line_across_two_touching_panels_goes_whole_to_one", 0),
       {"0 0 500 1000 | trace 0 400 500 400", "500 0 1000 1000 | trace 500 400 700 400", "1000 0 1500 1000"}},
      {{t_lecteur::XY},
       reproducteur("panel_list_xy", "one_line_across_two_panels_side_by_side_reads_as_a_third_panel", 0),
       {"0 0 1000 500 | trace 0 100 1000 100", "1000 0 2000 500 | trace 1000 100 2000 100"}},
      {{t_lecteur::PltNew, t_lecteur::PltOld},
       reproducteur("panel_list_plt_old", "one_line_across_two_panels_10mm_apart_reads_as_a_third_panel", 1),
       {"0 0 1000 500 | trace 0 100 1000 100", "1010 0 2010 500 | trace 1010 100 2010 100"}},
      {{t_lecteur::UC}, reproducteur("panel_list_uc", "window_alone_in_pen_0_as_our_former_writer_wrote_it", 0),
       {"0 0 2000 1000 | trace 1200 300 1700 700"}},
  };
  const t_dossierEnMemoire memoire(dir);
  for (const t_cas& c : cas) {
    for (const t_lecteur lecteur : c.lecteurs) {
      for (const int plume : {-1, 1}) {
        if (plume == 1 && lecteur != t_lecteur::PltNew && lecteur != t_lecteur::PltOld) continue;
        SCOPED_TRACE(std::string(nomLecteur(lecteur)) + ", outline pen " + std::to_string(plume) + ": " +
                     c.texte.substr(0, 40));
        ASSERT_FALSE(c.texte.empty());
        t_ListeImageBaseCanvas l;
        lire(l, lecteur, c.texte, plume);
        EXPECT_EQ(panneauxMm(l), c.attendu);
        const t_lecteur sauvegarde = lecteurDeSauvegarde(lecteur);
        t_ListeImageBaseCanvas relue;
        lire(relue, sauvegarde, ecrire(l, sauvegarde, configExportDefaut, memoire.chemin()), plume);
        EXPECT_EQ(panneauxMm(relue), c.attendu);
      }
    }
  }
}

}  // namespace qb_LectureAssemblageTest
