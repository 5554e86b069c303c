// The flattening mesh exchanged with the 3D scene's wire meshes: a wire
// mesh read as seam lines and written back, and the per-zone group with
// the rows that close each panel.

#include "seams/flatten/kv_Mizaplat.h"

#include "BandesEssai.h"
#include "scene/elements/kv_Elements_3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace kv_mizaplat_echange_test {

namespace {

using Rangee = std::vector<std::int32_t>;

std::vector<Rangee> rangees(t_3dFilaire& f) {
  std::vector<Rangee> r;
  for (int k = 0; k < f.get_Mailles().Count(); ++k) {
    const t_liste_entiers& l = f.get_Mailles().GET_liste(k);
    r.emplace_back(l.begin(), l.end());
  }
  return r;
}

std::vector<t_vect3> noeuds(t_3dFilaire& f) { return {f.get_Noeuds().begin(), f.get_Noeuds().end()}; }

// Three lines of four nodes across the plane z = 0 (x the line, y along
// it): one zone of two panels.
std::unique_ptr<t_3dFilaire> filaireEssai() {
  auto f = std::make_unique<t_3dFilaire>();
  for (int k = 0; k < 3; ++k) {
    Rangee r;
    for (int j = 0; j < 4; ++j) {
      r.push_back(static_cast<std::int32_t>(f->get_Noeuds().Count()));
      f->Allouer_Noeud({static_cast<float>(k), static_cast<float>(j), 0});
    }
    f->Allouer_maille(r);
  }
  return f;
}

TEST(EchangeFilaire, AWireMeshRoundTripsThroughImportAndExport) {
  const std::unique_ptr<t_3dFilaire> source = filaireEssai();
  const std::unique_ptr<t_3dAdevelopper> m = t_3dAdevelopper::importer_depuis_3dFilaire(*source, {3});
  ASSERT_EQ(m->Mailles_coutures().Count(), 3);
  EXPECT_EQ(m->info_zones().Count(), 1);
  EXPECT_EQ(m->info_zones()[0], 3);
  EXPECT_EQ(m->Mailles_coutures().GetInfopoint(1, 2), (t_infoPoint{6, 1, 1, 0, 0}));
  EXPECT_EQ(m->noeuds_internes_count(), 0);
  EXPECT_TRUE(m->poseRecouvrement());

  const std::unique_ptr<t_3dFilaire> sortie = m->export_3dFilaire();
  EXPECT_TRUE(sortie->maillage_Ok());
  EXPECT_EQ(noeuds(*sortie), noeuds(*source));
  const std::vector<Rangee> r = rangees(*sortie);
  ASSERT_EQ(r.size(), 3u + 2 * 4);
  const std::vector<Rangee> r0 = rangees(*source);
  EXPECT_EQ(std::vector<Rangee>(r.begin(), r.begin() + 3), r0);
  // Across each pair of lines, from the second line's node to the first's.
  EXPECT_EQ(r[3], (Rangee{4, 0}));
  EXPECT_EQ(r[10], (Rangee{11, 7}));
  EXPECT_EQ(sortie->get_facettes().Count(), 2 * 2 * 3);

  // Read back, it develops into the same panels.
  const std::unique_ptr<t_3dAdevelopper> relu = t_3dAdevelopper::importer_depuis_3dFilaire(*sortie, {3});
  t_mizaplat a(std::make_unique<t_3dAdevelopper>(*m));
  t_mizaplat b(std::make_unique<t_3dAdevelopper>(*relu));
  a.Developpe(kSeuilAngleExtremitesCoutures);
  b.Developpe(kSeuilAngleExtremitesCoutures);
  ASSERT_EQ(a.GetNb_laizes(), 2);
  ASSERT_EQ(b.GetNb_laizes(), 2);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(std::vector<t_pointKov>(a.GetLaize(k)->begin(), a.GetLaize(k)->end()),
              std::vector<t_pointKov>(b.GetLaize(k)->begin(), b.GetLaize(k)->end()));
  }
}

