// The panel mesher on the plane and cylinder moulds: cross lines of every
// method against the panel's closed-form shape, pointed ends, corners in
// cells, panel ends, node numbers across panels, and a cylinder panel
// developed back to its unrolled rectangle.
#include "zones/mesh/kv_zonesMaillage.h"

#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "panels/panel/qb_laizes.h"
#include "platform/tests/TestSupport.h"
#include "zones/tests/VoileZonesEssai.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace kv_zonesMaillageTest {

using essai_coutures::t_moule;
using essai_voile_zones::coutureLe;
using essai_voile_zones::VoileZones;
using M = t_methode_maillage;

// A panel's inputs, copied out of the zone (or built by hand).
struct Panneau {
  t_polygone_2d contour2d, coins2d;
  t_polygone_3d contour3d, coins3d;
  t_liste_entiers positions, virtuelles;
  t_polygone_3d lattes;
};

Panneau panneauDe(t_arbre_zones& z, int p) {
  return {z.GetcontoursInternes(p), z.GetcoinsInternesAvecRecou(p), z.GetcontoursInternes3D(p),
          z.GetcoinsInternes3DAvecRecou(p), z.GetindicesPositionsCoutureSurContourInterne(p),
          z.GetindicesPositionCoutureVirtuelleSurContourInterne(p), {}};
}

// A panel drawn in the zone's plane: the 3D points are the plane's.
Panneau panneauPlan(t_arbre_zones& z, const std::vector<t_vect2>& p_contour, const std::vector<t_vect2>& p_coins,
                    std::vector<int> p_positions = {}) {
  Panneau p;
  t_contour_zone& c = z.Getcontour();
  for (const t_vect2& v : p_contour) {
    p.contour2d.Ajouter(v);
    p.contour3d.ajouter(c.Coord3D_PointProjete(v));
  }
  p.contour2d.Ajouter(p_contour.front());
  p.contour3d.ajouter(c.Coord3D_PointProjete(p_contour.front()));
  for (const t_vect2& v : p_coins) {
    p.coins2d.Ajouter(v);
    p.coins3d.ajouter(c.Coord3D_PointProjete(v));
  }
  p.coins2d.Ajouter(p_coins.front());
  p.coins3d.ajouter(c.Coord3D_PointProjete(p_coins.front()));
  for (const int i : p_positions) p.positions.ajouter(i);
  return p;
}

struct Compteurs {
  std::int32_t extremites = 0, coutures = 0;
};

bool mailler(t_arbre_zones& z, t_3dAdevelopper& m, Panneau& p, Compteurs& c) {
  return MaillerPanneau(z, m, c.extremites, c.coutures, p.contour2d, p.coins2d, p.contour3d, p.coins3d, p.positions,
                        p.virtuelles, p.lattes);
}

// The first step alone, on working copies of the corners.
bool maillerCoutures(t_arbre_zones& z, t_3dAdevelopper& m, Panneau& p, Compteurs& c) {
  return MaillerPanneau_Coutures(z, m, c.coutures, p.contour2d, p.coins2d, p.contour3d, p.coins3d, p.positions,
                                 p.virtuelles, p.lattes);
}

// The nodes of a seam mesh line on the zone's plane.
std::vector<t_vect2> ligne2d(t_arbre_zones& z, const t_3dAdevelopper& m, int p_ligne) {
  std::vector<t_vect2> r;
  for (const t_infoPoint& ref : m.Mailles_coutures().ligne(p_ligne)) {
    r.push_back(z.Getcontour().Projeter_Point3d_Sur_PlanRef(m.noeud(ref.num, kNoeudCouture)));
  }
  return r;
}

void expectNoeudsSurContour(const t_3dAdevelopper& m, const t_polygone_3d& p_contour3d) {
  for (int i = 0; i < m.Noeuds_coutures().Count(); ++i) {
    EXPECT_LT(p_contour3d.calculerDistanceMinPtPoly(m.Noeuds_coutures()[i]), 1e-5f) << "node " << i;
  }
}

