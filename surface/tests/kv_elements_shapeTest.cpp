/*
 * Tests the outline of a sail: its four edge curves, the prolonged and joined curves derived from
 * them, the sail laid flat as a plan, and the display meshes. A SqueletteEssai supplies the corner
 * triangle, and contour builds from it an outline whose rounds and cants are straight unless a
 * t_formeEssai says otherwise. The outline refers to that skeleton, so each test keeps the
 * skeleton alive for as long as the outline. Polylines and plan are cached: after a corner or a
 * round curve changes, re_calculer must be called before they are read again, and several tests
 * check exactly what it drops.
 */
#include "surface/shape/kv_elements_shape.h"

#include "SurfaceEssai.h"
#include "geometry/vectors/VectorMath.h"
#include "geometry/curves/kv_CourbeParabole.h"
#include "surface/ports/InterfaceSkeleton.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace kv_elements_shape_test {

// Absolute tolerance in the sail's length unit, on sails about 10 high.
constexpr float kTol = 2e-4f;

void attendreProche(const t_vect3& a, const t_vect3& b, float tol, const std::string& quoi) {
  EXPECT_NEAR(a.x, b.x, tol) << quoi;
  EXPECT_NEAR(a.y, b.y, tol) << quoi;
  EXPECT_NEAR(a.z, b.z, tol) << quoi;
}

void attendreProche2(const t_vect2& a, const t_vect2& b, float tol, const std::string& quoi) {
  EXPECT_NEAR(a.x, b.x, tol) << quoi;
  EXPECT_NEAR(a.y, b.y, tol) << quoi;
}

t_courbe_parabolik parabole(const t_vect3& a, const t_vect3& b, const t_vect3& dir, float va) {
  t_courbe_parabolik c(a, b, dir);
  // The deepest point is at mid-chord, and the depth multiplies dir as it stands, without making
  // it a unit vector. With dir {0, 0, 1} and va 0.1 the middle moves by 0.1; a depth in chord
  // lengths needs a dir as long as the chord.
  c.set_vapo(va, 0.5f);
  return c;
}

// A shape definition that only holds its triangle, its foot flag and its
// sail.
class SqueletteEssai : public t_interfaceSkeleton {
 public:
  explicit SqueletteEssai(const t_triangle& p_tri) : tri(p_tri) {}
  t_triangle triangle() const override { return tri; }
  bool ProfileBasEnDessousBordure() const override { return basSousBordure; }
  t_interfaceVoile* parent() const override { return voile; }

  // Public so that a test can move a corner under an existing outline. The outline doesn't notice
  // by itself: its plan stays the old one until re_calculer.
  t_triangle tri;
  bool basSousBordure = false;
  t_interfaceVoile* voile = nullptr;
};

// Depths and directions of the four edges' round and cant curves.
struct t_bords {
  // Zero depths give straight edges, whatever the directions.
  float chute = 0, guindant = 0, bordure = 0, corne = 0;
};

struct t_formeEssai {
  t_bords rond;
  t_bords devers;
  // Directions of the round curves: leech, luff, foot, head edge.
  std::array<t_vect3, 4> dirRond{{{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}}};
  // Square to the plane of kPlane. It matters even when the cant depths are zero, because the foot
  // is laid on the mould along this direction.
  t_vect3 dirDevers{0, 1, 0};
};

std::unique_ptr<t_bicourbe> bord(t_type_bicourbe role, const t_vect3& a, const t_vect3& b, float vaRond,
                                 const t_vect3& dirRond, float vaDevers, const t_vect3& dirDevers) {
  // Round and cant share both ends; t_bicourbe takes copies, so these temporaries may go.
  return std::make_unique<t_bicourbe>(role, parabole(a, b, dirRond, vaRond), parabole(a, b, dirDevers, vaDevers));
}

std::unique_ptr<t_Contour> contour(SqueletteEssai& sq, const t_formeEssai& f = {}) {
  // The edges' directions are part of the contract: leech from clew to peak, luff from tack to
  // head, foot from tack to clew, head edge from head to peak. Parameters, joined curves and
  // expected end points below all rely on them.
  const t_triangle& T = sq.tri;
  const t_vect3& dd = f.dirDevers;
  return std::make_unique<t_Contour>(
      &sq, bord(t_type_bicourbe::BICOURBE_CHUTE, T.ecoute, T.corne, f.rond.chute, f.dirRond[0], f.devers.chute, dd),
      bord(t_type_bicourbe::BICOURBE_GUINDANT, T.amure, T.drisse, f.rond.guindant, f.dirRond[1], f.devers.guindant, dd),
      bord(t_type_bicourbe::BICOURBE_BORDURE, T.amure, T.ecoute, f.rond.bordure, f.dirRond[2], f.devers.bordure, dd),
      bord(t_type_bicourbe::BICOURBE_CORNE, T.drisse, T.corne, f.rond.corne, f.dirRond[3], f.devers.corne, dd));
}

// Tack, head, clew, peak.
const t_triangle kPlane{{0, 0, 0}, {0, 0, 10}, {4, 0, 0}, {1, 0, 9.8f}};
// Peak and head coincide, so the head edge has no length; tests that divide by an edge's length
// must skip it.
const t_triangle kTriangulaire{{0, 0, 0}, {0, 0, 10}, {4, 0, 0}, {0, 0, 10}};
// The four corners are not in one plane, so laying the sail flat really unfolds it along the
// clew-head diagonal.
const t_triangle kGauche{{0, 0, 0}, {0.5f, 0.3f, 10}, {4.5f, -0.5f, 0.8f}, {1.6f, 1.2f, 9.7f}};

struct t_casTriangle {
  // Not just a label for messages: the straight edge test compares it with "twisted" to leave out
  // one check.
  const char* nom;
  t_triangle tri;
};
const t_casTriangle kTriangles[] = {{"plane", kPlane}, {"triangular", kTriangulaire}, {"twisted", kGauche}};

// Distance from P to the segment [A, B].
float distanceSegment(const t_vect3& P, const t_vect3& A, const t_vect3& B) { return distancePointSegment3d(P, A, B); }

// ---------------------------------------------------------------------------
// Edge curves

TEST(t_bicourbe, FreeEdgeIsRoundPlusCantAlongTheCantDirection) {
  const t_vect3 A{0, 0, 0}, B{4, 0, 0};
  struct {
    float vaRond, vaDevers;
  } cas[] = {{0.1f, 0}, {0.1f, 0.05f}, {0, -0.02f}};
  for (const auto& c : cas) {
    const t_courbe_parabolik rond = parabole(A, B, {0, 0, 1}, c.vaRond);
    const t_courbe_parabolik devers = parabole(A, B, {0, 2, 0}, c.vaDevers);
    // This role needs no outline. The four edge roles ask their outline for points and throw when
    // they have none.
    const t_bicourbe b(t_type_bicourbe::BICOURBE_DEFAUT, rond, devers);
    for (const float t : {0.0f, 0.3f, 0.5f, 1.0f}) {
      // The cant direction is {0, 2, 0}, so its length counts: at t = 0.5 a depth of 0.05 adds 0.1
      // along y.
      const t_vect3 attendu = somme3d(rond.Point_a(t), {0, 2 * devers.Creux_a(t), 0});
      attendreProche(b.Point_a(t), attendu, 1e-6f, "t = " + std::to_string(t));
    }
    EXPECT_EQ(b.Point1(), A);
    EXPECT_EQ(b.Point2(), B);
    // The edge reports the direction of its round, not that of its cant.
    EXPECT_EQ(b.vectdir(), (t_vect3{0, 0, 1}));
  }
}

