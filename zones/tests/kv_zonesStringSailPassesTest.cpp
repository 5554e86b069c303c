// String-sail passes on real zones of the plane and cylinder sails: shape
// polylines, real passes against closed-form truth, the passes shown, the
// real-path caches, the density coefficient, layer names and the seam
// helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "VoileZonesEssai.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "seams/geodesic/kv_coutureGeo.h"
#include "zones/layout/kv_zonesStringSail.h"
#include "zones/tree/kv_zones.h"

namespace kv_zonesstringsailpassestest_ns {

using essai_coutures::kCylH;
using essai_coutures::kCylR;
using essai_coutures::kCylTheta;
using essai_coutures::kPlanHauteur;
using essai_coutures::kPlanLargeur;
using essai_coutures::t_moule;
using essai_voile_zones::VoileZones;

// Outline corners of the sail: clew, peak, head, tack.
constexpr int kClew = 0, kPeak = 1, kHead = 2, kTack = 3;

// A sail whose passes shown are a share of the real ones, with a cap.
class VoileRatio : public VoileZones {
 public:
  // Built on the plane mould only, and both values are fixed for the sail's life, so each case of
  // the share test needs a sail of its own.
  VoileRatio(float p_ratio, int p_max) : VoileZones(t_moule::plan), f_ratio(p_ratio), f_max(p_max) {}
  float ratio_fibreRepresentation() const override { return f_ratio; }
  int maxNumberDisplayedPasses() const override { return f_max; }

