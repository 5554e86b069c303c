// The IGES files of the element writers, read by Open CASCADE's IGES reader:
// its model (global section and entities as the file states them) and the
// shapes it makes of them.
#include "scene/exchange/UnitIGES.h"
#include "scene/elements/kv_Elements_3D.h"

#include "geometry/matrices/Transform44.h"
#include "platform/tests/TestSupport.h"
#include "scene/tests/IgesTestSupport.h"

#include <BRep_Tool.hxx>
#include <Geom_BSplineCurve.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESData_GlobalSection.hxx>
#include <IGESData_IGESModel.hxx>
#include <IGESGeom_BSplineCurve.hxx>
#include <Interface_CheckIterator.hxx>
#include <TColStd_HSequenceOfTransient.hxx>
#include <Interface_Static.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Shape.hxx>
#include <XSControl_WorkSession.hxx>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using essai::courbes;

// Fixture that takes curves through a real file in the temporary folder. lire() has to run before
// courbesLues(), which dereferences the model that lire() fills in.
class LectureIGES : public testsupport::WithTempFolder {
 protected:
  // Writes the curves and reads the file; the reader is ready for checks.
  void lire(const t_liste_polygone_3d& p_courbes, const std::string& p_nom) {
    std::ostringstream texte;
    EcrireFichierIGES(texte, p_courbes, p_nom);
    const auto fichier = dir / "courbes.igs";
    testsupport::writeAll(fichier, texte.str());
    // Degree-1 curves as they are, not split into smoother pieces.
    Interface_Static::SetIVal("read.iges.bspline.continuity", 0);
    // This loads the entities only; shapes are made later, by TransferRoots().
    ASSERT_EQ(lecteur.ReadFile(fichier.c_str()), IFSelect_RetDone);
    modele = lecteur.IGESModel();
    ASSERT_FALSE(modele.IsNull());
    // Nothing fails and nothing draws a warning, the global section
    // included (its 26 parameters, "M" beside the metre flag).
    const Interface_CheckIterator controles = lecteur.WS()->ModelCheckList();
    // The first flag limits the list to failures, and the second leaves the model itself out,
    // which is why the global section is checked separately below.
    EXPECT_EQ(controles.Checkeds(Standard_True, Standard_False)->Length(), 0);
    EXPECT_EQ(controles.Checkeds(Standard_False, Standard_False)->Length(), 0);
    EXPECT_TRUE(modele->GlobalCheck()->HasFailed() == Standard_False);
    EXPECT_FALSE(modele->GlobalCheck()->HasWarnings());
  }

  // The curve entities of the model, in file order.
  std::vector<Handle(IGESGeom_BSplineCurve)> courbesLues() const {
    std::vector<Handle(IGESGeom_BSplineCurve)> c;
    // Model entities are numbered from 1. DownCast gives a null handle for another type, which is
    // reported as a failure and left out of the result.
    for (Standard_Integer i = 1; i <= modele->NbEntities(); ++i) {
      Handle(IGESGeom_BSplineCurve) b = Handle(IGESGeom_BSplineCurve)::DownCast(modele->Entity(i));
      EXPECT_FALSE(b.IsNull()) << "entity " << i << " is not a B-spline curve";
      if (!b.IsNull()) c.push_back(b);
    }
    return c;
  }

  IGESControl_Reader lecteur;
  Handle(IGESData_IGESModel) modele;
};

TEST_F(LectureIGES, ThreePointsGiveADegreeOneCurveThroughThem) {
  lire(courbes({{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}}), "mast");
  const IGESData_GlobalSection& g = modele->GlobalSection();
  EXPECT_EQ(g.UnitFlag(), 6);
  EXPECT_STREQ(g.UnitName()->ToCString(), "M");
  EXPECT_DOUBLE_EQ(g.UnitValue(), 1000.0);  // a metre in the reader's millimetres
  // The writer puts a backslash before the name it is given.
  EXPECT_STREQ(g.FileName()->ToCString(), "\\mast");

  const auto c = courbesLues();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0]->Degree(), 1);
  ASSERT_EQ(c[0]->NbPoles(), 3);
  // Three poles of degree 1 need 3 + 1 + 1 = 5 knots. The doubled end knots make the curve start
  // and end on its outer poles, and 0.5 is where it passes the middle point.
  const double knots[] = {0, 0, 0.5, 1, 1};
  // The IGES entity counts its knots from minus the degree, so i - 1 runs from -1 to 3, while its
  // poles and weights count from 0.
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(c[0]->Knot(i - 1), knots[i]) << i;
  const gp_Pnt poles[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(c[0]->Pole(i).IsEqual(poles[i], 1e-9)) << i;
    EXPECT_DOUBLE_EQ(c[0]->Weight(i), 1.0);
  }
}