TEST(EchangeFilaire, InternalNodesJoinTheNearerLine) {
  // Lines x = 0 (nodes at y = 0, 1, 2, 3) and x = 1 (nodes at y = 0, 1,
  // 1, 3: the second and third at the same place).
  auto m = essai_bandes::maillage(
      {{{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 0}, {1, 3, 0}}}});
  struct Cas {
    const char* nom;
    t_vect3 p;
    Rangee attendue;  // the new node is 8
  };
  const std::vector<Cas> cas = {
      {"nearer the first line: its next node", {0.2f, 1.1f, 0}, {2, 8, 1}},
      {"equally near: the second line", {0.5f, 0.3f, 0}, {5, 8, 4}},
      {"at the last node: the one before", {0.1f, 2.9f, 0}, {2, 8, 3}},
      {"the next node at the same place: two steps on", {0.9f, 1.0f, 0}, {7, 8, 5}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_3dAdevelopper copie(*m);
    copie.Ajouter_Noeud_interne(c.p, {0, 0, 1});
    copie.Ajouter_Noeud_interne({5, 5, 0}, {0, 0, 1});  // between no lines
    const std::unique_ptr<t_3dFilaire> f = copie.export_3dFilaire();
    const std::vector<Rangee> r = rangees(*f);
    ASSERT_EQ(r.size(), 2u + 4 + 1);
    EXPECT_EQ(r.back(), c.attendue);
    EXPECT_EQ(f->get_Noeuds().Count(), 9);
    EXPECT_EQ(f->get_Noeuds()[8], c.p);
    EXPECT_EQ(f->get_PointsInt().Count(), 2);
  }
}

// A strip of two lines of five nodes, 4 m long and 1 m apart, on the
// surface P(u, h) (u along the lines, h across), three internal nodes on it
// halfway across and one beyond its second line: each node on the strip
// joins it however the strip stands, as a sail stands upright; the one
// beyond it never does.
TEST(EchangeFilaire, InternalNodesOfAStripJoinItHoweverItStands) {
  using P = t_vect3 (*)(float u, float h);
  struct Cas {
    const char* nom;
    P surface;
  };
  const Cas cas[] = {
      {"lying flat", [](float u, float h) { return t_vect3{4 * u, h, 0}; }},
      {"standing in x-z", [](float u, float h) { return t_vect3{4 * u, 0, h}; }},
      {"standing in y-z", [](float u, float h) { return t_vect3{0, 4 * u, h}; }},
      {"cambered, standing", [](float u, float h) { return t_vect3{4 * u, 0.3f * std::sin(3.14159265f * u), h}; }},
      // Narrowing to half its length at the second line, its camber as deep.
      {"cambered, standing, tapering",
       [](float u, float h) { return t_vect3{(4 - 2 * h) * u, 0.3f * std::sin(3.14159265f * u), h}; }},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    std::vector<t_vect3> l0, l1;
    for (int j = 0; j < 5; ++j) {
      l0.push_back(c.surface(j / 4.0f, 0));
      l1.push_back(c.surface(j / 4.0f, 1));
    }
    auto m = essai_bandes::maillage({{l0, l1}});
    const std::vector<t_vect3> dedans{c.surface(0.25f, 0.5f), c.surface(0.5f, 0.5f), c.surface(0.75f, 0.5f)};
    for (const t_vect3& p : dedans) m->Ajouter_Noeud_interne(p, {0, 0, 1});
    m->Ajouter_Noeud_interne(c.surface(0.5f, 1.5f), {0, 0, 1});
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m->PtEntreLesMailles(m->noeuds_internes()[i], 0, 1), i < 3) << i;

    const std::unique_ptr<t_3dFilaire> f = m->export_3dFilaire();
    // The ten line nodes and the three on the strip; two line rows, five
    // across and one through each node on the strip.
    const std::vector<Rangee> r = rangees(*f);
    EXPECT_EQ(f->get_Noeuds().Count(), 10 + 3);
    EXPECT_EQ(r.size(), 2u + 5 + 3);
    if (f->get_Noeuds().Count() != 10 + 3 || r.size() != 2u + 5 + 3) continue;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(f->get_Noeuds()[10 + i], dedans[static_cast<std::size_t>(i)]) << i;
      ASSERT_EQ(r[7 + static_cast<std::size_t>(i)].size(), 3u) << i;
      EXPECT_EQ(r[7 + static_cast<std::size_t>(i)][1], 10 + i) << i;
    }
  }
}

