#include "geometry/polylists/kv_polygones.h"

#include "geometry/tests/PolygonesTestSupport.h"
#include "geometry/vectors/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace kv_polygones2d_test {

namespace {

using polytest::poly;

void attendrePoint(const t_vect2& obtenu, const t_vect2& attendu, float tol = 1e-5f) {
  EXPECT_NEAR(obtenu.x, attendu.x, tol);
  EXPECT_NEAR(obtenu.y, attendu.y, tol);
}

// The square with corners (1, 1) and (2, 2), counter-clockwise, closed.
t_polygone_2d carreFerme() { return poly({{1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}}); }

struct Mesures {
  float front = -9, draft = -9, camber = -9, back = -9, entry = -9, exit = -9, camber50 = -9;
  bool ok = false;
};

Mesures mesurer(const t_polygone_2d& p) {
  Mesures m;
  m.ok = p.SortirValeurPrecise(m.front, m.draft, m.camber, m.back, m.entry, m.exit, m.camber50);
  return m;
}

}  // namespace

// ---------------------------------------------------------------------------
// Cached measures

TEST(Polygone2dMesures, ClosedSquareAreaAndCentroidWhateverItsOrientation) {
  t_polygone_2d carre = carreFerme();
  EXPECT_NEAR(carre.surface(), 1.0f, 1e-6f);
  attendrePoint(carre.BaryCentre(), {1.5f, 1.5f});
  carre.inverser();
  EXPECT_NEAR(carre.surface(), 1.0f, 1e-6f);
  attendrePoint(carre.BaryCentre(), {1.5f, 1.5f});

  // Without its closing point the fan through the origin is measured.
  carre.supprimer_element(carre.Count() - 1);
  EXPECT_NEAR(carre.surface(), 1.5f, 1e-6f);
}

TEST(Polygone2dMesures, CentroidOfFewPoints) {
  attendrePoint(poly({}).BaryCentre(), {0, 0});
  attendrePoint(poly({{3, 4}}).BaryCentre(), {3, 4});
  attendrePoint(poly({{0, 0}, {2, 4}}).BaryCentre(), {1, 2});
  // On a line through the origin the total area is 0: point 0.
  attendrePoint(poly({{1, 1}, {2, 2}, {3, 3}}).BaryCentre(), {1, 1});
  attendrePoint(poly({}).BaryPoints(), {0, 0});
  attendrePoint(poly({{0, 0}, {2, 0}, {1, 3}}).BaryPoints(), {1, 1});
}

TEST(Polygone2dMesures, IntegralAndItsCentroid) {
  const t_polygone_2d p = poly({{0, 1}, {2, 1}});
  EXPECT_NEAR(p.integrale(), 2.0f, 1e-6f);
  attendrePoint(p.BaryIntegrale(), {1.0f, 0.5f});
  // Unsigned, whatever the direction of travel.
  EXPECT_NEAR(poly({{2, 1}, {0, 1}}).integrale(), 2.0f, 1e-6f);
}

TEST(Polygone2dMesures, EveryChangeDropsTheCaches) {
  const std::vector<std::pair<std::string, std::function<void(t_polygone_2d&)>>> changements = {
      {"SET_element", [](t_polygone_2d& p) { p.SET_element(2, {3, 3}); }},
      {"inserer", [](t_polygone_2d& p) { p.inserer({3, 1.5f}, 2); }},
      {"supprimer_element", [](t_polygone_2d& p) { p.supprimer_element(4); }},
      {"Ajouter", [](t_polygone_2d& p) { p.Ajouter({0, 0}); }},
      {"vider", [](t_polygone_2d& p) { p.vider(); }},
      {"Deplacer", [](t_polygone_2d& p) { p.Deplacer({1, 0}); }},
      {"SymetrieAxeX", [](t_polygone_2d& p) { p.SymetrieAxeX(5); }},
      {"PivoterVers", [](t_polygone_2d& p) { p.PivoterVers({0, 0}, {1, 0}, {0, 1}); }},
      {"fermer", [](t_polygone_2d& p) { p.fermer(); }},
      {"transfererFrom", [](t_polygone_2d& p) { p.transfererFrom(poly({{0, 0}, {4, 0}, {4, 4}, {0, 0}})); }},
  };
  for (const auto& [nom, changer] : changements) {
    SCOPED_TRACE(nom);
    t_polygone_2d p = carreFerme();
    // Fill every cache, change, then compare with a fresh polyline.
    (void)p.surface();
    (void)p.integrale();
    (void)p.BaryCentre();
    (void)p.BaryIntegrale();
    changer(p);
    const t_polygone_2d frais(std::vector<t_vect2>(p.begin(), p.end()));
    EXPECT_FLOAT_EQ(p.surface(), frais.surface());
    EXPECT_FLOAT_EQ(p.integrale(), frais.integrale());
    attendrePoint(p.BaryCentre(), frais.BaryCentre(), 0);
    attendrePoint(p.BaryIntegrale(), frais.BaryIntegrale(), 0);
  }
}

