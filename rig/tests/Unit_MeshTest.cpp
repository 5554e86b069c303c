/*
 * Checks how [MESH] and [DXFMESH] blocks of scene text become nodes, cells and triangles, and how
 * a mesh is written back as text. The tests build the block's lines, compile them into a scene and
 * look at the element found there; several then write it out and compare the lines. The scene
 * holds the element, so it must outlive the raw pointer that the reading helpers return. The DXF
 * tests first have a Python script make the drawing in a temporary folder, and are skipped when
 * python3 or ezdxf is absent.
 */
#include "rig/elements/Unit_Mesh.h"

#include "geometry/text/TextTools.h"
#include "platform/system/Shell.h"
#include "rig/reader/kv_compilDES.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace mesh_elements_test {

using Lignes = std::vector<std::string>;

// Uses EXPECT because ASSERT cannot stand in a function that returns a value. A failed check
// therefore runs on, and the result is null when the scene does not hold exactly one element or
// holds one of another type; callers test it with ASSERT_NE before use.
t_Mesh* lireMesh(t_elt3d_complexe& scene, const Lignes& lignes) {
  t_cibleLectureDES cible;
  cible.scene = &scene;
  EXPECT_TRUE(CompilerDescriptionDES("", &lignes, cible));
  EXPECT_EQ(scene.elements().Count(), 1);
  return scene.elements().Count() == 1 ? dynamic_cast<t_Mesh*>(scene.elements().lire_element(0)) : nullptr;
}

Lignes ecrire(t_element3D& e) {
  Lignes l;
  e.Ecrire_DansStringList(l, "");
  return l;
}

std::vector<std::int32_t> ligne(const t_Mat_entiers& m, int i) {
  const t_liste_entiers& l = m.GET_liste(i);
  return {l.begin(), l.end()};
}

// Three nodes of a right triangle, with a description that follows them.
Lignes bloc(const std::string& p_comptes, const Lignes& p_suite) {
  // p_comptes is "(nodes,cells,facets)". Its first number should be 3 to match the nodes fixed
  // here, and p_suite gives the cell lines before the facet lines.
  Lignes l{"[MESH", "nom=M", "description=" + p_comptes + "/", "(0,0,0)/", "(1,0,0)/", "(0,1,0)/"};
  l.insert(l.end(), p_suite.begin(), p_suite.end());
  l.emplace_back("(end)");
  l.emplace_back("]");
  return l;
}

TEST(MeshElement, TriangleReadAndWrittenBack) {
  t_elt3d_complexe scene;
  // The same text serves twice: it is first the one announced cell, then the one announced facet.
  // The leading 3 counts the indices, and 0,1,2 number the nodes from zero.
  t_Mesh* mesh = lireMesh(scene, bloc("(3,1,1)", {"(3,0,1,2)/", "(3,0,1,2)/"}));
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->genre(), "MESH");
  EXPECT_EQ(mesh->get_Noeuds().Count(), 3);
  ASSERT_EQ(mesh->get_Mailles().Count(), 1);
  EXPECT_EQ(ligne(mesh->get_Mailles(), 0), (std::vector<std::int32_t>{0, 1, 2}));
  EXPECT_EQ(mesh->get_facettes().Count(), 1);

  const Lignes l = ecrire(*mesh);
  // The writer also puts out properties the input left unset, such as visible and couleur, so this
  // block is longer than the one read.
  const Lignes attendu{"[MESH", "nom=M", "visible=1", "couleur=(255,0,0)", "position=(0,0,0)", "angles=(0,0,0)",
                       "distorsion=(1,1,1)", "description=(3,1,1)/", "(0,0,0)/", "(1,0,0)/", "(0,1,0)/",
                       "(3,0,1,2)/", "(3,0,1,2)/", "(end)", "]"};
  EXPECT_EQ(l, attendu);
  // Read and written again, the block gives the same lines.
  t_elt3d_complexe autre;
  t_Mesh* relu = lireMesh(autre, l);
  ASSERT_NE(relu, nullptr);
  EXPECT_EQ(ecrire(*relu), attendu);
  // A copy writes the same block with its own record.
  auto copie = mesh->get_copy();
  EXPECT_EQ(ecrire(*copie), attendu);
  EXPECT_NE(copie->get_pElt(), mesh->get_pElt());

  // The mesh is kept across invalidations.
  mesh->invalider();
  EXPECT_EQ(ecrire(*mesh), attendu);
  const auto poly = mesh->GetPolyNoeuds();
  ASSERT_EQ(poly->Count(), 3);
  EXPECT_EQ((*poly)[1], (t_vect3{1, 0, 0}));
}