// Segments a b and c d cross at a point inside both (a shared or repeated
// end is no crossing).
bool seCroisent(const t_vect2& a, const t_vect2& b, const t_vect2& c, const t_vect2& d) {
  const float eps = 1e-6f;
  const float d1 = distanceSigneePointDroite2d(c, a, b), d2 = distanceSigneePointDroite2d(d, a, b);
  const float d3 = distanceSigneePointDroite2d(a, c, d), d4 = distanceSigneePointDroite2d(b, c, d);
  return ((d1 > eps && d2 < -eps) || (d1 < -eps && d2 > eps)) && ((d3 > eps && d4 < -eps) || (d3 < -eps && d4 > eps));
}

void expectTraversesSansCroisement(const std::vector<t_vect2>& a, const std::vector<t_vect2>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t j = i + 1; j < a.size(); ++j) {
      EXPECT_FALSE(seCroisent(a[i], b[i], a[j], b[j])) << i << " crosses " << j;
    }
  }
}

struct Etendue {
  float x0, x1, y0, y1;
};
Etendue etendue(const t_polygone_2d& p) {
  Etendue e{};
  p.GetRange(e.x0, e.x1, e.y0, e.y1);
  return e;
}

class Mailleur : public ::testing::Test {
 protected:
  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
};

// ---------------------------------------------------------------------------

TEST(NbDivisionsMaillage, RoundsHalvesToEvenAndKeepsAnEvenCountOfAtLeastTen) {
  struct Cas {
    float facteur;
    int n;
  };
  for (const Cas c : {Cas{1.0f, 40}, Cas{0.0f, 10}, Cas{0.3f, 12}, Cas{0.28f, 12}, Cas{-1.0f, 40},
                      Cas{0.2625f, 10}, Cas{0.3125f, 12}, Cas{100.0f, 4000}}) {
    SCOPED_TRACE(c.facteur);
    EXPECT_EQ(NbDivisionsMaillage(c.facteur), c.n);
  }
  // A stored factor cannot ask for an unbounded mesh.
  for (const float f : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -101.0f,
                        1e30f}) {
    SCOPED_TRACE(f);
    EXPECT_FALSE(NbDivisionsMaillage(f).has_value());
    EXPECT_FALSE(facteurPrecisionMaillageValide(f));
  }
}

TEST_F(Mailleur, OrthogonalLinesStepAlongAStraightSeamAndBeyondItsEnds) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  z.SetMethodeMailleur(M::MAILLAGE_ORTHOGONAL);
  // The mesher seam shortened to the middle of the panel: x from -a to a.
  const float a = 0.61f;
  z.couture_mailleur()->courbe().etirer({-a, 0, 0}, {a, 0, 0});
  Panneau p = panneauDe(z, 0);
  const Etendue e = etendue(p.contour2d);
  t_3dAdevelopper m;
  Compteurs c;
  ASSERT_TRUE(maillerCoutures(z, m, p, c));
  const std::vector<t_vect2> A = ligne2d(z, m, 0), B = ligne2d(z, m, 1);
  // N + 1 lines on the seam, then steps of the same length until one
  // misses: (1.5 - a) / step whole steps each side.
  const int N = 40;
  const float pas = 2 * a / N;
  const int ext = static_cast<int>((e.x1 - a) / pas);
  ASSERT_EQ(A.size(), static_cast<std::size_t>(N + 1 + 2 * ext));
  for (std::size_t i = 0; i < A.size(); ++i) {
    SCOPED_TRACE(i);
    const float x = -a - static_cast<float>(ext) * pas + static_cast<float>(i) * pas;
    EXPECT_NEAR(A[i].x, x, 1e-4f);
    EXPECT_NEAR(B[i].x, x, 1e-4f);
    EXPECT_NEAR(A[i].y, e.y0, 1e-5f);
    EXPECT_NEAR(B[i].y, e.y1, 1e-5f);
  }
  EXPECT_EQ(c.coutures, m.Noeuds_coutures().Count());
  EXPECT_EQ(m.info_zones().Count(), 1);
  EXPECT_EQ(m.info_zones()[0], 2);

  // The whole panel: its ends close on the corners and a shared node.
  t_3dAdevelopper m2;
  Compteurs c2;
  Panneau p2 = panneauDe(z, 0);
  ASSERT_TRUE(mailler(z, m2, p2, c2));
  const std::vector<t_vect2> A2 = ligne2d(z, m2, 0), B2 = ligne2d(z, m2, 1);
  ASSERT_EQ(A2.size(), A.size() + 4);
  essai_coutures::expectVect2(A2.front(), B2.front());
  essai_coutures::expectVect2(A2.back(), B2.back());
  essai_coutures::expectVect2(A2.front(), {e.x0, (e.y0 + e.y1) / 2});
  essai_coutures::expectVect2(A2[1], {e.x0, e.y0});
  essai_coutures::expectVect2(B2[1], {e.x0, e.y1});
  EXPECT_EQ(m2.mailles_extremites().Count(), 2);
  EXPECT_EQ(m2.noeuds_extremites().Count(), 0);
  expectNoeudsSurContour(m2, p2.contour3d);
  expectTraversesSansCroisement(A2, B2);
}