TEST(t_bicourbe, OwnsCopiesOfItsCurvesAndHandsBackTheReplacedOne) {
  t_courbe_parabolik rond = parabole({0, 0, 0}, {4, 0, 0}, {0, 0, 1}, 0.1f);
  const t_courbe_parabolik devers = parabole({0, 0, 0}, {4, 0, 0}, {0, 1, 0}, 0);
  t_bicourbe b(t_type_bicourbe::BICOURBE_DEFAUT, rond, devers);
  rond.set_vapo(0.3f, 0.5f);  // the caller's curve, not the edge's
  EXPECT_NEAR(b.Point_a(0.5f).z, 0.1f, 1e-6f);

  // Ownership of the replaced curve passes to the caller, who still finds the old depth 0.1 in it.
  auto ancien = b.Setrond(std::make_unique<t_courbe_parabolik>(rond));
  ASSERT_NE(ancien, nullptr);
  EXPECT_NEAR(ancien->Creux_a(0.5f), 0.1f, 1e-6f);
  EXPECT_NEAR(b.Point_a(0.5f).z, 0.3f, 1e-6f);
  EXPECT_THROW(b.Setrond(nullptr), std::invalid_argument);
  EXPECT_THROW(b.Setdevers(nullptr), std::invalid_argument);
  // The refused null pointers left the edge with its current curves.
  EXPECT_NEAR(b.Point_a(0.5f).z, 0.3f, 1e-6f);
}

TEST(t_bicourbe, OutlineEdgeWithoutOutlineAndAbstractSlotsAreRefused) {
  const t_courbe_parabolik c = parabole({0, 0, 0}, {4, 0, 0}, {0, 0, 1}, 0);
  for (const auto role : {t_type_bicourbe::BICOURBE_CHUTE, t_type_bicourbe::BICOURBE_CORNE,
                          t_type_bicourbe::BICOURBE_GUINDANT, t_type_bicourbe::BICOURBE_BORDURE}) {
    const t_bicourbe b(role, c, c);
    EXPECT_THROW(b.Point_a(0.5f), std::logic_error);
  }
  const t_bicourbe b(t_type_bicourbe::BICOURBE_DEFAUT, c, c);
  const t_courbeProlongee p(c);
  const t_courbe_jointe j(c, c);
  // All three kinds are built on other curves and have no depth or type of their own; these calls
  // must throw rather than return a default.
  for (const t_courbe* k : std::initializer_list<const t_courbe*>{&b, &p, &j}) {
    EXPECT_THROW(k->get_copy(), ECourbeOperationAbstraite);
    EXPECT_THROW(k->Creux_a(0.5f), ECourbeOperationAbstraite);
    EXPECT_THROW(k->Gettype_courbe(), ECourbeOperationAbstraite);
  }
}

TEST(t_courbeProlongee, StartsAtTheSupportsMinusFactorAndEndsAtItsEnd) {
  const t_courbe_parabolik appui = parabole({0, 0, 0}, {10, 0, 0}, {0, 1, 0}, 0.1f);
  t_courbeProlongee p(appui);
  EXPECT_EQ(p.FacteurProlongationDebut(), 0.0f);
  attendreProche(p.Point_a(0.5f), appui.Point_a(0.5f), 0, "f = 0");
  // Reading the polyline here fills the cache with factor 0, and the copied point lets the test
  // see that the setter dropped it.
  const t_vect3 avant = p.GetPolygone3d()[0];

  p.SetFacteurProlongationDebut(0.2f);
  attendreProche(p.Point_a(0), appui.Point_a(-0.2f), 1e-6f, "t = 0");
  attendreProche(p.Point_a(1), appui.Point_a(1), 1e-6f, "t = 1");
  // The support's parameter is -f + t * (1 + f): with f = 0.2 and t = 0.5 it is -0.2 + 0.6 = 0.4.
  // At t = 1 it is 1 for any factor, so the end never moves.
  attendreProche(p.Point_a(0.5f), appui.Point_a(0.4f), 1e-6f, "t = 0.5");
  // The factor's setter dropped the cached polyline.
  EXPECT_NE(p.GetPolygone3d()[0], avant);
  attendreProche(p.GetPolygone3d()[0], appui.Point_a(-0.2f), 1e-6f, "polyline");

  EXPECT_THROW(p.SetFacteurProlongationDebut(std::numeric_limits<float>::quiet_NaN()), std::invalid_argument);
  EXPECT_EQ(p.FacteurProlongationDebut(), 0.2f);
}

TEST(t_courbe_jointe, SplitsByDevelopedLengths) {
  const t_vect3 O{0, 0, 0}, A{3, 0, 0}, B{3, 1, 0};
  struct {
    const char* nom;
    t_vect3 a1, b1, a2, b2;
    // Share of the parameter range given to the first piece, its length over the total. Lengths 3
    // and 1 give 0.75; t = 0.5 then falls at 0.5 / 0.75 = 2/3 of the first piece, x = 2, and t =
    // 0.875 at (0.875 - 0.75) / 0.25 = 0.5 of the second, y = 0.5.
    float r;
    // t -> expected point
    std::vector<std::pair<float, t_vect3>> points;
  } cas[] = {
      {"3 then 1", O, A, A, B, 0.75f, {{0, O}, {0.75f, A}, {1, B}, {0.5f, {2, 0, 0}}, {0.875f, {3, 0.5f, 0}}}},
      // Two pieces without length: halves.
      {"both empty", A, A, B, B, 0.5f, {{0, A}, {0.49f, A}, {0.5f, B}, {1, B}}},
      // The first piece has no share: the second one from t = 0; below 0 the
      // first piece's start.
      {"first empty", A, A, A, B, 0, {{-0.1f, A}, {0, A}, {0.5f, {3, 0.5f, 0}}, {1, B}}},
      // The second piece has no share: at t = 1 its start, not 0 / 0.
      {"second empty", O, A, B, B, 1, {{0, O}, {0.5f, {1.5f, 0, 0}}, {1, B}, {1.2f, B}}},
  };
  for (const auto& c : cas) {
    // With depth 0 the pieces are straight and their developed lengths are the distances between
    // their ends.
    const t_courbe_parabolik c1 = parabole(c.a1, c.b1, {0, 0, 1}, 0), c2 = parabole(c.a2, c.b2, {0, 0, 1}, 0);
    const t_courbe_jointe j(c1, c2);
    EXPECT_FLOAT_EQ(j.partage(), c.r) << c.nom;
    // At t equal to the share the second piece already answers. The "both empty" case shows it,
    // since its pieces are at different points: 0.49 gives A and 0.5 gives B.
    for (const auto& [t, P] : c.points) attendreProche(j.Point_a(t), P, 1e-5f, std::string(c.nom) + " t = " + std::to_string(t));
    EXPECT_EQ(j.Point1(), c.a1) << c.nom;
    EXPECT_EQ(j.Point2(), c.b2) << c.nom;
  }
}

