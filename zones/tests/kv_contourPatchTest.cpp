// Internal-patch outlines on the plane mould: sub-patches cut by the
// panels, a kind-0 patch cut from the zone, the settings kept in step, and
// the sub-patch under a point.
#include "zones/tests/VoileZonesEssai.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kv_contour_patch_test {

namespace {

using essai_coutures::t_moule;
using essai_voile_zones::coutureLe;
using essai_voile_zones::VoileZones;

struct Cadre {
  float x0, x1, y0, y1;
};

Cadre cadre(const t_polygone_2d& p) {
  Cadre c{1e9f, -1e9f, 1e9f, -1e9f};
  for (int i = 0; i < p.Count(); ++i) {
    c.x0 = std::min(c.x0, p[i].x);
    c.x1 = std::max(c.x1, p[i].x);
    c.y0 = std::min(c.y0, p[i].y);
    c.y1 = std::max(c.y1, p[i].y);
  }
  return c;
}

// The polygon p clipped to the half-plane where keep(q) >= 0 (keep affine).
template <class F>
std::vector<t_vect2> couper(const std::vector<t_vect2>& p, F keep) {
  std::vector<t_vect2> r;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const t_vect2 a = p[i];
    const t_vect2 b = p[(i + 1) % p.size()];
    const float fa = keep(a);
    const float fb = keep(b);
    if (fa >= 0) r.push_back(a);
    if ((fa >= 0) != (fb >= 0)) {
      const float t = fa / (fa - fb);
      r.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
    }
  }
  return r;
}

float aire(const std::vector<t_vect2>& p) {
  float a = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const t_vect2 u = p[i];
    const t_vect2 v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return std::fabs(a) / 2;
}

float aire(const t_polygone_2d& p) { return std::fabs(p.surface()); }

// The zone's outline as a plain polygon (closing point dropped).
std::vector<t_vect2> sommets(const t_polygone_2d& p) {
  std::vector<t_vect2> r;
  for (int i = 0; i + 1 < p.Count(); ++i) r.push_back(p[i]);
  return r;
}

// Right of the line through A along D (positive on the right).
auto aDroite(t_vect2 A, t_vect2 D) {
  return [A, D](const t_vect2& q) { return -(D.x * (q.y - A.y) - D.y * (q.x - A.x)); };
}

class Patches : public ::testing::Test {
 protected:
  Patches() : voile(t_moule::plan), z(voile.racine(kPlanPanneaux)) {
    b = cadre(z.Getcontour().Getpolygone_projete());
  }
  // Two straight seams across the zone at plane heights 0.5 and -0.2 of the
  // zone (from the top: panels 0, 1, 2), without overlaps.
  void deuxCoutures() {
    z.ajouter_couture(coutureLe(z, {0.0f, yHaut}, {1.0f, 0.0f}, 0.0f));
    z.ajouter_couture(coutureLe(z, {0.0f, yBas}, {1.0f, 0.0f}, 0.0f));
  }
  // A straight patch seam of the kind through M along D; returns its index.
  int patch(t_vect2 M, t_vect2 D, int p_type) {
    auto c = coutureLe(z, M, D, 0.0f);
    c->reglages().f_type_couture_patch_interne = p_type;
    z.ajouter_couture_patchInterne(std::move(c));
    return z.NbPatchesInternes() - 1;
  }
  // The part of panel strip [ylo, yhi] right of the line, by clipping.
  float aireAttendue(float ylo, float yhi, t_vect2 A, t_vect2 D) {
    auto p = sommets(z.Getcontour().Getpolygone_projete());
    p = couper(p, [&](const t_vect2& q) { return q.y - ylo; });
    p = couper(p, [&](const t_vect2& q) { return yhi - q.y; });
    return aire(couper(p, aDroite(A, D)));
  }

  static constexpr float yHaut = 0.5f;
  static constexpr float yBas = -0.2f;
  VoileZones voile;
  t_arbre_zones& z;
  Cadre b{};
};

