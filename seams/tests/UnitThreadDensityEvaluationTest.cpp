// Yarn-density measuring tools: defaults, moves, the presets on a flat
// triangular sail, the records and the list.
#include "seams/seam/UnitThreadDensityEvaluation.h"

#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "seams/tests/PlanDeCoupeEssai.h"
#include "surface/sailfile/kv_stream.h"
#include "surface/tests/SqueletteEssai.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <sstream>

namespace thread_density_test {

constexpr float kTol = 1e-4f;
const t_chaine8 kCourante = t_chaine8::depuis(std::string(kVersionProgrammeKV));

void expectPoint(const t_vect2& a, const t_vect2& b, float tol = kTol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
}

t_vect2 interpole(const t_vect2& a, const t_vect2& b, float t) { return a + (b - a) * t; }

// The least a preset needs from a plan: its kind, its sail and its root zone. The sail is not
// owned; the root is, and is public so that VoileTriangle can set it after construction.
class PlanKosmetikEssai : public t_interfacePlanDeCoupe {
 public:
  explicit PlanKosmetikEssai(t_interfaceVoile* p_voile) : f_voile(p_voile) {}
  int Type_Plan() const override { return kPlanKosmetik; }
  t_interfaceVoile* voile() const override { return f_voile; }
  t_interfaceNoeudZone* arbre_zones() const override { return racine.get(); }
  std::unique_ptr<t_interfaceNoeudZone> racine;

 private:
  t_interfaceVoile* f_voile;
};

// A flat triangular sail in the plane y = 0 (the peak on the head), with
// straight edges, and its cosmetic-seams plan whose root zone runs round the
// triangle.
class VoileTriangle : public t_interfaceVoile {
 public:
  // The foot is 4 long, the luff about 8.02 and the leech about 8.73; the expected radii and
  // lengths below come from these.
  static constexpr t_triangle kT{{0, 0, 0}, {0.5f, 0, 8}, {4, 0, 0}, {0.5f, 0, 8}};

  explicit VoileTriangle(bool p_avecPlan = true, bool p_avecRacine = true)
      : f_squelette(essai_squelette::squelette(kT, essai_squelette::kPlat, essai_squelette::kPlat, this)),
        f_plan(this) {
    if (!p_avecRacine) return;
    t_polygone_3d coins, polygone;
    // The outline is closed by repeating the first corner, so there are four points, and the
    // indices 0 to 3 mark each of them as a corner.
    for (const t_vect3& p : {kT.amure, kT.ecoute, kT.drisse, kT.amure}) {
      coins.ajouter(p);
      polygone.ajouter(p);
    }
    t_liste_indice indices;
    for (int i = 0; i < 4; ++i) indices.ajouter(i);
    // The null journal makes the fake root drop its notes.
    f_plan.racine = std::make_unique<essai_plans::ArbreEssai>(std::move(coins), std::move(indices),
                                                                std::move(polygone), &f_plan, nullptr);
    f_avecPlan = p_avecPlan;
  }

  t_vect3 amure() const override { return kT.amure; }
  t_vect3 ecoute() const override { return kT.ecoute; }
  t_surface_trov* surface() const override { return nullptr; }
  t_skeleton* skeleton() const override { return f_squelette.get(); }
  t_interfacePlanDeCoupe* PlanKosmetik() const override { return f_avecPlan ? &f_plan : nullptr; }

  // The corners in the root zone's plane.
  t_vect2 plan(const t_vect3& p) const { return f_plan.racine->Getcontour().Projeter_Point3d_Sur_PlanRef(p); }
  // These three go through the root's contour, so they need a sail built with its root.
  t_vect2 tack() const { return plan(kT.amure); }
  t_vect2 head() const { return plan(kT.drisse); }
  t_vect2 clew() const { return plan(kT.ecoute); }

 private:
  std::unique_ptr<t_skeleton> f_squelette;
  // Mutable because PlanKosmetik is const yet hands out a non-const pointer to this member.
  mutable PlanKosmetikEssai f_plan;
  bool f_avecPlan = false;
};

// Inside the triangle (or on it, within tol).
bool dansTriangle(const t_vect2& p, const t_vect2& a, const t_vect2& b, const t_vect2& c, float tol = kTol) {
  // The cross product: its sign tells the side of u-v on which p lies. Its size is a length times
  // a distance, so tol here is not a plain distance.
  const auto cote = [&](const t_vect2& u, const t_vect2& v) {
    return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x);
  };
  const float s1 = cote(a, b), s2 = cote(b, c), s3 = cote(c, a);
  // Both signs are accepted because the projection may turn the triangle either way round.
  return (s1 >= -tol && s2 >= -tol && s3 >= -tol) || (s1 <= tol && s2 <= tol && s3 <= tol);
}