 private:
  // A percentage and not a fraction: with 50, a script of 20 real passes shows 10.
  float f_ratio;
  // 0 stands for no cap: 20 passes at 50 % with a cap of 0 still show 10, while at 100 % a cap of
  // 5 leaves 5.
  int f_max;
};

// The third field is the outline corner, one of the constants above. A corner of -1 makes the
// whole script invalid, which the test on skipped scripts relies on.
t_RefPointStringSailScript coin(int p_coin) { return {0, 0, p_coin}; }

using essai_voile_zones::scriptLuffLeech;

// The list takes ownership of the new script and the reference returned is to the element just
// added, at the end. Tests keep such references while they add more scripts and then write through
// them, so an element has to stay at its address when the list grows.
t_ScriptStringSail& ajouterScript(t_arbre_zones& z, int p_passes) {
  z.ListeScriptStringSail().ajouter(scriptLuffLeech(p_passes));
  return z.ListeScriptStringSail().GetScript(z.ListeScriptStringSail().Count() - 1);
}

// The three lists run in parallel: index j gives the path, the layer name and the script of the
// same pass. The scripts are held as references to those of the zone, so a result must not be read
// once its sail is gone.
struct Passes {
  t_liste_polygone_3d chemins;
  std::vector<std::string> couches;
  t_liste_ScriptStringSail scripts{t_liste_ScriptStringSail::t_sorte::references};
};

Passes passesReelles(t_arbre_zones& z) {
  Passes p;
  // The results come back through the three list pointers near the end of the call. The passes do
  // not become seams of the zone, so a test can ask for them again after changing a script.
  z.PoserCoutures_StringSail(false, nullptr, false, 0, false, false, false, false, 0.0f, &p.chemins, &p.couches,
                             &p.scripts, true);
  return p;
}

// x of the luff and the leech, and the foot and head heights, on a mould.
struct Cotes {
  double xLuff, xLeech, yFoot, yHead;
};
// The cylinder is centred on x = 0, so its luff lies at -R sin(theta/2) and its leech at +R
// sin(theta/2). The plane starts at x = 0.
Cotes cotes(t_moule m) {
  if (m == t_moule::plan) return {0, kPlanLargeur, 0, kPlanHauteur};
  return {kCylR * std::sin(-kCylTheta / 2), kCylR * std::sin(kCylTheta / 2), 0, kCylH};
}

// Runs the plane and the cylinder, each with plain and geodesic passes. The expected lines are the
// same in both modes, since the shortest way between these straight spans is also the straight
// one.
TEST(StringSailZone, RealPassesBetweenStraightSpansLieEvenlyFromFootToHead) {
  for (const auto& [m, geodesique] : {std::pair{t_moule::plan, false}, std::pair{t_moule::cylindre, false},
                                     std::pair{t_moule::plan, true}, std::pair{t_moule::cylindre, true}}) {
    SCOPED_TRACE(std::string(essai_coutures::nomMoule(m)) + (geodesique ? " geodesic" : ""));
    VoileZones voile(m);
    t_arbre_zones& z = voile.racine(kPlanPanneaux);
    t_ScriptStringSail& script = ajouterScript(z, 5);
    script.f_GeodesikFibrePasses = geodesique;
    const Passes p = passesReelles(z);
    // An ASSERT and not an EXPECT: the loop below reads five entries by index, so a wrong count
    // has to end the test here.
    ASSERT_EQ(p.chemins.Count(), 5);
    const Cotes c = cotes(m);
    // Both outer passes lie on an outline span: a quarter spacing inside.
    const double positions[] = {0.0625, 0.25, 0.5, 0.75, 0.9375};
    for (int j = 0; j < 5; ++j) {
      const t_polygone_3d& chemin = p.chemins.GET_element(j);
      ASSERT_GE(chemin.Count(), 2) << j;
      // The share is taken along x and not along the arc, so on the cylinder the passes are even
      // in the projection and not on the surface. On a sail 3 wide the first pass lies at 0.0625 *
      // 3 = 0.1875.
      const double x = c.xLuff + positions[j] * (c.xLeech - c.xLuff);
      for (int i = 0; i < chemin.Count(); ++i) {
        EXPECT_NEAR(chemin[i].x, x, 2e-3) << j << " " << i;
        // On the cylinder a straight pass in the plane is a generator.
        EXPECT_NEAR(chemin[i].z, chemin[0].z, 2e-3) << j << " " << i;
      }
      // The lower and upper ends are sorted out first, so the test does not depend on which way a
      // pass is drawn.
      const double y0 = std::min(chemin[0].y, chemin[chemin.Count() - 1].y);
      const double y1 = std::max(chemin[0].y, chemin[chemin.Count() - 1].y);
      EXPECT_NEAR(y0, c.yFoot, 2e-3) << j;
      EXPECT_NEAR(y1, c.yHead, 2e-3) << j;
      EXPECT_EQ(p.couches[static_cast<std::size_t>(j)], "Yarn_A_layout0");
      // Compares addresses: the list must refer to the zone's own script, and an equal copy would
      // fail.
      EXPECT_EQ(&p.scripts.GetScript(j), &script);
    }
    // Real passes are temporary: the zone keeps no seam of them.
    EXPECT_EQ(z.NbCoutures(), 0);
  }
}

// With the same curve at both ends of the group, any blend between the two gives that curve again,
// so the passes must match those of the single-curve mode point by point.
TEST(StringSailZone, MultiDensityWithEqualCurvesLaysTheSamePasses) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  ajouterScript(z, 6);
  // Has to be computed before the mode is switched, because both runs use the same script.
  const Passes simple = passesReelles(z);
  t_ScriptStringSail& s = z.ListeScriptStringSail().GetScript(0);
  s.f_MultiDensityCurvesMode = true;
  // Curves and positions are both emptied first, so that exactly two curves remain, one at the
  // start (0) and one at the end (1) of the group.
  s.densityCurves().vider();
  s.densityCurvesPos().vider();
  s.AddDensityCurve();
  s.AddDensityCurve();
  s.densityCurvesPos().SET_element(0, 0.0f);
  s.densityCurvesPos().SET_element(1, 1.0f);
  const Passes multi = passesReelles(z);
  ASSERT_EQ(multi.chemins.Count(), simple.chemins.Count());
  for (int j = 0; j < multi.chemins.Count(); ++j) {
    const t_polygone_3d& a = multi.chemins.GET_element(j);
    const t_polygone_3d& b = simple.chemins.GET_element(j);
    ASSERT_EQ(a.Count(), b.Count()) << j;
    for (int i = 0; i < a.Count(); ++i) EXPECT_LT(distance3d(a[i], b[i]), 1e-4f) << j << " " << i;
  }
}