TEST(Polygone2dMesures, CopiesCarryThePoints) {
  const t_polygone_2d source = carreFerme();
  (void)source.surface();
  const t_polygone_2d copie(source);
  EXPECT_TRUE(copie.IsSimilar(source, 1e-6f));
  EXPECT_NEAR(copie.surface(), 1.0f, 1e-6f);
  t_polygone_2d cible = poly({{9, 9}});
  cible = source;
  EXPECT_EQ(cible.Count(), 5);
  EXPECT_NEAR(cible.surface(), 1.0f, 1e-6f);
}

// ---------------------------------------------------------------------------
// Frames

TEST(Polygone2dCadre, FrameOfPointsAndFrameHelpers) {
  const t_cadre vide = poly({}).cadre();
  for (float v : {vide.minX, vide.minY, vide.MaxX, vide.MaxY, vide.hauteur, vide.largeur}) EXPECT_EQ(v, 0.0f);

  t_cadre c = poly({{1, 5}, {-2, 3}, {4, 7}}).cadre();
  EXPECT_EQ(c.minX, -2.0f);
  EXPECT_EQ(c.MaxX, 4.0f);
  EXPECT_EQ(c.minY, 3.0f);
  EXPECT_EQ(c.MaxY, 7.0f);
  EXPECT_EQ(c.largeur, 6.0f);
  EXPECT_EQ(c.hauteur, 4.0f);

  EXPECT_TRUE(pointDansCadre(c, {4, 7}));  // borders included
  EXPECT_FALSE(pointDansCadre(c, {4.01f, 7}));

  englobeCadre(c, poly({{10, 0}}).cadre());
  EXPECT_EQ(c.MaxX, 10.0f);
  EXPECT_EQ(c.minY, 0.0f);
  EXPECT_EQ(c.largeur, 12.0f);
  EXPECT_EQ(c.hauteur, 7.0f);
  elargirCadre(c, 1);
  EXPECT_EQ(c.minX, -3.0f);
  EXPECT_EQ(c.largeur, 14.0f);
  EXPECT_EQ(c.hauteur, 9.0f);
}

// ---------------------------------------------------------------------------
// Walking indices

TEST(Polygone2dParcours, NextAndPreviousIndices) {
  const t_polygone_2d p = poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});  // closed, 5 points
  struct Cas {
    int id;
    bool sauteFin, ferme;
    int suivant, precedent;
  };
  for (const Cas& c : std::vector<Cas>{{1, false, false, 2, 0},
                                       {4, false, false, 4, 3},
                                       {4, false, true, 0, 3},
                                       {3, true, true, 0, 2},
                                       {3, true, false, 3, 2},
                                       {0, true, true, 1, 3},
                                       {0, false, false, 1, 0}}) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(p.IndiceSuivant(c.id, c.sauteFin, c.ferme), c.suivant);
    EXPECT_EQ(p.IndicePrecedent(c.id, c.sauteFin, c.ferme), c.precedent);
  }

  int i = 3;
  attendrePoint(p.Point_suivant(i, true), {0, 0});
  EXPECT_EQ(i, 0);
  attendrePoint(p.Point_precedent(i, true), {0, 1});
  EXPECT_EQ(i, 3);
  i = 4;
  p.Point_suivant(i, false);
  EXPECT_EQ(i, 0);
  p.Point_precedent(i, false);
  EXPECT_EQ(i, 4);
  EXPECT_THROW(p.IndicePointSuivantNonConfondu(5, false, false), std::out_of_range);
}

