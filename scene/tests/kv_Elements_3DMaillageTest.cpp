/*
 * Tests the mesh element t_3dFilaire: facets and strips made from nodes, rays cast at them,
 * building on demand, invalidation, copying and export as polylines. Hand-made meshes come from
 * maillage(), to which a test adds rows, normals and facets by index, so nodes must be in place
 * before anything names them. A facet row holds a (normal, node) pair for each corner, which ties
 * the facet, normal and node lists together. The tests of building use MaillageTriangle instead,
 * whose constructions counter shows when a getter built the mesh and when it reused it.
 */
#include "scene/elements/kv_Elements_3D.h"

#include "ElementsTestSupport.h"
#include "geometry/matrices/Transform44.h"
#include "geometry/polylists/kv_polygonesListes.h"
#include "geometry/vectors/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace kv_elements_3d_maillage_test {

using essai::MaillageTriangle;

const t_mat44 kIdentite = matriceTranslation({});

// Copies row i into a plain vector so that a whole row can be compared at once. A facet row {1, 4,
// 1, 3, 1, 1} reads as normal 1 at each of the nodes 4, 3 and 1.
std::vector<int> ligne(const t_Mat_entiers& m, int i) {
  const t_liste_entiers& l = m.GET_liste(i);
  return {l.begin(), l.end()};
}

// The bound is absolute and applies to each component on its own. The default 1e-6 suits
// coordinates around 1; near 16, neighbouring floats already lie further apart than that.
void attendreVect(const t_vect3& obtenu, const t_vect3& attendu, float tol = 1e-6f) {
  EXPECT_NEAR(obtenu.x, attendu.x, tol);
  EXPECT_NEAR(obtenu.y, attendu.y, tol);
  EXPECT_NEAR(obtenu.z, attendu.z, tol);
}

// A mesh with the given nodes, not built by any kind.
std::unique_ptr<t_3dFilaire> maillage(std::initializer_list<t_vect3> p_noeuds) {
  auto m = std::make_unique<t_3dFilaire>();
  // Nodes are appended in the order given, so a node's place in the list is the index that
  // faireFacette and Allouer_maille take later.
  for (const t_vect3& n : p_noeuds) m->Allouer_Noeud(n);
  return m;
}

TEST(t_3dFilaire, Defaults) {
  const t_3dFilaire m;
  EXPECT_EQ(m.couleur(), creerCoulRGB(255, 0, 0));
  EXPECT_FALSE(m.maillage_Ok());
  EXPECT_EQ(m.PointSize(), -1.0f);
  EXPECT_EQ(m.LineWidth(), -1.0f);
  EXPECT_EQ(m.ZOffset(), 0.0f);
  EXPECT_TRUE(m.ViderContenuSiInvalidation());
  EXPECT_TRUE(m.DessinerFacettesCompletement());
  EXPECT_EQ(m.projectionTexture(), ProjectionTextureParDefaut);
  EXPECT_EQ(m.Donne_angleH(), 0.0f);
}

