#include "panels/list/qb_ListeLaizes.h"

#include "geometry/text/TextTools.h"
#include "panels/tests/CourbesEssai.h"
#include "panels/tests/LecturesEssai.h"
#include "platform/system/Dialogs.h"
#include "platform/system/Shell.h"
#include "platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string nombre(float v) {
  std::string t = formaterReelFixe(v, 3);
  if (t == "-0.000") t = "0.000";
  return t;
}

// A panel as its outline's frame and element count, and its counts of
// cuts and traces: "x0 y0 x1 y1 e<n> c<n> t<n>".
std::string resume(const t_ImageBase_canvas& p) {
  if (!p.aCourbes()) return "no curves";
  const t_cadre c = p.contour()->Polygone().cadre();
  return nombre(c.minX) + " " + nombre(c.minY) + " " + nombre(c.MaxX) + " " + nombre(c.MaxY) + " e" +
         std::to_string(p.contour()->Count()) + " c" + std::to_string(p.decoupes_internes()->Count()) + " t" +
         std::to_string(p.traces_internes()->Count());
}

std::vector<std::string> resumes(const t_ListeImageBaseCanvas& l) {
  std::vector<std::string> r;
  for (int i = 0; i < l.Count(); ++i) r.push_back(resume(l.get_laize(i)));
  return r;
}

// The default shape a reset panel takes.
std::string resumeDefaut() {
  t_ImageBase_canvas p;
  p.initialise();
  return resume(p);
}

using lectures_essai::lire;
using lectures_essai::t_lecteur;

// A list holding one panel, a unit square with a trace.
void unPanneau(t_ListeImageBaseCanvas& l) {
  l.ajoute(std::make_unique<t_ImageBase_canvas>(
      panneauPolylignes({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, {}, {{{0.2f, 0.2f}, {0.4f, 0.2f}}})));
}

struct qb_ListeLaizesLectureTest : testsupport::WithTempFolder {
  ScriptedDialogs dialogues;
  ScopedDialogs installes{dialogues};

  // The list written by the writer of the reader's format (XY, HPGL, UC).
  std::string ecrire(const t_ListeImageBaseCanvas& l, t_lecteur p_lecteur) const {
    const std::string f = (dir / "plan").string();
    const t_config_export config;
    if (p_lecteur == t_lecteur::XY) l.EcrireXY(f, false, config, 0);
    if (p_lecteur == t_lecteur::PltNew) l.EcrirePLT(f, false, config, 0, -1);
    if (p_lecteur == t_lecteur::UC) l.EcrireUC(f, false, config, 0, -1, "", false, false);
    return testsupport::readAll(dir / "plan");
  }
};

const char* const kCarre2x1 = "PU0,0;PD2500,0;PD2500,1000;PD0,1000;PD0,0;";
const char* const kCarre1 = "PU0,0;PD1000,0,1000,1000,0,1000,0,0;";
// A unit square from x = 0.5, clear of the frame's left edge.
const char* const kCarreDecale = "PU500,0;PD1500,0,1500,1000,500,1000,500,0;";

}  // namespace

// Cases of the stroke formats, each read into a list that held one panel.
TEST_F(qb_ListeLaizesLectureTest, StrokeFormatsGiveTheirPanels) {
  struct t_cas {
    const char* nom;
    t_lecteur lecteur;
    std::string texte;
    int plume;
    std::vector<std::string> attendu;
  };
  const std::string defaut = resumeDefaut();
  // An outline joined open is closed by a stroke back to its start.
  const std::vector<t_cas> cas = {
      {"HPGL framed, empty", t_lecteur::PltNew, "", -1, {defaut}},
      {"HPGL in one batch, empty", t_lecteur::PltOld, "", -1, {defaut}},
      {"UC, empty", t_lecteur::UC, "", -1, {defaut}},
      {"DKS, empty", t_lecteur::DKS, "", -1, {defaut}},
      {"XY, empty", t_lecteur::XY, "", -1, {defaut}},
      {"DXF, empty", t_lecteur::DXF, "", -1, {defaut}},
      {"HPGL without a drawn stroke", t_lecteur::PltNew, "IN;SP1;PU100,100;PU200,300;SP0;", -1, {defaut}},
      {"HPGL pen down to a pair", t_lecteur::PltNew, "IN;SP1;PU0,0;PD100,200;PD0,100;", -1,
       {"0.000 0.000 0.100 0.200 e3 c0 t0"}},
      {"HPGL pairs after PD continue it", t_lecteur::PltNew, "SP1;PU0,0;PD100,0,100,100;", -1,
       {"0.000 0.000 0.100 0.100 e3 c0 t0"}},
      {"HPGL strokes before any pen", t_lecteur::PltNew, "PU0,0;PD100,0,100,100;", -1,
       {"0.000 0.000 0.100 0.100 e3 c0 t0"}},
      {"HPGL in one batch, pairs on lines of their own", t_lecteur::PltOld, "SP1;\nPU0,0;\nPD\n100,0\n100 100\n",
       -1, {"0.000 0.000 0.100 0.100 e3 c0 t0"}},
      {"HPGL frames shifted by the first frame's width",
       t_lecteur::PltNew,
       std::string("SP1;") + kCarre2x1 + "NF;" + kCarreDecale + "NF;" + kCarreDecale,
       -1,
       {"0.000 0.000 2.500 1.000 e4 c0 t0", "3.000 0.000 4.000 1.000 e4 c0 t0", "5.500 0.000 6.500 1.000 e4 c0 t0"}},
      {"HPGL frames ignored in one batch: the second square lies in the first", t_lecteur::PltOld,
       std::string("SP1;") + kCarre2x1 + "NF;" + kCarreDecale, -1, {"0.000 0.000 2.500 1.000 e4 c0 t1"}},
      {"HPGL SP0 draws on layer 0 in the current batch", t_lecteur::PltNew,
       std::string("SP1;PU500,200;PD1500,200;SP0;PU0,0;PD2000,0,2000,1000,0,1000,0,0;"), 0,
       {"0.000 0.000 2.000 1.000 e4 c0 t1"}},
      {"HPGL outline pen: a path of another pen outside every outline becomes one", t_lecteur::PltNew,
       std::string("SP1;") + kCarre1 + "SP2;PU200,500;PD800,500;PU5000,5000;PD6000,5000;", 1,
       {"0.000 0.000 1.000 1.000 e4 c0 t1", "5.000 5.000 6.000 5.000 e2 c0 t0"}},
      {"HPGL without outline pen: the leftmost path is the outline", t_lecteur::PltNew,
       std::string("SP2;PU200,500;PD800,500;SP1;") + kCarre1, -1, {"0.000 0.000 1.000 1.000 e4 c0 t1"}},
      {"HPGL without outline pen: a closed trace from the outline's leftmost vertex, drawn first, stays a trace",
       t_lecteur::PltNew,
       "SP1;PU0,0;PD2000,1000;PD1000,1300;PD0,0;SP1;PU0,0;PD2000,0;PD2000,1000;PD1000,1300;PD0,0;", -1,
       {"0.000 0.000 2.000 1.300 e4 c0 t1"}},
      {"HPGL without outline pen: a trace along a side the outline runs out and back on", t_lecteur::PltNew,
       "SP1;PU0,0;PD1000,0,3000,0,1000,0,1000,1000,0,1000,0,0;PU1500,0;PD2500,0;", -1,
       {"0.000 0.000 3.000 1.000 e6 c0 t1"}},
      {"UC writer's lines", t_lecteur::UC,
       "start_plot\n1 pendown\n0 0 acut\n100 250 acut\n0 100 acut\n1 penup\nflush_plot\nInterrupt\nend_plot\n", -1,
       {"0.000 0.000 0.100 0.250 e3 c0 t0"}},
      {"UC outline and a line inside", t_lecteur::UC,
       "start_plot\r\n1 pendown\r\n0 0 acut\r\n1000 0 acut\r\n1000 1000 acut\r\n0 1000 acut\r\n0 0 acut\r\n1 penup\r\n"
       "2 pendown\r\n200 500 acut\r\n800 500 acut\r\n2 penup\r\nend_plot\r\n",
       -1, {"0.000 0.000 1.000 1.000 e4 c0 t1"}},
      {"UC: a trace of another pen from where an outline run ends stays a trace, not a spur of the outline",
       t_lecteur::UC,
       "1 pendown\n0 0 acut\n1000 0 acut\n1000 1000 acut\n1 penup\n"
       "2 pendown\n1000 1000 acut\n500 500 acut\n2 penup\n"
       "1 pendown\n1000 1000 acut\n0 1000 acut\n0 0 acut\n1 penup\n",
       -1, {"0.000 0.000 1.000 1.000 e4 c0 t1"}},
      {"UC: a dot left of the outline, last in the file, loses nothing", t_lecteur::UC,
       "1 pendown\n1000 0 acut\n2000 0 acut\n2000 1000 acut\n1000 1000 acut\n1000 0 acut\n1 penup\n"
       "1 pendown\n500 500 acut\n500 500 acut\n1 penup\n",
       -1, {"0.500 0.500 0.500 0.500 e1 c0 t0", "1.000 0.000 2.000 1.000 e4 c0 t0"}},
      {"UC: a path of the same pen from where a closed outline ends, after a lift, is a path of its own",
       t_lecteur::UC,
       "0 pendown\n0 0 acut\n1000 0 acut\n1000 1000 acut\n0 0 acut\n0 penup\n"
       "0 0 acut\n0 pendown\n4000 0 acut\n2000 1000 acut\n0 500 acut\n800 500 acut\n0 penup\n",
       -1, {"0.000 0.000 4.000 1.000 e5 c0 t0", "0.000 0.000 1.000 1.000 e3 c0 t0"}},
      {"DKS: a lone ';' after each pair ends its path at once", t_lecteur::DKS, "0 0 ;\n1 0 ;\n", -1, {defaut}},
      {"DKS: pairs on lines of their own join", t_lecteur::DKS, "0 0\n1 0\n1 1\n", -1,
       {"0.000 0.000 1.000 1.000 e3 c0 t0"}},
      {"DKS: a ';' right after a number does not end the path", t_lecteur::DKS, "0 0;\n1 0;\n1 1;\n", -1,
       {"0.000 0.000 1.000 1.000 e3 c0 t0"}},
      {"DKS: an outline, then a line of two pairs inside", t_lecteur::DKS,
       "0 0\n1 0\n1 1\n0 1\n0 0 ;\n0.2 0.5 0.8 0.5 ;\n", -1, {"0.000 0.000 1.000 1.000 e4 c0 t1"}},
      {"XY: two rectangles make one chain, in millimetres", t_lecteur::XY,
       "0 0\n1000 0\n1000 1000\n0 1000\n0 0\n3000 0\n4000 0\n4000 1000\n3000 1000\n3000 0\n", -1,
       {"0.000 0.000 4.000 1.000 e10 c0 t0"}},
      {"XY: a line that is no pair lifts the pen", t_lecteur::XY,
       "0 0\n1000 0\n1000 1000\n0 1000\n0 0\n\n3000 0\n4000 0\n4000 1000\n3000 1000\n3000 0\n", -1,
       {"0.000 0.000 1.000 1.000 e4 c0 t0", "3.000 0.000 4.000 1.000 e4 c0 t0"}},
  };
  for (const t_cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_ListeImageBaseCanvas l;
    unPanneau(l);
    lire(l, c.lecteur, c.texte, c.plume);
    EXPECT_EQ(resumes(l), c.attendu);
  }
}

// The first panel takes the first outline (its old curves go), panels
// beyond it stay, and the new ones come after them with its colours.
TEST_F(qb_ListeLaizesLectureTest, ThePanelsReadEnterTheListAfterThoseThere) {
  t_ListeImageBaseCanvas l;
  unPanneau(l);
  TCouleurs couleurs;
  couleurs.LaizeNonSelect = 0x123456;
  couleurs.Fond = 0xABCDEF;
  l.get_laize(0).Setcouleurs(couleurs);
  l.ajoute(std::make_unique<t_ImageBase_canvas>(panneauPolylignes({{9, 9}, {10, 9}})));
  const t_ImageBase_canvas* seconde = &l.get_laize(1);
  lire(l, t_lecteur::PltNew, std::string("SP1;") + kCarre2x1 + "NF;" + kCarreDecale);
  ASSERT_EQ(l.Count(), 3);
  EXPECT_EQ(resume(l.get_laize(0)), "0.000 0.000 2.500 1.000 e4 c0 t0");
  EXPECT_EQ(&l.get_laize(1), seconde);
  EXPECT_EQ(resume(l.get_laize(1)), "9.000 9.000 10.000 9.000 e1 c0 t0");
  EXPECT_EQ(resume(l.get_laize(2)), "3.000 0.000 4.000 1.000 e4 c0 t0");
  EXPECT_EQ(l.get_laize(2).couleurs(), couleurs);
}

TEST_F(qb_ListeLaizesLectureTest, AListWithoutPanelsGetsItsFirst) {
  for (const std::string& texte : {std::string(), std::string("SP1;") + kCarre1}) {
    t_ListeImageBaseCanvas l;
    lire(l, t_lecteur::PltNew, texte);
    ASSERT_EQ(l.Count(), 1);
    EXPECT_EQ(resume(l.get_laize(0)), texte.empty() ? resumeDefaut() : "0.000 0.000 1.000 1.000 e4 c0 t0");
  }
}

namespace {

// DXF groups, code and value alternating, one a line.
std::string dxf(const std::vector<std::string>& p_groupes) {
  std::string s;
  for (const std::string& g : p_groupes) s += g + "\n";
  return s;
}

std::vector<std::string> rectangle(const std::string& p_layer, float x0, float y0, float x1, float y1) {
  return {"0", "LWPOLYLINE", "8", p_layer, "70", "1",
          "10", nombre(x0), "20", nombre(y0), "10", nombre(x1), "20", nombre(y0),
          "10", nombre(x1), "20", nombre(y1), "10", nombre(x0), "20", nombre(y1)};
}

std::vector<std::string> texteDxf(const std::string& p_texte, float x, float y) {
  return {"0", "TEXT", "8", "T", "10", nombre(x), "20", nombre(y), "40", "1", "1", p_texte};
}

}  // namespace

// A file that draws only lines and points (seam lines, marks, lines there
// and back) holds no panel: it is refused, and the list keeps what it
// held, its texts too, or stays empty. A file that draws nothing leaves the
// first panel reset, the others as they were.
TEST_F(qb_ListeLaizesLectureTest, AFileDrawingNoPanelIsRefusedTheListAsItWas) {
  struct t_cas {
    const char* nom;
    t_lecteur lecteur;
    std::string texte;
    bool refuse;
  };
  const auto dessin = [](std::vector<std::string> p_entites) {
    p_entites.insert(p_entites.begin(), {"0", "SECTION", "2", "ENTITIES"});
    p_entites.insert(p_entites.end(), {"0", "ENDSEC", "0", "EOF"});
    return dxf(p_entites);
  };
  const std::vector<t_cas> cas = {
      {"HPGL framed: seam lines of two pens", t_lecteur::PltNew,
       "IN;SP1;PU0,0;PD1000,0;PU0,500;PD1000,500;SP2;PU0,250;PD1000,250;", true},
      {"HPGL framed: marks", t_lecteur::PltNew, "IN;SP1;PU0,0;PD0,0;PU500,500;PD500,500;", true},
      {"HPGL framed: the pen moved, never down", t_lecteur::PltNew, "IN;SP1;PU100,100;PU200,300;SP0;", false},
      {"HPGL in one batch: a seam line and a line there and back", t_lecteur::PltOld,
       "IN;SP1;PU0,0;PD1000,0;PU0,500;PD1000,500,0,500;", true},
      {"HPGL in one batch: a mark and a seam line", t_lecteur::PltOld, "IN;SP1;PU500,500;PD500,500;PU0,0;PD1000,0;",
       true},
      {"HPGL in one batch: the pen moved, never down", t_lecteur::PltOld, "IN;SP1;PU100,100;PU200,300;", false},
      {"UC: seam lines", t_lecteur::UC,
       "start_plot\n1 pendown\n0 0 acut\n1000 0 acut\n1 penup\n2 pendown\n0 500 acut\n1000 500 acut\n2 penup\n"
       "end_plot\n",
       true},
      {"UC: marks", t_lecteur::UC,
       "start_plot\n1 pendown\n0 0 acut\n0 0 acut\n1 penup\n1 pendown\n500 500 acut\n500 500 acut\n1 penup\nend_plot\n",
       true},
      {"UC: a drawing of no width, a trace of the other pen along its outline", t_lecteur::UC,
       "start_plot\n0 0 acut\n0 pendown\n0 1000 acut\n0 0 acut\n0 penup\n"
       "0 200 acut\n1 pendown\n0 300 acut\n1 penup\nend_plot\n",
       true},
      {"UC: the pen moved, never down", t_lecteur::UC,
       "start_plot\n0 0 acut\n1 penup\n500 500 acut\n1 penup\nend_plot\n", false},
      {"DKS: seam lines", t_lecteur::DKS, "0 0 1 0 ;\n0 0.5 1 0.5 ;\n", true},
      {"DKS: marks", t_lecteur::DKS, "0 0 0 0 ;\n0.5 0.5 0.5 0.5 ;\n", true},
      {"DKS: a lone ';' after each pair", t_lecteur::DKS, "0 0 ;\n1 0 ;\n", false},
      {"XY: seam lines", t_lecteur::XY, "0 0\n1000 0\n\n0 500\n1000 500\n", true},
      {"XY: marks", t_lecteur::XY, "0 0\n0 0\n\n500 500\n500 500\n", true},
      {"XY: pairs each alone", t_lecteur::XY, "0 0\n\n1000 0\n", false},
      {"DXF: lines on an outline layer and a trace layer", t_lecteur::DXF,
       dessin({"0", "LINE", "8", "0", "10", "0", "20", "0", "11", "1", "21", "0",
               "0", "LINE", "8", "8", "10", "0", "20", "0.5", "11", "1", "21", "0.5"}),
       true},
      {"DXF: points", t_lecteur::DXF,
       dessin({"0", "POINT", "8", "0", "10", "0", "20", "0", "0", "POINT", "8", "0", "10", "0.5", "20", "0.5"}), true},
      {"DXF: a text alone", t_lecteur::DXF, dessin(texteDxf("seul", 0.5f, 0.5f)), false},
  };
  const std::string carre = "3.000 0.000 4.000 1.000 e4 c0 t0";
  for (const t_cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_ListeImageBaseCanvas l;
    unPanneau(l);
    l.ajoute(std::make_unique<t_ImageBase_canvas>(panneauPolylignes({{3, 0}, {4, 0}, {4, 1}, {3, 1}, {3, 0}})));
    l.get_laize(0).liste_ecriture().AjouterEcriture("avant", {0.5f, 0.5f}, 0, 0.1f, 1);
    const std::string avant = lectures_essai::points(l);
    t_ListeImageBaseCanvas vide;
    if (!c.refuse) {
      lire(l, c.lecteur, c.texte);
      EXPECT_EQ(resumes(l), (std::vector<std::string>{resumeDefaut(), carre}));
      lire(vide, c.lecteur, c.texte);
      EXPECT_EQ(resumes(vide), std::vector<std::string>{resumeDefaut()});
      continue;
    }
    try {
      lire(l, c.lecteur, c.texte);
      ADD_FAILURE() << "read as " << ::testing::PrintToString(resumes(l));
    } catch (const t_erreurSansLaize& e) {
      EXPECT_NE(std::string(e.what()).find("no panel"), std::string::npos) << e.what();
    }
    EXPECT_EQ(lectures_essai::points(l), avant);
    ASSERT_EQ(l.get_laize(0).liste_ecriture().Count(), 1);
    EXPECT_EQ(l.get_laize(0).liste_ecriture().GET_element(0).texte, "avant");
    EXPECT_THROW(lire(vide, c.lecteur, c.texte), t_erreurSansLaize);
    EXPECT_EQ(vide.Count(), 0);
  }
}