// Projects p on the line and clamps the place to the segment, so a point beyond an end is measured
// to that end. a and b must differ, or the division is 0 / 0.
float distanceSegment(const t_vect2& p, const t_vect2& a, const t_vect2& b) {
  const t_vect2 ab = b - a;
  const float t = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0f, 1.0f);
  return distance2d(p, interpole(a, b, t));
}

// Point 1 in the frame of the chord: its place along it and its depth. A depth of 0 means a
// straight tool.
t_vect2 adim1(const t_toolDPICounter& t) {
  t_vect2 p{};
  t.courbeControl().Posi_PointControle_adim(1, p);
  return p;
}


// The default chord is 2 long with point 1 on it, so the tool starts straight. Later tests build
// on these points and on this length.
TEST(ToolDPICounter, ADefaultToolIsTheNamedParabolaFromMinusOneToOne) {
  const t_toolDPICounter t;
  EXPECT_EQ(t.title(), "Tool name...");
  EXPECT_EQ(t.toleranceAngulaire(), 8.0f);
  EXPECT_TRUE(t.useToleranceAngulaire());
  EXPECT_EQ(t.courbeControl().precision(), 20);
  expectPoint(t.point(0), {-1, 0});
  expectPoint(t.point(1), {0, 0});
  expectPoint(t.point(2), {1, 0});
}

TEST(ToolDPICounter, PivotTurnsTheEndsAboutTheirMiddleAndPointOneRidesAlong) {
  t_toolDPICounter t;
  t.courbeControl().Depl_PointControle(0, {1, 1});
  t.courbeControl().Depl_PointControle(2, {3, 1});
  // Point 1 is set after both ends because it is held in the chord's frame: moving an end would
  // carry it along.
  t.courbeControl().Depl_PointControle(1, {2, 1.5f});
  const t_vect2 avant = adim1(t);
  // The drag gives an angle only. The grabbed point goes from 1 to 2 away from the centre, yet the
  // ends stay at radius 1: (1, 1) turns to (2, 0) and (3, 1) to (2, 2).
  t.PivoteControl({3, 1}, {2, 3});  // a quarter turn about (2, 1)
  expectPoint(t.point(0), {2, 0});
  expectPoint(t.point(2), {2, 2});
  // Point 1 keeps its place on the chord and its depth.
  expectPoint(adim1(t), avant);
  // It was 0.5 above the middle of the chord at (2, 1.5); the quarter turn puts it 0.5 to the
  // left, at (1.5, 1).
  expectPoint(t.point(1), {1.5f, 1});

  // Points the turn would carry beyond the range of numbers: refused, the
  // tool as it was.
  t.courbeControl().Depl_PointControle(0, {1e38f, 0});
  // Both ends fit in a Single, but the sum of their x, 4e38, passes its limit of about 3.4e38.
  t.courbeControl().Depl_PointControle(2, {3e38f, 0});
  EXPECT_THROW(t.PivoteControl({1, 0}, {1, 1}), std::invalid_argument);
  // A tolerance of 0, since a refused turn must leave the very same values.
  expectPoint(t.point(0), {1e38f, 0}, 0);
  expectPoint(t.point(2), {3e38f, 0}, 0);
}

TEST(ToolDPICounter, InitWithToolCopiesPointsAndToleranceButNotTheTitle) {
  t_toolDPICounter source;
  source.courbeControl().Depl_PointControle(0, {1, 2});
  source.courbeControl().Depl_PointControle(2, {5, 2});
  source.courbeControl().Depl_PointControle(1, {3, 3});
  source.SettoleranceAngulaire(3);
  source.SetuseToleranceAngulaire(false);
  source.Settitle("source");
  t_toolDPICounter t;
  // The copied values set above differ from a new tool's defaults, so a field left out of the copy
  // would show.
  t.InitWithTool(source);
  for (int id : {0, 1, 2}) expectPoint(t.point(id), source.point(id));
  EXPECT_EQ(t.toleranceAngulaire(), 3);
  EXPECT_FALSE(t.useToleranceAngulaire());
  EXPECT_EQ(t.title(), "Tool name...");
}