// A refused triangle must leave no trace: facet, normal and colour are added together or not at
// all. Otherwise the indices stored in later rows would no longer match the lists.
TEST(t_3dFilaire, FacetWithItsNormal) {
  struct Cas {
    const char* quoi;
    int i1, i2, i3;
    bool ajoute;
  };
  // Nodes: 0 (0,0,0), 1 (1,0,0), 2 (0,1,0), 3 (2,0,0) on the line of 0 and 1.
  const Cas cas[] = {
      {"right triangle", 0, 1, 2, true},  {"collinear", 0, 1, 3, false},
      {"collinear, reversed", 1, 0, 3, false}, {"repeated node", 0, 0, 2, false},
      {"node out of the list", 0, 1, 4, false}, {"negative node", -1, 1, 2, false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.quoi);
    // Each case gets a new mesh, so a count of 0 or 1 can come only from the call under test.
    auto m = maillage({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}});
    m->faireFacette(c.i1, c.i2, c.i3, creerCoulRGB(255, 0, 51), true);
    ASSERT_EQ(m->get_facettes().Count(), c.ajoute ? 1 : 0);
    EXPECT_EQ(m->get_Normales().Count(), c.ajoute ? 1 : 0);
    EXPECT_EQ(m->ListeCoulAmbiantesFacettes().Count(), c.ajoute ? 1 : 0);
  }
  auto m = maillage({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  m->faireFacette(0, 1, 2, creerCoulRGB(255, 0, 51), true);
  EXPECT_EQ(ligne(m->get_facettes(), 0), (std::vector<int>{0, 0, 0, 1, 0, 2}));
  // The stored normal is opposite to the right-hand rule: (1,0,0) x (0,1,0) gives (0,0,1) for
  // nodes 0, 1, 2, and the mesh keeps (0,0,-1).
  EXPECT_EQ(m->get_Normales()[0], creerVect3(0, 0, -1));
  // The diffuse colour is the facet colour divided by 255, here 51 / 255 = 0.2, with alpha 1. The
  // specular and emission values below do not follow it.
  EXPECT_EQ(m->ListeCoulDiffusesFacettes().lire_couleur(0), (t_coul4{1, 0, 0.2f, 1}));
  EXPECT_EQ(m->ListeCoulSpeculairesFacettes().lire_couleur(0), (t_coul4{0.2f, 0.8f, 0.2f, 1}));
  EXPECT_EQ(m->ListeCoulEmissionsFacettes().lire_couleur(0), (t_coul4{0, 0, 0, 0}));
  // Swapping two nodes turns the normal round. With the last argument false no colour is stored,
  // so the mesh now has two facets but one colour, and a facet index is no longer a colour index.
  m->faireFacette(0, 2, 1, {}, false);
  EXPECT_EQ(m->get_Normales()[1], creerVect3(0, 0, 1));
  EXPECT_EQ(m->ListeCoulAmbiantesFacettes().Count(), 1);
}

// Each segment between two neighbouring columns gives two triangles, so rows of three nodes give 2
// x 2 = 4 facets, with one normal per facet.
TEST(t_3dFilaire, StripBetweenTwoPolylines) {
  // A: (0,0,0) (1,0,0) (2,0,0); B: the same one unit up in y.
  auto m = maillage({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}});
  const int a = m->Allouer_maille({0, 1, 2});
  const int b = m->Allouer_maille({3, 4, 5});
  m->faireFacettes_entreMailles(a, b);
  ASSERT_EQ(m->get_facettes().Count(), 4);
  ASSERT_EQ(m->get_Normales().Count(), 4);
  EXPECT_EQ(ligne(m->get_facettes(), 0), (std::vector<int>{0, 0, 0, 1, 0, 3}));
  // The second triangle starts at the far corner B1, then B0, then A1. That runs the same way
  // round as A0, A1, B0, so both halves of the segment get the normal (0,0,-1).
  EXPECT_EQ(ligne(m->get_facettes(), 1), (std::vector<int>{1, 4, 1, 3, 1, 1}));
  EXPECT_EQ(ligne(m->get_facettes(), 2), (std::vector<int>{2, 1, 2, 2, 2, 4}));
  for (const t_vect3& n : m->get_Normales()) EXPECT_EQ(n, creerVect3(0, 0, -1));
  EXPECT_EQ(m->ListeCoulAmbiantesFacettes().Count(), 0);

  // A longer first row stops at the second row's end.
  const int court = m->Allouer_maille({3, 4});
  // Only one segment exists in both rows, so the count goes from 4 to 4 + 2 = 6.
  m->faireFacettes_entreMailles(a, court);
  EXPECT_EQ(m->get_facettes().Count(), 6);
  // An empty row does nothing.
  const int vide = m->Allouer_maille({});
  m->faireFacettes_entreMailles(a, vide);
  EXPECT_EQ(m->get_facettes().Count(), 6);
}

