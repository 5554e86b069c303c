/*
 * Tests t_couture, a seam built where a line cuts a zone's outline, against values worked out by
 * hand on a flat mould and on a cylinder. The Couture fixture installs scripted dialogs, then
 * builds the mould and its zone, and nouvelle makes a seam that points back at that zone. Curves
 * are set and read in plane coordinates, while the ends and the polyline come out in mould
 * coordinates. Getpolygone3d builds the polyline and its triangle list on demand, so the tests on
 * clearing and copying call it before looking at the triangles. EtatCouture and expectMemeEtat
 * freeze and compare a seam's state around inverser.
 */
#include "seams/seam/kv_couture.h"

#include "MouleEssai.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace kv_couture_test {

namespace {

using essai_coutures::expectVect2;
using essai_coutures::expectVect3;
using essai_coutures::kTol;
using essai_coutures::t_moule;
using essai_coutures::VoileMoule;
using essai_coutures::ZoneMoule;

// The crossings of the line through M along D with the zone's projected
// outline.
t_res_idpoly coupe(t_interfaceNoeudZone& p_zone, t_vect2 M, t_vect2 D) {
  // intersectionDroitePolygone fills this result through its last argument; M and D are in the
  // coordinates of the projected outline, not those of the mould.
  t_res_idpoly res;
  intersectionDroitePolygone(p_zone.Getcontour().Getpolygone_projete(), M, D, res);
  return res;
}

// The P1 and P2 fields of a pair hold different values, so an exchange of ends or a field lost in
// a copy shows up in a comparison. AngleCstP2 keeps its default and is the counterpart of the flag
// set on P1.
t_dispoContraintes contraintesDistinctes() {
  t_dispoContraintes d;
  d.modeP1 = 1;
  d.modeP2 = 2;
  d.AngleCstP1 = true;
  d.ratioP1 = 0.1f;
  d.ratioP2 = 0.9f;
  d.longDevToP1 = 0.3f;
  d.longDevToP2 = 0.7f;
  d.AngleP1 = 0.2f;
  d.AngleP2 = 0.4f;
  d.RefAngleP1 = 3;
  d.RefAngleP2 = 5;
  d.PatchDefP1Angle1 = 1.1f;
  d.PatchDefP2Angle1 = 1.2f;
  d.PatchDefP1Distance = 1.3f;
  d.PatchDefP2Distance = 1.4f;
  d.PatchDefP1Angle2 = 1.5f;
  d.PatchDefP2Angle2 = 1.6f;
  d.VariablePosP1 = "start";
  d.VariablePosP2 = "end";
  return d;
}

// The plane mould: 3 along x by 2 along y, plane coordinates (x - 1.5,
// y - 1). The cut x = 1.7 crosses the foot on its segment 6 and the head on
// its segment 29 (12 segments a side).
class Couture : public ::testing::Test {
 protected:
  // The zone is built on voile, so voile must stay declared before zone: members are constructed
  // in declaration order, whatever the order written here.
  Couture() : voile(t_moule::plan), zone(voile) {}

  // The seam holds a pointer to the fixture's zone and must not outlive it. The cut at plane x =
  // 0.2 lands at x = 0.2 + 1.5 = 1.7 on the mould and runs from the foot to the head.
  std::unique_ptr<t_couture> nouvelle(int p_typeCourbe = 0, const t_dispoContraintes& p_dispo = {},
                                      bool p_script = false, bool p_ancrage = false) {
    // After the script flag, the literal false selects the usual outline rather than the non-flat
    // one. p_ancrage keeps the seam in the projection plane, and the last 0 leaves the sampling at
    // its default of 50 points.
    return std::make_unique<t_couture>(&zone, coupe(zone, {0.2f, 0}, {0, 1}), 0.01f, p_typeCourbe, p_dispo, p_script,
                                       false, p_ancrage, 0);
  }