TEST(ToolDPICounter, SetLengthScalesTheChordByRequestedOverDevelopedLength) {
  VoileTriangle voile;
  t_toolDPICounter droit;
  droit.InitSetLength(&voile, 5);
  // Point 0 is the fixed end: the chord of 2 is scaled by 5 / 2 and runs from -1 to 4.
  expectPoint(droit.point(0), {-1, 0});
  expectPoint(droit.point(2), {4, 0});
  EXPECT_NEAR(droit.courbeControl().GetPolygone2d().longueur_dev(), 5, kTol);

  t_toolDPICounter courbe;
  courbe.courbeControl().Depl_PointControle(1, {0, 0.5f});
  // Measured before the call, because the preset divides by the length the curve had then. The
  // bend makes it more than the chord's 2, so the new chord, 2 * 3 / L, is shorter than 3.
  const float L = courbe.courbeControl().GetPolygone2d().longueur_dev();
  courbe.InitSetLength(&voile, 3);
  expectPoint(courbe.point(2), {-1 + 2 * 3 / L, 0});

  // A curve of no length keeps its points.
  t_toolDPICounter nul;
  nul.courbeControl().Depl_PointControle(2, {-1, 0});
  nul.courbeControl().Depl_PointControle(1, {-1, 0});
  // Makes sure the case is the one meant: with any length at all the scale would be a finite
  // number and the points would move.
  ASSERT_EQ(nul.courbeControl().GetPolygone2d().longueur_dev(), 0.0f);
  nul.InitSetLength(&voile, 3);
  expectPoint(nul.point(0), {-1, 0});
  expectPoint(nul.point(2), {-1, 0});
  EXPECT_TRUE(std::isfinite(nul.point(1).x));
}

TEST(ToolDPICounter, WithoutASailPlanOrRootEveryPresetLeavesTheTool) {
  VoileTriangle sansPlan(false), sansRacine(true, false);
  // The casts give the braced list a single element type, which the range-for needs to deduce it.
  for (const t_interfaceVoile* v : {static_cast<const t_interfaceVoile*>(nullptr),
                                    static_cast<const t_interfaceVoile*>(&sansPlan),
                                    static_cast<const t_interfaceVoile*>(&sansRacine)}) {
    EXPECT_FALSE(t_toolDPICounter::EditorEnabled(v));
    t_toolDPICounter t;
    // Off its default place, so that a preset that straightens the tool would be noticed. P1 is
    // read back since the point passes through the chord's frame.
    t.courbeControl().Depl_PointControle(1, {0.2f, 0.3f});
    const t_vect2 P1 = t.point(1);
    // The calls run one after another on the same tool, so the checks after them cover all of them
    // together.
    t.InitSetLength(v, 9);
    t.InitStraightLine(v);
    t.InitStraightLineMidLeech(v);
    t.InitAdjustPointsOnOutline(v);
    t.InitDPICounterControlToClewArc25deg166leech(v, 0.3f, 0.4f);
    t.InitDPICounterControlToTackArc25deg166luff(v, 0.3f, 0.4f);
    t.InitDPICounterControlToClewFullArc166leech(v, 0.3f);
    t.InitDPICounterControlToTackFullArc166luff(v, 0.3f);
    t.InitDPICounterControlToHeadFullArc166luff(v, 0.3f);
    t.InitDPICounterControlToHeadStraight80(v);
    t.InitDPICounterControlToClewStraight11(v);
    expectPoint(t.point(0), {-1, 0});
    expectPoint(t.point(1), P1);
    expectPoint(t.point(2), {1, 0});
  }
  VoileTriangle voile;
  EXPECT_TRUE(t_toolDPICounter::EditorEnabled(&voile));
  t_toolDPICounter t;
  t.courbeControl().Depl_PointControle(1, {0.2f, 0.3f});
  // The same call with a complete sail does straighten the tool, from (0.2, 0.3) to (0, 0), so the
  // unchanged points above are not the work of a preset that does nothing.
  t.InitStraightLine(&voile);
  expectPoint(t.point(1), {0, 0});
}

TEST(ToolDPICounter, ArcPresetsGiveTheArcsAboutClewAndTack) {
  VoileTriangle v;
  const float facteur = 0.166f, angle = 25.0f * std::numbers::pi_v<float> / 180.0f;
  const t_vect2 C = v.clew(), P = v.head(), T = v.tack();

  t_toolDPICounter clew;
  clew.InitDPICounterControlToClewArc25deg166leech(&v, facteur, angle);
  // S lies on the leech at 0.166 of its length from the clew, a radius of about 1.45. The arc
  // starts there as point 0 and turns by the negative angle, with point 1 halfway.
  const t_vect2 S = C + unitaire(P - C) * (distance2d(C, P) * facteur);
  expectPoint(clew.point(0), S);
  expectPoint(clew.point(1), rotation2dAutourPoint(C, S, -angle / 2));
  expectPoint(clew.point(2), rotation2dAutourPoint(C, S, -angle));
  EXPECT_NEAR(distance2d(clew.point(2), C), distance2d(S, C), kTol);

  t_toolDPICounter tack;
  tack.InitDPICounterControlToTackArc25deg166luff(&v, facteur, angle);
  // The mirrored case: the start on the luff is point 2, about 1.33 from the tack, and the turn is
  // positive, so point 0 is the far end.
  const t_vect2 St = T + unitaire(P - T) * (distance2d(T, P) * facteur);
  expectPoint(tack.point(2), St);
  expectPoint(tack.point(1), rotation2dAutourPoint(T, St, angle / 2));
  expectPoint(tack.point(0), rotation2dAutourPoint(T, St, angle));
}

