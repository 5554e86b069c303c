#include "seams/outline/kv_contourzones.h"

#include "MouleEssai.h"
#include "geometry/vectors/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace kv_contourzones_test {

namespace {

using essai_coutures::contourMoule;
using essai_coutures::fonctionMoule;
using essai_coutures::expectVect2;
using essai_coutures::expectVect3;
using essai_coutures::kTol;
using essai_coutures::t_moule;

t_polygone_3d poly3(std::vector<t_vect3> points) {
  t_polygone_3d p;
  for (const t_vect3& P : points) p.ajouter(P);
  return p;
}

t_liste_indice indices(std::vector<int> valeurs) {
  t_liste_indice l;
  for (const int v : valeurs) l.ajouter(v);
  return l;
}

std::vector<int> valeurs(const t_liste_indice& l) { return {l.begin(), l.end()}; }

// A closed polygon through the points, each one a corner.
t_contour_zone zoneDeCoins(const std::vector<t_vect3>& points) {
  t_polygone_3d p = poly3(points);
  p.ajouter(points.front());
  t_liste_indice id;
  for (int i = 0; i < p.Count(); ++i) id.ajouter(i);
  t_polygone_3d coins = p;
  return t_contour_zone(std::move(coins), std::move(p), std::move(id));
}

// The unit square in the plane y = 0.
t_contour_zone carre() { return zoneDeCoins({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}); }

TEST(ContourZone, SquareZoneHasItsPlaneAndProjectsBothWays) {
  t_contour_zone z = carre();
  expectVect3(z.GetBarycentre_coins(), {0.5f, 0, 0.5f});
  expectVect3(z.GetNormale_Moyenne(), {0, -1, 0});
  expectVect3(z.GetPlanRef_U(), {1, 0, 0});
  expectVect3(z.GetPlanRef_V(), {0, 0, 1});
  expectVect3(z.GetPlanRef_Normale(), {0, -1, 0});
  expectVect3(z.Get_Vect_Haut(), {0, 0, 1});
  expectVect3(z.Get_Normale_z(12.0f), {0, -1, 0});

  const t_vect2 coin = z.Projeter_Point3d_Sur_PlanRef({1, 0, 1});
  expectVect2(coin, {0.5f, 0.5f});
  expectVect3(z.Coord3D_PointProjete(coin), {1, 0, 1});
  // A point off the plane projects along the normal.
  expectVect2(z.Projeter_Point3d_Sur_PlanRef({1, 7, 0}), {0.5f, -0.5f});

  const t_polygone_2d& coins = z.Getcoins_projete();
  ASSERT_EQ(coins.Count(), 5);
  expectVect2(coins[0], {-0.5f, -0.5f});
  expectVect2(coins[2], {0.5f, 0.5f});
  EXPECT_EQ(z.Getpolygone_projete().Count(), 5);
  EXPECT_EQ(z.GetcoinsAvecRecou_projete().Count(), 5);
  const t_polygone_2d p = z.Projeter_Poly3d_Sur_PlanRef(z.polygone());
  EXPECT_TRUE(p.IsSimilar(z.Getpolygone_projete(), kTol));
}

TEST(ContourZone, ThreeCornersTakeTheNormalFromTheOutline) {
  // Two corners closed (three points): no plane of their own.
  t_polygone_3d outline = poly3({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0, 0, 0}});
  t_contour_zone z(poly3({{0, 0, 0}, {1, 0, 1}, {0, 0, 0}}), std::move(outline), indices({0, 2, 4}));
  expectVect3(z.GetNormale_Moyenne(), {0, -1, 0});
}

TEST(ContourZone, ZoneFacingAlongXKeepsItsLayout) {
  // The x axis projects to nothing on this plane: U comes from y instead of
  // every point going to (0, 0).
  t_contour_zone z = zoneDeCoins({{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}});
  expectVect3(z.GetNormale_Moyenne(), {1, 0, 0});
  expectVect3(z.GetPlanRef_U(), {0, 1, 0});
  expectVect3(z.GetPlanRef_V(), {0, 0, 1});
  const t_vect2 coin = z.Projeter_Point3d_Sur_PlanRef({0, 1, 1});
  expectVect2(coin, {0.5f, 0.5f});
  expectVect3(z.Coord3D_PointProjete(coin), {0, 1, 1});
}

