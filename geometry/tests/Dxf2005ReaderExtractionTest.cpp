/*
 * Reads drawings from fixture files, from text built in the tests and from files the model wrote
 * itself, then checks the geometry extracted from them. Reading fills blocks, inserts and
 * entities; extraction places the block of each insert, goes on to the drawing's own entities, and
 * appends points, colours and faces to lists that are matched by index. The round trip compares
 * the entities as well as what both documents extract. The last test covers the size limit, which
 * must stop an extraction before it appends anything.
 */
#include "geometry/dxf/qb_dxf2005.h"

#include "platform/tests/TestSupport.h"

#include "geometry/tests/Dxf2005TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

namespace {

using dxftest::attendrePoint;

// Points come back through six-decimal text and a float frame.
constexpr float kTol = 1e-4f;

// Folder of the fixture files, without a closing slash: the callers add it.
const std::string kData = SAIL_TEST_DATA_DIR;

constexpr t_coulRGB kRouge{255, 0, 0};
constexpr t_coulRGB kVert{0, 255, 0};
constexpr t_coulRGB kBleu{0, 0, 255};
constexpr t_coulRGB kJaune{255, 255, 0};
constexpr t_coulRGB kCyan{0, 255, 255};
constexpr t_coulRGB kMagenta{255, 0, 255};

// The count is asserted first so that the loop cannot index past the shorter list. A failed ASSERT
// leaves just this helper, and the calling test carries on.
void attendrePoints(const t_liste_vect3& points, const std::vector<t_vect3>& attendus) {
  ASSERT_EQ(points.Count(), static_cast<int>(attendus.size()));
  for (std::size_t k = 0; k < attendus.size(); ++k) attendrePoint(points[static_cast<int>(k)], attendus[k], kTol);
}

void attendrePoints2d(const t_polygone_2d& points, const std::vector<t_vect2>& attendus) {
  ASSERT_EQ(points.Count(), static_cast<int>(attendus.size()));
  for (std::size_t k = 0; k < attendus.size(); ++k) {
    EXPECT_NEAR(points[static_cast<int>(k)].x, attendus[k].x, 1e-4f);
    EXPECT_NEAR(points[static_cast<int>(k)].y, attendus[k].y, 1e-4f);
  }
}

// Uses EXPECT because ASSERT needs a function returning void. After a failed read the test
// therefore goes on with whatever the document holds.
t_fichierDxf2005& lireFixture(t_fichierDxf2005& doc, const std::string& nom) {
  const auto r = doc.LireDXFFromFile(kData + "/" + nom);
  EXPECT_TRUE(r) << r.description;
  return doc;
}

// Runs the joined extraction on construction and keeps its output. couleurs and maillages run
// parallel to polylylignes, and couleursFaces runs parallel to faces.
struct Extraction3d {
  t_liste_polygone_3d polylignes;
  t_liste_CoulRGB couleurs;
  t_liste_facette faces;
  t_liste_CoulRGB couleursFaces;
  // True for a polyline that carries the corners of faces, false for one that is just drawn.
  t_liste_Boolean maillages;

