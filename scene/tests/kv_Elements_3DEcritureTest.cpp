/*
 * Builds small scenes of meshes, groups and frames, has them written as scene description text,
 * DXF R12, DAT3D, IGES, DXF 2005 entities, a structural model tree and side files, and compares
 * the results with expected values spelled out here. Text output mostly passes through sortie,
 * which captures a stream and splits it into lines, so that a failure shows up as a difference
 * between line lists. The three-node mesh of maillageTroisNoeuds serves several formats, which
 * brings out how they differ over placement, visibility and the exportable flag. The last two
 * tests hand finished drawings to outside programs and skip themselves when those are not
 * installed.
 */
#include "scene/elements/kv_Elements_3D.h"

#include "ElementsTestSupport.h"
#include "IgesTestSupport.h"
#include "geometry/matrices/Transform44.h"
#include "geometry/tests/Dxf2005TestSupport.h"
#include "geometry/dxf/qb_dxf2005.h"
#include "platform/tests/TestSupport.h"
#include "scene/elements/UnitCSTFile.h"
#include "scene/exchange/UnitIGES.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <numbers>
#include <sstream>

namespace kv_elements_3d_ecriture_test {

using Lignes = std::vector<std::string>;

// A translation by the zero vector, that is the identity: used where a writer wants a parent
// placement and the test wants none.
const t_mat44 kIdentite = matriceTranslation({});

// A mesh holding the given nodes and rows as they stand (its kind builds
// nothing).
std::unique_ptr<t_3dFilaire> maillage(std::initializer_list<t_vect3> p_noeuds,
                                      std::initializer_list<std::vector<std::int32_t>> p_lignes,
                                      const std::string& p_nom = "") {
  // Rows are not checked against the nodes here, and several tests rely on that by passing indices
  // such as 7, -1 or 9. The name is set even when empty.
  auto m = std::make_unique<t_3dFilaire>();
  for (const t_vect3& n : p_noeuds) m->Allouer_Noeud(n);
  for (const auto& l : p_lignes) m->Allouer_maille(l);
  m->set_identificateur(p_nom);
  return m;
}

// Hands the element over to the group and returns a plain pointer of its concrete type, so that a
// test can still change flags after insertion. The pointer is taken before the move, which empties
// p_element, and is good only while the element lives in the group.
template <class T>
T* ajouter(t_elt3d_complexe& p_groupe, std::unique_ptr<T> p_element) {
  T* e = p_element.get();
  p_groupe.ajouter_element(std::move(p_element));
  return e;
}

// Splits at CR LF and drops the separators: "a\r\n\r\n" gives "a" and an empty line. A lone LF
// stays inside its line and so breaks the comparison. Text after the last CR LF fails the test and
// is not returned; empty text gives an empty list.
Lignes lignesDe(const std::string& p_texte) {
  Lignes l;
  std::size_t debut = 0;
  for (std::size_t fin; (fin = p_texte.find("\r\n", debut)) != std::string::npos; debut = fin + 2) {
    l.push_back(p_texte.substr(debut, fin - debut));
  }
  EXPECT_EQ(debut, p_texte.size()) << "text after the last CR LF";
  return l;
}

// Runs the writer on a fresh stream, so the lines returned come from that one call.
template <class F>
Lignes sortie(F p_ecrire) {
  std::ostringstream out;
  p_ecrire(out);
  return lignesDe(out.str());
}

// ---------------------------------------------------------------------------
// Scene description

TEST(EcritureDes, CommonLinesOfElementsGroupsAndFrames) {
  // The element is given as a function because a unique_ptr cannot be copied out of a braced
  // table; it is built when its case runs, and quoi names the case in a failure.
  struct Cas {
    const char* quoi;
    std::function<std::unique_ptr<t_element3D>()> element;
    Lignes attendues;
  };
  // A blank name gives no "nom=" line at all, while a name with some text keeps its outer spaces.
  // Children stand between the braces of their group with an empty line between siblings, but none
  // before the first or after the last.
  const Cas cas[] = {
      {"blank name", [] { return maillage({}, {}, "   "); }, {"visible=1"}},
      {"name with spaces kept", [] { return maillage({}, {}, " MAST "); }, {"nom= MAST ", "visible=1"}},
      {"hidden", [] {
         auto m = maillage({}, {}, "X");
         m->set_aDessiner(false);
         return m;
       }, {"nom=X", "visible=0"}},
      {"the record's name first", [] {
         // Both names are set to different texts, so the expected line proves that the record's
         // name wins over the element's own identifier.
         auto r = std::make_unique<essai::RecordSimple>();
         r->nom = "FROM RECORD";
         auto e = std::make_unique<essai::ElementAvecRecord>(std::move(r));
         e->set_identificateur("IDENT");
         return e;
       }, {"nom=FROM RECORD", "visible=1"}},
      {"group of two meshes", [] {
         auto g = std::make_unique<t_elt3d_complexe>();
         g->set_identificateur("RIG");
         g->ajouter_element(maillage({}, {}, "A"));
         g->ajouter_element(maillage({}, {}, "B"));
         return g;
       }, {"{", "nom=RIG", "visible=1", "nom=A", "visible=1", "", "nom=B", "visible=1", "}"}},
      {"locked empty group", [] {
         // The "locked=1" line appears for a locked group; the other groups of the table show that
         // nothing is written for an unlocked one.
         auto g = std::make_unique<t_elt3d_complexe>();
         g->set_locked(true);
         return g;
       }, {"{", "visible=1", "locked=1", "}"}},
      {"frame", [] {
         // A frame adds its translation and rotation after the common lines and before its
         // children. Angles are held in radians and written in degrees: pi / 2 becomes 90. The
         // nested group has no name, so its block starts directly with "visible=1".
         auto f = std::make_unique<t_repere_cplx>();
         f->set_identificateur("CARRIAGE");
         f->set_Translation({0, 0, 1200});
         f->set_Rotation({0, 0, std::numbers::pi_v<float> / 2});
         f->ajouter_element(maillage({}, {}, "A"));
         auto g = std::make_unique<t_elt3d_complexe>();
         g->ajouter_element(maillage({}, {}, "B"));
         f->ajouter_element(std::move(g));
         return f;
       }, {"{", "nom=CARRIAGE", "visible=1", "translation=(0,0,1200)", "rotation=(0,0,90)", "nom=A", "visible=1", "",
           "{", "visible=1", "nom=B", "visible=1", "}", "}"}},
      {"frame with decimals", [] {
         // Decimals are written without padding zeros, and negative values keep their sign: -0.25
         // stays as it is and -pi becomes -180. With no children the block closes right after the
         // rotation.
         auto f = std::make_unique<t_repere_cplx>();
         f->set_Translation({1.5f, -0.25f, 0});
         f->set_Rotation({std::numbers::pi_v<float> / 4, 0, -std::numbers::pi_v<float>});
         return f;
       }, {"{", "visible=1", "translation=(1.5,-0.25,0)", "rotation=(45,0,-180)", "}"}},
  };
  for (const Cas& c : cas) {
    // A new list for each case, so that lines of an earlier element cannot slip into the
    // comparison.
    Lignes lignes;
    c.element()->Ecrire_DansStringList(lignes, "");
    EXPECT_EQ(lignes, c.attendues) << c.quoi;
  }
}

class EcritureFichierDes : public testsupport::WithTempFolder {};

// Follows the order the file object needs: open, write to its stream, then close, which is the
// step that puts the text on the disk.
TEST_F(EcritureFichierDes, FramedTextFileInWindows1252) {
  t_elt3d_complexe scene;
  // The accented letter takes one byte in the file, 0xC9. In the expected literal the hex escape
  // ends at the N, which is not a hex digit.
  scene.ajouter_element(maillage({}, {}, "GÉNOIS"));
  auto g = std::make_unique<t_elt3d_complexe>();
  // This name must be missing from the file, and so must the inner braces: the child B follows the
  // first mesh directly, without the empty line that Ecrire_DansStringList puts between siblings.
  g->set_identificateur("NOT WRITTEN");
  g->ajouter_element(maillage({}, {}, "B"));
  scene.ajouter_element(std::move(g));
  const auto nom = dir / "scene.des";
  // Gives the file earlier content, to show both that it survives until closing and that closing
  // replaces it instead of appending.
  testsupport::writeAll(nom, "old content");
  t_fichierDes fichier;
  t_element3D::Ouvrir_FichierDes(nom, fichier);
  scene.Ecrire_DansfichierDes(fichier.flux());
  EXPECT_EQ(testsupport::readAll(nom), "old content");  // nothing on the disk before closing
  t_element3D::Fermer_FichierDes(fichier);
  // Slot 21 of a group writes its children's lines only.
  EXPECT_EQ(testsupport::readAll(nom), "{\r\nnom=G\xC9NOIS\r\nvisible=1\r\nnom=B\r\nvisible=1\r\n}\r\n");

  // A kind's own block does not go through the base's text-file lines.
  essai::MaillageTriangle kind;
  kind.set_identificateur("K");
  std::ostringstream flux;
  kind.Ecrire_DansfichierDes(flux);
  EXPECT_EQ(flux.str(), "nom=K\r\nvisible=1\r\n");

  // Opening a path in a folder that does not exist raises nothing; the failure is reported on
  // closing. A caller that never closes the file would not learn of it.
  t_fichierDes rate;
  t_element3D::Ouvrir_FichierDes(dir / "missing" / "x.des", rate);
  EXPECT_THROW(t_element3D::Fermer_FichierDes(rate), std::runtime_error);
}

// ---------------------------------------------------------------------------
// DXF R12 and DAT3D

const Lignes kPolyligneTroisNoeuds = {
    "  0", "POLYLINE", "  8", "0", " 66", "     1", " 10", "0.0", " 20", "0.0", " 30", "0.0", " 70", "     8",
    "  0", "VERTEX", "  8", "0", " 10", "  1.500000", " 20", "  0.000000", " 30", "-100.000000", " 70", "32",
    "  0", "VERTEX", "  8", "0", " 10", "  2.500000", " 20", "  0.000000", " 30", "  0.000000", " 70", "32",
    "  0", "VERTEX", "  8", "0", " 10", "  2.500000", " 20", "  1.000000", " 30", "  2.000000", " 70", "32",
    "  0", "SEQEND"};

// The extents are those of the vertices written (kPolyligneTroisNoeuds).
Lignes entete(bool p_maillage) {
  // Only the z values of the drawing limits depend on who writes: 0 for a mesh, -100 and 100 for a
  // group. The extents are fixed text, so this header fits drawings made of the three-node
  // polyline alone. It leaves the ENTITIES section open for the entities that follow.
  const std::string z1 = p_maillage ? "0" : "-100.000000";
  const std::string z2 = p_maillage ? "0" : "100.000000";
  return {"  0", "SECTION", "  2", "HEADER",
          "  9", "$ACADVER", "  1", "AC1009", "  9", "$DWGCODEPAGE", "  3", "ANSI_1252",
          "  9", "$EXTMIN", " 10", "  1.500000", " 20", "  0.000000", " 30", "-100.000000",
          "  9", "$EXTMAX", " 10", "  2.500000", " 20", "  1.000000", " 30", "  2.000000",
          "  9", "$LIMMIN", " 10", "-100.000000", " 20", "-100.000000", " 30", z1,
          "  9", "$LIMMAX", " 10", "100.000000", " 20", "100.000000", " 30", z2,
          "  0", "ENDSEC", "  0", "SECTION", "  2", "ENTITIES"};
}

Lignes concat(std::initializer_list<Lignes> p_parties) {
  Lignes l;
  for (const Lignes& p : p_parties) l.insert(l.end(), p.begin(), p.end());
  return l;
}

// Closes the ENTITIES section that entete leaves open, then ends the file.
const Lignes kFin = {"  0", "ENDSEC", "  0", "EOF"};

// One polyline of three nodes, placed by its own translation (1, 0, 0).
std::unique_ptr<t_3dFilaire> maillageTroisNoeuds() {
  // The x values are stored one unit short of those expected in the output: 0.5 + 1 = 1.5 and 1.5
  // + 1 = 2.5. A writer that forgot the mesh's own placement would therefore fail.
  auto m = maillage({{0.5f, 0, -100}, {1.5f, 0, 0}, {1.5f, 1, 2}}, {{0, 1, 2}});
  m->set_position(matriceTranslation({1, 0, 0}));
  return m;
}

// With true the writer makes a whole file, with header and ending; with false it writes the bare
// entities, as needed for an element inside a larger drawing.
TEST(EcritureDXF, MeshAndGroupFiles) {
  auto m = maillageTroisNoeuds();
  EXPECT_EQ(sortie([&](std::ostream& o) { m->EcrireDXF3D(o, true); }),
            concat({entete(true), kPolyligneTroisNoeuds, kFin}));

  // The group's translation is not applied; hidden, non-exportable and
  // non-drawn rows are written all the same.
  t_elt3d_complexe g;
  // Were this translation applied, the first vertex would have z = -50 in place of -100.
  g.set_position(matriceTranslation({0, 0, 50}));
  t_3dFilaire* premier = ajouter(g, maillageTroisNoeuds());
  premier->set_exportable(false);
  premier->set_aDessiner(false);
  // Marks the mesh's first and only row as not drawn; its polyline is expected nevertheless.
  premier->Mailles_a_dessiner().ajouter(false);
  auto sousGroupe = std::make_unique<t_elt3d_complexe>();
  sousGroupe->set_exportable(false);
  sousGroupe->ajouter_element(maillageTroisNoeuds());
  g.ajouter_element(std::move(sousGroupe));
  EXPECT_EQ(sortie([&](std::ostream& o) { g.EcrireDXF3D(o, true); }),
            concat({entete(false), kPolyligneTroisNoeuds, kPolyligneTroisNoeuds, kFin}));
  EXPECT_EQ(sortie([&](std::ostream& o) { g.EcrireDXF3D(o, false); }),
            concat({kPolyligneTroisNoeuds, kPolyligneTroisNoeuds}));
}

// With three nodes, the row {0, 7, 1, -1, 2} comes down to 0, 1, 2 and gives the usual polyline.
// The row {9} keeps no vertex and leaves no trace, not even an empty POLYLINE.
TEST(EcritureDXF, RowsAsTheyStand) {
  // An empty row writes nothing; indices outside the nodes are skipped.
  auto m = maillage({{0.5f, 0, -100}, {1.5f, 0, 0}, {1.5f, 1, 2}}, {{}, {0, 7, 1, -1, 2}, {9}});
  m->set_position(matriceTranslation({1, 0, 0}));
  EXPECT_EQ(sortie([&](std::ostream& o) { m->EcrireDXF3D(o, false); }), kPolyligneTroisNoeuds);

  // A kind's mesh not built yet has no geometry to write.
  essai::MaillageTriangle kind;
  EXPECT_EQ(sortie([&](std::ostream& o) { kind.EcrireDXF3D(o, false); }), Lignes{});
  // Asking for the nodes makes the kind build its mesh; the DXF writer does not do so by itself,
  // as the empty result just before shows.
  kind.get_Noeuds();
  // 14 lines open the polyline, each of the three vertices takes 12 and SEQEND takes 2, so 52
  // lines in all.
  EXPECT_EQ(sortie([&](std::ostream& o) { kind.EcrireDXF3D(o, false); }).size(), 14u + 3 * 12 + 2);

  // The root call writes from the start of the stream.
  std::ostringstream o;
  // Fills the stream first, so that a writer going on from the current position would leave an 'x'
  // at the front.
  o << std::string(5000, 'x');
  m->EcrireDXF3D(o, true);
  EXPECT_EQ(o.str().substr(0, 5), "  0\r\n");

  // A coordinate that is not a number is refused before any text goes out, so the stream stays
  // empty and holds no half-written polyline.
  auto nan = maillage({{0, std::numeric_limits<float>::quiet_NaN(), 0}}, {{0}});
  std::ostringstream refus;
  EXPECT_THROW(nan->EcrireDXF3D(refus, false), std::invalid_argument);
  EXPECT_EQ(refus.str(), "");
}

// A row becomes one LINE object per pair of neighbouring nodes: 0, 1, 2 gives the segments 0-1 and
// 1-2, and node 1 is written twice. The rows {2} and {} have no pair and give nothing.
TEST(EcritureDAT3D, LineTable) {
  auto m = maillageTroisNoeuds();
  m->Allouer_maille({2});
  m->Allouer_maille({});
  const Lignes attendues = {
      "NewElem", "NewGroup",
      "Object", "LINE", "Layer", "0", "X1", "  1.500000", "Y1", "  0.000000", "Z1", "-100.000000",
      "X2", "  2.500000", "Y2", "  0.000000", "Z2", "  0.000000",
      "Object", "LINE", "Layer", "0", "X1", "  2.500000", "Y1", "  0.000000", "Z1", "  0.000000",
      "X2", "  2.500000", "Y2", "  1.000000", "Z2", "  2.000000",
      "NewGroup"};
  EXPECT_EQ(sortie([&](std::ostream& o) { m->EcrireDAT3D(o, true); }), attendues);

  t_elt3d_complexe g;
  // Unlike in DXF R12, the exportable flag counts here. The other mesh is exportable but has a
  // single node, so no segment is left and the closing "NewGroup" is not written either.
  ajouter(g, maillageTroisNoeuds())->set_exportable(false);
  ajouter(g, maillage({{0, 0, 0}}, {{0}}));
  EXPECT_EQ(sortie([&](std::ostream& o) { g.EcrireDAT3D(o, true); }), (Lignes{"NewElem", "NewGroup"}));
  // A root that is not exportable writes nothing, not even the two opening lines.
  g.set_exportable(false);
  EXPECT_EQ(sortie([&](std::ostream& o) { g.EcrireDAT3D(o, true); }), Lignes{});
}

// ---------------------------------------------------------------------------
// IGES

TEST(EcritureIGS, CurvesOfExportableMeshes) {
  t_elt3d_complexe g;
  g.set_position(matriceTranslation({0, 0, 50}));
  ajouter(g, maillageTroisNoeuds());
  ajouter(g, maillageTroisNoeuds())->set_exportable(false);
  auto sousGroupe = std::make_unique<t_elt3d_complexe>();
  sousGroupe->ajouter_element(maillage({{0, 0, 0}, {1, 1, 1}}, {{0, 1}, {}, {5}}));
  g.ajouter_element(std::move(sousGroupe));

  t_liste_polygone_3d courbes;
  courbes.ajouter(std::make_unique<t_polygone_3d>());  // a leftover the root call drops
  std::ostringstream rien;
  // With false the call just adds curves to the list and leaves the stream alone. The count is 3:
  // the leftover at index 0, then the two curves at 1 and 2.
  g.EcrireIGS3D(rien, false, courbes, "x");
  EXPECT_EQ(rien.str(), "");
  ASSERT_EQ(courbes.Count(), 3);
  EXPECT_EQ(courbes.GET_element(1).Count(), 3);
  EXPECT_EQ(courbes.GET_element(1)[0], (t_vect3{1.5f, 0, -100}));  // own placement only
  EXPECT_EQ(courbes.GET_element(2).Count(), 2);

  // With true the call starts from an empty list, gathers the two curves, writes the complete file
  // and empties the list again. The expected text comes from the file writer given the same two
  // curves directly; had the leftover been kept, the texts would differ.
  std::ostringstream o;
  g.EcrireIGS3D(o, true, courbes, "mast");
  EXPECT_EQ(courbes.Count(), 0);
  std::ostringstream attendu;
  EcrireFichierIGES(attendu, essai::courbes({{{1.5f, 0, -100}, {2.5f, 0, 0}, {2.5f, 1, 2}}, {{0, 0, 0}, {1, 1, 1}}}),
                    "mast");
  EXPECT_EQ(o.str(), attendu.str());

  g.set_exportable(false);
  std::ostringstream vide;
  g.EcrireIGS3D(vide, true, courbes, "mast");
  // No curve: the one null entity of a file without curves.
  const auto enr = essai::lireIGES(vide.str());
  // The last record of an IGES file counts the lines of each section. One entity takes two
  // directory lines, hence D 2, and here one parameter line, hence P 1.
  EXPECT_EQ(enr.back().donnees.substr(0, 32), "S      1G     25D      2P      1");
}

// ---------------------------------------------------------------------------
// DXF 2005 entities

TEST(EcritureDXF2005, PolylinesThenOneFacetEntity) {
  // Four nodes form a unit square cut into two triangles that share the edge 1-2. The rows give
  // separate polylines, so the block is expected to hold two polylines and one entity for both
  // facets.
  auto m = std::make_unique<t_3dFilaire>();
  for (const t_vect3& p : {t_vect3{0, 0, 0}, t_vect3{1, 0, 0}, t_vect3{0, 1, 0}, t_vect3{1, 1, 0}}) m->Allouer_Noeud(p);
  m->faireFacette(0, 1, 2, {}, false);
  m->faireFacette(1, 3, 2, {}, false);
  m->Allouer_maille({0, 1, 3});
  m->Allouer_maille({3, 2});
  m->Allouer_maille({2, 0, 9});
  // Draw flags go by row position: the first entry keeps {0, 1, 3}, the second drops {3, 2}.
  m->Mailles_a_dessiner().ajouter(true);
  m->Mailles_a_dessiner().ajouter(false);  // the third has no entry: drawn
  m->set_identificateur("HULL");
  m->set_couleur({10, 20, 30});
  m->set_position(matriceTranslation({0, 0, 1}));
  t_elt3d_complexe g;
  g.set_position(matriceTranslation({5, 0, 0}));
  g.ajouter_element(std::move(m));

  t_blocDxf2005 bloc;
  // Here the placements add up, unlike in the R12 writer: (0, 10, 0) from the caller, (5, 0, 0)
  // from the group and (0, 0, 1) from the mesh bring node 0 to (5, 10, 1).
  g.CompleterListeElementDXF2005(matriceTranslation({0, 10, 0}), bloc, true);
  ASSERT_EQ(bloc.Count(), 3);
  // Copies the points into a plain vector so that they can be compared and printed in one go. It
  // dereferences the list, so it suits entities that have one.
  const auto points = [](const t_elementDxf2005& e) {
    return std::vector<t_vect3>(e.listePoint()->begin(), e.listePoint()->end());
  };
  // The facet entity carries the same function, name, layer and colour as the polylines; what sets
  // it apart is its facet list, which is null for a polyline.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(bloc.GET_element(i).fonction(), t_fonction2005::F_POLYLINE2005);
    EXPECT_EQ(bloc.GET_element(i).identificateur(), "HULL");
    EXPECT_EQ(bloc.GET_element(i).layer(), "0");
    EXPECT_EQ(bloc.GET_element(i).Color(), (t_coulRGB{10, 20, 30}));
  }
  EXPECT_EQ(points(bloc.GET_element(0)), (std::vector<t_vect3>{{5, 10, 1}, {6, 10, 1}, {6, 11, 1}}));
  EXPECT_EQ(points(bloc.GET_element(1)), (std::vector<t_vect3>{{5, 11, 1}, {5, 10, 1}}));  // index 9 skipped
  EXPECT_EQ(bloc.GET_element(0).liste_facette(), nullptr);
  const t_elementDxf2005& facettes = bloc.GET_element(2);
  // Corners are not shared between facets: two triangles give 2 x 3 = 6 points although the mesh
  // has four nodes. The second facet therefore refers to points 3, 4 and 5, and point 3 is node 1
  // again, placed at (6, 10, 1). The fourth index of a triangle is -1.
  EXPECT_EQ(points(facettes).size(), 6u);
  EXPECT_EQ(points(facettes)[3], (t_vect3{6, 10, 1}));
  ASSERT_NE(facettes.liste_facette(), nullptr);
  ASSERT_EQ(facettes.liste_facette()->Count(), 2);
  EXPECT_EQ((*facettes.liste_facette())[0], (t_facette{0, 1, 2, -1}));
  EXPECT_EQ((*facettes.liste_facette())[1], (t_facette{3, 4, 5, -1}));
}