  ScriptedDialogs dialogues;
  // Must follow dialogues, which it refers to; destruction in reverse order then removes the
  // installation before the object it uses.
  ScopedDialogs installe{dialogues};
  VoileMoule voile;
  ZoneMoule zone;
};

TEST_F(Couture, CreateRunsAlongTheCutWithTheDefaults) {
  const auto c = nouvelle(0, contraintesDistinctes(), true, true);
  EXPECT_EQ(c->Parent(), &zone);
  expectVect3(c->courbe().Point1(), {0.2f, -1, 0});
  expectVect3(c->courbe().Point2(), {0.2f, 1, 0});
  // vectdir is the chord turned a quarter turn to the left: the chord (0, 2) gives (-2, 0).
  expectVect3(c->courbe().vectdir(), {-2, 0, 0});
  expectVect3(c->courbe_pince().Point1(), {0.2f, -1, 0});
  expectVect3(c->courbe_pince().vectdir(), {-2, 0, 0});
  // Foot segments are 3 / 12 = 0.25 long, and 1.7 / 0.25 = 6.8 falls in segment 6.
  EXPECT_EQ(c->ip1(), 6);
  // The outline runs back along the head from x = 3, starting at segment 24: (3 - 1.7) / 0.25 =
  // 5.2, hence 24 + 5 = 29.
  EXPECT_EQ(c->ip2(), 29);
  expectVect3(c->pointDeb(), {1.7f, 0, 0});
  expectVect3(c->pointFin(), {1.7f, 2, 0});
  // The corner is the one that opens the side holding the end: segment 6 is on the first side
  // (corner 0), and segment 29 on the third (corner 2).
  EXPECT_EQ(c->indiceCoinAv1(), 0);
  EXPECT_EQ(c->indiceCoinAv2(), 2);
  EXPECT_NEAR(c->Getcorde(), 2.0f, kTol);
  EXPECT_EQ(c->DispoContraintes(), contraintesDistinctes());
  EXPECT_TRUE(dialogues.calls().empty());

  EXPECT_TRUE(c->CreeFromScript());
  EXPECT_FALSE(c->valide());
  EXPECT_FALSE(c->ContourNonFlatZone());
  EXPECT_TRUE(c->AncragePossibleSurContourEtendu());
  // Follows from the anchoring flag passed as true, with no separate argument for it.
  EXPECT_TRUE(c->CoutureDansPlanProjection());
  EXPECT_FALSE(c->PointDebAncreSurContourEtendu());
  EXPECT_FALSE(c->PointFinAncreSurContourEtendu());
  EXPECT_EQ(c->Getrecouvrement(), 0.01f);
  EXPECT_TRUE(c->GetrecouADroite());
  EXPECT_TRUE(c->DroitFilAvant());
  EXPECT_TRUE(c->DroitFilApres());
  EXPECT_EQ(c->signature_Pano(), -1);
  EXPECT_EQ(c->valeur_pince(), 0.0f);
  EXPECT_EQ(c->position_pince(), 0.5f);
  EXPECT_EQ(c->GetLongueurLatte(), -1.0f);
  EXPECT_EQ(c->TypeCouture(), t_TypeCouture::H_Null);
  EXPECT_EQ(c->couleurMaillage(), (t_coulRGB{100, 100, 100}));
  EXPECT_FALSE(c->refendu());
  EXPECT_EQ(c->ref_fuseau_maillage(), "");
  EXPECT_EQ(c->ListePolygoneFenetre().Count(), 0);
  EXPECT_FALSE(c->dispoContraintesTgte1().Active);
  EXPECT_FALSE(c->dispoContraintesTgte2().Active);
  const t_reglagesCouture r = c->reglages();
  // Comparing with a default-built object cannot notice a changed default, since both sides would
  // change together; the literal values below pin those down.
  EXPECT_EQ(r, t_reglagesCouture{});
  EXPECT_TRUE(r.f_doubleRecouAuDebut);
  EXPECT_TRUE(r.f_AllowFibreOutsideOutline);
  EXPECT_TRUE(r.f_LatteCalibree);
  EXPECT_EQ(r.f_rayonLatte, 0.0125f);
  EXPECT_EQ(r.f_ParamLongueurLatte, -1.0f);
  EXPECT_EQ(r.f_OffsetLatOeilletExtremitesRis, 0.001f);
  EXPECT_EQ(r.f_OffsetLatOeilletExtremitesRis2, 0.001f);
  EXPECT_EQ(r.f_PrintedTextHeight, 0.01f);
  EXPECT_EQ(r.f_CutAwayModeTracage, 1);
  EXPECT_EQ(r.f_CutAwayParamPositionnementPtIntermediaire, -1);
  EXPECT_EQ(r.f_InternalPatchQuantity, 1);
}

TEST_F(Couture, CurveKindByCode) {
  // Codes outside 0 to 3, here 4 and -1, fall back to the parabolic curve. The dart curve stays
  // parabolic whatever the code.
  const struct {
    int code;
    t_type_courbe type;
  } cas[] = {{0, t_type_courbe::parabolik}, {1, t_type_courbe::cubik},     {2, t_type_courbe::bezier},
             {3, t_type_courbe::spolaire},  {4, t_type_courbe::parabolik}, {-1, t_type_courbe::parabolik}};
  for (const auto& k : cas) {
    const auto c = nouvelle(k.code);
    EXPECT_EQ(c->courbe().Gettype_courbe(), k.type) << k.code;
    EXPECT_EQ(c->courbe_pince().Gettype_courbe(), t_type_courbe::parabolik) << k.code;
  }
}

TEST_F(Couture, SeamWithoutZoneTellsTheUser) {
  // The cut still comes from the fixture's zone; just the parent pointer is null. Both corner
  // indices then stay at -1, yet the user gets one message, not one per end.
  const t_couture c(nullptr, coupe(zone, {0.2f, 0}, {0, 1}), 0.01f, 0, {}, false, false, false, 0);
  EXPECT_EQ(c.indiceCoinAv1(), -1);
  EXPECT_EQ(c.indiceCoinAv2(), -1);
  // Has to stop the test on failure, because the next check reads element 0 of the list.
  ASSERT_EQ(dialogues.calls().size(), 1u);
  EXPECT_EQ(dialogues.calls()[0].text,
            "Error : Seam corner index assignation\nPlease report this error to the support service");
  EXPECT_EQ(c.Get_ContourParent(), nullptr);
  EXPECT_EQ(c.GetLongueurRefCordeBordure(), 0.0f);
}

// Everything inverser exchanges and everything it keeps.
struct EtatCouture {
  // Members are held by value, so a snapshot keeps its contents when the seam it came from is
  // changed afterwards.
  int ip1, ip2, coin1, coin2;
  bool droitFilAvant, droitFilApres;
  t_dispoContraintes dispo;
  t_dispoContraintesTgteBezier tgte1, tgte2;
  t_vect3 deb, fin;
  std::vector<t_vect2> courbe, pince;

