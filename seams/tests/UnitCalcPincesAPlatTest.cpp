// Slice flattening's plane steps on hand-made strips: placing a strip on the
// one below, collecting the side edges along the chain, cleaning and turning
// them, and the depth segments at the stations.

#include "seams/plan/UnitCalcPincesAPlat.h"

#include "geometry/vectors/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Unit_UnitCalcPincesAPlatTest {

// A strip from its outline points and the outline indices of its seam ends
// and middles.
struct t_bandeEssai {
  std::vector<t_vect2> contour;
  int b1, bm, b2, h1, hm, h2;
};

t_ImageBase bande(const t_bandeEssai& p_b) {
  t_ImageBase L;
  for (const t_vect2& p : p_b.contour) L.Ajoute(kTipeContour, kModeSimple, p.x, p.y);
  t_indice_points_coutures pc;
  pc.point1_bas = p_b.b1;
  pc.pointmid_bas = p_b.bm;
  pc.point2_bas = p_b.b2;
  pc.point1_haut = p_b.h1;
  pc.pointmid_haut = p_b.hm;
  pc.point2_haut = p_b.h2;
  L.Setpoints_coutures(pc);
  return L;
}

// The same strip with its outline stored the other way round.
t_bandeEssai inverse(t_bandeEssai b) {
  const int n = static_cast<int>(b.contour.size());
  std::vector<t_vect2> c(b.contour.rbegin(), b.contour.rend());
  const auto r = [n](int i) { return n - 1 - i; };
  return {c, r(b.b1), r(b.bm), r(b.b2), r(b.h1), r(b.hm), r(b.h2)};
}

// Strip 0: lower seam (0,0)-(2,0), upper (0,1)-(2,1), one point on each side.
t_bandeEssai bandeBasse() {
  return {{{0, 0}, {1, 0}, {2, 0}, {2, 0.5f}, {2, 1}, {1, 1}, {0, 1}, {0, 0.5f}}, 0, 1, 2, 6, 5, 4};
}
// Strip 1 on top of it, narrowing: upper seam (0.2,2)-(1.8,2).
t_bandeEssai bandeHaute() {
  return {{{0, 1}, {1, 1}, {2, 1}, {1.9f, 1.5f}, {1.8f, 2}, {1, 2}, {0.2f, 2}, {0.1f, 1.5f}}, 0, 1, 2, 6, 5, 4};
}

void attendPoints(const t_polygone_2d& p_poly, const std::vector<t_vect2>& p_attendus, float p_tol = 1e-5f) {
  ASSERT_EQ(p_poly.Count(), static_cast<int>(p_attendus.size()));
  for (int i = 0; i < p_poly.Count(); ++i) {
    EXPECT_NEAR(p_poly.GET_element(i).x, p_attendus[i].x, p_tol) << "point " << i;
    EXPECT_NEAR(p_poly.GET_element(i).y, p_attendus[i].y, p_tol) << "point " << i;
  }
}

TEST(CalcPincesAPlat, EdgesAlongAChainWhicheverWayTheOutlinesRun) {
  const std::vector<t_vect2> droite{{2, 0}, {2, 0.5f}, {2, 1}, {1.9f, 1.5f}, {1.8f, 2}};
  const std::vector<t_vect2> gauche{{0, 0}, {0, 0.5f}, {0, 1}, {0.1f, 1.5f}, {0.2f, 2}};
  for (const bool inv0 : {false, true}) {
    for (const bool inv1 : {false, true}) {
      SCOPED_TRACE(testing::Message() << "reversed outlines " << inv0 << inv1);
      const t_ImageBase L0 = bande(inv0 ? inverse(bandeBasse()) : bandeBasse());
      const t_ImageBase L1 = bande(inv1 ? inverse(bandeHaute()) : bandeHaute());
      const std::vector<const t_ImageBase*> chaine{&L0, &L1};
      attendPoints(nettoyerBord(collecterBord(chaine, true)), droite);
      attendPoints(nettoyerBord(collecterBord(chaine, false)), gauche);
    }
  }
}

