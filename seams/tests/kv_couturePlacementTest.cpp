#include "seams/seam/kv_couture.h"

#include "MouleEssai.h"
#include "geometry/curves/kv_CourbeBezier.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

namespace kv_couture_placement_test {

namespace {

using essai_coutures::expectVect2;
using essai_coutures::expectVect3;
using essai_coutures::kTol;
using essai_coutures::t_moule;
using essai_coutures::VoileMoule;
using essai_coutures::ZoneMoule;

// Corners of the zone over the whole mould (12 segments a side): tack 0,
// clew 12, peak 24, head 36, tack again 48. Corner segments: 0 the foot, 1
// the leech side, 2 the head, 3 the luff side.
constexpr int kClew = 12, kPeak = 24, kHead = 36;

t_vect3 f3(const essai::Fonction& F, double s, double t) { return essai::f3(F(s, t)); }

// Developed length of the foot (and of the head): 12 chords of the mould's
// border.
float longueurPied(t_moule p_moule) {
  if (p_moule == t_moule::cylindre) {
    return static_cast<float>(12 * 2 * essai_coutures::kCylR * std::sin(essai_coutures::kCylTheta / 24));
  }
  return static_cast<float>(essai_coutures::kPlanLargeur);
}

// The point at developed distance d along the outline polygon from vertex
// `debut`, forward.
t_vect3 surContour(const t_polygone_3d& V, int debut, float d) {
  for (int i = debut; i + 1 < V.Count(); ++i) {
    const float l = distance3d(V[i], V[i + 1]);
    if (d <= l) return somme3d(V[i], multScalaire3d(difference3d(V[i], V[i + 1]), d / l));
    d -= l;
  }
  return V.dernier();
}

// The zone plane is a rectangle on both moulds (the cylinder's arcs project
// onto straight lines): half its width and height.
t_vect2 demiRectangle(t_moule p_moule) {
  if (p_moule == t_moule::cylindre) {
    return {static_cast<float>(essai_coutures::kCylR * std::sin(essai_coutures::kCylTheta / 2)),
            static_cast<float>(essai_coutures::kCylH / 2)};
  }
  return {static_cast<float>(essai_coutures::kPlanLargeur / 2), static_cast<float>(essai_coutures::kPlanHauteur / 2)};
}

// The crossing of the line through P along D with the rectangle's border
// that lies farther from P.
t_vect2 sortieRectangle(t_vect2 demi, t_vect2 P, t_vect2 D) {
  float tmin = -1e30f, tmax = 1e30f;
  for (int k = 0; k < 2; ++k) {
    if (std::fabs(D[k]) < 1e-12f) continue;
    float a = (-demi[k] - P[k]) / D[k], b = (demi[k] - P[k]) / D[k];
    if (a > b) std::swap(a, b);
    tmin = std::max(tmin, a);
    tmax = std::min(tmax, b);
  }
  const float t = std::fabs(tmax) > std::fabs(tmin) ? tmax : tmin;
  return somme2d(P, multScalaire2d(D, t));
}

class Placement : public ::testing::TestWithParam<t_moule> {
 protected:
  Placement() : voile(GetParam()), zone(voile) {}

  t_contour_zone& contour() { return zone.Getcontour(); }
  const t_polygone_3d& V() { return contour().polygone(); }
  const t_polygone_2d& p() { return contour().Getpolygone_projete(); }
  t_vect2 projete(const t_vect3& P) { return contour().Projeter_Point3d_Sur_PlanRef(P); }