TEST(EcritureDXF2005, WhatIsLeftOut) {
  // Each case builds one group around one mesh with a single point, so entites is 0 or 1.
  struct Cas {
    const char* quoi;
    bool groupeVisible;
    bool avecMaillageDansEnsemble;
    bool maillageVisible;
    bool maillageGlobal;
    bool seulementVisibles;
    int entites;
  };
  // Asking for all elements brings back a hidden group or mesh, but not a group whose draw set
  // lacks polylines: that set is obeyed whatever the last argument says.
  const Cas cas[] = {
      {"all shown", true, true, true, false, true, 1},
      {"hidden group, visible ones asked", false, true, true, false, true, 0},
      {"hidden group, all asked", false, true, true, false, false, 1},
      {"group without polylines in its draw set", true, false, true, false, false, 0},
      {"hidden mesh, visible ones asked", true, true, false, false, true, 0},
      {"hidden mesh, all asked", true, true, false, false, false, 1},
      {"global mesh", true, true, true, true, true, 1},
  };
  for (const Cas& c : cas) {
    t_elt3d_complexe g;
    g.set_aDessiner(c.groupeVisible);
    if (!c.avecMaillageDansEnsemble) g.set_ensemble_a_dessiner({t_partieDessin::DFACETTE});
    g.set_position(matriceTranslation({5, 0, 0}));
    // A row of one node is enough for an entity here, whereas the DAT3D writer needs two.
    t_3dFilaire* m = ajouter(g, maillage({{1, 2, 3}}, {{0}}));
    m->set_aDessiner(c.maillageVisible);
    m->set_positionnementGlobal(c.maillageGlobal);
    t_blocDxf2005 bloc;
    g.CompleterListeElementDXF2005(kIdentite, bloc, c.seulementVisibles);
    // Stops the test on a wrong count, so that the point below is not read from an empty block.
    ASSERT_EQ(bloc.Count(), c.entites) << c.quoi;
    if (c.entites == 1) {
      // The group moves x from 1 to 6. A mesh with global positioning ignores that and stays at
      // (1, 2, 3).
      EXPECT_EQ((*bloc.GET_element(0).listePoint())[0], (c.maillageGlobal ? t_vect3{1, 2, 3} : t_vect3{6, 2, 3}))
          << c.quoi;
    }
  }
}