TEST(StringSailZone, TheZoneRebuildDrawsThePassesAgain) {
  VoileRatio voile(50, 0);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  ajouterScript(z, 8);
  // An ordinary seam that the rebuild must remove: 8 passes at 50 % give 4 seams, and a fifth
  // would mean this one had survived.
  z.ajouter_couture(essai_voile_zones::coutureLe(z, z.Getcontour().Getpolygone_projete().BaryPoints(), {1, 0}));
  z.reconstruireZone(t_type_invalidation::INVALIDE_ALL, false, t_mode_reconstruction::MR_ALL, nullptr);
  ASSERT_EQ(z.NbCoutures(), 4);
  for (int i = 0; i < z.NbCoutures(); ++i) EXPECT_EQ(z.GetCouture(i).ref_fuseau_maillage(), "Yarn_A_layout0");
}

TEST(StringSailZone, WithoutTheOuterPassesTheirSlotsStayEmpty) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  t_ScriptStringSail& s = ajouterScript(z, 20);
  // Leaving out the outer passes does not lower the count: 20 passes are still laid, but the group
  // is divided as if there were 22.
  s.f_IncludePathAtBeginningOfGroup = false;
  s.f_IncludePathAtEndOfGroup = false;
  const Passes p = passesReelles(z);
  ASSERT_EQ(p.chemins.Count(), 20);
  // 22 slots of 1/21: the passes fill slots 1 to 20, not shifted.
  EXPECT_NEAR(p.chemins.GET_element(0)[0].x, kPlanLargeur / 21, 2e-3);
  EXPECT_NEAR(p.chemins.GET_element(19)[0].x, kPlanLargeur * 20 / 21, 2e-3);
}

TEST(StringSailZone, PassesShownAreTheSailsShareCapped) {
  struct Cas {
    int reel;
    float ratio;
    int max;
    int montre;
  };
  // The share is rounded half to even and is at least one: 3 at 50 % is 1.5 and gives 2, 5 at 50 %
  // is 2.5 and also gives 2, and 20 at 1 % is 0.2 but still shows 1.
  for (const Cas c : {Cas{20, 50, 0, 10}, Cas{20, 1, 0, 1}, Cas{20, 100, 5, 5}, Cas{3, 50, 0, 2}, Cas{5, 50, 0, 2}}) {
    SCOPED_TRACE(std::to_string(c.reel) + " at " + std::to_string(c.ratio) + "% max " + std::to_string(c.max));
    VoileRatio voile(c.ratio, c.max);
    t_arbre_zones& z = voile.racine(kPlanPanneaux);
    t_ScriptStringSail& s = ajouterScript(z, c.reel);
    z.Reconstruire_StringSail();
    // The rebuild writes the number shown back into the script, next to the real number, which
    // keeps its value.
    EXPECT_EQ(s.f_NbPassesRepresentation, c.montre);
    ASSERT_EQ(z.NbCoutures(), c.montre);
    for (int i = 0; i < z.NbCoutures(); ++i) EXPECT_EQ(z.GetCouture(i).ref_fuseau_maillage(), "Yarn_A_layout0");
    // Drawn again, the passes replace those before (no seam is left over).
    z.Reconstruire_StringSail();
    EXPECT_EQ(z.NbCoutures(), c.montre);
  }
}

