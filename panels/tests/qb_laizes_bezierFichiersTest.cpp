/*
 * Writes panels to KOV, HPGL and DXF files in a temporary folder and reads them back, to pin down
 * layout, number format, order of paths and choice of tool or layer. KOV files go through a small
 * reader that takes the lines strictly in order, so one line too many or too few makes later
 * checks fail. HPGL is compared as text, and DXF through a Python script whose report is split
 * into model space and block. Asking for ISO writes nothing and shows a message, and a panel
 * without curves makes the three writers throw.
 */
#include "panels/curves/qb_laizes_bezier.h"

#include "panels/tests/CourbesEssai.h"
#include "platform/system/Dialogs.h"
#include "platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Lignes = std::vector<std::string>;

// Binary mode keeps CR LF as two bytes on any platform; a file that cannot be opened gives an
// empty string.
std::string lireOctets(const std::string& p_nom) {
  std::ifstream f(p_nom, std::ios::binary);
  std::ostringstream o;
  o << f.rdbuf();
  return o.str();
}

// The file's lines; every one must end with CR LF.
Lignes lignesCRLF(const std::string& p_nom) {
  const std::string o = lireOctets(p_nom);
  Lignes l;
  std::size_t debut = 0;
  while (debut < o.size()) {
    const std::size_t fin = o.find("\r\n", debut);
    EXPECT_NE(fin, std::string::npos) << "a last line without CR LF";
    // Needed because EXPECT_NE does not stop the loop: with fin at npos, fin + 2 would wrap round
    // to 1 and the scan would start again without end.
    if (fin == std::string::npos) break;
    EXPECT_EQ(o.substr(debut, fin - debut).find('\n'), std::string::npos);
    l.push_back(o.substr(debut, fin - debut));
    debut = fin + 2;
  }
  return l;
}

// A small reader of KOV panels: gives back each path's elements as the
// four control points and flags it reads, checking the layout on the way.
struct t_lecteurKOV {
  // Held by reference: the lines must outlive the reader. i counts the lines taken, so in messages
  // it is the 1-based number of the line just read, and i == l.size() at the end means nothing is
  // left over.
  const Lignes& l;
  std::size_t i = 0;

  const std::string& suivante() {
    EXPECT_LT(i, l.size());
    return l.at(i++);
  }
  void attendre(const std::string& p_texte) { EXPECT_EQ(suivante(), p_texte) << "line " << i; }
  int entier() { return std::atoi(suivante().c_str()); }
  float reel() {
    // A number fills 26 characters: three blanks, a place for the sign, then 22 for a form such as
    // 1.00000001490116E-0001. Its 15 significant digits are more than the 9 a float needs to come
    // back unchanged.
    const std::string& s = suivante();
    EXPECT_EQ(s.size(), 26u) << s;
    EXPECT_EQ(s.substr(0, 3), "   ");
    EXPECT_TRUE(s[3] == ' ' || s[3] == '-') << s;
    return static_cast<float>(std::strtold(s.c_str(), nullptr));
  }
  struct t_lu {
    bool segment;
    int precision;
    t_vect2 P[4];
  };
  // Each element takes 22 lines: 6 for its number, straight flag and precision as label and value
  // pairs, then 16 for x and y of four points. A path adds 2 lines in front for its count.
  std::vector<t_lu> chemin() {
    attendre("NBELEMENT");
    const int n = entier();
    std::vector<t_lu> b;
    for (int k = 0; k < n; ++k) {
      attendre("ELEMENT N\xB0");
      EXPECT_EQ(entier(), k);
      attendre("   SEGMENT?");
      const std::string seg = suivante();
      EXPECT_TRUE(seg == "   O" || seg == "   N");
      attendre("   PRECISION");
      const std::string precision = suivante();
      EXPECT_EQ(precision.substr(0, 3), "   ");
      t_lu e{seg == "   O", std::atoi(precision.c_str()), {}};
      for (int j = 0; j < 4; ++j) {
        attendre("   X" + std::to_string(j));
        e.P[j].x = reel();
        attendre("   Y" + std::to_string(j));
        e.P[j].y = reel();
      }
      b.push_back(e);
    }
    return b;
  }
};