TEST(ContourZone, CornerBarycentreOfCornersWithoutLength) {
  struct Cas {
    const char* nom;
    std::vector<t_vect3> coins;
    t_vect3 attendu;
  };
  const Cas cas[] = {
      {"none", {}, {0, 0, 0}},
      {"one corner", {{2, 3, 4}}, {2, 3, 4}},
      {"corners at one place", {{2, 3, 4}, {2, 3, 4}, {2, 3, 4}}, {2, 3, 4}},
      // Lengths 1 and 3: midpoints weighted by them.
      {"open corners", {{0, 0, 0}, {1, 0, 0}, {1, 3, 0}}, {(0.5f + 3.0f) / 4.0f, 4.5f / 4.0f, 0}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_contour_zone z(poly3(c.coins), t_polygone_3d{}, t_liste_indice{});
    const t_vect3 B = z.GetBarycentre_coins();
    EXPECT_TRUE(std::isfinite(B.x) && std::isfinite(B.y) && std::isfinite(B.z));
    expectVect3(B, c.attendu);
  }
}

TEST(ContourZone, EmptyCornersGiveEmptyProjections) {
  t_contour_zone z(t_polygone_3d{}, poly3({{0, 0, 0}, {1, 0, 0}}), t_liste_indice{});
  EXPECT_EQ(z.Getcoins_projete().Count(), 0);
  EXPECT_EQ(z.Getpolygone_projete().Count(), 0);
  EXPECT_EQ(z.GetcoinsAvecRecou_projete().Count(), 0);
}

TEST(ContourZone, CachesStayUntilInvalidated) {
  t_contour_zone z = carre();
  expectVect3(z.GetBarycentre_coins(), {0.5f, 0, 0.5f});
  EXPECT_EQ(z.Getcoins_projete().Count(), 5);
  // The square moved by 1 along x: nothing changes until invalider.
  t_polygone_3d decale;
  for (const t_vect3& P : z.coins()) decale.ajouter(somme3d(P, {1, 0, 0}));
  z.Setcoins(decale);
  expectVect3(z.GetBarycentre_coins(), {0.5f, 0, 0.5f});
  expectVect2(z.Getcoins_projete()[0], {-0.5f, -0.5f});
  z.invalider();
  expectVect3(z.GetBarycentre_coins(), {1.5f, 0, 0.5f});
  expectVect2(z.Getcoins_projete()[0], {-0.5f, -0.5f});
}

TEST(ContourZone, ProjectionsTakenOutComeBackAndAChangedOutlineIsProjectedAgain) {
  t_contour_zone z = carre();
  EXPECT_FALSE(z.retirerProjections());  // none built yet
  const t_polygone_2d coins = z.Getcoins_projete();
  const t_polygone_2d polygone = z.Getpolygone_projete();
  std::optional<t_contour_zone::t_projections> p = z.retirerProjections();
  ASSERT_TRUE(p);
  EXPECT_FALSE(z.retirerProjections());  // taken out: none left
  z.invalider();
  z.reposerProjections(std::move(*p));
  ASSERT_EQ(z.Getpolygone_projete().Count(), polygone.Count());
  for (int i = 0; i < polygone.Count(); ++i) {
    EXPECT_EQ(z.Getcoins_projete()[i].x, coins[i].x) << i;
    EXPECT_EQ(z.Getcoins_projete()[i].y, coins[i].y) << i;
    EXPECT_EQ(z.Getpolygone_projete()[i].x, polygone[i].x) << i;
    EXPECT_EQ(z.Getpolygone_projete()[i].y, polygone[i].y) << i;
  }
  // The outline doubled from its first corner, the corners kept: each
  // point lies twice as far from the first on the same plane.
  t_polygone_3d double_;
  for (const t_vect3& P : z.polygone()) double_.ajouter(multScalaire3d(P, 2.0f));
  z.Setpolygone(double_);
  z.invalider();
  expectVect2(z.Getpolygone_projete()[2], somme2d(polygone[2], difference2d(polygone[0], polygone[2])));
}

TEST(ContourZone, CopyCarriesNormalAndBarycentreNotProjections) {
  t_polygone_3d outline = poly3({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0, 0, 0}});
  t_contour_zone source(outline, outline, indices({0, 1, 2, 3, 4}), poly3({{0.1f, 0, 0}, {1, 0, 0.9f}}),
                        indices({1, 3}));
  source.Setrecou_zone(0.02f);
  source.GetNormale_Moyenne();
  source.GetBarycentre_coins();
  source.Getcoins_projete();
  // Corners changed without invalider: the source keeps its caches.
  t_polygone_3d corners2 = poly3({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}, {0, 0, 0}});
  source.Setcoins(corners2);

  const t_contour_zone copie(source);
  EXPECT_EQ(copie.recou_zone(), 0.02f);
  EXPECT_EQ(copie.Mode_projection(), t_mode_projection::MP_CLASSIQUE);
  EXPECT_TRUE(copie.coins().IsSimilar(corners2, kTol));
  // Overlap corners start again from the corners.
  EXPECT_TRUE(copie.coinsAvecRecou().IsSimilar(corners2, kTol));
  EXPECT_EQ(valeurs(copie.indices_coinsAvecRecou()), (std::vector<int>{0, 1, 2, 3, 4}));

  t_contour_zone c = copie;
  // The carried barycentre is the old one, where a new computation gives (1, 0, 1).
  expectVect3(c.GetBarycentre_coins(), {0.5f, 0, 0.5f});
  expectVect3(c.GetNormale_Moyenne(), {0, -1, 0});
  // The projections are made anew from the new corners.
  expectVect2(c.Getcoins_projete()[2], {1.5f, 1.5f});
  expectVect2(source.Getcoins_projete()[2], {0.5f, 0.5f});
}

