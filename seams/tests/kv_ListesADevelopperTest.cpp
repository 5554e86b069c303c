// Lists around the flattening: marks and internal lines added to several
// meshes at once, development jobs on copies of them written as one NTV
// file, and the flat shape of a polyline from the strip beside it.

#include "seams/devlists/kv_ListesADevelopper.h"
#include "seams/devlists/kv_BandeEntrePolylignes.h"

#include "BandesEssai.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kv_listes_a_developper_test {

namespace {

using essai_bandes::segment;

// Only the node numbers are returned, because the numbering is what differs from mesh to mesh when
// one line is added to the whole list.
std::vector<int> numeros(const t_3dAdevelopper& m, int p_ligne) {
  std::vector<int> r;
  for (const t_infoPoint& ref : m.mailles_internes().ligne(p_ligne)) r.push_back(ref.num);
  return r;
}

// Two meshes with 2 and 5 internal nodes of their own.
struct DeuxMaillages {
  // The list keeps the addresses of a and b, so it is declared after them and is destroyed before
  // them.
  t_3dAdevelopper a, b;
  t_liste_3dAdevelopper liste;
  DeuxMaillages() {
    // The unequal counts, 2 and 5, make the same added node land at a different number in each
    // mesh, so a number taken over without renumbering would show.
    for (int k = 0; k < 2; ++k) a.Ajouter_Noeud_interne({0, 0, static_cast<float>(k)}, {0, 0, 1});
    for (int k = 0; k < 5; ++k) b.Ajouter_Noeud_interne({0, 0, static_cast<float>(k)}, {0, 0, 1});
    liste.Ajouter(&a);
    liste.Ajouter(&b);
  }
};

TEST(t_liste_3dAdevelopper, ALineNamesTheLastNodesOfEachMesh) {
  DeuxMaillages d;
  for (int k = 0; k < 3; ++k) d.liste.Ajouter_Noeud_interne({1, static_cast<float>(k), 0}, {0, 0, 1});
  auto ligne = std::make_unique<t_liste_Infopoint>();
  // These numbers count from 0 within the last three nodes, not within the mesh. With 5 nodes, a
  // turns 0 into 5 - 3 + 0 = 2; with 8 nodes, b turns it into 5. The other four values pass
  // through unchanged.
  for (int k = 0; k < 3; ++k) ligne->Ajouter_element(k, 3, 1, 0.5f, 0.25f);
  d.liste.Ajouter_Maille_interne(std::move(ligne), 2.0f, "Yarn", 0.1f, {1, 2, 3});
  EXPECT_EQ(numeros(d.a, 0), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(numeros(d.b, 0), (std::vector<int>{5, 6, 7}));
  EXPECT_EQ(d.b.mailles_internes().GetInfopoint(0, 1), (t_infoPoint{6, 3, 1, 0.5f, 0.25f}));
  EXPECT_EQ(d.b.Ident_Mailles_internes()[0], "Yarn");
  EXPECT_EQ(d.b.prolonge_mailles_internes()[0], 2.0f);
  EXPECT_EQ(d.a.noeuds_internes()[4], (t_vect3{1, 2, 0}));
  // A line longer than a mesh's internal nodes names nodes it lacks: the
  // caller's error, and no mesh receives it.
  t_3dAdevelopper vide;
  // The empty mesh comes last in the list, after two that could take the line, so the unchanged
  // count of 1 in a shows that every mesh is checked before the first one is written.
  d.liste.Ajouter(&vide);
  auto longue = std::make_unique<t_liste_Infopoint>();
  for (int k = 0; k < 3; ++k) longue->Ajouter_element(k, 3, 1, 0, 0);
  EXPECT_THROW(d.liste.Ajouter_Maille_interne(std::move(longue), 0, "x", 0, {}), std::invalid_argument);
  EXPECT_EQ(d.a.mailles_internes().Count(), 1);
  EXPECT_EQ(vide.mailles_internes().Count(), 0);
}

// Each builder adds its own pairs of nodes and one line per pair, in call order, to both meshes.
// That fixed order is what lets the checks below address nodes and lines by position.
TEST(t_liste_3dAdevelopper, TheMarkBuilders) {
  DeuxMaillages d;
  const t_vect3 n{0, 0, 1};
  d.liste.Ajouter_Segment({0, 0, 0}, {1, 0, 0}, n, {0, 1, 0}, "Seg");
  // The length given is half the segment: 5 - 0.5 and 5 + 0.5 give the ends 4.5 and 5.5 checked
  // below.
  d.liste.Ajouter_SegmentCentre({5, 5, 0}, n, 0.5f, {1, 0, 0}, "Centre");
  d.liste.Ajouter_Croix({2, 2, 0}, n, 0.1f, {1, 0, 0}, {0, 1, 0}, "Croix");
  d.liste.Ajouter_DemiCroix({3, 3, 0}, n, 0.1f, {1, 0, 0}, {0, 1, 0}, "Demi");
  for (const t_3dAdevelopper* m : {&d.a, &d.b}) {
    const int base = m == &d.a ? 2 : 5;
    // A segment makes one line and a cross or half cross two, so 1 + 1 + 2 + 2 = 6 lines of two
    // nodes each, 12 nodes.
    ASSERT_EQ(m->noeuds_internes_count(), base + 12);
    ASSERT_EQ(m->mailles_internes().Count(), 6);
    const auto noeud = [&](int k) { return m->noeuds_internes()[base + k]; };
    EXPECT_EQ(noeud(0), (t_vect3{0, 0, 0}));
    EXPECT_EQ(m->normales_noeuds_internes()[base + 1], (t_vect3{0, 1, 0}));
    EXPECT_EQ(noeud(2), (t_vect3{4.5f, 5, 0}));
    EXPECT_EQ(noeud(3), (t_vect3{5.5f, 5, 0}));
    EXPECT_EQ(noeud(6), (t_vect3{2, 1.9f, 0}));  // the cross's second arm
    EXPECT_EQ(noeud(8), (t_vect3{3, 3, 0}));     // the half cross starts at the centre
    EXPECT_EQ(noeud(9), (t_vect3{3.1f, 3, 0}));
    // Only the first arm of the half cross is cut at the centre; the second still begins 0.1
    // before it, at 3 - 0.1 = 2.9.
    EXPECT_EQ(noeud(10), (t_vect3{3, 2.9f, 0}));
    for (int w = 0; w < 6; ++w) {
      EXPECT_EQ(numeros(*m, w), (std::vector<int>{base + 2 * w, base + 2 * w + 1}));
      EXPECT_EQ(m->mailles_internes().GetInfopoint(w, 0), (t_infoPoint{base + 2 * w, 3, 1, 0, 0}));
      EXPECT_EQ(m->prolonge_mailles_internes()[w], kProlongationMarque);
      EXPECT_EQ(m->width_mailles_internes()[w], 0.0f);
      EXPECT_EQ(m->couleur_mailles_internes()[w], kCouleurLigneDefaut);
    }
    EXPECT_EQ(m->Ident_Mailles_internes(),
              (std::vector<std::string>{"Seg", "Centre", "Croix", "Croix", "Demi", "Demi"}));
  }
}

TEST(t_liste_3dAdevelopper, ADetailMarkNeedsTheFlagAndTwoPoints) {
  DeuxMaillages d;
  t_polygone_3d un;
  un.ajouter({0, 0, 0});
  t_polygone_3d deux = un;
  deux.ajouter({2, 0, 0});
  // Each of these two calls fails one condition: the first has the flag but a single point, the
  // second has two points but no flag. Neither may leave nodes or a line behind.
  d.liste.Ajouter_MailleMarquage(un, {0, 0, 1}, "Mark_D", true);
  d.liste.Ajouter_MailleMarquage(deux, {0, 0, 1}, "Mark_D", false);
  EXPECT_EQ(d.a.mailles_internes().Count(), 0);
  EXPECT_EQ(d.b.noeuds_internes_count(), 5);
  d.liste.Ajouter_MailleMarquage(deux, {0, 0, 1}, "Mark_D", true);
  ASSERT_EQ(d.b.noeuds_internes_count(), 7);
  // The mark is a short line near the start of the polyline, from 0.01 to 0.02, and not the
  // polyline itself, which runs to x = 2.
  EXPECT_NEAR(d.b.noeuds_internes()[5].x, 0.01f, 1e-7f);
  EXPECT_NEAR(d.b.noeuds_internes()[6].x, 0.02f, 1e-7f);
  EXPECT_EQ(numeros(d.b, 0), (std::vector<int>{5, 6}));
  EXPECT_EQ(d.a.Ident_Mailles_internes()[0], "Mark_D");
}

TEST(t_liste_3dAdevelopper, ThePortsLinesNameNodesByTheNumbersItGave) {
  DeuxMaillages d;
  t_interfaceMaillageADevelopper& port = d.liste;
  // This node takes number 0 in the list's own numbering, so the port hands out 1, 2 and 3 next.
  d.liste.Ajouter_Noeud_interne({9, 9, 9}, {0, 0, 1});  // an isolated mark first
  std::vector<t_refNoeudInterne> refs;
  for (int k = 0; k < 3; ++k) refs.push_back({port.Ajouter_Noeud_interne({1, 0, static_cast<float>(k)}, {0, 0, 1})});
  EXPECT_EQ(refs.front().numero, 1);
  port.Ajouter_Maille_interne(refs, "SocketLine", {1, 1, 1}, 0.0f, -10.0f);
  // A port number is shifted by the nodes each mesh had before the list added any: 1 becomes 2 + 1
  // = 3 in a and 5 + 1 = 6 in b.
  EXPECT_EQ(numeros(d.a, 0), (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(numeros(d.b, 0), (std::vector<int>{6, 7, 8}));
  // Four nodes were added through the list, numbered 0 to 3, so 4 is the first number that names
  // nothing.
  EXPECT_THROW(port.Ajouter_Maille_interne({{4}}, "x", {}, 0, 0), std::invalid_argument);

  // Emptied: the numbers start again and name nothing of before.
  d.a.SetZoneRefendue(true);
  // Only a carries the flag and is emptied, its own two nodes included; b keeps its 5 + 4 = 9.
  d.liste.ViderElementsInternesPanneauxDansZoneRefendue();
  EXPECT_EQ(d.a.noeuds_internes_count(), 0);
  EXPECT_EQ(d.b.noeuds_internes_count(), 9);
  EXPECT_THROW(port.Ajouter_Maille_interne(refs, "x", {}, 0, 0), std::invalid_argument);
  d.liste.ViderElementsInternes();
  EXPECT_EQ(d.b.noeuds_internes_count(), 0);
  EXPECT_EQ(d.b.mailles_internes().Count(), 0);
  EXPECT_EQ(port.Ajouter_Noeud_interne({0, 0, 0}, {0, 0, 1}), 0);
}

TEST(t_liste_3dAdevelopper, TheListHoldsMeshesItDoesNotOwn) {
  DeuxMaillages d;
  t_liste_3dAdevelopper autre;
  autre.AjouterElementsListe(d.liste);
  // Adding the same list twice is allowed and duplicates are kept: the entries are a, b, a, b, so
  // index 2 is a again.
  autre.AjouterElementsListe(d.liste);
  ASSERT_EQ(autre.Count(), 4);
  EXPECT_EQ(&autre.GetMaillage(2), &d.a);
  EXPECT_THROW(autre.GetMaillage(4), std::out_of_range);
  EXPECT_THROW(autre.Ajouter(nullptr), std::invalid_argument);
  int appels = 0;
  // The handler is passed on to the meshes and captures a local by reference, so it may run only
  // while that local exists.
  autre.SetProgressEvent([&](t_mizaplat&) { ++appels; });
  EXPECT_TRUE(static_cast<bool>(d.b.ProgressEvent()));
  // The meshes are members of d and not heap objects, so the list may only forget its pointers;
  // deleting them would be undefined behaviour.
  autre.ViderSansDetruire();
  EXPECT_EQ(autre.Count(), 0);
  EXPECT_EQ(d.a.noeuds_internes_count(), 2);  // still alive and whole
}

// ---------------------------------------------------------------------------
// Development jobs

struct Jobs : testsupport::WithTempFolder {
  // Declared first because installes is built from it, and members are destroyed in reverse order.
  ScriptedDialogs dialogues;
  ScopedDialogs installes{dialogues};
};

TEST_F(Jobs, JobsDevelopCopiesAndWriteOneNTVFile) {
  auto a = essai_bandes::maillage({{segment({0, 0, 0}, {0, 1, 0}, 3), segment({1, 0, 0}, {1, 1, 0}, 3),
                                    segment({2, 0, 0}, {2, 1, 0}, 3)}});
  auto b = essai_bandes::maillage({{segment({0, 0, 0}, {0, 2, 0}, 3), segment({1, 0, 0}, {1, 2, 0}, 3)}});
  a->info_Panneaux() = {"A"};
  b->info_Panneaux() = {"B"};
  t_liste_3dAdevelopper maillages;
  maillages.Ajouter(a.get());
  maillages.Ajouter(b.get());
  t_liste_mizaplat jobs(maillages);
  ASSERT_EQ(jobs.Count(), 2);
  EXPECT_NE(&jobs.GetMizaplat(0).maillage(), a.get());
  jobs.developpe();
  EXPECT_EQ(jobs.GetMizaplat(0).GetNb_laizes(), 2);
  EXPECT_EQ(jobs.GetMizaplat(1).GetNb_laizes(), 1);

  const std::filesystem::path f = dir / "panels.ntv";
  jobs.ExportNTV(f);
  // Binary mode keeps the carriage return, and getline removes only the newline, so the expected
  // header ends in \r.
  std::ifstream in(f, std::ios::binary);
  std::string entete;
  // The header must be consumed before the panels are read from the same stream. Its sizes are 5 /
  // 0.0254 = 196.85039 and 2 / 0.0254 = 78.74016.
  std::getline(in, entete);
  // The header: the name's length and the name, then the sizes 5 and 2 in
  // inches.
  EXPECT_EQ(entete, "A  " + std::to_string(f.string().size()) + " " + f.string() + " 196.85039 78.74016 0 0 0 0\r");
  std::vector<std::string> noms;
  std::vector<float> surfaces;
  for (;;) {
    t_ImageBase p;
    bool fin = false;
    const t_resultatLectureLaize r = p.lire_Laizes_ntv(in, 0, false, fin, false);
    // A failed read ends the test here, so the loop can't go on without ever seeing the end flag.
    ASSERT_TRUE(r) << r.description;
    if (fin) break;
    noms.push_back(p.identificateur());
    surfaces.push_back(p.CalcSurface());
  }
  // Names are unique within the file: the second copy of A is told apart.
  EXPECT_EQ(noms, (std::vector<std::string>{"A", "A_2", "B"}));
  ASSERT_EQ(surfaces.size(), 3u);
  EXPECT_NEAR(surfaces[0], 1.0f, 1e-4f);
  EXPECT_NEAR(surfaces[2], 2.0f, 1e-4f);
  // A file that cannot be written leaves nothing behind.
  EXPECT_THROW(jobs.ExportNTV(dir / "absent" / "f.ntv"), std::runtime_error);

  // The later jobs move down by one: B goes from index 1 to 0, and index 1 is then out of range.
  jobs.supprimerElement(0);
  ASSERT_EQ(jobs.Count(), 1);
  EXPECT_EQ(jobs.GetMizaplat(0).GetLaize(0)->identificateur(), "B");
  EXPECT_THROW(jobs.supprimerElement(1), std::out_of_range);
  jobs.vider();
  EXPECT_EQ(jobs.Count(), 0);
  // The original still has its three seam lines, since development and emptying touched only the
  // copies.
  EXPECT_EQ(a->Mailles_coutures().Count(), 3);
}

// ---------------------------------------------------------------------------
// The strip between two polylines

TEST(developperBandeEntreDeuxPolylignes, GivesBsFlatImageWithItsChordOnX) {
  // B: an arc of radius 2 in the plane z = 0, A: the arc of radius 2.5
  // beside it; flat, B comes back as itself, its chord on the X axis.
  t_polygone_3d A, B;
  // Nine points 0.1 radian apart span 0.8 radian, so the chord of B is 2 * 2 * sin(0.4), about
  // 1.558.
  for (int j = 0; j < 9; ++j) {
    const float t = 0.1f * j;
    B.ajouter({2.0f * std::cos(t), 2.0f * std::sin(t), 0});
    A.ajouter({2.5f * std::cos(t), 2.5f * std::sin(t), 0});
  }
  for (const bool miroir : {false, true}) {
    SCOPED_TRACE(miroir);
    t_polygone_2d r;
    // With one point already present, the image of B[j] is found at r[1 + j].
    r.Ajouter({7, 7});  // the result is appended to
    developperBandeEntreDeuxPolylignes(B, A, r, miroir);
    ASSERT_EQ(r.Count(), 1 + B.Count());
    const t_vect2 debut = r[1], fin = r[r.Count() - 1];
    EXPECT_NEAR(debut.x, 0, 1e-6f);
    EXPECT_NEAR(debut.y, 0, 1e-6f);
    EXPECT_NEAR(fin.y, 0, 1e-5f);
    EXPECT_NEAR(std::fabs(fin.x), distance3d(B[0], B[B.Count() - 1]), 1e-5f);
    for (int j = 1; j < B.Count(); ++j) {
      SCOPED_TRACE(j);
      // The distances to the first point and to the previous one, together with the side of the
      // chord, fix each point, so the whole shape is checked without assuming which way it runs
      // along X.
      EXPECT_NEAR(distance2d(debut, r[1 + j]), distance3d(B[0], B[j]), 1e-5f);
      EXPECT_NEAR(distance2d(r[j], r[1 + j]), distance3d(B[j - 1], B[j]), 1e-5f);
      // The arc bulges to one side of its chord, the other when mirrored.
      if (j < B.Count() - 1) {
        // Multiplying by fin.x makes the sign independent of the chord's direction: a half turn
        // flips both factors, a mirror only one.
        EXPECT_EQ(r[1 + j].y * fin.x > 0, miroir);
      }
    }
  }
}

TEST(developperBandeEntreDeuxPolylignes, WhatMakesNoStrip) {
  const auto poly = [](std::initializer_list<t_vect3> p_points) {
    t_polygone_3d p;
    for (const t_vect3& q : p_points) p.ajouter(q);
    return p;
  };
  const t_polygone_3d A = poly({{0, 0, 0}, {0, 1, 0}});
  t_polygone_2d r;
  // An empty B is no error even though A has two points: the call returns and appends nothing.
  developperBandeEntreDeuxPolylignes(t_polygone_3d{}, A, r, false);
  EXPECT_EQ(r.Count(), 0);
  const t_polygone_3d B3 = poly({{1, 0, 0}, {1, 1, 0}, {1, 2, 0}});
  // Three points against two can't be paired into a strip, and the refusal comes before anything
  // is appended.
  EXPECT_THROW(developperBandeEntreDeuxPolylignes(B3, A, r, false), std::invalid_argument);
  EXPECT_EQ(r.Count(), 0);
}

TEST(ajouterNoeudCouture, AppendsTheNodeAndItsReference) {
  t_3dAdevelopper m;
  t_liste_Infopoint ligne;
  std::int32_t indice = 0;
  // indice is passed by reference: the node takes its current value, 0, and it then moves on to 1.
  // The last two arguments are stored in the opposite order, so 4, 1 becomes {0, 1, 4}.
  ajouterNoeudCouture(m, {1, 2, 3}, ligne, indice, 4, 1);
  ajouterNoeudCouture(m, {4, 5, 6}, ligne, indice, 1, 2);
  EXPECT_EQ(indice, 2);
  ASSERT_EQ(m.Noeuds_coutures().Count(), 2);
  EXPECT_EQ(m.Noeuds_coutures()[1], (t_vect3{4, 5, 6}));
  EXPECT_EQ(ligne.GetInfopoint(0), (t_infoPoint{0, 1, 4, 0, 0}));
  EXPECT_EQ(ligne.GetInfopoint(1), (t_infoPoint{1, 2, 1, 0, 0}));
}

}  // namespace

}  // namespace kv_listes_a_developper_test
