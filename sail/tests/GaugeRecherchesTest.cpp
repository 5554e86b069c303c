// The gauge's searches on a flat sail whose geodesics are straight lines:
// the shortest geodesic to a curve, the SMW and the longest geodesic between
// two curves, against the plane's closed-form lengths.
#include "geometry/vectors/VectorMath.h"
#include "sail/gaugecalc/UnitGaugeCalculs.h"
#include "sail/gaugecalc/UnitGaugeConventions.h"
#include "sail/gaugecalc/UnitGaugeRecherches.h"
#include "sail/tests/GaugeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Unit_GaugeRecherchesTest {

using GaugeTestSupport::segment;
using GaugeTestSupport::t_voilePlane;

t_polygone_3d ligne(std::initializer_list<t_vect3> points) {
  t_polygone_3d p;
  for (const auto& q : points) p.ajouter(q);
  return p;
}

// A mould wide enough that every curve of the tests lies over it.
t_polygone_3d grandMoule() {
  return ligne({{-20, -20, 0}, {20, -20, 0}, {20, 40, 0}, {-20, 40, 0}, {-20, -20, 0}});
}

// The flat sail with its leech bowed out to (6, 5) at half height.
class t_voileBombee : public t_voilePlane {
 public:
  t_polygone_3d chute = ligne({{4, 0, 0}, {6, 5, 0}, {1, 10, 0}});
  t_polygone_3d Polygone_chute() const override { return chute; }
};

TEST(GaugeRecherches, ShortestGeodesicToAStraightCurveIsThePerpendicular) {
  t_voilePlane voile;
  voile.moule = grandMoule();
  const auto plan = voile.creerPlanTravail();
  const t_polygone_3d luff = voile.Polygone_guindant();  // x = 0, y from 0 to 10
  struct Cas {
    t_vect3 depart;
    t_vect3 pied;
  };
  const Cas cas[] = {{{2, 5, 0}, {0, 5, 0}}, {{3, 1.234f, 0}, {0, 1.234f, 0}}, {{1, -3, 0}, {0, 0, 0}}};
  for (const Cas& c : cas) {
    const t_geodesiqueVersCourbe r = geodesiqueMinimaleVersCourbe(voile, *plan, c.depart, &luff, true);
    ASSERT_TRUE(r.geodesique);
    EXPECT_NEAR(r.geodesique->longueur_dev(), distance3d(c.depart, c.pied), 1e-3) << c.depart.y;
    EXPECT_NEAR(distance3d((*r.geodesique)[r.geodesique->Count() - 1], c.pied), 0, 1e-2) << c.depart.y;
    EXPECT_LE(r.passes, 16);
    // The end lies on the segment given.
    ASSERT_GE(r.segment, 0);
    ASSERT_LT(r.segment, luff.Count() - 1);
    EXPECT_GE(c.pied.y, luff[r.segment].y - 1e-3f) << c.depart.y;
    EXPECT_LE(c.pied.y, luff[r.segment + 1].y + 1e-3f) << c.depart.y;
  }
}

TEST(GaugeRecherches, ShortestGeodesicEdgeCases) {
  t_voilePlane voile;
  voile.moule = grandMoule();
  const auto plan = voile.creerPlanTravail();
  // Every point of an arc round the start is as far: one pass without high
  // accuracy, more with it.
  t_polygone_3d arc;
  for (int k = 0; k <= 400; ++k) {
    const float a = static_cast<float>(k) / 400 * kPi / 2;
    arc.ajouter({3 * std::cos(a), 3 * std::sin(a), 0});
  }
  const t_geodesiqueVersCourbe rapide = geodesiqueMinimaleVersCourbe(voile, *plan, {0, 0, 0}, &arc, false);
  ASSERT_TRUE(rapide.geodesique);
  EXPECT_EQ(rapide.passes, 1);
  EXPECT_NEAR(rapide.geodesique->longueur_dev(), 3, 1e-4);
  EXPECT_GT(geodesiqueMinimaleVersCourbe(voile, *plan, {0, 0, 0}, &arc, true).passes, 1);

  // A curve of one point: the geodesic to it, segment 0.
  const t_polygone_3d unPoint = ligne({{5, 5, 0}});
  const t_geodesiqueVersCourbe r1 = geodesiqueMinimaleVersCourbe(voile, *plan, {1, 2, 0}, &unPoint, false);
  ASSERT_TRUE(r1.geodesique);
  EXPECT_NEAR(r1.geodesique->longueur_dev(), 5, 1e-5);
  EXPECT_EQ(r1.segment, 0);
  // A start off the mould, or no curve: none.
  EXPECT_FALSE(geodesiqueMinimaleVersCourbe(voile, *plan, {30, 0, 0}, &arc, false).geodesique);
  EXPECT_FALSE(geodesiqueMinimaleVersCourbe(voile, *plan, {1, 2, 0}, nullptr, false).geodesique);
}

