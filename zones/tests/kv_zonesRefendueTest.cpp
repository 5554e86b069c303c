// A split zone's flat outline: the zone developed and given its corners,
// on the plane and cylinder sails (the cylinder's outline unrolls), and the
// copy of its outline a zone keeps when it does not develop.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "ZoneEssai.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "seams/scripts/qb_decoupe.h"
#include "zones/mesh/kv_zonesRefendue.h"
#include "zones/tests/FluxArbreEssai.h"
#include "zones/tests/VoileZonesEssai.h"
#include "zones/tree/kv_zones.h"

namespace Unit_kv_zonesRefendueTest {

using essai_coutures::t_moule;
using essai_voile_zones::VoileZones;

// Length of the outline from index i to index j.
float longueur(const t_polygone_3d& p, int i, int j) {
  float l = 0;
  for (int k = i; k < j; ++k) l += distance3d(p[k], p[k + 1]);
  return l;
}

class Refendue : public ::testing::TestWithParam<t_moule> {
 protected:
  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
};

// Each stretch between two corners keeps its length (the development is
// an isometry), and on the plane each corner-to-corner chord too, corner
// for corner in the same order.
TEST_P(Refendue, TheFlatOutlineIsTheZoneLaidFlatCornerForCorner) {
  VoileZones voile(GetParam());
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  const t_contour_zone moule(z.contour_Non_Flat_zone());
  z.SetZoneRefendue(true);
  t_contour_zone& plat = z.Getcontour();
  ASSERT_NE(&plat, &z.contour_Non_Flat_zone());

  const t_liste_indice& im = moule.indices_coins();
  const t_liste_indice& ip = plat.indices_coins();
  ASSERT_EQ(ip.Count(), im.Count());
  EXPECT_EQ(ip[0], 0);
  EXPECT_EQ(ip[ip.Count() - 1], plat.polygone().Count() - 1);
  const float tol = GetParam() == t_moule::plan ? 2e-3f : 1e-2f;
  // The flat outline may start at any corner of the zone's: find which.
  int decal = -1;
  const int n = im.Count() - 1;
  for (int d = 0; d < n && decal < 0; ++d) {
    bool ok = true;
    for (int k = 0; k < n && ok; ++k) {
      const int a = (k + d) % n;
      ok = std::fabs(longueur(plat.polygone(), ip[k], ip[k + 1]) - longueur(moule.polygone(), im[a], im[a + 1])) <
           tol;
    }
    if (ok) decal = d;
  }
  ASSERT_GE(decal, 0) << "no corner order keeps the side lengths";
  if (GetParam() == t_moule::plan) {
    for (int k = 0; k < n; ++k) {
      for (int l = k + 1; l < n; ++l) {
        const float dp = distance3d(plat.coins()[k], plat.coins()[l]);
        const float dm = distance3d(moule.coins()[(k + decal) % n], moule.coins()[(l + decal) % n]);
        EXPECT_NEAR(dp, dm, tol) << k << " " << l;
      }
    }
  }
  for (const t_vect3& p : plat.polygone()) EXPECT_EQ(p.z, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Moules, Refendue, ::testing::Values(t_moule::plan, t_moule::cylindre));

TEST(RefendueSansDeveloppement, AZoneThatDoesNotDevelopKeepsACopyOfItsOutline) {
  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  essai_zones::PlanEssai plan(kPlanPanneaux);
  auto z = essai_zones::rectangle(&plan);
  plan.racine = z.get();
  z->SetZoneRefendue(true);
  t_contour_zone& plat = z->Getcontour();
  ASSERT_NE(&plat, &z->contour_Non_Flat_zone());
  EXPECT_EQ(plat.polygone().Count(), z->contour_Non_Flat_zone().polygone().Count());
  for (int i = 0; i < plat.polygone().Count(); ++i) {
    EXPECT_EQ(plat.polygone()[i], z->contour_Non_Flat_zone().polygone()[i]);
  }
}

// The area of a polygon's x and y: the plane of a flat outline.
float aireXY(const t_polygone_3d& p) {
  std::vector<t_vect2> points;
  for (const t_vect3& q : p) points.push_back({q.x, q.y});
  return t_polygone_2d(std::move(points)).surface();
}

// On the cylinder the unrolled zone is 6% larger than its projection: the
// children of a split zone, and the panels of a child, share the unrolled
// area, so they were cut from the flat outline.
TEST(RefendueEnfants, ChildrenAndTheirPanelsAreLaidOnTheFlatOutline) {
  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  VoileZones voile(t_moule::cylindre);
  t_arbre_zones& z = voile.racine(kPlanPanneaux);
  const float aireProjetee = z.contour_Non_Flat_zone().Getpolygone_projete().surface();
  z.SetZoneRefendue(true);
  t_contour_zone& plat = z.Getcontour();
  const float airePlate = aireXY(plat.polygone());
  ASSERT_GT(airePlate - aireProjetee, 0.3f);

  const t_vect2 centre = plat.Getpolygone_projete().BaryCentre();
  z.Couper_Zone(essai_voile_zones::coutureLe(z, centre, {1.0f, 0.0f}, 0.0f), 0.0f);
  ASSERT_TRUE(z.estDivisee());
  float aireEnfants = 0;
  for (t_arbre_zones* enfant : {z.branche_a(), z.branche_b()}) {
    EXPECT_EQ(enfant->GetRefZoneRefendue(), &z);
    // A child works on its own outline, a piece of the flat one.
    EXPECT_EQ(&enfant->Getcontour(), &enfant->contour_Non_Flat_zone());
    for (const t_vect3& p : enfant->Getcontour().polygone()) EXPECT_NEAR(p.z, 0.0f, 1e-5f);
    aireEnfants += aireXY(enfant->Getcontour().polygone());
  }
  EXPECT_NEAR(aireEnfants, airePlate, 1e-2f * airePlate);

  t_arbre_zones& a = *z.branche_a();
  const t_vect2 milieu = a.Getcontour().Getpolygone_projete().BaryCentre();
  a.ajouter_couture(essai_voile_zones::coutureLe(a, milieu, {0.0f, 1.0f}, 0.0f));
  ASSERT_EQ(a.NbPanneaux(), 2);
  const float aireA = a.Getcontour().Getpolygone_projete().surface();
  const float airePanneaux = a.GetcontoursInternes(0).surface() + a.GetcontoursInternes(1).surface();
  EXPECT_NEAR(airePanneaux, aireA, 1e-2f * aireA);
}

// The rule itself: each point against every point kept before it.
t_polygone_2d sansDoublonsUnParUn(const t_polygone_2d& F) {
  t_polygone_2d r;
  for (int i = 0; i < F.Count(); ++i) {
    bool double_ = false;
    for (int j = 0; j < r.Count() && !double_; ++j) double_ = distance2d(F[i], r[j]) < 1e-5f;
    if (!double_) r.Ajouter(F[i]);
  }
  if (r.Count() > 0) r.Ajouter(r[0]);
  return r;
}

std::vector<std::uint64_t> bits(const t_polygone_2d& P) {
  std::vector<std::uint64_t> b;
  for (int i = 0; i < P.Count(); ++i) b.push_back(std::bit_cast<std::uint64_t>(P[i]));
  return b;
}

t_polygone_2d polygone(const std::vector<t_vect2>& points) {
  t_polygone_2d P;
  for (const t_vect2& p : points) P.Ajouter(p);
  return P;
}

// A point near a dropped one but not near any kept one stays: the result
// depends on the order. Points that are not finite all stay; beyond 2^24
// only equal coordinates are within the tolerance; points astride the
// cells' edges and a crowd of near points are dropped as by the rule.
TEST(ContourSansDoublons, KeepsThePointsTheRuleKeepsInTheirOrder) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const t_polygone_2d chaine = contourSansDoublons(polygone({{0, 0}, {0.8e-5f, 0}, {1.6e-5f, 0}, {0.8e-5f, 0.1e-5f}}));
  EXPECT_EQ(bits(chaine), bits(polygone({{0, 0}, {1.6e-5f, 0}, {0, 0}})));
  const t_polygone_2d nonFinis = contourSansDoublons(polygone({{nan, 0}, {nan, 0}, {inf, 1}, {1, 1}, {1, 1}}));
  EXPECT_EQ(bits(nonFinis), bits(polygone({{nan, 0}, {nan, 0}, {inf, 1}, {1, 1}, {nan, 0}})));

  std::vector<t_polygone_2d> formes(3);
  for (const float x : {16777216.0f, 16777218.0f, 16777216.0f, -3e38f, 1e30f, 8388607.5f, 8388608.0f}) {
    formes[0].Ajouter({x, 1e30f});
    formes[0].Ajouter({-x, 2.0f});
  }
  for (int k = -20; k < 20; ++k) {
    const float bord = 2.5e-5f * static_cast<float>(k);
    formes[1].Ajouter({std::nextafter(bord, -1.0f), 0.0f});
    formes[1].Ajouter({bord + 0.99e-5f, 0.0f});
    formes[1].Ajouter({bord, std::nextafter(bord, 1.0f)});
    formes[1].Ajouter({bord - 0.7e-5f, bord + 0.7e-5f});
  }
  std::uint32_t graine = 7;
  for (int i = 0; i < 2000; ++i) {
    graine = graine * 1664525u + 1013904223u;
    const float a = static_cast<float>(graine >> 8) / 16777216.0f;
    graine = graine * 1664525u + 1013904223u;
    const float b = static_cast<float>(graine >> 8) / 16777216.0f;
    formes[2].Ajouter({0.3f + 6e-5f * a, -0.2f + 6e-5f * b});
  }
  for (const t_polygone_2d& F : formes) EXPECT_EQ(bits(contourSansDoublons(F)), bits(sansDoublonsUnParUn(F)));
}

}  // namespace Unit_kv_zonesRefendueTest