  explicit Extraction3d(const t_fichierDxf2005& doc) {
    doc.ExtraireListePolyLines3DEtListeFacettes(polylignes, couleurs, faces, couleursFaces, &maillages);
  }
};

// ---------------------------------------------------------------------------

// The block "Panneau" (base point (1, 0, 0): a line and a mesh of two
// faces) placed by two inserts, an insert of a missing block, and a point
// of the drawing itself.
TEST(Dxf2005ReaderExtraction, InsertsPlaceTheirBlockEachTime) {
  t_fichierDxf2005 doc;
  lireFixture(doc, "dxf_blocs.dxf");
  const Extraction3d x(doc);

  // Two inserts of a block with two entities make four polylines and the drawing's point makes the
  // fifth. The insert of the missing block adds none.
  ASSERT_EQ(x.polylignes.Count(), 5);
  // Scaled by 2 about the base point, turned a quarter turn, base point at
  // the insertion point (10, 0, 0).
  attendrePoints(x.polylignes.GET_element(0), {{10, 0, 0}, {10, 2, 0}});
  // The third corner lies (1, 1, 0) from the base point: scaled by 2 it is (2, 2, 0), turned a
  // quarter turn (-2, 2, 0), and from (10, 0, 0) that gives (8, 2, 0).
  attendrePoints(x.polylignes.GET_element(1), {{10, 0, 0}, {10, 2, 0}, {8, 2, 0}, {8, 0, 0}});
  // Base point at (0, 10, 0), nothing else.
  attendrePoints(x.polylignes.GET_element(2), {{0, 10, 0}, {1, 10, 0}});
  attendrePoints(x.polylignes.GET_element(3), {{0, 10, 0}, {1, 10, 0}, {1, 11, 0}, {0, 11, 0}});
  // The drawing's own point, unplaced.
  attendrePoints(x.polylignes.GET_element(4), {{7, 8, 9}});

  EXPECT_EQ(x.couleurs.Count(), 5);
  EXPECT_EQ(x.couleurs[0], kRouge);
  EXPECT_EQ(x.couleurs[1], kVert);
  EXPECT_EQ(x.couleurs[4], kBleu);
  EXPECT_EQ(std::vector<bool>(x.maillages.begin(), x.maillages.end()),
            (std::vector<bool>{false, true, false, true, false}));

  // Faces index the points of all polylines extracted before theirs.
  ASSERT_EQ(x.faces.Count(), 4);
  // The line before the mesh has two points, so corner 0 of the mesh becomes 2. The -1 marks a
  // triangle's absent fourth corner and must not be shifted.
  EXPECT_EQ(x.faces[0], (t_facette{2, 3, 4, -1}));
  EXPECT_EQ(x.faces[1], (t_facette{2, 4, 5, -1}));
  // Before the second mesh stand 2 + 4 + 2 = 8 points.
  EXPECT_EQ(x.faces[2], (t_facette{8, 9, 10, -1}));
  EXPECT_EQ(x.faces[3], (t_facette{8, 10, 11, -1}));
  ASSERT_EQ(x.couleursFaces.Count(), 4);
  // A face takes the colour of the mesh it belongs to.
  EXPECT_EQ(x.couleursFaces[3], kVert);

  // The separate form: one face list per polyline, own indexes.
  t_liste_polygone_3d polylignes;
  t_liste_CoulRGB couleurs;
  t_liste_liste_facette listes;
  doc.ExtraireListePolyLines3DEtListeFacettesSepare(polylignes, couleurs, listes);
  ASSERT_EQ(polylignes.Count(), 5);
  ASSERT_EQ(listes.Count(), 5);
  const int nombres[] = {0, 2, 0, 2, 0};
  // Polylines without faces get an empty list, which keeps listes and polylignes matched by index.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(listes.GET_element(i).Count(), nombres[i]) << i;
  // The same face reads (8, 10, 11, -1) in the joined form; here its indexes start at its own
  // polyline.
  EXPECT_EQ(listes.GET_element(3)[1], (t_facette{0, 2, 3, -1}));
  attendrePoints(polylignes.GET_element(3), {{0, 10, 0}, {1, 10, 0}, {1, 11, 0}, {0, 11, 0}});

  // In 2D the point gives nothing.
  t_liste_polygone_2d plan;
  doc.ExtraireListePolyLines2D(plan);
  ASSERT_EQ(plan.Count(), 4);
  attendrePoints2d(plan.GET_element(0), {{10, 0}, {10, 2}});
  attendrePoints2d(plan.GET_element(3), {{0, 10}, {1, 10}, {1, 11}, {0, 11}});

  // The document is not changed by extracting.
  EXPECT_EQ(doc.listeBloc().GET_element(2).bloc()->GET_element(1).liste_facette()->Count(), 2);
}

TEST(Dxf2005ReaderExtraction, DrawingEntitiesAreUnplacedAndEveryPolylineCountsForFaces) {
  t_fichierDxf2005 doc;
  lireFixture(doc, "dxf_entites.dxf");
  const Extraction3d x(doc);

  // Lines, circle, arc, point, two LWPOLYLINEs, the 3DFACE and the
  // POLYLINE; the text gives nothing.
  ASSERT_EQ(x.polylignes.Count(), 9);
  const t_polygone_3d& cercle = x.polylignes.GET_element(2);
  ASSERT_EQ(cercle.Count(), 361);
  // The circle has centre (-1, 2, -3) and radius 2. Testing the distance of each point avoids
  // depending on where the sampling starts.
  for (const t_vect3& p : cercle) {
    EXPECT_NEAR(std::hypot(p.x + 1.0f, p.y - 2.0f), 2.0f, 1e-4f);
    EXPECT_NEAR(p.z, -3.0f, 1e-5f);
  }
  EXPECT_EQ(x.couleurs[2], kJaune);

  // Sums the points of the seven polylines ahead of the 3DFACE. Lines, curves and the single point
  // count as well, although they have no faces, because the face indexes run over all the points.
  int avant = 0;
  for (int i = 0; i < 7; ++i) avant += x.polylignes.GET_element(i).Count();
  ASSERT_EQ(x.faces.Count(), 1);
  EXPECT_EQ(x.faces[0], (t_facette{avant, avant + 1, avant + 2, avant + 3}));
  EXPECT_EQ(x.couleursFaces[0], kCyan);
  // The 3DFACE is the one mesh here. The POLYLINE after it is an ordinary line and stays
  // unflagged.
  EXPECT_EQ(std::count(x.maillages.begin(), x.maillages.end(), true), 1);
  EXPECT_TRUE(x.maillages[7]);
  attendrePoints(x.polylignes.GET_element(7), {{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}});

  t_liste_polygone_2d plan;
  doc.ExtraireListePolyLines2D(plan);
  EXPECT_EQ(plan.Count(), 8);  // the point drops out
}

// A file of another program with object coordinates, elevations, bulges
// and a mirrored, turned insert extracts the world points that program
// draws (noted from ezdxf's own paths).
TEST(Dxf2005ReaderExtraction, ObjectCoordinatesOfAnotherProgramsFile) {
  t_fichierDxf2005 doc;
  lireFixture(doc, "ezdxf_ocs.dxf");
  const Extraction3d x(doc);
  ASSERT_EQ(x.polylignes.Count(), 4);
  // Compares just the two ends, since the number of points between them depends on how finely
  // curves are cut.
  const auto bouts = [&](int i, t_vect3 debut, t_vect3 fin) {
    SCOPED_TRACE(i);
    const t_polygone_3d& p = x.polylignes.GET_element(i);
    ASSERT_GE(p.Count(), 2);
    attendrePoint(p[0], debut, kTol);
    attendrePoint(p[p.Count() - 1], fin, kTol);
  };
  // The insert's line: base point at (10, 5, 1), scaled (2, -1, 1), turned 30 degrees.
  bouts(0, {10, 5, 1}, {13.9641f, 6.1340f, 2});
  // The 2D POLYLINE at elevation 5 about (0, 0, -1), a bulge on its first vertex.
  bouts(1, {-1, 2, -5}, {-5, 1, -5});
  // The ends alone would also match a straight segment, so the curved part is checked through the
  // number of points.
  EXPECT_GT(x.polylignes.GET_element(1).Count(), 3);
  // The closed LWPOLYLINE at elevation 2 about (0, 0.6, 0.8).
  bouts(2, {0, 1.2f, 1.6f}, {0, 1.2f, 1.6f});
  // The ARC from 20 to 250 degrees about (1, 1, 1) / sqrt(3).
  bouts(3, {-1.39974f, 2.67233f, 3.92356f}, {1.45939f, 1.90623f, 1.83053f});
  const t_polygone_3d& arc = x.polylignes.GET_element(3);
  // The arc running the other way round has the same two ends; the middle point, at 135 degrees,
  // tells them apart.
  attendrePoint(arc[arc.Count() / 2], {0.6311f, 0.0453f, 4.5197f}, 1e-3f);
}

TEST(Dxf2005ReaderExtraction, ArcWithoutRadiusDrawsNothing) {
  t_fichierDxf2005 doc;
  std::istringstream in(
      "0\nSECTION\n2\nENTITIES\n0\nARC\n40\n0\n51\n90\n0\nLINE\n11\n1\n0\nENDSEC\n0\nEOF\n");
  // The arc has an explicit radius of 0 and no centre, and the line gives only its end x. Omitted
  // coordinates count as 0, so the line runs from the origin to (1, 0, 0).
  ASSERT_TRUE(doc.LireDXFFromStream(&in));
  const Extraction3d x(doc);
  ASSERT_EQ(x.polylignes.Count(), 1);
  // The skipped arc must not leave a colour behind, or the colours after it would belong to the
  // wrong polylines.
  EXPECT_EQ(x.couleurs.Count(), 1);
  t_liste_polygone_2d plan;
  doc.ExtraireListePolyLines2D(plan);
  EXPECT_EQ(plan.Count(), 1);

  // Nor does it as an entity of its own: its range is its centre.
  const t_elementDxf2005& arc = doc.listeBloc().GET_element(0).bloc()->GET_element(0);
  // The default block's own holder serves as the placement here, in the role an insert has
  // elsewhere.
  EXPECT_EQ(arc.CreatePolyline2dFromElement(doc.listeBloc().GET_element(0)), nullptr);
  t_vect3 mn, mx;
  // The range still succeeds, unlike that of a text: it shrinks to the centre, which is the origin
  // here.
  EXPECT_TRUE(arc.GetRange(mn, mx));
  attendrePoint(mn, {0, 0, 0});
  attendrePoint(mx, {0, 0, 0});
  EXPECT_TRUE(doc.GetRange(mn, mx));
  attendrePoint(mx, {1, 0, 0});
}

// ---- Written by the writer, read back

std::unique_ptr<t_elementDxf2005> element(t_fonction2005 kind, const std::string& layer, const t_coulRGB& couleur,
                                          std::initializer_list<t_vect3> points) {
  auto e = std::make_unique<t_elementDxf2005>();
  e->Setfonction(kind);
  e->Setlayer(layer);
  e->SetColor(couleur);
  // An initializer_list has no index operator, hence the pointer to its first element.
  const t_vect3* p = points.begin();
  const std::size_t n = points.size();
  if (kind == t_fonction2005::F_POLYLINE2005) {
    auto liste = std::make_unique<t_liste_vect3>();
    for (const t_vect3& v : points) liste->ajouter(v);
    e->SetlistePoint(std::move(liste));
    return e;
  }
  if (n > 0) e->Setpt1(p[0]);
  if (n > 1) e->Setpt2(p[1]);
  if (n > 2) e->Setpt3(p[2]);
  if (n > 3) e->Setpt4(p[3]);
  return e;
}

// Four points with a triangle and a quadrilateral, so both face forms pass through the file. The
// quadrilateral ends with index 1, which must come back as a real corner and not as the -1 of a
// triangle.
std::unique_ptr<t_elementDxf2005> maillage(const t_coulRGB& couleur) {
  auto e = element(t_fonction2005::F_POLYLINE2005, "M", couleur, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 2}});
  auto faces = std::make_unique<t_liste_facette>();
  faces->ajouter({0, 1, 2, -1});
  faces->ajouter({0, 2, 3, 1});
  e->Setliste_facette(std::move(faces));
  return e;
}