// A line from the right side at height 0.2 up to the top edge: its right
// is the top-right corner region, over panels 0 and 1 only.
TEST_F(Patches, ACurveAcrossTwoPanelsGivesTheirClippedPartsRightOfIt) {
  deuxCoutures();
  const t_vect2 A{b.x1, 0.2f};
  const t_vect2 D{-(b.x1 - 0.3f), b.y1 - 0.2f};
  const int q = patch(A, D, 1);
  ASSERT_EQ(z.GetNbSousPatchesInternes(q), 2);
  const t_liste_indice& supports = z.patches().f_indicesPanneauxSupport.GET_liste(q);
  EXPECT_EQ(supports[0], 0);
  EXPECT_EQ(supports[1], 1);
  const float attendues[2] = {aireAttendue(yHaut, b.y1, A, D), aireAttendue(yBas, yHaut, A, D)};
  for (int s = 0; s < 2; ++s) {
    const t_polygone_2d& c = z.GetcontoursPatchesInternes(q, s);
    EXPECT_NEAR(aire(c), attendues[s], 1e-4f) << s;
    EXPECT_TRUE(memePoint2d(c[0], c[c.Count() - 1]));
    for (int i = 0; i < c.Count(); ++i) EXPECT_GE(aDroite(A, D)(c[i]), -1e-4f) << s << " " << i;
    EXPECT_EQ(z.GetcontoursPatchesInternes3D(q, s).Count(), c.Count());
    // The corners are outline points, closed.
    const t_polygone_2d& coins = z.GetcoinsPatchesInternes(q, s);
    ASSERT_GE(coins.Count(), 4);
    EXPECT_TRUE(memePoint2d(coins[0], coins[coins.Count() - 1]));
  }
  EXPECT_GT(attendues[0], 0.0f);
  EXPECT_GT(attendues[1], 0.0f);
  // Panel 0 has one seam: the stretch from the piece's end corner on; panel
  // 1 has two and its part is a triangle (three corners): the curve itself.
  const t_liste_entiers& p0 = z.patches().f_indicesPositionsCoutureSurPatchInterne.GET_ligne(q, 0);
  const t_liste_entiers& p1 = z.patches().f_indicesPositionsCoutureSurPatchInterne.GET_ligne(q, 1);
  ASSERT_EQ(p0.Count(), 2);
  ASSERT_EQ(p1.Count(), 2);
  EXPECT_EQ(p1[0], 0);
  EXPECT_EQ(z.patches().f_indicesPositionCoutureVirtuelleSurPatchInterne.GET_ligne(q, 0).Count(), 2);
  EXPECT_EQ(z.patches().f_indicesPositionCoutureVirtuelleSurPatchInterne.GET_ligne(q, 1).Count(), 2);
}

// The same line drawn the other way: its right now holds the rest of the
// zone, the bottom panel wholly, with that panel's own rows.
TEST_F(Patches, SubPatchesTileTheRegionRightOfTheCurveAndAWholePanelKeepsItsRows) {
  deuxCoutures();
  const t_vect2 A{b.x1, 0.2f};
  const t_vect2 D{b.x1 - 0.3f, -(b.y1 - 0.2f)};
  const int q = patch(A, D, 2);
  ASSERT_EQ(z.GetNbSousPatchesInternes(q), 3);
  float somme = 0.0f;
  const float bandes[3][2] = {{yHaut, b.y1}, {yBas, yHaut}, {b.y0, yBas}};
  for (int s = 0; s < 3; ++s) {
    EXPECT_EQ(z.patches().f_indicesPanneauxSupport.GET_liste(q)[s], s);
    const float a = aire(z.GetcontoursPatchesInternes(q, s));
    EXPECT_NEAR(a, aireAttendue(bandes[s][0], bandes[s][1], A, D), 1e-4f) << s;
    somme += a;
  }
  EXPECT_NEAR(somme, aire(couper(sommets(z.Getcontour().Getpolygone_projete()), aDroite(A, D))), 1e-4f);
  // Panel 2 whole: its outline, overlap corners and rows.
  EXPECT_TRUE(z.GetcontoursPatchesInternes(q, 2).IsSimilar(z.GetcontoursInternes(2), 1e-6f));
  EXPECT_TRUE(z.GetcoinsPatchesInternes(q, 2).IsSimilar(z.GetcoinsInternesAvecRecou(2), 1e-6f));
  const t_liste_entiers& rang = z.patches().f_indicesPositionsCoutureSurPatchInterne.GET_ligne(q, 2);
  const t_liste_entiers& panneau = z.GetindicesPositionsCoutureSurContourInterne(2);
  ASSERT_EQ(rang.Count(), panneau.Count());
  for (int i = 0; i < rang.Count(); ++i) EXPECT_EQ(rang[i], panneau[i]);
}

