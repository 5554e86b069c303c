#include "geometry/dxf/qb_dxf2005.h"
#include "geometry/polylists/kv_polygonesListes.h"

#include "platform/system/Shell.h"
#include "platform/files/TextCase.h"
#include "platform/tests/TestSupport.h"

#include "geometry/tests/Dxf2005TestSupport.h"
#include "geometry/vectors/VectorMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <locale>
#include <limits>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

namespace {

using dxftest::blocDefaut;
using dxftest::ajouterBloc;
using dxftest::lancerScriptEzdxf;
using dxftest::RapportDxf;

using Lignes = std::vector<std::string>;

std::unique_ptr<t_elementDxf2005> entite(t_fonction2005 kind, const std::string& layer, t_coulRGB colour) {
  auto e = std::make_unique<t_elementDxf2005>();
  e->Setfonction(kind);
  e->Setlayer(layer);
  e->SetColor(colour);
  return e;
}

std::unique_ptr<t_elementDxf2005> ligne(t_vect3 a, t_vect3 b, const std::string& layer = "0",
                                       t_coulRGB colour = {255, 0, 0}) {
  auto e = entite(t_fonction2005::F_LINE2005, layer, colour);
  e->Setpt1(a);
  e->Setpt2(b);
  return e;
}

std::unique_ptr<t_elementDxf2005> texte(t_vect3 p, const std::string& text, const std::string& layer = "0") {
  auto e = entite(t_fonction2005::F_TEXT2005, layer, {0, 0, 255});
  e->Setpt1(p);
  e->SetText(text);
  e->SetTextHeight(2.5f);
  e->SetTextRot(30.0f);
  return e;
}

std::unique_ptr<t_elementDxf2005> polyligne(const std::vector<t_vect3>& points, const std::vector<t_facette>& faces,
                                           bool withFaceList, const std::string& layer = "0") {
  auto e = entite(t_fonction2005::F_POLYLINE2005, layer, {0, 255, 0});
  auto l = std::make_unique<t_liste_vect3>();
  for (const auto& p : points) l->ajouter(p);
  e->SetlistePoint(std::move(l));
  if (withFaceList) {
    auto f = std::make_unique<t_liste_facette>();
    for (const auto& face : faces) f->ajouter(face);
    e->Setliste_facette(std::move(f));
  }
  return e;
}

std::unique_ptr<t_elementDxf2005> cercle(t_vect3 c, t_vect3 s, t_vect3 axe, const std::string& layer = "0",
                                        t_coulRGB colour = {255, 255, 0}) {
  auto e = entite(t_fonction2005::F_CIRCLE2005, layer, colour);
  e->Setpt1(c);
  e->Setpt2(s);
  e->Setpt3(s);
  e->Setpt4(axe);
  return e;
}

std::unique_ptr<t_elementDxf2005> arc(t_vect3 c, t_vect3 s, t_vect3 f, t_vect3 axe, const std::string& layer = "0",
                                     t_coulRGB colour = {0, 255, 255}) {
  auto e = entite(t_fonction2005::F_ARC2005, layer, colour);
  e->Setpt1(c);
  e->Setpt2(s);
  e->Setpt3(f);
  e->Setpt4(axe);
  return e;
}

t_instanceBloc& ajouterInsert(t_fichierDxf2005& doc, t_blocDxf2005& bloc, t_vect3 translation, float rotation,
                              t_vect3 scale, const std::string& layer = "0") {
  auto inst = std::make_unique<t_instanceBloc>(false);
  inst->Setbloc(&bloc);
  inst->Settranslation(translation);
  inst->Setrotation({rotation, 0.0f, 0.0f});
  inst->Setechelle(scale);
  inst->Setlayer(layer);
  t_instanceBloc& ref = *inst;
  doc.listeInstanceBloc().Ajouter(std::move(inst));
  return ref;
}

Lignes ecrire(const t_fichierDxf2005& doc) {
  Lignes l;
  doc.SaveToDXFStringList(l);
  return l;
}

Lignes ecrire(const t_elementDxf2005& e) {
  Lignes l;
  e.SaveToDXFStringList(l);
  return l;
}

// The lines from the pair (code, value) to the end of the next section.
Lignes section(const Lignes& l, const std::string& name) {
  for (std::size_t i = 0; i + 1 < l.size(); i += 2) {
    if (l[i] == "  2" && l[i + 1] == name) {
      std::size_t j = i;
      while (j + 1 < l.size() && l[j + 1] != "ENDSEC") j += 2;
      return Lignes(l.begin() + static_cast<std::ptrdiff_t>(i + 2), l.begin() + static_cast<std::ptrdiff_t>(j));
    }
  }
  return {};
}

}  // namespace

// Nothing drawn: the header holds the unit box (readers that frame the
// extents refuse a drawing at one point).
TEST(Dxf2005Writer, NewDocumentGivesTheFixedLayout) {
  t_fichierDxf2005 doc;
  const Lignes l = ecrire(doc);
  const Lignes debut = {"  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", "AC1009", "  9", "$DWGCODEPAGE",
                        "  3", "ANSI_1252", "  9", "$EXTMIN", " 10", "0.000000", " 20", "0.000000",
                        " 30", "0.000000", "  9", "$EXTMAX", " 10", "1.000000", " 20", "1.000000", " 30", "1.000000",
                        "  0", "ENDSEC", "  0", "SECTION", "  2", "TABLES"};
  ASSERT_GE(l.size(), debut.size());
  EXPECT_EQ(Lignes(l.begin(), l.begin() + static_cast<std::ptrdiff_t>(debut.size())), debut);
  const Lignes fin = {"  0", "SECTION", "  2", "ENTITIES", "  0", "ENDSEC", "  0", "EOF"};
  EXPECT_EQ(Lignes(l.end() - static_cast<std::ptrdiff_t>(fin.size()), l.end()), fin);
  EXPECT_TRUE(section(l, "BLOCKS").empty());
  const Lignes tables = section(l, "TABLES");
  const Lignes calques = {"  0", "TABLE", "  2", "LAYER", " 70", "     5",
                          "  0", "LAYER", "  2", "0", " 70", "     0", " 62", "    12", "  6", "CONTINUOUS",
                          "  0", "LAYER", "  2", "1", " 70", "     0", " 62", "    10", "  6", "CONTINUOUS",
                          "  0", "LAYER", "  2", "19", " 70", "     0", " 62", "    70", "  6", "CONTINUOUS",
                          "  0", "LAYER", "  2", "8", " 70", "     0", " 62", "    50", "  6", "CONTINUOUS",
                          "  0", "LAYER", "  2", "11", " 70", "     0", " 62", "    20", "  6", "CONTINUOUS",
                          "  0", "ENDTAB"};
  EXPECT_NE(std::search(tables.begin(), tables.end(), calques.begin(), calques.end()), tables.end());
}