TEST(ContourZone, SettingCornerIndicesResetsOverlapCornerIndices) {
  t_polygone_3d outline = poly3({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0, 0, 0}});
  t_contour_zone z(outline, outline, indices({0, 1, 2, 3, 4}), std::nullopt, indices({0, 2, 4}));
  EXPECT_EQ(valeurs(z.indices_coinsAvecRecou()), (std::vector<int>{0, 2, 4}));
  // Given the list it holds, it keeps it and resets the overlap indices.
  z.Setindices_coins(z.indices_coins());
  EXPECT_EQ(valeurs(z.indices_coins()), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(valeurs(z.indices_coinsAvecRecou()), (std::vector<int>{0, 1, 2, 3, 4}));

  z.Setindices_coinsAvecRecou(z.indices_coinsAvecRecou());
  EXPECT_EQ(valeurs(z.indices_coinsAvecRecou()), (std::vector<int>{0, 1, 2, 3, 4}));
  z.Setindices_coinsAvecRecou(indices({0, 3, 4}));
  z.Setpolygone(z.polygone());
  EXPECT_EQ(z.polygone().Count(), 5);
  EXPECT_EQ(valeurs(z.indices_coinsAvecRecou()), (std::vector<int>{0, 3, 4}));

  z.FreeAndNilCoinAndIndiceAvecRecou();
  EXPECT_EQ(z.coinsAvecRecou().Count(), 0);
  EXPECT_EQ(z.indices_coinsAvecRecou().Count(), 0);
  EXPECT_EQ(z.coins().Count(), 5);
  z.FreeAndNilPolyAndIndices();
  EXPECT_EQ(z.coins().Count() + z.polygone().Count() + z.indices_coins().Count(), 0);
}

TEST(ContourZone, CornersAroundAnOutlineIndex) {
  t_contour_zone z(t_polygone_3d{}, t_polygone_3d{}, indices({0, 10, 20, 30, 40}));
  const struct {
    int indice, avant, apres;
  } cas[] = {{0, 0, 1}, {5, 0, 1}, {10, 1, 2}, {15, 1, 2}, {29, 2, 3}, {30, 3, 4}, {39, 3, 4}, {40, 3, 4}};
  for (const auto& c : cas) {
    int av = -9, ap = -9;
    z.get_indiceCoinAvantEtApres(c.indice, av, ap);
    EXPECT_EQ(av, c.avant) << c.indice;
    EXPECT_EQ(ap, c.apres) << c.indice;
  }
}

