// Panel outlines between seams and their overlaps, on the plane mould, and
// the panel or zone under a point.
#include "zones/tests/VoileZonesEssai.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kv_contourinternetest_ns {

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

// The lowest and highest y of an outline.
template <class Polygone>
std::pair<float, float> etendueY(const Polygone& p) {
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < p.Count(); ++i) {
    lo = std::min(lo, p[i].y);
    hi = std::max(hi, p[i].y);
  }
  return {lo, hi};
}

// A zone outline in the plane z = 0 through the corners, each side cut in
// p_k segments, so that outline indices are not corner ranks.
t_contour_zone contourPlan(const std::vector<t_vect2>& p_coins, int p_k) {
  t_polygone_3d p, c;
  t_liste_indice id;
  for (std::size_t i = 0; i < p_coins.size(); ++i) {
    const t_vect2 a = p_coins[i];
    const t_vect2 b = p_coins[(i + 1) % p_coins.size()];
    id.ajouter(p.Count());
    c.ajouter({a.x, a.y, 0.0f});
    for (int j = 0; j < p_k; ++j) {
      const float u = static_cast<float>(j) / static_cast<float>(p_k);
      p.ajouter({a.x + u * (b.x - a.x), a.y + u * (b.y - a.y), 0.0f});
    }
  }
  p.ajouter(p[0]);
  c.ajouter(c[0]);
  id.ajouter(p.Count() - 1);
  return t_contour_zone(c, p, id);
}

std::vector<int> entiers(const t_liste_entiers& l) {
  std::vector<int> r;
  for (int i = 0; i < l.Count(); ++i) r.push_back(l[i]);
  return r;
}