// Fills the default block with lines, curves, text and a mesh, then adds a named block and a
// turned, scaled insert of it, so that one round trip covers entities, block definition and
// placement.
void remplir(t_fichierDxf2005& doc) {
  t_blocDxf2005& defaut = *doc.listeBloc().GET_element(0).bloc();
  using F = t_fonction2005;
  defaut.ajouter(element(F::F_LINE2005, "L1", kRouge, {{1, 2, 3}, {4, 5, 6}}));
  defaut.ajouter(element(F::F_POINT2005, "0", kBleu, {{7, 8, 9}}));
  auto texte = element(F::F_TEXT2005, "TXT", kVert, {{1, 1, 0}});
  // The literal is split because a hex escape takes every hex digit that follows: the b of "bord"
  // would otherwise become part of \xA2.
  texte->SetText("\xC3\x89tai b\xC3\xA2" "bord");
  texte->SetTextHeight(2.5f);
  texte->SetTextRot(45.0f);
  defaut.ajouter(std::move(texte));
  defaut.ajouter(element(F::F_POLYLINE2005, "0", kJaune, {{0, 0, 0}, {1, 0, 0.5f}, {1, 1, -0.25f}}));
  defaut.ajouter(maillage(kCyan));
  // Centre, a point on the circle given twice, and the normal; the radius is 2.
  defaut.ajouter(element(F::F_CIRCLE2005, "C", kMagenta, {{1, 2, 3}, {3, 2, 3}, {3, 2, 3}, {0, 0, 1}}));
  // About (0, 0, -1) the object x axis is world -x.
  defaut.ajouter(element(F::F_CIRCLE2005, "C", kMagenta, {{1, 2, 3}, {-1, 2, 3}, {-1, 2, 3}, {0, 0, -1}}));
  defaut.ajouter(element(F::F_ARC2005, "C", kRouge, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));

  auto bloc = std::make_unique<t_blocDxf2005>();
  bloc->Setidentificateur("Coque");
  bloc->Setlayer("COQUE");
  bloc->SetbasePoint({1, 0, 0});
  bloc->ajouter(element(F::F_LINE2005, "0", kRouge, {{1, 0, 0}, {2, 0, 0}}));
  bloc->ajouter(maillage(kVert));
  // Keeps a plain pointer before the holder takes ownership, because the move below empties bloc
  // and the insert still needs the address.
  t_blocDxf2005* coque = bloc.get();
  auto holder = std::make_unique<t_instanceBloc>(true);
  holder->SetblocOriginal(std::move(bloc));
  doc.listeBloc().Ajouter(std::move(holder));

  auto insert = std::make_unique<t_instanceBloc>(false);
  insert->Setbloc(coque);
  insert->Setlayer("I");
  insert->Settranslation({5, -1, 0.5f});
  insert->Setrotation({30, 0, 0});
  insert->Setechelle({2, 2, 1});
  doc.listeInstanceBloc().Ajouter(std::move(insert));
}