// Positions between corners on the mould outlines, against the arc lengths
// of their sides: the outline's chords fall short of an arc of radius r by
// at most r d^3 / 24 per chord of angle d.
TEST(ContourZone, DevelopedPositionBetweenCornersIsTheArcLength) {
  const int k = 12;
  struct Cas {
    t_moule moule;
    double s0, t0, s1, t1;  // the side, from its first corner to the next
    int coin;               // its first corner
    double rayon, angle;    // radius and angle of an arc; 0 angle for a straight side
    double longueur;        // the side's length
  };
  const double generatrice = std::hypot(essai_coutures::kConeR1 - essai_coutures::kConeR0, essai_coutures::kConeH);
  const Cas cas[] = {
      {t_moule::cylindre, 0, 0, 0, 1, 0, essai_coutures::kCylR, essai_coutures::kCylTheta,
       essai_coutures::kCylR * essai_coutures::kCylTheta},
      {t_moule::cylindre, 0, 1, 1, 1, 1, 0, 0, essai_coutures::kCylH},
      {t_moule::cone, 0, 0, 0, 1, 0, essai_coutures::kConeR0, essai_coutures::kConeTheta,
       essai_coutures::kConeR0 * essai_coutures::kConeTheta},
      {t_moule::cone, 0, 1, 1, 1, 1, 0, 0, generatrice},
      {t_moule::cone, 1, 1, 1, 0, 2, essai_coutures::kConeR1, essai_coutures::kConeTheta,
       essai_coutures::kConeR1 * essai_coutures::kConeTheta},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::string(essai_coutures::nomMoule(c.moule)) + " corner " + std::to_string(c.coin));
    const essai::Fonction F = fonctionMoule(c.moule);
    t_contour_zone z = contourMoule(F, k);
    const double d = c.angle / k;
    const double erreurCorde = c.rayon * d * d * d / 24.0;
    for (const double u : {0.0, 0.13, 0.5, 0.79, 0.999}) {
      const t_vect3 P = essai::f3(F(c.s0 + u * (c.s1 - c.s0), c.t0 + u * (c.t1 - c.t0)));
      const int segment = c.coin * k + static_cast<int>(u * k);
      float ldev = 0, ldevAv = 0;
      z.get_PositionPointParRapportAuxCoinsDonnes(P, segment, c.coin, c.coin + 1, false, false, ldev, ldevAv);
      EXPECT_NEAR(ldev, c.longueur, k * erreurCorde + 1e-5);
      EXPECT_NEAR(ldevAv, u * c.longueur, k * erreurCorde + 1e-5) << u;
    }
  }
}

TEST(ContourZone, DevelopedPositionOnExtensionsAndInThePlane) {
  const int k = 12;
  for (const t_moule m : {t_moule::cylindre, t_moule::cone}) {
    SCOPED_TRACE(essai_coutures::nomMoule(m));
    t_contour_zone z = contourMoule(fonctionMoule(m), k);
    const t_vect3 B = z.GetBarycentre_coins();
    const t_vect3 N = z.GetPlanRef_Normale();
    const auto surPlan = [&](int i) { return projectionPointPlan(B, N, z.polygone()[i]); };
    float ldev = 0, ldevAv = 0;

    // Before corner 1 on its first segment prolonged backwards: negative.
    const t_vect3 A = surPlan(k), C = surPlan(k + 1);
    t_vect3 d = difference3d(A, C);
    normerVect3(d);
    z.get_PositionPointParRapportAuxCoinsDonnes(somme3d(A, multScalaire3d(d, -0.3f)), k, 1, 2, true, false, ldev,
                                                ldevAv);
    EXPECT_NEAR(ldevAv, -0.3f, 1e-5);
    // Past corner 2 on its last segment prolonged.
    const t_vect3 A2 = surPlan(2 * k - 1), C2 = surPlan(2 * k);
    t_vect3 d2 = difference3d(A2, C2);
    normerVect3(d2);
    z.get_PositionPointParRapportAuxCoinsDonnes(somme3d(C2, multScalaire3d(d2, 0.2f)), 2 * k - 1, 1, 2, true, false,
                                                ldev, ldevAv);
    EXPECT_NEAR(ldevAv, ldev + 0.2f, 1e-5);

    // A point in the plane a quarter along the projection of segment k + 3:
    // a quarter of that 3D segment past its start.
    const t_vect3 P = somme3d(surPlan(k + 3), multScalaire3d(difference3d(surPlan(k + 3), surPlan(k + 4)), 0.25f));
    z.get_PositionPointParRapportAuxCoinsDonnes(P, k + 3, 1, 2, false, true, ldev, ldevAv);
    float avant = 0;
    for (int i = k; i < k + 3; ++i) avant += distance3d(z.polygone()[i], z.polygone()[i + 1]);
    EXPECT_NEAR(ldevAv, avant + 0.25f * distance3d(z.polygone()[k + 3], z.polygone()[k + 4]), 1e-5);
  }
}