TEST_F(Mailleur, OrthogonalExtensionsOfACurlingSeamEndWithinTheOutlinesExtent) {
  // A short, deep seam inside the panel: the extensions step on turning by
  // the seam's end turn, far beyond the seam, and still end.
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  z.SetMethodeMailleur(M::MAILLAGE_ORTHOGONAL);
  t_courbe& courbe = z.couture_mailleur()->courbe();
  courbe.etirer({-0.2f, 0, 0}, {0.2f, 0, 0});
  courbe.Depl_PointControle_adim(1, {0.5f, 0.4f});
  Panneau p = panneauDe(z, 0);
  t_3dAdevelopper m;
  Compteurs c;
  ASSERT_TRUE(maillerCoutures(z, m, p, c));
  const std::size_t n = ligne2d(z, m, 0).size();
  // Bounded by the outline's extent over the step, each way.
  const t_vect3 a = courbe.Point_a(0), b = courbe.Point_a(0.025f);
  const float pas = distance2d({a.x, a.y}, {b.x, b.y});
  EXPECT_GT(n, 100u);
  EXPECT_LT(static_cast<float>(n), 41.0f + 2.0f * (2.0f * std::hypot(3.0f, 2.0f) / pas + 2.0f) + 10.0f);
}

TEST_F(Mailleur, ParallelLinesFollowASeamMovedOntoThePanel) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  z.ajouter_couture(coutureLe(z, {0, 0.4f}, {1, 0}, 0.0f));
  z.SetMethodeMailleur(M::MAILLAGE_PARALLELE);
  // A slanted seam in the lower panel, wholly outside the upper one.
  z.couture_mailleur()->courbe().etirer({-0.5f, -0.1f, 0}, {0.5f, 0.1f, 0});
  int haut = -1;
  for (int i = 0; i < z.NbPanneaux(); ++i) {
    if (etendue(z.GetcontoursInternes(i)).y0 > 0.3f) haut = i;
  }
  ASSERT_GE(haut, 0);
  Panneau p = panneauDe(z, haut);
  t_3dAdevelopper m;
  Compteurs c;
  ASSERT_TRUE(maillerCoutures(z, m, p, c));
  const std::vector<t_vect2> A = ligne2d(z, m, 0), B = ligne2d(z, m, 1);
  // The panel's slanted-off corners fall into cells and join repeated
  // nodes; the cross lines proper are N, parallel to the seam and evenly
  // spread across the panel.
  const t_vect2 pente = unitaire(t_vect2{1.0f, 0.2f});
  std::vector<float> ecarts;
  for (std::size_t i = 0; i < A.size(); ++i) {
    const t_vect2 d = unitaire(difference2d(A[i], B[i]));
    if (std::fabs(produitVectoriel2d(d, pente)) < 1e-4f) ecarts.push_back(distanceSigneePointDroite2d(A[i], {0, 0}, pente));
  }
  ASSERT_EQ(ecarts.size(), 40u);
  EXPECT_EQ(A.size(), B.size());
  const float pas = ecarts[1] - ecarts[0];
  for (std::size_t i = 0; i < ecarts.size(); ++i) {
    EXPECT_NEAR(ecarts[i] - ecarts[0], static_cast<float>(i) * pas, 1e-4f) << i;
  }
  expectTraversesSansCroisement(A, B);
  expectNoeudsSurContour(m, p.contour3d);
}

