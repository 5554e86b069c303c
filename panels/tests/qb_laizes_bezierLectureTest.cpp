#include "panels/curves/qb_laizes_bezier.h"

#include "geometry/text/TextTools.h"
#include "panels/tests/CourbesEssai.h"
#include "platform/system/Dialogs.h"
#include "platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace qb_laizes_bezier_lecture_test {

namespace {

std::string nombre(float v) {
  std::string t = formaterReelFixe(v, 3);
  if (t == "-0.000") t = "0.000";
  return t;
}

std::string cadre(const t_bezier& b) {
  const t_cadre c = b.Polygone().cadre();
  return nombre(c.minX) + " " + nombre(c.minY) + " " + nombre(c.MaxX) + " " + nombre(c.MaxY);
}

struct qb_laizes_bezierLectureTest : testsupport::WithTempFolder {
  ScriptedDialogs dialogues;
  ScopedDialogs installes{dialogues};
  std::string chemin(const char* nom) const { return (dir / nom).string(); }
};

// A 2 x 1 closed outline, a cut on "11" and a trace inside, and a text.
const char* const kDessin =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLWPOLYLINE\n8\n0\n70\n1\n10\n0\n20\n0\n10\n2\n20\n0\n10\n2\n20\n1\n10\n0\n20\n1\n"
    "0\nLINE\n8\n11\n10\n0.5\n20\n0.5\n11\n1.5\n21\n0.5\n"
    "0\nLWPOLYLINE\n8\n3\n10\n0.2\n20\n0.2\n42\n0.5\n10\n0.4\n20\n0.2\n"
    "0\nTEXT\n8\n19\n10\n1\n20\n0.8\n40\n0.1\n1\nAB\n"
    "0\nENDSEC\n0\nEOF\n";

}  // namespace

TEST_F(qb_laizes_bezierLectureTest, DxfReadStraightIntoCurves) {
  testsupport::writeAll(dir / "d.dxf", kDessin);
  for (const bool vectorise : {false, true}) {
    SCOPED_TRACE(vectorise);
    t_ImageBase_canvas p = panneauPolylignes({{5, 5}, {6, 5}}, {}, {{{5, 5}, {5, 6}}});
    p.liste_ecriture().AjouterEcriture("old", {0, 0}, 0, 0.1f, 1);
    ASSERT_TRUE(p.LireFicDXF(chemin("d.dxf"), vectorise, false));
    ASSERT_TRUE(p.aCourbes());
    EXPECT_EQ(cadre(*p.contour()), "0.000 0.000 2.000 1.000");
    EXPECT_EQ(p.contour()->Count(), 4);
    ASSERT_EQ(p.decoupes_internes()->Count(), 1);
    EXPECT_EQ(cadre(*p.decoupes_internes()->GET_element(0)), "0.500 0.500 1.500 0.500");
    if (vectorise) {
      EXPECT_EQ(p.liste_ecriture().Count(), 0);
      EXPECT_GT(p.traces_internes()->Count(), 1) << "the text's strokes join the arc";
    } else {
      ASSERT_EQ(p.traces_internes()->Count(), 1);
      EXPECT_FALSE(p.traces_internes()->GET_element(0)->GET_element(0)->Segment()) << "the bulge gives a curve";
      ASSERT_EQ(p.liste_ecriture().Count(), 1);
      EXPECT_EQ(p.liste_ecriture().GET_element(0).texte, "AB");
    }
  }
}

TEST_F(qb_laizes_bezierLectureTest, AnUnreadableDxfThrowsAndChangesNothing) {
  t_ImageBase_canvas p = panneauPolylignes({{5, 5}, {6, 5}});
  EXPECT_THROW((void)p.LireFicDXF(chemin("absent.dxf"), false, false), std::runtime_error);
  EXPECT_EQ(cadre(*p.contour()), "5.000 5.000 6.000 5.000");
}