TEST(MeshElement, FacetsAndCellsAsTheLinesGiveThem) {
  struct Cas {
    const char* nom;
    Lignes suite;
    std::vector<std::vector<std::int32_t>> mailles;
    int triangles;
    Lignes lignesFacettes;
  };
  const std::vector<Cas> cas{
      {"two indices make no triangle", {"(2,0,1)/"}, {}, 0, {}},
      {"four indices make the triangle of the first three", {"(4,0,1,2,0)/"}, {}, 1, {"(3,0,1,2)/"}},
      {"an index outside the nodes makes no triangle", {"(3,0,1,7)/"}, {}, 0, {}},
      {"a degenerate triangle disappears", {"(3,0,0,1)/"}, {}, 0, {}},
  };
  for (const Cas& c : cas) {
    t_elt3d_complexe scene;
    // The counts (3,0,1) announce no cell, so each case's line is read as a facet.
    t_Mesh* mesh = lireMesh(scene, bloc("(3,0,1)", c.suite));
    ASSERT_NE(mesh, nullptr) << c.nom;
    EXPECT_EQ(mesh->get_facettes().Count(), c.triangles) << c.nom;
    const Lignes l = ecrire(*mesh);
    // Eleven lines come before the facets: the opening, six properties, the description and three
    // nodes (1+6+1+3). The last two are "(end)" and "]". The offset holds only while no cell line
    // is written.
    const Lignes facettes(l.begin() + 11, l.end() - 2);
    EXPECT_EQ(facettes, c.lignesFacettes) << c.nom;
  }
}

TEST(MeshElement, CountsLargerThanTheirLines) {
  // A cell count larger than its line's values stops at the line's end; a
  // cell or facet line after the announced ones is ignored.
  t_elt3d_complexe scene;
  // The first line promises five indices but gives two, so the cell is {0,1}. The second would be
  // a valid triangle, yet zero facets are announced.
  t_Mesh* mesh = lireMesh(scene, bloc("(3,1,0)", {"(5,0,1)/", "(3,0,1,2)/"}));
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->get_Mailles().Count(), 1);
  EXPECT_EQ(ligne(mesh->get_Mailles(), 0), (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(mesh->get_facettes().Count(), 0);

  // Fewer lines than announced keep what was read; a count of two billion
  // reserves nothing it does not read.
  t_elt3d_complexe autre;
  t_Mesh* gros = lireMesh(autre, {"[MESH", "description=(2000000000,2000000000,2000000000)/", "(1,2,3)/", "(end)", "]"});
  ASSERT_NE(gros, nullptr);
  EXPECT_EQ(gros->get_Noeuds().Count(), 1);
  EXPECT_EQ(gros->get_Noeuds()[0], (t_vect3{1, 2, 3}));
  EXPECT_EQ(gros->get_Mailles().Count(), 0);
}

TEST(MeshElement, LongCellIsCut) {
  // The remainder keeps the indices at 0, 1 and 2, the nodes that exist, so length is the only
  // unusual thing about this cell.
  std::string cellule = "(12000";
  for (int i = 0; i < 12000; ++i) cellule += "," + std::to_string(i % 3);
  cellule += ")/";
  t_elt3d_complexe scene;
  t_Mesh* mesh = lireMesh(scene, bloc("(3,1,0)", {cellule}));
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->get_Mailles().Count(), 1);
  EXPECT_EQ(mesh->get_Mailles().GET_liste(0).Count(), t_Mesh::kIndicesParMaille);
  // The record keeps all 12000 indices; the cut shows in the mesh built from it and in the written
  // line.
  EXPECT_EQ(mesh->record().f_pMailles.GET_liste(0).Count(), 12000);
  const Lignes l = ecrire(*mesh);
  // With eleven lines before it, as above, index 11 is the cell's line. Its leading count must be
  // the shortened one.
  EXPECT_EQ(l[11].substr(0, 6), "(9999,");
}

}  // namespace mesh_elements_test