// A panel's traces come in the one order the reader sorts the file's paths
// in, whichever rule took each (a seam line drawn past its side, a line
// inside it) and whatever order the file drew them in, so that the file our
// writer makes of them reads back in the same order.
TEST_F(qb_ListeLaizesLectureTest, APanelsTracesComeInOneOrderWhicheverRuleTookThem) {
  const auto hauteurs = [](const t_ListeImageBaseCanvas& l) {
    std::vector<float> h;
    const t_liste_bezier& t = *l.get_laize(0).traces_internes();
    for (int k = 0; k < t.Count(); ++k) h.push_back(t.GET_element(k)->Polygone().cadre().minY);
    return h;
  };
  // Leftmost, the line drawn past the left side comes first.
  const std::string dehors = "PU-100,500;PD1000,500;";
  const std::string dedans = "PU500,1500;PD1500,1500;";
  for (const bool dehorsDabord : {true, false}) {
    SCOPED_TRACE(dehorsDabord);
    const std::string texte =
        "IN;SP1;PU0,0;PD2000,0,2000,2000,0,2000,0,0;SP2;" + (dehorsDabord ? dehors + dedans : dedans + dehors);
    t_ListeImageBaseCanvas l;
    lire(l, t_lecteur::PltNew, texte);
    ASSERT_EQ(l.Count(), 1);
    EXPECT_EQ(hauteurs(l), (std::vector<float>{0.5f, 1.5f}));
    t_ListeImageBaseCanvas relue;
    lire(relue, t_lecteur::PltNew, ecrire(l, t_lecteur::PltNew));
    ASSERT_EQ(relue.Count(), 1);
    EXPECT_EQ(hauteurs(relue), hauteurs(l));
  }
}

// A seam line drawn twice past a panel's side, in another pen than the
// outlines' (UC, whose pens are read together), joins on reading into a
// line there and back: the panel's trace, as each stroke is, never a panel
// of its own, on every read.
TEST_F(qb_ListeLaizesLectureTest, ASeamLineDrawnTwicePastASideStaysATrace) {
  for (const bool retour : {false, true}) {
    SCOPED_TRACE(retour);
    const std::string seconde = retour ? "2100 500 acut\n1 pendown\n1000 500 acut\n"
                                       : "1000 500 acut\n1 pendown\n2100 500 acut\n";
    const std::string texte =
        "start_plot\n0 0 acut\n0 pendown\n2000 0 acut\n2000 2000 acut\n0 2000 acut\n0 0 acut\n0 penup\n"
        "1000 500 acut\n1 pendown\n2100 500 acut\n1 penup\n" +
        seconde + "1 penup\nend_plot\n";
    t_ListeImageBaseCanvas l;
    lire(l, t_lecteur::UC, texte);
    EXPECT_EQ(resumes(l), std::vector<std::string>{"0.000 0.000 2.000 2.000 e4 c0 t1"});
    t_ListeImageBaseCanvas relue;
    lire(relue, t_lecteur::UC, ecrire(l, t_lecteur::UC));
    EXPECT_EQ(resumes(relue), resumes(l));
  }
}

// A drawing 400 wide has eps 0.001: a text 0.005 outside the outline is
// placed in the second pass, one 0.05 outside is dropped; a closed path on
// "11" inside is a cut, on "8" and on another layer a trace.
TEST_F(qb_ListeLaizesLectureTest, DxfLayersAndTextsInTwoPasses) {
  std::vector<std::string> g = {"0", "SECTION", "2", "ENTITIES"};
  for (const auto& e : {rectangle("0", 0, 0, 400, 100), rectangle("11", 10, 10, 20, 20), rectangle("8", 30, 10, 40, 20),
                        rectangle("7", 50, 10, 60, 20), texteDxf("dedans", 200, 50), texteDxf("pres", 400.005f, 50),
                        texteDxf("loin", 400.05f, 50)}) {
    g.insert(g.end(), e.begin(), e.end());
  }
  g.insert(g.end(), {"0", "ENDSEC", "0", "EOF"});
  t_ListeImageBaseCanvas l;
  unPanneau(l);
  l.get_laize(0).liste_ecriture().AjouterEcriture("avant", {0.5f, 0.5f}, 0, 0.1f, 1);
  lire(l, t_lecteur::DXF, dxf(g));
  ASSERT_EQ(resumes(l), std::vector<std::string>{"0.000 0.000 400.000 100.000 e4 c1 t2"});
  const t_liste_ecriture& textes = l.get_laize(0).liste_ecriture();
  std::vector<std::string> noms;
  for (int i = 0; i < textes.Count(); ++i) noms.push_back(textes.GET_element(i).texte);
  EXPECT_EQ(noms, (std::vector<std::string>{"avant", "dedans", "pres"}));
}

// An open line on "11" that crosses out of the outline but ends inside it
// is still a cut of that panel. The same on "7", mostly inside, is the
// panel's trace, as a line drawn past a side is in every format; mostly
// outside, it becomes a panel of its own.
TEST_F(qb_ListeLaizesLectureTest, DxfOpenLinesOnCutLayersBelongByTheirLastSegment) {
  const auto dessin = [](const std::string& p_layer, const char* p_debut) {
    std::vector<std::string> g = rectangle("0", 0, 0, 10, 10);
    g.insert(g.end(), {"0", "LINE", "8", p_layer, "10", p_debut, "20", "5", "11", "5", "21", "5", "0", "EOF"});
    return dxf(g);
  };
  t_ListeImageBaseCanvas l;
  lire(l, t_lecteur::DXF, dessin("11", "-2"));
  EXPECT_EQ(resumes(l), std::vector<std::string>{"0.000 0.000 10.000 10.000 e4 c1 t0"});
  t_ListeImageBaseCanvas m;
  lire(m, t_lecteur::DXF, dessin("7", "-2"));
  EXPECT_EQ(resumes(m), std::vector<std::string>{"0.000 0.000 10.000 10.000 e4 c0 t1"});
  t_ListeImageBaseCanvas n;
  lire(n, t_lecteur::DXF, dessin("7", "-8"));
  EXPECT_EQ(resumes(n), (std::vector<std::string>{"-8.000 5.000 5.000 5.000 e1 c0 t0",
                                                  "0.000 0.000 10.000 10.000 e4 c0 t0"}));
}

// A plan of 120 panels in rows and columns, its paths in a shuffled order,
// read as DXF, DKS and HPGL: every panel keeps its own traces and cut (the
// point formats take the cut as a trace) and, in DXF, its own name, also
// where the name lies just outside its outline, within the tolerance.
TEST_F(qb_ListeLaizesLectureTest, ManyPanelsInAnyOrderKeepTheirOwnPaths) {
  struct t_chemin {
    std::string layer;  // "0" outline, "8" trace, "11" cut
    std::vector<t_vect2> points;
  };
  std::vector<t_chemin> chemins;
  std::vector<std::vector<std::string>> textes;
  std::vector<std::string> attenduDxf, attenduPoints;
  std::map<std::string, std::string> noms;  // by the panel's summary
  for (int i = 0; i < 12; ++i) {
    for (int j = 0; j < 10; ++j) {
      const float x = 1.2f * static_cast<float>(i), y = 1.0f * static_cast<float>(j);
      chemins.push_back({"0", {{x, y}, {x + 1, y}, {x + 1, y + 0.4f}, {x + 1, y + 0.8f}, {x, y + 0.8f}, {x, y}}});
      chemins.push_back({"8", {{x + 0.1f, y + 0.1f}, {x + 0.9f, y + 0.1f}}});
      chemins.push_back({"8", {{x + 0.1f, y + 0.7f}, {x + 0.95f, y + 0.5f}}});
      chemins.push_back(
          {"11", {{x + 0.4f, y + 0.3f}, {x + 0.6f, y + 0.3f}, {x + 0.6f, y + 0.5f}, {x + 0.4f, y + 0.5f}, {x + 0.4f, y + 0.3f}}});
      const std::string cadre = nombre(x) + " " + nombre(y) + " " + nombre(x + 1) + " " + nombre(y + 0.8f);
      attenduDxf.push_back(cadre + " e5 c1 t2");
      attenduPoints.push_back(cadre + " e5 c0 t3");
      const std::string nom = "P" + std::to_string(i) + "_" + std::to_string(j);
      noms[attenduDxf.back()] = nom;
      textes.push_back(texteDxf(nom, i == j ? x + 1.0001f : x + 0.5f, y + 0.6f));
    }
  }
  std::mt19937 hasard(7);
  std::shuffle(chemins.begin(), chemins.end(), hasard);
  std::sort(attenduDxf.begin(), attenduDxf.end());
  std::sort(attenduPoints.begin(), attenduPoints.end());

  std::vector<std::string> g = {"0", "SECTION", "2", "ENTITIES"};
  std::string dks, hpgl = "IN;";
  for (const t_chemin& c : chemins) {
    g.insert(g.end(), {"0", "LWPOLYLINE", "8", c.layer, "70", "0"});
    hpgl += c.layer == "0" ? "SP1;" : "SP2;";
    for (std::size_t k = 0; k < c.points.size(); ++k) {
      const t_vect2 q = c.points[k];
      g.insert(g.end(), {"10", nombre(q.x), "20", nombre(q.y)});
      dks += nombre(q.x) + " " + nombre(q.y) + " ";
      hpgl += (k == 0 ? "PU" : "PD") + std::to_string(std::lround(q.x * 1000)) + "," +
              std::to_string(std::lround(q.y * 1000)) + ";";
    }
    dks += ";\n";
  }
  for (const auto& t : textes) g.insert(g.end(), t.begin(), t.end());
  g.insert(g.end(), {"0", "ENDSEC", "0", "EOF"});

  const auto lus = [](const t_ListeImageBaseCanvas& l) {
    std::vector<std::string> r = resumes(l);
    std::sort(r.begin(), r.end());
    return r;
  };
  t_ListeImageBaseCanvas d;
  lire(d, t_lecteur::DXF, dxf(g));
  EXPECT_EQ(lus(d), attenduDxf);
  for (int k = 0; k < d.Count(); ++k) {
    const t_liste_ecriture& e = d.get_laize(k).liste_ecriture();
    ASSERT_EQ(e.Count(), 1) << resume(d.get_laize(k));
    EXPECT_EQ(e.GET_element(0).texte, noms[resume(d.get_laize(k))]);
  }
  t_ListeImageBaseCanvas k;
  lire(k, t_lecteur::DKS, dks);
  EXPECT_EQ(lus(k), attenduPoints);
  t_ListeImageBaseCanvas h;
  lire(h, t_lecteur::PltNew, hpgl);
  EXPECT_EQ(lus(h), attenduPoints);
}

TEST_F(qb_ListeLaizesLectureTest, DxfTextsWrittenAsStrokesOnRequest) {
  std::vector<std::string> g = rectangle("0", 0, 0, 10, 10);
  const std::vector<std::string> t = texteDxf("A", 2, 2);
  g.insert(g.end(), t.begin(), t.end());
  g.insert(g.end(), {"0", "EOF"});
  const std::filesystem::path f = dir / "t.dxf";
  testsupport::writeAll(f, dxf(g));
  t_ListeImageBaseCanvas l;
  l.lireLaizes_DXF(f.string(), true);
  ASSERT_EQ(l.Count(), 1);
  EXPECT_EQ(l.get_laize(0).liste_ecriture().Count(), 0);
  EXPECT_GT(l.get_laize(0).traces_internes()->Count(), 0);
  EXPECT_THROW(l.lireLaizes_DXF((dir / "absent.dxf").string(), false), std::runtime_error);
}

namespace {

std::vector<std::string> textes(const t_ImageBase_canvas& p) {
  std::vector<std::string> r;
  for (int i = 0; i < p.liste_ecriture().Count(); ++i) r.push_back(p.liste_ecriture().GET_element(i).texte);
  return r;
}

}  // namespace

// A drawing made by ezdxf (tests/data/make_panels_dxf.py): two panels with
// their outlines, cuts, traces and texts.
TEST_F(qb_ListeLaizesLectureTest, DxfDrawingOfTwoPanelsMadeByEzdxf) {
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "/usr/bin/python3 is missing";
  const std::filesystem::path f = dir / "two panels.dxf";
  auto enfant = ChildProcess::start("/usr/bin/python3",
                                    {(std::filesystem::path(SAIL_TEST_DATA_DIR) / "make_panels_dxf.py").string(),
                                     f.string(), (dir / "rapport.txt").string()});
  ASSERT_TRUE(enfant && enfant->waitFor(std::chrono::seconds(120))) << "make_panels_dxf.py did not run";
  const std::string rapport = testsupport::readAll(dir / "rapport.txt");
  if (rapport == "NOEZDXF\n") GTEST_SKIP() << "ezdxf is missing";
  ASSERT_EQ(rapport, "OK\n");
  t_ListeImageBaseCanvas l;
  l.lireLaizes_DXF(f.string(), false);
  ASSERT_EQ(resumes(l), (std::vector<std::string>{"0.000 0.000 4.000 2.600 e9 c1 t3", "6.000 0.000 8.000 2.000 e4 c0 t0"}));
  EXPECT_EQ(textes(l.get_laize(0)), std::vector<std::string>{"A1"});
  EXPECT_EQ(textes(l.get_laize(1)), std::vector<std::string>{"B1"});
  const t_bezier& coupe = *l.get_laize(0).decoupes_internes()->GET_element(0);
  const t_cadre c = coupe.Polygone().cadre();
  EXPECT_NEAR(c.minX, 1, 1e-5);
  EXPECT_NEAR(c.MaxY, 1, 1e-5);
}

namespace {

// A 2 x 1 panel from x = 1 with two cuts, a slit and a window, and two
// traces, one of them curved.
t_ImageBase_canvas panneauEcrit() {
  t_ImageBase_canvas p = panneauPolylignes(
      {{1, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 0}},
      {{{1.5f, 0.5f}, {2.5f, 0.5f}}, {{1.6f, 0.65f}, {2.0f, 0.65f}, {2.0f, 0.85f}, {1.6f, 0.85f}, {1.6f, 0.65f}}},
      {{{1.2f, 0.2f}, {1.2f, 0.8f}}, {{2.8f, 0.2f}, {2.8f, 0.8f}}});
  t_element_bezier& e = *p.traces_internes()->GET_element(1)->GET_element(0);
  e.SetSegment(false);
  e.SetPoint(1, {2.7f, 0.4f});
  e.SetPoint(2, {2.7f, 0.6f});
  return p;
}

// Each internal line's frame, sorted.
std::vector<std::string> cadresInternes(const t_ImageBase_canvas& p) {
  std::vector<std::string> r;
  for (const t_liste_bezier* l : {p.decoupes_internes(), p.traces_internes()}) {
    for (int i = 0; i < l->Count(); ++i) {
      const t_cadre c = l->GET_element(i)->Polygone().cadre();
      r.push_back(nombre(c.minX) + " " + nombre(c.minY) + " " + nombre(c.MaxX) + " " + nombre(c.MaxY));
    }
  }
  std::sort(r.begin(), r.end());
  return r;
}

}  // namespace

// The curve view's HPGL and DXF files, written with the cut tool apart
// ("ISO gen"), read back with the same outline and internal lines: the
// window a cut; HPGL keeps no open cut (the slit comes back a trace).
TEST_F(qb_ListeLaizesLectureTest, PanelWrittenByTheCurveViewReadsBack) {
  const t_ImageBase_canvas p = panneauEcrit();
  t_config_export config;
  config.outilContour = 1;
  config.outilDecoupe = 11;
  config.outilTrace = 8;
  p.EcrirePLT((dir / "p.plt").string(), config, 0);
  p.EcrireDXF((dir / "p.dxf").string(), config, 0, nullptr, false);
  const std::string attenduContour = "1.000 0.000 3.000 1.000 e4";
  for (const int plume : {-1, 1}) {
    SCOPED_TRACE(plume);
    t_ListeImageBaseCanvas l;
    std::istringstream in(testsupport::readAll(dir / "p.plt"));
    l.lireLaizes_pltNew(in, plume);
    ASSERT_EQ(resumes(l), std::vector<std::string>{attenduContour + " c1 t3"});
    EXPECT_EQ(cadresInternes(l.get_laize(0)), cadresInternes(p));
  }
  t_ListeImageBaseCanvas l;
  l.lireLaizes_DXF((dir / "p.dxf").string(), false);
  ASSERT_EQ(resumes(l), std::vector<std::string>{attenduContour + " c2 t2"});
  EXPECT_EQ(cadresInternes(l.get_laize(0)), cadresInternes(p));
}