TEST_F(Mailleur, AutomaticLinesRunAcrossTheCornersWhenTheSeamsAreDegenerate) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  z.SetMethodeMailleur(M::MAILLAGE_AUTO);
  Panneau p = panneauDe(z, 0);
  for (const int i : {2, 2, 7, 7}) p.positions.ajouter(i);
  const Etendue e = etendue(p.contour2d);
  t_3dAdevelopper m;
  Compteurs c;
  ASSERT_TRUE(maillerCoutures(z, m, p, c));
  const std::vector<t_vect2> A = ligne2d(z, m, 0), B = ligne2d(z, m, 1);
  ASSERT_EQ(A.size(), 40u);
  for (std::size_t i = 0; i < A.size(); ++i) {
    SCOPED_TRACE(i);
    const float x = e.x0 + (e.x1 - e.x0) * static_cast<float>(i + 1) / 41.0f;
    EXPECT_NEAR(A[i].x, x, 1e-5f);
    EXPECT_NEAR(B[i].x, x, 1e-5f);
  }
}

TEST_F(Mailleur, SeamToSeamLaysItsNodesOnTheBoundingSeams) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  z.reglages().f_facteur_precision_maillage = 0.0f;  // N = 10
  for (const auto& [methode, n] : {std::pair{M::MAILLAGE_COUTURE, 8}, std::pair{M::MAILLAGE_COUTURE_PLUS, 10}}) {
    SCOPED_TRACE(static_cast<int>(methode));
    z.SetMethodeMailleur(methode);
    Panneau p = panneauDe(z, 0);
    ASSERT_EQ(p.virtuelles.Count(), 4);
    t_3dAdevelopper m;
    Compteurs c;
    ASSERT_TRUE(maillerCoutures(z, m, p, c));
    const std::vector<t_vect2> A = ligne2d(z, m, 0), B = ligne2d(z, m, 1);
    EXPECT_EQ(A.size(), static_cast<std::size_t>(n));
    expectNoeudsSurContour(m, p.contour3d);
    expectTraversesSansCroisement(A, B);
  }
  // With the ends, each end strip is recorded and developed: the outline's
  // straight side, 2 long.
  t_3dAdevelopper m;
  Compteurs c;
  Panneau p = panneauDe(z, 0);
  ASSERT_TRUE(mailler(z, m, p, c));
  ASSERT_EQ(m.info_SeamToSeamPlus().Count(), 2);
  for (int k = 0; k < 2; ++k) {
    const t_info_seamToSeamPlus& r = m.info_SeamToSeamPlus().GetInfo(k);
    ASSERT_GE(r.PolyAPlat.Count(), 2);
    EXPECT_NEAR(r.PolyAPlat.longueur_dev(), essai_coutures::kPlanHauteur, 1e-4f);
    EXPECT_EQ(r.TypeNoeudMaille0Ext, kNoeudCouture);
  }
}

TEST_F(Mailleur, ARoundedTipGetsThreeLinesAndIsACornerForTheEndsOnly) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  z.SetMethodeMailleur(M::MAILLAGE_AUTO);
  // x from -1 to 0.5 under a half disc of radius 0.5 reaching x = 1 at
  // outline index 9; corners only on the left.
  std::vector<t_vect2> contour{{-1, -0.5f}};
  for (int i = 0; i <= 16; ++i) {
    const float t = -kPi / 2 + kPi * static_cast<float>(i) / 16.0f;
    contour.push_back({0.5f + 0.5f * std::cos(t), 0.5f * std::sin(t)});
  }
  contour.push_back({-1, 0.5f});
  const std::vector<t_vect2> coins{{-1, -0.5f}, {-1, 0.5f}};
  Panneau p = panneauPlan(z, contour, coins, {0, 1, 17, 18});
  const Panneau avant = p;
  t_3dAdevelopper m;
  Compteurs c;
  ASSERT_TRUE(maillerCoutures(z, m, p, c));
  const std::vector<t_vect2> A = ligne2d(z, m, 0);
  ASSERT_EQ(A.size(), 43u);
  const float xn = -1 + 80.0f / 41.0f;
  for (int j = 0; j < 3; ++j) {
    const float f = std::array{0.5f, 0.75f, 0.875f}[static_cast<std::size_t>(j)];
    EXPECT_NEAR(A[static_cast<std::size_t>(40 + j)].x, xn + (1 - xn) * f, 1e-5f);
  }
  ASSERT_EQ(p.coins2d.Count(), avant.coins2d.Count() + 1);
  essai_coutures::expectVect2(p.coins2d[p.coins2d.Count() - 1], {1, 0});

  // The ends: the tip is the finish's one end point, an extremity node;
  // the start closes on the left corners and a shared node.
  ASSERT_TRUE(MaillerPanneau_Extremites(z, m, c.extremites, c.coutures, p.coins2d, p.coins3d, p.lattes, p.contour3d, 0,
                                        0));
  EXPECT_TRUE(p.coins2d.IsSimilar(avant.coins2d, 1e-9f));
  EXPECT_TRUE(p.coins3d.IsSimilar(avant.coins3d, 1e-9f));
  ASSERT_EQ(m.noeuds_extremites().Count(), 1);
  essai_coutures::expectVect2(z.Getcontour().Projeter_Point3d_Sur_PlanRef(m.noeuds_extremites()[0]), {1, 0});
  ASSERT_EQ(m.mailles_extremites().Count(), 2);
  EXPECT_EQ(m.mailles_extremites().ligne(0).Count(), 0);
  EXPECT_EQ(m.mailles_extremites().ligne(1).Count(), 1);
  essai_coutures::expectVect2(ligne2d(z, m, 0).front(), {-1, 0});
  EXPECT_EQ(c.extremites, 1);
  EXPECT_EQ(c.coutures, m.Noeuds_coutures().Count());
}

