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

// Whether the list holds only the panel of the outline, with these paths
// among its cuts and traces, each once (p_coupe: where it must be a cut).
struct t_interne {
  std::vector<t_vect2> points;
  bool coupe;
};

std::string faute(const t_ListeImageBaseCanvas& l, const std::vector<t_vect2>& p_contour,
                  const std::vector<t_interne>& p_internes) {
  const std::string lu = "read as " + testing::PrintToString(panneauxMm(l));
  if (l.Count() != 1 || !l.get_laize(0).aCourbes()) return lu;
  const t_ImageBase_canvas& p = l.get_laize(0);
  if (!cadresProches(p.contour()->Polygone().cadre(), cadreDe(p_contour))) return lu;
  if (p.decoupes_internes()->Count() + p.traces_internes()->Count() != static_cast<int>(p_internes.size())) return lu;
  for (const t_interne& i : p_internes) {
    const auto dans = [&](const t_liste_bezier& liste) {
      for (int k = 0; k < liste.Count(); ++k) {
        if (cadresProches(liste.GET_element(k)->Polygone().cadre(), cadreDe(i.points))) return true;
      }
      return false;
    };
    if (!dans(*p.decoupes_internes()) && (i.coupe || !dans(*p.traces_internes()))) return lu;
  }
  return "";
}

// The DKS text of the panel as another program writes it: pairs in metres
// with the decimals given, a path's last one followed by " ;", traces
// first.
std::string texteDKS(const t_ImageBase_canvas& p, int p_decimales) {
  std::string t;
  const auto chemin = [&](const t_bezier& b) {
    const t_polygone_2d& q = b.Polygone();
    for (int k = 0; k < q.Count(); ++k) {
      const t_vect2 v = q.GET_element(k);
      t += formaterReelFixe(v.x, p_decimales) + " " + formaterReelFixe(v.y, p_decimales) +
           (k + 1 == q.Count() ? " ;\n" : "\n");
    }
  };
  for (int k = 0; k < p.traces_internes()->Count(); ++k) chemin(*p.traces_internes()->GET_element(k));
  chemin(*p.contour());
  return t;
}

// A read of a file: the reader, the settings that wrote it (given to the
// reader or not), the outlines' pen given (-1: none) and, for DKS, the
// decimals of its metres.
struct t_route {
  t_lecteur lecteur;
  const t_config_export* config;
  int plume;
  bool reglage;
  int decimales = 0;

  std::string nom() const {
    std::string n = std::string(nomLecteur(lecteur)) + ", " + config->nom + ", outline pen " + std::to_string(plume);
    if (reglage) n += ", settings given";
    if (lecteur == t_lecteur::DKS) n += ", " + std::to_string(decimales) + " decimals of metres";
    return n;
  }
};

// The list through the route (written by our writer, or for DKS as
// another program writes it), read, saved by our writer and read again:
// what is wrong, or "".
std::string parLaRoute(t_ListeImageBaseCanvas& p_ecrite, const t_route& r, const std::filesystem::path& p_dossier,
                       const std::vector<t_vect2>& p_contour, const std::vector<t_interne>& p_internes) {
  const t_config_export* reglage = r.reglage ? r.config : nullptr;
  const std::string texte = r.lecteur == t_lecteur::DKS ? texteDKS(p_ecrite.get_laize(0), r.decimales)
                                                        : ecrire(p_ecrite, r.lecteur, *r.config, p_dossier);
  t_ListeImageBaseCanvas premiere;
  lire(premiere, r.lecteur, texte, r.plume, reglage);
  if (const std::string f = faute(premiere, p_contour, p_internes); !f.empty()) return "first read: " + f;
  const t_lecteur sauvegarde = lecteurDeSauvegarde(r.lecteur);
  t_ListeImageBaseCanvas seconde;
  lire(seconde, sauvegarde, ecrire(premiere, sauvegarde, *r.config, p_dossier), r.plume, reglage);
  if (const std::string f = faute(seconde, p_contour, p_internes); !f.empty()) return "after our writer's save: " + f;
  return "";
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
    const t_repere r(3, 3, degres);
    const std::vector<t_vect2> contour = r.rectangle(0, 0, 2, 1);
    const std::vector<t_vect2> fenetre = r.rectangle(1.2, 0.3, 1.7, 0.7);
    const std::vector<t_vect2> fente = {r(0.3, 0.5), r(0.9, 0.5)};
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

}  // namespace qb_LectureAssemblageTest