TEST(StringSailZone, ScriptsSkippedWhenInvalidOrConstructionLines) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  // Three scripts, of which only the last is drawn: a construction line with 3 passes, an invalid
  // one with 4 and a plain one with 2.
  ajouterScript(z, 3).f_IsConstructionLine = true;
  ajouterScript(z, 4).f_StartPointA = {0, 0, -1};
  ajouterScript(z, 2);
  z.Reconstruire_StringSail();
  EXPECT_EQ(z.NbCoutures(), 2);
  // The number in the name is the script's place in the list, so skipped scripts still count and
  // the first one drawn is layout2.
  EXPECT_EQ(z.GetCouture(0).ref_fuseau_maillage(), "Yarn_A_layout2");
  // The real paths take construction lines too.
  EXPECT_EQ(z.GetRecurseRealStringSailsPaths().size(), 5u);
}

TEST(StringSailZone, AnUnreadableDensityCurveIsToldOncePerScript) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  t_ScriptStringSail& s = ajouterScript(z, 30);
  s.densityCurve().vider();
  // The first coordinate goes from 0 back to -0.1 and then to 1, so the curve cannot be read as
  // one density per position.
  for (const t_vect2 p : {t_vect2{0, 0}, t_vect2{-0.1f, 11}, t_vect2{1, 10}}) s.densityCurve().Ajouter(p);
  ScriptedDialogs dialogues;
  // Declared after the dialogs it is given, so it is destroyed before them.
  ScopedDialogs installe(dialogues);
  const Passes p = passesReelles(z);
  EXPECT_EQ(p.chemins.Count(), 30);
  // The curve serves all 30 passes, yet the message comes once, and the passes are laid all the
  // same.
  ASSERT_EQ(dialogues.calls().size(), 1u);
  EXPECT_EQ(dialogues.calls()[0].text, "Error: Density curve not enough smooth!");
}

