/*
 * Checks the geodesic seam: the polyline it takes from its zone, how its copies and its record
 * behave, and the march that traces a path over the mould. The cylinder test compares the real
 * geodesic with the helix, whose equation is known. The tests on the scripted fixture replace the
 * zone's geodesic by plane points chosen in each case, so that thinning, end handling and pulling
 * back to the outline can be checked point by point. In those tests the zone's points, plan type
 * and root flag are shared state, set before the seam's polyline is asked for.
 */
#include "seams/geodesic/kv_coutureGeo.h"
#include "seams/lists/kv_coutureListe.h"

#include "MouleEssai.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace kv_couture_geo_test {

namespace {

using essai_coutures::expectVect2;
using essai_coutures::expectVect3;
using essai_coutures::t_moule;
using essai_coutures::VoileMoule;
using essai_coutures::ZoneMoule;

// Given both to the writer and to the reader, so that a record is read back under the version it
// was written with.
constexpr const char* kVersionCourante = "06062012";

// The crossings of the line through A and B with the zone's projected
// outline (A and B themselves when both lie on it).
t_res_idpoly coupe(t_interfaceNoeudZone& p_zone, t_vect2 A, t_vect2 B) {
  t_res_idpoly res;
  // The direction is B minus A, and the line has no ends: a point inside the outline is replaced
  // by the place where the line leaves the outline.
  intersectionDroitePolygone(p_zone.Getcontour().Getpolygone_projete(), A, difference2d(A, B), res);
  // An ASSERT cannot stand here, because it returns without a value and this function returns one.
  EXPECT_TRUE(res.inter_Ok);
  return res;
}

// The seam runs between the crossings of the outline, not between A and B themselves. A test that
// needs exact ends must therefore give points lying on the outline.
std::unique_ptr<t_couture_Geo> geodesique(t_interfaceNoeudZone& p_zone, t_vect2 A, t_vect2 B,
                                          bool p_hautePrecision = false) {
  return std::make_unique<t_couture_Geo>(&p_zone, coupe(p_zone, A, B), 0.01f, t_dispoContraintes{}, false,
                                         p_hautePrecision, false, 0);
}

// A zone on the plane mould whose geodesic is the polyline of plane points
// the test gives (no triangles).
class ZoneScriptee : public ZoneMoule {
 public:
  using ZoneMoule::ZoneMoule;
  // Lifts the scripted plane points into space and ignores the precision and limits asked for. One
  // null triangle goes in per point, because the tests compare the size of the triangle list with
  // the number of points. The method number 3 and the text "scripted" are marks the tests look for
  // later to see that the result came from here.
  std::unique_ptr<t_polygone_3d> geodesic(t_interfaceCouture&, std::vector<ptr_triangleSurface>& p_refTriangle,
                                          float, int, int& p_methodUsed, std::string& p_DebugInfoCalc, bool,
                                          int) override {
    auto p = std::make_unique<t_polygone_3d>();
    p_refTriangle.clear();
    for (const t_vect2& q : points) {
      p->ajouter(Getcontour().Coord3D_PointProjete(q));
      p_refTriangle.push_back(nullptr);
    }
    p_methodUsed = 3;
    p_DebugInfoCalc = "scripted";
    return p;
  }
  // In plane coordinates and read at each call of geodesic, so they must be in place before the
  // seam computes its polyline.
  std::vector<t_vect2> points;
};

// Brings the seam's polyline back to plane coordinates, where the expected points are written.
// Asking for the polyline also makes the seam compute it, so settings have to be made before this
// call.
std::vector<t_vect2> projete(t_couture& c) {
  std::vector<t_vect2> r;
  for (const t_vect3& P : c.Getpolygone3d()) r.push_back(c.Get_ContourParent()->Projeter_Point3d_Sur_PlanRef(P));
  return r;
}

// The sizes are asserted first because the loop indexes both lists. A failed assertion leaves this
// helper only; the calling test goes on to its next case.
void expectPoints(const std::vector<t_vect2>& obtenus, const std::vector<t_vect2>& attendus) {
  ASSERT_EQ(obtenus.size(), attendus.size());
  for (std::size_t i = 0; i < obtenus.size(); ++i) {
    SCOPED_TRACE(i);
    expectVect2(obtenus[i], attendus[i], 1e-4f);
  }
}

// The order of the fields matters: the zone is built on voile and the scoped dialogs on dialogues,
// so each is declared after what it refers to and destroyed before it.
class CoutureGeoScriptee : public ::testing::Test {
 protected:
  CoutureGeoScriptee() : voile(t_moule::plan), zone(voile) {}

