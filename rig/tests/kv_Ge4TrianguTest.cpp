/*
 * Checks a genoa geometry that turns a record of tape measures into tack, head, clew and peak,
 * with the mast, track and sheet lead points they are built from. The tests set the record through
 * genois4 or reread an element from its text lines, then ask for the triangle, nodes or a corner
 * before reading the point members, since that request runs the computation. Changing a measure
 * clears initOk, so the next request computes again. The dialogues collected by the fixture tell
 * success from failure: valid input opens none, a failed computation opens one.
 */
#include "rig/triangulation/kv_Ge4Triangu.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/vectors/PlacementCoin.h"
#include "geometry/vectors/VectorMath.h"
#include "rig/tests/MesuresTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace mesures_test;

namespace kv_ge4triangutest_ns {

std::unique_ptr<t_tri_genois4> genois4(const std::function<void(t_ptri_genois4&)>& p_regler = {}) {
  return voileReglee<t_tri_genois4>(p_regler);
}

using Genoa4 = AvecDialogues;

TEST_F(Genoa4, MeasurementsAreFoundBackBetweenThePoints) {
  // The empty setter keeps the defaults. The second case measures the track from the deck point,
  // the third rakes the mast forward and takes the sheet aim in mode 0, so both bases and both aim
  // modes are covered.
  const std::vector<std::function<void(t_ptri_genois4&)>> cas{
      {},
      [](t_ptri_genois4& r) {
        r.f_I = 14;
        r.f_J = 4.6f;
        r.f_Quete = 2 * kDeg;
        r.f_SheerlineHeightDiff = 0.3f;
        r.f_LuffMax = 14.5f;
        r.f_Estrope = 0.1f;
        r.f_R1 = 5.5f;
        r.f_R2 = 7.5f;
        r.f_D1 = 13.2f;
        r.f_D2 = 13.6f;
        r.f_HeightClewPt = 0.6f;
        r.f_LP = 6.5f;
        r.f_refMesureTrackIsDeck = 1;
      },
      [](t_ptri_genois4& r) {
        r.f_Quete = -1 * kDeg;
        r.f_angleTireMode = 0;
        r.f_AngleTire = 0.3f;
        r.f_trackExt = 0.5f;
      },
  };
  for (std::size_t i = 0; i < cas.size(); ++i) {
    SCOPED_TRACE(i);
    auto g = genois4(cas[i]);
    const t_ptri_genois4& r = g->record();
    const t_triangle tri = g->get_Triangle();
    const float tol = 1e-4f;
    // I and J on the mast; the forestay's deck point at the origin.
    EXPECT_NEAR(g->f_MastHead.y - g->f_MastFoot.y, r.f_I, tol);
    EXPECT_NEAR(g->f_origine.x - g->f_MastFoot.x, r.f_J, tol);
    EXPECT_NEAR(-g->f_MastFoot.y, r.f_SheerlineHeightDiff, tol);
    // Positive rake puts the mast head aft, toward negative x: 2 degrees over a height of 14 gives
    // about 0.49. The third case has -1 degree, so there the head lies forward of the foot and the
    // difference is negative.
    EXPECT_NEAR(g->f_MastFoot.x - g->f_MastHead.x, std::tan(r.f_Quete) * r.f_I, tol);
    // R and D from the base's ends, whichever base.
    const t_vect2 B = r.f_refMesureTrackIsDeck ? g->f_origine : g->f_amureBrute;
    // These distances depend on the base chosen above; measured from the other base, the same R
    // and D would give a different track.
    EXPECT_NEAR(distance2d(B, g->f_posRav), r.f_R1, tol);
    EXPECT_NEAR(distance2d(B, g->f_posRap), r.f_R2, tol);
    EXPECT_NEAR(distance2d(g->f_DrisseBrute, g->f_posRav), r.f_D1, tol);
    EXPECT_NEAR(distance2d(g->f_DrisseBrute, g->f_posRap), r.f_D2, tol);
    EXPECT_NEAR(distance2d(g->f_amureBrute, g->f_DrisseBrute), r.f_LuffMax, tol);
    // The LP square to the luff line, the clew height square to the track.
    const t_vect2 luff = difference2d(g->f_origine, g->f_MastHead);
    const t_vect2 rail = difference2d(g->f_posRav, g->f_posRap);
    // The signs follow from the directions. The luff runs upward, so the clew, aft of it, is on
    // its left and the LP counts positive. The track runs aft, so its left side is below it and a
    // clew above the track counts negative.
    EXPECT_NEAR(aGauche(plan(tri.ecoute), g->f_origine, luff), r.f_LP, tol);
    EXPECT_NEAR(aGauche(plan(tri.ecoute), g->f_posRav, rail), -r.f_HeightClewPt, tol);
    // The sheet lead on the track, on the line from the aim to the clew.
    EXPECT_NEAR(aGauche(g->f_posClewSurRail, g->f_posRav, rail), 0, tol);
    EXPECT_NEAR(aGauche(g->f_posClewSurRail, g->f_clewDirSurLuff, difference2d(g->f_clewDirSurLuff, plan(tri.ecoute))),
                0, tol);
    // The position is a share of the track plus its extension, not of the track alone, so a longer
    // extension lowers it for the same sheet lead.
    EXPECT_NEAR(g->PosEcouteSurRail(),
                distance2d(g->f_posRav, g->f_posClewSurRail) / (normeVect2(rail) + r.f_trackExt), tol);
    // Anchors: the deck point, the top of the maximum luff, the sheet lead.
    EXPECT_EQ(plan(g->get_AncrageAmure()), g->f_origine);
    EXPECT_EQ(plan(g->get_AncrageDrisse()), g->f_DrisseBrute);
    EXPECT_EQ(plan(g->get_AncrageEcoute()), g->f_posClewSurRail);
    // The whole sail lies in the plane z = 0, which is why the other checks can drop z and work in
    // two dimensions.
    for (const t_vect3& p : {tri.amure, tri.drisse, tri.ecoute, tri.corne}) EXPECT_EQ(p.z, 0);
    EXPECT_NEAR(distance3d(tri.drisse, tri.corne), r.f_longueur_corne, 1e-5f);
  }
  EXPECT_TRUE(dialogues.calls().empty());
}

TEST_F(Genoa4, DefaultPoints) {
  auto g = genois4();
  EXPECT_EQ(g->identificateur(), "NewGenoaGeometry");
  EXPECT_EQ(g->genre(), "GEOGENOA4");
  EXPECT_EQ(g->NomTypeTriangulation(), "Genoa geometry");
  const t_triangle tri = g->get_Triangle();
  EXPECT_EQ(g->f_MastFoot, (t_vect2{-4, -0.15f}));
  EXPECT_NEAR(g->f_MastHead.x, -4, 1e-6f);
  EXPECT_NEAR(g->f_MastHead.y, -0.15f + 11.8f, 1e-5f);
  // The forestay's deck point is the origin, so the mast head's own coordinates already give the
  // luff direction.
  const t_vect2 w = unit2(g->f_MastHead);
  auto surEtai = [&](float k) { return t_vect3{w.x * k, w.y * k, 0}; };
  EXPECT_NEAR(distance2d(g->f_amureBrute, plan(surEtai(0.3f))), 0, 1e-5f);
  EXPECT_NEAR(distance3d(tri.amure, surEtai(0.3f + 0.04f)), 0, 1e-5f);
  // The maximum luff of 12 is shortened by 1.2 %, to 11.856, and the 0.04 set-in is taken off at
  // both ends: the head lies at 0.3 + 11.856 - 0.04 = 12.116 and the tack at 0.34, leaving a luff
  // of 11.776.
  EXPECT_NEAR(distance3d(tri.drisse, surEtai(0.3f + (1 - 0.012f) * 12 - 0.04f)), 0, 1e-4f);
  EXPECT_NEAR(distance2d(g->f_DrisseBrute, plan(surEtai(12.3f))), 0, 1e-4f);
  // The aim 40 % of the way from the tack point to the head point.
  EXPECT_NEAR(distance2d(g->f_clewDirSurLuff, plan(surEtai(0.34f + 0.4f * ((1 - 0.012f) * 12 - 0.08f)))), 0, 1e-4f);
  // The water line a tenth beyond the mast foot and the deck point.
  const float xb = std::min(g->f_MastFoot.x, g->f_posRap.x);
  // The aft end is taken from whichever lies farther aft, mast foot or aft track point. As xb is
  // negative, -xb is the length: at xb = -7 the line would run from -7.7 to 0.7.
  EXPECT_NEAR(g->f_WaterLineBack.x, xb - 0.1f * -xb, 1e-5f);
  EXPECT_NEAR(g->f_WaterLineFront.x, 0.1f * -xb, 1e-5f);
  EXPECT_FLOAT_EQ(g->f_WaterLineBack.y, -0.15f);
  EXPECT_TRUE(dialogues.calls().empty());
}

TEST_F(Genoa4, SheetAimModes) {
  // Mode 0: a fraction of the maximum luff from the raw tack.
  auto g = genois4([](t_ptri_genois4& r) {
    r.f_angleTireMode = 0;
    r.f_AngleTire = 0.5f;
  });
  (void)g->get_Triangle();
  // Half of the maximum luff of 12, counted from the raw tack at 0.3, puts the aim at 6.3.
  EXPECT_NEAR(distance2d(g->f_clewDirSurLuff, g->f_origine), 0.3f + 6, 1e-4f);
  EXPECT_EQ(g->GetParamIndiceEntier(23), 0);
  g->SetParamIndiceEntier(23, 1);
  EXPECT_FALSE(g->initOk());
  (void)g->get_Triangle();
  // In mode 1 the same 0.5 is a share of the finished luff, counted from the tack point: 0.34 +
  // 0.5 * 11.776 = 6.228.
  EXPECT_NEAR(distance2d(g->f_clewDirSurLuff, g->f_origine), 0.34f + 0.5f * ((1 - 0.012f) * 12 - 0.08f), 1e-4f);
}

// Where the sheet meets the track: 0 at the front track point, the track's
// share of track and extension at the aft one. The LP is chosen so that
// the sheet from the aim runs through the track point.
TEST_F(Genoa4, SheetLeadPositionAtBothTrackEnds) {
  for (bool arriere : {false, true}) {
    SCOPED_TRACE(arriere);
    auto g = genois4([](t_ptri_genois4& r) { r.f_trackExt = 0.8f; });
    (void)g->get_Triangle();
    const t_vect2 bout = arriere ? g->f_posRap : g->f_posRav;
    const t_vect2 d = unit2(difference2d(g->f_posRav, g->f_posRap));
    // A point 0.4 above the track, on its upper side since the track runs aft. The 0.4 has to
    // match the default clew height, or the clew computed later would not be the one intersected
    // here.
    const t_vect2 haut = somme2d(g->f_posRav, t_vect2{d.y * 0.4f, -d.x * 0.4f});
    t_vect2 clew;
    ASSERT_TRUE(intersectionDroites2d(g->f_clewDirSurLuff, difference2d(g->f_clewDirSurLuff, bout), haut, d, clew));
    const t_vect2 w = unit2(g->f_MastHead);
    // Property 13 is the LP. The dot product with the luff's normal, pointing aft, is the clew's
    // distance from the luff line, so the element must find this same clew again.
    g->SetParamIndice(13, produitScalaire2d(clew, t_vect2{-w.y, w.x}));
    const float Lt = distance2d(g->f_posRav, g->f_posRap);
    EXPECT_NEAR(g->PosEcouteSurRail(), arriere ? Lt / (Lt + 0.8f) : 0.0f, 1e-4f);
  }
}

TEST_F(Genoa4, TrackExtensionAddsAStopAndTheExtension) {
  auto sans = genois4();
  EXPECT_EQ(sans->get_Noeuds().Count(), 22);
  EXPECT_EQ(polylignes(*sans).size(), 12u);
  EXPECT_FALSE(sans->positionnementGlobal());
  auto avec = genois4([](t_ptri_genois4& r) { r.f_trackExt = 0.5f; });
  const t_liste_vect3& n = avec->get_Noeuds();
  ASSERT_EQ(n.Count(), 25);
  const std::vector<std::vector<int>> p = polylignes(*avec);
  ASSERT_EQ(p.size(), 14u);
  // Nodes 22 and 23 are the stop's ends, each 5 % of the track length from the aft track point,
  // node 11. Node 24 ends the extension.
  EXPECT_EQ(p[12], (std::vector<int>{22, 23}));
  EXPECT_EQ(p[13], (std::vector<int>{11, 24}));
  const float Lt = distance2d(avec->f_posRav, avec->f_posRap);
  EXPECT_NEAR(distance3d(n[22], n[11]), 0.05f * Lt, 1e-5f);
  EXPECT_NEAR(distance3d(n[23], n[11]), 0.05f * Lt, 1e-5f);
  EXPECT_NEAR(distance3d(n[24], n[11]), 0.5f, 1e-5f);
  // Being 0.5 from the aft point and a full Lt + 0.5 from the front one is only possible straight
  // on from the track.
  EXPECT_NEAR(distance3d(n[24], n[10]), Lt + 0.5f, 1e-4f);
  EXPECT_EQ(plan(n[12]), avec->f_posClewSurRail);
  EXPECT_EQ(n[0], avec->get_Ecoute());
}

TEST_F(Genoa4, AngleUpdatesAndReferences) {
  auto g = genois4();
  // The update methods take degrees, while the record and the indexed properties hold radians.
  g->UpdateAngleBordure(5);
  EXPECT_FLOAT_EQ(g->record().f_incidence, 5 * kDeg);
  EXPECT_FLOAT_EQ(g->angleBo(), 5 * kDeg);
  EXPECT_FALSE(g->initOk());
  g->UpdateAngleTetiere(10);
  EXPECT_FLOAT_EQ(g->GetParamIndice(18), 10 * kDeg);
  EXPECT_EQ(g->GetParamIndice(21), 0);   // an integer property
  // Each getter answers 0 for a property of the other kind, here a float measure asked for as an
  // integer.
  EXPECT_EQ(g->GetParamIndiceEntier(1), 0);
  g->SetParamIndice(22, 0.25f);
  EXPECT_FLOAT_EQ(g->record().f_trackExt, 0.25f);
  g->SetParamIndiceEntier(21, 1);
  EXPECT_EQ(g->record().f_refMesureTrackIsDeck, 1);

  // Index 0 sets the support's name; the name given for index 1 turns up in neither list below.
  g->SetNomRefElementDependant(0, "MAST");
  g->SetNomRefElementDependant(1, "OTHER");
  std::vector<std::string> refs;
  std::vector<std::string> internes;
  g->GetRefElementDependants(refs, true);
  g->GetRefInterneElementDependants(internes, true);
  EXPECT_EQ(refs, (std::vector<std::string>{"MAST"}));
  EXPECT_EQ(internes, (std::vector<std::string>{""}));
  EXPECT_FALSE(g->PositionnerSurSupport());
}

// In a scene every change places the element again at once: turned about
// its luff by the foot angle, after its own position. Inside an update
// bracket the placement waits for the bracket to close.
TEST_F(Genoa4, ChangesPlaceTheElementAgainOutsideAnUpdateBracket) {
  t_elt3d_complexe scene;
  auto* g = relire<t_tri_genois4>(
      scene, {"[GEOGENOA4", "position=(1,2,0)", "description=(11.8,4,12,1.2,0.04,0,0.3,5,7,11.3,11.6,0.4,5.6,40,0,"
                                                  "0.02,0,0,0,,0.15,0,0,1,1,0)",
              "]"});
  ASSERT_NE(g, nullptr);
  // Reads the element's position anew at each call, so the same point can be compared before and
  // after a change.
  auto place = [&](const t_vect3& p) { return transformerPoint3d(g->position(), p); };
  const t_vect3 clew = g->get_Ecoute();
  EXPECT_NEAR(distance3d(place(clew), somme3d(clew, {1, 2, 0})), 0, 1e-5f);

  g->BeginUpdate();
  g->SetParamIndice(19, 10 * kDeg);
  EXPECT_NEAR(distance3d(place(clew), somme3d(clew, {1, 2, 0})), 0, 1e-5f);
  g->EndUpdate();
  EXPECT_FLOAT_EQ(g->angleBo(), 10 * kDeg);
  const t_vect3 tourne = place(g->get_Ecoute());
  // The clew is over 5 from the luff, so 10 degrees should lift it by nearly 1 out of the plane;
  // 0.1 is ample to tell a turn from rounding.
  EXPECT_GT(std::fabs(tourne.z), 0.1f);
  // The tack and head stay on the luff.
  EXPECT_NEAR(distance3d(place(g->get_Amure()), somme3d(g->get_Amure(), {1, 2, 0})), 0, 1e-5f);
  EXPECT_NEAR(distance3d(place(g->get_Drisse()), somme3d(g->get_Drisse(), {1, 2, 0})), 0, 1e-4f);

  g->SetParamIndice(19, 0);
  // Set outside a bracket, the angle takes effect without EndUpdate, and returning to 0 brings the
  // clew back to its first place, so turns do not add up.
  EXPECT_NEAR(distance3d(place(g->get_Ecoute()), somme3d(clew, {1, 2, 0})), 0, 1e-5f);
  EXPECT_TRUE(dialogues.calls().empty());
}

TEST_F(Genoa4, BlockRoundTripAndOlderLine) {
  auto g = genois4([](t_ptri_genois4& r) {
    r.nom = "NO2";
    r.f_RefSupport = "MAST";
    r.f_Quete = 1.5f * kDeg;
    r.f_incidence = 3 * kDeg;
    r.f_trackExt = 0.25f;
    r.f_refMesureTrackIsDeck = 1;
    r.f_angleTireMode = 0;
    r.f_LuffTapeOffset = 0.02f;
  });
  const std::vector<std::string> premier = lignes(*g);
  EXPECT_EQ(premier.front(), "[GEOGENOA4");
  const std::vector<std::string> items = itemsDescription(*g);
  ASSERT_EQ(items.size(), 26u);
  // The text holds percentages where the record holds fractions: 1.2 for 0.012, and 40 for the
  // sheet aim of 0.4.
  EXPECT_NEAR(std::stod(items[3]), 1.2, 1e-6);
  EXPECT_NEAR(std::stod(items[13]), 40, 1e-5);
  EXPECT_EQ(items[19], "MAST");
  t_elt3d_complexe scene;
  auto* lu = relire<t_tri_genois4>(scene, premier);
  ASSERT_NE(lu, nullptr);
  EXPECT_EQ(lignes(*lu), premier);
  EXPECT_NEAR(lu->angleBo(), 3 * kDeg, 1e-6f);
  // Both getters are asked for every index; the one of the wrong kind answers 0 on both sides, so
  // the loop need not know which property is an integer.
  for (int i = 1; i <= 24; ++i) {
    EXPECT_NEAR(lu->GetParamIndice(i), g->GetParamIndice(i), 1e-6f) << i;
    EXPECT_EQ(lu->GetParamIndiceEntier(i), g->GetParamIndiceEntier(i)) << i;
  }

  // A line without its last six items: those read 0, and the head
  // convention is converted at the first computation.
  std::vector<std::string> ancien = premier;
  for (std::string& l : ancien) {
    if (l.rfind("description=(", 0) == 0) {
      l = "description=(11.8,4,12,1.2,0.04,0,0.3,5,7,11.3,11.6,0.4,5.6,40,0,0.5,10,5,0,mast)";
    }
  }
  t_elt3d_complexe autre;
  auto* vieux = relire<t_tri_genois4>(autre, ancien);
  ASSERT_NE(vieux, nullptr);
  // A reference to the live record, so the checks after get_Triangle see what the computation
  // wrote into it.
  const t_ptri_genois4& r = vieux->record();
  // The line has the name in lower case; it is read as upper case.
  EXPECT_EQ(r.f_RefSupport, "MAST");
  EXPECT_EQ(r.f_SheerlineHeightDiff, 0);
  EXPECT_EQ(r.f_trackExt, 0);
  EXPECT_EQ(r.f_LuffTapeOffset, 0);
  EXPECT_EQ(r.f_refMesureTrackIsDeck, 0);
  EXPECT_EQ(r.f_angleTireMode, 0);
  EXPECT_EQ(r.f_ModeCalculCorne, 0);
  const t_triangle tri = vieux->get_Triangle();
  EXPECT_EQ(r.f_ModeCalculCorne, 1);
  const t_vect3 ancienne = DecalerPointCoin(tri.amure, tri.drisse, tri.ecoute, 0.5f, 10 * kDeg, 5 * kDeg, 0);
  EXPECT_NEAR(distance3d(tri.corne, ancienne), 0, 1e-5f);
  EXPECT_EQ(itemsDescription(*vieux).at(24), "1");
  EXPECT_TRUE(dialogues.calls().empty());
}

TEST_F(Genoa4, ImpossibleMeasurementsGiveTheMessageOnce) {
  const std::string message = "Genoa(4) geometry calculation error; invalid input.";
  const std::vector<std::pair<const char*, std::function<void(t_ptri_genois4&)>>> cas{
      {"front track point out of reach", [](t_ptri_genois4& r) { r.f_D1 = 30; }},
      {"aft track point too close", [](t_ptri_genois4& r) { r.f_R2 = 0.1f; }},
      {"no base from the raw tack", [](t_ptri_genois4& r) { r.f_LuffMax = 0; }},
      {"no base from the deck", [](t_ptri_genois4& r) {
         // From the deck point the base is tack set plus maximum luff, so both must be 0 for it to
         // vanish; the default tack set of 0.3 alone would still leave one.
         r.f_LuffMax = 0;
         r.f_TackSet = 0;
         r.f_refMesureTrackIsDeck = 1;
       }},
  };
  for (const auto& [nom, regler] : cas) {
    SCOPED_TRACE(nom);
    // Counts add up over the cases, so each case compares with the number before it.
    const int deja = messages(message);
    const std::size_t appels = dialogues.calls().size();
    auto g = genois4([&](t_ptri_genois4& r) {
      regler(r);
      // An older head convention that a successful computation would convert. The checks below
      // show that a failed one leaves the mode and the angle as they were.
      r.f_ModeCalculCorne = 0;
      r.f_angle_corne = 3 * kDeg;
    });
    EXPECT_TRUE(toutFini(*g));
    EXPECT_TRUE(std::isfinite(g->PosEcouteSurRail()));
    (void)g->get_Mailles();
    // The several requests above give one message between them: a failure is not computed again
    // until the element is invalidated.
    EXPECT_EQ(messages(message), deja + 1);
    EXPECT_EQ(dialogues.calls().size(), appels + 1);
    EXPECT_EQ(g->record().f_ModeCalculCorne, 0);
    EXPECT_FLOAT_EQ(g->record().f_angle_corne, 3 * kDeg);
    g->invalider();
    (void)g->get_Triangle();
    EXPECT_EQ(messages(message), deja + 2);
  }

  // An LP line parallel to the track leaves the clew at the origin, with
  // no message.
  auto g = genois4([](t_ptri_genois4& r) {
    // The raw head is 12.3 up the luff from the deck point. The front track point closes a right
    // angle there, 5 off the luff; the aft one is also 5 off but 2 farther up, as 29 = 25 + 4 and
    // 12.3 - 2 = 10.3. The track is thus parallel to the luff and the two lines that fix the clew
    // never meet.
    r.f_refMesureTrackIsDeck = 1;
    r.f_R1 = 5;
    r.f_D1 = std::sqrt(25 + 12.3f * 12.3f);
    r.f_R2 = std::sqrt(29.0f);
    r.f_D2 = std::sqrt(25 + 10.3f * 10.3f);
  });
  const std::size_t appels = dialogues.calls().size();
  EXPECT_EQ(g->get_Ecoute(), (t_vect3{0, 0, 0}));
  EXPECT_TRUE(toutFini(*g));
  EXPECT_EQ(dialogues.calls().size(), appels);
}

}  // namespace kv_ge4triangutest_ns