TEST(StringSailZone, ShapePolylines) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  // Points per side of the projected outline: the clew is at index 0, the peak at k, the head at
  // 2k, the tack at 3k, and 4k closes the outline at the clew.
  const int k = voile.k;
  const t_polygone_2d& contour = z.Getcontour().Getpolygone_projete();
  const t_polygone_2d& coins = z.Getcontour().Getcoins_projete();
  const auto forme = [&z](const t_ScriptStringSail& s, int i) {
    bool estContour = false;
    // The braces matter: they evaluate from left to right, so the flag is read after the call has
    // set it. With parentheses the order would be unspecified.
    return std::pair{PolyligneForme_StringSail(z, s, i, estContour), estContour};
  };
  const auto memes = [](const t_vect2& a, const t_vect2& b) { return distance2d(a, b) < 1e-4f; };

  {
    SCOPED_TRACE("the luff span from the tack to the head");
    const auto [p, estContour] = forme(*scriptLuffLeech(2), 0);
    EXPECT_TRUE(estContour);
    ASSERT_EQ(p.Count(), k + 1);
    // Read backwards, because the shape runs from the tack (3k) to the head (2k) while the outline
    // runs the other way.
    for (int i = 0; i <= k; ++i) EXPECT_TRUE(memes(p[i], contour[3 * k - i])) << i;
  }
  {
    SCOPED_TRACE("nearest points that coincide");
    auto s = scriptLuffLeech(2);
    s->f_StartPointB = coin(kTack);
    const auto [p, estContour] = forme(*s, 0);
    // A span with no length is not returned as a single point: the outline point just before it is
    // added, so the shape keeps a direction.
    ASSERT_EQ(p.Count(), 2);
    EXPECT_TRUE(memes(p[0], contour[3 * k]));
    EXPECT_TRUE(memes(p[1], contour[3 * k - 1]));
  }
  // Corners end at 3, so 4 and 7 are both out of range, and both are taken as the last span, which
  // ends at 4k.
  for (const int dernier : {4, 7}) {
    SCOPED_TRACE("a span of the last corner: " + std::to_string(dernier));
    auto s = scriptLuffLeech(2);
    s->liste_RefCurveStringSailScript().vider();
    s->liste_RefCurveStringSailScript().ajouter({0, kHead, 0, 0, 0, 0});
    s->liste_RefCurveStringSailScript().ajouter({0, dernier, 0, 0, 0, 0});
    const auto [p, estContour] = forme(*s, 1);
    ASSERT_EQ(p.Count(), 2);
    EXPECT_TRUE(memes(p[0], contour[4 * k]));
    EXPECT_TRUE(memes(p[1], contour[4 * k - 1]));
  }
  {
    SCOPED_TRACE("a string-sail curve drawn from B to A");
    // From the head, near the luff, down to the foot farther from it.
    const t_vect2 haut = somme2d(coins[kHead], multScalaire2d(difference2d(coins[kHead], coins[kPeak]), 0.5f / 3));
    // difference2d(a, b) is the vector from a to b. On a sail 3 wide the curve thus starts 0.5
    // from the luff at the head and ends 1 from it at the foot.
    const t_vect2 bas = somme2d(coins[kTack], multScalaire2d(difference2d(coins[kTack], coins[kClew]), 1.0f / 3));
    z.ajouter_courbeStringSail(essai_voile_zones::coutureLe(z, haut, difference2d(haut, bas)));
    auto s = scriptLuffLeech(2);
    s->liste_RefCurveStringSailScript().vider();
    // The leading 1 picks a string-sail curve, where 0 picks an outline span; then come its index
    // and its start extension, 0.1.
    s->liste_RefCurveStringSailScript().ajouter({1, 0, 0.1f, 0, 0, 0});
    s->liste_RefCurveStringSailScript().ajouter({0, kClew, 0, 0, 0, 0});
    const auto [p, estContour] = forme(*s, 0);
    EXPECT_FALSE(estContour);
    ASSERT_GE(p.Count(), 2);
    // Reversed to run from the foot (A side) up; its start extension
    // lengthens the end, past the head.
    EXPECT_TRUE(memes(p[0], bas));
    // Made a unit vector first, so that the factor 0.1 below is a length.
    t_vect2 u = difference2d(bas, haut);
    normerVect2(u);
    EXPECT_TRUE(memes(p[p.Count() - 1], somme2d(haut, multScalaire2d(u, 0.1f))));
  }
}

TEST(StringSailZone, DensityCoefficientRoundsHalfToEven) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  t_ScriptStringSail& a = ajouterScript(z, 25);
  t_ScriptStringSail& b = ajouterScript(z, 5);
  t_arbre_zones& layer = z.CreateNewLayer();
  t_ScriptStringSail& c = ajouterScript(layer, 25);
  // Set by hand, so that finding it false afterwards shows that the call itself cleared it.
  z.validites().f_RealStringSailsPathsValid = true;
  z.AppliquerCoeffSurDensiteScript_StringSail(1.5f, true);
  EXPECT_EQ(a.f_NbPassesReel, 38);  // 37.5
  EXPECT_EQ(b.f_NbPassesReel, 8);   // 7.5
  EXPECT_EQ(c.f_NbPassesReel, 38);
  EXPECT_FALSE(z.validites().f_RealStringSailsPathsValid);
  a.f_NbPassesReel = 25;
  b.f_NbPassesReel = 5;
  // Without the layers this time, so c stays at 38. Rounding half up would give 13 and 3 here,
  // where the even neighbours are 12 and 2.
  z.AppliquerCoeffSurDensiteScript_StringSail(0.5f, false);
  EXPECT_EQ(a.f_NbPassesReel, 12);  // 12.5
  EXPECT_EQ(b.f_NbPassesReel, 2);   // 2.5
  EXPECT_EQ(c.f_NbPassesReel, 38);
}

