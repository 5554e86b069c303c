/*
 * Checks the 3D meshes a t_patch derives from its grid: facets coloured by their distance to
 * panels, iso-lines, grid polylines and triangle outlines. The tests use flat analytic patches
 * whose points are known in closed form, and compare node counts, index lists, coordinates and
 * colours with values worked out by hand. Distances go through getMaillageIntersections, which
 * leaves both its mesh and its distance list in the patch, so the order of calls on one patch
 * matters. The drawSurface calls write into a mesh that the test owns instead.
 */
#include "surface/patch/UnitInterfaceSurface.h"

#include "PatchesEssai.h"
#include "scene/elements/kv_Elements_3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace essai;

// Copies index list i into a vector, so that a test can index it, take its size or compare it
// whole with EXPECT_EQ.
std::vector<int> ligne(const t_Mat_entiers& m, int i) {
  const t_liste_entiers& l = m.GET_liste(i);
  return {l.begin(), l.end()};
}

// A group holding one flat panel: the triangle (a, b, c).
std::unique_ptr<t_elt3d_complexe> panneau(const t_vect3& a, const t_vect3& b, const t_vect3& c) {
  auto m = std::make_unique<t_3dFilaire>();
  m->Allouer_Noeud(a);
  m->Allouer_Noeud(b);
  m->Allouer_Noeud(c);
  // The facet takes its corners in the order in which the nodes were added; the group then becomes
  // the owner of the mesh.
  m->faireFacette(0, 1, 2, {}, false);
  auto g = std::make_unique<t_elt3d_complexe>();
  g->ajouter_element(std::move(m));
  return g;
}

// Expected colour of a facet whose distance is -1: white with a fourth component of 0, where
// facets that meet the panel carry 0.7.
const t_coul4 kBlanc{1, 1, 1, 0};