// ---------------------------------------------------------------------------
// Structural model

TEST(EcritureCST, TheModelMirrorsTheGroupTree) {
  // The frame MAST holds a mesh, a hidden group, a group without polylines and a plain group, so
  // each reason for leaving a child out occurs once beside one child that must stay.
  t_elt3d_complexe scene;
  scene.set_identificateur("SCENE");
  auto mat = std::make_unique<t_repere_cplx>();
  mat->set_identificateur("MAST");
  mat->ajouter_element(maillage({}, {}, "TUBE"));
  auto cachee = std::make_unique<t_elt3d_complexe>();
  cachee->set_identificateur("HIDDEN");
  cachee->set_aDessiner(false);
  mat->ajouter_element(std::move(cachee));
  auto sansLignes = std::make_unique<t_elt3d_complexe>();
  sansLignes->set_identificateur("NO POLYLINES");
  sansLignes->set_ensemble_a_dessiner({t_partieDessin::DFACETTE});
  mat->ajouter_element(std::move(sansLignes));
  auto vergue = std::make_unique<t_elt3d_complexe>();
  vergue->set_identificateur("SPREADER");
  mat->ajouter_element(std::move(vergue));
  scene.ajouter_element(std::move(mat));

  t_CST_listeObject sommet;
  t_CST_listeObject racine;
  // The new list nodes take over the top list and the scene of the list they are added to; both
  // are set beforehand so that they can be found again on the node made for SCENE.
  racine.topliste = &sommet;
  racine.reassigne_scene(&scene);
  scene.CompleterListeElementCSTFile(kIdentite, nullptr, &racine, false);
  // The call adds a node for the group itself, not just for its children, so the tree starts at
  // SCENE.
  ASSERT_EQ(racine.elements().Count(), 1);
  const auto* s = dynamic_cast<const t_CST_listeObject*>(racine.elements().lire_element(0));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->nom, "SCENE");
  EXPECT_EQ(s->topliste, &sommet);
  EXPECT_EQ(s->scene(), &scene);
  ASSERT_EQ(s->elements().Count(), 1);
  const auto* m = dynamic_cast<const t_CST_listeObject*>(s->elements().lire_element(0));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->nom, "MAST");
  ASSERT_EQ(m->elements().Count(), 1);  // the mesh adds nothing; the hidden groups are left out
  EXPECT_EQ(dynamic_cast<const t_CST_listeObject&>(*m->elements().lire_element(0)).nom, "SPREADER");

  // Into a plain group: no top to pass on.
  t_elt3d_complexe simple;
  scene.CompleterListeElementCSTFile(kIdentite, nullptr, &simple, false);
  ASSERT_EQ(simple.elements().Count(), 1);
  EXPECT_EQ(dynamic_cast<const t_CST_listeObject&>(*simple.elements().lire_element(0)).topliste, nullptr);

  // A null destination is refused while the group is visible. Once hidden, the group returns
  // without needing the destination, so the same null is accepted.
  EXPECT_THROW(scene.CompleterListeElementCSTFile(kIdentite, nullptr, nullptr, false), std::invalid_argument);
  scene.set_aDessiner(false);
  EXPECT_NO_THROW(scene.CompleterListeElementCSTFile(kIdentite, nullptr, nullptr, false));
}