// Coordinates must match exactly, without tolerance, which holds only if the text carries enough
// digits.
template <class Lu>
void attendreMemesElements(const std::vector<Lu>& a, const t_bezier& b) {
  ASSERT_EQ(static_cast<int>(a.size()), b.Count());
  for (int k = 0; k < b.Count(); ++k) {
    const Lu& e = a[static_cast<std::size_t>(k)];
    EXPECT_EQ(e.segment, b.GET_element(k)->Segment());
    EXPECT_EQ(e.precision, b.GET_element(k)->precision());
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(e.P[j].x, b.GET_element(k)->GetPoint(j).x) << k << " " << j;
      EXPECT_EQ(e.P[j].y, b.GET_element(k)->GetPoint(j).y) << k << " " << j;
    }
  }
}

// A curved element with awkward Singles: 0.1, negatives, a tiny value.
std::unique_ptr<t_element_bezier> elementCourbe(t_vect2 a, t_vect2 b) {
  auto e = std::make_unique<t_element_bezier>();
  e->SetPoint(0, a);
  e->SetPoint(1, {0.1f, -1.0e-7f});
  e->SetPoint(2, {-0.3333333f, 123.456f});
  e->SetPoint(3, b);
  e->SetPrecision(17);
  return e;
}

std::unique_ptr<t_bezier> marque(t_vect2 p, const std::string& p_layer = "") {
  auto b = std::make_unique<t_bezier>();
  // A segment from p to p has no length; the HPGL and DXF writers can turn such a path into a
  // cross.
  ajouterSegmentBezier(p, p, *b);
  b->SetLayerIdent(p_layer);
  return b;
}

struct qb_laizes_bezierFichiersTest : testsupport::WithTempFolder {
  // Order matters: dialogues is built before installes, which is given it, and destroyed after it.
  ScriptedDialogs dialogues;
  ScopedDialogs installes{dialogues};
  std::string chemin(const char* nom) const { return (dir / nom).string(); }
};

}  // namespace

TEST_F(qb_laizes_bezierFichiersTest, KovReadsBackEveryControlPointExactly) {
  t_ImageBase_canvas p = panneauPolylignes({{0, 0}, {0.1f, 0.25f}, {-1.5f, 0.75f}}, {{{0.2f, 0.2f}, {0.3f, 0.1f}}},
                                           {{{-0.05f, 0.05f}, {0.05f, 0.05f}}, {{1, 1}, {2, 2}, {3, 1}}});
  p.contour()->ajoute(elementCourbe({-1.5f, 0.75f}, {0, 0}));
  p.traces_internes()->GET_element(1)->SET_element(1, elementCourbe({2, 2}, {3, 1}));
  p.EcrireKOV(chemin("p.kov"));
  const Lignes l = lignesCRLF(chemin("p.kov"));
  t_lecteurKOV r{l};
  for (int k = 0; k < 5; ++k) r.attendre("");
  r.attendre("NBLAIZES");
  r.attendre("1");
  r.attendre("LAIZE N\xB0");
  r.attendre("0");
  r.attendre("CONTOUR");
  attendreMemesElements(r.chemin(), *p.contour());
  r.attendre("DECOUPESINTERNES");
  r.attendre("NBDECOUPES");
  r.attendre("1");
  r.attendre("DECOUPE N\xB0");
  r.attendre("0");
  attendreMemesElements(r.chemin(), *p.decoupes_internes()->GET_element(0));
  r.attendre("TRACESINTERNES");
  r.attendre("NBTRACES");
  r.attendre("2");
  for (int k = 0; k < 2; ++k) {
    r.attendre("TRACE N\xB0");
    r.attendre(std::to_string(k));
    attendreMemesElements(r.chemin(), *p.traces_internes()->GET_element(k));
  }
  for (const char* t : {"", "", "PLACEMENT", "NBSUPPORT", "0"}) r.attendre(t);
  EXPECT_EQ(r.i, l.size());
  // The exact text of two values: 0.1 as a Single, and a negative one.
  EXPECT_NE(std::find(l.begin(), l.end(), "    1.00000001490116E-0001"), l.end());
  // The minus sign takes the fourth column, where a positive number has a blank, so the width
  // stays at 26.
  EXPECT_NE(std::find(l.begin(), l.end(), "   -1.50000000000000E+0000"), l.end());
}