// Near the top-right corner, drawn either way: the corner triangle, never
// the side holding the zone's corner barycentre.
TEST_F(Patches, AKindZeroPatchIsTheCornerItCutsOff) {
  const float d = 0.3f;
  const float coin = d * d / 2;
  for (const t_vect2 D : {t_vect2{1.0f, -1.0f}, t_vect2{-1.0f, 1.0f}}) {
    const int q = patch({b.x1 - d / 2, b.y1 - d / 2}, D, 0);
    ASSERT_EQ(z.GetNbSousPatchesInternes(q), 1);
    EXPECT_EQ(z.patches().f_indicesPanneauxSupport.GET_liste(q)[0], -1);
    const t_polygone_2d& c = z.GetcontoursPatchesInternes(q, 0);
    EXPECT_NEAR(aire(c), coin, 1e-4f);
    EXPECT_FALSE(c.est_interieur({0.0f, 0.0f}));
    const t_liste_entiers& seam = z.patches().f_indicesPositionsCoutureSurPatchInterne.GET_ligne(q, 0);
    ASSERT_EQ(seam.Count(), 2);
    EXPECT_EQ(seam[0], 0);
    EXPECT_EQ(z.GetcoinsPatchesInternes(q, 0).Count(), 4);
  }
  EXPECT_EQ(z.patches().f_liste_infosPatchesInternes.Count(), 2);
}

TEST_F(Patches, SettingsFollowTheSubPatchCount) {
  // A vertical curve down the middle, first over one panel.
  const int q = patch({0.0f, 0.0f}, {0.0f, -1.0f}, 1);
  z.GetPatchInterne(q).reglages().f_InternalPatchQuantity = 3;
  ASSERT_EQ(z.GetNbSousPatchesInternes(q), 1);
  t_listeInfoPanneau& infos = z.patches().f_liste_infosPatchesInternes;
  infos.GetInfo(0).f_GroupeTissu = "G1";
  // Three panels under it: the new settings copy the first.
  deuxCoutures();
  z.invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_ALL);
  ASSERT_EQ(z.GetNbSousPatchesInternes(q), 3);
  ASSERT_EQ(infos.Count(), 3);
  for (int s = 0; s < 3; ++s) {
    EXPECT_EQ(infos.GetInfo(s).f_GroupeTissu, "G1") << s;
    EXPECT_EQ(infos.GetInfo(s).f_QtyPanel, 3) << s;
  }
  EXPECT_EQ(z.patches().f_liste_nbInfosPatch_par_CoutPatchInterne[q], 3);
  // Back to one panel: the surplus goes.
  infos.GetInfo(0).f_GroupeTissu = "first";
  z.retirer_couture(&z.GetCouture(1), true);
  z.retirer_couture(&z.GetCouture(0), true);
  z.invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_ALL);
  ASSERT_EQ(z.GetNbSousPatchesInternes(q), 1);
  ASSERT_EQ(infos.Count(), 1);
  EXPECT_EQ(infos.GetInfo(0).f_GroupeTissu, "first");
}