TEST(ToolDPICounter, FullArcsRunFromTheirEdgeToTheFootOrTheLeech) {
  VoileTriangle v;
  const float facteur = 0.3f;
  const t_vect2 C = v.clew(), H = v.head(), T = v.tack();
  // One full-arc preset with its circle. S is the start on the edge that gives the radius; SEnZero
  // tells whether it is the tool's point 0 or its point 2.
  struct Cas {
    const char* quoi;
    void (t_toolDPICounter::*preset)(const t_interfaceVoile*, float);
    t_vect2 centre, S, F;  // F: where the circle meets the edge that ends it
    bool SEnZero;
  };
  // About 2.62 and 2.40, both less than the foot's 4 and the leech's 8.73, so each circle does
  // meet the edge that ends its arc.
  const float rc = distance2d(C, H) * facteur, rt = distance2d(T, H) * facteur;
  const std::vector<Cas> cas = {
      {"clew: leech to foot", &t_toolDPICounter::InitDPICounterControlToClewFullArc166leech, C,
       C + unitaire(H - C) * rc, C + unitaire(T - C) * rc, true},
      {"tack: luff to foot", &t_toolDPICounter::InitDPICounterControlToTackFullArc166luff, T,
       T + unitaire(H - T) * rt, T + unitaire(C - T) * rt, false},
      // No head edge on a triangular sail: the leech ends the arc.
      {"head: luff to leech", &t_toolDPICounter::InitDPICounterControlToHeadFullArc166luff, H,
       H + unitaire(T - H) * rt, H + unitaire(C - H) * rt, false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.quoi);
    t_toolDPICounter t;
    (t.*c.preset)(&v, facteur);
    expectPoint(t.point(c.SEnZero ? 0 : 2), c.S, 1e-3f);
    expectPoint(t.point(c.SEnZero ? 2 : 0), c.F, 1e-3f);
    // The middle point lies on the circle halfway round.
    const t_vect2 M = t.point(1);
    EXPECT_NEAR(distance2d(M, c.centre), distance2d(c.S, c.centre), 1e-3f);
    EXPECT_NEAR(distance2d(M, c.S), distance2d(M, c.F), 1e-3f);
    // Being on the circle and as far from S as from F leaves two points, one on each side of the
    // centre. Only the one on the arc is inside the sail.
    EXPECT_TRUE(dansTriangle(M, T, C, H));
  }
  // The clew's arc ends on the foot.
  t_toolDPICounter t;
  t.InitDPICounterControlToClewFullArc166leech(&v, facteur);
  EXPECT_LT(distanceSegment(t.point(2), T, C), 1e-4f);
}

TEST(ToolDPICounter, StraightPresetsAndTheMidLeechLine) {
  VoileTriangle v;
  const t_vect2 C = v.clew(), H = v.head(), T = v.tack();

  t_toolDPICounter haut;
  haut.InitDPICounterControlToHeadStraight80(&v);
  // Both ends are 0.8 of the way up from the foot, on the luff and on the leech.
  expectPoint(haut.point(2), interpole(T, H, 0.8f));
  expectPoint(haut.point(0), interpole(C, H, 0.8f));
  EXPECT_NEAR(adim1(haut).y, 0, kTol);  // still straight

  t_toolDPICounter bas;
  bas.InitDPICounterControlToClewStraight11(&v);
  const t_vect2 B = interpole(C, H, 0.11f), A = interpole(T, H, 0.11f);
  expectPoint(bas.point(0), B);
  // The tool points from the leech to the luff but is only 0.11 * 4 = 0.44 long, while A lies 0.89
  // * 4 = 3.56 away; A gives just the direction.
  expectPoint(bas.point(2), B + unitaire(A - B) * (0.11f * 4.0f));

  t_toolDPICounter mi;
  mi.InitStraightLineMidLeech(&v);
  const t_vect2 M = interpole(C, H, 0.5f);
  expectPoint(mi.point(0), M);
  EXPECT_NEAR(distance2d(mi.point(2), M), 2, kTol);  // the default tool's length
  const t_vect2 d = mi.point(2) - M, chute = H - C;
  // A zero dot product says square to the leech but not to which side; the next check settles
  // that.
  EXPECT_NEAR(d.x * chute.x + d.y * chute.y, 0, kTol);  // square to the leech
  EXPECT_TRUE(dansTriangle(mi.point(2), T, C, H));       // into the sail
  expectPoint(mi.point(1), interpole(M, mi.point(2), 0.5f));
}