  // Scripts the zone first, then builds the seam from the first to the last point. High precision
  // is the default so that thinning does not remove points a case wants to see in the result.
  std::unique_ptr<t_couture_Geo> seam(const std::vector<t_vect2>& p_points, bool p_hautePrecision = true) {
    zone.points = p_points;
    return geodesique(zone, p_points.front(), p_points.back(), p_hautePrecision);
  }

  ScriptedDialogs dialogues;
  ScopedDialogs installe{dialogues};
  VoileMoule voile;
  ZoneScriptee zone;
};

// ---- On the cylinder: the geodesic is the helix.

TEST(CoutureGeoCylindre, TheGeodesicSeamIsTheHelix) {
  ScriptedDialogs dialogues;
  ScopedDialogs installe(dialogues);
  VoileMoule voile(t_moule::cylindre);
  ZoneMoule zone(voile);
  // Plane x is the arc's x, plane y the height less 1.5: the ends lie on
  // the two straight sides of the cylinder piece.
  const auto c = geodesique(zone, {0.0f, 0.0f}, {1.0f, 0.8f});
  const t_polygone_3d& p = c->Getpolygone3d();
  ASSERT_GE(p.Count(), 3);
  EXPECT_EQ(static_cast<int>(c->RefTrianglesSurface().size()), p.Count());
  expectVect3(p.premier(), c->GetPDebut(), 1e-4f);
  expectVect3(p.dernier(), c->GetPFin(), 1e-4f);

  const double R = essai_coutures::kCylR;
  // The cylinder's axis is y, so the angle is taken in the xz plane and is zero towards positive
  // z.
  const auto angle = [](const t_vect3& P) { return std::atan2(P.x, P.z); };
  const double phi1 = angle(p.premier()), phi2 = angle(p.dernier());
  const double y1 = p.premier().y, y2 = p.dernier().y;
  // The sweep must be wide enough for a wrong path to show: over one radian the middle of a
  // straight chord already lies R(1 - cos 0.5), about 0.12 R, inside the cylinder.
  ASSERT_GT(std::fabs(phi2 - phi1), 1.0);
  // Distance from the helix: across it in the cylinder unrolled, and off
  // the cylinder; checked at the points and between them.
  const auto ecartHelice = [&](const t_vect3& P) {
    // Unrolled, the helix is a straight line: u is the arc length from the start and v the height.
    // The cross product divided by the line's length is the distance across it. With du = 3, dv =
    // 4, the point (3, 5) gives |12 - 15| / 5 = 0.6.
    const double u = R * (angle(P) - phi1), v = P.y - y1;
    const double du = R * (phi2 - phi1), dv = y2 - y1;
    const double travers = std::fabs(u * dv - v * du) / std::hypot(du, dv);
    return std::hypot(travers, std::hypot(P.x, P.z) - R);
  };
  // The mesh's own sag from the cylinder between its rows.
  const double flecheMaillage = R * (1 - std::cos(essai_coutures::kCylTheta / 26 / 2));
  double longueur = 0;
  for (int i = 0; i < p.Count(); ++i) {
    EXPECT_LT(ecartHelice(p[i]), 0.0008) << i;
    if (i == 0) continue;
    longueur += distance3d(p[i - 1], p[i]);
    // The middle of a segment may also lie inside the cylinder by the mesh's sag, so it gets a
    // wider tolerance than the points.
    EXPECT_LT(ecartHelice(milieu3d(p[i - 1], p[i])), 0.0008 + flecheMaillage) << i;
  }
  const double helice = std::hypot(R * (phi2 - phi1), y2 - y1);
  EXPECT_NEAR(longueur, helice, 2e-3 * helice);

  // Inside a zone that is not the root the same geodesic has nothing to
  // pull back.
  const t_polygone_3d racine = p;
  // The root's points were copied just above because Getpolygone3d returns a reference to the
  // polygon the seam holds; comparing through that reference would compare the new polyline with
  // itself.
  zone.racine = false;
  c->invalider();
  const t_polygone_3d& interieure = c->Getpolygone3d();
  ASSERT_EQ(interieure.Count(), racine.Count());
  for (int i = 0; i < racine.Count(); ++i) expectVect3(interieure[i], racine[i], 1e-6f);
  zone.racine = true;

  // High precision keeps every point of the zone's geodesic (the last one
  // put on the end, which may follow it).
  c->SetCoutureHautePrecision(true);
  // No invalider comes before the next reading: the test relies on the setter alone to have the
  // polyline made anew.
  std::vector<ptr_triangleSurface> triangles;
  int methode = 0;
  std::string trace;
  const auto brute = zone.geodesic(*c, triangles, 0.0002f, 100, methode, trace, true, -1);
  ASSERT_NE(brute, nullptr);
  ASSERT_GT(brute->Count(), p.Count());
  const t_polygone_3d& entier = c->Getpolygone3d();
  // The seam has as many points as the raw geodesic when the last one is moved onto the end, and
  // one more when the end is added after it. The loop below leaves out the raw geodesic's last
  // point for the same reason.
  ASSERT_GE(entier.Count(), brute->Count());
  ASSERT_LE(entier.Count(), brute->Count() + 1);
  for (int i = 0; i + 1 < brute->Count(); ++i) expectVect3(entier[i], (*brute)[i], 1e-6f);
  expectVect3(entier.dernier(), c->GetPFin(), 1e-4f);
  EXPECT_EQ(c->RefTrianglesSurface().size(), static_cast<std::size_t>(entier.Count()));
}

// ---- Thinning, ends and outline on scripted geodesics.

TEST_F(CoutureGeoScriptee, ThinningByPlanKindAndHighPrecision) {
  // 101 points on a straight line, two of them doubled.
  std::vector<t_vect2> points;
  for (int i = 0; i <= 100; ++i) points.push_back({-1.5f + 0.03f * i, 0.0f});
  // Both extra points go in just before the one they double: the first is an exact copy, the
  // second lies 0.000005 further on, so the line steps back by that much. That makes 101 + 2 = 103
  // points, which high precision keeps; the cosmetic plan comes back to 101.
  points.insert(points.begin() + 50, points[50]);
  points.insert(points.begin() + 20, t_vect2{points[20].x + 0.000005f, 0.0f});
  struct Cas {
    const char* nom;
    int typePlan;
    bool hautePrecision;
    int nbPoints;
  };
  for (const Cas& cas : {Cas{"panels plan: the shape's points", kPlanPanneaux, false, 9},
                         Cas{"cosmetic plan: only doubled points go", kPlanKosmetik, false, 101},
                         Cas{"high precision: every point", kPlanKosmetik, true, 103},
                         Cas{"high precision in a panels plan", kPlanPanneaux, true, 103}}) {
    SCOPED_TRACE(cas.nom);
    zone.plan.type = cas.typePlan;
    const auto c = seam(points, cas.hautePrecision);
    EXPECT_EQ(c->Getpolygone3d().Count(), cas.nbPoints);
    // The triangles must be thinned together with the points, or the two lists would no longer
    // match by index.
    EXPECT_EQ(c->RefTrianglesSurface().size(), static_cast<std::size_t>(cas.nbPoints));
    EXPECT_EQ(c->methodUsedForGeodCalculation(), 3);
    EXPECT_EQ(c->infoGeodCalc(), "scripted");
  }
}

// End completion and end snapping.
TEST_F(CoutureGeoScriptee, TheEndIsReachedOnceAndNotDoubled) {
  struct Cas {
    const char* nom;
    std::vector<t_vect2> points;
    // Given apart from the points, since some scripted geodesics stop short of the seam's end or
    // run past it.
    t_vect2 fin;
    bool verificationPassageFil;
    std::vector<t_vect2> attendus;
  };
  // The doubled points lie about 0.0005 from the end, and the turn there decides. From (1.5,
  // 0.0005) the path turns by nearly 90 degrees and the point goes. From (1.4995, 0.00002) it
  // turns by about 0.04 radian, a little over 2 degrees: the point stays, unless the yarn pass
  // check is on.
  const std::vector<Cas> cas = {
      {"last point on the end: nothing added", {{-1.5f, 0}, {0, 0}, {1.5f, 0}}, {1.5f, 0}, false,
       {{-1.5f, 0}, {0, 0}, {1.5f, 0}}},
      {"stopped short: the end is added", {{-1.5f, 0}, {0, 0}, {1.0f, 0}}, {1.5f, 0}, false,
       {{-1.5f, 0}, {0, 0}, {1.0f, 0}, {1.5f, 0}}},
      {"past the end: the last point is put on it", {{-1.5f, 0}, {0, 0}, {1.2f, 0}, {1.6f, 0}}, {1.5f, 0}, false,
       {{-1.5f, 0}, {0, 0}, {1.2f, 0}, {1.5f, 0}}},
      {"doubled at a sharp turn: the last but one goes", {{-1.5f, 0}, {0, 0}, {1.5f, 0.0005f}, {1.5f, 0}},
       {1.5f, 0}, false, {{-1.5f, 0}, {0, 0}, {1.5f, 0}}},
      {"doubled straight on: kept", {{-1.5f, 0}, {0, 0}, {1.4995f, 0}, {1.5f, 0}}, {1.5f, 0}, false,
       {{-1.5f, 0}, {0, 0}, {1.4995f, 0}, {1.5f, 0}}},
      {"doubled at a slight turn: kept", {{-1.5f, 0}, {0, 0}, {1.4995f, 0.00002f}, {1.5f, 0}}, {1.5f, 0}, false,
       {{-1.5f, 0}, {0, 0}, {1.4995f, 0.00002f}, {1.5f, 0}}},
      {"slight turn of a yarn pass: the last but one goes", {{-1.5f, 0}, {0, 0}, {1.4995f, 0.00002f}, {1.5f, 0}},
       {1.5f, 0}, true, {{-1.5f, 0}, {0, 0}, {1.5f, 0}}},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.nom);
    zone.points = k.points;
    const auto c = geodesique(zone, k.points.front(), k.fin, true);
    // Set before projete, which is what makes the seam compute its polyline.
    c->reglages().f_NeedCheckAngleExtremiteYarnPassGeo = k.verificationPassageFil;
    expectPoints(projete(*c), k.attendus);
    EXPECT_EQ(c->RefTrianglesSurface().size(), k.attendus.size());
  }
}