TEST(Polygone2dParcours, CoincidentPointsAreSkippedAndTurnsMeasured) {
  const t_polygone_2d p = poly({{0, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 1}});
  EXPECT_EQ(p.IndicePointSuivantNonConfondu(1, false, false), 4);
  EXPECT_EQ(p.IndicePointPrecedentNonConfondu(3, false, false), 0);
  attendrePoint(p.PointSuivantNonConfondu(2, false, false), {1, 1});
  // Left turn of a quarter at the duplicated corner.
  EXPECT_NEAR(p.AngleAuPoint(2, false, false), std::numbers::pi_v<float> / 2, 1e-6f);
  // At the end of an open walk the index stays: no turn.
  EXPECT_EQ(p.AngleAuPoint(4, false, false), 0.0f);

  // Every point the same: the walk stops after Count steps.
  const t_polygone_2d tas = poly({{2, 2}, {2, 2}, {2, 2}});
  const int id = tas.IndicePointSuivantNonConfondu(0, false, true);
  EXPECT_GE(id, 0);
  EXPECT_LT(id, 3);
}

// ---------------------------------------------------------------------------
// Inside tests

TEST(Polygone2dInterieur, CrossingTestsAroundASquare) {
  const t_polygone_2d carre = carreFerme();
  EXPECT_TRUE(carre.est_interieur({1.5f, 1.5f}));
  EXPECT_FALSE(carre.est_interieur({2.5f, 1.5f}));
  EXPECT_FALSE(carre.est_interieur({1.5f, 2.5f}));
  EXPECT_FALSE(poly({}).est_interieur({0, 0}));

  // On an edge: the point itself is not tested, its neighbours are.
  for (float eps : {1e-3f, 0.1f, 0.4f}) EXPECT_TRUE(carre.est_interieur_eps({2.0f, 1.5f}, eps)) << eps;
  EXPECT_FALSE(carre.est_interieur_eps({3.0f, 1.5f}, 0.1f));

  EXPECT_TRUE(carre.poly_est_interieur(poly({{1.2f, 1.2f}, {1.8f, 1.7f}})));
  EXPECT_FALSE(carre.poly_est_interieur(poly({{1.2f, 1.2f}, {2.8f, 1.7f}})));
  EXPECT_TRUE(carre.poly_est_interieur(poly({})));
}

// ---------------------------------------------------------------------------
// Positions

TEST(Polygone2dPositions, PointAtChordPosition) {
  const t_polygone_2d p = poly({{0, 0}, {4, 2}, {10, 0}});
  attendrePoint(p.PointaPos(0, true), {0, 0});
  attendrePoint(p.PointaPos(1, true), {10, 0});
  attendrePoint(p.PointaPos(0.2f, true), {2, 1});
  attendrePoint(p.PointaPos(7, false), {7, 1});
  // Past the end: along the last segment.
  attendrePoint(p.PointaPos(1.5f, true), {15, 2.0f - 22.0f / 6.0f});
  // Before the start: along the first segment.
  attendrePoint(p.PointaPos(-2, false), {-2, -1});
  attendrePoint(poly({}).PointaPos(0.5f, true), {0, 0});
  attendrePoint(poly({{3, 3}}).PointaPos(0.5f, true), {3, 3});
}

