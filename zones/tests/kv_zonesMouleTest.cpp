// Zone trees on the plane and the cylinder moulds, in a sail with its five
// cutting plans: mapping onto the mould, rebuilding on a moved outline,
// layers, split zones and the margin triangles of the mould.
#include "zones/tree/kv_zones.h"

#include "VoileZonesEssai.h"
#include "geometry/curves/kv_CourbeParabole.h"
#include "geometry/vectors/VectorMath.h"
#include "geometry/vectors/kv_polygonesIntersections.h"
#include "surface/triangles/UnitTriangleSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace kv_zonesmouletest_ns {

using essai_coutures::kCylR;
using essai_coutures::nomMoule;
using essai_coutures::t_moule;
using essai_voile_zones::contourVoile;
using essai_voile_zones::distanceAuContour;
using essai_voile_zones::indicesCoins;
using essai_voile_zones::VoileZones;

constexpr t_moule kMoules[] = {t_moule::plan, t_moule::cylindre};

// Where the line through P along N meets the mould, nearest to P.
t_vect3 pointMouleExact(t_moule m, const t_vect3& P, const t_vect3& N) {
  if (m == t_moule::plan) {
    const double l = -P.z / N.z;
    return {static_cast<float>(P.x + l * N.x), static_cast<float>(P.y + l * N.y), 0.0f};
  }
  // The cylinder x^2 + z^2 = R^2 about the y axis.
  const double a = N.x * N.x + N.z * N.z;
  const double b = 2.0 * (P.x * N.x + P.z * N.z);
  const double c = P.x * P.x + P.z * P.z - kCylR * kCylR;
  const double r = std::sqrt(b * b - 4 * a * c);
  const double l1 = (-b + r) / (2 * a), l2 = (-b - r) / (2 * a);
  const double l = std::fabs(l1) < std::fabs(l2) ? l1 : l2;
  return {static_cast<float>(P.x + l * N.x), static_cast<float>(P.y + l * N.y), static_cast<float>(P.z + l * N.z)};
}

// The distance from P to the closed 3D outline.
float distanceContour3d(const t_polygone_3d& C, const t_vect3& P) {
  float d = 1e9f;
  for (int i = 0; i + 1 < C.Count(); ++i) {
    const t_vect3 AB = difference3d(C[i], C[i + 1]);
    const float L2 = normeVect3Carre(AB);
    float t = L2 > 0 ? produitScalaire3d(difference3d(C[i], P), AB) / L2 : 0.0f;
    t = std::fmax(0.0f, std::fmin(1.0f, t));
    d = std::fmin(d, distance3d(P, somme3d(C[i], multScalaire3d(AB, t))));
  }
  return d;
}

// A seam of the zone along the mould's row at height s (from the luff at
// t = 0 to the leech at t = 1), seen in the zone's plane.
std::unique_ptr<t_couture> rangee(VoileZones& v, t_arbre_zones& z, double s) {
  t_contour_zone& c = z.Getcontour();
  const t_vect2 L = c.Projeter_Point3d_Sur_PlanRef(essai::f3(v.F(s, 0)));
  const t_vect2 R = c.Projeter_Point3d_Sur_PlanRef(essai::f3(v.F(s, 1)));
  return essai_voile_zones::coutureLe(z, L, difference2d(L, R));
}

// Every seam end of a zone and of its branches on its own outline, in
// the plane and on the mould.
void expectExtremitesSurContours(t_arbre_zones& z) {
  SCOPED_TRACE(z.identificateur());
  std::vector<t_couture*> coutures;
  for (int i = 0; i < z.NbCoutures(); ++i) coutures.push_back(&z.GetCouture(i));
  if (z.couture_fille() != nullptr) coutures.push_back(z.couture_fille());
  for (t_couture* s : coutures) {
    EXPECT_LT(distanceAuContour(z, vect3VersVect2(s->Point_a_courbe(0.0f))), 1e-4f);
    EXPECT_LT(distanceAuContour(z, vect3VersVect2(s->Point_a_courbe(1.0f))), 1e-4f);
    EXPECT_LT(distanceContour3d(z.Getcontour().polygone(), s->pointDeb()), 1e-4f);
    EXPECT_LT(distanceContour3d(z.Getcontour().polygone(), s->pointFin()), 1e-4f);
  }
  if (z.branche_a() != nullptr) {
    expectExtremitesSurContours(*z.branche_a());
    expectExtremitesSurContours(*z.branche_b());
  }
}