// A stroke file read, written by the list's writer and read again: the
// second file is the first. Strokes of one run follow each other in the
// file, and where a vertex has several strokes the file's order decides,
// not which stroke came first in the file: an outline through its start
// twice, a stroke drawn back along the outline, a spur on its start.
TEST_F(qb_ListeLaizesLectureTest, StrokeFilesOfOurWritersReadBackAsWritten) {
  struct t_cas {
    const char* nom;
    t_lecteur lecteur;
    std::string texte;
    bool ouvert = false;  // an outline left open, which the first write closes
  };
  const std::vector<t_cas> cas = {
      {"XY: outline through its start twice, then a stroke back along it", t_lecteur::XY,
       "0 0\n1 0\n1 1\n0 0\n0 0\n3 0\n4 0\n4 1\n3 1\n3 0\nend\n0\n1 1\n0 0\n0 0\n3 0\n4 0\n4 1\n"},
      {"HPGL: a rectangle drawn on past its start", t_lecteur::PltNew,
       "IN;SP1;PU0,0;PD2500,0;PD2500,1000;PD0,1000;PD0,0;PD500,0;"},
      {"XY: paths whose ends lie closer than the joining distance", t_lecteur::XY,
       "0 0\n2000 0\n2000 1000\n0.001 0\n\n0 0\n1500 300\n500 300\n"},
      {"HPGL: a closed trace from the outline's leftmost vertex", t_lecteur::PltNew,
       "SP1;PU0,0;PD2000,0;PD2000,1000;PD1000,1300;PD0,0;SP1;PU0,0;PD2000,1000;PD1000,1300;PD0,0;"
       "SP1;PU500,300;PD1499,300;"},
      {"HPGL: a trace over the whole outline from another vertex", t_lecteur::PltNew,
       "SP1;PU0,0;PD2000,0;PD2000,1000;PD0,1000;PD0,0;SP1;PU2000,1000;PD0,1000;PD0,0;PD2000,0;PD2000,1000;"},
      {"UC: a closed outline, then a path of its pen from its last vertex", t_lecteur::UC,
       "start_plot\n800 500 acut\n1 pendown\n0 0 acut\n1000 0 acut\n1000 1000 acut\n1 penup\n"
       "0 0 acut\n0 pendown\n1000 0 acut\n1000 1000 acut\n0 0 acut\n0 penup\n"
       "0 0 acut\n0 pendown\n4000 0 acut\n2000 1000 acut\n0 500 acut\n800 500 acut\n0 penup\nend_plot\n"},
      {"UC: strokes of two pens over each other", t_lecteur::UC,
       "start_plot\n500 600 acut\n1 pendown\n1000 800 acut\n1500 600 acut\n1 penup\n500 300 acut\n"
       "0 pendown\n500 600 acut\n0 0 acut\n1000 800 acut\n0 penup\nend_plot\n"},
      {"HPGL: an open outline through its start vertex, a side drawn back, beside a panel", t_lecteur::PltNew,
       "SP1;PU0,1000;PD0,1300;PD2,0;PD0,1300;PD0,1000;PD0,0;PD1500,300;PD500,300;PD1500,300;PD0,0;"
       "SP1;PU1600,0;PD1700,0,1700,100,1600,100,1600,0;",
       true},
      {"HPGL: strokes a joint leaves shorter than the joining distance, the second once the first is out",
       t_lecteur::PltNew, "SP1;PU0,0;PD4000000,0;PD2000000,1000000;PD0,8;PU0,15;PD0,2;PD9,8;"},
      {"HPGL: the outline drawn twice without its closing side, then whole", t_lecteur::PltNew,
       "SP1;PU2000,0;PD2000,1000;PD0,0;SP1;PU2000,0;PD2000,1000;PD0,0;SP1;PU2000,0;PD2000,1000;PD0,0;PD2000,0;"},
      {"HPGL: a copy of the outline between two traces", t_lecteur::PltNew,
       "SP1;PU0,0;PD1000,0;PD0,1000;PD0,0;SP1;PU200,200;PD300,300;SP1;PU0,0;PD1000,0;PD0,1000;PD0,0;"
       "SP1;PU200,100;PD300,100;"},
      {"UC: open outlines of one pen touching at an end, a trace of the other pen", t_lecteur::UC,
       "start_plot\n0 600 acut\n0 pendown\n0 800 acut\n4000 1300 acut\n3000 1000 acut\n0 penup\n"
       "500 600 acut\n0 pendown\n5286 800 acut\n0 penup\n3000 0 acut\n0 pendown\n5000 0 acut\n"
       "4000 1300 acut\n3000 1001 acut\n0 penup\n3500 300 acut\n1 pendown\n4500 300 acut\n1 penup\nend_plot\n",
       true},
      {"HPGL: an outline of its own pen left open closer than the drawing's joining distance", t_lecteur::PltNew,
       "SP1;PU0,0;PD4000000,0;PD2000000,1000000;PD0,0;SP1;PU5000000,3;PD5000000,1000;PD5000000,0;"},
      {"UC: a trace outside the outlines, its strokes shorter than the drawing's joining distance", t_lecteur::UC,
       "start_plot\n0 0 acut\n0 pendown\n4000000 0 acut\n2000000 1000000 acut\n0 0 acut\n0 penup\n"
       "5000000 0 acut\n1 pendown\n5000005 0 acut\n5000010 3 acut\n1 penup\nend_plot\n"},
      {"UC: strokes before any pen line and after pen 0 lifts, two paths meeting at their ends", t_lecteur::UC,
       "start_plot\n1000 0 acut\n0 1000 acut\n0 0 acut\n0 penup\n1000 1000 acut\n0 1000 acut\n0 0 acut\n"
       "0 penup\n2 pendown\n0 0 acut\n1000 0 acut\n0 1000 acut\n0 0 acut\n2 penup\n"
       "1000 1000 acut\n0 1000 acut\n0 0 acut\n1000 1000 acut\n2 penup\nend_plot\n",
       true},
      {"HPGL: two open paths alike but that one goes on from the other's end and back, beside a panel",
       t_lecteur::PltNew,
       "SP1;PU200,500;PD0,0;SP1;PU200,500;PD0,0;PD0,1;PD0,0;SP1;PU300,0;PD400,0,400,100,300,100,300,0;"},
      {"UC: a closed outline, and an open path of another pen as large and as far left, outside it", t_lecteur::UC,
       "start_plot\n1000 0 acut\n0 pendown\n0 0 acut\n1000 1000 acut\n1000 0 acut\n0 penup\n"
       "0 1000 acut\n1 pendown\n0 0 acut\n1000 0 acut\n1 penup\nend_plot\n"},
      {"XY: two closed outlines and an open path as large and as far left, one of them holding it", t_lecteur::XY,
       "1000 0\n0 1000\n0 0\n1000 0\n\n0 1000\n0 0\n1000 1000\n\n"
       "1000 1000\n0 1000\n0 0\n1000 1000\n1000 0\n1000 1000\n"},
      {"XY: a vertex whose millimetres, rounded to single before metres, would move on each save", t_lecteur::XY,
       "0 0\n30009 0\n0 487.526\n0 0\n"},
  };
  for (const t_cas& c : cas) {
    SCOPED_TRACE(c.nom);
    auto lue = std::make_unique<t_ListeImageBaseCanvas>();
    lire(*lue, c.lecteur, c.texte);
    if (c.ouvert) {
      // Closed once written: from then on the same.
      auto fermee = std::make_unique<t_ListeImageBaseCanvas>();
      lire(*fermee, c.lecteur, ecrire(*lue, c.lecteur));
      EXPECT_EQ(fermee->Count(), lue->Count());
      lue = std::move(fermee);
    }
    const t_ListeImageBaseCanvas& premiere = *lue;
    const std::string ecrit = ecrire(premiere, c.lecteur);
    t_ListeImageBaseCanvas seconde;
    lire(seconde, c.lecteur, ecrit);
    EXPECT_EQ(ecrire(seconde, c.lecteur), ecrit);
    EXPECT_EQ(resumes(seconde), resumes(premiere));
  }
}

// A stroke file read once, and read, written by the list's writer and read
// again: the same panels. A mark no outline holds lying on a vertex of an
// outline of no area is that outline's panel's mark, not a panel of its own
// that the next read drops as a leftover of the outlines' pen. A point the
// pen is put down and lifted for is a mark wherever it lies, on a path of
// its pen too, as the writers write marks.
TEST_F(qb_ListeLaizesLectureTest, OneReadGivesWhatItsSaveReadsBackAs) {
  struct t_cas {
    const char* nom;
    t_lecteur lecteur;
    std::string texte;
    std::vector<std::string> attendu;
  };
  // A panel of the outlines' pen beside the outlines of no area, left of
  // the lone points: a file of lines and points alone holds no panel.
  const std::string carre =
      "2500 0 acut\n0 pendown\n3000 0 acut\n3000 500 acut\n2500 500 acut\n2500 0 acut\n0 penup\n";
  const std::string resumeCarre = "2.500 0.000 3.000 0.500 e4 c0 t0";
  const std::string carreLoin =
      "5500 0 acut\n0 pendown\n6000 0 acut\n6000 500 acut\n5500 500 acut\n5500 0 acut\n0 penup\n";
  const std::string resumeCarreLoin = "5.500 0.000 6.000 0.500 e4 c0 t0";
  const std::vector<t_cas> cas = {
      {"UC: a point of the traces' pen on a vertex of an outline of no area", t_lecteur::UC,
       "start_plot\n0 0 acut\n0 pendown\n2000 1000 acut\n0 0 acut\n0 penup\n"
       "2000 1000 acut\n1 pendown\n2000 1000 acut\n1 penup\n" + carre + "end_plot\n",
       {"0.000 0.000 2.000 1.000 e2 c0 t1", resumeCarre}},
      {"UC: points on vertices of two outlines of no area, and one on none", t_lecteur::UC,
       "start_plot\n0 0 acut\n0 pendown\n2000 1000 acut\n0 0 acut\n0 penup\n"
       "3000 0 acut\n0 pendown\n5000 2000 acut\n3000 0 acut\n0 penup\n"
       "5000 2000 acut\n1 pendown\n5000 2000 acut\n1 penup\n"
       "2000 1000 acut\n1 pendown\n2000 1000 acut\n1 penup\n"
       "7000 500 acut\n1 pendown\n7000 500 acut\n1 penup\n" + carreLoin + "end_plot\n",
       {"0.000 0.000 2.000 1.000 e2 c0 t1", "3.000 0.000 5.000 2.000 e2 c0 t1", resumeCarreLoin,
        "7.000 0.500 7.000 0.500 e1 c0 t0"}},
      {"UC: a point of the traces' pen on a vertex of a square, left of it", t_lecteur::UC,
       "start_plot\n0 0 acut\n0 pendown\n1000 0 acut\n1000 1000 acut\n0 1000 acut\n0 0 acut\n0 penup\n"
       "-0.001 0 acut\n1 pendown\n-0.001 0 acut\n1 penup\nend_plot\n",
       {"0.000 0.000 1.000 1.000 e4 c0 t1"}},
      {"UC: two points of two pens at one place, no outline", t_lecteur::UC,
       "start_plot\n0 0 acut\n0 pendown\n2000 1000 acut\n0 0 acut\n0 penup\n"
       "5000 0 acut\n1 pendown\n5000 0 acut\n1 penup\n5000 0 acut\n2 pendown\n5000 0 acut\n2 penup\n" + carre +
           "end_plot\n",
       {"0.000 0.000 2.000 1.000 e2 c0 t0", resumeCarre, "5.000 0.000 5.000 0.000 e1 c0 t1"}},
      {"HPGL: a point of another pen on a vertex of an outline of no area", t_lecteur::PltNew,
       "IN;SP1;PU0,0;PD2000,1000;PD0,0;SP2;PU2000,1000;PD2000,1000;SP1;PU2500,0;PD3000,0,3000,500,2500,500,2500,0;",
       {"0.000 0.000 2.000 1.000 e2 c0 t1", resumeCarre}},
      {"XY: a point on a vertex of an outline of no area", t_lecteur::XY,
       "0 0\n2000 1000\n0 0\n\n2000 1000\n2000 1000\n\n2500 0\n3000 0\n3000 500\n2500 500\n2500 0\n",
       {"0.000 0.000 2.000 1.000 e2 c0 t1", resumeCarre}},
      {"UC: a point of the traces' pen on the turn of a trace of its pen drawn there and back", t_lecteur::UC,
       "start_plot\n0 0 acut\n1 pendown\n0 0 acut\n1 penup\n5000 0 acut\n1 pendown\n0 0 acut\n5000 0 acut\n"
       "1 penup\n5000 0 acut\n0 pendown\n0 0 acut\n3000 1000 acut\n5000 0 acut\n0 penup\nend_plot\n",
       {"0.000 0.000 5.000 1.000 e3 c0 t2"}},
      {"UC: two points of the traces' pen at one place, on an outline's vertex", t_lecteur::UC,
       "start_plot\n0 0 acut\n1 pendown\n0 0 acut\n1 penup\n0 0 acut\n1 pendown\n0 0 acut\n1 penup\n"
       "5000 0 acut\n0 pendown\n0 0 acut\n3000 1000 acut\n5000 0 acut\n0 penup\nend_plot\n",
       {"0.000 0.000 5.000 1.000 e3 c0 t2"}},
      {"UC: two traces of the traces' pen meeting at an end, winding round the whole outline", t_lecteur::UC,
       "start_plot\n0 0 acut\n0 pendown\n1000 0 acut\n0 1000 acut\n0 0 acut\n0 penup\n"
       "0 1000 acut\n1 pendown\n0 0 acut\n1000 0 acut\n0 1000 acut\n0 0 acut\n1 penup\n"
       "200 500 acut\n1 pendown\n0 0 acut\n1000 0 acut\n0 1000 acut\n1 penup\nend_plot\n",
       {"0.000 0.000 1.000 1.000 e3 c0 t1"}},
      {"UC: a line there and back of the outlines' pen along another outline's side", t_lecteur::UC,
       "start_plot\n5000 0 acut\n0 pendown\n0 0 acut\n3000 1000 acut\n5000 0 acut\n0 penup\n"
       "5000 0 acut\n0 pendown\n0 0 acut\n5000 0 acut\n0 penup\n"
       "2000 200 acut\n1 pendown\n3000 400 acut\n1 penup\nend_plot\n",
       {"0.000 0.000 5.000 1.000 e3 c0 t1", "0.000 0.000 5.000 0.000 e2 c0 t0"}},
      {"UC: a trace of the traces' pen round an outline that draws a run out and back from its left side",
       t_lecteur::UC,
       "start_plot\n1000 0 acut\n0 pendown\n3000 0 acut\n3000 2000 acut\n1000 2000 acut\n1000 1000 acut\n"
       "0 1000 acut\n1000 1000 acut\n1000 0 acut\n0 penup\n0 1000 acut\n1 pendown\n1000 1000 acut\n"
       "1000 2000 acut\n3000 2000 acut\n3000 0 acut\n1000 0 acut\n1 penup\nend_plot\n",
       {"0.000 0.000 3.000 2.000 e7 c0 t1"}},
      {"UC: the pen put down on a vertex, then drawing from there: no point", t_lecteur::UC,
       "start_plot\n0 0 acut\n1 pendown\n0 0 acut\n2000 500 acut\n1 penup\n"
       "5000 0 acut\n0 pendown\n0 0 acut\n3000 1000 acut\n5000 0 acut\n0 penup\nend_plot\n",
       {"0.000 0.000 5.000 1.000 e3 c0 t1"}},
  };
  for (const t_cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_ListeImageBaseCanvas premiere;
    lire(premiere, c.lecteur, c.texte);
    EXPECT_EQ(resumes(premiere), c.attendu);
    t_ListeImageBaseCanvas seconde;
    lire(seconde, c.lecteur, ecrire(premiere, c.lecteur));
    EXPECT_EQ(resumes(seconde), resumes(premiere));
  }
}

// Pen files kept by the fuzzers (UC, and HPGL after its target's choice
// byte), written by our writer and read again: the first save keeps the
// panels. The writers draw traces with a pen of their own, and reading
// keeps the paths of that pen traces, not outlines of panels of their own.
TEST_F(qb_ListeLaizesLectureTest, PenFilesKeptByTheFuzzersKeepTheirPanelsOnTheFirstSave) {
  const auto dossier = std::filesystem::path(__FILE__).parent_path() / "../../fuzz/reproducers";
  struct t_cible {
    const char* nom;
    t_lecteur lecteur;
    std::size_t saut;  // the target's own leading bytes
  };
  int lus = 0;
  for (const t_cible& c : {t_cible{"panel_list_uc", t_lecteur::UC, 0}, t_cible{"panel_list_uc_trip", t_lecteur::UC, 0},
                           t_cible{"panel_list_plt_new", t_lecteur::PltNew, 1},
                           t_cible{"panel_list_plt_trip", t_lecteur::PltNew, 1}}) {
    for (const auto& f : std::filesystem::directory_iterator(dossier / c.nom)) {
      SCOPED_TRACE(f.path().filename().string());
      std::string octets = testsupport::readAll(f.path());
      octets.erase(0, std::min(c.saut, octets.size()));
      t_ListeImageBaseCanvas premiere;
      try {
        lire(premiere, c.lecteur, octets);
      } catch (const t_erreurSansLaize&) {
        continue;  // lines and points alone: no panel to save
      }
      std::string ecrit;
      try {
        ecrit = ecrire(premiere, c.lecteur);
      } catch (const std::invalid_argument&) {
        continue;  // a list the writer refuses (an outline its numbers bring down to a point)
      }
      t_ListeImageBaseCanvas seconde;
      try {
        lire(seconde, c.lecteur, ecrit);
      } catch (const t_erreurSansLaize&) {
        // Only panels narrower than the millimetre the writer prints at
        // come back as lines alone.
        for (int i = 0; i < premiere.Count(); ++i) {
          const t_polygone_2d p = premiere.get_laize(i).contour()->Polygone();
          const t_cadre k = p.cadre();
          EXPECT_LE(p.surface(), std::max(k.MaxX - k.minX, k.MaxY - k.minY) * 1e-3) << i;
        }
        continue;
      }
      EXPECT_EQ(seconde.Count(), premiere.Count());
      ++lus;
    }
  }
  EXPECT_GT(lus, 25);
}