// Outside the plan's root, points that left the outline are pulled back
// onto it or dropped; the root keeps them.
TEST_F(CoutureGeoScriptee, PointsOutsideANonRootZoneArePulledBackOrDropped) {
  struct Cas {
    const char* nom;
    std::vector<t_vect2> points;
    std::vector<t_vect2> attendus;
  };
  // The chord joins the point's two neighbours, and the outline spans x from -1.5 to 1.5 and y
  // from -1 to 1. In the second case the chord's direction is (0.1, -1): along it, (0.05, -1.05)
  // reaches y = -1 at x = 0.045, about 0.05 away, while square to it the outline is met near x =
  // 0.55, half a unit away. In the third, the vertical x = 3 misses the outline. In the last, the
  // pulled point (-1, -1) would lie behind (1, 0).
  const std::vector<Cas> cas = {
      {"square to the chord",
       {{-1.5f, -0.5f}, {-0.5f, -0.5f}, {0, -1.2f}, {0.5f, -0.5f}, {1.5f, -0.5f}},
       {{-1.5f, -0.5f}, {-0.5f, -0.5f}, {0, -1}, {0.5f, -0.5f}, {1.5f, -0.5f}}},
      {"along the chord when nearer",
       {{-1.5f, 0.5f}, {0, 0.5f}, {0.05f, -1.05f}, {0.1f, -0.5f}, {1.5f, -0.5f}},
       {{-1.5f, 0.5f}, {0, 0.5f}, {0.045f, -1}, {0.1f, -0.5f}, {1.5f, -0.5f}}},
      {"no outline square to the chord: dropped",
       {{-1.5f, -0.5f}, {0, -0.5f}, {3, -0.5f}, {1.5f, -0.5f}},
       {{-1.5f, -0.5f}, {0, -0.5f}, {1.5f, -0.5f}}},
      {"pulled back it would turn back: dropped",
       {{-1.5f, 0}, {1, 0}, {-1, -1.1f}, {1.5f, 0}},
       {{-1.5f, 0}, {1, 0}, {1.5f, 0}}},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.nom);
    zone.racine = false;
    expectPoints(projete(*seam(k.points)), k.attendus);
    zone.racine = true;
    expectPoints(projete(*seam(k.points)), k.points);
  }
}