bool pointsRepetesConsecutifs(const t_polygone_2d& c) {
  for (int i = 1; i < c.Count(); ++i) {
    if (memePoint2d(c[i - 1], c[i])) return true;
  }
  return false;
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

// Virtual seams of a zone without seams: the two short sides of a
// four-cornered zone; otherwise the closing side, then the longest other
// side, the first of equals. Two outline segments a side.
TEST(ContoursInternes, VirtualSeamsOfAZoneWithoutSeams) {
  VoileZones voile(t_moule::plan);
  struct Cas {
    const char* nom;
    std::vector<t_vect2> coins;
    std::vector<int> attendues;
  };
  const std::vector<Cas> cas = {
      {"rectangle", {{0, 0}, {3, 0}, {3, 2}, {0, 2}}, {2, 4, 6, 8}},
      {"pentagon, first side longest", {{0, 0}, {4, 0}, {4, 2}, {2, 3}, {0, 2}}, {8, 10, 0, 2}},
      {"pentagon, second and third sides equal", {{0, 0}, {2, 0}, {2, 3}, {-1, 3}, {-1, 1}}, {8, 10, 2, 4}},
      {"pentagon, closing side longest", {{0, 0}, {1, 0}, {1.5f, 1}, {1, 3}, {0, 5}}, {8, 10, 6, 8}},
  };
  for (const Cas& c : cas) {
    t_contour_zone plan = contourPlan(c.coins, 2);
    t_liste_indice coins = plan.indices_coins();
    coins.supprimer_element(coins.Count() - 1);
    t_zoneRecou zone{t_contourReference{plan.Getpolygone_projete(), plan.polygone(), coins, coins}, plan,
                     voile.racine(kPlanPanneaux), false, nullptr};
    t_zonePanneaux z{zone, {}, {}};
    const t_panneauCalcule r = calculerContourInterne(0, 0, -1, z);
    EXPECT_EQ(entiers(r.virtuelles), c.attendues) << c.nom;
    EXPECT_EQ(r.contour.Count(), plan.polygone().Count()) << c.nom;
    EXPECT_EQ(r.positions.Count(), 0) << c.nom;
  }
}

// Two seams across the same pair of outline segments (the sides' segments
// between y = 1/6 and y = 1/3): their order comes from where their ends lie
// on those segments, whichever way each is drawn and in whichever order
// they are given.
TEST(ContoursInternes, TwoSeamsOnOnePairOfSegments) {
  struct Cas {
    float y0, dx0, y1, dx1;
  };
  for (const Cas c : {Cas{0.3f, 1, 0.2f, 1}, Cas{0.3f, 1, 0.2f, -1}, Cas{0.2f, -1, 0.3f, 1}, Cas{0.2f, 1, 0.3f, -1}}) {
    SCOPED_TRACE(testing::Message() << "seams at y " << c.y0 << " (dx " << c.dx0 << "), " << c.y1 << " (dx " << c.dx1
                                    << ")");
    VoileZones voile(t_moule::plan);
    t_arbre_zones& z = voile.racine(kPlanPanneaux);
    z.ajouter_couture(coutureLe(z, {0.0f, c.y0}, {c.dx0, 0.0f}, 0.0f));
    z.ajouter_couture(coutureLe(z, {0.0f, c.y1}, {c.dx1, 0.0f}, 0.0f));
    const t_couture& s0 = z.GetCouture(0);
    const t_couture& s1 = z.GetCouture(1);
    ASSERT_EQ(std::minmax(s0.ip1(), s0.ip2()), std::minmax(s1.ip1(), s1.ip2()));
    // Panel 0 beyond seam 0, panel 1 between, panel 2 beyond seam 1.
    const float haut = std::max(c.y0, c.y1);
    const float bas = std::min(c.y0, c.y1);
    const std::pair<float, float> bandes[3] = {
        c.y0 > c.y1 ? std::pair{haut, 1.0f} : std::pair{-1.0f, bas}, {bas, haut},
        c.y0 > c.y1 ? std::pair{-1.0f, bas} : std::pair{haut, 1.0f}};
    float somme = 0.0f;
    for (int p = 0; p < 3; ++p) {
      const t_polygone_2d& contour = z.GetcontoursInternes(p);
      const auto e = etendueY(contour);
      EXPECT_NEAR(e.first, bandes[p].first, 1e-4f) << p;
      EXPECT_NEAR(e.second, bandes[p].second, 1e-4f) << p;
      EXPECT_NEAR(aire(contour), 3.0f * (bandes[p].second - bandes[p].first), 1e-4f) << p;
      somme += aire(contour);
    }
    EXPECT_NEAR(somme, 6.0f, 1e-4f);
  }
}

// Seams through outline points: the walk along the outline ends on the
// point where the next seam starts, which is then not repeated, and the
// seam's start position names that point.
TEST(ContoursInternes, SeamStartingAtTheOutlinesLastPoint) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  const t_polygone_2d& Z = z.Getcontour().Getpolygone_projete();
  // Outline points 8 and 28 at y = 1/3, 6 and 30 at y = 0.
  z.ajouter_couture(coutureLe(z, {0.0f, Z[8].y}, {1.0f, 0.0f}, 0.0f));
  z.ajouter_couture(coutureLe(z, {0.0f, Z[6].y}, {-1.0f, 0.0f}, 0.0f));
  for (int p = 0; p < 3; ++p) {
    const t_polygone_2d& c = z.GetcontoursInternesSansRecou(p);
    EXPECT_FALSE(pointsRepetesConsecutifs(c)) << p;
    EXPECT_TRUE(memePoint2d(c[0], c[c.Count() - 1])) << p;
  }
  const t_polygone_2d& milieu = z.GetcontoursInternesSansRecou(1);
  EXPECT_NEAR(aire(milieu), 3.0f * (Z[8].y - Z[6].y), 1e-4f);
  const std::vector<int> pos = entiers(z.GetindicesPositionsCoutureSurContourInterneSansRecou(1));
  ASSERT_EQ(pos.size(), 4u);
  for (int s = 0; s < 2; ++s) {
    const t_couture& couture = z.GetCouture(1 - s);
    const t_vect2 a = vect3VersVect2(couture.Point_a_courbe(0.0f));
    const t_vect2 b = vect3VersVect2(couture.Point_a_courbe(1.0f));
    const t_vect2 debut = milieu[pos[2 * s]];
    const t_vect2 fin = milieu[pos[2 * s + 1]];
    EXPECT_TRUE((memePoint2d(debut, a) && memePoint2d(fin, b)) || (memePoint2d(debut, b) && memePoint2d(fin, a)))
        << "seam " << 1 - s << " at " << pos[2 * s] << ", " << pos[2 * s + 1];
  }
}