TEST(GaugeRecherches, ShortestGeodesicRecordsItsEndAndThePieces) {
  t_voilePlane voile;
  voile.moule = grandMoule();
  t_gaugeParameters g(&voile, std::make_unique<t_calculsGaugeMoule>());
  g.markagesPoints().SET_element(g.markagesPoints().Count(), {{2, 5, 0}, "P"});
  g.positionnerMinimumGeoSurCourbe("[Luff]", "P", "1", "g", "E", "g1", "g2", -1);
  bool manque = false;
  EXPECT_NEAR(distance3d(g.RetournePoint(nullptr, "E", manque), {0, 5, 0}), 0, 1e-2);
  const t_markageCourbe geo = g.markagesCourbes().GetMarkageCourbe("g", manque);
  ASSERT_TRUE(geo.Polygone);
  EXPECT_NEAR(geo.Polygone->longueur_dev(), 2, 1e-3);
  EXPECT_EQ(geo.NomPointDep, "P");
  EXPECT_EQ(geo.NomPointArr, "E");
  const t_markageCourbe g1 = g.markagesCourbes().GetMarkageCourbe("g1", manque);
  const t_markageCourbe g2 = g.markagesCourbes().GetMarkageCourbe("g2", manque);
  EXPECT_NEAR(g1.Polygone->longueur_dev(), 5, 1e-2);
  EXPECT_NEAR(g2.Polygone->longueur_dev(), 5, 1e-2);
  EXPECT_EQ(g1.NomCourbeParent, "[Luff]");
  EXPECT_EQ(g.actions().formatAction(0), "2{[Luff]<P<1}{g<E<g1<g2}");
  const auto associes = *g.markagesCourbes().GetMarkageCourbe("[Luff]", manque).NomsPointsAssocies;
  EXPECT_NE(std::find(associes.begin(), associes.end(), "E"), associes.end());
}

TEST(GaugeRecherches, SMWIsTheLongestLuffToLeechSegment) {
  // A bowed leech: the widest plane is at half height, 6 m.
  {
    t_voileBombee voile;
    t_gaugeParameters g(&voile, std::make_unique<t_calculsGaugeMoule>());
    g.getSMW("[SMW]", "SMW1", "SMW2", "l1", "l2", "e1", "e2");
    ASSERT_EQ(g.actions().Count(), 1);
    EXPECT_EQ(g.actions().getOutputTab(0), (t_array_strings{"SMW1", "SMW2", "[SMW]", "l1", "l2", "e1", "e2"}));
    EXPECT_TRUE(g.actions().getInputTab(0).empty());
    bool manque = false;
    const t_markageCourbe smw = g.markagesCourbes().GetMarkageCourbe("[SMW]", manque);
    ASSERT_FALSE(manque);
    EXPECT_NEAR(smw.Polygone->longueur_dev(), 6, 1e-4);
    EXPECT_EQ(smw.NomPointDep, "SMW1");
    EXPECT_EQ(smw.NomPointArr, "SMW2");
    EXPECT_NEAR(distance3d(g.RetournePoint(nullptr, "SMW1", manque), {0, 5, 0}), 0, 1e-4);
    EXPECT_NEAR(distance3d(g.RetournePoint(nullptr, "SMW2", manque), {6, 5, 0}), 0, 1e-4);
    const t_markageCourbe l1 = g.markagesCourbes().GetMarkageCourbe("l1", manque);
    const t_markageCourbe l2 = g.markagesCourbes().GetMarkageCourbe("l2", manque);
    EXPECT_NEAR(l1.Polygone->longueur_dev() + l2.Polygone->longueur_dev(), 10, 1e-4);
    EXPECT_NEAR(l1.Polygone->longueur_dev(), 5, 1e-4);
    EXPECT_EQ(l1.NomCourbeParent, "[Luff]");
    EXPECT_EQ(l1.NomPointDep, "Tack");
    EXPECT_EQ(l2.NomPointArr, "HeadFwd");
    const t_markageCourbe e1 = g.markagesCourbes().GetMarkageCourbe("e1", manque);
    EXPECT_NEAR(e1.Polygone->longueur_dev(), std::hypot(2.0f, 5.0f), 1e-4);
    EXPECT_EQ(e1.NomCourbeParent, "[Leech]");
  }
  // The straight flat sail is widest at its foot: the SMW runs from the
  // tack to the clew and cuts neither edge.
  {
    t_voilePlane voile;
    t_gaugeParameters g(&voile, std::make_unique<t_calculsGaugeMoule>());
    g.getSMW("[SMW]", "SMW1", "SMW2", "l1", "l2", "e1", "e2");
    ASSERT_EQ(g.actions().Count(), 1);
    EXPECT_EQ(g.actions().getOutputTab(0), (t_array_strings{"SMW1", "SMW2", "[SMW]"}));
    bool manque = false;
    const t_markageCourbe smw = g.markagesCourbes().GetMarkageCourbe("[SMW]", manque);
    EXPECT_NEAR(smw.Polygone->longueur_dev(), 4, 1e-4);
    EXPECT_EQ(smw.NomPointDep, "Tack");
    EXPECT_EQ(smw.NomPointArr, "Clew");
    EXPECT_EQ(g.markagesPoints().Get_indexPoint("SMW1"), -1);
  }
  // No plane meets both luff and leech (the leech lies along the foot's
  // plane, which cuts no segment parallel to it): nothing recorded.
  {
    t_voileBombee voile;
    voile.chute = ligne({{4, 0, 0}, {8, 0, 0}});
    t_gaugeParameters g(&voile, std::make_unique<t_calculsGaugeMoule>());
    const int courbes = g.markagesCourbes().Count();
    g.getSMW("[SMW]", "SMW1", "SMW2", "l1", "l2", "e1", "e2");
    EXPECT_EQ(g.actions().Count(), 0);
    EXPECT_EQ(g.markagesCourbes().Count(), courbes);
  }
}