TEST(Polygone2dPositions, SegmentsSquareToTheChordGiveNoNaN) {
  // The last segment runs square to the chord, and the first two points
  // coincide.
  const t_polygone_2d p = poly({{0, 0}, {0, 0}, {10, 1}, {10, 0}});
  for (float pos : {-0.5f, 0.0f, 0.5f, 1.0f, 2.0f}) {
    EXPECT_TRUE(fini(p.PointaPos(pos, true))) << pos;
  }
  attendrePoint(p.PointaPos(2, true), {10, 0});
  attendrePoint(p.PointaPos(-0.5f, true), {0, 0});
  // A zero chord.
  const t_polygone_2d boucle = poly({{0, 0}, {1, 1}, {0, 0}});
  EXPECT_TRUE(fini(boucle.PointaPos(0.5f, true)));
}

TEST(Polygone2dPositions, PointAtDevelopedLengthFraction) {
  const t_polygone_2d p = poly({{0, 0}, {3, 0}, {3, 4}});  // 3 + 4
  EXPECT_FLOAT_EQ(p.longueur_dev(), 7.0f);
  EXPECT_FLOAT_EQ(p.longueur_corde(), 5.0f);
  int avant = 99;
  attendrePoint(p.PointaRel(0.5f, avant), {3, 0.5f});
  EXPECT_EQ(avant, 1);
  attendrePoint(p.PointaRel(1.0f / 7.0f, avant), {1, 0});
  EXPECT_EQ(avant, 0);
  attendrePoint(p.PointaRel(1.5f, avant), {3, 4});
  EXPECT_EQ(avant, 2);
  attendrePoint(p.PointaRel(-1.0f / 7.0f), {-1, 0});
  // A zero-length segment reached at the target.
  attendrePoint(poly({{0, 0}, {0, 0}, {2, 0}}).PointaRel(0.0f), {0, 0});
  EXPECT_THROW(poly({{1, 1}}).PointaRel(0.5f), std::invalid_argument);
  EXPECT_EQ(poly({}).longueur_corde(), 0.0f);
  EXPECT_EQ(poly({{1, 1}}).longueur_dev(), 0.0f);
}

// ---------------------------------------------------------------------------
// Nearest and longest segment

TEST(Polygone2dSegments, NearestSegment) {
  const t_polygone_2d p = poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  float d = 0;
  EXPECT_EQ(p.trouveIndiceDepSegmentPlusProche({5, 1}, d), 0);
  EXPECT_NEAR(d, 1.0f, 1e-6f);
  EXPECT_EQ(p.trouveIndiceDepSegmentPlusProche({9, 5}, d), 1);
  EXPECT_NEAR(d, 1.0f, 1e-6f);
  // A mouse exactly on interior vertex k goes to segment k - 1.
  EXPECT_EQ(p.trouveIndiceDepSegmentPlusProche({10, 10}, d), 1);
  EXPECT_EQ(d, 0.0f);
  // Beyond the start, the first point counts for segment 0.
  EXPECT_EQ(p.trouveIndiceDepSegmentPlusProche({-3, -4}, d), 0);
  EXPECT_NEAR(d, 5.0f, 1e-5f);

  EXPECT_EQ(poly({{1, 1}}).trouveIndiceDepSegmentPlusProche({0, 0}, d), -1);
  EXPECT_FLOAT_EQ(d, 1e10f);

  // A zero-length segment counts as its point.
  const t_polygone_2d double_ = poly({{0, 0}, {0, 0}, {10, 0}});
  EXPECT_EQ(double_.trouveIndiceDepSegmentPlusProche({-1, 0}, d), 0);
  EXPECT_NEAR(d, 1.0f, 1e-6f);
  EXPECT_EQ(double_.trouveIndiceDepSegmentPlusProche({4, 2}, d), 1);
  EXPECT_NEAR(d, 2.0f, 1e-6f);
}