  // The two curves are recorded as their sampled 2D polygons, which lets a reversal be checked
  // point by point without knowing how each curve kind stores its poles.
  explicit EtatCouture(const t_couture& c)
      : ip1(c.ip1()), ip2(c.ip2()), coin1(c.indiceCoinAv1()), coin2(c.indiceCoinAv2()),
        droitFilAvant(c.DroitFilAvant()), droitFilApres(c.DroitFilApres()), dispo(c.DispoContraintes()),
        tgte1(c.dispoContraintesTgte1()), tgte2(c.dispoContraintesTgte2()), deb(c.pointDeb()), fin(c.pointFin()),
        courbe(c.courbe().GetPolygone2d().begin(), c.courbe().GetPolygone2d().end()),
        pince(c.courbe_pince().GetPolygone2d().begin(), c.courbe_pince().GetPolygone2d().end()) {}
};

// Settings and indices must match exactly, points within the tolerance of the expectVect helpers.
// The ASSERT on the sizes keeps the loops in range, but it leaves this function only: the calling
// test goes on.
void expectMemeEtat(const EtatCouture& a, const EtatCouture& b) {
  EXPECT_EQ(a.ip1, b.ip1);
  EXPECT_EQ(a.ip2, b.ip2);
  EXPECT_EQ(a.coin1, b.coin1);
  EXPECT_EQ(a.coin2, b.coin2);
  EXPECT_EQ(a.droitFilAvant, b.droitFilAvant);
  EXPECT_EQ(a.droitFilApres, b.droitFilApres);
  EXPECT_EQ(a.dispo, b.dispo);
  EXPECT_EQ(a.tgte1, b.tgte1);
  EXPECT_EQ(a.tgte2, b.tgte2);
  expectVect3(a.deb, b.deb);
  expectVect3(a.fin, b.fin);
  ASSERT_EQ(a.courbe.size(), b.courbe.size());
  for (std::size_t i = 0; i < a.courbe.size(); ++i) expectVect2(a.courbe[i], b.courbe[i]);
  ASSERT_EQ(a.pince.size(), b.pince.size());
  for (std::size_t i = 0; i < a.pince.size(); ++i) expectVect2(a.pince[i], b.pince[i]);
}

TEST_F(Couture, InverserExchangesTheEndsAndTwiceRestoresEveryField) {
  for (const int type : {0, 1, 2, 3}) {
    SCOPED_TRACE(type);
    auto c = nouvelle(type, contraintesDistinctes());
    // A curve with depth, so that reversing it shows (the polar spline has
    // no inner pole to move).
    if (type != 3) c->courbe().Depl_PointControle(type == 2 ? 3 : 1, {0.5f, 0.2f});
    // The other flag keeps its default of true, so the two differ and their exchange can be seen.
    c->SetDroitFilAvant(false);
    // Gives the first tangent constraint a value of its own, to show further down that inverser
    // leaves it on the first end instead of exchanging it.
    c->SetdispoContraintesTgte1({true, 2, 0.25f, 0.5f});
    const EtatCouture avant(*c);

    c->inverser();
    const EtatCouture une(*c);
    EXPECT_EQ(une.ip1, avant.ip2);
    EXPECT_EQ(une.ip2, avant.ip1);
    EXPECT_EQ(une.coin1, avant.coin2);
    EXPECT_EQ(une.coin2, avant.coin1);
    EXPECT_EQ(une.droitFilAvant, avant.droitFilApres);
    EXPECT_EQ(une.droitFilApres, avant.droitFilAvant);
    // The end constraints trade places with their values untouched: modeP1 takes the 2 of modeP2,
    // and AngleP1 takes 0.4 with no change of sign.
    EXPECT_EQ(une.dispo.modeP1, 2);
    EXPECT_TRUE(une.dispo.AngleCstP2);
    EXPECT_EQ(une.dispo.ratioP1, 0.9f);
    EXPECT_EQ(une.dispo.longDevToP2, 0.3f);
    EXPECT_EQ(une.dispo.AngleP1, 0.4f);
    EXPECT_EQ(une.dispo.RefAngleP2, 3);
    EXPECT_EQ(une.dispo.PatchDefP1Angle1, 1.2f);
    EXPECT_EQ(une.dispo.PatchDefP2Distance, 1.3f);
    EXPECT_EQ(une.dispo.PatchDefP1Angle2, 1.6f);
    EXPECT_EQ(une.dispo.VariablePosP1, "end");
    EXPECT_EQ(une.tgte1, avant.tgte1);
    expectVect3(une.deb, avant.fin);
    // The same line run the other way; the dart curve is not reversed.
    ASSERT_EQ(une.courbe.size(), avant.courbe.size());
    // Sample i of the reversed curve must meet sample size - 1 - i of the original, so the first
    // is compared with the last and so on.
    for (std::size_t i = 0; i < avant.courbe.size(); ++i)
      expectVect2(une.courbe[i], avant.courbe[avant.courbe.size() - 1 - i], 1e-4f);
    // Still the end on the foot, although the main curve now starts from the head.
    expectVect3(c->courbe_pince().Point1(), {0.2f, -1, 0});

    c->inverser();
    // Restoring the original state also proves the parts not checked after a single call, such as
    // the second tangent constraint and the dart curve's samples.
    expectMemeEtat(EtatCouture(*c), avant);
  }
}

TEST_F(Couture, CopyKeepsTheSettingsAndDropsCachesDartValuesAndScriptFlag) {
  // The script flag is set to true here so that its return to false in the copy is a real change.
  auto c = nouvelle(2, contraintesDistinctes(), true);
  c->SetTypeCouture(t_TypeCouture::H_Fenetre);
  c->SetcouleurMaillage({1, 2, 3});
  c->SetLongueurLatte(0.8f);
  c->Setrecouvrement(0.03f);
  c->SetrecouADroite(false);
  c->SetDroitFilApres(false);
  c->Setrefendu(true);
  c->Setref_fuseau_maillage("F1");
  c->Setprecision_polygone_specifique(80);
  c->SetdispoContraintesTgte2({true, 1, 0.5f, -0.25f});
  c->reglages().f_NbPenons = 4;
  c->reglages().f_PrintedTextCustom = "Tavoreth";
  c->reglages().f_CutAwayAB = 0.15f;
  c->reglages().f_NeedCheckAngleExtremiteYarnPassGeo = true;
  c->ListePolygoneFenetre().Ajouter(std::make_unique<t_polygone_2d>(std::vector<t_vect2>{{0, 0}, {1, 0}, {1, 1}}));
  // Builds the polyline, which fills the triangle list as well. Without this the source would have
  // no triangles, and an empty list in the copy would prove nothing.
  ASSERT_GT(c->Getpolygone3d().Count(), 0);
  ASSERT_FALSE(c->RefTrianglesSurface().empty());

  const auto copie = c->get_copie();
  EXPECT_FALSE(copie->CreeFromScript());
  // Has to be read before the copy's own Getpolygone3d call at the end, which would fill the list.
  EXPECT_TRUE(copie->RefTrianglesSurface().empty());
  EXPECT_EQ(copie->valeur_pince(), 0.0f);
  EXPECT_EQ(copie->position_pince(), 0.5f);
  EXPECT_FALSE(copie->valide());
  EXPECT_EQ(copie->Parent(), &zone);
  EXPECT_EQ(copie->TypeCouture(), t_TypeCouture::H_Fenetre);
  EXPECT_EQ(copie->couleurMaillage(), (t_coulRGB{1, 2, 3}));
  EXPECT_EQ(copie->GetLongueurLatte(), 0.8f);
  EXPECT_EQ(copie->Getrecouvrement(), 0.03f);
  EXPECT_FALSE(copie->GetrecouADroite());
  EXPECT_FALSE(copie->DroitFilApres());
  EXPECT_TRUE(copie->refendu());
  EXPECT_EQ(copie->ref_fuseau_maillage(), "F1");
  EXPECT_EQ(copie->precision_polygone_specifique(), 80);
  EXPECT_EQ(copie->DispoContraintes(), c->DispoContraintes());
  EXPECT_EQ(copie->dispoContraintesTgte2(), c->dispoContraintesTgte2());
  EXPECT_EQ(copie->reglages(), c->reglages());
  EXPECT_EQ(copie->ip1(), c->ip1());
  EXPECT_EQ(copie->indiceCoinAv2(), c->indiceCoinAv2());
  expectVect3(copie->pointFin(), c->pointFin());
  // Curves and window outlines are the copy's own.
  EXPECT_NE(&copie->courbe(), &c->courbe());
  EXPECT_EQ(copie->courbe().Gettype_courbe(), t_type_courbe::bezier);
  // Adds a fourth vertex to the source's window outline; the copy must still count the three
  // vertices of the triangle.
  c->ListePolygoneFenetre().GET_element(0).Ajouter({5, 5});
  EXPECT_EQ(copie->ListePolygoneFenetre().GET_element(0).Count(), 3);
  // Its polyline is built again on demand.
  EXPECT_EQ(copie->Getpolygone3d().Count(), c->Getpolygone3d().Count());
}

TEST_F(Couture, CopyComputesItsEndsFromItsCurve) {
  auto c = nouvelle();
  // Moves the curve alone: the source keeps its stored end at x = 1.7, while the copy derives its
  // own from the curve, 0.5 + 1.5 = 2.0.
  c->courbe().SetPoint1({0.5f, -1, 0});
  const t_couture copie(*c);
  expectVect3(copie.pointDeb(), {2.0f, 0, 0});
  expectVect3(c->pointDeb(), {1.7f, 0, 0});
}

TEST(TypeCouture, DefaultColours) {
  const t_coulRGB blanc{255, 255, 255}, latte{89, 64, 64}, coulisseau{26, 26, 26}, cutAway{255, 0, 26};
  // Indexed by the numeric value of t_TypeCouture, so a kind added to the enum needs its colour at
  // the same position here.
  const t_coulRGB attendues[kNbTypesCouture] = {blanc, blanc,    blanc,   blanc,   blanc, latte, latte,
                                                coulisseau, cutAway, cutAway, cutAway, blanc, blanc};
  for (int k = 0; k < kNbTypesCouture; ++k)
    EXPECT_EQ(couleurParDefaut(static_cast<t_TypeCouture>(k)), attendues[k]) << k;
}

TEST_F(Couture, SetTypeCoutureGivesTheKindsColourWhenTheKindChanges) {
  using T = t_TypeCouture;
  // The first three rows keep the custom colour: the kind is unchanged, or passes between H_Batten
  // and H_FullBatten in either direction. The other rows are real changes of kind and must replace
  // it with the new kind's default.
  const struct {
    T depart, nouveau;
    t_coulRGB attendue;
  } cas[] = {
      {T::H_Null, T::H_Null, {1, 2, 3}},
      {T::H_FullBatten, T::H_Batten, {1, 2, 3}},
      {T::H_Batten, T::H_FullBatten, {1, 2, 3}},
      {T::H_Null, T::H_CutAwayTack, {255, 0, 26}},
      {T::H_Null, T::H_FullBatten, {89, 64, 64}},
      {T::H_Batten, T::H_Slide, {26, 26, 26}},
      {T::H_CutAwayTack, T::H_Null, {255, 255, 255}},
      {T::H_Ris, T::H_PrintedText, {255, 255, 255}},
  };
  for (const auto& k : cas) {
    auto c = nouvelle();
    c->SetTypeCouture(k.depart);
    // Has to come after the starting kind is set, since that call may itself replace the colour.
    c->SetcouleurMaillage({1, 2, 3});
    c->SetTypeCouture(k.nouveau);
    EXPECT_EQ(c->TypeCouture(), k.nouveau);
    EXPECT_EQ(c->couleurMaillage(), k.attendue)
        << static_cast<int>(k.depart) << " -> " << static_cast<int>(k.nouveau);
  }
}

TEST_F(Couture, EndsOnTheMouldFallBackToTheStoredEnds) {
  // An end read from the curve is kept if it lands close enough to the stored one: a gap of 0.0015
  // passes and 0.0025 does not. A shift of -5 sends both ends outside the mould, where there is no
  // point to find.
  const struct {
    const char* nom;
    t_vect2 deplacement;  // of the curve's ends, in the plane
    bool stockee;         // the stored end is returned
  } cas[] = {
      {"near", {0, 0.0015f}, false},
      {"too far", {0, 0.0025f}, true},
      {"off the mould", {0, -5}, true},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.nom);
    auto c = nouvelle();
    c->courbe().SetPoint1(somme3d(c->courbe().Point1(), vect2VersVect3(k.deplacement, 0)));
    // The opposite sign makes both ends move towards each other for a positive shift, so the small
    // shifts stay within the mould.
    c->courbe().SetPoint2(somme3d(c->courbe().Point2(), vect2VersVect3(multScalaire2d(k.deplacement, -1), 0)));
    // On the mould the start's y is -1 + shift + 1, that is the shift itself; the end's is 2 minus
    // the shift.
    const t_vect3 debut = k.stockee ? t_vect3{1.7f, 0, 0} : t_vect3{1.7f, k.deplacement.y, 0};
    const t_vect3 fin = k.stockee ? t_vect3{1.7f, 2, 0} : t_vect3{1.7f, 2 - k.deplacement.y, 0};
    expectVect3(c->GetPDebut(), debut);
    expectVect3(c->GetPFin(), fin);
  }
}

