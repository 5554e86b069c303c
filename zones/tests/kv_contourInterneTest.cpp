// Panel outlines between seams and their overlaps, on the plane mould, and
// the panel or zone under a point.
#include "zones/tests/VoileZonesEssai.h"

#include <algorithm>
#include <cmath>

namespace {

using essai_voile_zones::coutureLe;
using essai_voile_zones::VoileZones;
using essai_coutures::t_moule;

// A seam laid on the mould (not kept in the plane), so that the mould
// gives its overlap line.
std::unique_ptr<t_couture> surMoule(std::unique_ptr<t_couture> c) {
  c->SetAncragePossibleSurContourEtendu(false);
  return c;
}

float aire(const t_polygone_2d& p) { return p.surface(); }

// The lowest and highest plane y of an outline.
std::pair<float, float> etendueY(const t_polygone_2d& p) {
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < p.Count(); ++i) {
    lo = std::min(lo, p[i].y);
    hi = std::max(hi, p[i].y);
  }
  return {lo, hi};
}

TEST(ContoursInternes, ZoneWithoutSeamsIsOnePanelWithTwoVirtualSeams) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  const t_polygone_2d& contour = z.GetcontoursInternes(0);
  EXPECT_NEAR(aire(contour), aire(z.Getcontour().Getpolygone_projete()), 1e-4f);
  const t_liste_entiers& v = z.GetindicesPositionCoutureVirtuelleSurContourInterne(0);
  ASSERT_EQ(v.Count(), 4);
  const int k = voile.k;
  EXPECT_EQ(v[0], k);
  EXPECT_EQ(v[1], 2 * k);
  EXPECT_EQ(v[2], 3 * k);
  EXPECT_EQ(v[3], 4 * k);
  EXPECT_EQ(z.GetindicesPositionsCoutureSurContourInterne(0).Count(), 0);
}

TEST(ContoursInternes, PanelsBetweenStraightSeamsAreTheAnalyticRectangles) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  const float total = aire(z.Getcontour().Getpolygone_projete());
  const auto [bas, haut] = etendueY(z.Getcontour().Getpolygone_projete());
  const float largeur = total / (haut - bas);
  // Seams given from the top down, some drawn right to left.
  z.ajouter_couture(coutureLe(z, {0.0f, 0.5f}, {1.0f, 0.0f}, 0.0f));
  z.ajouter_couture(coutureLe(z, {0.0f, 0.1f}, {-1.0f, 0.0f}, 0.0f));
  z.ajouter_couture(coutureLe(z, {0.0f, -0.4f}, {1.0f, 0.0f}, 0.0f));
  ASSERT_EQ(z.NbPanneaux(), 4);
  const float attendues[4][2] = {{0.5f, haut}, {0.1f, 0.5f}, {-0.4f, 0.1f}, {bas, -0.4f}};
  float somme = 0.0f;
  std::vector<std::pair<float, float>> bandes;
  for (int p = 0; p < 4; ++p) {
    const t_polygone_2d& c = z.GetcontoursInternes(p);
    EXPECT_TRUE(c.IsSimilar(z.GetcontoursInternesSansRecou(p), 1e-6f)) << p;
    somme += aire(c);
    bandes.push_back(etendueY(c));
    EXPECT_NEAR(aire(c), largeur * (bandes.back().second - bandes.back().first), 1e-4f) << p;
  }
  EXPECT_NEAR(somme, total, 1e-4f);
  std::sort(bandes.begin(), bandes.end());
  for (int p = 0; p < 4; ++p) {
    EXPECT_NEAR(bandes[3 - p].first, attendues[p][0], 1e-4f);
    EXPECT_NEAR(bandes[3 - p].second, attendues[p][1], 1e-4f);
  }
}

TEST(ContoursInternes, OneSeamLeavesPanelZeroOnItsLeftAndBothStartWithIt) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  z.ajouter_couture(coutureLe(z, {0.0f, 0.2f}, {1.0f, 0.0f}, 0.0f));
  const t_couture& s = z.GetCouture(0);
  const t_vect2 debut = vect3VersVect2(s.Point_a_courbe(0.0f));
  const t_vect2 fin = vect3VersVect2(s.Point_a_courbe(1.0f));
  // Left of a seam running towards +x is above it.
  EXPECT_TRUE(z.GetcontoursInternes(0).est_interieur({0.0f, 0.6f}));
  EXPECT_TRUE(z.GetcontoursInternes(1).est_interieur({0.0f, -0.6f}));
  for (int p = 0; p < 2; ++p) {
    const t_polygone_2d& c = z.GetcontoursInternes(p);
    EXPECT_TRUE(egaliteTolerante2d(c[0], debut, 1e-4f)) << p;
    const t_liste_entiers& pos = z.GetindicesPositionsCoutureSurContourInterne(p);
    ASSERT_EQ(pos.Count(), 2);
    EXPECT_EQ(pos[0], 0);
    EXPECT_TRUE(egaliteTolerante2d(c[pos[1]], fin, 1e-4f)) << p;
  }
}