  // A seam from the foot to the head, near the middle.
  std::unique_ptr<t_couture> montante(int p_typeCourbe = 0, bool p_ancrage = false) {
    return coupe({0.1f, 0.0f}, {0.0f, 1.0f}, p_typeCourbe, p_ancrage);
  }
  // A seam from the luff side to the leech side.
  std::unique_ptr<t_couture> traversante(int p_typeCourbe = 0, bool p_ancrage = false) {
    return coupe({0.0f, 0.2f}, {1.0f, 0.0f}, p_typeCourbe, p_ancrage);
  }
  std::unique_ptr<t_couture> coupe(t_vect2 M, t_vect2 D, int p_typeCourbe, bool p_ancrage) {
    t_res_idpoly res;
    intersectionDroitePolygone(p(), M, D, res);
    EXPECT_TRUE(res.inter_Ok);
    return std::make_unique<t_couture>(&zone, res, 0.01f, p_typeCourbe, t_dispoContraintes{}, false, false, p_ancrage,
                                       0);
  }
  void placer(t_couture& c, const t_dispoContraintes& d) {
    c.SetDispoContraintesSansMAJPosition(d);
    c.reconstruireSelonContraintes(*c.Get_ContourParent());
  }

  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  VoileMoule voile;
  ZoneMoule zone;
};

INSTANTIATE_TEST_SUITE_P(Moules, Placement, ::testing::Values(t_moule::plan, t_moule::cylindre),
                         [](const auto& info) { return std::string(essai_coutures::nomMoule(info.param)); });

// Every position mode puts its end at the developed distance of the mode
// table from the corner before it, on the 3D outline.
TEST_P(Placement, EachModePutsItsEndAtItsDistanceFromTheCornerBefore) {
  const essai::Fonction& F = voile.F;
  const float L = longueurPied(GetParam());
  const float pied = distance3d(f3(F, 0, 0), f3(F, 0, 1));
  const float guindant = distance3d(f3(F, 0, 0), f3(F, 1, 0));
  const float chute = distance3d(f3(F, 1, 0), f3(F, 0, 1));
  const float tetiere = distance3d(f3(F, 1, 0), f3(F, 1, 1));
  const struct {
    const char* nom;
    int mode;
    float valeur;  // ratio, or developed length for modes 1 and 2
    float d;       // expected distance from the tack along the foot
  } cas[] = {
      {"1 at 0: the corner before", 1, 0.0f, 0.0f},
      {"2 at 0: the corner after", 2, 0.0f, L},
      {"0", 0, 0.25f, 0.25f * L},
      {"3 as 0", 3, 0.6f, 0.6f * L},
      {"1", 1, 0.4f, 0.4f},
      {"2", 2, 0.4f, L - 0.4f},
      {"5 leech chord", 5, 0.2f, 0.2f * chute},
      {"6 luff chord", 6, 0.5f, 0.5f * guindant},
      {"7 foot chord", 7, 0.3f, 0.3f * pied},
      {"8 from the corner after, leech chord", 8, 0.2f, L - 0.2f * chute},
      {"9 luff chord", 9, 0.5f, L - 0.5f * guindant},
      {"10 foot chord", 10, 0.3f, L - 0.3f * pied},
      {"11 head chord", 11, 0.4f, 0.4f * tetiere},
      {"12 head chord", 12, 0.4f, L - 0.4f * tetiere},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.nom);
    auto c = montante();
    t_dispoContraintes d;
    d.modeP1 = k.mode;
    d.ratioP1 = d.longDevToP1 = k.valeur;
    d.modeP2 = k.mode;
    d.ratioP2 = d.longDevToP2 = k.valeur;
    placer(*c, d);
    // End 2 on the head, from the peak towards the head, as long as the foot.
    const t_vect3 attendu1 = surContour(V(), 0, k.d);
    const t_vect3 attendu2 = surContour(V(), kPeak, k.d);
    expectVect3(c->pointDeb(), attendu1);
    expectVect2(vect3VersVect2(c->courbe().Point1()), projete(attendu1));
    expectVect3(c->pointFin(), attendu2);
    expectVect2(vect3VersVect2(c->courbe().Point2()), projete(attendu2));
    EXPECT_EQ(c->indiceCoinAv1(), 0);
    EXPECT_EQ(c->indiceCoinAv2(), 2);
  }
}

// Before its corner an end lies only on an extension of the outline, and
// past the corner after only there too; without extensions it stays on the
// corner before, and runs on past the corner after along the outline.
TEST_P(Placement, ExtendedAnchoringLetsAnEndRunPastItsCorners) {
  const float L = longueurPied(GetParam());
  const auto unitaire = [](t_vect2 v) {
    normerVect2(v);
    return v;
  };
  const t_vect2 uPied0 = unitaire(difference2d(p()[0], p()[1]));
  const t_vect2 uPied11 = unitaire(difference2d(p()[kClew - 1], p()[kClew]));
  const struct {
    const char* nom;
    bool etendu;
    float d;
    t_vect2 point;  // plane point of end 1
    bool ancree;
  } cas[] = {
      {"before the corner, extended", true, -0.3f, somme2d(p()[0], multScalaire2d(uPied0, -0.3f)), true},
      {"before the corner, not extended", false, -0.3f, p()[0], false},
      {"past the corner, extended", true, L + 0.2f, somme2d(p()[kClew], multScalaire2d(uPied11, 0.2f)), true},
      {"past the corner, not extended", false, L + 0.2f, projete(surContour(V(), kClew, 0.2f)), false},
      {"inside, extended", true, 0.5f, projete(surContour(V(), 0, 0.5f)), false},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.nom);
    auto c = montante(0, k.etendu);
    t_dispoContraintes d;
    d.modeP1 = 1;
    d.longDevToP1 = k.d;
    placer(*c, d);
    expectVect2(vect3VersVect2(c->courbe().Point1()), k.point);
    EXPECT_EQ(c->PointDebAncreSurContourEtendu(), k.ancree);
    EXPECT_FALSE(c->PointFinAncreSurContourEtendu());
  }
}

