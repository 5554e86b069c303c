/*
 * Checks a hull made of cross-sections, from its section list through its mesh and anchors to its
 * written block and its structural points. Most tests fill a record, move it into a t_CoqueAdv and
 * then read results. RecupererSectionsInduites fills the record's induced sections from its
 * control sections, and asking for nodes, meshes or anchors triggers the build that uses them. A
 * flag changed directly on the element is followed by invalider() before the next read. The
 * section list's own operations, such as placing a section or adding a point, are also tested
 * without an element around them.
 */
#include "rig/bodies/Unit_CoqueAdv.h"

#include "geometry/matrices/Transform44.h"
#include "rig/tests/MesuresTestSupport.h"
#include "rig/tests/TextesGardesTestSupport.h"
#include "scene/elements/UnitCSTFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace unit_coqueadvtest_ns {

using mesures_test::AvecDialogues;
using mesures_test::lignes;
using mesures_test::polylignes;

constexpr float kTol = 1e-4f;

void attendPoint(const t_vect3& a, const t_vect3& b, float tol = kTol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// The smooth flag is shared by every point of the section, and it is on unless a test asks for
// sharp points. Tests that need mixed flags change them on the section afterwards.
t_sectionCoque section(float p_pos, const std::vector<t_vect2>& p_points, bool p_lisse = true) {
  t_sectionCoque s;
  s.f_posLongitudinale = p_pos;
  for (const t_vect2& p : p_points) s.AjouterPoint(p, p_lisse, false);
  return s;
}

// Gives the record alone, so a test can still change it before moving it into a t_CoqueAdv, which
// then owns it. The name matters: anchors without a name of their own are called HULL0, HULL1 and
// so on after it. A precision of 0 keeps the mesh on the three control sections, which makes node
// indices easy to predict.
std::unique_ptr<t_pCoqueAdv> coqueParDefaut(std::int32_t p_precision = 10) {
  auto r = std::make_unique<t_pCoqueAdv>();
  r->nom = "HULL";
  r->CreerCoqueParDefaut();
  r->f_PrecisionNbSectionsInduites = p_precision;
  return r;
}

std::vector<float> positions(const t_listeSectionsCoque& l) {
  std::vector<float> p;
  for (int i = 0; i < l.Count(); ++i) p.push_back(l.GetSection(i).f_posLongitudinale);
  return p;
}

using CoqueAdvTest = AvecDialogues;

// ---------------------------------------------------------------------------
// Induced sections

TEST_F(CoqueAdvTest, PrecisionTenOnTheDefaultHullAddsNineSectionsInOrder) {
  // The default hull has sections at -8, -3.75 and 0, so ten steps over its length of 8 are 0.8
  // each and give nine inner candidates. The one at -4.0 is 0.25 away from the section at -3.75,
  // more than a fifth of a step (0.16), so it stays: 3 + 9 = 12.
  t_CoqueAdv c(coqueParDefaut(10));
  c.RecupererSectionsInduites();
  const t_listeSectionsCoque& l = c.record().f_listeSectionsCoqueInduites;
  ASSERT_EQ(l.Count(), 12);
  const std::vector<float> attendu{-8, -7.2f, -6.4f, -5.6f, -4.8f, -4.0f, -3.75f, -3.2f, -2.4f, -1.6f, -0.8f, 0};
  const std::vector<float> p = positions(l);
  for (std::size_t i = 0; i < p.size(); ++i) EXPECT_NEAR(p[i], attendu[i], 1e-4f) << i;
  // The control section is carried over whole, points and flags included, and not refitted. It
  // sits at index 6 because six positions from -8 to -4.0 come before -3.75.
  EXPECT_EQ(l.GetSection(6), c.record().f_listeSectionsCoque.GetSection(1));
  EXPECT_EQ(messages("erreur"), 0);
}

TEST_F(CoqueAdvTest, PrecisionBelowTwoKeepsTheControlList) {
  // With 0 or 1 there is no inner position to add, and a negative count must behave the same way
  // instead of reaching the step division.
  for (std::int32_t precision : {0, 1, -5}) {
    t_CoqueAdv c(coqueParDefaut(precision));
    c.RecupererSectionsInduites();
    EXPECT_EQ(c.record().f_listeSectionsCoqueInduites, c.record().f_listeSectionsCoque) << precision;
  }
}

TEST_F(CoqueAdvTest, ACandidateWithinAFifthOfAStepOfASectionAddsNothing) {
  auto r = std::make_unique<t_pCoqueAdv>();
  const std::vector<t_vect2> pts{{0, 0}, {1, 0}, {0, -1}, {-1, 0}, {0, 0}};
  // With a step of 0.8 the fifth candidate falls on the section at -4. It is dropped, leaving 3 +
  // 9 - 1 = 11 sections.
  for (float p : {-8.0f, -4.0f, 0.0f}) r->f_listeSectionsCoque.ajouter(section(p, pts));
  r->f_PrecisionNbSectionsInduites = 10;
  t_CoqueAdv c(std::move(r));
  c.RecupererSectionsInduites();
  const std::vector<float> p = positions(c.record().f_listeSectionsCoqueInduites);
  ASSERT_EQ(p.size(), 11u);
  // The size check above is what catches a near-duplicate: a candidate off by a rounding error
  // would not compare equal to -4.0f here.
  EXPECT_EQ(std::count(p.begin(), p.end(), -4.0f), 1);
}

TEST_F(CoqueAdvTest, APrismGivesInducedSectionsEqualToItsSections) {
  auto r = std::make_unique<t_pCoqueAdv>();
  const std::vector<t_vect2> pts{{0, 0}, {0.6f, 0}, {0.4f, -0.3f}, {0, -0.5f}, {-0.4f, -0.3f}, {-0.6f, 0}, {0, 0}};
  for (float p : {0.0f, 2.0f, 5.0f}) r->f_listeSectionsCoque.ajouter(section(p, pts));
  r->f_PrecisionNbSectionsInduites = 7;
  t_CoqueAdv c(std::move(r));
  c.RecupererSectionsInduites();
  const t_listeSectionsCoque& l = c.record().f_listeSectionsCoqueInduites;
  // The count is only bounded from below. The step is 5/7, and the third candidate, 15/7, lies 1/7
  // past the section at 2, which is exactly a fifth of a step, so rounding decides whether it is
  // kept.
  ASSERT_GT(l.Count(), 3);
  for (int i = 0; i < l.Count(); ++i) {
    for (std::size_t j = 0; j < pts.size(); ++j) {
      EXPECT_NEAR(l.GetSection(i).f_listePoints[j].x, pts[j].x, 1e-4f) << i << "," << j;
      EXPECT_NEAR(l.GetSection(i).f_listePoints[j].y, pts[j].y, 1e-4f) << i << "," << j;
    }
  }
}

// Sections growing linearly with their position: every new point lies on
// the straight lines through the control points.
TEST_F(CoqueAdvTest, LinearlyGrowingSectionsGivePointsOnTheirLines) {
  // The outline is multiplied by 1 + p/4, for example by 1.5 at position 2 and by 3 at position 8.
  // Each point's coordinates are therefore linear in p, and a(q) gives the exact answer for any
  // position between the sections.
  const std::vector<t_vect2> base{{0, 0}, {1, 0}, {0.7f, -0.6f}, {0, -1}, {-0.7f, -0.6f}, {-1, 0}, {0, 0}};
  auto a = [&](float p) {
    std::vector<t_vect2> pts;
    for (const t_vect2& b : base) pts.push_back({b.x * (1 + p / 4), b.y * (1 + p / 4)});
    return pts;
  };
  t_listeSectionsCoque l;
  for (float p : {0.0f, 2.0f, 4.0f, 8.0f}) l.ajouter(section(p, a(p)));
  // These positions cover all three intervals, the last one twice, the second time close to the
  // end section. At 6 the factor is 2.5, so the point (1, 0) must come out as (2.5, 0).
  for (float q : {0.5f, 3.1f, 6.0f, 7.9f}) {
    int indice = -1;
    const t_sectionCoque s = l.GetNouvelleSectionAtPos(q, indice);
    EXPECT_FLOAT_EQ(s.f_posLongitudinale, q);
    const std::vector<t_vect2> attendu = a(q);
    for (std::size_t j = 0; j < base.size(); ++j) {
      EXPECT_NEAR(s.f_listePoints[j].x, attendu[j].x, 1e-3f) << q << "," << j;
      EXPECT_NEAR(s.f_listePoints[j].y, attendu[j].y, 1e-3f) << q << "," << j;
    }
  }
}

TEST(CoqueAdvIndexTest, TheLastPairHoldingThePositionGivesTheIndex) {
  t_listeSectionsCoque l;
  for (float p : {0.0f, 1.0f, 2.0f}) l.ajouter(section(p, {{0, 0}}));
  t_listeSectionsCoque d;
  for (float p : {2.0f, 1.0f, 0.0f}) d.ajouter(section(p, {{0, 0}}));
  struct Cas {
    const t_listeSectionsCoque* liste;
    float pos;
    int indice;
  };
  // Position 1.0 belongs to both pairs of the ascending list, (0, 1) and (1, 2), and the later one
  // wins, giving 2. The index is that of the pair's second section, which is where a new section
  // would be inserted. A position outside the list gives 0. The descending list follows the same
  // rule, so 1.5 lies in its first pair and gives 1.
  for (const Cas& c : {Cas{&l, 0.5f, 1}, Cas{&l, 1.0f, 2}, Cas{&l, 1.5f, 2}, Cas{&l, 3.0f, 0}, Cas{&l, -1.0f, 0},
                       Cas{&d, 1.5f, 1}, Cas{&d, 0.5f, 2}, Cas{&d, 5.0f, 0}}) {
    // Starting from -1 shows that a result of 0 was written by the call and not left over.
    int i = -1;
    c.liste->GetIndiceNouvelleSectionAtPos(c.pos, i);
    EXPECT_EQ(i, c.indice) << c.pos;
  }
}

// A non-smooth point ends the chain: the wild section before it has no say.
TEST(CoqueAdvChainTest, TheChainStopsAtANonSmoothPoint) {
  // Apart from section 0, x equals the position, so a line fitted without the wild value 50 gives
  // 2.5 at 2.5. The sharp point at section 1 may itself belong to the chain, but the chain goes no
  // further back.
  t_listeSectionsCoque l;
  l.ajouter(section(0, {{50, 0}}, true));
  l.ajouter(section(1, {{1, 0}}, false));
  l.ajouter(section(2, {{2, 0}}, true));
  l.ajouter(section(3, {{3, 0}}, true));
  int indice = -1;
  const t_sectionCoque s = l.GetNouvelleSectionAtPos(2.5f, indice);
  EXPECT_EQ(indice, 3);
  EXPECT_NEAR(s.f_listePoints[0].x, 2.5f, 1e-3f);
  // The same section smooth lets the wild one bend the chain.
  l.GetSection(1).f_listePointEstLisse[0] = true;
  // Only the flag at section 1 has changed, so the shift in x can come only from the chain now
  // reaching the value 50 at section 0.
  const t_sectionCoque bent = l.GetNouvelleSectionAtPos(2.5f, indice);
  EXPECT_GT(std::fabs(bent.f_listePoints[0].x - 2.5f), 1e-2f);
}

// A section with fewer points ends the chain of the points it lacks; such a
// point cannot be placed: "erreur", and it keeps section 0's value.
TEST_F(CoqueAdvTest, APointMissingFromTheNextSectionKeepsSectionZerosValueWithErreur) {
  // Two steps over a length of 4 give one candidate, at position 2. Point 1 exists in both
  // sections and lands midway, (1 + 2) / 2 = 1.5, while point 2 exists only in section 0.
  auto r = std::make_unique<t_pCoqueAdv>();
  r->f_listeSectionsCoque.ajouter(section(0, {{0, 0}, {1, 0}, {0.5f, -1}}, false));
  r->f_listeSectionsCoque.ajouter(section(4, {{0, 0}, {2, 0}}, false));
  r->f_PrecisionNbSectionsInduites = 2;
  t_CoqueAdv c(std::move(r));
  // Asking for the nodes runs the whole build, which fills the induced list read below and raises
  // the message. RecupererSectionsInduites is not called by hand here.
  ASSERT_GT(c.get_Noeuds().Count(), 0);
  const t_listeSectionsCoque& l = c.record().f_listeSectionsCoqueInduites;
  ASSERT_EQ(l.Count(), 3);
  const t_sectionCoque& milieu = l.GetSection(1);
  EXPECT_FLOAT_EQ(milieu.f_posLongitudinale, 2);
  EXPECT_NEAR(milieu.f_listePoints[1].x, 1.5f, 1e-3f);
  EXPECT_EQ(milieu.f_listePoints[2], (t_vect2{0.5f, -1}));
  EXPECT_EQ(messages("erreur"), 1);
  // Strips between the 3- and 2-point sections use their common length.
  EXPECT_GT(c.get_facettes().Count(), 0);
}

// A hull line depends on its chain of smooth points only: the intervals of a
// chain share its line, so a hull smooth from end to end fits one line a
// point however many sections it has, and a section sharp at every point
// splits each chain in two. The sections placed are those made one by one,
// their lines fitted afresh.
TEST_F(CoqueAdvTest, EachChainOfSmoothPointsFitsItsHullLineOnce) {
  // Has to differ from -1, which means no sharp section, and from every section index from 0 to
  // 19.
  constexpr int kToutesVives = -2;
  struct Cas {
    const char* quoi;
    int vive;  // the section sharp at every point: none (-1), one, or all
    int lignes;
  };
  // Three points a section give three chains when all are smooth. A sharp section 8 cuts each of
  // them in two, giving 6. With every section sharp, each of the 19 intervals needs its own line
  // for each point, giving 57.
  for (const Cas& c : {Cas{"smooth", -1, 3}, Cas{"sharp at section 8", 8, 6}, Cas{"sharp", kToutesVives, 3 * 19}}) {
    SCOPED_TRACE(c.quoi);
    auto r = std::make_unique<t_pCoqueAdv>();
    for (int s = 0; s < 20; ++s) {
      // The width follows a sine, so the sections do not lie on straight lines and a line fitted
      // to the wrong chain would show up in the comparison below.
      const float f = 1 + 0.3f * std::sin(0.4f * static_cast<float>(s));
      const bool lisse = c.vive != kToutesVives && c.vive != s;
      r->f_listeSectionsCoque.ajouter(section(static_cast<float>(s), {{f, 0}, {0.6f * f, -f}, {-f, 0}}, lisse));
    }
    r->f_PrecisionNbSectionsInduites = 50;
    t_CoqueAdv h(std::move(r));
    // The return value is the number of lines fitted, which is how sharing within a chain can be
    // seen from outside.
    EXPECT_EQ(h.RecupererSectionsInduites(), c.lignes);
    const t_listeSectionsCoque& controle = h.record().f_listeSectionsCoque;
    const t_listeSectionsCoque& induites = h.record().f_listeSectionsCoqueInduites;
    int placees = 0;
    for (int i = 0; i < induites.Count(); ++i) {
      const t_sectionCoque& s = induites.GetSection(i);
      if (std::fmod(s.f_posLongitudinale, 1.0f) == 0) continue;  // a control section
      int indice = -1;
      // The comparison is exact, not within a tolerance: reusing a chain's line must give the very
      // values that fitting it again for this single position gives.
      EXPECT_EQ(s, controle.GetNouvelleSectionAtPos(s.f_posLongitudinale, indice)) << s.f_posLongitudinale;
      ++placees;
    }
    // Guards against a loop that skips everything. The step is 19/50 = 0.38; of the 49 candidates,
    // the six within 0.076 of a whole position are dropped, so 43 are expected.
    EXPECT_GT(placees, 30);
  }
}

// The kept text of 400 smooth sections holds more than a hull does: refused
// at its line before a line is fitted, the scene left empty. At the bound
// the hull reads.
TEST_F(CoqueAdvTest, AHullOfMoreSectionsThanItHoldsIsRefusedAtItsLine) {
  t_elt3d_complexe scene;
  const t_resultatLecture r = textes_gardes_test::lireTexteGarde("hull_of_400_smooth_sections", scene);
  EXPECT_FALSE(r);
  EXPECT_EQ(r.position, 2);
  // The count in the message is the bound plus one, the smallest number of sections that is
  // refused.
  const std::string attendu = "hull sections " + std::to_string(kSectionsCoqueMax + 1) + " above " +
                              std::to_string(kSectionsCoqueMax);
  EXPECT_NE(r.description.find(attendu), std::string::npos) << r.description;
  EXPECT_EQ(scene.elements().Count(), 0);

  std::string sections = "sections=";
  // A group holds the point count, the position, then x, y, the smooth flag and the neutral flag
  // for each point. Here each section has one smooth point at the origin, which keeps the hull at
  // the bound cheap to read.
  for (int s = 0; s < kSectionsCoqueMax; ++s) sections += "(1," + std::to_string(s) + ",0,0,1,0)";
  t_elt3d_complexe lue;
  auto* c = mesures_test::relire<t_CoqueAdv>(lue, {"[CoqueAdv", sections, "]"});
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->record().f_listeSectionsCoque.Count(), kSectionsCoqueMax);
}

