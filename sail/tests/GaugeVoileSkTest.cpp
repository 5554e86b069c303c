// A gauge on a real flat sail: its fixed marks, its area and its geodesics
// against the plane's closed-form truth.
#include "geometry/vectors/VectorMath.h"
#include "sail/gaugecalc/UnitGaugeCalculs.h"
#include "sail/gauge/UnitGaugeParameters.h"
#include "sail/gaugeview/VoileGaugeSk.h"
#include "sail/voile/kv_voileSk.h"
#include "surface/shape/kv_skeleton.h"
#include "surface/tests/SqueletteEssai.h"

#include <gtest/gtest.h>

namespace Unit_GaugeVoileSkTest {

// Tack, head, clew, peak of a flat sail in the plane y = 0.
const t_triangle kTriangle{{0, 0, 0}, {0, 0, 10}, {4, 0, 0}, {1, 0, 10}};

// Owns the sail. Tests declare it before the view built on it, so the view is destroyed first.
struct VoilePlane {
  std::unique_ptr<t_VoileSk> voile;
  VoilePlane() {
    voile = t_VoileSk::createMoule(essai_squelette::squelette(kTriangle, essai_squelette::kPlat, essai_squelette::kPlat),
                                   nullptr);
    voile->InitPlans();
  }
};

// Twice the signed area of the closed polygon in the plane y = 0.
double aireDouble(const std::vector<t_vect3>& p) {
  // Sums the cross products of successive points, the modulo joining the last point to the first.
  // Tack, clew, peak, head of kTriangle give 0 + 40 + 10 + 0 = 50, an area of 25. Doubled points
  // add nothing, so edges may share corners, and an empty list gives 0.
  double s = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const t_vect3& a = p[i];
    const t_vect3& b = p[(i + 1) % p.size()];
    s += static_cast<double>(a.x) * b.z - static_cast<double>(b.x) * a.z;
  }
  return s;
}

TEST(GaugeVoileSk, FixedMarksAndValuesOfAFlatSail) {
  VoilePlane v;
  t_voileGaugeSk vue(*v.voile);
  // No computations are supplied, as this test only reads fixed marks and values and runs no
  // action.
  t_gaugeParameters g(&vue, nullptr);
  const std::pair<const char*, t_vect3> coins[] = {
      {"Tack", kTriangle.amure}, {"Clew", kTriangle.ecoute}, {"HeadFwd", kTriangle.drisse}, {"HeadAft", kTriangle.corne}};
  for (const auto& [nom, attendu] : coins) {
    // Starts as true, so the check below proves that the call cleared it.
    bool erreur = true;
    EXPECT_NEAR(distance3d(g.RetournePoint(nullptr, nom, erreur), attendu), 0, 1e-3) << nom;
    EXPECT_FALSE(erreur);
  }
  const t_Contour& c = v.voile->skeleton()->contour();
  // With this sail the mould leech and the final leech are both expected to equal the skeleton's
  // leech.
  const std::pair<const char*, const t_polygone_3d*> courbes[] = {
      {"[Luff]", &c.Polygone_guindant()}, {"[Leech]", &c.Polygone_chute()},   {"[LeechMould]", &c.Polygone_chute()},
      {"[LeechFinal]", &c.Polygone_chute()}, {"[Foot]", &c.Polygone_bordure()}, {"[Head]", &c.Polygone_corne()}};
  for (const auto& [nom, polyligne] : courbes) {
    bool erreur = true;
    const t_markageCourbe m = g.markagesCourbes().GetMarkageCourbe(nom, erreur);
    // Fatal, because the polyline is dereferenced next. The count is asserted too, before the
    // points are compared index by index.
    ASSERT_FALSE(erreur) << nom;
    ASSERT_EQ(m.Polygone->Count(), polyligne->Count()) << nom;
    for (int i = 0; i < polyligne->Count(); ++i) EXPECT_NEAR(distance3d((*m.Polygone)[i], (*polyligne)[i]), 0, 1e-6);
  }

  // The area of a flat mould is that of its outline.
  std::vector<t_vect3> contour;
  for (const auto& p : c.Polygone_bordure()) contour.push_back(p);
  for (const auto& p : c.Polygone_chute()) contour.push_back(p);
  // Head and luff are appended backwards, so that the path goes tack, clew, aft head corner, head
  // and back to the tack. Appended forwards, they would make the outline cross itself and the area
  // come out wrong.
  const t_polygone_3d& tete = c.Polygone_corne();
  for (int i = tete.Count() - 1; i >= 0; --i) contour.push_back(tete[i]);
  const t_polygone_3d& guindant = c.Polygone_guindant();
  for (int i = guindant.Count() - 1; i >= 0; --i) contour.push_back(guindant[i]);
  // The sign depends only on the direction of travel, so it is dropped.
  const double aire = std::abs(aireDouble(contour)) / 2;
  float valeur = 0;
  t_TypeMesure type{};
  std::string unite;
  ASSERT_TRUE(g.RetourneValeurGauge(nullptr, "Area", valeur, type, unite));
  EXPECT_NEAR(valeur, aire, aire * 0.01);
  EXPECT_EQ(type, TM_SURFACE);
  ASSERT_TRUE(g.RetourneValeurGauge(nullptr, "Ratio", valeur, type, unite));
  // The figure equals 10 m of luff over 4 m of foot.
  EXPECT_NEAR(valeur, 2.5f, 1e-5);
}