TEST(ToolDPICounter, SnappingCarriesTheEndsAlongTheirTangentsOntoTheOutline) {
  VoileTriangle v;
  const t_vect2 C = v.clew(), H = v.head(), T = v.tack();
  // A straight tool across the sail, 1 above the foot (the plane's second
  // axis may point up or down).
  const t_vect2 pied = unitaire(C - T);
  t_vect2 haut{-pied.y, pied.x};
  // A negative dot product with the luff means the normal points away from the head, so it is
  // turned round.
  if (haut.x * (H.x - T.x) + haut.y * (H.y - T.y) < 0) haut = haut * (-1);
  const t_vect2 a = interpole(T, C, 0.4f) + haut, b = interpole(T, C, 0.6f) + haut;
  t_toolDPICounter t;
  t.courbeControl().Depl_PointControle(0, a);
  t.courbeControl().Depl_PointControle(2, b);
  // The ends start 1.6 and 2.4 along the foot. The tool is straight and parallel to the foot, so
  // they travel level, to about 0.06 on the luff and 3.56 on the leech, still 1 above the foot.
  t.InitAdjustPointsOnOutline(&v);
  EXPECT_LT(distanceSegment(t.point(0), T, H), kTol);  // the luff
  EXPECT_LT(distanceSegment(t.point(2), C, H), kTol);  // the leech
  EXPECT_NEAR(distanceSegment(t.point(0), T, C), 1, kTol);

  // Ends that land within 0.001 of each other: only point 0 moves.
  t_toolDPICounter court;
  const t_vect2 c0 = interpole(T, C, 0.1f) + haut;
  // A tool 0.0005 long, starting 0.4 along the foot: point 0 goes back to the luff while point 2
  // must stay to within 1e-6.
  const t_vect2 c2 = c0 + unitaire(C - T) * 0.0005f;
  court.courbeControl().Depl_PointControle(0, c0);
  court.courbeControl().Depl_PointControle(2, c2);
  court.InitAdjustPointsOnOutline(&v);
  EXPECT_LT(distanceSegment(court.point(0), T, H), kTol);
  expectPoint(court.point(2), c2, 1e-6f);

  // A tool along the luff bulging towards it, moved so that its end
  // tangents meet 0.0002 inside the luff: they reach the luff 0.0008 apart.
  const t_vect2 L = unitaire(H - T);
  t_vect2 dehors{-L.y, L.x};
  // Here a positive dot product towards the clew means the normal points into the sail, so it is
  // turned outwards.
  if (dehors.x * (C.x - T.x) + dehors.y * (C.y - T.y) > 0) dehors = dehors * (-1);
  const t_vect2 m = interpole(T, H, 0.4f) + dehors * (-0.3f);
  t_toolDPICounter pointe;
  // The tool is 1 long, parallel to the luff and 0.3 inside it; point 1 then bulges 0.125 towards
  // the luff, which tilts the end tangents so that they cross.
  pointe.courbeControl().Depl_PointControle(0, m - L * 0.5f);
  pointe.courbeControl().Depl_PointControle(2, m + L * 0.5f);
  pointe.courbeControl().Depl_PointControle(1, m + dehors * 0.125f);
  const auto croisement = [](const t_vect2& a, const t_vect2& da, const t_vect2& b, const t_vect2& db) {
    // Solves a + t * da on the line through b by cross products. The directions must not be
    // parallel, or the divisor is 0.
    const float t = ((b.x - a.x) * db.y - (b.y - a.y) * db.x) / (da.x * db.y - da.y * db.x);
    return a + da * t;
  };
  // The tangents are the first and last segments of the drawn polygon, each given as an end point
  // and a direction towards its neighbour. The values are copies, so this must be called again
  // after a control point moves.
  const auto tangentes = [&]() {
    const t_polygone_2d& p = pointe.courbeControl().GetPolygone2d();
    const int n = p.Count() - 1;
    return std::array<t_vect2, 4>{p[0], p[1] - p[0], p[n], p[n - 1] - p[n]};
  };
  auto tg = tangentes();
  const t_vect2 Y = croisement(tg[0], tg[1], tg[2], tg[3]);
  // How far the crossing Y lies inside the luff, measured along the inward normal.
  const float dedans = (Y.x - T.x) * -dehors.x + (Y.y - T.y) * -dehors.y;
  // Leaves the crossing 0.0002 inside. The tangents lean by about one in two against the luff, so
  // they reach it about 2 * 0.0002 / 0.5 = 0.0008 apart.
  const t_vect2 decale = dehors * (dedans - 0.0002f);
  // Both ends move by the same vector and point 1 follows in the chord's frame, so the curve keeps
  // its shape.
  pointe.courbeControl().Depl_PointControle(0, pointe.point(0) + decale);
  pointe.courbeControl().Depl_PointControle(2, pointe.point(2) + decale);
  tg = tangentes();
  const t_vect2 A = croisement(tg[0], tg[1], T, L), B = croisement(tg[2], tg[3], T, L);
  // Checks the construction itself before the preset is called: the landing points must be closer
  // than 0.001, yet clearly apart.
  ASSERT_GT(distance2d(A, B), 0.0005f);
  ASSERT_LT(distance2d(A, B), 0.001f);
  const t_vect2 fin = pointe.point(2);
  pointe.InitAdjustPointsOnOutline(&v);
  expectPoint(pointe.point(0), A);
  expectPoint(pointe.point(2), fin, 1e-6f);
}

