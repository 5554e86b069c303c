/*
 * Checks the scene objects built from records: their meshes, written blocks, reading back, copies
 * and scaling, then the side files of a file object and the anchors and structural model of a
 * cable. An element takes ownership of its record and works out its mesh from it. bloc writes an
 * element as text, relire feeds that text to an empty record, and relu builds a second element
 * from it to compare with the first. Cables find their end points by name, so SceneCable adds them
 * to a scene with a post and reassigns the scene before their mesh is read.
 */
#include "scene/objects/kv_objetsBase.h"

#include "scene/elements/UnitCSTFile.h"

#include "geometry/text/TextTools.h"
#include "geometry/matrices/Transform44.h"
#include "platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

namespace kv_objets_base_test {

using Lignes = std::vector<std::string>;

// The tolerance is absolute and applies to each coordinate; callers raise it when matrix products
// add rounding.
void attendreVect(const t_vect3& obtenu, const t_vect3& attendu, float tol = 1e-5f) {
  EXPECT_NEAR(obtenu.x, attendu.x, tol);
  EXPECT_NEAR(obtenu.y, attendu.y, tol);
  EXPECT_NEAR(obtenu.z, attendu.z, tol);
}

// Copies the rows, which may differ in length, into plain vectors that gtest can compare and print
// whole.
std::vector<std::vector<int>> lignes(const t_Mat_entiers& m) {
  std::vector<std::vector<int>> r;
  for (int i = 0; i < m.Count(); ++i) r.emplace_back(m.GET_liste(i).begin(), m.GET_liste(i).end());
  return r;
}

std::vector<t_vect3> noeuds(t_3dFilaire& m) { return {m.get_Noeuds().begin(), m.get_Noeuds().end()}; }

Lignes bloc(t_element3D& e) {
  Lignes l;
  e.Ecrire_DansStringList(l, "");
  return l;
}

// Stands in for the scene reader: the key lines of a written block, given
// one by one to the record, continued lines to the same key; CHEMIN, which
// the reader keeps for itself, goes to a file object's folder.
void relire(const Lignes& p_bloc, t_pElt& p_record) {
  // Both this flag and the key outlive one turn of the loop, because a continued line is read with
  // the key of the line before it.
  bool suite = false;
  t_parametre cle = t_parametre::pa_rien;
  for (std::string ligne : p_bloc) {
    if (!suite) {
      // Skips the opening "[CONE" and the closing "]", which have no "=". A continued line has
      // none either, so the flag is tested first.
      if (ligne.find('=') == std::string::npos) continue;
      cle = GetCodeParametre(ligne);
    }
    if (cle == t_parametre::pa_chemin) {
      if (auto* f = dynamic_cast<t_pFichier*>(&p_record)) f->chemin = lireResteMajApresEgal(ligne);
      continue;
    }
    // Cleared before each call, because a record leaves the flag alone when it does not handle the
    // key; an old true would make the next line pass for a continuation.
    suite = false;
    p_record.LireParamValueFromLigneFichierDES(cle, ligne, suite);
  }
}

// Record has to be the record type that Element is built from. It must not be null, since it is
// filled before its ownership passes to the new element.
template <class Element, class Record>
std::unique_ptr<Element> relu(t_element3D& p_source, std::unique_ptr<Record> p_vierge) {
  relire(bloc(p_source), *p_vierge);
  return std::make_unique<Element>(std::move(p_vierge));
}

void attendreMemeMaillage(t_3dFilaire& a, t_3dFilaire& b) {
  const std::vector<t_vect3> na = noeuds(a);
  const std::vector<t_vect3> nb = noeuds(b);
  // Stops this helper when the counts differ, so the loop cannot index past the shorter list.
  ASSERT_EQ(na.size(), nb.size());
  for (std::size_t i = 0; i < na.size(); ++i) attendreVect(na[i], nb[i]);
  // Node numbers must match exactly; coordinates are given a tolerance because they went through
  // text.
  EXPECT_EQ(lignes(a.get_Mailles()), lignes(b.get_Mailles()));
  EXPECT_EQ(lignes(a.get_facettes()), lignes(b.get_facettes()));
  EXPECT_EQ(a.get_PointsInt().Count(), b.get_PointsInt().Count());
}

// The name is stored as given, without the conversion to capitals that a read line gets. Names
// that must survive a round trip are therefore in capitals already.
template <class R>
std::unique_ptr<R> record(const std::string& p_nom) {
  auto r = std::make_unique<R>();
  r->nom = p_nom;
  return r;
}

// ---------------------------------------------------------------------------
// Meshes

TEST(ObjetsBase, BoxWithItsCentre) {
  auto r = record<t_pCube>("BOX");
  r->arete1 = 2;
  r->arete2 = 3;
  r->arete3 = 4;
  // Without this the box would have no interior point to check below.
  r->dessinerCentre = true;
  t_CUBE cube(std::move(r));
  const auto n = noeuds(cube);
  ASSERT_EQ(n.size(), 8u);
  // The box starts at the origin, so the corner opposite node 0 has the three edge lengths as its
  // coordinates.
  EXPECT_EQ(n[6], (t_vect3{2, 3, 4}));
  EXPECT_EQ(n[7], (t_vect3{2, 0, 4}));
  // Six faces of two triangles.
  EXPECT_EQ(cube.get_facettes().Count(), 12);
  // Bottom and top loops repeat their first node to close; the four pairs are the upright edges.
  EXPECT_EQ(lignes(cube.get_Mailles()),
            (std::vector<std::vector<int>>{{0, 1, 2, 3, 0}, {4, 5, 6, 7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}}));
  // A facet is three pairs whose second number is a node. The first number is the same throughout
  // a facet: 0 in facet 1, 3 in facet 7.
  EXPECT_EQ(lignes(cube.get_facettes())[1], (std::vector<int>{0, 1, 0, 4, 0, 5}));
  EXPECT_EQ(lignes(cube.get_facettes())[7], (std::vector<int>{3, 0, 3, 7, 3, 4}));
  ASSERT_EQ(cube.get_PointsInt().Count(), 1);
  EXPECT_EQ(cube.get_PointsInt()[0], (t_vect3{1, 1.5f, 2}));
  EXPECT_EQ(cube.centre_local(), (t_vect3{1, 1.5f, 2}));
  // Half the diagonal of the box: the centre is 1, 1.5 and 2 away from the faces.
  EXPECT_NEAR(cube.rayon_Englobant(), std::sqrt(1 + 2.25f + 4), 1e-6);
  EXPECT_EQ(cube.GetInfosZones(), (t_infosZones{2}));
  EXPECT_EQ(cube.identificateur(), "BOX");
}

TEST(ObjetsBase, SquareGrid) {
  struct Cas {
    const char* quoi;
    std::int32_t nbCases;
    bool grilleSeule;
    int noeuds, polylignes, facettes;
  };
  // With n cells a side there are (n + 1)² nodes, 2(n + 1) lines and 2n² triangles; n = 3 gives
  // 16, 8 and 18. A count below one is meshed as one cell, and the lines-only form drops the
  // triangles alone.
  const Cas cas[] = {
      {"one cell", 1, false, 4, 4, 2},
      {"lines only", 1, true, 4, 4, 0},
      {"three cells", 3, false, 16, 8, 18},
      {"no cell meshes as one", 0, false, 4, 4, 2},
      {"negative count meshes as one", -3, false, 4, 4, 2},
  };
  for (const Cas& c : cas) {
    auto r = record<t_pCarre>("GRID");
    r->largeur = 2;
    r->nbCases = c.nbCases;
    r->GrilleSeule = c.grilleSeule;
    t_Carre carre(std::move(r));
    EXPECT_EQ(carre.get_Noeuds().Count(), c.noeuds) << c.quoi;
    EXPECT_EQ(carre.get_Mailles().Count(), c.polylignes) << c.quoi;
    EXPECT_EQ(carre.get_facettes().Count(), c.facettes) << c.quoi;
    EXPECT_EQ(carre.record().nbCases, c.nbCases) << c.quoi;  // the record keeps what it was given
  }
  t_Carre carre(record<t_pCarre>("G"));
  // Changed after the element was built; the nodes read next already have the new width.
  carre.record().largeur = 2;
  // The grid lies in the plane y = 0, centred on the origin, so a width of 2 runs from -1 to 1.
  // Nodes advance along z first, then x.
  EXPECT_EQ(noeuds(carre), (std::vector<t_vect3>{{-1, 0, -1}, {-1, 0, 1}, {1, 0, -1}, {1, 0, 1}}));
  EXPECT_EQ(lignes(carre.get_Mailles()), (std::vector<std::vector<int>>{{0, 1}, {2, 3}, {0, 2}, {1, 3}}));
  // The cell is cut along the diagonal from node 1 to node 2.
  EXPECT_EQ(lignes(carre.get_facettes()), (std::vector<std::vector<int>>{{0, 0, 0, 1, 0, 2}, {0, 1, 0, 3, 0, 2}}));
}

TEST(ObjetsBase, AnchorMarkAndItsScale) {
  auto r = record<t_pAncrage>("A");
  r->diago = 2;
  r->posi = {1, 2, 3};
  t_Ancrage a(std::move(r));
  // diago is the distance from the centre to a corner, not the full width. The nodes are local:
  // the position (1, 2, 3) does not appear in them.
  EXPECT_EQ(noeuds(a), (std::vector<t_vect3>{{0, 0, 0}, {0, 0, 2}, {-2, 0, 0}, {0, 0, -2}, {2, 0, 0}}));
  // A single line goes out from the centre to the first corner, then round the four corners and
  // back.
  EXPECT_EQ(lignes(a.get_Mailles()), (std::vector<std::vector<int>>{{0, 1, 2, 3, 4, 1}}));
  EXPECT_EQ(a.get_facettes().Count(), 4);
  EXPECT_EQ(a.get_Normales()[0], (t_vect3{0, 1, 0}));
  EXPECT_EQ(a.rayon_Englobant(), 2);

  a.Scale(2, nullptr);
  EXPECT_EQ(a.record().diago, 4);
  // The position is scaled along with the size, in the record and in the placement matrix alike.
  EXPECT_EQ(a.record().posi, (t_vect3{2, 4, 6}));
  EXPECT_EQ(translationDeMat44(a.position()), (t_vect3{2, 4, 6}));
  a.Scale(0.5f, &a);  // the fixed element keeps its place
  // Its size is still scaled, from 4 back to 2.
  EXPECT_EQ(a.record().diago, 2);
  EXPECT_EQ(a.record().posi, (t_vect3{2, 4, 6}));
}

TEST(ObjetsBase, ConeRingsCapsAndEdges) {
  auto r = record<t_pCone>("C");
  r->Longueur = 2;
  r->SectionBase = {1, 1};
  r->SectionSommet = {0.5f, 0.5f};
  // Eight points per ring: nodes 0 to 7 are the base, 8 to 15 the top.
  r->Npoints = 8;
  t_Cone cone(std::move(r));
  const auto n = noeuds(cone);
  ASSERT_EQ(n.size(), 16u);
  // Points start on the x axis and are 45 degrees apart, so node 2 is at 90 degrees. Node 11, the
  // fourth of the top ring, is at 135.
  attendreVect(n[2], {0, 1, 0});
  attendreVect(n[8], {0.5f, 0, 2});
  attendreVect(n[11], {-0.5f / std::numbers::sqrt2_v<float>, 0.5f / std::numbers::sqrt2_v<float>, 2});
  const auto m = lignes(cone.get_Mailles());
  // Two rings, two cap rows, eight edges from base to top.
  ASSERT_EQ(m.size(), 12u);
  EXPECT_EQ(m[0], (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0}));
  EXPECT_EQ(m[1], (std::vector<int>{8, 9, 10, 11, 12, 13, 14, 15, 8}));
  // The two cap rows run from node 0 to node 4 by either side of the base ring, so the cap can be
  // filled between them.
  EXPECT_EQ(m[2], (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(m[3], (std::vector<int>{0, 7, 6, 5, 4}));
  EXPECT_EQ(m[4], (std::vector<int>{0, 8}));
  EXPECT_EQ(m[11], (std::vector<int>{7, 15}));
  // Two facets for each of the eight side panels, and two for each of the four steps between the
  // cap rows.
  EXPECT_EQ(cone.get_facettes().Count(), 16 + 8);
  EXPECT_EQ(cone.GetInfosZones(), (t_infosZones{2, 2}));
}

TEST(ObjetsBase, ConeEdgeCases) {
  // A zero semi-axis gives a circle of the other one.
  auto r = record<t_pCone>("C");
  r->SectionBase = {0, 2};
  r->SectionSommet = {3, 0};
  r->Npoints = 6;
  t_Cone cercles(std::move(r));
  for (int k = 0; k < 6; ++k) {
    const t_vect3 b = cercles.get_Noeuds()[k];
    const t_vect3 s = cercles.get_Noeuds()[6 + k];
    EXPECT_NEAR(std::hypot(b.x, b.y), 2, 1e-5) << k;
    EXPECT_NEAR(std::hypot(s.x, s.y), 3, 1e-5) << k;
  }

  // Too few points: meshed with three; the record keeps and writes its own.
  for (std::int32_t npoints : {2, 0, -4}) {
    auto p = record<t_pCone>("C");
    p->SectionBase = {1, 1};
    p->Npoints = npoints;
    t_Cone c(std::move(p));
    EXPECT_EQ(c.get_Noeuds().Count(), 6) << npoints;
    EXPECT_EQ(c.record().Npoints, npoints);
    // The count is the last value of this line, so the text from the last comma on is enough to
    // find it.
    EXPECT_EQ(bloc(c)[6].substr(bloc(c)[6].rfind(',')), "," + std::to_string(npoints) + ")");
  }

  // The distortion scales every node and is written back.
  auto d = record<t_pCone>("D");
  d->SectionBase = {1, 1};
  d->SectionSommet = {1, 1};
  d->Npoints = 4;
  d->distorsion = {1, 2, 3};
  d->Longueur = 1;
  t_Cone deforme(std::move(d));
  // Node 1 is (0, 1, 0) before its y is doubled; node 4 opens the top ring at (1, 0, 1) and has
  // its z tripled.
  attendreVect(deforme.get_Noeuds()[1], {0, 2, 0});
  attendreVect(deforme.get_Noeuds()[4], {1, 0, 3});
  const Lignes l = bloc(deforme);
  EXPECT_NE(std::find(l.begin(), l.end(), "distorsion=(1,2,3)"), l.end());
  auto sansDistorsion = record<t_pCone>("E");
  t_Cone simple(std::move(sansDistorsion));
  // A distortion left at its default is not written at all.
  for (const std::string& s : bloc(simple)) EXPECT_EQ(s.find("distorsion"), std::string::npos);
}

TEST(ObjetsBase, HalfCone) {
  auto r = record<t_pCone>("H");
  r->Longueur = 1;
  r->SectionBase = {1, 1};
  r->SectionSommet = {1, 1};
  // Counts a full turn: the half ring takes four of the eight steps and has five nodes, both ends
  // included.
  r->Npoints = 8;
  t_DemiCone demi(std::move(r));
  const auto n = noeuds(demi);
  ASSERT_EQ(n.size(), 10u);
  const float s = std::numbers::sqrt2_v<float> / 2;
  const t_vect3 attendus[] = {{1, 0, 0}, {s, s, 0}, {0, 1, 0}, {-s, s, 0}, {-1, 0, 0}};
  for (int k = 0; k < 5; ++k) attendreVect(n[static_cast<std::size_t>(k)], attendus[k]);
  const auto m = lignes(demi.get_Mailles());
  // Two half rings, two cap rows and five edges from base to top.
  ASSERT_EQ(m.size(), 9u);
  EXPECT_EQ(m[0], (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(m[1], (std::vector<int>{5, 6, 7, 8, 9}));
  // The cap rows start from the two ends of the half ring and go inwards, leaving node 2 out.
  EXPECT_EQ(m[2], (std::vector<int>{0, 1}));
  EXPECT_EQ(m[3], (std::vector<int>{4, 3}));
  EXPECT_EQ(m[8], (std::vector<int>{4, 9}));
  EXPECT_EQ(demi.get_facettes().Count(), 8 + 2);
  // Cone and half cone share one record type, so this opening word is what tells their blocks
  // apart.
  EXPECT_EQ(bloc(demi).front(), "[DEMICONE");
  // The base accessor and the typed one must give the same object, or a change made through one
  // would be missed by the other.
  EXPECT_EQ(demi.get_pElt(), &demi.record());

  auto peu = record<t_pCone>("H");
  peu->Npoints = 1;
  t_DemiCone minimal(std::move(peu));
  EXPECT_EQ(minimal.get_Noeuds().Count(), 4);  // built with two points
}

TEST(ObjetsBase, TubeOfConePieces) {
  auto r = record<t_pTube>("T");
  // Each group is a place along the axis followed by two full widths.
  std::string ligne = "sections=(0,100,80)(50,60,40)";
  bool suite = false;
  ASSERT_TRUE(r->LireParamValueFromLigneFichierDES(t_parametre::pa_sections, ligne, suite));
  EXPECT_FALSE(suite);
  t_Tube tube(std::move(r));
  ASSERT_EQ(tube.elements().Count(), 1);
  auto* piece = dynamic_cast<t_Cone*>(tube.elements().lire_element(0));
  ASSERT_NE(piece, nullptr);
  // Rules out a half cone, which DemiTube would have given.
  EXPECT_EQ(dynamic_cast<t_DemiCone*>(piece), nullptr);
  EXPECT_EQ(piece->record().Longueur, 50);
  // Semi-axes, so the widths are halved, and their order is swapped: (100, 80) becomes (40, 50).
  // The length is the distance between the two places, 50 - 0.
  EXPECT_EQ(piece->record().SectionBase, (t_vect2{40, 50}));
  EXPECT_EQ(piece->record().SectionSommet, (t_vect2{20, 30}));
  // No number of points was given, so 12 is what the tube falls back on.
  EXPECT_EQ(piece->record().Npoints, 12);
  EXPECT_EQ(translationDeMat44(piece->position()), (t_vect3{0, 0, 0}));
  const Lignes l = bloc(tube);
  EXPECT_EQ(l.front(), "[TUBE");
  // The line carries the widths as they were read, not the halves worked out for the pieces.
  EXPECT_NE(std::find(l.begin(), l.end(), "sections=(0,100,80)(50,60,40)"), l.end());

  // Sections continued after a "/", half cones, pieces placed along z.
  auto d = record<t_pTube>("D");
  d->DemiTube = true;
  d->nPoints = 6;
  // The flag set by the "/" of the first line is passed on to the second, which has no key.
  for (std::string s : {std::string("sections=(0,10,10)(5,8,8)/"), std::string("(12,6,4)")}) {
    d->LireParamValueFromLigneFichierDES(t_parametre::pa_sections, s, suite);
  }
  EXPECT_FALSE(suite);
  t_Tube demi(std::move(d));
  // A piece joins two neighbouring sections, so three sections make two pieces.
  ASSERT_EQ(demi.elements().Count(), 2);
  EXPECT_NE(dynamic_cast<t_DemiCone*>(demi.elements().lire_element(1)), nullptr);
  // The second piece starts where the first ends, at section 5.
  EXPECT_EQ(translationDeMat44(demi.elements().lire_element(1)->position()), (t_vect3{0, 0, 5}));
  EXPECT_EQ(bloc(demi).front(), "[DEMITUBE");

  // Without sections there is nothing to build, and no sections line is written.
  t_Tube vide(record<t_pTube>("V"));
  EXPECT_EQ(vide.elements().Count(), 0);
  for (const std::string& s : bloc(vide)) EXPECT_EQ(s.find("sections"), std::string::npos);
}

TEST(ObjetsBase, WrittenBlocks) {
  auto a = record<t_pAncrage>("MARK");
  a->diago = 1.5f;
  a->posi = {1, 2, 3};
  a->angles = {0, 0, std::numbers::pi_v<float> / 2};
  a->teinte = {0, 128, 255};
  a->Developpement = true;
  // Both flags are set, yet the block has one code line, for developpement. The symmetry is not in
  // the text, so it would not come back on reading.
  a->Symetrique = true;
  t_Ancrage ancre(std::move(a));
  EXPECT_EQ(bloc(ancre), (Lignes{"[ANCRAGE", "nom=MARK", "visible=1", "longueur=1.5", "couleur=(0,128,255)",
                                 "position=(1,2,3)", "angles=(0,0,90)", "code=developpement", "]"}));
  // The file form ends its lines with CR LF and pads the length to eight characters with three
  // decimals; the list form writes the shortest number.
  std::ostringstream fichier;
  ancre.Ecrire_DansfichierDes(fichier);
  EXPECT_EQ(fichier.str(),
            "[ANCRAGE\r\nnom=MARK\r\nvisible=1\r\nlongueur=   1.500\r\ncouleur=(0,128,255)\r\nposition=(1,2,3)\r\n"
            "angles=(0,0,90)\r\ncode=developpement\r\n]\r\n");

  auto c = record<t_pCarre>("GRILLE É");
  c->largeur = 12.25f;
  c->visible = false;
  t_Carre carre(std::move(c));
  std::ostringstream fichierCarre;
  carre.Ecrire_DansfichierDes(fichierCarre);
  // The accented capital is one byte in the file, C9. The four lines take 8 + 14 + 11 + 19 = 52
  // bytes; an É of two bytes would shift the cut.
  EXPECT_EQ(fichierCarre.str().substr(0, 52), "[CARRE\r\nnom=GRILLE \xC9\r\nvisible=0\r\nlongueur=  12.250\r\n");

  auto b = record<t_pCube>("B");
  // Here too one of two flags is written: intersections comes before the 3D output.
  b->Ecrire3DP = true;
  b->intersections = true;
  t_CUBE cube(std::move(b));
  EXPECT_EQ(bloc(cube), (Lignes{"[CUBE", "nom=B", "visible=1", "couleur=(255,0,0)", "position=(0,0,0)",
                                "angles=(0,0,0)", "code=intersections", "aretes=(1,1,1)", "]"}));

  auto t = record<t_pTube>("T");
  t->longueur = 3;
  t->vaCintre = 0.5f;
  // Commas, semicolons, tabs and unpaired parentheses would cut the list short or split a value on
  // reading. They are written as blanks, while the balanced pair in "E(x)" stays.
  t->infos_dossier = {"A,1", "B;2", "C)3", "(D", "E(x)", "F\tG"};
  t_Tube tube(std::move(t));
  const Lignes l = bloc(tube);
  EXPECT_EQ(l[3], "longueur=3");
  EXPECT_EQ(l[4], "cintre=(0.5,0)");
  EXPECT_EQ(l[8], "dossier=(A 1,B 2,C 3, D,E(x),F G)");
  EXPECT_EQ(l.back(), "]");
}

TEST(ObjetsBase, AGroupLeavesOutWhatAConeBuildsAgainAndMarksWhatItWouldNot) {
  auto r = record<t_pCone>("K");
  // Adds the last three elements of the list below: the mirrored cone and its two anchors.
  r->Symetrique = true;
  r->posi = {1, 2, 3};
  r->angles = {0.1f, 0.2f, 0.3f};
  r->Longueur = 5;
  auto cone = std::make_unique<t_Cone>(std::move(r));
  cone->set_genre("CONE");
  t_elt3d_complexe groupe;
  Lignes noms;
  // Asks the cone for the elements that reading its block would create beside it.
  for (auto& c : cone->construitsALaLecture()) {
    // A "*" notes an element that is marked as built by another one.
    noms.push_back(c->identificateur() + (c->construitParAutre() ? "*" : "") + " " + c->genre());
    // Comes last in the loop, since c is empty once the group owns the element.
    groupe.ajouter_element(std::move(c));
  }
  EXPECT_EQ(noms, (Lignes{"KBASE* CONE", "KEXT* CONE", "K* CONE", "KBASES* CONE", "KEXTS* CONE"}));
  // EXT stands up the axis, the mirror's anchors on the other side of z = 0.
  const auto origine = [&](int i) { return translationDeMat44(groupe.elements().lire_element(i)->position()); };
  attendreVect(origine(0), {1, 2, 3});
  // Multiplying by the inverse of the cone's placement brings the anchor into the cone's own
  // frame, where it lies one length, 5, up the axis.
  attendreVect(translationDeMat44(produitMat44(inverserMat44(cone->position()),
                                               groupe.elements().lire_element(1)->position())),
               {0, 0, 5}, 1e-4f);
  EXPECT_NEAR(origine(3).z, -3, 1e-5);
  // Kept because the group is about to take ownership; the cone stays alive as long as the group
  // does.
  t_element3D* const k = cone.get();
  groupe.ajouter_element(std::move(cone));

  // As the cone's block makes them: the cone's block alone, as ever.
  const auto ecrites = [&] {
    Lignes l;
    groupe.Ecrire_DansStringList(l, "");
    return l;
  };
  // The built elements match what the cone's block would create, so the group writes none of them
  // and the cone alone is enough.
  Lignes attendu{"{", "visible=1"};
  for (const std::string& l : bloc(*k)) attendu.push_back(l);
  attendu.emplace_back("}");
  EXPECT_EQ(ecrites(), attendu);

  // One anchor moved: each built element on its own, marked, and the blocks
  // that would build told not to; in the file form as well.
  t_element3D* ext = groupe.elements().lire_element(1);
  // One unit along x is enough: reading the cone's block would put this anchor back in its old
  // place.
  ext->pElt()->posi.x += 1;
  // Applies the changed record to the element, which the group then compares.
  ext->ReInitFromParams(true);
  attendu = {"{", "visible=1"};
  std::string fichier;
  // Indices 0 to 4 are the built elements in the order of the list above; 5 is the cone itself.
  for (int i = 0; i < 6; ++i) {
    t_element3D& e = *groupe.elements().lire_element(i);
    Lignes b = bloc(e);
    ASSERT_FALSE(b.empty()) << i;
    Lignes marques;
    if (i < 5) marques.emplace_back("construitpar=CONE");
    // The two cones, mirrored and original, are the ones whose blocks would build others. Without
    // this mark, reading the group would create the anchors a second time.
    if (i == 2 || i == 5) marques.emplace_back("construire=0");
    // The marks go straight after the opening word, before the name.
    b.insert(b.begin() + 1, marques.begin(), marques.end());
    // The list form puts an empty line between blocks. The file form below has neither these lines
    // nor the braces.
    if (i > 0) attendu.emplace_back();
    attendu.insert(attendu.end(), b.begin(), b.end());
    std::ostringstream f;
    e.Ecrire_DansfichierDes(f);
    const std::string texte = f.str();
    // Finds the end of the opening line, so the marks can be put in at the same place as in the
    // list form.
    const std::size_t suite = texte.find("\r\n") + 2;
    fichier += texte.substr(0, suite);
    for (const std::string& m : marques) fichier += m + "\r\n";
    fichier += texte.substr(suite);
  }
  attendu.emplace_back("}");
  EXPECT_EQ(ecrites(), attendu);
  std::ostringstream f;
  groupe.Ecrire_DansfichierDes(f);
  EXPECT_EQ(f.str(), fichier);

  // Blocks that build nothing are never marked: a half cone, a cone with
  // neither name nor mirror; a named cone alone is told not to build.
  t_elt3d_complexe seuls;
  seuls.ajouter_element(std::make_unique<t_DemiCone>(record<t_pCone>("H")));
  seuls.ajouter_element(std::make_unique<t_Cone>(record<t_pCone>("")));
  seuls.ajouter_element(std::make_unique<t_Cone>(record<t_pCone>("L")));
  Lignes l;
  seuls.Ecrire_ElementsSansSeparationDansStringList(l, "");
  attendu.clear();
  for (int i = 0; i < 3; ++i) {
    Lignes b = bloc(*seuls.elements().lire_element(i));
    // This cone would build anchors from its name, and the group holds none of them, so its block
    // must say not to.
    if (i == 2) b.insert(b.begin() + 1, "construire=0");
    attendu.insert(attendu.end(), b.begin(), b.end());
  }
  EXPECT_EQ(l, attendu);
}

TEST(ObjetsBase, EveryKindReadsBackItsBlock) {
  std::vector<std::unique_ptr<t_element3D>> elements;
  auto a = record<t_pAncrage>("A");
  a->diago = 0.125f;
  // Radians that are not round in degrees: the text must carry enough digits for the placement to
  // come back equal.
  a->angles = {0.5f, -0.25f, 1};
  a->Ecrire3DP = true;
  elements.push_back(std::make_unique<t_Ancrage>(std::move(a)));
  auto g = record<t_pCarre>("G");
  g->largeur = 7;
  g->posi = {-1, 0.5f, 2};
  elements.push_back(std::make_unique<t_Carre>(std::move(g)));
  auto b = record<t_pCube>("B");
  b->arete1 = 2;
  b->arete2 = 0.75f;
  b->arete3 = 5;
  b->teinte = {1, 2, 3};
  b->visible = false;
  elements.push_back(std::make_unique<t_CUBE>(std::move(b)));
  auto c = record<t_pCone>("C");
  c->Longueur = 3;
  c->SectionBase = {1, 0.5f};
  c->SectionSommet = {0.25f, 0};
  c->Npoints = 10;
  c->distorsion = {2, 1, 0.5f};
  c->intersections = true;
  elements.push_back(std::make_unique<t_Cone>(std::move(c)));
  auto h = record<t_pCone>("H");
  h->Longueur = 1;
  h->SectionBase = {1, 1};
  h->Npoints = 7;
  elements.push_back(std::make_unique<t_DemiCone>(std::move(h)));
  auto t = record<t_pTube>("T");
  t->longueur = 9;
  t->vaCintre = 1;
  t->poCintre = 2;
  t->sections.ajouter({0, 5, 4});
  t->sections.ajouter({10, 3, 2});
  t->sections.ajouter({15, 1, 1});
  // Holds separators and paired parentheses, so that what is lost in writing can be checked on the
  // record read back.
  t->infos_dossier = {"1", "OF 2", "client", "desc; with (parts)", "01/02/2003", "notes, more"};
  elements.push_back(std::make_unique<t_Tube>(std::move(t)));
  auto f = record<t_pFichier>("BOOM.DAT");
  f->chemin = "/SOMEWHERE";
  f->distorsion = {1, 1, 2};
  elements.push_back(std::make_unique<t_fichier>(std::move(f)));

  for (const auto& e : elements) {
    std::unique_ptr<t_element3D> lu;
    // relire skips the opening word of a block, so the kind cannot be chosen from the text. The
    // empty record is picked from the type of the source.
    if (dynamic_cast<t_Ancrage*>(e.get())) lu = relu<t_Ancrage>(*e, std::make_unique<t_pAncrage>());
    else if (dynamic_cast<t_Carre*>(e.get())) lu = relu<t_Carre>(*e, std::make_unique<t_pCarre>());
    else if (dynamic_cast<t_CUBE*>(e.get())) lu = relu<t_CUBE>(*e, std::make_unique<t_pCube>());
    else if (dynamic_cast<t_DemiCone*>(e.get())) lu = relu<t_DemiCone>(*e, std::make_unique<t_pCone>());
    else if (dynamic_cast<t_Cone*>(e.get())) lu = relu<t_Cone>(*e, std::make_unique<t_pCone>());
    else if (dynamic_cast<t_fichier*>(e.get())) lu = relu<t_fichier>(*e, std::make_unique<t_pFichier>());
    else if (auto* tube = dynamic_cast<t_Tube*>(e.get())) {
      // Built by hand instead of through relu, because the record has to be examined before the
      // element takes it.
      auto r = std::make_unique<t_pTube>();
      relire(bloc(*tube), *r);
      // Two blanks: one takes the place of the semicolon, the other was already there.
      EXPECT_EQ(r->infos_dossier.description_client, "desc  with (parts)");
      EXPECT_EQ(r->infos_dossier.notes, "notes  more");
      lu = std::make_unique<t_Tube>(std::move(r));
    }
    // Fails if a kind is added to the list without a branch above to read it back.
    ASSERT_NE(lu, nullptr);
    SCOPED_TRACE(bloc(*e).front());
    // Comparing the text covers the written fields of the record at once, whatever the kind.
    EXPECT_EQ(bloc(*lu), bloc(*e));
    EXPECT_EQ(lu->aDessiner(), e->aDessiner());
    EXPECT_EQ(lu->position(), e->position());
    if (auto* m = dynamic_cast<t_3dFilaire*>(e.get())) attendreMemeMaillage(*m, dynamic_cast<t_3dFilaire&>(*lu));
    if (auto* tube = dynamic_cast<t_Tube*>(e.get())) {
      auto& autre = dynamic_cast<t_Tube&>(*lu);
      ASSERT_EQ(autre.elements().Count(), tube->elements().Count());
      // A tube has its meshes in its pieces, so they are compared one by one.
      for (int i = 0; i < tube->elements().Count(); ++i) {
        attendreMemeMaillage(dynamic_cast<t_3dFilaire&>(*tube->elements().lire_element(i)),
                             dynamic_cast<t_3dFilaire&>(*autre.elements().lire_element(i)));
      }
    }
  }
}

TEST(ObjetsBase, CopiesOwnTheirRecords) {
  auto r = record<t_pTube>("T");
  r->sections.ajouter({0, 1, 1});
  r->sections.ajouter({1, 1, 1});
  t_Tube tube(std::move(r));
  const auto copie = tube.get_copy();
  auto& t = dynamic_cast<t_Tube&>(*copie);
  EXPECT_NE(&t.record(), &tube.record());
  // Adding a section to the copy must leave the source with its two, which shows that the list
  // itself was copied.
  t.record().sections.ajouter({2, 1, 1});
  EXPECT_EQ(tube.record().sections.Count(), 2);
  // Still one piece for three sections: changing the record does not by itself rebuild the pieces.
  EXPECT_EQ(t.elements().Count(), 1);

  t_Ancrage a(record<t_pAncrage>("A"));
  t_Ancrage b(record<t_pAncrage>("B"));
  b.copie(a);
  EXPECT_EQ(b.record().nom, "A");
  // copie takes over the contents, but each element keeps a record of its own.
  EXPECT_NE(&b.record(), &a.record());
  // A null record is refused on construction, so the other methods can count on having one.
  EXPECT_THROW({ t_CUBE sansRecord(nullptr); }, std::invalid_argument);
}

TEST(ObjetsBase, MarkerCube) {
  const auto cube = CreerCubeMarqueur({10, 20, 30}, "TACK", true, {255, 0, 51}, 2);
  EXPECT_EQ(cube->identificateur(), "TACK");
  EXPECT_EQ(cube->genre(), "TACK");
  // The point given is the centre, while a box starts at its corner: half the edge, 1, is taken
  // off each coordinate.
  EXPECT_EQ(cube->record().posi, (t_vect3{9, 19, 29}));
  EXPECT_EQ(translationDeMat44(cube->position()), (t_vect3{9, 19, 29}));
  EXPECT_TRUE(cube->record().dessinerCentre);
  EXPECT_EQ(cube->couleur(), (t_coulRGB{255, 0, 51}));
  // Bytes are divided by 255, so 51 becomes 0.2; the alpha is 1.
  EXPECT_EQ(cube->CouleurDiffuse(), (t_coul4{1, 0, 0.2f, 1}));
  EXPECT_EQ(cube->CouleurSpeculaire(), (t_coul4{0, 0, 0, 1}));
  EXPECT_EQ(cube->CouleurEmission(), (t_coul4{0, 0, 0, 0}));
  ASSERT_EQ(cube->get_PointsInt().Count(), 1);
  // Local coordinates: added to the corner (9, 19, 29) they give the requested centre again.
  EXPECT_EQ(cube->get_PointsInt()[0], (t_vect3{1, 1, 1}));
}

// ---------------------------------------------------------------------------
// File object

class ObjetFichier : public testsupport::WithTempFolder {
 protected:
  // A mesh of four nodes and two polylines written as side files of
  // BOOM.DAT.
  void ecrireBoom() {
    t_3dFilaire m;
    for (const t_vect3& p : {t_vect3{0, 0, 0}, t_vect3{1.5f, 0, 0}, t_vect3{1.5f, 2, 0}, t_vect3{0, 2, -0.25f}}) {
      m.Allouer_Noeud(p);
    }
    m.Allouer_maille({0, 1, 2, 3, 0});
    m.Allouer_maille({1, 3});
    // Receives the description text, which is not used here; the side files next to the given path
    // are what the tests need.
    std::ostringstream des;
    m.ecrireFichierDES_OLD(des, dir / "boom.dat");
  }
  std::unique_ptr<t_fichier> objet(const std::string& p_nom, t_vect3 p_distorsion = {1, 1, 1}) {
    auto r = record<t_pFichier>(p_nom);
    // The folder and name are in capitals while the files on disk are not, so the lookup has to
    // ignore case.
    r->chemin = majusculesAscii(dir.string());
    r->distorsion = p_distorsion;
    return std::make_unique<t_fichier>(std::move(r));
  }
};

TEST_F(ObjetFichier, ReadsTheSideFilesOfItsName) {
  ecrireBoom();
  auto f = objet("BOOM.DAT", {1, 2, 1});
  EXPECT_EQ(f->genre(), "FICHIER");
  // The distortion doubles y alone: the third node goes from (1.5, 2, 0) to (1.5, 4, 0).
  EXPECT_EQ(noeuds(*f), (std::vector<t_vect3>{{0, 0, 0}, {1.5f, 0, 0}, {1.5f, 4, 0}, {0, 4, -0.25f}}));
  EXPECT_EQ(lignes(f->get_Mailles()), (std::vector<std::vector<int>>{{0, 1, 2, 3, 0}, {1, 3}}));
  // A name without extension is used as it is; "\" is a separator.
  auto sansExtension = objet("BOOM");
  EXPECT_EQ(sansExtension->get_Noeuds().Count(), 4);
  auto r = record<t_pFichier>("BOOM.DAT");
  r->chemin = majusculesAscii(dir.string());
  std::replace(r->chemin.begin(), r->chemin.end(), '/', '\\');
  t_fichier barres(std::move(r));
  EXPECT_EQ(barres.get_Noeuds().Count(), 4);
}

TEST_F(ObjetFichier, WhatItDoesNotRead) {
  ecrireBoom();
  // These files do exist, so the empty meshes below come from the rule on names and not from a
  // missing file.
  testsupport::writeAll(dir / "sub" / "inner.3dp", "1 2 3");
  testsupport::writeAll(dir / "sub" / "inner.3dm", "1");
  // Only files of the folder itself are read.
  for (const char* nom : {"SUB/INNER.DAT", "SUB\\INNER.DAT", "..", "../BOOM.DAT", "SUB/../BOOM.DAT", "MISSING.DAT"}) {
    auto f = objet(nom);
    EXPECT_EQ(f->get_Noeuds().Count(), 0) << nom;
    EXPECT_EQ(f->get_Mailles().Count(), 0) << nom;
  }

  // Without ".3DM": the nodes as read, no polyline, no distortion.
  std::filesystem::remove(dir / "boom.3dm");
  auto seul = objet("BOOM.DAT", {3, 3, 3});
  EXPECT_EQ(seul->get_Noeuds().Count(), 4);
  EXPECT_EQ(seul->get_Noeuds()[1], (t_vect3{1.5f, 0, 0}));
  EXPECT_EQ(seul->get_Mailles().Count(), 0);
}

TEST_F(ObjetFichier, FileOfTheFolderOnly) {
  testsupport::writeAll(dir / "v1..2.3dp", "1 2 3");
  testsupport::writeAll(dir / "sub" / "inner.3dp", "1 2 3");
  const std::string dossier = majusculesAscii(dir.string());
  // Dots inside a name are part of it; only a separator, "." or ".." leaves.
  EXPECT_EQ(FichierDansDossier(dossier, "V1..2.3DP"), dir / "v1..2.3dp");
  // Seen from SUB, the two names with ".." lead to a file that exists and must still be refused.
  // An empty path is the answer for a name that is not accepted or not found.
  for (const char* nom : {"", ".", "..", "../V1..2.3DP", "..\\V1..2.3DP", "MISSING.3DP"})
    EXPECT_TRUE(FichierDansDossier(dossier + "/SUB", nom).empty()) << nom;
  EXPECT_TRUE(FichierDansDossier(dossier, "SUB/INNER.3DP").empty());
  EXPECT_EQ(FichierDansDossier(dossier + "/SUB", "INNER.3DP"), dir / "sub" / "inner.3dp");
}

TEST_F(ObjetFichier, MalformedNumbersAndIndices) {
  // The word reader skips one leading "," but no ";".
  testsupport::writeAll(dir / "M.3DP", "1;2;3\r\nx 5 1e999\n\r\n4,5\n");
  // Node numbers start at 1 in the file and at 0 in the mesh. With four nodes, 0, 9, -2, 2.5 and x
  // are dropped one by one, and the second line keeps its 2, stored as 1.
  testsupport::writeAll(dir / "M.3DM", "1 2 3 4\r\n0 9 -2 2.5 x 2\r\n;;3\r\n");
  auto f = objet("M.DAT");
  EXPECT_EQ(noeuds(*f), (std::vector<t_vect3>{{1, 0, 0}, {0, 5, 0}, {0, 0, 0}, {4, 5, 0}}));
  EXPECT_EQ(lignes(f->get_Mailles()), (std::vector<std::vector<int>>{{0, 1, 2, 3}, {1}, {2}}));
  const std::string longue = [] {
    std::string s;
    for (int i = 0; i < 600; ++i) s += "1 ";
    return s;
  }();
  testsupport::writeAll(dir / "M.3DM", longue);
  auto limite = objet("M.DAT");
  ASSERT_EQ(limite->get_Mailles().Count(), 1);
  // A polyline takes at most 500 nodes; the rest of the 600 are left out.
  EXPECT_EQ(limite->get_Mailles().GET_count(0), 500);
}

// ---------------------------------------------------------------------------
// Rig cable

// A rig element with named anchors at fixed places.
class Poteau : public t_ElementRig {
 public:
  Poteau(const std::string& p_nom, std::vector<std::pair<std::string, t_vect3>> p_ancrages)
      : f_ancrages(std::move(p_ancrages)) {
    set_identificateur(p_nom);
  }
  Poteau(const Poteau&) = default;
  std::unique_ptr<t_element3D> get_copy() const override { return std::make_unique<Poteau>(*this); }
  // The old anchors are removed before the new ones are added, otherwise a second build would list
  // them twice. The flag that says the mesh is up to date is set last, after invalider.
  void CalculerMaillage() override {
    invalider();
    ViderAncragesInduits();
    for (const auto& [nom, p] : f_ancrages) AjouterAncrageInduit(nom, p, {});
    f_maillage_Ok = true;
  }
  // Places in the post's own frame; moving the post moves the anchors with it.
  std::vector<std::pair<std::string, t_vect3>> f_ancrages;
};

// Hands the list straight to the record, without the "description=" in front that a scene line
// has.
std::unique_ptr<t_pCable> recordCable(const std::string& p_nom, const std::string& p_description) {
  auto r = record<t_pCable>(p_nom);
  std::string l = p_description;
  r->DES_InitFromLigneDescription(l);
  return r;
}

// A scene of one post with anchors A (0, 0, 0), B (0, 0, 3) and C (4, 0, 3),
// and the cables added to it.
struct SceneCable {
  t_elt3d_complexe scene;
  // Does not own the post, which belongs to the scene; it lets a test move the post later.
  Poteau* poteau = nullptr;
  SceneCable() {
    auto p = std::make_unique<Poteau>(
        "MAT", std::vector<std::pair<std::string, t_vect3>>{{"A", {0, 0, 0}}, {"B", {0, 0, 3}}, {"C", {4, 0, 3}}});
    poteau = p.get();
    scene.ajouter_element(std::move(p));
  }
  t_Cable& ajouter(std::unique_ptr<t_pCable> r) {
    auto c = std::make_unique<t_Cable>(std::move(r));
    // Taken before the move. It stays valid because the scene holds the element itself, not a
    // copy.
    t_Cable& cable = *c;
    scene.ajouter_element(std::move(c));
    // Has to follow the addition: a cable looks up its references by name in the scene it has been
    // given.
    scene.reassigne_scene(&scene);
    return cable;
  }
};

// Order of the values: first and last element, their two anchors, the number of middle points, an
// element and an anchor for each, then excluded flag, pieces, track flag and the six reals of the
// section. Here a middle point on B, not excluded, 3 pieces, with a track.
const char* const kTroisPoints = "(MAT, MAT, A, C, 1, MAT, B, 0, 3, 1,7.854E-5,9.82E-10,207,70,0.3,7910)";

TEST(Cable, DescriptionReadsItsReferencesFlagsAndReals) {
  const t_pCable neuf;
  // Even an unread cable has two references, one for each end.
  EXPECT_EQ(neuf.f_listeRefPt, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(neuf.f_listeRefInternePt, (std::vector<std::string>{"", ""}));

  const auto r = recordCable("C1", "(mat, pont, a, b, 1, hauban, x, 1, 2, 1,1E-4,2E-10,100,40,0.25,1000)");
  // The text gives both ends before the middle points, while the lists follow the cable from start
  // to end. HAUBAN therefore goes between MAT and PONT.
  EXPECT_EQ(r->f_listeRefPt, (std::vector<std::string>{"MAT", "HAUBAN", "PONT"}));
  EXPECT_EQ(r->f_listeRefInternePt, (std::vector<std::string>{"A", "X", "B"}));
  EXPECT_TRUE(r->f_ExcludedFromTrimmingPreProcess);
  EXPECT_EQ(r->f_SubElementNumber, 2);
  EXPECT_TRUE(r->f_GenerateTrackOnCable);
  // Stored a million times larger than written: 1E-4 becomes 100. The torsional constant on the
  // next line is multiplied by 1E10, so 2E-10 becomes 2.
  EXPECT_NEAR(r->f_StructureSectionArea, 100.0f, 1e-3);
  EXPECT_NEAR(r->f_StructureTorsionalConstant, 2.0f, 1e-5);
  EXPECT_FLOAT_EQ(r->f_StructureYoungModulusGpa, 100);
  EXPECT_FLOAT_EQ(r->f_StructureShearModulusGpa, 40);
  EXPECT_FLOAT_EQ(r->f_StructurePoissonRatio, 0.25f);
  EXPECT_FLOAT_EQ(r->f_StructureMassDensity, 1000);

  struct Cas {
    const char* description;
    std::size_t references;
    std::int32_t morceaux;
  };
  // The piece count is raised to at least 1, whether it is 0, negative or missing.
  const Cas cas[] = {
      {"(A, B, X, Y, 0, 0, 0, 0,1,1,1,1,1,1)", 2, 1},
      {"(A, B, X, Y, 0, 0, -4, 0,1,1,1,1,1,1)", 2, 1},
      {"(A, B, X, Y, 0)", 2, 1},              // what is missing reads 0: one piece
      {"(A, B, X, Y, 1000000, M, Z)", 3, 1},  // a count far past the line stops with it
      {"(A, B, X, Y, 1000000, M, Z;)", 3, 1},  // nor does a ';' no token passes hold it
      {"(A, B, X, Y, 1, M, Z, 0, 2, 0)", 3, 2},
  };
  for (const Cas& c : cas) {
    const auto l = recordCable("C", c.description);
    EXPECT_EQ(l->f_listeRefPt.size(), c.references) << c.description;
    // The element and anchor lists go in pairs and must keep the same length, even when the line
    // ends early.
    EXPECT_EQ(l->f_listeRefInternePt.size(), c.references) << c.description;
    EXPECT_EQ(l->f_SubElementNumber, c.morceaux) << c.description;
  }
}

TEST(Cable, OwnAnchorsAndTheirSize) {
  t_pCable r;
  // Each group is a name, three coordinates and a flag for measuring from the far end. The flag
  // left out of the second group reads as false.
  std::string l = "ancragesinduits=(A,0.5,0,0,1)(b,2,0.25,3)/";
  bool suite = false;
  ASSERT_TRUE(r.LireParamValueFromLigneFichierDES(t_parametre::pa_ancragesinduits, l, suite));
  EXPECT_TRUE(suite);
  l = "(C,7,0,0,0)";
  ASSERT_TRUE(r.LireParamValueFromLigneFichierDES(t_parametre::pa_ancragesinduits, l, suite));
  EXPECT_FALSE(suite);
  EXPECT_EQ(r.listeNoms, (std::vector<std::string>{"A", "B", "C"}));
  ASSERT_EQ(r.listePoints.Count(), 3);
  EXPECT_EQ(r.listePoints[1], (t_vect3{2, 0.25f, 3}));
  EXPECT_TRUE(r.listeRefPointsInverse[0]);
  EXPECT_FALSE(r.listeRefPointsInverse[1]);
  EXPECT_FALSE(r.listeRefPointsInverse[2]);
  l = "tailleancragesinduits=0.2";
  ASSERT_TRUE(r.LireParamValueFromLigneFichierDES(t_parametre::pa_tailleancragesinduits, l, suite));
  EXPECT_FLOAT_EQ(r.f_internalPointSize, 0.2f);
  l = "longueur=3";
  // The cable record does not take LONGUEUR and says so by returning false.
  EXPECT_FALSE(r.LireParamValueFromLigneFichierDES(t_parametre::pa_Longueur, l, suite));
}

TEST(Cable, WrittenBlockReadsBackEqual) {
  auto r = recordCable("CABLE1", kTroisPoints);
  r->listePoints.ajouter({0.5f, 0, 0});
  r->listeNoms.push_back("P1");
  r->listeRefPointsInverse.ajouter(true);
  r->listePoints.ajouter({2, 1, 0});
  r->listeNoms.push_back("P2");
  r->listeRefPointsInverse.ajouter(false);
  // Two flags at once, to check below that a single code line is written.
  r->Developpement = r->Symetrique = true;
  t_Cable cable(std::move(r));
  const Lignes l = bloc(cable);
  EXPECT_EQ(l.front(), "[CABLE");
  EXPECT_EQ(l.back(), "]");
  EXPECT_NE(std::find(l.begin(), l.end(), "ancragesinduits=(P1,0.5,0,0,1)(P2,2,1,0,0)"), l.end());
  // rfind with position 0 can match at the start of the string alone, so this is a prefix test.
  const auto commence = [](const Lignes& p_bloc, const std::string& p_debut) {
    return std::any_of(p_bloc.begin(), p_bloc.end(), [&](const std::string& s) { return s.rfind(p_debut, 0) == 0; });
  };
  // Stops inside the area, whose last digits depend on the conversion of units and are checked by
  // value further down.
  EXPECT_TRUE(commence(l, "description=(MAT, MAT, A, C, 1, MAT, B, 0, 3, 1,7.85")) << ::testing::PrintToString(l);
  EXPECT_EQ(std::count_if(l.begin(), l.end(), [](const std::string& s) { return s.rfind("code=", 0) == 0; }), 1);

  auto lu = relu<t_Cable>(cable, std::make_unique<t_pCable>());
  const t_pCable& a = cable.record();
  const t_pCable& b = lu->record();
  EXPECT_EQ(b.f_listeRefPt, a.f_listeRefPt);
  EXPECT_EQ(b.f_listeRefInternePt, a.f_listeRefInternePt);
  EXPECT_EQ(b.listeNoms, a.listeNoms);
  EXPECT_EQ(b.listePoints[0], a.listePoints[0]);
  EXPECT_EQ(b.listeRefPointsInverse[0], a.listeRefPointsInverse[0]);
  EXPECT_EQ(b.f_SubElementNumber, a.f_SubElementNumber);
  EXPECT_EQ(b.f_GenerateTrackOnCable, a.f_GenerateTrackOnCable);
  // The area is converted when written and again when read, which may cost the last digits. Values
  // kept in one unit are compared exactly.
  EXPECT_NEAR(b.f_StructureSectionArea, a.f_StructureSectionArea, 1e-3);
  EXPECT_NEAR(b.f_StructureTorsionalConstant, a.f_StructureTorsionalConstant, 1e-4);
  EXPECT_EQ(b.f_StructureMassDensity, a.f_StructureMassDensity);
  // Writing the cable read back gives the same text, so repeated saving does not make the values
  // drift.
  EXPECT_EQ(bloc(*lu), l);

  // No middle point: the count 0 and no pairs.
  t_Cable deux(recordCable("C2", "(MAT, MAT, A, B, 0, 0, 1, 0,1,1,1,1,1,1)"));
  const Lignes l2 = bloc(deux);
  EXPECT_TRUE(commence(l2, "description=(MAT, MAT, A, B, 0, 0, 1, 0,1,1,1,1,1,1)")) << ::testing::PrintToString(l2);
  EXPECT_FALSE(commence(l2, "ancragesinduits="));
}

TEST(Cable, MeshThroughTheAnchorsAndOwnAnchorsAlongIt) {
  SceneCable s;
  auto r = recordCable("C1", kTroisPoints);  // (0,0,0), (0,0,3), (4,0,3): 7 long
  // The distance along the cable, and whether it is counted from the end. A negative one and one
  // beyond the length of 7 are included.
  const std::pair<float, bool> ancrages[] = {{0, false}, {0, true}, {100, false}, {5, false}, {-1, false}, {2, true}};
  for (std::size_t i = 0; i < std::size(ancrages); ++i) {
    // The two 9s must have no effect: the first coordinate alone places an anchor on the cable.
    r->listePoints.ajouter({ancrages[i].first, 9, 9});
    r->listeNoms.push_back("P" + std::to_string(i));
    r->listeRefPointsInverse.ajouter(ancrages[i].second);
  }
  t_Cable& cable = s.ajouter(std::move(r));
  ASSERT_EQ(cable.get_AncragesInduits().Count(), 6);
  EXPECT_EQ(noeuds(cable)[0], (t_vect3{0, 0, 0}));
  EXPECT_EQ(noeuds(cable)[1], (t_vect3{0, 0, 3}));
  EXPECT_EQ(noeuds(cable)[2], (t_vect3{4, 0, 3}));
  // One polyline for each stretch between neighbouring points, not one for the whole cable.
  EXPECT_EQ(lignes(cable.get_Mailles())[0], (std::vector<int>{0, 1}));
  EXPECT_EQ(lignes(cable.get_Mailles())[1], (std::vector<int>{1, 2}));
  // 5 from the start is 3 up and 2 across, at (2, 0, 3); 2 from the end is the same point, since 7
  // - 2 = 5. 100 stops at the end of the cable, but -1 goes on in a straight line before its
  // start.
  const t_vect3 attendus[] = {{0, 0, 0}, {4, 0, 3}, {4, 0, 3}, {2, 0, 3}, {0, 0, -1}, {2, 0, 3}};
  for (std::size_t i = 0; i < std::size(attendus); ++i) {
    attendreVect(cable.get_AncragesInduits()[static_cast<int>(i)], attendus[i]);
    EXPECT_EQ(cable.get_NomAncragesInduits()[i], "P" + std::to_string(i));
    EXPECT_EQ(cable.get_RotAncragesInduits()[static_cast<int>(i)], (t_vect3{0, 0, 0}));
  }
  // Each own anchor has its mark: an interior point and seven nodes.
  EXPECT_EQ(cable.get_PointsInt().Count(), 6);
  // Three nodes of the cable itself come first, then seven for each of the six marks.
  EXPECT_EQ(cable.get_Noeuds().Count(), 3 + 6 * 7);
  EXPECT_EQ(cable.record().f_listePts.Count(), 3);

  // The post moves: the cable follows once invalidated.
  s.poteau->set_position(matriceTranslation({0, 1, 0}));
  cable.invalider();
  EXPECT_EQ(noeuds(cable)[2], (t_vect3{4, 1, 3}));
}

TEST(Cable, UnresolvedPointsAndCablesThatReferToEachOther) {
  SceneCable s;
  // A missing element, and an anchor name the post does not have.
  t_Cable& perdu = s.ajouter(recordCable("PERDU", "(RIEN, MAT, A, Z, 0, 0,1,0,1,1,1,1,1,1)"));
  EXPECT_EQ(noeuds(perdu)[0], (t_vect3{0, 0, 0}));
  EXPECT_EQ(noeuds(perdu)[1], (t_vect3{0, 0, 0}));

  // Each hangs from the other's own anchor, and the third from itself.
  auto r1 = recordCable("C1", "(MAT, C2, C, Q, 0, 0,1,0,1,1,1,1,1,1)");
  r1->listePoints.ajouter({1, 0, 0});
  r1->listeNoms.push_back("Q");
  r1->listeRefPointsInverse.ajouter(false);
  auto r2 = recordCable("C2", "(MAT, C1, B, Q, 0, 0,1,0,1,1,1,1,1,1)");
  r2->listePoints.ajouter({1, 0, 0});
  r2->listeNoms.push_back("Q");
  r2->listeRefPointsInverse.ajouter(false);
  t_Cable& c1 = s.ajouter(std::move(r1));
  t_Cable& c2 = s.ajouter(std::move(r2));
  // Names itself as the holder of its second end.
  t_Cable& boucle = s.ajouter(recordCable("C3", "(MAT, C3, A, Q, 0, 0,1,0,1,1,1,1,1,1)"));
  // This request starts the chain of builds with C1. Asking C2 first would exchange the roles, so
  // the order of these lines matters for the values below.
  ASSERT_GE(c1.get_Noeuds().Count(), 2);
  // C1 builds C2, which meets C1 building: (0, 0, 0) for its end.
  EXPECT_EQ(noeuds(c2)[1], (t_vect3{0, 0, 0}));
  attendreVect(noeuds(c1)[1], {0, 0, 2});  // C2's Q, 1 along (0, 0, 3) -> (0, 0, 0)
  EXPECT_EQ(noeuds(boucle)[1], (t_vect3{0, 0, 0}));

  // A cable hanging from the group that holds it: the group's rebuild meets
  // the cable building and leaves it be.
  auto groupe = std::make_unique<t_elt3d_complexe>();
  groupe->set_identificateur("GROUPE");
  auto dedans = std::make_unique<t_Cable>(recordCable("C4", "(GROUPE, MAT, A, A, 0, 0,1,0,1,1,1,1,1,1)"));
  t_Cable& interne = *dedans;
  groupe->ajouter_element(std::move(dedans));
  s.scene.ajouter_element(std::move(groupe));
  // The group was added without SceneCable::ajouter, so the scene has to be given out again for
  // the inner cable to find GROUPE.
  s.scene.reassigne_scene(&s.scene);
  // Reaching this line is part of the test: the two builds must not call each other without end.
  EXPECT_EQ(interne.get_Noeuds().Count(), 2);

  // Without a scene the frame is the identity.
  t_Cable seul(recordCable("SEUL", "(MAT, MAT, A, B, 0, 0,1,0,1,1,1,1,1,1)"));
  EXPECT_EQ(seul.get_Noeuds().Count(), 2);
}

TEST(Cable, ReferencesScaleAndCopy) {
  auto r = recordCable("C1", kTroisPoints);
  r->listePoints.ajouter({1, 2, 3});
  r->listeNoms.push_back("P");
  r->listeRefPointsInverse.ajouter(false);
  t_Cable cable(std::move(r));
  std::vector<std::string> refs, internes;
  cable.GetRefElementDependants(refs, false);
  cable.GetRefInterneElementDependants(internes, true);
  EXPECT_EQ(refs, (std::vector<std::string>{"MAT", "MAT", "MAT"}));
  EXPECT_EQ(internes, (std::vector<std::string>{"A", "B", "C"}));
  // Index 1 counts along the cable from its start, so this is the middle point.
  cable.SetNomRefElementDependant(1, "HAUBAN");
  cable.SetNomRefElementDependant(7, "HORS");  // nothing outside the list
  EXPECT_EQ(cable.record().f_listeRefPt, (std::vector<std::string>{"MAT", "HAUBAN", "MAT"}));

  cable.Scale(2, nullptr);
  // The cable's own anchors and the size of their marks are scaled. The references are names and
  // stay, as the elements behind them give the end points.
  EXPECT_EQ(cable.record().listePoints[0], (t_vect3{2, 4, 6}));
  EXPECT_FLOAT_EQ(cable.record().f_internalPointSize, 0.02f);
  EXPECT_EQ(cable.record().f_listeRefPt, (std::vector<std::string>{"MAT", "HAUBAN", "MAT"}));

  auto copie = cable.get_copy();
  auto* c = dynamic_cast<t_Cable*>(copie.get());
  ASSERT_NE(c, nullptr);
  EXPECT_NE(&c->record(), &cable.record());
  EXPECT_EQ(c->record().f_listeRefPt, cable.record().f_listeRefPt);
  EXPECT_TRUE(c->positionnementGlobal());
  EXPECT_EQ(c->genre(), "CABLE");
}

// Collects the elements of one type in list order. The pointers do not own anything and are valid
// while the list lives.
template <class T>
std::vector<T*> deType(t_CST_listeObject& l) {
  std::vector<T*> r;
  for (int i = 0; i < l.elements().Count(); ++i) {
    if (auto* o = dynamic_cast<T*>(l.elements().lire_element(i))) r.push_back(o);
  }
  return r;
}

TEST(Cable, StructuralModelInPiecesWithItsTrack) {
  SceneCable s;
  t_Cable& cable = s.ajouter(recordCable("C1", kTroisPoints));  // not excluded, 3 pieces, track
  t_suiviCST suivi;
  suivi.mode = 1;
  suivi.placement = matriceTranslation({0, 0, 1});
  t_CST_listeObject modele;
  // The last argument tells which pass is running. This cable is not excluded from trimming, so
  // the pass with false leaves it out.
  cable.CompleterListeElementCSTFile(matriceTranslation({}), &suivi, &modele, false);
  EXPECT_EQ(modele.elements().Count(), 0);  // only the trimming pass takes it
  cable.CompleterListeElementCSTFile(matriceTranslation({}), &suivi, &modele, true);

  const auto types = deType<t_CST_TFL>(modele);
  ASSERT_EQ(types.size(), 1u);
  EXPECT_EQ(types[0]->nom, "C1");
  EXPECT_NEAR(types[0]->SectionArea, 7.854e-5f, 1e-9);
  // The radius of a round section of that area: the square root of 7.854E-5 / pi is 0.005.
  EXPECT_NEAR(types[0]->RayonExt, 0.005f, 1e-6);
  // Area times Young's modulus, with 207 GPa turned into 207E9 Pa. The mass on the next line is
  // area times density, about 0.62 per unit of length.
  EXPECT_NEAR(types[0]->Rigidite, 7.854e-5f * 207e9f, 1e3);
  EXPECT_NEAR(types[0]->masseL, 7.854e-5f * 7910, 1e-5);

  std::vector<t_CST_PTS*> geometriques, inter;
  for (t_CST_PTS* p : deType<t_CST_PTS>(modele)) {
    // Skips the rotation points, which have Nature 1 and are reached below through the link from
    // their geometric point.
    if (p->Nature != 0) continue;
    geometriques.push_back(p);
    if (!p->nom.empty()) inter.push_back(p);
    ASSERT_NE(p->lienPAssoc, nullptr);
    EXPECT_EQ(p->lienPAssoc->Nature, 1);
  }
  // Two stretches of three pieces make six pieces and seven points along the cable.
  ASSERT_EQ(geometriques.size(), 7u);
  // Two cuts inside each stretch are named, and their numbers start again at 1 in the second. The
  // other three points are the anchors.
  ASSERT_EQ(inter.size(), 4u);
  EXPECT_EQ(inter[0]->nom, "C1 - PtInter1");
  EXPECT_EQ(inter[1]->nom, "C1 - PtInter2");
  EXPECT_EQ(inter[2]->nom, "C1 - PtInter1");
  EXPECT_EQ(inter[3]->nom, "C1 - PtInter2");
  attendreVect(geometriques[0]->Pos, {0, 0, 1});  // placed by the context
  EXPECT_EQ(geometriques[0]->Liberte, 0);
  // The first stretch is 3 long, so its first cut is at height 1, and the placement adds 1.
  attendreVect(inter[0]->Pos, {0, 0, 2});
  // Two thirds along a stretch of 4 gives x = 8/3; the height is 3 plus the 1 of the placement.
  attendreVect(inter[3]->Pos, {8.0f / 3, 0, 4});

  const auto morceaux = deType<t_CST_SFT>(modele);
  ASSERT_EQ(morceaux.size(), 6u);
  for (t_CST_SFT* m : morceaux) {
    EXPECT_EQ(m->lienTFL, types[0]);
    // The division has already been made as separate elements, so each one counts as a single
    // piece.
    EXPECT_EQ(m->subElementNumber, 1);
  }
  // Neighbours share the very same point object. Two points at the same place would leave the
  // cable disconnected in the model.
  for (std::size_t i = 0; i + 1 < morceaux.size(); ++i) EXPECT_EQ(morceaux[i]->lienP2, morceaux[i + 1]->lienP1);

  const auto rails = deType<t_CST_BLSEG>(modele);
  ASSERT_EQ(rails.size(), 1u);
  // The track runs through the cable's points, cuts included, from the first to the last.
  ASSERT_EQ(rails[0]->liste.size(), 7u);
  EXPECT_EQ(rails[0]->liste.front(), morceaux.front()->lienP1);
  EXPECT_EQ(rails[0]->liste.back(), morceaux.back()->lienP2);
}

TEST(Cable, StructuralModelAsOneCableReusingKnownPoints) {
  SceneCable s;
  t_Cable& cable = s.ajouter(recordCable("C1", "(MAT, MAT, A, C, 1, MAT, B, 1, 4, 1,1E-4,1E-10,200,80,0.3,8000)"));
  t_suiviCST suivi;  // mode 0
  t_CST_listeObject modele;
  auto connu = std::make_unique<t_CST_PTS>();
  // Named as the cable names the point at anchor B of the post, so that it is found and used
  // again.
  connu->nom = NomPointCST("MAT", "B");
  t_CST_PTS* pointConnu = connu.get();
  modele.AjouterCST(std::move(connu));
  cable.CompleterListeElementCSTFile(matriceTranslation({}), &suivi, &modele, true);
  EXPECT_EQ(modele.elements().Count(), 1);  // excluded: only the other pass takes it
  cable.CompleterListeElementCSTFile(matriceTranslation({}), &suivi, &modele, false);

  const auto cables = deType<t_CST_SFT>(modele);
  ASSERT_EQ(cables.size(), 1u);
  // Outside mode 1 the cable stays one element and carries its four pieces as a number; the middle
  // point becomes an intermediate point of it.
  EXPECT_EQ(cables[0]->subElementNumber, 4);
  ASSERT_EQ(cables[0]->PtsIntermediaires.size(), 1u);
  EXPECT_EQ(cables[0]->PtsIntermediaires[0], pointConnu);
  EXPECT_EQ(deType<t_CST_PTS>(modele).size(), 1u + 4u);  // two new points with their rotation points
  EXPECT_TRUE(deType<t_CST_BLSEG>(modele).empty());       // no track outside mode 1
  // The cable comes after the points it links to.
  EXPECT_EQ(modele.elements().lire_element(modele.elements().Count() - 1), cables[0]);

  // A cable that is not drawn adds nothing to the model, even in the pass that would take it.
  cable.set_aDessiner(false);
  t_CST_listeObject autre;
  cable.CompleterListeElementCSTFile(matriceTranslation({}), &suivi, &autre, false);
  EXPECT_EQ(autre.elements().Count(), 0);
  // The cable is hidden here and excluded from this pass, yet the null context still throws:
  // arguments are checked before the cable decides whether to take part.
  EXPECT_THROW(cable.CompleterListeElementCSTFile(matriceTranslation({}), nullptr, &autre, true), std::invalid_argument);
  t_elt3d_complexe groupe;
  // An ordinary group is refused as well; the target has to be a structural list.
  EXPECT_THROW(cable.CompleterListeElementCSTFile(matriceTranslation({}), &suivi, &groupe, true), std::invalid_argument);
}

}  // namespace kv_objets_base_test