// ---------------------------------------------------------------------------
// Side files and independent readers

class EcritureFichiers : public testsupport::WithTempFolder {};

TEST_F(EcritureFichiers, SideFilesOfAMesh) {
  essai::MaillageTriangle m;  // built by the writer
  std::ostringstream des;
  m.ecrireFichierDES_OLD(des, dir / "BOOM.DAT");
  // The stream receives just these two marker lines. The geometry goes to files beside the given
  // path, with its extension replaced by ".3dp" for nodes, ".3dm" for rows and ".3df" for facets.
  EXPECT_EQ(des.str(), "[FICHIER\r\n[FICHIER\r\n");
  EXPECT_EQ(testsupport::readAll(dir / "BOOM.3dp"),
            " 0.00000000000000E+0000\t 0.00000000000000E+0000\t 0.00000000000000E+0000\r\n"
            " 1.00000000000000E+0000\t 0.00000000000000E+0000\t 0.00000000000000E+0000\r\n"
            " 0.00000000000000E+0000\t 1.00000000000000E+0000\t 0.00000000000000E+0000");
  // Row indices are written counting from 1, facet indices from 0: nodes 0, 1, 2 appear as 1, 2, 3
  // here and unchanged in the ".3df". Lines are separated by CR LF, with none after the last.
  EXPECT_EQ(testsupport::readAll(dir / "BOOM.3dm"), "1\t2\t3");
  EXPECT_EQ(testsupport::readAll(dir / "BOOM.3df"), "0\t1\t2");

  // Each file is made anew: a mesh without facets leaves an empty ".3df".
  auto sansFacettes = maillage({{-1.5f, 2, 0.25f}}, {{0}, {0, 0}});
  // Uses the same path again, so what the triangle left must be gone. The minus sign of -1.5 takes
  // the place of the leading space, which keeps the columns aligned. The row {0, 0} keeps its
  // repeated node and becomes 1 and 1.
  sansFacettes->ecrireFichierDES_OLD(des, dir / "BOOM.DAT");
  EXPECT_EQ(testsupport::readAll(dir / "BOOM.3dp"),
            "-1.50000000000000E+0000\t 2.00000000000000E+0000\t 2.50000000000000E-0001");
  EXPECT_EQ(testsupport::readAll(dir / "BOOM.3dm"), "1\r\n1\t1");
  EXPECT_EQ(testsupport::readAll(dir / "BOOM.3df"), "");
}