// ---------------------------------------------------------------------------
// List and records

TEST(ListeTools, RemovalAndCopies) {
  t_listeTools l;
  l.Ajouter(std::make_unique<t_toolDPICounter>());
  l.Ajouter(std::make_unique<t_toolDPICounter>());
  l.GetTool(1).Settitle("second");
  t_toolDPICounter etranger;
  // A tool that is not in the list is ignored without an error.
  l.supprimerTool(&etranger);
  EXPECT_EQ(l.Count(), 2);
  t_listeTools copie(l);
  // The second tool moves down to index 0, and the copy taken before keeps its two.
  l.supprimerTool(&l.GetTool(0));
  ASSERT_EQ(l.Count(), 1);
  EXPECT_EQ(l.GetTool(0).title(), "second");
  EXPECT_EQ(copie.Count(), 2);
  // Changing the copy's tool must not reach the list it came from: the copy holds tools of its
  // own.
  copie.GetTool(1).courbeControl().Depl_PointControle(2, {7, 7});
  expectPoint(l.GetTool(0).point(2), {1, 0});
  // Index 1 equals the count, the first one out of range.
  EXPECT_THROW(l.GetTool(1), std::out_of_range);
  EXPECT_THROW(l.supprimer(1), std::out_of_range);
  EXPECT_THROW(l.Ajouter(nullptr), std::invalid_argument);
  copie.vider();
  EXPECT_EQ(copie.Count(), 0);
}

TEST(ListeTools, InitWithListeToolWarnsOnACountMismatchAndPairsTheCommonCount) {
  t_listeTools source;
  for (float x : {2.0f, 3.0f, 4.0f}) {
    auto t = std::make_unique<t_toolDPICounter>();
    t->courbeControl().Depl_PointControle(2, {x, 0});
    source.Ajouter(std::move(t));
  }
  ScriptedDialogs dialogues;
  // Dialogs go to the script for the rest of the test, so a warning is recorded in calls() and can
  // be counted.
  ScopedDialogs installes(dialogues);

  t_listeTools court;
  court.Ajouter(std::make_unique<t_toolDPICounter>());
  // One tool against three: the warning is given, then min(1, 3) = 1 pair is copied and the list
  // does not grow.
  court.InitWithListeTool(source);
  ASSERT_EQ(dialogues.calls().size(), 1u);
  EXPECT_EQ(dialogues.calls()[0].text, "Warning: tools list count differ!!");
  ASSERT_EQ(court.Count(), 1);
  expectPoint(court.GetTool(0).point(2), {2, 0});

  t_listeTools pareil(source);
  pareil.GetTool(2).courbeControl().Depl_PointControle(2, {9, 9});
  pareil.InitWithListeTool(source);
  // Still the one call from the first list: equal counts give no warning.
  EXPECT_EQ(dialogues.calls().size(), 1u);
  expectPoint(pareil.GetTool(2).point(2), {4, 0});
}