TEST(ContoursInternes, CrossingSeamsAreMendedBeforeThePanelIsBuilt) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  z.ajouter_couture(coutureLe(z, {0.0f, 0.0f}, {1.0f, 0.3f}, 0.0f));
  z.ajouter_couture(coutureLe(z, {0.0f, 0.0f}, {1.0f, -0.3f}, 0.0f));
  float somme = 0.0f;
  for (int p = 0; p < 3; ++p) somme += aire(z.GetcontoursInternes(p));
  // After the mend the seams share an end and no panel overlaps another.
  EXPECT_NEAR(somme, aire(z.Getcontour().Getpolygone_projete()), 1e-3f);
}

TEST(Recouvrements, AStraightSeamMovesEachPanelHalfItsOverlapOutward) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  const float r = 0.2f;
  z.ajouter_couture(surMoule(coutureLe(z, {0.0f, 0.2f}, {1.0f, 0.0f}, r)));
  const auto [bas, haut] = etendueY(z.Getcontour().Getpolygone_projete());
  const float largeur = aire(z.Getcontour().Getpolygone_projete()) / (haut - bas);
  const auto e0 = etendueY(z.GetcontoursInternes(0));
  const auto e1 = etendueY(z.GetcontoursInternes(1));
  EXPECT_NEAR(e0.first, 0.2f - r / 2, 1e-4f);
  EXPECT_NEAR(e1.second, 0.2f + r / 2, 1e-4f);
  EXPECT_NEAR(aire(z.GetcontoursInternes(0)), aire(z.GetcontoursInternesSansRecou(0)) + largeur * r / 2, 1e-3f);
  // The overlap line's crossings with the zone outline are overlap corners.
  const t_polygone_2d& coins = z.GetcoinsInternesAvecRecou(0);
  int auBord = 0;
  for (int i = 0; i + 1 < coins.Count(); ++i) auBord += std::fabs(coins[i].y - (0.2f - r / 2)) < 1e-4f;
  EXPECT_EQ(auBord, 2);
  // Seam positions on the outline with overlap lie on the overlap line.
  const t_liste_entiers& pos = z.GetindicesPositionsCoutureSurContourInterne(0);
  ASSERT_EQ(pos.Count(), 2);
  EXPECT_NEAR(z.GetcontoursInternes(0)[pos[0]].y, 0.2f - r / 2, 1e-4f);
  EXPECT_NEAR(z.GetcontoursInternes(0)[pos[1]].y, 0.2f - r / 2, 1e-4f);
}

TEST(Recouvrements, ZeroOverlapChangesNothing) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  z.ajouter_couture(coutureLe(z, {0.0f, 0.2f}, {1.0f, 0.1f}, 0.0f));
  for (int p = 0; p < 2; ++p) {
    EXPECT_TRUE(z.GetcontoursInternes(p).IsSimilar(z.GetcontoursInternesSansRecou(p), 1e-6f));
    const t_liste_entiers& a = z.GetindicesPositionsCoutureSurContourInterne(p);
    const t_liste_entiers& b = z.GetindicesPositionsCoutureSurContourInterneSansRecou(p);
    ASSERT_EQ(a.Count(), b.Count());
    for (int i = 0; i < a.Count(); ++i) EXPECT_EQ(a[i], b[i]);
  }
}

TEST(Recouvrements, FoldedEndsAreCutAndShortLinesProlonged) {
  t_polygone_2d l;
  t_polygone_3d l3;
  // A line whose first and last points fold back.
  for (const t_vect2 q : {t_vect2{0.1f, 0.1f}, t_vect2{0.0f, 0.0f}, t_vect2{1.0f, 0.0f}, t_vect2{2.0f, 0.0f},
                          t_vect2{3.0f, 0.0f}, t_vect2{2.9f, 0.1f}}) {
    l.Ajouter(q);
    l3.ajouter({q.x, q.y, 0.0f});
  }
  rognerReplisExtremites(l, l3);
  ASSERT_EQ(l.Count(), 2);
  EXPECT_EQ(l[0].x, 1.0f);
  EXPECT_EQ(l[1].x, 2.0f);
  EXPECT_EQ(l3.Count(), 2);
}