TEST(CalcPincesAPlat, TheUpperEndReachedChoosesWhereTheNextStripStarts) {
  // Strip 0's upper ends named the other way: the walk from point2_bas ends
  // on point1_haut, so strip 1 goes on from its point1_bas, put there.
  t_bandeEssai b0 = bandeBasse();
  std::swap(b0.h1, b0.h2);
  t_bandeEssai b1 = bandeHaute();
  std::swap(b1.b1, b1.b2);
  const t_ImageBase L0 = bande(b0), L1 = bande(b1);
  attendPoints(nettoyerBord(collecterBord({&L0, &L1}, true)), {{2, 0}, {2, 0.5f}, {2, 1}, {1.9f, 1.5f}, {1.8f, 2}});
}

TEST(CalcPincesAPlat, EachStripIsMovedOntoTheEdgeSoFar) {
  // Strip 1 lies apart: its walk is carried to where the edge ends.
  t_bandeEssai b1 = bandeHaute();
  for (t_vect2& p : b1.contour) p = somme2d(p, t_vect2{5, -3});
  const t_ImageBase L0 = bande(bandeBasse()), L1 = bande(b1);
  attendPoints(nettoyerBord(collecterBord({&L0, &L1}, true)), {{2, 0}, {2, 0.5f}, {2, 1}, {1.9f, 1.5f}, {1.8f, 2}});
}

TEST(CalcPincesAPlat, AStripWithSeamIndicesOffItsOutlineEndsTheEdge) {
  t_bandeEssai b1 = bandeHaute();
  b1.h2 = 40;
  const t_ImageBase L0 = bande(bandeBasse()), L1 = bande(b1);
  attendPoints(collecterBord({&L0, &L1}, true), {{2, 0}, {2, 0.5f}, {2, 1}});
  EXPECT_EQ(collecterBord({}, true).Count(), 0);
}

TEST(CalcPincesAPlat, PlacingChainsTheLowerSeamOnTheUpperOne) {
  t_ImageBase L0 = bande(bandeBasse());
  orienterPremiereBande(L0, true);
  const t_indice_points_coutures p0 = L0.points_coutures();
  const t_vect2 h = difference2d(L0.get_XY(p0.point1_haut), L0.get_XY(p0.point2_haut));
  EXPECT_NEAR(h.x, -2.0f, 1e-5f);
  EXPECT_NEAR(h.y, 0.0f, 1e-5f);
  EXPECT_EQ(signeBande(h, {1, 0}), -1);

  // Strip 1 turned and moved anywhere, its lower seam 2.2 long against the
  // 2 of the upper seam below: ends on the line, middles together.
  t_ImageBase L1 = bande({{{0, 0}, {1.1f, 0}, {2.2f, 0}, {2, 1}, {0.2f, 1}}, 0, 1, 2, 4, 4, 3});
  L1.Rotation3pts({0, 0}, {1, 0}, {1, 1});
  L1.Translation(-7, 4);
  placerBandeSurPrecedente(L1, L0);
  const t_polygone_2d haut = coutureHautePlate(L0), bas = coutureBassePlate(L1);
  EXPECT_NEAR(distance2d(milieu2d(haut.GET_element(0), haut.GET_element(2)),
                         milieu2d(bas.GET_element(0), bas.GET_element(2))),
              0.0f, 1e-5f);
  for (int i : {0, 2}) EXPECT_NEAR(bas.GET_element(i).y, haut.GET_element(0).y, 1e-5f);
  // The upper seam below runs from x = 0 to -2: the longer lower seam
  // overhangs it by 0.1 at each end, point1_bas on point1_haut's side.
  EXPECT_NEAR(bas.GET_element(0).x, 0.1f, 1e-5f);
  EXPECT_NEAR(bas.GET_element(2).x, -2.1f, 1e-5f);

  orienterPremiereBande(L0, false);
  const t_vect2 v = difference2d(L0.get_XY(p0.point1_haut), L0.get_XY(p0.point2_haut));
  EXPECT_NEAR(v.x, 2.0f, 1e-5f);
  EXPECT_EQ(signeBande(v, {-1, 0}), -1);
}

