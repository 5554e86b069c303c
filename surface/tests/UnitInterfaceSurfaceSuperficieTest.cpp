/*
 * Checks t_surface_trov as a whole: first its area, with margins and with a cut at the foot, then
 * the meshes that relate it to the panels. The area tests use shapes whose area is known exactly
 * and let superficie build the surface when needed. The distance tests build the surface first,
 * hang panels under a zone and read back the distances held by each patch, which persist from one
 * call to the next until a leaf of the zone is marked outdated. The last test turns panel facets
 * into separate one-triangle meshes.
 */
#include "surface/patch/UnitInterfaceSurface.h"

#include "SqueletteEssai.h"
#include "SurfaceEssai.h"
#include "ZoneEssai.h"
#include "scene/elements/kv_Elements_3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace {

using namespace essai;

// ---- Area

TEST(t_surface_trov, AreaOfKnownSurfaces) {
  struct Cas {
    const char* quoi;
    Fonction f;
    int lignes;
    double attendu;
    double tolerance;
  };
  const double R = 5, theta = 1.2, h = 10;
  // The cylinder's area is 5 x 1.2 x 10 = 60. Three patches of 8 cells across the arc make 0.05
  // rad per cell, a relative loss of about 0.05^2 / 24 = 1e-4, well within the 1e-3 allowed.
  const Cas cas[] = {
      {"flat rectangle", rectangle(3, 5), 2, 15, 1e-5},
      // The mesh's chords cut the arc: theta^2 / 24 per cell angle squared.
      {"cylinder piece", cylindre(R, theta, h), 2, R * theta * h, 1e-3},
      {"no patch", rectangle(3, 5), 0, 0, 0},
  };
  for (const Cas& c : cas) {
    SurfaceEssai s(c.f, c.lignes, 3, 9, 9);
    for (bool marges : {false, true}) {
      // The tolerance is relative, so the case without patches, whose expected area is 0, demands
      // exactly 0.
      EXPECT_NEAR(s.superficie(marges), c.attendu, c.tolerance * c.attendu) << c.quoi << " " << marges;
    }
    // Nothing here calls construireSurface directly: the first superficie triggers it and the
    // second must reuse the patches.
    EXPECT_EQ(s.constructions, 1) << c.quoi << ": built once, on first use";
  }
}

// One flat patch a x b with a margin of width w beyond each side.
class SurfaceMarges : public t_surface_trov {
 public:
  SurfaceMarges(double a, double b, float w) : f_a(a), f_b(b), f_w(w) {}
  // Runs the base build, then discards its patches so that the area comes from one known patch
  // alone. The patch is in the list and the horizontal count is set before relierPatchsVoisins
  // links neighbours, and the surface is marked as built last.
  void construireSurface() override {
    t_surface_trov::construireSurface();
    f_patch_liste.clear();
    auto p = std::make_unique<PatchAnalytique>(0, rectangle(f_a, f_b));
    const t_info_recouvrement_patch m = marge(true, f_w);
    p->genererMaillage(6, 6, m, m, m, m, false, {});
    f_patch_liste.push_back(std::move(p));
    f_nbPatchHorizontaux = 1;
    relierPatchsVoisins();
    f_surface_is_OK = true;
  }

 private:
  double f_a, f_b;
  float f_w;
};

TEST(t_surface_trov, MarginsAddTheirCells) {
  SurfaceMarges s(3, 5, 0.5f);
  EXPECT_NEAR(s.superficie(false), 15, 1e-4);
  // The margins widen both directions by 2 x 0.5. The sides add 8 and the four corner cells add 1,
  // so leaving out the corners would give 23 instead of 24.
  EXPECT_NEAR(s.superficie(true), 4.0 * 6.0, 1e-3);
}

// A sail whose lowest section lies below the foot: only the mould above
// the foot counts, margins or not.
TEST(t_surface_trov, AreaAboveTheFootWhenTheMouldGoesBelowIt) {
  using namespace essai_squelette;
  // A sail 4 wide and 10 high in the plane x = 0, so that the local normal
  // (searched along x) finds the mould; the mould runs from z = -2 to 10,
  // grid rows every half unit, one of them on the foot.
  const t_triangle plan{{0, 0, 0}, {0, 0, 10}, {0, 4, 0}, {0, 4, 10}};
  // 24 row gaps over 12 units put the rows 0.5 apart, and S = 4 / 24 falls on z = 0, so no cell
  // straddles the foot.
  SurfaceEssai s([](double S, double T) { return D3{0, 4 * T, -2 + 12 * S}; }, 1, 2, 25, 5);
  auto squelette = essai_squelette::squelette(plan, kPlat, kPlat);
  // The surface reaches the foot through this chain: its definition, the parent sail, then the
  // skeleton. The links are plain pointers to locals, which must all outlive the superficie calls.
  VoileSquelette voile(&s, squelette.get());
  t_definition_surface definition;
  definition.setParent(&voile);
  s.setDefinition_surface(&definition);

  EXPECT_NEAR(s.superficie(true), 48, 1e-3) << "the foot on the mould: the whole mould";
  // A section below the foot is what switches the cut on; the mould reaching below it is not
  // enough, as the 48 above shows. The skeleton is invalidated after the change, and the assertion
  // confirms the new state before the area is read: 4 x 10 = 40.
  squelette->Ajouter_profil(-0.1f);
  squelette->invalider();
  ASSERT_TRUE(squelette->ProfileBasEnDessousBordure());
  EXPECT_NEAR(s.superficie(false), 40, 1e-3);
  // Compared exactly: once the cut applies, the margins flag must make no difference at all.
  EXPECT_EQ(s.superficie(true), s.superficie(false));
}

