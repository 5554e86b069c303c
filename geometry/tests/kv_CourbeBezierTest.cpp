/*
 * Checks the Bezier curve through its public calls: build a curve on a chord, change its poles,
 * then compare poles, depths and points with values worked out by hand. A pole holds an incoming
 * handle, a node and an outgoing handle as (abscissa, depth) pairs relative to the chord, and from
 * 10 up a control-point id is ten times the pole index plus a role digit. Small helpers build and
 * compare poles, and many tests start from the same three-pole curve. The last part draws the
 * control points into an offscreen context and reads back pixels and selection names.
 */
#include "geometry/curves/kv_CourbeBezier.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/curves/kv_CourbeCubik.h"
#include "geometry/curves/kv_CourbeParabole.h"
#include "geometry/tests/CourbeTestSupport.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/system/Dialogs.h"
#include "platform/drawing/GLContext.h"

namespace {

using courbetest::CourbeAutre;
using courbetest::expectNear;

// The values go in the order incoming, node, outgoing, so even indices of P are abscissas, odd
// ones are depths, and P[2], P[3] are the node.
t_pole pole(t_vect2 entree, t_vect2 noeud, t_vect2 sortie) {
  return t_pole{{entree.x, entree.y, noeud.x, noeud.y, sortie.x, sortie.y}};
}

// Chord (0, 0, 0) -> (2, 0, 0), vectdir (0, 2, 0): plan = (2t, 2c).
// Three poles, x increasing along each sub-curve.
t_courbe_bezier troisPoles() {
  t_courbe_bezier c({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
  // The end poles repeat their node in the slot of the handle that would lie beyond the chord. The
  // middle handles are level with their node, 0.1 long before it and 0.2 after, so a test can tell
  // a kept ratio from a copied length.
  c.SetListePoles({pole({0, 0}, {0, 0}, {0.1f, 0.2f}), pole({0.4f, 0.1f}, {0.5f, 0.1f}, {0.7f, 0.1f}),
                   pole({0.9f, 0.1f}, {1, 0}, {1, 0})});
  return c;
}

// nd is 0 for the incoming handle, 1 for the node and 2 for the outgoing handle.
t_vect2 point(const t_pole& p, int nd) { return {p.P[2 * nd], p.P[2 * nd + 1]}; }

// A tol of 0 demands equal values. A size mismatch returns from this helper alone, which keeps the
// loop from indexing past the shorter list; the calling test carries on.
void expectPoles(const std::vector<t_pole>& a, const std::vector<t_pole>& b, float tol) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t k = 0; k < a.size(); ++k)
    for (int j = 0; j < 6; ++j) EXPECT_NEAR(a[k].P[j], b[k].P[j], tol) << "pole " << k << " value " << j;
}

}  // namespace