TEST_F(Mailleur, TheCallersCornersStayAsTheyWereAndARefusedStepAddsNothing) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  z.SetMethodeMailleur(M::MAILLAGE_ORTHOGONAL);
  Panneau p = panneauDe(z, 0);
  const Panneau avant = p;
  t_3dAdevelopper m;
  Compteurs c;
  ASSERT_TRUE(mailler(z, m, p, c));
  EXPECT_TRUE(p.coins2d.IsSimilar(avant.coins2d, 1e-9f));
  // No mesher seam (the rebuild could not make one), or a factor the zone
  // refuses: false, nothing added, the corners as they were.
  const auto refuse = [&](const char* cas) {
    SCOPED_TRACE(cas);
    t_3dAdevelopper vide;
    Compteurs c0;
    EXPECT_FALSE(mailler(z, vide, p, c0));
    EXPECT_EQ(vide.Noeuds_coutures().Count(), 0);
    EXPECT_EQ(vide.Mailles_coutures().Count(), 0);
    EXPECT_EQ(vide.info_zones().Count(), 0);
    EXPECT_EQ(c0.coutures, 0);
    EXPECT_TRUE(p.coins2d.IsSimilar(avant.coins2d, 1e-9f));
    EXPECT_TRUE(p.coins3d.IsSimilar(avant.coins3d, 1e-9f));
  };
  z.reglages().f_facteur_precision_maillage = std::numeric_limits<float>::quiet_NaN();
  refuse("NaN factor");
  z.reglages().f_facteur_precision_maillage = 1e9f;
  refuse("huge factor");
  z.reglages().f_facteur_precision_maillage = 1.0f;
  z.Setcouture_mailleur(nullptr);
  for (const M methode : {M::MAILLAGE_ORTHOGONAL, M::MAILLAGE_PARALLELE}) {
    z.SetMethodeMailleur(methode);
    refuse("no mesher seam");
  }
}

TEST_F(Mailleur, ACornerStrictlyInsideACellBecomesANodeOneOnItsSideStaysOut) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  z.SetMethodeMailleur(M::MAILLAGE_AUTO);
  z.reglages().f_facteur_precision_maillage = 0.0f;  // lines at x = -1.5 + 3k / 11
  for (const float h : {0.1f, 0.0f}) {
    SCOPED_TRACE(h);
    // The lower side bends at (0, -1 - h), between lines 4 and 5.
    const std::vector<t_vect2> pts{{-1.5f, -1}, {0, -1 - h}, {1.5f, -1}, {1.5f, 1}, {-1.5f, 1}};
    Panneau p = panneauPlan(z, pts, pts, {0, 2, 3, 4});
    // A batten end on the bent side, before the bend.
    const t_vect2 latte{-0.06f, -1 - h * (1.44f / 1.5f)};
    p.lattes.ajouter(z.Getcontour().Coord3D_PointProjete(latte));
    t_3dAdevelopper m;
    Compteurs c;
    ASSERT_TRUE(maillerCoutures(z, m, p, c));
    const std::vector<t_vect2> A = ligne2d(z, m, 0), B = ligne2d(z, m, 1);
    if (h > 0) {
      // Both in the cell, in path order, each joined to a repeat of the
      // other side's next node; the batten end leaves its list.
      ASSERT_EQ(A.size(), 12u);
      essai_coutures::expectVect2(A[5], latte);
      essai_coutures::expectVect2(A[6], {0, -1 - h});
      essai_coutures::expectVect2(B[5], B[7]);
      essai_coutures::expectVect2(B[6], B[7]);
      EXPECT_EQ(p.lattes.Count(), 0);
    } else {
      EXPECT_EQ(A.size(), 10u);
      EXPECT_EQ(p.lattes.Count(), 1);
    }
    EXPECT_EQ(A.size(), B.size());
  }
}