// A fixed angle at one end sends the other end to where the line at that
// angle leaves the outline on the far side; a line that touches the
// outline only at the end leaves the other end where its mode put it.
TEST_P(Placement, AFixedAngleDecidesTheOtherEndAtTheFartherCut) {
  const t_vect2 demi = demiRectangle(GetParam());
  const t_vect2 milieuPied{0.0f, -demi.y}, milieuTete{0.0f, demi.y};
  const struct {
    const char* nom;
    bool depuisFin;  // the angle is end 2's
    int mode;        // of the fixed end: 0 at the middle, 1 on its corner before
    int reference;
    float angle;
    t_vect2 fixe;   // the fixed end
    t_vect2 autre;  // the other end
  } cas[] = {
      {"square to the foot", false, 0, 0, kPi / 2, milieuPied, milieuTete},
      {"at 45 degrees", false, 0, 0, kPi / 4, milieuPied, sortieRectangle(demi, milieuPied, {1, 1})},
      {"backwards at 45 degrees", false, 0, 0, -kPi / 4, milieuPied, sortieRectangle(demi, milieuPied, {1, -1})},
      {"from the tack-head direction", false, 0, 5, -0.3f, milieuPied,
       sortieRectangle(demi, milieuPied, rotation2d({0, 1}, -0.3f))},
      {"from end 2", true, 0, 0, kPi / 3, milieuTete, sortieRectangle(demi, milieuTete, rotation2d({-1, 0}, kPi / 3))},
      {"touching the outline at the tack", false, 1, 0, -kPi / 4, {-demi.x, -demi.y}, milieuTete},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.nom);
    auto c = montante();
    t_dispoContraintes d;
    d.modeP1 = d.modeP2 = k.mode;
    d.longDevToP1 = d.longDevToP2 = 0.0f;
    (k.depuisFin ? d.AngleCstP2 : d.AngleCstP1) = true;
    (k.depuisFin ? d.RefAngleP2 : d.RefAngleP1) = k.reference;
    (k.depuisFin ? d.AngleP2 : d.AngleP1) = k.angle;
    if (k.mode == 1) d.modeP2 = 0;
    placer(*c, d);
    const t_vect2 P1 = vect3VersVect2(c->courbe().Point1());
    const t_vect2 P2 = vect3VersVect2(c->courbe().Point2());
    expectVect2(k.depuisFin ? P2 : P1, k.fixe, 1e-4f);
    expectVect2(k.depuisFin ? P1 : P2, k.autre, 1e-4f);
  }
}