TEST(ListeTools, RecordsRoundTripAtTheCurrentVersion) {
  t_listeTools l;
  l.Ajouter(std::make_unique<t_toolDPICounter>());
  auto t = std::make_unique<t_toolDPICounter>();
  t->courbeControl().Depl_PointControle(0, {0.5f, 1.5f});
  t->courbeControl().Depl_PointControle(2, {2.5f, 1});
  t->courbeControl().Depl_PointControle(1, {1.5f, 2});
  t->SettoleranceAngulaire(3.5f);
  t->SetuseToleranceAngulaire(false);
  t->Settitle("T\xC3\xAAte");
  l.Ajouter(std::move(t));
  std::ostringstream out(std::ios::binary);
  l.EcrireSurStream(out, kCourante);
  const std::string octets = out.str();
  // 4 bytes of count, then 285 for each tool: seven Singles (28), a flag byte and a title field of
  // 256, which therefore starts at offset 29.
  ASSERT_EQ(octets.size(), 4 + 2 * 285u);
  // The title: its length, the Windows-1252 text, zeros after it.
  EXPECT_EQ(octets.substr(4 + 285 + 29, 5), "\x04T\xEAte");
  // The title field less its length byte and four characters: 256 - 1 - 4 = 251.
  EXPECT_EQ(octets.substr(4 + 285 + 34), std::string(251, '\0'));

  t_listeTools lue;
  // A tool already there must be replaced: the count afterwards is 2, not 3.
  lue.Ajouter(std::make_unique<t_toolDPICounter>());
  std::istringstream in(octets, std::ios::binary);
  lue.LoadFromStream(in, kCourante);
  EXPECT_EQ(in.tellg(), static_cast<std::streampos>(octets.size()));
  ASSERT_EQ(lue.Count(), 2);
  const t_toolDPICounter& r = lue.GetTool(1);
  for (int id : {0, 1, 2}) expectPoint(r.point(id), l.GetTool(1).point(id));
  EXPECT_EQ(r.toleranceAngulaire(), 3.5f);
  EXPECT_FALSE(r.useToleranceAngulaire());
  EXPECT_EQ(r.title(), "T\xC3\xAAte");
  EXPECT_EQ(r.courbeControl().precision(), 20);

  // One tool alone.
  t_toolDPICounter seul;
  // Skips the count and the first tool; a single tool's record has no count before it.
  std::istringstream un(octets.substr(4 + 285), std::ios::binary);
  seul.LoadFromStream(un, kCourante);
  EXPECT_EQ(seul.title(), "T\xC3\xAAte");
}

// The middle point goes through its chord's frame, in Singles. Ends closer
// than the smallest normal Single give a frame of a few bits: the point came
// back elsewhere, growing at each save (-2.8e-14 became -1.4e11). So did it
// on chords whose square leaves the Single (2e-23 long, 5e30 long), and on a
// long chord it came back a rounding away each time (-6.4, then -12.8).
TEST(ToolDPICounter, TheMiddlePointKeepsTheRecordFromOneSaveToTheNext) {
  std::ostringstream premier(std::ios::binary);
  t_toolDPICounter().EcrireSurStream(premier, kCourante);
  // A default tool's record serves as the frame: its tolerance, flag and title stay, and each case
  // overwrites the first 24 bytes, the six coordinates.
  std::string octets = premier.str();
  struct Cas {
    t_vect2 debut, fin, milieu;
  };
  const float sousNormal = std::numeric_limits<float>::denorm_min();
  const auto bits = [](std::uint32_t b) { return std::bit_cast<float>(b); };
  for (const Cas& c : {Cas{{0, 0}, {70 * sousNormal, 30 * sousNormal}, {-2.8e-14f, -2.8e-14f}},
                       Cas{{1.5f, 2}, {1.5f, 2}, {3, 4}}, Cas{{0, 0}, {1, 0}, {0.5f, 0.25f}},
                       Cas{{bits(0x00003f40u), bits(0x999a3f40u)},
                           {bits(0x999a3f99u), bits(0x00003f99u)},
                           {bits(0x00003f80u), bits(0x00003f80u)}},
                       Cas{{-107481088.0f, bits(0x01003c4cu)}, {0, sousNormal}, {3 * sousNormal, 0}},
                       Cas{{4.79865968e30f, 1.04135164e12f}, {bits(0x00697263u), 0}, {0, 0}}}) {
    // In the record's order: the two ends first, the middle point last.
    const std::array<float, 6> champs{c.debut.x, c.debut.y, c.fin.x, c.fin.y, c.milieu.x, c.milieu.y};
    std::memcpy(octets.data(), champs.data(), sizeof champs);
    const auto relire = [](const std::string& p_octets) {
      t_toolDPICounter t;
      std::istringstream in(p_octets, std::ios::binary);
      t.LoadFromStream(in, kCourante);
      std::ostringstream out(std::ios::binary);
      t.EcrireSurStream(out, kCourante);
      return out.str();
    };
    // The first save may differ from the bytes put in, as the middle point is fitted to its
    // chord's frame. From then on reading and saving must change nothing.
    const std::string une = relire(octets), deux = relire(une);
    EXPECT_EQ(deux, une) << c.milieu.x;
    std::array<float, 6> lus{};
    std::memcpy(lus.data(), une.data(), sizeof lus);
    for (float v : lus) EXPECT_TRUE(std::isfinite(v));
  }
}