// A text so tall that its strokes leave the numbers: the drawing is refused
// and the panel keeps its curves and texts.
TEST_F(qb_laizes_bezierLectureTest, ADrawingWhoseTextCannotBeDrawnChangesNothing) {
  std::string dessin = kDessin;
  const std::string hauteur = "40\n0.1\n";
  dessin.replace(dessin.find(hauteur), hauteur.size(), "40\n1.5e38\n");
  dessin.replace(dessin.find("1\nAB\n"), 5, "1\nABCDEFGHIJKLMNOP\n");
  t_ImageBase_canvas p = panneauPolylignes({{5, 5}, {6, 5}}, {}, {{{5, 5}, {5, 6}}});
  p.liste_ecriture().AjouterEcriture("old", {0, 0}, 0, 0.1f, 1);
  std::istringstream in(dessin);
  const t_resultatLectureLaize r = p.LireFluxDXF(in, true, false);
  EXPECT_FALSE(r);
  EXPECT_NE(r.description.find("cannot be drawn"), std::string::npos) << r.description;
  EXPECT_EQ(cadre(*p.contour()), "5.000 5.000 6.000 5.000");
  EXPECT_EQ(p.traces_internes()->Count(), 1);
  ASSERT_EQ(p.liste_ecriture().Count(), 1);
  EXPECT_EQ(p.liste_ecriture().GET_element(0).texte, "old");
}