// The root's outline replaced by a narrower and lower one: the mould's
// rectangle [0, 0.85] x [0.1, 0.9], as a rebuilt cutting plan gives it.
void deplacerContour(VoileZones& v, t_arbre_zones& racine) {
  t_contour_zone& c = racine.contour_Non_Flat_zone();
  t_polygone_3d polygone = contourVoile(v.F, v.k, 0.85, 0.1, 0.9);
  t_polygone_3d coins;
  for (const int i : indicesCoins(v.k)) coins.ajouter(polygone[i]);
  c.Setcoins(coins);
  c.Setpolygone(std::move(polygone));
  c.Setindices_coins(indicesCoins(v.k));
  c.invalider();
}

TEST(VoileZones, FivePlansOnRealTreesNamedA) {
  VoileZones v(t_moule::cylindre);
  for (const int type : VoileZones::kOrdre) {
    SCOPED_TRACE(type);
    t_arbre_zones& r = v.racine(type);
    EXPECT_EQ(r.identificateur(), "A");
    EXPECT_EQ(r.parent(), &v.plan(type));
    EXPECT_TRUE(r.estRacine());
    EXPECT_EQ(r.NbModifsContour(), type == kPlanLattes ? 4 : 0);
    EXPECT_EQ(r.Getcontour().polygone().Count(), 4 * v.k + 1);
  }
  // The panels plan's outline is the battens plan's as bent, here unbent.
  EXPECT_TRUE(v.racine(kPlanPanneaux)
                  .Getcontour()
                  .polygone()
                  .IsSimilar(v.racine(kPlanLattes).Getcontour().polygone(), 1e-6f));

  // A copied plan's tree belongs to the copy, every node of it.
  t_arbre_zones& r = v.racine(kPlanPanneaux);
  r.Couper_Zone(rangee(v, r, 0.5), 0.0f);
  r.branche_b()->CreateNewLayer();
  const t_plan_de_coupe copie(v.plan(kPlanPanneaux));
  auto& rc = racineArbreZones(copie);
  EXPECT_NE(&rc, &r);
  for (t_arbre_zones* z : {&rc, rc.branche_a(), rc.branche_b(), &rc.branche_b()->Layers().GetArbre(0)}) {
    EXPECT_EQ(z->parent(), &copie) << z->identificateur();
  }
  EXPECT_TRUE(rc.estRacine());
}

TEST(VoileZones, PlanePointsMapOntoTheMould) {
  for (const t_moule m : kMoules) {
    SCOPED_TRACE(nomMoule(m));
    VoileZones v(m);
    t_arbre_zones& r = v.racine(kPlanPanneaux);
    t_contour_zone& c = r.Getcontour();
    const t_vect3 N = c.GetPlanRef_Normale();
    // The mesh's chords miss the cylinder by up to 7e-4.
    const float tol = m == t_moule::plan ? 1e-5f : 1.5e-3f;
    for (const t_vect2 p : {t_vect2{0, 0}, t_vect2{0.4f, -0.3f}, t_vect2{-0.9f, 0.6f}, t_vect2{1.0f, 0.8f}}) {
      bool hors = true;
      ptr_triangleSurface T = nullptr;
      const t_vect3 X = r.Point_PlanRef_To_Surface(p, hors, T);
      ASSERT_FALSE(hors);
      EXPECT_NE(T, nullptr);
      essai_coutures::expectVect3(X, pointMouleExact(m, c.Coord3D_PointProjete(p), N), tol);
      // Along the hit triangle's normal from there: still on the mould.
      const t_vect3 Y = r.Point3d_To_Surface_WithLocalNormalVect(c.Coord3D_PointProjete(p), hors, T);
      ASSERT_FALSE(hors);
      if (m == t_moule::cylindre) {
        EXPECT_NEAR(std::hypot(Y.x, Y.z), kCylR, tol);
      } else {
        EXPECT_NEAR(Y.z, 0.0f, 1e-5f);
      }
    }
  }
}

