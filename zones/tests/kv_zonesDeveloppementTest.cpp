// Single panels developed on request, checked against the closed-form
// unrolling of developable moulds: a panel between two generators of a
// cylinder is a rectangle R theta wide, of a cone a sector of an annulus;
// the development is an isometry of the unrolled mould, pair of nodes by
// pair of nodes. Also the strips between seams, the polygons handed out,
// the internal polylines and the messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geometry/vectors/VectorMath.h"
#include "panels/panel/qb_laizes.h"
#include "platform/system/Dialogs.h"
#include "seams/flatten/kv_Mizaplat.h"
#include "zones/mesh/kv_zonesMaillage.h"
#include "zones/tests/VoileZonesEssai.h"
#include "zones/tree/kv_zones.h"

namespace Unit_kv_zonesDeveloppementTest {

using essai_coutures::t_moule;
using essai_voile_zones::VoileZones;

// A seam of the zone along the mould line from (s0, t0) to (s1, t1), across
// the whole zone, its polyline on the mould.
void poserLigne(VoileZones& v, t_arbre_zones& z, double s0, double t0, double s1, double t1,
                float p_recou = 0.0f) {
  t_contour_zone& c = z.Getcontour();
  const t_vect2 a = c.Projeter_Point3d_Sur_PlanRef(essai::f3(v.F(s0, t0)));
  const t_vect2 b = c.Projeter_Point3d_Sur_PlanRef(essai::f3(v.F(s1, t1)));
  z.ajouter_couture(essai_voile_zones::coutureLe(z, a, difference2d(a, b), p_recou, true));
}

// The mould polyline from (s, 0) to (s, 1), n points.
t_polygone_3d ligneMoule(VoileZones& v, double s, int n = 20) {
  t_polygone_3d p;
  for (int i = 0; i < n; ++i) p.ajouter(essai::f3(v.F(s, static_cast<double>(i) / (n - 1))));
  return p;
}

// The unrolled mould: a 3D point of the mould to its place on the plane.
using t_deroule = std::function<t_vect2(const t_vect3&)>;

t_deroule derouleCylindre() {
  const double R = essai_coutures::kCylR;
  return [R](const t_vect3& p) { return t_vect2{static_cast<float>(R * std::atan2(p.x, p.z)), p.y}; };
}

t_deroule derouleCone() {
  using namespace essai_coutures;
  const double zApex = kConeH * kConeR0 / (kConeR0 - kConeR1);
  const double sinBeta = (kConeR0 - kConeR1) / std::hypot(kConeR0 - kConeR1, kConeH);
  return [=](const t_vect3& p) {
    const double r = std::hypot(p.x, p.y);
    const double rho = std::hypot(r, zApex - p.z);
    const double phi = std::atan2(p.y, p.x) * sinBeta;
    return t_vect2{static_cast<float>(rho * std::cos(phi)), static_cast<float>(rho * std::sin(phi))};
  };
}

// The largest difference between a flat distance and the unrolled one over
// every pair of developed nodes that p_garder keeps.
float ecartIsometrie(const t_polygone_2d& plat, const t_polygone_3d& moule, const t_deroule& deroule,
                     const std::function<bool(const t_vect3&)>& p_garder = {}) {
  EXPECT_EQ(plat.Count(), moule.Count());
  float ecart = 0.0f;
  int gardes = 0;
  for (int i = 0; i < plat.Count(); ++i) {
    if (p_garder && !p_garder(moule[i])) continue;
    ++gardes;
    const t_vect2 ui = deroule(moule[i]);
    for (int j = i + 1; j < plat.Count(); ++j) {
      if (p_garder && !p_garder(moule[j])) continue;
      const float d = distance2d(plat[i], plat[j]);
      const float e = distance2d(ui, deroule(moule[j]));
      ecart = std::max(ecart, std::fabs(d - e));
    }
  }
  EXPECT_GT(gardes, 10);
  return ecart;
}

// The node lies on one of the zone's seams.
std::function<bool(const t_vect3&)> surUneCouture(t_arbre_zones& z) {
  return [&z](const t_vect3& p) {
    for (int i = 0; i < z.NbCoutures(); ++i) {
      if (z.GetCouture(i).Getpolygone3d().calculerDistanceMinPtPoly(p) < 2e-3f) return true;
    }
    return false;
  };
}

// A panel's strip is laid flat triangle by triangle between its two seam
// lines: across the panel the mould is taken by its chord. What an arc of
// angle a and radius r loses to its chord.
double ecartCorde(double r, double a) { return r * (a - 2 * std::sin(a / 2)); }
// The mould's own facets (26 a side), the seam ends cut on the outline's
// chords and the single precision, over panels 3 m long.
constexpr float kTolFacettes = 4e-3f;

class Developpement : public ::testing::Test {
 protected:
  std::unique_ptr<t_ImageBase> developper(t_arbre_zones& z, int p, bool p_export) {
    return z.PanneauDeveloppe(p, polyDev, polyDev3D, p_export, false, false, true, nullptr, nullptr, nullptr,
                              nullptr, nullptr, false, nullptr, kSeuilAngleExtremitesCoutures, false);
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> r;
    for (const auto& c : dialogues.calls()) r.push_back(c.text);
    return r;
  }

  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  std::unique_ptr<t_polygone_2d> polyDev;
  std::unique_ptr<t_polygone_3d> polyDev3D;
};

// Two generators 0.4 apart in t: the middle panel is R x 0.48 wide (to
// the chord tolerance) and the mould's height long.
TEST_F(Developpement, CylinderPanelBetweenGeneratorsIsRThetaWide) {
  using namespace essai_coutures;
  VoileZones v(t_moule::cylindre);
  t_arbre_zones& z = v.racine(kPlanPanneaux);
  poserLigne(v, z, 0, 0.3, 1, 0.3);
  poserLigne(v, z, 0, 0.7, 1, 0.7);
  ASSERT_EQ(z.NbPanneaux(), 3);
  const double theta = 0.4 * kCylTheta;
  const float tol = static_cast<float>(ecartCorde(kCylR, theta)) + kTolFacettes;
  const float largeur = static_cast<float>(kCylR * theta);
  const float diagonale = std::hypot(largeur, static_cast<float>(kCylH));
  EXPECT_NEAR(z.LargeurPanneau(1, nullptr, 0, ""), largeur, tol);
  EXPECT_NEAR(z.LargeurPanneau(1, nullptr, 1, ""), diagonale, tol);
  EXPECT_EQ(z.LargeurPanneau(1, nullptr, 3, ""), 0.0f);
  EXPECT_EQ(z.LargeurPanneau(1, nullptr, -1, ""), 0.0f);
  EXPECT_TRUE(messages().empty());

  // Along the seams the development is the unrolled cylinder, node pair by
  // node pair.
  const std::unique_ptr<t_ImageBase> L = developper(z, 1, true);
  ASSERT_TRUE(L);
  ASSERT_TRUE(polyDev && polyDev3D);
  EXPECT_LT(ecartIsometrie(*polyDev, *polyDev3D, derouleCylindre(), surUneCouture(z)), tol);
  // The ends too: each closes on the middle of its seam ends' chord, which
  // lies flat on the unrolled foot (head) between them.
  EXPECT_LT(ecartIsometrie(*polyDev, *polyDev3D, derouleCylindre()), tol);
}

// Two generators of the cone: an annulus sector, every pair of developed
// seam nodes as far apart as on the unrolled cone.
TEST_F(Developpement, ConePanelBetweenGeneratorsDevelopsToItsSector) {
  using namespace essai_coutures;
  VoileZones v(t_moule::cone);
  t_arbre_zones& z = v.racine(kPlanPanneaux);
  poserLigne(v, z, 0, 0.3, 1, 0.3);
  poserLigne(v, z, 0, 0.7, 1, 0.7);
  const std::unique_ptr<t_ImageBase> L = developper(z, 1, true);
  ASSERT_TRUE(L);
  ASSERT_TRUE(polyDev && polyDev3D);
  const double sinBeta = (kConeR0 - kConeR1) / std::hypot(kConeR0 - kConeR1, kConeH);
  const double alpha = 0.4 * kConeTheta * sinBeta;
  const float tol = static_cast<float>(ecartCorde(kConeR0 / sinBeta, alpha)) + kTolFacettes;
  EXPECT_LT(ecartIsometrie(*polyDev, *polyDev3D, derouleCone(), surUneCouture(z)), tol);
  EXPECT_TRUE(messages().empty());
}

// The developed length of the panel's edge along the parallel at height
// p_y against the unrolled arc between its end nodes.
double ecartArcParallele(const t_polygone_2d& plat, const t_polygone_3d& moule, float p_y) {
  std::vector<std::pair<double, t_vect2>> noeuds;  // angle about the axis, flat node
  for (int i = 0; i < moule.Count(); ++i) {
    if (std::fabs(moule[i].y - p_y) < 1e-4f) noeuds.emplace_back(std::atan2(moule[i].x, moule[i].z), plat[i]);
  }
  EXPECT_GT(noeuds.size(), 10u);
  if (noeuds.size() < 2) return 1.0;
  std::sort(noeuds.begin(), noeuds.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  double longueur = 0;
  for (std::size_t k = 1; k < noeuds.size(); ++k) {
    const t_vect2 a = noeuds[k - 1].second, b = noeuds[k].second;
    longueur += std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
  }
  return std::fabs(longueur - essai_coutures::kCylR * (noeuds.back().first - noeuds.front().first));
}

// A panel between two parallels of the cylinder, one of them along a row
// of the mould's own edges: the developed length of each seam edge falls
// at second order as the mesh is refined, however fine the mesh is beside
// the seam's own sampling. The mould is fine around the axis (its facets
// cost 1e-7 along an arc) and one cell high, as the generators are straight.
TEST(DeveloppementConvergence, CylinderSeamEdgesConvergeAtSecondOrderWithTheMesh) {
  using namespace essai_coutures;
  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  const std::array<float, 3> facteurs{1.5f, 3.0f, 6.0f};  // 60, 120 and 240 nodes along a seam
  std::array<double, 3> ecarts{};
  for (std::size_t k = 0; k < facteurs.size(); ++k) {
    SCOPED_TRACE(facteurs[k]);
    VoileZones v(fonctionMoule(t_moule::cylindre), 12, 2, 400);
    t_arbre_zones& z = v.racine(kPlanPanneaux);
    z.Setfacteur_precision_maillage(facteurs[k]);
    poserLigne(v, z, 0.25, 0, 0.25, 1);
    poserLigne(v, z, 0.5, 0, 0.5, 1);  // the patches' shared row of edges
    ASSERT_EQ(z.NbPanneaux(), 3);
    std::unique_ptr<t_polygone_2d> plat;
    std::unique_ptr<t_polygone_3d> moule;
    ASSERT_TRUE(z.PanneauDeveloppe(1, plat, moule, true, false, false, true, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, false, nullptr, kSeuilAngleExtremitesCoutures, false));
    ASSERT_TRUE(plat && moule);
    ASSERT_EQ(plat->Count(), moule->Count());
    const auto H = static_cast<float>(kCylH);
    ecarts[k] = std::max(ecartArcParallele(*plat, *moule, 0.25f * H), ecartArcParallele(*plat, *moule, 0.5f * H));
  }
  for (std::size_t k = 1; k < ecarts.size(); ++k) {
    const double ordre = std::log2(ecarts[k - 1] / ecarts[k]);
    EXPECT_GT(ordre, 1.6) << ecarts[k - 1] << " then " << ecarts[k];
    EXPECT_LT(ordre, 2.4) << ecarts[k - 1] << " then " << ecarts[k];
  }
  // Sampled at a fixed 50 points, the finest mesh stayed near 9e-5.
  EXPECT_LT(ecarts.back(), 1.5e-5);
  EXPECT_TRUE(dialogues.calls().empty());
}

TEST_F(Developpement, PolygonsOnlyWhenAsked) {
  VoileZones v(t_moule::plan);
  t_arbre_zones& z = v.racine(kPlanPanneaux);
  poserLigne(v, z, 0.5, 0, 0.5, 1);
  polyDev = std::make_unique<t_polygone_2d>();
  polyDev3D = std::make_unique<t_polygone_3d>();
  ASSERT_TRUE(developper(z, 0, false));
  EXPECT_EQ(polyDev, nullptr);
  EXPECT_EQ(polyDev3D, nullptr);
  ASSERT_TRUE(developper(z, 1, true));
  ASSERT_TRUE(polyDev && polyDev3D);
  EXPECT_EQ(polyDev->Count(), polyDev3D->Count());
  // On the plane the development is the plane itself.
  EXPECT_LT(ecartIsometrie(*polyDev, *polyDev3D, [](const t_vect3& p) { return t_vect2{p.x, p.y}; }), 1e-3f);
}

// Hems on the sail's edges widen the panel; overlap traces and seam
// tracking asked at once still give the one panel.
TEST_F(Developpement, HemsAndEverythingElseAskedAtOnce) {
  VoileZones v(t_moule::plan);
  t_arbre_zones& z = v.racine(kPlanPanneaux);
  poserLigne(v, z, 0.5, 0, 0.5, 1, 0.02f);
  z.SetFootHemming(0.05f);
  z.SetLeechHemming(0.05f);
  z.SetHeadHemming(0.05f);
  z.SetLuffHemming(0.05f);
  for (int p = 0; p < 2; ++p) {
    SCOPED_TRACE(p);
    const std::unique_ptr<t_ImageBase> nu =
        z.PanneauDeveloppe(p, polyDev, polyDev3D, false, false, false, false, nullptr, nullptr, nullptr, nullptr,
                           nullptr, false, nullptr, kSeuilAngleExtremitesCoutures, false);
    const std::unique_ptr<t_ImageBase> habille =
        z.PanneauDeveloppe(p, polyDev, polyDev3D, true, true, false, true, nullptr, nullptr, nullptr, nullptr,
                           nullptr, false, nullptr, kSeuilAngleExtremitesCoutures, true);
    ASSERT_TRUE(nu && habille);
    EXPECT_GT(habille->MaxLargeur(), nu->MaxLargeur() + 0.03f);
    EXPECT_TRUE(polyDev && polyDev3D);
  }
  EXPECT_TRUE(messages().empty());
}

// A kind-0 patch cutting the clew corner of the plane sail: the triangle
// with legs 0.6 up the leech and 1 along the foot, laid flat as it is.
TEST_F(Developpement, InternalPatchOnThePlane) {
  VoileZones v(t_moule::plan);
  t_arbre_zones& z = v.racine(kPlanPanneaux);
  t_contour_zone& c = z.Getcontour();
  const t_vect2 a = c.Projeter_Point3d_Sur_PlanRef({3, 0.6f, 0});
  auto patch = essai_voile_zones::coutureLe(z, a, difference2d(a, c.Projeter_Point3d_Sur_PlanRef({2, 0, 0})), 0.0f);
  patch->reglages().f_type_couture_patch_interne = 0;
  z.ajouter_couture_patchInterne(std::move(patch));
  ASSERT_EQ(z.GetNbSousPatchesInternes(0), 1);
  std::unique_ptr<t_polygone_2d> d = std::make_unique<t_polygone_2d>();
  const std::unique_ptr<t_ImageBase> L = z.PatchInterneDeveloppe(0, 0, d, true, false);
  ASSERT_TRUE(L);
  ASSERT_TRUE(d);
  EXPECT_GT(d->Count(), 3);
  EXPECT_NEAR(L->MaxLargeur(), std::hypot(1.0f, 0.6f), 2e-3f);
  EXPECT_FALSE(z.PatchInterneDeveloppe(0, 0, d, false, false) == nullptr);
  EXPECT_EQ(d, nullptr);
  EXPECT_TRUE(messages().empty());
}

// No flat panel: the messages as the users know them, nothing returned.
TEST_F(Developpement, PanelsThatDoNotDevelop) {
  VoileZones v(t_moule::plan);
  t_arbre_zones& z = v.racine(kPlanPanneaux);
  poserLigne(v, z, 0.5, 0, 0.5, 1);
  EXPECT_FALSE(developper(z, 2, true));
  EXPECT_EQ(polyDev, nullptr);
  EXPECT_EQ(z.LargeurPanneau(-1, nullptr, 0, ""), 0.0f);
  EXPECT_FALSE(z.PanneauDeveloppeSelonCoutures(2, false, nullptr, nullptr));
  std::unique_ptr<t_polygone_2d> d;
  EXPECT_FALSE(z.PatchInterneDeveloppe(0, 0, d, true, false));
  EXPECT_EQ(messages(), (std::vector<std::string>{"Error : no developed panel", "Error : no developed panel",
                                                  "Error : no developed panel", "Error : no developped panel",
                                                  "Error : no developed panel"}));
  EXPECT_EQ(z.dernierEchec().description, "Error : no developed panel");
  z.oublierEchec();
  EXPECT_TRUE(z.dernierEchec().ok);

  // A mesher that refuses the zone's precision: nothing to develop, then
  // the mesher's own message.
  const std::size_t avant = dialogues.calls().size();
  z.reglages().f_facteur_precision_maillage = std::nanf("");
  EXPECT_FALSE(developper(z, 0, false));
  const std::vector<std::string> m = messages();
  EXPECT_EQ(std::vector<std::string>(m.begin() + static_cast<std::ptrdiff_t>(avant), m.end()),
            (std::vector<std::string>{"Error : no developed panel", "Panel calc. error. (-13)"}));
  EXPECT_EQ(z.dernierEchec().description, "Panel calc. error. (-13)");
}

// The strip between a panel's seams: its edges are the seams, 50 points
// each; a missing side is the given polyline, else the sail's foot or head
// edge.
TEST_F(Developpement, StripsBetweenSeams) {
  using namespace essai_coutures;
  VoileZones v(t_moule::cylindre);
  t_arbre_zones& z = v.racine(kPlanPanneaux);
  const float arc = static_cast<float>(kCylR * kCylTheta);

  // Without seams: from the foot chord to the head chord, a flat rectangle.
  {
    const std::unique_ptr<t_ImageBase> L = z.PanneauDeveloppeSelonCoutures(0, false, nullptr, nullptr);
    ASSERT_TRUE(L);
    const float corde = static_cast<float>(2 * kCylR * std::sin(kCylTheta / 2));
    EXPECT_NEAR(L->MaxLargeur(), std::hypot(corde, static_cast<float>(kCylH)), 2e-3f);
  }
  poserLigne(v, z, 0.3, 0, 0.3, 1);
  poserLigne(v, z, 0.6, 0, 0.6, 1);
  ASSERT_EQ(z.NbPanneaux(), 3);
  // Between the two parallels: the unrolled band, 0.9 high.
  {
    const std::unique_ptr<t_ImageBase> L = z.PanneauDeveloppeSelonCoutures(1, true, nullptr, nullptr);
    ASSERT_TRUE(L);
    EXPECT_NEAR(L->MaxLargeur(), std::hypot(arc, 0.3f * static_cast<float>(kCylH)), 3e-3f);
    EXPECT_NEAR(L->LargeurDroitFil(), 0.3f * static_cast<float>(kCylH), 2e-3f);
  }
  // Panel n: the last seam and p_polyAp.
  {
    const t_polygone_3d haut = ligneMoule(v, 0.9);
    const std::unique_ptr<t_ImageBase> L = z.PanneauDeveloppeSelonCoutures(2, false, nullptr, &haut);
    ASSERT_TRUE(L);
    EXPECT_NEAR(L->MaxLargeur(), std::hypot(arc, 0.3f * static_cast<float>(kCylH)), 3e-3f);
  }
  // Panel 0: p_polyAv below the first seam.
  {
    const t_polygone_3d bas = ligneMoule(v, 0.0);
    const std::unique_ptr<t_ImageBase> L = z.PanneauDeveloppeSelonCoutures(0, false, &bas, nullptr);
    ASSERT_TRUE(L);
    EXPECT_NEAR(L->MaxLargeur(), std::hypot(arc, 0.3f * static_cast<float>(kCylH)), 3e-3f);
  }
  EXPECT_TRUE(messages().empty());
}

// Internal polylines of different lengths: each line holds exactly its own
// points, numbered on from the mesh's internal nodes.
TEST(PolylignesInternes, EachLineKeepsItsOwnPoints) {
  t_3dAdevelopper M;
  M.Ajouter_Noeud_interne({9, 9, 9}, {0, 0, 1});
  t_liste_polygone_3d P, N;
  for (int n : {2, 5}) {
    auto p = std::make_unique<t_polygone_3d>();
    auto q = std::make_unique<t_polygone_3d>();
    for (int i = 0; i < n; ++i) {
      p->ajouter({static_cast<float>(i), static_cast<float>(n), 0});
      q->ajouter({0, 0, 1});
    }
    P.ajouter(std::move(p));
    N.ajouter(std::move(q));
  }
  t_liste_reels types, premiers;
  types.Ajouter(4);
  types.Ajouter(7);
  premiers.Ajouter(10);
  premiers.Ajouter(20);
  ajouterPolylignesInternes(M, P, &N, types, premiers);
  ASSERT_EQ(M.mailles_internes().Count(), 2);
  EXPECT_EQ(M.noeuds_internes_count(), 1 + 2 + 5);
  int num = 1;
  for (int j = 0; j < 2; ++j) {
    const t_liste_Infopoint& l = M.mailles_internes().ligne(j);
    ASSERT_EQ(l.Count(), P.GET_element(j).Count());
    for (int i = 0; i < l.Count(); ++i, ++num) {
      const t_infoPoint r = l.GetInfopoint(i);
      EXPECT_EQ(r.num, num);
      EXPECT_EQ(r.tipe, 3);
      EXPECT_EQ(r.mode, 1);
      EXPECT_EQ(r.ecartFibreAv, types.GET_element(j));
      EXPECT_EQ(r.ecartFibreAp, premiers.GET_element(j) + i);
      EXPECT_EQ(M.noeuds_internes().GET_element(r.num).y, P.GET_element(j)[i].y);
    }
    EXPECT_EQ(M.Ident_Mailles_internes()[static_cast<std::size_t>(j)], "OUTLINE");
    EXPECT_EQ(M.couleur_mailles_internes().GET_element(j), (t_coulRGB{255, 0, 0}));
  }
  EXPECT_TRUE(M.ForceUtilisationContourAvecMarge());
  EXPECT_TRUE(M.ModeExportCST());
}

// Lists that fall short are refused before the mesh changes, and before a
// panel development builds anything.
TEST(PolylignesInternes, ShortListsAreRefused) {
  t_liste_polygone_3d P, N;
  auto p = std::make_unique<t_polygone_3d>();
  p->ajouter({0, 0, 0});
  p->ajouter({1, 0, 0});
  P.ajouter(std::move(p));
  auto q = std::make_unique<t_polygone_3d>();
  q->ajouter({0, 0, 1});
  N.ajouter(std::move(q));
  t_liste_reels un, vide;
  un.Ajouter(0);
  t_3dAdevelopper M;
  EXPECT_THROW(ajouterPolylignesInternes(M, P, &N, un, un), ErreurArbreZones);
  EXPECT_THROW(ajouterPolylignesInternes(M, P, nullptr, un, un), ErreurArbreZones);
  EXPECT_THROW(ajouterPolylignesInternes(M, P, &N, vide, un), ErreurArbreZones);
  EXPECT_EQ(M.noeuds_internes_count(), 0);
  EXPECT_EQ(M.mailles_internes().Count(), 0);

  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  VoileZones v(t_moule::plan);
  t_arbre_zones& z = v.racine(kPlanPanneaux);
  std::unique_ptr<t_polygone_2d> d;
  std::unique_ptr<t_polygone_3d> d3;
  EXPECT_THROW(z.PanneauDeveloppe(0, d, d3, false, false, false, false, nullptr, &P, &N, &un, &un, false, nullptr,
                                  kSeuilAngleExtremitesCoutures, false),
               ErreurArbreZones);
  EXPECT_TRUE(dialogues.calls().empty());
}

// The points of the flat panel that element p_ident made.
std::vector<t_vect2> pointsDe(const t_ImageBase& L, const std::string& p_ident) {
  std::vector<t_vect2> r;
  for (int i = 0; i < L.Count(); ++i) {
    const t_pointKov p = L.get_point(i);
    if (p.ElemIdent.texte() == p_ident) r.push_back({p.X, p.Y});
  }
  return r;
}

// Asked for, the plan's internal elements land on the single panel: a
// cosmetic seam across the sail leaves its stripe on the panel below the
// seam, from the foot to the seam; its mark points are traces.
TEST_F(Developpement, InternalElementsOfThePlan) {
  using namespace essai_coutures;
  VoileZones v(t_moule::plan);
  t_arbre_zones& z = v.racine(kPlanPanneaux);
  poserLigne(v, z, 0.5, 0, 0.5, 1);
  poserLigne(v, v.racine(kPlanKosmetik), 0, 0.3, 1, 0.3);
  const auto developperAvec = [&](bool p_internes) {
    return z.PanneauDeveloppe(0, polyDev, polyDev3D, false, false, false, false, nullptr, nullptr, nullptr, nullptr,
                              nullptr, p_internes, nullptr, kSeuilAngleExtremitesCoutures, false);
  };
  const std::unique_ptr<t_ImageBase> sans = developperAvec(false);
  const std::unique_ptr<t_ImageBase> avec = developperAvec(true);
  ASSERT_TRUE(sans && avec);
  EXPECT_TRUE(pointsDe(*sans, "Stripe").empty());
  const std::vector<t_vect2> trait = pointsDe(*avec, "Stripe");
  ASSERT_GE(trait.size(), 2u);
  for (int i = 0; i < avec->Count(); ++i) {
    if (avec->get_point(i).ElemIdent.texte() == "Stripe") {
      EXPECT_EQ(avec->get_point(i).Tipe, kTipeTrace);
    }
  }
  float longueur = 0.0f;
  for (const t_vect2& a : trait) {
    for (const t_vect2& b : trait) longueur = std::max(longueur, distance2d(a, b));
  }
  EXPECT_NEAR(longueur, 0.5f * static_cast<float>(kPlanHauteur), 2e-3f);
  // The outline is the same panel's.
  EXPECT_EQ(avec->DerPtContour(), sans->DerPtContour());
  EXPECT_TRUE(messages().empty());
}

// The debug file is the flat panel's own DXF.
TEST_F(Developpement, WidthWritesItsDebugFile) {
  VoileZones v(t_moule::plan);
  t_arbre_zones& z = v.racine(kPlanPanneaux);
  poserLigne(v, z, 0.5, 0, 0.5, 1);
  const std::filesystem::path f = std::filesystem::temp_directory_path() / "kv_zonesDeveloppementTest.dxf";
  std::filesystem::remove(f);
  EXPECT_GT(z.LargeurPanneau(0, nullptr, 1, f.string()), 1.0f);
  EXPECT_TRUE(std::filesystem::exists(f));
  EXPECT_GT(std::filesystem::file_size(f), 100u);
  std::filesystem::remove(f);
}

}  // namespace Unit_kv_zonesDeveloppementTest