// Snapped to a changed outline, the ends follow the curve's end tangents;
// a slide's second end goes square to the outline at its first.
TEST_P(Placement, ReconstruireFollowsTheTangentsAndASlideGoesSquare) {
  const t_vect2 demi = demiRectangle(GetParam());
  auto c = montante();
  c->set_p1_p2({-0.5f, -demi.y}, {0.5f, demi.y}, 3, kPeak + 6);
  // The zone grows 1 higher, keeping its plane's axes.
  const essai::Fonction plusHaute =
      GetParam() == t_moule::cylindre
          ? essai::cylindre(essai_coutures::kCylR, essai_coutures::kCylTheta, essai_coutures::kCylH + 1)
          : essai::rectangle(essai_coutures::kPlanHauteur + 1, essai_coutures::kPlanLargeur);
  zone.contourPlat = std::make_unique<t_contour_zone>(essai_coutures::contourMoule(plusHaute, 12));
  ASSERT_TRUE(c->reconstruire(zone.Getcontour()));
  const float hy = demi.y + 0.5f;
  expectVect2(vect3VersVect2(c->courbe().Point1()), {-0.5f * hy / demi.y, -hy}, 1e-4f);
  expectVect2(vect3VersVect2(c->courbe().Point2()), {0.5f * hy / demi.y, hy}, 1e-4f);
  EXPECT_EQ(c->indiceCoinAv1(), 0);
  EXPECT_EQ(c->indiceCoinAv2(), 2);
  zone.contourPlat.reset();

  auto coulisseau = montante();
  coulisseau->SetTypeCouture(t_TypeCouture::H_Slide);
  coulisseau->set_p1_p2({0.2f, -demi.y}, {0.8f, 0.5f}, 6, kPeak + 3);
  ASSERT_TRUE(coulisseau->reconstruire(*coulisseau->Get_ContourParent()));
  expectVect2(vect3VersVect2(coulisseau->courbe().Point1()), {0.2f, -demi.y}, 1e-4f);
  expectVect2(vect3VersVect2(coulisseau->courbe().Point2()), {0.2f, demi.y}, 1e-4f);
}

// A tangent constraint aims its handle at a point of a corner segment; a
// support of -1 names none and the handle stays.
TEST_P(Placement, TangentConstraintsMoveTheHandlesOfABezierSeam) {
  const t_vect2 demi = demiRectangle(GetParam());
  auto c = montante(2);
  t_vect2 poignee2Adim;
  c->courbe().Posi_PointControle_adim(4, poignee2Adim);
  // Halfway to the middle of the head.
  c->SetdispoContraintesTgte1({true, 2, 0.5f, 0.5f});
  c->SetdispoContraintesTgte2({true, -1, 0.5f, 0.5f});
  placer(*c, t_dispoContraintes{});
  const t_vect2 P1 = vect3VersVect2(c->courbe().Point1());
  t_vect2 poignee;
  c->courbe().Posi_PointControle(3, poignee);
  expectVect2(poignee, milieu2d(P1, {0, demi.y}));
  t_vect2 adim;
  c->courbe().Posi_PointControle_adim(4, adim);
  expectVect2(adim, poignee2Adim);
}

// What placing from the constraints decides: both ends, in the plane and
// on the mould, and the curve's inner control points.
struct Position {
  t_vect2 P1, P2;
  t_vect3 deb, fin;
  t_vect2 interieurs[2];

  explicit Position(const t_couture& c)
      : P1(vect3VersVect2(c.courbe().Point1())),
        P2(vect3VersVect2(c.courbe().Point2())),
        deb(c.pointDeb()),
        fin(c.pointFin()) {
    const bool bezier = c.courbe().Gettype_courbe() == t_type_courbe::bezier;
    c.courbe().Posi_PointControle(bezier ? 3 : 1, interieurs[0]);
    c.courbe().Posi_PointControle(bezier ? 4 : 1, interieurs[1]);
  }
};