TEST(t_surface_trov, BaseTriangleExportsWriteNothing) {
  const std::filesystem::path dossier = std::filesystem::temp_directory_path() / "surface_export_base";
  // Files left by an interrupted run would make the emptiness check fail. The folder is then
  // created again because is_empty reports an error on a missing path.
  std::filesystem::remove_all(dossier);
  std::filesystem::create_directories(dossier);
  SurfaceEssai s(rectangle(1, 1), 1, 1, 3, 3);
  s.ExportSurfaceTriangle((dossier / "a.txt").string());
  s.ExportSurfaceTriangle2((dossier / "b.txt").string());
  EXPECT_TRUE(std::filesystem::is_empty(dossier));
  std::filesystem::remove_all(dossier);
}

// ---- Panel-to-mould distances

// A group holding one flat panel, the square [-1, 2] x [-1, 2] at z.
std::unique_ptr<t_3dFilaire> panneau(float z) {
  auto m = std::make_unique<t_3dFilaire>();
  m->Allouer_Noeud({-1, -1, z});
  m->Allouer_Noeud({2, -1, z});
  m->Allouer_Noeud({2, 2, z});
  m->Allouer_Noeud({-1, 2, z});
  // Two facets split the square along the diagonal from node 0 to node 2.
  m->faireFacette(0, 1, 2, {}, false);
  m->faireFacette(0, 2, 3, {}, false);
  return m;
}

// Swaps the zone's panel for one at another height. A panel must already be at index 0, and
// exactly one remains if there was one before.
void poserPanneau(ZoneEssai& z, float hauteur) {
  z.panneaux.retirer_element_at_indice(0);
  z.panneaux.ajouter_element(panneau(hauteur));
}

TEST(t_surface_trov, DistanceMeshesRebuiltOnlyForAnOutdatedLeaf) {
  SurfaceEssai s(rectangle(1, 1), 1, 2, 3, 3);
  s.setDistanceMaxPourDiffPanelMoule(1);
  const D3 O{0, 0, 0}, U{1, 0, 0}, V{0, 1, 0};
  auto a = std::make_unique<ZoneEssai>(s, O, U, V);
  auto b = std::make_unique<ZoneEssai>(s, O, U, V);
  // Plain pointers kept for setting the flags later, since ownership of both leaves moves into the
  // root zone.
  ZoneEssai* feuilleA = a.get();
  ZoneEssai* feuilleB = b.get();
  ZoneEssai racine(std::move(a), std::move(b));
  racine.panneaux.ajouter_element(panneau(-0.1f));
  s.construireSurface();

  // The first call builds whatever the flags: there is no mesh yet.
  auto groupe = s.GetMaillageDistancesMouldPanels(racine);
  ASSERT_EQ(groupe->elements().Count(), 2);
  for (int i = 0; i < 2; ++i) {
    const t_element3D* copie = groupe->elements().lire_element(i);
    EXPECT_NE(copie, s.GetPatch(i).maillageIntersections()) << "the group holds a copy";
    EXPECT_NEAR(s.GetPatch(i).distancesTriangle()[0], 0.1, 1e-5);
  }

  struct Cas {
    const char* quoi;
    bool okA, okB;
    float hauteur;
    double distance;  // the distance the patches then hold
  };
  // The rows run in order on the same surface, so a distance carries over: the last row moves the
  // panel to -0.4 but still expects the 0.2 measured in the row before. One outdated leaf,
  // whichever it is, refreshes both patches.
  const Cas cas[] = {
      {"all leaves up to date: recoloured only", true, true, -0.3f, 0.1},
      {"second leaf outdated", true, false, -0.3f, 0.3},
      {"first leaf outdated", false, true, -0.2f, 0.2},
      {"up to date again", true, true, -0.4f, 0.2},
  };
  for (const Cas& c : cas) {
    feuilleA->panneauxOk = c.okA;
    feuilleB->panneauxOk = c.okB;
    // The panel moves in each row, so an unchanged distance proves that nothing was measured
    // again.
    poserPanneau(racine, c.hauteur);
    groupe = s.GetMaillageDistancesMouldPanels(racine);
    ASSERT_EQ(groupe->elements().Count(), 2) << c.quoi;
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(s.GetPatch(i).distancesTriangle()[0], c.distance, 1e-5) << c.quoi;
  }
  // The group and the surface free their own meshes (the sanitizer checks).
  groupe.reset();
}