// Compares two blocks entity by entity and in order. Text, height and rotation are compared for
// all kinds, so entities that are not texts must come back with the same defaults.
void attendreEntitesEgales(const t_blocDxf2005& a, const t_blocDxf2005& b) {
  ASSERT_EQ(a.Count(), b.Count());
  for (int i = 0; i < a.Count(); ++i) {
    SCOPED_TRACE(i);
    const t_elementDxf2005& x = a.GET_element(i);
    const t_elementDxf2005& y = b.GET_element(i);
    EXPECT_EQ(x.fonction(), y.fonction());
    EXPECT_EQ(x.layer(), y.layer());
    EXPECT_EQ(x.Color(), y.Color());
    EXPECT_EQ(x.Text(), y.Text());
    EXPECT_NEAR(x.TextHeight(), y.TextHeight(), 1e-6f);
    EXPECT_NEAR(x.TextRot(), y.TextRot(), 1e-5f);
    if (x.fonction() != t_fonction2005::F_POLYLINE2005) {
      attendrePoint(x.pt1(), y.pt1(), kTol);
      attendrePoint(x.pt2(), y.pt2(), kTol);
      attendrePoint(x.pt3(), y.pt3(), kTol);
      // For circles and arcs pt4 is the normal. Lines and points are left out, as their shape does
      // not depend on it.
      if (x.fonction() != t_fonction2005::F_LINE2005 && x.fonction() != t_fonction2005::F_POINT2005) {
        attendrePoint(x.pt4(), y.pt4(), kTol);
      }
      continue;
    }
    // A polyline has its geometry in the lists, so the numbered points are not compared. Only the
    // second block's list is checked for null; the first comes from remplir, which sets one on
    // each polyline.
    ASSERT_NE(y.listePoint(), nullptr);
    EXPECT_TRUE(x.listePoint()->IsSimilar(*y.listePoint(), 1e-5f));
    // A polyline without faces has to come back with a null face list, not an empty one.
    ASSERT_EQ(x.liste_facette() == nullptr, y.liste_facette() == nullptr);
    if (x.liste_facette() != nullptr) {
      EXPECT_EQ(std::vector<t_facette>(x.liste_facette()->begin(), x.liste_facette()->end()),
                std::vector<t_facette>(y.liste_facette()->begin(), y.liste_facette()->end()));
    }
  }
}