// Placing, measuring the constraints back from the ends and placing again
// moves nothing.
TEST_P(Placement, PlacingMeasuringAndPlacingAgainMovesNothing) {
  const struct {
    const char* nom;
    bool montante;  // from the foot to the head, else from the luff to the leech side
    bool dansLePlan;
    int typeCourbe;
    t_dispoContraintes d;
  } cas[] = {
      {"ratios", false, false, 0,
       [] {
         t_dispoContraintes d;
         d.ratioP1 = 0.3f;
         d.ratioP2 = 0.6f;
         return d;
       }()},
      {"lengths", false, false, 1,
       [] {
         t_dispoContraintes d;
         d.modeP1 = 1, d.modeP2 = 2, d.longDevToP1 = 0.4f, d.longDevToP2 = 0.7f;
         return d;
       }()},
      {"luff and foot chords", false, false, 0,
       [] {
         t_dispoContraintes d;
         d.modeP1 = 6, d.modeP2 = 10, d.ratioP1 = 0.3f, d.ratioP2 = 0.2f;
         return d;
       }()},
      {"leech and head chords", false, false, 3,
       [] {
         t_dispoContraintes d;
         d.modeP1 = 8, d.modeP2 = 11, d.ratioP1 = 0.2f, d.ratioP2 = 0.15f;
         return d;
       }()},
      {"fixed angle at end 1", false, false, 0,
       [] {
         t_dispoContraintes d;
         d.ratioP1 = 0.4f, d.AngleCstP1 = true, d.AngleP1 = 1.2f;
         return d;
       }()},
      {"fixed angle at end 2 from the head", false, false, 0,
       [] {
         t_dispoContraintes d;
         d.ratioP2 = 0.4f, d.AngleCstP2 = true, d.RefAngleP2 = 9, d.AngleP2 = 2.0f;
         return d;
       }()},
      {"Bezier", false, false, 2,
       [] {
         t_dispoContraintes d;
         d.ratioP1 = 0.45f, d.ratioP2 = 0.55f;
         return d;
       }()},
      {"in the plane, before the corner", true, true, 0,
       [] {
         t_dispoContraintes d;
         d.modeP1 = 1, d.longDevToP1 = -0.2f, d.modeP2 = 2, d.longDevToP2 = 0.5f;
         return d;
       }()},
      {"in the plane, patch definition at end 2", true, true, 0,
       [] {
         t_dispoContraintes d;
         d.ratioP1 = 0.4f, d.modeP2 = 4;
         return d;
       }()},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.nom);
    auto c = k.montante ? montante(k.typeCourbe, k.dansLePlan) : traversante(k.typeCourbe, k.dansLePlan);
    if (k.typeCourbe == 2) {
      // Handles aiming at the head and at the foot.
      c->SetdispoContraintesTgte1({true, 2, 0.3f, 0.4f});
      c->SetdispoContraintesTgte2({true, 0, 0.6f, 0.3f});
    } else if (k.typeCourbe != 3) {
      c->courbe().Depl_PointControle(1, {0.1f, 0.35f});
    }
    if (k.d.modeP2 == 4) {
      // End 2 by ratio first, then by the patch definition the placed curve
      // gives.
      t_dispoContraintes d = k.d;
      d.modeP2 = 0;
      placer(*c, d);
      d.modeP2 = 4;
      c->SetDispoContraintesSansMAJPosition(d);
      c->MAJDispoContraintesSelonPositionCourante();
      c->reconstruireSelonContraintes(*c->Get_ContourParent());
    } else {
      placer(*c, k.d);
    }
    const Position avant(*c);
    c->MAJDispoContraintesSelonPositionCourante();
    c->reconstruireSelonContraintes(*c->Get_ContourParent());
    const Position apres(*c);
    expectVect2(apres.P1, avant.P1);
    expectVect2(apres.P2, avant.P2);
    expectVect3(apres.deb, avant.deb);
    expectVect3(apres.fin, avant.fin);
    expectVect2(apres.interieurs[0], avant.interieurs[0]);
    expectVect2(apres.interieurs[1], avant.interieurs[1]);
  }
}

class PlacementPlan : public ::testing::Test {
 protected:
  PlacementPlan() : voile(t_moule::plan), zone(voile) {}

  // A straight seam from the middle of the foot (0, -1) to the middle of the
  // head (0, 1); the plane is the mould's rectangle [-1.5, 1.5] x [-1, 1].
  std::unique_ptr<t_couture> montante(int p_typeCourbe = 0) {
    t_res_idpoly res;
    intersectionDroitePolygone(zone.Getcontour().Getpolygone_projete(), {0, 0}, {0, 1}, res);
    return std::make_unique<t_couture>(&zone, res, 0.01f, p_typeCourbe, t_dispoContraintes{}, false, false, false, 0);
  }

  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  VoileMoule voile;
  ZoneMoule zone;
};