// Panels of 0.5, 1, 2 and 4 m by 1 m, each with four traces (two inside,
// two along its bottom and left sides), written by our writers (traces
// before their outline) and read back: the same panels and traces wherever
// they lie. Each panel alone in its file, where the tolerances follow its
// own size, along a roll from the origin to 260 m and out to the farthest
// the writers write (a billion millimetres); and the panels along the roll
// as one plan. Far from the origin a float tells less apart than a small
// panel's share of its width, and past 2^24 millimetres a count read as a
// float loses its last digits.
TEST_F(qb_ListeLaizesLectureTest, PanelsFarAlongTheRollReadBackWithTheirTraces) {
  const float leLongDuRouleau[] = {0, 27, 33, 65, 128.5f, 200, 256};
  const float auLoin[] = {20000, 130000, 990000};
  const t_lecteur lecteurs[] = {t_lecteur::PltNew, t_lecteur::PltOld, t_lecteur::UC,
                                t_lecteur::DKS,    t_lecteur::XY,     t_lecteur::DXF};
  const auto nomLecteur = [](t_lecteur l) {
    const char* noms[] = {"HPGL framed", "HPGL in one batch", "UC", "DKS", "XY", "DXF"};
    return std::string(noms[static_cast<int>(l)]);
  };
  // A file of the reader's format: our writer's, a DKS text of the same
  // paths (no writer of ours), or, for DXF, the panel's own writer.
  const auto fichier = [&](const t_ListeImageBaseCanvas& l, t_lecteur p_lecteur) {
    switch (p_lecteur) {
      case t_lecteur::PltOld:
        return ecrire(l, t_lecteur::PltNew);
      case t_lecteur::DKS: {
        std::string t;
        for (int i = 0; i < l.Count(); ++i) {
          const t_ImageBase_canvas& p = l.get_laize(i);
          std::vector<const t_bezier*> chemins;
          for (int k = 0; k < p.traces_internes()->Count(); ++k) chemins.push_back(p.traces_internes()->GET_element(k));
          chemins.push_back(p.contour());
          for (const t_bezier* b : chemins) {
            const t_polygone_2d& q = b->Polygone();
            for (int k = 0; k < q.Count(); ++k) {
              t += formaterReelFixe(q.GET_element(k).x, 4) + " " + formaterReelFixe(q.GET_element(k).y, 4) +
                   (k + 1 == q.Count() ? " ;\n" : "\n");
            }
          }
        }
        return t;
      }
      case t_lecteur::DXF: {
        t_config_export config;
        config.outilContour = 1;
        config.outilTrace = 8;
        l.get_laize(0).EcrireDXF((dir / "p.dxf").string(), config, 0, nullptr, false);
        return testsupport::readAll(dir / "p.dxf");
      }
      default:
        return ecrire(l, p_lecteur);
    }
  };
  const auto panneau = [](float x0, float w) {
    return std::make_unique<t_ImageBase_canvas>(panneauPolylignes(
        {{x0, 0}, {x0 + w, 0}, {x0 + w, 1}, {x0, 1}, {x0, 0}}, {},
        {{{x0 + 0.2f * w, 0.3f}, {x0 + 0.8f * w, 0.3f}}, {{x0 + 0.5f * w, 0.5f}, {x0 + 0.5f * w, 0.8f}},
         {{x0 + 0.2f * w, 0}, {x0 + 0.6f * w, 0}}, {{x0, 0.2f}, {x0, 0.6f}}}));
  };
  // "panels: traces of each" in file order.
  const auto compte = [](const t_ListeImageBaseCanvas& l) {
    std::string r = std::to_string(l.Count()) + ":";
    for (int i = 0; i < l.Count(); ++i) r += " " + std::to_string(l.get_laize(i).traces_internes()->Count());
    return r;
  };
  for (const float w : {0.5f, 1.0f, 2.0f, 4.0f}) {
    t_ListeImageBaseCanvas plan;
    std::string attendu = std::to_string(std::size(leLongDuRouleau)) + ":";
    for (const float x0 : leLongDuRouleau) {
      plan.ajoute(panneau(x0, w));
      attendu += " 4";
    }
    std::vector<float> debuts(std::begin(leLongDuRouleau), std::end(leLongDuRouleau));
    debuts.insert(debuts.end(), std::begin(auLoin), std::end(auLoin));
    for (const float x0 : debuts) {
      t_ListeImageBaseCanvas seul;
      seul.ajoute(panneau(x0, w));
      for (const t_lecteur lecteur : lecteurs) {
        SCOPED_TRACE(nomLecteur(lecteur) + ", " + nombre(w) + " m wide at " + nombre(x0) + " m");
        t_ListeImageBaseCanvas lue;
        lire(lue, lecteur, fichier(seul, lecteur));
        EXPECT_EQ(compte(lue), "1: 4");
        EXPECT_EQ(resume(lue.get_laize(0)), resume(seul.get_laize(0)));
      }
    }
    for (const t_lecteur lecteur : lecteurs) {
      if (lecteur == t_lecteur::DXF) continue;  // the panel's writer writes one panel
      SCOPED_TRACE(nomLecteur(lecteur) + ", a plan of " + nombre(w) + " m wide panels");
      t_ListeImageBaseCanvas lue;
      lire(lue, lecteur, fichier(plan, lecteur));
      EXPECT_EQ(compte(lue), attendu);
    }
  }
}

// The fuzz input kept: a half-metre panel 33 m along the roll, its trace
// before its outline as our writer puts it, is one panel holding its trace,
// not the trace taken for an outline and the outline for another panel.
TEST_F(qb_ListeLaizesLectureTest, ASmallPanelFarAlongTheRollKeepsItsTrace) {
  const auto f = std::filesystem::path(__FILE__).parent_path() /
                 "../../fuzz/reproducers/panel_list_plt_new/small_panel_far_along_the_roll_trace_first";
  std::string octets = testsupport::readAll(f);
  ASSERT_FALSE(octets.empty());
  octets.erase(0, 1);  // the target's outline pen: none
  t_ListeImageBaseCanvas l;
  lire(l, t_lecteur::PltNew, octets);
  EXPECT_EQ(resumes(l), std::vector<std::string>{"33.000 0.000 33.500 1.000 e4 c0 t1"});
}

// Traces meeting on a corner of an outline whose widening by the margin
// goes wrong (the outline drawn out along a line and back from that corner,
// or running a side twice) stay its traces. Read apart (two pens), they are
// written with the traces' pen and join on the next read, into a path that
// the outline must hold too, not a panel of its own. The fuzz inputs kept
// (in one a line of the traces' pen lies mostly inside the outline crossing
// itself: its trace too), and a square with its run from a corner, one
// trace inside or both along the sides.
TEST_F(qb_ListeLaizesLectureTest, TracesMeetingOnACornerOfAnOutlineWidenedBadlyStayItsTraces) {
  const auto reproducteur = [](const char* nom) {
    return testsupport::readAll(std::filesystem::path(__FILE__).parent_path() /
                                "../../fuzz/reproducers/panel_list_uc_trip" / nom);
  };
  const std::string carreEtAllerRetour =
      "500 600 acut\n0 pendown\n0 0 acut\n1000 0 acut\n1000 1000 acut\n0 1000 acut\n0 0 acut\n500 600 acut\n0 penup\n";
  const std::string cote = "1000 0 acut\n1 pendown\n1000 1000 acut\n1 penup\n";
  struct t_cas {
    const char* nom;
    std::string texte;
    std::vector<std::string> premiere, seconde;
  };
  const std::vector<t_cas> cas = {
      {"the fuzz input: a run from a corner", reproducteur("traces_meeting_on_a_corner_of_an_outline_drawn_out_and_back_from_it"),
       {"0.000 0.000 1.000 1.000 e6 c0 t2", "0.000 0.000 0.000 1.300 e3 c0 t0", "0.500 0.000 3.000 0.600 e2 c0 t0"},
       {"0.000 0.000 1.000 1.000 e6 c0 t1", "0.000 0.000 0.000 1.300 e3 c0 t0", "0.500 0.000 3.000 0.600 e2 c0 t0"}},
      {"the fuzz input: a side run twice", reproducteur("traces_meeting_on_a_corner_of_an_outline_running_a_side_twice"),
       {"0.000 0.000 2.000 1.300 e8 c0 t3", "0.500 0.000 3.000 0.600 e2 c0 t0"},
       {"0.000 0.000 2.000 1.300 e8 c0 t2", "0.500 0.000 3.000 0.600 e2 c0 t0"}},
      {"the fuzz input: traces of their own pen on an outline crossing itself",
       reproducteur("traces_of_their_own_pen_meeting_on_a_corner_of_an_outline_crossing_itself"),
       {"0.000 0.000 1.500 20.000 e5 c0 t3", "0.000 1.000 0.000 20.000 e2 c0 t0"},
       {"0.000 0.000 1.500 20.000 e5 c0 t2", "0.000 1.000 0.000 20.000 e2 c0 t0"}},
      {"one trace inside", cote + "1000 1000 acut\n2 pendown\n200 500 acut\n800 500 acut\n2 penup\n" + carreEtAllerRetour,
       {"0.000 0.000 1.000 1.000 e6 c0 t2"},
       {"0.000 0.000 1.000 1.000 e6 c0 t1"}},
      {"both along the sides", cote + "1000 1000 acut\n2 pendown\n0 1000 acut\n2 penup\n" + carreEtAllerRetour,
       {"0.000 0.000 1.000 1.000 e6 c0 t2"},
       {"0.000 0.000 1.000 1.000 e6 c0 t1"}},
  };
  for (const t_cas& c : cas) {
    SCOPED_TRACE(c.nom);
    ASSERT_FALSE(c.texte.empty());
    t_ListeImageBaseCanvas premiere;
    lire(premiere, t_lecteur::UC, c.texte);
    EXPECT_EQ(resumes(premiere), c.premiere);
    t_ListeImageBaseCanvas seconde;
    lire(seconde, t_lecteur::UC, ecrire(premiere, t_lecteur::UC));
    EXPECT_EQ(resumes(seconde), c.seconde);
  }
}

namespace {

using lectures_essai::t_dossierEnMemoire;

// The routes of a pen or point file: our writer's file (none for DKS) and
// the reader that reads it.
enum class t_route { HpglCadres, HpglLot, UC, XY, DKS };

const char* nomRoute(t_route r) {
  const char* noms[] = {"HPGL framed", "HPGL in one batch", "UC", "XY", "DKS"};
  return noms[static_cast<int>(r)];
}

t_lecteur lecteurDe(t_route r) {
  const t_lecteur lecteurs[] = {t_lecteur::PltNew, t_lecteur::PltOld, t_lecteur::UC, t_lecteur::XY, t_lecteur::DKS};
  return lecteurs[static_cast<int>(r)];
}

// The list written by the route's writer into the folder; "" for DKS.
std::string ecrireRoute(const t_ListeImageBaseCanvas& l, t_route r, const std::filesystem::path& p_dossier) {
  const std::string f = (p_dossier / "plan").string();
  if (r == t_route::DKS) return {};
  if (r == t_route::UC) {
    l.EcrireUC(f, false, t_config_export{}, 0, -1, "", false, false);
  } else if (r == t_route::XY) {
    l.EcrireXY(f, false, t_config_export{}, 0);
  } else {
    l.EcrirePLT(f, false, t_config_export{}, 0, -1);
  }
  return testsupport::readAll(p_dossier / "plan");
}

t_cadre cadreDe(const t_bezier& b) { return b.Polygone().cadre(); }

// A panel's outline, cuts and traces, each by its frame and element count.
std::string detail(const t_ImageBase_canvas& p) {
  const auto chemin = [](const t_bezier& b) {
    const t_cadre c = cadreDe(b);
    return nombre(c.minX) + " " + nombre(c.minY) + " " + nombre(c.MaxX) + " " + nombre(c.MaxY) + " e" +
           std::to_string(b.Count());
  };
  if (!p.aCourbes()) return "[no curves]";
  std::string r = "[" + chemin(*p.contour());
  for (int k = 0; k < p.decoupes_internes()->Count(); ++k) {
    r += " | cut " + chemin(*p.decoupes_internes()->GET_element(k));
  }
  for (int k = 0; k < p.traces_internes()->Count(); ++k) r += " | " + chemin(*p.traces_internes()->GET_element(k));
  return r + "]";
}

// Where the trace of a turned panel lies.
enum class t_pose { BoutsSurLesCotes, BoutsDedans, LeLongDuBas, LeLongDeLaGauche };

// A w x h panel turned by the angle, its frame's lower left corner at
// (x0, y0), with one trace: a seam line across it (its ends on the sides,
// or half a millimetre inside them) at the given share of its height, or
// a line along part of its bottom side, or along its whole left side.
t_ImageBase_canvas panneauTourne(double w, double h, int degres, double x0, double y0, t_pose p_pose, double part) {
  const double a = degres * 3.14159265358979323846 / 180;
  const double c = std::cos(a), s = std::sin(a);
  const double gauche = std::min({0.0, c * w, -s * h, c * w - s * h});
  const double bas = std::min({0.0, s * w, c * h, s * w + c * h});
  const auto point = [&](double u, double v) {
    return t_vect2{static_cast<float>(x0 - gauche + c * u - s * v), static_cast<float>(y0 - bas + s * u + c * v)};
  };
  std::vector<t_vect2> trace;
  switch (p_pose) {
    case t_pose::BoutsSurLesCotes:
      trace = {point(0, part * h), point(w, part * h)};
      break;
    case t_pose::BoutsDedans:
      trace = {point(0.0005, part * h), point(w - 0.0005, part * h)};
      break;
    case t_pose::LeLongDuBas:
      trace = {point(part * w / 2, 0), point(w / 2 + part * w / 2, 0)};
      break;
    case t_pose::LeLongDeLaGauche:
      trace = {point(0, 0), point(0, h)};
      break;
  }
  return panneauPolylignes({point(0, 0), point(w, 0), point(w, h), point(0, h), point(0, 0)}, {}, {trace});
}

// The share of the height a seam line lies at: spread over the panels.
double partDe(int k) { return 0.1 + 0.8 * ((k * 37) % 100) / 100.0; }

bool cadresProches(const t_cadre& a, const t_cadre& b, float p_tolerance) {
  return std::fabs(a.minX - b.minX) <= p_tolerance && std::fabs(a.minY - b.minY) <= p_tolerance &&
         std::fabs(a.MaxX - b.MaxX) <= p_tolerance && std::fabs(a.MaxY - b.MaxY) <= p_tolerance;
}

// Each written panel found again, once, among those read: an outline of
// the same frame holding as many traces, each of the same frame (frames
// within the file's rounding). By written panel, the index of the read one
// (-1 when none) and what is wrong with it ("" when nothing).
struct t_appariement {
  std::vector<int> lue;
  std::vector<std::string> faute;
};

t_appariement apparier(const t_ListeImageBaseCanvas& p_ecrite, const t_ListeImageBaseCanvas& p_lue) {
  constexpr float kTolerance = 0.0015f;
  const auto n = static_cast<std::size_t>(p_ecrite.Count());
  t_appariement a{std::vector<int>(n, -1), std::vector<std::string>(n)};
  std::vector<std::optional<t_cadre>> cadres;  // of the outlines read, none once taken
  for (int j = 0; j < p_lue.Count(); ++j) {
    const t_ImageBase_canvas& l = p_lue.get_laize(j);
    cadres.push_back(l.aCourbes() ? std::optional(cadreDe(*l.contour())) : std::nullopt);
  }
  for (std::size_t i = 0; i < n; ++i) {
    const t_ImageBase_canvas& e = p_ecrite.get_laize(static_cast<int>(i));
    const t_cadre cadre = cadreDe(*e.contour());
    const auto j = std::find_if(cadres.begin(), cadres.end(),
                                [&](const auto& c) { return c && cadresProches(*c, cadre, kTolerance); });
    if (j == cadres.end()) {
      a.faute[i] = "not found";
      continue;
    }
    *j = std::nullopt;
    a.lue[i] = static_cast<int>(j - cadres.begin());
    const t_ImageBase_canvas& l = p_lue.get_laize(a.lue[i]);
    std::vector<std::optional<t_cadre>> traces;
    for (int k = 0; k < l.traces_internes()->Count(); ++k) {
      traces.push_back(cadreDe(*l.traces_internes()->GET_element(k)));
    }
    bool memes = traces.size() == static_cast<std::size_t>(e.traces_internes()->Count());
    for (int k = 0; memes && k < e.traces_internes()->Count(); ++k) {
      const t_cadre c = cadreDe(*e.traces_internes()->GET_element(k));
      const auto m = std::find_if(traces.begin(), traces.end(),
                                  [&](const auto& t) { return t && cadresProches(*t, c, kTolerance); });
      memes = m != traces.end();
      if (memes) *m = std::nullopt;
    }
    if (!memes) a.faute[i] = "read as " + detail(l);
  }
  return a;
}

// A route's first read of a file and the file our writer saves it to.
struct t_lecture {
  t_ListeImageBaseCanvas premiere;
  std::string sauvee;
};

// The same paths, point for point: they save to the same file.
bool memesChemins(const t_ListeImageBaseCanvas& a, const t_ListeImageBaseCanvas& b) {
  const auto points = [](const t_bezier& c) {
    std::vector<std::pair<float, float>> r;
    for (const t_vect2& q : c.Polygone()) r.emplace_back(q.x, q.y);
    return r;
  };
  const auto liste = [&](const t_liste_bezier& l) {
    std::vector<std::vector<std::pair<float, float>>> r;
    for (int k = 0; k < l.Count(); ++k) r.push_back(points(*l.GET_element(k)));
    return r;
  };
  if (a.Count() != b.Count()) return false;
  for (int i = 0; i < a.Count(); ++i) {
    const t_ImageBase_canvas& p = a.get_laize(i);
    const t_ImageBase_canvas& q = b.get_laize(i);
    if (!p.aCourbes() || !q.aCourbes() || points(*p.contour()) != points(*q.contour()) ||
        liste(*p.decoupes_internes()) != liste(*q.decoupes_internes()) ||
        liste(*p.traces_internes()) != liste(*q.traces_internes())) {
      return false;
    }
  }
  return true;
}

// The file through the route: read (the first read), saved by our writer
// and read again (the second). By written panel what went wrong ("" when
// nothing), then what went wrong for the list as a whole. The save is as
// a rule the file itself: its read is the first one then. p_autre: another
// route's read of the same file: where this route reads the same paths, it
// saves the same file.
std::vector<std::string> parLaRoute(const t_ListeImageBaseCanvas& p_ecrite, const std::string& p_fichier, t_route r,
                                    const std::filesystem::path& p_dossier, t_lecture& p_lecture,
                                    const t_lecture* p_autre = nullptr) {
  const t_ListeImageBaseCanvas& premiere = p_lecture.premiere;
  lire(p_lecture.premiere, lecteurDe(r), p_fichier);
  const t_appariement a = apparier(p_ecrite, premiere);
  std::vector<std::string> fautes = a.faute;
  for (std::string& f : fautes) {
    if (!f.empty()) f = "first read: " + f;
  }
  fautes.push_back(premiere.Count() == p_ecrite.Count() ? "" : std::to_string(premiere.Count()) + " panels read");
  p_lecture.sauvee = p_autre != nullptr && !p_autre->sauvee.empty() && memesChemins(p_autre->premiere, premiere)
                         ? p_autre->sauvee
                         : ecrireRoute(premiere, r, p_dossier);
  if (p_lecture.sauvee == p_fichier) return fautes;
  t_ListeImageBaseCanvas seconde;
  lire(seconde, lecteurDe(r), p_lecture.sauvee);
  if (seconde.Count() != premiere.Count()) {
    fautes.back() += "; second read: " + std::to_string(seconde.Count()) + " panels";
    return fautes;
  }
  for (std::size_t i = 0; i < a.lue.size(); ++i) {
    if (a.lue[i] < 0 || !fautes[i].empty()) continue;
    const std::string avant = detail(premiere.get_laize(a.lue[i]));
    const std::string apres = detail(seconde.get_laize(a.lue[i]));
    if (apres != avant) fautes[i] = "second read: " + apres + " after " + avant;
  }
  return fautes;
}

// The list written by our HPGL writer (read framed and in one batch) and
// by our UC writer, through each route: what went wrong, by route.
std::vector<std::pair<t_route, std::vector<std::string>>> parLesRoutes(const t_ListeImageBaseCanvas& p_ecrite,
                                                                      const std::filesystem::path& p_dossier) {
  const std::string hpgl = ecrireRoute(p_ecrite, t_route::HpglCadres, p_dossier);
  const std::string uc = ecrireRoute(p_ecrite, t_route::UC, p_dossier);
  t_lecture cadres, lot, parUC;
  std::vector<std::pair<t_route, std::vector<std::string>>> r;
  r.emplace_back(t_route::HpglCadres, parLaRoute(p_ecrite, hpgl, t_route::HpglCadres, p_dossier, cadres));
  r.emplace_back(t_route::HpglLot, parLaRoute(p_ecrite, hpgl, t_route::HpglLot, p_dossier, lot, &cadres));
  r.emplace_back(t_route::UC, parLaRoute(p_ecrite, uc, t_route::UC, p_dossier, parUC));
  return r;
}

struct t_taille {
  double w, h;
};
const t_taille kTailles[] = {{0.3, 0.3}, {1, 0.5}, {2, 1}, {6, 1.2}};

std::string nomTaille(const t_taille& t) { return nombre(float(t.w)) + " x " + nombre(float(t.h)); }

// Failures counted by case, the first two of each shown with the pose
// they failed in.
class t_fautes {
 public:
  void noter(const std::string& p_cas, const std::string& p_pose, const std::string& p_faute) {
    if (p_faute.empty()) return;
    if (f_nombre[p_cas]++ < 2) ADD_FAILURE() << p_cas << ", " << p_pose << ": " << p_faute;
  }
  // The route's failures: the written panels' (each named by p_pose), then
  // the whole list's.
  void noter(const std::string& p_cas, const std::vector<std::string>& p_fautes,
             const std::function<std::string(std::size_t)>& p_pose) {
    for (std::size_t i = 0; i + 1 < p_fautes.size(); ++i) noter(p_cas, p_pose(i), p_fautes[i]);
    noter(p_cas, "the whole list", p_fautes.back());
  }
  ~t_fautes() {
    for (const auto& [cas, n] : f_nombre) ADD_FAILURE() << cas << ": wrong " << n << " times";
  }