namespace {

// A drawing with every kind of entity, several layers and a block placed
// twice.
void remplirDessin(t_fichierDxf2005& doc) {
  t_blocDxf2005& d = blocDefaut(doc);
  d.ajouter(ligne({0, 0, 0}, {10, 5, 0}, "0", {255, 0, 0}));
  d.ajouter(cercle({5, 5, 0}, {7, 5, 0}, {0, 0, 1}, "Contour", {255, 255, 0}));
  d.ajouter(cercle({1, 2, 3}, {1, 4, 3}, {0, 0, -1}, "Contour", {255, 255, 0}));
  d.ajouter(arc({0, 0, 0}, {3, 0, 0}, {0, 3, 0}, {0, 0, 1}, "Arcs", {0, 255, 255}));
  auto p = entite(t_fonction2005::F_POINT2005, "Points", {255, 0, 255});
  p->Setpt1({4, 4, 1});
  d.ajouter(std::move(p));
  d.ajouter(polyligne({{0, 0, 0}, {1, 0, 0}, {1, 1, 0.5f}}, {}, false, "Lignes"));
  d.ajouter(polyligne({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, -1}, {0, 2, 3, -1}}, true, "Maillage"));
  d.ajouter(texte({2, 2, 0}, "Voile 1", "Textes"));
  t_blocDxf2005& b = ajouterBloc(doc, "Panneau", {1, 0, 0});
  b.Setlayer("Blocs");
  b.ajouter(ligne({1, 0, 0}, {2, 0, 0}, "Blocs", {128, 128, 128}));
  b.ajouter(arc({1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {0, 0, 1}, "Blocs", {0, 0, 255}));
  ajouterInsert(doc, b, {10, 0, 0}, 0.0f, {1, 1, 1}, "Inserts");
  ajouterInsert(doc, b, {0, 10, 0}, 90.0f, {2, 2, 1}, "Inserts");
}

// Runs the checking script on the file.
RapportDxf verifierAvecEzdxf(const std::filesystem::path& dxf, const std::filesystem::path& dossier) {
  return lancerScriptEzdxf(std::filesystem::path(SAIL_TEST_DATA_DIR) / "check_dxf.py", dxf, dossier);
}

struct EntiteLue {
  std::string proprietaire, type, calque;
  int couleur = 0;
  std::string extra;
  std::vector<double> geometrie;
};

std::vector<std::string> decouper(const std::string& s) {
  std::vector<std::string> champs;
  std::string champ;
  std::istringstream in(s);
  while (std::getline(in, champ, '\t')) champs.push_back(champ);
  champs.resize(std::max<std::size_t>(champs.size(), 7));
  return champs;
}

EntiteLue lireEntite(const std::vector<std::string>& champs) {
  EntiteLue e{champs[1], champs[2], champs[3], std::stoi(champs[4]), champs[5], {}};
  std::istringstream in(champs[6]);
  in.imbue(std::locale::classic());
  for (double v; in >> v;) e.geometrie.push_back(v);
  return e;
}

void attendreEntites(const std::vector<EntiteLue>& entites, const std::vector<EntiteLue>& attendues) {
  ASSERT_EQ(entites.size(), attendues.size());
  for (std::size_t i = 0; i < attendues.size(); ++i) {
    const auto& a = attendues[i];
    const auto& e = entites[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(e.proprietaire, a.proprietaire);
    EXPECT_EQ(e.type, a.type);
    EXPECT_EQ(e.calque, a.calque);
    EXPECT_EQ(e.couleur, a.couleur);
    EXPECT_EQ(e.extra, a.extra);
    ASSERT_EQ(e.geometrie.size(), a.geometrie.size());
    for (std::size_t k = 0; k < a.geometrie.size(); ++k) EXPECT_NEAR(e.geometrie[k], a.geometrie[k], 1e-3);
  }
}

}  // namespace

class Dxf2005WriterEzdxf : public testsupport::WithTempFolder {};

TEST_F(Dxf2005WriterEzdxf, WrittenDrawingOpensInAnIndependentReader) {
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "/usr/bin/python3 is missing";
  t_fichierDxf2005 doc;
  remplirDessin(doc);
  const auto fichier = dir / "dessin.dxf";
  doc.SaveToDXFFile(fichier);
  const RapportDxf r = verifierAvecEzdxf(fichier, dir);
  if (r.ezdxfAbsent) GTEST_SKIP() << "ezdxf is missing";
  ASSERT_FALSE(r.lignes.empty());
  ASSERT_EQ(r.lignes.front(), "AUDIT\t0\t0") << (r.lignes.size() > 1 ? r.lignes[1] : "");

  std::vector<std::pair<std::string, int>> calques;
  std::vector<EntiteLue> entites;
  for (const auto& s : r.lignes) {
    const auto champs = decouper(s);
    if (champs[0] == "LAYER") calques.emplace_back(champs[1], std::stoi(champs[2]));
    if (champs[0] == "ENTITY") entites.push_back(lireEntite(champs));
  }
  EXPECT_EQ(r.lignes.back(), "END");
  for (const auto& [nom, couleur] : std::vector<std::pair<std::string, int>>{
           {"0", 12}, {"1", 10}, {"19", 70}, {"8", 50}, {"11", 20}, {"Contour", 7}, {"Blocs", 7}, {"Inserts", 7}}) {
    EXPECT_NE(std::find(calques.begin(), calques.end(), std::pair{nom, couleur}), calques.end()) << nom;
  }

  // Owner, type, layer, colour, extra, world geometry. The inserts place
  // the block's base point (1, 0, 0) at base point + translation.
  const std::vector<EntiteLue> attendues = {
      {"*MODEL", "LINE", "0", 1, "", {0, 0, 0, 10, 5, 0}},
      {"*MODEL", "CIRCLE", "Contour", 2, "", {5, 5, 0, 2}},
      {"*MODEL", "CIRCLE", "Contour", 2, "", {1, 2, 3, 2}},
      {"*MODEL", "ARC", "Arcs", 4, "", {0, 0, 0, 3, 3, 0, 0, 0, 3, 0}},
      {"*MODEL", "POINT", "Points", 6, "", {4, 4, 1}},
      {"*MODEL", "POLYLINE", "Lignes", 3, "3 0", {}},
      {"*MODEL", "POLYLINE", "Maillage", 3, "4 2", {}},
      {"*MODEL", "TEXT", "Textes", 5, "Voile 1", {}},
      {"*MODEL", "INSERT", "Inserts", 256, "Panneau", {}},
      {"*MODEL", "INSERT", "Inserts", 256, "Panneau", {}},
      {"INSERT:Panneau", "LINE", "Blocs", 8, "", {11, 0, 0, 12, 0, 0}},
      {"INSERT:Panneau", "ARC", "Blocs", 5, "", {11, 0, 0, 1, 12, 0, 0, 11, 1, 0}},
      {"INSERT:Panneau", "LINE", "Blocs", 8, "", {1, 10, 0, 1, 12, 0}},
      {"INSERT:Panneau", "ARC", "Blocs", 5, "", {1, 10, 0, 2, 1, 12, 0, -1, 10, 0}},
      {"Panneau", "LINE", "Blocs", 8, "", {1, 0, 0, 2, 0, 0}},
      {"Panneau", "ARC", "Blocs", 5, "", {1, 0, 0, 1, 2, 0, 0, 1, 1, 0}},
  };
  attendreEntites(entites, attendues);
}

// ---------------------------------------------------------------------------
// Entities

TEST(Dxf2005Writer, LinePointAndTextLines) {
  EXPECT_EQ(ecrire(*ligne({1, 2, 3}, {4.5f, -5, 0.25f}, "Bord", {255, 128, 128})),
            (Lignes{"  0", "LINE", "  8", "Bord", " 62", "11", " 10", "1.000000", " 20", "2.000000", " 30", "3.000000",
                    " 11", "4.500000", " 21", "-5.000000", " 31", "0.250000"}));
  auto p = entite(t_fonction2005::F_POINT2005, "", {0, 0, 0});
  p->Setpt1({1, 2, 3});
  // An empty layer name is no DXF name: it goes to layer "0".
  EXPECT_EQ(ecrire(*p), (Lignes{"  0", "POINT", "  8", "0", " 62", "7", " 10", "1.000000", " 20", "2.000000", " 30",
                                "3.000000"}));
  // A line break inside a value would shift every later pair.
  EXPECT_EQ(ecrire(*texte({1, 2, 0}, "deux\r\nlignes", "T")),
            (Lignes{"  0", "TEXT", "  8", "T", " 62", "5", " 10", "1.000000", " 20", "2.000000", " 30", "0.000000",
                    " 40", "2.500000", " 50", "30.000000", "  1", "deux  lignes"}));
}

TEST(Dxf2005Writer, PolylineAndFaceMeshLines) {
  // A face list without faces is a plain 3D polyline.
  const Lignes plain = ecrire(*polyligne({{1, 2, 3}}, {}, true, "P"));
  EXPECT_EQ(plain, (Lignes{"  0", "POLYLINE", "  8", "P", "100", "AcDb3dPolyline", " 62", "3", " 66", "     1",
                           " 10", "0.0", " 20", "0.0", " 30", "0.0", " 70", "     8",
                           "  0", "VERTEX", "  8", "P", "100", "AcDb3dPolylineVertex", " 70", "32",
                           " 10", "1.000000", " 20", "2.000000", " 30", "3.000000", "  0", "SEQEND"}));

  const Lignes mesh = ecrire(*polyligne({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                                        {{0, 1, 2, -1}, {0, 2, 3, 1}}, true, "M"));
  const Lignes entete = {"  0", "POLYLINE", "  8", "M", "100", "AcDbPolyFaceMesh", " 62", "3", " 66", "     1",
                         " 10", "0.0", " 20", "0.0", " 30", "0.0", " 70", "    64", " 71", "4", " 72", "2"};
  ASSERT_GT(mesh.size(), entete.size());
  EXPECT_EQ(Lignes(mesh.begin(), mesh.begin() + static_cast<std::ptrdiff_t>(entete.size())), entete);
  const Lignes sommet = {"  0", "VERTEX", "  8", "M", "100", "AcDbPolyFaceMeshVertex", " 70", "192",
                         " 10", "1.000000", " 20", "0.000000", " 30", "0.000000"};
  EXPECT_NE(std::search(mesh.begin(), mesh.end(), sommet.begin(), sommet.end()), mesh.end());
  // A triangle writes no fourth index.
  const Lignes triangle = {"  0", "VERTEX", "  8", "M", "100", "AcDbFaceRecord", " 70", "128", " 71", "1", " 72", "2",
                           " 73", "3", " 10", "0", " 20", "0", " 30", "0", "  0", "VERTEX"};
  EXPECT_NE(std::search(mesh.begin(), mesh.end(), triangle.begin(), triangle.end()), mesh.end());
  const Lignes quad = {"AcDbFaceRecord", " 70", "128", " 71", "1", " 72", "3", " 73", "4", " 74", "2",
                       " 10", "0", " 20", "0", " 30", "0", "  0", "SEQEND"};
  EXPECT_NE(std::search(mesh.begin(), mesh.end(), quad.begin(), quad.end()), mesh.end());
  EXPECT_EQ(mesh.back(), "SEQEND");
}

TEST(Dxf2005Writer, CircleAndArcInObjectCoordinates) {
  // Axis (0, 0, -1): the object x axis is -x, so the world centre (1, 2, 3)
  // is (-1, 2, -3) in object coordinates.
  EXPECT_EQ(ecrire(*cercle({1, 2, 3}, {1, 4, 3}, {0, 0, -2}, "C")),
            (Lignes{"  0", "CIRCLE", "  8", "C", " 62", "2", " 10", "-1.000000", " 20", "2.000000", " 30",
                    "-3.000000", " 40", "2.000000", "210", "0.000000", "220", "0.000000", "230", "-1.000000"}));
  EXPECT_EQ(ecrire(*arc({1, 1, 0}, {1, 3, 0}, {-1, 1, 0}, {0, 0, 1}, "A")),
            (Lignes{"  0", "ARC", "  8", "A", " 62", "4", " 10", "1.000000", " 20", "1.000000", " 30", "0.000000",
                    " 40", "2.000000", "210", "0.000000", "220", "0.000000", "230", "1.000000", " 50", "90.000000",
                    " 51", "180.000000"}));
}

TEST(Dxf2005Writer, InvalidEntitiesAreRefusedAndNothingIsAppended) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<std::unique_ptr<t_elementDxf2005>> cas;
  cas.push_back(ligne({nan, 0, 0}, {1, 1, 1}));
  cas.push_back(ligne({0, 0, 0}, {1, inf, 1}));
  auto t = texte({0, 0, 0}, "x");
  t->SetTextHeight(inf);
  cas.push_back(std::move(t));
  cas.push_back(polyligne({{0, 0, 0}, {1, 0, -inf}}, {}, false));
  cas.push_back(polyligne({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{0, 1, 3, -1}}, true));  // face past the vertices
  cas.push_back(entite(t_fonction2005::F_POLYLINE2005, "0", {}));                        // no vertex list
  cas.push_back(cercle({0, 0, 0}, {1, 0, 0}, {0, 0, 0}));                               // null axis
  cas.push_back(cercle({0, 0, 0}, {0, 0, 0}, {0, 0, 1}));                               // no radius
  cas.push_back(arc({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {nan, 0, 1}));
  for (std::size_t i = 0; i < cas.size(); ++i) {
    Lignes l{"avant"};
    EXPECT_THROW(cas[i]->SaveToDXFStringList(l), std::invalid_argument) << i;
    EXPECT_EQ(l, Lignes{"avant"}) << i;
  }
}

// ---------------------------------------------------------------------------
// Document

TEST(Dxf2005Writer, TextDoesNotPullTheExtentsToTheOrigin) {
  t_fichierDxf2005 doc;
  blocDefaut(doc).ajouter(texte({100, 100, 0}, "loin"));
  blocDefaut(doc).ajouter(ligne({5, 5, 0}, {6, 6, 0}));
  const Lignes l = ecrire(doc);
  const Lignes entete = {"  9", "$EXTMIN", " 10", "5.000000", " 20", "5.000000", " 30", "0.000000",
                         "  9", "$EXTMAX", " 10", "6.000000", " 20", "6.000000", " 30", "0.000000"};
  EXPECT_NE(std::search(l.begin(), l.end(), entete.begin(), entete.end()), l.end());
}

TEST(Dxf2005Writer, BlocksAndInsertsAreWritten) {
  t_fichierDxf2005 doc;
  t_blocDxf2005& b = ajouterBloc(doc, "Panneau", {1, 0, 0});
  b.Setlayer("Blocs");
  b.ajouter(ligne({1, 0, 0}, {2, 0, 0}, "Blocs"));
  ajouterInsert(doc, b, {10, 0, 0}, 45.0f, {2, 3, 1}, "Inserts");
  t_blocDxf2005 etranger;  // not a block of this document: no insert for it
  ajouterInsert(doc, etranger, {0, 0, 0}, 0.0f, {1, 1, 1});
  const Lignes l = ecrire(doc);

  Lignes attendu = {"  0", "BLOCK", "  8", "Blocs", "  2", "Panneau", " 70", "     0",
                    " 10", "1.000000", " 20", "0.000000", " 30", "0.000000", "  3", "Panneau"};
  const Lignes entite = ecrire(*ligne({1, 0, 0}, {2, 0, 0}, "Blocs"));
  attendu.insert(attendu.end(), entite.begin(), entite.end());
  attendu.insert(attendu.end(), {"  0", "ENDBLK", "  8", "Blocs"});
  EXPECT_EQ(section(l, "BLOCKS"), attendu);
  // The insertion point is the base point plus the translation.
  EXPECT_EQ(section(l, "ENTITIES"),
            (Lignes{"  0", "INSERT", "  8", "Inserts", "  2", "Panneau", " 10", "11.000000", " 20", "0.000000", " 30",
                    "0.000000", " 41", "2.000000", " 42", "3.000000", " 43", "1.000000", " 50", "45.000000"}));
  // Every layer named is in the table.
  const Lignes tables = section(l, "TABLES");
  for (const char* nom : {"Blocs", "Inserts"}) {
    const Lignes calque = {"  0", "LAYER", "  2", nom, " 70", "     0", " 62", "     7"};
    EXPECT_NE(std::search(tables.begin(), tables.end(), calque.begin(), calque.end()), tables.end()) << nom;
  }
  const Lignes compte = {"  2", "LAYER", " 70", "     7"};
  EXPECT_NE(std::search(tables.begin(), tables.end(), compte.begin(), compte.end()), tables.end());
}

TEST(Dxf2005Writer, BlocksThatNothingPlacesAreInsertedAtTheirHolder) {
  t_fichierDxf2005 doc;
  blocDefaut(doc).ajouter(ligne({0, 0, 0}, {1, 0, 0}));
  // Two blocks whose names DXF would not take as they are.
  ajouterBloc(doc, "", {0, 0, 0}).ajouter(ligne({0, 0, 0}, {0, 1, 0}));
  ajouterBloc(doc, " A:b ", {0, 0, 0}).ajouter(ligne({0, 0, 0}, {0, 2, 0}));
  ajouterBloc(doc, "a_B", {0, 0, 0}).ajouter(ligne({0, 0, 0}, {0, 3, 0}));
  const Lignes l = ecrire(doc);
  const Lignes blocs = section(l, "BLOCKS");
  const Lignes entites = section(l, "ENTITIES");
  std::vector<std::string> definis, inseres;
  for (std::size_t i = 0; i + 3 < blocs.size(); i += 2) {
    if (blocs[i + 1] == "BLOCK") definis.push_back(blocs[i + 5]);
  }
  for (std::size_t i = 0; i + 5 < entites.size(); i += 2) {
    if (entites[i + 1] == "INSERT") inseres.push_back(entites[i + 5]);
  }
  EXPECT_EQ(definis, (std::vector<std::string>{"BLOC", "A_b", "a_B_2"}));
  EXPECT_EQ(inseres, definis);
  // The default block's entity stays in the ENTITIES section.
  EXPECT_EQ(entites[1], "LINE");
}

// Inserts only of blocks the drawing lacks place nothing either: the blocks
// go at their holders, and the drawing read back saves the same lines.
TEST(Dxf2005Writer, InsertsOfMissingBlocksPlaceNothingEither) {
  const std::string texte =
      "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nP\n70\n0\n10\n1.0\n20\n0.0\n30\n0.0\n"
      "0\nLINE\n8\n0\n10\n1.0\n20\n0.0\n30\n0.0\n11\n2.0\n21\n0.0\n31\n0.0\n0\nENDBLK\n0\nENDSEC\n"
      "0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n2\nABSENT\n10\n5.0\n20\n5.0\n30\n0.0\n0\nENDSEC\n0\nEOF\n";
  t_fichierDxf2005 lu;
  ASSERT_TRUE(lu.LireDXFFromOctets(texte));
  const Lignes l = ecrire(lu);
  const Lignes entites = section(l, "ENTITIES");
  ASSERT_NE(std::find(entites.begin(), entites.end(), "INSERT"), entites.end());
  std::string octets;
  for (const std::string& ligne : l) octets += ligne + "\r\n";
  t_fichierDxf2005 relu;
  ASSERT_TRUE(relu.LireDXFFromOctets(octets));
  const Lignes l2 = ecrire(relu);
  ASSERT_EQ(l2.size(), l.size());
  // Colours aside: black is written 7, which reads as white.
  for (std::size_t i = 1; i < l.size(); ++i) {
    if (l[i - 1] != " 62") {
      EXPECT_EQ(l2[i], l[i]) << "line " << i << " after " << l[i - 1];
    }
  }
}

// A layout's entities are not written: the header's extents are those of
// what the file holds, and the drawing read back states them again.
TEST(Dxf2005Writer, ExtentsAreThoseOfWhatIsWritten) {
  const std::string texte =
      "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\n*Paper_Space\n70\n0\n10\n0.0\n20\n0.0\n30\n0.0\n"
      "0\nPOINT\n8\n0\n10\n70.0\n20\n80.0\n30\n0.0\n0\nENDBLK\n0\nENDSEC\n"
      "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n1.0\n20\n2.0\n30\n0.0\n11\n3.0\n21\n4.0\n31\n0.0\n"
      "0\nENDSEC\n0\nEOF\n";
  t_fichierDxf2005 lu;
  ASSERT_TRUE(lu.LireDXFFromOctets(texte));
  const Lignes l = ecrire(lu);
  // A flat z stays at its height.
  const Lignes entete = {"  9", "$EXTMIN", " 10", "1.000000", " 20", "2.000000", " 30", "0.000000",
                         "  9", "$EXTMAX", " 10", "3.000000", " 20", "4.000000", " 30", "0.000000"};
  EXPECT_NE(std::search(l.begin(), l.end(), entete.begin(), entete.end()), l.end());
  std::string octets;
  for (const std::string& ligne : l) octets += ligne + "\r\n";
  t_fichierDxf2005 relu;
  ASSERT_TRUE(relu.LireDXFFromOctets(octets));
  const Lignes l2 = ecrire(relu);
  EXPECT_NE(std::search(l2.begin(), l2.end(), entete.begin(), entete.end()), l2.end());
}

namespace Dxf2005WriterResauve {

// The text read and saved, and that save read and saved again: the second
// save must be the first, line for line. Returns the first.
Lignes sauverDeuxFois(const std::string& texte) {
  t_fichierDxf2005 lu;
  if (!lu.LireDXFFromOctets(texte)) ADD_FAILURE() << "the text does not read";
  const Lignes une = ecrire(lu);
  std::string octets;
  for (const std::string& ligne : une) octets += ligne + "\r\n";
  t_fichierDxf2005 relu;
  if (!relu.LireDXFFromOctets(octets)) ADD_FAILURE() << "the save does not read";
  EXPECT_EQ(ecrire(relu), une);
  return une;
}

}  // namespace Dxf2005WriterResauve

using Dxf2005WriterResauve::sauverDeuxFois;

// A circle on a tilted axis and a placed block are written rounded, so the
// drawing read back lies a rounding step off the one written: the header
// states the extents of the drawing read back, and saved again the file is
// the same, line for line.
TEST(Dxf2005Writer, SavedAgainTheFileIsTheSame) {
  const std::string circle =
      "0\nCIRCLE\n8\n0\n62\n1\n10\n1.0\n20\n2.0\n30\n3.0\n40\n2.0\n210\n0.0\n220\n0.4\n230\n-1.0\n";
  const std::string block =
      "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n0.1\n20\n0.2\n30\n0.0\n0\nCIRCLE\n8\n0\n62\n3\n"
      "10\n0.3\n20\n0.7\n30\n0.0\n40\n1.3\n210\n0.3\n220\n0.1\n230\n0.9\n0\nLINE\n8\n0\n62\n3\n"
      "10\n-0.25\n20\n0.125\n30\n0.0\n11\n2.5\n21\n1.75\n31\n0.5\n0\nENDBLK\n0\nENDSEC\n";
  const std::string insert =
      "0\nINSERT\n8\n0\n2\nB\n10\n1.234567\n20\n-0.333333\n30\n0.0\n41\n1.1\n42\n0.7\n43\n1.0\n50\n33.3\n";
  const struct {
    const char* nom;
    std::string texte;
  } cas[] = {
      {"circle", "0\nSECTION\n2\nENTITIES\n" + circle + "0\nENDSEC\n0\nEOF\n"},
      {"placed block", block + "0\nSECTION\n2\nENTITIES\n" + insert + "0\nENDSEC\n0\nEOF\n"},
      {"both", block + "0\nSECTION\n2\nENTITIES\n" + circle + insert + "0\nENDSEC\n0\nEOF\n"},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.nom);
    sauverDeuxFois(k.texte);
  }
}

namespace Dxf2005WriterCourbes {

// An ARC (with angles) or a CIRCLE entity of the ENTITIES section.
std::string courbe(const std::string& centre, const std::string& rayon, const std::string& axe,
                   const std::string& debut = "", const std::string& fin = "") {
  std::istringstream c(centre), n(axe);
  std::string cx, cy, cz, nx, ny, nz;
  c >> cx >> cy >> cz;
  n >> nx >> ny >> nz;
  std::string t = std::string("0\n") + (debut.empty() ? "CIRCLE" : "ARC") + "\n8\nC\n62\n3\n10\n" + cx + "\n20\n" + cy +
                  "\n30\n" + cz + "\n40\n" + rayon + "\n210\n" + nx + "\n220\n" + ny + "\n230\n" + nz + "\n";
  if (!debut.empty()) t += "50\n" + debut + "\n51\n" + fin + "\n";
  return t;
}

std::string entites(const std::string& e) { return "0\nSECTION\n2\nENTITIES\n" + e + "0\nENDSEC\n0\nEOF\n"; }

struct CasCourbe {
  const char* nom;
  std::string entite;
  const char* debut;  // the angles as the first save gives them (floats), or null
  const char* fin;
};

// Axes along z, against it, tilted (unit or not), a centre far from the
// origin against the radius, angles past a turn, full circles.
std::vector<CasCourbe> casCourbes() {
  return {
      {"plain z", courbe("1.5 2.25 0.75", "3", "0 0 1", "12.5", "100.25"), "12.500000", "100.250000"},
      {"-z", courbe("1.5 2.25 0.75", "3", "0 0 -1", "12.5", "100.25"), "12.500000", "100.250000"},
      {"tilted unit axis", courbe("0.3 -1.7 2.1", "1.25", "0.6 0 0.8", "40.125", "310.5"), "40.125000",
       "310.500000"},
      {"tilted unit axis, three components", courbe("-4.2 0.9 1.1", "0.75", "0.267261 0.534522 0.801784", "5.3", "87.7"),
       "5.300000", "87.699997"},
      {"non-unit axis", courbe("1 2 3", "2", "0 0.4 -1", "200", "30"), "200.000000", "30.000000"},
      {"centre far from the origin", courbe("12345.678 -9876.543 0", "0.01", "0 0 1", "33.333333", "271.111111"),
       "33.333332", "271.111115"},
      {"angles past a turn", courbe("0 0 0", "1", "0 0 1", "-30", "400"), "-30.000000", "400.000000"},
      {"full circle on a tilted axis", courbe("1 2 3", "2", "0.3 0.1 0.9"), nullptr, nullptr},
      {"full circle far from the origin", courbe("54321.5 0.25 7", "0.003", "0 0 1"), nullptr, nullptr},
      {"axis with seven decimals, far from the origin",
       courbe("812.5 -640.25 35.75", "250", "0.1234567 -0.2718281 0.9546123", "12.5", "300.25"), "12.500000",
       "300.250000"},
      {"axis shorter than six decimals hold", courbe("812.5 -640.25 35.75", "250", "0.00001 -0.0000123 0.0000071"),
       nullptr, nullptr},
      {"axis with a component below the float's normal range",
       courbe("812.5 -640.25 35.75", "250", "1.4e-45 -0.6 0.8", "12.5", "300.25"), "12.500000", "300.250000"},
  };
}

// The value of the first pair of that code after line `depuis`.
std::string valeur(const std::vector<std::string>& l, const std::string& code, std::size_t depuis = 0) {
  for (std::size_t i = depuis; i + 1 < l.size(); ++i) {
    if (l[i] == code) return l[i + 1];
  }
  return {};
}

// The curve points of the drawing's entities (block by block).
std::vector<t_vect3> pointsCourbes(const t_fichierDxf2005& d) {
  std::vector<t_vect3> p;
  for (int b = 0; b < d.listeBloc().Count(); ++b) {
    const t_blocDxf2005& bloc = *d.listeBloc().GET_element(b).bloc();
    for (int i = 0; i < bloc.Count(); ++i) {
      const t_elementDxf2005& e = bloc.GET_element(i);
      p.insert(p.end(), {e.pt1(), e.pt2(), e.pt3(), e.pt4()});
    }
  }
  return p;
}

}  // namespace Dxf2005WriterCourbes

// A circle or an arc read keeps its centre, radius, angles and axis as the
// file gave them: its points, floats worked out from them and worked back
// into angles, would move it by a rounding step at every save.
TEST(Dxf2005Writer, ArcsAndCirclesReadAreSavedAgainUnchanged) {
  using namespace Dxf2005WriterCourbes;
  std::vector<CasCourbe> cas = casCourbes();
  // An arc of a block placed by an insert: the placement is the insert's,
  // the arc stays as read.
  cas.push_back({"arc of a placed block",
                 "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n0.1\n20\n0.2\n30\n0.0\n" +
                     courbe("0.3 0.7 0", "1.3", "0.3 0.1 0.9", "10.1", "170.7") +
                     "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n2\nB\n10\n1.234567\n20\n-0.333333\n"
                     "30\n0.0\n41\n1.1\n42\n0.7\n43\n1.0\n50\n33.3\n0\nENDSEC\n0\nEOF\n",
                 "10.100000", "170.699997"});
  for (const CasCourbe& k : cas) {
    SCOPED_TRACE(k.nom);
    const bool complet = k.entite.find("EOF") != std::string::npos;
    const std::string texte = complet ? k.entite : entites(k.entite);
    const Lignes une = sauverDeuxFois(texte);
    // Read back, the save places the curve in the frame the file gave it:
    // an axis rounded to six decimals turns points far from the origin.
    t_fichierDxf2005 lu, relu;
    ASSERT_TRUE(lu.LireDXFFromOctets(texte));
    std::string octets;
    for (const std::string& ligne : une) octets += ligne + "\n";
    ASSERT_TRUE(relu.LireDXFFromOctets(octets));
    EXPECT_EQ(pointsCourbes(relu), pointsCourbes(lu));
    if (k.debut) {
      EXPECT_EQ(valeur(une, " 50", static_cast<std::size_t>(std::find(une.begin(), une.end(), "ARC") - une.begin())),
                k.debut);
      EXPECT_EQ(valeur(une, " 51", static_cast<std::size_t>(std::find(une.begin(), une.end(), "ARC") - une.begin())),
                k.fin);
    }
  }
}

// Moved, scaled or turned in the program, a read arc is a new arc: it is
// written from its points, as one made in the program.
TEST(Dxf2005Writer, ArcChangedAfterReadingIsWrittenFromItsPoints) {
  using namespace Dxf2005WriterCourbes;
  const std::string texte = entites(courbe("1.5 2.25 0.75", "3", "0.6 0 0.8", "12.5", "100.25"));
  const struct {
    const char* nom;
    void (*changer)(t_elementDxf2005&);
  } cas[] = {
      {"moved", [](t_elementDxf2005& e) {
         const t_vect3 d{10.0f, -2.0f, 0.5f};
         e.Setpt1(somme3d(e.pt1(), d));
         e.Setpt2(somme3d(e.pt2(), d));
         e.Setpt3(somme3d(e.pt3(), d));
       }},
      {"scaled", [](t_elementDxf2005& e) { e.Scale(2.0f); }},
      {"z axis up", [](t_elementDxf2005& e) { e.ZAxisUp(); }},
      {"its end moved", [](t_elementDxf2005& e) { e.Setpt3(e.pt2()); }},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.nom);
    t_fichierDxf2005 lu;
    ASSERT_TRUE(lu.LireDXFFromOctets(texte));
    t_elementDxf2005& e = blocDefaut(lu).GET_element(0);
    ASSERT_NE(e.courbeLueIntacte(), nullptr);
    k.changer(e);
    EXPECT_EQ(e.courbeLueIntacte(), nullptr);
    auto neuf = std::make_unique<t_elementDxf2005>();
    neuf->Setfonction(e.fonction());
    neuf->Setlayer(e.layer());
    neuf->SetColorIndex(e.ColorIndex());
    neuf->Setpt1(e.pt1());
    neuf->Setpt2(e.pt2());
    neuf->Setpt3(e.pt3());
    neuf->Setpt4(e.pt4());
    EXPECT_EQ(ecrire(e), ecrire(*neuf));
  }
  // Unchanged, it is written as read, not from its points.
  t_fichierDxf2005 lu;
  ASSERT_TRUE(lu.LireDXFFromOctets(texte));
  const Lignes l = ecrire(blocDefaut(lu).GET_element(0));
  EXPECT_EQ(valeur(l, " 10"), "1.500000");
  EXPECT_EQ(valeur(l, " 50"), "12.500000");
  EXPECT_EQ(valeur(l, " 51"), "100.250000");
}