// A patch that had no sub-patch has no setting of its own to copy: the one
// before it in the list is the previous patch's, which it must not take.
TEST_F(Patches, APatchGrowingFromNoneGetsDefaultSettings) {
  patch({0.0f, 0.0f}, {0.0f, -1.0f}, 1);
  const int q = patch({0.1f, 0.0f}, {0.0f, -1.0f}, 1);
  ASSERT_EQ(z.NbPatchesInternesInduits(), 2);
  t_donneesPatches& d = z.patches();
  d.f_liste_infosPatchesInternes.GetInfo(0).f_GroupeTissu = "previous";
  d.f_liste_infosPatchesInternes.supprimer(1);
  d.f_liste_nbInfosPatch_par_CoutPatchInterne.SET_element(q, 0);
  z.invalider(t_type_invalidation::INVALIDE_PATCHES_INTERNES, nullptr, t_propagation_invalidation::PI_ALL);
  ASSERT_EQ(z.GetNbSousPatchesInternes(q), 1);
  ASSERT_EQ(d.f_liste_infosPatchesInternes.Count(), 2);
  EXPECT_EQ(d.f_liste_infosPatchesInternes.GetInfo(0).f_GroupeTissu, "previous");
  EXPECT_EQ(d.f_liste_infosPatchesInternes.GetInfo(1).f_GroupeTissu, "");
}

TEST_F(Patches, TheInducedPatchUnderAPointCountsAcrossPatches) {
  deuxCoutures();
  // Patch 0: the top-right corner (kind 0); patch 1: right of a vertical
  // line at x = 0 drawn downwards, so the left half, one sub-patch a panel.
  patch({b.x1 - 0.1f, b.y1 - 0.1f}, {1.0f, -1.0f}, 0);
  patch({0.0f, 0.0f}, {0.0f, -1.0f}, 1);
  const struct {
    t_vect2 u;
    int attendu;
  } cas[] = {
      {{b.x1 - 0.02f, b.y1 - 0.02f}, 0},  // in the corner patch
      {{-0.2f, 0.8f * b.y1}, 1},           // left half, top panel
      {{-0.2f, 0.0f}, 2},                  // left half, middle panel
      {{-0.2f, 0.5f * (b.y0 + yBas)}, 3},  // left half, bottom panel
      {{0.2f, 0.0f}, -1},                  // right half: no patch
  };
  for (const auto& c : cas) EXPECT_EQ(z.Get_Id_PatchInterneInduit(c.u), c.attendu) << c.u.x << " " << c.u.y;
}

// A batten across the zone through outline points 6 (right side) and 30
// (left side): only its left end is on the left-half sub-patch.
TEST_F(Patches, BattenEndsOnASubPatchOutline) {
  t_arbre_zones& lattes = voile.racine(kPlanLattes);
  const float y = z.Getcontour().Getpolygone_projete()[6].y;
  lattes.ajouter_couture(coutureLe(lattes, {0.0f, y}, {1.0f, 0.0f}, 0.0f));
  const int q = patch({0.0f, 0.0f}, {0.0f, -1.0f}, 1);
  const std::unique_ptr<t_polygone_3d> bouts = z.ExtremitesLattesSurContourPatchInterne(q, 0);
  ASSERT_EQ(bouts->Count(), 1);
  EXPECT_TRUE(egaliteTolerante3d((*bouts)[0], z.Getcontour().polygone()[30], 1e-5f));
}

TEST_F(Patches, GettersOutsideThePatchesThrow) {
  const int q = patch({0.0f, 0.0f}, {0.0f, -1.0f}, 1);
  EXPECT_THROW(z.GetcontoursPatchesInternes(q + 1, 0), std::out_of_range);
  EXPECT_THROW(z.GetcontoursPatchesInternes(q, 1), std::out_of_range);
  EXPECT_THROW(z.calculer_contoursPatchesInternes(-1), std::out_of_range);
}

}  // namespace

}  // namespace kv_contour_patch_test