// Runs the test data script on the drawing and returns its report; the folder is passed on to the
// helper that launches it.
dxftest::RapportDxf lireAvecEzdxf(const std::filesystem::path& p_dxf, const std::filesystem::path& p_dossier) {
  return dxftest::lancerScriptEzdxf(std::filesystem::path(SAIL_TEST_DATA_DIR) / "polylignes_dxf.py", p_dxf, p_dossier);
}

TEST_F(EcritureFichiers, DrawingsOpenInAnIndependentReader) {
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "/usr/bin/python3 is missing";
  t_elt3d_complexe g;
  t_3dFilaire* m = ajouter(g, maillageTroisNoeuds());
  // This facet is absent from both R12 drawings, which hold polylines only. It shows up in the DXF
  // 2005 file, as the POLYFACE line with corners 0 1 2.
  m->faireFacette(0, 1, 2, {}, false);
  auto autre = maillage({{0, 0, 0}, {0, 0, 1}}, {{0, 1}});
  autre->set_couleur({0, 0, 255});
  g.ajouter_element(std::move(autre));

  const std::string troisNoeuds = "1.500000 0.000000 -100.000000 2.500000 0.000000 0.000000 2.500000 1.000000 2.000000";
  const std::string deuxNoeuds = "0.000000 0.000000 0.000000 0.000000 0.000000 1.000000";

  m->EcrireDXF3DDebug(dir / "maillage.dxf");
  dxftest::RapportDxf r = lireAvecEzdxf(dir / "maillage.dxf", dir);
  // Whether the Python module is installed is known only from a first run, so this check has to
  // follow the first reading.
  if (r.ezdxfAbsent) GTEST_SKIP() << "ezdxf is missing";
  EXPECT_EQ(r.lignes, (Lignes{"AUDIT\t0", "POLYLINE\t0\t3\t" + troisNoeuds, "END"}));

  std::ostringstream texte;
  g.EcrireDXF3D(texte, true);
  testsupport::writeAll(dir / "groupe.dxf", texte.str());
  r = lireAvecEzdxf(dir / "groupe.dxf", dir);
  EXPECT_EQ(r.lignes, (Lignes{"AUDIT\t0", "POLYLINE\t0\t3\t" + troisNoeuds, "POLYLINE\t0\t2\t" + deuxNoeuds, "END"}));

  t_fichierDxf2005 dessin;
  // A newly made drawing already has a block at index 0, and the entities are put straight into
  // it. They keep the order of the tree: the polyline and facets of the first mesh, then the
  // polyline of the second.
  g.CompleterListeElementDXF2005(kIdentite, *dessin.listeBloc().GET_element(0).bloc(), true);
  dessin.SaveToDXFFile(dir / "entites.dxf");
  r = lireAvecEzdxf(dir / "entites.dxf", dir);
  EXPECT_EQ(r.lignes, (Lignes{"AUDIT\t0", "POLYLINE\t0\t3\t" + troisNoeuds, "POLYFACE\t0\t3\t" + troisNoeuds + "\t0 1 2",
                              "POLYLINE\t0\t2\t" + deuxNoeuds, "END"}));
}