TEST(Polygone2dSegments, LongestSegmentAndNearestVertex) {
  EXPECT_EQ(poly({{0, 0}, {3, 0}, {3, 4}, {6, 4}}).trouveIndiceDepSegmentPlusLong(), 1);
  EXPECT_EQ(poly({{0, 0}, {1, 0}, {2, 0}}).trouveIndiceDepSegmentPlusLong(), 0);  // first on ties
  EXPECT_EQ(poly({{0, 0}}).trouveIndiceDepSegmentPlusLong(), -1);

  const t_polygone_2d p = poly({{0, 0}, {4, 0}, {4, 4}});
  attendrePoint(p.CoordPointLePlusProche({3, 1}), {4, 0});
  attendrePoint(p.CoordPointLePlusProche({2, 0}), {0, 0});  // first on ties
  attendrePoint(p.CoordPointLePlusProche({1e6f, 1e6f}), {0, 0});
  EXPECT_THROW(poly({}).CoordPointLePlusProche({0, 0}), std::invalid_argument);
}

// ---------------------------------------------------------------------------
// Fragments, closing, transforms

TEST(Polygone2dFragments, WalksRoundAClosedPolygon) {
  // Six points, the last one the closing point.
  const t_polygone_2d p = poly({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {0, 0}});
  const auto xs = [](const t_polygone_2d& f) {
    std::vector<float> v;
    for (const t_vect2& q : f) v.push_back(q.x);
    return v;
  };
  EXPECT_EQ(xs(p.fragment(3, 1, false, true)), (std::vector<float>{3, 4, 0, 0, 1}));
  EXPECT_EQ(xs(p.fragment(3, 1, true, true)), (std::vector<float>{3, 4, 0, 1}));
  EXPECT_EQ(xs(p.fragment(1, 3, true, false)), (std::vector<float>{1, 0, 4, 3}));
  EXPECT_EQ(xs(p.fragment(5, 2, true, true)), (std::vector<float>{0, 1, 2}));
  EXPECT_EQ(xs(p.fragment(2, 2, false, true)), (std::vector<float>{2}));
  // An end the walk never reaches would loop for ever.
  EXPECT_THROW(p.fragment(0, 9, false, true), std::out_of_range);
  EXPECT_THROW(p.fragment(-1, 2, false, true), std::out_of_range);
}

TEST(Polygone2dTransformations, CloseMoveAndTurn) {
  t_polygone_2d p = poly({{1, 0}, {2, 0}});
  p.fermer();
  EXPECT_EQ(p.Count(), 3);
  attendrePoint(p.dernier(), {1, 0});
  t_polygone_2d seul = poly({{1, 0}});
  seul.fermer();
  EXPECT_EQ(seul.Count(), 1);

  p.Deplacer({1, 2});
  attendrePoint(p[1], {3, 2});

  t_polygone_2d q = poly({{2, 0}, {1, 1}, {0, 0}});
  q.PivoterVers({0, 0}, {1, 0}, {0, 1});  // a quarter turn
  attendrePoint(q[0], {0, 2});
  attendrePoint(q[1], {-1, 1});
  attendrePoint(q[2], {0, 0});
}

// ---------------------------------------------------------------------------
// Side and circle

TEST(Polygone2dCote, RightSideOfAPolyline) {
  const t_polygone_2d segment = poly({{0, 0}, {10, 0}});
  EXPECT_TRUE(segment.EstADroite({5, -1}));
  EXPECT_FALSE(segment.EstADroite({5, 1}));
  EXPECT_TRUE(segment.EstADroite({5, 0}));  // on it

  // A corner turning left at (10, 0).
  const t_polygone_2d coude = poly({{0, 0}, {10, 0}, {10, 10}});
  EXPECT_TRUE(coude.EstADroite({5, -1}));
  EXPECT_FALSE(coude.EstADroite({5, 1}));
  EXPECT_TRUE(coude.EstADroite({11, 5}));
  EXPECT_FALSE(coude.EstADroite({9, 5}));
  EXPECT_TRUE(coude.EstADroite({12, -2}));   // outside the corner
  EXPECT_FALSE(coude.EstADroite({-5, 1}));   // before the start
  EXPECT_TRUE(coude.EstADroite({11, 20}));   // past the end
  EXPECT_THROW(poly({{0, 0}}).EstADroite({1, 1}), std::invalid_argument);
}