TEST_F(Couture, SetP1P2MovesBothCurvesAndInvalidates) {
  auto c = nouvelle();
  // Fills the triangle list, so that finding it empty after set_p1_p2 shows that the cache was
  // cleared.
  c->Getpolygone3d();
  ASSERT_FALSE(c->RefTrianglesSurface().empty());
  // The points are in the plane, and the two outline segment numbers are taken from the caller as
  // given.
  c->set_p1_p2({-1.5f, 0.5f}, {1.5f, 0.2f}, 40, 17);
  EXPECT_EQ(c->ip1(), 40);
  EXPECT_EQ(c->ip2(), 17);
  for (const t_courbe* k : {&c->courbe(), &c->courbe_pince()}) {
    expectVect3(k->Point1(), {-1.5f, 0.5f, 0});
    expectVect3(k->Point2(), {1.5f, 0.2f, 0});
    // The perpendicular is computed again for the new chord: (3, -0.3) turned a quarter turn gives
    // (0.3, 3).
    expectVect3(k->vectdir(), {0.3f, 3, 0});
  }
  EXPECT_TRUE(c->RefTrianglesSurface().empty());
  EXPECT_FALSE(c->valide());
}

TEST_F(Couture, EtirerStretchesBothCurves) {
  auto c = nouvelle();
  // The start stays in place and the chord shrinks from 2 to 1.5; the dart curve has to follow, or
  // it would no longer span the same ends.
  c->etirer({0.2f, -1, 0}, {0.2f, 0.5f, 0});
  for (const t_courbe* k : {&c->courbe(), &c->courbe_pince()}) {
    expectVect3(k->Point1(), {0.2f, -1, 0});
    expectVect3(k->Point2(), {0.2f, 0.5f, 0});
  }
}