// ---------------------------------------------------------------------------
// Mesh

TEST_F(CoqueAdvTest, OneSectionGivesItsPolylineAndTheCap) {
  auto r = std::make_unique<t_pCoqueAdv>();
  r->f_listeSectionsCoque.ajouter(section(-1, {{0, 0}, {1, 0}, {1, -1}, {0, -2}, {-1, -1}, {-1, 0}, {0, 0}}));
  t_CoqueAdv c(std::move(r));
  // The section's own outline comes first, then the two chains that close the hull's end between
  // them.
  const auto mailles = polylignes(c);
  ASSERT_EQ(mailles.size(), 3u);
  EXPECT_EQ(mailles[0], (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(mailles[1], (std::vector<int>{5, 6, 6, 0, 0, 1}));
  // Both chains run from node 5 to node 1, one across the outline's ends and the other around the
  // bottom. The first has four distinct nodes and the second five, so repeated entries bring both
  // to six.
  EXPECT_EQ(mailles[2], (std::vector<int>{5, 4, 3, 3, 2, 1}));
  // Node (p, y, x).
  attendPoint(c.get_Noeuds().GET_element(3), {-1, -2, 0});
  EXPECT_GT(c.get_facettes().Count(), 0);
}

TEST_F(CoqueAdvTest, TheCapChainsRunBetweenTheSameEndsForEveryCount) {
  // Small and odd counts are where splitting the outline into two chains of equal length is most
  // likely to go wrong, so each count from 2 to 12 is tried. The index checks below also show that
  // the cap reuses the section's nodes and adds none.
  for (int n = 2; n <= 12; ++n) {
    auto r = std::make_unique<t_pCoqueAdv>();
    std::vector<t_vect2> pts;
    for (int i = 0; i < n; ++i) pts.push_back({std::cos(6.28f * i / n), std::sin(6.28f * i / n)});
    r->f_listeSectionsCoque.ajouter(section(0, pts));
    t_CoqueAdv c(std::move(r));
    const auto mailles = polylignes(c);
    ASSERT_EQ(mailles.size(), 3u) << n;
    const auto& A = mailles[1];
    const auto& B = mailles[2];
    ASSERT_EQ(A.size(), B.size()) << n;
    EXPECT_EQ(A.front(), B.front()) << n;
    EXPECT_EQ(A.back(), B.back()) << n;
    for (int i : A) EXPECT_TRUE(i >= 0 && i < n) << n;
    for (int i : B) EXPECT_TRUE(i >= 0 && i < n) << n;
  }
}

TEST_F(CoqueAdvTest, DegenerateHullsBuildWithoutACapOrAnyMesh) {
  // The mode is left at its default, which gives a single anchor placed at PtRail1.
  t_param_ancrage_induit a;
  a.nom = "BOW";
  a.PtRail1 = {1, 2, 3};
  // No section: an empty mesh with its anchors.
  auto vide = std::make_unique<t_pCoqueAdv>();
  vide->listeParamsAncragesInduits.mettre_param(0, a);
  t_CoqueAdv c0(std::move(vide));
  EXPECT_EQ(c0.get_Mailles().Count(), 3 * 1);  // the anchor marker outlines only
  ASSERT_EQ(c0.get_NomAncragesInduits().size(), 1u);
  attendPoint(c0.get_AncragesInduits().GET_element(0), {1, 2, 3});
  // A first section of one point: its polyline, no cap.
  auto un = std::make_unique<t_pCoqueAdv>();
  un->f_listeSectionsCoque.ajouter(section(0, {{1, 1}}));
  t_CoqueAdv c1(std::move(un));
  EXPECT_EQ(polylignes(c1).size(), 1u);
}

TEST_F(CoqueAdvTest, WithoutFacetsOnlyTheSectionLinesAndTheCapChains) {
  t_CoqueAdv c(coqueParDefaut(10));
  c.f_creerFacettes = false;
  // The flag is a plain field, so writing it does not tell the element that its mesh is stale;
  // this call does.
  c.invalider();
  // Twelve section lines and two cap chains. The node count below is 12 sections of 7 points, so
  // the cap needs no nodes of its own.
  EXPECT_EQ(c.get_Mailles().Count(), 12 + 2);
  EXPECT_EQ(c.get_facettes().Count(), 0);
  EXPECT_EQ(c.get_Noeuds().Count(), 12 * 7);
}

TEST_F(CoqueAdvTest, SkeletonModeDrawsTheControlSectionsOnly) {
  auto r = std::make_unique<t_pCoqueAdv>();
  r->f_listeSectionsCoque.ajouter(section(0, {{0, 0}, {1, 0}, {0.5f, -1}}, false));
  r->f_listeSectionsCoque.ajouter(section(4, {{0, 0}, {2, 0}}, false));
  t_CoqueAdv c(std::move(r));
  c.f_representeSkeleton = true;
  c.invalider();
  // Two control sections and two cap chains. This is the pair of sections whose third point cannot
  // be placed in between, but with no section induced nothing has to be placed, hence no "erreur".
  EXPECT_EQ(c.get_Mailles().Count(), 2 + 2);
  EXPECT_EQ(messages("erreur"), 0);
}

TEST_F(CoqueAdvTest, DistortionScalesTheHullButNotItsAnchors) {
  auto r = coqueParDefaut(0);
  r->distorsion = {2, 3, 4};
  t_param_ancrage_induit a;
  a.nom = "A";
  a.PtRail1 = {1, 1, 1};
  r->listeParamsAncragesInduits.mettre_param(0, a);
  t_CoqueAdv c(std::move(r));
  // Nodes are stored as (position, y, x) and the factors apply in that order. Point 1 of the first
  // section, (-8, 0, 0.6), becomes (-16, 0, 2.4).
  attendPoint(c.get_Noeuds().GET_element(1), {-16, 0, 2.4f});
  attendPoint(c.get_AncragesInduits().GET_element(0), {1, 1, 1});
}

// ---------------------------------------------------------------------------
// Anchors

TEST_F(CoqueAdvTest, AnchorsAlongARailAreNamedAfterTheHull) {
  struct Cas {
    std::int32_t nb;
    std::vector<std::string> noms;
    std::vector<float> x;
  };
  // The anchors are spread evenly with both rail ends included: from 0 to -2, three of them fall
  // at 0, -1 and -2. A single anchor goes to the rail's start, a case where a spacing of length /
  // (nb - 1) would divide by zero.
  for (const Cas& cas : {Cas{3, {"HULL0", "HULL1", "HULL2"}, {0, -1, -2}}, Cas{1, {"HULL0"}, {0}}, Cas{0, {}, {}}}) {
    auto r = coqueParDefaut(0);
    t_param_ancrage_induit a;
    a.modeAncrageInduit = 1;
    a.nb = cas.nb;
    a.PtRail2 = {-2, 0, 0};
    r->listeParamsAncragesInduits.mettre_param(0, a);
    t_CoqueAdv c(std::move(r));
    EXPECT_EQ(c.get_NomAncragesInduits(), cas.noms) << cas.nb;
    for (std::size_t i = 0; i < cas.x.size(); ++i) {
      attendPoint(c.get_AncragesInduits().GET_element(static_cast<int>(i)), {cas.x[i], 0, 0});
    }
  }
}

// ---------------------------------------------------------------------------
// Point editing

TEST(CoqueAdvEditTest, AddPointGoesIntoEverySection) {
  t_pCoqueAdv r;
  r.CreerCoqueParDefaut();
  t_listeSectionsCoque& l = r.f_listeSectionsCoque;
  // A true copy, needed because l is a reference to the list being edited; it serves both for the
  // expected midpoints and for the check that deleting the point undoes the addition.
  const t_listeSectionsCoque avant = l;
  // The point is placed by hand in section 1 only, between its points 1 and 2. The other sections
  // receive the midpoint of the same segment, so that point k still means the same hull line in
  // each section. The neutral flag is set only where the point was given by hand.
  const int k = l.AddPoint(1, {1.15f, -0.3f});
  EXPECT_EQ(k, 2);
  for (int s = 0; s < 3; ++s) ASSERT_EQ(l.GetSection(s).Count(), 8) << s;
  EXPECT_EQ(l.GetSection(1).f_listePoints[2], (t_vect2{1.15f, -0.3f}));
  EXPECT_TRUE(l.GetSection(1).f_listePointEstNeutre[2]);
  for (int s : {0, 2}) {
    const auto& a = avant.GetSection(s).f_listePoints;
    EXPECT_FLOAT_EQ(l.GetSection(s).f_listePoints[2].x, (a[1].x + a[2].x) / 2) << s;
    EXPECT_FLOAT_EQ(l.GetSection(s).f_listePoints[2].y, (a[1].y + a[2].y) / 2) << s;
    EXPECT_TRUE(l.GetSection(s).f_listePointEstLisse[2]);
    EXPECT_FALSE(l.GetSection(s).f_listePointEstNeutre[2]);
  }
  // A section of one point has no segment.
  t_listeSectionsCoque court;
  court.ajouter(section(0, {{1, 1}}));
  // Here 0 means that nothing was added, as the unchanged count confirms.
  EXPECT_EQ(court.AddPoint(0, {0, 0}), 0);
  EXPECT_EQ(court.GetSection(0).Count(), 1);
  l.DeletePoint(2);
  EXPECT_EQ(l, avant);
}

TEST(CoqueAdvEditTest, SymetriseMirrorsTheFirstHalf) {
  // With seven points, point i is mirrored onto point 6 - i: (3, 4) at index 2 gives (-3, 4) at
  // index 4. The middle point is its own mirror, so only its x is forced to 0. The flags follow
  // their points, which is why index 5 becomes sharp like index 1.
  t_sectionCoque s = section(0, {{0, 0}, {1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 12}});
  s.f_listePointEstLisse[1] = false;
  s.Symetrise();
  const std::vector<t_vect2> attendu{{0, 0}, {1, 2}, {3, 4}, {0, 6}, {-3, 4}, {-1, 2}, {-0.0f, 0}};
  EXPECT_EQ(s.f_listePoints, attendu);
  EXPECT_FALSE(s.f_listePointEstLisse[5]);
}

// ---------------------------------------------------------------------------
// Block

TEST_F(CoqueAdvTest, AWrittenHullReadsBackEqual) {
  auto r = coqueParDefaut(7);
  r->diago = 0.25f;
  r->f_listeSectionsCoque.GetSection(1).f_listePointEstNeutre[3] = true;
  t_param_ancrage_induit a;
  a.nom = "CHAINPLATE";
  a.modeAncrageInduit = 1;
  a.nb = 2;
  a.PtRail1 = {1, 2, 3};
  a.PtRail2 = {4, 5, 6};
  a.PtRailInter = {7, 8, 9};
  a.TravelerPosition = 0.5f;
  r->listeParamsAncragesInduits.mettre_param(0, a);
  // The three anchors differ on purpose: a named rail with all its fields set, a named single
  // point, and a rail with no name, whose empty name must survive the round trip.
  r->listeParamsAncragesInduits.mettre_param(1, t_param_ancrage_induit{"STEM", 0, 0, {1, 0, 0}, {}, {}, 0});
  r->listeParamsAncragesInduits.mettre_param(2, t_param_ancrage_induit{"", 1, 2, {1, 0, 0}, {2, 0, 0}, {}, 0});
  t_CoqueAdv c(std::move(r));
  const std::vector<std::string> l = lignes(c);
  EXPECT_EQ(l.front(), "[CoqueAdv");
  EXPECT_EQ(l[l.size() - 2], "description=(7)");

  t_elt3d_complexe scene;
  auto* relu = mesures_test::relire<t_CoqueAdv>(scene, l);
  ASSERT_NE(relu, nullptr);
  EXPECT_EQ(relu->record().f_listeSectionsCoque, c.record().f_listeSectionsCoque);
  EXPECT_EQ(relu->record().diago, 0.25f);
  EXPECT_EQ(relu->record().f_PrecisionNbSectionsInduites, 7);
  ASSERT_EQ(relu->record().listeParamsAncragesInduits.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(relu->record().listeParamsAncragesInduits.lire_param(i),
              c.record().listeParamsAncragesInduits.lire_param(i));
  }
  // Writing the hull that was read must give the same lines again, which also covers fields not
  // compared one by one above.
  EXPECT_EQ(lignes(*relu), l);
}

TEST_F(CoqueAdvTest, TheBlockReadsShortGroupsAndCountsUpToTheirBound) {
  t_elt3d_complexe scene;
  // The anchor groups have 9, 12 and 13 values: the intermediate rail point and the traveler
  // position may be left out and then read as zero. The slash carries the anchor list onto the
  // next line, and the second sections line adds to the first. The declared point counts of 1e9
  // and 1000 go far beyond the values present, so reading must follow the text and not the count.
  const std::vector<std::string> l{"[coqueadv",
                                   "nom=h",
                                   "ancragesinduits=(a,1,2,1,2,3,4,5,6)(b,0,0,1,1,1,2,2,2,4,4,4)/",
                                   "(c,0,1,0,0,0,0,0,0,0,0,0,2.5)",
                                   "sections=(1e9,2,1,1,1,0)(2.5,3,1,1,1,0,2,2,0,1,3,3,1,1)",
                                   "sections=(1000,4,1,1;1,0)",
                                   "description=(1000)",
                                   "]"};
  auto* c = mesures_test::relire<t_CoqueAdv>(scene, l);
  ASSERT_NE(c, nullptr);
  const t_pCoqueAdv& r = c->record();
  ASSERT_EQ(r.listeParamsAncragesInduits.Count(), 3);
  EXPECT_EQ(r.listeParamsAncragesInduits.lire_param(0).nom, "A");
  EXPECT_EQ(r.listeParamsAncragesInduits.lire_param(0).PtRailInter, (t_vect3{}));
  EXPECT_EQ(r.listeParamsAncragesInduits.lire_param(1).PtRailInter, (t_vect3{4, 4, 4}));
  EXPECT_EQ(r.listeParamsAncragesInduits.lire_param(1).TravelerPosition, 0.0f);
  EXPECT_EQ(r.listeParamsAncragesInduits.lire_param(2).TravelerPosition, 2.5f);
  ASSERT_EQ(r.f_listeSectionsCoque.Count(), 3);
  EXPECT_EQ(r.f_listeSectionsCoque.GetSection(0).Count(), 1);  // stops at the group's end
  EXPECT_EQ(r.f_listeSectionsCoque.GetSection(2).Count(), 1);  // and at a mark no number reads
  EXPECT_EQ(r.f_listeSectionsCoque.GetSection(1).Count(), 2);  // 2.5 rounds to 2
  EXPECT_TRUE(r.f_listeSectionsCoque.GetSection(1).f_listePointEstLisse[0]);
  EXPECT_FALSE(r.f_listeSectionsCoque.GetSection(1).f_listePointEstNeutre[0]);
  EXPECT_FALSE(r.f_listeSectionsCoque.GetSection(1).f_listePointEstLisse[1]);
  EXPECT_TRUE(r.f_listeSectionsCoque.GetSection(1).f_listePointEstNeutre[1]);
  EXPECT_EQ(r.f_PrecisionNbSectionsInduites, kPrecisionMax);
  // The three sections hold 1, 2 and 1 points, and the build still has to produce nodes from such
  // uneven neighbours.
  EXPECT_GT(c->get_Noeuds().Count(), 0);
  EXPECT_EQ(lignes(*c)[lignes(*c).size() - 2], "description=(1000)");
}

// ---------------------------------------------------------------------------
// Structural model

TEST_F(CoqueAdvTest, TheTrimmingPassAddsTheHullPointsAndOnePerAnchor) {
  auto r = coqueParDefaut(0);
  r->posi = {10, 0, 0};
  t_param_ancrage_induit a;
  a.modeAncrageInduit = 1;
  a.nb = 2;
  a.PtRail2 = {-2, 0, 0};
  r->listeParamsAncragesInduits.mettre_param(0, a);
  t_CoqueAdv c(std::move(r));
  t_suiviCST suivi;
  suivi.placement = matriceTranslation({0, 5, 0});

  t_CST_listeObject final;
  // The last argument selects the trimming pass; without it the hull contributes nothing.
  c.CompleterListeElementCSTFile(matriceTranslation({}), &suivi, &final, false);
  EXPECT_EQ(final.elements().Count(), 0);

  t_CST_listeObject objets;
  c.CompleterListeElementCSTFile(matriceTranslation({}), &suivi, &objets, true);
  // Two points for the hull, linked to each other, followed by one for each of the two anchors on
  // the rail. Each anchor's point refers back to both hull points.
  ASSERT_EQ(objets.elements().Count(), 4);
  auto* p0 = dynamic_cast<t_CST_PTS*>(objets.elements().lire_element(0));
  auto* p1 = dynamic_cast<t_CST_PTS*>(objets.elements().lire_element(1));
  ASSERT_TRUE(p0 && p1);
  EXPECT_EQ(p0->Nature, 0);
  EXPECT_EQ(p1->Nature, 1);
  EXPECT_EQ(p0->lienPAssoc, p1);
  attendPoint(p0->Pos, {});
  for (int k = 0; k < 2; ++k) {
    auto* d = dynamic_cast<t_CST_PTD*>(objets.elements().lire_element(2 + k));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->nom, "HULL - HULL" + std::to_string(k));
    EXPECT_EQ(d->lienP, p0);
    EXPECT_EQ(d->lienPr, p1);
    // The anchor's own x of 0 or -2 is moved by the hull's position (10, 0, 0) and by the
    // placement (0, 5, 0), giving (10, 5, 0) and (8, 5, 0).
    attendPoint(d->Pos, {10.0f - 2.0f * k, 5, 0});
  }
  t_CST_listeObject sansContexte;
  c.CompleterListeElementCSTFile(matriceTranslation({}), nullptr, &sansContexte, true);
  EXPECT_EQ(sansContexte.elements().Count(), 0);
  c.set_aDessiner(false);
  t_CST_listeObject cache;
  c.CompleterListeElementCSTFile(matriceTranslation({}), &suivi, &cache, true);
  EXPECT_EQ(cache.elements().Count(), 0);
}

TEST_F(CoqueAdvTest, ScaleMultipliesSectionsAnchorsAndPosition) {
  auto r = coqueParDefaut(0);
  r->posi = {1, 2, 3};
  t_param_ancrage_induit a;
  a.PtRail1 = {1, 1, 1};
  a.TravelerPosition = 1;
  r->listeParamsAncragesInduits.mettre_param(0, a);
  t_CoqueAdv c(std::move(r));
  // With no reference element the position is scaled along with the shape. Lengths such as diago
  // and the traveler position double too.
  c.Scale(2, nullptr);
  EXPECT_FLOAT_EQ(c.record().f_listeSectionsCoque.GetSection(1).f_posLongitudinale, -7.5f);
  EXPECT_FLOAT_EQ(c.record().f_listeSectionsCoque.GetSection(1).f_listePoints[1].x, 2.4f);
  EXPECT_FLOAT_EQ(c.record().diago, 0.02f);
  EXPECT_EQ(c.record().listeParamsAncragesInduits.lire_param(0).PtRail1, (t_vect3{2, 2, 2}));
  EXPECT_EQ(c.record().listeParamsAncragesInduits.lire_param(0).TravelerPosition, 2.0f);
  EXPECT_EQ(c.record().posi, (t_vect3{2, 4, 6}));
  // Passing the hull itself as the second argument leaves its position where it was.
  c.Scale(2, &c);
  EXPECT_EQ(c.record().posi, (t_vect3{2, 4, 6}));
}

}  // namespace unit_coqueadvtest_ns
