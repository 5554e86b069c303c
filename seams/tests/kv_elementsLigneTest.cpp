/*
 * Checks the seams that carry a line element on a sail (battens, slides, reef eyelets, telltales,
 * cut-aways, windows, printed text) on moulds simple enough to give positions by hand. A fixture
 * cuts the zone's outline with a straight line to get a seam, the test sets its type and settings,
 * and the results are read as 3D polylines, as marks added to a development mesh, as display
 * groups or as rendered pixels. The seam's type must be set before its length or marks are worked
 * out. Display groups are cached in the seam, so a later change of settings shows only after the
 * cache is invalidated.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "MouleEssai.h"
#include "geometry/matrices/Transform44.h"
#include "geometry/tests/GLDessinTestSupport.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "scene/elements/kv_Elements_3D.h"
#include "seams/devlists/kv_ListesADevelopper.h"
#include "seams/seam/kv_elementsLigne.h"
#include "seams/lists/kv_coutureListe.h"
#include "seams/seam/kv_couture.h"

namespace kv_elements_ligne_test {

namespace {

using essai_coutures::expectVect3;
using essai_coutures::t_moule;
using essai_coutures::VoileMoule;
using essai_coutures::ZoneMoule;

// A sail that may have calibrated batten lengths and a panel plan.
class VoileLattes : public VoileMoule {
 public:
  // The sail starts with no calibrated lengths and no panel plan; a test fills the public members
  // below before it queries the seam.
  explicit VoileLattes(t_moule p_moule) : VoileMoule(p_moule) {}
  const t_liste_reels* listeLongueurLatteCalibree() const override { return &calibrees; }
  t_interfacePlanDeCoupe* PlanDeCoupe() const override { return planPanneaux; }
  t_liste_reels calibrees;
  // Not owned: a test points it at a local plan, which has to stay alive while the seam is being
  // queried.
  t_interfacePlanDeCoupe* planPanneaux = nullptr;
};

// A panel plan with its root zone.
class PlanRacine : public essai_coutures::PlanEssai {
 public:
  PlanRacine(t_interfaceVoile* p_voile, t_interfaceNoeudZone* p_racine)
      : PlanEssai(kPlanPanneaux, p_voile), f_racine(p_racine) {}
  t_interfaceNoeudZone* arbre_zones() const override { return f_racine; }

 private:
  // Not owned; the root zone must outlive its use through this plan.
  t_interfaceNoeudZone* f_racine;
};

// On the plane mould (3 along x, 2 along y; plane coordinates x - 1.5,
// y - 1) the seam runs up the line x = 1.7 from the foot to the head: 2
// long, its point at developed distance d is (1.7, d, 0). The foot is 3
// long.
class ElementsLigne : public ::testing::Test {
 protected:
  // The plan type defaults to a batten plan because batten lengths are worked out only there;
  // tests of other elements change zone.plan.type afterwards.
  explicit ElementsLigne(int p_typePlan = kPlanLattes) : voile(t_moule::plan), zone(voile, p_typePlan) {}

  // Cuts the outline with a vertical line at p_x, given in plane coordinates: the default 0.2 is x
  // = 0.2 + 1.5 = 1.7 on the mould. The overlap is 0.01 and the curve kind 0.
  std::unique_ptr<t_couture> seam(t_TypeCouture p_type, float p_x = 0.2f) {
    t_res_idpoly res;
    intersectionDroitePolygone(zone.Getcontour().Getpolygone_projete(), {p_x, 0}, {0, 1}, res);
    auto c = std::make_unique<t_couture>(&zone, res, 0.01f, 0, t_dispoContraintes{}, false, false, false, 0);
    c->SetTypeCouture(p_type);
    return c;
  }

  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  VoileLattes voile;
  ZoneMoule zone;
};

TEST_F(ElementsLigne, BattenLengthFromItsParameter) {
  struct Cas {
    const char* nom;
    t_TypeCouture type;
    float param;
    int typeParam;
    std::vector<float> calibrees;
    float attendue;
  };
  const Cas cas[] = {
      {"a set length", t_TypeCouture::H_Batten, 0.5f, 0, {}, 0.5f},
      {"a fraction of the foot", t_TypeCouture::H_Batten, 0.3f, 1, {}, 0.9f},
      {"a fraction of the seam", t_TypeCouture::H_Batten, 0.25f, 2, {}, 0.5f},
      {"snapped to the nearest calibrated", t_TypeCouture::H_Batten, 0.3f, 1, {0.5f, 0.95f, 0.8f}, 0.95f},
      {"the earlier of two equally near", t_TypeCouture::H_Batten, 0.5f, 0, {0.75f, 0.25f}, 0.75f},
      {"full length", t_TypeCouture::H_Batten, -1.0f, 0, {0.5f}, -1.0f},
      {"a full batten ignores its parameter", t_TypeCouture::H_FullBatten, 0.5f, 0, {}, -1.0f},
      {"a slide's distance", t_TypeCouture::H_Slide, 0.1f, 2, {0.5f}, 0.2f},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.nom);
    // The sail is shared by all cases, so the lengths of the previous case are cleared first.
    voile.calibrees = t_liste_reels();
    for (float l : k.calibrees) voile.calibrees.Ajouter(l);
    auto c = seam(k.type);
    c->reglages().f_ParamLongueurLatte = k.param;
    c->reglages().f_TypeParamLongueurLatte = k.typeParam;
    c->MAJLongueurLatte();
    EXPECT_NEAR(c->GetLongueurLatte(), k.attendue, 1e-4f);
  }
}

TEST_F(ElementsLigne, BattenLengthOnlyInABattenPlan) {
  // In this kind of plan the parameter 0.5 is not applied, and the length reads as -1.
  zone.plan.type = kPlanHabillage;
  auto c = seam(t_TypeCouture::H_Batten);
  c->reglages().f_ParamLongueurLatte = 0.5f;
  c->MAJLongueurLatte();
  EXPECT_EQ(c->GetLongueurLatte(), -1.0f);
}

// The polyline starts at the foot and is cut at the batten's length. A length of 5 on a seam of 2
// gives the whole seam, so the measured length can be shorter than the one set.
TEST_F(ElementsLigne, RealLengthBattenPolylineAndMeasuredLength) {
  struct Cas {
    const char* nom;
    float longueur;
    float attendue;
  };
  for (const Cas& k : {Cas{"full length", -1.0f, 2.0f}, Cas{"cut at its length", 0.5f, 0.5f},
                       Cas{"longer than the seam", 5.0f, 2.0f}}) {
    SCOPED_TRACE(k.nom);
    auto c = seam(t_TypeCouture::H_Batten);
    c->SetLongueurLatte(k.longueur);
    t_polygone_3d latte, normales;
    c->FillPolyLatteLongueurReelle(latte, &normales);
    // Points and normals go in pairs, one normal for each point.
    ASSERT_EQ(latte.Count(), normales.Count());
    EXPECT_NEAR(latte.longueur_dev(), k.attendue, 1e-4f);
    expectVect3(latte[0], {1.7f, 0.0f, 0.0f}, 1e-4f);
    expectVect3(latte.dernier(), {1.7f, k.attendue, 0.0f}, 1e-4f);
    // Either direction across the plane is accepted: the expected z takes its sign from the normal
    // itself, so the check is that it is a unit vector along z.
    expectVect3(normales[0], {0.0f, 0.0f, normales[0].z > 0 ? 1.0f : -1.0f}, 1e-4f);
    EXPECT_NEAR(c->GetLongueurLatteMesuree(), k.attendue, 1e-4f);
  }
}

// A batten that leaves the part outline as it is runs between the
// crossings of its seam with the panel plan's outline: here a band of the
// plane mould from y = 0.5 to 1.5.
TEST_F(ElementsLigne, BattenWithoutPocketsRunsInsideThePanelOutline) {
  // Declared ahead of the plan and the seam that refer to it, so it is destroyed after them.
  ZoneMoule racine(voile);
  racine.contourPlat = std::make_unique<t_contour_zone>(essai_coutures::contourMoule(
      [](double s, double t) {
        return essai::D3{3.0 * t, 0.5 + s, 0.0};
      },
      12));
  PlanRacine panneaux(&voile, &racine);
  voile.planPanneaux = &panneaux;
  auto c = seam(t_TypeCouture::H_FullBatten);
  // With this setting the batten ends on the panel outline: of the seam's 2 units only the part
  // from y = 0.5 to 1.5 remains, and the measured length is 1.
  c->reglages().f_LatteSansModifContour = true;
  const t_polygone_3d latte = c->get_polygone_3d_latte();
  ASSERT_GE(latte.Count(), 2);
  expectVect3(latte[0], {1.7f, 0.5f, 0.0f}, 1e-4f);
  expectVect3(latte.dernier(), {1.7f, 1.5f, 0.0f}, 1e-4f);
  EXPECT_NEAR(c->GetLongueurLatteMesuree(), 1.0f, 1e-4f);
}

// The end eyelets lie at 0.01 from the foot and at 2 - 0.02 = 1.98; the middle one is at 1, the
// middle of the line, and not halfway between the other two, which would be 0.995. The list gives
// the two ends first and the middle last.
TEST_F(ElementsLigne, ReefEyeletsWithDoubleMarks) {
  auto c = seam(t_TypeCouture::H_Ris);
  c->reglages().f_NbOeilletsRis = 3;
  c->reglages().f_OffsetLatOeilletExtremitesRis = 0.01f;
  c->reglages().f_OffsetLatOeilletExtremitesRis2 = 0.02f;
  t_polygone_3d oeillets;
  c->FillReefEyeletPosList(oeillets, 0.01f, true);
  ASSERT_EQ(oeillets.Count(), 6);
  // Two near each end (0.01 and 0.02 in, 0.005 either side), two about the
  // middle.
  const float y[] = {0.015f, 0.005f, 2.0f - 0.025f, 2.0f - 0.015f, 1.005f, 0.995f};
  for (int i = 0; i < 6; ++i) expectVect3(oeillets[i], {1.7f, y[i], 0.0f}, 1e-4f);

  t_polygone_3d simples;
  c->FillReefEyeletPosList(simples, 0.01f, false);
  EXPECT_EQ(simples.Count(), 3);

  // An eyelet that falls off the mould is dropped.
  c->reglages().f_OffsetLatOeilletExtremitesRis = 0.001f;
  // The first eyelet now lies at 0.001, so its marks fall at 0.006 and -0.004. The second is below
  // the foot, which leaves five of the six.
  t_polygone_3d bord;
  c->FillReefEyeletPosList(bord, 0.01f, true);
  EXPECT_EQ(bord.Count(), 5);
}

TEST_F(ElementsLigne, TelltalesBeyondTheLineDoNotExist) {
  auto c = seam(t_TypeCouture::H_Penon);
  t_reglagesCouture& r = c->reglages();
  r.f_NbPenons = 6;
  r.f_DistPremierPenon = 0.1f;
  r.f_espacementPenons = 0.25f;
  // As ratios, both distances are multiplied by the line's length of 2: the first telltale is at
  // 0.2 and the following ones 0.5 apart.
  r.f_DistPremierPenonIsRatio = r.f_espacementPenonsIsRatio = true;
  const t_polygone_3d penons = positionsPenons(*c);
  // Six are asked for, at 0.1, 0.35, 0.6, 0.85, 1.1 and 1.35 of the line; the last two lie past
  // its end and are left out, not moved back onto it.
  ASSERT_EQ(penons.Count(), 4);
  for (int k = 0; k < 4; ++k) expectVect3(penons[k], {1.7f, 2.0f * (0.1f + 0.25f * k), 0.0f}, 1e-4f);
}

TEST_F(ElementsLigne, SlideCrossAboutItsPoint) {
  auto c = seam(t_TypeCouture::H_Slide);
  // For a slide this value is the distance of its point from the start of the line, here y = 0.5.
  c->SetLongueurLatte(0.5f);
  const t_polygone_3d croix = c->get_polygone_3d_slide();
  ASSERT_EQ(croix.Count(), 9);
  const t_vect3 P{1.7f, 0.5f, 0.0f};
  // The cross is one continuous polyline that returns to its centre after each arm, so the even
  // points are all P and the odd ones are the arm tips.
  for (int i = 0; i < 9; i += 2) expectVect3(croix[i], P, 1e-4f);
  expectVect3(croix[1], {1.7f, 0.52f, 0.0f}, 1e-4f);  // along the line, towards its end
  expectVect3(croix[7], {1.7f, 0.48f, 0.0f}, 1e-4f);
}

TEST(ElementsLigneOutils, PointsAlongAPolyline) {
  t_polygone_3d V;
  for (const t_vect3& p : {t_vect3{0, 0, 0}, t_vect3{1, 0, 0}, t_vect3{1, 2, 0}}) V.ajouter(p);
  // The polyline is 1 + 2 = 3 long. A distance of 2 uses up the first segment and goes 1 into the
  // second, whose index is 1. Past the end, as with 3.5, or without points there is no result.
  const auto p = pointADistanceDeveloppee(V, 2.0f);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->segment, 1);
  expectVect3(p->point, {1, 1, 0});
  EXPECT_FALSE(pointADistanceDeveloppee(V, 3.5f));
  EXPECT_FALSE(pointADistanceDeveloppee(t_polygone_3d(), 0.0f));

  // The distance is straight from the chosen end (true for the first point) and the result is a
  // vertex, without interpolation. From the start, (1, 0, 0) is only 1 away, short of 1.2, so the
  // next vertex is taken. If no vertex is far enough the opposite end is returned, and an empty
  // polyline gives the origin.
  expectVect3(pointAChordeDepuisExtremite(V, true, 1.2f), {1, 2, 0});
  expectVect3(pointAChordeDepuisExtremite(V, false, 1.5f), {1, 0, 0});
  expectVect3(pointAChordeDepuisExtremite(V, true, 10.0f), {1, 2, 0});
  expectVect3(pointAChordeDepuisExtremite(t_polygone_3d(), true, 1.0f), {0, 0, 0});
}

TEST(ElementsLigneOutils, TubeStationsKeepTheLastPoint) {
  // 74 points: every third from 0 to 72, then the last one too.
  const std::vector<int> s74 = stationsTube(74);
  // The multiples of 3 from 0 to 72 make 25 stations, and the last point, 73, is the 26th.
  ASSERT_EQ(s74.size(), 26u);
  EXPECT_EQ(s74[24], 72);
  EXPECT_EQ(s74.back(), 73);
  EXPECT_EQ(stationsTube(1), std::vector<int>{0});
  // A very short polyline keeps all its points: a stride of three would have skipped point 1.
  EXPECT_EQ(stationsTube(3), (std::vector<int>{0, 1, 2}));
}

TEST(ElementsLigneOutils, PrintedTextString) {
  // The first argument chooses the content: 0 the custom text, 1 the file name without its
  // folders, 2 the day number written with the day before the month. The value 3 gives no text.
  EXPECT_EQ(textePrintedText(0, "ABC", "/data/sails/main.sail", 0), "ABC");
  EXPECT_EQ(textePrintedText(1, "ABC", "/data/sails/main.sail", 0), "main.sail");
  EXPECT_EQ(textePrintedText(2, "ABC", "", 40973.0), "05/03/2012");
  EXPECT_EQ(textePrintedText(3, "ABC", "x", 0), "");
  EXPECT_GT(dateDuJour(), 45000.0);
  // Today is a whole day, never after now.
  const double jour = dateDuJour();
  EXPECT_EQ(jour, std::floor(jour));
  // The current time is read after the day, so the order still holds if midnight passes between
  // the two calls.
  EXPECT_LE(jour, maintenantDateHeure());
}

// ---- Cut-aways on the plane mould (tack (0, 0), clew (3, 0), head (0, 2),
// peak (3, 2)): D 0.6 from the corner on the foot (the head edge at the
// head), B 0.5 from it on the leech (the luff at the tack and the head).
// The intermediate point C is fitted 0.4 from B and 0.5 from D, whatever
// the curve kind.
TEST_F(ElementsLigne, CutAwayFitsItsDimensions) {
  struct Cas {
    t_TypeCouture type;
    t_vect3 D, B;
  };
  const Cas cas[] = {
      {t_TypeCouture::H_CutAwayClew, {2.4f, 0, 0}, {3, 0.5f, 0}},
      {t_TypeCouture::H_CutAwayTack, {0.6f, 0, 0}, {0, 0.5f, 0}},
      {t_TypeCouture::H_CutAwayHead, {0.6f, 2, 0}, {0, 1.5f, 0}},
  };
  for (const Cas& k : cas) {
    for (int courbe = 0; courbe <= 3; ++courbe) {
      SCOPED_TRACE(std::to_string(static_cast<int>(k.type)) + ", curve " + std::to_string(courbe));
      t_res_idpoly res;
      intersectionDroitePolygone(zone.Getcontour().Getpolygone_projete(), {0.2f, 0}, {0, 1}, res);
      t_couture c(&zone, res, 0.01f, courbe, t_dispoContraintes{}, false, false, false, 0);
      // The seam was made as a vertical line at x = 1.7; this call gives it its type and moves
      // both of its ends to the corner.
      placerCutAway(c, 0, 0, 0.5f, 0.4f, 0.6f, 0.5f, k.type, 1);
      EXPECT_EQ(c.TypeCouture(), k.type);
      expectVect3(c.GetPDebut(), k.D, 1e-4f);
      expectVect3(c.GetPFin(), k.B, 1e-4f);
      // C on the mould, from the curve's interior point.
      t_vect2 p;
      // The index of the interior point depends on the curve kind: 1 for kinds 0 and 1, and 10 for
      // kinds 2 and 3.
      c.courbe().Posi_PointControle(courbe >= 2 ? 10 : 1, p);
      // The control point is in plane coordinates, so 1.5 and 1 are added to return to the mould.
      const t_vect3 C{p.x + 1.5f, p.y + 1.0f, 0.0f};
      EXPECT_NEAR(distance3d(C, k.B), 0.4f, 2e-5f);
      EXPECT_NEAR(distance3d(C, k.D), 0.5f, 2e-5f);
      // Inside the sail, on the side asked.
      EXPECT_TRUE(C.x > 0 && C.x < 3 && C.y > 0 && C.y < 2);
      const t_reglagesCouture& r = c.reglages();
      EXPECT_EQ(r.f_CutAwayBC, 0.4f);
      EXPECT_EQ(r.f_CutAwayAD, 0.6f);
      EXPECT_EQ(r.f_CutAwayParamPositionnementPtIntermediaire, 0);
    }
  }
}

// Definition mode 1: C at BC = 0.2 from B's edge and DC = 0.15 from D's,
// inside the corner.
TEST_F(ElementsLigne, CutAwayFromTheEdges) {
  // At the clew, C is 0.2 in from the leech at x = 3 and 0.15 up from the foot, giving (2.8,
  // 0.15). At the head the 0.15 is measured down from y = 2, giving 1.85.
  const std::pair<t_TypeCouture, t_vect2> cas[] = {
      {t_TypeCouture::H_CutAwayClew, {2.8f, 0.15f}},
      {t_TypeCouture::H_CutAwayTack, {0.2f, 0.15f}},
      {t_TypeCouture::H_CutAwayHead, {0.2f, 1.85f}},
  };
  for (const auto& [type, C] : cas) {
    SCOPED_TRACE(static_cast<int>(type));
    auto c = seam(t_TypeCouture::H_Null);
    placerCutAway(*c, 0, 1, 0.5f, 0.2f, 0.6f, 0.15f, type, 1);
    t_vect2 p;
    c->courbe().Posi_PointControle(1, p);
    EXPECT_NEAR(p.x + 1.5f, C.x, 2e-5f);
    EXPECT_NEAR(p.y + 1.0f, C.y, 2e-5f);
  }
}

TEST_F(ElementsLigne, CutAwayWithoutATriangleStaysAsPlaced) {
  auto c = seam(t_TypeCouture::H_Null);
  // Sides of 0.2 and 0.2 cannot span the chord of about 0.78, so no point C fits; the two ends are
  // placed all the same.
  placerCutAway(*c, 0, 0, 0.5f, 0.2f, 0.6f, 0.2f, t_TypeCouture::H_CutAwayClew, 1);
  expectVect3(c->GetPDebut(), {2.4f, 0.0f, 0.0f}, 1e-4f);
  expectVect3(c->GetPFin(), {3.0f, 0.5f, 0.0f}, 1e-4f);
  // The curve is the straight chord: its top lies on it.
  t_vect2 sommet;
  c->courbe().Posi_PointControle_adim(1, sommet);
  EXPECT_NEAR(sommet.y, 0.0f, 1e-6f);
}

// ---- Display and marks

class ElementsMarques : public ElementsLigne {
 protected:
  // The list is given the address of a member and must not own it. Both members are already
  // constructed when this body runs.
  ElementsMarques() { liste.Ajouter(&maillage); }
  // Shortens the long marking call for the tests: only the seam, the code, the mark size and the
  // doubling of the marks vary. The marks collect in maillage, which is the only mesh in the list.
  void marquer(t_couture& c, int p_code, float p_crossSize = 0.001f, bool p_double = true) {
    c.Ajouter_points_marquage(liste, true, p_code, true, true, p_double, false, true, p_crossSize, "", nullptr, nullptr,
                              {1, 2, 3});
  }
  t_3dAdevelopper maillage;
  t_liste_3dAdevelopper liste;
};

TEST_F(ElementsMarques, SlideCrossBySlideDistance) {
  struct Cas {
    float distance;
    int noeuds;      // a half cross has its centre as a node too
    float decalage;  // the mark moved along the batten
  };
  // At 0.0005 the mark is moved 0.001 along the batten, to 0.0015. At 0.003 it stays in place but
  // is still a half cross, and at 0.01 it is a full cross centred on the point.
  for (const Cas& k : {Cas{0.0005f, 4, 0.001f}, Cas{0.003f, 4, 0.0f}, Cas{0.01f, 4, 0.0f}}) {
    SCOPED_TRACE(k.distance);
    // Each case has its own mesh, because marks are added to what a mesh already holds and the
    // indices below start at 0.
    t_3dAdevelopper m;
    t_liste_3dAdevelopper l;
    l.Ajouter(&m);
    auto c = seam(t_TypeCouture::H_Slide);
    c->SetLongueurLatte(k.distance);
    c->Ajouter_points_marquage(l, true, 1, false, false, false, false, false, 0.001f, "", nullptr, nullptr, {});
    ASSERT_EQ(m.mailles_internes().Count(), 2);
    EXPECT_EQ(m.Ident_Mailles_internes()[0], "Slider");
    const t_vect3 P{1.7f, k.distance + k.decalage, 0.0f};
    const t_liste_vect3& n = m.noeuds_internes();
    // The first two nodes are the ends of the first arm, so on a full cross their midpoint is the
    // centre.
    const t_vect3 milieuAxe = milieu3d(n[0], n[1]);
    if (k.distance < 0.005f) {
      // A half cross: its first arm starts on the point.
      expectVect3(n[0], P, 1e-4f);
    } else {
      expectVect3(milieuAxe, P, 1e-4f);
    }
  }
}

TEST_F(ElementsMarques, ReefEyeletPairsAtLeastFiveMillimetresApart) {
  auto c = seam(t_TypeCouture::H_Ris);
  c->reglages().f_NbOeilletsRis = 3;
  c->reglages().f_OffsetLatOeilletExtremitesRis = 0.01f;
  c->reglages().f_OffsetLatOeilletExtremitesRis2 = 0.01f;
  // The mark size here is the default 0.001, yet the two marks of each eyelet come out 0.005
  // apart.
  marquer(*c, 7);
  // The reef line (one line), then six isolated eyelet nodes.
  ASSERT_EQ(maillage.mailles_internes().Count(), 1);
  EXPECT_EQ(maillage.Ident_Mailles_internes()[0], "Reef");
  const t_liste_vect3& n = maillage.noeuds_internes();
  // Counted back from the end, so the check does not depend on how many nodes the reef line has.
  const int premier = n.Count() - 6;
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(distance3d(n[premier + 2 * k], n[premier + 2 * k + 1]), 0.005f, 1e-5f);
}

TEST_F(ElementsMarques, LinesByKindAndCode) {
  struct Cas {
    t_TypeCouture type;
    int code;
    const char* calque;
    float largeur;
    float prolongation;
    int typeNoeud;
  };
  // Both the seam's type and the marking code have a say: the H_Null seam gives a "Stripe" line
  // with codes 3 and 2, but its extension is 0 with the first and -10 with the second. The
  // cosmetic seam alone has a width, and its own node type.
  const Cas cas[] = {
      {t_TypeCouture::H_KosmetikSeam, 7, "KosmetikSeam", 0.01f, 0.0f, 8},
      {t_TypeCouture::H_BandeVisu, 7, "Stripe", 0.0f, -10.0f, 3},
      {t_TypeCouture::H_Null, 3, "Stripe", 0.0f, 0.0f, 3},
      {t_TypeCouture::H_Null, 2, "Stripe", 0.0f, -10.0f, 3},
      {t_TypeCouture::H_Batten, 1, "Batten", 0.0f, -10.0f, 3},
      {t_TypeCouture::H_Batten, 8, "", 0.0f, -10.0f, 3},
      {t_TypeCouture::H_CutAwayHead, 7, "CutAway", 0.0f, -10.0f, 3},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.calque);
    t_3dAdevelopper m;
    t_liste_3dAdevelopper l;
    l.Ajouter(&m);
    auto c = seam(k.type);
    c->Ajouter_points_marquage(l, true, k.code, true, true, false, false, false, 0.001f, "", nullptr, nullptr, {});
    ASSERT_GE(m.mailles_internes().Count(), 1);
    EXPECT_EQ(m.Ident_Mailles_internes()[0], k.calque);
    EXPECT_FLOAT_EQ(m.width_mailles_internes()[0], k.largeur);
    EXPECT_FLOAT_EQ(m.prolonge_mailles_internes()[0], k.prolongation);
    EXPECT_EQ(m.mailles_internes().GetInfopoint(0, 0).tipe, k.typeNoeud);
    // The line takes its colour from the seam, whichever kind it is.
    EXPECT_EQ(m.couleur_mailles_internes()[0], c->couleurMaillage());
  }
}

// Anchored at its corner on the line, its width along the line; also at
// the line's very start, where the anchor is the first point.
TEST(ElementsFenetre, WindowWithoutOutlinesIsItsRectangle) {
  for (const float position : {0.5f, 0.0f}) {
    SCOPED_TRACE(position);
    ScriptedDialogs dialogues;
    ScopedDialogs installe{dialogues};
    VoileMoule voile(t_moule::plan);
    ZoneMoule zone(voile, kPlanHabillage);
    t_res_idpoly res;
    intersectionDroitePolygone(zone.Getcontour().Getpolygone_projete(), {0.2f, 0}, {0, 1}, res);
    t_couture c(&zone, res, 0.01f, 0, t_dispoContraintes{}, false, false, false, 0);
    c.SetTypeCouture(t_TypeCouture::H_Fenetre);
    t_reglagesCouture& r = c.reglages();
    // The position is measured along the line from the foot, so the anchor is at y = 0.5 or y = 0.
    r.f_PositionFenetre = position;
    r.f_LargeurFenetre = 0.2f;
    r.f_HauteurFenetre = 0.1f;
    t_3dAdevelopper maillage;
    t_liste_3dAdevelopper liste;
    liste.Ajouter(&maillage);
    c.Ajouter_points_marquage(liste, true, 7, false, false, false, false, false, 0.001f, "", nullptr, nullptr, {});
    ASSERT_EQ(maillage.mailles_internes().Count(), 1);
    EXPECT_EQ(maillage.Ident_Mailles_internes()[0], "Window");
    const t_liste_vect3& n = maillage.noeuds_internes();
    // Nodes 0 to 10 follow the 0.2 width along the line and nodes 10 to 20 the 0.1 height across
    // it; node 41 falls back on node 0 and closes the outline.
    ASSERT_EQ(n.Count(), 42);
    expectVect3(n[0], {1.7f, position, 0.0f}, 1e-4f);
    expectVect3(n[10], {1.7f, position + 0.2f, 0.0f}, 1e-4f);
    EXPECT_NEAR(distance3d(n[10], n[20]), 0.1f, 1e-4f);
    expectVect3(n[41], n[0], 1e-5f);
  }
}

TEST_F(ElementsMarques, SeamListMarksEverySeamInBlack) {
  t_liste_coutures coutures;
  // The list receives the seams themselves, as unique pointers. They stand at x = 1.7 and x = 1.0
  // on the mould, and each adds one line to the mesh.
  coutures.ajouter(seam(t_TypeCouture::H_Null, 0.2f));
  coutures.ajouter(seam(t_TypeCouture::H_Null, -0.5f));
  coutures.Ajouter_points_marquage(liste, true, 2, false, false, false, false, false, 0.001f);
  ASSERT_EQ(maillage.mailles_internes().Count(), 2);
  EXPECT_EQ(maillage.Ident_Mailles_internes()[1], "Stripe");
}

TEST_F(ElementsMarques, CrossingNodesWithAPolyline) {
  auto c = seam(t_TypeCouture::H_Null);
  t_polygone_3d ligne;
  ligne.ajouter({0.0f, 1.0f, 0.0f});
  ligne.ajouter({3.0f, 1.0f, 0.0f});
  // A crossing adds three nodes: the point itself, then one 0.01 to either side of it in x, the
  // direction in which this polyline runs.
  c->Ajouter_interCoutPoly(ligne, maillage, true);
  const t_liste_vect3& n = maillage.noeuds_internes();
  ASSERT_EQ(n.Count(), 3);
  expectVect3(n[0], {1.7f, 1.0f, 0.0f}, 1e-4f);
  expectVect3(n[1], {1.71f, 1.0f, 0.0f}, 1e-4f);
  expectVect3(n[2], {1.69f, 1.0f, 0.0f}, 1e-4f);

  t_polygone_3d aCote;
  aCote.ajouter({0.0f, 1.0f, 0.0f});
  // Stops at x = 1, short of the seam at 1.7, so there is no crossing and no node is added.
  aCote.ajouter({1.0f, 1.0f, 0.0f});
  c->Ajouter_interCoutPoly(aCote, maillage, true);
  EXPECT_EQ(n.Count(), 3);
}

TEST_F(ElementsMarques, SeamNodesOfAPanelMesh) {
  auto c = seam(t_TypeCouture::H_Null);
  int inoeud = 7;
  // The counter is passed by reference and moves on by the number of nodes made, from 7 to 12, so
  // a following call can continue the numbering. The 3 is kept as the seam's signature.
  c->FaireMaille(5, maillage, inoeud, 3, false, true);
  EXPECT_EQ(inoeud, 12);
  EXPECT_EQ(c->signature_Pano(), 3);
  ASSERT_EQ(maillage.Mailles_coutures().Count(), 1);
  const t_liste_vect3& n = maillage.Noeuds_coutures();
  ASSERT_EQ(n.Count(), 5);
  // Reversed: the curve's end first, in the zone plane.
  EXPECT_NEAR(n[0].y, 1.0f, 1e-5f);
  EXPECT_NEAR(n[4].y, -1.0f, 1e-5f);
  EXPECT_EQ(n[2].z, 0.0f);
  // The two end nodes have a type of their own, distinct from the interior ones.
  const int types[] = {1, 5, 5, 5, 1};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(maillage.Mailles_coutures().GetInfopoint(0, i).num, 7 + i);
    EXPECT_EQ(maillage.Mailles_coutures().GetInfopoint(0, i).tipe, types[i]);
  }
}

// Rows of the mesh of a display group's first element.
const t_3dFilaire& premierFilaire(const t_elt3d_complexe& g) {
  const auto& e = g.elements();
  EXPECT_GE(e.Count(), 1);
  const t_elt3d_complexe& groupe = dynamic_cast<const t_elt3d_complexe&>(*e.lire_element(0));
  return dynamic_cast<const t_3dFilaire&>(*groupe.elements().lire_element(0));
}

TEST_F(ElementsLigne, DisplayBuildsOnceAndAddsACopyEachCall) {
  auto c = seam(t_TypeCouture::H_Batten);
  t_elt3d_complexe affichage;
  c->calculer_Maillage(affichage, kPlanLattes);
  c->calculer_Maillage(affichage, kPlanHabillage);  // the cached tube, whatever the kind
  ASSERT_EQ(affichage.elements().Count(), 2);
  auto& tube = const_cast<t_3dFilaire&>(premierFilaire(affichage));
  // 50 polyline points: a station every third and the last, 18 rings of 7
  // nodes; 18 rings and 7 lines along them.
  EXPECT_EQ(tube.get_Noeuds().Count(), 18 * 7);
  EXPECT_EQ(tube.get_Mailles().Count(), 18 + 7);
  // The seam is the vertical line x = 1.7, z = 0, so the distance of a node from the tube's axis
  // involves x and z only.
  for (int i = 0; i < tube.get_Noeuds().Count(); ++i) {
    const t_vect3& P = tube.get_Noeuds()[i];
    EXPECT_NEAR(std::hypot(P.x - 1.7f, P.z), c->reglages().f_rayonLatte, 1e-4f);
  }
}

TEST_F(ElementsLigne, DisplayMarkerCubes) {
  zone.plan.type = kPlanHabillage;
  auto c = seam(t_TypeCouture::H_Ris);
  c->reglages().f_NbOeilletsRis = 3;
  t_elt3d_complexe affichage;
  c->calculer_Maillage(affichage, kPlanHabillage);
  const auto& groupe = dynamic_cast<const t_elt3d_complexe&>(*affichage.elements().lire_element(0));
  // One cube for each eyelet; the doubling used for development marks does not apply to the
  // display.
  ASSERT_EQ(groupe.elements().Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(groupe.elements().lire_element(i)->identificateur(), "Eyelet");
}

}  // namespace

namespace {

// A seam without zone has no polyline: no batten, cross or eyelet comes of
// it, and nothing is read past its end.
TEST(ElementsLigneSansPolyligne, NothingFromAnEmptyPolyline) {
  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  t_res_idpoly res;
  // Written by hand, since without a zone there is no outline to cut.
  res.point = {t_vect2{0, 0}, t_vect2{0, 1}};
  t_couture c(nullptr, res, 0.01f, 0, t_dispoContraintes{}, false, false, false, 0);
  c.SetTypeCouture(t_TypeCouture::H_Slide);
  c.SetLongueurLatte(0.5f);
  EXPECT_EQ(c.get_polygone_3d_latte().Count(), 0);
  EXPECT_EQ(c.get_polygone_3d_slide().Count(), 0);
  c.reglages().f_NbOeilletsRis = 3;
  t_polygone_3d oeillets;
  c.FillReefEyeletPosList(oeillets, 0.01f, true);
  EXPECT_EQ(oeillets.Count(), 0);
  t_elt3d_complexe affichage;
  c.calculer_Maillage(affichage, kPlanLattes);
  // The display still receives its group; it is the group that is empty.
  ASSERT_EQ(affichage.elements().Count(), 1);
  EXPECT_EQ(dynamic_cast<const t_elt3d_complexe&>(*affichage.elements().lire_element(0)).elements().Count(), 0);
}

// On the plane and on the cylinder (about the y axis, radius 2, 3 high) the
// seam runs straight up the mould: its developed length is the mould's
// height.
class ElementsMoules : public ::testing::TestWithParam<t_moule> {
 protected:
  // The sail takes the mould under test from GetParam(), and the zone is then built on that sail.
  ElementsMoules() : voile(GetParam()), zone(voile, kPlanLattes) {}
  std::unique_ptr<t_couture> seam(t_TypeCouture p_type) {
    t_res_idpoly res;
    intersectionDroitePolygone(zone.Getcontour().Getpolygone_projete(), {0.1f, 0}, {0, 1}, res);
    auto c = std::make_unique<t_couture>(&zone, res, 0.01f, 0, t_dispoContraintes{}, false, false, false, 0);
    c->SetTypeCouture(p_type);
    return c;
  }
  float hauteur() const {
    return static_cast<float>(GetParam() == t_moule::cylindre ? essai_coutures::kCylH : essai_coutures::kPlanHauteur);
  }
  // The shape definition's foot runs straight from tack to clew.
  float pied() const {
    if (GetParam() == t_moule::cylindre) {
      // This is the chord 2 R sin(theta / 2) and not the arc R theta, which is longer; a batten
      // given as a fraction of the foot is measured against it.
      return static_cast<float>(2 * essai_coutures::kCylR * std::sin(essai_coutures::kCylTheta / 2));
    }
    return static_cast<float>(essai_coutures::kPlanLargeur);
  }
  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  VoileLattes voile;
  ZoneMoule zone;
};

TEST_P(ElementsMoules, BattenOfAFractionOfTheFootAndFullLength) {
  auto c = seam(t_TypeCouture::H_Batten);
  c->reglages().f_ParamLongueurLatte = 0.3f;
  c->reglages().f_TypeParamLongueurLatte = 1;
  c->MAJLongueurLatte();
  EXPECT_NEAR(c->GetLongueurLatte(), 0.3f * pied(), 1e-4f);
  EXPECT_NEAR(c->GetLongueurLatteMesuree(), c->GetLongueurLatte(), 1e-5f);

  // The same seam goes back to full length: the stored length becomes -1, so the real one has to
  // be read with GetLongueurLatteMesuree.
  c->reglages().f_ParamLongueurLatte = -1.0f;
  c->MAJLongueurLatte();
  EXPECT_EQ(c->GetLongueurLatte(), -1.0f);
  EXPECT_NEAR(c->GetLongueurLatteMesuree(), hauteur(), 1e-4f);
}

TEST_P(ElementsMoules, TelltalesAtTheirFractionsOfTheLine) {
  auto c = seam(t_TypeCouture::H_Penon);
  t_reglagesCouture& r = c->reglages();
  r.f_NbPenons = 6;
  r.f_DistPremierPenon = 0.1f;
  r.f_espacementPenons = 0.25f;
  r.f_DistPremierPenonIsRatio = r.f_espacementPenonsIsRatio = true;
  const t_polygone_3d penons = positionsPenons(*c);
  ASSERT_EQ(penons.Count(), 4);
  // The line runs straight up, so a fraction of its length is the same fraction of the height. On
  // the cylinder, 3 high, the telltales are at 0.3, 1.05, 1.8 and 2.55.
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(penons[k].y, hauteur() * (0.1f + 0.25f * k), 1e-4f);
  if (GetParam() == t_moule::cylindre) {
    // The y axis is the cylinder's, so this distance shows that the telltales lie on the curved
    // surface and not on a chord inside it.
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(std::hypot(penons[k].x, penons[k].z), essai_coutures::kCylR, 1e-3f);
  }
}

// A logo's outline laid through the mould's frame at its anchor: a square
// 0.1 a side on the mould, its corner on the line.
TEST_P(ElementsMoules, LogoOutlineLiesOnTheMould) {
  zone.plan.type = kPlanHabillage;
  auto c = seam(t_TypeCouture::H_Fenetre);
  c->reglages().f_PositionFenetre = 1.0f;
  c->reglages().f_projectionLocaleDXFLogo = true;
  // The first corner is repeated to close the square, which gives five nodes for four sides. The
  // list takes ownership of the outline.
  c->ListePolygoneFenetre().Ajouter(
      std::make_unique<t_polygone_2d>(std::vector<t_vect2>{{0, 0}, {0.1f, 0}, {0.1f, 0.1f}, {0, 0.1f}, {0, 0}}));
  t_3dAdevelopper m;
  t_liste_3dAdevelopper l;
  l.Ajouter(&m);
  c->Ajouter_points_marquage(l, true, 7, false, false, false, false, false, 0.001f, "", nullptr, nullptr, {});
  const t_liste_vect3& n = m.noeuds_internes();
  ASSERT_EQ(n.Count(), 5);
  EXPECT_NEAR(n[0].y, 1.0f, 1e-4f);
  EXPECT_NEAR(n[1].y, 1.1f, 1e-4f);  // along the line, which runs up the mould
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(distance3d(n[i], n[i + 1]), 0.1f, 2e-3f);
  for (int i = 0; i < 5; ++i) {
    if (GetParam() == t_moule::cylindre) {
      EXPECT_NEAR(std::hypot(n[i].x, n[i].z), essai_coutures::kCylR, 1e-3f);
    } else {
      EXPECT_NEAR(n[i].z, 0.0f, 1e-5f);
    }
  }
}

// Runs each TEST_P above once for each mould. The generator names the runs after the mould, and
// gtest needs those names to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Moules, ElementsMoules, ::testing::Values(t_moule::plan, t_moule::cylindre),
                         [](const auto& info) { return std::string(essai_coutures::nomMoule(info.param)); });

TEST_F(ElementsLigne, DoubledOverlapStartDrawsFiveMoreLines) {
  auto c = seam(t_TypeCouture::H_Null);
  c->reglages().f_doubleRecou = true;
  c->reglages().f_doubleRecouLongueur = 0.25f;
  // With unit 1 the length is a fraction of the seam: 0.25 * 2 = 0.5, which is where the quarter
  // line ends below.
  c->reglages().f_doubleRecouLongueurUnit = 1;
  t_elt3d_complexe affichage;
  c->calculer_Maillage(affichage, kPlanPanneaux);
  const auto& groupe = dynamic_cast<const t_elt3d_complexe&>(*affichage.elements().lire_element(0));
  ASSERT_EQ(groupe.elements().Count(), 6);
  // The start's quarter, moved a quarter of the overlap across and up.
  auto& coin = dynamic_cast<t_3dFilaire&>(*groupe.elements().lire_element(2));
  const t_liste_vect3& n = coin.get_Noeuds();
  EXPECT_NEAR(n[0].y, 0.0f, 1e-4f);
  EXPECT_NEAR(n.dernier().y, 0.5f, 1e-3f);
  // A quarter of the 0.01 overlap is 0.0025. Absolute values are used, so the side of the seam and
  // the side of the sail are left open.
  EXPECT_NEAR(std::fabs(n[0].z), 0.0025f, 1e-5f);
  EXPECT_NEAR(std::fabs(n[0].x - 1.7f), 0.0025f, 1e-5f);
}

TEST_F(ElementsLigne, PrintedTextDrawsItsStrokesAlongTheLine) {
  zone.plan.type = kPlanHabillage;
  auto c = seam(t_TypeCouture::H_PrintedText);
  t_reglagesCouture& r = c->reglages();
  r.f_PrintedTextCustom = "L";
  r.f_PrintedTextPosition = 1.0f;
  r.f_PrintedTextHeight = 0.1f;
  t_elt3d_complexe affichage;
  c->calculer_Maillage(affichage, kPlanHabillage);
  const auto& groupe = dynamic_cast<const t_elt3d_complexe&>(*affichage.elements().lire_element(0));
  ASSERT_GE(groupe.elements().Count(), 1);
  for (int i = 0; i < groupe.elements().Count(); ++i) {
    auto& trait = dynamic_cast<t_3dFilaire&>(*groupe.elements().lire_element(i));
    for (int k = 0; k < trait.get_Noeuds().Count(); ++k) {
      const t_vect3& P = trait.get_Noeuds()[k];
      // Along the line from the anchor, the letter's height across it.
      EXPECT_GE(P.y, 1.0f - 1e-4f);
      EXPECT_LE(P.y, 1.2f);
      EXPECT_LE(std::fabs(P.x - 1.7f), 0.1001f);
    }
  }
  r.f_PrintedTextContentType = 3;
  // The group built above is cached, so without this call the change of content type would not
  // show and the old strokes would be added again.
  c->invalider();
  t_elt3d_complexe vide;
  c->calculer_Maillage(vide, kPlanHabillage);
  EXPECT_EQ(dynamic_cast<const t_elt3d_complexe&>(*vide.elements().lire_element(0)).elements().Count(), 0);
}

// Drawn from above in an offscreen context on a white ground (black with
// p_noir).
GLPixels dessiner(t_elt3d_complexe& p_groupe, double x0, double x1, double y0, double y1, bool p_noir = false) {
  OffscreenGLContext gl(64, 64);
  gl.setOrthographic(x0, x1, y0, y1, -5, 5);
  const float fond = p_noir ? 0.0f : 1.0f;
  gl.clear(fond, fond, fond);
  p_groupe.glDessiner3d_Tout(matriceTranslation({}), t_ensemble_a_dessiner::tout(), false, false, true, true, false,
                             true, false, 0);
  return gl.readPixels();
}

// White is the default ground, so true means that nothing was drawn at that pixel.
bool blanc(const GLPixels& px, int x, int y) { return gltest::pixel(px, {x, y}) == gltest::Rgba{255, 255, 255, 255}; }

TEST_F(ElementsLigne, BattenTubeDrawsAlongTheWholeBatten) {
  auto c = seam(t_TypeCouture::H_FullBatten);
  c->reglages().f_rayonLatte = 0.05f;
  t_elt3d_complexe affichage;
  c->calculer_Maillage(affichage, kPlanLattes);
  // 1 unit across, 2.5 up: the tube (0.1 wide) covers columns about x = 1.7.
  const GLPixels px = dessiner(affichage, 1.2, 2.2, -0.25, 2.25);
  // One unit spans the 64 columns, so x = 1.7 falls on column 32 and the tube reaches about 3
  // columns to either side; x = 1.3, near column 6, is well clear of it.
  const auto colonne = [](double x) { return static_cast<int>((x - 1.2) * 64); };
  const auto ligne = [](double y) { return static_cast<int>((y + 0.25) / 2.5 * 64); };
  // Close to both ends and in the middle; 1.97 is just below the top of the batten at 2, and 2.15
  // further down is just above it.
  for (double y : {0.1, 1.0, 1.97}) EXPECT_FALSE(blanc(px, colonne(1.7), ligne(y))) << y;
  EXPECT_TRUE(blanc(px, colonne(1.3), ligne(1.0)));
  EXPECT_TRUE(blanc(px, colonne(1.7), ligne(2.15)));
}

TEST_F(ElementsLigne, EyeletCubesDrawOnTheirEyelets) {
  zone.plan.type = kPlanHabillage;
  auto c = seam(t_TypeCouture::H_Ris);
  c->reglages().f_NbOeilletsRis = 3;
  t_elt3d_complexe affichage;
  c->calculer_Maillage(affichage, kPlanHabillage);
  // The middle eyelet at (1.7, 1), its cube 3 / 400 wide, in a window 0.02
  // wide round it; the cubes take the reef line's white.
  const GLPixels px = dessiner(affichage, 1.69, 1.71, 0.99, 1.01, true);
  EXPECT_NE(gltest::pixel(px, {32, 32}), gltest::kNoir);
  EXPECT_EQ(gltest::pixel(px, {2, 2}), gltest::kNoir);
  EXPECT_EQ(gltest::pixel(px, {61, 61}), gltest::kNoir);
  EXPECT_EQ(gltest::pixel(px, {32, 2}), gltest::kNoir);
}

}  // namespace

namespace {

// Reading a batten of a batten plan works its length out from its
// parameter, whatever length the record holds.
TEST_F(ElementsLigne, ReadingABattenWorksOutItsLength) {
  voile.calibrees.Ajouter(0.95f);
  auto c = seam(t_TypeCouture::H_Batten);
  c->reglages().f_ParamLongueurLatte = 0.3f;
  c->reglages().f_TypeParamLongueurLatte = 1;
  // Deliberately at odds with the parameter: 0.3 of the foot is 0.9, which snaps to the calibrated
  // 0.95, so getting 0.1 back would mean that the stored length had been used.
  c->SetLongueurLatte(0.1f);
  std::ostringstream ecrit;
  const t_chaine8 version = t_chaine8::depuis("06062012");
  c->ecrire_sur_stream(ecrit, version);
  std::istringstream flux(ecrit.str());
  // Read with the same version as it was written with, and on the same zone, whose batten plan and
  // sail supply the foot and the calibrated lengths.
  const t_lectureCouture lue = t_couture::loadfromStream(&zone, flux, version, false, false, 0);
  ASSERT_TRUE(lue) << lue.description;
  EXPECT_NEAR(lue.couture->GetLongueurLatte(), 0.95f, 1e-6f);
}

}  // namespace

}  // namespace kv_elements_ligne_test