TEST_F(Couture, ToutHomotheticPlacesBothEndsByRatio) {
  auto c = nouvelle(0, contraintesDistinctes());
  c->ToutHomothetic();
  // The modes were 1 and 2, so both really change to 0, while the ratio set beforehand is kept.
  EXPECT_EQ(c->DispoContraintes().modeP1, 0);
  EXPECT_EQ(c->DispoContraintes().modeP2, 0);
  EXPECT_EQ(c->DispoContraintes().ratioP1, 0.1f);
}

TEST_F(Couture, ConstraintSettersSetOneField) {
  auto c = nouvelle();
  c->SetDispoContrainteP1(5);
  c->SetDispoContrainteP2(12);
  c->SetDispoContrainteAglCstP2(true);
  c->SetDispoContrainteRefAngleP1(7);
  c->SetDispoContrainteTgte2Active(true);
  // Starts from the defaults and receives just the fields set above. Comparing the whole structure
  // therefore also catches a setter that writes to a neighbouring field.
  t_dispoContraintes attendu;
  attendu.modeP1 = 5;
  attendu.modeP2 = 12;
  attendu.AngleCstP2 = true;
  attendu.RefAngleP1 = 7;
  EXPECT_EQ(c->DispoContraintes(), attendu);
  EXPECT_TRUE(c->dispoContraintesTgte2().Active);
  EXPECT_FALSE(c->dispoContraintesTgte1().Active);
  // Allowing an anchor on the extended outline is enough to put the seam in the projection plane,
  // as the constructor argument does.
  c->SetAncragePossibleSurContourEtendu(true);
  EXPECT_TRUE(c->CoutureDansPlanProjection());
}