TEST(EchangeFilaire, ThePerZoneGroupClosesEachPanelThroughItsExtremityNodes) {
  using essai_bandes::segment;
  // Zone "Z1": lines x = 0 and x = 1, with two extremity nodes below the
  // start; zone "Z2": lines x = 2 and x = 3, no extremity line.
  auto m = essai_bandes::maillage({{segment({0, 0, 0}, {0, 2, 0}, 3), segment({1, 0, 0}, {1, 2, 0}, 3)},
                                   {segment({2, 0, 0}, {2, 2, 0}, 3), segment({3, 0, 0}, {3, 2, 0}, 3)}});
  m->info_Panneaux() = {"Z1", "Z2"};
  auto debut = std::make_unique<t_liste_Infopoint>();
  debut->Ajouter_element(m->Ajouter_Noeud_extremites({0.7f, -0.5f, 0}), 1, 1, 0, 0);
  debut->Ajouter_element(m->Ajouter_Noeud_extremites({0.3f, -0.5f, 0}), 1, 1, 0, 0);
  m->Ajouter_Maille_extremites(std::move(debut));
  m->Ajouter_Maille_extremites(std::make_unique<t_liste_Infopoint>());

  const std::unique_ptr<t_elt3d_complexe> g = m->export_3dComplexe();
  ASSERT_EQ(g->elements().Count(), 2);
  auto& z1 = dynamic_cast<t_3dFilaire&>(*g->elements().lire_element(0));
  auto& z2 = dynamic_cast<t_3dFilaire&>(*g->elements().lire_element(1));
  EXPECT_EQ(z1.identificateur(), "Z1");
  EXPECT_EQ(z2.identificateur(), "Z2");
  EXPECT_TRUE(z1.maillage_Ok());
  EXPECT_FALSE(z1.DessinerFacettesCompletement());

  // The seam rows, the drawn row through the extremity nodes (new nodes 12
  // and 13) and the straight undrawn row (new nodes 14 and 15).
  EXPECT_EQ(rangees(z1), (std::vector<Rangee>{{0, 1, 2}, {3, 4, 5}, {3, 12, 13, 0}, {3, 14, 15, 0}}));
  EXPECT_EQ(std::vector<bool>(z1.Mailles_a_dessiner().begin(), z1.Mailles_a_dessiner().end()),
            (std::vector<bool>{true, true, true, false}));
  ASSERT_EQ(z1.get_Noeuds().Count(), 16);
  EXPECT_EQ(z1.get_Noeuds()[12], (t_vect3{0.7f, -0.5f, 0}));
  EXPECT_NEAR(z1.get_Noeuds()[14].x, 2.0f / 3.0f, 1e-6f);
  EXPECT_NEAR(z1.get_Noeuds()[15].x, 1.0f / 3.0f, 1e-6f);
  EXPECT_EQ(z1.get_facettes().Count(), 2 * 2 + 2 * 3);

  EXPECT_EQ(rangees(z2), (std::vector<Rangee>{{6, 7, 8}, {9, 10, 11}}));
  EXPECT_EQ(z2.get_Noeuds().Count(), 12);
  EXPECT_EQ(z2.get_facettes().Count(), 2 * 2);
}

TEST(EchangeFilaire, AZoneOfThreeLinesClosesBothItsPanels) {
  using essai_bandes::segment;
  auto m = essai_bandes::maillage(
      {{segment({0, 0, 0}, {0, 1, 0}, 2), segment({1, 0, 0}, {1, 1, 0}, 2), segment({2, 0, 0}, {2, 1, 0}, 2)}});
  for (int e = 0; e < 4; ++e) {
    auto l = std::make_unique<t_liste_Infopoint>();
    l->Ajouter_element(m->Ajouter_Noeud_extremites({0.5f + (e / 2), e % 2 == 0 ? -0.5f : 1.5f, 0}), 1, 1, 0, 0);
    m->Ajouter_Maille_extremites(std::move(l));
  }
  const std::unique_ptr<t_elt3d_complexe> g = m->export_3dComplexe();
  ASSERT_EQ(g->elements().Count(), 1);
  auto& z = dynamic_cast<t_3dFilaire&>(*g->elements().lire_element(0));
  EXPECT_EQ(z.identificateur(), "");
  // Three seam rows, then per panel its start and end, drawn and straight.
  EXPECT_EQ(z.get_Mailles().Count(), 3 + 2 * 4);
  EXPECT_EQ(rangees(z)[3], (Rangee{2, 6, 0}));
  EXPECT_EQ(rangees(z)[7], (Rangee{4, 10, 2}));
}

}  // namespace

}  // namespace kv_mizaplat_echange_test