// A middle panel takes half of each bounding seam's overlap: its outline
// runs along both overlap lines, every seam position names a point of its
// own overlap line, and the seam ends stay its corners.
TEST(Recouvrements, AMiddlePanelTakesBothSeamsOverlaps) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  const float r = 0.2f;
  z.ajouter_couture(surMoule(coutureLe(z, {0.0f, 0.5f}, {1.0f, 0.0f}, r)));
  z.ajouter_couture(surMoule(coutureLe(z, {0.0f, -0.3f}, {-1.0f, 0.0f}, r)));
  const t_polygone_2d& c = z.GetcontoursInternes(1);
  const auto e = etendueY(c);
  EXPECT_NEAR(e.first, -0.3f - r / 2, 1e-4f);
  EXPECT_NEAR(e.second, 0.5f + r / 2, 1e-4f);
  EXPECT_NEAR(aire(c), 3.0f * (0.8f + r), 1e-3f);
  EXPECT_FALSE(pointsRepetesConsecutifs(c));
  const std::vector<int> pos = entiers(z.GetindicesPositionsCoutureSurContourInterne(1));
  ASSERT_EQ(pos.size(), 4u);
  // A (seam 1, below) first, then B (seam 0, above).
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(c[pos[i]].y, -0.3f - r / 2, 1e-4f) << i;
  for (int i = 2; i < 4; ++i) EXPECT_NEAR(c[pos[i]].y, 0.5f + r / 2, 1e-4f) << i;
  const t_polygone_2d& coins = z.GetcoinsInternes(1);
  ASSERT_EQ(coins.Count(), 5);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(std::fabs(coins[i].x), 1.5f, 1e-4f) << i;
    EXPECT_TRUE(std::fabs(coins[i].y - 0.5f) < 1e-4f || std::fabs(coins[i].y + 0.3f) < 1e-4f) << i;
  }
  int croisements = 0;
  const t_polygone_2d& recou = z.GetcoinsInternesAvecRecou(1);
  for (int i = 0; i + 1 < recou.Count(); ++i) {
    croisements += std::fabs(recou[i].y - (0.5f + r / 2)) < 1e-4f || std::fabs(recou[i].y - (-0.3f - r / 2)) < 1e-4f;
  }
  EXPECT_EQ(croisements, 4);
}

// A seam so near the foot of a zone that its overlap line, laid on the
// mould, passes below the zone: the panel above the seam runs down the zone
// outline instead, round the foot's corners, which become its corners.
TEST(Recouvrements, AnOverlapLineOutsideTheZoneGivesTheOutlineStretch) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& racine = voile.racine(kPlanPanneaux);
  racine.Couper_Zone(coutureLe(racine, {0.0f, -0.5f}, {1.0f, 0.0f}, 0.0f), 0.0f);
  t_arbre_zones* a = racine.branche_a();
  t_arbre_zones* b = racine.branche_b();
  t_arbre_zones& z = etendueY(a->Getcontour().polygone()).first > etendueY(b->Getcontour().polygone()).first ? *a : *b;
  const float pied = etendueY(z.Getcontour().Getpolygone_projete()).first;
  const float total = aire(z.Getcontour().Getpolygone_projete());
  z.ajouter_couture(surMoule(coutureLe(z, {0.0f, pied + 0.05f}, {1.0f, 0.0f}, 0.2f)));
  const t_polygone_2d& c = z.GetcontoursInternes(0);
  EXPECT_NEAR(etendueY(c).first, pied, 1e-4f);
  EXPECT_NEAR(aire(c), total, 1e-3f);
  EXPECT_FALSE(pointsRepetesConsecutifs(c));
  const t_polygone_2d& coins = z.GetcoinsInternes(0);
  int auPied = 0;
  for (int i = 0; i + 1 < coins.Count(); ++i) auPied += std::fabs(coins[i].y - pied) < 1e-4f;
  EXPECT_EQ(auPied, 2);
}