TEST_F(Couture, ReferenceChordsAreTheCornerTriangleSides) {
  // Tack (0, 0, 0), head (0, 2, 0), clew (3, 0, 0), peak (3, 2, 0).
  const auto c = nouvelle();
  EXPECT_NEAR(c->GetLongueurRefCordeBordure(), 3.0f, kTol);
  EXPECT_NEAR(c->GetLongueurRefCordeGuindant(), 2.0f, kTol);
  // Measured from the head to the clew, sqrt(3 * 3 + 2 * 2), and not along the side from clew to
  // peak, which is 2 long.
  EXPECT_NEAR(c->GetLongueurRefCordeChute(), std::sqrt(13.0f), kTol);
  EXPECT_NEAR(c->GetLongueurRefCordeTetiere(), 3.0f, kTol);
}

TEST_F(Couture, OutlineChoiceFollowsTheNonFlatFlag) {
  // The flat outline is a copy of the other one, so both have the same geometry and the checks
  // have to compare addresses.
  zone.contourPlat = std::make_unique<t_contour_zone>(zone.contour_Non_Flat_zone());
  const t_couture propre(&zone, coupe(zone, {0.2f, 0}, {0, 1}), 0, 0, {}, false, true, false, 0);
  const t_couture courante(&zone, coupe(zone, {0.2f, 0}, {0, 1}), 0, 0, {}, false, false, false, 0);
  EXPECT_EQ(propre.Get_ContourParent(), &zone.contour_Non_Flat_zone());
  EXPECT_EQ(courante.Get_ContourParent(), zone.contourPlat.get());
}

TEST_F(Couture, PolylineLiesOnTheMouldWithATrianglePerPoint) {
  auto c = nouvelle();
  const t_polygone_3d& p = c->Getpolygone3d();
  // 50 samples; those at the ends lie on the mould's border.
  EXPECT_GE(p.Count(), 48);
  EXPECT_LE(p.Count(), 50);
  EXPECT_EQ(static_cast<int>(c->RefTrianglesSurface().size()), p.Count());
  for (int i = 0; i < p.Count(); ++i) {
    EXPECT_NEAR(p[i].x, 1.7f, kTol);
    EXPECT_NEAR(p[i].z, 0.0f, kTol);
    EXPECT_NE(c->refTriangleSurface(i), nullptr);
  }
  // One past the last point gives a null pointer instead of reading beyond the list.
  EXPECT_EQ(c->refTriangleSurface(p.Count()), nullptr);
  const t_polygone_2d& q = c->Getpolygone2d_projection();
  ASSERT_EQ(q.Count(), p.Count());
  // Back in the plane, x is 1.7 - 1.5 = 0.2 and y is the mould's y less 1.
  for (int i = 0; i < q.Count(); ++i) expectVect2(q[i], {0.2f, p[i].y - 1});
}

TEST(CoutureSurMoule, PolylineOnTheCylinderAndInThePlane) {
  ScriptedDialogs dialogues;
  ScopedDialogs installe(dialogues);
  VoileMoule voile(t_moule::cylindre);
  ZoneMoule zone(voile);
  // A cut along the axis (y), in the middle of the arc.
  const t_res_idpoly res = coupe(zone, {0.1f, 0}, {0, 1});
  ASSERT_TRUE(res.inter_Ok);
  // The last argument asks for 60 samples instead of the default; the check below leaves room for
  // a few lost at the border.
  t_couture surMoule(&zone, res, 0, 0, {}, false, false, false, 60);
  const t_polygone_3d& p = surMoule.Getpolygone3d();
  EXPECT_GE(p.Count(), 55);
  EXPECT_EQ(static_cast<int>(surMoule.RefTrianglesSurface().size()), p.Count());
  // The cylinder's axis is the y axis, so the distance of a point from it is taken from x and z
  // alone.
  for (const t_vect3& P : p) EXPECT_NEAR(std::hypot(P.x, P.z), essai_coutures::kCylR, 1e-3);

  // Kept in the plane: lifted from it, no triangle.
  t_couture plane(&zone, res, 0, 0, {}, false, false, true, 0);
  const t_polygone_3d& q = plane.Getpolygone3d();
  // Exactly 50 this time: the points are not looked up on the mould, so none can miss it.
  EXPECT_EQ(q.Count(), 50);
  EXPECT_TRUE(plane.RefTrianglesSurface().empty());
  t_contour_zone& contour = zone.Getcontour();
  for (const t_vect3& P : q) {
    // A point is in the reference plane when the vector from it to the barycentre of the corners
    // is square to the plane's normal.
    EXPECT_NEAR(produitScalaire3d(difference3d(contour.GetBarycentre_coins(), P), contour.GetPlanRef_Normale()), 0,
                kTol);
  }
}