 private:
  std::map<std::string, int> f_nombre;
};

void ajouter(t_ListeImageBaseCanvas& l, t_ImageBase_canvas p) { l.ajoute(std::make_unique<t_ImageBase_canvas>(p)); }

}  // namespace

// One panel of each size turned by every whole degree, with a seam line
// ending on its sides, written by our HPGL and UC writers, which round to
// whole millimetres, and read back (HPGL framed and in one batch, UC): the
// panel holding its trace at every angle, and the same again on the next
// save. Rounded, a seam line's end and the side it lies on may be read up
// to a millimetre and a half apart, the end outside the outline. The
// panels of a size one above the other, each with a left side of its own,
// in files no wider than one of them (the readers' joining distance
// follows a drawing's width) and no higher than 40 m (far from the origin
// the rounding to single blurs a millimetre).
TEST_F(qb_ListeLaizesLectureTest, TurnedPanelsKeepTheirSeamLinesThroughThePenFiles) {
  const t_dossierEnMemoire memoire(dir);
  t_fautes fautes;
  for (const t_taille& t : kTailles) {
    for (int debut = 0; debut < 360;) {
      t_ListeImageBaseCanvas ecrite;
      int degres = debut;
      for (double y = 10; degres < 360 && y < 50; ++degres) {
        const int i = degres - debut;
        ajouter(ecrite, panneauTourne(t.w, t.h, degres, 10 + 0.002 * i, y, t_pose::BoutsSurLesCotes, partDe(degres)));
        y = cadreDe(*ecrite.get_laize(i).contour()).MaxY + 0.01;
      }
      for (const auto& [route, f] : parLesRoutes(ecrite, memoire.chemin())) {
        fautes.noter(std::string(nomRoute(route)) + ", " + nomTaille(t), f,
                     [&](std::size_t i) { return "turned " + std::to_string(debut + static_cast<int>(i)); });
      }
      debut = degres;
    }
  }
}

// Single panels in files of their own, the readers' joining distance as
// small as one panel makes it, with their trace in each pose: a seam line
// ending on the sides or half a millimetre inside them, a line along part
// of the bottom side, one along the whole left side; every fifteenth
// degree (from another degree for each size), through every route.
TEST_F(qb_ListeLaizesLectureTest, TurnedPanelsAloneInTheirFilesKeepTheirTraces) {
  const t_dossierEnMemoire memoire(dir);
  t_fautes fautes;
  const std::pair<t_pose, const char*> poses[] = {{t_pose::BoutsSurLesCotes, "ends on the sides"},
                                                  {t_pose::BoutsDedans, "ends 0.5 mm inside"},
                                                  {t_pose::LeLongDuBas, "along the bottom"},
                                                  {t_pose::LeLongDeLaGauche, "along the left side"}};
  for (std::size_t i = 0; i < std::size(kTailles); ++i) {
    const t_taille& t = kTailles[i];
    for (int degres = 4 * static_cast<int>(i); degres < 360; degres += 15) {
      for (const auto& [pose, nomPose] : poses) {
        t_ListeImageBaseCanvas ecrite;
        ajouter(ecrite, panneauTourne(t.w, t.h, degres, 10, 10, pose, partDe(degres)));
        for (const auto& [route, f] : parLesRoutes(ecrite, memoire.chemin())) {
          fautes.noter(std::string(nomRoute(route)) + ", " + nomTaille(t) + ", " + nomPose, f,
                       [&](std::size_t) { return "turned " + std::to_string(degres); });
        }
      }
    }
  }
}

// Nests of ten turned panels of every size in two rows, 10 mm apart, each
// with a trace in one of the poses, read back as written through every
// route, the nest turned by every seventh degree.
TEST_F(qb_ListeLaizesLectureTest, NestsOfTurnedPanelsReadBackAsWritten) {
  const t_dossierEnMemoire memoire(dir);
  t_fautes fautes;
  const t_pose poses[] = {t_pose::BoutsSurLesCotes, t_pose::BoutsDedans, t_pose::LeLongDuBas,
                          t_pose::LeLongDeLaGauche};
  for (int degres = 0; degres < 360; degres += 7) {
    t_ListeImageBaseCanvas ecrite;
    double x = 0, y = 0, haut = 0;
    for (int i = 0; i < 10; ++i) {
      if (i == 5) x = 0, y = haut + 0.01;
      const t_taille& t = kTailles[static_cast<std::size_t>(i) % std::size(kTailles)];
      const int angle = (degres + 37 * i) % 360;
      const t_pose pose = poses[static_cast<std::size_t>(i + degres) % std::size(poses)];
      ajouter(ecrite, panneauTourne(t.w, t.h, angle, x, y, pose, partDe(angle + i)));
      const t_cadre c = cadreDe(*ecrite.get_laize(i).contour());
      x = c.MaxX + 0.01;
      haut = std::max(haut, double(c.MaxY));
    }
    for (const auto& [route, f] : parLesRoutes(ecrite, memoire.chemin())) {
      fautes.noter(std::string(nomRoute(route)) + ", nests", f, [&](std::size_t i) {
        return "panel " + std::to_string(i) + " of the nest turned " + std::to_string(degres);
      });
    }
  }
}

namespace {

// Two w x w squares side by side, the second w + gap from the first, both
// turned by the angle about the first's lower left corner at (x0, y0),
// each with a trace from inside it to the same point of the side they
// share (its own, when apart).
t_ListeImageBaseCanvas deuxCarresTracesJointes(double w, double gap, int degres, double x0, double y0) {
  const double a = degres * 3.14159265358979323846 / 180;
  const double c = std::cos(a), s = std::sin(a);
  const auto point = [&](double u, double v) {
    return t_vect2{static_cast<float>(x0 + c * u - s * v), static_cast<float>(y0 + s * u + c * v)};
  };
  const auto carre = [&](double u0, double u1, double uTrace) {
    return panneauPolylignes({point(u0, 0), point(u1, 0), point(u1, w), point(u0, w), point(u0, 0)}, {},
                             {{point(uTrace, 0.5 * w), point(u0 == 0 ? w : w + gap, 0.5 * w)}});
  };
  t_ListeImageBaseCanvas l;
  ajouter(l, carre(0, w, 0.2 * w));
  ajouter(l, carre(w + gap, 2 * w + gap, 1.8 * w + gap));
  return l;
}

}  // namespace

// Two squares side by side, as common-line cutting lays straight-sided
// patches out, each with a trace ending at the same point of the side they
// share: the traces join on reading into one path neither outline holds,
// which must not become a panel while each square loses its trace. Cut at
// that point, each piece is its square's trace, on every read. Also with
// a gap of 0.4 mm, which the writers round away; and turned.
TEST_F(qb_ListeLaizesLectureTest, PanelsSharingASideKeepTheirTracesMeetingOnIt) {
  const t_dossierEnMemoire memoire(dir);
  t_fautes fautes;
  for (const double gap : {0.0, 0.0004}) {
    for (const int degres : {0, 1, 30, 45, 90, 200}) {
      for (const auto& [route, f] : parLesRoutes(deuxCarresTracesJointes(1, gap, degres, 10, 10), memoire.chemin())) {
        fautes.noter(std::string(nomRoute(route)) + ", " + nombre(float(gap * 1000)) + " mm apart", f,
                     [&](std::size_t i) {
                       return "square " + std::to_string(i) + " turned " + std::to_string(degres);
                     });
      }
    }
  }
}

// The pen and point files kept from the reports, read first and after a
// save by our writer, twice (DKS, which we do not write, once): one panel
// turned with a seam line ending on its sides (HPGL framed and in one
// batch, UC, in whole millimetres and in tenths with the seam line of its
// own pen; XY in whole millimetres; DKS in metres with three decimals);
// two squares sharing a side with traces meeting on it (UC, and turned in
// DKS with four decimals); a trace along a side 5 mm from a neighbour in a
// plan of 260 m, one 1 mm from a neighbour turned 17 degrees, and a line
// 1 mm inside a side shared with another panel (UC): the panels they hold,
// each with its own traces.
TEST_F(qb_ListeLaizesLectureTest, KeptPenFilesReadAsThePanelsTheyHoldOnEveryRead) {
  using lectures_essai::reproducteur;
  struct t_cas {
    t_route route;
    std::string texte;
    std::vector<std::string> attendu;
  };
  const std::string tourne = "5.000 4.983 6.009 5.500 e4 c0 t1";
  const std::vector<t_cas> cas = {
      {t_route::HpglCadres, reproducteur("panel_list_plt_trip", "panel_turned_1deg_seam_ends_on_sides", 1), {tourne}},
      {t_route::HpglLot, reproducteur("panel_list_plt_old", "panel_turned_1deg_seam_ends_on_sides", 1), {tourne}},
      {t_route::UC, reproducteur("panel_list_uc_trip", "panel_turned_1deg_seam_ends_on_sides", 0), {tourne}},
      {t_route::UC, reproducteur("panel_list_uc_trip", "two_panels_sharing_a_side_traces_meet", 0),
       {"0.000 0.000 1.000 1.000 e4 c0 t1", "1.000 0.000 2.000 1.000 e4 c0 t1"}},
      {t_route::UC, reproducteur("panel_list_uc", "panel_turned_1deg_tenths_of_mm_two_pens", 0),
       {"4.991 5.000 6.000 5.517 e4 c0 t1"}},
      {t_route::XY, reproducteur("panel_list_xy", "panel_turned_1deg_whole_mm", 0), {"4.991 5.000 6.000 5.517 e4 c0 t1"}},
      {t_route::DKS, reproducteur("panel_list_dks", "panel_turned_8deg_metres_3_decimals", 0),
       {"10.000 10.000 11.060 10.634 e4 c0 t1"}},
      {t_route::DKS, reproducteur("panel_list_dks", "two_panels_sharing_a_side_turned_17deg_metres_4_decimals", 0),
       {"4.708 5.000 5.956 6.249 e4 c0 t1", "5.664 5.292 6.913 6.541 e4 c0 t1"}},
      {t_route::UC, reproducteur("panel_list_uc", "trace_along_a_side_5mm_from_a_neighbour_260m_plan", 0),
       {"0.000 0.000 1.000 1.000 e4 c0 t0", "1.005 0.000 2.005 1.000 e4 c0 t2", "260.000 0.000 260.100 0.100 e4 c0 t0"}},
      {t_route::UC, reproducteur("panel_list_uc", "trace_along_a_side_1mm_from_a_neighbour_turned_17deg", 0),
       {"4.854 5.000 5.956 5.771 e4 c0 t0", "5.811 5.293 6.914 6.063 e4 c0 t1"}},
      {t_route::UC, reproducteur("panel_list_uc", "line_1mm_inside_a_shared_side", 0),
       {"0.000 0.000 1.000 1.000 e4 c0 t0", "1.000 0.000 2.000 1.000 e4 c0 t2"}},
  };
  const t_dossierEnMemoire memoire(dir);
  for (const t_cas& c : cas) {
    SCOPED_TRACE(nomRoute(c.route));
    ASSERT_FALSE(c.texte.empty());
    auto lue = std::make_unique<t_ListeImageBaseCanvas>();
    lire(*lue, lecteurDe(c.route), c.texte);
    EXPECT_EQ(resumes(*lue), c.attendu);
    for (int lecture = 2; lecture <= 3 && c.route != t_route::DKS; ++lecture) {
      auto suivante = std::make_unique<t_ListeImageBaseCanvas>();
      lire(*suivante, lecteurDe(c.route), ecrireRoute(*lue, c.route, memoire.chemin()));
      EXPECT_EQ(resumes(*suivante), c.attendu) << "read " << lecture;
      lue = std::move(suivante);
    }
  }
}