TEST(Dxf2005ReaderExtraction, WrittenDocumentReadsBackEqual) {
  t_fichierDxf2005 original;
  remplir(original);
  testsupport::TempFolder dossier;
  const auto chemin = dossier.path() / "aller-retour.dxf";
  original.SaveToDXFFile(chemin);

  t_fichierDxf2005 relu;
  const auto r = relu.LireDXFFromFile(chemin);
  ASSERT_TRUE(r) << r.description;

  // The default block and "Coque": the default block must be read into the holder a new document
  // already has, not added as another.
  ASSERT_EQ(relu.listeBloc().Count(), 2);
  attendreEntitesEgales(*original.listeBloc().GET_element(0).bloc(), *relu.listeBloc().GET_element(0).bloc());
  const t_blocDxf2005& coque = *relu.listeBloc().GET_element(1).bloc();
  EXPECT_EQ(coque.identificateur(), "Coque");
  EXPECT_EQ(coque.layer(), "COQUE");
  attendrePoint(coque.basePoint(), {1, 0, 0}, kTol);
  attendreEntitesEgales(*original.listeBloc().GET_element(1).bloc(), coque);

  ASSERT_EQ(relu.listeInstanceBloc().Count(), 1);
  const t_instanceBloc& insert = relu.listeInstanceBloc().GET_element(0);
  // Compares addresses: the insert must refer to the block inside the document just read, not to a
  // copy.
  EXPECT_EQ(insert.bloc(), &coque);
  EXPECT_EQ(insert.layer(), "I");
  attendrePoint(insert.translation(), {5, -1, 0.5f}, kTol);
  attendrePoint(insert.rotation(), {30, 0, 0}, kTol);
  attendrePoint(insert.echelle(), {2, 2, 1}, kTol);

  // Both documents extract the same placed geometry.
  const Extraction3d avant(original);
  // Equal entities do not yet prove equal placement, so both documents are also extracted and
  // compared by position in the lists.
  const Extraction3d apres(relu);
  ASSERT_EQ(avant.polylignes.Count(), apres.polylignes.Count());
  for (int i = 0; i < avant.polylignes.Count(); ++i) {
    EXPECT_TRUE(avant.polylignes.GET_element(i).IsSimilar(apres.polylignes.GET_element(i), 1e-4f)) << i;
    EXPECT_EQ(avant.couleurs[i], apres.couleurs[i]) << i;
  }
  EXPECT_EQ(std::vector<t_facette>(avant.faces.begin(), avant.faces.end()),
            std::vector<t_facette>(apres.faces.begin(), apres.faces.end()));
  EXPECT_EQ(std::vector<bool>(avant.maillages.begin(), avant.maillages.end()),
            std::vector<bool>(apres.maillages.begin(), apres.maillages.end()));

  // And the same 2D polylines.
  t_liste_polygone_2d plan, planRelu;
  original.ExtraireListePolyLines2D(plan);
  relu.ExtraireListePolyLines2D(planRelu);
  ASSERT_EQ(plan.Count(), planRelu.Count());
  EXPECT_EQ(plan.Count(), avant.polylignes.Count() - 1);  // the point has no 2D polyline
  for (int i = 0; i < plan.Count(); ++i) {
    SCOPED_TRACE(i);
    const t_polygone_2d& a = plan.GET_element(i);
    const t_polygone_2d& b = planRelu.GET_element(i);
    // Asserted before the loop, which indexes both polylines with the same k.
    ASSERT_EQ(a.Count(), b.Count());
    for (int k = 0; k < a.Count(); ++k) {
      EXPECT_NEAR(a[k].x, b[k].x, kTol);
      EXPECT_NEAR(a[k].y, b[k].y, kTol);
    }
  }
}

}  // namespace