TEST(VoileZones, AMovedRootOutlinePutsEverySeamEndBackOnIt) {
  for (const t_moule m : kMoules) {
    SCOPED_TRACE(nomMoule(m));
    VoileZones v(m);
    t_arbre_zones& r = v.racine(kPlanPanneaux);
    r.Couper_Zone(rangee(v, r, 0.45), 0.02f);
    t_arbre_zones& haut = *r.branche_a();
    t_arbre_zones& bas = *r.branche_b();
    ASSERT_GT(haut.Getcontour().GetBarycentre_coins().y, bas.Getcontour().GetBarycentre_coins().y);
    for (const double s : {0.6, 0.7}) haut.ajouter_couture(rangee(v, haut, s));
    for (const double s : {0.15, 0.3}) bas.ajouter_couture(rangee(v, bas, s));
    expectExtremitesSurContours(r);
    // The seam's inner points close each branch; its half of the overlap
    // adds the overlap line's two crossings with the outline to the corners.
    for (t_arbre_zones* branche : {&haut, &bas}) {
      const t_contour_zone& c = branche->contour_Non_Flat_zone();
      EXPECT_GT(c.polygone().Count(), 2 * v.k + 10);
      const std::vector<int> coins(c.indices_coins().begin(), c.indices_coins().end());
      const std::vector<int> recou(c.indices_coinsAvecRecou().begin(), c.indices_coinsAvecRecou().end());
      EXPECT_EQ(recou.size(), coins.size() + 2);
      EXPECT_TRUE(std::includes(recou.begin(), recou.end(), coins.begin(), coins.end()));
      EXPECT_EQ(c.indices_coins()[c.indices_coins().Count() - 1], c.polygone().Count() - 1);
    }

    deplacerContour(v, r);
    r.reconstruireZone(t_type_invalidation::INVALIDE_ALL, true, t_mode_reconstruction::MR_ALL, nullptr);
    expectExtremitesSurContours(r);
    // The upper branch now ends at the lowered head.
    float yMax = -1e9f;
    for (const t_vect3& P : haut.Getcontour().polygone()) yMax = std::fmax(yMax, P.y);
    EXPECT_NEAR(yMax, static_cast<float>(v.F(0.85, 0).y), 1e-5f);
    EXPECT_EQ(haut.NbCoutures(), 2);
  }
}

TEST(VoileZones, FirstLevelLayersTakeThePlansPartOutlineWithMR_ALLOnly) {
  VoileZones v(t_moule::plan);
  // The battens plan bends its leech inwards: the outline with batten
  // negatives differs from the mould's.
  t_arbre_zones& lattes = v.racine(kPlanLattes);
  lattes.ajouter_couture(rangee(v, lattes, 0.3));
  lattes.GetModifContour(0).SetActive(true);
  dynamic_cast<t_courbe_parabolik&>(lattes.GetModifContour(0).courbe()).SetVa(-0.1f);
  lattes.invalider(t_type_invalidation::INVALIDE_ALL, nullptr, t_propagation_invalidation::PI_ALL);
  t_plan_de_coupe& panneaux = v.plan(kPlanPanneaux);
  panneaux.invalider();
  ASSERT_FALSE(panneaux.PolygoneContourAvecNegatifLatte().IsSimilar(panneaux.PolygoneContourSansNegatifLatte(), 1e-4f));

  t_arbre_zones& r = v.racine(kPlanPanneaux);
  t_arbre_zones& avec = r.CreateNewLayer();
  t_arbre_zones& sans = r.CreateNewLayer();
  sans.SetuseOutlineWithNegatives(false);
  t_arbre_zones& sousLayer = avec.CreateNewLayer();
  avec.ajouter_couture(rangee(v, avec, 0.5));
  deplacerContour(v, r);
  const t_polygone_3d avant = avec.contour_Non_Flat_zone().polygone();
  const t_vect3 debut = avec.GetCouture(0).pointDeb();

  r.reconstruireZone(t_type_invalidation::INVALIDE_ALL, true, t_mode_reconstruction::MR_CURRENTLAYER, nullptr);
  EXPECT_TRUE(avec.contour_Non_Flat_zone().polygone().IsSimilar(avant, 1e-9f));
  EXPECT_EQ(avec.GetCouture(0).pointDeb(), debut);

  r.reconstruireZone(t_type_invalidation::INVALIDE_ALL, true, t_mode_reconstruction::MR_ALL, nullptr);
  EXPECT_TRUE(avec.contour_Non_Flat_zone().polygone().IsSimilar(panneaux.PolygoneContourAvecNegatifLatte(), 1e-6f));
  EXPECT_TRUE(sans.contour_Non_Flat_zone().polygone().IsSimilar(panneaux.PolygoneContourSansNegatifLatte(), 1e-6f));
  for (t_arbre_zones* l : {&avec, &sans}) {
    // The corners are the root's, moved with it.
    EXPECT_TRUE(l->contour_Non_Flat_zone().coins().IsSimilar(r.contour_Non_Flat_zone().coins(), 1e-6f));
    EXPECT_TRUE(l->contour_Non_Flat_zone().coinsAvecRecou().IsSimilar(r.contour_Non_Flat_zone().coins(), 1e-6f));
  }
  // A layer of a layer takes its owner's outline as it is.
  EXPECT_TRUE(sousLayer.contour_Non_Flat_zone().polygone().IsSimilar(avec.contour_Non_Flat_zone().polygone(), 1e-6f));
  expectExtremitesSurContours(avec);
}