TEST_F(Mailleur, CornersInCellsOnBothSidesEachFindTheirCellAfterTheNodesAddedBefore) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  z.SetMethodeMailleur(M::MAILLAGE_AUTO);
  z.reglages().f_facteur_precision_maillage = 0.0f;  // lines at x = -1.5 + 3k / 11
  // Two bends below (cells 3 and 7), one above (cell 5): each node added
  // moves the cells after it along both lines.
  const float h = 0.1f;
  const std::vector<t_vect2> pts{{-1.5f, -1},    {-0.55f, -1 - h}, {0.55f, -1 - h}, {1.5f, -1},
                                 {1.5f, 1},      {0, 1 + h},       {-1.5f, 1}};
  Panneau p = panneauPlan(z, pts, pts, {0, 3, 4, 6});
  t_3dAdevelopper m;
  Compteurs c;
  ASSERT_TRUE(maillerCoutures(z, m, p, c));
  const std::vector<t_vect2> A = ligne2d(z, m, 0), B = ligne2d(z, m, 1);
  ASSERT_EQ(A.size(), 13u);
  ASSERT_EQ(B.size(), 13u);
  essai_coutures::expectVect2(A[3], pts[1]);
  essai_coutures::expectVect2(A[9], pts[2]);
  essai_coutures::expectVect2(B[6], pts[5]);
  expectTraversesSansCroisement(A, B);
}

TEST_F(Mailleur, TwoPanelsInOneMeshContinueTheNodeNumbers) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  z.ajouter_couture(coutureLe(z, {0.2f, 0}, {0, 1}, 0.0f));
  ASSERT_EQ(z.NbPanneaux(), 2);
  for (const M methode : {M::MAILLAGE_COUTURE_PLUS, M::MAILLAGE_ORTHOGONAL}) {
    SCOPED_TRACE(static_cast<int>(methode));
    z.SetMethodeMailleur(methode);
    t_3dAdevelopper m;
    Compteurs c;
    std::vector<int> debuts;
    for (int k = 0; k < 2; ++k) {
      debuts.push_back(c.coutures);
      Panneau p = panneauDe(z, k);
      ASSERT_TRUE(mailler(z, m, p, c));
    }
    EXPECT_EQ(c.coutures, m.Noeuds_coutures().Count());
    EXPECT_EQ(c.extremites, m.noeuds_extremites().Count());
    ASSERT_EQ(m.Mailles_coutures().Count(), 4);
    EXPECT_EQ(m.info_zones().Count(), 2);
    for (int l = 0; l < 4; ++l) {
      const int debut = debuts[static_cast<std::size_t>(l / 2)];
      const int fin = l < 2 ? debuts[1] : c.coutures;
      for (const t_infoPoint& ref : m.Mailles_coutures().ligne(l)) {
        EXPECT_GE(ref.num, debut);
        EXPECT_LT(ref.num, fin);
      }
    }
  }
}

