// Seams at a slant to the foot of the designed sail (a cambered shape on
// its mould, which runs on past the sail's edges): the overlap corners on
// the zone's outline, and the wedge between such a seam and the foot
// developed under hems as it lies on the mould.
#include "sail/voile/kv_voileSk.h"

#include "platform/system/Dialogs.h"
#include "seams/plan/kv_PlanDeCoupe.h"
#include "surface/tests/SqueletteEssai.h"
#include "zones/tests/VoileZonesEssai.h"
#include "zones/tree/kv_zones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace Unit_VoileSkPiedTest {

const t_triangle kTriangle{{0, 0, 0}, {0, 0, 10}, {4, 0, 0}, {0.2f, 0, 10}};
constexpr float kRecou = 0.03f;
constexpr float kOurlet = 0.05f;

t_arbre_zones& racine(t_planVoile* p_plan) { return racineArbreZones(*p_plan->plan()); }

float distanceAuContour(const t_vect3& p, const t_polygone_3d& c) {
  float d = distance3d(p, c[0]);
  for (int i = 0; i + 1 < c.Count(); ++i) d = std::min(d, distancePointSegment3d(p, c[i], c[i + 1]));
  return d;
}

class VoilePied : public ::testing::Test {
 protected:
  // The designed sail, its panel plan's root holding a hand seam that
  // crosses the foot 1 from the tack at p_degres to it, rising towards the
  // leech (below the foot towards the luff for a negative angle).
  t_arbre_zones& voileAvecCouture(float p_degres) {
    voile = t_VoileSk::createMoule(
        essai_squelette::squelette(kTriangle, essai_squelette::kP, essai_squelette::kPlat), nullptr);
    voile->InitPlans();
    t_arbre_zones& z = racine(voile->planCoupe());
    t_contour_zone& c = z.Getcontour();
    const t_polygone_2d& P = c.Getpolygone_projete();
    // The foot's segment across x = 1, along the foot from the tack.
    int k = -1;
    for (int i = 0; i + 1 < P.Count() && k < 0; ++i) {
      const t_vect3 a = c.polygone()[i], b = c.polygone()[i + 1];
      if (a.z == 0.0f && b.z == 0.0f && (a.x - 1.0f) * (b.x - 1.0f) <= 0.0f) k = i;
    }
    EXPECT_GE(k, 0);
    const bool versEcoute = c.polygone()[k + 1].x > c.polygone()[k].x;
    const t_vect2 M = milieu2d(P[k], P[k + 1]);
    const t_vect2 d = versEcoute ? difference2d(P[k], P[k + 1]) : difference2d(P[k + 1], P[k]);
    const t_vect2 haut = difference2d(M, c.Projeter_Point3d_Sur_PlanRef({1.0f, 0.0f, 5.0f}));
    const float a = (produitVectoriel2d(d, haut) > 0.0f ? 1.0f : -1.0f) * p_degres * std::numbers::pi_v<float> / 180;
    const t_vect2 D{d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a)};
    z.ajouter_couture(essai_voile_zones::coutureLe(z, M, D, kRecou, true));
    return z;
  }

  ScriptedDialogs dialogues;
  ScopedDialogs installes{dialogues};
  std::unique_ptr<t_VoileSk> voile;
};

// Every overlap corner of both panels lies on the zone's outline within a
// tenth of a millimetre, the seam a few degrees off the foot either way.
// The line's own point at a crossing, carried onto the mould along its
// normal, left the outline: the more the flatter the seam met it, up to
// 25 mm where the line was prolonged 1.7 m to the foot.
TEST_F(VoilePied, OverlapCornersOfSeamsAtASlantToTheFootLieOnTheOutline) {
  for (const float degres : {-0.5f, 0.5f, 2.0f, 5.0f}) {
    SCOPED_TRACE(degres);
    t_arbre_zones& z = voileAvecCouture(degres);
    ASSERT_EQ(z.NbPanneaux(), 2);
    for (int p = 0; p < 2; ++p) {
      const t_polygone_3d& k = z.GetcoinsInternes3DAvecRecou(p);
      for (int i = 0; i < k.Count(); ++i) {
        EXPECT_LT(distanceAuContour(k[i], z.Getcontour().polygone()), 1e-4f) << "panel " << p << " corner " << i;
      }
    }
  }
  EXPECT_TRUE(dialogues.calls().empty());
}

