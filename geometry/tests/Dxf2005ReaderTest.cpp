#include "geometry/dxf/qb_dxf2005.h"
#include "geometry/text/TextTools.h"

#include "platform/tests/TestSupport.h"

#include "geometry/tests/Dxf2005TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace dxf2005_reader_test {

namespace {

using dxftest::attendrePoint;
using dxftest::blocDefaut;

const std::string kData = SAIL_TEST_DATA_DIR;

constexpr t_coulRGB kNoir{0, 0, 0};
constexpr t_coulRGB kRouge{255, 0, 0};
constexpr t_coulRGB kJaune{255, 255, 0};
constexpr t_coulRGB kVert{0, 255, 0};
constexpr t_coulRGB kCyan{0, 255, 255};
constexpr t_coulRGB kBleu{0, 0, 255};

// A DXF text from its lines separated by "|", each line ended by `fin`.
std::string dxf(const std::string& lignes, const std::string& fin = "\n") {
  std::string texte;
  std::size_t debut = 0;
  while (true) {
    const std::size_t barre = lignes.find('|', debut);
    texte += lignes.substr(debut, barre - debut) + fin;
    if (barre == std::string::npos) return texte;
    debut = barre + 1;
  }
}

// The entities, then the end of the file.
std::string entites(const std::string& lignes) {
  return dxf("  0|SECTION|  2|ENTITIES|" + lignes + "|  0|ENDSEC|  0|EOF");
}

t_resultatLectureDxf lire(t_fichierDxf2005& doc, const std::string& texte) {
  std::istringstream in(texte);
  return doc.LireDXFFromStream(&in);
}

std::string contenuFichier(const std::string& nom) {
  std::ifstream in(kData + "/" + nom, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const t_elementDxf2005& entite(const t_fichierDxf2005& doc, int i) { return blocDefaut(doc).GET_element(i); }

// The single entity of a text holding one ENTITIES record.
const t_elementDxf2005& seule(t_fichierDxf2005& doc, const std::string& lignes) {
  const auto r = lire(doc, entites(lignes));
  EXPECT_TRUE(r) << r.description;
  EXPECT_EQ(blocDefaut(doc).Count(), 1);
  return entite(doc, 0);
}

// ---------------------------------------------------------------------------

TEST(Dxf2005Reader, EntitiesLayersAndColoursOfTheHandWrittenFile) {
  t_fichierDxf2005 doc;
  const auto r = doc.LireDXFFromFile(kData + "/dxf_entites.dxf");
  ASSERT_TRUE(r) << r.description;

  // Names trimmed, colours read from trimmed values, an index below zero kept.
  EXPECT_EQ(doc.liste_Layers(), (std::vector<std::string>{"0", "Rouge", "VERT", "BLEU"}));
  ASSERT_EQ(doc.listeColor().Count(), 4);
  EXPECT_EQ(doc.listeColor()[1], 1);
  EXPECT_EQ(doc.listeColor()[3], -5);

  // The ELLIPSE is passed over; nothing goes anywhere but the default block.
  const t_blocDxf2005& bloc = blocDefaut(doc);
  ASSERT_EQ(bloc.Count(), 10);
  EXPECT_EQ(doc.listeBloc().Count(), 1);
  EXPECT_EQ(doc.listeInstanceBloc().Count(), 0);

  const auto& ligne = bloc.GET_element(0);
  EXPECT_EQ(ligne.fonction(), t_fonction2005::F_LINE2005);
  EXPECT_EQ(ligne.layer(), "0");
  EXPECT_EQ(ligne.Color(), kBleu);
  attendrePoint(ligne.pt2(), {3, 4, 0});

  // No 62 group: the colour of its layer, found ignoring case.
  const auto& ligneParLayer = bloc.GET_element(1);
  EXPECT_EQ(ligneParLayer.layer(), "ROUGE");
  EXPECT_EQ(ligneParLayer.Color(), kRouge);
  attendrePoint(ligneParLayer.pt1(), {1, 1, 1});

  // Centre (1, 2, 3) in object coordinates of the extrusion (0, 0, -1).
  const auto& cercle = bloc.GET_element(2);
  EXPECT_EQ(cercle.fonction(), t_fonction2005::F_CIRCLE2005);
  attendrePoint(cercle.pt1(), {-1, 2, -3});
  attendrePoint(cercle.pt2(), {-3, 2, -3});
  attendrePoint(cercle.pt3(), {-3, 2, -3});
  attendrePoint(cercle.pt4(), {0, 0, -1});
  EXPECT_EQ(cercle.Color(), kJaune);

  const auto& arc = bloc.GET_element(3);
  EXPECT_EQ(arc.fonction(), t_fonction2005::F_ARC2005);
  attendrePoint(arc.pt2(), {1, 0, 0});
  attendrePoint(arc.pt3(), {0, 1, 0});
  attendrePoint(arc.pt4(), {0, 0, 1});

  EXPECT_EQ(bloc.GET_element(4).fonction(), t_fonction2005::F_POINT2005);
  attendrePoint(bloc.GET_element(4).pt1(), {7, 8, 9});
  EXPECT_EQ(bloc.GET_element(4).Color(), kVert);

  // No 40 group: height 0.01; the last text group wins.
  const auto& texte = bloc.GET_element(5);
  EXPECT_EQ(texte.fonction(), t_fonction2005::F_TEXT2005);
  EXPECT_EQ(texte.layer(), "T");
  EXPECT_EQ(texte.Text(), "Voile GV");
  EXPECT_FLOAT_EQ(texte.TextHeight(), 0.01f);
  EXPECT_FLOAT_EQ(texte.TextRot(), 30.0f);
  attendrePoint(texte.pt1(), {1.5f, 2.5f, 0});

  // Bulge 1 on the first vertex: a half circle below the chord.
  const auto& bulge = *bloc.GET_element(6).listePoint();
  ASSERT_GT(bulge.Count(), 10);
  attendrePoint(bulge[0], {0, 0, 0});
  attendrePoint(bulge[bulge.Count() - 1], {1, 0, 0});
  attendrePoint(bulge[bulge.Count() / 2], {0.5f, -0.5f, 0}, 1e-3f);
  for (const t_vect3& p : bulge) EXPECT_NEAR(std::hypot(p.x - 0.5f, p.y), 0.5f, 1e-4f);
  EXPECT_EQ(bloc.GET_element(6).liste_facette(), nullptr);

  // Closed: the closing point comes back to the first vertex.
  const auto& ferme = bloc.GET_element(7);
  ASSERT_EQ(ferme.listePoint()->Count(), 4);
  attendrePoint((*ferme.listePoint())[3], {0, 0, 0});
  EXPECT_EQ(ferme.Color(), kBleu);  // layer switched off (-5) keeps its colour

  const auto& face = bloc.GET_element(8);
  EXPECT_EQ(face.fonction(), t_fonction2005::F_POLYLINE2005);
  ASSERT_EQ(face.listePoint()->Count(), 4);
  attendrePoint((*face.listePoint())[2], {1, 1, 5});
  ASSERT_NE(face.liste_facette(), nullptr);
  ASSERT_EQ(face.liste_facette()->Count(), 1);
  EXPECT_EQ((*face.liste_facette())[0], (t_facette{0, 1, 2, 3}));
  EXPECT_EQ(face.Color(), kCyan);

  // A 3D polyline without 62 takes its layer's colour and has no faces.
  const auto& poly = bloc.GET_element(9);
  EXPECT_EQ(poly.layer(), "VERT");
  EXPECT_EQ(poly.Color(), kVert);
  ASSERT_EQ(poly.listePoint()->Count(), 3);
  attendrePoint((*poly.listePoint())[2], {1, 1, 2});
  EXPECT_EQ(poly.liste_facette(), nullptr);
}

TEST(Dxf2005Reader, BlocksInsertsAndPolyfaceMesh) {
  t_fichierDxf2005 doc;
  const auto r = doc.LireDXFFromFile(kData + "/dxf_blocs.dxf");
  ASSERT_TRUE(r) << r.description;

  ASSERT_EQ(doc.listeBloc().Count(), 3);
  const t_instanceBloc& holder = doc.listeBloc().GET_element(2);
  EXPECT_TRUE(holder.isBlocOriginal());
  const t_blocDxf2005& panneau = *holder.bloc();
  EXPECT_EQ(panneau.identificateur(), "Panneau");
  EXPECT_EQ(panneau.layer(), "COQUE");
  attendrePoint(panneau.basePoint(), {1, 0, 0});
  // The INSERT inside the definition is not read.
  ASSERT_EQ(panneau.Count(), 2);

  const auto& maillage = panneau.GET_element(1);
  EXPECT_EQ(maillage.Color(), kVert);
  ASSERT_EQ(maillage.listePoint()->Count(), 4);
  attendrePoint((*maillage.listePoint())[2], {2, 1, 0});
  ASSERT_NE(maillage.liste_facette(), nullptr);
  ASSERT_EQ(maillage.liste_facette()->Count(), 2);
  // -3 marks an invisible edge from vertex 3: the vertex stays a corner.
  EXPECT_EQ((*maillage.liste_facette())[0], (t_facette{0, 1, 2, -1}));
  EXPECT_EQ((*maillage.liste_facette())[1], (t_facette{0, 2, 3, -1}));

  ASSERT_EQ(doc.listeInstanceBloc().Count(), 3);
  const t_instanceBloc& tourne = doc.listeInstanceBloc().GET_element(0);
  EXPECT_FALSE(tourne.isBlocOriginal());
  EXPECT_EQ(tourne.bloc(), &panneau);
  // Inserted at (10, 0, 0): the base point (1, 0, 0) goes there.
  attendrePoint(tourne.translation(), {9, 0, 0});
  attendrePoint(tourne.echelle(), {2, 2, 1});
  EXPECT_FLOAT_EQ(tourne.rotation().x, 90.0f);
  EXPECT_EQ(doc.listeInstanceBloc().GET_element(1).bloc(), &panneau);  // name in another case
  attendrePoint(doc.listeInstanceBloc().GET_element(1).echelle(), {1, 1, 1});
  EXPECT_EQ(doc.listeInstanceBloc().GET_element(2).bloc(), nullptr);  // no such block

  ASSERT_EQ(blocDefaut(doc).Count(), 1);
  EXPECT_EQ(entite(doc, 0).fonction(), t_fonction2005::F_POINT2005);
}

TEST(Dxf2005Reader, FileWrittenByAnotherProgram) {
  t_fichierDxf2005 doc;
  const auto r = doc.LireDXFFromFile(kData + "/ezdxf_r2004.dxf");
  ASSERT_TRUE(r) << r.description;

  // Layers "0", "Defpoints" and the two of the script.
  ASSERT_EQ(doc.liste_Layers().size(), 4u);
  EXPECT_EQ(doc.liste_Layers()[2], "RED");

  // *Model_Space, *Paper_Space, then TRI.
  ASSERT_EQ(doc.listeBloc().Count(), 4);
  const t_blocDxf2005& tri = *doc.listeBloc().GET_element(3).bloc();
  EXPECT_EQ(tri.identificateur(), "TRI");
  attendrePoint(tri.basePoint(), {1, 0, 0});
  ASSERT_EQ(tri.Count(), 1);
  EXPECT_EQ(tri.GET_element(0).Color(), kRouge);  // by layer, without 62
  ASSERT_EQ(tri.GET_element(0).listePoint()->Count(), 4);

  ASSERT_EQ(doc.listeInstanceBloc().Count(), 1);
  EXPECT_EQ(doc.listeInstanceBloc().GET_element(0).bloc(), &tri);
  EXPECT_FLOAT_EQ(doc.listeInstanceBloc().GET_element(0).rotation().x, 90.0f);
  attendrePoint(doc.listeInstanceBloc().GET_element(0).translation(), {9, 0, 0});

  const t_blocDxf2005& bloc = blocDefaut(doc);
  ASSERT_EQ(bloc.Count(), 7);
  const t_fonction2005 attendues[] = {t_fonction2005::F_LINE2005,     t_fonction2005::F_CIRCLE2005,
                                      t_fonction2005::F_ARC2005,      t_fonction2005::F_POLYLINE2005,
                                      t_fonction2005::F_POLYLINE2005, t_fonction2005::F_POLYLINE2005,
                                      t_fonction2005::F_POINT2005};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(bloc.GET_element(i).fonction(), attendues[i]) << i;
  attendrePoint(bloc.GET_element(1).pt1(), {-1, 2, -3});
  const auto& maillage = bloc.GET_element(4);
  EXPECT_EQ(maillage.layer(), "GREEN");
  EXPECT_EQ(maillage.Color(), kVert);
  ASSERT_EQ(maillage.listePoint()->Count(), 4);
  ASSERT_EQ(maillage.liste_facette()->Count(), 2);
  EXPECT_EQ((*maillage.liste_facette())[1], (t_facette{0, 2, 3, -1}));
  attendrePoint(bloc.GET_element(6).pt1(), {7, 8, 9});
}

TEST(Dxf2005Reader, LineEndsCrLfLfAndCrReadAlike) {
  const std::string lignes =
      "  0|SECTION|  2|ENTITIES|  0|LINE|  8|A| 62|1| 10|1.5| 20|2| 30|3| 11|4| 21|5| 31|6|"
      "  0|TEXT|  1| mot |  0|ENDSEC|  0|EOF";
  for (const std::string fin : {"\n", "\r\n", "\r"}) {
    t_fichierDxf2005 doc;
    const auto r = lire(doc, dxf(lignes, fin));
    ASSERT_TRUE(r) << r.description;
    ASSERT_EQ(blocDefaut(doc).Count(), 2);
    attendrePoint(entite(doc, 0).pt1(), {1.5f, 2, 3});
    EXPECT_EQ(entite(doc, 1).Text(), " mot ");  // values are taken unchanged
  }
}

TEST(Dxf2005Reader, KeywordsIgnoreCaseButNotBlanks) {
  t_fichierDxf2005 doc;
  ASSERT_TRUE(lire(doc, dxf("  0|section|  2|Entities|  0|Line| 10|1|  0|LINE | 10|2|  0|endsec|  0|eof")));
  ASSERT_EQ(blocDefaut(doc).Count(), 1);
  EXPECT_FLOAT_EQ(entite(doc, 0).pt1().x, 1.0f);

  // The table name must be "LAYER" exactly.
  t_fichierDxf2005 minuscule;
  ASSERT_TRUE(lire(minuscule, dxf("  0|SECTION|  2|TABLES|  0|TABLE|  2|layer|  0|LAYER|  2|A| 62|1|  0|ENDTAB|"
                                  "  0|ENDSEC|  0|EOF")));
  EXPECT_TRUE(minuscule.liste_Layers().empty());
}

TEST(Dxf2005Reader, LayerTableEntriesKeepThePreviousColour) {
  t_fichierDxf2005 doc;
  ASSERT_TRUE(lire(doc, dxf("  0|SECTION|  2|TABLES|  0|TABLE|  2|LAYER| 70|3|  0|LAYER|  2|A|  0|LAYER|  2|B|"
                            " 62|3|  0|LAYER|  2|C| 62|x|  0|ENDTAB|  0|ENDSEC|  0|EOF")));
  EXPECT_EQ(doc.liste_Layers(), (std::vector<std::string>{"A", "B", "C"}));
  ASSERT_EQ(doc.listeColor().Count(), 3);
  EXPECT_EQ(doc.listeColor()[0], -1);
  EXPECT_EQ(doc.listeColor()[2], 3);  // a colour that is no integer is passed over
}

// Colour 256, given or implied by a missing 62, is the colour of the
// entity's layer in the table, wherever the entity stands; the extraction
// hands that colour on.
TEST(Dxf2005Reader, ByLayerColoursComeFromTheLayerTable) {
  const std::string tables =
      "  0|SECTION|  2|TABLES|  0|TABLE|  2|LAYER|  0|LAYER|  2|Rouge| 62|1|  0|LAYER|  2|Eteint| 62|-5|"
      "  0|LAYER|  2|ParCalque| 62|256|  0|ENDTAB|  0|ENDSEC|";
  const std::string blocs = "  0|SECTION|  2|BLOCKS|  0|BLOCK|  2|B|  0|LINE|  8|ROUGE| 11|1|  0|ENDBLK|  0|ENDSEC|";
  struct Cas {
    const char* layer;
    const char* couleur;  // the 62 group, none when empty
    t_coulRGB attendue;
  };
  const Cas cas[] = {
      {"Rouge", "", kRouge},       {" rouge ", "", kRouge},   {"Rouge", "256", kRouge},  {"Eteint", "", kBleu},
      {"ParCalque", "", kNoir},    {"Absent", "", kNoir},     {"Rouge", "0", kNoir},     {"Rouge", "3", kVert},
  };
  std::string lignes;
  for (const Cas& c : cas) {
    lignes += "  0|LINE|  8|" + std::string(c.layer) + "| 11|1|";
    if (*c.couleur != '\0') lignes += " 62|" + std::string(c.couleur) + "|";
  }
  t_fichierDxf2005 doc;
  const auto r = lire(doc, dxf(tables + blocs + "  0|SECTION|  2|ENTITIES|  0|INSERT|  2|B|" + lignes +
                               "  0|ENDSEC|  0|EOF"));
  ASSERT_TRUE(r) << r.description;
  ASSERT_EQ(blocDefaut(doc).Count(), static_cast<int>(std::size(cas)));
  for (std::size_t i = 0; i < std::size(cas); ++i) {
    EXPECT_EQ(entite(doc, static_cast<int>(i)).Color(), cas[i].attendue) << i << " " << cas[i].layer;
  }
  const t_elementDxf2005& dansBloc = doc.listeBloc().GET_element(1).bloc()->GET_element(0);
  EXPECT_EQ(dansBloc.Color(), kRouge);

  t_liste_polygone_3d polylignes;
  t_liste_CoulRGB couleurs;
  t_liste_facette faces;
  t_liste_CoulRGB couleursFaces;
  doc.ExtraireListePolyLines3DEtListeFacettes(polylignes, couleurs, faces, couleursFaces, nullptr);
  ASSERT_EQ(couleurs.Count(), 1 + static_cast<int>(std::size(cas)));
  EXPECT_EQ(couleurs[0], kRouge);  // the insert's line
  for (std::size_t i = 0; i < std::size(cas); ++i) EXPECT_EQ(couleurs[static_cast<int>(i) + 1], cas[i].attendue) << i;
}

TEST(Dxf2005Reader, ValuesThatAreNoIntegerArePassedOver) {
  t_fichierDxf2005 doc;
  // The first 62 group that is an integer gives the colour.
  EXPECT_EQ(seule(doc, "  0|LINE| 62|rouge| 62| 5 | 62|1").Color(), kBleu);

  // A face index that is no integer leaves that corner out.
  t_fichierDxf2005 maillage;
  const auto& e = seule(maillage,
                        "  0|POLYLINE| 70|64| 71|?| 72|x|  0|VERTEX| 70|192|  0|VERTEX| 10|1| 70|192|  0|VERTEX| 10|2|"
                        " 70|192|  0|VERTEX| 70|128| 71|1| 72|2.5| 73|3|  0|SEQEND");
  ASSERT_NE(e.liste_facette(), nullptr);
  EXPECT_EQ((*e.liste_facette())[0], (t_facette{0, -1, 2, -1}));

  // A group code that is no integer: its pair is skipped and the entity
  // ends there.
  t_fichierDxf2005 code;
  ASSERT_TRUE(lire(code, entites("  0|LINE| 10|1|1O|5| 20|7")));
  ASSERT_EQ(blocDefaut(code).Count(), 1);
  attendrePoint(entite(code, 0).pt1(), {1, 0, 0});
}

TEST(Dxf2005Reader, LwpolylineVertices) {
  struct Cas {
    const char* nom;
    std::string lignes;
    std::vector<t_vect3> points;  // empty: only the count is checked
    int nombre;
  };
  const Cas cas[] = {
      {"two vertices, no bulge", "  0|LWPOLYLINE| 90|2| 10|0| 20|0| 10|1| 20|2", {{0, 0, 0}, {1, 2, 0}}, 2},
      {"groups but no 10 group", "  0|LWPOLYLINE| 8|A| 90|0", {{0, 0, 0}}, 1},
      {"bulge on the last vertex of an open one", "  0|LWPOLYLINE| 10|0| 20|0| 10|1| 20|0| 42|1",
       {{0, 0, 0}, {1, 0, 0}}, 2},
      {"closed with a bulge on the last vertex", "  0|LWPOLYLINE| 70|1| 10|0| 20|0| 10|1| 20|0| 42|1", {}, 182},
      {"closed and already back at the start", "  0|LWPOLYLINE| 70|1| 10|0| 20|0| 10|1| 20|0| 10|0| 20|0",
       {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}, 3},
      {"elevation under the extrusion (0, 0, -1)",
       "  0|LWPOLYLINE| 38|5|210|0|220|0|230|-1| 10|1| 20|2| 10|3| 20|4", {{-1, 2, -5}, {-3, 4, -5}}, 2},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_fichierDxf2005 doc;
    const auto& points = *seule(doc, c.lignes).listePoint();
    ASSERT_EQ(points.Count(), c.nombre);
    for (std::size_t k = 0; k < c.points.size(); ++k) attendrePoint(points[static_cast<int>(k)], c.points[k]);
  }

  // Bulges given apart from the vertices are taken in the order read.
  t_fichierDxf2005 apart;
  const auto& points =
      *seule(apart, "  0|LWPOLYLINE| 42|0| 42|1| 42|0| 10|0| 20|0| 10|1| 20|0| 10|2| 20|0").listePoint();
  ASSERT_EQ(points.Count(), 182);
  attendrePoint(points[1], {1, 0, 0});
  attendrePoint(points[91], {1.5f, -0.5f, 0}, 1e-4f);
}

TEST(Dxf2005Reader, PolylineClosingAndMissingSeqend) {
  t_fichierDxf2005 ferme;
  const auto& poly = seule(ferme,
                           "  0|POLYLINE| 70|9|  0|VERTEX| 10|0|  0|VERTEX| 10|1|  0|VERTEX| 10|1| 20|1|  0|SEQEND");
  ASSERT_EQ(poly.listePoint()->Count(), 4);
  attendrePoint((*poly.listePoint())[3], {0, 0, 0});

  // An extrusion (0, 0, -1) places the vertices in world coordinates.
  t_fichierDxf2005 extrude;
  const auto& e = seule(extrude, "  0|POLYLINE|210|0|220|0|230|-1|  0|VERTEX| 10|1| 20|2| 30|3|  0|SEQEND");
  attendrePoint((*e.listePoint())[0], {-1, 2, -3});

  // A 2D polyline's vertices stand at the elevation of its header; a 3D
  // polyline's keep their own z.
  t_fichierDxf2005 plan;
  const auto& p2d = seule(plan, "  0|POLYLINE| 30|5|210|0|220|0|230|-1|  0|VERTEX| 10|1| 20|2|  0|VERTEX| 10|3| 20|4|"
                                " 30|0|  0|SEQEND");
  ASSERT_EQ(p2d.listePoint()->Count(), 2);
  attendrePoint((*p2d.listePoint())[0], {-1, 2, -5});
  attendrePoint((*p2d.listePoint())[1], {-3, 4, -5});
  t_fichierDxf2005 espace;
  const auto& p3d = seule(espace, "  0|POLYLINE| 30|5| 70|8|  0|VERTEX| 10|1| 20|2| 30|3|  0|SEQEND");
  attendrePoint((*p3d.listePoint())[0], {1, 2, 3});

  // Without SEQEND the polyline ends at the next record, which is read.
  t_fichierDxf2005 doc;
  ASSERT_TRUE(lire(doc, entites("  0|POLYLINE|  0|VERTEX| 10|1|  0|VERTEX| 10|2|  0|LINE| 10|5")));
  ASSERT_EQ(blocDefaut(doc).Count(), 2);
  EXPECT_EQ(entite(doc, 0).listePoint()->Count(), 2);
  EXPECT_EQ(entite(doc, 1).fonction(), t_fonction2005::F_LINE2005);
}

TEST(Dxf2005Reader, ReadingAgainAddsEntitiesAndReplacesLayers) {
  t_fichierDxf2005 doc;
  ASSERT_TRUE(doc.LireDXFFromFile(kData + "/dxf_entites.dxf"));
  ASSERT_TRUE(doc.LireDXFFromFile(kData + "/dxf_blocs.dxf"));
  EXPECT_EQ(blocDefaut(doc).Count(), 11);
  EXPECT_EQ(doc.listeBloc().Count(), 3);
  EXPECT_TRUE(doc.liste_Layers().empty());
}

// Each text fails to read, at the line and group given, and leaves a
// document that already held a drawing as it was.
TEST(Dxf2005Reader, FailuresReportWhereAndLeaveTheDocumentAsItWas) {
  struct Cas {
    const char* nom;
    std::string texte;
    int ligne;
    int code;
  };
  const Cas cas[] = {
      {"coordinate that is no number", entites("  0|LINE| 10|1,5"), 8, 10},
      {"number beyond float", entites("  0|POINT| 20|1e39"), 8, 20},
      {"insert scale that is no number", entites("  0|INSERT|  2|B| 41|deux"), 10, 41},
      {"block base point that is no number", dxf("  0|SECTION|  2|BLOCKS|  0|BLOCK|  2|B| 10|x|  0|ENDBLK|"
                                                 "  0|ENDSEC|  0|EOF"),
       10, 10},
      {"no EOF", dxf("  0|SECTION|  2|ENTITIES|  0|LINE| 10|1|  0|ENDSEC"), 10, -1},
      {"empty text", "", 0, -1},
      {"ends after a group code", dxf("  0|SECTION|  2|ENTITIES|  0|LINE| 10"), 7, 10},
      {"ends inside an entity", dxf("  0|SECTION|  2|ENTITIES|  0|LINE| 10|1"), 8, -1},
      {"ends inside a polyline", dxf("  0|SECTION|  2|ENTITIES|  0|POLYLINE|  0|VERTEX| 10|1"), 10, -1},
      {"ends inside a table", dxf("  0|SECTION|  2|TABLES|  0|TABLE|  2|LAYER"), 8, -1},
      {"null extrusion", entites("  0|CIRCLE| 40|1|210|0|220|0|230|0"), 6, 210},
      {"face past the vertices",
       entites("  0|POLYLINE| 70|64|  0|VERTEX| 70|192|  0|VERTEX| 70|128| 71|1| 72|9|  0|SEQEND"), 20, -1},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_fichierDxf2005 doc;
    ASSERT_TRUE(doc.LireDXFFromFile(kData + "/dxf_blocs.dxf"));
    ASSERT_TRUE(lire(doc, dxf("  0|SECTION|  2|TABLES|  0|TABLE|  2|LAYER|  0|LAYER|  2|A| 62|1|  0|ENDTAB|"
                              "  0|ENDSEC|  0|EOF")));
    const t_blocDxf2005* panneau = doc.listeBloc().GET_element(2).bloc();

    const auto r = lire(doc, c.texte);
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.description.empty());
    EXPECT_EQ(r.position, c.ligne) << r.description;
    EXPECT_EQ(r.code, c.code) << r.description;

    EXPECT_EQ(doc.listeBloc().Count(), 3);
    EXPECT_EQ(doc.listeBloc().GET_element(2).bloc(), panneau);
    EXPECT_EQ(doc.listeInstanceBloc().Count(), 3);
    EXPECT_EQ(blocDefaut(doc).Count(), 1);
    EXPECT_EQ(doc.liste_Layers(), std::vector<std::string>{"A"});
    EXPECT_EQ(doc.listeColor().Count(), 1);
  }
}

TEST(Dxf2005Reader, NoStreamOrNoFile) {
  t_fichierDxf2005 doc;
  EXPECT_FALSE(doc.LireDXFFromStream(nullptr));
  testsupport::TempFolder dossier;
  const auto r = doc.LireDXFFromFile(dossier.path() / "absent.dxf");
  EXPECT_FALSE(r);
  EXPECT_NE(r.description.find("absent.dxf"), std::string::npos);
  EXPECT_EQ(doc.listeBloc().Count(), 1);
}

// Every cut of a real file before its EOF fails cleanly, and so does (or
// reads) every file with one line spoilt: nothing crashes, hangs or reads
// past the lines.
TEST(Dxf2005Reader, CutAndSpoiltFilesNeverCrash) {
  const std::vector<std::string> lignes = decouperLignes(contenuFichier("dxf_blocs.dxf"));
  ASSERT_GT(lignes.size(), 100u);
  const auto joindre = [](const std::vector<std::string>& l, std::size_t n) {
    std::string texte;
    for (std::size_t k = 0; k < n; ++k) texte += l[k] + "\n";
    return texte;
  };
  for (std::size_t n = 0; n + 1 < lignes.size(); ++n) {
    t_fichierDxf2005 doc;
    EXPECT_FALSE(lire(doc, joindre(lignes, n))) << n;
    EXPECT_EQ(doc.listeBloc().Count(), 1);
  }
  for (std::size_t k = 0; k < lignes.size(); ++k) {
    for (const char* remplacement : {"", "0", "SEQEND", "VERTEX", "-1e30", "70"}) {
      std::vector<std::string> abime = lignes;
      abime[k] = remplacement;
      t_fichierDxf2005 doc;
      lire(doc, joindre(abime, abime.size()));
    }
  }
}

}  // namespace

namespace {

// ---- Encodings

// The texts of a read, in order.
std::vector<std::string> textes(const t_fichierDxf2005& doc) {
  std::vector<std::string> t;
  for (int i = 0; i < blocDefaut(doc).Count(); ++i) {
    if (entite(doc, i).fonction() == t_fonction2005::F_TEXT2005) t.push_back(entite(doc, i).Text());
  }
  return t;
}

// A header of these variables (code 9 name, then its pair), then one TEXT.
std::string avecEnTete(const std::string& variables, const std::string& texte) {
  return "0\nSECTION\n2\nHEADER\n" + variables + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nTEXT\n1\n" + texte +
         "\n0\nENDSEC\n0\nEOF\n";
}

TEST(Dxf2005Reader, TextsAreDecodedAsTheFileSays) {
  const std::string r2007 = "9\n$ACADVER\n1\nAC1021\n";
  struct Cas {
    const char* nom;
    std::string octets;
    std::string texte;  // UTF-8
  };
  const Cas cas[] = {
      {"no header: Windows-1252", avecEnTete("", "Calque \xE9"), "Calque \xC3\xA9"},
      {"AC1009: Windows-1252", avecEnTete("9\n$ACADVER\n1\nAC1009\n", "Calque \xE9"), "Calque \xC3\xA9"},
      {"AC1021 and later: UTF-8", avecEnTete(r2007, "Calque \xC3\xA9"), "Calque \xC3\xA9"},
      {"AC1032: UTF-8", avecEnTete("9\n$ACADVER\n1\nAC1032\n", "\xE5\xB8\x86"), "\xE5\xB8\x86"},
      {"UTF-8 whatever the code page", avecEnTete(r2007 + "9\n$DWGCODEPAGE\n3\nANSI_1253\n", "\xC3\xA9"), "\xC3\xA9"},
      {"Greek code page", avecEnTete("9\n$DWGCODEPAGE\n3\nANSI_1253\n", "\xD9\xEC"), "\xCE\xA9\xCE\xBC"},
      {"Chinese code page", avecEnTete("9\n$DWGCODEPAGE\n3\nansi_936\n", "\xB7\xAB\xB2\xBC"), "\xE5\xB8\x86\xE5\xB8\x83"},
      {"unknown code page: Windows-1252", avecEnTete("9\n$DWGCODEPAGE\n3\nANSI_9999\n", "\xE9"), "\xC3\xA9"},
      {"byte-order mark: UTF-8", "\xEF\xBB\xBF" + avecEnTete("", "\xC3\xA9"), "\xC3\xA9"},
      {"escapes in any case", avecEnTete("", "\\U+03A9\\u+03c9 \\U+5E06"), "\xCE\xA9\xCF\x89 \xE5\xB8\x86"},
      {"escaped pair of surrogates", avecEnTete("", "\\U+D83D\\U+DE00"), "\xF0\x9F\x98\x80"},
      {"what is no escape stays", avecEnTete("", "\\U+D83D \\U+0000 \\U+12 \\X+0041 \\U+00G1"),
       "\\U+D83D \\U+0000 \\U+12 \\X+0041 \\U+00G1"},
      {"escapes after a code page", avecEnTete("9\n$DWGCODEPAGE\n3\nANSI_1253\n", "\xD9 \\U+5e06"),
       "\xCE\xA9 \xE5\xB8\x86"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_fichierDxf2005 doc;
    const auto r = doc.LireDXFFromOctets(c.octets);
    ASSERT_TRUE(r) << r.description;
    EXPECT_EQ(textes(doc), std::vector<std::string>{c.texte});
  }
}

// Files of another program in UTF-8 (R2007) and in the Greek code page
// (R12, a Chinese letter escaped) read back their names and texts exactly;
// layers of distinct names stay distinct and colour their entities.
TEST(Dxf2005Reader, NamesAndTextsOfOtherProgramsFilesReadBackExactly) {
  t_fichierDxf2005 doc;
  const auto r = doc.LireDXFFromFile(kData + "/ezdxf_r2007.dxf");
  ASSERT_TRUE(r) << r.description;
  const std::string calqueE = "Calque \xC3\xA9";
  const std::string omega = "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1";
  const std::string toile = "\xE5\xB8\x86\xE5\xB8\x83";
  for (const std::string& nom : {calqueE, omega, toile}) {
    EXPECT_NE(std::find(doc.liste_Layers().begin(), doc.liste_Layers().end(), nom), doc.liste_Layers().end()) << nom;
  }
  EXPECT_EQ(textes(doc), (std::vector<std::string>{"\xC3\x89tai b\xC3\xA2" "bord", "\xCE\xA0\xCE\xB1\xCE\xBD\xCE\xAF \xCE\xA9",
                                                   "\xE4\xB8\xBB\xE5\xB8\x86 3"}));
  ASSERT_GE(blocDefaut(doc).Count(), 3);
  const t_coulRGB attendues[] = {kRouge, kVert, kBleu};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(entite(doc, i).Color(), attendues[i]) << i;
  EXPECT_EQ(entite(doc, 1).layer(), omega);
  ASSERT_EQ(doc.listeInstanceBloc().Count(), 1);
  ASSERT_NE(doc.listeInstanceBloc().GET_element(0).bloc(), nullptr);
  EXPECT_EQ(doc.listeInstanceBloc().GET_element(0).bloc()->identificateur(), "\xCE\xA8\xE5\xB8\x86");

  t_fichierDxf2005 grec;
  const auto rg = grec.LireDXFFromFile(kData + "/ezdxf_r12_cp1253.dxf");
  ASSERT_TRUE(rg) << rg.description;
  EXPECT_NE(std::find(grec.liste_Layers().begin(), grec.liste_Layers().end(), omega), grec.liste_Layers().end());
  EXPECT_EQ(textes(grec), (std::vector<std::string>{"\xCE\xA0\xCE\xB1\xCE\xBD\xCE\xAF \xCE\xA9",
                                                    "\xE5\xB8\x86 \xCF\x89"}));
  EXPECT_EQ(entite(grec, 0).layer(), omega);
}

// ---- What is passed over

TEST(Dxf2005Reader, KindsPassedOverAreCountedInTheOrderMet) {
  t_fichierDxf2005 doc;
  const auto r = doc.LireDXFFromFile(kData + "/ezdxf_r2007.dxf");
  ASSERT_TRUE(r) << r.description;
  EXPECT_EQ(r.ignorees, (std::vector<t_entitesIgnorees>{
                            {"INSERT inside a block", 1}, {"SPLINE", 1}, {"ELLIPSE", 1}, {"MTEXT", 1}, {"HATCH", 1}}));
  EXPECT_EQ(texteEntitesIgnorees(r), "Not read: 1 INSERT inside a block, 1 SPLINE, 1 ELLIPSE, 1 MTEXT, 1 HATCH.");

  // Attributes after an insert, kinds in any case, records of sections that
  // hold no entities (not counted), and a drawing that passes nothing over.
  t_fichierDxf2005 autre;
  const auto ra = lire(autre, dxf("  0|SECTION|  2|OBJECTS|  0|DICTIONARY|  0|ENDSEC|"
                                  "  0|SECTION|  2|ENTITIES|  0|INSERT|  2|X| 66|1|  0|ATTRIB|  1|a|  0|ATTRIB|"
                                  "  1|b|  0|SEQEND|  0|spline|  0|DIMENSION|  0|LINE|  0|ENDSEC|  0|EOF"));
  ASSERT_TRUE(ra) << ra.description;
  EXPECT_EQ(ra.ignorees, (std::vector<t_entitesIgnorees>{{"ATTRIB", 2}, {"SPLINE", 1}, {"DIMENSION", 1}}));
  t_fichierDxf2005 rien;
  const auto rr = rien.LireDXFFromFile(kData + "/dxf_entites.dxf");
  ASSERT_TRUE(rr);
  EXPECT_EQ(rr.ignorees, (std::vector<t_entitesIgnorees>{{"ELLIPSE", 1}}));
  EXPECT_EQ(texteEntitesIgnorees(t_resultatLectureDxf{}), "");
}

TEST(Dxf2005Reader, BinaryFilesAreRefusedAsSuch) {
  t_fichierDxf2005 doc;
  ASSERT_TRUE(doc.LireDXFFromFile(kData + "/dxf_blocs.dxf"));
  const std::string binaire = std::string("AutoCAD Binary DXF\r\n\x1A\0", 22) + std::string("\0\x08SECTION\0", 10);
  const auto r = doc.LireDXFFromOctets(binaire);
  EXPECT_FALSE(r);
  EXPECT_EQ(r.description, "binary DXF files are not read");
  EXPECT_EQ(doc.listeBloc().Count(), 3);
  EXPECT_EQ(doc.listeInstanceBloc().Count(), 3);
}

// ---- Bounds

// An LWPOLYLINE, or a POLYLINE, of n vertices each with a bulge: a few MB
// that would make some 170 points per vertex.
std::string polyligneBombee(int n, bool lw) {
  std::string t = "0\nSECTION\n2\nENTITIES\n0\n" + std::string(lw ? "LWPOLYLINE\n90\n" + std::to_string(n) + "\n"
                                                                   : "POLYLINE\n66\n1\n70\n0\n");
  for (int k = 0; k < n; ++k) {
    const std::string x = std::to_string(k);
    t += lw ? "10\n" + x + "\n20\n0\n42\n0.9\n" : "0\nVERTEX\n10\n" + x + "\n20\n0\n42\n0.9\n";
  }
  return t + (lw ? "" : "0\nSEQEND\n") + "0\nENDSEC\n0\nEOF\n";
}

TEST(Dxf2005Reader, DrawingsFarBeyondSensibleAreRefusedBeforeTheirPointsAreMade) {
  for (const bool lw : {true, false}) {
    SCOPED_TRACE(lw ? "LWPOLYLINE" : "POLYLINE");
    const std::string bombe = polyligneBombee(200000, lw);
    ASSERT_LT(bombe.size(), 7u << 20);
    t_fichierDxf2005 doc;
    ASSERT_TRUE(doc.LireDXFFromFile(kData + "/dxf_blocs.dxf"));
    const auto r = doc.LireDXFFromOctets(bombe);
    EXPECT_FALSE(r);
    EXPECT_NE(r.description.find("MiB of memory"), std::string::npos) << r.description;
    EXPECT_EQ(blocDefaut(doc).Count(), 1);
    EXPECT_EQ(doc.listeBloc().Count(), 3);
  }

  // Within the bounds the same drawing reads; past a bound set low it does
  // not, whether the bound is on bytes or on memory.
  t_fichierDxf2005 petit;
  ASSERT_TRUE(petit.LireDXFFromOctets(polyligneBombee(100, true)));
  EXPECT_GT(blocDefaut(petit).GET_element(0).listePoint()->Count(), 99 * 160);
  t_limitesDxf octets;
  octets.octetsMax = 1000;
  const auto ro = petit.LireDXFFromOctets(polyligneBombee(100, true), octets);
  EXPECT_FALSE(ro);
  EXPECT_NE(ro.description.find("1000"), std::string::npos) << ro.description;
  std::istringstream flux(polyligneBombee(100, true));
  EXPECT_FALSE(petit.LireDXFFromStream(&flux, octets));
  t_limitesDxf memoire;
  memoire.memoireMax = 200000;
  EXPECT_FALSE(petit.LireDXFFromOctets(polyligneBombee(100, true), memoire));
  EXPECT_EQ(blocDefaut(petit).Count(), 1);
}

// A drawing as another program writes it: handles, subclass markers and
// six decimals, n entities (lines, four-vertex polylines, circles, texts)
// on 40 layers, with CR LF line ends: about 230 bytes an entity.
std::string dessinEntier(int n) {
  std::string t;
  t.reserve(static_cast<std::size_t>(n) * 240);
  t += "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1018\r\n  0\r\nENDSEC\r\n";
  t += "  0\r\nSECTION\r\n  2\r\nTABLES\r\n  0\r\nTABLE\r\n  2\r\nLAYER\r\n";
  for (int k = 0; k < 40; ++k) t += "  0\r\nLAYER\r\n  2\r\nL" + std::to_string(k) + "\r\n 62\r\n" + std::to_string(1 + k % 7) + "\r\n";
  t += "  0\r\nENDTAB\r\n  0\r\nENDSEC\r\n  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
  const auto reel = [](int k, int d) { return formaterReelFixe(static_cast<double>(k % 9973) * 0.731 + d, 6); };
  for (int k = 0; k < n; ++k) {
    t += "  0\r\n";
    t += k % 4 == 0 ? "LINE" : k % 4 == 1 ? "LWPOLYLINE" : k % 4 == 2 ? "CIRCLE" : "TEXT";
    t += "\r\n  5\r\n" + std::to_string(1000 + k) + "\r\n330\r\n1F\r\n100\r\nAcDbEntity\r\n  8\r\nL" +
         std::to_string(k % 40) + "\r\n  6\r\nByLayer\r\n370\r\n    -1\r\n";
    switch (k % 4) {
      case 0:
        t += "100\r\nAcDbLine\r\n 10\r\n" + reel(k, 0) + "\r\n 20\r\n" + reel(k, 1) + "\r\n 30\r\n0.0\r\n 11\r\n" +
             reel(k, 2) + "\r\n 21\r\n" + reel(k, 3) + "\r\n 31\r\n0.0\r\n";
        break;
      case 1:
        t += "100\r\nAcDbPolyline\r\n 90\r\n4\r\n 70\r\n1\r\n";
        for (int v = 0; v < 4; ++v) t += " 10\r\n" + reel(k, v) + "\r\n 20\r\n" + reel(k, v + 4) + "\r\n";
        break;
      case 2:
        t += "100\r\nAcDbCircle\r\n 10\r\n" + reel(k, 0) + "\r\n 20\r\n" + reel(k, 1) + "\r\n 30\r\n0.0\r\n 40\r\n" +
             reel(k, 2) + "\r\n";
        break;
      default:
        t += "100\r\nAcDbText\r\n 10\r\n" + reel(k, 0) + "\r\n 20\r\n" + reel(k, 1) + "\r\n 30\r\n0.0\r\n 40\r\n" +
             "0.25\r\n  1\r\nPanel " + std::to_string(k) + "\r\n";
        break;
    }
    t += "210\r\n0.0\r\n220\r\n0.0\r\n230\r\n1.0\r\n";
  }
  return t + "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
}

// The file's bytes bound the text and the index of its lines; the memory
// bound counts what the read makes of them. So an ordinary drawing reads
// within a sixteenth of the default memory bound at a sixteenth of 128 000
// entities (29 MB of text at full size), and a text of long values or of
// many lines reads within a memory bound far below its size.
TEST(Dxf2005Reader, TheMemoryBoundCountsWhatIsMadeNotTheText) {
  const std::string dessin = dessinEntier(128000 / 16);
  ASSERT_GT(dessin.size(), 29'000'000u / 16);
  t_limitesDxf seizieme;
  seizieme.memoireMax = t_limitesDxf{}.memoireMax / 16;
  t_fichierDxf2005 doc;
  const auto r = doc.LireDXFFromOctets(dessin, seizieme);
  ASSERT_TRUE(r) << r.description;
  EXPECT_EQ(blocDefaut(doc).Count(), 128000 / 16);
  EXPECT_EQ(doc.liste_Layers().size(), 40u);

  t_limitesDxf memoire;
  memoire.memoireMax = 200000;
  const std::string longue(1 << 20, 'x');
  const std::string texte = "0\nSECTION\n2\nENTITIES\n0\nTEXT\n10\n0\n20\n0\n40\n1\n1\n" + longue + "\n0\nENDSEC\n0\nEOF\n";
  t_fichierDxf2005 texteLong;
  ASSERT_TRUE(texteLong.LireDXFFromOctets(texte, memoire));
  EXPECT_EQ(blocDefaut(texteLong).Count(), 1);
  std::string commentaires = "0\nSECTION\n2\nENTITIES\n";
  for (int k = 0; k < 100000; ++k) commentaires += "999\nc\n";
  commentaires += "0\nENDSEC\n0\nEOF\n";
  t_fichierDxf2005 autre;
  EXPECT_TRUE(autre.LireDXFFromOctets(commentaires, memoire));
}

// A stream that can seek, of `taille` bytes of blanks, counting what is
// read of it.
class FluxCompte : public std::streambuf {
 public:
  explicit FluxCompte(std::size_t taille) : taille_(taille) {}
  std::size_t lus = 0;

 protected:
  int_type underflow() override {
    if (position_ >= taille_) return traits_type::eof();
    const std::size_t n = std::min(sizeof tampon_, taille_ - position_);
    std::fill_n(tampon_, n, ' ');
    setg(tampon_, tampon_, tampon_ + n);
    position_ += n;
    lus += n;
    return traits_type::to_int_type(tampon_[0]);
  }
  pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override {
    const off_type base = dir == std::ios_base::beg ? 0 : dir == std::ios_base::end ? static_cast<off_type>(taille_)
                                                                                     : static_cast<off_type>(position_);
    position_ = static_cast<std::size_t>(base + off);
    setg(nullptr, nullptr, nullptr);
    return pos_type(static_cast<off_type>(position_));
  }
  pos_type seekpos(pos_type pos, std::ios_base::openmode m) override {
    return seekoff(off_type(pos), std::ios_base::beg, m);
  }

 private:
  std::size_t taille_;
  std::size_t position_ = 0;
  char tampon_[4096];
};

// A file or a stream past the byte bound is refused before it is read: a
// stream that can seek is measured, a file is asked its size.
TEST(Dxf2005Reader, FilesPastTheByteBoundAreRefusedUnread) {
  t_limitesDxf limites;
  limites.octetsMax = 100000;
  FluxCompte grand(limites.octetsMax + 1);
  std::istream flux(&grand);
  t_fichierDxf2005 doc;
  const auto r = doc.LireDXFFromStream(&flux, limites);
  EXPECT_FALSE(r);
  EXPECT_NE(r.description.find("100000 bytes"), std::string::npos) << r.description;
  EXPECT_EQ(grand.lus, 0u);
  FluxCompte juste(limites.octetsMax);
  std::istream fluxJuste(&juste);
  EXPECT_FALSE(doc.LireDXFFromStream(&fluxJuste, limites));  // blanks are no drawing, but they are read
  EXPECT_EQ(juste.lus, limites.octetsMax);

  // A file of 300 MiB that holds nothing on disk: reading it would take
  // all of them, its size alone refuses it.
  const std::filesystem::path creux = std::filesystem::path(testing::TempDir()) / "creux.dxf";
  std::ofstream(creux, std::ios::binary).put('0');
  std::filesystem::resize_file(creux, std::uintmax_t{300} << 20);
  const auto rf = doc.LireDXFFromFile(creux);
  EXPECT_FALSE(rf);
  EXPECT_NE(rf.description.find("314572800 bytes, more than the 268435456"), std::string::npos) << rf.description;
  std::filesystem::remove(creux);
}

// Whatever its size, an arc or a bulge is divided into at most one point
// per degree and its end.
TEST(Dxf2005Reader, ArcsAndBulgesAreDividedIntoBoundedPoints) {
  const char* bulges[] = {"1e-7", "0.001", "1", "-1", "1e30", "-1e30", "3.4e38"};
  for (const char* b : bulges) {
    t_fichierDxf2005 doc;
    const auto& e = seule(doc, std::string("  0|LWPOLYLINE| 10|0| 20|0| 42|") + b + "| 10|1e-6| 20|0");
    EXPECT_LE(e.listePoint()->Count(), kPointsArcDxfMax) << b;
  }
  t_fichierDxf2005 doc;
  ASSERT_TRUE(lire(doc, entites("  0|ARC| 40|1e30| 50|0| 51|359.999|  0|ARC| 40|1e-6| 50|0| 51|180")));
  t_liste_polygone_3d polylignes;
  t_liste_CoulRGB couleurs;
  t_liste_facette faces;
  ASSERT_TRUE(doc.ExtraireListePolyLines3DEtListeFacettes(polylignes, couleurs, faces, couleurs, nullptr));
  ASSERT_EQ(polylignes.Count(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_LE(polylignes.GET_element(i).Count(), kPointsArcDxfMax) << i;
}

// ---- Many blocks, inserts and layers

// 20 000 blocks each placed once, and 20 000 layers each colouring one
// line: every insert finds its own block (name in another case, the first
// of two blocks of one name), every line its layer's colour.
TEST(Dxf2005Reader, ManyBlocksInsertsAndLayersAreFoundByName) {
  constexpr int n = 20000;
  std::string t = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n";
  for (int k = 0; k < n; ++k) t += "0\nLAYER\n2\nC" + std::to_string(k) + "\n62\n" + std::to_string(1 + k % 6) + "\n";
  t += "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n";
  for (int k = 0; k < n; ++k) {
    t += "0\nBLOCK\n2\nB" + std::to_string(k) + "\n10\n" + std::to_string(k) + "\n0\nPOINT\n0\nENDBLK\n";
  }
  t += "0\nBLOCK\n2\nb7\n0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  for (int k = n - 1; k >= 0; --k) t += "0\nINSERT\n2\nb" + std::to_string(k) + "\n";
  for (int k = 0; k < n; ++k) t += "0\nLINE\n8\n c" + std::to_string(k) + "\n";
  t += "0\nENDSEC\n0\nEOF\n";

  t_fichierDxf2005 doc;
  const auto r = doc.LireDXFFromOctets(t);
  ASSERT_TRUE(r) << r.description;
  ASSERT_EQ(doc.listeInstanceBloc().Count(), n);
  for (int i = 0; i < n; ++i) {
    const t_blocDxf2005* bloc = doc.listeInstanceBloc().GET_element(i).bloc();
    ASSERT_EQ(bloc, doc.listeBloc().GET_element(n - i).bloc()) << i;
  }
  ASSERT_EQ(blocDefaut(doc).Count(), n);
  const t_coulRGB couleurs[] = {kRouge, kJaune, kVert, kCyan, kBleu, {255, 0, 255}};
  for (int k = 0; k < n; ++k) ASSERT_EQ(entite(doc, k).Color(), couleurs[k % 6]) << k;
}

TEST(Dxf2005Reader, BytesStreamAndFileReadAlike) {
  const std::string texte = contenuFichier("dxf_blocs.dxf");
  t_fichierDxf2005 parOctets, parFlux, parFichier;
  ASSERT_TRUE(parOctets.LireDXFFromOctets(texte));
  ASSERT_TRUE(lire(parFlux, texte));
  ASSERT_TRUE(parFichier.LireDXFFromFile(kData + "/dxf_blocs.dxf"));
  for (const t_fichierDxf2005* d : {&parFlux, &parFichier}) {
    EXPECT_EQ(d->listeBloc().Count(), parOctets.listeBloc().Count());
    EXPECT_EQ(d->listeInstanceBloc().Count(), parOctets.listeInstanceBloc().Count());
    EXPECT_EQ(blocDefaut(*d).Count(), blocDefaut(parOctets).Count());
    EXPECT_EQ(d->liste_Layers(), parOctets.liste_Layers());
  }
}

}  // namespace

}  // namespace dxf2005_reader_test