// Written from its points, an arc on a tilted axis far from the origin
// reads back where it was: its centre is written in the frame of the axis
// the file gives, not of a rounded one.
TEST(Dxf2005Writer, ArcWrittenFromItsPointsReadsBackWhereItWas) {
  for (const t_vect3 sens : {t_vect3{1, 2, 3}, t_vect3{0.3f, -0.7f, 0.2f}, t_vect3{-0.05f, 0.9f, 0.1f}}) {
    SCOPED_TRACE(testing::Message() << sens.x << " " << sens.y << " " << sens.z);
    const t_vect3 N = unitaire(sens);
    t_vect3 Ax, Ay;
    axesArbitraires(N, Ax, Ay);
    const t_vect3 C{812.5f, -640.25f, 35.75f};
    const auto surCercle = [&](float a) {
      return somme3d(C, somme3d(multScalaire3d(Ax, 250.0f * std::cos(a)), multScalaire3d(Ay, 250.0f * std::sin(a))));
    };
    t_fichierDxf2005 doc;
    blocDefaut(doc).ajouter(arc(C, surCercle(0.3f), surCercle(2.9f), N));
    std::string octets;
    for (const std::string& ligne : ecrire(doc)) octets += ligne + "\n";
    t_fichierDxf2005 relu;
    ASSERT_TRUE(relu.LireDXFFromOctets(octets));
    const t_elementDxf2005& e = blocDefaut(relu).GET_element(0);
    const t_vect3 attendus[] = {C, surCercle(0.3f), surCercle(2.9f)};
    const t_vect3 lus[] = {e.pt1(), e.pt2(), e.pt3()};
    for (int i = 0; i < 3; ++i) {
      // A few float steps of coordinates near 1000 (6.1e-5 each); a six
      // decimal axis put them 4.5e-4 off.
      EXPECT_LE(distance3d(attendus[i], lus[i]), 2e-4f) << "point " << i;
    }
  }
}