TEST(t_3dFilaire, DegenerateStripNormalsTakeTheNearestUsableOne) {
  // B collapses on its first two nodes: the second triangle of the first
  // segment has a null edge.
  auto m = maillage({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, 1, 0}, {2, 1, 0}});
  const int a = m->Allouer_maille({0, 1, 2});
  const int b = m->Allouer_maille({3, 4, 5});
  m->faireFacettes_entreMailles(a, b);
  const t_liste_vect3& n = m->get_Normales();
  ASSERT_EQ(n.Count(), 4);
  // Only facet 1 (nodes 4, 3, 1) is degenerate, because nodes 3 and 4 coincide. Its neighbours 0
  // and 2 both hold (0,0,-1), so the result is the same whichever one it takes.
  for (int i = 0; i < 4; ++i) attendreVect(n[i], {0, 0, -1});

  // Every normal degenerate: they keep their (zero) value.
  auto plat = maillage({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
  plat->faireFacettes_entreMailles(plat->Allouer_maille({0, 1}), plat->Allouer_maille({2, 3}));
  ASSERT_EQ(plat->get_Normales().Count(), 2);
  EXPECT_EQ(plat->get_Normales()[0], creerVect3(0, 0, 0));
}

// Segment k makes the normals 2k and 2k + 1, shifted by one if a facet came before the strip. In
// "bobfoob" normals 2, 3, 7, 8, 9, 10 and 11 are usable. Index 6 must take 7: if the value 5
// borrowed from 3 counted as usable, 5 and 7 would tie and 6 would get the normal of 3.
TEST(t_3dFilaire, DegenerateRunsTakeTheNearestUsableNormalBelowOnATie) {
  // A strip on a curved surface, so that usable normals differ. Per
  // segment: 'o' both triangles usable, 'b' both degenerate (both rows stand
  // still), 'f' only the first (row A stands still).
  struct Cas {
    const char* segments;
    bool normaleAvant;  // a usable normal of the mesh before the strip
    std::vector<std::pair<int, int>> attendus;  // degenerate index -> the one it takes
  };
  const Cas cas[] = {
      {"bobfoob", false, {{0, 2}, {1, 2}, {4, 3}, {5, 3}, {6, 7}, {12, 11}, {13, 11}}},
      {"bbo", true, {{1, 0}, {2, 0}, {3, 5}, {4, 5}}},
      {"bbb", false, {}},
  };
  for (const Cas& c : cas) {
    auto m = std::make_unique<t_3dFilaire>();
    std::vector<std::int32_t> A{0}, B{1};
    float x = 0;
    m->Allouer_Noeud({x, 0, 0});
    m->Allouer_Noeud({x, 1, 0});
    for (const char* s = c.segments; *s; ++s) {
      x += 1;
      // Row A moves on for 'o' alone, row B for 'o' and 'f'. Repeating the last index makes a row
      // stand still, which gives its triangle a null edge.
      if (*s == 'o') {
        A.push_back(m->get_Noeuds().Count());
        m->Allouer_Noeud({x, 0, 0});
      } else {
        A.push_back(A.back());
      }
      if (*s != 'b') {
        B.push_back(m->get_Noeuds().Count());
        // The height 0.2 x² bends the strip, so that normals differ from segment to segment. On a
        // flat strip the test could not tell which neighbour was taken.
        m->Allouer_Noeud({x, 1, 0.2f * x * x});
      } else {
        B.push_back(B.back());
      }
    }
    // This has to follow the loop, because it needs a third node. In "bbo" that is node 2 at
    // (3,0,0), added by the last segment, and the facet's normal becomes index 0.
    if (c.normaleAvant) m->faireFacette(0, 1, 2, {}, false);
    const int avant = m->get_Normales().Count();
    // C++ leaves open which row is allocated first. That does no harm, since each index still
    // reaches its own parameter.
    m->faireFacettes_entreMailles(m->Allouer_maille(A), m->Allouer_maille(B));
    const t_liste_vect3& n = m->get_Normales();
    ASSERT_EQ(n.Count(), avant + 2 * static_cast<int>(std::strlen(c.segments))) << c.segments;
    for (const auto& [d, pris] : c.attendus) {
      EXPECT_EQ(n[d], n[pris]) << c.segments << " " << d;
      // Equality alone would also hold between two zero vectors; the unit length shows that a
      // usable normal was taken.
      EXPECT_NEAR(normeVect3(n[d]), 1.0f, 1e-5f) << c.segments << " " << d;
    }
    if (c.attendus.empty()) {
      for (int i = 0; i < n.Count(); ++i) EXPECT_EQ(n[i], creerVect3(0, 0, 0)) << c.segments << " " << i;
    }
    // The tie (index 5: 3 and 7 both two away) chose between two normals
    // that differ.
    if (std::strcmp(c.segments, "bobfoob") == 0) {
      EXPECT_NE(n[3], n[7]);
    }
  }
}

TEST(t_3dFilaire, RayTest) {
  auto m = maillage({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  m->faireFacette(0, 1, 2, {}, false);
  struct Cas {
    const char* quoi;
    t_vect3 A, dir;
    bool touche;
    t_vect3 point;
  };
  // The whole line counts, not just the part ahead of the start: from z = -5 with direction -1,
  // the facet is met at t = -5 and still hit. The direction need not have length 1, as with
  // (0,0,2), where t = 2.5. A point inside the triangle but less than 0.01 from one of the two
  // edges tried is a miss.
  const Cas cas[] = {
      {"through the middle", {0.25f, 0.25f, 5}, {0, 0, -1}, true, {0.25f, 0.25f, 0}},
      {"upwards", {0.25f, 0.25f, -5}, {0, 0, 2}, true, {0.25f, 0.25f, 0}},
      {"behind the start", {0.25f, 0.25f, -5}, {0, 0, -1}, true, {0.25f, 0.25f, 0}},
      {"slanted", {0, 0, 1}, {0.25f, 0.25f, -1}, true, {0.25f, 0.25f, 0}},
      {"within 0.01 of the first edge", {0.5f, 0.005f, 5}, {0, 0, -1}, false, {}},
      {"within 0.01 of the second edge", {0.005f, 0.5f, 5}, {0, 0, -1}, false, {}},
      {"outside", {0.8f, 0.8f, 5}, {0, 0, -1}, false, {}},
      {"parallel to the facet", {0.25f, 0.25f, 0}, {1, 0, 0}, false, {}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.quoi);
    // The start value lies off the facet, so a hit that left the point unset would fail the
    // comparison.
    t_vect3 point{-9, -9, -9};
    EXPECT_EQ(m->intersection(c.A, c.dir, point), c.touche);
    if (c.touche) attendreVect(point, c.point, 1e-6f);
  }
}

TEST(t_3dFilaire, RayHitsNeverComeBackNotFinite) {
  // Stored normals that cannot place the point: zero, along the facet, or
  // missing. The facet's own plane places it.
  for (const t_vect3& normale : {t_vect3{0, 0, 0}, t_vect3{1, 0, 0}}) {
    // Both normals have a zero dot product with the ray direction (0,0,-1), so dividing by it
    // could not give a finite point.
    auto m = maillage({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    m->Allouer_Normale(normale);
    m->Allouer_facette({0, 0, 0, 1, 0, 2});
    t_vect3 point;
    ASSERT_TRUE(m->intersection({0.25f, 0.25f, 5}, {0, 0, -1}, point));
    attendreVect(point, {0.25f, 0.25f, 0});
  }
  auto m = maillage({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  // The row names normal 7 in a mesh without normals, yet its nodes are valid, so the facet must
  // still be hit.
  m->Allouer_facette({7, 0, 7, 1, 7, 2});
  t_vect3 point;
  ASSERT_TRUE(m->intersection({0.25f, 0.25f, 5}, {0, 0, -1}, point));
  attendreVect(point, {0.25f, 0.25f, 0});

  // Short rows and rows naming missing nodes are skipped, not read.
  auto invalide = maillage({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  invalide->Allouer_Normale({0, 0, 1});
  invalide->Allouer_facette({0, 0, 0, 1});
  invalide->Allouer_facette({0, 0, 0, 1, 0, 9});
  EXPECT_FALSE(invalide->intersection({0.25f, 0.25f, 5}, {0, 0, -1}, point));
}

TEST(t_3dFilaire, LazyBuildAndInvalidation) {
  MaillageTriangle m;
  EXPECT_EQ(m.constructions, 0);
  t_vect3 point;
  // This must come before the first getter: the miss shows that the ray reads only what is already
  // stored.
  EXPECT_FALSE(m.intersection({0.25f, 0.25f, 5}, {0, 0, -1}, point));  // does not build
  EXPECT_EQ(m.get_Noeuds().Count(), 3);
  EXPECT_TRUE(m.maillage_Ok());
  m.get_facettes();
  m.get_Mailles();
  EXPECT_EQ(m.constructions, 1);

  m.Recalculer();
  // The two calls together add a single construction, from 1 to 2.
  m.RecalculerSiNecessaire();
  EXPECT_EQ(m.constructions, 2);

  struct Cas {
    bool vider;
    int noeudsApres;
  };
  for (const Cas c : {Cas{true, 0}, Cas{false, 3}}) {
    SCOPED_TRACE(c.vider);
    MaillageTriangle n;
    n.get_Noeuds();
    n.set_ViderContenuSiInvalidation(c.vider);
    n.invalider();
    EXPECT_FALSE(n.maillage_Ok());
    t_vect3 point;
    // Emptied, the mesh has nothing left to hit; otherwise the old facet still answers, although
    // the mesh is marked as not built.
    EXPECT_EQ(n.intersection({0.25f, 0.25f, 5}, {0, 0, -1}, point), !c.vider);
    n.RecalculerSiNecessaire();  // builds, the flag left down
    EXPECT_EQ(n.constructions, 2);
    EXPECT_FALSE(n.maillage_Ok());
    // Three nodes, not six or nine, even where invalidation kept the old ones: a build replaces
    // the content and does not add to it.
    EXPECT_EQ(n.get_Noeuds().Count(), 3);  // the getter builds once more
    EXPECT_EQ(n.constructions, 3);
    EXPECT_TRUE(n.maillage_Ok());
  }
}

TEST(t_3dFilaire, InvalidationEmptiesEveryContainer) {
  auto m = maillage({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  m->Allouer_NoeudWithColor({1, 1, 0}, creerCoulRGB(0, 255, 0));
  m->faireFacette(0, 1, 2, creerCoulRGB(1, 2, 3), true);
  m->Allouer_maille({0, 1});
  m->Allouer_PointInt({0, 0, 1});
  m->Mailles_a_dessiner().ajouter(false);
  // The coloured node is node 3 but its colour has index 0, since the three plain nodes stored
  // none. Node and colour indices therefore differ here.
  EXPECT_EQ(m->ListeCoulDiffusesNoeuds().lire_couleur(0), (t_coul4{0, 1, 0, 1}));
  m->invalider();
  EXPECT_EQ(m->get_Noeuds().Count(), 0);
  EXPECT_EQ(m->get_Normales().Count(), 0);
  EXPECT_EQ(m->get_Mailles().Count(), 0);
  EXPECT_EQ(m->get_facettes().Count(), 0);
  EXPECT_EQ(m->get_PointsInt().Count(), 0);
  EXPECT_EQ(m->Mailles_a_dessiner().Count(), 0);
  for (t_liste_coul4* l : {&m->ListeCoulAmbiantesFacettes(), &m->ListeCoulDiffusesFacettes(),
                           &m->ListeCoulSpeculairesFacettes(), &m->ListeCoulEmissionsFacettes(),
                           &m->ListeCoulAmbiantesNoeuds(), &m->ListeCoulDiffusesNoeuds(),
                           &m->ListeCoulSpeculairesNoeuds(), &m->ListeCoulEmissionsNoeuds()}) {
    EXPECT_EQ(l->Count(), 0);
  }
}

TEST(t_3dFilaire, CopyIsDeep) {
  MaillageTriangle m;
  m.get_Noeuds();
  m.set_PointSize(3);
  m.set_ZOffset(2);
  m.set_DessinerFacettesCompletement(false);
  m.Allouer_NoeudWithColor({5, 5, 5}, creerCoulRGB(0, 0, 255));
  const std::unique_ptr<t_element3D> c = m.get_copy();
  auto* copie = dynamic_cast<MaillageTriangle*>(c.get());
  ASSERT_NE(copie, nullptr);
  EXPECT_TRUE(copie->maillage_Ok());
  // Three built nodes plus the one added by hand. The built flag is copied too, so this getter
  // returns the copied nodes.
  EXPECT_EQ(copie->get_Noeuds().Count(), 4);
  EXPECT_EQ(copie->get_facettes().Count(), 1);
  EXPECT_EQ(copie->ListeCoulAmbiantesNoeuds().Count(), 1);
  EXPECT_EQ(copie->PointSize(), 3);
  EXPECT_EQ(copie->ZOffset(), 2);
  EXPECT_FALSE(copie->DessinerFacettesCompletement());
  // Emptying the source must leave the copy as it was, which shared lists would not allow.
  m.invalider();
  EXPECT_EQ(copie->get_Noeuds().Count(), 4);

  t_3dFilaire vide;
  vide.copie(*copie);
  EXPECT_EQ(vide.get_facettes().Count(), 1);
}

TEST(t_3dFilaire, PolylinesAndPoints) {
  auto m = maillage({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  m->Allouer_maille({0, 1, 2});
  m->Allouer_maille({2, 7, -1, 0});  // indices outside the nodes are skipped
  m->set_position(matriceTranslation({0, 0, 1}));
  m->set_couleur(creerCoulRGB(1, 2, 3));
  const t_mat44 repere = matriceTranslation({10, 0, 0});

  t_liste_polygone_3d polys;
  t_liste_Color couleurs;
  m->FillListePoly(polys, &couleurs, repere);
  EXPECT_TRUE(m->maillage_Ok());
  ASSERT_EQ(polys.Count(), 2);
  EXPECT_EQ(polys.GET_element(0).Count(), 3);
  // Node 1 at (1,0,0) is moved by the element's position (0,0,1) and then by the frame (10,0,0),
  // giving (11,0,1).
  EXPECT_EQ(polys.GET_element(0)[1], creerVect3(11, 0, 1));
  EXPECT_EQ(polys.GET_element(1).Count(), 2);
  EXPECT_EQ(polys.GET_element(1)[1], creerVect3(10, 0, 1));
  // There is one colour per polyline, with red in the lowest byte: (1,2,3) becomes 0x030201.
  EXPECT_EQ(std::vector<TColor>(couleurs.begin(), couleurs.end()), (std::vector<TColor>{0x030201, 0x030201}));
  // The colour list may be null, and the polylines are appended: 2 + 2 = 4.
  m->FillListePoly(polys, nullptr, repere);
  EXPECT_EQ(polys.Count(), 4);

  m->set_positionnementGlobal(true);
  t_liste_vect3 points;
  m->FillListePoints(points, repere);
  ASSERT_EQ(points.Count(), 3);
  // With global positioning neither the frame nor the element's own position is applied, so node 1
  // keeps its raw coordinates.
  EXPECT_EQ(points[1], creerVect3(1, 0, 0));
}

}  // namespace kv_elements_3d_maillage_test