// The surface reads a seam through its view: the overlap line and the
// geodesic between the ends, on the plane.
TEST_F(Couture, SurfaceReadsTheSeamThroughItsView) {
  auto c = nouvelle();
  c->Setrecouvrement(0.02f);
  const auto recouvrement = voile.moule().PoserRecouvrementCouture(*c, true, true);
  ASSERT_GE(recouvrement->Count(), 40);
  // Half the overlap beside the seam, all on one side.
  for (const t_vect3& P : *recouvrement) EXPECT_NEAR(P.x, recouvrement->premier().x, 1e-5);
  // Half of the 0.02 overlap. The absolute value leaves open on which side of the seam the line
  // falls.
  EXPECT_NEAR(std::fabs(recouvrement->premier().x - 1.7f), 0.01f, 1e-4);

  std::vector<ptr_triangleSurface> triangles;
  int methode = 0;
  std::string trace;
  const auto geodesique = zone.geodesic(*c, triangles, 1e-4f, 50, methode, trace, false, 0);
  ASSERT_NE(geodesique, nullptr);
  ASSERT_GE(geodesique->Count(), 2);
  for (const t_vect3& P : *geodesique) EXPECT_NEAR(P.x, 1.7f, 1e-3);
  // The geodesic must run in the seam's own direction, from its start to its end.
  expectVect3(geodesique->premier(), c->GetPDebut(), 1e-3f);
  expectVect3(geodesique->dernier(), c->GetPFin(), 1e-3f);
}

// The mould's normal along the polyline: its triangle's, or the mould's own
// near a point that has none; (1, 0, 0) outside the polyline.
TEST(CoutureSurMoule, NormalsAlongThePolyline) {
  ScriptedDialogs dialogues;
  ScopedDialogs installe(dialogues);
  for (const t_moule moule : {t_moule::plan, t_moule::cylindre}) {
    SCOPED_TRACE(essai_coutures::nomMoule(moule));
    VoileMoule voile(moule);
    ZoneMoule zone(voile);
    const t_res_idpoly res = coupe(zone, {0.1f, 0}, {0, 1});
    for (const bool dansLePlan : {false, true}) {
      SCOPED_TRACE(dansLePlan ? "kept in the plane" : "on the mould");
      t_couture c(&zone, res, 0, 0, {}, false, false, dansLePlan, 0);
      // Called on a fresh seam, before Getpolygone3d, so it has to build the polyline by itself
      // for the counts to agree.
      const t_polygone_3d normales = c.GetCopyPolyNormales();
      const t_polygone_3d& p = c.Getpolygone3d();
      ASSERT_EQ(normales.Count(), p.Count());
      for (int i = 0; i < p.Count(); ++i) {
        if (dansLePlan) {
          // A seam kept in the plane has no triangles, so its normals come from the zone's local
          // approximation at the same point.
          expectVect3(normales[i], zone.CalculNormaleLocaleApprox(p[i]));
          // The flat mould's plane holds the seam: its normal all along.
          if (moule == t_moule::plan) {
            EXPECT_NEAR(std::fabs(normales[i].z), 1.0f, 1e-5f) << i;
          }
          continue;
        }
        // Square to the plane, or along the cylinder's radius.
        const t_vect3 radial = moule == t_moule::plan ? t_vect3{0, 0, 1} : t_vect3{p[i].x / 2, 0, p[i].z / 2};
        // A scalar product of 1 or -1 means parallel; the absolute value accepts a normal pointing
        // either way.
        EXPECT_NEAR(std::fabs(produitScalaire3d(normales[i], radial)), 1.0f, 2e-3f) << i;
      }
      expectVect3(c.GetNormalePt(p.Count()), {1, 0, 0});
      expectVect3(c.GetNormalePt(-1), {1, 0, 0});
    }
  }
}

TEST_F(Couture, SubsamplingKeepsEvenlySpacedPointsWithTheirTriangles) {
  auto c = nouvelle();
  c->sousEchantilloner(7);  // nothing built yet: nothing to keep
  // Both lists are copied, not referenced, because sousEchantilloner shortens the seam's own.
  const t_polygone_3d entier = c->Getpolygone3d();
  const std::vector<ptr_triangleSurface> triangles = c->RefTrianglesSurface();
  ASSERT_GT(entier.Count(), 20);
  // Builds the plane projection at full length, so the last check shows that it follows the
  // shortened polyline instead of keeping its old size.
  c->Getpolygone2d_projection();
  c->sousEchantilloner(entier.Count());  // too many asked: unchanged
  EXPECT_EQ(c->Getpolygone3d().Count(), entier.Count());

  c->sousEchantilloner(7);
  // Maps a position in the shortened polyline to its index in the full one, and so gives the
  // expected point and the expected triangle alike.
  const t_liste_indice gardes = indicesSousEchantillonnage(entier, 7);
  const t_polygone_3d& p = c->Getpolygone3d();
  ASSERT_EQ(p.Count(), gardes.Count());
  ASSERT_EQ(static_cast<int>(c->RefTrianglesSurface().size()), p.Count());
  for (int i = 0; i < p.Count(); ++i) {
    expectVect3(p[i], entier[gardes[i]]);
    EXPECT_EQ(c->RefTrianglesSurface()[static_cast<std::size_t>(i)],
              triangles[static_cast<std::size_t>(gardes[i])]);
  }
  expectVect3(p.premier(), entier.premier());
  expectVect3(p.dernier(), entier.dernier());
  EXPECT_EQ(c->Getpolygone2d_projection().Count(), p.Count());
}

