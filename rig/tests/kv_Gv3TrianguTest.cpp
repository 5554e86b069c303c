/*
 * Builds mainsail geometries (t_tri_gv3) from a handful of measures and checks the points that
 * come back against lengths, angles and coordinates worked out independently. Sails normally come
 * from grandVoile, which lets a callback change the parameter record; the support test reads a
 * text block instead, and the block test does both. Points are in the sail's own frame, with the
 * tack anchor at the origin, the luff up +y and the boom toward -x. The AvecDialogues fixture
 * records message boxes in dialogues, so a test can require silence or count the one expected
 * error.
 */
#include "rig/triangulation/kv_Gv3Triangu.h"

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

namespace kv_gv3triangutest_ns {

// The callback receives the parameter record, so a test states just the values that differ from
// the defaults. Without a callback the sail keeps the default measures that DefaultPoints checks.
std::unique_ptr<t_tri_gv3> grandVoile(const std::function<void(t_ptri_gV3&)>& p_regler = {}) {
  return voileReglee<t_tri_gv3>(p_regler);
}

// The distance of p from the axis through the origin along unit e.
float distanceAxe(const t_vect3& p, const t_vect3& e) {
  // The projection p.e is a length along the axis only while e is a unit vector. With e = (0, 1,
  // 0) and p = (0.05, 9.9, 0), k is 9.9, the foot of the perpendicular is (0, 9.9, 0) and the
  // distance is 0.05.
  const float k = produitScalaire3d(p, e);
  return distance3d(p, multScalaire3d(e, k));
}

// The angle by which p turned about the axis along e (through the origin)
// to reach q, seen from the tip of e.
float tourAutour(const t_vect3& p, const t_vect3& q, const t_vect3& e) {
  // difference3d takes its first argument from its second, so a and b are what remains of p and q
  // once the part along e is removed. A move along the axis therefore does not change the angle.
  const t_vect3 a = difference3d(multScalaire3d(e, produitScalaire3d(p, e)), p);
  const t_vect3 b = difference3d(multScalaire3d(e, produitScalaire3d(q, e)), q);
  // The two arguments are |a||b| sin and |a||b| cos, so the lengths cancel and nothing needs
  // normalising. About +y, a = (-1, 0, 0) and b = (0, 0, 1) give atan2(1, 0), a quarter turn. A
  // point on the axis has no direction and would yield 0.
  return std::atan2(produitScalaire3d(e, produitVectoriel3d(a, b)), produitScalaire3d(a, b));
}

using Mainsail3 = AvecDialogues;

TEST_F(Mainsail3, DefaultPoints) {
  auto g = grandVoile();
  EXPECT_EQ(g->identificateur(), "NewMainsailGeometry");
  EXPECT_EQ(g->genre(), "GEOMAIN");
  EXPECT_EQ(g->NomTypeTriangulation(), "Mainsail geometry");
  const t_triangle tri = g->get_Triangle();
  const t_vect3 H = g->get_AncrageDrisse();
  EXPECT_EQ(H, (t_vect3{0, 10, 0}));
  EXPECT_EQ(g->get_AncrageAmure(), (t_vect3{0, 0, 0}));
  // The head corner lies 0.1 below the halyard anchor on the luff: 10 - 0.1 = 9.9. The float
  // subtraction is inexact, hence a tolerance here and plain equality for the anchors.
  EXPECT_NEAR(distance3d(tri.drisse, {0, 9.9f, 0}), 0, 1e-6f);
  EXPECT_EQ(tri.amure, (t_vect3{0, 0, 0}));
  const t_vect3 B = g->get_AncrageEcoute();
  EXPECT_EQ(B, g->f_extBome3D);
  // The boom end is where a circle of radius 3.8 about the tack meets one of radius 10.7 about the
  // halyard: y = (3.8² + 10² - 10.7²) / 20 = -0.0025. Two mirrored points satisfy both lengths, so
  // the sign of x is tested as well to fix the aft one.
  EXPECT_NEAR(normeVect3(B), 3.8f, 1e-5f);
  EXPECT_NEAR(distance3d(B, H), 10.7f, 1e-5f);
  EXPECT_LT(B.x, 0);
  // The clew 0.1 nearer the tack, on the boom.
  EXPECT_NEAR(normeVect3(tri.ecoute), 3.7f, 1e-5f);
  EXPECT_NEAR(distance3d(tri.ecoute, B), 0.1f, 1e-5f);
  // The crane reaches 0.15 aft from a base at the full height of 10, because the default distance
  // from the halyard point to the mast top is zero.
  EXPECT_NEAR(distance2d(g->f_extPotence, {-0.15f, 10}), 0, 1e-6f);
  EXPECT_EQ(g->f_basePotence, (t_vect2{0, 10}));
  EXPECT_EQ(g->f_basePataras, (t_vect2{-4.3f, 0}));
  EXPECT_NEAR(distance3d(tri.drisse, tri.corne), 0.15f, 1e-5f);
  EXPECT_TRUE(g->get_Valide());
  EXPECT_TRUE(dialogues.calls().empty());
}

// P, E and the leech come back between the points whatever the rake; the
// crane stands square to the luff above the halyard point.
TEST_F(Mainsail3, MeasurementsAreFoundBackWithARake) {
  // Negative, zero and positive rakes are all tried, so a wrong sign or an error that vanishes on
  // an upright mast shows up.
  for (float quete : {-2.0f, 0.0f, 4.0f}) {
    SCOPED_TRACE(quete);
    auto g = grandVoile([&](t_ptri_gV3& r) {
      r.f_P = 14;
      r.f_E = 5;
      r.f_long_chute = 14.6f;
      // The record holds angles in radians; kDeg converts from degrees.
      r.f_quete = quete * kDeg;
      r.f_Dist_PtoTopMast = 0.4f;
    });
    const t_vect3 H = g->get_AncrageDrisse();
    const t_vect3 B = g->get_AncrageEcoute();
    EXPECT_NEAR(normeVect3(H), 14, 1e-4f);
    EXPECT_NEAR(normeVect3(B), 5, 1e-4f);
    EXPECT_NEAR(distance3d(B, H), 14.6f, 1e-4f);
    // The luff turned clockwise by a positive rake.
    EXPECT_NEAR(H.x, 14 * std::sin(quete * kDeg), 1e-4f);
    // The crane base continues the raked luff line past the halyard point, so its distance from
    // the origin is 14 + 0.4 whatever the rake.
    EXPECT_NEAR(normeVect2(g->f_basePotence), 14.4f, 1e-4f);
    const t_vect2 crane = difference2d(g->f_basePotence, g->f_extPotence);
    EXPECT_NEAR(normeVect2(crane), 0.15f, 1e-5f);
    // The tack anchor is at the origin, so H itself gives the luff direction, and a zero product
    // means the crane is square to it.
    EXPECT_NEAR(produitScalaire2d(crane, plan(H)), 0, 1e-4f);
  }
}

// Foot angle, head twist, sliders and tack offsets: each moves what it
// should and nothing else.
TEST_F(Mainsail3, FootAngleTwistAndOffsets) {
  const float theta = 12 * kDeg;
  // Without a sliders offset the tack and head would lie on the luff axis, where tourAutour has no
  // direction to measure. The 0.05 gives them a radius about it.
  auto droite = grandVoile([](t_ptri_gV3& r) { r.f_SlidersOffset = 0.05f; });
  const t_triangle t0 = droite->get_Triangle();
  const t_vect3 e{0, 1, 0};

  auto tournee = grandVoile([&](t_ptri_gV3& r) {
    r.f_SlidersOffset = 0.05f;
    r.f_incidence = theta;
  });
  const t_triangle t1 = tournee->get_Triangle();
  for (const auto& [avant, apres] : std::vector<std::pair<t_vect3, t_vect3>>{
           {droite->f_extBome3D, tournee->f_extBome3D}, {t0.ecoute, t1.ecoute}, {t0.amure, t1.amure},
           {t0.drisse, t1.drisse}}) {
    // One angle for all four points, with unchanged radii, means the foot angle turns the sail as
    // a rigid body about the luff.
    EXPECT_NEAR(tourAutour(avant, apres, e), theta, 1e-4f);
    EXPECT_NEAR(distanceAxe(avant, e), distanceAxe(apres, e), 1e-5f);
  }
  // The points before the sliders offset stay on the luff.
  EXPECT_EQ(tournee->AmureAvSlidersOffset(), (t_vect3{0, 0, 0}));
  EXPECT_NEAR(distance3d(tournee->DrisseAvSlidersOffset(), {0, 9.9f, 0}), 0, 1e-6f);
  EXPECT_NEAR(distanceAxe(t1.amure, e), 0.05f, 1e-6f);

  const float twist = 7 * kDeg;
  auto vrillee = grandVoile([&](t_ptri_gV3& r) {
    r.f_SlidersOffset = 0.05f;
    r.f_incidence = theta;
    r.f_twist_corne = twist;
    r.f_angle_corne = 20 * kDeg;
  });
  const t_triangle t2 = vrillee->get_Triangle();
  // The twist adds to the foot angle at the head: measured from the straight sail, the head turns
  // by 12 + 7 = 19 degrees.
  EXPECT_NEAR(tourAutour(t0.drisse, t2.drisse, e), theta + twist, 1e-4f);
  // Exact equality, because the head twist must not enter the tack and clew computation at all; a
  // rounding difference would already show that it does.
  EXPECT_EQ(t2.amure, t1.amure);
  EXPECT_EQ(t2.ecoute, t1.ecoute);
  // The expected peak is rebuilt from the finished corners of the twisted sail, so it follows the
  // head after its twist. 0.15 is the default head length.
  const t_vect3 corne = DecalerPointCoin(t2.amure, t2.drisse, t2.ecoute, 0.15f, 20 * kDeg, twist, 1);
  EXPECT_NEAR(distance3d(t2.corne, corne), 0, 1e-6f);

  auto relevee = grandVoile([](t_ptri_gV3& r) { r.f_TackVertOffset = 0.3f; });
  const t_triangle t3 = relevee->get_Triangle();
  EXPECT_NEAR(distance3d(t3.amure, {0, 0.3f, 0}), 0, 1e-6f);
  // Raising the tack shortens the luff from below; the head keeps its height of 9.9.
  EXPECT_NEAR(distance3d(t3.drisse, {0, 9.9f, 0}), 0, 1e-6f);
  EXPECT_TRUE(dialogues.calls().empty());
}

TEST_F(Mainsail3, FootAngleUpdateAndLaterInvalidation) {
  auto g = grandVoile([](t_ptri_gV3& r) { r.f_incidence = 4 * kDeg; });
  EXPECT_FLOAT_EQ(g->angleBo(), 4 * kDeg);  // given at creation
  // The Update methods take degrees while the record and angleBo hold radians.
  g->UpdateAngleBordure(5);
  EXPECT_FLOAT_EQ(g->record().f_incidence, 5 * kDeg);
  EXPECT_FLOAT_EQ(g->angleBo(), 5 * kDeg);
  g->SetParamIndice(1, 10.5f);
  // A write by index resets the foot angle that angleBo reports, so the 5 degrees just set no
  // longer come back.
  EXPECT_EQ(g->angleBo(), 0);
  g->UpdateAngleTetiere(10);
  EXPECT_FLOAT_EQ(g->GetParamIndice(12), 10 * kDeg);
  // Valid indices run from 1 to 19. Beyond them a read gives 0 and a write stores nothing, yet it
  // still marks the geometry as needing computation.
  EXPECT_EQ(g->GetParamIndice(20), 0);
  g->SetParamIndice(20, 3);  // only invalidates
  EXPECT_FALSE(g->initOk());
  for (int i = 1; i <= 19; ++i) {
    g->SetParamIndice(i, 0.5f + i);
    EXPECT_FLOAT_EQ(g->GetParamIndice(i), 0.5f + i) << i;
  }
  // Read once the loop is over, these two fields tie indices 19 and 6 to their places in the
  // record: 0.5 + 19 and 0.5 + 6.
  EXPECT_EQ(g->record().f_TackVertOffset, 19.5f);
  EXPECT_EQ(g->record().f_long_chute, 6.5f);
}

// The clearance line only when a fraction exceeds 1e-4; the distance
// between its points either way.
TEST_F(Mainsail3, ClearanceUnderTheBackstay) {
  struct Cas {
    float luff, backstay;
    bool ligne;
  };
  // The threshold is strict and one fraction is enough: two values of exactly 1e-4 draw nothing,
  // while 2e-4 on the backstay alone draws the line.
  for (const Cas& c : {Cas{0, 0, false}, Cas{1e-4f, 1e-4f, false}, Cas{0.5f, 0, true}, Cas{0, 2e-4f, true},
                       Cas{0.7f, 0.8f, true}}) {
    SCOPED_TRACE(c.luff);
    SCOPED_TRACE(c.backstay);
    auto g = grandVoile([&](t_ptri_gV3& r) {
      r.f_LuffBackStayEval_LuffPercent = c.luff;
      r.f_LuffBackStayEval_BackstayPercent = c.backstay;
      r.f_quete = 3 * kDeg;
    });
    const t_vect2 Wd = plan(g->DrisseAvSlidersOffset());
    const t_vect2 L = multScalaire2d(Wd, c.luff);
    // The backstay fraction runs from the stay's lower end up to the crane tip, the luff fraction
    // from the tack up to the head. With both at zero the points are (0, 0) and (-4.3, 0), so a
    // distance of 4.3 is reported although no line is drawn.
    const t_vect2 Bs = somme2d(g->f_basePataras,
                               multScalaire2d(difference2d(g->f_basePataras, g->f_extPotence), c.backstay));
    EXPECT_NEAR(distance2d(g->f_LuffPt, L), 0, 1e-5f);
    EXPECT_NEAR(distance2d(g->f_BackPt, Bs), 0, 1e-5f);
    EXPECT_NEAR(g->DistLuffBackStay(), distance2d(L, Bs), 1e-5f);
    const std::vector<std::vector<int>> p = polylignes(*g);
    EXPECT_EQ(std::count(p.begin(), p.end(), std::vector<int>{9, 10}), c.ligne ? 1 : 0);
    EXPECT_EQ(p.size(), c.ligne ? 7u : 6u);
    // Both clearance points are stored in either case; just the polyline joining nodes 9 and 10
    // comes and goes, so the other node numbers stay fixed.
    EXPECT_EQ(g->get_Noeuds().Count(), 17);
  }
}

TEST_F(Mainsail3, SketchAndInducedAnchors) {
  auto g = grandVoile([](t_ptri_gV3& r) {
    r.f_SlidersOffset = 0.05f;
    r.f_LuffBackStayEval_BackstayPercent = 0.6f;
  });
  const t_liste_vect3& n = g->get_Noeuds();
  ASSERT_EQ(n.Count(), 17);
  const t_triangle tri = g->get_Triangle();
  EXPECT_EQ(n[0], tri.ecoute);
  EXPECT_EQ(n[1], tri.drisse);
  EXPECT_EQ(n[5], g->f_extBome3D);
  EXPECT_EQ(n[6], tri.amure);
  EXPECT_EQ(n[11], g->get_AncrageDrisse());
  // Nodes 15 and 16 divide the luff at one and nine tenths of 9.9. Their x stays 0 despite the
  // sliders offset, so they belong to the unshifted luff.
  EXPECT_NEAR(distance3d(n[15], {0, 0.99f, 0}), 0, 1e-5f);
  EXPECT_NEAR(distance3d(n[16], {0, 8.91f, 0}), 0, 1e-5f);
  const std::vector<std::vector<int>> p = polylignes(*g);
  // Polylines refer to nodes by position, so reordering the nodes means renumbering these lists
  // too.
  EXPECT_EQ(p, (std::vector<std::vector<int>>{{0, 5}, {16, 14, 2, 3, 4}, {1, 14}, {7, 6, 8}, {6, 13, 15}, {11, 12},
                                              {9, 10}}));
  EXPECT_EQ(g->get_NomAncragesInduits(),
            (std::vector<std::string>{"Clew", "Tack", "HeadFwd", "HeadAft", "BackStayPt"}));
  const t_liste_vect3& a = g->get_AncragesInduits();
  ASSERT_EQ(a.Count(), 5);
  EXPECT_EQ(a[0], tri.ecoute);
  EXPECT_EQ(a[1], tri.amure);
  EXPECT_EQ(a[2], tri.drisse);
  EXPECT_EQ(a[3], tri.corne);
  EXPECT_EQ(a[4], (t_vect3{g->f_BackPt.x, g->f_BackPt.y, 0}));
  EXPECT_EQ(g->get_RotAncragesInduits()[4], (t_vect3{0, 0, 0}));
}

// Sides that close no triangle and a zero P: one message, finite corners,
// no induced anchors; the head measures kept.
TEST_F(Mainsail3, ImpossibleMeasurementsGiveTheMessageOnce) {
  const std::string message = "Mainsail(3) geometry calculation error; invalid input.";
  const std::vector<std::pair<const char*, std::function<void(t_ptri_gV3&)>>> cas{
      {"leech too long", [](t_ptri_gV3& r) { r.f_long_chute = 14; }},
      {"foot too long", [](t_ptri_gV3& r) { r.f_E = 21; }},
      {"zero P", [](t_ptri_gV3& r) { r.f_P = 0; }},
      {"zero P and a flat triangle", [](t_ptri_gV3& r) {
         r.f_P = 0;
         r.f_E = 3;
         r.f_long_chute = 3;
       }},
  };
  for (const auto& [nom, regler] : cas) {
    SCOPED_TRACE(nom);
    // The fixture keeps its calls from one case to the next, so the count is taken before the sail
    // is built. Each earlier case added exactly one call, which is why the same number also
    // predicts the total of this message.
    const std::size_t appels = dialogues.calls().size();
    auto g = grandVoile([&](t_ptri_gV3& r) {
      regler(r);
      r.f_ModeCalculCorne = 0;
      r.f_angle_corne = 3 * kDeg;
    });
    EXPECT_TRUE(toutFini(*g));
    EXPECT_TRUE(std::isfinite(g->DistLuffBackStay()));
    EXPECT_FALSE(g->get_Valide());
    EXPECT_TRUE(g->get_AncragesInduits().Count() == 0);
    EXPECT_EQ(dialogues.calls().size(), appels + 1);
    EXPECT_EQ(messages(message), static_cast<int>(appels) + 1);
    EXPECT_EQ(g->record().f_ModeCalculCorne, 0);
    EXPECT_FLOAT_EQ(g->record().f_angle_corne, 3 * kDeg);
  }
}

TEST_F(Mainsail3, BlockRoundTripAndShortLine) {
  auto g = grandVoile([](t_ptri_gV3& r) {
    r.nom = "MAIN";
    r.f_RefSupport = "MAST";
    r.f_quete = 2 * kDeg;
    r.f_incidence = 3 * kDeg;
    r.f_bome90deg = 1;
    r.f_NbLattes = 4;
    r.f_LuffBackStayEval_LuffPercent = 0.75f;
    r.f_LuffBackStayEval_BackstayPercent = 0.8f;
    r.f_Dist_PtoTopMast = 0.3f;
    r.f_SlidersOffset = 0.04f;
    r.f_TackVertOffset = 0.2f;
    r.f_haut_potence = 0.1f;
  });
  const std::vector<std::string> premier = lignes(*g);
  EXPECT_EQ(premier.front(), "[GEOMAIN");
  const std::vector<std::string> items = itemsDescription(*g);
  ASSERT_EQ(items.size(), 22u);
  // The rake is written in degrees, although the record holds radians.
  EXPECT_NEAR(std::stod(items[8]), 2, 1e-5);
  EXPECT_EQ(items[9], "4");
  EXPECT_EQ(items[15], "MAST");
  EXPECT_NEAR(std::stod(items[17]), 0.75, 1e-6);  // fractions as held
  EXPECT_NEAR(std::stod(items[18]), 0.8, 1e-6);
  t_elt3d_complexe scene;
  auto* lu = relire<t_tri_gv3>(scene, premier);
  ASSERT_NE(lu, nullptr);
  // Writing the reread sail must give the same text, which catches a value lost or converted once
  // too often in either direction.
  EXPECT_EQ(lignes(*lu), premier);
  for (int i = 1; i <= 19; ++i) EXPECT_NEAR(lu->GetParamIndice(i), g->GetParamIndice(i), 1e-6f) << i;
  EXPECT_EQ(lu->record().f_NbLattes, 4);
  EXPECT_EQ(lu->get_Triangle().ecoute, g->get_Triangle().ecoute);

  // The older keyword, a boom angle rounded to a whole number, the items
  // after the support missing (0).
  t_elt3d_complexe autre;
  // Sixteen items instead of 22. The boom angle 2.6 becomes 3, so it is rounded and not cut to 2,
  // and the lower-case support name is read as upper case.
  auto* court = relire<t_tri_gv3>(
      autre, {"[TRIGV3", "description=(10,3.8,4.3,0.15,0,10.7,0.1,0.1,0,2,0.15,0,0,2.6,0,mast)", "]"});
  ASSERT_NE(court, nullptr);
  const t_ptri_gV3& r = court->record();
  EXPECT_EQ(r.f_bome90deg, 3);
  EXPECT_EQ(r.f_RefSupport, "MAST");
  EXPECT_EQ(r.f_TackVertOffset, 0);
  EXPECT_EQ(r.f_LuffBackStayEval_BackstayPercent, 0);
  EXPECT_EQ(court->genre(), "GEOMAIN");
  EXPECT_TRUE(dialogues.calls().empty());
}

TEST_F(Mainsail3, StandsBehindTheMastOfItsSupport) {
  SceneSurSupport<t_tri_gv3> s;
  ASSERT_TRUE(s.lireSurSupport(
      {"[GEOMAIN", "nom=main",
       "description=(9,3,4,0.15,0,9.5,0.1,0.1,0,0,0.15,0,0,0,15,support,1,0,0,0,0.03,0.1)", "]"}));
  t_SupportTriangu* support = s.support;
  t_tri_gv3* voile = s.voile;
  EXPECT_TRUE(voile->PositionnerSurSupport());
  EXPECT_TRUE(voile->positionnementGlobal());
  auto dansSupport = [&](const t_vect3& p) { return s.dansSupport(p); };
  const t_polygone_2d arriere = support->get_polygoneArriereMat();
  const t_vect3 A = dansSupport(voile->get_AncrageAmure());
  const t_vect3 H = dansSupport(voile->get_AncrageDrisse());
  EXPECT_NEAR(A.z, 0, 1e-4f);
  EXPECT_NEAR(H.z, 0, 1e-4f);
  int avant = 0;
  // The tack must coincide with the lower end of the mast's aft outline, while the head may lie
  // anywhere along it, since the luff length decides how high it reaches.
  EXPECT_NEAR(distance2d(plan(A), arriere.PointaAbs(1.0f, avant)), 0, 1e-3f);  // BAS
  EXPECT_LT(distanceAuPolygone(arriere, plan(H)), 1e-3f);
  // The boom turned by the foot angle leaves the support's plane.
  const t_vect3 B = dansSupport(voile->get_AncrageEcoute());
  EXPECT_LT(B.x, A.x);
  // The foot of 3 turned by 15 degrees about the luff puts the boom end about 3 sin 15° = 0.78 off
  // the plane, on a side this check leaves open.
  EXPECT_GT(std::fabs(B.z), 0.5f);

  // No support named, or a name nothing answers to.
  voile->record().f_RefSupport.clear();
  EXPECT_FALSE(voile->PositionnerSurSupport());
  EXPECT_FALSE(voile->positionnementGlobal());
  auto seule = grandVoile([](t_ptri_gV3& r) { r.f_RefSupport = "NOWHERE"; });
  mesures_test::attendreSupportIntrouvable(*seule, 1);
  EXPECT_TRUE(dialogues.calls().empty());
}

}  // namespace kv_gv3triangutest_ns