// The unit square at z = 0, 4 rows of 3 points (s along y, t along x), with
// a panel 0.1 below it: every facet with an area gets 0.1, the facets of
// the repeated last row and column (no area) get -1.
TEST(t_patch, DistanceMeshOverAParallelPanel) {
  struct Cas {
    const char* quoi;
    bool marges;
    t_vect3 b;      // the panel's second corner: the panel stops at x = b.x
    int touchees;   // facets that meet the panel
  };
  // The grid columns stand at x = 0, 0.5 and 1. A wide panel meets 3 row gaps x 2 cells x 2
  // triangles = 12 facets. The panel that stops at x = 0.6 meets 3 x 1 x 2 = 6: it covers only 0.1
  // of the second column's width, and those facets count as missed.
  const Cas cas[] = {
      {"whole panel", false, {10, -5, -0.1f}, 12},
      {"whole panel, margins left out", true, {10, -5, -0.1f}, 12},
      {"panel under the first column only", false, {0.6f, -5, -0.1f}, 6},
  };
  for (const Cas& c : cas) {
    PatchAnalytique p(0, rectangle(1, 1));
    const auto m = marge(c.marges, 0.3f);
    p.genererMaillage(4, 3, m, m, m, m, false, {});
    // A right triangle whose right side is x = b.x.
    auto groupe = panneau({-5, -5, -0.1f}, c.b, {c.b.x, 30, -0.1f});
    t_3dFilaire* touche = nullptr;
    // The last argument asks for a rebuild. It is false here, yet the patch has no mesh so far, so
    // the call must build one.
    t_3dFilaire* maillage = p.getMaillageIntersections(*groupe, touche, 0.5f, false);
    ASSERT_NE(maillage, nullptr) << c.quoi;
    EXPECT_EQ(maillage, p.maillageIntersections()) << c.quoi;
    EXPECT_EQ(touche, nullptr) << c.quoi << ": the last facet has no area";
    EXPECT_EQ(maillage->identificateur(), "Maillage Diff Moule Panneaux") << c.quoi;
    EXPECT_EQ(maillage->CouleurAmbiante(), (t_coul4{0.2f, 0.2f, 0.8f, 0.5f})) << c.quoi;
    EXPECT_EQ(maillage->CouleurSpeculaire(), (t_coul4{0.8f, 0.8f, 0.2f, 0.8f})) << c.quoi;
    // 5 polylines of 4 nodes, the interior grid with its last row and
    // column laid twice.
    EXPECT_EQ(maillage->get_Noeuds().Count(), 20) << c.quoi;
    ASSERT_EQ(maillage->get_Mailles().Count(), 5) << c.quoi;
    float xMin = 1e9f;
    for (const t_vect3& n : maillage->get_Noeuds()) xMin = std::min(xMin, n.x);
    // A margin 0.3 wide would put nodes at x = -0.3, so a minimum of exactly 0 shows that the
    // margins stay out of this mesh.
    EXPECT_EQ(xMin, 0.0f) << c.quoi << ": no margin node";
    const int nbFacettes = maillage->get_facettes().Count();
    ASSERT_EQ(nbFacettes, 24) << c.quoi;
    ASSERT_EQ(p.distancesTriangle().Count(), nbFacettes) << c.quoi;
    ASSERT_EQ(maillage->ListeCoulAmbiantesFacettes().Count(), nbFacettes) << c.quoi;
    int touchees = 0;
    for (int f = 0; f < nbFacettes; ++f) {
      const std::string quoi = std::string(c.quoi) + " facet " + std::to_string(f);
      const float d = p.distancesTriangle()[f];
      // Tested before the sign: NaN < 0 is false, so a NaN would otherwise be counted as a facet
      // that meets the panel.
      ASSERT_FALSE(std::isnan(d)) << quoi;
      const t_coul4 amb = maillage->ListeCoulAmbiantesFacettes().lire_couleur(f);
      EXPECT_EQ(maillage->ListeCoulDiffusesFacettes().lire_couleur(f), amb) << quoi;
      EXPECT_EQ(maillage->ListeCoulSpeculairesFacettes().lire_couleur(f), (t_coul4{0, 0, 0, 0.7f})) << quoi;
      EXPECT_EQ(maillage->ListeCoulEmissionsFacettes().lire_couleur(f), (t_coul4{0, 0, 0, 0.7f})) << quoi;
      // Facets 6 per gap between polylines, the last two of each gap and
      // the whole last gap without area.
      const bool sansAire = f >= 18 || f % 6 >= 4;
      // Having an area does not ensure a distance: with the narrow panel, the second column's
      // facets have one and still get -1. So sansAire is checked only for facets that were hit.
      if (d < 0) {
        EXPECT_EQ(d, -1.0f) << quoi;
        EXPECT_EQ(amb, kBlanc) << quoi;
        continue;
      }
      ++touchees;
      EXPECT_FALSE(sansAire) << quoi;
      EXPECT_NEAR(d, 0.1f, 1e-6) << quoi;
      // Red is the distance over the scale, 0.1 / 0.5 = 0.2, and blue is the remainder, 0.8.
      EXPECT_NEAR(amb[0], 0.2f, 1e-6) << quoi;
      EXPECT_EQ(amb[1], 0.0f) << quoi;
      EXPECT_NEAR(amb[2], 0.8f, 1e-6) << quoi;
      EXPECT_FLOAT_EQ(amb[3], 0.7f) << quoi;
    }
    EXPECT_EQ(touchees, c.touchees) << c.quoi;
  }
}

// On an existing mesh, false must leave nodes, facets and distances untouched and only recompute
// the colours for the new scale; true measures the distances again.
TEST(t_patch, DistanceMeshRecolouringChangesColoursOnly) {
  auto p = patchMaille(rectangle(1, 1), 4, 3);
  auto groupe = panneau({-5, -5, -0.1f}, {10, -5, -0.1f}, {-5, 10, -0.1f});
  t_3dFilaire* touche = nullptr;
  t_3dFilaire* maillage = p->getMaillageIntersections(*groupe, touche, 0.5f, false);
  // Copied because the patch's own list is compared with these values after the next call.
  const std::vector<float> distances(p->distancesTriangle().begin(), p->distancesTriangle().end());
  const int noeuds = maillage->get_Noeuds().Count();
  const int facettes = maillage->get_facettes().Count();

  // A smaller scale: the same mesh, redder.
  EXPECT_EQ(p->getMaillageIntersections(*groupe, touche, 0.2f, false), maillage);
  EXPECT_EQ(maillage->get_Noeuds().Count(), noeuds);
  EXPECT_EQ(maillage->get_facettes().Count(), facettes);
  EXPECT_EQ(std::vector<float>(p->distancesTriangle().begin(), p->distancesTriangle().end()), distances);
  for (int f = 0; f < facettes; ++f) {
    const t_coul4 amb = maillage->ListeCoulAmbiantesFacettes().lire_couleur(f);
    EXPECT_EQ(maillage->ListeCoulDiffusesFacettes().lire_couleur(f), amb);
    if (distances[f] < 0) {
      EXPECT_EQ(amb, kBlanc);
    } else {
      // With the smaller scale, 0.1 / 0.2 = 0.5, so red and blue are equal.
      EXPECT_NEAR(amb[0], 0.5f, 1e-6);
      EXPECT_NEAR(amb[2], 0.5f, 1e-6);
    }
  }
  // Beyond the scale the colour stays at red.
  p->getMaillageIntersections(*groupe, touche, 0.05f, false);
  // 0.1 / 0.05 = 2 is held at 1, which leaves no blue.
  EXPECT_EQ(maillage->ListeCoulAmbiantesFacettes().lire_couleur(0), (t_coul4{1, 0, 0, 0.7f}));

  // Rebuilding after the panel moved finds the new distance.
  auto loin = panneau({-5, -5, 0.3f}, {10, -5, 0.3f}, {-5, 10, 0.3f});
  maillage = p->getMaillageIntersections(*loin, touche, 0.5f, true);
  // The panel now lies above the patch instead of below it; the distance is positive on either
  // side.
  EXPECT_NEAR(p->distancesTriangle()[0], 0.3f, 1e-6);
  EXPECT_EQ(maillage->get_facettes().Count(), facettes);
}