namespace {

// Pen and point files as other nesting and CAD programs write them: each
// path a run of its points, a panel's traces before its outline, numbers
// with a given count of decimals (millimetres, DKS in metres). HPGL with
// one pen; UC with pen 1 for traces and 0 for outlines; XY with an empty
// line between paths; DKS with a ";" after each path's last pair.
enum class t_format { Hpgl, UC, XY, DKS };

struct t_pt {
  double x, y;
};

// A panel as written: its outline, closed, and its traces, in metres.
struct t_panneauEcrit {
  std::vector<t_pt> contour;
  std::vector<std::vector<t_pt>> traces;
};

// Decimals that stand for six significant digits, as C's "%g" prints.
constexpr int kSixChiffres = -1;
// k decimals with the trailing zeros dropped, and the point with them, as
// many programs print: at three, 2.5 is "2.5" and 2 is "2".
constexpr int sansZeros(int k) { return 100 + k; }

std::string ecrireNombre(double v, int p_decimales) {
  if (p_decimales >= sansZeros(0)) {
    std::string t = formaterReelFixe(v, p_decimales - sansZeros(0));
    if (t.find('.') == std::string::npos) return t;
    while (t.back() == '0') t.pop_back();
    if (t.back() == '.') t.pop_back();
    return t;
  }
  if (p_decimales != kSixChiffres) return formaterReelFixe(v, p_decimales);
  char t[32];
  const auto r = std::to_chars(t, t + sizeof t, v, std::chars_format::general, 6);
  return std::string(t, r.ptr);
}

// p_decimales by panel: a nest merged from jobs of different steps.
std::string texteAutre(const std::vector<t_panneauEcrit>& p_panneaux, t_format f, const std::vector<int>& p_decimales) {
  const double echelle = f == t_format::DKS ? 1 : 1000;
  std::size_t panneau = 0;
  const auto n = [&](double v) { return ecrireNombre(v * echelle, p_decimales[panneau]); };
  std::string t = f == t_format::Hpgl ? "IN;" : f == t_format::UC ? "start_plot\n" : "";
  const auto chemin = [&](const std::vector<t_pt>& c, const char* plume) {
    for (std::size_t k = 0; k < c.size(); ++k) {
      const std::string x = n(c[k].x), y = n(c[k].y);
      switch (f) {
        case t_format::Hpgl:
          t += (k == 0 ? "SP1;PU" : "PD") + x + "," + y + ";";
          break;
        case t_format::UC:
          t += x + " " + y + " acut\n" + (k == 0 ? std::string(plume) + " pendown\n" : "");
          break;
        case t_format::XY:
          t += x + " " + y + "\n";
          break;
        case t_format::DKS:
          t += x + " " + y + (k + 1 == c.size() ? " ;\n" : "\n");
          break;
      }
    }
    if (f == t_format::UC) t += std::string(plume) + " penup\n";
    if (f == t_format::XY) t += "\n";
  };
  for (; panneau < p_panneaux.size(); ++panneau) {
    for (const auto& c : p_panneaux[panneau].traces) chemin(c, "1");
    chemin(p_panneaux[panneau].contour, "0");
  }
  return t + (f == t_format::UC ? "end_plot\n" : "");
}

std::string texteAutre(const std::vector<t_panneauEcrit>& p_panneaux, t_format f, int p_decimales) {
  return texteAutre(p_panneaux, f, std::vector<int>(p_panneaux.size(), p_decimales));
}

std::vector<t_vect2> versVect2(const std::vector<t_pt>& c) {
  std::vector<t_vect2> r;
  for (const t_pt& q : c) r.push_back({static_cast<float>(q.x), static_cast<float>(q.y)});
  return r;
}

// The written panels as a list, to find them again among those read.
t_ListeImageBaseCanvas listeEcrite(const std::vector<t_panneauEcrit>& p_panneaux) {
  t_ListeImageBaseCanvas l;
  for (const t_panneauEcrit& p : p_panneaux) {
    std::vector<std::vector<t_vect2>> traces;
    for (const auto& c : p.traces) traces.push_back(versVect2(c));
    ajouter(l, panneauPolylignes(versVect2(p.contour), {}, traces));
  }
  return l;
}

// A place in a plane turned by the angle about (x0, y0).
struct t_repere {
  double x0, y0, c, s;
  t_repere(double p_x0, double p_y0, int p_degres)
      : x0(p_x0), y0(p_y0), c(std::cos(p_degres * 3.14159265358979323846 / 180)),
        s(std::sin(p_degres * 3.14159265358979323846 / 180)) {}
  t_pt operator()(double u, double v) const { return {x0 + c * u - s * v, y0 + s * u + c * v}; }
};

// A format with a count of decimals, and the readers that read it.
struct t_facon {
  t_format format;
  int decimales;
  std::vector<t_route> routes;
};

const t_facon kEcritures[] = {
    {t_format::Hpgl, 0, {t_route::HpglCadres, t_route::HpglLot}},
    {t_format::Hpgl, 1, {t_route::HpglCadres, t_route::HpglLot}},
    {t_format::Hpgl, 2, {t_route::HpglCadres, t_route::HpglLot}},
    {t_format::UC, 0, {t_route::UC}},
    {t_format::UC, 1, {t_route::UC}},
    {t_format::UC, 2, {t_route::UC}},
    {t_format::XY, 0, {t_route::XY}},
    {t_format::XY, 1, {t_route::XY}},
    {t_format::XY, 2, {t_route::XY}},
    {t_format::DKS, 3, {t_route::DKS}},
    {t_format::DKS, 4, {t_route::DKS}},
    {t_format::DKS, 5, {t_route::DKS}},
};

std::string nomEcriture(const t_facon& e, t_route r) {
  const std::string unite = e.format == t_format::DKS ? "metres" : "millimetres";
  std::string n = std::string(nomRoute(r)) + ", ";
  if (e.decimales == kSixChiffres) return n + "six significant digits of " + unite;
  if (e.decimales >= sansZeros(0)) {
    return n + std::to_string(e.decimales - sansZeros(0)) + " decimals of " + unite + ", trailing zeros dropped";
  }
  return n + std::to_string(e.decimales) + " decimals of " + unite;
}

// What went wrong with the written panels among those read: by written
// panel (p_pose names it) the fault, then the whole list's count.
void noterLecture(t_fautes& p_fautes, const std::string& p_cas, const t_ListeImageBaseCanvas& p_ecrite,
                  const t_ListeImageBaseCanvas& p_lue, const std::string& p_quand,
                  const std::function<std::string(std::size_t)>& p_pose) {
  const t_appariement a = apparier(p_ecrite, p_lue);
  for (std::size_t i = 0; i < a.faute.size(); ++i) {
    if (!a.faute[i].empty()) p_fautes.noter(p_cas, p_pose(i), p_quand + a.faute[i]);
  }
  if (p_lue.Count() != p_ecrite.Count()) {
    p_fautes.noter(p_cas, "the whole list", p_quand + std::to_string(p_lue.Count()) + " panels read");
  }
}

// The route a list read is saved by: its own writer's, our UC writer's for
// DKS, which we do not write (a plan read from DKS goes to the cutter so).
t_route routeDeSauvegarde(t_route r) { return r == t_route::DKS ? t_route::UC : r; }

// The list read saved by our writer (see routeDeSauvegarde) and read
// again: the written panels found there again.
void noterSauvegarde(t_fautes& p_fautes, const std::string& p_cas, const t_ListeImageBaseCanvas& p_ecrite,
                     const t_ListeImageBaseCanvas& p_lue, t_route r, const std::filesystem::path& p_dossier,
                     const std::function<std::string(std::size_t)>& p_pose) {
  const t_route sauvegarde = routeDeSauvegarde(r);
  const std::string sauvee = ecrireRoute(p_lue, sauvegarde, p_dossier);
  t_ListeImageBaseCanvas seconde;
  lire(seconde, lecteurDe(sauvegarde), sauvee);
  noterLecture(p_fautes, p_cas, p_ecrite, seconde, "after our writer's save: ", p_pose);
}

// Panels read from files of their own gathered into one plan, each moved
// to a cell of a grid, to be saved at once; the panels as written go to
// the same cells, to find them again.
class t_plan {
 public:
  explicit t_plan(double p_cellule) : f_cellule(p_cellule) {}

  void ajouter(const t_ListeImageBaseCanvas& p_ecrite, const t_ListeImageBaseCanvas& p_lue) {
    const float dx = static_cast<float>(f_cellule * static_cast<double>(f_n % 20));
    const float dy = static_cast<float>(f_cellule * static_cast<double>(f_n / 20));
    ++f_n;
    for (const auto& [de, vers] : {std::pair{&p_ecrite, &ecrites}, std::pair{&p_lue, &lues}}) {
      for (int i = 0; i < de->Count(); ++i) {
        auto p = std::make_unique<t_ImageBase_canvas>(de->get_laize(i));
        p->Translation(dx, dy);
        vers->ajoute(std::move(p));
      }
    }
  }

  t_ListeImageBaseCanvas ecrites, lues;

 private:
  double f_cellule;
  int f_n = 0;
};

// Files of one panel each, read by case (a route and a way of writing):
// what the first read got wrong noted, the panels read gathered into one
// plan a case, which our writer saves at the end and which is read again
// (see noterSauvegarde): a sweep of many files saves a few.
class t_fichiersDUnPanneau {
 public:
  // p_cellule: the side of a plan's cells, as large as a panel.
  t_fichiersDUnPanneau(t_fautes& p_fautes, double p_cellule) : f_fautes(p_fautes), f_cellule(p_cellule) {}

  void lireEtNoter(const std::string& p_cas, t_route r, const std::string& p_texte,
                   const t_ListeImageBaseCanvas& p_ecrite, const std::function<std::string(std::size_t)>& p_pose) {
    t_ListeImageBaseCanvas lue;
    lire(lue, lecteurDe(r), p_texte);
    noterLecture(f_fautes, p_cas, p_ecrite, lue, "first read: ", p_pose);
    f_plans.try_emplace(p_cas, r, t_plan(f_cellule)).first->second.second.ajouter(p_ecrite, lue);
  }

  // Each plan saved and read again; its panels named by their place.
  void sauver(const std::filesystem::path& p_dossier) {
    for (const auto& [cas, plan] : f_plans) {
      noterSauvegarde(f_fautes, cas, plan.second.ecrites, plan.second.lues, plan.first, p_dossier,
                      [](std::size_t i) { return "turned " + std::to_string(i); });
    }
  }

 private:
  t_fautes& f_fautes;
  double f_cellule;
  std::map<std::string, std::pair<t_route, t_plan>> f_plans;
};

// One panel of the size turned by every whole degree, a seam line ending
// exactly on its sides, alone in its file as other programs write it, at
// every step those write: read, it is one panel holding its seam line, and
// again once our writer has saved what was read. Within the file's step
// (what its numbers show, whole units or their decimals) the seam line's
// ends lie on the outline; no drawing-wide margin decides. One test a
// size, so that the test program's shards share them out.
void seamLinesAtEveryStep(const t_taille& t, const std::filesystem::path& p_dossier) {
  const t_dossierEnMemoire memoire(p_dossier);
  t_fautes fautes;
  // The panels read of each format saved in one plan. HPGL read framed:
  // the reader in one batch, the same on a file of one pen and no frame,
  // reads the neighbours' table.
  t_fichiersDUnPanneau fichiers(fautes, t.w + t.h + 0.02);
  for (int degres = 0; degres < 360; ++degres) {
    const t_repere r(10, 10, degres);
    const double part = partDe(degres);
    const std::vector<t_panneauEcrit> panneau = {
        {{r(0, 0), r(t.w, 0), r(t.w, t.h), r(0, t.h), r(0, 0)}, {{r(0, part * t.h), r(t.w, part * t.h)}}}};
    const t_ListeImageBaseCanvas ecrite = listeEcrite(panneau);
    const auto pose = [&](std::size_t) { return "turned " + std::to_string(degres); };
    for (const t_facon& e : kEcritures) {
      const t_route route = e.routes.front();
      fichiers.lireEtNoter(nomEcriture(e, route) + ", " + nomTaille(t), route,
                           texteAutre(panneau, e.format, e.decimales), ecrite, pose);
    }
  }
  fichiers.sauver(memoire.chemin());
}

}  // namespace

TEST_F(qb_ListeLaizesLectureTest, TurnedPanelsKeepTheirSeamLinesAtEveryStepOfTheFile_0_3x0_3) {
  seamLinesAtEveryStep(kTailles[0], dir);
}
TEST_F(qb_ListeLaizesLectureTest, TurnedPanelsKeepTheirSeamLinesAtEveryStepOfTheFile_1x0_5) {
  seamLinesAtEveryStep(kTailles[1], dir);
}
TEST_F(qb_ListeLaizesLectureTest, TurnedPanelsKeepTheirSeamLinesAtEveryStepOfTheFile_2x1) {
  seamLinesAtEveryStep(kTailles[2], dir);
}
TEST_F(qb_ListeLaizesLectureTest, TurnedPanelsKeepTheirSeamLinesAtEveryStepOfTheFile_6x1_2) {
  seamLinesAtEveryStep(kTailles[3], dir);
}

namespace {

// Two 1 x 0.5 m panels side by side along their width, p_ecart apart (0:
// sharing a side), turned by the angle about the first one's lower left
// corner at (10, 10) m; and a 0.1 m square at p_etire m along the roll
// (none for 0). Each panel with traces near the side facing the other:
// one along it (where they are apart) and lines p_dedans inside it, the
// first panel's in the lower half of the side, the second's in the upper
// half, each a little higher than the one before, their ends apart. By
// trace, its distance from the other panel's side.
struct t_voisins {
  std::vector<t_panneauEcrit> panneaux;
  std::vector<std::vector<double>> loin;
};

t_voisins voisins(double p_ecart, int p_degres, double p_etire, const std::vector<double>& p_dedans) {
  const double w = 1, h = 0.5;
  const t_repere r(10, 10, p_degres);
  std::vector<double> decalages = p_dedans;
  if (p_ecart > 0) decalages.insert(decalages.begin(), 0);
  t_voisins v{std::vector<t_panneauEcrit>(2), std::vector<std::vector<double>>(2)};
  for (const int i : {0, 1}) {
    const double u0 = i == 0 ? 0 : w + p_ecart;
    v.panneaux[i].contour = {r(u0, 0), r(u0 + w, 0), r(u0 + w, h), r(u0, h), r(u0, 0)};
    for (std::size_t k = 0; k < decalages.size(); ++k) {
      const double u = i == 0 ? w - decalages[k] : w + p_ecart + decalages[k];
      const double bas = (0.05 + 0.5 * i + 0.03 * static_cast<double>(k)) * h;
      v.panneaux[i].traces.push_back({r(u, bas), r(u, bas + 0.25 * h)});
      v.loin[i].push_back(p_ecart + decalages[k]);
    }
  }
  if (p_etire > 0) {
    v.panneaux.push_back({{{p_etire, 10}, {p_etire + 0.1, 10}, {p_etire + 0.1, 10.1}, {p_etire, 10.1}, {p_etire, 10}}, {}});
  }
  return v;
}

// The panels read as written, but that a trace nearer the other panel's
// side than the file's step may be read in either panel: rounded to the
// step, it may lie on a side the two then share, which belongs to neither
// more than the other. Such traces are looked for in any panel and taken
// out of both lists before the panels are compared.
void noterVoisins(t_fautes& p_fautes, const std::string& p_cas, const t_voisins& p_ecrits, double p_pas,
                  const t_ListeImageBaseCanvas& p_lue, const std::string& p_quand,
                  const std::function<std::string(std::size_t)>& p_pose) {
  t_voisins stricts = p_ecrits;
  t_ListeImageBaseCanvas lue(p_lue);
  for (std::size_t i = 0; i < p_ecrits.loin.size(); ++i) {
    auto& traces = stricts.panneaux[i].traces;
    for (std::size_t k = p_ecrits.loin[i].size(); k-- > 0;) {
      if (p_ecrits.loin[i][k] >= p_pas) continue;
      const t_cadre c = cadreDe(*segments(versVect2(traces[k])));
      traces.erase(traces.begin() + static_cast<std::ptrdiff_t>(k));
      bool trouvee = false;
      for (int j = 0; j < lue.Count() && !trouvee; ++j) {
        t_liste_bezier& lues = *lue.get_laize(j).traces_internes();
        for (int m = 0; m < lues.Count() && !trouvee; ++m) {
          trouvee = cadresProches(cadreDe(*lues.GET_element(m)), c, 0.0015f);
          if (trouvee) lues.supprimer_element(m);
        }
      }
      if (!trouvee) p_fautes.noter(p_cas, p_pose(i), p_quand + "a trace by the other panel lost");
    }
  }
  noterLecture(p_fautes, p_cas, listeEcrite(stricts.panneaux), lue, p_quand, p_pose);
}

// Two panels 0.5 to 20 mm apart, or sharing a side, each with a trace
// along the side facing the other and lines 1 to 10 mm inside it (0.5 mm
// too where the file keeps decimals; none on a shared side, which belongs
// to neither panel more than the other), turned, in plans stretched along
// the roll by a panel 100 or 260 m out: every trace with its own panel on
// every route, first read and after our writer's save. A trace within the
// reach of the file's step of both outlines goes to the one it lies inside,
// else to the nearer; no reach grows with the plan's length. Where a file
// rounds to whole millimetres (and our HPGL and UC writers do), a trace
// less than that from the other panel may end on a side both then share.
// One test a plan's length, so that the test program's shards share them
// out.
void voisinsSurUnPlan(double etire, const std::filesystem::path& p_dossier) {
  const t_dossierEnMemoire memoire(p_dossier);
  t_fautes fautes;
  for (const double ecart : {0.0005, 0.001, 0.002, 0.005, 0.010, 0.020, 0.0}) {
    const std::string nomEcart = ecart > 0 ? nombre(float(ecart * 1000)) + " mm apart" : "sharing a side";
    for (const int degres : {0, 3, 17, 45}) {
      for (const t_facon& e : kEcritures) {
        const bool decimales = e.decimales > (e.format == t_format::DKS ? 3 : 0);
        std::vector<double> dedans = {0.001, 0.002, 0.005, 0.010};
        if (decimales) dedans.insert(dedans.begin(), 0.0005);
        const t_voisins ecrits = voisins(ecart, degres, etire, dedans);
        const std::string texte = texteAutre(ecrits.panneaux, e.format, e.decimales);
        const auto pose = [&](std::size_t i) {
          return "panel " + std::to_string(i) + " turned " + std::to_string(degres) + ", plan of " +
                 nombre(float(etire)) + " m";
        };
        for (const t_route route : e.routes) {
          const std::string cas = nomEcriture(e, route) + ", " + nomEcart;
          t_ListeImageBaseCanvas lue;
          lire(lue, lecteurDe(route), texte);
          const double pas = decimales ? 0 : 0.001;
          noterVoisins(fautes, cas, ecrits, pas, lue, "first read: ", pose);
          const std::string sauvee = ecrireRoute(lue, route, memoire.chemin());
          if (sauvee.empty()) continue;
          t_ListeImageBaseCanvas seconde;
          lire(seconde, lecteurDe(route), sauvee);
          noterVoisins(fautes, cas, ecrits, route == t_route::XY ? pas : 0.001, seconde, "after our writer's save: ",
                       pose);
        }
      }
    }
  }
}

}  // namespace

TEST_F(qb_ListeLaizesLectureTest, TracesBesideANeighbourStayWithTheirPanel_NoStretch) { voisinsSurUnPlan(0, dir); }
TEST_F(qb_ListeLaizesLectureTest, TracesBesideANeighbourStayWithTheirPanel_PlanOf100m) { voisinsSurUnPlan(100, dir); }
TEST_F(qb_ListeLaizesLectureTest, TracesBesideANeighbourStayWithTheirPanel_PlanOf260m) { voisinsSurUnPlan(260, dir); }

// A nest of a thousand panels of every size in three rows along 800 m of
// roll, their frames 2 mm apart, by pairs square to the roll (so that the
// second's left side faces the first's right side) or turned, each pair
// with a trace in one of the poses, written by our writers: read back as
// written through every route, and again after the save. No trace goes to
// a neighbour however long the plan (its time grows with the plan as the
// file does: `BM_UcNest`).
TEST_F(qb_ListeLaizesLectureTest, AThousandTurnedPanelsAlongTheRollReadBackAsWritten) {
  const t_dossierEnMemoire memoire(dir);
  t_fautes fautes;
  const t_pose poses[] = {t_pose::BoutsSurLesCotes, t_pose::BoutsDedans, t_pose::LeLongDuBas,
                          t_pose::LeLongDeLaGauche};
  t_ListeImageBaseCanvas ecrite;
  double x = 0;
  for (int i = 0; i < 1000; ++i) {
    if (i % 334 == 0) x = 0;
    const t_taille& t = kTailles[static_cast<std::size_t>(i) % std::size(kTailles)];
    const int angle = i / 2 % 2 == 0 ? 90 * (i / 16 % 4) : 37 * i % 360;
    ajouter(ecrite, panneauTourne(t.w, t.h, angle, x, 6.2 * (i / 334), poses[static_cast<std::size_t>(i / 4) % 4],
                                  partDe(angle + i)));
    x = cadreDe(*ecrite.get_laize(i).contour()).MaxX + 0.002;
  }
  for (const auto& [route, f] : parLesRoutes(ecrite, memoire.chemin())) {
    fautes.noter(std::string(nomRoute(route)) + ", a nest of a thousand", f,
                 [&](std::size_t i) { return "panel " + std::to_string(i); });
  }
}