namespace mesh_elements_test {

namespace fs = std::filesystem;

class DXFMeshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test programs running at the same time apart. Clearing the folder
    // first removes what an earlier run with the same number may have left.
    dir = fs::temp_directory_path() / ("dxfmesh_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Writes the drawing with ezdxf; false (the test skipped) without it.
  bool dessin(const fs::path& p_fichier, const char* p_mode) {
    if (!fs::exists("/usr/bin/python3")) return false;
    const fs::path rapport = dir / "rapport.txt";
    auto enfant = ChildProcess::start("/usr/bin/python3",
                                      {(fs::path(SAIL_TEST_DATA_DIR) / "make_mesh_dxf.py").string(),
                                       p_fichier.string(), rapport.string(), p_mode});
    EXPECT_TRUE(enfant && enfant->waitFor(std::chrono::seconds(120)));
    std::ifstream in(rapport);
    std::string r;
    std::getline(in, r);
    // A script that dies before reporting leaves r empty, which is neither word, so it is recorded
    // as a failure and not just as a skip.
    EXPECT_TRUE(r == "OK" || r == "NOEZDXF") << r;
    return r == "OK";
  }

  // No file name is passed in the block: the drawing is looked for by p_nom in the folder
  // p_chemin, so tests must save it under that name.
  t_DXFMesh* lire(t_elt3d_complexe& scene, const std::string& p_nom, const std::string& p_chemin) {
    const Lignes l{"[DXFMESH", "nom=" + p_nom, "chemin=" + p_chemin, "]"};
    t_cibleLectureDES cible;
    cible.scene = &scene;
    EXPECT_TRUE(CompilerDescriptionDES("", &l, cible));
    return scene.elements().Count() == 1 ? dynamic_cast<t_DXFMesh*>(scene.elements().lire_element(0)) : nullptr;
  }

  fs::path dir;
};

TEST_F(DXFMeshTest, PolylineBecomesNodesAndOneCell) {
  // A lower-case folder named in upper case by the scene text.
  fs::create_directories(dir / "fittings");
  // The file's name differs in case from the element's name too: hull.dxf must be found for HULL.
  if (!dessin(dir / "fittings" / "hull.dxf", "polyline")) GTEST_SKIP() << "ezdxf is missing";
  t_elt3d_complexe scene;
  t_DXFMesh* m = lire(scene, "HULL", (dir / "FITTINGS").string());
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->get_Noeuds().Count(), 5);
  EXPECT_EQ(m->get_Noeuds()[4], (t_vect3{4, 16, 1}));
  ASSERT_EQ(m->get_Mailles().Count(), 1);
  EXPECT_EQ(ligne(m->get_Mailles(), 0), (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(m->get_facettes().Count(), 0);
}

TEST_F(DXFMeshTest, PolyfaceFaceBecomesTwoColouredTriangles) {
  if (!dessin(dir / "DECK.dxf", "polyface")) GTEST_SKIP() << "ezdxf is missing";
  t_elt3d_complexe scene;
  t_DXFMesh* m = lire(scene, "DECK", dir.string());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->get_Noeuds().Count(), 4);
  EXPECT_EQ(m->get_Mailles().Count(), 0);
  // The single face has four corners, so it is cut into two triangles that share the four nodes.
  EXPECT_EQ(m->get_facettes().Count(), 2);
  ASSERT_EQ(m->ListeCoulDiffusesFacettes().Count(), 2);
  // Both triangles in the face's colour (green), not the element's red.
  const t_coul4 vert = m->ListeCoulDiffusesFacettes().lire_couleur(0);
  EXPECT_EQ(m->ListeCoulDiffusesFacettes().lire_couleur(1), vert);
  EXPECT_GT(vert[1], vert[0]);
}

TEST_F(DXFMeshTest, MissingFileKeepsTheFolderAndNamesStayInIt) {
  fs::create_directories(dir / "in");
  // The drawing lies beside the folder "in", not inside it. "..\\SECRET" would thus lead to an
  // existing file, and an empty mesh below cannot be put down to a missing one.
  if (!dessin(dir / "secret.dxf", "polyline")) GTEST_SKIP() << "ezdxf is missing";
  const std::string chemin = (dir / "IN").string();
  t_elt3d_complexe scene;
  t_DXFMesh* m = lire(scene, "NOWHERE", chemin);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->get_Noeuds().Count(), 0);
  // One save while the file is missing keeps the user's folder.
  Lignes l;
  m->Ecrire_DansStringList(l, "");
  EXPECT_NE(std::find(l.begin(), l.end(), "chemin=" + majusculesAscii(chemin)), l.end());
  // A name that leaves the folder reads nothing.
  t_elt3d_complexe autre;
  t_DXFMesh* sortie = lire(autre, "..\\SECRET", chemin);
  ASSERT_NE(sortie, nullptr);
  EXPECT_EQ(sortie->get_Noeuds().Count(), 0);
}

}  // namespace mesh_elements_test