TEST_F(LectureIGES, ShapesComeInMetresScaledToTheReadersMillimetres) {
  lire(courbes({{{0, 0, 0}, {1, 2, 3}}, {{0, 0, 0}, {1, 0, 0}, {2, 0.5f, 0}, {3, 1, -1}}}), "x");
  ASSERT_EQ(courbesLues().size(), 2u);
  // Each curve is a root of its own, so two curves give two transfers; OneShape() then gathers the
  // results into one shape for the edge walk.
  ASSERT_EQ(lecteur.TransferRoots(), 2);
  const TopoDS_Shape forme = lecteur.OneShape();
  std::vector<std::vector<gp_Pnt>> lus;
  for (TopExp_Explorer ex(forme, TopAbs_EDGE); ex.More(); ex.Next()) {
    Standard_Real debut = 0;
    Standard_Real fin = 0;
    Handle(Geom_Curve) courbe = BRep_Tool::Curve(TopoDS::Edge(ex.Current()), debut, fin);
    Handle(Geom_BSplineCurve) b = Handle(Geom_BSplineCurve)::DownCast(courbe);
    // A null handle here would mean the edge carries another kind of curve, whose poles could not
    // be compared.
    ASSERT_FALSE(b.IsNull());
    EXPECT_EQ(b->Degree(), 1);
    std::vector<gp_Pnt> poles;
    // Geom curves count their poles from 1, unlike the IGES entity, which starts at 0.
    for (int i = 1; i <= b->NbPoles(); ++i) poles.push_back(b->Pole(i));
    lus.push_back(poles);
  }
  // The reader works in millimetres: a metre file comes out times 1000.
  const std::vector<std::vector<gp_Pnt>> attendus = {
      {{0, 0, 0}, {1000, 2000, 3000}}, {{0, 0, 0}, {1000, 0, 0}, {2000, 500, 0}, {3000, 1000, -1000}}};
  // The sizes are asserted first because the loops index both lists together.
  ASSERT_EQ(lus.size(), attendus.size());
  for (std::size_t k = 0; k < lus.size(); ++k) {
    ASSERT_EQ(lus[k].size(), attendus[k].size()) << k;
    for (std::size_t i = 0; i < lus[k].size(); ++i) EXPECT_TRUE(lus[k][i].IsEqual(attendus[k][i], 1e-6)) << k << i;
  }
}

TEST_F(LectureIGES, LongNameContinuedOnTheNextRecordsReadsWhole) {
  // The name is 156 characters once each accented letter is one byte, 157 with the backslash. A
  // record holds 72 columns of data, so it spreads over at least three.
  const std::string nom = "Grand-voile " + std::string(140, 'x') + " \xC3\xA9t\xC3\xA9";  // UTF-8 "été"
  lire(courbes({{{0, 0, 0}, {1, 0, 0}}}), nom);
  EXPECT_EQ(std::string(modele->GlobalSection().FileName()->ToCString()),
            "\\Grand-voile " + std::string(140, 'x') + " \xE9t\xE9");  // Windows-1252 bytes
  // The unit name comes after the file name in the global section. Strings there are preceded by
  // their length, so a count taken on the UTF-8 bytes would shift the fields that follow and this
  // one would not read as "M".
  EXPECT_STREQ(modele->GlobalSection().UnitName()->ToCString(), "M");
  EXPECT_EQ(courbesLues().size(), 1u);
}

// Nothing to write (an empty display group): still a model the reader
// checks clean, without a curve.
TEST_F(LectureIGES, EmptyGroupGivesAValidFileWithoutCurves) {
  t_elt3d_complexe groupe;
  std::ostringstream texte;
  t_liste_polygone_3d liste;
  groupe.EcrireIGS3D(texte, true, liste, "vide");
  // 126 is the IGES entity type of a B-spline curve, and its parameter data begins with that
  // number.
  EXPECT_EQ(texte.str().find("126,"), std::string::npos);
  lire(t_liste_polygone_3d{}, "vide");
  // courbesLues() is not used here because it reports a failure for an entity that is not a curve.
  for (Standard_Integer i = 1; i <= modele->NbEntities(); ++i) {
    EXPECT_TRUE(Handle(IGESGeom_BSplineCurve)::DownCast(modele->Entity(i)).IsNull());
  }
}

TEST_F(LectureIGES, WholeSceneThroughTheMeshWriter) {
  auto scene = std::make_unique<t_elt3d_complexe>();
  auto m = std::make_unique<t_3dFilaire>();
  for (const t_vect3& p : {t_vect3{0, 0, 0}, t_vect3{0.5f, 0, 0}, t_vect3{0.5f, 0.25f, 2}}) m->Allouer_Noeud(p);
  m->Allouer_maille({0, 1, 2});
  // The mesh keeps its nodes in its own axes; the writer has to apply this position for the file
  // to hold scene coordinates.
  m->set_position(matriceTranslation({0, 0, 10}));
  scene->ajouter_element(std::move(m));
  std::ostringstream texte;
  t_liste_polygone_3d liste;
  scene->EcrireIGS3D(texte, true, liste, "scene");
  const auto fichier = dir / "scene.igs";
  testsupport::writeAll(fichier, texte.str());
  // This test reads a file made by the scene rather than from a list of curves, so it repeats the
  // reader setting and the loading that lire() does.
  Interface_Static::SetIVal("read.iges.bspline.continuity", 0);
  ASSERT_EQ(lecteur.ReadFile(fichier.c_str()), IFSelect_RetDone);
  modele = lecteur.IGESModel();
  const auto c = courbesLues();
  ASSERT_EQ(c.size(), 1u);
  ASSERT_EQ(c[0]->NbPoles(), 3);
  // Pole 2 is the third node, (0.5, 0.25, 2), raised by the translation of 10 to z = 12. The
  // entity keeps the file's metres; the factor of 1000 appears only in transferred shapes.
  EXPECT_TRUE(c[0]->Pole(2).IsEqual(gp_Pnt(0.5, 0.25, 12), 1e-6));
}

}  // namespace