TEST(Polygone2dCote, CircleCrossing) {
  const t_polygone_2d p = poly({{0, 0}, {2, 0}, {10, 0}});
  t_vect2 point{9, 9};
  ASSERT_TRUE(p.IntersectionCercle({0, 0}, point, 5));
  attendrePoint(point, {5, 0});
  // From outside in.
  ASSERT_TRUE(poly({{10, 0}, {0, 0}}).IntersectionCercle({0, 0}, point, 5));
  attendrePoint(point, {5, 0});
  EXPECT_FALSE(p.IntersectionCercle({0, 0}, point, 50));
  attendrePoint(point, {0, 0});
}

TEST(Polygone2dCote, QuickBijectivityTest) {
  EXPECT_TRUE(poly({{0, 0}, {5, 1}}).QuickTestPolyBijectif());
  EXPECT_TRUE(poly({{0, 0}, {5, 1}, {10, 0}}).QuickTestPolyBijectif());
  EXPECT_FALSE(poly({{0, 0}, {-5, 1}, {10, 0}}).QuickTestPolyBijectif());
  // Four points: the middle (index 2), then points 1 and 2.
  EXPECT_FALSE(poly({{0, 0}, {-1, 1}, {5, 1}, {10, 0}}).QuickTestPolyBijectif());
  EXPECT_TRUE(poly({{0, 0}, {1, 1}, {5, 1}, {10, 0}}).QuickTestPolyBijectif());
}

// ---------------------------------------------------------------------------
// Section profile

TEST(Polygone2dProfil, MeasuresOfAThreePointProfile) {
  const Mesures m = mesurer(poly({{0, 0}, {5, 1}, {10, 0}}));
  ASSERT_TRUE(m.ok);
  EXPECT_NEAR(m.camber, 0.1f, 1e-6f);
  EXPECT_NEAR(m.draft, 0.5f, 1e-6f);
  EXPECT_NEAR(m.front, 0.5f, 1e-5f);
  EXPECT_NEAR(m.back, 0.5f, 1e-5f);
  const float angle = std::atan(0.2f) * 57.29578f;
  EXPECT_NEAR(m.entry, angle, 1e-4f);
  EXPECT_NEAR(m.exit, angle, 1e-4f);
  // Measured at mid-chord, although the chord is 10 long.
  EXPECT_NEAR(m.camber50, 0.1f, 1e-6f);
}

TEST(Polygone2dProfil, MirroredProfileOnlyFlipsTheCamber) {
  t_polygone_2d p = poly({{0, 0}, {2, 1.5f}, {4, 2}, {7, 1.2f}, {10, 0}});
  const Mesures m = mesurer(p);
  p.SymetrieAxeX(0);
  const Mesures miroir = mesurer(p);
  ASSERT_TRUE(m.ok && miroir.ok);
  EXPECT_NEAR(miroir.camber, -m.camber, 1e-6f);
  EXPECT_NEAR(miroir.camber50, -m.camber50, 1e-6f);
  for (auto [a, b] : {std::pair{m.draft, miroir.draft}, {m.front, miroir.front}, {m.back, miroir.back},
                      {m.entry, miroir.entry}, {m.exit, miroir.exit}}) {
    EXPECT_NEAR(a, b, 1e-5f);
  }
  EXPECT_GT(m.entry, 0.0f);
  EXPECT_GT(m.exit, 0.0f);
}

TEST(Polygone2dProfil, NoChordIsAFailureNotAFlatProfile) {
  for (const t_polygone_2d& p : {poly({{0, 0}, {5, 1}, {0, 0}}), poly({{3, 3}}), poly({}),
                                 poly({{0, 0}, {5, NAN}, {10, 0}}), poly({{0, 0}, {5, 1}, {INFINITY, 0}})}) {
    const Mesures m = mesurer(p);
    EXPECT_FALSE(m.ok);
    for (float v : {m.front, m.draft, m.camber, m.back, m.entry, m.exit, m.camber50}) EXPECT_EQ(v, 0.0f);
  }
}

}  // namespace kv_polygones2d_test