// Whatever else stops the drawing being taken, the panel keeps its curves
// and texts and the failure passes on: here the message that an empty
// drawing shows cannot be shown.
TEST_F(qb_laizes_bezierLectureTest, ADrawingThatFailsOtherwiseChangesNothing) {
  dialogues.whileAsking = [](const ScriptedDialogs::Call&) { throw std::runtime_error("no dialog"); };
  t_ImageBase_canvas p = panneauPolylignes({{5, 5}, {6, 5}}, {}, {{{5, 5}, {5, 6}}});
  p.liste_ecriture().AjouterEcriture("old", {0, 0}, 0, 0.1f, 1);
  std::istringstream in("0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
  EXPECT_THROW((void)p.LireFluxDXF(in, false, false), std::runtime_error);
  EXPECT_EQ(cadre(*p.contour()), "5.000 5.000 6.000 5.000");
  EXPECT_EQ(p.traces_internes()->Count(), 1);
  ASSERT_EQ(p.liste_ecriture().Count(), 1);
  EXPECT_EQ(p.liste_ecriture().GET_element(0).texte, "old");
}

// The flat panel's readers leave curves and no typed points; a read that
// fails leaves the panel as it was.
TEST_F(qb_laizes_bezierLectureTest, FlatReadersGiveCurves) {
  testsupport::writeAll(dir / "p.3dp", "0 0 0\n2 0 0\n2 0 1\n0 0 1\n");
  t_ImageBase_canvas p = panneauPolylignes({{5, 5}, {6, 5}});
  ASSERT_TRUE(p.LireFic3DP(chemin("p.3dp")));
  ASSERT_TRUE(p.aCourbes());
  EXPECT_EQ(p.Count(), 0);
  EXPECT_EQ(cadre(*p.contour()), "0.000 0.000 2.000 1.000");

  std::istringstream dorvan("PANEL\nPOSITION (X=0,Y=0) 0\nNB OF OUTLINE = 1\n1 LINE N=2 (X=0,Y=0)\n");
  float a = 0;
  float x = 0;
  float y = 0;
  EXPECT_FALSE(p.LireLaizeDorvan(dorvan, 1, a, x, y));
  EXPECT_EQ(cadre(*p.contour()), "0.000 0.000 2.000 1.000");
  EXPECT_EQ(p.Count(), 0);
}

// A panel record of an NTV file gives curves; the file's end record the
// default shape.
TEST_F(qb_laizes_bezierLectureTest, NtvEndRecordGivesTheDefaultShape) {
  std::istringstream in("1A 1 A (0,0) 0\n1A L 0 P 0 0 0\nA  (0,0) (40,0)\n0\n0\n");
  t_ImageBase_canvas p;
  bool fin = false;
  ASSERT_TRUE(p.lire_Laizes_ntv(in, 0, false, fin, false));
  ASSERT_FALSE(fin);
  ASSERT_TRUE(p.aCourbes());
  EXPECT_EQ(cadre(*p.contour()), "0.000 0.000 1.016 0.000");
  ASSERT_TRUE(p.lire_Laizes_ntv(in, 0, false, fin, false));
  ASSERT_TRUE(fin);
  t_ImageBase_canvas defaut;
  defaut.initialise();
  EXPECT_EQ(cadre(*p.contour()), cadre(*defaut.contour()));
}

// The binary writers work from a typed-point image of the curves and drop
// it again; the file reads back into the same outline.
TEST_F(qb_laizes_bezierLectureTest, LectraWritersFromCurves) {
  t_ImageBase_canvas p =
      panneauPolylignes({{0, 0}, {2, 0}, {2, 1}, {0, 1}, {0, 0}}, {}, {{{0.5f, 0.5f}, {1.5f, 0.5f}}});
  const t_config_export config;
  p.EcrireLectraFLI(chemin("p.fli"), config, 0);
  p.EcrireLectraFOR(chemin("p.for"), config, 0);
  EXPECT_EQ(p.Count(), 0);
  ASSERT_TRUE(p.aCourbes());
  for (const char* ext : {".FLI", ".FOR"}) {
    SCOPED_TRACE(ext);
    t_ImageBase_canvas q;
    ASSERT_TRUE(q.LireLectra(chemin(ext == std::string(".FLI") ? "p.fli" : "p.for"), ext));
    ASSERT_TRUE(q.aCourbes());
    const t_cadre c = q.contour()->Polygone().cadre();
    EXPECT_NEAR(c.largeur, 2, 1e-3);
    EXPECT_NEAR(c.hauteur, 1, 1e-3);
    EXPECT_EQ(q.traces_internes()->Count(), 1);
  }
  // A write that fails drops the image too.
  EXPECT_THROW(p.EcrireLectraFLI((dir / "absent" / "p.fli").string(), config, 0), std::runtime_error);
  EXPECT_EQ(p.Count(), 0);
}

// A trace drawn back over itself and through its start vertex, as one
// polyline: read as one path, and written and read back as the same path
// (split where it came back to its start, it read as two, then as more).
TEST_F(qb_laizes_bezierLectureTest, APolylineThroughItsStartVertexIsOnePath) {
  const std::string dessin =
      "0\nSECTION\n2\nENTITIES\n"
      "0\nLWPOLYLINE\n8\n0\n70\n1\n10\n0\n20\n0\n10\n2\n20\n0\n10\n2\n20\n1\n10\n0\n20\n1\n"
      "0\nLWPOLYLINE\n8\n3\n10\n0.5\n20\n0.5\n10\n1\n20\n0.5\n10\n1.5\n20\n0.5\n10\n1\n20\n0.5\n"
      "10\n0.5\n20\n0.5\n10\n0.5\n20\n0.8\n10\n0.5\n20\n0.5\n"
      "0\nENDSEC\n0\nEOF\n";
  const auto unChemin = [](const t_ImageBase_canvas& q) {
    ASSERT_EQ(q.traces_internes()->Count(), 1);
    EXPECT_EQ(q.traces_internes()->GET_element(0)->Count(), 6);
    EXPECT_EQ(cadre(*q.traces_internes()->GET_element(0)), "0.500 0.500 1.500 0.800");
  };
  t_ImageBase_canvas lu;
  std::istringstream in(dessin);
  ASSERT_TRUE(lu.LireFluxDXF(in, false, false));
  unChemin(lu);
  lu.EcrireDXF(chemin("une.dxf"), t_config_export{}, 0, nullptr, false);
  t_ImageBase_canvas relu;
  ASSERT_TRUE(relu.LireFicDXF(chemin("une.dxf"), false, false));
  unChemin(relu);
  relu.EcrireDXF(chemin("deux.dxf"), t_config_export{}, 0, nullptr, false);
  t_ImageBase_canvas reluDeux;
  ASSERT_TRUE(reluDeux.LireFicDXF(chemin("deux.dxf"), false, false));
  unChemin(reluDeux);
}

}  // namespace qb_laizes_bezier_lecture_test