// Clipping an overlap line by the zone outline (the plane mould's 3 x 2
// zone), for the panel above a seam from the left side (segment 28) to the
// right side (segment 7): the overlap lies below it, on the forward stretch
// from 28 round to 7.
TEST(Recouvrements, OverlapLineIsProlongedOrReplacedByTheOutline) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  t_zoneRecou zone = z.zoneRecou();
  const t_polygone_2d& Z = zone.contour.projete;
  struct Cas {
    const char* nom;
    float x0, x1;
  };
  for (const Cas c : {Cas{"short at both ends", -1.0f, 1.0f}, Cas{"short at its start", -1.0f, 2.0f},
                      Cas{"short at its end", -2.0f, 1.0f}}) {
    t_ligneRecou l;
    for (int i = 0; i <= 4; ++i) {
      const float x = c.x0 + (c.x1 - c.x0) * static_cast<float>(i) / 4.0f;
      l.l2d.Ajouter({x, 0.2f});
      l.l3d.ajouter({x + 1.5f, 1.2f, 0.0f});
    }
    decouperRecouvrementParContourZone(l, 28, 7, true, zone);
    ASSERT_GE(l.l2d.Count(), 2) << c.nom;
    ASSERT_EQ(l.l3d.Count(), l.l2d.Count()) << c.nom;
    const int n = l.l2d.Count() - 1;
    EXPECT_TRUE(egaliteTolerante2d(l.l2d[0], {-1.5f, 0.2f}, 1e-4f)) << c.nom;
    EXPECT_TRUE(egaliteTolerante2d(l.l2d[n], {1.5f, 0.2f}, 1e-4f)) << c.nom;
    EXPECT_TRUE(egaliteTolerante3d(l.l3d[0], {0.0f, 1.2f, 0.0f}, 1e-4f)) << c.nom;
    EXPECT_TRUE(egaliteTolerante3d(l.l3d[n], {3.0f, 1.2f, 0.0f}, 1e-4f)) << c.nom;
    for (int i = 0; i <= n; ++i) EXPECT_NEAR(l.l2d[i].y, 0.2f, 1e-4f) << c.nom << " " << i;
    EXPECT_EQ(l.nbTete, 0) << c.nom;
    EXPECT_EQ(l.indiceQueue, n) << c.nom;
    ASSERT_EQ(l.coinsRecou.Count(), 2) << c.nom;
    EXPECT_EQ(l.coinsRecou[0], 0) << c.nom;
    EXPECT_EQ(l.coinsRecou[1], n) << c.nom;
  }

  // Wholly outside the zone: the outline stretch from 28 forward to 7 (the
  // closing point and point 0 both walked), with the zone corners met on it.
  t_ligneRecou dehors;
  for (const float x : {2.0f, 2.5f, 3.0f}) {
    dehors.l2d.Ajouter({x, 0.2f});
    dehors.l3d.ajouter({x + 1.5f, 1.2f, 0.0f});
  }
  decouperRecouvrementParContourZone(dehors, 28, 7, true, zone);
  ASSERT_EQ(dehors.l2d.Count(), 48 - 28 + 8);
  EXPECT_TRUE(memePoint2d(dehors.l2d[0], Z[29]));
  EXPECT_TRUE(memePoint2d(dehors.l2d[dehors.l2d.Count() - 1], Z[7]));
  EXPECT_EQ(dehors.nbTete, 0);
  EXPECT_EQ(dehors.indiceQueue, dehors.l2d.Count() - 1);
  ASSERT_EQ(dehors.coins.Count(), 2);  // the tack and the clew
  EXPECT_TRUE(memePoint2d(dehors.l2d[dehors.coins[0]], Z[36]));
  EXPECT_TRUE(memePoint2d(dehors.l2d[dehors.coins[1]], Z[48]));
}