TEST_F(Mailleur, ACylinderPanelDevelopsToItsUnrolledRectangleByEveryMethod) {
  VoileZones voile(t_moule::cylindre);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  const float H = static_cast<float>(essai_coutures::kCylH);
  // The outline's arcs are chords: the unrolled width is their length.
  const float L = static_cast<float>(voile.k * 2 * essai_coutures::kCylR *
                                     std::sin(essai_coutures::kCylTheta / (2 * voile.k)));
  const float tolerance = static_cast<float>(essai_coutures::kCylR *
                                             (1 - std::cos(essai_coutures::kCylTheta / (2 * voile.k))));
  for (const M methode :
       {M::MAILLAGE_ORTHOGONAL, M::MAILLAGE_PARALLELE, M::MAILLAGE_AUTO, M::MAILLAGE_COUTURE, M::MAILLAGE_COUTURE_PLUS}) {
    SCOPED_TRACE(static_cast<int>(methode));
    z.SetMethodeMailleur(methode);
    // The lines must run along the cylinder's straight lines.
    if (methode == M::MAILLAGE_PARALLELE) z.creerCoutureMailleurDroite(kPi / 2);
    else z.creerCoutureMailleurDroite(0.0f);
    auto m = std::make_unique<t_3dAdevelopper>();
    Compteurs c;
    Panneau p = panneauDe(z, 0);
    ASSERT_TRUE(mailler(z, *m, p, c));
    t_mizaplat job(std::move(m));
    job.Developpe(kSeuilAngleExtremitesCoutures);
    ASSERT_EQ(job.GetNb_laizes(), 1);
    const t_ImageBase& flat = *job.GetLaize(0);
    EXPECT_NEAR(flat.CalcSurface(), L * H, 2 * (L + H) * tolerance);
    float diagonale = 0;
    for (int i = 0; i < flat.Count(); ++i) {
      for (int j = i + 1; j < flat.Count(); ++j) diagonale = std::max(diagonale, distance2d(flat.get_XY(i), flat.get_XY(j)));
    }
    EXPECT_NEAR(diagonale, std::hypot(L, H), 2 * tolerance);
  }
}

// A sail that ends in a point: the mould's head edge (s = 1) is one point
// above the tack. Unrolled, a right triangle of base b and height h, its
// luff straight up from the tack; on a cylinder the same triangle wrapped.
essai::Fonction trianglePointu(t_moule p_moule, double b, double h) {
  if (p_moule == t_moule::cylindre) {
    const double R = essai_coutures::kCylR, theta = b / R;
    return [=](double s, double t) {
      const double a = ((1 - s) * t - 0.5) * theta;
      return essai::D3{R * std::sin(a), s * h, R * std::cos(a)};
    };
  }
  return [=](double s, double t) { return essai::D3{(1 - s) * t * b, s * h, 0}; };
}

// The panel whose outline holds the point.
int panneauDuPoint(t_arbre_zones& z, const t_vect3& p_point) {
  for (int i = 0; i < z.NbPanneaux(); ++i) {
    if (z.GetcontoursInternes3D(i).calculerDistanceMinPtPoly(p_point) < 1e-5f) return i;
  }
  ADD_FAILURE() << "no panel holds the point";
  return 0;
}

double aireTriangle(const t_vect3& a, const t_vect3& b, const t_vect3& c) {
  return 0.5 * normeVect3(produitVectoriel3d(difference3d(a, b), difference3d(a, c)));
}

// The 3D area of a one-panel mesh: the strip between its two lines and the
// fans that close its ends on the extremity nodes.
double aireMaillage(const t_3dAdevelopper& m) {
  const t_liste_Infopoint& a = m.Mailles_coutures().ligne(0);
  const t_liste_Infopoint& b = m.Mailles_coutures().ligne(1);
  const auto A = [&](int j) { return m.noeud(a[j].num, kNoeudCouture); };
  const auto B = [&](int j) { return m.noeud(b[j].num, kNoeudCouture); };
  double aire = 0;
  for (int j = 1; j < a.Count(); ++j) aire += aireTriangle(B(j - 1), A(j - 1), A(j)) + aireTriangle(B(j - 1), A(j), B(j));
  const int n = a.Count();
  for (int e = 0; e < std::min(2, m.mailles_extremites().Count()); ++e) {
    const t_liste_Infopoint& x = m.mailles_extremites().ligne(e);
    std::vector<t_vect3> fan{e == 0 ? B(0) : A(n - 1)};
    for (const t_infoPoint& r : x) fan.push_back(m.noeud(r.num, kNoeudExtremite));
    fan.push_back(e == 0 ? A(0) : B(n - 1));
    for (std::size_t k = 2; k < fan.size(); ++k) aire += aireTriangle(fan[0], fan[k - 1], fan[k]);
  }
  return aire;
}

// The flat outline's perimeter and its largest span.
struct Mesures {
  double perimetre = 0, diametre = 0;
};
Mesures mesures(const t_ImageBase& p_flat) {
  Mesures m;
  const int n = p_flat.Count();
  for (int i = 0; i < n; ++i) {
    m.perimetre += distance2d(p_flat.get_XY(i), p_flat.get_XY((i + 1) % n));
    for (int j = i + 1; j < n; ++j) {
      m.diametre = std::max(m.diametre, static_cast<double>(distance2d(p_flat.get_XY(i), p_flat.get_XY(j))));
    }
  }
  return m;
}