// The patch definition turns the other end about the middle of the shorter
// corner diagonal (here the middle of the leech side, (1.5, 0)), scales it
// to the middle point M, and sends this end along the line through M at the
// second angle; measured back, the three values come out again. A line
// that misses the outline leaves the end where its ratio put it.
TEST_F(PlacementPlan, PatchDefinitionPlacesTheEndThroughItsMiddlePoint) {
  const struct {
    const char* nom;
    float angle1, distance, angle2;
    t_vect2 fin, milieu;
  } cas[] = {
      {"through (0, 0.5) to (0.6, 1)",
       std::atan2(2.25f, 1.75f),
       std::sqrt(2.5f / 3.25f),
       std::atan2(0.9f, -0.75f),
       {0.6f, 1.0f},
       {0.0f, 0.5f}},
      {"a line outside the outline",
       std::atan2(2.25f, 1.75f),
       3 * std::sqrt(2.5f / 3.25f),
       kPi / 2,
       {0.0f, 1.0f},
       {0.0f, 0.0f}},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.nom);
    auto c = montante();
    t_dispoContraintes d;
    d.modeP2 = 4;
    d.PatchDefP2Angle1 = k.angle1;
    d.PatchDefP2Distance = k.distance;
    d.PatchDefP2Angle2 = k.angle2;
    c->SetDispoContraintesSansMAJPosition(d);
    c->reconstruireSelonContraintes(*c->Get_ContourParent());
    expectVect2(vect3VersVect2(c->courbe().Point1()), {0, -1});
    expectVect2(vect3VersVect2(c->courbe().Point2()), k.fin);
    expectVect2(c->GetPointMilieuCourbe(), k.milieu);
  }

  auto c = montante(2);
  t_dispoContraintes d;
  d.modeP2 = 4;
  d.PatchDefP2Angle1 = cas[0].angle1, d.PatchDefP2Distance = cas[0].distance, d.PatchDefP2Angle2 = cas[0].angle2;
  c->SetDispoContraintes(d);
  // A Bezier curve gets one inner pole, on M.
  EXPECT_EQ(c->courbe().GetNbPointsControle(), 3);
  expectVect2(c->GetPointMilieuCourbe(), cas[0].milieu);
  expectVect2(vect3VersVect2(c->courbe().Point2()), cas[0].fin);
  c->MAJDispoContraintesSelonPositionCourante();
  EXPECT_NEAR(c->DispoContraintes().PatchDefP2Angle1, cas[0].angle1, kTol);
  EXPECT_NEAR(c->DispoContraintes().PatchDefP2Distance, cas[0].distance, kTol);
  EXPECT_NEAR(c->DispoContraintes().PatchDefP2Angle2, cas[0].angle2, kTol);
}

// Refreshed from the curve, a tangent constraint names the point of the
// outline its handle aims at, and how far along the handle reaches.
TEST_F(PlacementPlan, TangentConstraintsAreMeasuredFromTheHandles) {
  auto c = montante(2);
  c->SetdispoContraintesTgte1({true, -1, 0, 0});
  // A handle aimed at the leech side, a third of the way from the clew, then
  // one pointing away from the outline.
  c->courbe().Depl_PointControle(3, {0.75f, -1 + 1.0f / 3});
  c->courbe().Depl_PointControle(4, {0, 1.5f});
  c->MAJDispoContraintesSelonPositionCourante();
  const t_dispoContraintesTgteBezier t1 = c->dispoContraintesTgte1();
  EXPECT_TRUE(t1.Active);
  EXPECT_EQ(t1.idPolySupport, 1);
  EXPECT_NEAR(t1.posPolySupportPercentLDev, 1.0f / 3, kTol);
  EXPECT_NEAR(t1.ratio, 0.5f, kTol);
  const t_dispoContraintesTgteBezier t2 = c->dispoContraintesTgte2();
  EXPECT_EQ(t2.idPolySupport, 0);
  EXPECT_NEAR(t2.posPolySupportPercentLDev, 0.5f, kTol);
  EXPECT_NEAR(t2.ratio, -0.25f, kTol);

  // A parabolic seam has no tangent constraints.
  auto parabolique = montante(0);
  parabolique->SetdispoContraintesTgte1({true, 2, 0.5f, 0.5f});
  parabolique->MAJDispoContraintesSelonPositionCourante();
  EXPECT_FALSE(parabolique->dispoContraintesTgte1().Active);
}