TEST(StringSailZone, TreePathsComputedOnceUntilAnyInvalidation) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  ajouterScript(z, 4);
  t_arbre_zones& layer = z.CreateNewLayer();
  t_ScriptStringSail& s = ajouterScript(layer, 3);

  // A copy of the list, but its pointers still lead to polylines owned by the zones. They are good
  // for comparing only until the first invalidation.
  const std::vector<const t_polygone_3d*> premiers = z.GetRecurseRealStringSailsPaths();
  ASSERT_EQ(premiers.size(), 7u);
  EXPECT_EQ(z.GetRecurseRealStringSailsId()[0], "Yarn_A_layout0");
  EXPECT_EQ(z.GetRecurseRealStringSailsId()[4], layer.GetIdentScriptForLayers(0));
  EXPECT_EQ(&z.GetRecurseRealStringSailsRefScript().GetScript(6), &s);

  // Without an invalidation the paths are not computed again.
  s.f_NbPassesReel = 5;
  // Writing the field directly invalidates nothing, so the same addresses come back and the new
  // count of 5 is not seen yet.
  EXPECT_EQ(z.GetRecurseRealStringSailsPaths(), premiers);

  // The layer's invalidation frees the polylines the root's tree cache
  // points at: the root's cache is stale too, and read anew.
  layer.invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_LOCAL);
  EXPECT_FALSE(z.validites().f_RecurseRealStringSailsPathsValid);
  const std::vector<const t_polygone_3d*>& seconds = z.GetRecurseRealStringSailsPaths();
  // 4 from the root and now 5 from the layer: the count changed earlier takes effect only here.
  ASSERT_EQ(seconds.size(), 9u);
  // Reading each polyline, and not only counting the pointers, is what would show one left over
  // from the freed set.
  for (const t_polygone_3d* p : seconds) EXPECT_GE(p->Count(), 2);
  EXPECT_EQ(z.GetRecurseRealStringSailsPathsProjeteZoneMere().Count(), 0);

  // A deleted layer takes its paths with it.
  z.DeleteLayer(0, false);
  const std::vector<const t_polygone_3d*>& restants = z.GetRecurseRealStringSailsPaths();
  ASSERT_EQ(restants.size(), 4u);
  for (const t_polygone_3d* p : restants) EXPECT_GE(p->Count(), 2);
}

TEST(StringSailZone, LayerNamesAndTheZoneHoldingAScript) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  t_ScriptStringSail& a = ajouterScript(z, 2);
  t_arbre_zones& layer = z.CreateNewLayer();
  t_ScriptStringSail& b = ajouterScript(layer, 2);
  ajouterScript(layer, 2);

  std::vector<std::string> noms;
  z.FillList_IdentScriptForLayers(noms);
  EXPECT_EQ(noms, (std::vector<std::string>{"Yarn_A_layout0", layer.GetIdentScriptForLayers(0),
                                            layer.GetIdentScriptForLayers(1)}));
  // The search goes by address and not by content: a and b are built alike, yet each leads to its
  // own zone.
  EXPECT_EQ(z.rechercher_arbre_Qui_Contient_StringSailScript(&a), &z);
  EXPECT_EQ(z.rechercher_arbre_Qui_Contient_StringSailScript(&b), &layer);
  const t_ScriptStringSail ailleurs;
  EXPECT_EQ(z.rechercher_arbre_Qui_Contient_StringSailScript(&ailleurs), nullptr);

  z.Setidentificateur("Z_A");
  // The name is made from the zone's identifier and the index alone: this zone holds one script,
  // and index 2 still gives a name.
  EXPECT_EQ(z.GetIdentScriptForLayers(2), "Yarn_Z_A_layout2");
}