TEST_F(CoutureGeoScriptee, WithoutGeodesicOrZoneThePolylineIsEmpty) {
  zone.points = {{-1.5f, 0}, {1.5f, 0}};
  auto c = seam(zone.points);
  c->SetParent(nullptr);
  // Starts with one entry, so that the check for an empty list shows the call cleared it.
  std::vector<ptr_triangleSurface> triangles{nullptr};
  EXPECT_EQ(c->calculerGeodesiqueCouture(triangles), nullptr);
  EXPECT_TRUE(triangles.empty());
  EXPECT_EQ(c->Getpolygone3d().Count(), 0);
}

// ---- Copies and record

TEST_F(CoutureGeoScriptee, CopiesStayGeodesicAndTheRecordForgetsHighPrecision) {
  zone.points = {{-1.5f, 0}, {0, 0.2f}, {1.5f, 0}};
  auto c = seam(zone.points, true);
  // Called for its effect: computing the polyline fills in the method and the trace that the copy
  // must carry.
  c->Getpolygone3d();
  ASSERT_EQ(c->methodUsedForGeodCalculation(), 3);

  // Copied through the base class, as a holder of plain t_couture would do, so that the virtual
  // call has to choose the geodesic copy.
  const std::unique_ptr<t_couture> copie = static_cast<const t_couture&>(*c).get_copie();
  const auto* geo = dynamic_cast<const t_couture_Geo*>(copie.get());
  ASSERT_NE(geo, nullptr);
  EXPECT_TRUE(geo->CoutureHautePrecision());
  EXPECT_EQ(geo->methodUsedForGeodCalculation(), 3);
  EXPECT_EQ(geo->infoGeodCalc(), "scripted");

  // A seam list's copy keeps the class of each seam.
  t_liste_coutures liste;
  // The list owns the seam from here on and c is null; the seam is reached as GetCouture(0).
  liste.ajouter(std::move(c));
  liste.ajouter(std::make_unique<t_couture>(&zone, coupe(zone, {-1.5f, 0.5f}, {1.5f, 0.5f}), 0.0f, 0,
                                            t_dispoContraintes{}, false, false, false, 0));
  const t_liste_coutures copieListe(liste);
  EXPECT_NE(dynamic_cast<t_couture_Geo*>(&copieListe.GetCouture(0)), nullptr);
  EXPECT_EQ(dynamic_cast<t_couture_Geo*>(&copieListe.GetCouture(1)), nullptr);

  // A plain seam made geodesic starts with the defaults.
  const t_couture_Geo depuisSimple(liste.GetCouture(1));
  EXPECT_FALSE(depuisSimple.CoutureHautePrecision());
  EXPECT_EQ(depuisSimple.methodUsedForGeodCalculation(), 0);

  std::ostringstream o;
  liste.GetCouture(0).ecrire_sur_stream(o, t_chaine8::depuis(kVersionCourante));
  std::istringstream flux(o.str());
  const t_lectureCouture r =
      t_couture_Geo::loadfromStream(&zone, flux, t_chaine8::depuis(kVersionCourante), false, false, 0);
  ASSERT_TRUE(r) << r.description;
  const auto* lue = dynamic_cast<t_couture_Geo*>(r.couture.get());
  ASSERT_NE(lue, nullptr);
  // The seam written had high precision on, method 3 and the trace "scripted", so these defaults
  // show that the record does not bring them back.
  EXPECT_FALSE(lue->CoutureHautePrecision());
  EXPECT_EQ(lue->methodUsedForGeodCalculation(), 0);
  EXPECT_TRUE(lue->infoGeodCalc().empty());
  expectVect3(lue->pointFin(), liste.GetCouture(0).pointFin(), 1e-5f);
  // Reading must stop exactly where the record ends, since another record may follow in a stream.
  EXPECT_EQ(flux.tellg(), static_cast<std::streamoff>(o.str().size()));
}