TEST(CalcPincesAPlat, CleaningDropsCoincidentPointsButNeverTheLast) {
  struct Cas {
    std::vector<t_vect2> avant, apres;
  };
  const std::vector<Cas> cas{
      {{{0, 0}, {0, 0}, {1, 0}}, {{0, 0}, {1, 0}}},
      {{{0, 0}, {1, 0}, {1, 5e-7f}}, {{0, 0}, {1, 5e-7f}}},
      {{{0, 0}, {1, 0}, {1, 2e-6f}}, {{0, 0}, {1, 0}, {1, 2e-6f}}},
      {{{3, 3}}, {{3, 3}}},
      {{}, {}},
  };
  for (const Cas& c : cas) attendPoints(nettoyerBord(t_polygone_2d(c.avant)), c.apres, 0.0f);
}

TEST(CalcPincesAPlat, TurningPutsTheChordOnTheGivenDirection) {
  // A bent edge of chord 5 from (1, 2), turned onto (0, 1) and (-1, 0).
  const t_polygone_2d bord({{1, 2}, {3.5f, 2.5f}, {4, 6}});
  for (const t_vect2 d : {t_vect2{0, 1}, t_vect2{-1, 0}}) {
    const t_polygone_2d r = redresserBord(bord, d);
    EXPECT_NEAR(r.GET_element(0).x, 0.0f, 1e-6f);
    EXPECT_NEAR(r.GET_element(0).y, 0.0f, 1e-6f);
    EXPECT_NEAR(r.dernier().x, 5.0f * d.x, 1e-5f);
    EXPECT_NEAR(r.dernier().y, 5.0f * d.y, 1e-5f);
    EXPECT_NEAR(r.longueur_dev(), bord.longueur_dev(), 1e-5f);
  }
  t_polygone_2d n = redresserBord(t_polygone_2d({{1, 1}, {2, 1}, {1, 1}}), {0, 1});
  attendPoints(n, {{0, 0}, {1, 0}, {0, 0}});
  negerAxe(n, 0);
  attendPoints(n, {{0, 0}, {-1, 0}, {0, 0}});
}

TEST(CalcPincesAPlat, DepthSegmentsAtTheStations) {
  // A round of 0.3 on a chord of 2 along (0, 1): stations at 0.5, 1, 1.5.
  const t_polygone_2d bord({{0, 0}, {0.3f, 1}, {0, 2}});
  for (const bool avant : {true, false}) {
    const t_liste_polygone_2d s = segmentsProfondeur(bord, 4, {1, 0}, avant);
    ASSERT_EQ(s.Count(), 3);
    const float x[] = {0.15f, 0.3f, 0.15f};
    for (int k = 0; k < 3; ++k) {
      const float y = 0.5f * static_cast<float>(k + 1);
      attendPoints(s.GET_element(k), {{0, y}, {x[k], y}});
    }
  }
  // One strip: no station.
  EXPECT_EQ(segmentsProfondeur(bord, 1, {1, 0}, true).Count(), 0);

  // An S edge crossing the middle station three times: before broadseaming
  // its first crossing, after it nothing.
  const t_polygone_2d s({{0, 0}, {0.2f, 1.2f}, {-0.2f, 0.9f}, {0, 2}});
  const t_liste_polygone_2d avant = segmentsProfondeur(s, 2, {1, 0}, true);
  ASSERT_EQ(avant.Count(), 1);
  EXPECT_EQ(segmentsProfondeur(s, 2, {1, 0}, false).Count(), 0);

  // A measuring line along a straight edge misses it: a zero-length segment
  // before broadseaming, none after.
  const t_polygone_2d droit({{0, 0}, {0, 2}});
  const t_liste_polygone_2d z = segmentsProfondeur(droit, 2, {0, 1}, true);
  ASSERT_EQ(z.Count(), 1);
  attendPoints(z.GET_element(0), {{0, 1}, {0, 1}});
  EXPECT_EQ(segmentsProfondeur(droit, 2, {0, 1}, false).Count(), 0);
}

}  // namespace Unit_UnitCalcPincesAPlatTest