// Measured again where they lie, ends placed from their corner and ratio
// keep them to the bit: a rounding step off, or the next corner's reading
// of a corner (ratio 1), would rename them on every save. Moved, they take
// the measured ones.
TEST_F(PlacementPlan, MeasuringEndsThatDidNotMoveKeepsTheirReading) {
  const auto placer = [](t_couture& c, float r) {
    t_dispoContraintes d;
    d.ratioP1 = d.ratioP2 = r;
    c.SetDispoContraintesSansMAJPosition(d);
    c.reconstruireSelonContraintes(*c.Get_ContourParent());
  };
  for (const float r : {0.1f, 0.3f, 1.0f / 3, 0.7f, 0.9f, 1.0f}) {
    SCOPED_TRACE(r);
    auto c = montante();
    const int k1 = c->indiceCoinAv1();
    const int k2 = c->indiceCoinAv2();
    placer(*c, r);
    c->MAJDispoContraintesSelonPositionCourante();
    EXPECT_EQ(c->indiceCoinAv1(), k1);
    EXPECT_EQ(c->indiceCoinAv2(), k2);
    EXPECT_EQ(c->DispoContraintes().ratioP1, r);
    EXPECT_EQ(c->DispoContraintes().ratioP2, r);
  }
  auto c = montante();
  placer(*c, 0.3f);
  t_dispoContraintes d = c->DispoContraintes();
  d.ratioP1 = d.ratioP2 = 0.5f;
  c->SetDispoContraintesSansMAJPosition(d);
  c->MAJDispoContraintesSelonPositionCourante();
  EXPECT_NEAR(c->DispoContraintes().ratioP1, 0.3f, 1e-5f);
  EXPECT_NEAR(c->DispoContraintes().ratioP2, 0.3f, 1e-5f);
}

// Snapping: with extended anchoring an end on the prolonged foot stays
// there, anchored; without, it goes where its tangent enters the outline. A
// seam whose line misses the outline goes to the crossings of the line
// through the outline's mean point.
TEST_F(PlacementPlan, ReconstruireUsesTheExtensionsAndFallsBackOnTheMeanPoint) {
  const struct {
    const char* nom;
    bool etendu;
    t_vect2 P1, P2;
    t_vect2 fin1, fin2;
    bool ancree1;
  } cas[] = {
      {"on the prolonged foot, extended", true, {-2, -1}, {0.5f, 1}, {-2, -1}, {0.5f, 1}, true},
      {"on the prolonged foot, not extended", false, {-2, -1}, {0.5f, 1}, {-1.5f, -0.6f}, {0.5f, 1}, false},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.nom);
    t_res_idpoly res;
    intersectionDroitePolygone(zone.Getcontour().Getpolygone_projete(), {0, 0}, {0, 1}, res);
    t_couture c(&zone, res, 0.01f, 0, t_dispoContraintes{}, false, false, k.etendu, 0);
    c.set_p1_p2(k.P1, k.P2, 0, 30);
    ASSERT_TRUE(c.reconstruire(*c.Get_ContourParent()));
    expectVect2(vect3VersVect2(c.courbe().Point1()), k.fin1);
    expectVect2(vect3VersVect2(c.courbe().Point2()), k.fin2);
    EXPECT_EQ(c.PointDebAncreSurContourEtendu(), k.ancree1);
    EXPECT_FALSE(c.PointFinAncreSurContourEtendu());
    EXPECT_EQ(c.ip1(), k.etendu ? 0 : 45);
  }

  auto c = montante();
  c->set_p1_p2({-5, 3}, {5, 3}, 0, 30);
  ASSERT_TRUE(c->reconstruire(*c->Get_ContourParent()));
  const float y = zone.Getcontour().Getpolygone_projete().BaryPoints().y;
  expectVect2(vect3VersVect2(c->courbe().Point1()), {-1.5f, y});
  expectVect2(vect3VersVect2(c->courbe().Point2()), {1.5f, y});
  // The constraints follow the new ends.
  EXPECT_EQ(c->indiceCoinAv1(), 3);
  EXPECT_EQ(c->indiceCoinAv2(), 1);
  EXPECT_NEAR(c->DispoContraintes().ratioP1, (1 - y) / 2, 1e-4f);
}

}  // namespace

}  // namespace kv_couture_placement_test