TEST(ContourZone, WalkToTheFirstCornerEndsOnTheClosingPoint) {
  // The last side, from corner 3 back to corner 0, is one side long.
  t_contour_zone z = contourMoule(fonctionMoule(t_moule::plan), 4);
  float ldev = 0, ldevAv = 0;
  z.get_PositionPointParRapportAuxCoinsDonnes(z.polygone()[13], 13, 3, 0, false, false, ldev, ldevAv);
  EXPECT_NEAR(ldev, essai_coutures::kPlanHauteur, 1e-5);
  EXPECT_NEAR(ldevAv, essai_coutures::kPlanHauteur / 4, 1e-5);
  EXPECT_THROW(z.get_PositionPointParRapportAuxCoinsDonnes({}, 0, 5, 0, false, false, ldev, ldevAv),
               std::out_of_range);
}

TEST(ContourZone, ExtensionsProlongTheEdgesAtSharpCorners) {
  t_contour_zone z = carre();
  t_liste_polygone_2d extensions;
  t_liste_indice indicesExt;
  z.get_ExtensionsPolyContour(&extensions, &indicesExt);
  // Five overlap corners: corner 0 is listed twice (first and closing).
  ASSERT_EQ(extensions.Count(), 10);
  EXPECT_EQ(valeurs(indicesExt), (std::vector<int>{3, 0, 0, 1, 1, 2, 2, 3, 3, 4}));
  // Corner 0 at (-0.5, -0.5): the incoming edge (from (-0.5, 0.5)) prolonged
  // downwards, the outgoing edge (to (0.5, -0.5)) prolonged leftwards, by 1.
  const t_polygone_2d& entrante = extensions.GET_element(0);
  ASSERT_EQ(entrante.Count(), 2);
  expectVect2(entrante[0], {-0.5f, -0.5f});
  expectVect2(entrante[1], {-0.5f, -1.5f});
  expectVect2(extensions.GET_element(1)[1], {-1.5f, -0.5f});
  // The closing entry gives the same two segments.
  expectVect2(extensions.GET_element(8)[1], {-0.5f, -1.5f});
  expectVect2(extensions.GET_element(9)[1], {-1.5f, -0.5f});

  t_liste_indice seuls;
  z.get_ExtensionsPolyContour(nullptr, &seuls);
  EXPECT_EQ(seuls.Count(), 10);
  z.get_ExtensionsPolyContour(nullptr, nullptr);
}

TEST(ContourZone, CornerOfThirtySixDegreesHasNoExtension) {
  // A flat quadrilateral in y = 0 whose corner 1 turns by the given angle,
  // the other corners being sharper.
  const auto zone = [](double degres) {
    const double a = degres * std::numbers::pi / 180.0;
    const t_vect3 c1{4, 0, 0};
    const t_vect3 c2{static_cast<float>(4 + 3 * std::cos(a)), 0, static_cast<float>(3 * std::sin(a))};
    return zoneDeCoins({{0, 0, 0}, c1, c2, {0, 0, 3}});
  };
  const auto nbSegments = [](t_contour_zone z) {
    t_liste_indice l;
    z.get_ExtensionsPolyContour(nullptr, &l);
    return l.Count();
  };
  // Turning angle of corner 1 as the projected outline measures it.
  t_contour_zone z36 = zone(36.0);
  EXPECT_NEAR(std::fabs(z36.Getpolygone_projete().AngleAuPoint(1, true, true)), std::numbers::pi / 5, 1e-6);
  // Corners 0, 2, 3 and the closing one give 8 segments; corner 1 none.
  EXPECT_EQ(nbSegments(zone(36.0)), 8);
  EXPECT_EQ(nbSegments(zone(35.0)), 8);
  EXPECT_EQ(nbSegments(zone(37.0)), 10);
}

TEST(ContourZone, OrientationPredicates) {
  const struct {
    t_vect2 r;
    bool gauche, droite;
  } cas[] = {{{1, 1}, true, false}, {{1, -1}, false, true}, {{2, 0}, false, false}, {{-3, 0}, false, false}};
  for (const auto& c : cas) {
    EXPECT_EQ(pointAGaucheDeSegment({0, 0}, {1, 0}, c.r), c.gauche) << c.r.x << "," << c.r.y;
    EXPECT_EQ(pointADroiteDeSegment({0, 0}, {1, 0}, c.r), c.droite) << c.r.x << "," << c.r.y;
  }
}

}  // namespace

}  // namespace kv_contourzones_test