// ---- The march over the mould

TEST(CoutureGeoChemin, OnThePlaneTheMarchRunsStraightToTheOutline) {
  ScriptedDialogs dialogues;
  ScopedDialogs installe(dialogues);
  VoileMoule voile(t_moule::plan);
  ZoneMoule zone(voile);
  const auto c = geodesique(zone, {-1.5f, 0}, {1.5f, 0});
  t_contour_zone& contour = zone.Getcontour();
  const t_polygone_2d& outline = contour.Getpolygone_projete();
  // The direction is taken in space: on this mould (x, y, 0) is a plane
  // direction, up to the plane's axes.
  const t_vect2 depart{-0.3f, -0.2f};
  const t_vect3 direction3d{0.8f, 0.6f, 0.0f};
  // Subtracting the projected origin removes the offset of the plane's own origin and leaves a
  // pure direction.
  const t_vect2 direction = difference2d(contour.Projeter_Point3d_Sur_PlanRef({0, 0, 0}),
                                         contour.Projeter_Point3d_Sur_PlanRef(direction3d));
  const t_polygone_3d& p = c->tracerCheminSurface(depart, {direction3d.x, direction3d.y}, 0.05f, outline);
  ASSERT_GT(p.Count(), 10);
  EXPECT_EQ(c->RefTrianglesSurface().size(), static_cast<std::size_t>(p.Count()));
  // The march replaces the polyline the seam holds, and reading it back must not compute the
  // geodesic again.
  EXPECT_EQ(&c->Getpolygone3d(), &p);
  const std::vector<t_vect2> q = projete(*c);
  expectVect2(q.front(), depart, 1e-4f);
  for (std::size_t i = 1; i < q.size(); ++i) {
    // On the line from the start, moving forward.
    const t_vect2 d = difference2d(depart, q[i]);
    // The direction has length 1 (0.64 + 0.36), so the cross product is directly the distance from
    // the line.
    EXPECT_NEAR(d.x * direction.y - d.y * direction.x, 0.0f, 1e-4f) << i;
    EXPECT_GT(produitScalaire2d(difference2d(q[i - 1], q[i]), direction), 0.0f) << i;
    // The last segment is cut by the outline and may be shorter than the step.
    if (i + 1 < q.size()) {
      EXPECT_NEAR(distance2d(q[i - 1], q[i]), 0.05f, 1e-4f) << i;
    }
  }
  // The last point on the outline, where the line leaves it.
  t_res_idpoly res;
  intersectionDroitePoly(outline, depart, direction, res);
  ASSERT_EQ(res.nombre, 2);
  // The line crosses the outline behind the start and ahead of it, and the second crossing is the
  // one ahead. From (-0.3, -0.2) along (0.8, 0.6), y = 1 is reached after 2 units, at x = 1.3.
  expectVect2(q.back(), res.point[1], 1e-4f);

  // A step that is not positive marches nowhere.
  EXPECT_EQ(c->tracerCheminSurface(depart, {1, 0}, 0.0f, outline).Count(), 0);
}

}  // namespace

}  // namespace kv_couture_geo_test