TEST(StringSailZone, SeamHelpers) {
  VoileZones voile(t_moule::plan);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  t_liste_vect2 points;
  for (const t_vect2 p : {t_vect2{-1, -0.5f}, t_vect2{-0.5f, 0}, t_vect2{0, 0.2f}, t_vect2{1, 0.5f}}) points.Ajouter(p);

  // The caller owns the seam, and the zone does not count it until it is added.
  const std::unique_ptr<t_couture> vide = z.CreerCoutureVide(false, false);
  EXPECT_EQ(vide->courbe().Gettype_courbe(), t_type_courbe::spolaire);
  EXPECT_TRUE(vide->courbe().CourbeParametree());
  EXPECT_EQ(z.NbCoutures(), 0);
  t_arbre_zones::InitialiserCoutureAvecListePoints(*vide, points);
  // A cast to a reference throws if the curve is of another type, so a wrong type cannot pass
  // unnoticed.
  const t_polygone_2d ctrl = PointsControleSupport(dynamic_cast<const t_courbe_spolaire&>(vide->courbe()));
  EXPECT_TRUE(ctrl.IsSimilar(points, 1e-4f));

  const std::unique_ptr<t_couture> geo = z.CreerCoutureVide(true, false);
  ASSERT_NE(dynamic_cast<t_couture_Geo*>(geo.get()), nullptr);
  t_arbre_zones::InitialiserCoutureAvecListePoints(*geo, points);
  t_vect2 debut, fin;
  geo->courbe().Posi_PointControle(0, debut);
  // A geodesic seam has its end at control point 2, so of the four points given, only the first
  // and the last are compared.
  geo->courbe().Posi_PointControle(2, fin);
  EXPECT_EQ(debut, points[0]);
  EXPECT_EQ(fin, points[3]);

  struct Cas {
    t_type_courbe demande, obtenu;
    bool polyligne, parametree;
  };
  const t_vect2 centre = z.Getcontour().Getpolygone_projete().BaryPoints();
  // The types ending in 2 come back as a base type with the parametric flag set, and polylines as
  // a bezier with the polyline flag. polyline2 gets both flags, and cubik is left as it is.
  for (const Cas c : {Cas{t_type_courbe::polyline, t_type_courbe::bezier, true, false},
                      Cas{t_type_courbe::bezier2, t_type_courbe::bezier, false, true},
                      Cas{t_type_courbe::spolaire2, t_type_courbe::spolaire, false, true},
                      Cas{t_type_courbe::polyline2, t_type_courbe::bezier, true, true},
                      Cas{t_type_courbe::cubik, t_type_courbe::cubik, false, false}}) {
    SCOPED_TRACE(static_cast<int>(c.demande));
    const std::unique_ptr<t_couture> s = z.CreerCouture(0.01f, c.demande, centre, {0, 1}, nullptr, false, false, 30);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->courbe().Gettype_courbe(), c.obtenu);
    EXPECT_EQ(s->courbe().GetIsPolyline(), c.polyligne);
    EXPECT_EQ(s->courbe().CourbeParametree(), c.parametree);
    EXPECT_EQ(s->precision_polygone_specifique(), 30);
  }
  EXPECT_NE(dynamic_cast<t_couture_Geo*>(
                z.CreerCouture(0, t_type_courbe::geodesique, centre, {1, 0}, nullptr, false, false, 0).get()),
            nullptr);
  // A line that misses the zone makes no seam.
  EXPECT_EQ(z.CreerCouture(0, t_type_courbe::spolaire, {100, 100}, {1, 0}, nullptr, false, false, 0), nullptr);
  // A copy of a reference seam, put across the zone.
  const std::unique_ptr<t_couture> copie =
      z.CreerCouture(0, t_type_courbe::spolaire, centre, {1, 0}, vide.get(), false, true, 0);
  ASSERT_NE(copie, nullptr);
  EXPECT_EQ(copie->courbe().Gettype_courbe(), t_type_courbe::spolaire);
  // The reference seam was laid through points of its own, so an end on the outline shows that the
  // copy was fitted to the zone and not just duplicated.
  EXPECT_LT(essai_voile_zones::distanceAuContour(z, vect3VersVect2(copie->courbe().Point1())), 1e-4f);
}

}  // namespace kv_zonesstringsailpassestest_ns