TEST(GaugeRecherches, LongestGeodesicBetweenTwoCurves) {
  t_voileBombee voile;
  t_gaugeParameters g(&voile, std::make_unique<t_calculsGaugeMoule>());
  g.calculLongestGeodesic("[Luff]", "[Leech]", "lg", "A", "B", -1);
  bool manque = false;
  const t_markageCourbe lg = g.markagesCourbes().GetMarkageCourbe("lg", manque);
  ASSERT_TRUE(lg.Polygone);
  EXPECT_NEAR(lg.Polygone->longueur_dev(), 6, 1e-4);
  EXPECT_NEAR(distance3d(g.RetournePoint(nullptr, "A", manque), {0, 5, 0}), 0, 1e-4);
  EXPECT_NEAR(distance3d(g.RetournePoint(nullptr, "B", manque), {6, 5, 0}), 0, 1e-4);
  EXPECT_EQ(g.actions().formatAction(0), "7{[Luff]<[Leech]}{lg<A<B}");

  // Planes that never meet the destination: pairs of equal points, length
  // 0, and a "geodesic" of two equal points.
  t_markageCourbe loin;
  loin.Nom = "loin";
  loin.Polygone = std::make_shared<t_polygone_3d>(segment({4, 20, 0}, {4, 30, 0}, 3));
  g.markagesCourbes().SET_element(g.markagesCourbes().Count(), loin);
  g.calculLongestGeodesic("[Luff]", "loin", "lg2", "A2", "B2", -1);
  const t_markageCourbe lg2 = g.markagesCourbes().GetMarkageCourbe("lg2", manque);
  ASSERT_TRUE(lg2.Polygone);
  ASSERT_EQ(lg2.Polygone->Count(), 2);
  EXPECT_NEAR(lg2.Polygone->longueur_dev(), 0, 1e-6);
  EXPECT_NEAR(distance3d(g.RetournePoint(nullptr, "A2", manque), g.RetournePoint(nullptr, "B2", manque)), 0, 1e-6);

  // A missing curve: no geodesic, both points at the zero vector.
  g.calculLongestGeodesic("[Luff]", "nowhere", "lg3", "A3", "B3", -1);
  EXPECT_FALSE(g.markagesCourbes().GetMarkageCourbe("lg3", manque).Polygone);
  EXPECT_NEAR(normeVect3(g.RetournePoint(nullptr, "B3", manque)), 0, 0);
}

TEST(GaugeRecherches, FractionAlongASegment) {
  const t_polygone_3d r = ligne({{0, 0, 0}, {4, 1, 0}, {4, 1, 0}});
  EXPECT_NEAR(parametreSurSegment(r, 0, {2, 0.5f, 0}), 0.5f, 1e-6);
  EXPECT_NEAR(parametreSurSegment(r, 0, {4, 1, 0}), 1, 1e-6);
  EXPECT_EQ(parametreSurSegment(r, 0, {0, 0, 0}), 0);
  EXPECT_EQ(parametreSurSegment(r, 1, {4, 1, 0}), 0) << "a segment of no length";
  EXPECT_EQ(parametreSurSegment(r, 5, {4, 1, 0}), 0) << "outside the polyline";
}

}  // namespace Unit_GaugeRecherchesTest