// A sail standing in the x-z plane, one lying in x-y and an empty group, as
// R12 drawings: LibreOffice Draw opens each (it refuses extents without
// span), and the extents hold what is drawn.
TEST_F(EcritureFichiers, UprightLyingAndEmptyDrawingsOpenInLibreOffice) {
  if (!std::filesystem::exists("/usr/bin/soffice")) GTEST_SKIP() << "/usr/bin/soffice is missing";
  // All nodes have y = 0, so the true extents would be flat in y. The lying sail has the same
  // outline with z = 0, which puts it flat in z instead. The row returns to node 0 to close the
  // triangle.
  const auto debout = maillage({{0, 0, 0}, {4, 0, 0}, {0.1f, 0, 10}}, {{0, 1, 2, 0}});
  const auto couchee = maillage({{0, 0, 0}, {4, 0, 0}, {0.1f, 10, 0}}, {{0, 1, 2, 0}});
  // A group without children has no vertex to take extents from, yet must still give a drawing
  // that opens.
  t_elt3d_complexe vide;
  std::vector<std::filesystem::path> dessins;
  // The writers capture by reference and are called within this loop, while the meshes and the
  // group are still alive. The name of each pair becomes the name of its file.
  for (const auto& [nom, ecrire] : std::vector<std::pair<std::string, std::function<void(std::ostream&)>>>{
           {"debout", [&](std::ostream& o) { debout->EcrireDXF3D(o, true); }},
           {"couchee", [&](std::ostream& o) { couchee->EcrireDXF3D(o, true); }},
           {"vide", [&](std::ostream& o) { vide.EcrireDXF3D(o, true); }}}) {
    std::ostringstream texte;
    ecrire(texte);
    dessins.push_back(dir / (nom + ".dxf"));
    testsupport::writeAll(dessins.back(), texte.str());
  }
  const Lignes l = sortie([&](std::ostream& o) { debout->EcrireDXF3D(o, true); });
  const auto min = std::find(l.begin(), l.end(), "$EXTMIN");
  ASSERT_LT(std::distance(min, l.end()), static_cast<std::ptrdiff_t>(l.size()));
  // The 14 lines run from "$EXTMIN" to the last group code of "$EXTMAX", without its z value. The
  // flat y is widened to -2.5 and 2.5 around the sail, while x keeps its real range of 0 to 4.
  EXPECT_EQ(Lignes(min, min + 14), (Lignes{"$EXTMIN", " 10", "  0.000000", " 20", " -2.500000", " 30", "  0.000000",
                                           "  9", "$EXTMAX", " 10", "  4.000000", " 20", "  2.500000", " 30"}));
  // The three drawings are checked in one call, which returns those refused; an empty list means
  // that none was.
  EXPECT_EQ(testsupport::refusesParLibreOffice(dessins, dir), std::vector<std::string>{});
}

}  // namespace kv_elements_3d_ecriture_test