TEST(t_courbe_jointe, ChangingAPieceDropsTheCachedPolyline) {
  const t_courbe_parabolik c1 = parabole({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 0);
  const t_courbe_parabolik c2 = parabole({1, 0, 0}, {2, 0, 0}, {0, 0, 1}, 0);
  const t_courbe_parabolik c3 = parabole({1, 0, 0}, {1, 5, 0}, {0, 0, 1}, 0);
  // The joined curve refers to its pieces and doesn't copy them, so they are declared first and
  // outlive it.
  t_courbe_jointe j(c1, c2);
  EXPECT_EQ(j.GetPolygone3d().dernier(), (t_vect3{2, 0, 0}));
  j.SetCourbe2(c3);
  EXPECT_EQ(j.GetPolygone3d().dernier(), (t_vect3{1, 5, 0}));
  // Both pieces may be the same curve, and the new first piece doesn't have to meet the second:
  // the setters accept a gap.
  j.SetCourbe1(c3);
  EXPECT_EQ(j.GetPolygone3d()[0], (t_vect3{1, 0, 0}));
}

// ---------------------------------------------------------------------------
// Outline points

TEST(t_Contour, TakesItsEdgesAsTheirParentAndRefusesAMissingOne) {
  SqueletteEssai sq(kPlane);
  auto c = contour(sq);
  EXPECT_EQ(c->parent(), &sq);
  // An edge needs this link back to its outline to give any point, so the outline has to set it on
  // each edge it receives.
  for (const t_bicourbe* b : {&c->chute(), &c->guindant(), &c->bordure(), &c->corne()}) EXPECT_EQ(b->parent(), c.get());
  EXPECT_EQ(c->chute().typeCourbe(), t_type_bicourbe::BICOURBE_CHUTE);
  // Addresses are compared, not shapes: the derived curves must refer to the outline's own edges,
  // or a change of an edge would not reach them.
  EXPECT_EQ(&c->chute_prolonge().CourbeAppui(), &c->chute());
  EXPECT_EQ(&c->guindant_prolonge().CourbeAppui(), &c->guindant());
  EXPECT_EQ(&c->guindant_corne_jointe().Courbe1(), &c->guindant());
  EXPECT_EQ(&c->guindant_corne_jointe().Courbe2(), &c->corne());
  EXPECT_EQ(&c->guindant_prolonge_corne_jointe().Courbe1(), &c->guindant_prolonge());
  EXPECT_EQ(&c->bordure_chute_jointe().Courbe1(), &c->bordure());
  EXPECT_EQ(&c->bordure_chute_jointe().Courbe2(), &c->chute());

  const t_courbe_parabolik p = parabole({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 0);
  // Makes a fresh edge for each argument, since the outline takes ownership of the pointers.
  auto b = [&] { return std::make_unique<t_bicourbe>(t_type_bicourbe::BICOURBE_CHUTE, p, p); };
  EXPECT_THROW(t_Contour(&sq, b(), b(), nullptr, b()), std::invalid_argument);
}

TEST(t_Contour, StraightEdgesGiveSegmentsBetweenTheCorners) {
  for (const auto& cas : kTriangles) {
    SqueletteEssai sq(cas.tri);
    auto c = contour(sq);
    const t_triangle& T = cas.tri;
    struct {
      const char* nom;
      const t_polygone_3d& poly;
      t_vect3 debut, fin;
    } bords[] = {{"foot", c->Polygone_bordure(), T.amure, T.ecoute},
                 {"luff", c->Polygone_guindant(), T.amure, T.drisse},
                 {"head", c->Polygone_corne(), T.drisse, T.corne},
                 {"leech", c->Polygone_chute(), T.ecoute, T.corne}};
    for (const auto& b : bords) {
      const std::string quoi = std::string(cas.nom) + " " + b.nom;
      // Edge polylines have 50 intervals, hence 51 points, and index 25 is the middle used by
      // later tests.
      ASSERT_EQ(b.poly.Count(), 51) << quoi;
      attendreProche(b.poly[0], b.debut, kTol, quoi + " start");
      attendreProche(b.poly.dernier(), b.fin, kTol, quoi + " end");
      // A twisted sail's leech leans on its plan width: only its ends are
      // the corners.
      if (std::string(cas.nom) == "twisted" && std::string(b.nom) == "leech") continue;
      for (const t_vect3& P : b.poly) EXPECT_LT(distanceSegment(P, b.debut, b.fin), kTol) << quoi;
    }
    attendreProche(c->Pt_Chute_a(0), T.ecoute, kTol, std::string(cas.nom) + " clew");
    attendreProche(c->Pt_Chute_a(1), T.corne, kTol, std::string(cas.nom) + " peak");
  }
}

TEST(t_Contour, FlatSailLeechFollowsItsRoundCurve) {
  // A flat sail whose rounds bulge in its plane, out of the sail, by chord
  // lengths: laid flat it is itself, so the leech, built from the plan and
  // the luff, falls on the leech's own round curve.
  SqueletteEssai sq(kPlane);
  const t_triangle& T = kPlane;
  auto dehors = [](const t_vect3& a, const t_vect3& b, bool avant) {
    // The chord turned in the x-z plane, forward (-x) or aft (+x).
    const t_vect3 c = b - a;
    // A quarter turn keeps the length, so depths count in chord lengths. The leech's chord (-3, 0,
    // 9.8) becomes (9.8, 0, 3), which already points aft; the luff's (0, 0, 10) becomes (10, 0, 0)
    // and is turned round to point forward.
    const t_vect3 n{c.z, 0, -c.x};
    return (n.x < 0) == avant ? n : multScalaire3d(n, -1);
  };
  t_formeEssai f;
  f.rond = {0.04f, 0.03f, 0.05f, 0.02f};
  f.dirRond = {dehors(T.ecoute, T.corne, false), dehors(T.amure, T.drisse, true), {0, 0, -4},
               dehors(T.drisse, T.corne, false)};
  f.dirRond[3] = {0, 0, 1};  // the head edge bulges up
  // The chord from head to peak is about 1.02 long, so a depth of 0.02 lifts the middle by about
  // 0.02.
  f.dirRond[3] = multScalaire3d(f.dirRond[3], distance3d(T.drisse, T.corne));
  auto c = contour(sq, f);
  const t_polygone_3d& rond = c->chute().rond().GetPolygone3d();
  for (const float h : {0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 1.0f}) {
    const t_vect3 X = c->Pt_Chute_a(h);
    t_vect3 proche;
    float d = std::numeric_limits<float>::max();
    // The nearest distance to the sampled round is taken, not the distance at equal parameter: the
    // leech must lie on the same line, but may run along it at another pace.
    for (int i = 0; i + 1 < rond.Count(); ++i) d = std::min(d, distancePointSegment3d(X, rond[i], rond[i + 1]));
    EXPECT_LT(d, 2e-3f) << h;
    EXPECT_NEAR(X.y, 0, 1e-5f) << h;
  }
  // Between its corners, off the chord by the round.
  EXPECT_GT(distancePointDroite3d(c->Pt_Chute_a(0.5f), T.ecoute, T.corne), 0.03f * distance3d(T.ecoute, T.corne));
}

TEST(t_Contour, LuffAndLeechAreExtrapolatedBelowTheirStart) {
  SqueletteEssai sq(kGauche);
  t_formeEssai f;
  f.rond.guindant = 0.05f;  // a curved luff: its start tangent leans off the chord
  auto c = contour(sq, f);
  const t_triangle& T = kGauche;
  struct {
    const char* nom;
    std::function<t_vect3(float)> point;
    t_vect3 debut, fin;
    float L;
  } bords[] = {
      {"luff", [&](float t) { return c->Pt_Guindant_a(t); }, T.amure, T.drisse, distance3d(T.amure, T.drisse)},
      {"leech", [&](float t) { return c->Pt_Chute_a(t); }, T.ecoute, T.corne, distance3d(T.ecoute, T.corne)},
  };
  for (const auto& b : bords) {
    for (const float h : {-0.1f, -0.5f}) {
      const t_vect3 X = b.point(h);
      // The unit vector points from the far end to the start, so going below gives a positive
      // projection. For the luff, about 10.02 long, h = -0.1 must give about 1.0. As the
      // projection is what is fixed, the step along a leaning tangent is longer than that.
      const t_vect3 P0 = b.point(0);
      // |h| chord lengths below the start, measured along the chord ...
      EXPECT_NEAR(produitScalaire3d(X - P0, unitaire(P0 - b.point(1))), -h * b.L, 1e-3f)
          << b.nom << " " << h;
      // ... along the start tangent.
      const t_vect3 e = unitaire(P0 - b.point(0.01f));
      // The cross product of two unit vectors is the sine of their angle, near 0 when they are
      // parallel. It is also near 0 for opposite vectors, which the sign of the projection above
      // excludes.
      EXPECT_LT(normeVect3(produitVectoriel3d(unitaire(X - P0), e)), 1e-3f) << b.nom << " " << h;
    }
  }
  // With straight edges the luff and the leech lie 0.1 chord beyond their
  // start on their own line.
  SqueletteEssai sqDroit(kPlane);
  auto droit = contour(sqDroit);
  const struct {
    const char* nom;
    t_vect3 attendu, obtenu;
  } droits[] = {
      {"straight luff", somme3d(kPlane.amure, multScalaire3d(unitaire(kPlane.amure - kPlane.drisse),
                                                             0.1f * distance3d(kPlane.amure, kPlane.drisse))),
       droit->Pt_Guindant_a(-0.1f)},
      {"straight leech", somme3d(kPlane.ecoute, multScalaire3d(unitaire(kPlane.ecoute - kPlane.corne),
                                                               0.1f * distance3d(kPlane.ecoute, kPlane.corne))),
       droit->Pt_Chute_a(-0.1f)},
  };
  for (const auto& d : droits) attendreProche(d.obtenu, d.attendu, kTol, d.nom);

  // The prolonged curves reach below the start with their factor.
  c->chute_prolonge().SetFacteurProlongationDebut(0.2f);
  c->guindant_prolonge().SetFacteurProlongationDebut(0.2f);
  // At t = 0 the prolonged curve reads its edge at -0.2, and the edge answers through the outline,
  // so the extrapolated point must be the same by both ways.
  attendreProche(c->chute_prolonge().Point_a(0), c->Pt_Chute_a(-0.2f), 1e-5f, "prolonged leech");
  attendreProche(c->guindant_prolonge().Point_a(0), c->Pt_Guindant_a(-0.2f), 1e-5f, "prolonged luff");
  attendreProche(c->guindant_prolonge().Point_a(1), T.drisse, kTol, "prolonged luff end");
}

// A round curve that records where it is evaluated.
class CourbeEspion : public t_courbe_parabolik {
 public:
  // The journal is shared because the edge keeps a copy of the curve handed to it: the copy must
  // write where the test reads.
  CourbeEspion(const t_vect3& a, const t_vect3& b, std::shared_ptr<std::vector<float>> j)
      : t_courbe_parabolik(a, b, {1, 0, 0}), journal(std::move(j)) {}
  t_vect3 Point_a(float t) const override {
    journal->push_back(t);
    return t_courbe_parabolik::Point_a(t);
  }
  // Without this override a copy made through the base class would be a plain parabola and would
  // record nothing.
  std::unique_ptr<t_courbe> get_copy() const override { return std::make_unique<CourbeEspion>(*this); }
  std::shared_ptr<std::vector<float>> journal;
};

TEST(t_Contour, AParameterJustBelowZeroIsNotExtrapolated) {
  SqueletteEssai sq(kPlane);
  const t_triangle& T = kPlane;
  auto journalGuindant = std::make_shared<std::vector<float>>();
  auto journalChute = std::make_shared<std::vector<float>>();
  const t_courbe_parabolik platGu = parabole(T.amure, T.drisse, {0, 1, 0}, 0);
  const t_courbe_parabolik platCh = parabole(T.ecoute, T.corne, {0, 1, 0}, 0);
  const t_vect3 x{1, 0, 0}, y{0, 1, 0};
  t_Contour c(&sq,
              std::make_unique<t_bicourbe>(t_type_bicourbe::BICOURBE_CHUTE,
                                           CourbeEspion(T.ecoute, T.corne, journalChute), platCh),
              std::make_unique<t_bicourbe>(t_type_bicourbe::BICOURBE_GUINDANT,
                                           CourbeEspion(T.amure, T.drisse, journalGuindant), platGu),
              bord(t_type_bicourbe::BICOURBE_BORDURE, T.amure, T.ecoute, 0, x, 0, y),
              bord(t_type_bicourbe::BICOURBE_CORNE, T.drisse, T.corne, 0, x, 0, y));
  // Extrapolation reads the edge at 0.01 and at 1 besides 0.
  auto extrapole = [](const std::vector<float>& journal) {
    // Any reading above 0.005 must come from the tangent's point at 0.01 or from the far end at 1;
    // a direct evaluation stays at about 0.
    for (const float t : journal) {
      if (t > 0.005f) return true;
    }
    return false;
  };
  struct {
    float h;
    // The limit is -1e-10 and belongs to the side that is not extrapolated: rounding noise around
    // 0 must give the corner itself, while -2e-10 already takes the tangent.
    bool attendu;
  } cas[] = {{-5e-11f, false}, {-1e-10f, false}, {0, false}, {-2e-10f, true}, {-0.1f, true}};
  for (const auto& k : cas) {
    // Each journal is emptied just before its own call, because building the outline and asking
    // for the other edge can also read the curves.
    journalGuindant->clear();
    (void)c.Pt_Guindant_a(k.h);
    EXPECT_EQ(extrapole(*journalGuindant), k.attendu) << "luff " << k.h;
    journalChute->clear();
    (void)c.Pt_Chute_a(k.h);
    EXPECT_EQ(extrapole(*journalChute), k.attendu) << "leech " << k.h;
  }
}

TEST(t_Contour, JoinedEdgesRunFromTheirFirstCornerToTheirLast) {
  SqueletteEssai sq(kGauche);
  auto c = contour(sq);
  const t_triangle& T = kGauche;
  const float r = c->guindant_corne_jointe().partage();
  const float Lgu = distance3d(T.amure, T.drisse), Lco = distance3d(T.drisse, T.corne);
  // With these corners about 10.02 / (10.02 + 1.45) = 0.87, so most of the range belongs to the
  // luff.
  EXPECT_NEAR(r, Lgu / (Lgu + Lco), 1e-5f);
  attendreProche(c->Pt_Guindant_Corne_a(0), T.amure, kTol, "luff-head at 0");
  attendreProche(c->Pt_Guindant_Corne_a(r), T.drisse, kTol, "luff-head at r");
  attendreProche(c->Pt_Guindant_Corne_a(1), T.corne, kTol, "luff-head at 1");
  attendreProche(c->Pt_Bordure_Chute_a(0), T.amure, kTol, "foot-leech at 0");
  attendreProche(c->Pt_Bordure_Chute_a(c->bordure_chute_jointe().partage()), T.ecoute, kTol, "foot-leech at r");
  attendreProche(c->Pt_Bordure_Chute_a(1), T.corne, kTol, "foot-leech at 1");
  // Below the start: the luff and the leech themselves.
  attendreProche(c->Pt_Guindant_Corne_a(-0.1f), c->Pt_Guindant_a(-0.1f), 0, "luff-head below");
  // The foot-leech curve starts at the tack for t = 0, yet below 0 it follows the leech under the
  // clew. It therefore jumps at 0, and callers can't treat it as continuous there. The tolerance
  // of 0 asks for the very same point.
  attendreProche(c->Pt_Bordure_Chute_a(-0.1f), c->Pt_Chute_a(-0.1f), 0, "foot-leech below");
}

// ---------------------------------------------------------------------------
// Foot on the mould

TEST(t_Contour, FootIsLaidOnTheMouldWhenTheLowestSectionIsBelowIt) {
  // A mould plane at z = 0.3 under the foot, which runs along x at z = 0.
  essai::SurfaceEssai moule(essai::plan({-1, -1, 0.3}, {6, 0, 0}, {0, 2, 0}), 1, 1, 6, 6);
  essai::VoileEssai voile(kPlane.amure, kPlane.ecoute, &moule);
  // A sail without a mould: the foot then has nothing to be laid on and must keep the place its
  // curves give it.
  essai::VoileEssai voileSansMoule(kPlane.amure, kPlane.ecoute);
  struct {
    const char* nom;
    bool bas;
    t_interfaceVoile* voile;
    t_vect3 dirDevers;
    float z;
  } cas[] = {
      {"foot above the lowest section", false, &voile, {0, 0, 1}, 0},
      {"laid on the mould", true, &voile, {0, 0, 1}, 0.3f},
      {"laid on the mould from below", true, &voile, {0, 0, -1}, 0.3f},
      // The cant direction runs along the mould: no point there, the foot
      // stays where its curves put it rather than at (-1, -1, -1).
      {"the mould is missed", true, &voile, {0, 1, 0}, 0},
      {"no sail", true, nullptr, {0, 0, 1}, 0},
      {"no mould", true, &voileSansMoule, {0, 0, 1}, 0},
  };
  for (const auto& k : cas) {
    SqueletteEssai sq(kPlane);
    sq.basSousBordure = k.bas;
    sq.voile = k.voile;
    t_formeEssai f;
    // The cant depths stay at zero, so this direction acts only as the line along which the mould
    // is sought. Its sign doesn't matter: {0, 0, 1} and {0, 0, -1} both reach z = 0.3.
    f.dirDevers = k.dirDevers;
    auto c = contour(sq, f);
    for (const float t : {0.1f, 0.5f, 0.9f}) {
      attendreProche(c->Pt_Bordure_a(t), {4 * t, 0, k.z}, 1e-4f, std::string(k.nom) + " t = " + std::to_string(t));
    }
    // The cached polyline must go through the same projection as the single points.
    EXPECT_NEAR(c->Polygone_bordure()[25].z, k.z, 1e-4f) << k.nom;
  }
}

// ---------------------------------------------------------------------------
// Plan

TEST(calculerTrianglePlan, KeepsTheLengthsOfTheCornerTriangle) {
  const t_casTriangle cas[] = {
      {"plane", kPlane},
      {"triangular", kTriangulaire},
      {"twisted", kGauche},
      // The tack projects below the clew on the clew-head line.
      {"tack below the clew", {{0, 0, -2}, {3, 0, 10}, {4, 0, 0}, {2.5f, 0.5f, 9.5f}}},
      // The tack on the clew-head line: a flat triangle.
      {"tack on the diagonal", {{2, 0, 5}, {0, 0, 10}, {4, 0, 0}, {1, 0, 9.8f}}},
      // The peak square to the diagonal at the clew.
      {"peak square at the clew", {{0, 0, 0}, {0, 0, 10}, {4, 0, 0}, {14, 0, 4}}},
  };
  for (const auto& k : cas) {
    const t_triangle& T = k.tri;
    // With true the plan gets its own frame: clew at the origin, head on the y axis, tack on the
    // side of positive x. With false it is put back under the sail, with the clew at its own x and
    // y and the foot turned to its direction seen from above.
    for (const bool enPlace : {true, false}) {
      const std::string quoi = std::string(k.nom) + (enPlace ? "" : " placed");
      const t_resultatTrianglePlan r = calculerTrianglePlan(T, enPlace);
      const t_triangu_Plan& P = r.triangle;
      EXPECT_FALSE(r.orientation) << quoi;
      const struct {
        const char* nom;
        t_vect2 a, b;
        t_vect3 A, B;
      } cotes[] = {{"foot", P.amure_Plan, P.ecoute_Plan, T.amure, T.ecoute},
                   {"luff", P.amure_Plan, P.drisse_Plan, T.amure, T.drisse},
                   {"leech", P.ecoute_Plan, P.corne_Plan, T.ecoute, T.corne},
                   {"head", P.drisse_Plan, P.corne_Plan, T.drisse, T.corne},
                   {"diagonal", P.ecoute_Plan, P.drisse_Plan, T.ecoute, T.drisse}};
      // The five lengths fix both triangles on either side of the clew-head diagonal, which acts
      // as a hinge. The distance from tack to peak is not among them: a twisted sail can't keep it
      // when laid flat.
      for (const auto& s : cotes) {
        EXPECT_NEAR(distance2d(s.a, s.b), distance3d(s.A, s.B), 1e-4f) << quoi << " " << s.nom;
      }
      // Tack and peak on either side of the clew-head line.
      const float cTack = produitVectoriel2d(difference2d(P.ecoute_Plan, P.drisse_Plan),
                                             difference2d(P.ecoute_Plan, P.amure_Plan));
      const float cPeak = produitVectoriel2d(difference2d(P.ecoute_Plan, P.drisse_Plan),
                                             difference2d(P.ecoute_Plan, P.corne_Plan));
      // Opposite signs mean opposite sides. The small margin lets through the tack lying on the
      // diagonal, where the product is 0 up to rounding.
      EXPECT_LE(cTack * cPeak, 1e-6f) << quoi;
      if (enPlace) {
        EXPECT_EQ(P.ecoute_Plan, (t_vect2{0, 0})) << quoi;
        EXPECT_EQ(P.drisse_Plan.x, 0) << quoi;
        EXPECT_GE(P.amure_Plan.x, 0) << quoi;
      } else {
        attendreProche2(P.ecoute_Plan, {T.ecoute.x, T.ecoute.y}, 1e-5f, quoi);
        const t_vect2 d3{T.amure.x - T.ecoute.x, T.amure.y - T.ecoute.y};
        // When the tack is straight above or below the clew, the foot has no direction seen from
        // above and there is no angle to compare.
        if (normeVect2(d3) > 1e-3f) {
          EXPECT_NEAR(angleVecteurs2d(difference2d(P.ecoute_Plan, P.amure_Plan), d3), 0, 1e-4f) << quoi;
        }
      }
    }
  }
}

TEST(calculerTrianglePlan, ClewOnTheHeadOrCornerNotFiniteIsReported) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // In the first triangle clew and head coincide, so the diagonal that both halves hinge on has no
  // length and no direction. The others have a clew and a peak that are not finite.
  const t_triangle cas[] = {
      {{0, 0, 0}, {4, 0, 0}, {4, 0, 0}, {3, 0, 1}},
      {{0, 0, 0}, {0, 0, 10}, {4, nan, 0}, {1, 0, 9}},
      {{0, 0, 0}, {0, 0, 10}, {4, 0, 0}, {1, 0, std::numeric_limits<float>::infinity()}},
  };
  for (const t_triangle& T : cas) {
    EXPECT_THROW(calculerTrianglePlan(T, true), ETrianglePlanIndefini);
    EXPECT_THROW(calculerTrianglePlan(T, false), ETrianglePlanIndefini);
    // An outline whose corners moved there reports it on its next plan.
    SqueletteEssai sq(kPlane);
    auto c = contour(sq);
    (void)c->GetContour_Plan();
    sq.tri = T;
    // The plan read just before is cached, so without this call the new corners would go unnoticed
    // and nothing would throw.
    c->re_calculer(999);
    EXPECT_THROW(c->GetContour_Plan(), ETrianglePlanIndefini);
    // Points of the leech are built from the plan, so the same error comes out of this call too.
    EXPECT_THROW(c->Pt_Chute_a(0.5f), ETrianglePlanIndefini);
  }
}

TEST(t_Contour, PlanOutlineIsClosedWithFiftyOnePointsAnEdgeAndPositiveRoundsBulgeOut) {
  struct {
    const char* nom;
    t_triangle tri;
    float va;
  } cas[] = {{"plane straight", kPlane, 0}, {"twisted round", kGauche, 0.05f}, {"triangular round", kTriangulaire, 0.03f}};
  for (const auto& k : cas) {
    SqueletteEssai sq(k.tri);
    t_formeEssai f;
    f.rond = {k.va, k.va, k.va, k.va};
    auto c = contour(sq, f);
    const t_polygone_2d& plan = c->GetContour_Plan();
    const t_triangu_Plan T = c->GetTriangu_Plan();
    // Four runs of 50 points, plus the first one repeated to close the outline: 4 * 50 + 1 = 201.
    ASSERT_EQ(plan.Count(), 201) << k.nom;
    EXPECT_EQ(plan[0], plan[200]) << k.nom;
    // Clew, peak, head and tack start the four runs of 50.
    const t_vect2 coins[] = {T.ecoute_Plan, T.corne_Plan, T.drisse_Plan, T.amure_Plan};
    // The runs start at indices 0, 50, 100 and 150.
    for (int i = 0; i < 4; ++i) attendreProche2(plan[50 * i], coins[i], 1e-5f, k.nom);
    ASSERT_EQ(c->GetChute_Plan().Count(), 51) << k.nom;
    ASSERT_EQ(c->GetGuindant_Plan().Count(), 51) << k.nom;
    EXPECT_EQ(c->GetChute_Plan()[0], T.ecoute_Plan);
    EXPECT_EQ(c->GetChute_Plan().dernier(), T.corne_Plan);
    // The luff is sampled from its far end: its first point is the head
    // within rounding.
    attendreProche2(c->GetGuindant_Plan()[0], T.drisse_Plan, 1e-5f, k.nom);
    EXPECT_EQ(c->GetGuindant_Plan().dernier(), T.amure_Plan);
    // The middle of each edge lies Va chord lengths off its chord, away from
    // the sail's inside (the corners' mean).
    const t_vect2 dedans = multScalaire2d(
        somme2d(somme2d(T.ecoute_Plan, T.drisse_Plan), somme2d(T.amure_Plan, T.corne_Plan)), 0.25f);
    for (int i = 0; i < 4; ++i) {
      // The modulo closes the loop: the last edge, i = 3, runs from the tack back to the clew.
      const t_vect2 S = coins[i], F = coins[(i + 1) % 4];
      if (distance2d(S, F) < 1e-6f) continue;  // the head edge of a triangular sail
      const t_vect2 M = plan[50 * i + 25];
      const t_vect2 corde = difference2d(S, F);
      // difference2d(S, F) runs from S to F, so this is the signed distance of M from the chord:
      // its sign tells the side and its size is the round. With va 0.05 on a chord of 10 the size
      // is 0.5.
      const float ecart = produitVectoriel2d(corde, difference2d(S, M)) / normeVect2(corde);
      const float cote = produitVectoriel2d(corde, difference2d(S, dedans));
      EXPECT_NEAR(std::fabs(ecart), k.va * normeVect2(corde), 1e-4f) << k.nom << " edge " << i;
      if (k.va > 0) {
        // The inside point and the edge's middle must give opposite signs. A straight edge lies on
        // its chord and has no side, hence the test on va.
        EXPECT_LT(ecart * cote, 0) << k.nom << " edge " << i;
      }
    }
  }
}

TEST(t_Contour, RecalculerDropsWhatItsMessageNames) {
  // One bit for each group of caches, so that a case of the table can list in one number what must
  // be rebuilt.
  enum : unsigned {
    kChute = 1,
    kGuindant = 2,
    kBordure = 4,
    kCorne = 8,
    // Curves beside the polylines: the edges' own, the prolonged and joined.
    kCourbeChute = 16,
    kCourbeGuindant = 32,
    kCourbeBordure = 64,
    kCourbeCorne = 128,
    kGuindantProlonge = 256,
    kJointes = 512,
  };
  // Messages 0 to 3 name the leech, luff, foot and head edge; 999 and -1 both stand for
  // everything. The three joined curves are dropped together, by 1 and 3 but not by 0 or 2, so
  // after a change of the leech or the foot alone the foot-leech polyline stays as it was.
  const struct {
    int message;
    unsigned refait;
  } cas[] = {
      {0, kChute | kCourbeChute},
      {1, kGuindant | kCourbeGuindant | kGuindantProlonge | kJointes},
      {2, kBordure | kCourbeBordure},
      {3, kCorne | kCourbeCorne | kJointes},
      {999, kChute | kGuindant | kBordure | kCorne | kCourbeChute | kCourbeGuindant | kCourbeBordure | kCourbeCorne |
                kGuindantProlonge | kJointes},
      {-1, kChute | kGuindant | kBordure | kCorne | kCourbeChute | kCourbeGuindant | kCourbeBordure | kCourbeCorne |
               kGuindantProlonge | kJointes},
  };
  for (const auto& k : cas) {
    SqueletteEssai sq(kGauche);
    t_formeEssai f;
    f.rond = {0.02f, 0.02f, 0.02f, 0.02f};
    auto c = contour(sq, f);
    // Set before any polyline is read, as the setter drops the cache itself. A factor above 0 also
    // sets the prolonged curves apart from their edges.
    c->chute_prolonge().SetFacteurProlongationDebut(0.1f);
    c->guindant_prolonge().SetFacteurProlongationDebut(0.1f);
    // What each cache holds: the middle point of each polyline.
    const std::vector<std::pair<unsigned, std::function<t_vect3()>>> caches = {
        {kChute, [&] { return c->Polygone_chute()[25]; }},
        {kGuindant, [&] { return c->Polygone_guindant()[25]; }},
        {kBordure, [&] { return c->Polygone_bordure()[25]; }},
        {kCorne, [&] { return c->Polygone_corne()[25]; }},
        {kCourbeChute, [&] { return c->chute().GetPolygone3d()[25]; }},
        {kCourbeGuindant, [&] { return c->guindant().GetPolygone3d()[25]; }},
        {kCourbeBordure, [&] { return c->bordure().GetPolygone3d()[25]; }},
        {kCourbeCorne, [&] { return c->corne().GetPolygone3d()[25]; }},
        {kGuindantProlonge, [&] { return c->guindant_prolonge().GetPolygone3d()[25]; }},
        {kJointes, [&] { return c->guindant_corne_jointe().GetPolygone3d()[30]; }},
        {kJointes, [&] { return c->guindant_prolonge_corne_jointe().GetPolygone3d()[30]; }},
        {kJointes, [&] { return c->bordure_chute_jointe().GetPolygone3d()[30]; }},
        // Never dropped here.
        {0, [&] { return c->chute_prolonge().GetPolygone3d()[25]; }},
    };
    std::vector<t_vect3> avant;
    // This first reading is what fills the caches. Without it each polyline would be built after
    // the change and would look rebuilt whatever the message.
    for (const auto& [bit, lire] : caches) avant.push_back(lire());
    const t_vect2 planAvant = c->GetContour_Plan()[25];

    // Every round curve changes, and so does the sail's triangle.
    for (t_bicourbe* b : {&c->chute(), &c->guindant(), &c->bordure(), &c->corne()}) {
      // The depth is changed directly on the round curve, which tells neither the edge nor the
      // outline, so what gets rebuilt depends on the message alone. The cast holds because contour
      // builds its rounds as parabolas.
      dynamic_cast<t_courbe_parabolik&>(b->rond()).set_vapo(0.06f, 0.5f);
    }
    c->re_calculer(k.message);

    for (std::size_t i = 0; i < caches.size(); ++i) {
      // An entry with bit 0 gives false for every message: its polyline is expected to stay the
      // same, even with 999.
      const bool refait = (caches[i].first & k.refait) != 0;
      EXPECT_EQ(caches[i].second() != avant[i], refait) << "message " << k.message << ", cache " << i;
    }
    // The plan is rebuilt whatever the message.
    EXPECT_NE(c->GetContour_Plan()[25], planAvant) << "message " << k.message;
  }
}

TEST(t_Contour, MovedCornerIsLaidFlatAfterRecalculer) {
  SqueletteEssai sq(kPlane);
  auto c = contour(sq);
  const t_triangu_Plan avant = c->GetTriangu_Plan();
  sq.tri.corne = {2, 0, 9.5f};
  // The corner has moved but the cached plan still answers, which shows that re_calculer is
  // needed.
  EXPECT_EQ(c->GetTriangu_Plan(), avant);
  c->re_calculer(999);
  EXPECT_NEAR(distance2d(c->GetTriangu_Plan().ecoute_Plan, c->GetTriangu_Plan().corne_Plan),
              distance3d(sq.tri.ecoute, sq.tri.corne), 1e-5f);
}

// ---------------------------------------------------------------------------
// Copy and displays

TEST(t_Contour, CopyHasItsOwnEdgesOfTheFourRoles) {
  SqueletteEssai sq(kGauche);
  t_formeEssai f;
  f.rond = {0.01f, 0.02f, 0.03f, 0.04f};
  f.devers = {0.005f, 0.006f, 0.007f, 0.008f};
  auto c = contour(sq, f);
  c->chute_prolonge().SetFacteurProlongationDebut(0.3f);
  // The copy shares the skeleton but has its own four edges, which name the copy as their parent.
  // Had they kept the source as parent, their points would come from the wrong outline.
  const t_Contour copie(*c);
  EXPECT_EQ(copie.parent(), &sq);
  const struct {
    const t_bicourbe& a;
    const t_bicourbe& b;
    t_type_bicourbe role;
  } bords[] = {{c->chute(), copie.chute(), t_type_bicourbe::BICOURBE_CHUTE},
               {c->guindant(), copie.guindant(), t_type_bicourbe::BICOURBE_GUINDANT},
               {c->bordure(), copie.bordure(), t_type_bicourbe::BICOURBE_BORDURE},
               {c->corne(), copie.corne(), t_type_bicourbe::BICOURBE_CORNE}};
  for (const auto& b : bords) {
    EXPECT_EQ(b.b.typeCourbe(), b.role);
    EXPECT_EQ(b.b.parent(), &copie);
    EXPECT_NE(&b.b.rond(), &b.a.rond());
    for (const float t : {0.2f, 0.7f}) attendreProche(b.b.Point_a(t), b.a.Point_a(t), 1e-6f, "copy");
  }
  // The prolongation factor is not carried over: a copy starts at 0 even though the source had
  // 0.3.
  EXPECT_EQ(copie.chute_prolonge().FacteurProlongationDebut(), 0.0f);
  // The source changes alone.
  dynamic_cast<t_courbe_parabolik&>(c->bordure().rond()).set_vapo(0.2f, 0.5f);
  // No re_calculer is needed here: a point of the foot is computed from the curves at each call,
  // unlike the polylines.
  EXPECT_NE(c->Pt_Bordure_a(0.5f), copie.Pt_Bordure_a(0.5f));
}

void attendreMatiereElement(const t_element3D& e, const std::string& quoi) {
  EXPECT_EQ(e.CouleurAmbiante(), CreerCoul4(0.2f, 0.2f, 0.8f, 0.5f)) << quoi;
  EXPECT_EQ(e.CouleurDiffuse(), CreerCoul4(0.2f, 0.2f, 0.8f, 0.5f)) << quoi;
  EXPECT_EQ(e.CouleurSpeculaire(), CreerCoul4(0.8f, 0.8f, 0.2f, 0.8f)) << quoi;
  EXPECT_EQ(e.CouleurEmission(), CreerCoul4(0, 0, 0, 0)) << quoi;
  EXPECT_EQ(e.couleur(), creerCoulRGB(0, 0, 255)) << quoi;
  EXPECT_EQ(e.centre_local(), (t_vect3{0, 0, 0})) << quoi;
  t_mat44 identite;
  // Only the diagonal is set, which gives the identity because a new t_mat44 holds zeros.
  for (int i = 0; i < 4; ++i) identite[i][i] = 1;
  EXPECT_EQ(e.position(), identite) << quoi;
}

void attendreMatiereGroupe(const t_element3D& g, const std::string& quoi) {
  // The group's colours are black and differ from those of its elements; only the alpha of 0.7 is
  // set.
  for (const t_coul4& c : {g.CouleurAmbiante(), g.CouleurDiffuse(), g.CouleurSpeculaire()}) {
    EXPECT_EQ(c, CreerCoul4(0, 0, 0, 0.7f)) << quoi;
  }
  EXPECT_EQ(g.CouleurEmission(), CreerCoul4(0, 0, 0, 0)) << quoi;
  EXPECT_EQ(g.couleur(), creerCoulRGB(0, 0, 255)) << quoi;
}

// The nodes of the mesh's one polyline, in its order.
std::vector<t_vect3> noeudsMaille(t_3dFilaire& m) {
  std::vector<t_vect3> r;
  const t_Mat_entiers& mailles = m.get_Mailles();
  // This can't be an ASSERT, which returns without a value; the early return gives an empty list
  // instead, and the callers stop on its size.
  EXPECT_EQ(mailles.Count(), 1);
  if (mailles.Count() != 1) return r;
  // The nodes are read through the polyline's indices, so the result is the order of drawing,
  // whatever the order of storage.
  for (const std::int32_t i : mailles.GET_liste(0)) r.push_back(m.get_Noeuds()[i]);
  return r;
}

TEST(t_Contour, DisplayMeshes) {
  SqueletteEssai sq(kGauche);
  t_formeEssai f;
  f.rond = {0.02f, 0.03f, 0.04f, 0.05f};
  auto c = contour(sq, f);

  t_elt3d_complexe& plan = c->Maillage_contour_Plan();
  EXPECT_EQ(plan.identificateur(), "MaillageContourAPlat");
  attendreMatiereGroupe(plan, "plan group");
  ASSERT_EQ(plan.elements().Count(), 1);
  auto* mp = dynamic_cast<t_3dFilaire*>(plan.elements().lire_element(0));
  ASSERT_NE(mp, nullptr);
  EXPECT_EQ(mp->identificateur(), "");
  EXPECT_EQ(mp->genre(), "POINT");
  attendreMatiereElement(*mp, "plan mesh");
  const std::vector<t_vect3> np = noeudsMaille(*mp);
  ASSERT_EQ(np.size(), 201u);
  for (int i = 0; i < 201; ++i) {
    // The plan is flat, so its mesh lies at z = 0, and the closing point is a node like the
    // others.
    EXPECT_EQ(np[static_cast<std::size_t>(i)], (t_vect3{c->GetContour_Plan()[i].x, c->GetContour_Plan()[i].y, 0}));
  }

  t_elt3d_complexe& m = c->Maillage_contour();
  EXPECT_EQ(m.identificateur(), "MaillageContour");
  attendreMatiereGroupe(m, "3D group");
  ASSERT_EQ(m.elements().Count(), 4);
  const struct {
    const char* nom;
    const t_polygone_3d& poly;
    bool inverse;
  } attendus[] = {{"M_Chute", c->Polygone_chute(), false},
                  {"M_Corne", c->Polygone_corne(), true},
                  {"M_Guindant", c->Polygone_guindant(), true},
                  {"M_Bordure", c->Polygone_bordure(), false}};
  // The order of the elements follows the outline: leech, head edge, luff, foot.
  for (int i = 0; i < 4; ++i) {
    const auto& a = attendus[i];
    auto* e = dynamic_cast<t_3dFilaire*>(m.elements().lire_element(i));
    ASSERT_NE(e, nullptr) << a.nom;
    EXPECT_EQ(e->identificateur(), a.nom);
    EXPECT_EQ(e->genre(), a.nom);
    attendreMatiereElement(*e, a.nom);
    const std::vector<t_vect3> n = noeudsMaille(*e);
    ASSERT_EQ(static_cast<int>(n.size()), a.poly.Count()) << a.nom;
    const int N = a.poly.Count();
    // For a reversed edge of 51 points, node 0 is point 50 and node 50 is point 0.
    for (int j = 0; j < N; ++j) EXPECT_EQ(n[static_cast<std::size_t>(j)], a.poly[a.inverse ? N - 1 - j : j]) << a.nom;
  }
  // Head and luff reversed: the mesh walks the outline clew, peak, head, tack.
  attendreProche(dynamic_cast<t_3dFilaire*>(m.elements().lire_element(1))->get_Noeuds()[0], kGauche.corne, kTol, "head");
  attendreProche(dynamic_cast<t_3dFilaire*>(m.elements().lire_element(2))->get_Noeuds()[0], kGauche.drisse, kTol, "luff");

  // Every read builds a new group.
  t_elt3d_complexe& m2 = c->Maillage_contour();
  // A reference kept from an earlier read is therefore not the group of the latest one; code that
  // changes a displayed group must ask for it once and keep that reference.
  EXPECT_NE(&m2, &m);
  EXPECT_EQ(m2.elements().Count(), 4);
  EXPECT_NE(&c->Maillage_contour_Plan(), &plan);
}

}  // namespace kv_elements_shape_test