TEST(ListeTools, RecordsOfTheGateDateAreAbsentAndOfTheDayAfterRead) {
  // A tool written by hand: points 0, 2, 1, tolerance, flag, title.
  std::string outil;
  const auto reel = [&](float v) {
    const auto m = std::bit_cast<std::uint32_t>(v);
    // Written byte by byte from the lowest, so the record is little-endian whatever the machine.
    for (int i = 0; i < 4; ++i) outil.push_back(static_cast<char>((m >> (8 * i)) & 0xFF));
  };
  // Point 0 at (0, 0), point 2 at (4, 0), point 1 at (2, 1), then the tolerance of 6.
  for (float v : {0.0f, 0.0f, 4.0f, 0.0f, 2.0f, 1.0f, 6.0f}) reel(v);
  outil.push_back(1);
  std::string titre(256, '\0');
  // The literal is split because the hex escape would otherwise take the letters a, b and c as
  // further digits.
  titre.replace(0, 4, "\x03" "abc");
  outil += titre;
  // The length is given because a string made from the bare literal would stop at its first zero
  // byte.
  const std::string liste = std::string("\x01\x00\x00\x00", 4) + outil;

  t_listeTools l;
  l.Ajouter(std::make_unique<t_toolDPICounter>());
  std::istringstream ancien(liste, std::ios::binary);
  l.LoadFromStream(ancien, t_chaine8::depuis("30052012"));
  EXPECT_EQ(l.Count(), 0);  // emptied, nothing read
  EXPECT_EQ(ancien.tellg(), 0);
  std::ostringstream rien(std::ios::binary);
  l.Ajouter(std::make_unique<t_toolDPICounter>());
  // Writing has the same gate as reading: under this tag neither the list, not even its count, nor
  // a tool alone puts out a byte.
  l.EcrireSurStream(rien, t_chaine8::depuis("30052012"));
  l.GetTool(0).EcrireSurStream(rien, t_chaine8::depuis("30052012"));
  EXPECT_EQ(rien.str(), "");

  std::istringstream nouveau(liste, std::ios::binary);
  l.LoadFromStream(nouveau, t_chaine8::depuis("31052012"));
  // The tool added for the writing check is replaced by the one read.
  ASSERT_EQ(l.Count(), 1);
  expectPoint(l.GetTool(0).point(0), {0, 0});
  expectPoint(l.GetTool(0).point(2), {4, 0});
  expectPoint(l.GetTool(0).point(1), {2, 1});
  EXPECT_EQ(l.GetTool(0).toleranceAngulaire(), 6);
  EXPECT_EQ(l.GetTool(0).title(), "abc");
}

TEST(ListeTools, DamagedRecordsAreRefusedAndTheListKept) {
  t_listeTools l;
  l.Ajouter(std::make_unique<t_toolDPICounter>());
  l.Ajouter(std::make_unique<t_toolDPICounter>());
  std::ostringstream out(std::ios::binary);
  l.EcrireSurStream(out, kCourante);
  const std::string octets = out.str();
  // Every third prefix of the 574 bytes, from none up to 573, one byte short of the whole.
  for (std::size_t n = 0; n < octets.size(); n += 3) {
    t_listeTools x;
    x.Ajouter(std::make_unique<t_toolDPICounter>());
    x.GetTool(0).Settitle("kept");
    std::istringstream in(octets.substr(0, n), std::ios::binary);
    EXPECT_THROW(x.LoadFromStream(in, kCourante), ErreurOutilDPI) << n;
    ASSERT_EQ(x.Count(), 1);
    EXPECT_EQ(x.GetTool(0).title(), "kept");
    // The stream must be back at its start and not left failed, or tellg would give -1.
    EXPECT_EQ(in.tellg(), 0);
  }
  // A count beyond the bytes left, a point that is not a number, a tag that
  // is not a date.
  std::string grand = octets;
  // Announces three tools where the bytes hold two.
  grand.replace(0, 4, "\x03\x00\x00\x00", 4);
  std::string nan = octets;
  // Offset 4 is the first tool's first coordinate, just after the count; the four bytes are a
  // quiet NaN in little-endian order.
  nan.replace(4, 4, "\x00\x00\xC0\x7F", 4);
  for (const std::string& faux : {grand, nan}) {
    t_listeTools x;
    std::istringstream in(faux, std::ios::binary);
    EXPECT_THROW(x.LoadFromStream(in, kCourante), ErreurOutilDPI);
  }
  std::istringstream in(octets, std::ios::binary);
  // The bytes are whole, so the letter in the tag is what is refused, and the list keeps its two
  // tools.
  EXPECT_THROW(l.LoadFromStream(in, t_chaine8::depuis("3x052012")), ErreurOutilDPI);
  EXPECT_EQ(l.Count(), 2);
}

}  // namespace thread_density_test