// The arcs and circles saved as read mean to an independent reader what
// the file they were read from means.
TEST_F(Dxf2005WriterEzdxf, ArcsAndCirclesSavedAsReadMeanWhatTheFileMeant) {
  using namespace Dxf2005WriterCourbes;
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "/usr/bin/python3 is missing";
  std::string toutes;
  for (const CasCourbe& k : casCourbes()) toutes += k.entite;
  const auto original = dir / "original.dxf";
  { std::ofstream(original, std::ios::binary) << entites(toutes); }
  t_fichierDxf2005 lu;
  ASSERT_TRUE(lu.LireDXFFromFile(original));
  const auto sauve = dir / "sauve.dxf";
  lu.SaveToDXFFile(sauve);
  const RapportDxf avant = verifierAvecEzdxf(original, dir);
  if (avant.ezdxfAbsent) GTEST_SKIP() << "ezdxf is missing";
  const RapportDxf apres = verifierAvecEzdxf(sauve, dir);
  ASSERT_FALSE(apres.lignes.empty());
  EXPECT_EQ(apres.lignes.front(), "AUDIT\t0\t0") << (apres.lignes.size() > 1 ? apres.lignes[1] : "");
  const auto entitesLues = [](const RapportDxf& r) {
    std::vector<EntiteLue> e;
    for (const auto& s : r.lignes) {
      if (s.rfind("ENTITY", 0) == 0) e.push_back(lireEntite(decouper(s)));
    }
    return e;
  };
  const std::vector<EntiteLue> attendues = entitesLues(avant);
  EXPECT_EQ(attendues.size(), casCourbes().size());
  attendreEntites(entitesLues(apres), attendues);
}

