// Broadseams against closed-form truth: a developable mould (plane,
// cylinder, cone) has none, a seam along a parallel of a sphere piece has
// one of one sign, symmetric about its middle, whichever way the mould
// faces. Also the plane geometry of the profile, the zone seam's profile,
// and the seam-list helpers.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "zones/mesh/kv_pinces.h"
#include "zones/tests/VoileZonesEssai.h"
#include "zones/tree/kv_zones.h"

namespace Unit_kv_zonesPincesTest {

using essai_coutures::t_moule;
using essai_voile_zones::VoileZones;

t_polygone_2d poly(std::initializer_list<t_vect2> p_points) {
  t_polygone_2d p;
  for (const t_vect2& q : p_points) p.Ajouter(q);
  return p;
}

// y = f(x) for x from 0 to L, n points.
t_polygone_2d courbe(float L, int n, float (*f)(float)) {
  t_polygone_2d p;
  for (int i = 0; i < n; ++i) {
    const float x = L * static_cast<float>(i) / static_cast<float>(n - 1);
    p.Ajouter({x, f(x)});
  }
  return p;
}

TEST(ProfilPince, EqualEdgesHaveNoGapAndABowedOneItsSag) {
  const t_polygone_2d droite = courbe(2.0f, 30, [](float) { return 0.0f; });
  // Turned and moved: normalisation lays it back on the x axis.
  t_polygone_2d tournee;
  for (const t_vect2& p : droite) tournee.Ajouter({1.0f + 0.6f * p.x, -2.0f + 0.8f * p.x});
  const t_polygone_2d zero = ProfilPince(droite, tournee, {}, {}, {0, 1}, 0.0f);
  ASSERT_EQ(zero.Count(), kStationsPince);
  EXPECT_FLOAT_EQ(zero[kStationsPince - 1].x, 2.0f);
  for (const t_vect2& p : zero) EXPECT_NEAR(p.y, 0.0f, 1e-5f);

  // B bows by 0.1 x (2 - x) towards d: the gap follows it, one sign,
  // symmetric about the middle; towards -d it changes sign.
  const t_polygone_2d arc = courbe(2.0f, 41, [](float x) { return 0.1f * x * (2.0f - x); });
  for (const float sens : {1.0f, -1.0f}) {
    const t_polygone_2d P = ProfilPince(droite, arc, {}, {}, {0, sens}, 0.0f);
    ASSERT_EQ(P.Count(), kStationsPince);
    for (int c = 1; c + 1 < kStationsPince; ++c) {
      const float x = P[c].x;
      EXPECT_NEAR(P[c].y, sens * 0.1f * x * (2.0f - x), 2e-4f) << c;
      EXPECT_NEAR(P[c].y, P[kStationsPince - 1 - c].y, 2e-4f) << c;
    }
  }
}

// An edge without length, or of one point, has no stations: (0, 0) alone.
TEST(ProfilPince, EdgesWithoutLengthGiveTheSinglePoint) {
  const t_polygone_2d droite = courbe(2.0f, 10, [](float) { return 0.0f; });
  const t_polygone_2d boucle = poly({{0, 0}, {1, 1}, {0, 0}});
  for (const auto& [a, b] : std::vector<std::pair<t_polygone_2d, t_polygone_2d>>{
           {droite, boucle}, {boucle, droite}, {droite, poly({{1, 1}})}, {poly({}), droite}}) {
    const t_polygone_2d P = ProfilPince(a, b, {}, {}, {0, 1}, 0.0f);
    ASSERT_EQ(P.Count(), 1);
    EXPECT_EQ(P[0].x, 0.0f);
    EXPECT_EQ(P[0].y, 0.0f);
  }
}

TEST(ProfilPince, SingleCrossingOfAVertical) {
  const t_polygone_2d montee = poly({{0, 0}, {1, 1}, {2, 4}});
  EXPECT_FLOAT_EQ(ordonneeCroisementUnique(montee, 0.5f), 0.5f);
  EXPECT_FLOAT_EQ(ordonneeCroisementUnique(montee, 1.0f), 1.0f);  // a vertex counts once
  EXPECT_FLOAT_EQ(ordonneeCroisementUnique(montee, 3.0f), 0.0f);
  const t_polygone_2d u = poly({{0, 1}, {1, 0}, {0, -1}});
  EXPECT_FLOAT_EQ(ordonneeCroisementUnique(u, 0.5f), 0.0f);  // twice
}

TEST(ProfilPince, OffsetEndsThatRunBackAreTrimmed) {
  const t_polygone_2d E = courbe(4.0f, 5, [](float) { return 0.0f; });
  // Its last point runs back past the one before it: dropped.
  t_polygone_2d O = poly({{0, 0.1f}, {1, 0.1f}, {2, 0.1f}, {3, 0.1f}, {2.5f, 0.1f}});
  EXPECT_TRUE(NettoyerExtremitesDecalees(E, O));
  EXPECT_EQ(O.Count(), 4);
  // A short offset whose end turns back is replaced by the edge itself.
  const t_polygone_2d e3 = poly({{0, 0}, {1, 0}, {2, 0}});
  t_polygone_2d o3 = poly({{0, 0.1f}, {2, 0.1f}, {1.5f, 0.1f}});
  EXPECT_FALSE(NettoyerExtremitesDecalees(e3, o3));
  EXPECT_TRUE(o3.IsSimilar(e3, 1e-9f));
  t_polygone_2d bon = poly({{0, 0.1f}, {1, 0.1f}, {2, 0.1f}});
  EXPECT_TRUE(NettoyerExtremitesDecalees(e3, bon));
  EXPECT_EQ(bon.Count(), 3);
}

// A spline's profile: its poles in the plane.
std::vector<t_vect2> profil(const t_Spline& s) {
  std::vector<t_vect2> r;
  for (int k = 0; k < s.nbPoles(); ++k) r.push_back(s.ListePoints(k));
  return r;
}

// A seam along the mould line from (s0, t0) to (s1, t1), on the mould.
void poserLigne(VoileZones& v, t_arbre_zones& z, double s0, double t0, double s1, double t1) {
  t_contour_zone& c = z.Getcontour();
  const t_vect2 a = c.Projeter_Point3d_Sur_PlanRef(essai::f3(v.F(s0, t0)));
  const t_vect2 b = c.Projeter_Point3d_Sur_PlanRef(essai::f3(v.F(s1, t1)));
  z.ajouter_couture(essai_voile_zones::coutureLe(z, a, difference2d(a, b), 0.0f, true));
}

TEST(SplinesPince, DevelopableMouldsHaveNoBroadseam) {
  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  // On the panels as they are cut, or on the strips between seams.
  for (const auto& [m, maillage] : {std::pair{t_moule::plan, 0}, std::pair{t_moule::cylindre, 0},
                                    std::pair{t_moule::cone, 0}, std::pair{t_moule::cylindre, 1},
                                    std::pair{t_moule::cone, 1}}) {
    SCOPED_TRACE(std::string(essai_coutures::nomMoule(m)) + (maillage != 0 ? " strips" : " panels"));
    VoileZones v(m);
    t_arbre_zones& z = v.racine(kPlanPanneaux);
    z.reglages().f_idMaillageUtilisePourCalculPince = maillage;
    poserLigne(v, z, 0.3, 0, 0.4, 1);  // slanted
    poserLigne(v, z, 0.6, 0, 0.6, 1);
    poserLigne(v, z, 0.85, 0, 0.85, 1);
    for (int j = 0; j < 3; ++j) {
      const std::vector<t_vect2> P = profil(z.GetSplinePince(j));
      // The fake sail's foot and head edges are chords off the mould: a
      // strip against one of them is no piece of the mould.
      if (maillage != 0 && j != 1) continue;
      ASSERT_EQ(static_cast<int>(P.size()), kStationsPince) << j;
      EXPECT_GT(P.back().x, 1.0f);
      for (const t_vect2& p : P) EXPECT_NEAR(p.y, 0.0f, 2e-3f) << j << " at " << p.x;
      EXPECT_TRUE(z.pinces().f_pince_ok.GET_element(j));
      EXPECT_GT(z.pinces().f_listeSplinePinceAvant.GET_element(j).nbPoles(), 2);
      EXPECT_GT(z.pinces().f_listeSplinePinceApres.GET_element(j).nbPoles(), 2);
    }
  }
  EXPECT_TRUE(dialogues.calls().empty());
}

// A parallel of a sphere away from its equator: the panels on its two
// sides meet with a broadseam of one sign, symmetric about its middle.
TEST(SplinesPince, SphereParallelHasASymmetricBroadseamOfOneSign) {
  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  VoileZones v(essai::sphere(3.0, 1.2, 1.2));
  t_arbre_zones& z = v.racine(kPlanPanneaux);
  poserLigne(v, z, 0.75, 0, 0.75, 1);
  const std::vector<t_vect2> P = profil(z.GetSplinePince(0));
  ASSERT_EQ(static_cast<int>(P.size()), kStationsPince);
  const float milieu = P[kStationsPince / 2].y;
  EXPECT_GT(std::fabs(milieu), 5e-3f);
  for (int c = 1; c + 1 < kStationsPince; ++c) {
    EXPECT_GT(P[c].y * milieu, 0.0f) << c;
    EXPECT_NEAR(P[c].y, P[kStationsPince - 1 - c].y, 0.1f * std::fabs(milieu) + 1e-3f) << c;
  }
}

TEST(SplinesPince, SeamsInPairsGetNone) {
  VoileZones v(t_moule::plan);
  t_arbre_zones& z = v.racine(kPlanPanneaux);
  z.SetTypeDelimitationPanneauPourPose(1);
  poserLigne(v, z, 0.3, 0, 0.3, 1);
  poserLigne(v, z, 0.6, 0, 0.6, 1);
  z.calculerSplinesPince();
  EXPECT_EQ(z.pinces().f_pince_ok.Count(), 0);
  EXPECT_THROW(z.GetSplinePince(0), std::out_of_range);
  T_Spolaire s;
  t_liste_vect2 poles;
  z.CalcSplinePincePourRedressementCouture(0, s, poles, true);
  EXPECT_EQ(poles.Count(), 0);
}

TEST(SplinesPince, StraighteningSplineOfASeam) {
  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  VoileZones v(t_moule::cylindre);
  t_arbre_zones& z = v.racine(kPlanPanneaux);
  poserLigne(v, z, 0.5, 0, 0.5, 1);
  for (const bool avant : {true, false}) {
    T_Spolaire s;
    t_liste_vect2 poles;
    z.CalcSplinePincePourRedressementCouture(0, s, poles, avant);
    ASSERT_GT(poles.Count(), 2);
    // The developed parallel of a cylinder is straight, R theta long.
    EXPECT_NEAR(poles.dernier().x, essai_coutures::kCylR * essai_coutures::kCylTheta, 5e-3);
    for (const t_vect2& p : poles) EXPECT_NEAR(p.y, 0.0f, 2e-3f);
    EXPECT_GT(s.nbPoles(), 2);
  }
}

// A zone cut along a parallel of the cylinder (at height s).
struct ZoneCoupee {
  explicit ZoneCoupee(bool p_coutureFilleDansA, double s = 0.5) : v(t_moule::cylindre), z(v.racine(kPlanPanneaux)) {
    t_contour_zone& c = z.Getcontour();
    const t_vect2 a = c.Projeter_Point3d_Sur_PlanRef(essai::f3(v.F(s, 0)));
    const t_vect2 b = c.Projeter_Point3d_Sur_PlanRef(essai::f3(v.F(s, 1)));
    z.Couper_Zone(essai_voile_zones::coutureLe(z, a, difference2d(a, b), 0.0f, true), 0.0f);
    if (p_coutureFilleDansA) {
      // A seam from the zone seam's middle up to the head.
      const float y = static_cast<float>(s * essai_coutures::kCylH);
      t_arbre_zones& h = z.branche_a()->Getcontour().GetBarycentre_coins().y > y ? *z.branche_a() : *z.branche_b();
      poserLigne(v, h, s, 0.5, 1, 0.5);
    }
  }
  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  VoileZones v;
  t_arbre_zones& z;
};

TEST(SplinePinceCoutureFille, ExactFromThePanelsOnBothSides) {
  ZoneCoupee k(false);
  const std::vector<t_vect2> P = profil(k.z.GetSplinePinceCoutureFille());
  EXPECT_FALSE(k.z.GetSplinePinceCoutureFilleIsApprox());
  ASSERT_EQ(static_cast<int>(P.size()), kStationsPince);
  EXPECT_NEAR(P.back().x, essai_coutures::kCylR * essai_coutures::kCylTheta, 5e-3);
  for (const t_vect2& p : P) EXPECT_NEAR(p.y, 0.0f, 2e-3f);
}

TEST(SplinePinceCoutureFille, ASeamEndingInsideItTakesTheStrips) {
  ZoneCoupee k(true);
  const std::vector<t_vect2> P = profil(k.z.GetSplinePinceCoutureFille());
  EXPECT_TRUE(k.z.GetSplinePinceCoutureFilleIsApprox());
  ASSERT_EQ(static_cast<int>(P.size()), 11);
  EXPECT_NEAR(P.back().x, essai_coutures::kCylR * essai_coutures::kCylTheta, 5e-3);
  for (const t_vect2& p : P) EXPECT_NEAR(p.y, 0.0f, 2e-3f);
  // A leaf has no zone seam: an empty profile.
  EXPECT_EQ(k.z.branche_b()->GetSplinePinceCoutureFille().nbPoles(), -1);
  EXPECT_TRUE(k.z.branche_b()->GetSplinePinceCoutureFilleIsApprox());
}

// Near the foot the strip below the zone seam leaves the zone: no strip,
// an empty profile, still the approximation.
TEST(SplinePinceCoutureFille, AStripThatDoesNotDevelopGivesAnEmptyProfile) {
  ZoneCoupee k(true, 0.05);
  EXPECT_EQ(k.z.GetSplinePinceCoutureFille().nbPoles(), -1);
  EXPECT_TRUE(k.z.GetSplinePinceCoutureFilleIsApprox());
}

// A zone cut along a curved seam: the parallel at height s drawn with a
// depth of p_creux chords. With p_fille a branch seam ends in its middle
// (the strip approximation); otherwise each branch gets a seam of the same
// shape a tenth of its chord away, so that the panels against the zone seam
// are near the strips the approximation develops (the exact profile; on a
// curved mould they widen towards the seam's ends).
// A zone's plane faces up (its normal's z not negative), so a mould turned
// over may show a zone mirrored: each seam's depth is drawn on the side that
// keeps it bowing the same way on the mould.
struct ZoneCoupeeCourbe {
  ZoneCoupeeCourbe(essai::Fonction F, bool p_fille, float p_creux = 0.04f, double s = 0.5)
      : v(std::move(F)), z(v.racine(kPlanPanneaux)) {
    t_contour_zone& c = z.Getcontour();
    const t_vect2 a = c.Projeter_Point3d_Sur_PlanRef(essai::f3(v.F(s, 0)));
    const t_vect2 b = c.Projeter_Point3d_Sur_PlanRef(essai::f3(v.F(s, 1)));
    std::unique_ptr<t_couture> cf = essai_voile_zones::coutureLe(z, a, difference2d(a, b), 0.0f, true);
    cf->courbe().Depl_PointControle_adim(1, {0.5f, p_creux * sens(z)});
    z.Couper_Zone(std::move(cf), 0.0f);
    const t_vect2 S = vect3VersVect2(z.couture_fille()->Point_a_courbe(0.0f));
    const t_vect2 E = vect3VersVect2(z.couture_fille()->Point_a_courbe(1.0f));
    const t_vect2 D = difference2d(S, E);
    w = 0.1f * normeVect2(D);
    const t_vect2 n = unitaire(t_vect2{-D.y, D.x});
    // The branch towards the head.
    const t_vect3 tete = essai::f3(v.F(1, 0.5));
    t_arbre_zones* A = z.branche_a();
    t_arbre_zones* B = z.branche_b();
    if (distance3d(A->Getcontour().GetBarycentre_coins(), tete) > distance3d(B->Getcontour().GetBarycentre_coins(), tete))
      std::swap(A, B);
    if (p_fille) {
      poserLigne(v, *A, s, 0.5, 1, 0.5);
      return;
    }
    for (t_arbre_zones* br : {A, B}) {
      // The side of n the branch lies on, and the line there across the
      // zone carried onto the mould, then onto the branch's own plane.
      const t_vect2 m = c.Projeter_Point3d_Sur_PlanRef(br->Getcontour().GetBarycentre_coins());
      const float cote = produitScalaire2d(n, difference2d(S, m)) > 0.0f ? 1.0f : -1.0f;
      const t_vect2 o{S.x + cote * w * n.x, S.y + cote * w * n.y};
      t_res_idpoly res;
      intersectionDroitePolygone(c.Getpolygone_projete(), o, D, res);
      EXPECT_TRUE(res.inter_Ok);
      bool rate = false;
      const t_vect2 a2 = br->Getcontour().Projeter_Point3d_Sur_PlanRef(z.Point_PlanRef_To_Surface(res.point[0], rate));
      const t_vect2 b2 = br->Getcontour().Projeter_Point3d_Sur_PlanRef(z.Point_PlanRef_To_Surface(res.point[1], rate));
      std::unique_ptr<t_couture> l = essai_voile_zones::coutureLe(*br, a2, difference2d(a2, b2), 0.0f, true);
      l->courbe().Depl_PointControle_adim(1, {0.5f, p_creux * sens(*br)});
      br->ajouter_couture(std::move(l));
    }
  }
  // 1 when the zone's plane faces the mould's side dS/dt x dS/ds (up for
  // the moulds as drawn), -1 when it shows the zone from the other side.
  float sens(t_arbre_zones& p_zone) const {
    const double h = 1e-4;
    const essai::D3 n = essai::cross(v.F(0.5, 0.5 + h) - v.F(0.5, 0.5 - h), v.F(0.5 + h, 0.5) - v.F(0.5 - h, 0.5));
    return essai::dot(essai::d3(p_zone.Getcontour().GetPlanRef_Normale()), n) < 0.0 ? -1.0f : 1.0f;
  }
  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  VoileZones v;
  t_arbre_zones& z;
  float w = 0.0f;  // the strips' width
};

// The profile's gap at x, linearly between its stations.
float ecartA(const std::vector<t_vect2>& P, float x) {
  for (std::size_t i = 0; i + 1 < P.size(); ++i) {
    if (x >= P[i].x && x <= P[i + 1].x && P[i + 1].x > P[i].x) {
      return P[i].y + (P[i + 1].y - P[i].y) * (x - P[i].x) / (P[i + 1].x - P[i].x);
    }
  }
  return 0.0f;
}

// A curved zone seam: its strips are copies of it, not chords, so a
// developable mould still shows no broadseam...
TEST(SplinePinceCoutureFille, CurvedZoneSeamStripsOnDevelopableMoulds) {
  for (const t_moule m : {t_moule::plan, t_moule::cylindre, t_moule::cone}) {
    SCOPED_TRACE(essai_coutures::nomMoule(m));
    ZoneCoupeeCourbe k(essai_coutures::fonctionMoule(m), true, 0.1f);
    const std::vector<t_vect2> P = profil(k.z.GetSplinePinceCoutureFille());
    EXPECT_TRUE(k.z.GetSplinePinceCoutureFilleIsApprox());
    ASSERT_EQ(static_cast<int>(P.size()), 11);
    EXPECT_GT(P.back().x, 1.0f);
    for (const t_vect2& p : P) EXPECT_NEAR(p.y, 0.0f, 2e-3f) << p.x;
    EXPECT_TRUE(k.dialogues.calls().empty());
  }
}

// The zone seam's profile on a mould both ways: from the strips (a branch
// seam ends inside it) and from the panels on both sides.
struct DeuxProfils {
  DeuxProfils(const essai::Fonction& F, float p_creux, double s)
      : approx(F, true, p_creux, s),
        exact(F, false, p_creux, s),
        Pa(profil(approx.z.GetSplinePinceCoutureFille())),
        Pe(profil(exact.z.GetSplinePinceCoutureFille())) {}
  // Each of its kind, with its stations, both as long.
  void verifier() const {
    ASSERT_TRUE(approx.z.GetSplinePinceCoutureFilleIsApprox());
    ASSERT_FALSE(exact.z.GetSplinePinceCoutureFilleIsApprox());
    ASSERT_EQ(static_cast<int>(Pa.size()), 11);
    ASSERT_EQ(static_cast<int>(Pe.size()), kStationsPince);
    EXPECT_NEAR(Pe.back().x, Pa.back().x, 0.01f * Pa.back().x);
  }
  ZoneCoupeeCourbe approx, exact;
  std::vector<t_vect2> Pa, Pe;
};

// ...and on a sphere of radius R the two strips, a tenth of the seam's
// chord wide, bend the seam's flat images apart by w / (2 R^2) each way:
// the gap is w x (L - x) / (2 R^2), as the panels of about the same width
// along the seam give it (less closely: they widen towards its ends).
TEST(SplinePinceCoutureFille, CurvedZoneSeamStripsOnASphere) {
  constexpr double R = 3.0;
  const DeuxProfils k(essai::sphere(R, 1.2, 1.2), 0.1f, 0.75);
  ASSERT_NO_FATAL_FAILURE(k.verifier());
  const ZoneCoupeeCourbe& approx = k.approx;
  const std::vector<t_vect2>& Pa = k.Pa;
  const std::vector<t_vect2>& Pe = k.Pe;
  const float L = Pa.back().x;
  const auto theorie = [&](float x) { return static_cast<float>(approx.w * x * (L - x) / (2 * R * R)); };
  const float milieu = theorie(L / 2);
  ASSERT_GT(milieu, 0.04f);
  // Both signed alike: positive where the flat edges overlap.
  for (const t_vect2& p : Pa) {
    EXPECT_NEAR(p.y, theorie(p.x), 0.05f * milieu) << p.x;
    EXPECT_NEAR(p.y, ecartA(Pe, p.x), 0.3f * milieu) << p.x;
  }
  EXPECT_TRUE(approx.dialogues.calls().empty());
}

// A rigid turn: the rows of a rotation matrix.
using t_rotation = std::array<essai::D3, 3>;
essai::D3 tourner(const t_rotation& R, const essai::D3& p) {
  return {essai::dot(R[0], p), essai::dot(R[1], p), essai::dot(R[2], p)};
}
essai::D3 detourner(const t_rotation& R, const essai::D3& p) { return p.x * R[0] + p.y * R[1] + p.z * R[2]; }
constexpr t_rotation kTelQuel{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// About the unit axis a by the angle t.
t_rotation rotation(essai::D3 a, double t) {
  const double c = std::cos(t), s = std::sin(t), k = 1 - c;
  return {{{c + a.x * a.x * k, a.x * a.y * k - a.z * s, a.x * a.z * k + a.y * s},
           {a.y * a.x * k + a.z * s, c + a.y * a.y * k, a.y * a.z * k - a.x * s},
           {a.z * a.x * k - a.y * s, a.z * a.y * k + a.x * s, c + a.z * a.z * k}}};
}

// The broadseam at mid-seam of two panels of widths wA and wB along a seam
// of length L on a mould of Gaussian curvature K: each panel bends its flat
// edge by K w / 2, so that y'' = -K (wA + wB) / 2 with y = 0 at both ends,
// and y(L / 2) sums min(x, L - x) / 2 K (wA + wB) / 2 along the seam. For
// constant K and widths w it is K w L^2 / 8, the closed form
// K w x (L - x) / 2 at mid-seam. The widths are measured on the mould from
// the seam to each given line (or w when none is given).
double ecartMilieu(const t_polygone_3d& Z, const std::function<double(const t_vect3&)>& K, double w,
                   const t_polygone_3d* A = nullptr, const t_polygone_3d* B = nullptr) {
  double L = 0;
  for (int i = 0; i + 1 < Z.Count(); ++i) L += distance3d(Z[i], Z[i + 1]);
  double x = 0, y = 0;
  for (int i = 0; i + 1 < Z.Count(); ++i) {
    const double dx = distance3d(Z[i], Z[i + 1]);
    const t_vect3 q = milieu3d(Z[i], Z[i + 1]);
    const double wA = A != nullptr ? A->calculerDistanceMinPtPoly(q) : w;
    const double wB = B != nullptr ? B->calculerDistanceMinPtPoly(q) : w;
    y += std::min(x + dx / 2, L - x - dx / 2) / 2 * K(q) * (wA + wB) / 2 * dx;
    x += dx;
  }
  return y;
}

// A rigid turn of the mould leaves its broadseams as they were. The exact
// profile (from the panels on both sides) is the same whichever way the
// mould faces, has the sign and size the strips give, and both meet the
// closed form: on a sphere and on a torus piece at the top of its tube,
// where the curvature is negative (edges parting). The torus piece's seams
// are straight in their planes: drawn curved there, a zone's projection on
// its plane folds over.
TEST(SplinePinceCoutureFille, ARigidTurnOfTheMouldLeavesTheExactProfileAsItWas) {
  constexpr double R = 3.0, Rt = 4.0, rt = 3.0;
  const essai::Fonction sphere = essai::sphere(R, 1.2, 1.2);
  // The tube's top, normal along y: t round the axis, s round the tube.
  const essai::Fonction tore = [](double s, double t) {
    const double v = std::numbers::pi / 2 + (s - 0.5) * 1.2, u = (t - 0.5) * 1.2;
    return essai::D3{(Rt + rt * std::cos(v)) * std::sin(u), rt * std::sin(v), (Rt + rt * std::cos(v)) * std::cos(u)};
  };
  const auto Ksphere = [](const essai::D3&) { return 1 / (R * R); };
  const auto Ktore = [](const essai::D3& p) {
    const double c = std::cos(std::atan2(p.y, std::hypot(p.x, p.z) - Rt));
    return c / (rt * (Rt + rt * c));
  };
  struct Cas {
    const char* nom;
    const essai::Fonction* F;
    std::function<double(const essai::D3&)> K;  // on the mould as drawn
    float creux;
    t_rotation pose;
  };
  const t_rotation normaleY{{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}};   // z onto y
  const t_rotation normaleX{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}};    // z onto x
  const t_rotation toreNormaleZ{{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}};  // y onto z
  const t_rotation oblique = rotation(essai::unit({1, 2, -1}), 2.2);
  const std::vector<std::vector<Cas>> familles{
      {{"sphere, normal along z", &sphere, Ksphere, 0.1f, kTelQuel},
       {"sphere, normal along y (standing)", &sphere, Ksphere, 0.1f, normaleY},
       {"sphere, normal along x", &sphere, Ksphere, 0.1f, normaleX},
       {"sphere, turned obliquely", &sphere, Ksphere, 0.1f, oblique}},
      {{"torus, normal along y", &tore, Ktore, 0.0f, kTelQuel},
       {"torus, normal along z", &tore, Ktore, 0.0f, toreNormaleZ}}};
  for (const std::vector<Cas>& famille : familles) {
    std::vector<t_vect2> premier;
    for (const Cas& c : famille) {
      SCOPED_TRACE(c.nom);
      const essai::Fonction F = [&c](double s, double t) { return tourner(c.pose, (*c.F)(s, t)); };
      const auto K = [&c](const t_vect3& p) { return c.K(detourner(c.pose, essai::d3(p))); };
      const DeuxProfils k(F, c.creux, 0.75);
      ASSERT_NO_FATAL_FAILURE(k.verifier());
      const ZoneCoupeeCourbe& exact = k.exact;
      const std::vector<t_vect2>& Pa = k.Pa;
      const std::vector<t_vect2>& Pe = k.Pe;
      const float L = Pa.back().x;
      // The strips are w wide; the panels against the zone seam widen
      // towards its ends (their widths measured on the mould).
      const t_polygone_3d& Z = exact.z.couture_fille()->Getpolygone3d();
      const float theorieBandes = static_cast<float>(ecartMilieu(Z, K, k.approx.w));
      const float theoriePanneaux =
          static_cast<float>(ecartMilieu(Z, K, 0.0, &exact.z.branche_a()->GetCouture(0).Getpolygone3d(),
                                         &exact.z.branche_b()->GetCouture(0).Getpolygone3d()));
      ASSERT_GT(std::fabs(theorieBandes), 0.02f);
      const float a = ecartA(Pa, L / 2), e = ecartA(Pe, L / 2);
      EXPECT_NEAR(a, theorieBandes, 0.08f * std::fabs(theorieBandes));
      EXPECT_NEAR(e, theoriePanneaux, 0.05f * std::fabs(theoriePanneaux));
      EXPECT_NEAR(e, a, 0.3f * std::fabs(a));
      // The same profile in every pose, within half a millimetre: a zone
      // whose plane shows it mirrored is meshed with its diagonals the other
      // way, which on the torus (curved unlike along and across) moves the
      // flat edges by up to 0.2 mm; the sphere's poses agree within 0.001 mm.
      if (premier.empty()) {
        premier = Pe;
      } else {
        for (std::size_t k = 0; k < premier.size(); ++k) {
          EXPECT_NEAR(Pe[k].x, premier[k].x, 5e-4f) << k;
          EXPECT_NEAR(Pe[k].y, premier[k].y, 5e-4f) << k;
        }
      }
      EXPECT_TRUE(exact.dialogues.calls().empty());
    }
  }
}

TEST(ListesCoutures, ReplacingKeepsTheOldItemAliveForItsCaller) {
  VoileZones v(t_moule::plan);
  t_arbre_zones& z = v.racine(kPlanPanneaux);
  poserLigne(v, z, 0.3, 0, 0.3, 1);
  poserLigne(v, z, 0.6, 0, 0.6, 1);
  t_couture* ancienne = &z.GetCouture(1);
  auto nouvelle = z.CreerCoutureVide(false, false);
  t_couture* n = nouvelle.get();
  std::unique_ptr<t_couture> rendue = z.RemplacerCouture(ancienne, std::move(nouvelle));
  EXPECT_EQ(rendue.get(), ancienne);
  EXPECT_EQ(&z.GetCouture(1), n);
  EXPECT_EQ(z.NbCoutures(), 2);
  // Not the zone's: refused, nothing changed.
  auto autre = z.CreerCoutureVide(false, false);
  EXPECT_THROW(z.RemplacerCouture(rendue.get(), std::move(autre)), ErreurArbreZones);
  EXPECT_EQ(&z.GetCouture(1), n);
  EXPECT_THROW(z.RemplacerPatchInterne(n, z.CreerCoutureVide(false, false)), ErreurArbreZones);
}

// By index nothing is replaced: the new item comes back untouched; an
// index outside the list is refused. The zone is left as it was.
TEST(ListesCoutures, ReplacingByIndex) {
  VoileZones v(t_moule::plan);
  t_arbre_zones& z = v.racine(kPlanPanneaux);
  poserLigne(v, z, 0.3, 0, 0.3, 1);
  poserLigne(v, z, 0.6, 0, 0.6, 1);
  t_contour_zone& c = z.Getcontour();
  const t_vect2 a = c.Projeter_Point3d_Sur_PlanRef({3, 0.6f, 0});
  z.ajouter_couture_patchInterne(
      essai_voile_zones::coutureLe(z, a, difference2d(a, c.Projeter_Point3d_Sur_PlanRef({2, 0, 0})), 0.0f));
  const std::vector<t_couture*> coutures{&z.GetCouture(0), &z.GetCouture(1)};
  t_couture* const patch = &z.GetPatchInterne(0);
  struct Cas {
    bool patch;
    int indice;
    bool refuse;
  };
  for (const Cas& k : {Cas{false, 0, false}, Cas{false, 1, false}, Cas{false, -1, true}, Cas{false, 2, true},
                       Cas{true, 0, false}, Cas{true, -1, true}, Cas{true, 1, true}}) {
    SCOPED_TRACE((k.patch ? "patch " : "seam ") + std::to_string(k.indice));
    auto nouvelle = z.CreerCoutureVide(false, false);
    t_couture* const n = nouvelle.get();
    const auto remplacer = [&] {
      return k.patch ? z.RemplacerPatchInterne(k.indice, std::move(nouvelle))
                     : z.RemplacerCouture(k.indice, std::move(nouvelle));
    };
    if (k.refuse) {
      EXPECT_THROW(remplacer(), ErreurArbreZones);
    } else {
      EXPECT_EQ(remplacer().get(), n);
    }
    ASSERT_EQ(z.NbCoutures(), 2);
    EXPECT_EQ(&z.GetCouture(0), coutures[0]);
    EXPECT_EQ(&z.GetCouture(1), coutures[1]);
    ASSERT_EQ(z.NbPatchesInternes(), 1);
    EXPECT_EQ(&z.GetPatchInterne(0), patch);
  }
}

TEST(ListesCoutures, SeamEndsOfTheZoneItsZoneSeamAndBranches) {
  ZoneCoupee k(true);
  t_liste_vect3 l;
  k.z.FillListeExtremitesCoutures(l);
  // The zone seam's two ends, then the branch seam's.
  ASSERT_EQ(l.Count(), 4);
  const t_polygone_3d& f = k.z.couture_fille()->Getpolygone3d();
  essai_coutures::expectVect3(l.GET_element(0), f[0]);
  essai_coutures::expectVect3(l.GET_element(1), f[f.Count() - 1]);
}

}  // namespace Unit_kv_zonesPincesTest
