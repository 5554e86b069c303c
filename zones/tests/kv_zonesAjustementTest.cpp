// Seam ends snapped to corners, 3DL groups, emptying a zone and the hem
// setters, on the plane sail's panels plan: 3 along x by 2 along y, tack at
// the origin.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "VoileZonesEssai.h"
#include "ZoneEssai.h"
#include "geometry/curves/kv_Courbe.h"
#include "geometry/vectors/VectorMath.h"
#include "zones/tree/kv_zones.h"

namespace Unit_kv_zonesAjustementTest {

using essai_coutures::t_moule;
using essai_voile_zones::VoileZones;

// Builds a plane sail's panels zone, adds seams, guides or whole cuts to it, runs one adjusting,
// laying or emptying call, then reads the seams back as 3D points or curve control points. Sail
// positions are projected into a zone's own plane first, because seams are built from a plane
// point and a direction. Snapping is switched on either by the call's first argument or by the
// zone's f_adjustSeamStart setting, and the tests exercise both. The hem setter test stands apart:
// it uses a flat rectangle and checks the validity flags instead of geometry.
class Ajustement : public ::testing::Test {
 protected:
  // z refers to a zone held by voile, so voile must stay declared before z: members are
  // initialised in declaration order, whatever this list says.
  Ajustement() : voile(t_moule::plan), z(voile.racine(kPlanPanneaux)) {}
  t_vect2 plan(const t_vect3& p) { return z.Getcontour().Projeter_Point3d_Sur_PlanRef(p); }
  // A seam from the outline crossing near a to the one near b.
  t_couture& ajouter(const t_vect3& a, const t_vect3& b, bool p_script) {
    // The direction runs from a to b in plane coordinates; only the outline crossings set the
    // seam's ends, so a and b need not lie exactly on the outline.
    auto c = essai_voile_zones::coutureLe(z, plan(a), difference2d(plan(a), plan(b)), 0.0f);
    c->SetCreeFromScript(p_script);
    // Taken before the move, since c is null afterwards; the reference relies on the zone keeping
    // this same seam object.
    t_couture& r = *c;
    z.ajouter_couture(std::move(c));
    return r;
  }
  static t_vect3 debut(t_couture& c) { return c.Getpolygone3d()[0]; }
  VoileZones voile;
  t_arbre_zones& z;
};

TEST_F(Ajustement, NoFlagNoChange) {
  t_couture& c = ajouter({0.05f, 0.0f, 0.0f}, {1.0f, 2.0f, 0.0f}, true);
  const t_vect3 avant = debut(c);
  // Set by hand, so that a rebuild or invalidation during the call would show as false below.
  z.validites().f_ListeInfosLatte_ok = true;
  z.AdjustSeamLimits(false, 0.1f, nullptr);
  EXPECT_EQ(debut(c), avant);
  // Nothing rebuilt nor invalidated.
  EXPECT_TRUE(z.validites().f_ListeInfosLatte_ok);
}

TEST_F(Ajustement, AnEndSnapsToTheCornerWithinItsBox) {
  struct Cas {
    float seuil;
    bool accroche;
  };
  // The seam starts 0.05 from the tack: a box of 0.1 reaches the corner, one of 0.04 falls short.
  for (const Cas cas : {Cas{0.1f, true}, Cas{0.04f, false}}) {
    // A new sail for each case, as a snap moves the seam for good.
    VoileZones v(t_moule::plan);
    t_arbre_zones& zone = v.racine(kPlanPanneaux);
    t_contour_zone& contour = zone.Getcontour();
    const t_vect2 a = contour.Projeter_Point3d_Sur_PlanRef({0.05f, 0.0f, 0.0f});
    const t_vect2 b = contour.Projeter_Point3d_Sur_PlanRef({1.0f, 2.0f, 0.0f});
    zone.ajouter_couture(essai_voile_zones::coutureLe(zone, a, difference2d(a, b), 0.0f));
    zone.reglages().f_adjustSeamStart = true;
    zone.reglages().f_SeamAdjustementThreshold = cas.seuil;
    // The threshold passed, 0.0001, is far below the 0.05 gap, so a snap here can only come from
    // the zone's own f_SeamAdjustementThreshold.
    zone.AdjustSeamLimitsRecurse(false, 0.0001f, nullptr);
    const t_vect3 p = zone.GetCouture(0).Getpolygone3d()[0];
    const t_vect3 attendu = cas.accroche ? t_vect3{0.0f, 0.0f, 0.0f} : t_vect3{0.05f, 0.0f, 0.0f};
    // The tolerance of 1e-3 is well under 0.05, so a snapped end and an unmoved one cannot be
    // confused.
    EXPECT_LT(distance3d(p, attendu), 1e-3f) << "box " << cas.seuil;
    // The end left alone: the other end stays where it was.
    EXPECT_LT(distance3d(zone.GetCouture(0).Getpolygone3d()[zone.GetCouture(0).Getpolygone3d().Count() - 1],
                         {1.0f, 2.0f, 0.0f}),
              1e-3f);
  }
}

TEST_F(Ajustement, ASecondScriptSeamOnTheSameCornerGoes) {
  // Same geometry twice; only the script mark differs, so it alone decides whether the second seam
  // goes.
  for (const bool script : {true, false}) {
    VoileZones v(t_moule::plan);
    t_arbre_zones& zone = v.racine(kPlanPanneaux);
    t_contour_zone& contour = zone.Getcontour();
    const auto poser = [&](const t_vect3& a, const t_vect3& b) {
      const t_vect2 pa = contour.Projeter_Point3d_Sur_PlanRef(a);
      const t_vect2 pb = contour.Projeter_Point3d_Sur_PlanRef(b);
      auto c = essai_voile_zones::coutureLe(zone, pa, difference2d(pa, pb), 0.0f);
      c->SetCreeFromScript(script);
      zone.ajouter_couture(std::move(c));
    };
    poser({0.05f, 0.0f, 0.0f}, {1.0f, 2.0f, 0.0f});  // from the foot, near the tack
    poser({0.0f, 0.05f, 0.0f}, {3.0f, 1.0f, 0.0f});  // from the luff, near the tack
    ASSERT_EQ(zone.NbPanneaux(), 3);
    // Distinct values per position (10, 11, 12 and G0, G1, G2) show afterwards which entries
    // survived.
    for (int i = 0; i < 3; ++i) {
      zone.panneaux().f_liste_infosPanneaux.GetInfo(i).f_QtyPanel = 10 + i;
      zone.panneaux().f_liste_infosPanneaux.GetInfo(i).f_GroupeTissu = "G" + std::to_string(i);
    }
    // True as first argument adjusts although f_adjustSeamStart was not set here; 0.1 covers both
    // 0.05 offsets, so both starts want the tack.
    zone.AdjustSeamLimits(true, 0.1f, nullptr);
    const t_listeInfoPanneau& infos = zone.panneaux().f_liste_infosPanneaux;
    if (script) {
      ASSERT_EQ(zone.NbCoutures(), 1);
      ASSERT_EQ(infos.Count(), 2);
      // The panels left keep the settings of their positions.
      EXPECT_EQ(infos.GetInfo(0).f_QtyPanel, 10);
      // With three panels down to two, it is the last entry (12, G2) that disappears; the first
      // two are not shifted.
      EXPECT_EQ(infos.GetInfo(1).f_QtyPanel, 11);
      EXPECT_EQ(infos.GetInfo(1).f_GroupeTissu, "G1");
    } else {
      // Only seams a script made are dropped.
      EXPECT_EQ(zone.NbCoutures(), 2);
    }
    EXPECT_LT(distance3d(zone.GetCouture(0).Getpolygone3d()[0], {0.0f, 0.0f, 0.0f}), 1e-3f);
  }
}

// A polar-spline guide across the sail from the luff at y0 to the leech at
// y1, bulged to b at its middle.
std::unique_ptr<t_couture> guide(t_arbre_zones& z, float y0, float y1, float b) {
  t_contour_zone& c = z.Getcontour();
  const t_vect2 a = c.Projeter_Point3d_Sur_PlanRef({0.0f, y0, 0.0f});
  const t_vect2 e = c.Projeter_Point3d_Sur_PlanRef({3.0f, y1, 0.0f});
  t_res_idpoly res;
  // The straight line through both points is cut by the outline, and the crossings in res become
  // the guide's ends.
  intersectionDroitePolygone(c.Getpolygone_projete(), a, difference2d(a, e), res);
  EXPECT_TRUE(res.inter_Ok);
  auto g = std::make_unique<t_couture>(&z, res, 0.0f, static_cast<int>(t_type_courbe::spolaire), t_dispoContraintes{},
                                       false, false, false, 0);
  // Halfway along the straight line, raised by b: for y0 = 0.4, y1 = 0.6 and b = 0.1 it lies at
  // (1.5, 0.6).
  const t_vect2 m = c.Projeter_Point3d_Sur_PlanRef({1.5f, 0.5f * (y0 + y1) + b, 0.0f});
  // Order matters: the middle point is moved, the curve is divided at its active parameter, and
  // only then is point 10 placed on m. The tests read ids 0 and 2 as the ends and 10 as the
  // middle.
  g->courbe().Depl_PointControle(1, m);
  g->courbe().diviser(g->courbe().temps_actif());
  g->courbe().Depl_PointControle(10, m);
  return g;
}

t_vect2 controle(const t_couture& c, int id) {
  t_vect2 p;
  c.courbe().Posi_PointControle(id, p);
  return p;
}

TEST_F(Ajustement, A3DLGroupLaysNPlusOneSeamsBetweenItsGuides) {
  ajouter({0.0f, 1.0f, 0.0f}, {3.0f, 1.0f, 0.0f}, false);  // freed by the group
  auto g1 = guide(z, 0.4f, 0.6f, 0.1f);
  auto g2 = guide(z, 1.4f, 1.8f, -0.1f);
  // Read now, because both guides are moved into the group below and g1 and g2 are then null.
  const t_vect2 S1 = controle(*g1, 0), E1 = controle(*g1, 2), P1 = controle(*g1, 10);
  const t_vect2 S2 = controle(*g2, 0), E2 = controle(*g2, 2), P2 = controle(*g2, 10);
  z.ajouter_couture3DL(std::make_unique<t_couture3DL>(std::move(g1), std::move(g2), 10));
  z.OLD_reconstruire_3DL();
  // Ten steps between the guides give eleven seams, both guide positions included; a twelfth would
  // mean the earlier seam had survived.
  ASSERT_EQ(z.NbCoutures(), 11);
  for (int i = 0; i <= 10; ++i) {
    const float f = i / 10.0f;
    const t_couture& c = z.GetCouture(i);
    // Linear blend from the first guide (f = 0) to the second (f = 1). At i = 5 the start height
    // is 0.9, midway between 0.4 and 1.4, the end height 1.2, and the middle point 1.05, midway
    // between 0.6 and 1.5.
    const auto entre = [f](const t_vect2& a, const t_vect2& b) {
      return somme2d(a, multScalaire2d(difference2d(a, b), f));
    };
    EXPECT_LT(distance2d(controle(c, 0), entre(S1, S2)), 1e-4f) << i;
    EXPECT_LT(distance2d(controle(c, 2), entre(E1, E2)), 1e-4f) << i;
    EXPECT_LT(distance2d(controle(c, 10), entre(P1, P2)), 1e-3f) << i;
    EXPECT_FALSE(c.CreeFromScript());
  }
  // The rebuild lays them again from the guides.
  z.reconstruireZone(t_type_invalidation::INVALIDE_ALL, false, t_mode_reconstruction::MR_ALL, nullptr);
  // Still eleven, not twenty-two: the rebuild replaces the seams laid before instead of adding to
  // them.
  EXPECT_EQ(z.NbCoutures(), 11);
  // A group of no seams between lays nothing (its step would divide by 0).
  z.coutures3DL().GetCouture3DL(0).SetNbCouturesEntre(0);
  z.OLD_reconstruire_3DL();
  // The eleven seams of the previous laying are freed even though nothing takes their place.
  EXPECT_EQ(z.NbCoutures(), 0);
}

TEST_F(Ajustement, TheZoneSeamSnapsToABranchSeamEnd) {
  z.Couper_Zone(essai_voile_zones::coutureLe(z, plan({0.0f, 1.0f, 0.0f}), difference2d(plan({0.0f, 1.0f, 0.0f}),
                                                                                       plan({3.0f, 1.0f, 0.0f})),
                                             0.0f),
                0.0f);
  // A seam of the upper branch from the luff just above the zone seam.
  t_arbre_zones* haut = z.branche_a();
  if (haut->Getcontour().Projeter_Point3d_Sur_PlanRef({0.0f, 1.5f, 0.0f}).y <
      haut->Getcontour().Projeter_Point3d_Sur_PlanRef({0.0f, 1.0f, 0.0f}).y) {
    haut = z.branche_b();
  }
  t_contour_zone& c = haut->Getcontour();
  // Projected with the branch's own outline, as plane coordinates belong to one zone and those of
  // z would not fit here.
  const t_vect2 a = c.Projeter_Point3d_Sur_PlanRef({0.0f, 1.05f, 0.0f});
  const t_vect2 b = c.Projeter_Point3d_Sur_PlanRef({1.0f, 2.0f, 0.0f});
  haut->ajouter_couture(essai_voile_zones::coutureLe(*haut, a, difference2d(a, b), 0.0f));
  // Checks the target before adjusting: the branch seam starts 0.05 above the zone seam's start at
  // height 1.
  ASSERT_LT(distance3d(haut->GetCouture(0).Getpolygone3d()[0], {0.0f, 1.05f, 0.0f}), 1e-3f);
  z.reglages().f_adjustSeamStart = true;
  // The threshold passed is 0, so the argument cannot account for the 0.05 reach.
  z.AdjustSeamLimits(false, 0.0f, nullptr);
  // The zone seam is fetched again after the call, not kept from before it; its start must have
  // moved up from 1.0 to 1.05.
  EXPECT_LT(distance3d(z.couture_fille()->Getpolygone3d()[0], {0.0f, 1.05f, 0.0f}), 1e-3f);
  EXPECT_TRUE(z.estDivisee());
}

TEST_F(Ajustement, ViderToutLeavesAnEmptyLeaf) {
  // One of each kind of content is put in first, so that every zero checked below results from the
  // emptying.
  z.Couper_Zone(essai_voile_zones::coutureLe(z, plan({0.0f, 1.0f, 0.0f}), {1.0f, 0.0f}, 0.0f), 0.0f);
  ajouter({0.0f, 0.5f, 0.0f}, {3.0f, 0.5f, 0.0f}, false);
  z.ajouter_couture3DL(std::make_unique<t_couture3DL>(guide(z, 0.4f, 0.6f, 0.0f), guide(z, 1.4f, 1.6f, 0.0f), 3));
  z.ajouter_courbeStringSail(essai_voile_zones::coutureLe(z, plan({0.0f, 1.5f, 0.0f}), {1.0f, 0.0f}, 0.0f));
  z.CreateNewLayer();
  z.scriptDecoupe().Ajouter(std::make_unique<T_BlocScriptDecoupe>());
  // A non-zero value, so that the return to 0 can be seen.
  z.SetTypeDelimitationPanneauPourPose(1);
  z.viderTout(true);
  EXPECT_FALSE(z.estDivisee());
  EXPECT_EQ(z.branche_a(), nullptr);
  EXPECT_EQ(z.NbCoutures(), 0);
  EXPECT_EQ(z.NbCoutures3DL(), 0);
  EXPECT_EQ(z.NbCourbeStringSail(), 0);
  EXPECT_EQ(z.Layers().Count(), 0);
  EXPECT_EQ(z.scriptDecoupe().Count(), 0);
  EXPECT_EQ(z.TypeDelimitationPanneauPourPose(), 0);
  // A zone without seams still counts as one panel, itself.
  EXPECT_EQ(z.NbPanneaux(), 1);
}

TEST(Ourlets, EverySetterStoresAndInvalidatesTheSeams) {
  essai_zones::PlanEssai plan(kPlanPanneaux);
  auto z = essai_zones::rectangle(&plan);
  // The plan holds a plain pointer to the root while z owns it; z is declared after the plan and
  // so is destroyed first.
  plan.racine = z.get();
  z->ajouter_couture(essai_zones::horizontale(*z, 0.0f));
  struct Cas {
    const char* nom;
    // Plain function pointers suffice because the lambdas below capture nothing.
    void (*poser)(t_arbre_zones&);
    bool (*lu)(const t_reglagesZone&);
  };
  const Cas cas[] = {
      {"leech", [](t_arbre_zones& a) { a.SetLeechHemming(0.02f); },
       [](const t_reglagesZone& r) { return r.f_LeechHemming == 0.02f; }},
      {"head", [](t_arbre_zones& a) { a.SetHeadHemming(0.03f); },
       [](const t_reglagesZone& r) { return r.f_HeadHemming == 0.03f; }},
      {"luff", [](t_arbre_zones& a) { a.SetLuffHemming(0.04f); },
       [](const t_reglagesZone& r) { return r.f_LuffHemming == 0.04f; }},
      {"foot", [](t_arbre_zones& a) { a.SetFootHemming(0.05f); },
       [](const t_reglagesZone& r) { return r.f_FootHemming == 0.05f; }},
      {"mark foot", [](t_arbre_zones& a) { a.SetMarkFootHemming(false); },
       [](const t_reglagesZone& r) { return !r.f_MarkFootHemming; }},
      {"mark luff", [](t_arbre_zones& a) { a.SetMarkLuffHemming(false); },
       [](const t_reglagesZone& r) { return !r.f_MarkLuffHemming; }},
      {"mark head", [](t_arbre_zones& a) { a.SetMarkHeadHemming(false); },
       [](const t_reglagesZone& r) { return !r.f_MarkHeadHemming; }},
      {"mark leech", [](t_arbre_zones& a) { a.SetMarkLeechHemming(false); },
       [](const t_reglagesZone& r) { return !r.f_MarkLeechHemming; }},
      {"minimum edge", [](t_arbre_zones& a) { a.SetHemmingsMinimumPanelEdgeLength(0.2f); },
       [](const t_reglagesZone& r) { return r.f_HemmingsMinimumPanelEdgeLength == 0.2f; }},
      {"minimum edge unit", [](t_arbre_zones& a) { a.SetHemmingsMinimumPanelEdgeLengthUnit(0); },
       [](const t_reglagesZone& r) { return r.f_HemmingsMinimumPanelEdgeLengthUnit == 0; }},
  };
  for (const Cas& c : cas) {
    // Every flag is made valid again before each setter; otherwise the first one's invalidation
    // would hide a later setter that does none.
    essai_zones::validerTout(*z);
    c.poser(*z);
    EXPECT_TRUE(c.lu(z->reglages())) << c.nom;
    EXPECT_FALSE(z->panneaux().f_contoursEtCoinsInternes_ok.GET_element(0)) << c.nom;
    EXPECT_FALSE(z->validites().f_ListeInfosLatte_ok) << c.nom;
  }
}

}  // namespace Unit_kv_zonesAjustementTest