TEST(Recouvrements, ACutZoneGivesChildrenHalfTheZoneSeamsOverlap) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  const float r = 0.2f;
  z.Couper_Zone(surMoule(coutureLe(z, {0.0f, 0.2f}, {1.0f, 0.0f}, r)), r);
  const auto ya = etendueY(z.Getcontour().Projeter_Poly3d_Sur_PlanRef(z.branche_a()->Getcontour().polygone()));
  const auto yb = etendueY(z.Getcontour().Projeter_Poly3d_Sur_PlanRef(z.branche_b()->Getcontour().polygone()));
  // One child above the seam reaches r/2 below it, the other r/2 above.
  const float basHaut = std::max(ya.first, yb.first);
  const float hautBas = std::min(ya.second, yb.second);
  EXPECT_NEAR(basHaut, 0.2f - r / 2, 1e-4f);
  EXPECT_NEAR(hautBas, 0.2f + r / 2, 1e-4f);
}

TEST(Identification, PanelOnASharedSeamIsTheHigherOne) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  z.ajouter_couture(coutureLe(z, {0.0f, 0.2f}, {1.0f, 0.0f}, 0.1f));
  // Inside both outlines with their overlaps.
  EXPECT_EQ(z.Get_Id_Panneau({0.0f, 0.2f}, nullptr), 1);
  EXPECT_EQ(z.Get_Id_Panneau({0.0f, 0.8f}, nullptr), 0);
  EXPECT_EQ(z.Get_Id_Panneau({9.0f, 0.0f}, nullptr), -1);
  EXPECT_EQ(z.Get_Id_Panneau({0.0f, 0.8f}, &z), 0);
  z.Couper_Zone(coutureLe(z, {0.0f, -0.5f}, {1.0f, 0.0f}, 0.0f), 0.0f);
  EXPECT_EQ(z.Get_Id_Panneau({0.0f, 0.8f}, nullptr), -1);
}

TEST(Identification, ZoneUnderAPoint) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  EXPECT_EQ(z.Get_Ident_Zone({0.0f, 0.0f}, true, true), "A");
  EXPECT_EQ(z.Get_Ident_Zone({0.0f, 0.0f}, true, false), "");
  z.Couper_Zone(coutureLe(z, {0.0f, 0.0f}, {1.0f, 0.0f}, 0.0f), 0.0f);
  const std::string haut = z.Get_Ident_Zone({0.0f, 0.5f}, false, false);
  const std::string bas = z.Get_Ident_Zone({0.0f, -0.5f}, false, false);
  EXPECT_NE(haut, bas);
  EXPECT_TRUE(haut == "A_A" || haut == "A_B");
  t_arbre_zones& feuille = *z.branche_a();
  const t_vect2 dedans = feuille.Getcontour().Getpolygone_projete().BaryCentre();
  EXPECT_EQ(feuille.Get_Ident_Zone(dedans, false, true), "");
  EXPECT_EQ(feuille.Get_Ident_Zone(dedans, true, false), "");
  // From the root: the root is split, so the search goes down to a leaf.
  EXPECT_FALSE(feuille.Get_Ident_Zone(dedans, true, true).empty());
}

TEST(Identification, StoredReferenceIndexIsKeptUntilReset) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  const t_polygone_2d& P = z.Getcontour().Getpolygone_projete();
  z.SetPointDansContourProjetePourReferencePanneauPourPose(P[5]);
  EXPECT_EQ(z.IndicePointDansContourProjetePourReferencePanneau(), 5);
  z.SetPointDansContourProjetePourReferencePanneauPourPose(P[20]);
  EXPECT_EQ(z.IndicePointDansContourProjetePourReferencePanneau(), 5);
  z.SetIndicePointDansContourProjetePourReferencePanneauPourPose(-1);
  EXPECT_EQ(z.IndicePointDansContourProjetePourReferencePanneau(), 20);
}

TEST(ContoursInternes, LayeredPanelsHoldTheReferencePoint) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  z.SetTypeDelimitationPanneauPourPose(2);
  z.ajouter_couture(coutureLe(z, {0.0f, 0.5f}, {1.0f, 0.0f}, 0.0f));
  z.ajouter_couture(coutureLe(z, {0.0f, 0.2f}, {-1.0f, 0.0f}, 0.0f));
  const t_polygone_2d& P = z.Getcontour().Getpolygone_projete();
  const t_vect2 t = P[voile.k / 2];  // on the first side of the outline
  z.SetPointDansContourProjetePourReferencePanneauPourPose(t);
  EXPECT_NEAR(aire(z.GetcontoursInternes(0)), aire(P), 1e-4f);
  for (int p = 1; p < 3; ++p) {
    const t_polygone_2d& c = z.GetcontoursInternes(p);
    EXPECT_TRUE(c.est_interieur_eps(t, 1e-3f) || c.trouveIndicePointPlusProche(t) >= 0) << p;
    const int i = c.trouveIndicePointPlusProche(t);
    EXPECT_LT(distance2d(c[i], t), 1e-4f) << p;
  }
}

}  // namespace