TEST_F(qb_laizes_bezierFichiersTest, KovOfAnOutlineAloneHasTheLinesOfItsElements) {
  for (int n : {1, 3}) {
    std::vector<t_vect2> points;
    for (int k = 0; k <= n; ++k) points.push_back({static_cast<float>(k), static_cast<float>(k % 2)});
    t_ImageBase_canvas p = panneauPolylignes(points);
    p.EcrireKOV(chemin("n.kov"));
    const Lignes l = lignesCRLF(chemin("n.kov"));
    // Five blank lines, 2 for the strip count, 2 for the strip number, 3 to open the outline, 22
    // per element, 3 each for the empty cut and trace lists, 2 blanks and 3 for the placement: 45
    // lines for one element, 89 for three. The last 11 are the same for both.
    ASSERT_EQ(l.size(), static_cast<std::size_t>(5 + 2 + 2 + 3 + 22 * n + 3 + 3 + 2 + 3));
    EXPECT_EQ(Lignes(l.end() - 11, l.end()), (Lignes{"DECOUPESINTERNES", "NBDECOUPES", "0", "TRACESINTERNES",
                                                     "NBTRACES", "0", "", "", "PLACEMENT", "NBSUPPORT", "0"}));
  }
}

TEST_F(qb_laizes_bezierFichiersTest, IsoWritesNoFileAndSaysSo) {
  t_ImageBase_canvas p = panneauPolylignes({{0, 0}, {1, 0}});
  p.EcrireISO(chemin("p.iso"));
  EXPECT_FALSE(std::filesystem::exists(chemin("p.iso")));
  ASSERT_EQ(dialogues.calls().size(), 1u);
  EXPECT_EQ(dialogues.calls()[0].text, "prevenir le support, on ne doit pas passer par ici!!!!");
}

TEST_F(qb_laizes_bezierFichiersTest, HpglOfOneStraightElement) {
  t_ImageBase_canvas p = panneauPolylignes({{0, 0}, {0.1f, 0.25f}});
  t_config_export c;
  c.outilContour = 3;
  p.EcrirePLT(chemin("p.plt"), c, 1);
  // Coordinates are written in thousandths: 0.1 and 0.25 become 100 and 250. Pen 3 comes from
  // outilContour.
  EXPECT_EQ(lireOctets(chemin("p.plt")), "PU0,0;\r\nSP3;\r\nPU0,0;\r\nPD100,250;\r\n");
}