// The length of panel p's outline lying on the sail's edges (both ends and
// the middle of a side within a tenth of a millimetre of the zone's
// outline).
float longueurSurBords(t_arbre_zones& z, int p) {
  const t_polygone_3d& P = z.GetcontoursInternes3D(p);
  const t_polygone_3d& C = z.Getcontour().polygone();
  const auto sur = [&](const t_vect3& q) { return distanceAuContour(q, C) < 1e-4f; };
  float L = 0.0f;
  for (int i = 0; i + 1 < P.Count(); ++i) {
    const t_vect3 m = multScalaire3d(somme3d(P[i], P[i + 1]), 0.5f);
    if (sur(P[i]) && sur(P[i + 1]) && sur(m)) L += distance3d(P[i], P[i + 1]);
  }
  return L;
}

// The wedge below a seam at 1 and 2 degrees to the foot, under 50 mm hems
// on the foot, luff and leech: developed, it is the wedge developed without
// them and a hem along its sides on the edges (its corner at the clew
// between two), within 2 %, and reaches no further than its hems do. Its
// virtual seam ran on past the overlap's corner on the foot and back along
// the overlap, and it developed with spikes metres long (at 2 degrees four
// times its area).
TEST_F(VoilePied, TheWedgeUnderHemsDevelopsAsItLies) {
  for (const float degres : {1.0f, 2.0f}) {
    SCOPED_TRACE(degres);
    t_arbre_zones& z = voileAvecCouture(degres);
    ASSERT_EQ(z.NbPanneaux(), 2);
    // The wedge: panel 1, below the seam.
    const auto developper = [&](bool p_ourlets) {
      std::unique_ptr<t_polygone_2d> d2;
      std::unique_ptr<t_polygone_3d> d3;
      return z.PanneauDeveloppe(1, d2, d3, false, false, true, p_ourlets, nullptr, nullptr, nullptr, nullptr, nullptr,
                                false, nullptr, 0.0349f, false);
    };
    const std::unique_ptr<t_ImageBase> nu = developper(false);
    z.SetFootHemming(kOurlet);
    z.SetLuffHemming(kOurlet);
    z.SetLeechHemming(kOurlet);
    const std::unique_ptr<t_ImageBase> ourle = developper(true);
    ASSERT_TRUE(nu && ourle);
    const float attendue = nu->GetSurface() + kOurlet * longueurSurBords(z, 1) + kOurlet * kOurlet;
    EXPECT_NEAR(ourle->GetSurface(), attendue, 0.02f * attendue);
    const t_cadre a = nu->GetPolyContourType1Mode1(nullptr).cadre();
    const t_cadre b = ourle->GetPolyContourType1Mode1(nullptr).cadre();
    // A hem's corner at the clew stands off further than its width.
    const float marge = 2.0f * kOurlet;
    EXPECT_GE(b.minX, a.minX - marge);
    EXPECT_LE(b.MaxX, a.MaxX + marge);
    EXPECT_GE(b.minY, a.minY - marge);
    EXPECT_LE(b.MaxY, a.MaxY + marge);
  }
  EXPECT_TRUE(dialogues.calls().empty());
}

// The whole sweep (scripts/sweep_corners runs it): seams every quarter
// degree from -2 to 10 degrees to the foot; what it checked and the worst
// it found are printed.
TEST_F(VoilePied, DISABLED_Sweep) {
  int seams = 0, coins = 0, hors = 0;
  float pire = 0.0f;
  for (int k = -8; k <= 40; ++k) {
    const float degres = k / 4.0f;
    if (degres == 0.0f) continue;
    SCOPED_TRACE(degres);
    t_arbre_zones& z = voileAvecCouture(degres);
    ++seams;
    for (int p = 0; p < z.NbPanneaux(); ++p) {
      const t_polygone_3d& q = z.GetcoinsInternes3DAvecRecou(p);
      for (int i = 0; i < q.Count(); ++i) {
        const float d = distanceAuContour(q[i], z.Getcontour().polygone());
        ++coins;
        pire = std::max(pire, d);
        if (!(d < 1e-4f)) {
          ++hors;
          ADD_FAILURE() << "panel " << p << " corner " << i << " " << d * 1000 << " mm off";
        }
      }
    }
  }
  std::printf("%d seams to the designed sail's foot: %d overlap corners, %d beyond 0.1 mm of the outline (the worst "
              "%.4f mm)\n",
              seams, coins, hors, pire * 1000);
  EXPECT_EQ(hors, 0);
}

}  // namespace Unit_VoileSkPiedTest