TEST(CourbeBezier, NewCurveIsStraightWithTwoPoles) {
  const t_courbe_bezier c({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  EXPECT_EQ(c.Gettype_courbe(), t_type_courbe::bezier);
  EXPECT_EQ(c.GetNbPointsControle(), 2);
  EXPECT_EQ(c.ListeCourbes().size(), 1u);
  EXPECT_FALSE(c.GetIsPolyline());
  // A straight curve still has its two inner handles, at 0.3 and 0.7 of the chord and at depth 0.
  expectPoles(c.ListePoles(), {pole({0, 0}, {0, 0}, {0.3f, 0}), pole({0.7f, 0}, {1, 0}, {1, 0})}, 0);
  for (int i = 0; i <= 20; ++i) EXPECT_EQ(c.Creux_a(i / 20.0f), 0.0f) << i;
  // A NaN abscissa must come out as NaN and not be clamped to an end.
  EXPECT_TRUE(std::isnan(c.Creux_a(NAN)));

  struct Cas {
    int id;
    bool valide;
  };
  // With two poles the tens digit may be 0 or 1, so 20 fails. In the tens, units 0, 1, 2 and the
  // same plus 5 are accepted, 3 and 9 refused. Only the first element names Cas; the list type is
  // deduced from it.
  for (const Cas k : {Cas{0, true}, {1, true}, {2, true}, {3, true}, {4, true}, {5, true}, {7, true}, {8, false},
                      {10, true}, {11, true}, {12, true}, {13, false}, {15, true}, {16, true}, {17, true},
                      {19, false}, {20, false}, {-1, false}, {-10, false}}) {
    EXPECT_EQ(c.IsIdPointControleValide(k.id), k.valide) << k.id;
  }
}

TEST(CourbeBezier, ConversionPutsTheTopAtTheSubCurvesMiddle) {
  t_courbe_parabolik p({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
  p.set_vapo(0.1f, 0.5f);
  const auto b = t_courbe_bezier::convertir(p);
  // At u = 0.5 a cubic Bezier weighs its four points 1/8, 3/8, 3/8, 1/8. With both ends at depth 0
  // the depth there is 0.75 h, so h must be 4/3 of the wanted 0.1.
  const float h = 0.1f * 4 / 3;
  expectPoles(b->ListePoles(), {pole({0, 0}, {0, 0}, {0.25f, h}), pole({0.75f, h}, {1, 0}, {1, 0})}, 1e-7f);
  EXPECT_NEAR(b->Creux_a(0.5f), 0.1f, 1e-6);
  EXPECT_EQ(b->Point2(), p.Point2());

  // Off-centre tops of a cubic, on both sides of the middle.
  for (const float po : {0.3f, 0.7f}) {
    t_courbe_cubik cu({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    cu.set_vapo(-0.08f, po);
    const auto bc = t_courbe_bezier::convertir(cu);
    EXPECT_NEAR(bc->Creux_a(po), -0.08f, 1e-6) << po;
    // PointSousCourbe takes the sub-curve's own parameter, not an abscissa. The top therefore has
    // to sit at u = 0.5 even when its abscissa is 0.3 or 0.7.
    const t_vect2 milieu = t_courbe_bezier::PointSousCourbe(bc->ListeCourbes()[0], 0.5f);
    expectNear(milieu, {po, -0.08f}, 1e-6f, "u = 0.5");
  }

  // A polar spline converts through its greatest depth.
  const CourbeAutre s(t_type_courbe::spolaire, [](float t) { return 0.2f * t * (1 - t) * 4; });
  // The depth function 0.8 t (1 - t) peaks at 0.2 for t = 0.5, which is the depth the converted
  // curve must reach.
  EXPECT_NEAR(t_courbe_bezier::convertir(s)->Creux_a(0.5f), 0.2f, 1e-6);

  const CourbeAutre g(t_type_courbe::geodesique, [](float) { return 0.0f; });
  // A type with no conversion is refused with an exception, not turned into a flat curve.
  EXPECT_THROW(t_courbe_bezier::convertir(g), std::invalid_argument);

  const t_courbe_bezier source = troisPoles();
  // Bezier to Bezier copies the poles exactly; going through the top, as for the other types,
  // would lose the middle node.
  expectPoles(t_courbe_bezier::convertir(source)->ListePoles(), source.ListePoles(), 0);
}

TEST(CourbeBezier, EndAbscissasUseTheEndParameters) {
  t_courbe_bezier c({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // A handle straight up: the depth rises fast from the first end.
  c.Posi_Indep_adim(0, 2, 0.0f, 0.5f);
  // Near the start x is about 2.1 u² and the depth about 1.5 u. Solving for x = 0.0005 would give
  // a depth near 0.02, yet exactly 0 is expected: an abscissa this close to the end counts as the
  // end.
  EXPECT_EQ(c.Creux_a(0.0005f), 0.0f);
  // Just past that margin the real solution is back: u is about 0.023 and the depth about 0.033.
  EXPECT_GT(c.Creux_a(0.0011f), 0.01f);
  EXPECT_EQ(c.Creux_a(1.0f), 0.0f);
  EXPECT_EQ(c.Creux_a(3.0f), 0.0f);  // clamped
  EXPECT_EQ(c.Creux_a(-1.0f), 0.0f);
}

TEST(CourbeBezier, SplittingKeepsTheShape) {
  t_courbe_bezier c = troisPoles();
  // The depths are stored before the split because diviser changes c in place.
  std::vector<float> avant;
  for (int i = 0; i <= 50; ++i) avant.push_back(c.Creux_a(i / 50.0f));
  // Abscissa 0.3 falls in the first sub-curve, which spans 0 to 0.5, so the new pole takes index 1
  // and the old middle pole moves to index 2.
  c.diviser(0.3f);
  ASSERT_EQ(c.GetNbPointsControle(), 4);
  EXPECT_EQ(c.ListeCourbes().size(), 3u);
  EXPECT_NEAR(c.ListePoles()[1].P[2], 0.3f, 1e-6);  // the new node at the abscissa
  for (int i = 0; i <= 50; ++i) EXPECT_NEAR(c.Creux_a(i / 50.0f), avant[i], 2e-6) << i;

  // A NaN abscissa adds no pole and throws nothing.
  c.diviser(NAN);
  EXPECT_EQ(c.GetNbPointsControle(), 4);
}

TEST(CourbeBezier, DeletingOnlyInnerNodes) {
  t_courbe_bezier deux({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  deux.suppression_point(10);
  EXPECT_EQ(deux.GetNbPointsControle(), 2);

  t_courbe_bezier c = troisPoles();
  // These are handles (11, 12), end nodes (0, 20) and ids outside the list (-10, 30); each request
  // is dropped without an exception.
  for (const int id : {11, 0, 20, 12, -10, 30}) c.suppression_point(id);
  EXPECT_EQ(c.GetNbPointsControle(), 3);
  c.suppression_point(10);
  ASSERT_EQ(c.GetNbPointsControle(), 2);
  EXPECT_EQ(c.ListeCourbes().size(), 1u);
  // The neighbours keep their handles as they were: the remaining sub-curve is not refitted to the
  // shape before the deletion.
  expectPoles(c.ListePoles(), {pole({0, 0}, {0, 0}, {0.1f, 0.2f}), pole({0.9f, 0.1f}, {1, 0}, {1, 0})}, 0);
  // Supprimer_pole takes a pole index, not a control-point id, and throws for an end pole where
  // suppression_point just ignores it.
  EXPECT_THROW(c.Supprimer_pole(0), std::out_of_range);
  EXPECT_THROW(c.Supprimer_pole(1), std::out_of_range);
}

TEST(CourbeBezier, HandleMovesCarryTheOtherHandle) {
  // The same moves in the non-dimensional plane and in two plan frames (a
  // plan frame is a similarity of the non-dimensional plane when vectdir is
  // the chord's perpendicular).
  struct Cadre {
    t_vect3 p1, p2;
    bool plan;
  };
  const Cadre cadres[] = {{{0, 0, 0}, {2, 0, 0}, false}, {{0, 0, 0}, {2, 0, 0}, true}, {{1, 1, 0}, {1, 3, 0}, true}};
  for (const Cadre& k : cadres) {
    struct Deplacement {
      t_vect2 entree;  // where the incoming handle of pole 1 goes
      t_vect2 sortie;  // where its outgoing handle follows
    };
    // Along the handle: the other one lengthens by the same ratio (0.1 -> 0.15,
    // 0.2 -> 0.3). Across: it swings the same way round the node.
    for (const Deplacement d : {Deplacement{{0.35f, 0.1f}, {0.8f, 0.1f}}, {{0.4f, 0.15f}, {0.7f, 0.0f}}}) {
      // This vectdir is the chord turned by a quarter turn with its length kept; for the chord (0,
      // 2) it is (-2, 0). Lengths and angles then compare alike in both planes, which the expected
      // values rely on.
      t_courbe_bezier c(k.p1, k.p2, {k.p1.y - k.p2.y, k.p2.x - k.p1.x, 0});
      // Poles are relative to the chord, so the same list fits all three frames.
      c.SetListePoles(troisPoles().ListePoles());
      if (k.plan) {
        // The target is carried into the plan first, so both entry points must end with the same
        // poles.
        c.Depl_PointControle(11, c.AdimVersPlan(d.entree));
      } else {
        c.Depl_PointControle_adim(11, d.entree);
      }
      const t_pole& p = c.ListePoles()[1];
      expectNear(point(p, 0), d.entree, 2e-6f, "incoming");
      expectNear(point(p, 1), {0.5f, 0.1f}, 2e-6f, "node");
      // In the second move the incoming offset goes from (-0.1, 0) to (-0.1, 0.05), 1.118 times
      // longer. The outgoing offset turns with it and grows by the same factor, from (0.2, 0) to
      // (0.2, -0.1).
      expectNear(point(p, 2), d.sortie, 2e-6f, "outgoing");
    }
  }
}

TEST(CourbeBezier, NodeAndLoneMoves) {
  t_courbe_bezier c = troisPoles();
  c.Depl_PointControle_adim(10, {0.55f, 0.2f});  // the node carries its handles
  // This reference is read before the next move; later checks ask for the list again.
  const t_pole& p = c.ListePoles()[1];
  expectNear(point(p, 0), {0.45f, 0.2f}, 1e-6f);
  expectNear(point(p, 2), {0.75f, 0.2f}, 1e-6f);
  // A node lies on the curve, so the depth at its abscissa is its own depth.
  EXPECT_NEAR(c.Creux_a(0.55f), 0.2f, 1e-6);

  // Adding 5 to the role digit moves that point alone: 17 is the outgoing handle of pole 1 without
  // its partner, 15 the node without its handles.
  c.Depl_PointControle_adim(17, {0.8f, 0.3f});  // outgoing handle alone
  expectNear(point(c.ListePoles()[1], 0), {0.45f, 0.2f}, 1e-6f);
  expectNear(point(c.ListePoles()[1], 2), {0.8f, 0.3f}, 1e-6f);
  c.Depl_PointControle_adim(15, {0.6f, 0.0f});  // node alone
  expectNear(point(c.ListePoles()[1], 1), {0.6f, 0.0f}, 1e-6f);
  expectNear(point(c.ListePoles()[1], 2), {0.8f, 0.3f}, 1e-6f);

  // Ends: ignored in the non-dimensional plane, end points in the plan.
  const std::vector<t_pole> poles = c.ListePoles();
  // Ids 0, 2 and 20 name end nodes, and 5 and 25 their lone forms. All of them are pinned to the
  // chord in this plane.
  for (const int id : {0, 2, 5, 20, 25}) c.Depl_PointControle_adim(id, {0.3f, 0.3f});
  // A non-finite target and an id whose pole does not exist (40 with three poles) are ignored too.
  c.Depl_PointControle_adim(10, {NAN, 0.1f});
  c.Depl_PointControle_adim(40, {0.1f, 0.1f});
  expectPoles(c.ListePoles(), poles, 0);

  c.Depl_PointControle(20, {3, 1});
  EXPECT_EQ(c.Point2(), (t_vect3{3, 1, 0}));
  // Moving an end rebuilds vectdir as the plan perpendicular of the new chord: (3, 1) gives (-1,
  // 3), and the chord (2, 1) below gives (-1, 2).
  EXPECT_EQ(c.vectdir(), (t_vect3{-1, 3, 0}));
  c.Depl_PointControle(0, {1, 0});
  EXPECT_EQ(c.Point1(), (t_vect3{1, 0, 0}));
  EXPECT_EQ(c.vectdir(), (t_vect3{-1, 2, 0}));
  // The poles stay equal because they are relative to the chord; the curve follows its ends by
  // scaling and turning.
  expectPoles(c.ListePoles(), poles, 0);

  // The active point: its chord abscissa in the plan, t itself otherwise.
  c.Depl_PointControle(1, {1.5f, 3.0f});
  EXPECT_NEAR(c.temps_actif(), 0.8f, 1e-6);  // ((0.5, 3) . (2, 1)) / 5
  // The depth 9 plays no part: only the abscissa sets the active point.
  c.Depl_PointControle_adim(1, {0.25f, 9});
  EXPECT_EQ(c.temps_actif(), 0.25f);
}

TEST(CourbeBezier, PositionsOfTheControlPoints) {
  const t_courbe_bezier c = troisPoles();
  struct Cas {
    int id;
    t_vect2 adim;
  };
  // Ids 3 and 4 are the inner handles of the two end poles, reached by short ids whatever the
  // number of poles between them.
  for (const Cas k : {Cas{0, {0, 0}}, {2, {1, 0}}, {3, {0.1f, 0.2f}}, {4, {0.9f, 0.1f}}, {10, {0.5f, 0.1f}},
                      {11, {0.4f, 0.1f}}, {12, {0.7f, 0.1f}}, {20, {1, 0}}}) {
    // The value -9 lies on no tested point, so a position that was not written shows up.
    t_vect2 a{-9, -9};
    t_vect2 p{-9, -9};
    c.Posi_PointControle_adim(k.id, a);
    c.Posi_PointControle(k.id, p);
    EXPECT_EQ(a, k.adim) << k.id;
    expectNear(p, {2 * k.adim.x, 2 * k.adim.y}, 1e-6f, std::to_string(k.id));
  }
  t_vect2 actif;
  c.Posi_PointControle_adim(1, actif);
  // The active point of a new curve is at 0.15, and its depth is read from the curve itself.
  EXPECT_EQ(actif, (t_vect2{0.15f, c.Creux_a(0.15f)}));
  // The lone-move ids 15 to 17 can be moved but have no position of their own. For these and for
  // invalid ids the output argument must stay as the caller left it.
  for (const int id : {15, 16, 17, 8, 30, -1}) {
    t_vect2 inchange{-9, -9};
    c.Posi_PointControle_adim(id, inchange);
    c.Posi_PointControle(id, inchange);
    EXPECT_EQ(inchange, (t_vect2{-9, -9})) << id;
  }
}

TEST(CourbeBezier, MovesDropTheCachedPolygons) {
  t_courbe_bezier c = troisPoles();
  // Reading the polygon before the move fills the cache; without this call a stale polygon could
  // not be noticed.
  const float avant = c.GetPolygone2d_adim()[25].y;  // t = 0.5
  c.Depl_PointControle_adim(10, {0.5f, 0.3f});
  EXPECT_NEAR(c.GetPolygone2d_adim()[25].y, avant + 0.2f, 1e-6);
  // The 3D polygon has to be rebuilt as well. Its y is the depth times the vectdir length of 2.
  EXPECT_NEAR(c.GetPolygone3d()[25].y, 2 * (avant + 0.2f), 1e-5);
}

TEST(CourbeBezier, PolylineKeepsHandlesOnTheSegments) {
  t_courbe_bezier c = troisPoles();
  c.SetIsPolyline(true);
  EXPECT_TRUE(c.GetIsPolyline());
  // Each handle must lie a quarter of the way along its segment. From (0, 0) to (0.5, 0.1) the
  // outgoing handle is (0.125, 0.025) and the incoming one (0.375, 0.075). The list is fetched at
  // each call, so the lambda sees the current poles.
  const auto segmentDroit = [&] {
    const std::vector<t_pole>& p = c.ListePoles();
    for (std::size_t j = 0; j + 1 < p.size(); ++j) {
      const t_vect2 a = point(p[j], 1);
      const t_vect2 b = point(p[j + 1], 1);
      expectNear(point(p[j], 2), {a.x + (b.x - a.x) / 4, a.y + (b.y - a.y) / 4}, 1e-6f, "outgoing");
      expectNear(point(p[j + 1], 0), {b.x - (b.x - a.x) / 4, b.y - (b.y - a.y) / 4}, 1e-6f, "incoming");
    }
  };
  segmentDroit();
  // A polyline through the nodes: linear between them.
  EXPECT_NEAR(c.Creux_a(0.25f), 0.05f, 1e-6);
  // Moving the node changes two segments, so handles of the neighbouring poles have to be placed
  // again as well.
  c.Depl_PointControle_adim(10, {0.4f, 0.3f});
  segmentDroit();
  c.Depl_PointControle_adim(12, {0.9f, 0.9f});  // a handle goes back to its segment
  segmentDroit();
  EXPECT_NEAR(c.Creux_a(0.4f), 0.3f, 1e-6);
}

TEST(CourbeBezier, Symmetries) {
  // Five poles, not symmetrical.
  t_courbe_bezier c({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  c.SetListePoles({pole({0, 0}, {0, 0}, {0.05f, 0.1f}), pole({0.15f, 0.12f}, {0.2f, 0.15f}, {0.3f, 0.17f}),
                   pole({0.4f, 0.2f}, {0.45f, 0.2f}, {0.55f, 0.2f}), pole({0.65f, 0.15f}, {0.7f, 0.1f}, {0.8f, 0.08f}),
                   pole({0.9f, 0.05f}, {1, 0}, {1, 0})});
  const std::vector<t_pole> depart = c.ListePoles();

  c.SymAxis();
  for (std::size_t k = 0; k < depart.size(); ++k) {
    for (int j = 0; j < 6; ++j) {
      // Odd indices are depths. At the end poles only the handle facing the curve changes sign: j
      // = 5 is the outgoing depth of the first pole, j = 1 the incoming depth of the last.
      const bool retourne = j % 2 == 1 && ((k > 0 && k < 4) || (k == 0 && j == 5) || (k == 4 && j == 1));
      EXPECT_EQ(c.ListePoles()[k].P[j], retourne ? -depart[k].P[j] : depart[k].P[j]) << k << " " << j;
    }
  }
  c.SymAxis();
  expectPoles(c.ListePoles(), depart, 0);

  // The abscissa t becomes 1 - t. The outgoing handle (0.8, 0.08) of pole 3 thus turns into the
  // incoming handle (0.2, 0.08) of pole 1.
  c.SymPerpAxis();
  // Pole 1 takes the mirror of pole 3, handles exchanged.
  expectNear(point(c.ListePoles()[1], 0), {0.2f, 0.08f}, 1e-6f);
  expectNear(point(c.ListePoles()[1], 1), {0.3f, 0.1f}, 1e-6f);
  expectNear(point(c.ListePoles()[1], 2), {0.35f, 0.15f}, 1e-6f);
  expectNear(point(c.ListePoles()[2], 1), {0.55f, 0.2f}, 1e-6f);
  expectNear(point(c.ListePoles()[0], 2), {0.1f, 0.05f}, 1e-6f);
  c.SymPerpAxis();
  // 1 - (1 - t) can round in float, hence a tolerance here, while two sign changes above give back
  // the exact values.
  expectPoles(c.ListePoles(), depart, 1e-6f);

  // The first half wins: pole 3 becomes the mirror of pole 1, so its node is (1 - 0.2, 0.15), and
  // the middle node slides from 0.45 to 0.5 with its depth kept.
  c.SetSymmetrical();
  const std::vector<t_pole>& s = c.ListePoles();
  expectNear(point(s[2], 1), {0.5f, 0.2f}, 1e-6f, "middle node");
  expectNear(point(s[2], 2), {0.6f, 0.2f}, 1e-6f, "middle outgoing");
  expectNear(point(s[3], 1), {0.8f, 0.15f}, 1e-6f);
  expectNear(point(s[3], 0), {0.7f, 0.17f}, 1e-6f);
  expectNear(point(s[3], 2), {0.85f, 0.12f}, 1e-6f);
  expectNear(point(s[4], 0), {0.95f, 0.1f}, 1e-6f);
  for (int i = 0; i <= 20; ++i) EXPECT_NEAR(c.Creux_a(i / 20.0f), c.Creux_a(1 - i / 20.0f), 1e-5) << i;
}

TEST(CourbeBezier, PolylineSymmetryMovesTheNodes) {
  t_courbe_bezier c = troisPoles();
  c.SetIsPolyline(true);
  c.SymAxis();
  expectNear(point(c.ListePoles()[1], 1), {0.5f, -0.1f}, 1e-6f);
  // The handles must follow the flipped node; then the segment from (0, 0) to (0.5, -0.1) is still
  // straight, and its middle is at depth -0.05.
  EXPECT_NEAR(c.Creux_a(0.25f), -0.05f, 1e-6);
}

TEST(CourbeBezier, ReversalRunsTheSameCurveBackwards) {
  t_courbe_bezier c({1, 2, 5}, {4, 6, 7}, {-4, 3, 0});
  c.SetListePoles(troisPoles().ListePoles());
  const t_courbe_bezier depart(c);
  c.inverser();
  EXPECT_EQ(c.Point1(), depart.Point2());  // heights kept
  EXPECT_EQ(c.Point2(), depart.Point1());
  // With the ends swapped vectdir is negated too, so it is still the chord's left-hand
  // perpendicular. The depths must change sign for the points to stay where they were.
  EXPECT_EQ(c.vectdir(), (t_vect3{4, -3, 0}));
  for (int i = 0; i <= 20; ++i) {
    const float t = i / 20.0f;
    expectNear(c.Point_a(t), depart.Point_a(1 - t), 2e-5f, std::to_string(t));
  }
  c.inverser();
  expectPoles(c.ListePoles(), depart.ListePoles(), 1e-6f);
  EXPECT_EQ(c.Point1(), depart.Point1());
}

TEST(CourbeBezier, StretchingKeepsTheAbsoluteDepth) {
  t_courbe_bezier c = troisPoles();
  const t_vect3 milieu = c.Point_a(0.5f);
  c.etirer({0, 0, 0}, {4, 0, 0});
  EXPECT_EQ(c.Point2(), (t_vect3{4, 0, 0}));
  EXPECT_NEAR(c.Point_a(0.5f).y, milieu.y, 1e-6);
  // The chord goes from 2 to 4 and the unit of depth with it, so the node's relative depth halves
  // from 0.1 to 0.05 while its height in the plan stays 0.2.
  EXPECT_NEAR(c.ListePoles()[1].P[3], 0.05f, 1e-7);
  // The pair given against the chord's direction keeps the orientation.
  c.etirer({2, 0, 0}, {0, 0, 0});
  EXPECT_EQ(c.Point1(), (t_vect3{0, 0, 0}));
  EXPECT_NEAR(c.Point_a(0.5f).y, milieu.y, 1e-6);
}

TEST(CourbeBezier, ParametrisedCurveRunsOnTheSubCurveParameter) {
  t_courbe_bezier c = troisPoles();
  c.SetCourbeParametree(true);
  // With two sub-curves each takes half of the parameter, so 0.75 is the middle of the second one.
  const auto pos = c.TrouverSousCourbe(0.75f);
  EXPECT_EQ(pos.index, 1);
  EXPECT_NEAR(pos.local, 0.5f, 1e-6);
  const t_vect2 attendu = t_courbe_bezier::PointSousCourbe(c.ListeCourbes()[1], 0.5f);
  expectNear(c.Point_a(0.75f), c.Creux_to_point(attendu.x, attendu.y), 1e-6f);
  expectNear(c.Point_a(1.0f), c.Point2(), 1e-6f);

  // Without the flag the argument is an abscissa again, and the node at 0.5 decides: 0.75 lies
  // after it, 0.2 before.
  c.SetCourbeParametree(false);
  EXPECT_EQ(c.TrouverSousCourbe(0.75f).index, 1);
  EXPECT_EQ(c.TrouverSousCourbe(0.2f).index, 0);
}

TEST(CourbeBezier, SearchOutsideTheSubCurveStops) {
  // A first sub-curve whose x stays in [0, 0.3]: no u reaches x = 0.8.
  t_courbe_bezier c({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  c.SetListePoles({pole({0, 0}, {0, 0}, {0.1f, 0.1f}), pole({0.2f, 0.3f}, {0.3f, 0.3f}, {0.5f, 0.3f}),
                   pole({0.9f, 0.1f}, {1, 0}, {1, 0})});
  const t_Element& premiere = c.ListeCourbes()[0];
  // Here x is 0.3 u, so 0.8 cannot be reached; the search has to stop at u = 1, where the depth is
  // 0.3.
  EXPECT_NEAR(t_courbe_bezier::CreuxSousCourbe(premiere, 0.8f), 0.3f, 1e-5);  // its far end
  // With the parameter split, abscissa 0.4 picks the first sub-curve,
  // which ends at x = 0.3.
  c.SetCourbeParametree(true);
  EXPECT_NEAR(c.Creux_a(0.4f), 0.3f, 1e-5);
}

TEST(CourbeBezier, NonNumberCoefficientsWarnOncePerComputation) {
  // The dialogs object records messages instead of showing them. The scope guard comes after it
  // and is therefore destroyed first.
  ScriptedDialogs d;
  ScopedDialogs installe(d);
  t_courbe_bezier c({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // Finite poles whose Single sums overflow both ways.
  c.SetListePoles({pole({0, 0}, {0, 0}, {3e38f, 3e38f}), pole({3e38f, 3e38f}, {1, 0}, {1, 0})});
  // Setting poles computes nothing yet; the warning belongs to the first evaluation.
  EXPECT_TRUE(d.calls().empty());
  EXPECT_TRUE(std::isnan(c.Creux_a(0.5f)));
  ASSERT_EQ(d.calls().size(), 1u);
  EXPECT_EQ(d.calls()[0].kind, ScriptedDialogs::Kind::Message);
  EXPECT_EQ(d.calls()[0].text, "Bezier curve error");
  // The coefficients are kept, so a second evaluation adds no message. Only invalider_courbe
  // forces a new computation, and with it a second warning.
  c.Creux_a(0.7f);
  EXPECT_EQ(d.calls().size(), 1u);
  c.invalider_courbe();
  c.Creux_a(0.5f);
  EXPECT_EQ(d.calls().size(), 2u);
}

TEST(CourbeBezier, CopiesAndPoleListChanges) {
  t_courbe_bezier c = troisPoles();
  c.SetIsPolyline(true);
  c.SetCourbeParametree(true);
  const t_courbe_bezier copie(c);
  EXPECT_TRUE(copie.GetIsPolyline());
  EXPECT_TRUE(copie.CourbeParametree());
  expectPoles(copie.ListePoles(), c.ListePoles(), 0);
  const auto g = c.get_copy();
  EXPECT_EQ(g->Gettype_courbe(), t_type_courbe::bezier);
  EXPECT_EQ(g->GetNbPointsControle(), 3);

  t_courbe_bezier d({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  d.recopierValeurs(c);
  expectPoles(d.ListePoles(), c.ListePoles(), 0);
  EXPECT_TRUE(d.CourbeParametree());
  // Copying onto itself must not empty the pole list before reading it.
  d.recopierValeurs(d);  // itself: nothing lost
  EXPECT_EQ(d.GetNbPointsControle(), 3);

  // Pole-list helpers that leave the sub-curve records out of step.
  d.vider();
  // An emptied curve evaluates to 0 and does not fail on its missing sub-curves.
  EXPECT_EQ(d.Creux_a(0.5f), 0.0f);
  d.Creer_pole() = pole({0, 0}, {0, 0}, {0.25f, 0.2f});
  d.Creer_pole() = pole({0.75f, 0.2f}, {1, 0}, {1, 0});
  // Evaluation rebuilds the sub-curves from the poles. Both handles have depth 0.2, so the middle
  // is at 0.75 * 0.2 = 0.15.
  EXPECT_NEAR(d.Creux_a(0.5f), 0.15f, 1e-6);
  EXPECT_EQ(d.ListeCourbes().size(), 1u);
  d.Insert_pole(1) = pole({0.4f, 0.3f}, {0.5f, 0.3f}, {0.6f, 0.3f});
  d.Insert_courbe(1);
  d.Insert_courbe(0);  // one record too many
  EXPECT_NEAR(d.Creux_a(0.5f), 0.3f, 1e-6);
  // Three records were present for three poles; the evaluation brings them back to one fewer than
  // the poles.
  EXPECT_EQ(d.ListeCourbes().size(), 2u);
  EXPECT_THROW(d.Insert_pole(9), std::out_of_range);
  EXPECT_THROW(d.Insert_courbe(-1), std::out_of_range);
  // A curve needs at least two poles, and each value must be finite. A refused list leaves the
  // three present poles in place.
  EXPECT_THROW(d.SetListePoles({pole({0, 0}, {0, 0}, {0, 0})}), std::invalid_argument);
  EXPECT_THROW(d.SetListePoles({pole({0, 0}, {0, 0}, {0, NAN}), pole({0, 0}, {1, 0}, {1, 0})}),
               std::invalid_argument);
  EXPECT_EQ(d.GetNbPointsControle(), 3);
}

// ---------------------------------------------------------------------------
// Drawing of the control points

namespace {

constexpr int kTaille = 64;
using Rgba = std::array<std::uint8_t, 4>;

// OpenGL counts y from the bottom and the pixel rows are stored from the top, so y = 9 reads row
// 54 of 64.
Rgba pixel(const GLPixels& px, int x, int y) { return px.at(x, px.height - 1 - y); }

// Keeps the innermost name of each hit, in the order of the hits, and skips hits recorded with an
// empty name stack.
std::vector<unsigned int> noms(const std::vector<GLSelectionHit>& hits) {
  std::vector<unsigned int> r;
  for (const GLSelectionHit& h : hits)
    if (!h.names.empty()) r.push_back(h.names.back());
  return r;
}

// Chord from pixel (8, 8) to (56, 8), 48 pixels to a unit of depth.
t_courbe_bezier dessinable() {
  // The half pixels put the points on pixel centres. Pole values are multiples of 1/8, which 48
  // turns into whole pixels: the node (0.5, 0.25) lands at (32.5, 20.5).
  t_courbe_bezier c({8.5f, 8.5f, 0}, {56.5f, 8.5f, 0}, {0, 48, 0});
  c.SetListePoles({pole({0, 0}, {0, 0}, {0.125f, 0.125f}), pole({0.25f, 0.25f}, {0.5f, 0.25f}, {0.75f, 0.25f}),
                   pole({0.875f, 0.125f}, {1, 0}, {1, 0})});
  return c;
}

}  // namespace

TEST(CourbeBezierDessin, PointsHandlesAndNames) {
  OffscreenGLContext gl(kTaille, kTaille);
  gl.setOrthographic(0, kTaille, 0, kTaille);
  gl.clear(0, 0, 0);
  // Points of 3 x 3 pixels, so that their colours show beside the handle
  // lines drawn over their centres.
  glPointSize(3);
  const t_courbe_bezier c = dessinable();
  const t_mat44 identite = matriceTranslation({0, 0, 0});
  // The names start at 100, so the selected name 112 is the outgoing handle of pole 1 (id 12).
  c.glDessinerPoints_vuePlan(identite, 100, t_dessin::tout, 112);
  const GLPixels px = gl.readPixels();
  // Each probe is one pixel off the point's centre, on the side away from the handle line, where
  // the 3 x 3 square is not overdrawn.
  EXPECT_EQ(pixel(px, 7, 9), (Rgba{255, 255, 255, 255}));   // Point1
  EXPECT_EQ(pixel(px, 57, 7), (Rgba{0, 0, 255, 255}));      // Point2
  EXPECT_EQ(pixel(px, 32, 21), (Rgba{255, 0, 255, 255}));   // the node
  EXPECT_EQ(pixel(px, 20, 21), (Rgba{0, 0, 255, 255}));     // incoming handle
  EXPECT_EQ(pixel(px, 44, 21), (Rgba{0, 255, 255, 255}));   // outgoing, selected
  EXPECT_EQ(pixel(px, 15, 13), (Rgba{0, 0, 255, 255}));     // id 3
  EXPECT_EQ(pixel(px, 49, 13), (Rgba{0, 0, 255, 255}));     // id 4
  for (const auto& [x, y] : {std::pair{26, 20}, {11, 11}, {38, 20}}) {  // handle lines
    const Rgba ligne = pixel(px, x, y);
    // Half intensity is 127.5 of 255 and may round either way.
    EXPECT_NEAR(ligne[0], 128, 1) << x << "," << y;
    EXPECT_NEAR(ligne[1], 128, 1) << x << "," << y;
    EXPECT_EQ(ligne[2], 255) << x << "," << y;
  }
  // The drawing leaves blue as the current colour, and callers that draw next inherit it.
  GLfloat couleur[4] = {};
  glGetFloatv(GL_CURRENT_COLOR, couleur);
  EXPECT_EQ(couleur[0], 0.0f);
  EXPECT_EQ(couleur[1], 0.0f);
  EXPECT_EQ(couleur[2], 1.0f);

  struct Cas {
    t_dessin dessin;
    std::vector<unsigned int> attendus;
  };
  // pas_ext leaves out both end names, pas_ext_2 only the second one, and pas_points draws nothing
  // that can be picked. The closing 9 is not offset by the base of 100.
  const Cas cas[] = {{t_dessin::tout, {100, 102, 103, 104, 111, 110, 112, 9}},
                     {t_dessin::pas_ext, {103, 104, 111, 110, 112, 9}},
                     {t_dessin::pas_ext_2, {100, 103, 104, 111, 110, 112, 9}},
                     {t_dessin::pas_points, {}}};
  for (const Cas& k : cas) {
    EXPECT_EQ(noms(gl.selectNames([&] { c.glDessinerPoints_vuePlan(identite, 100, k.dessin, -1); })), k.attendus);
  }
  // Selection reports only what falls in the view volume, so the view is set to enclose the
  // abscissas 0 to 1.
  gl.setOrthographic(-0.1, 1.1, -0.5, 0.5);
  EXPECT_EQ(noms(gl.selectNames([&] { c.glDessinerPoints_vuePlan_adim(100, t_dessin::tout, -1); })),
            cas[0].attendus);

  // Non-dimensional points as they are: 64 pixels to the unit, the node
  // (0.5, 0.25) on the centre of pixel (32, 48).
  gl.setOrthographic(-0.0078125, 0.9921875, -0.5078125, 0.4921875);
  gl.clear(0, 0, 0);
  c.glDessinerPoints_vuePlan_adim(0, t_dessin::tout, -1);
  const GLPixels adim = gl.readPixels();
  EXPECT_EQ(pixel(adim, 32, 49), (Rgba{255, 0, 255, 255}));
  // Three pixels below the centre is outside the 3 x 3 square, so the background must show.
  EXPECT_EQ(pixel(adim, 32, 45), (Rgba{0, 0, 0, 255}));
}