namespace {

// Inserts and a text about the extrusion (0, 0, -1), as a mirror leaves
// them, extract the world points ezdxf gives (noted from its virtual
// entities and object coordinates); an insert tilted off the z axis is
// passed over and said so.
TEST(Dxf2005ReaderExtraction, MirroredInsertsAndTextsStandWhereAnotherProgramDrawsThem) {
  t_fichierDxf2005 doc;
  const auto r = doc.LireDXFFromFile(kData + "/ezdxf_miroirs.dxf");
  ASSERT_TRUE(r) << r.description;
  // An entity that cannot be represented does not fail the read. It is counted under a reason in
  // ignorees, and two inserts remain.
  EXPECT_EQ(r.ignorees, (std::vector<t_entitesIgnorees>{{"INSERT with a tilted extrusion", 1}}));
  ASSERT_EQ(doc.listeInstanceBloc().Count(), 2);

  const Extraction3d x(doc);
  ASSERT_EQ(x.polylignes.Count(), 2);
  // About (0, 0, -1) the object x axis is world -x, so object (x, y, z) is world (-x, y, -z). The
  // world start (-10, 5, -1) is thus (10, 5, 1) in object coordinates.
  attendrePoints(x.polylignes.GET_element(0), {{-10, 5, -1}, {-12.9641f, 7.8660f, -2}});
  attendrePoints(x.polylignes.GET_element(1), {{4, 0, 0}, {2, 1, -1}});
  t_liste_polygone_2d plan;
  ASSERT_TRUE(doc.ExtraireListePolyLines2D(plan));
  ASSERT_EQ(plan.Count(), 2);
  attendrePoints2d(plan.GET_element(0), {{-10, 5}, {-12.9641f, 7.8660f}});

  const t_blocDxf2005& modele = *doc.listeBloc().GET_element(0).bloc();
  ASSERT_EQ(modele.Count(), 1);
  const t_elementDxf2005& texte = modele.GET_element(0);
  EXPECT_EQ(texte.Text(), "M");
  attendrePoint(texte.pt1(), {-4, 5, -6}, kTol);
  // The mirror also reverses the baseline's direction along x, which turns an angle a into 180 -
  // a: 20 degrees becomes 160.
  EXPECT_NEAR(texte.TextRot(), 160.0f, 1e-3f);

  // Read back from our own file, the placements give the same points.
  testsupport::TempFolder dossier;
  doc.SaveToDXFFile(dossier.path() / "miroirs.dxf");
  t_fichierDxf2005 relu;
  ASSERT_TRUE(relu.LireDXFFromFile(dossier.path() / "miroirs.dxf"));
  const Extraction3d y(relu);
  ASSERT_EQ(y.polylignes.Count(), 2);
  // Compares extracted points and not the stored placements, because what must survive the file is
  // where the geometry stands.
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(x.polylignes.GET_element(i).IsSimilar(y.polylignes.GET_element(i), kTol));
}

TEST(Dxf2005ReaderExtraction, TextsTurnWithTheirObjectCoordinates) {
  struct Cas {
    // A value that is not empty must end with the separator, since the text group follows it
    // directly.
    const char* extrusion;  // 210, 220, 230 groups, none when empty
    t_vect3 point;
    float rotation;
  };
  // About (0, 0, -1), (4, 5, 6) becomes (-4, 5, -6) and 20 degrees becomes 160. About (0, -1, 0)
  // the object x axis stays world x while object y is world z, so the point becomes (4, -6, 5);
  // the baseline rises in z, and its view from above keeps only the x part, hence 0.
  const Cas cas[] = {
      {"", {4, 5, 6}, 20},
      {"210|0|220|0|230|-1|", {-4, 5, -6}, 160},
      {"210|0|220|0|230|-2|", {-4, 5, -6}, 160},  // not a unit vector: taken as its direction
      {"210|0|220|-1|230|0|", {4, -6, 5}, 0},  // upright: its baseline seen from above runs along x
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.extrusion);
    t_fichierDxf2005 doc;
    std::string lignes = std::string("0|SECTION|2|ENTITIES|0|TEXT|10|4|20|5|30|6|50|20|") + c.extrusion +
                         "1|M|0|ENDSEC|0|EOF";
    // DXF wants each group code and each value on a line of its own; the bars keep the text above
    // readable and become line ends here.
    for (char& ch : lignes) {
      if (ch == '|') ch = '\n';
    }
    ASSERT_TRUE(doc.LireDXFFromOctets(lignes));
    const t_elementDxf2005& texte = doc.listeBloc().GET_element(0).bloc()->GET_element(0);
    attendrePoint(texte.pt1(), c.point, kTol);
    EXPECT_NEAR(texte.TextRot(), c.rotation, 1e-3f);
  }
}