namespace {

// A w x h panel turned by the angle, its frame's lower left corner at
// (x0, y0), with a seam line ending exactly on its sides at the share of
// its height and a line along part of its bottom side.
t_panneauEcrit panneauImprime(const t_taille& t, int degres, double x0, double y0, double part) {
  const t_repere r(0, 0, degres);
  double gauche = 0, bas = 0;
  for (const t_pt& q : {r(t.w, 0), r(t.w, t.h), r(0, t.h)}) gauche = std::min(gauche, q.x), bas = std::min(bas, q.y);
  const auto p = [&](double u, double v) {
    const t_pt q = r(u, v);
    return t_pt{x0 + (q.x - gauche), y0 + (q.y - bas)};
  };
  return {{p(0, 0), p(t.w, 0), p(t.w, t.h), p(0, t.h), p(0, 0)},
          {{p(0, part * t.h), p(t.w, part * t.h)}, {p(part * t.w / 2, 0), p(t.w / 2 + part * t.w / 2, 0)}}};
}

// Every format printed with six significant digits, and DKS, in metres,
// also at three and four decimals with the trailing zeros dropped, through
// every route.
const t_facon kImpressions[] = {
    {t_format::Hpgl, kSixChiffres, {t_route::HpglCadres, t_route::HpglLot}},
    {t_format::UC, kSixChiffres, {t_route::UC}},
    {t_format::XY, kSixChiffres, {t_route::XY}},
    {t_format::DKS, kSixChiffres, {t_route::DKS}},
    {t_format::DKS, sansZeros(3), {t_route::DKS}},
    {t_format::DKS, sansZeros(4), {t_route::DKS}},
};

// One panel of the size turned by every whole degree, from (0, 0), from
// (10 mm, 10 mm) and at (5 m, 5 m), with a seam line ending exactly on its
// sides and a line along its bottom, every number printed with six
// significant digits (C's "%g": four decimals of a millimetre near the
// origin, one or two metres along; "10" for a whole ten), and DKS in
// metres at three and four decimals without their trailing zeros ("0",
// "2.5" where the panel starts on the roll's edge): read, it is one panel
// holding both traces, and again once our writer has saved what was read.
// Each number is judged by its own digits, never coarser than a
// millimetre: a seam line's end written to a hundredth of a millimetre
// lies on a side placed by whole ones, and a whole metre is no step. One
// test a size, so that the test program's shards share them out.
void sixChiffresSignificatifs(const t_taille& t, const std::filesystem::path& p_dossier) {
  const t_dossierEnMemoire memoire(p_dossier);
  t_fautes fautes;
  t_fichiersDUnPanneau fichiers(fautes, t.w + t.h + 0.02);
  for (const double origine : {0.0, 0.01, 5.0}) {
    for (int degres = 0; degres < 360; ++degres) {
      const std::vector<t_panneauEcrit> panneau = {panneauImprime(t, degres, origine, origine, partDe(degres))};
      const t_ListeImageBaseCanvas ecrite = listeEcrite(panneau);
      const auto pose = [&](std::size_t) { return "turned " + std::to_string(degres); };
      for (const t_facon& e : kImpressions) {
        const std::string texte = texteAutre(panneau, e.format, e.decimales);
        for (const t_route route : e.routes) {
          fichiers.lireEtNoter(nomEcriture(e, route) + ", " + nomTaille(t) + " from " + nombre(float(origine)) + " m",
                               route, texte, ecrite, pose);
        }
      }
    }
  }
  fichiers.sauver(memoire.chemin());
}

}  // namespace

TEST_F(qb_ListeLaizesLectureTest, TurnedPanelsPrintedWithSixSignificantDigitsKeepTheirTraces_0_3x0_3) {
  sixChiffresSignificatifs(kTailles[0], dir);
}
TEST_F(qb_ListeLaizesLectureTest, TurnedPanelsPrintedWithSixSignificantDigitsKeepTheirTraces_1x0_5) {
  sixChiffresSignificatifs(kTailles[1], dir);
}
TEST_F(qb_ListeLaizesLectureTest, TurnedPanelsPrintedWithSixSignificantDigitsKeepTheirTraces_2x1) {
  sixChiffresSignificatifs(kTailles[2], dir);
}
TEST_F(qb_ListeLaizesLectureTest, TurnedPanelsPrintedWithSixSignificantDigitsKeepTheirTraces_6x1_2) {
  sixChiffresSignificatifs(kTailles[3], dir);
}

namespace {

// Panels as written, and how a report names them.
struct t_disposition {
  std::string nom;
  std::vector<t_panneauEcrit> panneaux;
};

// Nests of twelve turned panels of every size in a row from (0, 0) and
// from (10 mm, 10 mm), 10 mm apart; and rows, columns and grids of twelve
// panels square to the roll from its edge (0, 0), 10 mm apart, of the four
// sizes and of the four sizes 10 mm short, so that each starts at a whole
// or a tenth of a metre. Each panel with a seam line ending on its sides
// and a line along its bottom.
std::vector<t_disposition> dispositionsImprimees() {
  std::vector<t_disposition> r;
  for (const double origine : {0.0, 0.01}) {
    for (int nid = 0; nid < 16; ++nid) {
      t_disposition& d = r.emplace_back();
      d.nom = "nest " + std::to_string(nid) + " from " + nombre(float(origine));
      double x = origine;
      for (int i = 0; i < 12; ++i) {
        const int degres = (97 * nid + 53 * i) % 360;
        d.panneaux.push_back(panneauImprime(kTailles[static_cast<std::size_t>(nid + i) % std::size(kTailles)], degres,
                                            x, origine, partDe(degres + i)));
        for (const t_pt& q : d.panneaux.back().contour) x = std::max(x, q.x + 0.01);
      }
    }
  }
  const char* const noms[] = {"row", "column", "grid"};
  for (const double court : {0.0, 0.01}) {
    for (int forme = 0; forme < 3; ++forme) {
      t_disposition& d = r.emplace_back();
      d.nom = std::string(noms[forme]) + (court > 0 ? " of panels 10 mm short" : " of panels");
      double x = 0, y = 0, haut = 0;
      for (int i = 0; i < 12; ++i) {
        if (forme == 2 && i % 4 == 0 && i > 0) x = 0, y = haut + 0.01;
        const t_taille& t = kTailles[static_cast<std::size_t>(i) % std::size(kTailles)];
        d.panneaux.push_back(panneauImprime({t.w - court, t.h - court}, 0, x, y, partDe(7 * i)));
        double droite = 0;
        for (const t_pt& q : d.panneaux.back().contour) droite = std::max(droite, q.x), haut = std::max(haut, q.y);
        if (forme == 1) {
          y = haut + 0.01;
        } else {
          x = droite + 0.01;
        }
      }
    }
  }
  return r;
}

}  // namespace

// The plans above as other programs print them: every number with six
// significant digits, or merged from two jobs, the first six panels in
// whole millimetres and the others in tenths or hundredths, or at whole
// millimetres or tenths with the trailing zeros dropped (DKS in metres,
// three decimals then four or five, or three or four without trailing
// zeros: "0" on the roll's edge). Read as written through every route, and
// again after our writer's save: no step of one job's numbers applies to
// the other's, and none is coarser than a millimetre.
TEST_F(qb_ListeLaizesLectureTest, NestsPrintedAtTheStepsOfTheirJobsReadAsWritten) {
  const t_dossierEnMemoire memoire(dir);
  t_fautes fautes;
  struct t_impression {
    const char* nom;
    int premiers, derniers;  // decimals of millimetres of the first six panels and of the others
  };
  const t_impression impressions[] = {
      {"six significant digits", kSixChiffres, kSixChiffres},
      {"whole mm then tenths", 0, 1},
      {"whole mm then hundredths", 0, 2},
      {"whole mm, trailing zeros dropped", sansZeros(0), sansZeros(0)},
      {"tenths of mm, trailing zeros dropped", sansZeros(1), sansZeros(1)},
  };
  const t_format formats[] = {t_format::Hpgl, t_format::UC, t_format::XY, t_format::DKS};
  for (const t_disposition& d : dispositionsImprimees()) {
    const t_ListeImageBaseCanvas ecrite = listeEcrite(d.panneaux);
    const auto pose = [&](std::size_t i) { return "panel " + std::to_string(i) + " of " + d.nom; };
    for (const t_format f : formats) {
      std::set<std::string> lus;  // a text printed alike by two ways is read once
      for (const t_impression& imp : impressions) {
        const auto decimales = [&](int k) { return k == kSixChiffres || f != t_format::DKS ? k : k + 3; };
        std::vector<int> parPanneau(d.panneaux.size(), decimales(imp.derniers));
        std::fill_n(parPanneau.begin(), 6, decimales(imp.premiers));
        const std::string texte = texteAutre(d.panneaux, f, parPanneau);
        if (!lus.insert(texte).second) continue;
        const auto routes = f == t_format::Hpgl ? std::vector{t_route::HpglCadres, t_route::HpglLot}
                                                : std::vector{f == t_format::UC   ? t_route::UC
                                                              : f == t_format::XY ? t_route::XY
                                                                                  : t_route::DKS};
        for (const t_route route : routes) {
          const std::string cas = std::string(nomRoute(route)) + ", " + imp.nom;
          t_ListeImageBaseCanvas lue;
          lire(lue, lecteurDe(route), texte);
          noterLecture(fautes, cas, ecrite, lue, "first read: ", pose);
          noterSauvegarde(fautes, cas, ecrite, lue, route, memoire.chemin(), pose);
        }
      }
    }
  }
}

namespace {

// By panel read, its counts of cuts and traces: "c<n> t<n>".
std::vector<std::string> comptes(const t_ListeImageBaseCanvas& l) {
  std::vector<std::string> r;
  for (int i = 0; i < l.Count(); ++i) {
    const t_ImageBase_canvas& p = l.get_laize(i);
    r.push_back(p.aCourbes() ? "c" + std::to_string(p.decoupes_internes()->Count()) + " t" +
                                   std::to_string(p.traces_internes()->Count())
                             : "no curves");
  }
  return r;
}

}  // namespace

// The files kept from the reports whose numbers show different steps: a
// seam line printed with six significant digits (UC and XY in millimetres,
// DKS in metres), a panel printed so 2 m along, nests of twelve panels
// printed so or merged from a job in whole millimetres and one in tenths;
// DKS plans from the roll's edge printed in whole and tenth metres, a
// neighbour or a patch 10 mm to 0.4 m away; a DKS seam line printed
// without its leading zeros (".25 .5"); and a panel with a window cut
// in its outline's pen and a trace in another: each read as the panels it
// holds, with their cuts and traces, first and after our writer's save
// twice (DKS, which we do not write, saved by our UC writer).
TEST_F(qb_ListeLaizesLectureTest, KeptFilesOfMixedStepsAndWindowsReadAsWritten) {
  const auto reproducteur = [](const char* p_cible, const char* p_nom) {
    return testsupport::readAll(std::filesystem::path(__FILE__).parent_path() / "../../fuzz/reproducers" / p_cible /
                                p_nom);
  };
  struct t_cas {
    t_route route;
    std::string texte;
    std::vector<std::string> attendu;
  };
  const std::vector<std::string> nid(12, "c0 t2");
  const std::vector<t_cas> cas = {
      {t_route::UC, reproducteur("panel_list_uc", "seam_line_printed_6_significant_digits_turned_2deg"), {"c0 t1"}},
      {t_route::XY, reproducteur("panel_list_xy", "seam_line_printed_6_significant_digits_turned_1deg"), {"c0 t1"}},
      {t_route::DKS, reproducteur("panel_list_dks", "seam_line_printed_6_significant_digits_metres_turned_1deg"),
       {"c0 t1"}},
      {t_route::UC, reproducteur("panel_list_uc", "panel_1x0.5m_turned_12deg_at_2m_6_significant_digits"), {"c0 t1"}},
      {t_route::UC, reproducteur("panel_list_uc", "nest_of_12_printed_6_significant_digits"), nid},
      {t_route::UC, reproducteur("panel_list_uc", "nest_of_12_whole_mm_then_tenths"), nid},
      {t_route::UC, reproducteur("panel_list_uc", "panel_with_a_window_cut"), {"c1 t1"}},
      {t_route::DKS,
       reproducteur("panel_list_dks",
                    "dks_panel_on_the_roll_edge_printed_in_whole_metres_takes_its_neighbour_as_a_trace"),
       {"c0 t0", "c0 t0"}},
      {t_route::DKS,
       reproducteur("panel_list_dks", "dks_panel_at_tenths_of_a_metre_takes_a_50mm_patch_10mm_away_as_a_trace"),
       {"c0 t0", "c0 t0"}},
      {t_route::DKS, reproducteur("panel_list_dks", "two_panels_10mm_apart_on_the_roll_edge_printed_g_metres"),
       {"c0 t1", "c0 t1"}},
      {t_route::DKS, reproducteur("panel_list_dks", "row_of_12_panels_on_the_roll_edge_printed_g_metres"),
       std::vector<std::string>(12, "c0 t1")},
      {t_route::DKS, reproducteur("panel_list_dks", "nest_of_12_turned_from_the_origin_printed_g_metres"),
       std::vector<std::string>(12, "c0 t3")},
      {t_route::DKS,
       reproducteur("panel_list_dks", "dks_number_printed_without_its_leading_zero_reads_ten_times_larger"),
       {"c0 t1"}},
  };
  const t_dossierEnMemoire memoire(dir);
  for (const t_cas& c : cas) {
    SCOPED_TRACE(nomRoute(c.route) + (": " + c.texte.substr(0, 40)));
    ASSERT_FALSE(c.texte.empty());
    auto lue = std::make_unique<t_ListeImageBaseCanvas>();
    lire(*lue, lecteurDe(c.route), c.texte);
    EXPECT_EQ(comptes(*lue), c.attendu);
    const t_route sauvegarde = routeDeSauvegarde(c.route);
    for (int lecture = 2; lecture <= 3; ++lecture) {
      auto suivante = std::make_unique<t_ListeImageBaseCanvas>();
      lire(*suivante, lecteurDe(sauvegarde), ecrireRoute(*lue, sauvegarde, memoire.chemin()));
      EXPECT_EQ(comptes(*suivante), c.attendu) << "read " << lecture;
      // Saved in whole millimetres, a plan read in finer ones moves by their rounding once.
      if (sauvegarde == c.route || lecture == 3) {
        EXPECT_EQ(resumes(*suivante), resumes(*lue)) << "read " << lecture;
      }
      lue = std::move(suivante);
    }
  }
}

// The files of the reports (HPGL and DXF after their targets' choice
// byte): a 2 x 1 m panel written with the traces in pen 11 (outlines and
// cuts 1), a closed patch mark and a seam line of that pen; and one of
// "ISO gen" and "DXF AAMA gen" (outlines 1, cuts 11, traces 8) whose
// window holds a centre mark, two short lines. Read framed or in one
// batch, with and without the outlines' pen given, the mark is a trace and
// the window a cut of the one panel; the same after our writer's save with
// the settings that wrote the file.
TEST_F(qb_ListeLaizesLectureTest, MarksOfTheReportsStayTracesOfTheirPanel) {
  const auto reproducteur = [](const char* p_cible, const char* p_nom) {
    std::string octets = testsupport::readAll(std::filesystem::path(__FILE__).parent_path() /
                                              "../../fuzz/reproducers" / p_cible / p_nom);
    octets.erase(0, std::min<std::size_t>(1, octets.size()));  // the target's choice byte
    return octets;
  };
  t_config_export traces11 = configExportDefaut;
  traces11.nom = "traces 11";
  traces11.outilTrace = 11;
  struct t_cas {
    const char* cible;
    t_lecteur lecteur;
    const char* nom;
    const t_config_export& config;
    std::vector<std::string> attendu;
  };
  const char* const kMarque = "traces_tool_11_closed_mark_reads_as_a_window_cut";
  const char* const kCentre = "iso_gen_window_holding_a_centre_mark_outline_pen_given";
  const std::vector<t_cas> cas = {
      {"panel_list_plt_new", t_lecteur::PltNew, kMarque, traces11, {"c0 t2"}},
      {"panel_list_plt_old", t_lecteur::PltOld, kMarque, traces11, {"c0 t2"}},
      {"panel_list_plt_new", t_lecteur::PltNew, kCentre, configExportISOgen, {"c1 t3"}},
      {"panel_list_plt_old", t_lecteur::PltOld, kCentre, configExportISOgen, {"c1 t3"}},
      {"panel_list_dxf_text", t_lecteur::DXF, "aama_gen_window_holding_a_centre_mark_reads_as_3_panels",
       configExportDXFAAMAgen, {"c1 t3"}},
  };
  const t_dossierEnMemoire memoire(dir);
  const std::string f = (memoire.chemin() / "plan").string();
  for (const t_cas& c : cas) {
    const std::string texte = reproducteur(c.cible, c.nom);
    ASSERT_FALSE(texte.empty());
    const bool dxf = c.lecteur == t_lecteur::DXF;
    for (const int plume : dxf ? std::vector<int>{-1} : std::vector<int>{-1, 1}) {
      SCOPED_TRACE(std::string(c.cible) + "/" + c.nom + ", outline pen " + std::to_string(plume));
      t_ListeImageBaseCanvas lue;
      lire(lue, c.lecteur, texte, plume);
      EXPECT_EQ(comptes(lue), c.attendu);
      if (dxf) {
        lue.EcrireEnsembleDXFAAMA(f, false, c.config, 0, nullptr, nullptr, "j", false, nullptr, nullptr, false, false,
                                  nullptr);
      } else {
        lue.EcrirePLT(f, false, c.config, 0, -1);
      }
      t_ListeImageBaseCanvas seconde;
      lire(seconde, c.lecteur, testsupport::readAll(f), plume);
      EXPECT_EQ(comptes(seconde), c.attendu) << "after the save";
    }
  }
}