// The whole sail, and its head panel above a seam halfway up: the side
// along the head has no length. Every method meshes it and its strip
// develops to its own 3D area. On a plane it is the triangle; on a
// cylinder, the methods whose cross lines run across the panel give the
// unrolled triangle within the outline's chords, while the seam-to-seam
// methods join the point to the far seam, and close the ends between
// corners, by straight chords that cut inside the curved mould.
TEST_F(Mailleur, APanelEndingInAPointDevelopsToItsTriangle) {
  constexpr double b = 3, h = 2;
  for (const t_moule moule : {t_moule::plan, t_moule::cylindre}) {
    VoileZones voile(trianglePointu(moule, b, h));
    t_arbre_zones& z = voile.racine(kPlanPanneaux);
    // How far the outline's chords fall inside its arcs.
    const double fleche = moule == t_moule::cylindre
                              ? essai_coutures::kCylR * (1 - std::cos(b / essai_coutures::kCylR / (2 * voile.k)))
                              : 0.0;
    for (const bool couture : {false, true}) {
      if (couture) {
        const t_vect2 g = z.Getcontour().Projeter_Point3d_Sur_PlanRef(essai::f3(voile.F(0.5, 0)));
        const t_vect2 c = z.Getcontour().Projeter_Point3d_Sur_PlanRef(essai::f3(voile.F(0.5, 1)));
        z.ajouter_couture(coutureLe(z, g, difference2d(g, c), 0.0f, moule == t_moule::cylindre));
        ASSERT_EQ(z.NbPanneaux(), 2);
      }
      // The whole sail, or the half-size triangle above the seam.
      const double k = couture ? 0.5 : 1.0;
      const double aire = 0.5 * b * h * k * k, cote = std::hypot(b, h) * k, perimetre = (b + h) * k + cote;
      for (const M methode : {M::MAILLAGE_COUTURE, M::MAILLAGE_COUTURE_PLUS, M::MAILLAGE_AUTO, M::MAILLAGE_ORTHOGONAL,
                              M::MAILLAGE_PARALLELE}) {
        SCOPED_TRACE(std::string(essai_coutures::nomMoule(moule)) + (couture ? ", head panel" : ", whole sail") +
                     ", method " + std::to_string(static_cast<int>(methode)));
        z.SetMethodeMailleur(methode);
        // Lines up the sail, along the cylinder's straight lines.
        z.creerCoutureMailleurDroite(methode == M::MAILLAGE_PARALLELE ? kPi / 2 : 0.0f);
        Panneau p = panneauDe(z, panneauDuPoint(z, essai::f3(voile.F(1, 0))));
        auto m = std::make_unique<t_3dAdevelopper>();
        Compteurs c;
        ASSERT_TRUE(mailler(z, *m, p, c));
        ASSERT_EQ(m->Mailles_coutures().ligne(0).Count(), m->Mailles_coutures().ligne(1).Count());
        ASSERT_GE(m->Mailles_coutures().ligne(0).Count(), 2);
        const double aire3d = aireMaillage(*m);
        t_mizaplat job(std::move(m));
        job.Developpe(kSeuilAngleExtremitesCoutures);
        ASSERT_EQ(job.GetNb_laizes(), 1);
        const t_ImageBase& flat = *job.GetLaize(0);
        // The seam-to-seam-plus ends are refitted to their own strips.
        if (methode != M::MAILLAGE_COUTURE_PLUS) {
          EXPECT_NEAR(std::fabs(flat.CalcSurface()), aire3d, 1e-3 * aire3d);
        }
        const bool coutureACouture = methode == M::MAILLAGE_COUTURE || methode == M::MAILLAGE_COUTURE_PLUS;
        if (moule == t_moule::cylindre && coutureACouture) continue;
        const Mesures d = mesures(flat);
        EXPECT_NEAR(aire3d, aire, (1e-3 + 2 * perimetre * fleche / aire) * aire);
        EXPECT_NEAR(d.perimetre, perimetre, (1e-3 + fleche) * perimetre);
        EXPECT_NEAR(d.diametre, cote, (1e-3 + fleche) * cote);
      }
    }
  }
}

}  // namespace kv_zonesMaillageTest