// An overlap line crossing an outline side that runs along one axis, its
// other coordinate a float step apart from point to point (as a zone seam
// read back from a save gives it), exactly along it, or exactly at 45
// degrees (a step as long in x as in y): each crossing's 3D point lies
// where its 2D point does, on the side the line meets, whichever way the
// side runs. A unit square and a diamond in it, four segments a side.
TEST(Recouvrements, ACrossingOnASideAlongOneAxisIsPlacedAlongIt) {
  VoileZones voile(t_moule::plan);
  const float pas = std::nextafter(1.0f, 2.0f);
  struct t_cas {
    const char* nom;
    std::array<t_vect2, 4> coins;  // from the bottom, counterclockwise
    bool bruit;                    // the top and left sides' points a float step apart
  };
  const t_cas cas[] = {{"a square, top and left a float step apart", {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, true},
                       {"a square along the axes", {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, false},
                       {"a diamond at 45 degrees", {{{0.5f, 0}, {1, 0.5f}, {0.5f, 1}, {0, 0.5f}}}, false}};
  for (const t_cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_polygone_3d p;
    for (int k = 0; k < 4; ++k) {
      const t_vect2 a = c.coins[static_cast<std::size_t>(k)], b = c.coins[static_cast<std::size_t>((k + 1) % 4)];
      for (int j = 0; j < 4; ++j) {
        const float t = 0.25f * static_cast<float>(j);
        t_vect3 q{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), 0.0f};
        if (c.bruit && j % 2 == 1 && k == 2) q.y = pas;
        if (c.bruit && j % 2 == 1 && k == 3) q.x = 1.0f - pas;
        p.ajouter(q);
      }
    }
    p.ajouter(p[0]);
    t_polygone_3d coins;
    t_liste_indice indices;
    for (int k = 0; k <= 4; ++k) {
      coins.ajouter(p[4 * k]);
      indices.ajouter(4 * k);
    }
    t_contour_zone plan(coins, p, indices);
    t_liste_indice sansFermeture = plan.indices_coins();
    sansFermeture.supprimer_element(sansFermeture.Count() - 1);
    t_zoneRecou zone{t_contourReference{plan.Getpolygone_projete(), plan.polygone(), sansFermeture, sansFermeture},
                     plan, voile.racine(kPlanPanneaux), false, nullptr};
    const bool losange = c.coins[0].x != 0.0f;
    for (const float u : {0.1f, 0.35f, 0.6f, 0.85f}) {
      for (const bool verticale : {true, false}) {
        SCOPED_TRACE(testing::Message() << (verticale ? "up at x " : "leftwards at y ") << u);
        // From inside to inside: both ends prolonged to the sides. The far
        // end by the closed form: on the top (left) side.
        const float demi = losange ? 0.5f - std::fabs(u - 0.5f) : 0.5f;
        const float debut = 0.5f - 0.4f * demi, finAttendue = 0.5f + demi;
        t_ligneRecou l;
        for (int i = 0; i <= 4; ++i) {
          const float v = debut + 0.2f * demi * static_cast<float>(i);
          const t_vect3 q = verticale ? t_vect3{u, v, 0.0f} : t_vect3{1.0f - v, u, 0.0f};
          l.l2d.Ajouter(plan.Projeter_Point3d_Sur_PlanRef(q));
          l.l3d.ajouter(q);
        }
        t_res_idpoly res;
        intersectionDroitePolygone(plan.Getpolygone_projete(), l.l2d[0], difference2d(l.l2d[0], l.l2d[4]), res);
        ASSERT_EQ(res.nombre, 2);
        const t_vect2 sens = difference2d(l.l2d[0], l.l2d[4]);
        const bool avant = produitScalaire2d(difference2d(l.l2d[0], res.point[0]), sens) < 0;
        decouperRecouvrementParContourZone(l, res.indice[avant ? 0 : 1], res.indice[avant ? 1 : 0], true, zone);
        ASSERT_GE(l.l2d.Count(), 2);
        ASSERT_EQ(l.l3d.Count(), l.l2d.Count());
        for (int i = 0; i < l.l2d.Count(); ++i) {
          EXPECT_LT(distance3d(l.l3d[i], plan.Coord3D_PointProjete(l.l2d[i])), 1e-5f) << i;
        }
        const t_vect3& fin = l.l3d[l.l3d.Count() - 1];
        EXPECT_NEAR(verticale ? fin.x : fin.y, u, 1e-5f);
        EXPECT_NEAR(verticale ? fin.y : 1.0f - fin.x, finAttendue, 1e-5f);
      }
    }
  }
}

// In a split zone (or one below it), and for the children of a cut there,
// the overlap line is the seam's parallel in the plane, not a line laid on
// the mould. A seam kept in the zone plane of a zone not split gets its overlap
// too: laid on the mould from the seam as a saved tree reads it back, so on
// the plane both give r / 2.
TEST(Recouvrements, ASplitZoneUsesThePlanarParallel) {
  const float r = 0.2f;
  for (const bool refendue : {false, true}) {
    SCOPED_TRACE(refendue ? "split" : "not split");
    VoileZones voile(t_moule::plan);
    t_arbre_zones& z = voile.racine(kPlanPanneaux);
    z.SetZoneRefendue(refendue);
    z.ajouter_couture(coutureLe(z, {0.0f, 0.2f}, {1.0f, 0.0f}, r));
    EXPECT_NEAR(etendueY(z.GetcontoursInternes(0)).first, 0.2f - r / 2, 1e-4f);
    EXPECT_NEAR(etendueY(z.GetcontoursInternes(1)).second, 0.2f + r / 2, 1e-4f);
    EXPECT_NEAR(etendueY(z.GetcontoursInternes3D(0)).first, 1.2f - r / 2, 1e-4f);
  }
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  z.SetZoneRefendue(true);
  z.Couper_Zone(coutureLe(z, {0.0f, 0.2f}, {1.0f, 0.0f}, r), r);
  const auto ya = etendueY(z.Getcontour().Projeter_Poly3d_Sur_PlanRef(z.branche_a()->Getcontour().polygone()));
  const auto yb = etendueY(z.Getcontour().Projeter_Poly3d_Sur_PlanRef(z.branche_b()->Getcontour().polygone()));
  EXPECT_NEAR(std::max(ya.first, yb.first), 0.2f - r / 2, 1e-4f);
  EXPECT_NEAR(std::min(ya.second, yb.second), 0.2f + r / 2, 1e-4f);
}

// Batten ends are the ends of the battens plan's seams that are points of
// a panel's 3D outline, in outline order.
TEST(ContoursInternes, BattenEndsOnAPanelOutline) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& lattes = voile.racine(kPlanLattes);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  const t_polygone_2d& Z = z.Getcontour().Getpolygone_projete();
  // One batten through outline points 6 and 30, one along the panel seam,
  // one ending on neither.
  lattes.ajouter_couture(coutureLe(lattes, {0.0f, Z[6].y}, {1.0f, 0.0f}, 0.0f));
  lattes.ajouter_couture(coutureLe(lattes, {0.0f, 0.45f}, {1.0f, 0.0f}, 0.0f));
  lattes.ajouter_couture(coutureLe(lattes, {0.0f, 0.7f}, {1.0f, 0.0f}, 0.0f));
  z.ajouter_couture(coutureLe(z, {0.0f, 0.45f}, {1.0f, 0.0f}, 0.0f));
  const auto bout = [&](int i, bool p_fin) {
    const t_polygone_3d& q = lattes.GetCouture(i).Getpolygone3d();
    return q[p_fin ? q.Count() - 1 : 0];
  };

  const std::unique_ptr<t_polygone_3d> zone = z.ExtremitesLattesSurContourInterne(-1);
  ASSERT_EQ(zone->Count(), 2);
  // The outline runs up the right side first.
  EXPECT_TRUE(egaliteTolerante3d((*zone)[0], bout(0, true), 1e-5f));
  EXPECT_TRUE(egaliteTolerante3d((*zone)[1], bout(0, false), 1e-5f));

  // Panel 0 (above the seam) starts with the seam, left to right.
  const std::unique_ptr<t_polygone_3d> haut = z.ExtremitesLattesSurContourInterne(0);
  ASSERT_EQ(haut->Count(), 2);
  EXPECT_TRUE(egaliteTolerante3d((*haut)[0], bout(1, false), 1e-5f));
  EXPECT_TRUE(egaliteTolerante3d((*haut)[1], bout(1, true), 1e-5f));
  const std::unique_ptr<t_polygone_3d> bas = z.ExtremitesLattesSurContourInterne(1);
  EXPECT_EQ(bas->Count(), 4);
}

}  // namespace kv_contourinternetest_ns