TEST_F(qb_laizes_bezierFichiersTest, HpglCrossesOnlyWhenAskedAndNeverOnTheOutline) {
  // The outline is a single point; a trace spans the frame (1 x 1).
  t_ImageBase_canvas p = panneauPolylignes({{0.5f, 0.5f}, {0.5f, 0.5f}}, {},
                                           {{{0, 0}, {1, 0}, {1, 1}}});
  p.traces_internes()->ajouter_element(marque({0.25f, 0.75f}));
  struct Cas {
    bool croix;
    float taille;
    Lignes marque;
  };
  // A cross of size 4 reaches 2 each way, or 2000 units: from x = 250 to 2250 and -1750. Size 0
  // takes 1 / 200 of the frame's side instead, 5 units. The pen stays down throughout, so it
  // returns to the centre before drawing the vertical stroke.
  const std::vector<Cas> cas = {
      {false, 4, {"PD250,750;"}},
      {true, 4, {"PD2250,750;", "PD-1750,750;", "PD250,750;", "PD250,2750;", "PD250,-1250;"}},
      {true, 0, {"PD255,750;", "PD245,750;", "PD250,750;", "PD250,755;", "PD250,745;"}},  // m / 200
  };
  for (const Cas& k : cas) {
    t_config_export c;
    c.outilContour = 1;
    c.outilTrace = 2;
    c.PointsDeMarquagesTransformesEnCroix = k.croix;
    c.TailleCroix = k.taille;
    p.EcrirePLT(chemin("x.plt"), c, 1);
    Lignes attendu = {"PU0,0;", "SP2;", "PU0,0;", "PD1000,0;", "PD1000,1000;", "PU250,750;", "SP2;", "PU250,750;"};
    attendu.insert(attendu.end(), k.marque.begin(), k.marque.end());
    // The outline comes after the traces and stays a single point in every row, with or without
    // crosses.
    attendu.insert(attendu.end(), {"PU500,500;", "SP1;", "PU500,500;", "PD500,500;"});
    EXPECT_EQ(lignesCRLF(chemin("x.plt")), attendu) << k.croix << " " << k.taille;
  }
}

TEST_F(qb_laizes_bezierFichiersTest, HpglSamplesCurvedElementsFromTheSecondPoint) {
  t_ImageBase_canvas p = panneauPolylignes({});
  p.contour()->ajoute(elementCourbe({0, 0}, {1, 0}));
  t_config_export c;
  p.EcrirePLT(chemin("c.plt"), c, 0);
  const Lignes l = lignesCRLF(chemin("c.plt"));
  ASSERT_GT(l.size(), 4u);
  EXPECT_EQ(l[0], "PU0,0;");
  EXPECT_NE(l[3], "PD0,0;");  // the first sample is the pen-up point
  EXPECT_EQ(l.back(), "PD1000,0;");
}