TEST(t_surface_trov, DistanceMeshesNeedADistanceScale) {
  SurfaceEssai s(rectangle(1, 1), 1, 1, 3, 3);
  ZoneEssai z(s, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  z.panneaux.ajouter_element(panneau(-0.1f));
  // Built beforehand, so that the exception comes from the unset scale and not from a surface
  // without patches.
  s.construireSurface();
  EXPECT_THROW(s.GetMaillageDistancesMouldPanels(z), std::invalid_argument) << "-1 at creation";
}

// A mesh of a derived kind: not a plain mesh, passed over.
class MaillageDerive : public t_3dFilaire {
 public:
  // A copy keeps the derived type, so copying cannot turn this mesh into a plain one.
  std::unique_ptr<t_element3D> get_copy() const override { return std::make_unique<MaillageDerive>(*this); }
};

TEST(t_surface_trov, OneTriangleMeshPerPanelFacet) {
  const t_vect3 n[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5f, 0.5f, 1}};
  auto premier = std::make_unique<t_3dFilaire>();
  for (const t_vect3& p : n) premier->Allouer_Noeud(p);
  premier->faireFacette(0, 1, 4, {}, false);
  // The corners are deliberately out of ascending order, so a result that sorted them would fail.
  premier->faireFacette(2, 4, 1, {}, false);
  auto second = std::make_unique<t_3dFilaire>();
  for (const t_vect3& p : n) second->Allouer_Noeud(p);
  second->faireFacette(3, 4, 2, {}, false);
  auto ignore = std::make_unique<MaillageDerive>();
  for (const t_vect3& p : n) ignore->Allouer_Noeud(p);
  ignore->faireFacette(0, 1, 2, {}, false);

  // The facets expected, in order: corners and normal.
  struct Facette {
    t_vect3 coins[3];
    t_vect3 normale;
  };
  std::vector<Facette> attendues;
  // Read now, because the meshes move into the groups below and these two pointers are then null.
  for (t_3dFilaire* m : {premier.get(), second.get()}) {
    for (int i = 0; i < m->get_facettes().Count(); ++i) {
      const t_Mat_entiers& f = m->get_facettes();
      // A facet row alternates normal and node indices: normals at 0, 2 and 4, nodes at 1, 3 and
      // 5. The normal at 0 stands for the whole facet.
      attendues.push_back({{m->get_Noeuds()[f.GET_element(i, 1)], m->get_Noeuds()[f.GET_element(i, 3)],
                            m->get_Noeuds()[f.GET_element(i, 5)]},
                           m->get_Normales()[f.GET_element(i, 0)]});
    }
  }
  ASSERT_EQ(attendues.size(), 3u);

  t_elt3d_complexe panneaux;
  panneaux.ajouter_element(std::move(premier));
  // A nested group checks that the search goes down through the levels and keeps the order: two
  // facets from the first mesh, then one from the second.
  auto sousGroupe = std::make_unique<t_elt3d_complexe>();
  sousGroupe->ajouter_element(std::move(second));
  sousGroupe->ajouter_element(std::move(ignore));
  panneaux.ajouter_element(std::move(sousGroupe));

  SurfaceEssai s(rectangle(1, 1), 1, 1, 3, 3);
  const auto groupe = s.calculDiffEntrePanneauxEtMoule(panneaux, 0.01f);
  ASSERT_EQ(groupe->elements().Count(), 3);
  for (int i = 0; i < 3; ++i) {
    auto* m = dynamic_cast<t_3dFilaire*>(groupe->elements().lire_element(i));
    ASSERT_NE(m, nullptr) << i;
    ASSERT_EQ(m->get_Noeuds().Count(), 3) << i;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(m->get_Noeuds()[k], attendues[static_cast<std::size_t>(i)].coins[k]) << i;
    ASSERT_EQ(m->get_Normales().Count(), 1) << i;
    EXPECT_EQ(m->get_Normales()[0], attendues[static_cast<std::size_t>(i)].normale) << i;
    const t_liste_entiers& maille = m->get_Mailles().GET_liste(0);
    EXPECT_EQ(std::vector<int>(maille.begin(), maille.end()), (std::vector<int>{0, 1, 2, 0})) << i;
    const t_liste_entiers& facette = m->get_facettes().GET_liste(0);
    // Each small mesh numbers its data afresh: normal 0 paired with nodes 0, 1 and 2, whatever the
    // indices were in the panel.
    EXPECT_EQ(std::vector<int>(facette.begin(), facette.end()), (std::vector<int>{0, 0, 0, 1, 0, 2})) << i;
  }
  EXPECT_EQ(groupe->identificateur(), "Maillage Diff Moule Panneaux");
  EXPECT_EQ(groupe->genre(), "");
  EXPECT_EQ(groupe->CouleurAmbiante(), CreerCoul4(0.2f, 0.2f, 0.8f, 0.5f));
  EXPECT_EQ(groupe->CouleurSpeculaire(), CreerCoul4(0.8f, 0.8f, 0.2f, 0.8f));
}

}  // namespace