// A bad scale is refused before a mesh is kept: the rebuild flag is true, yet the patch still
// holds none afterwards. NaN and infinity have their own cases because a plain test for d <= 0 is
// false for both and would let them through.
TEST(t_patch, DistanceMeshNeedsAPositiveScale) {
  auto p = patchMaille(rectangle(1, 1), 3, 3);
  auto groupe = panneau({-5, -5, -0.1f}, {10, -5, -0.1f}, {-5, 10, -0.1f});
  t_3dFilaire* touche = nullptr;
  for (float d : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    EXPECT_THROW(p->getMaillageIntersections(*groupe, touche, d, true), std::invalid_argument) << d;
  }
  EXPECT_EQ(p->maillageIntersections(), nullptr);
}

TEST(t_patch, IsoLinesOfTheSurface) {
  struct Cas {
    int n, ns;
    std::vector<double> echantillons;  // along every iso-line
  };
  // Samples lie at i / n, except the last, which is put at 1: n = 4 gives 0, 0.25, 0.5, 1 and
  // skips 0.75. With n = 1 only the end point is left.
  const Cas cas[] = {
      {4, 3, {0, 0.25, 0.5, 1}},
      {3, 2, {0, 1.0 / 3, 1}},
      {1, 2, {1}},
  };
  for (const Cas& c : cas) {
    PatchAnalytique p(0, rectangle(2, 3));
    p.setEchantillonnage(c.n, c.ns, c.ns);
    t_3dFilaire m;
    // A node already in the mesh shifts the expected indices by 1, so lines that counted their
    // nodes from 0 would fail.
    m.Allouer_Noeud({9, 9, 9});
    p.drawSurface(m);
    const int k = static_cast<int>(c.echantillons.size());
    ASSERT_EQ(m.get_Mailles().Count(), 2 * c.ns) << c.n;
    ASSERT_EQ(m.get_Noeuds().Count(), 1 + 2 * c.ns * k) << c.n;
    for (int l = 0; l < 2 * c.ns; ++l) {
      const bool sFixe = l < c.ns;
      const double fixe = static_cast<double>(l % c.ns) / (c.ns - 1);
      const std::vector<int> indices = ligne(m.get_Mailles(), l);
      ASSERT_EQ(static_cast<int>(indices.size()), k);
      for (int i = 0; i < k; ++i) {
        EXPECT_EQ(indices[i], 1 + l * k + i);
        const double s = sFixe ? fixe : c.echantillons[i], t = sFixe ? c.echantillons[i] : fixe;
        const t_vect3& n = m.get_Noeuds()[indices[i]];
        EXPECT_NEAR(n.x, 3 * t, 1e-6) << "line " << l << " sample " << i;
        EXPECT_NEAR(n.y, 2 * s, 1e-6) << "line " << l << " sample " << i;
      }
    }
  }
  PatchAnalytique p(0, rectangle(1, 1));
  t_3dFilaire m;
  p.setEchantillonnage(0, 3, 3);
  EXPECT_THROW(p.drawSurface(m), std::invalid_argument);
  // With a single line per direction, the spacing 1 / (ns - 1) would divide by zero.
  p.setEchantillonnage(4, 1, 1);
  EXPECT_THROW(p.drawSurface(m), std::invalid_argument);
}