namespace {

// A plan turned by the angle about (3, 3): a 2 x 1 m panel with a window
// cut, a seam line above it and a line along its bottom (and with
// p_marqueFermee a closed patch mark beside the window); beside it a
// 2 x 1.5 m panel with a line along its bottom and a window cut holding a
// 0.8 x 0.5 m panel, without a window, with a seam line of its own; and a
// 2 x 1 m panel with a seam line and a window holding a centre mark, two
// short lines crossing. Each panel has its name written on it, the nested
// one's in the window around it.
t_ListeImageBaseCanvas panneauxAFenetres(int degres, bool p_marqueFermee = false) {
  const t_repere r(3, 3, degres);
  const auto point = [&](double u, double v) {
    const t_pt q = r(u, v);
    return t_vect2{static_cast<float>(q.x), static_cast<float>(q.y)};
  };
  const auto rectangle = [&](double u0, double v0, double u1, double v1) {
    return std::vector<t_vect2>{point(u0, v0), point(u1, v0), point(u1, v1), point(u0, v1), point(u0, v0)};
  };
  t_ListeImageBaseCanvas l;
  std::vector<std::vector<t_vect2>> traces = {{point(0, 0.85), point(2, 0.85)}, {point(0.5, 0), point(1.5, 0)}};
  if (p_marqueFermee) traces.push_back(rectangle(1.2, 0.3, 1.7, 0.6));
  ajouter(l, panneauPolylignes(rectangle(0, 0, 2, 1), {rectangle(0.3, 0.3, 0.9, 0.7)}, traces));
  ajouter(l, panneauPolylignes(rectangle(2.5, 0, 4.5, 1.5), {rectangle(2.9, 0.3, 4.1, 1.2)},
                               {{point(2.7, 0), point(4.2, 0)}}));
  ajouter(l, panneauPolylignes(rectangle(3.1, 0.5, 3.9, 1.0), {}, {{point(3.1, 0.75), point(3.9, 0.75)}}));
  ajouter(l, panneauPolylignes(rectangle(5, 0, 7, 1), {rectangle(5.4, 0.2, 6.2, 0.7)},
                               {{point(5, 0.85), point(7, 0.85)},
                                {point(5.7, 0.45), point(5.9, 0.45)},
                                {point(5.8, 0.35), point(5.8, 0.55)}}));
  const std::pair<const char*, t_vect2> noms[] = {
      {"A", point(1.5, 0.8)}, {"B", point(2.7, 0.75)}, {"C", point(3.5, 0.6)}, {"D", point(6.6, 0.5)}};
  for (int i = 0; i < l.Count(); ++i) {
    l.get_laize(i).liste_ecriture().Ajouter({noms[i].first, noms[i].second, 0, 0.05f});
  }
  return l;
}

// By written panel, what differs in the cuts (and with p_textes in the
// texts) of the panel read (found by its outline's frame): "" when it
// holds cuts of the same frames (and the same texts).
std::vector<std::string> fautesDecoupes(const t_ListeImageBaseCanvas& p_ecrite, const t_ListeImageBaseCanvas& p_lue,
                                        bool p_textes = false) {
  const t_appariement a = apparier(p_ecrite, p_lue);
  std::vector<std::string> fautes = a.faute;
  for (std::size_t i = 0; i < fautes.size(); ++i) {
    if (a.lue[i] < 0 || !fautes[i].empty()) continue;
    const t_ImageBase_canvas& ecrite = p_ecrite.get_laize(static_cast<int>(i));
    const t_ImageBase_canvas& lue = p_lue.get_laize(a.lue[i]);
    const t_liste_bezier& ecrites = *ecrite.decoupes_internes();
    const t_liste_bezier& lues = *lue.decoupes_internes();
    bool memes = ecrites.Count() == lues.Count() && (!p_textes || textes(ecrite) == textes(lue));
    for (int k = 0; memes && k < ecrites.Count(); ++k) {
      memes = cadresProches(cadreDe(*ecrites.GET_element(k)), cadreDe(*lues.GET_element(k)), 0.0015f);
    }
    if (!memes) {
      fautes[i] = "read as " + detail(lue);
      for (const std::string& t : textes(lue)) fautes[i] += " \"" + t + "\"";
    }
  }
  if (p_lue.Count() != p_ecrite.Count()) fautes.push_back(std::to_string(p_lue.Count()) + " panels read");
  return fautes;
}

}  // namespace

// Panels with a window cut, one holding a panel in its window, one a
// centre mark of two short lines, one without a window (see
// panneauxAFenetres), turned by every third degree and 17 degrees,
// written by our UC writer (cuts and outlines with pen 0, traces with pen
// 1), by our HPGL writer and our AAMA DXF writer (layers by tool) with the
// settings: the default (every tool 1), the built-in "ISO gen" and "DXF
// AAMA gen" (outlines 1, cuts 11, traces 8), the traces' pen apart (2) or
// in 11 with the cuts' the outlines', and the cuts' a pen of their own,
// 3. Read back (HPGL framed and in one batch, with and without the
// outlines' pen given; DXF; the settings given to the reader where the
// file alone cannot tell the kinds apart: one pen, a DXF of other layers
// than the built-in ones, cuts of a pen of one's own) each window is a cut
// of its panel; each mark, open or closed, a trace of its panel (a closed
// one only where its tool is not the cuts'), in a window too; the panel in
// the window a panel of its own with its trace (a seam line ending on its
// sides, which rounded may reach out of it, never to the panel around the
// window) and, in DXF, its name; no open path a panel; on the first read
// and after the next save.
TEST_F(qb_ListeLaizesLectureTest, AWindowCutStaysACutAndAPanelInItAPanel) {
  const t_dossierEnMemoire memoire(dir);
  // The settings beside the built-in ones, by their tools of outlines,
  // cuts and traces.
  const t_config_export pinceaux = lectures_essai::reglage("pens 1, 1, 2", 1, 1, 2);
  const t_config_export traces11 = lectures_essai::reglage("traces 11", 1, 1, 11);
  const t_config_export decoupes3 = lectures_essai::reglage("cuts 3", 1, 3, 8);
  // A read: the writer's format and settings, the outlines' pen given (-1:
  // none) and whether the reader is given the settings.
  struct t_lecture {
    t_lecteur lecteur;
    const t_config_export* config;
    int plume;
    bool reglage;
  };
  // UC's pens are the writer's own, whatever the settings.
  std::vector<t_lecture> lectures = {{t_lecteur::UC, &pinceaux, -1, false}};
  for (const t_lecteur hpgl : {t_lecteur::PltNew, t_lecteur::PltOld}) {
    for (const t_config_export* c : {&pinceaux, &traces11, &configExportISOgen, &configExportDXFAAMAgen}) {
      lectures.push_back({hpgl, c, -1, false});
      lectures.push_back({hpgl, c, 1, false});
    }
    // A file of one pen tells the kinds apart only with the outlines' pen
    // or the settings given.
    lectures.push_back({hpgl, &configExportDefaut, 1, false});
    lectures.push_back({hpgl, &configExportDefaut, -1, true});
    lectures.push_back({hpgl, &decoupes3, -1, true});
  }
  // The drawing's cuts are on the cut tool's layer, 11, unless its settings
  // are given.
  for (const t_config_export* c : {&configExportISOgen, &configExportDXFAAMAgen}) {
    lectures.push_back({t_lecteur::DXF, c, -1, false});
  }
  for (const t_config_export* c : {&configExportDefaut, &traces11, &decoupes3}) {
    lectures.push_back({t_lecteur::DXF, c, -1, true});
  }
  // (The AAMA writer gives panels without a name one.)
  const auto ecrire = [&](t_ListeImageBaseCanvas& l, t_lecteur p_lecteur, const t_config_export& c) {
    const std::string f = (memoire.chemin() / "plan").string();
    if (p_lecteur == t_lecteur::UC) {
      l.EcrireUC(f, false, c, 0, -1, "", false, false);
    } else if (p_lecteur == t_lecteur::DXF) {
      l.EcrireEnsembleDXFAAMA(f, false, c, 0, nullptr, nullptr, "j", false, nullptr, nullptr, false, false, nullptr);
    } else {
      l.EcrirePLT(f, false, c, 0, -1);
    }
    return testsupport::readAll(memoire.chemin() / "plan");
  };
  const char* const noms[] = {"HPGL framed", "HPGL in one batch", "UC", "DKS", "XY", "AAMA DXF"};
  std::vector<int> angles = {17};
  for (int degres = 0; degres < 360; degres += 3) angles.push_back(degres);
  for (const int degres : angles) {
    for (const t_lecture& e : lectures) {
      const t_config_export& c = *e.config;
      const t_config_export* reglage = e.reglage ? e.config : nullptr;
      SCOPED_TRACE(std::string(noms[static_cast<int>(e.lecteur)]) + ", " + c.nom + ", outline pen " +
                   std::to_string(e.plume) + (e.reglage ? ", settings given" : "") + ", turned " +
                   std::to_string(degres));
      // A closed mark where its tool is not the cuts'.
      t_ListeImageBaseCanvas ecrite =
          panneauxAFenetres(degres, e.lecteur == t_lecteur::UC || c.outilTrace != c.outilDecoupe);
      const std::vector<std::string> justes(static_cast<std::size_t>(ecrite.Count()));
      const bool dxf = e.lecteur == t_lecteur::DXF;
      t_ListeImageBaseCanvas premiere;
      lire(premiere, e.lecteur, ecrire(ecrite, e.lecteur, c), e.plume, reglage);
      EXPECT_EQ(fautesDecoupes(ecrite, premiere, dxf), justes) << "first read";
      t_ListeImageBaseCanvas seconde;
      lire(seconde, e.lecteur, ecrire(premiere, e.lecteur, c), e.plume, reglage);
      EXPECT_EQ(fautesDecoupes(ecrite, seconde, dxf), justes) << "after the save";
    }
  }
}

// One panel written twice at one place, as a cutter would be sent the same
// piece again, through every route: the outline of one copy lies along the
// other's, no window of it. It reads as a trace of the other, as a trace
// drawn over a whole outline is read (and as a file of one pen, where
// nothing tells them apart, reads it); but with the outlines' pen given
// (HPGL), whose paths are no traces, as a panel of its own. Both copies'
// traces stay with the first panel (a route that joins a pen's strokes by
// their ends joins the two copies of a trace into one there and back). The
// same after our writer's save, twice.
TEST_F(qb_ListeLaizesLectureTest, TwoCopiesOfAPanelAtOnePlaceAreNoWindowOfEachOther) {
  const t_dossierEnMemoire memoire(dir);
  const t_repere r(1, 1, 0);
  const t_panneauEcrit panneau = {{r(0, 0), r(2, 0), r(2, 1), r(0, 1), r(0, 0)},
                                  {{r(0, 0.4), r(2, 0.4)}, {r(0.5, 0), r(1.5, 0)}}};
  const t_ListeImageBaseCanvas copies = listeEcrite({panneau, panneau});
  t_config_export pinceaux;
  pinceaux.outilTrace = 2;
  // By panel its outline, then the frames its cuts and traces take, each once.
  const auto lu = [](const t_ListeImageBaseCanvas& l) {
    std::vector<std::string> r;
    for (int i = 0; i < l.Count(); ++i) {
      const t_ImageBase_canvas& p = l.get_laize(i);
      const std::string n = resume(p);
      r.push_back(n.substr(0, n.rfind(" t")));
      if (!p.aCourbes()) continue;
      std::vector<std::string> cadres = cadresInternes(p);
      cadres.erase(std::unique(cadres.begin(), cadres.end()), cadres.end());
      r.insert(r.end(), cadres.begin(), cadres.end());
    }
    return r;
  };
  const std::string contour = "1.000 1.000 3.000 2.000 e4 c0";
  const std::vector<std::string> unPanneau = {contour, "1.000 1.000 3.000 2.000", "1.000 1.400 3.000 1.400",
                                              "1.500 1.000 2.500 1.000"};
  const std::vector<std::string> deuxPanneaux = {contour, "1.000 1.400 3.000 1.400", "1.500 1.000 2.500 1.000",
                                                 contour};
  const auto ecrit = [&](const t_ListeImageBaseCanvas& l, t_route route, const t_config_export& c) {
    const std::string f = (memoire.chemin() / "plan").string();
    if (route == t_route::UC) l.EcrireUC(f, false, c, 0, -1, "", false, false);
    if (route == t_route::XY) l.EcrireXY(f, false, c, 0);
    if (route == t_route::HpglCadres || route == t_route::HpglLot) l.EcrirePLT(f, false, c, 0, -1);
    return testsupport::readAll(memoire.chemin() / "plan");
  };
  struct t_cas {
    const char* nom;
    t_route route;
    t_config_export config;  // our writer's (a DKS plan is saved by our UC writer)
    int plume;
    const std::vector<std::string>& attendu;
  };
  const std::vector<t_cas> cas = {
      {"UC", t_route::UC, {}, -1, unPanneau},
      {"HPGL framed, traces with pen 2", t_route::HpglCadres, pinceaux, -1, unPanneau},
      {"HPGL framed, traces with pen 2, outlines' pen given", t_route::HpglCadres, pinceaux, 1, deuxPanneaux},
      {"HPGL in one batch, traces with pen 2", t_route::HpglLot, pinceaux, -1, unPanneau},
      {"HPGL in one batch, traces with pen 2, outlines' pen given", t_route::HpglLot, pinceaux, 1, deuxPanneaux},
      {"HPGL framed, one pen", t_route::HpglCadres, {}, -1, unPanneau},
      {"HPGL in one batch, one pen", t_route::HpglLot, {}, -1, unPanneau},
      {"XY", t_route::XY, {}, -1, unPanneau},
      {"DKS, 4 decimals of metres", t_route::DKS, {}, -1, unPanneau},
  };
  for (const t_cas& c : cas) {
    SCOPED_TRACE(c.nom);
    auto lue = std::make_unique<t_ListeImageBaseCanvas>();
    const std::string texte = c.route == t_route::DKS ? texteAutre({panneau, panneau}, t_format::DKS, 4)
                                                       : ecrit(copies, c.route, c.config);
    lire(*lue, lecteurDe(c.route), texte, c.plume);
    EXPECT_EQ(lu(*lue), c.attendu);
    const t_route sauvegarde = routeDeSauvegarde(c.route);
    for (int lecture = 2; lecture <= 3; ++lecture) {
      auto suivante = std::make_unique<t_ListeImageBaseCanvas>();
      lire(*suivante, lecteurDe(sauvegarde), ecrit(*lue, sauvegarde, c.config), c.plume);
      EXPECT_EQ(lu(*suivante), c.attendu) << "read " << lecture;
      lue = std::move(suivante);
    }
  }
}

namespace {

// Each panel's outline, point for point, with its counts of cuts and traces.
std::vector<std::string> contoursExacts(const t_ListeImageBaseCanvas& l) {
  std::vector<std::string> r;
  for (int i = 0; i < l.Count(); ++i) {
    const t_ImageBase_canvas& p = l.get_laize(i);
    std::string s = "c" + std::to_string(p.decoupes_internes()->Count()) + " t" +
                    std::to_string(p.traces_internes()->Count()) + ":";
    for (const t_vect2& q : p.contour()->Polygone()) s += " " + reelVersChaine(q.x) + "," + reelVersChaine(q.y);
    r.push_back(s);
  }
  return r;
}

}  // namespace

// A number printed without its leading zero (".25", as some BASIC and
// Pascal runtimes print it), signed or not, reads as its value in
// every pen and point format, at the start of its line as after other
// numbers, and as the number written with its zero reads, its step too: a
// square from (v, v) to 3 m, in millimetres but in DKS. And a line 0.06 mm
// left of a panel drawn in hundredths of a millimetre is no trace of it:
// the step of "-.05" is that of its two decimals, not a millimetre.
TEST_F(qb_ListeLaizesLectureTest, NumbersWithoutTheirLeadingZeroReadAsTheirValue) {
  struct t_nombre {
    std::string texte, avecZero;
    double valeur;
  };
  const t_nombre nombres[] = {
      {".25", "0.25", 0.25}, {"-.5", "-0.5", -0.5}, {"+.5", "+0.5", 0.5}, {"0.25", "0.25", 0.25}};
  // "v" where the number stands.
  struct t_forme {
    const char* nom;
    t_lecteur lecteur;
    const char* modele;
    double unite;
  };
  const t_forme formes[] = {
      {"HPGL framed, a pair a line", t_lecteur::PltNew, "SP1;PU3000,3000;PD3000,v;\nv,v\nv,3000\n3000,3000\n", 1e-3},
      {"HPGL framed, pairs after pairs", t_lecteur::PltNew, "SP1;PU3000,3000;PD3000,v,v,v,v,3000,3000,3000;", 1e-3},
      {"HPGL in one batch, a pair a line", t_lecteur::PltOld, "SP1;PU3000,3000;PD3000,v;\nv,v\nv,3000\n3000,3000\n",
       1e-3},
      {"HPGL in one batch, pairs after pairs", t_lecteur::PltOld, "SP1;PU3000,3000;PD3000,v,v,v,v,3000,3000,3000;",
       1e-3},
      {"UC", t_lecteur::UC, "1 pendown\n3000 3000 acut\n3000 v acut\nv v acut\nv 3000 acut\n3000 3000 acut\n1 penup\n",
       1e-3},
      {"XY", t_lecteur::XY, "3000 3000\n3000 v\nv v\nv 3000\n3000 3000\n", 1e-3},
      {"DKS, a pair a line", t_lecteur::DKS, "3 3\n3 v\nv v\nv 3\n3 3 ;\n", 1},
      {"DKS, pairs after pairs", t_lecteur::DKS, "3 3 3 v v v v 3 3 3 ;\n", 1},
  };
  const auto remplir = [](std::string p_modele, const std::string& v) {
    for (std::size_t i = p_modele.find('v'); i != std::string::npos; i = p_modele.find('v', i + v.size())) {
      p_modele.replace(i, 1, v);
    }
    return p_modele;
  };
  for (const t_forme& f : formes) {
    for (const t_nombre& n : nombres) {
      SCOPED_TRACE(std::string(f.nom) + ", " + n.texte);
      t_ListeImageBaseCanvas l;
      lire(l, f.lecteur, remplir(f.modele, n.texte));
      ASSERT_EQ(l.Count(), 1);
      const t_cadre c = l.get_laize(0).contour()->Polygone().cadre();
      const double v = n.valeur * f.unite;
      EXPECT_NEAR(c.minX, v, 1e-7);
      EXPECT_NEAR(c.minY, v, 1e-7);
      EXPECT_NEAR(c.MaxX, 3, 1e-6);
      EXPECT_NEAR(c.MaxY, 3, 1e-6);
      t_ListeImageBaseCanvas avecZero;
      lire(avecZero, f.lecteur, remplir(f.modele, n.avecZero));
      EXPECT_EQ(contoursExacts(l), contoursExacts(avecZero));
    }
  }
  const auto aGauche = [](const std::string& v) {
    t_ListeImageBaseCanvas l;
    lire(l, t_lecteur::PltNew,
         "SP1;PU0.01,0.01;PD3000.01,0.01,3000.01,3000.01,0.01,3000.01,0.01,0.01;\nPU" + v + ",1000.01;PD" + v +
             ",1500.01," + v + ",2000.01;");
    return contoursExacts(l);
  };
  const std::vector<std::string> sansZero = aGauche("-.05");
  EXPECT_EQ(sansZero.size(), 2u);
  EXPECT_EQ(sansZero, aGauche("-0.05"));
}