class Dxf2005WriterFile : public testsupport::WithTempFolder {};

TEST_F(Dxf2005WriterFile, FileHasCrLfLineEndsInWindows1252AndReplacesTheOldOne) {
  const auto fichier = dir / "sortie.dxf";
  { std::ofstream(fichier) << "ancien"; }
  t_fichierDxf2005 doc;
  blocDefaut(doc).ajouter(texte({0, 0, 0}, "Voilerie \xC3\xA9t\xC3\xA9"));  // "été" in UTF-8
  doc.SaveToDXFFile(fichier);
  std::ifstream in(fichier, std::ios::binary);
  const std::string octets((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(octets.substr(0, 14), "  0\r\nSECTION\r\n");
  EXPECT_NE(octets.find("  1\r\nVoilerie \xE9t\xE9\r\n"), std::string::npos);
  EXPECT_EQ(octets.substr(octets.size() - 10), "  0\r\nEOF\r\n");
  EXPECT_EQ(octets.find("\n\n"), std::string::npos);
}

TEST_F(Dxf2005WriterFile, RefusedDocumentLeavesTheOldFile) {
  const auto fichier = dir / "sortie.dxf";
  { std::ofstream(fichier) << "ancien"; }
  t_fichierDxf2005 doc;
  blocDefaut(doc).ajouter(ligne({0, 0, 0}, {std::numeric_limits<float>::quiet_NaN(), 0, 0}));
  EXPECT_THROW(doc.SaveToDXFFile(fichier), std::invalid_argument);
  std::ifstream in(fichier);
  std::string contenu;
  std::getline(in, contenu);
  EXPECT_EQ(contenu, "ancien");
  EXPECT_THROW(t_fichierDxf2005().SaveToDXFFile(dir / "absent" / "x.dxf"), std::runtime_error);

  // A placement that is not finite is refused as well.
  t_fichierDxf2005 place;
  t_blocDxf2005& b = ajouterBloc(place, "B", {0, 0, 0});
  b.ajouter(ligne({0, 0, 0}, {1, 0, 0}));
  ajouterInsert(place, b, {0, 0, 0}, std::numeric_limits<float>::infinity(), {1, 1, 1});
  Lignes l{"avant"};
  EXPECT_THROW(place.SaveToDXFStringList(l), std::invalid_argument);
  EXPECT_EQ(l, Lignes{"avant"});
}

TEST_F(Dxf2005WriterEzdxf, UnusualDocumentsOpenWithoutAuditErrors) {
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "/usr/bin/python3 is missing";
  std::vector<std::unique_ptr<t_fichierDxf2005>> docs;
  docs.push_back(std::make_unique<t_fichierDxf2005>());  // empty
  auto d = std::make_unique<t_fichierDxf2005>();
  // Blocks that nothing places, names DXF refuses as they are, an empty
  // layer, a text on two lines with accents, an empty polyline.
  blocDefaut(*d).ajouter(texte({1, 1, 0}, "ligne 1\nligne \xC3\xA9t\xC3\xA9", ""));
  blocDefaut(*d).ajouter(polyligne({}, {}, false, "a<b>"));
  ajouterBloc(*d, "", {0, 0, 0}).ajouter(ligne({0, 0, 0}, {0, 1, 0}, "x/y"));
  ajouterBloc(*d, "p:q", {2, 0, 0}).ajouter(cercle({2, 0, 0}, {3, 0, 0}, {1, 1, 1}, "Cercles"));
  ajouterBloc(*d, "P_Q", {0, 0, 0}).ajouter(arc({0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, "Arcs"));
  // Names with letters the file's code page lacks ("Ω", "Ψ" in UTF-8).
  ajouterBloc(*d, "\xCE\xA8", {0, 0, 0}).ajouter(ligne({0, 0, 0}, {0, 4, 0}, "\xCE\xA9"));
  docs.push_back(std::move(d));
  const std::vector<std::size_t> nbEntites = {0, 2 + 4 + 4 + 4};  // model, blocks, placed copies
  for (std::size_t i = 0; i < docs.size(); ++i) {
    const auto fichier = dir / ("doc" + std::to_string(i) + ".dxf");
    docs[i]->SaveToDXFFile(fichier);
    const RapportDxf r = verifierAvecEzdxf(fichier, dir);
    if (r.ezdxfAbsent) GTEST_SKIP() << "ezdxf is missing";
    ASSERT_FALSE(r.lignes.empty()) << i;
    EXPECT_EQ(r.lignes.front(), "AUDIT\t0\t0") << i << (r.lignes.size() > 1 ? " " + r.lignes[1] : "");
    EXPECT_EQ(r.lignes.back(), "END") << i;
    EXPECT_EQ(static_cast<std::size_t>(std::count_if(r.lignes.begin(), r.lignes.end(),
                                                     [](const std::string& s) { return s.rfind("ENTITY", 0) == 0; })),
              nbEntites[i])
        << i;
  }
}

TEST(Dxf2005Writer, NumbersIgnoreTheLocale) {
  const std::string ancienne = std::setlocale(LC_ALL, nullptr);
  const std::locale ancienneCpp;
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale";
  std::locale::global(std::locale("de_DE.UTF-8"));
  const Lignes l = ecrire(*ligne({1234.5f, -0.25f, 0}, {1, 1, 1}));
  std::locale::global(ancienneCpp);
  std::setlocale(LC_ALL, ancienne.c_str());
  EXPECT_EQ(l[7], "1234.500000");
  EXPECT_EQ(l[9], "-0.250000");
}

// A drawing read from another program's file and written again opens in
// ezdxf with the same layers, entities and colours; entities that took
// their layer's colour are written with it.
TEST_F(Dxf2005WriterEzdxf, ReadDrawingWrittenAgainKeepsLayersEntitiesAndColours) {
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "/usr/bin/python3 is missing";
  t_fichierDxf2005 doc;
  const auto lu = doc.LireDXFFromFile(std::filesystem::path(SAIL_TEST_DATA_DIR) / "ezdxf_r2004.dxf");
  ASSERT_TRUE(lu) << lu.description;
  const Lignes l = ecrire(doc);
  // The file's model and paper space containers are no blocks of ours.
  for (const auto& s : l) EXPECT_EQ(s.find("_Space"), std::string::npos) << s;

  const auto fichier = dir / "relu.dxf";
  doc.SaveToDXFFile(fichier);
  const RapportDxf r = verifierAvecEzdxf(fichier, dir);
  if (r.ezdxfAbsent) GTEST_SKIP() << "ezdxf is missing";
  ASSERT_FALSE(r.lignes.empty());
  // No error; ezdxf's auditor fixes one SEQEND of the block's polyline, as
  // it does on the R12 files ezdxf writes itself.
  ASSERT_EQ(r.lignes.front().rfind("AUDIT\t0\t", 0), 0u) << r.lignes.front();

  std::vector<std::pair<std::string, int>> calques;
  std::vector<EntiteLue> entites;
  for (const auto& s : r.lignes) {
    const auto champs = decouper(s);
    if (champs[0] == "LAYER") calques.emplace_back(champs[1], std::stoi(champs[2]));
    if (champs[0] == "ENTITY") entites.push_back(lireEntite(champs));
  }
  // The document's layers keep their colours, "0" included.
  for (const auto& [nom, couleur] :
       std::vector<std::pair<std::string, int>>{{"0", 7}, {"Defpoints", 7}, {"RED", 1}, {"GREEN", 3}}) {
    EXPECT_NE(std::find(calques.begin(), calques.end(), std::pair{nom, couleur}), calques.end()) << nom;
  }

  const t_blocDxf2005& modele = blocDefaut(doc);
  const auto sommets = [](const t_elementDxf2005& e) {
    const int faces = e.liste_facette() ? e.liste_facette()->Count() : 0;
    return std::to_string(e.listePoint()->Count()) + " " + std::to_string(faces);
  };
  const t_elementDxf2005& tri = doc.listeBloc().GET_element(3).bloc()->GET_element(0);
  // The 3DFACE comes back as the one-face mesh the model holds.
  const std::vector<EntiteLue> attendues = {
      {"*MODEL", "LINE", "0", 5, "", {0, 0, 0, 3, 4, 0}},
      {"*MODEL", "CIRCLE", "0", 2, "", {-1, 2, -3, 2}},  // centre (1, 2, 3) about (0, 0, -1)
      {"*MODEL", "ARC", "0", 1, "", {0, 0, 0, 1, 1, 0, 0, 0, 1, 0}},
      {"*MODEL", "POLYLINE", "0", 6, sommets(modele.GET_element(3)), {}},
      {"*MODEL", "POLYLINE", "GREEN", 256, "4 2", {}},  // by layer, as read
      {"*MODEL", "POLYLINE", "0", 4, "4 1", {}},
      {"*MODEL", "POINT", "0", 3, "", {7, 8, 9}},
      {"*MODEL", "INSERT", "0", 256, "TRI", {}},
      {"INSERT:TRI", "POLYLINE", "RED", 256, sommets(tri), {}},
      {"TRI", "POLYLINE", "RED", 256, sommets(tri), {}},
  };
  attendreEntites(entites, attendues);
}

// An R12 file of ezdxf holds its layouts as blocks named "$Model_Space"
// and "$Paper_Space", which the reader keeps as blocks. Saved, no block of
// ours takes those names (DXF readers take them for layouts, whatever their
// case, and drop the inserts that place them): every insert places a block
// the file defines, and ezdxf keeps every insert.
TEST_F(Dxf2005WriterEzdxf, LayoutNamesOfAnR12FileAreNoBlockNamesOfOurs) {
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "/usr/bin/python3 is missing";
  t_fichierDxf2005 doc;
  const auto lu = doc.LireDXFFromFile(std::filesystem::path(SAIL_TEST_DATA_DIR) / "ezdxf_r12_calques.dxf");
  ASSERT_TRUE(lu) << lu.description;
  const Lignes l = ecrire(doc);
  // The name (group 2) of each BLOCK and INSERT.
  std::set<std::string> blocs;
  std::vector<std::string> inserts;
  for (std::size_t i = 0; i + 1 < l.size(); ++i) {
    if (l[i] != "  0" || (l[i + 1] != "BLOCK" && l[i + 1] != "INSERT")) continue;
    for (std::size_t j = i + 2; j + 1 < l.size() && l[j] != "  0"; j += 2) {
      if (l[j] != "  2") continue;
      if (l[i + 1] == "BLOCK") blocs.insert(l[j + 1]);
      else inserts.push_back(l[j + 1]);
    }
  }
  for (const std::string& b : blocs) {
    EXPECT_NE(caseFoldedKey(b), "$MODEL_SPACE");
    EXPECT_NE(caseFoldedKey(b), "$PAPER_SPACE");
  }
  // "TRI" and the two layouts, which nothing places either: each at its holder.
  EXPECT_EQ(inserts.size(), 3u);
  for (const std::string& i : inserts) EXPECT_TRUE(blocs.contains(i)) << i;

  const auto fichier = dir / "relu.dxf";
  doc.SaveToDXFFile(fichier);
  const RapportDxf r = verifierAvecEzdxf(fichier, dir);
  if (r.ezdxfAbsent) GTEST_SKIP() << "ezdxf is missing";
  ASSERT_FALSE(r.lignes.empty());
  EXPECT_EQ(r.lignes.front().rfind("AUDIT\t0\t", 0), 0u) << (r.lignes.size() > 1 ? r.lignes[1] : "");
  const auto insertsLus = std::count_if(r.lignes.begin(), r.lignes.end(), [](const std::string& s) {
    return s.rfind("ENTITY\t*MODEL\tINSERT\t", 0) == 0;
  });
  EXPECT_EQ(static_cast<std::size_t>(insertsLus), inserts.size());
}

namespace {

std::string octetsDe(const std::filesystem::path& f) {
  std::ifstream in(f, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A document of layers, texts and a block named in one or several scripts.
std::unique_ptr<t_fichierDxf2005> documentNomme(const std::vector<std::string>& noms) {
  auto doc = std::make_unique<t_fichierDxf2005>();
  for (std::size_t k = 0; k < noms.size(); ++k) {
    blocDefaut(*doc).ajouter(texte({0, static_cast<float>(k), 0}, noms[k] + " " + std::to_string(k), noms[k]));
    ajouterBloc(*doc, noms[k], {0, 0, 0}).ajouter(ligne({0, 0, 0}, {1, static_cast<float>(k), 0}, noms[k]));
  }
  return doc;
}

const std::string kE = "Calque \xC3\xA9";                          // Calque é
const std::string kOmega = "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1";  // Ωμέγα
const std::string kOmegaMin = "\xCF\x89";                          // ω
const std::string kOmegaMaj = "\xCE\xA9";                          // Ω
const std::string kPsi = "\xCE\xA8";                              // Ψ
const std::string kToile = "\xE5\xB8\x86\xE5\xB8\x83";             // 帆布
const std::string kVoile = "\xE5\xB8\x86";                         // 帆
const std::string kSourire = "\xF0\x9F\x98\x80";                   // beyond the first plane

}  // namespace

// The file's code page is the first that holds every character; when none
// does, Windows-1252 with the others escaped, so that names that differ
// stay distinct and every text reads back as it was.
TEST_F(Dxf2005WriterFile, CodePageAndEscapesKeepEveryCharacter) {
  struct Cas {
    const char* nom;
    std::vector<std::string> noms;
    const char* page;        // $DWGCODEPAGE, none when empty
    std::string octetsVus;   // bytes the file holds
  };
  const Cas cas[] = {
      {"accented: Windows-1252", {kE}, "", "Calque \xE9"},
      {"Greek", {kOmega, kOmegaMaj, kOmegaMin}, "ANSI_1253", "\xD9\xEC\xDD\xE3\xE1"},
      {"Chinese", {kToile, kVoile}, "ANSI_936", "\xB7\xAB\xB2\xBC"},
      {"several scripts", {kE, kOmegaMaj, kOmegaMin, kVoile, kSourire}, "",
       "\\U+03A9\r\n \\U+03C9\r\n \\U+5E06\r\n \\U+D83D\\U+DE00\r\n Calque \xE9"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    const auto doc = documentNomme(c.noms);
    const auto fichier = dir / "noms.dxf";
    doc->SaveToDXFFile(fichier);
    const std::string octets = octetsDe(fichier);
    const std::string page = std::string("  9\r\n$DWGCODEPAGE\r\n  3\r\n") + c.page + "\r\n";
    EXPECT_EQ(octets.find(page) != std::string::npos, *c.page != '\0');
    if (std::string(c.nom) == "several scripts") {
      for (const char* e : {"  2\r\n\\U+03A9\r\n", "  2\r\n\\U+03C9\r\n", "  2\r\n\\U+5E06\r\n",
                            "  1\r\n\\U+D83D\\U+DE00 4\r\n"}) {
        EXPECT_NE(octets.find(e), std::string::npos) << e;
      }
    } else {
      EXPECT_NE(octets.find(c.octetsVus), std::string::npos);
    }

    t_fichierDxf2005 relu;
    const auto r = relu.LireDXFFromFile(fichier);
    ASSERT_TRUE(r) << r.description;
    for (std::size_t k = 0; k < c.noms.size(); ++k) {
      EXPECT_EQ(blocDefaut(relu).GET_element(static_cast<int>(k)).Text(), c.noms[k] + " " + std::to_string(k));
      EXPECT_EQ(blocDefaut(relu).GET_element(static_cast<int>(k)).layer(), c.noms[k]);
      EXPECT_NE(std::find(relu.liste_Layers().begin(), relu.liste_Layers().end(), c.noms[k]),
                relu.liste_Layers().end());
    }
    // Block names, distinct in any case.
    std::set<std::string> blocs;
    for (int i = 1; i < relu.listeBloc().Count(); ++i) {
      blocs.insert(caseFoldedKey(relu.listeBloc().GET_element(i).bloc()->identificateur()));
    }
    EXPECT_EQ(blocs.size(), c.noms.size());
  }
}

// Only what the file writes chooses its page: a block name loses the
// letters the page of the rest lacks, a layout's entities are not written.
// The file read back saves the same lines, in the same page.
TEST_F(Dxf2005WriterFile, CodePageFollowsWhatTheFileWrites) {
  const std::string iota = "\xCE\xAF";  // in no page that holds the sail character
  t_fichierDxf2005 nomDeBloc;
  blocDefaut(nomDeBloc).ajouter(texte({0, 0, 0}, kVoile + " " + kOmegaMin));
  ajouterBloc(nomDeBloc, "Mod" + iota + "el", {0, 0, 0}).ajouter(ligne({0, 0, 0}, {1, 0, 0}));
  t_fichierDxf2005 miseEnPage;
  blocDefaut(miseEnPage).ajouter(texte({0, 0, 0}, kVoile));
  ajouterBloc(miseEnPage, "*Paper_Space", {0, 0, 0}).ajouter(texte({0, 0, 0}, iota, iota));
  for (const t_fichierDxf2005* doc : {&nomDeBloc, &miseEnPage}) {
    const auto fichier = dir / "page.dxf";
    doc->SaveToDXFFile(fichier);
    EXPECT_NE(octetsDe(fichier).find("  9\r\n$DWGCODEPAGE\r\n  3\r\nANSI_936\r\n"), std::string::npos);
    Lignes une, deux;
    doc->SaveToDXFStringList(une);
    t_fichierDxf2005 relu;
    const auto r = relu.LireDXFFromFile(fichier);
    ASSERT_TRUE(r) << r.description;
    relu.SaveToDXFStringList(deux);
    EXPECT_EQ(une, deux);
    if (doc == &nomDeBloc) {
      EXPECT_EQ(relu.listeBloc().GET_element(1).bloc()->identificateur(), "Mod_el");
    }
  }
}

// Names and texts in one script reach ezdxf unchanged and audit clean; a
// drawing of several scripts (ezdxf's own file) reaches it with every name
// distinct and, its escapes decoded, unchanged; ezdxf's auditor then finds
// fault only with the escaped layer names, as it does on its own files of
// that kind.
TEST_F(Dxf2005WriterEzdxf, NamesAndTextsReachAnIndependentReaderUnchanged) {
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "/usr/bin/python3 is missing";
  struct Cas {
    const char* nom;
    std::unique_ptr<t_fichierDxf2005> doc;
    std::vector<std::string> noms;
  };
  std::vector<Cas> cas;
  for (const auto& noms : std::vector<std::vector<std::string>>{{kE}, {kOmega, kPsi, kOmegaMin}, {kToile}}) {
    cas.push_back({"one script", documentNomme(noms), noms});
  }
  auto lu = std::make_unique<t_fichierDxf2005>();
  ASSERT_TRUE(lu->LireDXFFromFile(std::filesystem::path(SAIL_TEST_DATA_DIR) / "ezdxf_r2007.dxf"));
  cas.push_back({"several scripts", std::move(lu), {kE, kOmega, kToile}});

  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    const auto fichier = dir / "noms.dxf";
    c.doc->SaveToDXFFile(fichier);
    const RapportDxf r = verifierAvecEzdxf(fichier, dir);
    if (r.ezdxfAbsent) GTEST_SKIP() << "ezdxf is missing";
    ASSERT_FALSE(r.lignes.empty());
    std::set<std::string> calques, textesLus;
    std::vector<std::string> erreurs;
    for (const auto& s : r.lignes) {
      const auto champs = decouper(s);
      if (champs[0] == "LAYER") calques.insert(champs[1]);
      if (champs[0] == "ENTITY" && champs[2] == "TEXT") textesLus.insert(champs[5]);
      if (champs[0] == "AUDITERROR") erreurs.push_back(champs[1]);
      EXPECT_NE(champs[0], "READERROR") << s;
    }
    for (const std::string& nom : c.noms) EXPECT_TRUE(calques.contains(nom)) << nom;
    if (std::string(c.nom) == "one script") {
      EXPECT_EQ(r.lignes.front(), "AUDIT\t0\t0");
      for (std::size_t k = 0; k < c.noms.size(); ++k) {
        EXPECT_TRUE(textesLus.contains(c.noms[k] + " " + std::to_string(k))) << c.noms[k];
      }
    } else {
      for (const std::string t : {"\xC3\x89tai b\xC3\xA2" "bord", "\xCE\xA0\xCE\xB1\xCE\xBD\xCE\xAF \xCE\xA9",
                                   "\xE4\xB8\xBB\xE5\xB8\x86 3"}) {
        EXPECT_TRUE(textesLus.contains(t)) << t;
      }
      for (const std::string& code : erreurs) EXPECT_EQ(code, "203");  // invalid layer name
    }
  }
}

// An empty drawing states the unit box: readers that frame the extents
// (LibreOffice) open it, and ezdxf audits it clean.
TEST_F(Dxf2005WriterEzdxf, EmptyDrawingStatesTheUnitBox) {
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "/usr/bin/python3 is missing";
  const auto fichier = dir / "vide.dxf";
  t_fichierDxf2005().SaveToDXFFile(fichier);
  const RapportDxf r = verifierAvecEzdxf(fichier, dir);
  if (r.ezdxfAbsent) GTEST_SKIP() << "ezdxf is missing";
  ASSERT_FALSE(r.lignes.empty());
  EXPECT_EQ(r.lignes.front(), "AUDIT\t0\t0");
  EXPECT_NE(std::find(r.lignes.begin(), r.lignes.end(), "EXTENTS\t0 0 0 1 1 1"), r.lignes.end());
}

// The header's extents hold what the inserts place, not only the block
// definitions: a block from 1 to 2 in x placed at x = 20 turned and scaled.
TEST_F(Dxf2005WriterEzdxf, ExtentsHoldWhatTheInsertsPlace) {
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "/usr/bin/python3 is missing";
  t_fichierDxf2005 doc;
  blocDefaut(doc).ajouter(ligne({0, 0, 0}, {5.5f, 1, 1}));
  t_blocDxf2005& b = ajouterBloc(doc, "Panneau", {1, 0, 0});
  b.ajouter(ligne({1, 0, 0}, {2, 1, 0}));
  ajouterInsert(doc, b, {20, 0, 0}, 90.0f, {2, 2, 1});
  const auto fichier = dir / "insert.dxf";
  doc.SaveToDXFFile(fichier);
  const RapportDxf r = verifierAvecEzdxf(fichier, dir);
  if (r.ezdxfAbsent) GTEST_SKIP() << "ezdxf is missing";
  ASSERT_FALSE(r.lignes.empty());
  EXPECT_EQ(r.lignes.front(), "AUDIT\t0\t0");
  std::vector<double> etendue;
  std::vector<std::vector<double>> inseres;
  for (const auto& s : r.lignes) {
    const auto champs = decouper(s);
    if (champs[0] == "EXTENTS") {
      std::istringstream in(champs[1]);
      in.imbue(std::locale::classic());
      for (double v; in >> v;) etendue.push_back(v);
    }
    if (champs[0] == "ENTITY" && champs[1].starts_with("INSERT:")) inseres.push_back(lireEntite(champs).geometrie);
  }
  ASSERT_EQ(etendue.size(), 6u);
  ASSERT_EQ(inseres.size(), 1u);
  ASSERT_EQ(inseres[0].size(), 6u);
  for (int k = 0; k < 6; ++k) {
    EXPECT_LE(etendue[k % 3], inseres[0][k] + 1e-4) << k;
    EXPECT_GE(etendue[3 + k % 3], inseres[0][k] - 1e-4) << k;
  }
  EXPECT_GE(etendue[3], 20.0);
}

// An upright sail (flat in y), a lying one (flat in z, its z extents left
// flat) and an empty drawing, through the drawing writer (2005) and the
// minimal polyline writer (R12): LibreOffice Draw opens every one.
TEST_F(Dxf2005WriterEzdxf, UprightLyingAndEmptyDrawingsOpenInLibreOffice) {
  if (!std::filesystem::exists("/usr/bin/soffice")) GTEST_SKIP() << "/usr/bin/soffice is missing";
  const std::vector<std::vector<t_vect3>> voiles = {{{0, 0, 0}, {4, 0, 0}, {0.1f, 0, 10}, {0, 0, 0}},
                                                    {{0, 0, 0}, {4, 0, 0}, {0.1f, 10, 0}, {0, 0, 0}},
                                                    {}};
  const char* noms[] = {"debout", "couchee", "vide"};
  std::vector<std::filesystem::path> dessins;
  for (std::size_t i = 0; i < voiles.size(); ++i) {
    t_fichierDxf2005 doc;
    t_liste_polygone_3d liste;
    if (!voiles[i].empty()) {
      blocDefaut(doc).ajouter(polyligne(voiles[i], {}, false));
      auto poly = std::make_unique<t_polygone_3d>();
      for (const t_vect3& p : voiles[i]) poly->ajouter(p);
      liste.ajouter(std::move(poly));
    }
    dessins.push_back(dir / (std::string("dessin_") + noms[i] + ".dxf"));
    doc.SaveToDXFFile(dessins.back());
    dessins.push_back(dir / (std::string("polylignes_") + noms[i] + ".dxf"));
    liste.EcrireDansFichierDXF(dessins.back());
  }
  EXPECT_EQ(testsupport::refusesParLibreOffice(dessins, dir), std::vector<std::string>{});
}

// The minimal polyline writers leave an empty polyline out, since readers
// refuse a POLYLINE without VERTEX: ezdxf reads the lists' files with no
// audit error or fix and finds each polyline that has points. The writer of
// one list refuses an empty one, leaving the file as it was.
TEST_F(Dxf2005WriterEzdxf, EmptyPolylinesAreLeftOutOfTheMinimalWriters) {
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "/usr/bin/python3 is missing";
  t_liste_polygone_2d plane;
  t_liste_polygone_3d espace;
  const std::vector<std::vector<t_vect2>> listes = {{}, {{0, 0}, {4, 0}, {0, 10}}, {}, {{1, 1}, {2, 2}}, {}};
  for (const std::vector<t_vect2>& points : listes) {
    plane.SET_element(plane.Count(), std::make_unique<t_polygone_2d>(points));
    auto p = std::make_unique<t_polygone_3d>();
    for (const t_vect2& q : points) p->ajouter({q.x, 0, q.y});
    espace.ajouter(std::move(p));
  }
  const auto dessinPlan = dir / "plan.dxf";
  const auto dessinEspace = dir / "espace.dxf";
  plane.EcrireDansFichierDXF(dessinPlan);
  espace.EcrireDansFichierDXF(dessinEspace);
  for (const auto& fichier : {dessinPlan, dessinEspace}) {
    SCOPED_TRACE(fichier.filename().string());
    const RapportDxf r = verifierAvecEzdxf(fichier, dir);
    if (r.ezdxfAbsent) GTEST_SKIP() << "ezdxf is missing";
    ASSERT_FALSE(r.lignes.empty());
    EXPECT_EQ(r.lignes.front(), "AUDIT\t0\t0");
    std::vector<std::string> polylignes;
    for (const auto& s : r.lignes) {
      const auto champs = decouper(s);
      if (champs[0] == "ENTITY") polylignes.push_back(champs[2] + " " + champs[3] + " " + champs[5]);
    }
    // Each keeps the layer of its place in the list.
    EXPECT_EQ(polylignes, (std::vector<std::string>{"POLYLINE test1 3 0", "POLYLINE test3 2 0"}));
  }

  const auto seul = dir / "seul.dxf";
  testsupport::writeAll(seul, "old contents");
  EXPECT_THROW(t_liste_vect2().EcrireDansFichierDXF(seul, false), std::invalid_argument);
  EXPECT_THROW(t_liste_vect3().EcrireDansFichierDXF(seul, -1, false), std::invalid_argument);
  EXPECT_THROW(t_liste_vect3().EcrireDansFichierDXF(seul, 1, false), std::invalid_argument);
  EXPECT_EQ(testsupport::readAll(seul), "old contents");
}