TEST(GaugeVoileSk, TheWorkingPlanLiesOverTheOutline) {
  VoilePlane v;
  t_voileGaugeSk vue(*v.voile);
  const auto plan = vue.creerPlanTravail();
  const t_polygone_3d contour = plan->contourRacine();
  ASSERT_GT(contour.Count(), 3);
  for (const t_vect3& coin : {kTriangle.amure, kTriangle.drisse, kTriangle.ecoute, kTriangle.corne}) {
    // Looks up the outline point nearest to each corner, so the check does not depend on where the
    // outline starts or which way it turns.
    EXPECT_NEAR(distance3d(contour[contour.trouveIndicePointPlusProche(coin)], coin), 0, 1e-3);
  }
  EXPECT_TRUE(vue.positionsChuteLattes().empty()) << "a new batten plan has no batten";
}

// A sail made from a shape definition adopts it: the definition's searches
// of points on the mould find the sail's mould, so geodesics exist.
TEST(GaugeVoileSk, GeodesicsOnASailMadeFromAShapeDefinition) {
  VoilePlane v;
  EXPECT_EQ(v.voile->skeleton()->parent(), v.voile.get());
  t_voileGaugeSk vue(*v.voile);
  const auto plan = vue.creerPlanTravail();
  const t_vect3 a{1, 0, 2};
  const t_vect3 b{3, 0, 7};
  const auto geo = plan->nouvelleRecherche()->geodesic(a, b);
  // Fatal, since a search may return null and the result is dereferenced below.
  ASSERT_NE(geo, nullptr);
  // In a plane the length must be the straight distance, here the root of 2 * 2 + 5 * 5, about
  // 5.385, within a thousandth of it.
  EXPECT_NEAR(geo->longueur_dev(), distance3d(a, b), 1e-3 * distance3d(a, b));
  EXPECT_NEAR(distance3d((*geo)[0], a), 0, 1e-3);
  EXPECT_NEAR(distance3d((*geo)[geo->Count() - 1], b), 0, 1e-2);

  // Through the gauge's own computation, between two marked points.
  t_gaugeParameters g(&vue, std::make_unique<t_calculsGaugeMoule>());
  // The computation receives names, so both points must be marked before it is called. The -1 asks
  // for a new action, whose curve is then read back as "AB".
  g.markagesPoints().SET_element(g.markagesPoints().Count(), {a, "A"});
  g.markagesPoints().SET_element(g.markagesPoints().Count(), {b, "B"});
  g.calculGeodesicCurveBetweenPoints("A", "B", "AB", -1);
  float longueur = 0;
  t_TypeMesure type{};
  std::string unite;
  ASSERT_TRUE(g.RetourneValeurGauge(nullptr, "AB", longueur, type, unite));
  EXPECT_NEAR(longueur, distance3d(a, b), 1e-3 * distance3d(a, b));
}

TEST(GaugeVoileSk, ASailWithoutShapeDefinitionIsRefused) {
  t_VoileSk vide;
  // The braces are needed: with parentheses the statement would declare a new variable called vide
  // instead of building a view of the empty sail.
  EXPECT_THROW(t_voileGaugeSk{vide}, ErreurVoile);
}

}  // namespace Unit_GaugeVoileSkTest