TEST_F(Couture, OutlineVerticesAndDirectionsAtTheEnds) {
  // The ends lie on outline segments 6 (the foot) and 29 (the head).
  const auto c = nouvelle();
  t_vect3 P1, P2, v1, v2;
  c->get_PointsEtVecteursContourAuxExtremites(P1, P2, v1, v2);
  // The vertex that opens segment 6: 6 * 0.25 = 1.5. The vector v1 leads from it to the next
  // vertex.
  expectVect3(P1, {1.5f, 0, 0});
  // Segment 29 is five segments into the head, so it starts at 3 - 5 * 0.25 = 1.75; the outline
  // runs towards x = 0 there, hence the negative v2.
  expectVect3(P2, {1.75f, 2, 0});
  expectVect3(v1, {0.25f, 0, 0});
  expectVect3(v2, {-0.25f, 0, 0});

  const t_couture seule(nullptr, coupe(zone, {0.2f, 0}, {0, 1}), 0.01f, 0, {}, false, false, false, 0);
  // The variables still hold the results of the call above, so these checks show that a seam
  // without zone overwrites them with fixed values: the origin for a point, (1, 1, 1) for a
  // vector.
  seule.get_PointsEtVecteursContourAuxExtremites(P1, P2, v1, v2);
  expectVect3(P1, {0, 0, 0});
  expectVect3(v2, {1, 1, 1});
}

// Only a polar-spline seam keeps its poles away from its ends.
TEST_F(Couture, PolesTooNearTheEndsMoveOnlyOnAPolarSplineSeam) {
  for (const int type : {3, 2}) {
    SCOPED_TRACE(type);
    auto c = nouvelle(type);
    c->courbe().diviser(0.5f);
    c->courbe().diviser(0.02f);
    c->courbe().Depl_PointControle_adim(type == 3 ? 10 : 15, {0.02f, 0.0f});
    t_vect2 avant, apres;
    // Pole 10 is read before and after the adjustment in the curve's dimensionless coordinates,
    // where x runs along the chord.
    c->courbe().Posi_PointControle_adim(10, avant);
    c->AjusterPointsTropProchesLimites(0.1f);
    c->courbe().Posi_PointControle_adim(10, apres);
    if (type == 3) {
      // The pole was given x = 0.02, so a value above 0.04 means it was pushed away from the
      // start.
      EXPECT_GT(apres.x, 0.04f);
    } else {
      expectVect2(apres, avant);
    }
  }
}

// A Bezier seam's inner pole takes the place of its nearest sample, so the
// polyline passes through it; samples off the mould are dropped.
TEST_F(Couture, PolylineKeepsTheBezierPolesAndDropsTheMisses) {
  // Built by hand to pass true for the anchoring argument: kept in the plane, the seam loses no
  // sample, and the count of 50 below can be exact.
  auto c = std::make_unique<t_couture>(&zone, coupe(zone, {0.2f, 0}, {0, 1}), 0.01f, 2, t_dispoContraintes{}, false,
                                       false, true, 0);
  c->courbe().diviser(0.3f);
  c->courbe().Depl_PointControle(10, {0.6f, -0.35f});
  const t_polygone_3d& p = c->Getpolygone3d();
  ASSERT_EQ(p.Count(), 50);
  const t_vect3 pole = zone.Getcontour().Coord3D_PointProjete({0.6f, -0.35f});
  int trouves = 0;
  for (const t_vect3& P : p) trouves += distance3d(P, pole) < kTol ? 1 : 0;
  // One match with the count still at 50 means that the pole replaced a sample and was not
  // inserted beside it.
  EXPECT_EQ(trouves, 1);

  // Half the seam beyond the foot.
  auto dehors = nouvelle();
  // From y = -3 to 1 in the plane is a length of 4, of which the half below -1 misses the mould:
  // about 25 of the 50 samples remain.
  dehors->set_p1_p2({0.2f, -3}, {0.2f, 1}, 6, 29);
  const t_polygone_3d& q = dehors->Getpolygone3d();
  EXPECT_GE(q.Count(), 24);
  EXPECT_LE(q.Count(), 26);
  // A dropped sample must not leave an entry in the triangle list, or the triangles after it would
  // belong to the wrong points.
  EXPECT_EQ(static_cast<int>(dehors->RefTrianglesSurface().size()), q.Count());
  for (const t_vect3& P : q) EXPECT_GE(P.y, -kTol);
}

}  // namespace

}  // namespace kv_couture_test
