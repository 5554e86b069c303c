/*
 * Checks that a genoa's measurements turn into the right points, by measuring the distances and
 * angles back from the computed geometry. A record of lengths and angles goes in; get_Triangle and
 * the point accessors run the calculation when it is pending, and setters or invalider make it
 * pending again, so the f_ point fields are read after such a call. Further tests cover the
 * sketch, the text block and the placement on a support. The fixture logs dialogs, so a test can
 * require silence or an exact number of messages.
 */
#include "rig/triangulation/kv_Ge3Triangu.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/vectors/PlacementCoin.h"
#include "geometry/vectors/VectorMath.h"
#include "rig/tests/MesuresTestSupport.h"
#include "scene/objects/Unit_SupportTriangu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace mesures_test;

namespace kv_ge3triangutest_ns {

// Without an argument the record keeps its default measurements, on which the literal numbers of
// several tests rest.
std::unique_ptr<t_tri_genois3> genois3(const std::function<void(t_ptri_genois3&)>& p_regler = {}) {
  return voileReglee<t_tri_genois3>(p_regler);
}

using Genoa3 = AvecDialogues;

TEST_F(Genoa3, MeasurementsAreFoundBackBetweenThePoints) {
  // The first set keeps the defaults; the second changes the lengths together, so that a result
  // tied to a default value would be noticed.
  const std::vector<std::function<void(t_ptri_genois3&)>> cas{
      {},
      [](t_ptri_genois3& r) {
        r.f_longueur_etais = 12;
        r.f_Amure_RailAvant = 4.5f;
        r.f_Amure_RailArriere = 6;
        r.f_capelage_RailAvant = 10.8f;
        r.f_capelage_RailArriere = 11.2f;
        r.f_Lp = 5.2f;
        r.f_hauteur_ecoute = 0.5f;
        r.f_marge_Amure = 0.3f;
        r.f_marge_Drisse = 0.2f;
      },
  };
  for (std::size_t i = 0; i < cas.size(); ++i) {
    SCOPED_TRACE(i);
    auto g = genois3(cas[i]);
    const t_ptri_genois3& r = g->record();
    // This call computes the points, so it has to come before the direct reads of f_rail_avant,
    // f_clewDirSurLuff and the other fields.
    const t_triangle tri = g->get_Triangle();
    const float tol = 1e-4f;
    const t_vect2 M = g->Capelage();
    EXPECT_EQ(g->AncEtai(), (t_vect2{0, 0}));
    EXPECT_EQ(g->rail_avant(), (t_vect2{-r.f_Amure_RailAvant, 0}));
    EXPECT_NEAR(normeVect2(M), r.f_longueur_etais, tol);
    EXPECT_NEAR(distance2d(M, g->f_rail_avant), r.f_capelage_RailAvant, tol);
    EXPECT_NEAR(distance2d(M, g->rail_arriere()), r.f_capelage_RailArriere, tol);
    // The track length is the difference of the two distances, 6 - 4.5 = 1.5 in the second set.
    // The aft end follows from this length and its distance to the mast point, so it need not lie
    // at y = 0.
    EXPECT_NEAR(distance2d(g->f_rail_avant, g->f_rail_arriere), r.f_Amure_RailArriere - r.f_Amure_RailAvant, tol);
    // The track runs aft of its front end, the mast point above the deck.
    EXPECT_LT(g->f_rail_arriere.x, g->f_rail_avant.x);
    EXPECT_GT(M.y, 0);
    // Tack and head on the stay at their margins; the clew at the LP from
    // the stay and at the clew height above the track.
    const t_vect2 u = unit2(M);
    EXPECT_NEAR(distance2d(plan(tri.amure), multScalaire2d(u, r.f_marge_Amure)), 0, tol);
    // In the second set the tack lies 0.3 up the stay and the head at 12 - 0.2 = 11.8.
    EXPECT_NEAR(distance2d(plan(tri.drisse), multScalaire2d(u, r.f_longueur_etais - r.f_marge_Drisse)), 0, tol);
    const t_vect2 C = plan(tri.ecoute);
    // aGauche gives a signed distance, positive to the left of the direction. Looking up the stay,
    // the clew is on the left, hence +Lp; looking aft along the track, a point above it is on the
    // right, hence the minus sign in the next check.
    EXPECT_NEAR(aGauche(C, {}, u), r.f_Lp, tol);
    EXPECT_NEAR(aGauche(C, g->f_rail_avant, difference2d(g->f_rail_avant, g->f_rail_arriere)), -r.f_hauteur_ecoute,
                tol);
    // The sheet lead on the track, on the line from the aim to the clew.
    const t_vect2 rail = difference2d(g->f_rail_avant, g->f_rail_arriere);
    EXPECT_NEAR(aGauche(g->f_posClewSurRail, g->f_rail_avant, rail), 0, tol);
    EXPECT_NEAR(aGauche(g->f_posClewSurRail, g->f_clewDirSurLuff, difference2d(g->f_clewDirSurLuff, C)), 0, tol);
    // Anchors: deck anchor, mast point, sheet lead.
    EXPECT_EQ(plan(g->get_AncrageAmure()), g->f_AncEtai);
    EXPECT_EQ(plan(g->get_AncrageDrisse()), M);
    EXPECT_EQ(plan(g->get_AncrageEcoute()), g->f_posClewSurRail);
    EXPECT_NEAR(distance3d(tri.drisse, tri.corne), r.f_longueur_corne, 1e-5f);
    // The clew angles: their difference is the angle at the clew between
    // the two track ends.
    const float vu = std::fabs(angleVecteurs2d(difference2d(C, g->f_rail_avant), difference2d(C, g->f_rail_arriere)));
    // The accessors give degrees while the measured angle is in radians, so it is divided by kDeg.
    // Absolute values are compared because the sign depends on the order of the vectors.
    EXPECT_NEAR(std::fabs(g->AngleChRav() - g->AngleChRar()), vu / kDeg, 1e-2f);
  }
  EXPECT_TRUE(dialogues.calls().empty());
}

TEST_F(Genoa3, DefaultPoints) {
  auto g = genois3();
  EXPECT_EQ(g->identificateur(), "NewGenoaGeometry");
  EXPECT_EQ(g->genre(), "GEOGENOA");
  EXPECT_EQ(g->NomTypeTriangulation(), "Genoa geometry");
  EXPECT_NEAR(normeVect2(g->Capelage()), 7.4f, 1e-5f);
  EXPECT_NEAR(distance2d(g->Capelage(), {-3.3f, 0}), 7.2f, 1e-5f);
  EXPECT_EQ(g->rail_avant(), (t_vect2{-3.3f, 0}));
  // 0.95 is the distance between the track ends, 4.25 - 3.3, both counted from the stay's deck
  // anchor.
  EXPECT_NEAR(distance2d(g->rail_arriere(), {-3.3f, 0}), 0.95f, 1e-5f);
  EXPECT_NEAR(distance2d(g->rail_arriere(), g->Capelage()), 7.42f, 1e-5f);
  EXPECT_EQ(g->f_cadenes, (t_vect2{-2.1f, 0}));
  EXPECT_TRUE(g->get_Valide());
  EXPECT_TRUE(dialogues.calls().empty());
}

TEST_F(Genoa3, SheetAimModes) {
  auto g = genois3([](t_ptri_genois3& r) {
    r.f_angleTireMode = 0;
    r.f_AngleTire = 0.5f;
  });
  (void)g->get_Triangle();
  // Mode 0 takes the fraction along the whole stay from its anchor, here half of the mast point's
  // vector; mode 1, checked below, aims at the middle between tack and head instead.
  EXPECT_NEAR(distance2d(g->f_clewDirSurLuff, multScalaire2d(g->f_Capelage, 0.5f)), 0, 1e-5f);
  g->SetParamIndiceEntier(16, 1);
  EXPECT_EQ(g->GetParamIndiceEntier(16), 1);
  // The setter leaves the calculation pending, and the next get_Triangle brings the points in line
  // with the new mode.
  EXPECT_FALSE(g->initOk());
  const t_triangle tri = g->get_Triangle();
  EXPECT_NEAR(distance2d(g->f_clewDirSurLuff, multScalaire2d(somme2d(plan(tri.amure), plan(tri.drisse)), 0.5f)), 0,
              1e-5f);
  // Index 15 is no integer parameter and reads 0 through this getter.
  EXPECT_EQ(g->GetParamIndiceEntier(15), 0);
  g->SetParamIndiceEntier(3, 4);  // only invalidates
  EXPECT_FLOAT_EQ(g->record().f_capelage_RailAvant, 7.2f);
}

// A sheet lead on the aft track end reads 1, on the front end 0. The LP is
// chosen so that the sheet from the aim runs through the track end.
TEST_F(Genoa3, SheetLeadPositionAtBothTrackEnds) {
  for (bool arriere : {false, true}) {
    SCOPED_TRACE(arriere);
    auto g = genois3();
    (void)g->get_Triangle();
    const t_vect2 bout = arriere ? g->f_rail_arriere : g->f_rail_avant;
    const t_vect2 d = unit2(difference2d(g->f_rail_avant, g->f_rail_arriere));
    // A point 0.25 above the front end: d turned a quarter gives (d.y, -d.x), so (-1, 0) becomes
    // (0, 1). The 0.25 must equal the record's clew height, or the computed clew would leave the
    // line drawn through this point.
    const t_vect2 haut = somme2d(g->f_rail_avant, t_vect2{d.y * 0.25f, -d.x * 0.25f});
    t_vect2 clew;
    // Works backwards: the clew is where the line from the aim to the wanted track end crosses the
    // clew line, and its distance from the stay is then set as the LP through index 6.
    ASSERT_TRUE(intersectionDroites2d(g->f_clewDirSurLuff, difference2d(g->f_clewDirSurLuff, bout), haut, d, clew));
    g->SetParamIndice(6, aGauche(clew, {}, g->f_Capelage));
    EXPECT_NEAR(g->PosEcouteSurRail(), arriere ? 1.0f : 0.0f, 1e-4f);
  }
}

TEST_F(Genoa3, SketchWithAndWithoutTheShroud) {
  // A shroud base distance of 0 leaves the shroud out, with 15 nodes and seven polylines.
  auto sans = genois3([](t_ptri_genois3& r) { r.f_Amure_BasHaubans = 0; });
  EXPECT_EQ(sans->get_Noeuds().Count(), 15);
  const std::vector<std::vector<int>> base{{2, 4}, {3, 5}, {6, 7}, {10, 0}, {6, 12}, {7, 13}, {5, 14}};
  EXPECT_EQ(polylignes(*sans), base);

  auto g = genois3();
  const t_liste_vect3& n = g->get_Noeuds();
  ASSERT_EQ(n.Count(), 34);
  const std::vector<std::vector<int>> p = polylignes(*g);
  // The shroud adds nine dashes of two nodes each, from nodes 15 and 16 up to 31 and 32, after the
  // seven polylines of the base sketch.
  ASSERT_EQ(p.size(), 16u);
  EXPECT_EQ(std::vector<std::vector<int>>(p.begin(), p.begin() + 7), base);
  EXPECT_EQ(p[7], (std::vector<int>{15, 16}));
  EXPECT_EQ(p[15], (std::vector<int>{31, 32}));
  const t_triangle tri = g->get_Triangle();
  EXPECT_EQ(n[0], tri.ecoute);
  EXPECT_EQ(n[1], tri.corne);
  EXPECT_EQ(plan(n[4]), g->f_Capelage);
  EXPECT_EQ(plan(n[8]), (t_vect2{-2.1f, 0}));
  EXPECT_NEAR(distance3d(n[14], {-0.74f, 0, 0}), 0, 1e-6f);
  // Marks a third of the shorter track-end distance toward the clew.
  const float r = std::min(distance3d(tri.ecoute, n[6]), distance3d(tri.ecoute, n[7]));
  EXPECT_NEAR(distance3d(n[12], n[6]), r / 3, 1e-5f);
  EXPECT_NEAR(distance3d(n[13], n[7]), r / 3, 1e-5f);
  // Dashes toward the mast point, each 0.7 of the one before, gaps of 1 %.
  const float V = distance2d(g->f_cadenes, g->f_Capelage);
  EXPECT_EQ(n[15], n[8]);
  EXPECT_NEAR(distance3d(n[15], n[16]), 0.05f * V, 1e-5f);
  EXPECT_NEAR(distance3d(n[16], n[17]), 0.01f * V, 1e-5f);
  EXPECT_NEAR(distance3d(n[17], n[18]), 0.035f * V, 1e-5f);
  // The ninth dash has been shortened eight times, hence the power of 8.
  EXPECT_NEAR(distance3d(n[31], n[32]), 0.05f * std::pow(0.7f, 8) * V, 1e-5f);
  EXPECT_TRUE(dialogues.calls().empty());
}

TEST_F(Genoa3, TwistMovesOnlyThePeak) {
  auto g = genois3();
  // Held as a copy, so the corners from before the twist survive the next calculation.
  const t_triangle avant = g->get_Triangle();
  // The angle is passed in degrees and stored in radians.
  g->UpdateAngleTetiere(10);
  EXPECT_FLOAT_EQ(g->record().f_twist_corne, 10 * kDeg);
  const t_triangle apres = g->get_Triangle();
  EXPECT_EQ(apres.drisse, avant.drisse);
  EXPECT_EQ(apres.amure, avant.amure);
  EXPECT_EQ(apres.ecoute, avant.ecoute);
  EXPECT_GT(distance3d(apres.corne, avant.corne), 1e-3f);
  // The peak leaves the sail plane by its length times the sine of the twist: 0.02 * sin 10
  // degrees is about 0.0035.
  EXPECT_NEAR(apres.corne.z, 0.02f * std::sin(10 * kDeg), 1e-4f);

  g->UpdateAngleBordure(6);
  EXPECT_FLOAT_EQ(g->GetParamIndice(14), 6 * kDeg);
  EXPECT_FLOAT_EQ(g->angleBo(), 6 * kDeg);
  g->SetParamIndice(1, 3.4f);
  // A new calculation reloads the foot angle from the record, so it stays at 6 degrees only
  // because the update wrote it there too.
  EXPECT_FLOAT_EQ(g->angleBo(), 6 * kDeg);  // the record's foot angle again
  EXPECT_EQ(g->GetParamIndice(16), 0);
}

TEST_F(Genoa3, BlockRoundTripAndShortLine) {
  auto g = genois3([](t_ptri_genois3& r) {
    r.nom = "NO1";
    r.f_RefSupport = "MAST";
    r.f_incidence = 3 * kDeg;
    r.f_angle_corne = 12 * kDeg;
    r.f_AngleTire = 0.45f;
    r.f_angleTireMode = 0;
  });
  const std::vector<std::string> premier = lignes(*g);
  EXPECT_EQ(premier.front(), "[GEOGENOA");
  const std::vector<std::string> items = itemsDescription(*g);
  // Items count from 0. Angles are written in degrees and the sheet aim in percent, so 0.45
  // appears as 45.
  ASSERT_EQ(items.size(), 18u);
  EXPECT_NEAR(std::stod(items[11]), 12, 1e-4);
  EXPECT_EQ(items[14], "MAST");
  EXPECT_NEAR(std::stod(items[16]), 45, 1e-4);
  t_elt3d_complexe scene;
  auto* lu = relire<t_tri_genois3>(scene, premier);
  ASSERT_NE(lu, nullptr);
  // Comparing the rewritten text catches a lost or reordered item; the parameter loop below then
  // compares the values through both getters.
  EXPECT_EQ(lignes(*lu), premier);
  EXPECT_NEAR(lu->angleBo(), 3 * kDeg, 1e-6f);
  for (int i = 1; i <= 16; ++i) {
    EXPECT_NEAR(lu->GetParamIndice(i), g->GetParamIndice(i), 1e-6f) << i;
    EXPECT_EQ(lu->GetParamIndiceEntier(i), g->GetParamIndiceEntier(i)) << i;
  }

  // A line that ends before the sheet aim: 40 % and mode 0; the older
  // keyword names the same kind.
  t_elt3d_complexe autre;
  // This line has 16 of the 18 items. The lower-case support name also comes back in capitals.
  auto* court = relire<t_tri_genois3>(
      autre, {"[TRIGE3", "description=(3.3,4.25,7.2,7.42,7.4,0.25,3.43,0.1,0.1,2.1,0.02,0,0,0,mast,1)", "]"});
  ASSERT_NE(court, nullptr);
  EXPECT_FLOAT_EQ(court->record().f_AngleTire, 0.4f);
  EXPECT_EQ(court->record().f_angleTireMode, 0);
  EXPECT_EQ(court->record().f_RefSupport, "MAST");
  EXPECT_EQ(court->genre(), "GEOGENOA");
  EXPECT_TRUE(dialogues.calls().empty());
}

// Stay or track that close no triangle, and a track parallel to the LP
// line: one message, finite corners and angles, the shroud base still set.
TEST_F(Genoa3, ImpossibleMeasurementsGiveTheMessageOnce) {
  const std::string message = "Genoa(3) geometry calculation error; invalid input.";
  // The aft track end 0.95 up the stay's direction from the front one.
  auto reference = genois3();
  const t_vect2 u = unit2(reference->Capelage());
  // Moving 0.95 along the stay's direction keeps the track length but turns the track parallel to
  // the stay. The clew line, parallel to the track, then never crosses the LP line, which is
  // parallel to the stay.
  const t_vect2 parallele = somme2d(reference->f_rail_avant, multScalaire2d(u, 0.95f));
  const float capelageParallele = distance2d(reference->f_Capelage, parallele);

  // In the first case the mast point can be at most 7.4 + 3.3 = 10.7 from the front end, short of
  // 20. In the second the aft end reaches at most 7.2 + 0.95 = 8.15 from the mast point, short of
  // 9.
  const std::vector<std::pair<const char*, std::function<void(t_ptri_genois3&)>>> cas{
      {"stay out of reach", [](t_ptri_genois3& r) { r.f_capelage_RailAvant = 20; }},
      {"aft track end out of reach", [](t_ptri_genois3& r) { r.f_capelage_RailArriere = 9; }},
      {"no front track distance", [](t_ptri_genois3& r) { r.f_Amure_RailAvant = 0; }},
      {"track parallel to the LP line", [&](t_ptri_genois3& r) { r.f_capelage_RailArriere = capelageParallele; }},
  };
  for (const auto& [nom, regler] : cas) {
    SCOPED_TRACE(nom);
    // The log keeps growing over the loop, so each pass counts from the number of calls found
    // here.
    const std::size_t appels = dialogues.calls().size();
    auto g = genois3([&](t_ptri_genois3& r) {
      regler(r);
      r.f_Amure_BasHaubans = 1.5f;
    });
    EXPECT_TRUE(toutFini(*g));
    EXPECT_TRUE(std::isfinite(g->AngleChRar()));
    EXPECT_TRUE(std::isfinite(g->AngleChRav()));
    EXPECT_TRUE(std::isfinite(g->PosEcouteSurRail()));
    EXPECT_EQ(g->f_cadenes, (t_vect2{-1.5f, 0}));
    EXPECT_FALSE(g->get_Valide());
    // The reads above add no further message: a failed calculation is not repeated until invalider
    // asks for a new one, which then reports again.
    EXPECT_EQ(dialogues.calls().size(), appels + 1);
    EXPECT_EQ(messages(message), static_cast<int>(appels) + 1);
    g->invalider();
    (void)g->get_Triangle();
    EXPECT_EQ(messages(message), static_cast<int>(appels) + 2);
  }
}

// Joins the dialog log with a scene that holds a support and the sail read onto it; a test calls
// lire first, then places the sail.
struct Genoa3SurSupport : AvecDialogues, SceneSurSupport<t_tri_genois3> {
  void lire(const std::string& description) {
    // A failed ASSERT leaves lire but not the test that called it.
    ASSERT_TRUE(lireSurSupport({"[GEOGENOA", "nom=genoa", "description=(" + description + ")", "]"}));
  }
  // Lifts a point of the sail plane to z = 0. The qualified call reaches the base version, which
  // this overload hides; unqualified, it would not be found.
  t_vect3 dansSupport(const t_vect2& p) const { return SceneSurSupport::dansSupport(t_vect3{p.x, p.y, 0}); }
};

TEST_F(Genoa3SurSupport, StayMastPointLiesOnTheFrontOutline) {
  lire("3.3,4.25,7.2,7.42,7.4,0.25,3.43,0.1,0.1,2.1,0.02,0,0,0,support,1,40,1");
  EXPECT_TRUE(voile->PositionnerSurSupport());
  EXPECT_TRUE(voile->positionnementGlobal());
  const t_vect3 A = dansSupport(voile->AncEtai());
  const t_vect3 M = dansSupport(voile->Capelage());
  EXPECT_NEAR(normeVect3(A), 0, 1e-4f);
  EXPECT_NEAR(M.z, 0, 1e-4f);
  // The mast point must meet both conditions at once: on the front outline, and a stay's length of
  // 7.4 from the anchor at the support's origin.
  EXPECT_LT(distanceAuPolygone(support->get_polygoneAvantMat(), plan(M)), 1e-3f);
  EXPECT_NEAR(normeVect3(M), 7.4f, 1e-4f);
  EXPECT_TRUE(dialogues.calls().empty());
}

// A stay too long or too short for the front outline leans along the raked
// mast line given by the root of the placement's equation.
TEST_F(Genoa3SurSupport, StayBeyondTheOutlineFollowsTheRakedMastLine) {
  struct Cas {
    const char* description;
    float S;
  };
  for (const Cas& c : {Cas{"3.3,4.25,10.5,10.7,13,0.25,3.43,0.1,0.1,2.1,0.02,0,0,0,support,1,40,1", 13},
                       Cas{"1,1.5,1,1.2,1,0.05,0.3,0.1,0.1,0,0.02,0,0,0,support,1,40,1", 1}}) {
    SCOPED_TRACE(c.S);
    lire(c.description);
    ASSERT_TRUE(voile->PositionnerSurSupport());
    const t_cotesSupportTriangu& cotes = support->record().cotes;
    const double q = cotes.quete;
    const double J = cotes.J;
    const t_vect3 M = dansSupport(voile->Capelage());
    // Where the head's direction from the stay's anchor meets the raked mast
    // line (-J - t sin q, t cos q).
    const double dx = plan(M).x, dy = plan(M).y;
    // Solves s * (dx, dy) = (-J - t sin q, t cos q) for t by eliminating s. With q = 0 and dx = -J
    // it gives t = dy, as expected for an upright mast.
    const double t = J * dy / (dx * std::cos(q) + dy * std::sin(q)) * -1.0;
    const double px = -J - t * std::sin(q), py = t * std::cos(q);
    // J * cos q is the shortest distance from the anchor to the mast line, so a shorter stay
    // cannot reach it.
    if (c.S >= J * std::cos(q)) {
      EXPECT_NEAR(std::hypot(px, py), c.S, 1e-3) << "the head lies a stay's length from its anchor";
    } else {
      // No point of the line is that close: the head leans along the mast line.
      EXPECT_NEAR(angleVecteurs2d(plan(M), {static_cast<float>(-std::sin(q)), static_cast<float>(std::cos(q))}), 0, 1e-3f);
    }
  }
}

TEST_F(Genoa3SurSupport, FootAngleTurnsAboutTheLuffAndMissingSupports) {
  lire("3.3,4.25,7.2,7.42,7.4,0.25,3.43,0.1,0.1,2.1,0.02,0,0,20,support,1,40,1");
  ASSERT_TRUE(voile->PositionnerSurSupport());
  const t_triangle tri = voile->get_Triangle();
  EXPECT_NEAR(dansSupport(plan(tri.amure)).z, 0, 1e-4f);
  EXPECT_NEAR(dansSupport(plan(tri.drisse)).z, 0, 1e-4f);
  // Transformed by hand through the sail's and the support's positions, since the fixture's
  // dansSupport takes points of the sail plane.
  const t_vect3 clew = transformerPoint3d(inverserMat44(support->position()),
                                          transformerPoint3d(voile->position(), tri.ecoute));
  // The clew turns about the luff at the LP of 3.43, so 20 degrees move it out of the plane by
  // about 3.43 * sin 20 = 1.17.
  EXPECT_GT(std::fabs(clew.z), 0.5f);

  // Clearing the name after a successful placement shows that a failed one also resets the flag.
  voile->record().f_RefSupport.clear();
  EXPECT_FALSE(voile->PositionnerSurSupport());
  EXPECT_FALSE(voile->positionnementGlobal());
  auto seule = genois3([](t_ptri_genois3& r) { r.f_RefSupport = "NOWHERE"; });
  mesures_test::attendreSupportIntrouvable(*seule, 2);
}

}  // namespace kv_ge3triangutest_ns