TEST(t_patch, GridRowsAndColumnsAsPolylines) {
  PatchAnalytique p(0, rectangle(1, 1));
  const auto m = marge(true, 0.2f);
  p.genererMaillage(4, 3, m, m, m, m, false, {});  // 6 x 5 with the margins
  struct Cas {
    bool marges;
    int lignes, colonnes;
    int premiereLigne, premiereColonne;
  };
  // Without margins the polylines start at grid point (1, 1), because row 0 and column 0 belong to
  // the margins; with them they start at (0, 0).
  const Cas cas[] = {{false, 4, 3, 1, 1}, {true, 6, 5, 0, 0}};
  for (const Cas& c : cas) {
    t_3dFilaire e;
    e.Allouer_Noeud({});
    p.drawSurface2(e, c.marges);
    // Each grid point gives one node, 12 or 30 in all, after the one already there. The column
    // polylines add none.
    ASSERT_EQ(e.get_Noeuds().Count(), 1 + c.lignes * c.colonnes);
    ASSERT_EQ(e.get_Mailles().Count(), c.lignes + c.colonnes);
    for (int r = 0; r < c.lignes; ++r) {
      const std::vector<int> l = ligne(e.get_Mailles(), r);
      ASSERT_EQ(static_cast<int>(l.size()), c.colonnes);
      for (int k = 0; k < c.colonnes; ++k) {
        EXPECT_EQ(e.get_Noeuds()[l[k]], p.pointGrille(c.premiereLigne + r, c.premiereColonne + k));
      }
    }
    for (int k = 0; k < c.colonnes; ++k) {
      const std::vector<int> col = ligne(e.get_Mailles(), c.lignes + k);
      ASSERT_EQ(static_cast<int>(col.size()), c.lignes);
      for (int r = 0; r < c.lignes; ++r) EXPECT_EQ(col[r], ligne(e.get_Mailles(), r)[k]) << "shared node";
    }
  }
}

TEST(t_patch, TrianglesAsClosedOutlines) {
  PatchAnalytique p(0, rectangle(2, 3));
  const auto m = marge(true, 0.2f);
  p.genererMaillage(9, 3, m, m, m, m, false, {});  // 11 x 5: 80 triangles, 32 inside
  t_polygone_3d bordure, tangentes2;
  for (int i = 0; i <= 40; ++i) {
    // The line runs past both sides of the patch, from x = -1 to 4 for a width of 3, and
    // tangentes2 points away from the part that is kept.
    bordure.ajouter({-1 + 5 * i / 40.0f, 1.0f, 0});
    tangentes2.ajouter({0, -1, 0});
  }
  struct Cas {
    const char* quoi;
    bool marges;
    const t_polygone_3d* bordure;
    int triangles;
  };
  // Two triangles per cell: 8 x 2 x 2 = 32 inside and 10 x 4 x 2 = 80 with margins. Rows are 2 / 8
  // = 0.25 apart, so 4 of the 8 row gaps lie above y = 1, which gives 16.
  const Cas cas[] = {
      {"inside", false, nullptr, 32},
      {"with margins", true, nullptr, 80},
      {"inside, above y = 1", false, &bordure, 16},
  };
  for (const Cas& c : cas) {
    t_3dFilaire e;
    p.drawSurface3(e, c.marges, c.bordure, nullptr, nullptr, &tangentes2);
    ASSERT_EQ(e.get_Mailles().Count(), c.triangles) << c.quoi;
    ASSERT_EQ(e.get_Noeuds().Count(), 3 * c.triangles) << c.quoi;
    for (int i = 0; i < c.triangles; ++i) {
      // Triangles share no nodes. Triangle i has nodes 3i to 3i + 2 and its outline starts and
      // ends at the last of them: i = 1 gives 5, 4, 3, 5.
      EXPECT_EQ(ligne(e.get_Mailles(), i), (std::vector<int>{3 * i + 2, 3 * i + 1, 3 * i, 3 * i + 2})) << c.quoi;
      if (c.bordure != nullptr) {
        // The slack admits corners that lie on the line itself.
        EXPECT_GT(e.get_Noeuds()[3 * i].y + 1e-6f, 1.0f) << c.quoi;
      }
    }
  }
  t_3dFilaire e;
  // Without tangentes2 nothing tells which side of the line to keep.
  EXPECT_THROW(p.drawSurface3(e, false, &bordure, nullptr, nullptr, nullptr), std::invalid_argument);
}

}  // namespace