namespace {

// What ezdxf reads of the file (see tests/data/check_curve_dxf.py).
// ezdxf refuses the fixed OBJECTS section of the section writers (its root
// dictionary holds an XRECORD), so it reads a copy without that section.
Lignes lireAvecEzdxf(const std::filesystem::path& p_dxf, const std::filesystem::path& p_dossier) {
  std::string o = lireOctets(p_dxf.string());
  const std::size_t debut = o.find("  0\r\nSECTION\r\n  2\r\nOBJECTS\r\n");
  // The 8 covers ENDSEC and its CR LF, so the erased part ends exactly where the next section
  // begins.
  if (debut != std::string::npos) o.erase(debut, o.find("ENDSEC\r\n", debut) + 8 - debut);
  const std::filesystem::path copie = p_dossier / "sans_objets.dxf";
  // The temporary stream closes at the end of this statement, so the copy is fully written before
  // Python opens it.
  std::ofstream(copie, std::ios::binary) << o;
  return testsupport::lignesRapportPython(std::filesystem::path(SAIL_TEST_DATA_DIR) / "check_curve_dxf.py", copie,
                                          p_dossier / "rapport.txt");
}

// The report's entity lines of one space, without the space.
Lignes entites(const Lignes& p_rapport, const std::string& p_espace) {
  Lignes r;
  for (const std::string& l : p_rapport) {
    // The tab after the name keeps BLOCK:P7 from matching a longer name such as BLOCK:P70.
    if (l.rfind(p_espace + "\t", 0) == 0) r.push_back(l.substr(p_espace.size() + 1));
  }
  return r;
}

// A unit square outline, a point mark, traces on "Window", "window",
// "Yarn 2" and " marker ", a curved cut and a text.
t_ImageBase_canvas panneauDXF() {
  t_ImageBase_canvas p = panneauPolylignes({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, {},
                                           {{{0.1f, 0.1f}, {0.2f, 0.1f}}, {{0.1f, 0.2f}, {0.2f, 0.2f}},
                                            {{0.1f, 0.3f}, {0.2f, 0.3f}}});
  // Case counts: "Window" is drawn on layer 50, "window" on the plain trace layer 3.
  p.traces_internes()->GET_element(0)->SetLayerIdent("Window");
  p.traces_internes()->GET_element(1)->SetLayerIdent("window");
  p.traces_internes()->GET_element(2)->SetLayerIdent("Yarn 2");
  p.traces_internes()->GET_element(2)->SetCouleur({255, 0, 0});
  // The blanks round the name are ignored: the mark goes to the marker tool and is listed as
  // "marker".
  p.traces_internes()->ajouter_element(marque({0.5f, 0.5f}, " marker "));
  p.traces_internes()->ajouter_element(marque({0.25f, 0.75f}));
  auto cut = std::make_unique<t_bezier>();
  cut->ajoute(std::make_unique<t_element_bezier>(*elementCourbe({0.3f, 0.3f}, {0.7f, 0.3f})));
  // Replaces the handles of elementCourbe, which reach far beyond the unit square, with ones that
  // keep the cut inside it.
  cut->GET_element(0)->SetPoint(1, {0.4f, 0.5f});
  cut->GET_element(0)->SetPoint(2, {0.6f, 0.5f});
  p.decoupes_internes()->ajouter_element(std::move(cut));
  p.liste_ecriture().AjouterEcriture("N\xC2\xB0 7", {0.5f, 0.6f}, 0, 0.05f, 0.5f);
  p.Setidentificateur("P7");
  return p;
}

t_config_export configDXF() {
  t_config_export c;
  // Each tool has its own number, so the layer in the report tells which one was used.
  c.outilContour = 1;
  c.outilDecoupe = 2;
  c.outilTrace = 3;
  c.outilTrace2 = 50;
  c.outilMarker = 7;
  c.outilFibre1 = 20;
  c.UseSpecificToolForInternalDrawings = true;
  return c;
}

}  // namespace

TEST_F(qb_laizes_bezierFichiersTest, DxfLooseAndInOneBlockHoldTheSameEntities) {
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "/usr/bin/python3 is missing";
  const t_ImageBase_canvas p = panneauDXF();
  for (bool croix : {false, true}) {
    t_config_export c = configDXF();
    c.PointsDeMarquagesTransformesEnCroix = croix;
    c.TailleCroix = 0.1f;
    p.EcrireDXF(chemin("libre.dxf"), c, 1, nullptr, false);
    // The last argument puts the entities into a block named after the panel's identifier, P7, and
    // leaves a single INSERT in model space.
    p.EcrireDXF(chemin("bloc.dxf"), c, 1, nullptr, true);
    const Lignes libre = lireAvecEzdxf(chemin("libre.dxf"), dir);
    const Lignes bloc = lireAvecEzdxf(chemin("bloc.dxf"), dir);
    ASSERT_FALSE(libre.empty());
    if (libre[0] == "NOEZDXF") GTEST_SKIP() << "python3-ezdxf is missing";
    EXPECT_EQ(libre[0], "AUDIT\t0") << ::testing::PrintToString(libre);
    EXPECT_EQ(bloc[0], "AUDIT\t0") << ::testing::PrintToString(bloc);

    const Lignes dessin = entites(libre, "MODEL");
    EXPECT_EQ(entites(bloc, "BLOCK:P7"), dessin);
    EXPECT_EQ(entites(bloc, "MODEL"), Lignes{"INSERT\t0\t256\tP7\t0.000000\t0.000000\t0.000000"});
    EXPECT_TRUE(entites(libre, "BLOCK:P7").empty());

    Lignes attendu = {
        "POLYLINE\t1\t256\t1\t0.000000\t0.000000\t1.000000\t0.000000\t1.000000\t1.000000\t0.000000\t1.000000"
        "\t0.000000\t0.000000",
    };
    ASSERT_GE(dessin.size(), 6u);
    EXPECT_EQ(dessin[0], attendu[0]);
    // The 13 characters stop inside the colour field, so the sampled points are left unchecked.
    EXPECT_EQ(dessin[1].substr(0, 13), "POLYLINE\t2\t25");  // the curved cut, sampled
    EXPECT_EQ(dessin[2], "LINE\t50\t256\t0.100000\t0.100000\t0.200000\t0.100000");  // "Window"
    EXPECT_EQ(dessin[3], "LINE\t3\t256\t0.100000\t0.200000\t0.200000\t0.200000");   // "window"
    EXPECT_EQ(dessin[4], "LINE\t3\t1\t0.100000\t0.300000\t0.200000\t0.300000");     // yarn: own colour
    const Lignes reste(dessin.begin() + 5, dessin.end());
    // Size 0.1 reaches 0.05 each way, so the mark at (0.5, 0.5) becomes strokes from 0.45 to 0.55.
    // Named " marker ", it uses tool 7; the mark without a layer name uses trace tool 3.
    if (croix) {
      EXPECT_EQ(reste, (Lignes{"LINE\t7\t256\t0.450000\t0.500000\t0.550000\t0.500000",
                               "LINE\t7\t256\t0.500000\t0.450000\t0.500000\t0.550000",
                               "LINE\t3\t256\t0.200000\t0.750000\t0.300000\t0.750000",
                               "LINE\t3\t256\t0.250000\t0.700000\t0.250000\t0.800000",
                               "TEXT\t19\t256\tN\xC2\xB0 7\t0.500000\t0.600000\t0.050000\t0.000000"}));
    } else {
      EXPECT_EQ(reste, (Lignes{"POINT\t7\t256\t0.500000\t0.500000", "POINT\t3\t256\t0.250000\t0.750000",
                               "TEXT\t19\t256\tN\xC2\xB0 7\t0.500000\t0.600000\t0.050000\t0.000000"}));
    }
  }
}

TEST_F(qb_laizes_bezierFichiersTest, DxfFibreListNumbersYarnLayersAndGrowsWithEveryLayer) {
  const t_ImageBase_canvas p = panneauDXF();
  t_config_export c = configDXF();
  std::vector<std::string> fibres{"Yarn 1", "Yarn 2"};
  p.EcrireDXF(chemin("f.dxf"), c, 1, &fibres, false);
  // Names not yet in the list are appended once, at the end and trimmed. The two given keep their
  // places, and a yarn's index sets its layer: "Yarn 2" is at 1, hence 20 + 1 = 21.
  EXPECT_EQ(fibres, (std::vector<std::string>{"Yarn 1", "Yarn 2", "", "Window", "window", "marker"}));
  const Lignes l = lignesCRLF(chemin("f.dxf"));
  // The yarn trace lands on outilFibre1 + 1; with ChangeFibreIntoTrace on
  // the trace layer.
  std::string texte = lireOctets(chemin("f.dxf"));
  // Group code 8 holds an entity's layer name in DXF.
  EXPECT_NE(texte.find("  8\r\n21\r\n"), std::string::npos);
  c.ChangeFibreIntoTrace = true;
  p.EcrireDXF(chemin("g.dxf"), c, 1, &fibres, false);
  EXPECT_EQ(fibres.size(), 6u);
  texte = lireOctets(chemin("g.dxf"));
  EXPECT_EQ(texte.find("  8\r\n21\r\n"), std::string::npos);
}

TEST_F(qb_laizes_bezierFichiersTest, WritersNeedTheCurves) {
  t_ImageBase_canvas p;
  EXPECT_THROW(p.EcrireKOV(chemin("a.kov")), t_erreurFormeCourbe);
  EXPECT_THROW(p.EcrirePLT(chemin("a.plt"), t_config_export{}, 1), t_erreurFormeCourbe);
  EXPECT_THROW(p.EcrireDXF(chemin("a.dxf"), t_config_export{}, 1, nullptr, false), t_erreurFormeCourbe);
  // The exception comes before the file is created, so the failed KOV call leaves nothing behind.
  EXPECT_FALSE(std::filesystem::exists(chemin("a.kov")));
}