TEST(VoileZones, AZoneUnderASplitZoneStaysInItsPlane) {
  VoileZones v(t_moule::cylindre);
  t_arbre_zones& r = v.racine(kPlanPanneaux);
  r.SetZoneRefendue(true);
  r.Couper_Zone(rangee(v, r, 0.5), 0.0f);
  t_arbre_zones& a = *r.branche_a();
  ASSERT_TRUE(a.ParentZoneRefendue());
  t_contour_zone& c = a.Getcontour();
  for (const t_vect2 p : {t_vect2{0, 0}, t_vect2{0.7f, -0.2f}}) {
    bool hors = true;
    t_triangleSurface autre;
    ptr_triangleSurface T = &autre;
    EXPECT_EQ(a.Point_PlanRef_To_Surface(p, hors, T), c.Coord3D_PointProjete(p));
    EXPECT_FALSE(hors);
    EXPECT_EQ(T, nullptr);
  }
  a.ajouter_couture(rangee(v, a, 0.7));
  t_couture& s = a.GetCouture(0);
  std::vector<ptr_triangleSurface> triangles{nullptr, nullptr};
  int methode = -1;
  std::string trace = "old";
  const std::unique_ptr<t_polygone_3d> g = a.geodesic(s, triangles, 0.0002f, 100, methode, trace, true, -1);
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->Count(), 21);
  const t_vect3 A = c.Coord3D_PointProjete(vect3VersVect2(s.Point_a_courbe(0.0f)));
  const t_vect3 B = c.Coord3D_PointProjete(vect3VersVect2(s.Point_a_courbe(1.0f)));
  for (int i = 0; i <= 20; ++i) {
    essai_coutures::expectVect3((*g)[i], somme3d(A, multScalaire3d(difference3d(A, B), i / 20.0f)), 1e-5f);
  }
  EXPECT_EQ(triangles, std::vector<ptr_triangleSurface>(21, nullptr));
  EXPECT_EQ(methode, 0);
  EXPECT_TRUE(trace.empty());
}

TEST(VoileZones, APointOnAMarginTrianglesVertexSnapsToIt) {
  for (const t_moule m : kMoules) {
    SCOPED_TRACE(nomMoule(m));
    VoileZones v(m);
    t_arbre_zones& r = v.racine(kPlanPanneaux);
    bool hors = true;
    ptr_triangleSurface T = nullptr;
    (void)r.Point_PlanRef_To_Surface(t_vect2{0.3f, 0.2f}, hors, T);
    ASSERT_FALSE(hors);
    ASSERT_NE(T, nullptr);
    // Just inside T, by 3e-6 from its first corner: T is the triangle hit.
    const t_vect3 K = *T->vertex[0];
    const t_vect3 G = multScalaire3d(somme3d(somme3d(*T->vertex[0], *T->vertex[1]), *T->vertex[2]), 1.0f / 3);
    t_vect3 versCentre = difference3d(K, G);
    normerVect3(versCentre);
    const t_vect3 P = somme3d(K, multScalaire3d(versCentre, 3e-6f));
    const t_vect3 loin = somme3d(K, multScalaire3d(difference3d(K, G), 0.5f));
    T->isTriangleMarge = true;

    ptr_triangleSurface U = nullptr;
    const t_vect3 X = r.Point3d_To_Surface_WithLocalNormalVect(P, hors, U);
    ASSERT_FALSE(hors);
    EXPECT_EQ(X, K);
    ASSERT_NE(U, nullptr);
    EXPECT_FALSE(U->isTriangleMarge);
    EXPECT_TRUE(*U->vertex[0] == K || *U->vertex[1] == K || *U->vertex[2] == K);

    // Inside the margin triangle, away from its corners and edges: it stays.
    const t_vect3 Y = r.Point3d_To_Surface_WithLocalNormalVect(loin, hors, U);
    ASSERT_FALSE(hors);
    EXPECT_EQ(U, T);
    EXPECT_GT(distance3d(Y, K), 1e-3f);
  }
}

}  // namespace kv_zonesmouletest_ns