namespace Unit_kv_zonesRefendueTest {

// The extent along x of a polygon's points.
std::pair<float, float> etendueX(const t_polygone_3d& p) {
  float a = p[0].x, b = p[0].x;
  for (const t_vect3& v : p) {
    a = std::min(a, v.x);
    b = std::max(b, v.x);
  }
  return {a, b};
}

std::vector<std::uint64_t> bits3(const t_polygone_3d& P) {
  std::vector<std::uint64_t> b;
  for (const t_vect3& p : P) {
    b.push_back(std::bit_cast<std::uint32_t>(p.x));
    b.push_back(std::bit_cast<std::uint32_t>(p.y));
    b.push_back(std::bit_cast<std::uint32_t>(p.z));
  }
  return b;
}

// A split zone's flat outline is developed from the zone's outline, its
// mesher seam, the root's hems and the mould, none of them its seams: a
// script laid on the zone (parallel seams, fingers, an advanced cross-cut's
// trial pairs) develops it once, where each reference search and trial
// developed it again, and the outline kept is bit for bit the one the zone
// develops afresh. What it is made of develops it again: the root's hems,
// the zone seam that cuts the zone's outline moved.
TEST(RefendueCache, AScriptDevelopsTheZoneOnceWhatTheOutlineIsMadeOfDevelopsItAgain) {
  using TD = T_TypeDecoupe;
  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  for (const TD kind : {TD::TD_VerticalGD, TD::TD_PatchDoigtsHD, TD::TD_AdvancedCrossCut}) {
    SCOPED_TRACE(static_cast<int>(kind));
    VoileZones voile(t_moule::plan);
    t_arbre_zones& r = voile.racine(kPlanPanneaux);
    r.Couper_Zone(essai_flux_arbre::verticale(r, 1.5f), 0.0f);
    t_arbre_zones& A = *r.branche_a();
    A.SetZoneRefendue(true);
    auto b = std::make_unique<T_BlocScriptDecoupe>();
    b->f_typeDecoupe = kind;
    b->f_largeurPanneau = 0.3f;
    if (kind == TD::TD_PatchDoigtsHD) {
      b->f_typeSeparationZone = 2;
      b->f_nombrePanneauDansZone = 3;
    } else if (kind == TD::TD_AdvancedCrossCut) {
      b->f_typeSeparationZone = 0;
    }
    A.scriptDecoupe().Ajouter(std::move(b));
    // The laying alone: on a copy of the tree, which no plan holds, so that
    // no reading of its record follows the edit.
    t_arbre_zones copie(r);
    t_arbre_zones& Ac = *copie.branche_a();
    const t_contour_zone* plat = &Ac.Getcontour();
    Ac.Script_reconstruire_selon_script(false);
    ASSERT_GE(Ac.NbCoutures(), 2);
    ASSERT_EQ(Ac.contour_zone_refendue(), plat) << "developed again";
    const std::vector<std::uint64_t> garde = bits3(Ac.Getcontour().polygone());
    Ac.invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_LOCAL);
    EXPECT_EQ(bits3(Ac.Getcontour().polygone()), garde);

    // What the outline is made of, once: it owes nothing to the script's kind.
    if (kind != TD::TD_VerticalGD) continue;
    const auto [x0, x1] = etendueX(A.Getcontour().polygone());
    r.SetLuffHemming(0.05f);
    r.SetLeechHemming(0.05f);
    const auto [y0, y1] = etendueX(A.Getcontour().polygone());
    EXPECT_NEAR((y1 - y0) - (x1 - x0), 0.05f, 2e-3f) << "the luff's hem on the flat outline";
    r.Couper_Zone(essai_flux_arbre::verticale(r, 1.2f), 0.0f);
    const auto [z0, z1] = etendueX(A.Getcontour().polygone());
    EXPECT_NEAR((y1 - y0) - (z1 - z0), 0.3f, 2e-3f) << "the zone's outline cut 0.3 narrower";
  }
}

}  // namespace Unit_kv_zonesRefendueTest
