#include "rig/triangulation/kv_Ge5Triangu.h"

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

namespace kv_ge5triangutest_ns {

const t_vect3 kY{0, 1, 0};

std::unique_ptr<t_tri_genois5> genois5(const std::function<void(t_ptri_genois5&)>& p_regler = {}) {
  return voileReglee<t_tri_genois5>(p_regler);
}

t_vect3 unit(t_vect3 v) {
  normerVect3(v);
  return v;
}

// The track normal: across the track in its vertical plane, upward.
t_vect3 normaleRail(const t_tri_genois5& g) {
  const t_vect3 rail = difference3d(g.f_FrontGenoaTrack, g.f_AftGenoaTrack);
  return unit(produitVectoriel3d(produitVectoriel3d(rail, kY), rail));
}

using Genoa5 = AvecDialogues;

// Every tape measure is found back between the points it was taken on.
TEST_F(Genoa5, MeasurementsAreFoundBackBetweenThePoints) {
  const std::vector<std::function<void(t_ptri_genois5&)>> cas{
      {},
      [](t_ptri_genois5& r) {
        r.c1_MaxHoist = 12;
        r.c2_MaxHoistToFrontGenoaTrack = 11.6f;
        r.c3_MaxHoistToAftGenoaTrack = 12.1f;
        r.c4_MaxHoistToChainplatesAtDeckLevel = 11.2f;
        r.c10_ForestayToChainplates = 4.5f;
        r.c11_ForestayToFrontGenoaTrack = 4.8f;
        r.c12_ForestayToAftGenoaTrack = 6.2f;
        r.c14_ChainplatesOffCenterLine = 1.1f;
        r.c15_FrontGenoaTrackOffCenterLine = 1.0f;
        r.c16_AftGenoaTrackOffCenterLine = 1.2f;
        r.c17_TackOffset = 0.5f;
        r.c18_ClewHeightAboveDeck = 0.35f;
        r.c19_SheerAtBow = 0.9f;
        r.c20_SheerAtMast = 0.75f;
        r.c22_LuffReduc = 0.03f;
        r.c23_TrackPos = 0.6f;
        r.c24_SheetDirVert = 0.5f;
        r.c25_SheetDirLat = -5 * kDeg;
      },
      [](t_ptri_genois5& r) {
        r.c19_SheerAtBow = 0.5f;
        r.c20_SheerAtMast = 0.8f;  // chainplates above the forestay base
        r.c22_LuffReduc = 0;
        r.c23_TrackPos = 0;
        r.c25_SheetDirLat = 0;
      },
  };
  for (std::size_t i = 0; i < cas.size(); ++i) {
    SCOPED_TRACE(i);
    auto g = genois5(cas[i]);
    const t_ptri_genois5& r = g->record();
    const t_triangle tri = g->get_Triangle();
    const t_vect3& BF = g->f_BottomForestay;
    const t_vect3& MH = g->f_MaxHoistPos;
    const t_vect3& CP = g->f_ChainPlates;
    const t_vect3& FGT = g->f_FrontGenoaTrack;
    const t_vect3& AGT = g->f_AftGenoaTrack;
    const t_vect3& L = g->f_TrackPos;
    const float tol = 1e-4f;
    EXPECT_NEAR(distance3d(BF, CP), r.c10_ForestayToChainplates, tol);
    EXPECT_NEAR(distance3d(BF, FGT), r.c11_ForestayToFrontGenoaTrack, tol);
    EXPECT_NEAR(distance3d(BF, AGT), r.c12_ForestayToAftGenoaTrack, tol);
    EXPECT_NEAR(distance3d(MH, FGT), r.c2_MaxHoistToFrontGenoaTrack, tol);
    EXPECT_NEAR(distance3d(MH, AGT), r.c3_MaxHoistToAftGenoaTrack, tol);
    EXPECT_NEAR(distance3d(MH, CP), r.c4_MaxHoistToChainplatesAtDeckLevel, tol);
    EXPECT_NEAR(distance3d(BF, MH), r.c1_MaxHoist + r.c17_TackOffset, tol);
    EXPECT_NEAR(distance3d(tri.amure, MH), r.c1_MaxHoist, tol);
    EXPECT_NEAR(distance3d(BF, tri.amure), r.c17_TackOffset, tol);
    // Heights and offsets as measured; the mast foot and backstay along x.
    EXPECT_FLOAT_EQ(BF.y, r.c19_SheerAtBow);
    EXPECT_FLOAT_EQ(CP.y, r.c20_SheerAtMast);
    EXPECT_FLOAT_EQ(CP.z, r.c14_ChainplatesOffCenterLine);
    EXPECT_FLOAT_EQ(FGT.z, r.c15_FrontGenoaTrackOffCenterLine);
    EXPECT_FLOAT_EQ(AGT.z, r.c16_AftGenoaTrackOffCenterLine);
    EXPECT_FLOAT_EQ(MH.z, 0);
    EXPECT_GT(MH.y, BF.y);
    EXPECT_LT(AGT.x, FGT.x);
    EXPECT_NEAR(g->f_MastFoot.x, -r.c9_ForedeckLength, tol);
    EXPECT_NEAR(g->f_BackStayBase.x, -r.c13_ForestayToBackstayAtDeckLevel, tol);
    EXPECT_FLOAT_EQ(g->f_BackStayBase.y, r.c21_SheerAtAftTrack);
    // The head lowered from the highest position by the luff reduction.
    EXPECT_NEAR(distance3d(tri.drisse, MH), r.c22_LuffReduc * r.c1_MaxHoist, tol);
    EXPECT_NEAR(distance3d(tri.drisse, tri.amure), (1 - r.c22_LuffReduc) * r.c1_MaxHoist, tol);
    // The sheet lead on the track, c23 from its front end.
    EXPECT_NEAR(distance3d(FGT, L), r.c23_TrackPos, tol);
    EXPECT_NEAR(distance3d(FGT, L) + distance3d(L, AGT), distance3d(FGT, AGT), tol);
    // Turned back about the vertical through the lead, the clew lies on the
    // sheet line toward the aim point, c18 above the track.
    const t_vect3 Q0 = rotationAutourAxe3d(L, kY, tri.ecoute, r.c25_SheetDirLat);
    EXPECT_NEAR(produitScalaire3d(normaleRail(*g), difference3d(L, Q0)), r.c18_ClewHeightAboveDeck, tol);
    const t_vect3 vise = somme3d(tri.amure, multScalaire3d(difference3d(tri.amure, tri.drisse), r.c24_SheetDirVert));
    EXPECT_NEAR(normeVect3(produitVectoriel3d(unit(difference3d(L, Q0)), unit(difference3d(L, vise)))), 0, tol);
    EXPECT_NEAR(Q0.y, tri.ecoute.y, tol);
    // Anchors: forestay base, highest head position, sheet lead.
    EXPECT_EQ(g->get_AncrageAmure(), BF);
    EXPECT_EQ(g->get_AncrageDrisse(), MH);
    EXPECT_EQ(g->get_AncrageEcoute(), L);
    EXPECT_EQ(g->get_AncrageCorne(), tri.corne);
    // Head angle and twist 0: the peak across the luff, in the sail's plane,
    // on the clew's side.
    const t_vect3 luff = unit(difference3d(tri.amure, tri.drisse));
    const t_vect3 versCorne = difference3d(tri.drisse, tri.corne);
    EXPECT_NEAR(normeVect3(versCorne), r.f_longueur_corne, 1e-5f);
    EXPECT_NEAR(produitScalaire3d(versCorne, luff), 0, 1e-5f);
    const t_vect3 normale = unit(produitVectoriel3d(luff, difference3d(tri.amure, tri.ecoute)));
    EXPECT_NEAR(produitScalaire3d(versCorne, normale), 0, 1e-5f);
    EXPECT_GT(produitScalaire3d(versCorne, difference3d(tri.drisse, tri.ecoute)), 0);
  }
  EXPECT_TRUE(dialogues.calls().empty());
}

TEST_F(Genoa5, DefaultPoints) {
  auto g = genois5();
  EXPECT_EQ(g->identificateur(), "NewGenoaGeometry");
  EXPECT_EQ(g->genre(), "GEOGENOA5");
  EXPECT_EQ(g->NomTypeTriangulation(), "Genoa geometry");
  EXPECT_FALSE(g->positionnementGlobal());
  const t_triangle tri = g->get_Triangle();
  EXPECT_EQ(g->f_BottomForestay, (t_vect3{0, 0.7f, 0}));
  EXPECT_EQ(g->f_origine, (t_vect3{0, 0, 0}));
  EXPECT_NEAR(g->f_ChainPlates.x, -std::sqrt(3.7 * 3.7 - 0.9 * 0.9 - 0.1 * 0.1), 1e-5);
  EXPECT_FLOAT_EQ(g->f_ChainPlates.y, 0.6f);
  EXPECT_FLOAT_EQ(g->f_ChainPlates.z, 0.9f);
  // Tack 0.3 from the forestay base toward the highest head position.
  const t_vect3 versMH = unit(difference3d(g->f_BottomForestay, g->f_MaxHoistPos));
  EXPECT_NEAR(distance3d(tri.amure, somme3d(g->f_BottomForestay, multScalaire3d(versMH, 0.3f))), 0, 1e-5f);
  // Head 1.5 % of the way from the highest position to the tack.
  const t_vect3 tete =
      somme3d(g->f_MaxHoistPos, multScalaire3d(difference3d(g->f_MaxHoistPos, tri.amure), 0.015f));
  EXPECT_NEAR(distance3d(tri.drisse, tete), 0, 1e-5f);
  EXPECT_EQ(g->f_DrisseAvantLuffTapeOffset, tri.drisse);
  EXPECT_EQ(g->f_AmureAvantLuffTapeOffset, tri.amure);
  // The clew turned by -15 degrees about the vertical through the lead.
  const t_vect3 Q0 = rotationAutourAxe3d(g->f_TrackPos, kY, tri.ecoute, 15 * kDeg);
  auto aplat = [&](const t_vect3& p) {
    t_vect3 v = difference3d(g->f_TrackPos, p);
    v.y = 0;
    return v;
  };
  const float tourne = angleVecteurs3dSigne(aplat(Q0), aplat(tri.ecoute), kY);
  EXPECT_NEAR(tourne, -15 * kDeg, 1e-4f);
  EXPECT_TRUE(dialogues.calls().empty());
}

TEST_F(Genoa5, LuffReductionAndLuffTapeOffset) {
  // No reduction: the head is the highest head position.
  auto g = genois5([](t_ptri_genois5& r) { r.c22_LuffReduc = 0; });
  EXPECT_EQ(g->get_Drisse(), g->f_MaxHoistPos);
  EXPECT_EQ(g->f_DrisseAvantLuffTapeOffset, g->f_MaxHoistPos);

  // An offset d moves tack and head d across the luff toward the clew, in
  // the sail's plane; the points before the move are kept.
  auto sans = genois5();
  auto avec = genois5([](t_ptri_genois5& r) { r.f_LuffTapeOffset = 0.05f; });
  const t_triangle a = sans->get_Triangle();
  const t_triangle b = avec->get_Triangle();
  EXPECT_EQ(avec->f_AmureAvantLuffTapeOffset, a.amure);
  EXPECT_EQ(avec->f_DrisseAvantLuffTapeOffset, a.drisse);
  EXPECT_EQ(b.ecoute, a.ecoute);
  const t_vect3 luff = unit(difference3d(a.amure, a.drisse));
  for (auto [avant, apres] : {std::pair{a.amure, b.amure}, std::pair{a.drisse, b.drisse}}) {
    const t_vect3 m = difference3d(avant, apres);
    EXPECT_NEAR(normeVect3(m), 0.05f, 1e-5f);
    EXPECT_NEAR(produitScalaire3d(m, luff), 0, 1e-5f);
    EXPECT_GT(produitScalaire3d(m, difference3d(avant, a.ecoute)), 0);
    EXPECT_NEAR(produitScalaire3d(m, produitVectoriel3d(luff, difference3d(a.amure, a.ecoute))), 0, 1e-4f);
  }
}

TEST_F(Genoa5, HeadTwistTurnsTheHeadAboutTheLuff) {
  // With a luff tape offset the head lies off the luff, and the twist turns
  // it about the luff through the tack before the offset.
  auto droit = genois5([](t_ptri_genois5& r) { r.f_LuffTapeOffset = 0.05f; });
  auto g = genois5([](t_ptri_genois5& r) {
    r.f_LuffTapeOffset = 0.05f;
    r.f_twist_corne = 20 * kDeg;
  });
  const t_vect3 H = g->get_Drisse();
  const t_vect3 T = g->f_AmureAvantLuffTapeOffset;
  const t_vect3 u = unit(difference3d(T, g->f_DrisseAvantLuffTapeOffset));
  EXPECT_NEAR(distance3d(H, rotationAutourAxe3d(T, u, droit->get_Drisse(), 20 * kDeg)), 0, 1e-5f);
  EXPECT_GT(distance3d(H, droit->get_Drisse()), 0.01f);
  EXPECT_EQ(g->get_Amure(), droit->get_Amure());
}

// A record of the older head convention: converted once at its first
// computation (the peak where the older convention put it), written back
// with the current one.
TEST_F(Genoa5, OlderRecordIsConvertedOnceAndWrittenBackWithOne) {
  std::vector<std::string> l = lignes(*genois5());
  ASSERT_EQ(l.front(), "[GEOGENOA5");
  for (std::string& ligne : l) {
    if (ligne.rfind("description=(", 0) != 0) continue;
    // Ends after the head twist; a head length, angle and twist of its own.
    ligne = "description=(9.2,9,9.2,8.95,2,4,6,0,3,3.7,4,5,10,0.9,0.93,0.93,0.3,0.1,0.7,0.6,0.6,1.5,0.1,40,15,0.5,10,5)";
  }
  t_elt3d_complexe scene;
  auto* g = relire<t_tri_genois5>(scene, l);
  ASSERT_NE(g, nullptr);
  t_ptri_genois5& r = g->record();
  EXPECT_EQ(r.f_ModeCalculCorne, 0);
  EXPECT_EQ(r.f_LuffTapeOffset, 0);
  const t_triangle tri = g->get_Triangle();
  EXPECT_EQ(r.f_ModeCalculCorne, 1);
  const t_vect3 ancien = DecalerPointCoin(tri.amure, tri.drisse, tri.ecoute, 0.5f, 10 * kDeg, 5 * kDeg, 2);
  EXPECT_NEAR(distance3d(tri.corne, ancien), 0, 1e-5f);
  EXPECT_EQ(itemsDescription(*g).at(28), "1");
  // Computing again keeps the peak and the converted measures.
  const float angle = r.f_angle_corne;
  g->invalider();
  EXPECT_NEAR(distance3d(g->get_Corne(), tri.corne), 0, 1e-5f);
  EXPECT_FLOAT_EQ(r.f_angle_corne, angle);
  EXPECT_TRUE(dialogues.calls().empty());
}

TEST_F(Genoa5, DescriptionItemsAndRoundTrip) {
  auto g = genois5();
  const std::vector<std::string> items = itemsDescription(*g);
  ASSERT_EQ(items.size(), 30u);
  EXPECT_EQ(items[21], "1.5");
  EXPECT_NEAR(std::stod(items[24]), 15, 1e-4);
  EXPECT_EQ(items[28], "1");

  // Every field written and read back.
  auto autre = genois5([](t_ptri_genois5& r) {
    r.nom = "JIB";
    r.c5_Spreader1ToChainplatesAtDeckLevel = 2.5f;
    r.c8_Spreader4ToChainplatesAtDeckLevel = 7.25f;
    r.c23_TrackPos = 0.375f;
    r.f_angle_corne = 12 * kDeg;
    r.f_twist_corne = -4 * kDeg;
    r.f_LuffTapeOffset = 0.025f;
    r.Symetrique = true;
  });
  const std::vector<std::string> premier = lignes(*autre);
  t_elt3d_complexe scene;
  auto* lu = relire<t_tri_genois5>(scene, premier);
  ASSERT_NE(lu, nullptr);
  EXPECT_EQ(lignes(*lu), premier);
  EXPECT_EQ(lu->identificateur(), "JIB");
  for (int i = 1; i <= t_tri_genois5::kNbProprietes; ++i) {
    EXPECT_NEAR(lu->GetParamIndice(i), autre->GetParamIndice(i), 1e-6f) << i;
  }
  EXPECT_EQ(lu->record().f_ModeCalculCorne, 1);
  EXPECT_EQ(lignes(*lu->get_copy()), premier);
}

TEST_F(Genoa5, IndexedPropertiesStoreThenInvalidate) {
  auto g = genois5();
  const struct {
    int indice;
    float t_ptri_genois5::*champ;
  } cas[] = {{1, &t_ptri_genois5::c1_MaxHoist},       {18, &t_ptri_genois5::c18_ClewHeightAboveDeck},
             {25, &t_ptri_genois5::c25_SheetDirLat},   {26, &t_ptri_genois5::f_longueur_corne},
             {27, &t_ptri_genois5::f_angle_corne},     {28, &t_ptri_genois5::f_twist_corne},
             {29, &t_ptri_genois5::f_LuffTapeOffset}};
  for (const auto& c : cas) {
    (void)g->get_Triangle();
    g->SetParamIndice(c.indice, 0.125f);
    EXPECT_FLOAT_EQ(g->record().*c.champ, 0.125f) << c.indice;
    EXPECT_FLOAT_EQ(g->GetParamIndice(c.indice), 0.125f);
    EXPECT_FALSE(g->initOk()) << c.indice;
  }
  const std::vector<std::string> avant = lignes(*g);
  for (int hors : {0, 30}) {
    (void)g->get_Triangle();
    g->SetParamIndice(hors, 3);
    EXPECT_EQ(g->GetParamIndice(hors), 0);
    EXPECT_FALSE(g->initOk());
    EXPECT_EQ(lignes(*g), avant);
  }
  float l = 0, a = 0, t = 0;
  g->GetInfosTetieres(l, a, t);
  EXPECT_EQ(l, 0.125f);
  EXPECT_EQ(a, 0.125f);
  EXPECT_EQ(t, 0.125f);
  // Access by name answers nothing.
  EXPECT_EQ(g->valeurParam("c1_MaxHoist"), 0);
}

TEST_F(Genoa5, HeadAndFootAngleUpdates) {
  auto g = genois5();
  const t_triangle avant = g->get_Triangle();
  g->UpdateAngleTetiere(10);
  EXPECT_FLOAT_EQ(g->record().f_twist_corne, 10 * kDeg);
  EXPECT_FLOAT_EQ(g->record().c18_ClewHeightAboveDeck, 0.1f);
  EXPECT_FALSE(g->initOk());

  auto h = genois5();
  const std::vector<std::string> l = lignes(*h);
  (void)h->get_Triangle();
  h->UpdateAngleBordure(5);
  EXPECT_FLOAT_EQ(h->angleBo(), 5 * kDeg);
  EXPECT_TRUE(h->initOk());
  EXPECT_EQ(h->get_Triangle(), avant);
  EXPECT_EQ(lignes(*h), l);
  // It names no element and never stands on a support.
  std::vector<std::string> refs;
  h->GetRefElementDependants(refs, true);
  EXPECT_TRUE(refs.empty());
  EXPECT_FALSE(h->PositionnerSurSupport());
}

TEST_F(Genoa5, SketchNodesAndSheerLineOrder) {
  auto g = genois5();
  const t_liste_vect3& n = g->get_Noeuds();
  ASSERT_EQ(n.Count(), 22);
  const t_triangle tri = g->get_Triangle();
  EXPECT_EQ(n[0], tri.ecoute);
  EXPECT_EQ(n[1], tri.corne);
  EXPECT_EQ(n[2], tri.drisse);
  EXPECT_EQ(n[3], tri.amure);
  EXPECT_EQ(n[6], g->f_MaxHoistPos);
  EXPECT_EQ(n[10], g->f_TrackPos);
  EXPECT_NEAR(distance3d(n[11], somme3d(tri.ecoute, multScalaire3d(difference3d(tri.ecoute, tri.drisse), 1.0f / 14))),
              0, 1e-5f);
  EXPECT_NEAR(distance3d(n[14], somme3d(tri.amure, multScalaire3d(difference3d(tri.ecoute, tri.amure), -0.1f))), 0,
              1e-5f);
  EXPECT_EQ(n[15], (t_vect3{g->f_BackStayBase.x, 0, 0}));
  EXPECT_EQ(n[18], (t_vect3{g->f_ChainPlates.x, g->f_ChainPlates.y, 0}));
  EXPECT_FALSE(g->positionnementGlobal());
  std::vector<std::vector<int>> p = polylignes(*g);
  ASSERT_EQ(p.size(), 13u);
  EXPECT_EQ(p[2], (std::vector<int>{7, 6}));
  // The aft track end lies aft of the chainplates.
  EXPECT_EQ(p.back(), (std::vector<int>{7, 18, 19, 16}));

  // A short track in front of the chainplates.
  auto court = genois5([](t_ptri_genois5& r) {
    r.c11_ForestayToFrontGenoaTrack = 2.5f;
    r.c12_ForestayToAftGenoaTrack = 3;
    r.c2_MaxHoistToFrontGenoaTrack = 9.4f;
    r.c3_MaxHoistToAftGenoaTrack = 9.6f;
  });
  EXPECT_GT(court->get_Noeuds()[9].x, court->f_ChainPlates.x);
  EXPECT_EQ(polylignes(*court).back(), (std::vector<int>{7, 19, 18, 16}));
  EXPECT_TRUE(toutFini(*court));
  EXPECT_TRUE(dialogues.calls().empty());
}

// Measurements that close no triangle, or a sheet aimed along the track's
// plane: the message once, finite corners, nothing that is not a number in
// the sketch, the record's head measures untouched.
TEST_F(Genoa5, ImpossibleMeasurementsGiveTheMessageOnce) {
  const std::string message = "Genoa(5) geometry calculation error; invalid input.";
  // The sheet aim that makes the sheet square to the track normal.
  auto reference = genois5([](t_ptri_genois5& r) { r.c25_SheetDirLat = 0; });
  (void)reference->get_Triangle();
  const t_vect3 R = normaleRail(*reference);
  const t_vect3 T = reference->f_AmureAvantLuffTapeOffset;
  const t_vect3 H = reference->f_DrisseAvantLuffTapeOffset;
  const float viseRasante = produitScalaire3d(R, difference3d(T, reference->f_TrackPos)) /
                            produitScalaire3d(R, difference3d(T, H));

  const std::vector<std::pair<const char*, std::function<void(t_ptri_genois5&)>>> cas{
      {"head too far from the chainplates", [](t_ptri_genois5& r) { r.c4_MaxHoistToChainplatesAtDeckLevel = 1; }},
      {"chainplates off more than their distance", [](t_ptri_genois5& r) { r.c14_ChainplatesOffCenterLine = 4; }},
      {"aft track end out of reach", [](t_ptri_genois5& r) { r.c3_MaxHoistToAftGenoaTrack = 20; }},
      {"front track end off more than its distance",
       [](t_ptri_genois5& r) { r.c15_FrontGenoaTrackOffCenterLine = 5; }},
      {"sheet along the track", [=](t_ptri_genois5& r) {
         r.c25_SheetDirLat = 0;
         r.c24_SheetDirVert = viseRasante;
       }},
      {"all zero", [](t_ptri_genois5& r) {
         r.c1_MaxHoist = r.c4_MaxHoistToChainplatesAtDeckLevel = r.c10_ForestayToChainplates = 0;
       }},
  };
  for (const auto& [nom, regler] : cas) {
    SCOPED_TRACE(nom);
    const int deja = messages(message);
    const std::size_t appels = dialogues.calls().size();
    auto g = genois5([&](t_ptri_genois5& r) {
      regler(r);
      r.f_angle_corne = 3 * kDeg;
      r.f_ModeCalculCorne = 0;
    });
    EXPECT_TRUE(toutFini(*g));
    (void)g->get_Drisse();
    (void)g->get_Mailles();
    EXPECT_EQ(messages(message), deja + 1);
    EXPECT_EQ(dialogues.calls().size(), appels + 1);
    EXPECT_EQ(g->record().f_ModeCalculCorne, 0);
    EXPECT_FLOAT_EQ(g->record().f_angle_corne, 3 * kDeg);
    for (const t_vect3& p : {g->f_MaxHoistPos, g->f_ChainPlates, g->f_FrontGenoaTrack, g->f_AftGenoaTrack,
                             g->f_TrackPos, g->f_AmureAvantLuffTapeOffset, g->f_DrisseAvantLuffTapeOffset}) {
      EXPECT_TRUE(fini(p));
    }
    // Again after the next invalidation.
    g->invalider();
    (void)g->get_Triangle();
    EXPECT_EQ(messages(message), deja + 2);
  }
}

}  // namespace kv_ge5triangutest_ns