// A 373 KB file: a block of 20 000 points placed 5 000 times would make 100
// million points. The extraction is refused before making them and appends
// nothing; each form says why.
TEST(Dxf2005ReaderExtraction, ExtractionFarBeyondSensibleIsRefusedBeforeItsPointsAreMade) {
  std::string t = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n0\nLWPOLYLINE\n";
  // The x values repeat after 100 points to keep the text short, yet each one is still a point to
  // extract.
  for (int k = 0; k < 20000; ++k) t += "10\n" + std::to_string(k % 100) + "\n20\n0\n";
  t += "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  for (int k = 0; k < 5000; ++k) t += "0\nINSERT\n2\nB\n";
  t += "0\nENDSEC\n0\nEOF\n";
  ASSERT_LT(t.size(), 400000u);
  t_fichierDxf2005 doc;
  // Reading succeeds, since the document itself holds just 20 000 points. The product with the 5
  // 000 inserts arises in the extraction.
  ASSERT_TRUE(doc.LireDXFFromOctets(t));

  t_liste_polygone_3d polylignes;
  // One polyline is there beforehand, so the count checked after the refusals shows that the list
  // was neither extended nor cleared.
  polylignes.ajouter(std::make_unique<t_polygone_3d>());
  t_liste_CoulRGB couleurs;
  t_liste_facette faces;
  t_liste_CoulRGB couleursFaces;
  t_liste_liste_facette listes;
  t_liste_polygone_2d plan;
  // No limits are passed, so the default bound applies to all three forms, and each message must
  // name it.
  const t_resultatLectureDxf resultats[] = {
      doc.ExtraireListePolyLines3DEtListeFacettes(polylignes, couleurs, faces, couleursFaces, nullptr),
      doc.ExtraireListePolyLines3DEtListeFacettesSepare(polylignes, couleurs, listes),
      doc.ExtraireListePolyLines2D(plan),
  };
  for (const auto& r : resultats) {
    EXPECT_FALSE(r);
    EXPECT_NE(r.description.find("16000000 points and faces"), std::string::npos) << r.description;
  }
  EXPECT_EQ(polylignes.Count(), 1);
  EXPECT_EQ(couleurs.Count(), 0);
  EXPECT_EQ(listes.Count(), 0);
  EXPECT_EQ(plan.Count(), 0);

  // The bound holds exactly: a 3DFACE (four corners and the face) placed
  // twice and a point of the drawing itself make 11.
  t_fichierDxf2005 petit;
  ASSERT_TRUE(petit.LireDXFFromOctets("0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n0\n3DFACE\n0\nENDBLK\n0\nENDSEC\n"
                                      "0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nB\n0\nINSERT\n2\nB\n0\nPOINT\n"
                                      "0\nENDSEC\n0\nEOF\n"));
  t_limitesDxf limites;
  // Each placed 3DFACE counts 4 points and 1 face, so 2 x 5 + 1 = 11. A total equal to the bound
  // is still accepted.
  limites.elementsExtractionMax = 11;
  EXPECT_TRUE(petit.ExtraireListePolyLines3DEtListeFacettes(polylignes, couleurs, faces, couleursFaces, nullptr,
                                                            limites));
  // The polyline that was there before, plus two placed faces and the point.
  EXPECT_EQ(polylignes.Count(), 1 + 3);
  // One below the total, so the same drawing is now refused, and the count of four must stay as it
  // was.
  limites.elementsExtractionMax = 10;
  EXPECT_FALSE(petit.ExtraireListePolyLines3DEtListeFacettesSepare(polylignes, couleurs, listes, limites));
  EXPECT_EQ(polylignes.Count(), 1 + 3);
}

}  // namespace
